#pragma once

#include <QJSValue>
#include <QString>
#include <QVariant>

class QJSEngine;

// The catalogue's values as the screens' script sees them: what LocalStorage made of a row read
// through Qt's SQLite driver, and the script's own rules for the values it hands in.
namespace JsValues {

// A value read from the catalogue (see ReadTable): numbers, texts, bytes, null.
QJSValue fromCell(QJSEngine *engine, const QVariant &cell);
// The text the script makes of a cell (String(value)), which is also the key an object holds it
// under: 5 and "5" are one key, null is "null".
QString keyOf(const QVariant &cell);
// Number(value) and !!value of a cell.
double numberOf(const QVariant &cell);
bool isTruthy(const QVariant &cell);
bool isNumber(const QVariant &cell);
// a < b and a !== b of two cells, as the script compares them.
bool isLess(const QVariant &a, const QVariant &b);
bool differs(const QVariant &a, const QVariant &b);

// A value the script handed in, bound to a statement as LocalStorage binds it.
QVariant bindable(const QJSValue &value);
// A number bound as LocalStorage binds a script number (an integer as one, else a real).
QVariant bindableNumber(double number);
// The script's idValue(): a text of digits is bound as its number, anything else as it is.
QVariant idValue(const QJSValue &value);
// Whether a value is neither undefined, null nor the empty text.
bool isGiven(const QJSValue &value);
// Given and a number other than 0 (a price bound, a brand).
bool isNonZeroNumber(const QJSValue &value);

}  // namespace JsValues
