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
    return startUpdate(installerPath) == Outcome::Started;
}

Outcome startUpdate(const QString &installerPath) {
    qDebug() << "Update WIN32 app";
    const QString script = updateScriptPath();
    qDebug().noquote() << script;
    qDebug().noquote() << dataDirectory();
    QString why;
    if (!InstallerSignature::verify(installerPath, &why)) {
        qWarning().noquote().nospace() << "Installer not verified, the update is not started: " << installerPath << " ("
                                       << why << ")";
        return Outcome::NotVerified;
    }
#ifdef Q_OS_WIN
    return openExternally(QUrl::fromLocalFile(script)) ? Outcome::Started : Outcome::NotStarted;
#else
    const QString absolute = QDir::cleanPath(QFileInfo(script).absoluteFilePath());
    if (!QProcess::startDetached(absolute, QStringList(), QFileInfo(absolute).absolutePath())) {
        qWarning().noquote() << "The update script could not be started:" << absolute;
        return Outcome::NotStarted;
    }
    return Outcome::Started;
#endif
}

}  // namespace SelfUpdate
