"""The window on high-density screens: at scale factors 1.25, 1.5 and 2 (QT_SCALE_FACTOR, as the
desktop's 125-200 % give) the start page, a product group, a product card, the specification and
the settings are photographed into test-artifacts/ ("hidpi-<factor>-<page>"). Each picture is
checked: the window keeps its minimum size in device-independent pixels and is drawn in the
screen's own pixels, the header's items lie inside it without covering one another, and the
logo is drawn from its double-size rendition (closer to the drawing rendered at the screen's
size than to the ordinary rendition enlarged)."""
import os
import subprocess

from common import Scenario, check, first_start, open_product_group_111

FACTORS = ("1.25", "1.5", "2")
HEADER_ITEMS = ("logoImage", "comparisonButton", "basketButton", "searchMenuEntry", "catalogMenuEntry",
                "contactMenuEntry", "settingsMenuEntry", "viewOnSiteButton")


def image_size(path):
    out = subprocess.run(["identify", "-format", "%w %h", path], capture_output=True, text=True, check=True)
    return tuple(int(v) for v in out.stdout.split())


def rmse(a, b):
    """ImageMagick's normalised root mean square error of two pictures of one size."""
    out = subprocess.run(["compare", "-metric", "RMSE", a, b, "null:"], capture_output=True, text=True)
    return float(out.stderr.split("(")[1].split(")")[0])


def overlap(a, b):
    return (a["x"] < b["x"] + b["w"] and b["x"] < a["x"] + a["w"]
            and a["y"] < b["y"] + b["h"] and b["y"] < a["y"] + a["h"])


def check_window(app, factor, shot):
    scale = float(factor)
    window = app.find("mainWindow")[0]
    check(window["w"] >= 1024 and window["h"] >= 700,
          "window at %s: %sx%s device-independent pixels, below 1024x700" % (factor, window["w"], window["h"]))
    width, height = image_size(shot)
    check(abs(width - round(window["w"] * scale)) <= 1 and abs(height - round(window["h"] * scale)) <= 1,
          "window at %s of %sx%s drawn %dx%d, not in the screen's pixels" % (factor, window["w"], window["h"], width, height))
    items = {name: app.visible_item(name) for name in HEADER_ITEMS}
    for name, item in items.items():
        check(item["x"] >= window["x"] and item["y"] >= window["y"]
              and item["x"] + item["w"] <= window["x"] + window["w"] + 0.5,
              "%s cut at %s: %r" % (name, factor, item))
    names = list(items)
    for i, first in enumerate(names):
        for second in names[i + 1:]:
            check(not overlap(items[first], items[second]), "%s covers %s at %s" % (first, second, factor))
    return window


def check_logo_sharp(app, factor, shot, window):
    """Crops the logo out of the picture and compares it with the drawing rendered at the size it
    takes on the screen and with the ordinary rendition enlarged to it."""
    scale = float(factor)
    logo = app.visible_item("logoImage")
    x, y = round((logo["x"] - window["x"]) * scale), round((logo["y"] - window["y"]) * scale)
    w, h = round(logo["w"] * scale), round(logo["h"] * scale)
    folder = os.path.join(app.artifacts, "hidpi-logo-" + factor)
    os.makedirs(folder, exist_ok=True)
    crop = os.path.join(folder, "shown.png")
    subprocess.run(["convert", shot, "-crop", "%dx%d+%d+%d" % (w, h, x, y), "+repage", crop], check=True)
    background = subprocess.run(["convert", crop, "-format", "%[pixel:p{0,0}]", "info:"],
                                capture_output=True, text=True, check=True).stdout.strip()
    source = os.path.join(os.path.dirname(__file__), "..", "..", "resources", "content", "NEVK_logo.svg")
    render = os.path.join(app.build_dir, "tools", "render-content", "render-content")
    sharp, drawn = os.path.join(folder, "sharp.png"), os.path.join(folder, "drawn.png")
    # The SVG is twice the size the window shows the logo at.
    subprocess.run([render, source, drawn, str(scale / 2)], check=True)
    subprocess.run(["convert", drawn, "-resize", "%dx%d!" % (w, h), "-background", background, "-flatten", sharp],
                   check=True)
    ordinary, blurred = os.path.join(folder, "ordinary.png"), os.path.join(folder, "blurred.png")
    subprocess.run([render, source, ordinary, "0.5"], check=True)
    subprocess.run(["convert", ordinary, "-resize", "%dx%d!" % (w, h), "-background", background, "-flatten",
                    blurred], check=True)
    to_sharp, to_blurred = rmse(crop, sharp), rmse(crop, blurred)
    check(to_sharp < to_blurred, "logo at %s looks enlarged: %.4f from the drawing, %.4f from the ordinary "
          "rendition enlarged" % (factor, to_sharp, to_blurred))


def photograph(app, factor, page):
    shot = app.screenshot("hidpi-%s-%s" % (factor, page))
    window = check_window(app, factor, shot)
    return shot, window


def pages(app, factor):
    shot, window = photograph(app, factor, "catalogue")
    check_logo_sharp(app, factor, shot, window)
    open_product_group_111(app)
    photograph(app, factor, "product-group")
    app.click("productNameLink", index=0, dx=20)
    app.wait_prop("productPage", "visible", True, timeout=10)
    photograph(app, factor, "product-card")
    for entry, panel, page in (("basketButton", "basket", "basket"),
                               ("settingsMenuEntry", "tuningSettings", "settings")):
        app.click(entry)
        app.wait_prop(panel, "visible", True, timeout=10)
        photograph(app, factor, page)


def start_at(app, factor):
    app.env["QT_SCALE_FACTOR"] = factor
    app.scale = float(factor)


def body(app, server):
    start_at(app, FACTORS[0])
    first_start(app)
    pages(app, FACTORS[0])
    app.stop()
    for factor in FACTORS[1:]:
        start_at(app, factor)
        app.start()
        app.wait_for(lambda: len(app.visible_items("categoryTitle")) == 4, 30, "the four top categories")
        pages(app, factor)
        app.stop()


Scenario("hidpi").run(body)
