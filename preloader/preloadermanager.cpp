#include "preloadermanager.h"

#include "preloaderthread.h"

PreLoaderManager::PreLoaderManager(QObject *parent) : QObject(parent), m_worker(new PreLoaderThread(this)) {
    // The worker emits from its own thread, so its reports arrive queued in ours.
    connect(m_worker, &PreLoaderThread::progresChanged, this, &PreLoaderManager::progressChanged);
    connect(m_worker, &PreLoaderThread::buildFailed, this, &PreLoaderManager::buildFailed);
}

PreLoaderManager::~PreLoaderManager() {
    // Stop reports first: a queued one must not reach a half-destroyed manager.
    disconnect(m_worker, nullptr, this, nullptr);
    delete m_worker;  // asks a running build to stop and waits for it
}

void PreLoaderManager::start() {
    if (m_worker->isRunning() && !m_buildReported) {
        return;  // a build is under way
    }
    // A worker that has reported its index is only returning from its run: let it end first.
    m_worker->wait();
    m_buildReported = false;
    m_worker->start(QThread::InheritPriority);
}

void PreLoaderManager::progressChanged(int progress) {
    m_progress = progress;
    Q_EMIT progrChanged();
    if (progress == 100) {
        m_buildReported = true;
        m_specs = m_worker->result();
        Q_EMIT specFinish();
    }
}
