#pragma once

#include "download/downloadvalidators.h"

#include <QString>

// The backend's own record of downloads, an SQLite store in the offline storage directory
// ("downloads.sqlite", versioned by PRAGMA user_version, written in transactions): for each
// installed catalogue, the URL and the validators of the archive it came from, so that a later
// check can ask the server whether that archive changed.
namespace DownloadRecords {

inline constexpr const char *kFileName = "downloads.sqlite";

QString filePath();

// Records the archive the catalogue with this base name was installed from, and forgets the
// archives of every other catalogue. False when the store cannot be written.
bool storeCatalogueArchive(const QString &catalogueBase, const QString &url, const DownloadValidators &validators);
// The validators of the archive the catalogue came from; empty when none were recorded.
DownloadValidators catalogueArchive(const QString &catalogueBase);

}  // namespace DownloadRecords
