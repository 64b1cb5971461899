import QtQuick 2.5
import QtQuick.Window 2.2
import QtQuick.Controls 1.4
import QtWebEngine 1.10
import org.nevkApp.backend 1.0
import org.nevkApp.preLoader 1.0
import "../DbConnect.js" as DB
import "../Basket.js" as BasketStore
import "../KeyboardShortcuts.js" as KeyboardShortcuts
import "../basket"
import "../catalogue"
import "../controls"
import "../filter"
import "../product"

// The main form: the header (logo, slogan, basket button, main menu, view-on-site link and the
// catalogue tab bar) and every screen of the program as a panel below it. Navigation shows and
// hides the panels; the screens reach the panels, tabs and menu entries by their ids.
Item {
    id: root

    // The basket button's count text, "(" + total quantity + ")".
    property string bQuantity: "(0)"
    // The header's menu entries, tab bar, tabs and view-on-site button, by the names the screens
    // know them by.
    readonly property alias rec0: header.searchEntry
    readonly property alias rec1: header.catalogueEntry
    readonly property alias rec2: header.contactsEntry
    readonly property alias rec3: header.settingsEntry
    readonly property alias viewOnSite: header.viewOnSite
    readonly property alias catalogTabs: header.catalogTabs
    readonly property alias rowCatalogTabs: header.rowCatalogTabs
    readonly property alias catalogTab: header.catalogTab
    readonly property alias descriptionTab: header.descriptionTab
    readonly property alias characteristicsTab: header.characteristicsTab
    readonly property alias specTab: header.specTab
    readonly property alias designationsTab: header.designationsTab
    readonly property alias documentationTab: header.documentationTab

    // The screen shown below the header: "catalogue", "search", "contacts", "settings",
    // "basket" or "comparison".
    property alias screen: stack.current
    // The download timer, for the main window's update icon.
    property alias fileLoaderTimer: fileLoaderTimer

    // The content panels that the catalogue tabs show.
    readonly property var contentPanels: [description, characteristics, spec, designations, documentation]
    readonly property var contentTabs: [descriptionTab, characteristicsTab, specTab, designationsTab, documentationTab]
    readonly property var catalogueScreens: [mainCategories, funcCategoris, prodCategoris, productPage]
    readonly property string trackingParameter: "utm_source=desktop_app"

    // ---- navigation ------------------------------------------------------------------------

    // Makes `entry` the only active menu entry (null: none) and clears every tab.
    function activateMenuEntry(entry) {
        var entries = [rec0, rec1, rec2, rec3]
        for (var i = 0; i < entries.length; ++i)
            entries[i].isActive = entries[i] === entry
        clearTabs()
    }

    function clearTabs() {
        var tabs = [catalogTab].concat(contentTabs)
        for (var i = 0; i < tabs.length; ++i) {
            tabs[i].isActive = false
            tabs[i].color = tabs[i].inactiveColor
        }
    }

    function hideContentPanels(except) {
        for (var i = 0; i < contentPanels.length; ++i) {
            if (contentPanels[i] !== except)
                contentPanels[i].visible = false
        }
    }

    // Shows the catalogue screen that was last active, and only that one: the product card
    // without the filter panel, a group or the main categories with it. Returns true for the
    // main categories.
    function showActiveCatalogueScreen() {
        var active = productPage.isActive ? productPage
                   : prodCategoris.isActive ? prodCategoris
                   : funcCategoris.isActive ? funcCategoris : mainCategories
        for (var i = 0; i < catalogueScreens.length; ++i) {
            if (catalogueScreens[i] !== active)
                catalogueScreens[i].visible = false
        }
        if (productPage.isActive) {
            productPage.visible = true
            filter.visible = false
        } else if (prodCategoris.isActive) {
            prodCategoris.visible = true
            filter.visible = true
        } else if (funcCategoris.isActive) {
            funcCategoris.visible = true
            filter.visible = true
        } else {
            mainCategories.visible = true
            filter.visible = true
            return true
        }
        return false
    }

    // The menu's entries, the basket button and the comparison name the screen shown; the stack
    // hides the others. A menu entry's activity shows its own panel (search, contacts).
    function openSearch() {
        activateMenuEntry(rec0)
        screen = "search"
        viewOnSite.url = "catalog/"
    }

    function openCatalogue() {
        activateMenuEntry(rec1)
        screen = "catalogue"
        catalogTab.isActive = true
        catalogTab.color = catalogTab.activeColor
        if (showActiveCatalogueScreen())
            viewOnSite.url = "catalog/"
    }

    function openContacts() {
        activateMenuEntry(rec2)
        screen = "contacts"
        viewOnSite.url = "contacts/"
    }

    function openSettings() {
        activateMenuEntry(rec3)
        screen = "settings"
    }

    // The bulk download of every picture and document, as the settings page starts it: the page's
    // buttons change first, since without internet the end is reported from inside the call.
    function loadAllFiles() {
        tuningSettings.loadingAll = true
        fileManager.loadAllFiles()
        fileLoaderTimer.start()
    }
    // What the installed catalogue's files take, in bytes.
    function catalogueFilesSize() {
        DB.getDatabase(fileManager.dbName)
        return DB.getFilesSize()
    }

    function openBasket() {
        activateMenuEntry(null)
        screen = "basket"
        viewOnSite.url = "cart/"
    }

    // The comparison of the chosen products, in place of every other screen.
    function openComparison() {
        activateMenuEntry(null)
        screen = "comparison"
    }

    // A product card opened from another screen (the search, the comparison): the catalogue with
    // its "Просмотр" tab and the card, the filter's selection cleared.
    function openProductCard(productId) {
        rec1.isActive = true
        screen = "catalogue"
        catalogTab.isActive = true
        catalogTab.color = catalogTab.activeColor
        filter.selectedSpec = []
        showCatalogueScreen(productPage)
        productPage.setup(productId)
    }

    // One of the catalogue's four screens in place of the others: the way the catalogue screens
    // open each other (a category its group, a group a product card, each of them the start page).
    function showCatalogueScreen(target) {
        for (var i = 0; i < catalogueScreens.length; ++i) {
            if (catalogueScreens[i] !== target)
                catalogueScreens[i].visible = false
        }
        target.visible = true
    }

    // "Просмотр": back to the active catalogue screen.
    function showCatalogueView() {
        hideContentPanels(null)
        search.visible = false
        showActiveCatalogueScreen()
        activateTab(catalogTab)
    }

    // A content tab: its panel alone, in place of the group screens and the product card.
    function showContentTab(tab) {
        hideContentPanels(tab.panel)
        funcCategoris.visible = false
        prodCategoris.visible = false
        productPage.visible = false
        tab.panel.visible = true
        activateTab(tab)
    }

    function activateTab(tab) {
        var tabs = [catalogTab].concat(contentTabs)
        for (var i = 0; i < tabs.length; ++i) {
            if (tabs[i] !== tab) {
                tabs[i].isActive = false
                tabs[i].color = tabs[i].inactiveColor
            }
        }
        tab.isActive = true
        tab.color = tab.activeColor
    }

    // The page of the maker's site that shows what the program shows. A search text handed
    // over as "catalog#?find=<text>&" is percent-encoded, so the site receives it intact.
    function siteUrl(path) {
        var page = String(path === undefined || path === null ? "" : path)
        var findPrefix = "catalog#?find="
        if (page.indexOf(findPrefix) === 0 && page.length > findPrefix.length && page.charAt(page.length - 1) === "&") {
            var text = page.substring(findPrefix.length, page.length - 1)
            page = findPrefix + encodeURIComponent(text) + "&"
        }
        var joiner = "?"
        if (page.charAt(page.length - 1) === "&")
            joiner = ""
        else if (page.indexOf("?") >= 0)
            joiner = "&"
        return Deployment.origin + "/" + page + joiner + trackingParameter
    }

    // A keyboard shortcut: the search opens with the cursor in its field; the others open the
    // specification screen and do there what its buttons do.
    function runShortcut(action) {
        if (action === "search") {
            openSearch();
            return;
        }
        openBasket();
        basket.make().runShortcut(action);
    }

    Repeater {
        model: KeyboardShortcuts.list
        Item {
            Shortcut {
                sequence: modelData.sequence
                // not behind the progress panel or the basket-save question
                enabled: root.enabled && !fon.visible
                onActivated: root.runShortcut(modelData.action)
            }
        }
    }

    function refreshBasketCount() {
        bQuantity = "(" + BasketStore.getBasketQuantity() + ")"
    }

    // The current specification is compared with every catalogue installed, and at the start
    // when its rows were last compared with another one. Once its screen is made (when first
    // opened) the screen does it; until then it is done here, and the screen finds the marks kept.
    function checkSpecification(atStart) {
        if (basket.item)
            return
        var state = specificationState.createObject(null)
        if (!atStart || state.needsCheck()) {
            // the basket replaced by the service when rows left or came back
            state.checkCatalogue(BasketStore.getProductsFrombasket([]))
            refreshBasketCount()
        }
        state.destroy()
    }
    Component {
        id: specificationState
        Specifications {}
    }
    Connections {
        target: fileManager
        function onDbChanged() { root.checkSpecification(false) }
    }

    Component.onCompleted: {
        refreshBasketCount()
        checkSpecification(true)
    }

    // ---- downloads and the specification index ----------------------------------------------

    // Drives the download queue while it holds files; once it is empty the status line shows
    // the catalogue date again and the update icon comes back.
    // A "no internet connection" status is kept when nothing was loaded, so the user can read
    // why an update check came to nothing.
    Timer {
        id: fileLoaderTimer
        objectName: "fileLoaderTimer"

        property bool sawDownloads: false
        readonly property string offlineStatus: "Интернет-подключение отсутствует"
        // ...as is a proxy's failure, which names the proxy
        readonly property string proxyStatusStart: "Прокси-сервер "
        // The user's own cancel is kept too, so that it is read, until the next action.
        readonly property string cancelledStatus: "Обновление отменено"

        interval: 2000
        repeat: true
        onRunningChanged: {
            if (running)
                sawDownloads = false
        }
        onTriggered: {
            if (fileManager.checkExecute()) {
                sawDownloads = true
                return
            }
            stop()
            const unreachable = fileManager.status === offlineStatus
                    || fileManager.status.indexOf(proxyStatusStart) === 0
            if ((sawDownloads || !unreachable) && fileManager.status !== cancelledStatus)
                fileManager.getLastUpdate()
            updateImg.visible = true
        }
    }

    PreLoaderManager {
        id: manager
        objectName: "specPreLoaderManager"
        onProgrChanged: {
            preLoader.progressBar.value = progress
            if (progress >= 100)
                preLoader.finish()
        }
        // No catalogue file to index: the form is not left locked behind the panel.
        onBuildFailed: preLoader.finish()
        onSpecFinish: {
            DB.getDatabase(fileManager.dbName)
            var index = specs
            var topCategories = DB.getCategoriesFromParent(1)
            var byCategory = []
            for (var i = 0; i < topCategories.length; ++i)
                byCategory[topCategories[i]] = DB.specListFromIndex(index[String(topCategories[i])])
            if (filter.specAll === undefined)
                console.warn("Filter panel has no specAll cache; specification index not handed over")
            else
                filter.specAll = byCategory
        }
    }

    Connections {
        target: fileManager
        function onBasketSave() {
            basket.enabled = false
            fon.visible = true
            basketFileSave.visible = true
        }
    }

    // ---- header -------------------------------------------------------------------------------

    MainHeader {
        id: header
        anchors.top: parent.top
        anchors.left: parent.left
        anchors.right: parent.right
        basketQuantity: root.bQuantity
        descriptionPanel: description
        characteristicsPanel: characteristics
        specPanel: spec
        designationsPanel: designations
        documentationPanel: documentation
        onBasketClicked: root.openBasket()
        onComparisonClicked: root.openComparison()
        onSearchClicked: root.openSearch()
        onCatalogueClicked: root.openCatalogue()
        onContactsClicked: root.openContacts()
        onSettingsClicked: root.openSettings()
        onViewOnSiteClicked: Desktop.openUrl(root.siteUrl(viewOnSite.url))
        onCatalogueViewClicked: root.showCatalogueView()
        onContentTabClicked: root.showContentTab(tab)
    }

    // The search and the contacts are shown while their menu entry is active, and the other way
    // round.
    Connections {
        target: rec0
        function onIsActiveChanged() {
            if (search.visible !== rec0.isActive)
                search.visible = rec0.isActive
        }
    }
    Connections {
        target: rec2
        function onIsActiveChanged() {
            if (contact.visible !== rec2.isActive)
                contact.visible = rec2.isActive
        }
    }

    // ---- the screens below the header, in their stacking order --------------------------------

    ScreenStack {
        id: stack
        objectName: "screenStack"
        anchors.top: header.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        current: "catalogue"
        screens: ({
            "catalogue": root.catalogueScreens.concat([filter]).concat(root.contentPanels),
            "search": [search],
            "contacts": [contact],
            "settings": [tuningSettings],
            "basket": [basket],
            "comparison": [comparison]
        })

        // The function group is made when a group is first opened; until then its holder answers
        // for it as a screen that has shown no group.
        DeferredItem {
            id: funcCategoris
            objectName: "funcCategoris"
            // Below every other panel, while the header before them leads the Tab order.
            z: -1

            property bool isActive: false
            readonly property int idCategory: item ? item.idCategory : 0
            readonly property var categoryGridModel: item ? item.categoryGridModel : null

            function setModel(categoryId) {
                make().setModel(categoryId)
            }
            function openCategory(id, isProdGroup) {
                make().openCategory(id, isProdGroup)
            }
            function goHome() {
                make().goHome()
            }
            function goUp() {
                make().goUp()
            }

            anchors.top: parent.top
            anchors.left: parent.left
            anchors.right: filter.left
            anchors.bottom: parent.bottom
            visible: false
            enabled: visible
            // A document rather than an inline component: its types are read only when it is made.
            source: "../catalogue/FuncGroup.qml"

            Binding {
                target: funcCategoris.item
                when: funcCategoris.item !== null
                property: "isActive"
                value: funcCategoris.isActive
            }
        }

        // The product group is made when a group is first opened; until then its holder answers
        // for it as a screen that has shown no group.
        DeferredItem {
            id: prodCategoris
            objectName: "prodCategoris"
            // Below every other panel, while the header before them leads the Tab order.
            z: -1

            property bool isActive: false
            readonly property int idCategory: item ? item.idCategory : 0
            readonly property var productListModel: item ? item.productListModel : null
            readonly property var basket: item ? item.basket : []

            function setModel(categoryId) {
                make().setModel(categoryId)
            }

            anchors.top: parent.top
            anchors.left: parent.left
            anchors.right: filter.left
            anchors.bottom: parent.bottom
            visible: false
            enabled: visible
            // A document rather than an inline component: its types are read only when it is made.
            source: "../catalogue/ProdGroup.qml"

            Binding {
                target: prodCategoris.item
                when: prodCategoris.item !== null
                property: "isActive"
                value: prodCategoris.isActive
            }
        }

        // The product card is made when first opened (its rich-text fields cost the start a
        // document layout each); until then its holder answers for it as a card never shown would.
        DeferredItem {
            id: productPage
            objectName: "productPage"
            // Below every other panel, while the header before them leads the Tab order.
            z: -1

            property bool isActive: false
            readonly property var productId: item ? item.productId : 0

            function setup(productId) {
                make().setup(productId)
            }

            anchors.top: parent.top
            anchors.left: parent.left
            anchors.right: productRight.left
            anchors.bottom: parent.bottom
            visible: false
            enabled: visible
            // A document rather than an inline component: its types are read only when it is made.
            source: "../product/Product.qml"

            Binding {
                target: productPage.item
                when: productPage.item !== null
                property: "isActive"
                value: productPage.isActive
            }
        }

        MainCategories {
            id: mainCategories
            objectName: "mainCategories"
            anchors.top: parent.top
            anchors.left: parent.left
            anchors.right: filter.left
            anchors.bottom: parent.bottom
            enabled: visible
            isActive: true
        }

        // The search screen is made when first opened; until then its holder keeps what is set on
        // it and answers for it as a screen that has searched nothing. The product index is built
        // from the start all the same, so the first search finds it ready.
        DeferredItem {
            id: search
            objectName: "search"

            property bool onlyArticles: false
            readonly property var idCategory: item ? item.idCategory : 0
            readonly property string searchText: item ? item.searchText : ""
            readonly property var productListModel: item ? item.productListModel : null
            readonly property var shownRows: item ? item.shownRows : null
            readonly property string otherLayoutText: item ? item.otherLayoutText : ""
            readonly property string shownText: item ? item.shownText : ""

            function setup(text, categoryId) {
                make().setup(text, categoryId)
            }
            function openProduct(productId) {
                make().openProduct(productId)
            }

            anchors.top: parent.top
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            visible: false
            enabled: visible
            // A document rather than an inline component: its types are read only when it is made.
            source: "../search/Search.qml"
            onVisibleChanged: {
                if (rec0.isActive !== visible)
                    rec0.isActive = visible
            }
            // The index is built in a worker thread, started once the window's first frame is on
            // screen: its reading and allocating do not then compete with making and drawing it.
            Component.onCompleted: {
                if (!search.Window.window)
                    ProductIndex.rebuild()
            }
            Connections {
                id: firstFrame
                target: search.Window.window
                function onFrameSwapped() {
                    firstFrame.enabled = false
                    ProductIndex.rebuild()
                }
            }

            // Each catalogue gets its own index, built while the user looks around.
            Connections {
                target: fileManager
                function onDbChanged() { ProductIndex.rebuild() }
            }
            // The check box and this holder say the same, whichever of them is changed.
            Binding {
                target: search.item
                when: search.item !== null
                property: "onlyArticles"
                value: search.onlyArticles
            }
            Connections {
                target: search.item
                function onOnlyArticlesChanged() { search.onlyArticles = search.item.onlyArticles }
            }
        }

        Filter {
            id: filter
            objectName: "filter"
            anchors.top: parent.top
            anchors.topMargin: -38
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            width: 300
            enabled: visible
        }

        // ---- content panels filled by the category and product screens ----------------------------

        ContentPanel {
            id: description
            objectName: "description"

            property alias title: descriptionTitle.text

            anchors.top: parent.top
            anchors.left: parent.left
            anchors.right: filter.left
            anchors.bottom: parent.bottom
            visible: false

            DeferredScrollView {
                objectName: "descriptionScrollView"
                anchors.fill: parent
                Column {
                    x: 15
                    y: 15
                    spacing: 15
                    width: description.width - 40
                    Text {
                        id: descriptionTitle
                        objectName: "descriptionTitle"
                        width: parent.width
                        wrapMode: Text.WordWrap
                        font.family: droidSans.name
                        font.pixelSize: 16
                        font.bold: true
                    }
                    Gallery {
                        id: gallery
                        objectName: "gallery"
                        width: 300
                        height: 300
                        visible: false
                    }
                    Text {
                        id: descriptionText
                        objectName: "descriptionText"
                        width: parent.width
                        wrapMode: Text.WordWrap
                        font.family: droidSans.name
                        font.pixelSize: 14
                    }
                    Item {
                        width: 1
                        height: 5
                    }
                }
            }
        }

        ContentPanel {
            id: characteristics
            objectName: "characteristics"

            property alias title: characteristicsTitle.text

            anchors.top: parent.top
            anchors.left: parent.left
            anchors.right: filter.left
            anchors.bottom: parent.bottom
            visible: false

            DeferredScrollView {
                objectName: "characteristicsScrollView"
                anchors.fill: parent
                Column {
                    x: 10
                    y: 10
                    spacing: 15
                    width: characteristics.width - 40
                    Text {
                        id: characteristicsTitle
                        objectName: "characteristicsTitle"
                        width: parent.width
                        wrapMode: Text.WordWrap
                        font.family: droidSans.name
                        font.pixelSize: 16
                        font.bold: true
                    }
                    Text {
                        id: characteristicsText
                        objectName: "characteristicsText"
                        width: parent.width
                        wrapMode: Text.WordWrap
                        font.pixelSize: 14
                    }
                    Item {
                        width: 1
                        height: 5
                    }
                }
            }
        }

        ContentPanel {
            id: designations
            objectName: "designations"

            property alias title: designationsTitle.text

            anchors.top: parent.top
            anchors.left: parent.left
            anchors.right: filter.left
            anchors.bottom: parent.bottom
            visible: false

            Text {
                id: designationsTitle
                objectName: "designationsTitle"
                x: 15
                y: 15
                width: parent.width - 30
                wrapMode: Text.WordWrap
                font.family: droidSans.name
                font.pixelSize: 16
                font.bold: true
            }

            // The web view is made when the panel is first shown; the text given before that waits
            // for it.
            DeferredItem {
                id: designationsText
                objectName: "designationsHolder"

                property string html: ""
                property bool htmlGiven: false

                function loadHtml(text) {
                    html = text
                    htmlGiven = true
                    if (item)
                        item.loadHtml(text)
                }

                anchors.top: designationsTitle.bottom
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.bottom: parent.bottom
                anchors.margins: 15
                component: Component {
                    WebEngineView {
                        objectName: "designationsText"
                        backgroundColor: "#E6F2FF"
                        settings.javascriptEnabled: false
                        settings.pluginsEnabled: false
                        onNavigationRequested: {
                            // Rich text only: links in a designation open in the browser, not in the panel.
                            if (request.navigationType === WebEngineView.LinkClickedNavigation) {
                                request.action = WebEngineView.IgnoreRequest
                                var url = String(request.url)
                                if (/^https?:\/\//i.test(url))
                                    Desktop.openUrl(url)
                            }
                        }
                        Component.onCompleted: {
                            if (designationsText.htmlGiven)
                                loadHtml(designationsText.html)
                        }
                    }
                }
            }
        }

        ContentPanel {
            id: spec
            objectName: "spec"

            // Published specification groups indexed by id, and the product's values grouped by
            // specification group.
            property var specGroup: []
            property var specAll: []
            property string title: ""

            anchors.top: parent.top
            anchors.left: parent.left
            anchors.right: filter.left
            anchors.bottom: parent.bottom
            visible: false

            DeferredScrollView {
                objectName: "specScrollView"
                anchors.fill: parent
                Column {
                    x: 15
                    y: 15
                    spacing: 10
                    width: spec.width - 40
                    Text {
                        objectName: "specTitle"
                        width: parent.width
                        wrapMode: Text.WordWrap
                        text: spec.title
                        font.family: droidSans.name
                        font.pixelSize: 16
                        font.bold: true
                    }
                    Repeater {
                        objectName: "specGroupRepeater"
                        model: spec.specAll
                        Column {
                            id: specGroupColumn
                            property var entry: modelData
                            property var group: entry && spec.specGroup ? spec.specGroup[entry.group] : undefined
                            visible: !!entry
                            spacing: 5
                            Text {
                                objectName: "specGroupTitle"
                                text: specGroupColumn.group ? specGroupColumn.group.title : ""
                                visible: text !== ""
                                font.family: "Droid sans"
                                font.pixelSize: 16
                            }
                            Repeater {
                                model: specGroupColumn.entry ? specGroupColumn.entry.items : []
                                Row {
                                    objectName: "specRow"
                                    spacing: 5
                                    z: 1000 - index
                                    Text {
                                        text: modelData.title + ":"
                                        font.family: droidSans.name
                                        font.pixelSize: 12
                                    }
                                    Text {
                                        text: modelData.value === undefined || modelData.value === null ? "" : modelData.value
                                        font.family: droidSans.name
                                        font.pixelSize: 12
                                        font.bold: true
                                    }
                                    Rectangle {
                                        objectName: "specHint"
                                        Accessible.role: Accessible.StaticText
                                        Accessible.name: modelData.description ? String(modelData.description) : ""
                                        visible: !!modelData.description
                                        width: 13
                                        height: 13
                                        radius: 6.5
                                        color: "#F86608"
                                        Text {
                                            anchors.centerIn: parent
                                            text: "?"
                                            color: "#ffffff"
                                            font.family: droidSans.name
                                            font.pixelSize: 10
                                            font.bold: true
                                        }
                                        TooltipArea {
                                            text: modelData.description ? String(modelData.description) : ""
                                        }
                                    }
                                }
                            }
                        }
                    }
                    Item {
                        width: 1
                        height: 5
                    }
                }
            }
        }

        Files {
            id: documentation
            objectName: "documentation"
            anchors.top: parent.top
            anchors.left: parent.left
            anchors.right: filter.left
            anchors.bottom: parent.bottom
            visible: false
            enabled: visible
        }

        // The basket, settings, comparison and contact screens are made when first opened.
        DeferredItem {
            id: basket
            objectName: "basket"

            // The screen's rows.
            readonly property var productListModel: item ? item.productListModel : null

            anchors.top: parent.top
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            visible: false
            source: "../basket/Basket.qml"
        }

        DeferredItem {
            id: comparison
            objectName: "comparison"
            source: "../choosing/ComparisonScreen.qml"
            anchors.top: parent.top
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            visible: false
            enabled: visible
        }

        DeferredItem {
            id: contact
            objectName: "contact"

            // True once the map's place search has failed and the drawn map is shown.
            readonly property bool mapUnavailable: item ? item.mapUnavailable : false

            source: "../contact/Contact.qml"
            anchors.top: parent.top
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            visible: false
            enabled: visible
            onVisibleChanged: {
                if (rec2.isActive !== visible)
                    rec2.isActive = visible
            }
        }

        // Dims the form while the progress panel or the basket-save panel is up.
        Rectangle {
            id: fon
            objectName: "fon"
            anchors.fill: parent
            // over the header too
            anchors.topMargin: -header.height
            color: "grey"
            opacity: 0.5
            visible: false
            MouseArea {
                anchors.fill: parent
                Accessible.ignored: true
                hoverEnabled: true
                acceptedButtons: Qt.AllButtons
                onWheel: wheel.accepted = true
            }
        }

        DeferredItem {
            id: tuningSettings
            objectName: "tuningSettings"

            // True while a bulk download started on the page is running (kept in step with the page).
            property bool loadingAll: false

            onLoadingAllChanged: {
                if (item)
                    item.loadingAll = loadingAll
            }

            source: "../settings/Settings.qml"

            Connections {
                target: tuningSettings.item
                function onLoadingAllChanged() { tuningSettings.loadingAll = tuningSettings.item.loadingAll }
            }
            onItemChanged: {
                if (item)
                    item.loadingAll = loadingAll
            }
            Connections {
                target: fileManager
                function onLoadAllFilesFinished() { tuningSettings.loadingAll = false }
            }
            anchors.top: parent.top
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            visible: false
            enabled: visible
        }

        // The product card's right-hand column is made with the first card; until then its holder
        // takes the card's set-up.
        DeferredItem {
            id: productRight
            objectName: "productRight"

            function setup(record) {
                make().setup(record)
            }

            source: "../product/ProductRight.qml"
            anchors.top: parent.top
            anchors.topMargin: -38
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            width: 300
            visible: productPage.isActive && rec1.isActive
            enabled: visible
        }
    }

    FileDownloader {
        id: preLoader
        objectName: "preLoader"
        width: 500
        height: 150
        anchors.centerIn: parent
        visible: false

        // Builds the specification index behind this panel, with the form disabled meanwhile.
        function start(dialogTitle) {
            if (fileManager.dbName === "") {
                // The index is built from the catalogue: without one the build never reports,
                // and the form would stay locked behind the panel.
                console.warn("Specification index not started: no catalogue is installed")
                return
            }
            title = dialogTitle ? dialogTitle : "Запуск программы"
            visible = true
            fon.visible = true
            root.enabled = false
            progressBar.maximumValue = 100
            manager.start()
        }

        function finish() {
            visible = false
            fon.visible = false
            root.enabled = true
        }
    }

    BasketFileSave {
        id: basketFileSave
        objectName: "basketFileSave"
        width: 350
        height: 90
        anchors.centerIn: parent
        visible: false
        z: 100
    }
}
