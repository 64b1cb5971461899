import QtQuick 2.5
import QtQuick.Controls 1.4
import QtQuick.Controls.Styles 1.4
import org.nevkApp.backend 1.0

// Asks for the user name and password a proxy server wants, over the whole window while the
// question is open. The answer serves the rest of the run, or is stored with the settings when
// the box is ticked; declining makes the requests that needed it fail with a status saying so.
Rectangle {
    id: root

    visible: NetworkRoute.asking
    color: "#80000000"

    function submit() {
        NetworkRoute.answer(userField.text, passwordField.text, keepBox.checked)
        passwordField.text = ""
    }

    Connections {
        target: NetworkRoute
        function onCredentialsRequested() {
            userField.text = NetworkRoute.user
            passwordField.text = ""
            keepBox.checked = false
            if (userField.text === "")
                userField.forceActiveFocus()
            else
                passwordField.forceActiveFocus()
        }
    }

    // Nothing behind the question takes clicks while it is open.
    MouseArea {
        anchors.fill: parent
        acceptedButtons: Qt.AllButtons
        onWheel: wheel.accepted = true
    }

    Rectangle {
        objectName: "proxyAuthPanel"
        anchors.centerIn: parent
        width: 460
        height: content.height + 40
        radius: 10
        color: "#ffffff"
        border.color: "#888"

        Column {
            id: content
            x: 20
            y: 20
            width: parent.width - 40
            spacing: 10

            Text {
                text: "Вход на прокси-сервер"
                font.family: droidSans.name
                font.pixelSize: 16
            }
            Text {
                objectName: "proxyAuthText"
                width: parent.width
                wrapMode: Text.Wrap
                font.family: droidSans.name
                font.pixelSize: 14
                text: NetworkRoute.askingAgain
                      ? "Прокси-сервер " + NetworkRoute.askingProxy
                        + " не принял имя пользователя и пароль. Введите их ещё раз."
                      : "Прокси-сервер " + NetworkRoute.askingProxy + " просит имя пользователя и пароль."
            }
            Row {
                spacing: 10
                Text {
                    width: 110
                    text: "Пользователь"
                    font.family: droidSans.name
                    font.pixelSize: 14
                    anchors.verticalCenter: parent.verticalCenter
                }
                TextField {
                    id: userField
                    objectName: "proxyAuthUserField"
                    width: 290
                    font.pixelSize: 13
                    onAccepted: passwordField.forceActiveFocus()
                }
            }
            Row {
                spacing: 10
                Text {
                    width: 110
                    text: "Пароль"
                    font.family: droidSans.name
                    font.pixelSize: 14
                    anchors.verticalCenter: parent.verticalCenter
                }
                TextField {
                    id: passwordField
                    objectName: "proxyAuthPasswordField"
                    width: 290
                    font.pixelSize: 13
                    echoMode: TextInput.Password
                    onAccepted: root.submit()
                }
            }
            CheckBox {
                id: keepBox
                objectName: "proxyAuthKeepCheckBox"
                text: "Сохранить в настройках"
                style: CheckBoxStyle {
                    label: Text {
                        text: control.text
                        font.family: droidSans.name
                        font.pixelSize: 14
                    }
                }
            }
            Row {
                spacing: 10
                anchors.right: parent.right
                SettingsButton {
                    objectName: "proxyAuthOkButton"
                    width: 100
                    text: "Войти"
                    onClicked: root.submit()
                }
                SettingsButton {
                    objectName: "proxyAuthCancelButton"
                    width: 100
                    text: "Отмена"
                    onClicked: NetworkRoute.cancel()
                }
            }
        }
    }
}
