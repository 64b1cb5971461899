/*
 * Builds the wording and the number formats of the quote as plain strings. Amounts and percentages
 * go through number(), which formats them by the Russian locale and then replaces its special
 * spaces. headerLines() composes the block above the table from these helpers and leaves out the
 * optional facts that are empty.
 */
#include "quotetexts.h"

#include <QLocale>

namespace QuoteTexts {

namespace {

const QLocale &russian() {
    static const QLocale locale(QLocale::Russian, QLocale::Russia);
    return locale;
}

// The locale groups thousands with a no-break space; the documents use a plain one, as the
// spreadsheet's "# ##0,00" shows them and as text search finds them.
QString plainSpaces(QString text) {
    // Both the no-break space (U+00A0) and the narrow one (U+202F) are replaced, since the locale
    // data may group with either.
    return text.replace(QChar(0x00A0), QLatin1Char(' ')).replace(QChar(0x202F), QLatin1Char(' '));
}

}  // namespace

// The order must follow QuoteColumns::Column, because the table writer picks titles by column
// number: ten titles for kColumns = 10.
QStringList columnTitles() {
    return {QStringLiteral("№"),
            QStringLiteral("Артикул"),
            QStringLiteral("Штрихкод"),
            QStringLiteral("Наименование"),
            QStringLiteral("Ед. изм."),
            QStringLiteral("Кол-во"),
            QStringLiteral("Цена"),
            QStringLiteral("Скидка %"),
            QStringLiteral("Цена со скидкой"),
            QStringLiteral("Сумма")};
}

QStringList headerLines(const Quote &quote) {
    QStringList lines;
    const QuoteSeller &seller = quote.seller;
    if (!seller.company.isEmpty()) {
        lines << QStringLiteral("Поставщик: ") + seller.company;
    }
    if (!seller.address.isEmpty()) {
        lines << QStringLiteral("Адрес: ") + seller.address;
    }
    QStringList contacts;
    if (!seller.phone.isEmpty()) {
        contacts << QStringLiteral("телефон ") + seller.phone;
    }
    if (!seller.email.isEmpty()) {
        contacts << QStringLiteral("эл. почта ") + seller.email;
    }
    if (!contacts.isEmpty()) {
        QString text = contacts.join(QStringLiteral(", "));
        // Whichever contact comes first starts the line, so the capital is set after joining; the
        // list is not empty here, so text[0] exists.
        text[0] = text[0].toUpper();
        lines << text;
    }
    if (!quote.makerName.isEmpty()) {
        lines << QStringLiteral("Производитель: ") + quote.makerName;
    }
    lines << QStringLiteral("Заказчик: ") + quote.customer;
    if (!quote.project.isEmpty()) {
        lines << QStringLiteral("Проект: ") + quote.project;
    }
    lines << QStringLiteral("Дата: ") + date(quote.date);
    lines << QStringLiteral("Цены действительны до ") + date(quote.validUntil());
    if (!quote.catalogueDate.isEmpty()) {
        lines << QStringLiteral("Цены каталога на ") + quote.catalogueDate;
    }
    lines << (quote.pricesWithVat ? QStringLiteral("Цены указаны с НДС 20 %") : QStringLiteral("Цены указаны без НДС"));
    // A negative discount is a markup and is shown without its sign: -10 gives "Наценка: 10 %".
    // Zero adds no line.
    if (quote.discountPercent > 0) {
        lines << QStringLiteral("Скидка: ") + percent(quote.discountPercent) + QStringLiteral(" %");
    } else if (quote.discountPercent < 0) {
        lines << QStringLiteral("Наценка: ") + percent(-quote.discountPercent) + QStringLiteral(" %");
    }
    return lines;
}

QString priceOnRequestNote(int count) {
    if (count <= 0) {
        return QString();
    }
    return QStringLiteral("Позиций с ценой по запросу: %1 — они не вошли в итоги.").arg(count);
}

QString money(double roubles) {
    return number(roubles, 2);
}

QString number(double value, int decimals) {
    // Negative zero compares equal to 0, so it is swapped for a plain 0.0 and does not print with
    // a minus sign.
    return plainSpaces(russian().toString(value == 0 ? 0.0 : value, 'f', decimals));
}

// Rounds to two decimals, then trims: 2.5 goes from "2,50" to "2,5", and 10 from "10,00" to "10,"
// to "10". The comma stops the loop, so the zeros of the whole part stay.
QString percent(double value) {
    QString text = number(value, 2);
    if (text.contains(QLatin1Char(','))) {
        while (text.endsWith(QLatin1Char('0'))) {
            text.chop(1);
        }
        if (text.endsWith(QLatin1Char(','))) {
            text.chop(1);
        }
    }
    return text;
}

QString date(const QDate &date) {
    // An invalid date gives an empty string.
    return date.toString(QStringLiteral("dd.MM.yyyy"));
}

}  // namespace QuoteTexts
