#pragma once

#include <QString>
#include <QStringList>

// Whether a database file can serve as the catalogue: SQLite reads every page of it
// (PRAGMA quick_check), it has every table the screens and the backend readers read, and its
// `info` table gives the catalogue's date. A downloaded catalogue is checked so before it
// replaces the one in use.
namespace CatalogueCheck {

// The tables the program reads from a catalogue.
const QStringList &requiredTables();

// Why the file cannot be the catalogue, for the log; empty when it can.
QString problem(const QString &file);

}  // namespace CatalogueCheck
