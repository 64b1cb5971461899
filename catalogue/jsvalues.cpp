/*
 * Converts between catalogue cells held as QVariant and script values, and applies the script's
 * rules to cells directly. An invalid QVariant stands for null throughout. Only LongLong and
 * Double count as numeric cells, so the int that bindableNumber() may return is meant for binding
 * and is no number to isNumber().
 */
#include "jsvalues.h"

#include <QJSEngine>
#include <QRegularExpression>

#include <climits>
#include <cmath>

namespace JsValues {

QJSValue fromCell(QJSEngine *engine, const QVariant &cell) {
    switch (static_cast<QMetaType::Type>(cell.userType())) {
        case QMetaType::UnknownType:
            return QJSValue(QJSValue::NullValue);
        case QMetaType::LongLong:
            // Script numbers are doubles, so integers beyond 2^53 may lose their last digits.
            return QJSValue(double(cell.toLongLong()));
        case QMetaType::Double:
            return QJSValue(cell.toDouble());
        case QMetaType::QString:
            return QJSValue(cell.toString());
        default:
            return engine->toScriptValue(cell);
    }
}

bool isNumber(const QVariant &cell) {
    const int type = cell.userType();
    return type == QMetaType::LongLong || type == QMetaType::Double;
}

QString keyOf(const QVariant &cell) {
    if (!cell.isValid()) {
        return QStringLiteral("null");
    }
    if (isNumber(cell)) {
        // Formatting through QJSValue gives the script's own text: a real 5.0 becomes "5", the
        // same key as the integer 5.
        return QJSValue(cell.toDouble()).toString();
    }
    return cell.toString();
}

double numberOf(const QVariant &cell) {
    if (!cell.isValid()) {
        return 0;
    }
    if (isNumber(cell)) {
        return cell.toDouble();
    }
    // Text that is no number gives NaN, which makes every isLess() comparison with it false.
    return QJSValue(cell.toString()).toNumber();
}

bool isTruthy(const QVariant &cell) {
    if (!cell.isValid()) {
        return false;
    }
    if (isNumber(cell)) {
        const double d = cell.toDouble();
        return d != 0 && !std::isnan(d);
    }
    if (cell.userType() == QMetaType::QString) {
        return !cell.toString().isEmpty();
    }
    return true;
}

// Two texts compare by character code, so "10" is less than "9"; any other pair compares as
// numbers, with null as 0.
bool isLess(const QVariant &a, const QVariant &b) {
    if (a.userType() == QMetaType::QString && b.userType() == QMetaType::QString) {
        return a.toString() < b.toString();
    }
    return numberOf(a) < numberOf(b);
}

// Two nulls are equal, and so are the integer 5 and the real 5.0, but 5 and "5" differ.
bool differs(const QVariant &a, const QVariant &b) {
    if (!a.isValid() || !b.isValid()) {
        return a.isValid() != b.isValid();
    }
    if (isNumber(a) && isNumber(b)) {
        return a.toDouble() != b.toDouble();
    }
    if (isNumber(a) != isNumber(b) || a.userType() != b.userType()) {
        return true;
    }
    return a != b;
}

QVariant bindableNumber(double number) {
    // the engine keeps a whole number in the range of an int as one
    if (number == std::trunc(number) && number >= INT_MIN && number <= INT_MAX &&
        !(number == 0 && std::signbit(number))) {
        return int(number);
    }
    return number;
}

QVariant bindable(const QJSValue &value) {
    if (value.isUndefined() || value.isNull()) {
        return QVariant();
    }
    if (value.isNumber()) {
        return bindableNumber(value.toNumber());
    }
    return value.toVariant();
}

QVariant idValue(const QJSValue &value) {
    static const QRegularExpression integer(QStringLiteral("^-?[0-9]+$"));
    // "42" and "007" become 42 and 7, while "12a" stays text.
    if (value.isString() && integer.match(value.toString()).hasMatch()) {
        return bindableNumber(value.toNumber());
    }
    return bindable(value);
}

bool isGiven(const QJSValue &value) {
    return !value.isUndefined() && !value.isNull() && !(value.isString() && value.toString().isEmpty());
}

bool isNonZeroNumber(const QJSValue &value) {
    // Text is converted too: "12" passes, "abc" gives NaN and does not.
    if (!isGiven(value)) {
        return false;
    }
    const double n = value.toNumber();
    return !std::isnan(n) && n != 0;
}

}  // namespace JsValues
