#include "serverpath.h"

#include "app/deployment.h"
#include "app/desktop.h"
#include "app/paths.h"

#include <QDebug>
#include <QDir>

namespace ServerPath {

namespace {

bool staysInside(const QString &relative) {
    const QString root = dataDirectory();
    const QString resolved = QDir::cleanPath(root + relative);
    return resolved != QDir::cleanPath(root) && isPathInside(resolved, root);
}

}  // namespace

bool isSafe(const QString &serverPath, const char *purpose) {
    const bool safe = serverPath.startsWith('/') && !serverPath.contains(QChar(0)) && staysInside(serverPath) &&
                      staysInside(QUrl::fromPercentEncoding(serverPath.toUtf8()));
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
    url.setPath(serverPath, QUrl::TolerantMode);
    return url;
}

}  // namespace ServerPath
