import QtQuick 2.5

// The progress of a long download in the status bar: a thin bar, its figures beside it and in
// its tooltip ("12,4 из 48,0 МБ · 1,2 МБ/с · осталось 30 с"), and a cross that stops it.
Item {
    id: root

    // The file manager's progress object: active, kind ("catalogue", "program", "files"),
    // fraction (0 to 1, or -1 while the whole is unknown) and text.
    property var transfer: null
    // The widest the figures may be; longer ones are cut short (the tooltip has them whole), and
    // below 40 pixels they are left out.
    property int maximumTextWidth: 380
    property string fontFamily: ""

    readonly property bool shown: transfer !== null && transfer.active
    // Its width without the figures.
    readonly property real fixedWidth: 16 + bar.width + cross.width + 2 * row.spacing
    readonly property string title: {
        if (!shown)
            return ""
        if (transfer.kind === "catalogue")
            return "Загрузка каталога"
        if (transfer.kind === "program")
            return "Загрузка новой версии программы"
        return "Загрузка документов"
    }

    signal cancelRequested()

    visible: shown
    width: row.width + 16
    height: parent ? parent.height : 28

    // Lies over the status bar's contacts while it is shown.
    Rectangle {
        anchors.fill: parent
        anchors.topMargin: 1
        color: "#f7f7f7"
    }

    Row {
        id: row
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        spacing: 8

        Rectangle {
            id: bar
            objectName: "transferBar"
            anchors.verticalCenter: parent.verticalCenter
            width: 100
            height: 4
            radius: 2
            color: "#DFDFDF"
            clip: true

            Rectangle {
                id: fill
                objectName: "transferBarFill"
                readonly property bool known: root.shown && root.transfer.fraction >= 0
                height: parent.height
                radius: 2
                color: "#F86608"
                width: known ? parent.width * Math.min(1, root.transfer.fraction) : parent.width * 0.3

                // While the size is unknown a short piece runs along the bar.
                SequentialAnimation on x {
                    running: root.shown && !fill.known
                    loops: Animation.Infinite
                    NumberAnimation { from: -bar.width * 0.3; to: bar.width; duration: 1200 }
                }
                onKnownChanged: if (known) x = 0
            }
        }

        Text {
            id: figures
            objectName: "transferText"
            anchors.verticalCenter: parent.verticalCenter
            width: Math.min(implicitWidth, root.maximumTextWidth)
            visible: root.maximumTextWidth >= 40
            elide: Text.ElideRight
            text: root.shown ? root.transfer.text : ""
            color: "#424243"
            font.family: root.fontFamily
            font.pixelSize: 12
        }

        Image {
            id: cross
            objectName: "transferCancelImage"
            anchors.verticalCenter: parent.verticalCenter
            width: 14
            height: 14
            source: "content/close.png"
            smooth: true

            TooltipArea {
                objectName: "transferCancelArea"
                text: root.transfer && root.transfer.kind === "files" ? "Остановить загрузку документов"
                                                                       : "Отменить загрузку"
                cursorShape: Qt.PointingHandCursor
                onClicked: root.cancelRequested()
            }
        }
    }

    // The figures whole, with what is being downloaded, over the bar and the figures.
    TooltipArea {
        objectName: "transferTooltipArea"
        anchors.fill: undefined
        x: row.x
        y: 0
        width: figures.x + figures.width
        height: parent.height
        text: root.shown ? root.title + ": " + root.transfer.text : ""
    }
}
