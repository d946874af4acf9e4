#pragma once

// The operator's mouse on a chart of the window tests.

#include "tarnhistogramwidget.h"

#include <qwt_plot_canvas.h>

#include <QCoreApplication>
#include <QMouseEvent>

namespace windowtest {

// One mouse event on the chart's canvas, at plot coordinates: the left button pressed, held
// while moving and let go on release.
inline void chartMouse(TarnHistogramWidget* h, QEvent::Type type, double x, double y)
{
    QWidget* canvas = h->canvas();
    const QPoint at(qRound(h->transform(QwtPlot::xBottom, x)), qRound(h->transform(QwtPlot::yLeft, y)));
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent e(type, at, canvas->mapToGlobal(at), button, held, Qt::NoModifier);
    QCoreApplication::sendEvent(canvas, &e);
}

} // namespace windowtest
