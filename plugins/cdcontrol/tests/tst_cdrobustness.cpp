// Inputs that are not numbers, not finite, out of range or empty, fed to every check of the
// actuator, profile and controller chain: each is refused, and nothing that is not finite
// leaves the engine through a hook or stays in its arrays.

#include "recordingcalculations.h"

#include <QtTest>

#include <cmath>
#include <functional>
#include <limits>

using namespace cdcontrol;

namespace {

using Run = std::function<void(RecordingCalculations&, const TarnVArray&, int)>;
using Probe = std::function<double(const RecordingCalculations&, int)>;

// Pairs a check with a way to observe its effect, so refused() can run one before-and-after
// comparison for every name in the table. run may change the engine; probe gets it const and only
// reads.
struct Operation {
    Run run;
    Probe probe; // the value the input would have changed, at the update's first zone or databox
};

// Looks at what the hook was last given instead of at an engine array. When the hook has no
// recorded call, or the index is outside the recorded values, the caller's fallback is returned,
// so a check that publishes nothing still yields a comparable number.
double lastPublished(const RecordingCalculations& e, const char* hook, int at, double otherwise)
{
    const RecordingCalculations::Call* c = e.lastCall(QLatin1String(hook));
    return c && at >= 0 && at < c->values.size() ? c->values[at].toDouble() : otherwise;
}

// The keys are the operation names used by the rows of refused_data() and must match them exactly,
// because value() on an unknown key gives an Operation whose run is empty.
QHash<QString, Operation> operations()
{
    using E = RecordingCalculations;
    // Out-of-range reads give -12345.0 instead of touching the array, so a probe can be called on
    // an engine with empty arrays. The lambda captures nothing and is copied into each probe, so
    // the probes remain valid after this function returns.
    const auto at = [](const DoubleArray& a, int i) { return i >= 0 && i < a.size() ? a[i] : -12345.0; };
    QHash<QString, Operation> ops;
    ops["setpoint"] = {[](E& e, const TarnVArray& v, int s) { e.CheckActuatorSetpointArray(v, s); },
                       [at](const E& e, int i) { return at(e.ActuatorSetpointArray, i); }};
    ops["real setpoint"] = {[](E& e, const TarnVArray& v, int s) { e.CheckActuatorSetpointRealArray(v, s); },
                            [at](const E& e, int i) { return at(e.ActuatorSetpointRealArray, i); }};
    ops["feedback"] = {[](E& e, const TarnVArray& v, int s) { e.CheckActuatorFeedbackArray(v, s); },
                       [at](const E& e, int i) { return at(e.ActuatorFeedbackArray, i); }};
    ops["real feedback"] = {[](E& e, const TarnVArray& v, int s) { e.CheckActuatorFeedbackRealArray(v, s); },
                            [at](const E& e, int i) { return at(e.ActuatorFeedbackRealArray, i); }};
    ops["stored setpoint"] = {[](E& e, const TarnVArray& v, int s) { e.CheckActuatorStoredSetpointArray(v, s); },
                              [at](const E& e, int i) { return at(e.ActuatorStoredSetpointArray, i); }};
    // The effect is looked for in the published setpoints, with the setpoint array as fallback.
    // With the state built in refused(), zone 2 falls back to 12.0 when the check publishes
    // nothing.
    ops["impact setpoint"] = {[](E& e, const TarnVArray& v, int s) { e.CheckImpactSetpoints(v, s); },
                              [at](const E& e, int i) {
                                  return lastPublished(e, "UpdateChangesActuatorSetpointArray", i,
                                                       at(e.ActuatorSetpointArray, i));
                              }};
    // The shared helper takes a DoubleArray, so this probe and the impact mode one do their own
    // range test, with -1 for an index outside the array.
    ops["zone status"] = {[](E& e, const TarnVArray& v, int s) { e.CheckActuatorZoneStatus(v, s); },
                          [](const E& e, int i) { return i >= 0 && i < e.ActuatorZoneStatus.size() ? e.ActuatorZoneStatus[i] : -1; }};
    ops["impact mode"] = {[](E& e, const TarnVArray& v, int s) { e.CheckImpactZoneModes(v, s); },
                          [](const E& e, int i) { return i >= 0 && i < e.ActuatorZoneMode.size() ? e.ActuatorZoneMode[i] : -1; }};
    // The profile calculation follows only when the raw check returns true. The probe reads the
    // accepted raw profile, where a blanked databox shows as 0.0.
    ops["raw profile"] = {[](E& e, const TarnVArray& v, int s) {
                              if (e.CheckScannerProfileRawArray(v, s))
                                  e.CalculateScannerProfileArray();
                          },
                          [at](const E& e, int i) { return at(e.AcceptedRawProfile1, i); }};
    ops["filtered profile"] = {[](E& e, const TarnVArray& v, int s) { e.CheckFilteredProfileArray(v, s); },
                               [at](const E& e, int i) { return at(e.FilteredProfileArray, i); }};
    ops["error profile"] = {[](E& e, const TarnVArray& v, int s) { e.CheckCdControlErrorProfileArray(v, s); },
                            [at](const E& e, int i) { return at(e.CdControlErrorProfileArray, i); }};
    ops["target profile"] = {[](E& e, const TarnVArray& v, int s) { e.CheckCdControlTargetProfileArray(v, s); },
                             [at](const E& e, int i) { return at(e.CdControlTargetProfileArray, i); }};
    ops["mapped target"] = {[](E& e, const TarnVArray& v, int s) { e.CheckMappedTargetProfileArray(v, s); },
                            [at](const E& e, int i) { return at(e.MappedTargetProfileArray, i); }};
    // A position delta acts on the setpoints, so the probe watches the setpoint hook and array
    // rather than the delta array.
    ops["position delta"] = {[](E& e, const TarnVArray& v, int s) { e.CheckCdControlPositionDeltaArray(v, s); },
                             [at](const E& e, int i) {
                                 return lastPublished(e, "UpdateChangesActuatorSetpointArray", i,
                                                      at(e.ActuatorSetpointArray, i));
                             }};
    return ops;
}

// Every double array of the engine that a check can write.
QList<QPair<const char*, const DoubleArray*>> engineArrays(const RecordingCalculations& e)
{
    // The pointers refer into the engine passed in, so the list must not outlive it. The names
    // become the failure messages of the sweep in refused(), which sees an array only if it is
    // listed here.
    return {{"setpoints", &e.ActuatorSetpointArray},
            {"real setpoints", &e.ActuatorSetpointRealArray},
            {"feedbacks", &e.ActuatorFeedbackArray},
            {"real feedbacks", &e.ActuatorFeedbackRealArray},
            {"stored setpoints", &e.ActuatorStoredSetpointArray},
            {"initial feedback", &e.InitialFeedback},
            {"accepted raw profile", &e.AcceptedRawProfile1},
            {"scanner profile", &e.ScannerProfileArray},
            {"filtered profile", &e.FilteredProfileArray},
            {"mapped profile", &e.MappedProfileArray},
            {"error profile", &e.CdControlErrorProfileArray},
            {"mapped error profile", &e.MappedErrorProfileArray},
            {"target profile", &e.CdControlTargetProfileArray},
            {"mapped target", &e.MappedTargetProfileArray},
            {"position delta", &e.CdControlPositionDeltaArray},
            {"setpoint statistics", &e.ActuatorSetpointStats},
            {"filtered statistics", &e.FilteredProfileStats},
            {"error statistics", &e.CdControlErrorProfileStats}};
}

} // namespace

// Qt Test runs initTestCase once, then each test slot once per row of the _data slot with the same
// name. Each run builds its own engine, so no state passes from row to row.
class TestCdRobustness : public QObject {
    Q_OBJECT

private slots:
    // The checks run at the highest verbose level, so their trace lines are formed too; the
    // category is silenced to keep the test log readable.
    void initTestCase() { QLoggingCategory::setFilterRules(QStringLiteral("tarn.cdcontrol.engine.debug=false")); }
    void refused_data();
    void refused();
    void unsizedEngine_data();
    void unsizedEngine();
};

void TestCdRobustness::refused_data()
{
    QTest::addColumn<QString>("operation");
    QTest::addColumn<QVariantList>("values");
    QTest::addColumn<int>("start");
    QTest::addColumn<bool>("blanked"); // the value is taken as no measurement rather than refused

    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // The raw profile is left out because a bad value there is blanked, not refused; it gets its
    // own rows below.
    const QStringList all = {"setpoint", "real setpoint", "feedback", "real feedback", "stored setpoint",
                             "impact setpoint", "zone status", "impact mode", "filtered profile", "error profile",
                             "target profile", "mapped target", "position delta"};
    for (const QString& op : all) {
        QTest::newRow(qPrintable(op + ": NaN")) << op << QVariantList{nan} << 2 << false;
        QTest::newRow(qPrintable(op + ": +inf")) << op << QVariantList{inf} << 2 << false;
        QTest::newRow(qPrintable(op + ": -inf")) << op << QVariantList{-inf} << 2 << false;
        // Qt's text conversion accepts "nan" as a number and reports success, so a test for
        // successful conversion alone would let this value through.
        QTest::newRow(qPrintable(op + ": NaN text")) << op << QVariantList{"nan"} << 2 << false;
        QTest::newRow(qPrintable(op + ": empty")) << op << QVariantList{} << 2 << false;
        // The value 5.0 is an ordinary number here and in the next row, which leaves the start
        // index as the reason for refusal. 1000 lies beyond both the 10 zones and the 100
        // databoxes.
        QTest::newRow(qPrintable(op + ": negative start")) << op << QVariantList{5.0} << -1 << false;
        QTest::newRow(qPrintable(op + ": start beyond")) << op << QVariantList{5.0} << 1000 << false;
    }
    // These two values are finite and numeric, so neither a conversion test nor a finiteness test
    // can stop them; only a range test can, once above and once below.
    QTest::newRow("real setpoint: out of range") << "real setpoint" << QVariantList{2000.5} << 2 << false;
    QTest::newRow("real feedback: out of range") << "real feedback" << QVariantList{-2000.5} << 2 << false;
    // QVariant turns a text such as "yes" into true when asked for a bool, so a plain toBool()
    // would accept this input as a mode.
    QTest::newRow("impact mode: text") << "impact mode" << QVariantList{"yes"} << 2 << false;
    QTest::newRow("zone status: text") << "zone status" << QVariantList{"x"} << 2 << false;
    QTest::newRow("feedback: text") << "feedback" << QVariantList{"x"} << 2 << false;
    QTest::newRow("stored setpoint: text") << "stored setpoint" << QVariantList{"x"} << 2 << false;
    // A whole raw profile whose third databox is bad: the databox is blanked.
    for (const QVariant& bad : {QVariant(nan), QVariant(inf), QVariant(-inf), QVariant(1e6)}) {
        QVariantList raw;
        // The length matches the engine's 100 databoxes, and the other readings stay between 44
        // and 48, so only index 2 is in question. The value 1e6 is finite and covers a reading
        // that is blanked for its size.
        for (int i = 0; i < 100; ++i)
            raw << (i == 2 ? bad : QVariant(46.0 + 2.0 * std::cos(i / 5.0)));
        QTest::newRow(qPrintable("raw profile: databox " + bad.toString())) << "raw profile" << raw << 0 << true;
    }
    QTest::newRow("raw profile: empty") << "raw profile" << QVariantList{} << 2 << false;
    QTest::newRow("raw profile: negative start") << "raw profile" << QVariantList{5.0} << -1 << false;
}

void TestCdRobustness::refused()
{
    QFETCH(QString, operation);
    QFETCH(QVariantList, values);
    QFETCH(int, start);
    QFETCH(bool, blanked);

    RecordingCalculations e;
    e.VerboseLevel = 0;
    // Must come before the loops below, which write indexes 0 to 9 and 0 to 99 directly into
    // arrays that this call sizes.
    e.start(10, 100);
    e.RecalculateModel(0);
    e.AdaptiveGain = 50.0;
    // A running state: positions, a filtered profile and its error, impact zones, stored sets.
    for (int i = 0; i < 10; ++i) {
        e.ActuatorSetpointArray[i] = 10.0 + i;
        e.ActuatorSetpointRealArray[i] = 10.0 + i;
        e.ActuatorFeedbackArray[i] = 9.0 + i;
        e.ActuatorFeedbackRealArray[i] = 9.0 + i;
        e.ActuatorStoredSetpointArray[i] = 5.0;
        e.ImpactZoneModes[i] = true;
        e.MappedTargetProfileArray[i] = 0.5;
    }
    e.SetpointsInitialised = true;
    e.ControlCounter = 1;
    TarnVArray profile;
    for (int i = 0; i < 100; ++i)
        profile.append(45.0 + 3.0 * std::sin(i / 7.0) + 0.01 * i);
    // The good profile has to be accepted first, otherwise the raw profile rows would have no
    // earlier reading to compare with.
    QVERIFY(e.CheckScannerProfileRawArray(profile, 0));
    QVERIFY(e.CalculateScannerProfileArray());
    e.CheckFilteredProfileArray(profile, 0);
    for (int i = 0; i < 100; ++i)
        e.CdControlErrorProfileArray[i] = profile[i].toDouble() - 45.0;
    e.CdControlErrorProfileStats = e.FilteredProfileStats;

    const Operation op = operations().value(operation);
    QVERIFY(op.run);
    // The first index the input could have changed: a start of 2 gives 2, while -1 and 1000 both
    // give 0. Blanked rows start at 0 but have their bad value at databox 2.
    const int probeAt = blanked ? 2 : (std::max(start, 0) < 100 ? std::max(start, 0) : 0);
    const double before = op.probe(e, probeAt);
    // Cleared after the first probe, which may itself read a recorded call, so that the calls
    // examined below come from this operation alone.
    e.clearCalls();
    e.VerboseLevel = 2;
    TarnVArray update;
    for (const QVariant& v : values)
        update.append(v);
    op.run(e, update, start);

    const double after = op.probe(e, probeAt);
    if (blanked)
        QCOMPARE(after, 0.0);
    else
        QCOMPARE(after, before);
    // All listed arrays are swept, not just the probed one, so a bad value that spread into a
    // mapped profile or a statistic is found too.
    for (const auto& a : engineArrays(e))
        for (double x : *a.second)
            QVERIFY2(std::isfinite(x), a.first);
    for (const RecordingCalculations::Call& c : qAsConst(e.calls))
        for (const QVariant& v : c.values)
            if (v.userType() == QMetaType::Double || v.userType() == QMetaType::Float)
                QVERIFY2(std::isfinite(v.toDouble()), qPrintable(c.hook));
}

void TestCdRobustness::unsizedEngine_data()
{
    QTest::addColumn<int>("zones");
    QTest::addColumn<int>("databoxes");

    // Counts too small for a profile leave every array empty.
    QTest::newRow("1 zone") << 1 << 100;
    QTest::newRow("9 databoxes") << 10 << 9;
    QTest::newRow("no zones") << 0 << 0;
}

// Most calls here have no result to check: the test is that they return with empty arrays, where
// any unguarded index would be out of range.
void TestCdRobustness::unsizedEngine()
{
    QFETCH(int, zones);
    QFETCH(int, databoxes);

    RecordingCalculations e;
    e.VerboseLevel = 0;
    e.start(zones, databoxes);
    e.RecalculateModel(0);
    QVERIFY(e.ActuatorSetpointArray.isEmpty());
    TarnVArray values;
    for (int i = 0; i < 20; ++i)
        values.append(1.0 + i);
    // Kept in one local so that cbegin() and cend() belong to the same table; calling operations()
    // twice would pair iterators of two different ones.
    const auto ops = operations();
    for (auto it = ops.cbegin(); it != ops.cend(); ++it)
        for (int start : {0, 1, 5})
            it.value().run(e, values, start);
    e.remainingDelayStarts = true;
    e.ControlCounter = 0;
    e.calculateCdControlOutput();
    e.CalculateActuatorSystemCycle();
    e.InitializeSimulation();
    e.CalculateScannerSimulation();
    e.MachineRemainingDelayExpired();
    e.ClearMappedTargetProfile();
    e.SampleMappedTargetProfile();
    e.SaveStoredSetpoints();
    e.LoadStoredSetpoints();
    e.CalculateScannerProfileArray();
    e.CheckActuatorZoneInLocal();
    e.CheckActuatorGlobalMode();
    e.CalculateCdControlAdaptiveGain(true);
    e.CalculateMachineTransportDelay();
    e.ClearCorrelationTrends();
    // With no zones sized there is none out of position, so the answer must be true. The
    // percentage on the next line must likewise stay finite, where dividing zero by zero would
    // give NaN.
    QVERIFY(e.AllZonesPositioned());
    QVERIFY(std::isfinite(e.CalculateAutoZonesPercent()));
    for (const RecordingCalculations::Call& c : qAsConst(e.calls))
        for (const QVariant& v : c.values)
            if (v.userType() == QMetaType::Double)
                QVERIFY2(std::isfinite(v.toDouble()), qPrintable(c.hook));
    // No control action, no simulated scan, and the arrays stay unsized.
    QCOMPARE(e.callCount("UpdateChangesCdControlPositionDeltaArray"), 0);
    // The simulation was initialised and run above, so a zero count shows that it published no raw
    // profile for an engine without databoxes.
    QCOMPARE(e.callCount("UpdateChangesScannerProfileRawArray"), 0);
    QVERIFY(e.ActuatorSetpointArray.isEmpty());
    QVERIFY(e.ActuatorSetpointRealArray.isEmpty());
    QVERIFY(e.FilteredProfileArray.isEmpty());
}

// Provides a main() without a GUI application. The moc file is included below because the Q_OBJECT
// class is defined in this source file rather than in a header.
QTEST_GUILESS_MAIN(TestCdRobustness)
#include "tst_cdrobustness.moc"
