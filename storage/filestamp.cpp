/*
 * Takes the size and modification time of a database file and its "-wal" companion, where SQLite
 * may hold committed changes before the main file shows them.
 */
#include "filestamp.h"

#include <QFileInfo>

FileStamp FileStamp::of(const QString &file) {
    FileStamp stamp;
    stamp.file = file;
    const QFileInfo info(file);
    if (info.exists()) {
        stamp.modified = info.lastModified();
        stamp.size = info.size();
    }
    const QFileInfo wal(file + QStringLiteral("-wal"));
    if (wal.exists()) {
        stamp.walModified = wal.lastModified();
        stamp.walSize = wal.size();
    }
    return stamp;
}

bool FileStamp::operator==(const FileStamp &other) const {
    // A stamp without a file name equals nothing, not even itself, so a default one never vouches
    // for data.
    return !file.isEmpty() && file == other.file && modified == other.modified && size == other.size &&
           walModified == other.walModified && walSize == other.walSize;
}

// For a missing a.sqlite without a log this gives "a.sqlite|-1|-1|-1|-1".
QString FileStamp::text() const {
    return QStringLiteral("%1|%2|%3|%4|%5")
        .arg(file)
        .arg(modified.isValid() ? modified.toMSecsSinceEpoch() : -1)
        .arg(size)
        .arg(walModified.isValid() ? walModified.toMSecsSinceEpoch() : -1)
        .arg(walSize);
}
