// The TCP link of the Voith LVM link to its serial-device server: settings parsing, connecting
// from the stored settings, reconnecting after the server restarts, writing, the heart beat,
// the end-of-cycle setup check and the state left behind by Unload.

#include "ringtestutil.h"

#include "lvmring.h"
#include "serialserverpeer.h"

#include <QDir>
#include <QFile>
#include <QMutex>
#include <QTcpServer>
#include <QTcpSocket>

#include <limits>

using namespace lvmtest;
using lvmsim::SerialServerPeer;
using tarl::test::PlatformHarness;

namespace {

// Trace lines of the link, captured from every thread.
QMutex traceMutex;
QStringList traceLines;
QtMessageHandler previousHandler = nullptr;

void captureTrace(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    {
        QMutexLocker locker(&traceMutex);
        traceLines << text;
    }
    if (previousHandler)
        previousHandler(type, context, text);
}

QStringList tracesWith(const QString& part)
{
    QMutexLocker locker(&traceMutex);
    QStringList out;
    for (const QString& line : traceLines)
        if (line.contains(part))
            out << line.section(QLatin1Char(' '), 2);
    return out;
}

// Every update a publication of the link makes, recorded in the plug-in's thread.
class UpdateLog {
public:
    UpdateLog(tarl::Publication* p)
    {
        c = QObject::connect(
            p, &tarl::Publication::NotifyUpdateSignal, p,
            [this](tarl::PLUGINID, tarl::TARNID, const TarnVArray& v, int, int, const QVariant&) {
                QMutexLocker locker(&mutex);
                lines << render(v);
            },
            Qt::DirectConnection);
    }
    ~UpdateLog() { QObject::disconnect(c); }
    QStringList take()
    {
        QMutexLocker locker(&mutex);
        QStringList out = lines;
        lines.clear();
        return out;
    }

private:
    QMetaObject::Connection c;
    QMutex mutex;
    QStringList lines;
};

// Whether a repeating timer of the link runs at the period (the poll timer; the link's other
// repeating timers run at 10 ms, 1 s and the reconnect period).
bool pollTimerAt(VoithLvmInstance* lvm, int period)
{
    for (QTimer* t : lvm->findChildren<QTimer*>())
        if (t->isActive() && !t->isSingleShot() && t->interval() == period)
            return true;
    return false;
}

} // namespace

class TestVoithLvmLink : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void parseSettings_data();
    void parseSettings();
    void connectsAndReconnects();
    void emptySettingsNeverConnect();
    void storedSettingsThatAreNoText_data();
    void storedSettingsThatAreNoText();
    void settingsRequestedForTheNextLoad_data();
    void settingsRequestedForTheNextLoad();
    void heartBeat();
    void linkStateIsTheLinksAlone_data();
    void linkStateIsTheLinksAlone();
    void pollCycleWrittenAgainKeepsPolling();
    void setupCheck();
    void enableWaitsForMissingZone_data();
    void enableWaitsForMissingZone();
    void serverThatStopsReading_data();
    void serverThatStopsReading();
    void serverGoneMidReply();
    void settingsThroughARestartOfTheServer();
    void zoneCountChangedWhileRunning();
    void storeInAnotherPlace_data();
    void storeInAnotherPlace();
};

void TestVoithLvmLink::initTestCase()
{
    previousHandler = qInstallMessageHandler(captureTrace);
}

void TestVoithLvmLink::cleanupTestCase()
{
    qInstallMessageHandler(previousHandler);
}

void TestVoithLvmLink::parseSettings_data()
{
    QTest::addColumn<QString>("settings");
    QTest::addColumn<QString>("host");
    QTest::addColumn<int>("port");

    QTest::newRow("host alone uses the echo port") << "10.0.0.5"
                                                   << "10.0.0.5" << 7;
    QTest::newRow("host and port") << "10.0.0.5:4001"
                                   << "10.0.0.5" << 4001;
    QTest::newRow("port that is no number") << "10.0.0.5:x"
                                            << "10.0.0.5" << 0;
    QTest::newRow("port beyond 65535") << "10.0.0.5:70000"
                                       << "10.0.0.5" << 0;
    QTest::newRow("only the first colon separates") << "host:12:13"
                                                    << "host" << 0;
}

void TestVoithLvmLink::parseSettings()
{
    QFETCH(QString, settings);
    QFETCH(QString, host);
    QFETCH(int, port);
    QString h;
    quint16 p = 1;
    VoithLvmInstance::ParseLinkSettings(settings, h, p);
    QCOMPARE(h, host);
    QCOMPARE(int(p), port);
}

void TestVoithLvmLink::connectsAndReconnects()
{
    SerialServerPeer peer(SerialServerPeer::Silent);
    QVERIFY(peer.start());
    PlatformHarness h;
    const QString db = h.tempPath() + QStringLiteral("/l.voithlvm.db");
    tarl::PLUGINID id = -1;
    VoithLvm* plugin =
        loadWithStored(h, QStringLiteral("L"), db,
                       {{{".Link.Settings", QStringLiteral("127.0.0.1:%1").arg(peer.port())}}}, &id);
    const QString connected = QStringLiteral("L.VoithLVM.Link.Connected");
    auto isConnected = [&](bool want) {
        bool ok = false;
        h.waitForValue(
            connected, [want](const TarnVArray& v, int) { return !v.isEmpty() && v[0].toBool() == want; },
            30000, &ok);
        return ok;
    };
    // The first attempt is made at construction.
    QVERIFY(isConnected(true));
    QTRY_COMPARE_WITH_TIMEOUT(peer.connectionCount(), 1, 30000);
    QVERIFY(!tracesWith(QStringLiteral("connected to IP:port")).isEmpty());

    // Writing reaches the server; empty data writes nothing.
    bool written = false, emptyWritten = true;
    withInstance(plugin, [&](VoithLvmInstance* lvm) {
        written = lvm->WriteToSocket(QByteArray("\x02"
                                                "01A:00\x03",
                                                8));
        emptyWritten = lvm->WriteToSocket(QByteArray());
    });
    QVERIFY(written);
    QVERIFY(!emptyWritten);
    QTRY_COMPARE_WITH_TIMEOUT(peer.received(),
                              QByteArray("\x02"
                                         "01A:00\x03",
                                         8),
                              30000);

    // The server restarts: the link goes down, and comes back at the next reconnect tick.
    withInstance(plugin, [](VoithLvmInstance* lvm) { lvm->setReconnectPeriod(100); });
    peer.stop();
    QVERIFY(isConnected(false));
    withInstance(plugin, [&](VoithLvmInstance* lvm) { QVERIFY(!lvm->WriteToSocket(QByteArray("x"))); });
    QVERIFY(peer.start(peer.port()));
    QVERIFY(isConnected(true));
    QTRY_COMPARE_WITH_TIMEOUT(peer.connectionCount(), 2, 30000);
    h.unload(id);
}

void TestVoithLvmLink::emptySettingsNeverConnect()
{
    PlatformHarness h;
    tarl::PLUGINID id = -1;
    {
        QMutexLocker locker(&traceMutex);
        traceLines.clear();
    }
    VoithLvm* plugin = loadWithStored(h, QStringLiteral("E"), h.tempPath() + QStringLiteral("/e.voithlvm.db"),
                                      {{{".Link.Settings", QString()}}}, &id);
    {
        QMutexLocker locker(&traceMutex);
        traceLines.clear();
    }
    withInstance(plugin, [](VoithLvmInstance* lvm) {
        QCOMPARE(lvm->linkSettingsText(), QString());
        lvm->ReconnectTimerTriggered();
    });
    QCOMPARE(tracesWith(QStringLiteral("connecting to")), QStringList());
    QCOMPARE(valuesOf(plugin, ".Link.Connected"), QStringLiteral("false"));
    h.unload(id);
}

// What a link-settings publication holds now: its value as text and whether it is one.
static QPair<QString, bool> heldSettings(VoithLvm* plugin)
{
    QPair<QString, bool> out;
    withInstance(plugin, [&](VoithLvmInstance* lvm) {
        QVariant v;
        lvm->publication(QStringLiteral(".Link.Settings"))->RequestData(v, 0);
        out = qMakePair(v.toString(), v.userType() == QMetaType::QString);
    });
    return out;
}

void TestVoithLvmLink::storedSettingsThatAreNoText_data()
{
    QTest::addColumn<QVariant>("stored");
    // The decimal form of the loopback address: read as a host name it is 127.0.0.1.
    QTest::newRow("a number") << QVariant(2130706433);
    QTest::newRow("a fraction") << QVariant(2130706433.0);
    QTest::newRow("a switch") << QVariant(true);
}

// The address and port are read at load only. A stored row that is no text (a number, a
// switch) names no device server: read as text it would be looked up as the host "2130706433" or
// "true". The server as delivered is taken, shown and stored as text instead.
void TestVoithLvmLink::storedSettingsThatAreNoText()
{
    QFETCH(QVariant, stored);
    PlatformHarness h;
    const QString db = h.tempPath() + QStringLiteral("/n.voithlvm.db");
    tarl::PLUGINID id = -1;
    VoithLvm* plugin = loadWithStored(h, QStringLiteral("N"), db, {{{".Link.Settings", stored}}}, &id);
    const QString delivered = QStringLiteral("127.0.0.1:7");
    withInstance(plugin, [&](VoithLvmInstance* lvm) { QCOMPARE(lvm->linkSettingsText(), delivered); });
    QCOMPARE(heldSettings(plugin), qMakePair(delivered, true));
    // The row is mended: the next load reads the text.
    h.unload(id);
    plugin = loadLink(h, QStringLiteral("N"), db, &id);
    withInstance(plugin, [&](VoithLvmInstance* lvm) { QCOMPARE(lvm->linkSettingsText(), delivered); });
    QCOMPARE(heldSettings(plugin), qMakePair(delivered, true));
    QVERIFY(tracesWith(QStringLiteral("name no device server")).size() >= 1);
    h.unload(id);
}

void TestVoithLvmLink::settingsRequestedForTheNextLoad_data()
{
    QTest::addColumn<QVariant>("requested");
    QTest::addColumn<QString>("nextLoad");
    const QString inForce = QStringLiteral("127.0.0.1:1");
    QTest::newRow("text taken") << QVariant(QStringLiteral("127.0.0.1:2")) << QStringLiteral("127.0.0.1:2");
    QTest::newRow("empty text taken") << QVariant(QString(QLatin1String(""))) << QString();
    // The decimal form of the loopback address (see above).
    QTest::newRow("a number") << QVariant(2130706433) << inForce;
    QTest::newRow("a switch") << QVariant(false) << inForce;
}

// A change of the link settings is taken at the next load. One that names no device server is
// refused when it is made, and the text the next load takes is shown again: left standing, it
// would be stored and looked up as a host name at that load.
void TestVoithLvmLink::settingsRequestedForTheNextLoad()
{
    QFETCH(QVariant, requested);
    QFETCH(QString, nextLoad);
    PlatformHarness h;
    const QString db = h.tempPath() + QStringLiteral("/r.voithlvm.db");
    tarl::PLUGINID id = -1;
    // Nothing listens on port 1: the link keeps trying, and the settings wait for the next load.
    VoithLvm* plugin =
        loadWithStored(h, QStringLiteral("R"), db, {{{".Link.Settings", QStringLiteral("127.0.0.1:1")}}}, &id);
    QVERIFY(h.requestUpdate(QStringLiteral("R.VoithLVM.Link.Settings"), TarnVArray{requested}, 0));
    // A later request, carried out once the one above has been.
    QVERIFY(h.requestUpdate(QStringLiteral("R.VoithLVM.Link.PollCycle"), TarnVArray{700}, 0));
    int cycle = 0;
    QTRY_VERIFY_WITH_TIMEOUT(
        (withInstance(plugin, [&](VoithLvmInstance* lvm) { cycle = lvm->pollCycle; }), cycle == 700), 30000);
    // The link goes on with the settings it was loaded with.
    withInstance(plugin, [](VoithLvmInstance* lvm) {
        QCOMPARE(lvm->linkSettingsText(), QStringLiteral("127.0.0.1:1"));
    });
    QCOMPARE(heldSettings(plugin), qMakePair(nextLoad, true));
    h.unload(id);
    plugin = loadLink(h, QStringLiteral("R"), db, &id);
    withInstance(plugin, [&](VoithLvmInstance* lvm) { QCOMPARE(lvm->linkSettingsText(), nextLoad); });
    QCOMPARE(heldSettings(plugin), qMakePair(nextLoad, true));
    h.unload(id);
}

void TestVoithLvmLink::heartBeat()
{
    SerialServerPeer peer(SerialServerPeer::Silent);
    QVERIFY(peer.start());
    PlatformHarness h;
    tarl::PLUGINID id = -1;
    VoithLvm* plugin =
        loadWithStored(h, QStringLiteral("H"), h.tempPath() + QStringLiteral("/h.voithlvm.db"),
                       {{{".Link.Settings", QStringLiteral("127.0.0.1:%1").arg(peer.port())}}}, &id);
    QTRY_COMPARE_WITH_TIMEOUT(peer.openConnections(), 1, 30000);
    tarl::Publication* beat = nullptr;
    tarl::Publication* link = nullptr;
    withInstance(plugin, [&](VoithLvmInstance* lvm) {
        beat = lvm->publication(QStringLiteral(".Link.HeartBeat"));
        link = lvm->publication(QStringLiteral(".Link.Connected"));
    });
    QTRY_COMPARE_WITH_TIMEOUT(valuesOf(plugin, ".Link.Connected"), QStringLiteral("true"), 30000);

    UpdateLog beats(beat);
    // Before the sequencer completed a cycle and while the ring does not answer it stands still.
    withInstance(plugin, [](VoithLvmInstance* lvm) {
        lvm->actuatorsReady = false;
        lvm->replyReceived = true;
        lvm->LinkHeartBeatTriggered();
        lvm->actuatorsReady = true;
        lvm->replyReceived = false;
        lvm->LinkHeartBeatTriggered();
    });
    QCOMPARE(beats.take(), QStringList());

    // With the ring answering it runs 1 ... 99, 0, 1.
    withInstance(plugin, [](VoithLvmInstance* lvm) {
        lvm->heartBeatCount = 0;
        lvm->actuatorsReady = true;
        lvm->replyReceived = true;
        for (int i = 0; i < 101; ++i)
            lvm->LinkHeartBeatTriggered();
        // Keep the timer from counting on during the rest of the test.
        lvm->replyReceived = false;
    });
    QStringList expected;
    for (int i = 1; i <= 99; ++i)
        expected << QString::number(i);
    expected << "0"
             << "1";
    QCOMPARE(beats.take(), expected);

    // Unloading leaves the link down and the heart beat at 0 before the publications go.
    UpdateLog links(link);
    h.unload(id);
    // (Closing the socket already reports the link down once.)
    const QStringList down = links.take();
    QVERIFY(!down.isEmpty());
    QCOMPARE(down.last(), QStringLiteral("false"));
    QCOMPARE(beats.take(), QStringList{"0"});
}

void TestVoithLvmLink::linkStateIsTheLinksAlone_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QVariant>("written");
    QTest::addColumn<QString>("inForce");

    QTest::newRow("line that is down shown connected") << ".Link.Connected" << QVariant(true) << "false";
    QTest::newRow("line status emptied") << ".Link.Connected" << QVariant(QVariant::Bool) << "false";
    QTest::newRow("heart beat counted by another") << ".Link.HeartBeat" << QVariant(99) << "0";
    QTest::newRow("heart beat emptied") << ".Link.HeartBeat" << QVariant(QVariant::Int) << "0";
}

// The line status and the heart beat say what the link's line does: a watcher (a window, a
// control's link watchdog) takes a value written there by anyone else for the line's own, and
// the link writes them again only when its line changes.
void TestVoithLvmLink::linkStateIsTheLinksAlone()
{
    QFETCH(QString, name);
    QFETCH(QVariant, written);
    QFETCH(QString, inForce);

    PlatformHarness h;
    tarl::PLUGINID id = -1;
    // Without link settings the line stays down and the heart beat stands still.
    VoithLvm* plugin = loadWithStored(h, QStringLiteral("L"), h.tempPath() + QStringLiteral("/l.voithlvm.db"),
                                      {{{".Link.Settings", QString()}}}, &id);
    QCOMPARE(valuesOf(plugin, name), inForce);
    h.requestUpdate(QStringLiteral("L.VoithLVM") + name, TarnVArray{written}, 0);
    // A later request, carried out once the one above has been.
    QVERIFY(h.requestUpdate(QStringLiteral("L.VoithLVM.Link.PollCycle"), TarnVArray{700}, 0));
    int cycle = 0;
    QTRY_VERIFY_WITH_TIMEOUT((withInstance(plugin, [&](VoithLvmInstance* lvm) { cycle = lvm->pollCycle; }), cycle == 700),
                             30000);
    QCOMPARE(valuesOf(plugin, name), inForce);
    withInstance(plugin, [&](VoithLvmInstance* lvm) {
        TarnVArray v;
        lvm->publication(name)->RequestData(v, 0, 0);
        QCOMPARE(v.size(), 1);
        // Qt 5 calls an empty switch or number equal to false or 0.
        QVERIFY(!v[0].isNull());
    });
    h.unload(id);
}

void TestVoithLvmLink::pollCycleWrittenAgainKeepsPolling()
{
    // A client that writes the poll cycle in force again and again (a window, a script) must
    // not hold the poll back: only a new period restarts the poll timer.
    PlatformHarness h;
    tarl::PLUGINID id = -1;
    // Without a link the sequencer never takes the poll, so the flag shows each tick.
    VoithLvm* plugin = loadWithStored(h, QStringLiteral("P"), h.tempPath() + QStringLiteral("/p.voithlvm.db"),
                                      {{{".Link.Settings", QString()}, {".Link.PollCycle", 500}}}, &id);
    const QString full = QStringLiteral("P.VoithLVM.Link.PollCycle");
    withInstance(plugin, [](VoithLvmInstance* lvm) { QCOMPARE(lvm->pollCycle, 500); });
    QTimer again;
    int writes = 0;
    QObject::connect(&again, &QTimer::timeout, [&] {
        ++writes;
        h.requestUpdate(full, TarnVArray{500}, 0);
    });
    again.start(100);
    // The writes are coming; from now on a tick must still set the flag.
    QTRY_VERIFY_WITH_TIMEOUT(writes >= 2, 30000);
    withInstance(plugin, [](VoithLvmInstance* lvm) { lvm->pollDue.Set(false); });
    bool due = false;
    QTRY_VERIFY_WITH_TIMEOUT((withInstance(plugin, [&](VoithLvmInstance* lvm) { due = lvm->pollDue.Get(); }), due),
                             30000);
    again.stop();
    // A new period still takes effect at once.
    QVERIFY(h.requestUpdate(full, TarnVArray{700}, 0));
    QTRY_COMPARE_WITH_TIMEOUT(valuesOf(plugin, ".Link.PollCycle"), QStringLiteral("700"), 30000);
    int cycle = 0;
    QTRY_VERIFY_WITH_TIMEOUT((withInstance(plugin, [&](VoithLvmInstance* lvm) { cycle = lvm->pollCycle; }), cycle == 700),
                             30000);
    h.unload(id);
}

void TestVoithLvmLink::setupCheck()
{
    PlatformHarness h;
    tarl::PLUGINID id = -1;
    VoithLvm* plugin = loadLink(h, QStringLiteral("C"), h.tempPath() + QStringLiteral("/c.voithlvm.db"), &id);
    const QString full = QStringLiteral("C.VoithLVM.Mode.ActuatorDisable");
    QVERIFY(h.requestUpdate(full, TarnVArray{true}, 2));
    QTRY_COMPARE_WITH_TIMEOUT(valuesOf(plugin, ".Mode.ActuatorDisable").section(',', 2, 2),
                              QStringLiteral("true"), 30000);
    tarl::test::runIn(plugin, [] {});
    {
        QMutexLocker locker(&traceMutex);
        traceLines.clear();
    }
    withInstance(plugin, [](VoithLvmInstance* lvm) { lvm->CheckUpdateSetupData(); });
    QCOMPARE(tracesWith(QStringLiteral("CheckUpdateSetupData")),
             QStringList{"received mode update for actuator #3: disable"});
    QCOMPARE(tracesWith(QStringLiteral("ExecuteCommand")), QStringList());

    QVERIFY(h.requestUpdate(full, TarnVArray{false}, 2));
    QTRY_COMPARE_WITH_TIMEOUT(valuesOf(plugin, ".Mode.ActuatorDisable").section(',', 2, 2),
                              QStringLiteral("false"), 30000);
    tarl::test::runIn(plugin, [] {});
    QList<QByteArray> sent;
    withInstance(plugin, [&sent](VoithLvmInstance* lvm) {
        lvm->zonePresent[2] = true;
        lvm->zoneResponding[2] = true;
        lvm->frameTap = &sent;
        lvm->CheckUpdateSetupData();
        // Nothing changed since: no line, no command.
        lvm->CheckUpdateSetupData();
        lvm->frameTap = nullptr;
    });
    QCOMPARE(tracesWith(QStringLiteral("CheckUpdateSetupData")),
             (QStringList{"received mode update for actuator #3: disable",
                          "received mode update for actuator #3: enable"}));
    // Reset, then read the status of zone 3 (simulation mode sends the reply forms).
    QCOMPARE(decodeFrames(sent), (QStringList{"03 s R", "03 s 0000000C"}));

    // Commands the link executed (reset to 10) and zones it disabled itself become visible.
    withInstance(plugin, [](VoithLvmInstance* lvm) {
        lvm->setCommand[0] = 10;
        lvm->setCommand[1] = 10;
        lvm->modeActuatorDisable[5] = true;
        lvm->modeDisableApplied[5] = true;
        lvm->CheckUpdateSetupData();
    });
    QCOMPARE(valuesOf(plugin, ".Set.Command"), QStringLiteral("10,10,10,10,10,10,10,10,10,10"));
    QCOMPARE(valuesOf(plugin, ".Mode.ActuatorDisable"),
             QStringLiteral("false,false,false,false,false,true,false,false,false,false"));
    h.unload(id);
}

void TestVoithLvmLink::enableWaitsForMissingZone_data()
{
    QTest::addColumn<bool>("present");
    QTest::addColumn<bool>("responding");
    QTest::addColumn<QStringList>("firstFrames");
    QTest::addColumn<bool>("appliedAtOnce");
    // A reset and a status read may go to a zone that has fallen silent.
    QTest::newRow("present, silent") << true << false << QStringList{"03 s R", "03 s 0000000C"} << true;
    QTest::newRow("missing from the ring") << false << false << QStringList{"FF #"} << false;
}

// An operator's enable of a zone that is missing from the ring at that moment is not taken as
// acted on: the reset of the zone's status goes out once the zone is found again.
void TestVoithLvmLink::enableWaitsForMissingZone()
{
    QFETCH(bool, present);
    QFETCH(bool, responding);
    QFETCH(QStringList, firstFrames);
    QFETCH(bool, appliedAtOnce);
    PlatformHarness h;
    tarl::PLUGINID id = -1;
    VoithLvm* plugin = loadLink(h, QStringLiteral("C"), h.tempPath() + QStringLiteral("/c.voithlvm.db"), &id);
    const QString full = QStringLiteral("C.VoithLVM.Mode.ActuatorDisable");
    QVERIFY(h.requestUpdate(full, TarnVArray{true}, 2));
    QTRY_COMPARE_WITH_TIMEOUT(valuesOf(plugin, ".Mode.ActuatorDisable").section(',', 2, 2),
                              QStringLiteral("true"), 30000);
    tarl::test::runIn(plugin, [] {});
    withInstance(plugin, [](VoithLvmInstance* lvm) { lvm->CheckUpdateSetupData(); });
    QVERIFY(h.requestUpdate(full, TarnVArray{false}, 2));
    QTRY_COMPARE_WITH_TIMEOUT(valuesOf(plugin, ".Mode.ActuatorDisable").section(',', 2, 2),
                              QStringLiteral("false"), 30000);
    tarl::test::runIn(plugin, [] {});
    {
        QMutexLocker locker(&traceMutex);
        traceLines.clear();
    }
    QList<QByteArray> first, second, third;
    bool applied = false;
    withInstance(plugin, [&](VoithLvmInstance* lvm) {
        lvm->zonePresent[2] = present;
        lvm->zoneResponding[2] = responding;
        lvm->frameTap = &first;
        lvm->CheckUpdateSetupData();
        applied = !lvm->modeDisableApplied[2];
        // The next cycle finds the zone on the ring again.
        lvm->zonePresent[2] = true;
        lvm->frameTap = &second;
        lvm->CheckUpdateSetupData();
        lvm->zoneResponding[2] = true;
        lvm->frameTap = &third;
        lvm->CheckUpdateSetupData();
        lvm->frameTap = nullptr;
    });
    QStringList sent = decodeFrames(first);
    for (QString& frame : sent)
        frame = frame.section(QLatin1Char(' '), 0, 1) == QLatin1String("FF #") ? QStringLiteral("FF #") : frame;
    QCOMPARE(sent, firstFrames);
    QCOMPARE(applied, appliedAtOnce);
    const QStringList resetAndRead{"03 s R", "03 s 0000000C"};
    QCOMPARE(decodeFrames(second), appliedAtOnce ? QStringList() : resetAndRead);
    QCOMPARE(decodeFrames(third), QStringList());
    // The operator's enable is logged once, however long the zone stays missing.
    QCOMPARE(tracesWith(QStringLiteral("CheckUpdateSetupData")),
             QStringList{"received mode update for actuator #3: enable"});
    h.unload(id);
}

void TestVoithLvmLink::serverThatStopsReading_data()
{
    QTest::addColumn<bool>("serverReads");
    QTest::newRow("server reads") << true;
    QTest::newRow("server reads nothing") << false;
}

// Commands to a device server that no longer reads would pile up at this end without end while
// the link believed itself connected; past a bound far above any command the connection is
// ended and made again. A server that reads takes far more than the bound.
void TestVoithLvmLink::serverThatStopsReading()
{
    QFETCH(bool, serverReads);
    QTcpServer server;
    QVERIFY(server.listen(QHostAddress::LocalHost, 0));
    QList<QTcpSocket*> peers;
    QByteArray received;
    connect(&server, &QTcpServer::newConnection, this, [&] {
        QTcpSocket* peer = server.nextPendingConnection();
        peers << peer;
        if (serverReads && peers.size() == 1)
            connect(peer, &QTcpSocket::readyRead, peer, [&received, peer] { received += peer->readAll(); });
        else if (peers.size() == 1)
            peer->setReadBufferSize(1); // takes no more from the connection than this
    });
    {
        QMutexLocker locker(&traceMutex);
        traceLines.clear();
    }
    PlatformHarness h;
    tarl::PLUGINID id = -1;
    VoithLvm* plugin =
        loadWithStored(h, QStringLiteral("R"), h.tempPath() + QStringLiteral("/r.voithlvm.db"),
                       {{{".Link.Settings", QStringLiteral("127.0.0.1:%1").arg(server.serverPort())}}}, &id);
    QTRY_COMPARE_WITH_TIMEOUT(peers.size(), 1, 30000);
    QTRY_COMPARE_WITH_TIMEOUT(valuesOf(plugin, ".Link.Connected"), QStringLiteral("true"), 30000);
    withInstance(plugin, [](VoithLvmInstance* lvm) { lvm->setReconnectPeriod(100); });

    const QByteArray chunk(16 * 1024, '~');
    const QString cut = QStringLiteral("has not taken");
    if (serverReads) {
        // Each command taken before the next, as a ring answering would pace them.
        const int chunks = int(4 * VoithLvmInstance::MaxUnsentBytes / chunk.size());
        for (int i = 0; i < chunks; ++i) {
            bool written = false;
            withInstance(plugin, [&](VoithLvmInstance* lvm) { written = lvm->WriteToSocket(chunk); });
            QVERIFY(written);
            QTRY_COMPARE_WITH_TIMEOUT(int(received.count('~')), (i + 1) * chunk.size(), 30000);
        }
        QCOMPARE(tracesWith(cut), QStringList());
        QCOMPARE(peers.size(), 1);
        QCOMPARE(valuesOf(plugin, ".Link.Connected"), QStringLiteral("true"));
        h.unload(id);
        return;
    }
    // Beyond the bound and what the two ends' socket buffers take besides (tens of MB on loopback).
    const int chunks = int(128 * 1024 * 1024 / chunk.size());
    bool refused = false;
    for (int i = 0; i < chunks && !refused; ++i) {
        withInstance(plugin, [&](VoithLvmInstance* lvm) { refused = !lvm->WriteToSocket(chunk); });
        QCoreApplication::processEvents(); // what the server's end still takes goes there
    }
    QVERIFY(refused);
    QCOMPARE(tracesWith(cut).size(), 1);
    QVERIFY(!tracesWith(QStringLiteral("disconnected from IP:port")).isEmpty());
    // Made again at the next reconnect tick, with nothing of the old commands.
    QTRY_COMPARE_WITH_TIMEOUT(peers.size(), 2, 30000);
    QTRY_COMPARE_WITH_TIMEOUT(valuesOf(plugin, ".Link.Connected"), QStringLiteral("true"), 30000);
    const QByteArray marker("\x02"
                            "01A:00\x03",
                            8);
    bool written = false;
    withInstance(plugin, [&](VoithLvmInstance* lvm) { written = lvm->WriteToSocket(marker); });
    QVERIFY(written);
    QByteArray fresh;
    QTRY_VERIFY_WITH_TIMEOUT((fresh += peers.at(1)->readAll()).contains(marker), 30000);
    QVERIFY(!fresh.contains('~'));
    h.unload(id);
}

// The device server goes away halfway through a reply and is connected again at once. The
// half second of silence allowed inside a frame belongs to the cut line: on the new connection
// the receive time-out counts the link time-out from the connection, instead of running out
// early in the first exchanges, which would send the sequencer back to configuring the ring
// and take every actuator out of service.
void TestVoithLvmLink::serverGoneMidReply()
{
    lvmsim::LvmRing ring(10);
    QVERIFY(ring.start());
    PlatformHarness h;
    tarl::PLUGINID id = -1;
    const int linkTimeout = 10000;
    VoithLvm* plugin = loadWithStored(
        h, QStringLiteral("R"), h.tempPath() + QStringLiteral("/r.voithlvm.db"),
        {{{".Link.Settings", QStringLiteral("127.0.0.1:%1").arg(ring.port())},
          {".Link.PollCycle", 500},
          {".Link.Timeout", linkTimeout},
          {".Setup.SimulationMode", false}}},
        &id);
    auto configured = [plugin] {
        bool r = false;
        withInstance(plugin, [&](VoithLvmInstance* lvm) { r = lvm->actuatorsReady && lvm->sequencerStep >= 6; });
        return r;
    };
    QTRY_VERIFY_WITH_TIMEOUT(configured(), 30000);
    const QString allOk = QStringLiteral("2,2,2,2,2,2,2,2,2,2");
    QTRY_COMPARE_WITH_TIMEOUT(valuesOf(plugin, ".Act.Status"), allOk, 30000);
    // No reconnect tick until the line has been seen to go down.
    withInstance(plugin, [](VoithLvmInstance* lvm) { lvm->setReconnectPeriod(60000); });
    {
        QMutexLocker locker(&traceMutex);
        traceLines.clear();
    }
    const int cutAt = ring.frameLog.size();
    ring.droppedReplies = 1;
    QTRY_COMPARE_WITH_TIMEOUT(valuesOf(plugin, ".Link.Connected"), QStringLiteral("false"), 30000);
    QCOMPARE(ring.connectionCount(), 1);
    // Back well inside the half second that a frame cut off may stay silent.
    withInstance(plugin, [](VoithLvmInstance* lvm) { lvm->setReconnectPeriod(100); });
    QTRY_COMPARE_WITH_TIMEOUT(ring.connectionCount(), 2, 30000);
    QTRY_COMPARE_WITH_TIMEOUT(valuesOf(plugin, ".Link.Connected"), QStringLiteral("true"), 30000);
    int silenceLeft = -1;
    withInstance(plugin, [&](VoithLvmInstance* lvm) {
        lvm->setReconnectPeriod(60000);
        silenceLeft = lvm->receiveTimer->isActive() ? lvm->receiveTimer->remainingTime() : -1;
    });
    QVERIFY2(silenceLeft > linkTimeout / 2, qPrintable(QString::number(silenceLeft)));
    QCOMPARE(tracesWith(QStringLiteral("receive timeout occurred")), QStringList());
    QCOMPARE(valuesOf(plugin, ".Act.Status"), allOk);
    QVERIFY(configured());
    QCOMPARE(valuesOf(plugin, ".AlarmData").section(QLatin1Char(','), 0, 0).toInt() & 0x30, 0);
    const QStringList after = ring.frameLog.mid(cutAt);
    QVERIFY2(!after.contains(QStringLiteral("FF X NULL")), qPrintable(after.join(QLatin1Char('|'))));
    h.unload(id);
}

// A whole run on the simulated ring: the ring answers and the heart beat runs; between polls a
// client writes poll cycles and time-outs that are no periods (NaN, an infinity, a number past
// int, a text) and then a sound one; the device server restarts; the link unloads and loads
// again on what it stored. Only the sound values are ever in force, stored or on the timer;
// the heart beat runs again on the new connection; unloading leaves the link down and the beat
// at 0; the next load polls at the period last accepted.
void TestVoithLvmLink::settingsThroughARestartOfTheServer()
{
    lvmsim::LvmRing ring(10);
    QVERIFY(ring.start());
    PlatformHarness h;
    const QString db = h.tempPath() + QStringLiteral("/s.voithlvm.db");
    tarl::PLUGINID id = -1;
    const QVariantMap settings{{".Link.Settings", QStringLiteral("127.0.0.1:%1").arg(ring.port())},
                               {".Link.PollCycle", 500},
                               {".Link.Timeout", 10000},
                               {".Setup.SimulationMode", false}};
    VoithLvm* plugin = loadWithStored(h, QStringLiteral("S"), db, {settings}, &id);
    auto beating = [&] {
        const QString before = valuesOf(plugin, ".Link.HeartBeat");
        return QTest::qWaitFor([&] { return valuesOf(plugin, ".Link.HeartBeat") != before; }, 30000);
    };
    QVERIFY(beating());

    struct Period {
        QString name;
        QVariant value;
        QString shown; // what the publication then holds
        int inForce;   // what the link then uses
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const QList<Period> periods{
        {".Link.PollCycle", QVariant(nan), "5000", 5000},
        {".Link.PollCycle", QVariant(-inf), "5000", 5000},
        {".Link.PollCycle", QVariant(4294967796.0), "5000", 5000}, // 2^32 + 500: its low bits are 500
        {".Link.PollCycle", QVariant(QStringLiteral("fast")), "5000", 5000},
        {".Link.PollCycle", QVariant(700), "700", 700},
        {".Link.Timeout", QVariant(inf), "10000", 10000},
        {".Link.Timeout", QVariant(-2147483648.0), "10000", 10000},
        {".Link.Timeout", QVariant(1000), "1000", 1000},
        {".Link.Timeout", QVariant(20000), "20000", 20000},
    };
    for (const Period& p : periods) {
        // A value other than the one asked for first, so the outcome is seen to arrive.
        QVERIFY(h.requestUpdate(QStringLiteral("S.VoithLVM") + p.name, TarnVArray{12345}, 0));
        QTRY_COMPARE_WITH_TIMEOUT(valuesOf(plugin, p.name), QStringLiteral("12345"), 30000);
        QVERIFY(h.requestUpdate(QStringLiteral("S.VoithLVM") + p.name, TarnVArray{p.value}, 0));
        QTRY_COMPARE_WITH_TIMEOUT(valuesOf(plugin, p.name), p.shown, 30000);
        withInstance(plugin, [&](VoithLvmInstance* lvm) {
            if (p.name == QLatin1String(".Link.PollCycle")) {
                QCOMPARE(lvm->pollCycle, p.inForce);
                QVERIFY(pollTimerAt(lvm, p.inForce));
            } else {
                QCOMPARE(lvm->linkTimeout, p.inForce);
            }
        });
    }

    // The device server restarts.
    withInstance(plugin, [](VoithLvmInstance* lvm) { lvm->setReconnectPeriod(200); });
    ring.restart();
    QTRY_COMPARE_WITH_TIMEOUT(ring.connectionCount(), 2, 30000);
    QTRY_COMPARE_WITH_TIMEOUT(valuesOf(plugin, ".Link.Connected"), QStringLiteral("true"), 30000);
    QVERIFY(beating());
    tarl::Publication* beat = nullptr;
    tarl::Publication* link = nullptr;
    withInstance(plugin, [&](VoithLvmInstance* lvm) {
        beat = lvm->publication(QStringLiteral(".Link.HeartBeat"));
        link = lvm->publication(QStringLiteral(".Link.Connected"));
    });
    UpdateLog beats(beat);
    UpdateLog links(link);
    h.unload(id);
    QCOMPARE(links.take().value(0, QStringLiteral("-")), QStringLiteral("false"));
    const QStringList lastBeats = beats.take();
    QVERIFY(!lastBeats.isEmpty());
    QCOMPARE(lastBeats.last(), QStringLiteral("0"));
    {
        StoredSettings stored(db);
        QCOMPARE(stored.last(QStringLiteral(".Link.PollCycle")), QVariantList{700});
        QCOMPARE(stored.last(QStringLiteral(".Link.Timeout")), QVariantList{20000});
    }

    plugin = loadLink(h, QStringLiteral("S"), db, &id);
    withInstance(plugin, [](VoithLvmInstance* lvm) {
        QCOMPARE(lvm->pollCycle, 700);
        QVERIFY(pollTimerAt(lvm, 700));
        QCOMPARE(lvm->linkTimeout, 20000);
    });
    QTRY_COMPARE_WITH_TIMEOUT(ring.connectionCount(), 3, 30000);
    QVERIFY(beating());
    h.unload(id);
}

// The zone count and the actuator system are asked to change while the ring answers: a count
// the system cannot serve, NaN, a count past int and a system out of range are refused at once
// and the value waiting for the next load is shown again; a sound count waits. The link goes on
// with the zones it was loaded with until it unloads in the middle of its exchanges; the next
// load sizes its zones, its settings list and its per-zone publications by the count that
// waited, connects again and lets the ring answer.
void TestVoithLvmLink::zoneCountChangedWhileRunning()
{
    lvmsim::LvmRing ring(10);
    QVERIFY(ring.start());
    PlatformHarness h;
    const QString db = h.tempPath() + QStringLiteral("/z.voithlvm.db");
    tarl::PLUGINID id = -1;
    VoithLvm* plugin = loadWithStored(h, QStringLiteral("Z"), db,
                                      {{{".Link.Settings", QStringLiteral("127.0.0.1:%1").arg(ring.port())},
                                        {".Link.PollCycle", 500},
                                        {".Setup.NbrZones", 10},
                                        {".Setup.SimulationMode", false}}},
                                      &id);
    const QString allOk = QStringLiteral("2,2,2,2,2,2,2,2,2,2");
    QTRY_COMPARE_WITH_TIMEOUT(valuesOf(plugin, ".Act.Status"), allOk, 30000);
    int itemsAtTen = 0;
    withInstance(plugin, [&](VoithLvmInstance* lvm) {
        TarnVArray items;
        lvm->publication(QStringLiteral(".Setup.Items"))->RequestData(items, 0, 0);
        itemsAtTen = items.size();
    });
    QVERIFY(itemsAtTen > 5);

    struct Request {
        const char* name;
        QVariant value;
        const char* shown;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const Request requests[] = {
        {".Setup.NbrZones", QVariant(12), "12"},
        {".Setup.NbrZones", QVariant(253), "12"},
        {".Setup.NbrZones", QVariant(nan), "12"},
        {".Setup.NbrZones", QVariant(4294967308.0), "12"}, // 2^32 + 12: its low bits are 12
        {".Setup.ActuatorSystem", QVariant(16), "3"},
        {".Setup.ActuatorSystem", QVariant(0), "3"},
    };
    for (const Request& r : requests) {
        const QString name = QString::fromLatin1(r.name);
        QVERIFY(h.requestUpdate(QStringLiteral("Z.VoithLVM") + name, TarnVArray{r.value}, 0));
        // A later request, carried out once the one above has been.
        QVERIFY(h.requestUpdate(QStringLiteral("Z.VoithLVM.Link.PollCycle"), TarnVArray{600}, 0));
        QTRY_COMPARE_WITH_TIMEOUT(valuesOf(plugin, ".Link.PollCycle"), QStringLiteral("600"), 30000);
        QCOMPARE(valuesOf(plugin, name), QString::fromLatin1(r.shown));
        QVERIFY(h.requestUpdate(QStringLiteral("Z.VoithLVM.Link.PollCycle"), TarnVArray{500}, 0));
        QTRY_COMPARE_WITH_TIMEOUT(valuesOf(plugin, ".Link.PollCycle"), QStringLiteral("500"), 30000);
    }
    // Still the ten zones loaded, answering.
    withInstance(plugin, [](VoithLvmInstance* lvm) { QCOMPARE(lvm->nbrZones, 10); });
    QCOMPARE(valuesOf(plugin, ".Act.Status"), allOk);
    const int exchanged = ring.frameLog.size();
    QTRY_VERIFY_WITH_TIMEOUT(ring.frameLog.size() > exchanged, 30000);
    h.unload(id);
    {
        StoredSettings stored(db);
        QCOMPARE(stored.last(QStringLiteral(".Setup.NbrZones")), QVariantList{12});
        QCOMPARE(stored.last(QStringLiteral(".Setup.ActuatorSystem")), QVariantList{3});
    }

    plugin = loadLink(h, QStringLiteral("Z"), db, &id);
    withInstance(plugin, [&](VoithLvmInstance* lvm) {
        QCOMPARE(lvm->nbrZones, 12);
        QCOMPARE(lvm->actuatorSystem, 3);
        TarnVArray items;
        lvm->publication(QStringLiteral(".Setup.Items"))->RequestData(items, 0, 0);
        QCOMPARE(items.size(), itemsAtTen);
        TarnVArray status;
        lvm->publication(QStringLiteral(".Act.Status"))->RequestData(status, 0, 0);
        QCOMPARE(status.size(), 12);
    });
    QTRY_COMPARE_WITH_TIMEOUT(ring.connectionCount(), 2, 30000);
    QTRY_COMPARE_WITH_TIMEOUT(valuesOf(plugin, ".Link.Connected"), QStringLiteral("true"), 30000);
    // The ten zones the ring has answer again; the two it lacks do not.
    QTRY_VERIFY_WITH_TIMEOUT(valuesOf(plugin, ".Act.Status").startsWith(allOk + QLatin1Char(',')), 30000);
    h.unload(id);
}

void TestVoithLvmLink::storeInAnotherPlace_data()
{
    QTest::addColumn<QString>("instance");
    QTest::addColumn<QString>("database");
    QTest::addColumn<bool>("kept");
    // A folder that is a plain file: no database can be made there.
    QTest::newRow("database that cannot be opened")
        << QStringLiteral("N") << QStringLiteral("/plain/n.voithlvm.db") << false;
    QTest::newRow("non-ASCII instance and database names")
        << QString::fromUtf8("Z\xc3\xbcrich \xe6\x97\xa5")
        << QString::fromUtf8("/\xc3\xa4rger/\xc3\xbc.voithlvm.db") << true;
}

// Where the settings cannot be stored the link still comes up with its defaults and takes a
// change for as long as it runs; a name outside ASCII, of the instance or of the database, is
// the same store on the next load.
void TestVoithLvmLink::storeInAnotherPlace()
{
    QFETCH(QString, instance);
    QFETCH(QString, database);
    QFETCH(bool, kept);
    PlatformHarness h;
    QFile plain(h.tempPath() + QStringLiteral("/plain"));
    QVERIFY(plain.open(QIODevice::WriteOnly));
    plain.close();
    QVERIFY(QDir(h.tempPath()).mkpath(QString::fromUtf8("\xc3\xa4rger")));
    const QString db = h.tempPath() + database;
    tarl::PLUGINID id = -1;
    VoithLvm* plugin = loadLink(h, instance, db, &id);
    QTRY_COMPARE_WITH_TIMEOUT(valuesOf(plugin, ".Link.PollCycle"), QStringLiteral("5000"), 30000);
    QCOMPARE(valuesOf(plugin, ".Setup.NbrZones"), QStringLiteral("10"));
    QCOMPARE(valuesOf(plugin, ".Act.Status"), QStringLiteral("2,2,2,2,2,2,2,2,2,2"));
    QVERIFY(h.requestUpdate(instance + QStringLiteral(".VoithLVM.Link.PollCycle"), TarnVArray{800}, 0));
    QTRY_COMPARE_WITH_TIMEOUT(valuesOf(plugin, ".Link.PollCycle"), QStringLiteral("800"), 30000);
    withInstance(plugin, [](VoithLvmInstance* lvm) {
        QCOMPARE(lvm->pollCycle, 800);
        QVERIFY(pollTimerAt(lvm, 800));
    });
    h.unload(id);

    plugin = loadLink(h, instance, db, &id);
    const QString expected = kept ? QStringLiteral("800") : QStringLiteral("5000");
    QTRY_COMPARE_WITH_TIMEOUT(valuesOf(plugin, ".Link.PollCycle"), expected, 30000);
    withInstance(plugin, [&](VoithLvmInstance* lvm) { QCOMPARE(lvm->pollCycle, expected.toInt()); });
    h.unload(id);
}

QTEST_MAIN(TestVoithLvmLink)
#include "tst_voithlvmlink.moc"
