#include "catalogueretirement.h"

#include "catalogueconnection.h"

#include <QDebug>
#include <QSqlDatabase>

namespace CatalogueRetirement {

void retire(const QString &baseName) {
    // The offline storage names its connection by the digest. Closing it (rather than removing
    // it) releases the file without breaking a script that still holds the database object:
    // its next statement fails, as for any catalogue that is gone.
    if (QSqlDatabase::contains(baseName)) {
        QSqlDatabase database = QSqlDatabase::database(baseName, false);
        if (database.isOpen()) {
            database.close();
            qDebug().noquote() << "Connection to the replaced catalogue closed:" << baseName;
        }
    }
    KeptCatalogueConnection::closeAllTo(baseName);
}

}  // namespace CatalogueRetirement
