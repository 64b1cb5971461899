import QtQuick 2.5

// Stands for a message dialog that the start does not need: the dialog is made the first time it
// is opened or answered. What it says is given here, so it can be read before then. The dialog is
// a message dialog (MessageBox.qml) that shows these and answers through the signals below;
// `dialog` may give another component, which binds to these and handles the answers itself.
QtObject {
    id: root

    property string title
    property string text
    // A StandardIcon and StandardButton values of the dialogs module.
    property int icon
    property int standardButtons
    // How the dialog blocks the window while it is open (the message dialog's own default).
    property int modality: Qt.WindowModal
    property Component dialog
    // The dialog once made, else null.
    property var item: null
    readonly property bool visible: item ? item.visible : false

    // The answers of the default dialog.
    signal yes()
    signal discard()
    signal rejected()

    // Makes the dialog unless it exists already; returns it.
    function make() {
        if (!item) {
            if (dialog)
                item = dialog.createObject(root);
            else
                item = Qt.createComponent("MessageBox.qml").createObject(root, { holder: root });
        }
        return item;
    }

    function open() {
        make().open();
    }

    function close() {
        if (item)
            item.close();
    }

    function click(button) {
        make().click(button);
    }
}
