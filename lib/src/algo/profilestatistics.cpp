#include "profilestatistics.h"

#include "algo/vmath.h"

#include <QDateTime>
#include <QTime>

#include <algorithm>
#include <cmath>

namespace tarl {

namespace {

constexpr double kEpsilon = 1e-6;
// Start values of running maxima and minima; they stay when nothing valid was seen.
constexpr double kMaxStart = -1000000.0;
constexpr double kMinStart = 1000000.0;
// A zone seen in fewer than this share of the reel's scans shows no average.
constexpr double kMinZoneShare = 0.25;
constexpr int kPublishedDecimals = 2;
constexpr int kResultDecimals = 3;

bool isValid(double x)
{
    return std::fabs(x) > kEpsilon;
}
bool isEqual(double a, double b)
{
    return std::fabs(a - b) <= kEpsilon;
}

double twoSigmaOf(int n, double sum, double sumOfSquares)
{
    if (n < 2)
        return 0.0;
    return 2.0 * std::sqrt(std::max(0.0, (sumOfSquares - sum * sum / n) / (n - 1)));
}

void resizeFilled(DoubleVArray& a, int n, double value)
{
    a.resize(n);
    std::fill(a.begin(), a.end(), value);
}

} // namespace

ProfileStatistics::ProfileStatistics(int cdZones, int mdScans, qint64 reelNumber)
    : QObject(nullptr), m_reelNumber(reelNumber)
{
    RegisterTarnMetaTypes();
    RegisterDoubleVArrayMetaType();
    resizeFilled(m_general, GeneralSize, 0.0);
    if (cdZones > 0 && mdScans > 0)
        initialize2DStatistics(cdZones, mdScans, reelNumber);
}

ProfileStatistics::~ProfileStatistics()
{
    if (m_general.size() == GeneralSize && m_profileCountMin <= m_general[Scans]) {
        emit UpdateReelGeneral2DStatistics(publishedGeneral());
        m_general[ReelNumber] += 1;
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
    m_totalSum = 0.0;
    m_totalSumOfSquares = 0.0;
    m_profileCount = 0;
    m_totalCount = 0;

    if (!m_general.isEmpty() && !m_cdAverage.isEmpty() && !m_mdAverage.isEmpty()) {
        if (m_profileCountMin <= m_general[Scans]) {
            emit UpdateReelGeneral2DStatistics(publishedGeneral());
            emit UpdateReelCdProfile2DStatistics(m_cdMax, m_cdAverage, m_cdMin, m_cdTwoSigma);
            emit UpdateReelMdProfile2DStatistics(m_mdMax, m_mdAverage, m_mdMin, m_mdTwoSigma);
            if (reel == 0 && m_reelNumber != 0)
                ++m_reelNumber;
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
        m_cdCount.resize(cd);
        std::fill(m_cdCount.begin(), m_cdCount.end(), 0);
        resizeFilled(m_cdSum, cd, 0.0);
        resizeFilled(m_cdSumOfSquares, cd, 0.0);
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
    m_general[AutoShare] = ((n - 1) * m_general[AutoShare] + autoShare) / n;

    // The per-zone maximum and minimum follow the zone's running average, not single values.
    for (int i = 0; i < zones; ++i) {
        const double x = p[i];
        if (isValid(x)) {
            ++m_cdCount[i];
            m_cdSum[i] += x;
            m_cdSumOfSquares[i] += x * x;
            m_cdAverage[i] = m_cdSum[i] / m_cdCount[i];
        }
        if (double(m_cdCount[i]) / n < kMinZoneShare)
            m_cdAverage[i] = 0.0;
        if (isValid(m_cdAverage[i])) {
            m_cdMax[i] = std::max(m_cdMax[i], m_cdAverage[i]);
            m_cdMin[i] = std::min(m_cdMin[i], m_cdAverage[i]);
        }
        else {
            m_cdMax[i] = 0.0;
            m_cdMin[i] = 0.0;
        }
        if (m_cdCount[i] >= 2)
            m_cdTwoSigma[i] = twoSigmaOf(m_cdCount[i], m_cdSum[i], m_cdSumOfSquares[i]);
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
        ++m_totalCount;
        m_totalSum += x;
        m_totalSumOfSquares += x * x;
        m_general[TotMax] = std::max(m_general[TotMax], x);
        m_general[TotMin] = std::min(m_general[TotMin], x);
    }
    // A reel without any valid value yet has no average; dividing would publish NaN.
    if (m_totalCount > 0)
        m_general[TotAverage] = m_totalSum / m_totalCount;
    if (m_totalCount >= 2)
        m_general[TotTwoSigma] = twoSigmaOf(m_totalCount, m_totalSum, m_totalSumOfSquares);
    const int nTot = m_totalCount;

    if (nCd > 0 && nMd > 0 && nTot > 0) {
        const double t = m_general[TotTwoSigma];
        const double m = m_general[MdTwoSigma];
        const double c = m_general[CdTwoSigma];
        const double rest = t * t * (nTot - 1) / nTot - m * m * (nMd - 1) / nMd - c * c * (nCd - 1) / nCd;
        m_general[ResidualTwoSigma] = std::sqrt(std::max(0.0, rest));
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
    average = 0.0;
    twoSigma = 0.0;
    int n = 0;
    double sum = 0.0;
    double squares = 0.0;
    for (double x : profile) {
        if (!isValid(x))
            continue;
        ++n;
        sum += x;
        squares += x * x;
        maximum = std::max(maximum, x);
        minimum = std::min(minimum, x);
    }
    if (n > 0)
        average = sum / n;
    if (n >= 2)
        twoSigma = twoSigmaOf(n, sum, squares);
    return n;
}

bool ProfileStatistics::CalculateProfileStatistics(const DoubleVArray& profile, int& first, int& last,
                                                   int mode)
{
    const int size = profile.size();
    if (size == 0)
        return false;

    int f = first - 1;
    int l = last <= 0 ? size - 1 + last : last - 1;
    f = std::clamp(f, 0, size - 1);
    l = std::clamp(l, 0, size - 1);

    if (mode >= 1) {
        const double t = profile[f];
        const double b = profile[l];
        if (mode == 2 || !isValid(t) || !isValid(b)) {
            if (f < l) {
                while (f <= l && !isValid(profile[f]))
                    ++f;
                while (l >= f && !isValid(profile[l]))
                    --l;
            }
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
        double sum = 0.0;
        for (int i = f; i <= l; ++i)
            sum += profile[i];
        const double m = sum / (l - f + 1);
        const double c = m * mode / 100.0;
        while (f <= l && std::fabs(profile[f] - m) > c)
            ++f;
        while (l >= f && std::fabs(profile[l] - m) > c)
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

    // Zeros inside the detected range count here.
    int n = 0;
    double maximum = kMaxStart;
    double minimum = kMinStart;
    double sum = 0.0;
    double squares = 0.0;
    for (int i = first - 1; i <= last - 1; ++i) {
        const double x = profile[i];
        ++n;
        sum += x;
        squares += x * x;
        maximum = std::max(maximum, x);
        minimum = std::min(minimum, x);
    }
    const double mean = sum / n;
    const double twoSigma = twoSigmaOf(n, sum, squares);
    const double now = double(QDateTime::currentMSecsSinceEpoch());

    using algo::vmath;
    result[First] = first;
    result[Last] = last;
    result[Maximum] = vmath::Round(maximum, kResultDecimals);
    result[Mean] = vmath::Round(mean, kResultDecimals);
    result[Minimum] = vmath::Round(minimum, kResultDecimals);
    result[Range] = vmath::Round(maximum - minimum, kResultDecimals);
    result[TwoSigma] = vmath::Round(twoSigma, kResultDecimals);
    if (isValid(mean)) {
        result[RangePercent] = vmath::Round((maximum - minimum) / mean * 100.0, kResultDecimals);
        result[TwoSigmaPercent] = vmath::Round(twoSigma / mean * 100.0, kResultDecimals);
    }

    result[PreviousTime] = result[Time];
    result[PreviousInterval] = result[Interval];
    result[Time] = now;
    if (!isValid(result[PreviousTime]))
        result[PreviousTime] = result[Time];
    result[Interval] = (result[Time] - result[PreviousTime]) / 1000.0;
    return true;
}

bool ProfileStatistics::CalculateProfileStatistics(const DoubleVArray& profile, DoubleVArray& result,
                                                   double reference, int mode, int first, int last)
{
    if (profile.isEmpty())
        return false;
    if (!CalculateProfileStatistics(profile, result, mode, first, last))
        return false;
    if (isValid(reference)) {
        result[RangePercent] = algo::vmath::Round(result[Range] / reference * 100.0, kResultDecimals);
        result[TwoSigmaPercent] = algo::vmath::Round(result[TwoSigma] / reference * 100.0, kResultDecimals);
    }
    return true;
}

} // namespace tarl
