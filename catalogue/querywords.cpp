#include "querywords.h"

#include <QRegularExpression>
#include <QSet>

namespace QueryWords {

namespace {

bool hasLatin(const QString &text) {
    for (const QChar c : text) {
        if ((c >= QLatin1Char('A') && c <= QLatin1Char('Z')) || (c >= QLatin1Char('a') && c <= QLatin1Char('z'))) {
            return true;
        }
    }
    return false;
}

bool hasCyrillic(const QString &text) {
    for (const QChar c : text) {
        if ((c >= QChar(0x0410) && c <= QChar(0x044F))) {
            return true;
        }
    }
    return false;
}

bool onlyDigits(const QString &text) {
    for (const QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) {
            return false;
        }
    }
    return true;
}

// What every spelling has after its first letter, or "" when they differ further on.
QString sharedRest(const QStringList &forms) {
    const QString rest = forms.first().mid(1);
    for (const QString &form : forms) {
        if (form.mid(1) != rest) {
            return QString();
        }
    }
    return rest;
}

const QStringList &cyrillic() {
    static const QStringList letters =
        QString::fromUtf8("щ ш ч ц ю я ё ж ъ ы э а б в г д е з и й к л м н о п р с т у ф х ь").split(QLatin1Char(' '));
    return letters;
}

const QStringList &latin() {
    static const QStringList letters =
        QStringLiteral("shh sh ch cz yu ya yo zh `` y' e` a b v g d e z i j k l m n o p r s t u f x `")
            .split(QLatin1Char(' '));
    return letters;
}

}  // namespace

// LIKE folds the case of Latin letters only, so without these a Cyrillic word would miss every
// title that begins it with a capital ("кабель" in "Кабель ВВГ").
QStringList caseVariants(const QString &term) {
    const QString lower = term.toLower();
    QStringList variants{term, lower, lower.left(1).toUpper() + lower.mid(1)};
    if (term.size() <= 4) {
        variants << term.toUpper();
    }
    variants.removeDuplicates();
    return variants;
}

QStringList splitTerms(const QString &text) {
    static const QRegularExpression separators(QString::fromUtf8("[^A-Za-zА-Яа-я0-9]+"));
    return text.split(separators);
}

QStringList searchWords(const QString &text) {
    QStringList words;
    QSet<QString> seen;
    const QStringList terms = splitTerms(text);
    for (const QString &term : terms) {
        if (words.size() >= kMaxSearchWords) {
            break;
        }
        if (!seen.contains(term)) {
            seen.insert(term);
            words << term;
        }
    }
    return words;
}

QString transliterate(const QString &text, bool engToRus) {
    const QStringList &from = engToRus ? latin() : cyrillic();
    const QStringList &to = engToRus ? cyrillic() : latin();
    QString result = text;
    for (int i = 0; i < from.size(); ++i) {
        result.replace(from.at(i), to.at(i));
        result.replace(from.at(i).toUpper(), to.at(i).toUpper());
    }
    return result.toLower();
}

QString containsTerm(const QString &column, const QString &term, QVariantList &params, bool anyCase) {
    // A term without Latin letters is looked up with instr(), which SQLite evaluates much faster
    // than LIKE; the terms never hold LIKE's wildcards.
    const bool like = hasLatin(term);
    const QStringList forms = anyCase && hasCyrillic(term) ? caseVariants(term) : QStringList{term};
    const auto contains = [&](const QString &form) {
        if (like) {
            params << QString(QLatin1Char('%') + form + QLatin1Char('%'));
            return column + QStringLiteral(" LIKE ?");
        }
        params << form;
        return QStringLiteral("instr(") + column + QStringLiteral(", ?) > 0");
    };
    if (forms.size() == 1) {
        return contains(forms.first());
    }
    // Spellings that differ in their first letter only share the rest: a text without it holds
    // none of them, so it is looked for once before each spelling is.
    const QString rest = sharedRest(forms);
    const QString guard = rest.isEmpty() ? QString() : contains(rest) + QStringLiteral(" AND ");
    QStringList each;
    for (const QString &form : forms) {
        each << contains(form);
    }
    return QLatin1Char('(') + guard + QLatin1Char('(') + each.join(QStringLiteral(" OR ")) + QStringLiteral("))");
}

QString productTermCondition(const QString &term, bool inArticle, QVariantList &params) {
    QStringList parts{containsTerm(QStringLiteral("title"), term, params, true),
                      containsTerm(QStringLiteral("name"), term, params)};
    // article numbers are integers: only a word of digits (or the empty one) can be in one
    if (inArticle && onlyDigits(term)) {
        parts << containsTerm(QStringLiteral("CAST(product_id AS TEXT)"), term, params);
    }
    return QLatin1Char('(') + parts.join(QStringLiteral(" OR ")) + QLatin1Char(')');
}

QString placeholders(int count) {
    QStringList marks;
    for (int i = 0; i < count; ++i) {
        marks << QStringLiteral("?");
    }
    return marks.join(QStringLiteral(", "));
}

}  // namespace QueryWords
