#pragma once

#include <QtGlobal>

#include <deque>
#include <utility>

// The speed of a transfer over the last few seconds, from samples of the bytes moved so far:
// steady enough to read, quick enough to follow a link that slows down. Times in milliseconds
// of any monotonic clock.
class TransferRate {
public:
    static constexpr qint64 kWindowMs = 3000;
    // Below this much time of samples the speed is not known yet.
    static constexpr qint64 kMinimumMs = 500;

    void reset() { m_samples.clear(); }
    // `moved`: all bytes moved since the reset, never falling.
    void add(qint64 nowMs, qint64 moved);
    // Bytes a second; -1 while not known.
    double bytesPerSecond() const;

private:
    std::deque<std::pair<qint64, qint64>> m_samples;
};
