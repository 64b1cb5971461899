/*
 * Decides whether an installer file may be accepted, with one verify() per platform behind the
 * same signature. Windows hands the file to Authenticode; elsewhere the file is mapped and its
 * trailer is checked with libsodium against the configured key. Each failure goes through fail(),
 * which records the reason.
 */
#include "installersignature.h"

#include "app/deployment.h"

#include <QByteArray>
#include <QDir>
#include <QFile>

#include <cstring>

#ifdef Q_OS_WIN
#include "platform/win32/authenticode.h"
#else
#include <sodium.h>
#endif

namespace InstallerSignature {

namespace {

// Returns false so that a caller can record the reason and leave in one statement; a null `why` is
// allowed.
bool fail(QString *why, const QString &text) {
    if (why) {
        *why = text;
    }
    return false;
}

}  // namespace

#ifdef Q_OS_WIN

bool verify(const QString &installerPath, QString *why) {
    if (!QFile::exists(installerPath)) {
        return fail(why, QStringLiteral("no such file"));
    }
    const long status = win32::verifyAuthenticode(QDir::toNativeSeparators(installerPath).toStdWString());
    if (status != 0) {
        return fail(why, QStringLiteral("Authenticode check failed (0x%1)").arg(ulong(status), 0, 16));
    }
    return true;
}

#else

bool verify(const QString &installerPath, QString *why) {
    // A key that does not decode to exactly 32 bytes ends the check here, since libsodium reads
    // that many from the pointer without knowing its length.
    const QByteArray key = QByteArray::fromBase64(DeploymentSettings::instance().installerPublicKey().toLatin1());
    if (key.size() != int(crypto_sign_PUBLICKEYBYTES)) {
        return fail(why, QStringLiteral("no installer public key is configured"));
    }
    QFile file(installerPath);
    if (!file.open(QIODevice::ReadOnly)) {
        return fail(why, QStringLiteral("cannot be read: ") + file.errorString());
    }
    const qint64 magicSize = qint64(std::strlen(kTrailerMagic));
    // The trailer is 64 + 8 = 72 bytes. In a file of 1000 bytes the first 928 are signed, the
    // signature starts at 928 and the magic at 992. The size check below keeps these offsets from
    // going negative.
    const qint64 trailerSize = qint64(crypto_sign_BYTES) + magicSize;
    const qint64 size = file.size();
    if (size < trailerSize) {
        return fail(why, QStringLiteral("has no signature trailer"));
    }
    // Mapped rather than read: installers are large and memory should not grow with them.
    const uchar *bytes = file.map(0, size);
    if (!bytes) {
        return fail(why, QStringLiteral("cannot be mapped: ") + file.errorString());
    }
    // From here on failures are collected instead of returned, so that every path reaches unmap().
    bool verified = false;
    QString problem;
    if (std::memcmp(bytes + size - magicSize, kTrailerMagic, size_t(magicSize)) != 0) {
        problem = QStringLiteral("has no signature trailer");
    } else if (sodium_init() < 0) {
        problem = QStringLiteral("the signature library cannot start");
    } else {
        const qint64 signedSize = size - trailerSize;
        verified = crypto_sign_verify_detached(bytes + signedSize, bytes, size_t(signedSize),
                                               reinterpret_cast<const unsigned char *>(key.constData())) == 0;
        if (!verified) {
            problem = QStringLiteral("the signature does not verify");
        }
    }
    file.unmap(const_cast<uchar *>(bytes));
    return verified || fail(why, problem);
}

#endif

}  // namespace InstallerSignature
