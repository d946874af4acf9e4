// The per-zone command checks, the poll steps of the command sequencer and the step sequence
// of the configuration and firmware sequencers, called directly with the frames they hand to
// the link read back by the ring simulator's codec.

#include "ringtestutil.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <limits>

#include <sys/stat.h>

using namespace lvmtest;
using tarl::test::PlatformHarness;
using tarl::VoithLvmInstance;

namespace {

void baseline(VoithLvmInstance* lvm, int system = 3)
{
    lvm->actuatorSystem = system;
    lvm->zonesPerRack = (system >= 9 && system <= 11) ? 32 : 8;
    lvm->simulationMode = false;
    lvm->SetNbrZones(10);
    lvm->nbrRacks = 2;
    lvm->addressTable.resize(10);
    lvm->zoneOfAddress.resize(10);
    for (int k = 0; k < 10; ++k) {
        lvm->addressTable[k] = lvm->zoneOfAddress[k] = k + 1;
        lvm->zonePresent[k] = lvm->zoneResponding[k] = lvm->zoneRespondingPrev[k] = true;
        lvm->actRawPosition[k] = 50.0;
        lvm->positionRead[k] = true;
        lvm->setPosition[k] = 50.0;
        lvm->lastTargetPosition[k] = 50.0;
    }
    lvm->configurationStep = 0;
    lvm->firmwareStep = 0;
    lvm->replyReceived = true;
    lvm->actuatorAutoEnable = false;
    lvm->distanceCheckActive = false;
    lvm->timeConstant = 600;
    lvm->pollCycle = 5000;
}

} // namespace

class TestVoithLvmChecks : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void positioning_data();
    void positioning();
    void thermFilter_data();
    void thermFilter();
    void commandExecution_data();
    void commandExecution();
    void alarmsDisableNeighbours_data();
    void alarmsDisableNeighbours();
    void lvdtDifference_data();
    void lvdtDifference();
    void infoReads_data();
    void infoReads();
    void commandWaitsForItsCheck();
    void setupChangeToASilentZone_data();
    void setupChangeToASilentZone();
    void commandToASilentZone_data();
    void commandToASilentZone();
    void setpointToASilentZone_data();
    void setpointToASilentZone();
    void setupAgainOfASilentZone_data();
    void setupAgainOfASilentZone();
    void encoderChangeWritesTheEncoderPosition_data();
    void encoderChangeWritesTheEncoderPosition();
    void setCommands_data();
    void setCommands();
    void ballValveHandsBack();
    void ballValveSetpointsFromThePublication_data();
    void ballValveSetpointsFromThePublication();
    void sequencerSteps_data();
    void sequencerSteps();
    void configurationSteps_data();
    void configurationSteps();
    void firmwareFiles_data();
    void firmwareFiles();
    void firmwareBesideAFileUriDatabase_data();
    void firmwareBesideAFileUriDatabase();

private:
    PlatformHarness* harness = nullptr;
    VoithLvm* plugin = nullptr;
    TraceCapture* traces = nullptr;
};

void TestVoithLvmChecks::initTestCase()
{
    traces = new TraceCapture;
    harness = new PlatformHarness;
    plugin = loadWithStored(*harness, QStringLiteral("K"), harness->tempPath() + QStringLiteral("/k.voithlvm.db"),
                            {QVariantMap{{QStringLiteral(".Link.Settings"), QString()}}});
    QVERIFY(plugin);
}

void TestVoithLvmChecks::cleanupTestCase()
{
    delete harness;
    delete traces;
}

void TestVoithLvmChecks::positioning_data()
{
    QTest::addColumn<double>("setpoint");
    QTest::addColumn<int>("command");
    QTest::addColumn<bool>("disabled");
    QTest::addColumn<QStringList>("sent");
    QTest::addColumn<int>("state");
    QTest::newRow("within the dead band starts nothing") << 50.05 << 10 << false << QStringList() << 0;
    QTest::newRow("a new setpoint") << 60.0 << 10 << false << QStringList{"01 H", "01 A 001F40"} << 1;
    QTest::newRow("initialize even at the position") << 50.0 << 7 << false << QStringList{"01 H", "01 I -"} << 1;
    QTest::newRow("disabled zone") << 60.0 << 10 << true << QStringList() << 0;
    QTest::newRow("go to position within the dead band") << 50.05 << 1 << false << QStringList() << 0;
}

void TestVoithLvmChecks::positioning()
{
    QFETCH(double, setpoint);
    QFETCH(int, command);
    QFETCH(bool, disabled);
    QFETCH(QStringList, sent);
    QFETCH(int, state);
    QList<QByteArray> frames;
    int gotState = -1, gotCommand = -1;
    withInstance(plugin, [&](VoithLvmInstance* lvm) {
        baseline(lvm);
        lvm->setPosition[0] = setpoint;
        lvm->setCommand[0] = command;
        lvm->modeActuatorDisable[0] = disabled;
        lvm->frameTap = &frames;
        lvm->CheckActuatorPositioning(1);
        lvm->frameTap = nullptr;
        gotState = lvm->positioningState[0];
        gotCommand = lvm->setCommand[0];
    });
    QCOMPARE(decodeFrames(frames), sent);
    QCOMPARE(gotState, state);
    QCOMPARE(gotCommand, 10);
}

void TestVoithLvmChecks::thermFilter_data()
{
    QTest::addColumn<int>("timeConstant");
    QTest::addColumn<QString>("model");
    QTest::addColumn<double>("position");
    QTest::addColumn<QStringList>("frames");
    // "running": the filtered position stands at 50 and the zone reads 60; "none": nothing read
    // yet, the setpoint 50 is where the zone stands; "first read": the zone's first position
    // reply (50) arrives before the check.
    QTest::newRow("59 s: no filter") << 59 << "running" << 50.0 << QStringList();
    // The model lags behind the reading: the setpoint is boosted, here up to the maximum.
    QTest::newRow("60 s at 5 s polls") << 60 << "running" << 50.8 << QStringList{"001 H", "001 A 002EE0"};
    QTest::newRow("no position read yet: the setpoint goes out unboosted") << 600 << "none" << 0.0
                                                                            << QStringList();
    QTest::newRow("the first reading starts the model") << 600 << "first read" << 50.0 << QStringList();
}

void TestVoithLvmChecks::thermFilter()
{
    QFETCH(int, timeConstant);
    QFETCH(QString, model);
    QFETCH(double, position);
    QFETCH(QStringList, frames);
    double got = 0.0;
    QList<QByteArray> sent;
    withInstance(plugin, [&](VoithLvmInstance* lvm) {
        baseline(lvm, 10);
        lvm->timeConstant = timeConstant;
        lvm->actBeamRetracted = lvm->actBreakerTripped = false;
        if (model == QLatin1String("running")) {
            lvm->thermModelSeeded[0] = true;
            lvm->actPosition[0] = 50.0;
            lvm->actRawPosition[0] = 60.0;
            // The setpoint follows the reading: only the filter is looked at here.
            lvm->lastTargetPosition[0] = lvm->setPosition[0] = 60.0;
        } else {
            lvm->actPosition[0] = lvm->actRawPosition[0] = 0.0;
            if (model == QLatin1String("first read"))
                QVERIFY(lvm->ParseResponse(QString::fromLatin1(ringReply(1, 'p', "001B58  ", true))));
            else
                lvm->actRawPosition[0] = 50.0;
        }
        lvm->frameTap = &sent;
        lvm->CheckActuatorPositioning(1);
        lvm->frameTap = nullptr;
        got = lvm->actPosition[0];
        lvm->positioningState[0] = 0;
        baseline(lvm);
    });
    QCOMPARE(got, position);
    QCOMPARE(decodeFrames(sent, true), frames);
}

void TestVoithLvmChecks::commandExecution_data()
{
    QTest::addColumn<int>("command");
    QTest::addColumn<int>("state");
    QTest::addColumn<bool>("replied");
    QTest::addColumn<QStringList>("sent");
    QTest::newRow("plain poll reads status and position") << 10 << 0 << true << QStringList{"01 S ?", "01 P ?"};
    QTest::newRow("running zone reads its position") << 10 << 2 << true << QStringList{"01 S ?", "01 P ?", "01 P ?"};
    QTest::newRow("operator reset") << 27 << 0 << true << QStringList{"01 S ?", "01 S R"};
    QTest::newRow("relative positioning") << 25 << 0 << true << QStringList{"01 S ?", "01 R 001388"};
    QTest::newRow("positioning is left to its own check") << 1 << 0 << true << QStringList{"01 S ?"};
    QTest::newRow("nothing more before the first reply") << 27 << 0 << false << QStringList{"01 S ?"};
}

void TestVoithLvmChecks::commandExecution()
{
    QFETCH(int, command);
    QFETCH(int, state);
    QFETCH(bool, replied);
    QFETCH(QStringList, sent);
    QList<QByteArray> frames;
    int last = 0;
    withInstance(plugin, [&](VoithLvmInstance* lvm) {
        baseline(lvm);
        lvm->replyReceived = replied;
        lvm->setCommand[0] = command;
        lvm->positioningState[0] = state;
        lvm->targetPosition[0] = 30.0;
        lvm->frameTap = &frames;
        lvm->CheckCommandExecution(1, &last);
        lvm->frameTap = nullptr;
    });
    QCOMPARE(decodeFrames(frames), sent);
    QCOMPARE(last, 1);
}

void TestVoithLvmChecks::alarmsDisableNeighbours_data()
{
    QTest::addColumn<int>("zone");
    QTest::addColumn<bool>("autoEnable");
    QTest::addColumn<QString>("disabled");
    QTest::addColumn<QStringList>("sent");
    QTest::newRow("first zone") << 1 << false << "true,true,false,false,false,false,false,false,false,false"
                                << QStringList();
    QTest::newRow("last zone") << 10 << false << "false,false,false,false,false,false,false,false,true,true"
                               << QStringList();
    QTest::newRow("auto enable resets instead") << 5 << true
                                                << "false,false,false,false,false,false,false,false,false,false"
                                                << QStringList{"05 S R"};
}

void TestVoithLvmChecks::alarmsDisableNeighbours()
{
    QFETCH(int, zone);
    QFETCH(bool, autoEnable);
    QFETCH(QString, disabled);
    QFETCH(QStringList, sent);
    QList<QByteArray> frames;
    QString got;
    int state = -1;
    withInstance(plugin, [&](VoithLvmInstance* lvm) {
        baseline(lvm);
        lvm->distanceCheckActive = true;
        lvm->actuatorAutoEnable = autoEnable;
        lvm->actStatus[zone - 1] = 3;
        lvm->frameTap = &frames;
        lvm->CheckActuatorAlarms(zone);
        lvm->frameTap = nullptr;
        got = renderArray(lvm->modeActuatorDisable);
        state = lvm->positioningState[zone - 1];
        lvm->actuatorAutoEnable = true;
        lvm->distanceCheckActive = false;
    });
    QCOMPARE(got, disabled);
    QCOMPARE(decodeFrames(frames), sent);
    QCOMPARE(state, 4);
}

// An LVDT position that differs from the encoder's by the limit disables the zone; one not yet
// worked out from the actuator's LVDT values (they stand at 0 until read) differs from nothing.
void TestVoithLvmChecks::lvdtDifference_data()
{
    QTest::addColumn<int>("lvdtRead");
    QTest::addColumn<double>("lvdtPosition");
    QTest::addColumn<bool>("disabled");
    const int all = VoithLvmInstance::LvdtReadAll;
    QTest::newRow("LVDT off the encoder by more than the limit") << all << 45.0 << true;
    QTest::newRow("LVDT within the limit") << all << 49.5 << false;
    QTest::newRow("LVDT position never read") << (all & ~VoithLvmInstance::LvdtReadPosition) << 0.0 << false;
    QTest::newRow("LVDT setup never read") << (all & ~VoithLvmInstance::LvdtReadSetup) << 0.0 << false;
    QTest::newRow("no LVDT value read") << 0 << 0.0 << false;
}

void TestVoithLvmChecks::lvdtDifference()
{
    QFETCH(int, lvdtRead);
    QFETCH(double, lvdtPosition);
    QFETCH(bool, disabled);
    bool got = !disabled;
    int state = -1;
    withInstance(plugin, [&](VoithLvmInstance* lvm) {
        baseline(lvm);
        lvm->absoluteMeasurement = true;
        for (int k = 0; k < 10; ++k)
            lvm->actStatus[k] = 2;
        lvm->lvdtRead[2] = lvdtRead;
        lvm->actLvdtPosition[2] = lvdtPosition;
        QList<QByteArray> frames;
        lvm->frameTap = &frames;
        lvm->CheckActuatorAlarms(3);
        lvm->frameTap = nullptr;
        got = lvm->modeActuatorDisable[2];
        state = lvm->positioningState[2];
        lvm->absoluteMeasurement = false;
        lvm->actuatorAutoEnable = true;
    });
    QCOMPARE(got, disabled);
    QCOMPARE(state, disabled ? 4 : 0);
}

void TestVoithLvmChecks::infoReads_data()
{
    QTest::addColumn<QString>("zone4");
    QTest::addColumn<int>("last");
    QTest::addColumn<QStringList>("frames");
    const QString query = QStringLiteral("FF # ") + QString(63, QLatin1Char('@'));
    QTest::newRow("absent zone") << "absent" << -1 << QStringList();
    QTest::newRow("present zone") << "present" << 6
                                  << QStringList{"04 J", "04 D ?", "04 G ?", "04 U ?", "04 Z ?", "04 J ?", "04 E ?"};
    // Currents are not measured while the zone moves; the last read still goes out.
    QTest::newRow("positioning zone") << "positioning" << 6
                                      << QStringList{"04 D ?", "04 G ?", "04 U ?", "04 Z ?", "04 E ?"};
    // Every read becomes a presence query: there is no reply of the zone to wait for.
    QTest::newRow("present zone that stopped answering") << "silent" << -1
        << QStringList{query, query, query, query, query, query, query};
}

void TestVoithLvmChecks::infoReads()
{
    QFETCH(QString, zone4);
    QFETCH(int, last);
    QFETCH(QStringList, frames);
    QList<QByteArray> sent;
    int got = -2;
    withInstance(plugin, [&](VoithLvmInstance* lvm) {
        baseline(lvm);
        lvm->zonePresent[3] = zone4 != QLatin1String("absent");
        lvm->zoneResponding[3] = zone4 != QLatin1String("silent");
        lvm->positioningState[3] = zone4 == QLatin1String("positioning") ? 2 : 0;
        lvm->frameTap = &sent;
        got = lvm->ReadActuatorInfo(4);
        lvm->frameTap = nullptr;
        lvm->positioningState[3] = 0;
    });
    QCOMPARE(decodeFrames(sent), frames);
    QCOMPARE(got, last);
}

void TestVoithLvmChecks::commandWaitsForItsCheck()
{
    QList<int> commands;
    QList<QByteArray> frames;
    withInstance(plugin, [&](VoithLvmInstance* lvm) {
        baseline(lvm);
        // The operator's reset arrives after the command check of this poll.
        lvm->setCommand[0] = 27;
        lvm->CheckActuatorPositioning(1);
        commands << lvm->setCommand[0];
        lvm->frameTap = &frames;
        lvm->CheckCommandExecution(1, nullptr);
        lvm->frameTap = nullptr;
        lvm->CheckActuatorPositioning(1);
        commands << lvm->setCommand[0];
    });
    QCOMPARE(commands, (QList<int>{27, 10}));
    QCOMPARE(decodeFrames(frames), (QStringList{"01 S ?", "01 S R"}));
}

// A setting meant for a zone that has stopped answering goes out once it answers again, and
// the sequencer is not sent to wait for a reply of the silent zone.
void TestVoithLvmChecks::setupChangeToASilentZone_data()
{
    QTest::addColumn<QString>("setting");
    QTest::addColumn<QStringList>("resumed");
    QTest::newRow("motor current") << "current" << QStringList{"02 Y 66"};
    QTest::newRow("speed") << "speed" << QStringList{"02 G 3"};
    QTest::newRow("encoder use") << "encoder" << QStringList{"02 H", "02 E 0", "02 W 001B58", "02 S ?", "02 P ?"};
}

void TestVoithLvmChecks::setupChangeToASilentZone()
{
    QFETCH(QString, setting);
    QFETCH(QStringList, resumed);
    const QString query = QStringLiteral("FF # ") + QString(63, QLatin1Char('@'));
    QList<QByteArray> silent, answering;
    int lastSilent = -1, lastAnswering = -1;
    withInstance(plugin, [&](VoithLvmInstance* lvm) {
        baseline(lvm);
        const bool encoder = lvm->setUseEncoder[1];
        for (int i = 0; i < lvm->nbrZones; ++i) {
            lvm->actStatus[i] = tarl::ActuatorStatusOK;
            lvm->actSpeed[i] = lvm->setSpeed.value(i);
            lvm->actLaggingMax[i] = lvm->setLaggingMax[i] = 0.1;
            lvm->sentMotorCurrent[i] = lvm->setMotorCurrent[i];
            lvm->sentUseEncoder[i] = lvm->setUseEncoder[i];
        }
        lvm->absoluteMeasurement = false;
        if (setting == QLatin1String("current"))
            lvm->setMotorCurrent[1] = 40.0;
        else if (setting == QLatin1String("encoder"))
            lvm->setUseEncoder[1] = !lvm->setUseEncoder[1];
        else
            lvm->setSpeed[1] = 300;
        lvm->zoneResponding[1] = false;
        lastSilent = 0;
        lvm->frameTap = &silent;
        lvm->CheckSetupDataChanges(2, &lastSilent);
        lvm->zoneResponding[1] = true;
        lastAnswering = 0;
        lvm->frameTap = &answering;
        lvm->CheckSetupDataChanges(2, &lastAnswering);
        lvm->frameTap = nullptr;
        lvm->setUseEncoder[1] = lvm->sentUseEncoder[1] = encoder;
        baseline(lvm);
    });
    QCOMPARE(decodeFrames(answering), resumed);
    QCOMPARE(lastAnswering, 2);
    QVERIFY(!decodeFrames(silent).isEmpty());
    for (const QString& frame : decodeFrames(silent))
        QCOMPARE(frame, query);
    QCOMPARE(lastSilent, 0);
}

// An operator's command for a zone that stopped answering becomes a presence query; the command
// stays requested and goes out once the zone answers, instead of being dropped as if done.
void TestVoithLvmChecks::commandToASilentZone_data()
{
    QTest::addColumn<int>("command");
    QTest::addColumn<QString>("frame");
    QTest::newRow("relative positioning") << 25 << "01 R 001388";
    QTest::newRow("stop") << 16 << "01 H";
}

void TestVoithLvmChecks::commandToASilentZone()
{
    QFETCH(int, command);
    QFETCH(QString, frame);
    const QString query = QStringLiteral("FF # ") + QString(63, QLatin1Char('@'));
    QList<QByteArray> silent, answering;
    int commandWhileSilent = -1, commandAfter = -1;
    withInstance(plugin, [&](VoithLvmInstance* lvm) {
        baseline(lvm);
        lvm->setCommand[0] = command;
        lvm->targetPosition[0] = 30.0;
        lvm->zoneResponding[0] = false;
        lvm->frameTap = &silent;
        int last = 0;
        lvm->CheckCommandExecution(1, &last);
        lvm->CheckActuatorPositioning(1);
        commandWhileSilent = lvm->setCommand[0];
        lvm->zoneResponding[0] = true;
        lvm->frameTap = &answering;
        lvm->CheckCommandExecution(1, &last);
        lvm->CheckActuatorPositioning(1);
        lvm->frameTap = nullptr;
        commandAfter = lvm->setCommand[0];
        lvm->setCommand[0] = 10;
        baseline(lvm);
    });
    // The status read goes to a silent zone as it is: its reply tells that the zone is back.
    QCOMPARE(decodeFrames(silent), (QStringList{"01 S ?", query}));
    QCOMPARE(commandWhileSilent, command);
    QCOMPARE(decodeFrames(answering), (QStringList{"01 S ?", frame}));
    QCOMPARE(commandAfter, 10);
}

// A move or an initialization for a zone that stopped answering becomes a presence query; the
// move or the initialization itself goes out once the zone answers again, and only then does the
// operator's command go back to a position read.
void TestVoithLvmChecks::setpointToASilentZone_data()
{
    QTest::addColumn<double>("setpoint");
    QTest::addColumn<int>("command");
    QTest::addColumn<QStringList>("resumed");
    QTest::newRow("a new setpoint") << 60.0 << 10 << QStringList{"01 H", "01 A 001F40"};
    QTest::newRow("go to position") << 60.0 << 1 << QStringList{"01 H", "01 A 001F40"};
    QTest::newRow("initialize") << 50.0 << 7 << QStringList{"01 H", "01 I -"};
}

void TestVoithLvmChecks::setpointToASilentZone()
{
    QFETCH(double, setpoint);
    QFETCH(int, command);
    QFETCH(QStringList, resumed);
    const QString query = QStringLiteral("FF # ") + QString(63, QLatin1Char('@'));
    QList<QByteArray> silent, answering;
    int commandWhileSilent = -1, commandAfter = -1;
    withInstance(plugin, [&](VoithLvmInstance* lvm) {
        baseline(lvm);
        lvm->setPosition[0] = setpoint;
        lvm->setCommand[0] = command;
        lvm->zoneResponding[0] = false;
        lvm->frameTap = &silent;
        lvm->CheckActuatorPositioning(1);
        commandWhileSilent = lvm->setCommand[0];
        lvm->zoneResponding[0] = true;
        lvm->frameTap = &answering;
        lvm->CheckActuatorPositioning(1);
        lvm->frameTap = nullptr;
        commandAfter = lvm->setCommand[0];
        lvm->positioningState[0] = 0;
        lvm->setCommand[0] = 10;
        baseline(lvm);
    });
    QCOMPARE(decodeFrames(silent), (QStringList{query, query}));
    QCOMPARE(decodeFrames(answering), resumed);
    // A setpoint stays new by itself; an initialization is only the command.
    if (command == 7)
        QCOMPARE(commandWhileSilent, 7);
    QCOMPARE(commandAfter, 10);
}

// A zone to be set up again (after a firmware download, or found rebooted) that does not answer
// would get presence queries in place of its setup, yet be counted as set up: its motor current,
// speed and encoder mode would never reach it. It stays to be set up, shown so, until it answers.
void TestVoithLvmChecks::setupAgainOfASilentZone_data()
{
    QTest::addColumn<int>("system");
    QTest::newRow("positioning actuators") << 3;
    QTest::newRow("spray actuators") << 9;
}

void TestVoithLvmChecks::setupAgainOfASilentZone()
{
    QFETCH(int, system);
    const bool rack = system >= 9 && system <= 11;
    const QString query = QLatin1String(rack ? "FFF # " : "FF # ") + QString(63, QLatin1Char('@'));
    QList<QByteArray> reference, silent, answering;
    bool requiredWhileSilent = false, requiredAfter = true;
    int initWhileSilent = -1, initAfter = -1;
    withInstance(plugin, [&](VoithLvmInstance* lvm) {
        auto prepare = [&] {
            baseline(lvm, system);
            lvm->absoluteMeasurement = false;
            for (int i = 0; i < lvm->nbrZones; ++i) {
                lvm->actStatus[i] = tarl::ActuatorStatusOK;
                lvm->actEncoderUsed[i] = lvm->setUseEncoder[i];
                lvm->actInitStatus[i] = 0;
            }
            lvm->zoneInitRequired[1] = true;
        };
        // What a zone that answers gets.
        prepare();
        lvm->frameTap = &reference;
        lvm->CheckActuatorAlarms(2);
        prepare();
        lvm->zoneResponding[1] = false;
        lvm->frameTap = &silent;
        lvm->CheckActuatorAlarms(2);
        requiredWhileSilent = lvm->zoneInitRequired[1];
        initWhileSilent = lvm->actInitStatus[1];
        lvm->zoneResponding[1] = true;
        lvm->frameTap = &answering;
        lvm->CheckActuatorAlarms(2);
        lvm->frameTap = nullptr;
        requiredAfter = lvm->zoneInitRequired[1];
        initAfter = lvm->actInitStatus[1];
        lvm->zoneInitRequired[1] = false;
        baseline(lvm);
    });
    QVERIFY2(decodeFrames(reference, rack).contains(rack ? QStringLiteral("002 S R") : QStringLiteral("02 S R")),
             qPrintable(decodeFrames(reference, rack).join(QLatin1Char('|'))));
    QVERIFY(!decodeFrames(silent, rack).isEmpty());
    for (const QString& frame : decodeFrames(silent, rack))
        QCOMPARE(frame, query);
    QVERIFY(requiredWhileSilent);
    QCOMPARE(initWhileSilent, int(tarl::InitStatusConfiguration));
    QCOMPARE(decodeFrames(answering, rack), decodeFrames(reference, rack));
    QVERIFY(!requiredAfter);
    QCOMPARE(initAfter, int(tarl::InitStatusConfiguration));
}

// Switching the encoder tells the actuator where it stands: the encoder position that has just
// become its setpoint, not whatever the position-write setting happens to hold.
void TestVoithLvmChecks::encoderChangeWritesTheEncoderPosition_data()
{
    QTest::addColumn<double>("raw");
    QTest::addColumn<double>("writePosition");
    QTest::addColumn<QStringList>("frames");
    QTest::newRow("position-write setting at its default")
        << 50.0 << 0.0 << QStringList{"03 H", "03 E 0", "03 W 001B58", "03 S ?", "03 P ?"};
    QTest::newRow("position-write setting elsewhere")
        << 35.5 << 80.0 << QStringList{"03 H", "03 E 0", "03 W 0015AE", "03 S ?", "03 P ?"};
}

void TestVoithLvmChecks::encoderChangeWritesTheEncoderPosition()
{
    QFETCH(double, raw);
    QFETCH(double, writePosition);
    QFETCH(QStringList, frames);
    QList<QByteArray> sent;
    double setpoint = -1.0, kept = -1.0;
    withInstance(plugin, [&](VoithLvmInstance* lvm) {
        baseline(lvm);
        for (int i = 0; i < lvm->nbrZones; ++i) {
            lvm->actStatus[i] = tarl::ActuatorStatusOK;
            lvm->actSpeed[i] = lvm->setSpeed.value(i);
            lvm->actLaggingMax[i] = lvm->setLaggingMax[i] = 0.1;
            lvm->sentMotorCurrent[i] = lvm->setMotorCurrent[i];
            lvm->sentUseEncoder[i] = lvm->setUseEncoder[i];
        }
        lvm->absoluteMeasurement = false;
        lvm->actRawPosition[2] = raw;
        lvm->setWritePosition[2] = writePosition;
        lvm->setUseEncoder[2] = !lvm->sentUseEncoder[2];
        lvm->frameTap = &sent;
        lvm->CheckSetupDataChanges(3, nullptr);
        lvm->frameTap = nullptr;
        setpoint = lvm->setPosition[2];
        kept = lvm->setWritePosition[2];
        lvm->setUseEncoder[2] = lvm->sentUseEncoder[2] = true;
        lvm->setWritePosition[2] = 0.0;
        baseline(lvm);
    });
    QCOMPARE(decodeFrames(sent), frames);
    QCOMPARE(setpoint, raw);
    QCOMPARE(kept, writePosition);
}

void TestVoithLvmChecks::setCommands_data()
{
    QTest::addColumn<int>("command");
    QTest::addColumn<int>("data");
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("pending");
    QTest::addColumn<int>("range"); // ".Set.RotationRange" of the zone
    QTest::addColumn<QStringList>("sent");
    QTest::newRow("direction towards the set range") << 80 << 0 << 2 << false << 2 << QStringList{"01 X SPLUS"};
    QTest::newRow("direction towards the lower set range") << 80 << 0 << 2 << false << 1
                                                          << QStringList{"01 X SMINUS"};
    QTest::newRow("direction in mode 1") << 79 << 0 << 1 << false << 2 << QStringList{"01 X SMINUS"};
    QTest::newRow("initialize with its direction") << 7 << 2 << 1 << true << 2 << QStringList{"01 I +"};
    QTest::newRow("initialize without a pending direction") << 7 << 2 << 1 << false << 2 << QStringList();
    QTest::newRow("status read as it is") << 26 << 0 << 0 << false << 2 << QStringList{"01 S ?"};
    QTest::newRow("positioning without a mode") << 1 << 0 << 0 << false << 2 << QStringList();
    // A set range that names no direction picks no other command of the ring, and leaves no
    // initialization waiting for a direction never sent.
    QTest::newRow("set range that would be the EEPROM write") << 80 << 0 << 2 << false << 30 << QStringList();
    QTest::newRow("set range that would release the valve") << 80 << 0 << 2 << false << 3 << QStringList();
    QTest::newRow("set range in degrees") << 80 << 0 << 2 << false << 90 << QStringList();
    QTest::newRow("set range below zero") << 80 << 0 << 2 << false << -65 << QStringList();
}

void TestVoithLvmChecks::setCommands()
{
    QFETCH(int, command);
    QFETCH(int, data);
    QFETCH(int, mode);
    QFETCH(bool, pending);
    QFETCH(int, range);
    QFETCH(QStringList, sent);
    QList<QByteArray> frames;
    bool pendingAfter = false;
    withInstance(plugin, [&](VoithLvmInstance* lvm) {
        baseline(lvm, 5);
        lvm->ballValveCalibrationValue = 80;
        lvm->setRotationRange[0] = range;
        lvm->actRotationRange[0] = 0;
        lvm->initPending[0] = pending;
        lvm->frameTap = &frames;
        lvm->ExecuteSetCommand(command, 1, data, mode);
        lvm->frameTap = nullptr;
        pendingAfter = lvm->initPending[0];
        lvm->setRotationRange[0] = 0;
        baseline(lvm);
    });
    QCOMPARE(decodeFrames(frames), sent);
    // A direction sent makes the next initialization wait for it; an initialization sent ends that.
    const bool direction = (command == 79 || command == 80) && !sent.isEmpty();
    QCOMPARE(pendingAfter, direction || (pending && command != 7));
}

void TestVoithLvmChecks::ballValveHandsBack()
{
    QList<bool> results;
    QList<int> steps;
    withInstance(plugin, [&](VoithLvmInstance* lvm) {
        baseline(lvm, 5);
        lvm->calibrationStep = 1;
        lvm->handOverCount = 0;
        for (int k = 0; k < 3; ++k) {
            lvm->sequencerStep = 12;
            results << lvm->BallValveCalibrationSequencer(80, 2);
            steps << lvm->sequencerStep << lvm->calibrationStep;
        }
        baseline(lvm);
    });
    // Twice the positioning step takes over, then the calibration goes on: nobody initializes.
    QCOMPARE(results, (QList<bool>{false, false, false}));
    QCOMPARE(steps, (QList<int>{11, 1, 11, 1, 12, 2}));
}

// The poll steps of the command sequencer, one tick at a time: which zones each step visits,
// how many ticks it takes, what it sends and which reply it then waits for.
// The ball-valve calibration takes the setpoints the set-position publication holds; a value
// there that is no finite number (a linked source holds it as it is) leaves the setpoint in force.
void TestVoithLvmChecks::ballValveSetpointsFromThePublication_data()
{
    QTest::addColumn<QVariant>("held");
    QTest::addColumn<int>("lvdtRead"); // -1: no absolute measurement
    QTest::addColumn<double>("setpoint");
    QTest::newRow("a number") << QVariant(35.0) << -1 << 35.0;
    QTest::newRow("NaN") << QVariant(std::numeric_limits<double>::quiet_NaN()) << -1 << 50.0;
    QTest::newRow("infinity") << QVariant(std::numeric_limits<double>::infinity()) << -1 << 50.0;
    QTest::newRow("a text") << QVariant(QStringLiteral("abc")) << -1 << 50.0;
    QTest::newRow("a switch") << QVariant(true) << -1 << 50.0;
    QTest::newRow("an empty value") << QVariant() << -1 << 50.0;
    // What a linked source holds in an element it never wrote: a number type, but no number.
    QTest::newRow("an empty number") << QVariant(QVariant::Double) << -1 << 50.0;
    // The LVDT reads 49 where the encoder reads 50.
    QTest::newRow("corrected by the LVDT difference") << QVariant(35.0) << int(VoithLvmInstance::LvdtReadAll) << 36.0;
    QTest::newRow("LVDT never read corrects nothing") << QVariant(35.0) << 0 << 35.0;
}

void TestVoithLvmChecks::ballValveSetpointsFromThePublication()
{
    QFETCH(QVariant, held);
    QFETCH(int, lvdtRead);
    QFETCH(double, setpoint);
    double taken = -1.0;
    double other = -1.0;
    withInstance(plugin, [&](VoithLvmInstance* lvm) {
        baseline(lvm, 5);
        lvm->absoluteMeasurement = lvdtRead >= 0;
        lvm->setCommand[2] = 1;
        lvm->lvdtRead[2] = qMax(lvdtRead, 0);
        lvm->actLvdtPosition[2] = lvdtRead > 0 ? 49.0 : 0.0;
        tarl::BridgePublication* p = lvm->publication(QStringLiteral(".Set.Position"));
        QVERIFY(p);
        TarnVArray before;
        p->RequestData(before, 0, 0);
        TarnVArray values;
        for (int k = 0; k < lvm->nbrZones; ++k)
            values.append(k == 2 ? held : QVariant(60.0));
        p->UpdateChanges(values, 0, 0, QVariant(), 2);
        lvm->LoadPositionSetpoints();
        taken = lvm->setPosition[2];
        other = lvm->setPosition[3];
        p->UpdateChanges(before, 0, 0, QVariant(), 2);
        lvm->absoluteMeasurement = false;
        baseline(lvm);
    });
    QCOMPARE(taken, setpoint);
    QCOMPARE(other, 60.0);
}

void TestVoithLvmChecks::sequencerSteps_data()
{
    QTest::addColumn<int>("system");
    QTest::addColumn<int>("step");
    QTest::addColumn<QList<int>>("absent");
    QTest::addColumn<QString>("cursors"); // zoneCursor after each tick while the step lasts
    QTest::addColumn<int>("next");
    QTest::addColumn<QStringList>("sent");
    QTest::addColumn<int>("waitFor"); // zone waited for after the step; 0: no wait set
    const QList<int> twoAbsent{2, 4};
    QList<int> allAbsent;
    for (int z = 1; z <= 5; ++z)
        allAbsent << z;
    QTest::newRow("communication changes skip absent zones") << 3 << 8 << twoAbsent << "1,3,0" << 9 << QStringList() << 0;
    QTest::newRow("alarms skip absent zones") << 3 << 9 << twoAbsent << "1,3,0" << 10 << QStringList() << 0;
    QTest::newRow("positioning skips absent zones") << 3 << 11 << twoAbsent << "1,3,0" << 12 << QStringList() << 0;
    QTest::newRow("no zone present: one tick") << 3 << 8 << allAbsent << "0" << 9 << QStringList() << 0;
    QTest::newRow("commands to every present zone in one tick, then wait for the last")
        << 3 << 10 << twoAbsent << "0" << 11
        << QStringList{"01 S ?", "01 P ?", "03 S ?", "03 P ?", "05 S ?", "05 P ?"} << 5;
    QTest::newRow("commands with no zone present send nothing")
        << 3 << 10 << allAbsent << "0" << 11 << QStringList() << 0;
    QTest::newRow("setup change of one zone waits for it") << 3 << 12 << twoAbsent << "0" << 13
                                                           << QStringList{"03 G 3"} << 3;
    QTest::newRow("rack setup change goes to all at once") << 12 << 12 << twoAbsent << "0" << 13
                                                           << QStringList{"FFF M N2"} << 0xFFF;
    QTest::newRow("a step beyond the last goes on waiting for the poll") << 3 << 15 << QList<int>() << "0" << 6
                                                                        << QStringList() << 0;
}

void TestVoithLvmChecks::sequencerSteps()
{
    QFETCH(int, system);
    QFETCH(int, step);
    QFETCH(QList<int>, absent);
    QFETCH(QString, cursors);
    QFETCH(int, next);
    QFETCH(QStringList, sent);
    QFETCH(int, waitFor);
    QList<QByteArray> frames;
    QStringList visited;
    int after = -1, waited = -1;
    char waitedChar = 1;
    withInstance(plugin, [&](VoithLvmInstance* lvm) {
        baseline(lvm, system);
        lvm->SetNbrZones(5);
        for (int i = 0; i < 5; ++i) {
            lvm->zonePresent[i] = !absent.contains(i + 1);
            lvm->zoneResponding[i] = lvm->zoneRespondingPrev[i] = true;
            lvm->actRawPosition[i] = lvm->setPosition[i] = lvm->lastTargetPosition[i] = 50.0;
            lvm->actStatus[i] = tarl::ActuatorStatusOK;
            lvm->actInitStatus[i] = 0;
            lvm->setCommand[i] = tarl::ReadActuatorPosition;
            lvm->actSpeed[i] = lvm->setSpeed.value(0);
            lvm->actSupplyFrequency[i] = lvm->supplyFrequency;
            lvm->actLaggingMax[i] = lvm->setLaggingMax[i];
            lvm->sentMotorCurrent[i] = lvm->setMotorCurrent[i];
            lvm->sentUseEncoder[i] = lvm->actEncoderUsed[i] = lvm->setUseEncoder[i];
        }
        lvm->actHeatingUpTime = lvm->heatingUpTime;
        lvm->actCurrentSenseCycles = lvm->currentSenseCycles;
        lvm->actOperationMode = lvm->operationMode;
        const int speedBefore = lvm->setSpeed.value(2);
        if (step == 12 && lvm->IsRackSystem())
            lvm->operationMode = 2;
        else if (step == 12)
            lvm->setSpeed[2] = 300;
        lvm->firmwareRequested = false;
        lvm->pollDue.Set(false);
        lvm->waitActuator = -1;
        lvm->waitCommand = 1;
        lvm->zoneCursor = 0;
        lvm->lastAddressedZone = 0;
        lvm->sequencerStep = step;
        lvm->frameTap = &frames;
        for (int tick = 0; tick < 10 && lvm->sequencerStep == step; ++tick) {
            lvm->VoithLvmCommandSequencer();
            visited << QString::number(lvm->zoneCursor);
        }
        lvm->frameTap = nullptr;
        after = lvm->sequencerStep;
        waited = lvm->waitActuator;
        waitedChar = lvm->waitCommand;
        lvm->responseWaitTimer->stop();
        lvm->sequencerEnabled.Set(true);
        lvm->operationMode = 1;
        lvm->setSpeed[2] = speedBefore;
        lvm->SetNbrZones(10);
        baseline(lvm);
    });
    QCOMPARE(visited.join(QLatin1Char(',')), cursors);
    QCOMPARE(after, next);
    QCOMPARE(decodeFrames(frames, system == 12), sent);
    if (waitFor == 0) {
        // No wait of the step's own: the one set before stays.
        QCOMPARE(waited, -1);
        QCOMPARE(int(waitedChar), 1);
    } else {
        QCOMPARE(waited, waitFor);
        QCOMPARE(int(waitedChar), 0);
    }
}

void TestVoithLvmChecks::configurationSteps_data()
{
    QTest::addColumn<int>("system");
    QTest::addColumn<int>("present");
    QTest::addColumn<QString>("steps");
    QTest::newRow("ten of ten") << 3 << 10 << "1,2,3,6,7,7,7,7,7,7,7,7,7,7,7,13,13,13,13,13,13,13,13,13,13,13";
    QTest::newRow("rack ring adds rack steps") << 12 << 10
                                               << "1,2,3,4,4,4,5,6,7,7,7,7,7,7,7,7,7,7,7,13,13,13,13,13,13,13,13,13,13,13";
    QTest::newRow("eight of ten walks the addresses down")
        << 3 << 8 << "1,2,3,6,7,8,10,11,8,10,11,8,10,11,8,10,11,8,10,11,8,10,11,8,10,11,8,10,11,8,9,13,13,13,13,13,13,13,13,13,13,13";
    QTest::newRow("empty ring starts again") << 3 << 0 << "1,2,3,6,7,1";
}

void TestVoithLvmChecks::configurationSteps()
{
    QFETCH(int, system);
    QFETCH(int, present);
    QFETCH(QString, steps);
    QStringList got;
    bool firmwareNext = false;
    withInstance(plugin, [&](VoithLvmInstance* lvm) {
        baseline(lvm, system);
        int step = 1;
        for (int guard = 0; step != 0 && guard < 60; ++guard) {
            got << QString::number(step);
            if (step == 7)
                lvm->presentTotalCount = present; // as the presence reply left it
            step = lvm->ConfigurationSequencer(step);
            if (step == 1 && got.size() > 1)
                break;
        }
        if (step == 1)
            got << QStringLiteral("1");
        firmwareNext = lvm->firmwareStep == 1 && lvm->replyReceived;
    });
    QCOMPARE(got.join(QLatin1Char(',')), steps);
    if (present > 0)
        QVERIFY(firmwareNext);
}

void TestVoithLvmChecks::firmwareFiles_data()
{
    QTest::addColumn<int>("size");
    QTest::addColumn<bool>("requested");
    QTest::addColumn<QString>("spelling");
    QTest::addColumn<int>("next");
    QTest::newRow("largest image") << 0x7000 << true << "relative" << 2;
    QTest::newRow("one byte too many") << 0x7001 << true << "relative" << 0;
    QTest::newRow("not whole blocks") << 0x18 << true << "relative" << 0;
    QTest::newRow("smallest image") << 0x10 << true << "relative" << 2;
    QTest::newRow("not asked for in this load") << 0x100 << false << "relative" << 0;
    QTest::newRow("absolute path") << 0x100 << true << "absolute" << 2;
    QTest::newRow("symbolic link") << 0x100 << true << "link" << 2;
    QTest::newRow("non-ASCII name") << 0x100 << true << "non-ASCII" << 2;
    QTest::newRow("file URL") << 0x100 << true << "file URL" << 2;
    QTest::newRow("file URL of localhost") << 0x100 << true << "file URL of localhost" << 2;
    QTest::newRow("a pipe") << 0x100 << true << "pipe" << 0;
    QTest::newRow("missing") << 0x110 << true << "missing" << 0;
    QTest::newRow("a folder") << 0x100 << true << "folder" << 0;
    QTest::newRow("shorter than it says") << 0x100 << true << "shorter" << 0;
    QTest::newRow("name holding place markers, refused") << 0x18 << true << "markers" << 0;
    QTest::newRow("name holding place markers, taken") << 0x100 << true << "markers" << 2;
}

void TestVoithLvmChecks::firmwareFiles()
{
    QFETCH(int, size);
    QFETCH(bool, requested);
    QFETCH(QString, spelling);
    QFETCH(int, next);
    const QString folder = harness->tempPath() + QLatin1Char('/');
    QString name = QStringLiteral("fw%1.bin").arg(size);
    if (spelling == QLatin1String("non-ASCII"))
        name = QStringLiteral("fw-\u00fc\u00df\u65e5%1.bin").arg(size);
    if (spelling == QLatin1String("markers"))
        name = QStringLiteral("fw%2%3-") + QString::number(size) + QStringLiteral(".bin");
    if (spelling == QLatin1String("pipe"))
        name = QStringLiteral("fwpipe.bin");
    if (spelling != QLatin1String("missing") && spelling != QLatin1String("folder") &&
        spelling != QLatin1String("shorter") && spelling != QLatin1String("pipe")) {
        // Relative names are found beside the plug-in's database.
        QFile f(folder + name);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(size, '\x11'));
    }
    if (spelling == QLatin1String("absolute")) {
        name = folder + name;
    } else if (spelling == QLatin1String("file URL")) {
        name = QStringLiteral("file://") + folder + name;
    } else if (spelling == QLatin1String("file URL of localhost")) {
        name = QStringLiteral("file://localhost") + folder + name;
    } else if (spelling == QLatin1String("pipe")) {
        // Opened, it would hold the link until something wrote into it.
        QFile::remove(folder + name);
        QVERIFY(::mkfifo(QFile::encodeName(folder + name).constData(), 0600) == 0);
    } else if (spelling == QLatin1String("link")) {
        QFile::remove(folder + QStringLiteral("fwlink.bin"));
        QVERIFY(QFile::link(folder + name, folder + QStringLiteral("fwlink.bin")));
        name = QStringLiteral("fwlink.bin");
    } else if (spelling == QLatin1String("folder")) {
        QVERIFY(QDir(folder).mkpath(QStringLiteral("fwfolder.bin")));
        name = QStringLiteral("fwfolder.bin");
    } else if (spelling == QLatin1String("shorter")) {
        // A file whose size on record is not what reading it gives (as files of the kernel's
        // own folders are): what was read is not taken for the image.
        name = QStringLiteral("/sys/kernel/mm/transparent_hugepage/enabled");
        if (QFileInfo(name).size() % 16 != 0 || !QFileInfo(name).isReadable())
            QSKIP("no kernel file of a block-sized record here");
    }
    TraceCapture::clear();
    int got = -1;
    bool initAll = false;
    withInstance(plugin, [&](VoithLvmInstance* lvm) {
        baseline(lvm);
        // The step as it follows a configuration of the ring, which sets every actuator up
        // again whatever comes of the file.
        lvm->firmwareAfterConfiguration = true;
        lvm->firmwareFileName = name;
        lvm->firmwareRequested = requested;
        lvm->firmwareAttempts = 0;
        tarl::VoithLvmInstance::FillBoolArray(lvm->zoneInitRequired, false);
        got = lvm->DownLoadFirmwareToRAM(1);
        initAll = lvm->zoneInitRequired[0] && lvm->zoneInitRequired[9];
    });
    QCOMPARE(got, next);
    QCOMPARE(initAll, next == 0);
    // A file asked for is said to be taken or not, naming it as it is spelt.
    if (requested) {
        QStringList said = TraceCapture::with(QStringLiteral("firmware")).filter(QFileInfo(name).fileName());
        said.erase(std::remove_if(said.begin(), said.end(),
                                  [](const QString& l) { return l.contains(QLatin1String("trying to load")); }),
                   said.end());
        QVERIFY2(!said.isEmpty(),
                 qPrintable(TraceCapture::with(QStringLiteral("DownLoadFirmwareToRAM")).join(QLatin1Char('\n'))));
    }
}

void TestVoithLvmChecks::firmwareBesideAFileUriDatabase_data()
{
    QTest::addColumn<QString>("spelling");
    QTest::newRow("file: name") << QStringLiteral("file:%1");
    QTest::newRow("file: URI with a query") << QStringLiteral("file://%1?cache=private");
}

// A relative firmware name is found beside the database file the core opened, however the
// database is named, not below a folder "file:" of the working folder.
void TestVoithLvmChecks::firmwareBesideAFileUriDatabase()
{
    QFETCH(QString, spelling);
    const QString folder = harness->tempPath() + QStringLiteral("/uri-%1").arg(spelling.contains('?') ? 2 : 1);
    QVERIFY(QDir().mkpath(folder));
    const QByteArray image(0x20, '\x5a');
    {
        QFile f(folder + QStringLiteral("/fwuri.bin"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(image);
    }
    tarl::PLUGINID id = -1;
    VoithLvm* uriLink =
        loadLink(*harness, QStringLiteral("U"), spelling.arg(folder + QStringLiteral("/u.voithlvm.db")), &id);
    QVERIFY(uriLink);
    QVERIFY(QFileInfo::exists(folder + QStringLiteral("/u.voithlvm.db")));
    int got = -1;
    QByteArray taken;
    withInstance(uriLink, [&](VoithLvmInstance* lvm) {
        lvm->firmwareFileName = QStringLiteral("fwuri.bin");
        lvm->firmwareRequested = true;
        lvm->firmwareAttempts = 0;
        got = lvm->DownLoadFirmwareToRAM(1);
        taken = lvm->firmwareData;
    });
    harness->unload(id);
    QCOMPARE(got, 2);
    QCOMPARE(taken.toHex(), image.toHex());
}

QTEST_GUILESS_MAIN(TestVoithLvmChecks)
#include "tst_voithlvmchecks.moc"
