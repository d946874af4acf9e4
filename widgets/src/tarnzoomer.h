#pragma once

// The zoomer of the colour map widget; its tracker shows the cell under the pointer.

#include "tarnsbi_global.h"

#include <qwt_plot_zoomer.h>

class TARNSBI_EXPORT TarnZoomer : public QwtPlotZoomer {
    Q_OBJECT
public:
    explicit TarnZoomer(QWidget* canvas);
    ~TarnZoomer() override;

    QwtText trackerTextF(const QPointF& pos) const override;
};
