// ctest-labels: window
import QtQuick 2.5
import QtTest 1.1
import org.nevkApp.backend 1.0
import "qrc:/"

// The settings page's proxy section: the three routes as exclusive choices, the address fields
// only for a proxy given by hand, what is typed reaching the route when the editing ends, and a
// password that is taken but never shown again.
Item {
    id: root
    width: 800
    height: 400

    FontLoader { id: droidSans; source: "qrc:/content/DroidSans.ttf" }

    ProxySection {
        id: section
    }

    ScreensTestCase {
        name: "ProxySection"

        function init() {
            NetworkRoute.mode = 0
            NetworkRoute.port = 8080
            NetworkRoute.setPassword("")
        }

        function test_modes_data() {
            return [
                { tag: "by hand", value: 2, fields: true },
                { tag: "no proxy", value: 1, fields: false },
                { tag: "system", value: 0, fields: false }
            ];
        }

        function test_modes(data) {
            clickItem(findItem(section, "proxyModeRadio" + data.value));
            compare(NetworkRoute.mode, data.value);
            for (var v = 0; v <= 2; ++v)
                compare(findItem(section, "proxyModeRadio" + v).checked, v === data.value, "radio " + v);
            compare(shown(findItem(section, "manualProxyFields")), data.fields);
        }

        function test_fields_data() {
            return [
                { tag: "address", field: "proxyHostField", text: " proxy.office.example ", property: "host",
                  value: "proxy.office.example" },
                { tag: "port", field: "proxyPortField", text: "3128", property: "port", value: 3128 },
                // Not a port: the field does not take it, the route keeps the one it has.
                { tag: "port out of range", field: "proxyPortField", text: "70000", property: "port", value: 8080 },
                { tag: "user", field: "proxyUserField", text: "ivanov", property: "user", value: "ivanov" }
            ];
        }

        function test_fields(data) {
            clickItem(findItem(section, "proxyModeRadio2"));
            var field = findItem(section, data.field);
            field.text = "";
            typeText(field, data.text);
            keyClick(Qt.Key_Tab);
            compare(NetworkRoute[data.property], data.value);
        }

        function test_passwordIsTakenNotShown() {
            var field = findItem(section, "proxyPasswordField");
            verify(!shown(findItem(section, "forgetProxyPasswordButton")));
            typeText(field, "Parol-1");
            keyClick(Qt.Key_Return);
            verify(NetworkRoute.hasPassword);
            compare(field.text, "");
            compare(field.placeholderText, "сохранён");
            clickItem(findItem(section, "forgetProxyPasswordButton"));
            verify(!NetworkRoute.hasPassword);
            compare(field.placeholderText, "");
        }
    }
}
