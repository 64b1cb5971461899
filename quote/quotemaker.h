#pragma once

#include "quote/quote.h"
#include "quote/quotefiles.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantMap>

// What the quote form of the specification screen talks to: it checks the form, proposes and
// asks for the file name, and makes the XLSX and/or PDF quote from the specification. The form
// is a map with "customer", "project", "validDays", "discount", "withVat" and "format" ("xlsx",
// "pdf" or "both").
class QuoteMaker : public QObject {
    Q_OBJECT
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
    // Makes the quote. Returns {"ok": bool, "message": the status text, "files": [paths written]}.
    Q_INVOKABLE QVariantMap make(const QVariantMap &form, const QString &path);

    // The quote of the form over these lines, with today's date and the stored dealer details.
    static Quote quoteFor(const QVariantMap &form, const QVector<QuoteLine> &lines);
    // Writes the documents of `quote`; fills `message` and the files written.
    static bool write(const Quote &quote, const QString &path, QuoteFiles::Format format, QString *message,
                      QStringList *files);

    static bool parseFormat(const QString &text, QuoteFiles::Format *format);
    // A percentage as typed: "5", "2,5", "-10", "−10"; false when it is not a number.
    static bool parsePercent(const QVariant &value, double *percent);
};
