#pragma once

// The colour scales of the colour map widget: the one that draws publications, and the one
// of the demonstration picture a new widget shows.

#include "tarnsbi_global.h"

#include <qwt_color_map.h>

class TARNSBI_EXPORT TarnColorMap : public QwtLinearColorMap {
public:
    TarnColorMap();
    // A range of width zero (a flat profile, one value) is drawn in one colour rather than
    // left transparent as the linear map does.
    QRgb rgb(const QwtInterval& interval, double value) const override;
};

class TARNSBI_EXPORT DemoColorMap : public QwtLinearColorMap {
public:
    DemoColorMap();
};
