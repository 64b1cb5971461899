#include "naturalorder.h"

namespace {

bool isDigit(QChar c) {
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// The end of the run that starts at `from` (a run of digits or a run of anything else).
int runEnd(const QString &text, int from) {
    const bool digits = isDigit(text.at(from));
    int end = from + 1;
    while (end < text.size() && isDigit(text.at(end)) == digits) {
        ++end;
    }
    return end;
}

// Two runs of digits by value without converting them, so any length works: leading zeros
// aside, the longer run is the larger number.
int compareNumbers(QStringRef a, QStringRef b) {
    auto skipZeros = [](QStringRef run) {
        int i = 0;
        while (i < run.size() - 1 && run.at(i) == QLatin1Char('0')) {
            ++i;
        }
        return run.mid(i);
    };
    a = skipZeros(a);
    b = skipZeros(b);
    if (a.size() != b.size()) {
        return a.size() < b.size() ? -1 : 1;
    }
    return a.compare(b);
}

}  // namespace

int NaturalOrder::compare(const QString &a, const QString &b, Qt::CaseSensitivity textCase) {
    int i = 0;
    int j = 0;
    while (i < a.size() && j < b.size()) {
        const int endA = runEnd(a, i);
        const int endB = runEnd(b, j);
        const bool numberA = isDigit(a.at(i));
        const bool numberB = isDigit(b.at(j));
        if (numberA != numberB) {
            return numberA ? -1 : 1;
        }
        const QStringRef runA = a.midRef(i, endA - i);
        const QStringRef runB = b.midRef(j, endB - j);
        const int order = numberA ? compareNumbers(runA, runB) : runA.compare(runB, textCase);
        if (order != 0) {
            return order < 0 ? -1 : 1;
        }
        i = endA;
        j = endB;
    }
    // The key with fewer runs left comes first.
    const bool aDone = i >= a.size();
    const bool bDone = j >= b.size();
    if (aDone && bDone) {
        return 0;
    }
    return aDone ? -1 : 1;
}

QString NaturalOrder::sortKey(const QString &text) {
    // A run of digits becomes \u0001, its length without leading zeros, and those digits; a
    // run of other characters \u0002 and the run in folded case. \u0001 sorts before \u0002 and
    // before any character of a text, so numbers come before texts and a key that runs out of
    // runs comes first.
    QString key;
    key.reserve(text.size() + 8);
    int i = 0;
    while (i < text.size()) {
        const int end = runEnd(text, i);
        if (isDigit(text.at(i))) {
            int from = i;
            while (from < end - 1 && text.at(from) == QLatin1Char('0')) {
                ++from;
            }
            key += QChar(0x0001);
            key += QChar(static_cast<ushort>(end - from));
            key += text.midRef(from, end - from);
        } else {
            key += QChar(0x0002);
            key += text.mid(i, end - i).toCaseFolded();
        }
        i = end;
    }
    return key;
}
