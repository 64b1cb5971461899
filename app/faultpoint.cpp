/*
 * Compares each name with the environment variable as it was at the first call; later changes to
 * the variable have no effect.
 */
#include "faultpoint.h"

#include <QByteArray>
#include <QDebug>

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <signal.h>
#include <unistd.h>
#endif

void FaultPoint::reach(const char *name) {
    static const QByteArray armed = qgetenv("NEVK_FAULT_POINT");
    if (armed.isEmpty() || armed != name) {
        return;
    }
    qWarning().noquote() << "Fault point reached:" << name;
#ifdef Q_OS_WIN
    TerminateProcess(GetCurrentProcess(), 137);
#else
    ::kill(::getpid(), SIGKILL);
#endif
}
