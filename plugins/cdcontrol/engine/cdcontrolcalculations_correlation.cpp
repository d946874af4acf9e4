// Transport delay, sensor reference and the correlation of modelled and measured control effects.

#include "cdcontrolcalculations.h"
#include "cdcontrolinput_p.h"
#include "cdcontroltrace_p.h"

#include "algo/vmath.h"

#include <QtGlobal>

#include <algorithm>
#include <cmath>
#include <vector>

namespace cdcontrol {

namespace {

using tarl::algo::vmath;

// Candidate databoxes searched on either side of each bump-test databox.
constexpr int CandidateSpan = 10;
constexpr int CandidatesPerSide = 2 * CandidateSpan + 1;

// Sums of deltas near the largest double, and their squares, do not fit a double: they are
// taken in the wider type and only the result, back in the deltas' range, is a double again.
using Wide = long double;
using WidePrefix = std::vector<Wide>;

// Sum of a[from..to] from a prefix-sum table (prefix[i] = sum of a[0..i-1]).
inline Wide rangeSum(const WidePrefix& prefix, int from, int to)
{
    return prefix[size_t(to) + 1] - prefix[size_t(from)];
}

template <typename T>
void prefixSums(const T* a, int n, WidePrefix& prefix)
{
    prefix.assign(size_t(n) + 1, 0.0L);
    for (int i = 0; i < n; ++i)
        prefix[size_t(i) + 1] = prefix[size_t(i)] + a[i];
}

// Whether a neighbourhood whose differences sum to s1 and whose magnitudes sum to s2 agrees
// well enough: 1 - s1^2 / s2^2 above the limit.
inline bool similar(Wide s1, Wide s2, double limit)
{
    return s2 > 1e-6L && double(1.0L - (s1 * s1) / (s2 * s2)) > limit;
}

template <typename Array>
void pushFront(Array& trend, const typename Array::value_type& value)
{
    if (trend.isEmpty())
        return;
    std::rotate(trend.begin(), trend.end() - 1, trend.end());
    trend[0] = value;
}

} // namespace

void CdControlCalculations::CalculateMachineTransportDelay()
{
    // The base delay is kept apart from the half scan interval added to it, so that with no
    // usable reel speed the delay stays where it is instead of growing with every profile.
    double base = MachineTransportDelay - MachineTransportDelayScanShare;
    if (MachineReelSpeed > 0.1) {
        const double computed = vmath::Round(MachineWebLength / MachineReelSpeed * 60.0, 0);
        if (std::isfinite(computed))
            base = computed;
    }
    if (!std::isfinite(base))
        base = 30.0;
    double delay = base;
    if (ScannerProfileStats.size() > 10 && std::fabs(ScannerProfileStats[9] - ScannerProfileStats[10]) < 5000)
        delay += vmath::Round(0.5 * ScannerProfileStats[9], 0);
    delay = qBound(5.0, delay, 600.0);
    MachineTransportDelayScanShare = delay - base;
    MachineTransportDelay = delay;
    UpdateChangesMachineTransportDelay(MachineTransportDelay);
}

void CdControlCalculations::MachineRemainingDelayExpired()
{
    CalculateCorrelationWeights();
    calculateCorrelationCoefficients();
    if (VerboseLevel >= 1)
        engineTrace("cdcontrol::CdControlCalculations::MachineRemainingDelayExpired")
            << "saving filtered profile to sensor reference..";
    SensorReference = FilteredProfileArray;
    SensorReferenceStats = FilteredProfileStats;
    ControlActionPending = false;
}

void CdControlCalculations::CalculateCorrelationWeights()
{
    if (CdControlModelDeltaStats.size() < 4 || CdControlModelDeltaArray.isEmpty() || CdControlModelDeltaFiltered.isEmpty()
        || CdControlSensorDeltaArray.isEmpty() || CdControlSensorDeltaFiltered.isEmpty()
        || CdControlCorrelationWeightArray.isEmpty())
        return;
    const int n = CdControlModelDeltaArray.size();
    const int f = int(CdControlModelDeltaStats[0] - 1);
    const int l = int(CdControlModelDeltaStats[1] - 1);
    if (CdControlSensorDeltaArray.size() != n || f < 0 || f >= n || l < 0 || l >= n
        || CdControlModelDeltaFiltered.size() < n || CdControlSensorDeltaFiltered.size() < n
        || CdControlCorrelationWeightArray.size() < n)
        return;
    FillArray(CdControlModelDeltaFiltered, 0.0);
    FillArray(CdControlSensorDeltaFiltered, 0.0);
    FillArray(CdControlCorrelationWeightArray, 0.0);

    const int h = reachInDataboxes(vmath::Round(DataboxesPerZone * CdControlCorrelationFilter, 0), n);
    const double modelAverage = CdControlModelDeltaStats[3];
    const double sensorAverage = CdControlSensorDeltaStats.size() > 3 ? CdControlSensorDeltaStats[3] : 0.0;
    WidePrefix modelPrefix, sensorPrefix;
    prefixSums(CdControlModelDeltaArray.constData(), n, modelPrefix);
    prefixSums(CdControlSensorDeltaArray.constData(), n, sensorPrefix);
    for (int i = f; i <= l; ++i) {
        if (h > 0) {
            const int from = std::max(f, i - h);
            const int to = std::min(l, i + h);
            const int count = to - from + 1;
            CdControlModelDeltaFiltered[i] = double(CdControlModelDeltaArray[i] - rangeSum(modelPrefix, from, to) / count);
            CdControlSensorDeltaFiltered[i] = double(CdControlSensorDeltaArray[i] - rangeSum(sensorPrefix, from, to) / count);
        } else {
            CdControlModelDeltaFiltered[i] = CdControlModelDeltaArray[i] - modelAverage;
            CdControlSensorDeltaFiltered[i] = CdControlSensorDeltaArray[i] - sensorAverage;
        }
    }

    const int c = RoundedDataboxesPerZone();
    for (int i = f; i <= l; ++i) {
        if (c <= 0) {
            CdControlCorrelationWeightArray[i] = 1.0;
            continue;
        }
        const int from = std::max(f, i - c);
        const int to = std::min(l, i + c);
        Wide a = 0.0L, b = 0.0L;
        for (int j = from; j <= to; ++j) {
            a += CdControlModelDeltaFiltered[j];
            b += CdControlSensorDeltaFiltered[j];
        }
        a /= (to - from + 1);
        b /= (to - from + 1);
        Wide s1 = 0.0L, s2 = 0.0L;
        for (int j = from; j <= to; ++j) {
            const Wide dm = CdControlModelDeltaFiltered[j] - a;
            const Wide ds = CdControlSensorDeltaFiltered[j] - b;
            s1 += std::fabs(dm - ds);
            s2 += std::fabs(dm) + std::fabs(ds);
        }
        if (similar(s1, s2, CdControlCorrelationWeightLimit))
            CdControlCorrelationWeightArray[i] = 1.0;
    }
    UpdateChangesCdControlModelDeltaFiltered(CdControlModelDeltaFiltered, 0, 0);
    UpdateChangesCdControlSensorDeltaFiltered(CdControlSensorDeltaFiltered, 0, 0);
    UpdateChangesCdControlCorrelationWeightArray(CdControlCorrelationWeightArray, 0, 0);
}

double CdControlCalculations::CorrelationCoefficient(const DoubleArray& x, const DoubleArray& y, const DoubleArray& w,
                                                     int mode)
{
    if (x.isEmpty() || y.isEmpty() || w.isEmpty() || x.size() != y.size() || x.size() != w.size() || mode < 0)
        return 0.0;
    Wide sxy = 0.0L, sxx = 0.0L, syy = 0.0L, sd = 0.0L;
    for (int i = 0; i < x.size(); ++i) {
        const Wide wi = w[i], xi = x[i], yi = y[i];
        sxy += wi * xi * yi;
        sxx += wi * xi * xi;
        syy += wi * yi * yi;
        sd += wi * (xi - yi) * (xi - yi);
    }
    if (mode == 0)
        return sxx * syy > 1e-6L ? double(sxy / std::sqrt(sxx * syy)) : 0.0;
    if (!(sxx + syy > 1e-6L))
        return 0.0;
    const double e = double(1.0L - sd / (sxx + syy));
    if (mode == 2)
        return e >= 0 ? e * e : -(e * e);
    return e;
}

void CdControlCalculations::calculateCorrelationCoefficients()
{
    static const char* method = "cdcontrol::CdControlCalculations::calculateCorrelationCoefficients";
    if (!Started || ActuatorFeedbackStats.isEmpty() || FeedbackReferenceStats.isEmpty()
        || CdControlSensorDeltaStats.isEmpty())
        return;
    const int N = NbrDataboxes;
    const int Z = NbrZones;
    // Failed sensor-delta statistics carry no databox range; a gain near zero cannot be divided by.
    const int f = CdControlSensorDeltaStats.size() > 1 ? int(vmath::Round(CdControlSensorDeltaStats[0], 0)) - 1 : -1;
    const int l = CdControlSensorDeltaStats.size() > 1 ? int(vmath::Round(CdControlSensorDeltaStats[1], 0)) - 1 : -1;
    if (N <= 0 || Z <= 0 || f < 0 || l >= N || f > l || std::fabs(AdaptiveGain) <= 1e-6
        || CdControlSensorDeltaFiltered.size() != N || ActuatorPositionChange.size() < Z)
        return;
    if (VerboseLevel >= 1)
        engineTrace(method) << "calculating correlation coefficients..";

    CalculateZoneToDataboxRatio();
    FillArray(CdControlCorrelationCoeff, -100.0);
    double best = -100.0;
    int bestLow = -1;
    int bestHigh = -1;
    bool haveBest = false;
    // Whether some candidate compares otherwise than the first. Where all compare alike (nothing
    // moved, nothing measured, no databox similar enough to weigh) the first candidate in loop
    // order, ten databoxes below both bump-test databoxes, is the best only by its place: it goes
    // into the trends, but it is no identification to filter on, nor, with a limit of 0 that
    // accepts any coefficient, to write back.
    bool peaked = false;
    const int L = int(vmath::Round(BumpTestDataboxLow, 0));
    const int H = int(vmath::Round(BumpTestDataboxHigh, 0));

    QVarLengthArray<double, 256> x(Z);
    for (int k = 0; k < Z; ++k)
        x[k] = ActuatorPositionChange[k] / AdaptiveGain;

    const int r = reachInDataboxes(vmath::Round(DataboxesPerZone * CdControlCorrelationFilter, 0), N);
    const int c = RoundedDataboxesPerZone();
    // The response of a zone vanishes beyond |DataboxesPerZone| x width databoxes of its centre.
    const double reachValue = std::fabs(DataboxesPerZone * ActuatorResponseWidth);
    const int reach = std::isfinite(reachValue) && reachValue < N ? int(std::ceil(reachValue)) + 1 : N;
    const DoubleArray& S = CdControlSensorDeltaFiltered;

    DoubleArray mapping(Z);
    DoubleArray predicted(N);
    DoubleArray v(N);
    DoubleArray u(N);
    WidePrefix prefix, diffPrefix, sumPrefix;
    std::vector<Wide> diff(size_t(N), 0.0L), total(size_t(N), 0.0L);
    int running = 0;
    for (int h = H - CandidateSpan; h <= H + CandidateSpan; ++h) {
        for (int d = L - CandidateSpan; d <= L + CandidateSpan; ++d, ++running) {
            if (running >= CdControlCorrelationCoeff.size())
                break;
            FillArray(mapping, 0.0);
            calculateCdMapping(mapping, BumpTestZoneLow, d, BumpTestZoneHigh, h, 0);

            FillArray(predicted, 0.0);
            for (int k = 0; k < Z; ++k) {
                const double centre = mapping[k];
                if (x[k] == 0.0 || !std::isfinite(centre))
                    continue;
                int from = 0;
                int to = 0;
                if (!indexWindow(std::floor(centre) - reach - 1, std::ceil(centre) + reach, f, l, from, to))
                    continue;
                for (int i = from; i <= to; ++i)
                    predicted[i] += ResponseShape((i + 1) - centre, 0.0, 1.0) * x[k];
            }

            FillArray(v, 0.0);
            prefixSums(predicted.constData(), N, prefix);
            const Wide wholeAverage = rangeSum(prefix, f, l) / (l - f + 1);
            for (int i = f; i <= l; ++i) {
                if (r > 0) {
                    const int from = std::max(f, i - r);
                    const int to = std::min(l, i + r);
                    v[i] = double(predicted[i] - rangeSum(prefix, from, to) / (to - from + 1));
                } else {
                    v[i] = double(predicted[i] - wholeAverage);
                }
            }

            FillArray(u, 0.0);
            if (c <= 0) {
                for (int i = f; i <= l; ++i)
                    u[i] = 1.0;
            } else {
                for (int i = 0; i < N; ++i) {
                    diff[size_t(i)] = std::fabs(Wide(v[i]) - S[i]);
                    total[size_t(i)] = std::fabs(Wide(S[i])) + std::fabs(v[i]);
                }
                prefixSums(diff.data(), N, diffPrefix);
                prefixSums(total.data(), N, sumPrefix);
                for (int i = f; i <= l; ++i) {
                    const int from = std::max(f, i - c);
                    const int to = std::min(l, i + c);
                    if (similar(rangeSum(diffPrefix, from, to), rangeSum(sumPrefix, from, to),
                                CdControlCorrelationWeightLimit))
                        u[i] = 1.0;
                }
            }

            double q = 100.0 * CorrelationCoefficient(v, S, u, CdControlCorrelationMode);
            if (!std::isfinite(q))
                q = 0.0;
            CdControlCorrelationCoeff[running] = q;
            if (haveBest && q != best)
                peaked = true;
            if (q > best) {
                best = q;
                bestLow = d;
                bestHigh = h;
                haveBest = true;
            }
        }
    }
    UpdateChangesCdControlCorrelationCoeff(CdControlCorrelationCoeff, 0, 0);

    if (best <= -1.0 || !haveBest || bestLow < 0 || bestHigh < 0) {
        if (VerboseLevel >= 1)
            engineTrace(method) << "no valid correlation maximum found..";
        return;
    }
    if (VerboseLevel >= 1)
        engineTrace(method) << "saving correlation trends..";

    const int depth = CdControlCorrelationDepth;
    // The trend may come from an earlier run over another profile (restored at start): a value
    // that is no databox of this profile is no place to start the filter from. While the
    // identification is written back, the newest filtered databox is the one the bump test was
    // given; a bump test that differs was set since, by an operator or a grade change (also while
    // the control was down), and a filter started from the trend would write the old databox back
    // over it.
    const auto startingDatabox = [N, this](const DoubleArray& trend, int inForce) {
        const double newest = trend.isEmpty() ? 0.0 : trend[0];
        if (!(newest > 1e-6 && newest <= N))
            return double(inForce);
        const double rounded = vmath::Round(newest, 0);
        return CdControlCorrelationEnable && rounded != inForce ? double(inForce) : rounded;
    };
    if (LowerDataboxFilter.filterDepth() <= 1) {
        LowerDataboxReference = startingDatabox(CdControlCorrelationTrendLower, L);
        LowerDataboxFilter.fillFilter(LowerDataboxReference, depth);
        LowerDataboxFilterBase = L;
    }
    else if (LowerDataboxFilterBase != L) {
        // Averaged on with the history of other databoxes, the identification would pull the
        // databox just set back towards the old one.
        LowerDataboxReference = L;
        LowerDataboxFilter.fillFilter(LowerDataboxReference, depth);
        LowerDataboxFilterBase = L;
    }
    if (UpperDataboxFilter.filterDepth() <= 1) {
        UpperDataboxReference = startingDatabox(CdControlCorrelationTrendUpper, H);
        UpperDataboxFilter.fillFilter(UpperDataboxReference, depth);
        UpperDataboxFilterBase = H;
    }
    else if (UpperDataboxFilterBase != H) {
        UpperDataboxReference = H;
        UpperDataboxFilter.fillFilter(UpperDataboxReference, depth);
        UpperDataboxFilterBase = H;
    }
    if (peaked && best >= CdControlCorrelationLimit && std::abs(L - bestLow) <= CdControlCorrelationRange
        && std::abs(H - bestHigh) <= CdControlCorrelationRange) {
        LowerDataboxFilter.calculateFilteredValue(bestLow, LowerDataboxReference, depth);
        UpperDataboxFilter.calculateFilteredValue(bestHigh, UpperDataboxReference, depth);
    }

    pushFront(CdControlCorrelationTrendTime, QDateTime::currentDateTime());
    pushFront(CdControlCorrelationTrendCoeff, best);
    pushFront(CdControlCorrelationTrendLowerRaw, double(bestLow));
    pushFront(CdControlCorrelationTrendUpperRaw, double(bestHigh));
    pushFront(CdControlCorrelationTrendLower, LowerDataboxReference);
    pushFront(CdControlCorrelationTrendUpper, UpperDataboxReference);
    UpdateChangesCdControlCorrelationTrendTime(CdControlCorrelationTrendTime, 0, 0);
    UpdateChangesCdControlCorrelationTrendCoeff(CdControlCorrelationTrendCoeff, 0, 0);
    UpdateChangesCdControlCorrelationTrendLowerRaw(CdControlCorrelationTrendLowerRaw, 0, 0);
    UpdateChangesCdControlCorrelationTrendUpperRaw(CdControlCorrelationTrendUpperRaw, 0, 0);
    UpdateChangesCdControlCorrelationTrendLower(CdControlCorrelationTrendLower, 0, 0);
    UpdateChangesCdControlCorrelationTrendUpper(CdControlCorrelationTrendUpper, 0, 0);

    if (CdControlCorrelationEnable) {
        // Candidates reach 10 databoxes past the current ones, so beyond the profile too; the
        // bump-test settings hold databoxes 1 .. N only, and a pair whose databoxes no longer run
        // the way its zones do would be refused as reversed. The zones may be given either way
        // round (the low one at the higher zone number, its databox the higher one too): the
        // databoxes then fall from the low to the high bump-test zone, and still fit them.
        const int lo = qBound(1, int(vmath::Round(LowerDataboxReference, 0)), N);
        const int hi = qBound(1, int(vmath::Round(UpperDataboxReference, 0)), N);
        const double span = ZoneDistance(BumpTestZoneLow, BumpTestZoneHigh);
        const bool alongTheZones = lo != hi && (span > 0.0 ? lo < hi : span < 0.0 && lo > hi);
        if ((lo != L || hi != H) && alongTheZones) {
            BumpTestDataboxLow = lo;
            BumpTestDataboxHigh = hi;
            LowerDataboxFilterBase = lo;
            UpperDataboxFilterBase = hi;
            UpdateChangesBumpTestDataboxLow(BumpTestDataboxLow);
            UpdateChangesBumpTestDataboxHigh(BumpTestDataboxHigh);
            RecalculateModel(0);
        }
    }
}

void CdControlCalculations::ClearCorrelationTrends()
{
    for (QDateTime& t : CdControlCorrelationTrendTime)
        t = QDateTime();
    FillArray(CdControlCorrelationTrendCoeff, 0.0);
    FillArray(CdControlCorrelationTrendLowerRaw, 0.0);
    FillArray(CdControlCorrelationTrendLower, 0.0);
    FillArray(CdControlCorrelationTrendUpperRaw, 0.0);
    FillArray(CdControlCorrelationTrendUpper, 0.0);
    UpdateChangesCdControlCorrelationTrendTime(CdControlCorrelationTrendTime, 0, 0);
    UpdateChangesCdControlCorrelationTrendCoeff(CdControlCorrelationTrendCoeff, 0, 0);
    UpdateChangesCdControlCorrelationTrendLowerRaw(CdControlCorrelationTrendLowerRaw, 0, 0);
    UpdateChangesCdControlCorrelationTrendLower(CdControlCorrelationTrendLower, 0, 0);
    UpdateChangesCdControlCorrelationTrendUpperRaw(CdControlCorrelationTrendUpperRaw, 0, 0);
    UpdateChangesCdControlCorrelationTrendUpper(CdControlCorrelationTrendUpper, 0, 0);
}

} // namespace cdcontrol
