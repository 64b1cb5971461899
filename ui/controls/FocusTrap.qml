import QtQuick 2.7
import QtQuick.Window 2.2
import "FocusChain.js" as FocusChain

// Keeps Tab and Shift+Tab inside `region` while it is shown over a screen: past its last item the
// focus goes round to its first, and back from its first to its last, never to the screen behind.
Item {
    id: root

    property Item region: parent
    readonly property bool active: region !== null && region.visible
    // The item inside the region that had the focus last.
    property Item lastInside: null

    Connections {
        target: root.Window.window
        enabled: root.active
        function onActiveFocusItemChanged() {
            var now = root.Window.activeFocusItem;
            if (now && FocusChain.inside(root.region, now)) {
                root.lastInside = now;
                return;
            }
            var from = root.lastInside;
            root.lastInside = null;
            if (!now || !from || !FocusChain.inside(root.region, from))
                return;
            // Only a Tab leaves by the next or the previous item; a shortcut that opens
            // another screen takes the focus where it likes.
            var first = FocusChain.first(root.region);
            var forward = from.nextItemInFocusChain(true) === now;
            var backward = !forward && first !== null && first.nextItemInFocusChain(false) === now;
            if (!forward && !backward)
                return;
            var target = forward ? first : FocusChain.last(root.region);
            // once the window has finished moving the focus, which it is still doing now
            if (target)
                Qt.callLater(function () {
                    target.forceActiveFocus(forward ? Qt.TabFocusReason : Qt.BacktabFocusReason);
                });
        }
    }
}
