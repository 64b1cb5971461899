.pragma library

// Small text and address helpers shared by the catalogue screens: prices, plain numbers,
// picture addresses and the style sheet put in front of designation HTML.

// A stored price (hundredths of a rouble, VAT excluded) as the user sees it, in the Russian
// number format with two decimals; `dashWhenEmpty` gives " - " for a product without a price.
function price(priceValue, isVat, dashWhenEmpty) {
    var value = Number(priceValue);
    if (!isFinite(value) || priceValue === null || priceValue === undefined || priceValue === "")
        value = 0;
    if (value === 0 && dashWhenEmpty)
        return " - ";
    if (isVat)
        value = value * 1.2;
    return (value / 100).toLocaleString(Qt.locale("ru_RU"), "f", 2);
}

// A size in bytes as people read it: in КБ, МБ or ГБ (of 1024), one decimal below 10 of the
// unit and whole numbers above, in the Russian number format ("9,4 МБ", "340 КБ", "2,9 ГБ").
function fileSize(bytes) {
    var units = ["КБ", "МБ", "ГБ"];
    var n = Number(bytes);
    var value = isFinite(n) && n > 0 ? n / 1024 : 0;
    var unit = 0;
    while (unit < units.length - 1 && roundedSize(value) >= 1024) {
        value /= 1024;
        ++unit;
    }
    var rounded = roundedSize(value);
    if (value > 0 && rounded === 0)
        rounded = 0.1;  // a few bytes are not nothing
    var decimals = rounded < 10 && rounded !== Math.floor(rounded) ? 1 : 0;
    return rounded.toLocaleString(Qt.locale("ru_RU"), "f", decimals) + " " + units[unit];
}

function roundedSize(value) {
    return value < 10 ? Math.round(value * 10) / 10 : Math.round(value);
}

// Whether a catalogue value is present and non-zero.
function isSet(value) {
    if (value === undefined || value === null || value === "")
        return false;
    var n = Number(value);
    return isNaN(n) ? true : n !== 0;
}

// A number in its plain form with a decimal point; products of two stored numbers are rounded to
// 12 significant digits so that 10 × 0.1 reads 1 and not 1.0000000000000002.
function plain(value) {
    if (value === undefined || value === null || value === "")
        return "";
    var n = Number(value);
    if (isNaN(n))
        return String(value);
    return String(Number(n.toPrecision(12)));
}

// Where a picture of the catalogue is read from: the catalogue server when media mode 2 is
// chosen, otherwise the local copy below the data directory.
function pictureUrl(mode, origin, dataDirectory, url) {
    if (!url)
        return "content/no_image.png";
    if (mode === 2)
        return origin + url;
    var path = String(dataDirectory);
    if (path.length > 0 && path.charAt(path.length - 1) === "/" && url.charAt(0) === "/")
        path = path.substring(0, path.length - 1);
    path = path + url;
    // Absolute POSIX paths already start with "/", drive paths ("C:/...") do not.
    return path.charAt(0) === "/" ? "file://" + path : "file:///" + path;
}

// The faces of the designations web view. It sees only the system's fonts, not the program's
// own, and takes its default serif for a face it does not know: after the program's font (Noto
// Sans, shipped as "Droid Sans") come common sans-serif faces.
var designationFonts = "'Droid Sans', 'Noto Sans', 'DejaVu Sans', Arial, sans-serif";

// The rules that make a designation table readable in the designations panel.
var designationStyle = "<style type=\"text/css\">"
        + "body {background: #E6F2FF; font-family: " + designationFonts + ";} "
        + "p {font-size: 22px;} "
        + "TABLE {border-collapse: collapse; border: 4px solid #000; white-space: normal; "
        + "line-height: normal; font-weight: normal; font-size: 22px; font-variant: normal; "
        + "font-style: normal; font-family: " + designationFonts + "; color: -webkit-text; text-align: start;} "
        + "TD, TH {padding: 5px; border: 2px solid #000;}"
        + "</style>";

function designationHtml(html) {
    return designationStyle + (html || "");
}

// A designation shown as the catalogue has it, only in the program's face.
function plainDesignationHtml(html) {
    return "<style type=\"text/css\">body {font-family: " + designationFonts + ";}</style>" + (html || "");
}

// The count line of a search: exactly 100 rows means the search was cut off.
function searchCountText(count) {
    return "Найдено " + (count === 100 ? "более 100" : count)
            + " позиций.\nДля сокращения выборки уточните поисковый запрос";
}


// The site page of a product: its category's page path followed by the article number, joined
// by one "/" and kept in front of a query the category's path may carry.
function productPagePath(navPath, productId) {
    var path = String(navPath || "");
    var query = "";
    var mark = path.indexOf("?");
    if (mark >= 0) {
        query = path.substring(mark);
        path = path.substring(0, mark);
    }
    if (path.length > 0 && path.charAt(path.length - 1) === "/")
        path = path.substring(0, path.length - 1);
    return path + "/" + productId + query;
}
