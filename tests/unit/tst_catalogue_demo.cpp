// ctest-labels: network
// scripts/demo-setup as scripts/run sources it: the demo catalogue is made once and cached, the
// server answers over TLS with the CA the deployment file names, and it is gone when the
// script's shell ends.
#include "testinstallation.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

namespace {

struct Run {
    int exitCode = -1;
    QString out;
    QString err;
};

// Whether the process `pid` is (still) a catalogue server.
bool isCatalogueServer(const QString &pid) {
    // A finished process has no such file, so the open fails and the answer is false. Checking the
    // name as well covers a pid that the system has since given to another program.
    QFile cmdline(QStringLiteral("/proc/%1/cmdline").arg(pid));
    return cmdline.open(QIODevice::ReadOnly) && cmdline.readAll().contains("catalogue-server");
}

}  // namespace

// The two tests build on each other: the first makes the catalogue in m_top and the second finds
// it there. QtTest runs the slots in the order they are declared, so this order has to stay.
class TestCatalogueDemo : public QObject {
    Q_OBJECT

    QTemporaryDir m_top;  // stands for the repository: build/ and scripts/ point at the real ones

    // Sources demo-setup in a shell like scripts/run does, then runs `then` in that shell.
    Run source(const QString &then) {
        // top and root are set before demo-setup is sourced, and set -e ends the shell at the
        // first command that fails. The text in then is appended after arg(), so a percent sign in
        // it is not taken for a placeholder.
        const QString script = QStringLiteral(
                                   "set -euo pipefail\n"
                                   "top='%1'\n"
                                   "root=\"$top/demo/install\"\n"
                                   "mkdir -p \"$root\"\n"
                                   "source \"$top/scripts/demo-setup\"\n")
                                   .arg(m_top.path()) +
                               then;
        QProcess shell;
        shell.start(QStringLiteral("bash"), {QStringLiteral("-c"), script});
        Run run;
        // Making the catalogue may take a while, hence two minutes. A shell that is still running
        // after that is killed and waited for, so that its output can be collected.
        if (!shell.waitForFinished(120000)) {
            shell.kill();
            shell.waitForFinished();
        }
        run.exitCode = shell.exitCode();
        run.out = QString::fromUtf8(shell.readAllStandardOutput());
        run.err = QString::fromUtf8(shell.readAllStandardError());
        return run;
    }

    QString deploymentValue(const QString &key) const {
        // The file is opened anew on each call, so a value read after the second run is the one
        // that run left.
        QSettings ini(m_top.filePath(QStringLiteral("demo/install/deployment.ini")), QSettings::IniFormat);
        return ini.value(key).toString();
    }

private Q_SLOTS:
    void initTestCase() {
        QVERIFY(m_top.isValid());
        // Links are enough because demo/ is created beside them in the temporary folder, which
        // keeps the catalogue out of the real source tree.
        QVERIFY(QFile::link(QStringLiteral(NEVK_BINARY_DIR), m_top.filePath(QStringLiteral("build"))));
        QVERIFY(QFile::link(QStringLiteral(NEVK_SOURCE_DIR "/scripts"), m_top.filePath(QStringLiteral("scripts"))));
    }

    void firstRunMakesServesAndStops() {
        // These commands use only what deployment.ini says, as a client would. curl -f turns an
        // HTTP error into a failed command, which ends the shell. The echo after the first answer
        // puts the JSON on a line of its own, where the expression below looks for it.
        const Run run = source(QStringLiteral(
            "origin=$(sed -n 's/^origin=//p' \"$root/deployment.ini\")\n"
            "ca=$(sed -n 's/^caCertificates=//p' \"$root/deployment.ini\")\n"
            "curl -fsS --cacert \"$ca\" \"$origin/restapi/get-sync-info\"; echo\n"
            "curl -fsS --cacert \"$ca\" \"$(sed -n 's/^reachabilityUrl=//p' \"$root/deployment.ini\")\"\n"
            "echo \"pid=$demo_server_pid\"\n"));
        QVERIFY2(run.exitCode == 0, qPrintable(run.out + run.err));
        QVERIFY(run.out.contains(QStringLiteral("making the demo catalogue")));

        const QString origin = deploymentValue(QStringLiteral("server/origin"));
        // Only the form of the address is checked, since the port is not fixed.
        QVERIFY2(QRegularExpression(QStringLiteral("^https://127\\.0\\.0\\.1:\\d+$")).match(origin).hasMatch(),
                 qPrintable(origin));
        QCOMPARE(deploymentValue(QStringLiteral("server/reachabilityUrl")), origin + "/reachability");
        QVERIFY(QFileInfo(deploymentValue(QStringLiteral("server/caCertificates"))).isFile());
        QFile key(m_top.filePath(QStringLiteral("demo/catalogue/published/installer-public-key.txt")));
        QVERIFY(key.open(QIODevice::ReadOnly));
        QCOMPARE(deploymentValue(QStringLiteral("server/installerPublicKey")),
                 QString::fromLatin1(key.readAll().trimmed()));

        const QString answer = QRegularExpression(QStringLiteral("^\\{.*$"), QRegularExpression::MultilineOption)
                                   .match(run.out)
                                   .captured(0);
        const QJsonObject info = QJsonDocument::fromJson(answer.toUtf8()).object();
        // The size the server announces has to be that of the catalogue file on disk.
        QCOMPARE(info["db"].toObject()["file"].toObject()["size"].toInt(),
                 int(QFileInfo(m_top.filePath(QStringLiteral("demo/catalogue/demo.sqlite"))).size()));
        QVERIFY(run.out.contains(QStringLiteral("ok\n")));

        // The server went away with the shell.
        const QString pid = QRegularExpression(QStringLiteral("pid=(\\d+)")).match(run.out).captured(1);
        QVERIFY(!pid.isEmpty());
        // The server may take a moment to end after the shell has, so this checks repeatedly for
        // up to 10 seconds.
        QTRY_VERIFY_WITH_TIMEOUT(!isCatalogueServer(pid), 10000);
    }

    void secondRunUsesTheCache() {
        // An unchanged modification time shows that the second run did not write the catalogue
        // again.
        const QDateTime made = QFileInfo(m_top.filePath(QStringLiteral("demo/catalogue/demo.sqlite"))).lastModified();
        const QString before = deploymentValue(QStringLiteral("server/caCertificates"));
        // With nothing to run afterwards, the shell only does the setup and ends.
        const Run run = source(QString());
        QVERIFY2(run.exitCode == 0, qPrintable(run.out + run.err));
        QVERIFY(!run.out.contains(QStringLiteral("making the demo catalogue")));
        QCOMPARE(QFileInfo(m_top.filePath(QStringLiteral("demo/catalogue/demo.sqlite"))).lastModified(), made);
        QCOMPARE(deploymentValue(QStringLiteral("server/caCertificates")), before);
    }
};

NEVK_TEST_MAIN(TestCatalogueDemo)
#include "tst_catalogue_demo.moc"
