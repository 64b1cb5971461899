#include "largecatalogue.h"

#include "cataloguewriter.h"
#include "ean13.h"
#include "filearea.h"
#include "productfamilies.h"
#include "transliteration.h"

#include <QDate>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRandomGenerator>
#include <QVariant>

namespace {

const QVariant kNull;

// Sizes of the benchmark catalogue of 60,000 products; a larger one keeps their proportions.
constexpr int kSections = 10;
constexpr int kSubsections = 6;   // per section
constexpr int kSeriesGroups = 7;  // per subsection
constexpr int kProductGroups = 2010;
constexpr int kSpecs = 400;
constexpr int kSpecGroups = 10;  // the last one is not published
constexpr int kSpecRowsPerProduct = 16;
constexpr int kExtraSpecRows = 40000;  // products with a 17th value, per 60,000
constexpr int kDocuments = 20000;      // plus one image per product: 80000 files
constexpr int kFirstProduct = 200000;
constexpr int kLargestGroup = 2000;  // one group as big as the largest real ones, for the list benchmarks

// A share of the base catalogue's count, never less than one.
int scaled(int base, int products) {
    return qMax(1, int((qint64(base) * products + LargeCatalogue::kBaseProducts / 2) / LargeCatalogue::kBaseProducts));
}

// Appended to the families' own sections; together they must supply at least kSections titles,
// because the tree reads them by index.
const char *const kExtraSections[] = {"Кабельная продукция", "Низковольтные комплектные устройства",
                                      "Молниезащита и заземление", "Промышленные разъёмы"};
const char *const kApplications[] = {"для жилых зданий",   "для промышленности",      "для офисов",
                                     "для инфраструктуры", "для сельского хозяйства", "для торговли"};

}  // namespace

bool LargeCatalogue::write(CatalogueWriter &w, FileArea &files, quint32 seed, int revision, int products) {
    QRandomGenerator random(seed);
    const int sectionCount = scaled(kSections, products);
    const int productGroups = qMin(scaled(kProductGroups, products), products);
    const int largestGroup = qMin(kLargestGroup, products - (productGroups - 1));
    const int extraSpecRows = qMin(products, scaled(kExtraSpecRows, products));
    const int documentCount = scaled(kDocuments, products);
    const QVector<ProductFamily> &families = ProductFamilies::all();
    QStringList sections = ProductFamilies::sections();
    for (const char *extra : kExtraSections) {
        sections << QString::fromUtf8(extra);
    }

    ProductFamilies::writeVocabularies(w);
    for (int g = 1; g <= kSpecGroups; ++g) {
        w.insert("spec_group", {g, QStringLiteral("Группа характеристик %1").arg(g), g, g < kSpecGroups ? 1 : 0});
    }
    // Specifications: the families' axes first, then numbered ones up to kSpecs.
    QStringList specTitles;
    for (const ProductFamily &f : families) {
        for (const ProductAxis &a : f.axes) {
            if (!specTitles.contains(a.spec)) {
                specTitles << a.spec;
            }
        }
    }
    const int axisSpecs = specTitles.size();
    while (specTitles.size() < kSpecs) {
        specTitles << QStringLiteral("Параметр %1").arg(specTitles.size() + 1);
    }
    for (int i = 0; i < kSpecs; ++i) {
        const int group = i % 37 == 36 ? 0 : 1 + i % kSpecGroups;
        w.insert("spec", {i + 1, specTitles.at(i), group == 0 ? kNull : QVariant(group), i % 5 == 0 ? 1 : 0,
                          i % 20 == 0 ? QVariant(i / 20 + 1) : kNull,
                          i % 20 == 0 ? QVariant(QStringLiteral("Пояснение к «%1»").arg(specTitles.at(i))) : kNull});
    }
    for (int d = 1; d <= kSpecs / 20; ++d) {
        w.insert("object_has_spec_description", {1, d});
    }
    const auto specGroup = [](int specId) {
        const int i = specId - 1;
        return i % 37 == 36 ? 0 : 1 + i % kSpecGroups;
    };

    // Category tree: root, sections, subsections, series groups, product groups.
    w.insert("product_category", {1, 0, QStringLiteral("Каталог"), QStringLiteral("Katalog"), 1, 0, 0, QString(),
                                  QString(), QString(), QString(), QString()});
    int categoryId = 1;
    // The breadcrumb of a category names its ancestors; the screens add its own title.
    QHash<int, QString> trails{{1, QStringLiteral("Каталог")}};
    const auto category = [&](int parent, const QString &title, int brand, int sort, bool group, const QString &path) {
        const QString trail = trails.value(parent);
        if (!group) {
            trails.insert(categoryId + 1, trail + " / " + title);
        }
        w.insert("product_category",
                 {++categoryId, parent, title, transliterate(title), brand, sort, group ? 1 : 0, path, trail,
                  QStringLiteral("<p>%1.</p>").arg(title.toHtmlEscaped()),
                  group ? QStringLiteral("<ul><li>%1</li></ul>").arg(title.toHtmlEscaped()) : QString(),
                  group ? QStringLiteral("<table border=\"1\"><tr><th>%1</th></tr></table>").arg(title.toHtmlEscaped())
                        : QString()});
        return categoryId;
    };

    struct Group {
        int id;
        int family;
        QString series;
    };
    QVector<Group> groups;
    groups.reserve(productGroups);
    const int seriesGroupCount = sectionCount * kSubsections * kSeriesGroups;
    int seriesIndex = 0;
    for (int s = 0; s < sectionCount; ++s) {
        // Past the first sections the titles come round again as further lines of the range,
        // each with series of its own.
        const int round = s / kSections;
        const QString sectionTitle =
            round == 0 ? sections.at(s) : QStringLiteral("%1, линия %2").arg(sections.at(s % kSections)).arg(round + 1);
        const int section = category(1, sectionTitle, s % 4 == 1 ? 3 : 1, s + 1, false,
                                     QStringLiteral("catalog/%1/").arg(slug(sectionTitle)));
        for (int sub = 0; sub < kSubsections; ++sub) {
            const int familyIndex = ((s % kSections) * kSubsections + sub) % families.size();
            const ProductFamily &f = families.at(familyIndex);
            const QString subTitle = f.subgroup + " " + QString::fromUtf8(kApplications[sub]);
            const int subsection = category(section, subTitle, 1, sub + 1, false,
                                            QStringLiteral("catalog/%1/%2/").arg(s).arg(slug(subTitle)));
            for (int sphere : f.spheres) {
                w.insert("product_category_has_sphere", {subsection, sphere});
            }
            for (int fn : f.funcs) {
                w.insert("product_category_has_func", {subsection, fn});
            }
            for (int k = 0; k < kSeriesGroups; ++k, ++seriesIndex) {
                const QString base = f.series.at(k % f.series.size());
                const QString series =
                    (base.startsWith('*') ? base.mid(1) : base) + "-" + QString::number(round * kSeriesGroups + k + 1);
                const int brand = base.startsWith('*') ? 3 : 1;
                const int seriesGroup = category(subsection, f.subgroup + " " + series, brand, k + 1, false,
                                                 QStringLiteral("catalog/s/%1/").arg(categoryId + 1));
                // Product groups spread evenly over the series groups.
                const int first = int(qint64(seriesIndex) * productGroups / seriesGroupCount);
                const int last = int(qint64(seriesIndex + 1) * productGroups / seriesGroupCount);
                for (int g = first; g < last; ++g) {
                    const QString title = QStringLiteral("%1 %2 исполнение %3").arg(f.noun, series).arg(g - first + 1);
                    const int id = category(seriesGroup, title, brand, g - first + 1, true,
                                            QStringLiteral("catalog/g/%1/").arg(categoryId + 1));
                    groups.append({id, familyIndex, series});
                    for (int sphere : f.spheres) {
                        w.insert("product_category_has_sphere", {id, sphere});
                    }
                    for (int fn : f.funcs) {
                        w.insert("product_category_has_func", {id, fn});
                    }
                }
            }
        }
    }

    // Products with their specification values, images and the groups' filter values.
    int productIndex = 0;
    int fileId = 100000;
    int documents = 0;
    const int genericSpecs = kSpecs - axisSpecs;
    for (int g = 0; g < groups.size(); ++g) {
        const Group &group = groups.at(g);
        const ProductFamily &f = families.at(group.family);
        // The first group holds the largest group's products; the others share the rest evenly.
        const qint64 others = qMax(1, int(groups.size()) - 1);
        const qint64 rest = products - largestGroup;
        const int count = g == 0 ? largestGroup : int(g * rest / others - (g - 1) * rest / others);
        QVector<int> axisIds;
        for (const ProductAxis &a : f.axes) {
            axisIds << specTitles.indexOf(a.spec) + 1;
        }
        QVector<QStringList> seen(axisIds.size() + 17);
        QVector<int> rowSpecs = axisIds;
        for (int j = 0; rowSpecs.size() < 17; ++j) {
            rowSpecs << axisSpecs + 1 + (g * 13 + j * 7) % genericSpecs;
        }
        for (int n = 0; n < count; ++n, ++productIndex) {
            const int pid = kFirstProduct + productIndex;
            QVector<int> choice;
            for (const ProductAxis &a : f.axes) {
                choice << int(random.bounded(a.values.size()));
            }
            const QString title = ProductFamilies::productTitle(f, group.series, choice);
            const qint64 price = qint64(f.basePrice) * (100 + int(random.bounded(200))) / 100 * (100 + revision) / 100;
            w.insert("product",
                     {pid, group.id, title, transliterate(title), random.bounded(50) == 0 ? kNull : QVariant(price),
                      f.measure, f.measureRate, 10, 0.1 + random.bounded(100) / 100.0, 0.0002 * (1 + n % 5),
                      18 * (1 + n % 4), 90, 70, ean13(QStringLiteral("46071%1").arg(pid, 7, 10, QLatin1Char('0'))),
                      QStringLiteral("<p>%1.</p>").arg(title.toHtmlEscaped())});
            // 1,000,000 values per 60,000 products: the first products get 17, the rest 16.
            const int specCount = kSpecRowsPerProduct + (productIndex < extraSpecRows ? 1 : 0);
            for (int k = 0; k < specCount; ++k) {
                const QString value = k < axisIds.size() ? f.axes.at(k).values.at(choice.at(k))
                                                         : QStringLiteral("Значение %1").arg(1 + (pid + k) % 8);
                w.insert("object_has_spec", {pid, rowSpecs.at(k), value, k + 1});
                if (!seen[k].contains(value)) {
                    seen[k] << value;
                }
            }
            const QString picture = QString::number(pid) + ".png";
            FileArea::list(w, ++fileId, picture, title, 20000 + random.bounded(200000), kNull, 1);
            w.insert("product_has_file", {pid, fileId});
        }
        for (int k = 0; k < rowSpecs.size(); ++k) {
            if (seen.at(k).isEmpty()) {
                continue;
            }
            const int spec = rowSpecs.at(k);
            const int sg = specGroup(spec);
            w.insert("spec_values",
                     {group.id, spec, sg == 0 ? kNull : QVariant(sg), specTitles.at(spec - 1), spec % 5 == 1 ? 1 : 0,
                      QString::fromUtf8(
                          QJsonDocument(QJsonArray::fromStringList(seen.at(k))).toJson(QJsonDocument::Compact))});
        }
        // Documents: about ten per product group.
        const int docs =
            int((g + 1) * qint64(documentCount) / groups.size() - g * qint64(documentCount) / groups.size());
        for (int d = 0; d < docs; ++d, ++documents) {
            const int fileCategory = 1 + d % 5;
            const QString name = QStringLiteral("doc-%1.pdf").arg(fileId + 1);
            FileArea::list(w, ++fileId, name, QStringLiteral("Документ %1 серии %2").arg(d + 1).arg(group.series),
                           50000 + random.bounded(2000000), fileCategory, d + 1);
            w.insert("product_category_has_file", {group.id, fileId});
        }
    }
    for (int b = 1; b <= 3; ++b) {
        FileArea::list(w, ++fileId, QStringLiteral("banner-%1.png").arg(b), QStringLiteral("Баннер %1").arg(b), 120000,
                       kNull, b);
        w.insert("banner", {FileArea::url(fileId, QStringLiteral("banner-%1.png").arg(b)), fileId});
    }
    w.insert("info", {QDate(2026, 12, 15).addDays(revision).toString(QStringLiteral("dd.MM.yyyy"))});
    Q_UNUSED(files);
    return true;
}
