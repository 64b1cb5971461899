#pragma once

#include <QString>
#include <QStringList>
#include <QVariantList>

// The words of a typed text and the conditions the catalogue statements look them up with.
namespace QueryWords {

// At most this many words of a typed text are looked up: each adds conditions to a statement,
// and SQLite refuses an expression tree beyond its depth limit (about a thousand words).
constexpr int kMaxSearchWords = 32;

// The pieces between runs of characters other than Latin letters, Cyrillic letters а to я
// (either case) and digits; empty pieces are kept.
QStringList splitTerms(const QString &text);
// The words a search looks for: those of splitTerms() in their order, each once, the first
// kMaxSearchWords of them.
QStringList searchWords(const QString &text);

// Cyrillic to Latin (or back with `engToRus`) by the catalogue's table, then in lower case.
QString transliterate(const QString &text, bool engToRus = false);

// The spellings of a word a title may hold it in: as typed, in lower case, with a capital first
// letter, and for short words (designations such as "ВА", "УЗО") in capitals.
QStringList caseVariants(const QString &term);

// "The column contains the term", with `anyCase` in any of its usual spellings; the values to
// bind are appended to `params`.
QString containsTerm(const QString &column, const QString &term, QVariantList &params, bool anyCase = false);
// A product whose title or name contains the word or, with `inArticle`, whose article number does.
QString productTermCondition(const QString &term, bool inArticle, QVariantList &params);

// "?, ?, ?" for a list bound one placeholder per element.
QString placeholders(int count);

}  // namespace QueryWords
