import QtQuick 2.5
import org.nevkApp.backend 1.0
import "qrc:/DbConnect.js" as DbConnect

// Runs the catalogue queries for the query benchmark, as the screens call them: list results go
// into a ListModel, or for the product group's list into the backend's list, cleared before each
// call.
Item {
    id: root

    ListModel {
        id: list
    }

    ProductListModel {
        id: groupList
    }

    function open(name) {
        return DbConnect.getDatabase(name) !== null;
    }

    // Turns { "specId": [values] } into the array indexed by spec id that the filter panel builds.
    function selection(object) {
        var selected = [];
        for (var k in object)
            selected[Number(k)] = object[k];
        return selected;
    }

    // Runs one operation; `args` is a JSON text of its arguments. Returns the number of results.
    function run(op, args) {
        var a = JSON.parse(args);
        list.clear();
        groupList.clear();
        switch (op) {
        case "none":
            return 0;
        case "getAll":
            return DbConnect.getAll(a[0], a[1], a[2], a[3], a[4]).length;
        case "searchProducts":
            return DbConnect.searchProducts(list, a[0], a[1], a[2]).count;
        case "getProducts":
            return DbConnect.getProducts(list, a[0], a[1], a[2], a[3], selection(a[4])).count;
        case "getProductsIntoGroupList":
            return DbConnect.getProducts(groupList, a[0], a[1], a[2], a[3], selection(a[4])).count;
        case "getSpecProdGroup":
            return DbConnect.getSpecProdGroup(a[0]).length;
        case "getCategoriesFromFilter":
            return DbConnect.getCategoriesFromFilter(a[0], a[1], a[2], selection(a[3])).length;
        }
        console.error("Unknown operation " + op);
        return -1;
    }

    // The statements one call runs, as a JSON text of [{ sql, params }].
    function statements(op, args) {
        DbConnect.statementLog = [];
        run(op, args);
        var log = DbConnect.statementLog;
        DbConnect.statementLog = null;
        return JSON.stringify(log);
    }
}
