#pragma once

#include "backendconnection.h"

#include <QObject>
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

private:
    QString m_user;
    QString m_name;
    std::unique_ptr<BackendConnection> m_connection;
};

// Reads catalogue rows for the query script faster than its LocalStorage does: the rows of a
// statement come as one JSON text, which the script engine parses much faster than it converts
// rows one by one. Reads through a read-only connection of its own to the same file.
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

    // The state of the catalogue's file as a text: equal texts, the same content.
    Q_INVOKABLE QString stamp(const QString &catalogueName) const;

private:
    KeptCatalogueConnection m_connection{QStringLiteral("Catalogue reader")};
};
