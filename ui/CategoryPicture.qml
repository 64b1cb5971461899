import QtQuick 2.5
import org.nevkApp.backend 1.0
import "Format.js" as Format

// A category or product picture: the local copy or the server's file by the media mode, with
// "content/no_image.png" in its place when it cannot be shown. In the "load missing files" mode
// a missing local file is queued for download (`queueMissing`) and the download poll is started.
Image {
    id: root

    // The file's id and server-relative url; an empty url means the category has no picture.
    property var fileId
    property string url
    property bool queueMissing: true
    // Whether the placeholder is on show instead of the file.
    readonly property bool fellBack: !url || failed
    property bool failed: false

    // Where the file of `url` is read from under the current media mode.
    function sourceFor(url) {
        return Format.pictureUrl(setting.typeLoadFiles, Deployment.origin, fileManager.getCurrentPath(), url);
    }

    source: url ? sourceFor(url) : "content/no_image.png"
    fillMode: Image.PreserveAspectFit
    asynchronous: true
    smooth: true
    mipmap: true

    onStatusChanged: {
        if (status !== Image.Error || failed)
            return;
        failed = true;
        source = "content/no_image.png";
        // Only the "load missing files" mode downloads: mode 2 promises to save no files, and the
        // picture it shows comes from the server anyway.
        if (queueMissing && setting.typeLoadFiles === 1 && url) {
            fileManager.addToQueue(fileId, url);
            fileLoaderTimer.start();
        }
    }
}
