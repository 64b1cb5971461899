/*
 * Packs a queued file's fid and name into one byte array and splits them again by the stored fid
 * length. Ordering and lookup compare the fid bytes alone.
 */
#include "queuedfiles.h"

#include <cstring>

namespace {

QString documentFolder(const QString &fid) {
    return QStringLiteral("/f/") + fid + QLatin1Char('/');
}

}  // namespace

QueuedFiles::Entry::Entry(const QString &fid, const QString &filename, int type, qint64 bulkSize)
    : m_bulkSize(bulkSize), m_type(qint8(type)) {
    const QString folder = documentFolder(fid);
    // Fid "12" with "/f/12/Manual.pdf" is packed as "12Manual.pdf". A name that is only the folder
    // is stored whole.
    m_underFid = filename.size() > folder.size() && filename.startsWith(folder);
    m_packed = fid.toUtf8();
    // Counted before the name is appended, in bytes, not characters.
    m_fidBytes = m_packed.size();
    m_packed += (m_underFid ? filename.mid(folder.size()) : filename).toUtf8();
    m_packed.squeeze();
}

QString QueuedFiles::Entry::fid() const {
    return QString::fromUtf8(m_packed.constData(), m_fidBytes);
}

QString QueuedFiles::Entry::filename() const {
    const QString name = QString::fromUtf8(m_packed.constData() + m_fidBytes, m_packed.size() - m_fidBytes);
    return m_underFid ? documentFolder(fid()) + name : name;
}

// A shorter fid sorts before one it begins: "1" before "12".
bool QueuedFiles::ByFid::less(const char *a, int aSize, const char *b, int bSize) {
    const int common = std::memcmp(a, b, size_t(std::min(aSize, bSize)));
    return common < 0 || (common == 0 && aSize < bSize);
}

bool QueuedFiles::insert(const QString &fid, const QString &filename, int type, qint64 bulkSize) {
    return m_entries.emplace(fid, filename, type, bulkSize).second;
}

bool QueuedFiles::remove(const QString &fid, qint64 *bulkSize) {
    const auto entry = find(fid);
    if (entry == end()) {
        return false;
    }
    // Read before the erase, which ends the entry's life.
    if (bulkSize) {
        *bulkSize = entry->bulkSize();
    }
    m_entries.erase(entry);
    return true;
}
