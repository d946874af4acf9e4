#pragma once

// Reading a number that a device or a control loop will act on. NaN passes every comparison with
// a limit and infinity becomes the nearer bound of any clamp, so either would travel past the
// range checks to an output: such a value is refused, and the caller keeps the value in force.

#include <QVariant>

#include <cmath>

namespace tarl {

// A value that converts to a finite double; false leaves value untouched.
inline bool finiteDouble(const QVariant& v, double& value)
{
    bool ok = false;
    const double d = v.toDouble(&ok);
    if (!ok || !std::isfinite(d))
        return false;
    value = d;
    return true;
}

} // namespace tarl
