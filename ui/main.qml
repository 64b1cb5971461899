import QtQuick 2.5
import QtQuick.Controls 1.4
import QtQuick.Window 2.2
import org.nevkApp.fileManager 1.0
import org.nevkApp.backend 1.0
import org.nevkApp.settings 1.0 as Backend
import "MessageKinds.js" as MessageKinds
import "Format.js" as Format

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
        onDbChanged: mainWindow.offerFilesAfterFirstInstall()
    }

    // Whether this run started without a catalogue, and whether the files were offered since.
    property bool startedWithoutCatalogue: false
    property bool filesOffered: false

    function offerFilesAfterFirstInstall() {
        if (!startedWithoutCatalogue || filesOffered || setting.typeLoadFiles === 2)
            return
        filesOffered = true
        offerFiles.size = Format.fileSize(mainFrom.catalogueFilesSize())
        offerFiles.open()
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
            startedWithoutCatalogue = true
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

        // The room right of the contacts, shared by the download bar, the update icon and the
        // status text; what does not fit is cut short, never drawn over the contacts.
        readonly property real room: width - 10 - (contactsRow.x + contactsRow.width + 15)
        readonly property real iconWidth: updateImg.visible ? updateImg.width + 5 : 0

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
            // The status text keeps up to 150 pixels of its own beside it.
            maximumTextWidth: Math.max(0, Math.min(380, statusBar.room - statusBar.iconWidth - fixedWidth - 10
                                                          - Math.min(lastUpdate.implicitWidth, 150)))
            onCancelRequested: fileManager.cancelTransfer()
        }

        Text {
            id: lastUpdate
            objectName: "lastUpdateText"
            anchors.right: parent.right
            anchors.rightMargin: 10
            anchors.verticalCenter: parent.verticalCenter
            width: Math.max(0, Math.min(implicitWidth, statusBar.room - statusBar.iconWidth
                                        - (transferBar.visible ? transferBar.width + 10 : 0)))
            elide: Text.ElideRight
            text: fileManager.status
            color: "#424243"
            font.family: droidSans.name
            font.pixelSize: 12

            TooltipArea {
                objectName: "lastUpdateTooltipArea"
                text: lastUpdate.truncated ? lastUpdate.text : ""
            }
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

    // Over everything while a proxy server waits for a user name and password.
    ProxyAuthDialog {
        objectName: "proxyAuthDialog"
        anchors.fill: parent
        z: 20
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
        // Besides "OK", the way to the page where downloads are allowed.
        dialog: Component {
            ChoiceDialog {
                objectName: "fileNotFoundChoice"
                title: fileNotFoundOnDisk.title
                text: fileNotFoundOnDisk.text
                answers: ["Открыть настройки", "OK"]
                onAnswered: {
                    if (index === 0)
                        mainFrom.openSettings()
                }
            }
        }
    }

    // After the first catalogue, once: the pictures and documents for work without internet.
    DeferredDialog {
        id: offerFiles
        objectName: "offerFilesDialog"
        // The size of the catalogue's files, set when it opens.
        property string size
        title: "Файлы каталога"
        text: "Загрузить сейчас изображения и документы каталога (около " + size
              + "), чтобы работать с ними без интернета?"
        dialog: Component {
            ChoiceDialog {
                objectName: "offerFilesChoice"
                title: offerFiles.title
                text: offerFiles.text
                answers: ["Да", "Позже"]
                onAnswered: {
                    if (index === 0)
                        mainFrom.loadAllFiles()
                }
            }
        }
    }
}
