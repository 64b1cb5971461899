#pragma once

#include "quote/quote.h"
#include "quote/quotefiles.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantMap>

// What the quote form of the specification screen talks to: it checks the form, shows the lines
// as they will be written, proposes and asks for the file name, makes the XLSX and/or PDF quote
// from the specification (its catalogue lines and the lines outside the catalogue), numbers it,
// and prints or mails what it wrote. The form is a map with "customer", "customerId" (a customer
// of the customers list whose conditions apply; 0 for none), "project", "validDays", "discount",
// "lineDiscounts" ({line key: percent}, a line's own discount), "withVat" and "format" ("xlsx",
// "pdf" or "both"). A line's key is "a<article>" for a catalogue line, "f<n>" for the n-th line
// outside the catalogue.
class QuoteMaker : public QObject {
    Q_OBJECT
    // The number the next quote written gets.
    Q_PROPERTY(QString upcomingNumber READ upcomingNumber NOTIFY numberChanged)
    // Whether a quote has been written in this form's life, so that it can be printed or mailed.
    Q_PROPERTY(bool hasWritten READ hasWritten NOTIFY numberChanged)
public:
    static constexpr int kMaxText = 2000;
    static constexpr int kMaxValidDays = 365;

    explicit QuoteMaker(QObject *parent = nullptr) : QObject(parent) {}

    // Empty when the form can make a quote, otherwise what to correct.
    Q_INVOKABLE QString check(const QVariantMap &form) const;
    // The folder and name the save dialog proposes: the Documents folder, "КП <customer> <date>".
    Q_INVOKABLE QString proposedPath(const QString &customer, const QString &format) const;
    // Asks for the file with the toolkit's save dialog (which asks before replacing the chosen
    // file); empty when cancelled.
    Q_INVOKABLE QString chooseFile(const QString &customer, const QString &format) const;
    // The files a save to `path` would replace besides the chosen one itself (the other format's).
    Q_INVOKABLE QStringList otherExistingFiles(const QString &path, const QString &format) const;
    // Makes the quote. Returns {"ok": bool, "message": the status text, "files": [paths written],
    // "number"}.
    Q_INVOKABLE QVariantMap make(const QVariantMap &form, const QString &path);
    // The lines and totals as the quote of the form will show them: {ok, message, number,
    // lines: [{key, number, article, title, measure, quantity, outside, hasPrice, price, discount,
    // discountSource ("own", "customer", "general"), discounted, sum}], totals: {withoutVat, vat,
    // withVat, words, note}} with the amounts as the documents write them.
    Q_INVOKABLE QVariantMap preview(const QVariantMap &form);
    // The categories a customer's condition can name: [{id, title, depth}].
    Q_INVOKABLE QVariantList categoryChoices() const;
    // The last quote written, to a printer through the system's print dialog: {ok, message}.
    Q_INVOKABLE QVariantMap print();
    // The last quote written (its PDF when there is one), attached to a new mail: {ok, message}.
    Q_INVOKABLE QVariantMap mail();

    QString upcomingNumber() const;
    bool hasWritten() const { return !m_files.isEmpty(); }

    // The quote of the form over these lines, with today's date and the stored dealer details.
    static Quote quoteFor(const QVariantMap &form, const QVector<QuoteLine> &lines);
    // Writes the documents of `quote`; fills `message` and the files written.
    static bool write(const Quote &quote, const QString &path, QuoteFiles::Format format, QString *message,
                      QStringList *files);

    static bool parseFormat(const QString &text, QuoteFiles::Format *format);
    // A percentage as typed: "5", "2,5", "-10", "−10"; false when it is not a number.
    static bool parsePercent(const QVariant &value, double *percent);
    // The key of a line in the form's "lineDiscounts".
    static QString lineKey(const QuoteLine &line, int freeIndex);

Q_SIGNALS:
    void numberChanged();

private:
    // The quote of the form over the specification; false with `message` set when there is none.
    bool assemble(const QVariantMap &form, Quote *quote, QString *message) const;

    Quote m_last;
    QStringList m_files;
};
