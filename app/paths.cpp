/*
 * Derives each directory from the current working directory by joining strings, so changing the
 * working directory at run time moves all of them.
 */
#include "paths.h"

#include <QDateTime>
#include <QDir>

QString appDirectoryFor(const QString &workingDirectory) {
    if (workingDirectory.contains(QLatin1String("Win32"))) {
        // The parent, by string: the working directory is always absolute.
        const QString path = QDir::cleanPath(workingDirectory);
        // Cleaning has removed any trailing slash. In "/opt/app/Win32" the last slash is at 8,
        // which leaves "/opt/app"; in "/Win32" it is at 0, and one character is kept so that the
        // result is "/" rather than empty.
        const int slash = path.lastIndexOf('/');
        return slash > 0 ? path.left(slash) : path.left(slash + 1);
    }
    return workingDirectory;
}

QString appDirectory() {
    return appDirectoryFor(QDir::currentPath());
}
QString dataDirectory() {
    return appDirectory() + "/data/";
}
QString logsDirectory() {
    return dataDirectory() + "logs/";
}
QString databasesDirectory() {
    return dataDirectory() + "Databases/";
}
QString filesDirectory() {
    return dataDirectory() + "f/";
}

QString dateStamp(const QDateTime &moment) {
    return moment.date().toString(QStringLiteral("dd.MM.yyyy"));
}

QString timeStamp(const QDateTime &moment) {
    const QTime t = moment.time();
    return QStringLiteral("%1:%2:%3").arg(t.hour()).arg(t.minute()).arg(t.second());
}

QString currentDateStamp() {
    return dateStamp(QDateTime::currentDateTime());
}
QString currentTimeStamp() {
    return timeStamp(QDateTime::currentDateTime());
}
