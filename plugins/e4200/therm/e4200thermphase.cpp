#include "e4200thermphase.h"

#include "conversions/finitenumber.h"

#include <limits>

namespace tarl {

namespace {

// A value that is no number (an empty variant, a text, a switch) would read as 0 % or 1 % and
// switch the zone; as NaN the zone refuses it and keeps its setpoint.
double percentOf(const QVariant& value)
{
    double d = std::numeric_limits<double>::quiet_NaN();
    ToFiniteReal(value, d);
    return d;
}

} // namespace

E4200ThermPhase::E4200ThermPhase(moxa::MoxaE4200Array* array, int cycle, double factor,
                                 const MonotonicClock* source)
    : racks(array), cycleTime(cycle), filterFactor(factor), clock(source)
{
}

E4200ThermPhase::~E4200ThermPhase()
{
    qDeleteAll(zones);
}

void E4200ThermPhase::addZone(int number, int phase, const moxa::MoxaAddress& output,
                              const moxa::MoxaAddress& input)
{
    delete zones.value(number, nullptr);
    auto* zone = new E4200ThermZone(number, phase, output, input, racks, cycleTime, filterFactor, clock);
    zone->setSwitchingLead(lead);
    zone->setOverrunBound(overrunBound);
    zones.insert(number, zone);
}

void E4200ThermPhase::setSwitchingLead(int ms)
{
    lead = ms;
    for (E4200ThermZone* z : qAsConst(zones))
        z->setSwitchingLead(ms);
}

void E4200ThermPhase::setOverrunBound(int ms)
{
    overrunBound = ms;
    for (E4200ThermZone* z : qAsConst(zones))
        z->setOverrunBound(ms);
}

void E4200ThermPhase::distributeStartTimes()
{
    int t = 0;
    for (E4200ThermZone* z : qAsConst(zones)) {
        const int p = z->setStartTime(t);
        // Without a cycle length there is nothing to lay out in: every zone starts at 0.
        t = cycleTime > 0 ? (t + p) % cycleTime : 0;
    }
}

void E4200ThermPhase::restartCycle(int cycleLength, TarnVArray& rawSetpoints, TarnVArray& rawFeedbacks,
                                   TarnVArray& feedbacks)
{
    for (auto it = zones.begin(); it != zones.end(); ++it) {
        const int n = it.key();
        auto at = [n](TarnVArray& a) { return n >= 0 && n < a.size() ? &a[n] : nullptr; };
        it.value()->restartCycle(cycleLength, at(rawSetpoints), at(rawFeedbacks), at(feedbacks));
    }
}

void E4200ThermPhase::tick(int msIntoCycle)
{
    for (E4200ThermZone* z : qAsConst(zones))
        z->tick(msIntoCycle);
}

int E4200ThermPhase::msUntilSwitching(int msIntoCycle) const
{
    int soonest = -1;
    for (const E4200ThermZone* z : qAsConst(zones)) {
        const int due = z->msUntilSwitching(msIntoCycle);
        if (due >= 0 && (soonest < 0 || due < soonest))
            soonest = due;
    }
    return soonest;
}

bool E4200ThermPhase::setSetpoint(int number, const QVariant& value)
{
    E4200ThermZone* z = zones.value(number, nullptr);
    if (!z || !z->setSetpoint(percentOf(value)))
        return false;
    distributeStartTimes();
    return true;
}

bool E4200ThermPhase::setSetpoints(const TarnVArray& values)
{
    if (zones.isEmpty())
        return false;
    for (auto it = zones.begin(); it != zones.end(); ++it) {
        const int n = it.key();
        // A zone the array does not reach keeps its setpoint.
        if (n >= 0 && n < values.size())
            it.value()->setSetpoint(percentOf(values[n]));
    }
    distributeStartTimes();
    return true;
}

} // namespace tarl
