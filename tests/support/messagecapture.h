#pragma once

#include <QStringList>

// Collects every message of the process while it lives (and still passes them on to the
// previous handler), so tests can check the log lines a behaviour writes.
class MessageCapture {
public:
    MessageCapture();
    ~MessageCapture();

    MessageCapture(const MessageCapture &) = delete;
    MessageCapture &operator=(const MessageCapture &) = delete;

    QStringList messages() const;
    // Messages equal to `text`.
    int count(const QString &text) const;
    // Messages that begin with `prefix`.
    QStringList startingWith(const QString &prefix) const;
    bool contains(const QString &text) const { return count(text) > 0; }
    // Index of the first message equal to `text` at or after `from`, or -1.
    int indexOf(const QString &text, int from = 0) const;
    void clear();
};
