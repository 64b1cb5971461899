.pragma library

// The Tab order inside a region of the window (a panel or form over a screen).

function inside(region, item) {
    for (var it = item; it; it = it.parent)
        if (it === region)
            return true;
    return false;
}

// The region's first item that Tab reaches, or null.
function first(region) {
    var next = region.nextItemInFocusChain(true);
    return next && inside(region, next) ? next : null;
}

// The region's last item that Tab reaches, or null.
function last(region) {
    var at = first(region);
    for (var guard = 0; at && guard < 1000; ++guard) {
        var next = at.nextItemInFocusChain(true);
        if (!next || !inside(region, next) || next === first(region))
            return at;
        at = next;
    }
    return at;
}
