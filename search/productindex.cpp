/*
 * Answers product searches from an in-memory index that a background thread builds from the
 * current catalogue. A finished build replaces the whole index at once, together with the stamp of
 * the file it was made from. Queries first wait for a running build, so they may block the caller.
 */
#include "productindex.h"

#include "keyboardlayout.h"
#include "productindexbuilder.h"
#include "productindexdata.h"
#include "storage/offlinestorage.h"

#include <QDebug>
#include <QRegularExpression>

ProductIndex::ProductIndex(QObject *parent) : QObject(parent), m_builder(new ProductIndexBuilder(this)) {
    // The signal comes from the builder's thread, but the slot runs in the thread this object
    // lives in.
    connect(m_builder, &QThread::finished, this, &ProductIndex::takeBuild);
}

ProductIndex::~ProductIndex() = default;  // the builder, a child, stops and waits in its own destructor

int ProductIndex::productCount() const {
    return m_data ? m_data->size() : 0;
}

void ProductIndex::rebuild() {
    if (m_builder->isRunning()) {
        // Several requests during one build collapse into a single further build.
        m_rebuildQueued = true;
        return;
    }
    startBuild();
}

void ProductIndex::startBuild() {
    const QString file = OfflineStorage::currentCatalogueFile();
    if (file.isEmpty()) {
        qDebug() << "[ProductIndex] No catalogue installed - nothing to index";
        if (m_data) {
            m_data.reset();
            m_dataStamp = FileStamp();
            Q_EMIT readyChanged();
        }
        return;
    }
    m_builder->setCatalogueFile(file);
    // Taken before the build starts, so a file replaced during the build no longer matches the
    // stamp.
    m_buildStamp = FileStamp::of(file);
    m_builder->start(QThread::LowPriority);
}

void ProductIndex::takeBuild() {
    std::shared_ptr<const ProductIndexData> data = m_builder->takeResult();
    // Copied first, because startBuild() overwrites m_buildStamp for the next build.
    const FileStamp stamp = m_buildStamp;
    if (m_rebuildQueued && !m_builder->isRunning()) {
        m_rebuildQueued = false;
        startBuild();
    }
    // Without a result the previous index stays in use.
    if (data) {
        m_data = std::move(data);
        m_dataStamp = stamp;
        Q_EMIT readyChanged();
    }
}

void ProductIndex::waitForBuild() {
    // Loops because takeBuild() may start the queued build, which has to be waited for too.
    while (m_builder->isRunning()) {
        m_builder->wait();
        takeBuild();
    }
}

QVariantMap ProductIndex::find(const QString &text, const QVariantMap &options) {
    waitForBuild();
    QVariantMap answer{{QStringLiteral("ids"), QVariantList()}, {QStringLiteral("shownFor"), QString()}};
    if (!m_data) {
        return answer;
    }
    ProductQuery query;
    query.text = text;
    query.onlyArticles = options.value(QStringLiteral("onlyArticles")).toBool();
    query.limit = options.value(QStringLiteral("limit"), 100).toInt();
    if (options.contains(QStringLiteral("categories"))) {
        // Set even for an empty list, which keeps "no categories" apart from "no restriction".
        query.inCategories = true;
        for (const QVariant &id : options.value(QStringLiteral("categories")).toList()) {
            query.categories.append(id.toLongLong());
        }
    }
    for (const QVariant &id : options.value(QStringLiteral("exclude")).toList()) {
        query.excluded.append(id.toLongLong());
    }
    QVector<qint64> ids = m_data->find(query);
    // The other layout is tried only after the typed text finds nothing, and `shownFor` is filled
    // only when that second search succeeds.
    if (ids.isEmpty() && !query.onlyArticles && options.value(QStringLiteral("otherLayout")).toBool()) {
        const QString other = KeyboardLayout::otherLayout(text);
        if (other != text) {
            query.text = other;
            ids = m_data->find(query);
            if (!ids.isEmpty()) {
                answer.insert(QStringLiteral("shownFor"), other);
            }
        }
    }
    QVariantList list;
    list.reserve(ids.size());
    for (const qint64 id : ids) {
        list.append(id);
    }
    answer.insert(QStringLiteral("ids"), list);
    return answer;
}

// An invalid QVariant means the index cannot answer; "[]" means it did and no product holds all
// the words. The index must come from the very file named, hence the stamp comparison.
QVariant ProductIndex::productCandidates(const QStringList &words, const QString &catalogueName) {
    waitForBuild();
    if (!m_data || words.isEmpty() || catalogueName.isEmpty() ||
        !(FileStamp::of(OfflineStorage::databaseFileOf(catalogueName)) == m_dataStamp)) {
        return QVariant();
    }
    // The product search's words: what the folding keeps whole.
    static const QRegularExpression kWord(QStringLiteral("^[A-Za-zА-Яа-я0-9]+$"));
    for (const QString &word : words) {
        // "ё" lies outside the range а-я, so a word containing it also gets no answer.
        if (!kWord.match(word).hasMatch()) {
            return QVariant();
        }
    }
    const QVector<qint64> ids = m_data->holdingAll(words);
    QByteArray json("[");
    for (int i = 0; i < ids.size(); ++i) {
        if (i > 0) {
            json += ',';
        }
        json += QByteArray::number(ids.at(i));
    }
    json += ']';
    return QString::fromLatin1(json);
}

QVariant ProductIndex::productForBarcode(const QString &text) {
    waitForBuild();
    if (!m_data) {
        return QVariant();
    }
    const QVector<qint64> ids = m_data->withBarcode(text);
    // A code shared by several products is not resolved to any of them.
    if (ids.size() != 1) {
        if (ids.size() > 1) {
            qDebug().noquote() << "[ProductIndex] Bar code" << text.trimmed() << "names" << ids.size() << "products";
        }
        return QVariant();
    }
    return ids.first();
}
