import QtQuick 2.5
import org.nevkApp.platform 1.0
import "DbConnect.js" as DB
import "SafeLinks.js" as SafeLinks

// One promotional banner of the catalogue, picked at random when the strip is created and
// again every time it is shown or hidden; a click opens the banner's link in the browser.
Item {
    id: root

    height: 400

    function pick() {
        if (fileManager.dbName === "")
            return
        DB.getDatabase(fileManager.dbName)
        var banner = DB.getBanner()
        bannerImage.bannerData = banner
        if (banner) {
            var file = String(banner.file)
            bannerImage.source = /^https?:\/\//i.test(file) ? file : Deployment.origin + file
        }
    }

    Component.onCompleted: {
        if (visible)
            pick()
    }
    onVisibleChanged: pick()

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

        MouseArea {
            objectName: "bannerMouseArea"
            anchors.fill: parent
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
