// The path checks: a file name from the catalogue, the server or a screen that passes them stays
// inside the data directory, its server URL keeps the deployment's origin, and an archive entry
// name that passes stays inside the folder it is extracted into.
#include "app/deployment.h"
#include "app/desktop.h"
#include "app/paths.h"
#include "download/serverpath.h"
#include "fuzzsetup.h"
#include "sync/ziparchive.h"

#include <QDir>
#include <QUrl>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    FuzzSetup::initialise();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char *>(data), int(size));
    const QString dataDir = dataDirectory();
    const QUrl origin(DeploymentSettings::instance().origin());
    for (const QString &name : {QString::fromUtf8(bytes), QString::fromLatin1(bytes)}) {
        const bool safe = ServerPath::isSafe(name, "fuzz");
        const QString local = ServerPath::localCopy(name, "fuzz");
        FUZZ_CHECK(safe == !local.isEmpty(), name);
        if (safe) {
            const QString decoded = QUrl::fromPercentEncoding(name.toUtf8());
            for (const QString &resolved : {QDir::cleanPath(local), QDir::cleanPath(dataDir + decoded)}) {
                FUZZ_CHECK(isPathInside(resolved, dataDir) && resolved != QDir::cleanPath(dataDir), name);
            }
        }
        const QUrl url = ServerPath::serverUrl(name, "fuzz");
        FUZZ_CHECK(url.isValid() || !safe || url.isEmpty(), name);
        if (url.isValid() && !url.isEmpty()) {
            const QUrl sent = QUrl::fromEncoded(url.toEncoded());
            FUZZ_CHECK(sent.scheme() == origin.scheme() && sent.host() == origin.host() && sent.port() == origin.port(),
                       name + " -> " + url.toString());
        }

        if (ZipArchive::isSafeEntryName(name)) {
            const QString folder = dataDir + "f/rest";
            const QString target = QDir::cleanPath(folder + "/" + QString(name).replace('\\', '/'));
            FUZZ_CHECK(target == folder || isPathInside(target, folder), name);
        }
    }
    return 0;
}
