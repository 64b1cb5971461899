#include "testenvironment.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QSettings>

#include "app/paths.h"
#include "app/settings.h"
#include "storage/offlinestorage.h"
#include "testinstallation.h"

QString TestEnvironment::artifactsDir() const { return TestInstallation::artifactsDirectory(); }

bool TestEnvironment::installCatalogue(const QString &databaseFile, const QString &logicalName, bool makeCurrent) {
    return installCatalogueFile(databaseFile, logicalName, makeCurrent);
}

bool installCatalogueFile(const QString &databaseFile, const QString &logicalName, bool makeCurrent) {
    QDir().mkpath(databasesDirectory());
    const QString base = OfflineStorage::baseName(logicalName);
    const QString target = OfflineStorage::databasePath(base);
    QFile::remove(target);
    if (!QFile::copy(databaseFile, target)) {
        qWarning() << "installCatalogueFile: cannot copy" << databaseFile << "to" << target;
        return false;
    }
    QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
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
