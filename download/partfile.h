#pragma once

#include <QString>
#include <QTemporaryFile>

// A download being written: a temporary file beside its target that replaces the target (in one
// rename) only on commit(), and disappears otherwise. Unlike a save file it does not force the
// bytes to disk on commit: a document can be fetched again, and the catalogue archive is checked
// entry by entry before it is installed, so one flush per file would only slow bulk downloads.
//
// A resumable part instead has the fixed name resumePath(target) and stays when it is not
// committed, so that a later download can continue it; its first `keep` bytes are kept on open.
class PartFile {
public:
    explicit PartFile(const QString &target);
    PartFile(const QString &target, qint64 keep);

    // Where the resumable part of a target lies: "catalogue.zip.resume" beside "catalogue.zip".
    // Not hidden and not ending in ".part": the start-up clean-up removes those, this one it keeps
    // while its record says what it holds.
    static QString resumePath(const QString &target) { return target + QStringLiteral(".resume"); }

    bool open();
    // Writes out what is buffered and closes; a resumable part stays for a later download.
    bool keep();
    bool isResumable() const { return &m_file == &m_named; }
    qint64 write(const QByteArray &data) { return m_file.write(data); }
    // Replaces the target with what was written; false (and the target untouched) on failure.
    bool commit();
    QString errorString() const { return m_error.isEmpty() ? m_file.errorString() : m_error; }

private:
    bool linkAsNewTarget();

    QString m_target;
    QTemporaryFile m_temporary;
    QFile m_named;
    qint64 m_keep = 0;
    // The file written: the temporary one, or the resumable part.
    QFile &m_file;
    QString m_error;
};
