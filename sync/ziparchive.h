#pragma once

#include <QString>
#include <QStringList>

struct zip;

// A zip archive opened read-only with libzip (CRCs checked, zip64 handled). An entry is extracted
// through a temporary file that replaces the target only when the whole entry was read, its CRC
// matched and every byte was written. isSafeEntryName() tells the names with absolute paths or
// ".." segments that lead outside the folder they would be unpacked into.
class ZipArchive {
public:
    explicit ZipArchive(const QString &path);
    ~ZipArchive();

    ZipArchive(const ZipArchive &) = delete;
    ZipArchive &operator=(const ZipArchive &) = delete;

    bool isOpen() const { return m_archive != nullptr; }
    QString errorText() const { return m_error; }
    // Entry names in the archive's order.
    QStringList entryNames() const { return m_names; }

    // Whether an entry name stays inside the directory it is extracted into.
    static bool isSafeEntryName(const QString &name);

    // The size the archive's directory declares for an entry once unpacked (0 when unknown).
    qint64 declaredSize(int index) const;

    // Extracts entry `index` into the file `target`; false (with errorText()) on any failure, in
    // which case an existing file of that name is left as it was. An entry that unpacks to more
    // than `limit` bytes (when not negative) or to more than its declared size fails as soon as
    // it passes that size, so a hostile archive cannot fill the disk.
    bool extractTo(int index, const QString &target, qint64 limit = -1);

private:
    zip *m_archive = nullptr;
    QStringList m_names;
    QString m_error;
};
