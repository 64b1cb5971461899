/*
 * Fills the rows with the analogues of one product, computed on a worker thread and swapped in by
 * a queued call to take(). One worker runs at a time, and m_worker, set from its start until
 * take() clears it, doubles as the busy state. An id set meanwhile only raises m_again, and take()
 * then starts over with the latest id.
 */
#include "analoguelist.h"

#include "storage/offlinestorage.h"

#include <QDebug>
#include <QElapsedTimer>

AnalogueList::AnalogueList(QObject *parent) : QAbstractListModel(parent) {}

AnalogueList::~AnalogueList() {
    // The worker's lambda posts to this object, and a QThread must not be destroyed while it runs.
    if (m_worker) {
        m_worker->wait();
    }
}

void AnalogueList::setProductId(qint64 id) {
    if (id == m_productId) {
        return;
    }
    m_productId = id;
    Q_EMIT productIdChanged();
    if (m_worker) {
        m_again = true;
        return;
    }
    start();
}

void AnalogueList::start() {
    // Runs only while m_worker is empty. The id and the file are copied into the lambda, so the
    // worker reads no member that may change.
    const qint64 id = m_productId;
    const QString file = OfflineStorage::currentCatalogueFile();
    if (id <= 0 || file.isEmpty()) {
        take(id, {});
        return;
    }
    m_worker.reset(QThread::create([this, id, file] {
        QElapsedTimer timer;
        timer.start();
        const QVector<Analogue> found = AnalogueFinder::find(file, id);
        qDebug().noquote() << "[Analogues]" << found.size() << "of" << id << "in" << timer.elapsed() << "ms";
        QMetaObject::invokeMethod(
            this, [this, id, found] { take(id, found); }, Qt::QueuedConnection);
    }));
    m_worker->start(QThread::LowPriority);
    Q_EMIT busyChanged();
}

void AnalogueList::take(qint64 productId, const QVector<Analogue> &found) {
    if (m_worker) {
        // The queued call can arrive before the thread has quite ended, and destroying a running
        // QThread aborts the program.
        m_worker->wait();
        m_worker.reset();
    }
    if (m_again) {
        m_again = false;
        start();
        // Without a new worker, start() has already called take() with no rows for the new id.
        if (m_worker) {
            return;
        }
    }
    // Rows found for an id that has since been replaced are dropped.
    if (productId == m_productId) {
        beginResetModel();
        m_rows = found;
        endResetModel();
        Q_EMIT countChanged();
    }
    Q_EMIT busyChanged();
}

int AnalogueList::rowCount(const QModelIndex &parent) const {
    return parent.isValid() ? 0 : m_rows.size();
}

QVariant AnalogueList::data(const QModelIndex &index, int role) const {
    if (!index.isValid() || index.row() >= m_rows.size()) {
        return QVariant();
    }
    const Analogue &a = m_rows.at(index.row());
    switch (role) {
        case ProductIdRole:
            return a.productId;
        case TitleRole:
            return a.title;
        case MeasureRole:
            return a.measure;
        case PriceRole:
            return a.priceValue;
        case DifferingRole:
            return a.differing;
        case ExactRole:
            return a.differing == 0;
        case OtherBrandRole:
            return a.otherBrand;
        case DifferencesRole:
            return a.differences.join(QStringLiteral("; "));
        default:
            return QVariant();
    }
}

QHash<int, QByteArray> AnalogueList::roleNames() const {
    return {{ProductIdRole, "productId"},   {TitleRole, "title"},
            {MeasureRole, "measure"},       {PriceRole, "priceValue"},
            {DifferingRole, "differing"},   {ExactRole, "exact"},
            {OtherBrandRole, "otherBrand"}, {DifferencesRole, "differences"}};
}
