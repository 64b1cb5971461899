import QtQuick 2.5
import QtQuick.Controls 1.4

// A one-line text field that a screen reader names after the caption just before it in its row,
// or after its placeholder where there is none.
TextField {
    id: root

    readonly property string caption: {
        var kids = parent ? parent.children : [];
        for (var i = 1; i < kids.length; ++i) {
            var before = kids[i - 1];
            if (kids[i] === root && before.text !== undefined && !("placeholderText" in before))
                return before.text;
        }
        return placeholderText;
    }

    Accessible.name: caption
    // A password field's name is never read (it is its text elsewhere): its description says it.
    Accessible.description: Accessible.passwordEdit ? caption : placeholderText
}
