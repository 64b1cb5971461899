// ctest-labels: window
import QtQuick 2.5
import QtTest 1.1
import "qrc:/choosing"

// The package-quantity note beside the quantity fields: when it shows, what "до M" rounds to, and
// that the basket changes only on its click (the card, a group's table and the specification).
ScreensFixture {
    id: fixture

    // The font the notes are written in, for the notes this test makes itself.
    FontLoader { id: droidSans; source: "qrc:/content/DroidSans.ttf" }

    Component {
        id: noteComponent
        PackageNote {}
    }

    ScreensTestCase {
        name: "PackageNote"

        property Item form

        function initTestCase() {
            form = fixture.start();
        }

        function init() {
            basketSql("DELETE FROM basket");
            form.bQuantity = "(0)";
        }

        function test_note_data() {
            return [
                { tag: "one below a package", pack: 12, quantity: "11", shown: true, text: "кратно 12", upTo: 12 },
                { tag: "one above", pack: 12, quantity: "13", shown: true, text: "кратно 12", upTo: 24 },
                { tag: "a multiple", pack: 12, quantity: "24", shown: false },
                { tag: "packed by one", pack: 1, quantity: "7", shown: false },
                { tag: "no package quantity", pack: "", quantity: "7", shown: false },
                { tag: "empty field", pack: 4, quantity: "", shown: false },
                { tag: "zero", pack: 4, quantity: "0", shown: false },
                { tag: "number, not text", pack: 4, quantity: 5, shown: true, text: "кратно 4", upTo: 8 },
                { tag: "beyond five digits: no link", pack: 1000, quantity: "99001", shown: true, text: "кратно 1000", upTo: 0 }
            ];
        }

        function test_note(data) {
            var note = createTemporaryObject(noteComponent, fixture, { packageQuantity: data.pack, quantity: data.quantity });
            compare(note.visible, data.shown);
            if (!data.shown)
                return;
            compare(findItem(note, "packageNoteText").text, data.text);
            var link = findItem(note, "packageRoundUpLink");
            compare(link.visible, data.upTo > 0);
            if (data.upTo > 0)
                compare(link.text, "до " + data.upTo);
        }

        function test_cardRoundsUpOnlyOnTheClick() {
            var card = findItem(form, "productPage");
            findItem(form, "mainCategories").visible = false;
            card.visible = true;
            card.setup(123456);   // packed by 12
            var column = findItem(form, "productRight");
            var note = findItem(column, "cardPackageNote");
            verify(!note.visible, "no note before the product is in the basket");
            clickItem(findItem(column, "addToBasketButton"));
            verify(note.visible);
            compare(findItem(note, "packageRoundUpLink").text, "до 12");
            compare(basketQuantity(123456), 1, "nothing is rounded without the click");
            var field = findItem(findItem(column, "cardBuyButton"), "quantityField");
            field.selectAll();
            typeText(field, "13");
            compare(basketQuantity(123456), 13);
            compare(findItem(note, "packageRoundUpLink").text, "до 24");
            clickItem(findItem(note, "packageRoundUpLink"));
            compare(basketQuantity(123456), 24);
            compare(field.text, "24");
            verify(!note.visible);
            compare(form.bQuantity, "(24)");
        }

        function test_tableAndSpecificationRoundUp() {
            var group = findItem(form, "prodCategoris");
            findItem(form, "productPage").visible = false;
            findItem(form, "mainCategories").visible = false;
            group.visible = true;
            group.setModel(111);
            var row = productRow(findItem(group, "productList"), 123459);   // packed by 4
            var height = row.height;
            clickItem(findItem(row, "addToBasketButton"));
            var note = findItem(row, "packageNote");
            verify(note.visible);
            compare(row.height, height, "the row keeps its height, so the rows below stay put");
            var button = findItem(row, "buyButton");
            verify(note.mapToItem(row, 0, note.height).y <= row.height, "the note stays inside its row");
            verify(note.mapToItem(row, 0, 0).y >= button.mapToItem(row, 0, button.height).y - 1, "under the button");
            compare(findItem(note, "packageNoteText").text, "кратно 4");
            clickItem(findItem(note, "packageRoundUpLink"));
            compare(basketQuantity(123459), 4);
            verify(!note.visible);

            basketSql("UPDATE basket SET quantity = 6 WHERE product_id = 123459");
            group.visible = false;
            var basket = findItem(form, "basket");
            basket.visible = true;
            var basketRow = null;
            tryVerify(function () { basketRow = findItem(basket, "basketRow0"); return !!basketRow; }, 3000);
            var basketNote = findItem(basketRow, "packageNote");
            verify(basketNote.visible);
            compare(findItem(basketNote, "packageRoundUpLink").text, "до 8");
            compare(basketQuantity(123459), 6);
            clickItem(findItem(basketNote, "packageRoundUpLink"));
            compare(basketQuantity(123459), 8);
            compare(findItem(basketRow, "quantityField").text, "8");
            compare(findItem(basket, "countText").text, "8");
            basket.visible = false;
        }
    }
}
