#pragma once

#include "catalogueconnection.h"
#include "filestamp.h"

#include <QObject>
#include <QString>
#include <QVariant>

#include <future>
#include <memory>

// The forms the reader gives rows in.
enum class CatalogueRowShape { Objects, ObjectsWithoutNulls, Arrays, OneColumn };

// Reads catalogue rows for the query script faster than its LocalStorage does (which makes a
// record and a script object with a member per column on every item() call): the rows of a
// statement come as one JSON text, which the engine parses in one go. The values are those the
// SQLite driver of LocalStorage gives: integers and reals as numbers, texts, NULL as null.
class CatalogueReader : public QObject {
    Q_OBJECT
    // The statement of the category tree in display order (sort_order, then id).
    Q_PROPERTY(QString categoryTreeStatement READ categoryTreeStatement CONSTANT)
public:
    explicit CatalogueReader(QObject *parent = nullptr);
    ~CatalogueReader() override;

    static QString categoryTreeStatement();

    // Starts reading the category tree of the catalogue with that logical name in a thread of its
    // own, before the reader exists (the program calls it before it loads its documents): the
    // reader made next takes it over as a read started by prefetch(). Nothing when the catalogue
    // has no file.
    static void readTreeAheadAtStart(const QString &catalogueName);

    // The rows of the statement with the values bound, as a JSON array of objects with a member
    // per column in the statement's order (`withNulls` false leaves null members out).
    // Undefined when the rows cannot be given that way: the catalogue does not open, the
    // statement fails, a bound value or a read one is of a kind JSON does not hold (a blob). The
    // caller then reads through LocalStorage, which gives its own answer or failure.
    Q_INVOKABLE QVariant rows(const QString &catalogueName, const QString &statement, const QVariantList &values,
                              bool withNulls = true);

    // The same rows as a JSON array of arrays, the column names first: [[names], [values], ...].
    Q_INVOKABLE QVariant table(const QString &catalogueName, const QString &statement, const QVariantList &values);

    // The values of one column (by its place in the statement) of every row, as one JSON array:
    // a long list of keys is read by the engine much faster than as rows of their own.
    Q_INVOKABLE QVariant column(const QString &catalogueName, const QString &statement, const QVariantList &values,
                                int place);

    // The state of the catalogue's file as a text: equal texts, the same content.
    Q_INVOKABLE QString stamp(const QString &catalogueName);

    // Starts reading the rows of a statement without values in a thread of its own, for the
    // next table() of the same catalogue and statement to take (when the file has not changed
    // meanwhile) instead of reading them then. Replaces the read started before; nothing when
    // the same rows of the same file were read ahead last.
    Q_INVOKABLE void prefetch(const QString &catalogueName, const QString &statement);

    // Whether the read started by prefetch() is still running, and whether the one started at
    // the start is (what waits on them can wait for the end instead of for a while).
    Q_INVOKABLE bool readingAhead() const;
    static bool readingAheadAtStart();

private:
    QVariant read(const QString &catalogueName, const QString &statement, const QVariantList &values,
                  CatalogueRowShape shape, int place = -1);
    // The prefetched rows for the catalogue and statement (waited for), or undefined.
    QVariant takePrefetched(const QString &catalogueName, const QString &statement);

    struct Prefetch {
        QString catalogueName;
        QString statement;
        FileStamp stamp;  // taken before the read
        std::future<QVariant> rows;
    };
    static bool running(const std::unique_ptr<Prefetch> &prefetch);
    static std::unique_ptr<Prefetch> startRead(const QString &catalogueName, const QString &statement);
    // A read started before the reader was made, for it to take over.
    static std::unique_ptr<Prefetch> &readStartedEarly();
    void adopt(std::unique_ptr<Prefetch> prefetch);

    KeptCatalogueConnection m_connection{QStringLiteral("Catalogue reader")};
    std::unique_ptr<Prefetch> m_prefetch;
    // What was last read ahead, taken or not.
    QString m_prefetchedName;
    QString m_prefetchedStatement;
    FileStamp m_prefetchedStamp;
};
