// CD control engine benchmark, part two: one whole scan chain (raw profile to new setpoints,
// with and without a control action), the correlation run at the end of a remaining delay, and
// one step of the scanner simulation, at zones/databoxes 10/100, 64/600, 256/1500 and 480/5000.
// Times in ms, best of a few runs; the model setup is not timed.
//
// The hooks pass every published stage on to the next check in the same call, as the plug-in's
// publications do, so one raw profile runs the chain through to the real setpoints.

#include "cdcontrolcalculations.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>

using namespace cdcontrol;
using Clock = std::chrono::steady_clock;

namespace {

volatile double sink = 0;

template <typename F>
double bestMs(F&& f, double budgetMs = 600, int maxRuns = 15)
{
    double best = 1e300;
    double total = 0;
    for (int run = 0; run < maxRuns && (run < 2 || total < budgetMs); ++run) {
        const auto t0 = Clock::now();
        f();
        const double ms = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
        best = std::min(best, ms);
        total += ms;
    }
    return best;
}

TarnVArray toVArray(const DoubleArray& a)
{
    TarnVArray v;
    v.reserve(a.size());
    for (double x : a)
        v.append(x);
    return v;
}

class ChainEngine : public CdControlCalculations {
public:
    bool countdownStarts = false;
    int setpointUpdates = 0;
    DoubleArray lastRaw;

    bool StartMachineRemainingDelay() override { return countdownStarts; }
    int UpdateChangesFilteredProfileArray(const DoubleArray& a, int, int) override
    {
        CheckFilteredProfileArray(toVArray(a), 0);
        return a.size();
    }
    int UpdateChangesCdControlErrorProfileArray(const DoubleArray& a, int, int) override
    {
        CheckCdControlErrorProfileArray(toVArray(a), 0);
        return a.size();
    }
    int UpdateChangesCdControlPositionDeltaArray(const DoubleArray& a, int, int) override
    {
        CheckCdControlPositionDeltaArray(toVArray(a), 0);
        return a.size();
    }
    int UpdateChangesActuatorSetpointArray(const DoubleArray& a, int, int) override
    {
        ++setpointUpdates;
        CheckActuatorSetpointArray(toVArray(a), 0);
        return a.size();
    }
    int UpdateChangesActuatorSetpointRealArray(const DoubleArray& a, int, int) override
    {
        CheckActuatorSetpointRealArray(toVArray(a), 0);
        return a.size();
    }
    int UpdateChangesScannerProfileRawArray(const DoubleArray& a, int, int) override
    {
        lastRaw = a;
        return a.size();
    }
};

void setUpEngine(ChainEngine& e, int zones, int databoxes)
{
    e.VerboseLevel = 0;
    e.NbrZones = zones;
    e.NbrDataboxes = databoxes;
    e.BumpTestZoneLow = 2;
    e.BumpTestZoneHigh = zones - 1;
    e.BumpTestDataboxLow = 1;
    e.BumpTestDataboxHigh = databoxes;
    e.DataboxPhysicalWidth =
        std::floor((zones - 3) * e.ActuatorPhysicalWidth / (databoxes - 1.0) * 0.97 * 1000 + 0.5) / 1000;
    e.AllocateArrays();
    e.Started = true;
    e.RecalculateModel(0);
    e.AdaptiveGain = 50.0;
    std::srand(1);
    e.InitializeSimulation();
    for (int k = 0; k < zones; ++k)
        e.InitialFeedback[k] += 100.0 * std::sin(k / 3.0);
    e.SimulationRandomBump = 0.0;
}

void runSize(int zones, int databoxes)
{
    ChainEngine e;
    setUpEngine(e, zones, databoxes);

    // Raw profiles from the simulated plant; a fresh one per run, so none is rejected as identical.
    int next = 0;
    DoubleArray raws[8];
    for (DoubleArray& raw : raws) {
        e.CalculateScannerSimulation();
        raw = e.lastRaw;
    }
    const auto scan = [&](int counter) {
        e.ControlCounter = counter;
        e.ControlActionPending = false;
        const int before = e.setpointUpdates;
        if (e.CheckScannerProfileRawArray(toVArray(raws[next++ % 8]), 0))
            e.CalculateScannerProfileArray();
        sink = sink + e.setpointUpdates - before;
    };
    // Fill the profile filter first.
    for (int i = 0; i < 8; ++i)
        scan(100);
    const double chainAction = bestMs([&] { scan(1); });
    const int updatesBefore = e.setpointUpdates;
    scan(1);
    if (e.setpointUpdates == updatesBefore)
        std::printf("(no control action at %d / %d)\n", zones, databoxes);
    const double chainNoAction = bestMs([&] { scan(100); });

    // The correlation as after a control action: a sensor reference and a measured change.
    e.ActuatorFeedbackStats.resize(13);
    e.FeedbackReferenceStats = e.ActuatorFeedbackStats;
    for (int k = 0; k < zones; ++k)
        e.ActuatorPositionChange[k] = 50.0 * std::sin(k * 0.7);
    e.CdControlSensorDeltaStats = e.FilteredProfileStats;
    e.CdControlSensorDeltaStats[0] = 1;
    e.CdControlSensorDeltaStats[1] = databoxes;
    for (int i = 0; i < databoxes; ++i)
        e.CdControlSensorDeltaFiltered[i] = std::sin(i * 6.0 / databoxes * zones / 4.0);
    const double correlation = bestMs([&] {
        e.calculateCorrelationCoefficients();
        sink = sink + e.CdControlCorrelationTrendCoeff[0];
    }, 2000, 5);

    const double simulation = bestMs([&] {
        e.CalculateScannerSimulation();
        sink = sink + e.lastRaw[databoxes / 2];
    });

    std::printf("| %4d / %5d | %10.3f | %10.3f | %10.3f | %10.3f |\n", zones, databoxes, chainAction, chainNoAction,
                correlation, simulation);
}

} // namespace

int main()
{
    std::printf("CD control engine: scan chain, correlation and simulation (ms, best of a few runs)\n\n");
    std::printf("| zones / databoxes | scan chain with control action | scan chain without | correlation | "
                "simulation step |\n|---|---|---|---|---|\n");
    const int sizes[][2] = {{10, 100}, {64, 600}, {256, 1500}, {480, 5000}};
    for (const auto& s : sizes)
        runSize(s[0], s[1]);
    std::printf("\n(checksum %g)\n", double(sink));
    return 0;
}
