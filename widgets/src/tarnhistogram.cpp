#include "tarnhistogram.h"

#include <QPalette>

#include <cmath>
#include <limits>

namespace {
// The widest value range the scale engine divides without overflow, with room for its
// rounding of the ends to whole steps.
constexpr double MaxSpread = std::numeric_limits<double>::max() / 2;

bool flagSet(const TarnHistogram::Flags* flags, int k)
{
    return flags && k >= 0 && k < flags->size() && flags->at(k);
}

void styleSymbol(QwtColumnSymbol& symbol, const QPalette& palette)
{
    symbol.setStyle(QwtColumnSymbol::Box);
    symbol.setFrameStyle(QwtColumnSymbol::Raised);
    symbol.setLineWidth(2);
    symbol.setPalette(palette);
}
} // namespace

TarnHistogram::TarnHistogram(const QString& title, QColor color, QBrush modeBrush, QBrush stateBrush)
    : QwtPlotHistogram(title)
{
    setStyle(QwtPlotHistogram::Columns);
    setColors(color, modeBrush, stateBrush);
}

TarnHistogram::~TarnHistogram() = default;

void TarnHistogram::setColors(QColor color, QBrush modeBrush, QBrush stateBrush)
{
    const QPalette palette(color);
    styleSymbol(normalSymbol, palette);
    if (modeBrush.style() != Qt::NoBrush) {
        QPalette p = palette;
        p.setBrush(QPalette::All, QPalette::Window, modeBrush);
        styleSymbol(modeSymbol, p);
        if (stateBrush.style() != Qt::NoBrush) {
            QPalette s = palette;
            s.setBrush(QPalette::All, QPalette::Window, stateBrush);
            styleSymbol(stateSymbol, s);
        }
    }
}

void TarnHistogram::setFlags(const Flags* mode, const Flags* state)
{
    modeFlags = mode;
    stateFlags = state;
}

void TarnHistogram::setValues(const double* values, int n)
{
    QVector<QwtIntervalSample> samples;
    samples.reserve(n);
    emptyBars.clear();
    // NaN or an infinity is drawn as no bar (one at the baseline): left in, it would make
    // the plot's automatic scale NaN and blank every bar.
    for (int k = 0; k < n; ++k) {
        if (!std::isfinite(values[k]))
            emptyBars.append(k);
        samples.append(QwtIntervalSample(std::isfinite(values[k]) ? values[k] : baseline(),
                                         QwtInterval(k + 0.5, k + 1.5, QwtInterval::ExcludeMaximum)));
    }
    setSamples(samples);
}

void TarnHistogram::setBarBaseline(double level)
{
    setBaseline(level);
    if (emptyBars.isEmpty())
        return;
    // Left at the old baseline, a bar without value would rise from the new one to a level
    // nobody published.
    QVector<QwtIntervalSample> samples;
    const int n = int(dataSize());
    samples.reserve(n);
    for (int k = 0; k < n; ++k)
        samples.append(sample(k));
    for (int k : emptyBars)
        if (k < n)
            samples[k].value = level;
    setSamples(samples);
}

QRectF TarnHistogram::boundingRect() const
{
    const QRectF rect = QwtPlotHistogram::boundingRect();
    if (std::isfinite(rect.top()) && rect.height() <= MaxSpread)
        return rect;
    const size_t n = dataSize();
    if (n == 0 || !std::isfinite(rect.left()) || !std::isfinite(rect.width()))
        return rect;
    // Bars spread near what a double holds make the extent infinite or NaN (largest minus
    // lowest), and the automatic scale then gives an axis from 0 to 0 on which every bar fills
    // the canvas, or none. The extent is taken from the values themselves and kept within a
    // quarter of the largest double on each side; bars beyond run off the canvas.
    double low = baseline();
    double high = baseline();
    for (size_t k = 0; k < n; ++k) {
        const double v = sample(int(k)).value;
        low = qMin(low, v);
        high = qMax(high, v);
    }
    if (!(high - low <= MaxSpread)) {
        low = qMax(low, -MaxSpread / 2);
        high = qMin(high, MaxSpread / 2);
    }
    return QRectF(rect.left(), low, rect.width(), high - low);
}

const QwtColumnSymbol& TarnHistogram::symbolFor(int k) const
{
    if (flagSet(stateFlags, k) && stateSymbol.style() != QwtColumnSymbol::NoStyle)
        return stateSymbol;
    if (flagSet(modeFlags, k) && modeSymbol.style() != QwtColumnSymbol::NoStyle)
        return modeSymbol;
    return normalSymbol;
}

void TarnHistogram::drawColumn(QPainter* painter, const QwtColumnRect& rect,
                               const QwtIntervalSample& sample) const
{
    const int n = int(dataSize());
    // Bar k covers k + 0.5 to k + 1.5, so the bar drawn is found at once; searched for, every
    // bar of a large publication would cost a pass over all of them.
    const double at = std::floor(sample.interval.minValue());
    int k = at >= 0.0 && at < n ? int(at) : 0;
    if (k >= n || this->sample(k).interval != sample.interval)
        k = 0;
    for (; k < n; ++k) {
        if (this->sample(k).interval == sample.interval) {
            // A bar far beyond the scale ends at a pixel position past what the painter's integer
            // coordinates hold, and would wrap to the other side: it is cut to a band well wider
            // than any canvas first.
            static constexpr double Far = 1e6;
            const auto cut = [](const QwtInterval& i) {
                return QwtInterval(qBound(-Far, i.minValue(), Far), qBound(-Far, i.maxValue(), Far),
                                   i.borderFlags());
            };
            QwtColumnRect drawn = rect;
            drawn.hInterval = cut(rect.hInterval);
            drawn.vInterval = cut(rect.vInterval);
            symbolFor(k).draw(painter, drawn);
            return;
        }
    }
}
