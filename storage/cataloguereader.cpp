#include "cataloguereader.h"

#include "offlinestorage.h"

#include <QDebug>
#include <QFileInfo>

#include <charconv>
#include <cmath>
#include <memory>
#include <sqlite3.h>

namespace {

QString catalogueFile(const QString &logicalName) {
    return OfflineStorage::databasePath(OfflineStorage::baseName(logicalName));
}

void appendJsonString(QString &out, const QChar *begin, int length) {
    out += QLatin1Char('"');
    const QChar *end = begin + length;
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

void appendJsonString(QString &out, const QString &text) {
    appendJsonString(out, text.constData(), text.size());
}

// A number in JSON, written without a text of its own (there are many).
template <typename Number>
void appendNumber(QString &out, Number n) {
    char text[32];
    const std::to_chars_result written = std::to_chars(text, text + sizeof text, n);
    out += QLatin1String(text, int(written.ptr - text));
}

// Binds a value as the SQLite driver of LocalStorage binds it; false for a kind left to it.
bool bind(sqlite3_stmt *statement, int index, const QVariant &value) {
    if (value.isNull()) {
        return sqlite3_bind_null(statement, index) == SQLITE_OK;
    }
    switch (static_cast<QMetaType::Type>(value.type())) {
        case QMetaType::Int:
        case QMetaType::Bool:
            return sqlite3_bind_int(statement, index, value.toInt()) == SQLITE_OK;
        case QMetaType::UInt:
        case QMetaType::LongLong:
            return sqlite3_bind_int64(statement, index, value.toLongLong()) == SQLITE_OK;
        case QMetaType::Double:
            return sqlite3_bind_double(statement, index, value.toDouble()) == SQLITE_OK;
        case QMetaType::QString: {
            const QString text = value.toString();
            return sqlite3_bind_text16(statement, index, text.utf16(), text.size() * int(sizeof(QChar)),
                                       SQLITE_TRANSIENT) == SQLITE_OK;
        }
        default:
            return false;
    }
}

// A column's value of the current row as JSON, as the script engine would convert the value the
// SQLite driver gives; false when JSON does not hold it.
bool appendJsonValue(QString &out, sqlite3_stmt *statement, int column) {
    switch (sqlite3_column_type(statement, column)) {
        case SQLITE_NULL:
            out += QLatin1String("null");
            return true;
        case SQLITE_INTEGER: {
            const sqlite3_int64 n = sqlite3_column_int64(statement, column);
            appendNumber(out, n);
            return std::llabs(n) <= (1LL << 53);  // beyond, the engine rounds the number
        }
        case SQLITE_FLOAT: {
            const double d = sqlite3_column_double(statement, column);
            if (!std::isfinite(d) || (d == 0 && std::signbit(d))) {
                return false;
            }
            appendNumber(out, d);  // the shortest text that reads back as the same number
            return true;
        }
        case SQLITE_TEXT: {
            const auto *text = static_cast<const QChar *>(sqlite3_column_text16(statement, column));
            const int length = sqlite3_column_bytes16(statement, column) / int(sizeof(QChar));
            appendJsonString(out, text, length);
            return true;
        }
        default:
            return false;
    }
}

}  // namespace

KeptCatalogueConnection::~KeptCatalogueConnection() {
    close();
}

void KeptCatalogueConnection::close() {
    if (m_db) {
        sqlite3_close_v2(m_db);
        m_db = nullptr;
    }
}

sqlite3 *KeptCatalogueConnection::to(const QString &logicalName) {
    if (logicalName != m_name) {
        close();
        m_name = logicalName;
    }
    if (m_db) {
        return m_db;
    }
    const QString file = catalogueFile(logicalName);
    if (!QFileInfo(file).isFile()) {
        qWarning().noquote() << m_user + QStringLiteral(": no catalogue file") << file;
        return nullptr;
    }
    m_openedStamp = FileStamp::of(file);
    if (sqlite3_open_v2(QFile::encodeName(file).constData(), &m_db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        qWarning().noquote() << m_user + QStringLiteral(": cannot open the catalogue") << file << sqlite3_errmsg(m_db);
        close();
        return nullptr;
    }
    sqlite3_busy_timeout(m_db, 5000);  // as long as the SQLite driver waits for a lock
    return m_db;
}

FileStamp KeptCatalogueConnection::stamp(const QString &logicalName) {
    const FileStamp now = FileStamp::of(catalogueFile(logicalName));
    if (logicalName == m_name && now != m_openedStamp) {
        close();
    }
    return now;
}

CatalogueReader::CatalogueReader(QObject *parent) : QObject(parent) {}

CatalogueReader::~CatalogueReader() = default;

QVariant CatalogueReader::rows(const QString &catalogueName, const QString &statement, const QVariantList &values,
                               bool withNulls) {
    return read(catalogueName, statement, values, withNulls ? Shape::Objects : Shape::ObjectsWithoutNulls);
}

QVariant CatalogueReader::table(const QString &catalogueName, const QString &statement, const QVariantList &values) {
    return read(catalogueName, statement, values, Shape::Arrays);
}

QVariant CatalogueReader::read(const QString &catalogueName, const QString &statement, const QVariantList &values,
                               Shape shape) {
    sqlite3 *db = m_connection.to(catalogueName);
    if (!db) {
        return {};
    }
    sqlite3_stmt *raw = nullptr;
    if (sqlite3_prepare16_v2(db, statement.utf16(), statement.size() * int(sizeof(QChar)), &raw, nullptr) !=
            SQLITE_OK ||
        !raw) {
        sqlite3_finalize(raw);
        return {};
    }
    const std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt *)> query(raw, sqlite3_finalize);
    if (sqlite3_bind_parameter_count(raw) != values.size()) {
        return {};
    }
    for (int i = 0; i < values.size(); ++i) {
        if (!bind(raw, i + 1, values.at(i))) {
            return {};
        }
    }

    // A name given twice holds the last of its values at the place of its first, as in a script
    // object filled column by column.
    const int count = sqlite3_column_count(raw);
    QStringList names;
    QVector<int> columns;
    QStringList keys;
    for (int i = 0; i < count; ++i) {
        const QString name = QString::fromUtf16(static_cast<const char16_t *>(sqlite3_column_name16(raw, i)));
        const int seen = names.indexOf(name);
        if (seen >= 0 && shape != Shape::Arrays) {
            columns[seen] = i;
            continue;
        }
        names << name;
        columns << i;
        QString key;
        appendJsonString(key, name);
        keys << key + QLatin1Char(':');
    }

    QString out;
    out.reserve(1 << 16);
    out += QLatin1Char('[');
    if (shape == Shape::Arrays) {
        out += QLatin1Char('[');
        for (int i = 0; i < keys.size(); ++i) {
            out += i ? QStringLiteral(",") : QString();
            out += keys.at(i).chopped(1);
        }
        out += QLatin1Char(']');
    }
    bool first = shape != Shape::Arrays;
    int step;
    while ((step = sqlite3_step(raw)) == SQLITE_ROW) {
        if (!first) {
            out += QLatin1Char(',');
        }
        first = false;
        out += shape == Shape::Arrays ? QLatin1Char('[') : QLatin1Char('{');
        bool firstValue = true;
        for (int i = 0; i < columns.size(); ++i) {
            const int column = columns.at(i);
            if (shape == Shape::ObjectsWithoutNulls && sqlite3_column_type(raw, column) == SQLITE_NULL) {
                continue;
            }
            if (!firstValue) {
                out += QLatin1Char(',');
            }
            firstValue = false;
            if (shape != Shape::Arrays) {
                out += keys.at(i);
            }
            if (!appendJsonValue(out, raw, column)) {
                return {};
            }
        }
        out += shape == Shape::Arrays ? QLatin1Char(']') : QLatin1Char('}');
    }
    if (step != SQLITE_DONE) {
        return {};
    }
    out += QLatin1Char(']');
    return out;
}

QString CatalogueReader::stamp(const QString &catalogueName) {
    return m_connection.stamp(catalogueName).text();
}
