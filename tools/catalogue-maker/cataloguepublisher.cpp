/*
 * Turns a finished catalogue database into a folder tree: a zip with the database as last entry,
 * optional damaged variants of it, a signed installer, a key pair and a JSON answer with the
 * sizes. prepareTree empties the target and publish then fills it; publish does not clear anything
 * itself. The JSON answer is written last and doubles as the mark by which prepareTree recognises
 * a tree it may delete. Helpers return false and put a text into the caller's error string, and
 * publish stops at the first failure.
 */
#include "cataloguepublisher.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>

#include <sodium.h>
#include <sqlite3.h>
#include <zip.h>

namespace {

// Returns false in every case, so callers can write `return fail(...)` or `ok || fail(...)`. A
// null `error` just drops the text.
bool fail(QString *error, const QString &text) {
    if (error) {
        *error = text;
    }
    return false;
}

// Creates the parent folders first, because QFile::open does not. An existing file is truncated.
bool writeFile(const QString &path, const QByteArray &bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// One entry of an archive: the bytes of `file`, or `data` when no file is named.
struct Entry {
    QString name;
    QString file;
    QByteArray data;
};

// Writes a zip with these entries in this order, each deflated at `level`.
bool writeEntries(const QString &zipPath, const QList<Entry> &entries, int level, QString *error) {
    QDir().mkpath(QFileInfo(zipPath).absolutePath());
    int code = 0;
    zip_t *zip = zip_open(QFile::encodeName(zipPath).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    if (!zip) {
        return fail(error, QStringLiteral("cannot create %1 (libzip error %2)").arg(zipPath).arg(code));
    }
    for (const Entry &entry : entries) {
        // The last argument 0 leaves the buffer owned by the entry, so `entries` has to outlive
        // zip_close. For a file, length -1 means up to its end.
        zip_source_t *source = entry.file.isEmpty()
                                   ? zip_source_buffer(zip, entry.data.constData(), zip_uint64_t(entry.data.size()), 0)
                                   : zip_source_file(zip, QFile::encodeName(entry.file).constData(), 0, -1);
        const zip_int64_t index =
            source ? zip_file_add(zip, entry.name.toUtf8().constData(), source, ZIP_FL_ENC_UTF_8) : -1;
        if (index < 0) {
            // libzip takes over the source only when zip_file_add succeeds; after a failure it is
            // still ours to free. A null source is accepted here.
            zip_source_free(source);
            // The message belongs to the zip handle, so it is copied before zip_discard destroys
            // it.
            const QString text = QString::fromUtf8(zip_strerror(zip));
            zip_discard(zip);
            return fail(error, QStringLiteral("cannot add to %1: %2").arg(zipPath, text));
        }
        zip_set_file_compression(zip, zip_uint64_t(index), ZIP_CM_DEFLATE, zip_uint32_t(level));
    }
    // libzip reads the buffers here, while `entries` still holds them.
    if (zip_close(zip) != 0) {
        // A failed zip_close leaves the handle open, so it still has to be discarded.
        const QString text = QString::fromUtf8(zip_strerror(zip));
        zip_discard(zip);
        return fail(error, QStringLiteral("cannot write %1: %2").arg(zipPath, text));
    }
    return true;
}

const QByteArray kNote = "NEVK catalogue export. The last entry of this archive is the catalogue database.\n";

// Writes a zip with a short note and then the database as the last entry, named `entryName`.
bool writeArchive(const QString &zipPath, const QString &database, const QString &entryName, int level,
                  QString *error) {
    return writeEntries(zipPath, {{QStringLiteral("catalogue.txt"), QString(), kNote}, {entryName, database, {}}},
                        level, error);
}

// Reads four bytes, lowest first: 50 4B 05 06 gives 0x06054B50. The caller must make sure that
// `at` + 4 lies inside the array. The top byte is cast before the shift because a value of 128 or
// more would overflow a signed int.
quint32 le32(const QByteArray &b, qint64 at) {
    const auto *p = reinterpret_cast<const uchar *>(b.constData() + at);
    return p[0] | (p[1] << 8) | (p[2] << 16) | (quint32(p[3]) << 24);
}
quint16 le16(const QByteArray &b, qint64 at) {
    const auto *p = reinterpret_cast<const uchar *>(b.constData() + at);
    return quint16(p[0] | (p[1] << 8));
}

// A copy of the archive whose last entry's compressed data is damaged in its middle, so that
// unpacking it fails its checks while the archive's directory still reads.
bool writeCorruptCopy(const QString &archive, const QString &target, QString *error) {
    QFile in(archive);
    if (!in.open(QIODevice::ReadOnly)) {
        return fail(error, QStringLiteral("cannot read %1").arg(archive));
    }
    QByteArray bytes = in.readAll();
    // The end record sits at the tail of a zip, so the search runs backwards; the same four bytes
    // could also turn up by chance in compressed data.
    const qint64 eocd = bytes.lastIndexOf(QByteArray("PK\x05\x06", 4));
    if (eocd < 0) {
        return fail(error, QStringLiteral("%1 has no end of central directory").arg(archive));
    }
    // In the end record the entry count is at offset 10 and the start of the central directory at
    // offset 16.
    const int entries = le16(bytes, eocd + 10);
    qint64 at = le32(bytes, eocd + 16);
    qint64 localHeader = -1;
    quint32 compressed = 0;
    // Steps through the directory records without leaving early, so `compressed` and `localHeader`
    // end up describing the last entry. A record is 46 fixed bytes plus name, extra field and
    // comment, whose lengths are at offsets 28, 30 and 32.
    for (int i = 0; i < entries && at + 46 <= bytes.size(); ++i) {
        compressed = le32(bytes, at + 20);
        localHeader = le32(bytes, at + 42);
        at += 46 + le16(bytes, at + 28) + le16(bytes, at + 30) + le16(bytes, at + 32);
    }
    // With at least 64 compressed bytes, the 32 changed below stay inside the entry: for exactly
    // 64 they are bytes 32 to 63.
    if (localHeader < 0 || compressed < 64) {
        return fail(error, QStringLiteral("%1: last entry not found").arg(archive));
    }
    // The local header has its own name and extra lengths, and the extra field may differ from the
    // directory's, so the data start is computed from here: 30 fixed bytes plus both.
    const qint64 data = localHeader + 30 + le16(bytes, localHeader + 26) + le16(bytes, localHeader + 28);
    const qint64 middle = data + compressed / 2;
    for (int i = 0; i < 32; ++i) {
        // XOR with a nonzero constant changes each byte whatever its value, and the file keeps its
        // length, so the offsets in the directory stay valid.
        bytes[int(middle + i)] = char(bytes[int(middle + i)] ^ 0x5a);
    }
    return writeFile(target, bytes) || fail(error, QStringLiteral("cannot write %1").arg(target));
}

// Zeros that inflate far beyond what the sync answer announces for the database.
const QByteArray &padding() {
    // Built on the first call and then shared by the two archives that need it: 16,777,216 bytes.
    static const QByteArray zeros(16 * 1024 * 1024, '\0');
    return zeros;
}

// A copy of the database whose `info` table holds no row: a catalogue without a date.
bool writeUndatedCopy(const QString &database, const QString &target, QString *error) {
    // QFile::copy refuses to overwrite, so a leftover from an earlier run has to go first.
    QFile::remove(target);
    if (!QFile::copy(database, target)) {
        return fail(error, QStringLiteral("cannot copy %1").arg(database));
    }
    sqlite3 *db = nullptr;
    const bool ok = sqlite3_open(QFile::encodeName(target).constData(), &db) == SQLITE_OK &&
                    sqlite3_exec(db, "DELETE FROM info; VACUUM;", nullptr, nullptr, nullptr) == SQLITE_OK;
    // Closed on failure too, since sqlite3_open can hand back a handle along with an error;
    // closing null does nothing. It must also be closed before the caller zips the file.
    sqlite3_close(db);
    return ok || fail(error, QStringLiteral("cannot empty the info table of %1").arg(target));
}

// The archives the server hands out instead of the good one when a test asks for it.
bool writeBrokenArchives(const QDir &root, const QString &archive, const QString &database, QString *error) {
    QFile file(database);
    if (!file.open(QIODevice::ReadOnly)) {
        return fail(error, QStringLiteral("cannot read %1").arg(database));
    }
    const QByteArray bytes = file.readAll();
    const QString undated = root.filePath("private/undated.sqlite");
    // The private folder may not exist yet, because publish writes the secret key only after these
    // archives, and QFile::copy creates no folders.
    QDir().mkpath(QFileInfo(undated).absolutePath());
    // The chain stops at the first failure and its order matters: the undated copy must exist
    // before it is zipped. The temporary copy is removed afterwards whether or not the chain
    // succeeded.
    const bool ok =
        writeCorruptCopy(archive, root.filePath("behaviours/corrupt.zip"), error) &&
        writeArchive(root.filePath("behaviours/escape.zip"), database, QStringLiteral("../../escaped.sqlite"), 1,
                     error) &&
        writeEntries(root.filePath("behaviours/padded.zip"),
                     {{QStringLiteral("catalogue.sqlite"), QString(), bytes + padding()}}, 1, error) &&
        writeEntries(root.filePath("behaviours/bomb-first.zip"),
                     {{QStringLiteral("catalogue.txt"), QString(), padding()},
                      {QStringLiteral("catalogue.sqlite"), database, {}}},
                     1, error) &&
        writeUndatedCopy(database, undated, error) &&
        writeArchive(root.filePath("behaviours/empty-info.zip"), undated, QStringLiteral("catalogue.sqlite"), 1, error);
    QFile::remove(undated);
    return ok;
}

// The installer: a small payload followed by its detached signature and the trailer mark.
QByteArray signedInstaller(const QString &version, const unsigned char *secretKey) {
    // The filler comes from a fixed start value, so the same version and key give the same
    // installer. It grows to 262,016 bytes; the 64-byte signature and 8-byte mark bring it to
    // 262,088, within the reserved 262,144.
    QByteArray payload = QStringLiteral("NEVK app installer\nversion=%1\n").arg(version).toUtf8();
    payload.reserve(256 * 1024);
    quint32 x = 0x12345678;
    while (payload.size() < 256 * 1024 - 128) {
        x = x * 1664525u + 1013904223u;
        payload.append(char(x >> 24));
    }
    unsigned char signature[crypto_sign_BYTES];
    // The signature covers the payload as it stands now, so whoever verifies it must first cut off
    // the last 72 bytes.
    crypto_sign_detached(signature, nullptr, reinterpret_cast<const unsigned char *>(payload.constData()),
                         static_cast<unsigned long long>(payload.size()), secretKey);
    payload.append(reinterpret_cast<const char *>(signature), crypto_sign_BYTES);
    payload.append("NEVKSIG1", 8);
    return payload;
}

}  // namespace

bool CataloguePublisher::prepareTree(const QString &tree, QString *error) {
    QDir dir(tree);
    if (dir.exists() && !dir.isEmpty()) {
        // Only the sync answer tells a published tree from a foreign folder. A tree whose
        // publishing stopped before that file was written is therefore refused as well.
        if (!QFileInfo::exists(dir.filePath(kSyncInfo))) {
            return fail(error,
                        QStringLiteral("%1 is not empty and is not a published tree; not touching it").arg(tree));
        }
        // Removes the folder itself with its contents, hence the mkpath below. The private folder
        // goes too, so a signing key to be reused has to lie outside the tree.
        if (!dir.removeRecursively()) {
            return fail(error, QStringLiteral("cannot clear %1").arg(tree));
        }
    }
    return QDir().mkpath(tree) || fail(error, QStringLiteral("cannot create %1").arg(tree));
}

bool CataloguePublisher::publish(const QString &database, const QString &tree, const Options &options, QString *error) {
    // Returns 1 when the library was already started, so only a negative value is an error.
    if (sodium_init() < 0) {
        return fail(error, QStringLiteral("libsodium cannot start"));
    }
    const QDir root(tree);
    const QString archive = root.filePath(kArchivePath);
    if (!writeArchive(archive, database, QStringLiteral("catalogue.sqlite"), options.compressionLevel, error)) {
        return false;
    }
    if (options.brokenArchives && !writeBrokenArchives(root, archive, database, error)) {
        return false;
    }

    unsigned char pk[crypto_sign_PUBLICKEYBYTES];
    unsigned char sk[crypto_sign_SECRETKEYBYTES];
    if (!options.signingKey.isEmpty()) {
        QFile keyFile(options.signingKey);
        // A file that cannot be opened yields an empty array and so fails the same size check as a
        // malformed key.
        const QByteArray key =
            keyFile.open(QIODevice::ReadOnly) ? QByteArray::fromBase64(keyFile.readAll().trimmed()) : QByteArray();
        if (key.size() != crypto_sign_SECRETKEYBYTES) {
            return fail(error, QStringLiteral("%1 holds no Ed25519 secret key").arg(options.signingKey));
        }
        memcpy(sk, key.constData(), crypto_sign_SECRETKEYBYTES);
        // The public key is taken out of the secret one, so the published pair matches even when
        // the key is reused.
        crypto_sign_ed25519_sk_to_pk(pk, sk);
    } else {
        crypto_sign_keypair(pk, sk);
    }
    const QByteArray secretText = QByteArray(reinterpret_cast<const char *>(sk), sizeof sk).toBase64() + "\n";
    const QString secretPath = root.filePath(kSecretKey);
    if (!writeFile(secretPath, secretText)) {
        return fail(error, QStringLiteral("cannot write %1").arg(secretPath));
    }
    QFile::setPermissions(secretPath, QFile::ReadOwner | QFile::WriteOwner);
    const QByteArray installer = signedInstaller(options.appVersion, sk);
    // Building the installer was the last use of `sk`; code that needs the secret key has to come
    // before this line.
    sodium_memzero(sk, sizeof sk);
    const QByteArray publicText = QByteArray(reinterpret_cast<const char *>(pk), sizeof pk).toBase64() + "\n";
    if (!writeFile(root.filePath(kPublicKey), publicText)) {
        return fail(error, QStringLiteral("cannot write the public key"));
    }
    if (!writeFile(root.filePath(kInstallerPath), installer)) {
        return fail(error, QStringLiteral("cannot write the installer"));
    }

    // The `db` size is that of the unpacked database, not of the zip. The padded archive therefore
    // unpacks to 16 MB more than announced.
    QJsonObject info{
        {"db", QJsonObject{{"file", QJsonObject{{"size", QFileInfo(database).size()}}},
                           {"zip", QJsonObject{{"url", QString::fromLatin1(kArchivePath)}}}}},
        {"app", QJsonObject{{"version", options.appVersion}, {"size", installer.size()}}},
    };
    return writeFile(root.filePath(kSyncInfo), QJsonDocument(info).toJson()) ||
           fail(error, QStringLiteral("cannot write %1").arg(kSyncInfo));
}
