// Scanner simulation: a simulated plant answering the actuator positions with raw profiles.

#include "cdcontrolcalculations.h"
#include "cdcontrolinput_p.h"
#include "cdcontroltrace_p.h"

#include "algo/profilestatistics.h"
#include "algo/vmath.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace cdcontrol {

namespace {

using tarl::algo::vmath;

// The simulation's random numbers have the 15 bits of the classic rand() on every platform
// (glibc's reaches 2^31 - 1), so the deviates keep their specified distribution.
constexpr int RandomRange = 32768;

int random15()
{
    return std::rand() % RandomRange;
}

// Normal deviate with standard deviation a (Box-Muller; r1 is drawn before r2).
double deviate(double a)
{
    const double r1 = random15();
    const double r2 = random15();
    return std::sqrt(-2.0 * std::log(1.0 - r1 / RandomRange)) * a * std::sin(2.0 * 3.141592653589793 * r2 / RandomRange);
}

// Steps the level walk may take to come back within its bound before it is held there.
constexpr int MaxLevelWalkSteps = 1000;

} // namespace

void CdControlCalculations::CalculateSimulationMatrix()
{
    if (VerboseLevel >= 1)
        engineTrace("cdcontrol::CdControlCalculations::CalculateSimulationMatrix") << "calculating simulation matrix..";
    const int N = NbrDataboxes;
    const int Z = NbrZones;
    if (N > 0 && Z > 0 && int(SimulationMatrix.RowCount()) == N && int(SimulationMatrix.ColumnCount()) == Z) {
        DoubleArray mapping(Z);
        FillArray(mapping, 0.0);
        calculateCdMapping(mapping, BumpTestZoneLow, BumpTestDataboxLow + SimulationLowerOffset, BumpTestZoneHigh,
                           BumpTestDataboxHigh + SimulationUpperOffset, 0);
        // A fit that failed or was refused leaves every zone at databox 0: a plant on which every
        // zone acts on the first databox alone, and on nothing else of the sheet. The simulated
        // plant takes the mapping the control then works with itself.
        if (std::fabs(mapping[Z / 2]) < 1e-6)
            FillDefaultMapping(mapping);
        SimulationMatrix.SetZero();
        // The response vanishes beyond |DataboxesPerZone| x width databoxes of a zone's centre.
        // A reach of the whole profile or more covers every databox, wherever the centre lies (a
        // zone off the sheet included).
        const double reachValue = std::fabs(DataboxesPerZone * ActuatorResponseWidth);
        const bool everywhere = !(std::isfinite(reachValue) && reachValue < N);
        const int reach = everywhere ? N : int(std::ceil(reachValue)) + 1;
        for (int j = 0; j < Z; ++j) {
            const double centre = mapping[j];
            if (!std::isfinite(centre))
                continue;
            int from = 0;
            int to = N - 1;
            if (!everywhere
                && !indexWindow(std::floor(centre) - reach - 1, std::ceil(centre) + reach, 0, N - 1, from, to))
                continue;
            for (int i = from; i <= to; ++i)
                SimulationMatrix(unsigned(i), unsigned(j)) = ResponseShape((i + 1) - centre, 0.0, 1.0);
        }
    }
    SimulationLowerOffset = 0.0;
    SimulationUpperOffset = 0.0;
    UpdateChangesSimulationLowerOffset(SimulationLowerOffset);
    UpdateChangesSimulationUpperOffset(SimulationUpperOffset);
}

void CdControlCalculations::InitializeSimulation()
{
    CalculateSimulationMatrix();
    if (!ActuatorNoRealFeedbacks) {
        ActuatorFeedbackArray = ActuatorFeedbackRealArray;
        InitialFeedback = ActuatorFeedbackArray;
        return;
    }
    if (VerboseLevel >= 1)
        engineTrace("cdcontrol::CdControlCalculations::InitializeSimulation") << "initializing scanner simulation..";
    ControlCounter = ActuatorGlobalMode == 0 ? FilterDepth : 0;
    FillArray(FilteredProfileArray, 0.0);

    // Scaled before the difference: a control range wider than the largest double still has a
    // finite spread.
    const double spread = CdControlPositionMaximum * 0.05 - CdControlPositionMinimum * 0.05;
    const double centre = std::isfinite(CdControlPositionAverage) ? CdControlPositionAverage : 0.0;
    for (double& position : ActuatorSetpointRealArray) {
        position = deviate(spread) + centre;
        // A draw beyond the largest double stays at the centre of the spread rather than at a
        // position the control range may not hold.
        if (!std::isfinite(position))
            position = centre;
    }
    QuantizeToSteps(ActuatorSetpointRealArray);
    ActuatorSetpointArray = ActuatorSetpointRealArray;
    if (ActuatorSystemRetracted) {
        ActuatorFeedbackArray.resize(ActuatorSetpointArray.size());
        FillArray(ActuatorFeedbackArray, ActuatorPositionMinimum);
    } else {
        ActuatorFeedbackArray = ActuatorSetpointArray;
    }
    ActuatorFeedbackRealArray = ActuatorFeedbackArray;
    for (bool& read : ActuatorFeedbackRead)
        read = true;
    InitialFeedback = ActuatorFeedbackRealArray;
    FeedbackReference = InitialFeedback;
    tarl::ProfileStatistics::CalculateProfileStatistics(ActuatorFeedbackArray, ActuatorFeedbackStats,
                                                        ActuatorPositionMaximum - ActuatorPositionMinimum, 0, 0, 0);
    FeedbackReferenceStats = ActuatorFeedbackStats;
    QuantizeToSteps(ActuatorFeedbackRealArray);

    UpdateChangesActuatorSetpointArray(ActuatorSetpointArray, 0, 0);
    UpdateChangesActuatorSetpointRealArray(ActuatorSetpointRealArray, 0, 0);
    UpdateChangesActuatorFeedbackArray(ActuatorFeedbackArray, 0, 0);
    UpdateChangesActuatorFeedbackRealArray(ActuatorFeedbackRealArray, 0, 0);
    UpdateChangesImpactFeedbacks(ActuatorFeedbackArray, 0, 0);
    UpdateChangesCdControlCounter(ControlCounter);
}

void CdControlCalculations::CalculateScannerSimulation()
{
    if (!Started)
        return;
    if (VerboseLevel >= 2)
        engineTrace("cdcontrol::CdControlCalculations::CalculateScannerSimulation") << "scanner simulation timer tick..";
    const int Z = NbrZones;
    const int N = NbrDataboxes;
    if (Z <= 0 || N <= 0)
        return;
    if (int(SimulationMatrix.RowCount()) != N || int(SimulationMatrix.ColumnCount()) != Z
        || int(SimulationPositions.RowCount()) != Z || int(SimulationProfile.RowCount()) != N
        || ActuatorFeedbackArray.size() < Z || InitialFeedback.size() < Z)
        return;
    // At least one databox in the middle stays measured.
    const int E = qBound(0, SimulationEdgeDataboxes, (N - 1) / 2);

    if (ActuatorGlobalMode == 0 && ControlCounter == FilterDepth) {
        const double bump = SimulationRandomBump;
        for (int n = 0; n < Z / 5; ++n) {
            const int k = random15() % Z;
            if (CdControlPositionMinimum + bump < InitialFeedback[k] && InitialFeedback[k] < CdControlPositionMaximum - bump)
                InitialFeedback[k] += (random15() % 3 - 1) * bump;
        }
    }

    if (!ControlActionPending)
        for (int i = 0; i < Z; ++i)
            SimulationPositions(unsigned(i), 0) = ActuatorFeedbackArray[i] - InitialFeedback[i];

    const double gain = AdaptiveGain;
    const bool divide = std::fabs(gain) > 1e-6;
    QVarLengthArray<double, 256> positions(Z);
    for (int j = 0; j < Z; ++j)
        positions[j] = SimulationPositions.Row(unsigned(j))[0].real();
    for (int i = 0; i < N; ++i) {
        const std::complex<double>* row = SimulationMatrix.Row(unsigned(i));
        double v = 0.0;
        for (int j = 0; j < Z; ++j)
            v += row[j].real() * positions[j];
        SimulationProfile(unsigned(i), 0) = divide ? v / gain : v;
    }

    DoubleArray p(N);
    double walk = 0.0;
    double sum = 0.0;
    for (int i = E; i < N - E; ++i) {
        const double noise = deviate(SimulationRandomNoise * 0.5);
        walk += deviate(SimulationRandomWalk * 0.5);
        const double v = SimulationProfile.Row(unsigned(ScannerProfileReversed ? N - 1 - i : i))[0].real();
        p[i] = vmath::Round(v + noise + walk * 0.5, 2);
        sum += p[i];
    }
    const int measured = N - 2 * E;
    double mean = sum / measured;
    if (!std::isfinite(mean) && allFinite(p)) {
        // Databoxes near the largest double add up beyond it while their mean does not.
        mean = 0.0;
        for (int i = E; i < N - E; ++i)
            mean += p[i] / measured;
    }
    const double correction = vmath::Round(SimulationProfileAverage - mean, 2);

    const double bound = 5.0 * SimulationRandomWalk;
    if (!(SimulationRandomWalk > 0.0) || !std::isfinite(bound)) {
        // Without a walk there is no level to wander: the state is reset.
        SimulationLevelWalk = 0.0;
    } else {
        int steps = 0;
        do {
            SimulationLevelWalk += vmath::Round(deviate(SimulationRandomWalk * 0.5), 2);
        } while (std::fabs(SimulationLevelWalk) > bound && ++steps < MaxLevelWalkSteps);
        if (!(std::fabs(SimulationLevelWalk) <= bound))
            SimulationLevelWalk = std::isfinite(SimulationLevelWalk) ? qBound(-bound, SimulationLevelWalk, bound) : 0.0;
    }

    for (int i = 0; i < N; ++i) {
        if (i >= E && i < N - E)
            p[i] += correction + SimulationLevelWalk;
        else
            p[i] = SimulationProfileAverage + SimulationLevelWalk;
    }
    if (!allFinite(p))
        return;
    UpdateChangesScannerProfileRawArray(p, 0, 0);
    for (double& v : p)
        v *= 1.08;
    // A level near the largest double goes beyond it in the scaled profile; that scan is not a
    // second profile the chain could take.
    if (allFinite(p))
        UpdateChangesScannerProfile2RawArray(p, 0, 0);
}

} // namespace cdcontrol
