/*
 * Declares a single static entry point, so callers need no catalogue object.
 */
#pragma once

#include <QtGlobal>

class CatalogueWriter;
class FileArea;

// The demo catalogue.
class DemoCatalogue {
public:
    static bool write(CatalogueWriter &writer, FileArea &files, quint32 seed, int revision);
};
