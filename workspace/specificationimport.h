#pragma once

#include "importmatcher.h"

#include <QString>

// An import into the specification, up to the preview: reads an XLSX workbook, a CSV or TSV file
// or pasted lines, checks the bounds, and matches every line to the catalogue. Bad input gives a
// message for the user and no lines; nothing is written anywhere.
class SpecificationImport {
public:
    // At most this many lines in one import.
    static constexpr int kMaxLines = 5000;
    // Files larger than this are not read.
    static constexpr qint64 kMaxFileBytes = 32 * 1024 * 1024;
    // Rows of a table read beyond kMaxLines: a header, title and totals rows. A table with more
    // rows than both is refused without reading the rest.
    static constexpr int kExtraRows = 20;

    struct Result {
        bool ok = false;
        QString message;  // for the user: why nothing was read
        ImportMatches matches;
    };

    // The catalogue file to match against; empty: the installed one.
    explicit SpecificationImport(const QString &catalogueFile = QString()) : m_catalogueFile(catalogueFile) {}

    Result fromFile(const QString &path) const;
    Result fromText(const QString &text) const;

private:
    Result matched(const ImportLines &lines, const QString &emptyMessage) const;

    QString m_catalogueFile;
};
