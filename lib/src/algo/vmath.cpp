#include "vmath.h"

#include "runningspread.h"

#include <QChar>

#include <algorithm>
#include <cmath>

namespace tarl {
namespace algo {

namespace {

// Decimal counts above this are treated as this many; every double is already exact there.
constexpr int kMaxDecimals = 79;

constexpr double kScale[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9};
constexpr int kScaleEntries = int(sizeof(kScale) / sizeof(kScale[0]));

struct Range {
    int begin = 0;
    int end = 0; // one past the last element
    bool isEmpty() const { return begin >= end; }
};

// A negative start index selects nothing rather than reading in front of the array.
Range rangeOf(int size, int count, int index)
{
    Range r;
    if (index < 0 || index >= size)
        return r;
    r.begin = index;
    const qint64 end = count <= 0 ? qint64(size) : qint64(index) + count;
    r.end = int(std::min<qint64>(end, size));
    return r;
}

template <typename F> void applyDouble(TarnVArray& values, int count, int index, F f)
{
    const Range r = rangeOf(values.size(), count, index);
    for (int i = r.begin; i < r.end; ++i)
        values[i] = QVariant(f(values[i].toDouble()));
}

// Only elements inside the function's domain change; the others keep value and type.
template <typename Domain, typename F>
void applyWhere(TarnVArray& values, int count, int index, Domain inDomain, F f)
{
    const Range r = rangeOf(values.size(), count, index);
    for (int i = r.begin; i < r.end; ++i) {
        const double x = values[i].toDouble();
        if (inDomain(x))
            values[i] = QVariant(f(x));
    }
}

QVariant stepped(const QVariant& v, int delta)
{
    switch (int(v.userType())) {
    case QMetaType::Bool:
        return QVariant(delta > 0);
    // Integers wrap around at their limits (computed unsigned, where that is defined).
    case QMetaType::Int:
        return QVariant(int(uint(v.toInt()) + uint(delta)));
    case QMetaType::UInt:
        return QVariant(uint(v.toUInt() + uint(delta)));
    case QMetaType::LongLong:
        return QVariant(qlonglong(qulonglong(v.toLongLong()) + qulonglong(qlonglong(delta))));
    case QMetaType::ULongLong:
        return QVariant(qulonglong(v.toULongLong() + qulonglong(qlonglong(delta))));
    case QMetaType::QChar: {
        const char code = char(v.toChar().toLatin1() + delta);
        return QVariant(QChar::fromLatin1(code));
    }
    case QMetaType::Char:
        return QVariant::fromValue(char(v.value<char>() + delta));
    default:
        return QVariant(v.toDouble() + delta);
    }
}

void step(TarnVArray& values, int count, int index, int delta)
{
    const Range r = rangeOf(values.size(), count, index);
    for (int i = r.begin; i < r.end; ++i)
        values[i] = stepped(values[i], delta);
}

bool differs(const QVariant& v, double excluded)
{
    return v.toDouble() != excluded;
}

// The element as a number for an aggregate: NaN and infinities are no measurement and are
// left out of every aggregate, as a missing element is.
bool counts(const QVariant& v, double& x)
{
    x = v.toDouble();
    return std::isfinite(x);
}

template <typename Better> QVariant extreme(const TarnVArray& values, int count, int index, Better better)
{
    const Range r = rangeOf(values.size(), count, index);
    bool found = false;
    double best = 0.0;
    for (int i = r.begin; i < r.end; ++i) {
        double x;
        if (!counts(values[i], x))
            continue;
        if (!found || better(x, best))
            best = x;
        found = true;
    }
    return QVariant(best);
}

template <typename Better>
QVariant extremeExcluding(const TarnVArray& values, const QVariant& excluded, int count, int index,
                          Better better)
{
    const double ex = excluded.toDouble();
    const Range r = rangeOf(values.size(), count, index);
    bool found = false;
    double best = 0.0;
    for (int i = r.begin; i < r.end; ++i) {
        double x;
        if (!differs(values[i], ex) || !counts(values[i], x))
            continue;
        if (!found || better(x, best))
            best = x;
        found = true;
    }
    return QVariant(best);
}

// The sum of the counted elements that take accepts, as sum · 2^shift, and their number. Values
// near the largest double may pass it on the way to a sum that a double holds again (the largest,
// the largest and minus the largest), or to a mean that it always holds: such a sum is taken again
// scaled down by 2^32 (exact for such values).
struct ScaledSum {
    double sum = 0.0;
    int shift = 0;
    int count = 0;
    double value() const { return std::ldexp(sum, shift); }
};

template <typename Take> ScaledSum sumOf(const TarnVArray& values, const Range& r, Take take)
{
    ScaledSum s;
    for (int i = r.begin; i < r.end; ++i) {
        double x;
        if (counts(values[i], x) && take(x)) {
            s.sum += x;
            ++s.count;
        }
    }
    if (std::isfinite(s.sum))
        return s;
    constexpr int kShift = 32;
    s.sum = 0.0;
    s.shift = kShift;
    for (int i = r.begin; i < r.end; ++i) {
        double x;
        if (counts(values[i], x) && take(x))
            s.sum += std::ldexp(x, -kShift);
    }
    return s;
}

// The sum of the counted elements that take accepts, divided by divisor (by their number when
// divisor is 0 or less); 0 when that is 0 or less.
template <typename Take> double meanOf(const TarnVArray& values, const Range& r, Take take, int divisor)
{
    const ScaledSum s = sumOf(values, r, take);
    const int d = divisor > 0 ? divisor : s.count;
    if (d <= 0)
        return 0.0;
    return std::ldexp(s.sum / d, s.shift);
}

template <typename Take> QVariant variance(const TarnVArray& values, int count, int index, Take take)
{
    const Range r = rangeOf(values.size(), count, index);
    RunningSpread spread;
    for (int i = r.begin; i < r.end; ++i) {
        double x;
        if (counts(values[i], x) && take(x))
            spread.add(x);
    }
    return QVariant(spread.variance());
}

} // namespace

void vmath::Inc(TarnVArray& values, int count, int index)
{
    step(values, count, index, 1);
}
void vmath::Dec(TarnVArray& values, int count, int index)
{
    step(values, count, index, -1);
}

void vmath::Sin(TarnVArray& values, int count, int index)
{
    applyDouble(values, count, index, [](double x) { return std::sin(x); });
}

void vmath::Cos(TarnVArray& values, int count, int index)
{
    applyDouble(values, count, index, [](double x) { return std::cos(x); });
}

void vmath::Tan(TarnVArray& values, int count, int index)
{
    applyDouble(values, count, index, [](double x) { return std::tan(x); });
}

void vmath::SinH(TarnVArray& values, int count, int index)
{
    applyDouble(values, count, index, [](double x) { return std::sinh(x); });
}

void vmath::CosH(TarnVArray& values, int count, int index)
{
    applyDouble(values, count, index, [](double x) { return std::cosh(x); });
}

void vmath::TanH(TarnVArray& values, int count, int index)
{
    applyDouble(values, count, index, [](double x) { return std::tanh(x); });
}

void vmath::Atan(TarnVArray& values, int count, int index)
{
    applyDouble(values, count, index, [](double x) { return std::atan(x); });
}

void vmath::ACos(TarnVArray& values, int count, int index)
{
    applyDouble(values, count, index, [](double x) { return std::acos(x); });
}

void vmath::Exp(TarnVArray& values, int count, int index)
{
    applyDouble(values, count, index, [](double x) { return std::exp(x); });
}

void vmath::AtanH(TarnVArray& values, int count, int index)
{
    applyWhere(
        values, count, index, [](double x) { return x > -1.0 && x < 1.0; },
        [](double x) { return 0.5 * std::log((1.0 + x) / (1.0 - x)); });
}

void vmath::Log(TarnVArray& values, int count, int index)
{
    applyWhere(
        values, count, index, [](double x) { return x > 0.0; }, [](double x) { return std::log(x); });
}

void vmath::Sqrt(TarnVArray& values, int count, int index)
{
    applyWhere(
        values, count, index, [](double x) { return x >= 0.0; }, [](double x) { return std::sqrt(x); });
}

void vmath::Fabs(TarnVArray& values, int count, int index)
{
    applyDouble(values, count, index, [](double x) { return std::fabs(x); });
}

void vmath::Floor(TarnVArray& values, int count, int index)
{
    applyDouble(values, count, index, [](double x) { return std::floor(x); });
}

void vmath::Round(TarnVArray& values, int decimals, int count, int index)
{
    applyDouble(values, count, index, [decimals](double x) { return vmath::Round(x, decimals); });
}

double vmath::Round(double x, int decimals)
{
    const int n = std::clamp(decimals, 0, kMaxDecimals);
    // The table covers what the callers use; larger counts are computed rather than read past it.
    const double f = n < kScaleEntries ? kScale[n] : std::pow(10.0, n);
    const double scaled = x * f;
    // From 2^52 on a double holds no fraction: x has no more decimals than asked for, and
    // adding the half and scaling back would only move it to a neighbouring double
    // (1e17 to 6 decimals would come back as 99999999999999984).
    constexpr double kNoFraction = 4503599627370496.0; // 2^52
    if (!(std::fabs(scaled) < kNoFraction))
        return x; // also infinite or not a number
    // Half up from the fraction rather than floor(scaled + 0.5): that sum is rounded itself, and
    // the largest double below a half (0.49999999999999994) plus 0.5 comes to 1.
    // Adding the 0 too keeps a -0 from reading as "-0".
    const double whole = std::floor(scaled);
    return (whole + (scaled - whole >= 0.5 ? 1.0 : 0.0)) / f;
}

QVariant vmath::Highest(const TarnVArray& values, int count, int index)
{
    return extreme(values, count, index, [](double x, double best) { return x > best; });
}

QVariant vmath::Highest(const TarnVArray& values, const QVariant& excluded, int count, int index)
{
    return extremeExcluding(values, excluded, count, index, [](double x, double best) { return x > best; });
}

QVariant vmath::Lowest(const TarnVArray& values, int count, int index)
{
    return extreme(values, count, index, [](double x, double best) { return x < best; });
}

QVariant vmath::Lowest(const TarnVArray& values, const QVariant& excluded, int count, int index)
{
    return extremeExcluding(values, excluded, count, index, [](double x, double best) { return x < best; });
}

QVariant vmath::Sum(const TarnVArray& values, int count, int index)
{
    return QVariant(sumOf(values, rangeOf(values.size(), count, index), [](double) { return true; }).value());
}

QVariant vmath::Sum(const TarnVArray& values, const QVariant& excluded, int count, int index)
{
    const double ex = excluded.toDouble();
    return QVariant(sumOf(values, rangeOf(values.size(), count, index), [ex](double x) { return x != ex; }).value());
}

QVariant vmath::Mean(const TarnVArray& values, int count, int index)
{
    // Elements that a requested count runs past count as zeros: the divisor is the count asked for.
    // Taken in 64 bits: the size less a start index far below 0 passes what an int holds.
    const qint64 divisor = count <= 0 ? qint64(values.size()) - index : count;
    // A start index outside the array selects nothing: the sum is 0 whatever it is divided by.
    if (divisor <= 0 || index < 0 || index >= values.size())
        return QVariant(0.0);
    return QVariant(meanOf(
        values, rangeOf(values.size(), count, index), [](double) { return true; }, int(divisor)));
}

QVariant vmath::Mean(const TarnVArray& values, const QVariant& excluded, int count, int index)
{
    const double ex = excluded.toDouble();
    return QVariant(meanOf(
        values, rangeOf(values.size(), count, index), [ex](double x) { return x != ex; }, 0));
}

QVariant vmath::Variance(const TarnVArray& values, int count, int index)
{
    return variance(values, count, index, [](double) { return true; });
}

QVariant vmath::VarianceNZ(const TarnVArray& values, int count, int index)
{
    return variance(values, count, index, [](double x) { return x != 0.0; });
}

void vmath::Fill(TarnVArray& values, const QVariant& value, int count, int index)
{
    const Range r = rangeOf(values.size(), count, index);
    for (int i = r.begin; i < r.end; ++i)
        values[i] = value;
}

bool vmath::RotateLeft(TarnVArray& values, int index)
{
    if (index < 0 || index >= values.size())
        return false;
    std::rotate(values.begin() + index, values.begin() + index + 1, values.end());
    return true;
}

bool vmath::RotateRight(TarnVArray& values, int index)
{
    if (index < 0 || index >= values.size())
        return false;
    std::rotate(values.begin() + index, values.end() - 1, values.end());
    return true;
}

bool vmath::Reverse(TarnVArray& values, int index)
{
    if (index < 0 || index >= values.size())
        return false;
    TarnVArray reversed;
    reversed.reserve(values.size() - index);
    for (int i = values.size() - 1; i >= index; --i)
        reversed.append(values[i]);
    values = reversed;
    return true;
}

} // namespace algo
} // namespace tarl
