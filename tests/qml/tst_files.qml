// ctest-labels: window
import QtQuick 2.5
import QtTest 1.1
import org.nevkApp.backend 1.0
import org.nevkApp.settings 1.0 as Backend

// The documents page inside the real main window over the tiny catalogue: groups by file
// category, badges, greyed titles for documents without a local copy (except with external
// links), the hover colours, and what a click opens in each media mode.
TestCase {
    id: testCase
    name: "DocumentsPage"
    when: windowShown

    property var window: null
    property var page: null
    property var fileManager: null

    Backend.Settings {
        id: initial
    }

    function initTestCase() {
        verify(testEnv.installCatalogue(testEnv.tinyCatalogue, "catalogue-tiny", true))
        // The instruction of ВА-101 has a local copy; its certificate and catalogue have none.
        verify(testEnv.placeDataFile(testEnv.binaryDir + "/fixtures/tiny-published/f/2001/instrukciya-va-101.pdf",
                                     "/f/2001/instrukciya-va-101.pdf"))
        initial.typeLoadFiles = 1
        var component = Qt.createComponent("qrc:/main.qml")
        compare(component.status, Component.Ready, component.errorString())
        window = component.createObject(null)
        verify(window)
        waitForRendering(window.contentItem)
        fileManager = findChild(window, "fileManager")
        page = findChild(window.contentItem, "documentation")
        verify(page)
    }

    function cleanupTestCase() {
        if (window)
            window.destroy()
    }

    function item(name) {
        var found = findChild(window.contentItem, name)
        verify(found, "item " + name)
        return found
    }

    // The shown visual children of `parent` with this objectName, in layout order (rows of a
    // replaced model that still await deletion are not shown).
    function all(parent, name) {
        var found = []
        var stack = [parent]
        while (stack.length > 0) {
            var it = stack.shift()
            if (it.objectName === name && it.visible)
                found.push(it)
            for (var i = 0; i < it.children.length; ++i)
                stack.push(it.children[i])
        }
        found.sort(function (a, b) {
            var pa = a.mapToItem(null, 0, 0), pb = b.mapToItem(null, 0, 0)
            return pa.y - pb.y
        })
        return found
    }

    function texts(list) {
        return list.map(function (t) { return t.text })
    }

    function setMode(mode) {
        var setting = findChild(window, "setting")
        setting.typeLoadFiles = mode
    }

    // Shows the documents of product group 111 as its screen does, then the "Документы" tab.
    function openGroupDocuments() {
        page.setup(111)
        page.title = "Автоматические выключатели ВА-101"
        verify(item("documentationTab").visible)
        waitForItemPolished(item("rowCatalogTabs"))
        var tab = item("documentationTab")
        mouseMove(tab, 5, 5)
        mouseClick(tab, 5, 5)
        verify(page.visible)
        waitForRendering(page)
    }

    function test_1_groupsAndBadges() {
        openGroupDocuments()
        compare(findChild(page, "documentsTitle").text, "Автоматические выключатели ВА-101")
        compare(texts(all(page, "documentGroupTitle")), ["Инструкции", "Сертификаты", "Каталоги"])
        var titles = all(page, "documentTitle")
        compare(texts(titles), ["Руководство по эксплуатации ВА-101", "Сертификат соответствия ВА-101",
                                "Каталог модульного оборудования"])
        var badges = all(page, "documentBadge")
        compare(badges.length, 3)
        for (var i = 0; i < badges.length; ++i)
            verify(Qt.colorEqual(badges[i].color, "#c83230"), "PDF badge " + i)
        // Only the instruction has a local copy.
        verify(Qt.colorEqual(titles[0].color, "#41688e"))
        verify(Qt.colorEqual(titles[1].color, "grey"))
        verify(Qt.colorEqual(titles[2].color, "grey"))
        grabImage(window.contentItem).save(testEnv.artifactsDir + "/documents-page.png")
    }

    function test_2_hoverColours() {
        openGroupDocuments()
        var titles = all(page, "documentTitle")
        mouseMove(titles[0], 5, 5)
        verify(Qt.colorEqual(titles[0].color, "#F86608"))
        mouseMove(titles[1], 5, 5)
        verify(Qt.colorEqual(titles[0].color, "#325A81"), "a present document goes back to the link colour")
        verify(Qt.colorEqual(titles[1].color, "#F86608"))
        mouseMove(page, page.width - 20, page.height - 20)
        verify(Qt.colorEqual(titles[1].color, "grey"), "a missing document goes back to grey")
    }

    function test_3_clickOpensTheLocalCopy() {
        openGroupDocuments()
        desktopCapture.clear()
        var titles = all(page, "documentTitle")
        mouseMove(titles[0], 5, 5)
        mouseClick(titles[0], 5, 5)
        compare(desktopCapture.count, 1)
        var url = desktopCapture.lastUrl
        verify(url.indexOf("file://") === 0, url)
        verify(/\/data\/+f\/2001\/instrukciya-va-101\.pdf$/.test(url), url)
        verify(item("mainForm").fileLoaderTimer.running, "the download timer runs the queue")
    }

    function test_4_missingCopyInLocalMode() {
        setMode(0)
        openGroupDocuments()
        desktopCapture.clear()
        var dialog = findChild(window, "fileNotFoundOnDiskDialog")
        var titles = all(page, "documentTitle")
        mouseMove(titles[1], 5, 5)
        mouseClick(titles[1], 5, 5)
        tryCompare(dialog, "visible", true)
        compare(desktopCapture.count, 0)
        dialog.close()
        setMode(1)
    }

    function test_5_externalLinksMode() {
        setMode(2)
        page.setup(111)
        openGroupDocuments()
        desktopCapture.clear()
        var titles = all(page, "documentTitle")
        for (var i = 0; i < titles.length; ++i)
            verify(!Qt.colorEqual(titles[i].color, "grey"), "nothing is greyed with external links")
        mouseMove(titles[0], 5, 5)
        mouseClick(titles[0], 5, 5)
        compare(desktopCapture.lastUrl, Deployment.origin + "/f/2001/instrukciya-va-101.pdf")
        mouseMove(page, page.width - 20, page.height - 20)
        verify(Qt.colorEqual(titles[0].color, "#325A81"))
        setMode(1)
    }

    function test_6_productDocumentsAndEmptyLists() {
        page.setup(123456, 1)
        compare(page.files.length, 1)
        compare(page.files[0].group, "1")
        verify(item("documentationTab").visible)
        page.setup(42)
        compare(page.files.length, 0)
        verify(!item("documentationTab").visible, "no documents, no tab")
    }

    function test_7_titleLosesItsGreyOnceTheCopyArrives() {
        setMode(1)
        openGroupDocuments()
        var certificate = all(page, "documentTitle")[1]
        verify(Qt.colorEqual(certificate.color, "grey"))
        verify(testEnv.placeDataFile(testEnv.binaryDir + "/fixtures/tiny-published/f/2002/sertifikat-va-101.pdf",
                                     "/f/2002/sertifikat-va-101.pdf"))
        // The queue reports that it has run empty after the download.
        fileManager.loadCustomFilesFinished()
        verify(!Qt.colorEqual(certificate.color, "grey"))
    }
}
