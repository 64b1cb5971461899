import QtQuick 2.5
import QtQuick.Controls 1.4
import QtQuick.Window 2.2
import org.nevkApp.fileManager 1.0
import org.nevkApp.backend 1.0
import org.nevkApp.settings 1.0 as Backend
import "MessageKinds.js" as MessageKinds

// The program's window: the settings and the file manager every screen uses, the main form,
// the status bar with the maker's contacts and the catalogue state, and the message dialogs.
ApplicationWindow {
    id: mainWindow
    objectName: "mainWindow"

    visible: true
    width: 1024
    height: 730
    minimumWidth: 1024
    minimumHeight: 700
    title: "Электронный каталог продукции НЕВК"
    color: "#ffffff"

    FontLoader {
        id: droidSans
        source: "content/DroidSans.ttf"
    }

    Backend.Settings {
        id: setting
        objectName: "setting"
    }

    FileManager {
        id: fileManager
        objectName: "fileManager"
        onFileNotFoundOnDisk: fileNotFoundOnDisk.open()
        onAppIsNew: appIsNew.open()
        onFoundNewApp: updateApp.open()
    }

    // Asks the server for a newer catalogue; the icon comes back once the download timer finds
    // the queue idle.
    function checkForUpdates() {
        updateImg.visible = false
        fileManager.getSyncInfoDb()
        mainFrom.fileLoaderTimer.start()
    }

    Component.onCompleted: {
        if (fileManager.firstLoad()) {
            updateImg.visible = false
            updateBase.open()
        } else if (setting.autoUpdate) {
            fileManager.checkAutoUpdate()
            updateImg.visible = false
            mainFrom.fileLoaderTimer.start()
        }
        fileManager.deleteOldFiles()
    }

    MainForm {
        id: mainFrom
        objectName: "mainForm"
        anchors.top: parent.top
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: statusBar.top
    }

    Rectangle {
        id: statusBar
        objectName: "statusBar"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        height: 28
        color: "#f7f7f7"

        Rectangle {
            anchors.top: parent.top
            anchors.left: parent.left
            anchors.right: parent.right
            height: 1
            color: "#DFDFDF"
        }

        Row {
            id: contactsRow
            anchors.left: parent.left
            anchors.leftMargin: 10
            anchors.verticalCenter: parent.verticalCenter
            spacing: 10

            LinkText {
                objectName: "siteLink"
                text: Deployment.siteName
                font.pixelSize: 12
                onClicked: Desktop.openUrl(Deployment.origin + "/?utm_source=desktop_app")
            }
            Text {
                text: "|"
                color: "#a2abc4"
                font.pixelSize: 12
            }
            Text {
                objectName: "addressStatusText"
                text: Deployment.address
                color: "#424243"
                font.family: droidSans.name
                font.pixelSize: 12
            }
            Text {
                text: "|"
                color: "#a2abc4"
                font.pixelSize: 12
            }
            Text {
                objectName: "phoneStatusText"
                text: "Телефон: " + Deployment.phone
                color: "#424243"
                font.family: droidSans.name
                font.pixelSize: 12
            }
            Text {
                text: "|"
                color: "#a2abc4"
                font.pixelSize: 12
            }
            LinkText {
                objectName: "orderMailStatusLink"
                text: Deployment.orderEmail
                font.pixelSize: 12
                onClicked: Desktop.openUrl("mailto:" + Deployment.orderEmail)
            }
        }

        Image {
            id: updateImg
            objectName: "updateImage"
            anchors.right: lastUpdate.left
            anchors.rightMargin: 5
            anchors.verticalCenter: parent.verticalCenter
            width: 16
            height: 16
            source: "content/obn.png"
            smooth: true

            TooltipArea {
                objectName: "updateImageArea"
                text: "Обновить данные о продукции"
                cursorShape: Qt.PointingHandCursor
                onClicked: mainWindow.checkForUpdates()
            }
        }

        // Beside the status text while the catalogue, the program or all documents download.
        TransferBar {
            id: transferBar
            objectName: "transferBarPanel"
            anchors.right: updateImg.visible ? updateImg.left : lastUpdate.left
            anchors.rightMargin: 10
            anchors.verticalCenter: parent.verticalCenter
            z: 1
            transfer: fileManager.transfer
            fontFamily: droidSans.name
            onCancelRequested: fileManager.cancelTransfer()
        }

        Text {
            id: lastUpdate
            objectName: "lastUpdateText"
            anchors.right: parent.right
            anchors.rightMargin: 10
            anchors.verticalCenter: parent.verticalCenter
            text: fileManager.status
            color: "#424243"
            font.family: droidSans.name
            font.pixelSize: 12
        }
    }

    // Stays hidden; a second progress panel the window keeps for downloads.
    FileDownloader {
        id: fileDownloader
        objectName: "fileDownloader"
        width: 500
        height: 200
        anchors.centerIn: parent
        z: 10
        visible: false
        enabled: visible
    }

    // The message dialogs are made when first opened.
    DeferredDialog {
        id: updateBase
        objectName: "updateBaseDialog"
        title: "Обновление данных"
        text: "Для работы с программой необходимо скачать базу даных"
        icon: MessageKinds.icon.warning
        standardButtons: MessageKinds.button.yes | MessageKinds.button.discard
        onYes: mainWindow.checkForUpdates()
        // Without a catalogue the user may try again later with the update icon.
        onDiscard: updateImg.visible = true
        onRejected: updateImg.visible = true
    }

    DeferredDialog {
        id: updateApp
        objectName: "updateAppDialog"
        title: "Обновление программы"
        text: "Доступна новая версия программы, обновить?"
        icon: MessageKinds.icon.question
        standardButtons: MessageKinds.button.yes | MessageKinds.button.discard
        onYes: fileManager.updateApp()
    }

    DeferredDialog {
        id: appIsNew
        objectName: "appIsNewDialog"
        title: "Обновление программы"
        text: "У Вас уже установлена последняя версия программы"
        icon: MessageKinds.icon.question
        standardButtons: MessageKinds.button.yes
        modality: Qt.ApplicationModal
    }

    DeferredDialog {
        id: fileNotFoundOnDisk
        objectName: "fileNotFoundOnDiskDialog"
        title: "Ошибка при открытии файла"
        text: "Запрашиваемый файл не найден на диске, загрузка файлов запрещена в настройках"
        icon: MessageKinds.icon.warning
        standardButtons: MessageKinds.button.ok
    }
}
