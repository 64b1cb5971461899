import QtQuick 2.5
import QtQuick.Controls 1.4
import QtQuick.Controls.Styles 1.4
import QtQuick.Dialogs 1.2
import org.nevkApp.backend 1.0
import "Format.js" as Format
import "quote"

// The quote form over the specification screen: customer (typed, or one of the dealer's customers
// with their discount conditions), project, how long the prices hold, a general discount (a
// markup with a minus sign), VAT in the prices or not, and the file format, above a preview of
// the lines and totals as they will be written, where a line gets a discount of its own. It asks
// for the file with the toolkit's save dialog, asks before replacing the other format's file of
// the same name, makes the quote under the next number, and then prints or mails it; the outcome
// goes to the status line.
Rectangle {
    id: root

    // The files the last save wrote; while set, the form shows them instead of its fields.
    property var savedFiles: []
    // The path chosen in the save dialog, kept while the replace question is open.
    property string pendingPath: ""
    readonly property var formats: [
        { value: "xlsx", text: "XLSX" },
        { value: "pdf", text: "PDF" },
        { value: "both", text: "XLSX и PDF" }
    ]
    property string format: "both"
    // The chosen customer of the customers list (0: the typed name only), and the lines' own
    // discounts typed in the preview, by line key.
    property var customerId: 0
    property var lineDiscounts: ({})
    // What the quote will show (QuoteMaker.preview()).
    property var preview: ({})

    // From the specification: the marks of rows the catalogue now prices or names differently (by
    // article), its rows the catalogue no longer has, and the customer it was saved with.
    property var marks: ({})
    property var missingRows: []
    property string savedCustomer: ""
    // What the quote will not show as the catalogue has it, one line per row, before it is written.
    readonly property var markedLines: Object.keys(marks).map(function (article) {
        var m = marks[article];
        return article + " " + m.oldTitle + (m.priceChanged
            ? ": " + (m.hasOldPrice ? Format.price(m.oldPrice, vatCheck.checked, false) : "без цены") + " → "
              + (m.hasNewPrice ? Format.price(m.newPrice, vatCheck.checked, false) : "без цены")
            : ": изменено описание");
    })
    readonly property var missingLines: missingRows.map(function (row) {
        return row.product_id + " " + row.title;
    })
    function listed(lines) {
        var shown = lines.slice(0, 6).join("\n");
        return lines.length > 6 ? shown + "\nи ещё " + (lines.length - 6) : shown;
    }

    function open() {
        savedFiles = [];
        if (savedCustomer !== "")
            customerField.text = savedCustomer;
        errorText.text = "";
        vatCheck.checked = setting.isVat;
        customerId = 0;
        customerBox.currentIndex = 0;
        lineDiscounts = {};
        visible = true;
        refreshPreview();
        customerField.forceActiveFocus();
    }

    function close() {
        visible = false;
    }

    // The desktop opens only what lies in the program's data folder; elsewhere the user opens it.
    function openSaved(path) {
        if (!Desktop.openPath(path))
            fileManager.status = "Откройте сохранённое предложение сами: " + path;
        close();
    }

    function form() {
        return {
            customer: customerField.text,
            project: projectField.text,
            validDays: validityField.text,
            discount: discountField.text,
            withVat: vatCheck.checked,
            format: root.format,
            customerId: root.customerId,
            lineDiscounts: root.lineDiscounts
        };
    }

    function refreshPreview() {
        if (visible)
            preview = maker.preview(form());
    }

    // A customer of the list: its name goes into the field, its conditions into the quote.
    function chooseCustomer(id) {
        var list = customerBook.list;
        customerId = 0;
        customerBox.currentIndex = 0;
        for (var i = 0; i < list.length; ++i) {
            if (list[i].id === id) {
                customerId = id;
                customerField.text = list[i].name;
                customerBox.currentIndex = i + 1;
            }
        }
        refreshPreview();
    }

    function setLineDiscount(key, text) {
        var copy = Object.assign({}, lineDiscounts);
        if (text.trim() === "")
            delete copy[key];
        else
            copy[key] = text;
        lineDiscounts = copy;
        refreshPreview();
    }

    // "Печать" and "Отправить по почте" for the quote written last.
    function report(result) {
        fileManager.status = result.message;
        errorText.text = result.ok ? "" : result.message;
    }

    function save() {
        var problem = maker.check(form());
        errorText.text = problem;
        if (problem !== "")
            return;
        var path = maker.chooseFile(customerField.text, root.format);
        if (path === "")
            return;
        var others = maker.otherExistingFiles(path, root.format);
        if (others.length > 0) {
            pendingPath = path;
            replaceDialog.text = "Файл " + others.join(", ") + " уже существует. Заменить его?";
            replaceDialog.open();
            return;
        }
        makeAt(path);
    }

    function makeAt(path) {
        var result = maker.make(form(), path);
        fileManager.status = result.message;
        if (result.ok) {
            savedFiles = result.files;
            errorText.text = "";
        } else {
            errorText.text = result.message;
        }
    }

    color: "#80808080"
    visible: false
    z: 50
    EscapeCloses {
        panel: root
        onCloseRequested: root.close()
    }

    QuoteMaker {
        id: maker
    }
    Customers {
        id: customerBook
        objectName: "customerBook"
    }
    // The preview follows the fields once typing pauses.
    Timer {
        id: previewTimer
        interval: 200
        onTriggered: root.refreshPreview()
    }

    MessageDialog {
        id: replaceDialog
        title: "Замена файла"
        icon: StandardIcon.Question
        standardButtons: StandardButton.Yes | StandardButton.No
        onYes: root.makeAt(root.pendingPath)
    }

    // The shade takes every click, so the screen below waits until the form is closed.
    MouseArea {
        anchors.fill: parent
        hoverEnabled: true
    }

    component Label: Text {
        width: 190
        font.family: droidSans.name
        font.pixelSize: 13
        anchors.verticalCenter: parent ? parent.verticalCenter : undefined
    }
    component Field: TextField {
        width: 280
        font.family: droidSans.name
        font.pixelSize: 13
    }

    Rectangle {
        objectName: "quotePanel"
        anchors.centerIn: parent
        width: Math.min(root.width - 40, 940)
        height: content.height + 30
        color: "#ffffff"

        Column {
            id: content
            x: 15
            y: 15
            width: parent.width - 30
            spacing: 10

            Text {
                text: "Коммерческое предложение"
                font.family: droidSans.name
                font.pixelSize: 16
                font.bold: true
            }

            // Marked and withdrawn rows, said before the file is written.
            Column {
                objectName: "quoteRowsNotice"
                width: parent.width
                spacing: 4
                visible: root.savedFiles.length === 0 && (root.markedLines.length > 0 || root.missingLines.length > 0)
                Text {
                    objectName: "quoteMarkedText"
                    width: parent.width
                    visible: root.markedLines.length > 0
                    wrapMode: Text.Wrap
                    color: "#F86608"
                    font.family: droidSans.name
                    font.pixelSize: 12
                    text: "В каталоге изменились цены или описания строк: " + root.markedLines.length
                          + ". В предложении будут цены спецификации; чтобы взять цены каталога, нажмите «Принять новые цены».\n"
                          + root.listed(root.markedLines)
                }
                Text {
                    objectName: "quoteMissingText"
                    width: parent.width
                    visible: root.missingLines.length > 0
                    wrapMode: Text.Wrap
                    color: "#c62828"
                    font.family: droidSans.name
                    font.pixelSize: 12
                    text: "Нет в текущем каталоге, в предложение не войдут строк: " + root.missingLines.length + "\n"
                          + root.listed(root.missingLines)
                }
            }

            Column {
                spacing: 8
                visible: root.savedFiles.length === 0

                Row {
                    spacing: 10
                    Label { text: "Заказчик" }
                    Field {
                        id: customerField
                        objectName: "quoteCustomerField"
                        maximumLength: 2000
                        onTextChanged: previewTimer.restart()
                    }
                    ComboBox {
                        id: customerBox
                        objectName: "quoteCustomerBox"
                        width: 220
                        model: ["Из списка заказчиков…"].concat(customerBook.list.map(function (c) { return c.name; }))
                        onActivated: root.chooseCustomer(index === 0 ? 0 : customerBook.list[index - 1].id)
                    }
                    BasketButton {
                        objectName: "quoteCustomersButton"
                        width: 100
                        color: "grey"
                        anchors.verticalCenter: parent.verticalCenter
                        text: "Заказчики…"
                        onClicked: {
                            customerEditor.categories = maker.categoryChoices();
                            var list = customerBook.list;
                            var current = null;
                            for (var i = 0; i < list.length; ++i) {
                                if (list[i].id === root.customerId)
                                    current = list[i];
                            }
                            customerEditor.edit(current);
                            customerEditor.visible = true;
                        }
                    }
                }
                Row {
                    spacing: 10
                    Label { text: "Проект" }
                    Field { id: projectField; objectName: "quoteProjectField"; maximumLength: 2000 }
                }
                Row {
                    spacing: 10
                    Label { text: "Цены действительны, дней" }
                    Field {
                        id: validityField
                        objectName: "quoteValidityField"
                        width: 80
                        text: "10"
                        validator: RegExpValidator { regExp: /\d{0,3}/ }
                    }
                }
                Row {
                    spacing: 10
                    Label { text: "Скидка, % (наценка: минус)" }
                    Field {
                        id: discountField
                        objectName: "quoteDiscountField"
                        width: 80
                        text: "0"
                        validator: RegExpValidator { regExp: /[-−]?\d{0,3}([.,]\d{0,2})?/ }
                        onTextChanged: previewTimer.restart()
                    }
                }
                CheckBox {
                    id: vatCheck
                    objectName: "quoteVatCheckBox"
                    text: "Цены с НДС 20%"
                    onCheckedChanged: previewTimer.restart()
                    style: CheckBoxStyle {
                        label: Text {
                            text: control.text
                            font.family: droidSans.name
                            font.pixelSize: 13
                        }
                    }
                }
                ExclusiveGroup { id: formatGroup }
                Row {
                    spacing: 10
                    Label { text: "Формат файла" }
                    Row {
                        spacing: 15
                        Repeater {
                            model: root.formats
                            RadioButton {
                                objectName: "quoteFormatRadio_" + modelData.value
                                anchors.verticalCenter: parent.verticalCenter
                                text: modelData.text
                                exclusiveGroup: formatGroup
                                checked: root.format === modelData.value
                                onClicked: root.format = modelData.value
                                style: RadioButtonStyle {
                                    label: Text {
                                        text: control.text
                                        font.family: droidSans.name
                                        font.pixelSize: 13
                                    }
                                }
                            }
                        }
                    }
                }
            }

            Text {
                objectName: "quoteNumberText"
                visible: root.savedFiles.length === 0
                text: "Номер: " + maker.upcomingNumber + " — присваивается при сохранении файла"
                color: "#606060"
                font.family: droidSans.name
                font.pixelSize: 12
            }
            QuotePreview {
                id: quotePreview
                objectName: "quotePreview"
                width: parent.width
                visible: root.savedFiles.length === 0 && root.preview.ok === true
                preview: root.preview
                lineDiscounts: root.lineDiscounts
                onDiscountEdited: root.setLineDiscount(key, text)
            }
            Text {
                objectName: "quoteSavedText"
                width: parent.width
                visible: root.savedFiles.length > 0
                wrapMode: Text.Wrap
                font.family: droidSans.name
                font.pixelSize: 13
                text: "Сохранено: " + root.savedFiles.join(", ")
            }

            Text {
                id: errorText
                objectName: "quoteErrorText"
                width: parent.width
                visible: text !== ""
                wrapMode: Text.Wrap
                color: "#ff0000"
                font.family: droidSans.name
                font.pixelSize: 13
            }

            Row {
                spacing: 10
                visible: root.savedFiles.length === 0
                BasketButton {
                    objectName: "quoteSaveButton"
                    width: 120
                    text: "Сохранить…"
                    onClicked: root.save()
                }
                BasketButton {
                    objectName: "quoteCancelButton"
                    width: 79
                    color: "grey"
                    text: "Отмена"
                    onClicked: root.close()
                }
            }
            Row {
                spacing: 10
                visible: root.savedFiles.length > 0
                BasketButton {
                    objectName: "quoteOpenFileButton"
                    width: 110
                    text: "Открыть файл"
                    onClicked: root.openSaved(root.savedFiles[root.savedFiles.length - 1])
                }
                BasketButton {
                    objectName: "quoteOpenFolderButton"
                    width: 120
                    text: "Открыть папку"
                    onClicked: {
                        var file = String(root.savedFiles[0]);
                        root.openSaved(file.substring(0, file.lastIndexOf("/")));
                    }
                }
                BasketButton {
                    objectName: "quotePrintButton"
                    width: 80
                    text: "Печать"
                    onClicked: root.report(maker.print())
                }
                BasketButton {
                    objectName: "quoteMailButton"
                    width: 150
                    text: "Отправить по почте"
                    onClicked: root.report(maker.mail())
                }
                BasketButton {
                    objectName: "quoteCloseButton"
                    width: 79
                    color: "grey"
                    text: "Закрыть"
                    onClicked: root.close()
                }
            }
        }
    }

    CustomerEditor {
        id: customerEditor
        objectName: "customerEditor"
        anchors.centerIn: parent
        z: 1
        customers: customerBook
        onClosed: {
            visible = false;
            if (chosenId > 0)
                root.chooseCustomer(chosenId);
        }
    }
}
