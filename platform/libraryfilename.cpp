/*
 * Converts a path for each platform; on Windows the separators become backslashes first, and a
 * lone surrogate yields an empty array.
 */
#include "libraryfilename.h"

#include <QDir>
#include <QFile>

#ifdef Q_OS_WIN
#include "platform/win32/utf8path.h"

#include <string>
#endif

QByteArray libraryFileName(const QString &path) {
#ifdef Q_OS_WIN
    std::string utf8;
    if (!win32::utf8FromWide(QDir::toNativeSeparators(path).toStdWString(), &utf8)) {
        return QByteArray();
    }
    return QByteArray(utf8.data(), int(utf8.size()));
#else
    return QFile::encodeName(path);
#endif
}
