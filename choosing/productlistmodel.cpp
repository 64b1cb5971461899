#include "productlistmodel.h"

#include "productwords.h"
#include "storage/catalogueconnection.h"
#include "storage/sqlitebinding.h"

#include <QDebug>
#include <QJSEngine>
#include <QThreadPool>

#include <sqlite3.h>
#include <utility>

namespace {

// A text cell is held as the catalogue stores it, UTF-8 bytes, and made into a string only when
// it is read: of a long list, only the rows on screen ever are. A binary cell (which no column of
// the product table holds) is wrapped, to be told apart; texts, the many, so stay variants of a
// type of Qt's own, which it makes, copies and frees without looking the type up.
struct Binary {
    QByteArray bytes;
};

}  // namespace

Q_DECLARE_TYPEINFO(Binary, Q_MOVABLE_TYPE);
Q_DECLARE_METATYPE(Binary)

namespace {

// One statement read straight from SQLite, its values bound as Qt's SQLite driver binds them and
// its cells of the same kinds the driver gives (integer, double, text, bytes, null).
class Statement {
public:
    // A failed prepare is only remembered in m_ok; bind() then does nothing and returns false, so
    // callers need to check just that one result.
    Statement(sqlite3 *db, const QString &sql) : m_db(db) {
        const QByteArray text = sql.toUtf8();
        m_ok = sqlite3_prepare_v2(db, text.constData(), text.size(), &m_statement, nullptr) == SQLITE_OK;
    }
    // Finalizing a null statement, as a failed prepare leaves it, is a harmless no-op.
    ~Statement() { sqlite3_finalize(m_statement); }
    Statement(const Statement &) = delete;
    Statement &operator=(const Statement &) = delete;

    bool bind(const QVariantList &values) {
        for (int i = 0; m_ok && i < values.size(); ++i) {
            // SQLite numbers parameters from 1, the list from 0. The first failure ends the loop.
            m_ok = bindAsSqlDriver(m_statement, i + 1, values.at(i)) == SQLITE_OK;
        }
        return m_ok;
    }
    bool isOk() const { return m_ok; }
    // The message belongs to the connection's most recent call, so read it before using the
    // connection for anything else.
    QString error() const { return QString::fromUtf8(sqlite3_errmsg(m_db)); }

    // The statement's column names, as the driver gives them (without double quotes).
    QStringList fields() const {
        QStringList names;
        for (int i = 0; i < sqlite3_column_count(m_statement); ++i) {
            names << QString::fromUtf8(sqlite3_column_name(m_statement, i)).remove(QLatin1Char('"'));
        }
        return names;
    }
    // The next row; false at the end or on an error (then isOk() is false).
    bool next() {
        const int status = sqlite3_step(m_statement);
        if (status != SQLITE_ROW && status != SQLITE_DONE) {
            m_ok = false;
        }
        return status == SQLITE_ROW;
    }
    QVariant value(int column) const {
        switch (sqlite3_column_type(m_statement, column)) {
            case SQLITE_INTEGER:
                return QVariant(static_cast<qlonglong>(sqlite3_column_int64(m_statement, column)));
            case SQLITE_FLOAT:
                return QVariant(sqlite3_column_double(m_statement, column));
            case SQLITE_TEXT: {
                const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(m_statement, column));
                return QVariant(QByteArray(text, sqlite3_column_bytes(m_statement, column)));
            }
            case SQLITE_BLOB: {
                const auto *bytes = static_cast<const char *>(sqlite3_column_blob(m_statement, column));
                return QVariant::fromValue(Binary{QByteArray(bytes, sqlite3_column_bytes(m_statement, column))});
            }
            default:
                return {};
        }
    }

private:
    sqlite3 *m_db;
    sqlite3_stmt *m_statement = nullptr;
    bool m_ok = false;
};

// A cell as a list reads it: text as a string, binary as bytes.
QVariant readable(const QVariant &value) {
    if (value.userType() == QMetaType::QByteArray) {
        return QString::fromUtf8(value.toByteArray());
    }
    if (value.userType() == qMetaTypeId<Binary>()) {
        return value.value<Binary>().bytes;
    }
    return value;
}

// A cell of a table read elsewhere (texts as strings, binary as bytes) as the list holds it.
QVariant held(const QVariant &value) {
    return value.userType() == QMetaType::QByteArray ? QVariant::fromValue(Binary{value.toByteArray()}) : value;
}

}  // namespace

ProductListModel::ProductListModel(QObject *parent) : QAbstractListModel(parent) {}

ProductListModel::~ProductListModel() = default;

int ProductListModel::rowCount(const QModelIndex &parent) const {
    return parent.isValid() ? 0 : m_rows.size();
}

ProductListModel::Kind ProductListModel::kindOf(const QVariant &value) {
    if (value.isNull()) {
        return Kind::None;
    }
    switch (static_cast<QMetaType::Type>(value.userType())) {
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
        case QMetaType::Double:
            return Kind::Number;
        case QMetaType::QString:
        case QMetaType::QByteArray:
            return Kind::Text;
        default:
            return Kind::Other;
    }
}

// Gives a cell only if it matches its column's kind. A row may be shorter than the column list,
// since later statements can add columns. A missing, null or mismatched cell reads as 0.0 in a
// number column and as an invalid value elsewhere.
QVariant ProductListModel::cell(const QVector<QVariant> &row, int column) const {
    const Kind kind = m_kinds.at(column);
    if (column < row.size() && kind != Kind::None && kindOf(row.at(column)) == kind) {
        return readable(row.at(column));
    }
    return kind == Kind::Number ? QVariant(0.0) : QVariant();
}

QVariant ProductListModel::data(const QModelIndex &index, int role) const {
    // Roles are column indexes counted from Qt::UserRole, the reverse of the numbering in
    // roleNames().
    const int column = role - Qt::UserRole;
    if (!index.isValid() || index.row() >= m_rows.size() || column < 0 || column >= m_columns.size()) {
        return {};
    }
    return cell(m_rows.at(index.row()), column);
}

QHash<int, QByteArray> ProductListModel::roleNames() const {
    QHash<int, QByteArray> roles;
    for (int i = 0; i < m_columns.size(); ++i) {
        roles.insert(Qt::UserRole + i, m_columns.at(i));
    }
    return roles;
}

// Finds or creates the model column for each field, in field order. With columns product_id and
// title present, the fields title and price_value give 1 and 2, the latter being new. Columns are
// only added at the end, so existing role numbers and stored rows stay valid; m_kinds must grow in
// step with m_columns.
QVector<int> ProductListModel::columnsOf(const QStringList &fields) {
    QVector<int> columns;
    for (const QString &field : fields) {
        const QByteArray name = field.toUtf8();
        int column = m_columns.indexOf(name);
        if (column < 0) {
            column = m_columns.size();
            m_columns.append(name);
            m_kinds.append(Kind::None);
        }
        columns.append(column);
    }
    return columns;
}

int ProductListModel::appendRows(const QString &databaseName, const QString &statement, const QVariantList &values,
                                 const QStringList &words) {
    // Kept while the same catalogue, its file unchanged, is read again; another, or a file put in
    // place of the one it had open, lets go of the previous file at once.
    m_connection.stamp(databaseName);
    sqlite3 *db = m_connection.to(databaseName);
    if (!db) {
        return 0;
    }
    Statement query(db, statement);
    if (!query.bind(values)) {
        qWarning().noquote() << "Error execute query:" << statement;
        qWarning().noquote() << query.error();
        return 0;
    }

    const QStringList fields = query.fields();
    const QVector<int> columns = columnsOf(fields);
    const int titleField = fields.indexOf(QStringLiteral("title"));
    const int nameField = fields.indexOf(QStringLiteral("name"));
    const int idField = fields.indexOf(QStringLiteral("product_id"));
    const ProductWords wanted(words);
    const auto text = [&query](int field) { return field < 0 ? QVariant() : readable(query.value(field)); };

    QVector<QVector<QVariant>> read;
    while (query.next()) {
        if (!wanted.isEmpty()) {
            const QVariant title = text(titleField);
            const QString titleText = title.isNull() ? QString() : title.toString();
            const QVariant name = text(nameField);
            const QVariant id = text(idField);
            if (!wanted.matches(titleText.toLower(), !titleText.isEmpty(),
                                name.isNull() ? QString() : name.toString().toLower(),
                                id.isNull() ? QStringLiteral("null") : id.toString())) {
                continue;
            }
        }
        QVector<QVariant> row(m_columns.size());
        for (int field = 0; field < columns.size(); ++field) {
            row[columns.at(field)] = query.value(field);
        }
        noteKinds(row);
        read.append(row);
    }
    if (!query.isOk()) {
        qWarning().noquote() << "Error execute query:" << statement;
        qWarning().noquote() << query.error();
    }
    return take(std::move(read));
}

void ProductListModel::noteKinds(const QVector<QVariant> &row) {
    for (int column = 0; column < row.size(); ++column) {
        if (m_kinds.at(column) == Kind::None) {
            const Kind kind = kindOf(row.at(column));
            if (kind != Kind::None) {
                m_kinds[column] = kind;
                m_members.append(column);
            }
        }
    }
}

int ProductListModel::appendTable(const QStringList &fields, const QVector<QVector<QVariant>> &rows,
                                  const QVariantMap &extra) {
    QVector<QVector<QVariant>> cells = rows;
    for (QVector<QVariant> &row : cells) {
        for (QVariant &value : row) {
            value = held(value);
        }
    }
    return appendCells(fields, cells, extra);
}

int ProductListModel::appendCells(const QStringList &fields, const QVector<QVector<QVariant>> &rows,
                                  const QVariantMap &extra) {
    const QVector<int> columns = columnsOf(fields + extra.keys());
    const QVariantList extraValues = extra.values();
    QVector<QVector<QVariant>> read;
    read.reserve(rows.size());
    for (const QVector<QVariant> &cells : rows) {
        QVector<QVariant> row(m_columns.size());
        for (int field = 0; field < columns.size(); ++field) {
            row[columns.at(field)] = field < fields.size() ? cells.value(field) : extraValues.at(field - fields.size());
        }
        noteKinds(row);
        read.append(row);
    }
    return take(std::move(read));
}

int ProductListModel::appendFrom(ProductListModel *other, const QVariantMap &extra) {
    if (!other) {
        return 0;
    }
    QStringList fields;
    for (const QByteArray &column : qAsConst(other->m_columns)) {
        fields << QString::fromUtf8(column);
    }
    QVector<QVector<QVariant>> rows;
    rows.reserve(other->m_rows.size());
    for (const QVector<QVariant> &row : qAsConst(other->m_rows)) {
        QVector<QVariant> cells = row;
        cells.resize(fields.size());
        rows.append(cells);
    }
    return appendCells(fields, rows, extra);
}

QVariantList ProductListModel::values(const QString &member) const {
    const int column = m_columns.indexOf(member.toUtf8());
    QVariantList values;
    for (const QVector<QVariant> &row : m_rows) {
        values << (column < 0 ? QVariant() : cell(row, column));
    }
    return values;
}

int ProductListModel::take(QVector<QVector<QVariant>> read) {
    if (m_replacing > 0) {
        m_replacement += read;
        return read.size();
    }
    if (read.isEmpty()) {
        return 0;
    }
    beginInsertRows(QModelIndex(), m_rows.size(), m_rows.size() + read.size() - 1);
    m_rows += read;
    endInsertRows();
    Q_EMIT countChanged();
    return read.size();
}

// Builds a new script object from the row, so changing its properties does not change the model.
// The result is undefined for a row out of range or when the model belongs to no script engine.
QJSValue ProductListModel::get(int row) const {
    QJSEngine *engine = qjsEngine(this);
    if (!engine || row < 0 || row >= m_rows.size()) {
        return QJSValue(QJSValue::UndefinedValue);
    }
    QJSValue object = engine->newObject();
    const QVector<QVariant> &values = m_rows.at(row);
    for (int column : m_members) {
        const QString name = QString::fromUtf8(m_columns.at(column));
        const QVariant value = cell(values, column);
        object.setProperty(name, value.isValid() ? engine->toScriptValue(value) : QJSValue(QJSValue::UndefinedValue));
    }
    return object;
}

// Calls may nest, and each one discards the rows gathered so far.
void ProductListModel::beginReplace() {
    ++m_replacing;
    m_replacement.clear();
}

void ProductListModel::endReplace() {
    if (m_replacing == 0 || --m_replacing > 0) {
        return;
    }
    // The new rows take the old ones' places: made anew, the items of the rows in view would
    // cost the frame that shows the new rows far more than reading the new values into the items
    // on hand. (A view learns the roles once, with its first item, reset or not.)
    const int before = m_rows.size();
    const int after = m_replacement.size();
    if (after < before) {
        beginRemoveRows(QModelIndex(), after, before - 1);
    } else if (after > before) {
        beginInsertRows(QModelIndex(), before, after - 1);
    }
    QVector<QVector<QVariant>> replaced = std::exchange(m_rows, std::move(m_replacement));
    m_replacement.clear();
    if (after < before) {
        endRemoveRows();
    } else if (after > before) {
        endInsertRows();
    }
    if (qMin(before, after) > 0) {
        Q_EMIT dataChanged(index(0), index(qMin(before, after) - 1));
    }
    if (after != before) {
        Q_EMIT countChanged();
    }
    Q_EMIT rowsReplaced();
    // Freeing thousands of rows takes time the frame that shows the new ones would wait for; a
    // worker lets go of them instead (their values share nothing a thread could trip over).
    if (!replaced.isEmpty()) {
        QThreadPool::globalInstance()->start([rows = std::move(replaced)]() mutable { rows.clear(); });
    }
}

// Also drops rows gathered for an open replacement, but leaves that replacement open. Columns and
// their kinds survive, so role numbers keep their meaning for the next rows.
void ProductListModel::clear() {
    m_replacement.clear();
    if (m_rows.isEmpty()) {
        return;
    }
    beginRemoveRows(QModelIndex(), 0, m_rows.size() - 1);
    m_rows.clear();
    endRemoveRows();
    Q_EMIT countChanged();
}
