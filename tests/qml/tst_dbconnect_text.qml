import QtQuick 2.5
import QtTest 1.1
import "qrc:/DbConnect.js" as DbConnect

// The text helpers of the catalogue queries: transliteration, natural order, the search-word
// split and the intersection of lists.
TestCase {
    name: "DbConnectText"

    function test_transliterate_data() {
        return [
            { tag: "Щётка", text: "Щётка", engToRus: false, expected: "shhyotka" },
            { tag: "capitals ЫЪ", text: "ЫЪ", engToRus: false, expected: "y'``" },
            { tag: "every letter", text: "щшчцюяёжъыэабвгдезийклмнопрстуфхь", engToRus: false,
              expected: "shhshchczyuyayozh``y'e`abvgdezijklmnoprstufx`" },
            { tag: "title", text: "Автоматические выключатели", engToRus: false,
              expected: "avtomaticheskie vy'klyuchateli" },
            { tag: "Latin and digits kept", text: "ВА-47 16A", engToRus: false, expected: "va-47 16a" },
            { tag: "shh before sh", text: "shhuka", engToRus: true, expected: "щука" },
            { tag: "upper Latin", text: "SHHI", engToRus: true, expected: "щи" },
            { tag: "mixed case is not a sequence", text: "Shh", engToRus: true, expected: "\u0441hh" },
            { tag: "back to Cyrillic", text: "avtomaticheskie vy'klyuchateli", engToRus: true,
              expected: "автоматические выключатели" },
            { tag: "signs and e`", text: "e`lektrosh``e`m", engToRus: true, expected: "электрошъэм" },
            { tag: "empty", text: "", engToRus: false, expected: "" }
        ];
    }

    function test_transliterate(data) {
        compare(DbConnect.transliterate(data.text, data.engToRus), data.expected);
    }

    function test_naturalSort_data() {
        return [
            { tag: "numbers before texts, code units", input: ["B", "a10", "a2", "10"],
              expected: ["10", "B", "a2", "a10"] },
            { tag: "fewer parts first", input: ["A1", "10A", "10", "2"], expected: ["2", "10", "10A", "A1"] },
            { tag: "007 equals 7, order kept", input: ["7", "007", "6"], expected: ["6", "7", "007"] },
            { tag: "007 equals 7, other order kept", input: ["007", "7"], expected: ["007", "7"] },
            { tag: "values of a filter", input: ["25 А", "6 А", "16 А", "1,5 А"],
              expected: ["1,5 А", "6 А", "16 А", "25 А"] },
            { tag: "empty and non-texts first", input: ["b", "", 5, "a"], expected: ["", 5, "a", "b"] }
        ];
    }

    function test_naturalSort(data) {
        var input = data.input.slice();
        compare(DbConnect.naturalSort(input), data.expected);
        compare(input, data.input, "the input array is left as it was");
    }

    function test_naturalSortWithExtractor() {
        var rows = [{ v: "x10" }, { v: "x9" }, { v: "x" }];
        var sorted = DbConnect.naturalSort(rows, function (r) { return r.v; });
        compare(sorted.map(function (r) { return r.v; }), ["x", "x9", "x10"]);
    }

    function test_splitTerms_data() {
        return [
            { tag: "blanks", text: "автомат 16", expected: ["автомат", "16"] },
            { tag: "punctuation and quotes", text: "ВА-47,'16%_А\"", expected: ["ВА", "47", "16", "А", ""] },
            { tag: "ё is a separator", text: "щётка", expected: ["щ", "тка"] },
            { tag: "Latin, Cyrillic and digits together", text: "ABCxyzАБВабв123", expected: ["ABCxyzАБВабв123"] },
            { tag: "leading separator", text: " a", expected: ["", "a"] },
            { tag: "empty", text: "", expected: [""] }
        ];
    }

    function test_splitTerms(data) {
        compare(DbConnect.splitTerms(data.text), data.expected);
    }

    function test_arrayIntersect_data() {
        return [
            { tag: "order of the first", a: [3, 1, 2], b: [2, 3], expected: [3, 2] },
            { tag: "duplicates of the first kept", a: [1, 2, 1], b: [1], expected: [1, 1] },
            { tag: "strict equality", a: [1, "1", 2], b: ["1"], expected: ["1"] },
            { tag: "nothing shared", a: [1, 2], b: [3], expected: [] },
            { tag: "empty", a: [], b: [1], expected: [] }
        ];
    }

    function test_arrayIntersect(data) {
        compare(DbConnect.array_intersect(data.a, data.b), data.expected);
    }
}
