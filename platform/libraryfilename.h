#pragma once

#include <QByteArray>
#include <QString>

// A file name in the form the C libraries of the backend take it (libzip's zip_open,
// libxlsxwriter's workbook_new, SQLite's sqlite3_open_v2): UTF-8 on Windows, where they make the
// wide name again themselves (the local code page cannot hold most names, C:\Users\Иван\ on a
// western system for one); the file system's encoding elsewhere. Empty when the name cannot be
// converted.
QByteArray libraryFileName(const QString &path);
