#pragma once

#include <QObject>
#include <QVariantList>

// The products the user has put side by side for comparison, at most four, of any groups, in
// the order they were chosen. Kept while the program runs; one list serves every screen.
class ComparisonList : public QObject {
    Q_OBJECT
    Q_PROPERTY(QVariantList ids READ ids NOTIFY changed)
    Q_PROPERTY(int count READ count NOTIFY changed)
    Q_PROPERTY(bool full READ full NOTIFY changed)
    Q_PROPERTY(int capacity READ capacity CONSTANT)

public:
    static constexpr int kCapacity = 4;

    explicit ComparisonList(QObject *parent = nullptr);

    QVariantList ids() const;
    int count() const { return m_ids.size(); }
    bool full() const { return m_ids.size() >= kCapacity; }
    int capacity() const { return kCapacity; }

    Q_INVOKABLE bool contains(const QVariant &productId) const;
    // Adds the product; false when the list is full (a product already in it is kept, true).
    Q_INVOKABLE bool add(const QVariant &productId);
    Q_INVOKABLE void remove(const QVariant &productId);
    // Adds or removes; false when the product could not be added because the list is full.
    Q_INVOKABLE bool toggle(const QVariant &productId);
    Q_INVOKABLE void clear();

Q_SIGNALS:
    void changed();
    // A product was refused because four are already chosen.
    void refused();

private:
    static qint64 idOf(const QVariant &productId, bool *ok);

    QList<qint64> m_ids;
};
