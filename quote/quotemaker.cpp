/*
 * Turns the quote form and the specification into a numbered quote that can be previewed, written
 * to files, printed or mailed. make() and preview() share assemble(), which checks the form,
 * gathers the lines and passes them to quoteFor(), so both price the same data. Only a successful
 * make() takes the number and stores the quote with its paths; print() and mail() work from that
 * stored state and refuse until it exists. The keys from lineKey() tie the discounts typed in the
 * form to the lines, so quoteFor() and preview() must count lines in the same way.
 */
#include "quotemaker.h"

#include "app/deployment.h"
#include "app/desktop.h"
#include "basket/basketexport.h"
#include "quote/dealerdetails.h"
#include "quote/quotegroups.h"
#include "quote/quotepdf.h"
#include "quote/quotesource.h"
#include "quote/quotetexts.h"
#include "quote/quoteworkbook.h"
#include "workspace/customerstore.h"
#include "workspace/specificationstore.h"

#include <QDebug>
#include <QDir>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QFileInfo>

namespace {

// "Both" gets the workbook's extension, because a single path stands for the pair.
QString formatSuffix(QuoteFiles::Format format) {
    return format == QuoteFiles::Format::Pdf ? QStringLiteral(".pdf") : QStringLiteral(".xlsx");
}

}  // namespace

// The match is exact, including case. An unknown word leaves `format` untouched, which lets
// proposedPath() and chooseFile() preset Xlsx and ignore the result.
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

bool QuoteMaker::parsePercent(const QVariant &value, double *percent) {
    QString text = value.toString().trimmed();
    text.replace(QChar(0x2212), QLatin1Char('-')).replace(QLatin1Char(','), QLatin1Char('.'));
    // A blank field counts as 0 %, so a caller that must tell blank from a typed 0 has to test for
    // it, as quoteFor() does for line discounts.
    if (text.isEmpty()) {
        *percent = 0;
        return true;
    }
    bool ok = false;
    *percent = text.toDouble(&ok);
    return ok && qIsFinite(*percent);
}

// Stops at the first problem, so the order of the tests is the order in which the user meets the
// messages.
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
    // toInt() refuses anything but a whole number, so "30.5" is rejected here along with 0 and
    // 366.
    const int days = form.value(QStringLiteral("validDays")).toString().trimmed().toInt(&ok);
    if (!ok || days < 1 || days > kMaxValidDays) {
        return QStringLiteral("Срок действия цен — от 1 до %1 дней").arg(kMaxValidDays);
    }
    double discount = 0;
    // Both limits are allowed, and a negative value is a markup.
    if (!parsePercent(form.value(QStringLiteral("discount")), &discount) || discount < -100 || discount > 100) {
        return QStringLiteral("Скидка (или наценка со знаком минус) — число от −100 до 100 %");
    }
    // Only the values are tested, not whether a key belongs to a line. A blank entry passes as 0,
    // and quoteFor() later treats it as no discount of its own.
    const QVariantMap lineDiscounts = form.value(QStringLiteral("lineDiscounts")).toMap();
    for (auto it = lineDiscounts.constBegin(); it != lineDiscounts.constEnd(); ++it) {
        double percent = 0;
        if (!parsePercent(it.value(), &percent) || percent < -100 || percent > 100) {
            return QStringLiteral("Скидка строки — число от −100 до 100 %");
        }
    }
    QuoteFiles::Format format;
    if (!parseFormat(form.value(QStringLiteral("format")).toString(), &format)) {
        return QStringLiteral("Выберите формат файла");
    }
    return QString();
}

// The prefix keeps the two kinds apart: article 12 gives "a12", the first line outside the
// catalogue "f0". `freeIndex` is ignored for catalogue lines, so two lines with the same article
// share a key and therefore a discount.
QString QuoteMaker::lineKey(const QuoteLine &line, int freeIndex) {
    return line.outsideCatalogue ? QStringLiteral("f%1").arg(freeIndex) : QStringLiteral("a%1").arg(line.article);
}

QString QuoteMaker::upcomingNumber() const {
    return DealerDetails::upcomingNumber();
}

// Each call reads the catalogue afresh, so the list follows the catalogue that is current at that
// moment.
QVariantList QuoteMaker::categoryChoices() const {
    return QuoteGroups().choices();
}

QString QuoteMaker::proposedPath(const QString &customer, const QString &format) const {
    QuoteFiles::Format parsed = QuoteFiles::Format::Xlsx;
    parseFormat(format, &parsed);
    // The extension has to be appended, not swapped in: the base name ends in a dotted date, whose
    // year would be taken for an extension.
    return QDir(BasketExport::documentsFolder())
        .filePath(QuoteFiles::proposedBaseName(customer, QDate::currentDate()) + formatSuffix(parsed));
}

QString QuoteMaker::chooseFile(const QString &customer, const QString &format) const {
    // The dialog starts at the proposed path, so its folder has to exist beforehand.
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
    // Qt's default suffix is given here without the dot: ".pdf" becomes "pdf". For "both" it is
    // "xlsx".
    dialog.setDefaultSuffix(formatSuffix(parsed).mid(1));
    dialog.selectFile(proposedPath(customer, format));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return QString();
    }
    return dialog.selectedFiles().first();
}

QStringList QuoteMaker::otherExistingFiles(const QString &path, const QString &format) const {
    QuoteFiles::Format parsed;
    if (!parseFormat(format, &parsed)) {
        return {};
    }
    QStringList existing;
    for (const QString &file : QuoteFiles::targetFiles(path, parsed)) {
        // The chosen file is left out because the save dialog has already asked about it. With
        // "both" and offer.xlsx chosen, an offer.pdf already in the folder is returned.
        if (QFileInfo(file) != QFileInfo(path) && QFileInfo::exists(file)) {
            existing << file;
        }
    }
    return existing;
}

// Expects a form that has passed check(): conversions that fail here are not reported, and
// unreadable days would become 0. The number stays unset; make() fills it in.
Quote QuoteMaker::quoteFor(const QVariantMap &form, const QVector<QuoteLine> &lines) {
    Quote quote;
    quote.seller = DealerDetails::load();
    quote.makerName = DeploymentSettings::instance().fullName();
    // simplified() also folds line breaks and runs of spaces inside the text, so a pasted name
    // comes out as one line.
    quote.customer = form.value(QStringLiteral("customer")).toString().simplified();
    quote.project = form.value(QStringLiteral("project")).toString().simplified();
    quote.date = QDate::currentDate();
    quote.validDays = form.value(QStringLiteral("validDays")).toString().trimmed().toInt();
    parsePercent(form.value(QStringLiteral("discount")), &quote.discountPercent);
    quote.pricesWithVat = form.value(QStringLiteral("withVat")).toBool();
    quote.catalogueDate = QuoteSource::catalogueDate();
    quote.lines = lines;
    const qint64 customerId = form.value(QStringLiteral("customerId")).toLongLong();
    // The conditions are copied into the quote, so pricing it later does not need the store. If
    // the customer cannot be read, the quote is still made, without the INN and conditions.
    if (customerId != 0) {
        CustomerStore customers;
        if (const auto customer = customers.load(customerId)) {
            quote.customerInn = customer->inn;
            for (const CustomerStore::Condition &condition : customer->conditions) {
                quote.conditions.append({condition.brandId, condition.categoryId, condition.percent});
            }
        } else {
            qWarning().noquote() << "Quote: customer" << customerId << "not read:" << customers.lastError();
        }
    }
    const QVariantMap lineDiscounts = form.value(QStringLiteral("lineDiscounts")).toMap();
    int freeIndex = 0;
    for (QuoteLine &line : quote.lines) {
        // The counter moves only on lines outside the catalogue: article 5, a free line, article 7
        // and another free line give "a5", "f0", "a7", "f1".
        const QVariant own = lineDiscounts.value(lineKey(line, line.outsideCatalogue ? freeIndex++ : 0));
        // A blank entry must not become a discount of 0 %, which would displace the customer's or
        // the general one, while a typed "0" does count. The tests run left to right, so
        // parsePercent() sees filled entries only.
        line.hasOwnDiscount =
            own.isValid() && !own.toString().trimmed().isEmpty() && parsePercent(own, &line.ownDiscount);
    }
    return quote;
}

bool QuoteMaker::write(const Quote &quote, const QString &path, QuoteFiles::Format format, QString *message,
                       QStringList *files) {
    // `files` must come in empty: it collects the paths as they are saved, and its first entry is
    // named in the failure text. After a failure it still lists what was saved.
    const QStringList targets = QuoteFiles::targetFiles(path, format);
    // Both documents are made in memory first, so a failure leaves no file behind.
    QList<QByteArray> documents;
    QStringList warnings;
    for (const QString &target : targets) {
        QByteArray bytes;
        QString error;
        QElapsedTimer timer;
        timer.start();
        const bool pdf = target.endsWith(QLatin1String(".pdf"));
        // Only the PDF builder reports warnings, such as a picture it left out; they do not stop
        // the save and are added to the success message at the end.
        const bool built =
            pdf ? QuotePdf::build(quote, &bytes, &error, &warnings) : QuoteWorkbook::build(quote, &bytes, &error);
        if (!built) {
            qCritical().noquote() << "Quote: the" << (pdf ? "PDF" : "workbook") << "could not be made:" << error;
            *message = QStringLiteral("Не удалось составить коммерческое предложение: %1").arg(error);
            return false;
        }
        qDebug().noquote() << "Quote:" << (pdf ? "PDF" : "workbook") << "of" << quote.lines.size() << "lines made in"
                           << timer.elapsed() << "ms";
        documents << bytes;
    }
    const QString folder = QFileInfo(path).absolutePath();
    // A failure is only logged here, because the write that follows reports its own error to the
    // user.
    if (!QDir().mkpath(folder)) {
        qWarning().noquote() << "Quote: cannot create the folder" << folder;
    }
    // `targets` and `documents` have matching indexes, since the loop above added one document per
    // target. The files are saved in turn, so when the second write fails the first file stays,
    // and the message names it.
    for (int i = 0; i < targets.size(); ++i) {
        QString error;
        if (!QuoteFiles::writeAtomically(targets.at(i), documents.at(i), &error)) {
            qCritical().noquote() << "Quote: cannot write" << targets.at(i) + ":" << error;
            *message = QStringLiteral("Не удалось сохранить «%1» в папку %2: %3")
                           .arg(QFileInfo(targets.at(i)).fileName(), QDir::toNativeSeparators(folder), error);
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
    for (const QString &warning : warnings) {
        *message += QStringLiteral(". ") + warning;
    }
    return true;
}

// `message` is empty after success and set after each failure, which is what make() tests instead
// of the return value. `quote` is assigned only on success.
bool QuoteMaker::assemble(const QVariantMap &form, Quote *quote, QString *message) const {
    *message = check(form);
    if (!message->isEmpty()) {
        return false;
    }
    QVector<QuoteLine> lines;
    QuoteSource source;
    if (!source.readLines(lines)) {
        qWarning().noquote() << "Quote: cannot read the specification:" << source.errorText();
        *message = QStringLiteral("Не удалось прочитать спецификацию");
        return false;
    }
    QuoteSource::addBarcodes(lines);
    QuoteGroups().fill(lines);
    // The lines outside the catalogue follow the catalogue's, as the specification screen shows them.
    SpecificationStore specifications;
    // These lines carry their price with them, so hasPrice is set for each and none is shown as
    // "price on request".
    for (const FreeLine &free : specifications.freeLines(0)) {
        QuoteLine line;
        line.outsideCatalogue = true;
        line.title = free.title;
        line.measure = free.measure;
        line.quantity = free.quantity;
        line.priceKopecks = free.priceValue;
        line.hasPrice = true;
        lines.append(line);
    }
    // Tested after both kinds of line are gathered, so a specification made only of lines outside
    // the catalogue still gives a quote.
    if (lines.isEmpty()) {
        *message = QStringLiteral("Спецификация пуста — добавьте товары из каталога");
        return false;
    }
    *quote = quoteFor(form, lines);
    return true;
}

QVariantMap QuoteMaker::make(const QVariantMap &form, const QString &path) {
    QVariantMap result{{QStringLiteral("ok"), false}, {QStringLiteral("files"), QStringList()}};
    // Checking the form before the path means that a missing file name is reported only once the
    // form is right. assemble() repeats the check because preview() calls it directly.
    QString message = check(form);
    if (message.isEmpty() && path.trimmed().isEmpty()) {
        message = QStringLiteral("Не выбран файл для сохранения");
    }
    Quote quote;
    if (message.isEmpty()) {
        assemble(form, &quote, &message);
    }
    if (!message.isEmpty()) {
        result.insert(QStringLiteral("message"), message);
        return result;
    }
    QuoteFiles::Format format = QuoteFiles::Format::Xlsx;
    parseFormat(form.value(QStringLiteral("format")).toString(), &format);
    // The number is the next one, and it is taken only once the files are written.
    quote.number = DealerDetails::upcomingNumber();
    QStringList files;
    const bool ok = write(quote, path, format, &message, &files);
    // The members are set before the signal, because hasWritten is read from m_files when
    // numberChanged arrives. After a failed write the number is not taken, and print() and mail()
    // keep to the quote stored before.
    if (ok) {
        DealerDetails::takeNumber();
        m_last = quote;
        m_files = files;
        Q_EMIT numberChanged();
    }
    result.insert(QStringLiteral("ok"), ok);
    result.insert(QStringLiteral("message"), message);
    // Even when "ok" is false this can hold one path, that of the first file of a pair.
    result.insert(QStringLiteral("files"), files);
    result.insert(QStringLiteral("number"), ok ? quote.number : QString());
    return result;
}

QVariantMap QuoteMaker::preview(const QVariantMap &form) {
    // The lines are shown while the customer is still being typed.
    QVariantMap shown = form;
    // check() refuses an empty customer, so a dash stands in for it in the copy of the form. Other
    // mistakes still stop the preview with their message.
    if (shown.value(QStringLiteral("customer")).toString().trimmed().isEmpty()) {
        shown.insert(QStringLiteral("customer"), QStringLiteral("—"));
    }
    Quote quote;
    QString message;
    if (!assemble(shown, &quote, &message)) {
        return {{QStringLiteral("ok"), false}, {QStringLiteral("message"), message}};
    }
    QVariantList lines;
    lines.reserve(quote.lines.size());
    // Counts as quoteFor() does, so a key handed out here finds the same line when the form sends
    // its discount back.
    int freeIndex = 0;
    for (int i = 0; i < quote.lines.size(); ++i) {
        const QuoteLine &line = quote.lines.at(i);
        Quote::DiscountSource source = Quote::DiscountSource::General;
        // The call also reports which rule gave the discount; whatever is neither Own nor Customer
        // is passed on as "general".
        const double discount = quote.discountFor(line, &source);
        QVariantMap item{
            {QStringLiteral("key"), lineKey(line, line.outsideCatalogue ? freeIndex++ : 0)},
            {QStringLiteral("number"), i + 1},
            {QStringLiteral("article"),
             line.outsideCatalogue ? QuoteTexts::kOutsideCatalogue : QString::number(line.article)},
            {QStringLiteral("title"), line.title},
            {QStringLiteral("measure"), line.measure},
            {QStringLiteral("quantity"), QuoteTexts::number(double(line.quantity), 0)},
            {QStringLiteral("outside"), line.outsideCatalogue},
            {QStringLiteral("hasPrice"), line.hasPrice},
            {QStringLiteral("discount"), QuoteTexts::percent(discount)},
            {QStringLiteral("discountSource"), source == Quote::DiscountSource::Own        ? QStringLiteral("own")
                                               : source == Quote::DiscountSource::Customer ? QStringLiteral("customer")
                                                                                           : QStringLiteral("general")},
        };
        // A line without a price gets no "discounted" or "sum" entry at all, so whoever shows it
        // must look at "hasPrice" first.
        if (line.hasPrice) {
            item.insert(QStringLiteral("price"), QuoteTexts::money(quote.unitPrice(line)));
            item.insert(QStringLiteral("discounted"), QuoteTexts::money(quote.discountedPrice(line)));
            item.insert(QStringLiteral("sum"), QuoteTexts::money(quote.lineSum(line)));
        } else {
            item.insert(QStringLiteral("price"), QuoteTexts::kPriceOnRequest);
        }
        lines.append(item);
    }
    // The number returned below is only looked up, not taken, so repeated previews use none up.
    const Quote::Totals totals = quote.totals();
    return {{QStringLiteral("ok"), true},
            {QStringLiteral("message"), QString()},
            {QStringLiteral("number"), DealerDetails::upcomingNumber()},
            {QStringLiteral("lines"), lines},
            {QStringLiteral("totals"),
             QVariantMap{{QStringLiteral("withoutVat"), QuoteTexts::money(totals.withoutVat)},
                         {QStringLiteral("vat"), QuoteTexts::money(totals.vat)},
                         {QStringLiteral("withVat"), QuoteTexts::money(totals.withVat)},
                         {QStringLiteral("words"), QuoteTexts::totalInWords(totals)},
                         {QStringLiteral("note"), QuoteTexts::priceOnRequestNote(totals.priceOnRequest)}}}};
}

QVariantMap QuoteMaker::print() {
    if (!hasWritten()) {
        return {{QStringLiteral("ok"), false},
                {QStringLiteral("message"), QStringLiteral("Сначала сохраните предложение")}};
    }
    // The callback holds its own copy of the quote. The pages are painted anew rather than read
    // from a saved file, so printing also works when only the workbook was written.
    const Quote quote = m_last;
    const bool printed =
        printPages(QuoteTexts::title(quote), QuotePdf::pageLayout(), [quote](QPagedPaintDevice *device) {
            QStringList warnings;
            return QuotePdf::paint(quote, device, &warnings);
        });
    return {{QStringLiteral("ok"), printed},
            {QStringLiteral("message"),
             printed ? QStringLiteral("Коммерческое предложение № %1 отправлено на печать").arg(quote.number)
                     : QStringLiteral("Печать отменена")}};
}

QVariantMap QuoteMaker::mail() {
    if (!hasWritten()) {
        return {{QStringLiteral("ok"), false},
                {QStringLiteral("message"), QStringLiteral("Сначала сохраните предложение")}};
    }
    // hasWritten() ensures a first entry. The loop then prefers the PDF: from offer.xlsx and
    // offer.pdf it picks the latter, and a workbook alone stays chosen.
    QString file = m_files.first();
    for (const QString &written : m_files) {
        if (written.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive)) {
            file = written;
        }
    }
    const QString name = QFileInfo(file).fileName();
    switch (mailFile(file, QuoteTexts::title(m_last))) {
        case MailOutcome::Opened:
            return {{QStringLiteral("ok"), true},
                    {QStringLiteral("message"),
                     QStringLiteral("Открыта почтовая программа: письмо с файлом «%1»").arg(name)}};
        case MailOutcome::FolderShown:
            return {
                {QStringLiteral("ok"), true},
                {QStringLiteral("message"),
                 QStringLiteral("Почтовая программа не открылась. Файл «%1» показан в папке — приложите его к письму")
                     .arg(name)}};
        // Leaves the switch for the failure answer below, which gives the full path so that the
        // user can find the file by hand.
        case MailOutcome::Failed:
            break;
    }
    return {{QStringLiteral("ok"), false},
            {QStringLiteral("message"), QStringLiteral("Не удалось открыть ни почтовую программу, ни папку. Файл: %1")
                                            .arg(QDir::toNativeSeparators(file))}};
}
