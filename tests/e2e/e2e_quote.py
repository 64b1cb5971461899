"""A quote from the specification screen: with the dealer's details, requisites, numbering and logo
in app.ini, add two products and a line outside the catalogue typed below them, open
"Коммерческое предложение…", fill the form, save a
PDF through the toolkit's save dialog, then both formats under the name of the workbook, where
the program asks before it replaces the PDF. The workbook is read back with openpyxl (its
formulas evaluated), the PDF with pdftotext, and its first page is rendered into the artefacts."""
import json
import os
import shutil
import subprocess
import time

from common import Scenario, check, equal, first_start, item_in, open_product_group_111, product_rows, basket_count

# Article, quantity, price in kopecks of the tiny catalogue's products.
PRODUCTS = [(123456, 1, 38900), (123459, 1, 129000)]
DISCOUNT = 5
FREE_TITLE = "Installation works"
FREE_PRICE = 150000
COMPANY = "ООО «Электроснаб»"


def seed_logo(app):
    """A logo file named in the dealer's group of app.ini (an ASCII path: Qt's INI escapes others)."""
    folder = os.path.join(app.data_dir, "Databases")
    os.makedirs(folder, exist_ok=True)
    logo = os.path.join(app.root, "logo.png")
    subprocess.run(["convert", "-size", "300x90", "xc:#325A81", "-fill", "#F86608", "-draw", "rectangle 20,20 120,70",
                    logo], check=True)
    with open(os.path.join(folder, "app.ini"), "w", encoding="utf-8") as ini:
        ini.write("[dealer]\nlogo=%s\ninn=7801234567\nkpp=780101001\nnumberPrefix=E2E-\nnextNumber=7\n" % logo)


def type_dealer(app):
    """The dealer's company and phone typed into the settings page's section."""
    app.click("settingsMenuEntry")
    app.wait_prop("tuningSettings", "visible", True, timeout=10)
    for field, text in (("dealerCompanyField", COMPANY), ("dealerPhoneField", "+7 (812) 000-00-00")):
        app.type_into(field, text)
        app.key("Tab")
    app.wait_prop("dealerCompanyField", "text", COMPANY, timeout=5)
    app.screenshot("e2e-quote-settings")
    app.click("catalogMenuEntry")
    app.wait_prop("mainCategories", "visible", True, timeout=10)


def save_through_dialog(app, path, shot=None):
    """Clicks the form's save button and answers the save dialog with `path`."""
    app.click("quoteSaveButton")
    window = app.dialog_window("Сохранить коммерческое предложение")
    subprocess.run(["xdotool", "windowfocus", "--sync", window], check=True)
    if shot:
        app.screenshot_screen(shot)
    app.key("ctrl+a")
    app.type_text(path)
    app.key("Return")


def answer_yes(app, title, done):
    """Presses the default button (Yes) of the question until `done()` holds: a key pressed while
    the new dialog is still being mapped can be lost."""
    for _ in range(3):
        app.answer_dialog(title)
        try:
            app.wait_for(done, 7, "the answer to " + title)
            return
        except Exception:
            continue
    check(done(), "the question %s was answered" % title)


def money(value):
    return "{:,.2f}".format(value).replace(",", " ").replace(".", ",")


def round2(value):
    from decimal import Decimal, ROUND_HALF_UP
    return float(Decimal(repr(value)).quantize(Decimal("0.01"), rounding=ROUND_HALF_UP))


def body(app, server):
    seed_logo(app)
    first_start(app)
    type_dealer(app)
    open_product_group_111(app)
    rows = product_rows(app)
    for count, (article, _, _) in enumerate(PRODUCTS, 1):
        app.click_item(item_in(app, "addToBasketButton", rows[str(article)], "row %d" % article))
        app.wait_for(lambda: basket_count(app) == "(%d)" % count, 10, "the counter after %d" % article)
    app.click("basketButton")
    app.wait_prop("basket", "visible", True, timeout=10)
    # A line outside the catalogue, below the catalogue lines: stored when its price is entered.
    app.type_into("freeLineTitle0", FREE_TITLE)
    app.type_into("freeLinePrice0", "1500")
    app.key("Return")
    app.wait_prop("freeLinesTotalText", "visible", True, timeout=10)
    app.screenshot("e2e-quote-free-line")

    out = os.path.join(app.root, "quotes")
    os.makedirs(out)
    app.click("quoteButton")
    app.wait_prop("quoteForm", "visible", True, timeout=10)
    equal(app.prop("quoteValidityField", "text"), "10", "validity by default")
    equal(app.prop("quoteDiscountField", "text"), "0", "discount by default")
    equal(app.prop("quoteNumberText", "text"), "Номер: E2E-7 — присваивается при сохранении файла", "the next number")
    app.click("quoteCustomerField")
    app.type_text("Romashka LLC")
    app.click("quoteFormatRadio_pdf")
    app.screenshot("e2e-quote-form")

    # First a PDF alone.
    pdf = os.path.join(out, "quote-e2e.pdf")
    save_through_dialog(app, pdf, "e2e-quote-save-dialog")
    app.wait_for(lambda: os.path.isfile(pdf), 20, "the PDF")
    app.wait_prop("quoteSavedText", "visible", True, timeout=10)
    check(app.status().startswith("Коммерческое предложение сохранено: quote-e2e.pdf"), app.status())
    app.click("quoteCloseButton")
    app.wait_prop("quoteForm", "visible", False, timeout=10)

    # Then both, named after the workbook: the PDF of that name is there, so the program asks.
    app.click("quoteButton")
    app.wait_prop("quoteForm", "visible", True, timeout=10)
    equal(app.prop("quoteCustomerField", "text"), "Romashka LLC", "the customer kept for the next quote")
    app.click("quoteDiscountField")
    app.key("ctrl+a")
    app.type_text(str(DISCOUNT))
    app.click("quoteFormatRadio_both")
    first_pdf = open(pdf, "rb").read()
    workbook = os.path.join(out, "quote-e2e.xlsx")
    save_through_dialog(app, workbook)
    answer_yes(app, "Замена файла", lambda: os.path.isfile(workbook))
    app.wait_prop("quoteSavedText", "visible", True, timeout=10)
    check(open(pdf, "rb").read() != first_pdf, "the PDF was replaced")
    equal(sorted(os.listdir(out)), ["quote-e2e.pdf", "quote-e2e.xlsx"], "files in the folder")
    check(app.status().startswith("Коммерческое предложение сохранено: quote-e2e.xlsx, quote-e2e.pdf"), app.status())
    check("Логотип" not in app.status(), "the logo was read: " + app.status())
    app.screenshot("e2e-quote-saved")

    # The sums the buyer sees.
    sums = [round2(q * round2(round2(p / 100) * (1 - DISCOUNT / 100))) for _, q, p in PRODUCTS + [(0, 1, FREE_PRICE)]]
    without_vat = round2(sum(sums))
    vat = round2(without_vat * 0.2)
    with_vat = round2(without_vat + vat)

    readback = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support", "quote_readback.py")
    book = json.loads(subprocess.run(["/usr/bin/python3", readback, workbook], check=True, capture_output=True,
                                     text=True).stdout)
    equal(book["sheets"], ["Коммерческое предложение"], "sheet names")
    cells = [[c["value"] for c in row] for row in book["rows"]]
    header = next(i for i, row in enumerate(cells) if row and row[0] == "№")
    for i, (article, quantity, _) in enumerate(PRODUCTS):
        row = book["rows"][header + 1 + i]
        equal(row[1]["value"], article, "article of line %d" % (i + 1))
        equal(row[9]["value"], sums[i], "sum of line %d, evaluated" % (i + 1))
        equal(row[9]["cached"], sums[i], "sum of line %d, as stored" % (i + 1))
    totals = {row[8]: row[9] for row in cells if len(row) > 9 and isinstance(row[8], str)}
    equal(totals.get("Итого без НДС:"), without_vat, "total without VAT")
    equal(totals.get("НДС 20 %:"), vat, "VAT")
    equal(totals.get("Итого с НДС:"), with_vat, "total with VAT")
    check(any(row and row[0] == "Поставщик: " + COMPANY for row in cells), "the dealer heads the workbook")
    check(any(row and row[0] == "Телефон +7 (812) 000-00-00" for row in cells), "the dealer's phone")
    free = book["rows"][header + 1 + len(PRODUCTS)]
    equal([free[2]["value"], free[3]["value"], free[9]["value"]], ["вне каталога", FREE_TITLE, sums[-1]],
          "the line outside the catalogue")
    check(any(row and row[0] == "Коммерческое предложение № E2E-8 от " + time.strftime("%d.%m.%Y") for row in cells),
          "the second quote's number")

    text = " ".join(subprocess.run(["pdftotext", "-layout", pdf, "-"], check=True, capture_output=True,
                                   text=True).stdout.split())
    for expected in ("Коммерческое предложение № E2E-8", "ИНН 7801234567, КПП 780101001", "вне каталога " + FREE_TITLE,
                     "Итого: " + money(with_vat) + " руб. (", "в т. ч. НДС 20 % " + money(vat) + " руб.",
                     "Поставщик: " + COMPANY, "Телефон +7 (812) 000-00-00", "Заказчик: Romashka LLC", "Скидка: 5 %",
                     "Итого без НДС: " + money(without_vat), "НДС 20 %: " + money(vat),
                     "Итого с НДС: " + money(with_vat), "Страница 1 из 1"):
        check(expected in text, "the PDF says %r" % expected)
    subprocess.run(["pdftoppm", "-png", "-r", "90", "-f", "1", "-l", "1", "-singlefile", pdf,
                    os.path.join(app.artifacts, "e2e-quote-page1")], check=True)
    shutil.copy(workbook, os.path.join(app.artifacts, "e2e-quote.xlsx"))
    app.click("quoteCloseButton")

    # The next start goes on with the numbering and keeps the line outside the catalogue.
    app.stop()
    app.start()
    app.wait_for(lambda: len(app.visible_items("categoryTitle")) == 4, 30, "the four top categories")
    app.click("basketButton")
    app.wait_prop("basket", "visible", True, timeout=10)
    app.wait_prop("freeLineTitle0", "text", FREE_TITLE, timeout=10)
    app.click("quoteButton")
    app.wait_prop("quoteNumberText", "text", "Номер: E2E-9 — присваивается при сохранении файла", timeout=10)
    app.click("quoteCancelButton")


Scenario("e2e_quote").run(body)
