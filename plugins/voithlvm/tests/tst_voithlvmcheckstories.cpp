// Longer stories of the per-zone checks on the simulated ring: an operator's command written
// while the device server is gone is carried out once, after the ring has been set up again.

#include "ringtestutil.h"

#include "lvmring.h"

using namespace lvmtest;
using tarl::test::PlatformHarness;

namespace {

constexpr int ReadyMs = 30000;
constexpr int Zones = 10;
const QString Prefix = QStringLiteral("R.VoithLVM");

QString zoneValue(VoithLvm* plugin, const QString& relative, int zone)
{
    return valuesOf(plugin, relative).section(QLatin1Char(','), zone, zone);
}

// The frames from index from on that went to one address with one command character.
QStringList framesTo(const lvmsim::LvmRing& ring, int from, int address, QChar command)
{
    const QString head = QStringLiteral("%1 %2").arg(address, 2, 16, QLatin1Char('0')).toUpper().arg(command);
    QStringList out;
    for (const QString& f : ring.frameLog.mid(from))
        if (f.startsWith(head))
            out << f;
    return out;
}

} // namespace

class TestVoithLvmCheckStories : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { traces = new TraceCapture; }
    void cleanupTestCase() { delete traces; }
    void requestsWhileTheServerIsGone_data();
    void requestsWhileTheServerIsGone();
    void positionErrorAtTheLastZone();
    void settingsChangedWhileTheRingIsSilent_data();
    void settingsChangedWhileTheRingIsSilent();
    void simulationSwitchedOffWhileRunning();
    void simulationSwitchedOffAfterALoadInSimulation();
    void addressesSwappedWhileRunning();
    void powerCyclesOnARunningRack();
    void unloadedInTheMiddleOfAMove();
    void replyCutWhileTheCycleChanges_data();
    void replyCutWhileTheCycleChanges();

private:
    // The link "R" on the ring, configured and polling, every zone answering.
    VoithLvm* start(PlatformHarness& h, lvmsim::LvmRing& ring, tarl::PLUGINID* id);
    TraceCapture* traces = nullptr;
};

VoithLvm* TestVoithLvmCheckStories::start(PlatformHarness& h, lvmsim::LvmRing& ring, tarl::PLUGINID* id)
{
    VoithLvm* plugin = loadWithStored(h, QStringLiteral("R"), h.tempPath() + QStringLiteral("/r.voithlvm.db"),
                                      {{{".Link.Settings", QStringLiteral("127.0.0.1:%1").arg(ring.port())},
                                        {".Link.PollCycle", 500},
                                        {".Link.Timeout", 10000},
                                        {".Setup.SimulationMode", false}}},
                                      id);
    auto configured = [plugin] {
        bool r = false;
        withInstance(plugin, [&](VoithLvmInstance* lvm) { r = lvm->actuatorsReady && lvm->sequencerStep >= 6; });
        return r;
    };
    if (!QTest::qWaitFor(configured, ReadyMs))
        return nullptr;
    const QString allOk = QStringList(QVector<QString>(Zones, QStringLiteral("2")).toList()).join(',');
    if (!QTest::qWaitFor([&] { return valuesOf(plugin, ".Act.Status") == allOk; }, ReadyMs))
        return nullptr;
    return plugin;
}

void TestVoithLvmCheckStories::requestsWhileTheServerIsGone_data()
{
    QTest::addColumn<QString>("relative");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QChar>("command");
    QTest::newRow("initialization") << ".Set.Command" << QVariant(7) << QChar('I');
    QTest::newRow("relative positioning") << ".Set.Command" << QVariant(25) << QChar('R');
}

// A command for zone 3 written while the device server is gone (every zone in status 9): once
// the server is back, the ring configured and the zones set up again, the command goes out to
// zone 3 once, goes back to a position read, and the zone is shown answering again.
void TestVoithLvmCheckStories::requestsWhileTheServerIsGone()
{
    QFETCH(QString, relative);
    QFETCH(QVariant, value);
    QFETCH(QChar, command);
    lvmsim::LvmRing ring(Zones);
    QVERIFY(ring.start());
    PlatformHarness h;
    tarl::PLUGINID id = -1;
    VoithLvm* plugin = start(h, ring, &id);
    QVERIFY(plugin);
    QTRY_VERIFY_WITH_TIMEOUT(ring.byAddress(3) && ring.byAddress(3)->status == 0x0C, ReadyMs);
    ring.byAddress(3)->position = ring.byAddress(3)->target;
    withInstance(plugin, [](VoithLvmInstance* lvm) { lvm->setReconnectPeriod(60000); });
    ring.stop();
    QTRY_COMPARE_WITH_TIMEOUT(valuesOf(plugin, ".Link.Connected"), QStringLiteral("false"), ReadyMs);
    QTRY_COMPARE_WITH_TIMEOUT(zoneValue(plugin, ".Act.Status", 2), QStringLiteral("9"), ReadyMs);
    QVERIFY(h.requestUpdate(Prefix + relative, TarnVArray{value}, 2));
    tarl::test::runIn(plugin, [] {});
    const int back = ring.frameLog.size();
    QVERIFY(ring.start(ring.port()));
    withInstance(plugin, [](VoithLvmInstance* lvm) { lvm->setReconnectPeriod(100); });
    QTRY_VERIFY2_WITH_TIMEOUT(!framesTo(ring, back, 3, command).isEmpty(),
                              qPrintable(ring.frameLog.mid(back).join(QLatin1Char('|'))), ReadyMs);
    QTRY_COMPARE_WITH_TIMEOUT(zoneValue(plugin, ".Set.Command", 2), QStringLiteral("10"), ReadyMs);
    QTRY_VERIFY_WITH_TIMEOUT(zoneValue(plugin, ".Act.Status", 2) != QLatin1String("9"), ReadyMs);
    // Some polls later the request has gone out once.
    const int settled = ring.framesReceived;
    QTRY_VERIFY_WITH_TIMEOUT(ring.framesReceived > settled + 4 * Zones, ReadyMs);
    const QStringList sent = framesTo(ring, back, 3, command);
    QCOMPARE(sent.size(), 1);
    for (int z = 1; z <= Zones; ++z)
        if (z != 3)
            QVERIFY2(framesTo(ring, back, z, command).isEmpty(), qPrintable(QString::number(z)));
    h.unload(id);
}

// With the distance check on and no automatic enable, the last zone reports a position error in the middle of a move:
// it and its one neighbour are disabled and shown so, no zone beyond the ring is touched and no
// move goes to them. Once the error has gone and the operator enables both again, a new
// setpoint moves the last zone, and neither is disabled again.
void TestVoithLvmCheckStories::positionErrorAtTheLastZone()
{
    lvmsim::LvmRing ring(Zones);
    QVERIFY(ring.start());
    PlatformHarness h;
    tarl::PLUGINID id = -1;
    VoithLvm* plugin = start(h, ring, &id);
    QVERIFY(plugin);
    QVERIFY(h.requestUpdate(Prefix + QStringLiteral(".Setup.DistanceCheckActive"), TarnVArray{true}, 0));
    QVERIFY(h.requestUpdate(Prefix + QStringLiteral(".Setup.ActuatorAutoEnable"), TarnVArray{false}, 0));
    QTRY_COMPARE_WITH_TIMEOUT(valuesOf(plugin, ".Setup.DistanceCheckActive"), QStringLiteral("true"), ReadyMs);
    QTRY_COMPARE_WITH_TIMEOUT(valuesOf(plugin, ".Setup.ActuatorAutoEnable"), QStringLiteral("false"), ReadyMs);
    const int moved = ring.frameLog.size();
    QVERIFY(h.requestUpdate(Prefix + QStringLiteral(".Set.Position"), TarnVArray{60.0}, Zones - 1));
    QTRY_VERIFY_WITH_TIMEOUT(!framesTo(ring, moved, Zones, 'A').isEmpty(), ReadyMs);
    ring.setPositionError(Zones, true);
    QTRY_COMPARE_WITH_TIMEOUT(zoneValue(plugin, ".Act.Status", Zones - 1), QStringLiteral("3"), ReadyMs);
    QString disabled = QStringList(QVector<QString>(Zones, QStringLiteral("false")).toList()).join(',');
    disabled = disabled.section(',', 0, Zones - 3) + QStringLiteral(",true,true");
    QTRY_COMPARE_WITH_TIMEOUT(valuesOf(plugin, ".Mode.ActuatorDisable"), disabled, ReadyMs);
    // A setpoint for a disabled zone starts nothing.
    const int refused = ring.frameLog.size();
    QVERIFY(h.requestUpdate(Prefix + QStringLiteral(".Set.Position"), TarnVArray{30.0}, Zones - 2));
    const int polled = ring.framesReceived;
    QTRY_VERIFY_WITH_TIMEOUT(ring.framesReceived > polled + 4 * Zones, ReadyMs);
    QCOMPARE(framesTo(ring, refused, Zones - 1, 'A'), QStringList());

    ring.setPositionError(Zones, false);
    QTRY_COMPARE_WITH_TIMEOUT(zoneValue(plugin, ".Act.Status", Zones - 1), QStringLiteral("2"), ReadyMs);
    QVERIFY(h.requestUpdate(Prefix + QStringLiteral(".Mode.ActuatorDisable"), TarnVArray{false, false}, Zones - 2));
    const QString enabled = QStringList(QVector<QString>(Zones, QStringLiteral("false")).toList()).join(',');
    QTRY_COMPARE_WITH_TIMEOUT(valuesOf(plugin, ".Mode.ActuatorDisable"), enabled, ReadyMs);
    const int again = ring.frameLog.size();
    QVERIFY(h.requestUpdate(Prefix + QStringLiteral(".Set.Position"), TarnVArray{40.0}, Zones - 1));
    QTRY_VERIFY_WITH_TIMEOUT(!framesTo(ring, again, Zones, 'A').isEmpty(), ReadyMs);
    QTRY_VERIFY_WITH_TIMEOUT(ring.byAddress(Zones)->position == ring.byAddress(Zones)->target, ReadyMs);
    QTRY_COMPARE_WITH_TIMEOUT(zoneValue(plugin, ".Act.Position", Zones - 1), QStringLiteral("40"), ReadyMs);
    QCOMPARE(valuesOf(plugin, ".Mode.ActuatorDisable"), enabled);
    QCOMPARE(zoneValue(plugin, ".Act.Status", Zones - 1), QStringLiteral("2"));
    h.unload(id);
}

void TestVoithLvmCheckStories::settingsChangedWhileTheRingIsSilent_data()
{
    QTest::addColumn<bool>("untilSilent");
    // The ring answers again right after the current went out: one reply lost, the ring
    // reconfigured after the receive time-out, the zone never counted silent.
    QTest::newRow("one reply lost") << false;
    QTest::newRow("zone counted silent") << true;
}

// The ring falls silent (a cut in the line, the device server still there) just as an operator
// changes the motor current of zone 2 and the speed of zone 3: the frames that go out meanwhile
// reach no actuator. Once the ring answers again both settings reach their actuators, the
// publications show what is in force, and after a restart on the stored settings the link
// sends the same values again.
void TestVoithLvmCheckStories::settingsChangedWhileTheRingIsSilent()
{
    QFETCH(bool, untilSilent);
    lvmsim::LvmRing ring(Zones);
    QVERIFY(ring.start());
    PlatformHarness h;
    tarl::PLUGINID id = -1;
    VoithLvm* plugin = start(h, ring, &id);
    QVERIFY(plugin);
    QVERIFY(h.requestUpdate(Prefix + QStringLiteral(".Link.Timeout"), TarnVArray{1000}, 0));
    QTRY_COMPARE_WITH_TIMEOUT(valuesOf(plugin, ".Link.Timeout"), QStringLiteral("1000"), ReadyMs);
    // 40 % of the largest current, as the frame carries it.
    const QString current = QStringLiteral("02 Y %1").arg(QString::number(qRound(40 * 2.55), 16).toUpper());
    auto currentSentSince = [&](int from) {
        for (const QString& f : framesTo(ring, from, 2, 'Y'))
            if (f.trimmed() == current)
                return true;
        return false;
    };

    ring.silent = true;
    const int silentFrom = ring.frameLog.size();
    QVERIFY(h.requestUpdate(Prefix + QStringLiteral(".Set.MotorCurrent"), TarnVArray{40.0}, 1));
    QVERIFY(h.requestUpdate(Prefix + QStringLiteral(".Set.Speed"), TarnVArray{250}, 2));
    // The current goes out to a ring that does not answer.
    QTRY_VERIFY2_WITH_TIMEOUT(currentSentSince(silentFrom),
                              qPrintable(ring.frameLog.mid(silentFrom).join(QLatin1Char('|'))), ReadyMs);
    if (untilSilent)
        QTRY_VERIFY_WITH_TIMEOUT(zoneValue(plugin, ".Act.Status", 1) == QLatin1String("9"), ReadyMs);

    const int back = ring.frameLog.size();
    ring.silent = false;
    QTRY_VERIFY_WITH_TIMEOUT(ring.byAddress(3) && ring.byAddress(3)->speed == 3, ReadyMs);
    QTRY_VERIFY2_WITH_TIMEOUT(currentSentSince(back), qPrintable(ring.frameLog.mid(back).join(QLatin1Char('|'))),
                              ReadyMs);
    QTRY_COMPARE_WITH_TIMEOUT(zoneValue(plugin, ".Act.Status", 1), QStringLiteral("2"), ReadyMs);
    QCOMPARE(zoneValue(plugin, ".Set.MotorCurrent", 1), QStringLiteral("40"));
    h.unload(id);

    // Loaded again on what it stored, the link sends the current to the zone once more; the
    // speed, corrected at the request, is shown corrected.
    ring.restart();
    const int restarted = ring.frameLog.size();
    plugin = loadLink(h, QStringLiteral("R"), h.tempPath() + QStringLiteral("/r.voithlvm.db"), &id);
    QCOMPARE(zoneValue(plugin, ".Set.MotorCurrent", 1), QStringLiteral("40"));
    QCOMPARE(zoneValue(plugin, ".Set.Speed", 2), QStringLiteral("300"));
    QTRY_VERIFY2_WITH_TIMEOUT(currentSentSince(restarted),
                              qPrintable(ring.frameLog.mid(restarted).join(QLatin1Char('|'))), ReadyMs);
    QTRY_VERIFY_WITH_TIMEOUT(ring.byAddress(3) && ring.byAddress(3)->speed == 3, ReadyMs);
    h.unload(id);
}

// The operator switches the running link to simulation, gives zone 5 a setpoint there (shown as
// reached, though no actuator moved) and switches the simulation off again. The link then reads
// the ring as it stands: the setpoint follows the position the actuator really holds, nothing
// shows a setpoint as reached that no actuator was sent, and the next setpoint moves the zone.
void TestVoithLvmCheckStories::simulationSwitchedOffWhileRunning()
{
    lvmsim::LvmRing ring(Zones);
    QVERIFY(ring.start());
    PlatformHarness h;
    tarl::PLUGINID id = -1;
    VoithLvm* plugin = start(h, ring, &id);
    QVERIFY(plugin);
    const QString real = zoneValue(plugin, ".Act.Position", 4);
    const int realSteps = ring.byAddress(5)->position;
    QVERIFY(real != QLatin1String("40"));

    QVERIFY(h.requestUpdate(Prefix + QStringLiteral(".Setup.SimulationMode"), TarnVArray{true}, 0));
    QVERIFY(h.requestUpdate(Prefix + QStringLiteral(".Set.Position"), TarnVArray{40.0}, 4));
    QTRY_COMPARE_WITH_TIMEOUT(zoneValue(plugin, ".Act.Position", 4), QStringLiteral("40"), ReadyMs);
    QCOMPARE(ring.byAddress(5)->target, realSteps);

    QVERIFY(h.requestUpdate(Prefix + QStringLiteral(".Setup.SimulationMode"), TarnVArray{false}, 0));
    QTRY_COMPARE_WITH_TIMEOUT(zoneValue(plugin, ".Act.Position", 4), real, ReadyMs);
    QTRY_COMPARE_WITH_TIMEOUT(zoneValue(plugin, ".Set.Position", 4), real, ReadyMs);
    const QString allOk = QStringList(QVector<QString>(Zones, QStringLiteral("2")).toList()).join(',');
    QTRY_COMPARE_WITH_TIMEOUT(valuesOf(plugin, ".Act.Status"), allOk, ReadyMs);
    QCOMPARE(ring.byAddress(5)->target, realSteps);

    const int moved = ring.frameLog.size();
    QVERIFY(h.requestUpdate(Prefix + QStringLiteral(".Set.Position"), TarnVArray{30.0}, 4));
    QTRY_VERIFY_WITH_TIMEOUT(!framesTo(ring, moved, 5, 'A').isEmpty(), ReadyMs);
    QTRY_COMPARE_WITH_TIMEOUT(zoneValue(plugin, ".Act.Position", 4), QStringLiteral("30"), ReadyMs);
    QCOMPARE(zoneValue(plugin, ".Set.Position", 4), QStringLiteral("30"));
    h.unload(id);
}

// Loaded again on stored settings that left it simulating, with setpoints of 33 and 44 % stored
// for zones 2 and 3, the link is switched to the real ring: the setpoints follow the positions
// the actuators hold, and no actuator is driven to a setpoint that was only simulated.
void TestVoithLvmCheckStories::simulationSwitchedOffAfterALoadInSimulation()
{
    lvmsim::LvmRing ring(Zones);
    QVERIFY(ring.start());
    const int realSteps = ring.byAddress(2)->position;
    PlatformHarness h;
    tarl::PLUGINID id = -1;
    QVariantList setpoints = QVector<QVariant>(Zones, QVariant(0.0)).toList();
    setpoints[1] = 33.0;
    setpoints[2] = 44.0;
    VoithLvm* plugin = loadWithStored(h, QStringLiteral("R"), h.tempPath() + QStringLiteral("/r.voithlvm.db"),
                                      {{{".Link.Settings", QStringLiteral("127.0.0.1:%1").arg(ring.port())},
                                        {".Link.PollCycle", 500},
                                        {".Link.Timeout", 10000},
                                        {".Setup.SimulationMode", true},
                                        {".Set.Position", setpoints}}},
                                      &id);
    QCOMPARE(zoneValue(plugin, ".Act.Position", 1), QStringLiteral("33"));
    QVERIFY(h.requestUpdate(Prefix + QStringLiteral(".Setup.SimulationMode"), TarnVArray{false}, 0));
    const QString all = QStringList(QVector<QString>(Zones, QStringLiteral("50")).toList()).join(',');
    QTRY_COMPARE_WITH_TIMEOUT(valuesOf(plugin, ".Set.Position"), all, ReadyMs);
    QTRY_COMPARE_WITH_TIMEOUT(valuesOf(plugin, ".Act.Position"), all, ReadyMs);
    const QString allOk = QStringList(QVector<QString>(Zones, QStringLiteral("2")).toList()).join(',');
    QTRY_COMPARE_WITH_TIMEOUT(valuesOf(plugin, ".Act.Status"), allOk, ReadyMs);
    for (int a : {2, 3})
        QCOMPARE(ring.byAddress(a)->target, realSteps);
    h.unload(id);
}

// The operator swaps the addresses of zones 1 and 2 while the ring runs (a third value of the
// same request is no number), then gives zone 1 a setpoint: it goes to the actuator at address
// 2 alone, and that actuator's position is shown for zone 1. Loaded again on what it stored,
// the link keeps the swap: a setpoint for zone 2 reaches the actuator at address 1.
void TestVoithLvmCheckStories::addressesSwappedWhileRunning()
{
    lvmsim::LvmRing ring(Zones);
    QVERIFY(ring.start());
    PlatformHarness h;
    tarl::PLUGINID id = -1;
    VoithLvm* plugin = start(h, ring, &id);
    QVERIFY(plugin);
    QVERIFY(ring.byAddress(1) && ring.byAddress(2) && ring.byAddress(3));
    const int untouched = ring.byAddress(3)->target;
    QVERIFY(h.requestUpdate(Prefix + QStringLiteral(".Setup.AddressTable"),
                            TarnVArray{2, 1, std::numeric_limits<double>::quiet_NaN()}, 0));
    QTRY_COMPARE_WITH_TIMEOUT(valuesOf(plugin, ".Setup.AddressTable"), QStringLiteral("2,1,3,4,5,6,7,8,9,10"),
                              ReadyMs);
    // Settled: both actuators stand where they were sent before the swap.
    for (int a : {1, 2})
        ring.byAddress(a)->position = ring.byAddress(a)->target;
    const int atAddress1 = ring.byAddress(1)->target;

    // 30 % with slope 100 and offset 20 is 5000 steps.
    QVERIFY(h.requestUpdate(Prefix + QStringLiteral(".Set.Position"), TarnVArray{30.0}, 0));
    QTRY_COMPARE_WITH_TIMEOUT(ring.byAddress(2)->target, 5000, ReadyMs);
    QTRY_COMPARE_WITH_TIMEOUT(zoneValue(plugin, ".Act.Position", 0), QStringLiteral("30"), ReadyMs);
    QCOMPARE(ring.byAddress(1)->target, atAddress1);
    QCOMPARE(ring.byAddress(3)->target, untouched);
    h.unload(id);

    plugin = loadLink(h, QStringLiteral("R"), h.tempPath() + QStringLiteral("/r.voithlvm.db"), &id);
    QCOMPARE(valuesOf(plugin, ".Setup.AddressTable"), QStringLiteral("2,1,3,4,5,6,7,8,9,10"));
    // Set up again (each zone's setpoint follows its position then), the ring is polled.
    QTRY_VERIFY_WITH_TIMEOUT(
        [&] {
            bool r = false;
            withInstance(plugin, [&](VoithLvmInstance* lvm) { r = lvm->actuatorsReady && lvm->sequencerStep >= 6; });
            return r;
        }(),
        ReadyMs);
    QTRY_VERIFY_WITH_TIMEOUT(valuesOf(plugin, ".Act.Status") ==
                                 QStringList(QVector<QString>(Zones, QStringLiteral("2")).toList()).join(','),
                             ReadyMs);
    QVERIFY(h.requestUpdate(Prefix + QStringLiteral(".Set.Position"), TarnVArray{40.0}, 1));
    QTRY_COMPARE_WITH_TIMEOUT(ring.byAddress(1)->target, 6000, ReadyMs);
    QTRY_COMPARE_WITH_TIMEOUT(zoneValue(plugin, ".Act.Position", 1), QStringLiteral("40"), ReadyMs);
    QCOMPARE(ring.byAddress(2)->target, 5000);
    h.unload(id);
}

// A rack of power-cycle actuators (system 10) while its ring runs: the supply frequency and the
// number of power cycles go out as one broadcast each when they change, a frequency fills in its
// cycles, a NaN or a repeated frequency sends nothing, and the link loaded again on what it stored
// sets the ring up with the stored values, once.
void TestVoithLvmCheckStories::powerCyclesOnARunningRack()
{
    lvmsim::LvmRing ring(Zones, true);
    QVERIFY(ring.start());
    PlatformHarness h;
    tarl::PLUGINID id = -1;
    const QString db = h.tempPath() + QStringLiteral("/t.voithlvm.db");
    VoithLvm* plugin = loadWithStored(h, QStringLiteral("R"), db,
                                      {{{".Setup.ActuatorSystem", 10}},
                                       {{".Link.Settings", QStringLiteral("127.0.0.1:%1").arg(ring.port())},
                                        {".Link.PollCycle", 500},
                                        {".Link.Timeout", 10000},
                                        {".Setup.SimulationMode", false}}},
                                      &id);
    const QString frequencyFrame = QStringLiteral("FFF ") + QChar(0xD6);
    // The broadcasts of the frequency and the cycles since frame `from`.
    auto broadcasts = [&](int from) {
        QStringList out;
        for (const QString& f : ring.frameLog.mid(from))
            if (f.startsWith(frequencyFrame) || f.startsWith(QLatin1String("FFF G")))
                out << f.trimmed();
        return out;
    };
    // Polls of the last zone since frame `from`.
    auto polls = [&](int from) {
        int n = 0;
        for (const QString& f : ring.frameLog.mid(from))
            n += f.startsWith(QLatin1String("00A O")) ? 1 : 0;
        return n;
    };
    auto running = [&] {
        bool r = false;
        withInstance(plugin, [&](VoithLvmInstance* lvm) { r = lvm->actuatorsReady && lvm->sequencerStep >= 6; });
        return r;
    };
    auto shown = [&] {
        return valuesOf(plugin, ".Setup.SupplyFrequency") + QLatin1Char('/') + valuesOf(plugin, ".Setup.NbrPowerCycles");
    };
    QTRY_VERIFY_WITH_TIMEOUT(running(), ReadyMs);
    QCOMPARE(shown(), QStringLiteral("50/250"));

    struct Step {
        const char* setting;
        QVariant value;
        QStringList sent;
        QString after;
    };
    const QList<Step> steps{
        {".Setup.SupplyFrequency", 60, {frequencyFrame + " 003C", "FFF G 0F0"}, "60/240"},
        {".Setup.NbrPowerCycles", std::numeric_limits<double>::quiet_NaN(), {}, "60/240"},
        {".Setup.NbrPowerCycles", 100, {"FFF G 064"}, "60/100"},
        {".Setup.SupplyFrequency", 60, {}, "60/100"},
        // Neither 50 nor 60: the default frequency, and its cycles.
        {".Setup.SupplyFrequency", 55, {frequencyFrame + " 0032", "FFF G 0FA"}, "50/250"},
        {".Setup.SupplyFrequency", 60, {frequencyFrame + " 003C", "FFF G 0F0"}, "60/240"},
    };
    for (const Step& step : steps) {
        const int from = ring.frameLog.size();
        QVERIFY(h.requestUpdate(Prefix + QLatin1String(step.setting), TarnVArray{step.value}, 0));
        QTRY_COMPARE_WITH_TIMEOUT(shown(), step.after, ReadyMs);
        // Two polls later what had to go out has gone out, once.
        QTRY_VERIFY_WITH_TIMEOUT(polls(from) >= 2, ReadyMs);
        QCOMPARE(broadcasts(from), step.sent);
    }
    h.unload(id);

    const int from = ring.frameLog.size();
    plugin = loadLink(h, QStringLiteral("R"), db, &id);
    QCOMPARE(shown(), QStringLiteral("60/240"));
    QTRY_VERIFY_WITH_TIMEOUT(running(), ReadyMs);
    QTRY_VERIFY_WITH_TIMEOUT(polls(from) >= 2, ReadyMs);
    QCOMPARE(broadcasts(from), (QStringList{frequencyFrame + " 003C", "FFF G 0F0"}));
    QCOMPARE(shown(), QStringLiteral("60/240"));
    h.unload(id);
}

// Zone 3 is sent from 50 to 10 % and the link is unloaded while the actuator still runs. Loaded
// again on what it stored, with the device server restarted in between, the link sets the zone
// up again, which stops it wherever it has got to. The setpoint then shows where the actuator
// stands (not the position read while it still ran, which no move would ever reach), the
// actuator stays there, and the operator's next setpoint moves it; no other zone is moved.
void TestVoithLvmCheckStories::unloadedInTheMiddleOfAMove()
{
    lvmsim::LvmRing ring(Zones);
    QVERIFY(ring.start());
    PlatformHarness h;
    tarl::PLUGINID id = -1;
    VoithLvm* plugin = start(h, ring, &id);
    QVERIFY(plugin);
    // The simulated actuator's position in steps, -1 while its address is not on the ring.
    auto steps = [&ring](int address) { return ring.byAddress(address) ? ring.byAddress(address)->position : -1; };
    auto percent = [](int steps) { return QString::number(steps / 100.0 - 20.0); };
    const int moved = ring.frameLog.size();
    QVERIFY(h.requestUpdate(Prefix + QStringLiteral(".Set.Position"), TarnVArray{10.0}, 2));
    QTRY_VERIFY_WITH_TIMEOUT(!framesTo(ring, moved, 3, 'A').isEmpty(), ReadyMs);
    const int target = ring.byAddress(3)->target;
    h.unload(id);
    // Still on its way: the simulated actuator moves only as it is read.
    QVERIFY2(steps(3) != target, qPrintable(QString::number(steps(3))));

    ring.restart();
    const int restarted = ring.frameLog.size();
    plugin = loadLink(h, QStringLiteral("R"), h.tempPath() + QStringLiteral("/r.voithlvm.db"), &id);
    QVERIFY(plugin);
    QCOMPARE(zoneValue(plugin, ".Set.Position", 2), QStringLiteral("10"));
    const QString allOk = QStringList(QVector<QString>(Zones, QStringLiteral("2")).toList()).join(',');
    QTRY_COMPARE_WITH_TIMEOUT(valuesOf(plugin, ".Act.Status"), allOk, ReadyMs);
    auto settled = [&] {
        const int at = steps(3);
        return at >= 0 && ring.byAddress(3)->target == at && zoneValue(plugin, ".Act.Position", 2) == percent(at) &&
               zoneValue(plugin, ".Set.Position", 2) == percent(at);
    };
    QTRY_VERIFY2_WITH_TIMEOUT(settled(), qPrintable(QStringLiteral("actuator at %1, shown %2, setpoint %3")
                                                         .arg(steps(3))
                                                         .arg(zoneValue(plugin, ".Act.Position", 2))
                                                         .arg(zoneValue(plugin, ".Set.Position", 2))),
                              ReadyMs);
    const int stoppedAt = steps(3);
    QVERIFY(stoppedAt != target);
    // Some polls later nothing has moved it.
    const int polled = ring.framesReceived;
    QTRY_VERIFY_WITH_TIMEOUT(ring.framesReceived > polled + 4 * Zones, ReadyMs);
    QVERIFY(settled());
    QCOMPARE(steps(3), stoppedAt);
    QCOMPARE(framesTo(ring, restarted, 3, 'A'), QStringList());

    QVERIFY(h.requestUpdate(Prefix + QStringLiteral(".Set.Position"), TarnVArray{30.0}, 2));
    QTRY_VERIFY_WITH_TIMEOUT(!framesTo(ring, restarted, 3, 'A').isEmpty(), ReadyMs);
    QTRY_COMPARE_WITH_TIMEOUT(zoneValue(plugin, ".Act.Position", 2), QStringLiteral("30"), ReadyMs);
    QCOMPARE(zoneValue(plugin, ".Set.Position", 2), QStringLiteral("30"));
    for (int a = 1; a <= Zones; ++a)
        if (a != 3)
            QVERIFY2(framesTo(ring, restarted, a, 'A').isEmpty(), qPrintable(QString::number(a)));
    QTRY_COMPARE_WITH_TIMEOUT(valuesOf(plugin, ".Act.Status"), allOk, ReadyMs);
    h.unload(id);
}

void TestVoithLvmCheckStories::replyCutWhileTheCycleChanges_data()
{
    QTest::addColumn<QString>("fault");
    QTest::newRow("reply cut short") << "cut";
    QTest::newRow("garbage after the data") << "garbage";
}

// While zone 4 moves to 35 %, the next reply of the ring is spoilt, the poll cycle is shortened
// and a setpoint that is no number is written for the same zone: the link goes on polling at
// the new cycle, the actuator reaches 35 % (the spoilt setpoint changes neither the target nor
// the setpoint shown) and every zone ends shown OK.
void TestVoithLvmCheckStories::replyCutWhileTheCycleChanges()
{
    QFETCH(QString, fault);
    lvmsim::LvmRing ring(Zones);
    QVERIFY(ring.start());
    PlatformHarness h;
    tarl::PLUGINID id = -1;
    VoithLvm* plugin = start(h, ring, &id);
    QVERIFY(plugin);
    withInstance(plugin, [](VoithLvmInstance* lvm) { lvm->setReconnectPeriod(100); });
    const int moved = ring.frameLog.size();
    QVERIFY(h.requestUpdate(Prefix + QStringLiteral(".Set.Position"), TarnVArray{35.0}, 3));
    QTRY_VERIFY_WITH_TIMEOUT(!framesTo(ring, moved, 4, 'A').isEmpty(), ReadyMs);
    const int target = ring.byAddress(4)->target;
    if (fault == QLatin1String("cut"))
        ring.cutReplies = 1;
    else
        ring.garbageReplies = 1;
    QVERIFY(h.requestUpdate(Prefix + QStringLiteral(".Link.PollCycle"), TarnVArray{1000}, 0));
    QVERIFY(h.requestUpdate(Prefix + QStringLiteral(".Set.Position"),
                            TarnVArray{std::numeric_limits<double>::quiet_NaN()}, 3));
    QTRY_COMPARE_WITH_TIMEOUT(valuesOf(plugin, ".Link.PollCycle"), QStringLiteral("1000"), ReadyMs);
    QTRY_VERIFY_WITH_TIMEOUT(ring.byAddress(4) && ring.byAddress(4)->position == target, ReadyMs);
    QTRY_COMPARE_WITH_TIMEOUT(zoneValue(plugin, ".Act.Position", 3), QStringLiteral("35"), ReadyMs);
    QCOMPARE(zoneValue(plugin, ".Set.Position", 3), QStringLiteral("35"));
    QCOMPARE(ring.byAddress(4)->target, target);
    const QString allOk = QStringList(QVector<QString>(Zones, QStringLiteral("2")).toList()).join(',');
    QTRY_COMPARE_WITH_TIMEOUT(valuesOf(plugin, ".Act.Status"), allOk, ReadyMs);
    // Polls go on: several presence queries after the fault, and zone 4 is sent nothing new.
    const int polled = ring.frameLog.size();
    auto presenceQueries = [&] {
        int n = 0;
        for (const QString& f : ring.frameLog.mid(polled))
            n += f.section(QLatin1Char(' '), 1, 1) == QLatin1String("#");
        return n;
    };
    QTRY_VERIFY_WITH_TIMEOUT(presenceQueries() >= 3, ReadyMs);
    QCOMPARE(framesTo(ring, polled, 4, 'A'), QStringList());
    h.unload(id);
}

QTEST_MAIN(TestVoithLvmCheckStories)
#include "tst_voithlvmcheckstories.moc"
