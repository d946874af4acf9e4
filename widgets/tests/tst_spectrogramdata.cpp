// The colour map's raster: plot positions to cells, the automatic colour range, the cut of
// empty edges and the filling of empty cells for the spline.

#include "tarncolormap.h"
#include "tarnspectrogramdata.h"

#include <QTest>

#include <QElapsedTimer>
#include <QSet>

#include <cmath>
#include <limits>

using Matrix = QVarLengthArray<double, 256>;

namespace {
Matrix matrixOf(std::initializer_list<double> v)
{
    Matrix m;
    for (double d : v)
        m.append(d);
    return m;
}
Matrix filled(int n, double v)
{
    Matrix m(n);
    for (int i = 0; i < n; ++i)
        m[i] = v;
    return m;
}
} // namespace

class TestSpectrogramData : public QObject {
    Q_OBJECT
private slots:
    void intervals();
    void autoScale_data();
    void autoScale();
    void givenRange();
    void positionsToCells();
    void emptyEdgesAreCut();
    void allZeroDrawsZero();
    void gapFilling_data();
    void gapFilling();
    void splineSurface();
    void shortImageReadsAsZero();
    void emptyRasterDrawsNothing();
    void shapeBeyondTheValues_data();
    void shapeBeyondTheValues();
    void nonFiniteCellsAreLeftOut_data();
    void nonFiniteCellsAreLeftOut();
    void positionsFarOutside_data();
    void positionsFarOutside();
    void positionsJustOutsideReadTheirEdgeCell_data();
    void positionsJustOutsideReadTheirEdgeCell();
    void cellsWithoutAValueDrawNothing_data();
    void cellsWithoutAValueDrawNothing();
    void flatProfileDrawsOneColour_data();
    void flatProfileDrawsOneColour();
    void largestValuesWithTheSpline_data();
    void largestValuesWithTheSpline();
    void thinMatricesWithTheSpline_data();
    void thinMatricesWithTheSpline();
    void matrixChangedUnderAKeptRaster_data();
    void matrixChangedUnderAKeptRaster();
};

void TestSpectrogramData::intervals()
{
    Matrix m = filled(10, 1.0);
    TarnSpectrogramData d(&m, 2, 5, false, 0.0, 10.0, false, false);
    QCOMPARE(d.interval(Qt::XAxis).minValue(), 0.5);
    QCOMPARE(d.interval(Qt::XAxis).maxValue(), 5.499);
    QCOMPARE(d.interval(Qt::YAxis).minValue(), 0.5);
    QCOMPARE(d.interval(Qt::YAxis).maxValue(), 2.499);
    QCOMPARE(d.interval(Qt::ZAxis).minValue(), 0.0);
    QCOMPARE(d.interval(Qt::ZAxis).maxValue(), 10.0);
}

void TestSpectrogramData::autoScale_data()
{
    QTest::addColumn<QVector<double>>("values");
    QTest::addColumn<bool>("zeroIsEmpty");
    QTest::addColumn<double>("min");
    QTest::addColumn<double>("max");
    QTest::newRow("3 x 4 ones") << QVector<double>(12, 1.0) << false << 1.0 << 1.0;
    QTest::newRow("1 2 3 4") << QVector<double>{1, 2, 3, 4} << false << -1.3729833462 << 5.0819888975;
    QTest::newRow("zeros as data") << QVector<double>{0, 4, 4, 0} << false << -4.9282032303 << 6.6188021535;
    QTest::newRow("zeros as no data") << QVector<double>{0, 4, 4, 0} << true << 4.0 << 4.0;
    QTest::newRow("a single value") << QVector<double>{0, 0, 3, 0} << true << 3.0 << 3.0;
    QTest::newRow("a large common offset")
        << QVector<double>{1e9 + 1, 1e9 + 2, 1e9 + 3, 1e9 + 4} << false << 1e9 - 1.3729833462 << 1e9 + 5.0819888975;
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    QTest::newRow("NaN left out") << QVector<double>{1, nan, 2, 3, 4} << false << -1.3729833462 << 5.0819888975;
    QTest::newRow("infinities left out") << QVector<double>{inf, 1, 2, 3, -inf, 4} << true << -1.3729833462
                                         << 5.0819888975;
    QTest::newRow("nothing finite") << QVector<double>{nan, inf} << false << 0.0 << 0.0;
}

void TestSpectrogramData::autoScale()
{
    QFETCH(QVector<double>, values);
    QFETCH(bool, zeroIsEmpty);
    QFETCH(double, min);
    QFETCH(double, max);
    Matrix m;
    for (double v : values)
        m.append(v);
    TarnSpectrogramData d(&m, 1, m.size(), true, 100.0, 200.0, zeroIsEmpty, false);
    QVERIFY(std::fabs(d.interval(Qt::ZAxis).minValue() - min) < 1e-9 * qMax(1.0, std::fabs(min)));
    QVERIFY(std::fabs(d.interval(Qt::ZAxis).maxValue() - max) < 1e-9 * qMax(1.0, std::fabs(max)));
}

void TestSpectrogramData::givenRange()
{
    Matrix m = matrixOf({1, 2, 3, 4});
    TarnSpectrogramData d(&m, 2, 2, false, -3.0, 7.5, true, false);
    QCOMPARE(d.interval(Qt::ZAxis).minValue(), -3.0);
    QCOMPARE(d.interval(Qt::ZAxis).maxValue(), 7.5);
}

void TestSpectrogramData::positionsToCells()
{
    Matrix m = matrixOf({1, 2, 3, 4, 5, 6});
    TarnSpectrogramData d(&m, 2, 3, false, 0, 10, false, false);
    QCOMPARE(d.value(0.5, 0.5), 1.0);
    QCOMPARE(d.value(1.49, 1.0), 1.0);
    QCOMPARE(d.value(2.0, 1.0), 2.0);
    QCOMPARE(d.value(3.49, 1.0), 3.0);
    QCOMPARE(d.value(1.0, 2.0), 4.0);
    QCOMPARE(d.value(3.0, 2.4), 6.0);
    // Outside the raster: clamped to the first and the last cell.
    QCOMPARE(d.value(-5.0, -5.0), 1.0);
    QCOMPARE(d.value(50.0, 50.0), 6.0);
}

void TestSpectrogramData::emptyEdgesAreCut()
{
    // 3 rows x 5 columns; the first two columns and the last row are empty.
    Matrix m = matrixOf({0, 0, 1, 2, 3, //
                         0, 0, 4, 0, 6, //
                         0, 0, 0, 0, 0});
    TarnSpectrogramData d(&m, 3, 5, true, 0, 0, true, true);
    QCOMPARE(d.firstUsedColumn(), 2);
    QCOMPARE(d.lastUsedColumn(), 4);
    QCOMPARE(d.firstUsedRow(), 0);
    QCOMPARE(d.lastUsedRow(), 1);
    QVERIFY(d.hasCoefficients());
    // The spline reproduces the cells it was built on, and empty cells stay empty.
    QVERIFY(std::fabs(d.value(3.0, 1.0) - 1.0) < 1e-9);
    QVERIFY(std::fabs(d.value(5.0, 2.0) - 6.0) < 1e-9);
    QCOMPARE(d.value(4.0, 2.0), 0.0);
    QCOMPARE(d.value(1.0, 1.0), 0.0);
}

void TestSpectrogramData::allZeroDrawsZero()
{
    Matrix m = filled(12, 0.0);
    TarnSpectrogramData d(&m, 3, 4, true, 0, 0, true, true);
    QVERIFY(!d.hasCoefficients());
    QCOMPARE(d.value(2.0, 2.0), 0.0);
    QCOMPARE(d.value(0.7, 3.2), 0.0);
}

void TestSpectrogramData::gapFilling_data()
{
    QTest::addColumn<QVector<double>>("cells");
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("cols");
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("col");
    QTest::addColumn<double>("expected");
    // 5 x 5, the centre's nearest values lie on the ring of distance 2.
    QTest::newRow("ring 2") << QVector<double>{4, 0, 0, 0, 0, //
                                               0, 0, 0, 0, 0, //
                                               0, 0, 0, 0, 0, //
                                               0, 0, 0, 0, 0, //
                                               0, 0, 0, 0, 6}
                            << 5 << 5 << 2 << 2 << 5.0;
    QTest::newRow("ring 1 wins") << QVector<double>{1, 0, 9, //
                                                    0, 0, 0, //
                                                    0, 3, 0}
                                 << 3 << 3 << 1 << 1 << 13.0 / 3;
    QTest::newRow("own value") << QVector<double>{1, 2, 3, 4} << 2 << 2 << 1 << 0 << 3.0;
    QTest::newRow("edge cell") << QVector<double>{0, 0, 8, 2} << 2 << 2 << 0 << 0 << 5.0;
}

void TestSpectrogramData::gapFilling()
{
    QFETCH(QVector<double>, cells);
    QFETCH(int, rows);
    QFETCH(int, cols);
    QFETCH(int, row);
    QFETCH(int, col);
    QFETCH(double, expected);
    Matrix m;
    for (double v : cells)
        m.append(v);
    TarnSpectrogramData d(&m, rows, cols, false, 0, 10, true, true);
    QVERIFY(std::fabs(d.fillValue(row, col) - expected) < 1e-12);
}

void TestSpectrogramData::splineSurface()
{
    // Without zeroIsEmpty every position is on the smooth surface through the cells.
    Matrix m = matrixOf({1, 2, 3, 4, 5, 6, 7, 8, 9});
    TarnSpectrogramData d(&m, 3, 3, false, 0, 10, false, true);
    QVERIFY(std::fabs(d.value(2.0, 2.0) - 5.0) < 1e-9);
    const double between = d.value(2.5, 2.0);
    QVERIFY(between > 5.0 && between < 6.0);
}

void TestSpectrogramData::shortImageReadsAsZero()
{
    // A matrix shorter than rows x columns must not be read beyond its end.
    Matrix m = matrixOf({5, 5, 5});
    TarnSpectrogramData d(&m, 4, 4, true, 0, 0, true, true);
    QCOMPARE(d.firstUsedRow(), 0);
    QCOMPARE(d.lastUsedRow(), 0);
    QCOMPARE(d.lastUsedColumn(), 2);
    QVERIFY(std::fabs(d.value(2.0, 1.0) - 5.0) < 1e-9);
}

void TestSpectrogramData::emptyRasterDrawsNothing()
{
    Matrix m;
    TarnSpectrogramData d(&m, 0, 0, true, 0, 0, true, true);
    QVERIFY(std::isnan(d.value(1.0, 1.0)));
    QCOMPARE(d.interval(Qt::ZAxis).minValue(), 0.0);
    // Zero rows or columns: values held, but no cell to draw them in.
    Matrix values = matrixOf({1, 2, 3});
    QVERIFY(std::isnan(TarnSpectrogramData(&values, 0, 3, true, 0, 0, false, false).value(1.0, 1.0)));
    QVERIFY(std::isnan(TarnSpectrogramData(&values, 1, 0, true, 0, 0, false, true).value(1.0, 1.0)));
    // Negative counts, down to the lowest an int holds, are no cells either.
    for (const auto& shape : {std::make_pair(std::numeric_limits<int>::min(), 3), std::make_pair(1, -1),
                              std::make_pair(-2, std::numeric_limits<int>::min())}) {
        const TarnSpectrogramData negative(&values, shape.first, shape.second, true, 0, 0, true, true);
        QVERIFY(std::isnan(negative.value(1.0, 1.0)));
        QVERIFY(!negative.hasCoefficients());
        QVERIFY(negative.rows() >= 0 && negative.columns() >= 0);
    }
    // With nothing to draw there is nothing to scale by: the range given stays.
    const auto givenRangeStays = [](Matrix* image, int rows, int cols, bool zeroIsEmpty) {
        const TarnSpectrogramData empty(image, rows, cols, true, 40, 50, zeroIsEmpty, zeroIsEmpty);
        QCOMPARE(empty.interval(Qt::ZAxis).minValue(), 40.0);
        QCOMPARE(empty.interval(Qt::ZAxis).maxValue(), 50.0);
    };
    givenRangeStays(&m, 0, 0, true);
    givenRangeStays(&m, 3, 5, false);
    givenRangeStays(&values, 0, 3, false);
}

void TestSpectrogramData::shapeBeyondTheValues_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("cols");
    QTest::addColumn<bool>("zeroIsEmpty");
    QTest::addColumn<int>("drawnRows");
    QTest::addColumn<int>("drawnCols");
    // Three values: the shape drawn is what they fill, and the spline is built on that.
    QTest::newRow("65537 x 65536") << 65537 << 65536 << false << 1 << 3;
    QTest::newRow("65536 x 65536") << 65536 << 65536 << false << 1 << 3;
    QTest::newRow("65536 x 65536, empty edges cut") << 65536 << 65536 << true << 1 << 3;
    QTest::newRow("more rows than values") << 1000000 << 2 << false << 2 << 2;
    QTest::newRow("a shape that fits") << 1 << 3 << false << 1 << 3;
}

void TestSpectrogramData::shapeBeyondTheValues()
{
    QFETCH(int, rows);
    QFETCH(int, cols);
    QFETCH(bool, zeroIsEmpty);
    QFETCH(int, drawnRows);
    QFETCH(int, drawnCols);
    Matrix m = matrixOf({1, 2, 3});
    QElapsedTimer clock;
    clock.start();
    TarnSpectrogramData d(&m, rows, cols, true, 0, 0, zeroIsEmpty, true);
    // Building the raster is a matter of the values held, not of the shape declared.
    QVERIFY2(clock.elapsed() < 2000, qPrintable(QString::number(clock.elapsed())));
    QCOMPARE(d.rows(), drawnRows);
    QCOMPARE(d.columns(), drawnCols);
    QCOMPARE(d.interval(Qt::XAxis).maxValue(), drawnCols + 0.499);
    QCOMPARE(d.interval(Qt::YAxis).maxValue(), drawnRows + 0.499);
    QVERIFY(d.hasCoefficients());
    QVERIFY(std::fabs(d.value(1.0, 1.0) - 1.0) < 1e-9);
    QVERIFY(std::fabs(d.value(2.0, 1.0) - 2.0) < 1e-9);
}

void TestSpectrogramData::nonFiniteCellsAreLeftOut_data()
{
    QTest::addColumn<double>("bad");
    QTest::addColumn<bool>("spline");
    QTest::addColumn<bool>("zeroIsEmpty");
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    QTest::newRow("NaN, cells") << nan << false << false;
    QTest::newRow("NaN, spline") << nan << true << false;
    QTest::newRow("infinity, spline") << inf << true << false;
    QTest::newRow("-infinity, spline, zeros empty") << -inf << true << true;
}

void TestSpectrogramData::nonFiniteCellsAreLeftOut()
{
    QFETCH(double, bad);
    QFETCH(bool, spline);
    QFETCH(bool, zeroIsEmpty);
    // 3 x 3 of fives with one bad cell in the middle, the range given.
    Matrix m = filled(9, 5.0);
    m[4] = bad;
    TarnSpectrogramData d(&m, 3, 3, false, 0, 10, zeroIsEmpty, spline);
    QVERIFY(std::isnan(d.value(2.0, 2.0)));
    for (double x : {1.0, 3.0, 1.5})
        QVERIFY2(std::fabs(d.value(x, 1.0) - 5.0) < 1e-9, qPrintable(QString::number(d.value(x, 1.0))));
    if (spline)
        QCOMPARE(d.fillValue(1, 1), 5.0);
}

void TestSpectrogramData::largestValuesWithTheSpline_data()
{
    QTest::addColumn<double>("big");
    QTest::addColumn<bool>("alternating");
    QTest::addColumn<bool>("nanInTheMiddle");
    const double most = std::numeric_limits<double>::max();
    QTest::newRow("largest") << most << false << false;
    QTest::newRow("lowest") << -most << false << false;
    QTest::newRow("largest, signs alternating") << most << true << false;
    QTest::newRow("largest around a NaN") << most << false << true;
    QTest::newRow("a tenth of the largest") << most / 10 << false << false;
    QTest::newRow("smallest positive") << std::numeric_limits<double>::denorm_min() << false << false;
}

// Values at a type's ends are data like any other: the smooth surface passes through each
// cell's value instead of turning into NaN.
void TestSpectrogramData::largestValuesWithTheSpline()
{
    QFETCH(double, big);
    QFETCH(bool, alternating);
    QFETCH(bool, nanInTheMiddle);
    Matrix m = filled(9, big);
    if (alternating)
        for (int k = 1; k < m.size(); k += 2)
            m[k] = -big;
    if (nanInTheMiddle)
        m[4] = std::numeric_limits<double>::quiet_NaN();
    TarnSpectrogramData d(&m, 3, 3, false, 0, 10, false, true);
    if (nanInTheMiddle)
        QCOMPARE(d.fillValue(1, 1), big);
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col) {
            const double expected = m[row * 3 + col];
            const double v = d.value(col + 1.0, row + 1.0);
            // A cell that is no number is left out of the picture.
            if (std::isnan(expected)) {
                QVERIFY(std::isnan(v));
                continue;
            }
            QVERIFY2(std::isfinite(v) && std::fabs(v - expected) <= std::fabs(expected) * 1e-9,
                     qPrintable(QString("cell %1,%2: %3").arg(row).arg(col).arg(v)));
        }
}

void TestSpectrogramData::thinMatricesWithTheSpline_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("cols");
    QTest::addColumn<QVector<double>>("values");
    QTest::addColumn<bool>("zeroIsEmpty");
    QTest::newRow("one cell") << 1 << 1 << QVector<double>{2.5} << false;
    QTest::newRow("one row") << 1 << 5 << QVector<double>{1, 4, 2, 8, 5} << false;
    QTest::newRow("one column") << 5 << 1 << QVector<double>{1, 4, 2, 8, 5} << false;
    QTest::newRow("two rows of one column") << 2 << 1 << QVector<double>{-3, 3} << false;
    QTest::newRow("one row of two, zeros empty") << 1 << 2 << QVector<double>{6, 9} << true;
    // Empty edges cut away down to one cell.
    QTest::newRow("one cell left, zeros empty") << 3 << 3 << QVector<double>{0, 0, 0, 0, 7, 0, 0, 0, 0} << true;
}

// A matrix one cell high or wide has nothing to mirror its spline lines at: the surface
// still passes through every cell and stays a number over the whole of each cell.
void TestSpectrogramData::thinMatricesWithTheSpline()
{
    QFETCH(int, rows);
    QFETCH(int, cols);
    QFETCH(QVector<double>, values);
    QFETCH(bool, zeroIsEmpty);
    Matrix m;
    for (double v : values)
        m.append(v);
    TarnSpectrogramData d(&m, rows, cols, true, 0, 0, zeroIsEmpty, true);
    QVERIFY(d.hasCoefficients());
    for (int row = 0; row < rows; ++row)
        for (int col = 0; col < cols; ++col) {
            const double expected = m[row * cols + col];
            const double centre = d.value(col + 1.0, row + 1.0);
            QVERIFY2(std::fabs(centre - expected) < 1e-9,
                     qPrintable(QStringLiteral("cell %1,%2: %3").arg(row).arg(col).arg(centre)));
            for (double dx : {-0.5, -0.25, 0.25, 0.499})
                for (double dy : {-0.5, 0.499})
                    QVERIFY(std::isfinite(d.value(col + 1.0 + dx, row + 1.0 + dy)));
        }
}

void TestSpectrogramData::positionsFarOutside_data()
{
    QTest::addColumn<int>("side");
    QTest::addColumn<double>("x");
    QTest::addColumn<double>("y");
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    QTest::newRow("NaN x") << 600 << nan << 3.0;
    QTest::newRow("NaN y") << 600 << 3.0 << nan;
    QTest::newRow("infinite x") << 600 << inf << 3.0;
    QTest::newRow("-infinite y") << 600 << 3.0 << -inf;
    QTest::newRow("x beyond 2^31") << 4 << 3e9 << 2.0;
    QTest::newRow("y beyond -2^31") << 600 << 2.0 << -3e9;
}

void TestSpectrogramData::positionsFarOutside()
{
    QFETCH(int, side);
    QFETCH(double, x);
    QFETCH(double, y);
    Matrix m = filled(side * side, 2.0);
    for (bool spline : {false, true}) {
        TarnSpectrogramData d(&m, side, side, false, 0, 10, false, spline);
        const double v = d.value(x, y);
        // Nothing, or a value of the image: never a read beyond it.
        QVERIFY2(std::isnan(v) || std::fabs(v - 2.0) < 1e-9, qPrintable(QString::number(v)));
    }
}

void TestSpectrogramData::positionsJustOutsideReadTheirEdgeCell_data()
{
    QTest::addColumn<double>("x");
    QTest::addColumn<double>("y");
    QTest::addColumn<double>("cell");
    // The renderer asks for pixels of the raster's edge a rounding error outside it.
    const double justBelowHalf = 0.49999999999999956;
    QTest::newRow("below the second column") << 2.0 << justBelowHalf << 2.0;
    QTest::newRow("below the last column") << 3.2 << 0.45 << 3.0;
    QTest::newRow("left of the second row") << justBelowHalf << 2.0 << 4.0;
    QTest::newRow("left of the last row") << 0.4 << 3.1 << 7.0;
    QTest::newRow("right of the first row") << 3.5001 << 1.0 << 3.0;
    QTest::newRow("above the first column") << 1.0 << 3.5001 << 7.0;
    QTest::newRow("far left of the last row") << -5.0 << 3.0 << 7.0;
    QTest::newRow("far below the last column") << 3.0 << -5.0 << 3.0;
    QTest::newRow("far right, far above") << 50.0 << 50.0 << 9.0;
}

// A position outside the raster draws the edge cell of its own row or column, never a cell
// of another row.
void TestSpectrogramData::positionsJustOutsideReadTheirEdgeCell()
{
    QFETCH(double, x);
    QFETCH(double, y);
    QFETCH(double, cell);
    Matrix m = matrixOf({1, 2, 3, //
                         4, 5, 6, //
                         7, 8, 9});
    TarnSpectrogramData d(&m, 3, 3, false, 0, 10, false, false);
    QCOMPARE(d.value(x, y), cell);
    // with zeros as no data, an empty cell of another row must not blank the surface either
    m[0] = 0.0;
    m[3] = 0.0;
    m[6] = 0.0;
    TarnSpectrogramData spline(&m, 3, 3, false, 0, 10, true, true);
    if (x > 1.5)
        QVERIFY2(spline.value(x, y) != 0.0, qPrintable(QString::number(spline.value(x, y))));
}

void TestSpectrogramData::cellsWithoutAValueDrawNothing_data()
{
    QTest::addColumn<bool>("spline");
    QTest::addColumn<bool>("zeroIsEmpty");
    QTest::newRow("cells") << false << false;
    QTest::newRow("spline") << true << false;
    QTest::newRow("spline, zero is empty") << true << true;
}

// A publication that declares 3 x 4 but holds 10 values: the last row has two cells that
// hold nothing. They are not drawn in the colour of the last value held.
void TestSpectrogramData::cellsWithoutAValueDrawNothing()
{
    QFETCH(bool, spline);
    QFETCH(bool, zeroIsEmpty);
    Matrix m = matrixOf({1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
    TarnSpectrogramData d(&m, 3, 4, false, 0, 10, zeroIsEmpty, spline);
    QCOMPARE(d.interval(Qt::YAxis).maxValue(), 3.499);
    // the cells held are still drawn, the last one too
    QCOMPARE(d.value(1.0, 1.0), 1.0);
    QCOMPARE(d.value(2.0, 3.0), 10.0);
    const double row3col3 = d.value(3.0, 3.0);
    const double row3col4 = d.value(4.2, 3.1);
    QVERIFY2(std::isnan(row3col3), qPrintable(QString::number(row3col3)));
    QVERIFY2(std::isnan(row3col4), qPrintable(QString::number(row3col4)));
}

void TestSpectrogramData::flatProfileDrawsOneColour_data()
{
    QTest::addColumn<QVector<double>>("values");
    QTest::addColumn<bool>("zeroIsEmpty");
    QTest::addColumn<bool>("spline");
    QTest::newRow("3 x 4 ones") << QVector<double>(12, 1.0) << false << false;
    QTest::newRow("3 x 4 ones, spline") << QVector<double>(12, 1.0) << false << true;
    QTest::newRow("one counted value")
        << QVector<double>{0, 0, 0, 0, 7, 0, 0, 0, 0, 0, 0, 0} << true << false;
}

void TestSpectrogramData::flatProfileDrawsOneColour()
{
    QFETCH(QVector<double>, values);
    QFETCH(bool, zeroIsEmpty);
    QFETCH(bool, spline);
    Matrix m;
    for (double v : values)
        m.append(v);
    TarnSpectrogramData d(&m, 3, 4, true, 0, 0, zeroIsEmpty, spline);
    const QwtInterval z = d.interval(Qt::ZAxis);
    QCOMPARE(z.width(), 0.0);
    // The colours the spectrogram asks the widget's map for, at every cell that holds data.
    TarnColorMap map;
    QSet<QRgb> colours;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 4; ++c)
            if (!zeroIsEmpty || values.at(r * 4 + c) != 0.0)
                colours.insert(map.rgb(z, d.value(c + 1.0, r + 1.0)));
    QCOMPARE(colours.size(), 1);
    QVERIFY(qAlpha(*colours.begin()) != 0);
}

void TestSpectrogramData::matrixChangedUnderAKeptRaster_data()
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    QTest::addColumn<QVector<double>>("now");
    QTest::addColumn<double>("x");
    QTest::addColumn<double>("y");
    QTest::addColumn<QString>("expected");
    // The matrix of the raster is 3 x 5 with its first two columns and its last row empty.
    QTest::newRow("a value in a cut edge")
        << QVector<double>{0, 9, 1, 2, 3, 0, 0, 4, 0, 6, 0, 0, 0, 0, 0} << 2.0 << 1.0 << "finite";
    QTest::newRow("a value in the cut last row")
        << QVector<double>{0, 0, 1, 2, 3, 0, 0, 4, 0, 6, 0, 0, 0, 0, 7} << 5.0 << 3.0 << "finite";
    QTest::newRow("NaN in a used cell")
        << QVector<double>{0, 0, 1, nan, 3, 0, 0, 4, 0, 6, 0, 0, 0, 0, 0} << 4.0 << 1.0 << "nothing";
    QTest::newRow("fewer values: a cell gone")
        << QVector<double>{0, 0, 1, 2, 3, 0, 0} << 5.0 << 2.0 << "nothing";
    QTest::newRow("fewer values: a cell kept")
        << QVector<double>{0, 0, 1, 2, 3, 0, 0} << 3.0 << 1.0 << "1";
    QTest::newRow("more values: the last cell of its shape")
        << QVector<double>(40, 5.0) << 5.0 << 3.0 << "finite";
    QTest::newRow("no values at all") << QVector<double>{} << 3.0 << 1.0 << "nothing";
    QTest::newRow("largest values") << QVector<double>(15, std::numeric_limits<double>::max()) << 4.0 << 2.0
                                    << "finite";
}

// The colour map takes updates into its matrix at once and makes the next raster once for all
// that arrive together: until then the raster it has keeps drawing over a matrix that has
// changed under it, in values, NaN, count or shape. It draws within its own extent, from what
// the matrix holds now, and never reads beyond it.
void TestSpectrogramData::matrixChangedUnderAKeptRaster()
{
    QFETCH(QVector<double>, now);
    QFETCH(double, x);
    QFETCH(double, y);
    QFETCH(QString, expected);
    Matrix m = matrixOf({0, 0, 1, 2, 3, //
                         0, 0, 4, 0, 6, //
                         0, 0, 0, 0, 0});
    TarnSpectrogramData d(&m, 3, 5, true, 0, 0, true, true);
    QVERIFY(d.hasCoefficients());
    const QwtInterval zBefore = d.interval(Qt::ZAxis);
    m.resize(now.size());
    for (int i = 0; i < now.size(); ++i)
        m[i] = now.at(i);

    const double v = d.value(x, y);
    if (expected == QLatin1String("nothing"))
        QVERIFY2(std::isnan(v), qPrintable(QString::number(v)));
    else if (expected == QLatin1String("finite"))
        QVERIFY2(std::isfinite(v), qPrintable(QString::number(v)));
    else
        QVERIFY2(std::fabs(v - expected.toDouble()) < 1e-9, qPrintable(QString::number(v)));
    // Everywhere over its extent (and a little beyond) it draws a number or nothing, never an
    // infinity that the colour map would paint as an end of its scale.
    for (double py = 0.0; py <= 4.0; py += 0.25) {
        for (double px = 0.0; px <= 6.0; px += 0.25) {
            const double w = d.value(px, py);
            QVERIFY2(!std::isinf(w), qPrintable(QStringLiteral("%1 at %2, %3").arg(w).arg(px).arg(py)));
        }
    }
    QCOMPARE(d.interval(Qt::XAxis).maxValue(), 5.499);
    QCOMPARE(d.interval(Qt::YAxis).maxValue(), 3.499);
    QCOMPARE(d.interval(Qt::ZAxis), zBefore);
}

QTEST_APPLESS_MAIN(TestSpectrogramData)
#include "tst_spectrogramdata.moc"
