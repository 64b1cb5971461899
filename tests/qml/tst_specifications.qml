// ctest-labels: window
import QtQuick 2.5
import QtQuick.Dialogs 1.2
import QtQuick.LocalStorage 2.0
import QtTest 1.1
import org.nevkApp.fileManager 1.0
import org.nevkApp.backend 1.0
import org.nevkApp.settings 1.0 as Backend
import "qrc:/"
import "qrc:/Basket.js" as Store

// The saved specifications on the real specification screen, with the real basket store, the
// real store of saved specifications and the tiny catalogue installed.
Item {
    id: mainFrom
    width: 1100
    height: 760

    property string bQuantity: "(0)"

    FontLoader { id: droidSans; source: "qrc:/content/DroidSans.ttf" }
    Backend.Settings { id: setting }
    FileManager { id: fileManager }

    Item { id: catalogTabs }
    Rectangle { id: catalogTab; property bool isActive: false }
    Item { id: rec1; property bool isActive: false }
    Item { id: filter; property var selectedSpec: [] }
    Item { id: productPage; function setup(productId) {} }

    QuoteMaker { id: quoteMaker }

    Basket {
        id: basket
        anchors.fill: parent
        visible: false
    }

    TestCase {
        name: "Specifications"
        when: windowShown

        readonly property string catalogueName: "0database15.12.2026"
        readonly property var breaker: ({ product_id: 123456, title: "Выключатель автоматический ВА-101 1P C16",
                                          measure: "шт", price_value: 38900, weight: 0.115, volume: 0.00018 })
        readonly property var contact: ({ product_id: 2345, title: "Вспомогательный контакт ВА-201 \"Профи\"",
                                          measure: "шт", price_value: 24000, weight: 0.04, volume: null })

        function tools() { return findChild(basket, "specifications"); }
        function item(name) { return findChild(basket, name); }
        function click(name) {
            var target = item(name);
            verify(target, name);
            tryCompare(target, "visible", true);
            // The event times move past the double-click interval: two clicks in a row on
            // different buttons would otherwise make the second one a double click.
            mouseClick(target, target.width / 2, target.height / 2, Qt.LeftButton, Qt.NoModifier,
                       Qt.styleHints.mouseDoubleClickInterval + 50);
        }
        function reopen() {
            basket.visible = false;
            basket.visible = true;
        }
        function quantities() { return Store.getFromBasket(); }
        // "Очистить", answering "Да" when the screen asks first.
        function clearThroughTheButton() {
            click("clearButton");
            var question = findChild(basket, "clearBasketDialog");
            if (question) {
                tryCompare(question, "visible", true);
                question.click(StandardButton.Yes);
            }
        }
        function catalogue(sql) {
            LocalStorage.openDatabaseSync(catalogueName, "0.1", "MainDatabase", 100).transaction(function (tx) {
                tx.executeSql(sql);
            });
        }
        function saveAs(name) {
            click("saveAsButton");
            tryCompare(item("saveAsPanel"), "visible", true);
            item("saveNameInput").text = name;
            click("saveAsConfirmButton");
            tryCompare(item("saveAsPanel"), "visible", false);
        }
        function savedRowNamed(name) {
            var list = item("savedList");
            for (var i = 0; i < list.count; ++i) {
                list.positionViewAtIndex(i, ListView.Contain);
                var row = list.itemAtIndex(i);
                var shown = row ? findChild(row, "savedName").text : "";
                if (shown === name)
                    return row;
            }
            return null;
        }
        function openSaved(name) {
            click("savedListButton");
            tryCompare(item("savedListPanel"), "visible", true);
            var row = savedRowNamed(name);
            verify(row, "the saved specification " + name);
            var open = findChild(row, "openSavedButton");
            mouseClick(open, open.width / 2, open.height / 2, Qt.LeftButton, Qt.NoModifier,
                       Qt.styleHints.mouseDoubleClickInterval + 50);
        }

        function initTestCase() {
            verify(testEnv.installCatalogue(testEnv.tinyCatalogue, catalogueName));
        }
        function init() {
            // The tiny catalogue as installed, whatever a test before changed or installed.
            verify(testEnv.installCatalogue(testEnv.tinyCatalogue, catalogueName));
            ["saveAsPanel", "saveFirstQuestion", "savedListPanel", "importPanel"].forEach(function (name) {
                item(name).visible = false;
            });
            Store.clearBasket();
            tools().closeOpen();
            basket.visible = true;
            reopen();
        }

        function test_saveAsNamesTheScreen() {
            Store.addToBasket(breaker, 2);
            reopen();
            click("saveAsButton");
            tryCompare(item("saveAsPanel"), "visible", true);
            compare(item("saveNameInput").text,
                    Qt.formatDate(new Date(), "dd.MM.yyyy") + " Выключатель автоматический ВА-101 1P C16");
            item("saveNameInput").text = "Щит этажа 1";
            item("saveCustomerInput").text = "ООО «Ток»";
            click("saveAsConfirmButton");
            tryCompare(item("specificationTitleText"), "text", "«Щит этажа 1»");
            verify(!item("saveOpenButton").visible);

            // A change from anywhere (here the store itself, as the catalogue screens write it).
            Store.addToBasket(breaker, 5);
            mainFrom.bQuantity = "(5)";
            tryCompare(item("specificationTitleText"), "text", "«Щит этажа 1» — изменена, не сохранена");
            click("saveOpenButton");
            tryCompare(item("specificationTitleText"), "text", "«Щит этажа 1»");
            compare(item("specificationsStatusText").text, "Спецификация «Щит этажа 1» сохранена");

            // The customer has a column of its own in the list, and the quote form takes it.
            click("savedListButton");
            tryCompare(item("savedListPanel"), "visible", true);
            var saved = savedRowNamed("Щит этажа 1");
            verify(saved, "the saved one under its name alone");
            compare(findChild(saved, "savedCustomer").text, "ООО «Ток»");
            item("savedListPanel").visible = false;
            click("quoteButton");
            tryCompare(item("quoteForm"), "visible", true);
            compare(item("quoteCustomerField").text, "ООО «Ток»");
            item("quoteForm").close();
        }

        function test_clearCanBeUndone() {
            Store.addToBasket(breaker, 3);
            Store.addToBasket(contact, 7);
            reopen();
            saveAs("До очистки");
            var copies = function () {
                return tools().list().filter(function (s) { return /^Очищено /.test(s.name); }).length;
            };
            var copiesBefore = copies();
            clearThroughTheButton();
            compare(copies(), copiesBefore + 1);
            compare(basket.productListModel.count, 0);
            compare(item("specificationTitleText").text, "");
            click("undoClearButton");
            compare(basket.productListModel.count, 2);
            compare(quantities()[123456], 3);
            compare(quantities()[2345], 7);
            compare(item("specificationTitleText").text, "«До очистки»");
            verify(!item("undoClearButton").visible);
            // Back in the basket, the rows are not kept a second time as the undo copy.
            compare(copies(), copiesBefore);
            var names = tools().list().map(function (s) { return s.name; });
            compare(names.filter(function (n) { return n === "До очистки"; }).length, 1);
        }

        // When the copy for undo cannot be written, the clear does not happen and the status says why.
        function test_clearKeepsTheRowsWhenTheCopyFails() {
            Store.addToBasket(breaker, 3);
            reopen();
            tools().list();  // the store exists
            var store = LocalStorage.openDatabaseSync("specifications", "0.1", "SpecificationsDatabase", 100);
            store.transaction(function (tx) {
                tx.executeSql("CREATE TRIGGER full BEFORE INSERT ON specification BEGIN SELECT RAISE(ABORT, 'disk full'); END");
            });
            clearThroughTheButton();
            store.transaction(function (tx) { tx.executeSql("DROP TRIGGER full"); });
            compare(quantities()[123456], 3);
            compare(basket.productListModel.count, 1);
            var status = item("specificationsStatusText").text;
            verify(status.indexOf("Спецификация не очищена: не удалось сохранить её копию для отмены (disk full") === 0,
                   status);
        }

        function test_openAsksToSaveTheCurrentOne_data() {
            return [
                { tag: "save first", answer: 0, opened: true, savedAs: "Черновик" },
                { tag: "do not save", answer: 1, opened: true },
                { tag: "cancel", answer: 2, opened: false },
            ];
        }
        function test_openAsksToSaveTheCurrentOne(data) {
            Store.addToBasket(contact, 1);
            reopen();
            saveAs("Открываемая " + data.tag);
            Store.clearBasket();
            tools().closeOpen();
            Store.addToBasket(breaker, 4);
            reopen();
            openSaved("Открываемая " + data.tag);
            tryCompare(item("saveFirstQuestion"), "visible", true);
            compare(findChild(item("saveFirstQuestion"), "questionText").text, "Сохранить текущую спецификацию перед тем, как открыть другую?");
            var answer = findChild(item("saveFirstQuestion"), "questionButton" + data.answer);
            mouseClick(answer, answer.width / 2, answer.height / 2, Qt.LeftButton, Qt.NoModifier,
                       Qt.styleHints.mouseDoubleClickInterval + 50);
            if (data.savedAs) {
                tryCompare(item("saveAsPanel"), "visible", true);
                item("saveNameInput").text = data.savedAs + " " + data.tag;
                click("saveAsConfirmButton");
                verify(tools().list().some(function (s) { return s.name === data.savedAs + " " + data.tag; }));
            }
            var q = quantities();
            compare(q[2345] === 1, data.opened);
            compare(q[123456] === 4, !data.opened);
            compare(item("savedListPanel").visible, !data.opened);
            item("savedListPanel").visible = false;
        }

        function clickIn(row, name) {
            var target = findChild(row, name);
            verify(target, name);
            mouseClick(target, target.width / 2, target.height / 2, Qt.LeftButton, Qt.NoModifier,
                       Qt.styleHints.mouseDoubleClickInterval + 50);
        }
        function savedNames() { return tools().list().map(function (s) { return s.name; }); }

        function test_listRenamesCopiesAndDeletes() {
            Store.addToBasket(contact, 2);
            reopen();
            saveAs("Список А");
            click("savedListButton");
            tryCompare(item("savedListPanel"), "visible", true);

            clickIn(savedRowNamed("Список А"), "renameSavedButton");
            var field = findChild(savedRowNamed("Список А"), "renameField");
            tryCompare(field, "visible", true);
            field.text = "Список Б";
            clickIn(savedRowNamed("Список А"), "renameSavedButton");  // "Готово"
            tryVerify(function () { return savedRowNamed("Список Б") !== null; });
            compare(item("specificationTitleText").text, "«Список Б»");

            clickIn(savedRowNamed("Список Б"), "duplicateSavedButton");
            tryVerify(function () { return savedRowNamed("Список Б (копия)") !== null; });

            clickIn(savedRowNamed("Список Б (копия)"), "deleteSavedButton");
            var question = item("deleteQuestion");
            tryCompare(question, "visible", true);
            compare(findChild(question, "questionText").text, "Удалить спецификацию «Список Б (копия)»?");
            clickIn(question, "questionButton1");  // "Отмена"
            verify(savedNames().indexOf("Список Б (копия)") >= 0);
            clickIn(savedRowNamed("Список Б (копия)"), "deleteSavedButton");
            tryCompare(question, "visible", true);
            clickIn(question, "questionButton0");  // "Удалить"
            tryVerify(function () { return savedRowNamed("Список Б (копия)") === null; });
            verify(savedNames().indexOf("Список Б (копия)") < 0);
            verify(savedNames().indexOf("Список Б") >= 0);
        }

        function test_priceChangesAreMarked() {
            Store.addToBasket(breaker, 2);
            Store.addToBasket(contact, 1);
            reopen();
            saveAs("Цены 15.12");
            catalogue("UPDATE product SET price_value = 42000 WHERE product_id = 123456");
            catalogue("DELETE FROM product WHERE product_id = 2345");
            Store.clearBasket();
            tools().closeOpen();
            reopen();
            openSaved("Цены 15.12");
            compare(basket.productListModel.count, 1);
            var list = findChild(basket, "basketList");
            list.forceLayout();
            var row = list.itemAtIndex(0);
            var mark = findChild(row, "priceChangeMark");
            verify(mark.visible);
            compare(mark.text, "→ 420,00");
            compare(findChild(row, "priceText").text, "389,00");  // nothing repriced silently
            compare(item("totalText").text, "Без учета НДС = 778,00 р");
            compare(item("missingRowsText").text, "Не учтено в итогах строк: 1 (нет в текущем каталоге)");
            compare(findChild(basket, "missingRow").text,
                    "2345 Вспомогательный контакт ВА-201 \"Профи\" — нет в текущем каталоге");
            compare(item("changedRowsText").text, "В каталоге изменились цены или описания строк: 1");

            click("acceptPricesButton");
            compare(item("totalText").text, "Без учета НДС = 840,00 р");
            list.forceLayout();
            verify(!findChild(list.itemAtIndex(0), "priceChangeMark").visible);
            verify(!item("acceptPricesButton").visible);
            verify(testEnv.installCatalogue(testEnv.tinyCatalogue, catalogueName));
        }

        // Four lines, then a newer catalogue is installed: two dearer, one withdrawn. The screen
        // marks the two, leaves the withdrawn one out of the totals and says so, and the quote
        // form lists both kinds before it writes a quote without the withdrawn article.
        function test_installedCatalogueMarksTheCurrentSpecification() {
            var lamp = { product_id: 99999, title: "Лампа светодиодная А60 10 Вт", measure: "шт",
                         price_value: 12900, weight: 0.05, volume: null };
            var breaker25 = { product_id: 123457, title: "Выключатель автоматический ВА-101 1P C25",
                              measure: "шт", price_value: 41200, weight: 0.115, volume: null };
            Store.addToBasket(breaker, 2);
            Store.addToBasket(breaker25, 1);
            Store.addToBasket(contact, 5);
            Store.addToBasket(lamp, 10);
            reopen();
            saveAs("Щит к обновлению");
            var money = function (kopecks) { return (kopecks / 100).toLocaleString(Qt.locale("ru_RU"), "f", 2); };
            compare(item("totalText").text, "Без учета НДС = " + money(38900 * 2 + 41200 + 24000 * 5 + 12900 * 10) + " р");

            var newer = "1database16.12.2026";
            verify(testEnv.installCatalogue(testEnv.tinyCatalogue, newer));
            LocalStorage.openDatabaseSync(newer, "0.1", "MainDatabase", 100).transaction(function (tx) {
                tx.executeSql("UPDATE product SET price_value = 42000 WHERE product_id = 123456");
                tx.executeSql("UPDATE product SET price_value = 13500 WHERE product_id = 99999");
                tx.executeSql("DELETE FROM product WHERE product_id = 2345");
                tx.executeSql("UPDATE info SET date = '16.12.2026'");
            });
            fileManager.newDb();

            tryCompare(basket.productListModel, "count", 3);
            compare(quantities()[2345], undefined);
            compare(item("totalText").text, "Без учета НДС = " + money(38900 * 2 + 41200 + 12900 * 10) + " р");
            compare(item("missingRowsText").text, "Не учтено в итогах строк: 1 (нет в текущем каталоге)");
            compare(findChild(basket, "missingRow").text,
                    "2345 Вспомогательный контакт ВА-201 \"Профи\" — нет в текущем каталоге");
            compare(item("changedRowsText").text, "В каталоге изменились цены или описания строк: 2");
            var list = findChild(basket, "basketList");
            list.forceLayout();
            var marks = [0, 1, 2].map(function (i) { return findChild(list.itemAtIndex(i), "priceChangeMark"); });
            compare(marks.map(function (m) { return m.visible; }), [true, false, true]);
            compare(marks[0].text, "→ 420,00");
            compare(marks[2].text, "→ 135,00");
            // The catalogue took the rows out, not the user: as saved, nothing to save.
            compare(item("specificationTitleText").text, "«Щит к обновлению»");

            click("quoteButton");
            var form = item("quoteForm");
            tryCompare(form, "visible", true);
            verify(item("quoteRowsNotice").visible);
            var marked = item("quoteMarkedText").text;
            verify(marked.indexOf("В каталоге изменились цены или описания строк: 2") === 0, marked);
            verify(marked.indexOf("123456 Выключатель автоматический ВА-101 1P C16: 389,00 → 420,00") > 0, marked);
            verify(marked.indexOf("99999 Лампа светодиодная А60 10 Вт: 129,00 → 135,00") > 0, marked);
            compare(item("quoteMissingText").text, "Нет в текущем каталоге, в предложение не войдут строк: 1\n"
                    + "2345 Вспомогательный контакт ВА-201 \"Профи\"");
            grabImage(mainFrom).save(testEnv.artifactsDir + "/quote-form-marked-rows.png");
            item("quoteCustomerField").text = "ООО Ток";
            click("quoteFormatRadio_xlsx");
            var path = quoteMaker.proposedPath("ООО Ток", "xlsx");
            form.makeAt(path);
            compare(form.savedFiles, [path]);
            form.close();
            // Read back: the withdrawn article is not in the quote.
            var quoted = tools().importFile(path);
            verify(quoted.ok, quoted.message);
            compare(quoted.rows.map(function (r) { return r.product_id + "×" + r.quantity; }),
                    ["123456×2", "123457×1", "99999×10"]);

            // A marked row deleted: its mark goes with it, here and in the quote form.
            mouseClick(findChild(list.itemAtIndex(2), "rowCheckBox"));
            click("deleteButton");
            tryCompare(basket.productListModel, "count", 2);
            compare(item("changedRowsText").text, "В каталоге изменились цены или описания строк: 1");
            click("quoteButton");
            tryCompare(form, "visible", true);
            verify(item("quoteMarkedText").text.indexOf("99999") < 0, item("quoteMarkedText").text);
            form.close();

            click("acceptPricesButton");
            compare(item("totalText").text, "Без учета НДС = " + money(42000 * 2 + 41200) + " р");
            compare(item("missingRowsText").text, "Не учтено в итогах строк: 1 (нет в текущем каталоге)");
            verify(testEnv.installCatalogue(testEnv.tinyCatalogue, catalogueName));
        }

        // Esc closes each panel of the screen wherever the keyboard focus is; of two panels up at
        // once, the one opened last goes first.
        function test_escapeClosesThePanels_data() {
            return [
                { tag: "Сохранить как…", button: "saveAsButton", panel: "saveAsPanel" },
                { tag: "Мои спецификации", button: "savedListButton", panel: "savedListPanel" },
                { tag: "Импорт", button: "importButton", panel: "importPanel" },
                { tag: "Коммерческое предложение", button: "quoteButton", panel: "quoteForm" },
            ];
        }
        function test_escapeClosesThePanels(data) {
            Store.addToBasket(breaker, 1);
            reopen();
            click(data.button);
            tryCompare(item(data.panel), "visible", true);
            keyClick(Qt.Key_Escape);
            tryCompare(item(data.panel), "visible", false);
            click(data.button);
            tryCompare(item(data.panel), "visible", true);
            item("basketList").forceActiveFocus();  // the focus left on the screen below
            keyClick(Qt.Key_Escape);
            tryCompare(item(data.panel), "visible", false);
        }
        function test_escapeClosesTheLastPanelFirst() {
            click("savedListButton");
            tryCompare(item("savedListPanel"), "visible", true);
            var answers = [];
            var question = item("saveFirstQuestion");
            question.answered.connect(function (index) { answers.push(index); });
            question.ask("Открыть спецификацию", "Сохранить текущую?", ["Сохранить", "Не сохранять", "Отмена"]);
            keyClick(Qt.Key_Escape);
            compare(question.visible, false);
            compare(answers, [2]);  // the way out
            verify(item("savedListPanel").visible);
            keyClick(Qt.Key_Escape);
            compare(item("savedListPanel").visible, false);
        }

        function test_importPastedLines() {
            Store.addToBasket(breaker, 1);
            reopen();
            click("importButton");
            tryCompare(item("importPanel"), "visible", true);
            item("importTextArea").text = "123456 2\n999 1\n4607000023457 x 3\n123456 2,5";
            click("importTextButton");
            compare(item("importSummaryText").text,
                    "Строк: 4 · найдено: 2 · не найдено: 1 · неоднозначно: 0 · с ошибками: 1");
            compare(item("importPreviewList").count, 4);
            verify(item("copyNotFoundButton").visible);
            compare(item("importAddButton").text, "Добавить (2)");
            click("importAddButton");
            tryCompare(item("importPanel"), "visible", false);
            compare(quantities()[123456], 3);  // 1 already there + 2
            compare(quantities()[2345], 3);
            compare(basket.productListModel.count, 2);
        }

        function test_importRefusesBadInput() {
            click("importButton");
            item("importTextArea").text = "";
            click("importTextButton");
            compare(item("importMessageText").text, "Нет ни одной строки с артикулом или штрихкодом");
            verify(!item("importAddButton").enabled);
            item("importPathField").text = testEnv.sourceDir + "/tests/fixtures/workbooks/letter.txt";
            click("importFileButton");
            compare(item("importMessageText").text, "В файле «letter.txt» нет ни одной строки с артикулом или штрихкодом");
            click("importCloseButton");
            compare(basket.productListModel.count, 0);
        }
    }
}
