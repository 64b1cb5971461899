#pragma once

#include <QString>

// A catalogue that is no longer in use is let go of by every connection to it before its files
// are removed: the UI engine's offline storage keeps one connection per logical name for the
// whole process (under the name's digest), and the backend's kept connections keep theirs until
// asked for another catalogue. Otherwise each replaced catalogue stays open, and on disk, until
// the program ends (and on Windows could not be removed at all).
namespace CatalogueRetirement {

// Closes the connections of this thread to the catalogue with that base name (the MD5 digest of
// its logical name): the offline storage's, and every kept connection made in this thread.
// Kept connections of other threads let go at their next use, as the file is gone then.
void retire(const QString &baseName);

}  // namespace CatalogueRetirement
