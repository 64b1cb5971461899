/*
 * Fills an open CatalogueWriter and a FileArea with an invented catalogue built from the product
 * families. DemoBuilder walks sections, then subgroups, then series, and turns each series into a
 * product group with articles, specifications, pictures and documents. Specifications are numbered
 * while the groups are written, so their own table follows after the last group. Random choices
 * come from one generator seeded by the caller, so adding, removing or moving a draw changes what
 * is generated after it.
 */
#include "democatalogue.h"

#include "cataloguewriter.h"
#include "ean13.h"
#include "filearea.h"
#include "filebodies.h"
#include "productfamilies.h"
#include "transliteration.h"

#include <QDate>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QSet>
#include <QVariant>

#include <algorithm>

namespace {

// An invalid variant, which CatalogueWriter::insert binds as NULL.
const QVariant kNull;
// Upper limit for the whole catalogue; the total falls short when the series do not offer enough
// combinations.
constexpr int kProducts = 3000;

// Specifications by title, numbered in order of first use, with the texts some of them explain.
class SpecTable {
public:
    // Ids run from 1 and equal the row index plus one, which the getters below rely on, so rows
    // must not be removed or reordered. Group and main flag are taken from the first call for a
    // title; later calls with other values change nothing.
    int id(const QString &title, int group, bool main) {
        auto it = m_ids.constFind(title);
        if (it != m_ids.constEnd()) {
            return it.value();
        }
        const int id = m_ids.size() + 1;
        m_ids.insert(title, id);
        m_rows.append({id, title, group, main});
        return id;
    }
    // Must run after the last id() call, or specifications registered later would be missing from
    // the table.
    void write(CatalogueWriter &w) const {
        static const QHash<QString, QString> kExplained = {
            {QStringLiteral("Номинальный ток, А"), QStringLiteral("Ток, который аппарат проводит длительно")},
            {QStringLiteral("Характеристика срабатывания"),
             QStringLiteral("B — 3–5 In, C — 5–10 In, D — 10–20 In: кратность тока мгновенного расцепления")},
            {QStringLiteral("Ток утечки, мА"), QStringLiteral("Дифференциальный ток, при котором аппарат отключается")},
            {QStringLiteral("Степень защиты"), QStringLiteral("Защита от пыли и влаги по ГОСТ 14254")},
            {QStringLiteral("Цветовая температура, К"),
             QStringLiteral("3000 К — тёплый, 4000 К — нейтральный, 6500 К — "
                            "холодный свет")},
        };
        // Numbers only the specifications that have an explanation: if the second and fifth rows
        // have one, they get 1 and 2 and the others get NULL.
        int description = 0;
        for (const Row &r : m_rows) {
            const QString text = kExplained.value(r.title);
            w.insert("spec", {r.id, r.title, r.group == 0 ? kNull : QVariant(r.group), r.main ? 1 : 0,
                              text.isEmpty() ? kNull : QVariant(++description), text.isEmpty() ? kNull : text});
        }
        // Links the descriptions to object 1, the id of the root category; product ids start above
        // 100000.
        for (int d = 1; d <= description; ++d) {
            w.insert("object_has_spec_description", {1, d});
        }
    }
    // `id` must come from id(): id 1 is row 0, and 0 or an unknown id is out of range.
    int groupOf(int id) const { return m_rows.at(id - 1).group; }
    QString titleOf(int id) const { return m_rows.at(id - 1).title; }
    bool mainOf(int id) const { return m_rows.at(id - 1).main; }

private:
    struct Row {
        int id;
        QString title;
        int group;
        bool main;
    };
    QHash<QString, int> m_ids;
    QVector<Row> m_rows;
};

// A leading asterisk in a series name is a mark for brand 3 and is not part of the name: "*X"
// gives name "X" and brand 3, while "X" gives brand 1.
QString seriesName(const QString &series) {
    return series.startsWith('*') ? series.mid(1) : series;
}
int seriesBrand(const QString &series) {
    return series.startsWith('*') ? 3 : 1;
}

// All value combinations of the axes, as index vectors, in a stable order.
QVector<QVector<int>> combinations(const QVector<ProductAxis> &axes) {
    // Starts with one empty combination that each axis extends, so axes of 2 and 3 values give 6
    // vectors: [0,0], [0,1], [0,2], [1,0], [1,1], [1,2]. No axes give a single empty combination;
    // an axis without values gives none.
    QVector<QVector<int>> all{{}};
    for (const ProductAxis &a : axes) {
        QVector<QVector<int>> next;
        for (const QVector<int> &c : all) {
            for (int i = 0; i < a.values.size(); ++i) {
                next.append(c + QVector<int>{i});
            }
        }
        all = next;
    }
    return all;
}

// The writing of one run: ids, the random source and what has been written so far.
class DemoBuilder {
public:
    DemoBuilder(CatalogueWriter &w, FileArea &files, quint32 seed, int revision)
        : m_w(w), m_files(files), m_random(seed), m_revision(revision) {}

    bool run() {
        // The root category takes id 1, and m_categoryId starts at 1 so that category() continues
        // with 2. The root has no entry in m_paths or m_crumbs, hence the special case for parent
        // 1 there.
        m_w.insert("product_category", {1, 0, QStringLiteral("Каталог"), QStringLiteral("Katalog"), 1, 0, 0, QString(),
                                        QString(), QString(), QString(), QString()});
        writeVocabularies();
        const QVector<ProductFamily> &families = ProductFamilies::all();
        // Counts the series of all families in advance, for sharing out the products. A family
        // whose section is missing from sections() would still be counted here, and its share
        // would never be written.
        int groupsLeft = 0;
        for (const ProductFamily &f : families) {
            groupsLeft += f.series.size();
        }
        int productsLeft = kProducts;
        int sectionSort = 0;
        for (const QString &section : ProductFamilies::sections()) {
            const int sectionId = category(1, section, brandOf(section, QString()), ++sectionSort, false,
                                           QStringLiteral("<p>Раздел каталога «%1».</p>").arg(section));
            document(sectionId, {}, QStringLiteral("Служебная записка: %1").arg(section), 4, 9);
            int subSort = 0;
            for (const ProductFamily &f : families) {
                if (f.section != section) {
                    continue;
                }
                const int subId = category(sectionId, f.subgroup, brandOf(section, f.subgroup), ++subSort, false,
                                           QStringLiteral("<p>%1: %2 серии.</p>").arg(f.subgroup).arg(f.series.size()));
                link(subId, f);
                // Collects the ids of the series groups, because the subgroup's catalogue document
                // is created after them and then linked to each.
                QVector<int> groupIds;
                int seriesSort = 0;
                for (const QString &series : f.series) {
                    // Divides the remaining products by the remaining groups, rounding up: 3000
                    // over 7 gives 429, then 2571 over 6 gives 429 again. What a series with too
                    // few combinations leaves over passes to the following ones.
                    const int quota = (productsLeft + groupsLeft - 1) / groupsLeft;
                    const int made = productGroup(subId, f, series, ++seriesSort, quota, &groupIds);
                    productsLeft -= made;
                    --groupsLeft;
                }
                const int catalogue = document(subId, {}, QStringLiteral("Каталог: %1").arg(f.subgroup), 3, 1);
                for (int g : groupIds) {
                    m_w.insert("product_category_has_file", {g, catalogue});
                }
            }
        }
        for (int i = 0; i < 3; ++i) {
            static const char *const kBanners[] = {"Новинки сезона", "Скидки на щиты до 15%", "Профессиональная серия"};
            const QString title = QString::fromUtf8(kBanners[i]);
            // The file name must be the same here and in the url() call below, which builds the
            // banner's address from id and name.
            const int id = image(title, 4 - i, QSize(960, 240), QStringLiteral("banner-%1.png").arg(i + 1), i + 1);
            m_w.insert("banner", {FileArea::url(id, QStringLiteral("banner-%1.png").arg(i + 1)), id});
        }
        m_specs.write(m_w);
        // Each revision moves the catalogue date one day on, so a higher revision is a newer
        // catalogue.
        m_w.insert("info", {QDate(2026, 12, 15).addDays(m_revision).toString(QStringLiteral("dd.MM.yyyy"))});
        // Covers the file area only. Failed inserts are known to the writer and show up in its
        // finish().
        return m_filesOk;
    }

private:
    // Gives brand 3 only when more than half of the series carry it: 3 of 4 do (6 > 4), 2 of 4 do
    // not (4 > 4). An empty subgroup means the whole section.
    int brandOf(const QString &section, const QString &subgroup) const {
        int second = 0, all = 0;
        for (const ProductFamily &f : ProductFamilies::all()) {
            if (f.section == section && (subgroup.isEmpty() || f.subgroup == subgroup)) {
                for (const QString &s : f.series) {
                    second += seriesBrand(s) == 3;
                    ++all;
                }
            }
        }
        return 2 * second > all ? 3 : 1;
    }

    void writeVocabularies() {
        ProductFamilies::writeVocabularies(m_w);
        for (const auto &g : ProductFamilies::specGroups()) {
            m_w.insert("spec_group", {g.id, g.title, g.sort, g.published ? 1 : 0});
        }
    }

    // The parent must have been written before, since path and breadcrumbs are extended from its
    // entries in the maps.
    int category(int parent, const QString &title, int brand, int sort, bool group, const QString &description,
                 const QString &characteristics = QString(), const QString &designation = QString()) {
        const int id = ++m_categoryId;
        const QString path =
            parent == 1 ? QStringLiteral("catalog/%1/").arg(slug(title)) : m_paths.value(parent) + slug(title) + "/";
        const QString crumbs = parent == 1 ? title : m_crumbs.value(parent) + " / " + title;
        m_paths.insert(id, path);
        m_crumbs.insert(id, crumbs);
        // The path includes the category itself, but nav_path_title stops at its parent: for C
        // under B under A it is "Каталог / A / B".
        m_w.insert("product_category",
                   {id, parent, title, transliterate(title), brand, sort, group ? 1 : 0, path,
                    parent == 1 ? QStringLiteral("Каталог") : QStringLiteral("Каталог / ") + m_crumbs.value(parent),
                    description, characteristics, designation});
        return id;
    }

    // Called for the subgroup and again for each of its series groups, so both levels carry the
    // same links.
    void link(int categoryId, const ProductFamily &f) {
        for (int s : f.spheres) {
            m_w.insert("product_category_has_sphere", {categoryId, s});
        }
        for (int fn : f.funcs) {
            m_w.insert("product_category_has_func", {categoryId, fn});
        }
    }

    // Registers a picture without a file category and returns its id. The caller links it to a
    // category, product or banner.
    int image(const QString &title, int kind, QSize size, const QString &filename, int sort) {
        const int id = ++m_fileId;
        // add() stands left of `&&`, so later files are still written after one has failed, while
        // m_filesOk stays false.
        m_filesOk =
            m_files.add(m_w, id, filename, title, FileBodies::picture(title, kind, size), kNull, sort) && m_filesOk;
        return id;
    }

    // Links the new document to the category and to each listed product; an empty list leaves it
    // on the category alone. The id is drawn first because it is printed in the body.
    int document(int categoryId, const QVector<int> &products, const QString &title, int fileCategory, int sort) {
        const int id = ++m_fileId;
        const QString filename = slug(title) + ".pdf";
        const QByteArray body =
            FileBodies::document(title, {QStringLiteral("Невская электротехническая компания."), title + ".",
                                         QStringLiteral("Документ демонстрационного каталога, номер %1.").arg(id)});
        m_filesOk = m_files.add(m_w, id, filename, title, body, fileCategory, sort) && m_filesOk;
        m_w.insert("product_category_has_file", {categoryId, id});
        for (int p : products) {
            m_w.insert("product_has_file", {p, id});
        }
        return id;
    }

    // One series: a product group with `quota` articles chosen from the axes' combinations.
    int productGroup(int parent, const ProductFamily &f, const QString &series, int sort, int quota,
                     QVector<int> *groupIds) {
        const QString name = seriesName(series);
        QVector<QVector<int>> combos = combinations(f.axes);
        // Shuffling and cutting picks a random subset without repeats; sorting then brings the
        // articles back into axis order. A quota above the number of combinations takes them all.
        std::shuffle(combos.begin(), combos.end(), m_random);
        combos.resize(qMin(quota, combos.size()));
        std::sort(combos.begin(), combos.end());

        QString characteristics = QStringLiteral("<ul>");
        QString heads = QStringLiteral("<th>%1</th><th>%2</th>").arg(f.noun.toHtmlEscaped(), name.toHtmlEscaped());
        QString meanings = QStringLiteral("<td>вид изделия</td><td>серия</td>");
        for (const ProductAxis &a : f.axes) {
            characteristics += QStringLiteral("<li>%1: %2</li>").arg(a.spec, a.values.join(QStringLiteral(", ")));
            // An axis without a format gets no column in the designation table. For the others the
            // heading is the format without its tildes, filled with the axis's first value.
            if (!a.format.isEmpty()) {
                heads += QStringLiteral("<th>%1</th>")
                             .arg(QString(a.format).remove('~').arg(a.values.first()).toHtmlEscaped());
                meanings += QStringLiteral("<td>%1</td>").arg(a.spec.toHtmlEscaped());
            }
        }
        characteristics += QStringLiteral("</ul>");
        const QString title = f.subgroup + " " + name;
        const int id =
            category(parent, title, seriesBrand(series), sort, true,
                     QStringLiteral("<p>%1 серии <b>%2</b> производства НЭВК.</p><p>Гарантия %3 лет. Изделия "
                                    "сертифицированы и соответствуют ГОСТ.</p>")
                         .arg(f.subgroup.toHtmlEscaped(), name.toHtmlEscaped())
                         .arg(3 + sort % 3),
                     characteristics,
                     QStringLiteral("<table border=\"1\" cellpadding=\"4\"><tr>%1</tr><tr>%2</tr></table>")
                         .arg(heads, meanings));
        groupIds->append(id);
        link(id, f);
        // The id in the name keeps pictures of series with the same name apart. Sort 2 places the
        // group picture after an article's own picture, which has sort 1.
        const int groupPicture =
            image(title, f.pictureKind, QSize(480, 360), slug(name).left(40) + "-" + QString::number(id) + ".png", 2);
        m_w.insert("product_category_has_file", {id, groupPicture});

        QVector<int> axisSpecs;
        // Runs parallel to f.axes, so index i of a combination, an axis and axisSpecs belong
        // together.
        for (const ProductAxis &a : f.axes) {
            axisSpecs.append(m_specs.id(a.spec, a.group, a.main));
        }
        // Specifications every article of the series has besides its axes.
        const int warranty = m_specs.id(QStringLiteral("Гарантийный срок, лет"), 1, false);
        const int country = m_specs.id(QStringLiteral("Страна производства"), 1, false);
        const int temperature = m_specs.id(QStringLiteral("Температура эксплуатации"), 4, false);
        const int customs = m_specs.id(QStringLiteral("Код ТН ВЭД"), 5, false);
        // Registered even if no article of the group draws a note; in that case the group gets no
        // filter row for it.
        const int note = m_specs.id(QStringLiteral("Примечание"), 0, false);
        QHash<int, QStringList> seen;  // spec id -> distinct values in this group

        QVector<int> productIds;
        QSet<QString> titles;
        for (const QVector<int> &combo : qAsConst(combos)) {
            // Steps of 1 to 17 leave gaps but keep ids rising and unique. With at most 3000
            // products they stay at or below 151000.
            m_productId += 1 + int(m_random.bounded(17));
            const int pid = m_productId;
            productIds.append(pid);
            QStringList hidden;
            double factor = 1;
            for (int i = 0; i < combo.size(); ++i) {
                // The first axis weighs most in the factor: for combination [2,1,3] it is 1.70 *
                // 1.12 * 1.18, about 2.25. It drives both price and weight.
                factor *= 1 + combo.at(i) * (i == 0 ? 0.35 : i == 1 ? 0.12 : 0.06);
            }
            QString productTitle = ProductFamilies::productTitle(f, name, combo, &hidden);
            // A title already used in this group gets the hidden values appended to tell the
            // articles apart; the first one keeps the short form.
            if (titles.contains(productTitle) && !hidden.isEmpty()) {
                productTitle += ", " + hidden.join(", ");
            }
            titles.insert(productTitle);
            const double jitter = 0.95 + m_random.bounded(10) / 100.0;
            // Rounds to tens and adds 2 % per revision. Base price 200, factor 1.35, jitter 1.00
            // and revision 1 give 275.4, stored as 280.
            const qint64 price = qRound64(f.basePrice * factor * jitter * (1 + m_revision * 0.02) / 10.0) * 10;
            const bool onRequest = m_random.bounded(40) == 0;
            // About one article in 25 has neither weight, volume nor dimensions, and about one in
            // 40, drawn separately, has no price.
            const bool noPackage = m_random.bounded(25) == 0;
            const double weight = 0.02 + f.pictureKind * 0.05 + factor * 0.03;
            // Pads the id to seven digits, so ean13() gets twelve: id 100005 becomes 460700100005.
            const QString barcode = ean13(QStringLiteral("46070%1").arg(pid, 7, 10, QLatin1Char('0')));
            // The values follow the column order of `product`. Package quantity is 1 to 4 for
            // picture kind 2, otherwise 1, 11, 21 or 31. combo.value() returns 0 for a missing
            // axis, so families with fewer than two axes still get dimensions.
            m_w.insert(
                "product",
                {pid, id, productTitle, transliterate(productTitle), onRequest ? kNull : QVariant(price), f.measure,
                 f.measureRate, 1 + int(m_random.bounded(4)) * (f.pictureKind == 2 ? 1 : 10),
                 noPackage ? kNull : QVariant(qRound(weight * 1000) / 1000.0),
                 noPackage ? kNull : QVariant(qRound(weight * 2.2) / 1000.0),
                 noPackage ? kNull : QVariant(18 * (1 + combo.value(0))),
                 noPackage ? kNull : QVariant(80 + 10 * combo.value(1)), noPackage ? kNull : QVariant(70), barcode,
                 QStringLiteral("<p>%1.</p><p>Серия %2. Артикул %3, штрихкод %4.</p>")
                     .arg(productTitle.toHtmlEscaped(), name.toHtmlEscaped())
                     .arg(pid)
                     .arg(barcode)});
            int order = 0;
            // Writes one specification of the article with a rising sort number and remembers the
            // text in `seen`, once per group and in order of first appearance.
            const auto value = [&](int spec, const QString &text) {
                m_w.insert("object_has_spec", {pid, spec, text, ++order});
                if (!seen[spec].contains(text)) {
                    seen[spec].append(text);
                }
            };
            for (int i = 0; i < combo.size(); ++i) {
                value(axisSpecs.at(i), f.axes.at(i).values.at(combo.at(i)));
            }
            // The same formula as in the group's description text, so the two must change
            // together: sort 1, 2, 3 gives 4, 5, 3 years.
            value(warranty, QString::number(3 + sort % 3));
            value(country, QStringLiteral("Россия"));
            value(temperature, f.pictureKind == 4 ? QStringLiteral("-40…+50 °C") : QStringLiteral("-25…+50 °C"));
            value(customs, QStringLiteral("8536%1").arg(pid % 1000000, 6, 10, QLatin1Char('0')));
            if (m_random.bounded(10) == 0) {
                value(note, QStringLiteral("Поставка под заказ"));
            }
            // Only the first two articles of a group get their own picture; the shared group
            // picture is linked to each article.
            if (productIds.size() <= 2) {
                const int own = image(productTitle, f.pictureKind, QSize(480, 360), QString::number(pid) + ".png", 1);
                m_w.insert("product_has_file", {pid, own});
            }
            m_w.insert("product_has_file", {pid, groupPicture});
        }

        // Filter values of the group: a JSON array per specification, every third one an object.
        int row = 0;
        // QHash has no fixed key order. Sorting keeps the row order stable and with it the choice
        // of which rows become objects.
        QVector<int> specIds = seen.keys().toVector();
        std::sort(specIds.begin(), specIds.end());
        for (int spec : qAsConst(specIds)) {
            QJsonDocument doc;
            // Rows 3, 6, 9 and so on are stored as {"0":"a","1":"b"}, the others as ["a","b"], so
            // a reader has to handle both. QJsonObject orders keys as strings, which puts "10"
            // before "2".
            if (++row % 3 == 0) {
                QJsonObject object;
                for (int i = 0; i < seen[spec].size(); ++i) {
                    object.insert(QString::number(i), seen[spec].at(i));
                }
                doc.setObject(object);
            } else {
                doc.setArray(QJsonArray::fromStringList(seen[spec]));
            }
            const int group = m_specs.groupOf(spec);
            m_w.insert("spec_values",
                       {id, spec, group == 0 ? kNull : QVariant(group), m_specs.titleOf(spec),
                        m_specs.mainOf(spec) ? 1 : 0, QString::fromUtf8(doc.toJson(QJsonDocument::Compact))});
        }

        // The first document is linked to all articles of the group and the second to the group
        // alone; the extra one for picture kind 2 goes to the first three articles, or fewer if
        // there are not that many.
        document(id, productIds, QStringLiteral("Руководство по эксплуатации %1").arg(name), 1, 1);
        document(id, {}, QStringLiteral("Сертификат соответствия %1").arg(name), 2, 2);
        if (f.pictureKind == 2) {
            document(id, productIds.mid(0, 3), QStringLiteral("Паспорт изделия %1").arg(name), 5, 3);
        }
        // run() subtracts this number, not the quota, from the products still to be made.
        return productIds.size();
    }

    // References only: writer and file area must outlive the builder.
    CatalogueWriter &m_w;
    FileArea &m_files;
    QRandomGenerator m_random;
    int m_revision;
    SpecTable m_specs;
    // The three counters are raised before use, so each holds the last id given out.
    int m_categoryId = 1;
    int m_fileId = 10000;
    int m_productId = 100000;
    bool m_filesOk = true;
    // Path and breadcrumb text by category id, kept for categories created below them later.
    QHash<int, QString> m_paths;
    QHash<int, QString> m_crumbs;
};

}  // namespace

// The writer must already be open, because insert() silently drops rows without a database.
// Finishing it is left to the caller.
bool DemoCatalogue::write(CatalogueWriter &writer, FileArea &files, quint32 seed, int revision) {
    DemoBuilder builder(writer, files, seed, revision);
    return builder.run();
}
