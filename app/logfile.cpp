#include "logfile.h"

#include "paths.h"

#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QStringList>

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

bool LogFile::append(const QString &path, const QString &entry) {
    // A file removed meanwhile (the logs directory deleted) is not written on unseen: the entry
    // goes to a file of that name again, or is lost when it cannot be made.
    if (!m_file.isOpen() || m_file.fileName() != path || !QFileInfo::exists(path)) {
        m_file.close();
        m_file.setFileName(path);
        if (!m_file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered)) {
            return false;
        }
    }
    // Unbuffered: each line is in the file when this returns, as if the file had been closed.
    QByteArray line = entry.toLocal8Bit();
    line.append('\n');
    return m_file.write(line) == line.size();
}

void LogFile::close() {
    m_file.close();
}

void logMessageHandler(QtMsgType type, const QMessageLogContext &, const QString &message) {
    static QMutex lock;
    // Never destroyed: messages may come from other static objects' destructors at exit.
    static auto *const file = new LogFile;
    const QString entry = logEntryFor(type, message);
    QMutexLocker locker(&lock);
    file->append(logsDirectory() + logFileNameFor(currentDateStamp()), entry);
}
