// Controller output and new setpoints.

#include "cdcontrolcalculations.h"
#include "cdcontrolinput_p.h"
#include "cdcontroltrace_p.h"

#include "algo/profilestatistics.h"
#include "algo/vmath.h"

#include <algorithm>
#include <cmath>

namespace cdcontrol {

namespace {

// A controller output that is no number is no control action: the delta is cleared, and nothing
// is published.
void dropOutput(CdControlCalculations& e)
{
    CdControlCalculations::FillArray(e.CdControlPositionDeltaArray, 0.0);
    if (e.VerboseLevel >= 1)
        engineTrace("cdcontrol::CdControlCalculations::calculateCdControlOutput") << "invalid CD control output..";
}

} // namespace

void CdControlCalculations::calculateCdControlOutput()
{
    const int N = NbrZones;
    const int B = NbrDataboxes;
    if (!Started || N <= 0 || B <= 0 || ActuatorResponseArray.size() < 1)
        return;
    if (VerboseLevel >= 1)
        engineTrace("cdcontrol::CdControlCalculations::calculateCdControlOutput") << "calculating CD control output..";
    if (CdControlErrorProfileArray.size() < B || ActuatorFeedbackArray.size() < N || CdControlPositionDeltaArray.size() < N
        || int(ControlMatrix.RowCount()) != N || int(ControlMatrix.ColumnCount()) != B
        || int(PositionMatrix.RowCount()) != N || int(PositionMatrix.ColumnCount()) != N)
        return;

    const double g = AdaptiveGain;
    double target = 0.0;
    bool optimise = true;
    switch (CdControlOptimizationMode) {
    case 1:
        target = CdControlPositionAverage;
        break;
    case 2:
        target = CdControlPositionMinimum;
        break;
    case 3:
        target = CdControlPositionMaximum;
        break;
    default:
        optimise = false;
        break;
    }
    const DoubleArray& x = ActuatorFeedbackArray;
    const DoubleArray& e = CdControlErrorProfileArray;

    // Delta = g C e - (I + P) (x - target). The division by g of the optimisation column is
    // taken back by the product with g; with a gain near zero only the undivided form is defined.
    const bool divide = std::fabs(g) > 1e-6;
    QVarLengthArray<double, 256> a(N);
    for (int i = 0; i < N; ++i)
        a[i] = optimise ? (divide ? (x[i] - target) / g : x[i] - target) : 0.0;

    DoubleArray& delta = CdControlPositionDeltaArray;
    for (int i = 0; i < N; ++i) {
        const std::complex<double>* c = ControlMatrix.Row(unsigned(i));
        const std::complex<double>* p = PositionMatrix.Row(unsigned(i));
        double ce = 0.0;
        for (int b = 0; b < B; ++b)
            ce += c[b].real() * e[b];
        double pa = 0.0;
        for (int k = 0; k < N; ++k)
            pa += p[k].real() * a[k];
        delta[i] = divide ? g * (ce - a[i] - pa) : g * ce - a[i] - pa;
    }

    // A broken model or input must not reach the actuators.
    if (!allFinite(delta)) {
        dropOutput(*this);
        return;
    }

    // Off-sheet zones.
    const bool haveRange = MappedProfileStats.size() >= 2;
    const int first = haveRange ? int(MappedProfileStats[0] - 1) : -1;
    const int last = haveRange ? int(MappedProfileStats[1] - 1) : -1;
    const bool onSheetRange = first >= 0 && first < N && last >= 0 && last < N && first <= last;
    const int offsheet = ActuatorOffsheetZonesMode;
    if (onSheetRange) {
        for (int k = 0; k < N; ++k) {
            if (k >= first && k <= last)
                continue;
            const int edge = k < first ? first : last;
            switch (offsheet) {
            case 0:
                delta[k] = CdControlPositionMinimum - x[k];
                break;
            case 1:
                delta[k] = 0.0;
                break;
            case 2:
                delta[k] = delta[edge] + x[edge] - x[k];
                break;
            case 3:
                delta[k] = delta[edge];
                break;
            default:
                break;
            }
        }
    }

    // Average hold: the feedbacks plus the move average the target average. In off-sheet mode 0
    // only the on-sheet zones take part; without a valid on-sheet range all zones do.
    const double range = ActuatorPositionMaximum - ActuatorPositionMinimum;
    int from = 0;
    int to = N - 1;
    int statsFirst = 0;
    int statsLast = 0;
    if (offsheet == 0 && onSheetRange) {
        from = first;
        to = last;
        statsFirst = first + 1;
        statsLast = last + 1;
    }
    // Feedbacks are taken as they come: a move to an off-sheet neighbour far away, or the shift
    // that holds the average, may overflow, and is then no move either.
    DoubleArray stats;
    tarl::ProfileStatistics::CalculateProfileStatistics(delta, stats, range, 0, statsFirst, statsLast);
    if (ActuatorFeedbackStats.size() > 3 && stats.size() > 3) {
        const double shift = CdControlPositionAverage - ActuatorFeedbackStats[3] - stats[3];
        for (int k = from; k <= to; ++k)
            delta[k] += shift;
        tarl::ProfileStatistics::CalculateProfileStatistics(delta, stats, range, 0, statsFirst, statsLast);
    }
    if (!allFinite(delta) || !allFinite(stats)) {
        dropOutput(*this);
        return;
    }
    CdControlPositionDeltaStats = stats;
    UpdateChangesCdControlPositionDeltaStats(CdControlPositionDeltaStats, 0, 0);
    UpdateChangesCdControlPositionDeltaArray(CdControlPositionDeltaArray, 0, 0);
}

void CdControlCalculations::CheckCdControlPositionDeltaArray(const TarnVArray& values, int start)
{
    if (!Started)
        return;
    const int N = NbrZones;
    const int count = std::min(int(values.size()), N - start);
    if (VerboseLevel >= 1)
        engineTrace("cdcontrol::CdControlCalculations::CheckCdControlPositionDeltaArray") << "position change update..";
    if (count <= 0 || start < 0 || ActuatorGlobalMode != 0 || ActuatorBreakerTripped || ActuatorSystemRetracted)
        return;
    if (ActuatorSetpointArray.size() < N || ActuatorFeedbackArray.size() < N || ActuatorFeedbackRealArray.size() < N)
        return;

    DoubleArray s = ActuatorSetpointArray;
    if (CdControlControlMode == 0 || CdControlControlMode == 1) {
        for (int d = start; d < start + count; ++d) {
            if (d < ActuatorZoneStatus.size() && (ActuatorZoneStatus[d] & 0x001)) {
                // A zone in local follows its real position. Before its first real feedback has
                // come in, the array holds the zero it was made with, no position: taken, the
                // zone's kept setpoint would be 0, and it would be driven there once it is back
                // in auto. It keeps its setpoint until its position is known, zone by zone: a
                // first report may cover some zones only.
                const bool positionKnown = ActuatorNoRealFeedbacks
                                           || (d < ActuatorFeedbackRealRead.size() && ActuatorFeedbackRealRead[d]);
                if (SetpointsInitialised && positionKnown)
                    s[d] = ActuatorFeedbackRealArray[d];
                continue;
            }
            if ((d < ActuatorZoneMode.size() ? ActuatorZoneMode[d] : 0) != 0)
                continue;
            // Text counts as no move; a non-finite move is refused and the zone keeps its setpoint.
            // A switch is no number either (Qt would read true as a move of 1).
            double delta = 0.0;
            const QVariant& move = values[d - start];
            if (!tarl::HoldsSwitch(move) && !inputDoubleOrZero(move, delta))
                continue;
            // A move from a feedback that has not come in yet would be a move from 0: the zone
            // keeps its setpoint.
            if (CdControlControlMode == 0 && !(d < ActuatorFeedbackRead.size() && ActuatorFeedbackRead[d]))
                continue;
            const double base = CdControlControlMode == 0 ? ActuatorFeedbackArray[d] : ActuatorSetpointArray[d];
            double v = tarl::algo::vmath::Round(delta + base, 2);
            if (v > CdControlPositionMaximum)
                v = CdControlPositionMaximum;
            if (v < CdControlPositionMinimum)
                v = CdControlPositionMinimum;
            s[d] = v;
        }
    }
    UpdateChangesActuatorSetpointArray(s, 0, 0);
}

} // namespace cdcontrol
