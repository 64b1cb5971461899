#pragma once

#include <string>

// Typing errors between two words: insertions, deletions, substitutions and transpositions of
// neighbouring letters, each one edit (the optimal string alignment distance), counted over
// code points, with a limit past which the exact figure does not matter.
class EditDistance {
public:
    // The distance, or limit + 1 when it exceeds the limit.
    static int within(const std::u32string &a, const std::u32string &b, int limit);

    // How many edits a typed word of this many letters may carry: 1 from 5 letters, 2 from 9.
    static int allowedEdits(int letters) { return letters >= 9 ? 2 : letters >= 5 ? 1 : 0; }

    // The code points of UTF-8 text (as the folding writes it), and whether all are letters:
    // words with a digit are designations, article numbers or bar codes, and are never matched
    // with an edit.
    static std::u32string codePoints(const std::string &utf8);
    static bool isLetters(const std::u32string &word);
};
