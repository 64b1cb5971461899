// ctest-labels: window
import QtQuick 2.5
import QtQuick.Dialogs 1.2
import QtTest 1.1
import org.nevkApp.settings 1.0 as Backend
import org.nevkApp.backend 1.0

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
