import QtQuick 2.5

// Holds a part of the window that the start does not need (a screen the user may never open, a
// web view) and makes it the first time the holder is shown, or when `make()` is called. The
// part fills the holder and follows its visibility and enabled state; it is made hidden and then
// shown, so its own visibility handlers run as they did when it was made at start and shown
// later. A part that hides itself (a screen opening a product card) hides the holder, which is
// what the other screens look at. Give either `source` (a document, read only when the part is
// made) or `component`.
Item {
    id: root

    // The document of the part, or the part's component.
    property url source
    property Component component
    // The part once made, else null.
    readonly property Item item: loader.item

    // Makes the part unless it exists already; returns it.
    function make() {
        loader.active = true;
        return loader.item;
    }

    onVisibleChanged: {
        if (!visible)
            return;
        // A part that hid itself while the holder was hidden (a screen opening a product card
        // from elsewhere) comes back with the holder, as it did when the part itself was shown.
        if (make())
            loader.item.visible = true;
    }
    Component.onCompleted: {
        if (visible)
            make();
    }

    Connections {
        target: loader.item
        function onVisibleChanged() {
            if (!loader.item.visible && root.visible) {
                root.visible = false;
                loader.item.visible = true;
            }
        }
    }

    Loader {
        id: loader
        anchors.fill: parent
        active: false
        visible: false
        source: root.component ? "" : root.source
        sourceComponent: root.component
        // Made while the loader is hidden; shown now, so the part sees itself being shown.
        onLoaded: visible = true
    }
}
