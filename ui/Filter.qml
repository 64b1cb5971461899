import QtQuick 2.5

// Placeholder until this screen is built: it carries the properties the main form reads.
Item {
    id: root

    property bool isActive: false
    property int categoryId: 0
}
