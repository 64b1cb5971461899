// bench-soak: update cycles of the file manager against the development catalogue server, each
// serving one of a few good catalogues (of different sizes) or playing a fault, picked at random
// from a seed. After every cycle nothing may be lost: the catalogue in use opens, passes
// quick_check and is one of the good ones, app.ini's dbHash is the MD5 of its dbName, the basket
// is byte for byte as it was, and nothing lies outside the download area and the offline
// storage. Each catalogue installed is read the way the screens read it, through the UI engine's
// offline storage. Memory is measured after the warm-up cycles and at the end; the open file
// descriptors after the first cycle and every 10 cycles, with the deleted files still open.
//
//   bench-soak CYCLES SEED TREE...     (cwd = ROOT/Win32 of a fresh installation folder)
//
// Output, one line: "cycles seed catalogues faults lost growth-MB fds-first fds-most
// deleted-open-most"; the failures, one per line on standard error.
#include "../common/harness.h"
#include "app/deployment.h"
#include "app/paths.h"
#include "catalogueserver.h"
#include "openfiles.h"
#include "storage/backendconnection.h"
#include "storage/offlinestorage.h"
#include "sync/filemanager.h"
#include "sync/reachability.h"
#include "updateroad.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QRandomGenerator>
#include <QSettings>
#include <QSqlQuery>

#include <cstdio>

namespace {

struct Fault {
    const char *name;
    QStringList behaviours;  // "name=value"
};

// What a wrong or hostile server can answer; every one must leave the catalogue in use whole.
const QList<Fault> &faults() {
    static const QList<Fault> list = {
        {"server error", {"http-status=500"}},
        {"archive not found", {"http-status=404", "http-status-path=^/f/rest/"}},
        {"connection dropped in the archive", {"drop-file=2000"}},
        {"archive cut short", {"cut-file=2000"}},
        {"damaged archive", {"archive=corrupt"}},
        {"archive entry escapes its folder", {"archive=escape"}},
        {"answer not JSON", {"rest-body=not-json"}},
        {"empty answer", {"rest-body=empty"}},
        {"registration asked for ever", {"error-num=[1]", "error-num-times=0"}},
        {"no database on the server", {"db-size=0"}},
        {"archive redirected", {"redirect=/f/rest/elsewhere.zip"}},
        {"archive into the basket",
         {"zip-url=Databases/" + OfflineStorage::baseName("basket") + ".sqlite", "catch-all=PK"}},
        {"archive over app.ini", {"zip-url=Databases/app.ini", "catch-all=PK"}},
        {"archive into the logs", {"zip-url=logs/soak.log", "catch-all=PK"}},
        {"zeros after the database", {"archive=padded"}},
        {"catalogue without a date", {"archive=empty-info"}},
        {"archive sent gzip-encoded", {"content-encoding=gzip"}},
        {"archive stalls", {"stall=1024"}},
    };
    return list;
}

qint64 residentKb() {
    QFile status("/proc/self/status");
    if (!status.open(QIODevice::ReadOnly)) {
        return 0;
    }
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:")) {
            return line.mid(6).trimmed().split(' ').first().toLongLong();
        }
    }
    return 0;
}

bool makeBasket() {
    const QString base = OfflineStorage::baseName(OfflineStorage::kBasketName);
    QFile(OfflineStorage::databasePath(base)).open(QIODevice::WriteOnly);  // an empty file is an empty database
    {
        BackendConnection connection(OfflineStorage::databasePath(base), false);
        QSqlQuery query(connection.database());
        if (!query.exec("CREATE TABLE basket (basket_id INTEGER PRIMARY KEY AUTOINCREMENT NOT NULL, product_id "
                        "INTEGER NOT NULL, quantity INTEGER NOT NULL, title VARCHAR(255) NOT NULL, measure "
                        "VARCHAR(12) NOT NULL, price_value INTEGER, weight REAL, volume REAL)") ||
            !query.exec("INSERT INTO basket (product_id, quantity, title, measure, price_value, weight, volume) "
                        "VALUES (111001, 3, 'Выключатель автоматический ВА-101', 'шт.', 45000, 0.12, 0.0001)")) {
            return false;
        }
    }
    QFile descriptor(OfflineStorage::descriptorPath(base));
    return descriptor.open(QIODevice::WriteOnly) &&
           descriptor.write(
               "[General]\nName=basket\nVersion=0.1\nDescription=BasketDatabase\nEstimatedSize=100\n"
               "Driver=QSQLITE") > 0;
}

}  // namespace

int main(int argc, char *argv[]) {
    QCoreApplication app(argc, argv);
    bench::nameAsTheProgramQuietly();
    const QStringList args = app.arguments();
    if (args.size() < 4) {
        std::fprintf(stderr, "usage: bench-soak CYCLES SEED TREE...\n");
        return 2;
    }
    const int cycles = args.at(1).toInt();
    const quint32 seed = args.at(2).toUInt();
    const QStringList trees = args.mid(3);
    QStringList goodDates;  // of the catalogues installed so far; a fault may never add one

    CatalogueServer server;
    if (!server.start(trees.first())) {
        std::fprintf(stderr, "%s\n", qPrintable(server.lastError()));
        return 1;
    }
    const QString deployment = server.writeDeployment(appDirectory());
    {
        QSettings ini(deployment, QSettings::IniFormat);
        ini.setValue("server/reachabilityCacheMs", 1);
        ini.setValue("server/transferTimeoutMs", 1000);  // a stalled archive fails within a second
    }
    DeploymentSettings::reload();
    forgetInternetCheck();
    QDir().mkpath(logsDirectory());
    QDir().mkpath(databasesDirectory());
    if (!makeBasket()) {
        std::fprintf(stderr, "the basket could not be made\n");
        return 1;
    }

    FileManager manager;
    // The screens: every one reads the catalogue by its name once it has changed.
    QQmlEngine engine;
    engine.setOfflineStoragePath(dataDirectory());
    QQmlComponent component(&engine);
    component.setData(
        "import QtQml 2.15\nimport QtQuick.LocalStorage 2.0 as Sql\n"
        "QtObject { function read(name) { var date = '';"
        " Sql.LocalStorage.openDatabaseSync(name, '0.1', 'MainDatabase', 100).readTransaction("
        "function(tx) { date = tx.executeSql('SELECT date FROM info').rows.item(0).date; });"
        " return date; } }",
        QUrl("qrc:/soak-screens.qml"));
    QScopedPointer<QObject> screens(component.create());
    if (!screens) {
        std::fprintf(stderr, "%s\n", qPrintable(component.errorString()));
        return 1;
    }
    QObject::connect(&manager, &FileManager::dbChanged, screens.data(), [&] {
        QVariant date;
        QMetaObject::invokeMethod(screens.data(), "read", Q_RETURN_ARG(QVariant, date),
                                  Q_ARG(QVariant, manager.dbName()));
    });
    // The first catalogue, without a fault: from here on there is always one in use.
    QString date;
    if (!UpdateRoad::runToEnd(
            manager, [&] { manager.getSyncInfoDb(); }, 60000) ||
        !UpdateRoad::catalogueInUseProblem({}, &date).isEmpty()) {
        std::fprintf(stderr, "the first update did not install a catalogue\n");
        return 1;
    }
    goodDates << date;
    const QMap<QString, QByteArray> userFiles = UpdateRoad::userFiles();

    QRandomGenerator random(seed);
    int catalogues = 0, faulty = 0, lost = 0;
    int fdsFirst = -1, fdsMost = 0, deletedMost = 0;
    qint64 warmKb = 0;
    const int warmUp = qMin(20, cycles / 4);
    for (int cycle = 1; cycle <= cycles; ++cycle) {
        const QString tree = trees.at(int(random.bounded(trees.size())));
        server.resetBehaviours();
        server.serveTree(tree);
        QString what = "catalogue " + QFileInfo(tree).fileName();
        if (random.bounded(2) == 1) {
            const Fault &fault = faults().at(int(random.bounded(faults().size())));
            for (const QString &assignment : fault.behaviours) {
                server.setBehaviour(assignment.section('=', 0, 0), assignment.section('=', 1));
            }
            what += ", fault: " + QString::fromLatin1(fault.name);
            ++faulty;
        } else {
            ++catalogues;
        }
        const bool ended = UpdateRoad::runToEnd(
            manager, [&] { manager.getSyncInfoDb(); }, 90000);
        if (!what.contains("fault")) {
            // A good catalogue may have been installed: its date is good from now on.
            UpdateRoad::catalogueInUseProblem({}, &date);
            if (!date.isEmpty() && !goodDates.contains(date)) {
                goodDates << date;
            }
        }
        QStringList problems = UpdateRoad::userFileChanges(userFiles, UpdateRoad::userFiles());
        for (const QString &left : UpdateRoad::offlineStorageLeftovers()) {
            problems << "left in the offline storage: " + left;
        }
        if (const QString problem = UpdateRoad::catalogueInUseProblem(goodDates); !problem.isEmpty()) {
            problems << problem;
        }
        if (!ended) {
            problems << "the update did not end";
        }
        if (!problems.isEmpty()) {
            ++lost;
            std::fprintf(stderr, "cycle %d (%s): %s\n", cycle, qPrintable(what), qPrintable(problems.join("; ")));
        }
        if (cycle == warmUp) {
            warmKb = residentKb();
        }
        if (cycle == 1 || cycle % 10 == 0 || cycle == cycles) {
            const OpenFiles files = OpenFiles::now();
            if (fdsFirst < 0) {
                fdsFirst = files.open;
            }
            fdsMost = std::max(fdsMost, files.open);
            deletedMost = std::max(deletedMost, int(files.deleted.size()));
            if (!files.deleted.isEmpty()) {
                std::fprintf(stderr, "cycle %d: open deleted: %s\n", cycle, qPrintable(files.deleted.join(", ")));
            }
        }
    }
    const double growthMb = qMax<qint64>(0, residentKb() - warmKb) / 1024.0;
    std::printf("%d %u %d %d %d %.1f %d %d %d\n", cycles, seed, catalogues, faulty, lost, growthMb, fdsFirst, fdsMost,
                deletedMost);
    return 0;
}
