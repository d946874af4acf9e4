// The shapes and values the engine hands to its result hooks while a scan runs through the whole
// control chain, at the smallest and largest zone and databox counts the plug-in allows: every
// array hook gets an array of the engine's zone or databox count (or one of the fixed-size
// tables), and no value handed out is NaN or infinite.

#include "controlchain.h"

#include <QtTest>

#include <cmath>

using namespace cdcontrol;

// Drives a recording engine through simulated scans and then goes over every call it logged. Each
// test follows the same order: start, model, routing, seeded simulation, scan loop, and only then
// the checks on the recorded calls. One test varies the zone and databox counts and checks sizes
// as well as finiteness; the other keeps 20 zones on 100 databoxes and sets one group of settings
// to zero per row. Both play the expiry of the machine delay themselves.
class TestCdHookShapes : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QLoggingCategory::setFilterRules(QStringLiteral("tarn.cdcontrol.engine.debug=false")); }
    void scanAtCountBounds_data();
    void scanAtCountBounds();
    void degenerateSettings_data();
    void degenerateSettings();
};

void TestCdHookShapes::scanAtCountBounds_data()
{
    QTest::addColumn<int>("zones");
    QTest::addColumn<int>("databoxes");

    QTest::newRow("smallest") << 2 << 10;
    QTest::newRow("inline arrays") << 10 << 100;
    QTest::newRow("beyond inline storage") << 300 << 1000;
    QTest::newRow("largest") << 480 << 5000;
    // Every row has unequal counts, so an array sized by the wrong one fails the exact size checks
    // at the end.
    QTest::newRow("more zones than databoxes") << 40 << 10;
}

void TestCdHookShapes::scanAtCountBounds()
{
    QFETCH(int, zones);
    QFETCH(int, databoxes);

    RecordingCalculations e;
    e.VerboseLevel = 0;
    e.start(zones, databoxes);
    e.RecalculateModel(0);
    routeControlChain(e);
    e.remainingDelayStarts = true;
    e.AdaptiveGain = 50.0;
    // The fixed seed comes before InitializeSimulation, so any std::rand draws made there repeat
    // from run to run too.
    std::srand(7);
    e.InitializeSimulation();

    for (int scan = 0; scan < 12; ++scan) {
        e.CalculateScannerSimulation();
        for (int cycle = 0; cycle < 6; ++cycle)
            e.CalculateActuatorSystemCycle();
        // While an action is pending the count to the next one stands still, so without this call
        // the scans after the first action would never lead to another.
        if (e.ControlActionPending)
            e.MachineRemainingDelayExpired();
    }
    // Called before the recorded calls are checked, so whatever these three hand out is checked
    // too.
    e.ClearCorrelationTrends();
    e.SaveStoredSetpoints();
    e.LoadStoredSetpoints();

    // Statistics rows, the response function, the correlation table and trends, the slice-lip
    // geometry and the stored sets have fixed sizes; all other arrays are per zone or per databox.
    const QSet<int> fixed{13, 101, 441, 480, 10 * (zones + 1), 6};
    // Filled only with hooks that handed out more than one value. A hook that never fired would
    // otherwise pass the loop unnoticed.
    QSet<QString> seen;
    for (const RecordingCalculations::Call& c : qAsConst(e.calls)) {
        // Single values skip the finiteness check below as well; degenerateSettings does check
        // them.
        if (c.values.size() <= 1)
            continue; // scalar hooks
        seen << c.hook;
        const int n = c.values.size();
        // With 2 zones and 10 databoxes, for example, 2, 10 and 10 * (2 + 1) = 30 values pass,
        // besides the constant sizes.
        QVERIFY2(n == zones || n == databoxes || fixed.contains(n),
                 qPrintable(QStringLiteral("%1 handed %2 values").arg(c.hook).arg(n)));
        if (c.hook.endsWith(QLatin1String("Stats")))
            QCOMPARE(n, 13);
        for (const QVariant& v : c.values)
            if (v.userType() == QMetaType::Double)
                QVERIFY2(std::isfinite(v.toDouble()), qPrintable(c.hook));
    }
    for (const char* hook : {"UpdateChangesScannerProfileArray", "UpdateChangesFilteredProfileArray",
                             "UpdateChangesMappedProfileArray", "UpdateChangesActuatorSetpointArray"})
        QVERIFY2(seen.contains(QLatin1String(hook)), hook);
    QCOMPARE(e.publication("UpdateChangesScannerProfileArray").size(), databoxes);
    QCOMPARE(e.publication("UpdateChangesMappedProfileArray").size(), zones);
    QCOMPARE(e.publication("UpdateChangesActuatorSetpointArray").size(), zones);
    // A position delta shows that the run got as far as a control action, not just to filtered
    // profiles.
    QVERIFY(e.callCount("UpdateChangesCdControlPositionDeltaArray") > 0);
}

using Setting = std::function<void(RecordingCalculations&)>;
// Lets QVariant hold the std::function, which addColumn and QFETCH need.
Q_DECLARE_METATYPE(Setting)

void TestCdHookShapes::degenerateSettings_data()
{
    QTest::addColumn<Setting>("setting");
    using E = RecordingCalculations;
    // The explicit Setting matters: a bare lambda would be streamed as its own type and not match
    // the column.
    QTest::newRow("profile average 0") << Setting([](E& e) { e.SimulationProfileAverage = 0.0; });
    QTest::newRow("gain reference 0") << Setting([](E& e) { e.ActuatorGainReference = 0.0; });
    QTest::newRow("relative gain 0") << Setting([](E& e) { e.ActuatorRelativeGain = 0.0; });
    QTest::newRow("position range empty") << Setting([](E& e) { e.CdControlPositionMaximum = e.CdControlPositionMinimum = 0.0; });
    QTest::newRow("actuator range empty") << Setting([](E& e) { e.ActuatorPositionMaximum = e.ActuatorPositionMinimum = 0.0; });
    QTest::newRow("time constant 0") << Setting([](E& e) { e.ActuatorTimeConstant = 0.0; });
    QTest::newRow("cycle time 0") << Setting([](E& e) { e.ActuatorSystemCycleTime = 0.0; });
    QTest::newRow("bending limit 0") << Setting([](E& e) { e.ActuatorBendingMaximum = 0.0; });
    QTest::newRow("response width 0") << Setting([](E& e) { e.ActuatorResponseWidth = 0.0; });
    QTest::newRow("filter parameter 0") << Setting([](E& e) { e.FilteredProfileParameter = 0.0; });
    QTest::newRow("no noise") << Setting([](E& e) { e.SimulationRandomNoise = e.SimulationRandomWalk = e.SimulationRandomBump = 0.0; });
    QTest::newRow("smoothing 0 controls 0") << Setting([](E& e) { e.CdControlOptimizationSmoothing = 0.0; e.CdControlOptimizationControls = 0.0; });
}

// The setting goes in after start and before the model is computed, so the model, the matrices and
// the scans all work from the degenerate value.
void TestCdHookShapes::degenerateSettings()
{
    QFETCH(Setting, setting);
    RecordingCalculations e;
    e.VerboseLevel = 0;
    e.start(20, 100);
    setting(e);
    e.RecalculateModel(0);
    e.CalculateCdControlMatrices();
    routeControlChain(e);
    e.remainingDelayStarts = true;
    std::srand(7);
    e.InitializeSimulation();
    for (int scan = 0; scan < 12; ++scan) {
        e.CalculateScannerSimulation();
        for (int cycle = 0; cycle < 6; ++cycle)
            e.CalculateActuatorSystemCycle();
        if (e.ControlActionPending)
            e.MachineRemainingDelayExpired();
        e.CalculateCdControlAdaptiveGain(true);
    }
    // No size filter here, so scalars must be finite as well.
    for (const RecordingCalculations::Call& c : qAsConst(e.calls))
        for (const QVariant& v : c.values)
            if (v.userType() == QMetaType::Double)
                QVERIFY2(std::isfinite(v.toDouble()), qPrintable(c.hook));
}

QTEST_GUILESS_MAIN(TestCdHookShapes)
#include "tst_cdhookshapes.moc"
