#include "desktop.h"

#include "paths.h"

#include <QDebug>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>

#ifdef Q_OS_WIN
#include "platform/win32/insidedirectory.h"
#endif

namespace {

// Resolves what exists of the path through symbolic links and cleans the rest, so that a path
// that does not exist yet is still judged by where it would be.
QString resolvedPath(const QString &path) {
    QFileInfo info(QDir::cleanPath(QFileInfo(path).absoluteFilePath()));
    QString suffix;
    while (!info.exists() && !info.isRoot() && info.fileName() != QString()) {
        suffix = "/" + info.fileName() + suffix;
        info = QFileInfo(info.absolutePath());
    }
    const QString base = info.exists() ? info.canonicalFilePath() : info.absoluteFilePath();
    return QDir::cleanPath(base + suffix);
}

}  // namespace

QString updateScriptPath() {
#ifdef Q_OS_WIN
    return appDirectory() + "/Win32/updater.bat";
#else
    return appDirectory() + "/Win32/updater.sh";
#endif
}

bool isPathInside(const QString &path, const QString &directory) {
    const QString dir = resolvedPath(directory);
    const QString target = resolvedPath(path);
#ifdef Q_OS_WIN
    // Windows compares file names without regard to case and takes "\" for "/".
    return win32::isInsideDirectory(QDir::toNativeSeparators(target).toStdWString(),
                                    QDir::toNativeSeparators(dir).toStdWString());
#else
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
        return isPathInside(path, dataDirectory()) || resolvedPath(path) == resolvedPath(updateScriptPath());
    }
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

bool Desktop::openUrl(const QString &url) {
    return openExternally(QUrl(url));
}

bool Desktop::openPath(const QString &path) {
    return openExternally(QUrl::fromLocalFile(path));
}
