// ctest-labels: window network
// The question a proxy's 407 raises, answered in a real window: tinyproxy with basic
// authentication asks, a wrong password is asked for again, the right one lets the internet test
// through and is kept as the user chose; a declined question ends with the proxy's status.
#include "app/networkroute.h"
#include "app/qmltypes.h"
#include "app/settings.h"
#include "servertesthelpers.h"
#include "synctesthelpers.h"
#include "testinstallation.h"
#include "tinyproxy.h"

#include <QApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtTest>

#include <functional>

namespace {

// The dialog document of the program over a window of its own.
const char kWindow[] =
    "import QtQuick 2.5\n"
    "import QtQuick.Window 2.2\n"
    "import \"file://%1/ui\"\n"
    "Window {\n"
    "    width: 640; height: 480; visible: true\n"
    "    QtObject { id: droidSans; property string name: \"Noto Sans\" }\n"
    "    ProxyAuthDialog { objectName: \"proxyAuthDialog\"; anchors.fill: parent }\n"
    "}\n";

}  // namespace

// One proxy, engine and window serve all cases; init() resets the server and the proxy settings
// before each one. A case queues its answers first and then calls checkInternet(), because the
// questions come up while that call is still running.
class TestProxyDialog : public QObject {
    Q_OBJECT
private:
    CatalogueServer m_server;
    TinyProxy m_proxy;
    QQmlEngine m_engine;
    // Declared after the engine, so it is destroyed first: QML objects must not outlive the engine
    // that created them.
    std::unique_ptr<QQuickWindow> m_window;

    // Finds by objectName. Callers use the result unchecked, so the warning is what identifies a
    // name that no longer matches the QML.
    QQuickItem *item(const char *name) const {
        auto *found = m_window->findChild<QQuickItem *>(QLatin1String(name));
        if (!found) {
            qWarning() << "no item" << name;
        }
        return found;
    }

    // The click lands at scene coordinates, on whatever lies there, so the target must already be
    // visible and laid out.
    void click(QQuickItem *target) {
        const QPointF centre = target->mapToScene(QPointF(target->width() / 2, target->height() / 2));
        QTest::mouseClick(m_window.get(), Qt::LeftButton, Qt::NoModifier, centre.toPoint());
    }

    // The click gives the field focus, then select-all and Backspace empty it; otherwise a second
    // attempt could send "wrongs3cret". Only Latin-1 text can be typed, as toLatin1() turns other
    // characters into 0.
    void type(const char *field, const QString &text) {
        click(item(field));
        QTest::keyClick(m_window.get(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(m_window.get(), Qt::Key_Backspace);
        for (const QChar c : text) {
            QTest::keyClick(m_window.get(), c.toLatin1());
        }
    }

    // Each question the proxy raises is answered by the next step, once the dialog is on screen;
    // what the dialog said each time is collected.
    void answerWith(QList<std::function<void()>> steps, QStringList *texts) {
        // On the heap because the handler runs after answerWith() has returned. For the same
        // reason the list behind texts must outlive the connection.
        auto *pending = new QList<std::function<void()>>(std::move(steps));
        // The handler needs its own connection to disconnect itself, but connect() returns it only
        // after the lambda is built, so both share this holder.
        auto connection = std::make_shared<QMetaObject::Connection>();
        *connection = connect(&NetworkRoute::instance(), &NetworkRoute::credentialsRequested, this,
                              [this, pending, texts, connection] {
                                  // The signal can reach this handler before the dialog has
                                  // reacted to it, hence the wait.
                                  QTRY_VERIFY(item("proxyAuthDialog")->isVisible());
                                  QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
                                  *texts << item("proxyAuthText")->property("text").toString();
                                  if (!pending->isEmpty()) {
                                      pending->takeFirst()();
                                  }
                                  // With two steps, the second question empties the list and ends
                                  // the connection, so the handler does not carry over into the
                                  // next case.
                                  if (pending->isEmpty()) {
                                      disconnect(*connection);
                                      delete pending;
                                  }
                              });
    }

    // Captures its arguments by value since it runs later, from the signal. A click toggles the
    // check box, so keep relies on it being unticked beforehand.
    std::function<void()> login(const QString &password, bool keep) {
        return [this, password, keep] {
            type("proxyAuthUserField", QStringLiteral("alice"));
            type("proxyAuthPasswordField", password);
            if (keep) {
                click(item("proxyAuthKeepCheckBox"));
            }
            click(item("proxyAuthOkButton"));
        };
    }

private Q_SLOTS:
    void initTestCase() {
        SyncTest::setApplicationNames();
        QVERIFY2(m_server.start(), qPrintable(m_server.lastError()));
        QVERIFY2(m_proxy.start({"alice", "s3cret"}), qPrintable(m_proxy.lastError()));
        registerQmlTypes();
        QQmlComponent component(&m_engine);
        // The document has no base URL, so its import needs the absolute source directory put in
        // for %1.
        component.setData(QString::fromLatin1(kWindow).arg(NEVK_SOURCE_DIR).toUtf8(), QUrl());
        m_window.reset(qobject_cast<QQuickWindow *>(component.create()));
        // Null if the QML failed to load or its root is not a window.
        QVERIFY2(m_window, qPrintable(component.errorString()));
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
        QVERIFY(!item("proxyAuthDialog")->isVisible());
    }
    void init() {
        ServerTest::freshStart(m_server);
        // Storing and loading an empty choice first clears a password kept by the previous row,
        // which could otherwise answer the proxy without a question.
        QVERIFY(Settings::storeProxyChoice(ProxyChoice()));
        NetworkRoute::instance().loadSettings();
        ProxyChoice manual;
        manual.mode = ProxyChoice::Manual;
        manual.host = QStringLiteral("127.0.0.1");
        manual.port = m_proxy.port();
        NetworkRoute::instance().setChoice(manual);
    }

    void wrongThenRightPassword_data() {
        QTest::addColumn<bool>("keep");
        QTest::newRow("for this run") << false;
        QTest::newRow("kept in the settings") << true;
    }
    void wrongThenRightPassword() {
        QFETCH(bool, keep);
        QStringList texts;
        answerWith({login("wrong", false), login("s3cret", keep)}, &texts);
        QVERIFY(checkInternet());
        const QString proxy = "Прокси-сервер " + m_proxy.name();
        QCOMPARE(texts, QStringList({proxy + " просит имя пользователя и пароль.",
                                     proxy + " не принял имя пользователя и пароль. Введите их ещё раз."}));
        QTRY_VERIFY(!item("proxyAuthDialog")->isVisible());
        // The row "for this run" must leave the stored password empty; the other must store
        // "s3cret".
        QCOMPARE(Settings::proxyChoice().password, keep ? QString("s3cret") : QString());

        // The rest of the run asks no more.
        forgetInternetCheck();
        // In the row "for this run" the settings hold no password, so this passes only if the
        // accepted one is still remembered in memory.
        QVERIFY(checkInternet());
        QCOMPARE(texts.size(), 2);
    }

    void declined() {
        QStringList texts;
        answerWith({[this] { click(item("proxyAuthCancelButton")); }}, &texts);
        QVERIFY(!checkInternet());
        QCOMPARE(texts.size(), 1);
        // The status must name the proxy and its demand for a login, not just report a missing
        // connection.
        QCOMPARE(offlineStatus(), "Прокси-сервер " + m_proxy.name() + " требует имя пользователя и пароль");
        QTRY_VERIFY(!item("proxyAuthDialog")->isVisible());
    }
};

NEVK_TEST_MAIN_IMPL(QApplication, TestProxyDialog)
#include "tst_proxydialog.moc"
