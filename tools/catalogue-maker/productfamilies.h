#pragma once

#include <QString>
#include <QStringList>
#include <QVector>

// The maker's range as families of products: a section and a function group of the catalogue,
// series (one product group each) and the axes whose combinations are the articles, each axis
// being a specification. The demo and large catalogues are generated from this table.
struct ProductAxis {
    QString spec;        // specification title
    int group;           // specification group id (see ProductFamilies::specGroups)
    bool main;           // shown in the short list / unfolded in the filter
    QStringList values;  // possible values
    QString format;      // how a value appears in the product title ("%1А"); empty: not in the title;
                         // a leading "~" joins it to the previous part without a space ("C" + "16")
};

struct ProductFamily {
    QString section;     // top-level category
    QString subgroup;    // function group under it
    QString noun;        // start of every product title
    QStringList series;  // one product group per series; a leading "*" marks the second brand (3)
    QVector<ProductAxis> axes;
    int basePrice;    // kopecks without VAT for the first combination
    int pictureKind;  // FileBodies::picture kind
    QString measure;
    double measureRate;
    QVector<int> spheres;  // product_category_sphere ids
    QVector<int> funcs;    // product_category_func ids
};

class CatalogueWriter;

class ProductFamilies {
public:
    // Writes the spheres, the functions and the file categories the generated catalogues share.
    static void writeVocabularies(CatalogueWriter &writer);

    static const QVector<ProductFamily> &all();
    static QStringList sections();
    // (id, title, sort, published) of the specification groups.
    struct SpecGroup {
        int id;
        QString title;
        int sort;
        bool published;
    };
    static const QVector<SpecGroup> &specGroups();
    static QStringList spheres();  // ids 1..n in order
    static QStringList funcs();    // ids 1..n in order

    // The title of the article with value `choice[i]` of each axis; `hidden` gets the values of
    // the axes that do not appear in titles.
    static QString productTitle(const ProductFamily &family, const QString &series, const QVector<int> &choice,
                                QStringList *hidden = nullptr);
};
