/*
 * Gives the rows of an SQL statement as one JSON text, stepping the statement through SQLite's C
 * interface and writing each cell straight into a byte buffer. The public reads differ in the
 * shape they ask for and meet in readRows(), which gives either the complete result or an invalid
 * QVariant, never a part of the rows. A read ahead runs the same function in another thread on a
 * connection of its own; table() takes its result once, and only while the file's stamp is still
 * the one noted before that read.
 */
#include "cataloguereader.h"

#include "catalogueconnection.h"
#include "offlinestorage.h"
#include "sqlitebinding.h"

#include <QDebug>
#include <QFileInfo>
#include <QTextCodec>

#include <charconv>
#include <cmath>
#include <future>
#include <memory>
#include <sqlite3.h>

namespace {

// A UTF-8 text as a JSON string.
void appendJsonString(QByteArray &out, const char *begin, int length) {
    out += '"';
    const char *end = begin + length;
    const char *plain = begin;  // start of the run of bytes copied as they are
    for (const char *c = begin; c != end; ++c) {
        const auto u = static_cast<unsigned char>(*c);
        if (u >= 0x20 && u != '"' && u != '\\') {
            continue;
        }
        out.append(plain, int(c - plain));
        if (u < 0x20) {
            static const char hex[] = "0123456789abcdef";
            const char escaped[] = {'\\', 'u', '0', '0', hex[u >> 4], hex[u & 15]};
            out.append(escaped, int(sizeof escaped));
        } else {
            out += '\\';
            out += char(u);
        }
        plain = c + 1;
    }
    out.append(plain, int(end - plain));
    out += '"';
}

// A number in JSON, written without a text of its own (there are many).
template <typename Number>
void appendNumber(QByteArray &out, Number n) {
    // Room enough for any 64-bit integer (at most 20 characters) and for the shortest form of any
    // double (at most 24), so the conversion cannot run out of space.
    char text[32];
    const std::to_chars_result written = std::to_chars(text, text + sizeof text, n);
    out.append(text, int(written.ptr - text));
}

// Whether a bound value is of a kind the script hands LocalStorage (a number, a text, a truth
// value, null); any other is left to LocalStorage.
bool bindsLikeAScriptValue(const QVariant &value) {
    // Tested before the type, so a null of whatever type is accepted.
    if (value.isNull()) {
        return true;
    }
    switch (static_cast<QMetaType::Type>(value.userType())) {
        case QMetaType::Int:
        case QMetaType::Bool:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::Double:
        case QMetaType::QString:
            return true;
        default:
            return false;
    }
}

// A column's value of the current row as JSON, as the script engine would convert the value the
// SQLite driver gives; false when JSON does not hold it.
bool appendJsonValue(QByteArray &out, sqlite3_stmt *statement, int column) {
    switch (sqlite3_column_type(statement, column)) {
        case SQLITE_NULL:
            out += "null";
            return true;
        case SQLITE_INTEGER: {
            const sqlite3_int64 n = sqlite3_column_int64(statement, column);
            appendNumber(out, n);
            // The digits are already in the buffer when this gives false; that does no harm, as
            // readRows() then drops the whole buffer.
            return std::llabs(n) <= (1LL << 53);  // beyond, the engine rounds the number
        }
        case SQLITE_FLOAT: {
            const double d = sqlite3_column_double(statement, column);
            // JSON has no infinity or NaN; a negative zero is refused with them. One such cell
            // makes the whole result undefined.
            if (!std::isfinite(d) || (d == 0 && std::signbit(d))) {
                return false;
            }
            appendNumber(out, d);  // the shortest text that reads back as the same number
            return true;
        }
        case SQLITE_TEXT: {
            // The text is asked for before its length, so that the length counts the bytes of the
            // UTF-8 form. Taking the length from SQLite also keeps a text with a zero byte inside
            // whole.
            const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(statement, column));
            appendJsonString(out, text, sqlite3_column_bytes(statement, column));
            return true;
        }
        default:
            return false;
    }
}

}  // namespace

CatalogueReader::CatalogueReader(QObject *parent) : QObject(parent) {
    // Moving the early read out leaves the shared slot empty, so a second reader finds nothing to
    // take over.
    if (readStartedEarly()) {
        adopt(std::move(readStartedEarly()));
    }
}

QString CatalogueReader::categoryTreeStatement() {
    return QStringLiteral("SELECT * FROM product_category ORDER BY sort_order ASC, product_category_id ASC");
}

std::unique_ptr<CatalogueReader::Prefetch> &CatalogueReader::readStartedEarly() {
    static std::unique_ptr<Prefetch> started;
    return started;
}

void CatalogueReader::readTreeAheadAtStart(const QString &catalogueName) {
    // Without this test a missing file would cost a thread whose only outcome is a logged warning.
    if (catalogueName.isEmpty() || !QFileInfo(OfflineStorage::databaseFileOf(catalogueName)).isFile()) {
        return;
    }
    readStartedEarly() = startRead(catalogueName, categoryTreeStatement());
}

CatalogueReader::~CatalogueReader() = default;

QVariant CatalogueReader::rows(const QString &catalogueName, const QString &statement, const QVariantList &values,
                               bool withNulls) {
    return read(catalogueName, statement, values,
                withNulls ? CatalogueRowShape::Objects : CatalogueRowShape::ObjectsWithoutNulls);
}

QVariant CatalogueReader::table(const QString &catalogueName, const QString &statement, const QVariantList &values) {
    // Reads ahead are made without bound values, so a call with values cannot match one. No match,
    // a changed file and a failed read ahead all come back invalid and lead to the ordinary read
    // below.
    if (values.isEmpty()) {
        const QVariant prefetched = takePrefetched(catalogueName, statement);
        if (prefetched.isValid()) {
            return prefetched;
        }
    }
    return read(catalogueName, statement, values, CatalogueRowShape::Arrays);
}

QVariant CatalogueReader::column(const QString &catalogueName, const QString &statement, const QVariantList &values,
                                 int place) {
    return read(catalogueName, statement, values, CatalogueRowShape::OneColumn, place);
}

namespace {

// The rows of the statement in that shape as one JSON text, or undefined (see rows()); for
// OneColumn, the values of the column at `place`.
QVariant readRows(sqlite3 *db, const QString &statement, const QVariantList &values, CatalogueRowShape shape,
                  int place = -1) {
    sqlite3_stmt *raw = nullptr;
    // An empty statement or one of comments alone prepares with SQLITE_OK but gives no statement,
    // hence the second test.
    if (sqlite3_prepare16_v2(db, statement.utf16(), statement.size() * int(sizeof(QChar)), &raw, nullptr) !=
            SQLITE_OK ||
        !raw) {
        sqlite3_finalize(raw);
        return {};
    }
    const std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt *)> query(raw, sqlite3_finalize);
    // SQLite would take a parameter left unbound as NULL and run on, giving rows for another
    // question than the one asked.
    if (sqlite3_bind_parameter_count(raw) != values.size()) {
        return {};
    }
    for (int i = 0; i < values.size(); ++i) {
        // SQLite numbers parameters from 1, the list from 0.
        if (!bindsLikeAScriptValue(values.at(i)) || bindAsSqlDriver(raw, i + 1, values.at(i)) != SQLITE_OK) {
            return {};
        }
    }

    // A name given twice holds the last of its values at the place of its first, as in a script
    // object filled column by column.
    const int count = sqlite3_column_count(raw);
    // The three lists run in step: the value of statement column columns[i] goes under keys[i],
    // the name already quoted and escaped once for all rows. For columns a, b, a the objects get
    // names a, b with columns 2, 1; Arrays keeps all three as 0, 1, 2.
    QList<QByteArray> names;
    QVector<int> columns;
    QList<QByteArray> keys;
    if (shape == CatalogueRowShape::OneColumn && (place < 0 || place >= count)) {
        return {};
    }
    for (int i = 0; i < count && shape != CatalogueRowShape::OneColumn; ++i) {
        const QByteArray name(sqlite3_column_name(raw, i));
        const int seen = names.indexOf(name);
        if (seen >= 0 && shape != CatalogueRowShape::Arrays) {
            columns[seen] = i;
            continue;
        }
        names << name;
        columns << i;
        QByteArray key;
        appendJsonString(key, name.constData(), name.size());
        keys << key;
    }

    // Written as UTF-8, which SQLite holds, and decoded at once at the end.
    QByteArray out;
    out.reserve(1 << 16);
    out += '[';
    if (shape == CatalogueRowShape::Arrays) {
        out += '[';
        for (int i = 0; i < keys.size(); ++i) {
            if (i) {
                out += ',';
            }
            out += keys.at(i);
        }
        out += ']';
    }
    // With Arrays the row of names already stands in the list, so even the first data row needs a
    // comma before it: [["a","b"],[1,null]].
    bool first = shape != CatalogueRowShape::Arrays;
    int step;
    while ((step = sqlite3_step(raw)) == SQLITE_ROW) {
        if (!first) {
            out += ',';
        }
        first = false;
        if (shape == CatalogueRowShape::OneColumn) {
            if (!appendJsonValue(out, raw, place)) {
                return {};
            }
            continue;
        }
        out += shape == CatalogueRowShape::Arrays ? '[' : '{';
        bool firstValue = true;
        // The comma depends on whether a value has been written, not on i, because leading nulls
        // may be left out: a NULL and b 2 give {"b":2}.
        for (int i = 0; i < columns.size(); ++i) {
            const int column = columns.at(i);
            if (shape == CatalogueRowShape::ObjectsWithoutNulls && sqlite3_column_type(raw, column) == SQLITE_NULL) {
                continue;
            }
            if (!firstValue) {
                out += ',';
            }
            firstValue = false;
            if (shape != CatalogueRowShape::Arrays) {
                out += keys.at(i);
                out += ':';
            }
            if (!appendJsonValue(out, raw, column)) {
                return {};
            }
        }
        out += shape == CatalogueRowShape::Arrays ? ']' : '}';
    }
    // The loop also ends on an error, such as a lock or a damaged page met midway; the rows read
    // so far must not pass for the full list.
    if (step != SQLITE_DONE) {
        return {};
    }
    out += ']';
    // A text that is not valid UTF-8 is left to LocalStorage, whose SQLite decodes it its own way.
    QTextCodec::ConverterState state(QTextCodec::IgnoreHeader);
    const QString text = QTextCodec::codecForMib(106)->toUnicode(out.constData(), out.size(), &state);
    // The counts cover the whole text, so one bad sequence in any cell or name refuses all the
    // rows.
    if (state.invalidChars > 0 || state.remainingChars > 0) {
        return {};
    }
    return text;
}

}  // namespace

QVariant CatalogueReader::read(const QString &catalogueName, const QString &statement, const QVariantList &values,
                               CatalogueRowShape shape, int place) {
    // The connection is opened here when none is kept for this catalogue; null means that the open
    // failed and was logged.
    sqlite3 *db = m_connection.to(catalogueName);
    return db ? readRows(db, statement, values, shape, place) : QVariant();
}

// The remembered name, statement and stamp outlast the rows themselves: after table() has taken
// them, asking again for the same unchanged file starts no second read.
void CatalogueReader::prefetch(const QString &catalogueName, const QString &statement) {
    // Every document with the query script selects the catalogue: the rows are read ahead once.
    if (catalogueName == m_prefetchedName && statement == m_prefetchedStatement &&
        FileStamp::of(OfflineStorage::databaseFileOf(catalogueName)) == m_prefetchedStamp) {
        return;
    }
    m_prefetch.reset();  // waits for one still running
    adopt(startRead(catalogueName, statement));
}

std::unique_ptr<CatalogueReader::Prefetch> CatalogueReader::startRead(const QString &catalogueName,
                                                                      const QString &statement) {
    const QString file = OfflineStorage::databaseFileOf(catalogueName);
    auto prefetch = std::make_unique<Prefetch>();
    prefetch->catalogueName = catalogueName;
    prefetch->statement = statement;
    // Noted before the thread starts: were it taken after the read, a file replaced meanwhile
    // would match its stamp while the rows came from the old one.
    prefetch->stamp = FileStamp::of(file);
    // The lambda holds copies and touches no member, so it can run before any reader exists and
    // after this call returns. It opens its own connection because openCatalogueReadOnly() gives
    // one without SQLite's locking, to be used by the opening thread alone.
    prefetch->rows = std::async(std::launch::async, [file, statement] {
        sqlite3 *db = openCatalogueReadOnly(file, QStringLiteral("Catalogue reader (ahead)"));
        const QVariant rows = db ? readRows(db, statement, {}, CatalogueRowShape::Arrays) : QVariant();
        // readRows() has finalized its statement by now, and closing a null connection does
        // nothing.
        sqlite3_close_v2(db);
        return rows;
    });
    return prefetch;
}

bool CatalogueReader::running(const std::unique_ptr<Prefetch> &prefetch) {
    // A wait of zero seconds asks for the state without blocking; valid() comes first because
    // waiting on a future without a result to give is undefined.
    return prefetch && prefetch->rows.valid() &&
           prefetch->rows.wait_for(std::chrono::seconds(0)) != std::future_status::ready;
}

bool CatalogueReader::readingAhead() const {
    return running(m_prefetch);
}

bool CatalogueReader::readingAheadAtStart() {
    // False once a reader has taken the early read over, even if it still runs; from then on that
    // reader's readingAhead() tells of it.
    return running(readStartedEarly());
}

void CatalogueReader::adopt(std::unique_ptr<Prefetch> prefetch) {
    // The fields are copied before the move, which leaves `prefetch` null.
    m_prefetchedName = prefetch->catalogueName;
    m_prefetchedStatement = prefetch->statement;
    m_prefetchedStamp = prefetch->stamp;
    m_prefetch = std::move(prefetch);
}

QVariant CatalogueReader::takePrefetched(const QString &catalogueName, const QString &statement) {
    // A request for anything else leaves the read in place for a later table() that matches.
    if (!m_prefetch || m_prefetch->catalogueName != catalogueName || m_prefetch->statement != statement) {
        return {};
    }
    // Blocks until the thread is done, so that rows already being read are not read a second time.
    // The stamp is compared only after this wait, which catches a change made during the read;
    // get() empties the future, so the read is then dropped whether its rows are used or not.
    const QVariant rows = m_prefetch->rows.get();
    const bool unchanged = m_prefetch->stamp == FileStamp::of(OfflineStorage::databaseFileOf(catalogueName));
    m_prefetch.reset();
    if (!unchanged) {
        qDebug().noquote() << "Catalogue reader: the file changed after it was read ahead; read again:"
                           << catalogueName;
    }
    return unchanged ? rows : QVariant();
}

QString CatalogueReader::stamp(const QString &catalogueName) {
    // This has an effect beyond the text: it closes the kept connection when the file's stamp has
    // changed. The reads themselves compare no stamps on that connection, so it is this call that
    // makes the next one open a replaced file.
    return m_connection.stamp(catalogueName).text();
}
