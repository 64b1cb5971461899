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
    height: 400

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
            ];
        }

        function test_fields(data) {
            var field = findItem(section, data.field);
            field.text = "";
            typeText(field, data.text);
            keyClick(Qt.Key_Tab);
            compare(createTemporaryObject(detailsComponent, root)[data.property], data.text);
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
