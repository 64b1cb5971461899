#pragma once

#include <QString>

// The program's directory layout. The application directory follows the current working
// directory; a path containing "Win32" anywhere stands for its parent, so starting from the
// installation root or from its Win32 folder gives the same data directory. Every call
// computes the path afresh and creates nothing.
QString appDirectory();
QString dataDirectory();       // appDirectory() + "/data/"
QString logsDirectory();       // dataDirectory() + "logs/"
QString databasesDirectory();  // dataDirectory() + "Databases/"
QString filesDirectory();      // dataDirectory() + "f/"

// The same rule on a given working directory, for callers (and tests) that have one.
QString appDirectoryFor(const QString &workingDirectory);

// Local date as DD.MM.YYYY and time as H:M:S without leading zeros.
QString currentDateStamp();
QString currentTimeStamp();

class QDateTime;
QString dateStamp(const QDateTime &moment);
QString timeStamp(const QDateTime &moment);
