/*
 * Puts a message handler in front of the current one and stores each message text in one
 * process-wide list. Instances hold no data of their own: a counter installs the handler with the
 * first and removes it with the last, so overlapping captures read the same list and clear()
 * empties it for all of them.
 */
#include "messagecapture.h"

#include <QMutex>
#include <QtGlobal>

namespace {

QMutex lock;
QStringList captured;
QtMessageHandler previous = nullptr;
int captures = 0;

void handler(QtMsgType type, const QMessageLogContext &context, const QString &message) {
    {
        // Held only for the append, so other threads need not wait for the previous handler's
        // output.
        QMutexLocker locker(&lock);
        captured.append(message);
    }
    if (previous) {
        previous(type, context, message);
    }
}

}  // namespace

MessageCapture::MessageCapture() {
    QMutexLocker locker(&lock);
    // Only the step from 0 to 1 installs. A second install would store handler as its own
    // predecessor, and it would then call itself without end.
    if (captures++ == 0) {
        captured.clear();
        previous = qInstallMessageHandler(handler);
    }
}

MessageCapture::~MessageCapture() {
    QMutexLocker locker(&lock);
    if (--captures == 0) {
        qInstallMessageHandler(previous);
        previous = nullptr;
    }
}

QStringList MessageCapture::messages() const {
    QMutexLocker locker(&lock);
    return captured;
}

int MessageCapture::count(const QString &text) const {
    return messages().count(text);
}

QStringList MessageCapture::startingWith(const QString &prefix) const {
    QStringList found;
    for (const QString &message : messages()) {
        if (message.startsWith(prefix)) {
            found.append(message);
        }
    }
    return found;
}

int MessageCapture::indexOf(const QString &text, int from) const {
    return messages().indexOf(text, from);
}

void MessageCapture::clear() {
    QMutexLocker locker(&lock);
    captured.clear();
}
