import QtQuick 2.5

// Stands for a message dialog that the start does not need: the dialog is made the first time it
// is opened or answered. What it says is given here, so it can be read before then; `dialog` is
// the dialog's component, which binds its title, text, icon and buttons to these and handles the
// answers.
QtObject {
    id: root

    property string title
    property string text
    property int icon
    property int standardButtons
    property Component dialog
    // The dialog once made, else null.
    property var item: null
    readonly property bool visible: item ? item.visible : false

    // Makes the dialog unless it exists already; returns it.
    function make() {
        if (!item)
            item = dialog.createObject(root);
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
