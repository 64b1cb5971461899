// ctest-labels: window
import QtQuick 2.5
import QtTest 1.1
import "qrc:/app"

// The status bar's download progress: shown only while something downloads, the bar filled by
// the done share (a running piece while the size is unknown), the figures beside it and, with
// what downloads, in the tooltip, and the cross asking to cancel.
TestCase {
    id: testCase
    name: "TransferBar"
    when: windowShown
    visible: true
    width: 800
    height: 60

    Component {
        id: barComponent
        Rectangle {
            width: 800
            height: 28
            color: "#f7f7f7"
            property alias bar: bar
            property alias transfer: transfer
            QtObject {
                id: transfer
                property bool active: true
                property string kind: "catalogue"
                property real fraction: 0.25
                property string text: "12,0 из 48,0 МБ · 1,2 МБ/с · осталось 30 с"
            }
            TransferBar {
                id: bar
                anchors.right: parent.right
                transfer: transfer
            }
        }
    }

    SignalSpy {
        id: cancelSpy
        signalName: "cancelRequested"
    }

    function child(item, name) {
        var found = findChild(item, name)
        verify(found, name)
        return found
    }

    function test_figuresAndBar_data() {
        return [
            { tag: "catalogue", kind: "catalogue", fraction: 0.25, fill: 25,
              tooltip: "Загрузка каталога: " },
            { tag: "program", kind: "program", fraction: 1, fill: 100,
              tooltip: "Загрузка новой версии программы: " },
            { tag: "documents", kind: "files", fraction: 0.5, fill: 50, tooltip: "Загрузка документов: " },
        ]
    }
    function test_figuresAndBar(data) {
        var holder = createTemporaryObject(barComponent, testCase)
        holder.transfer.kind = data.kind
        holder.transfer.fraction = data.fraction
        verify(holder.bar.visible)
        compare(child(holder.bar, "transferText").text, holder.transfer.text)
        compare(child(holder.bar, "transferBar").width, 100)
        compare(child(holder.bar, "transferBarFill").width, data.fill)
        compare(child(holder.bar, "transferTooltipArea").text, data.tooltip + holder.transfer.text)
        holder.transfer.text = "13,0 из 48,0 МБ"
        compare(child(holder.bar, "transferText").text, "13,0 из 48,0 МБ")
    }

    function test_hiddenWhenNothingDownloads() {
        var holder = createTemporaryObject(barComponent, testCase)
        holder.transfer.active = false
        verify(!holder.bar.visible)
        compare(child(holder.bar, "transferTooltipArea").text, "")
        holder.transfer.active = true
        verify(holder.bar.visible)
    }

    function test_unknownSizeRunsAPiece() {
        var holder = createTemporaryObject(barComponent, testCase)
        holder.transfer.fraction = -1
        var fill = child(holder.bar, "transferBarFill")
        compare(fill.width, 30)
        var first = fill.x
        tryVerify(function () { return fill.x !== first }, 2000)
        holder.transfer.fraction = 0.5
        compare(fill.width, 50)
        compare(fill.x, 0)
    }

    function test_longFiguresAreCutShort() {
        var holder = createTemporaryObject(barComponent, testCase)
        holder.transfer.text = new Array(60).join("152 из 1 204 файлов · ")
        var text = child(holder.bar, "transferText")
        compare(text.width, holder.bar.maximumTextWidth)
        verify(holder.bar.width < 600)
    }

    function test_crossAsksToCancel() {
        var holder = createTemporaryObject(barComponent, testCase)
        cancelSpy.target = holder.bar
        cancelSpy.clear()
        var cross = child(holder.bar, "transferCancelImage")
        mouseClick(cross, cross.width / 2, cross.height / 2)
        compare(cancelSpy.count, 1)
        compare(child(holder.bar, "transferCancelArea").text, "Отменить загрузку")
        holder.transfer.kind = "files"
        compare(child(holder.bar, "transferCancelArea").text, "Остановить загрузку документов")
    }
}
