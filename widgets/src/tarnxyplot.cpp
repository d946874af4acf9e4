#include "tarnxyplot.h"

#include "tarnplotaxes_p.h"

#include <QKeyEvent>
#include <QMouseEvent>

#include <qwt_plot_grid.h>

namespace {
constexpr double Epsilon = 1e-6;
} // namespace

TarnXYPlot::TarnXYPlot(QWidget* parent)
    : QwtPlot(parent), TarnWidgetBase(this, backgroundRole()), grid(new QwtPlotGrid)
{
}

TarnXYPlot::~TarnXYPlot() = default;

void TarnXYPlot::setIndex(const int& value)
{
    TarnWidgetBase::setIndex(value);
    update();
}

void TarnXYPlot::setCount(const int& value)
{
    TarnWidgetBase::setCount(value);
    update();
}

void TarnXYPlot::setNames(const QString& names)
{
    TarnWidgetBase::setNames(names);
    update();
}

QColor TarnXYPlot::statusColor()
{
    return canvasBackground().color();
}

void TarnXYPlot::setStatusColor(QColor c)
{
    QwtPlot::setCanvasBackground(QBrush(c));
    replot();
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

int TarnXYPlot::minScaleWidth() const
{
    return TarnPlotAxes::minScaleWidth(this);
}

QString TarnXYPlot::xAxisTitle() const
{
    return axisTitle(QwtPlot::xBottom).text();
}

QString TarnXYPlot::yAxisTitle() const
{
    return axisTitle(QwtPlot::yLeft).text();
}

void TarnXYPlot::setMinMaxX(double min, double max)
{
    setAxisScale(QwtPlot::xBottom, min, max);
    replot();
    saveWidgetProperties();
}

void TarnXYPlot::setMinMaxY(double min, double max)
{
    setAxisScale(QwtPlot::yLeft, min, max);
    replot();
    saveWidgetProperties();
    emit autoScaleY(axisAutoScale(QwtPlot::yLeft));
}

void TarnXYPlot::setMaximumX(double v)
{
    if (qAbs(v - maximumX()) > Epsilon)
        setMinMaxX(minimumX(), v);
}

void TarnXYPlot::setMinimumX(double v)
{
    if (qAbs(v - minimumX()) > Epsilon)
        setMinMaxX(v, maximumX());
}

void TarnXYPlot::setMaximumY(double v)
{
    if (qAbs(v - maximumY()) > Epsilon)
        setMinMaxY(minimumY(), v);
}

void TarnXYPlot::setMinimumY(double v)
{
    if (qAbs(v - minimumY()) > Epsilon)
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

void TarnXYPlot::setMinScaleWidth(int start)
{
    TarnPlotAxes::setMinScaleWidth(this, start);
}

void TarnXYPlot::setXAxisTitle(QString title)
{
    setAxisTitle(QwtPlot::xBottom, title);
}

void TarnXYPlot::setYAxisTitle(QString title)
{
    setAxisTitle(QwtPlot::yLeft, title);
}

void TarnXYPlot::saveWidgetProperties()
{
    emit savePropertiesSignal(TarnPlotAxes::xyViewSettings(this));
}

void TarnXYPlot::loadWidgetProperties(QString properties)
{
    TarnPlotAxes::applyXYViewSettings(this, properties);
}

void TarnXYPlot::userUpdate(QString name, TarnVArray array, int index, int publisherStatus,
                            QVariant updateSource)
{
    UserUpdate(name, array, index, publisherStatus, updateSource);
}

void TarnXYPlot::mousePressEvent(QMouseEvent* event)
{
    if (event) {
        if (TarnWidgetSubscription* s = getTarnSubscription(0))
            initMouseScaling(this, event, s->pubNbrCols(), minimumX(), maximumX(), minimumY(), maximumY(), 0,
                             0);
    }
    QwtPlot::mousePressEvent(event);
}

void TarnXYPlot::mouseMoveEvent(QMouseEvent* event)
{
    moveMouseScaling(event);
    QwtPlot::mouseMoveEvent(event);
}

void TarnXYPlot::keyPressEvent(QKeyEvent* event)
{
    if (isHelpKey(event)) {
        emit setHelpHyperLinkSignal(hyperLink());
        return;
    }
    QwtPlot::keyPressEvent(event);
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
