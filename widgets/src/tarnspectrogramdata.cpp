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
} // namespace

TarnSpectrogramData::TarnSpectrogramData(QVarLengthArray<double, 256>* matrix, int rows, int cols,
                                         bool autoScale, double zMin, double zMax, bool zeroEmpty,
                                         bool spline)
    : image(matrix), rowCount(rows), firstRow(0), lastRow(rows - 1), colCount(cols), firstCol(0),
      lastCol(cols - 1), zeroIsEmpty(zeroEmpty), splineOn(spline)
{
    if (splineOn) {
        if (zeroIsEmpty) {
            while (firstCol <= cols - 1 && columnEmpty(firstCol))
                ++firstCol;
            while (lastCol >= firstCol && columnEmpty(lastCol))
                --lastCol;
            while (firstRow <= rows - 1 && rowEmpty(firstRow))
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
            ImageToCoefficients(coefficients, usedCols, usedRows, SplineDegree);
        }
    }
    if (autoScale) {
        const TarnPlotMath::Limits z =
            image ? TarnPlotMath::autoScaleRange(image->constData(), image->size(), zeroIsEmpty)
                  : TarnPlotMath::Limits();
        zMin = z.min;
        zMax = z.max;
    }
    setInterval(Qt::XAxis, QwtInterval(0.5, cols + 0.499));
    setInterval(Qt::YAxis, QwtInterval(0.5, rows + 0.499));
    setInterval(Qt::ZAxis, QwtInterval(zMin, zMax));
}

TarnSpectrogramData::~TarnSpectrogramData() = default;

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
        if (std::fabs(cell(r, col)) > Zero)
            return false;
    return true;
}

bool TarnSpectrogramData::rowEmpty(int row) const
{
    for (int c = 0; c < colCount; ++c)
        if (std::fabs(cell(row, c)) > Zero)
            return false;
    return true;
}

double TarnSpectrogramData::fillValue(int r, int c) const
{
    const double own = cell(r, c);
    if (!zeroIsEmpty || std::fabs(own) > Zero)
        return own;
    for (int d = 1; d <= MaxFillRing; ++d) {
        double sum = 0.0;
        int n = 0;
        auto take = [&](int row, int col) {
            if (row < firstRow || row > lastRow || col < firstCol || col > lastCol)
                return;
            const double v = cell(row, col);
            if (std::fabs(v) > Zero) {
                sum += v;
                ++n;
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
            return sum / n;
    }
    return 0.0;
}

double TarnSpectrogramData::value(double x, double y) const
{
    // A raster made before the matrix has any values draws nothing.
    if (!image || image->isEmpty() || colCount < 1)
        return std::numeric_limits<double>::quiet_NaN();
    const double position = std::floor(x - 0.5) + std::floor(y - 0.5) * colCount;
    const int last = image->size() - 1;
    const int k = position <= 0.0 ? 0 : (position >= last ? last : int(position));
    const double v = image->at(k);
    if (splineOn && usedRows > 0 && usedCols > 0 && (!zeroIsEmpty || std::fabs(v) > Zero))
        return InterpolatedValue(coefficients, usedCols, usedRows, x - firstCol - 1, y - firstRow - 1,
                                 SplineDegree);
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
