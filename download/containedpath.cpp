#include "containedpath.h"

#include "app/desktop.h"

#include <QDir>
#include <QFile>

#ifndef Q_OS_WIN
#include <cerrno>
#include <sys/stat.h>
#endif

namespace ContainedPath {

namespace {

#ifndef Q_OS_WIN
enum class Below { NoLink, Unsure };

// Whether the parts of `relative` below `base` that exist hold no symbolic link.
Below linksBelow(const QString &base, const QString &relative) {
    QByteArray walked = QFile::encodeName(base);
    for (const QStringRef &part : relative.splitRef('/')) {
        walked += '/';
        walked += QFile::encodeName(part.toString());
        struct stat status;
        if (::lstat(walked.constData(), &status) != 0) {
            // Nothing below a part that is missing (or is not a folder) exists either.
            return errno == ENOENT || errno == ENOTDIR ? Below::NoLink : Below::Unsure;
        }
        if (S_ISLNK(status.st_mode)) {
            return Below::Unsure;
        }
    }
    return Below::NoLink;
}
#endif

}  // namespace

bool isInside(const QString &path, const QString &folder) {
#ifndef Q_OS_WIN
    if (path.startsWith('/') && folder.startsWith('/') && !path.contains(QChar(0)) && !folder.contains(QChar(0))) {
        const QString target = QDir::cleanPath(path);
        const QString base = QDir::cleanPath(folder);
        if (target == base) {
            return true;
        }
        const QString prefix = base.endsWith('/') ? base : base + '/';
        if (target.startsWith(prefix) &&
            linksBelow(base == QLatin1String("/") ? QString() : base, target.mid(prefix.size())) == Below::NoLink) {
            return true;
        }
    }
#endif
    return isPathInside(path, folder);
}

}  // namespace ContainedPath
