import QtQuick 2.5
import QtQuick.Controls 1.4
import "../DbConnect.js" as Db
import "../CategoryTabs.js" as CategoryTabs
import "../controls"

// A function group: the children of one category, as a list or as picture tiles.
Item {
    id: root

    property bool isActive: false
    property int categoryId: 1
    // The category on show and its record.
    property int idCategory: 0
    property var category: ({})
    property alias categoryGridModel: childModel
    readonly property bool listView: setting.typeFuncView

    // Shows the children of the category.
    function setModel(categoryId) {
        idCategory = categoryId;
        Db.getDatabase(fileManager.dbName);
        childModel.clear();
        category = Db.getCategory(categoryId) || { product_category_id: categoryId, parent_id: 1 };
        viewOnSite.url = category.nav_path || "";
        CategoryTabs.show(category, false);
        Db.getCategories(childModel, categoryId);
        filter.setup(category.product_category_id);
        specTab.visible = false;
        CategoryTabs.activate(funcCategoris);
        documentationTab.visible = false;
        gallery.visible = false;
    }

    // Fills the description, characteristics and designations tabs of the main form.

    function openCategory(id, isProdGroup) {
        if (Number(isProdGroup) === 1 || isProdGroup === true) {
            mainFrom.showCatalogueScreen(prodCategoris);
            prodCategoris.setModel(id);
        } else {
            mainFrom.showCatalogueScreen(funcCategoris);
            setModel(id);
        }
    }

    function goHome() {
        mainFrom.showCatalogueScreen(mainCategories);
        mainCategories.setup();
    }

    function goUp() {
        if (Number(category.parent_id) === 1 || !category.parent_id)
            goHome();
        else
            setModel(category.parent_id);
    }

    ListModel {
        id: childModel
    }

    Rectangle {
        anchors.fill: parent
        color: "white"
    }

    NavBar {
        id: navBar
        objectName: "funcNavBar"
        anchors.left: parent.left
        anchors.right: viewSelector.left
        anchors.top: parent.top
        anchors.margins: 10
        breadcrumb: root.category.nav_path_title || ""
        onHomeClicked: root.goHome()
        onUpClicked: root.goUp()
    }

    Row {
        id: viewSelector
        anchors.right: parent.right
        anchors.rightMargin: 20
        anchors.top: parent.top
        anchors.topMargin: 10
        spacing: 5

        Image {
            objectName: "listViewIcon"
            width: 15
            height: 15
            source: root.listView ? "qrc:/content/list_selected.png" : "qrc:/content/list.png"
            activeFocusOnTab: true
            Keys.onReturnPressed: setting.typeFuncView = true
            Keys.onEnterPressed: setting.typeFuncView = true
            Keys.onSpacePressed: setting.typeFuncView = true
            Accessible.role: Accessible.RadioButton
            Accessible.name: "Списком"
            Accessible.onPressAction: setting.typeFuncView = true
            FocusFrame {}
            TooltipArea {
                text: "Списком"
                cursorShape: Qt.PointingHandCursor
                onClicked: if (!root.listView) setting.typeFuncView = true
            }
        }
        Image {
            objectName: "tileViewIcon"
            width: 15
            height: 15
            source: root.listView ? "qrc:/content/grid.png" : "qrc:/content/grid_selected.png"
            activeFocusOnTab: true
            Keys.onReturnPressed: setting.typeFuncView = false
            Keys.onEnterPressed: setting.typeFuncView = false
            Keys.onSpacePressed: setting.typeFuncView = false
            Accessible.role: Accessible.RadioButton
            Accessible.name: "Плитками"
            Accessible.onPressAction: setting.typeFuncView = false
            FocusFrame {}
            TooltipArea {
                text: "Плитками"
                cursorShape: Qt.PointingHandCursor
                onClicked: if (root.listView) setting.typeFuncView = false
            }
        }
    }

    Text {
        id: titleText
        objectName: "categoryTitleText"
        anchors.left: parent.left
        anchors.leftMargin: 10
        anchors.top: navBar.bottom
        anchors.topMargin: 10
        width: root.width - 60
        text: root.category.title || ""
        font.family: droidSans.name
        font.pixelSize: 16
        font.bold: true
        wrapMode: Text.WordWrap
        color: "#303030"
    }

    Text {
        id: countText
        objectName: "countText"
        anchors.left: parent.left
        anchors.leftMargin: 15
        anchors.top: titleText.bottom
        anchors.topMargin: 5
        height: 30
        visible: childModel.count > 0
        text: "Показано " + childModel.count + " категорий. \nДля уточнения воспользуйтесь фильтром справа."
        font.family: droidSans.name
        font.pixelSize: 12
        color: "#6d6d6d"
    }

    NotFoundText {
        objectName: "childrenNotFound"
        anchors.left: parent.left
        anchors.leftMargin: 15
        anchors.right: parent.right
        anchors.rightMargin: 15
        anchors.top: titleText.bottom
        anchors.topMargin: 15
        visible: childModel.count === 0
        heading: "Подходящих под параметры фильтра категорий не найдено."
        hint: "Категории фильтруются только по наименованию.\nДля поиска продуктов внутри текущей категории введите в поисковую строку наименование или артикул товара и нажмите Enter"
    }

    ScrollView {
        id: scroll
        anchors.left: parent.left
        anchors.leftMargin: 15
        anchors.right: parent.right
        anchors.top: countText.bottom
        anchors.topMargin: 10
        anchors.bottom: parent.bottom
        visible: childModel.count > 0
        horizontalScrollBarPolicy: Qt.ScrollBarAlwaysOff

        Loader {
            width: scroll.viewport.width
            sourceComponent: root.listView ? listComponent : tileComponent
        }
    }

    Component {
        id: listComponent

        Column {
            objectName: "childList"
            Repeater {
                model: childModel
                delegate: Item {
                    width: parent ? parent.width : 0
                    height: 30
                    LinkText {
                        objectName: "childLink"
                        anchors.verticalCenter: parent.verticalCenter
                        width: parent.width - 20
                        text: model.categoryTitle
                        elide: Text.ElideRight
                        wrapMode: Text.NoWrap
                        onClicked: root.openCategory(model.categotyId, model.isProdGroup)
                    }
                }
            }
        }
    }

    Component {
        id: tileComponent

        Flow {
            objectName: "childTiles"
            Repeater {
                model: childModel
                delegate: Item {
                    objectName: "childTile"
                    width: 160
                    height: 230
                    Column {
                        spacing: 5
                        Rectangle {
                            width: 140
                            height: 140
                            border.color: "#F6F6F7"
                            color: "white"
                            CategoryPicture {
                                objectName: "tilePicture"
                                Accessible.role: Accessible.Button
                                Accessible.name: model.categoryTitle || ""
                                anchors.fill: parent
                                anchors.margins: 1
                                fileId: model.fileId
                                url: model.imgSrc || ""
                                MouseArea {
                                    anchors.fill: parent
                                    cursorShape: Qt.PointingHandCursor
                                    onClicked: root.openCategory(model.categotyId, model.isProdGroup)
                                }
                            }
                        }
                        LinkText {
                            objectName: "tileTitle"
                            width: 140
                            horizontalAlignment: Text.AlignHCenter
                            text: model.categoryTitle
                            onClicked: root.openCategory(model.categotyId, model.isProdGroup)
                        }
                    }
                }
            }
        }
    }
}
