#include "tarncolormapwidget.h"

#include "tarncolormap.h"
#include "tarnplotaxes_p.h"
#include "tarnplotmath.h"
#include "tarnsbitrace.h"
#include "tarnspectrogramdata.h"
#include "tarntrace.h"
#include "tarnzoomer.h"

#include <QMouseEvent>

#include <qwt_plot_layout.h>
#include <qwt_plot_panner.h>
#include <qwt_plot_spectrogram.h>
#include <qwt_scale_draw.h>
#include <qwt_scale_widget.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace {
constexpr double Epsilon = 1e-6;
// Most values a profile history keeps (128 MiB of doubles): the depth comes from a form and
// the profile's width from a publisher, and their product must not size memory unchecked.
// A scanner's 1,000 databoxes fit 16,000 profiles.
constexpr qint64 MaxHistoryValues = qint64(1) << 24;
// The widest z range the scale engine divides without overflow, with room for its rounding
// of the ends to whole steps.
constexpr double MaxScaleSpread = std::numeric_limits<double>::max() / 2;

// A cell of the matrix: a value that reads as no number (a text of a text publication) is
// no data, left out like NaN, not drawn at 0; so is an empty value (an element its publisher
// never wrote, or a NULL it stored), which would read as 0.
double cellValue(const QVariant& v)
{
    bool number = false;
    const double d = v.isNull() ? 0.0 : v.toDouble(&number);
    return number ? d : std::numeric_limits<double>::quiet_NaN();
}
} // namespace

TarnColorMapWidget::TarnColorMapWidget(QWidget* parent)
    : TarnPlot(parent), spectrogram(new QwtPlotSpectrogram)
{
    spectrogram->setRenderThreadCount(0);
    spectrogram->setCachePolicy(QwtPlotRasterItem::PaintCache);
    spectrogram->setColorMap(new DemoColorMap);
    spectrogram->setData(new DemoSpectrogramData);
    spectrogram->attach(this);

    const QwtInterval z = spectrogram->data()->interval(Qt::ZAxis);
    QwtScaleWidget* right = axisWidget(QwtPlot::yRight);
    right->setColorBarEnabled(true);
    right->setColorMap(z, new DemoColorMap);
    setAxisScale(QwtPlot::yRight, z.minValue(), z.maxValue());
    enableAxis(QwtPlot::yRight);
    updateAxes();
    spectrogram->setContourLevels(axisScaleDiv(QwtPlot::yRight).ticks(QwtScaleDiv::MajorTick));
    TarnPlotAxes::markDraggable(this, QwtPlot::yRight,
                                tr("drag left mouse button to move or right mouse button to zoom scale"));

    QwtScaleWidget* left = axisWidget(QwtPlot::yLeft);
    axisScaleDraw(QwtPlot::yLeft)
        ->setMinimumExtent(left->fontMetrics().horizontalAdvance(QStringLiteral("100.00")));
    plotLayout()->setAlignCanvasToScales(true);
    replot();
}

// The zoomer and the panner are children of the canvas; the spectrogram goes with the plot.
TarnColorMapWidget::~TarnColorMapWidget() = default;

void TarnColorMapWidget::setName(const QString& name, int i)
{
    TarnWidgetBase::setName(name, i);
    update();
}

bool TarnColorMapWidget::colorMapShown() const
{
    return spectrogram->testDisplayMode(QwtPlotSpectrogram::ImageMode);
}

bool TarnColorMapWidget::contourShown() const
{
    return spectrogram->testDisplayMode(QwtPlotSpectrogram::ContourMode);
}

int TarnColorMapWidget::alpha() const
{
    return spectrogram->alpha();
}

QString TarnColorMapWidget::zAxisTitle() const
{
    return axisTitle(QwtPlot::yRight).text();
}

void TarnColorMapWidget::setZAxisTitle(QString title)
{
    setAxisTitle(QwtPlot::yRight, title);
}

void TarnColorMapWidget::setHistoryDepth(int value)
{
    depth = value;
}

void TarnColorMapWidget::setContourPen()
{
    spectrogram->setDefaultContourPen(contourShown() ? QPen(contourColour) : QPen(Qt::NoPen));
}

void TarnColorMapWidget::showColorMap(bool on)
{
    if (colorMapShown() == on)
        return;
    spectrogram->setDisplayMode(QwtPlotSpectrogram::ImageMode, on);
    setContourPen();
    emit colorMapShown(on);
    replot();
}

void TarnColorMapWidget::showContour(bool on)
{
    if (contourShown() == on)
        return;
    spectrogram->setDisplayMode(QwtPlotSpectrogram::ContourMode, on);
    setContourPen();
    emit contourShown(on);
    saveWidgetProperties();
    replot();
}

void TarnColorMapWidget::setContourColor(QColor c)
{
    if (c == contourColour)
        return;
    contourColour = c;
    setContourPen();
    replot();
}

void TarnColorMapWidget::setAlpha(int a)
{
    const int before = spectrogram->alpha();
    if (a == before)
        return;
    // The item holds an alpha beyond its ends as the end (255, or -1 for none): one that
    // lands on the alpha in force changes nothing and is not announced as a change.
    spectrogram->setAlpha(a);
    if (spectrogram->alpha() == before)
        return;
    emit getAlpha(spectrogram->alpha());
    replot();
}

void TarnColorMapWidget::setSwapRowsAndColumns(bool on)
{
    if (on == rowsColumnsSwapped)
        return;
    rowsColumnsSwapped = on;
    emit swapRowsAndColumns(on);
}

void TarnColorMapWidget::setIgnoreZeroData(bool on)
{
    if (on == zeroIsEmpty)
        return;
    zeroIsEmpty = on;
    emit ignoreZeroData(on);
}

void TarnColorMapWidget::setMaximumZ(double v)
{
    moveZLimit(zMax, v);
}

void TarnColorMapWidget::setMinimumZ(double v)
{
    moveZLimit(zMin, v);
}

void TarnColorMapWidget::moveZLimit(double& limit, double v)
{
    // A limit that is no number would leave the colour bar without a scale: the limit in
    // force stays.
    if (std::isfinite(v) && qAbs(v - limit) > Epsilon) {
        limit = v;
        if (!zAutoScale)
            saveWidgetProperties();
    }
}

TarnSpectrogramData* TarnColorMapWidget::newRaster(bool zeroEmpty, double min, double max) const
{
    // Limits given the wrong way round (a stored view, a form, a drag) name the same range: a
    // raster over a reversed range has no colours at all, and the map and its colour bar
    // would be left blank.
    if (min > max)
        std::swap(min, max);
    // The raster keeps a pointer to the matrix, never a copy: the widget's own member lives
    // as long as the spectrogram that owns the raster.
    return new TarnSpectrogramData(const_cast<Matrix*>(&matrix), rowCount, colCount, zAutoScale, min, max,
                                   zeroEmpty, splineOn);
}

void TarnColorMapWidget::logMisfit(const TarnSpectrogramData& raster)
{
    const bool fits = raster.rows() == rowCount && raster.columns() == colCount;
    if (fits || (misfitRows == rowCount && misfitCols == colCount))
        return;
    misfitRows = rowCount;
    misfitCols = colCount;
    qCWarning(lcTarnWidgets).noquote()
        << tarl::TraceHead("TarnColorMapWidget::UserUpdate") << objectName()
        << QStringLiteral("%1 x %2 does not fit %3 values, drawn as %4 x %5")
               .arg(rowCount)
               .arg(colCount)
               .arg(matrix.size())
               .arg(raster.rows())
               .arg(raster.columns());
}

bool TarnColorMapWidget::holdsScale(bool zeroEmpty) const
{
    return std::any_of(matrix.cbegin(), matrix.cend(), [zeroEmpty](double v) {
        return std::isfinite(v) && !(zeroEmpty && std::fabs(v) <= Epsilon);
    });
}

void TarnColorMapWidget::applyColorBar(bool zeroEmpty)
{
    const QwtInterval z = spectrogram->data()->interval(Qt::ZAxis);
    double low = z.minValue();
    double high = z.maxValue();
    // Values all equal give a range of no width, which the scale divides into nothing: the
    // colour bar would carry no number at all. Its scale is widened around the value by half
    // of it (at least 0.5), within what a double holds; the colours and the range adopted
    // stay the raster's.
    if (low == high && std::isfinite(low)) {
        const double top = std::numeric_limits<double>::max();
        const double delta = qMax(0.5 * qAbs(low), 0.5);
        if (low > 0.0 && top - delta < low) {
            low = top - delta;
            high = top;
        }
        else if (low < 0.0 && delta - top > low) {
            low = -top;
            high = delta - top;
        }
        else {
            low -= delta;
            high += delta;
        }
    }
    // A range wider than half of what a double holds overflows the scale's division, which
    // then gives a scale from 0 to 0 without a number: the scale is kept within a quarter of
    // the largest double on each side, and the colours beyond run off its ends.
    if (!(high - low <= MaxScaleSpread)) {
        low = qMax(low, -MaxScaleSpread / 2);
        high = qMin(high, MaxScaleSpread / 2);
    }
    setAxisScale(QwtPlot::yRight, low, high);
    axisWidget(QwtPlot::yRight)->setColorMap(z, new TarnColorMap);
    // A range computed from no value at all (every cell no number, or zeros taken as no data)
    // is the 0 to 0 of an empty picture: taken as the range in force, it would be frozen and
    // stored once automatic scaling goes off, and every later value drawn in one colour.
    if (!zAutoScale || holdsScale(zeroEmpty)) {
        moveZLimit(zMin, z.minValue());
        moveZLimit(zMax, z.maxValue());
    }
    updateAxes();
    spectrogram->setContourLevels(axisScaleDiv(QwtPlot::yRight).ticks(QwtScaleDiv::MajorTick));
}

void TarnColorMapWidget::setBiCubicSpline(bool on)
{
    if (on == splineOn)
        return;
    splineOn = on;
    emit biCubicSpline(on);
    if (getTarnSubscription(0)) {
        spectrogram->setData(newRaster(zeroIsEmpty, zMin, zMax));
        replot();
    }
    saveWidgetProperties();
}

void TarnColorMapWidget::setAutoScaleZ(bool on)
{
    if (on == zAutoScale)
        return;
    zAutoScale = on;
    emit autoScaleZ(on);
    if (getTarnSubscription(0)) {
        spectrogram->setData(newRaster(zeroIsEmpty, zMin, zMax));
        applyColorBar(zeroIsEmpty);
        replot();
    }
    saveWidgetProperties();
}

void TarnColorMapWidget::setEnableZoomerPanner(bool on)
{
    delete zoomer;
    zoomer = nullptr;
    delete panner;
    panner = nullptr;
    if (on) {
        zoomer = new TarnZoomer(canvas());
        zoomer->setMousePattern(QwtEventPattern::MouseSelect2, Qt::RightButton, Qt::ControlModifier);
        zoomer->setMousePattern(QwtEventPattern::MouseSelect3, Qt::RightButton);
        panner = new QwtPlotPanner(canvas());
        panner->setAxisEnabled(QwtPlot::yRight, false);
        panner->setMouseButton(Qt::MiddleButton);
        zoomer->setRubberBandPen(QPen(Qt::darkBlue));
        zoomer->setTrackerPen(QPen(Qt::darkBlue));
    }
    if (on != zoomerPannerOn) {
        zoomerPannerOn = on;
        emit enableZoomerPanner(on);
    }
}

void TarnColorMapWidget::saveWidgetProperties()
{
    emit savePropertiesSignal(QStringLiteral("minZ:%1,maxZ:%2,autoscaleZ:%3,contour:%4,spline:%5")
                                  .arg(TarnPlotMath::viewLimit(zMin), TarnPlotMath::viewLimit(zMax))
                                  .arg(zAutoScale ? 1 : 0)
                                  .arg(contourShown() ? 1 : 0)
                                  .arg(splineOn ? 1 : 0));
}

void TarnColorMapWidget::loadWidgetProperties(QString properties)
{
    TarnPlotAxes::forEachViewSetting(properties, [this](const QString& key, const QString& value) {
        double limit = 0.0;
        bool on = false;
        if (key == QLatin1String("minZ") && TarnPlotAxes::viewNumber(value, limit))
            setMinimumZ(limit);
        else if (key == QLatin1String("maxZ") && TarnPlotAxes::viewNumber(value, limit))
            setMaximumZ(limit);
        else if (key == QLatin1String("autoscaleZ") && TarnPlotAxes::viewSwitch(value, on))
            setAutoScaleZ(on);
        else if (key == QLatin1String("contour") && TarnPlotAxes::viewSwitch(value, on))
            showContour(on);
        else if (key == QLatin1String("spline") && TarnPlotAxes::viewSwitch(value, on))
            setBiCubicSpline(on);
    });
}

void TarnColorMapWidget::UserUpdate(const QString& name, TarnVArray& array, int index, int publisherStatus,
                                    QVariant)
{
    bool use = publisherStatus != -1;
    if (use && publisherStatus != 1 && checkTarnUpdate(array, index) == 0)
        use = false;
    // The first update after joining is the whole publication when it starts at element 0.
    // One that starts further on (the publication made without values, and then some of them
    // written) holds those elements only: the publication reaches at least to its end, and
    // they go to their own cells.
    const bool whole = publisherStatus == 1 && index == 0;
    // The first values of a publication other than the one the matrix holds, or of the one it
    // holds come back in another shape: the old values, scans in a history above all, are no
    // past of these. Such first values need not start at element 0 (a publication made without
    // values, then written further on first).
    TarnWidgetSubscription* first = getTarnSubscription(0);
    const int declaredColumns = first ? first->pubNbrCols() : matrixOfColumns;
    const int declaredRows = first ? first->pubNbrRows() : matrixOfRows;
    const bool another = publisherStatus == 1 && (name != matrixOf || declaredColumns != matrixOfColumns ||
                                                  declaredRows != matrixOfRows);
    const qint64 reach = publisherStatus == 1 && index > 0 ? qint64(index) + array.size() : array.size();
    // A history of that many cells would take more memory than a display may: nothing is kept.
    // The line is written for a depth set while running too, whose updates are then dropped
    // while the picture still looks alive. A matrix reaching that far is refused as well.
    if (use && reach > MaxHistoryValues)
        use = false;
    if (use && depth > 0 && qint64(depth) * reach > MaxHistoryValues) {
        if (depth != refusedDepth || reach != refusedWidth) {
            refusedDepth = depth;
            refusedWidth = int(reach);
            qCWarning(lcTarnWidgets).noquote()
                << tarl::TraceHead("TarnColorMapWidget::UserUpdate") << objectName()
                << QStringLiteral("a history of %1 x %2 values is too large to keep").arg(depth).arg(reach);
        }
        use = false;
    }
    else if (use) {
        refusedDepth = -1;
        refusedWidth = -1;
    }
    if (use) {
        const int n = array.size();
        const int width = int(reach);
        if (depth < 1) {
            // The first values after joining are the whole publication, which may have come
            // back in another shape or with fewer values: nothing of the old one is kept.
            // A history switched off while running leaves a matrix of scans: the map is the
            // publication again, in its own shape, of the newest scan only.
            const bool history = first && (colCount != first->pubNbrCols() || rowCount != first->pubNbrRows());
            if (matrix.size() < width || whole || another || history) {
                const int scan = colCount;
                const int size = width;
                if (first) {
                    colCount = first->pubNbrCols();
                    rowCount = first->pubNbrRows();
                }
                const int old = whole || another ? 0 : history ? qMin(matrix.size(), qMin(scan, size)) : matrix.size();
                matrix.resize(size);
                for (int k = old; k < size; ++k)
                    matrix[k] = 0.0;
            }
        }
        // First values after the publication came back in another width start a new history:
        // scans of the old shape would be drawn as columns of zones that no longer exist. Back
        // with no values, it holds none.
        else if (matrix.size() < qint64(depth) * width || (whole && n != colCount) || another) {
            rowCount = depth;
            colCount = width;
            matrix.resize(depth * width);
            for (double& v : matrix)
                v = 0.0;
        }
        matrixOf = name;
        matrixOfColumns = declaredColumns;
        matrixOfRows = declaredRows;
        if (publisherStatus == 1) {
            spectrogram->setColorMap(new TarnColorMap);
            // In history mode the elements go to the newest profile, without a shift.
            const int limit = depth > 0 ? qMin(colCount, matrix.size()) : matrix.size();
            for (int k = 0; k < n; ++k) {
                const qint64 at = whole ? k : qint64(index) + k;
                if (at >= 0 && at < limit)
                    matrix[int(at)] = cellValue(array.at(k));
            }
            emit colorMapShown(colorMapShown());
            emit contourShown(contourShown());
            emit getAlpha(alpha());
            emit swapRowsAndColumns(rowsColumnsSwapped);
            emit biCubicSpline(splineOn);
            emit ignoreZeroData(zeroIsEmpty);
            emit autoScaleZ(zAutoScale);
        }
        else {
            // Only what fits is written: in history mode the newest row, otherwise the matrix.
            int limit = matrix.size();
            if (depth > 0 && colCount > 0) {
                // A depth changed since the matrix was sized may name more rows than it holds.
                const int rows = qMin(rowCount, matrix.size() / colCount);
                for (int r = rows - 1; r >= 1; --r)
                    for (int c = 0; c < colCount; ++c)
                        matrix[r * colCount + c] = matrix[(r - 1) * colCount + c];
                for (int c = 0; c < colCount && c < matrix.size(); ++c)
                    matrix[c] = 0.0;
                limit = qMin(limit, colCount);
            }
            for (int k = 0; k < n; ++k) {
                const qint64 at = qint64(index) + k;
                if (at >= 0 && at < limit)
                    matrix[int(at)] = cellValue(array.at(k));
            }
        }
        // Every update is in the matrix at once, but the raster, the axes and the picture are
        // made again once for all the updates that arrive together: scans that come faster than
        // a picture is drawn would otherwise queue up behind one drawing each, and the window,
        // with every other window of the program, would fall further and further behind. The
        // first values after joining are drawn at once.
        pendingZeroIsEmpty = zeroIsEmpty && publisherStatus != 1;
        if (publisherStatus == 1) {
            rasterPending = false;
            makeRaster();
        }
        else {
            if (!rasterPending) {
                rasterPending = true;
                QMetaObject::invokeMethod(this, [this] { drawPendingRaster(); }, Qt::QueuedConnection);
            }
            // The replot follows with the raster.
            return;
        }
    }
    showStatusAndReplot(publisherStatus);
}

void TarnColorMapWidget::drawPendingRaster()
{
    if (!rasterPending)
        return;
    rasterPending = false;
    makeRaster();
    replot();
}

void TarnColorMapWidget::makeRaster()
{
    ++rasters;
    TarnSpectrogramData* raster = newRaster(pendingZeroIsEmpty, zMin, zMax);
    logMisfit(*raster);
    spectrogram->setData(raster);
    const QwtInterval x = raster->interval(Qt::XAxis);
    const QwtInterval y = raster->interval(Qt::YAxis);
    setAxisScale(QwtPlot::xBottom, x.minValue(), x.maxValue());
    setAxisScale(QwtPlot::yLeft, y.minValue(), y.maxValue());
    applyColorBar(pendingZeroIsEmpty);
    // The zoomer goes back to the map it was made over: once the map has another shape,
    // zooming back would show the old shape's extent around the new picture.
    if (zoomer) {
        const QwtScaleDiv& xs = axisScaleDiv(QwtPlot::xBottom);
        const QwtScaleDiv& ys = axisScaleDiv(QwtPlot::yLeft);
        const QRectF shown =
            QRectF(QPointF(xs.lowerBound(), ys.lowerBound()), QPointF(xs.upperBound(), ys.upperBound()))
                .normalized();
        if (zoomer->zoomBase() != shown)
            zoomer->setZoomBase(false);
    }
}

void TarnColorMapWidget::mousePressEvent(QMouseEvent* event)
{
    if (event && getTarnSubscription(0))
        initMouseScaling(this, event, colCount, 0, 0, 0, 0, zMin, zMax);
    QwtPlot::mousePressEvent(event);
}

void TarnColorMapWidget::closeEvent(QCloseEvent* event)
{
    QwtPlot::closeEvent(event);
}

void TarnColorMapWidget::zScaleChange(double min, double max)
{
    qCDebug(lcTarnWidgets) << tarl::TraceHead("TarnColorMapWidget::zScaleChange") << objectName()
                           << "zMin:" << min << "zMax:" << max;
    if (getTarnSubscription(0)) {
        spectrogram->setData(newRaster(zeroIsEmpty, min, max));
        applyColorBar(zeroIsEmpty);
        replot();
    }
}
