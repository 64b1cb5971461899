#pragma once

#include <QString>

// The same answer as isPathInside(path, folder), found from the names where they settle it: a
// path that, cleaned, lies below the folder by its names lies inside it once resolved unless some
// part of it below the folder that exists is a symbolic link. So only those parts are looked at
// (one lstat each, from the folder down, until one does not exist); a link among them, a name
// that leaves the folder, a relative path or any doubt is judged by isPathInside() itself, which
// resolves every link. On Windows (junctions, names without regard to case) it always is.
namespace ContainedPath {

bool isInside(const QString &path, const QString &folder);

}  // namespace ContainedPath
