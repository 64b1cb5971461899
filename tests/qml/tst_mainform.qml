// ctest-labels: window
import QtQuick 2.5
import QtTest 1.1
import org.nevkApp.backend 1.0
import "qrc:/Basket.js" as Store
import QtQuick.Dialogs 1.2
import "qrc:/MessageKinds.js" as MessageKinds

// The main form inside the real main window with a real file manager: the start state, the
// menu, tab and basket-button navigation, the return to the active catalogue screen, the
// view-on-site links, the download timer and the overlays.
TestCase {
    id: testCase
    name: "MainForm"
    when: windowShown

    property var window: null
    property var form: null

    readonly property var screenNames: ["mainCategories", "funcCategoris", "prodCategoris", "productPage"]
    readonly property var contentNames: ["description", "characteristics", "spec", "designations", "documentation"]
    readonly property var panelNames: screenNames.concat(contentNames).concat(["search", "filter", "basket", "contact", "tuningSettings"])

    function initTestCase() {
        verify(testEnv.installCatalogue(testEnv.sourceDir + "/tests/fixtures/info-only.sqlite", "catalogue-test", true))
        Store.addToBasket({ product_id: 100001, title: "Автомат", measure: "шт", price_value: 1000, weight: 0.1, volume: 0 }, 4)
        Store.addToBasket({ product_id: 100002, title: "Розетка", measure: "шт", price_value: 500, weight: 0.1, volume: 0 }, 3)
        var component = Qt.createComponent("qrc:/main.qml")
        compare(component.status, Component.Ready, component.errorString())
        window = component.createObject(null)
        verify(window)
        form = item("mainForm")
        waitForRendering(window.contentItem)
    }

    function cleanupTestCase() {
        if (window)
            window.destroy()
    }

    function item(name) {
        var found = findChild(window.contentItem, name)
        verify(found, "item " + name)
        return found
    }

    function visibleSet(names) {
        var shown = []
        for (var i = 0; i < names.length; ++i) {
            if (item(names[i]).visible)
                shown.push(names[i])
        }
        return shown
    }

    // Moves onto the item and clicks it as a hand would, then takes the pointer away to a
    // neutral spot of the header.
    function click(name) {
        var target = item(name)
        mouseMove(target, target.width / 2, target.height / 2)
        mouseClick(target, target.width / 2, target.height / 2)
        mouseMove(item("logoImage"), 5, 5)
    }

    // Shows or hides a tab as a screen would, and lets the tab row lay itself out.
    function setTabShown(name, shown) {
        item(name).visible = shown
        waitForItemPolished(item("rowCatalogTabs"))
    }

    // Back to the start: the main categories as the active screen, in catalogue mode.
    function resetToCatalogue() {
        item("mainCategories").isActive = true
        item("funcCategoris").isActive = false
        item("prodCategoris").isActive = false
        item("productPage").isActive = false
        var tabs = ["descriptionTab", "characteristicsTab", "specTab", "designationsTab", "documentationTab"]
        for (var i = 0; i < tabs.length; ++i)
            setTabShown(tabs[i], false)
        click("catalogMenuEntry")
        desktopCapture.clear()
    }

    // The product card and the function group are made on their first use; until then their
    // holders answer as screens that have shown nothing, and a flag set on a holder reaches the
    // screen made later and follows it after.
    function test_0_catalogueScreensWaitForTheirFirstUse() {
        var card = item("productPage")
        var group = item("funcCategoris")
        compare(card.item, null, "the card is made at start")
        compare(group.item, null, "the function group is made at start")
        compare(card.productId, 0)
        compare(group.idCategory, 0)
        compare(group.categoryGridModel, null)
        verify(!card.isActive && !group.isActive)
        group.isActive = true
        var made = group.make()
        verify(made.isActive, "the flag set before the screen was made")
        compare(group.categoryGridModel, made.categoryGridModel)
        group.isActive = false
        verify(!made.isActive, "the flag set after")
        verify(!group.visible && !card.visible)
    }

    // The message dialogs are made when first opened; what they say can be read before.
    function test_0_messageDialogsWaitForTheirFirstOpening() {
        var names = ["updateBaseDialog", "updateAppDialog", "appIsNewDialog", "fileNotFoundOnDiskDialog"]
        for (var i = 0; i < names.length; ++i) {
            var dialog = item(names[i])
            compare(dialog.item, null, names[i] + " is made at start")
            verify(!dialog.visible)
            verify(dialog.title !== "" && dialog.text !== "")
        }
        var missing = item("fileNotFoundOnDiskDialog")
        missing.open()
        tryCompare(missing, "visible", true)
        compare(missing.item.text, missing.text)
        compare(missing.item.standardButtons, missing.standardButtons)
        missing.close()
        tryCompare(missing, "visible", false)
    }

    // The messages name the dialogs module's icons and buttons before the module is read.
    function test_0_messageKindsAreTheDialogModulesOwn() {
        compare(MessageKinds.icon.warning, StandardIcon.Warning)
        compare(MessageKinds.icon.question, StandardIcon.Question)
        compare(MessageKinds.button.ok, StandardButton.Ok)
        compare(MessageKinds.button.yes, StandardButton.Yes)
        compare(MessageKinds.button.discard, StandardButton.Discard)
    }

    // Screens the user may never open are made on their first show, not with the window.
    function test_0_rarelyOpenedScreensWaitForTheirFirstShow() {
        var held = ["basket", "comparison", "contact", "tuningSettings", "designationsHolder"]
        for (var i = 0; i < held.length; ++i)
            compare(item(held[i]).item, null, held[i] + " is made at start")
    }

    // The search screen is made on its first show; the article-only choice set on the holder
    // before reaches the screen's check box, and the check box's own change reaches the holder.
    function test_0_searchScreenWaitsForItsFirstShow() {
        var search = item("search")
        compare(search.item, null, "the search screen is made at start")
        compare(search.productListModel, null)
        compare(search.idCategory, 0)
        search.onlyArticles = true
        form.openSearch()
        verify(search.item, "made on the first show")
        var box = findChild(search, "articleOnlyCheckBox")
        verify(box.checked, "the choice made before the screen")
        compare(search.productListModel, search.item.productListModel)
        box.checked = false
        verify(!search.onlyArticles, "the check box's change")
        click("catalogMenuEntry")
        verify(!search.visible)
    }

    // The filter panel's characteristics area is made with the first list of characteristics
    // (a product group's); the start page has none.
    function test_0_filterCharacteristicsWaitForTheirFirstList() {
        compare(findChild(item("filter"), "specArea"), null, "no characteristics area at start")
    }

    // The progress panel's bar is made when the panel is first shown, with the range and value
    // set before.
    function test_0_progressBarWaitsForItsPanel() {
        var panel = item("preLoader")
        compare(findChild(panel, "progressBar"), null, "no bar at start")
        panel.progressBar.maximumValue = 100
        panel.progressBar.value = 40
        panel.visible = true
        var bar = findChild(panel, "progressBar")
        verify(bar, "made with the panel")
        compare(bar.maximumValue, 100)
        compare(bar.value, 40)
        panel.progressBar.value = 60
        compare(bar.value, 60, "and follows what is set after")
        panel.visible = false
        panel.progressBar.value = 0
    }

    // The content panels' scroll views are made on their first show; what they hold is made at
    // start and filled while hidden, and moves into the view.
    function test_0_contentScrollViewsWaitForTheirPanel() {
        var panel = item("description")
        verify(!panel.visible)
        var title = findChild(panel, "descriptionTitle")
        verify(title, "the panel's content is there before its first show")
        panel.title = "Автоматические выключатели"
        var view = item("descriptionScrollView")
        compare(view.item, null, "no scroll view before the first show")
        panel.visible = true
        verify(view.item, "made with the panel")
        verify(title.visible, "the content shown in the view")
        compare(view.item.contentItem, title.parent)
        compare(title.text, "Автоматические выключатели")
        panel.visible = false
    }

    // A designation given before its panel was ever shown reaches the web view made for it.
    function test_designationWaitsForItsPanel() {
        var holder = item("designationsHolder")
        var html = "<html><head><title>ВА-101 1P C16</title></head><body><table><tr><td>ВА-101</td></tr></table></body></html>"
        holder.loadHtml(html)
        item("designations").visible = true
        var view = findChild(item("designations"), "designationsText")
        verify(view, "the web view is made with the panel")
        tryCompare(view, "title", "ВА-101 1P C16", 15000, "the text given earlier is on show")
        item("designations").visible = false
    }

    function test_1_startState() {
        compare(item("header").height, 129)
        var tabs = item("rowCatalogTabs").children
        var shownTabs = []
        for (var i = 0; i < tabs.length; ++i) {
            if (tabs[i].visible)
                shownTabs.push(tabs[i].text)
        }
        compare(shownTabs, ["Просмотр"])
        verify(Qt.colorEqual(item("catalogTab").color, "#ffffff"))
        verify(item("catalogTab").isActive)
        compare(visibleSet(panelNames), ["mainCategories", "filter"])
        verify(item("catalogMenuEntry").underlined)
        verify(!item("searchMenuEntry").underlined)
        verify(!item("contactMenuEntry").underlined)
        verify(!item("settingsMenuEntry").underlined)
        verify(!item("productRight").visible)
        verify(!item("fon").visible)
        verify(!item("preLoader").visible)
        verify(!item("basketFileSave").visible)
        // The basket count is read from the store when the form is complete.
        compare(form.bQuantity, "(7)")
        compare(item("basketButton").quantity, "(7)")
        compare(item("sloganText").text, Deployment.fullName.toUpperCase() + "\nНАДЕЖНЫЙ ОТЕЧЕСТВЕННЫЙ ПРОИЗВОДИТЕЛЬ")
        grabImage(window.contentItem).save(testEnv.artifactsDir + "/mainform-start.png")
    }

    function test_menu_data() {
        return [
            { tag: "Поиск", target: "searchMenuEntry", shown: ["search"], active: "searchMenuEntry", header: 92, url: "catalog/" },
            { tag: "Каталог", target: "catalogMenuEntry", shown: ["mainCategories", "filter"], active: "catalogMenuEntry", header: 129, url: "catalog/" },
            { tag: "Контакты", target: "contactMenuEntry", shown: ["contact"], active: "contactMenuEntry", header: 92, url: "contacts/" },
            { tag: "Настройки", target: "settingsMenuEntry", shown: ["tuningSettings"], active: "settingsMenuEntry", header: 92, url: "marker/" },
            { tag: "basket button", target: "basketButton", shown: ["basket"], active: "", header: 92, url: "cart/" }
        ]
    }

    function test_menu(data) {
        resetToCatalogue()
        item("viewOnSiteButton").url = "marker/"
        click(data.target)
        compare(visibleSet(panelNames), data.shown)
        compare(item("header").height, data.header)
        compare(item("catalogTabs").visible, data.header === 129)
        compare(item("viewOnSiteButton").url, data.url)
        var entries = ["searchMenuEntry", "catalogMenuEntry", "contactMenuEntry", "settingsMenuEntry"]
        for (var i = 0; i < entries.length; ++i) {
            compare(item(entries[i]).isActive, entries[i] === data.active, entries[i])
            compare(item(entries[i]).underlined, entries[i] === data.active, entries[i] + " underline")
        }
        verify(!item("productRight").visible)
        if (data.header === 129) {
            verify(item("catalogTab").isActive)
            verify(Qt.colorEqual(item("catalogTab").color, "#ffffff"))
        }
    }

    function test_menuClearsTabs() {
        resetToCatalogue()
        setTabShown("descriptionTab", true)
        click("descriptionTab")
        verify(item("description").visible)
        click("contactMenuEntry")
        verify(!item("description").visible)
        verify(!item("descriptionTab").isActive)
        verify(Qt.colorEqual(item("descriptionTab").color, "#F0F0F0"))
        click("catalogMenuEntry")
        verify(!item("description").visible)
        verify(item("catalogTab").isActive)
        verify(item("mainCategories").visible)
    }

    function test_tabs_data() {
        return [
            { tag: "Описание", tab: "descriptionTab", panel: "description" },
            { tag: "Характеристики of a group", tab: "characteristicsTab", panel: "characteristics" },
            { tag: "Характеристики of a product", tab: "specTab", panel: "spec" },
            { tag: "Обозначения", tab: "designationsTab", panel: "designations" },
            { tag: "Документы", tab: "documentationTab", panel: "documentation" }
        ]
    }

    function test_tabs(data) {
        resetToCatalogue()
        item("mainCategories").isActive = false
        item("prodCategoris").isActive = true
        click("catalogTab")
        compare(visibleSet(panelNames), ["prodCategoris", "filter"])

        var tab = item(data.tab)
        setTabShown(data.tab, true)
        click(data.tab)
        compare(visibleSet(screenNames.concat(contentNames).concat(["search"])), [data.panel])
        verify(item("filter").visible, "the filter panel keeps its state")
        verify(tab.isActive)
        verify(Qt.colorEqual(tab.color, "#E5F2FF"))
        compare(tab.border.width, 0)
        verify(findChild(tab, "activeBar").visible)
        verify(!item("catalogTab").isActive)
        verify(Qt.colorEqual(item("catalogTab").color, "#F0F0F0"))
        compare(item("catalogTab").border.width, 1)

        // Hiding the panel from a screen makes its tab inactive again.
        item(data.panel).visible = false
        verify(!tab.isActive)
        item(data.panel).visible = true
        verify(tab.isActive)

        // "Просмотр" brings the group back.
        click("catalogTab")
        compare(visibleSet(panelNames), ["prodCategoris", "filter"])
        verify(!tab.isActive)
        verify(item("catalogTab").isActive)
        verify(Qt.colorEqual(item("catalogTab").color, "#ffffff"))
        setTabShown(data.tab, false)
    }

    function test_productCardKeepsItsRightPanelBesideTabs() {
        resetToCatalogue()
        item("mainCategories").isActive = false
        item("productPage").isActive = true
        click("catalogTab")
        compare(visibleSet(panelNames), ["productPage"])
        verify(item("productRight").visible)
        setTabShown("specTab", true)
        click("specTab")
        compare(visibleSet(panelNames), ["spec"])
        verify(item("productRight").visible)
        setTabShown("specTab", false)
    }

    function test_returnToTheActiveScreen_data() {
        return [
            { tag: "main categories", screen: "mainCategories", filter: true },
            { tag: "function group", screen: "funcCategoris", filter: true },
            { tag: "product group", screen: "prodCategoris", filter: true },
            { tag: "product card", screen: "productPage", filter: false }
        ]
    }

    function test_returnToTheActiveScreen(data) {
        resetToCatalogue()
        for (var i = 0; i < screenNames.length; ++i)
            item(screenNames[i]).isActive = screenNames[i] === data.screen
        click("catalogTab")
        click("contactMenuEntry")
        compare(visibleSet(panelNames), ["contact"])
        verify(!item("productRight").visible)
        click("catalogMenuEntry")
        var expected = [data.screen]
        if (data.filter)
            expected.push("filter")
        compare(visibleSet(panelNames), expected)
        compare(item("productRight").visible, data.screen === "productPage")
        verify(item("catalogTab").isActive)
        compare(item("header").height, 129)
    }

    function test_viewOnSite_data() {
        var root = Deployment.origin
        return [
            { tag: "main categories", url: "", expected: root + "/?utm_source=desktop_app" },
            { tag: "category page", url: "catalog/avtomaty", expected: root + "/catalog/avtomaty?utm_source=desktop_app" },
            { tag: "product card", url: "catalog/avtomaty/100001", expected: root + "/catalog/avtomaty/100001?utm_source=desktop_app" },
            { tag: "search", url: "catalog#?find=автомат&",
              expected: root + "/catalog#?find=%D0%B0%D0%B2%D1%82%D0%BE%D0%BC%D0%B0%D1%82&utm_source=desktop_app" },
            { tag: "search text with & and space", url: "catalog#?find=A & B&",
              expected: root + "/catalog#?find=A%20%26%20B&utm_source=desktop_app" },
            { tag: "empty search", url: "catalog", expected: root + "/catalog?utm_source=desktop_app" },
            { tag: "page path with its own query", url: "catalog/avtomaty?sort=price",
              expected: root + "/catalog/avtomaty?sort=price&utm_source=desktop_app" },
            { tag: "basket", url: "cart/", expected: root + "/cart/?utm_source=desktop_app" }
        ]
    }

    function test_viewOnSite(data) {
        desktopCapture.clear()
        item("viewOnSiteButton").url = data.url
        click("viewOnSiteButton")
        compare(desktopCapture.count, 1)
        compare(desktopCapture.lastUrl, data.expected)
    }

    // Icon and text are one button: a click on either, at any point, opens the page.
    function test_viewOnSiteWholeRow_data() {
        return [
            { tag: "the icon's left edge", target: "viewOnSiteIcon", x: 1 },
            { tag: "the icon's middle", target: "viewOnSiteIcon", x: 10 },
            { tag: "the text's right end", target: "viewOnSiteText", fromRight: 1 },
            { tag: "the text's left end", target: "viewOnSiteText", x: 1 }
        ]
    }

    function test_viewOnSiteWholeRow(data) {
        desktopCapture.clear()
        var button = item("viewOnSiteButton")
        button.url = "catalog/"
        var target = findChild(button, data.target)
        var x = data.fromRight ? target.width - data.fromRight : data.x
        mouseClick(target, x, target.height / 2)
        compare(desktopCapture.count, 1)
        compare(desktopCapture.lastUrl, Deployment.origin + "/catalog/?utm_source=desktop_app")
    }

    function test_viewOnSiteTooltip() {
        toolTipProbe.hide()
        var button = item("viewOnSiteButton")
        mouseMove(button, 40, 10)
        verify(findChild(button, "viewOnSiteText").font.underline)
        tryVerify(function () {
            return toolTipProbe.visibleText() === "Посмотреть текущую страницу на сайте " + Deployment.domain.toUpperCase()
        }, 3000)
        mouseMove(item("header"), 300, 20)
        verify(!findChild(button, "viewOnSiteText").font.underline)
    }

    function test_statusBarLinks() {
        desktopCapture.clear()
        click("siteLink")
        compare(desktopCapture.lastUrl, Deployment.origin + "/?utm_source=desktop_app")
        click("orderMailStatusLink")
        compare(desktopCapture.lastUrl, "mailto:" + Deployment.orderEmail)
        compare(item("siteLink").text, Deployment.siteName)
        compare(item("addressStatusText").text, Deployment.address)
        compare(item("phoneStatusText").text, "Телефон: " + Deployment.phone)
    }

    SignalSpy {
        id: statusSpy
        signalName: "statusChanged"
    }

    function test_updateIconComesBackWhenTheQueueIsEmpty() {
        var icon = item("updateImage")
        verify(icon.visible, "a catalogue is installed and automatic checks are off")
        var fileManager = findChild(window, "fileManager")
        // A document to fetch: the server is unreachable, so its download fails quickly and
        // the queue reports its state once more when it has run empty.
        fileManager.addToQueue("4242", "/f/4242/passport.pdf")
        click("updateImage")
        verify(!icon.visible, "hidden on click")
        statusSpy.target = fileManager
        statusSpy.clear()
        statusSpy.wait(6000)
        var emptied = Date.now()
        verify(!fileManager.checkExecute(), "the queue is empty")
        verify(!icon.visible, "still hidden while the timer has not looked")
        tryCompare(icon, "visible", true, 3000)
        // Two seconds at most, plus the test's own polling and scheduling.
        verify(Date.now() - emptied <= 2300, "shown " + (Date.now() - emptied) + " ms after the queue ran empty")
        // The timer saw a download, so the status line shows the catalogue date again.
        verify(fileManager.status.indexOf("Данные актуальны на ") === 0, fileManager.status)
    }

    function test_updateIconTooltip() {
        toolTipProbe.hide()
        mouseMove(item("updateImage"), 8, 8)
        tryVerify(function () { return toolTipProbe.visibleText() === "Обновить данные о продукции" }, 3000)
        mouseMove(item("header"), 300, 20)
    }

    function test_basketSaveShowsThePanel() {
        resetToCatalogue()
        click("basketButton")
        findChild(window, "fileManager").basketSave()
        verify(!item("basket").enabled)
        verify(item("fon").visible)
        verify(item("basketFileSave").visible)
        grabImage(window.contentItem).save(testEnv.artifactsDir + "/mainform-basket-saved.png")
        item("basketFileSave").visible = false
        item("fon").visible = false
        item("basket").enabled = true
    }

    function test_preLoaderPanel() {
        var panel = item("preLoader")
        panel.start("")
        verify(panel.visible)
        compare(panel.title, "Запуск программы")
        compare(panel.progressBar.maximumValue, 100)
        verify(item("fon").visible)
        verify(!form.enabled)
        // The manager's progress slot, as its worker thread reports.
        var manager = findChild(form, "specPreLoaderManager")
        verify(manager)
        manager.progressChanged(40)
        compare(panel.progressBar.value, 40)
        verify(panel.visible)
        manager.progressChanged(100)
        verify(!panel.visible)
        verify(!item("fon").visible)
        verify(form.enabled)

        panel.start("Построение индекса")
        compare(panel.title, "Построение индекса")
        manager.progressChanged(100)
        verify(form.enabled)
    }

    // The visible items of a name below `parent`, top to bottom.
    function shownItems(parent, name) {
        var found = []
        var stack = [parent]
        while (stack.length > 0) {
            var it = stack.shift()
            if (it.objectName === name && it.visible)
                found.push(it)
            for (var i = 0; i < it.children.length; ++i)
                stack.push(it.children[i])
        }
        return found.sort(function (a, b) { return a.mapToItem(null, 0, 0).y - b.mapToItem(null, 0, 0).y })
    }

    function test_specPanelRows() {
        resetToCatalogue()
        var panel = item("spec")
        var groups = []
        groups[1] = { spec_group_id: 1, title: "Основные характеристики" }
        groups[2] = { spec_group_id: 2, title: "Электрические параметры" }
        var values = []
        // Indexed by the groups' sort order: holes and empty entries are skipped.
        values[1] = { group: "1", items: [{ title: "Число полюсов", value: "1", description: "" },
                                          { title: "Номинальный ток, А", value: "16",
                                            description: "Ток, который аппарат проводит длительно" }] }
        values[3] = { group: "2", items: [{ title: "Отключающая способность, кА", value: "4,5", description: null }] }
        panel.specGroup = groups
        panel.specAll = values
        panel.title = "Выключатель автоматический ВА-101 1P C16"
        item("mainCategories").isActive = false
        item("productPage").isActive = true
        setTabShown("specTab", true)
        click("specTab")
        verify(panel.visible)
        waitForRendering(panel)

        compare(findChild(panel, "specTitle").text, "Выключатель автоматический ВА-101 1P C16")
        compare(shownItems(panel, "specGroupTitle").map(function (t) { return t.text }),
                ["Основные характеристики", "Электрические параметры"])
        var rows = shownItems(panel, "specRow")
        compare(rows.length, 3)
        compare(rows[1].children[0].text, "Номинальный ток, А:")
        compare(rows[1].children[1].text, "16")
        verify(rows[1].children[1].font.bold)
        var hints = shownItems(panel, "specHint")
        compare(hints.length, 1, "only the row with a description has the orange disc")
        verify(Qt.colorEqual(hints[0].color, "#F86608"))

        toolTipProbe.hide()
        mouseMove(hints[0], 6, 6)
        tryVerify(function () { return toolTipProbe.visibleText() === "Ток, который аппарат проводит длительно" }, 3000)
        mouseMove(item("logoImage"), 5, 5)
        grabImage(window.contentItem).save(testEnv.artifactsDir + "/mainform-spec-panel.png")
        setTabShown("specTab", false)
    }
}
