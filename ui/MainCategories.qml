import QtQuick 2.5
import QtQuick.Controls 1.4
import QtQuick.Window 2.2
import "DbConnect.js" as Db
import "CategoryTabs.js" as CategoryTabs

// The start page: the whole category tree, folded or unfolded as the filter left it. The tree is
// shown as a flat list of the rows currently unfolded, so a sub-list costs nothing until it is
// first unfolded, and even a fully unfolded tree of thousands of categories draws only what fits
// on screen.
Item {
    id: root

    property bool isActive: true
    property int categoryId: 1
    // The tree on show (nodes with subItems, lvl, collapsed); the filter panel replaces it.
    property var categories: []

    // The node of each row of the list, by row index. A node's `collapsed` is true while its
    // sub-list is shown (the query layer's name): as the tree came, then as its arrow was clicked.
    property var rowNodes: []

    // Every character of the titles of the full tree last shown, once each (see glyphWarmUp).
    property string titleCharacters: ""

    // Shows the full tree; with `clear`, selects the catalogue database first.
    function setup(clear) {
        viewOnSite.url = "";
        if (clear)
            Db.getDatabase(fileManager.dbName);
        // With the page on show the filter panel builds the tree straight away, narrowed by what
        // is still selected; reading the whole tree first would only be thrown away.
        if (!root.visible)
            categories = Db.getAll();
        filter.setup();
        specTab.visible = false;
        CategoryTabs.activate(mainCategories);
        descriptionTab.visible = false;
        characteristicsTab.visible = false;
        designationsTab.visible = false;
        documentationTab.visible = false;
        documentation.visible = false;
        gallery.visible = false;
    }

    // Opens a category: a product group in the product table, any other in the group screen.
    // The screens are switched before the set-up, since the filter looks at which one is visible.
    function openCategory(id, isProdGroup) {
        if (isProdGroup) {
            console.log("Open product group " + id);
            mainFrom.showCatalogueScreen(prodCategoris);
            prodCategoris.setModel(id);
        } else {
            mainFrom.showCatalogueScreen(funcCategoris);
            funcCategoris.setModel(id);
        }
    }

    // The rows of the nodes and of their unfolded descendants, in tree order, with their nodes.
    function visibleRows(nodes, out, outNodes) {
        for (var i = 0; i < nodes.length; ++i) {
            var node = nodes[i];
            out.push(rowOf(node));
            outNodes.push(node);
            if (node.collapsed && node.subItems)
                visibleRows(node.subItems, out, outNodes);
        }
        return out;
    }

    function rowOf(node) {
        var lvl = Number(node.lvl) || 0;
        return {
            categoryId: node.product_category_id,
            title: node.title || "",
            lvl: lvl,
            // 0, 10, 30, 60 …: every level sits 10 × its depth further in than its parent.
            indent: 5 * lvl * (lvl + 1),
            hasChildren: !!(node.subItems && node.subItems.length > 0),
            isProdGroup: Number(node.is_prod_group) === 1,
            isUnfolded: !!node.collapsed
        };
    }

    function rebuild() {
        var nodes = [];
        var added = visibleRows(categories || [], [], nodes);
        rowNodes = nodes;
        rows.clear();
        rows.append(added);
        // The full tree comes folded, a filtered one unfolded; the full one holds every title.
        if (added.length > 0 && !added[0].isUnfolded)
            Qt.callLater(readTitleCharacters);
    }

    function readTitleCharacters() {
        // A flag per UTF-16 code, which this engine tests far faster than the keys of an object;
        // a character beyond them (a surrogate pair) is kept whole.
        var seen = new Uint8Array(65536);
        var codes = [];
        var pairs = "";
        var stack = (categories || []).slice();
        while (stack.length > 0) {
            var node = stack.pop();
            var items = node.subItems || [];
            for (var i = 0; i < items.length; ++i)
                stack.push(items[i]);
            var title = node.title || "";
            for (var j = 0; j < title.length; ++j) {
                var code = title.charCodeAt(j);
                if (code >= 0xD800 && code <= 0xDBFF && j + 1 < title.length) {
                    var pair = title.substr(j++, 2);
                    if (pairs.indexOf(pair) < 0)
                        pairs += pair;
                } else if (seen[code] === 0) {
                    seen[code] = 1;
                    codes.push(code);
                }
            }
        }
        var characters = String.fromCharCode.apply(null, codes) + pairs;
        if (characters !== titleCharacters)
            titleCharacters = characters;
    }

    function toggle(rowIndex) {
        if (rowIndex < 0 || rowIndex >= rows.count)
            return;
        var node = rowNodes[rowIndex];
        var lvl = rows.get(rowIndex).lvl;
        if (node.collapsed) {
            node.collapsed = false;
            var end = rowIndex + 1;
            while (end < rows.count && rows.get(end).lvl > lvl)
                ++end;
            rows.remove(rowIndex + 1, end - rowIndex - 1);
            rowNodes.splice(rowIndex + 1, end - rowIndex - 1);
        } else {
            node.collapsed = true;
            var nodes = [];
            var added = visibleRows(node.subItems || [], [], nodes);
            for (var i = 0; i < added.length; ++i) {
                rows.insert(rowIndex + 1 + i, added[i]);
                rowNodes.splice(rowIndex + 1 + i, 0, nodes[i]);
            }
        }
        rows.setProperty(rowIndex, "isUnfolded", !!node.collapsed);
    }

    onCategoriesChanged: rebuild()

    ListModel {
        id: rows
    }

    Rectangle {
        anchors.fill: parent
        color: "white"
    }

    ScrollView {
        id: scroll
        anchors.fill: parent
        anchors.topMargin: 15
        anchors.leftMargin: 15
        anchors.bottomMargin: 15
        visible: rows.count > 0
        horizontalScrollBarPolicy: Qt.ScrollBarAlwaysOff

        ListView {
            id: tree
            objectName: "categoryTree"
            model: rows
            spacing: 15
            boundsBehavior: Flickable.StopAtBounds
            cacheBuffer: 400

            delegate: Item {
                id: entry
                objectName: "categoryRow_" + model.categoryId
                property int categoryId: model.categoryId
                // -1 once the row has left the model (its item lingers until it is deleted).
                readonly property int rowIndex: index
                property int indent: model.indent
                property bool unfolded: model.isUnfolded
                width: tree.width
                height: Math.max(20, title.implicitHeight)

                Image {
                    id: arrow
                    objectName: "categoryArrow"
                    x: entry.indent
                    width: 20
                    height: 20
                    visible: model.hasChildren
                    source: model.isUnfolded ? "content/arrow_up.png" : "content/arrow_down.png"
                    activeFocusOnTab: true
                    Keys.onReturnPressed: root.toggle(index)
                    Keys.onEnterPressed: root.toggle(index)
                    Keys.onSpacePressed: root.toggle(index)
                    Accessible.role: Accessible.Button
                    Accessible.name: (model.isUnfolded ? "Свернуть " : "Развернуть ") + model.title
                    Accessible.onPressAction: root.toggle(index)
                    FocusFrame {}

                    MouseArea {
                        anchors.fill: parent
                        cursorShape: Qt.PointingHandCursor
                        onClicked: root.toggle(index)
                    }
                }

                LinkText {
                    id: title
                    objectName: "categoryTitle"
                    x: entry.indent + 35
                    width: Math.max(50, root.width - entry.indent - 85)
                    text: model.title
                    font.pixelSize: 16
                    onClicked: root.openCategory(model.categoryId, model.isProdGroup)
                }
            }
        }
    }

    // The text renderer keeps a font's glyphs in one texture, which it enlarges (copying it whole)
    // each time glyphs not drawn before come up; in a software-rendered window that copy took
    // longer than all the rest of a keystroke that brought a letter new to the screen. Drawn here
    // unseen, every glyph of the titles is in that texture before a filtered tree shows it.
    // It is drawn once the window has shown its first frame, which so does not wait for glyphs
    // it does not show.
    Text {
        id: glyphWarmUp
        objectName: "titleGlyphs"
        property bool windowShown: false
        opacity: 0
        font.family: droidSans.name
        font.pixelSize: 16
        text: windowShown ? root.titleCharacters : ""

        Connections {
            target: glyphWarmUp.windowShown ? null : root.Window.window
            function onFrameSwapped() { glyphWarmUp.windowShown = true; }
        }
    }

    NotFoundText {
        objectName: "categoriesNotFound"
        x: 15
        y: 15
        width: root.width - 30
        visible: rows.count === 0
        heading: "Подходящих под параметры фильтра категорий не найдено."
        hint: "Категории фильтруются только по наименованию.\nДля поиска продуктов внутри текущей категории введите в поисковую строку наименование или артикул товара и нажмите Enter"
    }

    Connections {
        target: fileManager
        function onDbChanged() {
            Db.getDatabase(fileManager.dbName);
            root.categories = Db.getAll();
            console.log("Component MainCategories reloaded");
        }
    }

    Component.onCompleted: {
        setup(true);
        console.log("Component MainCategories loaded");
    }
}
