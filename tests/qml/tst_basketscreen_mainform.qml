// ctest-labels: window
import QtQuick 2.5
import QtQuick.Dialogs 1.2
import QtQuick.LocalStorage 2.0
import QtTest 1.1
import org.nevkApp.settings 1.0 as Backend
import "qrc:/"
import "qrc:/Basket.js" as Store

// The specification screen where the program has it: inside the real main form, over the tiny
// catalogue and the real file manager. The header's button shows it, a product name leads to the
// real product card, and an export brings up the form's save panel over the disabled screen.
Item {
    id: root
    width: 1024
    height: 730

    property QtObject fileManager: null

    FontLoader { id: droidSans; source: "qrc:/content/DroidSans.ttf" }
    Backend.Settings { id: setting }

    Component {
        id: formComponent
        MainForm { id: mainFrom; anchors.fill: parent }
    }

    TestCase {
        name: "BasketInMainForm"
        when: windowShown

        property Item form: null
        readonly property var lamp: ({ product_id: 99999, title: "Лампа светодиодная А60 10 Вт", measure: "шт",
                                       price_value: 12900, weight: 0.5, volume: 0.004 })
        readonly property var breaker: ({ product_id: 123456, title: "Выключатель автоматический ВА-101 1P C16",
                                          measure: "шт", price_value: 38900, weight: 0.115, volume: 0.00018 })

        function catalogueDate() {
            var date = "";
            LocalStorage.openDatabaseSync("0database01.03.2016", "0.1", "MainDatabase", 100).readTransaction(
                function (tx) { date = tx.executeSql("SELECT date FROM info").rows.item(0).date; });
            return date;
        }

        function item(name) { return findChild(form, name); }
        function basket() { return item("basket"); }

        function initTestCase() {
            verify(testEnv.installCatalogue(testEnv.tinyCatalogue, "0database01.03.2016", true));
            root.fileManager = Qt.createQmlObject("import org.nevkApp.fileManager 1.0; FileManager {}", root,
                                                  "fileManager");
            form = formComponent.createObject(root);
            verify(form, "the main form loads");
        }

        function init() {
            Store.clearBasket();
            Store.addToBasket(lamp, 2);
            Store.addToBasket(breaker, 1);
            setting.isVat = false;
            mouseClick(item("catalogMenuEntry"));
            mouseClick(item("basketButton"));
            verify(basket().visible);
        }

        function row(index) {
            var list = findChild(basket(), "basketList");
            list.forceLayout();
            return list.itemAtIndex(index);
        }

        // "Очистить", then "Да" to its question.
        function clearTheBasket() {
            mouseClick(findChild(basket(), "clearButton"));
            var question = findChild(basket(), "clearBasketDialog");
            tryCompare(question, "visible", true);
            question.click(StandardButton.Yes);
            tryCompare(question, "visible", false);
        }

        // Before its screen is first opened, the specification is compared with a newly installed
        // catalogue too: the rows it no longer has leave it, the header's count follows, and the
        // screen shows them when opened. A form started on another catalogue than the rows were
        // compared with compares them at once.
        function test_0_installedCatalogueReachesTheUnopenedScreen() {
            // A form of its own: the tests' form has its screen made.
            var fresh = formComponent.createObject(root);
            verify(fresh, "a form whose specification screen is not opened yet");
            compare(findChild(fresh, "basket").item, null);
            Store.addToBasket({ product_id: 2345, title: "Вспомогательный контакт ВА-201 \"Профи\"", measure: "шт",
                                price_value: 24000, weight: 0.04, volume: null }, 3);
            fresh.refreshBasketCount();
            compare(fresh.bQuantity, "(6)");
            var newer = "1database02.03.2016";
            verify(testEnv.installCatalogue(testEnv.tinyCatalogue, newer, true));
            LocalStorage.openDatabaseSync(newer, "0.1", "MainDatabase", 100).transaction(function (tx) {
                tx.executeSql("DELETE FROM product WHERE product_id = 2345");
            });
            fileManager.newDb();
            compare(fresh.bQuantity, "(3)");
            compare(Store.getFromBasket()[2345], undefined);
            compare(findChild(fresh, "basket").item, null, "the screen is still not made");
            fresh.openBasket();
            var missing = findChild(findChild(fresh, "basket").item, "missingRowsText");
            tryCompare(missing, "visible", true);
            compare(missing.text, "Не учтено в итогах строк: 1 (нет в текущем каталоге)");
            fresh.destroy();

            // Back on the first catalogue while no form runs: the next form compares at its start.
            verify(testEnv.installCatalogue(testEnv.tinyCatalogue, "0database01.03.2016", true));
            var later = formComponent.createObject(root);
            verify(later, "a form started on another catalogue");
            compare(findChild(later, "basket").item, null, "compared without making the screen");
            compare(Store.getFromBasket()[2345], 3, "the article is back with the catalogue that has it");
            compare(later.bQuantity, "(6)");
            later.destroy();
            form.refreshBasketCount();
        }

        function test_basketButtonShowsTheScreen() {
            compare(basket().productListModel.count, 2);
            compare(findChild(row(1), "nameText").text, breaker.title);
            compare(form.bQuantity, "(3)");
            compare(item("basketQuantityText").text, "(3)");
            compare(findChild(basket(), "dateText").text, "Цены актуальны на " + catalogueDate());
            verify(!item("catalogTabs").visible);
            verify(!item("filter").visible);

            clearTheBasket();
            compare(item("basketQuantityText").text, "(0)");
        }

        function test_nameOpensTheProductCard() {
            item("filter").selectedSpec = [undefined, ["16"]];
            mouseClick(findChild(row(1), "nameText"), 5, 5);
            verify(!basket().visible);
            var card = item("productPage");
            verify(card.visible);
            verify(card.isActive);
            compare(findChild(card, "productNameText").text, breaker.title);
            verify(item("catalogTabs").visible);
            verify(item("catalogMenuEntry").isActive);
            verify(item("catalogTab").isActive);
            verify(item("productRight").visible);
            verify(!item("filter").visible);
            compare(item("filter").selectedSpec, []);
        }

        function test_exportShowsTheSavePanel() {
            mouseClick(findChild(basket(), "saveButton"));
            tryVerify(function () { return item("basketFileSave").visible; }, 5000);
            verify(item("fon").visible);
            verify(!basket().enabled);
            grabImage(form).save(testEnv.artifactsDir + "/basket-save-panel.png");
            desktopCapture.clear();
            mouseClick(findChild(item("basketFileSave"), "openFileButton"));
            compare(desktopCapture.urls, ["file://" + fileManager.getCurrentBasket()]);
            verify(!item("basketFileSave").visible);
            verify(!item("fon").visible);
            verify(basket().enabled);
        }

        // The catalogue screens keep their rows while the basket screen is up; back through
        // "Каталог" they must show what the basket now holds, not what it held when they were left.
        function test_basketEditReachesTheScreenLeft_data() {
            return [
                { tag: "card, quantity typed", screen: "card", quantity: "7", inBasket: true },
                { tag: "card, basket cleared", screen: "card", quantity: "", inBasket: false },
                { tag: "product group, quantity typed", screen: "group", quantity: "7", inBasket: true },
                { tag: "product group, basket cleared", screen: "group", quantity: "", inBasket: false }
            ];
        }

        function test_basketEditReachesTheScreenLeft(data) {
            var button;
            if (data.screen === "card") {
                mouseClick(findChild(row(1), "nameText"), 5, 5);
                button = findChild(item("productRight"), "cardBuyButton");
            } else {
                mouseClick(item("catalogMenuEntry"));
                item("mainCategories").visible = false;
                item("productPage").visible = false;
                var group = item("prodCategoris");
                group.visible = true;
                group.setModel(111);
                var list = findChild(group, "productList");
                list.forceLayout();
                for (var i = 0; i < list.count && !button; ++i)
                    if (String(findChild(list.itemAtIndex(i), "productArticleText").text) === "123456")
                        button = findChild(list.itemAtIndex(i), "buyButton");
            }
            compare(button.quantityText, "1");
            verify(button.inBasket);

            mouseClick(item("basketButton"));
            if (data.inBasket) {
                var field = findChild(row(1), "quantityField");
                field.forceActiveFocus();
                field.selectAll();
                keyClick(Qt.Key_7);
            } else {
                clearTheBasket();
            }
            mouseClick(item("catalogMenuEntry"));
            compare(button.inBasket, data.inBasket);
            compare(button.quantityText, data.inBasket ? data.quantity : "1");
            compare(Store.getFromBasket(123456)[123456] || 0, data.inBasket ? 7 : 0);
        }
    }
}
