import QtQuick 2.5
import QtQuick.Window 2.2
import QtWebEngine 1.10

// The least a window of the program's kind shows: a QtQuick window of the program's size with a
// web view that has rendered a small page.
Window {
    width: 1024
    height: 730
    visible: true

    WebEngineView {
        anchors.fill: parent
        Component.onCompleted: loadHtml("<html><body style='font-family: sans-serif'>Каталог</body></html>")
    }
}
