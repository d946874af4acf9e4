// The arithmetic of the plot widgets on its own: axis dragging, bar picking, centring a
// histogram row and the automatic colour range.

#include "tarnplotmath.h"

#include <QTest>

#include <limits>

using namespace TarnPlotMath;

// Drives the free functions of TarnPlotMath with tables of literal inputs and expected results, so
// no plot, window or mouse event takes part. Qt Test runs each table function first and then calls
// the matching test once for every row it added. The tests keep no members, so no row or test
// depends on another. Zoom and move share one table per axis and a flag picks the function, which
// keeps both directions and the upside-down axes side by side. The expected numbers pin down
// truncation, clamping and behaviour near the largest double, so changing one changes the contract
// the widgets are held to.
class TestPlotMath : public QObject {
    Q_OBJECT
private slots:
    // Qt Test finds a table by its name, the test's name plus _data, so a pair has to be renamed
    // together. QFETCH likewise looks a column up by the variable's name and needs the same type.
    void percent_data();
    void percent();
    void xZoomAndMove_data();
    void xZoomAndMove();
    void yZoomAndMove_data();
    void yZoomAndMove();
    void snapping_data();
    void snapping();
    void releaseZone_data();
    void releaseZone();
    void centring_data();
    void centring();
    void colourRange_data();
    void colourRange();
};

void TestPlotMath::percent_data()
{
    QTest::addColumn<int>("position");
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("last");
    QTest::addColumn<int>("expected");
    QTest::newRow("left edge") << 10 << 10 << 110 << 0;
    QTest::newRow("right edge") << 110 << 10 << 110 << 100;
    QTest::newRow("middle") << 60 << 10 << 110 << 50;
    // The rows agree with ((position - first) * 100 + 50) / (last - first) in integers: 250 / 200
    // gives 1 here, and 150 / 200 gives 0 in the next row.
    QTest::newRow("rounded by +50") << 2 << 0 << 200 << 1;
    QTest::newRow("truncated") << 1 << 0 << 200 << 0;
    // Division towards zero: -1000 + 50 = -950, over 100 is -9 and not -10. A position before the
    // area stays negative instead of being clamped to 0.
    QTest::newRow("left of the area") << 0 << 10 << 110 << -9;
    // First and last coincide, so the width to divide by is 0; the answer must be 0, not a
    // division by zero.
    QTest::newRow("one pixel wide") << 5 << 5 << 5 << 0;
}

void TestPlotMath::percent()
{
    QFETCH(int, position);
    QFETCH(int, first);
    QFETCH(int, last);
    QFETCH(int, expected);
    QCOMPARE(axisPercent(position, first, last), expected);
}

void TestPlotMath::xZoomAndMove_data()
{
    QTest::addColumn<bool>("zoom");
    QTest::addColumn<double>("startMin");
    QTest::addColumn<double>("startMax");
    QTest::addColumn<int>("startPercent");
    QTest::addColumn<int>("delta");
    QTest::addColumn<int>("count");
    QTest::addColumn<double>("min");
    QTest::addColumn<double>("max");
    // The press at 45% lies on 0.5 + 10 * 0.45 = 5. A drag of -20% of 10 elements takes 2 off each
    // end: 0.5 + 2 = 2.5 and 10.5 - 2 = 8.5.
    QTest::newRow("zoom in 20% left of element 5") << true << 0.5 << 10.5 << 45 << -20 << 10 << 2.5 << 8.5;
    QTest::newRow("zoom out 55% right, capped") << true << 0.5 << 10.5 << 45 << 55 << 10 << 0.5 << 10.5;
    // Taking 9 elements off each end would cross the limits (9.5 and 1.5), so the range stops at
    // the one pressed element, 5, which spans 4.5 to 5.5.
    QTest::newRow("zoom in keeps the pressed element")
        << true << 0.5 << 10.5 << 45 << -90 << 10 << 4.5 << 5.5;
    // The press lies at -15.5, where there is no element; the result falls back to the first one,
    // 0.5 to 1.5.
    QTest::newRow("zoom on a range left of the elements")
        << true << -20.5 << -10.5 << 50 << -20 << 10 << 0.5 << 1.5;
    QTest::newRow("zoom in on element 0") << true << -0.5 << 9.5 << 0 << -100 << 10 << 0.5 << 1.5;
    // Shows that the step is a percentage of the count, not of the visible range: 10% of 100 moves
    // each end by 10, while 10% of the 20 elements shown would be 2.
    QTest::newRow("zoom on 100 elements") << true << 20.5 << 40.5 << 50 << 10 << 100 << 10.5 << 50.5;
    // Moves use the count too: 10% of 20 is 2 elements, subtracted from both limits.
    QTest::newRow("move right shows lower elements") << false << 4.5 << 8.5 << 50 << 10 << 20 << 2.5 << 6.5;
    QTest::newRow("move left shows higher elements") << false << 4.5 << 8.5 << 50 << -10 << 20 << 6.5 << 10.5;
    // The drag asks for 10 elements but only 2 are left below. The shift is cut, not the range, so
    // the width of 4 survives.
    QTest::newRow("move stops at 0.5") << false << 2.5 << 6.5 << 50 << 50 << 20 << 0.5 << 4.5;
    QTest::newRow("move stops at count + 0.5") << false << 14.5 << 18.5 << 50 << -50 << 20 << 16.5 << 20.5;
    // 30 elements shown against a count of 20 cannot fit between 0.5 and 20.5, so the move leaves
    // both limits as they were.
    QTest::newRow("range wider than the count") << false << 0.5 << 30.5 << 50 << -10 << 20 << 0.5 << 30.5;
    // an axis drawn upside down (element 10 at the left) stays so, within the elements; element
    // 5 lies under 55% of it, and a move follows the mouse as on the upright axis
    QTest::newRow("zoom in 20% left of element 5, reversed")
        << true << 10.5 << 0.5 << 55 << -20 << 10 << 8.5 << 2.5;
    QTest::newRow("zoom out 55% right, reversed, capped")
        << true << 10.5 << 0.5 << 55 << 55 << 10 << 10.5 << 0.5;
    QTest::newRow("move right shows higher elements, reversed")
        << false << 8.5 << 4.5 << 50 << 10 << 20 << 10.5 << 6.5;
    QTest::newRow("move left shows lower elements, reversed")
        << false << 8.5 << 4.5 << 50 << -10 << 20 << 6.5 << 2.5;
    QTest::newRow("move stops at count + 0.5, reversed")
        << false << 14.5 << 10.5 << 50 << 50 << 20 << 20.5 << 16.5;
    QTest::newRow("move stops at 0.5, reversed") << false << 6.5 << 2.5 << 50 << -50 << 20 << 4.5 << 0.5;
}

void TestPlotMath::xZoomAndMove()
{
    QFETCH(bool, zoom);
    QFETCH(double, startMin);
    QFETCH(double, startMax);
    QFETCH(int, startPercent);
    QFETCH(int, delta);
    QFETCH(int, count);
    QFETCH(double, min);
    QFETCH(double, max);
    const Limits l = zoom ? xZoom(startMin, startMax, startPercent, delta, count)
                          : xMove(startMin, startMax, delta, count);
    // For doubles QCOMPARE allows a tiny relative difference, which suits values from 0.5 up to
    // 1e308. An expected 0.0 has no such slack and must come out exactly.
    QCOMPARE(l.min, min);
    QCOMPARE(l.max, max);
}

void TestPlotMath::yZoomAndMove_data()
{
    QTest::addColumn<bool>("zoom");
    QTest::addColumn<double>("startMin");
    QTest::addColumn<double>("startMax");
    // The last limits matter to zooming only; yMove is not given them, so the move rows merely
    // repeat the start range.
    QTest::addColumn<double>("lastMin");
    QTest::addColumn<double>("lastMax");
    QTest::addColumn<int>("delta");
    QTest::addColumn<double>("min");
    QTest::addColumn<double>("max");
    // span 100 + trunc(100 * 10 / 20) = 150 around the centre 50
    QTest::newRow("zoom up widens") << true << 0.0 << 100.0 << 0.0 << 100.0 << 10 << -25.0 << 125.0;
    QTest::newRow("zoom down narrows") << true << 0.0 << 100.0 << 0.0 << 100.0 << -10 << 25.0 << 75.0;
    // 100 + trunc(100 * -100 / 20) = -400 would turn the range over, so the span is held at 1
    // around the centre 50.
    QTest::newRow("zoom never below a span of 1")
        << true << 0.0 << 100.0 << 0.0 << 100.0 << -100 << 49.5 << 50.5;
    // The span comes from the start range and the centre from the last one: 10 + trunc(10 * 2 /
    // 20) = 11 around 15 gives 9.5 to 20.5.
    QTest::newRow("zoom keeps the last centre") << true << 0.0 << 10.0 << 10.0 << 20.0 << 2 << 9.5 << 20.5;
    // shift trunc(10 * 100 / 10) * 0.5 = 50
    QTest::newRow("move up lowers the range") << false << 0.0 << 100.0 << 0.0 << 100.0 << 10 << -50.0 << 50.0;
    QTest::newRow("move down raises it") << false << 0.0 << 100.0 << 0.0 << 100.0 << -3 << 15.0 << 115.0;
    // trunc(2 * 4 / 10) is 0, so a short drag on a small range does not move it at all.
    QTest::newRow("small range truncates") << false << 0.0 << 4.0 << 0.0 << 4.0 << 2 << 0.0 << 4.0;
    // a range wider than a 64-bit integer holds still moves and zooms by the same rule
    QTest::newRow("zoom a range of 2e20") << true << -1e20 << 1e20 << -1e20 << 1e20 << 10 << -1.5e20 << 1.5e20;
    QTest::newRow("move a range of 2e20") << false << -1e20 << 1e20 << -1e20 << 1e20 << 10 << -2e20 << 0.0;
    // values near the largest double: the step of the width (or the width itself) is beyond a
    // double, the new range is not; a drag down narrows it and never collapses it to a span of 1
    QTest::newRow("zoom down a range of 1e308")
        << true << 0.0 << 1e308 << 0.0 << 1e308 << -2 << 0.05e308 << 0.95e308;
    QTest::newRow("zoom up a range of 1e308")
        << true << 0.0 << 1e308 << 0.0 << 1e308 << 2 << -0.05e308 << 1.05e308;
    QTest::newRow("zoom down a range wider than a double")
        << true << -1.35e308 << 1.35e308 << -1.35e308 << 1.35e308 << -10 << -0.675e308 << 0.675e308;
    // The sum of the limits, 2.6e308, overflows although the centre 1.3e308 does not. The span
    // 0.6e308 loses a tenth: 0.54e308 around that centre.
    QTest::newRow("zoom with a centre beyond a double")
        << true << 1e308 << 1.6e308 << 1e308 << 1.6e308 << -2 << 1.03e308 << 1.57e308;
    QTest::newRow("move a range of 1e308") << false << 0.0 << 1e308 << 0.0 << 1e308 << 2 << -1e307 << 0.9e308;
    // The width 2.7e308 is no double, yet the shift is: 2.7e308 * 2 / 10 * 0.5 = 0.27e308, added
    // to both limits because the drag goes down.
    QTest::newRow("move a range wider than a double")
        << false << -1.35e308 << 1.35e308 << -1.35e308 << 1.35e308 << -2 << -1.08e308 << 1.62e308;
    // an axis drawn upside down (its lower limit above its upper one) zooms as the upright
    // one does and stays upside down, instead of collapsing to a span of 1 the right way up
    QTest::newRow("zoom up widens a reversed range")
        << true << 100.0 << 0.0 << 100.0 << 0.0 << 10 << 125.0 << -25.0;
    QTest::newRow("zoom down narrows a reversed range")
        << true << 100.0 << 0.0 << 100.0 << 0.0 << -10 << 75.0 << 25.0;
    QTest::newRow("zoom a reversed range never below a span of 1")
        << true << 100.0 << 0.0 << 100.0 << 0.0 << -100 << 50.5 << 49.5;
    QTest::newRow("zoom down a reversed range of 1e308")
        << true << 1e308 << 0.0 << 1e308 << 0.0 << -2 << 0.95e308 << 0.05e308;
    // moved, it still follows the mouse: dragged up, its values move up with the drawing
    QTest::newRow("move up a reversed range") << false << 100.0 << 0.0 << 100.0 << 0.0 << 10 << 150.0 << 50.0;
}

void TestPlotMath::yZoomAndMove()
{
    QFETCH(bool, zoom);
    QFETCH(double, startMin);
    QFETCH(double, startMax);
    QFETCH(double, lastMin);
    QFETCH(double, lastMax);
    QFETCH(int, delta);
    QFETCH(double, min);
    QFETCH(double, max);
    const Limits l =
        zoom ? yZoom(startMin, startMax, {lastMin, lastMax}, delta) : yMove(startMin, startMax, delta);
    QCOMPARE(l.min, min);
    QCOMPARE(l.max, max);
}

void TestPlotMath::snapping_data()
{
    QTest::addColumn<double>("y");
    QTest::addColumn<double>("step");
    QTest::addColumn<double>("expected");
    QTest::newRow("above the scale clamps") << 103.0 << 1.0 << 100.0;
    QTest::newRow("below the scale clamps") << -4.0 << 1.0 << 0.0;
    // 12.26 / 0.5 = 24.52 rounds to 25 steps, hence 12.5; in the next row 24.48 rounds to 24,
    // hence 12.
    QTest::newRow("grid 0.5 up") << 12.26 << 0.5 << 12.5;
    QTest::newRow("grid 0.5 down") << 12.24 << 0.5 << 12.0;
    QTest::newRow("grid 10") << 44.9 << 10.0 << 40.0;
    QTest::newRow("no grid") << 12.26 << 0.0 << 12.26;
    // 50 / 1e-310 overflows to infinity, and multiplying back would not return a usable value; the
    // input is expected unchanged.
    QTest::newRow("grid finer than a double counts") << 50.0 << 1e-310 << 50.0;
    // 50 / infinity is 0, and 0 times infinity is NaN, so this step also has to leave the value
    // alone.
    QTest::newRow("infinite grid") << 50.0 << std::numeric_limits<double>::infinity() << 50.0;
}

void TestPlotMath::snapping()
{
    QFETCH(double, y);
    QFETCH(double, step);
    QFETCH(double, expected);
    QCOMPARE(snapPickValue(y, 0.0, 100.0, step), expected);
}

void TestPlotMath::releaseZone_data()
{
    QTest::addColumn<int>("bar");
    QTest::addColumn<double>("y");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("on the bar") << 4 << 50.0 << true;
    QTest::newRow("next bar") << 5 << 50.0 << true;
    QTest::newRow("two bars away") << 6 << 50.0 << false;
    QTest::newRow("at 105") << 4 << 105.0 << true;
    QTest::newRow("at -5") << 4 << -5.0 << true;
    QTest::newRow("above 105") << 4 << 105.5 << false;
    // Bar 3 is a neighbour of 4 and would pass, so the value alone causes the refusal. The limits
    // themselves still count as inside, as the rows at 105 and -5 show.
    QTest::newRow("below -5") << 3 << -5.5 << false;
}

void TestPlotMath::releaseZone()
{
    QFETCH(int, bar);
    QFETCH(double, y);
    QFETCH(bool, accepted);
    const Limits limits = pickerLimits(0.0, 100.0);
    QCOMPARE(limits.min, -5.0);
    QCOMPARE(limits.max, 105.0);
    // Bars are counted from 0 but drawn around whole numbers from 1: bar 4 is centred on 5 and
    // starts at 4.5, so 4.6 hits it and 4.4 hits bar 3.
    QCOMPARE(barAt(4.6), 4);
    QCOMPARE(barAt(4.4), 3);
    QCOMPARE(pickAccepted(bar, 4, y, limits), accepted);
}

void TestPlotMath::centring_data()
{
    QTest::addColumn<QVector<double>>("row");
    QTest::addColumn<bool>("ignoreZeros");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<double>("mean");
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("last");
    QTest::newRow("zero ends ignored") << QVector<double>{0, 0, 4, 6, 0} << true << true << 5.0 << 2 << 3;
    QTest::newRow("zero ends counted") << QVector<double>{0, 0, 4, 6, 0} << false << true << 2.0 << 0 << 4;
    // Trimming zeros from both ends uses up the row, so first ends one past last (3 and 2).
    // Callers have to check valid before using the pair.
    QTest::newRow("all zero") << QVector<double>{0, 0, 0} << true << false << 0.0 << 3 << 2;
    QTest::newRow("implausible ends ignored")
        << QVector<double>{1e6, 2, 4, -2e5} << true << true << 3.0 << 1 << 2;
    // Only the ends are trimmed. The zero between the threes stays in the average: 6 / 3 = 2.
    QTest::newRow("interior zero counted") << QVector<double>{0, 3, 0, 3, 0} << true << true << 2.0 << 1 << 3;
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // Non-finite values inside the row are left out of both sum and count, (4 + 6 + 8) / 3 = 6,
    // while first and last still enclose them.
    QTest::newRow("NaN and infinities not averaged")
        << QVector<double>{0, 4, nan, 6, -inf, 8, 0} << true << true << 6.0 << 1 << 5;
    // With zeros counted the ends are not trimmed, even when they are not finite: the range stays
    // 0 to 3 and only the mean skips them.
    QTest::newRow("non-finite ends, zeros counted")
        << QVector<double>{nan, 4, 6, inf} << false << true << 5.0 << 0 << 3;
    QTest::newRow("nothing finite") << QVector<double>{nan, inf, -inf} << false << false << 0.0 << 0 << 2;
    const double top = std::numeric_limits<double>::max();
    // A plain sum of the three would be infinite; the mean must still come out as the largest
    // double.
    QTest::newRow("largest values") << QVector<double>{top, top, top} << false << true << top << 0 << 2;
}

void TestPlotMath::centring()
{
    QFETCH(QVector<double>, row);
    QFETCH(bool, ignoreZeros);
    QFETCH(bool, valid);
    QFETCH(double, mean);
    QFETCH(int, first);
    QFETCH(int, last);
    const CentredRow c = centredRow(row.constData(), row.size(), 0, row.size() - 1, ignoreZeros);
    QCOMPARE(c.valid, valid);
    QCOMPARE(c.mean, mean);
    QCOMPARE(c.first, first);
    QCOMPARE(c.last, last);
}

void TestPlotMath::colourRange_data()
{
    QTest::addColumn<QVector<double>>("values");
    QTest::addColumn<bool>("zeroIsEmpty");
    QTest::addColumn<double>("min");
    QTest::addColumn<double>("max");
    QTest::newRow("ones: no spread") << QVector<double>(12, 1.0) << false << 1.0 << 1.0;
    // The limits are the mean less three and plus two sample standard deviations (divisor n - 1):
    // mean 2.5, deviation sqrt(5 / 3) = 1.29099, so 2.5 - 3.87298 and 2.5 + 2.58199.
    QTest::newRow("1 2 3 4") << QVector<double>{1, 2, 3, 4} << false << -1.3729833462 << 5.0819888975;
    QTest::newRow("zeros pull the mean down")
        << QVector<double>{0, 4, 4, 0} << false << -4.9282032303 << 6.6188021535;
    // Without the zeros two equal values remain, so the spread is 0 and both limits meet at 4.
    QTest::newRow("zeros left out") << QVector<double>{0, 4, 4, 0} << true << 4.0 << 4.0;
    QTest::newRow("nothing") << QVector<double>{} << false << 0.0 << 0.0;
    QTest::newRow("only zeros, left out") << QVector<double>{0, 0} << true << 0.0 << 0.0;
    // With a single value n - 1 is 0; the spread has to count as 0 instead of becoming NaN.
    QTest::newRow("one value") << QVector<double>{7} << false << 7.0 << 7.0;
}

void TestPlotMath::colourRange()
{
    QFETCH(QVector<double>, values);
    QFETCH(bool, zeroIsEmpty);
    QFETCH(double, min);
    QFETCH(double, max);
    const Limits l = autoScaleRange(values.constData(), values.size(), zeroIsEmpty);
    // The expected limits are written to ten decimals, too coarse for QCOMPARE's relative
    // tolerance, hence the fixed 1e-9. The message prints the computed limit, which QVERIFY alone
    // would not show.
    QVERIFY2(qAbs(l.min - min) < 1e-9, qPrintable(QString::number(l.min, 'g', 12)));
    QVERIFY2(qAbs(l.max - max) < 1e-9, qPrintable(QString::number(l.max, 'g', 12)));
}

// Creates no application object, so the functions tested here must work without a GUI or event
// loop. The moc include after it is needed because the Q_OBJECT class is defined in this source
// file.
QTEST_APPLESS_MAIN(TestPlotMath)
#include "tst_plotmath.moc"
