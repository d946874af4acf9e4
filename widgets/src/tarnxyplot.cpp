#include "tarnxyplot.h"

#include "tarnplotaxes_p.h"
#include "tarnplotmath.h"

#include <QMouseEvent>

#include <qwt_plot_grid.h>
#include <qwt_scale_div.h>

#include <cmath>

namespace {
constexpr double Epsilon = 1e-6;
} // namespace

TarnXYPlot::TarnXYPlot(QWidget* parent) : TarnPlot(parent), grid(new QwtPlotGrid) {}

TarnXYPlot::~TarnXYPlot() = default;

void TarnXYPlot::setNames(const QString& names)
{
    TarnWidgetBase::setNames(names);
    update();
}

bool TarnXYPlot::autoScaleY() const
{
    return axisAutoScale(QwtPlot::yLeft);
}

double TarnXYPlot::maximumX() const
{
    return axisScaleDiv(QwtPlot::xBottom).upperBound();
}

double TarnXYPlot::minimumX() const
{
    return axisScaleDiv(QwtPlot::xBottom).lowerBound();
}

double TarnXYPlot::maximumY() const
{
    return axisScaleDiv(QwtPlot::yLeft).upperBound();
}

double TarnXYPlot::minimumY() const
{
    return axisScaleDiv(QwtPlot::yLeft).lowerBound();
}

bool TarnXYPlot::gridX() const
{
    return grid->xEnabled();
}

bool TarnXYPlot::gridXMinor() const
{
    return grid->xMinEnabled();
}

bool TarnXYPlot::gridY() const
{
    return grid->yEnabled();
}

bool TarnXYPlot::gridYMinor() const
{
    return grid->yMinEnabled();
}

void TarnXYPlot::showSlotStatusAndReplot(int slot, int publisherStatus)
{
    // The first publication joined (again, perhaps with other elements): an axis drag under
    // way was pressed on the elements and limits of the one before, and ends here. Its next
    // moves would put that range back.
    if (slot == 0 && publisherStatus == 1)
        initMouseScaling(nullptr, nullptr, 0, 0, 0, 0, 0, 0, 0);
    noteSlotStatus(slot, publisherStatus);
    if (publisherStatus == 1 || publisherStatus == -1) {
        const int away = firstAwaySlot();
        if (away >= 0)
            showSubscriptionInvalid(away);
        else if (slotServed(0))
            showSubscriptionValid(0);
        // Otherwise the first publication has not come yet: the plot stays as it is shown.
    }
    replot();
}

// An axis whose limits meet cannot be divided into steps: the plot would show it, and the
// getters read it, as 0 to 0, and a form's next limit, set one by one, would be paired with 0.
// It keeps its limits, with the one value as its only tick.
void TarnXYPlot::setAxisLimits(int axis, double min, double max)
{
    if (min == max) {
        QList<double> ticks[QwtScaleDiv::NTickTypes];
        ticks[QwtScaleDiv::MajorTick] << min;
        setAxisScaleDiv(axis, QwtScaleDiv(min, max, ticks));
    }
    else {
        setAxisScale(axis, min, max);
    }
}

void TarnXYPlot::setMinMaxX(double min, double max)
{
    setAxisLimits(QwtPlot::xBottom, min, max);
    replot();
    saveWidgetProperties();
}

void TarnXYPlot::setMinMaxY(double min, double max)
{
    setAxisLimits(QwtPlot::yLeft, min, max);
    replot();
    saveWidgetProperties();
    emit autoScaleY(axisAutoScale(QwtPlot::yLeft));
}

namespace {
// An axis wider than a double holds cannot be divided: the plot would show it from 0 to 0,
// without a number, and save that. (An axis of no width is taken: a form's limits arrive one
// by one, maximum first, and a maximum at the minimum in force is followed by its minimum.)
bool dividable(double min, double max)
{
    return std::isfinite(max - min);
}
} // namespace

// A limit that is no number (a view-settings text, a connected signal) would blank the plot,
// and so would one that leaves an axis wider than a double: the limit in force stays.
void TarnXYPlot::setMaximumX(double v)
{
    if (std::isfinite(v) && qAbs(v - maximumX()) > Epsilon && dividable(minimumX(), v))
        setMinMaxX(minimumX(), v);
}

void TarnXYPlot::setMinimumX(double v)
{
    if (std::isfinite(v) && qAbs(v - minimumX()) > Epsilon && dividable(v, maximumX()))
        setMinMaxX(v, maximumX());
}

void TarnXYPlot::setMaximumY(double v)
{
    if (std::isfinite(v) && qAbs(v - maximumY()) > Epsilon && dividable(minimumY(), v))
        setMinMaxY(minimumY(), v);
}

void TarnXYPlot::setMinimumY(double v)
{
    if (std::isfinite(v) && qAbs(v - minimumY()) > Epsilon && dividable(v, maximumY()))
        setMinMaxY(v, maximumY());
}

void TarnXYPlot::setAutoScaleY(bool on)
{
    emit autoScaleY(on);
    if (on != axisAutoScale(QwtPlot::yLeft)) {
        setAxisAutoScale(QwtPlot::yLeft, on);
        saveWidgetProperties();
        replot();
    }
}

void TarnXYPlot::setCanvasBackground(QBrush brush)
{
    QwtPlot::setCanvasBackground(brush);
    replot();
}

void TarnXYPlot::enableX(bool on)
{
    grid->enableX(on);
    replot();
}

void TarnXYPlot::enableXMin(bool on)
{
    grid->enableXMin(on);
    replot();
}

void TarnXYPlot::enableY(bool on)
{
    grid->enableY(on);
    replot();
}

void TarnXYPlot::enableYMin(bool on)
{
    grid->enableYMin(on);
    replot();
}

void TarnXYPlot::saveWidgetProperties()
{
    emit savePropertiesSignal(QStringLiteral("minX:%1,maxX:%2,minY:%3,maxY:%4,autoscaleY:%5")
                                  .arg(TarnPlotMath::viewLimit(minimumX()), TarnPlotMath::viewLimit(maximumX()),
                                       TarnPlotMath::viewLimit(minimumY()), TarnPlotMath::viewLimit(maximumY()))
                                  .arg(autoScaleY() ? 1 : 0));
}

namespace {

// The limits of one axis as a view-settings text gives them: a limit it leaves out, or one
// that is no finite number, stays as it is in force.
struct AxisLimits {
    double min;
    double max;
    bool given = false;
    void take(double& limit, double v)
    {
        if (std::isfinite(v)) {
            limit = v;
            given = true;
        }
    }
    // Taken one after the other, a lower limit at the upper one in force would first make an
    // axis of no width, which the plot cannot divide and shows as 0 to 0; that would then be
    // the limit the second one is paired with. An axis of no width, or one wider than a number
    // holds, typed by hand, is not taken either.
    bool changes(double inForceMin, double inForceMax) const
    {
        const double width = max - min;
        return given && std::isfinite(width) && width != 0.0 &&
               (qAbs(min - inForceMin) > Epsilon || qAbs(max - inForceMax) > Epsilon);
    }
};

} // namespace

void TarnXYPlot::loadWidgetProperties(QString properties)
{
    AxisLimits x{minimumX(), maximumX()};
    AxisLimits y{minimumY(), maximumY()};
    bool autoScale = false;
    bool autoScaleGiven = false;
    TarnPlotAxes::forEachViewSetting(properties, [&](const QString& key, const QString& value) {
        double limit = 0.0;
        if (key == QLatin1String("minX") && TarnPlotAxes::viewNumber(value, limit))
            x.take(x.min, limit);
        else if (key == QLatin1String("maxX") && TarnPlotAxes::viewNumber(value, limit))
            x.take(x.max, limit);
        else if (key == QLatin1String("minY") && TarnPlotAxes::viewNumber(value, limit))
            y.take(y.min, limit);
        else if (key == QLatin1String("maxY") && TarnPlotAxes::viewNumber(value, limit))
            y.take(y.max, limit);
        else if (key == QLatin1String("autoscaleY") && TarnPlotAxes::viewSwitch(value, autoScale))
            autoScaleGiven = true;
    });
    if (x.changes(minimumX(), maximumX()))
        setMinMaxX(x.min, x.max);
    if (y.changes(minimumY(), maximumY()))
        setMinMaxY(y.min, y.max);
    // Last, as in the saved order: a saved range followed by autoscaleY:1 ends in scaling.
    if (autoScaleGiven)
        setAutoScaleY(autoScale);
}

void TarnXYPlot::mousePressEvent(QMouseEvent* event)
{
    if (event) {
        if (getTarnSubscription(0))
            initMouseScaling(this, event, xElementCount(), minimumX(), maximumX(), minimumY(), maximumY(), 0,
                             0);
        else
            // A press that cannot be recorded ends the drag of the press before: carried on, the
            // moves of this one would be measured against that press and put back its limits.
            initMouseScaling(nullptr, event, 0, 0, 0, 0, 0, 0, 0);
    }
    QwtPlot::mousePressEvent(event);
}

int TarnXYPlot::xElementCount() const
{
    TarnWidgetSubscription* s = getTarnSubscription(0);
    return s ? s->pubNbrCols() : 1;
}

void TarnXYPlot::xScaleChange(double min, double max)
{
    setAxisScale(QwtPlot::xBottom, min, max);
    replot();
    saveWidgetProperties();
}

void TarnXYPlot::yScaleChange(double min, double max)
{
    setMinMaxY(min, max);
}
