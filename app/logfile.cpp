/*
 * Formats each message first, then appends it to the file of the current day while holding the
 * lock, so entries from several threads do not mix. The file name is worked out per entry, so a
 * run past midnight moves on to a new file.
 */
#include "logfile.h"

#include "paths.h"

#include <QFile>
#include <QMutex>
#include <QStringList>
#include <QTextStream>

QString logFileNameFor(const QString &dateStamp) {
    const QStringList parts = dateStamp.split('.');
    if (parts.size() != 3) {
        return dateStamp + ".log";
    }
    return parts.at(2) + "-" + parts.at(1) + "-" + parts.at(0) + ".log";
}

QString logEntryFor(QtMsgType type, const QString &message) {
    switch (type) {
        case QtDebugMsg:
            return QStringLiteral("Debug: %1").arg(message);
        case QtWarningMsg:
            return QStringLiteral("Warning: %1").arg(message);
        case QtCriticalMsg:
            return QStringLiteral("Critical: %1").arg(message);
        case QtFatalMsg:
            return QStringLiteral("Fatal: %1").arg(message);
        default:
            return QString();
    }
}

void logMessageHandler(QtMsgType type, const QMessageLogContext &, const QString &message) {
    static QMutex lock;
    const QString entry = logEntryFor(type, message);
    QMutexLocker locker(&lock);
    QFile file(logsDirectory() + logFileNameFor(currentDateStamp()));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append)) {
        return;  // nowhere to report to: the entry is lost, as documented
    }
    // Declared last and so destroyed first: the stream flushes into the file, the file closes, and
    // only then is the lock released.
    QTextStream stream(&file);
    stream << entry << '\n';
}
