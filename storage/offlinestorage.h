#pragma once

#include <QByteArray>
#include <QString>

// Naming of the offline storage databases shared with the UI's LocalStorage: a database with
// logical name N is the file pair MD5-hex(N) + ".sqlite" and + ".ini" in the offline storage
// directory; the ".ini" is its descriptor.
namespace OfflineStorage {

inline constexpr const char *kBasketName = "basket";
inline constexpr const char *kVersion = "0.1";
inline constexpr const char *kCatalogueDescription = "MainDatabase";
inline constexpr const char *kBasketDescription = "BasketDatabase";

// Lower-case hexadecimal MD5 of the UTF-8 bytes of the logical name.
QString baseName(const QString &logicalName);

QString databasePath(const QString &baseName);    // databasesDirectory() + baseName + ".sqlite"
QString descriptorPath(const QString &baseName);  // databasesDirectory() + baseName + ".ini"
// The database file of a logical name: databasePath(baseName(logicalName)).
QString databaseFileOf(const QString &logicalName);

// The descriptor written when there is none to copy (85 bytes, no final line feed).
QByteArray defaultDescriptorText();

// Writes the descriptor of a new catalogue: a copy of the empty-name catalogue's descriptor when
// that exists, the default text otherwise. Returns false when the file could not be written.
bool writeCatalogueDescriptor(const QString &baseName);

// The Description of a descriptor file, or empty when it has none or cannot be read.
QString descriptorDescription(const QString &descriptorFile);

// The digest recorded as the current catalogue ("dbHash" in app.ini); empty when none.
QString currentCatalogueHash();
// The current catalogue's database file, or empty when no catalogue is installed.
QString currentCatalogueFile();

}  // namespace OfflineStorage
