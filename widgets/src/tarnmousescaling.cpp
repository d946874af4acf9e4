#include "tarnmousescaling.h"

#include "tarnplotmath.h"

#include <QMouseEvent>

#include <cmath>

#include <qwt_plot.h>
#include <qwt_scale_widget.h>

TarnMouseScaling::~TarnMouseScaling() = default;

void TarnMouseScaling::xScaleMove(int, int) {}
void TarnMouseScaling::xScaleZoom(int, int) {}
void TarnMouseScaling::xScaleChange(double, double) {}
void TarnMouseScaling::yScaleMove(int, int) {}
void TarnMouseScaling::yScaleZoom(int, int) {}
void TarnMouseScaling::yScaleChange(double, double) {}
void TarnMouseScaling::zScaleMove(int, int) {}
void TarnMouseScaling::zScaleZoom(int, int) {}
void TarnMouseScaling::zScaleChange(double, double) {}

int TarnMouseScaling::XPercent(int x) const
{
    return TarnPlotMath::axisPercent(x, xDrag.axisRect.left(), xDrag.axisRect.right());
}

int TarnMouseScaling::YPercent(int y) const
{
    return TarnPlotMath::axisPercent(y, yDrag.axisRect.top(), yDrag.axisRect.bottom());
}

int TarnMouseScaling::ZPercent(int y) const
{
    return TarnPlotMath::axisPercent(y, zDrag.axisRect.top(), zDrag.axisRect.bottom());
}

void TarnMouseScaling::initMouseScaling(const QwtPlot* plot, QMouseEvent* event, int count, double xMin,
                                        double xMax, double yMin, double yMax, double zMin, double zMax)
{
    scaledPlot = plot;
    if (!event || !plot)
        return;
    elementCount = count;
    auto reset = [](AxisDrag& d, double min, double max) {
        d.startMin = d.newMin = min;
        d.startMax = d.newMax = max;
        d.lastDelta = 0;
        d.startPercent = -1;
    };
    reset(xDrag, xMin, xMax);
    reset(yDrag, yMin, yMax);
    reset(zDrag, zMin, zMax);
    const QPoint pos = event->pos();
    const bool xOn = plot->axisEnabled(QwtPlot::xBottom);
    if (xOn) {
        xDrag.axisRect = plot->axisWidget(QwtPlot::xBottom)->geometry();
        if (xDrag.axisRect.contains(pos))
            xDrag.startPercent = XPercent(pos.x());
    }
    if (plot->axisEnabled(QwtPlot::yLeft)) {
        yDrag.axisRect = plot->axisWidget(QwtPlot::yLeft)->geometry();
        if (yDrag.axisRect.contains(pos))
            yDrag.startPercent = YPercent(pos.y());
        if (xOn)
            xDrag.axisRect.setLeft(yDrag.axisRect.right() + 1);
    }
    if (plot->axisEnabled(QwtPlot::yRight)) {
        zDrag.axisRect = plot->axisWidget(QwtPlot::yRight)->geometry();
        if (zDrag.axisRect.contains(pos))
            zDrag.startPercent = ZPercent(pos.y());
        if (xOn)
            xDrag.axisRect.setRight(zDrag.axisRect.left() - 1);
    }
}

void TarnMouseScaling::moveMouseScaling(QMouseEvent* event)
{
    if (!event || !scaledPlot)
        return;
    const QPoint pos = event->pos();
    auto handles = [&](const AxisDrag& d, int axis) {
        return scaledPlot->axisEnabled(axis) && d.startPercent != -1 && d.axisRect.contains(pos);
    };
    if (handles(xDrag, QwtPlot::xBottom))
        moveX(event->buttons(), pos);
    else if (handles(yDrag, QwtPlot::yLeft))
        moveVertical(yDrag, false, event->buttons(), YPercent(pos.y()));
    else if (handles(zDrag, QwtPlot::yRight))
        moveVertical(zDrag, true, event->buttons(), ZPercent(pos.y()));
}

void TarnMouseScaling::moveX(Qt::MouseButtons buttons, const QPoint& pos)
{
    const int delta = XPercent(pos.x()) - xDrag.startPercent;
    if (delta == xDrag.lastDelta)
        return;
    xDrag.lastDelta = delta;
    TarnPlotMath::Limits l{xDrag.newMin, xDrag.newMax};
    if (buttons == Qt::RightButton) {
        xScaleZoom(delta, xDrag.startPercent);
        l = TarnPlotMath::xZoom(xDrag.startMin, xDrag.startMax, xDrag.startPercent, delta, elementCount);
    }
    else if (buttons == Qt::LeftButton) {
        xScaleMove(delta, xDrag.startPercent);
        l = TarnPlotMath::xMove(xDrag.startMin, xDrag.startMax, delta, elementCount);
    }
    // A range narrower than half an element is no whole element wide, and moved by whole
    // elements both limits meet: the plot cannot divide an axis of no width (it shows 0 to 0),
    // so the last limits stay. So do they for a range wider than a double holds (limits typed
    // near its ends): moved, its upper limit would be infinite.
    if (l.max != l.min && std::isfinite(l.min) && std::isfinite(l.max)) {
        xDrag.newMin = l.min;
        xDrag.newMax = l.max;
    }
    xScaleChange(xDrag.newMin, xDrag.newMax);
}

void TarnMouseScaling::moveVertical(AxisDrag& d, bool isZ, Qt::MouseButtons buttons, int percent)
{
    const int delta = d.startPercent - percent;
    if (delta == d.lastDelta)
        return;
    d.lastDelta = delta;
    TarnPlotMath::Limits l{d.newMin, d.newMax};
    if (buttons == Qt::RightButton) {
        isZ ? zScaleZoom(delta, d.startPercent) : yScaleZoom(delta, d.startPercent);
        l = TarnPlotMath::yZoom(d.startMin, d.startMax, {d.newMin, d.newMax}, delta);
    }
    else if (buttons == Qt::LeftButton) {
        isZ ? zScaleMove(delta, d.startPercent) : yScaleMove(delta, d.startPercent);
        l = TarnPlotMath::yMove(d.startMin, d.startMax, delta);
    }
    // A range near the ends of a double (values scaled automatically) can give a step beyond
    // them: an infinite limit, or limits further apart than a double holds, would leave the
    // axis without a scale (divided from 0 to 0), so the last ones stay. So do limits that meet:
    // far from zero (1e17) a narrow span is less than a double can tell apart there, and both
    // limits round to one value.
    const double span = l.max - l.min;
    if (std::isfinite(l.min) && std::isfinite(l.max) && std::isfinite(span) && span != 0.0) {
        d.newMin = l.min;
        d.newMax = l.max;
    }
    isZ ? zScaleChange(d.newMin, d.newMax) : yScaleChange(d.newMin, d.newMax);
}
