// The poll cycle against the steam-box simulator over RTU frames on TCP: what goes on the wire
// in which cycle, what is published after it, the heart beat, and how the link is released and
// made again when a board is silent, answers wrongly or the connection breaks mid-cycle.

#include "tmodbusfixture.h"

#include "linkedrow.h"
#include "messagecapture.h"
#include "steamboxsim.h"
#include "subscription.h"

#include <QSignalSpy>
#include <QTcpServer>
#include <QtTest>

#include <functional>
#include <limits>
#include <memory>

using namespace tmodbustest;

namespace {

// Every message of the process, kept instead of printed, from initTestCase on.
std::unique_ptr<tarl::test::MessageCapture> messages;

int countLines(const QString& part)
{
    return messages->containing(part).size();
}

qint64 fakeNow = 0;
qint64 fakeClock()
{
    return fakeNow;
}

// One request of the log as text: "<slave> <function> <address> <count>".
QString head(const SteamBoxSim::Request& r)
{
    return QStringLiteral("%1 %2 %3 %4").arg(r.slave).arg(r.function).arg(r.address).arg(r.count);
}

QStringList heads(const QVector<SteamBoxSim::Request>& rs)
{
    QStringList out;
    for (const SteamBoxSim::Request& r : rs)
        out << head(r);
    return out;
}

// The six blocks of one slave with group size 8, in cycle order.
// The six blocks of one slave with group size g, in cycle order.
QStringList blocksOf(int slave, bool writes, int g)
{
    QStringList out;
    if (writes)
        out << QStringLiteral("%1 16 999 %2").arg(slave).arg(8 * g)
            << QStringLiteral("%1 16 %2 %3").arg(slave).arg(999 + 8 * g).arg(7 * g + 1)
            << QStringLiteral("%1 16 %2 %3").arg(slave).arg(1000 + 15 * g).arg(g + 2);
    out << QStringLiteral("%1 3 1999 %2").arg(slave).arg(8 * g)
        << QStringLiteral("%1 3 %2 %3").arg(slave).arg(1999 + 8 * g).arg(8 * g)
        << QStringLiteral("%1 3 %2 %3").arg(slave).arg(1999 + 16 * g).arg(5 * g);
    return out;
}

QStringList blocksOf(int slave, bool writes)
{
    QStringList out;
    if (writes)
        out << QStringLiteral("%1 16 999 64").arg(slave) << QStringLiteral("%1 16 1063 57").arg(slave)
            << QStringLiteral("%1 16 1120 10").arg(slave);
    out << QStringLiteral("%1 3 1999 64").arg(slave) << QStringLiteral("%1 3 2063 64").arg(slave)
        << QStringLiteral("%1 3 2127 40").arg(slave);
    return out;
}

} // namespace

class TestTModBusCycle : public QObject, public Fixture {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();
    void firstCycleOnlyReads();
    void secondCycleWritesPositionsRead();
    void takeOverLeavesALinkedSourceAlone();
    void setpointRequestGoesOutNextCycle();
    void oneShotGoesOutOnce();
    void notFiniteRequestRefused_data();
    void notFiniteRequestRefused();
    void slavesAndEmptySlots_data();
    void slavesAndEmptySlots();
    void groupsAtTheirEdges_data();
    void groupsAtTheirEdges();
    void heartBeat();
    void faults_data();
    void faults();
    void silentBoardLinkMadeAgain();
    void answersFollowedByNoise();
    void lateAnswerNotTakenForTheNextBlock_data();
    void lateAnswerNotTakenForTheNextBlock();
    void groupTooLargeForOneRequest();
    void simulationSwitchedOnWhileLinked();
    void simulationSwitchedOnBeforeTheTakeOver_data();
    void simulationSwitchedOnBeforeTheTakeOver();
    void simulationSwitchedOffWithoutDevice_data();
    void simulationSwitchedOffWithoutDevice();
    void simulationSwitchedOffWithoutReconnecting();
    void unloadReleasesTheLink();
    void unloadedWhileACycleWaits();
    void cycleCutOnALaterSlaveThenLinkedAgain();
    void oneShotTakenBeforeACutNotSentAgain_data();
    void oneShotTakenBeforeACutNotSentAgain();
    void oneShotAskedAgainAfterACutGoesOut();
    void deviceGoneAndBack();
    void simulatedThroughARestartWhileTheDeviceIsGone();
    void settingsOfASecondBoardOverARestart();
    void scaleChangedBetweenCyclesAndOverARestart();
    void simulatedRunEndedOnABoard();
    void layoutAndDeviceChangedWhileRunning();
    void registersAtTheirEdgesTakenOverAndWrittenBack();
    void requestsOfOtherKindsOverARefusedCycle();
    void secondLinkToABusyServer();

private:
    void start(int zones, int group = 8, const QMap<QString, QVariant>& extra = {},
               const std::function<void()>& beforeLoad = {});
    SteamBoxSim* sim = nullptr;
};

void TestTModBusCycle::initTestCase()
{
    messages = std::make_unique<tarl::test::MessageCapture>(nullptr, false);
}

void TestTModBusCycle::cleanupTestCase()
{
    messages.reset();
}

void TestTModBusCycle::init()
{
    freshHarness();
    sim = new SteamBoxSim;
    messages->clear();
}

void TestTModBusCycle::cleanup()
{
    dropHarness();
    delete sim;
    sim = nullptr;
    tarl::TModBusInstance::setClock(nullptr);
}

void TestTModBusCycle::start(int zones, int group, const QMap<QString, QVariant>& extra,
                             const std::function<void()>& beforeLoad)
{
    const int slaves = (zones + group - 1) / group;
    QVERIFY(sim->startTcp(slaves, group, zones));
    QMap<QString, QVariant> settings{{QStringLiteral(".Link.Settings"), sim->linkText()},
                                     {QStringLiteral(".Setup.NbrZones"), zones},
                                     {QStringLiteral(".Setup.GroupSize"), group},
                                     // No timer runs a cycle or a reconnection the test does not ask for.
                                     {QStringLiteral(".Link.PollCycle"), 30000},
                                     {QStringLiteral(".Link.Timeout"), 60000}};
    for (auto it = extra.begin(); it != extra.end(); ++it)
        settings.insert(it.key(), it.value());
    store(settings);
    if (beforeLoad)
        beforeLoad();
    messages->clear();
    load();
    QCOMPARE(value(QStringLiteral(".Link.Connected")).toBool(), true);
    QVERIFY(sim->waitForLine(QStringLiteral("CONNECTED")));
    sim->clearRequests();
}

void TestTModBusCycle::firstCycleOnlyReads()
{
    start(8);
    pollOnce();
    QCOMPARE(heads(sim->requests()), blocksOf(1, false));
    QVERIFY(in()->takenOver());
    // The simulator's boards stand at 10 %, 11 %, … and are 35.00 °C + zone / 100.
    const TarnVArray set = values(QStringLiteral(".Set.Position"));
    const TarnVArray act = values(QStringLiteral(".Act.Position"));
    const TarnVArray temperature = values(QStringLiteral(".Act.Temperature"));
    QCOMPARE(set.size(), 8);
    for (int z = 0; z < 8; ++z) {
        QCOMPARE(act.at(z).toDouble(), 10.0 + z);
        QCOMPARE(set.at(z).toDouble(), 10.0 + z);
        QCOMPARE(temperature.at(z).toDouble(), 35.0 + z / 100.0);
    }
    QCOMPARE(values(QStringLiteral(".Act.StatusBits")).value(0).toInt(), 0x0001);
    QCOMPARE(values(QStringLiteral(".Act.Voltage")).value(7).toDouble(), 24.0);
    QCOMPARE(countLines(QStringLiteral("ModBus polling cycle finished..")), 1);
}

void TestTModBusCycle::secondCycleWritesPositionsRead()
{
    start(8);
    pollOnce();
    sim->clearRequests();
    pollOnce();
    const QVector<SteamBoxSim::Request> rs = sim->requests();
    QCOMPARE(heads(rs), blocksOf(1, true));
    for (int i = 0; i < 8; ++i) {
        QCOMPARE(rs.at(0).values.at(i), 1000 + 100 * i); // setpoints as read
        QCOMPARE(rs.at(0).values.at(8 + i), 0);          // reset faults
        QCOMPARE(rs.at(0).values.at(24 + i), 1);         // auto reset enable
        QCOMPARE(rs.at(0).values.at(48 + i), 2000);      // open or close stop limit
        QCOMPARE(rs.at(1).values.at(i), 9500);           // open alarm limit 95 %
        QCOMPARE(rs.at(1).values.at(32 + i), 90);        // hysteresis 0.9 %
        QCOMPARE(rs.at(1).values.at(40 + i), 200);       // motor speed 2.0 rps
        QCOMPARE(rs.at(1).values.at(48 + i), 300);       // pulses full stroke
        QCOMPARE(rs.at(2).values.at(i), 1);              // beam position
    }
    QCOMPARE(rs.at(1).values.at(56), 0);  // parameter 16
    QCOMPARE(rs.at(2).values.at(8), 50);  // parameter 17
    QCOMPARE(rs.at(2).values.at(9), 100); // parameter 18
}

// Setpoints an installer linked to a controller's publication belong to that controller: the
// positions the first cycle reads are not written back into it, and the link runs on.
void TestTModBusCycle::takeOverLeavesALinkedSourceAlone()
{
    tarl::PLUGINID publisherId = -1;
    tarl::test::FakePublisher* controller = nullptr;
    start(8, 8, {}, [&] {
        QVERIFY(tarl::test::linkRow(database, QStringLiteral(".Set.Position"), QStringLiteral("controller.Value")));
        controller = tarl::test::startLinkSource(*harness, QStringLiteral("controller"), int(QVariant::Double),
                                                 55.0, &publisherId);
    });
    QVERIFY(controller);
    QTRY_COMPARE_WITH_TIMEOUT(values(QStringLiteral(".Set.Position")).value(0).toDouble(), 55.0, 30000);
    pollOnce();
    QVERIFY(in()->takenOver());
    QCOMPARE(values(QStringLiteral(".Act.Position")).value(0).toDouble(), 10.0);
    const QString written = tarl::test::writtenIntoSource(plugin, controller, 55.0);
    QVERIFY2(written.isEmpty(), qPrintable(written));
    QCOMPARE(values(QStringLiteral(".Set.Position")).value(0).toDouble(), 55.0);

    sim->clearRequests();
    pollOnce();
    const QVector<SteamBoxSim::Request> rs = sim->requests();
    QCOMPARE(heads(rs), blocksOf(1, true));
    QCOMPARE(rs.at(0).values.at(0), 1000);
    unload();
    harness->unload(publisherId);
}

void TestTModBusCycle::setpointRequestGoesOutNextCycle()
{
    start(8);
    pollOnce();
    request(QStringLiteral(".Set.Position"), TarnVArray{37.25}, 2);
    sim->clearRequests();
    pollOnce();
    const QVector<SteamBoxSim::Request> rs = sim->requests();
    QVERIFY(!rs.isEmpty());
    QCOMPARE(head(rs.at(0)), QStringLiteral("1 16 999 64"));
    QCOMPARE(rs.at(0).values.at(2), 3725);
    QCOMPARE(rs.at(0).values.at(3), 1300);
    // The board moved there and reported it back in the same cycle.
    QCOMPARE(values(QStringLiteral(".Act.Position")).value(2).toDouble(), 37.25);
    QCOMPARE(values(QStringLiteral(".Set.Position")).value(2).toDouble(), 37.25);
}

void TestTModBusCycle::oneShotGoesOutOnce()
{
    start(8);
    // In the first cycle nothing is written: the request is cleared without going out.
    request(QStringLiteral(".Set.ZeroDrift"), TarnVArray{1}, 4);
    pollOnce();
    QCOMPARE(values(QStringLiteral(".Set.ZeroDrift")).value(4).toInt(), 0);

    request(QStringLiteral(".Set.ResetFaults"), TarnVArray{1}, 1);
    sim->clearRequests();
    pollOnce();
    QCOMPARE(sim->requests().at(0).values.at(8 + 1), 1);
    QCOMPARE(values(QStringLiteral(".Set.ResetFaults")).value(1).toInt(), 0);
    QCOMPARE(observe(QStringLiteral(".Set.ResetFaults")).lastUpdater.toString(), QStringLiteral("tmodbus"));

    sim->clearRequests();
    pollOnce();
    QCOMPARE(sim->requests().at(0).values.at(8 + 1), 0);
}

void TestTModBusCycle::notFiniteRequestRefused_data()
{
    QTest::addColumn<QString>("relative");
    QTest::addColumn<int>("index");
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("line");
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const QString notFinite = QStringLiteral("refused: not a finite number");
    // Finite, but scaled for its register an infinity: it would go out as 0 and drive shut.
    const QString beyond = QStringLiteral("refused: beyond what a register carries");
    QTest::newRow("setpoint") << ".Set.Position" << 2 << nan << notFinite;
    QTest::newRow("slope") << ".Setup.PositionSlope" << 0 << nan << notFinite;
    QTest::newRow("offset") << ".Setup.PositionOffset" << 0 << -inf << notFinite;
    QTest::newRow("real table") << ".Set.Hysteresis" << 1 << inf << notFinite;
    QTest::newRow("int table") << ".Set.OpenOrCloseStopLimit" << 1 << nan << notFinite;
    QTest::newRow("poll cycle") << ".Link.PollCycle" << 0 << nan << notFinite;
    QTest::newRow("setpoint scaled beyond a double") << ".Set.Position" << 2 << 1e307 << beyond;
    QTest::newRow("slope scaling setpoints beyond a double") << ".Setup.PositionSlope" << 0 << 1e308 << beyond;
    QTest::newRow("offset moving setpoints beyond a double") << ".Setup.PositionOffset" << 0 << 1e308 << beyond;
    QTest::newRow("hundredths beyond a double") << ".Set.MotorSpeed" << 1 << 1e307 << beyond;
}

// NaN or an infinity, as a telnet "wr" hands it in, is refused, and so is a number whose register
// value would overflow: the publication shows the value in force again and the next cycle writes
// the same registers as the one before.
void TestTModBusCycle::notFiniteRequestRefused()
{
    QFETCH(QString, relative);
    QFETCH(int, index);
    QFETCH(double, value);
    QFETCH(QString, line);
    start(8);
    pollOnce();
    sim->clearRequests();
    pollOnce();
    const QVector<SteamBoxSim::Request> before = sim->requests();
    QCOMPARE(heads(before), blocksOf(1, true));
    const TarnVArray held = values(relative);
    const int interval = in()->pollInterval();

    request(relative, TarnVArray{value}, index);
    QCOMPARE(vlist(values(relative)), vlist(held));
    QCOMPARE(in()->pollInterval(), interval);
    QCOMPARE(countLines(line), 1);
    sim->clearRequests();
    pollOnce();
    const QVector<SteamBoxSim::Request> after = sim->requests();
    QCOMPARE(heads(after), heads(before));
    for (int i = 0; i < 3; ++i)
        QCOMPARE(after.at(i).values, before.at(i).values);
}

void TestTModBusCycle::slavesAndEmptySlots_data()
{
    QTest::addColumn<int>("zones");
    QTest::addColumn<int>("slaves");
    QTest::newRow("10 zones in groups of 8") << 10 << 2;
    QTest::newRow("20 zones in groups of 8") << 20 << 3;
}

void TestTModBusCycle::slavesAndEmptySlots()
{
    QFETCH(int, zones);
    QFETCH(int, slaves);
    start(zones);
    pollOnce();
    QStringList expected;
    for (int s = 1; s <= slaves; ++s)
        expected << blocksOf(s, false);
    QCOMPARE(heads(sim->requests()), expected);
    // Slots without a zone: written as 0, their read values dropped.
    QVERIFY(sim->setRegisters(slaves, 1999 + 7, {4242}));
    sim->clearRequests();
    pollOnce();
    expected.clear();
    for (int s = 1; s <= slaves; ++s)
        expected << blocksOf(s, true) << QString();
    expected.removeAll(QString());
    const QVector<SteamBoxSim::Request> rs = sim->requests();
    QCOMPARE(heads(rs), expected);
    const SteamBoxSim::Request& last = rs.at((slaves - 1) * 6);
    const int used = zones - (slaves - 1) * 8;
    for (int i = 0; i < 8; ++i) {
        const int z = (slaves - 1) * 8 + i;
        QCOMPARE(last.values.at(i), i < used ? 1000 + 100 * z : 0);
        QCOMPARE(last.values.at(24 + i), i < used ? 1 : 0);
    }
    const TarnVArray act = values(QStringLiteral(".Act.Position"));
    QCOMPARE(act.size(), zones);
    QCOMPARE(act.last().toDouble(), 10.0 + zones - 1);
}

void TestTModBusCycle::groupsAtTheirEdges_data()
{
    QTest::addColumn<int>("zones");
    QTest::addColumn<int>("group");
    QTest::newRow("one zone on one board") << 1 << 1;
    QTest::newRow("a board per zone") << 3 << 1;
    QTest::newRow("the largest group one request carries") << 15 << 15;
    QTest::newRow("the largest group, its last board half used") << 20 << 15;
    // Tables beyond their inline elements, over twenty boards.
    QTest::newRow("300 zones on boards of the largest group") << 300 << 15;
}

// Boards of one zone and of the largest group: each block at its address and length, every zone
// read at its place, taken over and written back, and a fault reset of the last zone sent once.
void TestTModBusCycle::groupsAtTheirEdges()
{
    QFETCH(int, zones);
    QFETCH(int, group);
    start(zones, group);
    const int slaves = (zones + group - 1) / group;
    const auto blocks = [group](int slave, bool writes) {
        const int g = group;
        QStringList out;
        if (writes)
            out << QStringLiteral("%1 16 999 %2").arg(slave).arg(8 * g)
                << QStringLiteral("%1 16 %2 %3").arg(slave).arg(999 + 8 * g).arg(7 * g + 1)
                << QStringLiteral("%1 16 %2 %3").arg(slave).arg(1000 + 15 * g).arg(g + 2);
        out << QStringLiteral("%1 3 1999 %2").arg(slave).arg(8 * g)
            << QStringLiteral("%1 3 %2 %3").arg(slave).arg(1999 + 8 * g).arg(8 * g)
            << QStringLiteral("%1 3 %2 %3").arg(slave).arg(1999 + 16 * g).arg(5 * g);
        return out;
    };
    const auto cycle = [&](bool writes) {
        QStringList out;
        for (int s = 1; s <= slaves; ++s)
            out << blocks(s, writes);
        return out;
    };

    pollOnce();
    QCOMPARE(heads(sim->requests()), cycle(false));
    const TarnVArray act = values(QStringLiteral(".Act.Position"));
    const TarnVArray temperature = values(QStringLiteral(".Act.Temperature"));
    QCOMPARE(act.size(), zones);
    for (int z = 0; z < zones; ++z) {
        QCOMPARE(act.at(z).toDouble(), 10.0 + z);
        QCOMPARE(temperature.value(z).toDouble(), 35.0 + z / 100.0);
        QCOMPARE(values(QStringLiteral(".Set.Position")).value(z).toDouble(), 10.0 + z);
    }

    request(QStringLiteral(".Set.ResetFaults"), TarnVArray{1}, zones - 1);
    for (int round = 0; round < 2; ++round) {
        sim->clearRequests();
        pollOnce();
        const QVector<SteamBoxSim::Request> rs = sim->requests();
        QCOMPARE(heads(rs), cycle(true));
        for (int z = 0; z < slaves * group; ++z) {
            const SteamBoxSim::Request& first = rs.at((z / group) * 6);
            const int i = z % group;
            QCOMPARE(first.values.at(i), z < zones ? 1000 + 100 * z : 0);
            QCOMPARE(first.values.at(group + i), z == zones - 1 && round == 0 ? 1 : 0);
        }
        QCOMPARE(values(QStringLiteral(".Set.ResetFaults")).value(zones - 1).toInt(), 0);
    }
}

void TestTModBusCycle::heartBeat()
{
    start(8);
    // Counted and published in one go in the plug-in's thread, so its own timer cannot step in.
    QList<int> counted;
    QList<int> published;
    inPlugin([&](TModBusInstance* i) {
        i->heartBeat = 0;
        for (int k = 0; k < 101; ++k) {
            i->LinkHeartBeatTriggered();
            QVariant v;
            i->publication(TModBusInstance::LinkHeartBeat)->RequestData(v, 0);
            published << v.toInt();
        }
    });
    for (int k = 0; k < 101; ++k)
        counted << (k + 1) % 100;
    QCOMPARE(published, counted);
    QCOMPARE(observe(QStringLiteral(".Link.HeartBeat")).lastUpdater.toString(), QStringLiteral("publisher"));

    // Still while the link is down.
    int before = 0;
    int after = 0;
    inPlugin([&](TModBusInstance* i) {
        i->ReleaseModBus();
        before = i->heartBeat;
        i->LinkHeartBeatTriggered();
        after = i->heartBeat;
    });
    QCOMPARE(after, before);
}

void TestTModBusCycle::faults_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<int>("slaves");
    QTest::addColumn<QString>("failure");
    QTest::addColumn<int>("tries"); // requests of the failing block seen by the simulator
    QTest::newRow("silent board") << "fault silent 2" << 2
                                  << "ModBus failed to read first block from slave: 2" << 3;
    QTest::newRow("bad CRC") << "fault badcrc 1" << 1 << "ModBus failed to read first block from slave: 1"
                             << 3;
    QTest::newRow("exception") << "fault exception 1" << 1
                               << "ModBus failed to read first block from slave: 1" << 3;
    QTest::newRow("answer from the wrong slave")
        << "fault wrongslave 2" << 2 << "ModBus failed to read first block from slave: 2" << 3;
    QTest::newRow("disconnect mid-cycle")
        << "disconnect 2" << 1 << "ModBus failed to read third block from slave: 1" << 0;
    // Half an answer, then the connection is gone: the tries after it reach no board.
    QTest::newRow("disconnect mid-answer")
        << "fault cut 2" << 2 << "ModBus failed to read first block from slave: 2" << 1;
}

void TestTModBusCycle::faults()
{
    QFETCH(QString, command);
    QFETCH(int, slaves);
    QFETCH(QString, failure);
    QFETCH(int, tries);
    start(slaves * 8);
    QVERIFY(sim->command(command));
    tarl::Subscription connected(harness->probe(), full(QStringLiteral(".Link.Connected")), 0, 0);
    QSignalSpy spy(&connected, &tarl::SubscriberAbstract::UserUpdateSignal);
    connected.Subscribe(QStringLiteral("test"));
    QTRY_VERIFY_WITH_TIMEOUT(!spy.isEmpty(), 30000);
    pollOnce();

    QCOMPARE(value(QStringLiteral(".Link.Connected")).toBool(), false);
    QVERIFY(!in()->GetModbusContext());
    QCOMPARE(countLines(failure), 1);
    QCOMPARE(countLines(QStringLiteral("releasing ModBus link to:")), 1);
    QCOMPARE(countLines(QStringLiteral("ModBus polling cycle finished..")), 0);
    // Nothing of the broken cycle is published: the setpoints are still those of the load.
    QCOMPARE(values(QStringLiteral(".Set.Position")).value(0).toDouble(), 0.0);
    QVERIFY(!in()->takenOver());
    QTRY_VERIFY_WITH_TIMEOUT(!spy.last().at(0).value<TarnVArray>().value(0).toBool(), 30000);
    if (tries > 0) {
        const QVector<SteamBoxSim::Request> rs = sim->requests();
        QCOMPARE(rs.size(), (slaves - 1) * 3 + tries);
        for (int k = (slaves - 1) * 3; k < rs.size(); ++k)
            QCOMPARE(head(rs.at(k)), QStringLiteral("%1 3 1999 64").arg(slaves));
    }
    // Nothing more happens until the link is made again.
    sim->clearRequests();
    pollOnce();
    QVERIFY(sim->requests().isEmpty());

    QVERIFY(sim->command(QStringLiteral("clear")));
    reconnect();
    QCOMPARE(value(QStringLiteral(".Link.Connected")).toBool(), true);
    pollOnce();
    QVERIFY(in()->takenOver());
    QCOMPARE(values(QStringLiteral(".Set.Position")).value(0).toDouble(), 10.0);
}

void TestTModBusCycle::silentBoardLinkMadeAgain()
{
    start(8, 8, {{QStringLiteral(".Link.Timeout"), 1000}});
    pollOnce();
    tarl::Subscription connected(harness->probe(), full(QStringLiteral(".Link.Connected")), 0, 0);
    QSignalSpy spy(&connected, &tarl::SubscriberAbstract::UserUpdateSignal);
    connected.Subscribe(QStringLiteral("test"));
    QTRY_VERIFY_WITH_TIMEOUT(!spy.isEmpty(), 30000);
    spy.clear();
    QVERIFY(sim->command(QStringLiteral("fault silent 1 3")));
    QElapsedTimer t;
    t.start();
    pollOnce();
    // Three tries of half a second each, then the link is given up.
    QVERIFY2(t.elapsed() >= 1400 && t.elapsed() < 5000, qPrintable(QString::number(t.elapsed())));
    QCOMPARE(countLines(QStringLiteral("ModBus failed to write first block to slave: 1")), 1);
    QTRY_VERIFY_WITH_TIMEOUT(!spy.isEmpty(), 30000);
    QCOMPARE(spy.first().at(0).value<TarnVArray>().value(0).toBool(), false);
    // The reconnect timer makes it again; the next cycle writes at once, without a read-only cycle.
    QTRY_VERIFY_WITH_TIMEOUT(spy.size() >= 2, 30000);
    QCOMPARE(spy.at(1).at(0).value<TarnVArray>().value(0).toBool(), true);
    sim->clearRequests();
    pollOnce();
    QCOMPARE(heads(sim->requests()), blocksOf(1, true));
}

// A board that sends bytes after each of its answers (more than the frame's length says): the
// answers are taken, the noise is not read as the next answer, and the link stays up.
void TestTModBusCycle::answersFollowedByNoise()
{
    start(8);
    QVERIFY(sim->command(QStringLiteral("fault trailing 1")));
    pollOnce();
    QCOMPARE(heads(sim->requests()), blocksOf(1, false));
    request(QStringLiteral(".Set.Position"), TarnVArray{42.5}, 3);
    sim->clearRequests();
    pollOnce();
    pollOnce();
    QCOMPARE(heads(sim->requests()), blocksOf(1, true) + blocksOf(1, true));
    QCOMPARE(sim->lines().count(QStringLiteral("FAULT trailing 1")), 3 + 12);
    QCOMPARE(value(QStringLiteral(".Link.Connected")).toBool(), true);
    QVERIFY(in()->GetModbusContext());
    QCOMPARE(countLines(QStringLiteral("ModBus failed")), 0);
    QCOMPARE(countLines(QStringLiteral("ModBus polling cycle finished..")), 3);
    const TarnVArray act = values(QStringLiteral(".Act.Position"));
    QCOMPARE(act.size(), 8);
    for (int z = 0; z < 8; ++z)
        QCOMPARE(act.at(z).toDouble(), z == 3 ? 42.5 : 10.0 + z);
    QCOMPARE(values(QStringLiteral(".Act.Temperature")).value(7).toDouble(), 35.07);
}

void TestTModBusCycle::lateAnswerNotTakenForTheNextBlock_data()
{
    QTest::addColumn<bool>("writes");
    // The second read block has the length of the first: its answer looks the same.
    QTest::newRow("reading") << false;
    // A write is confirmed by the echo of its address: an echo of the block before confirms no other.
    QTest::newRow("writing") << true;
}

// A slow board (every answer 400 ms after its request) whose first answer comes even later, past
// the master's response time-out: the first block is tried again and takes the late answer, and
// the answer to the second try comes while the second block waits for its own. Each block is
// taken from its own answer, every other block goes out once, and the link stays up.
void TestTModBusCycle::lateAnswerNotTakenForTheNextBlock()
{
    QFETCH(bool, writes);
    start(8);
    if (writes) {
        pollOnce();
        QVERIFY(in()->takenOver());
        sim->clearRequests();
    }
    QVERIFY(sim->command(QStringLiteral("lag 400")));
    QVERIFY(sim->command(QStringLiteral("fault late 1 1")));
    pollOnce();
    QCOMPARE(value(QStringLiteral(".Link.Connected")).toBool(), true);
    QCOMPARE(countLines(QStringLiteral("ModBus failed")), 0);
    QCOMPARE(countLines(QStringLiteral("ModBus polling cycle finished..")), writes ? 2 : 1);
    const TarnVArray act = values(QStringLiteral(".Act.Position"));
    const TarnVArray comm = values(QStringLiteral(".Act.EceCommStatus"));
    const TarnVArray alarm = values(QStringLiteral(".Act.DriftAlarm"));
    const TarnVArray openLimit = values(QStringLiteral(".Act.OpenLimit"));
    const TarnVArray openLimitMax = values(QStringLiteral(".Act.OpenLimitMax"));
    QCOMPARE(act.size(), 8);
    for (int z = 0; z < 8; ++z) {
        QCOMPARE(act.at(z).toDouble(), 10.0 + z);
        QCOMPARE(comm.value(z).toInt(), 0);
        QCOMPARE(alarm.value(z).toInt(), 0);
        QCOMPARE(openLimit.value(z).toInt(), 300);
        QCOMPARE(openLimitMax.value(z).toInt(), 300);
    }
    QCOMPARE(values(QStringLiteral(".Act.StatusBits")).value(0).toInt(), 0x0001);
    // The first block was tried twice, every other block once.
    QStringList expected = blocksOf(1, writes);
    expected.insert(1, expected.at(0));
    QCOMPARE(heads(sim->requests()), expected);

    // The next cycle, with every answer in time again, reads what the boards hold as well.
    QVERIFY(sim->command(QStringLiteral("clear")));
    sim->clearRequests();
    pollOnce();
    QCOMPARE(heads(sim->requests()), blocksOf(1, true));
    QCOMPARE(values(QStringLiteral(".Act.OpenLimit")).value(7).toInt(), 300);
    QCOMPARE(values(QStringLiteral(".Act.Temperature")).value(7).toDouble(), 35.07);
}

void TestTModBusCycle::groupTooLargeForOneRequest()
{
    fakeNow = 0;
    tarl::TModBusInstance::setClock(&fakeClock);
    start(16, 16);
    QCOMPARE(countLines(QStringLiteral("cannot be polled")), 1);
    pollOnce();
    QCOMPARE(value(QStringLiteral(".Link.Connected")).toBool(), false);
    QCOMPARE(countLines(QStringLiteral("ModBus failed to read first block from slave: 1")), 1);
    // Refused by the master before anything goes out.
    QVERIFY(sim->requests().isEmpty());

    reconnect();
    fakeNow = 30000;
    pollOnce();
    QCOMPARE(countLines(QStringLiteral("ModBus failed to read first block from slave: 1")), 1);
    reconnect();
    fakeNow = 61000;
    pollOnce();
    QCOMPARE(countLines(QStringLiteral("ModBus failed to read first block from slave: 1")), 2);
}

void TestTModBusCycle::simulationSwitchedOnWhileLinked()
{
    start(8);
    pollOnce();
    request(QStringLiteral(".Setup.SimulationMode"), TarnVArray{true});
    QVERIFY(sim->command(QStringLiteral("follow off")));
    request(QStringLiteral(".Set.Position"), TarnVArray{55.5}, 0);
    sim->clearRequests();
    pollOnce();
    // The device is still polled; the positions published are the setpoints.
    QCOMPARE(heads(sim->requests()), blocksOf(1, true));
    QCOMPARE(values(QStringLiteral(".Act.Position")).value(0).toDouble(), 55.5);
    QCOMPARE(values(QStringLiteral(".Act.Position")).value(1).toDouble(), 11.0);
}

void TestTModBusCycle::simulationSwitchedOnBeforeTheTakeOver_data()
{
    QTest::addColumn<double>("storedSetpoint");
    QTest::newRow("setpoints of a first load") << 0.0;
    QTest::newRow("setpoint stored by an earlier run") << 60.0;
}

// Simulation switched on while the link is up but before a complete cycle has taken the
// positions over: the setpoints that go out from then on are still the positions the boards
// reported, not the setpoints held before (all 0 at a first load, which would drive every zone
// shut, or those of an earlier run).
void TestTModBusCycle::simulationSwitchedOnBeforeTheTakeOver()
{
    QFETCH(double, storedSetpoint);
    start(8, 8, {{QStringLiteral(".Set.Position"), storedSetpoint}});
    request(QStringLiteral(".Setup.SimulationMode"), TarnVArray{true});
    pollOnce();
    QVERIFY(in()->takenOver());
    const TarnVArray set = values(QStringLiteral(".Set.Position"));
    const TarnVArray act = values(QStringLiteral(".Act.Position"));
    QCOMPARE(set.size(), 8);
    for (int z = 0; z < 8; ++z) {
        QCOMPARE(set.at(z).toDouble(), 10.0 + z);
        QCOMPARE(act.at(z).toDouble(), 10.0 + z);
    }
    sim->clearRequests();
    pollOnce();
    const QVector<SteamBoxSim::Request> rs = sim->requests();
    QCOMPARE(heads(rs), blocksOf(1, true));
    for (int i = 0; i < 8; ++i)
        QCOMPARE(rs.at(0).values.at(i), 1000 + 100 * i);
}

void TestTModBusCycle::simulationSwitchedOffWithoutDevice_data()
{
    // A port nobody listens on: bound for a moment, then given back.
    QTcpServer closed;
    QVERIFY(closed.listen(QHostAddress::LocalHost, 0));
    const QString closedPort = QStringLiteral("127.0.0.1:%1").arg(closed.serverPort());
    closed.close();
    QTest::addColumn<QString>("link");
    QTest::newRow("no link text") << QString();
    QTest::newRow("empty host") << QStringLiteral(":4001");
    QTest::newRow("nobody listening") << closedPort;
}

void TestTModBusCycle::simulationSwitchedOffWithoutDevice()
{
    QFETCH(QString, link);
    store({{QStringLiteral(".Link.Settings"), link},
           {QStringLiteral(".Setup.SimulationMode"), true},
           {QStringLiteral(".Link.PollCycle"), 30000},
           {QStringLiteral(".Link.Timeout"), 60000}});
    load();
    QCOMPARE(value(QStringLiteral(".Link.Connected")).toBool(), true);
    request(QStringLiteral(".Setup.SimulationMode"), TarnVArray{false});
    messages->clear();
    reconnect();
    // The attempt failed whatever made it fail: the link is shown down and the heart beat stops.
    QCOMPARE(countLines(QStringLiteral("could not connect to device")), 1);
    QCOMPARE(value(QStringLiteral(".Link.Connected")).toBool(), false);
    const int beat = value(QStringLiteral(".Link.HeartBeat")).toInt();
    inPlugin([](TModBusInstance* i) { i->LinkHeartBeatTriggered(); });
    QCOMPARE(value(QStringLiteral(".Link.HeartBeat")).toInt(), beat);
}

// Switched off while reconnecting is off (link time-out 0): no device is linked, so the link is
// shown down and the heart beat stops at once, not only when a reconnection fails; it is shown up
// again when a link is made.
void TestTModBusCycle::simulationSwitchedOffWithoutReconnecting()
{
    QVERIFY(sim->startTcp(1));
    store({{QStringLiteral(".Link.Settings"), sim->linkText()},
           {QStringLiteral(".Setup.SimulationMode"), true},
           {QStringLiteral(".Link.PollCycle"), 30000},
           {QStringLiteral(".Link.Timeout"), 0}});
    load();
    QCOMPARE(value(QStringLiteral(".Link.Connected")).toBool(), true);
    QCOMPARE(in()->reconnectInterval(), -1);

    request(QStringLiteral(".Setup.SimulationMode"), TarnVArray{false});
    QCOMPARE(value(QStringLiteral(".Link.Connected")).toBool(), false);
    const int beat = value(QStringLiteral(".Link.HeartBeat")).toInt();
    inPlugin([](TModBusInstance* i) { i->LinkHeartBeatTriggered(); });
    QCOMPARE(value(QStringLiteral(".Link.HeartBeat")).toInt(), beat);
    QVERIFY(!sim->lines().contains(QStringLiteral("CONNECTED")));

    reconnect();
    QCOMPARE(value(QStringLiteral(".Link.Connected")).toBool(), true);
    QVERIFY(sim->waitForLine(QStringLiteral("CONNECTED")));
}

// Unloaded while linked to a device: the connection is closed, the link is shown down with the
// heart beat at 0 as the last values, and the next load links again.
void TestTModBusCycle::unloadReleasesTheLink()
{
    start(8);
    QTRY_VERIFY_WITH_TIMEOUT(value(QStringLiteral(".Link.HeartBeat")).toInt() >= 1, 30000);
    const auto link = watchLink();
    QVERIFY(link);
    unload();
    QVERIFY(sim->waitForLine(QStringLiteral("DISCONNECTED"), 10000));
    QTRY_COMPARE_WITH_TIMEOUT(link->lastConnected(), false, 30000);
    QTRY_COMPARE_WITH_TIMEOUT(link->lastBeat(), 0, 30000);

    const int connections = sim->lines().count(QStringLiteral("CONNECTED"));
    load();
    QCOMPARE(value(QStringLiteral(".Link.Connected")).toBool(), true);
    QTRY_VERIFY_WITH_TIMEOUT(sim->lines().count(QStringLiteral("CONNECTED")) > connections, 30000);
    sim->clearRequests();
    pollOnce();
    QVERIFY(in()->takenOver());
    QCOMPARE(heads(sim->requests()), blocksOf(1, false));
}

// Unloaded while a cycle waits for a board that does not answer: the unload comes after the
// cycle has given up, the link is shown down with the heart beat at 0 as the last values, and a
// new load links again and starts from a read-only cycle.
void TestTModBusCycle::unloadedWhileACycleWaits()
{
    start(8);
    pollOnce();
    const auto link = watchLink();
    QVERIFY(link);

    QVERIFY(sim->command(QStringLiteral("fault silent 1")));
    sim->clearRequests();
    QVERIFY(QMetaObject::invokeMethod(in(), "LinkPollCycleTriggered", Qt::QueuedConnection));
    QVERIFY(sim->waitForRequests(1));
    unload();

    QCOMPARE(countLines(QStringLiteral("ModBus failed to write first block to slave: 1")), 1);
    QCOMPARE(countLines(QStringLiteral("ModBus polling cycle finished..")), 1);
    QVERIFY(sim->waitForLine(QStringLiteral("DISCONNECTED"), 30000));
    QTRY_COMPARE_WITH_TIMEOUT(link->lastConnected(), false, 30000);
    QTRY_COMPARE_WITH_TIMEOUT(link->lastBeat(), 0, 30000);
    const QVector<SteamBoxSim::Request> rs = sim->requests();
    QCOMPARE(rs.size(), 3);
    for (const SteamBoxSim::Request& r : rs)
        QCOMPARE(head(r), QStringLiteral("1 16 999 64"));

    QVERIFY(sim->command(QStringLiteral("clear")));
    sim->clearRequests();
    load();
    QCOMPARE(value(QStringLiteral(".Link.Connected")).toBool(), true);
    pollOnce();
    QVERIFY(in()->takenOver());
    QCOMPARE(heads(sim->requests()), blocksOf(1, false));
}

// A cycle cut short on the second board, after the first board took its writes and answered its
// reads: nothing of that cycle is published; once the link is made again, a setpoint asked for
// while it was down goes out with the next cycle, which publishes both boards' readings.
void TestTModBusCycle::cycleCutOnALaterSlaveThenLinkedAgain()
{
    start(16);
    pollOnce();
    QVERIFY(in()->takenOver());
    QVERIFY(sim->command(QStringLiteral("fault silent 2")));
    request(QStringLiteral(".Set.Position"), TarnVArray{44.5}, 3);
    sim->clearRequests();
    pollOnce();
    QCOMPARE(countLines(QStringLiteral("ModBus failed to write first block to slave: 2")), 1);
    QCOMPARE(countLines(QStringLiteral("ModBus polling cycle finished..")), 1);
    QCOMPARE(value(QStringLiteral(".Link.Connected")).toBool(), false);
    QVERIFY(!in()->GetModbusContext());
    // Board 1 moved; what it reported is held back with the cut cycle.
    QCOMPARE(values(QStringLiteral(".Act.Position")).value(3).toDouble(), 13.0);

    // Asked for while the line is down: kept for the next cycle that reaches the board.
    request(QStringLiteral(".Set.Position"), TarnVArray{20.75}, 12);
    pollOnce();
    QCOMPARE(countLines(QStringLiteral("ModBus polling cycle finished..")), 1);

    QVERIFY(sim->command(QStringLiteral("clear")));
    reconnect();
    QCOMPARE(value(QStringLiteral(".Link.Connected")).toBool(), true);
    sim->clearRequests();
    pollOnce();
    QCOMPARE(heads(sim->requests()), blocksOf(1, true) + blocksOf(2, true));
    QCOMPARE(sim->requests().at(6).values.at(4), 2075);
    const TarnVArray act = values(QStringLiteral(".Act.Position"));
    QCOMPARE(act.value(3).toDouble(), 44.5);
    QCOMPARE(act.value(12).toDouble(), 20.75);
    QCOMPARE(act.value(13).toDouble(), 23.0);
    QCOMPARE(values(QStringLiteral(".Set.Position")).value(12).toDouble(), 20.75);
    QCOMPARE(countLines(QStringLiteral("ModBus polling cycle finished..")), 2);
}

void TestTModBusCycle::oneShotTakenBeforeACutNotSentAgain_data()
{
    QTest::addColumn<QString>("cut");
    QTest::addColumn<QString>("failure");
    QTest::addColumn<QString>("relative");
    QTest::addColumn<int>("zone");
    QTest::addColumn<int>("block");     // the write block carrying it, 0 or 1
    QTest::addColumn<int>("field");     // its register group within that block
    QTest::addColumn<int>("sentAgain"); // what goes out for it after the link is made again
    const QString silent2 = QStringLiteral("fault silent 2");
    const QString board2 = QStringLiteral("ModBus failed to write first block to slave: 2");
    // Board 1 took its blocks before board 2 fell silent: its commands are done.
    QTest::newRow("reset faults taken") << silent2 << board2 << ".Set.ResetFaults" << 1 << 0 << 1 << 0;
    QTest::newRow("zero drift taken") << silent2 << board2 << ".Set.ZeroDrift" << 5 << 0 << 2 << 0;
    QTest::newRow("manual auto reset taken") << silent2 << board2 << ".Set.AutoResetManual" << 0 << 0 << 4 << 0;
    QTest::newRow("calibration start taken") << silent2 << board2 << ".Set.StartCalibration" << 2 << 1 << 1 << 0;
    QTest::newRow("calibration stop taken") << silent2 << board2 << ".Set.StopCalibration" << 7 << 1 << 2 << 0;
    // Board 2 never confirmed its block: the command is still owed to it.
    QTest::newRow("reset faults never taken") << silent2 << board2 << ".Set.ResetFaults" << 9 << 0 << 1 << 1;
    QTest::newRow("calibration start never taken")
        << silent2 << board2 << ".Set.StartCalibration" << 12 << 1 << 1 << 1;
    // The line drops right after board 1 confirmed its first block: what that block carried is
    // done, what the second was to carry is still owed.
    const QString afterBlock1 = QStringLiteral("disconnect 1");
    const QString block2 = QStringLiteral("ModBus failed to write second block to slave: 1");
    QTest::newRow("reset faults taken, line dropped")
        << afterBlock1 << block2 << ".Set.ResetFaults" << 3 << 0 << 1 << 0;
    QTest::newRow("calibration start not taken, line dropped")
        << afterBlock1 << block2 << ".Set.StartCalibration" << 3 << 1 << 1 << 1;
}

// A cycle cut short after a board confirmed write blocks: once the link is made again, a
// command that board took goes out as 0, not a second time; one not taken goes out now. The
// complete cycle then shows every command as 0.
void TestTModBusCycle::oneShotTakenBeforeACutNotSentAgain()
{
    QFETCH(QString, cut);
    QFETCH(QString, failure);
    QFETCH(QString, relative);
    QFETCH(int, zone);
    QFETCH(int, block);
    QFETCH(int, field);
    QFETCH(int, sentAgain);
    const int slave = zone / 8 + 1;
    const int slot = zone % 8;

    start(16);
    pollOnce();
    QVERIFY(in()->takenOver());
    QVERIFY(sim->command(cut));
    request(relative, TarnVArray{1}, zone);
    sim->clearRequests();
    pollOnce();
    QCOMPARE(countLines(failure), 1);
    QCOMPARE(value(QStringLiteral(".Link.Connected")).toBool(), false);
    QVector<SteamBoxSim::Request> rs = sim->requests();
    if (sentAgain == 0)
        QCOMPARE(rs.at((slave - 1) * 6 + block).values.at(field * 8 + slot), 1);
    // The cut cycle published nothing: the request still shows.
    QCOMPARE(values(relative).value(zone).toInt(), 1);

    QVERIFY(sim->command(QStringLiteral("clear")));
    reconnect();
    QCOMPARE(value(QStringLiteral(".Link.Connected")).toBool(), true);
    sim->clearRequests();
    pollOnce();
    rs = sim->requests();
    QCOMPARE(heads(rs), blocksOf(1, true) + blocksOf(2, true));
    QCOMPARE(rs.at((slave - 1) * 6 + block).values.at(field * 8 + slot), sentAgain);
    QCOMPARE(values(relative).value(zone).toInt(), 0);

    sim->clearRequests();
    pollOnce();
    QCOMPARE(sim->requests().at((slave - 1) * 6 + block).values.at(field * 8 + slot), 0);
}

// The same command asked for again while the link is down, after board 1 took the first one
// before the cut: the publication still shows the first, yet the new request goes out once.
void TestTModBusCycle::oneShotAskedAgainAfterACutGoesOut()
{
    start(16);
    pollOnce();
    QVERIFY(sim->command(QStringLiteral("fault silent 2")));
    request(QStringLiteral(".Set.ResetFaults"), TarnVArray{1}, 1);
    pollOnce();
    QCOMPARE(value(QStringLiteral(".Link.Connected")).toBool(), false);
    request(QStringLiteral(".Set.ResetFaults"), TarnVArray{1}, 1);

    QVERIFY(sim->command(QStringLiteral("clear")));
    reconnect();
    sim->clearRequests();
    pollOnce();
    QCOMPARE(head(sim->requests().at(0)), QStringLiteral("1 16 999 64"));
    QCOMPARE(sim->requests().at(0).values.at(8 + 1), 1);
    QCOMPARE(values(QStringLiteral(".Set.ResetFaults")).value(1).toInt(), 0);
    sim->clearRequests();
    pollOnce();
    QCOMPARE(sim->requests().at(0).values.at(8 + 1), 0);
}

// The serial-device server goes away between two cycles and comes back later on its port: the
// next cycle gives the link up, the attempts while nothing listens fail, and the link is made
// again by the reconnect timer once the server is back. Its first cycle writes at once what was
// asked for meanwhile, with the setpoints taken over before.
void TestTModBusCycle::deviceGoneAndBack()
{
    start(8, 8, {{QStringLiteral(".Link.Timeout"), 60000}});
    pollOnce();
    const int port = sim->port();
    sim->stop();
    pollOnce();
    QCOMPARE(value(QStringLiteral(".Link.Connected")).toBool(), false);
    QCOMPARE(countLines(QStringLiteral("ModBus failed to write first block to slave: 1")), 1);
    reconnect();
    QCOMPARE(countLines(QStringLiteral("could not connect to device!")), 1);
    QCOMPARE(value(QStringLiteral(".Link.Connected")).toBool(), false);
    request(QStringLiteral(".Set.Position"), TarnVArray{42.5}, 3);
    request(QStringLiteral(".Set.ResetFaults"), TarnVArray{1}, 2);

    QVERIFY(sim->startTcp(1, 8, 8, port));
    request(QStringLiteral(".Link.Timeout"), TarnVArray{500});
    QTRY_VERIFY_WITH_TIMEOUT(value(QStringLiteral(".Link.Connected")).toBool(), 30000);
    sim->clearRequests();
    pollOnce();
    const QVector<SteamBoxSim::Request> rs = sim->requests();
    QCOMPARE(heads(rs), blocksOf(1, true));
    for (int i = 0; i < 8; ++i) {
        QCOMPARE(rs.at(0).values.at(i), i == 3 ? 4250 : 1000 + 100 * i);
        QCOMPARE(rs.at(0).values.at(8 + i), i == 2 ? 1 : 0);
    }
    QCOMPARE(values(QStringLiteral(".Set.ResetFaults")).value(2).toInt(), 0);
    QCOMPARE(values(QStringLiteral(".Act.Position")).value(3).toDouble(), 42.5);
}

// The device goes away, the operator switches the simulation on and sets a zone, the link is
// loaded again on the stored settings (simulated, no device needed), then the device comes back
// and the simulation is switched off: the link made again first only reads and takes the
// positions the board reports over, and writes them from the cycle after; nothing of the
// simulated run goes out to the board.
void TestTModBusCycle::simulatedThroughARestartWhileTheDeviceIsGone()
{
    start(8, 8, {{QStringLiteral(".Link.Timeout"), 60000}});
    pollOnce();
    const int port = sim->port();
    sim->stop();
    pollOnce();
    QCOMPARE(value(QStringLiteral(".Link.Connected")).toBool(), false);

    // Switched on while running, the simulation is taken for the next load: the link stays down.
    request(QStringLiteral(".Setup.SimulationMode"), TarnVArray{true});
    QCOMPARE(value(QStringLiteral(".Link.Connected")).toBool(), false);
    request(QStringLiteral(".Set.Position"), TarnVArray{42.5}, 3);
    pollOnce();
    unload();
    load();
    QCOMPARE(value(QStringLiteral(".Link.Connected")).toBool(), true);
    QVERIFY(!in()->GetModbusContext());
    QCOMPARE(values(QStringLiteral(".Set.Position")).value(3).toDouble(), 42.5);
    QCOMPARE(values(QStringLiteral(".Act.Position")).value(3).toDouble(), 42.5);

    QVERIFY(sim->startTcp(1, 8, 8, port));
    request(QStringLiteral(".Setup.SimulationMode"), TarnVArray{false});
    QCOMPARE(value(QStringLiteral(".Link.Connected")).toBool(), false);
    reconnect();
    QCOMPARE(value(QStringLiteral(".Link.Connected")).toBool(), true);
    sim->clearRequests();
    pollOnce();
    QCOMPARE(heads(sim->requests()), blocksOf(1, false));
    for (int i = 0; i < 8; ++i)
        QCOMPARE(values(QStringLiteral(".Set.Position")).value(i).toDouble(), 10.0 + i);
    sim->clearRequests();
    pollOnce();
    const QVector<SteamBoxSim::Request> rs = sim->requests();
    QCOMPARE(heads(rs), blocksOf(1, true));
    for (int i = 0; i < 8; ++i)
        QCOMPARE(rs.at(0).values.at(i), 1000 + 100 * i);
}

// Settings of the zones and of the board behind the first one, changed between two cycles, go
// out in that board's blocks at their places and nowhere else; over a restart on the stored
// settings they go out again once the new link has taken the positions over, while a
// calibration start the board took before the restart is not started anew.
void TestTModBusCycle::settingsOfASecondBoardOverARestart()
{
    start(10);
    pollOnce();
    request(QStringLiteral(".Set.Hysteresis"), TarnVArray{1.25}, 9);
    request(QStringLiteral(".Set.MotorSpeed"), TarnVArray{3.5}, 8);
    request(QStringLiteral(".Set.Parameter.17"), TarnVArray{77}, 1);
    request(QStringLiteral(".Set.BeamPosition"), TarnVArray{0}, 9);
    request(QStringLiteral(".Set.StartCalibration"), TarnVArray{1}, 9);
    request(QStringLiteral(".Set.Position"), TarnVArray{44.5}, 9);

    // Register of a write block of a board, by block (0 … 2) and place within it.
    struct Expect {
        int slave;
        int block;
        int place;
        int value;
    };
    const auto check = [this](const QVector<Expect>& table, const char* when) {
        const QVector<SteamBoxSim::Request> rs = sim->requests();
        QStringList expected = blocksOf(1, true) + blocksOf(2, true);
        QCOMPARE(heads(rs), expected);
        for (const Expect& e : table) {
            const int got = rs.at((e.slave - 1) * 6 + e.block).values.value(e.place, -1);
            QVERIFY2(got == e.value, qPrintable(QStringLiteral("%1: board %2, block %3, place %4: %5, not %6")
                                                    .arg(QLatin1String(when)).arg(e.slave).arg(e.block + 1)
                                                    .arg(e.place).arg(got).arg(e.value)));
        }
    };
    const QVector<Expect> settings = {
        {2, 0, 1, 4450},      // setpoint of zone 9
        {2, 0, 0, 1800},      // zone 8 as read
        {1, 1, 32 + 1, 90},   // hysteresis of zone 1 untouched
        {2, 1, 32 + 1, 125},  // hysteresis of zone 9
        {2, 1, 32 + 0, 90},
        {2, 1, 32 + 2, 0},    // a place without a zone
        {2, 1, 40 + 0, 350},  // motor speed of zone 8
        {1, 1, 40 + 0, 200},
        {2, 2, 1, 0},         // beam position of zone 9
        {2, 2, 0, 1},
        {1, 2, 1, 1},
        {2, 2, 8, 77},        // parameter 17 of board 2
        {1, 2, 8, 50},
        {2, 2, 9, 100},       // parameter 18 of board 2
    };
    sim->clearRequests();
    pollOnce();
    check(settings + QVector<Expect>{{2, 1, 8 + 1, 1}, {1, 1, 8 + 1, 0}}, "between the cycles");
    QCOMPARE(values(QStringLiteral(".Set.StartCalibration")).value(9).toInt(), 0);

    unload();
    QVERIFY(sim->waitForLine(QStringLiteral("DISCONNECTED"), 10000));
    const int connections = sim->lines().count(QStringLiteral("CONNECTED"));
    load();
    QCOMPARE(value(QStringLiteral(".Link.Connected")).toBool(), true);
    QTRY_VERIFY_WITH_TIMEOUT(sim->lines().count(QStringLiteral("CONNECTED")) > connections, 30000);
    QCOMPARE(values(QStringLiteral(".Set.Parameter.17")).size(), 2);
    QCOMPARE(values(QStringLiteral(".Set.Hysteresis")).size(), 10);
    sim->clearRequests();
    pollOnce();
    QCOMPARE(heads(sim->requests()), blocksOf(1, false) + blocksOf(2, false));
    sim->clearRequests();
    pollOnce();
    // The board reports the setpoint it was given: the new link takes it over unchanged.
    check(settings + QVector<Expect>{{2, 1, 8 + 1, 0}}, "after the restart");
}

// A negative slope with an offset, stored from an earlier run, scales what is read and what goes
// out alike: the positions taken over go back as the registers read. A slope changed between two
// cycles scales the setpoints held from the next cycle on (a negative register in two's
// complement), and a restart on the new slope takes the board's registers over unchanged again.
void TestTModBusCycle::scaleChangedBetweenCyclesAndOverARestart()
{
    start(8, 8, {{QStringLiteral(".Setup.PositionSlope"), -50.0}, {QStringLiteral(".Setup.PositionOffset"), 5.0}});
    // The setpoint registers of the cycle's first write block; none when the cycle's requests
    // were not board 1's six blocks.
    const auto setpointRegisters = [this] {
        const QVector<SteamBoxSim::Request> rs = sim->requests();
        return heads(rs) == blocksOf(1, true) ? rs.at(0).values.mid(0, 8) : QVector<int>();
    };
    const auto expected = [](const std::function<int(int)>& f) {
        QVector<int> out;
        for (int z = 0; z < 8; ++z)
            out << f(z);
        return out;
    };
    // The boards stand at registers 1000 + 100 z: 1000 / -50 - 5 = -25 %.
    pollOnce();
    const TarnVArray act = values(QStringLiteral(".Act.Position"));
    const TarnVArray set = values(QStringLiteral(".Set.Position"));
    for (int z = 0; z < 8; ++z) {
        QCOMPARE(act.value(z).toDouble(), -25.0 - 2 * z);
        QCOMPARE(set.value(z).toDouble(), -25.0 - 2 * z);
    }
    sim->clearRequests();
    pollOnce();
    QCOMPARE(setpointRegisters(), expected([](int z) { return 1000 + 100 * z; }));

    request(QStringLiteral(".Setup.PositionSlope"), TarnVArray{25.0});
    sim->clearRequests();
    pollOnce();
    // (-25 - 2 z + 5) * 25 = -500 - 50 z, in 16 bits.
    QCOMPARE(setpointRegisters(), expected([](int z) { return 65536 - 500 - 50 * z; }));
    // The board follows: its register read as signed gives the setpoint held.
    QCOMPARE(values(QStringLiteral(".Act.Position")).value(7).toDouble(), -39.0);

    unload();
    QVERIFY(sim->waitForLine(QStringLiteral("DISCONNECTED"), 10000));
    load();
    QCOMPARE(value(QStringLiteral(".Setup.PositionSlope")).toDouble(), 25.0);
    QCOMPARE(value(QStringLiteral(".Setup.PositionOffset")).toDouble(), 5.0);
    QTRY_VERIFY_WITH_TIMEOUT(value(QStringLiteral(".Link.Connected")).toBool(), 30000);
    sim->clearRequests();
    pollOnce();
    QCOMPARE(heads(sim->requests()), blocksOf(1, false));
    QCOMPARE(values(QStringLiteral(".Set.Position")).value(3).toDouble(), -31.0);
    sim->clearRequests();
    pollOnce();
    QCOMPARE(setpointRegisters(), expected([](int z) { return 65536 - 500 - 50 * z; }));
}

// A run simulated from the load on setpoints stored earlier, switched to the boards: nothing of
// the simulation goes out. The first cycle on the boards only reads and takes their positions
// over, the next writes those back, and a setpoint asked for then goes out in the cycle after.
void TestTModBusCycle::simulatedRunEndedOnABoard()
{
    QVERIFY(sim->startTcp(1));
    QVariantList stored;
    for (int z = 0; z < 8; ++z)
        stored << 60.0 + z;
    store({{QStringLiteral(".Link.Settings"), sim->linkText()},
           {QStringLiteral(".Setup.SimulationMode"), true},
           {QStringLiteral(".Link.PollCycle"), 30000},
           {QStringLiteral(".Link.Timeout"), 60000}});
    load();
    request(QStringLiteral(".Set.Position"), TarnVArray(stored.begin(), stored.end()));
    unload();
    load();
    QCOMPARE(values(QStringLiteral(".Set.Position")).value(5).toDouble(), 65.0);
    pollOnce();
    QCOMPARE(value(QStringLiteral(".Link.Connected")).toBool(), true);
    QVERIFY(!sim->lines().contains(QStringLiteral("CONNECTED")));

    request(QStringLiteral(".Setup.SimulationMode"), TarnVArray{false});
    reconnect();
    QCOMPARE(value(QStringLiteral(".Link.Connected")).toBool(), true);
    QVERIFY(sim->waitForLine(QStringLiteral("CONNECTED")));
    sim->clearRequests();
    pollOnce();
    QCOMPARE(heads(sim->requests()), blocksOf(1, false));
    for (int z = 0; z < 8; ++z) {
        QCOMPARE(values(QStringLiteral(".Set.Position")).value(z).toDouble(), 10.0 + z);
        QCOMPARE(values(QStringLiteral(".Act.Position")).value(z).toDouble(), 10.0 + z);
    }

    sim->clearRequests();
    pollOnce();
    QVector<SteamBoxSim::Request> rs = sim->requests();
    QCOMPARE(heads(rs), blocksOf(1, true));
    for (int z = 0; z < 8; ++z)
        QCOMPARE(rs.at(0).values.at(z), 1000 + 100 * z);

    request(QStringLiteral(".Set.Position"), TarnVArray{47.5}, 6);
    sim->clearRequests();
    pollOnce();
    rs = sim->requests();
    QCOMPARE(heads(rs), blocksOf(1, true));
    for (int z = 0; z < 8; ++z)
        QCOMPARE(rs.at(0).values.at(z), z == 6 ? 4750 : 1000 + 100 * z);
    QCOMPARE(values(QStringLiteral(".Act.Position")).value(6).toDouble(), 47.5);
}

// The link text, zone count and group size asked for while the link runs on one steam box are
// kept for the next load: the running link goes on polling its board in the layout it was made
// with, and writes a setpoint asked for meanwhile there. Over a restart the link is made to the
// other steam box, in the new layout: its two boards are read first, their positions taken over,
// and written back in the next cycle; the first box hears nothing more.
void TestTModBusCycle::layoutAndDeviceChangedWhileRunning()
{
    start(8);
    pollOnce();
    SteamBoxSim other;
    QVERIFY(other.startTcp(2, 6, 12));
    request(QStringLiteral(".Link.Settings"), TarnVArray{other.linkText()});
    request(QStringLiteral(".Setup.NbrZones"), TarnVArray{12});
    request(QStringLiteral(".Setup.GroupSize"), TarnVArray{6});
    request(QStringLiteral(".Set.Position"), TarnVArray{25.0}, 2);
    QCOMPARE(value(QStringLiteral(".Setup.NbrZones")).toInt(), 12);
    QCOMPARE(value(QStringLiteral(".Link.Settings")).toString(), other.linkText());

    sim->clearRequests();
    pollOnce();
    const QVector<SteamBoxSim::Request> rs = sim->requests();
    QCOMPARE(heads(rs), blocksOf(1, true));
    QCOMPARE(rs.at(0).values.at(2), 2500);
    QCOMPARE(values(QStringLiteral(".Set.Position")).size(), 8);
    QCOMPARE(values(QStringLiteral(".Act.Position")).value(2).toDouble(), 25.0);
    QVERIFY(!other.lines().contains(QStringLiteral("CONNECTED")));

    unload();
    QVERIFY(sim->waitForLine(QStringLiteral("DISCONNECTED"), 10000));
    sim->clearRequests();
    load();
    QCOMPARE(value(QStringLiteral(".Link.Connected")).toBool(), true);
    QVERIFY(other.waitForLine(QStringLiteral("CONNECTED")));
    QCOMPARE(in()->zoneCount, 12);
    QCOMPARE(in()->groupSize, 6);
    QCOMPARE(in()->slaveCount, 2);
    QCOMPARE(values(QStringLiteral(".Set.Position")).size(), 12);
    QCOMPARE(values(QStringLiteral(".Set.Parameter.17")).size(), 2);
    QCOMPARE(values(QStringLiteral(".Act.Temperature")).size(), 12);

    other.clearRequests();
    pollOnce();
    QCOMPARE(heads(other.requests()), blocksOf(1, false, 6) + blocksOf(2, false, 6));
    // The other box's boards stand at 10 % + the zone.
    const TarnVArray set = values(QStringLiteral(".Set.Position"));
    const TarnVArray act = values(QStringLiteral(".Act.Position"));
    for (int z = 0; z < 12; ++z) {
        QCOMPARE(act.value(z).toDouble(), 10.0 + z);
        QCOMPARE(set.value(z).toDouble(), 10.0 + z);
    }
    other.clearRequests();
    pollOnce();
    const QVector<SteamBoxSim::Request> written = other.requests();
    QCOMPARE(heads(written), blocksOf(1, true, 6) + blocksOf(2, true, 6));
    for (int i = 0; i < 6; ++i) {
        QCOMPARE(written.at(0).values.at(i), 1000 + 100 * i);
        QCOMPARE(written.at(6).values.at(i), 1600 + 100 * i);
    }
    QCOMPARE(written.at(8).values.at(6), 50);  // parameter 17 of board 2
    QCOMPARE(written.at(8).values.at(7), 100); // parameter 18 of board 2
    QVERIFY(sim->requests().isEmpty());
}

// Boards that report their registers at the ends of 16 bits: positions and signed fields are read
// in two's complement, status registers as unsigned numbers that set their status bits, and a
// board's zero clears them again in the next cycle. The positions taken over go back to the boards
// as the very registers they reported; a setpoint asked for below 0 goes out in two's complement.
void TestTModBusCycle::registersAtTheirEdgesTakenOverAndWrittenBack()
{
    start(8);
    const int g = 8;
    // Positions of zones 0 … 3, the availability of zone 0 and 1, the drifting minimum of
    // zone 0, the temperature and the voltage of zone 1.
    QVERIFY(sim->setRegisters(1, 1999, {0x8000, 0x7FFF, 0xFFFF, 0}));
    QVERIFY(sim->setRegisters(1, 1999 + g, {0xFFFF, 0x8000}));
    QVERIFY(sim->setRegisters(1, 1999 + 12 * g, {0x8000}));
    QVERIFY(sim->setRegisters(1, 1999 + 18 * g + 1, {0x8000}));
    QVERIFY(sim->setRegisters(1, 1999 + 19 * g + 1, {0x7FFF}));
    pollOnce();
    QVERIFY(in()->takenOver());
    const QVector<double> positions = {-327.68, 327.67, -0.01, 0.0};
    for (int z = 0; z < positions.size(); ++z) {
        QCOMPARE(values(QStringLiteral(".Act.Position")).value(z).toDouble(), positions.at(z));
        QCOMPARE(values(QStringLiteral(".Set.Position")).value(z).toDouble(), positions.at(z));
    }
    QCOMPARE(values(QStringLiteral(".Act.Availability")).value(0).toInt(), 65535);
    QCOMPARE(values(QStringLiteral(".Act.Availability")).value(1).toInt(), 32768);
    QCOMPARE(values(QStringLiteral(".Act.StatusBits")).value(0).toInt() & 0x0001, 0x0001);
    QCOMPARE(values(QStringLiteral(".Act.DriftingMin")).value(0).toInt(), -32768);
    QCOMPARE(values(QStringLiteral(".Act.Temperature")).value(1).toDouble(), -327.68);
    QCOMPARE(values(QStringLiteral(".Act.Voltage")).value(1).toDouble(), 327.67);

    request(QStringLiteral(".Set.Position"), TarnVArray{-12.34}, 3);
    QVERIFY(sim->setRegisters(1, 1999 + g, {0}));
    sim->clearRequests();
    pollOnce();
    const QVector<SteamBoxSim::Request> rs = sim->requests();
    QCOMPARE(heads(rs), blocksOf(1, true));
    QCOMPARE(rs.at(0).values.mid(0, 4), (QVector<int>{0x8000, 0x7FFF, 0xFFFF, 65536 - 1234}));
    // The boards followed their setpoints and report them back unchanged.
    for (int z = 0; z < 3; ++z)
        QCOMPARE(values(QStringLiteral(".Act.Position")).value(z).toDouble(), positions.at(z));
    QCOMPARE(values(QStringLiteral(".Act.Position")).value(3).toDouble(), -12.34);
    QCOMPARE(values(QStringLiteral(".Act.Availability")).value(0).toInt(), 0);
    QCOMPARE(values(QStringLiteral(".Act.StatusBits")).value(0).toInt() & 0x0001, 0);
}

// A second board refuses its blocks after the first board took its writes, with requests of
// other kinds (text as telnet sends it, NaN, a number past int) and a scaling change queued
// around the cut: what the refused cycle did not send goes out once the link is made again, a
// value that is no finite number never reaches a register, and the second complete cycle sends
// no one-shot again.
void TestTModBusCycle::requestsOfOtherKindsOverARefusedCycle()
{
    start(16);
    pollOnce();
    QVERIFY(in()->takenOver());
    request(QStringLiteral(".Set.Position"), TarnVArray{QStringLiteral("33.5")}, 2);
    request(QStringLiteral(".Set.ResetFaults"), TarnVArray{1}, 9);
    request(QStringLiteral(".Set.MotorSpeed"), TarnVArray{std::numeric_limits<double>::quiet_NaN(), 3.0}, 4);
    request(QStringLiteral(".Set.Hysteresis"), TarnVArray{QStringLiteral("1.5")}, 10);
    request(QStringLiteral(".Set.PulsesFullStroke"), TarnVArray{qlonglong(1) << 33}, 11);
    // What a window showing the positions and the one-shots receives from here on.
    tarl::Subscription positions(harness->probe(), full(QStringLiteral(".Act.Position")), 0, 0);
    tarl::Subscription resets(harness->probe(), full(QStringLiteral(".Set.ResetFaults")), 0, 0);
    QSignalSpy actSpy(&positions, &tarl::SubscriberAbstract::UserUpdateSignal);
    QSignalSpy resetsSpy(&resets, &tarl::SubscriberAbstract::UserUpdateSignal);
    positions.Subscribe(QStringLiteral("test"));
    resets.Subscribe(QStringLiteral("test"));
    QTRY_VERIFY_WITH_TIMEOUT(!actSpy.isEmpty() && !resetsSpy.isEmpty(), 30000);
    actSpy.clear();
    resetsSpy.clear();
    QVERIFY(sim->command(QStringLiteral("fault exception 2")));
    sim->clearRequests();
    pollOnce();
    QCOMPARE(countLines(QStringLiteral("ModBus failed to write first block to slave: 2")), 1);
    QCOMPARE(value(QStringLiteral(".Link.Connected")).toBool(), false);
    QCOMPARE(values(QStringLiteral(".Set.ResetFaults")).value(9).toInt(), 1);
    QCOMPARE(values(QStringLiteral(".Act.Position")).value(2).toDouble(), 12.0);
    QCOMPARE(values(QStringLiteral(".Set.MotorSpeed")).value(4).toDouble(), 2.0);
    QCOMPARE(values(QStringLiteral(".Set.MotorSpeed")).value(5).toDouble(), 3.0);
    QCOMPARE(values(QStringLiteral(".Set.PulsesFullStroke")).value(11).toInt(), 300);

    // Changed while the line is down; a position written from outside is no reading.
    harness->requestUpdate(full(QStringLiteral(".Act.Position")), TarnVArray{QStringLiteral("77")}, 2);
    request(QStringLiteral(".Setup.PositionOffset"), TarnVArray{QStringLiteral("1")});
    request(QStringLiteral(".Setup.PositionSlope"), TarnVArray{std::numeric_limits<double>::infinity()});
    QCOMPARE(values(QStringLiteral(".Act.Position")).value(2).toDouble(), 12.0);
    QCOMPARE(value(QStringLiteral(".Setup.PositionSlope")).toDouble(), 100.0);

    QVERIFY(sim->command(QStringLiteral("clear")));
    reconnect();
    QCOMPARE(value(QStringLiteral(".Link.Connected")).toBool(), true);
    sim->clearRequests();
    pollOnce();
    QVector<SteamBoxSim::Request> rs = sim->requests();
    QCOMPARE(heads(rs), blocksOf(1, true) + blocksOf(2, true));
    for (int z = 0; z < 16; ++z) {
        const SteamBoxSim::Request& block1 = rs.at(z < 8 ? 0 : 6);
        const SteamBoxSim::Request& block2 = rs.at(z < 8 ? 1 : 7);
        const int i = z % 8;
        QCOMPARE(block1.values.at(i), z == 2 ? 3450 : 1100 + 100 * z);
        QCOMPARE(block1.values.at(8 + i), z == 9 ? 1 : 0);
        QCOMPARE(block2.values.at(32 + i), z == 10 ? 150 : 90);
        QCOMPARE(block2.values.at(40 + i), z == 5 ? 300 : 200);
        QCOMPARE(block2.values.at(48 + i), 300);
    }
    const TarnVArray act = values(QStringLiteral(".Act.Position"));
    for (int z = 0; z < 16; ++z)
        QCOMPARE(act.value(z).toDouble(), z == 2 ? 33.5 : 10.0 + z);
    QCOMPARE(values(QStringLiteral(".Set.ResetFaults")).value(9).toInt(), 0);
    // One update each, from the cut cycle nothing: the position moved in zone 2 only, the
    // one-shot taken in zone 9 only.
    QTRY_COMPARE_WITH_TIMEOUT(actSpy.size(), 1, 30000);
    QTRY_COMPARE_WITH_TIMEOUT(resetsSpy.size(), 1, 30000);
    QCOMPARE(actSpy.at(0).at(1).toInt(), 2);
    QCOMPARE(actSpy.at(0).at(0).value<TarnVArray>().size(), 1);
    QCOMPARE(actSpy.at(0).at(0).value<TarnVArray>().value(0).toDouble(), 33.5);
    QCOMPARE(resetsSpy.at(0).at(1).toInt(), 9);
    QCOMPARE(resetsSpy.at(0).at(0).value<TarnVArray>().size(), 1);

    sim->clearRequests();
    pollOnce();
    rs = sim->requests();
    QCOMPARE(heads(rs), blocksOf(1, true) + blocksOf(2, true));
    QCOMPARE(rs.at(6).values.at(8 + 1), 0);
    QCOMPARE(rs.at(0).values.at(2), 3450);
    QCOMPARE(countLines(QStringLiteral("ModBus polling cycle finished..")), 3);
}

// Two links to one serial-device server, which serves one connection at a time: the second
// link's connection is taken by the system but never served, so its cycle gets no answer and
// releases it, publishing nothing, while the first link polls on undisturbed. Once the first
// link is unloaded the second one gets through and takes over the positions the first one left
// the boards at.
void TestTModBusCycle::secondLinkToABusyServer()
{
    start(8);
    pollOnce();
    request(QStringLiteral(".Set.Position"), TarnVArray{44.0}, 1);
    sim->clearRequests();
    pollOnce();
    QCOMPARE(sim->requests().at(0).values.at(1), 4400);

    const QString other = QStringLiteral("steam2");
    const QString otherPrefix = other + QStringLiteral(".TModBus");
    auto* second = new TModBus;
    second->SetLocalPluginFileName(QStringLiteral("tarntmodbus.so"));
    const auto secondValue = [&](const char* suffix) {
        return tarl::test::observe(second, otherPrefix + QLatin1String(suffix)).values;
    };
    const auto pollSecond = [&] { runIn(second, [&] { second->instance()->LinkPollCycleTriggered(); }); };
    const tarl::PLUGINID secondId = harness->registerPlugin(second, other);
    QVERIFY(harness->requestUpdate(otherPrefix + QStringLiteral(".Link.PollCycle"), TarnVArray{30000}, 0));
    QVERIFY(harness->requestUpdate(otherPrefix + QStringLiteral(".Link.Timeout"), TarnVArray{0}, 0));
    QVERIFY(harness->requestUpdate(otherPrefix + QStringLiteral(".Link.Settings"), TarnVArray{sim->linkText()}, 0));
    harness->unload(secondId);
    second = new TModBus;
    second->SetLocalPluginFileName(QStringLiteral("tarntmodbus.so"));
    const tarl::PLUGINID againId = harness->registerPlugin(second, other);
    QCOMPARE(secondValue(".Link.Connected").value(0).toBool(), true);

    pollSecond();
    QCOMPARE(secondValue(".Link.Connected").value(0).toBool(), false);
    QCOMPARE(countLines(QStringLiteral("ModBus failed to read first block from slave: 1")), 1);
    QCOMPARE(secondValue(".Set.Position").value(1).toDouble(), 0.0);
    QCOMPARE(secondValue(".Act.Position").value(1).toDouble(), 0.0);
    QVERIFY(!second->instance()->takenOver());

    sim->clearRequests();
    pollOnce();
    QCOMPARE(heads(sim->requests()), blocksOf(1, true));
    QCOMPARE(values(QStringLiteral(".Link.Connected")).value(0).toBool(), true);
    QCOMPARE(values(QStringLiteral(".Act.Position")).value(1).toDouble(), 44.0);

    unload();
    QVERIFY(sim->waitForLine(QStringLiteral("DISCONNECTED"), 30000));
    runIn(second, [&] { second->instance()->ReconnectTimerTriggered(); });
    QCOMPARE(secondValue(".Link.Connected").value(0).toBool(), true);
    // The connection the second link gave up may come first: the server drops it at once.
    QTRY_VERIFY_WITH_TIMEOUT(sim->lines().count(QStringLiteral("CONNECTED")) >= 2, 30000);
    sim->clearRequests();
    pollSecond();
    QVERIFY(second->instance()->takenOver());
    QCOMPARE(heads(sim->requests()), blocksOf(1, false));
    QCOMPARE(secondValue(".Set.Position").value(1).toDouble(), 44.0);
    QCOMPARE(secondValue(".Set.Position").value(2).toDouble(), 12.0);
    sim->clearRequests();
    pollSecond();
    QCOMPARE(heads(sim->requests()), blocksOf(1, true));
    QCOMPARE(sim->requests().at(0).values.at(1), 4400);
    harness->unload(againId);
}

QTEST_MAIN(TestTModBusCycle)
#include "tst_tmodbuscycle.moc"
