#include "smartfilter.h"

#include <QDateTime>

#include <algorithm>
#include <cmath>

namespace tarl {

namespace {

constexpr double kEpsilon = 1e-6;
constexpr double kMinStep = 0.001;
constexpr double kMaxStep = 1000.0;
constexpr double kDefaultStep = 1.0;
// One sample hands on at most this many cells: a position from a broken frame (1e300) would
// otherwise keep the filter interpolating cells for ever.
constexpr double kMaxCellsCrossed = 1e6;
// Beyond this many steps from 0 a step is lost in the precision of the position. Up to here a
// step still spans some 450 units of the position's last place; the present time in seconds
// with the smallest step (1.8e12 steps from 0) lies well inside.
constexpr double kMaxGridLines = 1e13;

// Remainder in [0, step) also for negative positions, so that grid lines below a negative
// position are found below it and not above (fmod keeps the sign of the dividend).
double gridOffset(double x, double step)
{
    double r = std::fmod(x, step);
    if (r < 0.0)
        r += step;
    return r;
}

// The grid line at or just below x.
double lineBelow(double x, double step)
{
    return x - gridOffset(x, step);
}

// The mean of a and b with the weights wa and wb (wa + wb = 1). Weighting before adding keeps
// the mean between the two also for values near the largest double, where a sum of distances
// times values, or the difference of the two, would overflow. The weights are rounded and may
// add up to a little more than 1, which would carry two equal values at the largest double
// into infinity: the mean is held between the two.
double mix(double a, double wa, double b, double wb)
{
    double m = wa * a + wb * b;
    // A sample that lay within the tolerance before the cell's edge weighs below 0 and the other
    // above 1; near the largest double both terms overflow, with opposite signs, to NaN. Its
    // share of the cell is nothing.
    if (std::isnan(m))
        m = std::clamp(wa, 0.0, 1.0) * a + std::clamp(wb, 0.0, 1.0) * b;
    return std::clamp(m, std::min(a, b), std::max(a, b));
}

// The grid lines next to the line g, each found from its number on the grid: added up step by
// step, every line would carry the rounding of the one before, and far from 0 (the present time
// in seconds) with a step that is no power of two the cells would drift off the grid by a whole
// cell within minutes and hand on cells the stream never had.
double lineAfter(double g, double step)
{
    return (std::round(g / step) + 1.0) * step;
}

double lineBefore(double g, double step)
{
    return (std::round(g / step) - 1.0) * step;
}

} // namespace

SmartFilter::SmartFilter() = default;

SmartFilter::SmartFilter(double step)
{
    setStep(step);
}

bool SmartFilter::setStep(double step)
{
    const bool taken = step >= kMinStep && step <= kMaxStep;
    const double width = taken ? step : kDefaultStep;
    // The cells begun lie on the old grid; carried on with another step, the cells between
    // would be extrapolated. Like a change of direction, a new step starts a new grid.
    if (width != stepWidth)
        restart = true;
    stepWidth = width;
    return taken;
}

void SmartFilter::setForward()
{
    if (direction != Forward) {
        direction = Forward;
        restart = true;
    }
}

void SmartFilter::setReverse()
{
    if (direction != Reverse) {
        direction = Reverse;
        restart = true;
    }
}

bool SmartFilter::insertValue(double value, double position)
{
    // NaN and infinities are no sample; like a sample that does not advance they change nothing.
    if (!std::isfinite(value) || !std::isfinite(position) || std::fabs(position) / stepWidth > kMaxGridLines)
        return false;
    // Beyond some 1.7e10 the tolerance is less than half the position's last place: a position
    // can no longer be told from one just below or above it, a sample on a grid line opens a
    // cell of no width, and its mean is 0/0.
    if (position - kEpsilon == position || position + kEpsilon == position)
        return false;
    if (!restart && std::fabs(position - cellEdge) / stepWidth > kMaxCellsCrossed)
        return false;
    return direction == Reverse ? insertReverse(value, position) : insertForward(value, position);
}

bool SmartFilter::insertValue(double value)
{
    const double now = double(QDateTime::currentMSecsSinceEpoch()) / 1000.0;
    // Time only moves on: after a pause longer than the filter interpolates across, every later
    // sample would lie as far on and be refused. The unfinished cell is handed on and the grid
    // starts again at the present. So too when the clock was set back: every sample would be
    // refused until the present passed the last sample again, which may be hours away.
    if (std::isfinite(value) && !restart && direction == Forward &&
        ((now - cellEdge) / stepWidth > kMaxCellsCrossed || now < lastPosition - kEpsilon)) {
        if (!cellDone)
            filteredValue(cellValue, cellEdge);
        cellDone = true;
        restart = true;
    }
    return insertValue(value, now);
}

void SmartFilter::flushValue()
{
    if (!cellDone)
        filteredValue(cellValue, cellReverse ? cellEdge - cellWidth : cellEdge);
}

void SmartFilter::filteredValue(double, double) {}

bool SmartFilter::insertForward(double v, double x)
{
    const double s = stepWidth;
    // A refused sample leaves every member as it was.
    if (!restart && !(x > lastPosition + kEpsilon))
        return false;
    if (restart) {
        cellEdge = lineBelow(x - kEpsilon, s);
        lastPosition = x;
        cellReverse = false;
        cellWidth = s;
    }
    if (cellDone || restart) {
        if (restart || x < cellEdge + s + kEpsilon)
            cellValue = v;
        cellDone = false;
    }

    double& g = cellEdge;
    double& val = cellValue;
    const double l = lastPosition;

    if (x <= g + s - kEpsilon) { // same cell
        restart = false;
        val = mix(val, (l - g) / (x - g), v, (x - l) / (x - g));
        lastPosition = x;
        return true;
    }

    if (x < g + 2 * s + kEpsilon) { // one grid line crossed
        // The new value is taken as constant from the previous position to the grid line.
        val = mix(v, (g + s - l) / s, val, (l - g) / s);
        filteredValue(val, g);
        g = lineAfter(g, s);
        if (x >= g + kEpsilon) {
            val = v;
            if (x > g + s - kEpsilon) { // the sample lies on the next grid line
                filteredValue(v, g);
                g = lineAfter(g, s);
                cellDone = true;
            }
        }
        else {
            cellDone = true;
        }
        restart = false;
        lastPosition = x;
        return true;
    }

    // Several grid lines crossed: the skipped cells are interpolated between the grid line
    // after the previous position and the one after the new position.
    const double lineAfterLast = lineBelow(l - kEpsilon, s) + s;
    const double lineAfterNew = lineBelow(x - kEpsilon, s) + s;
    const double from = val;
    if (x + kEpsilon > g + s) {
        do {
            const double t = (g + s - lineAfterLast) / (lineAfterNew - lineAfterLast);
            val = mix(from, 1.0 - t, v, t);
            filteredValue(val, g);
            g = lineAfter(g, s);
        } while (g + s < x + kEpsilon);
    }
    if (x >= g + kEpsilon)
        val = v;
    else
        cellDone = true;
    restart = false;
    lastPosition = x;
    return true;
}

bool SmartFilter::insertReverse(double v, double x)
{
    const double s = stepWidth;
    if (!restart && !(x < lastPosition - kEpsilon))
        return false;
    if (restart) {
        cellEdge = lineBelow(x + kEpsilon, s) + s;
        lastPosition = x;
        cellReverse = true;
        cellWidth = s;
    }
    if (cellDone || restart) {
        if (restart || x > cellEdge - s - kEpsilon)
            cellValue = v;
        cellDone = false;
    }

    double& g = cellEdge;
    double& val = cellValue;
    const double l = lastPosition;

    if (x >= g - s + kEpsilon) { // same cell
        restart = false;
        val = mix(val, (g - l) / (g - x), v, (l - x) / (g - x));
        lastPosition = x;
        return true;
    }

    if (x > g - 2 * s - kEpsilon) { // one grid line crossed
        val = mix(v, (s + l - g) / s, val, (g - l) / s);
        g = lineBefore(g, s);
        filteredValue(val, g);
        if (x > g - kEpsilon) {
            cellDone = true;
        }
        else {
            val = v;
            if (x < g - s + kEpsilon) { // the sample lies on the next grid line
                g = lineBefore(g, s);
                filteredValue(v, g);
                cellDone = true;
            }
        }
        lastPosition = x;
        restart = false;
        return true;
    }

    const double lineAboveLast = lineBelow(l + kEpsilon, s) + s;
    const double lineAboveNew = lineBelow(x + kEpsilon, s) + s;
    const double from = val;
    if (x - kEpsilon < g - s) {
        do {
            const double t = (lineAboveLast - g) / (lineAboveLast - lineAboveNew);
            val = mix(from, 1.0 - t, v, t);
            g = lineBefore(g, s);
            filteredValue(val, g);
        } while (g - s > x - kEpsilon);
    }
    if (x > g - kEpsilon)
        cellDone = true;
    else
        val = v;
    restart = false;
    lastPosition = x;
    return true;
}

void SmartFilter::test()
{
    static const double values[] = {7, 8, 10, 9, 9.5, 11, 10, 8, 8.5, 10, 9, 8};
    static const double forward[] = {5, 9.5, 10, 10.3, 10.6, 11, 11.5, 13, 13.5, 14.2, 16, 20.1};
    static const double reverse[] = {28.5, 23.5, 23, 22.7, 22.4, 21.5, 21, 20, 19.5, 18.8, 18.4, 8};
    constexpr int n = int(sizeof(values) / sizeof(values[0]));

    setForward();
    for (int i = 0; i < n; ++i)
        insertValue(values[i], forward[i]);
    flushValue();
    setReverse();
    for (int i = 0; i < n; ++i)
        insertValue(values[i], reverse[i]);
    flushValue();
}

} // namespace tarl
