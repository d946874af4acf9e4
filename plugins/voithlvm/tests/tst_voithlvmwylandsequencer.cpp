// The Wyland event sequencer and state machine against the simulated Wyland master on
// loopback: the information read of 20 zones, a positioning run restarted after motor
// monitoring up to its limit, a stop command while a wait runs, calibration on system 14
// against CLEAR on system 15, a missing reply resetting the sequencer, and the whole link in
// simulation mode against an echo service.

#include "ringtestutil.h"

#include "linkedrow.h"

#include "serialserverpeer.h"
#include "wylandmaster.h"

#include <QTcpServer>
#include <QTcpSocket>

#include <cmath>

using namespace lvmtest;
using tarl::test::PlatformHarness;
using wylandsim::WylandMaster;

namespace {

// Generous limits: the machine is shared.
constexpr int ReadyMs = 30000;

QVariantMap wylandTo(quint16 port, int system = 14, bool simulation = false)
{
    return QVariantMap{{QStringLiteral(".Setup.ActuatorSystem"), system},
                       {QStringLiteral(".Setup.NbrZones"), 20},
                       {QStringLiteral(".Link.Settings"), QStringLiteral("127.0.0.1:%1").arg(port)},
                       {QStringLiteral(".Setup.SimulationMode"), simulation},
                       {QStringLiteral(".Link.PollCycle"), 500},
                       {QStringLiteral(".Link.Timeout"), 10000}};
}

// n copies of a text.
QStringList repeated(int n, const QString& text)
{
    QStringList out;
    for (int i = 0; i < n; ++i)
        out << text;
    return out;
}

QString zoneValue(VoithLvm* plugin, const QString& relative, int zone)
{
    return valuesOf(plugin, relative).section(QLatin1Char(','), zone, zone);
}

int stateOf(VoithLvm* plugin)
{
    int s = -1;
    withInstance(plugin, [&](VoithLvmInstance* lvm) { s = lvm->state; });
    return s;
}

// The commands the master received from index from on.
QStringList commandsFrom(const WylandMaster& m, int from)
{
    return m.commandLog.mid(from);
}

// The index of the first command at or after from that starts with text, -1 when none.
int findCommand(const WylandMaster& m, const QString& text, int from = 0)
{
    for (int i = from; i < m.commandLog.size(); ++i)
        if (m.commandLog[i].startsWith(text))
            return i;
    return -1;
}

// The link "W" loaded on a database of its own in the harness's folder, with these settings
// stored.
VoithLvm* loadW(PlatformHarness& h, const QVariantMap& settings)
{
    return loadWithStored(h, QStringLiteral("W"), h.tempPath() + QStringLiteral("/w.voithlvm.db"), {settings});
}

// The link polling every second, with a reply awaited at most 2 s: the stories of lines lost,
// refused and cut run in a few polls.
VoithLvm* loadPolling(PlatformHarness& h, QVariantMap settings)
{
    settings.insert(QStringLiteral(".Link.PollCycle"), 1000);
    VoithLvm* plugin = loadW(h, settings);
    withInstance(plugin, [](VoithLvmInstance* lvm) { lvm->waitTimeoutCap = 2000; });
    return plugin;
}

} // namespace

class TestVoithLvmWylandSequencer : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { traces = new TraceCapture; }
    void cleanupTestCase() { delete traces; }
    void readsInformationOf20Zones();
    void informationReadAtTheZoneLimits_data();
    void informationReadAtTheZoneLimits();
    void restartsAfterMotorMonitoring();
    void stopsWhileWaiting();
    void calibration_data();
    void calibration();
    void missingReplyResets();
    void calibrationCutByALostReply();
    void zoneDisabledWhileCalibrating();
    void calibrationStopped();
    void silentLineEndsTheWait();
    void setpointOfAnUnansweredLineGoesOutAgain();
    void reconnectWhileWaiting();
    void simulationAgainstEcho();
    void calibrationInSimulation();
    void setpointBeforeThePositionsAreRead();
    void scaleChangedBeforeTheNextRead_data();
    void scaleChangedBeforeTheNextRead();
    void linkedSettingLeftToItsSource_data();
    void linkedSettingLeftToItsSource();
    void refusedCommandStartsNothing_data();
    void refusedCommandStartsNothing();
    void presetAnswered_data();
    void presetAnswered();
    void setpointChangedWhileRunning();
    void reloadedOnStoredSetpoints();
    void setpointGivenWhileTheLinkIsDown();
    void lineCutMidReply();
    void calibrationStateWrittenFromOutside_data();
    void calibrationStateWrittenFromOutside();
    void quietBetweenPollsLongerThanTheTimeout();
    void unconfirmedPositionsStayUnshown_data();
    void unconfirmedPositionsStayUnshown();
    void commandTakenWhileAReplyIsAwaited_data();
    void commandTakenWhileAReplyIsAwaited();

private:
    TraceCapture* traces = nullptr;
};

// After the first poll: the master, slaves 0 to 2 for the switches, one bus time-out dump up to
// C082, the temperatures of slaves 0 to 2, then the positions; the first confirmed positions
// become the setpoints.
void TestVoithLvmWylandSequencer::readsInformationOf20Zones()
{
    WylandMaster master(20);
    master.busTimeouts = {3, 0, 7};
    master.temperatures = {60, 60, 0x50};
    QVERIFY(master.start());
    PlatformHarness h;
    VoithLvm* plugin = loadW(h, wylandTo(master.port()));
    QTRY_VERIFY_WITH_TIMEOUT(master.commandLog.size() >= 10, ReadyMs);
    QCOMPARE(master.commandLog.mid(0, 10),
             (QStringList{"MDM FF02 FF02", "MDM F000 F000", "MD0 F000 F000", "MD1 F000 F000", "MD2 F000 F000",
                          "MDM C080 C082", "MD0 C0F1 C0F1", "MD1 C0F1 C0F1", "MD2 C0F1 C0F1", "I"}));
    QTRY_COMPARE_WITH_TIMEOUT(valuesOf(plugin, ".Set.Position"), repeated(20, "50").join(','), ReadyMs);
    QCOMPARE(valuesOf(plugin, ".Act.Position"), repeated(20, "50").join(','));
    QCOMPARE(valuesOf(plugin, ".Act.NbrSlaves"), QStringLiteral("3"));
    QCOMPARE(valuesOf(plugin, ".Act.MasterSwitches"), QStringLiteral("2"));
    QCOMPARE(valuesOf(plugin, ".Act.SlaveSwitches"),
             QStringLiteral("0,0,0,0,0,0,0,0,1,1,1,1,1,1,1,1,66,66,66,66"));
    QCOMPARE(valuesOf(plugin, ".Act.BusTimeouts"), QStringLiteral("3,3,3,3,3,3,3,3,0,0,0,0,0,0,0,0,7,7,7,7"));
    QCOMPARE(zoneValue(plugin, ".Act.Temperature", 19), QStringLiteral("41.6"));
    QCOMPARE(zoneValue(plugin, ".Act.Temperature", 0), QStringLiteral("54.1"));
    // Nothing to move: no setpoint line follows the positions.
    QVERIFY(!TraceCapture::with(QStringLiteral("no setpoints to be written..")).isEmpty());
    QCOMPARE(findCommand(master, QStringLiteral("P")), -1);
    QVERIFY(valuesOf(plugin, ".Link.HeartBeat") != QStringLiteral("0"));
}

// One slave and the most slaves a master addresses (one hexadecimal digit each): the dumps go
// to exactly the slaves there are, the bus time-out dump ends at the last of them.
void TestVoithLvmWylandSequencer::informationReadAtTheZoneLimits_data()
{
    QTest::addColumn<int>("zones");
    QTest::addColumn<QStringList>("commands");
    QTest::newRow("one zone") << 1
                              << QStringList{"MDM FF02 FF02", "MDM F000 F000", "MD0 F000 F000", "MDM C080 C080",
                                             "MD0 C0F1 C0F1", "I"};
    QStringList most{"MDM FF02 FF02", "MDM F000 F000"};
    for (int s = 0; s < 16; ++s)
        most << QStringLiteral("MD%1 F000 F000").arg(s, 1, 16).toUpper();
    most << "MDM C080 C08F";
    for (int s = 0; s < 16; ++s)
        most << QStringLiteral("MD%1 C0F1 C0F1").arg(s, 1, 16).toUpper();
    most << "I";
    QTest::newRow("128 zones, 16 slaves") << 128 << most;
}

void TestVoithLvmWylandSequencer::informationReadAtTheZoneLimits()
{
    QFETCH(int, zones);
    QFETCH(QStringList, commands);
    WylandMaster master(zones);
    QVERIFY(master.start());
    PlatformHarness h;
    QVariantMap settings = wylandTo(master.port());
    settings.insert(QStringLiteral(".Setup.NbrZones"), zones);
    VoithLvm* plugin = loadW(h, settings);
    QTRY_VERIFY_WITH_TIMEOUT(master.commandLog.size() >= commands.size(), ReadyMs);
    QCOMPARE(master.commandLog.mid(0, commands.size()), commands);
    QTRY_COMPARE_WITH_TIMEOUT(valuesOf(plugin, ".Set.Position"), repeated(zones, "50").join(','), ReadyMs);
    QCOMPARE(valuesOf(plugin, ".Act.NbrSlaves"), QString::number((zones + 7) / 8));
}

// A zone driven into its end stop is reported by motor monitoring at every run; with no
// repeat limit set the run is started four more times, then the positions are read.
void TestVoithLvmWylandSequencer::restartsAfterMotorMonitoring()
{
    WylandMaster master(20);
    master.setRate(20000);
    master.raw[3] = master.target[3] = 0; // zone 3 at 100 %
    QVERIFY(master.start());
    PlatformHarness h;
    QVariantMap settings = wylandTo(master.port());
    settings.insert(QStringLiteral(".Setup.PositionNbrRetries"), 0);
    settings.insert(QStringLiteral(".Link.PollCycle"), 5000);
    VoithLvm* plugin = loadW(h, settings);
    QTRY_COMPARE_WITH_TIMEOUT(zoneValue(plugin, ".Set.Position", 3), QStringLiteral("100"), ReadyMs);
    const int before = master.commandLog.size();
    // 105 % is raw -200, beyond the end stop at raw -80.
    QVERIFY(h.requestUpdate(QStringLiteral("W.VoithLVM.Set.Position"), TarnVArray{105.0}, 3));
    QTRY_VERIFY_WITH_TIMEOUT(findCommand(master, QStringLiteral("P"), before) >= 0, ReadyMs);
    const int p = findCommand(master, QStringLiteral("P"), before);
    QCOMPARE(master.commandLog[p], QStringLiteral("P037F38"));
    QTRY_VERIFY_WITH_TIMEOUT(findCommand(master, QStringLiteral("I"), p) >= 0, ReadyMs);
    const int i = findCommand(master, QStringLiteral("I"), p);
    QCOMPARE(master.commandLog.mid(p + 1, i - p - 1), repeated(5, QStringLiteral("S")));
    QCOMPARE(master.replyLog.count(QStringLiteral("? F01: Motorueberw.*03")), 5);
    QTRY_COMPARE_WITH_TIMEOUT(zoneValue(plugin, ".AlarmData", 4), QStringLiteral("2"), ReadyMs);
    QCOMPARE(zoneValue(plugin, ".Act.Position", 3), QStringLiteral("102"));
}

// Command 16 while the machine waits for the motors: "H" goes out at once and the stop
// commands are cleared.
void TestVoithLvmWylandSequencer::stopsWhileWaiting()
{
    WylandMaster master(20);
    master.setRate(60); // the 400 raw steps of 10 % take almost 7 s
    QVERIFY(master.start());
    PlatformHarness h;
    QVariantMap settings = wylandTo(master.port());
    settings.insert(QStringLiteral(".Link.PollCycle"), 5000);
    VoithLvm* plugin = loadW(h, settings);
    QTRY_COMPARE_WITH_TIMEOUT(zoneValue(plugin, ".Set.Position", 1), QStringLiteral("50"), ReadyMs);
    QVERIFY(h.requestUpdate(QStringLiteral("W.VoithLVM.Set.Position"), TarnVArray{60.0}, 1));
    QTRY_VERIFY_WITH_TIMEOUT(master.running(), ReadyMs);
    QTRY_COMPARE_WITH_TIMEOUT(stateOf(plugin), int(tarl::WylandStateMotorsStopped), ReadyMs);
    QVERIFY(h.requestUpdate(QStringLiteral("W.VoithLVM.Set.Command"), TarnVArray{16, 16}, 4));
    QTRY_VERIFY_WITH_TIMEOUT(master.commandLog.contains(QStringLiteral("H")), 30000);
    QVERIFY(!master.running());
    QCOMPARE(master.replyLog.count(QStringLiteral("Mot-AUS")), 0);
    QTRY_COMPARE_WITH_TIMEOUT(valuesOf(plugin, ".Set.Command"), repeated(20, "0").join(','), 30000);
    QTRY_COMPARE_WITH_TIMEOUT(stateOf(plugin), 0, 30000);
}

void TestVoithLvmWylandSequencer::calibration_data()
{
    QTest::addColumn<int>("system");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<QString>("position");
    QTest::addColumn<bool>("beforeFirstRead");
    // Zone 0 starts at 100 %: one run of -1023 steps reaches the end stop, motor monitoring
    // marks it calibrated and its position is preset to the open position 102 %.
    QTest::newRow("system 14 calibrates")
        << 14 << QStringList{"P007C01", "S", "I", "I007FB0", "I"} << QStringLiteral("102") << false;
    QTest::newRow("system 15 clears") << 15 << QStringList{"CLEAR"} << QStringLiteral("100") << false;
    // Asked for before any position was read, the run reads the positions before it moves.
    QTest::newRow("system 14 calibrates when asked before the first positions")
        << 14 << QStringList{"P007C01", "S", "I", "I007FB0", "I"} << QStringLiteral("102") << true;
}

void TestVoithLvmWylandSequencer::calibration()
{
    QFETCH(int, system);
    QFETCH(QStringList, expected);
    QFETCH(QString, position);
    QFETCH(bool, beforeFirstRead);
    WylandMaster master(20);
    master.setRate(20000);
    master.raw[0] = master.target[0] = 0;
    QVERIFY(master.start());
    PlatformHarness h;
    QVariantMap settings = wylandTo(master.port(), system);
    settings.insert(QStringLiteral(".Link.PollCycle"), 5000);
    VoithLvm* plugin = loadW(h, settings);
    if (beforeFirstRead) {
        QTRY_COMPARE_WITH_TIMEOUT(valuesOf(plugin, ".Link.Connected"), QStringLiteral("true"), ReadyMs);
    }
    else {
        QTRY_COMPARE_WITH_TIMEOUT(zoneValue(plugin, ".Set.Position", 0), QStringLiteral("100"), ReadyMs);
        QTRY_COMPARE_WITH_TIMEOUT(stateOf(plugin), 0, ReadyMs);
    }
    const int before = master.commandLog.size();
    QVERIFY(h.requestUpdate(QStringLiteral("W.VoithLVM.Set.Command"), TarnVArray{7}, 0));
    QTRY_VERIFY_WITH_TIMEOUT(master.commandLog.size() >= before + expected.size(), ReadyMs);
    QTRY_COMPARE_WITH_TIMEOUT(stateOf(plugin), 0, ReadyMs);
    if (beforeFirstRead) {
        const int run = findCommand(master, expected.first(), before);
        QVERIFY2(run > 0 && findCommand(master, QStringLiteral("I"), before) < run,
                 qPrintable(master.commandLog.join(QStringLiteral(" | "))));
        QCOMPARE(commandsFrom(master, run).mid(0, expected.size()), expected);
    }
    else {
        QCOMPARE(commandsFrom(master, before).mid(0, expected.size()), expected);
    }
    QTRY_COMPARE_WITH_TIMEOUT(zoneValue(plugin, ".Act.Position", 0), position, ReadyMs);
    QCOMPARE(zoneValue(plugin, ".Act.Status", 0), QStringLiteral("2"));
    QCOMPARE(zoneValue(plugin, ".Set.Command", 0), QStringLiteral("0"));
}

// The first move of a calibration run goes unanswered and the response time-out resets the
// sequencer: the run is over. The zone it marked is not sent towards its end stop by the
// positioning runs of the polls that follow.
void TestVoithLvmWylandSequencer::calibrationCutByALostReply()
{
    WylandMaster master(20);
    master.setRate(20000);
    master.raw[0] = master.target[0] = 0;
    QVERIFY(master.start());
    PlatformHarness h;
    VoithLvm* plugin = loadPolling(h, wylandTo(master.port(), 14));
    QTRY_COMPARE_WITH_TIMEOUT(zoneValue(plugin, ".Set.Position", 0), QStringLiteral("100"), ReadyMs);
    QTRY_COMPARE_WITH_TIMEOUT(stateOf(plugin), 0, ReadyMs);
    int lost = -1;
    connect(&master, &WylandMaster::commandReceived, &master, [&](const QString& line) {
        if (lost < 0 && line.startsWith(QStringLiteral("P"))) {
            lost = master.commandLog.size();
            master.script << wylandsim::WylandFault{wylandsim::WylandFault::NoReply, QString()};
        }
    });
    TraceCapture::clear();
    QVERIFY(h.requestUpdate(QStringLiteral("W.VoithLVM.Set.Command"), TarnVArray{7}, 0));
    QTRY_VERIFY_WITH_TIMEOUT(lost >= 0, ReadyMs);
    QCOMPARE(master.commandLog.at(lost - 1), QStringLiteral("P007C01"));
    QTRY_VERIFY_WITH_TIMEOUT(!TraceCapture::with(QStringLiteral("response wait timeout triggered")).isEmpty(),
                             ReadyMs);
    // Two polls later the first one has written whatever setpoints it had.
    QTRY_VERIFY_WITH_TIMEOUT(master.commandLog.mid(lost).count(QStringLiteral("I")) >= 2, ReadyMs);
    const QStringList after = master.commandLog.mid(lost);
    for (const QString& command : after)
        QVERIFY2(!command.startsWith(QLatin1Char('P')) && command != QStringLiteral("S"),
                 qPrintable(after.join(QStringLiteral(" | "))));
    QCOMPARE(master.positionOf(0), 0);
    QCOMPARE(zoneValue(plugin, ".Act.Status", 0), QStringLiteral("2"));
    QCOMPARE(zoneValue(plugin, ".Act.Position", 0), QStringLiteral("100"));
}

// Zones 1 and 2 need two runs to reach their end stop; zone 2 is disabled during the first.
// Disabled, it is moved no further: the calibration ends for it, zone 1 is calibrated all the
// same, and the link goes back to its polls and writes the setpoint another zone is given.
void TestVoithLvmWylandSequencer::zoneDisabledWhileCalibrating()
{
    WylandMaster master(20);
    master.setRate(20000);
    QVERIFY(master.start());
    PlatformHarness h;
    QVariantMap settings = wylandTo(master.port(), 14);
    settings.insert(QStringLiteral(".Link.PollCycle"), 1000);
    VoithLvm* plugin = loadW(h, settings);
    QTRY_COMPARE_WITH_TIMEOUT(zoneValue(plugin, ".Set.Position", 1), QStringLiteral("50"), ReadyMs);
    QTRY_COMPARE_WITH_TIMEOUT(stateOf(plugin), 0, ReadyMs);
    bool disabled = false;
    connect(&master, &WylandMaster::commandReceived, &master, [&](const QString& line) {
        if (!disabled && line == QStringLiteral("S")) {
            disabled = true;
            h.requestUpdate(QStringLiteral("W.VoithLVM.Mode.ActuatorDisable"), TarnVArray{true}, 2);
        }
    });
    QVERIFY(h.requestUpdate(QStringLiteral("W.VoithLVM.Set.Command"), TarnVArray{7, 7}, 1));
    QTRY_VERIFY_WITH_TIMEOUT(disabled, ReadyMs);
    // Zone 1 preset at the open position: "I", slave 0, place 1, 102 % on the wire.
    QTRY_VERIFY_WITH_TIMEOUT(findCommand(master, QStringLiteral("I017FB0")) >= 0, ReadyMs);
    QTRY_COMPARE_WITH_TIMEOUT(stateOf(plugin), 0, ReadyMs);
    QTRY_COMPARE_WITH_TIMEOUT(zoneValue(plugin, ".Act.Status", 2), QStringLiteral("2"), ReadyMs);
    QCOMPARE(zoneValue(plugin, ".Act.Status", 1), QStringLiteral("2"));
    QCOMPARE(valuesOf(plugin, ".AlarmData").section(QLatin1Char(','), 0, 0).toInt() & 0x4000, 0);
    QVERIFY(h.requestUpdate(QStringLiteral("W.VoithLVM.Set.Position"), TarnVArray{60.0}, 5));
    QTRY_COMPARE_WITH_TIMEOUT(zoneValue(plugin, ".Act.Position", 5), QStringLiteral("60"), ReadyMs);
}

// The operator stops a calibration run: the zone it was taking to its end stop stays where the
// stop left it until the polls take it back to its setpoint; none of them drives it on into
// the end stop.
void TestVoithLvmWylandSequencer::calibrationStopped()
{
    WylandMaster master(20);
    // Slow enough for the stop to come while the first run moves.
    master.setRate(2000);
    QVERIFY(master.start());
    PlatformHarness h;
    QVariantMap settings = wylandTo(master.port(), 14);
    settings.insert(QStringLiteral(".Link.PollCycle"), 1000);
    VoithLvm* plugin = loadW(h, settings);
    QTRY_COMPARE_WITH_TIMEOUT(zoneValue(plugin, ".Set.Position", 1), QStringLiteral("50"), ReadyMs);
    QTRY_COMPARE_WITH_TIMEOUT(stateOf(plugin), 0, ReadyMs);
    bool stopped = false;
    connect(&master, &WylandMaster::commandReceived, &master, [&](const QString& line) {
        if (!stopped && line == QStringLiteral("S")) {
            stopped = true;
            h.requestUpdate(QStringLiteral("W.VoithLVM.Set.Command"), TarnVArray{16}, 1);
        }
    });
    QVERIFY(h.requestUpdate(QStringLiteral("W.VoithLVM.Set.Command"), TarnVArray{7}, 1));
    QTRY_VERIFY_WITH_TIMEOUT(stopped, ReadyMs);
    QTRY_VERIFY_WITH_TIMEOUT(findCommand(master, QStringLiteral("H")) >= 0, ReadyMs);
    const int halt = master.replyLog.indexOf(QStringLiteral("Halt"));
    QTRY_COMPARE_WITH_TIMEOUT(zoneValue(plugin, ".Act.Position", 1), QStringLiteral("50"), ReadyMs);
    QTRY_COMPARE_WITH_TIMEOUT(zoneValue(plugin, ".Act.Status", 1), QStringLiteral("2"), ReadyMs);
    const QStringList replies = master.replyLog.mid(halt);
    for (const QString& reply : replies)
        QVERIFY2(!reply.startsWith(QStringLiteral("? F01")), qPrintable(replies.join(QStringLiteral(" | "))));
}

// An unanswered command ends in the response time-out, which drops the pending requests and
// the operator's commands; the next poll goes on.
void TestVoithLvmWylandSequencer::missingReplyResets()
{
    WylandMaster master(20);
    QVERIFY(master.start());
    PlatformHarness h;
    VoithLvm* plugin = loadPolling(h, wylandTo(master.port()));
    QTRY_COMPARE_WITH_TIMEOUT(zoneValue(plugin, ".Set.Position", 0), QStringLiteral("50"), ReadyMs);
    TraceCapture::clear();
    master.script << wylandsim::WylandFault{wylandsim::WylandFault::NoReply, QString()};
    const int before = master.commandLog.size();
    QTRY_VERIFY_WITH_TIMEOUT(master.commandLog.size() > before, ReadyMs);
    // While the machine waits for the lost reply, an operator asks for a position read.
    QVERIFY(h.requestUpdate(QStringLiteral("W.VoithLVM.Set.Command"), TarnVArray{10}, 5));
    QTRY_COMPARE_WITH_TIMEOUT(zoneValue(plugin, ".Set.Command", 5), QStringLiteral("10"), 30000);
    QTRY_VERIFY_WITH_TIMEOUT(!TraceCapture::with(QStringLiteral("response wait timeout triggered")).isEmpty(),
                             30000);
    QTRY_COMPARE_WITH_TIMEOUT(zoneValue(plugin, ".Set.Command", 5), QStringLiteral("0"), 30000);
    const int after = master.commandLog.size();
    QTRY_VERIFY_WITH_TIMEOUT(findCommand(master, QStringLiteral("I"), after) >= 0, ReadyMs);
    QTRY_VERIFY_WITH_TIMEOUT(master.replyLog.last().startsWith(QStringLiteral("Checksumme Ist :")), ReadyMs);
}

// The master stays silent after a command for longer than the link time-out: the receive
// time-out resets the sequencer and gives up the reply. An operator command given then goes
// out at once; the wait of the lost reply neither holds it back nor, when it runs out, drops it.
void TestVoithLvmWylandSequencer::silentLineEndsTheWait()
{
    WylandMaster master(20);
    QVERIFY(master.start());
    PlatformHarness h;
    QVariantMap settings = wylandTo(master.port());
    settings.insert(QStringLiteral(".Link.PollCycle"), 5000);
    settings.insert(QStringLiteral(".Link.Timeout"), 1000);
    VoithLvm* plugin = loadW(h, settings);
    QTRY_COMPARE_WITH_TIMEOUT(zoneValue(plugin, ".Set.Position", 0), QStringLiteral("50"), ReadyMs);
    QTRY_COMPARE_WITH_TIMEOUT(stateOf(plugin), 0, ReadyMs);
    master.script << wylandsim::WylandFault{wylandsim::WylandFault::NoReply, QString()};
    const int before = master.commandLog.size();
    // The setpoints (a 20 s wait), or a poll's position read before them, go unanswered.
    QVERIFY(h.requestUpdate(QStringLiteral("W.VoithLVM.Set.Position"), TarnVArray{60.0}, 1));
    QTRY_VERIFY_WITH_TIMEOUT(master.commandLog.size() > before, ReadyMs);
    QVERIFY(master.script.isEmpty());
    TraceCapture::clear();
    QTRY_VERIFY_WITH_TIMEOUT(!TraceCapture::with(QStringLiteral("receive timeout occurred")).isEmpty(), 30000);
    const int silent = master.commandLog.size();
    const int cleared = master.replyLog.count(QStringLiteral("O.K."));
    QVERIFY(h.requestUpdate(QStringLiteral("W.VoithLVM.Set.Command"), TarnVArray{9}, 5));
    QTRY_VERIFY_WITH_TIMEOUT(findCommand(master, QStringLiteral("CLEAR"), silent) >= 0, 30000);
    QTRY_VERIFY_WITH_TIMEOUT(master.replyLog.count(QStringLiteral("O.K.")) > cleared, 30000);
    QCOMPARE(zoneValue(plugin, ".Set.Command", 5), QStringLiteral("0"));
}

// The master leaves the line that carries a new setpoint (or the position read before it)
// unanswered and applies nothing of it: the setpoint still held by the link goes out again and
// the actuator is moved there.
void TestVoithLvmWylandSequencer::setpointOfAnUnansweredLineGoesOutAgain()
{
    WylandMaster master(20);
    QVERIFY(master.start());
    PlatformHarness h;
    VoithLvm* plugin = loadPolling(h, wylandTo(master.port()));
    QTRY_COMPARE_WITH_TIMEOUT(zoneValue(plugin, ".Set.Position", 0), QStringLiteral("50"), ReadyMs);
    QTRY_COMPARE_WITH_TIMEOUT(stateOf(plugin), 0, ReadyMs);
    master.script << wylandsim::WylandFault{wylandsim::WylandFault::NoReply, QString()};
    const int before = master.commandLog.size();
    QVERIFY(h.requestUpdate(QStringLiteral("W.VoithLVM.Set.Position"), TarnVArray{60.0}, 1));
    QTRY_VERIFY_WITH_TIMEOUT(master.commandLog.size() > before, ReadyMs);
    QVERIFY(master.script.isEmpty());
    // 60 % is raw (60 - 100) x -40 = 1600.
    QTRY_COMPARE_WITH_TIMEOUT(master.target.value(1), 1600, 30000);
    QTRY_COMPARE_WITH_TIMEOUT(master.positionOf(1), 1600, 30000);
    QCOMPARE(zoneValue(plugin, ".Set.Position", 1), QStringLiteral("60"));
    QTRY_COMPARE_WITH_TIMEOUT(zoneValue(plugin, ".Act.Position", 1), QStringLiteral("60"), 30000);
}

// The connection drops while the motors run and the machine waits up to 100 s for them to
// stop. That reply can never come on the next connection: once reconnected the link polls
// again at its next poll, not only when the old wait has run out.
void TestVoithLvmWylandSequencer::reconnectWhileWaiting()
{
    WylandMaster master(20);
    master.setRate(1); // the run outlasts the test
    QVERIFY(master.start());
    const quint16 port = master.port();
    PlatformHarness h;
    QVariantMap settings = wylandTo(port);
    settings.insert(QStringLiteral(".Link.PollCycle"), 1000);
    VoithLvm* plugin = loadW(h, settings);
    QTRY_COMPARE_WITH_TIMEOUT(zoneValue(plugin, ".Set.Position", 1), QStringLiteral("50"), ReadyMs);
    withInstance(plugin, [](VoithLvmInstance* lvm) { lvm->setReconnectPeriod(200); });
    QVERIFY(h.requestUpdate(QStringLiteral("W.VoithLVM.Set.Position"), TarnVArray{60.0}, 1));
    QTRY_COMPARE_WITH_TIMEOUT(stateOf(plugin), int(tarl::WylandStateMotorsStopped), ReadyMs);
    QVERIFY(master.running());

    master.stop();
    QTRY_COMPARE_WITH_TIMEOUT(valuesOf(plugin, ".Link.Connected"), QStringLiteral("false"), ReadyMs);
    QVERIFY(master.start(port));
    QTRY_COMPARE_WITH_TIMEOUT(valuesOf(plugin, ".Link.Connected"), QStringLiteral("true"), ReadyMs);
    const int reconnected = master.commandLog.size();
    // Far below the 100 s of the old wait: the next poll reads the positions.
    QTRY_VERIFY_WITH_TIMEOUT(findCommand(master, QStringLiteral("I"), reconnected) >= 0, 30000);
}

// Simulation mode against an echo service: every command comes back as the reply the master
// would give, and the simulated motors move 10 units per poll of a 5 s cycle. The zones start
// at random positions, so the run is taken 15 units from where zone 2 stands: one poll finds
// it still running, the next one at its target, and only then do the motors report off.
void TestVoithLvmWylandSequencer::simulationAgainstEcho()
{
    lvmsim::SerialServerPeer echo(lvmsim::SerialServerPeer::Echo);
    QVERIFY(echo.start());
    PlatformHarness h;
    QVariantMap settings = wylandTo(echo.port(), 14, true);
    settings.insert(QStringLiteral(".Setup.PositionDeltaMax"), 100.0);
    VoithLvm* plugin = loadW(h, settings);
    // The poll runs every 500 ms; the simulation takes it for the 5 s of a real link.
    withInstance(plugin, [](VoithLvmInstance* lvm) { lvm->simulationPollCycle = 5000; });
    QTRY_VERIFY_WITH_TIMEOUT(echo.received().contains("Istpos :"), ReadyMs);
    QTRY_COMPARE_WITH_TIMEOUT(valuesOf(plugin, ".Act.NbrSlaves"), QStringLiteral("3"), ReadyMs);
    QTRY_COMPARE_WITH_TIMEOUT(valuesOf(plugin, ".Act.MasterSwitches"), QStringLiteral("2"), ReadyMs);
    QTRY_COMPARE_WITH_TIMEOUT(valuesOf(plugin, ".Act.SlaveSwitches"),
                              QStringLiteral("0,0,0,0,0,0,0,0,1,1,1,1,1,1,1,1,66,66,66,66"), ReadyMs);
    auto position = [&] { return zoneValue(plugin, ".Act.Position", 2).toDouble(); };
    QTRY_VERIFY_WITH_TIMEOUT(!zoneValue(plugin, ".Act.Position", 2).isEmpty(), ReadyMs);
    const double start = position();
    const double target = std::round(start > 50.0 ? start - 15.0 : start + 15.0);
    TraceCapture::clear();
    QVERIFY(h.requestUpdate(QStringLiteral("W.VoithLVM.Set.Position"), TarnVArray{target}, 2));
    QTRY_VERIFY_WITH_TIMEOUT(qAbs(position() - target) <= 0.35, ReadyMs);
    // Every trace of the run, up to the motors' report, as it was written.
    QStringList run = TraceCapture::with(QString());
    int off = 0;
    while (off < run.size() && !run[off].startsWith(QStringLiteral("reply received: Mot-AUS")))
        ++off;
    QVERIFY2(off < run.size(), qPrintable(run.join(QLatin1Char('\n'))));
    run = run.mid(0, off).filter(QStringLiteral("number of actuators running:"));
    QCOMPARE(run, (QStringList{"calculated simulation feedbacks, number of actuators running: 1",
                               "calculated simulation feedbacks, number of actuators running: 0"}));
    QVERIFY(echo.received().contains("Mot-AUS\r\n"));
    QVERIFY(echo.received().contains("Checksumme Soll:"));
}

// In simulation mode against an echo service, a calibration run of zone 2 on system 14: the
// simulated zone runs towards its end of travel, run after run, until the simulation reports
// motor monitoring for it alone; its position is then preset to the open position 102 % (raw
// -80, 0x7FB0 on the line), the run ends, the command is gone and the machine serves the polls
// again, which drive the zone back to the setpoint it had.
void TestVoithLvmWylandSequencer::calibrationInSimulation()
{
    lvmsim::SerialServerPeer echo(lvmsim::SerialServerPeer::Echo);
    QVERIFY(echo.start());
    PlatformHarness h;
    VoithLvm* plugin = loadW(h, wylandTo(echo.port(), 14, true));
    // The poll runs every 500 ms; the simulation takes it for the 5 s of a real link.
    withInstance(plugin, [](VoithLvmInstance* lvm) { lvm->simulationPollCycle = 5000; });
    QTRY_VERIFY_WITH_TIMEOUT(!zoneValue(plugin, ".Act.Position", 2).isEmpty(), ReadyMs);
    QTRY_COMPARE_WITH_TIMEOUT(stateOf(plugin), 0, ReadyMs);
    const double setpoint = zoneValue(plugin, ".Set.Position", 2).toDouble();
    TraceCapture::clear();
    QVERIFY(h.requestUpdate(QStringLiteral("W.VoithLVM.Set.Command"), TarnVArray{7}, 2));
    QTRY_VERIFY_WITH_TIMEOUT(echo.received().contains("Checksumme Ist :00007FB0\r\n"), ReadyMs);
    QVERIFY(TraceCapture::with(QStringLiteral("checking calibration, positioning:1, calibrated:0")).size() >= 1);
    QCOMPARE(TraceCapture::with(QStringLiteral("checking calibration, positioning:0, calibrated:1")).size(), 1);
    QCOMPARE(TraceCapture::with(QStringLiteral("reply received: ? F01: Motorueberw.")),
             QStringList{QStringLiteral("reply received: ? F01: Motorueberw.*02")});
    QTRY_VERIFY_WITH_TIMEOUT(
        !TraceCapture::with(QStringLiteral("checking calibration, positioning:0, calibrated:0")).isEmpty(), ReadyMs);
    QCOMPARE(zoneValue(plugin, ".Set.Command", 2), QStringLiteral("0"));
    QTRY_VERIFY_WITH_TIMEOUT(qAbs(zoneValue(plugin, ".Act.Position", 2).toDouble() - setpoint) <= 0.35, ReadyMs);
    QTRY_COMPARE_WITH_TIMEOUT(zoneValue(plugin, ".Act.Status", 2), QStringLiteral("2"), ReadyMs);
    QCOMPARE(zoneValue(plugin, ".Set.Position", 2).toDouble(), setpoint);
}

// A setpoint written before the first position list moves nothing: a move worked out from a
// position never read (0 %) would send zone 0, at 50 %, to 10 %. The first positions read then
// become the setpoints, as at every start, and a setpoint written after them moves from them.
void TestVoithLvmWylandSequencer::setpointBeforeThePositionsAreRead()
{
    WylandMaster master(20);
    QVERIFY(master.start());
    PlatformHarness h;
    QVariantMap settings = wylandTo(master.port());
    settings.insert(QStringLiteral(".Link.PollCycle"), 5000);
    VoithLvm* plugin = loadW(h, settings);
    QTRY_COMPARE_WITH_TIMEOUT(valuesOf(plugin, ".Link.Connected"), QStringLiteral("true"), ReadyMs);
    QVERIFY(h.requestUpdate(QStringLiteral("W.VoithLVM.Set.Position"), TarnVArray{60.0}, 0));
    QTRY_COMPARE_WITH_TIMEOUT(valuesOf(plugin, ".Set.Position"), repeated(20, "50").join(','), ReadyMs);
    QCOMPARE(findCommand(master, QStringLiteral("P")), -1);
    QVERIFY(!TraceCapture::with(QStringLiteral("no confirmed positions yet, setpoints not written..")).isEmpty());

    QVERIFY(h.requestUpdate(QStringLiteral("W.VoithLVM.Set.Position"), TarnVArray{60.0}, 0));
    QTRY_VERIFY_WITH_TIMEOUT(findCommand(master, QStringLiteral("P")) >= 0, ReadyMs);
    // From 50 % by the largest move of 10 %: 60 %, raw (60 - 100) * -40 + 32768.
    QCOMPARE(master.commandLog.at(findCommand(master, QStringLiteral("P"))), QStringLiteral("P008640"));
}

void TestVoithLvmWylandSequencer::scaleChangedBeforeTheNextRead_data()
{
    QTest::addColumn<QString>("setting");
    QTest::addColumn<double>("value");
    QTest::newRow("offset") << QStringLiteral("W.VoithLVM.Setup.PositionOffset") << 0.0;
    QTest::newRow("slope") << QStringLiteral("W.VoithLVM.Setup.PositionSlope") << -20.0;
}

// Positions read under one scale are not positions under another: a setpoint written between a
// scale change and the next position read must still move the actuator from where it stands.
void TestVoithLvmWylandSequencer::scaleChangedBeforeTheNextRead()
{
    QFETCH(QString, setting);
    QFETCH(double, value);
    WylandMaster master(20);
    QVERIFY(master.start());
    PlatformHarness h;
    QVariantMap settings = wylandTo(master.port());
    settings.insert(QStringLiteral(".Link.PollCycle"), 5000);
    VoithLvm* plugin = loadW(h, settings);
    QTRY_COMPARE_WITH_TIMEOUT(valuesOf(plugin, ".Link.Connected"), QStringLiteral("true"), ReadyMs);
    // The first confirmed position list: every zone at 50 %.
    QTRY_VERIFY_WITH_TIMEOUT(
        [&] {
            bool confirmed = false;
            withInstance(plugin, [&](VoithLvmInstance* lvm) { confirmed = lvm->positionsConfirmed; });
            return confirmed;
        }(),
        ReadyMs);
    const int before = master.commandLog.size();
    const int standing = master.positionOf(0);

    QVERIFY(h.requestUpdate(setting, TarnVArray{value}, 0));
    QVERIFY(h.requestUpdate(QStringLiteral("W.VoithLVM.Set.Position"), TarnVArray{60.0}, 0));
    int at = -1;
    QTRY_VERIFY_WITH_TIMEOUT((at = findCommand(master, QStringLiteral("P"), before)) >= 0, ReadyMs);
    const QString entry = master.commandLog.at(at).mid(1, 6);
    QCOMPARE(entry.left(2), QStringLiteral("00"));
    bool ok = false;
    const int sent = entry.mid(2).toInt(&ok, 16) - 32768;
    QVERIFY(ok);
    // One move is at most 1023 raw steps from the position the actuator holds.
    QVERIFY2(std::abs(sent - standing) <= 1023,
             qPrintable(QStringLiteral("sent raw %1, actuator at %2").arg(sent).arg(standing)));
}

// The operator moves the setpoint on while the motors still run towards the last one: the new
// setpoint goes out once the run has ended and the actuator is taken there.
void TestVoithLvmWylandSequencer::setpointChangedWhileRunning()
{
    WylandMaster master(20);
    master.setRate(100); // the 400 raw steps of 10 % take 4 s
    QVERIFY(master.start());
    PlatformHarness h;
    VoithLvm* plugin = loadPolling(h, wylandTo(master.port()));
    QTRY_COMPARE_WITH_TIMEOUT(zoneValue(plugin, ".Set.Position", 1), QStringLiteral("50"), ReadyMs);
    QVERIFY(h.requestUpdate(QStringLiteral("W.VoithLVM.Set.Position"), TarnVArray{60.0}, 1));
    QTRY_VERIFY_WITH_TIMEOUT(master.running(), ReadyMs);
    QCOMPARE(master.target.value(1), 1600);
    QVERIFY(h.requestUpdate(QStringLiteral("W.VoithLVM.Set.Position"), TarnVArray{70.0, 40.0}, 1));
    // 70 % is raw (70 - 100) x -40 = 1200, 40 % is 2400.
    QTRY_COMPARE_WITH_TIMEOUT(master.target.value(1), 1200, 30000);
    QTRY_COMPARE_WITH_TIMEOUT(master.target.value(2), 2400, 30000);
    QTRY_COMPARE_WITH_TIMEOUT(master.positionOf(1), 1200, 30000);
    QTRY_COMPARE_WITH_TIMEOUT(master.positionOf(2), 2400, 30000);
    QTRY_COMPARE_WITH_TIMEOUT(zoneValue(plugin, ".Act.Position", 1), QStringLiteral("70"), 30000);
    QTRY_COMPARE_WITH_TIMEOUT(zoneValue(plugin, ".Act.Position", 2), QStringLiteral("40"), 30000);
    QCOMPARE(zoneValue(plugin, ".Set.Position", 1), QStringLiteral("70"));
    QCOMPARE(zoneValue(plugin, ".Set.Position", 2), QStringLiteral("40"));
}

// The link loaded again on the setpoints it stored in its last run, while the actuators stand
// elsewhere (moved by hand meanwhile, or the last run cut off by the unload): nothing is written
// or started before the positions are read, the positions read become the setpoints (and are
// stored), and a setpoint given then moves the actuator from where it stands.
void TestVoithLvmWylandSequencer::reloadedOnStoredSetpoints()
{
    WylandMaster master(20);
    QVERIFY(master.start());
    PlatformHarness h;
    const QString db = h.tempPath() + QStringLiteral("/w.voithlvm.db");
    QVariantMap settings = wylandTo(master.port());
    settings.insert(QStringLiteral(".Link.PollCycle"), 1000);
    QVariantList stored;
    for (int z = 0; z < 20; ++z)
        stored << 80.0 - z;
    settings.insert(QStringLiteral(".Set.Position"), stored);
    tarl::PLUGINID id = -1;
    VoithLvm* plugin = loadWithStored(h, QStringLiteral("W"), db, {settings}, &id);
    QTRY_COMPARE_WITH_TIMEOUT(valuesOf(plugin, ".Set.Position"), repeated(20, "50").join(','), ReadyMs);
    QCOMPARE(findCommand(master, QStringLiteral("P")), -1);
    QCOMPARE(findCommand(master, QStringLiteral("S")), -1);
    QVERIFY(findCommand(master, QStringLiteral("I")) >= 0);

    QVERIFY(h.requestUpdate(QStringLiteral("W.VoithLVM.Set.Position"), TarnVArray{58.0}, 3));
    // 58 % is raw (58 - 100) x -40 = 1680; the others stay where they were read.
    QTRY_COMPARE_WITH_TIMEOUT(master.positionOf(3), 1680, ReadyMs);
    QTRY_COMPARE_WITH_TIMEOUT(zoneValue(plugin, ".Act.Position", 3), QStringLiteral("58"), ReadyMs);
    QCOMPARE(master.positionOf(2), 2000);
    h.unload(id);
    StoredSettings after(db);
    const QVariantList kept = after.last(QStringLiteral(".Set.Position"));
    QCOMPARE(kept.size(), 20);
    QCOMPARE(kept.value(3).toDouble(), 58.0);
    QCOMPARE(kept.value(2).toDouble(), 50.0);
}

// The device server goes away; an operator moves a setpoint before it is back. The link takes it
// (no line to write it on yet), and once the server is back the actuator is moved there from the
// position read on the new connection.
void TestVoithLvmWylandSequencer::setpointGivenWhileTheLinkIsDown()
{
    WylandMaster master(20);
    QVERIFY(master.start());
    const quint16 port = master.port();
    PlatformHarness h;
    VoithLvm* plugin = loadPolling(h, wylandTo(port));
    QTRY_COMPARE_WITH_TIMEOUT(zoneValue(plugin, ".Set.Position", 3), QStringLiteral("50"), ReadyMs);
    withInstance(plugin, [](VoithLvmInstance* lvm) { lvm->setReconnectPeriod(200); });

    master.stop();
    QTRY_COMPARE_WITH_TIMEOUT(valuesOf(plugin, ".Link.Connected"), QStringLiteral("false"), ReadyMs);
    QVERIFY(h.requestUpdate(QStringLiteral("W.VoithLVM.Set.Position"), TarnVArray{58.0}, 3));
    QTRY_COMPARE_WITH_TIMEOUT(zoneValue(plugin, ".Set.Position", 3), QStringLiteral("58"), ReadyMs);
    const int before = master.commandLog.size();
    QVERIFY(master.start(port));
    QTRY_COMPARE_WITH_TIMEOUT(valuesOf(plugin, ".Link.Connected"), QStringLiteral("true"), ReadyMs);
    // 58 % is raw (58 - 100) x -40 = 1680.
    QTRY_COMPARE_WITH_TIMEOUT(master.positionOf(3), 1680, ReadyMs);
    QTRY_COMPARE_WITH_TIMEOUT(zoneValue(plugin, ".Act.Position", 3), QStringLiteral("58"), ReadyMs);
    QCOMPARE(zoneValue(plugin, ".Set.Position", 3), QStringLiteral("58"));
    QCOMPARE(master.positionOf(2), 2000);
    // Moved from the position read on the new connection.
    const int read = findCommand(master, QStringLiteral("I"), before);
    const int written = findCommand(master, QStringLiteral("P"), before);
    QVERIFY(read >= 0);
    QVERIFY2(written > read, qPrintable(commandsFrom(master, before).join(' ')));
}

// The device server goes away halfway through a reply and comes back. The silence timed on the
// cut line is not the new connection's: it raises no receive time-out there, which would reset
// the sequencer in the middle of the exchanges of the new connection. What the cut line left is
// no start of the first reply, and the positions read then are those of the actuators.
void TestVoithLvmWylandSequencer::lineCutMidReply()
{
    WylandMaster master(20);
    QVERIFY(master.start());
    PlatformHarness h;
    QVariantMap settings = wylandTo(master.port());
    settings.insert(QStringLiteral(".Link.PollCycle"), 5000);
    VoithLvm* plugin = loadW(h, settings);
    withInstance(plugin, [](VoithLvmInstance* lvm) { lvm->setReconnectPeriod(200); });
    QTRY_COMPARE_WITH_TIMEOUT(zoneValue(plugin, ".Set.Position", 1), QStringLiteral("50"), ReadyMs);
    QTRY_COMPARE_WITH_TIMEOUT(stateOf(plugin), 0, ReadyMs);
    // The actuator is moved by hand to 70 % (raw 1200); the next poll's answer breaks off.
    master.raw[1] = master.target[1] = 1200;
    QVERIFY(WylandMaster::parseScript(QStringLiteral("cut"), master.script));
    TraceCapture::clear();
    const int connections = master.connectionCount();
    QTRY_COMPARE_WITH_TIMEOUT(master.connectionCount(), connections + 1, ReadyMs);
    QTRY_COMPARE_WITH_TIMEOUT(valuesOf(plugin, ".Link.Connected"), QStringLiteral("true"), ReadyMs);
    QTRY_COMPARE_WITH_TIMEOUT(zoneValue(plugin, ".Act.Position", 1), QStringLiteral("70"), ReadyMs);
    QCOMPARE(zoneValue(plugin, ".Act.Position", 0), QStringLiteral("50"));
    QVERIFY(TraceCapture::with(QStringLiteral("receive timeout occurred")).isEmpty());
    QCOMPARE(zoneValue(plugin, ".AlarmData", 0).toInt() & 0x8000, 0);
    QVERIFY(TraceCapture::with(QStringLiteral("reply received: Istpos :Istpos")).isEmpty());
}

// Another plug-in writes a calibration state into a zone's status: 6, a zone in a calibration
// run, which is sent towards its end stop, or 7, a zone calibrated and to be preset to the open
// position. Only the link's own run sets them; the zone is neither moved nor preset when the
// operator then calibrates another zone, and its status shows what the link holds.
void TestVoithLvmWylandSequencer::calibrationStateWrittenFromOutside_data()
{
    QTest::addColumn<int>("code");
    QTest::newRow("calibration run") << 6;
    QTest::newRow("calibrated") << 7;
}

void TestVoithLvmWylandSequencer::calibrationStateWrittenFromOutside()
{
    QFETCH(int, code);
    WylandMaster master(20);
    master.setRate(20000);
    master.raw[0] = master.target[0] = 0;
    QVERIFY(master.start());
    PlatformHarness h;
    QVariantMap settings = wylandTo(master.port());
    settings.insert(QStringLiteral(".Link.PollCycle"), 1000);
    VoithLvm* plugin = loadW(h, settings);
    QTRY_COMPARE_WITH_TIMEOUT(zoneValue(plugin, ".Set.Position", 2), QStringLiteral("50"), ReadyMs);
    QTRY_COMPARE_WITH_TIMEOUT(stateOf(plugin), 0, ReadyMs);
    const int before = master.commandLog.size();
    QVERIFY(h.requestUpdate(QStringLiteral("W.VoithLVM.Act.Status"), TarnVArray{code}, 2));
    QTRY_COMPARE_WITH_TIMEOUT(zoneValue(plugin, ".Act.Status", 2), QStringLiteral("2"), ReadyMs);
    QVERIFY(h.requestUpdate(QStringLiteral("W.VoithLVM.Set.Command"), TarnVArray{7}, 0));
    QTRY_COMPARE_WITH_TIMEOUT(zoneValue(plugin, ".Act.Position", 0), QStringLiteral("102"), ReadyMs);
    // A poll after the run: every line up to it has been answered.
    const int run = master.commandLog.size();
    QTRY_VERIFY_WITH_TIMEOUT(findCommand(master, QStringLiteral("I"), run) >= 0, ReadyMs);
    QStringList touched;
    for (const QString& line : commandsFrom(master, before))
        if (line.size() > 1 && (line.startsWith(QLatin1Char('P')) || line.startsWith(QLatin1Char('I'))))
            for (const QString& entry : line.mid(1).split(QLatin1Char(':')))
                if (entry.startsWith(QStringLiteral("02")))
                    touched << line;
    QVERIFY2(touched.isEmpty(), qPrintable(touched.join(QStringLiteral(" | "))));
    QCOMPARE(master.positionOf(2), 2000);
    QCOMPARE(zoneValue(plugin, ".Act.Position", 2), QStringLiteral("50"));
    QCOMPARE(zoneValue(plugin, ".Act.Status", 2), QStringLiteral("2"));
}

// Polled less often than the link time-out, the master is quiet between two polls and while
// its motors run: it owes the link nothing then. That quiet raises no time-out alarm and resets
// no sequencer (which would drop the commands taken); a poll the master leaves unanswered
// still does.
void TestVoithLvmWylandSequencer::quietBetweenPollsLongerThanTheTimeout()
{
    WylandMaster master(20);
    master.setRate(200); // the 400 raw steps of 10 % take 2 s
    QVERIFY(master.start());
    PlatformHarness h;
    QVariantMap settings = wylandTo(master.port());
    settings.insert(QStringLiteral(".Link.PollCycle"), 3000);
    settings.insert(QStringLiteral(".Link.Timeout"), 1000);
    VoithLvm* plugin = loadW(h, settings);
    QTRY_COMPARE_WITH_TIMEOUT(zoneValue(plugin, ".Set.Position", 1), QStringLiteral("50"), ReadyMs);
    TraceCapture::clear();
    const int from = master.commandLog.size();
    QVERIFY(h.requestUpdate(QStringLiteral("W.VoithLVM.Set.Position"), TarnVArray{60.0}, 1));
    QTRY_COMPARE_WITH_TIMEOUT(zoneValue(plugin, ".Act.Position", 1), QStringLiteral("60"), ReadyMs);
    QTRY_VERIFY_WITH_TIMEOUT(commandsFrom(master, from).count(QStringLiteral("I")) >= 3, ReadyMs);
    QCOMPARE(TraceCapture::with(QStringLiteral("receive timeout occurred")), QStringList());
    QCOMPARE(zoneValue(plugin, ".AlarmData", 0).toInt() & 0x10, 0);

    master.script << wylandsim::WylandFault{wylandsim::WylandFault::NoReply, QString()};
    QTRY_VERIFY_WITH_TIMEOUT(!TraceCapture::with(QStringLiteral("receive timeout occurred")).isEmpty(), ReadyMs);
    QTRY_VERIFY_WITH_TIMEOUT((zoneValue(plugin, ".AlarmData", 0).toInt() & 0x10) != 0, ReadyMs);
}

void TestVoithLvmWylandSequencer::unconfirmedPositionsStayUnshown_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("read");
    QTest::newRow("position") << ".Act.Position" << "50" << "75";
    QTest::newRow("raw position") << ".Act.RawPosition" << "2000" << "1000";
}

// Zone 2 has moved by hand to 75 % while every check sum the master sends is one too high: the
// positions read stay unconfirmed, and unshown. A value written into the positions from outside
// is undone with what the link showed, not with the positions nobody confirmed.
void TestVoithLvmWylandSequencer::unconfirmedPositionsStayUnshown()
{
    QFETCH(QString, name);
    QFETCH(QString, shown);
    QFETCH(QString, read);
    WylandMaster master(20);
    QVERIFY(master.start());
    PlatformHarness h;
    VoithLvm* plugin = loadPolling(h, wylandTo(master.port()));
    QTRY_COMPARE_WITH_TIMEOUT(zoneValue(plugin, ".Set.Position", 2), QStringLiteral("50"), ReadyMs);
    QCOMPARE(zoneValue(plugin, name, 2), shown);
    for (int i = 0; i < 1000; ++i)
        master.script << wylandsim::WylandFault{wylandsim::WylandFault::BadChecksum, QString()};
    master.raw[2] = master.target[2] = 1000;
    auto held = [&] {
        double v = 0.0;
        withInstance(plugin, [&](VoithLvmInstance* lvm) {
            v = name == QLatin1String(".Act.Position") ? lvm->actPosition[2] : lvm->actRawPosition[2];
        });
        return QString::number(v);
    };
    QTRY_COMPARE_WITH_TIMEOUT(held(), read, ReadyMs);
    QCOMPARE(zoneValue(plugin, name, 2), shown);

    QVERIFY(h.requestUpdate(QStringLiteral("W.VoithLVM") + name, TarnVArray{12.0}, 2));
    QTRY_VERIFY_WITH_TIMEOUT(zoneValue(plugin, name, 2) != QLatin1String("12"), ReadyMs);
    QCOMPARE(zoneValue(plugin, name, 2), shown);
    QVERIFY(!master.script.isEmpty());
}

QTEST_MAIN(TestVoithLvmWylandSequencer)
void TestVoithLvmWylandSequencer::linkedSettingLeftToItsSource_data()
{
    QTest::addColumn<QString>("setting");
    QTest::addColumn<int>("sourceType");
    QTest::addColumn<QVariant>("held");
    QTest::newRow("setpoints, first positions read") << ".Set.Position" << int(QVariant::Double) << QVariant(30.0);
    QTest::newRow("commands, one taken over") << ".Set.Command" << int(QVariant::Int) << QVariant(10);
}

// A setting an installer linked to another plug-in's publication is left to it: the sequencer
// neither hands the positions it read on as setpoints nor clears a command it took over in the
// source.
void TestVoithLvmWylandSequencer::linkedSettingLeftToItsSource()
{
    QFETCH(QString, setting);
    QFETCH(int, sourceType);
    QFETCH(QVariant, held);
    WylandMaster master(20);
    QVERIFY(master.start());
    PlatformHarness h;
    const QString db = h.tempPath() + QStringLiteral("/w.voithlvm.db");
    tarl::PLUGINID id = -1;
    loadWithStored(h, QStringLiteral("W"), db, {wylandTo(master.port())}, &id);
    h.unload(id);
    QVERIFY(tarl::test::linkRow(db, setting, QStringLiteral("machine.Value")));
    tarl::PLUGINID machineId = -1;
    auto* machine = tarl::test::startLinkSource(h, QStringLiteral("machine"), sourceType, held, &machineId);
    const int from = master.commandLog.size();
    VoithLvm* plugin = loadLink(h, QStringLiteral("W"), db, &id);
    // Positions read and confirmed, then two more reads: the first feedbacks have been handled.
    QTRY_COMPARE_WITH_TIMEOUT(zoneValue(plugin, ".Act.Position", 1), QStringLiteral("50"), ReadyMs);
    const int reads = master.commandLog.mid(from).count(QStringLiteral("I"));
    QTRY_VERIFY_WITH_TIMEOUT(master.commandLog.mid(from).count(QStringLiteral("I")) >= reads + 2, ReadyMs);
    const QString written = tarl::test::writtenIntoSource(plugin, machine, held);
    QVERIFY2(written.isEmpty(), qPrintable(written));
    QCOMPARE(zoneValue(plugin, setting, 0), held.toString());
    h.unload(id);
    h.unload(machineId);
}

void TestVoithLvmWylandSequencer::refusedCommandStartsNothing_data()
{
    QTest::addColumn<QVariant>("refused");
    QTest::newRow("NaN") << QVariant(std::nan(""));
    QTest::newRow("empty value") << QVariant(QVariant::Int);
    QTest::newRow("fraction") << QVariant(6.6);
    QTest::newRow("word") << QVariant(QStringLiteral("stop"));
    QTest::newRow("not an operator command") << QVariant(4);
}

// A command request whose every value is refused gives the sequencer nothing to check: the
// command check runs once, for the sound request that follows it, not for the refused one.
void TestVoithLvmWylandSequencer::refusedCommandStartsNothing()
{
    QFETCH(QVariant, refused);
    WylandMaster master(20);
    QVERIFY(master.start());
    PlatformHarness h;
    VoithLvm* plugin = loadW(h, wylandTo(master.port()));
    QTRY_COMPARE_WITH_TIMEOUT(zoneValue(plugin, ".Set.Position", 1), QStringLiteral("50"), ReadyMs);
    TraceCapture::clear();
    QVERIFY(h.requestUpdate(QStringLiteral("W.VoithLVM.Set.Command"), TarnVArray{refused}, 3));
    QVERIFY(h.requestUpdate(QStringLiteral("W.VoithLVM.Set.Command"), TarnVArray{10}, 2));
    QTRY_VERIFY_WITH_TIMEOUT(!TraceCapture::with(QStringLiteral("checking for command filter only:")).isEmpty(),
                             ReadyMs);
    QTRY_COMPARE_WITH_TIMEOUT(zoneValue(plugin, ".Set.Command", 2), QStringLiteral("0"), ReadyMs);
    QCOMPARE(TraceCapture::with(QStringLiteral("checking for command filter only:")).size(), 1);
    QCOMPARE(zoneValue(plugin, ".Set.Command", 3), QStringLiteral("0"));
}


void TestVoithLvmWylandSequencer::presetAnswered_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<QString>("setpoint");
    QTest::addColumn<int>("raw");
    // Preset at 30 %: raw (30 - 100) * -40; from 50 % (raw 2000) otherwise.
    QTest::newRow("confirmed") << int(wylandsim::WylandFault::None) << "30" << 2800;
    QTest::newRow("refused") << int(wylandsim::WylandFault::F03) << "50" << 2000;
    // Taken, though its check sum line does not match: the actuator stands at the preset.
    QTest::newRow("check sum off") << int(wylandsim::WylandFault::BadChecksum) << "30" << 2800;
    QTest::newRow("unanswered") << int(wylandsim::WylandFault::NoReply) << "50" << 2000;
}

// A position preset the master refuses or leaves unconfirmed changed nothing on the actuator:
// the setpoint stays where it was instead of the preset position, which the next run would
// drive the actuator to.
void TestVoithLvmWylandSequencer::presetAnswered()
{
    QFETCH(int, answer);
    QFETCH(QString, setpoint);
    QFETCH(int, raw);
    WylandMaster master(20);
    QVERIFY(master.start());
    PlatformHarness h;
    VoithLvm* plugin = loadPolling(h, wylandTo(master.port()));
    QTRY_COMPARE_WITH_TIMEOUT(zoneValue(plugin, ".Set.Position", 1), QStringLiteral("50"), ReadyMs);
    QTRY_COMPARE_WITH_TIMEOUT(stateOf(plugin), 0, ReadyMs);
    int preset = -1;
    connect(&master, &WylandMaster::commandReceived, &master, [&](const QString& line) {
        if (preset < 0 && line.startsWith(QStringLiteral("I")) && line.size() > 1) {
            preset = master.commandLog.size();
            master.script << wylandsim::WylandFault{wylandsim::WylandFault::Kind(answer), QString()};
        }
    });
    QVERIFY(h.requestUpdate(QStringLiteral("W.VoithLVM.Set.WritePosition"), TarnVArray{30.0}, 1));
    QVERIFY(h.requestUpdate(QStringLiteral("W.VoithLVM.Set.Command"), TarnVArray{13}, 1));
    QTRY_VERIFY_WITH_TIMEOUT(preset >= 0, ReadyMs);
    QCOMPARE(master.commandLog.at(preset - 1), QStringLiteral("I018AF0"));
    // Two polls after the preset: the first one would have started the run.
    QTRY_VERIFY_WITH_TIMEOUT(master.commandLog.mid(preset).count(QStringLiteral("I")) >= 2, ReadyMs);
    QTRY_COMPARE_WITH_TIMEOUT(zoneValue(plugin, ".Act.Position", 1), setpoint, ReadyMs);
    const QStringList after = master.commandLog.mid(preset);
    for (const QString& command : after)
        QVERIFY2(!command.startsWith(QLatin1Char('P')) && command != QStringLiteral("S"),
                 qPrintable(after.join(QStringLiteral(" | "))));
    QCOMPARE(zoneValue(plugin, ".Set.Position", 1), setpoint);
    QCOMPARE(master.positionOf(1), raw);
}

// The closing read of a positioning run is under way (its reply awaited, the machine idle
// otherwise) when an operator asks for a preset or a calibration of zone 4: the link takes the
// command over at once and serves it when the reply is in. Before that a second client writes
// a command of another zone. That write takes nothing away from the command taken over: the
// preset still goes to the master, the calibration still starts, and the second command stays
// in ".Set.Command" for later. The device is played by hand on loopback, so the reply comes
// exactly when the story needs it.
void TestVoithLvmWylandSequencer::commandTakenWhileAReplyIsAwaited_data()
{
    QTest::addColumn<int>("system");
    QTest::addColumn<int>("command");
    QTest::addColumn<QString>("line");   // the line the link then sends ("" none)
    QTest::addColumn<QString>("status"); // ".Act.Status" of zone 4 at the end
    // The preset carries the write position in force, 0 %: raw 4000, 0x8FA0 for zone 4 ("03").
    QTest::newRow("preset") << 14 << 13 << "I038FA0" << "2";
    // The calibration run moves from the positions read: none are yet, so it reads them first.
    QTest::newRow("calibration") << 14 << 7 << "I" << "6";
}

void TestVoithLvmWylandSequencer::commandTakenWhileAReplyIsAwaited()
{
    QFETCH(int, system);
    QFETCH(int, command);
    QFETCH(QString, line);
    QFETCH(QString, status);
    QTcpServer device;
    QVERIFY(device.listen(QHostAddress::LocalHost));
    PlatformHarness h;
    QVariantMap settings = wylandTo(device.serverPort(), system);
    // No poll and no silence time-out within the story.
    settings.insert(QStringLiteral(".Link.PollCycle"), 30000);
    settings.insert(QStringLiteral(".Link.Timeout"), 60000);
    VoithLvm* plugin = loadW(h, settings);
    QTRY_VERIFY_WITH_TIMEOUT(device.hasPendingConnections(), ReadyMs);
    QTcpSocket* line4 = device.nextPendingConnection();
    QTRY_COMPARE_WITH_TIMEOUT(valuesOf(plugin, ".Link.Connected"), QStringLiteral("true"), ReadyMs);
    QByteArray sent;
    auto received = [&] {
        sent += line4->readAll();
        return sent;
    };
    // Where the closing read of a positioning run leaves the machine: idle, the position list
    // awaited (long enough for a loaded machine).
    withInstance(plugin, [](VoithLvmInstance* lvm) {
        lvm->state = tarl::WylandStateWaitForEvent;
        lvm->WylandSetWaitCondition(60000, VoithLvmInstance::ReplyActChecksum, VoithLvmInstance::ReplyUnknown);
    });
    QVERIFY(h.requestUpdate(QStringLiteral("W.VoithLVM.Set.Command"), TarnVArray{command}, 3));
    QTRY_COMPARE_WITH_TIMEOUT(zoneValue(plugin, ".Set.Command", 3), QStringLiteral("0"), ReadyMs);
    // Another client: a position read of zone 6.
    QVERIFY(h.requestUpdate(QStringLiteral("W.VoithLVM.Set.Command"), TarnVArray{10}, 5));
    QTRY_COMPARE_WITH_TIMEOUT(zoneValue(plugin, ".Set.Command", 5), QStringLiteral("10"), ReadyMs);
    int pending = 0;
    withInstance(plugin, [&](VoithLvmInstance* lvm) { pending = lvm->pendingEvents; });
    QVERIFY(pending & (1 << 7));
    QCOMPARE(received(), QByteArray());

    line4->write("Checksumme Ist :00000000\r\n");
    QTRY_VERIFY_WITH_TIMEOUT(received().contains('\r'), ReadyMs);
    QCOMPARE(sent.left(sent.indexOf('\r')), line.toLatin1());
    QTRY_COMPARE_WITH_TIMEOUT(zoneValue(plugin, ".Act.Status", 3), status, ReadyMs);
    QCOMPARE(zoneValue(plugin, ".Set.Command", 5), QStringLiteral("10"));
}

#include "tst_voithlvmwylandsequencer.moc"

