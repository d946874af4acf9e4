#pragma once

// The picker of the histogram widget: tracks the bar under the pointer (or the bar being
// picked) and shows its number and value.

#include "tarnsbi_global.h"

#include <QVarLengthArray>

#include <qwt_plot_picker.h>

class TARNSBI_EXPORT TarnPlotPicker : public QwtPlotPicker {
    Q_OBJECT
public:
    explicit TarnPlotPicker(QWidget* canvas);
    ~TarnPlotPicker() override;

    QwtText trackerTextF(const QPointF& pos) const override;
    // Ends a selection under way without selecting anything, as if it had never begun.
    void cancel() { reset(); }

    bool end(bool ok = true) override;

    double step = 1.0;
    int pickedBar = -1;
    const QVarLengthArray<double, 256>* barValues = nullptr;
    int rowOffset = 0;

signals:
    // A selection under way ended without one (Escape, a reset): no selected() follows.
    void abandoned();
};
