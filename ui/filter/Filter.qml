import QtQuick 2.5
import QtQuick.Controls 1.4
import QtQuick.Window 2.2
import org.nevkApp.backend 1.0
import "../DbConnect.js" as Db
import "../controls"

// The filter panel: narrows the catalogue screen on show by search text, brand, application
// sphere, function, price range and characteristic values, and hands an Enter over to the
// product search when the screen has nothing left to show.
Rectangle {
    id: root

    property bool isActive: false
    property int categoryId: 0
    // 0 all brands, 1 the main brand, 3 the second brand.
    property int selectedBrand: 0
    property string selectedSphere: ""
    property string selectedFunc: ""
    // spec id → selected values; a deselected value leaves an empty slot.
    property var selectedSpec: []
    // category id → spec list, and the spec list on show.
    property var specAll: []
    property var specCurrent: []
    property int currentCategory: 0
    property bool filterStart: false
    property alias searchText: searchField.text
    property alias priceFrom: fromField.text
    property alias priceTo: toField.text

    // Which layout is on show; the active screen decides, so a content tab keeps the layout.
    readonly property bool onMainTree: mainCategories.isActive
    readonly property bool onGroup: !onMainTree

    // Bumped whenever the selection changes, so the chips recolour.
    property int selectionVersion: 0
    property bool filled: false
    property bool quiet: false

    property bool databaseOpen: false
    // Whether the main tree has been shown since the chips on hand were made for their group.
    property bool specsHidden: false

    // The chips on hand come back after the main tree: they fold as when they were first made.
    signal chipsReshown()

    // On a product group: spec id → { value → products it would list } for the current
    // selection, words and prices (null elsewhere), and the number "Показать" will list (-1: none).
    property var chipCounts: null
    property int showCount: -1

    onSpecCurrentChanged: {
        if (specCurrent && specCurrent.length > 0)
            specScroll.make();
    }

    onSelectedSpecChanged: {
        ++selectionVersion;
        refreshCounts();
    }

    // Selects the current catalogue for this panel's queries.
    function openDatabase() {
        Db.getDatabase(fileManager.dbName);
        databaseOpen = true;
    }

    // True when the value is selected for the characteristic with that id.
    function isSelected(id, value) {
        var values = selectedSpec[id];
        return !!values && values.indexOf(value) >= 0;
    }

    function hasSpecSelection() {
        for (var id in selectedSpec) {
            var values = selectedSpec[id];
            if (!values)
                continue;
            for (var i = 0; i < values.length; ++i)
                if (values[i] !== null && values[i] !== undefined && values[i] !== "")
                    return true;
        }
        return false;
    }

    // A price field's text as a bound in hundredths of a rouble without VAT (`upper` for the
    // "До" field); 0 is no bound.
    function priceBound(text, upper) {
        return Db.priceBound(text, setting.isVat, upper);
    }

    function toggleChip(specId, value) {
        var values = selectedSpec[specId];
        if (isSelected(specId, value)) {
            for (var i = 0; i < values.length; ++i)
                if (values[i] === value)
                    values[i] = null;
        } else {
            if (!values) {
                values = [];
                selectedSpec[specId] = values;
            }
            values.push(value);
        }
        ++selectionVersion;
        refreshCounts();
    }

    // The chosen values per characteristic, empty slots left out, for the counter.
    function chosenValues() {
        var chosen = {};
        for (var id in selectedSpec) {
            var values = selectedSpec[id];
            if (!values || typeof values.length !== "number")
                continue;
            var kept = [];
            for (var i = 0; i < values.length; ++i)
                if (values[i] !== null && values[i] !== undefined && values[i] !== "")
                    kept.push(String(values[i]));
            if (kept.length > 0)
                chosen[id] = kept;
        }
        return chosen;
    }

    // Recounts every chip of the product group on show; elsewhere the chips carry no counts.
    function refreshCounts() {
        // The main tree hides the chips, kept for their group, and so keeps their counts: cleared,
        // every count would be laid out again when the group is back.
        if (mainCategories.visible && !prodCategoris.visible)
            return;
        if (!prodCategoris.visible || currentCategory !== prodCategoris.idCategory || currentCategory === 0) {
            chipCounts = null;
            showCount = -1;
            return;
        }
        // Set here rather than bound, so a new catalogue is in use before the first count on it.
        facetCounter.databaseName = fileManager.dbName;
        // A group seen for the first time is read from the catalogue: its products come on
        // screen first and the counts a moment later.
        if (!facetCounter.hasRead(currentCategory) && !deferredCount.counting) {
            chipCounts = null;
            showCount = -1;
            if (!deferredCount.running)
                deferredCount.restart();
            return;
        }
        var result = facetCounter.count(currentCategory, searchField.text, priceBound(fromField.text),
                                        priceBound(toField.text, true), chosenValues());
        if (result.total < 0) {
            chipCounts = null;
            showCount = -1;
            return;
        }
        chipCounts = result.values;
        showCount = result.total;
    }

    function formatCount(n) {
        return Number(n).toLocaleString(Qt.locale("ru_RU"), "f", 0);
    }

    // Re-queries the visible screen with the current selection.
    function filterApply() {
        // A screen may hand over its category before this panel has finished loading.
        if (!databaseOpen)
            openDatabase();
        var from = priceBound(fromField.text);
        var to = priceBound(toField.text, true);
        var search = searchField.text;
        if (mainCategories.visible) {
            var open = search !== "" || selectedFunc !== "" || selectedSphere !== "" || selectedBrand !== 0;
            mainCategories.showTree(search, selectedBrand, selectedSphere, selectedFunc, open);
        } else if (funcCategoris.visible) {
            var model = funcCategoris.categoryGridModel;
            model.clear();
            var ids = [];
            if (from !== undefined || to !== undefined || hasSpecSelection()) {
                ids = Db.getCategoriesFromFilter(funcCategoris.idCategory, from, to, selectedSpec);
                console.log("Filter price from: " + from);
                console.log("Filter price to: " + to);
                console.log("Filter spec: " + JSON.stringify(selectedSpec));
                console.log("Filter categories: " + JSON.stringify(ids));
                if (ids.length === 0)
                    return;
            }
            Db.getCategories(model, funcCategoris.idCategory, search, selectedBrand, selectedSphere, selectedFunc, ids);
        } else if (prodCategoris.visible) {
            fillProducts(search, from, to);
        }
        refreshCounts();
    }

    // Replaces the product group's list; the rows go in at once, which a list of thousands of
    // products needs (one change instead of one per row, and no empty list in between).
    function fillProducts(search, from, to) {
        var products = prodCategoris.productListModel;
        products.beginReplace();
        Db.getProducts(products, prodCategoris.idCategory, search, from, to, selectedSpec);
        products.endReplace();
    }

    // A category screen has taken a category (none: the main tree).
    function setup(categoryId) {
        if (!databaseOpen)
            openDatabase();
        quiet = true;
        searchField.text = "";
        quiet = false;
        if (mainCategories.visible)
            selectedSpec = [];
        visible = true;
        if (funcCategoris.visible || prodCategoris.visible) {
            currentCategory = categoryId;
            // The same list again (back from a card, or the same group again from the main tree)
            // keeps the chips on show: made anew they would only be the same.
            var list = specListOf(categoryId);
            if (list !== specCurrent)
                specCurrent = list;
            else if (specsHidden)
                chipsReshown();
            specsHidden = false;
        }
        // The main tree hides the chips but keeps them for the group they belong to.
        if (mainCategories.visible) {
            specsHidden = true;
            fromField.text = "";
            toField.text = "";
        }
        filterApply();
    }

    function specListOf(categoryId) {
        var list = specAll[categoryId];
        if (!list) {
            list = Db.getSpecProdGroup(categoryId) || [];
            specAll[categoryId] = list;
        }
        return list;
    }

    // Resets every selection; with `force` also refills the vocabularies and drops the spec cache.
    function reload(force) {
        quiet = true;
        searchField.text = "";
        fromField.text = "";
        toField.text = "";
        selectedSpec = [];
        specCurrent = specAll[currentCategory] || [];
        selectedBrand = 0;
        if (!filled || force) {
            spheres.clear();
            funcs.clear();
            Db.getSpheres(spheres);
            Db.getFuncs(funcs);
            specAll = [];
            specCurrent = [];
        }
        sphereBox.currentIndex = 0;
        funcBox.currentIndex = 0;
        selectedSphere = "";
        selectedFunc = "";
        filled = true;
        quiet = false;
    }

    // Enter in the search field on a screen with nothing to show: search the products instead.
    // A bar code that names one product (a scanner types it with Enter) opens its card instead,
    // whatever the screen shows.
    function handOverToSearch() {
        if (openScannedProduct(searchField.text))
            return;
        var onMain = mainCategories.isActive && (!mainCategories.categories || mainCategories.categories.length === 0);
        var onFunc = funcCategoris.isActive && funcCategoris.categoryGridModel.count === 0;
        if (!onMain && !onFunc)
            return;
        var text = searchField.text;
        // the search in place of the catalogue's panels, this one among them
        mainFrom.screen = "search";
        var tabs = [catalogTab, descriptionTab, characteristicsTab, specTab, designationsTab, documentationTab];
        for (var i = 0; i < tabs.length; ++i) {
            tabs[i].isActive = false;
            tabs[i].color = "#e1e6eb";
        }
        if (onMain)
            search.setup(text);
        else
            search.setup(text, funcCategoris.idCategory);
        catalogTabs.visible = false;
    }

    function openScannedProduct(text) {
        var productId = ProductIndex.productForBarcode(text);
        if (productId === undefined)
            return false;
        searchField.text = "";
        search.openProduct(productId);
        return true;
    }

    // "Показать": the products, or the children that hold matching products.
    function show() {
        if (filterStart)
            return;
        filterStart = true;
        var from = priceBound(fromField.text);
        var to = priceBound(toField.text, true);
        if (prodCategoris.visible) {
            fillProducts(searchField.text, from, to);
        } else if (funcCategoris.visible) {
            var model = funcCategoris.categoryGridModel;
            model.clear();
            var ids = Db.getCategoriesFromFilter(funcCategoris.idCategory, from, to, selectedSpec);
            console.log("Filter categories " + JSON.stringify(ids) + " for spec " + JSON.stringify(selectedSpec));
            if (ids.length > 0)
                Db.getCategories(model, funcCategoris.idCategory, searchField.text, selectedBrand, selectedSphere, selectedFunc, ids);
        }
        filterStart = false;
    }

    function selectBrand(brand) {
        selectedBrand = brand;
        filterApply();
    }

    function comboChanged(box, isSphere) {
        if (quiet || !filled)
            return;
        var text = box.currentIndex > 0 ? box.currentText : "";
        if (isSphere)
            selectedSphere = text;
        else
            selectedFunc = text;
        console.log("Select filter " + box.currentText);
        filterApply();
    }

    color: "#e1e6eb"

    FacetCounter {
        id: facetCounter
    }

    // The deferred first count of a group: once the frame with its products is out, or after a
    // moment when no frame comes (a hidden window).
    Timer {
        id: deferredCount
        property bool counting: false
        interval: 250
        onTriggered: count()
        function count() {
            stop();
            counting = true;
            root.refreshCounts();
            counting = false;
        }
    }

    Connections {
        target: deferredCount.running ? root.Window.window : null
        function onFrameSwapped() { deferredCount.count(); }
    }

    // The price bounds are typed with or without VAT as shown, so the counts follow the choice.
    Connections {
        target: setting
        function onVatChanged() { root.refreshCounts(); }
    }

    ListModel { id: spheres }
    ListModel { id: funcs }

    Rectangle {
        id: tabLabel
        x: 10
        width: tabText.implicitWidth + 22
        height: 36
        color: "#e1e6eb"
        Text {
            id: tabText
            anchors.centerIn: parent
            text: "Фильтр текущей страницы"
            color: "#424243"
            font.family: droidSans.name
            font.pointSize: 10
        }
    }

    SearchField {
        id: searchField
        objectName: "filterSearchField"
        anchors.top: tabLabel.bottom
        anchors.topMargin: 10
        anchors.left: parent.left
        anchors.leftMargin: 15
        anchors.right: parent.right
        anchors.rightMargin: 15
        height: 35
        onTextChanged: if (!root.quiet) root.filterApply()
        onAccepted: root.handOverToSearch()
    }

    Column {
        id: controls
        anchors.top: searchField.bottom
        anchors.topMargin: 10
        anchors.left: parent.left
        anchors.leftMargin: 15
        anchors.right: parent.right
        anchors.rightMargin: 15
        spacing: 10

        Row {
            id: brandRow
            objectName: "brandRow"
            height: 30
            visible: root.onMainTree || funcCategoris.isActive
            Repeater {
                model: [{ text: "Все бренды", w: 104, brand: 0 },
                        { text: "НЕВК", w: 50, brand: 1 },
                        { text: "NEVK Kelvo", w: 99, brand: 3 }]
                delegate: FilterButton {
                    objectName: "brandButton_" + modelData.brand
                    width: modelData.w
                    height: 24
                    text: modelData.text
                    color: root.selectedBrand === modelData.brand ? "#ff6600" : "#ffffff"
                    textColor: root.selectedBrand === modelData.brand ? "#ffffff" : "black"
                    onClicked: root.selectBrand(modelData.brand)
                }
            }
        }

        Column {
            objectName: "vocabularyBlock"
            x: -5
            height: 60
            spacing: 10
            visible: brandRow.visible
            FilterComboBox {
                id: sphereBox
                objectName: "sphereComboBox"
                width: 175
                model: spheres
                onCurrentIndexChanged: root.comboChanged(sphereBox, true)
            }
            FilterComboBox {
                id: funcBox
                objectName: "funcComboBox"
                width: 150
                model: funcs
                onCurrentIndexChanged: root.comboChanged(funcBox, false)
            }
        }

        Column {
            objectName: "priceBlock"
            visible: !root.onMainTree
            spacing: 10
            Text {
                text: "Базовая цена (" + (setting.isVat ? "с" : "без") + " НДС), рубль"
                font.family: droidSans.name
                font.pixelSize: 12
                color: "#303030"
            }
            Row {
                spacing: 10
                Text { anchors.verticalCenter: parent.verticalCenter; text: "От"; font.family: droidSans.name; font.pixelSize: 12 }
                PriceField {
                    id: fromField
                    objectName: "priceFromField"
                    accessibleName: "Цена от"
                    onAccepted: root.filterApply()
                    onTextChanged: if (!root.quiet) root.refreshCounts()
                }
                Text { anchors.verticalCenter: parent.verticalCenter; text: "До"; font.family: droidSans.name; font.pixelSize: 12 }
                PriceField {
                    id: toField
                    objectName: "priceToField"
                    accessibleName: "Цена до"
                    onAccepted: root.filterApply()
                    onTextChanged: if (!root.quiet) root.refreshCounts()
                }
            }
        }
    }

    // The characteristics are made with the first list of them, or when first shown: the start
    // page has none, and their scroll bar is all the panel takes from the second controls module.
    DeferredItem {
        id: specScroll
        anchors.top: controls.bottom
        anchors.topMargin: 20
        anchors.left: parent.left
        anchors.leftMargin: 15
        anchors.right: parent.right
        anchors.bottom: buttons.top
        anchors.bottomMargin: 15
        visible: !root.onMainTree
        source: "FilterSpecArea.qml"

        Binding {
            target: specScroll.item
            when: specScroll.item !== null
            property: "filterPanel"
            value: root
        }
    }

    Banner {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: 15
        height: 400
        visible: root.onMainTree
    }

    Row {
        id: buttons
        anchors.bottom: parent.bottom
        anchors.horizontalCenter: parent.horizontalCenter
        height: 40
        spacing: 10
        visible: !root.onMainTree
        FilterButton {
            objectName: "resetButton"
            width: 100
            height: 30
            color: "#f7f7f7"
            border.color: "#d0d4da"
            text: "Сбросить"
            pixelSize: 14
            onClicked: {
                root.reload();
                root.filterApply();
            }
        }
        FilterButton {
            objectName: "showButton"
            width: Math.max(100, implicitWidth + 20)
            height: 30
            color: "#F86608"
            textColor: "white"
            text: root.showCount >= 0 ? "Показать (" + root.formatCount(root.showCount) + ")" : "Показать"
            pixelSize: 14
            onClicked: root.show()
        }
    }

    Connections {
        target: fileManager
        function onDbChanged() {
            root.openDatabase();
            root.reload(true);
            root.refreshCounts();
            console.log("Component filter reloaded");
        }
    }

    // Back on a product group after another screen: the counts follow what happened meanwhile.
    onVisibleChanged: if (visible) refreshCounts()

    Component.onCompleted: {
        if (!databaseOpen)
            openDatabase();
        reload();
        console.log("Component filter loaded");
    }
}
