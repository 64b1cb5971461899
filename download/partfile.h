#pragma once

#include <QString>
#include <QTemporaryFile>

// A download being written: a temporary file beside its target that replaces the target (in one
// rename) only on commit(), and disappears otherwise. Unlike a save file it does not force the
// bytes to disk on commit: a document can be fetched again, and the catalogue archive is checked
// entry by entry before it is installed, so one flush per file would only slow bulk downloads.
class PartFile {
public:
    explicit PartFile(const QString &target);

    bool open();
    qint64 write(const QByteArray &data) { return m_file.write(data); }
    // Replaces the target with what was written; false (and the target untouched) on failure.
    bool commit();
    QString errorString() const { return m_error.isEmpty() ? m_file.errorString() : m_error; }

private:
    QString m_target;
    QTemporaryFile m_file;
    QString m_error;
};
