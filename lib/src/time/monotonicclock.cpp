/*
 * Reads elapsed time from one process-wide timer, or from a fake value while one is set;
 * stopwatches subtract a stored start reading.
 */
#include "monotonicclock.h"

#include <QAtomicPointer>
#include <QElapsedTimer>

namespace tarl {

namespace {

QAtomicPointer<const qint64> fakeNow;

class SteadyClock : public MonotonicClock {
public:
    SteadyClock() { timer.start(); }
    qint64 nowMs() const override
    {
        // Acquire pairs with the release in setFake, so what was written before that call is
        // visible here.
        if (const qint64* fake = fakeNow.loadAcquire())
            return *fake;
        return timer.elapsed();
    }

private:
    QElapsedTimer timer;
};

} // namespace

MonotonicClock::~MonotonicClock() = default;

const MonotonicClock* MonotonicClock::system()
{
    static const SteadyClock clock;
    return &clock;
}

void MonotonicClock::setFake(const qint64* fake)
{
    fakeNow.storeRelease(fake);
}

Stopwatch::Stopwatch(const MonotonicClock* clock) : source(clock ? clock : MonotonicClock::system()) {}

void Stopwatch::setClock(const MonotonicClock* clock)
{
    source = clock ? clock : MonotonicClock::system();
    // The old start reading means nothing on another clock.
    running = false;
}

void Stopwatch::start()
{
    started = source->nowMs();
    running = true;
}

qint64 Stopwatch::restart()
{
    // One reading ends this lap and starts the next, so no time is lost between: started 100, now
    // 250 returns 150.
    const qint64 now = source->nowMs();
    const qint64 e = running ? now - started : 0;
    started = now;
    running = true;
    return e;
}

qint64 Stopwatch::elapsed() const
{
    return running ? source->nowMs() - started : 0;
}

} // namespace tarl
