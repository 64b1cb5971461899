// ctest-labels: window
import QtQuick 2.5
import QtTest 1.1
import QtQuick.Window 2.2
import "qrc:/Basket.js" as Store
import "qrc:/KeyboardShortcuts.js" as KeyboardShortcuts

// The keyboard on the main form: each shortcut opens what its button opens (and nothing where the
// button is hidden or disabled), Tab goes through the header in reading order before the screen
// below it and Shift+Tab comes back the same way, and Enter and Space press what has the focus.
ScreensFixture {
    id: fixture

    ScreensTestCase {
        name: "Keyboard"

        property Item form

        readonly property var breaker: ({ product_id: 123456, title: "Выключатель автоматический ВА-101 1P C16",
                                          measure: "шт", price_value: 38900, weight: 0.115, volume: 0.00018 })
        readonly property var headerOrder: ["comparisonButton", "basketButton", "searchMenuEntry", "catalogMenuEntry",
                                            "contactMenuEntry", "settingsMenuEntry", "viewOnSiteButton", "catalogTab"]

        function initTestCase() {
            form = fixture.start();
        }

        function init() {
            Store.clearBasket();
            form.refreshBasketCount();
            form.openCatalogue();
            // the start page, whatever screen the case before left
            form.showCatalogueScreen(findItem(form, "mainCategories"));
            findItem(form, "mainCategories").setup();
            ["saveAsPanel", "importPanel", "quoteForm"].forEach(function (name) {
                var panel = findItem(form, name);
                if (panel)
                    panel.visible = false;
            });
            // the workbook's panel closed as its buttons close it, the specification enabled again
            var saved = findItem(form, "basketFileSave");
            if (saved.visible)
                saved.close();
        }

        // The objectName of the item with the focus, or of the nearest item around it that has one.
        function focusName() {
            for (var it = form.Window.activeFocusItem; it; it = it.parent)
                if (it.objectName !== "")
                    return it.objectName;
            return "";
        }

        function test_shortcuts_data() {
            return [
                { tag: "Ctrl+F", key: Qt.Key_F, modifiers: Qt.ControlModifier, rows: 0, opens: "search",
                  focus: "searchInput" },
                { tag: "Ctrl+I", key: Qt.Key_I, modifiers: Qt.ControlModifier, rows: 0, opens: "importPanel",
                  focus: "importPathField" },
                { tag: "Ctrl+Shift+S", key: Qt.Key_S, modifiers: Qt.ControlModifier | Qt.ShiftModifier, rows: 1,
                  opens: "saveAsPanel", focus: "saveNameInput" },
                { tag: "Ctrl+Shift+S on an empty specification", key: Qt.Key_S,
                  modifiers: Qt.ControlModifier | Qt.ShiftModifier, rows: 0, opens: "basket", closed: "saveAsPanel" },
                // Nothing is open yet: saving asks for a name first.
                { tag: "Ctrl+S", key: Qt.Key_S, modifiers: Qt.ControlModifier, rows: 1, opens: "saveAsPanel",
                  focus: "saveNameInput" },
                { tag: "Ctrl+P", key: Qt.Key_P, modifiers: Qt.ControlModifier, rows: 1, opens: "quoteForm",
                  focus: "quoteCustomerField" },
                { tag: "Ctrl+P on an empty specification", key: Qt.Key_P, modifiers: Qt.ControlModifier, rows: 0,
                  opens: "basket", closed: "quoteForm" },
                { tag: "Ctrl+E", key: Qt.Key_E, modifiers: Qt.ControlModifier, rows: 1, opens: "basketFileSave" },
            ];
        }
        function test_shortcuts(data) {
            if (data.rows > 0) {
                Store.addToBasket(breaker, 2);
                form.refreshBasketCount();
            }
            keyClick(data.key, data.modifiers);
            var opened = findItem(form, data.opens);
            tryCompare(opened, "visible", true);
            if (data.opens !== "search")
                verify(findItem(form, "basket").visible, "on the specification screen");
            if (data.focus)
                tryVerify(function () { return focusName() === data.focus; }, 3000, "the focus in " + data.focus);
            if (data.closed) {
                var panel = findItem(form, data.closed);
                verify(!panel || !panel.visible, data.closed + " stays closed");
            }
        }

        // Every shortcut the form answers is the one the settings page lists.
        function test_settingsPageListsTheShortcuts() {
            form.openSettings();
            var page = findItem(form, "tuningSettings");
            tryVerify(function () { return findAll(page, "shortcutKeys").length > 0; });
            var listed = findAll(page, "shortcutKeys").map(function (t) { return t.text; });
            KeyboardShortcuts.list.forEach(function (shortcut) {
                verify(listed.indexOf(shortcut.sequence) >= 0, shortcut.sequence + " is listed");
            });
        }

        function tabNames(key, modifiers, count) {
            var names = [];
            for (var i = 0; i < count; ++i) {
                keyClick(key, modifiers);
                names.push(focusName());
            }
            return names;
        }

        // The header in reading order, then the screen below it, on the start page and on a card,
        // whose screen lies below the header in the window's stacking order.
        function test_tabGoesThroughTheHeaderFirst_data() {
            return [{ tag: "start page", card: false }, { tag: "product card", card: true }];
        }
        function test_tabGoesThroughTheHeaderFirst(data) {
            if (data.card) {
                findItem(form, "mainCategories").openCategory(111, true);
                tryCompare(findItem(form, "prodCategoris"), "visible", true);
                findItem(form, "prodCategoris").item.openProduct(123456);
                tryCompare(findItem(form, "productPage"), "visible", true);
            }
            // the tabs the screen shows, after the first
            var order = headerOrder.slice();
            ["descriptionTab", "characteristicsTab", "specTab", "designationsTab", "documentationTab"].forEach(
                        function (name) { if (findItem(form, name).visible) order.push(name); });
            verify(order.length > headerOrder.length === data.card, "the card shows tabs of its own");
            findItem(form, order[0]).forceActiveFocus();
            var forward = [order[0]].concat(tabNames(Qt.Key_Tab, Qt.NoModifier, order.length));
            compare(forward.slice(0, order.length), order);
            var below = forward[order.length];
            var screen = data.card ? findItem(form, "productPage") : findItem(form, "mainCategories");
            var inScreen = false;
            for (var it = form.Window.activeFocusItem; it; it = it.parent)
                inScreen = inScreen || it === screen;
            verify(inScreen, "after the tabs the screen below, not " + below);
            var back = tabNames(Qt.Key_Backtab, Qt.ShiftModifier, order.length);
            compare(back, order.slice().reverse(), "Shift+Tab comes back the same way");
        }

        // Tab reaches the rows of a list; the arrows move the current row and Enter opens its card.
        function test_arrowsMoveInTheLists_data() {
            return [
                { tag: "product group", list: "productList", screen: "prodCategoris" },
                { tag: "specification", list: "basketList", screen: "basket" },
            ];
        }
        function test_arrowsMoveInTheLists(data) {
            Store.addToBasket(breaker, 2);
            Store.addToBasket({ product_id: 123457, title: "Выключатель автоматический ВА-101 1P C25",
                                measure: "шт", price_value: 39500, weight: 0.115, volume: 0.00018 }, 1);
            form.refreshBasketCount();
            if (data.screen === "basket") {
                form.openBasket();
            } else {
                findItem(form, "mainCategories").openCategory(111, true);
            }
            var screen = findItem(form, data.screen);
            tryCompare(screen, "visible", true);
            var list = findItem(screen, data.list);
            tryVerify(function () { return list.count >= 2; });
            // from the header's last tab
            findItem(form, "documentationTab").forceActiveFocus();
            for (var i = 0; i < 40 && !list.activeFocus; ++i)
                keyClick(Qt.Key_Tab);
            verify(list.activeFocus, "Tab reaches the rows");
            list.currentIndex = 0;
            keyClick(Qt.Key_Down);
            compare(list.currentIndex, 1);
            keyClick(Qt.Key_Up);
            compare(list.currentIndex, 0);
            var product = data.screen === "basket" ? list.model.get(0).product_id : list.currentItem.productId;
            keyClick(Qt.Key_Return);
            var card = findItem(form, "productPage");
            tryCompare(card, "visible", true);
            compare(Number(card.productId), Number(product));
        }

        // With a panel or the quote form up, Tab and Shift+Tab go round its own items and never
        // reach the screen behind its shade.
        function test_tabStaysInAPanel_data() {
            return [
                { tag: "Сохранить как…", key: Qt.Key_S, modifiers: Qt.ControlModifier | Qt.ShiftModifier,
                  panel: "saveAsPanel", first: "saveNameInput" },
                { tag: "Импорт", key: Qt.Key_I, modifiers: Qt.ControlModifier, panel: "importPanel",
                  first: "importPathField" },
                { tag: "Коммерческое предложение", key: Qt.Key_P, modifiers: Qt.ControlModifier,
                  panel: "quoteForm", first: "quoteCustomerField" },
            ];
        }
        function test_tabStaysInAPanel(data) {
            Store.addToBasket(breaker, 2);
            form.refreshBasketCount();
            keyClick(data.key, data.modifiers);
            var panel = findItem(form, data.panel);
            tryCompare(panel, "visible", true);
            tryVerify(function () { return focusName() === data.first; }, 3000, "the focus in " + data.first + ", not " + focusName());
            var inside = function () {
                for (var it = form.Window.activeFocusItem; it; it = it.parent)
                    if (it === panel)
                        return true;
                return false;
            };
            var seen = [];
            for (var i = 0; i < 30; ++i) {
                keyClick(Qt.Key_Tab);
                tryVerify(inside, 1000, "Tab " + (i + 1) + " left the panel for " + focusName());
                if (seen.indexOf(focusName()) < 0)
                    seen.push(focusName());
            }
            verify(seen.indexOf(data.first) >= 0, "round to the first field again: " + seen.join(", "));
            for (var j = 0; j < 30; ++j) {
                keyClick(Qt.Key_Backtab, Qt.ShiftModifier);
                tryVerify(inside, 1000, "Shift+Tab " + (j + 1) + " left the panel for " + focusName());
            }
        }

        // Enter and Space press the focused menu entry and the basket button.
        function test_enterAndSpacePress_data() {
            return [
                { tag: "Enter on Контакты", name: "contactMenuEntry", key: Qt.Key_Return, shows: "contact" },
                { tag: "Space on Настройки", name: "settingsMenuEntry", key: Qt.Key_Space, shows: "tuningSettings" },
                { tag: "Enter on the basket button", name: "basketButton", key: Qt.Key_Return, shows: "basket" },
                { tag: "Space on Поиск", name: "searchMenuEntry", key: Qt.Key_Space, shows: "search" },
            ];
        }
        function test_enterAndSpacePress(data) {
            findItem(form, data.name).forceActiveFocus();
            keyClick(data.key);
            tryCompare(findItem(form, data.shows), "visible", true);
        }
    }
}
