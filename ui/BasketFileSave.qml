import QtQuick 2.5
import org.nevkApp.backend 1.0

// The panel shown once the basket has been saved as a workbook: open the file, open its folder,
// or just close. Closing hides the panel and the shade and gives the basket screen back its input.
Rectangle {
    id: root

    width: 350
    height: 90
    z: 100
    color: "#ffffff"

    function close() {
        root.visible = false;
        fon.visible = false;
        basket.enabled = true;
    }

    EscapeCloses {
        panel: root
        onCloseRequested: root.close()
    }

    Column {
        anchors.top: parent.top
        anchors.left: parent.left
        anchors.topMargin: 15
        anchors.leftMargin: 15
        spacing: 15

        Text {
            text: "Спецификация сохранена"
            font.family: droidSans.name
            font.pixelSize: 14
        }

        Row {
            spacing: 10

            BasketButton {
                objectName: "openFileButton"
                width: 100
                text: "Открыть файл"
                onClicked: {
                    Desktop.openPath(fileManager.getCurrentBasket());
                    root.close();
                }
            }
            BasketButton {
                objectName: "openFolderButton"
                width: 120
                text: "Открыть папку"
                onClicked: {
                    var data = fileManager.getCurrentPath();
                    Desktop.openPath(data + (data.charAt(data.length - 1) === "/" ? "" : "/") + "Documents");
                    root.close();
                }
            }
            BasketButton {
                objectName: "closeSaveButton"
                width: 79
                color: "grey"
                text: "Закрыть"
                onClicked: root.close()
            }
        }
    }
}
