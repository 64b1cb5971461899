#pragma once

#include <QString>

// Unpacks a downloaded catalogue archive beside itself and checks what came out. Only the last
// entry is the catalogue database and only it is unpacked, under a name of the installer's own
// (an entry's name may be that of the installer or of a resume record beside the archive); no
// more is written than the server announced for the database, the disk must have room for it
// first, and the database must pass the catalogue check. Blocking and free of UI state, so that
// it can run on a worker thread.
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
    // The name the database entry is unpacked to, in the archive's folder.
    static constexpr const char *kUnpackedName = "catalogue.unpacked.sqlite";

    // `announcedSize` is the database size the sync answer gave; 0 or less when unknown, in
    // which case the entry's declared size is the bound.
    static Result unpack(const QString &archivePath, qint64 announcedSize);

    // Removes what an unpacking left in the archive's folder (a run ended before the database
    // was moved into the offline storage).
    static void removeLeftovers(const QString &archiveFolder);
};
