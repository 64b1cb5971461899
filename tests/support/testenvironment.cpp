/*
 * Puts catalogue databases and data files where the program looks for them, and edits the settings
 * and descriptors that belong to them. Logical names are turned into base names by OfflineStorage,
 * and the base name then leads to the database and descriptor paths. installCatalogue() passes its
 * work to the free function installCatalogueFile(), so QML and C++ tests install in the same way.
 */
#include "testenvironment.h"

#include "app/paths.h"
#include "app/settings.h"
#include "storage/catalogueretirement.h"
#include "storage/offlinestorage.h"
#include "testinstallation.h"

#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

QString TestEnvironment::artifactsDir() const {
    return TestInstallation::artifactsDirectory();
}

bool TestEnvironment::installCatalogue(const QString &databaseFile, const QString &logicalName, bool makeCurrent) {
    return installCatalogueFile(databaseFile, logicalName, makeCurrent);
}

bool TestEnvironment::placeDataFile(const QString &sourceFile, const QString &serverPath) {
    const QString target = QDir::cleanPath(dataDirectory() + serverPath);
    QDir().mkpath(QFileInfo(target).absolutePath());
    // QFile::copy() refuses to overwrite, so an earlier copy has to go first.
    QFile::remove(target);
    if (!QFile::copy(sourceFile, target)) {
        qWarning() << "placeDataFile: cannot copy" << sourceFile << "to" << target;
        return false;
    }
    return true;
}

bool installCatalogueFile(const QString &databaseFile, const QString &logicalName, bool makeCurrent) {
    QDir().mkpath(databasesDirectory());
    const QString base = OfflineStorage::baseName(logicalName);
    const QString target = OfflineStorage::databasePath(base);
    // As the installer does: a connection still open on the file replaced would write to the
    // removed one ("attempt to write a readonly database").
    CatalogueRetirement::retire(base);
    QFile::remove(target);
    if (!QFile::copy(databaseFile, target)) {
        qWarning() << "installCatalogueFile: cannot copy" << databaseFile << "to" << target;
        return false;
    }
    // The copy takes over the source's permissions; a read-only fixture would otherwise give a
    // database that cannot be written.
    QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    // Opening for writing truncates, so installing again resets the descriptor to the default
    // text. A setDescriptorVersion() call has to come after the install.
    QFile descriptor(OfflineStorage::descriptorPath(base));
    if (!descriptor.open(QIODevice::WriteOnly) || descriptor.write(OfflineStorage::defaultDescriptorText()) < 0) {
        return false;
    }
    if (makeCurrent) {
        QSettings settings(Settings::filePath(), QSettings::IniFormat);
        settings.setValue("dbHash", base);
        settings.setValue("dbName", logicalName);
    }
    return true;
}

bool changeCatalogueFile(const QString &logicalName, const QString &statement) {
    const QString file = OfflineStorage::databaseFileOf(logicalName);
    bool done = false;
    {
        // The block makes the query and the connection handle go out of scope before
        // removeDatabase(), which must not run while either still uses the connection.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("catalogue writer"));
        db.setDatabaseName(file);
        QSqlQuery query(db);
        done = db.open() && query.exec(statement);
        if (!done) {
            qWarning() << "changeCatalogueFile: cannot run" << statement << query.lastError().text();
        }
    }
    QSqlDatabase::removeDatabase(QStringLiteral("catalogue writer"));
    QFile written(file);
    // Moves the modification time 5 seconds on, so 12:00:00 becomes 12:00:05 and the change shows
    // even where times are compared coarsely. A failed statement leaves the time alone.
    // setFileTime() needs the file open.
    return done && written.open(QIODevice::ReadWrite) &&
           written.setFileTime(written.fileTime(QFileDevice::FileModificationTime).addSecs(5),
                               QFileDevice::FileModificationTime);
}

QString TestEnvironment::descriptorOf(const QString &logicalName) const {
    const QString path = OfflineStorage::descriptorPath(OfflineStorage::baseName(logicalName));
    // Tells a missing descriptor from one lacking both keys: the first gives an empty string, the
    // second a single space. Version 3 with Description Demo gives "3 Demo".
    if (!QFile::exists(path)) {
        return QString();
    }
    QSettings descriptor(path, QSettings::IniFormat);
    return descriptor.value("Version").toString() + " " + descriptor.value("Description").toString();
}

QString TestEnvironment::setCatalogueHash(const QString &hash) {
    QSettings settings(Settings::filePath(), QSettings::IniFormat);
    // Handed back so that a test can restore it; empty if no hash was set.
    const QString previous = settings.value("dbHash").toString();
    settings.setValue("dbHash", hash);
    return previous;
}

bool TestEnvironment::setDescriptorVersion(const QString &logicalName, const QString &version) {
    QSettings descriptor(OfflineStorage::descriptorPath(OfflineStorage::baseName(logicalName)), QSettings::IniFormat);
    descriptor.setValue("Version", version);
    // Writes the file now, so that status() below reports a failed write.
    descriptor.sync();
    return descriptor.status() == QSettings::NoError;
}
