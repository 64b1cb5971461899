import QtQuick 2.5
import QtQuick.Controls 1.4
import QtQuick.Window 2.2
import org.nevkApp.backend 1.0
import "../DbConnect.js" as Db
import "../CategoryTabs.js" as CategoryTabs
import "../controls"

// The start page: the whole category tree, folded or unfolded as the filter left it. The tree is
// shown as a flat list of the rows currently unfolded (the backend's tree model), so a sub-list
// costs nothing until it is first unfolded, and even a fully unfolded tree of thousands of
// categories draws only what fits on screen.
Item {
    id: root

    property bool isActive: true
    property int categoryId: 1
    // The tree on show: the page's model as the catalogue filled it (see showTree()), or script
    // nodes handed over (with subItems, lvl, collapsed: what getAll() gives), which the model takes.
    property var categories: rows

    // Every character of the titles of the full tree last shown, once each (see glyphWarmUp).
    readonly property string titleCharacters: rows.titleCharacters

    // Shows the full tree; with `clear`, selects the catalogue database first.
    function setup(clear) {
        viewOnSite.url = "";
        if (clear)
            Db.getDatabase(fileManager.dbName);
        // With the page on show the filter panel builds the tree straight away, narrowed by what
        // is still selected; reading the whole tree first would only be thrown away.
        if (!root.visible)
            showTree();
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

    // The tree of the catalogue, narrowed as getAll() narrows it: unfolded when `open`.
    function showTree(search, brand, sphere, func, open) {
        Db.fillTree(rows, search, brand, sphere, func, open);
        categories = rows;
    }

    function toggle(rowIndex) {
        rows.toggle(rowIndex);
    }

    onCategoriesChanged: {
        if (categories !== rows)
            rows.setTree(categories || []);
    }

    CategoryTreeModel {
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
                    source: model.isUnfolded ? "qrc:/content/arrow_up.png" : "qrc:/content/arrow_down.png"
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
            root.showTree();
            console.log("Component MainCategories reloaded");
        }
    }

    Component.onCompleted: {
        setup(true);
        console.log("Component MainCategories loaded");
    }
}
