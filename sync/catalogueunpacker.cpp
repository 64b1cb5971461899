/*
 * Turns a downloaded zip into a checked database file in the same folder. The steps run from cheap
 * to costly: open the archive, judge the entry's name, compare the free space, extract, then check
 * the database. The first failure ends the run with a reason in the Result, and ok is set only
 * after the last check.
 */
#include "catalogueunpacker.h"

#include "storage/cataloguecheck.h"
#include "ziparchive.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStorageInfo>

void CatalogueUnpacker::removeLeftovers(const QString &archiveFolder) {
    const QString unpacked = QDir(archiveFolder).filePath(QLatin1String(kUnpackedName));
    if (QFileInfo::exists(unpacked) && QFile::remove(unpacked)) {
        qDebug().noquote() << "Unpacked catalogue left by an earlier run removed:" << unpacked;
    }
}

CatalogueUnpacker::Result CatalogueUnpacker::unpack(const QString &archivePath, qint64 announcedSize) {
    Result result;
    const QString directory = QFileInfo(archivePath).absolutePath();
    // An old unpacked file goes first, so that its space counts as free below.
    removeLeftovers(directory);
    ZipArchive archive(archivePath);
    if (!archive.isOpen() || archive.entryNames().isEmpty()) {
        qDebug().noquote().nospace() << "Error open archive: " << archivePath
                                     << (archive.isOpen() ? QString() : " (" + archive.errorText() + ")");
        result.reason = QStringLiteral("the archive cannot be opened or is empty");
        return result;
    }
    const QStringList names = archive.entryNames();
    // The list is not empty here, as the check above returned otherwise. The last index also
    // equals the number of other entries: with 3 names it is 2.
    const int last = names.size() - 1;
    result.unpackedName = names.last();
    if (names.size() > 1) {
        qDebug().noquote() << "The archive's other" << last << "entries are not unpacked";
    }
    // The name is not used as a path any more, but a server that names its database outside the
    // archive's folder (or as a folder) is not serving a catalogue.
    if (!ZipArchive::isSafeEntryName(result.unpackedName) || result.unpackedName.endsWith('/')) {
        qWarning().noquote() << "Entry not extracted:" << result.unpackedName << "(a name outside the folder)";
        result.reason = QStringLiteral("its database entry is named outside its folder: ") + result.unpackedName;
        return result;
    }

    // An announced 100 MiB needs 132 MiB free with the margin. QStorageInfo gives a negative
    // number when it cannot tell the free space, and the check is then skipped rather than failed.
    const qint64 needed = (announcedSize > 0 ? announcedSize : archive.declaredSize(last)) + kMargin;
    const qint64 available = QStorageInfo(directory).bytesAvailable();
    if (available >= 0 && available < needed) {
        qWarning().noquote() << "Not enough free space to unpack" << archivePath << ":" << needed << "bytes needed,"
                             << available << "available";
        result.reason = QStringLiteral("there is not enough free space to unpack it");
        return result;
    }

    result.database = QDir(directory).filePath(QLatin1String(kUnpackedName));
    // From here on result.database is filled even when a later step fails, so a caller must go by
    // ok and not by the path.
    if (!archive.extractTo(last, result.database, announcedSize > 0 ? announcedSize : -1)) {
        qWarning().noquote().nospace() << "Entry not extracted: " << names.at(last) << " (" << archive.errorText()
                                       << ")";
        result.reason = QStringLiteral("its database entry could not be extracted");
        return result;
    }
    qDebug().noquote().nospace() << "Unpacking db name: " << result.unpackedName;
    const QString problem = CatalogueCheck::problem(result.database);
    if (!problem.isEmpty()) {
        // Removed at once, so that a rejected database neither takes up space nor waits for the
        // next removeLeftovers().
        QFile::remove(result.database);
        result.reason =
            QStringLiteral("the unpacked file %1 is not a whole catalogue: %2").arg(result.unpackedName, problem);
        return result;
    }
    result.ok = true;
    return result;
}
