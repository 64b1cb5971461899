/*
 * Turns logical names into file paths by way of their MD5 digest, and reads and writes the small
 * ini files beside the databases. The functions keep no state: each call works out its paths and
 * opens its files afresh.
 */
#include "offlinestorage.h"

#include "app/paths.h"
#include "app/settings.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSettings>

namespace OfflineStorage {

QString baseName(const QString &logicalName) {
    return QString::fromLatin1(QCryptographicHash::hash(logicalName.toUtf8(), QCryptographicHash::Md5).toHex());
}

QString databasePath(const QString &base) {
    return databasesDirectory() + base + ".sqlite";
}

QString databaseFileOf(const QString &logicalName) {
    return databasePath(baseName(logicalName));
}

QString descriptorPath(const QString &base) {
    return databasesDirectory() + base + ".ini";
}

QByteArray defaultDescriptorText() {
    return QByteArrayLiteral(
        "[General]\nName=\nVersion=0.1\nDescription=MainDatabase\nEstimatedSize=100\nDriver=QSQLITE");
}

bool writeCatalogueDescriptor(const QString &base) {
    QByteArray text = defaultDescriptorText();
    QFile emptyNamed(descriptorPath(baseName(QString())));
    // An existing descriptor that cannot be opened fails the call; the default text serves only
    // when there is none.
    if (emptyNamed.exists()) {
        if (!emptyNamed.open(QIODevice::ReadOnly)) {
            return false;
        }
        text = emptyNamed.readAll();
    }
    // QSaveFile writes to a temporary file and puts it in place on commit, so a failed write
    // leaves an earlier descriptor whole, and commit() reports it.
    QSaveFile target(descriptorPath(base));
    if (!target.open(QIODevice::WriteOnly)) {
        return false;
    }
    target.write(text);
    return target.commit();
}

QString descriptorDescription(const QString &descriptorFile) {
    if (!QFileInfo(descriptorFile).isFile()) {
        return QString();
    }
    QSettings descriptor(descriptorFile, QSettings::IniFormat);
    return descriptor.value("Description").toString();
}

QString currentCatalogueHash() {
    QSettings settings(Settings::filePath(), QSettings::IniFormat);
    return settings.value("dbHash").toString();
}

QString currentCatalogueFile() {
    const QString hash = currentCatalogueHash();
    // The setting already holds the digest, so databaseFileOf(), which would hash it again, does
    // not fit here. An empty one would otherwise give a path ending in a bare ".sqlite".
    return hash.isEmpty() ? QString() : databasePath(hash);
}

}  // namespace OfflineStorage
