#pragma once

#include "downloadvalidators.h"

#include <QString>

// What a resumable part holds (see PartFile::resumePath): the URL it came from and the version of
// the file its bytes belong to (entity tag, date, whole size), kept beside it as
// "catalogue.zip.resume.json". A part whose record is missing or does not fit is not continued.
struct ResumeRecord {
    static constexpr int kVersion = 1;

    QString url;
    DownloadValidators validators;

    static QString recordPath(const QString &target);
    // False when there is no record for the target, or it cannot be read.
    static bool load(const QString &target, ResumeRecord *record);
    bool save(const QString &target) const;
    // Removes the part and its record.
    static void discard(const QString &target);
    // The bytes the part holds; -1 when there is none.
    static qint64 heldBytes(const QString &target);
    // Whether this record can describe a part to continue: a version to check (fit to be sent
    // back in a header), a whole size.
    bool isUsable() const;
};
