#include "tarncolormap.h"

#include <qwt_interval.h>

#include <cmath>

TarnColorMap::TarnColorMap() : QwtLinearColorMap(Qt::darkGray, Qt::red)
{
    addColorStop(0.01, Qt::darkCyan);
    addColorStop(0.4, Qt::cyan);
    addColorStop(0.6, Qt::green);
    addColorStop(0.8, Qt::yellow);
}

QRgb TarnColorMap::rgb(const QwtInterval& interval, double value) const
{
    const double low = interval.minValue();
    const double high = interval.maxValue();
    if (std::isnan(value) || !std::isfinite(low) || !std::isfinite(high))
        return QwtLinearColorMap::rgb(interval, value);
    // A range wider than a double holds (-max to max) has an infinite width, and a value's
    // place on it would read inf / inf: placed on the halved range instead, which is exact.
    if (std::isinf(high - low))
        return QwtLinearColorMap::rgb(QwtInterval(low / 2, high / 2), value / 2);
    if (high - low > 0.0)
        return QwtLinearColorMap::rgb(interval, value);
    // No scale to place values on: every value gets the middle colour, so a spline's
    // rounding around the single value does not speckle the picture.
    return QwtLinearColorMap::rgb(QwtInterval(0.0, 1.0), 0.5);
}

DemoColorMap::DemoColorMap() : QwtLinearColorMap(Qt::darkCyan, Qt::red)
{
    addColorStop(0.1, Qt::cyan);
    addColorStop(0.6, Qt::green);
    addColorStop(0.95, Qt::yellow);
}
