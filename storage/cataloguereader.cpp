#include "cataloguereader.h"

#include "filestamp.h"
#include "offlinestorage.h"

#include <QLocale>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

#include <cmath>

namespace {

void appendJsonString(QString &out, const QString &text) {
    out += QLatin1Char('"');
    const QChar *begin = text.constData();
    const QChar *end = begin + text.size();
    const QChar *plain = begin;  // start of the run of characters copied as they are
    for (const QChar *c = begin; c != end; ++c) {
        const ushort u = c->unicode();
        if (u >= 0x20 && u != '"' && u != '\\') {
            continue;
        }
        out.append(plain, int(c - plain));
        if (u < 0x20) {
            out += QStringLiteral("\\u%1").arg(u, 4, 16, QLatin1Char('0'));
        } else {
            out += QLatin1Char('\\');
            out += *c;
        }
        plain = c + 1;
    }
    out.append(plain, int(end - plain));
    out += QLatin1Char('"');
}

// A value as JSON, as the script engine would convert it; false when JSON cannot hold it.
bool appendJsonValue(QString &out, const QVariant &value) {
    switch (static_cast<QMetaType::Type>(value.type())) {
        case QMetaType::LongLong:
        case QMetaType::Int:
            out += QString::number(value.toLongLong());
            return std::llabs(value.toLongLong()) <= (1LL << 53);  // beyond, a number is rounded
        case QMetaType::Double: {
            const double d = value.toDouble();
            if (!std::isfinite(d) || (d == 0 && std::signbit(d))) {
                return false;
            }
            out += QString::number(d, 'g', QLocale::FloatingPointShortest);
            return true;
        }
        case QMetaType::QString:
            appendJsonString(out, value.toString());
            return true;
        default:
            return false;
    }
}

QString catalogueFile(const QString &logicalName) {
    return OfflineStorage::databasePath(OfflineStorage::baseName(logicalName));
}

}  // namespace

BackendConnection *KeptCatalogueConnection::to(const QString &logicalName) {
    if (logicalName != m_name) {
        m_connection.reset();
        m_name = logicalName;
    }
    if (!m_connection || !m_connection->isOpen()) {
        m_openedStamp = FileStamp::of(catalogueFile(logicalName));
        m_connection = BackendConnection::toCatalogue(logicalName, m_user);
    }
    return m_connection.get();
}

FileStamp KeptCatalogueConnection::stamp(const QString &logicalName) {
    const FileStamp now = FileStamp::of(catalogueFile(logicalName));
    if (logicalName == m_name && now != m_openedStamp) {
        m_connection.reset();
    }
    return now;
}

CatalogueReader::CatalogueReader(QObject *parent) : QObject(parent) {}

CatalogueReader::~CatalogueReader() = default;

QVariant CatalogueReader::rows(const QString &catalogueName, const QString &statement, const QVariantList &values,
                               bool withNulls) {
    QSqlQuery query;
    if (!run(query, catalogueName, statement, values)) {
        return {};
    }
    // A name given twice holds the last of its values at the place of its first, as in a script
    // object filled column by column.
    const QSqlRecord record = query.record();
    QStringList names;
    QVector<int> fields;
    QStringList keys;
    for (int i = 0; i < record.count(); ++i) {
        const int seen = names.indexOf(record.fieldName(i));
        if (seen >= 0) {
            fields[seen] = i;
            continue;
        }
        names << record.fieldName(i);
        fields << i;
        QString key;
        appendJsonString(key, record.fieldName(i));
        keys << key + QLatin1Char(':');
    }
    QString out;
    out.reserve(4096);
    out += QLatin1Char('[');
    bool firstRow = true;
    while (query.next()) {
        out += firstRow ? QStringLiteral("{") : QStringLiteral(",{");
        firstRow = false;
        bool firstValue = true;
        for (int i = 0; i < keys.size(); ++i) {
            const QVariant value = query.value(fields.at(i));
            if (value.isNull() && !withNulls) {
                continue;
            }
            if (!firstValue) {
                out += QLatin1Char(',');
            }
            firstValue = false;
            out += keys.at(i);
            if (value.isNull()) {
                out += QLatin1String("null");
            } else if (!appendJsonValue(out, value)) {
                return {};
            }
        }
        out += QLatin1Char('}');
    }
    if (query.lastError().isValid()) {
        return {};
    }
    out += QLatin1Char(']');
    return out;
}

bool CatalogueReader::run(QSqlQuery &query, const QString &catalogueName, const QString &statement,
                          const QVariantList &values) {
    BackendConnection *connection = m_connection.to(catalogueName);
    if (!connection) {
        return false;
    }
    query = QSqlQuery(connection->database());
    query.setForwardOnly(true);
    if (!query.prepare(statement)) {
        return false;
    }
    for (const QVariant &value : values) {
        query.addBindValue(value);
    }
    return query.exec();
}

QVariant CatalogueReader::table(const QString &catalogueName, const QString &statement, const QVariantList &values) {
    QSqlQuery query;
    if (!run(query, catalogueName, statement, values)) {
        return {};
    }
    const QSqlRecord record = query.record();
    const int columns = record.count();
    QVariantList names;
    for (int i = 0; i < columns; ++i) {
        names << record.fieldName(i);
    }
    QVariantList rows{QVariant(names)};
    const QVariant null = QVariant::fromValue(nullptr);
    while (query.next()) {
        QVariantList row;
        row.reserve(columns);
        for (int i = 0; i < columns; ++i) {
            const QVariant value = query.value(i);
            row << (value.isNull() ? null : value);
        }
        rows << QVariant(row);
    }
    if (query.lastError().isValid()) {
        return {};
    }
    return rows;
}

QString CatalogueReader::stamp(const QString &catalogueName) {
    return m_connection.stamp(catalogueName).text();
}
