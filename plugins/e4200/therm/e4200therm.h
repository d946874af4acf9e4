#pragma once

// The thermal driver: every zone heats through a solid-state relay on one DO channel, switched
// on once per cycle for setpoint % of the cycle. A timer fires every half period of the mains and
// keeps itself in step with it; the zones are grouped by supply phase, and the zones of one phase
// are on one after another. The measured on-times come back as feedbacks.
//
// Threads: as the frame; the timer slot, the phases and their zones run only in the plug-in's
// thread, whose priority Load raises. Time comes from one monotonic clock (replaceable before
// Load, for tests).

#include "e4200frame.h"
#include "e4200thermphase.h"
#include "time/monotonicclock.h"

#include <array>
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

    // The clock of the time base and the zones' stopwatches; set before Load.
    void setClock(const MonotonicClock* clock);

    int cycleTime() const { return pollCycle; }
    int slowCycleTime() const { return slowCycle; }
    int lineFrequency() const { return frequency; }
    double filterFactor() const;
    int lineTimerInterval() const;
    bool lineTimerActive() const;
    void stopLineTimer();
    // Starts the time base and the tick count afresh (as at the end of Load).
    void restartTiming();
    // Cycle starts since Load.
    int cycleCount() const { return cycles; }
    int carriedOffset() const { return carried; }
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
    void startCycle(int elapsed);
    void superviseCycle();
    bool phaseValid(int zone) const;

    const MonotonicClock* clock = MonotonicClock::system();
    int slowCycle = 10000;
    int frequency = 60;
    QTimer* lineTimer = nullptr;
    Stopwatch timeBase;
    int tickCount = 0;
    int carried = 0;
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
