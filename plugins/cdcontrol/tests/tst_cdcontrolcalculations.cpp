/*
 * Tests the calculation engine on its own: its constructor settings, array allocation, flow ratio,
 * slice lip bending limits and the recalculation of the model. The engine hands its results out
 * through hooks, so two kinds of engine are used. The bare one shows that the calculations work
 * when the hooks do nothing, and the recording one keeps the hook calls and log lines, so that the
 * order and content of what is published can be compared. The zone, databox and grade counts have
 * to be set before AllocateArrays, and the arrays have to exist before a calculation indexes them.
 * Each test builds its own engine, so no state passes from one test to the next.
 */
#include "cdcontrolcalculations.h"
#include "recordingcalculations.h"

#include <QtTest>

#include <QTranslator>

#include <cmath>

using namespace cdcontrol;

namespace {

// Stops at the first NaN or infinity. An empty array counts as finite, so a caller that needs
// content has to check the size as well.
bool allFinite(const DoubleArray& a)
{
    for (double v : a)
        if (!std::isfinite(v))
            return false;
    return true;
}

// The elements are complex, so both parts are tested: a NaN in the imaginary part alone is enough
// to fail.
bool allFinite(const ComplexMatrix& m)
{
    for (unsigned r = 0; r < m.RowCount(); ++r)
        for (unsigned c = 0; c < m.ColumnCount(); ++c)
            if (!std::isfinite(m(r, c).real()) || !std::isfinite(m(r, c).imag()))
                return false;
    return true;
}

// Complements allFinite, which a matrix left at zero would pass. The comparison is exact, so the
// smallest non-zero element counts.
bool anyNonZero(const ComplexMatrix& m)
{
    for (unsigned r = 0; r < m.RowCount(); ++r)
        for (unsigned c = 0; c < m.ColumnCount(); ++c)
            if (m(r, c) != 0.0)
                return true;
    return false;
}

} // namespace

// Qt Test runs the private slots in the order of their declaration. A slot whose name ends in
// _data fills the table for the slot of the same name without the ending, which then runs once per
// row.
class TestCdControlCalculations : public QObject {
    Q_OBJECT

private slots:
    void defaults();
    void bareHooksDoNothing();
    void smallOperations();
    void allocateArrays_data();
    void allocateArrays();
    void allocateArraysResetsValues();
    void flowRatio_data();
    void flowRatio();
    void sliceLipHooksPublishOnlyInMode2();
    void bendingLimitBits_data();
    void bendingLimitBits();
    void bendingLimitTextsTranslated();
    void firstRecalculationWithDoNothingHooks_data();
    void firstRecalculationWithDoNothingHooks();
    void recalculationPublishesTheModel();
    void routesFollowPublishedChanges();
};

void TestCdControlCalculations::defaults()
{
    CdControlCalculations engine;
    QVERIFY(engine.ActuatorNoRealFeedbacks);
    // Collected in an array so that one loop can check them all; a failure therefore does not tell
    // which flag was set.
    const bool flags[] = {engine.Started,
                          engine.MachineReelTurnup,
                          engine.WaitingForPositioned,
                          engine.MachineSheetBreak,
                          engine.ActuatorSystemRetracted,
                          engine.ActuatorBreakerTripped,
                          engine.ActuatorAccelerationMode,
                          engine.ActuatorNoRealStatus,
                          engine.ActuatorWaitForPositioned,
                          engine.SetpointsInitialised,
                          engine.ScannerProfileReversed,
                          engine.ControlActionPending,
                          engine.CdControlCorrelationEnable};
    for (bool f : flags)
        QVERIFY(!f);
    QVERIFY(engine.ScannerProfileValidity && engine.ScannerProfile2Validity);
    QCOMPARE(engine.NbrZones, 10);
    QCOMPARE(engine.NbrDataboxes, 100);
    QCOMPARE(engine.ActuatorBendingMaximum, 2500.0);
    QCOMPARE(engine.CdControlOptimizationControls, 90.0);
    QCOMPARE(engine.ControlCounter, 4);
    QCOMPARE(engine.NbrGradeModels, (IntArray{1, 1, 1}));
    // The sizes from here to the stored setpoint texts hold straight after construction, before
    // any call of AllocateArrays.
    QCOMPARE(engine.ActuatorResponseArray.size(), 101);
    QCOMPARE(engine.CdControlOptimizationFrequencies.size(), 5);
    QCOMPARE(engine.CdControlCorrelationCoeff.size(), 441);
    QCOMPARE(engine.CdControlCorrelationTrendTime.size(), 480);
    QVERIFY(engine.CdControlCorrelationTrendTime[0].isNull());
    // 99 is the index of the last databox for the default of 100, counted from 0.
    QCOMPARE(engine.RightEdgeHistory1, (IntArray{99, 99, 99, 99}));
    QCOMPARE(engine.ActuatorStoredSetpointTexts.size(), 6);
    // The arrays per zone stay empty until AllocateArrays, although NbrZones already says 10. Code
    // that loops up to NbrZones before the allocation would index past their end.
    QVERIFY(engine.ActuatorSetpointArray.isEmpty());
    QVERIFY(engine.CdControlMapping.isEmpty());
    // Before the allocation the matrices are 1 x 1, not empty, and the slice lip stands at 2
    // zones.
    QCOMPARE(engine.ModelMatrix.RowCount(), 1u);
    QCOMPARE(engine.ControlMatrix.ColumnCount(), 1u);
    QCOMPARE(engine.SliceLipZones(), 2);
}

// The hooks of the bare engine return 0, the count of published elements, whatever the type of the
// value: single numbers, arrays of several element types or times. The delay start answers false
// for the same reason, and Log has to accept a text without any receiver.
void TestCdControlCalculations::bareHooksDoNothing()
{
    CdControlCalculations engine;
    DoubleArray values{1, 2, 3};
    QCOMPARE(engine.UpdateChangesCdControlMapping(values, 0, 0), 0);
    QCOMPARE(engine.UpdateChangesMachineTransportDelay(12.0), 0);
    QCOMPARE(engine.UpdateChangesCdControlCounter(3), 0);
    QCOMPARE(engine.UpdateChangesActuatorZoneStatus(IntArray{1}, 0, 0), 0);
    QCOMPARE(engine.UpdateChangesImpactZoneModes(BoolArray{true}, 0, 0), 0);
    QCOMPARE(engine.UpdateChangesActuatorFeedbackHistory(TarnVArray{QVariant(1.0)}, 0, 0), 0);
    QCOMPARE(engine.UpdateChangesCdControlCorrelationTrendTime(DateTimeArray{}, 0, 0), 0);
    QVERIFY(!engine.StartMachineRemainingDelay());
    engine.Log(QStringLiteral("nothing happens"));
}

void TestCdControlCalculations::smallOperations()
{
    CdControlCalculations engine;
    const double ratios[] = {2.5, 2.49, -2.5, 14.142857};
    // Halves go up towards plus infinity, not away from zero: 2.5 gives 3, but -2.5 gives -2,
    // where std::round would give -3. 14.142857 is the ratio of the default bump test, 99
    // databoxes over 7 zones.
    const int rounded[] = {3, 2, -2, 14};
    for (int i = 0; i < 4; ++i) {
        engine.DataboxesPerZone = ratios[i];
        QCOMPARE(engine.RoundedDataboxesPerZone(), rounded[i]);
    }
    DoubleArray values{1.5, -2, 0};
    TarnVArray wrapped;
    // An old entry of another type shows that the conversion replaces the content: the result has
    // 3 elements, not 4, and the first one is a double, not the text.
    wrapped.append(QStringLiteral("old"));
    CdControlCalculations::DoubleArrayToVArray(values, wrapped);
    QCOMPARE(wrapped.size(), 3);
    QCOMPARE(wrapped[0].userType(), int(QMetaType::Double));
    QCOMPARE(wrapped[1].toDouble(), -2.0);
    CdControlCalculations::FillArray(values, 7);
    QCOMPARE(values, (DoubleArray{7, 7, 7}));
}

// The rows sit on both sides of the limits. Profiles are sized from 2 zones and 10 databoxes on,
// so 1 zone or 9 databoxes leaves them unallocated. The grade tables follow their own rule: 480
// entries are taken, while 481 and 0 both give empty tables.
void TestCdControlCalculations::allocateArrays_data()
{
    QTest::addColumn<int>("zones");
    QTest::addColumn<int>("databoxes");
    QTest::addColumn<int>("gradeEntries");
    QTest::addColumn<bool>("profilesSized");
    QTest::addColumn<int>("gradeTableSize");

    QTest::newRow("10 zones, 100 databoxes") << 10 << 100 << 1 << true << 1;
    QTest::newRow("2 zones, 10 databoxes") << 2 << 10 << 3 << true << 3;
    // The grade tables get their 5 entries even though the profiles are refused, so the two
    // allocations do not depend on each other.
    QTest::newRow("9 databoxes") << 10 << 9 << 5 << false << 5;
    QTest::newRow("1 zone") << 1 << 100 << 2 << false << 2;
    QTest::newRow("481 grade entries") << 10 << 100 << 481 << true << 0;
    QTest::newRow("480 grade entries") << 10 << 100 << 480 << true << 480;
    QTest::newRow("0 grade entries") << 10 << 100 << 0 << true << 0;
    QTest::newRow("300 zones, 1000 databoxes") << 300 << 1000 << 1 << true << 1;
}

void TestCdControlCalculations::allocateArrays()
{
    QFETCH(int, zones);
    QFETCH(int, databoxes);
    QFETCH(int, gradeEntries);
    QFETCH(bool, profilesSized);
    QFETCH(int, gradeTableSize);

    CdControlCalculations engine;
    engine.NbrZones = zones;
    engine.NbrDataboxes = databoxes;
    engine.NbrGradeEntries = gradeEntries;
    engine.AllocateArrays();

    // With refused counts the arrays of the new engine are expected to stay as the constructor
    // left them, which is empty.
    const int z = profilesSized ? zones : 0;
    const int b = profilesSized ? databoxes : 0;
    QCOMPARE(engine.ActuatorSetpointArray.size(), z);
    QCOMPARE(engine.ActuatorZoneMode.size(), z);
    QCOMPARE(engine.ActuatorZoneInLocal.size(), z);
    QCOMPARE(engine.CdControlMapping.size(), z);
    QCOMPARE(engine.ShrinkageProfileArray.size(), z);
    QCOMPARE(engine.MappedProfileArray.size(), z);
    QCOMPARE(engine.ImpactZoneShortCircuit.size(), z);
    QCOMPARE(engine.ActuatorPositionChange.size(), z);
    QCOMPARE(engine.ScannerProfileArray.size(), b);
    QCOMPARE(engine.ScannerProfile2RawFlags.size(), b);
    QCOMPARE(engine.ActuatorResponseSum.size(), b);
    QCOMPARE(engine.SensorReference.size(), b);
    // One frequency for every two zones, in whole numbers: 300 zones give 150 and 2 zones give 1.
    // When the sizes are refused, the constructor's 5 remain.
    QCOMPARE(engine.CdControlOptimizationFrequencies.size(), profilesSized ? zones / 2 : 5);
    // The model has a row per databox and a column per zone, while the control matrix has its rows
    // per zone. Mixing the two up would go unnoticed only if both counts were equal, which no row
    // of the table has.
    QCOMPARE(engine.ModelMatrix.RowCount(), unsigned(profilesSized ? databoxes : 1));
    QCOMPARE(engine.ModelMatrix.ColumnCount(), unsigned(profilesSized ? zones : 1));
    QCOMPARE(engine.ControlMatrix.RowCount(), unsigned(profilesSized ? zones : 1));
    QCOMPARE(engine.PositionMatrix.ColumnCount(), unsigned(profilesSized ? zones : 1));
    QCOMPARE(engine.SimulationProfile.RowCount(), unsigned(profilesSized ? databoxes : 1));
    QCOMPARE(engine.SliceLipZones(), profilesSized ? zones : 2);
    if (profilesSized)
        QCOMPARE(engine.RightEdgeHistory2, (IntArray{databoxes - 1, databoxes - 1, databoxes - 1, databoxes - 1}));

    QCOMPARE(engine.GradeCodeTable.size(), gradeTableSize);
    QCOMPARE(engine.GradeMappingTable.size(), gradeTableSize);
    QCOMPARE(engine.NbrGradeModels, (IntArray{1, 1, 1}));
}

// The second allocation has the same sizes as the first, so it shows that values are cleared even
// when nothing needs resizing. Numbers go back to 0 and the edge history to the last databox, 99,
// but the grade codes survive.
void TestCdControlCalculations::allocateArraysResetsValues()
{
    CdControlCalculations engine;
    engine.NbrGradeEntries = 3;
    engine.AllocateArrays();
    engine.ActuatorSetpointArray[3] = 17;
    engine.ActuatorZoneMode[1] = 2;
    engine.RightEdgeHistory1[0] = 5;
    engine.GradeCodeTable[1] = QStringLiteral("kraft");
    engine.GradeGeneralTable[2] = 9;
    engine.AllocateArrays();
    QCOMPARE(engine.ActuatorSetpointArray[3], 0.0);
    QCOMPARE(engine.ActuatorZoneMode[1], 0);
    QCOMPARE(engine.RightEdgeHistory1[0], 99);
    QCOMPARE(engine.GradeCodeTable[1], QStringLiteral("kraft")); // texts are kept
    QCOMPARE(engine.GradeGeneralTable[2], 0);
}

// The result is rounded to two decimals and held within 5 to 30. Mode 2 gives 100 * 1000 / 9000 =
// 11.11, and with a dilution of 5000 it would be 55.56, which is cut to 30. Mode 3 takes the
// dilution value itself as the ratio, so 12.345 becomes 12.35.
void TestCdControlCalculations::flowRatio_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<double>("dilution");
    QTest::addColumn<double>("headbox");
    QTest::addColumn<double>("stored");
    QTest::addColumn<double>("expected");

    QTest::newRow("mode 1") << 1 << 1000.0 << 9000.0 << 10.0 << 10.0;
    QTest::newRow("mode 2") << 2 << 1000.0 << 9000.0 << 10.0 << 11.11;
    // Flows out of range leave the stored ratio in place. The stored 12 differs from what the
    // flows would give, so a calculation that went ahead would show.
    QTest::newRow("mode 1, dilution too small") << 1 << 9.0 << 9000.0 << 12.0 << 12.0;
    QTest::newRow("mode 2, headbox too large") << 2 << 1000.0 << 200001.0 << 12.0 << 12.0;
    QTest::newRow("mode 3") << 3 << 12.345 << 0.0 << 10.0 << 12.35;
    // Two rules act in turn: 40 is not accepted as a ratio, so the stored 45 is kept, and the
    // limit then brings that down to 30. The limits therefore apply to a kept value too, as with
    // the stored 3 in mode 0.
    QTest::newRow("mode 3, dilution 40 keeps, clamped") << 3 << 40.0 << 0.0 << 45.0 << 30.0;
    QTest::newRow("mode 0, stored 3 becomes 5") << 0 << 1000.0 << 9000.0 << 3.0 << 5.0;
    QTest::newRow("mode 2, ratio above 30") << 2 << 5000.0 << 9000.0 << 10.0 << 30.0;
    // A NaN flow must not reach the ratio; the stored 10 stays.
    QTest::newRow("mode 1, not a number") << 1 << qQNaN() << 9000.0 << 10.0 << 10.0;
}

void TestCdControlCalculations::flowRatio()
{
    QFETCH(int, mode);
    QFETCH(double, dilution);
    QFETCH(double, headbox);
    QFETCH(double, stored);
    QFETCH(double, expected);
    RecordingCalculations engine;
    engine.MachineFlowRatioCalcMode = mode;
    engine.MachineDilutionFlow = dilution;
    engine.MachineHeadboxFlow = headbox;
    engine.MachineFlowRatioLcHc = stored;
    engine.CalculateMachineFlowRatio();
    QCOMPARE(engine.MachineFlowRatioLcHc, expected);
    // The hook has to be called in every row, also in those where the ratio does not change.
    const auto* call = engine.lastCall(QStringLiteral("UpdateChangesMachineFlowRatioLcHc"));
    QVERIFY(call);
    QCOMPARE(call->values.first().toDouble(), expected);
}

void TestCdControlCalculations::sliceLipHooksPublishOnlyInMode2()
{
    RecordingCalculations engine;
    engine.AllocateArrays();
    DoubleArray positions(10);
    // Neighbouring zones alternate between 0 and 20, so the lip bends at every inner zone and
    // there is a shape to calculate.
    for (int i = 0; i < 10; ++i)
        positions[i] = (i % 2) ? 20 : 0;
    DoubleArray setpoints(positions);
    QVERIFY(engine.LimitSliceLipBending(positions, setpoints, 0, 0, 1, 1));
    QCOMPARE(engine.callCount("UpdateChangesActuatorSliceLipGeometry"), 0);
    QCOMPARE(engine.callCount("UpdateChangesActuatorSliceLipBending"), 0);
    QVERIFY(engine.LimitSliceLipBending(positions, setpoints, 0, 0, 1, 2));
    // The record is not cleared between the two calls, so this list covers both: the call with 1
    // as its last argument adds nothing to it, and the one with 2 gives these four hooks in this
    // order.
    QCOMPARE(engine.hookSequence(),
             (QStringList{"UpdateChangesActuatorSliceLipGeometry", "UpdateChangesActuatorSliceLipBending",
                          "UpdateChangesActuatorZoneStatus", "UpdateChangesImpactZoneStatus"}));
    // The geometry goes out as 110 values for the 10 zones, the bending as one value per zone.
    QCOMPARE(engine.lastCall("UpdateChangesActuatorSliceLipGeometry")->values.size(), 110);
    QCOMPARE(engine.lastCall("UpdateChangesActuatorSliceLipBending")->values.size(), 10);
}

// Bit 0x100 marks the upper limit and 0x200 the lower one; the other bits of the status must
// survive. With a maximum of 10 the warning starts beyond 0.9 * 10 = 9, so 9.5 sets the upper bit
// and -9.5 turns status 1 into 0x201. A log text is due only when the bits change.
void TestCdControlCalculations::bendingLimitBits_data()
{
    QTest::addColumn<double>("maximum");
    QTest::addColumn<double>("bending");
    QTest::addColumn<int>("before");
    QTest::addColumn<int>("after");
    QTest::addColumn<QString>("log");

    QTest::newRow("upper") << 10.0 << 9.5 << 0 << 0x100 << "+++ actuator zone #2 at upper bending limit +++";
    QTest::newRow("lower") << 10.0 << -9.5 << 1 << 0x201 << "+++ actuator zone #2 at lower bending limit +++";
    // 5.0 is well inside, so 0x104 loses its limit bit and keeps the unrelated 0x4.
    QTest::newRow("within again") << 10.0 << 5.0 << 0x104 << 0x4 << "+++ actuator zone #2 within bending limit +++";
    // Reaching one limit does not clear the bit of the other: 0x100 becomes 0x300, and both bits
    // stay until the bending is within the limits again.
    QTest::newRow("lower keeps upper") << 10.0 << -9.5 << 0x100 << 0x300
                                       << "+++ actuator zone #2 at lower bending limit +++";
    // Exactly 9.0 neither sets nor clears a bit, so the 0x200 from before stays and nothing is
    // logged.
    QTest::newRow("exactly 0.9 keeps bits") << 10.0 << 9.0 << 0x200 << 0x200 << "";
    // A maximum of 0 switches the limit off: even a bending of 100 sets no bit, and both old bits
    // are removed.
    QTest::newRow("no maximum clears") << 0.0 << 100.0 << 0x300 << 0 << "+++ actuator zone #2 within bending limit +++";
    QTest::newRow("already set, no text") << 10.0 << 9.9 << 0x100 << 0x100 << "";
}

void TestCdControlCalculations::bendingLimitBits()
{
    QFETCH(double, maximum);
    QFETCH(double, bending);
    QFETCH(int, before);
    QFETCH(int, after);
    QFETCH(QString, log);
    RecordingCalculations engine;
    engine.NbrZones = 3;
    engine.AllocateArrays();
    engine.ActuatorBendingMaximum = maximum;
    // Index 1 is the middle one of three zones; the log texts count from 1 and call it #2.
    engine.ActuatorZoneStatus[1] = before;
    engine.SliceLipBendingCalculated(DoubleArray{0, bending, 0}, 2);
    QCOMPARE(engine.ActuatorZoneStatus[1], after);
    QCOMPARE(engine.logLines, log.isEmpty() ? QStringList() : QStringList{log});
    const auto* status = engine.lastCall("UpdateChangesImpactZoneStatus");
    QVERIFY(status);
    // The impact zones get the same status word as the actuator zone, and it is published even in
    // the rows where no bit changes.
    QCOMPARE(status->values.at(1).toInt(), after);
}

namespace {

// Marks every text of the plug-in's context, so a text that bypasses translation shows.
class MarkingTranslator : public QTranslator {
public:
    // A QTranslator that has loaded no file counts as empty. This one makes up its texts in
    // translate, so it has to say otherwise.
    bool isEmpty() const override { return false; }
    // For other contexts the null string tells Qt that there is no translation here, and the
    // source text is used.
    QString translate(const char* context, const char* source, const char*, int) const override
    {
        return QByteArray(context) == "cdcontrol::CdControl"
                   ? QStringLiteral("<tr>") + QString::fromUtf8(source)
                   : QString();
    }
};

} // namespace

void TestCdControlCalculations::bendingLimitTextsTranslated()
{
    MarkingTranslator marking;
    QCoreApplication::installTranslator(&marking);
    RecordingCalculations engine;
    engine.NbrZones = 3;
    engine.AllocateArrays();
    engine.ActuatorBendingMaximum = 10.0;
    // Zones 1 and 2 reach opposite limits and zone 3 stays at 0, so it must not appear in the log.
    // The second call, with no bending, brings both back, which covers all three texts.
    engine.SliceLipBendingCalculated(DoubleArray{9.5, -9.5, 0}, 2);
    engine.SliceLipBendingCalculated(DoubleArray{0, 0, 0}, 2);
    // Removed before the comparison, because a failing QCOMPARE leaves the function at once.
    QCoreApplication::removeTranslator(&marking);
    QCOMPARE(engine.logLines, (QStringList{"<tr>+++ actuator zone #1 at upper bending limit +++",
                                           "<tr>+++ actuator zone #2 at lower bending limit +++",
                                           "<tr>+++ actuator zone #1 within bending limit +++",
                                           "<tr>+++ actuator zone #2 within bending limit +++"}));
}

void TestCdControlCalculations::firstRecalculationWithDoNothingHooks_data()
{
    QTest::addColumn<int>("zones");
    QTest::addColumn<int>("databoxes");
    QTest::newRow("defaults") << 10 << 100;
    QTest::newRow("3 zones") << 3 << 40;
    QTest::newRow("64 / 600") << 64 << 600;
}

// Shows that the engine keeps its results in its own arrays and does not rely on a hook to store
// them: with hooks that do nothing, the mapping and the matrices must still be filled.
void TestCdControlCalculations::firstRecalculationWithDoNothingHooks()
{
    QFETCH(int, zones);
    QFETCH(int, databoxes);
    // As the start sequence does, with nothing but the constructor's settings.
    CdControlCalculations engine;
    engine.VerboseLevel = 0;
    engine.NbrZones = zones;
    engine.NbrDataboxes = databoxes;
    engine.AllocateArrays();
    engine.Started = true;
    engine.RecalculateModel(0);

    // No usable bump test: the default mapping, and a model built on it.
    QCOMPARE(engine.CdControlMapping.size(), zones);
    QVERIFY(allFinite(engine.CdControlMapping));
    // The mapping must rise strictly from zone to zone; two zones on the same databox would fail.
    for (int i = 1; i < zones; ++i)
        QVERIFY(engine.CdControlMapping[i] > engine.CdControlMapping[i - 1]);
    QVERIFY(allFinite(engine.ActuatorResponseSum));
    QVERIFY(allFinite(engine.ShrinkageProfileArray));
    QVERIFY(allFinite(engine.ModelMatrix));
    QVERIFY(allFinite(engine.ControlMatrix));
    QVERIFY(allFinite(engine.PositionMatrix));
    QVERIFY(anyNonZero(engine.ModelMatrix));
    QVERIFY(anyNonZero(engine.ControlMatrix));
}

// Checks the order in which a recalculation publishes, the mapping that results from the default
// bump test, and that a repetition reports no changes.
void TestCdControlCalculations::recalculationPublishesTheModel()
{
    RecordingCalculations engine;
    engine.VerboseLevel = 0;
    engine.start(10, 100);
    engine.RecalculateModel(0);
    const QStringList sequence = engine.hookSequence();
    QVERIFY(engine.logLines.isEmpty());
    // Ratio and response first, then the mapping, its response sum and the shrinkage.
    const int response = sequence.indexOf("UpdateChangesActuatorResponseArray");
    const int mapping = sequence.indexOf("UpdateChangesCdControlMapping");
    const int shrinkage = sequence.lastIndexOf("UpdateChangesShrinkageProfileArray");
    // indexOf gives -1 for a hook that was never called, and the next check would then pass for
    // any mapping position.
    QVERIFY(response >= 0);
    QVERIFY(mapping > response);
    QCOMPARE(sequence.mid(mapping, 3),
             (QStringList{"UpdateChangesCdControlMapping", "UpdateChangesActuatorResponseSum",
                          "UpdateChangesActuatorResponseDiff"}));
    QVERIFY(shrinkage > mapping);
    QCOMPARE(sequence.last(), QStringLiteral("UpdateChangesShrinkageProfileArray"));

    // Bump test 2 .. 9 over 1 .. 100: 99 databoxes over 7 zones.
    QVERIFY(std::abs(engine.DataboxesPerZone - 99.0 / 7) < 1e-12);
    const QVector<double> published = RecordingCalculations::toDoubles(engine.publication("UpdateChangesCdControlMapping"));
    QCOMPARE(published.size(), 10);
    // The bump test counts its zones from 1, so its zones 2 and 9 are the elements 1 and 8, and
    // they must land exactly on databoxes 1 and 100.
    QCOMPARE(published[1], 1.0);
    QCOMPARE(published[8], 100.0);
    QVERIFY(anyNonZero(engine.ControlMatrix));

    // Recalculating the same model publishes nothing new.
    engine.clearCalls();
    // The hooks may be called again, but the count of published elements must be 0. The two
    // statistics hooks are exempt from this.
    engine.RecalculateModel(0);
    for (const auto& call : engine.calls)
        if (call.hook != QLatin1String("UpdateChangesActuatorResponseStats") &&
            call.hook != QLatin1String("UpdateChangesShrinkageProfileStats"))
            QVERIFY2(call.published == 0, qPrintable(call.hook));
}

// A route is called with the changed stretch of an array and the index at which it starts. The
// first recalculation fills the whole mapping, so it arrives once, from index 0 with 10 values.
void TestCdControlCalculations::routesFollowPublishedChanges()
{
    RecordingCalculations engine;
    engine.VerboseLevel = 0;
    engine.start(10, 100);
    QList<int> indices;
    QList<int> sizes;
    engine.routes.insert("UpdateChangesCdControlMapping", [&](const TarnVArray& values, int index) {
        indices.append(index);
        sizes.append(values.size());
    });
    engine.RecalculateModel(0);
    QCOMPARE(indices, (QList<int>{0}));
    QCOMPARE(sizes, (QList<int>{10}));
    // A write that changes elements 3 and 7 comes back as one update of 3 .. 7.
    DoubleArray mapping = engine.CdControlMapping;
    mapping[3] += 0.5;
    mapping[7] -= 0.5;
    // The returned count spans the first to the last change, 7 - 3 + 1 = 5, including the
    // unchanged elements 4 to 6.
    QCOMPARE(engine.UpdateChangesCdControlMapping(mapping, 0, 0), 5);
    QCOMPARE(indices.last(), 3);
    QCOMPARE(sizes.last(), 5);
    // Writing the same values again returns 0 and must not call the route, so the list stays at
    // two entries.
    QCOMPARE(engine.UpdateChangesCdControlMapping(mapping, 0, 0), 0);
    QCOMPARE(indices.size(), 2);
}

// Creates a QCoreApplication without a GUI, which installing the translator needs. The moc output
// is included below because the class with Q_OBJECT is declared in a source file, not in a header.
QTEST_GUILESS_MAIN(TestCdControlCalculations)
#include "tst_cdcontrolcalculations.moc"
