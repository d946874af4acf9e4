#include "tarnanalogplotwidget.h"

#include "tarnplotaxes_p.h"

#include <qwt_legend.h>
#include <qwt_plot_canvas.h>
#include <qwt_plot_layout.h>
#include <qwt_scale_draw.h>
#include <qwt_scale_widget.h>
#include <qwt_symbol.h>
#include <qwt_text.h>

#include <cmath>
#include <limits>

#include <cstdlib>

namespace {
const char DemoCurve[] = "TarnAnalogPlot";
// The widest y range the scale engine divides without overflow, with room for its rounding
// of the ends to whole steps.
constexpr double MaxSpread = std::numeric_limits<double>::max() / 2;

// The y of an element. A text that reads as no number is no point, and neither is an empty
// value: an element its publisher never wrote, or a NULL it stored, which would read as 0.
double pointValue(const QVariant& v)
{
    bool number = false;
    const double y = v.isNull() ? 0.0 : v.toDouble(&number);
    return number ? y : std::numeric_limits<double>::quiet_NaN();
}
} // namespace

// The title is a publication name, which other plug-ins and peers choose: shown as the text it
// is. Read as markup, a name holding <img src=...> would make the legend load the file it names
// (a device such as /dev/zero without end).
TarnAnalogPlotWidget::Node::Node(const QString& title) : QwtPlotCurve(QwtText(title, QwtText::PlainText)) {}

QRectF TarnAnalogPlotWidget::Node::boundingRect() const
{
    return bounds;
}

TarnAnalogPlotWidget::TarnAnalogPlotWidget(QWidget* parent)
    : TarnXYPlot(parent), colors{Qt::blue, Qt::red, Qt::yellow, Qt::cyan, Qt::magenta, Qt::white}
{
    alignScales();
    insertLegend(new QwtLegend, QwtPlot::BottomLegend, -1);
    addKey(QPen(Qt::darkGray), QLatin1String(DemoCurve), 10);
    demoShown = true;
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

void TarnAnalogPlotWidget::disconnectingFromSubscription(TarnWidgetSubscription* subscription)
{
    if (!subscription)
        return;
    // One publication may be bound at several positions: its curve stays while another position
    // still shows it (the position being unbound still holds its subscription here).
    const QString name = subscription->getName();
    int holding = 0;
    for (int i = 0; i < getNamesSize(); ++i)
        if (TarnWidgetSubscription* s = getTarnSubscription(i))
            if (s->getName() == name)
                ++holding;
    if (holding <= 1)
        removeKey(name);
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
    // While the demonstration curve is shown it is what this name holds.
    if (name == QLatin1String(DemoCurve))
        demoShown = false;
    if (Node* node = curves.take(name))
        delete node;
}

void TarnAnalogPlotWidget::deleteAll()
{
    qDeleteAll(curves);
    curves.clear();
    demoShown = false;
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
        // Points between the old end and a later start hold no value yet: left out like NaN
        // below, as the publication's own unwritten elements are when a plot joins it later.
        for (int j = old; j < end; ++j) {
            node->xValues[j] = j + 1;
            node->yValues[j] = std::numeric_limits<double>::quiet_NaN();
        }
    }
    for (int k = 0; k < n; ++k)
        node->yValues[index + k] = pointValue(values.at(k));
    // From the values themselves: a fixed start such as 1e10 would become a bound of a
    // profile lying wholly beyond it.
    double lo = std::numeric_limits<double>::infinity();
    double hi = -std::numeric_limits<double>::infinity();
    node->finiteX.clear();
    node->finiteY.clear();
    for (int j = 0; j < node->yValues.size(); ++j) {
        const double y = node->yValues[j];
        // NaN and infinities are left out of the scale, which they would make NaN, and of the
        // line, which continues from the point before to the point after.
        if (!std::isfinite(y))
            continue;
        lo = qMin(lo, y);
        hi = qMax(hi, y);
        node->finiteX.append(node->xValues[j]);
        node->finiteY.append(y);
    }
    // A line of one point is not drawn at all: a lone value is marked instead.
    if (node->finiteX.size() == 1 && !node->symbol())
        node->setSymbol(
            new QwtSymbol(QwtSymbol::Ellipse, QBrush(node->pen().color()), node->pen(), QSize(7, 7)));
    else if (node->finiteX.size() != 1 && node->symbol())
        node->setSymbol(nullptr);
    if (node->finiteX.size() == node->xValues.size())
        node->setRawSamples(node->xValues.constData(), node->yValues.constData(), node->xValues.size());
    else
        node->setRawSamples(node->finiteX.constData(), node->finiteY.constData(), node->finiteX.size());
    // A curve that holds no number any more (its values now NaN, or texts) takes no part in
    // the automatic scaling, as before its first values: the range of the numbers it held
    // would otherwise go on squeezing the other curves.
    if (node->xValues.isEmpty() || lo > hi) {
        node->bounds = QRectF(0.0, 0.0, -1.0, -1.0);
        return;
    }
    // A spread near what a double holds would overflow the scale engine, which then gives an
    // axis from 0 to 0 on which nothing shows: the scale is kept within a quarter of the
    // largest double on each side, and values beyond run off the edge of the canvas.
    if (!(hi - lo <= MaxSpread)) {
        lo = qMax(lo, -MaxSpread / 2);
        hi = qMin(hi, MaxSpread / 2);
    }
    // One level gets a margin of half its size from the scale engine; half of the smallest
    // doubles is 0, which leaves an axis of no width. Such a level is drawn as zero is.
    if (lo == hi && lo != 0.0 && 0.5 * lo == 0.0) {
        lo -= 0.5;
        hi += 0.5;
    }
    const double x0 = node->xValues.first();
    const double x1 = node->xValues.last();
    node->bounds = QRectF(x0, lo, x1 - x0, hi - lo);
}

void TarnAnalogPlotWidget::UserUpdate(const QString& name, TarnVArray& array, int index, int publisherStatus,
                                      QVariant)
{
    const int position = namePosition(name);
    bool draw = position >= 0 && getTarnSubscription(position) && publisherStatus != -1;
    if (draw) {
        // The first update after joining that starts further on (the publication made without
        // values, and then some of them written) makes the curve too: it holds those elements
        // only, and the points before them hold no value until they are written. So it does
        // when the publication comes back so: the values of the one that went away are no
        // part of it.
        if (publisherStatus == 1 && index >= 0) {
            // Only while it is shown: a publication may itself bear the demonstration curve's
            // name, and its curve would go whenever another publication joins.
            if (demoShown)
                removeKey(QLatin1String(DemoCurve));
            // More names than colours reuse the colours from the first on.
            addKey(QPen(colors[position % CurveColors]), name, index == 0 ? array.size() : 0);
            const qint64 end = qint64(index) + array.size();
            // One element would make an axis of no width, on which nothing can be placed, and
            // none (a publication back without values) one running backwards from 1 to 0.
            if (end <= 1)
                setMinMaxX(0.5, 1.5);
            else
                setMinMaxX(1.0, double(end));
        }
        else if (publisherStatus != 1 && checkTarnUpdate(array, index) == 0) {
            draw = false;
        }
    }
    if (draw) {
        if (Node* node = curves.value(name))
            updateCurve(node, array, index);
    }
    showSlotStatusAndReplot(position, publisherStatus);
}

// A curve holds every value of its publication, one element after the other, whatever shape
// the publication's description declares (a column of values, no shape at all, several rows):
// the bottom axis is moved and zoomed over the values drawn.
int TarnAnalogPlotWidget::xElementCount() const
{
    int held = 0;
    for (auto it = curves.cbegin(); it != curves.cend(); ++it)
        if (!demoShown || it.key() != QLatin1String(DemoCurve))
            held = qMax(held, it.value()->xValues.size());
    return held > 0 ? held : TarnXYPlot::xElementCount();
}

void TarnAnalogPlotWidget::closeEvent(QCloseEvent* event)
{
    deleteAll();
    QwtPlot::closeEvent(event);
}
