// ctest-labels: window
import QtQuick 2.5
import QtTest 1.1
import org.nevkApp.backend 1.0
import "qrc:/"

// The contact page: its site links, its feedback e-mails and the map that falls back to the
// drawn picture when the place search cannot reach its service.
TestCase {
    id: testCase
    name: "ContactPage"
    when: windowShown
    visible: true
    width: 1024
    height: 620

    FontLoader {
        id: droidSans
        source: "qrc:/content/DroidSans.ttf"
    }

    Component {
        id: contactComponent
        // The offline deployment sends the map to a closed loopback port: the place search
        // fails at once.
        Contact {
            width: testCase.width
            height: testCase.height
        }
    }

    property var page: null

    function init() {
        page = createTemporaryObject(contactComponent, testCase)
        verify(page)
        desktopCapture.clear()
        toolTipProbe.hide()
    }

    // At the smallest window the page is shorter than its column: the wheel brings the last
    // e-mail topic into view, and it still opens its mail.
    function test_lastTopicReachableOnASmallPage() {
        var small = createTemporaryObject(contactComponent, testCase, { height: 480 })
        verify(small)
        var link = findChild(small, "otherMailLink")
        verify(link.mapToItem(small, 0, link.height).y > small.height, "the link starts out of view")
        mouseWheel(small, 100, 300, 0, -1200)
        tryVerify(function () { return link.mapToItem(small, 0, link.height).y <= small.height })
        tryCompare(findChild(small, "contactInfoArea"), "moving", false)
        verify(link.mapToItem(small, 0, 0).y >= 0)
        mouseClick(link, 5, 5)
        compare(desktopCapture.count, 1)
        verify(String(desktopCapture.lastUrl).indexOf("mailto:" + Deployment.otherEmail) === 0, desktopCapture.lastUrl)
    }

    // The column's scroll bar is there exactly when the column does not fit, and dragging it
    // scrolls the column.
    function test_scrollBarWhenTheColumnDoesNotFit_data() {
        return [
            { tag: "small window", height: 480, shown: true },
            { tag: "tall window", height: 1400, shown: false }
        ]
    }

    function test_scrollBarWhenTheColumnDoesNotFit(data) {
        var sized = createTemporaryObject(contactComponent, testCase, { height: data.height })
        verify(sized)
        var area = findChild(sized, "contactInfoArea")
        var bar = findChild(sized, "contactScrollBar")
        verify(bar, "a scroll bar")
        compare(area.contentHeight > area.height, data.shown, "the column fits or not")
        waitForRendering(sized)
        var showing = bar.visible && bar.width > 0 && bar.contentItem !== null && bar.contentItem.opacity > 0
        compare(showing, data.shown)
        if (!data.shown)
            return
        verify(bar.size < 1)
        compare(area.contentY, 0)
        var thumb = bar.contentItem
        mouseDrag(thumb, thumb.width / 2, 5, 0, sized.height)
        tryVerify(function () { return area.contentY >= area.contentHeight - area.height - 1 },
                  3000, "dragged to the end")
    }

    function test_siteLinks_data() {
        return [
            { tag: "dealers", name: "dealersLink", text: "Дилеры", path: "/contacts/dealers" },
            { tag: "warehouses", name: "warehousesLink", text: "Склады НЕВК", path: "/contacts/sklad" },
            { tag: "regions", name: "regionsLink", text: "Менеджеры по регионам", path: "/contacts/regions" },
            { tag: "support", name: "supportLink", text: "Поддержка", path: "/help" }
        ]
    }

    function test_siteLinks(data) {
        var link = findChild(page, data.name)
        verify(link, data.name)
        compare(link.text, data.text)
        verify(Qt.colorEqual(link.color, "#325A81"), "colour " + link.color)
        mouseMove(link, 5, 5)
        tryCompare(link, "hovered", true)
        verify(Qt.colorEqual(link.color, "#F86608"), "colour " + link.color)
        mouseClick(link, 5, 5)
        compare(desktopCapture.count, 1)
        compare(desktopCapture.lastUrl, Deployment.origin + data.path + "?utm_source=desktop_app")
    }

    function test_mailTopics_data() {
        return [
            { tag: "order", name: "orderMailLink", subject: "Заказ продукции НЕВК", email: Deployment.orderEmail },
            { tag: "consult", name: "consultMailLink", subject: "Консультация по продукции НЕВК", email: Deployment.consultEmail },
            { tag: "analogs", name: "analogsMailLink", subject: "Подбор аналогов продукции НЕВК", email: Deployment.analogsEmail },
            { tag: "app", name: "appMailLink", subject: "Проблема в работе Приложения для ПК", email: Deployment.appEmail },
            { tag: "other", name: "otherMailLink", subject: "Прочие вопросы", email: Deployment.otherEmail }
        ]
    }

    // Scrolls the page's column, as the user would, until the item is in view.
    function reveal(item) {
        var area = findChild(page, "contactInfoArea")
        var bottom = item.mapToItem(area.contentItem, 0, item.height).y
        area.contentY = Math.max(0, Math.min(bottom - area.height, area.contentHeight - area.height))
    }

    function test_mailTopics(data) {
        var link = findChild(page, data.name)
        verify(link, data.name)
        reveal(link)
        compare(link.text, data.subject)
        verify(data.email.indexOf("@") > 0)

        mouseMove(link, 5, 5)
        tryVerify(function () { return toolTipProbe.visibleText() === data.email }, 3000,
                  "the topic's address as tooltip")

        mouseClick(link, 5, 5)
        compare(desktopCapture.count, 1)
        compare(desktopCapture.lastUrl, "mailto:" + data.email + "?subject=" + encodeURIComponent(data.subject))
    }

    function test_contactTexts() {
        // An address holds commas; it must come through whole from the deployment settings.
        verify(Deployment.address.indexOf(", ") > 0, "address: " + Deployment.address)
        compare(findChild(page, "addressText").text, Deployment.address)
        compare(findChild(page, "phoneText").text, Deployment.phone)
    }

    // With a service host, every request of the map goes there: the place search and the tiles.
    function test_everyMapRequestGoesToTheServiceHost() {
        var host = requestRecorder.start()
        verify(host !== "")
        requestRecorder.clear()
        var mapped = createTemporaryObject(contactComponent, testCase, { mapServiceHost: host })
        verify(mapped)
        tryVerify(function () {
            var paths = requestRecorder.paths()
            return paths.some(function (p) { return /^\/\d+\/\d+\/\d+\.png/.test(p) })
                && paths.some(function (p) { return p.indexOf("format=jsonv2") >= 0 })
        }, 15000, "tiles and the place search reach the service host: " + requestRecorder.paths().slice(0, 5))
        var tile = requestRecorder.paths().filter(function (p) { return /\.png/.test(p) })[0]
        verify(/^\/17\//.test(tile), "tiles at the page's zoom: " + tile)
    }

    function test_mapFallsBackWhenThePlaceSearchFails() {
        compare(page.mapServiceHost, "http://127.0.0.1:9/")
        var live = findChild(page, "liveMap")
        var drawn = findChild(page, "drawnMapImage")
        tryCompare(page, "mapUnavailable", true, 10000)
        verify(!live.visible)
        verify(drawn.visible)
        compare(drawn.source, "qrc:/content/map.png")
        compare(drawn.status, Image.Ready)
        compare(drawn.fillMode, Image.Pad)
        // The picture keeps its own size, centred in the map area.
        var area = findChild(page, "mapArea")
        compare(drawn.paintedWidth, drawn.sourceSize.width)
        compare(drawn.width, area.width)
        var shot = grabImage(page)
        shot.save(testEnv.artifactsDir + "/contact-offline.png")
    }
}
