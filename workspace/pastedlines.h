#pragma once

#include "importline.h"

#include <QString>

// Lines typed or pasted by the user, one product a line: an article number or an EAN-13 bar code,
// then optionally a quantity (1 when there is none): "123456 10", "123456;10", "123456	10",
// "4607001010944 x 3". Blank lines are skipped.
namespace PastedLines {

// A line longer than this is no article and quantity: it is kept as a wrong line, shortened.
constexpr int kMaxLineLength = 200;

// The lines of `text`, at most `maxLines` of them (negative: all).
ImportLines parse(const QString &text, int maxLines = -1);
// One line, numbered `number`; `source` is not blank.
ImportLine parseLine(const QString &source, int number);
// The number of non-blank lines, counted before anything is parsed (the bound is checked first).
int countLines(const QString &text);

}  // namespace PastedLines
