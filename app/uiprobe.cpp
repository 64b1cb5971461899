/*
 * Answers test commands about the running UI over a local socket, one JSON line in and one JSON
 * line out. Nothing starts unless the environment variable names a socket; the probe then belongs
 * to the engine and is destroyed with it. Each full line a client sends goes to answer(), which
 * looks objects up afresh by walking from the engine's root objects. The frame counters are fed by
 * the main window's frameSwapped signal, while stall figures come from a timer that runs only
 * after the first "stall" command.
 */
#include "uiprobe.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocalServer>
#include <QLocalSocket>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSet>

void UiProbe::startIfRequested(QQmlApplicationEngine *engine) {
    const QString socketName = qEnvironmentVariable("NEVK_UI_PROBE");
    if (!socketName.isEmpty()) {
        new UiProbe(engine, socketName);
    }
}

// The engine must have loaded its main window by now: with no root object value(0) is null, no
// frame signal is connected and the "frames" figures stay 0.
UiProbe::UiProbe(QQmlApplicationEngine *engine, const QString &socketName)
    : QObject(engine), m_engine(engine), m_server(new QLocalServer(this)) {
    // On Unix a socket file left by a crashed run would make listen() fail, so it is removed
    // first.
    QLocalServer::removeServer(socketName);
    // Limits the socket to the current user; the option takes effect only if it is set before
    // listen().
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!m_server->listen(socketName)) {
        qWarning() << "UI probe: cannot listen on" << socketName << m_server->errorString();
        return;
    }
    qDebug() << "UI probe listening on" << socketName;
    connect(m_server, &QLocalServer::newConnection, this, &UiProbe::onNewConnection);
    // Frame times let a benchmark tell when the window first showed something.
    if (auto *window = qobject_cast<QQuickWindow *>(engine->rootObjects().value(0))) {
        // The direct connection runs the lambda on the thread that emits the signal, so the time
        // is that of the swap and not of the moment the probe's event loop gets to it. This is why
        // the counters are atomic.
        connect(
            window, &QQuickWindow::frameSwapped, this,
            [this] {
                const qint64 now = QDateTime::currentMSecsSinceEpoch();
                m_lastFrameMs = now;
                // The post-increment gives the count before this frame, so only the very first
                // frame sets m_firstFrameMs.
                if (m_frames++ == 0) {
                    m_firstFrameMs = now;
                }
            },
            Qt::DirectConnection);
    }
}

void UiProbe::onNewConnection() {
    // One signal may stand for several waiting clients, so the queue is drained until it returns
    // null.
    while (QLocalSocket *socket = m_server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { onReadyRead(socket); });
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    }
}

void UiProbe::onReadyRead(QLocalSocket *socket) {
    // A partial line stays in the socket's buffer until its newline arrives, and several lines
    // received together are answered in order. Compact JSON holds no raw newline, so the one added
    // here ends the reply.
    while (socket->canReadLine()) {
        socket->write(answer(socket->readLine().trimmed()) + '\n');
    }
}

// Walks breadth first: objects are taken from the front of the queue and their children added at
// the back, so matches nearer the roots come first.
QList<QObject *> UiProbe::objectsNamed(const QString &name) const {
    // Items of views and repeaters are not always QObject children of the item that shows
    // them, so the walk follows both the object tree and the visual tree.
    QList<QObject *> found;
    QSet<QObject *> seen;
    QList<QObject *> pending = m_engine->rootObjects();
    while (!pending.isEmpty()) {
        QObject *object = pending.takeFirst();
        // An item reachable through both trees is queued twice; the set keeps it from being
        // reported twice and the walk from going round in circles.
        if (!object || seen.contains(object)) {
            continue;
        }
        seen.insert(object);
        if (object->objectName() == name) {
            found << object;
        }
        pending << object->children();
        if (auto *window = qobject_cast<QQuickWindow *>(object)) {
            pending << window->contentItem();
        }
        if (auto *item = qobject_cast<QQuickItem *>(object)) {
            for (QQuickItem *child : item->childItems()) {
                pending << child;
            }
        }
    }
    return found;
}

namespace {
constexpr double kReportedStallMs = 50;
}  // namespace

// The first call only starts the measurement and returns 0; later calls return the longest gap and
// begin a new period.
double UiProbe::takeLongestStall() {
    if (!m_stallTimer.isActive()) {
        m_stallTimer.setInterval(5);
        m_stallTimer.setTimerType(Qt::PreciseTimer);
        connect(&m_stallTimer, &QTimer::timeout, this,
                [this] {
                    // The gap includes the timer's own 5 ms interval, so an idle loop reads about
                    // 5 and not 0, while a handler that blocks for 200 ms gives about 200 and is
                    // logged.
                    const double gapMs = m_sinceTick.nsecsElapsed() / 1e6;
                    m_longestStallMs = qMax(m_longestStallMs, gapMs);
                    m_sinceTick.restart();
                    if (gapMs > kReportedStallMs) {
                        // Placed among the log's lines, it shows what held the window up.
                        qDebug().noquote()
                            << QStringLiteral("UI probe: the event loop stood still for %1 ms").arg(gapMs, 0, 'f', 0);
                    }
                });
        m_stallTimer.start();
        m_sinceTick.start();
        return 0;
    }
    // The gap under way counts too: the answer itself comes from the event loop.
    const double longest = qMax(m_longestStallMs, m_sinceTick.nsecsElapsed() / 1e6);
    m_longestStallMs = 0;
    return longest;
}

// Text that is not a JSON object parses to an empty one, so its cmd is empty and the reply is
// "unknown command".
QByteArray UiProbe::answer(const QByteArray &request) {
    const QJsonObject command = QJsonDocument::fromJson(request).object();
    const QString cmd = command.value("cmd").toString();
    QJsonObject reply{{"ok", true}};
    if (cmd == QLatin1String("find")) {
        QJsonArray items;
        for (QObject *object : objectsNamed(command.value("name").toString())) {
            QJsonObject entry;
            if (auto *item = qobject_cast<QQuickItem *>(object)) {
                // An item outside any window has no screen position and is reported at 0, 0.
                const QPointF topLeft = item->window() ? item->mapToGlobal(QPointF(0, 0)) : QPointF();
                entry = {{"x", topLeft.x()},
                         {"y", topLeft.y()},
                         {"w", item->width()},
                         {"h", item->height()},
                         {"visible", item->isVisible()},
                         {"enabled", item->isEnabled()}};
            } else if (auto *window = qobject_cast<QQuickWindow *>(object)) {
                entry = {{"x", window->x()},
                         {"y", window->y()},
                         {"w", window->width()},
                         {"h", window->height()},
                         {"visible", window->isVisible()},
                         {"enabled", true}};
            }
            // An object that is neither item nor window still adds an empty entry, so positions in
            // this list match the "index" that "prop" takes.
            items.append(entry);
        }
        reply.insert("items", items);
    } else if (cmd == QLatin1String("prop")) {
        const QList<QObject *> objects = objectsNamed(command.value("name").toString());
        const int index = command.value("index").toInt(0);
        // A missing index means the first match; with two matches, 0 and 1 are accepted and 2 is
        // refused.
        if (index < 0 || index >= objects.size()) {
            return QJsonDocument(QJsonObject{{"ok", false}, {"error", "no such object"}})
                .toJson(QJsonDocument::Compact);
        }
        // A property the object does not have gives an invalid variant, which is sent as null with
        // ok still true.
        const QVariant value = objects.at(index)->property(command.value("prop").toString().toUtf8());
        reply.insert("value", QJsonValue::fromVariant(value));
    } else if (cmd == QLatin1String("grab")) {
        auto *window = qobject_cast<QQuickWindow *>(m_engine->rootObjects().value(0));
        // Without a main window the grab is skipped and ok becomes false, as it does when the
        // image cannot be written.
        const bool saved = window && window->grabWindow().save(command.value("path").toString());
        reply.insert("ok", saved);
    } else if (cmd == QLatin1String("focus")) {
        // The item the keys go to, with the names of the items it lies in (innermost first), so
        // a scenario can tell where Tab has taken the focus.
        auto *window = qobject_cast<QQuickWindow *>(m_engine->rootObjects().value(0));
        QJsonArray names;
        // With no window or no focused item the loop does not run and the list is empty; unnamed
        // items on the way up are left out.
        for (QQuickItem *item = window ? window->activeFocusItem() : nullptr; item; item = item->parentItem()) {
            if (!item->objectName().isEmpty()) {
                names.append(item->objectName());
            }
        }
        reply.insert("names", names);
    } else if (cmd == QLatin1String("frames")) {
        reply.insert("count", m_frames.load());
        reply.insert("first", m_firstFrameMs.load());
        reply.insert("last", m_lastFrameMs.load());
    } else if (cmd == QLatin1String("stall")) {
        reply.insert("longest", takeLongestStall());
    } else {
        reply = {{"ok", false}, {"error", "unknown command"}};
    }
    return QJsonDocument(reply).toJson(QJsonDocument::Compact);
}
