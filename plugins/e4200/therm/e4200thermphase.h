#pragma once

// One supply phase (L1, L2 or L3) of the thermal driver: the zones it feeds, whose pulses it lays
// end to end from the cycle start so that they are on one after another. The phase owns its
// zones; every operation visits them in ascending zone number.

#include "e4200thermzone.h"
#include "tarntypes.h"

#include <QMap>

namespace tarl {

class E4200ThermPhase {
public:
    E4200ThermPhase(moxa::MoxaE4200Array* racks, int cycleTime, double filterFactor,
                    const MonotonicClock* clock = nullptr);
    virtual ~E4200ThermPhase();
    E4200ThermPhase(const E4200ThermPhase&) = delete;
    E4200ThermPhase& operator=(const E4200ThermPhase&) = delete;

    void addZone(int zone, int phase, const moxa::MoxaAddress& output, const moxa::MoxaAddress& input);
    // Hands the switching lead and the overrun bound to every zone, present and added later.
    void setSwitchingLead(int ms);
    void setOverrunBound(int ms);
    void distributeStartTimes();
    void restartCycle(int cycleLength, TarnVArray& rawSetpoints, TarnVArray& rawFeedbacks,
                      TarnVArray& feedbacks);
    void tick(int msIntoCycle);
    // The earliest switching due among the zones, in ms from now, or -1 when none is.
    int msUntilSwitching(int msIntoCycle) const;
    bool setSetpoint(int zone, const QVariant& value);
    bool setSetpoints(const TarnVArray& values);

    E4200ThermZone* zone(int number) const { return zones.value(number, nullptr); }
    int zoneCount() const { return zones.size(); }

private:
    moxa::MoxaE4200Array* const racks;
    const int cycleTime;
    const double filterFactor;
    const MonotonicClock* const clock;
    int lead = E4200ThermZone::SwitchingLead;
    int overrunBound = -1;
    QMap<int, E4200ThermZone*> zones;
};

} // namespace tarl
