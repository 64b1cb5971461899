/*
 * Turns the bytes of a delimited text file into rows of cells. read() decodes the bytes, picks the
 * delimiter from the first 20 non-blank lines and then walks the text once, character by
 * character, with `quoted` and `fieldStarted` as its main state. Each call replaces the rows,
 * count, delimiter and encoding of the one before. Cells keep their surrounding spaces.
 */
#include "delimitedtextreader.h"

#include <QHash>
#include <QTextCodec>

namespace {

// The order settles ties: in lines such as "1,5;2,5" both ";" and "," split evenly, and ";" wins
// because it comes first.
const QChar kCandidates[] = {QChar('\t'), QChar(';'), QChar(','), QChar('|')};

// How often `delimiter` occurs outside quotes in each of the first lines.
QVector<int> countsPerLine(const QString &text, QChar delimiter, int lines) {
    QVector<int> counts;
    int count = 0;
    bool quoted = false;
    bool blank = true;
    for (int i = 0; i < text.size() && counts.size() < lines; ++i) {
        const QChar c = text.at(i);
        if (c == '"') {
            // A doubled quote flips this twice, so it leaves the state as it was.
            quoted = !quoted;
        } else if (!quoted && (c == '\n' || c == '\r')) {
            // The LF of a CR LF ends a line with nothing in it, which is skipped like other blank
            // lines.
            if (!blank) {
                counts.append(count);
            }
            count = 0;
            blank = true;
            continue;
        } else if (!quoted && c == delimiter) {
            ++count;
        }
        if (!c.isSpace()) {
            blank = false;
        }
    }
    if (!blank && counts.size() < lines) {
        counts.append(count);
    }
    return counts;
}

}  // namespace

QString DelimitedTextReader::decode(const QByteArray &bytes, QString *encoding) {
    auto set = [&](const char *name) {
        if (encoding) {
            *encoding = QString::fromLatin1(name);
        }
    };
    if (bytes.startsWith("\xEF\xBB\xBF")) {
        set("UTF-8");
        return QString::fromUtf8(bytes.mid(3));
    }
    if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF")) {
        set("UTF-16");
        return QTextCodec::codecForName("UTF-16")->toUnicode(bytes);
    }
    // Tried before Windows-1251, which gives a character for almost any byte and would turn UTF-8
    // Cyrillic into pairs of wrong letters.
    QTextCodec::ConverterState state;
    const QString utf8 = QTextCodec::codecForName("UTF-8")->toUnicode(bytes.constData(), bytes.size(), &state);
    if (state.invalidChars == 0) {
        set("UTF-8");
        return utf8;
    }
    set("Windows-1251");
    return QTextCodec::codecForName("Windows-1251")->toUnicode(bytes);
}

QChar DelimitedTextReader::detectDelimiter(const QString &text) {
    // The delimiter that gives the most lines the same non-zero number of fields as the first one.
    QChar best;
    int bestScore = 0;
    for (const QChar candidate : kCandidates) {
        const QVector<int> counts = countsPerLine(text, candidate, 20);
        if (counts.isEmpty() || counts.first() == 0) {
            continue;
        }
        int score = 0;
        for (int c : counts) {
            if (c == counts.first()) {
                ++score;
            }
        }
        if (score > bestScore) {
            best = candidate;
            bestScore = score;
        }
    }
    return best;
}

void DelimitedTextReader::read(const QByteArray &bytes, int maxRows) {
    m_rows.clear();
    m_rowCount = 0;
    const QString text = decode(bytes, &m_encoding);
    m_delimiter = detectDelimiter(text);

    SheetRow row{1, {}};
    QString field;
    bool quoted = false;
    bool fieldStarted = false;
    bool rowBlank = true;  // no cell of the row holds more than spaces so far
    int line = 1;
    const auto keeping = [&] { return maxRows < 0 || m_rowCount < maxRows; };
    const auto append = [&](QChar c) {
        // Looked at before the bound, so a row past `maxRows` is still known to be non-blank and
        // gets counted.
        if (!c.isSpace()) {
            rowBlank = false;
        }
        if (keeping() && field.size() < kMaxFieldLength) {
            field += c;
        }
    };
    auto endField = [&] {
        if (keeping()) {
            row.cells.append(field);
        }
        field.clear();
        fieldStarted = false;
    };
    auto endRow = [&] {
        endField();
        if (!rowBlank) {
            if (keeping()) {
                m_rows.append(row);
            }
            ++m_rowCount;
        }
        row = SheetRow{line, {}};
        rowBlank = true;
    };
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (quoted) {
            if (c == '"') {
                if (i + 1 < text.size() && text.at(i + 1) == '"') {
                    append(c);
                    ++i;
                } else {
                    quoted = false;
                }
            } else {
                if (c == '\n') {
                    ++line;
                }
                append(c);
            }
        } else if (c == '"' && !fieldStarted) {
            // A quote opens quoting only at the start of a field; in 5" pipe it is an ordinary
            // character.
            quoted = true;
            fieldStarted = true;
        } else if (!m_delimiter.isNull() && c == m_delimiter) {
            endField();
        } else if (c == '\n' || c == '\r') {
            if (c == '\r' && i + 1 < text.size() && text.at(i + 1) == '\n') {
                ++i;
            }
            ++line;
            endRow();
        } else {
            append(c);
            fieldStarted = true;
        }
    }
    // Takes in a last row that has no line break; after a final line break all four are false and
    // no row is added.
    if (fieldStarted || !field.isEmpty() || !row.cells.isEmpty() || !rowBlank) {
        endRow();
    }
}
