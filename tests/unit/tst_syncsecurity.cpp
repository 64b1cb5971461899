// The device token at rest and the installer check that guards the update script.
#include "app/desktop.h"
#include "messagecapture.h"
#include "sync/installersignature.h"
#include "sync/selfupdate.h"
#include "sync/tokenvault.h"
#include "synctesthelpers.h"
#include "testinstallation.h"

#include <QSettings>
#include <QtTest>

#include <sodium.h>

namespace {

// Signs test installers with libsodium. The arrays get their full size before the constructor body
// runs, because crypto_sign_keypair writes into them without checking their length. sodium_init()
// must have run first, which initTestCase() sees to.
struct KeyPair {
    QByteArray publicKey = QByteArray(crypto_sign_PUBLICKEYBYTES, '\0');
    QByteArray secretKey = QByteArray(crypto_sign_SECRETKEYBYTES, '\0');
    KeyPair() {
        crypto_sign_keypair(reinterpret_cast<unsigned char *>(publicKey.data()),
                            reinterpret_cast<unsigned char *>(secretKey.data()));
    }
    // Builds the layout the verifier expects: payload, then the detached signature of 64 bytes,
    // then the magic at the very end. The signature covers the payload alone. Its length is fixed,
    // so the length output is not asked for.
    QByteArray signedFile(const QByteArray &payload) const {
        QByteArray signature(crypto_sign_BYTES, '\0');
        crypto_sign_detached(reinterpret_cast<unsigned char *>(signature.data()), nullptr,
                             reinterpret_cast<const unsigned char *>(payload.constData()), size_t(payload.size()),
                             reinterpret_cast<const unsigned char *>(secretKey.constData()));
        return payload + signature + QByteArray(InstallerSignature::kTrailerMagic);
    }
};

// Makes the given key the one installers are checked against. The file must be written and the
// environment variable set before the reload, which picks up both. The first 8 hex digits of the
// key go into the file name, so different key pairs get different files.
void useInstallerKey(const QByteArray &publicKey) {
    const QString path =
        appDirectory() + QString("/deployment-%1.ini").arg(QString::fromLatin1(publicKey.toHex().left(8)));
    QVERIFY(SyncTest::writeFile(path,
                                "[server]\norigin=http://127.0.0.1:9\nreachabilityUrl=http://127.0.0.1:9/\n"
                                "installerPublicKey=" +
                                    publicKey.toBase64() + "\n"));
    qputenv("NEVK_DEPLOYMENT", QFile::encodeName(path));
    DeploymentSettings::reload();
}

}  // namespace

// Covers two separate guards. The token tests look beneath TokenVault at the stored setting and
// the key file, and the installer tests build signed files and follow them from
// InstallerSignature::verify() to the start of the script.
class TestSyncSecurity : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() {
        // libsodium returns 0 on first use and 1 if it was already initialised; only a negative
        // result is a failure.
        QVERIFY(sodium_init() >= 0);
        SyncTest::setApplicationNames();
    }

    void tokenIsStoredSealed() {
        QVERIFY(TokenVault::store("secret-token-123"));
        QCOMPARE(TokenVault::load(), QString("secret-token-123"));
        // Reads the raw bytes, since a round trip through load() would succeed for an unsealed
        // token too.
        const QByteArray stored = SyncTest::readAll(TokenVault::settingsFile());
        QVERIFY2(!stored.contains("secret-token-123"), stored.constData());
        QSettings native(QSettings::NativeFormat, QSettings::UserScope, "NEVK", "NEVK app");
        QVERIFY(native.value("token").toString().startsWith("v1:"));
        const QFileInfo key(TokenVault::keyFile());
        QVERIFY(key.isFile());
        QCOMPARE(key.absolutePath(), QFileInfo(TokenVault::settingsFile()).absolutePath());
        // All group and other read and write bits must be clear: mode 0600 passes, 0640 does not.
        QCOMPARE(key.permissions() & (QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther),
                 QFile::Permissions());
        QCOMPARE(key.size(), qint64(crypto_secretbox_KEYBYTES));
        // The same key serves later stores.
        QVERIFY(TokenVault::store("second"));
        QCOMPARE(TokenVault::load(), QString("second"));
    }

    void unreadableTokenIsEmpty_data() {
        QTest::addColumn<QString>("stored");
        // The rows fail at successive stages: no "v1:" prefix, a prefix without valid base64, and
        // five decoded bytes, fewer than the 16 of a secretbox tag alone. The last value is only a
        // marker that the test replaces with an altered real token.
        QTest::newRow("plain text") << "secret-token-123";
        QTest::newRow("not base64 inside") << "v1:@@@@";
        QTest::newRow("too short") << "v1:" + QString::fromLatin1(QByteArray("short").toBase64());
        QTest::newRow("tampered") << "tamper";
    }
    void unreadableTokenIsEmpty() {
        QFETCH(QString, stored);
        // Makes sure that a key and a valid sealed token exist, so a failure to load comes from
        // the value written below and not from a missing key.
        QVERIFY(TokenVault::store("secret-token-123"));
        QSettings native(QSettings::NativeFormat, QSettings::UserScope, "NEVK", "NEVK app");
        if (stored == "tamper") {
            // mid(3) drops "v1:". Flipping the lowest bit of the last byte keeps the length and
            // the encoding valid, so only the authentication of the sealed data can notice the
            // change.
            QByteArray sealed = QByteArray::fromBase64(native.value("token").toString().mid(3).toLatin1());
            sealed[sealed.size() - 1] = char(sealed[sealed.size() - 1] ^ 1);
            stored = "v1:" + QString::fromLatin1(sealed.toBase64());
        }
        native.setValue("token", stored);
        // Writes the value out now, because the vault reads the setting through an object of its
        // own.
        native.sync();
        MessageCapture log;
        QCOMPARE(TokenVault::load(), QString());
        // A token that cannot be read must not end up in the log, and in the plain text row it is
        // the stored value itself.
        for (const QString &line : log.messages()) {
            QVERIFY(!line.contains("secret-token-123"));
        }
    }

    void installerSignature_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("verified");
        QTest::newRow("signed") << "signed" << true;
        QTest::newRow("payload changed") << "changed" << false;
        QTest::newRow("no trailer") << "plain" << false;
        QTest::newRow("signed with another key") << "otherkey" << false;
        QTest::newRow("no key configured") << "nokey" << false;
        QTest::newRow("shorter than a trailer") << "tiny" << false;
        QTest::newRow("missing") << "missing" << false;
    }
    void installerSignature() {
        QFETCH(QString, kind);
        QFETCH(bool, verified);
        const KeyPair keys;
        const KeyPair other;
        const QByteArray payload = QByteArray("MZ installer ") + QByteArray(100000, 'p');
        QByteArray file = (kind == "otherkey" ? other : keys).signedFile(payload);
        if (kind == "changed") {
            // The opening text is 13 bytes long, so index 20 lies in the run of "p". The length
            // and the trailer stay intact and only the signed content differs.
            file[20] = 'q';
        } else if (kind == "plain") {
            file = payload;
        } else if (kind == "tiny") {
            file = "NEVKSIG1";
        }
        const QString path = dataDirectory() + "f/rest/nevk-app.exe";
        // Clears the file of the previous row; otherwise the "missing" row would find an installer
        // there.
        QFile::remove(path);
        if (kind != "missing") {
            QVERIFY(SyncTest::writeFile(path, file));
        }
        if (kind == "nokey") {
            SyncTest::useOfflineDeployment();
        } else {
            useInstallerKey(keys.publicKey);
        }
        QString why;
        QCOMPARE(InstallerSignature::verify(path, &why), verified);
        // A reason is given exactly when the check fails, so a caller can log it without testing
        // for an empty text.
        QCOMPARE(why.isEmpty(), verified);
    }

    void updateScriptStartsOnlyForAVerifiedInstaller() {
        const QString marker = appDirectory() + "/updater-ran";
        const QString script = appDirectory() + "/Win32/updater.sh";
        QVERIFY(SyncTest::writeFile(script, "#!/bin/sh\necho \"$#\" > \"" + marker.toUtf8() + "\"\n"));
        QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        const KeyPair keys;
        useInstallerKey(keys.publicKey);
        const QString installer = dataDirectory() + "f/rest/nevk-app.exe";

        // The refused case comes first and uses the same path and key as the accepted one, so only
        // the content of the installer decides.
        QVERIFY(SyncTest::writeFile(installer, "unsigned installer"));
        MessageCapture log;
        QVERIFY(!SelfUpdate::runUpdateScript(installer));
        // The attempt, the script path and the data directory are logged even though the start is
        // refused.
        QVERIFY(log.contains("Update WIN32 app"));
        QVERIFY(log.contains(updateScriptPath()));
        QVERIFY(log.contains(dataDirectory()));
        QCOMPARE(log.startingWith("Installer not verified, the update is not started: " + installer).size(), 1);

        QVERIFY(SyncTest::writeFile(installer, keys.signedFile("signed installer")));
        QVERIFY(SelfUpdate::runUpdateScript(installer));
        // The shell creates the marker before echo fills it, so waiting for its existence alone
        // could catch an empty file.
        QTRY_VERIFY(QFile::exists(marker) && SyncTest::readAll(marker) == "0\n");
    }
};

NEVK_TEST_MAIN(TestSyncSecurity)
#include "tst_syncsecurity.moc"
