#pragma once

#include <QtGlobal>

class CatalogueWriter;
class FileArea;

// The large catalogue: 60,000 products by default, or any number with the same proportions of
// sections, series, groups, values and documents.
class LargeCatalogue {
public:
    static constexpr int kBaseProducts = 60000;
    static constexpr int kMaxProducts = 9000000;  // article numbers and bar codes stay seven digits

    static bool write(CatalogueWriter &writer, FileArea &files, quint32 seed, int revision,
                      int products = kBaseProducts);
};
