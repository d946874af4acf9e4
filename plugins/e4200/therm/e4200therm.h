#pragma once

// The thermal driver: every zone heats through a solid-state relay on one DO channel, switched
// on once per cycle for setpoint % of the cycle. A timer fires every half period of the mains and
// keeps itself in step with it; the zones are grouped by supply phase, and the zones of one phase
// are on one after another. The measured on-times come back as feedbacks.
//
// Timing: the ticks lie on an absolute grid of half periods from the end of Load, the cycle starts
// on a grid of the cycle time, and every pulse edge has a deadline of its own in whole ms. The
// timer slot sleeps to the earliest of these with clock_nanosleep on CLOCK_MONOTONIC (absolute,
// so a late wake-up shifts none of the deadlines after it); a coarse single-shot timer brings the
// thread back from its event loop shortly before that, so setpoint changes and Unload are still
// served in between. Edges switched at their own deadlines have no tick lag, so the zones get no
// switching lead, and a pulse that ran more than 1 ms past its pulse time was held up by the
// machine: the carried error counts it only up to that (the feedbacks report it whole).
//
// Threads: as the frame; the timer slot, the phases and their zones run only in the plug-in's
// thread. Load asks for SCHED_FIFO at a modest priority for that thread (unless the setting
// ".System.RealTime" is 0) and logs once when the system refuses it. Time comes from one
// monotonic clock (replaceable before Load, for tests).

#include "e4200frame.h"
#include "e4200thermphase.h"
#include "e4200thermtime.h"
#include "time/monotonicclock.h"

#include <array>
#include <functional>
#include <memory>

namespace tarl {

class E4200Therm : public E4200Frame {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "TarnPlugin.PluginInterface/1.0")
    Q_INTERFACES(tarl::PluginInterface)
public:
    E4200Therm();
    ~E4200Therm() override;

    QString RequestLocalPluginDesc() override;

    // The clock of the time base and the zones' stopwatches; set before Load. With a clock of its
    // own the driver "sleeps" through the sleeper (none: it does not wait at all).
    void setClock(const MonotonicClock* clock);
    void setSleeper(std::function<void(qint64 deadlineNs)> sleeper);
    // Replaces the call that sets the thread's scheduling policy; set before Load.
    void setSchedulingCall(E4200ThermScheduling::Call call);
    bool realTime() const { return scheduling.realTime(); }
    bool realTimeWanted() const { return realTimeSetting != 0; }

    int cycleTime() const { return pollCycle; }
    int slowCycleTime() const { return slowCycle; }
    int lineFrequency() const { return frequency; }
    double filterFactor() const;
    bool lineTimerActive() const;
    // Stops the coarse timer for good: from now on only direct calls of the slot run the timing.
    void stopLineTimer();
    // Starts the grids afresh from now (as at the end of Load).
    void restartTiming();
    // The deadline the next call of the timer slot sleeps to, in ms of the driver's clock.
    qint64 nextWakeMs() const { return nextWake / E4200ThermTime::NsPerMs; }
    // The index of the next tick on the half-period grid (counted from the end of Load).
    qint64 tickIndex() const { return tickCount; }
    // Cycle starts since Load.
    int cycleCount() const { return cycles; }
    // Phase 1..3 (null outside, or before Load).
    E4200ThermPhase* phase(int number) const;
    E4200ThermZone* zone(int number) const;

    static constexpr int CycleTimeMin = 100;
    static constexpr int CycleTimeMax = 10000;
    static constexpr int SlowCycleMax = 60000;
    static constexpr int PhaseCount = 3;

public slots:
    void timeoutLineFrequencyTimer();

protected:
    QString planesTrace() const override;
    void loadExtraSettings() override;
    void createActuatorPublications() override;
    void beforeAddressTable() override;
    int addressColumns() const override { return nbrPlanes + 1; }
    void assignAddresses(TarnVArray& entries) override;
    bool addressKindOK(int column, int rack, int slot) override;
    QString addressCheckHeading() const override;
    QString validAddressTrace(int row, int column, const QString& address) const override;
    void startupOutputs() override;
    void processZones() override {}
    void publishZones() override {}
    void adoptOutputs() override {}
    void started() override;
    void writeZone(int zone, bool rewrite) override;
    void unloadExtras() override;

private:
    void runDue(qint64 nowNs);
    qint64 earliestDue(qint64 nowNs) const;
    void armLineTimer(qint64 nowNs);
    void reportCycle();
    void superviseCycle();
    bool phaseValid(int zone) const;

    E4200ThermTime time;
    E4200ThermScheduling scheduling;
    int slowCycle = 10000;
    int frequency = 60;
    int realTimeSetting = 1;
    QTimer* lineTimer = nullptr;
    bool lineTimerStopped = false;
    // Absolute deadlines of the driver's clock, in ns.
    qint64 origin = 0;
    qint64 nextTick = 0;
    qint64 nextCycle = 0;
    qint64 cycleStart = 0;
    qint64 nextWake = 0;
    qint64 tickCount = 0;
    qint64 cycleIndex = 0;
    int cycles = 0;

    TarnVArray setpointsRaw;
    TarnVArray feedbacksRaw;
    TarnVArray feedbacksStatus;
    TarnVArray zoneDisable;
    Publication* setpointsRawPub = nullptr;
    Publication* feedbacksRawPub = nullptr;
    Publication* feedbacksStatusPub = nullptr;
    QVector<quint16> phaseTable;
    std::array<std::unique_ptr<E4200ThermPhase>, PhaseCount> phases;
};

} // namespace tarl
