/*
 * Reads zip archives through libzip: the constructor opens the archive and lists the entry names,
 * and the other methods address an entry by its position in that list. Extraction streams an entry
 * in chunks into a QSaveFile, counting the bytes as they go, and the target changes only at the
 * final commit. Failures leave their text in m_error, which a later success does not clear, so it
 * means something only after a call that failed.
 */
#include "ziparchive.h"

#include "app/faultpoint.h"
#include "platform/libraryfilename.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>
#include <limits>
#include <zip.h>

namespace {

constexpr zip_uint64_t kChunkSize = 1024 * 1024;

}  // namespace

// ZIP_CHECKCONS makes libzip refuse an inconsistent archive at opening. On failure m_archive stays
// null and the name list empty, which the index checks in the other methods rely on.
ZipArchive::ZipArchive(const QString &path) {
    int error = 0;
    m_archive = zip_open(libraryFileName(path).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &error);
    if (!m_archive) {
        zip_error_t details;
        zip_error_init_with_code(&details, error);
        m_error = QString::fromLocal8Bit(zip_error_strerror(&details));
        zip_error_fini(&details);
        return;
    }
    const zip_int64_t count = zip_get_num_entries(m_archive, 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        const char *name = zip_get_name(m_archive, zip_uint64_t(i), ZIP_FL_ENC_GUESS);
        // An entry without a readable name still takes a place, as an empty string, so that list
        // positions stay equal to libzip's indexes.
        m_names.append(name ? QString::fromUtf8(name) : QString());
    }
}

ZipArchive::~ZipArchive() {
    if (m_archive) {
        zip_discard(m_archive);
    }
}

bool ZipArchive::isSafeEntryName(const QString &name) {
    // The second-character test refuses drive forms such as "C:x". Backslashes count as separators
    // below, so "a\..\..\b" cleans to "../b" and is refused, while "a/../b" cleans to "b" and
    // passes.
    if (name.isEmpty() || name.startsWith('/') || name.startsWith('\\') || name.contains(QChar(0)) ||
        (name.size() > 1 && name.at(1) == ':')) {
        return false;
    }
    const QString cleaned = QDir::cleanPath(QString(name).replace('\\', '/'));
    return cleaned != QLatin1String("..") && !cleaned.startsWith(QLatin1String("../")) && cleaned != QLatin1String(".");
}

qint64 ZipArchive::declaredSize(int index) const {
    zip_stat_t stat;
    zip_stat_init(&stat);
    if (!m_archive || index < 0 || index >= m_names.size() ||
        zip_stat_index(m_archive, zip_uint64_t(index), 0, &stat) != 0 || !(stat.valid & ZIP_STAT_SIZE)) {
        return 0;
    }
    return qint64(stat.size);
}

bool ZipArchive::extractTo(int index, const QString &target, qint64 limit) {
    if (!m_archive || index < 0 || index >= m_names.size()) {
        m_error = QStringLiteral("no such entry");
        return false;
    }
    zip_stat_t stat;
    zip_stat_init(&stat);
    if (zip_stat_index(m_archive, zip_uint64_t(index), 0, &stat) != 0) {
        m_error = QString::fromLocal8Bit(zip_strerror(m_archive));
        return false;
    }
    QDir().mkpath(QFileInfo(target).absolutePath());
    QSaveFile out(target);
    if (!out.open(QIODevice::WriteOnly)) {
        m_error = QStringLiteral("cannot write %1: %2").arg(target, out.errorString());
        return false;
    }
    zip_file_t *entry = zip_fopen_index(m_archive, zip_uint64_t(index), 0);
    if (!entry) {
        m_error = QString::fromLocal8Bit(zip_strerror(m_archive));
        out.cancelWriting();
        return false;
    }
    QByteArray buffer(int(kChunkSize), '\0');
    zip_uint64_t total = 0;
    // The smaller of the declared size and the limit wins; a limit of 0 lets only an empty entry
    // through.
    zip_uint64_t bound = (stat.valid & ZIP_STAT_SIZE) ? stat.size : std::numeric_limits<zip_uint64_t>::max();
    if (limit >= 0) {
        bound = std::min(bound, zip_uint64_t(limit));
    }
    bool ok = true;
    for (;;) {
        // libzip checks the CRC when the last byte has been read and fails the read otherwise.
        const zip_int64_t got = zip_fread(entry, buffer.data(), kChunkSize);
        if (got < 0) {
            m_error = QString::fromLocal8Bit(zip_file_strerror(entry));
            ok = false;
            break;
        }
        if (got == 0) {
            break;
        }
        // Since total never exceeds bound, the subtraction cannot wrap, whereas total + got could.
        // With a bound of 1500000, a first chunk of 1048576 leaves 451424 for the rest. Checking
        // before the write keeps the excess out of the temporary file.
        if (zip_uint64_t(got) > bound - total) {
            m_error = QStringLiteral("entry unpacks to more than %1 bytes").arg(bound);
            ok = false;
            break;
        }
        if (out.write(buffer.constData(), got) != got) {
            m_error = QStringLiteral("cannot write %1: %2").arg(target, out.errorString());
            ok = false;
            break;
        }
        total += zip_uint64_t(got);
        FaultPoint::reach("extraction");
    }
    // The entry is closed in either case; testing ok second keeps the first error's text.
    if (zip_fclose(entry) != 0 && ok) {
        m_error = QStringLiteral("entry could not be read to its end");
        ok = false;
    }
    if (ok && (stat.valid & ZIP_STAT_SIZE) && total != stat.size) {
        m_error = QStringLiteral("entry ended after %1 of %2 bytes").arg(total).arg(stat.size);
        ok = false;
    }
    if (!ok) {
        out.cancelWriting();
        return false;
    }
    if (!out.commit()) {
        m_error = QStringLiteral("cannot write %1: %2").arg(target, out.errorString());
        return false;
    }
    return true;
}
