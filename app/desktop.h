#pragma once

#include <QObject>
#include <QUrl>

// The one door to the desktop: web links, mail links, documents and folders are all opened
// here, through the desktop's default handlers. Only http, https and mailto URLs, and file URLs
// inside the data directory, are handed over; anything else is logged and refused.
bool openExternally(const QUrl &url);

// Whether openExternally() would hand the URL to the desktop.
bool isAllowedExternalUrl(const QUrl &url);

// The installation's update script: Win32/updater.bat on Windows, Win32/updater.sh elsewhere.
QString updateScriptPath();

// Whether `path`, once resolved (".." and symbolic links), lies inside `directory`.
bool isPathInside(const QString &path, const QString &directory);

// The same door for the UI documents (the QML singleton "Desktop").
class Desktop : public QObject {
    Q_OBJECT
public:
    explicit Desktop(QObject *parent = nullptr) : QObject(parent) {}

    Q_INVOKABLE bool openUrl(const QString &url);
    // Opens a local file or folder given by its path.
    Q_INVOKABLE bool openPath(const QString &path);
};
