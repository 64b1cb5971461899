import QtQuick 2.5

// The main menu: "Поиск", "Каталог", "Контакты", "Настройки". The main form ties each entry's
// activity to its screen.
Row {
    id: root

    readonly property alias searchEntry: rec0
    readonly property alias catalogueEntry: rec1
    readonly property alias contactsEntry: rec2
    readonly property alias settingsEntry: rec3

    signal searchClicked()
    signal catalogueClicked()
    signal contactsClicked()
    signal settingsClicked()

    height: 36
    spacing: 15

    MenuEntry {
        id: rec0
        objectName: "searchMenuEntry"
        text: "Поиск"
        onClicked: root.searchClicked()
    }
    MenuEntry {
        id: rec1
        objectName: "catalogMenuEntry"
        text: "Каталог"
        isActive: true
        onClicked: root.catalogueClicked()
    }
    MenuEntry {
        id: rec2
        objectName: "contactMenuEntry"
        text: "Контакты"
        onClicked: root.contactsClicked()
    }
    MenuEntry {
        id: rec3
        objectName: "settingsMenuEntry"
        text: "Настройки"
        onClicked: root.settingsClicked()
    }
}
