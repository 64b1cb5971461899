// ctest-labels: window
import QtQuick 2.5
import QtTest 1.1
import org.nevkApp.backend 1.0
import "qrc:/"

// The settings page's dealer section: what is typed is stored when the editing ends and a fresh
// reader of app.ini sees it; a logo file that is not there is pointed out.
Item {
    id: root
    width: 800
    height: 900

    FontLoader { id: droidSans; source: "qrc:/content/DroidSans.ttf" }

    DealerSection {
        id: section
    }

    Component {
        id: detailsComponent
        DealerDetails {}
    }

    ScreensTestCase {
        name: "DealerSection"

        function test_fields_data() {
            return [
                { tag: "company", field: "dealerCompanyField", property: "company", text: "Elektrosnab LLC" },
                { tag: "address", field: "dealerAddressField", property: "address", text: "Sadovaya 1, St Petersburg" },
                { tag: "phone", field: "dealerPhoneField", property: "phone", text: "+7 812 000-00-00" },
                { tag: "email", field: "dealerEmailField", property: "email", text: "sales@example.ru" },
                { tag: "INN", field: "dealerInnField", property: "inn", text: "7801234567" },
                { tag: "bank", field: "dealerBankField", property: "bank", text: "PAO Bank" },
                { tag: "BIK", field: "dealerBikField", property: "bik", text: "044030001" },
                { tag: "signer", field: "dealerSignerNameField", property: "signerName", text: "Petrov P. P." },
                { tag: "number prefix", field: "dealerNumberPrefixField", property: "numberPrefix", text: "KP-" },
            ];
        }

        function test_fields(data) {
            var field = findItem(section, data.field);
            field.text = "";
            typeText(field, data.text);
            keyClick(Qt.Key_Tab);
            compare(createTemporaryObject(detailsComponent, root)[data.property], data.text);
        }

        // The next number: a whole number from 1; what else is typed leaves the stored one.
        function test_nextNumber_data() {
            return [
                { tag: "a number", text: "41", stored: 41 },
                { tag: "zero is refused", text: "0", stored: 41 },
            ];
        }

        function test_nextNumber(data) {
            var field = findItem(section, "dealerNextNumberField");
            field.text = "";
            typeText(field, data.text);
            keyClick(Qt.Key_Tab);
            compare(createTemporaryObject(detailsComponent, root).nextNumber, data.stored);
            tryCompare(field, "text", String(data.stored));
        }

        function test_missingStampIsPointedOut() {
            var field = findItem(section, "dealerStampField");
            typeText(field, "/nowhere/stamp.png");
            keyClick(Qt.Key_Return);
            compare(section.dealer.stampFile, "/nowhere/stamp.png");
            compare(findItem(section, "dealerStampProblemText").text, "Файл печати не найден");
            clickItem(findItem(section, "dealerStampClearButton"));
            compare(section.dealer.stampFile, "");
        }

        function test_missingLogoIsPointedOut() {
            var field = findItem(section, "dealerLogoField");
            var problem = findItem(section, "dealerLogoProblemText");
            field.text = "";
            typeText(field, "/nowhere/logo.png");
            keyClick(Qt.Key_Return);
            compare(section.dealer.logoFile, "/nowhere/logo.png");
            verify(shown(problem));
            compare(problem.text, "Файл логотипа не найден");
            verify(shown(findItem(section, "dealerLogoClearButton")));
            clickItem(findItem(section, "dealerLogoClearButton"));
            compare(section.dealer.logoFile, "");
            verify(!shown(problem));
        }
    }
}
