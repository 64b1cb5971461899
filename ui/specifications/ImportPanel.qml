import QtQuick 2.5
import QtQuick.Controls 1.4
import QtQuick.Dialogs 1.2
import ".."

// "Импорт": a workbook (XLSX), a CSV or TSV file, or pasted lines, shown line by line as found,
// not found, ambiguous or wrong before anything is added; "Добавить" hands the found products to
// `added`, with their quantities summed per article.
PanelFrame {
    id: root

    // The store object (Specifications) that reads and matches the import.
    property var specifications
    // The last preview: {ok, message, lines, rows, found, notFound, ambiguous, invalid, notFoundText}.
    property var preview: ({ ok: false, lines: [], rows: [], found: 0 })

    signal added(var rows)

    title: "Импорт в спецификацию"
    panelWidth: 820
    panelHeight: 560

    readonly property var stateTexts: ({
        found: "найдено", notFound: "не найдено", ambiguous: "неоднозначно", invalid: "ошибка"
    })
    readonly property var stateColors: ({
        found: "#2e7d32", notFound: "#c62828", ambiguous: "#ef6c00", invalid: "#c62828"
    })

    function open() {
        preview = { ok: false, lines: [], rows: [], found: 0 };
        visible = true;
        pathField.forceActiveFocus();
    }
    function show(result) {
        preview = result;
    }
    function readFile() {
        if (pathField.text.trim() !== "")
            show(specifications.importFile(pathField.text));
    }
    function readPath(path) {
        pathField.text = /^file:/.test(String(path)) ? localPath(path) : String(path);
        readFile();
    }
    function close() {
        visible = false;
    }
    function readText() {
        show(specifications.importText(pastedText.text));
    }
    // A file:// address as a path the user recognises.
    function localPath(url) {
        var path = decodeURIComponent(String(url).replace(/^file:\/\//, ""));
        return /^\/[A-Za-z]:/.test(path) ? path.substring(1) : path;
    }

    // A file dropped from the desktop's file manager is read at once.
    DropArea {
        anchors.fill: parent
        onDropped: {
            if (drop.hasUrls)
                root.readPath(drop.urls[0]);
        }
    }

    FileDialog {
        id: fileDialog
        title: "Файл для импорта"
        nameFilters: ["Таблицы (*.xlsx *.csv *.tsv *.txt)", "Все файлы (*)"]
        onAccepted: {
            pathField.text = root.localPath(fileUrl);
            root.readFile();
        }
    }

    Column {
        id: inputs
        width: parent.width
        spacing: 8

        Row {
            spacing: 8
            TextField {
                id: pathField
                objectName: "importPathField"
                width: inputs.width - 250
                placeholderText: "Путь к файлу XLSX, CSV или TSV"
                font.family: droidSans.name
                font.pixelSize: 12
                onAccepted: root.readFile()
            }
            BasketButton {
                objectName: "chooseImportFileButton"
                width: 110
                color: "#325A81"
                text: "Выбрать файл…"
                onClicked: fileDialog.open()
            }
            BasketButton {
                objectName: "importFileButton"
                width: 120
                text: "Прочитать файл"
                onClicked: root.readFile()
            }
        }
        Row {
            spacing: 8
            TextArea {
                id: pastedText
                objectName: "importTextArea"
                width: inputs.width - 130
                height: 70
                font.family: droidSans.name
                font.pixelSize: 12
            }
            Column {
                spacing: 4
                Text {
                    width: 120
                    wrapMode: Text.WordWrap
                    text: "Артикул или штрихкод и количество, по строке на товар"
                    color: "#606060"
                    font.family: droidSans.name
                    font.pixelSize: 10
                }
                BasketButton {
                    objectName: "importTextButton"
                    width: 120
                    text: "Разобрать строки"
                    onClicked: root.readText()
                }
            }
        }
        Text {
            objectName: "importMessageText"
            width: inputs.width
            visible: text !== ""
            wrapMode: Text.WordWrap
            color: "#c62828"
            text: root.preview.message || ""
            font.family: droidSans.name
            font.pixelSize: 13
        }
        Text {
            objectName: "importSummaryText"
            visible: root.preview.ok === true
            text: root.preview.ok ? "Строк: " + root.preview.lines.length + " · найдено: " + root.preview.found
                                    + " · не найдено: " + root.preview.notFound + " · неоднозначно: "
                                    + root.preview.ambiguous + " · с ошибками: " + root.preview.invalid : ""
            font.family: droidSans.name
            font.pixelSize: 13
        }
    }

    ScrollView {
        anchors.top: inputs.bottom
        anchors.topMargin: 8
        anchors.bottom: buttons.top
        anchors.bottomMargin: 8
        width: parent.width

        ListView {
            id: lines
            objectName: "importPreviewList"
            model: root.preview.lines
            boundsBehavior: Flickable.StopAtBounds
            delegate: Item {
                objectName: "importLine" + index
                width: lines.width
                height: 22
                CellText { x: 0; width: 40; anchors.verticalCenter: parent.verticalCenter; text: modelData.number }
                CellText {
                    x: 45; width: 200
                    anchors.verticalCenter: parent.verticalCenter
                    text: modelData.source
                }
                CellText {
                    x: 250; width: 50
                    anchors.verticalCenter: parent.verticalCenter
                    horizontalAlignment: Text.AlignRight
                    text: modelData.quantity > 0 ? modelData.quantity : ""
                }
                CellText {
                    objectName: "importLineState"
                    x: 310; width: 95
                    anchors.verticalCenter: parent.verticalCenter
                    color: root.stateColors[modelData.state]
                    text: root.stateTexts[modelData.state]
                }
                CellText {
                    x: 410; width: lines.width - 410
                    anchors.verticalCenter: parent.verticalCenter
                    text: modelData.detail
                }
            }
        }
    }

    Row {
        id: buttons
        anchors.bottom: parent.bottom
        spacing: 10
        BasketButton {
            objectName: "importAddButton"
            width: 130
            enabled: root.preview.found > 0
            opacity: enabled ? 1 : 0.5
            text: "Добавить" + (root.preview.found > 0 ? " (" + root.preview.rows.length + ")" : "")
            onClicked: {
                root.visible = false;
                root.added(root.preview.rows);
            }
        }
        BasketButton {
            objectName: "copyNotFoundButton"
            width: 190
            color: "#325A81"
            visible: !!root.preview.notFoundText
            text: "Скопировать ненайденные"
            onClicked: root.specifications.copyText(root.preview.notFoundText)
        }
        BasketButton {
            objectName: "importCloseButton"
            width: 90
            color: "grey"
            text: "Закрыть"
            onClicked: root.visible = false
        }
    }
}
