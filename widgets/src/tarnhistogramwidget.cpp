#include "tarnhistogramwidget.h"

#include "tarnplotaxes_p.h"
#include "tarnplotpicker.h"
#include "tarntypedwrite_p.h"

#include "conversions/finitenumber.h"

#include <QEvent>

#include <qwt_picker_machine.h>
#include <qwt_plot_layout.h>

#include <cmath>
#include <cstdlib>
#include <limits>

namespace {

// Whether a row selector's value is a number: a real is taken as the row it truncates to, and
// so is the text of one ("1.7"), but a text that is no number, or an empty value (a stored
// NULL), would read as row 0.
bool namesARow(const QVariant& v)
{
    if (v.isNull())
        return false;
    if (tarl::HoldsReal(v))
        return true;
    bool ok = false;
    v.toLongLong(&ok);
    double number = 0.0;
    return ok || (v.userType() == QMetaType::QString && tarl::ToFiniteReal(v, number));
}

constexpr double Epsilon = 1e-6;
const char* const HistogramTitles[] = {"tarn histogram1", "tarn histogram2", "tarn histogram3"};
} // namespace

TarnHistogramWidget::TarnHistogramWidget(QWidget* parent) : TarnXYPlot(parent)
{
    savedCursor = canvas()->cursor();
    plotLayout()->setAlignCanvasToScales(true);
    TarnPlotAxes::attachDottedGrid(grid, this);
    series[0].resize(10);
    setAxisScale(QwtPlot::yLeft, 0, 100);
    setAxisAutoScale(QwtPlot::yLeft, false);
    setAxisScale(QwtPlot::xBottom, 0.5, 10.5);
    const QString tip = tr("drag left mouse button to move or right mouse button to zoom scale");
    TarnPlotAxes::markDraggable(this, QwtPlot::yLeft, tip);
    TarnPlotAxes::markDraggable(this, QwtPlot::xBottom, tip);
    for (double& v : series[0])
        v = std::rand() % 101;
    histograms[0] = new TarnHistogram(QLatin1String(HistogramTitles[0]), Qt::darkGray, QBrush(), QBrush());
    histograms[0]->setFlags(&modeFlags, &stateFlags);
    histograms[0]->attach(this);
    histograms[0]->setValues(series[0].constData(), series[0].size());
    replot();
}

TarnHistogramWidget::~TarnHistogramWidget()
{
    deleteParts();
}

void TarnHistogramWidget::deleteParts()
{
    for (TarnHistogram*& h : histograms) {
        delete h;
        h = nullptr;
    }
    delete picker;
    picker = nullptr;
}

QColor TarnHistogramWidget::colorByIndex(int i) const
{
    return i >= 0 && i < SeriesCount ? barColors[i] : QColor(Qt::black);
}

double TarnHistogramWidget::baseline() const
{
    return histograms[0] ? histograms[0]->baseline() : 0.0;
}

void TarnHistogramWidget::setBarColor(int i, QColor c)
{
    barColors[i] = c;
    if (histograms[i]) {
        histograms[i]->setColors(c, modeFill, stateFill);
        replot();
    }
}

void TarnHistogramWidget::setModeBrush(QBrush brush)
{
    modeFill = brush;
    recolorAll();
}

void TarnHistogramWidget::setStateBrush(QBrush brush)
{
    stateFill = brush;
    recolorAll();
}

void TarnHistogramWidget::recolorAll()
{
    for (int i = 0; i < SeriesCount; ++i)
        if (histograms[i])
            histograms[i]->setColors(barColors[i], modeFill, stateFill);
    replot();
}

void TarnHistogramWidget::setBaseline(double v)
{
    // No number is no level to hang bars from: the bars would run to the edge of the canvas.
    if (!std::isfinite(v))
        return;
    for (TarnHistogram* h : histograms)
        if (h)
            h->setBarBaseline(v);
    replot();
}

void TarnHistogramWidget::setBaselineCentered(bool on)
{
    centeredOn = on;
    replot();
}

void TarnHistogramWidget::setIgnoreZeros(bool on)
{
    zerosIgnored = on;
    replot();
}

void TarnHistogramWidget::setMinMaxY(double min, double max)
{
    const TarnPlotMath::Limits limits = TarnPlotMath::pickerLimits(min, max);
    valueLimitMin = limits.min;
    valueLimitMax = limits.max;
    setAxisLimits(QwtPlot::yLeft, min, max);
    replot();
    if (!axisAutoScale(QwtPlot::yLeft))
        saveWidgetProperties();
}

void TarnHistogramWidget::setPickerActive(bool on)
{
    pickerOn = on;
    // A pick under way ends with its picker, unwritten: the next press starts a pick of its own
    // instead of carrying on with the old bar.
    if (pickBar != -1)
        endPick();
    // One picker at most: switching on again replaces the old one instead of stacking a second.
    if (picker) {
        disconnect(picker, QOverload<const QPointF&>::of(&QwtPlotPicker::moved), this,
                   &TarnHistogramWidget::moved);
        disconnect(picker, QOverload<const QPointF&>::of(&QwtPlotPicker::selected), this,
                   &TarnHistogramWidget::selected);
        delete picker;
        picker = nullptr;
    }
    if (on) {
        picker = new TarnPlotPicker(canvas());
        picker->step = pickerStep;
        picker->pickedBar = -1;
        picker->barValues = &series[0];
        // The row shown, so that the tracker names the values drawn.
        picker->rowOffset = pickRowOffset();
        picker->setStateMachine(new QwtPickerDragPointMachine);
        picker->setTrackerMode(QwtPicker::ActiveOnly);
        connect(picker, QOverload<const QPointF&>::of(&QwtPlotPicker::moved), this,
                &TarnHistogramWidget::moved);
        connect(picker, QOverload<const QPointF&>::of(&QwtPlotPicker::selected), this,
                &TarnHistogramWidget::selected);
        // Escape ends the picker's selection without a release: the pick ends with it, unwritten,
        // or the next press would carry it on and write into the bar grabbed before.
        connect(picker, &TarnPlotPicker::abandoned, this, [this] {
            if (pickBar != -1)
                endPick();
        });
    }
}

void TarnHistogramWidget::setPickerGrid(double step)
{
    pickerStep = step;
    if (picker)
        picker->step = step;
}

TarnHistogram* TarnHistogramWidget::makeHistogram(int i)
{
    // A closed chart draws nothing more: a further series coming (back) after the close would
    // otherwise be drawn alone on it.
    if (!histograms[i] && !partsClosed) {
        histograms[i] =
            new TarnHistogram(QLatin1String(HistogramTitles[i]), barColors[i], modeFill, stateFill);
        histograms[i]->setFlags(&modeFlags, &stateFlags);
        histograms[i]->setBaseline(baseline());
        histograms[i]->attach(this);
    }
    return histograms[i];
}

namespace {

// Qt reads NaN, an infinity and every text but "", "0" and "false" as true: such a value marks
// no bar. A status written as text ("6") is the number it spells, and marks its bar as the
// number would.
bool isFlag(const QVariant& value)
{
    bool flag = false;
    if (tarl::ToSwitch(value, flag))
        return flag;
    double number = 0.0;
    return value.userType() == QMetaType::QString && tarl::ToFiniteReal(value, number) && number != 0.0;
}

} // namespace

void TarnHistogramWidget::UserUpdate(const QString& name, TarnVArray& array, int index, int publisherStatus,
                                     QVariant)
{
    const int t = namePosition(name);
    if (t < 0 || !getTarnSubscription(t))
        return;

    // The publication whose bar the operator holds went away, or came back (its publisher
    // loaded again, perhaps in another shape): the bar grabbed was the old publication's. The
    // drag ends unwritten, and only a new press picks a bar again.
    if (t == 0 && (publisherStatus == -1 || publisherStatus == 1) && pickBar != -1)
        cancelPick();
    if (t == 0 && publisherStatus == -1)
        publicationHeld = false;
    else if (t == 0 && publisherStatus == 1)
        publicationHeld = true;

    bool use = publisherStatus != -1;
    if (use && publisherStatus != 1 && checkTarnUpdate(array, index) == 0)
        use = false;
    // Values before the first element cannot be stored; such an update is not the widget's.
    if (index < 0)
        use = false;
    const int n = array.size();
    const int end = index + n;

    // The first update after joining carries the whole publication, which may have come back
    // with fewer zones or databoxes: what was held of the old one is no part of it.
    const bool whole = use && publisherStatus == 1;
    if (use && !modeName().isEmpty() && name.endsWith(modeName())) {
        if (whole)
            modeFlags.clear();
        // Grown to the end of the update, not only to its size: a partial update may lie
        // beyond what came before. New flags are unset.
        if (modeFlags.size() < end) {
            const int old = modeFlags.size();
            modeFlags.resize(end);
            for (int k = old; k < end; ++k)
                modeFlags[k] = false;
        }
        for (int k = 0; k < n; ++k)
            modeFlags[index + k] = isFlag(array.at(k));
    }
    else if (use && isStateName(name)) {
        if (whole)
            stateFlags.clear();
        if (stateFlags.size() < end) {
            const int old = stateFlags.size();
            stateFlags.resize(end);
            for (int k = old; k < end; ++k)
                stateFlags[k] = false;
        }
        for (int k = 0; k < n; ++k)
            stateFlags[index + k] = isFlag(array.at(k));
    }
    else if (use && t < SeriesCount) {
        Series& s = series[t];
        // The demonstration bars are no data: left in place, a publication of up to ten
        // elements would never take its columns and rows from its subscription.
        if ((t == 0 && demoShown) || whole) {
            if (t == 0)
                demoShown = false;
            s.clear();
        }
        if (s.size() < end) {
            // Elements before the update that nobody has written yet (a publication made
            // without values, written first further on) hold no value: no bar of 0, and
            // nothing in a centred row's mean, until they are written.
            const int old = s.size();
            s.resize(end);
            for (int k = old; k < end; ++k)
                s[k] = std::numeric_limits<double>::quiet_NaN();
            emit autoScaleY(axisAutoScale(QwtPlot::yLeft));
            if (t == 0) {
                if (histograms[0])
                    histograms[0]->setColors(barColors[0], modeFill, stateFill);
                if (TarnWidgetSubscription* first = getTarnSubscription(0)) {
                    rowCount = first->pubNbrRows();
                    // A publication back with fewer rows no longer holds the row shown: its
                    // first row is shown until a selector names another.
                    if (currentRow >= rowCount)
                        currentRow = 0;
                    setMinMaxX(0.5, shownColumns(0) + 0.5);
                }
            }
            else if (rowCount == 1 && s.size() > 1) {
                makeHistogram(1);
                if (t >= 2)
                    makeHistogram(2);
            }
        }
        // A text that reads as no number is no bar of 0: it is left out like NaN, from the
        // bars and from the mean a centred row hangs from. So is an empty value (an element
        // never written, a NULL stored), which reads as 0.
        for (int k = 0; k < n; ++k) {
            bool number = false;
            const double v = array.at(k).isNull() ? 0.0 : array.at(k).toDouble(&number);
            s[index + k] = number ? v : std::numeric_limits<double>::quiet_NaN();
        }
        if (t == 0 && pickedElement >= index && pickedElement < end)
            pickedValue = s[pickedElement];
        // A row selector that is no number (a text Qt reads as 0, a switch among numbers Qt
        // reads as 1 or 0) names no row, as NaN does.
        if (t > 0 && n == 1 && index == 0 &&
            (!namesARow(array.at(0)) ||
             (array.at(0).userType() == QMetaType::Bool && switchIsNoValueOf(getTarnSubscription(t)->pubType()))))
            s[0] = std::numeric_limits<double>::quiet_NaN();
        int c = t;
        selectorHeld = true;
        if (rowCount > 1 && series[1].size() == 1) {
            // A row number that is no number leaves the row shown as it is. One outside the
            // rows shows the nearest row, but that row is not the one selected: the picker
            // writes nothing until the selector names a row that is held.
            const double row = series[1][0];
            if (std::isfinite(row))
                currentRow = int(qBound(0.0, std::trunc(row), double(rowCount - 1)));
            selectorHeld = std::isfinite(row) && std::trunc(row) >= 0.0 && std::trunc(row) < rowCount;
            if (picker)
                picker->rowOffset = pickRowOffset();
            c = 0;
        }
        else if (rowCount == 1 && series[1].size() == 1 && series[0].size() > 1) {
            // A row array back with one row, beside the one value that selects a row: a value
            // naming another row names one that is not held, and the row shown is not the one
            // selected either. (With one value in both, nothing tells a selector from a bar.)
            const double row = series[1][0];
            selectorHeld = std::isfinite(row) && std::trunc(row) == 0.0;
        }
        // The tracker names the values of the row drawn, also after a publication came back
        // with fewer rows or columns and no selector moved the row.
        if (picker)
            picker->rowOffset = pickRowOffset();
        drawSeries(c);
    }

    // The chart draws from several publications (bars, flags, a row selector, further series):
    // the flags coming back while the bars' publication is away would show bars of a
    // publication that is gone as served.
    showSlotStatusAndReplot(t, publisherStatus);
}

void TarnHistogramWidget::drawSeries(int c)
{
    TarnWidgetSubscription* sub = getTarnSubscription(c);
    if (!sub)
        return;
    // A publication with no values (back with none, or bound while it holds none) has no
    // bars: the ones still drawn were the old publication's, or the demonstration's.
    if (series[c].isEmpty()) {
        drawn[c] = Drawn();
        if (histograms[c])
            histograms[c]->setValues(nullptr, 0);
        if (c == 0)
            setMinMaxX(0.5, 1.5);
        return;
    }
    // A single value of a later series is the row selector, not a bar; the first series draws
    // one zone as one bar. Bars drawn before for that series (a publication back with one
    // value) were values it no longer holds.
    if (c > 0 && series[c].size() == 1) {
        drawn[c] = Drawn();
        if (histograms[c])
            histograms[c]->setValues(nullptr, 0);
        return;
    }
    const int cols = shownColumns(c);
    // Beyond the values held the row start is only a marker: its bars show the fill.
    const int start = int(qMin<qint64>(qint64(currentRow) * cols, series[c].size()));
    const int end = start + cols - 1;
    Drawn d;
    d.first = start;
    d.last = end;
    if (centeredOn) {
        const TarnPlotMath::CentredRow row =
            TarnPlotMath::centredRow(series[c].constData(), series[c].size(), start, end, zerosIgnored);
        d.first = row.first;
        d.last = row.last;
        if (row.valid) {
            d.fill = row.mean;
            if (qAbs(d.fill - baseline()) > Epsilon) {
                setBaseline(d.fill);
                TarnPlotMath::Limits moved;
                // Through the limits, not the scale engine: an axis of no width would read
                // back as 0 to 0 and be drawn and saved so.
                if (TarnPlotMath::centredAxis(minimumY(), maximumY(), d.fill, moved))
                    setAxisLimits(QwtPlot::yLeft, moved.min, moved.max);
            }
        }
    }
    drawn[c] = d;
    setRowSamples(c, start, cols);
}

void TarnHistogramWidget::setRowSamples(int c, int start, int cols)
{
    if (!histograms[c])
        return;
    const Drawn& d = drawn[c];
    QVarLengthArray<double, 256> bars(cols);
    // The bar the operator drags follows the pointer, also where the row's ends are drawn at the
    // baseline (zeros left out of a centred row).
    const qint64 held = c == 0 && dragging ? pickedElement : -1;
    for (qint64 j = start; j < qint64(start) + cols; ++j)
        bars[int(j - start)] =
            ((j >= d.first && j <= d.last) || j == held) && j < series[c].size() ? series[c][j] : d.fill;
    histograms[c]->setValues(bars.constData(), cols);
}

// The declared column count comes from a description: bars are never made for more columns
// than the series holds values.
int TarnHistogramWidget::shownColumns(int c) const
{
    TarnWidgetSubscription* sub = getTarnSubscription(c);
    return sub ? qBound(1, sub->pubNbrCols(), qMax(1, series[c].size())) : 1;
}

// The bottom axis is moved and zoomed over the bars drawn, not over columns only declared.
int TarnHistogramWidget::xElementCount() const
{
    return shownColumns(0);
}

int TarnHistogramWidget::pickColumns() const
{
    return shownColumns(0);
}

int TarnHistogramWidget::pickRowOffset() const
{
    return int(qMin<qint64>(qint64(pickColumns()) * currentRow, series[0].size()));
}

void TarnHistogramWidget::endPick()
{
    const bool wasDragging = dragging;
    dragging = false;
    if (wasDragging && pickedElement >= 0 && pickedElement < series[0].size()) {
        series[0][pickedElement] = pickedValue;
        drawPickedRow();
        replot();
    }
    pickBar = -1;
    pickedElement = -1;
    if (picker)
        picker->pickedBar = -1;
    watchWindow(false);
    canvas()->setCursor(savedCursor);
}

// The row drawn again once a pick ends. A centred row drawn anew during the drag (an update of
// another element came) stands on a mean that held the dragged value: the baseline and the
// axis follow the values in force again, not a value the drag left behind.
void TarnHistogramWidget::drawPickedRow()
{
    if (centeredOn)
        drawSeries(0);
    else
        setRowSamples(0, currentRow * pickColumns(), pickColumns());
}

void TarnHistogramWidget::watchWindow(bool on)
{
    if (pickWindow)
        pickWindow->removeEventFilter(this);
    pickWindow = on ? window() : nullptr;
    if (pickWindow)
        pickWindow->installEventFilter(this);
}

bool TarnHistogramWidget::eventFilter(QObject* watched, QEvent* event)
{
    // The release of the held bar goes nowhere while a modal window blocks this one: left
    // running, the pick would follow the pointer after the window has gone and write where
    // the button is let go next.
    if (watched == pickWindow && event->type() == QEvent::WindowBlocked && pickBar != -1)
        cancelPick();
    return TarnXYPlot::eventFilter(watched, event);
}

int TarnHistogramWidget::pickElement() const
{
    if (!selectorHeld)
        return -1;
    const qint64 element = qint64(currentRow) * pickColumns() + pickBar;
    return element < series[0].size() ? int(element) : -1;
}

void TarnHistogramWidget::changeEvent(QEvent* event)
{
    // A chart taken out of use while a bar is held: the picker filters the canvas's events
    // itself, so the release would still be taken and written.
    if (event->type() == QEvent::EnabledChange && !isEnabled())
        cancelPick();
    TarnXYPlot::changeEvent(event);
}

void TarnHistogramWidget::moved(const QPointF& pos)
{
    // The picker sees the canvas's mouse even while the chart is out of use.
    if (!isEnabled())
        return;
    const int columns = pickColumns();
    const int u = TarnPlotMath::barAt(pos.x());
    const double y = pos.y();
    const double c = TarnPlotMath::snapPickValue(y, minimumY(), maximumY(), pickerStep);
    const TarnPlotMath::Limits limits{valueLimitMin, valueLimitMax};

    // Without the publication (away, or not come yet) a bar picked would be written nowhere:
    // no pick starts, and the bars stay as they are.
    if (pickBar == -1 && u >= 0 && u < columns && publicationHeld) {
        pickStartValue = c;
        lastPointerValue = c;
        dragging = false;
        pickBar = lastBar = u;
        pickedElement = pickElement();
        pickedValue = pickedElement >= 0 ? series[0][pickedElement] : c;
        if (picker)
            picker->pickedBar = u;
        savedCursor = canvas()->cursor();
        watchWindow(true);
    }
    // A row selected or a publication reshaped during the drag puts another element under the
    // picked bar: the drag no longer moves anything, and its release writes nothing.
    const int element = pickElement();
    const bool known = pickBar >= 0 && element >= 0 && element < series[0].size() && element == pickedElement;
    if (dragging && known) {
        if (qAbs(series[0][element] - c) > Epsilon) {
            series[0][element] = c;
            setRowSamples(0, currentRow * columns, columns);
            replot();
        }
        const bool inside = TarnPlotMath::pickAccepted(u, pickBar, y, limits);
        const bool wasInside = TarnPlotMath::pickAccepted(lastBar, pickBar, lastPointerValue, limits);
        if (inside && !wasInside)
            canvas()->setCursor(Qt::ClosedHandCursor);
        else if (wasInside && !inside)
            canvas()->setCursor(Qt::OpenHandCursor);
    }
    else if (!dragging && known && qAbs(qint64(u) - pickBar) <= 1) {
        // A bar that holds no value is drawn at the baseline, and is grabbed there.
        const double v = std::isfinite(series[0][element]) ? series[0][element] : baseline();
        const bool crossed = (lastPointerValue >= v && c <= v) || (lastPointerValue <= v && c >= v);
        if (qAbs(c - v) <= pickerStep || crossed) {
            dragging = true;
            canvas()->setCursor(Qt::ClosedHandCursor);
        }
    }
    lastBar = u;
    lastPointerValue = y;
}

void TarnHistogramWidget::selected(const QPointF& pos)
{
    const int element = pickElement();
    if (dragging) {
        dragging = false;
        const int u = TarnPlotMath::barAt(pos.x());
        const double y = pos.y();
        const double c = TarnPlotMath::snapPickValue(y, minimumY(), maximumY(), pickerStep);
        if (pickedElement >= 0 && pickedElement < series[0].size() && element != pickedElement) {
            // The bar grabbed is no longer shown: its element goes back and nothing is written.
            series[0][pickedElement] = pickedValue;
            drawPickedRow();
            replot();
        }
        else if (pickBar >= 0 && element >= 0 && element < series[0].size() && element == pickedElement) {
            // The value goes in the publication's own type: a fraction of a finer grid is no
            // value of whole-number zones, and stored as it is it would leave a double among
            // their integers. Such a release writes nothing and the bar shows the value in force.
            TarnWidgetSubscription* first = publicationHeld ? getTarnSubscription(0) : nullptr;
            if (first && TarnPlotMath::pickAccepted(u, pickBar, y, {valueLimitMin, valueLimitMax}) &&
                requestInPublicationsType(first, QVariant(c), element))
                series[0][element] = c;
            else
                series[0][element] = pickedValue;
            drawPickedRow();
            replot();
        }
    }
    pickBar = -1;
    pickedElement = -1;
    if (picker)
        picker->pickedBar = -1;
    watchWindow(false);
    canvas()->setCursor(savedCursor);
}

// A chart hidden while a bar is held (its page switched away) never sees the release: the
// drag ends here, unwritten, so that the next press starts a pick of its own instead of
// carrying this one on and writing its value into the bar grabbed before.
void TarnHistogramWidget::hideEvent(QHideEvent* event)
{
    cancelPick();
    QwtPlot::hideEvent(event);
}

void TarnHistogramWidget::cancelPick()
{
    if (picker && picker->isActive())
        picker->cancel();
    if (pickBar != -1)
        endPick();
}

void TarnHistogramWidget::closeEvent(QCloseEvent* event)
{
    partsClosed = true;
    deleteParts();
    QwtPlot::closeEvent(event);
}
