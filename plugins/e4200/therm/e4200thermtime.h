#pragma once

// The thermal driver's time: CLOCK_MONOTONIC in nanoseconds, and sleeps to absolute deadlines of
// it (clock_nanosleep with TIMER_ABSTIME), so a late wake-up never shifts the deadlines after it.
// As a MonotonicClock it hands the same time in ms to the zones' stopwatches, so the edges the
// driver sleeps to and the on-times the zones measure come from one clock.
//
// Tests hand in a clock of their own (in ms) and say what a sleep does with it: as a rule, move
// that clock to the deadline.
//
// Used only in the driver's thread.

#include "time/monotonicclock.h"

#include <QString>

#include <functional>

namespace tarl {

class E4200ThermTime : public MonotonicClock {
public:
    qint64 nowMs() const override { return nowNs() / NsPerMs; }
    qint64 nowNs() const;
    // Returns at once when the deadline has passed.
    void sleepUntil(qint64 deadlineNs) const;

    // Null returns to CLOCK_MONOTONIC.
    void setClock(const MonotonicClock* clock);
    void setSleeper(std::function<void(qint64 deadlineNs)> sleeper);
    bool isSystem() const { return !source; }

    static constexpr qint64 NsPerMs = 1000000;
    static constexpr qint64 NsPerSecond = 1000000000;

private:
    const MonotonicClock* source = nullptr;
    std::function<void(qint64)> sleeper;
};

// The real-time request of the driver's thread. The call is a seam: tests put a refusal in its
// place instead of depending on the privileges of the machine they run on.
class E4200ThermScheduling {
public:
    // Sets the calling thread's policy and priority; returns 0 or an errno value.
    using Call = std::function<int(int policy, int priority)>;

    E4200ThermScheduling();
    void setCall(Call call) { setter = std::move(call); }

    // Asks for SCHED_FIFO at Priority; on refusal the thread keeps its normal policy and why()
    // says what the system answered.
    bool requestRealTime();
    // Back to the normal policy (SCHED_OTHER).
    void release();
    bool realTime() const { return granted; }
    QString why() const { return reason; }
    // "SCHED_FIFO, priority 10" or "SCHED_OTHER".
    QString policyText() const;

    // Above every thread of normal policy, below the kernel's interrupt threads (50) and the
    // watchdogs (99): the driver's work per wake-up is small, and the kernel's real-time
    // throttling still keeps 5 % of each second for the rest.
    static constexpr int Priority = 10;

private:
    Call setter;
    bool granted = false;
    QString reason;
};

} // namespace tarl
