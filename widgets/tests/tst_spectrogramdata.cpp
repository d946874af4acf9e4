// The colour map's raster: plot positions to cells, the automatic colour range, the cut of
// empty edges and the filling of empty cells for the spline.

#include "tarnspectrogramdata.h"

#include <QTest>

#include <cmath>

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
    QVERIFY(std::fabs(d.interval(Qt::ZAxis).minValue() - min) < 1e-9);
    QVERIFY(std::fabs(d.interval(Qt::ZAxis).maxValue() - max) < 1e-9);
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
}

QTEST_APPLESS_MAIN(TestSpectrogramData)
#include "tst_spectrogramdata.moc"
