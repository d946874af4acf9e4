// Where each actuator zone acts in the scanner's databoxes: the ratio from the two bump-test
// points, the shrinkage-aware mapping fit, and mappings written from outside.

#include "cdcontrolcalculations.h"

#include "cdcontroltrace_p.h"

#include "algo/vmath.h"

#include <cmath>

namespace cdcontrol {

namespace {
const char* const MappingMethod = "cdcontrol::CdControlCalculations::calculateCdMapping";
const char* const RatioMethod = "cdcontrol::CdControlCalculations::CalculateZoneToDataboxRatio";

bool finite(double v) { return std::isfinite(v); }

// How far, in databoxes, a fitted mapping may pass from a bump-test point before the fit counts
// as failed; a sound solve misses by rounding only.
constexpr double MaxFitMiss = 0.01;
} // namespace

bool CdControlCalculations::BumpTestReversed() const
{
    const double span = ZoneDistance(BumpTestZoneLow, BumpTestZoneHigh);
    return BumpTestZoneLow > 0 && BumpTestZoneHigh > 0 && BumpTestDataboxLow > 0 && BumpTestDataboxHigh > 0 &&
           std::abs(span) > 1e-6 && (BumpTestDataboxHigh - BumpTestDataboxLow) / span < 0;
}

void CdControlCalculations::CalculateZoneToDataboxRatio()
{
    const int zoneLow = BumpTestZoneLow;
    const int zoneHigh = BumpTestZoneHigh;
    const double databoxLow = BumpTestDataboxLow;
    const double databoxHigh = BumpTestDataboxHigh;
    if (!(zoneLow > 0 && zoneHigh > 0 && zoneLow != zoneHigh && databoxLow > 0 && databoxHigh > 0 &&
          databoxLow != databoxHigh && finite(databoxLow) && finite(databoxHigh)))
        return;
    const double span = ZoneDistance(zoneLow, zoneHigh);
    if (std::abs(span) <= 1e-6) {
        if (VerboseLevel > 0)
            engineTrace(RatioMethod) << "no width between bump test zones" << zoneLow << "and" << zoneHigh;
        return;
    }
    const double ratio = (databoxHigh - databoxLow) / span;
    if (ratio < 0) {
        // A reversed bump test would make every later model step give up without a word; refuse
        // it once per setting so that the operator sees why the model is not updated.
        const QString text = QStringLiteral("*** bump test reversed: zone %1 at databox %2, zone %3 at databox %4, "
                                            "model not updated ***")
                                 .arg(zoneLow)
                                 .arg(databoxLow)
                                 .arg(zoneHigh)
                                 .arg(databoxHigh);
        if (text != lastReversedBumpTest) {
            lastReversedBumpTest = text;
            Log(text);
        }
        return;
    }
    lastReversedBumpTest.clear();
    DataboxesPerZone = ratio;
    CalculateActuatorResponse(0, 0, 1);
}

void CdControlCalculations::calculateCdMapping(DoubleArray& mapping, int zoneLow, double databoxLow, int zoneHigh,
                                               double databoxHigh, int mode)
{
    if (mode != 0) {
        if (VerboseLevel > 0)
            engineTrace(MappingMethod) << "unknown mapping mode" << mode;
        return;
    }
    const int zones = mapping.size();
    const double actuatorWidth = ActuatorPhysicalWidth;
    const double databoxWidth = DataboxPhysicalWidth;
    const double span = ZoneDistance(zoneLow, zoneHigh);
    auto x = [&](double zone) { return zoneLow + ZoneDistance(zoneLow, zone); };

    ComplexMatrix c(6, 1);
    // Equal bump-test points, a zero span or zero widths make the fit divide by zero: refuse the
    // fit, which then ends as a failed solve does (every zone at 0).
    const bool usable = zones > 0 && std::abs(span) > 1e-6 && std::abs(databoxHigh - databoxLow) > 1e-6 &&
                        actuatorWidth > 1e-6 && databoxWidth > 1e-6 && finite(databoxLow) && finite(databoxHigh) &&
                        finite(actuatorWidth) && finite(databoxWidth) && finite(ShrinkageEdges);
    if (usable) {
        const double shrinkage = 1 - (databoxHigh - databoxLow) * databoxWidth / (span * actuatorWidth);
        const double edgeSlope = (1 - ShrinkageEdges * shrinkage) * actuatorWidth / databoxWidth;
        const double middle = x((zones + 1) * 0.5);
        const double rowAt[6] = {double(zoneLow), x(zoneHigh), x(1), x(zones), middle, middle};
        const int derivative[6] = {0, 0, 1, 1, 2, 3};
        const double rhs[6] = {databoxLow, databoxHigh, edgeSlope, edgeSlope, 0, 0};

        ComplexMatrix a(6, 6);
        ComplexMatrix b(6, 1);
        for (int r = 0; r < 6; ++r) {
            b(r, 0) = rhs[r];
            for (int k = 0; k < 6; ++k) {
                const int d = derivative[r];
                if (k < d)
                    continue;
                double factor = 1;
                for (int j = 0; j < d; ++j)
                    factor *= k - j;
                a(r, k) = factor * std::pow(rowAt[r], k - d);
            }
        }
        if (VerboseLevel >= 3) {
            printEngineMatrix(MappingMethod, " input vector:", b);
            printEngineMatrix(MappingMethod, " input matrix:", a);
        }
        try {
            c = a.Solve(b);
            for (unsigned k = 0; k < 6; ++k)
                if (!finite(c(k, 0).real()))
                    throw math::matrix_error("matrixT::Solve(): Singular matrix!");
            // Zone coordinates crowded together (edge zones of almost no width) leave the
            // powers of x nearly alike: the solve then returns a polynomial that misses the
            // very points it was fitted through. Such a system is as good as singular.
            const auto missed = [&](double at, double databox) {
                double value = 0;
                double power = 1;
                for (unsigned k = 0; k < 6; ++k) {
                    value += c(k, 0).real() * power;
                    power *= at;
                }
                return !(std::abs(value - databox) <= MaxFitMiss);
            };
            if (missed(rowAt[0], databoxLow) || missed(rowAt[1], databoxHigh))
                throw math::matrix_error("matrixT::Solve(): Near singular matrix, fit misses the bump test points!");
            lastMappingFitError.clear();
        } catch (const math::matrix_error& e) {
            printMatrixError(e.what());
            // Every candidate fit of a correlation run shares this system: one line is enough.
            const QString text = QStringLiteral("*** mapping fit failed: %1 ***").arg(QString::fromLatin1(e.what()));
            if (text != lastMappingFitError) {
                lastMappingFitError = text;
                Log(text);
            }
            c = ComplexMatrix(6, 1);
        }
        if (VerboseLevel >= 3)
            printEngineMatrix(MappingMethod, " solution:", c);
    } else if (VerboseLevel > 0) {
        engineTrace(MappingMethod) << "bump test points or widths unusable, no fit";
    }

    double coefficient[6];
    for (unsigned k = 0; k < 6; ++k)
        coefficient[k] = c(k, 0).real();
    for (int m = 1; m <= zones; ++m) {
        const double xm = usable ? x(m) : 0.0;
        double value = 0;
        double power = 1;
        for (int k = 0; k < 6; ++k) {
            value += coefficient[k] * power;
            power *= xm;
        }
        mapping[m - 1] = tarl::algo::vmath::Round(value, 6);
    }
}

void CdControlCalculations::FillDefaultMapping(DoubleArray& mapping) const
{
    const int zones = mapping.size();
    const double databoxes = NbrDataboxes;
    if (zones > 3) {
        // The second zone on databox 1, the second-last on the last databox.
        for (int i = 0; i < zones; ++i)
            mapping[i] = (databoxes - 1) * (i - 1) / (zones - 3) + 1;
    } else {
        // Too few zones for that line: spread them evenly, each centred on its share of the web.
        for (int i = 0; i < zones; ++i)
            mapping[i] = (i + 0.5) * databoxes / zones + 0.5;
    }
}

bool CdControlCalculations::TakeCdControlMappingValues(const TarnVArray& values, int start, bool& defaulted)
{
    defaulted = false;
    const int zones = NbrZones;
    const int count = qMin(values.size(), zones - start);
    if (count <= 0 || start < 0 || NbrDataboxes <= 0 || CdControlMapping.size() != zones)
        return false;
    for (int i = start; i < start + count; ++i) {
        // A centre that holds nothing (an empty value requested, a NULL read back from the store)
        // is no centre: Qt reads one of type double as databox 0 and reports success.
        const QVariant& value = values[i - start];
        bool ok = false;
        const double v = value.toDouble(&ok);
        if (ok && !value.isNull() && finite(v))
            CdControlMapping[i] = v;
    }
    if (std::abs(CdControlMapping[CdControlMapping.size() / 2]) < 1e-6) {
        FillDefaultMapping(CdControlMapping);
        defaulted = true;
    }
    return true;
}

void CdControlCalculations::SetCdControlMapping(const TarnVArray& values, int start)
{
    if (!Started)
        return;
    bool defaulted = false;
    if (!TakeCdControlMappingValues(values, start, defaulted))
        return;
    if (defaulted)
        UpdateChangesCdControlMapping(CdControlMapping, 0, 0);
    CalculateResponseSumAndDiff(0, 1);
    CalculateCdControlMatrices();
}

void CdControlCalculations::ResetBumpTestDataboxFilters()
{
    LowerDataboxReference = tarl::algo::vmath::Round(BumpTestDataboxLow, 0);
    LowerDataboxFilter.fillFilter(LowerDataboxReference, CdControlCorrelationDepth);
    UpperDataboxReference = tarl::algo::vmath::Round(BumpTestDataboxHigh, 0);
    UpperDataboxFilter.fillFilter(UpperDataboxReference, CdControlCorrelationDepth);
    LowerDataboxFilterBase = int(LowerDataboxReference);
    UpperDataboxFilterBase = int(UpperDataboxReference);
}

} // namespace cdcontrol
