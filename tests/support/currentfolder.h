#pragma once

#include <QString>

// Moves the process into another installation's Win32 folder (made if missing) for the life of
// the object, so the program's paths follow it there; the previous folder comes back after.
class CurrentFolder {
public:
    explicit CurrentFolder(const QString &win32);
    ~CurrentFolder();
    CurrentFolder(const CurrentFolder &) = delete;
    CurrentFolder &operator=(const CurrentFolder &) = delete;

    bool isValid() const { return m_valid; }

private:
    QString m_previous;
    bool m_valid = false;
};
