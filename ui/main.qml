import QtQuick 2.5
import QtQuick.Controls 1.4
import QtQuick.Window 2.2
import org.nevkApp.settings 1.0

ApplicationWindow {
    id: mainWindow
    objectName: "mainWindow"

    visible: true
    width: 1024
    height: 730
    minimumWidth: 1024
    minimumHeight: 700
    title: "Электронный каталог продукции НЕВК"
    color: "#ffffff"

    FontLoader {
        id: droidSans
        source: "content/DroidSans.ttf"
    }

    Settings {
        id: setting
    }
}
