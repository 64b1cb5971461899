import QtQuick 2.5
import org.nevkApp.backend 1.0
import "../Basket.js" as Store
import "../basket"
import "../controls"

// The saved specifications on the specification screen: "Сохранить как…", "Мои спецификации",
// "Импорт", the undo of "Очистить", and the marks of an opened specification whose products the
// catalogue now prices or names differently. The basket stays the current specification: what
// is opened, brought back or imported goes into it through its store, and the screen rebuilds.
Column {
    id: root

    // The specification screen: the panels cover it, and its list is rebuilt after a change.
    property Item screen
    // The marks of the opened specification by article (see Specifications.marks).
    readonly property var marks: specifications.marks
    // Whether the basket differs from the opened specification as saved.
    property bool modified: false
    // The undo copy of the last clear, while the basket is still empty.
    property var clearedId: 0
    property int basketRows: 0
    // "«name»" and whether it has unsaved changes, for the screen's title line.
    readonly property string titleText: specifications.openId > 0
        ? "«" + specifications.openName + "»" + (modified ? " — изменена, не сохранена" : "") : ""

    // The backend of the saved specifications, for the screen's lines outside the catalogue.
    readonly property alias backend: specifications
    // Read once per change: every read of the backend's property converts it anew.
    readonly property var missingRows: specifications.missingRows
    readonly property int markCount: Object.keys(marks).length
    readonly property int missingCount: missingRows.length
    // What may replace each withdrawn row: {product (the catalogue's row, or null), exact}.
    readonly property var replacements: replacementsOf(missingRows, ProductIndex.ready)
    readonly property int exactCount: replacements.filter(function (r) { return r.exact; }).length
    // The customer saved with the opened specification.
    readonly property string openCustomer: specifications.openCustomer

    // Set while a specification is being put into the basket: the screen's own updates then
    // need no comparison with the saved rows.
    property bool opening: false
    // The opened one: its id to open once the current one is saved (0: none waiting).
    property var pendingOpen: 0

    spacing: 5

    function rows() {
        return Store.getProductsFrombasket([]);
    }
    function refresh() {
        if (opening)
            return;
        var current = rows();
        basketRows = current.length;
        specifications.keepMarksOf(current);
        modified = specifications.isModified(current);
        if (basketRows > 0)
            clearedId = 0;
    }
    function rebuild() {
        screen.updateTable();
        refresh();
    }

    function save() {
        if (specifications.openId > 0 && specifications.saveOpen(rows()))
            refresh();
        else if (specifications.openId === 0)
            saveAs();
    }
    function openImport() {
        importPanel.open();
    }
    function saveAs() {
        saveAsPanel.open(specifications.defaultName(rows()));
    }
    function finishSaveAs(name, customer, note) {
        if (specifications.saveAs(name, rows(), customer, note) > 0) {
            refresh();
            if (pendingOpen)
                openNow(pendingOpen);
        }
        pendingOpen = 0;
    }

    // Opening replaces the basket: a basket with rows that are not saved as they are asks first.
    function requestOpen(id) {
        var current = rows();
        if (current.length > 0 && specifications.isModified(current)) {
            pendingOpen = id;
            saveFirstQuestion.ask("Открыть спецификацию",
                                  "Сохранить текущую спецификацию перед тем, как открыть другую?",
                                  ["Сохранить", "Не сохранять", "Отмена"]);
            return;
        }
        openNow(id);
    }
    function answerSaveFirst(index) {
        var id = pendingOpen;
        if (index === 0) {
            if (specifications.openId > 0) {
                pendingOpen = 0;
                if (specifications.saveOpen(rows()))
                    openNow(id);
            } else {
                saveAs();  // opens `pendingOpen` once saved
            }
        } else if (index === 1) {
            pendingOpen = 0;
            openNow(id);
        } else {
            pendingOpen = 0;
        }
    }
    function openNow(id) {
        var result = specifications.open(id);
        if (!result.ok)
            return;
        if (result.basketReplaced) {
            savedList.visible = false;
            clearedId = 0;
            opening = true;
            screen.updateTable();
            opening = false;
            // Just opened: the basket is the specification as saved.
            basketRows = result.rowCount;
            modified = specifications.openId === 0;
        }
    }

    // Called by the screen's clear, before the basket is emptied: false when the rows could not
    // be kept (the status says why), and then they are not cleared.
    function keepCleared() {
        var current = rows();
        clearedId = current.length > 0 ? specifications.keepCleared(current) : 0;
        return current.length === 0 || clearedId > 0;
    }
    function undoClear() {
        var result = specifications.restoreCleared(clearedId);
        if (result.ok && result.basketReplaced) {
            clearedId = 0;
            rebuild();
        }
    }

    // Opens the import panel on a file (a path or a file:// address).
    function importFile(path) {
        importPanel.open();
        importPanel.readPath(path);
    }

    // The current specification against the installed catalogue, as an opened one is compared:
    // after every install, and at start when its rows were last compared with another catalogue.
    function checkCatalogue() {
        var result = specifications.checkCatalogue(rows());
        if (result.ok && result.basketReplaced) {
            opening = true;
            screen.updateTable();
            opening = false;
        }
        refresh();
    }

    function acceptNewPrices() {
        if (Store.replaceBasket(specifications.acceptNewPrices(rows())))
            rebuild();
    }
    // For each withdrawn row: the basket row of its closest product (or null) and whether that
    // has the same title.
    function replacementsOf(withdrawn) {
        return withdrawn.map(function (row) {
            var found = ProductIndex.replacementFor(row.title);
            var replacing = {};
            replacing[row.product_id] = found.productId;
            var rows = found.productId ? specifications.replacementRows(replacing) : [];
            return { product: rows.length > 0 ? rows[0] : null, exact: rows.length > 0 && found.exact };
        });
    }
    // The replacements of these withdrawn rows go into the basket with the rows' quantities.
    function replace(indexes) {
        var replacing = {};
        indexes.forEach(function (i) { replacing[missingRows[i].product_id] = replacements[i].product.product_id; });
        if (Store.addQuantitiesToBasket(specifications.replacementRows(replacing))) {
            specifications.dropMissing(Object.keys(replacing));
            rebuild();
        }
    }
    function replaceAllExact() {
        replace(replacements.map(function (r, i) { return r.exact ? i : -1; }).filter(function (i) { return i >= 0; }));
    }
    function addImported(importedRows) {
        if (Store.addQuantitiesToBasket(importedRows))
            rebuild();
    }

    Specifications { id: specifications; objectName: "specifications" }

    Connections {
        target: root.screen
        function onVisibleChanged() { root.refresh(); }
    }
    Connections {
        target: typeof mainFrom !== "undefined" ? mainFrom : null
        ignoreUnknownSignals: true
        function onBQuantityChanged() { root.refresh(); }
    }
    Connections {
        target: typeof fileManager !== "undefined" ? fileManager : null
        ignoreUnknownSignals: true
        function onDbChanged() { root.checkCatalogue(); }
    }
    Component.onCompleted: {
        specifications.restore();
        if (specifications.needsCheck())
            checkCatalogue();
        else
            refresh();
    }

    Row {
        spacing: 5
        BasketButton {
            objectName: "saveAsButton"
            width: 130
            color: "#325A81"
            text: "Сохранить как…"
            enabled: root.basketRows > 0
            opacity: enabled ? 1 : 0.5
            onClicked: root.saveAs()
        }
        BasketButton {
            objectName: "savedListButton"
            width: 129
            color: "#325A81"
            text: "Мои спецификации"
            onClicked: savedList.open()
        }
    }
    Row {
        spacing: 5
        BasketButton {
            objectName: "importButton"
            width: 130
            color: "#325A81"
            text: "Импорт"
            onClicked: root.openImport()
        }
        BasketButton {
            objectName: "saveOpenButton"
            width: 129
            visible: specifications.openId > 0 && root.modified
            text: "Сохранить"
            onClicked: root.save()
        }
    }

    Row {
        spacing: 5
        visible: root.clearedId > 0 && root.basketRows === 0
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: "Спецификация очищена"
            font.family: droidSans.name
            font.pixelSize: 13
        }
        BasketButton {
            objectName: "undoClearButton"
            width: 90
            text: "Вернуть"
            onClicked: root.undoClear()
        }
    }

    Text {
        objectName: "changedRowsText"
        width: root.width
        visible: root.markCount > 0
        wrapMode: Text.WordWrap
        color: "#F86608"
        text: "В каталоге изменились цены или описания строк: " + root.markCount
        font.family: droidSans.name
        font.pixelSize: 13
    }
    BasketButton {
        objectName: "acceptPricesButton"
        width: 180
        visible: root.markCount > 0
        text: "Принять новые цены"
        onClicked: root.acceptNewPrices()
    }
    Text {
        objectName: "missingRowsText"
        width: root.width
        visible: root.missingCount > 0
        wrapMode: Text.WordWrap
        color: "#c62828"
        text: "Не учтено в итогах строк: " + root.missingCount + " (нет в текущем каталоге)"
        font.family: droidSans.name
        font.pixelSize: 13
    }
    BasketButton {
        objectName: "replaceAllButton"
        width: 180
        visible: root.exactCount > 0
        text: "Заменить все (" + root.exactCount + ")"
        onClicked: root.replaceAllExact()
    }
    Repeater {
        model: root.missingRows.slice(0, 5)
        Column {
            readonly property var replacement: root.replacements[index] ? root.replacements[index].product : null
            width: root.width
            Text {
                objectName: "missingRow"
                width: root.width
                elide: Text.ElideRight
                color: "#808080"
                text: modelData.product_id + " " + modelData.title + " — нет в текущем каталоге"
                font.family: droidSans.name
                font.pixelSize: 11
            }
            LinkText {
                objectName: "replaceRowLink"
                width: root.width
                visible: parent.replacement !== null
                text: parent.replacement ? "Заменить на " + parent.replacement.product_id + " " + parent.replacement.title
                                           + (root.replacements[index].exact ? "" : " (ближайший)") : ""
                font.pixelSize: 11
                wrapMode: Text.NoWrap
                elide: Text.ElideRight
                onClicked: root.replace([index])
            }
        }
    }
    Text {
        objectName: "specificationsStatusText"
        width: root.width
        visible: text !== ""
        wrapMode: Text.WordWrap
        color: "#606060"
        text: specifications.status
        font.family: droidSans.name
        font.pixelSize: 12
    }

    SaveAsPanel {
        id: saveAsPanel
        objectName: "saveAsPanel"
        parent: root.screen
        z: 103
        onAccepted: root.finishSaveAs(name, customer, note)
        onCanceled: root.pendingOpen = 0
    }
    QuestionPanel {
        id: saveFirstQuestion
        objectName: "saveFirstQuestion"
        parent: root.screen
        z: 102
        onAnswered: root.answerSaveFirst(index)
    }
    SpecificationList {
        id: savedList
        objectName: "savedListPanel"
        parent: root.screen
        specifications: specifications
        onOpenRequested: root.requestOpen(id)
    }
    ImportPanel {
        id: importPanel
        objectName: "importPanel"
        parent: root.screen
        specifications: specifications
        onAdded: root.addImported(rows)
    }
}
