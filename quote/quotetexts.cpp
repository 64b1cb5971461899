/*
 * Turns a quote's data into the Russian texts of the printed document: heading, header lines,
 * column titles, amounts in figures and in words. The functions keep no state between calls beyond
 * constant tables and one locale, so they can be called in any order. Figures all pass through
 * number(), which gives money() and percent() the same separators. Optional fields that are empty
 * mostly drop out together with their labels, and an empty result tells the page layout to reserve
 * no space for a note or a signer.
 */
#include "quotetexts.h"

#include <QLocale>

#include <cmath>

namespace QuoteTexts {

namespace {

const QLocale &russian() {
    // Built on the first call and reused, so the output does not depend on the system's own
    // locale.
    static const QLocale locale(QLocale::Russian, QLocale::Russia);
    return locale;
}

// The locale groups thousands with a no-break space; the documents use a plain one, as the
// spreadsheet's "# ##0,00" shows them and as text search finds them.
QString plainSpaces(QString text) {
    // Both the ordinary and the narrow no-break space are replaced, because the one used for
    // grouping depends on the locale data.
    return text.replace(QChar(0x00A0), QLatin1Char(' ')).replace(QChar(0x202F), QLatin1Char(' '));
}

// The Russian word for a count: one (1, 21, 101…), a few (2–4, 22–24…) or many (5–20, 25…).
const QString &plural(qlonglong n, const QString &one, const QString &few, const QString &many) {
    // The result refers to one of the arguments. Temporaries passed in live only to the end of the
    // calling expression, so the word must be copied or used within it.
    const qlonglong tens = n % 100;
    const qlonglong units = n % 10;
    // Tested before the last digit, which would mislead here: 111 takes the "many" form, although
    // 121 takes "one".
    if (tens >= 11 && tens <= 14) {
        return many;
    }
    if (units == 1) {
        return one;
    }
    return units >= 2 && units <= 4 ? few : many;
}

// A number from 1 to 999 in words; `feminine` for thousands (одна, две).
QStringList hundredsInWords(int n, bool feminine) {
    // The tables are indexed by digit, the units by 0 to 19. The empty entries only keep the
    // indexes aligned; the checks below never reach them.
    static const char *const hundreds[] = {"",        "сто",      "двести",  "триста",    "четыреста",
                                           "пятьсот", "шестьсот", "семьсот", "восемьсот", "девятьсот"};
    static const char *const tens[] = {"",          "",           "двадцать",  "тридцать",    "сорок",
                                       "пятьдесят", "шестьдесят", "семьдесят", "восемьдесят", "девяносто"};
    static const char *const units[] = {"",           "один",        "два",        "три",          "четыре",
                                        "пять",       "шесть",       "семь",       "восемь",       "девять",
                                        "десять",     "одиннадцать", "двенадцать", "тринадцать",   "четырнадцать",
                                        "пятнадцать", "шестнадцать", "семнадцать", "восемнадцать", "девятнадцать"};
    QStringList words;
    if (n / 100 > 0) {
        words << QString::fromUtf8(hundreds[n / 100]);
    }
    int rest = n % 100;
    // Numbers under 20 have a word of their own and skip this step. 342 gives "триста", then
    // "сорок", and leaves 2 for the units.
    if (rest >= 20) {
        words << QString::fromUtf8(tens[rest / 10]);
        rest %= 10;
    }
    if (rest > 0) {
        // Only a remainder of exactly 1 or 2 changes with gender: 21 becomes "двадцать одна",
        // while 11 stays "одиннадцать".
        if (feminine && rest == 1) {
            words << QStringLiteral("одна");
        } else if (feminine && rest == 2) {
            words << QStringLiteral("две");
        } else {
            words << QString::fromUtf8(units[rest]);
        }
    }
    // Zero gives an empty list, which roublesInWords() relies on for amounts such as exact
    // thousands.
    return words;
}

}  // namespace

QString title(const Quote &quote) {
    QString text = kTitle;
    if (!quote.number.isEmpty()) {
        text += QStringLiteral(" № ") + quote.number;
    }
    // An invalid date leaves out "от" as well, so the heading never ends in a bare preposition.
    if (quote.date.isValid()) {
        text += QStringLiteral(" от ") + date(quote.date);
    }
    return text;
}

// Gives no line, one or two: the tax codes, then the bank details. Parts are collected first and
// joined afterwards, so a missing field leaves no stray comma.
QStringList requisiteLines(const QuoteSeller &seller) {
    QStringList lines;
    QStringList codes;
    if (!seller.inn.isEmpty()) {
        codes << QStringLiteral("ИНН ") + seller.inn;
    }
    if (!seller.kpp.isEmpty()) {
        codes << QStringLiteral("КПП ") + seller.kpp;
    }
    if (!seller.ogrn.isEmpty()) {
        codes << QStringLiteral("ОГРН ") + seller.ogrn;
    }
    if (!codes.isEmpty()) {
        lines << codes.join(QStringLiteral(", "));
    }
    QStringList bank;
    if (!seller.account.isEmpty()) {
        bank << QStringLiteral("р/с ") + seller.account;
    }
    if (!seller.bank.isEmpty()) {
        bank << seller.bank;
    }
    if (!seller.bik.isEmpty()) {
        bank << QStringLiteral("БИК ") + seller.bik;
    }
    if (!seller.correspondentAccount.isEmpty()) {
        bank << QStringLiteral("к/с ") + seller.correspondentAccount;
    }
    if (!bank.isEmpty()) {
        lines << QStringLiteral("Банковские реквизиты: ") + bank.join(QStringLiteral(", "));
    }
    return lines;
}

QString signatureLine(const QuoteSeller &seller) {
    // QuotePdfLayout::hasSignatureBlock() takes this empty result to mean that no signer is given.
    if (seller.signerName.isEmpty() && seller.signerPosition.isEmpty()) {
        return QString();
    }
    QStringList parts;
    if (!seller.signerPosition.isEmpty()) {
        parts << seller.signerPosition;
    }
    // The rule to sign on is added even when only the position or only the name is known.
    parts << QStringLiteral("____________________");
    if (!seller.signerName.isEmpty()) {
        parts << seller.signerName;
    }
    return parts.join(QLatin1Char(' '));
}

QString roublesInWords(double roubles) {
    // Rounds to whole kopecks before splitting, so 1.999 becomes 200 kopecks and reads as 2
    // roubles 00, not 1 rouble 100. The sign is handled apart, which keeps the divisions on a
    // non-negative number.
    const qlonglong kopecksTotal = qRound64(std::fabs(roubles) * 100.0);
    qlonglong whole = kopecksTotal / 100;
    const int kopecks = int(kopecksTotal % 100);
    struct Scale {
        qlonglong size;
        const char *one;
        const char *few;
        const char *many;
        bool feminine;
    };
    // Largest first, since the words are appended in this order. Only thousands are feminine in
    // Russian.
    static const Scale scales[] = {
        {1000000000000LL, "триллион", "триллиона", "триллионов", false},
        {1000000000LL, "миллиард", "миллиарда", "миллиардов", false},
        {1000000LL, "миллион", "миллиона", "миллионов", false},
        {1000LL, "тысяча", "тысячи", "тысяч", true},
    };
    QStringList words;
    // The rounded amount is checked too: -0.004 rounds to zero and gets no "минус".
    if (roubles < 0 && kopecksTotal > 0) {
        words << QStringLiteral("минус");
    }
    // The steps below add no number for zero roubles, so 0.50 needs this word to read "ноль рублей
    // 50 копеек".
    if (whole == 0) {
        words << QStringLiteral("ноль");
    }
    for (const Scale &scale : scales) {
        // Picks out this scale's group of three digits: 1234567 gives 1 for millions and 234 for
        // thousands. An empty group is skipped together with its name, so 1000005 has no "тысяч".
        const int count = int((whole / scale.size) % 1000);
        if (whole >= scale.size && count > 0) {
            words << hundredsInWords(count, scale.feminine)
                  << plural(count, QString::fromUtf8(scale.one), QString::fromUtf8(scale.few),
                            QString::fromUtf8(scale.many));
        }
    }
    const qlonglong units = whole % 1000;
    words << hundredsInWords(int(units), false);
    // The currency word is added even when the last three digits are zero: 1000 reads "одна тысяча
    // рублей".
    words << plural(whole, QStringLiteral("рубль"), QStringLiteral("рубля"), QStringLiteral("рублей"));
    // Kopecks stay in figures and are padded to two digits: 5 is shown as "05 копеек".
    words << QStringLiteral("%1").arg(kopecks, 2, 10, QLatin1Char('0'))
          << plural(kopecks, QStringLiteral("копейка"), QStringLiteral("копейки"), QStringLiteral("копеек"));
    return words.join(QLatin1Char(' '));
}

QString totalInWords(const Quote::Totals &totals) {
    // The three values are substituted in a single pass. The percent sign after 20 is followed by
    // a space, so it is not taken for a placeholder.
    return QStringLiteral("Итого: %1 руб. (%2), в т. ч. НДС 20 % %3 руб.")
        .arg(money(totals.withVat), roublesInWords(totals.withVat), money(totals.vat));
}

// QuotePdfLayout::measure() picks these by column index, so their order must match its table of
// widths and there must be a title for each column.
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
    // May add nothing when the seller has neither codes nor bank details.
    lines << requisiteLines(seller);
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
        // Whichever contact comes first starts the line and gets the capital: "Телефон …" or,
        // without a phone, "Эл. почта …". The list is not empty here, so the first character
        // exists.
        text[0] = text[0].toUpper();
        lines << text;
    }
    if (!quote.makerName.isEmpty()) {
        lines << QStringLiteral("Производитель: ") + quote.makerName;
    }
    // The customer's line is written even when the name is empty; only the INN part is optional.
    lines << QStringLiteral("Заказчик: ") + quote.customer +
                 (quote.customerInn.isEmpty() ? QString() : QStringLiteral(", ИНН ") + quote.customerInn);
    if (!quote.project.isEmpty()) {
        lines << QStringLiteral("Проект: ") + quote.project;
    }
    lines << QStringLiteral("Дата: ") + date(quote.date);
    lines << QStringLiteral("Цены действительны до ") + date(quote.validUntil());
    if (!quote.catalogueDate.isEmpty()) {
        lines << QStringLiteral("Цены каталога на ") + quote.catalogueDate;
    }
    lines << (quote.pricesWithVat ? QStringLiteral("Цены указаны с НДС 20 %") : QStringLiteral("Цены указаны без НДС"));
    // The sign picks the label and the value is printed without it: -5 gives "Наценка: 5 %". Zero
    // adds no line.
    if (quote.discountPercent > 0) {
        lines << QStringLiteral("Скидка: ") + percent(quote.discountPercent) + QStringLiteral(" %");
    } else if (quote.discountPercent < 0) {
        lines << QStringLiteral("Наценка: ") + percent(-quote.discountPercent) + QStringLiteral(" %");
    }
    if (!quote.conditions.isEmpty()) {
        lines << QStringLiteral("Скидки по условиям заказчика — в колонке «Скидка %»");
    }
    return lines;
}

QString priceOnRequestNote(int count) {
    // The empty string makes the layout leave out the note's height too.
    if (count <= 0) {
        return QString();
    }
    return QStringLiteral("Позиций с ценой по запросу: %1 — они не вошли в итоги.").arg(count);
}

QString money(double roubles) {
    return number(roubles, 2);
}

QString number(double value, int decimals) {
    // Negative zero compares equal to 0 and is replaced by plain zero, so it prints without a
    // minus. 1234.5 with two decimals becomes "1 234,50".
    return plainSpaces(russian().toString(value == 0 ? 0.0 : value, 'f', decimals));
}

QString percent(double value) {
    QString text = number(value, 2);
    // Zeros are cut only after a decimal comma, where the loop also stops: "12,50" becomes "12,5",
    // and "10,00" becomes "10," and then "10", keeping its own zero.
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
    // An invalid date gives an empty string, so callers that add a label unconditionally print the
    // label alone.
    return date.toString(QStringLiteral("dd.MM.yyyy"));
}

}  // namespace QuoteTexts
