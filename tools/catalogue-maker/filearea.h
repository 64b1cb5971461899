#pragma once

#include <QByteArray>
#include <QString>
#include <QVariant>

class CatalogueWriter;

// The `files` rows of a catalogue together with the files themselves: each body is written to
// FOLDER/<file_id>/<filename>, the layout of the server's file area, and its real size recorded.
// Without a folder the rows are still written (sizes from the bodies or as given).
class FileArea {
public:
    explicit FileArea(const QString &folder = QString()) : m_folder(folder) {}

    // Writes the body and its row; `fileCategory` null for an image. Returns false when the
    // body could not be written.
    bool add(CatalogueWriter &writer, int fileId, const QString &filename, const QString &title, const QByteArray &body,
             const QVariant &fileCategory, int sortOrder);
    // A row for a file that is listed but not generated.
    static void list(CatalogueWriter &writer, int fileId, const QString &filename, const QString &title, qint64 size,
                     const QVariant &fileCategory, int sortOrder);

    static QString url(int fileId, const QString &filename);
    // The size as the catalogue shows it, e.g. "23,4 КБ".
    static QString sizeText(qint64 size);

    QString folder() const { return m_folder; }

private:
    QString m_folder;
};
