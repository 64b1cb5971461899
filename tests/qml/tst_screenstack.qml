// ctest-labels: window
import QtQuick 2.5
import QtTest 1.1

// The main form's one screen at a time: `screen` names what the menu, the basket button and the
// comparison opened, with that screen's panel alone among the screens' panels; a panel a screen
// shows by itself makes its screen the current one; naming a screen shows it.
ScreensFixture {
    id: fixture

    ScreensTestCase {
        name: "ScreenStack"

        property Item form

        // Each screen's own panel; the catalogue's is the start page here.
        readonly property var panels: ({
            "catalogue": "mainCategories", "search": "search", "contacts": "contact",
            "settings": "tuningSettings", "basket": "basket", "comparison": "comparison"
        })

        function initTestCase() {
            form = fixture.start();
        }

        function init() {
            form.openCatalogue();
        }

        // The screens' panels on show.
        function shownPanels() {
            var shown = [];
            for (var name in panels) {
                if (findItem(form, panels[name]).visible)
                    shown.push(panels[name]);
            }
            return shown;
        }

        function test_openingNamesTheScreen_data() {
            return [
                { tag: "Поиск", open: "openSearch", screen: "search" },
                { tag: "Контакты", open: "openContacts", screen: "contacts" },
                { tag: "Настройки", open: "openSettings", screen: "settings" },
                { tag: "Спецификация", open: "openBasket", screen: "basket" },
                { tag: "Сравнение", open: "openComparison", screen: "comparison" },
                { tag: "Каталог", open: "openCatalogue", screen: "catalogue" },
            ];
        }
        function test_openingNamesTheScreen(data) {
            form.openSearch();  // from another screen than the one opened
            if (data.screen === "search")
                form.openBasket();
            form[data.open]();
            compare(form.screen, data.screen);
            compare(shownPanels(), [panels[data.screen]]);
            compare(findItem(form, "filter").visible, data.screen === "catalogue", "the filter beside the catalogue only");
        }

        // A screen that shows another's panel itself, as the specification screen opens a card or
        // the filter hands its text to the search.
        function test_aPanelShownByAScreenBecomesCurrent_data() {
            return [
                { tag: "the search shown from the catalogue", from: "openCatalogue", panel: "search", screen: "search" },
                { tag: "a card shown from the specification", from: "openBasket", panel: "productPage",
                  screen: "catalogue" },
                { tag: "the specification shown from the settings", from: "openSettings", panel: "basket",
                  screen: "basket" },
            ];
        }
        function test_aPanelShownByAScreenBecomesCurrent(data) {
            form[data.from]();
            var before = shownPanels();
            findItem(form, data.panel).visible = true;
            compare(form.screen, data.screen);
            before.forEach(function (name) {
                if (name !== data.panel && name !== panels[data.screen])
                    verify(!findItem(form, name).visible, name + " is hidden");
            });
            verify(findItem(form, data.panel).visible);
        }

        function test_namingAScreenShowsIt() {
            form.screen = "contacts";
            compare(shownPanels(), ["contact"]);
            verify(!findItem(form, "mainCategories").visible);
            form.screen = "basket";
            compare(shownPanels(), ["basket"]);
        }
    }
}
