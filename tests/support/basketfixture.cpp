/*
 * Rebuilds the basket table in the offline storage file through a short-lived SQLite connection of
 * its own. Dropping, creating and filling share one transaction, so a failure at any row leaves
 * the earlier table in place.
 */
#include "basketfixture.h"

#include "app/paths.h"
#include "basket/basketstore.h"
#include "storage/offlinestorage.h"

#include <QDir>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

namespace BasketFixture {

QString file() {
    return OfflineStorage::databasePath(OfflineStorage::baseName(QStringLiteral("basket")));
}

bool write(const QList<QVariantList> &rows, QString *error) {
    QDir().mkpath(databasesDirectory());
    const QString name = QStringLiteral("basket-fixture");
    QString failure;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(file());
        QSqlQuery q(db);
        // Keeps only the first error; once it is set, the steps below are skipped and their false
        // results change nothing.
        const auto check = [&](bool done) {
            if (!done && failure.isEmpty()) {
                failure = q.lastError().text();
            }
        };
        if (!db.open() || !db.transaction()) {
            failure = db.lastError().text();
        }
        check(failure.isEmpty() && q.exec(QStringLiteral("DROP TABLE IF EXISTS basket")));
        check(failure.isEmpty() && q.exec(QString::fromLatin1(BasketStore::createTableStatement())));
        for (int r = 0; r < rows.size() && failure.isEmpty(); ++r) {
            q.prepare(
                QStringLiteral("INSERT INTO basket (product_id, quantity, title, measure, price_value, weight, "
                               "volume) VALUES (?, ?, ?, ?, ?, ?, ?)"));
            for (int i = 0; i < 7; ++i) {
                // value(i) gives an invalid QVariant past the end of a short row, which is bound
                // as NULL.
                q.addBindValue(rows.at(r).value(i));
            }
            check(q.exec());
        }
        if (failure.isEmpty() && !db.commit()) {
            failure = db.lastError().text();
        }
    }
    // Qt requires the connection and query objects to be gone before the name is removed, hence
    // the inner block.
    QSqlDatabase::removeDatabase(name);
    if (error) {
        *error = failure;
    }
    return failure.isEmpty();
}

}  // namespace BasketFixture
