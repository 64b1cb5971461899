.pragma library

// The panels open over the screens, in the order they were opened: Esc closes the last one.
// Shared by every document that imports it.
var open = [];

function shown(panel) {
    hidden(panel);
    open.push(panel);
}

function hidden(panel) {
    var at = open.indexOf(panel);
    if (at >= 0)
        open.splice(at, 1);
}

function closeTop() {
    if (open.length > 0)
        open[open.length - 1].closeRequested();
}
