import QtQuick 2.5
import QtQuick.Controls 1.4
import QtQuick.Controls.Styles 1.4

// "С НДС 20%": shows and sets the one VAT preference that every price on every screen follows.
CheckBox {
    id: root

    property int pixelSize: 12
    property bool bold: false

    text: "С НДС 20%"
    checked: setting.isVat
    onClicked: {
        setting.isVat = checked;
        // A click replaces the binding; tie the box to the preference again.
        checked = Qt.binding(function () { return setting.isVat; });
    }

    style: CheckBoxStyle {
        spacing: 4
        label: Text {
            text: control.text
            font.family: droidSans.name
            font.pixelSize: root.pixelSize
            font.bold: root.bold
            color: "#303030"
        }
    }
}
