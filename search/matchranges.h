#pragma once

#include <QString>
#include <QVector>

// Where the words of a typed text (in any of their readings) occur in a title, for the screens
// to mark them: the places that hold a word as typed, and the whole words that match one with
// the edits its length allows.
class MatchRanges {
public:
    struct Range {
        int start;
        int length;
        bool operator==(const Range &other) const { return start == other.start && length == other.length; }
    };

    // Ranges of characters of `title`, ascending, none overlapping another.
    static QVector<Range> of(const QString &title, const QString &text);

    // The title as styled text with the ranges in bold, everything else escaped.
    static QString marked(const QString &title, const QString &text);
};
