#include "profilestatistics.h"

#include "algo/vmath.h"

#include <QDateTime>
#include <QTime>

#include <algorithm>
#include <cmath>
#include <limits>

namespace tarl {

namespace {

constexpr double kEpsilon = 1e-6;
// What a maximum and a minimum read when nothing valid was seen; the first valid value replaces
// both, so values beyond them are still reported as they are.
constexpr double kMaxStart = -1000000.0;
constexpr double kMinStart = 1000000.0;
// A zone seen in fewer than this share of the reel's scans shows no average.
constexpr double kMinZoneShare = 0.25;
constexpr int kPublishedDecimals = 2;
constexpr int kResultDecimals = 3;

// NaN and infinities are no measurement: statistics skip them like missing zones.
bool isValid(double x)
{
    return std::isfinite(x) && std::fabs(x) > kEpsilon;
}
bool isEqual(double a, double b)
{
    return std::fabs(a - b) <= kEpsilon;
}

// Widens [minimum, maximum] by x; the first value of a range is both.
void widen(bool first, double x, double& maximum, double& minimum)
{
    maximum = first ? x : std::max(maximum, x);
    minimum = first ? x : std::min(minimum, x);
}

// The rows carry the reel number as a real, which holds whole numbers apart only below 2^53:
// the reel after the last of them counts from 1 again rather than share a number with another.
constexpr qint64 kReelNumberLimit = qint64(1) << 53;

// Whether the rows, which carry the reel number as a real, carry this one as it is. Beyond 2^53
// a real rounds: the largest reel would turn into 2^63, which no signed reel is, and be published
// as the smallest negative one.
bool heldAsReal(qint64 reel)
{
    const double real = double(reel);
    return real < 9223372036854775808.0 && qint64(real) == reel;
}

// A reel number below 0 is none: it would be published as a negative reel and read back as a
// huge unsigned one; nor is one that the rows would carry as another. Taken as "no number given".
qint64 givenReelNumber(qint64 reel)
{
    return reel < 0 || !heldAsReal(reel) ? 0 : reel;
}

qint64 nextReelNumber(qint64 reel)
{
    return reel < kReelNumberLimit - 1 ? reel + 1 : 1;
}

void resizeFilled(DoubleVArray& a, int n, double value)
{
    a.resize(n);
    std::fill(a.begin(), a.end(), value);
}

} // namespace

ProfileStatistics::ProfileStatistics(int cdZones, int mdScans, qint64 reelNumber)
    : QObject(nullptr), m_reelNumber(givenReelNumber(reelNumber))
{
    RegisterTarnMetaTypes();
    RegisterDoubleVArrayMetaType();
    resizeFilled(m_general, GeneralSize, 0.0);
    if (cdZones > 0 && mdScans > 0)
        initialize2DStatistics(cdZones, mdScans, m_reelNumber);
}

ProfileStatistics::~ProfileStatistics()
{
    if (m_general.size() == GeneralSize && m_profileCountMin <= m_general[Scans]) {
        emit UpdateReelGeneral2DStatistics(publishedGeneral());
        // Counted on as a reel ended while running is: the number is stored for the next run,
        // and one more than a real holds apart would be the number of the reel just closed.
        m_general[ReelNumber] = double(nextReelNumber(qint64(m_general[ReelNumber])));
        emit reelNumber(quint64(m_general[ReelNumber]));
    }
}

quint64 ProfileStatistics::reelNumber() const
{
    return m_general.isEmpty() ? 0 : quint64(m_general[ReelNumber]);
}

void ProfileStatistics::setProfileCountMax(int count)
{
    count = std::clamp(count, 0, m_mdAverage.size());
    if (count == m_profileCountMax)
        return;
    m_profileCountMax = count;
    emit profileCountMax(count);
    keepCountMinWithinMax();
}

// A reel ends at the maximum: with the minimum above it, no reel would ever have its statistics
// emitted. A maximum lowered takes the minimum down with it.
void ProfileStatistics::keepCountMinWithinMax()
{
    const int count = std::max(m_profileCountMax, 1);
    if (m_profileCountMin <= count)
        return;
    m_profileCountMin = count;
    emit profileCountMin(count);
}

void ProfileStatistics::setProfileCountMin(int count)
{
    if (count > m_profileCountMax)
        count = m_profileCountMax;
    if (count < 1)
        count = 1;
    if (count == m_profileCountMin)
        return;
    m_profileCountMin = count;
    emit profileCountMin(count);
}

void ProfileStatistics::setReelNumber(quint64 reel)
{
    // Beyond the signed range the number kept would turn negative, and one the rows carry as
    // another number would be published as another reel: refused, the one in force kept.
    if (reel > quint64(std::numeric_limits<qint64>::max()) || !heldAsReal(qint64(reel)))
        return;
    if (qint64(reel) == m_reelNumber)
        return;
    m_reelNumber = qint64(reel);
    if (reel != 0)
        m_general[ReelNumber] = double(reel);
    emit reelNumber(quint64(m_general[ReelNumber]));
}

TarnVArray ProfileStatistics::publishedGeneral() const
{
    TarnVArray out;
    out.reserve(GeneralSize);
    out.append(QVariant(qlonglong(m_general[ReelNumber])));
    for (int i = 1; i < GeneralSize; ++i)
        out.append(QVariant(algo::vmath::Round(m_general[i], kPublishedDecimals)));
    return out;
}

void ProfileStatistics::initialize2DStatistics(int cdZones, int mdScans, qint64 reel)
{
    m_total = Moments();
    m_share = Moments();
    m_profileCount = 0;
    reel = givenReelNumber(reel);

    if (!m_general.isEmpty() && !m_cdAverage.isEmpty() && !m_mdAverage.isEmpty()) {
        if (m_profileCountMin <= m_general[Scans]) {
            emit UpdateReelGeneral2DStatistics(publishedGeneral());
            emit UpdateReelCdProfile2DStatistics(m_cdMax, m_cdAverage, m_cdMin, m_cdTwoSigma);
            emit UpdateReelMdProfile2DStatistics(m_mdMax, m_mdAverage, m_mdMin, m_mdTwoSigma);
            if (reel == 0 && m_reelNumber != 0)
                m_reelNumber = nextReelNumber(m_reelNumber);
        }
        if (reel == 0 && m_reelNumber != 0)
            reel = m_reelNumber;
    }

    if (reel == 0) {
        const QTime now = QTime::currentTime();
        reel = now.hour() * 100 + now.minute();
    }
    resizeFilled(m_general, GeneralSize, 0.0);
    m_general[ReelNumber] = double(reel);
    m_general[TotMax] = kMaxStart;
    m_general[TotMin] = kMinStart;
    emit reelNumber(quint64(m_general[ReelNumber]));

    // Negative sizes are taken as "keep the current size" rather than resizing below zero.
    const int md = mdScans > 0 ? mdScans : m_mdAverage.size();
    if (md != 0) {
        if (m_profileCountMax == 0 || m_profileCountMax > md)
            m_profileCountMax = md;
        keepCountMinWithinMax();
        resizeFilled(m_mdMax, md, 0.0);
        resizeFilled(m_mdAverage, md, 0.0);
        resizeFilled(m_mdMin, md, 0.0);
        resizeFilled(m_mdTwoSigma, md, 0.0);
    }

    const int cd = cdZones > 0 ? cdZones : m_cdAverage.size();
    if (cd != 0) {
        resizeFilled(m_cdMax, cd, kMaxStart);
        resizeFilled(m_cdAverage, cd, 0.0);
        resizeFilled(m_cdMin, cd, kMinStart);
        resizeFilled(m_cdTwoSigma, cd, 0.0);
        m_cd.resize(cd);
        std::fill(m_cd.begin(), m_cd.end(), Moments());
    }
}

void ProfileStatistics::calculate2DStatistics(TarnVArray profile, double autoShare)
{
    if (m_general.isEmpty() || m_cdAverage.isEmpty() || m_mdAverage.isEmpty())
        return;

    const int zones = m_cdAverage.size();
    DoubleVArray p(zones);
    for (int i = 0; i < zones; ++i)
        p[i] = i < profile.size() ? profile[i].toDouble() : 0.0;

    if (m_profileCount >= m_profileCountMax)
        initialize2DStatistics(0, 0, 0);

    const int n = ++m_profileCount;
    m_general[Scans] = n;
    // The mean of the shares given; one that is no number is left out.
    if (std::isfinite(autoShare)) {
        m_share.add(autoShare);
        m_general[AutoShare] = m_share.mean;
    }

    // The per-zone maximum and minimum follow the zone's running average, not single values.
    for (int i = 0; i < zones; ++i) {
        const double x = p[i];
        // While the average was not valid the maximum and minimum held no value of the zone.
        const bool rangeHeld = isValid(m_cdAverage[i]);
        Moments& zone = m_cd[i];
        if (isValid(x)) {
            zone.add(x);
            m_cdAverage[i] = zone.mean;
        }
        if (double(zone.count) / n < kMinZoneShare)
            m_cdAverage[i] = 0.0;
        if (isValid(m_cdAverage[i])) {
            widen(!rangeHeld, m_cdAverage[i], m_cdMax[i], m_cdMin[i]);
        }
        else {
            m_cdMax[i] = 0.0;
            m_cdMin[i] = 0.0;
        }
        if (zone.count >= 2)
            m_cdTwoSigma[i] = zone.twoSigma();
    }

    const int nCd = CalculateProfileStatistics(m_cdAverage, m_general[CdMax], m_general[CdAverage],
                                               m_general[CdMin], m_general[CdTwoSigma]);

    const int j = std::min(n, m_mdAverage.size()) - 1;
    CalculateProfileStatistics(p, m_mdMax[j], m_mdAverage[j], m_mdMin[j], m_mdTwoSigma[j]);
    const int nMd = CalculateProfileStatistics(m_mdAverage, m_general[MdMax], m_general[MdAverage],
                                               m_general[MdMin], m_general[MdTwoSigma]);

    for (int i = 0; i < zones; ++i) {
        const double x = p[i];
        if (!isValid(x))
            continue;
        widen(m_total.count == 0, x, m_general[TotMax], m_general[TotMin]);
        m_total.add(x);
    }
    // A reel without any valid value yet has no average.
    if (m_total.count > 0)
        m_general[TotAverage] = m_total.mean;
    if (m_total.count >= 2)
        m_general[TotTwoSigma] = m_total.twoSigma();
    const int nTot = m_total.count;

    if (nCd > 0 && nMd > 0 && nTot > 0) {
        const double t = m_general[TotTwoSigma];
        const double m = m_general[MdTwoSigma];
        const double c = m_general[CdTwoSigma];
        // Taken relative to the largest of the three: their squares pass a double from 1e155 on.
        const double s = std::max({t, m, c});
        if (s > 0.0 && std::isfinite(s)) {
            const double ts = t / s, ms = m / s, cs = c / s;
            const double rest =
                ts * ts * (nTot - 1) / nTot - ms * ms * (nMd - 1) / nMd - cs * cs * (nCd - 1) / nCd;
            m_general[ResidualTwoSigma] = s * std::sqrt(std::max(0.0, rest));
        }
        else {
            const double rest = t * t * (nTot - 1) / nTot - m * m * (nMd - 1) / nMd - c * c * (nCd - 1) / nCd;
            m_general[ResidualTwoSigma] = std::sqrt(std::max(0.0, rest));
        }
    }

    emit UpdateScanGeneral2DStatistics(publishedGeneral());
    emit UpdateScanCdProfile2DStatistics(m_cdMax, m_cdAverage, m_cdMin, m_cdTwoSigma);
    emit UpdateScanMdProfile2DStatistics(m_mdMax, m_mdAverage, m_mdMin, m_mdTwoSigma);
}

int ProfileStatistics::CalculateProfileStatistics(const DoubleVArray& profile, double& maximum,
                                                  double& average, double& minimum, double& twoSigma)
{
    maximum = kMaxStart;
    minimum = kMinStart;
    Moments m;
    for (double x : profile) {
        if (!isValid(x))
            continue;
        widen(m.count == 0, x, maximum, minimum);
        m.add(x);
    }
    average = m.mean;
    twoSigma = m.twoSigma();
    return m.count;
}

bool ProfileStatistics::CalculateProfileStatistics(const DoubleVArray& profile, int& first, int& last,
                                                   int mode)
{
    const int size = profile.size();
    if (size == 0)
        return false;

    // Counted in 64 bits: the smallest int as first would wrap onto the last zone.
    int f = int(std::clamp<qint64>(qint64(first) - 1, 0, size - 1));
    int l = int(std::clamp<qint64>(last <= 0 ? qint64(size) - 1 + last : qint64(last) - 1, 0, size - 1));

    if (mode >= 1) {
        const double t = profile[f];
        const double b = profile[l];
        if (mode == 2 || !isValid(t) || !isValid(b)) {
            // Also where first and last meet: a single value that is not valid is no range.
            while (f <= l && !isValid(profile[f]))
                ++f;
            while (l >= f && !isValid(profile[l]))
                --l;
        }
        else {
            if (f < l && isEqual(profile[f + 1], t)) {
                while (f <= l && isEqual(profile[f], t))
                    ++f;
            }
            else if (isEqual(t, b)) {
                ++f;
            }
            if (l > f && isEqual(profile[l - 1], b)) {
                while (l >= f && isEqual(profile[l], b))
                    --l;
            }
            else if (isEqual(b, t)) {
                --l;
            }
        }
    }

    if (mode >= 3 && mode <= 100 && f <= l) {
        Moments mean;
        for (int i = f; i <= l; ++i) {
            if (std::isfinite(profile[i]))
                mean.add(profile[i]);
        }
        const double m = mean.mean;
        // The share first: m · mode passes the largest double for a mean of 1e307. A share of
        // the mean's size: below a negative mean a limit of m · mode would be negative, and no
        // value of a profile below zero (a deviation, an error) would be within it.
        const double c = std::fabs(m) * (mode / 100.0);
        // A zone with no number is not within the limit either: an edge never stops on one.
        auto within = [&](double x) { return std::fabs(x - m) <= c; };
        while (f <= l && !within(profile[f]))
            ++f;
        while (l >= f && !within(profile[l]))
            --l;
    }

    if (l >= f) {
        first = f + 1;
        last = l + 1;
        return true;
    }
    first = 0;
    last = 0;
    return false;
}

bool ProfileStatistics::CalculateProfileStatistics(const DoubleVArray& profile, DoubleVArray& result,
                                                   int mode, int first, int last)
{
    if (result.size() != ResultSize)
        resizeFilled(result, ResultSize, 0.0);

    if (!CalculateProfileStatistics(profile, first, last, mode)) {
        std::fill(result.begin(), result.end(), 0.0);
        return false;
    }

    // Zeros inside the detected range count here; NaN and infinities do not.
    Moments m;
    double maximum = kMaxStart;
    double minimum = kMinStart;
    for (int i = first - 1; i <= last - 1; ++i) {
        const double x = profile[i];
        if (!std::isfinite(x))
            continue;
        widen(m.count == 0, x, maximum, minimum);
        m.add(x);
    }
    if (m.count == 0) {
        std::fill(result.begin(), result.end(), 0.0);
        return false;
    }
    const double mean = m.mean;
    const double twoSigma = m.twoSigma();
    const double now = double(QDateTime::currentMSecsSinceEpoch());

    using algo::vmath;
    result[First] = first;
    result[Last] = last;
    result[Maximum] = vmath::Round(maximum, kResultDecimals);
    result[Mean] = vmath::Round(mean, kResultDecimals);
    result[Minimum] = vmath::Round(minimum, kResultDecimals);
    result[Range] = vmath::Round(maximum - minimum, kResultDecimals);
    result[TwoSigma] = vmath::Round(twoSigma, kResultDecimals);
    // Without a mean there is nothing to relate the spread to: 0, rather than the percentages
    // of whatever profile the result held before.
    result[RangePercent] = 0.0;
    result[TwoSigmaPercent] = 0.0;
    if (isValid(mean)) {
        result[RangePercent] = vmath::Round((maximum - minimum) / mean * 100.0, kResultDecimals);
        result[TwoSigmaPercent] = vmath::Round(twoSigma / mean * 100.0, kResultDecimals);
    }

    result[PreviousTime] = result[Time];
    result[PreviousInterval] = result[Interval];
    result[Time] = now;
    // A stamp after this one is the wall clock set back since: the seconds since the previous
    // profile are not known, and a negative interval would shorten what is timed by it (the
    // correlation's delay); taken as the first profile, as one whose stamp is missing.
    if (!isValid(result[PreviousTime]) || !(result[PreviousTime] <= result[Time]))
        result[PreviousTime] = result[Time];
    result[Interval] = (result[Time] - result[PreviousTime]) / 1000.0;
    return true;
}

bool ProfileStatistics::CalculateProfileStatistics(const DoubleVArray& profile, DoubleVArray& result,
                                                   double reference, int mode, int first, int last)
{
    if (!CalculateProfileStatistics(profile, result, mode, first, last))
        return false;
    if (isValid(reference)) {
        result[RangePercent] = algo::vmath::Round(result[Range] / reference * 100.0, kResultDecimals);
        result[TwoSigmaPercent] = algo::vmath::Round(result[TwoSigma] / reference * 100.0, kResultDecimals);
    }
    return true;
}

} // namespace tarl
