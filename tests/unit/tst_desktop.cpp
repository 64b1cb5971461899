// The door to the desktop: which URLs are handed over and which are refused.
#include "app/desktop.h"
#include "app/paths.h"
#include "testinstallation.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QtTest>

// Passes URLs to openExternally() and to the Desktop object and checks which ones come out at the
// other end. The recorder is registered with QDesktopServices as the handler for each scheme used
// here, so an accepted URL lands in its list and no real program starts. The registration is made
// once, before the first test, and the recorder lives as long as the test object. Each test
// empties the list before it looks at it.
class UrlRecorder : public QObject {
    Q_OBJECT
public:
    QList<QUrl> urls;
public Q_SLOTS:
    void open(const QUrl &url) { urls << url; }
};

class TestDesktop : public QObject {
    Q_OBJECT
    UrlRecorder m_recorder;

private Q_SLOTS:
    void initTestCase() {
        QDir().mkpath(filesDirectory() + "12");
        QFile file(filesDirectory() + "12/manual.pdf");
        QVERIFY(file.open(QIODevice::WriteOnly));
        // This link sits inside the data directory but leads to the temporary directory, for the
        // row that must be judged by where a path really ends.
        QVERIFY(QFile::link(QDir::tempPath(), dataDirectory() + "outside-link"));
        // Schemes that must be refused get a handler too: if one slipped through, it would appear
        // in the recorder's list and not start something on the machine.
        for (const char *scheme : {"http", "https", "mailto", "file", "javascript", "ftp", "smb"}) {
            QDesktopServices::setUrlHandler(scheme, &m_recorder, "open");
        }
    }

    void rule_data() {
        QTest::addColumn<QUrl>("url");
        QTest::addColumn<bool>("opened");
        QTest::newRow("web link") << QUrl("https://nevk.example/?utm_source=desktop_app") << true;
        QTest::newRow("plain http") << QUrl("http://nevk.example/catalog/") << true;
        QTest::newRow("mail link") << QUrl("mailto:order@nevk.example?subject=Заказ") << true;
        QTest::newRow("document in the data directory")
            << QUrl::fromLocalFile(filesDirectory() + "12/manual.pdf") << true;
        QTest::newRow("the data directory's folder") << QUrl::fromLocalFile(dataDirectory() + "Documents") << true;
        QTest::newRow("the installation's update script") << QUrl::fromLocalFile(updateScriptPath()) << true;
        QTest::newRow("another file of the installation")
            << QUrl::fromLocalFile(appDirectory() + "/Win32/nevk-app") << false;
        QTest::newRow("file outside") << QUrl::fromLocalFile("/etc/passwd") << false;
        // The text begins with the data directory, so only a cleaned path shows that it ends in
        // another folder.
        QTest::newRow("dot-dot out of the data directory")
            << QUrl::fromLocalFile(dataDirectory() + "f/../../Win32/translations/qt_ru.qm") << false;
        QTest::newRow("symbolic link out") << QUrl::fromLocalFile(dataDirectory() + "outside-link/x") << false;
        QTest::newRow("javascript") << QUrl("javascript:alert(1)") << false;
        QTest::newRow("ftp") << QUrl("ftp://nevk.example/file") << false;
        QTest::newRow("smb share") << QUrl("smb://server/share") << false;
        // An accepted scheme is not enough; a web link needs a host as well.
        QTest::newRow("web link without host") << QUrl("https:///path") << false;
        QTest::newRow("empty") << QUrl() << false;
    }
    void rule() {
        QFETCH(QUrl, url);
        QFETCH(bool, opened);
        m_recorder.urls.clear();
        if (!opened) {
            // A refusal must also be logged, since QtTest fails the row when the announced warning
            // does not come.
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^Refused to open"));
        }
        QCOMPARE(openExternally(url), opened);
        // The return value alone could be wrong, so the list must hold exactly this URL or
        // nothing.
        QCOMPARE(m_recorder.urls, opened ? QList<QUrl>{url} : QList<QUrl>{});
    }

    void qmlDoorUsesTheSameRule() {
        Desktop desktop;
        m_recorder.urls.clear();
        QVERIFY(desktop.openPath(filesDirectory() + "12/manual.pdf"));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^Refused to open"));
        QVERIFY(!desktop.openUrl("file:///etc/passwd"));
        // One entry after two calls: the first was opened, the second never reached the handler.
        QCOMPARE(m_recorder.urls.size(), 1);
    }
};

// QDesktopServices belongs to Qt Gui, hence the QGuiApplication.
NEVK_TEST_MAIN_IMPL(QGuiApplication, TestDesktop)
#include "tst_desktop.moc"
