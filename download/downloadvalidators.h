#pragma once

#include <QString>

// What an HTTP answer says about the version of the file it carries: its entity tag and its
// modification date, both as the server wrote them, and the whole body's size. A later request
// can ask "has it changed?" with them (If-None-Match, If-Modified-Since), or continue a transfer
// of that same version (If-Range).
struct DownloadValidators {
    QString etag;
    QString lastModified;
    qint64 totalSize = -1;  // unknown when negative

    bool isEmpty() const { return etag.isEmpty() && lastModified.isEmpty(); }
    // Whether both describe one version: the entity tags match when both have one, otherwise the
    // dates do; never for validators that say nothing.
    bool sameVersion(const DownloadValidators &other) const {
        if (!etag.isEmpty() && !other.etag.isEmpty()) {
            return etag == other.etag;
        }
        return !lastModified.isEmpty() && lastModified == other.lastModified;
    }
};
