// The archive installer: any bytes saved as the downloaded catalogue archive are installed or
// refused without a fault; what gets installed is a dated catalogue database no larger than the
// announced size that app.ini names, and nothing is written outside the download area and the
// offline storage.
#include "app/paths.h"
#include "fuzzsetup.h"
#include "storage/backendconnection.h"
#include "sync/sync.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QSettings>
#include <QSqlQuery>

#include <cstddef>
#include <cstdint>

namespace {

Sync *installer() {
    static QObject *owner = new QObject;
    static Sync *sync = new Sync(owner);
    return sync;
}

QStringList topLevel(const QString &folder) {
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    FuzzSetup::initialise();
    installer();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const QString rest = filesDirectory() + "rest";
    QDir(rest).removeRecursively();
    const QStringList rootBefore = topLevel(appDirectory());
    const QString archive =
        FuzzSetup::writeFile("data/f/rest/catalogue.zip", QByteArray(reinterpret_cast<const char *>(data), int(size)));

    // As a sync answer would announce it: the database may unpack to 1 MB at most.
    installer()->setAnnouncedSize(1024 * 1024);
    const bool installed = installer()->installDownloadedArchive(archive);

    FUZZ_CHECK(topLevel(appDirectory()) == rootBefore, topLevel(appDirectory()).join(", "));
    FUZZ_CHECK(topLevel(dataDirectory()) == QStringList({"Databases", "f", "logs"}),
               topLevel(dataDirectory()).join(", "));
    FUZZ_CHECK(topLevel(filesDirectory()) == QStringList({"rest"}), topLevel(filesDirectory()).join(", "));
    if (installed) {
        const QSettings ini(databasesDirectory() + "app.ini", QSettings::IniFormat);
        const QString path = databasesDirectory() + ini.value("dbHash").toString() + ".sqlite";
        FUZZ_CHECK(path == installer()->dbPath(), path + " / " + installer()->dbPath());
        BackendConnection connection(path);
        FUZZ_CHECK(connection.isOpen(), path);
        QSqlQuery query(connection.database());
        FUZZ_CHECK(
            query.exec("SELECT date FROM info") && query.next() && !query.value(0).toString().trimmed().isEmpty(),
            path);
        FUZZ_CHECK(QFileInfo(path).size() <= 1024 * 1024, path);
    }
    return 0;
}
