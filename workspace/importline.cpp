/*
 * Cleans quantities and keys by patterns on their text, never through floating point, so long bar
 * codes keep each digit.
 */
#include "importline.h"

#include <QRegularExpression>

namespace ImportText {

qint64 parseQuantity(const QString &text, QString *error) {
    QString t = text.trimmed();
    t.remove(QChar(' '));
    t.remove(QChar(0x00A0));
    t.remove(QChar(0x202F));
    // Spaces are gone by now: "1 000,00" arrives as "1000,00" and yields 1000, while "1,5" does
    // not match.
    static const QRegularExpression whole(QStringLiteral("^\\+?([0-9]+)(?:[.,]0+)?$"));
    const auto match = whole.match(t);
    if (!match.hasMatch()) {
        static const QRegularExpression number(QStringLiteral("^[-+]?[0-9]*[.,]?[0-9]+$"));
        *error = number.match(t).hasMatch() ? QStringLiteral("количество должно быть целым числом не меньше 1")
                                            : QStringLiteral("не понято количество «%1»").arg(text.trimmed());
        return 0;
    }
    bool ok = false;
    const qint64 value = match.captured(1).toLongLong(&ok);
    // Digits too long for qint64 clear ok and get the same message as 100000.
    if (!ok || value > kMaxQuantity) {
        *error = QStringLiteral("количество больше %1").arg(kMaxQuantity);
        return 0;
    }
    if (value < 1) {
        *error = QStringLiteral("количество должно быть целым числом не меньше 1");
        return 0;
    }
    // An empty error is how later steps recognise a usable line.
    error->clear();
    return value;
}

QString normalizeKey(const QString &text) {
    QString t = text.trimmed();
    // Only keys made wholly of digits and spaces lose their inner spaces; a key with letters keeps
    // them.
    static const QRegularExpression groupedDigits(QStringLiteral("^[0-9][0-9 \\x{00A0}\\x{202F}]*[0-9]$"));
    if (groupedDigits.match(t).hasMatch()) {
        t.remove(QChar(' '));
        t.remove(QChar(0x00A0));
        t.remove(QChar(0x202F));
    }
    static const QRegularExpression wholeNumber(QStringLiteral("^([0-9]+)[.,]0+$"));
    const auto match = wholeNumber.match(t);
    return match.hasMatch() ? match.captured(1) : t;
}

}  // namespace ImportText
