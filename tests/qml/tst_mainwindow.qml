// ctest-labels: window
import QtQuick 2.5
import QtQuick.Dialogs 1.2
import QtQuick.LocalStorage 2.0
import QtTest 1.1
import org.nevkApp.settings 1.0 as Backend
import org.nevkApp.backend 1.0
import "qrc:/Format.js" as Format

// The main window with an installed catalogue: the start-up decision with and without automatic
// checks, the update icon, and the dialogs that answer the file manager's signals.
TestCase {
    id: testCase
    name: "MainWindow"
    when: windowShown

    Backend.Settings {
        id: preferences
    }

    Component {
        id: windowComponent
        Loader {
            source: "qrc:/main.qml"
        }
    }

    function openWindow(autoUpdate) {
        preferences.autoUpdate = autoUpdate
        var loader = createTemporaryObject(windowComponent, testCase)
        verify(loader.item, "main window")
        waitForRendering(loader.item.contentItem)
        return loader.item
    }

    function item(window, name) {
        var found = findChild(window.contentItem, name)
        verify(found, "item " + name)
        return found
    }

    function initTestCase() {
        verify(testEnv.installCatalogue(testEnv.tinyCatalogue, "catalogue-tiny", true))
    }

    // The first test: the product index of the installed catalogue is built once the window has
    // been drawn, without the search screen being opened.
    function test_0_productIndexBuiltOnceTheWindowIsDrawn() {
        verify(!ProductIndex.ready, "no index before the window")
        var window = openWindow(false)
        tryVerify(function () { return ProductIndex.ready }, 10000, "the index of the catalogue")
        verify(ProductIndex.productCount > 0)
        compare(item(window, "search").item, null, "the search screen is not made for it")
    }

    function test_startWithoutAutomaticChecks() {
        var window = openWindow(false)
        var icon = item(window, "updateImage")
        verify(icon.visible)
        verify(!findChild(window, "updateBaseDialog").visible)
        compare(item(window, "lastUpdateText").text, "Данные актуальны на 15.12.2026")

        // A click hides the icon and asks the server, which cannot be reached here.
        mouseMove(icon, 8, 8)
        mouseClick(icon, 8, 8)
        verify(!icon.visible)
        compare(item(window, "lastUpdateText").text, "Интернет-подключение отсутствует")
        // Nothing to load: the icon is back at the download timer's first look, and the
        // status still says why nothing happened.
        tryCompare(icon, "visible", true, 3000)
        compare(item(window, "lastUpdateText").text, "Интернет-подключение отсутствует")
    }

    function test_startWithAutomaticChecks() {
        var window = openWindow(true)
        verify(!findChild(window, "updateBaseDialog").visible, "no dialog with a catalogue")
        verify(!item(window, "updateImage").visible, "the check runs, the icon is hidden")
        tryCompare(item(window, "updateImage"), "visible", true, 3000)
    }

    function test_signalsOpenTheirDialogs_data() {
        return [
            { tag: "file not on disk", signal: "fileNotFoundOnDisk", dialog: "fileNotFoundOnDiskDialog",
              title: "Ошибка при открытии файла",
              text: "Запрашиваемый файл не найден на диске, загрузка файлов запрещена в настройках",
              icon: StandardIcon.Warning, buttons: StandardButton.Ok },
            { tag: "program is new", signal: "appIsNew", dialog: "appIsNewDialog",
              title: "Обновление программы", text: "У Вас уже установлена последняя версия программы",
              icon: StandardIcon.Question, buttons: StandardButton.Yes },
            { tag: "new program", signal: "foundNewApp", dialog: "updateAppDialog",
              title: "Обновление программы", text: "Доступна новая версия программы, обновить?",
              icon: StandardIcon.Question, buttons: StandardButton.Yes | StandardButton.Discard }
        ]
    }

    function test_signalsOpenTheirDialogs(data) {
        var window = openWindow(false)
        var fileManager = findChild(window, "fileManager")
        var dialog = findChild(window, data.dialog)
        verify(dialog)
        verify(!dialog.visible)
        fileManager[data.signal]()
        tryCompare(dialog, "visible", true)
        compare(dialog.title, data.title)
        compare(dialog.text, data.text)
        compare(dialog.icon, data.icon)
        compare(dialog.standardButtons, data.buttons)
        dialog.close()
        tryCompare(dialog, "visible", false)
    }

    // A button of a dialog with answers of its own words, in the dialog's window.
    function answer(holder, index) {
        tryCompare(holder, "visible", true)
        var button = findChild(holder.item.contentItem, "choiceButton" + index)
        verify(button, "button " + index)
        tryVerify(function () { return button.width > 0 })
        mouseClick(button)
        tryCompare(holder, "visible", false)
    }

    // The document message of local-only mode leads to the settings page, where that is chosen.
    function test_missingFileMessageOpensTheSettings_data() {
        return [{ tag: "Открыть настройки", index: 0, settings: true }, { tag: "OK", index: 1, settings: false }]
    }
    function test_missingFileMessageOpensTheSettings(data) {
        var window = openWindow(false)
        findChild(window, "fileManager").fileNotFoundOnDisk()
        var dialog = findChild(window, "fileNotFoundOnDiskDialog")
        tryCompare(dialog, "visible", true)
        compare(findChild(dialog.item.contentItem, "choiceButton0").text, "Открыть настройки")
        compare(findChild(dialog.item.contentItem, "choiceButton1").text, "OK")
        answer(dialog, data.index)
        compare(item(window, "tuningSettings").visible, data.settings)
        compare(item(window, "mainCategories").visible, !data.settings)
    }

    // After the first catalogue of a run started without one, the files are offered once, with
    // the size the catalogue lists for them; "Да" starts the bulk download, "Позже" nothing.
    function test_filesOfferedAfterTheFirstInstall_data() {
        return [{ tag: "Да", index: 0, loads: true }, { tag: "Позже", index: 1, loads: false }]
    }
    function test_filesOfferedAfterTheFirstInstall(data) {
        var window = openWindow(false)
        var fileManager = findChild(window, "fileManager")
        var offer = findChild(window, "offerFilesDialog")
        fileManager.newDb()
        verify(!offer.visible, "a run that started with a catalogue is not asked")
        window.startedWithoutCatalogue = true
        fileManager.newDb()
        tryCompare(offer, "visible", true)
        var total = 0
        LocalStorage.openDatabaseSync(fileManager.dbName, "0.1", "MainDatabase", 100).readTransaction(function (tx) {
            total = Number(tx.executeSql("SELECT SUM(size) AS total FROM files").rows.item(0).total)
        })
        verify(total > 0)
        compare(offer.text, "Загрузить сейчас изображения и документы каталога (около " + Format.fileSize(total)
                + "), чтобы работать с ними без интернета?")
        compare(findChild(offer.item.contentItem, "choiceButton0").text, "Да")
        compare(findChild(offer.item.contentItem, "choiceButton1").text, "Позже")
        waitForRendering(offer.item.contentItem)
        grabImage(offer.item.contentItem).save(testEnv.artifactsDir + "/files-offer-dialog.png")
        var status = fileManager.status
        answer(offer, data.index)
        // No server here: a bulk download that starts says at once that there is no connection.
        compare(fileManager.status, data.loads ? "Интернет-подключение отсутствует" : status)
        fileManager.newDb()
        verify(!offer.visible, "asked once")
    }

    // The status text and the download bar keep right of the maker's contacts, at any width the
    // window may have; a text cut short is whole in its tooltip.
    function test_statusBarKeepsOffTheContacts_data() {
        var message = "Коммерческое предложение сохранено: /home/user/Документы/НЕВК/data/Documents/"
                + "КП ООО «Электромонтаж-Северо-Запад» 03.01.2027.xlsx, КП ООО «Электромонтаж-Северо-Запад» 03.01.2027.pdf"
        return [
            { tag: "1024, a quote's message", width: 1024, status: message, download: false },
            { tag: "1280, a quote's message", width: 1280, status: message, download: false },
            { tag: "1024, downloading", width: 1024, status: "Загрузка базы", download: true },
            { tag: "1280, downloading, a long message", width: 1280, status: message, download: true },
            { tag: "1024, a short message", width: 1024, status: "Данные актуальны на 15.12.2026", download: false },
        ]
    }
    function test_statusBarKeepsOffTheContacts(data) {
        var window = openWindow(false)
        window.width = data.width
        var bar = item(window, "statusBar")
        var status = item(window, "lastUpdateText")
        var transfer = item(window, "transferBarPanel")
        findChild(window, "fileManager").status = data.status
        // The catalogue's download hides the update icon until it is over.
        item(window, "updateImage").visible = !data.download
        if (data.download)
            transfer.transfer = { active: true, kind: "catalogue", fraction: 0.4,
                                  text: "12,4 из 48,0 МБ · 1,2 МБ/с · осталось 30 с" }
        waitForRendering(window.contentItem)
        var mail = item(window, "orderMailStatusLink")
        var contactsEnd = mail.mapToItem(bar, mail.width, 0).x
        var left = status.mapToItem(bar, 0, 0).x
        if (data.download) {
            verify(transfer.visible)
            left = transfer.mapToItem(bar, 0, 0).x
        }
        verify(left >= contactsEnd, "begins at " + left + ", the contacts end at " + contactsEnd)
        verify(status.mapToItem(bar, status.width, 0).x <= bar.width)
        var cut = status.implicitWidth > status.width
        compare(status.truncated, cut)
        compare(item(window, "lastUpdateTooltipArea").text, cut ? data.status : "")
        if (data.status.length < 40)
            verify(!cut, "a short message is whole")
    }

    function test_discardingTheProgramUpdateDoesNothing() {
        var window = openWindow(false)
        var fileManager = findChild(window, "fileManager")
        var dialog = findChild(window, "updateAppDialog")
        var status = fileManager.status
        fileManager.foundNewApp()
        tryCompare(dialog, "visible", true)
        dialog.click(StandardButton.Discard)
        tryCompare(dialog, "visible", false)
        compare(fileManager.status, status)
    }
}
