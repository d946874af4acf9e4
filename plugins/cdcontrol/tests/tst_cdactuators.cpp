// Actuator modes, zone status, impact zones, setpoint and feedback checks, stored setpoints,
// the movement model and the adaptive gain.

#include "controlchain.h"

#include "algo/vmath.h"

#include <QtTest>

#include <cmath>

using namespace cdcontrol;

namespace {

template <typename Array>
QVector<double> toVector(const Array& a)
{
    QVector<double> v;
    for (const auto& x : a)
        v.append(double(x));
    return v;
}

// A started engine of `zones` zones whose trace lines are silent.
void startEngine(RecordingCalculations& e, int zones, int databoxes = 100)
{
    e.VerboseLevel = 0;
    e.start(zones, databoxes);
    e.logLines.clear(); // a start with few zones reports its unusable bump test
}

// Four zones of slow actuators (a time constant of 150 s, a cycle of 5 s) in the control chain.
void startSlowActuators(RecordingCalculations& e, bool acceleration, bool simulated)
{
    startEngine(e, 4);
    routeControlChain(e);
    e.ActuatorTimeConstant = 150;
    e.ActuatorSystemCycleTime = 5;
    e.ActuatorAccelerationMode = acceleration;
    e.ActuatorNoRealFeedbacks = simulated;
}

QString toText(const QVector<double>& v)
{
    QStringList t;
    for (double x : v)
        t << QString::number(x);
    return t.join(' ');
}

} // namespace

class TestCdActuators : public QObject {
    Q_OBJECT

private slots:
    void effectiveModes_data();
    void effectiveModes();
    void globalMode_data();
    void globalMode();
    void realZoneStatus_data();
    void realZoneStatus();
    void realZoneStatusNotAWholeNumber_data();
    void realZoneStatusNotAWholeNumber();
    void realZoneStatusWordOf32Bits_data();
    void realZoneStatusWordOf32Bits();
    void zoneStatusWhileTheActuatorLinkGoesAndComesBack();
    void impactZoneModes_data();
    void impactZoneModes();
    void impactFlagTexts_data();
    void impactFlagTexts();
    void impactCircuits_data();
    void impactCircuits();
    void impactSetpoints();
    void emptyValueNamesNoZoneState_data();
    void emptyValueNamesNoZoneState();
    void positionedAndAutoPercent_data();
    void positionedAndAutoPercent();

    void setpointClamp_data();
    void setpointClamp();
    void realFeedbacksInitialiseSetpoints();
    void realFeedbackRange();
    void zoneMovedByHandInLocalKeepsItsPosition();
    void actuatorsFollowingTheirCommandsStopAtTheBendingLimit();
    void zoneInLocalBentPastTheLimitIsNotCommandedAway();
    void realSetpointsAllOrNothing();
    void lipLimitThroughUnusableFeedbacksALowerLimitAndMoreZones();
    void simulatedSlowActuatorsFollowTheirCommand_data();
    void simulatedSlowActuatorsFollowTheirCommand();
    void realSetpointsWithinTheActuatorRange_data();
    void realSetpointsWithinTheActuatorRange();
    void realSetpointsWaitForThePositions_data();
    void realSetpointsWaitForThePositions();
    void feedbacksFollowRealFeedbacksInDirectRegime_data();
    void feedbacksFollowRealFeedbacksInDirectRegime();
    void trackingOfMovedSetpoints_data();
    void trackingOfMovedSetpoints();
    void storedSetpointWindow_data();
    void storedSetpointWindow();
    void storedSetStatsOfTheSetInForce_data();
    void storedSetStatsOfTheSetInForce();
    void loadStoredSetpoints_data();
    void loadStoredSetpoints();

    void quantizeToSteps_data();
    void quantizeToSteps();
    void directRegime();
    void directRegimeNeedsSimulatedFeedbacks();
    void simulatedActuatorsStartAtTheirSetpoints_data();
    void simulatedActuatorsStartAtTheirSetpoints();
    void lagRegime_data();
    void lagRegime();
    void lagRegimeLeavesALocalZoneWhereItIs_data();
    void lagRegimeLeavesALocalZoneWhereItIs();
    void lagRegimeTakesOverSimulatedActuators_data();
    void lagRegimeTakesOverSimulatedActuators();
    void lagRegimeAcceleratesFromReadPositionsOnly();
    void lagRegimeStartsFromTheFirstReportedPositions_data();
    void lagRegimeStartsFromTheFirstReportedPositions();
    void lagRegimeZonesReportedLater_data();
    void lagRegimeZonesReportedLater();
    void lagRegimeAcrossTheWidestRange_data();
    void lagRegimeAcrossTheWidestRange();
    void modelReachesItsTarget_data();
    void modelReachesItsTarget();
    void acceleratedLagSettlesOnTheStepGrid_data();
    void acceleratedLagSettlesOnTheStepGrid();
    void slowActuatorsWithSettingsChangedOnTheWay_data();
    void slowActuatorsWithSettingsChangedOnTheWay();
    void adaptiveGain_data();
    void adaptiveGain();
    void adaptiveGainThroughABreak();

    void positionRanges_data();
    void positionRanges();
};

// ---- modes and status

void TestCdActuators::effectiveModes_data()
{
    QTest::addColumn<int>("globalMode");
    QTest::addColumn<bool>("noRealFeedbacks");
    QTest::addColumn<QVector<double>>("inLocal");
    QTest::addColumn<QVector<double>>("status");
    QTest::addColumn<QStringList>("logs");

    // Zone modes [0, 1, 3].
    QTest::newRow("manual") << 2 << true << QVector<double>{0, 0, 1} << QVector<double>{0, 0, 1}
                            << QStringList{"+++ actuator zone #3 in local mode +++"};
    QTest::newRow("auto") << 0 << true << QVector<double>{0, 0, 1} << QVector<double>{0, 0, 1}
                          << QStringList{"+++ actuator zone #3 in local mode +++"};
    QTest::newRow("global local") << 3 << true << QVector<double>{1, 1, 1} << QVector<double>{1, 1, 1}
                                  << QStringList{"+++ actuator zone #1 in local mode +++",
                                                 "+++ actuator zone #2 in local mode +++",
                                                 "+++ actuator zone #3 in local mode +++"};
    // With real status coming in, only the real status sets bit 0.
    QTest::newRow("real feedbacks") << 2 << false << QVector<double>{0, 0, 1} << QVector<double>{0, 0, 0}
                                    << QStringList{};
}

void TestCdActuators::effectiveModes()
{
    QFETCH(int, globalMode);
    QFETCH(bool, noRealFeedbacks);
    QFETCH(QVector<double>, inLocal);
    QFETCH(QVector<double>, status);
    QFETCH(QStringList, logs);

    RecordingCalculations e;
    startEngine(e, 3);
    e.ActuatorZoneMode[0] = 0;
    e.ActuatorZoneMode[1] = 1;
    e.ActuatorZoneMode[2] = 3;
    e.ActuatorGlobalMode = globalMode;
    e.ActuatorNoRealFeedbacks = noRealFeedbacks;
    e.CheckActuatorZoneInLocal();
    QCOMPARE(toVector(e.ActuatorZoneInLocal), inLocal);
    QCOMPARE(toVector(e.ActuatorZoneStatus), status);
    QCOMPARE(e.logLines, logs);
    QCOMPARE(publishedDoubles(e, "UpdateChangesActuatorZoneInLocal"), inLocal);
    QCOMPARE(publishedDoubles(e, "UpdateChangesImpactZoneStatus"), status);

    // Leaving local mode reports the zone OK again.
    e.logLines.clear();
    e.ActuatorGlobalMode = 0;
    e.ActuatorZoneMode[2] = 0;
    e.CheckActuatorZoneInLocal();
    QCOMPARE(toVector(e.ActuatorZoneInLocal), (QVector<double>{0, 0, 0}));
    QCOMPARE(e.logLines.size(), noRealFeedbacks ? logs.size() : 0);
    for (const QString& line : qAsConst(e.logLines))
        QVERIFY2(line.endsWith("status OK +++"), qPrintable(line));
}

void TestCdActuators::globalMode_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("started");
    QTest::addColumn<int>("counter");
    QTest::addColumn<QString>("log");
    QTest::addColumn<int>("counterHooks");

    const QString autoText = "+++ actuator global mode changed to AUTO +++";
    const QString otherText = "+++ actuator global mode changed to LOCAL, MANUAL or REMOTE +++";
    QTest::newRow("auto") << 0 << true << 6 << autoText << 1;
    QTest::newRow("auto before start") << 0 << false << 6 << autoText << 0;
    QTest::newRow("remote") << 1 << true << 1 << otherText << 0;
    QTest::newRow("manual") << 2 << true << 1 << otherText << 0;
    QTest::newRow("local") << 3 << true << 1 << otherText << 0;
}

void TestCdActuators::globalMode()
{
    QFETCH(int, mode);
    QFETCH(bool, started);
    QFETCH(int, counter);
    QFETCH(QString, log);
    QFETCH(int, counterHooks);

    RecordingCalculations e;
    startEngine(e, 3);
    e.Started = started;
    e.FilterDepthMinimum = 6;
    e.FilterDepth = 10;
    e.ControlCounter = 1;
    e.ActuatorGlobalMode = mode;
    e.CheckActuatorGlobalMode();
    QCOMPARE(e.FilterDepth, 6);
    QCOMPARE(e.ControlCounter, counter);
    QCOMPARE(e.logLines, QStringList{log});
    QCOMPARE(e.callCount("UpdateChangesCdControlCounter"), counterHooks);
}

void TestCdActuators::realZoneStatus_data()
{
    QTest::addColumn<QList<int>>("statuses");
    QTest::addColumn<QStringList>("logs"); // per step, texts joined by '|'

    QTest::newRow("local, again, ok") << QList<int>{1, 1, 0}
                                      << QStringList{"+++ actuator zone #3 in local mode +++", "",
                                                     "+++ actuator zone #3 status OK +++"};
    QTest::newRow("local and failure, failure, ok")
        << QList<int>{3, 2, 0}
        << QStringList{"+++ actuator zone #3 in local mode +++|+++ actuator zone #3 communication failure +++", "",
                       "+++ actuator zone #3 status OK +++"};
    QTest::newRow("positioning") << QList<int>{4, 4, 0}
                                 << QStringList{"+++ actuator zone #3 positioning failure +++", "", ""};
    QTest::newRow("higher bits ignored") << QList<int>{0x100, 0} << QStringList{"", ""};
}

// A real status that is no whole number of 32 bits names no bits: the zone keeps its status
// word, neither put into local mode nor reported OK while it is failing.
void TestCdActuators::realZoneStatusNotAWholeNumber_data()
{
    QTest::addColumn<int>("before");
    QTest::addColumn<QVariant>("status");

    QTest::newRow("fraction above local") << 0 << QVariant(1.5);
    QTest::newRow("fraction below one on a failing zone") << 2 << QVariant(0.7);
    QTest::newRow("fraction text") << 0 << QVariant("3.2");
    QTest::newRow("nan") << 2 << QVariant(std::nan(""));
    QTest::newRow("beyond int") << 0 << QVariant(4294967297.0);
    QTest::newRow("word") << 2 << QVariant("abc");
    // Qt reads a switch as 1: the failing zone would be reported in local mode.
    QTest::newRow("switch") << 2 << QVariant(true);
}

void TestCdActuators::realZoneStatusNotAWholeNumber()
{
    QFETCH(int, before);
    QFETCH(QVariant, status);

    RecordingCalculations e;
    startEngine(e, 3);
    e.ActuatorNoRealFeedbacks = false;
    e.ActuatorZoneStatus[1] = before;
    e.CheckActuatorZoneStatus(vArray({0, status, 4}), 0);
    QCOMPARE(e.ActuatorZoneStatus[1], before);
    QVERIFY(!e.ActuatorZoneInLocal[1]);
    QCOMPARE(e.logLines, QStringList{"+++ actuator zone #3 positioning failure +++"});
    // A whole number given as a real or a text is a status word.
    e.CheckActuatorZoneStatus(vArray({QVariant(1.0), QVariant("0")}), 0);
    QCOMPARE(e.ActuatorZoneStatus[0], 1);
    QCOMPARE(e.ActuatorZoneStatus[1], 0);
}

// A driver's status word of 32 bits without sign, its top bit set, is beyond int; its low bits
// still name the zone's states, and a zone the driver holds in local mode is no longer moved.
void TestCdActuators::realZoneStatusWordOf32Bits_data()
{
    QTest::addColumn<int>("before");
    QTest::addColumn<QVariant>("status");
    QTest::addColumn<int>("after");
    QTest::addColumn<QString>("logs");

    QTest::newRow("unsigned word, local") << 0 << QVariant(uint(0x80000001u)) << 0x001
                                          << "+++ actuator zone #2 in local mode +++";
    QTest::newRow("whole real, local and positioning")
        << 0 << QVariant(double(0x80000005u)) << 0x005
        << "+++ actuator zone #2 in local mode +++|+++ actuator zone #2 positioning failure +++";
    QTest::newRow("text, every bit") << 0 << QVariant("4294967295") << 0x007
                                     << "+++ actuator zone #2 in local mode +++|+++ actuator zone #2 communication "
                                        "failure +++|+++ actuator zone #2 positioning failure +++";
    QTest::newRow("unsigned word, local zone back") << 1 << QVariant(uint(0x80000000u)) << 0x000
                                                    << "+++ actuator zone #2 status OK +++";
    QTest::newRow("64-bit unsigned word, failing zone") << 0 << QVariant(qulonglong(0xF0000002u)) << 0x002
                                                        << "+++ actuator zone #2 communication failure +++";
}

void TestCdActuators::realZoneStatusWordOf32Bits()
{
    QFETCH(int, before);
    QFETCH(QVariant, status);
    QFETCH(int, after);
    QFETCH(QString, logs);

    RecordingCalculations e;
    startEngine(e, 3);
    e.ActuatorNoRealFeedbacks = false;
    e.ActuatorZoneStatus[1] = before | 0x800;
    e.CheckActuatorZoneStatus(vArray({0, status, 0}), 0);
    QCOMPARE(e.ActuatorZoneStatus[1], after | 0x800);
    QCOMPARE(e.logLines.join('|'), logs);
}

void TestCdActuators::realZoneStatus()
{
    QFETCH(QList<int>, statuses);
    QFETCH(QStringList, logs);

    RecordingCalculations e;
    startEngine(e, 5);
    e.ActuatorNoRealFeedbacks = false;
    e.ActuatorZoneStatus[2] = 0x400; // an impact bit stays as it is
    for (int step = 0; step < statuses.size(); ++step) {
        e.logLines.clear();
        e.CheckActuatorZoneStatus(vArray({0, 0, statuses[step]}), 0);
        QCOMPARE(e.logLines.join('|'), logs[step]);
        QCOMPARE(e.ActuatorZoneStatus[2], 0x400 | (statuses[step] & 7));
    }
    QCOMPARE(publishedDoubles(e, "UpdateChangesImpactZoneStatus").value(2), double(0x400));

    // No usable zone: not even the hooks.
    e.clearCalls();
    e.CheckActuatorZoneStatus(vArray({1}), 5);
    e.CheckActuatorZoneStatus(vArray({1}), -1);
    e.CheckActuatorZoneStatus(TarnVArray(), 0);
    QVERIFY(e.calls.isEmpty());
}

// The status word of one zone through a story in which every source has its say: the real
// actuator status, the impact circuits, the zone's mode and the bending limits, while the real
// actuator link goes (the zones are simulated, bit 0 follows the mode) and comes back. Every source
// changes its own bits only, and each text is logged once, when its bit changes.
void TestCdActuators::zoneStatusWhileTheActuatorLinkGoesAndComesBack()
{
    enum Action { RealStatus, OpenCircuit, LinkGone, LinkBack, ZoneMode, Bending, Cycle };
    const struct {
        Action action;
        int value;
        int status; // of the third zone afterwards
        QString logs;
    } steps[] = {
        {RealStatus, 1, 0x001, "+++ actuator zone #3 in local mode +++"},
        {OpenCircuit, 1, 0x401, "+++ actuator zone #3 open circuit triggered +++"},
        {Bending, 1, 0x501, "+++ actuator zone #3 at upper bending limit +++"},
        // Without a real status the zone's own mode (auto) decides bit 0.
        {LinkGone, 0, 0x500, "+++ actuator zone #3 status OK +++"},
        {Cycle, 0, 0x500, ""},
        {ZoneMode, 3, 0x501, "+++ actuator zone #3 in local mode +++"},
        // A real status from a link that is gone does not decide bit 0: the mode puts it back at
        // once (each of the two steps logs its change, as the status check then the local check
        // do in turn).
        {RealStatus, 0, 0x501, "+++ actuator zone #3 status OK +++|+++ actuator zone #3 in local mode +++"},
        {RealStatus, 2, 0x503, "+++ actuator zone #3 communication failure +++|+++ actuator zone #3 in local mode +++"},
        {LinkBack, 0, 0x503, ""},
        // Back, the real status decides bit 0 again, whatever the mode.
        {RealStatus, 4, 0x504, "+++ actuator zone #3 status OK +++|+++ actuator zone #3 positioning failure +++"},
        {Cycle, 0, 0x504, ""},
        {ZoneMode, 0, 0x504, ""},
        {OpenCircuit, 0, 0x104, "+++ actuator zone #3 open circuit OK again +++"},
        {Bending, 0, 0x004, "+++ actuator zone #3 within bending limit +++"},
        {RealStatus, 0, 0x000, ""},
    };

    RecordingCalculations e;
    startEngine(e, 5);
    e.ActuatorNoRealFeedbacks = false;
    e.ActuatorBendingMaximum = 10.0;
    for (const auto& step : steps) {
        e.logLines.clear();
        e.clearCalls();
        switch (step.action) {
        case RealStatus:
            e.CheckActuatorZoneStatus(vArray({0, 0, step.value, 0, 0}), 0);
            break;
        case OpenCircuit:
            e.CheckImpactZoneOpenCircuit(vArray({false, false, bool(step.value)}), 0);
            break;
        case LinkGone:
            e.ActuatorNoRealFeedbacks = true;
            e.CheckActuatorZoneInLocal();
            break;
        case LinkBack:
            e.ActuatorNoRealFeedbacks = false;
            e.CheckActuatorZoneInLocal();
            break;
        case ZoneMode:
            e.ActuatorZoneMode[2] = step.value;
            e.CheckActuatorZoneInLocal();
            break;
        case Bending:
            e.SliceLipBendingCalculated(DoubleArray{0, 0, step.value ? 9.5 : 1.0, 0, 0}, 2);
            break;
        case Cycle:
            e.CheckActuatorZoneInLocal();
            break;
        }
        const QString where = QString("after action %1 with %2").arg(int(step.action)).arg(step.value);
        QVERIFY2(e.ActuatorZoneStatus[2] == step.status,
                 qPrintable(QString("%1: status 0x%2").arg(where).arg(e.ActuatorZoneStatus[2], 0, 16)));
        QVERIFY2(e.logLines.join('|') == step.logs, qPrintable(where + ": " + e.logLines.join('|')));
        // What the windows show is the word held.
        QCOMPARE(publishedDoubles(e, "UpdateChangesActuatorZoneStatus").value(2), double(step.status));
        QCOMPARE(publishedDoubles(e, "UpdateChangesImpactZoneStatus").value(2), double(step.status));
        for (int zone : {0, 1, 3, 4})
            QCOMPARE(e.ActuatorZoneStatus[zone], 0);
        QCOMPARE(e.ActuatorZoneInLocal[2], e.ActuatorZoneMode[2] == 3);
    }
}

void TestCdActuators::impactZoneModes_data()
{
    QTest::addColumn<int>("zoneMode");
    QTest::addColumn<int>("whenSet");
    QTest::addColumn<int>("whenCleared");

    QTest::newRow("auto") << 0 << 2 << 0;
    QTest::newRow("remote") << 1 << 1 << 1;
    QTest::newRow("manual") << 2 << 2 << 0;
    QTest::newRow("local") << 3 << 3 << 3;
}

void TestCdActuators::impactZoneModes()
{
    QFETCH(int, zoneMode);
    QFETCH(int, whenSet);
    QFETCH(int, whenCleared);

    RecordingCalculations e;
    startEngine(e, 3);
    e.ActuatorZoneMode[1] = zoneMode;
    e.CheckImpactZoneModes(vArray({true}), 1);
    QCOMPARE(e.ActuatorZoneMode[1], whenSet);
    QVERIFY(e.ImpactZoneModes[1]);
    e.CheckImpactZoneModes(vArray({false}), 1);
    QCOMPARE(e.ActuatorZoneMode[1], whenCleared);
    // The modes are published even when no zone was handled.
    e.clearCalls();
    e.CheckImpactZoneModes(TarnVArray(), 7);
    QCOMPARE(e.callCount("UpdateChangesActuatorZoneMode"), 1);
}

void TestCdActuators::impactFlagTexts_data()
{
    QTest::addColumn<QVariant>("flag");
    QTest::addColumn<bool>("taken");

    QTest::newRow("true") << QVariant("true") << true;
    QTest::newRow("one") << QVariant(" 1 ") << true;
    QTest::newRow("number") << QVariant(3.0) << true;
    QTest::newRow("fraction text") << QVariant("0.5") << false;
    QTest::newRow("other number text") << QVariant("2") << false;
    QTest::newRow("word") << QVariant("on") << false;
}

// A text sets an impact flag only as true, false, 1 or 0, as every switch of the CD control.
void TestCdActuators::impactFlagTexts()
{
    QFETCH(QVariant, flag);
    QFETCH(bool, taken);

    RecordingCalculations e;
    startEngine(e, 3);
    e.CheckImpactZoneModes(vArray({flag}), 1);
    QCOMPARE(e.ActuatorZoneMode[1], taken ? 2 : 0);
    e.CheckImpactZoneOpenCircuit(vArray({flag}), 1);
    QCOMPARE(e.ActuatorZoneStatus[1] & 0x400, taken ? 0x400 : 0);
    QCOMPARE(e.logLines.size(), taken ? 1 : 0);
}

void TestCdActuators::impactCircuits_data()
{
    QTest::addColumn<bool>("shortCircuit");
    QTest::addColumn<int>("bit");
    QTest::addColumn<QString>("triggered");
    QTest::addColumn<QString>("okAgain");

    QTest::newRow("open") << false << 0x400 << "+++ actuator zone #2 open circuit triggered +++"
                          << "+++ actuator zone #2 open circuit OK again +++";
    QTest::newRow("short") << true << 0x800 << "+++ actuator zone #2 short circuit triggered +++"
                           << "+++ actuator zone #2 short circuit OK again +++";
}

void TestCdActuators::impactCircuits()
{
    QFETCH(bool, shortCircuit);
    QFETCH(int, bit);
    QFETCH(QString, triggered);
    QFETCH(QString, okAgain);

    RecordingCalculations e;
    startEngine(e, 3);
    e.ActuatorZoneStatus[1] = 0x002;
    const auto check = [&](bool flag) {
        if (shortCircuit)
            e.CheckImpactZoneShortCircuit(vArray({false, flag}), 0);
        else
            e.CheckImpactZoneOpenCircuit(vArray({false, flag}), 0);
    };
    check(true);
    QCOMPARE(e.ActuatorZoneStatus[1], 0x002 | bit);
    check(true);
    QCOMPARE(e.logLines, QStringList{triggered});
    check(false);
    QCOMPARE(e.ActuatorZoneStatus[1], 0x002);
    QCOMPARE(e.logLines, (QStringList{triggered, okAgain}));
    QCOMPARE(publishedDoubles(e, "UpdateChangesActuatorZoneStatus").value(1), 2.0);
}

void TestCdActuators::impactSetpoints()
{
    RecordingCalculations e;
    startEngine(e, 3);
    e.ActuatorSetpointArray = DoubleArray{1, 2, 3};
    e.ImpactZoneModes[1] = true;
    e.CheckImpactSetpoints(vArray({10, 20, 30}), 0);
    QCOMPARE(publishedDoubles(e, "UpdateChangesActuatorSetpointArray"), (QVector<double>{1, 20, 3}));
    // The engine's setpoints change only when the publication comes back.
    QCOMPARE(toVector(e.ActuatorSetpointArray), (QVector<double>{1, 2, 3}));
    e.clearCalls();
    e.CheckImpactSetpoints(vArray({"x"}), 1);
    QCOMPARE(publishedDoubles(e, "UpdateChangesActuatorSetpointArray"), (QVector<double>{1, 2, 3}));
    // An impact value beyond the actuator range is published as the range end it would be
    // taken as, never as a setpoint no actuator may go to.
    e.ImpactZoneModes[0] = true;
    e.clearCalls();
    e.CheckImpactSetpoints(vArray({3e9, -1e300}), 0);
    QCOMPARE(publishedDoubles(e, "UpdateChangesActuatorSetpointArray"), (QVector<double>{2000, -2000, 3}));
}

void TestCdActuators::emptyValueNamesNoZoneState_data()
{
    QTest::addColumn<QVariant>("empty");

    // What a store's NULL, a linked source without a value yet or a cleared cell hands in; Qt
    // reads each of them as 0 or false and calls that a conversion.
    QTest::newRow("no value") << QVariant();
    QTest::newRow("empty switch") << QVariant(QVariant::Bool);
    QTest::newRow("empty int") << QVariant(QVariant::Int);
    QTest::newRow("empty real") << QVariant(QVariant::Double);
    QTest::newRow("empty text") << QVariant(QString());
}

// An empty value names no state of a zone: the impact system's manual zone stays manual, its
// circuit faults stay triggered, a failing zone is not reported OK, and no setpoint moves.
void TestCdActuators::emptyValueNamesNoZoneState()
{
    QFETCH(QVariant, empty);

    RecordingCalculations e;
    startEngine(e, 3);
    e.ActuatorNoRealFeedbacks = false;
    e.ActuatorSetpointArray = DoubleArray{10, 20, 30};
    e.CheckImpactZoneModes(vArray({true}), 1);
    e.CheckImpactZoneOpenCircuit(vArray({true}), 1);
    e.CheckImpactZoneShortCircuit(vArray({true}), 1);
    e.CheckActuatorZoneStatus(vArray({2}), 1);
    const int failing = 0x002 | 0x400 | 0x800;
    QCOMPARE(e.ActuatorZoneMode[1], 2);
    QCOMPARE(e.ActuatorZoneStatus[1], failing);
    e.logLines.clear();
    e.clearCalls();

    const TarnVArray update = vArray({empty});
    e.CheckImpactZoneModes(update, 1);
    e.CheckImpactZoneOpenCircuit(update, 1);
    e.CheckImpactZoneShortCircuit(update, 1);
    e.CheckActuatorZoneStatus(update, 1);
    e.CheckImpactSetpoints(update, 1);

    QCOMPARE(e.ActuatorZoneMode[1], 2);
    QVERIFY(e.ImpactZoneModes[1]);
    QVERIFY(e.ImpactZoneOpenCircuit[1]);
    QVERIFY(e.ImpactZoneShortCircuit[1]);
    QCOMPARE(e.ActuatorZoneStatus[1], failing);
    QCOMPARE(e.logLines, QStringList());
    QCOMPARE(publishedDoubles(e, "UpdateChangesActuatorZoneMode").value(1), 2.0);
    QCOMPARE(publishedDoubles(e, "UpdateChangesActuatorZoneStatus").value(1), double(failing));
    QCOMPARE(publishedDoubles(e, "UpdateChangesActuatorSetpointArray"), (QVector<double>{10, 20, 30}));
}

void TestCdActuators::positionedAndAutoPercent_data()
{
    QTest::addColumn<int>("globalMode");
    QTest::addColumn<QList<int>>("zoneModes");
    QTest::addColumn<QVector<double>>("feedbacks");
    QTest::addColumn<bool>("positioned");
    QTest::addColumn<double>("autoPercent");

    // Setpoints 0, deadband 1: 2 is still positioned, 2.5 is not.
    QTest::newRow("all within") << 0 << QList<int>{0, 0, 0, 0} << QVector<double>{2, -2, 0, 1} << true << 100.0;
    QTest::newRow("one off") << 0 << QList<int>{0, 0, 0, 0} << QVector<double>{2.5, 0, 0, 0} << false << 100.0;
    QTest::newRow("off zone in local") << 0 << QList<int>{3, 0, 0, 0} << QVector<double>{50, 0, 0, 0} << true << 75.0;
    QTest::newRow("all manual") << 2 << QList<int>{0, 0, 0, 0} << QVector<double>{50, 50, 50, 50} << true << 0.0;
}

void TestCdActuators::positionedAndAutoPercent()
{
    QFETCH(int, globalMode);
    QFETCH(QList<int>, zoneModes);
    QFETCH(QVector<double>, feedbacks);
    QFETCH(bool, positioned);
    QFETCH(double, autoPercent);

    RecordingCalculations e;
    startEngine(e, 4);
    e.ActuatorGlobalMode = globalMode;
    for (int i = 0; i < 4; ++i) {
        e.ActuatorZoneMode[i] = zoneModes[i];
        e.ActuatorFeedbackArray[i] = feedbacks[i];
    }
    QCOMPARE(e.AllZonesPositioned(), positioned);
    QCOMPARE(e.CalculateAutoZonesPercent(), autoPercent);
}

// ---- setpoints and feedbacks

void TestCdActuators::setpointClamp_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<double>("stored");

    QTest::newRow("above") << QVariant(2500.0) << 2000.0;
    QTest::newRow("below") << QVariant(-2500.0) << -2000.0;
    QTest::newRow("inside") << QVariant(12.5) << 12.5;
    QTest::newRow("text") << QVariant("abc") << 0.0;
    QTest::newRow("number text") << QVariant("-7") << -7.0;
    // Numbers beyond a double are refused like the infinities they read as, not taken as 0.
    QTest::newRow("text beyond a double") << QVariant("1e400") << 99.0;
    QTest::newRow("text beyond a double, negative") << QVariant("-1e400") << 99.0;
    QTest::newRow("infinity") << QVariant(qInf()) << 99.0;
}

void TestCdActuators::setpointClamp()
{
    QFETCH(QVariant, value);
    QFETCH(double, stored);

    RecordingCalculations e;
    startEngine(e, 3);
    e.ActuatorSetpointArray[1] = 99.0;
    e.CheckActuatorSetpointArray(vArray({value}), 1);
    QCOMPARE(e.ActuatorSetpointArray[1], stored);
    QCOMPARE(e.callCount("UpdateChangesActuatorSetpointStats"), 1);
}

void TestCdActuators::realFeedbacksInitialiseSetpoints()
{
    RecordingCalculations e;
    startEngine(e, 3);
    e.ActuatorNoRealFeedbacks = false;
    e.CheckActuatorFeedbackRealArray(vArray({10, 20, 30}), 0);
    QVERIFY(e.SetpointsInitialised);
    QCOMPARE(toVector(e.ActuatorSetpointArray), (QVector<double>{10, 20, 30}));
    QCOMPARE(toVector(e.ActuatorSetpointRealArray), (QVector<double>{10, 20, 30}));
    QCOMPARE(publishedDoubles(e, "UpdateChangesActuatorSetpointArray"), (QVector<double>{10, 20, 30}));
    QCOMPARE(publishedDoubles(e, "UpdateChangesActuatorSetpointRealArray"), (QVector<double>{10, 20, 30}));
    QCOMPARE(publishedDoubles(e, "UpdateChangesImpactSetpoints"), (QVector<double>{10, 20, 30}));

    // Later feedbacks move only the real feedbacks, except of a disabled zone, whose setpoint follows.
    e.ActuatorZoneStatus[2] = 0x001;
    e.CheckActuatorFeedbackRealArray(vArray({11, 21, 31}), 0);
    QCOMPARE(toVector(e.ActuatorFeedbackRealArray), (QVector<double>{11, 21, 31}));
    QCOMPARE(toVector(e.ActuatorSetpointArray), (QVector<double>{10, 20, 31}));
    QCOMPARE(toVector(e.ActuatorSetpointRealArray), (QVector<double>{10, 20, 31}));
}

void TestCdActuators::realFeedbackRange()
{
    RecordingCalculations e;
    startEngine(e, 3);
    e.CheckActuatorFeedbackRealArray(vArray({5, 2000.5, "x"}), 0);
    QCOMPARE(toVector(e.ActuatorFeedbackRealArray), (QVector<double>{5, 0, 0}));
    QCOMPARE(e.callCount("UpdateChangesActuatorFeedbackRealStats"), 1);
    // Nothing valid: no statistics, but the zones are still looked at.
    e.clearCalls();
    e.CheckActuatorFeedbackRealArray(vArray({-2001}), 0);
    QCOMPARE(e.callCount("UpdateChangesActuatorFeedbackRealStats"), 0);
    QCOMPARE(e.callCount("UpdateChangesActuatorZoneInLocal"), 1);
    e.clearCalls();
    e.CheckActuatorFeedbackRealArray(TarnVArray(), 0);
    QCOMPARE(e.callCount("UpdateChangesActuatorZoneInLocal"), 1);
}

// A zone an operator takes over on the machine (the driver reports it in local) and moves by hand
// is commanded where it was put, also once it is handed back: neither its former setpoint nor a
// later drift of its reading sends it anywhere else, and other zones moved since leave it there.
void TestCdActuators::zoneMovedByHandInLocalKeepsItsPosition()
{
    RecordingCalculations e;
    startEngine(e, 3);
    routeControlChain(e);
    e.ActuatorNoRealFeedbacks = false;
    e.ActuatorTimeConstant = 20;
    e.ActuatorSystemCycleTime = 5;
    e.ActuatorGlobalMode = 2;
    e.CheckActuatorFeedbackRealArray(vArray({10, 20, 30}), 0);
    e.CheckActuatorSetpointArray(vArray({100, 200, 300}), 0);
    QCOMPARE(publishedDoubles(e, "UpdateChangesActuatorSetpointRealArray"), (QVector<double>{100, 200, 300}));
    e.CheckActuatorFeedbackRealArray(vArray({100, 200, 300}), 0);

    e.CheckActuatorZoneStatus(vArray({0, 1, 0}), 0);
    e.CheckActuatorFeedbackRealArray(vArray({100, 150, 300}), 0);
    QCOMPARE(toVector(e.ActuatorSetpointArray), (QVector<double>{100, 150, 300}));
    QCOMPARE(e.publication("UpdateChangesActuatorSetpointArray"), (QVariantList{100.0, 150.0, 300.0}));
    QCOMPARE(e.publication("UpdateChangesActuatorSetpointRealArray"), (QVariantList{100.0, 150.0, 300.0}));

    e.CheckActuatorZoneStatus(vArray({0, 0, 0}), 0);
    e.CheckActuatorFeedbackRealArray(vArray({100, 151, 300}), 0);
    QCOMPARE(toVector(e.ActuatorFeedbackArray), (QVector<double>{100, 151, 300}));
    QCOMPARE(toVector(e.ActuatorSetpointArray), (QVector<double>{100, 150, 300}));
    QCOMPARE(e.publication("UpdateChangesActuatorSetpointRealArray"), (QVariantList{100.0, 150.0, 300.0}));

    e.CheckActuatorSetpointArray(vArray({310}), 2);
    QCOMPARE(e.publication("UpdateChangesActuatorSetpointArray"), (QVariantList{100.0, 150.0, 300.0}));
    QCOMPARE(e.publication("UpdateChangesActuatorSetpointRealArray"), (QVariantList{100.0, 150.0, 310.0}));
    QCOMPARE(e.logLines, (QStringList{"+++ actuator zone #2 in local mode +++", "+++ actuator zone #2 status OK +++"}));
}

// Actuators that follow their commands, update by update, towards a setpoint the lip cannot bear
// settle where the lip is at its limit: the zone is reported at the limit once, not again with
// every update that finds it there, and reported within the limit when its setpoint is taken back.
void TestCdActuators::actuatorsFollowingTheirCommandsStopAtTheBendingLimit()
{
    RecordingCalculations e;
    startEngine(e, 6);
    routeControlChain(e);
    e.ActuatorNoRealFeedbacks = false;
    e.ActuatorTimeConstant = 20;
    e.ActuatorSystemCycleTime = 5;
    e.ActuatorBendingMaximum = 50;
    e.ActuatorSteppingMaximum = 20;
    e.CheckActuatorFeedbackRealArray(vArray({0, 0, 0, 0, 0, 0}), 0);
    e.ActuatorGlobalMode = 2;

    const auto followCommands = [&e] {
        TarnVArray reached;
        for (double x : e.ActuatorSetpointRealArray)
            reached.append(x);
        e.CheckActuatorFeedbackRealArray(reached, 0);
    };
    e.CheckActuatorSetpointArray(vArray({500}), 2);
    for (int update = 0; update < 10; ++update)
        followCommands();
    // Where the lip is at its limit the zone stands, short of its setpoint; steps of the actuators
    // may leave the lip a little past the maximum, never a whole step.
    const QVector<double> settled = toVector(e.ActuatorFeedbackArray);
    followCommands();
    QCOMPARE(toVector(e.ActuatorFeedbackArray), settled);
    QVERIFY2(settled[2] > 40 && settled[2] < 60, qPrintable(QString::number(settled[2])));
    QCOMPARE(e.ActuatorSetpointArray[2], 500.0);
    for (double b : publishedDoubles(e, "UpdateChangesActuatorSliceLipBending"))
        QVERIFY2(std::fabs(b) < 50 + 1, qPrintable(QString::number(b)));
    QCOMPARE(e.ActuatorZoneStatus[2] & 0x300, 0x100);
    QCOMPARE(e.logLines, QStringList{"+++ actuator zone #3 at upper bending limit +++"});
    QCOMPARE(publishedDoubles(e, "UpdateChangesImpactZoneStatus").value(2), double(0x100));

    e.logLines.clear();
    e.CheckActuatorSetpointArray(vArray({0}), 2);
    for (int update = 0; update < 10; ++update)
        followCommands();
    QCOMPARE(toVector(e.ActuatorFeedbackArray), QVector<double>(6, 0.0));
    QCOMPARE(e.ActuatorZoneStatus[2] & 0x300, 0);
    QCOMPARE(e.logLines, QStringList{"+++ actuator zone #3 within bending limit +++"});
}

// A zone moved by hand in local until the lip is bent past its limit is commanded where it stands,
// whether its reading changes or comes in again unchanged: not sent back and forth between its
// position and one the limit would give it. Handed back, the limit holds it again.
void TestCdActuators::zoneInLocalBentPastTheLimitIsNotCommandedAway()
{
    RecordingCalculations e;
    startEngine(e, 6);
    routeControlChain(e);
    e.ActuatorNoRealFeedbacks = false;
    e.ActuatorTimeConstant = 20;
    e.ActuatorSystemCycleTime = 5;
    e.ActuatorBendingMaximum = 50;
    e.CheckActuatorFeedbackRealArray(vArray({0, 0, 0, 0, 0, 0}), 0);
    e.CheckActuatorZoneStatus(vArray({0, 0, 1, 0, 0, 0}), 0);

    for (double reading : {100.0, 100.0, 101.0, 101.0}) {
        e.CheckActuatorFeedbackRealArray(vArray({0, 0, reading, 0, 0, 0}), 0);
        const QVector<double> atItsPlace{0, 0, reading, 0, 0, 0};
        QCOMPARE(toVector(e.ActuatorSetpointArray), atItsPlace);
        QCOMPARE(toVector(e.ActuatorSetpointRealArray), atItsPlace);
        QCOMPARE(RecordingCalculations::toDoubles(e.publication("UpdateChangesActuatorSetpointRealArray")), atItsPlace);
    }
    QCOMPARE(e.ActuatorZoneStatus[2] & 0x100, 0x100);

    e.CheckActuatorZoneStatus(vArray({0, 0, 0, 0, 0, 0}), 0);
    e.CheckActuatorFeedbackRealArray(vArray({0, 0, 102, 0, 0, 0}), 0);
    QCOMPARE(e.ActuatorSetpointArray[2], 101.0);
    QVERIFY2(e.ActuatorSetpointRealArray[2] < 100.0, qPrintable(QString::number(e.ActuatorSetpointRealArray[2])));
}

// One long run of actuators that follow their commands into the bending limit: a feedback that is
// no number arrives mid-move, the limit is lowered while the lip is bent, and the machine is given
// more zones, whose actuators report and are commanded in turn. At every step what goes to the
// actuators is a finite position, and once they stand the lip they stand on is within the limit in
// force, its zones marked as at the limit exactly where it is bent that far.
void TestCdActuators::lipLimitThroughUnusableFeedbacksALowerLimitAndMoreZones()
{
    RecordingCalculations e;
    startEngine(e, 6);
    routeControlChain(e);
    e.ActuatorNoRealFeedbacks = false;
    e.ActuatorTimeConstant = 20;
    e.ActuatorSystemCycleTime = 5;
    e.ActuatorBendingMaximum = 50;
    e.ActuatorSteppingMaximum = 20;
    e.ActuatorGlobalMode = 2;

    const auto report = [&e](const TarnVArray& positions) {
        e.CheckActuatorFeedbackRealArray(positions, 0);
        const QVector<double> sent = RecordingCalculations::toDoubles(e.publication("UpdateChangesActuatorSetpointRealArray"));
        for (double x : sent)
            QVERIFY2(std::isfinite(x), qPrintable(QString::number(x)));
    };
    const auto followCommands = [&] {
        TarnVArray reached;
        for (double x : e.ActuatorSetpointRealArray)
            reached.append(x);
        report(reached);
    };
    const auto standStill = [&](int zones, QVector<double>& settled) {
        for (int update = 0; update < 40; ++update)
            followCommands();
        settled = toVector(e.ActuatorFeedbackArray);
        followCommands();
        QCOMPARE(toVector(e.ActuatorFeedbackArray), settled);
        QCOMPARE(settled.size(), zones);
        QCOMPARE(toVector(e.ActuatorSetpointRealArray), settled);
        const QVector<double> bending = RecordingCalculations::toDoubles(e.publication("UpdateChangesActuatorSliceLipBending"));
        QCOMPARE(bending.size(), zones);
        const double limit = e.ActuatorBendingMaximum;
        for (int z = 0; z < zones; ++z) {
            QVERIFY2(std::isfinite(bending[z]) && std::fabs(bending[z]) < limit + 1,
                     qPrintable(QString("zone %1 bent %2 limit %3 positions %4 bending %5 setpoints %6").arg(z + 1).arg(bending[z]).arg(limit).arg(toText(settled)).arg(toText(bending)).arg(toText(toVector(e.ActuatorSetpointArray)))));
            const int expected = bending[z] > 0.9 * limit ? 0x100 : bending[z] < -0.9 * limit ? 0x200 : 0;
            QVERIFY2((e.ActuatorZoneStatus[z] & 0x300) == expected,
                     qPrintable(QString("zone %1 bent %2 status %3").arg(z + 1).arg(bending[z]).arg(e.ActuatorZoneStatus[z])));
        }
    };

    report(vArray({0, 0, 0, 0, 0, 0}));
    e.CheckActuatorSetpointArray(vArray({500}), 2);
    followCommands();
    followCommands();
    const QVector<double> before = toVector(e.ActuatorSetpointRealArray);
    TarnVArray unusable;
    for (double x : e.ActuatorSetpointRealArray)
        unusable.append(x);
    unusable[2] = std::nan("");
    report(unusable);
    QCOMPARE(toVector(e.ActuatorSetpointRealArray), before);

    QVector<double> settled;
    standStill(6, settled);
    if (QTest::currentTestFailed())
        return;
    QVERIFY2(settled[2] > 40, qPrintable(QString::number(settled[2])));
    QCOMPARE(e.ActuatorSetpointArray[2], 500.0);

    e.ActuatorBendingMaximum = 20;
    // The lowered limit acts from the next command on: the lip bent past it is driven back.
    e.CheckActuatorSetpointArray(vArray({400}), 2);
    standStill(6, settled);
    if (QTest::currentTestFailed())
        return;
    QVERIFY2(settled[2] < 40, qPrintable(QString::number(settled[2])));

    e.NbrZones = 8;
    e.AllocateArrays();
    report(vArray({0, 0, 0, 0, 0, 0, 0, 0}));
    e.CheckActuatorSetpointArray(vArray({-300}), 5);
    standStill(8, settled);
    if (QTest::currentTestFailed())
        return;
    QVERIFY2(settled[5] < -10, qPrintable(QString::number(settled[5])));
}

void TestCdActuators::realSetpointsAllOrNothing()
{
    RecordingCalculations e;
    startEngine(e, 3);
    e.CheckActuatorSetpointRealArray(vArray({1, 2500, 3}), 0);
    QCOMPARE(toVector(e.ActuatorSetpointRealArray), (QVector<double>{1, 0, 3}));
    QCOMPARE(e.callCount("UpdateChangesActuatorSetpointRealStats"), 0);
    e.CheckActuatorSetpointRealArray(vArray({1, 2, 3}), 0);
    QCOMPARE(e.callCount("UpdateChangesActuatorSetpointRealStats"), 1);
    // Simulated slow actuators report their command at once (the lag is on the feedbacks).
    QCOMPARE(e.callCount("UpdateChangesActuatorFeedbackRealArray"), 0);
    e.ActuatorTimeConstant = 150;
    e.CheckActuatorSetpointRealArray(vArray({4, 5, 6}), 0);
    QCOMPARE(publishedDoubles(e, "UpdateChangesActuatorFeedbackRealArray"), (QVector<double>{4, 5, 6}));
    e.ActuatorSystemRetracted = true;
    e.CheckActuatorSetpointRealArray(vArray({7, 8, 9}), 0);
    QCOMPARE(publishedDoubles(e, "UpdateChangesActuatorFeedbackRealArray"), (QVector<double>{-2000, -2000, -2000}));
}

void TestCdActuators::simulatedSlowActuatorsFollowTheirCommand_data()
{
    QTest::addColumn<double>("timeConstant");
    QTest::addColumn<double>("cycleTime");
    QTest::addColumn<bool>("simulated");

    QTest::newRow("slow, movement model") << 150.0 << 5.0 << true;
    // The movement model switched off: the real feedbacks are the feedbacks, and each stepped
    // command would at once give the next.
    QTest::newRow("slow, no cycle time") << 150.0 << 0.0 << false;
    QTest::newRow("fast, no cycle time") << 20.0 << 0.0 << false;
}

// Simulated actuators, a command stepped far from the setpoint (steps of 0.1 off any grid), and
// the chain's publications delivered inside the update as in the plug-in's thread.
void TestCdActuators::simulatedSlowActuatorsFollowTheirCommand()
{
    QFETCH(double, timeConstant);
    QFETCH(double, cycleTime);
    QFETCH(bool, simulated);

    RecordingCalculations e;
    startEngine(e, 10);
    routeControlChain(e);
    e.ActuatorNoRealFeedbacks = true;
    e.ActuatorTimeConstant = timeConstant;
    e.ActuatorSystemCycleTime = cycleTime;
    e.ActuatorSteppingMaximum = 0.1;
    e.ActuatorStepsForFullRange = 0;
    e.ActuatorBendingMaximum = 0;
    e.CheckActuatorFeedbackRealArray(vArray({0, 0, 0, 0, 0, 0, 0, 0, 0, 0}), 0);
    e.clearCalls();

    e.CheckActuatorSetpointArray(vArray({1500.0}), 3);
    if (simulated) {
        // The model issues the command; the simulated actuator reports it at once.
        e.CalculateActuatorSystemCycle();
        QCOMPARE(e.ActuatorFeedbackRealArray[3], e.ActuatorSetpointRealArray[3]);
        QVERIFY(e.ActuatorFeedbackRealArray[3] > 0.0);
    } else {
        QCOMPARE(e.callCount("UpdateChangesActuatorFeedbackRealArray"), 0);
        QCOMPARE(e.ActuatorFeedbackRealArray[3], 0.0);
        // One stepped command from where the actuator stands.
        QVERIFY(e.ActuatorSetpointRealArray[3] > 0.0);
        QVERIFY(e.ActuatorSetpointRealArray[3] < 1500.0);
    }
    QCOMPARE(e.ActuatorSetpointArray[3], 1500.0);
}

void TestCdActuators::realSetpointsWithinTheActuatorRange_data()
{
    QTest::addColumn<int>("steps");
    QTest::addColumn<double>("feedback");
    QTest::addColumn<double>("realSetpoint");

    QTest::newRow("no step grid, feedback above") << 0 << 5000.0 << 2000.0;
    QTest::newRow("no step grid, feedback below") << 0 << -5000.0 << -2000.0;
    QTest::newRow("step grid, feedback above") << 4001 << 5000.0 << 2000.0;
    QTest::newRow("no step grid, inside") << 0 << 1500.0 << 510.0; // 99 steps of 10
}

// The limited move steps from the feedbacks, which are taken without a range check; the real
// setpoints it yields still stay within the actuator range.
void TestCdActuators::realSetpointsWithinTheActuatorRange()
{
    QFETCH(int, steps);
    QFETCH(double, feedback);
    QFETCH(double, realSetpoint);

    RecordingCalculations e;
    startEngine(e, 3);
    e.ActuatorStepsForFullRange = steps;
    e.ActuatorSteppingMaximum = 10;
    e.ActuatorBendingMaximum = 0;
    e.ActuatorSetpointArray = filled(3, 0.0);
    e.CheckActuatorFeedbackArray(vArray({feedback, feedback, feedback}), 0);
    QCOMPARE(publishedDoubles(e, "UpdateChangesActuatorSetpointRealArray"),
             (QVector<double>{realSetpoint, realSetpoint, realSetpoint}));
}

void TestCdActuators::realSetpointsWaitForThePositions_data()
{
    QTest::addColumn<double>("stepping");
    QTest::addColumn<QVector<double>>("restored"); // setpoints restored at the start
    QTest::addColumn<QVector<double>>("reported"); // real feedbacks of the first zones, then

    // Stepped from the zeros of nothing read, every zone would be sent to 990 (99 steps of 10).
    QTest::newRow("stepping") << 10.0 << QVector<double>{1500, 1510, 1520, 1530}
                              << QVector<double>{1500, 1510, 1520, 1530};
    // Zones that have reported are commanded; the others keep their command until they do.
    QTest::newRow("two zones reported") << 10.0 << QVector<double>{1500, 1510, 1520, 1530}
                                        << QVector<double>{1500, 1510};
    // The feedbacks published then reach from the first to the last zone that changed, over the
    // zones between that have not reported (NaN: no value in the report).
    QTest::newRow("zones between reported zones")
        << 10.0 << QVector<double>{1500, 1510, 1520, 1530} << QVector<double>{1500, qQNaN(), qQNaN(), 1530};
}

// After a start the setpoints are restored before any actuator has reported where it stands: no
// real setpoint is formed from positions that are not known, and each zone is commanded from its
// own position once it has reported.
void TestCdActuators::realSetpointsWaitForThePositions()
{
    QFETCH(double, stepping);
    QFETCH(QVector<double>, restored);
    QFETCH(QVector<double>, reported);

    const int zones = restored.size();
    RecordingCalculations e;
    startEngine(e, zones);
    // The feedbacks are published as the plug-in creates them, zeros, before the chain runs.
    e.UpdateChangesActuatorFeedbackArray(filled(zones, 0.0), 0, 0);
    routeControlChain(e);
    e.ActuatorNoRealFeedbacks = false; // real actuators, reporting through their driver
    e.ActuatorTimeConstant = 20;
    e.ActuatorSystemCycleTime = 5;
    e.ActuatorSteppingMaximum = stepping;
    TarnVArray values;
    for (double x : restored)
        values.append(x);
    e.CheckActuatorSetpointArray(values, 0);
    QCOMPARE(toVector(e.ActuatorSetpointArray), restored);
    // The commands in force (published, they come back as the real setpoints) stay as they were.
    QCOMPARE(toVector(e.ActuatorSetpointRealArray), QVector<double>(zones, 0.0));

    TarnVArray feedbacks;
    for (double x : reported)
        feedbacks.append(std::isnan(x) ? QVariant() : QVariant(x));
    e.CheckActuatorFeedbackRealArray(feedbacks, 0);
    QVector<double> commanded(zones, 0.0);
    for (int z = 0; z < reported.size(); ++z)
        if (!std::isnan(reported[z]))
            commanded[z] = reported[z];
    QCOMPARE(toVector(e.ActuatorSetpointRealArray), commanded);

    // A new setpoint of a zone that has reported is commanded from where it stands.
    e.CheckActuatorSetpointArray(TarnVArray{reported[0] + 30}, 0);
    commanded[0] = reported[0] + 30;
    QCOMPARE(toVector(e.ActuatorSetpointRealArray), commanded);

    // The zones missing from the first report report later, 5 short of their restored setpoints:
    // their setpoints start there too, and they are not moved by the start.
    TarnVArray later;
    for (int z = 0; z < zones; ++z) {
        const bool first = z < reported.size() && !std::isnan(reported[z]);
        later.append(first ? QVariant() : QVariant(restored[z] - 5));
    }
    e.CheckActuatorFeedbackRealArray(later, 0);
    for (int z = 0; z < zones; ++z) {
        if (!later[z].isValid())
            continue;
        QCOMPARE(e.ActuatorSetpointArray[z], restored[z] - 5);
        QCOMPARE(e.ActuatorSetpointRealArray[z], restored[z] - 5);
    }
}

void TestCdActuators::feedbacksFollowRealFeedbacksInDirectRegime_data()
{
    QTest::addColumn<double>("timeConstant");
    QTest::addColumn<double>("cycleTime");
    QTest::addColumn<bool>("feedbacksPublished");

    QTest::newRow("fast actuators") << 20.0 << 5.0 << true;
    QTest::newRow("slow actuators") << 150.0 << 5.0 << false;
    QTest::newRow("no movement model") << 150.0 << 0.0 << true;
}

void TestCdActuators::feedbacksFollowRealFeedbacksInDirectRegime()
{
    QFETCH(double, timeConstant);
    QFETCH(double, cycleTime);
    QFETCH(bool, feedbacksPublished);

    RecordingCalculations e;
    startEngine(e, 3);
    e.ActuatorTimeConstant = timeConstant;
    e.ActuatorSystemCycleTime = cycleTime;
    e.CheckActuatorFeedbackRealArray(vArray({10, 20, 30}), 0);
    QCOMPARE(e.callCount("UpdateChangesActuatorFeedbackArray"), feedbacksPublished ? 1 : 0);
    QCOMPARE(e.callCount("UpdateChangesImpactFeedbacks"), feedbacksPublished ? 1 : 0);
    if (feedbacksPublished)
        QCOMPARE(publishedDoubles(e, "UpdateChangesActuatorFeedbackArray"), (QVector<double>{10, 20, 30}));
}

void TestCdActuators::trackingOfMovedSetpoints_data()
{
    QTest::addColumn<int>("globalMode");
    QTest::addColumn<int>("counter");
    QTest::addColumn<bool>("countdownStarts");
    QTest::addColumn<bool>("tracked");

    QTest::newRow("remote") << 1 << 0 << true << true;
    QTest::newRow("manual") << 2 << 0 << true << true;
    QTest::newRow("auto") << 0 << 0 << true << false;
    QTest::newRow("counter running") << 1 << 2 << true << false;
    QTest::newRow("no countdown") << 1 << 0 << false << false;
}

void TestCdActuators::trackingOfMovedSetpoints()
{
    QFETCH(int, globalMode);
    QFETCH(int, counter);
    QFETCH(bool, countdownStarts);
    QFETCH(bool, tracked);

    RecordingCalculations e;
    startEngine(e, 3);
    e.remainingDelayStarts = countdownStarts;
    e.ActuatorGlobalMode = globalMode;
    e.ControlCounter = counter;
    e.FilterDepth = 6;
    e.ActuatorFeedbackArray = DoubleArray{1, 2, 3};
    e.ActuatorFeedbackStats = filled(13, 7.0);
    e.CheckActuatorSetpointArray(vArray({5}), 0);
    QCOMPARE(e.ControlActionPending, tracked);
    QCOMPARE(e.ControlCounter, tracked ? 6 : counter);
    QCOMPARE(toVector(e.FeedbackReference), tracked ? (QVector<double>{1, 2, 3}) : (QVector<double>{0, 0, 0}));
    QCOMPARE(e.FeedbackReferenceStats.size(), tracked ? 13 : 0);
}

void TestCdActuators::storedSetpointWindow_data()
{
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("count");
    QTest::addColumn<QVector<double>>("stored");

    // Set 2 of 10 zones; value p of an update is 100 + p.
    QTest::newRow("whole publication") << 0 << 60 << QVector<double>{120, 121, 122, 123, 124, 125, 126, 127, 128, 129};
    QTest::newRow("across the end") << 27 << 5 << QVector<double>{0, 0, 0, 0, 0, 0, 0, 127, 128, 129};
    QTest::newRow("another set") << 0 << 20 << QVector<double>(10, 0.0);
    QTest::newRow("beyond") << 30 << 10 << QVector<double>(10, 0.0);
}

void TestCdActuators::storedSetpointWindow()
{
    QFETCH(int, start);
    QFETCH(int, count);
    QFETCH(QVector<double>, stored);

    RecordingCalculations e;
    startEngine(e, 10);
    e.ActuatorStoredSetpointIndex = 2;
    TarnVArray values;
    for (int p = start; p < start + count; ++p)
        values.append(100.0 + p);
    e.CheckActuatorStoredSetpointArray(values, start);
    QCOMPARE(toVector(e.ActuatorStoredSetpointArray), stored);
    const bool inside = stored != QVector<double>(10, 0.0);
    QCOMPARE(e.callCount("UpdateChangesActuatorStoredSetpointStats"), inside ? 1 : 0);

    e.SaveStoredSetpoints();
    QCOMPARE(e.callCount("UpdateChangesActuatorStoredSetpointArray"), 1);
}

// The statistics shown for a stored set are those of the set now written, never percentages
// left from the one before (a set around 0 has no mean to relate its spread to).
void TestCdActuators::storedSetStatsOfTheSetInForce_data()
{
    QTest::addColumn<QVector<double>>("set");
    QTest::addColumn<double>("range");
    QTest::addColumn<double>("rangePercent");
    QTest::addColumn<double>("twoSigmaPercent");
    QTest::newRow("around 0") << QVector<double>{-10, 10, -10, 10} << 20.0 << 0.0 << 0.0;
    QTest::newRow("mean 25") << QVector<double>{10, 20, 30, 40} << 30.0 << 120.0 << 103.28;
}

void TestCdActuators::storedSetStatsOfTheSetInForce()
{
    QFETCH(QVector<double>, set);
    QFETCH(double, range);
    QFETCH(double, rangePercent);
    QFETCH(double, twoSigmaPercent);

    RecordingCalculations e;
    startEngine(e, 4);
    e.ActuatorStoredSetpointIndex = 0;
    e.CheckActuatorStoredSetpointArray(vArray({10, 20, 30, 40}), 0);
    QCOMPARE(e.ActuatorStoredSetpointStats.value(7), 120.0);
    TarnVArray values;
    for (double v : set)
        values.append(v);
    e.CheckActuatorStoredSetpointArray(values, 0);
    QCOMPARE(e.ActuatorStoredSetpointStats.size(), 13);
    QCOMPARE(e.ActuatorStoredSetpointStats[5], range);
    QCOMPARE(e.ActuatorStoredSetpointStats[7], rangePercent);
    QCOMPARE(e.ActuatorStoredSetpointStats[8], twoSigmaPercent);
}

void TestCdActuators::loadStoredSetpoints_data()
{
    QTest::addColumn<int>("globalMode");
    QTest::addColumn<QVector<double>>("loaded"); // zone modes [0, 1, 2, 3]

    QTest::newRow("auto") << 0 << QVector<double>{0, 0, 9, 0};
    QTest::newRow("remote") << 1 << QVector<double>{0, 0, 9, 0};
    QTest::newRow("manual") << 2 << QVector<double>{9, 9, 0, 0};
    QTest::newRow("local") << 3 << QVector<double>{0, 0, 0, 0};
}

void TestCdActuators::loadStoredSetpoints()
{
    QFETCH(int, globalMode);
    QFETCH(QVector<double>, loaded);

    RecordingCalculations e;
    startEngine(e, 4);
    e.ActuatorGlobalMode = globalMode;
    for (int i = 0; i < 4; ++i) {
        e.ActuatorZoneMode[i] = i;
        e.ActuatorStoredSetpointArray[i] = 9;
    }
    e.LoadStoredSetpoints();
    QCOMPARE(toVector(e.ActuatorSetpointArray), loaded);
    QCOMPARE(publishedDoubles(e, "UpdateChangesActuatorSetpointArray"), loaded);
}

// ---- movement model

void TestCdActuators::quantizeToSteps_data()
{
    QTest::addColumn<double>("minimum");
    QTest::addColumn<double>("maximum");
    QTest::addColumn<int>("steps");
    QTest::addColumn<double>("in");
    QTest::addColumn<double>("out");

    QTest::newRow("half up") << -2000.0 << 2000.0 << 4001 << 2.5 << 3.0;
    QTest::newRow("negative half up") << -2000.0 << 2000.0 << 4001 << -2.5 << -2.0;
    QTest::newRow("3 steps below half") << -2000.0 << 2000.0 << 3 << 999.0 << 0.0;
    QTest::newRow("3 steps half") << -2000.0 << 2000.0 << 3 << 1000.0 << 2000.0;
    QTest::newRow("1 step: unchanged") << -2000.0 << 2000.0 << 1 << 2.4 << 2.4;
    // The grid is anchored at 0: the multiple nearest to a range end may lie beyond it, where no
    // actuator may be sent; the next one inside is taken.
    QTest::newRow("nearest above the maximum") << -100.0 << 1000.0 << 4 << 1000.0 << 2 * 1100.0 / 3;
    QTest::newRow("nearest below the minimum") << -1000.0 << 100.0 << 4 << -1000.0 << -2 * 1100.0 / 3;
    // Range ends that are multiples of the step, where the product rounds beyond them.
    QTest::newRow("maximum on the grid") << 0.0 << 243.0 << 101 << 243.0 << 243.0;
    QTest::newRow("minimum on the grid") << -3.9 << 3.9 << 11 << -3.9 << -3.9;
    QTest::newRow("beyond the maximum on the grid") << 0.0 << 243.0 << 101 << 250.0 << 243.0;
}

void TestCdActuators::quantizeToSteps()
{
    QFETCH(double, minimum);
    QFETCH(double, maximum);
    QFETCH(int, steps);
    QFETCH(double, in);
    QFETCH(double, out);

    RecordingCalculations e;
    QVERIFY(e.SetActuatorPositionRange(minimum, maximum));
    e.ActuatorStepsForFullRange = steps;
    DoubleArray a{in};
    e.QuantizeToSteps(a);
    QCOMPARE(a[0], out);
    // Compared exactly: a real setpoint a rounding beyond the range is refused.
    QVERIFY2(a[0] >= minimum && a[0] <= maximum, qPrintable(QString::number(a[0], 'g', 17)));
}

void TestCdActuators::directRegime()
{
    RecordingCalculations e;
    startEngine(e, 2);
    e.routes.insert("UpdateChangesActuatorFeedbackRealArray",
                    [&](const TarnVArray& v, int i) { e.CheckActuatorFeedbackRealArray(v, i); });
    e.ActuatorTimeConstant = 20;
    e.ActuatorSystemCycleTime = 5; // 100 per cycle
    e.SetpointsInitialised = true;
    e.ActuatorSetpointRealArray = DoubleArray{250, 0};
    QList<double> seen;
    for (int cycle = 0; cycle < 4; ++cycle) {
        e.CalculateActuatorSystemCycle();
        seen << e.ActuatorFeedbackRealArray[0];
    }
    QCOMPARE(seen, (QList<double>{100, 200, 250, 250}));
    QCOMPARE(e.callCount("UpdateChangesActuatorFeedbackRealArray"), 3);
    // In this regime the real feedbacks are the feedbacks.
    QCOMPARE(publishedDoubles(e, "UpdateChangesActuatorFeedbackArray"), (QVector<double>{250, 0}));
}

void TestCdActuators::directRegimeNeedsSimulatedFeedbacks()
{
    RecordingCalculations e;
    startEngine(e, 2);
    e.ActuatorNoRealFeedbacks = false;
    e.ActuatorSetpointRealArray = DoubleArray{250, 0};
    e.CalculateActuatorSystemCycle();
    QCOMPARE(e.callCount("UpdateChangesActuatorFeedbackRealArray"), 0);
    QCOMPARE(e.callCount("UpdateChangesActuatorZoneInLocal"), 1);
    e.clearCalls();
    e.Started = false;
    e.CalculateActuatorSystemCycle();
    QVERIFY(e.calls.isEmpty());
}

void TestCdActuators::simulatedActuatorsStartAtTheirSetpoints_data()
{
    QTest::addColumn<double>("timeConstant");
    QTest::addColumn<bool>("acceleration");
    QTest::addColumn<QVector<double>>("setpoints"); // as restored at the start
    QTest::addColumn<double>("next");               // then set for zone 1
    QTest::addColumn<QList<double>>("moves");       // its real feedback cycle by cycle (none: not followed)

    // Fast actuators move 100 per cycle.
    QTest::newRow("fast, stored setpoints") << 20.0 << false << QVector<double>{500, -300, 1200} << 720.0
                                            << QList<double>{500, 600, 700, 720};
    QTest::newRow("fast, fresh start at 0") << 20.0 << false << QVector<double>{0, 0, 0} << 250.0
                                            << QList<double>{0, 100, 200, 250};
    QTest::newRow("slow, stored setpoints") << 150.0 << false << QVector<double>{500, -300, 1200} << 720.0
                                            << QList<double>{};
    QTest::newRow("slow accelerated, stored setpoints")
        << 150.0 << true << QVector<double>{500, -300, 1200} << 720.0 << QList<double>{};
}

// After a start simulated actuators have reported nothing: their feedbacks are the zeros of
// nothing read, and their first simulated position comes back as the first reading, which the
// setpoints are set to. A fast one stepped from 0 set every stored setpoint, and the real setpoint
// sent out, a step away from 0; a slow accelerated one commanded from 0 set them to the end of the
// range.
void TestCdActuators::simulatedActuatorsStartAtTheirSetpoints()
{
    QFETCH(double, timeConstant);
    QFETCH(bool, acceleration);
    QFETCH(QVector<double>, setpoints);
    QFETCH(double, next);
    QFETCH(QList<double>, moves);

    RecordingCalculations e;
    startEngine(e, setpoints.size());
    routeControlChain(e);
    e.ActuatorTimeConstant = timeConstant;
    e.ActuatorSystemCycleTime = 5;
    e.ActuatorAccelerationMode = acceleration;
    TarnVArray restored;
    for (double x : setpoints)
        restored.append(x);
    e.CheckActuatorSetpointArray(restored, 0);
    for (int cycle = 0; cycle < 3; ++cycle)
        e.CalculateActuatorSystemCycle();
    QCOMPARE(toVector(e.ActuatorSetpointArray), setpoints);
    QCOMPARE(toVector(e.ActuatorSetpointRealArray), setpoints);
    QCOMPARE(toVector(e.ActuatorFeedbackRealArray), setpoints);
    QCOMPARE(toVector(e.ActuatorFeedbackArray), setpoints);
    if (moves.isEmpty())
        return;

    // From there a new setpoint is reached at the actuators' speed.
    e.CheckActuatorSetpointArray(TarnVArray{next}, 0);
    QList<double> seen{e.ActuatorFeedbackRealArray[0]};
    for (int cycle = 0; cycle < 3; ++cycle) {
        e.CalculateActuatorSystemCycle();
        seen << e.ActuatorFeedbackRealArray[0];
    }
    QCOMPARE(seen, moves);
    QCOMPARE(e.ActuatorSetpointArray[0], next);
}

void TestCdActuators::lagRegime_data()
{
    QTest::addColumn<double>("cycleTime");
    QTest::addColumn<bool>("acceleration");
    QTest::addColumn<double>("setpoint");
    QTest::addColumn<double>("feedback");
    QTest::addColumn<double>("command");

    // T = 150 s, real feedback 1000, feedback 0.
    const double a5 = 1 - std::exp(-5.0 / 150);
    const double a1 = 1 - std::exp(-1.0 / 150);
    QTest::newRow("plain") << 5.0 << false << 10.0 << 1000 * a5 << 10.0;
    QTest::newRow("short cycle counts 1 s") << 0.5 << false << 10.0 << 1000 * a1 << 10.0;
    QTest::newRow("acceleration") << 5.0 << true << 10.0 << 1000 * a5
                                  << std::floor(1000 * a5 + (10 - 1000 * a5) / a5 + 0.5);
    QTest::newRow("acceleration clamps") << 5.0 << true << 500.0 << 1000 * a5 << 2000.0;
    QTest::newRow("within deadband: setpoint") << 5.0 << true << 1000 * a5 + 0.5 << 1000 * a5 << 1000 * a5 + 0.5;
}

void TestCdActuators::lagRegime()
{
    QFETCH(double, cycleTime);
    QFETCH(bool, acceleration);
    QFETCH(double, setpoint);
    QFETCH(double, feedback);
    QFETCH(double, command);

    RecordingCalculations e;
    startEngine(e, 2);
    e.ActuatorTimeConstant = 150;
    e.ActuatorSystemCycleTime = cycleTime;
    e.ActuatorAccelerationMode = acceleration;
    e.SetpointsInitialised = true; // the positions below are known
    e.ActuatorFeedbackRealArray = DoubleArray{1000, 0};
    e.ActuatorSetpointArray = DoubleArray{setpoint, 0};
    e.CalculateActuatorSystemCycle();
    const QVector<double> f = publishedDoubles(e, "UpdateChangesActuatorFeedbackArray");
    QCOMPARE(f.size(), 2);
    QVERIFY(std::fabs(f[0] - feedback) < 1e-9);
    QCOMPARE(publishedDoubles(e, "UpdateChangesImpactFeedbacks"), f);
    const QVector<double> c = publishedDoubles(e, "UpdateChangesActuatorSetpointRealArray");
    QCOMPARE(c.size(), 2);
    QVERIFY2(std::fabs(c[0] - command) < 1e-9 || std::fabs(c[0] - std::floor(command + 0.5)) < 1e-9,
             qPrintable(QString::number(c[0])));

    // A settled system publishes nothing.
    RecordingCalculations settled;
    startEngine(settled, 2);
    settled.ActuatorTimeConstant = 150;
    settled.CalculateActuatorSystemCycle();
    QCOMPARE(settled.callCount("UpdateChangesActuatorFeedbackArray"), 0);
    QCOMPARE(settled.callCount("UpdateChangesActuatorSetpointRealArray"), 0);
}

void TestCdActuators::lagRegimeLeavesALocalZoneWhereItIs_data()
{
    QTest::addColumn<bool>("simulated");
    QTest::addColumn<bool>("acceleration");

    QTest::newRow("simulated, accelerated") << true << true;
    QTest::newRow("simulated") << true << false;
    QTest::newRow("real feedbacks, accelerated") << false << true;
}

// A zone in local stands where its actuator is, and its setpoint follows it. While the lagged
// feedback catches up, the model must not command that zone beyond its setpoint: a simulated
// actuator would follow the command, the setpoint the actuator, and the zone would run away.
void TestCdActuators::lagRegimeLeavesALocalZoneWhereItIs()
{
    QFETCH(bool, simulated);
    QFETCH(bool, acceleration);

    RecordingCalculations e;
    startSlowActuators(e, acceleration, simulated);
    e.CheckActuatorFeedbackRealArray(TarnVArray{100.0, 100.0, 100.0, 100.0}, 0);
    e.ActuatorZoneMode[1] = 3;
    e.CheckActuatorZoneInLocal();
    if (!simulated) // the real status reports the zone disabled
        e.CheckActuatorZoneStatus(TarnVArray{0, 1, 0, 0}, 0);
    QVERIFY(e.ActuatorZoneStatus[1] & 0x001);
    // The model's feedback of the zone lags behind the actuator.
    e.ActuatorFeedbackArray[1] = 0.0;

    double previous = e.ActuatorFeedbackArray[1];
    for (int cycle = 0; cycle < 200 && std::fabs(e.ActuatorFeedbackArray[1] - 100.0) > e.ActuatorPositionDeadband;
         ++cycle) {
        e.CalculateActuatorSystemCycle();
        QCOMPARE(e.ActuatorSetpointArray[1], 100.0);
        QCOMPARE(e.ActuatorSetpointRealArray[1], 100.0);
        QCOMPARE(e.ActuatorFeedbackRealArray[1], 100.0);
        QVERIFY(e.ActuatorFeedbackArray[1] > previous);
        previous = e.ActuatorFeedbackArray[1];
    }
    QVERIFY2(std::fabs(e.ActuatorFeedbackArray[1] - 100.0) <= e.ActuatorPositionDeadband,
             qPrintable(QString::number(e.ActuatorFeedbackArray[1])));
}

// Slow real actuators with acceleration, the setpoints restored at start, the driver not yet
// heard from: the real setpoints are the setpoints, not commands beyond them formed from positions
// never read. Once the actuators have reported, the model accelerates them as usual.
void TestCdActuators::lagRegimeAcceleratesFromReadPositionsOnly()
{
    RecordingCalculations e;
    startSlowActuators(e, true, false);
    e.CheckActuatorSetpointArray(TarnVArray{500.0, -300.0, 0.0, 40.0}, 0);
    QCOMPARE(toVector(e.ActuatorSetpointArray), (QVector<double>{500, -300, 0, 40}));

    for (int cycle = 0; cycle < 3; ++cycle) {
        e.CalculateActuatorSystemCycle();
        QCOMPARE(toVector(e.ActuatorSetpointRealArray), (QVector<double>{500, -300, 0, 40}));
        QCOMPARE(toVector(e.ActuatorFeedbackArray), (QVector<double>{0, 0, 0, 0}));
    }

    e.CheckActuatorFeedbackRealArray(TarnVArray{100.0, 100.0, 100.0, 100.0}, 0);
    e.CheckActuatorSetpointArray(TarnVArray{500.0}, 0);
    e.CalculateActuatorSystemCycle();
    QCOMPARE(e.ActuatorSetpointRealArray[0], 2000.0); // 400 beyond the position, in a = 0.033 of the time
}

void TestCdActuators::lagRegimeStartsFromTheFirstReportedPositions_data()
{
    QTest::addColumn<bool>("acceleration");

    QTest::newRow("plain") << false;
    QTest::newRow("accelerated") << true;
}

// Slow real actuators report where they stand for the first time (the control has just started,
// its setpoints restored): they have stood there long, so the lagged feedbacks start there too. A
// settled machine is not taken for one moving, nor commanded anywhere.
void TestCdActuators::lagRegimeStartsFromTheFirstReportedPositions()
{
    QFETCH(bool, acceleration);

    RecordingCalculations e;
    startSlowActuators(e, acceleration, false);
    e.CheckActuatorSetpointArray(TarnVArray{500.0, -300.0, 0.0, 40.0}, 0);
    e.CheckActuatorFeedbackRealArray(TarnVArray{300.0, -200.0, 10.0, 40.0}, 0);
    const QVector<double> standing{300, -200, 10, 40};
    QCOMPARE(toVector(e.ActuatorFeedbackArray), standing);
    QCOMPARE(publishedDoubles(e, "UpdateChangesImpactFeedbacks"), standing);
    e.clearCalls();

    for (int cycle = 0; cycle < 5; ++cycle)
        e.CalculateActuatorSystemCycle();
    QCOMPARE(e.callCount("UpdateChangesActuatorFeedbackArray"), 0);
    QCOMPARE(e.callCount("UpdateChangesActuatorSetpointRealArray"), 0);
    QCOMPARE(toVector(e.ActuatorFeedbackArray), standing);
    QCOMPARE(toVector(e.ActuatorSetpointRealArray), standing);
    QCOMPARE(toVector(e.ActuatorSetpointArray), standing);
}

void TestCdActuators::lagRegimeZonesReportedLater_data()
{
    QTest::addColumn<QVector<double>>("firstReport"); // NaN: that zone is not in the report
    QTest::addColumn<int>("start");

    // Setpoints restored as 500, -300, 700, 40; zones 3 and 4 stand at 690 and 40.
    const double none = qQNaN();
    QTest::newRow("first report cut short") << QVector<double>{300, -200} << 0;
    QTest::newRow("first report of the last zones") << QVector<double>{690, 40} << 2;
    QTest::newRow("a position refused in the first report") << QVector<double>{300, -200, 5000, none} << 0;
}

// Slow real actuators with acceleration, the setpoints restored at start, and a first report that
// covers some zones only. A zone not yet heard from is not commanded beyond its setpoint from a
// position it was never reported at, and when it reports later its setpoint and its lagged
// feedback start where it stands, as for the zones of the first report: no zone is commanded
// anywhere by the start.
void TestCdActuators::lagRegimeZonesReportedLater()
{
    QFETCH(QVector<double>, firstReport);
    QFETCH(int, start);

    RecordingCalculations e;
    startSlowActuators(e, true, false);
    const QVector<double> setpoints{500, -300, 700, 40};
    const QVector<double> standing{300, -200, 690, 40};
    e.CheckActuatorSetpointArray(vArray({500.0, -300.0, 700.0, 40.0}), 0);
    TarnVArray report;
    QVector<int> reported;
    for (int k = 0; k < firstReport.size(); ++k) {
        report.append(std::isnan(firstReport[k]) ? QVariant() : QVariant(firstReport[k]));
        if (!std::isnan(firstReport[k]) && std::fabs(firstReport[k]) <= 2000)
            reported << start + k;
    }
    e.CheckActuatorFeedbackRealArray(report, start);
    for (int cycle = 0; cycle < 3; ++cycle) {
        e.CalculateActuatorSystemCycle();
        for (int z = 0; z < 4; ++z) {
            if (reported.contains(z))
                continue;
            QCOMPARE(e.ActuatorSetpointRealArray[z], setpoints[z]);
            QCOMPARE(e.ActuatorFeedbackArray[z], 0.0);
        }
    }

    // Every zone reports where it stands.
    e.CheckActuatorFeedbackRealArray(vArray({300.0, -200.0, 690.0, 40.0}), 0);
    e.CalculateActuatorSystemCycle();
    for (int z = 0; z < 4; ++z)
        QVERIFY2(std::fabs(e.ActuatorFeedbackArray[z] - standing[z]) < 1e-9,
                 qPrintable(QString("zone %1: %2").arg(z + 1).arg(e.ActuatorFeedbackArray[z])));
    // Each zone's setpoint starts where its first report put it, as for the zones of the first
    // report: nothing is commanded anywhere.
    QCOMPARE(toVector(e.ActuatorSetpointArray), standing);
    QCOMPARE(toVector(e.ActuatorSetpointRealArray), standing);

    // From there a setpoint is reached sooner, commanded beyond it from where the zone stands.
    e.CheckActuatorSetpointArray(vArray({700.0}), 2);
    e.CalculateActuatorSystemCycle();
    const double a = 1 - std::exp(-5.0 / 150);
    QCOMPARE(e.ActuatorSetpointRealArray[2], std::floor(690 + 10 / a + 0.5));
}

void TestCdActuators::lagRegimeTakesOverSimulatedActuators_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<double>("position");

    QTest::newRow("fast actuators half way") << "fast" << 1000.0;
    QTest::newRow("real feedbacks") << "real" << 1000.0;
    QTest::newRow("no cycle time") << "no cycle" << 1000.0;
    QTest::newRow("retracted while settled") << "retracted" << -2000.0;
}

// Simulated slow actuators stand at their commands. Entering that state while a command is
// settled (no new command is sent) must still bring them there: the feedbacks then lag towards
// the command, not towards wherever the actuators were left by what simulated them before.
void TestCdActuators::lagRegimeTakesOverSimulatedActuators()
{
    QFETCH(QString, before);
    QFETCH(double, position);

    RecordingCalculations e;
    startEngine(e, 3);
    routeControlChain(e);
    e.ActuatorBendingMaximum = 0;
    e.ActuatorSteppingMaximum = 0;
    e.ActuatorSystemCycleTime = 5;
    e.ActuatorTimeConstant = 150;
    e.ActuatorNoRealFeedbacks = true;
    if (before == "fast")
        e.ActuatorTimeConstant = 20; // 100 per cycle
    else if (before == "real")
        e.ActuatorNoRealFeedbacks = false;
    else if (before == "no cycle")
        e.ActuatorSystemCycleTime = 0;
    e.CheckActuatorFeedbackRealArray(vArray({0, 0, 0}), 0);
    e.CheckActuatorSetpointArray(vArray({1000.0}), 1);
    if (e.ActuatorMovementModelled())
        e.CalculateActuatorSystemCycle(); // the model issues the command
    QCOMPARE(e.ActuatorSetpointRealArray[1], 1000.0);

    if (before == "fast") {
        e.CalculateActuatorSystemCycle();
        e.CalculateActuatorSystemCycle();
        QCOMPARE(e.ActuatorFeedbackRealArray[1], 200.0);
        e.ActuatorTimeConstant = 150;
    } else if (before == "real") {
        e.CheckActuatorFeedbackRealArray(vArray({200.0}), 1); // the driver's last report
        e.ActuatorNoRealFeedbacks = true;
    } else if (before == "no cycle") {
        QCOMPARE(e.ActuatorFeedbackRealArray[1], 0.0);
        e.ActuatorSystemCycleTime = 5;
    } else {
        for (int cycle = 0; cycle < 400 && std::fabs(e.ActuatorFeedbackArray[1] - 1000.0) > 1.0; ++cycle)
            e.CalculateActuatorSystemCycle();
        QVERIFY(std::fabs(e.ActuatorFeedbackArray[1] - 1000.0) <= 1.0);
        e.ActuatorSystemRetracted = true;
    }

    for (int cycle = 0; cycle < 400 && std::fabs(e.ActuatorFeedbackArray[1] - position) > 1.0; ++cycle)
        e.CalculateActuatorSystemCycle();
    QCOMPARE(e.ActuatorFeedbackRealArray[1], position);
    QVERIFY2(std::fabs(e.ActuatorFeedbackArray[1] - position) <= 1.0, qPrintable(QString::number(e.ActuatorFeedbackArray[1])));
    QCOMPARE(e.ActuatorFeedbackRealArray[0], before == "retracted" ? -2000.0 : 0.0);
}

void TestCdActuators::lagRegimeAcrossTheWidestRange_data()
{
    QTest::addColumn<double>("feedback");
    QTest::addColumn<double>("realFeedback");
    QTest::addColumn<double>("setpoint");
    QTest::addColumn<bool>("acceleration");
    QTest::addColumn<double>("command");

    // Range -1.5e308 .. 1.5e308: the ends lie further apart than a double holds.
    const double end = 1.5e308;
    QTest::newRow("upwards") << -end << end << 5e307 << false << 5e307;
    QTest::newRow("downwards") << end << -end << -5e307 << false << -5e307;
    QTest::newRow("upwards, accelerated") << -end << end << 1e308 << true << end;
    QTest::newRow("downwards, accelerated") << end << -end << -1e308 << true << -end;
}

// The lag moves a share of the way towards the real feedback, and a command without
// acceleration is the setpoint, however far apart the positions of the range lie.
void TestCdActuators::lagRegimeAcrossTheWidestRange()
{
    QFETCH(double, feedback);
    QFETCH(double, realFeedback);
    QFETCH(double, setpoint);
    QFETCH(bool, acceleration);
    QFETCH(double, command);

    RecordingCalculations e;
    startEngine(e, 1);
    QVERIFY(e.SetActuatorPositionRange(-1.5e308, 1.5e308));
    e.ActuatorTimeConstant = 150;
    e.ActuatorSystemCycleTime = 5;
    e.ActuatorAccelerationMode = acceleration;
    e.ActuatorNoRealFeedbacks = false;
    e.ActuatorFeedbackArray = DoubleArray{feedback};
    e.ActuatorFeedbackRealArray = DoubleArray{realFeedback};
    e.SetpointsInitialised = true; // the real feedback as read from the actuator
    e.ActuatorFeedbackRealRead = BoolArray{true};
    e.ActuatorSetpointArray = DoubleArray{setpoint};
    e.ActuatorSetpointRealArray = DoubleArray{0};
    e.CalculateActuatorSystemCycle();

    const double a = 1 - std::exp(-5.0 / 150);
    const double expected = (1 - a) * feedback + a * realFeedback;
    const QVector<double> f = publishedDoubles(e, "UpdateChangesActuatorFeedbackArray");
    QCOMPARE(f.size(), 1);
    QVERIFY2(std::fabs(f[0] - expected) <= 1e-9 * std::fabs(expected), qPrintable(QString::number(f[0])));
    QCOMPARE(publishedDoubles(e, "UpdateChangesActuatorSetpointRealArray"), QVector<double>{command});
}

void TestCdActuators::modelReachesItsTarget_data()
{
    QTest::addColumn<double>("timeConstant");
    QTest::addColumn<double>("cycleTime");
    QTest::addColumn<double>("target");
    QTest::addColumn<double>("start");
    QTest::addColumn<double>("minimum");

    // Lag regime: the step a x distance falls below the deadband 1 at 1 / a from the real feedback.
    QTest::newRow("lag, 30 short of the target") << 150.0 << 5.0 << 100.0 << 0.0 << -2000.0;
    QTest::newRow("slow lag, never a step above the deadband") << 2000.0 << 1.0 << 1000.0 << 0.0 << -2000.0;
    // Direct regime: 0.1 units per second in 5 s cycles is half the deadband per cycle.
    QTest::newRow("simulated actuator slower than the deadband") << 0.1 << 5.0 << 10.0 << 0.0 << -2000.0;
    // Its positions are taken back on the step grid (steps of 1 here): a move of less than half
    // a step per cycle, or of half a step downwards, would come back as where it stood.
    QTest::newRow("simulated actuator at half a step, downwards") << 0.1 << 5.0 << 0.0 << 10.0 << -2000.0;
    QTest::newRow("simulated actuator slower than half a step") << 20.0 << 0.02 << 10.0 << 0.0 << -2000.0;
    QTest::newRow("simulated actuator slower than half a step, downwards") << 0.06 << 5.0 << -10.0 << 0.0
                                                                         << -2000.0;
    // The range narrowed under simulated actuators: a step that ends outside it is no position
    // the engine takes, and one taken again and again would leave the actuator there for good.
    QTest::newRow("simulated actuator outside a narrowed range") << 20.0 << 5.0 << 0.0 << -1500.0 << -1000.0;
    QTest::newRow("lag outside a narrowed range") << 150.0 << 5.0 << 0.0 << -1500.0 << -1000.0;
}

// Every cycle works from the published positions, so a cycle whose step stays within the
// deadband must still be published while the zone is away from its target: otherwise the model
// stands still short of it for good, and the control works from a position that is not there.
void TestCdActuators::modelReachesItsTarget()
{
    QFETCH(double, timeConstant);
    QFETCH(double, cycleTime);
    QFETCH(double, target);
    QFETCH(double, start);
    QFETCH(double, minimum);

    RecordingCalculations e;
    startEngine(e, 2);
    const bool lag = timeConstant > 100;
    e.routes.insert("UpdateChangesActuatorFeedbackArray",
                    [&](const TarnVArray& v, int i) { e.CheckActuatorFeedbackArray(v, i); });
    e.routes.insert("UpdateChangesActuatorFeedbackRealArray",
                    [&](const TarnVArray& v, int i) { e.CheckActuatorFeedbackRealArray(v, i); });
    e.ActuatorTimeConstant = timeConstant;
    e.ActuatorSystemCycleTime = cycleTime;
    e.SetpointsInitialised = true;
    if (lag) {
        e.ActuatorNoRealFeedbacks = false;
        e.ActuatorFeedbackArray = DoubleArray{start, start};
        e.ActuatorFeedbackRealArray = DoubleArray{target, target};
    } else {
        e.ActuatorFeedbackRealArray = DoubleArray{start, start};
        e.ActuatorSetpointRealArray = DoubleArray{target, target};
    }
    QVERIFY(e.SetActuatorPositionRange(minimum, e.ActuatorPositionMaximum));
    const double& position = lag ? e.ActuatorFeedbackArray[0] : e.ActuatorFeedbackRealArray[0];
    for (int cycle = 0; cycle < 20000 && std::fabs(position - target) > e.ActuatorPositionDeadband; ++cycle) {
        e.CalculateActuatorSystemCycle();
        e.clearCalls();
    }
    QVERIFY2(std::fabs(position - target) <= e.ActuatorPositionDeadband, qPrintable(QString::number(position)));

    // Within the deadband of its target the model is settled: nothing more is published.
    e.CalculateActuatorSystemCycle();
    e.CalculateActuatorSystemCycle();
    QCOMPARE(e.callCount("UpdateChangesActuatorFeedbackArray"), 0);
    QCOMPARE(e.callCount("UpdateChangesActuatorFeedbackRealArray"), 0);
}

void TestCdActuators::acceleratedLagSettlesOnTheStepGrid_data()
{
    QTest::addColumn<int>("steps");
    QTest::addColumn<double>("deadband");
    QTest::addColumn<double>("setpoint");
    QTest::addColumn<bool>("simulated");
    QTest::addColumn<double>("settled");

    // Steps of 10 units: 104 is commanded as 100, four units off, beyond the deadband 1.
    QTest::newRow("coarse steps, simulated") << 401 << 1.0 << 104.0 << true << 100.0;
    QTest::newRow("coarse steps, real actuators") << 401 << 1.0 << 104.0 << false << 100.0;
    QTest::newRow("coarse steps, below the setpoint") << 401 << 1.0 << -96.0 << true << -100.0;
    // Steps of 1 unit under a deadband of a tenth: a controller's setpoint is seldom whole.
    QTest::newRow("deadband below half a step") << 4001 << 0.1 << 100.4 << false << 100.0;
    // A setpoint on the step grid settles there as before.
    QTest::newRow("setpoint on the grid") << 401 << 1.0 << 130.0 << true << 130.0;
}

// Slow actuators with acceleration: a setpoint between two steps of the actuator is commanded
// as the nearest step, where the actuator comes to stand. The command must settle there too;
// aimed at the setpoint itself, which the actuator never reaches, the lagged feedback would keep
// falling out of the deadband and the command overshoot again, kicking the actuator away and back
// for good while the setpoint stays.
void TestCdActuators::acceleratedLagSettlesOnTheStepGrid()
{
    QFETCH(int, steps);
    QFETCH(double, deadband);
    QFETCH(double, setpoint);
    QFETCH(bool, simulated);
    QFETCH(double, settled);

    RecordingCalculations e;
    startSlowActuators(e, true, simulated);
    e.ActuatorStepsForFullRange = steps;
    e.ActuatorPositionDeadband = deadband;
    const TarnVArray standing{0.0, 0.0, 0.0, 0.0};
    // Real actuators report where they stand when they have moved: to the step commanded.
    int commands = 0;
    const auto cycle = [&] {
        const double before = e.ActuatorSetpointRealArray[0];
        e.CalculateActuatorSystemCycle();
        if (e.ActuatorSetpointRealArray[0] == before)
            return;
        ++commands;
        if (!simulated) {
            TarnVArray report;
            for (double x : e.ActuatorSetpointRealArray)
                report.append(x);
            e.CheckActuatorFeedbackRealArray(report, 0);
        }
    };
    e.CheckActuatorSetpointArray(standing, 0);
    if (simulated)
        e.CalculateActuatorSystemCycle();
    else
        e.CheckActuatorFeedbackRealArray(standing, 0);
    e.CheckActuatorSetpointArray(TarnVArray{setpoint}, 0);
    QCOMPARE(e.ActuatorSetpointArray[0], setpoint);

    // Still accelerated: the first command lies beyond the setpoint.
    cycle();
    QVERIFY2(std::fabs(e.ActuatorSetpointRealArray[0]) > std::fabs(setpoint),
             qPrintable(QString::number(e.ActuatorSetpointRealArray[0])));
    for (int n = 0; n < 400; ++n)
        cycle();
    commands = 0;
    for (int n = 0; n < 400; ++n)
        cycle();
    QCOMPARE(commands, 0);
    QCOMPARE(e.ActuatorSetpointRealArray[0], settled);
    QCOMPARE(e.ActuatorFeedbackRealArray[0], settled);
    QVERIFY2(std::fabs(e.ActuatorFeedbackArray[0] - settled) <= deadband,
             qPrintable(QString::number(e.ActuatorFeedbackArray[0])));
    QCOMPARE(e.ActuatorSetpointArray[0], setpoint);
}

namespace {
enum SlowChange {
    StepsCoarsened,       // the step grid becomes coarse
    TimeConstantLonger,   // the lag becomes as slow as the setting allows
    AccelerationOff,      // the acceleration is switched off
    SetpointReversed,     // a new setpoint on the other side
    RangeNarrowed,        // the actuator range narrows below the setpoint
    DirectRegime,         // the actuators become fast ones
    ReportCutShort,       // the driver reports the first two zones only, the rest later
};
} // namespace

void TestCdActuators::slowActuatorsWithSettingsChangedOnTheWay_data()
{
    QTest::addColumn<int>("change");
    QTest::addColumn<bool>("simulated");
    QTest::addColumn<double>("settled"); // where every zone comes to stand

    QTest::newRow("steps coarsened, simulated") << int(StepsCoarsened) << true << 300.0;
    QTest::newRow("steps coarsened, real") << int(StepsCoarsened) << false << 300.0;
    QTest::newRow("time constant lengthened, simulated") << int(TimeConstantLonger) << true << 330.0;
    QTest::newRow("time constant lengthened, real") << int(TimeConstantLonger) << false << 330.0;
    QTest::newRow("acceleration off, real") << int(AccelerationOff) << false << 330.0;
    QTest::newRow("setpoint reversed, simulated") << int(SetpointReversed) << true << -270.0;
    QTest::newRow("setpoint reversed, real") << int(SetpointReversed) << false << -270.0;
    QTest::newRow("range narrowed, simulated") << int(RangeNarrowed) << true << 250.0;
    QTest::newRow("range narrowed, real") << int(RangeNarrowed) << false << 250.0;
    QTest::newRow("direct regime, real") << int(DirectRegime) << false << 330.0;
    QTest::newRow("report cut short, real") << int(ReportCutShort) << false << 330.0;
}

// Slow accelerated actuators on their way to a new setpoint when a setting changes or the
// driver's report is cut short. Whatever changed, every zone comes to stand at the setpoint in
// force (on the grid, within the range), the feedbacks follow, nothing leaves the range or turns
// into no number, and once settled nothing more is sent.
void TestCdActuators::slowActuatorsWithSettingsChangedOnTheWay()
{
    QFETCH(int, change);
    QFETCH(bool, simulated);
    QFETCH(double, settled);

    RecordingCalculations e;
    startSlowActuators(e, true, simulated);
    bool cutShort = false;
    // Real actuators go where they are sent and report it (all zones, or the first two).
    const auto report = [&] {
        if (simulated)
            return;
        TarnVArray positions;
        for (int k = 0; k < (cutShort ? 2 : 4); ++k)
            positions.append(e.ActuatorSetpointRealArray[k]);
        e.CheckActuatorFeedbackRealArray(positions, 0);
    };
    const auto cycle = [&] {
        const DoubleArray before = e.ActuatorSetpointRealArray;
        e.CalculateActuatorSystemCycle();
        if (e.ActuatorSetpointRealArray != before)
            report();
        for (int k = 0; k < 4; ++k) {
            for (const double x : {e.ActuatorSetpointRealArray[k], e.ActuatorFeedbackRealArray[k],
                                   e.ActuatorFeedbackArray[k]}) {
                QVERIFY2(std::isfinite(x), qPrintable(QString("zone %1").arg(k + 1)));
                QVERIFY2(x >= e.ActuatorPositionMinimum && x <= e.ActuatorPositionMaximum,
                         qPrintable(QString("zone %1 at %2").arg(k + 1).arg(x)));
            }
        }
    };

    const TarnVArray standing{0.0, 0.0, 0.0, 0.0};
    e.CheckActuatorSetpointArray(standing, 0);
    if (simulated)
        e.CalculateActuatorSystemCycle();
    else
        e.CheckActuatorFeedbackRealArray(standing, 0);
    e.CheckActuatorSetpointArray(TarnVArray{330.0, 330.0, 330.0, 330.0}, 0);
    for (int n = 0; n < 3; ++n)
        cycle();
    // Under way, still accelerated.
    QVERIFY2(e.ActuatorSetpointRealArray[0] > 330.0, qPrintable(QString::number(e.ActuatorSetpointRealArray[0])));

    switch (SlowChange(change)) {
    case StepsCoarsened:
        e.ActuatorStepsForFullRange = 41; // steps of 100
        break;
    case TimeConstantLonger:
        e.ActuatorTimeConstant = 10000.0;
        break;
    case AccelerationOff:
        e.ActuatorAccelerationMode = false;
        break;
    case SetpointReversed:
        e.CheckActuatorSetpointArray(TarnVArray{-270.0, -270.0, -270.0, -270.0}, 0);
        break;
    case RangeNarrowed:
        QVERIFY(e.SetActuatorPositionRange(-250.0, 250.0));
        e.CheckActuatorSetpointArray(TarnVArray{330.0, 330.0, 330.0, 330.0}, 0);
        break;
    case DirectRegime:
        e.ActuatorTimeConstant = 20.0;
        e.LeaveActuatorMovementModel();
        break;
    case ReportCutShort:
        cutShort = true;
        break;
    }
    for (int n = 0; n < 40; ++n)
        cycle();
    cutShort = false;
    report();
    // Until a hundred cycles in a row send and publish nothing.
    const auto moved = [&] {
        return e.callCount("UpdateChangesActuatorSetpointRealArray") + e.callCount("UpdateChangesActuatorFeedbackArray")
               + e.callCount("UpdateChangesActuatorFeedbackRealArray");
    };
    e.clearCalls();
    for (int n = 0, quiet = 0; n < 20000 && quiet < 100; ++n) {
        cycle();
        quiet = moved() == 0 ? quiet + 1 : 0;
        e.clearCalls();
    }

    for (int k = 0; k < 4; ++k) {
        QCOMPARE(e.ActuatorSetpointRealArray[k], settled);
        QCOMPARE(e.ActuatorFeedbackRealArray[k], settled);
        QVERIFY2(std::fabs(e.ActuatorFeedbackArray[k] - settled) <= e.ActuatorPositionDeadband,
                 qPrintable(QString::number(e.ActuatorFeedbackArray[k])));
    }
    // Settled: nothing more is sent or published.
    for (int n = 0; n < 50; ++n)
        cycle();
    QCOMPARE(moved(), 0);
}

void TestCdActuators::adaptiveGain_data()
{
    QTest::addColumn<double>("average");
    QTest::addColumn<double>("relativeGain");
    QTest::addColumn<bool>("takeReference");
    QTest::addColumn<double>("gain");
    QTest::addColumn<double>("reference");

    QTest::addColumn<double>("minimum");

    QTest::newRow("adapted") << 90.0 << 50.0 << false << 25.0 << 45.0 << 10.0;
    QTest::newRow("below minimum keeps") << 5.0 << 50.0 << false << 3.0 << 45.0 << 10.0;
    QTest::newRow("reference taken") << 90.0 << 50.0 << true << 50.0 << 90.0 << 10.0;
    QTest::newRow("rounded") << 70.0 << 50.0 << false << 32.14 << 45.0 << 10.0;
    QTest::newRow("relative gain 0 is a gain of 0") << 90.0 << 0.0 << false << 0.0 << 45.0 << 10.0;
    QTest::newRow("relative gain near zero") << 90.0 << 0.0001 << true << 0.0 << 90.0 << 10.0;
    // With the minimum at 0, a profile level of 0 is no level to divide by nor to take as the
    // reference: a reference of 0 would give a gain of 0 at every level after it.
    QTest::newRow("level 0 with minimum 0") << 0.0 << 50.0 << false << 3.0 << 45.0 << 0.0;
    QTest::newRow("level 0 as reference") << 0.0 << 50.0 << true << 3.0 << 45.0 << 0.0;
}

void TestCdActuators::adaptiveGain()
{
    QFETCH(double, average);
    QFETCH(double, relativeGain);
    QFETCH(bool, takeReference);
    QFETCH(double, gain);
    QFETCH(double, reference);
    QFETCH(double, minimum);

    RecordingCalculations e;
    startEngine(e, 2);
    e.ScannerProfileMinimum = minimum;
    e.AdaptiveGain = 3.0;
    e.ActuatorRelativeGain = relativeGain;
    e.FilteredProfileStats = filled(13, 0.0);
    e.FilteredProfileStats[3] = average;
    e.CalculateCdControlAdaptiveGain(takeReference);
    QCOMPARE(e.AdaptiveGain, gain);
    QCOMPARE(e.ActuatorGainReference, reference);
    QCOMPARE(publishedDoubles(e, "UpdateChangesCdControlAdaptiveGain"), QVector<double>{gain});

    // Without filtered statistics the gain is kept and still published.
    e.FilteredProfileStats.clear();
    e.clearCalls();
    e.CalculateCdControlAdaptiveGain(true);
    QCOMPARE(e.AdaptiveGain, gain);
    QCOMPARE(e.callCount("UpdateChangesCdControlAdaptiveGain"), 1);
}

// The gain through a story: a profile, a sheet break (a filtered profile of nothing), the
// relative gain changed during the break and again with the sheet back, the reference written,
// a profile with values that are no numbers. Without a usable level the gain and the reference
// stay; every step publishes the gain in force.
void TestCdActuators::adaptiveGainThroughABreak()
{
    struct Step {
        const char* what;
        double value;
        double gain;
        double reference;
    };
    const Step steps[] = {
        {"profile", 90.0, 25.0, 45.0},
        {"break", 0.0, 25.0, 45.0},
        {"relative gain", 30.0, 25.0, 45.0},
        {"profile", 60.0, 22.5, 45.0},
        {"relative gain", 40.0, 40.0, 60.0},
        {"no numbers", 0.0, 40.0, 60.0},
        {"reference", 30.0, 12.0, 30.0}, // at the level of 100 the step before ends with
        {"profile", 5.0, 12.0, 30.0},    // below the minimum level of 10
        {"profile", 120.0, 10.0, 30.0},
    };

    RecordingCalculations e;
    startEngine(e, 10);
    e.RecalculateModel(0);
    const int n = e.NbrDataboxes;
    const auto profileAt = [n](double level) {
        TarnVArray v;
        for (int i = 0; i < n; ++i)
            v.append(level + (i % 2 == 0 ? -0.02 : 0.02) * level); // averages the level
        return v;
    };
    for (const Step& step : steps) {
        const QString what = QString::fromLatin1(step.what);
        e.clearCalls();
        if (what == "profile") {
            e.CheckFilteredProfileArray(profileAt(step.value), 0);
        } else if (what == "break") {
            e.CheckFilteredProfileArray(profileAt(0.0), 0);
        } else if (what == "no numbers") {
            TarnVArray part = profileAt(500.0);
            for (int i = 0; i < part.size(); i += 2)
                part[i] = (i % 4 == 0) ? QVariant(qQNaN()) : QVariant(qInf());
            part.resize(n / 3);
            // All that is taken are the odd elements: a level of 500 in a third of the sheet.
            e.CheckFilteredProfileArray(part, n / 3);
        } else if (what == "relative gain") {
            e.ActuatorRelativeGain = step.value;
            e.CalculateCdControlAdaptiveGain(true);
        } else {
            e.ActuatorGainReference = step.value;
            e.CalculateCdControlAdaptiveGain(false);
        }
        const QByteArray at = QString("%1 %2").arg(what).arg(step.value).toLatin1();
        QVERIFY2(e.callCount("UpdateChangesCdControlAdaptiveGain") >= 1 || what == "break", at.constData());
        if (what == "no numbers") {
            // A profile of two levels: the gain follows its average, and nothing is no number.
            QVERIFY2(std::isfinite(e.AdaptiveGain) && e.AdaptiveGain > 0.0 && e.AdaptiveGain < step.gain, at.constData());
            QCOMPARE(e.ActuatorGainReference, step.reference);
            e.CheckFilteredProfileArray(profileAt(100.0), 0);
            QCOMPARE(e.AdaptiveGain, tarl::algo::vmath::Round(60.0 * 40.0 / e.FilteredProfileStats[3], 2));
            continue;
        }
        QVERIFY2(e.AdaptiveGain == step.gain, qPrintable(QString("%1: %2").arg(QString(at)).arg(e.AdaptiveGain)));
        QCOMPARE(e.ActuatorGainReference, step.reference);
        if (e.callCount("UpdateChangesCdControlAdaptiveGain") > 0)
            QCOMPARE(publishedDoubles(e, "UpdateChangesCdControlAdaptiveGain"), QVector<double>{step.gain});
    }
}

void TestCdActuators::positionRanges_data()
{
    QTest::addColumn<bool>("actuator"); // else the CD control range
    QTest::addColumn<double>("minimum");
    QTest::addColumn<double>("average");
    QTest::addColumn<double>("maximum");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<QVector<double>>("after"); // actuator min, max; CD min, average, max

    // Defaults: actuator -2000 .. 2000, CD control -1000 .. 1000 around 0.
    const QVector<double> unchanged{-2000, 2000, -1000, 0, 1000};
    QTest::newRow("actuator narrower") << true << -500.0 << 0.0 << 800.0 << true << QVector<double>{-500, 800, -500, 0, 800};
    QTest::newRow("actuator wider") << true << -3000.0 << 0.0 << 3000.0 << true << QVector<double>{-3000, 3000, -1000, 0, 1000};
    QTest::newRow("actuator beside the CD range") << true << 1500.0 << 0.0 << 1800.0 << true
                                                  << QVector<double>{1500, 1800, 1500, 1500, 1800};
    QTest::newRow("actuator collapsed") << true << 100.0 << 0.0 << 100.0 << false << unchanged;
    QTest::newRow("actuator inverted") << true << 100.0 << 0.0 << -100.0 << false << unchanged;
    QTest::newRow("actuator NaN") << true << qQNaN() << 0.0 << 100.0 << false << unchanged;
    QTest::newRow("CD range") << false << -800.0 << 100.0 << 900.0 << true << QVector<double>{-2000, 2000, -800, 100, 900};
    QTest::newRow("CD collapsed") << false << 10.0 << 10.0 << 10.0 << false << unchanged;
    QTest::newRow("CD inverted") << false << 10.0 << 0.0 << -10.0 << false << unchanged;
    QTest::newRow("CD average outside") << false << -10.0 << 20.0 << 10.0 << false << unchanged;
    QTest::newRow("CD beyond the actuator") << false << -2500.0 << 0.0 << 10.0 << false << unchanged;
    QTest::newRow("CD infinite") << false << -10.0 << 0.0 << qInf() << false << unchanged;
}

void TestCdActuators::positionRanges()
{
    QFETCH(bool, actuator);
    QFETCH(double, minimum);
    QFETCH(double, average);
    QFETCH(double, maximum);
    QFETCH(bool, accepted);
    QFETCH(QVector<double>, after);

    RecordingCalculations e;
    const bool result = actuator ? e.SetActuatorPositionRange(minimum, maximum)
                                 : e.SetCdControlPositionRange(minimum, average, maximum);
    QCOMPARE(result, accepted);
    QCOMPARE((QVector<double>{e.ActuatorPositionMinimum, e.ActuatorPositionMaximum, e.CdControlPositionMinimum,
                              e.CdControlPositionAverage, e.CdControlPositionMaximum}),
             after);
}

QTEST_GUILESS_MAIN(TestCdActuators)
#include "tst_cdactuators.moc"
