#pragma once

#include <QStringList>
#include <QVector>

// A row of a table read from a file: its number in the file (1 for the first) and its cells as
// text, the first column first. Numbers are written as the file holds them ("12", "0.5").
struct SheetRow {
    int number = 0;
    QStringList cells;
};
using SheetRows = QVector<SheetRow>;
