/*
 * Stores the description of a resumable part as a small JSON file and reads it back. load() checks
 * only the size and version of that file, and absent fields come out empty or -1, so isUsable()
 * has to be asked before the record is relied on. heldBytes() measures the part itself; comparing
 * it with the recorded size is left to the caller.
 */
#include "resumerecord.h"

#include "partfile.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

namespace {

// Printable ASCII only: the value goes into If-Range as it is.
bool isHeaderText(const QString &text) {
    // CR and LF lie below 0x20, so a stored value cannot end its header line early. Empty text
    // passes.
    for (const QChar c : text) {
        if (c.unicode() < 0x20 || c.unicode() > 0x7e) {
            return false;
        }
    }
    return true;
}

}  // namespace

bool ResumeRecord::isUsable() const {
    return !validators.isEmpty() && validators.totalSize > 0 && !url.isEmpty() && isHeaderText(validators.etag) &&
           isHeaderText(validators.lastModified);
}

QString ResumeRecord::recordPath(const QString &target) {
    return PartFile::resumePath(target) + QStringLiteral(".json");
}

bool ResumeRecord::load(const QString &target, ResumeRecord *record) {
    QFile file(recordPath(target));
    if (!file.open(QIODevice::ReadOnly) || file.size() > 64 * 1024) {
        return false;
    }
    const QJsonObject object = QJsonDocument::fromJson(file.readAll()).object();
    // Broken JSON yields an empty object, whose version reads as 0, so it fails here too and the
    // caller's record stays untouched.
    if (object.value("version").toInt() != kVersion) {
        return false;
    }
    record->url = object.value("url").toString();
    record->validators.etag = object.value("etag").toString();
    record->validators.lastModified = object.value("lastModified").toString();
    // JSON numbers are doubles, exact for whole numbers up to 2^53. A missing size becomes -1,
    // which isUsable() rejects.
    record->validators.totalSize = qint64(object.value("totalSize").toDouble(-1));
    return true;
}

bool ResumeRecord::save(const QString &target) const {
    QSaveFile file(recordPath(target));
    if (!file.open(QIODevice::WriteOnly)) {
        return false;
    }
    const QJsonObject object{{"version", kVersion},
                             {"url", url},
                             {"etag", validators.etag},
                             {"lastModified", validators.lastModified},
                             {"totalSize", double(validators.totalSize)}};
    file.write(QJsonDocument(object).toJson(QJsonDocument::Compact));
    // QSaveFile remembers a failed write and then refuses the commit, leaving an earlier record as
    // it was.
    return file.commit();
}

void ResumeRecord::discard(const QString &target) {
    // With the part removed first, a stop between the two steps leaves a record without a part,
    // for which heldBytes() gives -1.
    QFile::remove(PartFile::resumePath(target));
    QFile::remove(recordPath(target));
}

qint64 ResumeRecord::heldBytes(const QString &target) {
    const QFileInfo part(PartFile::resumePath(target));
    return part.isFile() ? part.size() : -1;
}
