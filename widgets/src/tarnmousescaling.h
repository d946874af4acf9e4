#pragma once

// Drag-to-move (left button) and drag-to-zoom (right button) of plot axes, shared by the
// three plot widgets. It records a press on an axis and turns the following moves into new
// limits, measured against the press, which it hands to the Change hooks a plot overrides.
// x is the bottom axis (whole elements), y the left axis, z the right axis (colour bar).

#include "tarnsbi_global.h"

#include <QRect>

class QMouseEvent;
class QwtPlot;

class TARNSBI_EXPORT TarnMouseScaling {
public:
    struct AxisDrag {
        int lastDelta = 0;
        int startPercent = -1;
        double newMin = 0.0;
        double startMin = 0.0;
        double newMax = 0.0;
        double startMax = 0.0;
        QRect axisRect;
    };

    TarnMouseScaling() = default;
    TarnMouseScaling(const TarnMouseScaling&) = default;
    TarnMouseScaling& operator=(const TarnMouseScaling&) = default;
    virtual ~TarnMouseScaling();

    void initMouseScaling(const QwtPlot* plot, QMouseEvent* event, int count, double xMin, double xMax,
                          double yMin, double yMax, double zMin, double zMax);
    void moveMouseScaling(QMouseEvent* event);

    const AxisDrag& xDragState() const { return xDrag; }
    const AxisDrag& yDragState() const { return yDrag; }
    const AxisDrag& zDragState() const { return zDrag; }

protected:
    virtual void xScaleMove(int delta, int startPercent);
    virtual void xScaleZoom(int delta, int startPercent);
    virtual void xScaleChange(double min, double max);
    virtual void yScaleMove(int delta, int startPercent);
    virtual void yScaleZoom(int delta, int startPercent);
    virtual void yScaleChange(double min, double max);
    virtual void zScaleMove(int delta, int startPercent);
    virtual void zScaleZoom(int delta, int startPercent);
    virtual void zScaleChange(double min, double max);

private:
    int XPercent(int x) const;
    int YPercent(int y) const;
    int ZPercent(int y) const;
    void moveX(Qt::MouseButtons buttons, const QPoint& pos);
    // y and z behave alike; vertical selects the z hooks.
    void moveVertical(AxisDrag& drag, bool isZ, Qt::MouseButtons buttons, int percent);

    const QwtPlot* scaledPlot = nullptr;
    int elementCount = 0;
    AxisDrag xDrag;
    AxisDrag yDrag;
    AxisDrag zDrag;
};
