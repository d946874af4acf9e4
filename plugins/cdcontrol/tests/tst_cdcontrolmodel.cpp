/*
 * Checks the response, distance and shrinkage formulas of the engine behind RecordingCalculations
 * against values worked out by hand. A test gives a new engine its settings through public fields,
 * runs a calculation and compares the outcome, so no state passes from one table row to the next.
 * Where the published hooks are compared as well, clearCalls() comes just before the calculation,
 * so that whatever start() recorded is not counted. Zones and databoxes are numbered from 1, while
 * the arrays that hold them are indexed from 0.
 */
#include "recordingcalculations.h"

#include <QtTest>

#include <cmath>

using namespace cdcontrol;

// Qt Test runs the private slots; one with a twin ending in _data runs once per row of that twin.
// QFETCH finds a column by its name and type, so renaming or retyping one means changing both
// slots.
class TestCdControlModel : public QObject {
    Q_OBJECT

private slots:
    void responseShape_data();
    void responseShape();
    void polynomialShapeIsContinuousWhereItShouldBe();
    void zoneDistance_data();
    void zoneDistance();
    void actuatorResponse();
    void actuatorResponseNeedsUsableSettings_data();
    void actuatorResponseNeedsUsableSettings();
    void responseSumAndDiff();
    void shrinkageProfile_data();
    void shrinkageProfile();
};

void TestCdControlModel::responseShape_data()
{
    // x is the offset from the centre in databoxes. A width of 0 makes the engine derive the full
    // width from the settings, here 3 * 4 = 12 databoxes.
    QTest::addColumn<double>("mode");
    QTest::addColumn<double>("responseWidth");
    QTest::addColumn<double>("databoxesPerZone");
    QTest::addColumn<double>("x");
    QTest::addColumn<double>("width");
    QTest::addColumn<double>("scale");
    QTest::addColumn<double>("expected");

    // Cosine, W 3, 4 databoxes per zone: half width 6, normalised by W / 2.
    QTest::newRow("cosine centre") << 0.0 << 3.0 << 4.0 << 0.0 << 0.0 << 1.0 << 1 / 1.5;
    // Half way out the cosine itself is 0: (0.5 + 0.5 * cos(pi * 3 / 6)) / 1.5 = 0.5 / 1.5.
    QTest::newRow("cosine half way") << 0.0 << 3.0 << 4.0 << 3.0 << 0.0 << 1.0 << 0.5 / 1.5;
    QTest::newRow("cosine -3") << 0.0 << 3.0 << 4.0 << -3.0 << 0.0 << 1.0 << 0.5 / 1.5;
    QTest::newRow("cosine edge") << 0.0 << 3.0 << 4.0 << 6.0 << 0.0 << 1.0 << 0.0;
    QTest::newRow("cosine beyond") << 0.0 << 3.0 << 4.0 << -6.5 << 0.0 << 1.0 << 0.0;
    // The scale divides on top of W / 2: 1 / (1.5 * 2) = 1 / 3.
    QTest::newRow("cosine scale 2") << 0.0 << 3.0 << 4.0 << 0.0 << 0.0 << 2.0 << 1 / 3.0;
    // A given width is a full width and replaces W altogether: half of 8 is 4, so x = 2 gives 0.5,
    // and only the scale divides it, 0.5 / 2 = 0.25.
    QTest::newRow("cosine given width") << 0.0 << 3.0 << 4.0 << 2.0 << 8.0 << 2.0 << 0.25;
    // Polynomial, M 1: h = 3.
    QTest::newRow("M 1 centre") << 1.0 << 3.0 << 4.0 << 0.0 << 0.0 << 1.0 << 1 / 1.5;
    // h is a quarter of the full width, 12 / 4 = 3. The polynomial ends at 4h = 12, twice as far
    // out as the cosine does with the same settings.
    QTest::newRow("M 1 at h") << 1.0 << 3.0 << 4.0 << 3.0 << 0.0 << 1.0 << (3.0 / 8) / 1.5;
    QTest::newRow("M 1 at 2h") << 1.0 << 3.0 << 4.0 << 6.0 << 0.0 << 1.0 << 0.0;
    // After touching 0 at 2h the curve rises again to a side lobe. The negative offset also checks
    // the symmetry.
    QTest::newRow("M 1 at 3h") << 1.0 << 3.0 << 4.0 << -9.0 << 0.0 << 1.0 << (1.0 / 8) / 1.5;
    QTest::newRow("M 1 at 4h") << 1.0 << 3.0 << 4.0 << 12.0 << 0.0 << 1.0 << 0.0;
    QTest::newRow("M 1 beyond") << 1.0 << 3.0 << 4.0 << 12.5 << 0.0 << 1.0 << 0.0;
    QTest::newRow("M 1 scale ignored") << 1.0 << 3.0 << 4.0 << 0.0 << 0.0 << 5.0 << 1 / 1.5;
    // Polynomial, M 0.5.
    QTest::newRow("M 0.5 at 0") << 0.5 << 3.0 << 4.0 << 0.0 << 0.0 << 1.0 << 1.0 / 3;
    // x = h still belongs to the inner piece: (7 * 0.5 - 1) / 16 = 0.15625, and divided by 1.5
    // that is 0.104. The next piece starts near (7 - 0.5) / 16 = 0.40625, hence the higher value
    // at 3.1.
    QTest::newRow("M 0.5 at 3") << 0.5 << 3.0 << 4.0 << 3.0 << 0.0 << 1.0 << 0.10416666666666667;
    QTest::newRow("M 0.5 at 3.1") << 0.5 << 3.0 << 4.0 << 3.1 << 0.0 << 1.0 << 0.26270679012345677;
    QTest::newRow("M 0.5 at 6") << 0.5 << 3.0 << 4.0 << 6.0 << 0.0 << 1.0 << 1.0 / 6;
    QTest::newRow("M 0.5 at 12") << 0.5 << 3.0 << 4.0 << 12.0 << 0.0 << 1.0 << 0.0;
    // No width: nothing responds, nothing divides by zero.
    QTest::newRow("cosine W 0") << 0.0 << 0.0 << 4.0 << 0.0 << 0.0 << 1.0 << 0.0;
    QTest::newRow("polynomial W 0") << 1.0 << 0.0 << 4.0 << 0.0 << 0.0 << 1.0 << 0.0;
    QTest::newRow("reversed ratio") << 0.0 << 3.0 << -4.0 << 0.0 << 0.0 << 1.0 << 0.0;
    QTest::newRow("scale 0") << 0.0 << 3.0 << 4.0 << 0.0 << 0.0 << 0.0 << 0.0;
    // NaN makes every ordered comparison false, so a test for lying beyond the half width does not
    // catch it. The response has to be 0 here, not NaN.
    QTest::newRow("offset no number") << 0.0 << 3.0 << 4.0 << qQNaN() << 0.0 << 1.0 << 0.0;
    QTest::newRow("shape no number") << qQNaN() << 3.0 << 4.0 << 0.0 << 0.0 << 1.0 << 0.0;
    QTest::newRow("ratio infinite") << 0.0 << 3.0 << qInf() << 0.0 << 0.0 << 1.0 << 0.0;
}

void TestCdControlModel::responseShape()
{
    QFETCH(double, mode);
    QFETCH(double, responseWidth);
    QFETCH(double, databoxesPerZone);
    QFETCH(double, x);
    QFETCH(double, width);
    QFETCH(double, scale);
    QFETCH(double, expected);
    RecordingCalculations engine;
    engine.ActuatorResponseMode = mode;
    engine.ActuatorResponseWidth = responseWidth;
    engine.DataboxesPerZone = databoxesPerZone;
    const double value = engine.ResponseShape(x, width, scale);
    QVERIFY(std::isfinite(value));
    QVERIFY2(std::abs(value - expected) < 1e-12, qPrintable(QString("%1 vs %2").arg(value, 0, 'g', 17).arg(expected)));
}

void TestCdControlModel::polynomialShapeIsContinuousWhereItShouldBe()
{
    RecordingCalculations engine;
    engine.ActuatorResponseWidth = 3;
    engine.DataboxesPerZone = 4; // h = 3
    const double eps = 1e-9;
    // 0 is left out because mode 0 selects the cosine.
    for (double m : {-1.0, -0.3, 0.5, 1.0, 2.0}) {
        engine.ActuatorResponseMode = m;
        // These knots are 2h, 3h and 4h. Moving 2e-9 across a continuous curve changes it by far
        // less than 1e-6, while a real jump stands out.
        for (double knot : {6.0, 9.0, 12.0})
            QVERIFY(std::abs(engine.ResponseShape(knot - eps, 0, 1) - engine.ResponseShape(knot + eps, 0, 1)) < 1e-6);
        // At h the first two pieces meet only for M = 1.
        const double jump = engine.ResponseShape(3 + eps, 0, 1) - engine.ResponseShape(3 - eps, 0, 1);
        // The inner piece ends at (7 * m - 1) / 16 and the next begins at (7 - m) / 16, a
        // difference of (1 - m) / 2. That is 0.25 / 1.5 for M 0.5, 0 for M 1 and negative for M 2.
        QVERIFY(std::abs(jump - ((7 - m) / 16 - (7 * m - 1) / 16) / 1.5) < 1e-6);
    }
}

void TestCdControlModel::zoneDistance_data()
{
    // a and b are zone numbers. The distance runs from centre to centre in widths of a normal zone
    // and is negative when b lies below a.
    QTest::addColumn<int>("edgeZones");
    QTest::addColumn<double>("edgePercent");
    QTest::addColumn<double>("a");
    QTest::addColumn<double>("b");
    QTest::addColumn<double>("expected");

    QTest::newRow("3 to 7") << 0 << 100.0 << 3.0 << 7.0 << 4.0;
    QTest::newRow("7 to 3") << 0 << 100.0 << 7.0 << 3.0 << -4.0;
    // Half of the edge zone, the whole of zone 2 and half of zone 3: 0.25 + 1 + 0.5 = 1.75.
    QTest::newRow("edge 1 to 3") << 1 << 50.0 << 1.0 << 3.0 << 1.75;
    QTest::newRow("edge 3 to 1") << 1 << 50.0 << 3.0 << 1.0 << -1.75;
    // Zone 10 has to count as the last zone here, so this row depends on the zone count an engine
    // has before start().
    QTest::newRow("edge 8 to 10") << 1 << 50.0 << 8.0 << 10.0 << 1.75;
    // Half of zone 1, zone 2, the six normal zones 3 to 8, zone 9 and half of zone 10: 10.5 in
    // total.
    QTest::newRow("wide edges 1 to 10") << 2 << 150.0 << 1.0 << 10.0 << 0.75 + 1.5 + 6 + 1.5 + 0.75;
    QTest::newRow("within 1e-6") << 0 << 100.0 << 4.0 << 4.0000005 << 0.0;
    QTest::newRow("same zone forwards") << 0 << 100.0 << 3.0 << 3.2 << 1.2;
    QTest::newRow("same zone backwards") << 0 << 100.0 << 3.2 << 3.0 << -0.8;
    QTest::newRow("fractional backwards") << 0 << 100.0 << 5.2 << 2.0 << -2.8;
    QTest::newRow("fractional forwards") << 0 << 100.0 << 2.25 << 4.5 << 2.25;
}

void TestCdControlModel::zoneDistance()
{
    QFETCH(int, edgeZones);
    QFETCH(double, edgePercent);
    QFETCH(double, a);
    QFETCH(double, b);
    QFETCH(double, expected);
    RecordingCalculations engine;
    engine.EdgeZoneNbrPerSide = edgeZones;
    engine.EdgeZoneWidthPercent = edgePercent;
    QVERIFY(std::abs(engine.ZoneDistance(a, b) - expected) < 1e-12);
}

void TestCdControlModel::actuatorResponse()
{
    RecordingCalculations engine;
    engine.start(10, 100);
    engine.DataboxesPerZone = 4;
    engine.clearCalls();
    // A centre of 0 selects the middle entry and a width of 0 the width from the settings. W is
    // not set in this test, so the expected 1 / 1.5 depends on the engine already having W 3.
    engine.CalculateActuatorResponse(0, 0, 1);
    const DoubleArray& response = engine.ActuatorResponseArray;
    QCOMPARE(response.size(), 101);
    QVERIFY(std::abs(response[50] - 1 / 1.5) < 1e-15); // entry 51 is the centre
    // For doubles QCOMPARE allows a relative error, which is nothing at all next to 0.0. The edge
    // must therefore come out as an exact 0, without a rounding residue.
    QCOMPARE(response[50 + 6], 0.0);
    QCOMPARE(response[50 - 7], 0.0);
    QVERIFY(std::abs(response[50 + 3] - 0.5 / 1.5) < 1e-12);
    QCOMPARE(engine.ActuatorResponseStats.size(), 13);
    // Offsets -5 to 5 respond and the edges at 6 do not: 51 - 5 = 46 and 51 + 5 = 56.
    QCOMPARE(engine.ActuatorResponseStats[0], 46.0); // first and last entry that respond (1-based)
    QCOMPARE(engine.ActuatorResponseStats[1], 56.0);
    // One call also refreshes the sum and the diff, after the array and its statistics.
    QCOMPARE(engine.hookSequence(),
             (QStringList{"UpdateChangesActuatorResponseArray", "UpdateChangesActuatorResponseStats",
                          "UpdateChangesActuatorResponseSum", "UpdateChangesActuatorResponseDiff"}));

    engine.CalculateActuatorResponse(20, 0, 1); // another centre
    QVERIFY(std::abs(engine.ActuatorResponseArray[19] - 1 / 1.5) < 1e-15);
}

void TestCdControlModel::actuatorResponseNeedsUsableSettings_data()
{
    QTest::addColumn<bool>("started");
    QTest::addColumn<double>("responseWidth");
    QTest::addColumn<double>("databoxesPerZone");
    QTest::addColumn<double>("width");
    QTest::addColumn<bool>("computed");
    QTest::newRow("usable") << true << 3.0 << 4.0 << 0.0 << true;
    QTest::newRow("not started") << false << 3.0 << 4.0 << 0.0 << false;
    // W is accepted up to and including 10; the rows below also show that its range does not
    // matter once a width is given.
    QTest::newRow("W below 1") << true << 0.5 << 4.0 << 0.0 << false;
    QTest::newRow("W above 10") << true << 10.5 << 4.0 << 0.0 << false;
    QTest::newRow("W 10") << true << 10.0 << 4.0 << 0.0 << true;
    QTest::newRow("W out of range, width given") << true << 0.0 << 4.0 << 5.0 << true;
    QTest::newRow("below one databox per zone") << true << 3.0 << 0.9 << 0.0 << false;
    QTest::newRow("reversed") << true << 3.0 << -4.0 << 0.0 << false;
}

void TestCdControlModel::actuatorResponseNeedsUsableSettings()
{
    QFETCH(bool, started);
    QFETCH(double, responseWidth);
    QFETCH(double, databoxesPerZone);
    QFETCH(double, width);
    QFETCH(bool, computed);
    RecordingCalculations engine;
    engine.start(10, 100);
    // Cleared only after start(), so that this case differs from the usable one in nothing but the
    // flag.
    engine.Started = started;
    engine.ActuatorResponseWidth = responseWidth;
    engine.DataboxesPerZone = databoxesPerZone;
    engine.clearCalls();
    engine.CalculateActuatorResponse(0, width, 1);
    QCOMPARE(engine.callCount("UpdateChangesActuatorResponseArray"), computed ? 1 : 0);
    for (double v : engine.ActuatorResponseArray)
        QVERIFY(std::isfinite(v));
}

void TestCdControlModel::responseSumAndDiff()
{
    RecordingCalculations engine;
    engine.start(4, 40);
    engine.DataboxesPerZone = 8;
    // The half width 2 * 8 / 2 equals the zone spacing, and W / 2 = 1, which is why the reference
    // shape below has no divisor.
    engine.ActuatorResponseWidth = 2; // half width 8
    const double mapping[4] = {8, 16, 24, 32};
    for (int i = 0; i < 4; ++i)
        engine.CdControlMapping[i] = mapping[i];
    engine.CalculateResponseSumAndDiff(0, 1);
    const double pi = 3.141592653589793;
    auto shape = [&](double x) { return std::abs(x) <= 8 ? (0.5 + 0.5 * std::cos(pi * x / 8)) : 0.0; };
    for (int j = 1; j <= 40; ++j) {
        double sum = 0, diff = 0;
        for (int i = 0; i < 4; ++i) {
            const double v = shape(j - mapping[i]);
            sum += v;
            // Neighbouring zones count with opposite signs, as if they were moved alternately up
            // and down.
            diff += (i % 2 == 0) ? v : -v;
        }
        QVERIFY(std::abs(engine.ActuatorResponseSum[j - 1] - sum) < 1e-12);
        QVERIFY(std::abs(engine.ActuatorResponseDiff[j - 1] - diff) < 1e-12);
    }
    // Zones one zone width apart: a unit move of every zone adds one unit between them.
    QVERIFY(std::abs(engine.ActuatorResponseSum[19] - 1.0) < 1e-12);
    // Databox 20 lies 4 away from the zones at 16 and 24, which gives 0.5 + 0.5 = 1 above. Databox
    // 16 is the centre of the second zone, which counts negative, and the neighbours 8 away add 0:
    // -1.
    QVERIFY(std::abs(engine.ActuatorResponseDiff[15] - -1.0) < 1e-12);
    QCOMPARE(engine.lastCall("UpdateChangesActuatorResponseDiff")->values.size(), 40);
}

void TestCdControlModel::shrinkageProfile_data()
{
    // mapping holds the databox at each zone's centre. expected is the width lost between two
    // neighbours, in percent of the distance between their actuators.
    QTest::addColumn<QVector<double>>("mapping");
    QTest::addColumn<double>("databoxWidth");
    QTest::addColumn<int>("edgeZones");
    QTest::addColumn<double>("edgePercent");
    QTest::addColumn<QVector<double>>("expected");

    // Zones 100 mm apart, databoxes 10 mm wide.
    QTest::newRow("no shrinkage") << QVector<double>{5, 15, 25, 35, 45} << 10.0 << 0 << 100.0
                                  << QVector<double>{0, 0, 0, 0, 0};
    // No databox lies between zones 2 and 3, so nothing is left of their 100 mm: 100 %.
    QTest::newRow("equal neighbours") << QVector<double>{5, 15, 15, 25, 35} << 10.0 << 0 << 100.0
                                      << QVector<double>{0, 100, 0, 0, 0};
    // 9 databoxes make 90 of the 100 mm, a shrinkage of 10 %. In the wider web 11 databoxes make
    // 110 mm, hence -10 %.
    QTest::newRow("narrower web") << QVector<double>{5, 14, 23, 32, 41} << 10.0 << 0 << 100.0
                                  << QVector<double>{10, 10, 10, 10, 0};
    QTest::newRow("wider web") << QVector<double>{5, 16, 27, 38, 49} << 10.0 << 0 << 100.0
                               << QVector<double>{-10, -10, -10, -10, 0};
    // Two edge zones of no width on each side: the outer pairs lie no distance apart, and their
    // equal centres would divide 0 by 0.
    QTest::newRow("edge zones of no width") << QVector<double>{5, 5, 10, 15, 15} << 10.0 << 2 << 0.0
                                            << QVector<double>{0, 0, 0, 0, 0};
    // Half an edge zone of 50 % and half a normal one: 75 mm, 7.5 databoxes.
    QTest::newRow("narrow edge zones") << QVector<double>{5, 12.5, 22.5, 32.5, 40} << 10.0 << 1 << 50.0
                                       << QVector<double>{0, 0, 0, 0, 0};
}

void TestCdControlModel::shrinkageProfile()
{
    QFETCH(QVector<double>, mapping);
    QFETCH(double, databoxWidth);
    QFETCH(int, edgeZones);
    QFETCH(double, edgePercent);
    QFETCH(QVector<double>, expected);
    RecordingCalculations engine;
    engine.start(5, 50);
    engine.EdgeZoneNbrPerSide = edgeZones;
    engine.EdgeZoneWidthPercent = edgePercent;
    engine.BumpTestZoneLow = 0; // no usable bump test: the ratio stays
    engine.ActuatorPhysicalWidth = 100;
    engine.DataboxPhysicalWidth = databoxWidth;
    for (int i = 0; i < 5; ++i)
        engine.CdControlMapping[i] = mapping[i];
    engine.clearCalls();
    engine.CalculateShrinkageProfile();
    QCOMPARE(engine.hookSequence(),
             (QStringList{"UpdateChangesShrinkageProfileStats", "UpdateChangesShrinkageProfileArray"}));
    // Four neighbour pairs, published as a per-zone array with 0 for the last zone.
    QCOMPARE(engine.ShrinkageProfileArray.size(), 5);
    for (int i = 0; i < 5; ++i)
        QVERIFY2(std::abs(engine.ShrinkageProfileArray[i] - expected[i]) < 1e-9,
                 qPrintable(QString("%1: %2").arg(i).arg(engine.ShrinkageProfileArray[i])));
    // Statistics of the four pairs only (first and last valid element, 1-based).
    QCOMPARE(engine.ShrinkageProfileStats[0], 1.0);
    QCOMPARE(engine.ShrinkageProfileStats[1], 4.0);
    // With equal neighbours this is 100 / 4 = 25; counting the filler 0 of the last zone as a
    // fifth value would give 20.
    const double average = (expected[0] + expected[1] + expected[2] + expected[3]) / 4;
    QVERIFY(std::abs(engine.ShrinkageProfileStats[3] - average) < 1e-3);
}

// The .moc include that follows is needed because the Q_OBJECT class is declared in a .cpp file;
// without it the meta-object would be missing at link time.
QTEST_GUILESS_MAIN(TestCdControlModel)
#include "tst_cdcontrolmodel.moc"
