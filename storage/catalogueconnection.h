#pragma once

#include "filestamp.h"

#include <QString>

struct sqlite3;
class QThread;

// A read-only SQLite connection to the file, or null (logged with `user` in front). The backend's
// own readers open their connections here, with the SQLite library they are linked to, never
// through a Qt driver's handle (on Windows the driver carries a SQLite of its own).
sqlite3 *openCatalogueReadOnly(const QString &file, const QString &user);

// A read-only SQLite connection to one installed catalogue, kept while the same catalogue is
// asked for again with its file unchanged; asked for another, it lets go of the previous file
// at once.
class KeptCatalogueConnection {
public:
    explicit KeptCatalogueConnection(QString user);
    ~KeptCatalogueConnection();
    KeptCatalogueConnection(const KeptCatalogueConnection &) = delete;
    KeptCatalogueConnection &operator=(const KeptCatalogueConnection &) = delete;

    // The open connection to the catalogue with that logical name, or null (logged) when it
    // cannot be opened.
    sqlite3 *to(const QString &logicalName);
    // The stamp of the catalogue's file now; when it changed since the connection was opened, the
    // connection is opened anew (a file put in place of the one it had open is read).
    FileStamp stamp(const QString &logicalName);

    // Closes every kept connection of the calling thread to the catalogue with that base name.
    static void closeAllTo(const QString &baseName);

private:
    void close();

    QString m_user;
    QString m_name;
    FileStamp m_openedStamp;
    sqlite3 *m_db = nullptr;
    QThread *const m_thread;  // the one that made it and uses it
};
