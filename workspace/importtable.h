#pragma once

#include "importline.h"
#include "sheetrow.h"

// Finds the article and quantity columns of a table by their header ("Артикул", "Код", "Article";
// "Кол-во", "Количество", "Qty"; a bar code column "Штрихкод", "EAN" is used when the article
// cell is empty) and turns the rows below the header into import lines. The program's own export
// has this header in its first row.
class ImportTable {
public:
    enum class Result { Lines, NoArticleColumn, NoQuantityColumn };

    // The header is looked for in the first rows; rows without an article (or bar code) are skipped.
    Result read(const SheetRows &rows);
    // A table without a header: the first column the article or bar code, the second the quantity
    // (1 when it is empty), as a CSV of two columns is often written.
    void readHeaderless(const SheetRows &rows);
    // Whether a table without a header looks like article;quantity lines.
    static bool looksHeaderless(const SheetRows &rows);

    const ImportLines &lines() const { return m_lines; }

private:
    ImportLines m_lines;
};
