import QtQuick 2.5
import org.nevkApp.backend 1.0
import "DbConnect.js" as DB
import "SafeLinks.js" as SafeLinks

// One promotional banner of the catalogue, picked at random when the strip is created and
// again every time it is shown (a hidden strip loads no picture); a click opens the banner's
// link in the browser.
Item {
    id: root

    height: 400

    function pick() {
        if (fileManager.dbName === "")
            return
        DB.getDatabase(fileManager.dbName)
        var banner = DB.getBanner()
        bannerImage.bannerData = banner
        if (banner)
            bannerImage.source = pictureSource(String(banner.file))
    }

    // A downloaded copy of the picture is shown from the disk (unless documents are to come
    // from the server only); otherwise the picture comes from the catalogue server.
    function pictureSource(file) {
        if (/^https?:\/\//i.test(file))
            return file
        if (file.charAt(0) === "/" && setting.typeLoadFiles !== 2 && fileManager.fileExists(file))
            return "file:///" + fileManager.getCurrentPath() + file
        return Deployment.origin + file
    }

    Component.onCompleted: {
        if (visible)
            pick()
    }
    onVisibleChanged: if (visible) pick()

    Image {
        id: bannerImage
        objectName: "bannerImage"

        // The banner last picked: `url` (its link) and `file` (its picture), or null.
        property var bannerData: null

        anchors.fill: parent
        fillMode: Image.PreserveAspectFit
        verticalAlignment: Image.AlignBottom
        asynchronous: true
        smooth: true

        // The painted picture only (centred, at the bottom): blank space around it opens nothing.
        MouseArea {
            objectName: "bannerMouseArea"
            x: (parent.width - parent.paintedWidth) / 2
            y: parent.height - parent.paintedHeight
            width: parent.paintedWidth
            height: parent.paintedHeight
            cursorShape: bannerImage.bannerData ? Qt.PointingHandCursor : Qt.ArrowCursor
            onClicked: {
                if (!bannerImage.bannerData)
                    return
                var url = SafeLinks.webUrl(bannerImage.bannerData.url, Deployment.origin)
                if (url !== "")
                    Desktop.openUrl(url)
            }
        }
    }
}
