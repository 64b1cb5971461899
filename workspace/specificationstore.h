#pragma once

#include "specificationrow.h"

#include <QDateTime>
#include <QSqlDatabase>
#include <QString>
#include <QVector>

#include <optional>

// The saved specifications: a SQLite file of its own in the offline storage directory, beside the
// basket, created on first use. Each specification keeps its rows as they were when it was saved.
// Every write is one transaction: when it fails nothing changes and lastError() says why.
// The schema carries its version in PRAGMA user_version; a file of a newer version is not touched.
class SpecificationStore {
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
    ~SpecificationStore();
    SpecificationStore(const SpecificationStore &) = delete;
    SpecificationStore &operator=(const SpecificationStore &) = delete;

    // The store's file: the MD5 of "specifications" + ".sqlite" in the offline storage directory,
    // with a descriptor beside it like the other databases there.
    static QString defaultFile();

    bool isOpen() const { return m_open; }
    QString lastError() const { return m_error; }

    // Newest change first.
    QVector<Summary> list();
    std::optional<Specification> load(qint64 id);
    // A new specification; its id, or 0 when it was not written.
    qint64 create(const Summary &summary, const QVector<SpecificationRow> &rows);
    // Replaces the rows (and the catalogue date) of a specification.
    bool replaceRows(qint64 id, const QVector<SpecificationRow> &rows, const QString &catalogueDate);
    bool rename(qint64 id, const QString &name);
    qint64 duplicate(qint64 id, const QString &name);
    bool remove(qint64 id);
    // Keeps the rows of a cleared basket as "Очищено <date time>", dropping the oldest such
    // beyond kClearedKept. Its id, or 0.
    qint64 keepCleared(const QVector<SpecificationRow> &rows, const QString &catalogueDate, const QDateTime &when);

    // The current specification's state; an empty one when none was kept.
    CurrentState loadCurrent();
    bool saveCurrent(const CurrentState &state);

private:
    bool openFile(const QString &file);
    bool createSchema();
    bool insertRows(qint64 id, const QVector<SpecificationRow> &rows);
    bool fail(const QString &what, const QString &error);
    bool begin();
    bool commit();
    void rollback();

    QString m_connectionName;
    QSqlDatabase m_db;
    bool m_open = false;
    QString m_error;
};
