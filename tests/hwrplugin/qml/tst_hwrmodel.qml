// Tests of the QML module "com.mervo.hwr" as a keyboard's handwriting area uses it: the
// singleton, its properties and signals, and a character drawn when the built-in databases
// are there.
import QtQuick 2.0
import QtTest 1.2
import com.mervo.hwr 1.0

TestCase {
    id: testCase
    name: "HwrModel"

    SignalSpy { id: started; target: HwrModel; signalName: "characterStarted" }
    SignalSpy { id: primary; target: HwrModel; signalName: "primaryCandidateChanged" }

    // 中 in a 300 by 300 box, stroke by stroke, slanted a little.
    readonly property var zhong: [
        [[70, 100], [70, 200]],
        [[70, 100], [230, 100], [230, 200]],
        [[70, 200], [230, 200]],
        [[150, 40], [150, 270]]
    ]

    function draw(strokes) {
        for (var s = 0; s < strokes.length; ++s) {
            var line = strokes[s]
            HwrModel.beginArc(line[0][0] + 0.1 * (line[0][1] - 150), line[0][1])
            for (var p = 1; p < line.length; ++p) {
                var x0 = line[p - 1][0], y0 = line[p - 1][1], x1 = line[p][0], y1 = line[p][1]
                for (var k = 1; k <= 10; ++k) {
                    var x = x0 + (x1 - x0) * k / 10, y = y0 + (y1 - y0) * k / 10
                    HwrModel.addPoint(x + 0.1 * (y - 150), y)
                }
            }
            HwrModel.commitArc()
        }
    }

    // Before any test has touched the singleton.
    function initTestCase() {
        compare(HwrModel.primaryCandidate, "")
        compare(HwrModel.inputMode, "")
        compare(HwrModel.boxSize, Qt.size(-1, -1))
        compare(HwrModel.rowCount(), 0)
    }

    function test_theSingleton() {
        HwrModel.boxSize = Qt.size(300, 300)
        compare(HwrModel.boxSize, Qt.size(300, 300))
        HwrModel.setPhraseCandidates(["中国", "中间"])
        compare(HwrModel.rowCount(), 2)
        compare(HwrModel.data(HwrModel.index(1, 0), 257), "中间")
        HwrModel.clear()
        compare(HwrModel.rowCount(), 0)
    }

    function test_writingZhong() {
        if (!builtinHdb)
            skip("the built-in handwriting databases are not built")
        HwrModel.boxSize = Qt.size(300, 300)
        HwrModel.inputMode = "simplified"
        started.clear()
        HwrModel.beginArcAddition()
        compare(started.count, 1)
        compare(HwrModel.primaryCandidate, "")
        draw(zhong)
        tryCompare(HwrModel, "primaryCandidate", "中")
        compare(HwrModel.data(HwrModel.index(0, 0), 257), "中")
        HwrModel.endArcAddition()
    }
}
