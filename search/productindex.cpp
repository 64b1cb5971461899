/*
 * Answers the searches of the screens from an in-memory index and replaces that index when the
 * builder thread finishes. rebuild() leads to startBuild(), and the builder's finished signal to
 * takeBuild(), which publishes the result and starts a queued build. The searches get the index
 * through usable(), which compares the stamp taken before the read with the file as it is now.
 * Without a usable index find() and productCandidates() answer nothing, while productForBarcode()
 * asks the catalogue itself.
 */
#include "productindex.h"

#include "ean13.h"
#include "keyboardlayout.h"
#include "matchranges.h"
#include "productindexbuilder.h"
#include "productindexdata.h"
#include "storage/backendconnection.h"
#include "storage/offlinestorage.h"

#include <QDebug>
#include <QRegularExpression>
#include <QSqlQuery>

ProductIndex::ProductIndex(QObject *parent) : QObject(parent), m_builder(new ProductIndexBuilder(this)) {
    // The signal is emitted in the worker thread but delivered in this object's, so m_data is
    // replaced only there.
    connect(m_builder, &QThread::finished, this, &ProductIndex::takeBuild);
}

ProductIndex::~ProductIndex() = default;  // the builder, a child, stops and waits in its own destructor

bool ProductIndex::isBuilding() const {
    return m_builder->isRunning();
}

const ProductIndexData *ProductIndex::usable() const {
    // A rebuild of the same file leaves the old index in use as long as the file is unchanged. A
    // build of another file, or a changed stamp, puts it out of use at once.
    if (!m_data || (m_builder->isRunning() && m_builder->catalogueFile() != m_dataStamp.file) ||
        FileStamp::of(m_dataStamp.file) != m_dataStamp) {
        return nullptr;
    }
    return m_data.get();
}

int ProductIndex::productCount() const {
    return m_data ? m_data->size() : 0;
}

void ProductIndex::rebuild() {
    if (m_builder->isRunning()) {
        // However many calls come during a build, one build follows it.
        m_rebuildQueued = true;
        return;
    }
    startBuild();
}

void ProductIndex::startBuild() {
    const QString file = OfflineStorage::currentCatalogueFile();
    if (file.isEmpty()) {
        qDebug() << "[ProductIndex] No catalogue installed - nothing to index";
        // An index of a catalogue that is no longer installed is dropped, not kept.
        if (m_data) {
            m_data.reset();
            m_dataStamp = FileStamp();
            Q_EMIT readyChanged();
        }
        return;
    }
    m_builder->setCatalogueFile(file);
    // The stamp is taken before the read starts. A file replaced during the read then differs from
    // its stamp, and usable() refuses the index.
    m_buildStamp = FileStamp::of(file);
    m_builder->start(QThread::LowPriority);
    Q_EMIT buildingChanged();
}

void ProductIndex::takeBuild() {
    std::shared_ptr<const ProductIndexData> data = m_builder->takeResult();
    // Copied first, because startBuild() overwrites m_buildStamp with the stamp of the next build.
    const FileStamp stamp = m_buildStamp;
    if (m_rebuildQueued && !m_builder->isRunning()) {
        m_rebuildQueued = false;
        startBuild();
    }
    // A failed or stopped build gives null and leaves the earlier index in place, subject to
    // usable().
    if (data) {
        m_data = std::move(data);
        m_dataStamp = stamp;
        Q_EMIT readyChanged();
    }
    Q_EMIT buildingChanged();
}

void ProductIndex::waitForBuild() {
    // A loop, since takeBuild() may start the queued build, which is then awaited as well.
    while (m_builder->isRunning()) {
        m_builder->wait();
        takeBuild();
    }
}

QVariantMap ProductIndex::find(const QString &text, const QVariantMap &options) {
    // Every key is present from the start, so callers get the same shape when nothing is found.
    QVariantMap answer{{QStringLiteral("ids"), QVariantList()},
                       {QStringLiteral("shownFor"), QString()},
                       {QStringLiteral("edited"), false},
                       {QStringLiteral("checkDigitCode"), QString()},
                       {QStringLiteral("checkDigitIds"), QVariantList()}};
    const ProductIndexData *data = usable();
    if (!data) {
        return answer;
    }
    ProductQuery query;
    query.text = text;
    query.onlyArticles = options.value(QStringLiteral("onlyArticles")).toBool();
    query.limit = options.value(QStringLiteral("limit"), 100).toInt();
    // The presence of the key counts: an empty list of categories finds nothing, while a missing
    // one does not restrict.
    if (options.contains(QStringLiteral("categories"))) {
        query.inCategories = true;
        for (const QVariant &id : options.value(QStringLiteral("categories")).toList()) {
            query.categories.append(id.toLongLong());
        }
    }
    for (const QVariant &id : options.value(QStringLiteral("exclude")).toList()) {
        query.excluded.append(id.toLongLong());
    }
    auto toList = [](const QVector<qint64> &ids) {
        QVariantList list;
        list.reserve(ids.size());
        for (const qint64 id : ids) {
            list.append(id);
        }
        return list;
    };
    ProductIndexData::Rank rank = ProductIndexData::None;
    QVector<qint64> ids = data->find(query, &rank);
    // A text that finds nothing as typed, or only with typing errors, may be meant in the other
    // layout: that reading wins when it finds something as it stands.
    if (rank >= ProductIndexData::OneEdit && !query.onlyArticles &&
        options.value(QStringLiteral("otherLayout")).toBool()) {
        const QString other = KeyboardLayout::otherLayout(text);
        if (other != text) {
            ProductQuery otherQuery = query;
            otherQuery.text = other;
            ProductIndexData::Rank otherRank = ProductIndexData::None;
            const QVector<qint64> otherIds = data->find(otherQuery, &otherRank);
            // A lower rank is better. On a tie the text stays as typed.
            if (otherRank < rank) {
                ids = otherIds;
                rank = otherRank;
                answer.insert(QStringLiteral("shownFor"), other);
            }
        }
    }
    answer.insert(QStringLiteral("ids"), toList(ids));
    // The rank is that of the first row; None, when there are no rows, is not an edit.
    answer.insert(QStringLiteral("edited"), rank >= ProductIndexData::OneEdit && rank < ProductIndexData::None);
    const QString corrected = Ean13::corrected(text);
    if (!corrected.isEmpty()) {
        answer.insert(QStringLiteral("checkDigitCode"), corrected);
        // These products are looked up by code alone, without the categories, exclusions or limit
        // of the query.
        answer.insert(QStringLiteral("checkDigitIds"), toList(data->withBarcode(corrected)));
    }
    return answer;
}

QString ProductIndex::markedTitle(const QString &title, const QString &text) const {
    return MatchRanges::marked(title, text);
}

QVariant ProductIndex::productCandidates(const QStringList &words, const QString &catalogueName) {
    const ProductIndexData *data = usable();
    // The index must come from the very file behind the catalogue name, since the ids are used
    // against that catalogue.
    if (!data || words.isEmpty() || catalogueName.isEmpty() ||
        !(FileStamp::of(OfflineStorage::databaseFileOf(catalogueName)) == m_dataStamp)) {
        return QVariant();
    }
    // The product search's words: what the folding keeps whole.
    static const QRegularExpression kWord(QStringLiteral("^[A-Za-zА-Яа-я0-9]+$"));
    for (const QString &word : words) {
        if (!kWord.match(word).hasMatch()) {
            return QVariant();
        }
    }
    const QVector<qint64> ids = data->holdingAll(words);
    // No matches give "[]", a definite answer, unlike the undefined returned above.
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
    if (!Ean13::isValid(text)) {
        return QVariant();
    }
    QVector<qint64> ids;
    if (const ProductIndexData *data = usable()) {
        // The text needs no trimming here, as the lookup ignores the white space itself.
        ids = data->withBarcode(text);
    } else {
        ids = barcodeInCatalogue(text.trimmed());
    }
    if (ids.size() != 1) {
        if (ids.size() > 1) {
            qDebug().noquote() << "[ProductIndex] Bar code" << text.trimmed() << "names" << ids.size() << "products";
        }
        return QVariant();
    }
    return ids.first();
}

QVector<qint64> ProductIndex::barcodeInCatalogue(const QString &code) {
    QVector<qint64> ids;
    const QString file = OfflineStorage::currentCatalogueFile();
    if (file.isEmpty()) {
        return ids;
    }
    BackendConnection connection(file);
    if (!connection.isOpen()) {
        return ids;
    }
    QSqlQuery query(connection.database());
    query.setForwardOnly(true);
    // Two rows are enough to tell that a code is ambiguous. The column is trimmed to compare like
    // the trimmed text.
    query.prepare(QStringLiteral("SELECT product_id FROM product WHERE trim(barcode) = ? LIMIT 2"));
    query.addBindValue(code);
    if (query.exec()) {
        while (query.next()) {
            ids.append(query.value(0).toLongLong());
        }
    }
    return ids;
}
