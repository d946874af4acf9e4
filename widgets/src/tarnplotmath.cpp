#include "tarnplotmath.h"

#include <QLocale>
#include <QtGlobal>

#include <cmath>

namespace TarnPlotMath {

namespace {
// Values closer to zero than this count as zero (no data) throughout the plots.
constexpr double Zero = 1e-6;
// Values beyond this are taken for sensor garbage when a centred row ignores zeros.
constexpr double Plausible = 100000.0;
} // namespace

int axisPercent(int position, int first, int last)
{
    const qint64 width = qint64(last) - first;
    if (width == 0)
        return 0;
    return int(((qint64(position) - first) * 100 + 50) / width);
}

// An element axis drawn upside down (its lower limit above its upper one, element N at the
// left) is scaled as the upright one is and turned back: taken with the sign of its width it
// collapsed to one element when zoomed, and moved past the last element.
namespace {
bool reversed(double startMin, double startMax)
{
    return startMax < startMin;
}

Limits turned(const Limits& l, bool turn)
{
    return turn ? Limits{l.max, l.min} : l;
}
} // namespace

Limits xZoom(double startMin, double startMax, int startPercent, int delta, int count)
{
    // The element under the press, counted along the axis as it is drawn.
    const double anchor = std::floor(startMin + (startMax - startMin) * startPercent / 100.0 + 0.5);
    const bool turn = reversed(startMin, startMax);
    const double low = qMin(startMin, startMax);
    const double high = qMax(startMin, startMax);
    // A range set left of the first element (limits from the properties may be anything)
    // presses on no element: the first one is kept in view, so the limits stay ordered and
    // within the elements instead of turning the axis round.
    const double c = qMax(1.0, qMin(anchor, double(count)));
    const double s = double(qint64(count) * delta) / 100.0;
    Limits l;
    l.min = qMax(0.0, qMin(std::floor(low - s), c - 1)) + 0.5;
    l.max = qMin(qMax(std::floor(high + s), c), double(count)) + 0.5;
    return turned(l, turn);
}

Limits xMove(double startMin, double startMax, int delta, int count)
{
    // Upside down, the drawing follows the mouse towards higher elements when dragged right.
    const bool turn = reversed(startMin, startMax);
    const double low = qMin(startMin, startMax);
    const double high = qMax(startMin, startMax);
    const double width = std::floor(high - low + 0.5);
    const double shift = double(qint64(count) * (turn ? -qint64(delta) : delta)) / 100.0;
    Limits l;
    l.min = qMax(0.0, qMin(std::floor(low - shift), count - width)) + 0.5;
    l.max = l.min + width;
    return turned(l, turn);
}

Limits yZoom(double startMin, double startMax, const Limits& last, int delta)
{
    // An axis drawn upside down (its lower limit above its upper one, as a form or a view text
    // may set it) zooms by the size of its span and keeps its direction: taken with its sign,
    // a drag up narrowed it and any drag collapsed it to a span of 1 the right way up.
    const double direction = startMax < startMin ? -1.0 : 1.0;
    // The whole-number width and the truncated step are taken in doubles: a range wider than
    // a 64-bit integer holds (values of 1e20 scaled automatically) must still move and zoom.
    const double span = std::fabs(startMax - startMin);
    const double width = std::floor(span + 0.5);
    const double step = std::trunc(width * delta / 20.0);
    // Two limits near the largest double add up beyond it: their centre is taken in halves.
    double centre = (last.min + last.max) / 2;
    if (!std::isfinite(centre))
        centre = last.min / 2 + last.max / 2;
    if (std::isfinite(span) && std::isfinite(step)) {
        const double newHalf = qMax(1.0, span + step) / 2 * direction;
        return {centre - newHalf, centre + newHalf};
    }
    // Limits near the ends of a double (values scaled automatically): the span, or the step of
    // it, is beyond a double, so both are taken in halves. Taken whole, the infinite step made
    // the new span no number, and a drag down collapsed the axis to a span of 1.
    const double half = std::fabs(startMax / 2 - startMin / 2);
    const double newHalf = qMax(0.5, half + half / 20.0 * delta) * direction;
    return {centre - newHalf, centre + newHalf};
}

Limits yMove(double startMin, double startMax, int delta)
{
    const double width = std::floor(startMax - startMin + 0.5);
    double shift = std::trunc(delta * width / 10.0) * 0.5;
    // A width near the largest double times the drag is beyond it: the same shift in halves.
    if (!std::isfinite(shift))
        shift = (startMax / 2 - startMin / 2) / 10.0 * delta;
    return {startMin - shift, startMax - shift};
}

int barAt(double x)
{
    return int(std::floor(x - 0.5));
}

double snapPickValue(double y, double scaleMin, double scaleMax, double step)
{
    const double s = qBound(qMin(scaleMin, scaleMax), y, qMax(scaleMin, scaleMax));
    if (!(step > 0.0))
        return s;
    // A grid so fine (or so coarse) that the count of steps is no number any more snaps
    // nothing: the picked value is never made infinite or NaN.
    const double snapped = std::floor(s / step + 0.5) * step;
    return std::isfinite(snapped) ? snapped : s;
}

Limits pickerLimits(double scaleMin, double scaleMax)
{
    // A scale drawn upside down (its lower limit above its upper one) still has its zone from
    // the lower value to the higher; taken as given, no release would ever lie inside it.
    const double low = qMin(scaleMin, scaleMax);
    const double high = qMax(scaleMin, scaleMax);
    const double d = (high - low) * 0.05;
    return {low - d, high + d};
}

bool pickAccepted(int bar, int pickedBar, double y, const Limits& limits)
{
    return qAbs(qint64(bar) - pickedBar) <= 1 && limits.min <= y && y <= limits.max;
}

CentredRow centredRow(const double* series, int size, int start, int end, bool ignoreZeros)
{
    CentredRow row;
    row.first = start;
    row.last = end;
    if (ignoreZeros) {
        auto usable = [&](int j) {
            if (j < 0 || j >= size)
                return false;
            const double v = series[j];
            return std::fabs(v) > Zero && v >= -Plausible && v <= Plausible;
        };
        while (row.first <= row.last && !usable(row.first))
            ++row.first;
        while (row.last >= row.first && !usable(row.last))
            --row.last;
    }
    // NaN and infinities are no measurement: one of them would make the baseline, and with
    // it the whole value axis, NaN or infinite. The mean is taken over the finite values.
    double sum = 0.0;
    int n = 0;
    for (int j = qMax(row.first, 0); j <= row.last && j < size; ++j) {
        if (std::isfinite(series[j])) {
            sum += series[j];
            ++n;
        }
    }
    if (n > 0) {
        double mean = sum / n;
        // Values near the largest a double holds overflow the sum; a running mean stays
        // within them.
        if (!std::isfinite(mean)) {
            mean = 0.0;
            int k = 0;
            for (int j = qMax(row.first, 0); j <= row.last && j < size; ++j)
                if (std::isfinite(series[j]))
                    mean += (series[j] - mean) / ++k;
        }
        row.valid = std::isfinite(mean);
        row.mean = row.valid ? mean : 0.0;
    }
    return row;
}

bool centredAxis(double low, double high, double mean, Limits& moved)
{
    const double shift = mean - (low + high) / 2;
    const Limits l{low + shift, high + shift};
    const double span = high - low;
    if (!std::isfinite(l.min) || !std::isfinite(l.max) || !std::isfinite(span) ||
        !(std::fabs((l.max - l.min) - span) <= std::fabs(span) * Zero))
        return false;
    moved = l;
    return true;
}

Limits autoScaleRange(const double* values, int size, bool zeroIsEmpty)
{
    // NaN and infinities are no measurement; one of them would make the whole range NaN.
    auto counted = [&](double v) { return std::isfinite(v) && !(zeroIsEmpty && std::fabs(v) <= Zero); };
    qint64 n = 0;
    double s = 0.0;
    double lowest = 0.0;
    double highest = 0.0;
    for (int i = 0; i < size; ++i) {
        if (counted(values[i])) {
            lowest = n == 0 ? values[i] : qMin(lowest, values[i]);
            highest = n == 0 ? values[i] : qMax(highest, values[i]);
            ++n;
            s += values[i];
        }
    }
    if (n == 0)
        return {0.0, 0.0};
    const double mean = s / n;
    // The deviations are summed around the mean: a sum of squares less n mean^2 cancels the
    // spread of values that share a large offset (1e9 + 1 ... 1e9 + 4).
    double q = 0.0;
    for (int i = 0; i < size; ++i) {
        if (counted(values[i])) {
            const double d = values[i] - mean;
            q += d * d;
        }
    }
    // One value has no spread to measure; it must not divide by zero.
    const double variance = n > 1 ? q / (n - 1) : 0.0;
    const double sigma = std::sqrt(variance);
    Limits l;
    l.max = mean + 2 * sigma;
    l.min = l.max - 2.5 * 2 * sigma;
    // Values near the ends of a double overflow the sum or the spread; their own extremes
    // still make a range of numbers.
    if (!std::isfinite(l.min) || !std::isfinite(l.max))
        return {lowest, highest};
    return l;
}

QString viewLimit(double v)
{
    const QString tenths = QString::number(v, 'f', 1);
    return tenths.toDouble() == v ? tenths : QString::number(v, 'g', QLocale::FloatingPointShortest);
}

} // namespace TarnPlotMath
