#pragma once

#include <QString>

class CatalogueWriter;
class FileArea;

// The hand-checkable catalogue the tests name ids from (tests/fixtures/tiny/README.md tells
// its content). A revision above 0 is "a newer catalogue": a later date and 10 new products
// per revision in the group "Новинки".
class TinyCatalogue {
public:
    static bool write(CatalogueWriter &writer, FileArea &files, int revision);
    static QString date(int revision);
};
