#pragma once

#include <QVector>

#include <string>

// What users type for what the catalogue's titles say: the trade's short names ("автомат",
// "УЗО", "АВДТ"), and pole counts written with a Cyrillic "п" ("2п" for "2P"). A typed word
// matches as typed or as any of its readings; a reading of several words needs all of them.
class TradeWords {
public:
    // The readings of a folded typed word besides the word itself, each as its folded words.
    static QVector<QVector<std::string>> readings(const std::string &foldedWord);
};
