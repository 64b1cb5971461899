#pragma once

// Running the development catalogue server for the synchronisation and download tests.
#include "app/deployment.h"
#include "app/paths.h"
#include "catalogueserver.h"
#include "sync/reachability.h"

#include <QDir>
#include <QElapsedTimer>
#include <QSettings>
#include <QTest>

namespace ServerTest {

// Points the deployment at the running server, with the given reachability timeout and cache.
inline void useServer(const CatalogueServer &server, int timeoutMs = 5000, int cacheMs = 1) {
    const QString file = server.writeDeployment(appDirectory());
    {
        QSettings ini(file, QSettings::IniFormat);
        ini.setValue("server/reachabilityTimeoutMs", timeoutMs);
        ini.setValue("server/reachabilityCacheMs", cacheMs);
    }
    DeploymentSettings::reload();
    forgetInternetCheck();
}

// Sets one key of the deployment file the running server's deployment wrote, and reloads.
inline void setDeploymentValue(const QString &key, const QVariant &value) {
    QSettings ini(DeploymentSettings::instance().overrideFile(), QSettings::IniFormat);
    ini.setValue(key, value);
    ini.sync();
    DeploymentSettings::reload();
}

// Before each test: an empty data directory, the deployment on the server, no behaviours and an
// empty request log.
inline void freshStart(CatalogueServer &server) {
    QDir(dataDirectory()).removeRecursively();
    QDir().mkpath(logsDirectory());
    QDir().mkpath(databasesDirectory());
    useServer(server);
    QVERIFY(server.resetBehaviours());
    QVERIFY(server.clearRequestLog());
}

// The server's request log without the reachability tests, optionally only lines starting so.
inline QStringList requests(const CatalogueServer &server, const QString &prefix = QString()) {
    QStringList lines;
    for (const QString &line : server.requestLog()) {
        if (!line.startsWith("GET /reachability") && line.startsWith(prefix)) {
            lines << line;
        }
    }
    return lines;
}

// The REST requests only.
inline QStringList restRequests(const CatalogueServer &server) {
    QStringList lines;
    for (const QString &line : requests(server)) {
        if (line.contains(" /restapi/")) {
            lines << line;
        }
    }
    return lines;
}

inline QString registerLine() {
    return "POST /restapi/register os=" + QSysInfo::productType() + " " + QSysInfo::productVersion();
}

}  // namespace ServerTest
