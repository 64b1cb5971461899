/*
 * Checks names of server files and turns those that pass into a local path or a URL. localCopy()
 * and serverUrl() go through isSafe() and return an empty result on refusal, while
 * checkedServerUrl() relies on its caller having done so.
 */
#include "serverpath.h"

#include "app/deployment.h"
#include "app/paths.h"
#include "containedpath.h"

#include <QDebug>
#include <QDir>

namespace ServerPath {

namespace {

// Resolves "." and ".." in the text alone, without looking at the disk. "/f/.." ends at the root
// itself and is refused, since it names no file in it.
bool staysInside(const QString &relative) {
    const QString root = dataDirectory();
    const QString resolved = QDir::cleanPath(root + relative);
    return resolved != QDir::cleanPath(root) && ContainedPath::isInside(resolved, root);
}

// The name with its percent-escapes decoded; one that decodes to itself has been checked already.
bool staysInsideDecoded(const QString &serverPath) {
    // "/%2e%2e/x" looks like an ordinary folder name until it is decoded to "/../x".
    const QString decoded = QUrl::fromPercentEncoding(serverPath.toUtf8());
    return decoded == serverPath || staysInside(decoded);
}

}  // namespace

bool isSafe(const QString &serverPath, const char *purpose) {
    const bool safe = serverPath.startsWith('/') && !serverPath.contains(QChar(0)) && staysInside(serverPath) &&
                      staysInsideDecoded(serverPath);
    if (!safe) {
        qWarning().noquote().nospace() << "Refused file name (" << purpose << "): " << serverPath;
    }
    return safe;
}

QString localCopy(const QString &serverPath, const char *purpose) {
    return isSafe(serverPath, purpose) ? dataDirectory() + serverPath : QString();
}

QUrl serverUrl(const QString &serverPath, const char *purpose) {
    return isSafe(serverPath, purpose) ? checkedServerUrl(serverPath) : QUrl();
}

QUrl checkedServerUrl(const QString &serverPath) {
    QUrl url(DeploymentSettings::instance().origin());
    // TolerantMode takes "%20" in the name as an escape, not as a literal percent sign.
    url.setPath(serverPath, QUrl::TolerantMode);
    return url;
}

}  // namespace ServerPath
