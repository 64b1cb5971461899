import QtQuick 2.5
import "../Format.js" as Format
import "../controls"

// The mark on a specification row whose product the catalogue now describes differently: the
// new price under the saved one, or "изменено" when the title or the unit changed; the details
// in the tooltip. Empty when the row has no mark.
Text {
    id: root

    // The row's mark from the opened specification (undefined: none).
    property var mark

    readonly property bool marked: mark !== undefined && mark !== null

    visible: marked
    color: "#F86608"
    font.family: droidSans.name
    font.pixelSize: 9
    horizontalAlignment: Text.AlignRight
    text: !marked ? "" : mark.priceChanged
        ? "→ " + (mark.hasNewPrice ? Format.price(mark.newPrice, setting.isVat, false) : "без цены")
        : "изменено"

    function describe() {
        if (!marked)
            return "";
        var lines = [];
        if (mark.priceChanged)
            lines.push("Цена в каталоге: "
                       + (mark.hasOldPrice ? Format.price(mark.oldPrice, setting.isVat, false) : "без цены") + " → "
                       + (mark.hasNewPrice ? Format.price(mark.newPrice, setting.isVat, false) : "без цены"));
        if (mark.oldTitle !== mark.newTitle)
            lines.push("Наименование в каталоге: " + mark.newTitle);
        if (mark.oldMeasure !== mark.newMeasure)
            lines.push("Единица в каталоге: " + mark.newMeasure);
        return lines.join("\n");
    }

    // Only marked rows carry a tooltip: most rows of a long specification have none.
    Loader {
        anchors.fill: parent
        active: root.marked
        sourceComponent: TooltipArea { text: root.describe() }
    }
}
