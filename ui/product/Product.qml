import QtQuick 2.5
import QtQuick.Controls 1.4
import "../DbConnect.js" as Db
import "../Format.js" as Format
import "../CategoryTabs.js" as CategoryTabs
import "../controls"

// The product card's left area: name, article number, description and main characteristics.
// It also fills the main form's designations, documents and characteristics tabs for the product.
Item {
    id: root

    property bool isActive: false
    property int categoryId: 1
    property var productId: 0
    // The product's record; undefined when the catalogue has no such product.
    property var product
    readonly property bool known: product !== undefined && product !== null
    property var specMain: []
    property var specGroup: []
    property var cat: ({})

    // Shows the product.
    function setup(id) {
        productId = id;
        Db.getDatabase(fileManager.dbName);
        product = Db.getProduct(id);
        cat = known ? (Db.getCategory(product.product_category_id) || {}) : {};
        nameField.text = known ? product.title : "";
        navBar.breadcrumb = known ? (cat.nav_path_title || "") + "/" + (cat.title || "") : "";
        viewOnSite.url = known ? Format.productPagePath(cat.nav_path, product.product_id) : "";
        descriptionTab.visible = false;
        characteristicsTab.visible = false;
        if (known && cat.designation) {
            designationsTab.visible = true;
            designationsText.loadHtml(Format.designationHtml(cat.designation));
            designations.title = product.title;
        } else {
            designationsTab.visible = false;
        }
        documentation.setup(id, 1);
        documentation.title = known ? product.title : "";
        filter.visible = false;
        specGroup = Db.getSpecCategories();
        spec.specGroup = specGroup;
        specMain = known ? Db.getSpec(id, 1) : [];
        spec.specAll = known ? Db.getSpec(id) : [];
        spec.title = known ? product.title : "";
        specTab.visible = known;
        CategoryTabs.activate(productPage);
        productRight.setup(known ? product : { product_id: id, missing: true });
    }

    function goHome() {
        mainFrom.showCatalogueScreen(mainCategories);
        mainCategories.setup();
    }

    function goUp() {
        if (!known) {
            goHome();
            return;
        }
        mainFrom.showCatalogueScreen(prodCategoris);
        prodCategoris.setModel(product.product_category_id);
    }

    Rectangle {
        anchors.fill: parent
        color: "white"
    }

    NavBar {
        id: navBar
        objectName: "productNavBar"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.margins: 10
        onHomeClicked: root.goHome()
        onUpClicked: root.goUp()
    }

    TextEdit {
        id: nameField
        objectName: "productNameText"
        anchors.left: parent.left
        anchors.leftMargin: 15
        anchors.top: navBar.bottom
        anchors.topMargin: 10
        width: navBar.width - 50
        readOnly: true
        selectByMouse: true
        selectByKeyboard: true
        wrapMode: TextEdit.WordWrap
        font.family: droidSans.name
        font.pixelSize: 16
        font.bold: true
        color: "#303030"
    }

    ScrollView {
        id: scroll
        anchors.left: parent.left
        anchors.leftMargin: 15
        anchors.right: parent.right
        anchors.top: nameField.bottom
        anchors.topMargin: 10
        anchors.bottom: parent.bottom
        horizontalScrollBarPolicy: Qt.ScrollBarAlwaysOff

        Column {
            width: scroll.viewport.width - 15
            spacing: 10

            TextEdit {
                objectName: "articleText"
                text: "Артикул " + root.productId
                readOnly: true
                selectByMouse: true
                selectByKeyboard: true
                font.family: droidSans.name
                font.pixelSize: 16
                color: "#303030"
            }

            Text {
                objectName: "missingProductText"
                visible: !root.known
                text: "Товар отсутствует в текущем каталоге"
                font.family: droidSans.name
                font.pixelSize: 16
                font.bold: true
                color: "#F86608"
            }

            Text {
                objectName: "productDescriptionText"
                visible: root.known
                width: Math.min(600, parent.width)
                text: root.known ? (root.product.description || "") : ""
                textFormat: Text.RichText
                font.family: droidSans.name
                font.pixelSize: 14
                wrapMode: Text.WordWrap
                color: "#303030"
            }

            Text {
                visible: root.known
                text: "Основные характеристики"
                font.family: droidSans.name
                font.pixelSize: 16
                font.underline: true
                color: "#303030"
            }

            Repeater {
                model: root.known ? root.specMain : []
                delegate: Column {
                    objectName: "specGroupBlock"
                    property var entry: modelData
                    spacing: 5

                    Text {
                        visible: !!entry
                        text: entry && root.specGroup[entry.group] ? root.specGroup[entry.group].title : ""
                        font.family: droidSans.name
                        font.pixelSize: 16
                        color: "#303030"
                    }
                    Repeater {
                        model: entry ? entry.items : []
                        delegate: Row {
                            spacing: 5
                            Text {
                                text: modelData.title + ":"
                                font.family: droidSans.name
                                font.pixelSize: 12
                                color: "#303030"
                            }
                            Text {
                                text: modelData.value
                                font.family: droidSans.name
                                font.pixelSize: 12
                                font.bold: true
                                color: "#303030"
                            }
                            Rectangle {
                                visible: !!modelData.description
                                Accessible.role: Accessible.StaticText
                                Accessible.name: modelData.description || ""
                                width: 13
                                height: 13
                                radius: 10
                                color: "#F86608"
                                Text {
                                    anchors.centerIn: parent
                                    text: "?"
                                    color: "white"
                                    font.pixelSize: 10
                                    font.bold: true
                                }
                                TooltipArea {
                                    text: modelData.description || ""
                                }
                            }
                        }
                    }
                }
            }

            ProductAnalogues {
                id: analogues
                objectName: "productAnalogues"
                width: Math.min(600, parent.width)
                productId: root.known ? root.productId : 0
                onProductClicked: root.setup(productId)
            }
        }
    }
}
