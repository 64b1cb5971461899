#pragma once

#include "analoguefinder.h"

#include <QAbstractListModel>
#include <QThread>

#include <memory>

// The analogues of the product on a card, for the screen: set `productId` and the list fills in
// the background from the current catalogue. Roles: productId, title, measure, priceValue,
// differing (count), exact (every main value equal), otherBrand, differences (one text).
class AnalogueList : public QAbstractListModel {
    Q_OBJECT
    Q_PROPERTY(qint64 productId READ productId WRITE setProductId NOTIFY productIdChanged)
    // Whether the list is being computed.
    Q_PROPERTY(bool busy READ isBusy NOTIFY busyChanged)
    Q_PROPERTY(int count READ rowCount NOTIFY countChanged)
public:
    enum Role {
        ProductIdRole = Qt::UserRole + 1,
        TitleRole,
        MeasureRole,
        PriceRole,
        DifferingRole,
        ExactRole,
        OtherBrandRole,
        DifferencesRole
    };

    explicit AnalogueList(QObject *parent = nullptr);
    ~AnalogueList() override;

    qint64 productId() const { return m_productId; }
    void setProductId(qint64 id);
    bool isBusy() const { return m_worker != nullptr; }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

Q_SIGNALS:
    void productIdChanged();
    void busyChanged();
    void countChanged();

private:
    void start();
    void take(qint64 productId, const QVector<Analogue> &found);

    qint64 m_productId = 0;
    QVector<Analogue> m_rows;
    std::unique_ptr<QThread> m_worker;
    bool m_again = false;  // the product changed while the worker ran
};
