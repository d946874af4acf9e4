#include "tarnspectrogramdata.h"

#include "tarnplotmath.h"

#include <qwt_interval.h>

#include <cmath>
#include <limits>

namespace {
constexpr double Zero = 1e-6;
// How far an empty cell looks for non-empty neighbours before it is filled with 0.
constexpr int MaxFillRing = 10;
constexpr int SplineDegree = 3;
// The prefilter multiplies by about 6 before its passes, and coefficients of alternating
// values are about 3 times the values: images up to this size filter without overflow.
constexpr double SplineHeadroom = std::numeric_limits<double>::max() / 64;

// A cell that holds data: zeros count only when zeroIsEmpty is off, and NaN or an
// infinity never does (it would spread through every spline coefficient).
bool holdsValue(double v, bool zeroIsEmpty)
{
    return std::isfinite(v) && (!zeroIsEmpty || std::fabs(v) > Zero);
}
} // namespace

TarnSpectrogramData::TarnSpectrogramData(QVarLengthArray<double, 256>* matrix, int rows, int cols,
                                         bool autoScale, double zMin, double zMax, bool zeroEmpty,
                                         bool spline)
    : image(matrix), rowCount(qMax(rows, 0)), colCount(qMax(cols, 0)), zeroIsEmpty(zeroEmpty), splineOn(spline)
{
    // A negative count (a description read from outside) is no cell at all, as 0 is; kept as
    // given, the last row or column before the first would pass what an int holds.
    // The shape comes from a publication's description and need not fit the values held:
    // the raster covers only what the values allow, so neither the cut of empty edges nor
    // the coefficients ever reach beyond the image.
    const int size = image ? image->size() : 0;
    if (size > 0 && rows > 0 && cols > 0) {
        colCount = qMin(cols, size);
        rowCount = int(qMin<qint64>(rows, (qint64(size) + colCount - 1) / colCount));
    }
    firstRow = 0;
    lastRow = rowCount - 1;
    firstCol = 0;
    lastCol = colCount - 1;
    if (splineOn && drawable()) {
        if (zeroIsEmpty) {
            while (firstCol <= colCount - 1 && columnEmpty(firstCol))
                ++firstCol;
            while (lastCol >= firstCol && columnEmpty(lastCol))
                --lastCol;
            while (firstRow <= rowCount - 1 && rowEmpty(firstRow))
                ++firstRow;
            while (lastRow >= firstRow && rowEmpty(lastRow))
                --lastRow;
        }
        if (lastCol >= firstCol && lastRow >= firstRow) {
            usedRows = lastRow - firstRow + 1;
            usedCols = lastCol - firstCol + 1;
            coefficients.resize(qint64(usedRows) * usedCols);
            for (int i = firstRow; i <= lastRow; ++i)
                for (int j = firstCol; j <= lastCol; ++j)
                    coefficients[qint64(i - firstRow) * usedCols + (j - firstCol)] = fillValue(i, j);
            // Values near the largest a double holds would overflow in the prefilter and
            // turn the whole surface into NaN: they are filtered at a power-of-two scale,
            // which is exact, and the surface is scaled back when it is read.
            double peak = 0.0;
            for (double v : qAsConst(coefficients))
                peak = qMax(peak, std::fabs(v));
            if (peak > SplineHeadroom) {
                splineScale = std::exp2(std::ceil(std::log2(peak / SplineHeadroom)));
                for (double& v : coefficients)
                    v /= splineScale;
            }
            ImageToCoefficients(coefficients, usedCols, usedRows, SplineDegree);
        }
    }
    // A raster with no cell to draw (made before the first values, or for a publication that
    // has none) has no values to scale by: it keeps the range it is given. A range of 0 to 0
    // would be taken by the map as its own and frozen there when automatic scaling goes off.
    if (autoScale && drawable()) {
        const TarnPlotMath::Limits z =
            TarnPlotMath::autoScaleRange(image->constData(), image->size(), zeroIsEmpty);
        zMin = z.min;
        zMax = z.max;
    }
    setInterval(Qt::XAxis, QwtInterval(0.5, colCount + 0.499));
    setInterval(Qt::YAxis, QwtInterval(0.5, rowCount + 0.499));
    setInterval(Qt::ZAxis, QwtInterval(zMin, zMax));
}

TarnSpectrogramData::~TarnSpectrogramData() = default;

bool TarnSpectrogramData::drawable() const
{
    return image && !image->isEmpty() && rowCount > 0 && colCount > 0;
}

double TarnSpectrogramData::cell(int row, int col) const
{
    if (!image || row < 0 || col < 0 || row >= rowCount || col >= colCount)
        return 0.0;
    const qint64 k = qint64(row) * colCount + col;
    return k < image->size() ? image->at(int(k)) : 0.0;
}

bool TarnSpectrogramData::columnEmpty(int col) const
{
    for (int r = 0; r < rowCount; ++r)
        if (holdsValue(cell(r, col), true))
            return false;
    return true;
}

bool TarnSpectrogramData::rowEmpty(int row) const
{
    for (int c = 0; c < colCount; ++c)
        if (holdsValue(cell(row, c), true))
            return false;
    return true;
}

double TarnSpectrogramData::fillValue(int r, int c) const
{
    const double own = cell(r, c);
    if (holdsValue(own, zeroIsEmpty))
        return own;
    for (int d = 1; d <= MaxFillRing; ++d) {
        // A running mean: a sum of neighbours near the largest a double holds would overflow.
        double mean = 0.0;
        int n = 0;
        auto take = [&](int row, int col) {
            if (row < firstRow || row > lastRow || col < firstCol || col > lastCol)
                return;
            const double v = cell(row, col);
            if (holdsValue(v, zeroIsEmpty)) {
                ++n;
                mean += (v - mean) / n;
            }
        };
        for (int col = c - d; col <= c + d; ++col) {
            take(r - d, col);
            take(r + d, col);
        }
        for (int row = r - d + 1; row <= r + d - 1; ++row) {
            take(row, c - d);
            take(row, c + d);
        }
        if (n > 0)
            return mean;
    }
    return 0.0;
}

double TarnSpectrogramData::value(double x, double y) const
{
    // A raster made before the matrix has any values draws nothing.
    const double nothing = std::numeric_limits<double>::quiet_NaN();
    if (!drawable() || !std::isfinite(x) || !std::isfinite(y))
        return nothing;
    // The column and the row are each kept on the raster, while still doubles (a position
    // beyond the int range must not wrap). The renderer asks for pixels a rounding error
    // outside the raster (y = 0.49999999999999956): clamping the cell index as a whole would
    // draw them in the colour of a cell of another row, (0, 0) along the whole first row and
    // the last cell of the row before along the first column.
    const double col = qBound(0.0, std::floor(x - 0.5), double(colCount - 1));
    const double row = qBound(0.0, std::floor(y - 0.5), double(rowCount - 1));
    const double position = col + row * colCount;
    // A shape declared larger than the values held leaves the last row short: its cells
    // without a value draw nothing, not the colour of the last value held.
    if (position > image->size() - 1)
        return nothing;
    const int k = int(position);
    const double v = image->at(k);
    // NaN and infinities are left out of the picture, not painted as an end of the scale.
    if (!std::isfinite(v))
        return nothing;
    if (splineOn && usedRows > 0 && usedCols > 0 && (!zeroIsEmpty || std::fabs(v) > Zero)) {
        const double surface =
            InterpolatedValue(coefficients, usedCols, usedRows, x - firstCol - 1, y - firstRow - 1, SplineDegree) *
            splineScale;
        // Where the surface overshoots what a double holds, the cell shows its own value.
        return std::isinf(surface) ? v : surface;
    }
    return v;
}

DemoSpectrogramData::DemoSpectrogramData()
{
    setInterval(Qt::XAxis, QwtInterval(-1.5, 1.5));
    setInterval(Qt::YAxis, QwtInterval(-1.5, 1.5));
    setInterval(Qt::ZAxis, QwtInterval(0.0, 10.0));
}

double DemoSpectrogramData::value(double x, double y) const
{
    const double c = 0.842;
    const double u = x * x + (y - c) * (y + c);
    const double w = 2 * x * (y + c);
    return 1.0 / (u * u + w * w);
}
