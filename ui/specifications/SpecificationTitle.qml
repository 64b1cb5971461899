import QtQuick 2.5

// The line beside the specification screen's title: which saved specification is open and
// whether it has changes not yet saved.
Text {
    objectName: "specificationTitleText"
    color: "#606060"
    elide: Text.ElideRight
    font.family: droidSans.name
    font.pixelSize: 14
}
