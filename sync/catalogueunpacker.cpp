/*
 * Unpacks a downloaded archive into the directory it lies in and accepts the result only if its
 * last entry is a catalogue database with a date. The free space is checked before anything is
 * written, then the other entries are extracted, then the database, which is opened and queried at
 * the end. The size the server announced, when there is one, bounds what may be written.
 */
#include "catalogueunpacker.h"

#include "storage/backendconnection.h"
#include "ziparchive.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>
#include <QStorageInfo>
#include <QVariant>

#include <algorithm>

bool CatalogueUnpacker::isDatedCatalogue(const QString &file) {
    BackendConnection connection(file, true);
    if (!connection.isOpen()) {
        return false;
    }
    QSqlQuery query(connection.database());
    // A file without an info table, without a row in it or with a blank date fails here alike.
    return query.exec(QStringLiteral("SELECT date FROM info")) && query.next() &&
           !query.value(0).toString().trimmed().isEmpty();
}

CatalogueUnpacker::Result CatalogueUnpacker::unpack(const QString &archivePath, qint64 announcedSize) {
    Result result;
    const QString directory = QFileInfo(archivePath).absolutePath();
    ZipArchive archive(archivePath);
    if (!archive.isOpen() || archive.entryNames().isEmpty()) {
        qDebug().noquote().nospace() << "Error open archive: " << archivePath
                                     << (archive.isOpen() ? QString() : " (" + archive.errorText() + ")");
        result.reason = QStringLiteral("the archive cannot be opened or is empty");
        return result;
    }
    const QStringList names = archive.entryNames();
    // The last entry is taken as the database, so the order of entries in the archive matters; the
    // check above ensures there is one.
    const int last = names.size() - 1;
    result.unpackedName = names.last();

    qint64 declared = 0;
    for (int i = 0; i < names.size(); ++i) {
        declared += archive.declaredSize(i);
    }
    // An announced size takes precedence over the declared ones: with 500 announced and 700
    // declared, 500 plus the margin is needed; with 0 announced, 700 plus the margin.
    const qint64 needed = (announcedSize > 0 ? announcedSize : declared) + kMargin;
    const qint64 available = QStorageInfo(directory).bytesAvailable();
    // A negative figure means Qt could not tell the free space, and the unpacking goes on.
    if (available >= 0 && available < needed) {
        qWarning().noquote() << "Not enough free space to unpack" << archivePath << ":" << needed << "bytes needed,"
                             << available << "available";
        result.reason = QStringLiteral("there is not enough free space to unpack it");
        return result;
    }

    // The other entries share a small allowance; the database gets what the server announced.
    qint64 budget = announcedSize > 0 ? kOtherEntries : -1;
    for (int i = 0; i < last; ++i) {
        if (!archive.extract(i, directory, budget)) {
            qWarning().noquote().nospace()
                << "Entry not extracted: " << names.at(i) << " (" << archive.errorText() << ")";
            // Only an overrun of the budget ends the unpacking; an entry that fails otherwise is
            // logged and passed over. The overrun is known by the start of the error text, so that
            // wording must stay in step with ZipArchive.
            if (budget >= 0 && archive.errorText().startsWith(QLatin1String("entry unpacks to more than"))) {
                result.reason = QStringLiteral("its entries unpack to more than the announced size");
                return result;
            }
            continue;
        }
        if (budget >= 0) {
            // Charges the size found on disk: of 1000, an entry of 300 leaves 700. It stops at 0
            // because a negative budget would count as none.
            budget = std::max<qint64>(0, budget - QFileInfo(QDir::cleanPath(directory + "/" + names.at(i))).size());
        }
    }
    if (!archive.extract(last, directory, announcedSize > 0 ? announcedSize : -1)) {
        qWarning().noquote().nospace() << "Entry not extracted: " << names.at(last) << " (" << archive.errorText()
                                       << ")";
        result.reason = QStringLiteral("its database entry could not be extracted");
        return result;
    }
    qDebug().noquote().nospace() << "Unpacking db name: " << result.unpackedName;
    result.database = QDir::cleanPath(directory + "/" + result.unpackedName);
    if (!isDatedCatalogue(result.database)) {
        // The rejected file is deleted, though result.database still names it; callers must go by
        // ok, which is set only at the very end.
        QFile::remove(result.database);
        result.reason =
            QStringLiteral("the unpacked file is not a catalogue database with a date: ") + result.unpackedName;
        return result;
    }
    result.ok = true;
    return result;
}
