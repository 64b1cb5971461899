import QtQuick 2.5
import QtQuick.Window 2.2
import org.nevkApp.backend 1.0
import org.nevkApp.fileManager 1.0
import org.nevkApp.settings 1.0
import "qrc:/app"
import "qrc:/settings"
import "qrc:/DbConnect.js" as Db

// The main form in a window of the program's size, with what the main window gives it, for
// timing the catalogue screens.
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

    // The product group's list reads its rows as the group's screen does, the tree as the main page.
    ProductListModel { id: groupList }
    CategoryTreeModel { id: treeModel }

    // Each item is looked up once: a walk through the form's items leaves thousands of script
    // objects behind, whose collection would fall into an action timed after it.
    property var found: ({})

    function find(name) {
        if (found[name])
            return found[name];
        var stack = [form];
        while (stack.length > 0) {
            var item = stack.pop();
            if (item.objectName === name) {
                found[name] = item;
                return item;
            }
            for (var i = 0; i < item.children.length; ++i)
                stack.push(item.children[i]);
        }
        return null;
    }

    function showTree() {
        find("funcCategoris").visible = false;
        find("prodCategoris").visible = false;
        var tree = find("mainCategories");
        tree.visible = true;
        tree.setup();
    }

    function treeRows() {
        return find("categoryTree").count;
    }

    function focusFilterSearch() {
        find("filter").searchText = "";
        find("filterSearchField").input.forceActiveFocus();
    }

    // Chooses in the filter, as the drop-down list does, [kind, title]: the sphere (kind "sphere")
    // or the function (kind "func") with this title, "" for all. False when it is not offered.
    function chooseInFilter(choice) {
        var kind = choice[0];
        var title = choice[1];
        var box = find(kind === "sphere" ? "sphereComboBox" : "funcComboBox");
        for (var i = 0; i < box.model.count; ++i) {
            if ((title === "" && i === 0) || (i > 0 && box.model.get(i).text === title)) {
                box.currentIndex = i;
                return true;
            }
        }
        return false;
    }

    // Looked up before the timing starts: a walk through the form's items is no part of opening.
    property Item mainTree: null

    function findMainTree() {
        mainTree = find("mainCategories");
    }

    function openGroup(id) {
        mainTree.openCategory(id, true);
    }

    function productRows() {
        return find("prodCategoris").productListModel.count;
    }

    // Milliseconds the query layer alone takes for what a screen asks (median of 7 calls).
    function queryTime(kind, argument) {
        Db.getDatabase(fileManager.dbName);
        var times = [];
        for (var i = 0; i < 7; ++i) {
            var start = Date.now();
            if (kind === "keystroke")
                Db.fillTree(treeModel, argument, 0, "", "", true);
            else if (kind === "keystroke-sphere")
                Db.fillTree(treeModel, argument.word, 0, argument.title, "", true);
            else if (kind === "keystroke-func")
                Db.fillTree(treeModel, argument.word, 0, "", argument.title, true);
            else if (kind === "group") {
                groupList.clear();
                Db.getProducts(groupList, argument);
            }
            else
                Db.fillTree(treeModel);
            times.push(Date.now() - start);
        }
        times.sort(function (a, b) { return a - b; });
        return times[3];
    }
}
