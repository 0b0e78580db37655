// Tests of the QML types of "com.mervo.kv4" as a keyboard uses them: creation, the
// one-argument processSymbol, the language on both types, the engine, the debug flags and
// the candidates of typed words.
import QtQuick 2.0
import QtTest 1.2
import com.mervo.kv4 1.0

TestCase {
    id: testCase
    name: "Kv4Types"

    property var aborted: []

    Kv4EngineThread {
        id: keyboard
        function abort(text) { testCase.aborted.push(text) }
    }

    Kv4Model { id: bareModel }

    SignalSpy { id: threadLanguage; target: keyboard; signalName: "languageChanged" }
    SignalSpy { id: modelLanguage; target: keyboard.engine; signalName: "languageChanged" }

    // A phone's letter rows in pixels: keys of 108 by 160, the rows set off by half a key
    // and by a key and a half.
    function giveQwerty(target) {
        var rows = ["qwertyuiop", "asdfghjkl", "zxcvbnm"]
        var offsets = [0, 54, 162]
        target.startLayout(1080, 480)
        for (var r = 0; r < rows.length; ++r) {
            for (var k = 0; k < rows[r].length; ++k) {
                target.addLayoutButton(k * 108 + offsets[r], r * 160, 108, 160, rows[r][k],
                                       rows[r][k].toUpperCase())
            }
        }
        target.finishLayout()
    }

    function rows(model, count) {
        var texts = []
        for (var row = 0; row < Math.min(count, model.rowCount()); ++row)
            texts.push(model.data(model.index(row, 0), 257))
        return texts
    }

    function test_bothTypesCreate() {
        var thread = Qt.createQmlObject("import com.mervo.kv4 1.0; Kv4EngineThread {}", testCase)
        var model = Qt.createQmlObject("import com.mervo.kv4 1.0; Kv4Model {}", testCase)
        verify(thread.engine !== null)
        compare(thread.engine.preedit, "")
        compare(model.rowCount(), 0)
        compare(model.shiftState, Kv4Model.NoShift)
        compare(Kv4Model.ShiftLocked, 2)
        thread.destroy()
        model.destroy()
    }

    function test_processSymbolWithTheSymbolAlone() {
        giveQwerty(keyboard)
        keyboard.reset()
        keyboard.processSymbol("h")
        tryCompare(keyboard.engine, "preedit", "h")
        keyboard.processSymbol("1")
        tryCompare(testCase.aborted, "length", 1)
        compare(testCase.aborted[0], "h1")
        tryCompare(keyboard.engine, "preedit", "")

        giveQwerty(bareModel)
        bareModel.processSymbol("h")
        compare(bareModel.preedit, "h")
        bareModel.resetState()
    }

    function test_languageIsAnnouncedByBothTypes() {
        threadLanguage.clear()
        modelLanguage.clear()
        var other = keyboard.language === "en" ? "fr" : "en"
        keyboard.language = other
        compare(keyboard.engine.language, other)
        compare(threadLanguage.count, 1)
        compare(modelLanguage.count, 1)

        keyboard.engine.language = other === "en" ? "fr" : "en"
        compare(keyboard.language, keyboard.engine.language)
        compare(threadLanguage.count, 2)
        compare(modelLanguage.count, 2)

        ignoreWarning('Kv4: not supported language "xx"')
        keyboard.language = "xx"
        compare(threadLanguage.count, 2)
        compare(modelLanguage.count, 2)
    }

    function test_engineIsConstant() {
        var engine = keyboard.engine
        verify(engine === keyboard.engine)
        var refused = false
        try {
            keyboard.engine = bareModel
        } catch (error) {
            refused = true
        }
        verify(refused)
        verify(keyboard.engine === engine)
    }

    function test_theTwoDebugFlagsAreIndependent() {
        keyboard.debug = true
        compare(keyboard.engine.debug, false)
        keyboard.engine.debug = true
        compare(keyboard.debug, true)
        keyboard.debug = false
        compare(keyboard.engine.debug, true)
        keyboard.engine.debug = false
    }

    function test_typingHellOffersHello() {
        keyboard.language = "en"
        giveQwerty(keyboard)
        keyboard.reset()
        var word = "hell"
        for (var i = 0; i < word.length; ++i)
            keyboard.processSymbol(word[i])
        // Either spelling, as the built-in list may hold the word from sentence starts. The
        // completion ranks below four-letter words that fit the keys ("help", "he'll", "bell").
        function offered() {
            return rows(keyboard.engine, 8).map(function(w) { return w.toLowerCase() })
                .indexOf("hello") >= 0
        }
        for (var waited = 0; waited < 5000 && !offered(); waited += 50)
            wait(50)
        verify(offered(), "hello not among " + rows(keyboard.engine, 8))
    }

    // The rows once the list after the last key has arrived and holds the awaited words
    // among its first `within`; the rows as they are when that does not happen in time.
    function rowsShowing(words, within) {
        function shown() {
            var texts = rows(keyboard.engine, within)
            return words.every(function(w) { return texts.indexOf(w) >= 0 })
        }
        for (var waited = 0; waited < 5000 && !shown(); waited += 50)
            wait(50)
        return rows(keyboard.engine, 15)
    }

    function test_whatTheKeyboardShows_data() {
        return [
            // Two-letter strings of neighbouring keys ("Tb", "Rh") do not crowd them out.
            { tag: "th", letters: "th", context: "", shift: false, words: ["the", "this"],
              within: 3 },
            // Rare forms in another case ("Hel") do not come first.
            { tag: "hel", letters: "hel", context: "", shift: false, words: ["help", "hello"],
              within: 5 },
            // A capital after a sentence end, with the shift state or by its key text alone.
            { tag: "T with shift", letters: "T", context: "I like it. ", shift: true,
              words: ["The"], within: 3 },
            { tag: "T alone", letters: "T", context: "I like it. ", shift: false,
              words: ["The"], within: 3 },
        ]
    }

    function test_whatTheKeyboardShows(data) {
        keyboard.language = "en"
        giveQwerty(keyboard)
        keyboard.reset()
        keyboard.setContext(data.context)
        for (var i = 0; i < data.letters.length; ++i) {
            var letter = data.letters[i]
            var capital = data.shift && letter !== letter.toLowerCase()
            if (capital)
                keyboard.setShiftState(1)
            keyboard.processSymbol(letter)
            if (capital)
                keyboard.setShiftState(0)
        }
        var shown = rowsShowing(data.words, data.within)
        for (var w = 0; w < data.words.length; ++w)
            verify(shown.slice(0, data.within).indexOf(data.words[w]) >= 0,
                   data.words[w] + " not among " + shown)
        if (data.letters[0] !== data.letters[0].toLowerCase()) {
            verify(shown.every(function(t) { return t[0] === t[0].toUpperCase() }),
                   "a capital typed, but not shown: " + shown)
        } else {
            compare(shown[0], shown[0].toLowerCase(), "first of " + shown)
        }
        keyboard.reset()
        keyboard.setContext("")
    }
}
