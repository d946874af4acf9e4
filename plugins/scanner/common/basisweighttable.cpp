#include "basisweighttable.h"

#include "conversions/finitenumber.h"

#include <QMap>

#include <cmath>

namespace tarl {

namespace {

// The end mark: a value that reads as the integer -1. A number beyond int is no end mark, though
// Qt would cut 4294967295 to -1.
bool endsTable(const QVariant& v)
{
    int i = 0;
    return ToFiniteInt(v, i) && i == -1;
}

// A calibration number: finite, and not empty (a stored NULL, which Qt reads as 0).
bool calibrationNumber(const QVariant& v, double& out)
{
    return !v.isNull() && ToFiniteReal(v, out);
}

} // namespace

QVector<BasisWeightRow> BasisWeightTable::rowsFrom(const QVariant* values, int count)
{
    auto at = [&](int i) { return i < count ? values[i] : QVariant(0.0); };
    QMap<double, BasisWeightRow> sorted;
    for (int r = 0; r < MaxRows; ++r) {
        const int base = r * ValuesPerRow;
        if (endsTable(at(base)) || endsTable(at(base + 1)))
            break;
        // NaN or an infinity is no calibration point; a NaN x would also take the place of
        // whichever row it happens to be compared with. Nor is a text that is no number ("1,5"
        // typed with a decimal comma) or an empty value, which Qt would read as 0.
        BasisWeightRow row;
        if (!calibrationNumber(at(base), row.x) || !calibrationNumber(at(base + 1), row.y) ||
            !calibrationNumber(at(base + 2), row.a) || !calibrationNumber(at(base + 3), row.b))
            continue;
        sorted.insert(row.x, row);
    }
    return sorted.values().toVector();
}

QVector<QVariant> BasisWeightTable::defaultValues()
{
    QVector<QVariant> values;
    values.reserve(MaxRows * ValuesPerRow);
    // The steps are added row after row, as the calibration sheet builds them.
    double x = 0.0001;
    double y = 150.0;
    for (int r = 0; r < MaxRows; ++r) {
        values << x << y << 1.0 << 0;
        x += 0.025;
        y += 40.35;
    }
    return values;
}

void BasisWeightTable::load(const QVector<BasisWeightRow>& rows)
{
    table = rows;
    currentSegment = -2;
    cachedSegment = -1;
}

void BasisWeightTable::refreshSegmentLine()
{
    const BasisWeightRow& lo = table.at(currentSegment);
    const BasisWeightRow& hi = table.at(currentSegment + 1);
    double dx = lo.x - hi.x;
    const double dy = lo.y - hi.y;
    // Rows near the largest double lie further apart than a double holds: the slope from these
    // differences would be infinite or 0, and the coefficient infinite or that of the upper row.
    farApart = !std::isfinite(dx) || !std::isfinite(dy);
    if (dx == 0.0)
        dx = 1.0;
    slope = dy / dx;
    cachedSegment = currentSegment;
}

double BasisWeightTable::coefficientBetweenFarRows(double ratio) const
{
    // The same line through the two rows, in halves (exact) and as a weighted mean of the two
    // coefficients, which stays finite between them.
    const BasisWeightRow& lo = table.at(currentSegment);
    const BasisWeightRow& hi = table.at(currentSegment + 1);
    const double halfDx = lo.x / 2 - hi.x / 2;
    const double halfFromHi = ratio / 2 - hi.x / 2;
    const double t = halfDx == 0.0 ? halfFromHi * 2 : halfFromHi / halfDx;
    return hi.y * (1.0 - t) + lo.y * t;
}

bool BasisWeightTable::weight(double ratio, double* out)
{
    const int last = table.size() - 2;
    if (last < 0 || !(ratio > 0.0) || !std::isfinite(ratio))
        return false;
    int i = currentSegment;
    if (i < 0 || i > last)
        i = 0;
    auto brackets = [&](int s) { return table.at(s).x <= ratio && ratio < table.at(s + 1).x; };
    if (ratio >= table.at(i).x) {
        while (i < last && !brackets(i))
            ++i;
    }
    else {
        while (i > 0 && !brackets(i))
            --i;
    }
    currentSegment = i;
    if (cachedSegment != i)
        refreshSegmentLine();
    const BasisWeightRow& lo = table.at(i);
    const BasisWeightRow& hi = table.at(i + 1);
    const double mu =
        -std::fabs(farApart ? coefficientBetweenFarRows(ratio) : (ratio - hi.x) * slope + hi.y);
    const double w = lo.a * std::log(ratio) * mu + lo.b;
    if (!std::isfinite(w))
        return false;
    *out = w;
    return true;
}

} // namespace tarl
