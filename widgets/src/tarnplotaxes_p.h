#pragma once

// What the analog plot, the histogram and the colour map do alike with their axes: the hints on
// an axis the operator can drag, the dotted grid, the minimum scale width and the view-settings
// text the form keeps for them. Each widget keeps its own properties and slots; these are the
// bodies behind them.

#include <QString>
#include <QStringList>

class QwtPlot;
class QwtPlotGrid;

namespace TarnPlotAxes {

// A size cursor along the axis and the tool tip that says how to drag it.
void markDraggable(QwtPlot* plot, int axis, const QString& tip);

// The dotted major (black) and minor (grey) grid of the x/y plots.
void attachDottedGrid(QwtPlotGrid* grid, QwtPlot* plot);

// The start border distance set on the bottom axis, not the distance the layout ended with.
int minScaleWidth(const QwtPlot* plot);
void setMinScaleWidth(QwtPlot* plot, int start);

// The x/y view as the form keeps it: "minX:%1,maxX:%2,minY:%3,maxY:%4,autoscaleY:%5", the
// limits with one decimal, the y automatic scaling as 1 or 0.
QString xyViewSettings(const QwtPlot* plot);

// A view-settings text is "key:value" parts joined by commas; a part without exactly one
// colon is passed over. Calls apply(key, value) for each part, in order.
template <typename Apply> void forEachViewSetting(const QString& settings, Apply apply)
{
    const QStringList parts = settings.split(QLatin1Char(','));
    for (const QString& part : parts) {
        const QStringList kv = part.split(QLatin1Char(':'));
        if (kv.size() == 2)
            apply(kv.at(0), kv.at(1));
    }
}

// Hands an x/y view-settings text to the plot's setters; unknown keys are passed over.
template <typename Plot> void applyXYViewSettings(Plot* plot, const QString& settings)
{
    forEachViewSetting(settings, [plot](const QString& key, const QString& value) {
        if (key == QLatin1String("minX"))
            plot->setMinimumX(value.toDouble());
        else if (key == QLatin1String("maxX"))
            plot->setMaximumX(value.toDouble());
        else if (key == QLatin1String("minY"))
            plot->setMinimumY(value.toDouble());
        else if (key == QLatin1String("maxY"))
            plot->setMaximumY(value.toDouble());
        else if (key == QLatin1String("autoscaleY"))
            plot->setAutoScaleY(value.toInt(nullptr, 10) != 0);
    });
}

} // namespace TarnPlotAxes
