#pragma once

// The one time source of the scanner plug-ins' timing: a monotonic millisecond count that tests
// replace with a fake they advance by hand, so timing tests never sleep. Stopwatch measures from
// a start on that count, the way QTime::start/elapsed did, but immune to wall-clock changes.

#include <QtGlobal>

namespace tarl {

class MonotonicClock {
public:
    // Milliseconds since an arbitrary fixed point: the steady clock, or the fake while one is set.
    static qint64 nowMs();
    // Tests: from now on nowMs() reads *fake (null returns to the steady clock). The pointed value
    // must outlive its use; it is read from any thread without a lock, so tests change it only
    // while the code under test is idle.
    static void setFake(const qint64* fake);
};

class Stopwatch {
public:
    // Not started: elapsedMs() reads -1 until start().
    bool isValid() const { return started; }
    void start()
    {
        begin = MonotonicClock::nowMs();
        started = true;
    }
    void restart() { start(); }
    qint64 elapsedMs() const { return started ? MonotonicClock::nowMs() - begin : -1; }

private:
    qint64 begin = 0;
    bool started = false;
};

} // namespace tarl
