/*
 * Reads the steady clock unless an atomic pointer names a number to use instead.
 */
#include "monotonicclock.h"

#include <QAtomicPointer>

#include <chrono>

namespace tarl {

namespace {
QAtomicPointer<const qint64> fakeNow;
}

qint64 MonotonicClock::nowMs()
{
    if (const qint64* fake = fakeNow.loadAcquire())
        return *fake;
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

void MonotonicClock::setFake(const qint64* fake)
{
    // Pairs with the acquire in nowMs(), so a thread that sees the pointer also sees the number
    // stored before it.
    fakeNow.storeRelease(fake);
}

} // namespace tarl
