/*
 * Joins a Qwt plot to the subscription base and the axis dragging. An arriving value passes from
 * the userUpdate slot to the derived plot's UserUpdate, which can finish with showStatusAndReplot.
 * Mouse moves go to the drag scaling before Qwt; the help key emits a signal and goes no further.
 */
#include "tarnplot.h"

#include <QKeyEvent>
#include <QMouseEvent>

#include <qwt_scale_widget.h>

TarnPlot::TarnPlot(QWidget* parent) : QwtPlot(parent), TarnWidgetBase(this, backgroundRole()) {}

TarnPlot::~TarnPlot() = default;

void TarnPlot::setIndex(const int& value)
{
    TarnWidgetBase::setIndex(value);
    update();
}

void TarnPlot::setCount(const int& value)
{
    TarnWidgetBase::setCount(value);
    update();
}

QColor TarnPlot::statusColor()
{
    return canvasBackground().color();
}

void TarnPlot::setStatusColor(QColor c)
{
    QwtPlot::setCanvasBackground(QBrush(c));
    replot();
}

int TarnPlot::minScaleWidth() const
{
    int start = 0;
    int end = 0;
    axisWidget(QwtPlot::xBottom)->getMinBorderDist(start, end);
    return start;
}

QString TarnPlot::xAxisTitle() const
{
    return axisTitle(QwtPlot::xBottom).text();
}

QString TarnPlot::yAxisTitle() const
{
    return axisTitle(QwtPlot::yLeft).text();
}

// The end distance is set to 0 on each call; only the start distance can be read back, through
// minScaleWidth.
void TarnPlot::setMinScaleWidth(int start)
{
    axisWidget(QwtPlot::xBottom)->setMinBorderDist(start, 0);
    replot();
}

void TarnPlot::setXAxisTitle(QString title)
{
    setAxisTitle(QwtPlot::xBottom, title);
}

void TarnPlot::setYAxisTitle(QString title)
{
    setAxisTitle(QwtPlot::yLeft, title);
}

void TarnPlot::userUpdate(QString name, TarnVArray array, int index, int publisherStatus,
                          QVariant updateSource)
{
    UserUpdate(name, array, index, publisherStatus, updateSource);
}

// A status other than 1 or -1 leaves the binding state as it was; without a subscription in slot 0
// only the redraw happens.
void TarnPlot::showStatusAndReplot(int publisherStatus)
{
    if (getTarnSubscription(0)) {
        if (publisherStatus == 1)
            showSubscriptionValid(0);
        else if (publisherStatus == -1)
            showSubscriptionInvalid(0);
    }
    replot();
}

// The scaling ignores moves until initMouseScaling has been given a plot.
void TarnPlot::mouseMoveEvent(QMouseEvent* event)
{
    moveMouseScaling(event);
    QwtPlot::mouseMoveEvent(event);
}

void TarnPlot::keyPressEvent(QKeyEvent* event)
{
    if (isHelpKey(event)) {
        emit setHelpHyperLinkSignal(hyperLink());
        return;
    }
    QwtPlot::keyPressEvent(event);
}
