#pragma once

#include <QByteArray>
#include <QDate>
#include <QString>
#include <QStringList>

// File names and safe writes of the quote documents.
namespace QuoteFiles {

enum class Format { Xlsx, Pdf, Both };

// "КП <customer> <DD.MM.YYYY>" with the characters file systems refuse replaced, shortened to
// a length every file system takes; without an extension.
QString proposedBaseName(const QString &customer, const QDate &date);
// The files a save to `chosenPath` writes: the chosen name with the extension of each format
// ("both" writes the workbook and the PDF side by side under one name).
QStringList targetFiles(const QString &chosenPath, Format format);
// Writes `bytes` to a temporary file beside `path` and renames it over `path`: a reader sees the
// old file or the complete new one, never a part. False with `error` set when it failed.
bool writeAtomically(const QString &path, const QByteArray &bytes, QString *error);

}  // namespace QuoteFiles
