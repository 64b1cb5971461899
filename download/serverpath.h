#pragma once

#include <QString>
#include <QUrl>

// Names of files on the catalogue server ("/f/12/Manual.pdf") as they come from the catalogue,
// the server and the screens. Such a name must begin with "/" and, resolved below the data
// directory (literally and with its percent-escapes decoded), must stay inside it.
namespace ServerPath {

// Whether the name passes the rule above; a name that fails is logged with `purpose`.
bool isSafe(const QString &serverPath, const char *purpose);
// The same below `dataRoot`, the data directory as the caller read it: one who judges many names
// reads the working folder once.
bool isSafe(const QString &serverPath, const char *purpose, const QString &dataRoot);

// The local copy: dataDirectory() + the name; empty (and logged) when the name fails the rule.
QString localCopy(const QString &serverPath, const char *purpose);

// The name's URL on the catalogue server: the deployment's origin with this path, so that no
// name can change the host. Invalid when the name fails the rule.
QUrl serverUrl(const QString &serverPath, const char *purpose);
// The same for a name that has passed isSafe() already.
QUrl checkedServerUrl(const QString &serverPath);

}  // namespace ServerPath
