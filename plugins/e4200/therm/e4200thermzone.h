#pragma once

// One thermal actuator zone: a solid-state relay on one DO channel, switched on once per cycle
// for setpoint % of the cycle. The zone keeps its start time within the cycle (laid out by its
// phase), measures how long its output really was on, filters that into a feedback and carries
// an error from cycle to cycle that corrects the next pulses.
//
// Used only in the thermal driver's thread; no locks. The zone only caches its output bit in the
// rack array; the driver flushes after every tick.

#include "moxaaddress.h"
#include "time/monotonicclock.h"

#include <QVariant>

namespace moxa {
class MoxaE4200Array;
}

namespace tarl {

class E4200ThermZone {
public:
    E4200ThermZone(int zone, int phase, const moxa::MoxaAddress& output, const moxa::MoxaAddress& input,
                   moxa::MoxaE4200Array* racks, int cycleTime, double filterFactor,
                   const MonotonicClock* clock = nullptr);
    virtual ~E4200ThermZone();
    E4200ThermZone(const E4200ThermZone&) = delete;
    E4200ThermZone& operator=(const E4200ThermZone&) = delete;

    // How far past its pulse time a pulse counts in the carried error, in ms (-1: without bound,
    // the whole on-time counts). A pulse that ran longer was held up by the machine, not by the
    // switching, and correcting that afterwards would only throw the next pulses off. The measured
    // duty and the feedback still report the whole on-time.
    void setOverrunBound(int ms) { overrunBound = ms; }
    int overrunBoundMs() const { return overrunBound; }

    // How much earlier than asked a pulse starts and ends (ms). Switched at half-period ticks a
    // pulse ends at the first tick at or after its pulse time, so it lags by half a tick on
    // average: the default lead makes up for that. A driver that switches each edge at its own
    // deadline has no such lag and sets 0. Taken over at the next cycle start.
    void setSwitchingLead(int ms) { lead = ms; }
    int switchingLead() const { return lead; }

    bool setSetpoint(double percent);
    // Returns the nominal pulse of the current setpoint.
    int setStartTime(int ms);
    bool setState(bool on, int onTimeMs);
    // At a cycle start: measures the cycle just ended and takes over a changed setpoint.
    bool restartCycle(int cycleLength, QVariant* rawSetpoint, QVariant* rawFeedback, QVariant* feedback);
    void tick(int msIntoCycle);
    // The ms from now until this zone's next switching is due (0 when overdue), or -1 when none
    // is due in this cycle: the driver sleeps to that deadline instead of waiting for a tick.
    int msUntilSwitching(int msIntoCycle) const;

    int zoneNumber() const { return zone; }
    int phaseNumber() const { return phase; }
    double setpoint() const { return value; }
    double roundedSetpoint() const { return rounded; }
    double measuredDuty() const { return measured; }
    double feedback() const { return filtered; }
    // The filtered duty the carried error follows: the feedback, with each pulse counted only up
    // to the overrun bound past its pulse time.
    double correctedFeedback() const { return corrected; }
    bool outputOn() const { return state; }
    // Caches the output in force once more, for a rack whose outputs were set aside to be written
    // again.
    void cacheOutputAgain();
    int nominalPulse() const { return nominal; }
    int pulseTime() const { return pulse; }
    int onTime() const { return onMs; }
    int startTime() const { return start; }
    int effectiveStartTime() const { return effectiveStart; }
    double carriedError() const { return error; }

    // Switching lags the command by about this much: pulses start and end early by it.
    static constexpr int SwitchingLead = 4;
    // Setpoint changes below this are no change.
    static constexpr double SetpointThreshold = 0.001;
    // Bound of the carried error in % of the cycle time.
    static constexpr double ErrorLimit = 5.0;

private:
    void cacheOutput(bool on);

    const int zone;
    const int phase;
    const moxa::MoxaAddress output;
    const moxa::MoxaAddress input;
    moxa::MoxaE4200Array* const racks;
    const int cycleTime;
    const double filterFactor;
    Stopwatch watch;

    double value = 0.0;
    double rounded = 0.0;
    bool changed = false;
    double measured = 0.0;
    double filtered = 0.0;
    bool state = false;
    bool switchedOn = false;
    int nominal = 0;
    int pulse = 0;
    int onMs = 0;
    int lead = SwitchingLead;
    int overrunBound = -1;
    int countedMs = 0;
    double corrected = 0.0;
    int start = 0;
    int effectiveStart = 0;
    double error = 0.0;
};

} // namespace tarl
