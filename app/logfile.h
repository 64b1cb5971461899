#pragma once

#include <QString>
#include <QtGlobal>

// The process-wide message handler: every message goes to one file per day in the logs
// directory, opened, appended to and closed for each entry under one lock.
void logMessageHandler(QtMsgType type, const QMessageLogContext &context, const QString &message);

// "2016-03-07.log" for the date stamp "07.03.2016".
QString logFileNameFor(const QString &dateStamp);
// The entry written for one message, without its line feed.
QString logEntryFor(QtMsgType type, const QString &message);
