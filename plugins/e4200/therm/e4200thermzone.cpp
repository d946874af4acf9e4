/*
 * Switches one output in pulses, starting at most one per cycle, and corrects their length from
 * cycle to cycle. At a cycle start restartCycle rates the last pulse, takes over a changed
 * setpoint and start time, and derives the next pulse; tick then calls setState when the start or
 * the end is reached. The on-time that setState records at switch-off is what the next
 * restartCycle measures, which closes the loop.
 */
#include "e4200thermzone.h"

#include "e4200thermlog_p.h"
#include "moxae4200array.h"
#include "tarntrace.h"

#include <algorithm>
#include <cmath>

namespace tarl {

Q_LOGGING_CATEGORY(lcE4200Therm, "tarn.e4200therm")

namespace {

// Trace lines are built only while the category is on: a zone switches every few ms.
#define THERM_TRACE(method, text)                                                                            \
    do {                                                                                                     \
        if (lcE4200Therm().isDebugEnabled())                                                                 \
            QMessageLogger(nullptr, 0, method).debug(lcE4200Therm).noquote() << TraceHead(method) << (text); \
    } while (false)

QString g(double value)
{
    return QString::number(value, 'g', 6);
}

double round2(double value)
{
    return std::floor(value * 100.0 + 0.5) / 100.0;
}

} // namespace

E4200ThermZone::E4200ThermZone(int zoneNumber, int phaseNumber, const moxa::MoxaAddress& out,
                               const moxa::MoxaAddress& in, moxa::MoxaE4200Array* array, int cycle,
                               double factor, const MonotonicClock* clock)
    : zone(zoneNumber), phase(phaseNumber), output(out), input(in), racks(array), cycleTime(cycle),
      filterFactor(factor), watch(clock)
{
    // The state begins as off and setState ignores a call that changes nothing, so the matching
    // bit has to be cached here.
    if (racks)
        racks->cacheDO(output, 0, 1);
    THERM_TRACE("tarl::E4200ThermZone::E4200ThermZone",
                QStringLiteral("added zone #%1 @phase #%2, cycle time %3 [ms], out addr <%4>, in addr <%5>")
                    .arg(zone + 1)
                    .arg(phase)
                    .arg(cycleTime)
                    .arg(output.toString(), input.toString()));
}

E4200ThermZone::~E4200ThermZone()
{
    // Without this a bit cached as on would stay on with no zone left to end the pulse.
    if (racks)
        racks->cacheDO(output, 0, 1);
}

bool E4200ThermZone::setSetpoint(double percent)
{
    // A value that is no number is out of range as well.
    if (!(percent >= 0.0 && percent <= 100.0))
        return false;
    // Compared with the setpoint last taken, so small steps add up: from 50, a 50.0005 is accepted
    // but changes nothing, while 50.0011 is taken.
    if (std::fabs(value - percent) > SetpointThreshold) {
        value = percent;
        changed = true;
    }
    THERM_TRACE(
        "tarl::E4200ThermZone::setSetpoint",
        QStringLiteral("zone #%1 @phase #%2, setpoint %3 [%]").arg(zone + 1).arg(phase).arg(g(value)));
    return true;
}

int E4200ThermZone::setStartTime(int ms)
{
    // A start outside the cycle is ignored and the old one stays; a cycle time of 0 accepts none.
    if (ms >= 0 && ms < cycleTime)
        start = ms;
    THERM_TRACE(
        "tarl::E4200ThermZone::setStartTime",
        QStringLiteral("zone #%1 @phase #%2, start time %3 [ms]").arg(zone + 1).arg(phase).arg(start));
    return int(std::floor(value / 100.0 * cycleTime + 0.5));
}

bool E4200ThermZone::setState(bool on, int onTimeMs)
{
    if (on == state)
        return false;
    state = on;
    if (on) {
        watch.start();
        switchedOn = true;
    }
    else {
        onMs = onTimeMs;
        // With a pulse of 296 and a bound of 10, an on-time of 350 counts as 306, while onMs keeps
        // the 350.
        countedMs = overrunBound >= 0 ? std::min(onTimeMs, std::max(pulse, 0) + overrunBound) : onTimeMs;
    }
    THERM_TRACE("tarl::E4200ThermZone::setState",
                QStringLiteral("zone #%1 @phase #%2, state %3, duty cycle %4 [ms], pulse time %5 [ms], start "
                               "time %6 [ms], error %7 [ms]")
                    .arg(zone + 1)
                    .arg(phase)
                    .arg(state ? 1 : 0)
                    .arg(onMs)
                    .arg(pulse)
                    .arg(effectiveStart)
                    .arg(g(round2(error))));
    if (racks)
        cacheOutput(on);
    return true;
}

void E4200ThermZone::cacheOutput(bool on)
{
    if (!racks->cacheDO(output, on ? 1 : 0, 1))
        THERM_TRACE("tarl::E4200ThermZone::setState",
                    QStringLiteral("*** failed to cache DO channel at <%1> ***").arg(output.toString()));
}

void E4200ThermZone::cacheOutputAgain()
{
    if (racks)
        cacheOutput(state);
}

bool E4200ThermZone::restartCycle(int cycleLength, QVariant* rawSetpoint, QVariant* rawFeedback,
                                  QVariant* feedbackElement)
{
    if (effectiveStart != start - lead)
        THERM_TRACE("tarl::E4200ThermZone::restartCycle",
                    QStringLiteral("zone #%1 @phase #%2, start time set %3 [ms]")
                        .arg(zone + 1)
                        .arg(phase)
                        .arg(start));
    // Allows the next pulse. A pulse still on runs across the boundary, since the state and the
    // stopwatch are left alone.
    switchedOn = false;

    // A cycle of no length measures no duty (it cannot be divided by). A pulse held on past its
    // cycle (the thread kept waiting by a rack call) was on for the whole cycle and no more: the
    // duty of a cycle is never above 100 %.
    const double share = cycleLength > 0 ? double(std::min(onMs, cycleLength)) / cycleLength : 0.0;
    const double countedShare = cycleLength > 0 ? double(countedMs) / cycleLength : 0.0;
    measured = std::floor(share * 1000.0 + 0.5) / 10.0;
    if (rawFeedback)
        *rawFeedback = measured;
    filtered = filterFactor * (share * 100.0) + (1.0 - filterFactor) * filtered;
    corrected = filterFactor * (countedShare * 100.0) + (1.0 - filterFactor) * corrected;
    if (feedbackElement)
        *feedbackElement = std::floor(filtered * 10.0 + 0.5) / 10.0;
    effectiveStart = start - lead;

    const bool took = changed;
    if (changed) {
        // A new setpoint starts both filters at its own value, so the error below gains nothing
        // from the step. The on-times are set to the nominal pulse and hold until a pulse ends.
        // This must follow the measurement above, which still needs the old on-times.
        filtered = corrected = value;
        rounded = std::floor(value * 10.0 + 0.5) / 10.0;
        if (rawSetpoint)
            *rawSetpoint = rounded;
        nominal = onMs = countedMs = int(std::floor(cycleTime * value / 100.0 + 0.5));
    }
    THERM_TRACE(
        "tarl::E4200ThermZone::restartCycle",
        QStringLiteral("zone #%1 @phase #%2, state %3, setpoint %4 [%], feedback %5 [%], old error %6 [ms]")
            .arg(zone + 1)
            .arg(phase)
            .arg(state ? 1 : 0)
            .arg(g(value), g(filtered), g(round2(error))));

    // Adds half the missing time: with a cycle of 1000 ms, a setpoint of 30 and a corrected duty
    // of 28 give 1000 * 2 / 200 = 10 ms.
    error += cycleTime * (value - corrected) / 200.0;
    const double limit = cycleTime * ErrorLimit / 100.0;
    // The limits also keep nominal plus error between 0 and the cycle time: at 98 % of 1000 ms the
    // error may reach only 20 ms, not 50.
    const double lower = std::max(-double(nominal), -limit);
    const double upper = std::min(double(cycleTime - nominal), limit);
    error = std::max(lower, std::min(error, upper));
    pulse = int(std::floor(error + 0.5) + nominal - lead);

    changed = false;
    return took;
}

void E4200ThermZone::tick(int msIntoCycle)
{
    if (state) {
        const qint64 e = watch.elapsed();
        if (e >= pulse)
            setState(false, int(e));
    }
    else if (!switchedOn && msIntoCycle >= effectiveStart && nominal > 0) {
        // A late start still gets its full length, because the end is timed from the switch-on and
        // not from the position in the cycle.
        setState(true, 0);
    }
}

int E4200ThermZone::msUntilSwitching(int msIntoCycle) const
{
    if (state)
        return int(std::max<qint64>(0, pulse - watch.elapsed()));
    // An effective start before 0, such as start 0 with lead 4, counts as due at once.
    if (!switchedOn && nominal > 0)
        return std::max(0, effectiveStart - msIntoCycle);
    return -1;
}

} // namespace tarl
