#pragma once

#include <QString>

// Unpacks a downloaded catalogue archive beside itself and checks what came out: every entry is
// extracted (the last one is the catalogue database), no more is written than the server
// announced for the database (plus a little for the other entries), the disk must have room for
// it first, and the database must be a catalogue with a date. Blocking and free of UI state, so
// that it can run on a worker thread.
class CatalogueUnpacker {
public:
    struct Result {
        bool ok = false;
        QString unpackedName;  // the last entry's name
        QString database;      // where the database entry was unpacked
        QString reason;        // why nothing can be installed
    };

    // Room kept free beyond the database.
    static constexpr qint64 kMargin = 32 * 1024 * 1024;
    // What the archive's other entries (a note, a readme) may unpack to together.
    static constexpr qint64 kOtherEntries = 4 * 1024 * 1024;

    // `announcedSize` is the database size the sync answer gave; 0 or less when unknown, in
    // which case the entries' declared sizes are the bound.
    static Result unpack(const QString &archivePath, qint64 announcedSize);

    // Whether the file is an SQLite database whose `info` table gives the catalogue's date.
    static bool isDatedCatalogue(const QString &file);
};
