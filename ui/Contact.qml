import QtQuick 2.5
import QtQuick.Controls 2.5 as Controls2
import QtLocation 5.5
import QtPositioning 5.5
import org.nevkApp.backend 1.0

// The maker's contact page: office, hours, links into the web site, feedback e-mails by topic
// and a street map of the head office (a drawn picture when the map service cannot be reached).
Rectangle {
    id: root

    // Where the map plugin sends its place searches and tile lookups (a deployment setting);
    // empty for the public OpenStreetMap services.
    property string mapServiceHost: Deployment.mapServicesHost
    // True once the place search has failed: the drawn map replaces the live one.
    property bool mapUnavailable: false

    readonly property var officeCoordinate: QtPositioning.coordinate(Deployment.latitude, Deployment.longitude)
    readonly property string trackingQuery: "?utm_source=desktop_app"

    // The site pages linked from the page, and the feedback topics with their addresses.
    readonly property var siteLinks: [
        { text: "Дилеры", path: "/contacts/dealers", name: "dealersLink" },
        { text: "Склады НЕВК", path: "/contacts/sklad", name: "warehousesLink" },
        { text: "Менеджеры по регионам", path: "/contacts/regions", name: "regionsLink" },
        { text: "Поддержка", path: "/help", name: "supportLink" }
    ]
    readonly property var mailTopics: [
        { text: "Заказ продукции НЕВК", email: Deployment.orderEmail, name: "orderMailLink" },
        { text: "Консультация по продукции НЕВК", email: Deployment.consultEmail, name: "consultMailLink" },
        { text: "Подбор аналогов продукции НЕВК", email: Deployment.analogsEmail, name: "analogsMailLink" },
        { text: "Проблема в работе Приложения для ПК", email: Deployment.appEmail, name: "appMailLink" },
        { text: "Прочие вопросы", email: Deployment.otherEmail, name: "otherMailLink" }
    ]

    // The plugin's map type that takes its tiles from "osm.mapping.custom.host".
    function customMapType(types) {
        for (var i = 0; i < types.length; ++i)
            if (types[i].style === MapType.CustomMap)
                return types[i]
        return null
    }

    function openSitePage(path) {
        Desktop.openUrl(Deployment.origin + path + trackingQuery)
    }

    function writeMail(email, subject) {
        Desktop.openUrl("mailto:" + email + "?subject=" + encodeURIComponent(subject))
    }

    color: "#ffffff"

    // The column is taller than the page in a small window: it scrolls, so the last e-mail
    // topics stay within reach.
    Flickable {
        id: infoArea
        objectName: "contactInfoArea"
        anchors.left: parent.left
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        width: infoColumn.width + 30
        contentWidth: width
        contentHeight: infoColumn.height + 30
        boundsBehavior: Flickable.StopAtBounds
        clip: true

        // Shown, and draggable, whenever the column does not fit: the wheel alone gives no hint
        // that more lies below.
        Controls2.ScrollBar.vertical: Controls2.ScrollBar {
            objectName: "contactScrollBar"
            policy: infoArea.contentHeight > infoArea.height ? Controls2.ScrollBar.AlwaysOn
                                                             : Controls2.ScrollBar.AlwaysOff
        }

        Column {
            id: infoColumn
            objectName: "contactInfoColumn"
            width: 450
            x: 15
            y: 15
            spacing: 10

            Text {
                text: "Контакты"
                font.family: droidSans.name
                font.pixelSize: 20
                font.bold: true
            }
            Text {
                width: parent.width
                text: Deployment.officeHeading
                font.family: droidSans.name
                font.pixelSize: 16
                font.bold: true
                wrapMode: Text.WordWrap
            }
            Text {
                objectName: "addressText"
                width: parent.width
                text: Deployment.address
                font.family: droidSans.name
                wrapMode: Text.WordWrap
            }
            Column {
                spacing: 5
                Text {
                    text: "Для общих вопросов"
                    font.family: droidSans.name
                    font.bold: true
                }
                Text {
                    objectName: "phoneText"
                    text: Deployment.phone
                    font.family: droidSans.name
                }
            }
            Column {
                spacing: 5
                Text {
                    text: "Время работы"
                    font.family: droidSans.name
                    font.bold: true
                }
                Text {
                    text: "пн-пт: 8:30 до 17:00"
                    font.family: droidSans.name
                }
            }
            Text {
                height: 40
                text: "Выходные: суббота, воскресенье"
                font.family: droidSans.name
            }
            Repeater {
                model: root.siteLinks
                LinkText {
                    objectName: modelData.name
                    text: modelData.text
                    onClicked: root.openSitePage(modelData.path)
                }
            }
            Text {
                height: 35
                text: " "
            }
            Text {
                text: "Обратная связь"
                font.family: droidSans.name
                font.pixelSize: 20
                font.bold: true
            }
            Text {
                width: parent.width
                text: "Отправить сообщение в НЕВК по теме:"
                font.family: droidSans.name
                font.pixelSize: 16
                font.bold: true
                wrapMode: Text.WordWrap
            }
            Repeater {
                model: root.mailTopics
                LinkText {
                    objectName: modelData.name
                    text: modelData.text
                    tooltip: modelData.email
                    onClicked: root.writeMail(modelData.email, modelData.text)
                }
            }
        }
    }

    Item {
        id: mapArea
        objectName: "mapArea"
        anchors.left: infoArea.right
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        clip: true

        // With a service host (tests) every lookup of the plugin goes there; otherwise the
        // plugin's own public services are used.
        property list<PluginParameter> publicParameters: [
            PluginParameter { name: "osm.useragent"; value: "NEVK catalogue" }
        ]
        property list<PluginParameter> hostParameters: [
            PluginParameter { name: "osm.useragent"; value: "NEVK catalogue" },
            PluginParameter { name: "osm.places.host"; value: root.mapServiceHost },
            PluginParameter { name: "osm.geocoding.host"; value: root.mapServiceHost },
            PluginParameter { name: "osm.routing.host"; value: root.mapServiceHost },
            PluginParameter { name: "osm.mapping.providersrepository.disabled"; value: true },
            PluginParameter { name: "osm.mapping.providersrepository.address"; value: root.mapServiceHost },
            PluginParameter { name: "osm.mapping.host"; value: root.mapServiceHost },
            PluginParameter { name: "osm.mapping.custom.host"; value: root.mapServiceHost }
        ]

        Plugin {
            id: mapPlugin
            name: "osm"
            parameters: root.mapServiceHost !== "" ? mapArea.hostParameters : mapArea.publicParameters
        }

        PlaceSearchModel {
            id: placeSearch
            objectName: "placeSearch"
            plugin: mapPlugin
            searchTerm: Deployment.fullName
            searchArea: QtPositioning.circle(root.officeCoordinate)
            onStatusChanged: {
                if (status === PlaceSearchModel.Error) {
                    console.log("Place search failed: " + errorString() + "; showing the drawn map")
                    root.mapUnavailable = true
                } else if (status === PlaceSearchModel.Ready) {
                    root.mapUnavailable = false
                }
            }
            Component.onCompleted: update()
        }

        Map {
            id: liveMap
            objectName: "liveMap"
            anchors.fill: parent
            visible: !root.mapUnavailable
            plugin: mapPlugin
            zoomLevel: 17
            center: QtPositioning.coordinate(Deployment.latitude, Deployment.longitude + 0.001)

            // With a service host the tiles come from it: the plugin's street map would take
            // them from the public tile server whatever host it is given.
            function useServiceHostTiles() {
                if (root.mapServiceHost === "")
                    return
                var custom = root.customMapType(supportedMapTypes)
                if (custom && activeMapType !== custom)
                    activeMapType = custom
            }
            onSupportedMapTypesChanged: useServiceHostTiles()
            Component.onCompleted: useServiceHostTiles()

            MapItemView {
                model: placeSearch
                delegate: MapQuickItem {
                    coordinate: place.location.coordinate
                    anchorPoint.x: markerImage.width / 2
                    anchorPoint.y: markerImage.height
                    sourceItem: Item {
                        width: markerImage.width
                        height: markerImage.height
                        Image {
                            id: markerImage
                            source: "content/marker.png"
                        }
                        Text {
                            anchors.top: markerImage.bottom
                            anchors.horizontalCenter: markerImage.horizontalCenter
                            text: place.name
                            font.family: droidSans.name
                            font.bold: true
                            MouseArea {
                                anchors.fill: parent
                                cursorShape: Qt.PointingHandCursor
                                onClicked: Desktop.openUrl(Deployment.mapLink)
                            }
                        }
                        MouseArea {
                            anchors.fill: markerImage
                            cursorShape: Qt.PointingHandCursor
                            onClicked: Desktop.openUrl(Deployment.mapLink)
                        }
                    }
                }
            }
        }

        Image {
            id: drawnMap
            objectName: "drawnMapImage"
            anchors.fill: parent
            visible: root.mapUnavailable
            source: "content/map.png"
            fillMode: Image.Pad
        }
    }
}
