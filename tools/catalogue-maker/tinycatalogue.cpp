/*
 * Writes a small, fixed catalogue whose rows are spelled out by hand, so that its content depends
 * on nothing but the revision. Local helpers turn short argument lists into rows for the writer,
 * and they are called in sequence: categories, products, specifications, filter values,
 * vocabularies, files, then the links and banners that refer to files by id. A higher revision
 * adds products and moves the stored date, leaving the rest as it is. Results of the inserts are
 * not looked at, so the caller has to ask the writer about database errors; the return value
 * speaks for the files alone.
 */
#include "tinycatalogue.h"

#include "cataloguewriter.h"
#include "ean13.h"
#include "filearea.h"
#include "filebodies.h"
#include "transliteration.h"

#include <QDate>
#include <QVariant>

namespace {

// A default-constructed QVariant is invalid, which Qt SQL binds as NULL. It differs from 0: a
// product without a price is not a product that costs nothing.
const QVariant kNull;

// The transliterated title is derived here from the same string, so the two cannot drift apart.
// productGroup marks the nodes that products are put in, and the optional texts are null strings
// when a category has none.
void category(CatalogueWriter &w, int id, int parent, const QString &title, int brand, int sort, bool productGroup,
              const QString &navPath, const QString &navTitle, const QString &description = QString(),
              const QString &characteristics = QString(), const QString &designation = QString()) {
    w.insert("product_category", {id, parent, title, transliterate(title), brand, sort, productGroup ? 1 : 0, navPath,
                                  navTitle, description, characteristics, designation});
}

// A product with package data; `price` and the package values may be null.
void product(CatalogueWriter &w, int id, int group, const QString &title, const QString &name, const QVariant &price,
             const QString &measure, double rate, int package, const QVariant &weight, const QVariant &volume,
             const QVariant &width, const QVariant &height, const QVariant &depth) {
    // An EAN-13 has twelve digits plus a check digit. The fixed five digits and the id padded to
    // seven make those twelve: id 2345 becomes 460700002345. An id above 9999999 would no longer
    // fit.
    const QString barcode = ean13(QStringLiteral("46070%1").arg(id, 7, 10, QLatin1Char('0')));
    // Titles hold quotes, as in "Профи", hence the escaping inside HTML. The title is filled in
    // before the id, so a title containing %2 would have that replaced by the id; none here does.
    w.insert("product", {id, group, title, name, price, measure, rate, package, weight, volume, width, height, depth,
                         barcode, QStringLiteral("<p>%1.</p><p>Артикул %2.</p>").arg(title.toHtmlEscaped()).arg(id)});
}

void spec(CatalogueWriter &w, int object, int specId, const QString &value, int sort) {
    w.insert("object_has_spec", {object, specId, value, sort});
}

}  // namespace

// Computed from a fixed day and not from the clock, so the same revision gives the same text on
// any run. Each revision is one day later, and addDays() carries over month and year ends. The day
// comes first in the text, so comparing two of them as strings does not tell which is newer.
QString TinyCatalogue::date(int revision) {
    return QDate(2026, 12, 15).addDays(revision).toString(QStringLiteral("dd.MM.yyyy"));
}

// Ids are constants repeated from section to section: 111 is a category, the group of the
// breakers, and a key in the filter values and in the sphere, function and file links. Changing an
// id means changing each of these places.
bool TinyCatalogue::write(CatalogueWriter &w, FileArea &files, int revision) {
    // Category tree: three levels under the root.
    category(w, 1, 0, QStringLiteral("Каталог"), 1, 0, false, QString(), QString());
    // A parent is written before its children. The digits of the ids (10, 11, 111) hint at the
    // nesting, but the parent argument alone makes the tree.
    category(w, 10, 1, QStringLiteral("Модульное оборудование"), 1, 1, false, QStringLiteral("catalog/modulnoe/"),
             QStringLiteral("Каталог"),
             QStringLiteral("<p>Аппараты защиты и управления для установки на DIN-рейку.</p>"));
    category(w, 11, 10, QStringLiteral("Автоматические выключатели"), 1, 1, false,
             QStringLiteral("catalog/modulnoe/avtomaty/"), QStringLiteral("Каталог / Модульное оборудование"),
             QStringLiteral("<p>Защита цепей от перегрузки и короткого замыкания.</p>"));
    category(w, 111, 11, QStringLiteral("Автоматические выключатели ВА-101"), 1, 1, true,
             QStringLiteral("catalog/modulnoe/avtomaty/va-101/"),
             QStringLiteral("Модульное оборудование / Автоматические выключатели"),
             QStringLiteral("<p>Автоматические выключатели серии <b>ВА-101</b> для жилых и промышленных "
                            "объектов.</p>"),
             QStringLiteral("<ul><li>Номинальный ток от 10 до 63 А</li><li>Отключающая способность 4,5 кА</li>"
                            "<li>Характеристики B, C, D</li></ul>"),
             QStringLiteral("<table border=\"1\"><tr><th>ВА-101</th><th>1P</th><th>C</th><th>16</th></tr>"
                            "<tr><td>серия</td><td>число полюсов</td><td>характеристика</td><td>ток, А</td></tr>"
                            "</table>"));
    category(w, 112, 11, QStringLiteral("Автоматические выключатели ВА-201 \"Профи\""), 3, 2, true,
             QStringLiteral("catalog/modulnoe/avtomaty/va-201/"),
             QStringLiteral("Модульное оборудование / Автоматические выключатели"),
             QStringLiteral("<p>Серия второй марки для профессионального монтажа.</p>"), QString(),
             QStringLiteral("<p>ВА-201 — серия, 1P/2P — число полюсов.</p>"));
    // A product group directly under section 10, while 111 and 112 lie one level deeper: depth
    // does not tell whether a category holds products.
    category(w, 12, 10, QStringLiteral("Устройства защитного отключения"), 1, 2, true,
             QStringLiteral("catalog/modulnoe/uzo/"), QStringLiteral("Каталог / Модульное оборудование"),
             QStringLiteral("<p>Защита людей от поражения током утечки.</p>"));
    category(w, 20, 1, QStringLiteral("Электроустановочные изделия"), 3, 2, false, QStringLiteral("catalog/eui/"),
             QStringLiteral("Каталог"));
    category(w, 21, 20, QStringLiteral("Розетки и выключатели"), 3, 1, false, QStringLiteral("catalog/eui/rozetki/"),
             QStringLiteral("Каталог / Электроустановочные изделия"));
    category(w, 211, 21, QStringLiteral("Розетки серии \"Мира\""), 3, 1, true,
             QStringLiteral("catalog/eui/rozetki/mira/"),
             QStringLiteral("Электроустановочные изделия / Розетки и выключатели"),
             QStringLiteral("<p>Розетки серии &laquo;Мира&raquo; для скрытой проводки.</p>"));
    category(w, 212, 21, QStringLiteral("Рамки O'Line"), 3, 2, true, QStringLiteral("catalog/eui/rozetki/oline/"),
             QStringLiteral("Электроустановочные изделия / Розетки и выключатели"));
    category(w, 30, 1, QStringLiteral("Корпуса и кабеленесущие системы"), 1, 3, false,
             QStringLiteral("catalog/korpusa/"), QStringLiteral("Каталог"));
    category(w, 31, 30, QStringLiteral("Кабель-каналы"), 1, 1, true, QStringLiteral("catalog/korpusa/kabel-kanaly/"),
             QStringLiteral("Каталог / Корпуса и кабеленесущие системы"));
    category(w, 32, 30, QStringLiteral("Щиты распределительные"), 1, 2, true,
             QStringLiteral("catalog/korpusa/shchity/"), QStringLiteral("Каталог / Корпуса и кабеленесущие системы"));
    // Same parent and same sort value 3 as category 30, so the sort column alone does not decide
    // which of the two comes first.
    category(w, 40, 1, QStringLiteral("Светотехника"), 1, 3, false, QStringLiteral("catalog/svet/"),
             QStringLiteral("Каталог"));
    // This path ends in a query, unlike the others, which end in a slash, so it cannot be extended
    // as if it were a plain folder.
    category(w, 41, 40, QStringLiteral("Светильники светодиодные"), 1, 1, true,
             QStringLiteral("catalog/svet/svetilniki/?view=list"), QStringLiteral("Каталог / Светотехника"));
    // Empty in the base catalogue; the loop over the revision below fills it.
    category(w, 42, 40, QStringLiteral("Новинки"), 1, 2, true, QStringLiteral("catalog/svet/novinki/"),
             QStringLiteral("Каталог / Светотехника"));

    // Products: id, group, title, name, price (kopecks), measure, rate, package, weight, volume, W, H, D.
    struct Breaker {
        int id;
        const char *poles;
        const char *curve;
        int current;
        int price;
    };
    // One table feeds both the products and, further down, their specifications, so titles and
    // values agree. The poles are kept as "1P" because the title shows them that way.
    const Breaker va101[] = {
        {123456, "1P", "C", 16, 38900},  {123457, "1P", "C", 25, 41200},  {123458, "1P", "C", 32, 43500},
        {123459, "3P", "C", 16, 129000}, {123460, "3P", "C", 25, 131500}, {123461, "3P", "D", 40, 158000},
        {123462, "3P", "D", 63, 176000}, {123463, "1P", "B", 10, 36700},
    };
    for (const Breaker &b : va101) {
        const QString type =
            QStringLiteral("%1 %2%3").arg(QLatin1String(b.poles), QLatin1String(b.curve)).arg(b.current);
        // A three-pole breaker counts as three single ones side by side: weight 0.115 becomes
        // 0.345, volume 0.00018 becomes 0.00054 and width 18 becomes 54, while the package value
        // falls from 12 to 4. Height and depth stay.
        const bool three = QLatin1String(b.poles) == QLatin1String("3P");
        product(w, b.id, 111, QStringLiteral("Выключатель автоматический ВА-101 ") + type,
                QStringLiteral("VA-101 ") + type, b.price, QStringLiteral("шт"), 1, three ? 4 : 12,
                three ? 0.345 : 0.115, three ? 0.00054 : 0.00018, three ? 54 : 18, 90, 75);
    }
    product(w, 234567, 112, QStringLiteral("Выключатель автоматический ВА-201 \"Профи\" 1P C16"),
            QStringLiteral("VA-201 Profi 1P C16"), 52000, QStringLiteral("шт"), 1, 12, 0.12, 0.0002, 18, 92, 78);
    product(w, 234568, 112, QStringLiteral("Выключатель автоматический ВА-201 \"Профи\" 2P C25"),
            QStringLiteral("VA-201 Profi 2P C25"), 98000, QStringLiteral("шт"), 1, 6, 0.24, 0.0004, 36, 92, 78);
    // A four-digit id, so code cannot assume six digits, and a weight without volume or
    // dimensions: package data may be null in part. This product also gets no specification rows.
    product(w, 2345, 112, QStringLiteral("Вспомогательный контакт ВА-201 \"Профи\""), QStringLiteral("VA-201 AUX"),
            24000, QStringLiteral("шт"), 1, 10, 0.04, kNull, kNull, kNull, kNull);
    product(w, 345678, 12, QStringLiteral("Устройство защитного отключения УЗО-30 2P 25А 30мА"),
            QStringLiteral("UZO-30 2P 25A 30mA"), 189000, QStringLiteral("шт"), 1, 6, 0.21, 0.00036, 36, 90, 75);
    product(w, 345679, 12, QStringLiteral("Устройство защитного отключения УЗО-30 4P 40А 100мА"),
            QStringLiteral("UZO-30 4P 40A 100mA"), 265000, QStringLiteral("шт"), 1, 3, 0.38, 0.00072, 72, 90, 75);
    product(w, 456789, 211, QStringLiteral("Розетка \"Мира\" с заземлением, белая"),
            QStringLiteral("Mira socket white"), 21500, QStringLiteral("шт"), 1, 20, 0.08, 0.0003, 80, 80, 40);
    product(w, 456790, 211, QStringLiteral("Розетка \"Мира\" двойная, бежевая"), QStringLiteral("Mira double beige"),
            34900, QStringLiteral("шт"), 1, 10, 0.14, 0.0006, 150, 80, 40);
    product(w, 567890, 212, QStringLiteral("Рамка O'Line одноместная"), QStringLiteral("O'Line frame 1"), 9900,
            QStringLiteral("шт"), 1, 50, 0.03, 0.0001, 86, 86, 10);
    product(w, 567891, 212, QStringLiteral("Рамка O'Line двухместная \"Классик\""),
            QStringLiteral("O'Line frame 2 Classic"), 15900, QStringLiteral("шт"), 1, 25, 0.05, 0.0002, 157, 86, 10);
    // The rate of 2 matches the 2 m in the title, and the depth of 2000 is the same length in
    // millimetres.
    product(w, 678901, 31, QStringLiteral("Кабель-канал 16x16 мм, 2 м"), QStringLiteral("Duct 16x16"), 8900,
            QStringLiteral("м"), 2, 40, 0.22, 0.0011, 16, 16, 2000);
    product(w, 678902, 31, QStringLiteral("Кабель-канал 25x16 мм, 2 м"), QStringLiteral("Duct 25x16"), 11900,
            QStringLiteral("м"), 2, 30, 0.3, 0.0016, 25, 16, 2000);
    product(w, 789012, 32, QStringLiteral("Щит распределительный ЩРН-12 IP31"), QStringLiteral("SHRN-12 IP31"), 459000,
            QStringLiteral("шт"), 1, 1, 2.9, 0.012, 265, 310, 120);
    product(w, 789013, 32, QStringLiteral("Щит распределительный ЩРН-24 IP54"), QStringLiteral("SHRN-24 IP54"), 789000,
            QStringLiteral("шт"), 1, 1, 4.6, 0.021, 300, 420, 130);
    // No price but full package data; the next product has no weight, volume or dimensions either.
    // A missing price therefore says nothing about the other columns.
    product(w, 890123, 41, QStringLiteral("Светильник светодиодный ДПО-36 Вт"), QStringLiteral("DPO-36W"), kNull,
            QStringLiteral("шт"), 1, 4, 1.1, 0.009, 600, 75, 75);
    product(w, 890124, 41, QStringLiteral("Светильник светодиодный ДПО-18 Вт"), QStringLiteral("DPO-18W"), kNull,
            QStringLiteral("шт"), 1, 8, kNull, kNull, kNull, kNull, kNull);
    product(w, 99999, 41, QStringLiteral("Лампа светодиодная А60 10 Вт"), QStringLiteral("Lamp A60 10W"), 12900,
            QStringLiteral("шт"), 10, 100, 0.5, 0.004, 60, 110, 60);
    // Revision 0 adds nothing, revision 1 adds 900001 to 900010, and revision 2 adds 900011 to
    // 900020 on top. Ids and prices depend on i alone, so products of an earlier revision come out
    // the same in a later one. The first price is 100000 + 1 * 100 = 100100.
    for (int i = 1; i <= 10 * revision; ++i) {
        product(w, 900000 + i, 42, QStringLiteral("Новинка светодиодная панель №%1").arg(i),
                QStringLiteral("New panel %1").arg(i), 100000 + i * 100, QStringLiteral("шт"), 1, 1, 2.5, 0.02, 600,
                600, 40);
    }

    // Specification groups (3 shares the sort order of 2; 4 is not published) and specifications.
    w.insert("spec_group", {1, QStringLiteral("Основные характеристики"), 1, 1});
    w.insert("spec_group", {2, QStringLiteral("Электрические параметры"), 2, 1});
    w.insert("spec_group", {3, QStringLiteral("Условия эксплуатации"), 2, 1});
    w.insert("spec_group", {4, QStringLiteral("Служебные данные"), 3, 0});
    w.insert("spec", {1, QStringLiteral("Номинальный ток, А"), 1, 1, 1,
                      QStringLiteral("Ток, который аппарат проводит длительно без отключения")});
    w.insert("spec", {2, QStringLiteral("Число полюсов"), 1, 1, kNull, kNull});
    w.insert("spec", {3, QStringLiteral("Характеристика срабатывания"), 2, 0, 3,
                      QStringLiteral("B — 3–5 In, C — 5–10 In, D — 10–20 In")});
    w.insert("spec", {4, QStringLiteral("Отключающая способность, кА"), 2, 0, kNull, kNull});
    w.insert("spec", {5, QStringLiteral("Ток утечки, мА"), 2, 1, kNull, kNull});
    w.insert("spec", {6, QStringLiteral("Степень защиты"), 3, 1, kNull, kNull});
    w.insert("spec", {7, QStringLiteral("Цвет"), 3, 0, kNull, kNull});
    w.insert("spec", {8, QStringLiteral("Код учёта"), 4, 1, kNull, kNull});
    // Belongs to no group at all, so an inner join with spec_group would drop it.
    w.insert("spec", {9, QStringLiteral("Примечание"), kNull, 0, kNull, kNull});

    for (const Breaker &b : va101) {
        // Only the first character is kept: "3P" gives "3". That holds for single-digit pole
        // counts, and the table has no others.
        spec(w, b.id, 2, QString(QLatin1String(b.poles)).left(1), 1);
        spec(w, b.id, 1, QString::number(b.current), 2);
        spec(w, b.id, 3, QLatin1String(b.curve), 3);
        spec(w, b.id, 4, QStringLiteral("4,5"), 4);
        spec(w, b.id, 8, QStringLiteral("УЧ-%1").arg(b.id), 5);
    }
    // Sort 6 puts this after the five rows the loop wrote for the same product. No other product
    // has a value for the ungrouped specification 9.
    spec(w, 123456, 9, QStringLiteral("Самый продаваемый номинал"), 6);
    spec(w, 234567, 2, QStringLiteral("1"), 1);
    spec(w, 234567, 1, QStringLiteral("16"), 2);
    spec(w, 234567, 3, QStringLiteral("C"), 3);
    spec(w, 234568, 2, QStringLiteral("2"), 1);
    spec(w, 234568, 1, QStringLiteral("25"), 2);
    spec(w, 234568, 3, QStringLiteral("C"), 3);
    spec(w, 345678, 2, QStringLiteral("2"), 1);
    spec(w, 345678, 1, QStringLiteral("25"), 2);
    spec(w, 345678, 5, QStringLiteral("30"), 3);
    spec(w, 345679, 2, QStringLiteral("4"), 1);
    spec(w, 345679, 1, QStringLiteral("40"), 2);
    spec(w, 345679, 5, QStringLiteral("100"), 3);
    spec(w, 456789, 7, QStringLiteral("белый"), 1);
    spec(w, 456789, 6, QStringLiteral("IP20"), 2);
    spec(w, 456790, 7, QStringLiteral("бежевый"), 1);
    spec(w, 456790, 6, QStringLiteral("IP20"), 2);
    spec(w, 678901, 7, QStringLiteral("белый"), 1);
    spec(w, 678902, 7, QStringLiteral("серый"), 1);
    spec(w, 789012, 6, QStringLiteral("IP31"), 1);
    spec(w, 789013, 6, QStringLiteral("IP54"), 1);
    spec(w, 890123, 6, QStringLiteral("IP40"), 1);
    spec(w, 890124, 6, QStringLiteral("IP65"), 1);

    w.insert("object_has_spec_description", {1, 1});
    w.insert("object_has_spec_description", {111, 3});

    // Filter values per category: arrays and objects; category 32's second row is broken JSON.
    const auto values = [&w](int cat, int specId, const QVariant &group, const QString &title, int main,
                             const QString &json) {
        // The JSON goes in as plain text and is not parsed here, which is how the malformed row
        // further down gets through.
        w.insert("spec_values", {cat, specId, group, title, main, json});
    };
    // These are the six currents of the ВА-101 table, but not in ascending order, so a list that
    // should run from 10 to 63 has to be sorted after loading.
    values(111, 1, 1, QStringLiteral("Номинальный ток, А"), 1,
           QStringLiteral("[\"63\",\"10\",\"16\",\"25\",\"32\",\"40\"]"));
    values(111, 2, 1, QStringLiteral("Число полюсов"), 1, QStringLiteral("{\"a\":\"3\",\"b\":\"1\"}"));
    values(111, 3, 2, QStringLiteral("Характеристика срабатывания"), 0, QStringLiteral("[\"D\",\"B\",\"C\"]"));
    values(111, 4, 2, QStringLiteral("Отключающая способность, кА"), 0, QStringLiteral("[\"4,5\"]"));
    // Lists one code although the eight breakers have one each, so filter values need not cover
    // what the products hold.
    values(111, 8, 4, QStringLiteral("Код учёта"), 0, QStringLiteral("[\"УЧ-123456\"]"));
    values(112, 1, 1, QStringLiteral("Номинальный ток, А"), 1, QStringLiteral("[\"25\",\"16\"]"));
    values(112, 2, 1, QStringLiteral("Число полюсов"), 1, QStringLiteral("[\"1\",\"2\"]"));
    values(12, 1, 1, QStringLiteral("Номинальный ток, А"), 1, QStringLiteral("[\"25\",\"40\"]"));
    values(12, 5, 2, QStringLiteral("Ток утечки, мА"), 1, QStringLiteral("{\"0\":\"100\",\"1\":\"30\"}"));
    values(211, 7, 3, QStringLiteral("Цвет"), 0, QStringLiteral("[\"белый\",\"бежевый\"]"));
    values(32, 6, 3, QStringLiteral("Степень защиты"), 1, QStringLiteral("[\"IP54\",\"IP31\"]"));
    // The text breaks off after the comma, so a JSON parser rejects it as a whole. The rows before
    // and after it for the same category are well formed, so a failed parse here need not cost the
    // category its other filters.
    values(32, 7, 3, QStringLiteral("Цвет"), 0, QStringLiteral("[\"серый\", "));
    // The group is null, in line with specification 9 itself. No product of category 32 has this
    // specification, so choosing the value matches nothing.
    values(32, 9, kNull, QStringLiteral("Примечание"), 0, QStringLiteral("[\"с дверцей\"]"));
    values(41, 6, 3, QStringLiteral("Степень защиты"), 1, QStringLiteral("[\"IP65\",\"IP40\"]"));

    // Spheres and functions.
    w.insert("product_category_sphere", {1, QStringLiteral("Жилые здания")});
    w.insert("product_category_sphere", {2, QStringLiteral("Промышленные объекты")});
    w.insert("product_category_sphere", {3, QStringLiteral("Офисы и торговля")});
    // Pairs of category and sphere. Category 111 appears twice, so one category may have several
    // spheres, while product groups 31 and 42 have none and drop out of a selection by sphere.
    for (auto link : {std::make_pair(111, 1), std::make_pair(111, 2), std::make_pair(112, 2), std::make_pair(12, 1),
                      std::make_pair(211, 1), std::make_pair(212, 1), std::make_pair(41, 3), std::make_pair(32, 2)}) {
        w.insert("product_category_has_sphere", {link.first, link.second});
    }
    w.insert("product_category_func", {1, QStringLiteral("Защита от перегрузки")});
    w.insert("product_category_func", {2, QStringLiteral("Защита от утечки тока")});
    w.insert("product_category_func", {3, QStringLiteral("Освещение")});
    w.insert("product_category_func", {4, QStringLiteral("Коммутация")});
    // Group 32 has a sphere but no function, so a category found through one link may be absent
    // from the other.
    for (auto link : {std::make_pair(111, 1), std::make_pair(112, 1), std::make_pair(12, 2), std::make_pair(41, 3),
                      std::make_pair(211, 4), std::make_pair(212, 4)}) {
        w.insert("product_category_has_func", {link.first, link.second});
    }

    // File categories (3 shares the sort order of 2; 4 is not published), images and documents.
    w.insert("file_category", {1, QStringLiteral("Инструкции"), 1, 1});
    w.insert("file_category", {2, QStringLiteral("Сертификаты"), 2, 1});
    w.insert("file_category", {3, QStringLiteral("Каталоги"), 2, 1});
    w.insert("file_category", {4, QStringLiteral("Служебные"), 3, 0});
    bool ok = true;
    const auto image = [&](int id, const QString &filename, const QString &title, int kind, int sort) {
        // The call stands before && ok: with the operands swapped, the first failure would skip
        // the files that follow. Once false, ok stays false. Pictures get a null file category,
        // whereas documents are given one.
        ok = files.add(w, id, filename, title, FileBodies::picture(title, kind, QSize(240, 180)), kNull, sort) && ok;
    };
    const auto document = [&](int id, const QString &filename, const QString &title, int fileCategory, int sort) {
        const QByteArray body = FileBodies::document(
            title, {QStringLiteral("Документ каталога НЭВК."), QStringLiteral("Номер %1.").arg(id)});
        ok = files.add(w, id, filename, title, body, fileCategory, sort) && ok;
    };
    // Pictures count from 1001 and documents from 2001, because the link tables below hold both
    // kinds of id in one column.
    image(1001, QStringLiteral("va-101.png"), QStringLiteral("ВА-101"), 0, 1);
    image(1002, QStringLiteral("va-201.png"), QStringLiteral("ВА-201 Профи"), 0, 1);
    image(1003, QStringLiteral("123456-front.png"), QStringLiteral("ВА-101 1P C16, вид спереди"), 0, 2);
    // Sort 1 against 2 for the front view, so the side view comes first in spite of its higher id.
    image(1004, QStringLiteral("123456-side.png"), QStringLiteral("ВА-101 1P C16, вид сбоку"), 0, 1);
    image(1005, QStringLiteral("mira.png"), QStringLiteral("Розетка Мира"), 1, 1);
    image(1006, QStringLiteral("banner-novinki.png"), QStringLiteral("Новинки месяца"), 4, 1);
    image(1007, QStringLiteral("banner-akcii.png"), QStringLiteral("Акции"), 2, 2);
    image(1008, QStringLiteral("uzo.png"), QStringLiteral("УЗО-30"), 5, 1);
    image(1009, QStringLiteral("shchit.png"), QStringLiteral("Щит ЩРН"), 2, 1);
    document(2001, QStringLiteral("instrukciya-va-101.pdf"), QStringLiteral("Руководство по эксплуатации ВА-101"), 1,
             1);
    document(2002, QStringLiteral("sertifikat-va-101.pdf"), QStringLiteral("Сертификат соответствия ВА-101"), 2, 2);
    document(2003, QStringLiteral("katalog-modulnoe.pdf"), QStringLiteral("Каталог модульного оборудования"), 3, 3);
    // Belongs to the unpublished file category 4, yet it is linked below to both group 111 and
    // product 123456: a link alone does not mean that the file's category is published.
    document(2004, QStringLiteral("sluzhebnaya-zapiska.pdf"), QStringLiteral("Служебная записка"), 4, 4);
    document(2005, QStringLiteral("pasport-kabel-kanal.pdf"), QStringLiteral("Паспорт кабель-канала"), 1, 1);
    document(2006, QStringLiteral("sertifikat-kabel-kanal.pdf"), QStringLiteral("Сертификат кабель-канала"), 2, 2);

    // Pairs of category and file id. Document 2001 is linked here to group 111 and below to
    // product 123456 of that group, so collecting both sets for one product yields it twice unless
    // duplicates are removed.
    for (auto link :
         {std::make_pair(111, 1001), std::make_pair(112, 1002), std::make_pair(211, 1005), std::make_pair(12, 1008),
          std::make_pair(32, 1009), std::make_pair(111, 2001), std::make_pair(111, 2002), std::make_pair(111, 2003),
          std::make_pair(111, 2004), std::make_pair(31, 2005), std::make_pair(31, 2006)}) {
        w.insert("product_category_has_file", {link.first, link.second});
    }
    for (auto link : {std::make_pair(123456, 1003), std::make_pair(123456, 1004), std::make_pair(456789, 1005),
                      std::make_pair(123456, 2001), std::make_pair(123456, 2004), std::make_pair(678901, 2006)}) {
        w.insert("product_has_file", {link.first, link.second});
    }

    // Id and file name repeat those given to image() above, and nothing here checks that they
    // agree, so a rename has to be made in both places.
    w.insert("banner", {FileArea::url(1006, QStringLiteral("banner-novinki.png")), 1006});
    w.insert("banner", {FileArea::url(1007, QStringLiteral("banner-akcii.png")), 1007});
    // Apart from the added products, this is the one value that depends on the revision.
    w.insert("info", {date(revision)});
    return ok;
}
