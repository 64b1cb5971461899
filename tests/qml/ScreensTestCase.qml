import QtQuick 2.5
import QtTest 1.1

// Shared steps of the screens' tests: installing the tiny catalogue, building the screens and
// finding their items.
TestCase {
    id: testCase

    when: windowShown

    // Finds the first item below `parent` with this objectName whose `where` holds.
    function findItem(parent, name, where) {
        if (!parent)
            return null;
        var kids = parent.children || [];
        for (var i = 0; i < kids.length; ++i) {
            var kid = kids[i];
            if (kid.objectName === name && (!where || where(kid)))
                return kid;
            var found = findItem(kid, name, where);
            if (found)
                return found;
        }
        if (parent.contentItem && parent.contentItem !== parent) {
            var inContent = findItem(parent.contentItem, name, where);
            if (inContent)
                return inContent;
        }
        return null;
    }

    // Every item below `parent` with this objectName.
    function findAll(parent, name, out) {
        out = out || [];
        if (!parent)
            return out;
        var kids = parent.children || [];
        for (var i = 0; i < kids.length; ++i) {
            if (kids[i].objectName === name)
                out.push(kids[i]);
            findAll(kids[i], name, out);
        }
        return out;
    }

    // Whether the item and all its ancestors are visible.
    function shown(item) {
        for (var it = item; it; it = it.parent)
            if (!it.visible)
                return false;
        return true;
    }

    function clickItem(item) {
        verify(item, "item to click exists");
        mouseClick(item, item.width / 2, item.height / 2);
    }

    function typeText(item, text) {
        item.forceActiveFocus();
        for (var i = 0; i < text.length; ++i)
            keyClick(text.charAt(i));
    }
}
