// bench-crashkill: what the kill -9 harness (run, crashkill.py) kills and what it checks with.
//
//   bench-crashkill update                 a catalogue update of the file manager, to its end
//   bench-crashkill start                  the program's start: the file manager and its clean-up
//   bench-crashkill check DATE...          the catalogue in use whole and dated one of DATE, nothing
//                                          half-done left in the offline storage; problems on stdout
//   bench-crashkill specifications SEED JOURNAL
//                                          saves, renames, replaces and deletes saved specifications
//                                          for ever, chosen from SEED; before each change the state it
//                                          leads to is appended to JOURNAL ("begin N STATE"), after it
//                                          "done N"
//   bench-crashkill specifications-check JOURNAL
//                                          the store opens, passes quick_check and holds the state of
//                                          the last change done or of the one begun; problems on stdout
//
// (cwd = ROOT/Win32 of an installation folder.) Exit status 0 when there is no problem.
#include "../common/harness.h"
#include "app/paths.h"
#include "sync/filemanager.h"
#include "updateroad.h"
#include "workspace/specificationstore.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QMap>
#include <QRandomGenerator>
#include <QSqlQuery>
#include <QTextStream>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#ifdef Q_OS_WIN
#include <io.h>
#define fsync _commit
#else
#include <unistd.h>
#endif

namespace {

// A specification as the state lists it: its name and rows.
QString entryOf(const QString &name, const QVector<SpecificationRow> &rows) {
    QStringList parts;
    for (const SpecificationRow &row : rows) {
        parts << QStringLiteral("%1x%2").arg(row.productId).arg(row.quantity);
    }
    return name + ":" + parts.join(',');
}

// Each specification's entry, by id.
QMap<qint64, QString> entriesOf(SpecificationStore &store) {
    QMap<qint64, QString> entries;
    for (const SpecificationStore::Summary &summary : store.list()) {
        const auto loaded = store.load(summary.id);
        entries.insert(summary.id, entryOf(summary.name, loaded ? loaded->rows : QVector<SpecificationRow>()));
    }
    return entries;
}

// A store's state as one line: its entries in order (names are never repeated).
QString stateOf(const QMap<qint64, QString> &entries) {
    QStringList all = entries.values();
    std::sort(all.begin(), all.end());
    return all.join(QStringLiteral(" | "));
}

QVector<SpecificationRow> rowsFrom(QRandomGenerator &random) {
    QVector<SpecificationRow> rows;
    const int count = 1 + int(random.bounded(40));
    for (int i = 0; i < count; ++i) {
        SpecificationRow row;
        row.productId = 111001 + random.bounded(50);
        row.quantity = 1 + random.bounded(99);
        row.title = QStringLiteral("Выключатель автоматический ВА-101 %1").arg(i);
        row.measure = QStringLiteral("шт.");
        row.priceValue = 45000 + i;
        rows.append(row);
    }
    return rows;
}

int specifications(quint32 seed, const QString &journalPath) {
    QFile journal(journalPath);
    if (!journal.open(QIODevice::Append | QIODevice::Text)) {
        return 2;
    }
    const auto note = [&](const QString &line) {
        journal.write(line.toUtf8() + '\n');
        journal.flush();
        fsync(journal.handle());
    };
    SpecificationStore store;
    if (!store.isOpen()) {
        std::printf("the store does not open: %s\n", qPrintable(store.lastError()));
        return 1;
    }
    QRandomGenerator random(seed);
    // Where this run starts from: the state an earlier run left.
    note(QStringLiteral("begin 0 %1").arg(stateOf(entriesOf(store))));
    note(QStringLiteral("done 0"));
    for (int n = 1;; ++n) {
        QMap<qint64, QString> entries = entriesOf(store);
        const int kind = entries.isEmpty() ? 0 : int(random.bounded(4));
        const qint64 id = entries.isEmpty() ? 0 : entries.keys().at(int(random.bounded(entries.size())));
        const QVector<SpecificationRow> rows = rowsFrom(random);
        const QString name = QStringLiteral("Щит ВРУ-%1").arg(n);
        // The state the change leads to.
        switch (kind) {
            case 0:
                entries.insert(-n, entryOf(name, rows));
                break;
            case 1:
                entries[id] = name + ":" + entries.value(id).section(':', 1);
                break;
            case 2:
                entries[id] = entries.value(id).section(':', 0, 0) + ":" + entryOf(QString(), rows).mid(1);
                break;
            default:
                entries.remove(id);
                break;
        }
        note(QStringLiteral("begin %1 %2").arg(n).arg(stateOf(entries)));
        bool ok = false;
        switch (kind) {
            case 0: {
                SpecificationStore::Summary summary;
                summary.name = name;
                ok = store.create(summary, rows) > 0;
                break;
            }
            case 1:
                ok = store.rename(id, name);
                break;
            case 2:
                ok = store.replaceRows(id, rows, QStringLiteral("16.12.2026"));
                break;
            default:
                ok = store.remove(id);
                break;
        }
        if (!ok) {
            std::printf("change %d failed: %s\n", n, qPrintable(store.lastError()));
            return 1;
        }
        note(QStringLiteral("done %1").arg(n));
    }
}

int specificationsCheck(const QString &journalPath) {
    QFile journal(journalPath);
    QString done, begun;  // the states after the last change done, and after the one begun
    QString lastBegun;
    if (journal.open(QIODevice::ReadOnly | QIODevice::Text)) {
        for (const QString &line : QString::fromUtf8(journal.readAll()).split('\n', Qt::SkipEmptyParts)) {
            if (line.startsWith(QLatin1String("begin "))) {
                lastBegun = line.section(' ', 2);
            } else if (line.startsWith(QLatin1String("done "))) {
                done = lastBegun;
                lastBegun.clear();
            }
        }
    }
    begun = lastBegun;
    QStringList problems;
    {
        SpecificationStore store;
        if (!store.isOpen()) {
            problems << "the store does not open: " + store.lastError();
        } else {
            const QString now = stateOf(entriesOf(store));
            if (now != done && (begun.isEmpty() || now != begun)) {
                problems << "the store holds neither the state before the change killed nor after it: " + now;
            }
        }
    }
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "check");
        db.setDatabaseName(SpecificationStore::defaultFile());
        QSqlQuery query(db);
        if (!db.open() || !query.exec("PRAGMA quick_check") || !query.next() || query.value(0).toString() != "ok") {
            problems << "quick_check of the store failed";
        }
    }
    QSqlDatabase::removeDatabase("check");
    for (const QString &problem : problems) {
        std::printf("%s\n", qPrintable(problem));
    }
    return problems.isEmpty() ? 0 : 1;
}

}  // namespace

int main(int argc, char *argv[]) {
    QCoreApplication app(argc, argv);
    bench::nameAsTheProgramQuietly();
    const QStringList args = app.arguments();
    const QString mode = args.value(1);
    // As the program's start makes them.
    QDir().mkpath(databasesDirectory());
    QDir().mkpath(logsDirectory());
    // What the work leaves to the event loop is done, then the process ends without the exit
    // handlers: a network thread of the toolkit may still be making a TLS connection then, which
    // OpenSSL's own clean-up at exit would pull from under it. What is judged here is what the
    // work left on disk, not how a helper process ends.
    const auto ended = [&app](int code) {
        QTimer::singleShot(0, &app, &QCoreApplication::quit);
        app.exec();
        std::fflush(stdout);
        std::_Exit(code);
        return code;
    };
    if (mode == "update") {
        FileManager manager;
        return ended(UpdateRoad::runToEnd(
                         manager, [&] { manager.getSyncInfoDb(); }, 60000)
                         ? 0
                         : 1);
    }
    if (mode == "start") {
        FileManager manager;
        manager.deleteOldFiles();
        return ended(0);
    }
    if (mode == "check") {
        QStringList problems;
        if (const QString problem = UpdateRoad::catalogueInUseProblem(args.mid(2)); !problem.isEmpty()) {
            problems << problem;
        }
        for (const QString &left : UpdateRoad::offlineStorageLeftovers()) {
            problems << "left in the offline storage: " + left;
        }
        for (const QString &problem : problems) {
            std::printf("%s\n", qPrintable(problem));
        }
        return problems.isEmpty() ? 0 : 1;
    }
    if (mode == "specifications" && args.size() == 4) {
        return specifications(args.at(2).toUInt(), args.at(3));
    }
    if (mode == "specifications-check" && args.size() == 3) {
        return specificationsCheck(args.at(2));
    }
    std::fprintf(stderr, "usage: see the head of bench/crashkill/main.cpp\n");
    return 2;
}
