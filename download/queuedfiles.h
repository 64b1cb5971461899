#pragma once

#include <QByteArray>
#include <QString>

#include <set>

// The download queue's entries, keyed by fid and kept in fid order (the order of the fids' UTF-8
// text, which is their text order for every fid a catalogue gives). A bulk download may queue
// hundreds of thousands, so an entry is one tree node and one allocation holding its fid and its
// file name side by side, the name without its "/f/<fid>/" when it starts so (the documents'
// rule).
class QueuedFiles {
public:
    class Entry {
    public:
        Entry(const QString &fid, const QString &filename, int type, qint64 bulkSize);
        QString fid() const;
        QString filename() const;
        int type() const { return m_type; }
        // The catalogue size of a file the bulk download queued; -1 for any other.
        qint64 bulkSize() const { return m_bulkSize; }
        void setBulkSize(qint64 size) const { m_bulkSize = size; }
        // The fid's UTF-8 bytes: the first fidSize() of fidData().
        const char *fidData() const { return m_packed.constData(); }
        int fidSize() const { return m_fidBytes; }

    private:
        QByteArray m_packed;  // the fid, then the name, in UTF-8
        // Not part of the order: changed in place.
        mutable qint64 m_bulkSize;
        int m_fidBytes;
        qint8 m_type;
        bool m_underFid;
    };

private:
    struct ByFid {
        using is_transparent = void;
        static bool less(const char *a, int aSize, const char *b, int bSize);
        bool operator()(const Entry &a, const Entry &b) const {
            return less(a.fidData(), a.fidSize(), b.fidData(), b.fidSize());
        }
        bool operator()(const Entry &a, const QByteArray &fid) const {
            return less(a.fidData(), a.fidSize(), fid.constData(), fid.size());
        }
        bool operator()(const QByteArray &fid, const Entry &b) const {
            return less(fid.constData(), fid.size(), b.fidData(), b.fidSize());
        }
    };
    using Entries = std::set<Entry, ByFid>;

public:
    using const_iterator = Entries::const_iterator;

    // Adds the entry unless its fid is queued; true when it was added.
    bool insert(const QString &fid, const QString &filename, int type, qint64 bulkSize = -1);
    // The entry of that fid, or end().
    const_iterator find(const QString &fid) const { return m_entries.find(fid.toUtf8()); }
    bool contains(const QString &fid) const { return find(fid) != end(); }
    // Removes the entry of that fid; false when there is none.
    bool remove(const QString &fid, qint64 *bulkSize = nullptr);
    void clear() { m_entries.clear(); }

    int size() const { return int(m_entries.size()); }
    bool isEmpty() const { return m_entries.empty(); }
    const_iterator begin() const { return m_entries.cbegin(); }
    const_iterator end() const { return m_entries.cend(); }

private:
    Entries m_entries;
};
