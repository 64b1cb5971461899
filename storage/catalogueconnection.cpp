#include "catalogueconnection.h"

#include "offlinestorage.h"
#include "platform/libraryfilename.h"

#include <QDebug>
#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>
#include <QSet>
#include <QThread>

#include <sqlite3.h>

sqlite3 *openCatalogueReadOnly(const QString &file, const QString &user) {
    if (!QFileInfo(file).isFile()) {
        qWarning().noquote() << user + QStringLiteral(": no catalogue file") << file;
        return nullptr;
    }
    sqlite3 *db = nullptr;
    // Each connection is used by the thread that opened it alone, so it takes no lock of its own
    // on every call (reading a cell is one; a list of thousands of products makes many).
    if (sqlite3_open_v2(libraryFileName(file).constData(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr) !=
        SQLITE_OK) {
        qWarning().noquote() << user + QStringLiteral(": cannot open the catalogue") << file << sqlite3_errmsg(db);
        sqlite3_close_v2(db);
        return nullptr;
    }
    sqlite3_busy_timeout(db, 5000);  // as long as the SQLite driver waits for a lock
    // A product group's filter walks the characteristics' index, whose pages outgrow SQLite's
    // default cache of 2 MB on a large catalogue and are then read from the file again on every
    // question; pages are only held as they are read, so a small catalogue holds no more.
    sqlite3_exec(db, "PRAGMA cache_size = -8192", nullptr, nullptr, nullptr);
    return db;
}

namespace {

// Every kept connection, so that a catalogue being removed can be let go of.
QMutex keptMutex;
QSet<KeptCatalogueConnection *> &kept() {
    static QSet<KeptCatalogueConnection *> all;
    return all;
}

}  // namespace

KeptCatalogueConnection::KeptCatalogueConnection(QString user)
    : m_user(std::move(user)), m_thread(QThread::currentThread()) {
    QMutexLocker lock(&keptMutex);
    kept().insert(this);
}

KeptCatalogueConnection::~KeptCatalogueConnection() {
    {
        QMutexLocker lock(&keptMutex);
        kept().remove(this);
    }
    close();
}

void KeptCatalogueConnection::closeAllTo(const QString &baseName) {
    QMutexLocker lock(&keptMutex);
    for (KeptCatalogueConnection *connection : qAsConst(kept())) {
        // Another thread's connection is its own to close: it does at its next use.
        if (connection->m_thread == QThread::currentThread() && connection->m_db &&
            OfflineStorage::baseName(connection->m_name) == baseName) {
            connection->close();
            connection->m_name.clear();
        }
    }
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
    const QString file = OfflineStorage::databaseFileOf(logicalName);
    m_openedStamp = FileStamp::of(file);
    m_db = openCatalogueReadOnly(file, m_user);
    return m_db;
}

FileStamp KeptCatalogueConnection::stamp(const QString &logicalName) {
    const FileStamp now = FileStamp::of(OfflineStorage::databaseFileOf(logicalName));
    if (logicalName == m_name && now != m_openedStamp) {
        close();
    }
    return now;
}
