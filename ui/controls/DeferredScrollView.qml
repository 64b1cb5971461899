import QtQuick 2.5
import QtQuick.Controls 1.4

// A desktop scroll view made the first time it is shown: each one costs the start its style and
// the loaders of its frame and bars, and the panels that hold one start hidden. What it scrolls,
// given as its child, is made at start as before, so the screens fill it while it is hidden and
// find its items by id or name; it waits in a hidden holder and moves into the view once the
// view is made.
DeferredItem {
    id: root

    // What the view scrolls.
    default property Item content
    // The scroll view once made, else null.
    readonly property Item view: item

    property Item waiting: Item {
        parent: root
        visible: false
    }

    function holdContent() {
        if (content && !item)
            content.parent = waiting
    }

    onContentChanged: holdContent()
    Component.onCompleted: holdContent()

    component: Component {
        ScrollView {
            contentItem: root.content
        }
    }
}
