#pragma once

#include <QFile>
#include <QString>
#include <QtGlobal>

// The process-wide message handler: every message goes to one file per day in the logs
// directory, one line at a time under one lock. The day's file stays open between messages.
void logMessageHandler(QtMsgType type, const QMessageLogContext &context, const QString &message);

// "2016-03-07.log" for the date stamp "07.03.2016".
QString logFileNameFor(const QString &dateStamp);
// The entry written for one message, without its line feed.
QString logEntryFor(QtMsgType type, const QString &message);

// One log file kept open: a line is appended to the file at `path`, which is opened (created when
// missing) on the first line, when the path changes (a new day) and when the file has gone.
// Not thread-safe: the handler serialises its calls.
class LogFile {
public:
    // False when the line could not be written (no such directory, no permission): it is lost.
    bool append(const QString &path, const QString &entry);
    void close();

private:
    QFile m_file;
};
