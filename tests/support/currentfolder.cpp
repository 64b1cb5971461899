/*
 * Remembers the current directory as a path, enters another, and returns on destruction.
 */
#include "currentfolder.h"

#include <QDir>

CurrentFolder::CurrentFolder(const QString &win32) : m_previous(QDir::currentPath()) {
    m_valid = QDir().mkpath(win32) && QDir::setCurrent(win32);
}

CurrentFolder::~CurrentFolder() {
    QDir::setCurrent(m_previous);
}
