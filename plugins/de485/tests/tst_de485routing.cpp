// The poll and the routing of the DE TCP/IP link on two simulated lines: which line gets
// which frames, what a line going down or coming up does to polling, the dispatch rules and
// the poll cycle bounds.

#include "de485testutil.h"
#include "delinesimulator.h"
#include "linkedrow.h"
#include "messagecapture.h"
#include "transceiver2.h"

#include <QElapsedTimer>

#include <atomic>
#include <limits>

using namespace de485test;
using desim::DeLineSimulator;
using tarl::test::PlatformHarness;

namespace {

// Lines retry every five seconds: a connection can take that long, more on a loaded machine.
constexpr int ConnectWaitMs = 30000;
// Bound of a wait for something that comes within a few poll cycles.
constexpr int EventWaitMs = 30000;

QString linkSetting(const DeLineSimulator& sim)
{
    return QStringLiteral("127.0.0.1:%1").arg(sim.port());
}

int heartbeatOf(PlatformHarness& harness)
{
    return valuesOf(harness, QStringLiteral("de1.DE485.Link.HeartBeat")).value(0).toInt();
}

} // namespace

class TestDe485Routing : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void eachLineCarriesItsZones();
    void lineDownStopsAllPolling();
    void dispatchRules();
    void pollCycleBounds_data();
    void pollCycleBounds();
    void pollCycleChangeNotAWholeNumber_data();
    void pollCycleChangeNotAWholeNumber();
    void pollWaitsForABusyLine();
    void linkedPollCycleLeftToItsSource();
    void unloadWhileAListIsOut();
    void actuatorMovedToTheOtherLineWhileAListIsOut();
    void lineLostWithASetpointOut();

private:
    // Stores 2 banks of `zones` zones on two lines pointing at the simulators and loads the link
    // (its id to *loaded); beforeLoad runs on the database just before that load.
    de485::DE485TcpIp* start(int pollCycle, int zones = 3, tarl::PLUGINID* loaded = nullptr,
                             const std::function<void(const QString&)>& beforeLoad = {});

    PlatformHarness* harness = nullptr;
    DeLineSimulator* line1 = nullptr;
    DeLineSimulator* line2 = nullptr;
    std::atomic<int> skippedTicks{0};
};

void TestDe485Routing::init()
{
    harness = new PlatformHarness;
    line1 = new DeLineSimulator;
    line2 = new DeLineSimulator;
    line1->addActuators({"A01", "A02", "A03", "D01"});
    line2->addActuators({"A01", "A02", "A03", "D02", "D03"});
    QVERIFY(line1->listen());
    QVERIFY(line2->listen());
    skippedTicks = 0;
}

void TestDe485Routing::cleanup()
{
    delete harness;
    delete line1;
    delete line2;
}

de485::DE485TcpIp* TestDe485Routing::start(int pollCycle, int zones, tarl::PLUGINID* loaded,
                                           const std::function<void(const QString&)>& beforeLoad)
{
    const QString db = harness->tempPath() + QStringLiteral("/de1.de485tcpip.db");
    tarl::PLUGINID id = 0;
    startLink(*harness, QStringLiteral("de1"), db, &id);
    harness->unload(id);
    {
        StoredSettings s(db);
        s.store(QStringLiteral(".System.NbrLinks"), {2}, QStringLiteral("int"));
        s.store(QStringLiteral(".NbrBanks"), {2}, QStringLiteral("int"));
        s.store(QStringLiteral(".NbrZones"), {zones}, QStringLiteral("int"));
    }
    // Two lines from the second load on: two addresses on loopback until the simulators' are stored.
    storeLineAddresses(db, {closedLoopbackLine(), closedLoopbackLine()});
    // The second load sizes the per-line and per-zone settings; then the lines are set.
    startLink(*harness, QStringLiteral("de1"), db, &id);
    harness->unload(id);
    {
        StoredSettings s(db);
        s.store(QStringLiteral(".Link.Settings"), {linkSetting(*line1), linkSetting(*line2)},
                QStringLiteral("QString"));
        s.store(QStringLiteral(".System.PollCycle"), {pollCycle}, QStringLiteral("int"));
        // No start-up chain: the polls' STATUS lists are what these tests look at.
        s.store(QStringLiteral(".MinimalProtocolOnly"), {true}, QStringLiteral("bool"));
    }
    if (beforeLoad)
        beforeLoad(db);
    de485::DE485TcpIp* plugin = startLink(*harness, QStringLiteral("de1"), db, &id);
    if (loaded)
        *loaded = id;
    withInstance(plugin, [this](de485::DE485TcpIpInstance* inst) {
        connect(
            inst, &de485::DE485TcpIpInstance::SignalTimeoutConnect, inst, [this] { ++skippedTicks; },
            Qt::DirectConnection);
    });
    return plugin;
}

void TestDe485Routing::eachLineCarriesItsZones()
{
    start(500);
    QTRY_VERIFY_WITH_TIMEOUT(line1->requests().size() >= 3 && line2->requests().size() >= 3, ConnectWaitMs);
    const QStringList bank{"[A01:STATUS]", "[A02:STATUS]", "[A03:STATUS]"};
    QCOMPARE(line1->requestTexts().mid(0, 3), bank);
    QCOMPARE(line2->requestTexts().mid(0, 3), bank);
    QCOMPARE(toList(valuesOf(*harness, QStringLiteral("de1.DE485.Link.Connected"))),
             (QVariantList{true, true}));
    QTRY_VERIFY_WITH_TIMEOUT(heartbeatOf(*harness) >= 1, EventWaitMs);

    // Polls follow; exactly the frames, no prefix, no terminator, one at a time. Every
    // zone answered, so each poll's STATUS list is followed by the ADC readings.
    QTRY_VERIFY_WITH_TIMEOUT(line1->requests().size() >= 18, EventWaitMs);
    const QStringList texts = line1->requestTexts().filter(QStringLiteral(":STATUS]"));
    for (int i = 0; i < 9; ++i)
        QCOMPARE(texts.at(i), bank.at(i % 3));

    // Every request of line 2 times out: the lists complete, the heart beat stands still. Line 2
    // stays silent until that has been seen, whichever request of a poll the silence began at:
    // from its 4th silent request on, any poll that still had an answer from it has ended.
    const QStringList line2Zones{"A01", "A02", "A03"};
    const int before = line2->requests().size();
    for (const QString& zone : line2Zones)
        line2->actuator(zone)->silent = true;
    QTRY_VERIFY_WITH_TIMEOUT(line2->requests().size() >= before + 4, EventWaitMs);
    const int beat = heartbeatOf(*harness);
    const int polled = line1->requests().size();
    // Two more polls: line 1 has its three each, line 2 its three time-outs each.
    QTRY_VERIFY_WITH_TIMEOUT(
        line1->requests().size() >= polled + 6 && line2->requests().size() >= before + 10, EventWaitMs);
    QCOMPARE(heartbeatOf(*harness), beat);
    // Line 2 answers again, and so the heart beat goes on.
    for (const QString& zone : line2Zones)
        line2->actuator(zone)->silent = false;
    QTRY_VERIFY_WITH_TIMEOUT(heartbeatOf(*harness) >= beat + 1, EventWaitMs);
    QVERIFY(line1->bytesIn() == qint64(line1->requestTexts().join(QString()).size()));
}

void TestDe485Routing::lineDownStopsAllPolling()
{
    line2->setRefusing(true);
    de485::DE485TcpIp* plugin = start(500);
    QTRY_COMPARE_WITH_TIMEOUT(line1->connectionCount(), 1, ConnectWaitMs);
    // Ticks come, but nothing is sent on either line while line 2 is down.
    QTRY_VERIFY_WITH_TIMEOUT(skippedTicks >= 2, EventWaitMs);
    QCOMPARE(line1->requests().size(), 0);
    QCOMPARE(toList(valuesOf(*harness, QStringLiteral("de1.DE485.Link.Connected"))),
             (QVariantList{true, false}));

    QElapsedTimer clock;
    line2->setRefusing(false);
    QTRY_COMPARE_WITH_TIMEOUT(line2->connectionCount(), 1, ConnectWaitMs);
    clock.start();
    // The next poll follows one second after the line came up.
    QTRY_VERIFY_WITH_TIMEOUT(line2->requests().size() >= 1, EventWaitMs);
    QVERIFY2(clock.elapsed() >= 700 && clock.elapsed() < 3000, qPrintable(QString::number(clock.elapsed())));
    QTRY_VERIFY_WITH_TIMEOUT(line1->requests().size() >= 3, EventWaitMs);

    // The simulator of line 2 stops: both lines stop until it is back and reconnected.
    line2->setRefusing(true);
    QTRY_COMPARE_WITH_TIMEOUT(toList(valuesOf(*harness, QStringLiteral("de1.DE485.Link.Connected"))),
                              (QVariantList{true, false}), EventWaitMs);
    // A list already under way on line 1 may finish. Once line 1 has done so, the ticks that
    // follow are skipped, and none of them may send anything while line 2 is down.
    bool idle = false;
    QTRY_VERIFY_WITH_TIMEOUT(
        (withInstance(plugin, [&](de485::DE485TcpIpInstance* i) { idle = i->transceiver(0)->isIdle(); }), idle),
        EventWaitMs);
    int ticks = skippedTicks;
    QTRY_VERIFY_WITH_TIMEOUT(skippedTicks >= ticks + 2, EventWaitMs);
    const int sent = line1->requests().size();
    ticks = skippedTicks;
    QTRY_VERIFY_WITH_TIMEOUT(skippedTicks >= ticks + 3, EventWaitMs);
    QCOMPARE(line1->requests().size(), sent);
    line2->setRefusing(false);
    QTRY_COMPARE_WITH_TIMEOUT(line2->connectionCount(), 2, ConnectWaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(line1->requests().size() >= sent + 3, EventWaitMs);
    QTRY_COMPARE_WITH_TIMEOUT(toList(valuesOf(*harness, QStringLiteral("de1.DE485.Link.Connected"))),
                              (QVariantList{true, true}), EventWaitMs);
}

void TestDe485Routing::dispatchRules()
{
    de485::DE485TcpIp* plugin = start(60000);
    // One poll at start, then none for a minute: the lists below are the only traffic.
    QTRY_VERIFY_WITH_TIMEOUT(heartbeatOf(*harness) >= 1, ConnectWaitMs + 3000);
    line1->clearLog();
    line2->clearLog();

    withInstance(plugin, [](de485::DE485TcpIpInstance* inst) {
        const TarnVArray frames{"1>[D01:STATUS]", "2>[D02:STATUS]", "3>[D03:STATUS]", "0>[D04:STATUS]",
                                "x>[D05:STATUS]", "[D06:STATUS]",   QVariant()};
        QCOMPARE(toStrings(inst->SplitFramesByLink(0, frames)), QStringList{"[D01:STATUS]"});
        QCOMPARE(toStrings(inst->SplitFramesByLink(1, frames)),
                 (QStringList{"[D02:STATUS]", "[D03:STATUS]"}));
        QVERIFY(!inst->isSequenceRunning());
        QVERIFY(inst->DispatchLinkFrames(de485::KC_DE_STATUS, frames));
        QCOMPARE(inst->expectedCompletionCount(), 3);
        // A second dispatch while the first runs is refused and leaves it alone.
        QVERIFY(!inst->DispatchLinkFrames(de485::KC_DE_STATUS, TarnVArray{"1>[D01:STATUS]"}));
        QVERIFY(inst->isSequenceRunning());
        QCOMPARE(inst->expectedCompletionCount(), 3);
    });
    QTRY_COMPARE_WITH_TIMEOUT(line2->requestTexts(), (QStringList{"[D02:STATUS]", "[D03:STATUS]"}), EventWaitMs);
    QCOMPARE(line1->requestTexts(), QStringList{"[D01:STATUS]"});
    bool running = true;
    QTRY_VERIFY_WITH_TIMEOUT(
        (withInstance(plugin, [&](de485::DE485TcpIpInstance* i) { running = i->isSequenceRunning(); }),
         !running),
        EventWaitMs);

    // A list that names no line still ends: the sequence is given up after its grace.
    withInstance(plugin, [](de485::DE485TcpIpInstance* inst) {
        QVERIFY(inst->DispatchLinkFrames(de485::KC_DE_STATUS, TarnVArray{"0>[D01:STATUS]"}));
        QCOMPARE(inst->expectedCompletionCount(), 0);
    });
    QElapsedTimer clock;
    clock.start();
    QTRY_VERIFY_WITH_TIMEOUT(
        (withInstance(plugin, [&](de485::DE485TcpIpInstance* i) { running = i->isSequenceRunning(); }),
         !running),
        EventWaitMs);
    QVERIFY(clock.elapsed() >= 700);
    QCOMPARE(line1->requests().size(), 1);
}

void TestDe485Routing::pollCycleBounds_data()
{
    QTest::addColumn<int>("stored");
    QTest::addColumn<int>("used");
    QTest::newRow("100 becomes 500") << 100 << 500;
    QTest::newRow("120000 becomes 60000") << 120000 << 60000;
    QTest::newRow("2500 kept") << 2500 << 2500;
    // No period at all, or one that runs backwards: the shortest there is, not a timer firing
    // as fast as it can.
    QTest::newRow("0 becomes 500") << 0 << 500;
    QTest::newRow("-1000 becomes 500") << -1000 << 500;
    QTest::newRow("most negative int becomes 500") << std::numeric_limits<int>::min() << 500;
}

void TestDe485Routing::pollCycleBounds()
{
    QFETCH(int, stored);
    QFETCH(int, used);
    de485::DE485TcpIp* plugin = start(stored);
    // The first tick, one second after the start, takes the cycle in hand.
    QTRY_COMPARE_WITH_TIMEOUT(
        valuesOf(*harness, QStringLiteral("de1.DE485.System.PollCycle")).value(0).toInt(), used, EventWaitMs);
    int interval = 0;
    QTRY_VERIFY_WITH_TIMEOUT(
        (withInstance(plugin, [&](de485::DE485TcpIpInstance* i) { interval = i->pollInterval(); }),
         interval == used),
        EventWaitMs);
}

void TestDe485Routing::pollCycleChangeNotAWholeNumber_data()
{
    QTest::addColumn<QVariant>("requested");
    QTest::addColumn<QString>("link"); // the source an installer linked the setting to, if any
    QTest::addColumn<QString>("said"); // the refusal's trace line, where a row checks it
    QTest::newRow("NaN") << QVariant(std::numeric_limits<double>::quiet_NaN()) << QString() << QString();
    QTest::newRow("infinity") << QVariant(std::numeric_limits<double>::infinity()) << QString() << QString();
    QTest::newRow("real beyond int") << QVariant(4294967796.0) << QString() << QString();
    QTest::newRow("64-bit beyond int") << QVariant(qlonglong(4294967796LL)) << QString() << QString();
    QTest::newRow("text") << QVariant(QStringLiteral("fast")) << QString()
                          << "poll cycle 'fast' refused, 2500 ms kept";
    // An empty number (a client asking for no value) Qt reads as 0, clamped into 500 ms.
    QTest::newRow("empty number") << QVariant(QVariant::Int) << QString() << QString();
    // Qt reads a number written beyond a double as infinity and says it is none.
    QTest::newRow("text beyond a double") << QVariant(QStringLiteral("1e400")) << QString() << QString();
    // Qt reads a switch as 0 or 1, clamped into the fastest poll.
    QTest::newRow("switch") << QVariant(true) << QString() << QString();
    // What reads as a place holder is shown as it came, not filled with the period.
    QTest::newRow("text with a place holder") << QVariant(QStringLiteral("fast%2")) << QString()
                                              << "poll cycle 'fast%2' refused, 2500 ms kept";
    // A link whose source is not loaded, or that names another publication of the plug-in itself
    // (which the link does not follow), hands nothing on: the setting is not left to a source.
    QTest::newRow("linked to a source not loaded") << QVariant(QStringLiteral("fast")) << "absent.Value" << QString();
    QTest::newRow("linked to its own plug-in") << QVariant(std::numeric_limits<double>::quiet_NaN())
                                               << "de1.DE485.System.NbrLinks" << QString();
}

// A poll cycle that no int holds leaves the period in force; it is not cut to its low bits or
// turned into 0 and then clamped into a period nobody asked for.
void TestDe485Routing::pollCycleChangeNotAWholeNumber()
{
    QFETCH(QVariant, requested);
    QFETCH(QString, link);
    QFETCH(QString, said);
    tarl::test::MessageCapture trace("tarn.de485tcpip");
    de485::DE485TcpIp* plugin = start(2500, 3, nullptr, [&](const QString& db) {
        if (!link.isEmpty())
            QVERIFY(tarl::test::linkRow(db, QStringLiteral(".System.PollCycle"), link));
    });
    int interval = 0;
    QTRY_VERIFY_WITH_TIMEOUT(
        (withInstance(plugin, [&](de485::DE485TcpIpInstance* i) { interval = i->pollInterval(); }),
         interval == 2500),
        EventWaitMs);
    QVERIFY(harness->requestUpdate(QStringLiteral("de1.DE485.System.PollCycle"), {requested}, 0));
    // The next tick reads the setting again; it comes at most one period later.
    const int before = heartbeatOf(*harness);
    QTRY_VERIFY_WITH_TIMEOUT(heartbeatOf(*harness) >= before + 2, ConnectWaitMs + 8000);
    withInstance(plugin, [&](de485::DE485TcpIpInstance* i) { interval = i->pollInterval(); });
    QCOMPARE(interval, 2500);
    // The setting shows the period in force again.
    QCOMPARE(valuesOf(*harness, QStringLiteral("de1.DE485.System.PollCycle")).value(0), QVariant(2500));
    if (!said.isEmpty())
        QVERIFY2(!trace.containing(said).isEmpty(),
                 qPrintable(trace.containing(QStringLiteral("poll cycle")).join('\n')));
}

// A line that came up again ends the running sequence, while the other line may still be working
// through its part of it. The next poll waits for that line: a STATUS list sent to the other
// line alone would be taken for the whole system, with half its zones gone.
void TestDe485Routing::pollWaitsForABusyLine()
{
    constexpr int Zones = 10;
    for (int z = 4; z <= Zones; ++z) {
        const QString id = QStringLiteral("A%1").arg(z, 2, 10, QLatin1Char('0'));
        line1->addActuator(id);
        line2->addActuator(id);
    }
    start(500, Zones);
    QTRY_VERIFY_WITH_TIMEOUT(heartbeatOf(*harness) >= 1, ConnectWaitMs + 3000);

    // Line 1 answers every request late, within its time-out: a list takes it about 8 s, longer
    // than line 2 takes to come back (one reconnect period) and the poll after it (one second).
    QList<desim::Action> late;
    for (int i = 0; i < 100; ++i)
        late << desim::Action{desim::Action::Late, 800, QByteArray()};
    line1->script(late);
    const QString first = QStringLiteral("[A01:STATUS]");
    bool listStarted = false;
    int inList = 0;
    bool line1Done = false;
    bool line2Dropped = false;
    bool line2Polled = false;
    bool line1DoneAtLine2Poll = false;
    connect(line1, &DeLineSimulator::requestReceived, this, [&](const QString& text) {
        if (text == first && !listStarted) {
            listStarted = true;
            inList = 0;
        }
        if (listStarted && ++inList == Zones)
            line1Done = true;
    });
    connect(line2, &DeLineSimulator::requestReceived, this, [&] {
        if (line2Dropped && !line2Polled) {
            line2Polled = true;
            line1DoneAtLine2Poll = line1Done;
        }
    });
    QTRY_VERIFY_WITH_TIMEOUT(listStarted, EventWaitMs);
    line2->dropConnections();
    line2Dropped = true;
    QTRY_VERIFY_WITH_TIMEOUT(line2Polled, EventWaitMs);
    QVERIFY2(line1DoneAtLine2Poll, qPrintable(QStringLiteral("line 2 polled while line 1 was at request "
                                                             "%1 of %2 of its list")
                                                  .arg(inList)
                                                  .arg(Zones)));
}

// An installer may link the poll cycle to another plug-in's publication. A cycle out of bounds
// there is clamped for the poll, but not written back: that would send it on to the source, over
// the value the source holds, at every tick.
void TestDe485Routing::linkedPollCycleLeftToItsSource()
{
    tarl::PLUGINID machineId = -1;
    tarl::test::FakePublisher* machine = tarl::test::startLinkSource(
        *harness, QStringLiteral("machine"), int(QVariant::Int), QVariant(100), &machineId);
    tarl::PLUGINID id = -1;
    de485::DE485TcpIp* plugin = start(2500, 3, &id, [](const QString& db) {
        QVERIFY(tarl::test::linkRow(db, QStringLiteral(".System.PollCycle"), QStringLiteral("machine.Value")));
    });
    // The first tick, one second after the start, takes the source's cycle, clamped.
    int interval = 0;
    QTRY_VERIFY_WITH_TIMEOUT(
        (withInstance(plugin, [&](de485::DE485TcpIpInstance* i) { interval = i->pollInterval(); }),
         interval == 500),
        EventWaitMs);
    // Some more ticks: each reads the setting again.
    const int ticks = skippedTicks;
    const int before = heartbeatOf(*harness);
    QTRY_VERIFY_WITH_TIMEOUT(skippedTicks + heartbeatOf(*harness) >= ticks + before + 2, ConnectWaitMs + 8000);
    const QString written = tarl::test::writtenIntoSource(plugin, machine, QVariant(100));
    QVERIFY2(written.isEmpty(), qPrintable(written));
    QCOMPARE(valuesOf(*harness, QStringLiteral("de1.DE485.System.PollCycle")).value(0).toString(),
             QStringLiteral("100"));
    harness->unload(id);
    harness->unload(machineId);
}

// Unloaded while both lines wait for an answer: the link goes without waiting for the lists,
// and closes its lines.
void TestDe485Routing::unloadWhileAListIsOut()
{
    QList<desim::Action> silence;
    for (int i = 0; i < 20; ++i)
        silence << desim::Action{desim::Action::Silent, 0, QByteArray()};
    line1->script(silence);
    line2->script(silence);
    tarl::PLUGINID id = -1;
    start(500, 3, &id);
    QTRY_VERIFY_WITH_TIMEOUT(line1->requests().size() >= 1 && line2->requests().size() >= 1, ConnectWaitMs);
    QCOMPARE(line1->clientCount(), 1);
    QElapsedTimer clock;
    clock.start();
    harness->unload(id);
    QVERIFY2(clock.elapsed() < 5000, qPrintable(QString::number(clock.elapsed())));
    QTRY_COMPARE_WITH_TIMEOUT(line1->clientCount() + line2->clientCount(), 0, EventWaitMs);
}

// The actuator of zone 1 moves to the second line while the slow first line still works on a list
// that asks the old one: from then on its requests go to the second line, and the answer the old
// actuator gives on the first line is nobody's.
void TestDe485Routing::actuatorMovedToTheOtherLineWhileAListIsOut()
{
    line1->actuator(QStringLiteral("A01"))->position = 111;
    line2->actuator(QStringLiteral("D02"))->position = 321;
    line2->actuator(QStringLiteral("A01"))->position = 222;
    // About half a second a frame: a list of three is out most of the time.
    line1->setBaudRate(600);
    start(500);
    const QString feedbacks = QStringLiteral("de1.DE485.Actuator.Feedbacks");
    bool ok = false;
    harness->waitForValue(
        feedbacks, [](const TarnVArray& v, int index) { return index == 0 && v.value(0).toDouble() == 111.0; },
        EventWaitMs, &ok);
    QVERIFY(ok);
    QTRY_VERIFY_WITH_TIMEOUT(line1->requestTexts().contains(QStringLiteral("[A01:STATUS]")), EventWaitMs);
    QVERIFY(requestAndSettle(*harness, QStringLiteral("de1.DE485.Actuator.Mapping"),
                             TarnVArray{QStringLiteral("D02:2")}, 0));
    harness->waitForValue(
        feedbacks, [](const TarnVArray& v, int index) { return index == 0 && v.value(0).toDouble() == 321.0; },
        EventWaitMs, &ok);
    QVERIFY(ok);
    // A list built after the change has been answered: every list out before it is done.
    line1->clearLog();
    line2->clearLog();
    // Two more polls of the second line's new actuator; the first line is not asked for it again.
    QTRY_VERIFY_WITH_TIMEOUT(line2->requestTexts().count(QStringLiteral("[D02:STATUS]")) >= 2, EventWaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(line1->requestTexts().count(QStringLiteral("[A02:STATUS]")) >= 2, EventWaitMs);
    QVERIFY(!line1->requestTexts().contains(QStringLiteral("[A01:STATUS]")));
    // Zone 1 of the second bank (A01 of the second line) and zone 1 keep their own answers apart.
    const TarnVArray now = valuesOf(*harness, feedbacks);
    QCOMPARE(now.value(0).toDouble(), 321.0);
    QCOMPARE(now.value(3).toDouble(), 222.0);
}


// A story: a setpoint goes out on line 2 and the line closes instead of answering it; while the
// line is away another setpoint is written for line 1 and the poll cycle is asked to be NaN.
// When the line is back, both setpoints are held, reached and left alone, every zone is OK
// again, both lines show as connected and the heart beat goes on at the period in force.
void TestDe485Routing::lineLostWithASetpointOut()
{
    start(500);
    QTRY_VERIFY_WITH_TIMEOUT(heartbeatOf(*harness) >= 1, ConnectWaitMs);
    const QString pre = QStringLiteral("de1.DE485");
    QVERIFY(harness->requestUpdate(pre + QStringLiteral(".Actuator.ServiceMode"),
                                   TarnVArray{false, false, false, false, false, false}, 0));
    QTRY_VERIFY_WITH_TIMEOUT(toList(valuesOf(*harness, pre + QStringLiteral(".Actuator.ZoneStatus"))) ==
                                 (QVariantList{0, 0, 0, 0, 0, 0}),
                             EventWaitMs);

    // The first SET POINT on line 2 is taken by its actuator, but the line closes before the answer.
    bool closed = false;
    const QMetaObject::Connection closer = connect(line2, &DeLineSimulator::requestReceived, this, [&](const QString& text) {
        if (!closed && text.contains(QStringLiteral("SET POINT"))) {
            closed = true;
            line2->setRefusing(true);
            line2->scriptAction({desim::Action::Close, 0, {}});
        }
    }, Qt::DirectConnection);
    QVERIFY(harness->requestUpdate(pre + QStringLiteral(".Actuator.Setpoints"), TarnVArray{60.0}, 4));
    QTRY_VERIFY_WITH_TIMEOUT(closed, EventWaitMs);
    QTRY_COMPARE_WITH_TIMEOUT(toList(valuesOf(*harness, pre + QStringLiteral(".Link.Connected"))),
                              (QVariantList{true, false}), EventWaitMs);
    QTRY_COMPARE_WITH_TIMEOUT(toList(valuesOf(*harness, pre + QStringLiteral(".Actuator.ZoneStatus"))),
                              (QVariantList{2, 2, 2, 2, 2, 2}), EventWaitMs);

    // While line 2 is away.
    QVERIFY(requestAndSettle(*harness, pre + QStringLiteral(".Actuator.Setpoints"), TarnVArray{55.0}, 1));
    QVERIFY(requestAndSettle(*harness, pre + QStringLiteral(".System.PollCycle"),
                             TarnVArray{std::numeric_limits<double>::quiet_NaN()}, 0));
    const int skipped = skippedTicks;
    QTRY_VERIFY_WITH_TIMEOUT(skippedTicks >= skipped + 2, EventWaitMs);

    line1->clearLog();
    line2->clearLog();
    line2->setRefusing(false);
    QTRY_COMPARE_WITH_TIMEOUT(toList(valuesOf(*harness, pre + QStringLiteral(".Link.Connected"))),
                              (QVariantList{true, true}), ConnectWaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(valuesOf(*harness, pre + QStringLiteral(".Actuator.Feedbacks")).value(1).toDouble() == 55.0 &&
                                 valuesOf(*harness, pre + QStringLiteral(".Actuator.Feedbacks")).value(4).toDouble() == 60.0,
                             EventWaitMs);
    QTRY_COMPARE_WITH_TIMEOUT(toList(valuesOf(*harness, pre + QStringLiteral(".Actuator.ZoneStatus"))),
                              (QVariantList{0, 0, 0, 0, 0, 0}), EventWaitMs);
    const TarnVArray setpoints = valuesOf(*harness, pre + QStringLiteral(".Actuator.Setpoints"));
    QCOMPARE(setpoints.value(1).toDouble(), 55.0);
    QCOMPARE(setpoints.value(4).toDouble(), 60.0);
    QCOMPARE(valuesOf(*harness, pre + QStringLiteral(".System.PollCycle")).value(0).toInt(), 500);

    // Reached: the polls that follow send no more setpoints, and the heart beat goes on.
    const int beat = heartbeatOf(*harness);
    const int sp1 = line1->requestTexts().filter(QStringLiteral("SET POINT")).size();
    const int sp2 = line2->requestTexts().filter(QStringLiteral("SET POINT")).size();
    const int polls = line2->requestTexts().filter(QStringLiteral(":STATUS]")).size();
    QTRY_VERIFY_WITH_TIMEOUT(line2->requestTexts().filter(QStringLiteral(":STATUS]")).size() >= polls + 9,
                             EventWaitMs);
    QVERIFY(heartbeatOf(*harness) >= beat + 2);
    QCOMPARE(line1->requestTexts().filter(QStringLiteral("SET POINT")).size(), sp1);
    QCOMPARE(line2->requestTexts().filter(QStringLiteral("SET POINT")).size(), sp2);
    // Line 2's actuator took its setpoint before the line closed: at most it is sent once more.
    QVERIFY(sp2 <= 1);
    disconnect(closer);
}

QTEST_MAIN(TestDe485Routing)
#include "tst_de485routing.moc"
