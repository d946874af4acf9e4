/*
 * Reports selections that end without a result, and labels a bar from values the picker reads but
 * does not own.
 */
#include "tarnplotpicker.h"

#include <qwt_plot.h>
#include <qwt_text.h>

#include <cmath>

TarnPlotPicker::TarnPlotPicker(QWidget* canvas) : QwtPlotPicker(QwtPlot::xBottom, QwtPlot::yLeft, canvas) {}

TarnPlotPicker::~TarnPlotPicker() = default;

bool TarnPlotPicker::end(bool ok)
{
    // Read before the base call, which ends the active state.
    const bool wasActive = isActive();
    const bool selectedOne = QwtPlotPicker::end(ok);
    if (wasActive && !selectedOne)
        emit abandoned();
    return selectedOne;
}

QwtText TarnPlotPicker::trackerTextF(const QPointF& pos) const
{
    const int bar = pickedBar >= 0 ? pickedBar + 1 : int(std::floor(pos.x() + 0.5));
    // At x 2.6 the bar is 3; with rowOffset 10, i is 13, element 12 from 0.
    const qint64 i = qint64(bar) + rowOffset;
    if (barValues && i > 0 && i <= barValues->size())
        return QwtText(
            QStringLiteral("%1: %2").arg(bar).arg(QString::number(barValues->at(int(i - 1)), 'g', 6)));
    return QwtText(QStringLiteral("???"));
}
