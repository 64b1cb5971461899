#pragma once

#include <QObject>
#include <QVariantMap>

class PreLoaderThread;

// The UI's handle on the specification index: starts a build in its worker thread, follows the
// worker's progress and keeps a copy of the finished index for the filter panel.
class PreLoaderManager : public QObject {
    Q_OBJECT
    Q_PROPERTY(int progress READ progress NOTIFY progrChanged)
    Q_PROPERTY(QVariantMap specs READ specs NOTIFY specFinish)
public:
    explicit PreLoaderManager(QObject *parent = nullptr);
    // A build still running is asked to stop and awaited, so no thread outlives the manager.
    ~PreLoaderManager() override;

    int progress() const { return m_progress; }
    QVariantMap specs() const { return m_specs; }

    // Starts a build with the calling thread's priority; does nothing while one runs.
    Q_INVOKABLE void start();

Q_SIGNALS:
    void progrChanged();
    void specFinish();
    // A build ended without an index (no catalogue file, or one that does not open).
    void buildFailed();

public Q_SLOTS:
    void progressChanged(int progress);

private:
    PreLoaderThread *m_worker;
    int m_progress = 0;
    bool m_buildReported = false;  // the running build has already reported 100
    QVariantMap m_specs;
};
