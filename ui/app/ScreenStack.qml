import QtQuick 2.5
import QtQml 2.2

// The screens below the header, one at a time: `current` names the screen shown. Naming another
// hides the panels of every other screen and shows the screen's own panel (a screen of several
// panels, the catalogue, shows the right one itself); a panel shown by other means, as when one
// screen opens another, makes its screen the current one.
Item {
    id: root

    // The name of the screen shown.
    property string current: ""
    // Each screen's name with the panels it is made of.
    property var screens: ({})

    readonly property var entries: {
        var list = [];
        for (var name in screens) {
            for (var i = 0; i < screens[name].length; ++i)
                list.push({ name: name, panel: screens[name][i] });
        }
        return list;
    }

    function showCurrent() {
        for (var name in screens) {
            var panels = screens[name];
            for (var i = 0; i < panels.length; ++i) {
                if (name !== current && panels[i].visible)
                    panels[i].visible = false;
            }
        }
        var own = screens[current];
        if (own && own.length === 1 && !own[0].visible)
            own[0].visible = true;
    }

    onCurrentChanged: showCurrent()

    Instantiator {
        model: root.entries
        delegate: Connections {
            target: modelData.panel
            function onVisibleChanged() {
                if (modelData.panel.visible && root.current !== modelData.name)
                    root.current = modelData.name;
            }
        }
    }
}
