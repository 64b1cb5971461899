// ctest-labels: window
import QtQuick 2.5
import QtQuick.LocalStorage 2.0
import QtTest 1.1

// The backend and the UI's LocalStorage agree on which file a logical name is.
TestCase {
    name: "OfflineStorage"

    function test_uiOpensTheFileTheBackendNames() {
        verify(testEnv.installCatalogue(testEnv.sourceDir + "/tests/fixtures/info-only.sqlite", "0database07.03.2016", false))
        var db = LocalStorage.openDatabaseSync("0database07.03.2016", "0.1", "MainDatabase", 100)
        var date = ""
        db.readTransaction(function (tx) { date = tx.executeSql("SELECT date FROM info").rows.item(0).date })
        compare(date, "01.03.2016")
    }

    function test_emptyNameCreatesItsDescriptor() {
        var db = LocalStorage.openDatabaseSync("", "0.1", "MainDatabase", 100)
        verify(db)
        compare(testEnv.descriptorOf(""), "0.1 MainDatabase")
    }

    function test_otherVersionDoesNotOpen() {
        verify(testEnv.installCatalogue(testEnv.sourceDir + "/tests/fixtures/info-only.sqlite", "version-two", false))
        verify(testEnv.setDescriptorVersion("version-two", "0.2"))
        var failed = false
        try {
            LocalStorage.openDatabaseSync("version-two", "0.1", "MainDatabase", 100)
        } catch (e) {
            failed = true
        }
        verify(failed, "a descriptor with Version 0.2 refuses the open")
    }
}
