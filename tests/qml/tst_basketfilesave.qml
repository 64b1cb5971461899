// ctest-labels: window
import QtQuick 2.5
import QtQuick.Dialogs 1.2
import QtTest 1.1
import org.nevkApp.fileManager 1.0
import org.nevkApp.settings 1.0 as Backend
import "qrc:/"
import "qrc:/Basket.js" as Store

// The export from the specification screen and the panel it opens: open the workbook, open its
// folder, or close; while the panel shows, the screen takes no input. The real file manager
// writes the workbook; the desktop is the test recorder.
Item {
    id: mainFrom
    // The screen's size in the smallest window (700 high, less the status bar and the header):
    // the banner at the bottom of the right panel then reaches up to the buttons.
    width: 1024
    height: 580

    property string bQuantity: "(0)"

    FontLoader { id: droidSans; source: "qrc:/content/DroidSans.ttf" }
    Backend.Settings { id: setting }
    FileManager { id: fileManager }

    Basket {
        id: basket
        anchors.fill: parent
        visible: false
    }

    // The main form's part: a saved workbook disables the screen and shows the shade and the panel.
    Connections {
        target: fileManager
        function onBasketSave() {
            basket.enabled = false;
            fon.visible = true;
            basketFileSave.visible = true;
        }
    }
    Rectangle {
        id: fon
        anchors.fill: parent
        color: "grey"
        opacity: 0.5
        visible: false
    }
    BasketFileSave {
        id: basketFileSave
        anchors.centerIn: parent
        visible: false
    }

    TestCase {
        name: "BasketFileSave"
        when: windowShown

        function init() {
            Store.clearBasket();
            Store.addToBasket({ product_id: 17, title: "Выключатель \"ВА-47\", 16 А", measure: "шт",
                                price_value: 999, weight: 0.1, volume: 0.001 }, 3);
            basket.visible = false;
            basket.visible = true;
            desktopCapture.clear();
        }

        function exportBasket() {
            var before = fileManager.getCurrentBasket();
            mouseClick(findChild(basket, "saveButton"));
            tryVerify(function () { return basketFileSave.visible; }, 5000, "the panel shows after the export");
            verify(fileManager.getCurrentBasket() !== before || before !== "");
            verify(/-spec(_[0-9]+)?\.xlsx$/.test(fileManager.getCurrentBasket()), fileManager.getCurrentBasket());
        }

        function test_exportDisablesTheScreen() {
            exportBasket();
            verify(fon.visible);
            verify(!basket.enabled);
            mouseClick(findChild(basket, "clearButton"));
            compare(basket.productListModel.count, 1, "the screen takes no clicks while the panel shows");
            compare(findChild(basketFileSave, "openFileButton").width, 100);
            compare(findChild(basketFileSave, "openFolderButton").width, 120);
            compare(findChild(basketFileSave, "closeSaveButton").width, 79);
            mouseClick(findChild(basketFileSave, "closeSaveButton"));
        }

        function test_buttons_data() {
            return [
                { tag: "open the file", button: "openFileButton", opens: "file" },
                { tag: "open the folder", button: "openFolderButton", opens: "folder" },
                { tag: "close", button: "closeSaveButton", opens: "" },
                { tag: "Esc, the focus elsewhere", key: Qt.Key_Escape, opens: "" },
            ];
        }
        function test_buttons(data) {
            exportBasket();
            var folder = fileManager.getCurrentPath() + "Documents";
            if (data.key) {
                findChild(basket, "basketList").forceActiveFocus();
                keyClick(data.key);
            } else {
                mouseClick(findChild(basketFileSave, data.button));
            }
            if (data.opens === "file")
                compare(desktopCapture.urls, ["file://" + fileManager.getCurrentBasket()]);
            else if (data.opens === "folder")
                compare(desktopCapture.urls, ["file://" + folder]);
            else
                compare(desktopCapture.urls, []);
            verify(fileManager.getCurrentBasket().indexOf(folder + "/") === 0, "the workbook lies in Documents");
            verify(!basketFileSave.visible);
            verify(!fon.visible);
            verify(basket.enabled);
            mouseClick(findChild(basket, "clearButton"));
            var question = findChild(basket, "clearBasketDialog");
            tryCompare(question, "visible", true, 5000, "the screen takes clicks again");
            question.click(StandardButton.Yes);
            tryCompare(question, "visible", false);
            compare(basket.productListModel.count, 0);
        }
    }
}
