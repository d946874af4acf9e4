/*
 * Sets the drag hints on an axis widget and the pens of a grid before attaching it to its plot.
 */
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
    // Width 0 is a cosmetic pen: lines stay one pixel wide at any scale.
    grid->setMajorPen(QPen(Qt::black, 0, Qt::DotLine));
    grid->setMinorPen(QPen(Qt::gray, 0, Qt::DotLine));
    grid->attach(plot);
}

} // namespace TarnPlotAxes
