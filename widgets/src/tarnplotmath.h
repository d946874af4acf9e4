#pragma once

// The arithmetic behind the plot widgets, kept apart from any widget so that it can be
// checked on its own: axis dragging, bar picking, centring of a histogram row and the
// automatic colour range of a raster.

#include "tarnsbi_global.h"

#include <QString>

namespace TarnPlotMath {

struct Limits {
    double min = 0.0;
    double max = 0.0;
};

// Position of a coordinate along an axis area [first, last] in percent, 0 at first and
// 100 at last, in integers with truncating division. An area of one pixel gives 0.
TARNSBI_EXPORT int axisPercent(int position, int first, int last);

// The element axis (x): limits stay half an element outside whole numbers and within
// element 0 to count. delta is the drag in percent of the axis length.
TARNSBI_EXPORT Limits xZoom(double startMin, double startMax, int startPercent, int delta, int count);
TARNSBI_EXPORT Limits xMove(double startMin, double startMax, int delta, int count);

// The continuous axes (y and z). A zoom keeps the centre of the range last computed.
TARNSBI_EXPORT Limits yZoom(double startMin, double startMax, const Limits& last, int delta);
TARNSBI_EXPORT Limits yMove(double startMin, double startMax, int delta);

// The bar under a pointer at plot position x (bar k is centred on k + 1).
TARNSBI_EXPORT int barAt(double x);
// A pointer value clamped to the scale [scaleMin, scaleMax] and snapped to the step. A step
// that is not positive snaps nothing.
TARNSBI_EXPORT double snapPickValue(double y, double scaleMin, double scaleMax, double step);
// The values a picker accepts: 5 % of the span beyond each end of the scale.
TARNSBI_EXPORT Limits pickerLimits(double scaleMin, double scaleMax);
// Whether a release ends a pick: within one bar of the picked bar and inside the limits.
TARNSBI_EXPORT bool pickAccepted(int bar, int pickedBar, double y, const Limits& limits);

// The part of a histogram row [start, end] whose mean becomes the baseline of a centred
// histogram. With ignoreZeros the row is narrowed to its first and last plausible non-zero
// values. Elements beyond the series, NaN and infinities are not averaged.
struct CentredRow {
    int first = 0;
    int last = -1;
    bool valid = false; // something was averaged
    double mean = 0.0;
};
TARNSBI_EXPORT CentredRow centredRow(const double* series, int size, int start, int end, bool ignoreZeros);

// The value axis [low, high] moved so that its centre lies on mean, keeping its span. False,
// with the axis left as it is, where the moved axis would not keep its span: a mean so far out
// that the span is lost beside it (1e20 on a span of 100) would make an axis of no width.
TARNSBI_EXPORT bool centredAxis(double low, double high, double mean, Limits& moved);

// The colour range of a raster: two deviations above the mean, three below. Values within
// 1e-6 of zero are left out when zeroIsEmpty. No values give 0 to 0; one value gives a
// range of that value (no deviation).
TARNSBI_EXPORT Limits autoScaleRange(const double* values, int size, bool zeroIsEmpty);

// An axis or colour limit as a saved view text keeps it: with one decimal, unless that reads
// back as another limit. A range of a few hundredths written with one decimal would come back
// at the next start as a range of no width, or as one that cuts off values shown now.
TARNSBI_EXPORT QString viewLimit(double v);

} // namespace TarnPlotMath
