#include "serverpath.h"

#include "app/deployment.h"
#include "app/paths.h"
#include "containedpath.h"

#include <QDebug>
#include <QDir>

namespace ServerPath {

namespace {

bool staysInside(const QString &root, const QString &relative) {
    const QString resolved = QDir::cleanPath(root + relative);
    return resolved != QDir::cleanPath(root) && ContainedPath::isInside(resolved, root);
}

}  // namespace

bool isSafe(const QString &serverPath, const char *purpose) {
    return isSafe(serverPath, purpose, dataDirectory());
}

bool isSafe(const QString &serverPath, const char *purpose, const QString &dataRoot) {
    // The name is judged as written and as the file it names (its percent-escapes decoded): a NUL
    // in either ("%00") would cut the local file's name short where the system reads it.
    const QString decoded = QUrl::fromPercentEncoding(serverPath.toUtf8());
    const bool safe = serverPath.startsWith('/') && !serverPath.contains(QChar(0)) && !decoded.contains(QChar(0)) &&
                      staysInside(dataRoot, serverPath) && (decoded == serverPath || staysInside(dataRoot, decoded));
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
