#pragma once

#include "importline.h"

#include <QString>

// Lines typed or pasted by the user, one product a line: an article number or an EAN-13 bar code,
// then optionally a quantity (1 when there is none): "123456 10", "123456;10", "123456	10",
// "4607001010944 x 3". Blank lines are skipped.
namespace PastedLines {

ImportLines parse(const QString &text);
// The number of non-blank lines, counted before anything is parsed (the bound is checked first).
int countLines(const QString &text);

}  // namespace PastedLines
