"""What every end-to-end scenario shares: the build directory from the command line, a fresh
installation folder with its own catalogue server, checks that say what went wrong, and the
clean-up."""
import hashlib
import configparser
import os
import sys
import traceback

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from catalogueserver import CatalogueServer  # noqa: E402
from nevkdriver import NevkApp  # noqa: E402

TINY_DATE = "15.12.2026"
TOP_CATEGORIES = [10, 20, 30, 40]


class Failure(AssertionError):
    pass


def check(condition, message):
    if not condition:
        raise Failure(message)


def equal(actual, expected, what):
    if actual != expected:
        raise Failure("%s: %r, expected %r" % (what, actual, expected))


def md5(text):
    return hashlib.md5(text.encode("utf-8")).hexdigest()


def app_ini(app):
    ini = configparser.ConfigParser(interpolation=None)
    ini.optionxform = str
    ini.read(os.path.join(app.data_dir, "Databases", "app.ini"), encoding="utf-8")
    return ini["General"] if ini.has_section("General") else {}


def catalogue_files(app):
    """The catalogue database files in the offline storage folder (everything but the basket)."""
    folder = os.path.join(app.data_dir, "Databases")
    basket = md5("basket")
    return sorted(f for f in os.listdir(folder)
                  if (f.endswith(".sqlite") or f.endswith(".ini")) and not f.startswith(basket) and f != "app.ini")


class Scenario:
    """Runs `body(app, server)` with an installed program and a running catalogue server; on a
    failure keeps a screenshot and prints the program's log."""

    def __init__(self, name, server_behaviours=(), reachable=True, env=None):
        self.name = name
        self.build_dir = os.path.abspath(sys.argv[1])
        self.server_behaviours = server_behaviours
        self.reachable = reachable
        self.env = env or {}

    def run(self, body):
        app = NevkApp(self.build_dir, env=self.env).install()
        server = CatalogueServer(self.build_dir, os.path.join(app.root, "server"))
        status = 1
        try:
            server.start(behaviours=self.server_behaviours)
            server.write_deployment(app.root, reachable=self.reachable)
            body(app, server)
            status = 0
            print("%s: ok" % self.name)
        except Exception:
            traceback.print_exc()
            try:
                print("status text:", app.status())
                app.screenshot_screen(self.name + "-failure")
            except Exception:
                pass
            logs = os.path.join(app.data_dir, "logs")
            for log in sorted(os.listdir(logs)) if os.path.isdir(logs) else []:
                print("---- " + log)
                print(open(os.path.join(logs, log), encoding="utf-8", errors="replace").read()[-6000:])
        finally:
            app.stop()
            server.stop()
            if status == 0:
                app.cleanup()
            else:
                print("installation folder kept: " + app.root)
        sys.exit(status)


FILES_OFFER = "Файлы каталога"


def answer_files_offer(app, key="Escape"):
    """After the first catalogue the program offers its pictures and documents: Escape is "Позже"."""
    app.wait_prop("offerFilesDialog", "visible", True, timeout=20)
    app.answer_dialog(FILES_OFFER, key)
    app.wait_prop("offerFilesDialog", "visible", False, timeout=10)


def first_start(app, before_yes=None, files_offer=None):
    """The first start: the dialog "Обновление данных" (shown to `before_yes`, when given), Yes,
    the catalogue installed, the offer of its files ("Позже", or given to `files_offer`) and the
    start page showing the tree."""
    app.start()
    app.wait_prop("updateBaseDialog", "visible", True)
    app.dialog_window("Обновление данных")
    equal(app.status(), "Необходимо обновление базы", "status before the first download")
    equal(app.prop("updateImage", "visible"), False, "update icon while the dialog asks")
    if before_yes:
        before_yes(app)
    app.answer_dialog("Обновление данных")
    app.wait_prop("fileManager", "status", "Данные актуальны на " + TINY_DATE, timeout=40)
    (files_offer or answer_files_offer)(app)
    app.wait_for(lambda: len(app.visible_items("categoryTitle")) == 4, 20, "the four top categories")
    app.wait_prop("updateImage", "visible", True, timeout=10)


# -- finding items inside other items ----------------------------------------------------------
def inside(items, container):
    """The items whose centre lies within the container item."""
    def within(i):
        cx, cy = i["x"] + i["w"] / 2, i["y"] + i["h"] / 2
        return (container["x"] <= cx <= container["x"] + container["w"]
                and container["y"] <= cy <= container["y"] + container["h"])
    return [i for i in items if within(i)]


def item_in(app, name, container, what=None):
    found = inside(app.visible_items(name), container)
    check(found, "no visible %s inside %s" % (name, what or "the item"))
    return found[0]


def texts(app, name, items):
    return [app.prop(name, "text", i["index"]) for i in items]


def plain_money(text):
    """A money text with the Russian digit grouping turned into plain spaces."""
    return text.replace("\u00a0", " ").replace("\u202f", " ")


def money(value):
    """Roubles as the screens write them: two decimals, decimal comma, groups of three digits."""
    return "{:,.2f}".format(value).replace(",", " ").replace(".", ",")


# -- the category tree and the product groups ----------------------------------------------------
def unfold(app, category):
    row = app.visible_item("categoryRow_%d" % category)
    app.click_item(item_in(app, "categoryArrow", row, "category %d" % category))


def open_from_tree(app, path):
    """Unfolds the tree along `path` (category ids) and clicks the last one's title."""
    for category in path[:-1]:
        unfold(app, category)
        app.visible_item("categoryRow_%d" % path[path.index(category) + 1], timeout=10)
    row = app.visible_item("categoryRow_%d" % path[-1])
    app.click_item(item_in(app, "categoryTitle", row, "category %d" % path[-1]))


def product_rows(app):
    """The rows of the product group on screen, by article number."""
    rows = {}
    for row in app.visible_items("productRow"):
        article = item_in(app, "productArticleText", row, "a product row")
        rows[str(app.prop("productArticleText", "text", article["index"]))] = row
    return rows


def open_product_group_111(app):
    open_from_tree(app, [10, 11, 111])
    app.wait_prop("prodCategoris", "visible", True, timeout=10)
    app.wait_for(lambda: len(product_rows(app)) == 8, 15, "the eight products of the group")


def choose_media_mode_1(app):
    """Opens the settings page and picks "download missing files when they are first needed"."""
    app.click("settingsMenuEntry")
    app.wait_prop("tuningSettings", "visible", True, timeout=10)
    app.click("mediaModeRadio1")
    app.wait_prop("mediaModeRadio1", "checked", True, timeout=5)


def basket_count(app):
    return app.prop("basketQuantityText", "text")


def log_text(app):
    folder = os.path.join(app.data_dir, "logs")
    return "".join(open(os.path.join(folder, f), encoding="utf-8", errors="replace").read()
                   for f in sorted(os.listdir(folder)))


def qm_dependencies(path):
    """The catalogues a Qt .qm meta-catalogue (such as qt_ru.qm) is made of."""
    data = open(path, "rb").read()
    pos, found = 16, []
    while pos + 5 <= len(data):
        tag, length = data[pos], int.from_bytes(data[pos + 1:pos + 5], "big")
        block = data[pos + 5:pos + 5 + length]
        pos += 5 + length
        if tag == 0x96:  # dependencies: (length, UTF-16 name) pairs
            i = 0
            while i + 4 <= len(block):
                n = int.from_bytes(block[i:i + 4], "big")
                found.append(block[i + 4:i + 4 + n].decode("utf-16-be"))
                i += 4 + n
    return found
