#pragma once

#include <QObject>
#include <QString>

#include <functional>

class DownloadQueue;

// The local document cache as the screens use it: open a document (from the local copy, after
// downloading it, or from the server in the browser, as the "typeLoadFiles" setting says), tell
// whether a local copy exists, and queue every document of the catalogue that has none.
class DocumentFiles : public QObject {
    Q_OBJECT
public:
    // `catalogueFile` gives the installed catalogue's database file when asked.
    DocumentFiles(DownloadQueue *queue, std::function<QString()> catalogueFile, QObject *parent = nullptr);

    void openFile(const QString &fid, const QString &filename);
    bool fileExists(const QString &filename) const;
    void loadAllFiles();

Q_SIGNALS:
    void statusRequested(const QString &text);
    void fileNotFoundOnDisk();
    void loadAllFilesFinished();

private:
    DownloadQueue *m_queue;
    std::function<QString()> m_catalogueFile;
};
