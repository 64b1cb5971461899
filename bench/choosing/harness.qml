import QtQuick 2.5
import QtQuick.Window 2.2
import org.nevkApp.fileManager 1.0
import org.nevkApp.settings 1.0
import "qrc:/app"
import "qrc:/settings"

// The main form in a window of the program's size, with what the main window gives it, for
// timing the filter counts and the product table's order in a product group.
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

    function openGroup(id) {
        find("mainCategories").openCategory(id, true);
    }

    function productRows() {
        return find("prodCategoris").productListModel.count;
    }

    function tick(specId, value) {
        find("filter").toggleChip(specId, value);
    }

    function showCount() {
        return find("filter").showCount;
    }

    function sortBy(key) {
        find("priceHeaderText").sorter.sortBy(key);
    }

    function firstShownArticle() {
        var list = find("productTable").listView;
        var item = list.itemAtIndex(0);
        return item ? item.productId : -1;
    }
}
