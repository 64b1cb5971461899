#pragma once

#include "app/about.h"
#include "download/downloadvalidators.h"

#include <QObject>
#include <QSet>
#include <QSettings>
#include <QString>

class FileManager;
class RestApi;

// Keeps track of the catalogue database in use, installs a downloaded catalogue archive into the
// offline storage directory under a fresh logical name, removes catalogues no longer current and
// reconciles the cached documents with the catalogue's file list. Owns the server client.
class Sync : public QObject {
    Q_OBJECT
public:
    // The parent must be the file manager: it receives the status texts and queue requests.
    explicit Sync(QObject *parent);

    bool needsUpdate() const { return m_needsUpdate; }
    QString dbName() const { return m_dbName; }
    QString dbPath() const { return m_dbPath; }
    void setDbPath(const QString &path);
    void setStatus(const QString &text);
    void showDbDate();
    // Installs the current path when it is an archive; false when an archive failed to install.
    bool installDb();
    void deleteOldDbs();
    RestApi *restApi() const { return m_restApi; }
    // A catalogue is being installed or its documents checked: the update has not ended yet.
    bool isAtWork() const { return m_installing || m_reconciling; }
    // The queue hands over a downloaded archive with the validators its answer carried: install
    // it and reconcile the documents. False when the archive could not be installed (the status
    // says so). An archive with the validators of the one installed is not installed again.
    bool installDownloadedArchive(const QString &path, const DownloadValidators &validators = {});
    // The server's database has the size of the installed one: when the installed catalogue's
    // archive left validators, ask for the archive only if it changed (true: asked). Without
    // them the size rule alone decides and nothing is asked.
    bool askWhetherArchiveChanged(const QString &archive);
    // The archive asked for has not changed: the catalogue in use stays; its files are checked.
    void archiveUnchanged();
    // The database size the last sync answer announced: the bound of what an archive may unpack.
    void setAnnouncedSize(qint64 size) { m_announcedSize = size; }

    // What the server client reports about the program version.
    void notifyNewApp();
    void notifyAppIsNew();

    // The logical name of a catalogue installed today as number n.
    static QString logicalName(int n);

Q_SIGNALS:
    void dbChanged();

public Q_SLOTS:
    void getSyncInfoDb();
    void getSyncInfoApp();
    void startSyncFiles();
    void downloadDb(const QString &db);

private:
    // Queues the archive's download; with validators it is asked for only if it changed.
    void queueArchive(const QString &db, const DownloadValidators &held);
    void reconcileFiles();
    // Back to the catalogue in use after an archive failed to install.
    void keepCatalogueInUse(const QString &reason);

    const QString m_namePrefix = QStringLiteral("database");
    bool m_needsUpdate = false;
    QString m_dbPath;
    QString m_dbName;
    RestApi *m_restApi = nullptr;
    QSettings m_settings;
    FileManager *m_fileManager = nullptr;
    About m_about;
    // The catalogue in use when an archive was handed over, to fall back to.
    QString m_installedPath;
    // The date of the catalogue the last install replaced, when the new one is dated earlier.
    QString m_replacedLaterDate;
    bool m_lastInstallFailed = false;
    // Every logical name of a catalogue installed, opened or named in app.ini in this run.
    QSet<QString> m_usedNames;
    qint64 m_announcedSize = 0;
    // The archive being installed: its URL and validators, recorded with the new catalogue.
    QString m_archiveUrl;
    DownloadValidators m_archiveValidators;
    // An archive is being unpacked, or the cache compared with the files list (the event loop
    // runs meanwhile).
    bool m_installing = false;
    bool m_reconciling = false;
};
