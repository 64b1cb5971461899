#include "tradewords.h"

#include "textfolding.h"

#include <QHash>
#include <QString>

namespace {

struct TradeWord {
    const char *typed;
    // Readings separated by "|"; the words of each one must all be found.
    const char *readings;
};

// Extend freely: the typed word (any case or spelling the folding takes) and what titles say.
const TradeWord kTradeWords[] = {
    {"автомат", "выключатель автоматический"},
    {"ав", "выключатель автоматический"},
    {"узо", "выключатель дифференциального тока|вдт"},
    {"вдт", "выключатель дифференциального тока"},
    {"авдт", "автоматический выключатель дифференциального тока"},
    {"дифавтомат", "автоматический выключатель дифференциального тока|авдт"},
    {"диф", "дифференциального тока|вдт|авдт"},
    {"однополюсный", "1p"},
    {"двухполюсный", "2p"},
    {"трехполюсный", "3p"},
    {"четырехполюсный", "4p"},
    {"рубильник", "выключатель нагрузки"},
    {"пускатель", "контактор"},
};

using Readings = QVector<QVector<std::string>>;

QHash<QByteArray, Readings> foldedTable() {
    QHash<QByteArray, Readings> table;
    for (const TradeWord &entry : kTradeWords) {
        Readings readings;
        for (const QString &reading : QString::fromUtf8(entry.readings).split(QLatin1Char('|'))) {
            readings.append(TextFolding::words(reading));
        }
        const std::string key = TextFolding::fold(QString::fromUtf8(entry.typed));
        table.insert(QByteArray::fromStdString(key), readings);
    }
    return table;
}

}  // namespace

Readings TradeWords::readings(const std::string &foldedWord) {
    static const QHash<QByteArray, Readings> table = foldedTable();
    Readings found = table.value(QByteArray::fromStdString(foldedWord));
    // Poles: digits and a Cyrillic "п" (folded as itself) mean digits and a Latin "P".
    static const std::string pe = "\xD0\xBF";  // п
    if (foldedWord.size() > pe.size() && foldedWord.compare(foldedWord.size() - pe.size(), pe.size(), pe) == 0 &&
        TextFolding::isDigits(foldedWord.substr(0, foldedWord.size() - pe.size()))) {
        found.append({foldedWord.substr(0, foldedWord.size() - pe.size()) + "p"});
    }
    return found;
}
