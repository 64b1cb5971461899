#include "partfile.h"

#include "app/faultpoint.h"

#include <QDir>
#include <QFileInfo>

#include <cstdio>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

PartFile::PartFile(const QString &target)
    : m_target(target)
    , m_file(QFileInfo(target).absolutePath() + "/." + QFileInfo(target).fileName() + ".XXXXXX.part") {}

bool PartFile::open() {
    return m_file.open();
}

bool PartFile::commit() {
    if (!m_file.flush()) {
        return false;
    }
    m_file.close();
    const QString from = m_file.fileName();
    FaultPoint::reach("archive-rename");
#ifdef Q_OS_WIN
    const bool moved = MoveFileExW(reinterpret_cast<const wchar_t *>(QDir::toNativeSeparators(from).utf16()),
                                   reinterpret_cast<const wchar_t *>(QDir::toNativeSeparators(m_target).utf16()),
                                   MOVEFILE_REPLACE_EXISTING) != 0;
#else
    const bool moved = std::rename(QFile::encodeName(from).constData(), QFile::encodeName(m_target).constData()) == 0;
#endif
    if (!moved) {
        m_error = QStringLiteral("cannot replace %1").arg(m_target);
        return false;
    }
    m_file.setAutoRemove(false);
    return true;
}
