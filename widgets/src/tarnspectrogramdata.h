#pragma once

// The raster a colour map draws: a view of the widget's value matrix (rows x columns, row
// by row) as a function of plot position, with a given or computed colour range, an
// optional bicubic spline surface, and optionally zero values taken as no data.

#include "tarnbicubicspline.h"

#include <qwt_raster_data.h>

class TARNSBI_EXPORT TarnSpectrogramData : public QwtRasterData, public TarnBiCubicSpline {
public:
    TarnSpectrogramData(QVarLengthArray<double, 256>* image, int rows, int cols, bool autoScale, double zMin,
                        double zMax, bool zeroIsEmpty, bool spline);
    ~TarnSpectrogramData() override;

    double value(double x, double y) const override;

    // The used part of the matrix once empty edges are cut (spline with zeroIsEmpty).
    int firstUsedRow() const { return firstRow; }
    int lastUsedRow() const { return lastRow; }
    int firstUsedColumn() const { return firstCol; }
    int lastUsedColumn() const { return lastCol; }
    bool hasCoefficients() const { return usedRows > 0 && usedCols > 0; }
    // The shape drawn: the one given, or less where the image holds fewer values.
    int rows() const { return rowCount; }
    int columns() const { return colCount; }

    // The value the spline is built on at a cell: the cell, or for an empty cell the mean
    // of the nearest ring of non-empty neighbours. Public for the tests of the gap filling.
    double fillValue(int row, int col) const;

private:
    // A cell of the matrix; cells the image does not hold read as 0.
    double cell(int row, int col) const;
    bool drawable() const;
    bool columnEmpty(int col) const;
    bool rowEmpty(int row) const;

    QVarLengthArray<double, 256>* image;
    QVarLengthArray<double, 256> coefficients;
    int rowCount;
    int firstRow = 0;
    int lastRow = -1;
    int usedRows = 0;
    int colCount;
    int firstCol = 0;
    int lastCol = -1;
    int usedCols = 0;
    bool zeroIsEmpty;
    bool splineOn;
    // The coefficients are those of the image divided by this power of two (1 unless the
    // values come near the largest a double holds).
    double splineScale = 1.0;
};

// What a new colour map shows before it is bound: a fixed function over [-1.5, 1.5]^2.
class TARNSBI_EXPORT DemoSpectrogramData : public QwtRasterData {
public:
    DemoSpectrogramData();
    double value(double x, double y) const override;
};
