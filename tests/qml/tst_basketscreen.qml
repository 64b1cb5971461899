// ctest-labels: window
import QtQuick 2.5
import QtQuick.Dialogs 1.2
import QtQuick.LocalStorage 2.0
import QtTest 1.1
import org.nevkApp.fileManager 1.0
import org.nevkApp.settings 1.0 as Backend
import "qrc:/"
import "qrc:/Basket.js" as Store

// The specification screen on the real document, its basket filled through the real store.
// The surrounding items stand for the parts of the main form the screen reaches.
Item {
    id: mainFrom
    width: 1024
    height: 700

    property string bQuantity: "(0)"

    FontLoader { id: droidSans; source: "qrc:/content/DroidSans.ttf" }
    Backend.Settings { id: setting }

    FileManager { id: fileManager }

    // The catalogue parts the name click leads into.
    Item { id: catalogTabs; visible: rec1.isActive }
    Rectangle { id: catalogTab; property bool isActive: false; color: "#F0F0F0" }
    Item { id: rec1; property bool isActive: false }
    Item { id: filter; property var selectedSpec: [] }
    Item {
        id: productPage
        visible: false
        property var opened: []
        function setup(productId) { opened = opened.concat([productId]); }
    }

    Basket {
        id: basket
        anchors.fill: parent
        visible: false
    }

    // A screen made after a catalogue was installed, with a file manager that reads it.
    Component {
        id: screenWithFileManager
        Item {
            property alias fileManager: manager
            property alias screen: screen
            FileManager { id: manager }
            Basket { id: screen; visible: false }
        }
    }

    // A screen whose file manager installs a newer catalogue: the installer's part (a new name,
    // then dbChanged) is played by the test.
    Component {
        id: screenWithNewCatalogue
        Item {
            property alias screen: screen
            function install(name) {
                fileManager.dbName = name;
                fileManager.dbChanged();
            }
            QtObject {
                id: fileManager
                property string dbName: "0database01.03.2016"
                signal dbChanged()
            }
            Basket { id: screen; visible: false }
        }
    }

    Component {
        id: basketComponent
        Basket { anchors.fill: parent; visible: false }
    }

    TestCase {
        id: test
        name: "BasketScreen"
        when: windowShown

        property int nextId: 1000

        function product(price, weight, volume, title) {
            nextId += 1;
            return { product_id: nextId, title: title || ("Товар " + nextId), measure: "шт",
                     price_value: price, weight: weight, volume: volume };
        }

        function add(price, quantity, weight, volume) {
            var p = product(price, weight, volume);
            Store.addToBasket(p, quantity);
            return p.product_id;
        }

        // Hides and shows the screen: each change rebuilds it from the store.
        function reopen() {
            basket.visible = false;
            basket.visible = true;
        }

        function list() { return findChild(basket, "basketList"); }
        function row(index) {
            list().forceLayout();
            var item = list().itemAtIndex(index);
            verify(item, "row " + index + " is shown");
            return item;
        }
        function cell(index, name) { return findChild(row(index), name); }
        function text(name) { return findChild(basket, name).text; }
        function storedQuantities() { return Store.getFromBasket(); }
        function shownIds() {
            var ids = [];
            for (var i = 0; i < basket.productListModel.count; ++i)
                ids.push(basket.productListModel.get(i).product_id);
            return ids;
        }


        function init() {
            Store.clearBasket();
            setting.isVat = false;
            basket.visible = false;
            productPage.visible = false;
            productPage.opened = [];
            rec1.isActive = false;
            catalogTab.isActive = false;
        }

        function test_beforeFirstRefresh() {
            add(150, 2);
            var fresh = createTemporaryObject(basketComponent, mainFrom);
            verify(fresh);
            compare(findChild(fresh, "totalVatText").text, "Итого с НДС = 0 р");
            compare(findChild(fresh, "totalText").text, "Без учета НДС = 0 р");
            compare(fresh.productListModel.count, 0);
            fresh.visible = true;
            compare(findChild(fresh, "totalVatText").text, "Итого с НДС = 3,60 р");
        }

        function test_emptyState() {
            mainFrom.bQuantity = "(9)";
            basket.visible = true;
            verify(findChild(basket, "emptyHintText").visible);
            compare(text("emptyHintText"), "Добавьте товары в спецификацию из каталога");
            verify(!findChild(basket, "tableHeader").visible);
            verify(!list().visible);
            verify(!findChild(basket, "vatCheckBox").visible);
            verify(!findChild(basket, "deleteButton").visible);
            compare(text("totalVatText"), "Итого с НДС = 0,00 р");
            compare(text("totalText"), "Без учета НДС = 0,00 р");
            compare(text("volumeText"), "0");
            compare(text("weightText"), "0");
            compare(text("countText"), "0");
            compare(mainFrom.bQuantity, "(0)");
        }

        function test_rowWithoutPrice() {
            add(null, 4, null, null);
            add(150, 2, 1.5, 0.0125);
            basket.visible = true;
            compare(basket.productListModel.count, 2);
            verify(!findChild(basket, "emptyHintText").visible);
            verify(findChild(basket, "tableHeader").visible);
            verify(findChild(basket, "vatCheckBox").visible);
            compare(cell(0, "priceText").text, " - ");
            compare(cell(0, "costText").text, " - ");
            compare(text("totalText"), "Без учета НДС = 3,00 р");
            compare(text("totalVatText"), "Итого с НДС = 3,60 р");
            compare(text("volumeText"), "0.0250");
            compare(text("weightText"), "3.00");
            compare(text("countText"), "6");
            compare(mainFrom.bQuantity, "(6)");
        }

        function test_money_data() {
            return [
                { tag: "without VAT", price: 150, quantity: 2, vat: false, unit: "1,50", cost: "3,00",
                  total: "3,00", totalVat: "3,60" },
                { tag: "with VAT", price: 150, quantity: 2, vat: true, unit: "1,80", cost: "3,60",
                  total: "3,00", totalVat: "3,60" },
                { tag: "thousands grouped", price: 75000, quantity: 2, vat: false, unit: "750,00",
                  cost: "1\u00a0500,00", total: "1\u00a0500,00", totalVat: "1\u00a0800,00" },
                { tag: "millions grouped", price: 123456789, quantity: 10, vat: true,
                  unit: "1\u00a0481\u00a0481,47", cost: "14\u00a0814\u00a0814,68",
                  total: "12\u00a0345\u00a0678,90", totalVat: "14\u00a0814\u00a0814,68" },
            ];
        }
        function test_money(data) {
            setting.isVat = data.vat;
            add(data.price, data.quantity, 2, 0.5);
            basket.visible = true;
            compare(cell(0, "priceText").text, data.unit);
            compare(cell(0, "costText").text, data.cost);
            compare(text("totalText"), "Без учета НДС = " + data.total + " р");
            compare(text("totalVatText"), "Итого с НДС = " + data.totalVat + " р");
            compare(findChild(basket, "vatCheckBox").checked, data.vat);
            compare(cell(0, "articleText").text, String(nextId));
        }

        function test_quantityEditThenVat() {
            var first = add(150, 2, 1, null);
            var second = add(200, 1, null, null);
            basket.visible = true;
            var field = cell(0, "quantityField");
            compare(field.text, "2");
            mouseClick(field);
            field.selectAll();
            keyClick(Qt.Key_3);
            compare(field.text, "3");
            compare(storedQuantities()[first], 3);
            compare(cell(0, "costText").text, "4,50");
            compare(text("totalText"), "Без учета НДС = 6,50 р");
            compare(text("countText"), "4");
            compare(text("weightText"), "3.00");
            compare(mainFrom.bQuantity, "(4)");
            compare(shownIds(), [first, second], "the edited row keeps its place until the next rebuild");

            mouseClick(findChild(basket, "vatCheckBox"));
            compare(setting.isVat, true);
            compare(cell(0, "priceText").text, "1,80");
            compare(cell(0, "costText").text, "5,40");
            compare(cell(1, "costText").text, "2,40");
            compare(text("totalText"), "Без учета НДС = 6,50 р");
            compare(text("totalVatText"), "Итого с НДС = 7,80 р");
            mouseClick(findChild(basket, "vatCheckBox"));
            compare(setting.isVat, false);
            compare(cell(0, "costText").text, "4,50");

            reopen();
            compare(shownIds(), [second, first], "a stored row goes to the end of the basket");
        }

        function test_quantityField_data() {
            return [
                { tag: "minus refused", keys: [Qt.Key_Minus], text: "2", stored: 2 },
                { tag: "emptied changes nothing", keys: [Qt.Key_Backspace], text: "", stored: 2 },
                { tag: "zero kept", keys: [Qt.Key_0], text: "0", stored: 0 },
                { tag: "letters refused", keys: [Qt.Key_A], text: "2", stored: 2 },
                { tag: "five digits at most", keys: [Qt.Key_1, Qt.Key_2, Qt.Key_3, Qt.Key_4, Qt.Key_5, Qt.Key_6],
                  text: "12345", stored: 12345 },
            ];
        }
        function test_quantityField(data) {
            var id = add(150, 2, null, null);
            basket.visible = true;
            var field = cell(0, "quantityField");
            mouseClick(field);
            field.cursorPosition = field.text.length;
            if (data.keys[0] !== Qt.Key_Minus && data.keys[0] !== Qt.Key_A)
                field.selectAll();
            for (var i = 0; i < data.keys.length; ++i)
                keyClick(data.keys[i]);
            compare(field.text, data.text);
            compare(storedQuantities()[id], data.stored);
        }

        // A quantity the store fails to write: the row and the totals show what it still holds.
        function test_failedQuantityWriteShowsTheStoredOne() {
            var id = add(150, 2, null, null);
            basket.visible = true;
            var db = LocalStorage.openDatabaseSync("basket", "0.1", "BasketDatabase", 100);
            db.transaction(function (tx) {
                tx.executeSql("CREATE TRIGGER reject_seven BEFORE INSERT ON basket WHEN NEW.quantity = 7 "
                              + "BEGIN SELECT RAISE(ABORT, 'insert rejected'); END");
            });
            try {
                var field = cell(0, "quantityField");
                mouseClick(field);
                field.selectAll();
                keyClick(Qt.Key_7);
                compare(storedQuantities()[id], 2);
                tryCompare(cell(0, "quantityField"), "text", "2");
                compare(cell(0, "costText").text, "3,00");
                compare(text("countText"), "2");
                compare(mainFrom.bQuantity, "(2)");
            } finally {
                db.transaction(function (tx) { tx.executeSql("DROP TRIGGER reject_seven"); });
            }
        }

        function tick(index) { mouseClick(cell(index, "rowCheckBox")); }

        function test_deleteTicked() {
            var ids = [add(100, 1), add(200, 1), add(300, 1), add(400, 1), add(500, 1)];
            basket.visible = true;
            verify(!findChild(basket, "deleteButton").visible);
            tick(0);
            tick(2);
            compare(basket.countCheck, 2);
            compare(basket.deleteProduct, [ids[0], ids[2]]);
            verify(findChild(basket, "deleteButton").visible);
            grabImage(basket).save(testEnv.artifactsDir + "/basket-screen.png");
            mouseClick(findChild(basket, "deleteButton"));
            compare(shownIds(), [ids[1], ids[3], ids[4]]);
            compare(basket.countCheck, 0);
            compare(basket.deleteProduct, []);
            verify(!findChild(basket, "deleteButton").visible);

            tick(1);
            tick(2);
            tick(2);  // unticked again
            compare(basket.deleteProduct, [ids[3]]);
            mouseClick(findChild(basket, "deleteButton"));
            compare(shownIds(), [ids[1], ids[4]]);
            compare(mainFrom.bQuantity, "(2)");
        }

        function test_selectAllMinusOne() {
            var ids = [add(100, 1), add(200, 2), add(300, 3)];
            basket.visible = true;
            mouseClick(findChild(basket, "selectAllCheckBox"));
            compare(basket.countCheck, 3);
            verify(cell(2, "rowCheckBox").checked);
            tick(1);
            compare(basket.countCheck, 2);
            verify(!cell(1, "rowCheckBox").checked);
            mouseClick(findChild(basket, "deleteButton"));
            compare(shownIds(), [ids[1]]);
            verify(!findChild(basket, "selectAllCheckBox").checked);
            compare(text("countText"), "2");

            mouseClick(findChild(basket, "selectAllCheckBox"));
            mouseClick(findChild(basket, "selectAllCheckBox"));
            compare(basket.countCheck, 0);
            verify(!cell(0, "rowCheckBox").checked);
        }

        // Rows scrolled out of sight are ticked too.
        function test_selectAllReachesHiddenRows() {
            for (var i = 0; i < 40; ++i)
                add(100 + i, 1);
            basket.visible = true;
            verify(list().itemAtIndex(39) === null, "the last rows are not on screen");
            mouseClick(findChild(basket, "selectAllCheckBox"));
            compare(basket.countCheck, 40);
            compare(basket.deleteProduct.length, 40);
            mouseClick(findChild(basket, "deleteButton"));
            compare(basket.productListModel.count, 0);
            compare(Store.getBasketQuantity(), 0);
        }

        // "Очистить" asks "Очистить спецификацию?": "Отмена" keeps every row, "Да" empties it.
        function test_clear() {
            add(100, 2);
            add(200, 3);
            basket.visible = true;
            compare(mainFrom.bQuantity, "(5)");
            var question = findChild(basket, "clearBasketDialog");
            compare(question.title, "Спецификация");
            compare(question.text, "Очистить спецификацию?");
            compare(question.icon, StandardIcon.Question);
            compare(question.standardButtons, StandardButton.Yes | StandardButton.Cancel);

            mouseClick(findChild(basket, "clearButton"));
            tryCompare(question, "visible", true);
            compare(basket.productListModel.count, 2, "nothing cleared before the answer");
            compare(Store.getBasketQuantity(), 5);
            question.click(StandardButton.Cancel);
            tryCompare(question, "visible", false);
            compare(basket.productListModel.count, 2);
            compare(Store.getBasketQuantity(), 5);
            compare(mainFrom.bQuantity, "(5)");

            mouseClick(findChild(basket, "clearButton"));
            tryCompare(question, "visible", true);
            question.click(StandardButton.Yes);
            tryCompare(question, "visible", false);
            compare(mainFrom.bQuantity, "(0)");
            compare(basket.productListModel.count, 0);
            verify(findChild(basket, "emptyHintText").visible);
            compare(Store.getBasketQuantity(), 0);
        }

        // A name on two lines keeps inside its row, clear of the next one; a short one leaves the
        // row at its height.
        function test_namesKeepInsideTheirRows_data() {
            return [
                { tag: "one line", title: "Лампа А60 10 Вт", lines: 1 },
                { tag: "two lines", title: "Выключатель автоматический модульный трёхполюсный ВА-101 3P C25 "
                      + "4,5 кА характеристика C, для распределительных щитов жилых и общественных зданий", lines: 2 },
            ];
        }
        function test_namesKeepInsideTheirRows(data) {
            Store.addToBasket(product(10000, 0.1, null, data.title), 1);
            Store.addToBasket(product(10000, 0.1, null, "Следующий товар"), 1);
            reopen();
            var first = row(0);
            var name = cell(0, "nameText");
            compare(name.lineCount, data.lines);
            var top = name.mapToItem(first, 0, 0).y;
            verify(top >= 2, "the name begins " + top + " below the row's top");
            verify(top + name.paintedHeight <= first.height - 2,
                   "the name ends at " + (top + name.paintedHeight) + " in a row of " + first.height);
            if (data.lines === 1)
                compare(first.height, 30);
            var next = row(1);
            verify(next.y >= first.y + first.height, "the next row begins below this one");
        }

        function test_rebuildOnShow() {
            add(100, 1);
            basket.visible = true;
            compare(basket.productListModel.count, 1);
            add(200, 1);  // added elsewhere while the screen is shown
            compare(basket.productListModel.count, 1);
            basket.visible = false;
            compare(basket.productListModel.count, 2, "hiding rebuilds too");
        }

        function test_nameOpensProductCard() {
            add(100, 1);
            var id = add(200, 1);
            filter.selectedSpec = [undefined, ["16"]];
            basket.visible = true;
            mouseClick(cell(1, "nameText"), 5, 5);
            verify(!basket.visible);
            verify(productPage.visible);
            compare(productPage.opened, [id]);
            compare(filter.selectedSpec, []);
            verify(catalogTabs.visible);
            verify(rec1.isActive);
            verify(catalogTab.isActive);
            compare(String(catalogTab.color), "#ffffff");
        }

        // The date is read when the screen is made and again whenever the catalogue changes.
        function test_dateLine() {
            compare(text("dateText"), "Цены актуальны на ", "no catalogue installed");
            verify(testEnv.installCatalogue(testEnv.sourceDir + "/tests/fixtures/info-only.sqlite",
                                            "0database01.03.2016"));
            var made = createTemporaryObject(screenWithFileManager, mainFrom);
            compare(made.fileManager.dbName, "0database01.03.2016");
            compare(findChild(made.screen, "dateText").text, "Цены актуальны на 01.03.2016");

            verify(testEnv.installCatalogue(testEnv.sourceDir + "/tests/fixtures/info-only.sqlite",
                                            "1database02.03.2016", false));
            var db = LocalStorage.openDatabaseSync("1database02.03.2016", "0.1", "MainDatabase", 100);
            db.transaction(function (tx) { tx.executeSql("UPDATE info SET date = ?", ["02.03.2016"]); });
            var changing = createTemporaryObject(screenWithNewCatalogue, mainFrom);
            compare(findChild(changing.screen, "dateText").text, "Цены актуальны на 01.03.2016");
            changing.install("1database02.03.2016");
            compare(findChild(changing.screen, "dateText").text, "Цены актуальны на 02.03.2016");
        }
    }
}
