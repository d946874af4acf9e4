#include "tarncolormap.h"

TarnColorMap::TarnColorMap() : QwtLinearColorMap(Qt::darkGray, Qt::red)
{
    addColorStop(0.01, Qt::darkCyan);
    addColorStop(0.4, Qt::cyan);
    addColorStop(0.6, Qt::green);
    addColorStop(0.8, Qt::yellow);
}

DemoColorMap::DemoColorMap() : QwtLinearColorMap(Qt::darkCyan, Qt::red)
{
    addColorStop(0.1, Qt::cyan);
    addColorStop(0.6, Qt::green);
    addColorStop(0.95, Qt::yellow);
}
