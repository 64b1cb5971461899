import QtQuick 2.5
import QtQuick.Controls 1.4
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

    // id → node, and id → whether its sub-list is shown.
    property var nodeById: ({})
    property var unfolded: ({})

    // Every character of the titles the tree has held since the catalogue was opened, once each,
    // drawn unseen by glyphWarmUp; the ids whose titles are in it, and the titles still to add.
    property string titleCharacters: ""
    property var titlesSeen: ({})
    property var titlesToAdd: []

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
        root.visible = false;
        if (isProdGroup) {
            console.log("Open product group " + id);
            prodCategoris.visible = true;
            prodCategoris.setModel(id);
        } else {
            funcCategoris.visible = true;
            funcCategoris.setModel(id);
        }
    }

    // The rows of a node's unfolded descendants, in tree order.
    function visibleRows(node, out) {
        var items = node.subItems || [];
        for (var i = 0; i < items.length; ++i) {
            var child = items[i];
            out.push(rowOf(child));
            if (unfolded[child.product_category_id])
                visibleRows(child, out);
        }
        return out;
    }

    function rowOf(node) {
        var id = node.product_category_id;
        var lvl = Number(node.lvl) || 0;
        return {
            categoryId: id,
            title: node.title || "",
            lvl: lvl,
            // 0, 10, 30, 60 …: every level sits 10 × its depth further in than its parent.
            indent: 5 * lvl * (lvl + 1),
            hasChildren: !!(node.subItems && node.subItems.length > 0),
            isProdGroup: Number(node.is_prod_group) === 1,
            isUnfolded: !!unfolded[id]
        };
    }

    function rebuild() {
        var byId = {};
        var state = {};
        var stack = (categories || []).slice();
        while (stack.length > 0) {
            var node = stack.pop();
            byId[node.product_category_id] = node;
            state[node.product_category_id] = !!node.collapsed;
            if (!titlesSeen[node.product_category_id]) {
                titlesSeen[node.product_category_id] = true;
                titlesToAdd.push(node.title || "");
            }
            var items = node.subItems || [];
            for (var i = 0; i < items.length; ++i)
                stack.push(items[i]);
        }
        nodeById = byId;
        unfolded = state;
        rows.clear();
        rows.append(visibleRows({ subItems: categories || [] }, []));
        if (titlesToAdd.length > 0)
            Qt.callLater(addTitleCharacters);
    }

    function addTitleCharacters() {
        var titles = titlesToAdd;
        titlesToAdd = [];
        var known = titleCharacters;
        var added = "";
        for (var i = 0; i < titles.length; ++i) {
            for (var j = 0; j < titles[i].length; ++j) {
                var c = titles[i].charAt(j);
                if (known.indexOf(c) < 0 && added.indexOf(c) < 0)
                    added += c;
            }
        }
        if (added !== "")
            titleCharacters = known + added;
    }

    // A new catalogue: its titles are collected afresh.
    function forgetTitleCharacters() {
        titleCharacters = "";
        titlesSeen = {};
        titlesToAdd = [];
    }

    function toggle(rowIndex) {
        if (rowIndex < 0 || rowIndex >= rows.count)
            return;
        var row = rows.get(rowIndex);
        var id = row.categoryId;
        var node = nodeById[id];
        if (!node)
            return;
        if (unfolded[id]) {
            unfolded[id] = false;
            var end = rowIndex + 1;
            while (end < rows.count && rows.get(end).lvl > row.lvl)
                ++end;
            rows.remove(rowIndex + 1, end - rowIndex - 1);
        } else {
            unfolded[id] = true;
            var added = visibleRows(node, []);
            for (var i = 0; i < added.length; ++i)
                rows.insert(rowIndex + 1 + i, added[i]);
        }
        rows.setProperty(rowIndex, "isUnfolded", !!unfolded[id]);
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
    Text {
        id: glyphWarmUp
        objectName: "titleGlyphs"
        opacity: 0
        font.family: droidSans.name
        font.pixelSize: 16
        text: root.titleCharacters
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
            root.forgetTitleCharacters();
            root.categories = Db.getAll();
            console.log("Component MainCategories reloaded");
        }
    }

    Component.onCompleted: {
        setup(true);
        console.log("Component MainCategories loaded");
    }
}
