// ctest-labels: window
import QtQuick 2.5
import QtTest 1.1
import "qrc:/controls"

// A part held back until its holder is first shown: nothing is made before, the part's own
// visibility handlers see the same change as a part made at start and shown later, a part that
// hides itself hides its holder, and the form's rarely opened screens wait for their first show.
TestCase {
    id: testCase
    name: "DeferredItem"
    when: windowShown
    visible: true
    width: 400
    height: 300

    // A part that counts what it has seen.
    Component {
        id: partComponent
        Item {
            property int shownCount: 0
            property bool shownWhenComplete: false
            Component.onCompleted: shownWhenComplete = visible
            onVisibleChanged: {
                if (visible)
                    shownCount += 1
            }
        }
    }

    Component {
        id: holderComponent
        DeferredItem {
            width: 100
            height: 80
            visible: false
            component: partComponent
        }
    }

    function test_madeWhenFirstShown_data() {
        return [
            { tag: "by the component", source: "" },
            { tag: "by the document", source: "qrc:/controls/LinkText.qml" }
        ]
    }

    function test_madeWhenFirstShown(data) {
        var properties = data.source ? { component: null, source: data.source } : {}
        var holder = createTemporaryObject(holderComponent, testCase, properties)
        verify(holder)
        compare(holder.item, null, "nothing is made while the holder is hidden")
        holder.visible = true
        verify(holder.item, "made on the first show")
        compare(holder.item.width, 100)
        compare(holder.item.height, 80)
        verify(holder.item.visible)
        var made = holder.item
        holder.visible = false
        holder.visible = true
        verify(holder.item === made, "made once")
    }

    function test_partSeesItsFirstShow() {
        var holder = createTemporaryObject(holderComponent, testCase)
        holder.visible = true
        verify(!holder.item.shownWhenComplete, "complete while still hidden")
        compare(holder.item.shownCount, 1, "then shown, as a part made at start would be")
        holder.visible = false
        holder.visible = true
        compare(holder.item.shownCount, 2)
    }

    function test_makeWhileHidden() {
        var holder = createTemporaryObject(holderComponent, testCase)
        var part = holder.make()
        verify(part)
        verify(!part.visible, "made, but not shown")
        compare(part.shownCount, 0)
        holder.visible = true
        compare(part.shownCount, 1)
        verify(holder.make() === part)
    }

    function test_partHidingItselfHidesTheHolder() {
        var holder = createTemporaryObject(holderComponent, testCase)
        holder.visible = true
        holder.item.visible = false
        verify(!holder.visible, "the holder follows")
        holder.visible = true
        verify(holder.item.visible, "and shows the part again")
        compare(holder.item.shownCount, 2)
    }

    function test_partHidingItselfWhileHiddenComesBackWithTheHolder() {
        var holder = createTemporaryObject(holderComponent, testCase)
        var part = holder.make()
        part.visible = false
        verify(!holder.visible)
        holder.visible = true
        verify(part.visible, "shown with the holder")
        compare(part.shownCount, 1)
    }

    function test_holderShownAtStartMakesAtOnce() {
        var holder = createTemporaryObject(holderComponent, testCase, { visible: true })
        verify(holder.item)
        compare(holder.item.shownCount, 1)
    }
}
