/*
 * Declares the one entry point for writing the large catalogue.
 */
#pragma once

#include <QtGlobal>

class CatalogueWriter;
class FileArea;

// The large catalogue.
class LargeCatalogue {
public:
    static bool write(CatalogueWriter &writer, FileArea &files, quint32 seed, int revision);
};
