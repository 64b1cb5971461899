/*
 * Converts a line of a specification to a map and back, checking what comes in. toVariantMap()
 * writes the price as `price_value` in kopecks; fromVariantMap() takes that form as well as a
 * `price` typed in roubles, and stops at the first field it refuses. The line is built in a local
 * copy, so `*line` keeps its old value on failure.
 */
#include "freeline.h"

#include <QRegularExpression>

#include <cmath>

QVariantMap FreeLine::toVariantMap() const {
    return {{QStringLiteral("title"), title},
            {QStringLiteral("measure"), measure},
            {QStringLiteral("quantity"), quantity},
            {QStringLiteral("price_value"), priceValue}};
}

bool FreeLine::fromVariantMap(const QVariantMap &map, FreeLine *line, QString *problem) {
    constexpr int kMaxTitle = 2000;
    constexpr int kMaxMeasure = 12;
    constexpr qint64 kMaxQuantity = 99999;
    constexpr double kMaxPrice = 1e12;  // roubles
    FreeLine result;
    result.title = map.value(QStringLiteral("title")).toString().simplified();
    result.measure = map.value(QStringLiteral("measure")).toString().simplified();
    if (result.title.isEmpty()) {
        *problem = QStringLiteral("Укажите наименование");
        return false;
    }
    if (result.title.size() > kMaxTitle) {
        *problem = QStringLiteral("Наименование длиннее %1 знаков").arg(kMaxTitle);
        return false;
    }
    if (result.measure.isEmpty()) {
        result.measure = QStringLiteral("шт");
    }
    if (result.measure.size() > kMaxMeasure) {
        *problem = QStringLiteral("Единица измерения длиннее %1 знаков").arg(kMaxMeasure);
        return false;
    }
    bool ok = false;
    result.quantity = map.value(QStringLiteral("quantity")).toString().trimmed().toLongLong(&ok);
    if (!ok || result.quantity < 1 || result.quantity > kMaxQuantity) {
        *problem = QStringLiteral("Количество — целое число от 1 до %1").arg(kMaxQuantity);
        return false;
    }
    // A price as typed: "1 500", "1500,50", "1500.5"; roubles with at most two decimals.
    const QVariant price =
        map.contains(QStringLiteral("price_value")) ? QVariant() : map.value(QStringLiteral("price"));
    // `price_value` wins when the map has both. A map with neither fails the conversion here and
    // is refused, so a missing price is not taken for 0.
    if (price.isNull()) {
        result.priceValue = map.value(QStringLiteral("price_value")).toLongLong(&ok);
        ok = ok && result.priceValue >= 0;
    } else {
        QString text = price.toString();
        text.remove(QRegularExpression(QStringLiteral("[\\s\\x{00A0}\\x{202F}]")))
            .replace(QLatin1Char(','), QLatin1Char('.'));
        static const QRegularExpression pattern(QStringLiteral("^\\d+(\\.\\d{1,2})?$"));
        const double roubles = text.toDouble(&ok);
        ok = ok && pattern.match(text).hasMatch() && roubles <= kMaxPrice;
        // Rounded, not cut: 0.29 * 100 comes to just under 29 in a double and would lose a kopeck.
        // "1 500,50" becomes "1500.50" and then 150050.
        result.priceValue = ok ? qint64(std::llround(roubles * 100.0)) : 0;
    }
    if (!ok) {
        *problem = QStringLiteral("Цена — число рублей с копейками через запятую, например 1500,50");
        return false;
    }
    *line = result;
    return true;
}
