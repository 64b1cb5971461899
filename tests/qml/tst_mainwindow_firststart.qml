// ctest-labels: window
import QtQuick 2.5
import QtQuick.Dialogs 1.2
import QtTest 1.1

// The program's first start in a fresh installation: no catalogue yet, so the window asks for
// the first download and hides the update icon.
TestCase {
    id: testCase
    name: "MainWindowFirstStart"
    when: windowShown

    property var window: null

    function initTestCase() {
        var component = Qt.createComponent("qrc:/app/main.qml")
        compare(component.status, Component.Ready, component.errorString())
        window = component.createObject(null)
        verify(window)
        waitForRendering(window.contentItem)
    }

    function cleanupTestCase() {
        if (window)
            window.destroy()
    }

    function item(name) {
        var found = findChild(window.contentItem, name)
        verify(found, name)
        return found
    }

    function test_1_opensWithTheDownloadDialog() {
        compare(window.width, 1024)
        compare(window.height, 730)
        compare(window.minimumWidth, 1024)
        compare(window.minimumHeight, 700)
        compare(window.title, "Электронный каталог продукции НЕВК")

        compare(item("lastUpdateText").text, "Необходимо обновление базы")
        verify(!item("updateImage").visible, "no update icon before the first download")

        var dialog = findChild(window, "updateBaseDialog")
        verify(dialog)
        tryCompare(dialog, "visible", true)
        compare(dialog.title, "Обновление данных")
        compare(dialog.text, "Для работы с программой необходимо скачать базу даных")
        compare(dialog.icon, StandardIcon.Warning)
        compare(dialog.standardButtons, StandardButton.Yes | StandardButton.Discard)

        // The empty catalogue screens are there behind the dialog.
        verify(item("mainCategories").visible)
        verify(item("filter").visible)

        var shot = grabImage(window.contentItem)
        shot.save(testEnv.artifactsDir + "/mainwindow-first-start.png")
    }

    function test_2_yesStartsTheDownloadOffline() {
        var dialog = findChild(window, "updateBaseDialog")
        dialog.click(StandardButton.Yes)
        tryCompare(dialog, "visible", false)
        // No server answers here: the file manager says so in the status bar, and the icon
        // comes back once the download timer finds nothing to load.
        tryCompare(item("lastUpdateText"), "text", "Интернет-подключение отсутствует")
        verify(!item("updateImage").visible)
        tryCompare(item("updateImage"), "visible", true, 3000)
        compare(item("lastUpdateText").text, "Интернет-подключение отсутствует")
    }
}
