#pragma once

#include <QString>
#include <QVector>

#include <string>

// One typed word and the ways it may be read: as typed first, then its trade readings.
struct SearchTerm {
    std::string word;                        // folded
    QVector<QVector<std::string>> readings;  // each a list of folded words that must all match
};

// The words of a typed text, folded, duplicates dropped, each with its readings.
class SearchTerms {
public:
    // `typedWords` receives how many words were typed, duplicates included.
    static QVector<SearchTerm> of(const QString &text, int *typedWords = nullptr);
};
