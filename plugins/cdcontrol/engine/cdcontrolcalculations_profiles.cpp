// Filtered, mapped and error profiles; target profiles; when a control action is due.

#include "cdcontrolcalculations.h"
#include "cdcontrolinput_p.h"
#include "cdcontroltrace_p.h"

#include "algo/profilestatistics.h"
#include "algo/vmath.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace cdcontrol {

namespace {

constexpr int StatsRows = 13;

bool hasStats(const DoubleArray& stats)
{
    return stats.size() >= StatsRows;
}

// A profile or target value handed in: a finite number. One that holds nothing (an empty value
// requested by a client or a window, a NULL read back from the store) is no value at all, though
// Qt reads one of type double as 0 and reports success: a databox or target of 0 in mid-sheet
// would be controlled on as a deep streak.
bool profileValue(const QVariant& v, double& out)
{
    return !v.isNull() && inputDouble(v, out);
}

// Stores the finite values of an update from `index` on; returns the number of values taken. An
// update none of whose values is taken brings no new profile: counted as one, it would run a
// control action down on the profile held, and stamp a profile time that no profile had.
int storeValues(DoubleArray& target, int size, const TarnVArray& values, int index)
{
    const int count = std::min(int(values.size()), size - index);
    if (count <= 0 || index < 0 || target.size() < index + count)
        return 0;
    int taken = 0;
    for (int k = 0; k < count; ++k) {
        double v = 0.0;
        if (profileValue(values[k], v)) {
            target[index + k] = v;
            ++taken;
        }
    }
    return taken;
}

} // namespace

bool CdControlCalculations::MapProfileToZones(const DoubleArray& profile, const DoubleArray& profileStats,
                                              DoubleArray& out)
{
    const int N = NbrDataboxes;
    const int Z = NbrZones;
    if (profile.size() != N || out.size() != Z || profileStats.size() != StatsRows
        || ActuatorResponseStats.size() != StatsRows || CdControlMapping.size() < Z || int(ModelMatrix.RowCount()) != N
        || int(ModelMatrix.ColumnCount()) != Z)
        return false;
    const DoubleArray& R = ActuatorResponseStats;
    const double c = ActuatorResponseArray.size();
    const double coverage = 0.2 * (R[1] - R[0] + 1.0) * R[3];
    const int validFirst = int(profileStats[0]) - 1;
    const int validLast = int(profileStats[1]) - 1;

    int firstMapped = -1;
    int lastMapped = -1;
    double mappedSum = 0.0;
    for (int i = 0; i < Z; ++i) {
        const double m = CdControlMapping[i];
        // Outside the profile (and the matrix) nothing is measured.
        int from = 0;
        int to = -1;
        indexWindow(std::floor(R[0] + m - c * 0.5 - 1.0), std::floor(R[1] + m - c * 0.5 - 1.0),
                    std::max(validFirst, 0), std::min(validLast, N - 1), from, to);
        double w = 0.0;
        double v = 0.0;
        for (int j = from; j <= to; ++j) {
            const double g = ModelMatrix.Row(unsigned(j))[i].real();
            w += g;
            v += profile[j] * g;
        }
        if (w < coverage || !(std::fabs(w) > 0.0)) {
            out[i] = 0.0;
            continue;
        }
        out[i] = v / w;
        // Values near the largest double overflow the weighted sum, though their weighted mean
        // lies among them: the wider type holds the sum.
        if (!std::isfinite(out[i])) {
            long double wide = 0.0L;
            for (int j = from; j <= to; ++j)
                wide += static_cast<long double>(profile[j]) * ModelMatrix.Row(unsigned(j))[i].real();
            out[i] = static_cast<double>(wide / w);
        }
        if (firstMapped < 0)
            firstMapped = i;
        lastMapped = i;
        mappedSum += out[i];
    }
    if (firstMapped >= 0) {
        const int mappedCount = lastMapped - firstMapped + 1;
        const double d = mappedSum / mappedCount;
        if (std::isfinite(d)) {
            for (int i = firstMapped; i <= lastMapped; ++i)
                out[i] = out[i] + profileStats[3] - d;
        }
        // The same near the largest double: the sum and each correction in the wider type. A
        // corrected value beyond any double is no value to show: the zone counts as unmapped.
        for (int i = firstMapped; i <= lastMapped; ++i) {
            if (std::isfinite(d) && std::isfinite(out[i]))
                continue;
            if (std::isfinite(d)) {
                out[i] = 0.0;
                continue;
            }
            long double wideSum = 0.0L;
            for (int k = firstMapped; k <= lastMapped; ++k)
                wideSum += out[k];
            const long double wideD = wideSum / mappedCount;
            for (int k = firstMapped; k <= lastMapped; ++k) {
                const double corrected = static_cast<double>(out[k] + (profileStats[3] - wideD));
                out[k] = std::isfinite(corrected) ? corrected : 0.0;
            }
            break;
        }
    }
    return true;
}

void CdControlCalculations::CheckFilteredProfileArray(const TarnVArray& values, int index)
{
    if (!Started)
        return;
    static const char* method = "cdcontrol::CdControlCalculations::CheckFilteredProfileArray";
    const int N = NbrDataboxes;
    const int Z = NbrZones;
    if (VerboseLevel >= 1)
        engineTrace(method) << "filtered profile update..";
    if (storeValues(FilteredProfileArray, N, values, index) <= 0)
        return;

    const bool valid = tarl::ProfileStatistics::CalculateProfileStatistics(FilteredProfileArray, FilteredProfileStats, 1, 0, 0);
    UpdateChangesFilteredProfileStats(FilteredProfileStats, 0, 0);
    if (!valid || !hasStats(FilteredProfileStats)) {
        Log(engineText("*** invalid filtered profile statistics data ***"));
        return;
    }
    const DoubleArray F = FilteredProfileStats;
    const int fFirst = std::max(0, int(F[0]) - 1);
    const int fLast = std::min(N - 1, int(F[1]) - 1);
    const bool targetSized = CdControlTargetProfileArray.size() >= N;

    DoubleArray adjusted(N);
    std::fill(adjusted.begin(), adjusted.end(), 0.0);
    for (int i = fFirst; i <= fLast; ++i)
        adjusted[i] = FilteredProfileArray[i] - (targetSized ? CdControlTargetProfileArray[i] : 0.0);
    MapProfileToZones(adjusted, F, MappedProfileAdjusted);
    MapProfileToZones(FilteredProfileArray, F, MappedProfileArray);
    tarl::ProfileStatistics::CalculateProfileStatistics(MappedProfileArray, MappedProfileStats, 1, 0, 0);
    UpdateChangesMappedProfileStats(MappedProfileStats, 0, 0);
    UpdateChangesMappedProfileArray(MappedProfileArray, 0, 0);
    UpdateChangesMappedProfileAdjusted(MappedProfileAdjusted, 0, 0);

    TarnVArray modes(Z), status(Z), feedback(Z), mapped(Z);
    for (int k = 0; k < Z; ++k) {
        modes[k] = std::max(ActuatorGlobalMode, k < ActuatorZoneMode.size() ? ActuatorZoneMode[k] : 0);
        status[k] = k < ActuatorZoneStatus.size() ? ActuatorZoneStatus[k] : 0;
        feedback[k] = k < ActuatorFeedbackArray.size() ? ActuatorFeedbackArray[k] : 0.0;
        mapped[k] = k < MappedProfileArray.size() ? MappedProfileArray[k] : 0.0;
    }
    UpdateChangesActuatorModeHistory(modes, 0, 0);
    UpdateChangesActuatorStatusHistory(status, 0, 0);
    UpdateChangesActuatorFeedbackHistory(feedback, 0, 0);
    UpdateChangesMappedProfileHistory(mapped, 0, 0);

    if (!(F[6] > 1e-6) || !targetSized)
        return;
    CalculateCdControlAdaptiveGain(false);

    DoubleArray targetStats;
    tarl::ProfileStatistics::CalculateProfileStatistics(CdControlTargetProfileArray, targetStats, 0, int(F[0]),
                                                        int(F[1]));
    const double targetAverage = hasStats(targetStats) ? targetStats[3] : 0.0;
    DoubleArray error(N);
    std::fill(error.begin(), error.end(), 0.0);
    for (int i = fFirst; i <= fLast; ++i) {
        error[i] = FilteredProfileArray[i] - F[3] - CdControlTargetProfileArray[i] + targetAverage;
        // A profile spread wider than a double holds overflows the difference from its average:
        // the wider type takes it, and a deviation beyond any double is no value to control on.
        if (!std::isfinite(error[i])) {
            const double wide = static_cast<double>(static_cast<long double>(FilteredProfileArray[i]) - F[3]
                                                    - CdControlTargetProfileArray[i] + targetAverage);
            error[i] = std::isfinite(wide) ? wide : 0.0;
        }
    }
    UpdateChangesCdControlErrorProfileArray(error, 0, 0);

    int lo = fFirst;
    int hi = fLast;
    const bool haveReference = hasStats(SensorReferenceStats) && SensorReferenceStats[6] > 1e-6
                               && SensorReference.size() >= N;
    if (haveReference) {
        lo = std::max(lo, int(SensorReferenceStats[0]) - 1);
        hi = std::min(hi, int(SensorReferenceStats[1]) - 1);
    }

    // Expected effect of the positions moved since the last action; skipped while the gain is
    // too small to divide by.
    if (!ControlActionPending && hasStats(ActuatorFeedbackStats) && hasStats(FeedbackReferenceStats)
        && std::fabs(AdaptiveGain) > 1e-6 && ActuatorFeedbackArray.size() >= Z && FeedbackReference.size() >= Z
        && int(ModelMatrix.RowCount()) == N && int(ModelMatrix.ColumnCount()) == Z
        && CdControlModelDeltaArray.size() >= N && CdControlRemainingErrorArray.size() >= N) {
        // Feedbacks that moved across more than a double holds (far apart and far from their
        // reference) overflow the move or its effect, though the effect may lie well inside: the
        // wider type takes them. An effect beyond any double is no expectation to show or to
        // compare with; the arrays then stay as they were.
        const auto expectedEffect = [&](auto zero, DoubleArray& delta, DoubleArray& remaining) {
            using Real = decltype(zero);
            QVarLengthArray<Real, 256> x(Z);
            for (int k = 0; k < Z; ++k)
                x[k] = (Real(ActuatorFeedbackArray[k]) - ActuatorFeedbackStats[3] - FeedbackReference[k]
                        + FeedbackReferenceStats[3])
                       / AdaptiveGain;
            for (int i = lo; i <= hi; ++i) {
                const std::complex<double>* g = ModelMatrix.Row(unsigned(i));
                Real d = zero;
                for (int k = 0; k < Z; ++k)
                    d += g[k].real() * x[k];
                delta[i] = double(d);
                remaining[i] = double(error[i] + d);
                if (!std::isfinite(delta[i]) || !std::isfinite(remaining[i]))
                    return false;
            }
            return true;
        };
        DoubleArray delta(N);
        std::fill(delta.begin(), delta.end(), 0.0);
        DoubleArray remaining = CdControlRemainingErrorArray;
        const bool expected = expectedEffect(0.0, delta, remaining) || expectedEffect(0.0L, delta, remaining);
        if (expected) {
            CdControlModelDeltaArray = delta;
            CdControlRemainingErrorArray = remaining;
            tarl::ProfileStatistics::CalculateProfileStatistics(CdControlModelDeltaArray, CdControlModelDeltaStats, F[3],
                                                                1, 0, 0);
            tarl::ProfileStatistics::CalculateProfileStatistics(CdControlRemainingErrorArray,
                                                                CdControlRemainingErrorStats, F[3], 1, 0, 0);
            UpdateChangesCdControlModelDeltaStats(CdControlModelDeltaStats, 0, 0);
            UpdateChangesCdControlModelDeltaArray(CdControlModelDeltaArray, 0, 0);
            UpdateChangesCdControlRemainingErrorStats(CdControlRemainingErrorStats, 0, 0);
            UpdateChangesCdControlRemainingErrorArray(CdControlRemainingErrorArray, 0, 0);
        }
    }

    // Measured change since the sensor reference, smoothed over about one zone.
    if (haveReference && CdControlSensorDeltaArray.size() >= N) {
        std::fill(CdControlSensorDeltaArray.begin(), CdControlSensorDeltaArray.end(), 0.0);
        const int h =
            std::max(0, reachInDataboxes(tarl::algo::vmath::Round(DataboxesPerZone * CdControlSensorDeltaFilter, 0), N));
        const double offset = -F[3] + SensorReferenceStats[3];
        for (int i = lo; i <= hi; ++i) {
            const int from = std::max(lo, i - h);
            const int to = std::min(hi, i + h);
            double sum = 0.0;
            for (int j = from; j <= to; ++j)
                sum += FilteredProfileArray[j] - SensorReference[j] + offset;
            CdControlSensorDeltaArray[i] = sum / (to - from + 1);
            // Changes near the largest double overflow the sum, though their mean lies among
            // them: the wider type holds it. A mean beyond any double is no value to show.
            if (!std::isfinite(CdControlSensorDeltaArray[i])) {
                long double wide = 0.0L;
                for (int j = from; j <= to; ++j)
                    wide += static_cast<long double>(FilteredProfileArray[j]) - SensorReference[j]
                            - static_cast<long double>(F[3]) + SensorReferenceStats[3];
                const double mean = static_cast<double>(wide / (to - from + 1));
                CdControlSensorDeltaArray[i] = std::isfinite(mean) ? mean : 0.0;
            }
        }
        tarl::ProfileStatistics::CalculateProfileStatistics(CdControlSensorDeltaArray, CdControlSensorDeltaStats, F[3],
                                                            1, 0, 0);
        UpdateChangesCdControlSensorDeltaStats(CdControlSensorDeltaStats, 0, 0);
        UpdateChangesCdControlSensorDeltaArray(CdControlSensorDeltaArray, 0, 0);
    }

    tarl::ProfileStatistics::CalculateProfileStatistics(MappedTargetProfileArray, MappedTargetProfileStats, F[3], 0, 0,
                                                        0);
    UpdateChangesMappedTargetProfileStats(MappedTargetProfileStats, 0, 0);
    tarl::ProfileStatistics::CalculateProfileStatistics(CdControlTargetProfileArray, CdControlTargetProfileStats, F[3],
                                                        0, 0, 0);
    UpdateChangesCdControlTargetProfileStats(CdControlTargetProfileStats, 0, 0);
}

void CdControlCalculations::CheckCdControlErrorProfileArray(const TarnVArray& values, int index)
{
    if (!Started)
        return;
    static const char* method = "cdcontrol::CdControlCalculations::CheckCdControlErrorProfileArray";
    const int N = NbrDataboxes;
    const int Z = NbrZones;
    if (VerboseLevel >= 1)
        engineTrace(method) << "error profile update..";
    if (storeValues(CdControlErrorProfileArray, N, values, index) < 1)
        return;
    if (!hasStats(FilteredProfileStats))
        return;
    const double r = FilteredProfileStats[3];
    if (!tarl::ProfileStatistics::CalculateProfileStatistics(CdControlErrorProfileArray, CdControlErrorProfileStats, r,
                                                             1, 0, 0))
        return;
    UpdateChangesCdControlErrorProfileStats(CdControlErrorProfileStats, 0, 0);
    MapProfileToZones(CdControlErrorProfileArray, CdControlErrorProfileStats, MappedErrorProfileArray);
    tarl::ProfileStatistics::CalculateProfileStatistics(MappedErrorProfileArray, MappedErrorProfileStats, r, 1, 0, 0);
    if (hasStats(MappedErrorProfileStats))
        MappedErrorProfileStats[3] = r;
    UpdateChangesMappedErrorProfileStats(MappedErrorProfileStats, 0, 0);
    UpdateChangesMappedErrorProfileArray(MappedErrorProfileArray, 0, 0);
    if (!(CdControlErrorProfileStats[6] > 1e-6))
        return;

    if (!ControlActionPending && ControlCounter > 0)
        --ControlCounter;
    if (ControlCounter <= 0 && ActuatorGlobalMode == 0) {
        UpdateChangesCdControlCounter(ControlCounter);
        if (FilterDepthMinimum < FilterDepthMaximum) {
            const double q = FilteredProfileStats[8];
            const double L = FilteredProfile2SigmaLimit;
            // The adaption's bound may lie beyond the longest filter (an adaption factor below a
            // moving-average parameter counts 0.1 steps up to a thousand); a deeper filter would
            // be refused at every profile and the control would stand still for good.
            const int deepest = std::min(FilterDepthMaximum, LongestFilterDepth);
            if (FilterDepth < deepest && q < L)
                FilterDepth = std::min(FilterDepth + 2, deepest);
            else if (FilterDepth > FilterDepthMinimum && q > 1.5 * L)
                FilterDepth = FilterDepthMinimum;
        }
        if (hasStats(ActuatorFeedbackStats) && hasStats(FeedbackReferenceStats) && ActuatorFeedbackArray.size() >= Z
            && FeedbackReference.size() >= Z && ActuatorPositionChange.size() >= Z) {
            for (int k = 0; k < Z; ++k)
                ActuatorPositionChange[k] = ActuatorFeedbackArray[k] - ActuatorFeedbackStats[3] - FeedbackReference[k]
                                            + FeedbackReferenceStats[3];
        }
        calculateCdControlOutput();
        if (StartMachineRemainingDelay()) {
            ControlActionPending = true;
            ControlCounter = FilterDepth;
            FeedbackReference = ActuatorFeedbackArray;
            FeedbackReferenceStats = ActuatorFeedbackStats;
        }
    }
    UpdateChangesCdControlCounter(ControlCounter);
}

void CdControlCalculations::CheckMappedTargetProfileArray(const TarnVArray& values, int start)
{
    const int Z = NbrZones;
    const qint64 k = MappedTargetProfileIndex;
    const int count = values.size();
    if (VerboseLevel >= 1)
        engineTrace("cdcontrol::CdControlCalculations::CheckMappedTargetProfileArray") << "mapped target profile update..";
    if (Z <= 0 || k < 0 || start < 0 || start >= Z * (k + 1) || qint64(start) + count <= Z * k
        || MappedTargetProfileArray.size() < Z)
        return;
    // Another row selected starts from no target: an element of it that is no number is no
    // target (0), never the target of the row held before, which would be controlled to (and
    // spread onto the databoxes) as if it belonged to the selected row.
    if (MappedTargetProfileRowHeld >= 0 && MappedTargetProfileRowHeld != k)
        FillArray(MappedTargetProfileArray, 0.0);
    MappedTargetProfileRowHeld = int(k);
    const qint64 from = std::max<qint64>(start, Z * k);
    const qint64 to = std::min<qint64>(qint64(start) + count, Z * (k + 1));
    for (qint64 e = from; e < to; ++e) {
        double v = 0.0;
        if (profileValue(values[int(e - start)], v))
            MappedTargetProfileArray[int(e - Z * k)] = v;
    }
    if (!FilteredProfileStats.isEmpty()) {
        tarl::ProfileStatistics::CalculateProfileStatistics(MappedTargetProfileArray, MappedTargetProfileStats,
                                                            FilteredProfileStats[qMin(3, FilteredProfileStats.size() - 1)],
                                                            0, 0, 0);
        UpdateChangesMappedTargetProfileStats(MappedTargetProfileStats, 0, 0);
    }

    SpreadMappedTargetProfile();
}

// The active mapped target row spread onto the databoxes through the response shape, published
// as the databox target profile; a target that changed restarts the count in auto.
void CdControlCalculations::SpreadMappedTargetProfile()
{
    const int Z = NbrZones;
    const int N = NbrDataboxes;
    if (Z <= 0 || N <= 0 || MappedTargetProfileArray.size() < Z || CdControlMapping.size() < Z)
        return;
    CdControlTargetProfileArray.resize(N);
    // Zones whose responses overlap (a mapping written with centres close together) add their
    // shares at one databox: targets near the largest double pass it, though each share does not.
    // The wider type holds the sum; one beyond any double is the largest target of its sign.
    std::vector<long double> spread(size_t(N), 0.0L);
    // The response vanishes beyond |DataboxesPerZone| x width databoxes from a zone's centre.
    const double reachValue = std::fabs(DataboxesPerZone * ActuatorResponseWidth);
    const int reach = std::isfinite(reachValue) && reachValue < N ? int(std::ceil(reachValue)) + 1 : N;
    for (int i = 0; i < Z; ++i) {
        const double target = MappedTargetProfileArray[i];
        const double centre = CdControlMapping[i];
        if (target == 0.0 || !std::isfinite(centre))
            continue;
        int from = 0;
        int to = 0;
        if (!indexWindow(std::floor(centre) - reach, std::ceil(centre) + reach, 1, N, from, to))
            continue;
        for (int j = from; j <= to; ++j)
            spread[size_t(j - 1)] += static_cast<long double>(ResponseShape(j - centre, 0.0, 1.0)) * target;
    }
    constexpr long double largest = std::numeric_limits<double>::max();
    for (int j = 0; j < N; ++j)
        CdControlTargetProfileArray[j] = static_cast<double>(std::clamp(spread[size_t(j)], -largest, largest));
    targetSpreadFromTheRow = true;
    if (UpdateChangesCdControlTargetProfileArray(CdControlTargetProfileArray, 0, 0) != 0 && ActuatorGlobalMode == 0) {
        ControlCounter = FilterDepth;
        UpdateChangesCdControlCounter(ControlCounter);
    }
}

// The databox target is the row in force spread through the model: the zones' response shapes
// where the mapping puts them. A model changed since (response width or shape, zone-to-databox
// ratio, mapping) would leave it spread over shapes and centres no longer in force, and the loop
// would control the profile to a target that lies between the zones. A target written directly
// by another stays as written.
void CdControlCalculations::spreadTargetOverTheModelInForce()
{
    if (targetSpreadFromTheRow && !rebuildingModel)
        SpreadMappedTargetProfile();
}

void CdControlCalculations::CheckCdControlTargetProfileArray(const TarnVArray& values, int index)
{
    if (VerboseLevel >= 1)
        engineTrace("cdcontrol::CdControlCalculations::CheckCdControlTargetProfileArray")
            << "CD control target profile update..";
    const DoubleArray before = CdControlTargetProfileArray;
    if (storeValues(CdControlTargetProfileArray, NbrDataboxes, values, index) <= 0)
        return;
    // A target written by another (not the spread coming back) is that one's from now on.
    if (CdControlTargetProfileArray != before)
        targetSpreadFromTheRow = false;
    if (hasStats(FilteredProfileStats)) {
        tarl::ProfileStatistics::CalculateProfileStatistics(CdControlTargetProfileArray, CdControlTargetProfileStats,
                                                            FilteredProfileStats[3], 0, 0, 0);
        UpdateChangesCdControlTargetProfileStats(CdControlTargetProfileStats, 0, 0);
    }
}

void CdControlCalculations::ClearMappedTargetProfile()
{
    FillArray(MappedTargetProfileArray, 0.0);
    MappedTargetProfileRowHeld = MappedTargetProfileIndex;
    FillArray(CdControlTargetProfileArray, 0.0);
    publishClearedOrSampledTarget();
}

// A row published unchanged reaches no slot, so the databox target cleared above is spread again
// from the row in force; otherwise it would stay 0 (a repeated sample) or keep showing a target
// written directly that is no longer in force (a repeated clear).
void CdControlCalculations::publishClearedOrSampledTarget()
{
    if (UpdateChangesMappedTargetProfileArray(MappedTargetProfileArray, 0, 0) == 0) {
        SpreadMappedTargetProfile();
        return;
    }
    if (ActuatorGlobalMode == 0) {
        ControlCounter = FilterDepth;
        UpdateChangesCdControlCounter(ControlCounter);
    }
}

void CdControlCalculations::SampleMappedTargetProfile()
{
    // Before the first filtered profile of a run (the target row may be the one kept from the
    // last run), or with a mapped profile that has no valid zone, there is nothing to sample:
    // the target in force stays, rather than being wiped to no target at all.
    if (!hasStats(MappedProfileStats) || !(MappedProfileStats[0] >= 1.0)
        || !(MappedProfileStats[1] >= MappedProfileStats[0]))
        return;
    FillArray(MappedTargetProfileArray, 0.0);
    MappedTargetProfileRowHeld = MappedTargetProfileIndex;
    FillArray(CdControlTargetProfileArray, 0.0);
    const int from = std::max(0, int(MappedProfileStats[0]) - 1);
    const int to = std::min({int(MappedProfileStats[1]), int(MappedTargetProfileArray.size()),
                             int(MappedProfileArray.size())});
    for (int i = from; i < to; ++i) {
        MappedTargetProfileArray[i] = MappedProfileArray[i] - MappedProfileStats[3];
        // A mapped profile spread wider than a double holds: the wider type takes the
        // difference, and one beyond any double is no target to control to.
        if (!std::isfinite(MappedTargetProfileArray[i])) {
            const double wide = static_cast<double>(static_cast<long double>(MappedProfileArray[i])
                                                    - MappedProfileStats[3]);
            MappedTargetProfileArray[i] = std::isfinite(wide) ? wide : 0.0;
        }
    }
    publishClearedOrSampledTarget();
}

} // namespace cdcontrol
