#pragma once

#include "sheetrow.h"

#include <QByteArray>
#include <QChar>
#include <QString>

// Reads CSV and TSV files as exported by spreadsheets: the text is UTF-8 (with or without a byte
// order mark), UTF-16 with a byte order mark, or else Windows-1251; the delimiter is the one of
// tab, ";", "," and "|" that splits the first lines most evenly (none: one column); quoted
// fields may hold delimiters, doubled quotes and line breaks.
class DelimitedTextReader {
public:
    // Decodes and splits `bytes`.
    void read(const QByteArray &bytes);

    const SheetRows &rows() const { return m_rows; }
    // The delimiter found, or a null QChar when every line is one field.
    QChar delimiter() const { return m_delimiter; }
    // "UTF-8", "UTF-16" or "Windows-1251".
    QString encoding() const { return m_encoding; }

    static QString decode(const QByteArray &bytes, QString *encoding = nullptr);
    static QChar detectDelimiter(const QString &text);

private:
    SheetRows m_rows;
    QChar m_delimiter;
    QString m_encoding;
};
