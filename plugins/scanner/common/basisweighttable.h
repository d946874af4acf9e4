#pragma once

// The basis-weight calibration: rows of ratio x, coefficient y, scale a and offset b, sorted by
// x. A reading's ratio (detector voltage over its standardisation value) falls in the segment
// between two rows; the coefficient interpolated there turns the log of the ratio into a weight.
//
// Only the rows the table holds are searched: a table shortened by the -1 sentinel or by repeated
// x values has fewer segments, and a table of fewer than two rows gives no weight at all.

#include <QVariant>
#include <QVector>

namespace tarl {

struct BasisWeightRow {
    double x = 0.0;
    double y = 0.0;
    double a = 0.0;
    double b = 0.0;
};

class BasisWeightTable {
public:
    // The coefficient publication holds at most this many rows of four values.
    static constexpr int MaxRows = 40;
    static constexpr int ValuesPerRow = 4;

    // Rows 0 to MaxRows - 1 from count values (x, y, a, b per row); a row whose x or y reads as
    // the integer -1 ends the table; a later row with an x already present replaces the earlier;
    // values beyond count read as 0.
    static QVector<BasisWeightRow> rowsFrom(const QVariant* values, int count);
    // The default calibration: 40 rows, x from 0.0001 and y from 150.0 in steps of 0.025 and
    // 40.35, scale 1 and offset 0. The offsets are integer zeros.
    static QVector<QVariant> defaultValues();

    // Replaces the rows; the next reading searches from the first segment.
    void load(const QVector<BasisWeightRow>& rows);
    const QVector<BasisWeightRow>& rows() const { return table; }
    // The segment used last, -2 after a load.
    int segment() const { return currentSegment; }

    // The weight for a ratio; false (out unchanged) without two rows, for a ratio that is not
    // above 0, and when the result would not be a finite number.
    bool weight(double ratio, double* out);

private:
    void refreshSegmentLine();
    double coefficientBetweenFarRows(double ratio) const;

    QVector<BasisWeightRow> table;
    int currentSegment = -1;
    int cachedSegment = -1;
    double slope = 1.0;
    bool farApart = false;
};

} // namespace tarl
