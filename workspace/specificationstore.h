#pragma once

#include "freeline.h"
#include "specificationrow.h"
#include "sqlitestore.h"

#include <QDateTime>
#include <QString>
#include <QVector>

#include <optional>

// The saved specifications: a SQLite file of its own in the offline storage directory, beside the
// basket, created on first use. Each specification keeps its rows as they were when it was saved.
// Every write is one transaction: when it fails nothing changes and lastError() says why.
// The schema carries its version in PRAGMA user_version; a file of a newer version is not touched.
// Lines outside the catalogue are kept with their specification; those of the current one (the
// basket's, which the basket table never holds) under the id 0.
class SpecificationStore : public SqliteStore {
public:
    static constexpr int kSchemaVersion = 2;
    // How many "Очищено …" specifications are kept.
    static constexpr int kClearedKept = 10;

    struct Summary {
        qint64 id = 0;
        QString name;
        QDateTime created;
        QDateTime changed;
        QString catalogueDate;  // the date of the catalogue the rows were priced on
        QString customer;
        QString note;
        bool cleared = false;  // kept by "Очистить", so that it can be brought back
        int rows = 0;
        qint64 total = 0;  // sum of price × quantity, kopecks without VAT
    };
    struct Specification {
        Summary summary;
        QVector<SpecificationRow> rows;
        QVector<FreeLine> freeLines;
    };

    // What the current specification (the basket) is, kept across restarts: the saved one it came
    // from and its rows' fingerprint as saved, when and against which catalogue file its rows
    // were last compared, the marks found then and its rows the catalogue no longer had.
    struct CurrentState {
        qint64 openId = 0;
        QString fingerprint;
        QString checkedCatalogue;
        QString marks;  // a JSON object by article
        QVector<SpecificationRow> missing;
    };

    explicit SpecificationStore(const QString &file = defaultFile());

    // The store's file: the MD5 of "specifications" + ".sqlite" in the offline storage directory,
    // with a descriptor beside it like the other databases there.
    static QString defaultFile();

    // Newest change first.
    QVector<Summary> list();
    std::optional<Specification> load(qint64 id);
    // A new specification; its id, or 0 when it was not written.
    qint64 create(const Summary &summary, const QVector<SpecificationRow> &rows,
                  const QVector<FreeLine> &freeLines = {});
    // Replaces the rows (and the catalogue date) of a specification, and its free lines when given.
    bool replaceRows(qint64 id, const QVector<SpecificationRow> &rows, const QString &catalogueDate,
                     const QVector<FreeLine> *freeLines = nullptr);
    // The lines outside the catalogue of a specification (0: the current one), and replacing them.
    QVector<FreeLine> freeLines(qint64 id);
    bool setFreeLines(qint64 id, const QVector<FreeLine> &lines);
    bool rename(qint64 id, const QString &name);
    qint64 duplicate(qint64 id, const QString &name);
    bool remove(qint64 id);
    // Keeps the rows of a cleared basket as "Очищено <date time>", dropping the oldest such
    // beyond kClearedKept. Its id, or 0.
    qint64 keepCleared(const QVector<SpecificationRow> &rows, const QString &catalogueDate, const QDateTime &when,
                       const QVector<FreeLine> &freeLines = {});

    // The current specification's state; an empty one when none was kept.
    CurrentState loadCurrent();
    bool saveCurrent(const CurrentState &state);

private:
    bool migrate(int from);
    bool insertRows(qint64 id, const QVector<SpecificationRow> &rows);
    bool writeFreeLines(qint64 id, const QVector<FreeLine> &lines);
};
