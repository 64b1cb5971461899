#include "productlistmodel.h"

#include "productwords.h"
#include "storage/backendconnection.h"

#include <QDebug>
#include <QJSEngine>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

ProductListModel::ProductListModel(QObject *parent) : QAbstractListModel(parent) {}

ProductListModel::~ProductListModel() = default;

int ProductListModel::rowCount(const QModelIndex &parent) const {
    return parent.isValid() ? 0 : m_rows.size();
}

ProductListModel::Kind ProductListModel::kindOf(const QVariant &value) {
    if (value.isNull()) {
        return Kind::None;
    }
    switch (static_cast<QMetaType::Type>(value.type())) {
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
        case QMetaType::Double:
            return Kind::Number;
        case QMetaType::QString:
            return Kind::Text;
        default:
            return Kind::Other;
    }
}

QVariant ProductListModel::cell(const QVector<QVariant> &row, int column) const {
    const Kind kind = m_kinds.at(column);
    if (column < row.size() && kind != Kind::None && kindOf(row.at(column)) == kind) {
        return row.at(column);
    }
    return kind == Kind::Number ? QVariant(0.0) : QVariant();
}

QVariant ProductListModel::data(const QModelIndex &index, int role) const {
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

bool ProductListModel::ensureOpen(const QString &databaseName) {
    if (databaseName != m_databaseName) {
        m_connection.reset();  // let go of the previous catalogue's file at once
        m_databaseName = databaseName;
    }
    if (m_connection && m_connection->isOpen()) {
        return true;
    }
    m_connection = BackendConnection::toCatalogue(databaseName, QStringLiteral("Product list"));
    return m_connection != nullptr;
}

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
    if (!ensureOpen(databaseName)) {
        return 0;
    }
    QSqlQuery query(m_connection->database());
    query.setForwardOnly(true);
    bool done = query.prepare(statement);
    if (done) {
        for (const QVariant &value : values) {
            query.addBindValue(value);
        }
        done = query.exec();
    }
    if (!done) {
        qWarning().noquote() << "Error execute query:" << statement;
        qWarning().noquote() << query.lastError().text();
        return 0;
    }

    const QSqlRecord record = query.record();
    QStringList fields;
    for (int i = 0; i < record.count(); ++i) {
        fields << record.fieldName(i);
    }
    const QVector<int> columns = columnsOf(fields);
    const int titleField = fields.indexOf(QStringLiteral("title"));
    const int nameField = fields.indexOf(QStringLiteral("name"));
    const int idField = fields.indexOf(QStringLiteral("product_id"));
    const ProductWords wanted(words);
    const auto text = [&query](int field) { return field < 0 ? QVariant() : query.value(field); };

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
            const int column = columns.at(field);
            row[column] = query.value(field);
            if (m_kinds.at(column) == Kind::None) {
                const Kind kind = kindOf(row.at(column));
                if (kind != Kind::None) {
                    m_kinds[column] = kind;
                    m_members.append(column);
                }
            }
        }
        read.append(row);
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

void ProductListModel::clear() {
    if (m_rows.isEmpty()) {
        return;
    }
    beginRemoveRows(QModelIndex(), 0, m_rows.size() - 1);
    m_rows.clear();
    endRemoveRows();
    Q_EMIT countChanged();
}
