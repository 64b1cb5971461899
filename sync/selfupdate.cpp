/*
 * Starts the installation's update script, but only after the downloaded installer has passed its
 * signature check. startUpdate does the work in a fixed order, with verification first and the
 * launch last, and logs the reason for each refusal; runUpdateScript reduces its outcome to a
 * bool. The script gets no arguments, so the installer's path serves the check and the log alone.
 */
#include "selfupdate.h"

#include "app/desktop.h"
#include "app/paths.h"
#include "installersignature.h"

#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QUrl>

#ifdef Q_OS_WIN
#include "platform/win32/shellstart.h"
#endif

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
    // Started through the shell (cmd.exe runs the .bat) in its own folder, as a double click
    // would; the desktop door's rules still decide whether this file may be started at all.
    if (!isAllowedExternalUrl(QUrl::fromLocalFile(script))) {
        qWarning().noquote() << "Refused to open" << script;
        return Outcome::NotStarted;
    }
    // Zero means started. Nothing waits for the script, so Started says that it was launched, not
    // that the update succeeded.
    const unsigned long error =
        win32::startWithShell(QDir::toNativeSeparators(script).toStdWString(),
                              QDir::toNativeSeparators(QFileInfo(script).absolutePath()).toStdWString());
    if (error != 0) {
        qWarning().noquote() << "The update script could not be started:" << script << "Windows error" << error;
        return Outcome::NotStarted;
    }
    return Outcome::Started;
#else
    // The path is made absolute because the script also gets its own folder as working directory,
    // against which a relative path could be resolved wrongly.
    const QString absolute = QDir::cleanPath(QFileInfo(script).absoluteFilePath());
    if (!QProcess::startDetached(absolute, QStringList(), QFileInfo(absolute).absolutePath())) {
        qWarning().noquote() << "The update script could not be started:" << absolute;
        return Outcome::NotStarted;
    }
    return Outcome::Started;
#endif
}

}  // namespace SelfUpdate
