import QtQuick 2.5
import QtQuick.LocalStorage 2.0
import org.nevkApp.settings 1.0

// The world the catalogue screens live in, for their tests: what the main window gives the main
// form (the settings, the file manager, the font, the update icon and the missing-file dialog),
// the tiny catalogue installed as the current one, and the real main form with every screen.
// Screens reach `setting`, `fileManager`, `droidSans` and `mainFrom` by name from here.
Item {
    id: root

    readonly property string catalogueName: "0database01.03.2016"
    property QtObject fileManager: null
    property Item mainFrom: null

    width: 1024
    height: 700

    FontLoader { id: droidSans; source: "qrc:/content/DroidSans.ttf" }
    // The one settings object; screens and tests reach it by this name.
    property QtObject setting: settingObject
    Settings { id: settingObject }
    Item { id: updateImg; visible: false }
    QtObject { id: fileNotFoundOnDisk; function open() { } }

    // Installs the catalogue, creates the file manager and the form, once.
    function start() {
        if (mainFrom)
            return mainFrom;
        if (!testEnv.installCatalogue(testEnv.tinyCatalogue, catalogueName, true))
            throw new Error("the tiny catalogue could not be installed");
        fileManager = Qt.createQmlObject("import org.nevkApp.fileManager 1.0; FileManager {}", root, "fileManager");
        var component = Qt.createComponent("qrc:/app/MainForm.qml");
        if (component.status !== Component.Ready)
            throw new Error(component.errorString());
        mainFrom = component.createObject(root, { width: root.width, height: root.height });
        return mainFrom;
    }

    // Runs statements on the installed catalogue (tests shape the data they need).
    function catalogueSql(statements) {
        var db = LocalStorage.openDatabaseSync(catalogueName, "0.1", "MainDatabase", 100);
        db.transaction(function (tx) {
            for (var i = 0; i < statements.length; ++i) {
                var s = statements[i];
                if (typeof s === "string")
                    tx.executeSql(s);
                else
                    tx.executeSql(s[0], s[1]);
            }
        });
    }
}
