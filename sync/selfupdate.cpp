#include "selfupdate.h"

#include "app/desktop.h"
#include "app/paths.h"
#include "installersignature.h"

#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QUrl>

namespace SelfUpdate {

bool runUpdateScript(const QString &installerPath) {
    qDebug() << "Update WIN32 app";
    const QString script = updateScriptPath();
    qDebug().noquote() << script;
    qDebug().noquote() << dataDirectory();
    QString why;
    if (!InstallerSignature::verify(installerPath, &why)) {
        qWarning().noquote().nospace() << "Installer not verified, the update is not started: " << installerPath << " ("
                                       << why << ")";
        return false;
    }
#ifdef Q_OS_WIN
    return openExternally(QUrl::fromLocalFile(script));
#else
    const QString absolute = QDir::cleanPath(QFileInfo(script).absoluteFilePath());
    if (!QProcess::startDetached(absolute, QStringList(), QFileInfo(absolute).absolutePath())) {
        qWarning().noquote() << "The update script could not be started:" << absolute;
        return false;
    }
    return true;
#endif
}

}  // namespace SelfUpdate
