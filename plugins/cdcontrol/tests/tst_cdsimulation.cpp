// The scanner simulation: its initialisation, the simulated plant, the random disturbances and
// the edges of the simulated profile.

#include "recordingcalculations.h"

#include <QtTest>

#include <cmath>
#include <cstdlib>

using namespace cdcontrol;

namespace {

void startSimulation(RecordingCalculations& e, int zones, int databoxes)
{
    e.VerboseLevel = 0;
    e.start(zones, databoxes);
    e.RecalculateModel(0);
    e.logLines.clear();
    e.AdaptiveGain = 50.0;
}

// No noise, no walk, no bumps.
void quiet(RecordingCalculations& e)
{
    e.SimulationRandomNoise = 0.0;
    e.SimulationRandomWalk = 0.0;
    e.SimulationRandomBump = 0.0;
}

} // namespace

class TestCdSimulation : public QObject {
    Q_OBJECT

private slots:
    void initialisation_data();
    void initialisation();
    void initialisationNearTheLargestDouble_data();
    void initialisationNearTheLargestDouble();
    void realFeedbacksAreOnlyCopied();
    void undisturbedPlantIsFlat_data();
    void undisturbedPlantIsFlat();
    void plantAnswersTheActuators();
    void plantTakesOverFromARealActuatorLink();
    void hugeProfileKeepsItsLevel();
    void edgeDataboxes_data();
    void edgeDataboxes();
    void randomBumps_data();
    void randomBumps();
    void levelWalkStaysBounded_data();
    void levelWalkStaysBounded();
    void offsetsShiftThePlantOnce();
    void unusablePlantFitTakesTheDefaultMapping_data();
    void unusablePlantFitTakesTheDefaultMapping();
};

void TestCdSimulation::initialisation_data()
{
    QTest::addColumn<int>("globalMode");
    QTest::addColumn<bool>("retracted");
    QTest::addColumn<int>("counter");

    QTest::newRow("auto") << 0 << false << 6;
    QTest::newRow("manual") << 2 << false << 0;
    QTest::newRow("retracted") << 0 << true << 6;
}

void TestCdSimulation::initialisation()
{
    QFETCH(int, globalMode);
    QFETCH(bool, retracted);
    QFETCH(int, counter);

    RecordingCalculations e;
    startSimulation(e, 10, 100);
    e.ActuatorGlobalMode = globalMode;
    e.ActuatorSystemRetracted = retracted;
    e.FilterDepth = 6;
    e.FilteredProfileArray[3] = 7.0;
    e.clearCalls();
    std::srand(1);
    e.InitializeSimulation();

    QCOMPARE(e.ControlCounter, counter);
    QCOMPARE(e.FilteredProfileArray[3], 0.0);
    // Random positions around the average, 5 % of the control range, on the step grid.
    double spread = 0.0;
    for (int i = 0; i < 10; ++i) {
        const double x = e.ActuatorSetpointRealArray[i];
        QCOMPARE(x, std::floor(x + 0.5));
        QVERIFY(std::fabs(x) < 600);
        spread = std::max(spread, std::fabs(x));
        QCOMPARE(e.ActuatorSetpointArray[i], x);
        const double f = retracted ? -2000.0 : x;
        QCOMPARE(e.ActuatorFeedbackArray[i], f);
        QCOMPARE(e.ActuatorFeedbackRealArray[i], f);
        QCOMPARE(e.InitialFeedback[i], f);
        QCOMPARE(e.FeedbackReference[i], f);
    }
    QVERIFY(spread > 1.0);
    QCOMPARE(e.FeedbackReferenceStats, e.ActuatorFeedbackStats);
    QStringList order;
    for (const QString& hook : e.hookSequence())
        if (!hook.contains("Offset"))
            order << hook;
    QCOMPARE(order, (QStringList{"UpdateChangesActuatorSetpointArray", "UpdateChangesActuatorSetpointRealArray",
                                 "UpdateChangesActuatorFeedbackArray", "UpdateChangesActuatorFeedbackRealArray",
                                 "UpdateChangesImpactFeedbacks", "UpdateChangesCdControlCounter"}));
}

void TestCdSimulation::initialisationNearTheLargestDouble_data()
{
    QTest::addColumn<double>("minimum");
    QTest::addColumn<double>("maximum");
    QTest::addColumn<double>("average");

    QTest::newRow("range wider than the largest double") << -1.7e308 << 1.7e308 << 100.0;
    QTest::newRow("average at the top of the doubles") << 1.7e308 << 1.79e308 << 1.7975e308;
}

void TestCdSimulation::initialisationNearTheLargestDouble()
{
    QFETCH(double, minimum);
    QFETCH(double, maximum);
    QFETCH(double, average);

    RecordingCalculations e;
    startSimulation(e, 40, 100);
    e.CdControlPositionMinimum = minimum;
    e.CdControlPositionMaximum = maximum;
    e.CdControlPositionAverage = average;
    e.ActuatorPositionMinimum = minimum;
    e.ActuatorPositionMaximum = maximum;
    e.ActuatorStepsForFullRange = 0; // no step grid
    std::srand(4);
    e.InitializeSimulation();

    // Every random position is a spread around the average within the doubles: none falls
    // back to a position far below the range, and they are not all one value.
    QCOMPARE(e.ActuatorSetpointRealArray.size(), 40);
    double lowest = e.ActuatorSetpointRealArray[0];
    double highest = lowest;
    for (double x : e.ActuatorSetpointRealArray) {
        QVERIFY(std::isfinite(x));
        QVERIFY2(x >= minimum, qPrintable(QString::number(x)));
        lowest = std::min(lowest, x);
        highest = std::max(highest, x);
    }
    QVERIFY(highest > lowest);
}

void TestCdSimulation::realFeedbacksAreOnlyCopied()
{
    RecordingCalculations e;
    startSimulation(e, 10, 100);
    e.ActuatorNoRealFeedbacks = false;
    for (int i = 0; i < 10; ++i)
        e.ActuatorFeedbackRealArray[i] = 10.0 * i;
    e.clearCalls();
    e.InitializeSimulation();
    QCOMPARE(e.ActuatorFeedbackArray, e.ActuatorFeedbackRealArray);
    QCOMPARE(e.InitialFeedback, e.ActuatorFeedbackRealArray);
    for (const QString& hook : e.hookSequence())
        QVERIFY2(hook.contains("SimulationLowerOffset") || hook.contains("SimulationUpperOffset"), qPrintable(hook));
}

void TestCdSimulation::undisturbedPlantIsFlat_data()
{
    QTest::addColumn<int>("zones");
    QTest::addColumn<int>("databoxes");
    QTest::addColumn<double>("average");
    QTest::addColumn<bool>("secondProfile"); // whether 1.08 times the level is still a double

    QTest::newRow("45") << 10 << 100 << 45.0 << true;
    QTest::newRow("negative") << 10 << 100 << -12.5 << true;
    QTest::newRow("near the largest double") << 10 << 100 << 1.7e308 << false;
    QTest::newRow("two zones, ten databoxes") << 2 << 10 << 45.0 << true;
    // Too small for a profile: the arrays stay empty and no scan is simulated.
    QTest::newRow("one zone") << 1 << 100 << 45.0 << false;
    QTest::newRow("nine databoxes") << 10 << 9 << 45.0 << false;
    QTest::newRow("one zone, one databox") << 1 << 1 << 45.0 << false;
}

void TestCdSimulation::undisturbedPlantIsFlat()
{
    QFETCH(int, zones);
    QFETCH(int, databoxes);
    QFETCH(double, average);
    QFETCH(bool, secondProfile);

    RecordingCalculations e;
    startSimulation(e, zones, databoxes);
    quiet(e);
    e.SimulationProfileAverage = average;
    std::srand(2);
    e.InitializeSimulation();
    e.clearCalls();
    e.CalculateScannerSimulation();
    const QVector<double> one = publishedDoubles(e, "UpdateChangesScannerProfileRawArray");
    const QVector<double> two = publishedDoubles(e, "UpdateChangesScannerProfile2RawArray");
    if (zones < 2 || databoxes < 10) {
        QVERIFY(e.calls.isEmpty());
        return;
    }
    QCOMPARE(one, QVector<double>(databoxes, average));
    if (secondProfile) {
        QCOMPARE(two.size(), databoxes);
        for (double v : two)
            QVERIFY(std::fabs(v - average * 1.08) <= 1e-12 * std::fabs(average));
    } else {
        QCOMPARE(e.callCount(QStringLiteral("UpdateChangesScannerProfile2RawArray")), 0);
    }

    // Not started: nothing.
    e.Started = false;
    e.clearCalls();
    e.CalculateScannerSimulation();
    QVERIFY(e.calls.isEmpty());
}

void TestCdSimulation::plantAnswersTheActuators()
{
    RecordingCalculations e;
    startSimulation(e, 10, 100);
    quiet(e);
    e.ScannerProfileReversed = false;
    std::srand(3);
    e.InitializeSimulation();
    // Zone 5 moved 100 above its undisturbed position: the profile rises under it by the
    // response / gain, the level correction keeping the average.
    e.ActuatorFeedbackArray[4] += 100.0;
    e.CalculateScannerSimulation();
    const QVector<double> p = publishedDoubles(e, "UpdateChangesScannerProfileRawArray");
    double sum = 0.0, expectedSum = 0.0;
    QVector<double> expected(100);
    for (int i = 0; i < 100; ++i) {
        expected[i] = std::floor((e.ResponseShape(i + 1 - e.CdControlMapping[4], 0, 1) * 100.0 / 50.0) * 100 + 0.5) / 100;
        expectedSum += expected[i];
        sum += p[i];
    }
    const double correction = std::floor((45.0 - expectedSum / 100) * 100 + 0.5) / 100;
    for (int i = 0; i < 100; ++i)
        QVERIFY2(std::fabs(p[i] - (expected[i] + correction)) < 1e-9, qPrintable(QString("databox %1").arg(i + 1)));
    const int peak = int(std::max_element(p.cbegin(), p.cend()) - p.cbegin());
    QVERIFY(std::fabs(peak + 1 - e.CdControlMapping[4]) <= 1.0);

    // While a control action is pending the plant keeps the positions of the previous scan.
    e.ControlActionPending = true;
    e.ActuatorFeedbackArray[4] -= 100.0;
    e.CalculateScannerSimulation();
    QCOMPARE(publishedDoubles(e, "UpdateChangesScannerProfileRawArray"), p);
    e.ControlActionPending = false;
    e.CalculateScannerSimulation();
    QCOMPARE(publishedDoubles(e, "UpdateChangesScannerProfileRawArray"), QVector<double>(100, 45.0));
}

// A real actuator link at the initialisation, gone afterwards: the simulated sheet is undisturbed
// where the real actuators stood, so the first simulated scans are flat and a zone moved from
// there shows under its own databoxes. A second initialisation, now without the link, builds the
// plant around the random positions it sets.
void TestCdSimulation::plantTakesOverFromARealActuatorLink()
{
    RecordingCalculations e;
    startSimulation(e, 10, 100);
    quiet(e);
    e.ScannerProfileReversed = false;
    e.ActuatorNoRealFeedbacks = false;
    for (int i = 0; i < 10; ++i)
        e.ActuatorFeedbackRealArray[i] = 40.0 * i - 170.0;
    e.InitializeSimulation();

    e.ActuatorNoRealFeedbacks = true; // the link is gone
    const QVector<double> flat(100, 45.0);
    e.CalculateScannerSimulation();
    QCOMPARE(publishedDoubles(e, "UpdateChangesScannerProfileRawArray"), flat);
    e.ActuatorFeedbackArray[6] += 80.0;
    e.CalculateScannerSimulation();
    const QVector<double> p = publishedDoubles(e, "UpdateChangesScannerProfileRawArray");
    const int peak = int(std::max_element(p.cbegin(), p.cend()) - p.cbegin());
    QVERIFY2(std::fabs(peak + 1 - e.CdControlMapping[6]) <= 1.0, qPrintable(QString::number(peak)));
    QVERIFY(p[peak] > 45.5);

    std::srand(9);
    e.InitializeSimulation();
    QVERIFY(e.ActuatorFeedbackArray[0] != -170.0);
    e.CalculateScannerSimulation();
    QCOMPARE(publishedDoubles(e, "UpdateChangesScannerProfileRawArray"), flat);
    QCOMPARE(publishedDoubles(e, "UpdateChangesScannerProfile2RawArray"), QVector<double>(100, 45.0 * 1.08));
}

void TestCdSimulation::hugeProfileKeepsItsLevel()
{
    RecordingCalculations e;
    startSimulation(e, 10, 100);
    quiet(e);
    e.ScannerProfileReversed = false;
    e.AdaptiveGain = 0.0; // the plant's answer is not divided
    std::srand(5);
    e.InitializeSimulation();
    // Each databox under zone 5 stays below the largest double, their sum does not.
    e.ActuatorFeedbackArray[4] += 1e308;
    e.CalculateScannerSimulation();
    const QVector<double> p = publishedDoubles(e, "UpdateChangesScannerProfileRawArray");
    QCOMPARE(p.size(), 100);
    double top = 0.0;
    double mean = 0.0;
    for (double v : p) {
        QVERIFY(std::isfinite(v));
        top = std::max(top, v);
        mean += v / 100;
    }
    QVERIFY(top > 1e307);
    const int peak = int(std::max_element(p.cbegin(), p.cend()) - p.cbegin());
    QVERIFY(std::fabs(peak + 1 - e.CdControlMapping[4]) <= 1.0);
    // The level correction brings the profile's mean to the configured level, to within what
    // doubles of that size can hold.
    QVERIFY2(std::fabs(mean - 45.0) <= top * 1e-12, qPrintable(QString::number(mean)));
    QVERIFY(*std::min_element(p.cbegin(), p.cend()) < 0.0);
}

void TestCdSimulation::edgeDataboxes_data()
{
    QTest::addColumn<int>("edge");
    QTest::addColumn<int>("effective");

    QTest::newRow("5") << 5 << 5;
    QTest::newRow("none") << 0 << 0;
    QTest::newRow("negative") << -3 << 0;
    // At least one databox in the middle stays measured: (100 - 1) / 2 at each edge.
    QTest::newRow("too many") << 80 << 49;
}

void TestCdSimulation::edgeDataboxes()
{
    QFETCH(int, edge);
    QFETCH(int, effective);

    RecordingCalculations e;
    startSimulation(e, 10, 100);
    e.SimulationRandomBump = 0.0;
    e.SimulationEdgeDataboxes = edge;
    std::srand(4);
    e.InitializeSimulation();
    e.CalculateScannerSimulation();
    const QVector<double> p = publishedDoubles(e, "UpdateChangesScannerProfileRawArray");
    QCOMPARE(p.size(), 100);
    const double level = 45.0 + e.SimulationLevelWalk;
    for (int i = 0; i < 100; ++i) {
        const bool atEdge = i < effective || i >= 100 - effective;
        if (atEdge)
            QCOMPARE(p[i], level);
        QVERIFY(std::isfinite(p[i]));
    }
    // The inner profile has the configured average plus the level walk.
    double sum = 0.0;
    for (int i = effective; i < 100 - effective; ++i)
        sum += p[i];
    QVERIFY(std::fabs(sum / (100 - 2 * effective) - level) < 0.01);
}

void TestCdSimulation::randomBumps_data()
{
    QTest::addColumn<int>("zones");
    QTest::addColumn<int>("counterOffset"); // ControlCounter - FilterDepth
    QTest::addColumn<double>("initial");    // undisturbed position of every zone
    QTest::addColumn<bool>("bumped");

    QTest::newRow("control cycle reloaded") << 20 << 0 << 0.0 << true;
    QTest::newRow("counting") << 20 << -1 << 0.0 << false;
    QTest::newRow("fewer than 5 zones") << 4 << 0 << 0.0 << false;
    QTest::newRow("within a bump of the limit") << 20 << 0 << 960.0 << false;
    QTest::newRow("within a bump of the minimum") << 20 << 0 << -951.0 << false;
}

void TestCdSimulation::randomBumps()
{
    QFETCH(int, zones);
    QFETCH(int, counterOffset);
    QFETCH(double, initial);
    QFETCH(bool, bumped);

    RecordingCalculations e;
    startSimulation(e, zones, 100);
    e.SimulationRandomBump = 50.0;
    std::srand(5);
    e.InitializeSimulation();
    for (int k = 0; k < zones; ++k)
        e.InitialFeedback[k] = initial;
    e.ControlCounter = e.FilterDepth + counterOffset;
    // Several scans, so that some draw is a step of +1 or -1 bump.
    bool changed = false;
    for (int scan = 0; scan < 10; ++scan) {
        e.CalculateScannerSimulation();
        for (int k = 0; k < zones; ++k) {
            const double d = e.InitialFeedback[k] - initial;
            QVERIFY(std::fabs(std::remainder(d, 50.0)) < 1e-9); // whole bumps only
            if (d != 0.0)
                changed = true;
        }
    }
    QCOMPARE(changed, bumped);
}

void TestCdSimulation::levelWalkStaysBounded_data()
{
    QTest::addColumn<double>("walk");
    QTest::addColumn<double>("state");

    QTest::newRow("walk 0.2") << 0.2 << 0.0;
    QTest::newRow("state far outside") << 0.2 << 50.0;
    QTest::newRow("walk 0 resets") << 0.0 << 3.0;
    QTest::newRow("negative walk resets") << -1.0 << 3.0;
}

void TestCdSimulation::levelWalkStaysBounded()
{
    QFETCH(double, walk);
    QFETCH(double, state);

    RecordingCalculations e;
    startSimulation(e, 10, 100);
    e.SimulationRandomBump = 0.0;
    e.SimulationRandomWalk = walk;
    std::srand(6);
    e.InitializeSimulation();
    e.SimulationLevelWalk = state;
    for (int scan = 0; scan < 20; ++scan) {
        e.CalculateScannerSimulation();
        if (walk > 0)
            QVERIFY2(std::fabs(e.SimulationLevelWalk) <= 5 * walk + 1e-9, qPrintable(QString::number(e.SimulationLevelWalk)));
        else
            QCOMPARE(e.SimulationLevelWalk, 0.0);
    }
}

void TestCdSimulation::offsetsShiftThePlantOnce()
{
    RecordingCalculations e;
    startSimulation(e, 10, 100);
    e.SimulationLowerOffset = 3.0;
    e.SimulationUpperOffset = 3.0;
    e.CalculateSimulationMatrix();
    QCOMPARE(e.SimulationLowerOffset, 0.0);
    QCOMPARE(e.SimulationUpperOffset, 0.0);
    QCOMPARE(publishedDoubles(e, "UpdateChangesSimulationLowerOffset"), QVector<double>{0.0});
    // The simulated plant sits 3 databoxes beside the control's model.
    for (int j = 3; j < 7; ++j) {
        int peakRow = 0;
        for (int i = 1; i < 100; ++i)
            if (e.SimulationMatrix(unsigned(i), unsigned(j)).real() > e.SimulationMatrix(unsigned(peakRow), unsigned(j)).real())
                peakRow = i;
        QVERIFY2(std::fabs(peakRow + 1 - (e.CdControlMapping[j] + 3.0)) <= 0.5 + 1e-9, qPrintable(QString::number(peakRow)));
        QVERIFY(std::fabs(e.SimulationMatrix(unsigned(peakRow), unsigned(j)).real()
                          - e.ResponseShape(peakRow + 1 - (e.CdControlMapping[j] + 3.0), 0, 1)) < 1e-6);
    }
}

void TestCdSimulation::unusablePlantFitTakesTheDefaultMapping_data()
{
    QTest::addColumn<double>("lowerOffset");
    QTest::addColumn<double>("upperOffset");
    QTest::addColumn<int>("edgeZones");
    QTest::addColumn<double>("edgePercent");
    QTest::addColumn<bool>("fitted"); // the plant's fit is sound: it is not the default mapping

    // Bump-test zones 4 and 5 at databoxes 40 and 50, 10 zones, 100 databoxes.
    QTest::newRow("sound fit") << 0.0 << 0.0 << 0 << 100.0 << true;
    QTest::newRow("shifted bump-test databoxes meet") << 5.0 << -5.0 << 0 << 100.0 << false;
    // Every zone an edge zone a thousandth of a zone wide: the fit misses its own points.
    QTest::newRow("zone coordinates crowded together") << 0.0 << 0.0 << 5 << 0.1 << false;
}

// A plant fit that fails leaves every zone at databox 0, where every zone acts on the first
// databox alone and on nothing else of the sheet: the simulation would answer no actuator and the
// control would look perfect. The plant then sits on the default mapping, as the control does.
void TestCdSimulation::unusablePlantFitTakesTheDefaultMapping()
{
    QFETCH(double, lowerOffset);
    QFETCH(double, upperOffset);
    QFETCH(int, edgeZones);
    QFETCH(double, edgePercent);
    QFETCH(bool, fitted);

    const int zones = 10;
    const int databoxes = 100;
    RecordingCalculations e;
    startSimulation(e, zones, databoxes);
    e.BumpTestZoneLow = 4;
    e.BumpTestZoneHigh = 5;
    e.BumpTestDataboxLow = 40;
    e.BumpTestDataboxHigh = 50;
    e.DataboxPhysicalWidth = 10;
    e.EdgeZoneNbrPerSide = edgeZones;
    e.EdgeZoneWidthPercent = edgePercent;
    e.RecalculateModel(0);
    e.SimulationLowerOffset = lowerOffset;
    e.SimulationUpperOffset = upperOffset;
    e.CalculateSimulationMatrix();

    DoubleArray expected(zones);
    if (fitted)
        expected = e.CdControlMapping; // no offsets: the control's own fit
    else
        for (int j = 0; j < zones; ++j)
            expected[j] = (databoxes - 1.0) * (j - 1) / (zones - 3) + 1;
    double largest = 0.0;
    for (int j = 0; j < zones; ++j) {
        for (int i = 0; i < databoxes; ++i) {
            const double response = e.SimulationMatrix(unsigned(i), unsigned(j)).real();
            QVERIFY2(std::fabs(response - e.ResponseShape((i + 1) - expected[j], 0, 1)) < 1e-9,
                     qPrintable(QString("databox %1, zone %2: %3").arg(i + 1).arg(j + 1).arg(response)));
            largest = std::max(largest, response);
        }
    }
    QVERIFY(largest > 0.5);
}

QTEST_GUILESS_MAIN(TestCdSimulation)
#include "tst_cdsimulation.moc"
