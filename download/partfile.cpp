#include "partfile.h"

#include "app/faultpoint.h"

#include <QDir>
#include <QFileInfo>

#include <cstdio>

#ifdef Q_OS_WIN
#include "platform/win32/replacefile.h"

#include <QDebug>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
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
    , m_temporary(QFileInfo(target).absolutePath() + "/." + QFileInfo(target).fileName() + ".XXXXXX.part")
    , m_file(m_temporary) {}

PartFile::PartFile(const QString &target, qint64 keep)
    : m_target(target), m_named(resumePath(target)), m_keep(keep), m_file(m_named) {}

bool PartFile::open() {
    if (!isResumable()) {
        return m_temporary.open();
    }
    if (m_keep <= 0) {
        return m_named.open(QIODevice::WriteOnly | QIODevice::Truncate);
    }
    if (!m_named.open(QIODevice::ReadWrite) || m_named.size() < m_keep || !m_named.resize(m_keep) ||
        !m_named.seek(m_keep)) {
        m_error = QStringLiteral("cannot continue %1 at byte %2").arg(m_named.fileName()).arg(m_keep);
        m_named.close();
        return false;
    }
    return true;
}

bool PartFile::keep() {
    if (!m_file.isOpen()) {
        return true;
    }
    const bool flushed = m_file.flush();
    m_file.close();
    return flushed;
}

#ifndef Q_OS_WIN
bool PartFile::linkAsNewTarget() {
    // Where no target is there yet, the written file is linked in under the target's name: it
    // appears whole, in one step, as a rename would bring it. When the target exists (or comes
    // meanwhile) the link fails and the rename replaces it.
    const QByteArray target = QFile::encodeName(m_target);
    const QByteArray written = "/proc/self/fd/" + QByteArray::number(m_file.handle());
    return ::linkat(AT_FDCWD, written.constData(), AT_FDCWD, target.constData(), AT_SYMLINK_FOLLOW) == 0;
}
#endif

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
    FaultPoint::reach("archive-rename");
#ifndef Q_OS_WIN
    if (!isResumable() && linkAsNewTarget()) {
        m_file.close();
        return true;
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
    m_temporary.setAutoRemove(false);
    return true;
}
