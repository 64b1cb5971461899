#pragma once

#include <QObject>
#include <QPageLayout>
#include <QUrl>

#include <functional>

class QPagedPaintDevice;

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

// Paints a document's pages onto a device set up with its page layout.
using PagePainter = std::function<bool(QPagedPaintDevice *)>;

// What the program asks of the desktop besides opening a URL: a new mail with a file attached,
// or a document for a printer.
struct DesktopRequest {
    enum class Kind { Mail, Print };
    Kind kind = Kind::Mail;
    QString file;     // the mail's attachment
    QString subject;  // the mail's subject; the printed document's title
    QPageLayout layout;
    PagePainter paint;
};

// Tests take the requests in the desktop's place; a handler answers whether the desktop did it.
// An empty handler gives the desktop back.
void setDesktopRequestHandler(std::function<bool(const DesktopRequest &)> handler);

// Opens the desktop's mail program with a new mail carrying `file` (Linux: xdg-email, Windows:
// the simple mail interface). Where that cannot be done, the file is shown in its folder instead.
enum class MailOutcome { Opened, FolderShown, Failed };
MailOutcome mailFile(const QString &file, const QString &subject);

// Asks for a printer with the system's print dialog and prints the pages; false when cancelled or
// when the printing failed.
bool printPages(const QString &title, const QPageLayout &layout, const PagePainter &paint);

// Shows a local file in the desktop's file manager, selected where the platform allows it.
bool showInFolder(const QString &file);

// The same door for the UI documents (the QML singleton "Desktop").
class Desktop : public QObject {
    Q_OBJECT
public:
    explicit Desktop(QObject *parent = nullptr) : QObject(parent) {}

    Q_INVOKABLE bool openUrl(const QString &url);
    // Opens a local file or folder given by its path.
    Q_INVOKABLE bool openPath(const QString &path);
};
