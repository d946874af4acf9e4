/*
 * Keeps the pointer's position on show, labelled in whole numbers on a translucent white ground.
 */
#include "tarnzoomer.h"

#include <qwt_text.h>

#include <cmath>

TarnZoomer::TarnZoomer(QWidget* canvas) : QwtPlotZoomer(canvas, true)
{
    setTrackerMode(QwtPicker::AlwaysOn);
}

TarnZoomer::~TarnZoomer() = default;

QwtText TarnZoomer::trackerTextF(const QPointF& pos) const
{
    // Adding 0.5 before floor rounds to the nearest: 2.4 gives 2, 2.5 gives 3.
    QwtText text(QString::number(std::floor(pos.x() + 0.5), 'g', 6) + QStringLiteral(", ") +
                 QString::number(std::floor(pos.y() + 0.5), 'g', 6));
    text.setBackgroundBrush(QBrush(QColor(255, 255, 255, 200)));
    return text;
}
