import QtQuick 2.5
import "EscapeStack.js" as Stack

// Esc closes the panel while it is shown, wherever the keyboard focus is; of several panels up
// at once, the one opened last. The panel decides what closing means (`closeRequested`).
Shortcut {
    id: root

    // The panel; Esc works while it is visible.
    property Item panel

    signal closeRequested()

    sequence: "Esc"
    context: Qt.WindowShortcut
    enabled: panel !== null && panel.visible
    onEnabledChanged: {
        if (enabled)
            Stack.shown(root);
        else
            Stack.hidden(root);
    }
    // Several panels hold the key at once: the toolkit hands it to any one of them.
    onActivated: Stack.closeTop()
    onActivatedAmbiguously: Stack.closeTop()
    Component.onDestruction: Stack.hidden(root)
}
