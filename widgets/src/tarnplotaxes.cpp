#include "tarnplotaxes_p.h"

#include <qwt_plot.h>
#include <qwt_plot_grid.h>
#include <qwt_scale_widget.h>

namespace TarnPlotAxes {

void markDraggable(QwtPlot* plot, int axis, const QString& tip)
{
    const bool horizontal = axis == QwtPlot::xBottom || axis == QwtPlot::xTop;
    QwtScaleWidget* w = plot->axisWidget(axis);
    w->setCursor(horizontal ? Qt::SizeHorCursor : Qt::SizeVerCursor);
    w->setToolTip(tip);
}

void attachDottedGrid(QwtPlotGrid* grid, QwtPlot* plot)
{
    grid->setMajorPen(QPen(Qt::black, 0, Qt::DotLine));
    grid->setMinorPen(QPen(Qt::gray, 0, Qt::DotLine));
    grid->attach(plot);
}

int minScaleWidth(const QwtPlot* plot)
{
    int start = 0;
    int end = 0;
    plot->axisWidget(QwtPlot::xBottom)->getMinBorderDist(start, end);
    return start;
}

void setMinScaleWidth(QwtPlot* plot, int start)
{
    plot->axisWidget(QwtPlot::xBottom)->setMinBorderDist(start, 0);
    plot->replot();
}

QString xyViewSettings(const QwtPlot* plot)
{
    const QwtScaleDiv& x = plot->axisScaleDiv(QwtPlot::xBottom);
    const QwtScaleDiv& y = plot->axisScaleDiv(QwtPlot::yLeft);
    return QStringLiteral("minX:%1,maxX:%2,minY:%3,maxY:%4,autoscaleY:%5")
        .arg(x.lowerBound(), 0, 'f', 1)
        .arg(x.upperBound(), 0, 'f', 1)
        .arg(y.lowerBound(), 0, 'f', 1)
        .arg(y.upperBound(), 0, 'f', 1)
        .arg(plot->axisAutoScale(QwtPlot::yLeft) ? 1 : 0);
}

} // namespace TarnPlotAxes
