import QtQuick 2.5
import QtQuick.Controls 1.4
import org.nevkApp.backend 1.0
import "DbConnect.js" as Db
import "CategoryTabs.js" as CategoryTabs
import "Format.js" as Format

// A product group: its products in a table with prices and the add-to-basket control.
Item {
    id: root

    property bool isActive: false
    property int categoryId: 1
    property int idCategory: 0
    property var category: ({})
    property alias productListModel: products
    // product id → quantity in the basket.
    property var basket: []

    // Shows the products of the product group.
    function setModel(categoryId) {
        // The order chosen in the table holds while the user stays in this group.
        if (Number(categoryId) !== Number(idCategory))
            table.resetOrder();
        idCategory = categoryId;
        Db.getDatabase(fileManager.dbName);
        category = Db.getCategory(categoryId) || { product_category_id: categoryId, parent_id: 1 };
        viewOnSite.url = category.nav_path || "";
        // Read before the rows are made, so every row starts in the right state.
        basket = basketActions.contents();
        // The filter panel refills the list for a visible group straight away (with the user's
        // selection); reading the whole group first would only be thrown away. The new rows take
        // the old ones' place in one change: the table is never empty in between.
        if (root.visible) {
            products.beginReplace();
        } else {
            products.clear();
            Db.getProducts(products, categoryId);
        }
        CategoryTabs.show(category, true);
        var images = Db.getCategoryImages(categoryId) || [];
        if (images.length > 0) {
            gallery.visible = true;
            gallery.setup(images);
        } else {
            gallery.visible = false;
        }
        documentation.setup(categoryId);
        documentation.title = category.title || "";
        filter.setup(categoryId);
        if (root.visible)
            products.endReplace();
        specTab.visible = false;
        CategoryTabs.activate(prodCategoris);
        // The rows are made now rather than in the frame's layout pass, so the row under the
        // pointer is highlighted in the very frame that shows the group.
        table.listView.forceLayout();
    }


    function goHome() {
        root.visible = false;
        mainCategories.visible = true;
        mainCategories.setup();
    }

    function goUp() {
        if (Number(category.parent_id) === 1 || !category.parent_id) {
            goHome();
        } else {
            funcCategoris.visible = true;
            root.visible = false;
            funcCategoris.setModel(category.parent_id);
        }
    }

    function openProduct(productId) {
        root.visible = false;
        productPage.visible = true;
        productPage.setup(productId);
    }

    ProductListModel {
        id: products
    }

    BasketActions {
        id: basketActions
    }

    Rectangle {
        anchors.fill: parent
        color: "white"
    }

    NavBar {
        id: navBar
        objectName: "prodNavBar"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.margins: 10
        breadcrumb: root.category.nav_path_title || ""
        onHomeClicked: root.goHome()
        onUpClicked: root.goUp()
    }

    Text {
        id: titleText
        objectName: "categoryTitleText"
        anchors.left: parent.left
        anchors.leftMargin: 10
        anchors.top: navBar.bottom
        anchors.topMargin: 10
        width: root.width - 70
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
        anchors.topMargin: 10
        height: 30
        visible: products.count > 0
        text: "Показано " + products.count + " изделий. \nДля уточнения воспользуйтесь фильтром справа."
        font.family: droidSans.name
        font.pixelSize: 12
        color: "#6d6d6d"
    }

    NotFoundText {
        objectName: "productsNotFound"
        anchors.left: parent.left
        anchors.leftMargin: 15
        anchors.right: parent.right
        anchors.rightMargin: 15
        anchors.top: titleText.bottom
        anchors.topMargin: 15
        visible: products.count === 0
        heading: "Ничего не найдено"
        hint: "Поиск в каталоге ищет продукцию по названию или артикулу.Измените параметры запроса"
    }

    ProductTable {
        id: table
        objectName: "productTable"
        anchors.left: parent.left
        anchors.leftMargin: 15
        anchors.right: parent.right
        anchors.top: countText.bottom
        anchors.topMargin: 15
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 10
        visible: products.count > 0
        model: products
        basket: root.basket
        store: basketActions
        onProductClicked: root.openProduct(productId)
        onBasketWritten: root.basket = basketActions.contents()
    }

    // Back from the basket, the search or a product card: the rows follow the store again.
    onVisibleChanged: {
        if (visible) {
            basket = basketActions.contents();
            table.showBasket(basket);
        }
    }
}
