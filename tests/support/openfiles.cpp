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
