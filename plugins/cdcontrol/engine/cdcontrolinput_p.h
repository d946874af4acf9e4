#pragma once

// Reading the values of an update and the operator texts of the engine's actuator, profile,
// controller, correlation and simulation operations.
//
// Every numeric input is checked for a finite value: NaN compares false with every limit, so it
// would pass each clamp and range check of the chain and reach the actuators.

#include "cdcontrolslicelip.h"

#include "conversions/finitenumber.h"

#include <QCoreApplication>
#include <QString>
#include <QVariant>

#include <algorithm>
#include <cmath>
#include <limits>

namespace cdcontrol {

// A number that converts and is finite; false leaves value untouched.
inline bool inputDouble(const QVariant& v, double& value)
{
    return tarl::ToFiniteReal(v, value);
}

// A value where no number at all stands for 0 (a setpoint or a move handed in as a text): false
// for NaN, an infinity and a number beyond a double. Qt reads a text such as "1e400" as an
// infinity and reports no number; taken as 0 it would drive the zone to 0, while "inf" itself is
// refused.
inline bool inputDoubleOrZero(const QVariant& v, double& value)
{
    bool ok = false;
    const double d = v.toDouble(&ok);
    if (!std::isfinite(d))
        return false;
    value = ok ? d : 0.0;
    return true;
}

// A finite number within the range of int, truncated.
inline bool inputInt(const QVariant& v, int& value)
{
    double d = 0.0;
    if (!inputDouble(v, d) || d <= double(std::numeric_limits<int>::min()) - 1.0
        || d >= double(std::numeric_limits<int>::max()) + 1.0)
        return false;
    value = int(d);
    return true;
}

// A flag: a bool, a finite number (non-zero is true) or the text true, false, 1 or 0; anything
// else, NaN and texts such as "0.5" or "on" included, is refused rather than read as true.
inline bool inputFlag(const QVariant& v, bool& value)
{
    return tarl::ToSwitch(v, value);
}

// Number of values of an update of `values` elements at `start` that fall inside an array of
// `size` elements; 0 or less when none does.
inline int handledCount(int values, int size, int start)
{
    if (start < 0)
        return 0;
    return std::min(values, size - start);
}

// The indices from low to high (bounds that are whole numbers, formed in floating point from a
// zone centre) that lie within first .. last. A centre can be anywhere a mapping puts it; made an
// int before it is limited, one beyond int would turn into the lowest int and run the window over
// every element. False when no index is left.
inline bool indexWindow(double low, double high, int first, int last, int& from, int& to)
{
    const double lo = std::max(low, double(first));
    const double hi = std::min(high, double(last));
    if (!(lo <= hi))
        return false;
    from = int(std::ceil(lo));
    to = int(std::floor(hi));
    return from <= to;
}

// A half width in databoxes computed from settings (so many zones of the databoxes per zone), as
// an int that means the same: a reach beyond the profile covers the profile, and one beyond int is
// not made the lowest int, which reads as no reach at all. Below 0 (and NaN) is -1.
inline int reachInDataboxes(double reach, int databoxes)
{
    if (!(reach > -1.0))
        return -1;
    return reach >= databoxes ? databoxes : int(reach);
}

inline bool allFinite(const DoubleArray& a)
{
    return std::all_of(a.cbegin(), a.cend(), [](double x) { return std::isfinite(x); });
}

// Operator messages travel in the plug-in's translation context.
inline QString engineText(const char* text)
{
    return QCoreApplication::translate("cdcontrol::CdControl", text);
}

inline QString engineZoneText(const char* text, int index)
{
    return engineText(text).arg(index + 1);
}

} // namespace cdcontrol
