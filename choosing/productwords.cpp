/*
 * Lowers the words once on construction, so matches() can use plain case-sensitive searches.
 */
#include "productwords.h"

ProductWords::ProductWords(const QStringList &words) {
    for (const QString &word : words) {
        m_words << word.toLower();
    }
}

bool ProductWords::matches(const QString &title, bool hasTitle, const QString &name, const QString &article) const {
    for (const QString &word : m_words) {
        // contains() holds for an empty word in any text, so hasTitle decides that case.
        const bool found =
            word.isEmpty() ? hasTitle : (title.contains(word) || name.contains(word) || article.contains(word));
        if (!found) {
            return false;
        }
    }
    return true;
}
