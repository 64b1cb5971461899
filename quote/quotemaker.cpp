/*
 * Turns the filled-in quote form and the current specification into files on disk and a status
 * text for the screen. make() drives the work: check() rejects a bad form, QuoteSource supplies
 * the lines, quoteFor() combines both into a Quote, and write() builds and saves the documents.
 * The class keeps no state between calls, so each method parses the form values it needs again
 * through parseFormat() and parsePercent(). quoteFor() and write() do not validate, so the form
 * has to pass check() before they run.
 */
#include "quotemaker.h"

#include "app/deployment.h"
#include "basket/basketexport.h"
#include "quote/dealerdetails.h"
#include "quote/quotepdf.h"
#include "quote/quotesource.h"
#include "quote/quoteworkbook.h"

#include <QDebug>
#include <QDir>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QFileInfo>

namespace {

// "Both" gets ".xlsx" too, since a save dialog can carry just one name; targetFiles() later
// derives the PDF's name from it.
QString formatSuffix(QuoteFiles::Format format) {
    return format == QuoteFiles::Format::Pdf ? QStringLiteral(".pdf") : QStringLiteral(".xlsx");
}

}  // namespace

// Matches the exact lower-case words. On any other text `*format` is left untouched, and
// proposedPath() and chooseFile() rely on that: they preset Xlsx and ignore the result.
bool QuoteMaker::parseFormat(const QString &text, QuoteFiles::Format *format) {
    if (text == QLatin1String("xlsx")) {
        *format = QuoteFiles::Format::Xlsx;
    } else if (text == QLatin1String("pdf")) {
        *format = QuoteFiles::Format::Pdf;
    } else if (text == QLatin1String("both")) {
        *format = QuoteFiles::Format::Both;
    } else {
        return false;
    }
    return true;
}

// Normalises the typed text before parsing: the typographic minus U+2212 becomes "-" and a comma
// becomes a dot, so "−2,5" is read as -2.5.
bool QuoteMaker::parsePercent(const QVariant &value, double *percent) {
    QString text = value.toString().trimmed();
    text.replace(QChar(0x2212), QLatin1Char('-')).replace(QLatin1Char(','), QLatin1Char('.'));
    // An empty field means no discount, not an error.
    if (text.isEmpty()) {
        *percent = 0;
        return true;
    }
    bool ok = false;
    *percent = text.toDouble(&ok);
    return ok && qIsFinite(*percent);
}

// The checks run in the form's order and the first failure is returned, so the user corrects one
// thing at a time. make() calls this again, whatever the screen has already checked.
QString QuoteMaker::check(const QVariantMap &form) const {
    const QString customer = form.value(QStringLiteral("customer")).toString().trimmed();
    if (customer.isEmpty()) {
        return QStringLiteral("Укажите заказчика");
    }
    if (customer.size() > kMaxText) {
        return QStringLiteral("Название заказчика длиннее %1 знаков").arg(kMaxText);
    }
    if (form.value(QStringLiteral("project")).toString().trimmed().size() > kMaxText) {
        return QStringLiteral("Название проекта длиннее %1 знаков").arg(kMaxText);
    }
    bool ok = false;
    // toInt() fails on an empty field and on "30.5", so both end in the same message as a number
    // out of range.
    const int days = form.value(QStringLiteral("validDays")).toString().trimmed().toInt(&ok);
    if (!ok || days < 1 || days > kMaxValidDays) {
        return QStringLiteral("Срок действия цен — от 1 до %1 дней").arg(kMaxValidDays);
    }
    double discount = 0;
    // parsePercent() has to come first, because it sets `discount` for the range tests after it. A
    // negative value is a markup: -10 raises prices by 10 %.
    if (!parsePercent(form.value(QStringLiteral("discount")), &discount) || discount < -100 || discount > 100) {
        return QStringLiteral("Скидка (или наценка со знаком минус) — число от −100 до 100 %");
    }
    QuoteFiles::Format format;
    if (!parseFormat(form.value(QStringLiteral("format")).toString(), &format)) {
        return QStringLiteral("Выберите формат файла");
    }
    return QString();
}

QString QuoteMaker::proposedPath(const QString &customer, const QString &format) const {
    QuoteFiles::Format parsed = QuoteFiles::Format::Xlsx;
    parseFormat(format, &parsed);
    return QDir(BasketExport::documentsFolder())
        .filePath(QuoteFiles::proposedBaseName(customer, QDate::currentDate()) + formatSuffix(parsed));
}

QString QuoteMaker::chooseFile(const QString &customer, const QString &format) const {
    // The folder is created first so that the dialog can open in it; a failure here is left to
    // show up when saving.
    QDir().mkpath(BasketExport::documentsFolder());
    QuoteFiles::Format parsed = QuoteFiles::Format::Xlsx;
    parseFormat(format, &parsed);
    QString filter;
    switch (parsed) {
        case QuoteFiles::Format::Xlsx:
            filter = QStringLiteral("Книга Excel (*.xlsx)");
            break;
        case QuoteFiles::Format::Pdf:
            filter = QStringLiteral("Документ PDF (*.pdf)");
            break;
        case QuoteFiles::Format::Both:
            filter = QStringLiteral("Книга Excel и документ PDF (*.xlsx *.pdf)");
            break;
    }
    QFileDialog dialog(nullptr, QStringLiteral("Сохранить коммерческое предложение"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilter(filter);
    // mid(1) drops the dot, so ".pdf" is passed as "pdf".
    dialog.setDefaultSuffix(formatSuffix(parsed).mid(1));
    dialog.selectFile(proposedPath(customer, format));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return QString();
    }
    return dialog.selectedFiles().first();
}

// The dialog has asked about the chosen file, so that one is skipped. With "both" and "a.xlsx"
// chosen, an existing "a.pdf" is returned for the screen to ask about.
QStringList QuoteMaker::otherExistingFiles(const QString &path, const QString &format) const {
    QuoteFiles::Format parsed;
    if (!parseFormat(format, &parsed)) {
        return {};
    }
    QStringList existing;
    for (const QString &file : QuoteFiles::targetFiles(path, parsed)) {
        // QFileInfo compares the paths as files, not as plain strings, so different spellings of
        // one path can still match.
        if (QFileInfo(file) != QFileInfo(path) && QFileInfo::exists(file)) {
            existing << file;
        }
    }
    return existing;
}

Quote QuoteMaker::quoteFor(const QVariantMap &form, const QVector<QuoteLine> &lines) {
    Quote quote;
    quote.seller = DealerDetails::load();
    quote.makerName = DeploymentSettings::instance().fullName();
    // simplified() also folds inner line breaks and repeated spaces into single spaces. It can
    // only shorten the text that check() measured, so the length limit still holds.
    quote.customer = form.value(QStringLiteral("customer")).toString().simplified();
    quote.project = form.value(QStringLiteral("project")).toString().simplified();
    quote.date = QDate::currentDate();
    quote.validDays = form.value(QStringLiteral("validDays")).toString().trimmed().toInt();
    parsePercent(form.value(QStringLiteral("discount")), &quote.discountPercent);
    quote.pricesWithVat = form.value(QStringLiteral("withVat")).toBool();
    quote.catalogueDate = QuoteSource::catalogueDate();
    quote.lines = lines;
    return quote;
}

// Works in two passes, building everything and then saving everything. `files` must come in empty:
// it collects the saved paths and is read back for the messages.
bool QuoteMaker::write(const Quote &quote, const QString &path, QuoteFiles::Format format, QString *message,
                       QStringList *files) {
    const QStringList targets = QuoteFiles::targetFiles(path, format);
    // Both documents are made in memory first, so a failure leaves no file behind.
    QList<QByteArray> documents;
    QStringList warnings;
    for (const QString &target : targets) {
        QByteArray bytes;
        QString error;
        QElapsedTimer timer;
        timer.start();
        // The target's extension picks the builder, so "both" needs no branch of its own.
        const bool pdf = target.endsWith(QLatin1String(".pdf"));
        const bool built =
            pdf ? QuotePdf::build(quote, &bytes, &error, &warnings) : QuoteWorkbook::build(quote, &bytes, &error);
        if (!built) {
            qCritical().noquote() << "Quote: the" << (pdf ? "PDF" : "workbook") << "could not be made:" << error;
            *message = QStringLiteral("Не удалось составить коммерческое предложение: %1").arg(error);
            return false;
        }
        qDebug().noquote() << "Quote:" << (pdf ? "PDF" : "workbook") << "of" << quote.lines.size() << "lines made in"
                           << timer.elapsed() << "ms";
        // Entry i of `documents` belongs to entry i of `targets`; the saving loop depends on this
        // order.
        documents << bytes;
    }
    const QString folder = QFileInfo(path).absolutePath();
    if (!QDir().mkpath(folder)) {
        // Not a reason to stop: the write below decides the outcome and supplies the error for the
        // user.
        qWarning().noquote() << "Quote: cannot create the folder" << folder;
    }
    for (int i = 0; i < targets.size(); ++i) {
        QString error;
        if (!QuoteFiles::writeAtomically(targets.at(i), documents.at(i), &error)) {
            qCritical().noquote() << "Quote: cannot write" << targets.at(i) + ":" << error;
            *message = QStringLiteral("Не удалось сохранить «%1» в папку %2: %3")
                           .arg(QFileInfo(targets.at(i)).fileName(), QDir::toNativeSeparators(folder), error);
            // With "both", the first file may be on disk when the second fails. It stays there, is
            // named in the message and remains in `files` although the result is false.
            if (!files->isEmpty()) {
                *message += QStringLiteral(". Сохранено: ") + QFileInfo(files->first()).fileName();
            }
            return false;
        }
        qDebug().noquote() << "Quote: saved" << targets.at(i);
        files->append(targets.at(i));
    }
    QStringList names;
    for (const QString &file : *files) {
        names << QFileInfo(file).fileName();
    }
    *message = QStringLiteral("Коммерческое предложение сохранено: %1").arg(names.join(QStringLiteral(", ")));
    // Warnings, such as a logo that could not be read, are added to the success message because
    // the quote was still made.
    for (const QString &warning : warnings) {
        *message += QStringLiteral(". ") + warning;
    }
    return true;
}

// A non-empty `message` marks failure up to the write, and each later step runs only while it is
// empty. After that write() replaces it with its own text.
QVariantMap QuoteMaker::make(const QVariantMap &form, const QString &path) {
    QVariantMap result{{QStringLiteral("ok"), false}, {QStringLiteral("files"), QStringList()}};
    QString message = check(form);
    QuoteFiles::Format format = QuoteFiles::Format::Xlsx;
    if (message.isEmpty() && path.trimmed().isEmpty()) {
        message = QStringLiteral("Не выбран файл для сохранения");
    }
    QVector<QuoteLine> lines;
    if (message.isEmpty()) {
        parseFormat(form.value(QStringLiteral("format")).toString(), &format);
        QuoteSource source;
        if (!source.readLines(lines)) {
            qWarning().noquote() << "Quote: cannot read the specification:" << source.errorText();
            message = QStringLiteral("Не удалось прочитать спецификацию");
        } else if (lines.isEmpty()) {
            message = QStringLiteral("Спецификация пуста — добавьте товары из каталога");
        }
    }
    if (!message.isEmpty()) {
        result.insert(QStringLiteral("message"), message);
        return result;
    }
    QuoteSource::addBarcodes(lines);
    QStringList files;
    const bool ok = write(quoteFor(form, lines), path, format, &message, &files);
    result.insert(QStringLiteral("ok"), ok);
    result.insert(QStringLiteral("message"), message);
    result.insert(QStringLiteral("files"), files);
    return result;
}
