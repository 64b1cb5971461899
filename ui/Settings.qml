import QtQuick 2.5
import QtQuick.Controls 1.4
import QtQuick.Controls.Styles 1.4
import QtQuick.Dialogs 1.2
import org.nevkApp.about 1.0
import "DbConnect.js" as Db
import "Format.js" as Format

// The preferences page: VAT display, how documents are reached, automatic update checks, the
// bulk download of every document, the versions and the two update buttons.
Rectangle {
    id: root

    // The catalogue's date as last read.
    property string dbVersion: about.getDbVersion()
    // True while a bulk download started here is running.
    property bool loadingAll: false

    readonly property var mediaModes: [
        { value: 0, text: "Использовать только локальные файлы (выберите при отсутствии доступа в интернет)" },
        { value: 1, text: "Загружать недостающие файлы по мере обращения к ним" },
        { value: 2, text: "Использовать только внешние ссылки (файлы не будут сохранены)" }
    ]
    readonly property var periods: [
        { value: 1, text: "Раз в день" },
        { value: 2, text: "Раз в неделю" },
        { value: 3, text: "Раз в месяц" },
        { value: 4, text: "Раз в квартал" }
    ]

    function startLoadingAll() {
        if (setting.typeLoadFiles === 0) {
            // Local files only: downloads are not allowed.
            fileNotFoundOnDisk.open()
            return
        }
        Db.getDatabase(fileManager.dbName)
        confirmLoadAll.text = "Объем файлов для скачивания около " + Format.fileSize(Db.getFilesSize())
                + ", Вы хотите продолжить?"
        confirmLoadAll.open()
    }

    color: "#ffffff"

    About {
        id: about
    }

    Connections {
        target: fileManager
        function onLoadAllFilesFinished() {
            root.loadingAll = false
        }
        function onDbChanged() {
            root.dbVersion = about.getDbVersion()
            console.log("Update version db")
        }
    }

    MessageDialog {
        id: confirmLoadAll
        objectName: "confirmLoadAllDialog"
        title: "Обновление данных"
        // the size of the catalogue's files, set when it opens
        text: ""
        icon: StandardIcon.Question
        standardButtons: StandardButton.Yes | StandardButton.No
        onYes: {
            // The buttons change first: without internet the file manager reports the end of
            // the bulk download at once, from inside loadAllFiles().
            root.loadingAll = true
            fileManager.loadAllFiles()
            fileLoaderTimer.start()
        }
    }

    Component {
        id: checkBoxStyle
        CheckBoxStyle {
            label: Text {
                text: control.text
                font.family: droidSans.name
                font.pixelSize: 14
            }
        }
    }
    Component {
        id: radioStyle
        RadioButtonStyle {
            label: Text {
                text: control.text
                font.family: droidSans.name
                font.pixelSize: 14
            }
        }
    }

    ExclusiveGroup {
        id: mediaGroup
    }
    ExclusiveGroup {
        id: periodGroup
    }

    ScrollView {
        objectName: "settingsScrollView"
        anchors.fill: parent

        // The margins belong to what scrolls, so the last line comes clear of the bottom edge.
        Item {
            width: content.width + 50
            height: content.height + 50

            Column {
                id: content
                x: 25
                y: 25
                spacing: 10

                CheckBox {
                    objectName: "vatSettingCheckBox"
                    text: "Цены с НДС 20%"
                    checked: setting.isVat
                    style: checkBoxStyle
                    onClicked: setting.isVat = checked
                }

                Text {
                    text: "Режим работы с медиафайлами (изображения, документы и др.):"
                    font.family: droidSans.name
                    font.pixelSize: 16
                }

                Repeater {
                    model: root.mediaModes
                    RadioButton {
                        objectName: "mediaModeRadio" + modelData.value
                        text: modelData.text
                        exclusiveGroup: mediaGroup
                        checked: setting.typeLoadFiles === modelData.value
                        style: radioStyle
                        onClicked: setting.typeLoadFiles = modelData.value
                    }
                }

                SettingsButton {
                    objectName: "loadAllFilesButton"
                    width: 150
                    labelOnly: true
                    text: "Загрузить все файлы"
                    visible: !root.loadingAll
                    onClicked: root.startLoadingAll()
                }
                SettingsButton {
                    objectName: "stopLoadFilesButton"
                    width: 150
                    labelOnly: true
                    text: "Отменить загрузку"
                    visible: root.loadingAll
                    onClicked: {
                        root.loadingAll = false
                        fileManager.stopLoadFiles()
                    }
                }

                Text {
                    text: "Обновление программы и данных"
                    font.family: droidSans.name
                    font.pixelSize: 16
                }

                CheckBox {
                    objectName: "autoUpdateCheckBox"
                    text: "Проверять обновления при каждом запуске программы"
                    checked: setting.autoUpdate
                    style: checkBoxStyle
                    onClicked: setting.autoUpdate = checked
                }

                Row {
                    objectName: "periodRow"
                    spacing: 10
                    visible: setting.autoUpdate
                    Repeater {
                        model: root.periods
                        RadioButton {
                            objectName: "periodRadio" + modelData.value
                            text: modelData.text
                            exclusiveGroup: periodGroup
                            checked: setting.updatePeriod === modelData.value
                            style: radioStyle
                            onClicked: setting.updatePeriod = modelData.value
                        }
                    }
                }

                Row {
                    spacing: 5
                    Text {
                        text: "Текущая версия программы:"
                        font.pixelSize: 14
                    }
                    Text {
                        objectName: "appVersionText"
                        text: about.getAppVersion()
                        font.family: droidSans.name
                        font.pixelSize: 14
                    }
                }
                Row {
                    spacing: 5
                    Text {
                        text: "Версия QT:"
                        font.pixelSize: 14
                    }
                    Text {
                        objectName: "qtVersionText"
                        text: about.getQtVersion()
                        font.family: droidSans.name
                        font.pixelSize: 14
                    }
                }
                Row {
                    spacing: 5
                    Text {
                        text: "База данных от:"
                        font.pixelSize: 14
                    }
                    Text {
                        objectName: "dbVersionText"
                        text: root.dbVersion
                        font.family: droidSans.name
                        font.pixelSize: 14
                    }
                }

                Row {
                    spacing: 10
                    SettingsButton {
                        objectName: "updateDbButton"
                        width: 130
                        text: "Обновить базу"
                        // the update icon's road: the download timer ends it with the catalogue date
                        onClicked: mainWindow.checkForUpdates()
                    }
                    SettingsButton {
                        objectName: "updateAppButton"
                        width: 180
                        text: "Обновить программу"
                        onClicked: fileManager.getSyncInfoApp()
                    }
                }

                DealerSection {
                    objectName: "dealerSection"
                }

                ProxySection {
                    objectName: "proxySection"
                }
            }
        }
    }
}
