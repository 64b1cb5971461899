#pragma once

#include <QMutex>
#include <QThread>
#include <QVariantMap>

class QSqlDatabase;
class QSqlRecord;

// Worker thread that indexes, per top category of the current catalogue, the specifications its
// products carry and the distinct values each one takes, grouped by specification group. The
// filter panel offers those values as choices. Progress is reported once per top category.
class PreLoaderThread : public QThread {
    Q_OBJECT
public:
    explicit PreLoaderThread(QObject *parent = nullptr);
    // Asks a running build to stop at the next category and waits for it.
    ~PreLoaderThread() override;

    // A copy of the index built so far: top category id → sort order of a group → group entry.
    QVariantMap result() const;

    // The statement that reads a category's (spec, value) pairs; its two parameters are the
    // category id. A top category's products are those of its direct children.
    static QString valueStatement(bool topCategory);

Q_SIGNALS:
    // Emitted from the worker thread: 0 … 99 after each category, 100 when the index is complete.
    void progresChanged(int progress);
    // Emitted from the worker thread when a build ends without an index: no catalogue file, or
    // one that does not open.
    void buildFailed();

protected:
    void run() override;

private:
    QVariantMap categoryEntry(QSqlDatabase &db, const QSqlRecord &category) const;
    QVariantMap readRecords(QSqlDatabase &db, const QString &statement) const;

    mutable QMutex m_resultLock;
    QVariantMap m_result;        // top category id → category entry; kept between builds
    QVariantMap m_specRecords;   // spec id → spec row
    QVariantMap m_groupRecords;  // spec group id → published spec group row
};
