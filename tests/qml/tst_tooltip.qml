// ctest-labels: window
import QtQuick 2.5
import QtTest 1.1
import "qrc:/controls"

// The delayed tooltip of the shared tooltip area, on a real window.
TestCase {
    id: testCase
    name: "TooltipArea"
    when: windowShown
    visible: true
    width: 400
    height: 300

    Component {
        id: areaComponent
        Rectangle {
            width: 200
            height: 100
            color: "#eeeeee"
            property alias area: area
            TooltipArea {
                id: area
                text: "Подсказка"
            }
        }
    }

    // Fires well after the tooltip delay, to show that nothing appears in the meantime.
    Timer {
        id: beyondDelay
        interval: 1300
    }
    SignalSpy {
        id: beyondDelaySpy
        target: beyondDelay
        signalName: "triggered"
    }

    function init() {
        toolTipProbe.hide()
        mouseMove(testCase, width - 5, height - 5)
        beyondDelaySpy.clear()
    }

    function waitBeyondDelay() {
        beyondDelay.restart()
        beyondDelaySpy.wait(3000)
    }

    function test_showsAfterOneSecondWhereTheMouseRests() {
        var holder = createTemporaryObject(areaComponent, testCase)
        var started = Date.now()
        mouseMove(holder, 60, 40)
        compare(toolTipProbe.visibleText(), "")
        tryVerify(function () { return toolTipProbe.visibleText() === "Подсказка" }, 4000)
        verify(Date.now() - started >= 950, "tooltip came after " + (Date.now() - started) + " ms")

        var mouse = holder.mapToGlobal(60, 40)
        var geometry = toolTipProbe.visibleGeometry()
        verify(Math.abs(geometry.x - mouse.x) < 40, "tooltip x " + geometry.x + " mouse x " + mouse.x)
        verify(Math.abs(geometry.y - mouse.y) < 40, "tooltip y " + geometry.y + " mouse y " + mouse.y)

        // Leaving hides it at once.
        mouseMove(testCase, width - 5, height - 5)
        tryVerify(function () { return toolTipProbe.visibleText() === "" }, 1000)
    }

    function test_leavingEarlyShowsNothing() {
        var holder = createTemporaryObject(areaComponent, testCase)
        mouseMove(holder, 60, 40)
        mouseMove(testCase, width - 5, height - 5)
        waitBeyondDelay()
        compare(toolTipProbe.visibleText(), "")
    }

    function test_emptyTextNeverShows_data() {
        return [
            { tag: "empty text", text: "", enabled: true },
            { tag: "disabled area", text: "Подсказка", enabled: false }
        ]
    }

    function test_emptyTextNeverShows(data) {
        var holder = createTemporaryObject(areaComponent, testCase)
        holder.area.text = data.text
        holder.area.enabled = data.enabled
        mouseMove(holder, 60, 40)
        mouseMove(holder, 61, 41)
        waitBeyondDelay()
        compare(toolTipProbe.visibleText(), "")
    }

    function test_cancelledPressHides() {
        var holder = createTemporaryObject(areaComponent, testCase)
        mouseMove(holder, 60, 40)
        tryVerify(function () { return toolTipProbe.visibleText() === "Подсказка" }, 4000)
        mousePress(holder, 60, 40)
        holder.area.enabled = false  // takes the grab away: the press is cancelled
        tryVerify(function () { return toolTipProbe.visibleText() === "" }, 1000)
        mouseRelease(holder, 60, 40)
    }
}
