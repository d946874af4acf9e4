#pragma once

// Elapsed time for code whose behaviour depends on it. Everything reads one monotonic clock
// (never the wall clock, which jumps when it is set); tests hand in a FakeClock and advance it
// by hand instead of sleeping.

#include "tarnlib_global.h"

#include <QtGlobal>

namespace tarl {

class TARNLIB_EXPORT MonotonicClock {
public:
    virtual ~MonotonicClock();
    // Milliseconds since a fixed point of this clock; never goes back.
    virtual qint64 nowMs() const = 0;
    // The process's steady clock, shared by every user.
    static const MonotonicClock* system();
    // Tests of code that reads the system clock: from now on it reads *fake (null returns to the
    // steady clock). The value is read from any thread without a lock, so a test changes it only
    // while the code under test is idle, and it must outlive its use.
    static void setFake(const qint64* fake);
};

// A clock that only moves when told to.
class TARNLIB_EXPORT FakeClock : public MonotonicClock {
public:
    qint64 nowMs() const override { return now; }
    // Negative steps are ignored: the clock is monotonic.
    void advance(qint64 ms)
    {
        if (ms > 0)
            now += ms;
    }

private:
    qint64 now = 0;
};

// A millisecond stopwatch on a clock (the system clock when none is given). Until started it is
// not valid and reads 0.
class TARNLIB_EXPORT Stopwatch {
public:
    explicit Stopwatch(const MonotonicClock* clock = nullptr);

    void setClock(const MonotonicClock* clock);
    void start();
    // The ms since the last start, then starts again.
    qint64 restart();
    qint64 elapsed() const;
    bool isValid() const { return running; }

private:
    const MonotonicClock* source;
    qint64 started = 0;
    bool running = false;
};

} // namespace tarl
