/*
 * Builds the Russian text that describes a running download from plain byte counts, speeds and
 * file counts. line() collects the pieces from the other functions and leaves out what is unknown,
 * so a missing speed also hides the time left. Each size passes through unitFor(), which picks a
 * unit, and inUnit(), which divides by it.
 */
#include "progresstext.h"

#include <QLocale>
#include <QStringList>

#include <cmath>

namespace {

const QLocale &russian() {
    static const QLocale locale(QLocale::Russian, QLocale::Russia);
    return locale;
}

struct Unit {
    double divisor;
    const char *name;
    int decimals;
};

// The choice goes by the exact size, before rounding: 1048575 bytes is still below the megabyte
// limit and shows as 1024 "КБ", one byte more as 1,0 "МБ".
Unit unitFor(qint64 size) {
    if (size >= 1024LL * 1024 * 1024) {
        return {1024.0 * 1024 * 1024, "ГБ", 1};
    }
    if (size >= 1024LL * 1024) {
        return {1024.0 * 1024, "МБ", 1};
    }
    if (size >= 1024) {
        return {1024.0, "КБ", 0};
    }
    return {1.0, "Б", 0};
}

QString number(double value, int decimals) {
    return russian().toString(value, 'f', decimals);
}

QString inUnit(qint64 size, const Unit &unit) {
    return number(size / unit.divisor, unit.decimals);
}

}  // namespace

namespace ProgressText {

QString bytes(qint64 done, qint64 total) {
    if (total < 0) {
        const Unit unit = unitFor(done);
        return inUnit(done, unit) + " " + QString::fromUtf8(unit.name);
    }
    // Both figures share the total's unit, so they can be compared: 524288 bytes of 48 MB reads
    // "0,5 из 48,0 МБ".
    const Unit unit = unitFor(total);
    // A count that runs past the total is shown as the total.
    return inUnit(std::min(done, total), unit) + " из " + inUnit(total, unit) + " " + QString::fromUtf8(unit.name);
}

QString speed(double bytesPerSecond) {
    // Also keeps NaN and infinity away from the integer cast below, where they would be undefined
    // behaviour.
    if (bytesPerSecond < 0 || !std::isfinite(bytesPerSecond)) {
        return QString();
    }
    const Unit unit = unitFor(qint64(bytesPerSecond));
    return number(bytesPerSecond / unit.divisor, unit.decimals) + " " + QString::fromUtf8(unit.name) + "/с";
}

QString duration(qint64 seconds) {
    if (seconds < 0) {
        return QString();
    }
    if (seconds < 60) {
        return QString::number(seconds) + " с";
    }
    if (seconds < 3600) {
        const qint64 rest = seconds % 60;
        return QString::number(seconds / 60) + " мин" + (rest ? " " + QString::number(rest) + " с" : QString());
    }
    // From an hour on the seconds are cut off, not rounded: 4859 s gives "1 ч 20 мин".
    const qint64 minutes = (seconds % 3600) / 60;
    return russian().toString(seconds / 3600) + " ч" + (minutes ? " " + QString::number(minutes) + " мин" : QString());
}

QString files(int done, int total) {
    // After "из" the count takes the genitive: "из 1 файла", "из 21 файла", otherwise "файлов".
    const bool singular = total % 10 == 1 && total % 100 != 11;
    // 111 ends in 1 but leaves 11 modulo 100, so it takes "файлов".
    return russian().toString(done) + " из " + russian().toString(total) + (singular ? " файла" : " файлов");
}

qint64 secondsLeft(qint64 done, qint64 total, double bytesPerSecond) {
    if (total < 0 || bytesPerSecond <= 0 || !std::isfinite(bytesPerSecond)) {
        return -1;
    }
    // Without the floor at 0, a count past the total could give a negative result, which callers
    // read as unknown.
    const qint64 left = std::max<qint64>(0, total - done);
    // 1000 bytes at 300 per second take 3.33 s and give 4, so 0 appears only when nothing is left.
    return qint64(std::ceil(left / bytesPerSecond));
}

QString line(qint64 done, qint64 total, double bytesPerSecond, int doneFiles, int totalFiles) {
    QStringList parts;
    if (totalFiles > 0) {
        parts << files(doneFiles, totalFiles);
    }
    parts << bytes(done, total);
    const QString rate = speed(bytesPerSecond);
    if (!rate.isEmpty()) {
        parts << rate;
        const qint64 left = secondsLeft(done, total, bytesPerSecond);
        if (left >= 0) {
            parts << "осталось " + duration(left);
        }
    }
    return parts.join(QStringLiteral(" · "));
}

}  // namespace ProgressText
