#include "specifications.h"

#include "cataloguelookup.h"
#include "specificationimport.h"

#include <QClipboard>
#include <QDate>
#include <QDebug>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLocale>
#include <QSet>
#include <QUrl>

#include <algorithm>

namespace {

bool sameValue(const QVariant &a, const QVariant &b) {
    if (a.isNull() || b.isNull()) {
        return a.isNull() == b.isNull();
    }
    return qFuzzyCompare(1.0 + a.toDouble(), 1.0 + b.toDouble());
}

// The rows as the basket store takes them in one statement: a JSON array of [product_id, quantity,
// title, measure, price_value, weight, volume] arrays (null for what is not set). Much faster to
// hand over than a list of objects.
QString basketJson(const QVector<SpecificationRow> &rows) {
    QJsonArray array;
    for (const SpecificationRow &r : rows) {
        array.append(QJsonArray{r.productId, r.quantity, r.title, r.measure,
                                r.priceValue.isNull() ? QJsonValue() : QJsonValue(r.priceValue.toLongLong()),
                                r.weight.isNull() ? QJsonValue() : QJsonValue(r.weight.toDouble()),
                                r.volume.isNull() ? QJsonValue() : QJsonValue(r.volume.toDouble())});
    }
    return QString::fromUtf8(QJsonDocument(array).toJson(QJsonDocument::Compact));
}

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

void Specifications::setStoreFile(const QString &file) {
    m_storeFile = file;
    m_store.reset();
}

SpecificationStore &Specifications::store() {
    if (!m_store) {
        m_store = std::make_unique<SpecificationStore>(m_storeFile);
    }
    return *m_store;
}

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
    return OpenState{m_openId, m_openName, m_fingerprint, m_missing, m_marks};
}

void Specifications::setOpen(const OpenState &state) {
    m_openId = state.id;
    m_openName = state.name;
    m_fingerprint = state.fingerprint;
    m_missing = state.missing;
    m_marks = state.marks;
    Q_EMIT openChanged();
    Q_EMIT marksChanged();
}

void Specifications::closeOpen() {
    setOpen(OpenState{});
}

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
    QStringList parts;
    parts.reserve(rows.size());
    for (const SpecificationRow &r : rows) {
        parts.append(QStringLiteral("%1\t%2\t%3\t%4\t%5")
                         .arg(r.productId)
                         .arg(r.quantity)
                         .arg(r.priceValue.isNull() ? QStringLiteral("-") : QString::number(r.priceValue.toLongLong()))
                         .arg(r.title, r.measure));
    }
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
    if (!store().isOpen()) {
        setStatus(QStringLiteral("Сохранённые спецификации недоступны: ") + store().lastError());
    }
    return result;
}

QString Specifications::defaultName(const QVariantList &rows) const {
    const QString date = QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy"));
    if (rows.isEmpty()) {
        return date;
    }
    return date + " " + rows.first().toMap().value(QStringLiteral("title")).toString();
}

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
    const QVector<SpecificationRow> basketRows = rowsOf(rows);
    // Rows the catalogue no longer has stay with the specification they came from only.
    const qint64 id = store().create(summary, basketRows);
    if (id == 0) {
        setStatus(QStringLiteral("Спецификация не сохранена: ") + store().lastError());
        return 0;
    }
    setOpen(OpenState{id, trimmed, fingerprint(basketRows), {}, {}});
    setStatus(QStringLiteral("Спецификация «%1» сохранена").arg(trimmed));
    return id;
}

bool Specifications::saveOpen(const QVariantList &rows) {
    if (m_openId == 0) {
        setStatus(QStringLiteral("Нет открытой спецификации"));
        return false;
    }
    const QVector<SpecificationRow> basketRows = rowsOf(rows);
    QVector<SpecificationRow> all = basketRows;
    all += m_missing;
    if (!store().replaceRows(m_openId, all, CatalogueLookup().catalogueDate())) {
        setStatus(QStringLiteral("Спецификация не сохранена: ") + store().lastError());
        return false;
    }
    m_fingerprint = fingerprint(basketRows);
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
    if (id == m_openId) {
        m_openName = trimmed;
        Q_EMIT openChanged();
    }
    setStatus(QStringLiteral("Спецификация переименована: «%1»").arg(trimmed));
    return true;
}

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
    if (id == m_openId) {
        closeOpen();
    }
    setStatus(QStringLiteral("Спецификация удалена"));
    return true;
}

QVariantMap Specifications::open(qint64 id) {
    QVariantMap result;
    const auto spec = store().load(id);
    if (!spec) {
        setStatus(QStringLiteral("Спецификация не открыта: ") + store().lastError());
        result.insert(QStringLiteral("ok"), false);
        return result;
    }
    // Compared with the installed catalogue in one query; without a catalogue nothing is marked.
    QList<qint64> articles;
    articles.reserve(spec->rows.size());
    for (const SpecificationRow &row : spec->rows) {
        articles.append(row.productId);
    }
    CatalogueLookup lookup;
    const bool compared = lookup.find(articles, {});
    if (!compared) {
        qWarning().noquote() << "Specification" << id << "not compared with the catalogue:" << lookup.error();
    }
    QVector<SpecificationRow> present;
    OpenState state;
    state.id = spec->summary.cleared ? 0 : id;
    state.name = spec->summary.cleared ? QString() : spec->summary.name;
    int changed = 0;
    for (const SpecificationRow &row : spec->rows) {
        const auto current = lookup.byArticle().constFind(row.productId);
        if (compared && current == lookup.byArticle().constEnd()) {
            state.missing.append(row);
            continue;
        }
        present.append(row);
        if (!compared) {
            continue;
        }
        const CatalogueProduct &p = current.value();
        const bool priceChanged = !sameValue(row.priceValue, p.priceValue);
        if (priceChanged || row.title != p.title || row.measure != p.measure) {
            QVariantMap mark;
            mark.insert(QStringLiteral("priceChanged"), priceChanged);
            mark.insert(QStringLiteral("hasOldPrice"), !row.priceValue.isNull());
            mark.insert(QStringLiteral("hasNewPrice"), !p.priceValue.isNull());
            mark.insert(QStringLiteral("oldPrice"), row.priceValue.toLongLong());
            mark.insert(QStringLiteral("newPrice"), p.priceValue.toLongLong());
            mark.insert(QStringLiteral("oldTitle"), row.title);
            mark.insert(QStringLiteral("newTitle"), p.title);
            mark.insert(QStringLiteral("oldMeasure"), row.measure);
            mark.insert(QStringLiteral("newMeasure"), p.measure);
            state.marks.insert(QString::number(row.productId), mark);
            ++changed;
        }
    }
    state.fingerprint = state.id ? fingerprint(present) : QString();
    setOpen(state);
    result.insert(QStringLiteral("ok"), true);
    result.insert(QStringLiteral("name"), spec->summary.name);
    result.insert(QStringLiteral("rows"), basketJson(present));
    result.insert(QStringLiteral("rowCount"), present.size());
    result.insert(QStringLiteral("changed"), changed);
    result.insert(QStringLiteral("missing"), state.missing.size());
    qDebug().noquote() << "Specification" << id << "opened:" << present.size() << "rows," << changed << "changed,"
                       << state.missing.size() << "not in the catalogue";
    setStatus(QStringLiteral("Открыта спецификация «%1»").arg(spec->summary.name));
    return result;
}

QVariantList Specifications::replacementRows(const QVariantMap &replacing) const {
    QList<qint64> articles;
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
    if (m_missing.size() != before) {
        Q_EMIT marksChanged();
    }
}

bool Specifications::isModified(const QVariantList &rows) const {
    return m_openId == 0 || fingerprint(rowsOf(rows)) != m_fingerprint;
}

QVariantList Specifications::acceptNewPrices(const QVariantList &rows) {
    QVector<SpecificationRow> basketRows = rowsOf(rows);
    QList<qint64> articles;
    for (const SpecificationRow &row : basketRows) {
        if (m_marks.contains(QString::number(row.productId))) {
            articles.append(row.productId);
        }
    }
    CatalogueLookup lookup;
    if (!lookup.find(articles, {})) {
        setStatus(QStringLiteral("Новые цены не приняты: каталог не прочитан"));
        return rows;
    }
    QVariantList result;
    int accepted = 0;
    for (const SpecificationRow &row : basketRows) {
        const auto current = lookup.byArticle().constFind(row.productId);
        if (m_marks.contains(QString::number(row.productId)) && current != lookup.byArticle().constEnd()) {
            result.append(rowOf(current.value(), row.quantity).toVariantMap());
            ++accepted;
        } else {
            result.append(row.toVariantMap());
        }
    }
    m_marks.clear();
    Q_EMIT marksChanged();
    setStatus(QStringLiteral("Приняты цены каталога: строк %1").arg(accepted));
    return result;
}

qint64 Specifications::keepCleared(const QVariantList &rows) {
    if (rows.isEmpty()) {
        return 0;
    }
    const qint64 id =
        store().keepCleared(rowsOf(rows), CatalogueLookup().catalogueDate(), QDateTime::currentDateTime());
    if (id == 0) {
        setStatus(QStringLiteral("Спецификация не очищена: не удалось сохранить её копию для отмены (%1)")
                      .arg(store().lastError()));
        return 0;
    }
    m_clearedId = id;
    m_beforeClear = currentState();
    closeOpen();
    setStatus(QStringLiteral("Спецификация очищена; её можно вернуть"));
    return id;
}

QVariantMap Specifications::restoreCleared(qint64 id) {
    const OpenState before = m_beforeClear;
    const bool same = id == m_clearedId;
    QVariantMap result = open(id);
    if (result.value(QStringLiteral("ok")).toBool() && same && before.id != 0) {
        // Back to the specification that was open, with its marks as they were.
        OpenState state = before;
        setOpen(state);
    }
    if (result.value(QStringLiteral("ok")).toBool()) {
        setStatus(QStringLiteral("Спецификация возвращена"));
    }
    return result;
}

namespace {

QVariantMap importResult(const SpecificationImport::Result &imported) {
    QVariantMap result;
    result.insert(QStringLiteral("ok"), imported.ok);
    result.insert(QStringLiteral("message"), imported.message);
    QVariantList lines;
    QVector<SpecificationRow> rows;
    QHash<qint64, int> rowOfArticle;
    QStringList notFound;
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
                    rowOfArticle.insert(m.product.productId, rows.size());
                    rows.append(rowOf(m.product, m.line.quantity));
                } else {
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
    result.insert(QStringLiteral("notFoundText"), notFound.join('\n'));
    return result;
}

}  // namespace

QVariantMap Specifications::importFile(const QString &pathOrUrl) {
    const QUrl url(pathOrUrl);
    const QString path = url.isLocalFile() ? url.toLocalFile() : pathOrUrl.trimmed();
    const QVariantMap result = importResult(SpecificationImport().fromFile(path));
    setStatus(result.value(QStringLiteral("message")).toString());
    return result;
}

QVariantMap Specifications::importText(const QString &text) {
    const QVariantMap result = importResult(SpecificationImport().fromText(text));
    setStatus(result.value(QStringLiteral("message")).toString());
    return result;
}

void Specifications::copyText(const QString &text) const {
    // Only a GUI application has a clipboard.
    if (qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
        QGuiApplication::clipboard()->setText(text);
    }
}
