// The whole control chain against the scanner simulation, with something changed while the loop
// is at work: a setting of the movement model, the gain, the selected target row, a profile
// written from outside, the identification written back. Whatever changed, the chain carries only
// numbers, the actuators stay within their ranges and the loop settles again.

#include "controlchain.h"

#include "algo/profilestatistics.h"

#include <QtTest>

#include <cmath>
#include <cstdlib>

using namespace cdcontrol;

namespace {

bool finiteArray(const DoubleArray& a)
{
    for (double x : a)
        if (!std::isfinite(x))
            return false;
    return true;
}

double twoSigma(const DoubleArray& profile)
{
    DoubleArray stats;
    if (!tarl::ProfileStatistics::CalculateProfileStatistics(profile, stats, 1, 0, 0))
        return -1.0;
    return stats[6];
}

enum Change {
    LagToDirect,         // slow actuators become fast ones while an action is on its way
    DirectToLag,         // and the other way
    RelativeGainTaken,   // a new relative gain takes the current level as its reference
    TargetRowSelected,   // another row of the target table is selected
    FilteredWrittenPart, // a window writes part of the filtered profile
    CorrelationEnabled,  // the identification starts to move the bump-test databoxes
    StepsCoarsened,      // the actuators' step grid becomes coarse
    TargetRowIdentified, // a target row selected, and the identification moves the model under it
    ResponseReshaped,    // the control's response model gets another width
    EdgeZonesSet,        // edge zones narrower than the others, and the model rebuilt
    HighZoneFirst,       // the bump test given anew the other way round, and the identification written back
    WidthVaries,         // the scans come with edges of another width every time, blank or no number
    ScansMissed,         // every third scan does not come
};

} // namespace

class TestCdChainStories : public QObject {
    Q_OBJECT

private slots:
    void changedWhileTheLoopRuns_data();
    void changedWhileTheLoopRuns();
    void modesAndPlantChangedWhileTheLoopRuns_data();
    void modesAndPlantChangedWhileTheLoopRuns();
};

void TestCdChainStories::changedWhileTheLoopRuns_data()
{
    QTest::addColumn<int>("change");
    QTest::addColumn<double>("timeConstant");
    QTest::addColumn<bool>("acceleration");

    QTest::newRow("slow accelerated actuators become fast") << int(LagToDirect) << 150.0 << true;
    QTest::newRow("fast actuators become slow and accelerated") << int(DirectToLag) << 20.0 << false;
    QTest::newRow("relative gain takes the level as reference") << int(RelativeGainTaken) << 20.0 << false;
    QTest::newRow("another target row selected") << int(TargetRowSelected) << 20.0 << false;
    QTest::newRow("part of the filtered profile written") << int(FilteredWrittenPart) << 150.0 << true;
    QTest::newRow("identification written back") << int(CorrelationEnabled) << 20.0 << false;
    QTest::newRow("coarse step grid, slow accelerated actuators") << int(StepsCoarsened) << 150.0 << true;
    QTest::newRow("target row in force while identified") << int(TargetRowIdentified) << 20.0 << false;
    QTest::newRow("response widened, slow accelerated actuators") << int(ResponseReshaped) << 150.0 << true;
    QTest::newRow("edge zones set") << int(EdgeZonesSet) << 20.0 << false;
    QTest::newRow("bump test given high zone first, identification written back") << int(HighZoneFirst) << 20.0 << false;
    QTest::newRow("width varies, identification written back") << int(WidthVaries) << 20.0 << false;
    QTest::newRow("width varies, slow accelerated actuators, identification written back")
        << int(WidthVaries) << 150.0 << true;
    QTest::newRow("scans missed, identification written back") << int(ScansMissed) << 20.0 << false;
}

void TestCdChainStories::changedWhileTheLoopRuns()
{
    QFETCH(int, change);
    QFETCH(double, timeConstant);
    QFETCH(bool, acceleration);
    const int zones = 20;
    const int databoxes = 200;

    RecordingCalculations e;
    startClosedLoop(e, zones, databoxes);
    e.ActuatorTimeConstant = timeConstant;
    e.ActuatorAccelerationMode = acceleration;
    e.SimulationRandomBump = 0.0;
    e.AdaptiveGain = 50.0;
    // The simulated sheet responds 3 databoxes further than the control's model says.
    const bool identified = change == CorrelationEnabled || change == TargetRowIdentified || change == HighZoneFirst
                            || change == WidthVaries || change == ScansMissed;
    if (identified) {
        e.SimulationLowerOffset = 3.0;
        e.SimulationUpperOffset = 3.0;
    }
    double bumpLow = e.BumpTestDataboxLow;
    double bumpHigh = e.BumpTestDataboxHigh;
    bool moved = false;
    constexpr int changeAt = 12;
    int scan = 0;
    // What the scanner hands in, from the change on: the simulated profile with edges of another
    // width at every scan, measured as 0, NaN or an infinity.
    const auto raw = e.routes.value("UpdateChangesScannerProfileRawArray");
    e.routes.insert("UpdateChangesScannerProfileRawArray", [&scan, raw, change](const TarnVArray& v, int i) {
        TarnVArray w = v;
        if (change == WidthVaries && scan >= changeAt) {
            const QVariant edge[] = {0.0, qQNaN(), qInf()};
            const int left = scan * 7 % 17;
            const int right = scan * 11 % 13;
            for (int j = 0; j < left; ++j)
                w[j] = edge[scan % 3];
            for (int j = 0; j < right; ++j)
                w[w.size() - 1 - j] = edge[(scan + 1) % 3];
        }
        raw(w, i);
    });

    std::srand(2024);
    e.InitializeSimulation();
    for (int k = 0; k < zones; ++k)
        e.InitialFeedback[k] += 150.0 * std::sin(2 * M_PI * k / 7.0) + 60.0 * std::cos(2 * M_PI * k / 3.3);

    const int scans = 60;
    QList<double> sigmas;
    for (scan = 0; scan < scans; ++scan) {
        if (scan == changeAt) {
            switch (Change(change)) {
            case LagToDirect:
                e.ActuatorTimeConstant = 20.0;
                e.LeaveActuatorMovementModel();
                break;
            case DirectToLag:
                e.ActuatorTimeConstant = 150.0;
                e.ActuatorAccelerationMode = true;
                break;
            case RelativeGainTaken:
                e.ActuatorRelativeGain = 30.0;
                e.CalculateCdControlAdaptiveGain(true);
                break;
            case TargetRowIdentified:
                e.CdControlCorrelationEnable = true;
                e.CdControlCorrelationDepth = 1;
                Q_FALLTHROUGH();
            case TargetRowSelected: {
                // Row 3 of the table holds a gentle shape; the engine takes it as the row in force.
                e.MappedTargetProfileIndex = 3;
                TarnVArray table;
                for (int i = 0; i < 6 * zones; ++i)
                    table.append(i / zones == 3 ? 0.4 * std::sin(2 * M_PI * (i % zones) / 10.0) : 0.0);
                e.CheckMappedTargetProfileArray(table, 0);
                break;
            }
            case FilteredWrittenPart: {
                TarnVArray part;
                for (int j = 0; j < 30; ++j)
                    part.append(e.FilteredProfileArray[80 + j] + 2.0);
                e.CheckFilteredProfileArray(part, 80);
                break;
            }
            case CorrelationEnabled:
                e.CdControlCorrelationEnable = true;
                e.CdControlCorrelationDepth = 1;
                break;
            case ResponseReshaped:
                e.ActuatorResponseWidth = 3.5;
                e.CalculateActuatorResponse(0, 0, 1);
                e.CalculateCdControlMatrices();
                break;
            case EdgeZonesSet:
                e.EdgeZoneNbrPerSide = 2;
                e.EdgeZoneWidthPercent = 80.0;
                e.RecalculateModel(0);
                break;
            case StepsCoarsened:
                e.ActuatorStepsForFullRange = 41; // a step of 100
                break;
            case HighZoneFirst:
                // The same zones at the same databoxes, the low one given as the higher zone.
                std::swap(e.BumpTestZoneLow, e.BumpTestZoneHigh);
                std::swap(e.BumpTestDataboxLow, e.BumpTestDataboxHigh);
                std::swap(bumpLow, bumpHigh);
                e.RecalculateModel(0);
                Q_FALLTHROUGH();
            case WidthVaries:
            case ScansMissed:
                e.CdControlCorrelationEnable = true;
                e.CdControlCorrelationDepth = 1;
                break;
            }
        }
        e.clearCalls();
        if (!(change == ScansMissed && scan >= changeAt && scan % 3 == 1))
            e.CalculateScannerSimulation();
        for (int cycle = 0; cycle < 6 || (e.ControlActionPending && !e.AllZonesPositioned() && cycle < 400); ++cycle)
            e.CalculateActuatorSystemCycle();
        if (e.ControlActionPending)
            e.MachineRemainingDelayExpired();
        moved = moved || e.BumpTestDataboxLow != bumpLow || e.BumpTestDataboxHigh != bumpHigh;
        // The identification moves them by what it finds, near where they were.
        QVERIFY(std::fabs(e.BumpTestDataboxLow - bumpLow) <= 10.0 && std::fabs(e.BumpTestDataboxHigh - bumpHigh) <= 10.0);

        // The adjusted mapped profile is the profile less the target in force.
        sigmas << twoSigma(e.MappedProfileAdjusted);
        const QList<QPair<QString, const DoubleArray*>> arrays{
            {"setpoints", &e.ActuatorSetpointArray},
            {"real setpoints", &e.ActuatorSetpointRealArray},
            {"feedbacks", &e.ActuatorFeedbackArray},
            {"real feedbacks", &e.ActuatorFeedbackRealArray},
            {"filtered profile", &e.FilteredProfileArray},
            {"mapped profile", &e.MappedProfileArray},
            {"error profile", &e.CdControlErrorProfileArray},
            {"model delta", &e.CdControlModelDeltaArray},
            {"sensor delta", &e.CdControlSensorDeltaArray},
            {"target", &e.CdControlTargetProfileArray},
            {"correlation", &e.CdControlCorrelationCoeff}};
        for (const auto& a : arrays)
            QVERIFY2(finiteArray(*a.second), qPrintable(QString("scan %1: %2").arg(scan).arg(a.first)));
        for (const RecordingCalculations::Call& c : qAsConst(e.calls))
            for (const QVariant& v : c.values)
                if (v.userType() == QMetaType::Double)
                    QVERIFY2(std::isfinite(v.toDouble()), qPrintable(QString("scan %1: %2").arg(scan).arg(c.hook)));
        QVERIFY2(std::isfinite(e.AdaptiveGain) && e.AdaptiveGain > 0.0, qPrintable(QString::number(e.AdaptiveGain)));
        for (int k = 0; k < zones; ++k) {
            QVERIFY(e.ActuatorSetpointArray[k] >= e.CdControlPositionMinimum - 1e-9);
            QVERIFY(e.ActuatorSetpointArray[k] <= e.CdControlPositionMaximum + 1e-9);
            QVERIFY(e.ActuatorSetpointRealArray[k] >= e.ActuatorPositionMinimum);
            QVERIFY(e.ActuatorSetpointRealArray[k] <= e.ActuatorPositionMaximum);
        }
        // On the profile, and running the way the bump-test zones do.
        QVERIFY(e.BumpTestDataboxLow >= 1 && e.BumpTestDataboxLow <= databoxes && e.BumpTestDataboxHigh >= 1
                && e.BumpTestDataboxHigh <= databoxes);
        QVERIFY((e.BumpTestDataboxHigh - e.BumpTestDataboxLow) * (e.BumpTestZoneHigh - e.BumpTestZoneLow) > 0);
    }

    QVERIFY2(!e.logLines.join('\n').contains("***"), qPrintable(e.logLines.join('\n')));
    const double start = sigmas.first();
    double end = 0.0;
    for (int i = scans - 5; i < scans; ++i)
        end += sigmas[i] / 5;
    qInfo("2-sigma of the adjusted mapped profile: %.3f at the start, %.3f at the end", start, end);
    QVERIFY2(start > 1.0, qPrintable(QString::number(start)));
    QVERIFY2(end < 0.25 * start, qPrintable(QString("%1 -> %2").arg(start).arg(end)));
    if (change == TargetRowSelected || change == TargetRowIdentified) {
        // The row selected is the one in force, and spread onto the databoxes through the model
        // in force: where the identification has put the zones by now.
        QCOMPARE(e.MappedTargetProfileArray[5], 0.4 * std::sin(2 * M_PI * 5 / 10.0));
        QVERIFY(twoSigma(e.CdControlTargetProfileArray) > 0.1);
        for (int j = 1; j <= databoxes; ++j) {
            double spread = 0.0;
            for (int k = 0; k < zones; ++k)
                spread += e.ResponseShape(j - e.CdControlMapping[k], 0, 1) * e.MappedTargetProfileArray[k];
            QVERIFY2(std::fabs(e.CdControlTargetProfileArray[j - 1] - spread) < 1e-9,
                     qPrintable(QString("databox %1: %2, not %3").arg(j).arg(e.CdControlTargetProfileArray[j - 1]).arg(spread)));
        }
    }
    // Written back only once enabled, and then it moved them.
    QCOMPARE(moved, identified);
}

namespace {

TarnVArray repeated(int n, const QVariant& value)
{
    TarnVArray a;
    for (int i = 0; i < n; ++i)
        a.append(value);
    return a;
}

enum Story {
    GlobalManualAndBack,   // the whole system to manual, later back to auto
    ZoneLocalAndBack,      // one zone put into local by its mode, later back to auto
    ImpactManualAndBack,   // the impact system takes one zone to manual and sets it, later lets go
    ReinitialisedInAction, // the simulation initialised anew while a control action is on its way
    PlantShifted,          // the simulated sheet shifted by the offsets at an initialisation
    MappingWritten,        // a window writes a mapping one databox off the fitted one
    ScannerReversed,       // the scanner is found to measure from the other side
    EdgesFlattened,        // the simulated sheet gets flat edges of ten databoxes
    AverageMoved,          // the target average of the positions moved, the CD range narrowed
    OffsheetToMinimum,     // flat edges found and the zones outside the sheet driven to their minimum
};

} // namespace

void TestCdChainStories::modesAndPlantChangedWhileTheLoopRuns_data()
{
    QTest::addColumn<int>("story");

    QTest::newRow("global manual and back") << int(GlobalManualAndBack);
    QTest::newRow("zone local and back") << int(ZoneLocalAndBack);
    QTest::newRow("impact manual and back") << int(ImpactManualAndBack);
    QTest::newRow("simulation initialised during an action") << int(ReinitialisedInAction);
    QTest::newRow("simulated sheet shifted") << int(PlantShifted);
    QTest::newRow("mapping written one databox off") << int(MappingWritten);
    QTest::newRow("scanner reversed") << int(ScannerReversed);
    QTest::newRow("edges flattened") << int(EdgesFlattened);
    QTest::newRow("target average moved, range narrowed") << int(AverageMoved);
    QTest::newRow("off-sheet zones to their minimum") << int(OffsheetToMinimum);
}

void TestCdChainStories::modesAndPlantChangedWhileTheLoopRuns()
{
    QFETCH(int, story);
    const int zones = 20;
    const int databoxes = 200;
    const int zone = 8; // the zone a story takes out of the control (0-based)
    const double impactSetpoint = 300.0;

    RecordingCalculations e;
    startClosedLoop(e, zones, databoxes);
    e.ActuatorTimeConstant = 20.0;
    e.SimulationRandomBump = 0.0;
    e.AdaptiveGain = 50.0;

    std::srand(77);
    e.InitializeSimulation();
    const auto disturb = [&e, zones] {
        for (int k = 0; k < zones; ++k)
            e.InitialFeedback[k] += 150.0 * std::sin(2 * M_PI * k / 7.0) + 60.0 * std::cos(2 * M_PI * k / 3.3);
    };
    disturb();

    const int takeAt = 12;
    const int giveBackAt = 28;
    const int scans = 70;
    QList<double> sigmas;
    DoubleArray held;
    DoubleArray written;
    double standing = 0.0;
    bool reinitialised = false;
    for (int scan = 0; scan < scans; ++scan) {
        if (scan == takeAt) {
            held = e.ActuatorSetpointArray;
            standing = e.ActuatorFeedbackArray[zone];
            switch (Story(story)) {
            case GlobalManualAndBack:
                e.ActuatorGlobalMode = 2;
                e.CheckActuatorGlobalMode();
                e.CheckActuatorZoneInLocal();
                break;
            case ZoneLocalAndBack:
                e.ActuatorZoneMode[zone] = 3;
                e.CheckActuatorZoneInLocal();
                break;
            case ImpactManualAndBack: {
                TarnVArray flags = repeated(zones, false);
                flags[zone] = true;
                e.CheckImpactZoneModes(flags, 0);
                TarnVArray setpoints = repeated(zones, 0.0);
                setpoints[zone] = impactSetpoint;
                e.CheckImpactSetpoints(setpoints, 0);
                break;
            }
            case PlantShifted:
                e.SimulationLowerOffset = 2.0;
                e.SimulationUpperOffset = 2.0;
                e.InitializeSimulation();
                disturb();
                break;
            case MappingWritten: {
                TarnVArray mapping;
                for (double centre : qAsConst(e.CdControlMapping)) {
                    mapping.append(centre + 1.0);
                    written.append(centre + 1.0);
                }
                e.SetCdControlMapping(mapping, 0);
                break;
            }
            case ScannerReversed:
                e.ScannerProfileReversed = true;
                break;
            case EdgesFlattened:
                e.SimulationEdgeDataboxes = 10;
                break;
            case ReinitialisedInAction:
                break;
            case AverageMoved:
                QVERIFY(e.SetCdControlPositionRange(-400.0, 120.0, 600.0));
                break;
            case OffsheetToMinimum:
                e.SimulationEdgeDataboxes = 10;
                e.ActuatorOffsheetZonesMode = 0;
                break;
            }
        }
        if (scan == giveBackAt) {
            switch (Story(story)) {
            case GlobalManualAndBack:
                e.ActuatorGlobalMode = 0;
                e.CheckActuatorGlobalMode();
                e.CheckActuatorZoneInLocal();
                break;
            case ZoneLocalAndBack:
                e.ActuatorZoneMode[zone] = 0;
                e.CheckActuatorZoneInLocal();
                break;
            case ImpactManualAndBack:
                e.CheckImpactZoneModes(repeated(zones, false), 0);
                break;
            default:
                break;
            }
        }
        e.clearCalls();
        e.CalculateScannerSimulation();
        for (int cycle = 0; cycle < 6 || (e.ControlActionPending && !e.AllZonesPositioned() && cycle < 400); ++cycle) {
            if (Story(story) == ReinitialisedInAction && scan >= takeAt && !reinitialised && e.ControlActionPending
                && cycle == 1) {
                // In the middle of the action: the plant is built anew around where the
                // actuators are put, and disturbed again.
                e.InitializeSimulation();
                disturb();
                reinitialised = true;
            }
            e.CalculateActuatorSystemCycle();
        }
        if (e.ControlActionPending)
            e.MachineRemainingDelayExpired();

        sigmas << twoSigma(e.MappedProfileAdjusted);
        for (const DoubleArray* a : {&e.ActuatorSetpointArray, &e.ActuatorSetpointRealArray, &e.ActuatorFeedbackArray,
                                     &e.FilteredProfileArray, &e.MappedProfileArray, &e.CdControlErrorProfileArray})
            QVERIFY2(finiteArray(*a), qPrintable(QString("scan %1").arg(scan)));
        for (int k = 0; k < zones; ++k) {
            QVERIFY(e.ActuatorSetpointArray[k] >= e.CdControlPositionMinimum - 1e-9);
            QVERIFY(e.ActuatorSetpointArray[k] <= e.CdControlPositionMaximum + 1e-9);
        }

        const bool taken = scan >= takeAt && scan < giveBackAt;
        switch (Story(story)) {
        case GlobalManualAndBack:
            QCOMPARE(e.CalculateAutoZonesPercent(), taken ? 0.0 : 100.0);
            if (taken) {
                // No zone is moved by the control while the system is in manual.
                QCOMPARE(e.ActuatorSetpointArray, held);
                QVERIFY(e.AllZonesPositioned());
            }
            break;
        case ZoneLocalAndBack:
            QCOMPARE(e.ActuatorZoneInLocal[zone], taken);
            QCOMPARE(bool(e.ActuatorZoneStatus[zone] & 1), taken);
            QCOMPARE(e.CalculateAutoZonesPercent(), taken ? 95.0 : 100.0);
            if (taken) {
                // The control leaves the actuator where it stands; its setpoint follows it.
                QCOMPARE(e.ActuatorFeedbackArray[zone], standing);
                if (scan > takeAt + 4)
                    QCOMPARE(e.ActuatorSetpointArray[zone], standing);
            }
            break;
        case ImpactManualAndBack:
            QCOMPARE(e.ActuatorZoneMode[zone], taken ? 2 : 0);
            QCOMPARE(e.ImpactZoneModes[zone], taken);
            if (taken)
                QCOMPARE(e.ActuatorSetpointArray[zone], impactSetpoint);
            break;
        case AverageMoved:
            // The positions hold the new average once the first actions under it are done.
            if (scan > takeAt + 2)
                QVERIFY2(std::abs(e.ActuatorFeedbackStats[3] - 120.0) < 1.0,
                         qPrintable(QString("scan %1: %2").arg(scan).arg(e.ActuatorFeedbackStats[3])));
            break;
        case OffsheetToMinimum:
            if (scan > takeAt + 4) {
                // Zones outside the valid mapped profile rest at the minimum; those on the sheet
                // hold the target average among themselves.
                const int first = int(e.MappedProfileStats[0]) - 1;
                const int last = int(e.MappedProfileStats[1]) - 1;
                QVERIFY(first > 0 && last < zones - 1);
                for (int k = 0; k < zones; ++k)
                    if (k < first || k > last)
                        QCOMPARE(e.ActuatorSetpointArray[k], e.CdControlPositionMinimum);
                // The average settles within a few actions after the move to the minimum.
                if (scan > takeAt + 8)
                    QVERIFY2(std::abs(e.ActuatorFeedbackStats[3] - e.CdControlPositionAverage) < 1.0,
                             qPrintable(QString("scan %1: %2").arg(scan).arg(e.ActuatorFeedbackStats[3])));
            }
            break;
        default:
            break;
        }
    }

    const QString log = e.logLines.join('\n');
    QVERIFY2(!log.contains("***"), qPrintable(log));
    if (story == ZoneLocalAndBack) {
        QCOMPARE(log.count("+++ actuator zone #9 in local mode +++"), 1);
        QCOMPARE(log.count("+++ actuator zone #9 status OK +++"), 1);
    }
    if (story == ReinitialisedInAction)
        QVERIFY(reinitialised);
    if (story == MappingWritten) // kept as written
        QCOMPARE(e.CdControlMapping, written);
    const double start = sigmas[takeAt + 1];
    double end = 0.0;
    for (int i = scans - 5; i < scans; ++i)
        end += sigmas[i] / 5;
    qInfo("2-sigma of the adjusted mapped profile: %.3f at the start, %.3f after the story, %.3f at the end",
          sigmas.first(), start, end);
    QVERIFY2(sigmas.first() > 1.0, qPrintable(QString::number(sigmas.first())));
    QVERIFY2(end < 0.25 * sigmas.first(), qPrintable(QString("%1 -> %2").arg(sigmas.first()).arg(end)));
}

QTEST_GUILESS_MAIN(TestCdChainStories)
#include "tst_cdchainstories.moc"
