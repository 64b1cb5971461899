#include "transferrate.h"

void TransferRate::add(qint64 nowMs, qint64 moved) {
    if (!m_samples.empty() && m_samples.back().first == nowMs) {
        m_samples.back().second = moved;
    } else {
        m_samples.emplace_back(nowMs, moved);
    }
    // Keep one sample older than the window, so the window is always covered whole.
    while (m_samples.size() > 2 && nowMs - m_samples[1].first >= kWindowMs) {
        m_samples.pop_front();
    }
}

double TransferRate::bytesPerSecond() const {
    if (m_samples.size() < 2) {
        return -1;
    }
    const qint64 span = m_samples.back().first - m_samples.front().first;
    if (span < kMinimumMs) {
        return -1;
    }
    return double(m_samples.back().second - m_samples.front().second) * 1000.0 / double(span);
}
