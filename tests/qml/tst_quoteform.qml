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

        // Last: with the specification emptied there is nothing to offer.
        function test_z_noQuoteForAnEmptySpecification() {
            basketSql("DELETE FROM basket");
            basket.updateTable();
            verify(!shown(findItem(basket, "quoteButton")));
        }
    }
}
