// Response model of one actuator zone, its sum and alternating difference across the web, the
// shrinkage profile, and the fixed sequence that rebuilds the model after a geometry change.

#include "cdcontrolcalculations.h"

#include "cdcontroltrace_p.h"

#include "algo/profilestatistics.h"
#include "algo/vmath.h"

#include <cmath>

namespace cdcontrol {

namespace {
constexpr double Pi = 3.141592653589793;
}

double CdControlCalculations::ZoneWidthFactor(int zone) const
{
    if (zone <= EdgeZoneNbrPerSide || zone > NbrZones - EdgeZoneNbrPerSide)
        return EdgeZoneWidthPercent / 100.0;
    return 1.0;
}

double CdControlCalculations::ZoneDistance(double a, double b) const
{
    if (std::abs(a - b) <= 1e-6)
        return 0.0;
    const int fa = int(tarl::algo::vmath::Round(a, 0));
    const int fb = int(tarl::algo::vmath::Round(b, 0));
    double d = ZoneWidthFactor(fa) * (fa - a + 0.5);
    for (int i = qMin(fa, fb) + 1; i < qMax(fa, fb); ++i)
        d += ZoneWidthFactor(i);
    d += ZoneWidthFactor(fb) * (b - fb + 0.5);
    return a <= b ? d : -d;
}

double CdControlCalculations::ResponseShape(double x, double width, double scale) const
{
    const double w = ActuatorResponseWidth;
    double half = width / 2;
    double divisor = scale;
    if (std::abs(half) < 1e-6) {
        half = DataboxesPerZone * w / 2;
        divisor = scale * w / 2;
    }
    // A response without width (or with a reversed one) acts nowhere, rather than dividing by 0;
    // an offset or shape that is no number reaches no databox either.
    const double mode = ActuatorResponseMode;
    if (!(half > 1e-9) || !std::isfinite(half) || !std::isfinite(x) || !std::isfinite(mode))
        return 0.0;

    if (std::abs(mode) < 1e-6) {
        if (std::abs(divisor) < 1e-12 || std::abs(x) > half)
            return 0.0;
        return (0.5 + 0.5 * std::cos(Pi * x / half)) / divisor;
    }

    if (std::abs(w) < 1e-12)
        return 0.0;
    const double X = std::abs(x);
    const double h = half / 2;
    const double h2 = h * h;
    const double h3 = h2 * h;
    const double M = mode;
    double p;
    if (X <= h) {
        p = M - (15 * M + 3) / (16 * h2) * X * X + (3 * M + 1) / (8 * h3) * X * X * X;
    } else if (X <= 2 * h) {
        const double y = 2 * h - X;
        p = (1 - M) / 2 + (9 * M - 3) / (16 * h2) * y * y + (1 - M) / (8 * h3) * y * y * y;
    } else if (X <= 3 * h) {
        const double z = X - 2 * h;
        p = (1 - M) / 2 + (9 * M - 3) / (16 * h2) * z * z - M / (4 * h3) * z * z * z;
    } else if (X <= 4 * h) {
        const double v = 4 * h - X;
        p = -(3 * M - 9) / (16 * h2) * v * v - v * v * v / (4 * h3);
    } else {
        p = 0.0;
    }
    return p / (w / 2);
}

void CdControlCalculations::CalculateActuatorResponse(double centre, double width, double scale)
{
    if (!Started || ActuatorResponseArray.size() <= 1 || !(DataboxesPerZone >= 1))
        return;
    if (width < 1e-6 && !(ActuatorResponseWidth >= 1 && ActuatorResponseWidth <= 10))
        return;
    const int n = ActuatorResponseArray.size();
    if (centre < 1e-6)
        centre = (n + 1) / 2;
    for (int i = 1; i <= n; ++i)
        ActuatorResponseArray[i - 1] = ResponseShape(i - centre, width, scale);
    UpdateChangesActuatorResponseArray(ActuatorResponseArray, 0, 0);
    tarl::ProfileStatistics::CalculateProfileStatistics(ActuatorResponseArray, ActuatorResponseStats, 1, 0, 0);
    UpdateChangesActuatorResponseStats(ActuatorResponseStats, 0, 0);
    CalculateResponseSumAndDiff(0, 1);
}

void CdControlCalculations::CalculateResponseSumAndDiff(double width, double scale)
{
    const int zones = NbrZones;
    const int databoxes = NbrDataboxes;
    if (!Started || zones <= 0 || databoxes <= 0)
        return;
    if (CdControlMapping.size() != zones || ActuatorResponseSum.size() != databoxes ||
        ActuatorResponseDiff.size() != databoxes)
        return;
    FillArray(ActuatorResponseSum, 0.0);
    FillArray(ActuatorResponseDiff, 0.0);
    for (int i = 1; i <= zones; ++i) {
        const double centre = CdControlMapping[i - 1];
        const bool odd = (i % 2) == 1;
        for (int j = 1; j <= databoxes; ++j) {
            const double v = ResponseShape(j - centre, width, scale);
            ActuatorResponseSum[j - 1] += v;
            ActuatorResponseDiff[j - 1] += odd ? v : -v;
        }
    }
    UpdateChangesActuatorResponseSum(ActuatorResponseSum, 0, 0);
    UpdateChangesActuatorResponseDiff(ActuatorResponseDiff, 0, 0);
    spreadTargetOverTheModelInForce();
}

// There are only N - 1 neighbour pairs, but the shrinkage publication is a per-zone array: the
// N - 1 values are computed and their statistics taken over them alone, and the published array
// carries a 0 for the last zone.
void CdControlCalculations::CalculateShrinkageProfile()
{
    if (!Started)
        return;
    CalculateZoneToDataboxRatio();
    const int zones = NbrZones;
    if (zones <= 1 || CdControlMapping.size() != zones)
        return;
    if (ShrinkageProfileArray.size() != zones && ShrinkageProfileArray.size() != zones - 1)
        return;
    DoubleArray pairs(zones - 1);
    for (int i = 1; i <= zones - 1; ++i) {
        const double x = ZoneDistance(i, i + 1) * ActuatorPhysicalWidth;
        if (x > 1e-6)
            pairs[i - 1] = (x - (CdControlMapping[i] - CdControlMapping[i - 1]) * DataboxPhysicalWidth) / x * 100;
        else
            pairs[i - 1] = 0.0;
    }
    for (int i = 0; i < ShrinkageProfileArray.size(); ++i)
        ShrinkageProfileArray[i] = i < pairs.size() ? pairs[i] : 0.0;
    tarl::ProfileStatistics::CalculateProfileStatistics(pairs, ShrinkageProfileStats, 0, 0, 0);
    UpdateChangesShrinkageProfileStats(ShrinkageProfileStats, 0, 0);
    UpdateChangesShrinkageProfileArray(ShrinkageProfileArray, 0, 0);
}

void CdControlCalculations::RecalculateModel(int mappingArgument)
{
    if (!Started)
        return;
    // Each step that changes the model would spread the target again; it is spread once, over
    // the model the rebuild leaves in force (also where it stops part way).
    const bool outer = rebuildingModel;
    rebuildingModel = true;
    rebuildModel(mappingArgument);
    rebuildingModel = outer;
    spreadTargetOverTheModelInForce();
}

void CdControlCalculations::rebuildModel(int mappingArgument)
{
    CalculateZoneToDataboxRatio();
    if (NbrZones <= 0 || NbrDataboxes <= 0 || !(DataboxesPerZone > 1e-6))
        return;
    // A reversed bump test has been refused (and reported) above: the model in force stays.
    if (BumpTestReversed())
        return;
    if (CdControlMapping.size() != NbrZones)
        return;
    calculateCdMapping(CdControlMapping, BumpTestZoneLow, BumpTestDataboxLow, BumpTestZoneHigh, BumpTestDataboxHigh,
                       mappingArgument);
    // A fit that failed or was refused leaves every zone at databox 0. The mapping's own binding
    // only sees writes by others, so the engine puts the default mapping in place itself, as it
    // does for any unset mapping written to it.
    if (std::abs(CdControlMapping[CdControlMapping.size() / 2]) < 1e-6)
        FillDefaultMapping(CdControlMapping);
    UpdateChangesCdControlMapping(CdControlMapping, 0, 0);
    CalculateResponseSumAndDiff(0, 1);
    CalculateShrinkageProfile();
    CalculateCdControlMatrices();
}

} // namespace cdcontrol
