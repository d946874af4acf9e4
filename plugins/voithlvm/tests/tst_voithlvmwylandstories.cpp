// Longer stories of a Wyland link against the simulated master on loopback: requests of two
// clients in one turn of the link's thread, the master gone in the middle of a calibration run
// and back, and what the publications and the master hold at the end of each.

#include "ringtestutil.h"

#include "serialserverpeer.h"
#include "wylandmaster.h"

#include <cmath>
#include <limits>

using namespace lvmtest;
using tarl::test::PlatformHarness;
using wylandsim::WylandFault;
using wylandsim::WylandMaster;

namespace {

// Generous limits: the machine is shared.
constexpr int ReadyMs = 30000;
constexpr int Zones = 20;
const QString Prefix = QStringLiteral("W.VoithLVM");

QVariantMap wylandTo(quint16 port, int system = 14)
{
    return QVariantMap{{QStringLiteral(".Setup.ActuatorSystem"), system},
                       {QStringLiteral(".Setup.NbrZones"), Zones},
                       {QStringLiteral(".Link.Settings"), QStringLiteral("127.0.0.1:%1").arg(port)},
                       {QStringLiteral(".Setup.SimulationMode"), false},
                       {QStringLiteral(".Link.PollCycle"), 1000},
                       {QStringLiteral(".Link.Timeout"), 10000}};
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

QString zeros(int n)
{
    QStringList out;
    for (int i = 0; i < n; ++i)
        out << QStringLiteral("0");
    return out.join(QLatin1Char(','));
}

// Whether the lines from index from on hold these lines in this order (others may come between).
bool inOrder(const QStringList& log, int from, const QStringList& lines)
{
    int at = from;
    for (const QString& line : lines) {
        while (at < log.size() && log[at] != line)
            ++at;
        if (at >= log.size())
            return false;
        ++at;
    }
    return true;
}

// One requested update of a zone's element.
struct Write {
    QString relative;
    int zone;
    QVariant value;
};

} // namespace

Q_DECLARE_METATYPE(QList<Write>)

class TestVoithLvmWylandStories : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { traces = new TraceCapture; }
    void cleanupTestCase() { delete traces; }
    void requestsOfTwoClientsInOneTurn_data();
    void requestsOfTwoClientsInOneTurn();
    void masterGoneDuringACalibrationRun();
    void setpointLineAnsweredAmiss_data();
    void setpointLineAnsweredAmiss();
    void simulatedRunChangedAndReloaded();
    void motorMonitoringClearedAndMovedAgain();
    void offsetThatDrownsThePositions();
    void zoneCountChangedOverARestart_data();
    void zoneCountChangedOverARestart();
    void unloadedWhileTheMotorsRun();
    void restartedOnStoredSettingsAtTheirEdges_data();
    void restartedOnStoredSettingsAtTheirEdges();
    void movedWhileTheLinkWasDown();
    void unloadedRightAfterASetpoint();

private:
    // The link "W" on the master, settled: positions read and taken as setpoints, idle.
    VoithLvm* start(PlatformHarness& h, const WylandMaster& master);
    TraceCapture* traces = nullptr;
};

VoithLvm* TestVoithLvmWylandStories::start(PlatformHarness& h, const WylandMaster& master)
{
    VoithLvm* plugin =
        loadWithStored(h, QStringLiteral("W"), h.tempPath() + QStringLiteral("/w.voithlvm.db"), {wylandTo(master.port())});
    if (!QTest::qWaitFor([&] { return zoneValue(plugin, ".Set.Position", 0) == QLatin1String("100"); }, ReadyMs) ||
        !QTest::qWaitFor([&] { return stateOf(plugin) == 0; }, ReadyMs))
        return nullptr;
    return plugin;
}

void TestVoithLvmWylandStories::requestsOfTwoClientsInOneTurn_data()
{
    QTest::addColumn<QList<Write>>("writes");
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QStringList>("positions");

    // Zone 0 stands at 100 %, the others at 50 %. A preset of zone 3 to its write position 0 %
    // (raw 4000, 0x8FA0) beside a calibration of zone 0: one run of -1023 steps to its end stop,
    // then the open position 102 % (raw -80, 0x7FB0).
    const QStringList calibration{"P007C01", "S", "I007FB0"};
    QTest::newRow("preset and calibration")
        << QList<Write>{{".Set.Command", 3, 13}, {".Set.Command", 0, 7}}
        << (QStringList{"I038FA0"} + calibration) << QStringList{"102", "50", "50", "0"};
    QTest::newRow("calibration and preset")
        << QList<Write>{{".Set.Command", 0, 7}, {".Set.Command", 3, 13}} << (calibration + QStringList{"I038FA0"})
        << QStringList{"102", "50", "50", "0"};
    // A setpoint of the zone that is to calibrate: after the run it moves from the open position
    // to the setpoint.
    QTest::newRow("calibration and a setpoint of its zone")
        << QList<Write>{{".Set.Command", 0, 7}, {".Set.Position", 0, 30.0}} << calibration
        << QStringList{"30", "50", "50", "50"};
    // A setpoint of zone 2 at 60 % (raw 1600, 0x8640) beside a preset of zone 3: both carried out.
    QTest::newRow("setpoint and preset")
        << QList<Write>{{".Set.Position", 2, 60.0}, {".Set.Command", 3, 13}} << QStringList{"P028640", "S", "I038FA0"}
        << QStringList{"100", "50", "60", "0"};
    // A refused setpoint (not a number) of zone 1 beside a sound one of zone 2: only zone 2 moves.
    QTest::newRow("refused setpoint beside a sound one")
        << QList<Write>{{".Set.Position", 1, std::numeric_limits<double>::quiet_NaN()}, {".Set.Position", 2, 60.0}}
        << QStringList{"P028640", "S"} << QStringList{"100", "50", "60", "50"};
    // The poll cycle changed while a calibration takes its course, and a setpoint of another zone:
    // the run ends at the open position, the other zone at its setpoint.
    QTest::newRow("calibration, a new poll cycle and a setpoint of another zone")
        << QList<Write>{{".Set.Command", 0, 7}, {".Link.PollCycle", 0, 250}, {".Set.Position", 2, 60.0}}
        << QStringList{"S", "I007FB0"} << QStringList{"102", "50", "60", "50"};
    // A refused poll cycle (not a number) beside a preset: the preset is carried out.
    QTest::newRow("refused poll cycle beside a preset")
        << QList<Write>{{".Link.PollCycle", 0, std::numeric_limits<double>::quiet_NaN()}, {".Set.Command", 3, 13}}
        << QStringList{"I038FA0"} << QStringList{"100", "50", "50", "0"};
}

// Two clients write in the same turn of the link's thread, one of them while the other's request
// is still being taken up: every request is carried out once, the commands all go back to 0 and
// the positions end where the requests put them.
void TestVoithLvmWylandStories::requestsOfTwoClientsInOneTurn()
{
    QFETCH(QList<Write>, writes);
    QFETCH(QStringList, lines);
    QFETCH(QStringList, positions);
    WylandMaster master(Zones);
    master.setRate(20000);
    master.raw[0] = master.target[0] = 0;
    QVERIFY(master.start());
    PlatformHarness h;
    VoithLvm* plugin = start(h, master);
    QVERIFY(plugin);
    QVERIFY(h.requestUpdate(Prefix + QStringLiteral(".Set.WritePosition"), TarnVArray{0.0}, 3));
    QTRY_COMPARE_WITH_TIMEOUT(zoneValue(plugin, ".Set.WritePosition", 3), QStringLiteral("0"), ReadyMs);
    const int before = master.commandLog.size();
    tarl::test::runIn(plugin, [&] {
        for (const Write& w : writes) {
            tarl::BridgePublication* p = plugin->instance()->publication(w.relative);
            QVERIFY(p);
            TarnVArray v{w.value};
            p->RequestUpdate(v, w.zone, QStringLiteral("client"));
        }
    });
    QTRY_VERIFY2_WITH_TIMEOUT(inOrder(master.commandLog, before, lines),
                              qPrintable(master.commandLog.mid(before).join(QStringLiteral(" | "))), ReadyMs);
    QTRY_COMPARE_WITH_TIMEOUT(valuesOf(plugin, ".Set.Command"), zeros(Zones), ReadyMs);
    for (int z = 0; z < positions.size(); ++z)
        QTRY_COMPARE_WITH_TIMEOUT(zoneValue(plugin, ".Act.Position", z), positions[z], ReadyMs);
    QTRY_COMPARE_WITH_TIMEOUT(stateOf(plugin), 0, ReadyMs);
    // Carried out once each: no preset and no calibration move twice.
    for (const QString& line : lines)
        if (line != QLatin1String("S"))
            QCOMPARE(master.commandLog.mid(before).count(line), 1);
    QCOMPARE(valuesOf(plugin, ".Act.Status"), QStringList(QVector<QString>(Zones, "2").toList()).join(','));
}

// The master goes away in the middle of a calibration run (the start of the motors is answered
// by half a line) and comes back: the run is over, no zone is left calibrating or sent towards
// its end stop by the setpoints that follow, and a setpoint given after the return goes out.
void TestVoithLvmWylandStories::masterGoneDuringACalibrationRun()
{
    WylandMaster master(Zones);
    master.setRate(20000);
    master.raw[0] = master.target[0] = 0;
    QVERIFY(master.start());
    PlatformHarness h;
    VoithLvm* plugin = start(h, master);
    QVERIFY(plugin);
    connect(&master, &WylandMaster::commandReceived, &master, [&](const QString& line) {
        if (line == QLatin1String("S") && master.connectionCount() == 1)
            master.script << WylandFault{WylandFault::Cut, QString()};
    });
    const int before = master.commandLog.size();
    QVERIFY(h.requestUpdate(Prefix + QStringLiteral(".Set.Command"), TarnVArray{7}, 0));
    QTRY_VERIFY_WITH_TIMEOUT(master.connectionCount() >= 2, ReadyMs);
    QTRY_COMPARE_WITH_TIMEOUT(valuesOf(plugin, ".Link.Connected"), QStringLiteral("true"), ReadyMs);
    QTRY_COMPARE_WITH_TIMEOUT(valuesOf(plugin, ".Set.Command"), zeros(Zones), ReadyMs);
    QTRY_VERIFY_WITH_TIMEOUT(zoneValue(plugin, ".Act.Status", 0) != QLatin1String("6"), ReadyMs);
    const int back = master.commandLog.size();
    QVERIFY(h.requestUpdate(Prefix + QStringLiteral(".Set.Position"), TarnVArray{60.0}, 2));
    // The positions are read again on the new connection: zone 0, moved by the cut run, may be
    // taken back to its setpoint in the same line.
    auto carriesZone2 = [&] {
        for (int at = back; at < master.commandLog.size(); ++at) {
            const QString& line = master.commandLog[at];
            if (line.startsWith(QLatin1Char('P')) && line.mid(1).split(QLatin1Char(':')).contains("028640"))
                return inOrder(master.commandLog, at + 1, {"S"});
        }
        return false;
    };
    QTRY_VERIFY2_WITH_TIMEOUT(carriesZone2(),
                              qPrintable(master.commandLog.mid(before).join(QStringLiteral(" | "))), ReadyMs);
    QTRY_COMPARE_WITH_TIMEOUT(zoneValue(plugin, ".Act.Position", 2), QStringLiteral("60"), ReadyMs);
    // Zone 0 was never sent further towards its end stop after the run was cut.
    for (const QString& line : master.commandLog.mid(back))
        QVERIFY2(!(line.startsWith(QLatin1Char('P')) && line.contains(QStringLiteral("007C"))), qPrintable(line));
    QTRY_COMPARE_WITH_TIMEOUT(stateOf(plugin), 0, ReadyMs);
    QCOMPARE(valuesOf(plugin, ".Set.Command"), zeros(Zones));
}

void TestVoithLvmWylandStories::setpointLineAnsweredAmiss_data()
{
    QTest::addColumn<int>("fault");
    QTest::newRow("refused") << int(WylandFault::F03);
    QTest::newRow("check sum off") << int(WylandFault::BadChecksum);
    QTest::newRow("unknown line first") << int(WylandFault::Unknown);
    QTest::newRow("lines ended by CR alone") << int(WylandFault::NoLf);
    QTest::newRow("cut, the master gone and back") << int(WylandFault::Cut);
    QTest::newRow("battery low") << int(WylandFault::W01);
}

// The setpoint line of zone 2 is answered amiss: the setpoint is not lost, a later setpoint line
// carries it, the zone ends at it and nothing else moves.
void TestVoithLvmWylandStories::setpointLineAnsweredAmiss()
{
    QFETCH(int, fault);
    WylandMaster master(Zones);
    master.setRate(20000);
    master.raw[0] = master.target[0] = 0;
    QVERIFY(master.start());
    PlatformHarness h;
    VoithLvm* plugin = start(h, master);
    QVERIFY(plugin);
    int faulted = -1;
    connect(&master, &WylandMaster::commandReceived, &master, [&](const QString& line) {
        if (faulted < 0 && line.startsWith(QLatin1Char('P'))) {
            faulted = master.commandLog.size();
            master.script << WylandFault{WylandFault::Kind(fault), QString()};
        }
    });
    const int before = master.commandLog.size();
    QVERIFY(h.requestUpdate(Prefix + QStringLiteral(".Set.Position"), TarnVArray{60.0}, 2));
    QTRY_VERIFY_WITH_TIMEOUT(faulted >= 0, ReadyMs);
    QTRY_COMPARE_WITH_TIMEOUT(master.positionOf(2), 1600, ReadyMs);
    QTRY_COMPARE_WITH_TIMEOUT(zoneValue(plugin, ".Act.Position", 2), QStringLiteral("60"), ReadyMs);
    QTRY_COMPARE_WITH_TIMEOUT(stateOf(plugin), 0, ReadyMs);
    QCOMPARE(zoneValue(plugin, ".Set.Position", 2), QStringLiteral("60"));
    // Every setpoint line carried zone 2 alone.
    for (const QString& line : master.commandLog.mid(before))
        if (line.startsWith(QLatin1Char('P')))
            QCOMPARE(line, QStringLiteral("P028640"));
    for (int z = 0; z < Zones; ++z)
        if (z != 2)
            QCOMPARE(master.positionOf(z), z == 0 ? 0 : 2000);
}

// In simulation mode against an echo service: a setpoint changed back while the simulated motors
// run ends the run at the second setpoint; the link unloads and loads again on what it stored,
// keeps that setpoint and drives its simulated zone to it again.
void TestVoithLvmWylandStories::simulatedRunChangedAndReloaded()
{
    lvmsim::SerialServerPeer echo(lvmsim::SerialServerPeer::Echo);
    QVERIFY(echo.start());
    PlatformHarness h;
    const QString db = h.tempPath() + QStringLiteral("/w.voithlvm.db");
    QVariantMap settings = wylandTo(echo.port());
    settings.insert(QStringLiteral(".Setup.SimulationMode"), true);
    settings.insert(QStringLiteral(".Link.PollCycle"), 500);
    settings.insert(QStringLiteral(".Setup.PositionDeltaMax"), 100.0);
    tarl::PLUGINID id = -1;
    VoithLvm* plugin = loadWithStored(h, QStringLiteral("W"), db, {settings}, &id);
    // The poll runs every 500 ms; the simulation takes it for the 5 s of a real link: 10 % a poll.
    withInstance(plugin, [](VoithLvmInstance* lvm) { lvm->simulationPollCycle = 5000; });
    auto position = [&] { return zoneValue(plugin, ".Act.Position", 2).toDouble(); };
    QTRY_VERIFY_WITH_TIMEOUT(echo.received().contains("Istpos :"), ReadyMs);
    QTRY_VERIFY_WITH_TIMEOUT(!zoneValue(plugin, ".Act.Position", 2).isEmpty(), ReadyMs);
    const double start = position();
    const double far = start > 50.0 ? start - 60.0 : start + 60.0;
    const double back = start > 50.0 ? start - 15.0 : start + 15.0;
    QVERIFY(h.requestUpdate(Prefix + QStringLiteral(".Set.Position"), TarnVArray{far}, 2));
    QTRY_VERIFY_WITH_TIMEOUT(qAbs(position() - start) >= 25.0, ReadyMs);
    QVERIFY(h.requestUpdate(Prefix + QStringLiteral(".Set.Position"), TarnVArray{back}, 2));
    QTRY_VERIFY2_WITH_TIMEOUT(qAbs(position() - back) <= 0.35, qPrintable(QString::number(position())), ReadyMs);
    QTRY_COMPARE_WITH_TIMEOUT(stateOf(plugin), 0, ReadyMs);
    QCOMPARE(zoneValue(plugin, ".Set.Position", 2).toDouble(), back);
    const QString setpoints = valuesOf(plugin, ".Set.Position");

    h.unload(id);
    plugin = loadLink(h, QStringLiteral("W"), db, &id);
    withInstance(plugin, [](VoithLvmInstance* lvm) { lvm->simulationPollCycle = 5000; });
    QTRY_COMPARE_WITH_TIMEOUT(valuesOf(plugin, ".Set.Position"), setpoints, ReadyMs);
    QTRY_VERIFY2_WITH_TIMEOUT(qAbs(position() - back) <= 0.35, qPrintable(QString::number(position())), ReadyMs);
    QTRY_COMPARE_WITH_TIMEOUT(stateOf(plugin), 0, ReadyMs);
    QCOMPARE(valuesOf(plugin, ".Set.Position"), setpoints);
    QCOMPARE(valuesOf(plugin, ".Set.Command"), zeros(Zones));
    h.unload(id);
}

// System 15: a positioning run of zone 2 ends in motor monitoring. The zone is shown in error,
// disabled, with its motor alarm. A clear (the initialization command of this system) enables it
// again; a new setpoint then moves it, and its alarm goes once it is positioned normally.
void TestVoithLvmWylandStories::motorMonitoringClearedAndMovedAgain()
{
    WylandMaster master(Zones);
    master.setRate(20000);
    QVERIFY(master.start());
    PlatformHarness h;
    VoithLvm* plugin = loadWithStored(h, QStringLiteral("W"), h.tempPath() + QStringLiteral("/w.voithlvm.db"),
                                      {wylandTo(master.port(), 15)});
    QTRY_COMPARE_WITH_TIMEOUT(zoneValue(plugin, ".Set.Position", 2), QStringLiteral("50"), ReadyMs);
    QTRY_COMPARE_WITH_TIMEOUT(stateOf(plugin), 0, ReadyMs);
    bool faulted = false;
    connect(&master, &WylandMaster::commandReceived, &master, [&](const QString& line) {
        if (!faulted && line == QLatin1String("S")) {
            faulted = true;
            master.script << WylandFault{WylandFault::F01, QStringLiteral("*02")};
        }
    });
    QVERIFY(h.requestUpdate(Prefix + QStringLiteral(".Set.Position"), TarnVArray{60.0}, 2));
    QTRY_COMPARE_WITH_TIMEOUT(zoneValue(plugin, ".Act.Status", 2), QStringLiteral("3"), ReadyMs);
    QTRY_COMPARE_WITH_TIMEOUT(zoneValue(plugin, ".Mode.ActuatorDisable", 2), QStringLiteral("true"), ReadyMs);
    QTRY_COMPARE_WITH_TIMEOUT(zoneValue(plugin, ".AlarmData", 3).toInt() & 0x2, 0x2, ReadyMs);

    const int cleared = master.commandLog.size();
    QVERIFY(h.requestUpdate(Prefix + QStringLiteral(".Set.Command"), TarnVArray{7}, 2));
    QTRY_VERIFY_WITH_TIMEOUT(master.commandLog.mid(cleared).contains(QStringLiteral("CLEAR")), ReadyMs);
    QTRY_COMPARE_WITH_TIMEOUT(zoneValue(plugin, ".Mode.ActuatorDisable", 2), QStringLiteral("false"), ReadyMs);
    QTRY_COMPARE_WITH_TIMEOUT(zoneValue(plugin, ".Act.Status", 2), QStringLiteral("2"), ReadyMs);
    QTRY_COMPARE_WITH_TIMEOUT(stateOf(plugin), 0, ReadyMs);

    // 40 % is raw (40 - 100) * -40 = 2400, on the line 0x8960.
    const int moved = master.commandLog.size();
    QVERIFY(h.requestUpdate(Prefix + QStringLiteral(".Set.Position"), TarnVArray{40.0}, 2));
    QTRY_VERIFY2_WITH_TIMEOUT(inOrder(master.commandLog, moved, {"P028960", "S"}),
                              qPrintable(master.commandLog.mid(moved).join(QStringLiteral(" | "))), ReadyMs);
    QTRY_COMPARE_WITH_TIMEOUT(master.positionOf(2), 2400, ReadyMs);
    QTRY_COMPARE_WITH_TIMEOUT(zoneValue(plugin, ".Act.Position", 2), QStringLiteral("40"), ReadyMs);
    QTRY_COMPARE_WITH_TIMEOUT(zoneValue(plugin, ".AlarmData", 3).toInt() & 0x2, 0, ReadyMs);
    QCOMPARE(zoneValue(plugin, ".Act.Status", 2), QStringLiteral("2"));
    QCOMPARE(zoneValue(plugin, ".Mode.ActuatorDisable", 2), QStringLiteral("false"));
    QCOMPARE(valuesOf(plugin, ".Set.Command"), zeros(Zones));
}

// A position offset so large that it drowns the positions (accepted: it is a finite number):
// read under it, every zone stands at the same position, and every target at the same raw
// value whatever the zone reported. No zone is sent anywhere while it is in force; with the
// offset back, a setpoint given meanwhile moves its zone by its own steps.
void TestVoithLvmWylandStories::offsetThatDrownsThePositions()
{
    WylandMaster master(Zones);
    master.setRate(20000);
    master.raw[0] = master.target[0] = 0;
    QVERIFY(master.start());
    PlatformHarness h;
    VoithLvm* plugin = start(h, master);
    QVERIFY(plugin);
    const QVector<int> before = master.raw;
    const int from = master.commandLog.size();
    QVERIFY(h.requestUpdate(Prefix + QStringLiteral(".Setup.PositionOffset"), TarnVArray{1e18}, 0));
    // The positions read under it.
    QTRY_COMPARE_WITH_TIMEOUT(zoneValue(plugin, ".Act.Position", 1), QStringLiteral("-1e+18"), ReadyMs);
    QVERIFY(h.requestUpdate(Prefix + QStringLiteral(".Set.Position"), TarnVArray{60.0}, 2));
    // Some polls under the offset: positions read, nothing moved. Only zone 0 really stands at
    // the raw value every target reads as (0, 0x8000 on the line), and only it may be sent there.
    const int polled = master.commandLog.size();
    QTRY_VERIFY_WITH_TIMEOUT(master.commandLog.mid(polled).count(QStringLiteral("I")) >= 3, ReadyMs);
    for (const QString& line : master.commandLog.mid(from))
        if (line.startsWith(QLatin1Char('P')))
            QCOMPARE(line, QStringLiteral("P008000"));
    QCOMPARE(master.raw, before);

    // The default offset again: 60 % is raw 1600 (0x8640 on the line) for zone 2 alone.
    const int back = master.commandLog.size();
    QVERIFY(h.requestUpdate(Prefix + QStringLiteral(".Setup.PositionOffset"), TarnVArray{-100.0}, 0));
    QTRY_VERIFY2_WITH_TIMEOUT(inOrder(master.commandLog, back, {"P028640", "S"}),
                              qPrintable(master.commandLog.mid(back).join(QStringLiteral(" | "))), ReadyMs);
    QTRY_COMPARE_WITH_TIMEOUT(master.positionOf(2), 1600, ReadyMs);
    for (int z = 0; z < Zones; ++z)
        if (z != 2)
            QCOMPARE(master.positionOf(z), before[z]);
}

void TestVoithLvmWylandStories::zoneCountChangedOverARestart_data()
{
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("second");
    // More zones than the master has after the restart, fewer, and the same master widened.
    QTest::newRow("12 then 20") << 12 << 20;
    QTest::newRow("20 then 12") << 20 << 12;
    QTest::newRow("9 then 17") << 9 << 17;
}

// The zone count is changed while the link runs (it takes effect at the next load), then the
// link is restarted on what it stored. No zone is moved by the change: a zone that came with it
// takes its position as setpoint, a zone moved before keeps its place, and every per-zone
// publication has the new shape. A setpoint of a zone of the new shape then moves it alone.
void TestVoithLvmWylandStories::zoneCountChangedOverARestart()
{
    QFETCH(int, first);
    QFETCH(int, second);
    WylandMaster master(Zones);
    master.setRate(20000);
    // Zone 8 stands at 90 % (raw 400), zone 1 at 0 % (raw 4000), the others at 50 %.
    master.raw[8] = master.target[8] = 400;
    master.raw[1] = master.target[1] = 4000;
    QVERIFY(master.start());
    PlatformHarness h;
    const QString db = h.tempPath() + QStringLiteral("/w.voithlvm.db");
    QVariantMap settings = wylandTo(master.port());
    settings.insert(QStringLiteral(".Setup.NbrZones"), first);
    tarl::PLUGINID id = -1;
    VoithLvm* plugin = loadWithStored(h, QStringLiteral("W"), db, {settings}, &id);
    QTRY_COMPARE_WITH_TIMEOUT(zoneValue(plugin, ".Set.Position", 8), QStringLiteral("90"), ReadyMs);
    QTRY_COMPARE_WITH_TIMEOUT(stateOf(plugin), 0, ReadyMs);
    // 60 % is raw 1600, 0x8640 on the line.
    QVERIFY(h.requestUpdate(Prefix + QStringLiteral(".Set.Position"), TarnVArray{60.0}, 2));
    QTRY_COMPARE_WITH_TIMEOUT(master.positionOf(2), 1600, ReadyMs);
    QTRY_COMPARE_WITH_TIMEOUT(zoneValue(plugin, ".Act.Position", 2), QStringLiteral("60"), ReadyMs);
    QVERIFY(h.requestUpdate(Prefix + QStringLiteral(".Setup.NbrZones"), TarnVArray{second}, 0));
    QTRY_COMPARE_WITH_TIMEOUT(valuesOf(plugin, ".Setup.NbrZones"), QString::number(second), ReadyMs);
    QTRY_COMPARE_WITH_TIMEOUT(stateOf(plugin), 0, ReadyMs);
    const QVector<int> before = master.raw;

    h.unload(id);
    const int from = master.commandLog.size();
    plugin = loadLink(h, QStringLiteral("W"), db, &id);
    const int n = qMin(second, Zones);
    QStringList expected;
    for (int z = 0; z < second; ++z)
        expected << (z == 1 ? QStringLiteral("0") : z == 2 ? QStringLiteral("60")
                                                  : z == 8 ? QStringLiteral("90")
                                                  : z < n ? QStringLiteral("50") : QStringLiteral("0"));
    QTRY_COMPARE_WITH_TIMEOUT(valuesOf(plugin, ".Act.Position"), expected.join(QLatin1Char(',')), ReadyMs);
    QTRY_COMPARE_WITH_TIMEOUT(valuesOf(plugin, ".Set.Position"), expected.join(QLatin1Char(',')), ReadyMs);
    QTRY_VERIFY_WITH_TIMEOUT(master.commandLog.mid(from).count(QStringLiteral("I")) >= 2, ReadyMs);
    QTRY_COMPARE_WITH_TIMEOUT(stateOf(plugin), 0, ReadyMs);
    for (const QString& line : master.commandLog.mid(from))
        QVERIFY2(!line.startsWith(QLatin1Char('P')) && line != QLatin1String("S"), qPrintable(line));
    QCOMPARE(master.raw, before);
    for (const char* relative : {".Set.Command", ".Act.Status", ".Act.SlaveSwitches", ".Act.BusTimeouts",
                                 ".Mode.ActuatorDisable", ".Act.NbrRetries"})
        QTRY_COMPARE_WITH_TIMEOUT(valuesOf(plugin, relative).count(QLatin1Char(',')) + 1, second, ReadyMs);
    QCOMPARE(valuesOf(plugin, ".Set.Command"), zeros(second));

    // The last zone of the new shape that the master has: 80 % is raw 800, 0x8320 on the line.
    const int last = n - 1;
    const int moved = master.commandLog.size();
    QVERIFY(h.requestUpdate(Prefix + QStringLiteral(".Set.Position"), TarnVArray{80.0}, last));
    const QString entry = QStringLiteral("P%1%2%3").arg(last / 8).arg(last % 8).arg(QStringLiteral("8320"));
    QTRY_VERIFY2_WITH_TIMEOUT(inOrder(master.commandLog, moved, {entry, "S"}),
                              qPrintable(master.commandLog.mid(moved).join(QStringLiteral(" | "))), ReadyMs);
    QTRY_COMPARE_WITH_TIMEOUT(master.positionOf(last), 800, ReadyMs);
    QTRY_COMPARE_WITH_TIMEOUT(zoneValue(plugin, ".Act.Position", last), QStringLiteral("80"), ReadyMs);
    for (int z = 0; z < Zones; ++z)
        if (z != last)
            QCOMPARE(master.positionOf(z), before[z]);
    h.unload(id);
}

// The link is unloaded while the motors run towards a setpoint and loaded again on what it
// stored. As after every start, the positions read first become the setpoints: the run is not
// taken up again from the setpoint stored before, and nothing moves; the zone stands where the
// motors stopped. A setpoint given after the return moves it; no other zone moves.
void TestVoithLvmWylandStories::unloadedWhileTheMotorsRun()
{
    WylandMaster master(Zones);
    master.setRate(400); // 400 steps, one second of motion a run
    QVERIFY(master.start());
    PlatformHarness h;
    const QString db = h.tempPath() + QStringLiteral("/w.voithlvm.db");
    tarl::PLUGINID id = -1;
    VoithLvm* plugin = loadWithStored(h, QStringLiteral("W"), db, {wylandTo(master.port())}, &id);
    QTRY_COMPARE_WITH_TIMEOUT(zoneValue(plugin, ".Set.Position", 3), QStringLiteral("50"), ReadyMs);
    QTRY_COMPARE_WITH_TIMEOUT(stateOf(plugin), 0, ReadyMs);
    const QVector<int> before = master.raw;
    // 10 %: the step limit of 10 % a run sends it first to 40 % (raw 2400, 0x8960 on the line).
    const int from = master.commandLog.size();
    QVERIFY(h.requestUpdate(Prefix + QStringLiteral(".Set.Position"), TarnVArray{10.0}, 3));
    QTRY_VERIFY_WITH_TIMEOUT(master.running(), ReadyMs);
    QVERIFY(inOrder(master.commandLog, from, {"P038960", "S"}));
    h.unload(id);
    QTRY_VERIFY_WITH_TIMEOUT(!master.running(), ReadyMs);
    QCOMPARE(master.positionOf(3), 2400);

    const int back = master.commandLog.size();
    plugin = loadLink(h, QStringLiteral("W"), db, &id);
    QTRY_COMPARE_WITH_TIMEOUT(zoneValue(plugin, ".Act.Position", 3), QStringLiteral("40"), ReadyMs);
    QTRY_COMPARE_WITH_TIMEOUT(zoneValue(plugin, ".Set.Position", 3), QStringLiteral("40"), ReadyMs);
    QTRY_VERIFY_WITH_TIMEOUT(master.commandLog.mid(back).count(QStringLiteral("I")) >= 2, ReadyMs);
    QTRY_COMPARE_WITH_TIMEOUT(stateOf(plugin), 0, ReadyMs);
    for (const QString& line : master.commandLog.mid(back))
        QVERIFY2(!line.startsWith(QLatin1Char('P')) && line != QLatin1String("S"), qPrintable(line));
    QCOMPARE(valuesOf(plugin, ".Set.Command"), zeros(Zones));
    QCOMPARE(zoneValue(plugin, ".Act.Status", 3), QStringLiteral("2"));

    // 30 % is raw 2800, 0x8AF0 on the line.
    QVERIFY(h.requestUpdate(Prefix + QStringLiteral(".Set.Position"), TarnVArray{30.0}, 3));
    QTRY_COMPARE_WITH_TIMEOUT(master.positionOf(3), 2800, ReadyMs);
    QTRY_COMPARE_WITH_TIMEOUT(zoneValue(plugin, ".Act.Position", 3), QStringLiteral("30"), ReadyMs);
    QTRY_COMPARE_WITH_TIMEOUT(stateOf(plugin), 0, ReadyMs);
    for (int z = 0; z < Zones; ++z)
        if (z != 3)
            QCOMPARE(master.positionOf(z), before[z]);
    h.unload(id);
}

void TestVoithLvmWylandStories::restartedOnStoredSettingsAtTheirEdges_data()
{
    QTest::addColumn<QString>("setting");
    QTest::addColumn<QVariant>("stored");
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    QTest::newRow("step limit below 0") << ".Setup.PositionDeltaMax" << QVariant(-5.0);
    QTest::newRow("step limit 0") << ".Setup.PositionDeltaMax" << QVariant(0.0);
    QTest::newRow("step limit not a number") << ".Setup.PositionDeltaMax" << QVariant(nan);
    QTest::newRow("step limit infinite") << ".Setup.PositionDeltaMax" << QVariant(inf);
    QTest::newRow("dead band below 0") << ".Setup.PositionDeadBand" << QVariant(-1.0);
    QTest::newRow("dead band 0") << ".Setup.PositionDeadBand" << QVariant(0.0);
    QTest::newRow("dead band not a number") << ".Setup.PositionDeadBand" << QVariant(nan);
    QTest::newRow("repeats below 0") << ".Setup.PositionNbrRetries" << QVariant(-3);
    QTest::newRow("repeats at the top of int") << ".Setup.PositionNbrRetries" << QVariant(2147483647);
    QTest::newRow("slope not a number") << ".Setup.PositionSlope" << QVariant(nan);
    QTest::newRow("offset infinite") << ".Setup.PositionOffset" << QVariant(-inf);
}

// The link restarts on a scaling or positioning setting stored at an edge of its type (written
// there by hand or by an older version). Idle, nothing moves; a setpoint moves its own zone to
// it and no other.
void TestVoithLvmWylandStories::restartedOnStoredSettingsAtTheirEdges()
{
    QFETCH(QString, setting);
    QFETCH(QVariant, stored);
    WylandMaster master(Zones);
    master.setRate(20000);
    master.raw[0] = master.target[0] = 0;
    QVERIFY(master.start());
    PlatformHarness h;
    QVariantMap settings = wylandTo(master.port());
    settings.insert(setting, stored);
    tarl::PLUGINID id = -1;
    VoithLvm* plugin = loadWithStored(h, QStringLiteral("W"), h.tempPath() + QStringLiteral("/w.voithlvm.db"),
                                      {settings}, &id);
    QTRY_COMPARE_WITH_TIMEOUT(zoneValue(plugin, ".Set.Position", 0), QStringLiteral("100"), ReadyMs);
    const QVector<int> before = master.raw;
    const int from = master.commandLog.size();
    QTRY_VERIFY_WITH_TIMEOUT(master.commandLog.mid(from).count(QStringLiteral("I")) >= 2, ReadyMs);
    QTRY_COMPARE_WITH_TIMEOUT(stateOf(plugin), 0, ReadyMs);
    QCOMPARE(master.raw, before);
    for (const QString& line : master.commandLog)
        QVERIFY2(!line.startsWith(QLatin1Char('P')), qPrintable(valuesOf(plugin, setting) + " " + line));
    // 60 % is raw 1600, 0x8640 on the line.
    QVERIFY(h.requestUpdate(Prefix + QStringLiteral(".Set.Position"), TarnVArray{60.0}, 2));
    QTRY_COMPARE_WITH_TIMEOUT(master.positionOf(2), 1600, ReadyMs);
    QTRY_COMPARE_WITH_TIMEOUT(zoneValue(plugin, ".Act.Position", 2), QStringLiteral("60"), ReadyMs);
    QTRY_COMPARE_WITH_TIMEOUT(stateOf(plugin), 0, ReadyMs);
    for (int z = 0; z < Zones; ++z)
        if (z != 2)
            QCOMPARE(master.positionOf(z), before[z]);
    QCOMPARE(zoneValue(plugin, ".Act.Status", 2), QStringLiteral("2"));
    h.unload(id);
}

// The master goes away; while it is gone, zone 2 is moved by hand from 50 % to 10 %. A setpoint
// of 55 % given as soon as the link is back is a move of 45 %: it goes out in steps of the step
// limit (10 %) from where the zone stands, first to 20 % (raw 3200, 0x8C80 on the line), not at
// once to the setpoint from where the zone stood before. The poll cycle, long at the return,
// is shortened after the setpoint was taken, so the positions are read soon.
void TestVoithLvmWylandStories::movedWhileTheLinkWasDown()
{
    WylandMaster master(Zones);
    master.setRate(20000);
    QVERIFY(master.start());
    const quint16 port = master.port();
    PlatformHarness h;
    QVariantMap settings = wylandTo(port);
    settings.insert(QStringLiteral(".Link.PollCycle"), 30000);
    tarl::PLUGINID id = -1;
    VoithLvm* plugin = loadWithStored(h, QStringLiteral("W"), h.tempPath() + QStringLiteral("/w.voithlvm.db"),
                                      {settings}, &id);
    // The first poll comes a cycle after the load: until then, the cycle is short.
    QVERIFY(h.requestUpdate(Prefix + QStringLiteral(".Link.PollCycle"), TarnVArray{1000}, 0));
    QTRY_COMPARE_WITH_TIMEOUT(zoneValue(plugin, ".Set.Position", 2), QStringLiteral("50"), ReadyMs);
    QTRY_COMPARE_WITH_TIMEOUT(stateOf(plugin), 0, ReadyMs);
    QVERIFY(h.requestUpdate(Prefix + QStringLiteral(".Link.PollCycle"), TarnVArray{30000}, 0));
    QTRY_COMPARE_WITH_TIMEOUT(valuesOf(plugin, ".Link.PollCycle"), QStringLiteral("30000"), ReadyMs);
    QTRY_COMPARE_WITH_TIMEOUT(stateOf(plugin), 0, ReadyMs);
    master.stop();
    QTRY_COMPARE_WITH_TIMEOUT(valuesOf(plugin, ".Link.Connected"), QStringLiteral("false"), ReadyMs);
    master.raw[2] = master.target[2] = 3600;
    QVERIFY(master.start(port));
    QTRY_COMPARE_WITH_TIMEOUT(valuesOf(plugin, ".Link.Connected"), QStringLiteral("true"), ReadyMs);
    const int back = master.commandLog.size();
    QVERIFY(h.requestUpdate(Prefix + QStringLiteral(".Set.Position"), TarnVArray{55.0}, 2));
    QTRY_COMPARE_WITH_TIMEOUT(zoneValue(plugin, ".Set.Position", 2), QStringLiteral("55"), ReadyMs);
    QVERIFY(h.requestUpdate(Prefix + QStringLiteral(".Link.PollCycle"), TarnVArray{1000}, 0));
    QTRY_VERIFY2_WITH_TIMEOUT(master.commandLog.mid(back).join(' ').contains(QLatin1Char('P')),
                              qPrintable(master.commandLog.mid(back).join(QStringLiteral(" | "))), ReadyMs);
    QStringList setpointLines;
    for (const QString& line : master.commandLog.mid(back))
        if (line.startsWith(QLatin1Char('P')))
            setpointLines << line;
    QCOMPARE(setpointLines.value(0), QStringLiteral("P028C80"));
    // The following runs take it on to its setpoint (raw 1800) in steps of 10 %.
    QTRY_COMPARE_WITH_TIMEOUT(master.positionOf(2), 1800, ReadyMs);
    QTRY_COMPARE_WITH_TIMEOUT(zoneValue(plugin, ".Act.Position", 2), QStringLiteral("55"), ReadyMs);
    QCOMPARE(zoneValue(plugin, ".Set.Position", 2), QStringLiteral("55"));
    h.unload(id);
}

// A client writes a setpoint and the link unloads in the same turn, while the line to the
// master is up. The link goes down with its line shown down and the setpoint it took stored;
// the next load connects again and takes its setpoints from the positions it first reads, so
// the stored one moves nothing.
void TestVoithLvmWylandStories::unloadedRightAfterASetpoint()
{
    WylandMaster master(Zones);
    master.setRate(20000);
    master.raw[0] = master.target[0] = 0;
    QVERIFY(master.start());
    PlatformHarness h;
    const QString db = h.tempPath() + QStringLiteral("/w.voithlvm.db");
    tarl::PLUGINID id = -1;
    VoithLvm* plugin = loadWithStored(h, QStringLiteral("W"), db, {wylandTo(master.port())}, &id);
    QTRY_COMPARE_WITH_TIMEOUT(zoneValue(plugin, ".Set.Position", 0), QStringLiteral("100"), ReadyMs);
    QTRY_COMPARE_WITH_TIMEOUT(stateOf(plugin), 0, ReadyMs);
    QCOMPARE(valuesOf(plugin, ".Link.Connected"), QStringLiteral("true"));
    QVERIFY(zoneValue(plugin, ".Set.Position", 2) != QLatin1String("60"));

    tarl::Publication* link = nullptr;
    withInstance(plugin, [&](VoithLvmInstance* lvm) { link = lvm->publication(QStringLiteral(".Link.Connected")); });
    QStringList shown;
    const QMetaObject::Connection c = QObject::connect(
        link, &tarl::Publication::NotifyUpdateSignal, link,
        [&shown](tarl::PLUGINID, tarl::TARNID, const TarnVArray& v, int, int, const QVariant&) {
            shown << render(v);
        },
        Qt::DirectConnection);
    withInstance(plugin, [&](VoithLvmInstance* lvm) {
        TarnVArray v{60.0};
        lvm->publication(QStringLiteral(".Set.Position"))->RequestUpdate(v, 2, QVariant());
    });
    h.unload(id);
    QObject::disconnect(c);
    QVERIFY(!shown.isEmpty());
    QCOMPARE(shown.last(), QStringLiteral("false"));
    {
        StoredSettings stored(db);
        QCOMPARE(stored.last(QStringLiteral(".Set.Position")).value(2).toDouble(), 60.0);
    }

    const int before = master.commandLog.size();
    plugin = loadLink(h, QStringLiteral("W"), db, &id);
    QTRY_VERIFY_WITH_TIMEOUT(master.connectionCount() >= 2, ReadyMs);
    QTRY_COMPARE_WITH_TIMEOUT(valuesOf(plugin, ".Link.Connected"), QStringLiteral("true"), ReadyMs);
    // The first positions read after the start set the setpoints: the stored one does not move
    // the zone. The master is sent no setpoint on the way.
    QTRY_COMPARE_WITH_TIMEOUT(zoneValue(plugin, ".Set.Position", 2), QStringLiteral("50"), ReadyMs);
    QCOMPARE(zoneValue(plugin, ".Act.Position", 2), QStringLiteral("50"));
    QCOMPARE(zoneValue(plugin, ".Set.Position", 0), QStringLiteral("100"));
    for (const QString& line : master.commandLog.mid(before))
        QVERIFY2(!line.startsWith(QLatin1Char('P')), qPrintable(line));
    h.unload(id);
}

QTEST_MAIN(TestVoithLvmWylandStories)
#include "tst_voithlvmwylandstories.moc"
