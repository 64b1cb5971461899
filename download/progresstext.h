#pragma once

#include <QString>

// The figures of a download as the status bar shows them, in Russian number formats (decimal
// comma, a space between thousands): "12,4 из 48,0 МБ · 1,2 МБ/с · осталось 30 с". Sizes count
// in units of 1024 (as the desktop's file manager shows them); megabytes and gigabytes carry one
// decimal, bytes and kilobytes none.
namespace ProgressText {

// "12,4 из 48,0 МБ", both in the unit of the total; "12,4 МБ" when the total is unknown (< 0).
QString bytes(qint64 done, qint64 total);
// "1,2 МБ/с", "850 КБ/с"; empty when the speed is unknown (< 0).
QString speed(double bytesPerSecond);
// "30 с", "2 мин 5 с", "1 ч 20 мин"; empty when unknown (< 0).
QString duration(qint64 seconds);
// "152 из 1 204 файлов", "1 из 21 файла".
QString files(int done, int total);
// The seconds left at this speed, rounded up; -1 when the speed or the total is unknown.
qint64 secondsLeft(qint64 done, qint64 total, double bytesPerSecond);
// The whole line: the file count when `totalFiles` > 0, the bytes, the speed and the time left,
// as far as they are known, joined by " · ".
QString line(qint64 done, qint64 total, double bytesPerSecond, int doneFiles = 0, int totalFiles = 0);

}  // namespace ProgressText
