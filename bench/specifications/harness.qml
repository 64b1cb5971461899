import QtQuick 2.5
import QtQuick.Window 2.2
import org.nevkApp.settings 1.0 as Backend
import "qrc:/basket"
import "qrc:/Basket.js" as Store

// The specification screen in a window, with the few parts of the main form it reaches.
Window {
    id: window
    visible: true
    width: 1024
    height: 700

    FontLoader { id: droidSans; source: "qrc:/content/DroidSans.ttf" }
    Backend.Settings { id: setting }
    QtObject {
        id: fileManager
        // The catalogue the benchmark installs, as the file manager would name it.
        property string dbName: "0database15.12.2026"
        signal dbChanged()
        signal basketSave()
        function getBasket() {}
        function fileExists(path) { return false; }
    }

    function basketRows() { return basket.productListModel.count; }
    function clearBasket() { Store.clearBasket(); basket.updateTable(); }

    Item {
        id: mainFrom
        anchors.fill: parent
        property string bQuantity: "(0)"

        Item { id: catalogTabs }
        Rectangle { id: catalogTab; property bool isActive }
        Item { id: rec1; property bool isActive }
        Item { id: filter; property var selectedSpec: [] }
        Item { id: productPage; function setup(productId) {} }

        Basket {
            id: basket
            anchors.fill: parent
            visible: true
        }
    }
}
