#pragma once

#include "sheetrow.h"

#include <QByteArray>
#include <QChar>
#include <QString>

// Reads CSV and TSV files as exported by spreadsheets: the text is UTF-8 (with or without a byte
// order mark), UTF-16 with a byte order mark, or else Windows-1251; the delimiter is the one of
// tab, ";", "," and "|" that splits the first lines most evenly (none: one column); quoted
// fields may hold delimiters, doubled quotes and line breaks. Rows past a bound are counted, not
// kept, and a field keeps at most kMaxFieldLength characters, so that what is held stays a few
// times the file's size whatever the file is.
class DelimitedTextReader {
public:
    // Characters kept of a field: far more than any article, quantity or title needs.
    static constexpr int kMaxFieldLength = 1000;

    // Decodes and splits `bytes`, keeping at most `maxRows` rows (negative: all).
    void read(const QByteArray &bytes, int maxRows = -1);

    // The rows kept: the first `maxRows` non-blank rows.
    const SheetRows &rows() const { return m_rows; }
    // How many non-blank rows the file has, the ones not kept included.
    int rowCount() const { return m_rowCount; }
    // The delimiter found, or a null QChar when every line is one field.
    QChar delimiter() const { return m_delimiter; }
    // "UTF-8", "UTF-16" or "Windows-1251".
    QString encoding() const { return m_encoding; }

    static QString decode(const QByteArray &bytes, QString *encoding = nullptr);
    static QChar detectDelimiter(const QString &text);

private:
    SheetRows m_rows;
    int m_rowCount = 0;
    QChar m_delimiter;
    QString m_encoding;
};
