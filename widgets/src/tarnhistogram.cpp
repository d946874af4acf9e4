#include "tarnhistogram.h"

#include <QPalette>

#include <cmath>

namespace {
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
    // NaN or an infinity is drawn as no bar (one at the baseline): left in, it would make
    // the plot's automatic scale NaN and blank every bar.
    for (int k = 0; k < n; ++k)
        samples.append(QwtIntervalSample(std::isfinite(values[k]) ? values[k] : baseline(),
                                         QwtInterval(k + 0.5, k + 1.5, QwtInterval::ExcludeMaximum)));
    setSamples(samples);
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
    for (int k = 0; k < n; ++k) {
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
