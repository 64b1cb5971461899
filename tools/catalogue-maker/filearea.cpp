/*
 * Records files as `files` rows and, when a folder is set, stores their bodies on disk. Adding a
 * file goes through the same row writer as listing one, so the URL, size text and extension are
 * derived in one place.
 */
#include "filearea.h"

#include "cataloguewriter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>

QString FileArea::url(int fileId, const QString &filename) {
    return QStringLiteral("/f/%1/%2").arg(fileId).arg(filename);
}

QString FileArea::sizeText(qint64 size) {
    const QLocale russian(QLocale::Russian, QLocale::Russia);
    // Below 1024 the count stays exact; above it one decimal is kept, so 24000 / 1024 = 23.4375
    // shows as "23,4 КБ".
    if (size < 1024) {
        return QStringLiteral("%1 Б").arg(size);
    }
    if (size < 1024 * 1024) {
        return russian.toString(size / 1024.0, 'f', 1) + QStringLiteral(" КБ");
    }
    return russian.toString(size / (1024.0 * 1024.0), 'f', 1) + QStringLiteral(" МБ");
}

void FileArea::list(CatalogueWriter &writer, int fileId, const QString &filename, const QString &title, qint64 size,
                    const QVariant &fileCategory, int sortOrder) {
    const QString ext = QFileInfo(filename).suffix().toLower();
    writer.insert("files",
                  {fileId, url(fileId, filename), filename, size, sizeText(size), ext, title, fileCategory, sortOrder});
}

bool FileArea::add(CatalogueWriter &writer, int fileId, const QString &filename, const QString &title,
                   const QByteArray &body, const QVariant &fileCategory, int sortOrder) {
    // The row goes in before the disk is touched, so it remains even when false is returned.
    list(writer, fileId, filename, title, body.size(), fileCategory, sortOrder);
    if (m_folder.isEmpty()) {
        return true;
    }
    const QString dir = QStringLiteral("%1/%2").arg(m_folder).arg(fileId);
    QDir().mkpath(dir);
    QFile file(dir + "/" + filename);
    // A short write counts as failure too, because the written count must equal the body size.
    return file.open(QIODevice::WriteOnly) && file.write(body) == body.size();
}
