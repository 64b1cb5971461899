// ctest-labels: window
import QtQuick 2.5
import QtQuick.LocalStorage 2.0
import QtTest 1.1
import org.nevkApp.settings 1.0 as Backend
import "qrc:/app"

// The specification index as the main form uses it: a build behind the progress panel, with the
// form disabled until 100, and the finished index handed to the filter panel's cache in the shape
// of its spec lists, the groups of each top category in the numeric order of their sort orders
// and specifications outside a published group left out.
Item {
    id: root
    width: 1024
    height: 730

    property QtObject fileManager: null
    readonly property string catalogueName: "0database01.03.2016"

    FontLoader { id: droidSans; source: "qrc:/content/DroidSans.ttf" }
    Backend.Settings { id: setting }

    Component {
        id: formComponent
        MainForm { id: mainFrom; anchors.fill: parent }
    }

    TestCase {
        name: "PreLoaderInMainForm"
        when: windowShown

        property Item form: null

        function item(name) { return findChild(form, name); }

        function titles(groups) {
            return groups.map(function (g) { return g.group.title === undefined ? "" : g.group.title; });
        }
        function specIds(group) { return group.items.map(function (s) { return s.spec_id; }); }
        function values(spec) { return spec.json; }

        function initTestCase() {
            verify(testEnv.installCatalogue(testEnv.tinyCatalogue, catalogueName, true));
            // Shape the tiny catalogue: groups with the sort orders 9 and 10 (10 sorts before 9 as
            // text), specs 2, 5 and 9 described everywhere, an ungrouped value on a product of 12.
            var db = LocalStorage.openDatabaseSync(catalogueName, "0.1", "MainDatabase", 100);
            db.transaction(function (tx) {
                tx.executeSql("UPDATE spec_group SET sort_order = 9 WHERE spec_group_id = 1");
                tx.executeSql("UPDATE spec_group SET sort_order = 10 WHERE spec_group_id = 2");
                tx.executeSql("UPDATE spec SET spec_description_id = 1 WHERE spec_id IN (2, 5, 9)");
                tx.executeSql("INSERT INTO object_has_spec (object_id, spec_id, value, sort_order) VALUES (345678, 9, 'Новинка', 9)");
            });
            root.fileManager = Qt.createQmlObject("import org.nevkApp.fileManager 1.0; FileManager {}", root,
                                                  "fileManager");
            form = formComponent.createObject(root);
            verify(form, "the main form loads");
        }

        function test_buildBehindTheProgressPanel() {
            var panel = item("preLoader");
            verify(!panel.visible, "no build at start");
            panel.start("");
            compare(panel.title, "Запуск программы");
            verify(panel.visible);
            verify(item("fon").visible);
            verify(!form.enabled);
            compare(panel.progressBar.maximumValue, 100);

            tryVerify(function () { return !panel.visible; }, 10000, "the panel goes at 100");
            compare(panel.progressBar.value, 100);
            verify(form.enabled);
            verify(!item("fon").visible);

            var specAll = item("filter").specAll;
            tryVerify(function () { return item("filter").specAll[10] !== undefined; });
            specAll = item("filter").specAll;
            var groups = specAll[10];
            compare(titles(groups), ["Основные характеристики", "Электрические параметры"],
                    "the ungrouped value of 12 is left out");
            compare(specIds(groups[0]), [1, 2]);
            compare(values(groups[0].items[0]), ["25", "40"]);
            compare(groups[0].items[0].title, "Номинальный ток, А");
            compare(specIds(groups[1]), [5]);
            compare(values(groups[1].items[0]), ["30", "100"], "values in natural order");
            compare(specAll[20], [], "a top category whose children hold no products");
            compare(specAll[30], []);
            compare(specAll[40], []);
        }

        // The filter panel draws the handed-over list: titles, chips, and a main characteristic
        // unfolded.
        function test_filterDrawsTheIndex() {
            var panel = item("preLoader");
            panel.start("");
            tryVerify(function () { return !panel.visible; }, 10000);
            var filter = item("filter");
            tryVerify(function () { return filter.specAll[10] !== undefined; });
            filter.specCurrent = filter.specAll[10];
            var entry = findChild(filter, "specEntry_1");
            verify(entry, "an entry per characteristic");
            compare(findChild(entry, "specTitle").text, "Номинальный ток, А");
            compare(entry.values, ["25", "40"]);
            verify(entry.unfolded, "a main characteristic starts unfolded");
            filter.specCurrent = [];
        }

        // A catalogue file that is not there gives no index, and the form does not stay locked.
        function test_missingCatalogueFileUnlocksTheForm() {
            var panel = item("preLoader");
            var before = testEnv.setCatalogueHash("0123456789abcdef0123456789abcdef");
            try {
                panel.start("");
                verify(!form.enabled);
                tryVerify(function () { return !panel.visible; }, 10000, "the panel goes");
                verify(form.enabled);
                verify(!item("fon").visible);
            } finally {
                testEnv.setCatalogueHash(before);
            }
        }

        function test_titleGiven() {
            var panel = item("preLoader");
            panel.start("Обновление характеристик");
            compare(panel.title, "Обновление характеристик");
            tryVerify(function () { return !panel.visible; }, 10000);
            verify(form.enabled);
        }
    }
}
