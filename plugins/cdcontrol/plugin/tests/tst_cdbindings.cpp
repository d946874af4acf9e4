// The setting bindings of an in-process CD control instance ("cd1", temporary database): every
// scalar setting takes a value in range, refuses one outside it, keeps the value in force when
// that is in range or falls back to its reset value, and the publication always ends showing the
// value in force. Then the bindings with steps of their own: the filter depth bounds, the timers,
// the mixing fraction, the zone modes, the derived databox width, the simulation trigger and the
// copy into the active grade model row.

#include "cdplugintestfixture.h"
#include "fakepublisher.h"
#include "storedsetting.h"

#include <QHash>
#include <QMutex>
#include <QScopeGuard>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>

using namespace cdtest;

namespace {

const QString Instance = QStringLiteral("cd1");

// Writes a value into one of the control's own publications as the control does, in its thread:
// no scan or cycle runs between the update and its completion. False when it has no such one.
bool writeInAsTheControl(CdControl* plugin, const QString& name, const QVariant& v)
{
    CdControlPublication* p = nullptr;
    for (CdControlPublication* owned : plugin->instance()->ownedPublications())
        if (owned->getName() == name)
            p = owned;
    if (!p)
        return false;
    runIn(plugin, [&] {
        TarnVArray values{v};
        p->Update(values, 0, QVariant(QStringLiteral("test")));
        emit p->RequestedUpdateCompleted(values, 0, QVariant(QStringLiteral("test")));
    });
    return true;
}

constexpr double None = std::numeric_limits<double>::quiet_NaN();

using Setter = void (*)(CdControlInstance*, double);

#define FIELD(member)                                                                                        \
    [](CdControlInstance* in, double v) { in->member = static_cast<std::decay_t<decltype(in->member)>>(v); }

struct Field {
    const char* name;
    Setter set;
};

// The engine field behind each setting, to put a value out of range into the engine (a stored
// value from an older installation) before a refused write.
const Field fields[] = {
    {".VerboseLevel", FIELD(VerboseLevel)},
    {".Machine.WebLength", FIELD(MachineWebLength)},
    {".Machine.FlowRatio.CalcMode", FIELD(MachineFlowRatioCalcMode)},
    {".Machine.FlowRatio.Reference", FIELD(MachineFlowRatioReference)},
    {".BumpTest.ZoneLow", FIELD(BumpTestZoneLow)},
    {".BumpTest.ZoneHigh", FIELD(BumpTestZoneHigh)},
    {".BumpTest.DataboxLow", FIELD(BumpTestDataboxLow)},
    {".BumpTest.DataboxHigh", FIELD(BumpTestDataboxHigh)},
    {".Actuator.RelativeGain", FIELD(ActuatorRelativeGain)},
    {".Actuator.GainReference", FIELD(ActuatorGainReference)},
    {".Actuator.Response.Width", FIELD(ActuatorResponseWidth)},
    {".Actuator.Response.Mode", FIELD(ActuatorResponseMode)},
    {".Actuator.PhysicalWidth", FIELD(ActuatorPhysicalWidth)},
    {".EdgeZone.WidthPercent", FIELD(EdgeZoneWidthPercent)},
    {".EdgeZone.NbrPerSide", FIELD(EdgeZoneNbrPerSide)},
    {".Shrinkage.Order", FIELD(ShrinkageOrder)},
    {".Shrinkage.Edges", FIELD(ShrinkageEdges)},
    {".Scanner.Profile.Maximum", FIELD(ScannerProfileMaximum)},
    {".Scanner.Profile.Minimum", FIELD(ScannerProfileMinimum)},
    {".Scanner.Profile.Max2Sigma", FIELD(ScannerProfileMax2Sigma)},
    {".Scanner.Profile.MinWidth", FIELD(ScannerProfileMinWidth)},
    {".Scanner.Profile.EdgeLimit", FIELD(ScannerProfileEdgeLimit)},
    {".Simulation.ProfileAverage", FIELD(SimulationProfileAverage)},
    {".Simulation.EdgeDataboxes", FIELD(SimulationEdgeDataboxes)},
    {".Simulation.RandomNoise", FIELD(SimulationRandomNoise)},
    {".Simulation.RandomWalk", FIELD(SimulationRandomWalk)},
    {".Simulation.RandomBump", FIELD(SimulationRandomBump)},
    {".Simulation.LowerOffset", FIELD(SimulationLowerOffset)},
    {".Simulation.UpperOffset", FIELD(SimulationUpperOffset)},
    {".Actuator.Position.Deadband", FIELD(ActuatorPositionDeadband)},
    {".Actuator.Difference.Maximum", FIELD(ActuatorDifferenceMaximum)},
    {".Actuator.Bending.Maximum", FIELD(ActuatorBendingMaximum)},
    {".Actuator.Stepping.Maximum", FIELD(ActuatorSteppingMaximum)},
    {".Actuator.OffsheetZones.Mode", FIELD(ActuatorOffsheetZonesMode)},
    {".Actuator.TimeConstant", FIELD(ActuatorTimeConstant)},
    {".Actuator.StepsForFullRange", FIELD(ActuatorStepsForFullRange)},
    {".Actuator.GlobalMode", FIELD(ActuatorGlobalMode)},
    {".CdControl.Profile.Mode", FIELD(CdControlProfileMode)},
    {".CdControl.Optimization.Mode", FIELD(CdControlOptimizationMode)},
    {".CdControl.Optimization.Controls", FIELD(CdControlOptimizationControls)},
    {".CdControl.Optimization.Smoothing", FIELD(CdControlOptimizationSmoothing)},
    {".CdControl.Optimization.Splitting", FIELD(CdControlOptimizationSplitting)},
    {".FilteredProfile.2SigmaLimit", FIELD(FilteredProfile2SigmaLimit)},
    {".CdControl.SensorDelta.Filter", FIELD(CdControlSensorDeltaFilter)},
    {".CdControl.Correlation.Filter", FIELD(CdControlCorrelationFilter)},
    {".CdControl.Correlation.Weight.Limit", FIELD(CdControlCorrelationWeightLimit)},
    {".CdControl.Correlation.Mode", FIELD(CdControlCorrelationMode)},
    {".CdControl.Correlation.Limit", FIELD(CdControlCorrelationLimit)},
    {".CdControl.Correlation.Range", FIELD(CdControlCorrelationRange)},
    {".CdControl.Correlation.Depth", FIELD(CdControlCorrelationDepth)},
};

Setter setterOf(const QString& name)
{
    for (const Field& f : fields)
        if (name == QLatin1String(f.name))
            return f.set;
    return nullptr;
}

} // namespace

class TestCdBindings : public QObject, private PluginFixture {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void scalarBinding_data();
    void scalarBinding();
    void mixingHeldAsFraction();
    void filterDepthBounds_data();
    void filterDepthBounds();
    void narrowerAdaptionLimitsTheDepthInUse_data();
    void narrowerAdaptionLimitsTheDepthInUse();
    void depthBoundsOfANewParameterComeBackAfterARestart_data();
    void depthBoundsOfANewParameterComeBackAfterARestart();
    void timersFollowTheirSettings();
    void runningTimerKeptForAPeriodThatIsNoNumber_data();
    void runningTimerKeptForAPeriodThatIsNoNumber();
    void zoneModesAndImpactModes();
    void arrayUpdateAtTheLargestIndex_data();
    void arrayUpdateAtTheLargestIndex();
    void globalModeMalformedUpdateRestores();
    void derivedDataboxWidth_data();
    void derivedDataboxWidth();
    void edgeZonesReshapeTheModel();
    void positionRangeCannotCollapse();
    void settingsOfOneRangeComeBackAfterARestart_data();
    void settingsOfOneRangeComeBackAfterARestart();
    void initializeSimulation();
    void settingLandsInActiveModelRow();
    void profileLevelTakenAsGainReference_data();
    void profileLevelTakenAsGainReference();
    void writtenMappingShowsTheMappingInForce_data();
    void writtenMappingShowsTheMappingInForce();
    void realSettingThatIsNoNumber_data();
    void realSettingThatIsNoNumber();
    void noNumberTraceNamesTheSettingAsItIs();
    void settingOfAReshapedStoredRowComesBack_data();
    void settingOfAReshapedStoredRowComesBack();
    void bumpTestSetBeforeARestartStays();
    void clearedTrendsStayClearedAfterARestart();
    void mappingUnderAReversedBumpTestComesBack();
    void switchSettingThatIsNoNumber_data();
    void switchSettingThatIsNoNumber();
    void triggerThatIsNoNumber_data();
    void triggerThatIsNoNumber();
    void settingShownInItsOwnType_data();
    void settingShownInItsOwnType();
    void periodNotHeldOffByRepeatedWrites_data();
    void periodNotHeldOffByRepeatedWrites();
    void optimisationFrequencyElements_data();
    void optimisationFrequencyElements();
    void linkedSettingLeftToItsSource_data();
    void linkedSettingLeftToItsSource();
    void linkedSettingWithoutItsSource_data();
    void linkedSettingWithoutItsSource();
    void settingLinkedToAnotherInstance();
    void settingSetByTheControlLeftToItsSource_data();
    void settingSetByTheControlLeftToItsSource();
    void simulatedScanLeftOutOfALinkedRawProfile_data();
    void simulatedScanLeftOutOfALinkedRawProfile();
    void simulatedPositionsLeftOutOfLinkedRealFeedbacks();
    // Writes real feedbacks, which count as the actuator link's beat: after the simulation test.
    void movementModelSwitchedOff_data();
    void movementModelSwitchedOff();
    void emptyRequestOverTheValueInForce_data();
    void emptyRequestOverTheValueInForce();
    void emptyZoneModesKeepTheModesInForce();
    void storedZoneModesThatNameNoMode_data();
    void storedZoneModesThatNameNoMode();
    void zoneModesOfAPanelGoneAndBackInAnotherShape();
    void timeoutOfAScannerGoneAndBackInAnotherShape_data();
    void timeoutOfAScannerGoneAndBackInAnotherShape();
};

void TestCdBindings::initTestCase()
{
    harness = std::make_unique<PlatformHarness>();
    load(Instance);
    QVERIFY(in());
    stopCycles();
}

void TestCdBindings::cleanupTestCase()
{
    harness.reset();
}

void TestCdBindings::scalarBinding_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QVariant>("preset");     // written first (a value the binding takes)
    QTest::addColumn<double>("engineBefore"); // put straight into the engine (NaN: none)
    QTest::addColumn<QVariant>("written");
    QTest::addColumn<QVariant>("inForce"); // what the publication shows afterwards

    const QVariant none;
    auto row = [](const char* tag, const char* name, const QVariant& preset, double engineBefore,
                  const QVariant& written, const QVariant& inForce) {
        QTest::newRow(tag) << QString::fromLatin1(name) << preset << engineBefore << written << inForce;
    };
    const QVariant nan(std::numeric_limits<double>::quiet_NaN());

    // Machine, bump test, actuator geometry and response.
    row("verbose 2", ".VerboseLevel", none, None, 2, 2);
    row("verbose 3 kept", ".VerboseLevel", 0, None, 3, 0);
    row("verbose 3 reset", ".VerboseLevel", none, 7, 3, 1);
    row("verbose text is 0", ".VerboseLevel", 2, None, QStringLiteral("loud"), 0);
    row("web length 10", ".Machine.WebLength", none, None, 10, 10.0);
    row("web length 1000", ".Machine.WebLength", none, None, 1000, 1000.0);
    row("web length 9", ".Machine.WebLength", 120, None, 9, 120.0);
    row("web length 1001", ".Machine.WebLength", 120, None, 1001, 120.0);
    row("web length text", ".Machine.WebLength", 120, None, QStringLiteral("long"), 120.0);
    row("web length 10.5", ".Machine.WebLength", 120, None, 10.5, 120.0);
    row("web length reset", ".Machine.WebLength", none, 5, 9, 100.0);
    row("calc mode 3", ".Machine.FlowRatio.CalcMode", none, None, 3, 3);
    row("calc mode 4 reset", ".Machine.FlowRatio.CalcMode", none, 9, 4, 0);
    row("flow reference 100", ".Machine.FlowRatio.Reference", none, None, 100.0, 100.0);
    row("flow reference 100.5", ".Machine.FlowRatio.Reference", 20.0, None, 100.5, 20.0);
    row("flow reference text is 0", ".Machine.FlowRatio.Reference", 20.0, None, QStringLiteral("x"), 0.0);
    // Qt reads the text "nan" as a number, NaN: out of every range, not a text that counts as 0.
    row("flow reference text nan", ".Machine.FlowRatio.Reference", 20.0, None, QStringLiteral("nan"), 20.0);
    row("flow reference reset", ".Machine.FlowRatio.Reference", none, 200, -1.0, 10.0);
    // A text beyond a double is a number out of range, not a text that is no number.
    row("flow reference text 1e400", ".Machine.FlowRatio.Reference", 20.0, None, QStringLiteral("1e400"), 20.0);
    row("zone high 10", ".BumpTest.ZoneHigh", none, None, 10, 10);
    row("zone high 11", ".BumpTest.ZoneHigh", 9, None, 11, 9);
    row("zone high reset", ".BumpTest.ZoneHigh", none, 0, 11, 9);
    row("zone low 1", ".BumpTest.ZoneLow", none, None, 1, 1);
    row("zone low 0 reset", ".BumpTest.ZoneLow", none, 0, 0, 2);
    row("zone low equal to high", ".BumpTest.ZoneLow", 2, None, 9, 2);
    row("databox low 0.5 reset", ".BumpTest.DataboxLow", none, 0, 0.5, 1.0);
    row("databox low 50.5", ".BumpTest.DataboxLow", none, None, 50.5, 50.5);
    row("databox low equal to high", ".BumpTest.DataboxLow", 1.0, None, 100.0, 1.0);
    row("databox high 101 reset", ".BumpTest.DataboxHigh", none, 0, 101.0, 100.0);
    row("databox high 80", ".BumpTest.DataboxHigh", none, None, 80.0, 80.0);
    row("databox high NaN", ".BumpTest.DataboxHigh", 90.0, None, nan, 90.0);
    row("relative gain -1000", ".Actuator.RelativeGain", none, None, -1000.0, -1000.0);
    row("relative gain 1000.5", ".Actuator.RelativeGain", 40.0, None, 1000.5, 40.0);
    row("relative gain reset", ".Actuator.RelativeGain", none, 5000, 1000.5, 50.0);
    row("relative gain text 1e400", ".Actuator.RelativeGain", 40.0, None, QStringLiteral("1e400"), 40.0);
    row("relative gain text -1e400", ".Actuator.RelativeGain", 40.0, None, QStringLiteral("-1e400"), 40.0);
    row("relative gain text 1e400 reset", ".Actuator.RelativeGain", none, 5000, QStringLiteral("1e400"), 50.0);
    row("relative gain text is 0", ".Actuator.RelativeGain", 40.0, None, QStringLiteral("x"), 0.0);
    row("gain reference 0", ".Actuator.GainReference", 60.0, None, 0.0, 60.0);
    row("gain reference 25000.5", ".Actuator.GainReference", 60.0, None, 25000.5, 25000.5);
    row("gain reference infinity", ".Actuator.GainReference", 60.0, None,
        std::numeric_limits<double>::infinity(), 60.0);
    row("gain reference reset", ".Actuator.GainReference", none, -1, 0.0, 45.0);
    row("response width 10", ".Actuator.Response.Width", none, None, 10.0, 10.0);
    row("response width 0.9 reset", ".Actuator.Response.Width", none, 20, 0.9, 3.0);
    row("response mode -1", ".Actuator.Response.Mode", none, None, -1.0, -1.0);
    row("response mode 2.5 reset", ".Actuator.Response.Mode", none, 5, 2.5, 0.0);
    row("actuator width 1001 reset", ".Actuator.PhysicalWidth", none, 0, 1001.0, 100.0);
    row("edge width 500", ".EdgeZone.WidthPercent", none, None, 500.0, 500.0);
    row("edge width 501 reset", ".EdgeZone.WidthPercent", none, -1, 501.0, 100.0);
    row("edge zones 5", ".EdgeZone.NbrPerSide", none, None, 5, 5);
    row("edge zones 6 kept", ".EdgeZone.NbrPerSide", 1, None, 6, 1);
    row("edge zones reset", ".EdgeZone.NbrPerSide", none, 9, 6, 0);
    row("shrinkage order 0 kept", ".Shrinkage.Order", 3, None, 0, 3);
    row("shrinkage order 10 reset", ".Shrinkage.Order", none, 12, 10, 5);
    row("shrinkage order 9", ".Shrinkage.Order", none, None, 9, 9);
    row("shrinkage edges 0.4 reset", ".Shrinkage.Edges", none, 0, 0.4, 2.0);
    row("shrinkage edges 10", ".Shrinkage.Edges", none, None, 10.0, 10.0);

    // Scanner profile checks, simulation, positions and modes.
    row("timeout 600.9", ".Scanner.Profile.Timeout", 100.0, None, 600.9, 100.0);
    row("timeout 600", ".Scanner.Profile.Timeout", none, None, 600.0, 600.0);
    row("profile maximum 10001 reset", ".Scanner.Profile.Maximum", none, -5, 10001.0, 1000.0);
    row("profile minimum -1 kept", ".Scanner.Profile.Minimum", 12.0, None, -1.0, 12.0);
    row("profile minimum reset", ".Scanner.Profile.Minimum", none, 20000, -1.0, 10.0);
    row("max 2-sigma reset", ".Scanner.Profile.Max2Sigma", none, 101, 101.0, 25.0);
    row("min width reset", ".Scanner.Profile.MinWidth", none, 101, 101.0, 50.0);
    row("edge limit reset", ".Scanner.Profile.EdgeLimit", none, 101, 101.0, 0.0);
    row("profile average 1", ".Simulation.ProfileAverage", none, None, 1.0, 1.0);
    row("profile average reset", ".Simulation.ProfileAverage", none, 0, 0.5, 45.0);
    row("edge databoxes 49", ".Simulation.EdgeDataboxes", none, None, 49, 49);
    row("edge databoxes 50 leave no profile", ".Simulation.EdgeDataboxes", 3, None, 50, 3);
    row("edge databoxes reset", ".Simulation.EdgeDataboxes", none, -1, 101, 4);
    row("noise reset", ".Simulation.RandomNoise", none, -1, 100.5, 0.4);
    row("walk reset", ".Simulation.RandomWalk", none, -1, 100.5, 0.2);
    row("bump reset", ".Simulation.RandomBump", none, -1, 1000.5, 50.0);
    row("lower offset -10", ".Simulation.LowerOffset", none, None, -10.0, -10.0);
    row("lower offset reset", ".Simulation.LowerOffset", none, 20, 10.5, 0.0);
    row("upper offset 11 kept", ".Simulation.UpperOffset", 2.0, None, 11.0, 2.0);
    row("scanner cycle tiny", ".Simulation.ScannerCycleTime", none, None, 0.0000005, 0.0000005);
    row("scanner cycle 1000.5", ".Simulation.ScannerCycleTime", 0.0, None, 1000.5, 0.0);
    row("deadband 1000", ".Actuator.Position.Deadband", none, None, 1000.0, 1000.0);
    row("deadband 1001 reset", ".Actuator.Position.Deadband", none, -3, 1001.0, 1.0);
    row("difference reset", ".Actuator.Difference.Maximum", none, -1, 10001.0, 0.0);
    row("bending reset", ".Actuator.Bending.Maximum", none, -1, 10001.0, 2500.0);
    row("stepping reset", ".Actuator.Stepping.Maximum", none, -1, 10001.0, 0.0);
    row("offsheet 4", ".Actuator.OffsheetZones.Mode", none, None, 4, 4);
    row("offsheet 5 reset", ".Actuator.OffsheetZones.Mode", none, 7, 5, 3);
    row("time constant reset", ".Actuator.TimeConstant", none, -1, 10001.0, 20.0);
    row("actuator cycle 1000.5", ".Actuator.SystemCycleTime", 0.0, None, 1000.5, 0.0);
    row("steps 100001", ".Actuator.StepsForFullRange", none, None, 100001, 100001);
    row("steps 100002 kept", ".Actuator.StepsForFullRange", 101, None, 100002, 101);
    row("steps reset", ".Actuator.StepsForFullRange", none, -5, 100002, 4001);
    row("global mode 4 kept", ".Actuator.GlobalMode", 2, None, 4, 2);
    row("global mode reset", ".Actuator.GlobalMode", none, 7, 4, 0);
    row("profile mode 2 reset", ".CdControl.Profile.Mode", none, 3, 2, 0);
    // A fraction names no mode: Qt would round 2.7 onto local mode 3.
    row("global mode 2.7 kept", ".Actuator.GlobalMode", 0, None, 2.7, 0);

    // Optimisation, filter and correlation.
    row("optimization mode 4 reset", ".CdControl.Optimization.Mode", none, 5, 4, 1);
    row("controls 100", ".CdControl.Optimization.Controls", none, None, 100.0, 100.0);
    row("controls reset", ".CdControl.Optimization.Controls", none, -1, 100.5, 90.0);
    row("smoothing reset", ".CdControl.Optimization.Smoothing", none, -1, 1000.5, 0.2);
    row("splitting reset", ".CdControl.Optimization.Splitting", none, -1, 1000.5, 0.0);
    row("2-sigma limit reset", ".FilteredProfile.2SigmaLimit", none, 11, 10.5, 2.5);
    row("sensor delta filter 100", ".CdControl.SensorDelta.Filter", none, None, 100, 100.0);
    row("sensor delta filter reset", ".CdControl.SensorDelta.Filter", none, -1, 101, 1.0);
    row("correlation filter reset", ".CdControl.Correlation.Filter", none, -1, 101, 5.0);
    row("weight limit reset", ".CdControl.Correlation.Weight.Limit", none, -1, 100.5, 0.0);
    row("correlation mode 3 reset", ".CdControl.Correlation.Mode", none, 9, 3, 2);
    row("correlation limit reset", ".CdControl.Correlation.Limit", none, -1, 100.5, 20.0);
    row("correlation range 11 reset", ".CdControl.Correlation.Range", none, -1, 11, 5);
    row("correlation depth 480", ".CdControl.Correlation.Depth", none, None, 480, 480);
    row("correlation depth 481 kept", ".CdControl.Correlation.Depth", 12, None, 481, 12);
    row("correlation depth reset", ".CdControl.Correlation.Depth", none, -3, 481, 10);
}

void TestCdBindings::scalarBinding()
{
    QFETCH(QString, name);
    QFETCH(QVariant, preset);
    QFETCH(double, engineBefore);
    QFETCH(QVariant, written);
    QFETCH(QVariant, inForce);

    if (preset.isValid()) {
        write(name, preset);
        QCOMPARE(value(name).toDouble(), preset.toDouble());
    }
    if (!std::isnan(engineBefore)) {
        const Setter set = setterOf(name);
        QVERIFY2(set, qPrintable(name));
        runIn(plugin, [&] { set(in(), engineBefore); });
    }
    write(name, written);
    const QVariant shown = value(name);
    QVERIFY2(shown.toDouble() == inForce.toDouble(),
             qPrintable(QStringLiteral("%1 shows %2").arg(name, shown.toString())));
}

void TestCdBindings::mixingHeldAsFraction()
{
    const QString name = QStringLiteral(".Scanner.Profile.Mixing");
    write(name, 33.3);
    QCOMPARE(in()->ScannerProfileMixing, 0.333);
    QCOMPARE(value(name).toDouble(), 33.3);
    // Refused: the fraction in force stays and the publication shows it again.
    write(name, 150.0);
    QCOMPARE(in()->ScannerProfileMixing, 0.333);
    QCOMPARE(value(name).toDouble(), 33.3);
    runIn(plugin, [&] { in()->ScannerProfileMixing = 5.0; });
    write(name, -1.0);
    QCOMPARE(in()->ScannerProfileMixing, 0.0);
    QCOMPARE(value(name).toDouble(), 0.0);
}

void TestCdBindings::filterDepthBounds_data()
{
    QTest::addColumn<double>("parameter");
    QTest::addColumn<double>("adaption");
    QTest::addColumn<int>("globalMode");
    QTest::addColumn<double>("parameterInForce");
    QTest::addColumn<double>("adaptionInForce");
    QTest::addColumn<int>("minimum");
    QTest::addColumn<int>("maximum");
    QTest::addColumn<int>("counter");

    QTest::newRow("exponential 0.2, adaption off") << 0.2 << 0.0 << 0 << 0.2 << 0.0 << 4 << 4 << 4;
    QTest::newRow("depth 6, adaption 8") << 6.0 << 8.0 << 0 << 6.0 << 8.0 << 6 << 8 << 6;
    QTest::newRow("depth 6, adaption 4 raised") << 6.0 << 4.0 << 0 << 6.0 << 6.0 << 6 << 6 << 6;
    QTest::newRow("0.77 with adaption 0.2") << 0.77 << 0.2 << 0 << 0.77 << 0.2 << 4 << 10 << 4;
    QTest::newRow("depth 8, adaption 0") << 8.0 << 0.0 << 0 << 8.0 << 0.0 << 8 << 8 << 8;
    QTest::newRow("odd depth 5 refused") << 5.0 << 8.0 << 0 << 8.0 << 8.0 << 8 << 8 << 8;
    QTest::newRow("1.5 refused") << 1.5 << 8.0 << 0 << 8.0 << 8.0 << 8 << 8 << 8;
    QTest::newRow("depth 100") << 100.0 << 0.0 << 0 << 100.0 << 0.0 << 100 << 100 << 100;
    QTest::newRow("depth 102 refused") << 102.0 << 0.0 << 0 << 100.0 << 0.0 << 100 << 100 << 100;
    QTest::newRow("manual mode: counter 0") << 4.0 << 8.0 << 2 << 4.0 << 8.0 << 4 << 8 << 0;
}

void TestCdBindings::filterDepthBounds()
{
    QFETCH(double, parameter);
    QFETCH(double, adaption);
    QFETCH(int, globalMode);
    QFETCH(double, parameterInForce);
    QFETCH(double, adaptionInForce);
    QFETCH(int, minimum);
    QFETCH(int, maximum);
    QFETCH(int, counter);

    write(QStringLiteral(".Actuator.GlobalMode"), globalMode);
    write(QStringLiteral(".FilteredProfile.Parameter"), parameter);
    write(QStringLiteral(".FilteredProfile.Adaption"), adaption);
    QCOMPARE(value(QStringLiteral(".FilteredProfile.Parameter")).toDouble(), parameterInForce);
    QCOMPARE(value(QStringLiteral(".FilteredProfile.Adaption")).toDouble(), adaptionInForce);
    QCOMPARE(in()->FilterDepthMinimum, minimum);
    QCOMPARE(in()->FilterDepthMaximum, maximum);
    QCOMPARE(value(QStringLiteral(".CdControl.Counter")).toInt(), counter);
    write(QStringLiteral(".Actuator.GlobalMode"), 0);
}

void TestCdBindings::narrowerAdaptionLimitsTheDepthInUse_data()
{
    QTest::addColumn<double>("parameter");
    QTest::addColumn<double>("wider");
    QTest::addColumn<int>("adapted");
    QTest::addColumn<double>("narrower");
    QTest::addColumn<double>("adaptionInForce");
    QTest::addColumn<int>("maximum");
    QTest::addColumn<int>("depth");

    QTest::newRow("depth 6, adaption 20 then 12") << 6.0 << 20.0 << 20 << 12.0 << 12.0 << 12 << 12;
    QTest::newRow("depth 6, adaption 20 then 6") << 6.0 << 20.0 << 20 << 6.0 << 6.0 << 6 << 6;
    QTest::newRow("depth 6, adaption 20 then 4 raised") << 6.0 << 20.0 << 20 << 4.0 << 6.0 << 6 << 6;
    QTest::newRow("factor 0.77, adaption 0.2 then 0.77") << 0.77 << 0.2 << 10 << 0.77 << 0.77 << 4 << 4;
    QTest::newRow("depth 6, adaption 20 then off") << 6.0 << 20.0 << 20 << 0.0 << 0.0 << 6 << 6;
}

// The depth in use has grown towards the maximum of a wider adaption when the operator narrows
// it: the depth comes back inside the new maximum (and so does the counter of profiles to the
// next action). Left beyond it, the adaption would never move it again, and a moving average
// deeper than the one allowed would filter every profile from then on.
void TestCdBindings::narrowerAdaptionLimitsTheDepthInUse()
{
    QFETCH(double, parameter);
    QFETCH(double, wider);
    QFETCH(int, adapted);
    QFETCH(double, narrower);
    QFETCH(double, adaptionInForce);
    QFETCH(int, maximum);
    QFETCH(int, depth);

    write(QStringLiteral(".FilteredProfile.Parameter"), parameter);
    write(QStringLiteral(".FilteredProfile.Adaption"), wider);
    runIn(plugin, [&] {
        QVERIFY(in()->FilterDepthMaximum >= adapted);
        in()->FilterDepth = adapted;
        in()->ControlCounter = adapted;
    });
    write(QStringLiteral(".FilteredProfile.Adaption"), narrower);
    QCOMPARE(value(QStringLiteral(".FilteredProfile.Adaption")).toDouble(), adaptionInForce);
    QCOMPARE(in()->FilterDepthMaximum, maximum);
    QCOMPARE(in()->FilterDepth, depth);
    QCOMPARE(value(QStringLiteral(".CdControl.Counter")).toInt(), depth);
    write(QStringLiteral(".FilteredProfile.Parameter"), 4.0);
    write(QStringLiteral(".FilteredProfile.Adaption"), 8.0);
}

void TestCdBindings::depthBoundsOfANewParameterComeBackAfterARestart_data()
{
    QTest::addColumn<double>("parameter");
    QTest::addColumn<double>("adaption");
    QTest::addColumn<double>("newParameter");
    QTest::addColumn<double>("adaptionInForce");
    QTest::addColumn<int>("minimum");
    QTest::addColumn<int>("maximum");

    // An adaption factor allows 4 depths and one more per 0.1 step down from the filter factor.
    QTest::newRow("factor 0.77 then 0.3, adaption 0.2") << 0.77 << 0.2 << 0.3 << 0.2 << 4 << 5;
    QTest::newRow("factor 0.3 then depth 6, adaption 0.2") << 0.3 << 0.2 << 6.0 << 0.2 << 6 << 62;
    QTest::newRow("depth 6 then factor 0.77, adaption 0.2") << 6.0 << 0.2 << 0.77 << 0.2 << 4 << 10;
    QTest::newRow("depth 20 then factor 0.2, adaption 0.5") << 20.0 << 0.5 << 0.2 << 0.5 << 4 << 4;
    // An adaption depth is the maximum whatever the filter, but never below its depth.
    QTest::newRow("depth 6 then 20, adaption 8 raised") << 6.0 << 8.0 << 20.0 << 20.0 << 20 << 20;
    QTest::newRow("depth 20 then 6, adaption 30") << 20.0 << 30.0 << 6.0 << 30.0 << 6 << 30;
    QTest::newRow("depth 6 then factor 0.5, adaption off") << 6.0 << 0.0 << 0.5 << 0.0 << 4 << 4;
}

// The filter parameter changed under an adaption already in force: the bounds of the filter depth
// are the ones these two settings give, as the next start derives them from the two stored.
void TestCdBindings::depthBoundsOfANewParameterComeBackAfterARestart()
{
    QFETCH(double, parameter);
    QFETCH(double, adaption);
    QFETCH(double, newParameter);
    QFETCH(double, adaptionInForce);
    QFETCH(int, minimum);
    QFETCH(int, maximum);

    const auto bounds = [this] {
        QPair<int, int> held;
        runIn(plugin, [&] { held = qMakePair(in()->FilterDepthMinimum, in()->FilterDepthMaximum); });
        return held;
    };
    CdControl* const shared = plugin;
    const tarl::PLUGINID sharedId = pluginId;
    const QString database = harness->tempPath() + QStringLiteral("/bounds-%1.cdcontrol.db")
                                                       .arg(QString::fromLatin1(QTest::currentDataTag()))
                                                       .replace(QLatin1Char(' '), QLatin1Char('-'));
    load(QStringLiteral("bounds"), database);
    QVERIFY(in());
    stopCycles();
    write(QStringLiteral(".FilteredProfile.Parameter"), parameter);
    write(QStringLiteral(".FilteredProfile.Adaption"), adaption);
    write(QStringLiteral(".FilteredProfile.Parameter"), newParameter);
    QCOMPARE(value(QStringLiteral(".FilteredProfile.Parameter")).toDouble(), newParameter);
    QCOMPARE(value(QStringLiteral(".FilteredProfile.Adaption")).toDouble(), adaptionInForce);
    const QPair<int, int> running = bounds();
    unload();

    load(QStringLiteral("bounds"), database);
    QVERIFY(in());
    const QPair<int, int> restarted = bounds();
    const double parameterShown = value(QStringLiteral(".FilteredProfile.Parameter")).toDouble();
    const double adaptionShown = value(QStringLiteral(".FilteredProfile.Adaption")).toDouble();
    unload();
    plugin = shared;
    pluginId = sharedId;
    instanceName = Instance;

    QCOMPARE(running, qMakePair(minimum, maximum));
    QCOMPARE(parameterShown, newParameter);
    QCOMPARE(adaptionShown, adaptionInForce);
    QCOMPARE(restarted, running);
}

void TestCdBindings::timersFollowTheirSettings()
{
    auto timer = [this](int i) { return in()->timers().at(i); };
    int interval = -1;
    bool active = true;
    auto sample = [&](int i) {
        runIn(plugin, [&] {
            interval = timer(i)->interval();
            active = timer(i)->isActive();
        });
    };
    // 0: scanner profile time-out, 2: simulated scanner cycle, 3: actuator cycle.
    write(QStringLiteral(".Scanner.Profile.Timeout"), 0.5);
    sample(0);
    QVERIFY(active);
    QCOMPARE(interval, 500);
    write(QStringLiteral(".Scanner.Profile.Timeout"), 0.0);
    sample(0);
    QVERIFY(!active);
    sample(6);
    QVERIFY2(!active, "no scanner link watchdog without a time-out");
    write(QStringLiteral(".Scanner.Profile.Timeout"), 120.0);
    sample(0);
    QVERIFY(active);
    QCOMPARE(interval, 120000);

    write(QStringLiteral(".Simulation.ScannerCycleTime"), 2.5);
    sample(2);
    QVERIFY(active);
    QCOMPARE(interval, 2500);
    write(QStringLiteral(".Simulation.ScannerCycleTime"), 0.0000005);
    sample(2);
    QVERIFY(!active);
    // Below a millisecond: every millisecond, not at every turn of the event loop.
    write(QStringLiteral(".Simulation.ScannerCycleTime"), 0.0005);
    sample(2);
    QVERIFY(active);
    QCOMPARE(interval, 1);
    write(QStringLiteral(".Simulation.ScannerCycleTime"), 0.0);

    write(QStringLiteral(".Actuator.SystemCycleTime"), 7.0);
    sample(3);
    QVERIFY(active);
    QCOMPARE(interval, 7000);
    write(QStringLiteral(".Actuator.SystemCycleTime"), 0.0009);
    sample(3);
    QVERIFY(active);
    QCOMPARE(interval, 1);
    write(QStringLiteral(".Actuator.SystemCycleTime"), 0.0);
    sample(3);
    QVERIFY(!active);
}

void TestCdBindings::runningTimerKeptForAPeriodThatIsNoNumber_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("timer"); // 0: scanner profile time-out, 2: simulated scanner, 3: actuator cycle
    QTest::addColumn<double>("period");
    QTest::addColumn<QVariant>("written");
    const QVariant nan(std::numeric_limits<double>::quiet_NaN());
    const QVariant inf(std::numeric_limits<double>::infinity());
    QTest::newRow("time-out NaN") << ".Scanner.Profile.Timeout" << 0 << 120.0 << nan;
    QTest::newRow("time-out inf") << ".Scanner.Profile.Timeout" << 0 << 120.0 << inf;
    QTest::newRow("time-out text") << ".Scanner.Profile.Timeout" << 0 << 120.0 << QVariant(QStringLiteral("off"));
    QTest::newRow("scanner cycle NaN") << ".Simulation.ScannerCycleTime" << 2 << 300.0 << nan;
    QTest::newRow("scanner cycle -inf") << ".Simulation.ScannerCycleTime" << 2 << 300.0 << QVariant(-qInf());
    QTest::newRow("actuator cycle inf") << ".Actuator.SystemCycleTime" << 3 << 300.0 << inf;
    QTest::newRow("actuator cycle text") << ".Actuator.SystemCycleTime" << 3 << 300.0 << QVariant(QString());
}

// A period that is no number, written while the timer runs, neither stops the supervision, the
// simulation or the actuator model, nor starts its period anew: the running period goes on and
// the publication shows it again.
void TestCdBindings::runningTimerKeptForAPeriodThatIsNoNumber()
{
    QFETCH(QString, name);
    QFETCH(int, timer);
    QFETCH(double, period);
    QFETCH(QVariant, written);
    const auto stopAgain = qScopeGuard([&] { write(name, 0.0); });
    const int periodMs = int(period * 1000.0);
    auto remaining = [&] {
        int ms = -1;
        runIn(plugin, [&] {
            QTimer* t = in()->timers().at(timer);
            ms = t->isActive() && t->interval() == periodMs ? t->remainingTime() : -1;
        });
        return ms;
    };
    write(name, period);
    QVERIFY(remaining() > 0);
    // A second of the period has run, so that a restart would show.
    QTRY_VERIFY_WITH_TIMEOUT(remaining() < periodMs - 1000, 30000);
    const int before = remaining();
    write(name, written);
    const int after = remaining();
    QVERIFY2(after >= 0 && after <= before, qPrintable(QStringLiteral("%1 ms left, %2 before").arg(after).arg(before)));
    QCOMPARE(value(name).toDouble(), period);
}

void TestCdBindings::zoneModesAndImpactModes()
{
    write(QStringLiteral(".Actuator.ZoneMode"), varray({0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    // Two values at index 3: zones 4 and 5; a refused element keeps its mode.
    write(QStringLiteral(".Actuator.ZoneMode"), varray({2, 1}), 3);
    QCOMPARE(vlist(values(QStringLiteral(".Actuator.ZoneMode"))),
             (QVariantList{0, 0, 0, 2, 1, 0, 0, 0, 0, 0}));
    QCOMPARE(vlist(values(QStringLiteral(".Impact.ZoneModes"))),
             (QVariantList{false, false, false, true, false, false, false, false, false, false}));
    // A fraction names no mode either: 2.7 would be local mode 3.
    write(QStringLiteral(".Actuator.ZoneMode"), varray({9, QStringLiteral("x"), 2.7}), 3);
    QCOMPARE(vlist(values(QStringLiteral(".Actuator.ZoneMode"))),
             (QVariantList{0, 0, 0, 2, 1, 0, 0, 0, 0, 0}));
    // Modes written as a text or a real are taken, and shown as the whole numbers they are.
    write(QStringLiteral(".Actuator.ZoneMode"), varray({QStringLiteral("1"), 2.0}), 3);
    QCOMPARE(vlist(values(QStringLiteral(".Actuator.ZoneMode"))),
             (QVariantList{0, 0, 0, 1, 2, 0, 0, 0, 0, 0}));
    for (const QVariant& mode : values(QStringLiteral(".Actuator.ZoneMode")))
        QCOMPARE(mode.userType(), int(QMetaType::Int));
    write(QStringLiteral(".Actuator.ZoneMode"), varray({2, 1}), 3);
    // Beyond the array: nothing changes, the publication is set back to the modes in force.
    write(QStringLiteral(".Actuator.ZoneMode"), varray({3, 3}), 9);
    QCOMPARE(in()->ActuatorZoneMode.at(9), 0);
    QCOMPARE(values(QStringLiteral(".Actuator.ZoneMode")).value(9).toInt(), 0);
    write(QStringLiteral(".Actuator.ZoneMode"), varray({0, 0}), 3);
}

using ArraySlot = void (CdControlInstance::*)(const TarnVArray&, int, const QVariant&);
Q_DECLARE_METATYPE(ArraySlot)

void TestCdBindings::arrayUpdateAtTheLargestIndex_data()
{
    QTest::addColumn<ArraySlot>("slot");
    QTest::addColumn<QString>("publication");
    QTest::newRow("frequencies") << ArraySlot(&CdControlInstance::UpdateCdControlOptimizationFrequencies)
                                 << ".CdControl.Optimization.Frequencies";
    QTest::newRow("zone modes") << ArraySlot(&CdControlInstance::UpdateActuatorZoneMode) << ".Actuator.ZoneMode";
    QTest::newRow("grade codes") << ArraySlot(&CdControlInstance::UpdateGradeCodeTable) << ".Grade.CodeTable";
    QTest::newRow("grade models") << ArraySlot(&CdControlInstance::UpdateNbrGradeModels) << ".NbrGradeModels";
    QTest::newRow("grade enable") << ArraySlot(&CdControlInstance::UpdateGradeEnableModels)
                                  << ".Grade.EnableModels";
    QTest::newRow("stored setpoint texts") << ArraySlot(&CdControlInstance::UpdateActuatorStoredSetpointTexts)
                                           << ".Actuator.StoredSetpoint.Texts";
    QTest::newRow("target profile texts") << ArraySlot(&CdControlInstance::UpdateMappedTargetProfileTexts)
                                          << ".MappedTargetProfile.Texts";
    QTest::newRow("raw flags") << ArraySlot(&CdControlInstance::UpdateScannerProfileRawFlags)
                               << ".Scanner.Profile.RawFlags";
}

// An index just below the largest int plus the values' count must not pass the bound check by
// wrapping round to a negative end, and so reach an element far past the array.
void TestCdBindings::arrayUpdateAtTheLargestIndex()
{
    QFETCH(ArraySlot, slot);
    QFETCH(QString, publication);
    const TarnVArray before = values(publication);
    QVERIFY2(!before.isEmpty(), qPrintable(publication));
    for (const int count : {1, 2}) {
        TarnVArray many;
        for (int i = 0; i < count; ++i)
            many.append(1);
        runIn(plugin, [&] { (in()->*slot)(many, std::numeric_limits<int>::max() - count + 2, QVariant()); });
    }
    QCOMPARE(vlist(values(publication)), vlist(before));
}

void TestCdBindings::globalModeMalformedUpdateRestores()
{
    write(QStringLiteral(".Actuator.GlobalMode"), 2);
    QCOMPARE(in()->ActuatorGlobalMode, 2);
    write(QStringLiteral(".Actuator.GlobalMode"), varray({0, 0}));
    QCOMPARE(in()->ActuatorGlobalMode, 2);
    QCOMPARE(value(QStringLiteral(".Actuator.GlobalMode")).toInt(), 2);
    write(QStringLiteral(".Actuator.GlobalMode"), 0);
    QCOMPARE(in()->ActuatorGlobalMode, 0);
}

void TestCdBindings::derivedDataboxWidth_data()
{
    QTest::addColumn<int>("zoneLow");
    QTest::addColumn<int>("zoneHigh");
    QTest::addColumn<double>("databoxLow");
    QTest::addColumn<double>("databoxHigh");
    QTest::addColumn<double>("actuatorWidth");
    QTest::addColumn<double>("databoxWidth");
    // 6 x 50 / 70 x 0.97 = 4.1571.., rounded half up to three decimals.
    QTest::newRow("rounded down") << 2 << 8 << 10.0 << 80.0 << 50.0 << 4.157;
    // 1 x 2.5 / 50 x 0.97 = 0.0485: half way, which only the stated order of the product keeps
    // at 0.0485 (0.97 taken first gives 0.04849.. and rounds down).
    QTest::newRow("half way") << 2 << 3 << 10.0 << 60.0 << 2.5 << 0.049;
    // A reversed bump test gives a width below 0, which the mapping fit cannot use: the width in
    // force stays (None), whichever pair is reversed.
    QTest::newRow("zones reversed") << 9 << 3 << 10.0 << 80.0 << 50.0 << None;
    QTest::newRow("databoxes reversed") << 2 << 8 << 90.0 << 10.0 << 50.0 << None;
    QTest::newRow("both reversed") << 9 << 3 << 80.0 << 10.0 << 50.0 << 4.157;
}

void TestCdBindings::derivedDataboxWidth()
{
    QFETCH(int, zoneLow);
    QFETCH(int, zoneHigh);
    QFETCH(double, databoxLow);
    QFETCH(double, databoxHigh);
    QFETCH(double, actuatorWidth);
    QFETCH(double, databoxWidth);
    if (std::isnan(databoxWidth))
        databoxWidth = value(QStringLiteral(".Databox.PhysicalWidth")).toDouble();
    write(QStringLiteral(".BumpTest.ZoneLow"), zoneLow);
    write(QStringLiteral(".BumpTest.ZoneHigh"), zoneHigh);
    write(QStringLiteral(".BumpTest.DataboxLow"), databoxLow);
    write(QStringLiteral(".BumpTest.DataboxHigh"), databoxHigh);
    write(QStringLiteral(".Actuator.PhysicalWidth"), actuatorWidth);
    QCOMPARE(in()->BumpTestZoneLow, zoneLow);
    QCOMPARE(in()->BumpTestDataboxHigh, databoxHigh);
    QCOMPARE(value(QStringLiteral(".Databox.PhysicalWidth")).toDouble(), databoxWidth);
    QCOMPARE(in()->DataboxPhysicalWidth, databoxWidth);
    write(QStringLiteral(".Databox.PhysicalWidth"), 1001.0);
    QCOMPARE(value(QStringLiteral(".Databox.PhysicalWidth")).toDouble(), databoxWidth);
    QCOMPARE(in()->DataboxPhysicalWidth, databoxWidth);
    write(QStringLiteral(".Databox.PhysicalWidth"), 5.5);
    QCOMPARE(in()->DataboxPhysicalWidth, 5.5);
}

// The edge zones give the zone coordinates of the whole model: the ratio and the mapping fitted
// from the bump test follow a change of them at once, as the target profile and the correlation,
// which measure zone distances themselves, do.
void TestCdBindings::edgeZonesReshapeTheModel()
{
    write(QStringLiteral(".EdgeZone.NbrPerSide"), 0);
    // The two ends of a bump test never coincide: each is moved clear of the other first.
    write(QStringLiteral(".BumpTest.ZoneHigh"), 10);
    write(QStringLiteral(".BumpTest.ZoneLow"), 2);
    write(QStringLiteral(".BumpTest.ZoneHigh"), 9);
    write(QStringLiteral(".BumpTest.DataboxHigh"), 100.0);
    write(QStringLiteral(".BumpTest.DataboxLow"), 10.0);
    write(QStringLiteral(".BumpTest.DataboxHigh"), 75.0);
    write(QStringLiteral(".EdgeZone.WidthPercent"), 50.0);
    write(QStringLiteral(".CdControl.CalculateMapping"), true);
    QCOMPARE(in()->BumpTestZoneLow, 2);
    QCOMPARE(in()->BumpTestZoneHigh, 9);
    QCOMPARE(in()->BumpTestDataboxLow, 10.0);
    QCOMPARE(in()->BumpTestDataboxHigh, 75.0);
    QCOMPARE(in()->DataboxesPerZone, 65.0 / 7.0);
    const double middleBefore = in()->CdControlMapping.at(4);

    // Zones 1, 2, 9 and 10 are half as wide: zones 2 and 9 lie 0.25 + 6 + 0.25 zones apart.
    write(QStringLiteral(".EdgeZone.NbrPerSide"), 2);
    QCOMPARE(in()->DataboxesPerZone, 65.0 / 6.5);
    QCOMPARE(in()->CdControlMapping.at(1), 10.0);
    QCOMPARE(in()->CdControlMapping.at(8), 75.0);
    QVERIFY(in()->CdControlMapping.at(4) != middleBefore);
    QCOMPARE(values(QStringLiteral(".CdControl.Mapping")).value(4).toDouble(), in()->CdControlMapping.at(4));

    // Full-width edge zones are no edge zones.
    write(QStringLiteral(".EdgeZone.WidthPercent"), 100.0);
    QCOMPARE(in()->DataboxesPerZone, 65.0 / 7.0);
    QCOMPARE(in()->CdControlMapping.at(4), middleBefore);
    write(QStringLiteral(".EdgeZone.NbrPerSide"), 0);
}

void TestCdBindings::positionRangeCannotCollapse()
{
    write(QStringLiteral(".Actuator.Position.Maximum"), 20.0);
    write(QStringLiteral(".Actuator.Position.Minimum"), -20.0);
    QCOMPARE(value(QStringLiteral(".Actuator.Position.Maximum")).toDouble(), 20.0);
    // The CD range followed into the new actuator range.
    QCOMPARE(value(QStringLiteral(".CdControl.Position.Maximum")).toDouble(), 20.0);
    QCOMPARE(value(QStringLiteral(".CdControl.Position.Minimum")).toDouble(), -20.0);
    // The deadband stays below the span of 40.
    write(QStringLiteral(".Actuator.Position.Deadband"), 30.0);
    QCOMPARE(value(QStringLiteral(".Actuator.Position.Deadband")).toDouble(), 30.0);
    write(QStringLiteral(".Actuator.Position.Deadband"), 40.0);
    QCOMPARE(value(QStringLiteral(".Actuator.Position.Deadband")).toDouble(), 30.0);
    // Nor does the range shrink to the deadband or below it, from either end.
    write(QStringLiteral(".Actuator.Position.Maximum"), 5.0);
    QCOMPARE(value(QStringLiteral(".Actuator.Position.Maximum")).toDouble(), 20.0);
    write(QStringLiteral(".Actuator.Position.Minimum"), -10.0);
    QCOMPARE(value(QStringLiteral(".Actuator.Position.Minimum")).toDouble(), -20.0);
    write(QStringLiteral(".Actuator.Position.Minimum"), -11.0);
    QCOMPARE(in()->ActuatorPositionMinimum, -11.0);
    write(QStringLiteral(".Actuator.Position.Minimum"), -20.0);
    // A maximum below the minimum is refused and shown as the one in force.
    write(QStringLiteral(".Actuator.Position.Maximum"), -30.0);
    QCOMPARE(value(QStringLiteral(".Actuator.Position.Maximum")).toDouble(), 20.0);
    write(QStringLiteral(".CdControl.Position.Average"), 25.0);
    QCOMPARE(value(QStringLiteral(".CdControl.Position.Average")).toDouble(), 0.0);
    write(QStringLiteral(".Actuator.Position.Deadband"), 1.0);
    write(QStringLiteral(".Actuator.Position.Maximum"), 2000.0);
    write(QStringLiteral(".Actuator.Position.Minimum"), -2000.0);
    QCOMPARE(in()->ActuatorPositionMinimum, -2000.0);
}

void TestCdBindings::movementModelSwitchedOff_data()
{
    QTest::addColumn<QString>("setting");
    QTest::addColumn<double>("written");
    QTest::addColumn<double>("real");
    QTest::addColumn<double>("setpoint");
    QTest::newRow("time constant into the direct regime") << ".Actuator.TimeConstant" << 20.0 << 50.0 << 100.0;
    QTest::newRow("cycle time 0") << ".Actuator.SystemCycleTime" << 0.0 << 60.0 << 120.0;
}

// While the movement model runs, the feedbacks lag behind the real feedbacks and the real
// setpoints are its commands. Switched off, it no longer moves either of them: the feedbacks must
// be the real feedbacks and the real setpoints follow the setpoints at once, not only at the
// next setpoint change (with actuators at rest, no feedback update ever comes).
void TestCdBindings::movementModelSwitchedOff()
{
    QFETCH(QString, setting);
    QFETCH(double, written);
    QFETCH(double, real);
    QFETCH(double, setpoint);
    write(QStringLiteral(".Actuator.NoRealFeedbacks"), false);
    write(QStringLiteral(".Actuator.TimeConstant"), 150.0);
    write(QStringLiteral(".Actuator.SystemCycleTime"), 5.0);
    const int zones = in()->NbrZones;
    QVERIFY(zones > 0);
    TarnVArray reals, setpoints;
    for (int i = 0; i < zones; ++i) {
        reals.append(real);
        setpoints.append(setpoint);
    }
    write(QStringLiteral(".Actuator.FeedbackReal.Array"), reals);
    write(QStringLiteral(".Actuator.Setpoint.Array"), setpoints);
    // Still modelled: neither followed yet.
    QVERIFY(values(QStringLiteral(".Actuator.Feedback.Array")).value(0).toDouble() != real);
    QVERIFY(values(QStringLiteral(".Actuator.SetpointReal.Array")).value(0).toDouble() != setpoint);

    write(setting, written);
    const TarnVArray feedbacks = values(QStringLiteral(".Actuator.Feedback.Array"));
    const TarnVArray commands = values(QStringLiteral(".Actuator.SetpointReal.Array"));
    QCOMPARE(feedbacks.size(), zones);
    QCOMPARE(commands.size(), zones);
    for (int i = 0; i < zones; ++i) {
        QCOMPARE(feedbacks.at(i).toDouble(), real);
        QCOMPARE(commands.at(i).toDouble(), setpoint);
    }
    QCOMPARE(in()->ActuatorFeedbackArray.value(zones - 1), real);
    QCOMPARE(in()->ActuatorSetpointRealArray.value(zones - 1), setpoint);

    write(QStringLiteral(".Actuator.TimeConstant"), 20.0);
    write(QStringLiteral(".Actuator.SystemCycleTime"), 5.0);
    write(QStringLiteral(".Actuator.NoRealFeedbacks"), true);
}

// Settings that are checked against each other (the five positions, the two ends of the bump
// test) are restored one after the other. A stored set must not be checked against the defaults
// of those not restored yet: a range wholly outside them, or a bump test reversed onto the last
// zone or databox, would be refused and its stored limit lost for good. The CD control may not
// move the actuators beyond what the operator set before the restart, nor map the zones mirrored.
void TestCdBindings::settingsOfOneRangeComeBackAfterARestart_data()
{
    QTest::addColumn<QStringList>("order");
    QTest::addColumn<QVariantList>("written");
    QTest::addColumn<QVariantList>("stored"); // put into the rows directly (none: empty)
    QTest::addColumn<QStringList>("shown");
    QTest::addColumn<QVariantList>("inForce"); // after the restart, in the order of shown

    const QString aMax = QStringLiteral(".Actuator.Position.Maximum");
    const QString aMin = QStringLiteral(".Actuator.Position.Minimum");
    const QString cMax = QStringLiteral(".CdControl.Position.Maximum");
    const QString cMin = QStringLiteral(".CdControl.Position.Minimum");
    const QString cAvg = QStringLiteral(".CdControl.Position.Average");
    const QStringList positions{aMin, aMax, cMin, cAvg, cMax};
    QTest::newRow("CD range below the CD minimum's default")
        << QStringList{cMin, cAvg, cMax} << QVariantList{-1800.0, -1600.0, -1500.0} << QVariantList() << positions
        << QVariantList{-2000.0, 2000.0, -1800.0, -1600.0, -1500.0};
    QTest::newRow("CD range above the CD maximum's default")
        << QStringList{cMax, cAvg, cMin} << QVariantList{1900.0, 1600.0, 1500.0} << QVariantList() << positions
        << QVariantList{-2000.0, 2000.0, 1500.0, 1600.0, 1900.0};
    QTest::newRow("actuator range below the actuator minimum's default")
        << QStringList{aMin, aMax} << QVariantList{-5000.0, -3000.0} << QVariantList() << positions
        << QVariantList{-5000.0, -3000.0, -5000.0, -3000.0, -3000.0};
    QTest::newRow("actuator range above the actuator maximum's default")
        << QStringList{aMax, aMin, cAvg, cMin} << QVariantList{8000.0, 5000.0, 6000.0, 5500.0} << QVariantList()
        << positions << QVariantList{5000.0, 8000.0, 5500.0, 6000.0, 8000.0};
    // An older installation's rows: an actuator minimum above its maximum.
    QTest::newRow("a stored pair out of order keeps the defaults")
        << QStringList{aMin, aMax} << QVariantList{-100.0, 100.0} << QVariantList{300.0, 200.0} << positions
        << QVariantList{-2000.0, 2000.0, -100.0, 0.0, 100.0};

    const QString zLow = QStringLiteral(".BumpTest.ZoneLow");
    const QString zHigh = QStringLiteral(".BumpTest.ZoneHigh");
    const QString dLow = QStringLiteral(".BumpTest.DataboxLow");
    const QString dHigh = QStringLiteral(".BumpTest.DataboxHigh");
    const QStringList bumpTest{zLow, zHigh, dLow, dHigh};
    // 10 zones and 100 databoxes: the defaults are zones 2 .. 9 and databoxes 1 .. 100.
    QTest::newRow("bump test from the last zone but one")
        << QStringList{zHigh, zLow} << QVariantList{10, 9} << QVariantList() << bumpTest
        << QVariantList{9, 10, 1.0, 100.0};
    QTest::newRow("bump test reversed from the last databox")
        << QStringList{dLow, dHigh, dLow} << QVariantList{50.0, 1.0, 100.0} << QVariantList() << bumpTest
        << QVariantList{2, 9, 100.0, 1.0};

    const QString fParameter = QStringLiteral(".FilteredProfile.Parameter");
    const QString fAdaption = QStringLiteral(".FilteredProfile.Adaption");
    const QStringList filter{fParameter, fAdaption};
    // The parameter is restored before the adaption: a depth above the adaption's constructor
    // value must not raise the restored adaption.
    QTest::newRow("filter depth with a wider adaption")
        << QStringList{fParameter, fAdaption} << QVariantList{20.0, 30.0} << QVariantList() << filter
        << QVariantList{20.0, 30.0};
    QTest::newRow("filter depth with an adaption factor")
        << QStringList{fParameter, fAdaption} << QVariantList{20.0, 0.2} << QVariantList() << filter
        << QVariantList{20.0, 0.2};
    QTest::newRow("adaption raised to the filter depth")
        << QStringList{fAdaption, fParameter} << QVariantList{10.0, 20.0} << QVariantList() << filter
        << QVariantList{20.0, 20.0};
}

void TestCdBindings::settingsOfOneRangeComeBackAfterARestart()
{
    QFETCH(QStringList, order);
    QFETCH(QVariantList, written);
    QFETCH(QVariantList, stored);
    QFETCH(QStringList, shown);
    QFETCH(QVariantList, inForce);

    // The engine's value behind each publication compared.
    auto engineValue = [this](const QString& name) -> QVariant {
        CdControlInstance* c = in();
        const QVariant values[] = {c->ActuatorPositionMinimum, c->ActuatorPositionMaximum,
                                   c->CdControlPositionMinimum, c->CdControlPositionAverage,
                                   c->CdControlPositionMaximum, c->BumpTestZoneLow, c->BumpTestZoneHigh,
                                   c->BumpTestDataboxLow, c->BumpTestDataboxHigh, c->FilteredProfileParameter,
                                   c->FilteredProfileAdaption};
        const char* names[] = {".Actuator.Position.Minimum", ".Actuator.Position.Maximum",
                               ".CdControl.Position.Minimum", ".CdControl.Position.Average",
                               ".CdControl.Position.Maximum", ".BumpTest.ZoneLow", ".BumpTest.ZoneHigh",
                               ".BumpTest.DataboxLow", ".BumpTest.DataboxHigh", ".FilteredProfile.Parameter",
                               ".FilteredProfile.Adaption"};
        for (int i = 0; i < int(std::size(names)); ++i)
            if (name == QLatin1String(names[i]))
                return values[i];
        return QVariant();
    };

    // An instance of its own, started twice on one database.
    CdControl* const shared = plugin;
    const tarl::PLUGINID sharedId = pluginId;
    const QString database = harness->tempPath() +
                             QStringLiteral("/range-%1.cdcontrol.db").arg(QTest::currentDataTag()).replace(' ', '-');
    load(QStringLiteral("cdr"), database);
    QVERIFY(in());
    for (int i = 0; i < order.size(); ++i)
        write(order.at(i), written.at(i));
    QVariantList before;
    for (const QString& name : shown)
        before << value(name);
    runIn(plugin, [&] {
        for (int i = 0; i < stored.size(); ++i)
            find(order.at(i))->Update(stored.at(i), 0, QVariant());
    });
    unload();

    load(QStringLiteral("cdr"), database);
    QVERIFY(in());
    QVariantList engine;
    runIn(plugin, [&] {
        for (const QString& name : shown)
            engine << engineValue(name);
    });
    QVariantList after;
    for (const QString& name : shown)
        after << value(name);
    unload();
    plugin = shared;
    pluginId = sharedId;
    instanceName = Instance;

    if (stored.isEmpty())
        QCOMPARE(before, inForce); // what the operator set before the restart
    QCOMPARE(engine, inForce);
    QCOMPARE(after, inForce);
}

void TestCdBindings::initializeSimulation()
{
    write(QStringLiteral(".Simulation.ScannerCycleTime"), 0.0);
    write(QStringLiteral(".Actuator.SystemCycleTime"), 0.0);
    write(QStringLiteral(".Simulation.Initialize"), true);
    // No actuator heart beat yet: both cycles start with their defaults, feedbacks simulated.
    QCOMPARE(value(QStringLiteral(".Simulation.ScannerCycleTime")).toDouble(), 10.0);
    QCOMPARE(value(QStringLiteral(".Actuator.SystemCycleTime")).toDouble(), 5.0);
    QCOMPARE(value(QStringLiteral(".Actuator.NoRealFeedbacks")).toBool(), true);
    QVERIFY(values(QStringLiteral(".Alarms.History"))
                .value(0)
                .toString()
                .endsWith(QStringLiteral("*** initializing CD control simulation ***")));
    // A cycle time already set stays.
    write(QStringLiteral(".Simulation.ScannerCycleTime"), 2.0);
    write(QStringLiteral(".Simulation.Initialize"), true);
    QCOMPARE(value(QStringLiteral(".Simulation.ScannerCycleTime")).toDouble(), 2.0);
    write(QStringLiteral(".Simulation.ScannerCycleTime"), 0.0);
    write(QStringLiteral(".Actuator.SystemCycleTime"), 0.0);
}

void TestCdBindings::settingLandsInActiveModelRow()
{
    QCOMPARE(value(QStringLiteral(".Grade.ResponseIndex")).toInt(), 0);
    write(QStringLiteral(".Actuator.RelativeGain"), 12.5);
    QCOMPARE(values(QStringLiteral(".Grade.ResponseModel")).value(0).toDouble(), 12.5);
    write(QStringLiteral(".Shrinkage.Order"), 4);
    QCOMPARE(values(QStringLiteral(".Grade.MappingModel")).value(4).toDouble(), 4.0);
    write(QStringLiteral(".Machine.WebLength"), 55);
    QCOMPARE(values(QStringLiteral(".Grade.GeneralModel")).value(0).toDouble(), 55.0);
}

void TestCdBindings::profileLevelTakenAsGainReference_data()
{
    QTest::addColumn<double>("profileMinimum");
    QTest::addColumn<double>("level");
    QTest::addColumn<double>("relativeGain");

    // Scanned profiles pass with levels up to ten thousand, and down to the profile minimum; a
    // filtered profile written by another plug-in may stand at any level.
    QTest::newRow("level above a thousand") << 10.0 << 1750.0 << 30.0;
    QTest::newRow("level below one") << 0.1 << 0.5 << 30.0;
    QTest::newRow("written level above ten thousand") << 10.0 << 25000.0 << 30.0;
    QTest::newRow("written level near the largest double") << 10.0 << 1e306 << 1000.0;
}

// A new relative gain takes the filtered profile's level as the gain reference, so that the gain
// in force is the one just written. Any level the gain adapts at must become the reference, not
// throw the operator's reference back to its default and leave a gain many times too strong.
void TestCdBindings::profileLevelTakenAsGainReference()
{
    QFETCH(double, profileMinimum);
    QFETCH(double, level);
    QFETCH(double, relativeGain);

    write(QStringLiteral(".Scanner.Profile.Minimum"), profileMinimum);
    write(QStringLiteral(".Actuator.GainReference"), 300.0);
    runIn(plugin, [&] {
        in()->FilteredProfileStats.resize(13);
        std::fill(in()->FilteredProfileStats.begin(), in()->FilteredProfileStats.end(), 0.0);
        in()->FilteredProfileStats[3] = level;
    });
    write(QStringLiteral(".Actuator.RelativeGain"), relativeGain);
    QCOMPARE(value(QStringLiteral(".Actuator.GainReference")).toDouble(), level);
    QCOMPARE(in()->ActuatorGainReference, level);
    QCOMPARE(value(QStringLiteral(".CdControl.AdaptiveGain")).toDouble(), relativeGain);
    runIn(plugin, [&] { in()->FilteredProfileStats.clear(); });
    write(QStringLiteral(".Scanner.Profile.Minimum"), 10.0);
}

void TestCdBindings::writtenMappingShowsTheMappingInForce_data()
{
    QTest::addColumn<QVariant>("written");

    QTest::newRow("NaN") << QVariant(None);
    QTest::newRow("infinity") << QVariant(std::numeric_limits<double>::infinity());
    QTest::newRow("text") << QVariant(QStringLiteral("wide"));
}

// A zone centre that is no number is not taken; the publication goes back to the centre the
// control works with, and a good value beside it in the same write is taken.
void TestCdBindings::writtenMappingShowsTheMappingInForce()
{
    QFETCH(QVariant, written);

    write(QStringLiteral(".CdControl.CalculateMapping"), true);
    const double third = in()->CdControlMapping.at(3);
    const double fourth = in()->CdControlMapping.at(4) + 0.25;
    write(QStringLiteral(".CdControl.Mapping"), varray({written, fourth}), 3);

    QCOMPARE(in()->CdControlMapping.at(3), third);
    QCOMPARE(in()->CdControlMapping.at(4), fourth);
    const TarnVArray shown = values(QStringLiteral(".CdControl.Mapping"));
    QCOMPARE(shown.size(), in()->NbrZones);
    QCOMPARE(shown.at(3).toDouble(), third);
    QCOMPARE(shown.at(4).toDouble(), fourth);
}

void TestCdBindings::realSettingThatIsNoNumber_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<double>("before");
    QTest::addColumn<double>("written");
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    QTest::newRow("web length NaN") << ".Machine.WebLength" << 150.0 << nan;
    QTest::newRow("lower offset NaN") << ".Simulation.LowerOffset" << -2.5 << nan;
    QTest::newRow("upper offset inf") << ".Simulation.UpperOffset" << 3.5 << -inf;
}

// A real setting written as NaN or an infinity is refused, said once in the trace, and the
// publication shows the value in force again.
void TestCdBindings::realSettingThatIsNoNumber()
{
    QFETCH(QString, name);
    QFETCH(double, before);
    QFETCH(double, written);

    write(name, before);
    QCOMPARE(value(name).toDouble(), before);
    QTest::ignoreMessage(QtInfoMsg, QRegularExpression(QRegularExpression::escape(Instance + name) +
                                                       ": (nan|-?inf) is no finite number, refused"));
    write(name, written);
    QCOMPARE(value(name).toDouble(), before);
}

// The trace line of a refused value names the setting as it is, also when the instance's name
// holds a placeholder of the line ("%1", "%2").
void TestCdBindings::noNumberTraceNamesTheSettingAsItIs()
{
    const QString instance = QStringLiteral("cd%1%2");
    const QString name = QStringLiteral(".CdControl.Correlation.Limit");
    const auto started = startInstance(instance, harness->tempPath() + QStringLiteral("/placeholder.cdcontrol.db"));
    QVERIFY(started.first->instance());
    CdControlPublication* p = nullptr;
    for (CdControlPublication* owned : started.first->instance()->ownedPublications())
        if (owned->getName() == instance + name)
            p = owned;
    QVERIFY(p);
    const QVariant inForce = observe(started.first, instance + name).values.value(0);
    QTest::ignoreMessage(QtInfoMsg, QRegularExpression(QRegularExpression::escape(instance + name) +
                                                       ": nan is no finite number, refused"));
    runIn(started.first, [&] {
        TarnVArray written{QVariant(std::numeric_limits<double>::quiet_NaN())};
        p->Update(written, 0, QVariant(QStringLiteral("test")));
        emit p->RequestedUpdateCompleted(written, 0, QVariant(QStringLiteral("test")));
    });
    QCOMPARE(observe(started.first, instance + name).values.value(0).toDouble(), inForce.toDouble());
    harness->unload(started.second);
}

using Getter = double (*)(const CdControlInstance*);
Q_DECLARE_METATYPE(Getter)

void TestCdBindings::settingOfAReshapedStoredRowComesBack_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QVariant>("written");
    QTest::addColumn<Getter>("inForce");

    QTest::newRow("correlation depth") << ".CdControl.Correlation.Depth" << QVariant(20)
                                       << Getter([](const CdControlInstance* in) {
                                              return double(in->CdControlCorrelationDepth);
                                          });
    QTest::newRow("correlation limit") << ".CdControl.Correlation.Limit" << QVariant(35.5)
                                       << Getter([](const CdControlInstance* in) {
                                              return in->CdControlCorrelationLimit;
                                          });
    QTest::newRow("filter parameter") << ".FilteredProfile.Parameter" << QVariant(6.0)
                                      << Getter([](const CdControlInstance* in) {
                                             return double(in->FilterDepthMinimum);
                                         });
    QTest::newRow("correlation enable") << ".CdControl.Correlation.Enable" << QVariant(true)
                                        << Getter([](const CdControlInstance* in) {
                                               return double(in->CdControlCorrelationEnable);
                                           });
    // The settings of the timers are in force as the periods their timers run with.
    QTest::newRow("profile time-out") << ".Scanner.Profile.Timeout" << QVariant(45.0)
                                      << Getter([](const CdControlInstance* in) {
                                             return in->timers().at(0)->interval() / 1000.0;
                                         });
    QTest::newRow("scanner cycle") << ".Simulation.ScannerCycleTime" << QVariant(2.5)
                                   << Getter([](const CdControlInstance* in) {
                                          return in->timers().at(2)->interval() / 1000.0;
                                      });
    QTest::newRow("actuator cycle") << ".Actuator.SystemCycleTime" << QVariant(2.0)
                                    << Getter([](const CdControlInstance* in) {
                                           return in->timers().at(3)->interval() / 1000.0;
                                       });
}

// A single setting whose stored row another tool gave more columns still comes back at the next
// start as the value it shows: the first element, in force.
void TestCdBindings::settingOfAReshapedStoredRowComesBack()
{
    QFETCH(QString, name);
    QFETCH(QVariant, written);
    QFETCH(Getter, inForce);

    const QString instance =
        QStringLiteral("reshaped_") + dataTagAsName();
    const QString database = harness->tempPath() + QStringLiteral("/%1.cdcontrol.db").arg(instance);
    harness->unload(startInstance(instance, database).second);
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("reshape"));
        db.setDatabaseName(database);
        QVERIFY(db.open());
        QSqlQuery query(db);
        query.prepare(QStringLiteral("UPDATE TarnPublications SET columns = 3 WHERE alias = ?"));
        query.addBindValue(name);
        QVERIFY(query.exec());
        QCOMPARE(query.numRowsAffected(), 1);
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("reshape"));

    auto first = startInstance(instance, database);
    QVERIFY(first.first->instance());
    const double before = inForce(first.first->instance());
    QVERIFY(harness->requestUpdate(instance + name, TarnVArray{written}, 0));
    QTRY_COMPARE_WITH_TIMEOUT(observe(first.first, instance + name).values.value(0).toDouble(), written.toDouble(),
                              30000);
    runIn(first.first, [] {});
    const double taken = inForce(first.first->instance());
    QVERIFY2(taken != before, "the written value is no other than the one in force before");
    // A window that writes the row as it is declared, all three elements: what is shown first is
    // what is in force.
    QVERIFY(harness->requestUpdate(instance + name, TarnVArray{QVariant(1.5), QVariant(1), QVariant(1)}, 0));
    runIn(first.first, [] {});
    runIn(first.first, [] {});
    QCOMPARE(observe(first.first, instance + name).values.value(0).toDouble(), taken);
    harness->unload(first.second);

    auto second = startInstance(instance, database);
    QVERIFY(second.first->instance());
    QCOMPARE(observe(second.first, instance + name).values.value(0).toDouble(), written.toDouble());
    QCOMPARE(inForce(second.first->instance()), taken);
    harness->unload(second.second);
}

// The correlation at the end of a remaining delay, after a control action whose effect the
// scanner saw where the plant's bump-test zones act at (low, high): the state the action and
// the measurement leave, set in the control's thread, then the delay's expiry.
static cdcontrol::DoubleArray zeros(int n)
{
    cdcontrol::DoubleArray a(n);
    std::fill(a.begin(), a.end(), 0.0);
    return a;
}

static void identifyPlantAt(CdControl* cd, double low, double high)
{
    runIn(cd, [&] {
        CdControlInstance* e = cd->instance();
        const int zones = e->NbrZones;
        const int databoxes = e->NbrDataboxes;
        e->AdaptiveGain = 2.0;
        e->ActuatorFeedbackStats = zeros(13);
        e->FeedbackReferenceStats = e->ActuatorFeedbackStats;
        e->CdControlSensorDeltaStats = e->ActuatorFeedbackStats;
        e->CdControlSensorDeltaStats[0] = 1;
        e->CdControlSensorDeltaStats[1] = databoxes;
        e->CdControlModelDeltaStats = e->CdControlSensorDeltaStats;
        e->ActuatorPositionChange = zeros(zones);
        for (int k = 0; k < zones; ++k)
            e->ActuatorPositionChange[k] = 60.0 * std::sin(1.3 * k) + 25.0 * std::cos(0.4 * k * k);
        cdcontrol::DoubleArray mapping = zeros(zones);
        e->calculateCdMapping(mapping, e->BumpTestZoneLow, low, e->BumpTestZoneHigh, high, 0);
        cdcontrol::DoubleArray measured = zeros(databoxes);
        for (int i = 0; i < databoxes; ++i)
            for (int k = 0; k < zones; ++k)
                measured[i] += e->ResponseShape(i + 1 - mapping[k], 0, 1) * e->ActuatorPositionChange[k] / e->AdaptiveGain;
        e->CdControlSensorDeltaArray = measured;
        e->CdControlModelDeltaArray = measured;
        e->CdControlSensorDeltaFiltered = measured;
        e->CdControlModelDeltaFiltered = measured;
        e->CdControlCorrelationWeightArray = measured;
        e->MachineRemainingDelayExpired();
    });
}

// Bump-test databoxes an operator set while the correlation writes back, and the control
// restarted before the next identification: that identification starts from them, not from the
// trend the run before the restart left, and does not write the old databoxes back.
void TestCdBindings::bumpTestSetBeforeARestartStays()
{
    const QString instance = QStringLiteral("correlated");
    const QString database = harness->tempPath() + QStringLiteral("/correlated.cdcontrol.db");
    auto set = [&](CdControl* cd, const char* name, const QVariant& v) {
        const QString full = instance + QLatin1String(name);
        QVERIFY(harness->requestUpdate(full, TarnVArray{v}, 0));
        QTRY_COMPARE_WITH_TIMEOUT(observe(cd, full).values.value(0), v, 30000);
        runIn(cd, [] {});
    };
    auto bumpTest = [&](CdControl* cd) {
        return std::make_pair(observe(cd, instance + QStringLiteral(".BumpTest.DataboxLow")).values.value(0).toDouble(),
                              observe(cd, instance + QStringLiteral(".BumpTest.DataboxHigh")).values.value(0).toDouble());
    };

    auto first = startInstance(instance, database);
    QVERIFY(first.first->instance());
    set(first.first, ".Simulation.ScannerCycleTime", 0.0);
    set(first.first, ".Actuator.SystemCycleTime", 0.0);
    set(first.first, ".BumpTest.DataboxLow", 20.0);
    set(first.first, ".BumpTest.DataboxHigh", 80.0);
    set(first.first, ".CdControl.Correlation.Enable", true);
    identifyPlantAt(first.first, 20.0, 80.0);
    identifyPlantAt(first.first, 20.0, 80.0);
    QCOMPARE(first.first->instance()->CdControlCorrelationTrendLower[0], 20.0);
    set(first.first, ".BumpTest.DataboxLow", 26.0);
    set(first.first, ".BumpTest.DataboxHigh", 74.0);
    harness->unload(first.second);

    auto second = startInstance(instance, database);
    QVERIFY(second.first->instance());
    set(second.first, ".Simulation.ScannerCycleTime", 0.0);
    set(second.first, ".Actuator.SystemCycleTime", 0.0);
    QCOMPARE(bumpTest(second.first), std::make_pair(26.0, 74.0));
    QCOMPARE(second.first->instance()->CdControlCorrelationTrendLower[0], 20.0);
    identifyPlantAt(second.first, 26.0, 74.0);
    QCOMPARE(second.first->instance()->CdControlCorrelationTrendLowerRaw[0], 26.0);
    QCOMPARE(second.first->instance()->CdControlCorrelationTrendLower[0], 26.0);
    QCOMPARE(second.first->instance()->CdControlCorrelationTrendUpper[0], 74.0);
    QCOMPARE(bumpTest(second.first), std::make_pair(26.0, 74.0));
    QCOMPARE(second.first->instance()->BumpTestDataboxLow, 26.0);
    QCOMPARE(second.first->instance()->BumpTestDataboxHigh, 74.0);
    harness->unload(second.second);
}

// Trends cleared by the operator are cleared in the store too: the next start shows them empty, and
// the identification after it starts the trends and its filter afresh from the bump test in force.
// The clear works again once the trends have filled anew.
void TestCdBindings::clearedTrendsStayClearedAfterARestart()
{
    const QString instance = QStringLiteral("cleared");
    const QString database = harness->tempPath() + QStringLiteral("/cleared.cdcontrol.db");
    const QString clear = instance + QStringLiteral(".CdControl.Correlation.Trend.Clear");
    const QStringList trends{QStringLiteral(".CdControl.Correlation.Trend.Coeff"),
                             QStringLiteral(".CdControl.Correlation.Trend.LowerRaw"),
                             QStringLiteral(".CdControl.Correlation.Trend.UpperRaw"),
                             QStringLiteral(".CdControl.Correlation.Trend.Lower"),
                             QStringLiteral(".CdControl.Correlation.Trend.Upper")};
    const QString times = instance + QStringLiteral(".CdControl.Correlation.Trend.Time");
    auto set = [&](CdControl* cd, const char* name, const QVariant& v) {
        const QString full = instance + QLatin1String(name);
        QVERIFY(harness->requestUpdate(full, TarnVArray{v}, 0));
        QTRY_COMPARE_WITH_TIMEOUT(observe(cd, full).values.value(0), v, 30000);
        runIn(cd, [] {});
    };
    // Every trend shown and held is empty: no time, every value 0.
    auto emptyTrends = [&](CdControl* cd) {
        QString found;
        runIn(cd, [&] {
            const CdControlInstance* e = cd->instance();
            const cdcontrol::DoubleArray* held[] = {
                &e->CdControlCorrelationTrendCoeff, &e->CdControlCorrelationTrendLowerRaw,
                &e->CdControlCorrelationTrendUpperRaw, &e->CdControlCorrelationTrendLower,
                &e->CdControlCorrelationTrendUpper};
            for (int t = 0; t < trends.size(); ++t) {
                const TarnVArray shown = observe(cd, instance + trends.at(t)).values;
                if (shown.size() != 480 || held[t]->size() != 480)
                    found += trends.at(t) + QStringLiteral(" sized otherwise; ");
                for (int i = 0; i < shown.size(); ++i)
                    if (shown.at(i).toDouble() != 0.0 || held[t]->value(i) != 0.0) {
                        found += QStringLiteral("%1 [%2]; ").arg(trends.at(t)).arg(i);
                        break;
                    }
            }
            const TarnVArray shownTimes = observe(cd, times).values;
            for (int i = 0; i < shownTimes.size(); ++i)
                if (shownTimes.at(i).toDateTime().isValid() || e->CdControlCorrelationTrendTime.value(i).isValid()) {
                    found += QStringLiteral("time [%1]; ").arg(i);
                    break;
                }
        });
        return found;
    };

    auto first = startInstance(instance, database);
    QVERIFY(first.first->instance());
    set(first.first, ".Simulation.ScannerCycleTime", 0.0);
    set(first.first, ".Actuator.SystemCycleTime", 0.0);
    set(first.first, ".BumpTest.DataboxLow", 20.0);
    set(first.first, ".BumpTest.DataboxHigh", 80.0);
    identifyPlantAt(first.first, 23.0, 78.0);
    identifyPlantAt(first.first, 23.0, 78.0);
    QVERIFY(observe(first.first, times).values.value(1).toDateTime().isValid());
    QVERIFY(!emptyTrends(first.first).isEmpty());
    QVERIFY(harness->requestUpdate(clear, TarnVArray{true}, 0));
    QTRY_VERIFY_WITH_TIMEOUT(!observe(first.first, times).values.value(0).toDateTime().isValid(), 30000);
    runIn(first.first, [] {});
    QCOMPARE(emptyTrends(first.first), QString());
    harness->unload(first.second);

    auto second = startInstance(instance, database);
    QVERIFY(second.first->instance());
    set(second.first, ".Simulation.ScannerCycleTime", 0.0);
    set(second.first, ".Actuator.SystemCycleTime", 0.0);
    QCOMPARE(emptyTrends(second.first), QString());
    identifyPlantAt(second.first, 23.0, 78.0);
    runIn(second.first, [&] {
        const CdControlInstance* e = second.first->instance();
        QCOMPARE(e->CdControlCorrelationTrendLowerRaw[0], 23.0);
        QCOMPARE(e->CdControlCorrelationTrendUpperRaw[0], 78.0);
        // A filter of 10 identifications started at the bump test in force, moved by one.
        QCOMPARE(e->CdControlCorrelationTrendLower[0], 20.3);
        QCOMPARE(e->CdControlCorrelationTrendUpper[0], 79.8);
        QCOMPARE(e->CdControlCorrelationTrendLower[1], 0.0);
    });
    QVERIFY(harness->requestUpdate(clear, TarnVArray{true}, 0));
    QTRY_VERIFY_WITH_TIMEOUT(!observe(second.first, times).values.value(0).toDateTime().isValid(), 30000);
    runIn(second.first, [] {});
    QCOMPARE(emptyTrends(second.first), QString());
    harness->unload(second.second);
}

// A reversed bump test fits no mapping, so after a restart nothing recalculates the zone centres:
// the ones the operator set before are the mapping in force, as the publication shows them, and
// stay stored. Zones left at databox 0 would map every zone onto nothing.
void TestCdBindings::mappingUnderAReversedBumpTestComesBack()
{
    const QString instance = QStringLiteral("mirrored");
    const QString database = harness->tempPath() + QStringLiteral("/mirrored.cdcontrol.db");
    auto set = [&](CdControl* cd, const char* name, const TarnVArray& v) {
        const QString full = instance + QLatin1String(name);
        QVERIFY(harness->requestUpdate(full, v, 0));
        QTRY_COMPARE_WITH_TIMEOUT(observe(cd, full).values, v, 30000);
        runIn(cd, [] {});
    };
    TarnVArray centres;
    for (int zone = 0; zone < 10; ++zone)
        centres.append(96.5 - 10.5 * zone);

    auto first = startInstance(instance, database);
    QVERIFY(first.first->instance());
    set(first.first, ".Simulation.ScannerCycleTime", {0.0});
    set(first.first, ".Actuator.SystemCycleTime", {0.0});
    set(first.first, ".BumpTest.DataboxLow", {50.0});
    set(first.first, ".BumpTest.DataboxHigh", {1.0});
    set(first.first, ".BumpTest.DataboxLow", {100.0});
    set(first.first, ".CdControl.Mapping", centres);
    harness->unload(first.second);

    auto second = startInstance(instance, database);
    CdControlInstance* const restarted = second.first->instance();
    QVERIFY(restarted);
    QCOMPARE(observe(second.first, instance + QStringLiteral(".BumpTest.DataboxLow")).values.value(0).toDouble(),
             100.0);
    QCOMPARE(observe(second.first, instance + QStringLiteral(".CdControl.Mapping")).values, centres);
    QVector<double> engine;
    runIn(second.first, [&] {
        for (double c : restarted->CdControlMapping)
            engine.append(c);
    });
    QVector<double> expected;
    for (const QVariant& c : centres)
        expected.append(c.toDouble());
    QCOMPARE(engine, expected);
    harness->unload(second.second);
}

using SwitchField = bool CdControlInstance::*;
Q_DECLARE_METATYPE(SwitchField)

void TestCdBindings::switchSettingThatIsNoNumber_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<SwitchField>("field");
    QTest::addColumn<bool>("before");
    QTest::addColumn<QVariant>("written");

    const QVariant nan(std::numeric_limits<double>::quiet_NaN());
    const QVariant inf(std::numeric_limits<double>::infinity());
    auto row = [](const char* tag, const char* name, SwitchField field, bool before, const QVariant& written) {
        QTest::newRow(tag) << QString::fromLatin1(name) << field << before << written;
    };
    // Qt reads an infinity as true: the feedbacks would be modelled instead of read, and the
    // control would wait for positions it never checks.
    row("no real feedbacks inf", ".Actuator.NoRealFeedbacks", &CdControlInstance::ActuatorNoRealFeedbacks, false,
        inf);
    row("wait for positioned inf", ".Actuator.WaitForPositioned", &CdControlInstance::ActuatorWaitForPositioned,
        false, inf);
    row("reversed inf", ".Scanner.Profile.Reversed", &CdControlInstance::ScannerProfileReversed, false, inf);
    row("acceleration inf", ".Actuator.AccelerationMode", &CdControlInstance::ActuatorAccelerationMode, false,
        inf);
    row("correlation enable inf", ".CdControl.Correlation.Enable", &CdControlInstance::CdControlCorrelationEnable,
        false, inf);
    // And NaN as false.
    row("no real status NaN", ".Actuator.NoRealStatus", &CdControlInstance::ActuatorNoRealStatus, true, nan);
    row("no real feedbacks NaN", ".Actuator.NoRealFeedbacks", &CdControlInstance::ActuatorNoRealFeedbacks, true,
        nan);
    // A switch that holds no value (what a NULL in the store comes back as) reads as false too:
    // at a restart the simulated feedbacks would be taken for real ones.
    const QVariant none(QVariant::Bool);
    row("no real feedbacks null", ".Actuator.NoRealFeedbacks", &CdControlInstance::ActuatorNoRealFeedbacks, true,
        none);
    row("wait for positioned null", ".Actuator.WaitForPositioned", &CdControlInstance::ActuatorWaitForPositioned,
        true, none);
    // Qt reads every text but "", "0" and "false" as true: "off" would reverse the profile, and
    // "on" would let a profile the scanner marked invalid through.
    row("reversed text off", ".Scanner.Profile.Reversed", &CdControlInstance::ScannerProfileReversed, true,
        QStringLiteral("off"));
    row("no real status text yes", ".Actuator.NoRealStatus", &CdControlInstance::ActuatorNoRealStatus, false,
        QStringLiteral("yes"));
    row("validity text on", ".Scanner.Profile.Validity", &CdControlInstance::ScannerProfileValidity, false,
        QStringLiteral("on"));
    row("validity #2 null", ".Scanner.Profile2.Validity", &CdControlInstance::ScannerProfile2Validity, false,
        none);
}

// A switch written as a real that is no finite number, or as one that holds no value, switches
// nothing, and the publication shows the switch in force again.
void TestCdBindings::switchSettingThatIsNoNumber()
{
    QFETCH(QString, name);
    QFETCH(SwitchField, field);
    QFETCH(bool, before);
    QFETCH(QVariant, written);

    const bool original = in()->*field;
    write(name, before);
    QCOMPARE(in()->*field, before);
    if (!std::isfinite(written.toDouble()))
        QTest::ignoreMessage(QtInfoMsg, QRegularExpression(QRegularExpression::escape(Instance + name) +
                                                           ": (nan|inf) is no finite number, refused"));
    write(name, written);
    QCOMPARE(in()->*field, before);
    QCOMPARE(value(name).userType(), int(QMetaType::Bool));
    QCOMPARE(value(name).toBool(), before);
    write(name, original);
}

void TestCdBindings::triggerThatIsNoNumber_data()
{
    QTest::addColumn<QString>("trigger");
    QTest::addColumn<QVariant>("written");
    QTest::addColumn<bool>("fires");
    const QVariant inf(std::numeric_limits<double>::infinity());
    QTest::newRow("initialize true") << ".Simulation.Initialize" << QVariant(true) << true;
    QTest::newRow("initialize inf") << ".Simulation.Initialize" << inf << false;
    QTest::newRow("mapping true") << ".CdControl.CalculateMapping" << QVariant(true) << true;
    QTest::newRow("mapping inf") << ".CdControl.CalculateMapping" << inf << false;
}

// Qt reads an infinity as true. The simulation's start puts random setpoints out to the
// actuators, and a mapping calculation throws away the mapping in force.
void TestCdBindings::triggerThatIsNoNumber()
{
    QFETCH(QString, trigger);
    QFETCH(QVariant, written);
    QFETCH(bool, fires);

    write(QStringLiteral(".Simulation.ScannerCycleTime"), 0.0);
    write(QStringLiteral(".Actuator.SystemCycleTime"), 0.0);
    write(QStringLiteral(".CdControl.CalculateMapping"), true);
    // A mapping of the operator's own, which only a calculation replaces.
    const double moved = in()->CdControlMapping.at(4) + 0.25;
    write(QStringLiteral(".CdControl.Mapping"), varray({moved}), 4);
    QCOMPARE(in()->CdControlMapping.at(4), moved);
    const QString firstBefore = values(QStringLiteral(".Alarms.History")).value(0).toString();

    if (!fires)
        QTest::ignoreMessage(QtInfoMsg, QRegularExpression(QRegularExpression::escape(Instance + trigger) +
                                                           ": inf is no finite number, refused"));
    write(trigger, written);

    if (trigger.startsWith(QLatin1String(".Simulation"))) {
        const QString first = values(QStringLiteral(".Alarms.History")).value(0).toString();
        if (fires)
            QVERIFY(first.endsWith(QLatin1String("*** initializing CD control simulation ***")));
        else
            QCOMPARE(first, firstBefore);
        QCOMPARE(value(QStringLiteral(".Simulation.ScannerCycleTime")).toDouble(), fires ? 10.0 : 0.0);
    } else {
        QCOMPARE(in()->CdControlMapping.at(4) != moved, fires);
    }
    write(trigger, false);
    write(QStringLiteral(".Simulation.ScannerCycleTime"), 0.0);
    write(QStringLiteral(".Actuator.SystemCycleTime"), 0.0);
}

void TestCdBindings::settingShownInItsOwnType_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QVariant>("written");
    QTest::addColumn<QVariant>("shown");

    QTest::newRow("real as text") << ".Scanner.Profile.Maximum" << QVariant(QStringLiteral("800"))
                                  << QVariant(800.0);
    QTest::newRow("real as whole number") << ".Actuator.TimeConstant" << QVariant(30) << QVariant(30.0);
    QTest::newRow("deadband as text") << ".Actuator.Position.Deadband" << QVariant(QStringLiteral("2.5"))
                                      << QVariant(2.5);
    QTest::newRow("position as text") << ".CdControl.Position.Average" << QVariant(QStringLiteral("10"))
                                      << QVariant(10.0);
    QTest::newRow("whole number as text") << ".Actuator.StepsForFullRange" << QVariant(QStringLiteral("101"))
                                          << QVariant(101);
    QTest::newRow("whole number as real") << ".Simulation.EdgeDataboxes" << QVariant(5.0) << QVariant(5);
    QTest::newRow("switch as whole number") << ".Scanner.Profile.Reversed" << QVariant(2) << QVariant(true);
    QTest::newRow("switch as real") << ".Actuator.NoRealStatus" << QVariant(1.0) << QVariant(true);
    QTest::newRow("switch as text") << ".Actuator.WaitForPositioned" << QVariant(QStringLiteral("true"))
                                    << QVariant(true);
    QTest::newRow("mixing as text") << ".Scanner.Profile.Mixing" << QVariant(QStringLiteral("50"))
                                    << QVariant(50.0);
    QTest::newRow("mixing as whole number") << ".Scanner.Profile.Mixing" << QVariant(40) << QVariant(40.0);
}

// A setting another plug-in writes in another type than its own is taken when it converts; the
// publication then holds it in its own type, as every window, peer and the stored row read it.
void TestCdBindings::settingShownInItsOwnType()
{
    QFETCH(QString, name);
    QFETCH(QVariant, written);
    QFETCH(QVariant, shown);

    const QVariant before = value(name);
    QCOMPARE(before.userType(), shown.userType());
    write(name, written);
    const QVariant after = value(name);
    QVERIFY2(after.userType() == shown.userType(),
             qPrintable(QStringLiteral("%1 holds a %2").arg(name, QLatin1String(after.typeName()))));
    QCOMPARE(after, shown);
    write(name, before);
    QCOMPARE(value(name), before);
}

void TestCdBindings::periodNotHeldOffByRepeatedWrites_data()
{
    QTest::addColumn<QString>("setting");
    QTest::addColumn<int>("timer");
    // 0: scanner profile time-out, 2: simulated scanner cycle, 3: actuator cycle.
    QTest::newRow("profile time-out") << ".Scanner.Profile.Timeout" << 0;
    QTest::newRow("simulated scanner cycle") << ".Simulation.ScannerCycleTime" << 2;
    QTest::newRow("actuator cycle") << ".Actuator.SystemCycleTime" << 3;
}

// A period written again and again as it is (a linked source that publishes at every poll, a
// window that writes back what it shows) leaves its timer running: restarted at every write, it
// would hold off the sheet-break detection, the simulation or the actuator model for good.
void TestCdBindings::periodNotHeldOffByRepeatedWrites()
{
    QFETCH(QString, setting);
    QFETCH(int, timer);
    const double period = 0.3;
    std::atomic<int> fired{0};
    QMetaObject::Connection counting;
    runIn(plugin, [&] {
        counting = QObject::connect(in()->timers().at(timer), &QTimer::timeout, [&fired] { ++fired; });
    });
    write(setting, period);
    QTimer again;
    QObject::connect(&again, &QTimer::timeout, [&] { write(setting, period); });
    again.start(50);
    QTRY_VERIFY_WITH_TIMEOUT(fired.load() > 0, 30000);
    again.stop();
    runIn(plugin, [&] { QObject::disconnect(counting); });
    write(setting, 0.0);
    write(QStringLiteral(".Machine.SheetBreak"), false);
}

void TestCdBindings::optimisationFrequencyElements_data()
{
    QTest::addColumn<double>("engineBefore"); // put into element 1 before the write (NaN: none)
    QTest::addColumn<QVariant>("written");
    QTest::addColumn<double>("inForce");

    const double inf = std::numeric_limits<double>::infinity();
    QTest::newRow("taken") << None << QVariant(0.5) << 0.5;
    QTest::newRow("1 taken") << None << QVariant(1.0) << 1.0;
    QTest::newRow("text of a number taken") << None << QVariant(QStringLiteral("0.75")) << 0.75;
    QTest::newRow("above 1 keeps") << None << QVariant(1.5) << 0.25;
    QTest::newRow("negative keeps") << None << QVariant(-0.1) << 0.25;
    QTest::newRow("NaN keeps") << None << QVariant(None) << 0.25;
    QTest::newRow("infinity keeps") << None << QVariant(inf) << 0.25;
    QTest::newRow("text keeps") << None << QVariant(QStringLiteral("abc")) << 0.25;
    QTest::newRow("refused, in force out of range: 0") << 3.0 << QVariant(2.0) << 0.0;
}

// Each element of the frequency table is taken on its own when it lies in 0 .. 1; a refused one
// keeps the value in force, and the whole table in force is shown again. Its neighbours, written
// in the same update, are taken as they are.
void TestCdBindings::optimisationFrequencyElements()
{
    QFETCH(double, engineBefore);
    QFETCH(QVariant, written);
    QFETCH(double, inForce);
    const QString name = QStringLiteral(".CdControl.Optimization.Frequencies");
    const int size = values(name).size();
    QVERIFY(size >= 3);

    write(name, varray({0.1, 0.25, 0.3}), 0);
    if (!std::isnan(engineBefore))
        runIn(plugin, [&] { in()->CdControlOptimizationFrequencies[1] = engineBefore; });
    write(name, varray({0.2, written, 0.4}), 0);
    QCOMPARE(in()->CdControlOptimizationFrequencies.at(0), 0.2);
    QCOMPARE(in()->CdControlOptimizationFrequencies.at(1), inForce);
    QCOMPARE(in()->CdControlOptimizationFrequencies.at(2), 0.4);
    const QVariantList shown = vlist(values(name));
    QCOMPARE(shown.size(), size);
    QCOMPARE(shown.at(0), QVariant(0.2));
    QCOMPARE(shown.at(1), QVariant(inForce));
    QCOMPARE(shown.at(2), QVariant(0.4));
    write(name, varray({0.0, 0.0, 0.0}), 0);
}

void TestCdBindings::linkedSettingLeftToItsSource_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("sourceType");
    QTest::addColumn<QVariant>("accepted");
    QTest::addColumn<QVariant>("refused");

    QTest::newRow("web length") << ".Machine.WebLength" << int(QVariant::Int) << QVariant(200) << QVariant(5000);
    QTest::newRow("response width") << ".Actuator.Response.Width" << int(QVariant::Double) << QVariant(4.0)
                                    << QVariant(20.0);
    QTest::newRow("bump-test zone") << ".BumpTest.ZoneLow" << int(QVariant::Int) << QVariant(3) << QVariant(0);
    QTest::newRow("bump-test databox") << ".BumpTest.DataboxLow" << int(QVariant::Double) << QVariant(5.0)
                                       << QVariant(-3.0);
    QTest::newRow("mixing") << ".Scanner.Profile.Mixing" << int(QVariant::Double) << QVariant(50.0)
                            << QVariant(150.0);
    QTest::newRow("position deadband") << ".Actuator.Position.Deadband" << int(QVariant::Double) << QVariant(2.0)
                                       << QVariant(5000.0);
    QTest::newRow("optimisation controls") << ".CdControl.Optimization.Controls" << int(QVariant::Double)
                                           << QVariant(40.0) << QVariant(500.0);
    QTest::newRow("filter parameter") << ".FilteredProfile.Parameter" << int(QVariant::Double) << QVariant(6.0)
                                      << QVariant(3.0);
    QTest::newRow("correlation mode") << ".CdControl.Correlation.Mode" << int(QVariant::Int) << QVariant(1)
                                      << QVariant(7);
    // The weights of the spatial frequencies: the source feeds the first one.
    QTest::newRow("optimisation frequencies") << ".CdControl.Optimization.Frequencies" << int(QVariant::Double)
                                              << QVariant(0.5) << QVariant(1.5);
    // An array: the source feeds the first zone.
    QTest::newRow("zone mode") << ".Actuator.ZoneMode" << int(QVariant::Int) << QVariant(1) << QVariant(7);
    // The zone centres: one that is no number is not taken, and the centres in force are the
    // control's own, not the source's.
    QTest::newRow("mapping") << ".CdControl.Mapping" << int(QVariant::Double) << QVariant(2.5)
                             << QVariant(std::numeric_limits<double>::infinity());
}

// A setting that an installer linked to another plug-in's publication (the mill's web length, a
// gain from the process system) follows that source. A value the CD control does not take is left
// to its source: writing the value in force back would send it on, over the source's own value.
void TestCdBindings::linkedSettingLeftToItsSource()
{
    QFETCH(QString, name);
    QFETCH(int, sourceType);
    QFETCH(QVariant, accepted);
    QFETCH(QVariant, refused);
    linkedLeftToItsSource(name, sourceType, accepted, refused);
}

void TestCdBindings::linkedSettingWithoutItsSource_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("link");
    QTest::addColumn<QVariant>("refused");
    QTest::addColumn<int>("element");

    const QString absent = QStringLiteral("absent.Value");
    QTest::newRow("web length") << ".Machine.WebLength" << absent << QVariant(5000) << 0;
    QTest::newRow("position deadband") << ".Actuator.Position.Deadband" << absent << QVariant(5000.0) << 0;
    QTest::newRow("zone mode") << ".Actuator.ZoneMode" << absent << QVariant(7) << 1;
    QTest::newRow("stored-set index") << ".Actuator.StoredSetpoint.Index" << absent << QVariant(9) << 0;
    QTest::newRow("optimisation frequencies") << ".CdControl.Optimization.Frequencies" << absent << QVariant(1.5)
                                              << 1;
    QTest::newRow("mapping") << ".CdControl.Mapping" << absent << QVariant(QStringLiteral("wide")) << 1;
}

// A setting linked to a source that is not loaded sends nothing on: it shows the value in force
// after a refused request, as an unlinked setting does.
void TestCdBindings::linkedSettingWithoutItsSource()
{
    QFETCH(QString, name);
    QFETCH(QString, link);
    QFETCH(QVariant, refused);
    QFETCH(int, element);
    linkedWithoutItsSource(name, link, refused, element);
}

// A setting an installer linked to the same setting of another CD control instance follows it: a
// value written into the follower goes on to the other instance, which refuses it and shows its
// value in force again, and that value comes back into the follower. Neither engine takes it.
void TestCdBindings::settingLinkedToAnotherInstance()
{
    const QString owner = QStringLiteral("owner");
    const QString follower = QStringLiteral("follower");
    const QString ownerDatabase = harness->tempPath() + QStringLiteral("/owner.cdcontrol.db");
    const QString followerDatabase = harness->tempPath() + QStringLiteral("/follower.cdcontrol.db");
    const QString name = QStringLiteral(".Actuator.RelativeGain");
    harness->unload(startInstance(follower, followerDatabase).second);
    QVERIFY(tarl::test::linkRow(followerDatabase, name, owner + name));
    const auto first = startInstance(owner, ownerDatabase);
    const auto second = startInstance(follower, followerDatabase);
    QVERIFY(first.first->instance() && second.first->instance());

    QVERIFY(harness->requestUpdate(owner + name, TarnVArray{40.0}, 0));
    QTRY_COMPARE_WITH_TIMEOUT(observe(second.first, follower + name).values.value(0).toDouble(), 40.0, 30000);

    CdControlPublication* linked = nullptr;
    for (CdControlPublication* p : second.first->instance()->ownedPublications())
        if (p->getName() == follower + name)
            linked = p;
    QVERIFY(linked);
    // Recorded in the follower's thread, where its updates are made.
    QMutex lock;
    QList<double> seen;
    const QMetaObject::Connection recording = QObject::connect(
        linked, &tarl::Publication::NotifyUpdatePluginsSignal, linked,
        [&](tarl::PLUGINID, tarl::TARNID, const TarnVArray& values, int, int, const QVariant&) {
            QMutexLocker locked(&lock);
            seen.append(values.value(0).toDouble());
        },
        Qt::DirectConnection);
    QVERIFY(harness->requestUpdate(follower + name, TarnVArray{5000.0}, 0));
    // The refused value is shown first, then the value in force that came back from the owner.
    const auto shown = [&] {
        QMutexLocker locked(&lock);
        return seen;
    };
    QTRY_VERIFY_WITH_TIMEOUT(shown().contains(5000.0) && shown().last() == 40.0, 30000);
    QCOMPARE(observe(first.first, owner + name).values.value(0).toDouble(), 40.0);
    QCOMPARE(observe(second.first, follower + name).values.value(0).toDouble(), 40.0);
    double inForce[2] = {0.0, 0.0};
    runIn(first.first, [&] { inForce[0] = first.first->instance()->ActuatorRelativeGain; });
    runIn(second.first, [&] { inForce[1] = second.first->instance()->ActuatorRelativeGain; });
    QCOMPARE(inForce[0], 40.0);
    QCOMPARE(inForce[1], 40.0);

    QObject::disconnect(recording);
    harness->unload(second.second);
    harness->unload(first.second);
}

void TestCdBindings::settingSetByTheControlLeftToItsSource_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<double>("held");         // what the source holds
    QTest::addColumn<double>("profileLevel"); // the filtered profile's level (NaN: none)
    QTest::addColumn<QString>("trigger");
    QTest::addColumn<QVariant>("written");
    QTest::addColumn<double>("adaptiveGain"); // the gain in force afterwards (NaN: not looked at)

    // A new relative gain takes the filtered profile's level as the reference, unless the
    // reference is the source's: then the gain stands on the source's reference, 300 * 30 / 1750.
    QTest::newRow("gain reference") << ".Actuator.GainReference" << 300.0 << 1750.0 << ".Actuator.RelativeGain"
                                    << QVariant(30.0) << 5.14;
    // A new simulation starts without offsets.
    QTest::newRow("simulation lower offset") << ".Simulation.LowerOffset" << 2.5 << None << ".Simulation.Initialize"
                                             << QVariant(true) << None;
    QTest::newRow("simulation upper offset") << ".Simulation.UpperOffset" << -1.5 << None << ".Simulation.Initialize"
                                             << QVariant(true) << None;
    // A new actuator width gives the databox width.
    QTest::newRow("databox width") << ".Databox.PhysicalWidth" << 7.0 << None << ".Actuator.PhysicalWidth"
                                   << QVariant(150.0) << None;
    // A new model fits the zone centres to the bump test; the source feeds the first zone.
    QTest::newRow("mapping") << ".CdControl.Mapping" << 3.25 << None << ".CdControl.CalculateMapping"
                             << QVariant(true) << None;
}

// A setting an installer linked to the process system's publication is that system's. A value the
// control sets in it itself (the engine cannot tell the setting is linked) must not go on into the
// source, over the value the source holds.
void TestCdBindings::settingSetByTheControlLeftToItsSource()
{
    QFETCH(QString, name);
    QFETCH(double, held);
    QFETCH(double, profileLevel);
    QFETCH(QString, trigger);
    QFETCH(QVariant, written);
    QFETCH(double, adaptiveGain);

    const QString tag = dataTagAsName();
    const QString instance = QStringLiteral("setbycontrol_") + tag;
    const QString database = harness->tempPath() + QStringLiteral("/%1.cdcontrol.db").arg(instance);
    const QString source = QStringLiteral("setsource_") + tag;
    harness->unload(startInstance(instance, database).second);
    QVERIFY(tarl::test::linkRow(database, name, source + QStringLiteral(".Value")));
    tarl::PLUGINID publisherId = -1;
    auto* publisher =
        tarl::test::startLinkSource(*harness, source, int(QVariant::Double), QVariant(held), &publisherId);
    const auto linked = startInstance(instance, database);
    CdControlInstance* cd = linked.first->instance();
    QVERIFY(cd);
    QTRY_COMPARE_WITH_TIMEOUT(observe(linked.first, instance + name).values.value(0).toDouble(), held, 30000);

    // As the fixture's write does, in the plug-in's thread: no scan may change the level between.
    auto writeIn = [&](const QString& relative, const QVariant& v) {
        QVERIFY2(writeInAsTheControl(linked.first, instance + relative, v), qPrintable(relative));
    };
    writeIn(QStringLiteral(".Simulation.ScannerCycleTime"), 0.0);
    writeIn(QStringLiteral(".Actuator.SystemCycleTime"), 0.0);
    if (!std::isnan(profileLevel)) {
        runIn(linked.first, [&] {
            cd->FilteredProfileStats.resize(13);
            std::fill(cd->FilteredProfileStats.begin(), cd->FilteredProfileStats.end(), 0.0);
            cd->FilteredProfileStats[3] = profileLevel;
        });
    }
    writeIn(trigger, written);
    const QString intoSource = tarl::test::writtenIntoSource(linked.first, publisher, QVariant(held));
    QVERIFY2(intoSource.isEmpty(), qPrintable(intoSource));
    QCOMPARE(observe(linked.first, instance + name).values.value(0).toDouble(), held);
    // What the control works with is what the publication shows, not a value only it knows of.
    const QHash<QString, std::function<QVector<double>()>> inForce{
        {".Actuator.GainReference", [&] { return QVector<double>{cd->ActuatorGainReference}; }},
        {".Simulation.LowerOffset", [&] { return QVector<double>{cd->SimulationLowerOffset}; }},
        {".Simulation.UpperOffset", [&] { return QVector<double>{cd->SimulationUpperOffset}; }},
        {".Databox.PhysicalWidth", [&] { return QVector<double>{cd->DataboxPhysicalWidth}; }},
        {".CdControl.Mapping", [&] { return QVector<double>(cd->CdControlMapping.cbegin(), cd->CdControlMapping.cend()); }},
    };
    QVERIFY2(inForce.contains(name), qPrintable(name));
    QVector<double> engine;
    runIn(linked.first, [&] { engine = inForce.value(name)(); });
    QVector<double> shown;
    for (const QVariant& v : observe(linked.first, instance + name).values)
        shown.append(v.toDouble());
    QCOMPARE(engine, shown);
    if (!std::isnan(adaptiveGain))
        QCOMPARE(observe(linked.first, instance + QStringLiteral(".CdControl.AdaptiveGain")).values.value(0).toDouble(),
                 adaptiveGain);

    harness->unload(linked.second);
    harness->unload(publisherId);
}

void TestCdBindings::simulatedScanLeftOutOfALinkedRawProfile_data()
{
    QTest::addColumn<QString>("name");

    QTest::newRow("raw profile") << ".Scanner.Profile.RawArray";
    QTest::newRow("raw profile #2") << ".Scanner.Profile2.RawArray";
}

// A raw profile an installer linked to the scanner's publication is the scanner's measurement. The
// scanner simulation, running while no actuator link is alive, must not write its made-up scans on
// into that publication, over what the scanner measured, for every other reader of it.
void TestCdBindings::simulatedScanLeftOutOfALinkedRawProfile()
{
    QFETCH(QString, name);

    const QString tag = dataTagAsName()
                            .remove(QLatin1Char('#'));
    const QString instance = QStringLiteral("simraw_") + tag;
    const QString database = harness->tempPath() + QStringLiteral("/%1.cdcontrol.db").arg(instance);
    const QString source = QStringLiteral("scanner_") + tag;
    harness->unload(startInstance(instance, database).second);
    QVERIFY(tarl::test::linkRow(database, name, source + QStringLiteral(".Value")));
    tarl::PLUGINID publisherId = -1;
    auto* publisher =
        tarl::test::startLinkSource(*harness, source, int(QVariant::Double), QVariant(45.0), &publisherId);
    const auto linked = startInstance(instance, database);
    CdControlInstance* cd = linked.first->instance();
    QVERIFY(cd);
    QTRY_COMPARE_WITH_TIMEOUT(observe(linked.first, instance + name).values.value(0).toDouble(), 45.0, 30000);

    auto writeIn = [&](const QString& relative, const QVariant& v) {
        QVERIFY2(writeInAsTheControl(linked.first, instance + relative, v), qPrintable(relative));
    };
    // Simulated scans mixed half and half, so both raw profiles are simulated.
    writeIn(QStringLiteral(".Scanner.Profile.Mixing"), 50.0);
    const QString beat = instance + QStringLiteral(".Scanner.Link.HeartBeat");
    const int before = observe(linked.first, beat).values.value(0).toInt();
    writeIn(QStringLiteral(".Simulation.ScannerCycleTime"), 0.05);
    // Each beat comes with one simulated scan, made in the same turn.
    QTRY_VERIFY_WITH_TIMEOUT(observe(linked.first, beat).values.value(0).toInt() >= before + 3, 30000);
    writeIn(QStringLiteral(".Simulation.ScannerCycleTime"), 0.0);

    const QString intoSource = tarl::test::writtenIntoSource(linked.first, publisher, QVariant(45.0));
    QVERIFY2(intoSource.isEmpty(), qPrintable(intoSource));
    QCOMPARE(observe(linked.first, instance + name).values.value(0).toDouble(), 45.0);

    harness->unload(linked.second);
    harness->unload(publisherId);
}

// Real feedbacks an installer linked to the actuator driver's publication are what the driver
// measured. Simulated actuators (a new simulation at start, the movement model moving them) must
// not write their made-up positions on into the driver's publication.
void TestCdBindings::simulatedPositionsLeftOutOfLinkedRealFeedbacks()
{
    const QString instance = QStringLiteral("simfeedbacks");
    const QString name = QStringLiteral(".Actuator.FeedbackReal.Array");
    const QString database = harness->tempPath() + QStringLiteral("/%1.cdcontrol.db").arg(instance);
    harness->unload(startInstance(instance, database).second);
    QVERIFY(tarl::test::linkRow(database, name, QStringLiteral("simdriver.Value")));
    tarl::PLUGINID driverId = -1;
    auto* driver = tarl::test::startLinkSource(*harness, QStringLiteral("simdriver"), int(QVariant::Double),
                                               QVariant(45.0), &driverId);
    const auto linked = startInstance(instance, database);
    CdControlInstance* cd = linked.first->instance();
    QVERIFY(cd);
    QVERIFY(cd->ActuatorNoRealFeedbacks);
    QTRY_COMPARE_WITH_TIMEOUT(observe(linked.first, instance + name).values.value(0).toDouble(), 45.0, 30000);

    auto writeIn = [&](const QString& relative, const QVariant& v) {
        QVERIFY2(writeInAsTheControl(linked.first, instance + relative, v), qPrintable(relative));
    };
    writeIn(QStringLiteral(".Simulation.ScannerCycleTime"), 0.0);
    // A setpoint far from where the zone stands, and the model running: fast simulated actuators
    // move towards it by a step each cycle.
    writeIn(QStringLiteral(".Actuator.Setpoint.Array"), 900.0);
    const QString beat = instance + QStringLiteral(".Actuator.Link.HeartBeat");
    const int before = observe(linked.first, beat).values.value(0).toInt();
    writeIn(QStringLiteral(".Actuator.SystemCycleTime"), 0.05);
    // Each beat of the simulated actuators comes with one model cycle, made in the same turn.
    QTRY_VERIFY_WITH_TIMEOUT(observe(linked.first, beat).values.value(0).toInt() >= before + 3, 30000);
    writeIn(QStringLiteral(".Actuator.SystemCycleTime"), 0.0);

    const QString intoSource = tarl::test::writtenIntoSource(linked.first, driver, QVariant(45.0));
    QVERIFY2(intoSource.isEmpty(), qPrintable(intoSource));
    QCOMPARE(observe(linked.first, instance + name).values.value(0).toDouble(), 45.0);

    harness->unload(linked.second);
    harness->unload(driverId);
}

void TestCdBindings::emptyRequestOverTheValueInForce_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QVariant>("inForce"); // set first; its type is the type of the empty request

    QTest::addColumn<bool>("stored"); // kept for the next start

    auto row = [](const char* name, const QVariant& inForce, bool stored = true) {
        QTest::newRow(name) << QString::fromLatin1(name) << inForce << stored;
    };
    // Values in force that Qt calls equal to an empty one, most of them other than the default
    // that an empty stored value would bring back at the next start.
    row(".Scanner.Profile.Timeout", 0.0);
    row(".Scanner.Profile.Minimum", 0.0);
    row(".Scanner.Profile.EdgeLimit", 0.0);
    row(".Scanner.Profile.Mixing", 0.0);
    row(".Scanner.Profile.Reversed", false);
    row(".Simulation.ScannerCycleTime", 0.0);
    row(".Simulation.RandomNoise", 0.0);
    row(".Simulation.LowerOffset", 0.0);
    row(".Simulation.EdgeDataboxes", 0);
    row(".Actuator.SystemCycleTime", 0.0);
    row(".Actuator.Position.Deadband", 0.0);
    row(".CdControl.Position.Average", 0.0);
    row(".Actuator.OffsheetZones.Mode", 0);
    row(".Actuator.StepsForFullRange", 0);
    row(".Actuator.GlobalMode", 0);
    row(".CdControl.Profile.Mode", 0);
    row(".Actuator.NoRealFeedbacks", false);
    row(".Actuator.NoRealStatus", false);
    row(".Actuator.WaitForPositioned", false);
    row(".Actuator.AccelerationMode", false);
    // A validity starts anew with every start.
    row(".Scanner.Profile.Validity", false, false);
    row(".Scanner.Profile2.Validity", false, false);
    row(".MappedTargetProfile.Index", 0);
}

// A request of an empty value (a client that sent no number) takes nothing: the value in force
// stays, is shown and stored, and comes back at the next start instead of the default.
void TestCdBindings::emptyRequestOverTheValueInForce()
{
    QFETCH(QString, name);
    QFETCH(QVariant, inForce);
    QFETCH(bool, stored);

    CdControl* const shared = plugin;
    const tarl::PLUGINID sharedId = pluginId;
    const QString tag = QString::fromLatin1(QTest::currentDataTag()).replace(QLatin1Char('.'), QLatin1Char('-'));
    const QString database = harness->tempPath() + QStringLiteral("/empty%1.cdcontrol.db").arg(tag);
    const QString instance = QStringLiteral("empty") + tag;
    auto restore = qScopeGuard([&] {
        plugin = shared;
        pluginId = sharedId;
        instanceName = Instance;
    });

    load(instance, database);
    QVERIFY(in());
    stopCycles();
    write(name, inForce);
    QCOMPARE(value(name), inForce);

    CdControlPublication* p = find(name);
    QVERIFY(p);
    QSignalSpy completed(p, &tarl::Publication::RequestedUpdateCompleted);
    QVERIFY(harness->requestUpdate(instance + name, TarnVArray{QVariant(inForce.type())}, 0));
    QTRY_VERIFY_WITH_TIMEOUT(!completed.isEmpty(), 30000);
    // The binding runs in the plug-in's thread once the request was taken.
    runIn(plugin, [] {});
    runIn(plugin, [] {});
    const QVariant shown = value(name);
    QVERIFY2(!shown.isNull(), qPrintable(name + QStringLiteral(" left empty")));
    QCOMPARE(shown, inForce);
    unload();
    if (!stored)
        return;

    load(instance, database);
    QVERIFY(in());
    const QVariant restored = value(name);
    unload();
    QVERIFY2(!restored.isNull(), qPrintable(name + QStringLiteral(" empty after the restart")));
    QCOMPARE(restored, inForce);
}

// Zone modes requested empty (an auto zone and a manual one) keep their modes, shown and stored.
void TestCdBindings::emptyZoneModesKeepTheModesInForce()
{
    CdControl* const shared = plugin;
    const tarl::PLUGINID sharedId = pluginId;
    const QString database = harness->tempPath() + QStringLiteral("/emptymodes.cdcontrol.db");
    const QString instance = QStringLiteral("emptymodes");
    auto restore = qScopeGuard([&] {
        plugin = shared;
        pluginId = sharedId;
        instanceName = Instance;
    });
    const QString name = QStringLiteral(".Actuator.ZoneMode");
    const QVariantList modes{0, 2, 3, 0, 0, 0, 0, 2, 0, 1};
    load(instance, database);
    QVERIFY(in());
    stopCycles();
    write(name, varray(modes));
    QCOMPARE(vlist(values(name)), modes);

    CdControlPublication* p = find(name);
    QVERIFY(p);
    QSignalSpy completed(p, &tarl::Publication::RequestedUpdateCompleted);
    QVERIFY(harness->requestUpdate(instance + name, TarnVArray{QVariant(QVariant::Int), QVariant(QVariant::Int)}, 0));
    QTRY_VERIFY_WITH_TIMEOUT(!completed.isEmpty(), 30000);
    runIn(plugin, [] {});
    runIn(plugin, [] {});
    const TarnVArray shown = values(name);
    QVERIFY(!shown.value(0).isNull() && !shown.value(1).isNull());
    QCOMPARE(vlist(shown), modes);
    QCOMPARE(values(QStringLiteral(".Impact.ZoneModes")).value(1).toBool(), true);
    unload();

    load(instance, database);
    QVERIFY(in());
    QVariantList inForce;
    runIn(plugin, [&] {
        for (int mode : in()->ActuatorZoneMode)
            inForce << mode;
    });
    const TarnVArray restored = values(name);
    unload();
    QCOMPARE(inForce, modes);
    QVERIFY(!restored.value(0).isNull() && !restored.value(1).isNull());
    QCOMPARE(vlist(restored), modes);
}

void TestCdBindings::storedZoneModesThatNameNoMode_data()
{
    QTest::addColumn<QVariantList>("stored");
    QTest::addColumn<QString>("typeName");
    QTest::newRow("mode 7") << QVariantList{0, 2, 7, 0, 0, 0, 0, 0, 0, 1} << QStringLiteral("int");
    QTest::newRow("NULL") << QVariantList{0, 2, QVariant(), 0, 0, 0, 0, 0, 0, 1} << QStringLiteral("int");
    QTest::newRow("word") << QVariantList{0, 2, QStringLiteral("manual"), 0, 0, 0, 0, 0, 0, 1}
                          << QStringLiteral("int");
    QTest::newRow("fraction") << QVariantList{0.0, 2.0, 2.5, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 1.0}
                              << QStringLiteral("double");
}

// A stored zone mode that names no mode is not in force at the next start, and is not shown as
// if it were: the zone shows the mode it is in.
void TestCdBindings::storedZoneModesThatNameNoMode()
{
    QFETCH(QVariantList, stored);
    QFETCH(QString, typeName);
    CdControl* const shared = plugin;
    const tarl::PLUGINID sharedId = pluginId;
    const QString tag = QString::fromLatin1(QTest::currentDataTag()).replace(QLatin1Char(' '), QLatin1Char('-'));
    const QString database = harness->tempPath() + QStringLiteral("/storedmodes%1.cdcontrol.db").arg(tag);
    const QString instance = QStringLiteral("storedmodes") + tag;
    auto restore = qScopeGuard([&] {
        plugin = shared;
        pluginId = sharedId;
        instanceName = Instance;
    });
    const QString name = QStringLiteral(".Actuator.ZoneMode");
    load(instance, database);
    QVERIFY(in());
    stopCycles();
    unload();
    QVERIFY(tarl::test::storeSetting(database, name, stored, typeName));

    load(instance, database);
    QVERIFY(in());
    QVariantList inForce;
    runIn(plugin, [&] {
        for (int mode : in()->ActuatorZoneMode)
            inForce << mode;
    });
    const TarnVArray shown = values(name);
    unload();
    QCOMPARE(inForce.value(1), QVariant(2));
    QCOMPARE(inForce.value(9), QVariant(1));
    QCOMPARE(shown.size(), inForce.size());
    for (int i = 0; i < inForce.size(); ++i)
        QCOMPARE(shown.at(i).toDouble(), inForce.at(i).toDouble());
    QVERIFY(!shown.at(2).isNull());
}

// The zone modes follow a panel of the mill's system (linked to all its elements). The panel
// goes away and comes back with fewer zones, then with more and in reals: each zone it names
// takes its mode, the others keep theirs, and every zone is manual for the impact system and in
// local mode exactly as its mode in force says. Nothing goes back into the panel.
void TestCdBindings::zoneModesOfAPanelGoneAndBackInAnotherShape()
{
    const QString instance = QStringLiteral("panelmodes");
    const QString source = QStringLiteral("panel");
    const QString database = harness->tempPath() + QStringLiteral("/panelmodes.cdcontrol.db");
    const QString name = QStringLiteral(".Actuator.ZoneMode");
    harness->unload(startInstance(instance, database).second);
    QVERIFY(tarl::test::linkRow(database, name, source + QStringLiteral(".Value"), 0));
    tarl::test::FakeEntry entry;
    entry.name = QStringLiteral(".Value");
    entry.type = QVariant::Int;
    entry.columns = 10;
    entry.values = {0, 0, 2, 0, 0, 0, 0, 1, 0, 0};
    auto* panel = new tarl::test::FakePublisher({entry});
    panel->SetLocalPluginFileName(QStringLiteral("tarnfakepublisher.so"));
    const tarl::PLUGINID panelId = harness->registerPlugin(panel, source);
    const auto cd = startInstance(instance, database);
    CdControlInstance* control = cd.first->instance();
    QVERIFY(control);
    auto modesInForce = [&] {
        QVariantList modes;
        runIn(cd.first, [&] {
            for (int mode : control->ActuatorZoneMode)
                modes << mode;
        });
        return modes;
    };
    auto shown = [&](const QString& relative) { return vlist(observe(cd.first, instance + relative).values); };
    auto consistent = [&](const QVariantList& expected) {
        QTRY_COMPARE_WITH_TIMEOUT(modesInForce(), expected, 30000);
        QTRY_COMPARE_WITH_TIMEOUT(shown(name), expected, 30000);
        runIn(cd.first, [&] {
            for (int i = 0; i < control->NbrZones; ++i) {
                QCOMPARE(bool(control->ImpactZoneModes.at(i)), control->ActuatorZoneMode.at(i) == 2);
                QCOMPARE(bool(control->ActuatorZoneInLocal.at(i)),
                         std::max(control->ActuatorGlobalMode, control->ActuatorZoneMode.at(i)) == 3);
            }
        });
        QVariantList impact;
        for (const QVariant& mode : expected)
            impact << (mode.toInt() == 2);
        QTRY_COMPARE_WITH_TIMEOUT(shown(QStringLiteral(".Impact.ZoneModes")), impact, 30000);
    };
    consistent({0, 0, 2, 0, 0, 0, 0, 1, 0, 0});

    panel->withdraw(QStringLiteral(".Value"));
    runIn(cd.first, [] {});
    consistent({0, 0, 2, 0, 0, 0, 0, 1, 0, 0});

    tarl::test::FakeEntry fewer = entry;
    fewer.columns = 4;
    fewer.values = {2, 2, 0, 1};
    panel->addEntry(fewer);
    panel->settle();
    consistent({2, 2, 0, 1, 0, 0, 0, 1, 0, 0});

    panel->withdraw(QStringLiteral(".Value"));
    tarl::test::FakeEntry more = entry;
    more.type = QVariant::Double;
    more.columns = 12;
    more.values = {3.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 2.0, 0.0, 2.0, 2.0};
    panel->addEntry(more);
    panel->settle();
    consistent({3, 0, 0, 0, 0, 0, 0, 0, 2, 0});

    // A mode that is no number stops at the link; one that names no mode is not taken.
    panel->publishValues(QStringLiteral(".Value"), {qQNaN(), 2.0}, 0);
    panel->settle();
    runIn(cd.first, [] {});
    consistent({3, 0, 0, 0, 0, 0, 0, 0, 2, 0});
    panel->publishValues(QStringLiteral(".Value"), {1.0, 7.0}, 4);
    panel->settle();
    runIn(cd.first, [] {});
    QTRY_COMPARE_WITH_TIMEOUT(modesInForce().value(4), QVariant(1), 30000);
    QCOMPARE(modesInForce().value(5), QVariant(0));

    QVERIFY2(panel->requests().isEmpty(),
             qPrintable(panel->requests().isEmpty() ? QString() : panel->requests().first().name));
    harness->unload(cd.second);
    harness->unload(panelId);
}

void TestCdBindings::timeoutOfAScannerGoneAndBackInAnotherShape_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QVariantList>("back");
    QTest::addColumn<double>("inForce");
    QTest::addColumn<double>("shown");
    QTest::newRow("text") << int(QVariant::String) << QVariantList{QStringLiteral("30")} << 30.0 << 30.0;
    QTest::newRow("three reals") << int(QVariant::Double) << QVariantList{45.0, 1.0, 1.0} << 45.0 << 45.0;
    QTest::newRow("whole number") << int(QVariant::Int) << QVariantList{90} << 90.0 << 90.0;
    // Left to its source as the source holds it, but not in force.
    QTest::newRow("out of range") << int(QVariant::Double) << QVariantList{900.0} << 60.0 << 900.0;
    // No number: it stops at the link.
    QTest::newRow("word") << int(QVariant::String) << QVariantList{QStringLiteral("off")} << 60.0 << 60.0;
}

// The sheet-break time-out follows the scanner plug-in's setting. The scanner goes away and
// comes back with the setting in another type or shape: the time-out in force, and the period of
// the supervision running, are what the control took; nothing goes back into the scanner.
void TestCdBindings::timeoutOfAScannerGoneAndBackInAnotherShape()
{
    QFETCH(int, type);
    QFETCH(QVariantList, back);
    QFETCH(double, inForce);
    QFETCH(double, shown);
    const QString tag = QString::fromLatin1(QTest::currentDataTag()).remove(QLatin1Char(' '));
    const QString instance = QStringLiteral("scannertimeout_") + tag;
    const QString source = QStringLiteral("scanner_") + tag;
    const QString database = harness->tempPath() + QStringLiteral("/%1.cdcontrol.db").arg(instance);
    const QString name = QStringLiteral(".Scanner.Profile.Timeout");
    harness->unload(startInstance(instance, database).second);
    QVERIFY(tarl::test::linkRow(database, name, source + QStringLiteral(".Value")));
    tarl::PLUGINID scannerId = -1;
    auto* scanner = tarl::test::startLinkSource(*harness, source, int(QVariant::Double), QVariant(60.0), &scannerId);
    const auto cd = startInstance(instance, database);
    CdControlInstance* control = cd.first->instance();
    QVERIFY(control);
    auto period = [&] {
        int ms = -1;
        runIn(cd.first, [&] {
            QTimer* t = control->timers().at(0);
            ms = t->isActive() ? t->interval() : 0;
        });
        return ms;
    };
    // The time-out in force is the period the supervision runs with.
    auto held = [&] { return period() / 1000.0; };
    QTRY_COMPARE_WITH_TIMEOUT(held(), 60.0, 30000);
    QCOMPARE(period(), 60000);

    scanner->withdraw(QStringLiteral(".Value"));
    runIn(cd.first, [] {});
    QCOMPARE(held(), 60.0);
    QCOMPARE(period(), 60000);

    tarl::test::FakeEntry entry;
    entry.name = QStringLiteral(".Value");
    entry.type = QVariant::Type(type);
    entry.columns = back.size();
    entry.values = back;
    scanner->addEntry(entry);
    scanner->settle();
    runIn(cd.first, [] {});
    QTRY_COMPARE_WITH_TIMEOUT(held(), inForce, 30000);
    QCOMPARE(period(), int(inForce * 1000));
    QTRY_COMPARE_WITH_TIMEOUT(observe(cd.first, instance + name).values.value(0).toDouble(), shown, 30000);
    QVERIFY(scanner->requests().isEmpty());
    harness->unload(cd.second);
    harness->unload(scannerId);
}

QTEST_MAIN(TestCdBindings)
#include "tst_cdbindings.moc"
