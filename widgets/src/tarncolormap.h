#pragma once

// The colour scales of the colour map widget: the one that draws publications, and the one
// of the demonstration picture a new widget shows.

#include "tarnsbi_global.h"

#include <qwt_color_map.h>

class TARNSBI_EXPORT TarnColorMap : public QwtLinearColorMap {
public:
    TarnColorMap();
};

class TARNSBI_EXPORT DemoColorMap : public QwtLinearColorMap {
public:
    DemoColorMap();
};
