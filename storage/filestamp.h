#pragma once

#include <QDateTime>
#include <QString>

// A database file as it stood: its size and modification time and those of its write-ahead log.
// What was read from the file still holds while a fresh stamp of it compares equal.
struct FileStamp {
    QString file;
    QDateTime modified;
    qint64 size = -1;
    QDateTime walModified;
    qint64 walSize = -1;

    static FileStamp of(const QString &file);
    bool operator==(const FileStamp &other) const;
    bool operator!=(const FileStamp &other) const { return !(*this == other); }
    // The stamp as one text, e.g. for a script to compare.
    QString text() const;
};
