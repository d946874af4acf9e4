#pragma once

// One bar series of the histogram widget: bars drawn as raised boxes in the series colour,
// or in the mode or state brush where the widget's mode or state flag of the bar is set
// (state wins over mode).

#include "tarnsbi_global.h"

#include <QBrush>
#include <QColor>
#include <QVarLengthArray>
#include <QVector>

#include <qwt_column_symbol.h>
#include <qwt_plot_histogram.h>

class TARNSBI_EXPORT TarnHistogram : public QwtPlotHistogram {
public:
    using Flags = QVarLengthArray<bool, 256>;

    TarnHistogram(const QString& title, QColor color, QBrush modeBrush, QBrush stateBrush);
    ~TarnHistogram() override;

    void setColors(QColor color, QBrush modeBrush, QBrush stateBrush);
    // The widget's flag arrays; a flag beyond the end of its array counts as not set.
    void setFlags(const Flags* mode, const Flags* state);
    // Bar k covers k + 0.5 to k + 1.5 (upper end excluded) with the value v[k].
    void setValues(const double* values, int n);
    // Sets the baseline; bars that hold no value move with it.
    void setBarBaseline(double level);

    // The symbol bar k is drawn with.
    const QwtColumnSymbol& symbolFor(int k) const;

    // The bars' extent for the automatic scale, kept within what the scale engine divides.
    QRectF boundingRect() const override;

protected:
    void drawColumn(QPainter* painter, const QwtColumnRect& rect,
                    const QwtIntervalSample& sample) const override;

private:
    QwtColumnSymbol normalSymbol{QwtColumnSymbol::NoStyle};
    QwtColumnSymbol modeSymbol{QwtColumnSymbol::NoStyle};
    QwtColumnSymbol stateSymbol{QwtColumnSymbol::NoStyle};
    const Flags* modeFlags = nullptr;
    const Flags* stateFlags = nullptr;
    // The bars given no number, drawn at the baseline.
    QVector<int> emptyBars;
};
