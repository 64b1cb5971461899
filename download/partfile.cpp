#include "partfile.h"

#include <QDir>
#include <QFileInfo>

#include <cstdio>

#ifdef Q_OS_WIN
#include "platform/win32/replacefile.h"

#include <QDebug>
#else
#include <sys/stat.h>
#endif

namespace {

#ifndef Q_OS_WIN
// The process's file creation mask. Read once: umask() can only be read by setting it.
mode_t creationMask() {
    static const mode_t mask = [] {
        const mode_t current = ::umask(022);
        ::umask(current);
        return current;
    }();
    return mask;
}
#endif

}  // namespace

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
#ifndef Q_OS_WIN
    // A temporary file is made private (0600) and the rename keeps that; a finished download is
    // an ordinary file, with the mode any file the program writes gets.
    if (::fchmod(m_file.handle(), 0666 & ~creationMask()) != 0) {
        m_error = QStringLiteral("cannot set the mode of %1").arg(m_file.fileName());
        return false;
    }
#endif
    m_file.close();
    const QString from = m_file.fileName();
#ifdef Q_OS_WIN
    const unsigned long error = win32::replaceByRename(QDir::toNativeSeparators(from).toStdWString(),
                                                       QDir::toNativeSeparators(m_target).toStdWString());
    if (error != 0) {
        qWarning().noquote() << "Windows error" << error << "replacing" << m_target;
    }
    const bool moved = error == 0;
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
