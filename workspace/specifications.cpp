/*
 * Holds the state of the specification the user works on: which saved one is open, the fingerprint
 * of its rows, the marks of what changed in the catalogue and the rows the catalogue no longer
 * has. The basket's rows are handed in by the caller and written back only through replaceBasket.
 * store() restores the saved state on first use, so a method calls it before reading these
 * members; setOpen replaces the state as a whole, saves it and signals it. compare() splits rows
 * by the catalogue for open and checkCatalogue. Lines outside the catalogue are kept in the store,
 * under id 0 for the current specification.
 */
#include "specifications.h"

#include "basket/basketstore.h"
#include "cataloguelookup.h"
#include "specificationimport.h"
#include "storage/offlinestorage.h"

#include <QClipboard>
#include <QDate>
#include <QDebug>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QSet>
#include <QUrl>

#include <algorithm>

namespace {

// Null equals only null, so a price that appears or disappears is a change even when the other
// side is 0.
bool sameValue(const QVariant &a, const QVariant &b) {
    if (a.isNull() || b.isNull()) {
        return a.isNull() == b.isNull();
    }
    // qFuzzyCompare is relative and does not work against 0; adding 1 to both sides makes 0
    // comparable.
    return qFuzzyCompare(1.0 + a.toDouble(), 1.0 + b.toDouble());
}

// Invalid leaves the switch for the last return, which also covers a value outside the enum.
// Without a default case the compiler can warn about a state added later.
QString stateName(ImportMatch::State state) {
    switch (state) {
        case ImportMatch::State::Found:
            return QStringLiteral("found");
        case ImportMatch::State::NotFound:
            return QStringLiteral("notFound");
        case ImportMatch::State::Ambiguous:
            return QStringLiteral("ambiguous");
        case ImportMatch::State::Invalid:
            break;
    }
    return QStringLiteral("invalid");
}

// The values are the catalogue's of this moment. compare() later holds the title, unit and price
// against the catalogue to find what has changed.
SpecificationRow rowOf(const CatalogueProduct &p, qint64 quantity) {
    SpecificationRow row;
    row.productId = p.productId;
    row.quantity = quantity;
    row.title = p.title;
    row.measure = p.measure;
    row.priceValue = p.priceValue;
    row.weight = p.weight;
    row.volume = p.volume;
    return row;
}

}  // namespace

Specifications::Specifications(QObject *parent) : QObject(parent), m_storeFile(SpecificationStore::defaultFile()) {}

Specifications::~Specifications() = default;

// The next store() call opens the new file. Called before the first use, this also decides which
// file the current state is restored from.
void Specifications::setStoreFile(const QString &file) {
    m_storeFile = file;
    m_store.reset();
}

// Creates the store on first use and then, once, restores the current specification from it.
// Restoring ends in setOpen, so the first call may emit signals.
SpecificationStore &Specifications::store() {
    if (!m_store) {
        m_store = std::make_unique<SpecificationStore>(m_storeFile);
    }
    if (!m_restored) {
        // Set before loading: setOpen below calls persist(), which does nothing while the flag is
        // false, and a listener to its signals may come back into store(), which must not restore
        // a second time.
        m_restored = true;
        const SpecificationStore::CurrentState kept = m_store->loadCurrent();
        OpenState state;
        if (kept.openId != 0) {
            // The saved one may have been deleted since; then the basket is a specification of its own.
            if (const auto spec = m_store->load(kept.openId); spec && !spec->summary.cleared) {
                // Taken over only when the specification still exists and is no undo copy.
                // Otherwise id stays 0 and the rows count as never saved.
                state.id = kept.openId;
                state.name = spec->summary.name;
                state.customer = spec->summary.customer;
                state.fingerprint = kept.fingerprint;
            }
        }
        // The missing rows and the marks belong to what is in the basket, so they are restored
        // even when the saved specification is gone.
        state.missing = kept.missing;
        state.marks = QJsonDocument::fromJson(kept.marks.toUtf8()).object().toVariantMap();
        // Must come before setOpen, which saves this member along with the rest; afterwards the
        // store would be given the old value.
        m_checkedCatalogue = kept.checkedCatalogue;
        setOpen(state);
    }
    return *m_store;
}

void Specifications::restore() {
    store();
}

// Until the state has been restored the members are still empty, and saving them would overwrite
// what the last session kept. A failed save is only logged: the work goes on with the state in
// memory.
void Specifications::persist() {
    if (!m_store || !m_restored) {
        return;
    }
    SpecificationStore::CurrentState state;
    state.openId = m_openId;
    state.fingerprint = m_fingerprint;
    state.checkedCatalogue = m_checkedCatalogue;
    state.marks = QString::fromUtf8(QJsonDocument(QJsonObject::fromVariantMap(m_marks)).toJson(QJsonDocument::Compact));
    state.missing = m_missing;
    if (!m_store->saveCurrent(state)) {
        qWarning().noquote() << "The current specification's state is not kept:" << m_store->lastError();
    }
}

// An empty text clears the status and is not logged. The signal goes out only when the text
// differs, so the same message twice in a row is announced once.
void Specifications::setStatus(const QString &text) {
    if (!text.isEmpty()) {
        qDebug().noquote() << "Specifications:" << text;
    }
    if (m_status != text) {
        m_status = text;
        Q_EMIT statusChanged();
    }
}

Specifications::OpenState Specifications::currentState() const {
    return OpenState{m_openId, m_openName, m_openCustomer, m_fingerprint, m_missing, m_marks};
}

// Replaces the whole state, never a part of it: a caller that wants to keep something starts from
// currentState(). The signals come last, so that a listener sees all the new values together.
void Specifications::setOpen(const OpenState &state) {
    m_openId = state.id;
    m_openName = state.name;
    m_openCustomer = state.customer;
    m_fingerprint = state.fingerprint;
    m_missing = state.missing;
    m_marks = state.marks;
    persist();
    Q_EMIT openChanged();
    Q_EMIT marksChanged();
}

void Specifications::closeOpen() {
    // Without this, closing before the first use would save nothing, and the next store() call
    // would bring the old specification back.
    store();
    setOpen(OpenState{});
}

// Keeps the order and the number of rows. An entry that is not a map gives a row with article 0
// and empty fields.
QVector<SpecificationRow> Specifications::rowsOf(const QVariantList &rows) {
    QVector<SpecificationRow> result;
    result.reserve(rows.size());
    for (const QVariant &row : rows) {
        result.append(SpecificationRow::fromVariantMap(row.toMap()));
    }
    return result;
}

// The rows as a text that ignores their order (a quantity change moves a row to the end).
QString Specifications::fingerprint(const QVector<SpecificationRow> &rows) {
    // Article 12, quantity 3, no price, title "Bolt" and unit "pc" give "12", "3", "-", "Bolt" and
    // "pc" joined by tabs. The "-" keeps a missing price apart from 0. Weight and volume are left
    // out, so a difference in them alone is no modification.
    QStringList parts;
    parts.reserve(rows.size());
    for (const SpecificationRow &r : rows) {
        // The title and the unit go in last and in one call: a "%1" in a title would otherwise be
        // replaced by a later arg.
        parts.append(QStringLiteral("%1\t%2\t%3\t%4\t%5")
                         .arg(r.productId)
                         .arg(r.quantity)
                         .arg(r.priceValue.isNull() ? QStringLiteral("-") : QString::number(r.priceValue.toLongLong()))
                         .arg(r.title, r.measure));
    }
    // Sorting removes the order but not repeats: two equal rows still differ from one.
    std::sort(parts.begin(), parts.end());
    return parts.join('\n');
}

QVariantList Specifications::missingRows() const {
    QVariantList rows;
    for (const SpecificationRow &row : m_missing) {
        rows.append(row.toVariantMap());
    }
    return rows;
}

QVariantList Specifications::list() {
    QVariantList result;
    const QLocale russian(QLocale::Russian, QLocale::Russia);
    for (const SpecificationStore::Summary &s : store().list()) {
        QVariantMap item;
        item.insert(QStringLiteral("id"), s.id);
        item.insert(QStringLiteral("name"), s.name);
        item.insert(QStringLiteral("rows"), s.rows);
        item.insert(QStringLiteral("total"), s.total);
        item.insert(QStringLiteral("changed"), s.changed.toString(QStringLiteral("dd.MM.yyyy HH:mm")));
        item.insert(QStringLiteral("customer"), s.customer);
        item.insert(QStringLiteral("note"), s.note);
        item.insert(QStringLiteral("catalogueDate"), s.catalogueDate);
        item.insert(QStringLiteral("cleared"), s.cleared);
        result.append(item);
    }
    // The status is the only sign that the store could not be opened; the list itself carries no
    // error.
    if (!store().isOpen()) {
        setStatus(QStringLiteral("Сохранённые спецификации недоступны: ") + store().lastError());
    }
    return result;
}

// The date alone without rows, otherwise the date and the title of the first row, so the order of
// the rows matters here.
QString Specifications::defaultName(const QVariantList &rows) const {
    const QString date = QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy"));
    if (rows.isEmpty()) {
        return date;
    }
    return date + " " + rows.first().toMap().value(QStringLiteral("title")).toString();
}

// Saves the basket as a new specification and makes it the open one. Returns its id, or 0 with the
// reason in the status; after a failure the specification that was open stays open.
qint64 Specifications::saveAs(const QString &name, const QVariantList &rows, const QString &customer,
                              const QString &note) {
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty()) {
        setStatus(QStringLiteral("Введите название спецификации"));
        return 0;
    }
    SpecificationStore::Summary summary;
    summary.name = trimmed;
    summary.customer = customer.trimmed();
    summary.note = note.trimmed();
    summary.catalogueDate = CatalogueLookup().catalogueDate();
    // Makes sure that m_missing and m_marks are restored before they are read below.
    store();
    const QVector<SpecificationRow> basketRows = rowsOf(rows);
    // The rows the catalogue no longer has are part of what the screen shows: they go with it, as
    // do the lines outside the catalogue.
    QVector<SpecificationRow> all = basketRows;
    all += m_missing;
    const qint64 id = store().create(summary, all, store().freeLines(0));
    if (id == 0) {
        setStatus(QStringLiteral("Спецификация не сохранена: ") + store().lastError());
        return 0;
    }
    // The fingerprint is taken of the basket rows without the missing ones, because isModified is
    // later given the basket rows only. The missing rows and marks stay, as saving does not settle
    // them.
    setOpen(OpenState{id, trimmed, summary.customer, fingerprint(basketRows), m_missing, m_marks});
    setStatus(QStringLiteral("Спецификация «%1» сохранена").arg(trimmed));
    return id;
}

// Replaces the rows and free lines of the open specification; its name, customer and note are not
// touched. With nothing open it refuses, and saveAs is the way to save.
bool Specifications::saveOpen(const QVariantList &rows) {
    store();
    if (m_openId == 0) {
        setStatus(QStringLiteral("Нет открытой спецификации"));
        return false;
    }
    const QVector<SpecificationRow> basketRows = rowsOf(rows);
    QVector<SpecificationRow> all = basketRows;
    all += m_missing;
    const QVector<FreeLine> freeLines = store().freeLines(0);
    if (!store().replaceRows(m_openId, all, CatalogueLookup().catalogueDate(), &freeLines)) {
        setStatus(QStringLiteral("Спецификация не сохранена: ") + store().lastError());
        return false;
    }
    // Only after the store has taken the rows: after a failed save the old fingerprint stays and
    // the specification still counts as modified.
    m_fingerprint = fingerprint(basketRows);
    persist();
    Q_EMIT openChanged();
    setStatus(QStringLiteral("Спецификация «%1» сохранена").arg(m_openName));
    return true;
}

bool Specifications::rename(qint64 id, const QString &name) {
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty()) {
        setStatus(QStringLiteral("Введите название спецификации"));
        return false;
    }
    if (!store().rename(id, trimmed)) {
        setStatus(QStringLiteral("Спецификация не переименована: ") + store().lastError());
        return false;
    }
    // The saved state holds the id and not the name, which is read from the store again on
    // restoring, so no persist() is needed here.
    if (id == m_openId) {
        m_openName = trimmed;
        Q_EMIT openChanged();
    }
    setStatus(QStringLiteral("Спецификация переименована: «%1»").arg(trimmed));
    return true;
}

// The original is loaded first because the copy's name is made from its name. The copy is not
// opened; the current specification stays as it is.
qint64 Specifications::duplicate(qint64 id) {
    const auto spec = store().load(id);
    if (!spec) {
        setStatus(QStringLiteral("Копия не сделана: ") + store().lastError());
        return 0;
    }
    const QString name = spec->summary.name + QStringLiteral(" (копия)");
    const qint64 copy = store().duplicate(id, name);
    if (copy == 0) {
        setStatus(QStringLiteral("Копия не сделана: ") + store().lastError());
        return 0;
    }
    setStatus(QStringLiteral("Сделана копия «%1»").arg(name));
    return copy;
}

bool Specifications::remove(qint64 id) {
    if (!store().remove(id)) {
        setStatus(QStringLiteral("Спецификация не удалена: ") + store().lastError());
        return false;
    }
    // The state is closed only after the store has deleted the specification. The basket is not
    // touched: its rows stay and count as unsaved from now on.
    if (id == m_openId) {
        closeOpen();
    }
    setStatus(QStringLiteral("Спецификация удалена"));
    return true;
}

// Splits rows into those the catalogue has and those it lacks, with a mark for each article whose
// price, title or unit differs. It changes no state but m_checkedCatalogue; the callers store the
// rest through setOpen.
Specifications::Comparison Specifications::compare(const QVector<SpecificationRow> &rows) {
    Comparison result;
    QList<qint64> articles;
    articles.reserve(rows.size());
    for (const SpecificationRow &row : rows) {
        articles.append(row.productId);
    }
    CatalogueLookup lookup;
    result.compared = lookup.find(articles, {});
    if (!result.compared) {
        qWarning().noquote() << "Specification rows not compared with the catalogue:" << lookup.error();
        // With the catalogue unreadable nothing can be called missing, so all rows count as
        // present and none is marked.
        result.present = rows;
        return result;
    }
    // Recorded only once the catalogue has been read, so that after a failed lookup needsCheck
    // keeps asking. The value is saved when the caller calls setOpen.
    m_checkedCatalogue = OfflineStorage::currentCatalogueHash();
    for (const SpecificationRow &row : rows) {
        const auto current = lookup.byArticle().constFind(row.productId);
        if (current == lookup.byArticle().constEnd()) {
            result.missing.append(row);
            continue;
        }
        // The row keeps its own saved values. The catalogue's go only into the mark, until the
        // user accepts them in acceptNewPrices.
        result.present.append(row);
        const CatalogueProduct &p = current.value();
        const bool priceChanged = !sameValue(row.priceValue, p.priceValue);
        if (priceChanged || row.title != p.title || row.measure != p.measure) {
            QVariantMap mark;
            mark.insert(QStringLiteral("priceChanged"), priceChanged);
            // The two flags tell "no price" from a price of 0, since oldPrice and newPrice are 0
            // in both cases.
            mark.insert(QStringLiteral("hasOldPrice"), !row.priceValue.isNull());
            mark.insert(QStringLiteral("hasNewPrice"), !p.priceValue.isNull());
            mark.insert(QStringLiteral("oldPrice"), row.priceValue.toLongLong());
            mark.insert(QStringLiteral("newPrice"), p.priceValue.toLongLong());
            mark.insert(QStringLiteral("oldTitle"), row.title);
            mark.insert(QStringLiteral("newTitle"), p.title);
            mark.insert(QStringLiteral("oldMeasure"), row.measure);
            mark.insert(QStringLiteral("newMeasure"), p.measure);
            // The key is text, "123456" for article 123456, because the marks are saved as a JSON
            // object. Rows with the same article share one mark, the last one's.
            result.marks.insert(QString::number(row.productId), mark);
        }
    }
    return result;
}

// Loads a specification, compares it with the catalogue, makes it current and puts its present
// rows into the basket. ok says that it was loaded; whether the basket took the rows is told
// separately by basketReplaced.
QVariantMap Specifications::open(qint64 id) {
    QVariantMap result;
    const auto spec = store().load(id);
    if (!spec) {
        setStatus(QStringLiteral("Спецификация не открыта: ") + store().lastError());
        result.insert(QStringLiteral("ok"), false);
        return result;
    }
    const Comparison comparison = compare(spec->rows);
    OpenState state;
    // An undo copy opens with id 0 and no name, so that a later save asks for a new specification
    // instead of writing into the copy.
    state.id = spec->summary.cleared ? 0 : id;
    state.name = spec->summary.cleared ? QString() : spec->summary.name;
    state.customer = spec->summary.cleared ? QString() : spec->summary.customer;
    state.missing = comparison.missing;
    state.marks = comparison.marks;
    // Taken of the rows that go into the basket, not of all the saved ones; otherwise a
    // specification with withdrawn articles would count as modified as soon as it is opened.
    state.fingerprint = state.id ? fingerprint(comparison.present) : QString();
    setOpen(state);
    // Its lines outside the catalogue become the current specification's.
    if (!store().setFreeLines(0, spec->freeLines)) {
        qWarning().noquote() << "Specification" << id
                             << ": its lines outside the catalogue not taken:" << store().lastError();
    }
    Q_EMIT freeLinesChanged();
    result.insert(QStringLiteral("ok"), true);
    result.insert(QStringLiteral("name"), spec->summary.name);
    result.insert(QStringLiteral("basketReplaced"), replaceBasket(comparison.present));
    result.insert(QStringLiteral("rowCount"), comparison.present.size());
    result.insert(QStringLiteral("changed"), comparison.marks.size());
    result.insert(QStringLiteral("missing"), comparison.missing.size());
    qDebug().noquote() << "Specification" << id << "opened:" << comparison.present.size() << "rows,"
                       << comparison.marks.size() << "changed," << comparison.missing.size() << "not in the catalogue";
    setStatus(QStringLiteral("Открыта спецификация «%1»").arg(spec->summary.name));
    return result;
}

// The map leads from a withdrawn article to its replacement. With 100 leading to 200 and a missing
// row of article 100 with quantity 5, the result is a row of article 200, quantity 5, with the
// catalogue's title, unit and price. Nothing is changed here: taking the old rows out is left to
// dropMissing.
QVariantList Specifications::replacementRows(const QVariantMap &replacing) const {
    QList<qint64> articles;
    // Going through a QVariantMap this way gives its values, here the replacement articles.
    for (const QVariant &id : replacing) {
        articles.append(id.toLongLong());
    }
    CatalogueLookup lookup;
    QVariantList rows;
    if (!lookup.find(articles, {})) {
        return rows;
    }
    for (const SpecificationRow &withdrawn : m_missing) {
        const QVariant id = replacing.value(QString::number(withdrawn.productId));
        const auto p = lookup.byArticle().constFind(id.toLongLong());
        // A missing row without an entry in the map gives an invalid id, which would otherwise be
        // looked up as article 0.
        if (id.isValid() && p != lookup.byArticle().constEnd()) {
            rows.append(SpecificationRow{p->productId, withdrawn.quantity, p->title, p->measure, p->priceValue,
                                         p->weight, p->volume}
                            .toVariantMap());
        }
    }
    return rows;
}

void Specifications::dropMissing(const QVariantList &productIds) {
    QSet<qint64> ids;
    for (const QVariant &id : productIds) {
        ids.insert(id.toLongLong());
    }
    const auto before = m_missing.size();
    m_missing.erase(std::remove_if(m_missing.begin(), m_missing.end(),
                                   [&](const SpecificationRow &row) { return ids.contains(row.productId); }),
                    m_missing.end());
    // Signalled only when a row has really gone; unknown articles in the list are ignored.
    if (m_missing.size() != before) {
        Q_EMIT marksChanged();
    }
}

// True when the installed catalogue is not the one last compared with. An empty hash gives no
// check, as there is nothing to compare with.
bool Specifications::needsCheck() {
    store();
    const QString installed = OfflineStorage::currentCatalogueHash();
    return !installed.isEmpty() && installed != m_checkedCatalogue;
}

QVariantMap Specifications::checkCatalogue(const QVariantList &rows) {
    store();
    QVariantMap result;
    const QVector<SpecificationRow> basketRows = rowsOf(rows);
    // Must be worked out before setOpen below replaces the fingerprint. Without an open
    // specification the rows always count as modified.
    const bool wasModified = m_openId == 0 || fingerprint(basketRows) != m_fingerprint;
    // The missing rows are looked up again too, so an article that has come back to the catalogue
    // returns to the basket.
    const Comparison comparison = compare(basketRows + m_missing);
    result.insert(QStringLiteral("ok"), comparison.compared);
    if (!comparison.compared) {
        return result;
    }
    OpenState state = currentState();
    state.missing = comparison.missing;
    state.marks = comparison.marks;
    // Rows leaving for the catalogue's sake are no change of the user's.
    if (!wasModified) {
        // Otherwise the loss or return of a row would look like an edit. When the user has made
        // changes the old fingerprint stays, and so does the modified state.
        state.fingerprint = fingerprint(comparison.present);
    }
    setOpen(state);
    QList<qint64> before;
    for (const SpecificationRow &row : basketRows) {
        before.append(row.productId);
    }
    QList<qint64> after;
    for (const SpecificationRow &row : comparison.present) {
        after.append(row.productId);
    }
    // compare() keeps the order, so the lists differ only if a row has left or come back. With 1,
    // 2, 3 in the basket and 4 missing, losing 2 and regaining 4 gives 1, 3, 4. Otherwise the
    // basket is not written at all.
    result.insert(QStringLiteral("basketChanged"), before != after);
    result.insert(QStringLiteral("basketReplaced"), before != after && replaceBasket(comparison.present));
    result.insert(QStringLiteral("rowCount"), comparison.present.size());
    result.insert(QStringLiteral("changed"), comparison.marks.size());
    result.insert(QStringLiteral("missing"), comparison.missing.size());
    qDebug().noquote() << "Current specification compared with the catalogue:" << comparison.present.size() << "rows,"
                       << comparison.marks.size() << "changed," << comparison.missing.size() << "not in the catalogue";
    // With no differences the status is left as it was.
    if (!comparison.marks.isEmpty() || !comparison.missing.isEmpty()) {
        setStatus(QStringLiteral("Спецификация сверена с каталогом от %1: изменились строк %2, нет в каталоге %3")
                      .arg(CatalogueLookup().catalogueDate())
                      .arg(comparison.marks.size())
                      .arg(comparison.missing.size()));
    }
    return result;
}

// Being const, this cannot call store(): before the store exists the free lines are not compared.
// The test for id 0 comes first, so with nothing open the answer is true whatever the rows are.
bool Specifications::isModified(const QVariantList &rows) const {
    return m_openId == 0 || fingerprint(rowsOf(rows)) != m_fingerprint ||
           (m_store && m_store->freeLines(0) != m_store->freeLines(m_openId));
}

// Returns the rows with the catalogue's values and does not write the basket itself; that is left
// to the caller. The fingerprint is not touched, so accepted prices count as a modification that
// can be saved.
QVariantList Specifications::acceptNewPrices(const QVariantList &rows) {
    store();
    const QVector<SpecificationRow> basketRows = rowsOf(rows);
    QList<qint64> articles;
    for (const SpecificationRow &row : basketRows) {
        articles.append(row.productId);
    }
    CatalogueLookup lookup;
    if (!lookup.find(articles, {})) {
        setStatus(QStringLiteral("Новые цены не приняты: каталог не прочитан"));
        // The rows go back unchanged and the marks stay, so the caller may use the result in
        // either case.
        return rows;
    }
    QVariantList result;
    int accepted = 0;
    for (const SpecificationRow &row : basketRows) {
        const auto current = lookup.byArticle().constFind(row.productId);
        if (current == lookup.byArticle().constEnd()) {
            // Never priced again: it joins the rows out of the totals.
            m_missing.append(row);
        } else if (m_marks.contains(QString::number(row.productId))) {
            // Only a marked row takes the catalogue's title, unit, price, weight and volume; its
            // quantity stays. A row without a mark is returned as it came.
            result.append(rowOf(current.value(), row.quantity).toVariantMap());
            ++accepted;
        } else {
            result.append(row.toVariantMap());
        }
    }
    m_marks.clear();
    m_checkedCatalogue = OfflineStorage::currentCatalogueHash();
    persist();
    Q_EMIT marksChanged();
    setStatus(QStringLiteral("Приняты цены каталога: строк %1").arg(accepted));
    return result;
}

// Drops the marks of articles that are no longer among the rows, for example after the user has
// deleted a row.
void Specifications::keepMarksOf(const QVariantList &rows) {
    store();
    if (m_marks.isEmpty()) {
        return;
    }
    QSet<QString> articles;
    for (const QVariant &row : rows) {
        // Read as a number and written back as text, so that the key has the same form as the one
        // compare() makes.
        articles.insert(QString::number(row.toMap().value(QStringLiteral("product_id")).toLongLong()));
    }
    bool dropped = false;
    // No step in the loop header: erase already returns the next element, and a second step would
    // skip it.
    for (auto it = m_marks.begin(); it != m_marks.end();) {
        if (articles.contains(it.key())) {
            ++it;
        } else {
            it = m_marks.erase(it);
            dropped = true;
        }
    }
    if (dropped) {
        persist();
        Q_EMIT marksChanged();
    }
}

// Stores an undo copy of the rows and then closes the specification. It returns 0 both when there
// is nothing to keep and when the copy fails; only the failure sets a status. The basket is not
// emptied here.
qint64 Specifications::keepCleared(const QVariantList &rows) {
    store();
    if (rows.isEmpty() && m_missing.isEmpty()) {
        return 0;
    }
    // The copy comes first: if it fails, the method leaves before the free lines or the open state
    // are touched.
    const qint64 id = store().keepCleared(rowsOf(rows) + m_missing, CatalogueLookup().catalogueDate(),
                                          QDateTime::currentDateTime(), store().freeLines(0));
    if (id == 0) {
        setStatus(QStringLiteral("Спецификация не очищена: не удалось сохранить её копию для отмены (%1)")
                      .arg(store().lastError()));
        return 0;
    }
    m_clearedId = id;
    // Taken before closeOpen wipes it. Like m_clearedId it is kept in memory only, so after a
    // restart restoreCleared returns the rows but not the specification that was open.
    m_beforeClear = currentState();
    store().setFreeLines(0, {});
    Q_EMIT freeLinesChanged();
    closeOpen();
    setStatus(QStringLiteral("Спецификация очищена; её можно вернуть"));
    return id;
}

// The rows go over as one JSON text, so that the store can replace them in one statement. A
// failure is logged here, and the callers pass the result on as basketReplaced.
bool Specifications::replaceBasket(const QVector<SpecificationRow> &rows) {
    BasketStore basket;
    if (!basket.replaceWithRowArrays(SpecificationRow::listToJson(rows))) {
        qWarning().noquote() << "The basket was not replaced by the specification's" << rows.size() << "rows";
        return false;
    }
    return true;
}

QVariantMap Specifications::restoreCleared(qint64 id) {
    const OpenState before = m_beforeClear;
    // The remembered state belongs to the last cleared copy only; any other copy is simply opened.
    const bool same = id == m_clearedId;
    QVariantMap result = open(id);
    if (!result.value(QStringLiteral("ok")).toBool()) {
        return result;
    }
    // open() has left id 0, because the copy is a cleared one. The state from before brings back
    // the id, the name and the old fingerprint, so edits that were unsaved at clearing still count
    // as unsaved.
    if (same && before.id != 0) {
        // Back to the specification that was open, with its marks as they were.
        setOpen(before);
    }
    // Back in the basket, the undo copy would be a second copy of the same rows.
    if (!store().remove(id)) {
        qWarning().noquote() << "The undo copy" << id << "stays:" << store().lastError();
    }
    if (same) {
        m_clearedId = 0;
    }
    setStatus(QStringLiteral("Спецификация возвращена"));
    return result;
}

namespace {

// Makes the preview of an import: a map for each line, and the rows that could go into the basket.
// Nothing is stored. Lines with the same article stay separate in "lines" but become one row in
// "rows".
QVariantMap importResult(const SpecificationImport::Result &imported) {
    QVariantMap result;
    result.insert(QStringLiteral("ok"), imported.ok);
    result.insert(QStringLiteral("message"), imported.message);
    QVariantList lines;
    QVector<SpecificationRow> rows;
    QHash<qint64, int> rowOfArticle;
    QStringList notFound;
    // Indexed by the number of the state. The reads of counts[0] to counts[3] below depend on the
    // order Found, NotFound, Ambiguous, Invalid in the enum.
    int counts[4] = {0, 0, 0, 0};
    lines.reserve(imported.matches.size());
    for (const ImportMatch &m : imported.matches) {
        QVariantMap line;
        line.insert(QStringLiteral("number"), m.line.number);
        line.insert(QStringLiteral("source"), m.line.source);
        line.insert(QStringLiteral("key"), m.line.key);
        line.insert(QStringLiteral("quantity"), m.line.quantity);
        line.insert(QStringLiteral("state"), stateName(m.state));
        ++counts[static_cast<int>(m.state)];
        QString detail;
        switch (m.state) {
            case ImportMatch::State::Found: {
                line.insert(QStringLiteral("product_id"), m.product.productId);
                detail = m.product.title;
                const auto at = rowOfArticle.constFind(m.product.productId);
                if (at == rowOfArticle.constEnd()) {
                    // The position is kept and not a pointer, because appending may move the rows
                    // in memory.
                    rowOfArticle.insert(m.product.productId, rows.size());
                    rows.append(rowOf(m.product, m.line.quantity));
                } else {
                    // Article 100 with 2 on one line and 3 on a later one gives one row with 5, in
                    // the place of the first.
                    rows[at.value()].quantity += m.line.quantity;
                }
                break;
            }
            case ImportMatch::State::NotFound:
                detail = QStringLiteral("нет в каталоге");
                notFound.append(m.line.source);
                break;
            case ImportMatch::State::Ambiguous: {
                QStringList articles;
                for (qint64 a : m.candidates) {
                    articles.append(QString::number(a));
                }
                detail = QStringLiteral("штрихкод у нескольких товаров: ") + articles.join(QStringLiteral(", "));
                notFound.append(m.line.source);
                break;
            }
            case ImportMatch::State::Invalid:
                detail = m.line.error;
                notFound.append(m.line.source);
                break;
        }
        line.insert(QStringLiteral("detail"), detail);
        lines.append(line);
    }
    QVariantList basketRows;
    for (const SpecificationRow &row : rows) {
        basketRows.append(row.toVariantMap());
    }
    result.insert(QStringLiteral("lines"), lines);
    result.insert(QStringLiteral("rows"), basketRows);
    result.insert(QStringLiteral("found"), counts[0]);
    result.insert(QStringLiteral("notFound"), counts[1]);
    result.insert(QStringLiteral("ambiguous"), counts[2]);
    result.insert(QStringLiteral("invalid"), counts[3]);
    // The source text of each line that gave no product, whether unknown, ambiguous or wrong, one
    // a line and in the order of the input.
    result.insert(QStringLiteral("notFoundText"), notFound.join('\n'));
    return result;
}

}  // namespace

// Takes a file URL, as QML file dialogs give it, or a plain path. A Windows path such as
// "C:/a.csv" is read as a URL with the scheme "c", which is no local file, so it is used as it
// stands.
QVariantMap Specifications::importFile(const QString &pathOrUrl) {
    const QUrl url(pathOrUrl);
    const QString path = url.isLocalFile() ? url.toLocalFile() : pathOrUrl.trimmed();
    const QVariantMap result = importResult(SpecificationImport().fromFile(path));
    // After a successful import the message is empty, which clears an earlier error from the
    // status.
    setStatus(result.value(QStringLiteral("message")).toString());
    return result;
}

QVariantMap Specifications::importText(const QString &text) {
    const QVariantMap result = importResult(SpecificationImport().fromText(text));
    setStatus(result.value(QStringLiteral("message")).toString());
    return result;
}

// Does nothing without a GUI application object; the cast gives null also when there is no
// application at all.
void Specifications::copyText(const QString &text) const {
    // Only a GUI application has a clipboard.
    if (qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
        QGuiApplication::clipboard()->setText(text);
    }
}

// ---- lines outside the catalogue of the current specification ----

QVariantList Specifications::freeLines() {
    QVariantList lines;
    for (const FreeLine &line : store().freeLines(0)) {
        QVariantMap map = line.toVariantMap();
        // Worked out on each call and not part of the line's own map: a price of 1250 and a
        // quantity of 4 give 5000.
        map.insert(QStringLiteral("cost"), line.priceValue * line.quantity);
        lines.append(map);
    }
    return lines;
}

// Adds, replaces or removes one line by reading the whole list, changing it and writing it back.
// Returns an empty string on success, otherwise the text for the user.
QString Specifications::changeFreeLine(int index, const QVariantMap &line, bool remove) {
    QVector<FreeLine> lines = store().freeLines(0);
    FreeLine parsed;
    QString problem;
    // Checked before the index, so a wrong line is reported first. For a removal the line is not
    // looked at.
    if (!remove && !FreeLine::fromVariantMap(line, &parsed, &problem)) {
        return problem;
    }
    // An index equal to the size means "append". With three lines, 0 to 2 replace or remove, 3
    // appends and cannot be removed, and 4 is refused.
    if (index < 0 || index > lines.size() || (index == lines.size() && remove)) {
        return QStringLiteral("Нет такой строки");
    }
    if (remove) {
        lines.remove(index);
    } else if (index == lines.size()) {
        lines.append(parsed);
    } else {
        lines[index] = parsed;
    }
    // The list changed so far is only a local copy, so after a failure neither the signal nor a
    // changed line reaches the caller.
    if (!store().setFreeLines(0, lines)) {
        return QStringLiteral("Строка не сохранена: ") + store().lastError();
    }
    Q_EMIT freeLinesChanged();
    return QString();
}

QString Specifications::addFreeLine(const QVariantMap &line) {
    // The current size as the index is what makes changeFreeLine append.
    return changeFreeLine(store().freeLines(0).size(), line, false);
}

QString Specifications::updateFreeLine(int index, const QVariantMap &line) {
    return changeFreeLine(index, line, false);
}

QString Specifications::removeFreeLine(int index) {
    return changeFreeLine(index, {}, true);
}
