/*
 * Reads the monotonic clock, sleeps to absolute deadlines on it, and requests a real-time policy
 * for the calling thread. A clock handed in replaces the system one for reading and sleeping
 * alike, so both refer to the same time. Releasing gives back only what an earlier request was
 * granted.
 */
#include "e4200thermtime.h"

#include <QString>

#include <cerrno>
#include <cstring>
#include <pthread.h>
#include <sched.h>
#include <time.h>

namespace tarl {

qint64 E4200ThermTime::nowNs() const
{
    if (source)
        return source->nowMs() * NsPerMs;
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return qint64(now.tv_sec) * NsPerSecond + now.tv_nsec;
}

void E4200ThermTime::sleepUntil(qint64 deadlineNs) const
{
    if (source) {
        if (sleeper)
            sleeper(deadlineNs);
        return;
    }
    timespec due{};
    // timespec wants whole seconds and a rest below one second: 2500000000 ns becomes 2 s and
    // 500000000 ns.
    due.tv_sec = time_t(deadlineNs / NsPerSecond);
    due.tv_nsec = long(deadlineNs % NsPerSecond);
    // A signal ends the sleep early; the deadline is absolute, so it is simply slept to again.
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &due, nullptr) == EINTR) {
    }
}

void E4200ThermTime::setClock(const MonotonicClock* clock)
{
    source = clock;
}

void E4200ThermTime::setSleeper(std::function<void(qint64)> call)
{
    sleeper = std::move(call);
}

E4200ThermScheduling::E4200ThermScheduling()
    : setter([](int policy, int priority) {
          sched_param param{};
          param.sched_priority = priority;
          return pthread_setschedparam(pthread_self(), policy, &param);
      })
{
}

bool E4200ThermScheduling::requestRealTime()
{
    const int error = setter(SCHED_FIFO, Priority);
    granted = error == 0;
    reason = granted ? QString() : QString::fromLocal8Bit(std::strerror(error));
    return granted;
}

void E4200ThermScheduling::release()
{
    // Acts on the calling thread, so it must run in the thread that made the request.
    if (granted)
        setter(SCHED_OTHER, 0);
    granted = false;
}

QString E4200ThermScheduling::policyText() const
{
    return granted ? QStringLiteral("SCHED_FIFO, priority %1").arg(Priority) : QStringLiteral("SCHED_OTHER");
}

} // namespace tarl
