#pragma once

#include "productindexdata.h"

#include <QMutex>
#include <QThread>

#include <memory>

// Worker thread that builds the product index of one catalogue file on a database connection of
// its own, so the window stays responsive while 60,000 products are read.
class ProductIndexBuilder : public QThread {
    Q_OBJECT
public:
    explicit ProductIndexBuilder(QObject *parent = nullptr);
    // Asks a running build to stop and waits for it.
    ~ProductIndexBuilder() override;

    // The catalogue file the next build reads; set only while no build runs.
    void setCatalogueFile(const QString &file) { m_file = file; }
    QString catalogueFile() const { return m_file; }

    // The index of the last finished build, once; empty afterwards and after a failed build.
    std::shared_ptr<const ProductIndexData> takeResult();

protected:
    void run() override;

private:
    QString m_file;
    QMutex m_lock;
    std::shared_ptr<const ProductIndexData> m_result;
};
