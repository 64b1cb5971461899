import QtQuick 2.5
import QtQuick.Window 2.2
import org.nevkApp.fileManager 1.0
import org.nevkApp.backend 1.0
import org.nevkApp.settings 1.0
import "qrc:/"
import "qrc:/DbConnect.js" as Db

// The main form in a window of the program's size, with what the main window gives it, for
// timing the search screen.
Window {
    id: window

    property QtObject setting: settingObject
    property Item mainFrom: form

    width: 1024
    height: 730
    visible: true

    FontLoader { id: droidSans; source: "qrc:/content/DroidSans.ttf" }
    Settings { id: settingObject }
    FileManager { id: fileManager }
    Item { id: updateImg; visible: false }
    QtObject { id: fileNotFoundOnDisk; function open() { } }

    MainForm {
        id: form
        anchors.fill: parent
    }

    function find(name) {
        var stack = [form];
        while (stack.length > 0) {
            var item = stack.pop();
            if (item.objectName === name)
                return item;
            for (var i = 0; i < item.children.length; ++i)
                stack.push(item.children[i]);
        }
        return null;
    }

    // Opens "Поиск" with the text in its field and the cursor after it, ready for Enter.
    function prepare(text) {
        form.openSearch();
        var field = find("searchField");
        field.text = text;
        field.input.forceActiveFocus();
        field.input.cursorPosition = text.length;
        return ProductIndex.ready;
    }

    // Milliseconds, median of 9, of the two questions a search asks: the product search of the
    // query layer as the screen runs it (reading the products the index says can match), and the
    // index's search with the reading of the rows it names; then the product search reading
    // every product.
    function shareTimes(text) {
        Db.getDatabase(fileManager.dbName);
        var own = [], plain = [], index = [];
        for (var i = 0; i < 9; ++i) {
            // The product search alone, reading every product, then as the screen runs it.
            Db.setProductCandidates(null);
            var alone = Date.now();
            Db.searchProducts([], text, false, 0);
            plain.push(Date.now() - alone);
            Db.setProductCandidates(function (words, catalogueName) {
                return ProductIndex.productCandidates(words, catalogueName);
            });
            var start = Date.now();
            var rows = [];
            Db.searchProducts(rows, text, false, 0);
            var searched = Date.now();
            var more = ProductIndex.find(text, { limit: 100 - rows.length, otherLayout: rows.length === 0 });
            Db.getProductsInOrder([], more.ids);
            own.push(searched - start);
            index.push(Date.now() - searched);
        }
        var middle = function (list) { list.sort(function (a, b) { return a - b; }); return list[4]; };
        return [middle(own), middle(index), middle(plain)];
    }

    // "found+more" row counts on show.
    function rows() {
        var search = find("search");
        return search.productListModel.count + "+" + (search.shownRows.count - search.productListModel.count);
    }
}
