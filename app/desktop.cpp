/*
 * Hands mails, print jobs, links and folders to the desktop, with a chain of fallbacks. A mail
 * that cannot be started leads to showInFolder(), and a file that cannot be shown selected leads
 * to opening its folder through openExternally(), which applies isAllowedExternalUrl() first. The
 * handler from setDesktopRequestHandler() is shared by the whole process; while one is set it
 * takes mail and print requests and the file manager is not asked to select files, but URLs still
 * go to the desktop.
 */
#include "desktop.h"

#include "paths.h"

#include <QDebug>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QStandardPaths>

#ifdef Q_OS_WIN
#include "platform/win32/insidedirectory.h"
#include "platform/win32/shellstart.h"
#include "platform/win32/simplemail.h"
#elif defined(NEVK_HAVE_DBUS)
#include <QDBusConnection>
#include <QDBusMessage>
#endif

namespace {

// Resolves what exists of the path through symbolic links and cleans the rest, so that a path
// that does not exist yet is still judged by where it would be.
QString resolvedPath(const QString &path) {
    // If /data/link points to /srv and new.pdf does not exist yet, /data/link/new.pdf leaves the
    // suffix "/new.pdf" and the base /srv, giving /srv/new.pdf.
    QFileInfo info(QDir::cleanPath(QFileInfo(path).absoluteFilePath()));
    QString suffix;
    while (!info.exists() && !info.isRoot() && info.fileName() != QString()) {
        suffix = "/" + info.fileName() + suffix;
        info = QFileInfo(info.absolutePath());
    }
    // canonicalFilePath() is empty for a path that does not exist, hence the absolute path in that
    // case.
    const QString base = info.exists() ? info.canonicalFilePath() : info.absoluteFilePath();
    return QDir::cleanPath(base + suffix);
}

std::function<bool(const DesktopRequest &)> &requestHandler() {
    static std::function<bool(const DesktopRequest &)> handler;
    return handler;
}

// The mail program of the desktop, or false when there is none to hand the file to.
bool startMail(const QString &file, const QString &subject) {
#ifdef Q_OS_WIN
    // Zero means success; any other answer makes mailFile() fall back to the folder.
    const unsigned long result =
        win32::sendMailWithAttachment(QDir::toNativeSeparators(file).toStdWString(), subject.toStdWString());
    if (result != 0) {
        qWarning().noquote() << "Mail: the simple mail interface answered" << result;
    }
    return result == 0;
#else
    // Looked up first so that a missing program is logged by name. Success below means only that
    // xdg-email was started, not that a mail window appeared.
    const QString program = QStandardPaths::findExecutable(QStringLiteral("xdg-email"));
    if (program.isEmpty()) {
        qWarning() << "Mail: xdg-email is not installed";
        return false;
    }
    // Arguments, never a shell line: the file name and the subject are the user's.
    return QProcess::startDetached(
        program, {QStringLiteral("--utf8"), QStringLiteral("--subject"), subject, QStringLiteral("--attach"), file});
#endif
}

}  // namespace

void setDesktopRequestHandler(std::function<bool(const DesktopRequest &)> handler) {
    requestHandler() = std::move(handler);
}

MailOutcome mailFile(const QString &file, const QString &subject) {
    const QFileInfo info(file);
    // Tested before the handler is asked; a directory or a missing file fails at once, without the
    // folder fallback.
    if (!info.isFile()) {
        qWarning().noquote() << "Mail: no file" << file;
        return MailOutcome::Failed;
    }
    qDebug().noquote() << "Mail with" << file;
    DesktopRequest request;
    request.kind = DesktopRequest::Kind::Mail;
    // Made absolute because another process may not share this one's working directory.
    request.file = info.absoluteFilePath();
    request.subject = subject;
    // A handler that answers false takes the same way to showInFolder() as a failed mail program.
    const bool sent = requestHandler() ? requestHandler()(request) : startMail(request.file, subject);
    if (sent) {
        return MailOutcome::Opened;
    }
    return showInFolder(request.file) ? MailOutcome::FolderShown : MailOutcome::Failed;
}

bool printPages(const QString &title, const QPageLayout &layout, const PagePainter &paint) {
    qDebug().noquote() << "Print" << title;
    // No dialog appears with a handler set; it gets the layout and the painter and has to supply a
    // device itself.
    if (requestHandler()) {
        DesktopRequest request;
        request.kind = DesktopRequest::Kind::Print;
        request.subject = title;
        request.layout = layout;
        request.paint = paint;
        return requestHandler()(request);
    }
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(title);
    // Set before the dialog is made, so the dialog starts from the document's layout. The dialog
    // works on this same printer, which therefore carries the user's choices into paint().
    printer.setPageLayout(layout);
    QPrintDialog dialog(&printer);
    dialog.setWindowTitle(QStringLiteral("Печать"));
    if (dialog.exec() != QDialog::Accepted) {
        return false;
    }
    const bool printed = paint(&printer);
    if (!printed) {
        qWarning().noquote() << "Print: the pages of" << title << "could not be painted";
    }
    return printed;
}

bool showInFolder(const QString &file) {
    const QString path = QFileInfo(file).absoluteFilePath();
    if (!requestHandler()) {
#ifdef Q_OS_WIN
        if (win32::selectInExplorer(QDir::toNativeSeparators(path).toStdWString()) == 0) {
            return true;
        }
#elif defined(NEVK_HAVE_DBUS)
        // The freedesktop file manager interface opens the folder with the file selected.
        QDBusMessage call = QDBusMessage::createMethodCall(
            QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("/org/freedesktop/FileManager1"),
            QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("ShowItems"));
        // ShowItems expects a list of file URIs and a startup id, so the plain path is turned into
        // a URL.
        call << QStringList{QUrl::fromLocalFile(path).toString()} << QString();
        // Blocks the caller for up to 3 seconds. An error or a timeout is no reply message and
        // falls through to opening the folder.
        if (QDBusConnection::sessionBus().call(call, QDBus::Block, 3000).type() == QDBusMessage::ReplyMessage) {
            return true;
        }
#endif
    }
    // Opens the parent, /data/docs for /data/docs/a.pdf. openExternally() refuses a folder outside
    // the data directory, and the result is then false.
    return openExternally(QUrl::fromLocalFile(QFileInfo(path).absolutePath()));
}

QString updateScriptPath() {
#ifdef Q_OS_WIN
    return appDirectory() + "/Win32/updater.bat";
#else
    return appDirectory() + "/Win32/updater.sh";
#endif
}

bool isPathInside(const QString &path, const QString &directory) {
    // Both sides are resolved; otherwise a data directory reached through a symbolic link would
    // not match the resolved paths of its own files.
    const QString dir = resolvedPath(directory);
    const QString target = resolvedPath(path);
#ifdef Q_OS_WIN
    // Windows compares file names without regard to case and takes "\" for "/".
    return win32::isInsideDirectory(QDir::toNativeSeparators(target).toStdWString(),
                                    QDir::toNativeSeparators(dir).toStdWString());
#else
    // The added "/" keeps /database/x from counting as inside /data. A root directory already ends
    // with one, and the directory itself counts as inside.
    return target == dir || target.startsWith(dir.endsWith('/') ? dir : dir + "/");
#endif
}

bool isAllowedExternalUrl(const QUrl &url) {
    if (!url.isValid()) {
        return false;
    }
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("http") || scheme == QLatin1String("https")) {
        return !url.host().isEmpty();
    }
    if (scheme == QLatin1String("mailto")) {
        return true;
    }
    if (scheme == QLatin1String("file")) {
        if (!url.isLocalFile()) {
            return false;
        }
        // The installation's own update script is the one file outside the data directory the
        // desktop may open (on Windows the self-update asks here before it starts updater.bat).
        const QString path = url.toLocalFile();
        // The script's path is resolved on both sides too, so a link in the installation path does
        // not spoil the comparison.
        return isPathInside(path, dataDirectory()) || resolvedPath(path) == resolvedPath(updateScriptPath());
    }
    // Also reached by text without a scheme, such as "page.html".
    return false;
}

bool openExternally(const QUrl &url) {
    if (!isAllowedExternalUrl(url)) {
        qWarning().noquote() << "Refused to open" << url.toString();
        return false;
    }
    qDebug().noquote() << "Open externally:" << url.toString();
    return QDesktopServices::openUrl(url);
}

// Needs a complete URL; a plain file path has no accepted scheme and is refused, so it belongs in
// openPath().
bool Desktop::openUrl(const QString &url) {
    return openExternally(QUrl(url));
}

bool Desktop::openPath(const QString &path) {
    // fromLocalFile() keeps "#" and "%" as parts of the file name, where parsing the path as a URL
    // would give them a meaning.
    return openExternally(QUrl::fromLocalFile(path));
}
