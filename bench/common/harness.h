#pragma once

#include "app/paths.h"
#include "app/settings.h"
#include "storage/offlinestorage.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSettings>
#include <QVariant>

// What the window benchmarks share: a catalogue installed as the current one of the installation
// in the working directory, and calls of the harness window's functions.
namespace bench {

// The program's names (the native settings follow them) and no log lines: a benchmark prints its
// figures only.
inline void nameAsTheProgramQuietly() {
    QCoreApplication::setOrganizationName(QStringLiteral("NEVK"));
    QCoreApplication::setApplicationName(QStringLiteral("NEVK app"));
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});
}

inline bool installCatalogue(const QString &file, const QString &logicalName = QStringLiteral("0database01.03.2016")) {
    const QString base = OfflineStorage::baseName(logicalName);
    QDir().mkpath(databasesDirectory());
    QFile::remove(OfflineStorage::databasePath(base));
    if (!QFile::copy(file, OfflineStorage::databasePath(base)) || !OfflineStorage::writeCatalogueDescriptor(base)) {
        return false;
    }
    QSettings ini(Settings::filePath(), QSettings::IniFormat);
    ini.setValue("dbHash", base);
    ini.setValue("dbName", logicalName);
    ini.sync();
    return true;
}

inline QVariant call(QObject *object, const char *method, const QVariant &argument = QVariant()) {
    QVariant result;
    if (argument.isValid()) {
        QMetaObject::invokeMethod(object, method, Q_RETURN_ARG(QVariant, result), Q_ARG(QVariant, argument));
    } else {
        QMetaObject::invokeMethod(object, method, Q_RETURN_ARG(QVariant, result));
    }
    return result;
}

}  // namespace bench
