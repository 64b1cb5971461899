#pragma once

#include "quote/quote.h"

#include <QString>
#include <QVector>

// Reads the specification (the basket database) for a quote, with the bar codes and the
// catalogue date from the current catalogue. Both files are only read.
class QuoteSource {
public:
    // The basket's lines in table order; false (with errorText()) when the basket cannot be read.
    bool readLines(QVector<QuoteLine> &lines);
    // Fills in the bar codes from the current catalogue; lines it does not know keep theirs empty.
    static void addBarcodes(QVector<QuoteLine> &lines);
    // The `date` of the current catalogue's info table; empty without a catalogue.
    static QString catalogueDate();

    QString errorText() const { return m_error; }

private:
    QString m_error;
};
