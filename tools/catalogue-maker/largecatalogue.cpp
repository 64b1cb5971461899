#include "largecatalogue.h"

#include "cataloguewriter.h"
#include "filearea.h"

bool LargeCatalogue::write(CatalogueWriter &, FileArea &, quint32, int) {
    return false;
}
