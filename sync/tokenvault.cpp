/*
 * Keeps small secrets in the user's native settings, sealed so that the stored text alone does not
 * reveal them. storeSecret() turns a value into UTF-8, seals it and writes it as a prefix followed
 * by Base64; loadSecret() goes the same way back. Sealing uses the Windows data protection calls
 * there and libsodium's secretbox elsewhere, with a random key in a file beside the settings. A
 * secret that cannot be opened is reported as absent.
 */
#include "tokenvault.h"

#include <QByteArray>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>

#include <memory>

#ifdef Q_OS_WIN
#include "platform/win32/dpapi.h"

#include <string>
#else
#include <sodium.h>
#endif

namespace TokenVault {

namespace {

// Marks the stored format: loadSecret() refuses a value that does not begin with it, so a changed
// prefix makes the values stored before unreadable.
const char kPrefix[] = "v1:";
const char kTokenKey[] = "token";

std::unique_ptr<QSettings> nativeSettings() {
    return std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("NEVK"),
                                       QStringLiteral("NEVK app"));
}

#ifdef Q_OS_WIN

// In both variants an empty result means failure, and storeSecret() then leaves the stored value
// untouched.
QByteArray seal(const QByteArray &plain) {
    std::string sealed;
    unsigned long error = 0;
    if (!win32::protectForUser(plain.toStdString(), L"NEVK app", &sealed, &error)) {
        qWarning().noquote() << "A secret cannot be protected, Windows error" << error;
        return QByteArray();
    }
    // The size is passed along because sealed bytes may contain zeros, at which a bare char
    // pointer would stop.
    return QByteArray(sealed.data(), int(sealed.size()));
}

bool unseal(const QByteArray &sealed, QByteArray *plain) {
    std::string opened;
    if (!win32::unprotectForUser(sealed.toStdString(), &opened)) {
        return false;
    }
    *plain = QByteArray(opened.data(), int(opened.size()));
    return true;
}

#else

bool sodiumReady() {
    // sodium_init() returns 1 when it has run before and a negative value on failure. The static
    // keeps the first result for the whole run.
    static const bool ready = sodium_init() >= 0;
    return ready;
}

// The per-user key, made on first use.
QByteArray userKey(bool create) {
    QFile file(keyFile());
    if (file.open(QIODevice::ReadOnly)) {
        const QByteArray key = file.readAll();
        if (key.size() == crypto_secretbox_KEYBYTES) {
            return key;
        }
        // A key of the wrong size is not replaced: a new one could not open what was sealed
        // before.
        qWarning().noquote() << "Token key file has a wrong size:" << keyFile();
        return QByteArray();
    }
    // unseal() passes false, since a key made now could not open an existing value.
    if (!create) {
        return QByteArray();
    }
    QDir().mkpath(QFileInfo(keyFile()).absolutePath());
    QByteArray key(crypto_secretbox_KEYBYTES, '\0');
    randombytes_buf(key.data(), size_t(key.size()));
    QFile out(keyFile());
    if (!out.open(QIODevice::WriteOnly | QIODevice::NewOnly) ||
        !out.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner) || out.write(key) != key.size()) {
        qWarning().noquote() << "Token key file cannot be written:" << keyFile();
        out.remove();
        return QByteArray();
    }
    return key;
}

QByteArray seal(const QByteArray &plain) {
    if (!sodiumReady()) {
        return QByteArray();
    }
    const QByteArray key = userKey(true);
    if (key.isEmpty()) {
        return QByteArray();
    }
    // The layout is nonce, authentication tag, ciphertext. With libsodium's 24 and 16 bytes, a
    // value of 10 bytes gives 50.
    QByteArray sealed(int(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES) + plain.size(), '\0');
    auto *nonce = reinterpret_cast<unsigned char *>(sealed.data());
    // A nonce must not repeat under one key, so each call draws a new one; the same value sealed
    // twice gives different bytes.
    randombytes_buf(nonce, crypto_secretbox_NONCEBYTES);
    crypto_secretbox_easy(nonce + crypto_secretbox_NONCEBYTES, reinterpret_cast<const unsigned char *>(plain.data()),
                          size_t(plain.size()), nonce, reinterpret_cast<const unsigned char *>(key.data()));
    return sealed;
}

bool unseal(const QByteArray &sealed, QByteArray *plain) {
    // Anything shorter than nonce and tag together is refused, or the sizes computed below would
    // be negative.
    if (!sodiumReady() || sealed.size() < int(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES)) {
        return false;
    }
    const QByteArray key = userKey(false);
    if (key.isEmpty()) {
        return false;
    }
    const auto *nonce = reinterpret_cast<const unsigned char *>(sealed.constData());
    const int cipherSize = sealed.size() - int(crypto_secretbox_NONCEBYTES);
    // For 50 sealed bytes, 26 follow the nonce, and 10 of them are the value.
    plain->resize(cipherSize - int(crypto_secretbox_MACBYTES));
    // Fails when the tag does not match, as with altered bytes or another key.
    return crypto_secretbox_open_easy(reinterpret_cast<unsigned char *>(plain->data()),
                                      nonce + crypto_secretbox_NONCEBYTES, size_t(cipherSize), nonce,
                                      reinterpret_cast<const unsigned char *>(key.data())) == 0;
}

#endif

}  // namespace

QString settingsFile() {
    return nativeSettings()->fileName();
}

QString keyFile() {
    const QFileInfo settings(settingsFile());
    // Only the last suffix is replaced: "a.b.conf" gives "a.b.key".
    return settings.absolutePath() + "/" + settings.completeBaseName() + ".key";
}

QString load() {
    return loadSecret(kTokenKey);
}

bool store(const QString &token) {
    return storeSecret(kTokenKey, token);
}

QString loadSecret(const char *key) {
    const QString stored = nativeSettings()->value(QLatin1String(key)).toString();
    if (stored.isEmpty()) {
        return QString();
    }
    QByteArray plain;
    // sizeof counts the closing zero, 4 for this prefix, so 3 characters are skipped before the
    // Base64 text.
    if (!stored.startsWith(QLatin1String(kPrefix)) ||
        !unseal(QByteArray::fromBase64(stored.mid(int(sizeof(kPrefix)) - 1).toLatin1()), &plain)) {
        qWarning().noquote() << "The stored secret" << key << "cannot be read; it counts as absent";
        return QString();
    }
    return QString::fromUtf8(plain);
}

// An empty value removes the entry, which loadSecret() then reads as empty.
bool storeSecret(const char *key, const QString &value) {
    const std::unique_ptr<QSettings> settings = nativeSettings();
    if (value.isEmpty()) {
        settings->remove(QLatin1String(key));
    } else {
        const QByteArray sealed = seal(value.toUtf8());
        if (sealed.isEmpty()) {
            return false;
        }
        settings->setValue(QLatin1String(key), QString::fromLatin1(kPrefix) + QString::fromLatin1(sealed.toBase64()));
    }
    // Writes at once, so that status() can report a failed write to the caller.
    settings->sync();
    return settings->status() == QSettings::NoError;
}

}  // namespace TokenVault
