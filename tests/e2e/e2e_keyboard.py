"""The specification made with the keyboard alone: once the program has started, only key events
reach it. Ctrl+F and an article, Tab to the found row's buy button, Enter and a quantity; Ctrl+I,
lines typed into the import panel, read and added; Ctrl+Shift+S and a name; Ctrl+P, the customer,
Tab to "Сохранить…" and the file named in the save dialog; Ctrl+E and the workbook. At each step
the probe says where the focus went, and the basket and the files say what was done."""
import os
import subprocess

from common import Scenario, basket_count, check, equal, first_start

MAIN_TITLE = "Электронный каталог продукции НЕВК"
ARTICLE = "123456"
IMPORTED = [("234567", 3), ("345678", 2)]
NAME = "Keyboard order"


def focus_main_window(app):
    """The main window takes the keys again once the start-up dialogs are gone (there is no window
    manager on the test's X server to give it back)."""
    window = app.dialog_window(MAIN_TITLE)
    subprocess.run(["xdotool", "windowfocus", "--sync", window], check=True)


def body(app, server):
    first_start(app)
    focus_main_window(app)

    # Ctrl+F: the search with the cursor in its field; Enter searches.
    app.key("ctrl+f")
    app.wait_prop("search", "visible", True, timeout=10)
    app.wait_for(lambda: "searchField" in app.focus(), 10, "the cursor in the search field")
    app.type_text(ARTICLE)
    app.key("Return")
    app.wait_for(lambda: app.prop("search", "searchText") == ARTICLE, 10, "the search for the article")
    app.visible_item("productRow", timeout=10)

    # Tab goes from the field to the results and into the row: Enter adds one, and the quantity
    # field takes the number typed.
    presses = app.tab_to("productList", most=10)
    app.tab_to("buyButton", most=6)
    app.screenshot("e2e-keyboard-buy-button")
    app.key("Return")
    app.wait_for(lambda: basket_count(app) == "(1)", 10, "one piece in the basket")
    app.wait_for(lambda: "quantityField" in app.focus(), 5, "the quantity field")
    app.type_text("5")
    app.wait_for(lambda: basket_count(app) == "(5)", 10, "five pieces in the basket")
    check(presses <= 6, "the results %d presses of Tab from the search field" % presses)

    # Ctrl+I: the specification screen with the import panel; typed lines, read and added.
    app.key("ctrl+i")
    app.wait_prop("importPanel", "visible", True, timeout=10)
    app.wait_prop("basket", "visible", True, timeout=5)
    app.tab_to("importTextArea", most=6)
    for number, line in enumerate(IMPORTED):
        if number:
            app.key("Return")
        app.type_text("%s %d" % line)
    app.wait_prop("importTextArea", "text", "\n".join("%s %d" % line for line in IMPORTED), timeout=5)
    app.tab_to("importTextButton", most=4)
    app.key("space")
    app.wait_prop("importSummaryText", "text", lambda t: t.startswith("Строк: 2 · найдено: 2"), timeout=10)
    app.tab_to("importAddButton", most=15)
    app.screenshot("e2e-keyboard-import")
    app.key("Return")
    app.wait_prop("importPanel", "visible", False, timeout=10)
    total = 5 + sum(q for _, q in IMPORTED)
    app.wait_for(lambda: basket_count(app) == "(%d)" % total, 10, "the imported lines in the basket")

    # Ctrl+Shift+S: the name typed over the proposed one, Enter saves.
    app.key("ctrl+shift+s")
    app.wait_prop("saveAsPanel", "visible", True, timeout=10)
    app.wait_for(lambda: "saveNameInput" in app.focus(), 5, "the cursor in the name")
    app.type_text(NAME)
    app.key("Return")
    app.wait_prop("saveAsPanel", "visible", False, timeout=10)
    app.wait_prop("specificationTitleText", "text", lambda t: NAME in t, timeout=10)

    # Ctrl+P: the quote form with the cursor in the customer's field; Tab to "Сохранить…".
    out = os.path.join(app.root, "quotes")
    os.makedirs(out)
    app.key("ctrl+p")
    app.wait_prop("quoteForm", "visible", True, timeout=10)
    app.wait_for(lambda: "quoteCustomerField" in app.focus(), 5, "the cursor in the customer field")
    app.type_text("Keyboard LLC")
    app.tab_to("quoteSaveButton", most=30)
    app.screenshot("e2e-keyboard-quote")
    app.key("Return")
    dialog = app.dialog_window("Сохранить коммерческое предложение")
    subprocess.run(["xdotool", "windowfocus", "--sync", dialog], check=True)
    app.key("ctrl+a")
    app.type_text(os.path.join(out, "kp-keyboard.xlsx"))
    app.key("Return")
    app.wait_prop("quoteSavedText", "visible", True, timeout=20)
    # the workbook and the PDF beside it, the form's formats by default
    equal(sorted(os.listdir(out)), ["kp-keyboard.pdf", "kp-keyboard.xlsx"], "the quote written")
    focus_main_window(app)
    app.key("Escape")
    app.wait_prop("quoteForm", "visible", False, timeout=10)

    # Ctrl+E: the workbook of the specification.
    documents = os.path.join(app.data_dir, "Documents")
    app.key("ctrl+e")
    app.wait_prop("basketFileSave", "visible", True, timeout=15)
    check(os.path.isdir(documents) and any(f.endswith(".xlsx") for f in os.listdir(documents)),
          "a workbook in Documents")


Scenario("e2e_keyboard").run(body)
