#pragma once

#include <QString>
#include <QStringList>

// The process's open file descriptors as /proc/self/fd lists them: how many there are (sockets
// left out), and the files among them that have been deleted while open (their space stays taken
// until closed).
// Where the system has no /proc, `known` is false.
struct OpenFiles {
    bool known = false;
    int open = 0;
    QStringList deleted;

    // Those of the deleted files that lay below `folder`.
    QStringList deletedBelow(const QString &folder) const;

    static OpenFiles now();
};
