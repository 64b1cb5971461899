#include "preloaderthread.h"

#include "storage/backendconnection.h"
#include "storage/offlinestorage.h"

#include <QDebug>
#include <QFileInfo>
#include <QMap>
#include <QMutexLocker>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QVector>

namespace {

// The products of a top category are those of its direct children; any other category holds its
// own products. Both forms take the category id as their one parameter.
const char *const kChildProducts =
    "SELECT product_id FROM product WHERE product_category_id IN "
    "(SELECT product_category_id FROM product_category WHERE parent_id = ?)";
const char *const kOwnProducts = "SELECT product_id FROM product WHERE product_category_id = ?";

}  // namespace

// Distinct (spec, value) pairs of the category's products, among the specifications described for
// the whole catalogue (object 1) or for this category; ordered by value as the database orders it.
QString PreLoaderThread::valueStatement(bool topCategory) {
    return QStringLiteral(
               "SELECT spec.spec_id, object_has_spec.value FROM object_has_spec_description "
               "JOIN spec ON spec.spec_description_id = object_has_spec_description.spec_description_id "
               "JOIN object_has_spec ON object_has_spec.spec_id = spec.spec_id "
               "WHERE object_has_spec_description.object_id IN (1, ?) "
               "AND object_has_spec.object_id IN (%1) "
               "GROUP BY spec.spec_id, object_has_spec.value "
               "ORDER BY object_has_spec.value ASC")
        .arg(QLatin1String(topCategory ? kChildProducts : kOwnProducts));
}

namespace {

// One row as column name → value as text (NULL gives the empty text).
QVariantMap recordMap(const QSqlRecord &record) {
    QVariantMap map;
    for (int i = 0; i < record.count(); ++i) {
        map.insert(record.fieldName(i), record.value(i).toString());
    }
    return map;
}

}  // namespace

PreLoaderThread::PreLoaderThread(QObject *parent) : QThread(parent) {}

PreLoaderThread::~PreLoaderThread() {
    requestInterruption();
    wait();
}

QVariantMap PreLoaderThread::result() const {
    QMutexLocker locker(&m_resultLock);
    return m_result;
}

void PreLoaderThread::run() {
    qDebug() << "[PreLoader] Start!";
    const QString hash = OfflineStorage::currentCatalogueHash();
    const QString path = OfflineStorage::databasePath(hash);
    if (hash.isEmpty() || !QFileInfo(path).isFile()) {
        qDebug() << "[PreLoader]"
                 << "Db not found - exit;";
        Q_EMIT buildFailed();
        return;
    }
    qDebug().noquote() << "[PreLoader]"
                       << "Open db: " << ('"' + path + '"');
    // A connection of this thread's own: the UI thread's readers never see it.
    BackendConnection connection(path);
    if (!connection.isOpen()) {
        qDebug().noquote() << "[PreLoader] Error: not open db" << connection.errorText();
        Q_EMIT buildFailed();
        return;
    }
    QSqlDatabase &db = connection.database();

    QVector<QSqlRecord> categories;
    {
        QSqlQuery query(db);
        if (!query.exec(QStringLiteral("SELECT * FROM product_category WHERE parent_id = 1;"))) {
            qDebug().noquote() << "[PreLoader] Error:" << query.lastError().text();
        }
        while (query.next()) {
            categories.append(query.record());
        }
    }
    m_specRecords = readRecords(db, QStringLiteral("SELECT * FROM spec;"));
    m_groupRecords =
        readRecords(db, QStringLiteral("SELECT * FROM spec_group WHERE is_published = 1 ORDER BY sort_order ASC;"));

    const int count = categories.size();
    for (int i = 0; i < count; ++i) {
        if (isInterruptionRequested()) {
            qDebug() << "[PreLoader] Stopped at category" << i << "of" << count;
            return;
        }
        const QSqlRecord &category = categories.at(i);
        const QVariantMap entry = categoryEntry(db, category);
        {
            QMutexLocker locker(&m_resultLock);
            m_result.insert(category.value(0).toString(), entry);
        }
        Q_EMIT progresChanged(static_cast<int>(qint64(i) * 100 / count));
    }
    Q_EMIT progresChanged(100);
    qDebug() << "[PreLoader] Finish!";
}

QVariantMap PreLoaderThread::readRecords(QSqlDatabase &db, const QString &statement) const {
    QVariantMap records;
    QSqlQuery query(db);
    if (!query.exec(statement)) {
        qDebug().noquote() << "[PreLoader] Error:" << query.lastError().text() << "in" << statement;
        return records;
    }
    while (query.next()) {
        const QSqlRecord record = query.record();
        records.insert(record.value(0).toString(), recordMap(record));
    }
    return records;
}

QVariantMap PreLoaderThread::categoryEntry(QSqlDatabase &db, const QSqlRecord &category) const {
    const QVariant categoryId = category.value(QStringLiteral("product_category_id"));
    const bool topCategory = category.value(QStringLiteral("parent_id")).toString() == QLatin1String("1");

    // spec id → its value entries, in the order of the values
    QMap<QString, QVariantList> valuesBySpec;
    {
        QSqlQuery query(db);
        query.prepare(valueStatement(topCategory));
        query.addBindValue(categoryId);
        query.addBindValue(categoryId);
        if (!query.exec()) {
            qDebug().noquote() << "[PreLoader] Error:" << query.lastError().text() << "for category"
                               << categoryId.toString();
        }
        while (query.next()) {
            const QString specId = query.value(0).toString();
            valuesBySpec[specId].append(
                QVariantMap{{QStringLiteral("id"), specId}, {QStringLiteral("value"), query.value(1).toString()}});
        }
    }

    // spec group id → its spec entries, in the text order of the spec ids
    QMap<QString, QVariantList> specsByGroup;
    for (auto it = valuesBySpec.cbegin(); it != valuesBySpec.cend(); ++it) {
        const QVariantMap spec = m_specRecords.value(it.key()).toMap();
        if (spec.isEmpty()) {
            continue;  // a value of a specification the catalogue does not describe
        }
        specsByGroup[spec.value(QStringLiteral("spec_group_id")).toString()].append(
            QVariantMap{{QStringLiteral("group"), spec}, {QStringLiteral("items"), it.value()}});
    }

    // sort order of the group → group entry; an unpublished or unknown group files under ""
    QVariantMap entry;
    for (auto it = specsByGroup.cbegin(); it != specsByGroup.cend(); ++it) {
        const QVariantMap group = m_groupRecords.value(it.key()).toMap();
        entry.insert(group.value(QStringLiteral("sort_order")).toString(),
                     QVariantMap{{QStringLiteral("group"), group}, {QStringLiteral("items"), it.value()}});
    }
    return entry;
}
