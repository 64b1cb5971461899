/*
 * Builds an index in run() on the worker thread and hands it over through m_result, the one member
 * guarded by the lock. The index stays local to run() until it is complete, so takeResult() yields
 * a whole index or null.
 */
#include "productindexbuilder.h"

#include "analoguefinder.h"

#include <QDebug>
#include <QElapsedTimer>
#include <QMutexLocker>

ProductIndexBuilder::ProductIndexBuilder(QObject *parent) : QThread(parent) {}

ProductIndexBuilder::~ProductIndexBuilder() {
    // Must happen here: once this destructor ends, the members run() uses are gone.
    requestInterruption();
    wait();
}

std::shared_ptr<const ProductIndexData> ProductIndexBuilder::takeResult() {
    QMutexLocker locker(&m_lock);
    // Moving from the pointer leaves it null, so a second call gets nothing.
    return std::move(m_result);
}

void ProductIndexBuilder::run() {
    QElapsedTimer timer;
    timer.start();
    auto data = std::make_shared<ProductIndexData>();
    QString error;
    if (!data->build(
            m_file, [this] { return isInterruptionRequested(); }, &error)) {
        if (isInterruptionRequested()) {
            qDebug() << "[ProductIndex] Build stopped";
        } else {
            qWarning().noquote() << "[ProductIndex] Cannot read the products of" << m_file << error;
        }
        // Returning here keeps a partly filled index from being published.
        return;
    }
    qDebug().noquote() << "[ProductIndex] Built:" << data->size() << "products," << data->bytes() / 1024 << "KiB in"
                       << timer.elapsed() << "ms from" << m_file;
    // The cards' analogues need the kinds of the catalogue's groups: read now, not on a card.
    if (!isInterruptionRequested()) {
        AnalogueFinder::prepare(m_file);
    }
    QMutexLocker locker(&m_lock);
    m_result = std::move(data);
}
