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
        property string dbName: ""
        signal dbChanged()
        signal basketSave()
        function getBasket() {}
    }

    // Puts `count` products into the basket in one transaction (the setup is not timed).
    function fill(count) {
        var rows = [];
        for (var i = 0; i < count; ++i)
            rows.push({ product_id: 100000 + i, quantity: 1 + i % 7, title: "Автоматический выключатель ВА47-" + i,
                        measure: "шт", price_value: 15000 + i, weight: 0.25, volume: 0.0012 });
        Store.replaceBasket(rows);
        return Store.getBasketQuantity();
    }

    function show() { basket.visible = true; }
    function hide() { basket.visible = false; }
    function shownRows() { return basket.productListModel.count; }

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
            visible: false
        }
    }
}
