// ctest-labels: window
import QtQuick 2.5
import QtQuick.Dialogs 1.2
import QtQuick.LocalStorage 2.0
import QtTest 1.1
import org.nevkApp.settings 1.0 as Backend
import "qrc:/Format.js" as Format

// The settings page inside the real main window: the two exclusive radio groups, the period
// row, the bulk download buttons in every media mode and through the confirmation, the
// version lines and the update buttons, over a real file manager without internet.
TestCase {
    id: testCase
    name: "SettingsPage"
    when: windowShown

    property var window: null
    property var page: null
    property var fileManager: null

    Backend.Settings {
        id: initial
    }
    Component {
        id: settingsComponent
        Backend.Settings {}
    }

    // What "app.ini" holds now, read by a settings object of its own.
    function stored() {
        return createTemporaryObject(settingsComponent, testCase)
    }

    function initTestCase() {
        verify(testEnv.installCatalogue(testEnv.tinyCatalogue, "catalogue-tiny", true))
        initial.autoUpdate = false
        initial.updatePeriod = 2
        initial.typeLoadFiles = 1
        var component = Qt.createComponent("qrc:/main.qml")
        compare(component.status, Component.Ready, component.errorString())
        window = component.createObject(null)
        verify(window)
        waitForRendering(window.contentItem)
        fileManager = findChild(window, "fileManager")
        page = item("tuningSettings")
        click(item("settingsMenuEntry"))
        verify(page.visible)
    }

    function cleanupTestCase() {
        if (window)
            window.destroy()
    }

    // Items of the page are looked up inside it, the rest in the whole window.
    function item(name) {
        var found = (page ? findChild(page, name) : null) || findChild(window.contentItem, name)
        verify(found, "item " + name)
        return found
    }

    function click(target) {
        mouseMove(target, target.width / 2, target.height / 2)
        mouseClick(target, target.width / 2, target.height / 2)
    }

    function test_1_startState() {
        verify(item("loadAllFilesButton").visible)
        verify(!item("stopLoadFilesButton").visible)
        verify(!item("periodRow").visible, "automatic checks are off")
        verify(item("mediaModeRadio1").checked)
        verify(!item("mediaModeRadio0").checked)
        verify(!item("mediaModeRadio2").checked)
        compare(item("appVersionText").text, "0.0.17")
        compare(item("qtVersionText").text, "5.5.1")
        compare(item("dbVersionText").text, "15.12.2026")
        grabImage(window.contentItem).save(testEnv.artifactsDir + "/settings-page.png")
    }

    function test_mediaModes_data() {
        return [
            { tag: "local only", value: 0 },
            { tag: "download missing", value: 1 },
            { tag: "external links", value: 2 }
        ]
    }

    function test_mediaModes(data) {
        click(item("mediaModeRadio" + data.value))
        compare(stored().typeLoadFiles, data.value)
        for (var v = 0; v <= 2; ++v)
            compare(item("mediaModeRadio" + v).checked, v === data.value, "radio " + v)
    }

    function test_vat() {
        var box = item("vatSettingCheckBox")
        var before = stored().isVat
        click(box)
        compare(stored().isVat, !before)
        compare(box.checked, !before)
        click(box)
        compare(stored().isVat, before)
    }

    function test_periods_data() {
        return [
            { tag: "day", value: 1 },
            { tag: "week", value: 2 },
            { tag: "month", value: 3 },
            { tag: "quarter", value: 4 }
        ]
    }

    function test_periods(data) {
        if (!stored().autoUpdate)
            click(item("autoUpdateCheckBox"))
        verify(item("periodRow").visible)
        waitForItemPolished(item("periodRow"))
        click(item("periodRadio" + data.value))
        compare(stored().updatePeriod, data.value)
        for (var v = 1; v <= 4; ++v)
            compare(item("periodRadio" + v).checked, v === data.value, "radio " + v)
    }

    function test_periodRowFollowsAutomaticChecks() {
        if (!stored().autoUpdate)
            click(item("autoUpdateCheckBox"))
        waitForItemPolished(item("periodRow"))
        click(item("periodRadio3"))
        click(item("autoUpdateCheckBox"))
        compare(stored().autoUpdate, false)
        verify(!item("periodRow").visible)
        compare(stored().updatePeriod, 3, "the stored period stays")
        click(item("autoUpdateCheckBox"))
        compare(stored().autoUpdate, true)
        verify(item("periodRow").visible)
        verify(item("periodRadio3").checked)
        click(item("autoUpdateCheckBox"))
    }

    function test_bulkDownloadInLocalMode() {
        click(item("mediaModeRadio0"))
        var missing = findChild(window, "fileNotFoundOnDiskDialog")
        var confirm = findChild(page, "confirmLoadAllDialog")
        click(item("loadAllFilesButton"))
        tryCompare(missing, "visible", true)
        verify(!confirm.visible, "no confirmation in local-only mode")
        verify(item("loadAllFilesButton").visible)
        verify(!item("stopLoadFilesButton").visible)
        missing.close()
        tryCompare(missing, "visible", false)
    }

    function test_bulkDownloadConfirmation() {
        click(item("mediaModeRadio1"))
        var confirm = findChild(page, "confirmLoadAllDialog")
        compare(confirm.title, "Обновление данных")
        compare(confirm.icon, StandardIcon.Question)
        compare(confirm.standardButtons, StandardButton.Yes | StandardButton.No)

        // No: nothing starts.
        click(item("loadAllFilesButton"))
        tryCompare(confirm, "visible", true)
        // the tiny catalogue's 15 files hold 136 898 bytes
        compare(confirm.text, "Объем файлов для скачивания около 134 КБ, Вы хотите продолжить?")
        confirm.click(StandardButton.No)
        tryCompare(confirm, "visible", false)
        verify(item("loadAllFilesButton").visible)
        verify(!item("stopLoadFilesButton").visible)

        // Yes without internet: the file manager ends the bulk download at once, and the page
        // is back to its idle buttons rather than stuck in the loading state.
        click(item("loadAllFilesButton"))
        tryCompare(confirm, "visible", true)
        confirm.click(StandardButton.Yes)
        tryCompare(confirm, "visible", false)
        compare(fileManager.status, "Интернет-подключение отсутствует")
        verify(item("loadAllFilesButton").visible)
        verify(!item("stopLoadFilesButton").visible)
    }

    function test_downloadSizeTexts_data() {
        return [
            { tag: "nothing", bytes: 0, text: "0 КБ" },
            { tag: "a few bytes", bytes: 20, text: "0,1 КБ" },
            { tag: "one kilobyte", bytes: 1024, text: "1 КБ" },
            { tag: "a decimal below ten", bytes: 9 * 1024 * 1024 + 400 * 1024, text: "9,4 МБ" },
            { tag: "whole above ten", bytes: 136898, text: "134 КБ" },
            { tag: "grouped thousands", bytes: 1000 * 1024, text: "1\u00a0000 КБ" },
            { tag: "rounding up to the next unit", bytes: 1024 * 1024 - 100, text: "1 МБ" },
            { tag: "three gigabytes", bytes: 3.1 * 1024 * 1024 * 1024, text: "3,1 ГБ" },
            { tag: "beyond the largest unit", bytes: 5000 * 1024 * 1024 * 1024, text: "5\u00a0000 ГБ" },
            { tag: "not a number", bytes: "x", text: "0 КБ" }
        ]
    }

    function test_downloadSizeTexts(data) {
        compare(Format.fileSize(data.bytes), data.text)
    }

    function test_cancelReturnsToIdleAtOnce() {
        page.loadingAll = true
        verify(!item("loadAllFilesButton").visible)
        verify(item("stopLoadFilesButton").visible)
        grabImage(window.contentItem).save(testEnv.artifactsDir + "/settings-page-loading.png")
        click(item("stopLoadFilesButton"))
        verify(item("loadAllFilesButton").visible)
        verify(!item("stopLoadFilesButton").visible)
        // The finished signal that follows later changes nothing.
        fileManager.loadAllFilesFinished()
        verify(item("loadAllFilesButton").visible)
    }

    function test_finishedSignalRestoresIdle() {
        page.loadingAll = true
        fileManager.loadAllFilesFinished()
        verify(item("loadAllFilesButton").visible)
        verify(!item("stopLoadFilesButton").visible)
    }

    function test_updateButtonsAskTheServer() {
        // Without internet both checks end in the offline status.
        fileManager.status = "—"
        click(item("updateDbButton"))
        compare(fileManager.status, "Интернет-подключение отсутствует")
        // The update icon's road: the icon goes, and the download timer brings it back once
        // the queue is idle.
        verify(findChild(window, "fileLoaderTimer").running, "the download timer runs")
        verify(!item("updateImage").visible)
        tryCompare(item("updateImage"), "visible", true, 10000)
        fileManager.status = "—"
        click(item("updateAppButton"))
        compare(fileManager.status, "Интернет-подключение отсутствует")
    }

    // In the smallest window the page scrolls down to the end of the dealer section, whose
    // message about the logo is then above the status bar.
    function test_smallWindowScrollsToTheLastLine() {
        window.height = window.minimumHeight
        var field = item("dealerLogoField")
        field.text = testEnv.sourceDir + "/tests/fixtures/workbooks/letter.txt"
        field.editingFinished()
        var problem = item("dealerLogoProblemText")
        tryCompare(problem, "visible", true)
        compare(problem.text, "Файл логотипа не читается как PNG или JPEG")
        waitForRendering(window.contentItem)  // the columns place the message
        var flickable = item("settingsScrollView").flickableItem
        flickable.contentY = Math.max(0, flickable.contentHeight - flickable.height)
        waitForRendering(window.contentItem)
        var bottom = problem.mapToItem(window.contentItem, 0, problem.height).y
        var statusTop = item("statusBar").mapToItem(window.contentItem, 0, 0).y
        verify(bottom <= statusTop, "the message ends at " + bottom + ", the status bar begins at " + statusTop)
        var pageBottom = page.mapToItem(window.contentItem, 0, page.height).y
        verify(pageBottom <= statusTop, "the page ends above the status bar")
        field.text = ""
        field.editingFinished()
        flickable.contentY = 0
        window.height = 730
    }

    function test_z_databaseDateFollowsANewCatalogue() {
        // A newer catalogue: the same tiny catalogue with another date, installed as current.
        verify(testEnv.installCatalogue(testEnv.tinyCatalogue, "catalogue-newer", true))
        var db = LocalStorage.openDatabaseSync("catalogue-newer", "0.1", "MainDatabase", 100)
        db.transaction(function (tx) { tx.executeSql("UPDATE info SET date = ?", ["20.12.2026"]) })
        fileManager.newDb()
        compare(item("dbVersionText").text, "20.12.2026")
    }
}
