#include "democatalogue.h"

#include "cataloguewriter.h"
#include "filearea.h"

bool DemoCatalogue::write(CatalogueWriter &, FileArea &, quint32, int) {
    return false;
}
