#include "tarnanalogplotwidget.h"

#include "tarnplotaxes_p.h"

#include <QKeyEvent>
#include <QMouseEvent>

#include <qwt_legend.h>
#include <qwt_plot_canvas.h>
#include <qwt_plot_grid.h>
#include <qwt_plot_layout.h>
#include <qwt_scale_draw.h>
#include <qwt_scale_widget.h>

#include <cstdlib>

namespace {
const char DemoCurve[] = "TarnAnalogPlot";
constexpr double Epsilon = 1e-6;
} // namespace

TarnAnalogPlotWidget::Node::Node(const QString& title) : QwtPlotCurve(title) {}

QRectF TarnAnalogPlotWidget::Node::boundingRect() const
{
    return bounds;
}

TarnAnalogPlotWidget::TarnAnalogPlotWidget(QWidget* parent)
    : QwtPlot(parent), TarnWidgetBase(this, backgroundRole()), colors{Qt::blue, Qt::red,     Qt::yellow,
                                                                      Qt::cyan, Qt::magenta, Qt::white},
      grid(new QwtPlotGrid)
{
    alignScales();
    insertLegend(new QwtLegend, QwtPlot::BottomLegend, -1);
    addKey(QPen(Qt::darkGray), QLatin1String(DemoCurve), 10);
    setAxisScale(QwtPlot::xBottom, 1, 10);
    setAxisScale(QwtPlot::yLeft, 0, 100);
    setAxisAutoScale(QwtPlot::yLeft, true);
    const QString tip = tr("drag left mouse button to move or right mouse button to zoom scale");
    TarnPlotAxes::markDraggable(this, QwtPlot::yLeft, tip);
    TarnPlotAxes::markDraggable(this, QwtPlot::xBottom, tip);
    TarnPlotAxes::attachDottedGrid(grid, this);
    plotLayout()->setAlignCanvasToScales(true);
    replot();
}

TarnAnalogPlotWidget::~TarnAnalogPlotWidget()
{
    deleteAll();
}

void TarnAnalogPlotWidget::alignScales()
{
    if (auto* frame = qobject_cast<QFrame*>(canvas())) {
        frame->setFrameStyle(QFrame::Box | QFrame::Plain);
        frame->setLineWidth(1);
    }
    for (int axis = 0; axis < QwtPlot::axisCnt; ++axis) {
        if (QwtScaleWidget* w = axisWidget(axis))
            w->setMargin(0);
        if (QwtScaleDraw* d = axisScaleDraw(axis))
            d->enableComponent(QwtAbstractScaleDraw::Backbone, false);
    }
}

void TarnAnalogPlotWidget::setIndex(const int& value)
{
    TarnWidgetBase::setIndex(value);
    update();
}

void TarnAnalogPlotWidget::setCount(const int& value)
{
    TarnWidgetBase::setCount(value);
    update();
}

void TarnAnalogPlotWidget::setNames(const QString& names)
{
    TarnWidgetBase::setNames(names);
    update();
}

QColor TarnAnalogPlotWidget::statusColor()
{
    return canvasBackground().color();
}

void TarnAnalogPlotWidget::setStatusColor(QColor c)
{
    QwtPlot::setCanvasBackground(QBrush(c));
    replot();
}

bool TarnAnalogPlotWidget::autoScaleY() const
{
    return axisAutoScale(QwtPlot::yLeft);
}

double TarnAnalogPlotWidget::maximumX() const
{
    return axisScaleDiv(QwtPlot::xBottom).upperBound();
}

double TarnAnalogPlotWidget::minimumX() const
{
    return axisScaleDiv(QwtPlot::xBottom).lowerBound();
}

double TarnAnalogPlotWidget::maximumY() const
{
    return axisScaleDiv(QwtPlot::yLeft).upperBound();
}

double TarnAnalogPlotWidget::minimumY() const
{
    return axisScaleDiv(QwtPlot::yLeft).lowerBound();
}

bool TarnAnalogPlotWidget::gridX() const
{
    return grid->xEnabled();
}

bool TarnAnalogPlotWidget::gridXMinor() const
{
    return grid->xMinEnabled();
}

bool TarnAnalogPlotWidget::gridY() const
{
    return grid->yEnabled();
}

bool TarnAnalogPlotWidget::gridYMinor() const
{
    return grid->yMinEnabled();
}

int TarnAnalogPlotWidget::minScaleWidth() const
{
    return TarnPlotAxes::minScaleWidth(this);
}

QString TarnAnalogPlotWidget::xAxisTitle() const
{
    return axisTitle(QwtPlot::xBottom).text();
}

QString TarnAnalogPlotWidget::yAxisTitle() const
{
    return axisTitle(QwtPlot::yLeft).text();
}

void TarnAnalogPlotWidget::setMinMaxX(double min, double max)
{
    setAxisScale(QwtPlot::xBottom, min, max);
    replot();
    saveWidgetProperties();
}

void TarnAnalogPlotWidget::setMinMaxY(double min, double max)
{
    setAxisScale(QwtPlot::yLeft, min, max);
    replot();
    saveWidgetProperties();
    emit autoScaleY(axisAutoScale(QwtPlot::yLeft));
}

void TarnAnalogPlotWidget::setMaximumX(double v)
{
    if (qAbs(v - maximumX()) > Epsilon)
        setMinMaxX(minimumX(), v);
}

void TarnAnalogPlotWidget::setMinimumX(double v)
{
    if (qAbs(v - minimumX()) > Epsilon)
        setMinMaxX(v, maximumX());
}

void TarnAnalogPlotWidget::setMaximumY(double v)
{
    if (qAbs(v - maximumY()) > Epsilon)
        setMinMaxY(minimumY(), v);
}

void TarnAnalogPlotWidget::setMinimumY(double v)
{
    if (qAbs(v - minimumY()) > Epsilon)
        setMinMaxY(v, maximumY());
}

void TarnAnalogPlotWidget::setAutoScaleY(bool on)
{
    emit autoScaleY(on);
    if (on != axisAutoScale(QwtPlot::yLeft)) {
        setAxisAutoScale(QwtPlot::yLeft, on);
        saveWidgetProperties();
        replot();
    }
}

void TarnAnalogPlotWidget::setCanvasBackground(QBrush brush)
{
    QwtPlot::setCanvasBackground(brush);
    replot();
}

void TarnAnalogPlotWidget::enableX(bool on)
{
    grid->enableX(on);
    replot();
}

void TarnAnalogPlotWidget::enableXMin(bool on)
{
    grid->enableXMin(on);
    replot();
}

void TarnAnalogPlotWidget::enableY(bool on)
{
    grid->enableY(on);
    replot();
}

void TarnAnalogPlotWidget::enableYMin(bool on)
{
    grid->enableYMin(on);
    replot();
}

void TarnAnalogPlotWidget::setMinScaleWidth(int start)
{
    TarnPlotAxes::setMinScaleWidth(this, start);
}

void TarnAnalogPlotWidget::setXAxisTitle(QString title)
{
    setAxisTitle(QwtPlot::xBottom, title);
}

void TarnAnalogPlotWidget::setYAxisTitle(QString title)
{
    setAxisTitle(QwtPlot::yLeft, title);
}

void TarnAnalogPlotWidget::saveWidgetProperties()
{
    emit savePropertiesSignal(TarnPlotAxes::xyViewSettings(this));
}

void TarnAnalogPlotWidget::loadWidgetProperties(QString properties)
{
    TarnPlotAxes::applyXYViewSettings(this, properties);
}

void TarnAnalogPlotWidget::disconnectingFromSubscription(TarnWidgetSubscription* subscription)
{
    if (subscription)
        removeKey(subscription->getName());
}

void TarnAnalogPlotWidget::addKey(QPen pen, QString name, int n)
{
    removeKey(name);
    auto* node = new Node(name);
    node->attach(this);
    node->setPen(pen);
    node->xValues.resize(n);
    node->yValues.resize(n);
    for (int j = 0; j < n; ++j) {
        node->xValues[j] = j + 1;
        node->yValues[j] = std::rand() % 100;
    }
    node->setRawSamples(node->xValues.constData(), node->yValues.constData(), n);
    curves.insert(name, node);
}

void TarnAnalogPlotWidget::removeKey(QString name)
{
    if (Node* node = curves.take(name))
        delete node;
}

void TarnAnalogPlotWidget::deleteAll()
{
    qDeleteAll(curves);
    curves.clear();
}

void TarnAnalogPlotWidget::updateCurve(Node* node, const TarnVArray& values, int index)
{
    if (index < 0)
        return;
    const int n = values.size();
    const int end = index + n;
    if (node->xValues.size() < end) {
        const int old = node->xValues.size();
        node->xValues.resize(end);
        node->yValues.resize(end);
        // Points between the old end and a later start have not been sent yet: draw them at 0.
        for (int j = old; j < end; ++j) {
            node->xValues[j] = j + 1;
            node->yValues[j] = 0.0;
        }
        node->setRawSamples(node->xValues.constData(), node->yValues.constData(), end);
    }
    for (int k = 0; k < n; ++k)
        node->yValues[index + k] = values.at(k).toDouble();
    double lo = 1e10;
    double hi = -1e10;
    for (double y : qAsConst(node->yValues)) {
        lo = qMin(lo, y);
        hi = qMax(hi, y);
    }
    if (node->xValues.isEmpty())
        return;
    const double x0 = node->xValues.first();
    const double x1 = node->xValues.last();
    node->bounds = QRectF(x0, lo, x1 - x0, hi - lo);
}

void TarnAnalogPlotWidget::userUpdate(QString name, TarnVArray array, int index, int publisherStatus,
                                      QVariant updateSource)
{
    UserUpdate(name, array, index, publisherStatus, updateSource);
}

void TarnAnalogPlotWidget::UserUpdate(const QString& name, TarnVArray& array, int index, int publisherStatus,
                                      QVariant)
{
    const int position = namePosition(name);
    bool draw = position >= 0 && getTarnSubscription(position) && publisherStatus != -1;
    if (draw) {
        if (publisherStatus == 1 && index == 0) {
            removeKey(QLatin1String(DemoCurve));
            // More names than colours reuse the colours from the first on.
            addKey(QPen(colors[position % CurveColors]), name, array.size());
            setMinMaxX(1.0, array.size());
        }
        else if (publisherStatus != 1 && checkTarnUpdate(array, index) == 0) {
            draw = false;
        }
    }
    if (draw) {
        if (Node* node = curves.value(name))
            updateCurve(node, array, index);
    }
    if (getTarnSubscription(0)) {
        if (publisherStatus == 1)
            showSubscriptionValid(0);
        else if (publisherStatus == -1)
            showSubscriptionInvalid(0);
    }
    replot();
}

void TarnAnalogPlotWidget::mousePressEvent(QMouseEvent* event)
{
    if (event) {
        if (TarnWidgetSubscription* s = getTarnSubscription(0))
            initMouseScaling(this, event, s->pubNbrCols(), minimumX(), maximumX(), minimumY(), maximumY(), 0,
                             0);
    }
    QwtPlot::mousePressEvent(event);
}

void TarnAnalogPlotWidget::mouseMoveEvent(QMouseEvent* event)
{
    moveMouseScaling(event);
    QwtPlot::mouseMoveEvent(event);
}

void TarnAnalogPlotWidget::keyPressEvent(QKeyEvent* event)
{
    if (isHelpKey(event)) {
        emit setHelpHyperLinkSignal(hyperLink());
        return;
    }
    QwtPlot::keyPressEvent(event);
}

void TarnAnalogPlotWidget::closeEvent(QCloseEvent* event)
{
    deleteAll();
    QwtPlot::closeEvent(event);
}

void TarnAnalogPlotWidget::xScaleChange(double min, double max)
{
    setAxisScale(QwtPlot::xBottom, min, max);
    replot();
    saveWidgetProperties();
}

void TarnAnalogPlotWidget::yScaleChange(double min, double max)
{
    setMinMaxY(min, max);
}
