import QtQuick 2.5
import "../controls"

// The rounded button of the basket screen and its save panel: white text on orange or grey.
FilterButton {
    height: 22
    radius: 8
    color: "#F86608"
    textColor: "#ffffff"
}
