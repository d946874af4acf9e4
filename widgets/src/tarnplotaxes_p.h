#pragma once

// Pieces the plot widgets build alike but at different points of their set-up: the hints on an
// axis the operator can drag, the dotted grid, and the reading of a view-settings text.

#include <QString>
#include <QStringList>

class QwtPlot;
class QwtPlotGrid;

namespace TarnPlotAxes {

// A size cursor along the axis and the tool tip that says how to drag it.
void markDraggable(QwtPlot* plot, int axis, const QString& tip);

// The dotted major (black) and minor (grey) grid of the x/y plots.
void attachDottedGrid(QwtPlotGrid* grid, QwtPlot* plot);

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

// The value of one view setting; false for a text that is no number (typed by hand, or cut
// short), which would otherwise read as 0 and move a limit or switch a mode off.
inline bool viewNumber(const QString& value, double& out)
{
    bool ok = false;
    const double d = value.toDouble(&ok);
    if (ok)
        out = d;
    return ok;
}

inline bool viewSwitch(const QString& value, bool& out)
{
    bool ok = false;
    const int i = value.toInt(&ok, 10);
    if (ok)
        out = i != 0;
    return ok;
}

} // namespace TarnPlotAxes
