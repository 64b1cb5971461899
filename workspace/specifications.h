#pragma once

#include "specificationrow.h"
#include "specificationstore.h"

#include <QHash>
#include <QObject>
#include <QVariantList>
#include <QVariantMap>

#include <memory>

// What the specification screen sees of the saved specifications and of imports: it saves the
// current specification (the basket's rows, handed over by the screen) under a name, lists,
// opens, renames, copies and deletes saved ones, keeps a cleared basket for undo, compares an
// opened specification with the installed catalogue (changed prices, titles and units, articles
// no longer there), and reads imports up to their preview. The basket itself stays with its
// script: this object hands back the rows to put into it.
class Specifications : public QObject {
    Q_OBJECT
    // The last outcome, for the screen's status line ("Спецификация сохранена", a failure).
    Q_PROPERTY(QString status READ status NOTIFY statusChanged)
    // The saved specification the basket came from (0: none) and its name.
    Q_PROPERTY(qint64 openId READ openId NOTIFY openChanged)
    Q_PROPERTY(QString openName READ openName NOTIFY openChanged)
    // The customer saved with it, for the quote.
    Q_PROPERTY(QString openCustomer READ openCustomer NOTIFY openChanged)
    // Rows of the opened specification that differ from the catalogue, by article (as text):
    // {oldPrice, newPrice, hasOldPrice, hasNewPrice, priceChanged, oldTitle, newTitle, oldMeasure, newMeasure}.
    Q_PROPERTY(QVariantMap marks READ marks NOTIFY marksChanged)
    // Rows of the opened specification whose article the catalogue no longer has; kept apart from
    // the basket and out of its totals, and saved again with the specification.
    Q_PROPERTY(QVariantList missingRows READ missingRows NOTIFY marksChanged)
    // The current specification's lines outside the catalogue, kept here and never in the basket
    // table: [{title, measure, quantity, price_value, cost}] (kopecks without VAT).
    Q_PROPERTY(QVariantList freeLines READ freeLines NOTIFY freeLinesChanged)
public:
    explicit Specifications(QObject *parent = nullptr);
    ~Specifications() override;

    QString status() const { return m_status; }
    qint64 openId() const { return m_openId; }
    QString openName() const { return m_openName; }
    QString openCustomer() const { return m_openCustomer; }
    QVariantMap marks() const { return m_marks; }
    QVariantList missingRows() const;

    // Newest first: {id, name, rows, total (kopecks), changed (text), customer, note, cleared}.
    Q_INVOKABLE QVariantList list();
    // The default name of a new specification: today's date and the first row's title.
    Q_INVOKABLE QString defaultName(const QVariantList &rows) const;
    // Saves the rows as a new specification, which becomes the open one. Its id, or 0.
    Q_INVOKABLE qint64 saveAs(const QString &name, const QVariantList &rows, const QString &customer = QString(),
                              const QString &note = QString());
    // Saves the rows over the open specification (with its rows that the catalogue no longer has).
    Q_INVOKABLE bool saveOpen(const QVariantList &rows);
    Q_INVOKABLE bool rename(qint64 id, const QString &name);
    Q_INVOKABLE qint64 duplicate(qint64 id);
    Q_INVOKABLE bool remove(qint64 id);
    // Opens a saved specification: {ok, name, basketReplaced, rowCount, changed, missing}; its rows
    // the catalogue has are put in place of the basket's, with the prices they were saved with.
    Q_INVOKABLE QVariantMap open(qint64 id);
    // Whether the basket's rows differ from the open specification as saved (true when none is open).
    Q_INVOKABLE bool isModified(const QVariantList &rows) const;
    // The basket's rows with the catalogue's current title, unit, price, weight and volume for the
    // marked ones; the marks are gone afterwards.
    Q_INVOKABLE QVariantList acceptNewPrices(const QVariantList &rows);
    // Lets go of the marks of rows no longer in the basket (deleted there since).
    Q_INVOKABLE void keepMarksOf(const QVariantList &rows);
    // Keeps the rows of the basket about to be cleared as "Очищено <date time>"; its id, or 0.
    Q_INVOKABLE qint64 keepCleared(const QVariantList &rows);
    // The rows of a cleared basket to put back; the specification that was open before comes back too.
    Q_INVOKABLE QVariantMap restoreCleared(qint64 id);
    // Basket rows of the catalogue's products that replace withdrawn rows ({withdrawn article as
    // text: the replacing article}), each with the withdrawn row's quantity; then dropMissing().
    Q_INVOKABLE QVariantList replacementRows(const QVariantMap &replacing) const;
    // Forgets these withdrawn rows (replaced in the basket by other products).
    Q_INVOKABLE void dropMissing(const QVariantList &productIds);
    // Forgets the open specification (the basket now holds something else).
    Q_INVOKABLE void closeOpen();

    // Reads back what the current specification was at the last run (the one it came from, its
    // marks, its rows the catalogue no longer had); done by the first call of any operation too.
    Q_INVOKABLE void restore();
    // Whether the basket's rows were last compared with a catalogue other than the installed one.
    Q_INVOKABLE bool needsCheck();
    // Compares the basket's rows (and the rows kept apart) with the installed catalogue, as an
    // opened specification is: {ok, basketChanged, basketReplaced, rowCount, changed, missing}.
    // Rows the catalogue no longer has leave the basket and its totals; kept ones that it has
    // again come back (the basket's rows replaced when they changed so).
    Q_INVOKABLE QVariantMap checkCatalogue(const QVariantList &rows);

    // Reads an import up to its preview: {ok, message, lines: [...], found, notFound, ambiguous,
    // invalid, rows (the found products with summed quantities), notFoundText}.
    Q_INVOKABLE QVariantMap importFile(const QString &pathOrUrl);
    Q_INVOKABLE QVariantMap importText(const QString &text);
    Q_INVOKABLE void copyText(const QString &text) const;

    QVariantList freeLines();
    // Each returns empty text when done, otherwise what is wrong with the line.
    Q_INVOKABLE QString addFreeLine(const QVariantMap &line);
    Q_INVOKABLE QString updateFreeLine(int index, const QVariantMap &line);
    Q_INVOKABLE QString removeFreeLine(int index);

    // The store's file, for tests and benchmarks that work on a file of their own.
    void setStoreFile(const QString &file);

Q_SIGNALS:
    void statusChanged();
    void openChanged();
    void marksChanged();
    void freeLinesChanged();

private:
    struct OpenState {
        qint64 id = 0;
        QString name;
        QString customer;
        QString fingerprint;
        QVector<SpecificationRow> missing;
        QVariantMap marks;
    };

    // Rows split by the installed catalogue: those it has (marked where they differ from it) and
    // those it no longer has. Without a catalogue nothing is compared and every row is present.
    struct Comparison {
        bool compared = false;
        QVector<SpecificationRow> present;
        QVector<SpecificationRow> missing;
        QVariantMap marks;
    };
    Comparison compare(const QVector<SpecificationRow> &rows);

    SpecificationStore &store();
    void persist();
    // The rows in place of everything in the basket; false (logged) when the basket kept its own.
    bool replaceBasket(const QVector<SpecificationRow> &rows);
    QString changeFreeLine(int index, const QVariantMap &line, bool remove);
    void setStatus(const QString &text);
    void setOpen(const OpenState &state);
    OpenState currentState() const;
    static QVector<SpecificationRow> rowsOf(const QVariantList &rows);
    static QString fingerprint(const QVector<SpecificationRow> &rows);

    QString m_storeFile;
    std::unique_ptr<SpecificationStore> m_store;
    QString m_status;
    qint64 m_openId = 0;
    QString m_openName;
    QString m_openCustomer;
    QString m_fingerprint;
    // The catalogue file the rows were last compared with.
    QString m_checkedCatalogue;
    bool m_restored = false;
    QVector<SpecificationRow> m_missing;
    QVariantMap m_marks;
    // The open state at the last clear, brought back with its rows.
    qint64 m_clearedId = 0;
    OpenState m_beforeClear;
};
