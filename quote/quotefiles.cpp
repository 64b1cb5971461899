/*
 * Names and writes the files of a saved quote. proposedBaseName gives a name without folder or
 * extension, targetFiles turns the path finally chosen into one or two file paths, and
 * writeAtomically writes a single one of them.
 */
#include "quotefiles.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>

namespace QuoteFiles {

QString proposedBaseName(const QString &customer, const QDate &date) {
    QString name = customer.simplified();
    // Characters Windows refuses in names, and control characters.
    static const QRegularExpression refused(QStringLiteral("[\\\\/:*?\"<>|\\x00-\\x1f]"));
    name.replace(refused, QStringLiteral("_"));
    constexpr int kMaxCustomer = 80;
    if (name.size() > kMaxCustomer) {
        // Trimmed again because the cut can fall just after a space, which would double the one
        // added before the date.
        name = name.left(kMaxCustomer).trimmed();
    }
    while (name.endsWith(QLatin1Char('.'))) {  // Windows drops trailing dots
        name.chop(1);
    }
    QString base = QStringLiteral("КП ");
    // A customer of only spaces or dots ends up empty here, leaving the prefix and the date.
    if (!name.isEmpty()) {
        base += name + QLatin1Char(' ');
    }
    return base + date.toString(QStringLiteral("dd.MM.yyyy"));
}

QStringList targetFiles(const QString &chosenPath, Format format) {
    const QFileInfo info(chosenPath);
    QString stem = chosenPath;
    const QString suffix = info.suffix().toLower();
    // Only these two endings are removed, in any letter case: "a.PDF" has the stem "a", while the
    // year after the last dot of a proposed name stays.
    if (suffix == QLatin1String("xlsx") || suffix == QLatin1String("pdf")) {
        stem.chop(info.suffix().size() + 1);
    }
    switch (format) {
        case Format::Xlsx:
            return {stem + QStringLiteral(".xlsx")};
        case Format::Pdf:
            return {stem + QStringLiteral(".pdf")};
        case Format::Both:
            break;
    }
    return {stem + QStringLiteral(".xlsx"), stem + QStringLiteral(".pdf")};
}

bool writeAtomically(const QString &path, const QByteArray &bytes, QString *error) {
    // QSaveFile collects the bytes in a temporary file and replaces the target only in commit, so
    // a failure before that leaves an existing file as it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        *error = file.errorString();
        return false;
    }
    if (file.write(bytes) != bytes.size()) {
        *error = file.errorString();
        file.cancelWriting();
        return false;
    }
    if (!file.commit()) {
        *error = file.errorString();
        return false;
    }
    return true;
}

}  // namespace QuoteFiles
