/*
 * Checks how a two-point bump test becomes a databox position for each zone, and when the engine
 * falls back to a default mapping or keeps what it has. Each test starts from a fresh
 * RecordingCalculations, mostly started with a zone and a databox count before the settings under
 * test are written, then calls one or two calculations and reads back the arrays, the recorded
 * publication calls and the log lines. The fit is compared with a closed-form solution held here,
 * so the engine's solver is not checked against itself. Zones and databoxes count from 1, the
 * arrays from 0.
 */
#include "recordingcalculations.h"

#include <QtTest>

#include <cmath>

using namespace cdcontrol;

namespace {

// The fit worked out by hand: without edge zones the conditions at the middle and the equal edge
// slopes leave p(x) = a + b t + c t^5 with t = x - (Z + 1) / 2.
struct ExpectedFit {
    // Coefficients in powers of the distance from the middle of the web, so a is the databox
    // position of the middle itself. The solution holds only when all zones have the same width.
    double a, b, c, middle;
    ExpectedFit(int zones, int zl, double dl, int zh, double dh, double aw, double dw, double edges)
    {
        middle = (zones + 1) * 0.5;
        // Measured databoxes per zone against the nominal aw / dw. Points 2 at 5 and 11 at 95 with
        // widths 100 and 9.5 give 1 - 90 * 9.5 / (9 * 100) = 0.05.
        const double shrinkage = 1 - (dh - dl) * dw / ((zh - zl) * aw);
        // The slope wanted at zone 1 and at zone Z, in databoxes per zone. For a shrinkage of 0.05
        // and edges 2 it is 0.9 * 100 / 9.5 = 9.47, against a mean of 10 between the points.
        const double e = (1 - edges * shrinkage) * aw / dw;
        // t is the distance from the middle to either outermost zone. The slope there, b + 5 c
        // t^4, is the same on both sides because the power is even.
        const double tl = zl - middle, th = zh - middle, t = (zones - 1) / 2.0;
        // Subtracting the two point conditions removes a, and putting b = e - 5 c t^4 into the
        // difference leaves c alone. For distinct zones on the web the divisor is not zero; equal
        // zones would give 0 / 0 or a division by zero. In the 12-zone example c is about
        // -0.000126 and b about 10.05, so the slope falls from 10.05 in the middle to 9.47 at the
        // edges.
        c = (dh - dl - e * (th - tl)) / (std::pow(th, 5) - std::pow(tl, 5) - 5 * std::pow(t, 4) * (th - tl));
        b = e - 5 * c * std::pow(t, 4);
        a = dl - b * tl - c * std::pow(tl, 5);
    }
    double at(double x) const
    {
        const double t = x - middle;
        return a + b * t + c * std::pow(t, 5);
    }
};

} // namespace

// Qt Test runs each private slot as a test and calls the slot of the same name ending in _data
// first for its rows. The column names and types there must match the QFETCH lines, or the test
// aborts at run time.
class TestCdControlMapping : public QObject {
    Q_OBJECT

private slots:
    void ratio_data();
    void ratio();
    void reversedBumpTestIsRefusedWithOneLogLine();
    void fit_data();
    void fit();
    void fitWithEdgeZonesKeepsItsConditions();
    void bumpTestGivenHighZoneFirst_data();
    void bumpTestGivenHighZoneFirst();
    void unusableFitGivesTheDefaultMapping_data();
    void unusableFitGivesTheDefaultMapping();
    void defaultMapping_data();
    void defaultMapping();
    void writtenMapping();
    void writtenMappingIgnoredUntilStarted();
    void resetBumpTestDataboxFilters();
};

void TestCdControlMapping::ratio_data()
{
    QTest::addColumn<int>("zoneLow");
    QTest::addColumn<double>("databoxLow");
    QTest::addColumn<int>("zoneHigh");
    QTest::addColumn<double>("databoxHigh");
    QTest::addColumn<int>("edgeZones");
    QTest::addColumn<double>("edgePercent");
    QTest::addColumn<double>("expected");

    // Rows expecting 10 are accepted, (70 - 20) / (8 - 3) = 10; rows expecting 7 are refused and
    // keep the ratio the test sets beforehand.
    QTest::newRow("3 and 8 at 20 and 70") << 3 << 20.0 << 8 << 70.0 << 0 << 100.0 << 10.0;
    QTest::newRow("swapped labels") << 8 << 70.0 << 3 << 20.0 << 0 << 100.0 << 10.0;
    // The span is counted in full zone widths between zone centres: half of the narrow zone 1
    // (0.25), all of zone 2 (1) and half of zone 3 (0.5) make 1.75, and 17.5 / 1.75 = 10.
    QTest::newRow("half-width edge zone") << 1 << 5.0 << 3 << 22.5 << 1 << 50.0 << 10.0;
    QTest::newRow("zone low 0") << 0 << 20.0 << 8 << 70.0 << 0 << 100.0 << 7.0;
    QTest::newRow("databox high 0") << 3 << 20.0 << 8 << 0.0 << 0 << 100.0 << 7.0;
    QTest::newRow("equal zones") << 5 << 20.0 << 5 << 70.0 << 0 << 100.0 << 7.0;
    QTest::newRow("equal databoxes") << 3 << 20.0 << 8 << 20.0 << 0 << 100.0 << 7.0;
    // Zones 1 and 2 are both edge zones of width 0, so the span between them is 0 although their
    // numbers differ, and it cannot be divided by.
    QTest::newRow("zero span") << 1 << 20.0 << 2 << 70.0 << 2 << 0.0 << 7.0;
}

void TestCdControlMapping::ratio()
{
    QFETCH(int, zoneLow);
    QFETCH(double, databoxLow);
    QFETCH(int, zoneHigh);
    QFETCH(double, databoxHigh);
    QFETCH(int, edgeZones);
    QFETCH(double, edgePercent);
    QFETCH(double, expected);
    RecordingCalculations engine;
    engine.start(10, 100);
    // A marker that no accepted row yields, so an untouched ratio can be told from a calculated
    // one.
    engine.DataboxesPerZone = 7;
    engine.EdgeZoneNbrPerSide = edgeZones;
    engine.EdgeZoneWidthPercent = edgePercent;
    engine.BumpTestZoneLow = zoneLow;
    engine.BumpTestDataboxLow = databoxLow;
    engine.BumpTestZoneHigh = zoneHigh;
    engine.BumpTestDataboxHigh = databoxHigh;
    engine.clearCalls();
    engine.CalculateZoneToDataboxRatio();
    QVERIFY(std::abs(engine.DataboxesPerZone - expected) < 1e-12);
    // The response array is published once for a new ratio and not at all when the ratio is kept.
    QCOMPARE(engine.callCount("UpdateChangesActuatorResponseArray"), expected == 7.0 ? 0 : 1);
    // Points that are merely unusable are passed over in silence; only a reversed test, below, is
    // logged.
    QVERIFY(engine.logLines.isEmpty());
}

void TestCdControlMapping::reversedBumpTestIsRefusedWithOneLogLine()
{
    RecordingCalculations engine;
    engine.start(10, 100);
    engine.BumpTestZoneLow = 3;
    engine.BumpTestZoneHigh = 8;
    engine.BumpTestDataboxLow = 70;
    engine.BumpTestDataboxHigh = 20;
    engine.DataboxesPerZone = 7;
    engine.CalculateZoneToDataboxRatio();
    // Meets the same reversed points a second time, yet the log must still hold a single line.
    engine.RecalculateModel(0);
    QCOMPARE(engine.DataboxesPerZone, 7.0);
    QCOMPARE(engine.logLines,
             QStringList{"*** bump test reversed: zone 3 at databox 70, zone 8 at databox 20, model not updated ***"});
    // Nor is the reversed test fitted: the model in force stays.
    QCOMPARE(engine.callCount("UpdateChangesCdControlMapping"), 0);

    engine.BumpTestDataboxHigh = 75; // usable again
    engine.CalculateZoneToDataboxRatio();
    // (75 - 70) / (8 - 3) = 1. The accepted test also ends the silence, which is why the next
    // reversal adds a second line.
    QVERIFY(std::abs(engine.DataboxesPerZone - 1.0) < 1e-12);
    engine.BumpTestDataboxHigh = 20; // reversed again: reported again
    engine.CalculateZoneToDataboxRatio();
    QCOMPARE(engine.logLines.size(), 2);
}

void TestCdControlMapping::fit_data()
{
    QTest::addColumn<int>("zones");
    QTest::addColumn<int>("zoneLow");
    QTest::addColumn<double>("databoxLow");
    QTest::addColumn<int>("zoneHigh");
    QTest::addColumn<double>("databoxHigh");
    QTest::addColumn<double>("databoxWidth");
    QTest::addColumn<double>("edges");

    // 50 databoxes over 5 zones equal the nominal 100 / 10 per zone, so the shrinkage and c are 0
    // and the fit is p(x) = 10 x - 10.
    QTest::newRow("no shrinkage: straight line") << 10 << 3 << 20.0 << 8 << 70.0 << 10.0 << 2.0;
    QTest::newRow("5 % shrinkage") << 12 << 2 << 5.0 << 11 << 95.0 << 9.5 << 2.0;
    QTest::newRow("5 % shrinkage, edges 4") << 12 << 2 << 5.0 << 11 << 95.0 << 9.5 << 4.0;
    QTest::newRow("stretched web") << 20 << 4 << 30.0 << 17 << 170.0 << 8.0 << 2.0;
    // The distances reach 31.5, whose fifth power is about 31 million, so this row strains the
    // numerical accuracy of the solve.
    QTest::newRow("64 zones") << 64 << 2 << 1.0 << 63 << 600.0 << 9.8 << 2.0;
    // The points lie 5 zones left and 1 zone right of the middle, so their fifth powers do not
    // mirror each other as they do in the rows with symmetric points.
    QTest::newRow("odd zones, asymmetric points") << 15 << 3 << 12.5 << 9 << 80.0 << 8.5 << 3.0;
}

void TestCdControlMapping::fit()
{
    QFETCH(int, zones);
    QFETCH(int, zoneLow);
    QFETCH(double, databoxLow);
    QFETCH(int, zoneHigh);
    QFETCH(double, databoxHigh);
    QFETCH(double, databoxWidth);
    QFETCH(double, edges);
    RecordingCalculations engine;
    engine.VerboseLevel = 0;
    engine.start(zones, 1000);
    engine.ActuatorPhysicalWidth = 100;
    engine.DataboxPhysicalWidth = databoxWidth;
    engine.ShrinkageEdges = edges;
    DoubleArray mapping(zones);
    engine.calculateCdMapping(mapping, zoneLow, databoxLow, zoneHigh, databoxHigh, 0);

    const ExpectedFit expected(zones, zoneLow, databoxLow, zoneHigh, databoxHigh, 100, databoxWidth, edges);
    // Rounding to 6 decimals alone may move a value by 0.0000005, so the tolerances here and at
    // the two points must stay above that.
    for (int m = 1; m <= zones; ++m) {
        QVERIFY2(std::abs(mapping[m - 1] - expected.at(m)) < 2e-6,
                 qPrintable(QString("zone %1: %2 vs %3").arg(m).arg(mapping[m - 1], 0, 'g', 12).arg(expected.at(m))));
        // Rounded to 6 decimals.
        QVERIFY(std::abs(mapping[m - 1] * 1e6 - std::round(mapping[m - 1] * 1e6)) < 1e-3);
    }
    QVERIFY(std::abs(mapping[zoneLow - 1] - databoxLow) < 1e-6);
    QVERIFY(std::abs(mapping[zoneHigh - 1] - databoxHigh) < 1e-6);
    // Point-symmetric about the middle of the web.
    const double centre = expected.at(expected.middle);
    // Zone m is paired with zone Z + 1 - m. Their b and c terms are odd about the middle and
    // cancel, leaving twice the centre value.
    for (int m = 1; m <= zones; ++m)
        QVERIFY(std::abs(mapping[m - 1] + mapping[zones - m] - 2 * centre) < 1e-5);
    QVERIFY(engine.logLines.isEmpty());
}

void TestCdControlMapping::fitWithEdgeZonesKeepsItsConditions()
{
    RecordingCalculations engine;
    engine.VerboseLevel = 0;
    engine.start(16, 800);
    engine.EdgeZoneNbrPerSide = 2;
    engine.EdgeZoneWidthPercent = 60;
    engine.DataboxPhysicalWidth = 1.5;
    DoubleArray mapping(16);
    // ExpectedFit does not cover narrower edge zones, so only properties of the result are
    // checked: both points are met, the positions rise strictly, and the outermost step is the
    // smaller one.
    engine.calculateCdMapping(mapping, 4, 100.0, 13, 700.0, 0);
    QVERIFY(std::abs(mapping[3] - 100.0) < 1e-6);
    QVERIFY(std::abs(mapping[12] - 700.0) < 1e-6);
    for (int i = 1; i < 16; ++i)
        QVERIFY(mapping[i] > mapping[i - 1]);
    // Edge zones are narrower: the step onto them is smaller than the steps in the middle.
    QVERIFY(mapping[1] - mapping[0] < mapping[8] - mapping[7]);
}

void TestCdControlMapping::bumpTestGivenHighZoneFirst_data()
{
    QTest::addColumn<int>("edgeZones");
    QTest::addColumn<double>("edgePercent");
    QTest::addColumn<double>("edgeShrinkage");

    QTest::newRow("no edge zones") << 0 << 100.0 << 2.0;
    QTest::newRow("two narrow edge zones per side") << 2 << 60.0 << 2.0;
    // With a factor of 1 the edge slope equals the mean slope between the points, 600 / 9 = 66.7
    // databoxes per zone, so the curve becomes a straight line.
    QTest::newRow("no extra shrinkage at the edges") << 0 << 100.0 << 1.0;
}

// The same two bump-test points entered the other way round (the operator gives the high zone
// first) describe the same sheet: the ratio, the fitted mapping and the simulated plant are those
// of the points in order.
void TestCdControlMapping::bumpTestGivenHighZoneFirst()
{
    QFETCH(int, edgeZones);
    QFETCH(double, edgePercent);
    QFETCH(double, edgeShrinkage);

    // Takes the engine by reference so that both results stay available for the comparison. The
    // settings follow start() and precede RecalculateModel, which works from them.
    const auto model = [&](RecordingCalculations& e, int zl, double dl, int zh, double dh) {
        e.VerboseLevel = 0;
        e.start(16, 800);
        e.EdgeZoneNbrPerSide = edgeZones;
        e.EdgeZoneWidthPercent = edgePercent;
        e.ShrinkageEdges = edgeShrinkage;
        e.DataboxPhysicalWidth = 1.5;
        e.BumpTestZoneLow = zl;
        e.BumpTestDataboxLow = dl;
        e.BumpTestZoneHigh = zh;
        e.BumpTestDataboxHigh = dh;
        e.RecalculateModel(0);
        e.CalculateSimulationMatrix();
    };
    RecordingCalculations inOrder;
    model(inOrder, 4, 100.0, 13, 700.0);
    RecordingCalculations swapped;
    model(swapped, 13, 700.0, 4, 100.0);

    // Refusals are logged between asterisks. With both points exchanged both differences are
    // negative, (100 - 700) / (4 - 13) = 66.7, so the test must not be taken for a reversed one.
    QVERIFY(!swapped.logLines.join('\n').contains("***"));
    QCOMPARE(swapped.DataboxesPerZone, inOrder.DataboxesPerZone);
    QVERIFY(std::abs(swapped.CdControlMapping[3] - 100.0) < 1e-6);
    QVERIFY(std::abs(swapped.CdControlMapping[12] - 700.0) < 1e-6);
    for (int i = 0; i < 16; ++i)
        QVERIFY2(std::abs(swapped.CdControlMapping[i] - inOrder.CdControlMapping[i]) < 1e-5,
                 qPrintable(QString("zone %1: %2 against %3")
                                .arg(i + 1)
                                .arg(swapped.CdControlMapping[i])
                                .arg(inOrder.CdControlMapping[i])));
    // Every seventh databox row is compared, 115 of the 800, each for all 16 zones.
    for (unsigned i = 0; i < 800; i += 7)
        for (unsigned j = 0; j < 16; ++j)
            QVERIFY(std::abs(swapped.SimulationMatrix(i, j).real() - inOrder.SimulationMatrix(i, j).real()) < 1e-6);
}

void TestCdControlMapping::unusableFitGivesTheDefaultMapping_data()
{
    QTest::addColumn<double>("databoxWidth");
    QTest::addColumn<double>("actuatorWidth");
    QTest::addColumn<int>("zoneHigh");
    QTest::addColumn<double>("databoxHigh");
    QTest::addColumn<int>("edgeZones");
    QTest::addColumn<double>("edgePercent");
    QTest::addColumn<bool>("fitFails"); // a fit is tried and reported as failed
    QTest::newRow("databox width 0") << 0.0 << 100.0 << 9 << 100.0 << 0 << 100.0 << false;
    QTest::newRow("actuator width 0") << 10.0 << 0.0 << 9 << 100.0 << 0 << 100.0 << false;
    // The test never sets the low zone or the low databox. This row and the next make equal pairs
    // only as long as the engine itself starts with zone 2 at databox 1.
    QTest::newRow("equal zones") << 10.0 << 100.0 << 2 << 100.0 << 0 << 100.0 << false;
    QTest::newRow("equal databoxes") << 10.0 << 100.0 << 9 << 1.0 << 0 << 100.0 << false;
    // Every zone an edge zone a thousandth of a zone wide: the zone coordinates lie so close
    // together that the solve cannot tell the powers apart.
    QTest::newRow("zone coordinates crowded together") << 10.0 << 100.0 << 9 << 100.0 << 5 << 0.1 << true;
}

void TestCdControlMapping::unusableFitGivesTheDefaultMapping()
{
    QFETCH(double, databoxWidth);
    QFETCH(double, actuatorWidth);
    QFETCH(int, zoneHigh);
    QFETCH(double, databoxHigh);
    QFETCH(int, edgeZones);
    QFETCH(double, edgePercent);
    QFETCH(bool, fitFails);
    RecordingCalculations engine;
    engine.VerboseLevel = 0;
    engine.start(10, 100);
    engine.DataboxesPerZone = 10;
    engine.DataboxPhysicalWidth = databoxWidth;
    engine.ActuatorPhysicalWidth = actuatorWidth;
    engine.EdgeZoneNbrPerSide = edgeZones;
    engine.EdgeZoneWidthPercent = edgePercent;
    engine.BumpTestZoneHigh = zoneHigh;
    engine.BumpTestDataboxHigh = databoxHigh;
    // Drops whatever was logged so far, so that the count below covers the two recalculations
    // only.
    engine.logLines.clear();
    engine.RecalculateModel(0);
    // Reported once, also when the same system is solved again.
    engine.RecalculateModel(0);
    QCOMPARE(engine.logLines.filter("mapping fit failed").size(), fitFails ? 1 : 0);
    // The default puts zone 2 on databox 1 and zone 9 on databox 100, seven steps of 99 / 7 apart;
    // zone 1 falls outside the sheet at about -13.1.
    for (int i = 0; i < 10; ++i)
        QVERIFY(std::abs(engine.CdControlMapping[i] - ((99.0 * (i - 1)) / 7 + 1)) < 1e-12);
    const auto* published = engine.lastCall("UpdateChangesCdControlMapping");
    // Must come before the next line, which dereferences the pointer.
    QVERIFY(published);
    QCOMPARE(published->values.at(1).toDouble(), 1.0);
    // A width of 0 leaves the shrinkage quotient without a finite value, and none of that may
    // reach the profile.
    for (double v : engine.ShrinkageProfileArray)
        QVERIFY(std::isfinite(v));
}

void TestCdControlMapping::defaultMapping_data()
{
    QTest::addColumn<int>("zones");
    QTest::addColumn<int>("databoxes");
    QTest::addColumn<QVector<double>>("expected");
    QVector<double> ten;
    // In general 1 + (B - 1)(i - 1) / (Z - 3): the second zone sits on databox 1 and the last but
    // one on databox B.
    for (int i = 0; i < 10; ++i)
        ten.append(1 + 99.0 * (i - 1) / 7);
    QTest::newRow("10 zones, 100 databoxes") << 10 << 100 << ten;
    QTest::newRow("4 zones") << 4 << 30 << QVector<double>{-28, 1, 30, 59};
    // With 3 zones the divisor Z - 3 would be 0, so the sheet is shared out evenly: 30 / 3 = 10
    // databoxes per zone, the first centred at 0.5 + 5 = 5.5.
    QTest::newRow("3 zones: evenly") << 3 << 30 << QVector<double>{5.5, 15.5, 25.5};
    QTest::newRow("2 zones: evenly") << 2 << 100 << QVector<double>{25.5, 75.5};
}

void TestCdControlMapping::defaultMapping()
{
    QFETCH(int, zones);
    QFETCH(int, databoxes);
    QFETCH(QVector<double>, expected);
    RecordingCalculations engine;
    engine.VerboseLevel = 0;
    engine.start(zones, databoxes);
    engine.clearCalls();
    TarnVArray zeros;
    for (int i = 0; i < zones; ++i)
        zeros.append(0.0);
    // Writing zeros for all zones asks for the default mapping. Since the result differs from what
    // was written it is published, unlike a usable mapping, which is kept as it came.
    engine.SetCdControlMapping(zeros, 0);
    for (int i = 0; i < zones; ++i)
        QVERIFY2(std::abs(engine.CdControlMapping[i] - expected[i]) < 1e-12,
                 qPrintable(QString("%1: %2").arg(i).arg(engine.CdControlMapping[i])));
    QCOMPARE(engine.callCount("UpdateChangesCdControlMapping"), 1);
    QCOMPARE(engine.callCount("UpdateChangesActuatorResponseSum"), 1);
}

void TestCdControlMapping::writtenMapping()
{
    RecordingCalculations engine;
    engine.VerboseLevel = 0;
    engine.start(6, 60);
    engine.DataboxesPerZone = 10;
    engine.ActuatorResponseWidth = 2;
    TarnVArray mapping;
    for (double v : {5.0, 15.0, 25.0, 35.0, 45.0, 55.0})
        mapping.append(v);
    engine.clearCalls();
    engine.SetCdControlMapping(mapping, 0);
    QCOMPARE(engine.CdControlMapping, (DoubleArray{5, 15, 25, 35, 45, 55}));
    QCOMPARE(engine.callCount("UpdateChangesCdControlMapping"), 0); // kept as written
    // The model follows the mapping: zone 3 (centre 25) acts on databox 25 fully.
    QVERIFY(std::abs(engine.ModelMatrix(24, 2).real() - engine.ResponseShape(0, 0, 1)) < 1e-15);
    // Databox 25 is 20 databoxes from the centre of zone 1, beyond the reach of a response 2 zones
    // of 10 databoxes wide in total, so the element is exactly 0.
    QCOMPARE(engine.ModelMatrix(24, 0).real(), 0.0);

    // A partial write from zone 2 on; unusable values are skipped: an empty one too (what an
    // empty value requested of the publication, or a NULL read back, arrives as), which Qt reads
    // as databox 0.
    TarnVArray part;
    part.append(16.5);
    part.append(QStringLiteral("no number"));
    part.append(qQNaN());
    part.append(QVariant(QVariant::Double));
    // The second argument is the array index of the first zone written. 16.5 goes to zone 2, and
    // the three unusable values fall on zones 3 to 5, which keep 25, 35 and 45.
    engine.SetCdControlMapping(part, 1);
    QCOMPARE(engine.CdControlMapping, (DoubleArray{5, 16.5, 25, 35, 45, 55}));
    // Out of range or past the zones: nothing.
    engine.SetCdControlMapping(part, 6);
    engine.SetCdControlMapping(part, -1);
    QCOMPARE(engine.CdControlMapping, (DoubleArray{5, 16.5, 25, 35, 45, 55}));
    // Values beyond the last zone are left out.
    TarnVArray tail;
    for (double v : {46.0, 56.0, 66.0})
        tail.append(v);
    // Index 4 is zone 5: 46 and 56 fill zones 5 and 6, and 66 has no zone left.
    engine.SetCdControlMapping(tail, 4);
    QCOMPARE(engine.CdControlMapping, (DoubleArray{5, 16.5, 25, 35, 46, 56}));
}

void TestCdControlMapping::writtenMappingIgnoredUntilStarted()
{
    RecordingCalculations engine;
    engine.start(6, 60);
    engine.Started = false;
    TarnVArray mapping;
    for (int i = 0; i < 6; ++i)
        mapping.append(10.0 * i + 5);
    engine.SetCdControlMapping(mapping, 0);
    // The zeros are what start() left in the mapping, so the write was dropped, not stored for
    // later.
    QCOMPARE(engine.CdControlMapping, (DoubleArray{0, 0, 0, 0, 0, 0}));
}

void TestCdControlMapping::resetBumpTestDataboxFilters()
{
    RecordingCalculations engine;
    engine.BumpTestDataboxLow = 20.4;
    engine.BumpTestDataboxHigh = 70.5;
    engine.CdControlCorrelationDepth = 7;
    engine.ResetBumpTestDataboxFilters();
    // The references are the bump-test positions rounded to whole databoxes, a half going up: 20.4
    // gives 20 and 70.5 gives 71.
    QCOMPARE(engine.LowerDataboxReference, 20.0);
    QCOMPARE(engine.UpperDataboxReference, 71.0);
    QCOMPARE(engine.LowerDataboxFilter.filterDepth(), 7);
    // The filter continues from its filled history.
    double filtered = engine.UpperDataboxReference;
    // A reset that left the history empty or at 0 could not be relied on to return 71 here: the
    // same value again must leave the result unchanged.
    QVERIFY(engine.UpperDataboxFilter.calculateFilteredValue(71.0, filtered, 7));
    QCOMPARE(filtered, 71.0);
}

// Provides a main without a GUI application, so no display is needed. The moc file is included
// below because the Q_OBJECT class is declared in a source file rather than in a header.
QTEST_GUILESS_MAIN(TestCdControlMapping)
#include "tst_cdcontrolmapping.moc"
