/*
 * For root, sets the sandbox variable before anything can start Chromium, which reads it.
 */
#include "webengine.h"

#include <QtGlobal>
#include <QtWebEngine>
#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

void prepareWebEngine() {
#ifdef Q_OS_UNIX
    if (geteuid() == 0) {
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    }
#endif
    QtWebEngine::initialize();
}
