import QtQuick 2.5
import QtQuick.Controls 1.4
import QtQuick.Controls.Styles 1.4
import org.nevkApp.backend 1.0

// The settings page's section on how the program reaches the server: the system's proxy settings,
// no proxy, or one HTTP proxy given here. A choice applies to every request at once; a field is
// stored when its editing ends. The password is never shown: the field only replaces it.
Column {
    id: root

    readonly property var modes: [
        { value: 0, text: "Системный" },
        { value: 1, text: "Без прокси" },
        { value: 2, text: "Вручную" }
    ]

    spacing: 6

    component Label: Text {
        width: 130
        font.family: droidSans.name
        font.pixelSize: 14
        anchors.verticalCenter: parent ? parent.verticalCenter : undefined
    }
    component Field: TextField {
        width: 300
        font.family: droidSans.name
        font.pixelSize: 13
    }

    ExclusiveGroup {
        id: modeGroup
    }

    Text {
        text: "Прокси-сервер"
        font.family: droidSans.name
        font.pixelSize: 16
    }
    Repeater {
        model: root.modes
        RadioButton {
            objectName: "proxyModeRadio" + modelData.value
            text: modelData.text
            exclusiveGroup: modeGroup
            checked: NetworkRoute.mode === modelData.value
            style: RadioButtonStyle {
                label: Text {
                    text: control.text
                    font.family: droidSans.name
                    font.pixelSize: 14
                }
            }
            onClicked: NetworkRoute.mode = modelData.value
        }
    }
    Column {
        objectName: "manualProxyFields"
        spacing: 6
        visible: NetworkRoute.mode === 2
        Row {
            spacing: 10
            Label { text: "Адрес" }
            Field {
                objectName: "proxyHostField"
                placeholderText: "proxy.example.ru"
                text: NetworkRoute.host
                onEditingFinished: NetworkRoute.host = text
            }
            Label { text: "Порт"; width: 40 }
            Field {
                objectName: "proxyPortField"
                width: 70
                placeholderText: "3128"
                validator: IntValidator { bottom: 1; top: 65535 }
                text: NetworkRoute.port > 0 ? String(NetworkRoute.port) : ""
                onEditingFinished: NetworkRoute.port = text === "" ? 0 : parseInt(text, 10)
            }
        }
    }
    Row {
        spacing: 10
        Label { text: "Пользователь" }
        Field {
            objectName: "proxyUserField"
            placeholderText: "если прокси-сервер спросит"
            text: NetworkRoute.user
            onEditingFinished: NetworkRoute.user = text
        }
    }
    Row {
        spacing: 10
        Label { text: "Пароль" }
        Field {
            objectName: "proxyPasswordField"
            echoMode: TextInput.Password
            placeholderText: NetworkRoute.hasPassword ? "сохранён" : ""
            onEditingFinished: {
                if (text !== "") {
                    NetworkRoute.setPassword(text)
                    text = ""
                }
            }
        }
        SettingsButton {
            objectName: "forgetProxyPasswordButton"
            width: 130
            text: "Забыть пароль"
            visible: NetworkRoute.hasPassword
            onClicked: NetworkRoute.setPassword("")
        }
    }
}
