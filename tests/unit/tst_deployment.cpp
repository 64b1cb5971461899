// Deployment settings: defaults, key-by-key overrides, the environment variable versus the file
// beside the program, and values that are refused.
#include "app/deployment.h"
#include "app/paths.h"
#include "testinstallation.h"

#include <QDir>
#include <QFile>
#include <QtTest>

// Checks how deployment settings are read from an INI file on top of built-in defaults. A test
// writes a small file into the program's folder and builds a DeploymentSettings from its path, so
// values are compared without going through the shared instance. The test of the environment
// variable against the file beside the program does use that instance, and has to call reload()
// after changing its inputs. Refused values are expected to leave the default in place, which is
// why the refused rows state the default again. cleanup() takes away both inputs of the shared
// instance after a test.
class TestDeployment : public QObject {
    Q_OBJECT

    static QString writeFile(const QString &path, const QByteArray &text) {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            return QString();
        }
        file.write(text);
        // The local QFile is closed and flushed as the function returns, before the caller can
        // hand the path to a reader. A file that cannot be opened gives a null path instead.
        return path;
    }

private Q_SLOTS:
    // Qt Test runs this after each test function and each data row, a failed one included. Without
    // it a later reload() would still find the variable or the file that the environment test left
    // behind.
    void cleanup() {
        qunsetenv("NEVK_DEPLOYMENT");
        QFile::remove(appDirectory() + "/deployment.ini");
    }

    void defaults() {
        DeploymentSettings settings;
        QCOMPARE(settings.origin(), QString("https://catalog.nevk.example"));
        // The REST base is the origin with one slash added, while origin() itself has none; code
        // that joins paths must know which of the two it holds.
        QCOMPARE(settings.restBase(), QString("https://catalog.nevk.example/"));
        QCOMPARE(settings.reachabilityUrl(), QUrl("https://www.example.com/"));
        QCOMPARE(settings.reachabilityTimeoutMs(), 5000);
        QCOMPARE(settings.reachabilityCacheMs(), 10000);
        QCOMPARE(settings.transferTimeoutMs(), 30000);
        QCOMPARE(settings.parallelDownloads(), 6);
        QVERIFY(settings.caCertificates().isEmpty());
        QVERIFY(settings.installerPublicKey().isEmpty());
        QVERIFY(!settings.fullName().isEmpty());
        QVERIFY(settings.overrideFile().isEmpty());
    }

    void overrideKeyByKey() {
        const QString ca = writeFile(appDirectory() + "/ca.pem", "-----BEGIN CERTIFICATE-----\n");
        // The file names some keys and leaves out others on purpose: the missing ones must keep
        // their defaults. The origin ends in a slash here and is expected back without it.
        const QString path = writeFile(appDirectory() + "/mine.ini",
                                       "[server]\norigin=https://127.0.0.1:8443/\nreachabilityCacheMs=250\n"
                                       "transferTimeoutMs=1500\n"
                                       "caCertificates=ca.pem\n[maker]\nphone=+7 (000) 111-22-33\n"
                                       "fullName=Тестовая компания\n");
        DeploymentSettings settings(path);
        QCOMPARE(settings.origin(), QString("https://127.0.0.1:8443"));
        QCOMPARE(settings.reachabilityCacheMs(), 250);
        // This key is absent from the file, so 5000 is the default showing through next to the
        // overridden 250 and 1500.
        QCOMPARE(settings.reachabilityTimeoutMs(), 5000);
        QCOMPARE(settings.transferTimeoutMs(), 1500);
        // The file says just "ca.pem"; the expected value is the full path, so a relative name is
        // resolved against a folder and not returned as written.
        QCOMPARE(settings.caCertificates(), ca);
        QCOMPARE(settings.phone(), QString("+7 (000) 111-22-33"));
        QCOMPARE(settings.fullName(), QString("Тестовая компания"));
        QCOMPARE(settings.overrideFile(), path);
    }

    // Plain http is accepted for loopback hosts and refused for others. A refused origin falls
    // back to the default as a whole, and a refused number leaves 5000.
    void refusedValuesKeepTheDefault_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QString>("origin");
        QTest::addColumn<int>("timeout");
        QTest::newRow("http to a remote host")
            << QByteArray("[server]\norigin=http://catalog.nevk.example\n") << "https://catalog.nevk.example" << 5000;
        QTest::newRow("http to loopback")
            << QByteArray("[server]\norigin=http://127.0.0.1:8080\n") << "http://127.0.0.1:8080" << 5000;
        QTest::newRow("http to localhost")
            << QByteArray("[server]\norigin=http://localhost:8080\n") << "http://localhost:8080" << 5000;
        QTest::newRow("http to [::1]") << QByteArray("[server]\norigin=http://[::1]:8080\n") << "http://[::1]:8080"
                                       << 5000;
        // Comparing the beginning of the host name would let this one through as loopback, so the
        // whole host has to be judged.
        QTest::newRow("http to a host named like loopback")
            << QByteArray("[server]\norigin=http://127.0.0.1.example.com\n") << "https://catalog.nevk.example" << 5000;
        QTest::newRow("ftp") << QByteArray("[server]\norigin=ftp://catalog.nevk.example\n")
                             << "https://catalog.nevk.example" << 5000;
        // An origin is scheme, host and port. A single trailing slash is tolerated, as the
        // key-by-key test shows, but a real path makes the value refused even over https.
        QTest::newRow("origin with a path") << QByteArray("[server]\norigin=https://catalog.nevk.example/api\n")
                                            << "https://catalog.nevk.example" << 5000;
        QTest::newRow("bad number") << QByteArray("[server]\nreachabilityTimeoutMs=fast\n")
                                    << "https://catalog.nevk.example" << 5000;
        QTest::newRow("negative number") << QByteArray("[server]\nreachabilityTimeoutMs=-5\n")
                                         << "https://catalog.nevk.example" << 5000;
        QTest::newRow("unknown keys") << QByteArray("[server]\nport=1\n[other]\nx=y\n")
                                      << "https://catalog.nevk.example" << 5000;
        QTest::newRow("garbage") << QByteArray("\x01\x02 not an ini file ===\n[[[") << "https://catalog.nevk.example"
                                 << 5000;
    }
    void refusedValuesKeepTheDefault() {
        QFETCH(QByteArray, text);
        QFETCH(QString, origin);
        QFETCH(int, timeout);
        // One file per row: QSettings caches a file by name, size and time stamp.
        DeploymentSettings settings(
            writeFile(appDirectory() + "/case-" + QString::number(qHash(QTest::currentDataTag())) + ".ini", text));
        QCOMPARE(settings.origin(), origin);
        QCOMPARE(settings.reachabilityTimeoutMs(), timeout);
    }

    // The accepted range is 1 to 16, both ends included. Values outside it are not clamped: 17
    // gives the default 6 and not 16, and 0 gives 6 and not 1. A fraction is refused rather than
    // cut down to 2.
    void parallelDownloads_data() {
        QTest::addColumn<QString>("value");
        QTest::addColumn<int>("expected");
        QTest::newRow("one at a time") << "1" << 1;
        QTest::newRow("three") << "3" << 3;
        QTest::newRow("the most") << "16" << 16;
        QTest::newRow("none") << "0" << 6;
        QTest::newRow("beyond the most") << "17" << 6;
        QTest::newRow("negative") << "-2" << 6;
        QTest::newRow("not a number") << "six" << 6;
        QTest::newRow("a fraction") << "2.5" << 6;
    }
    // The row's tag is hashed into the file name for the same reason as above: a reused name could
    // bring back another row's cached contents.
    void parallelDownloads() {
        QFETCH(QString, value);
        QFETCH(int, expected);
        DeploymentSettings settings(
            writeFile(appDirectory() + "/parallel-" + QString::number(qHash(QTest::currentDataTag())) + ".ini",
                      "[server]\nparallelDownloads=" + value.toUtf8() + "\n"));
        QCOMPARE(settings.parallelDownloads(), expected);
    }

    void refusedValueIsLogged() {
        // The expectation has to be set before the settings are built, since the warning comes
        // from the constructor. Qt Test fails the test if the message does not arrive, so the key
        // and the refused value must both appear in it.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("server/origin .*default kept: http://example.org"));
        DeploymentSettings settings(writeFile(appDirectory() + "/logged.ini", "[server]\norigin=http://example.org\n"));
        QCOMPARE(settings.origin(), QString("https://catalog.nevk.example"));
    }

    void environmentWinsOverTheFileBesideTheProgram() {
        writeFile(appDirectory() + "/deployment.ini", "[maker]\nphone=beside\n");
        // The file must exist before reload(), because that call is what makes the shared instance
        // read its sources again.
        DeploymentSettings::reload();
        QCOMPARE(DeploymentSettings::instance().phone(), QString("beside"));
        // deployment.ini with "beside" is still in place at this point, so getting "from env"
        // proves precedence and not just that the variable is read.
        qputenv("NEVK_DEPLOYMENT", writeFile(appDirectory() + "/env.ini", "[maker]\nphone=from env\n").toLocal8Bit());
        DeploymentSettings::reload();
        QCOMPARE(DeploymentSettings::instance().phone(), QString("from env"));
    }

    // Texts with commas (an address) come back whole; the map's service host must be https or
    // loopback like the server's origin.
    void makerTextsAndMapHost() {
        DeploymentSettings defaults;
        // QSettings splits an unquoted INI value at its commas into a list. The default contains
        // ", " too, so it shows that joined texts are the normal case.
        QVERIFY2(defaults.address().contains(", "), qPrintable(defaults.address()));
        QVERIFY(defaults.mapServicesHost().isEmpty());
        DeploymentSettings local(writeFile(appDirectory() + "/map.ini",
                                           "[maker]\naddress=1, Улица, 2\n[map]\nservicesHost=http://127.0.0.1:9/\n"));
        QCOMPARE(local.address(), QString("1, Улица, 2"));
        // The trailing slash is kept here, unlike the one of the server's origin.
        QCOMPARE(local.mapServicesHost(), QString("http://127.0.0.1:9/"));
        // A remote http host falls back to the default of this key, which is empty, so callers
        // have to cope with having no map host.
        DeploymentSettings remote(
            writeFile(appDirectory() + "/map2.ini", "[map]\nservicesHost=http://tiles.example.org/\n"));
        QVERIFY(remote.mapServicesHost().isEmpty());
    }

    void installerKeyMustBeAnEd25519Key() {
        // An Ed25519 public key is 32 bytes, which base64 writes as 44 characters. The second
        // value has 8 characters, enough for 6 bytes at most, so it is refused although its
        // alphabet is right.
        const QByteArray good = QByteArray(32, 'k').toBase64();
        DeploymentSettings accepted(writeFile(appDirectory() + "/k.ini", "[server]\ninstallerPublicKey=" + good));
        QCOMPARE(accepted.installerPublicKey(), QString(good));
        DeploymentSettings refused(writeFile(appDirectory() + "/k2.ini", "[server]\ninstallerPublicKey=c2hvcnQ="));
        QVERIFY(refused.installerPublicKey().isEmpty());
    }
};

NEVK_TEST_MAIN(TestDeployment)
#include "tst_deployment.moc"
