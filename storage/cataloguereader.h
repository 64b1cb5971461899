#pragma once

#include "backendconnection.h"
#include "filestamp.h"

#include <QObject>
#include <QSqlQuery>
#include <QString>
#include <QVariant>

#include <memory>

// The connection to one installed catalogue that a reader keeps while the same catalogue is
// asked for again; asked for another, it lets go of the previous file at once.
class KeptCatalogueConnection {
public:
    explicit KeptCatalogueConnection(QString user) : m_user(std::move(user)) {}
    // The open connection to the catalogue with that logical name, or null (logged) when it
    // cannot be opened.
    BackendConnection *to(const QString &logicalName);
    // The stamp of the catalogue's file now; when it changed since the connection was opened, the
    // connection is opened anew (a file put in place of the one it had open is read).
    FileStamp stamp(const QString &logicalName);

private:
    QString m_user;
    QString m_name;
    FileStamp m_openedStamp;
    std::unique_ptr<BackendConnection> m_connection;
};

// Reads catalogue rows for the query script faster than its LocalStorage does (which makes a
// record and a script object per row and column name on every item() call), through a read-only
// connection of its own to the same file.
class CatalogueReader : public QObject {
    Q_OBJECT
public:
    explicit CatalogueReader(QObject *parent = nullptr);
    ~CatalogueReader() override;

    // The rows of the statement with the values bound, as a JSON array of objects with a member
    // per column in the statement's order (numbers, texts and nulls as LocalStorage gives them;
    // `withNulls` false leaves null members out). Undefined when the rows cannot be given that
    // way: the catalogue does not open, the statement fails, or a value is no number or text
    // JSON can hold. The caller then reads through LocalStorage, which gives its own answer.
    Q_INVOKABLE QVariant rows(const QString &catalogueName, const QString &statement, const QVariantList &values,
                              bool withNulls = true);

    // The rows of the statement as arrays of their values in column order, after the array of
    // the column names: [[names], [values], ...]. The values convert into the script as
    // LocalStorage converts them, with null for NULL. Undefined when the catalogue does not open
    // or the statement fails.
    Q_INVOKABLE QVariant table(const QString &catalogueName, const QString &statement, const QVariantList &values);

    // The state of the catalogue's file as a text: equal texts, the same content.
    Q_INVOKABLE QString stamp(const QString &catalogueName);

private:
    // The executed statement, or false (the query inactive) when it cannot be run.
    bool run(QSqlQuery &query, const QString &catalogueName, const QString &statement, const QVariantList &values);

    KeptCatalogueConnection m_connection{QStringLiteral("Catalogue reader")};
};
