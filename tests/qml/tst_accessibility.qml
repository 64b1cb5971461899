// ctest-labels: window
import QtQuick 2.5
import QtQuick.LocalStorage 2.0
import QtTest 1.1
import org.nevkApp.settings 1.0 as Backend
import "qrc:/Basket.js" as Store

// What a screen reader finds on every screen of the real main window: each visible button,
// field, check box, tab, list row and table carries a name and a role, on itself or on the
// control it is part of. A failing case lists the items without one.
TestCase {
    id: testCase
    name: "Accessibility"
    when: windowShown

    Backend.Settings { id: preferences }

    Component {
        id: windowComponent
        Loader { source: "qrc:/app/main.qml" }
    }

    property var window: null
    property Item form: null

    readonly property var breaker: ({ product_id: 123456, title: "Выключатель автоматический ВА-101 1P C16",
                                      measure: "шт", price_value: 38900, weight: 0.115, volume: 0.00018 })

    // Roles of the things a user works with: an item inside one of them is read as part of it.
    readonly property var controlRoles: [
        Accessible.Button, Accessible.CheckBox, Accessible.RadioButton, Accessible.ComboBox,
        Accessible.EditableText, Accessible.SpinBox, Accessible.Slider, Accessible.PageTab,
        Accessible.Link, Accessible.MenuItem, Accessible.ListItem, Accessible.Row, Accessible.Cell,
        Accessible.Table, Accessible.List, Accessible.ButtonMenu, Accessible.ButtonDropDown,
        Accessible.ColumnHeader, Accessible.StaticText
    ]
    // Roles that name a region of the window, never an item the user acts on.
    readonly property var regionRoles: [Accessible.Pane, Accessible.Grouping, Accessible.Window, Accessible.Client,
                                        Accessible.Dialog, Accessible.PageTabList, Accessible.MenuBar]

    function item(name) {
        var found = findChild(window.contentItem, name);
        verify(found, "item " + name);
        return found;
    }

    function shown(it) {
        for (; it; it = it.parent)
            if (!it.visible || it.opacity === 0)
                return false;
        return true;
    }

    // What kind of interactive item this is, or "" for one the user does not act on.
    function kindOf(it) {
        var type = String(it);
        // A shield that only keeps the pointer from what lies below, and the toolkit's own scroll
        // bars, are not read.
        if (it.Accessible.ignored || /^ScrollBar_/.test(String(it.parent)))
            return "";
        if ("__style" in it) {  // the toolkit's controls
            if ("rowCount" in it && "getColumn" in it) return "TableView";
            if ("textFormat" in it && "flickableItem" in it) return "TextArea";
            if ("flickableItem" in it) return "";  // a plain scroll view
            if ("placeholderText" in it) return "TextField";
            if ("currentIndex" in it && "model" in it) return "ComboBox";
            if ("decimals" in it) return "SpinBox";
            if ("exclusiveGroup" in it && "checked" in it && "partiallyCheckedEnabled" in it) return "CheckBox";
            if ("exclusiveGroup" in it && "checked" in it && !("isDefault" in it)) return "RadioButton";
            if ("isDefault" in it || "menu" in it) return "Button";
        }
        if ("acceptedButtons" in it && "containsMouse" in it && "drag" in it)
            return it.enabled && it.acceptedButtons !== Qt.NoButton ? "MouseArea" : "";
        if ("echoMode" in it && "cursorPosition" in it)
            return "TextInput";
        if ("textFormat" in it && "cursorPosition" in it && "selectByMouse" in it)
            return !it.readOnly || it.activeFocusOnTab ? "TextEdit" : "";
        if (it.activeFocusOnTab)
            return "focusable " + type.replace(/\(.*/, "");
        return "";
    }

    function hasRole(it, roles) {
        return roles.indexOf(it.Accessible.role) >= 0;
    }

    // Whether the item, or the control it is part of, has a name and a role a reader can speak.
    function named(it) {
        for (var owner = it; owner; owner = owner.parent) {
            if (hasRole(owner, regionRoles))
                return false;
            if (hasRole(owner, controlRoles)) {
                // the toolkit never gives out a password field's name: its description says it
                if (owner.Accessible.passwordEdit)
                    return String(owner.Accessible.description).trim() !== "";
                return String(owner.Accessible.name).trim() !== "";
            }
        }
        return false;
    }

    function describe(it) {
        var path = [];
        for (var p = it; p && path.length < 4; p = p.parent)
            path.push(p.objectName || String(p).replace(/\(.*/, ""));
        return kindOf(it) + " [" + path.join(" < ") + "]";
    }

    // The visible interactive items below `root` that a reader would find without a name.
    function unnamed(root, out) {
        out = out || [];
        var kids = root.children || [];
        for (var i = 0; i < kids.length; ++i) {
            var kid = kids[i];
            if (!kid.visible || kid.opacity === 0 || kid.width <= 0 || kid.height <= 0)
                continue;
            if (kindOf(kid) !== "" && !named(kid))
                out.push(describe(kid));
            unnamed(kid, out);
        }
        return out;
    }

    function clickOn(name) {
        var target = item(name);
        tryCompare(target, "visible", true);
        mouseClick(target, target.width / 2, target.height / 2, Qt.LeftButton, Qt.NoModifier,
                   Qt.styleHints.mouseDoubleClickInterval + 50);
    }

    function initTestCase() {
        verify(testEnv.installCatalogue(testEnv.tinyCatalogue, "0database15.12.2026", true));
        preferences.autoUpdate = false;
        Store.clearBasket();
        Store.addToBasket(breaker, 2);
        var loader = windowComponent.createObject(testCase);
        window = loader.item;
        verify(window, "main window");
        form = findChild(window.contentItem, "mainForm");
        waitForRendering(window.contentItem);
    }

    function openCatalogue() { form.openCatalogue(); }
    function openGroup(id, isProdGroup) {
        form.openCatalogue();
        item("mainCategories").openCategory(id, isProdGroup);
        tryCompare(item(isProdGroup ? "prodCategoris" : "funcCategoris"), "visible", true);
    }
    function openCard() {
        openGroup(111, true);
        item("prodCategoris").item.openProduct(123456);
        tryCompare(item("productPage"), "visible", true);
        tryVerify(function () { return item("productRight").item !== null; });
    }
    function openTab(name) {
        openCard();
        var tab = item(name);
        verify(tab.visible, name + " is shown for the product");
        clickOn(name);
        tryCompare(tab.panel, "visible", true);
    }
    function openBasketPanel(button, panel) {
        form.openBasket();
        tryVerify(function () { return findChild(window.contentItem, "basketRow0") !== null; }, 5000, "a row");
        if (button) {
            clickOn(button);
            tryCompare(item(panel), "visible", true);
        }
    }

    function test_everyInteractiveItemHasANameAndRole_data() {
        return [
            { tag: "start page", open: function () { openCatalogue(); } },
            { tag: "function group", open: function () { openGroup(10, false); } },
            { tag: "product group", open: function () { openGroup(111, true); } },
            { tag: "product card", open: function () { openCard(); } },
            { tag: "card: characteristics", open: function () { openTab("specTab"); } },
            { tag: "card: documents", open: function () { openTab("documentationTab"); } },
            { tag: "search with results", open: function () {
                form.openSearch();
                item("search").setup("ВА-101");
                tryVerify(function () { return item("search").productListModel.count > 0; }, 5000, "results");
            } },
            { tag: "specification with rows", open: function () { openBasketPanel(); } },
            { tag: "saved specifications", open: function () { openBasketPanel("savedListButton", "savedListPanel"); } },
            { tag: "import", open: function () { openBasketPanel("importButton", "importPanel"); } },
            { tag: "save as", open: function () { openBasketPanel("saveAsButton", "saveAsPanel"); } },
            { tag: "quote", open: function () { openBasketPanel("quoteButton", "quoteForm"); } },
            { tag: "settings", open: function () { form.openSettings(); } },
            { tag: "contacts", open: function () { form.openContacts(); } },
            { tag: "comparison", open: function () { form.openComparison(); } },
        ];
    }
    function test_everyInteractiveItemHasANameAndRole(data) {
        // the specification screen's panels left open by the case before
        ["savedListPanel", "importPanel", "saveAsPanel", "quoteForm"].forEach(function (name) {
            var panel = findChild(window.contentItem, name);
            if (panel)
                panel.visible = false;
        });
        data.open();
        waitForRendering(window.contentItem);
        var missing = unnamed(window.contentItem);
        // The whole list in the log; the failure message keeps only its start.
        missing.forEach(function (line) { console.warn("without a name or role: " + line); });
        compare(missing.length, 0, "without a name or role:\n  " + missing.join("\n  "));
    }
}
