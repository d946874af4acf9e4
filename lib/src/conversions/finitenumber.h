#pragma once

// A number handed in from outside (an operator's request, another plug-in, a stored setting)
// as the value a device or control loop acts on. NaN passes every comparison with a limit
// (fabs(NaN) < minimum and NaN > maximum are both false) and Qt turns it into the integer 0
// without saying so; infinities pass a one-sided limit. Both are refused here, so that the
// caller keeps the value in force, instead of having each range check remember them.

#include <QMetaType>
#include <QVariant>

#include <cmath>
#include <limits>

namespace tarl {

// Whether the variant holds a real number (and so may hold NaN or an infinity).
inline bool HoldsReal(const QVariant& v)
{
    return v.userType() == QMetaType::Double || v.userType() == QMetaType::Float;
}

// Whether the variant holds a real number that is NaN or an infinity.
inline bool HoldsNonFinite(const QVariant& v)
{
    return HoldsReal(v) && !std::isfinite(v.toDouble());
}

// A finite real: false (out untouched) when the value does not convert or is not finite.
inline bool ToFiniteReal(const QVariant& v, double& out)
{
    bool ok = false;
    const double d = v.toDouble(&ok);
    if (!ok || !std::isfinite(d))
        return false;
    out = d;
    return true;
}

// An int: false (out untouched) when the value does not convert, or is a real that is not
// finite, or is a number (a real, a 64-bit or unsigned integer, a text) that lies beyond int: Qt
// would give 0, or the low bits, some other number.
inline bool ToFiniteInt(const QVariant& v, int& out)
{
    bool ok = false;
    if (HoldsReal(v)) {
        const double d = v.toDouble();
        if (!std::isfinite(d) || d < double(std::numeric_limits<int>::min()) ||
            d > double(std::numeric_limits<int>::max()))
            return false;
        const int i = v.toInt(&ok);
        if (!ok)
            return false;
        out = i;
        return true;
    }
    const qlonglong wide = v.toLongLong(&ok);
    // An unsigned 64-bit number past the signed range would read back as a negative one.
    if (!ok || (v.userType() == QMetaType::ULongLong &&
                v.toULongLong() > qulonglong(std::numeric_limits<qlonglong>::max())))
        return false;
    if (wide < std::numeric_limits<int>::min() || wide > std::numeric_limits<int>::max())
        return false;
    out = int(wide);
    return true;
}

} // namespace tarl
