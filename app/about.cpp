/*
 * Answers questions about versions and the database directory; nothing is kept in the object, so
 * the catalogue date is looked up anew at each call.
 */
#include "about.h"

#include "paths.h"
#include "storage/backendconnection.h"
#include "storage/offlinestorage.h"

#include <QSqlQuery>
#include <QSysInfo>
#include <QVariant>

QString About::getAppVersion() const {
    return QString::fromLatin1(kAppVersion);
}

QString About::getQtVersion() const {
    return QString::fromLatin1(kQtVersion);
}

QString About::getOsVersion() const {
    return QSysInfo::productType() + " " + QSysInfo::productVersion();
}

QString About::getDbVersion() const {
    const QString file = OfflineStorage::currentCatalogueFile();
    if (file.isEmpty()) {
        return QString();
    }
    BackendConnection connection(file);
    if (!connection.isOpen()) {
        return QString();
    }
    QSqlQuery query(connection.database());
    // A fresh query stands before its first row, so next() must succeed before value() is read; an
    // empty table gives an empty string.
    if (!query.exec(QStringLiteral("SELECT * FROM info;")) || !query.next()) {
        return QString();
    }
    return query.value(QStringLiteral("date")).toString();
}

QString About::getQmlDbPath() const {
    return databasesDirectory();
}
