import QtQuick 2.5
import QtQuick.Window 2.2
import QtQuick.Controls 1.4
import QtWebEngine 1.10
import org.nevkApp.backend 1.0
import org.nevkApp.preLoader 1.0
import "DbConnect.js" as DB
import "Basket.js" as BasketStore
import "choosing"

// The main form: the header (logo, slogan, basket button, main menu, view-on-site link and the
// catalogue tab bar) and every screen of the program as a panel below it. Navigation shows and
// hides the panels; the screens reach the panels, tabs and menu entries by their ids.
Item {
    id: root

    // The basket button's count text, "(" + total quantity + ")".
    property string bQuantity: "(0)"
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

    function hideCatalogueScreens() {
        for (var i = 0; i < catalogueScreens.length; ++i)
            catalogueScreens[i].visible = false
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

    function openSearch() {
        comparison.visible = false
        activateMenuEntry(rec0)
        filter.visible = false
        hideCatalogueScreens()
        basket.visible = false
        tuningSettings.visible = false
        contact.visible = false
        search.visible = true
        viewOnSite.url = "catalog/"
    }

    function openCatalogue() {
        activateMenuEntry(rec1)
        comparison.visible = false
        basket.visible = false
        contact.visible = false
        tuningSettings.visible = false
        catalogTab.isActive = true
        catalogTab.color = catalogTab.activeColor
        if (showActiveCatalogueScreen())
            viewOnSite.url = "catalog/"
    }

    function openContacts() {
        comparison.visible = false
        activateMenuEntry(rec2)
        filter.visible = false
        hideCatalogueScreens()
        basket.visible = false
        tuningSettings.visible = false
        catalogTabs.visible = false
        contact.visible = true
        viewOnSite.url = "contacts/"
    }

    function openSettings() {
        comparison.visible = false
        activateMenuEntry(rec3)
        filter.visible = false
        hideCatalogueScreens()
        basket.visible = false
        tuningSettings.visible = true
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
        hideContentPanels(null)
        comparison.visible = false
        search.visible = false
        filter.visible = false
        contact.visible = false
        tuningSettings.visible = false
        hideCatalogueScreens()
        activateMenuEntry(null)
        basket.visible = true
        viewOnSite.url = "cart/"
    }

    // The comparison of the chosen products, in place of every other screen.
    function openComparison() {
        hideContentPanels(null)
        search.visible = false
        filter.visible = false
        contact.visible = false
        tuningSettings.visible = false
        basket.visible = false
        hideCatalogueScreens()
        activateMenuEntry(null)
        comparison.visible = true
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
            var result = state.checkCatalogue(BasketStore.getProductsFrombasket([]))
            if (result.ok && result.basketChanged)
                BasketStore.replaceBasket(result.rows)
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

    // ---- panels below the header, in their stacking order -----------------------------------

    // The function group is made when a group is first opened; until then its holder answers
    // for it as a screen that has shown no group.
    DeferredItem {
        id: funcCategoris
        objectName: "funcCategoris"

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

        anchors.top: header.bottom
        anchors.left: parent.left
        anchors.right: filter.left
        anchors.bottom: parent.bottom
        visible: false
        enabled: visible
        // A document rather than an inline component: its types are read only when it is made.
        source: "FuncGroup.qml"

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

        property bool isActive: false
        readonly property int idCategory: item ? item.idCategory : 0
        readonly property var productListModel: item ? item.productListModel : null
        readonly property var basket: item ? item.basket : []

        function setModel(categoryId) {
            make().setModel(categoryId)
        }

        anchors.top: header.bottom
        anchors.left: parent.left
        anchors.right: filter.left
        anchors.bottom: parent.bottom
        visible: false
        enabled: visible
        // A document rather than an inline component: its types are read only when it is made.
        source: "ProdGroup.qml"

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

        property bool isActive: false
        readonly property var productId: item ? item.productId : 0

        function setup(productId) {
            make().setup(productId)
        }

        anchors.top: header.bottom
        anchors.left: parent.left
        anchors.right: productRight.left
        anchors.bottom: parent.bottom
        visible: false
        enabled: visible
        // A document rather than an inline component: its types are read only when it is made.
        source: "Product.qml"

        Binding {
            target: productPage.item
            when: productPage.item !== null
            property: "isActive"
            value: productPage.isActive
        }
    }

    // ---- header -------------------------------------------------------------------------------

    Rectangle {
        id: header
        objectName: "header"
        anchors.top: parent.top
        anchors.left: parent.left
        anchors.right: parent.right
        height: catalogTabs.visible ? 129 : 92
        color: "#f7f7f7"

        Image {
            id: logo
            objectName: "logoImage"
            x: 14
            y: 10
            width: 125
            height: 38
            // Drawn at this size (and at twice it for high-density screens), so it is shown
            // unscaled: no mipmaps, whose first use costs the window's first frame dearly.
            source: "content/NEVK_logo.png"
            smooth: true
        }

        Text {
            id: slogan
            objectName: "sloganText"
            anchors.left: logo.right
            anchors.leftMargin: 30
            anchors.right: compareButton.left
            anchors.rightMargin: 30
            y: 12
            // Above the menu row, whose entries' backgrounds reach up to the second line.
            z: 1
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WordWrap
            color: "#173B77"
            font.family: droidSans.name
            font.pixelSize: 18
            text: Deployment.fullName.toUpperCase() + "\nНАДЕЖНЫЙ ОТЕЧЕСТВЕННЫЙ ПРОИЗВОДИТЕЛЬ"
        }

        // The comparison with the number of products chosen for it.
        Rectangle {
            id: compareButton
            objectName: "comparisonButton"
            anchors.top: parent.top
            anchors.topMargin: 10
            anchors.right: toolButton1.left
            anchors.rightMargin: 10
            width: 150
            height: 30
            radius: 10
            color: compareArea.pressed ? "#27496b" : "#325A81"
            border.color: "#888"
            Text {
                objectName: "comparisonButtonText"
                anchors.centerIn: parent
                text: "Сравнение (" + Comparison.count + ")"
                color: "#ffffff"
                font.family: droidSans.name
                font.pixelSize: 16
            }
            TooltipArea {
                id: compareArea
                text: "Сравнить отмеченные товары"
                cursorShape: Qt.PointingHandCursor
                onClicked: root.openComparison()
            }
        }

        Item {
            id: toolButton1
            objectName: "basketButton"

            // The basket count shown after the label.
            property string quantity: root.bQuantity

            anchors.top: parent.top
            anchors.topMargin: 10
            anchors.right: parent.right
            anchors.rightMargin: 14
            width: 200
            height: 30
            activeFocusOnTab: true
            Keys.onReturnPressed: root.openBasket()
            Keys.onSpacePressed: root.openBasket()

            Rectangle {
                anchors.fill: parent
                radius: 10
                color: basketArea.pressed ? "#E05A05" : "#F86608"
                border.color: "#888"
                border.width: toolButton1.activeFocus ? 2 : 1

                Row {
                    anchors.centerIn: parent
                    spacing: 10
                    Text {
                        text: "Спецификация"
                        color: "#ffffff"
                        font.family: droidSans.name
                        font.pixelSize: 16
                    }
                    Text {
                        objectName: "basketQuantityText"
                        text: toolButton1.quantity
                        color: "#ffffff"
                        font.family: droidSans.name
                        font.pixelSize: 16
                    }
                }
            }

            TooltipArea {
                id: basketArea
                text: "Просмотреть товары, добавленные в спецификацию"
                cursorShape: Qt.PointingHandCursor
                onClicked: root.openBasket()
            }
        }

        Row {
            id: menuRow
            objectName: "mainMenu"
            anchors.top: logo.bottom
            anchors.topMargin: 9
            anchors.left: parent.left
            anchors.leftMargin: 14
            height: 36
            spacing: 15

            MenuEntry {
                id: rec0
                objectName: "searchMenuEntry"
                text: "Поиск"
                onClicked: root.openSearch()
                onIsActiveChanged: {
                    if (search.visible !== isActive)
                        search.visible = isActive
                }
            }
            MenuEntry {
                id: rec1
                objectName: "catalogMenuEntry"
                text: "Каталог"
                isActive: true
                onClicked: root.openCatalogue()
                onIsActiveChanged: {
                    if (catalogTabs.visible !== isActive)
                        catalogTabs.visible = isActive
                }
            }
            MenuEntry {
                id: rec2
                objectName: "contactMenuEntry"
                text: "Контакты"
                onClicked: root.openContacts()
                onIsActiveChanged: {
                    if (contact.visible !== isActive)
                        contact.visible = isActive
                }
            }
            MenuEntry {
                id: rec3
                objectName: "settingsMenuEntry"
                text: "Настройки"
                onClicked: root.openSettings()
            }
        }

        Item {
            id: viewOnSite
            objectName: "viewOnSiteButton"

            // The site path of the page on show.
            property string url: ""

            anchors.right: parent.right
            anchors.rightMargin: 14
            anchors.top: menuRow.top
            // the whole row, icon and text, whatever width the font gives the text
            width: Math.max(175, viewOnSiteRow.width)
            height: 36

            Row {
                id: viewOnSiteRow
                anchors.verticalCenter: parent.verticalCenter
                anchors.right: parent.right
                spacing: 5
                Image {
                    objectName: "viewOnSiteIcon"
                    anchors.verticalCenter: parent.verticalCenter
                    width: 20
                    height: 20
                    source: "content/world.png"
                }
                Text {
                    objectName: "viewOnSiteText"
                    anchors.verticalCenter: parent.verticalCenter
                    text: "Посмотреть на сайте"
                    color: "#325A81"
                    font.family: droidSans.name
                    font.pointSize: 12
                    font.underline: viewOnSiteArea.containsMouse
                }
            }

            TooltipArea {
                id: viewOnSiteArea
                text: "Посмотреть текущую страницу на сайте " + Deployment.domain.toUpperCase()
                cursorShape: Qt.PointingHandCursor
                onClicked: Desktop.openUrl(root.siteUrl(viewOnSite.url))
            }
        }

        Rectangle {
            id: catalogTabs
            objectName: "catalogTabs"
            anchors.top: menuRow.bottom
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.leftMargin: 14
            anchors.rightMargin: 14
            height: 37
            color: "#f7f7f7"
            visible: true
            onVisibleChanged: {
                if (rec1.isActive !== visible)
                    rec1.isActive = visible
            }

            Row {
                id: rowCatalogTabs
                objectName: "rowCatalogTabs"
                anchors.bottom: parent.bottom
                anchors.left: parent.left

                CatalogTab {
                    id: catalogTab
                    objectName: "catalogTab"
                    text: "Просмотр"
                    activeColor: "#ffffff"
                    isActive: true
                    onClicked: root.showCatalogueView()
                }
                CatalogTab {
                    id: descriptionTab
                    objectName: "descriptionTab"
                    text: "Описание"
                    panel: description
                    visible: false
                    onClicked: root.showContentTab(descriptionTab)
                }
                CatalogTab {
                    id: characteristicsTab
                    objectName: "characteristicsTab"
                    text: "Характеристики"
                    panel: characteristics
                    visible: false
                    onClicked: root.showContentTab(characteristicsTab)
                }
                CatalogTab {
                    id: specTab
                    objectName: "specTab"
                    text: "Характеристики"
                    panel: spec
                    visible: false
                    onClicked: root.showContentTab(specTab)
                }
                CatalogTab {
                    id: designationsTab
                    objectName: "designationsTab"
                    text: "Обозначения"
                    panel: designations
                    visible: false
                    onClicked: root.showContentTab(designationsTab)
                }
                CatalogTab {
                    id: documentationTab
                    objectName: "documentationTab"
                    text: "Документы"
                    panel: documentation
                    visible: false
                    onClicked: root.showContentTab(documentationTab)
                }
            }
        }
    }

    MainCategories {
        id: mainCategories
        objectName: "mainCategories"
        anchors.top: header.bottom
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

        anchors.top: header.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        visible: false
        enabled: visible
        // A document rather than an inline component: its types are read only when it is made.
        source: "Search.qml"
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
        anchors.top: header.bottom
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

        anchors.top: header.bottom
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

        anchors.top: header.bottom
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

        anchors.top: header.bottom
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

        anchors.top: header.bottom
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
        anchors.top: header.bottom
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

        anchors.top: header.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        visible: false
        source: "Basket.qml"
    }

    DeferredItem {
        id: comparison
        objectName: "comparison"
        source: "choosing/ComparisonScreen.qml"
        anchors.top: header.bottom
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

        source: "Contact.qml"
        anchors.top: header.bottom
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
        color: "grey"
        opacity: 0.5
        visible: false
        MouseArea {
            anchors.fill: parent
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

        source: "Settings.qml"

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
        anchors.top: header.bottom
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

        source: "ProductRight.qml"
        anchors.top: header.bottom
        anchors.topMargin: -38
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        width: 300
        visible: productPage.isActive && rec1.isActive
        enabled: visible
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
