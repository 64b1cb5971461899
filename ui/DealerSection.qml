import QtQuick 2.5
import QtQuick.Controls 1.4
import org.nevkApp.backend 1.0

// The settings page's section of the dealer's own details, which head and sign every quote:
// company, address, phone, e-mail, the requisites and the bank, the signer, pictures of the logo,
// the signature and the stamp (each optional), and the quote numbering. A field is stored when
// its editing ends.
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
    Repeater {
        // The requisites and the signer, each a property of DealerDetails.
        model: [
            { key: "inn", label: "ИНН", name: "dealerInnField" },
            { key: "kpp", label: "КПП", name: "dealerKppField" },
            { key: "ogrn", label: "ОГРН", name: "dealerOgrnField" },
            { key: "account", label: "Расчётный счёт", name: "dealerAccountField" },
            { key: "bank", label: "Банк", name: "dealerBankField" },
            { key: "bik", label: "БИК", name: "dealerBikField" },
            { key: "correspondentAccount", label: "Корр. счёт", name: "dealerCorrespondentField" },
            { key: "signerName", label: "Подписант", name: "dealerSignerNameField" },
            { key: "signerPosition", label: "Должность", name: "dealerSignerPositionField" }
        ]
        Row {
            spacing: 10
            Label { text: modelData.label }
            Field {
                objectName: modelData.name
                text: dealer[modelData.key]
                onEditingFinished: dealer[modelData.key] = text
            }
        }
    }
    Row {
        spacing: 10
        Label { text: "Номер КП" }
        Field {
            objectName: "dealerNumberPrefixField"
            width: 120
            placeholderText: "префикс"
            text: dealer.numberPrefix
            onEditingFinished: dealer.numberPrefix = text
        }
        Field {
            objectName: "dealerNextNumberField"
            width: 90
            validator: RegExpValidator { regExp: /\d{0,9}/ }
            text: String(dealer.nextNumber)
            onEditingFinished: {
                dealer.nextNumber = parseInt(text, 10) || 0;
                text = String(dealer.nextNumber);  // a refused number gives way to the stored one
            }
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: "следующее: № " + dealer.numberPrefix + dealer.nextNumber
            color: "#606060"
            font.family: droidSans.name
            font.pixelSize: 13
        }
    }
    Repeater {
        // The pictures of the signature block.
        model: [
            { key: "signatureFile", problem: "signatureProblem", which: "signature", label: "Подпись", name: "dealerSignature" },
            { key: "stampFile", problem: "stampProblem", which: "stamp", label: "Печать", name: "dealerStamp" }
        ]
        Column {
            spacing: 2
            Row {
                spacing: 10
                Label { text: modelData.label }
                Field {
                    objectName: modelData.name + "Field"
                    width: 300
                    placeholderText: "файл PNG или JPEG"
                    text: dealer[modelData.key]
                    onEditingFinished: dealer[modelData.key] = text
                }
                SettingsButton {
                    objectName: modelData.name + "ChooseButton"
                    width: 80
                    height: 24
                    text: "Выбрать…"
                    onClicked: dealer.choosePicture(modelData.which)
                }
                SettingsButton {
                    objectName: modelData.name + "ClearButton"
                    width: 80
                    height: 24
                    text: "Убрать"
                    visible: dealer[modelData.key] !== ""
                    onClicked: dealer[modelData.key] = ""
                }
            }
            Text {
                objectName: modelData.name + "ProblemText"
                x: 140
                visible: text !== ""
                text: dealer[modelData.problem]
                color: "#ff0000"
                font.family: droidSans.name
                font.pixelSize: 13
            }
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
