// ctest-labels: window
import QtQuick 2.5
import QtQuick.LocalStorage 2.0
import QtTest 1.1
import org.nevkApp.fileManager 1.0
import org.nevkApp.backend 1.0
import "qrc:/"
import org.nevkApp.settings 1.0 as Backend

// The promotional banner over a real file manager and real catalogues in the offline storage:
// no catalogue, an empty banner table, the random pick on every show, and which links a click
// may open.
TestCase {
    id: testCase
    name: "Banner"
    when: windowShown
    visible: true
    width: 600
    height: 500

    Component {
        id: harness
        Item {
            property alias banner: banner
            property alias fileManager: fileManager
            width: 600
            height: 450
            Backend.Settings {
                id: setting
            }
            FileManager {
                id: fileManager
            }
            Banner {
                id: banner
                width: 600
                height: 400
            }
        }
    }

    function image(holder) {
        var found = findChild(holder.banner, "bannerImage")
        verify(found)
        return found
    }

    // Installs the tiny catalogue under `name`, rewrites its banner table, and makes it current.
    function installCatalogue(name, banners) {
        verify(testEnv.installCatalogue(testEnv.tinyCatalogue, name, true))
        if (banners === undefined)
            return
        var db = LocalStorage.openDatabaseSync(name, "0.1", "MainDatabase", 100)
        db.transaction(function (tx) {
            tx.executeSql("DELETE FROM banner")
            for (var i = 0; i < banners.length; ++i)
                tx.executeSql("INSERT INTO banner (uri, bg_file_id) VALUES (?, ?)", [banners[i], 1006])
        })
    }

    function init() {
        desktopCapture.clear()
    }

    // The catalogue's banner pictures as downloaded copies, so that they are painted.
    function placePictures() {
        var files = ["/f/1006/banner-novinki.png", "/f/1007/banner-akcii.png"]
        for (var i = 0; i < files.length; ++i)
            verify(testEnv.placeDataFile(testEnv.binaryDir + "/fixtures/tiny-published" + files[i], files[i]))
    }

    function test_1_noCatalogueShowsNothing() {
        var holder = createTemporaryObject(harness, testCase)
        compare(holder.fileManager.dbName, "")
        var img = image(holder)
        compare(img.bannerData, null)
        compare(String(img.source), "")
        holder.banner.visible = false
        holder.banner.visible = true
        compare(img.bannerData, null)
        mouseClick(img, 100, 100)
        compare(desktopCapture.count, 0)
    }

    function test_2_emptyBannerTable() {
        installCatalogue("catalogue-no-banners", [])
        var holder = createTemporaryObject(harness, testCase)
        compare(holder.fileManager.dbName, "catalogue-no-banners")
        var img = image(holder)
        compare(img.bannerData, null)
        compare(String(img.source), "")
        mouseClick(img, 100, 100)
        compare(desktopCapture.count, 0)
    }

    function test_3_picksAgainOnEveryShow() {
        installCatalogue("catalogue-tiny")
        var holder = createTemporaryObject(harness, testCase)
        var img = image(holder)
        verify(img.bannerData)
        var seen = {}
        for (var i = 0; i < 40 && Object.keys(seen).length < 2; ++i) {
            holder.banner.visible = false
            holder.banner.visible = true
            verify(img.bannerData)
            compare(String(img.source), Deployment.origin + img.bannerData.file)
            seen[img.bannerData.url] = true
        }
        compare(Object.keys(seen).sort(), ["/f/1006/banner-novinki.png", "/f/1007/banner-akcii.png"])

        // A site path opens on the maker's site; the click lands on the painted picture.
        placePictures()
        holder.banner.visible = false
        holder.banner.visible = true
        tryCompare(img, "status", Image.Ready)
        mouseClick(img, img.width / 2, img.height - img.paintedHeight / 2)
        compare(desktopCapture.count, 1)
        compare(desktopCapture.lastUrl, Deployment.origin + img.bannerData.url)
    }

    function test_4_onlyWebLinksOpen_data() {
        return [
            { tag: "https", uri: "https://nevk.example/akcii?x=1", opened: "https://nevk.example/akcii?x=1" },
            { tag: "http", uri: "http://nevk.example/novinki", opened: "http://nevk.example/novinki" },
            { tag: "javascript", uri: "javascript:alert(1)", opened: "" },
            { tag: "file", uri: "file:///etc/passwd", opened: "" },
            { tag: "mailto", uri: "mailto:someone@example.org", opened: "" },
            { tag: "protocol-relative", uri: "//evil.example/x", opened: "" }
        ]
    }

    function test_4_onlyWebLinksOpen(data) {
        var name = "catalogue-link-" + data.tag
        installCatalogue(name, [data.uri])
        var holder = createTemporaryObject(harness, testCase)
        var img = image(holder)
        verify(img.bannerData)
        compare(img.bannerData.url, data.uri)
        if (data.opened === "")
            ignoreWarning(new RegExp("Link ignored, not a web address: "))
        // These pictures are web addresses no server here answers, so nothing is painted to
        // click: the click is the mouse area's own.
        findChild(holder.banner, "bannerMouseArea").clicked(null)
        compare(desktopCapture.count, data.opened === "" ? 0 : 1)
        if (data.opened !== "")
            compare(desktopCapture.lastUrl, data.opened)
    }

    // The 240 × 180 picture keeps its shape: in a strip 270 × 400 it paints 270 × 202.5 at the
    // bottom, in a strip 600 × 150 it paints 200 × 150 in the middle. Only the picture opens.
    function test_6_onlyThePaintedPictureOpens_data() {
        return [
            { tag: "tall strip, above the picture", w: 270, h: 400, x: 135, y: 100, opens: false },
            { tag: "tall strip, just above the picture", w: 270, h: 400, x: 135, y: 195, opens: false },
            { tag: "tall strip, the picture's middle", w: 270, h: 400, x: 135, y: 300, opens: true },
            { tag: "tall strip, the picture's bottom corner", w: 270, h: 400, x: 3, y: 397, opens: true },
            { tag: "wide strip, left of the picture", w: 600, h: 150, x: 100, y: 75, opens: false },
            { tag: "wide strip, right of the picture", w: 600, h: 150, x: 500, y: 75, opens: false },
            { tag: "wide strip, the picture's middle", w: 600, h: 150, x: 300, y: 75, opens: true },
            { tag: "wide strip, the picture's top corner", w: 600, h: 150, x: 203, y: 3, opens: true }
        ]
    }

    function test_6_onlyThePaintedPictureOpens(data) {
        installCatalogue("catalogue-one-banner " + data.tag, ["/f/1006/banner-novinki.png"])
        placePictures()
        var holder = createTemporaryObject(harness, testCase)
        holder.banner.width = data.w
        holder.banner.height = data.h
        var img = image(holder)
        tryCompare(img, "status", Image.Ready)
        waitForRendering(img)
        mouseClick(img, data.x, data.y)
        compare(desktopCapture.count, data.opens ? 1 : 0)
    }

    function test_5_downloadedPictureComesFromTheDisk() {
        installCatalogue("catalogue-local-picture", ["/f/1006/banner-novinki.png"])
        verify(testEnv.placeDataFile(testEnv.binaryDir + "/fixtures/tiny-published/f/1006/banner-novinki.png",
                                     "/f/1006/banner-novinki.png"))
        var holder = createTemporaryObject(harness, testCase)
        var img = image(holder)
        verify(/^file:\/\/\/.*\/data\/+f\/1006\/banner-novinki\.png$/.test(String(img.source)), String(img.source))
        tryCompare(img, "status", Image.Ready)
        verify(img.paintedWidth > 0)
    }
}
