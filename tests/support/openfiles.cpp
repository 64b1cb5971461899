#include "openfiles.h"

#include <QDir>
#include <QFileInfo>

OpenFiles OpenFiles::now() {
    OpenFiles files;
    const QDir fds(QStringLiteral("/proc/self/fd"));
    if (!fds.exists()) {
        return files;
    }
    files.known = true;
    for (const QString &fd : fds.entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)) {
        const QString target = QFileInfo(fds.filePath(fd)).symLinkTarget();
        // A connection kept alive for the next request comes and goes with the server's
        // keep-alive: it is not a file left open.
        if (target.contains(QLatin1String("socket:["))) {
            continue;
        }
        ++files.open;
        if (target.endsWith(QLatin1String(" (deleted)"))) {
            files.deleted << target;
        }
    }
    return files;
}

QStringList OpenFiles::deletedBelow(const QString &folder) const {
    const QString prefix = QDir::cleanPath(folder) + QLatin1Char('/');
    QStringList below;
    for (const QString &file : deleted) {
        if (file.startsWith(prefix)) {
            below << file;
        }
    }
    return below;
}
