// ctest-labels: window
import QtQuick 2.5
import QtQuick.LocalStorage 2.0
import QtTest 1.1
import org.nevkApp.fileManager 1.0
import org.nevkApp.backend 1.0
import org.nevkApp.settings 1.0 as Backend
import "qrc:/"

// The quote form on the real specification screen, over a basket filled through the real store:
// its defaults, the VAT choice taken from the preference, the input it refuses before any
// dialog opens, and a quote made to a chosen path with the status line that reports it.
Item {
    id: mainFrom
    width: 1024
    height: 700

    property string bQuantity: "(0)"

    FontLoader { id: droidSans; source: "qrc:/content/DroidSans.ttf" }
    Backend.Settings { id: setting }
    FileManager { id: fileManager }
    QuoteMaker { id: maker }

    Basket {
        id: basket
        anchors.fill: parent
        visible: false
    }

    ScreensTestCase {
        id: test
        name: "QuoteForm"

        function initTestCase() {
            verify(testEnv.installCatalogue(testEnv.tinyCatalogue, "catalogue-tiny", true));
            basketSql("DELETE FROM basket");
            basketSql("INSERT INTO basket (product_id, quantity, title, measure, price_value, weight, volume) "
                      + "VALUES (123456, 3, 'Выключатель автоматический ВА-101 1P C16', 'шт', 38900, 0.115, 0.00018)");
            basketSql("INSERT INTO basket (product_id, quantity, title, measure, price_value, weight, volume) "
                      + "VALUES (890123, 1, 'Светильник светодиодный ДПО-36 Вт', 'шт', NULL, 1.1, 0.009)");
            basket.visible = true;
        }

        function form() { return findItem(basket, "quoteForm"); }
        function field(name) { return findItem(basket, name); }

        function openForm() {
            var button = findItem(basket, "quoteButton");
            verify(shown(button));
            clickItem(button);
            tryCompare(form(), "visible", true);
        }

        function cleanup() {
            form().close();
        }

        function test_defaults_data() {
            return [{ tag: "VAT preference on", vat: true }, { tag: "VAT preference off", vat: false }];
        }

        function test_defaults(data) {
            setting.isVat = data.vat;
            openForm();
            compare(field("quoteValidityField").text, "10");
            compare(field("quoteDiscountField").text, "0");
            compare(field("quoteVatCheckBox").checked, data.vat);
            verify(field("quoteFormatRadio_both").checked);
            verify(!shown(field("quoteErrorText")));
            verify(field("quoteCustomerField").activeFocus, "the customer field takes the keyboard");
        }

        function test_refused_data() {
            return [
                { tag: "no customer", customer: "", days: "10", discount: "0", message: "Укажите заказчика" },
                { tag: "discount over 100", customer: "ООО Ромашка", days: "10", discount: "150",
                  message: "от −100 до 100" },
                { tag: "markup over 100", customer: "ООО Ромашка", days: "10", discount: "-101",
                  message: "от −100 до 100" },
                { tag: "validity 0 days", customer: "ООО Ромашка", days: "0", discount: "5",
                  message: "от 1 до 365" },
            ];
        }

        function test_refused(data) {
            openForm();
            field("quoteCustomerField").text = data.customer;
            field("quoteValidityField").text = data.days;
            field("quoteDiscountField").text = data.discount;
            clickItem(field("quoteSaveButton"));
            var error = field("quoteErrorText");
            verify(shown(error));
            verify(error.text.indexOf(data.message) >= 0, error.text);
            verify(shown(field("quoteSaveButton")), "the form stays open for the correction");
        }

        function test_escapeCloses() {
            openForm();
            keyClick(Qt.Key_Escape);
            verify(!form().visible);
        }

        function test_typedDiscountKeepsToItsPattern() {
            openForm();
            var discount = field("quoteDiscountField");
            discount.text = "";
            typeText(discount, "-12,5x%");
            compare(discount.text, "-12,5");
        }

        function test_makesTheQuote() {
            openForm();
            field("quoteCustomerField").text = "ООО «Ромашка»";
            clickItem(field("quoteFormatRadio_pdf"));
            clickItem(field("quoteFormatRadio_both"));
            var path = maker.proposedPath("ООО «Ромашка»", "both");
            verify(path.indexOf("/data/Documents/КП ООО «Ромашка» ") > 0, path);
            form().makeAt(path);
            var stem = path.substring(0, path.length - 5);
            compare(form().savedFiles, [stem + ".xlsx", stem + ".pdf"]);
            verify(fileManager.status.indexOf("Коммерческое предложение сохранено: ") === 0, fileManager.status);
            verify(shown(field("quoteSavedText")));
            verify(shown(field("quoteCloseButton")));
            verify(!shown(field("quoteSaveButton")));
            grabImage(mainFrom).save(testEnv.artifactsDir + "/quote-form-saved.png");
            clickItem(field("quoteCloseButton"));
            verify(!form().visible);
        }

        // The preview shows the lines as the quote will: with a line outside the catalogue typed
        // below the catalogue lines, the general discount, and a discount of a line's own.
        function test_previewFollowsTheForm() {
            var freeLines = findItem(basket, "freeLines");
            verify(shown(freeLines));
            field("freeLineTitle0").text = "Монтаж щита";
            field("freeLineQuantity0").text = "2";
            field("freeLinePrice0").text = "1500,50";
            field("freeLine0").commit();
            tryCompare(findItem(basket, "freeLinesTotalText"), "visible", true);
            compare(field("freeLineCost0").text.replace(/\s/g, " "), setting.isVat ? "3 601,20" : "3 001,00");

            openForm();
            vatOff();
            field("quoteDiscountField").text = "10";
            var preview = field("quotePreview");
            tryVerify(function () { return shown(preview) && preview.lines.length === 3; });
            compare(preview.lines[2].article, "вне каталога");
            tryVerify(function () { return preview.lines[0].discount === "10"; });
            compare(preview.lines[0].sum, "1 050,30");  // 389,00 − 10 % = 350,10, × 3
            compare(preview.lines[2].sum, "2 700,90");  // 1 500,50 − 10 % = 1 350,45, × 2
            var own = field("quoteLineDiscountField0");
            own.text = "0";
            own.editingFinished();
            tryCompare(preview.lines[0], "sum", "1 167,00");
            compare(preview.lines[0].discountSource, "own");
            compare(field("quotePreviewWords").text,
                    "Итого: 4 641,48 руб. (четыре тысячи шестьсот сорок один рубль 48 копеек), в т. ч. НДС 20 % 773,58 руб.");
            grabImage(mainFrom).save(testEnv.artifactsDir + "/quote-form-preview.png");
            form().close();
            freeLines.specifications.removeFreeLine(0);
        }

        function vatOff() {
            if (field("quoteVatCheckBox").checked)
                clickItem(field("quoteVatCheckBox"));
        }

        // A customer made in the form's list with a condition on a category: it applies to the
        // lines of that category and the customer's name fills the field.
        function test_customerConditions() {
            openForm();
            vatOff();
            // The preview of the VAT choice lays the form out anew: click once it is drawn.
            waitForRendering(mainFrom);
            clickItem(field("quoteCustomersButton"));
            var editor = field("customerEditor");
            tryCompare(editor, "visible", true);
            verify(editor.categories.length > 5);
            field("customerNameFieldInput").text = "ООО «Светлый дом»";
            field("customerInnFieldInput").text = "7812345678";
            clickItem(field("conditionAddButton"));
            var lighting = -1;
            for (var i = 0; i < editor.categories.length; ++i) {
                if (editor.categories[i].title === "Светотехника")
                    lighting = editor.categories[i].id;
            }
            verify(lighting > 0);
            editor.setCondition(0, "categoryId", lighting);
            editor.setCondition(0, "percent", "7,5");
            clickItem(field("conditionAddButton"));
            editor.setCondition(1, "brand", 3);
            editor.setCondition(1, "percent", "3");
            field("customerInnFieldInput").text = "123";
            clickItem(field("customerSaveButton"));
            verify(field("customerProblemText").text.indexOf("ИНН") === 0, field("customerProblemText").text);
            field("customerInnFieldInput").text = "7812345678";
            clickItem(field("customerSaveButton"));
            tryCompare(editor, "visible", false);
            compare(field("quoteCustomerField").text, "ООО «Светлый дом»");
            verify(form().customerId > 0);
            var preview = field("quotePreview");
            tryVerify(function () { return preview.lines.length === 2 && preview.lines[1].discountSource === "customer"; });
            compare(preview.lines[1].discount, "7,5");   // the luminaire, by its category
            compare(preview.lines[0].discountSource, "general");  // the breaker: brand 1, not 3
            compare(field("quoteCustomerBox").currentText, "ООО «Светлый дом»");
        }

        // After the save, "Печать" hands the pages to the print dialog and "Отправить по почте"
        // the PDF to the mail program, as the test desktop records them.
        function test_printAndMail() {
            openForm();
            field("quoteCustomerField").text = "ООО «Ромашка»";
            var path = maker.proposedPath("ООО «Ромашка» печать", "both");
            form().makeAt(path);
            verify(shown(field("quotePrintButton")));
            desktopCapture.clear();
            clickItem(field("quotePrintButton"));
            compare(desktopCapture.requests.length, 1);
            verify(desktopCapture.requests[0].indexOf("print Коммерческое предложение № ") === 0, desktopCapture.requests[0]);
            verify(fileManager.status.indexOf("отправлено на печать") > 0, fileManager.status);
            clickItem(field("quoteMailButton"));
            var pdf = path.substring(0, path.length - 5) + ".pdf";
            verify(desktopCapture.requests[1].indexOf("mail " + pdf + "\tКоммерческое предложение № ") === 0,
                   desktopCapture.requests[1]);
            verify(fileManager.status.indexOf("Открыта почтовая программа") === 0, fileManager.status);
            desktopCapture.refuseMail = true;
            clickItem(field("quoteMailButton"));
            desktopCapture.refuseMail = false;
            verify(fileManager.status.indexOf("показан в папке") > 0, fileManager.status);
            compare(desktopCapture.count, 1);  // the folder of the file
        }

        // Last: with the specification emptied there is nothing to offer.
        function test_z_noQuoteForAnEmptySpecification() {
            basketSql("DELETE FROM basket");
            basket.updateTable();
            verify(!shown(findItem(basket, "quoteButton")));
        }
    }
}
