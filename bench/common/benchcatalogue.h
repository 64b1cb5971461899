#pragma once

#include "app/paths.h"
#include "app/settings.h"
#include "storage/offlinestorage.h"

#include <QDir>
#include <QFile>
#include <QSettings>

// Installs a catalogue file as the current catalogue of this run's installation folder, under
// the logical name `name`, as the catalogue installer would leave it.
inline bool installBenchCatalogue(const QString &file, const char *name) {
    const QString base = OfflineStorage::baseName(name);
    QDir().mkpath(databasesDirectory());
    QFile::remove(OfflineStorage::databasePath(base));
    if (!QFile::copy(file, OfflineStorage::databasePath(base)) || !OfflineStorage::writeCatalogueDescriptor(base)) {
        return false;
    }
    QSettings ini(Settings::filePath(), QSettings::IniFormat);
    ini.setValue("dbHash", base);
    ini.setValue("dbName", name);
    ini.sync();
    return true;
}
