import QtQuick 2.5
import QtQuick.Controls 1.4
import org.nevkApp.backend 1.0

// The settings page's section of the dealer's own details, which head every quote: company,
// address, phone, e-mail and an optional logo. A field is stored when its editing ends.
Column {
    id: root

    // The details as stored in app.ini.
    property alias dealer: dealer

    spacing: 6

    DealerDetails {
        id: dealer
    }

    component Label: Text {
        width: 130
        font.family: droidSans.name
        font.pixelSize: 14
        anchors.verticalCenter: parent ? parent.verticalCenter : undefined
    }
    component Field: TextField {
        width: 420
        font.family: droidSans.name
        font.pixelSize: 13
    }

    Text {
        text: "Реквизиты для коммерческого предложения"
        font.family: droidSans.name
        font.pixelSize: 16
    }
    Row {
        spacing: 10
        Label { text: "Организация" }
        Field {
            objectName: "dealerCompanyField"
            text: dealer.company
            onEditingFinished: dealer.company = text
        }
    }
    Row {
        spacing: 10
        Label { text: "Адрес" }
        Field {
            objectName: "dealerAddressField"
            text: dealer.address
            onEditingFinished: dealer.address = text
        }
    }
    Row {
        spacing: 10
        Label { text: "Телефон" }
        Field {
            objectName: "dealerPhoneField"
            text: dealer.phone
            onEditingFinished: dealer.phone = text
        }
    }
    Row {
        spacing: 10
        Label { text: "Эл. почта" }
        Field {
            objectName: "dealerEmailField"
            text: dealer.email
            onEditingFinished: dealer.email = text
        }
    }
    Row {
        spacing: 10
        Label { text: "Логотип" }
        Field {
            objectName: "dealerLogoField"
            width: 300
            placeholderText: "файл PNG или JPEG"
            text: dealer.logoFile
            onEditingFinished: dealer.logoFile = text
        }
        SettingsButton {
            objectName: "dealerLogoChooseButton"
            width: 80
            height: 24
            text: "Выбрать…"
            onClicked: dealer.chooseLogo()
        }
        SettingsButton {
            objectName: "dealerLogoClearButton"
            width: 80
            height: 24
            text: "Убрать"
            visible: dealer.logoFile !== ""
            onClicked: dealer.logoFile = ""
        }
    }
    Text {
        objectName: "dealerLogoProblemText"
        x: 140
        visible: text !== ""
        text: dealer.logoProblem
        color: "#ff0000"
        font.family: droidSans.name
        font.pixelSize: 13
    }
}
