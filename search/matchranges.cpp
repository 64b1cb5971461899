/*
 * Finds the places in a title that a typed text matches, and renders them in bold. The search runs
 * on the bytes of the folded title, token by token, and origins then leads each byte back to its
 * character in the title. marked() relies on of() returning ascending, separate ranges, since it
 * copies the title piece by piece between them.
 */
#include "matchranges.h"

#include "editdistance.h"
#include "searchterms.h"
#include "textfolding.h"

#include <algorithm>

QVector<MatchRanges::Range> MatchRanges::of(const QString &title, const QString &text) {
    struct Word {
        std::string folded;
        std::u32string letters;  // for matches with edits; empty when the word allows none
        int edits;
    };
    std::vector<int> origins;
    const std::string folded = TextFolding::fold(title, &origins);
    std::vector<Word> words;
    for (const SearchTerm &term : SearchTerms::of(text)) {
        for (int r = 0; r < term.readings.size(); ++r) {
            const QVector<std::string> &reading = term.readings.at(r);
            // A trade reading shows only where the title has all of it.
            if (r > 0 && !std::all_of(reading.cbegin(), reading.cend(), [&](const std::string &word) {
                    return folded.find(word) != std::string::npos;
                })) {
                continue;
            }
            for (const std::string &word : reading) {
                Word w{word, {}, 0};
                // Only the reading as typed may match with edits; the trade readings must occur
                // literally.
                if (r == 0) {
                    const std::u32string points = EditDistance::codePoints(word);
                    w.edits = EditDistance::isLetters(points) ? EditDistance::allowedEdits(int(points.size())) : 0;
                    if (w.edits > 0) {
                        w.letters = points;
                    }
                }
                words.push_back(std::move(w));
            }
        }
    }
    // Byte ranges of the folded title first, then characters of the title.
    std::vector<std::pair<size_t, size_t>> bytes;
    size_t from = 0;
    while (from < folded.size() && !words.empty()) {
        size_t end = folded.find(' ', from);
        if (end == std::string::npos) {
            end = folded.size();
        }
        const std::string token = folded.substr(from, end - from);
        for (const Word &word : words) {
            bool found = false;
            // The search goes on behind each hit, so hits of one word do not overlap. An empty
            // word would be found at the same place for ever, hence the check.
            for (size_t at = token.find(word.folded); !word.folded.empty() && at != std::string::npos;
                 at = token.find(word.folded, at + word.folded.size())) {
                bytes.emplace_back(from + at, from + at + word.folded.size());
                found = true;
            }
            // The edit distance says nothing about which letters match, so the whole token is
            // marked, and only when the word does not occur in it literally.
            if (!found && word.edits > 0) {
                const std::u32string points = EditDistance::codePoints(token);
                if (EditDistance::isLetters(points) &&
                    EditDistance::within(word.letters, points, word.edits) <= word.edits) {
                    bytes.emplace_back(from, end);
                }
            }
        }
        from = end + 1;
    }
    // The hits come word by word within a token; the merging below needs them by position.
    std::sort(bytes.begin(), bytes.end());
    QVector<Range> ranges;
    for (const auto &range : bytes) {
        const int start = origins[range.first];
        // The end is one past the character of the last byte, so a letter folded to several bytes
        // is covered whole.
        const int stop = origins[range.second - 1] + 1;
        // Touching ranges are joined as well: 0 to 3 and 3 to 5 become one range of length 5. The
        // maximum below keeps a longer range that contains the next one.
        if (!ranges.isEmpty() && start <= ranges.last().start + ranges.last().length) {
            Range &last = ranges.last();
            last.length = std::max(last.length, stop - last.start);
        } else {
            ranges.append({start, stop - start});
        }
    }
    return ranges;
}

QString MatchRanges::marked(const QString &title, const QString &text) {
    QString out;
    int at = 0;
    for (const Range &range : of(title, text)) {
        // Each piece is escaped after it is cut, because the ranges count characters of the
        // unescaped title.
        out += title.mid(at, range.start - at).toHtmlEscaped();
        out += QLatin1String("<b>") + title.mid(range.start, range.length).toHtmlEscaped() + QLatin1String("</b>");
        at = range.start + range.length;
    }
    out += title.mid(at).toHtmlEscaped();
    return out;
}
