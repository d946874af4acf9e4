// The command sequencer against the simulated actuator ring on loopback: the quiet second,
// the configuration of the ring (all present, and two missing with exchanged addresses),
// polling, positioning to a setpoint written by another plug-in, an E-stop reset only by the
// operator, disable and enable, recovery from ring silence, and the whole cycle in simulation
// mode against an echo service.

#include "ringtestutil.h"

#include "linkedrow.h"

#include "lvmring.h"
#include "serialserverpeer.h"

#include <QFile>
#include <QRegularExpression>

#include <cmath>
#include <functional>

using namespace lvmtest;
using lvmsim::LvmRing;
using tarl::test::PlatformHarness;

Q_DECLARE_METATYPE(std::function<void(tarl::VoithLvmInstance*)>)

namespace {

// Generous limits: the machine is shared and the configuration takes a few seconds.
constexpr int ReadyMs = 30000;
constexpr int MoveMs = 20000;

QVariantMap linkTo(quint16 port, bool simulation = false)
{
    return QVariantMap{{QStringLiteral(".Link.Settings"), QStringLiteral("127.0.0.1:%1").arg(port)},
                       {QStringLiteral(".Setup.SimulationMode"), simulation},
                       {QStringLiteral(".Link.PollCycle"), 500},
                       {QStringLiteral(".Link.Timeout"), 3000}};
}

bool ready(VoithLvm* plugin)
{
    bool r = false;
    withInstance(plugin, [&](VoithLvmInstance* lvm) { r = lvm->actuatorsReady && lvm->sequencerStep >= 6; });
    return r;
}

QStringList trimmed(const QStringList& lines)
{
    QStringList out;
    for (const QString& l : lines)
        out << l.trimmed();
    return out;
}

// A firmware image of 0x900 bytes: past the 2 KB boundary at which a download waits for the
// blocks the ring returns.
QByteArray firmwareImage()
{
    QByteArray image;
    for (int i = 0; i < 0x900; ++i)
        image += char(i * 7 + 3);
    return image;
}

bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

QString zoneValue(VoithLvm* plugin, const QString& relative, int zone)
{
    return valuesOf(plugin, relative).section(QLatin1Char(','), zone - 1, zone - 1);
}

// A ring of ten actuators on loopback (a rack when asked) and the link "S" loaded against it.
struct LinkedRing {
    explicit LinkedRing(bool rack = false) : ring(10, rack) {}

    // Starts the ring and loads the link with linkTo()'s settings and extra; false (the test
    // has failed) when the ring does not start.
    bool load(const QVariantMap& extra = {})
    {
        [&] { QVERIFY(ring.start()); }();
        if (QTest::currentTestFailed())
            return false;
        QVariantMap settings = linkTo(ring.port());
        for (auto it = extra.begin(); it != extra.end(); ++it)
            settings.insert(it.key(), it.value());
        plugin = loadWithStored(h, QStringLiteral("S"), h.tempPath() + QStringLiteral("/s.voithlvm.db"), {settings}, &id);
        return true;
    }
    // load(), then waits until the sequencer has configured the ring and, with allOk, every zone
    // reports OK; false (the test has failed) when that does not happen in time.
    bool up(const QVariantMap& extra = {}, bool allOk = false)
    {
        if (!load(extra))
            return false;
        [&] {
            QTRY_VERIFY_WITH_TIMEOUT(ready(plugin), ReadyMs);
            if (allOk)
                QTRY_COMPARE_WITH_TIMEOUT(valuesOf(plugin, ".Act.Status"), QStringLiteral("2,2,2,2,2,2,2,2,2,2"),
                                          MoveMs);
        }();
        return !QTest::currentTestFailed();
    }

    LvmRing ring;
    PlatformHarness h;
    VoithLvm* plugin = nullptr;
    tarl::PLUGINID id = -1;
};


// A ring of ten actuators and the link "S" whose setting is linked by an installer to
// "machine.Value", a source publishing first; up() loads both and waits for the configured ring.
struct LinkedToMachine {
    LinkedToMachine(const QString& setting, int type, const QVariant& first)
        : setting(setting), type(type), first(first)
    {
    }
    // False (the test has failed) when the ring does not start or the link is not ready in time.
    bool up()
    {
        [&] {
            QVERIFY(ring.start());
            const QString db = h.tempPath() + QStringLiteral("/s.voithlvm.db");
            loadWithStored(h, QStringLiteral("S"), db, {linkTo(ring.port())}, &id);
            h.unload(id);
            QVERIFY(tarl::test::linkRow(db, setting, QStringLiteral("machine.Value")));
            machine = tarl::test::startLinkSource(h, QStringLiteral("machine"), type, first, &machineId);
            plugin = loadLink(h, QStringLiteral("S"), db, &id);
            QTRY_VERIFY_WITH_TIMEOUT(ready(plugin), ReadyMs);
        }();
        return !QTest::currentTestFailed();
    }

    QString setting;
    int type;
    QVariant first;
    LvmRing ring{10};
    PlatformHarness h;
    VoithLvm* plugin = nullptr;
    tarl::test::FakePublisher* machine = nullptr;
    tarl::PLUGINID id = -1;
    tarl::PLUGINID machineId = -1;
};

} // namespace

class TestVoithLvmSequencer : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { traces = new TraceCapture; }
    void cleanupTestCase() { delete traces; }
    void configuresAndPolls();
    void readdressesExchangedActuators_data();
    void readdressesExchangedActuators();
    void unreadSerialNumberKeepsTheStoredOne();
    void duplicateStoredSerialNumberMovesNoActuator();
    void positionsToSetpoint();
    void eStopAndModes();
    void recoversFromSilence();
    void invalidPresenceReplyAfterSilence();
    void simulationAgainstEcho();
    void downloadsFirmware();
    void downloadLeavesAnUnreadPositionAlone();
    void unreadPositionIsNoSetpoint_data();
    void unreadPositionIsNoSetpoint();
    void writePositionWithUnreadLvdtValues_data();
    void writePositionWithUnreadLvdtValues();
    void downloadLongerThanTheLinkTimeout();
    void initializeDuringADownload();
    void otherFileNamedDuringADownload_data();
    void otherFileNamedDuringADownload();
    void initializeRightAfterAConfiguration();
    void linkedSetpointLeftToItsSource();
    void linkedSerialNumbersLeftToTheirSource();
    void downloadCutBySilenceIsDoneAgain();
    void unloadDuringADownload();
    void downloadNeverVerifiedIsGivenUp();
    void settingsChangedDuringADownload_data();
    void settingsChangedDuringADownload();
    void rackRingAtTheLeastLinkTimeout();
    void timeoutReport();
    void positionError_data();
    void positionError();
    void setupDataChanges_data();
    void setupDataChanges();
    void ownStatesWrittenFromOutside_data();
    void ownStatesWrittenFromOutside();
    void refusedFirmwareLeavesTheRingAlone();
    void reconnectedInTheMiddleOfAPoll();
    void setUpCutOffByALongerDisconnection();
    void rackSettingsWrittenOnce();
    void thermSupplyFrequencyChanged();
    void actuatorAwayAndBack();
    void lrcRingSwitchedWhileRunning();
    void quietBetweenPollsLongerThanTheTimeout();
    void zoneCountGrownOverStoredTables();
    void readdressingCutOffMidReply();

private:
    TraceCapture* traces = nullptr;
};

void TestVoithLvmSequencer::configuresAndPolls()
{
    LinkedRing s;
    TraceCapture::clear();
    if (!s.up())
        return;
    LvmRing& ring = s.ring;
    VoithLvm* plugin = s.plugin;

    // The quiet second first, then the configuration frames.
    const QStringList quiet = TraceCapture::with(QStringLiteral("VoithLvmCommandSequencer"));
    QVERIFY(!quiet.isEmpty());
    QCOMPARE(quiet.first(), QStringLiteral("waiting for all pending responses to be processed before starting..."));
    QStringList expected{"FF T R", "FF X NULL", "FF C 000A", "FF # " + QString(63, '@')};
    for (int z = 1; z <= 10; ++z)
        expected << QStringLiteral("%1 K R01").arg(z, 2, 16, QLatin1Char('0')).toUpper();
    for (int z = 1; z <= 10; ++z)
        expected << QStringLiteral("%1 P ?").arg(z, 2, 16, QLatin1Char('0')).toUpper()
                 << QStringLiteral("%1 S ?").arg(z, 2, 16, QLatin1Char('0')).toUpper();
    expected << "FF # " + QString(63, '@') << "FF T R" << "FF # " + QString(63, '@');
    QCOMPARE(trimmed(ring.frameLog.mid(0, expected.size())), expected);

    QCOMPARE(valuesOf(plugin, ".Set.SerialNumber"),
             QStringLiteral("4097,4098,4099,4100,4101,4102,4103,4104,4105,4106"));
    QTRY_COMPARE_WITH_TIMEOUT(valuesOf(plugin, ".Act.Status"), QStringLiteral("2,2,2,2,2,2,2,2,2,2"), MoveMs);
    QTRY_COMPARE_WITH_TIMEOUT(valuesOf(plugin, ".Act.Position"), QStringLiteral("50,50,50,50,50,50,50,50,50,50"),
                              MoveMs);
    QTRY_COMPARE_WITH_TIMEOUT(valuesOf(plugin, ".Act.InitStatus"), QStringLiteral("0,0,0,0,0,0,0,0,0,0"), MoveMs);
    // Information reads of one actuator per poll, versions among them.
    QTRY_COMPARE_WITH_TIMEOUT(zoneValue(plugin, ".Act.VersionROM", 1), QStringLiteral("1.23"), MoveMs);
    QTRY_VERIFY_WITH_TIMEOUT(valuesOf(plugin, ".Link.HeartBeat") != QStringLiteral("0"), MoveMs);
}

void TestVoithLvmSequencer::readdressesExchangedActuators_data()
{
    QTest::addColumn<QList<int>>("missing");
    QTest::addColumn<QVariantList>("table");
    QTest::addColumn<QVariantList>("serials");
    QTest::addColumn<QString>("addresses");
    QTest::addColumn<QStringList>("frames");
    QTest::addColumn<QString>("status");
    const QVariantList serials{4097, 4098, 4099, 4100, 4101, 4102, 4103, 4104, 4105, 4106};
    QTest::newRow("two missing")
        << QList<int>{3, 6} << QVariantList{1, 2, 3, 4, 5, 6, 7, 8, 9, 10} << serials
        << "1,2,3,-,5,6,-,8,9,10" << QStringList{"08 X NULL", "FF C 090A"} << "2,2,2,9,2,2,9,2,2,2";
    // Zones 1 and 2 hold each other's ring places. With the first actuator missing, the second
    // answers at address 1 after the count; it belongs to zone 1, at address 2, and is counted
    // into that address, not left to be driven as zone 2.
    QTest::newRow("first missing, first two zones swapped")
        << QList<int>{0} << QVariantList{2, 1, 3, 4, 5, 6, 7, 8, 9, 10}
        << QVariantList{4098, 4097, 4099, 4100, 4101, 4102, 4103, 4104, 4105, 4106}
        << "-,2,3,4,5,6,7,8,9,10" << QStringList{"01 X NULL", "FF C 0102"} << "2,9,2,2,2,2,2,2,2,2";
}

void TestVoithLvmSequencer::readdressesExchangedActuators()
{
    QFETCH(QList<int>, missing);
    QFETCH(QVariantList, table);
    QFETCH(QVariantList, serials);
    QFETCH(QString, addresses);
    QFETCH(QStringList, frames);
    QFETCH(QString, status);
    LinkedRing s;
    LvmRing& ring = s.ring;
    for (int k : missing)
        ring.actuators()[k].present = false;
    if (!s.up({{QStringLiteral(".Set.SerialNumber"), serials}, {QStringLiteral(".Setup.AddressTable"), table}}))
        return;
    VoithLvm* plugin = s.plugin;
    QStringList held;
    for (const lvmsim::SimActuator& a : ring.actuators())
        held << (a.present ? QString::number(a.address) : QStringLiteral("-"));
    QCOMPARE(held.join(QLatin1Char(',')), addresses);
    for (const QString& frame : frames)
        QVERIFY2(trimmed(ring.frameLog).contains(frame), qPrintable(frame));
    QTRY_COMPARE_WITH_TIMEOUT(valuesOf(plugin, ".Act.Status"), status, MoveMs);
    // No initialization is under way for the missing actuators either.
    QTRY_COMPARE_WITH_TIMEOUT(valuesOf(plugin, ".Act.InitStatus"), QStringLiteral("0,0,0,0,0,0,0,0,0,0"), MoveMs);
}

// A serial number stored for two zones (typed twice, or a table copied from another machine)
// names the actuator that answers at one of them: it stays at its address instead of being
// counted into the other zone's address, which another actuator holds.
void TestVoithLvmSequencer::duplicateStoredSerialNumberMovesNoActuator()
{
    LinkedRing s;
    LvmRing& ring = s.ring;
    ring.actuators()[6].present = false;
    if (!s.up({{QStringLiteral(".Set.SerialNumber"),
                QVariantList{4097, 4097, 4099, 4100, 4101, 4102, 4103, 4104, 4105, 4106}}}))
        return;
    QStringList addresses;
    for (const lvmsim::SimActuator& a : ring.actuators())
        addresses << (a.present ? QString::number(a.address) : QStringLiteral("-"));
    QCOMPARE(addresses.join(QLatin1Char(',')), QStringLiteral("1,2,3,4,5,6,-,8,9,10"));
    // The actuators behind the missing one move back to their addresses; the first stays put.
    QVERIFY(!trimmed(ring.frameLog).contains(QStringLiteral("01 X NULL")));
    QVERIFY(trimmed(ring.frameLog).contains(QStringLiteral("08 X NULL")));
    QTRY_COMPARE_WITH_TIMEOUT(valuesOf(s.plugin, ".Act.Status"), QStringLiteral("2,2,2,2,2,2,9,2,2,2"), MoveMs);
}

// An actuator that leaves its serial number read unanswered keeps the serial number stored for
// its zone: the configuration takes only the numbers it has read.
void TestVoithLvmSequencer::unreadSerialNumberKeepsTheStoredOne()
{
    LinkedRing s;
    LvmRing& ring = s.ring;
    ring.actuators()[2].serialUnreadable = true;
    if (!s.up({{QStringLiteral(".Set.SerialNumber"),
                QVariantList{4097, 4098, 4099, 4100, 4101, 4102, 4103, 4104, 4105, 4106}}}))
        return;
    VoithLvm* plugin = s.plugin;
    QVERIFY(trimmed(ring.frameLog).contains(QStringLiteral("03 K R01")));
    QCOMPARE(zoneValue(plugin, ".Act.SerialNumber", 3), QStringLiteral("0"));
    QCOMPARE(zoneValue(plugin, ".Act.SerialNumber", 4), QStringLiteral("4100"));
    QCOMPARE(valuesOf(plugin, ".Set.SerialNumber"),
             QStringLiteral("4097,4098,4099,4100,4101,4102,4103,4104,4105,4106"));
}

void TestVoithLvmSequencer::positionsToSetpoint()
{
    LinkedRing s;
    if (!s.up())
        return;
    LvmRing& ring = s.ring;
    PlatformHarness& h = s.h;
    VoithLvm* plugin = s.plugin;
    QVERIFY(h.requestUpdate(QStringLiteral("S.VoithLVM.Set.Position"), TarnVArray{60.0}, 2));
    QTRY_COMPARE_WITH_TIMEOUT(ring.actuators()[2].target, 8000, MoveMs);
    QTRY_COMPARE_WITH_TIMEOUT(zoneValue(plugin, ".Act.Position", 3), QStringLiteral("60"), MoveMs);
    QVERIFY(trimmed(ring.frameLog).contains(QStringLiteral("03 A 001F40")));
    QTRY_COMPARE_WITH_TIMEOUT(zoneValue(plugin, ".Act.Status", 3), QStringLiteral("2"), MoveMs);
    QCOMPARE(zoneValue(plugin, ".Set.Command", 3), QStringLiteral("10"));
    QCOMPARE(zoneValue(plugin, ".Set.Position", 3), QStringLiteral("60"));
}

void TestVoithLvmSequencer::eStopAndModes()
{
    LinkedRing s;
    if (!s.up())
        return;
    LvmRing& ring = s.ring;
    PlatformHarness& h = s.h;
    VoithLvm* plugin = s.plugin;
    const int stopped = ring.frameLog.size();
    ring.setEStop(4, true);
    QTRY_COMPARE_WITH_TIMEOUT(zoneValue(plugin, ".Act.Status", 4), QStringLiteral("23"), MoveMs);
    // Several polls later it is still 23: nothing reset it.
    const int polls = ring.frameLog.count(QStringLiteral("04 S ?       "));
    QTRY_VERIFY_WITH_TIMEOUT(ring.frameLog.count(QStringLiteral("04 S ?       ")) >= polls + 3, MoveMs);
    QCOMPARE(zoneValue(plugin, ".Act.Status", 4), QStringLiteral("23"));
    QVERIFY(!trimmed(ring.frameLog.mid(stopped)).contains(QStringLiteral("04 S R")));
    // The operator's reset.
    QVERIFY(h.requestUpdate(QStringLiteral("S.VoithLVM.Set.Command"), TarnVArray{27}, 3));
    QTRY_VERIFY_WITH_TIMEOUT(trimmed(ring.frameLog.mid(stopped)).contains(QStringLiteral("04 S R")), MoveMs);
    QTRY_COMPARE_WITH_TIMEOUT(zoneValue(plugin, ".Act.Status", 4), QStringLiteral("2"), MoveMs);

    // Disable, then enable: reset and status read of that zone.
    QVERIFY(h.requestUpdate(QStringLiteral("S.VoithLVM.Mode.ActuatorDisable"), TarnVArray{true}, 5));
    QTRY_VERIFY_WITH_TIMEOUT(!TraceCapture::with(QStringLiteral("actuator #6: disable")).isEmpty(), MoveMs);
    const int before = ring.frameLog.size();
    QVERIFY(h.requestUpdate(QStringLiteral("S.VoithLVM.Mode.ActuatorDisable"), TarnVArray{false}, 5));
    QTRY_VERIFY_WITH_TIMEOUT(trimmed(ring.frameLog.mid(before)).contains(QStringLiteral("06 S R")), MoveMs);
    const QStringList after = trimmed(ring.frameLog.mid(before));
    QCOMPARE(after.at(after.indexOf(QStringLiteral("06 S R")) + 1), QStringLiteral("06 S ?"));
}

void TestVoithLvmSequencer::recoversFromSilence()
{
    LinkedRing s;
    if (!s.up({}, true))
        return;
    LvmRing& ring = s.ring;
    VoithLvm* plugin = s.plugin;
    ring.silent = true;
    QTRY_COMPARE_WITH_TIMEOUT(valuesOf(plugin, ".Act.Status"), QStringLiteral("9,9,9,9,9,9,9,9,9,9"), MoveMs);
    QTRY_VERIFY_WITH_TIMEOUT((valuesOf(plugin, ".AlarmData").section(',', 0, 0).toInt() & 0x10) != 0, MoveMs);
    const int before = ring.frameLog.size();
    ring.silent = false;
    QTRY_COMPARE_WITH_TIMEOUT(valuesOf(plugin, ".Act.Status"), QStringLiteral("2,2,2,2,2,2,2,2,2,2"), MoveMs);
    const QStringList after = trimmed(ring.frameLog.mid(before));
    // The ring is configured again.
    QVERIFY(after.contains(QStringLiteral("FF X NULL")));
    QVERIFY(after.contains(QStringLiteral("FF C 000A")));
}

// After ring silence the first presence reply comes back one character short. The replies
// that follow carry nothing to check (the time-out reset is acknowledged with "R"): each is
// taken for what it is, not for the broken reply before it, so the ring is configured again.
void TestVoithLvmSequencer::invalidPresenceReplyAfterSilence()
{
    LinkedRing s;
    if (!s.up({}, true))
        return;
    LvmRing& ring = s.ring;
    VoithLvm* plugin = s.plugin;
    bool armed = false;
    bool broken = false;
    connect(&ring, &LvmRing::frameReceived, &ring, [&](const QString& line) {
        const QString l = line.trimmed();
        if (ring.silent && l == QStringLiteral("FF T ??")) {
            ring.silent = false;
            armed = true;
        } else if (armed && l.startsWith(QStringLiteral("FF #"))) {
            armed = false;
            broken = true;
            ring.wrongWidthReplies = 1;
        }
    });
    ring.silent = true;
    QTRY_VERIFY_WITH_TIMEOUT(broken, MoveMs);
    QTRY_COMPARE_WITH_TIMEOUT(valuesOf(plugin, ".Act.Status"), QStringLiteral("9,9,9,9,9,9,9,9,9,9"), MoveMs);
    const int before = ring.frameLog.size();
    QTRY_VERIFY_WITH_TIMEOUT(trimmed(ring.frameLog.mid(before)).contains(QStringLiteral("FF C 000A")), MoveMs);
    QTRY_VERIFY_WITH_TIMEOUT(ready(plugin), ReadyMs);
    QTRY_COMPARE_WITH_TIMEOUT(valuesOf(plugin, ".Act.Status"), QStringLiteral("2,2,2,2,2,2,2,2,2,2"), MoveMs);
}

void TestVoithLvmSequencer::simulationAgainstEcho()
{
    lvmsim::SerialServerPeer echo(lvmsim::SerialServerPeer::Echo);
    QVERIFY(echo.start());
    PlatformHarness h;
    VoithLvm* plugin = loadWithStored(h, QStringLiteral("S"), h.tempPath() + QStringLiteral("/s.voithlvm.db"),
                                      {linkTo(echo.port(), true)});
    QTRY_VERIFY_WITH_TIMEOUT(ready(plugin), ReadyMs);
    QVERIFY(h.requestUpdate(QStringLiteral("S.VoithLVM.Set.Position"), TarnVArray{70.0}, 1));
    QTRY_COMPARE_WITH_TIMEOUT(zoneValue(plugin, ".Act.Position", 2), QStringLiteral("70"), MoveMs);
    QTRY_COMPARE_WITH_TIMEOUT(zoneValue(plugin, ".Act.Status", 2), QStringLiteral("2"), MoveMs);
    QTRY_VERIFY_WITH_TIMEOUT(valuesOf(plugin, ".Link.HeartBeat") != QStringLiteral("0"), MoveMs);
}

void TestVoithLvmSequencer::downloadsFirmware()
{
    LinkedRing s;
    LvmRing& ring = s.ring;
    PlatformHarness& h = s.h;
    QByteArray image;
    for (int i = 0; i < 0x40; ++i)
        image += char(i * 7);
    {
        QFile f(h.tempPath() + QStringLiteral("/fw.bin"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(image);
    }
    if (!s.up())
        return;
    VoithLvm* plugin = s.plugin;
    // No download at start: the file was not asked for in this load.
    QVERIFY(!trimmed(ring.frameLog).contains(QStringLiteral("FF X PEPROM")));
    const int before = ring.frameLog.size();
    QVERIFY(h.requestUpdate(QStringLiteral("S.VoithLVM.Setup.FirmwareFileName"), TarnVArray{QStringLiteral("fw.bin")}, 0));
    QTRY_VERIFY_WITH_TIMEOUT(trimmed(ring.frameLog.mid(before)).contains(QStringLiteral("FF T ON")), MoveMs);
    for (const lvmsim::SimActuator& a : ring.actuators())
        QCOMPARE(a.firmware.toHex(), image.toHex());
    QStringList kinds;
    for (const QString& line : trimmed(ring.frameLog.mid(before)))
        if (line.startsWith(QStringLiteral("FF ")) && !line.startsWith(QStringLiteral("FF #")) &&
            !kinds.contains(line.left(8)))
            kinds << line.left(8);
    QCOMPARE(kinds, (QStringList{"FF X PEP", "FF T OFF", "FF L 800", "FF L 801", "FF L 802", "FF L 803", "FF X PRA",
                                 "FF T ON"}));
    QVERIFY(trimmed(ring.frameLog.mid(before)).contains(QStringLiteral("0A K L")));
    // The download is paced by a frame's whole line time: a block frame as it arrived, from its
    // STX to the next one (ETX bytes included), at 9600 baud and 11 bits a character.
    const int block = ring.bytesIn.indexOf(QByteArray(1, '\x02') + "FFL8000");
    QVERIFY(block >= 0);
    const int frameBytes = ring.bytesIn.indexOf('\x02', block + 1) - block;
    QCOMPARE(frameBytes, 45);
    qint64 pace = 0;
    withInstance(plugin, [&](VoithLvmInstance* lvm) { pace = lvm->downloadFrameMs; });
    QCOMPARE(pace, qint64(std::ceil(frameBytes * 11 * 1000.0 / 9600.0)));
    QTRY_COMPARE_WITH_TIMEOUT(valuesOf(plugin, ".Act.InitStatus"), QStringLiteral("0,0,0,0,0,0,0,0,0,0"), MoveMs);
    QTRY_COMPARE_WITH_TIMEOUT(valuesOf(plugin, ".Act.Status"), QStringLiteral("2,2,2,2,2,2,2,2,2,2"), MoveMs);
}

// After a download every actuator is told its position again; one whose position was never read
// keeps its own instead of taking the 0 that stands for it.
void TestVoithLvmSequencer::downloadLeavesAnUnreadPositionAlone()
{
    LinkedRing s;
    LvmRing& ring = s.ring;
    PlatformHarness& h = s.h;
    QByteArray image(0x20, '\x5A');
    {
        QFile f(h.tempPath() + QStringLiteral("/fw.bin"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(image);
    }
    ring.actuators()[2].position = ring.actuators()[2].target = 4000;
    ring.actuators()[2].positionUnreadable = true;
    if (!s.up())
        return;
    const int before = ring.frameLog.size();
    QVERIFY(h.requestUpdate(QStringLiteral("S.VoithLVM.Setup.FirmwareFileName"), TarnVArray{QStringLiteral("fw.bin")}, 0));
    // Zone 4 is told its position after zone 3 would have been.
    QTRY_VERIFY_WITH_TIMEOUT(trimmed(ring.frameLog.mid(before)).filter(QRegularExpression(QStringLiteral("^04 W "))).size() == 1,
                             MoveMs);
    QVERIFY(trimmed(ring.frameLog.mid(before)).filter(QRegularExpression(QStringLiteral("^02 W "))).size() == 1);
    QVERIFY(trimmed(ring.frameLog.mid(before)).filter(QRegularExpression(QStringLiteral("^03 W "))).isEmpty());
    QCOMPARE(ring.actuators()[2].firmware.toHex(), image.toHex());
    QCOMPARE(ring.actuators()[2].position, 4000);
}

// An actuator whose position never came back stands where it stands: neither setting it up
// again nor switching its encoder makes the 0 of a position never read its setpoint, its
// target or the position written into it.
void TestVoithLvmSequencer::unreadPositionIsNoSetpoint_data()
{
    QTest::addColumn<bool>("switchEncoder");
    QTest::newRow("set up at start") << false;
    QTest::newRow("encoder switched") << true;
}

void TestVoithLvmSequencer::unreadPositionIsNoSetpoint()
{
    QFETCH(bool, switchEncoder);
    LinkedRing s;
    LvmRing& ring = s.ring;
    PlatformHarness& h = s.h;
    ring.actuators()[2].position = ring.actuators()[2].target = 4000;
    ring.actuators()[2].positionUnreadable = true;
    if (!s.up({{QStringLiteral(".Setup.SimulationMode"), false},
               {QStringLiteral(".Set.Position"), QVariantList{50.0, 50.0, 20.0, 50.0, 50.0, 50.0, 50.0, 50.0, 50.0, 50.0}}}))
        return;
    VoithLvm* plugin = s.plugin;
    // Zone 4 is set up and answers: the poll after its set-up has run for zone 3 too.
    QTRY_COMPARE_WITH_TIMEOUT(zoneValue(plugin, ".Act.InitStatus", 4), QStringLiteral("0"), MoveMs);
    int from = 0;
    if (switchEncoder) {
        from = ring.frameLog.size();
        QVERIFY(h.requestUpdate(QStringLiteral("S.VoithLVM.Set.UseEncoder"), TarnVArray{false, false}, 2));
        QTRY_VERIFY_WITH_TIMEOUT(!trimmed(ring.frameLog.mid(from)).filter(QRegularExpression(QStringLiteral("^04 W "))).isEmpty(),
                                 MoveMs);
    }
    const int polls = ring.frameLog.count(QStringLiteral("04 S ?       "));
    QTRY_VERIFY_WITH_TIMEOUT(ring.frameLog.count(QStringLiteral("04 S ?       ")) >= polls + 2, MoveMs);
    const QStringList sent = trimmed(ring.frameLog.mid(from));
    QVERIFY2(sent.filter(QRegularExpression(QStringLiteral("^03 [AW] "))).isEmpty(),
             qPrintable(sent.filter(QRegularExpression(QStringLiteral("^03 [AW] "))).join(QLatin1Char('|'))));
    if (switchEncoder)
        QVERIFY(sent.contains(QStringLiteral("03 E 0")));
    QCOMPARE(ring.actuators()[2].position, 4000);
    QCOMPARE(ring.actuators()[2].target, 4000);
    QCOMPARE(zoneValue(plugin, ".Set.Position", 3), QStringLiteral("20"));
}

// With absolute measurement, the operator's position write stores an LVDT setup in the
// actuator's EEPROM, worked out from the LVDT values read from it. An actuator whose LVDT
// values were never read keeps the setup it holds; the values are asked for again.
void TestVoithLvmSequencer::writePositionWithUnreadLvdtValues_data()
{
    QTest::addColumn<bool>("lvdtUnreadable");
    QTest::newRow("LVDT values read") << false;
    QTest::newRow("LVDT values never read") << true;
}

void TestVoithLvmSequencer::writePositionWithUnreadLvdtValues()
{
    QFETCH(bool, lvdtUnreadable);
    LinkedRing s;
    LvmRing& ring = s.ring;
    PlatformHarness& h = s.h;
    ring.actuators()[2].lvdtUnreadable = lvdtUnreadable;
    if (!s.up({{QStringLiteral(".Setup.SimulationMode"), false}, {QStringLiteral(".Setup.AbsoluteMeasurement"), true}}))
        return;
    VoithLvm* plugin = s.plugin;
    QTRY_COMPARE_WITH_TIMEOUT(zoneValue(plugin, ".Act.InitStatus", 4), QStringLiteral("0"), MoveMs);
    const int from = ring.frameLog.size();
    QVERIFY(h.requestUpdate(QStringLiteral("S.VoithLVM.Set.Command"), TarnVArray{13}, 2));
    QTRY_VERIFY_WITH_TIMEOUT(!trimmed(ring.frameLog.mid(from)).filter(QRegularExpression(QStringLiteral("^03 W "))).isEmpty(),
                             MoveMs);
    // Two later status polls of the zone: the command check has run to its end.
    const int polls = ring.frameLog.mid(from).count(QStringLiteral("03 S ?       "));
    QTRY_VERIFY_WITH_TIMEOUT(ring.frameLog.mid(from).count(QStringLiteral("03 S ?       ")) >= polls + 2, MoveMs);
    const QStringList sent = trimmed(ring.frameLog.mid(from));
    const QStringList setupWrites = sent.filter(QRegularExpression(QStringLiteral("^03 K W0D")));
    if (lvdtUnreadable) {
        QVERIFY2(setupWrites.isEmpty(), qPrintable(setupWrites.join(QLatin1Char('|'))));
        QVERIFY(!sent.contains(QStringLiteral("03 X E")));
        QVERIFY(sent.contains(QStringLiteral("03 K R0D")));
        QCOMPARE(ring.actuators()[2].lvdtSetup, 0x0123);
    } else {
        QCOMPARE(setupWrites.size(), 1);
        QVERIFY(sent.contains(QStringLiteral("03 X E")));
        QVERIFY(sent.contains(QStringLiteral("03 X D")));
        QCOMPARE(QStringLiteral("03 K W0D%1").arg(ring.actuators()[2].lvdtSetup, 4, 16, QLatin1Char('0')).toUpper(),
                 setupWrites.first().toUpper());
    }
}

// The ring returns every download block, so a download that takes longer than the link's
// time-out is no silence; it pauses at the 2 KB boundary until the returned blocks are in.
void TestVoithLvmSequencer::downloadLongerThanTheLinkTimeout()
{
    LinkedRing s;
    LvmRing& ring = s.ring;
    PlatformHarness& h = s.h;
    const QByteArray image = firmwareImage();
    QVERIFY(writeFile(h.tempPath() + QStringLiteral("/fw.bin"), image));
    if (!s.up({}, true))
        return;
    TraceCapture::clear();
    const int before = ring.frameLog.size();
    QVERIFY(h.requestUpdate(QStringLiteral("S.VoithLVM.Setup.FirmwareFileName"), TarnVArray{QStringLiteral("fw.bin")}, 0));
    QTRY_VERIFY_WITH_TIMEOUT(trimmed(ring.frameLog.mid(before)).contains(QStringLiteral("FF T ON")), 3 * MoveMs);
    for (const lvmsim::SimActuator& a : ring.actuators())
        QCOMPARE(a.firmware.toHex(), image.toHex());
    QCOMPARE(TraceCapture::with(QStringLiteral("receive timeout occurred")), QStringList());
    QVERIFY(TraceCapture::with(QStringLiteral("wait command: 'L'")).size() >= 2);
}

// An initialization asked for while a download runs sends the sequencer to wait for the next
// poll; the download in progress is taken up again from there and completed, and the
// initialization is carried out after it.
void TestVoithLvmSequencer::initializeDuringADownload()
{
    LinkedRing s;
    LvmRing& ring = s.ring;
    PlatformHarness& h = s.h;
    const QByteArray image = firmwareImage();
    QVERIFY(writeFile(h.tempPath() + QStringLiteral("/fw.bin"), image));
    if (!s.up({}, true))
        return;
    TraceCapture::clear();
    const int before = ring.frameLog.size();
    QVERIFY(h.requestUpdate(QStringLiteral("S.VoithLVM.Setup.FirmwareFileName"), TarnVArray{QStringLiteral("fw.bin")}, 0));
    QTRY_VERIFY_WITH_TIMEOUT(!trimmed(ring.frameLog.mid(before)).filter(QRegularExpression(QStringLiteral("^FF L 804"))).isEmpty(), 3 * MoveMs);
    QVERIFY(h.requestUpdate(QStringLiteral("S.VoithLVM.Set.Command"), TarnVArray{7}, 0));
    QTRY_VERIFY_WITH_TIMEOUT(trimmed(ring.frameLog.mid(before)).contains(QStringLiteral("FF T ON")), 3 * MoveMs);
    for (const lvmsim::SimActuator& a : ring.actuators())
        QCOMPARE(a.firmware.toHex(), image.toHex());
    QTRY_VERIFY_WITH_TIMEOUT(!trimmed(ring.frameLog.mid(before)).filter(QRegularExpression(QStringLiteral("^01 I"))).isEmpty(), 3 * MoveMs);
}

// The operator names another file while the first one is being downloaded: the download starts
// again from the first block. A file that can be downloaded replaces the first one; a file that
// cannot (missing, of a size no firmware has, no name at all) leaves the download of the first
// one to be made again and completed: the actuators, already in their loader with the time-out
// off and half a program in RAM, are never left there. Either way every actuator ends up
// running one whole image, verified and switched on once.
void TestVoithLvmSequencer::otherFileNamedDuringADownload_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("size");
    QTest::addColumn<bool>("replaced");
    // Size -1: no such file.
    QTest::newRow("another firmware") << "fw2.bin" << 0x900 << true;
    QTest::newRow("missing file") << "missing.bin" << -1 << false;
    QTest::newRow("file of no firmware size") << "odd.bin" << 0x901 << false;
    QTest::newRow("empty name") << "" << -1 << false;
}

void TestVoithLvmSequencer::otherFileNamedDuringADownload()
{
    QFETCH(QString, name);
    QFETCH(int, size);
    QFETCH(bool, replaced);
    LinkedRing s;
    LvmRing& ring = s.ring;
    PlatformHarness& h = s.h;
    const QByteArray first = firmwareImage();
    QByteArray second;
    for (int i = 0; i < size; ++i)
        second += char(~first[i % first.size()]);
    QVERIFY(writeFile(h.tempPath() + QStringLiteral("/fw.bin"), first));
    if (size >= 0)
        QVERIFY(writeFile(h.tempPath() + QLatin1Char('/') + name, second));
    if (!s.up({}, true))
        return;
    const int before = ring.frameLog.size();
    QVERIFY(h.requestUpdate(QStringLiteral("S.VoithLVM.Setup.FirmwareFileName"), TarnVArray{QStringLiteral("fw.bin")}, 0));
    QTRY_VERIFY_WITH_TIMEOUT(!trimmed(ring.frameLog.mid(before)).filter(QRegularExpression(QStringLiteral("^FF L 804"))).isEmpty(), 3 * MoveMs);
    const int renamed = ring.frameLog.size();
    QVERIFY(h.requestUpdate(QStringLiteral("S.VoithLVM.Setup.FirmwareFileName"), TarnVArray{name}, 0));
    QTRY_VERIFY2_WITH_TIMEOUT(trimmed(ring.frameLog.mid(renamed)).contains(QStringLiteral("FF T ON")),
                              qPrintable(trimmed(ring.frameLog.mid(renamed)).filter(QRegularExpression(QStringLiteral("^FF "))).join(QLatin1Char('|'))),
                              3 * MoveMs);
    const QByteArray running = replaced ? second : first;
    for (const lvmsim::SimActuator& a : ring.actuators())
        QCOMPARE(a.firmware.toHex(), running.toHex());
    const QStringList sent = trimmed(ring.frameLog.mid(renamed));
    QCOMPARE(sent.filter(QRegularExpression(QStringLiteral("^FF L 800"))).size(), 1);
    QCOMPARE(sent.filter(QRegularExpression(QStringLiteral("^FF X PRA"))).size(), 1);
    QCOMPARE(trimmed(ring.frameLog.mid(before)).filter(QRegularExpression(QStringLiteral("^FF T ON"))).size(), 1);
    QTRY_COMPARE_WITH_TIMEOUT(valuesOf(s.plugin, ".Act.InitStatus"), QStringLiteral("0,0,0,0,0,0,0,0,0,0"), MoveMs);
    QTRY_COMPARE_WITH_TIMEOUT(valuesOf(s.plugin, ".Act.Status"), QStringLiteral("2,2,2,2,2,2,2,2,2,2"), MoveMs);
}

// An initialization asked for in the tick between the end of a configuration (the ring came
// back) and the firmware check that follows it: the check and the time-out reset still run, and
// the initialization is carried out at the next poll. Sent to wait for the poll from there, the
// sequencer left the firmware check unfinished for good, and with it every operator command.
void TestVoithLvmSequencer::initializeRightAfterAConfiguration()
{
    LinkedRing s;
    LvmRing& ring = s.ring;
    if (!s.up({}, true))
        return;
    VoithLvm* plugin = s.plugin;
    const int before = ring.frameLog.size();
    withInstance(plugin, [](VoithLvmInstance* lvm) {
        // The state in which the configuration sequencer hands over to the firmware check.
        lvm->configurationStep = 0;
        lvm->firmwareStep = 1;
        lvm->firmwareAfterConfiguration = true;
        lvm->sequencerStep = 4;
        lvm->UpdateSetCommand(TarnVArray{7}, 0);
    });
    QTRY_VERIFY_WITH_TIMEOUT(!trimmed(ring.frameLog.mid(before)).filter(QRegularExpression(QStringLiteral("^01 I"))).isEmpty(),
                             3 * MoveMs);
    // Carried out, the command is done with.
    auto command = [&] {
        int c = -1;
        withInstance(plugin, [&](VoithLvmInstance* lvm) { c = lvm->setCommand[0]; });
        return c;
    };
    QTRY_COMPARE_WITH_TIMEOUT(command(), 10, MoveMs);
    // The operator's next command is carried out too.
    const int later = ring.frameLog.size();
    QVERIFY(s.h.requestUpdate(QStringLiteral("S.VoithLVM.Set.Command"), TarnVArray{27}, 3));
    QTRY_VERIFY_WITH_TIMEOUT(trimmed(ring.frameLog.mid(later)).contains(QStringLiteral("04 S R")), MoveMs);
}

// Setpoints an installer linked to another plug-in's publication are left to it: the set-up at
// start takes the actuator's own position as its setpoint, and the poll that follows does not
// hand that on into the source.
void TestVoithLvmSequencer::linkedSetpointLeftToItsSource()
{
    LinkedToMachine l(QStringLiteral(".Set.Position"), int(QVariant::Double), QVariant(30.0));
    if (!l.up())
        return;
    LvmRing& ring = l.ring;
    PlatformHarness& h = l.h;
    VoithLvm* plugin = l.plugin;
    tarl::test::FakePublisher* machine = l.machine;
    const tarl::PLUGINID id = l.id;
    const tarl::PLUGINID machineId = l.machineId;
    const int polls = ring.frameLog.count(QStringLiteral("04 S ?       "));
    QTRY_VERIFY_WITH_TIMEOUT(ring.frameLog.count(QStringLiteral("04 S ?       ")) >= polls + 2, MoveMs);
    const QString written = tarl::test::writtenIntoSource(plugin, machine, QVariant(30.0));
    QVERIFY2(written.isEmpty(), qPrintable(written));
    QCOMPARE(zoneValue(plugin, ".Set.Position", 1), QStringLiteral("30"));
    // The next setpoint of the source drives the actuator.
    machine->publishValues(QStringLiteral(".Value"), {QVariant(40.0)});
    QTRY_COMPARE_WITH_TIMEOUT(ring.actuators()[0].target, 6000, MoveMs);
    QVERIFY2(tarl::test::writtenIntoSource(plugin, machine, QVariant(40.0)).isEmpty(),
             qPrintable(tarl::test::writtenIntoSource(plugin, machine, QVariant(40.0))));
    h.unload(id);
    h.unload(machineId);
}

// Serial numbers an installer linked to another plug-in's publication are that plug-in's: the
// numbers read from the ring are not handed on into it.
void TestVoithLvmSequencer::linkedSerialNumbersLeftToTheirSource()
{
    LinkedToMachine l(QStringLiteral(".Set.SerialNumber"), int(QVariant::Int), QVariant(777));
    if (!l.up())
        return;
    PlatformHarness& h = l.h;
    VoithLvm* plugin = l.plugin;
    tarl::test::FakePublisher* machine = l.machine;
    const tarl::PLUGINID id = l.id;
    const tarl::PLUGINID machineId = l.machineId;
    // The serial numbers of all zones have been read.
    QTRY_COMPARE_WITH_TIMEOUT(zoneValue(plugin, ".Act.SerialNumber", 10), QStringLiteral("4106"), MoveMs);
    const QString written = tarl::test::writtenIntoSource(plugin, machine, QVariant(777));
    QVERIFY2(written.isEmpty(), qPrintable(written));
    h.unload(id);
    h.unload(machineId);
}

// A ring that falls silent mid-download leaves the actuators with a part of the image and their
// time-out switched off; once it answers again the download the operator asked for is made whole.
void TestVoithLvmSequencer::downloadCutBySilenceIsDoneAgain()
{
    LinkedRing s;
    LvmRing& ring = s.ring;
    PlatformHarness& h = s.h;
    QByteArray image;
    for (int i = 0; i < 0x100; ++i)
        image += char(i * 13 + 5);
    {
        QFile f(h.tempPath() + QStringLiteral("/fw.bin"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(image);
    }
    if (!s.up({}, true))
        return;
    VoithLvm* plugin = s.plugin;
    connect(&ring, &LvmRing::frameReceived, &ring, [&ring](const QString& line) {
        if (line.trimmed().startsWith(QStringLiteral("FF L 8080")))
            ring.silent = true;
    });
    QVERIFY(h.requestUpdate(QStringLiteral("S.VoithLVM.Setup.FirmwareFileName"), TarnVArray{QStringLiteral("fw.bin")}, 0));
    QTRY_VERIFY_WITH_TIMEOUT(ring.silent, MoveMs);
    QTRY_COMPARE_WITH_TIMEOUT(valuesOf(plugin, ".Act.Status"), QStringLiteral("9,9,9,9,9,9,9,9,9,9"), MoveMs);
    QVERIFY(ring.actuators().first().firmware.size() < image.size());
    const int before = ring.frameLog.size();
    ring.disconnect(&ring, &LvmRing::frameReceived, nullptr, nullptr);
    ring.silent = false;
    QTRY_VERIFY_WITH_TIMEOUT(trimmed(ring.frameLog.mid(before)).contains(QStringLiteral("FF T ON")), 2 * MoveMs);
    for (const lvmsim::SimActuator& a : ring.actuators())
        QCOMPARE(a.firmware.toHex(), image.toHex());
    QTRY_COMPARE_WITH_TIMEOUT(valuesOf(plugin, ".Act.Status"), QStringLiteral("2,2,2,2,2,2,2,2,2,2"), MoveMs);
}

// Unloaded in the middle of a download and loaded again on the same settings, the link
// configures and polls the ring without starting the download again of its own accord.
void TestVoithLvmSequencer::unloadDuringADownload()
{
    LinkedRing s;
    LvmRing& ring = s.ring;
    PlatformHarness& h = s.h;
    QVERIFY(writeFile(h.tempPath() + QStringLiteral("/fw.bin"), firmwareImage()));
    if (!s.up({}, true))
        return;
    bool under = false;
    connect(&ring, &LvmRing::frameReceived, &ring, [&under](const QString& line) {
        if (line.trimmed().startsWith(QStringLiteral("FF L 8400")))
            under = true;
    });
    QVERIFY(h.requestUpdate(QStringLiteral("S.VoithLVM.Setup.FirmwareFileName"), TarnVArray{QStringLiteral("fw.bin")}, 0));
    QTRY_VERIFY_WITH_TIMEOUT(under, MoveMs);
    h.unload(s.id);
    const int sent = ring.frameLog.size();
    VoithLvm* again = loadLink(h, QStringLiteral("S"), h.tempPath() + QStringLiteral("/s.voithlvm.db"));
    QTRY_VERIFY_WITH_TIMEOUT(ready(again), ReadyMs);
    QTRY_COMPARE_WITH_TIMEOUT(valuesOf(again, ".Act.Status"), QStringLiteral("2,2,2,2,2,2,2,2,2,2"), MoveMs);
    QCOMPARE(valuesOf(again, ".Setup.FirmwareFileName"), QStringLiteral("fw.bin"));
    const QStringList after = trimmed(ring.frameLog.mid(sent));
    QVERIFY(after.contains(QStringLiteral("FF C 000A")));
    QVERIFY(!after.contains(QStringLiteral("FF X PEPROM")));
}

// Actuators that never verify the image: every receive time-out would start the download
// again, and the ring would never be polled. After a few attempts the link polls again.
void TestVoithLvmSequencer::downloadNeverVerifiedIsGivenUp()
{
    LinkedRing s;
    LvmRing& ring = s.ring;
    PlatformHarness& h = s.h;
    {
        QFile f(h.tempPath() + QStringLiteral("/fw.bin"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(0x40, '\x5A'));
    }
    if (!s.up({}, true))
        return;
    ring.downloadsUnverified = true;
    const int before = ring.frameLog.size();
    QVERIFY(h.requestUpdate(QStringLiteral("S.VoithLVM.Setup.FirmwareFileName"), TarnVArray{QStringLiteral("fw.bin")}, 0));
    QTRY_VERIFY_WITH_TIMEOUT(TraceCapture::with(QStringLiteral("firmware download given up")).size() == 1, 4 * MoveMs);
    const int givenUp = ring.frameLog.size();
    // Polling resumes: the status of every zone is read again.
    QTRY_VERIFY_WITH_TIMEOUT(trimmed(ring.frameLog.mid(givenUp)).contains(QStringLiteral("0A S ?")), MoveMs);
    QCOMPARE(trimmed(ring.frameLog.mid(before)).count(QStringLiteral("FF X PEPROM")), 3);
    QVERIFY(!trimmed(ring.frameLog.mid(before)).contains(QStringLiteral("FF T ON")));
}

// An actuator's time-out report: the link takes every actuator for silent, sends the time-out
// display to all, and the poll brings every zone back.
void TestVoithLvmSequencer::timeoutReport()
{
    LinkedRing s;
    if (!s.up({}, true))
        return;
    LvmRing& ring = s.ring;
    VoithLvm* plugin = s.plugin;
    const int before = ring.frameLog.size();
    ring.sendTimeoutReport(4);
    QTRY_VERIFY_WITH_TIMEOUT(trimmed(ring.frameLog.mid(before)).contains(QStringLiteral("FF T ??")), MoveMs);
    QTRY_VERIFY_WITH_TIMEOUT(
        !TraceCapture::with(QStringLiteral("*** received timeout from actuator #4..")).isEmpty(), MoveMs);
    QTRY_VERIFY_WITH_TIMEOUT(
        !TraceCapture::with(QStringLiteral("*** communication failed, disabling all actuators ***"))
             .isEmpty(),
        MoveMs);
    QTRY_COMPARE_WITH_TIMEOUT(valuesOf(plugin, ".Act.Status"), QStringLiteral("2,2,2,2,2,2,2,2,2,2"), MoveMs);
    QVERIFY(trimmed(ring.frameLog.mid(before)).contains(QStringLiteral("04 S ?")));
}

// A position error disables the zone; with automatic enable the link resets the actuator
// instead and the zone works on.
void TestVoithLvmSequencer::positionError_data()
{
    QTest::addColumn<bool>("autoEnable");
    QTest::addColumn<QString>("disabled");
    QTest::addColumn<QString>("status");
    QTest::newRow("disabled") << false << "false,false,false,false,false,true,false,false,false,false"
                              << "3";
    QTest::newRow("auto enable") << true << "false,false,false,false,false,false,false,false,false,false"
                                 << "2";
}

void TestVoithLvmSequencer::positionError()
{
    QFETCH(bool, autoEnable);
    QFETCH(QString, disabled);
    QFETCH(QString, status);
    LinkedRing s;
    if (!s.up({{QStringLiteral(".Setup.ActuatorAutoEnable"), autoEnable}}, true))
        return;
    LvmRing& ring = s.ring;
    VoithLvm* plugin = s.plugin;
    const int before = ring.frameLog.size();
    TraceCapture::clear();
    ring.setPositionError(6, true);
    QTRY_VERIFY_WITH_TIMEOUT(
        !TraceCapture::with(QStringLiteral("actuator positioning error at actuator #6..")).isEmpty(), MoveMs);
    if (autoEnable)
        QTRY_VERIFY_WITH_TIMEOUT(trimmed(ring.frameLog.mid(before)).contains(QStringLiteral("06 S R")),
                                 MoveMs);
    QTRY_COMPARE_WITH_TIMEOUT(zoneValue(plugin, ".Act.Status", 6), status, MoveMs);
    QTRY_COMPARE_WITH_TIMEOUT(valuesOf(plugin, ".Mode.ActuatorDisable"), disabled, MoveMs);
    QCOMPARE(trimmed(ring.frameLog.mid(before)).contains(QStringLiteral("06 S R")), autoEnable);
    QCOMPARE(bool(ring.actuators()[5].status & 0x80), !autoEnable);
}

// What CheckSetupDataChanges sends for a difference between setting and actuator, read from
// the ring's frame log between two marker frames sent in the same turn of the link's thread.
void TestVoithLvmSequencer::setupDataChanges_data()
{
    using State = std::function<void(tarl::VoithLvmInstance*)>;
    QTest::addColumn<bool>("rack");
    QTest::addColumn<State>("state");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("nothing differs") << false << State([](tarl::VoithLvmInstance*) {}) << QStringList();
    QTest::newRow("speed") << false << State([](tarl::VoithLvmInstance* l) { l->setSpeed[1] = 300; })
                           << QStringList{"02 G 3"};
    QTest::newRow("initialising: init speed")
        << false << State([](tarl::VoithLvmInstance* l) { l->actStatus[1] = tarl::ActuatorStatusInit; })
        << QStringList{"02 G 2"};
    QTest::newRow("lagging limit") << false
                                   << State([](tarl::VoithLvmInstance* l) { l->setLaggingMax[1] = 0.2; })
                                   << QStringList{"02 D 14"};
    QTest::newRow("lagging limit equal in steps")
        << false << State([](tarl::VoithLvmInstance* l) { l->setLaggingMax[1] = 0.104; }) << QStringList();
    QTest::newRow("motor current") << false
                                   << State([](tarl::VoithLvmInstance* l) { l->setMotorCurrent[1] = 40.0; })
                                   << QStringList{"02 Y 66"};
    QTest::newRow("encoder change") << false << State([](tarl::VoithLvmInstance* l) {
        l->setUseEncoder[1] = false;
        l->sentUseEncoder[1] = true;
    }) << QStringList{"02 H", "02 E 0", "02 W 001B58", "02 S ?", "02 P ?"};
    const QString heating = QStringLiteral("FFF ") + QChar(0xDC) + QStringLiteral(" 0A");
    const QString frequency = QStringLiteral("FFF ") + QChar(0xD6) + QStringLiteral(" 0032");
    QTest::newRow("rack: nothing differs") << true << State([](tarl::VoithLvmInstance*) {}) << QStringList();
    QTest::newRow("rack: heating time")
        << true << State([](tarl::VoithLvmInstance* l) { l->actHeatingUpTime = 0; }) << QStringList{heating};
    QTest::newRow("rack: current sense cycles")
        << true << State([](tarl::VoithLvmInstance* l) { l->actCurrentSenseCycles = 0; })
        << QStringList{"FFF M Z00000A"};
    QTest::newRow("rack: operation mode")
        << true << State([](tarl::VoithLvmInstance* l) { l->actOperationMode = 2; })
        << QStringList{"FFF M N1"};
    QTest::newRow("rack: supply frequency of one zone")
        << true << State([](tarl::VoithLvmInstance* l) { l->actSupplyFrequency[7] = 60; })
        << QStringList{frequency};
    QTest::newRow("rack: speed of one zone")
        << true << State([](tarl::VoithLvmInstance* l) { l->actSpeed[9] = 100; })
        << QStringList{"FFF G 0000C8"};
    QTest::newRow("rack: all at once") << true << State([](tarl::VoithLvmInstance* l) {
        l->actHeatingUpTime = 0;
        l->actCurrentSenseCycles = 0;
        l->actOperationMode = 2;
        l->actSupplyFrequency[0] = 60;
        l->actSpeed[0] = 100;
    }) << QStringList{heating, "FFF M Z00000A", "FFF M N1", frequency, "FFF G 0000C8"};
}

void TestVoithLvmSequencer::setupDataChanges()
{
    using State = std::function<void(tarl::VoithLvmInstance*)>;
    QFETCH(bool, rack);
    QFETCH(State, state);
    QFETCH(QStringList, expected);
    LinkedRing s(rack);
    QVariantMap extra;
    if (rack)
        extra.insert(QStringLiteral(".Setup.ActuatorSystem"), int(tarl::VAM_LCD1Actuators));
    if (!s.load(extra))
        return;
    LvmRing& ring = s.ring;
    VoithLvm* plugin = s.plugin;
    QTRY_VERIFY_WITH_TIMEOUT(rack ? ring.connectionCount() > 0 : ready(plugin), ReadyMs);
    QTRY_VERIFY_WITH_TIMEOUT(
        [&] {
            bool connected = false;
            withInstance(plugin, [&](VoithLvmInstance* lvm) { connected = lvm->linkConnected; });
            return connected;
        }(),
        ReadyMs);

    const QString marker = rack ? QStringLiteral("FFF V ?") : QStringLiteral("FF V ?");
    int last = 0;
    int all = 0;
    withInstance(plugin, [&](VoithLvmInstance* lvm) {
        all = lvm->AllActuatorsAddress();
        // Everything in agreement with the settings, then the row's difference.
        for (int i = 0; i < lvm->nbrZones; ++i) {
            lvm->zonePresent[i] = lvm->zoneResponding[i] = true;
            lvm->actStatus[i] = tarl::ActuatorStatusOK;
            lvm->actSpeed[i] = lvm->setSpeed.value(rack ? 0 : i);
            lvm->actLaggingMax[i] = 0.1;
            lvm->setLaggingMax[i] = 0.1;
            lvm->sentMotorCurrent[i] = lvm->setMotorCurrent[i];
            lvm->sentUseEncoder[i] = lvm->setUseEncoder[i];
            lvm->setWritePosition[i] = 50.0;
            lvm->actSupplyFrequency[i] = lvm->supplyFrequency;
        }
        lvm->actHeatingUpTime = lvm->heatingUpTime;
        lvm->actCurrentSenseCycles = lvm->currentSenseCycles;
        lvm->actOperationMode = lvm->operationMode;
        state(lvm);
        lvm->ExecuteCommand(tarl::ReadVersionInfo, all);
        if (rack)
            lvm->CheckSetupDataChanges(all, &last);
        else
            lvm->CheckSetupDataChanges(2, &last);
        lvm->ExecuteCommand(tarl::ReadVersionInfo, all);
    });
    QCOMPARE(last, expected.isEmpty() ? 0 : (rack ? all : 2));
    QTRY_COMPARE_WITH_TIMEOUT(trimmed(ring.frameLog).count(marker), 2, MoveMs);
    const QStringList log = trimmed(ring.frameLog);
    const int from = log.indexOf(marker);
    QCOMPARE(log.mid(from + 1, log.indexOf(marker, from + 1) - from - 1), expected);
}


// Settings changed while a download is out: another file starts it again with that file, an
// initialization asked for meanwhile lets it finish, and a link time-out lowered to its least
// does not take the pauses for the actuators for a silent ring.
void TestVoithLvmSequencer::settingsChangedDuringADownload_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<int>("index");
    QTest::addColumn<bool>("otherImage");
    QTest::newRow("another file") << ".Setup.FirmwareFileName" << QVariant(QStringLiteral("fw2.bin")) << 0 << true;
    QTest::newRow("an actuator initialized") << ".Set.Command" << QVariant(7) << 2 << false;
    QTest::newRow("least link time-out") << ".Link.Timeout" << QVariant(1000) << 0 << false;
}

void TestVoithLvmSequencer::settingsChangedDuringADownload()
{
    QFETCH(QString, name);
    QFETCH(QVariant, value);
    QFETCH(int, index);
    QFETCH(bool, otherImage);
    LinkedRing s;
    LvmRing& ring = s.ring;
    PlatformHarness& h = s.h;
    // Past one 2 KB boundary, so the download pauses for the actuators on the way.
    QByteArray image, image2;
    for (int i = 0; i < 0x900; ++i) {
        image += char(i * 13 + 5);
        image2 += char(i * 3 + 1);
    }
    for (const auto& file : {qMakePair(QStringLiteral("/fw.bin"), image), qMakePair(QStringLiteral("/fw2.bin"), image2)})
        QVERIFY(writeFile(h.tempPath() + file.first, file.second));
    if (!s.up({}, true))
        return;
    VoithLvm* plugin = s.plugin;
    bool under = false;
    connect(&ring, &LvmRing::frameReceived, &ring, [&under](const QString& line) {
        if (line.trimmed().startsWith(QStringLiteral("FF L 8400")))
            under = true;
    });
    const int before = ring.frameLog.size();
    QVERIFY(h.requestUpdate(QStringLiteral("S.VoithLVM.Setup.FirmwareFileName"), TarnVArray{QStringLiteral("fw.bin")}, 0));
    QTRY_VERIFY_WITH_TIMEOUT(under, MoveMs);
    TraceCapture::clear();
    QVERIFY(h.requestUpdate(QStringLiteral("S.VoithLVM") + name, TarnVArray{value}, index));
    QTRY_VERIFY_WITH_TIMEOUT(trimmed(ring.frameLog.mid(before)).contains(QStringLiteral("FF T ON")), 3 * MoveMs);
    for (const lvmsim::SimActuator& a : ring.actuators())
        QCOMPARE(a.firmware.toHex(), (otherImage ? image2 : image).toHex());
    QCOMPARE(TraceCapture::with(QStringLiteral("receive timeout occurred")), QStringList());
    QCOMPARE(TraceCapture::with(QStringLiteral("given up")), QStringList());
    QTRY_COMPARE_WITH_TIMEOUT(valuesOf(plugin, ".Act.InitStatus"), QStringLiteral("0,0,0,0,0,0,0,0,0,0"), MoveMs);
    QTRY_COMPARE_WITH_TIMEOUT(valuesOf(plugin, ".Act.Status"), QStringLiteral("2,2,2,2,2,2,2,2,2,2"), MoveMs);
}

// The rack configuration waits for the ring to fall quiet after resetting the racks and after
// its broadcasts; at the least link time-out that quiet must not count as a silent ring.
void TestVoithLvmSequencer::rackRingAtTheLeastLinkTimeout()
{
    LinkedRing s(true);
    TraceCapture::clear();
    if (!s.up({{QStringLiteral(".Setup.ActuatorSystem"), 12}, {QStringLiteral(".Link.Timeout"), 1000}}))
        return;
    QVERIFY(!TraceCapture::with(QStringLiteral("initializing all racks via broadcast")).isEmpty());
}

void TestVoithLvmSequencer::ownStatesWrittenFromOutside_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("index");
    QTest::addColumn<QVariant>("value");

    QTest::newRow("a zone alarm") << ".AlarmData" << 7 << QVariant(16);
    QTest::newRow("a controller alarm") << ".AlarmData" << 501 << QVariant(2);
    QTest::newRow("a zone shown configuring") << ".Act.InitStatus" << 2 << QVariant(4);
}

// The alarms and the initialization status are the link's to state. Another plug-in or a client
// may write them, as the other actual data; on a ring that stays healthy the link would never
// change them itself, so what was written would stand for good (an alarm nobody raised, a
// zone configuring for ever): the end of the next polling cycle shows the link's own again.
void TestVoithLvmSequencer::ownStatesWrittenFromOutside()
{
    QFETCH(QString, name);
    QFETCH(int, index);
    QFETCH(QVariant, value);

    LinkedRing s;
    if (!s.up({}, true))
        return;
    VoithLvm* plugin = s.plugin;
    // A few polls of a ring that stays healthy: the configuration is over.
    const QString poll = QStringLiteral("04 S ?       ");
    const int polls = s.ring.frameLog.count(poll);
    QTRY_VERIFY_WITH_TIMEOUT(s.ring.frameLog.count(poll) >= polls + 3, MoveMs);
    const QString held = valuesOf(plugin, name);
    tarl::BridgePublication* p = nullptr;
    withInstance(plugin, [&](VoithLvmInstance* lvm) { p = lvm->publication(name); });
    QVERIFY(p);
    QMutex mutex;
    bool written = false;
    auto c = connect(
        p, &tarl::Publication::NotifyUpdateSignal, this,
        [&](tarl::PLUGINID, tarl::TARNID, const TarnVArray& values, int at, int, const QVariant&) {
            QMutexLocker locker(&mutex);
            if (at == index && values.value(0) == value)
                written = true;
        },
        Qt::DirectConnection);
    QVERIFY(s.h.requestUpdate(QStringLiteral("S.VoithLVM") + name, TarnVArray{value}, index));
    QTRY_VERIFY_WITH_TIMEOUT((QMutexLocker(&mutex), written), MoveMs);
    QTRY_COMPARE_WITH_TIMEOUT(valuesOf(plugin, name), held, MoveMs);
    disconnect(c);
}

// A firmware file named while the ring runs that cannot be downloaded (missing here) changes
// nothing in the actuators: they are not set up again, so none is stopped on its way and no
// setpoint is replaced by the position the actuator stands at.
void TestVoithLvmSequencer::refusedFirmwareLeavesTheRingAlone()
{
    LinkedRing s;
    if (!s.up({}, true))
        return;
    LvmRing& ring = s.ring;
    VoithLvm* plugin = s.plugin;
    const QString poll = QStringLiteral("04 S ?       ");
    int polls = ring.frameLog.count(poll);
    QTRY_VERIFY_WITH_TIMEOUT(ring.frameLog.count(poll) >= polls + 2, MoveMs);
    const QString setpoints = valuesOf(plugin, ".Set.Position");
    TraceCapture::clear();
    const int before = ring.frameLog.size();
    QVERIFY(s.h.requestUpdate(QStringLiteral("S.VoithLVM.Setup.FirmwareFileName"),
                              TarnVArray{QStringLiteral("missing.bin")}, 0));
    QTRY_VERIFY_WITH_TIMEOUT(!TraceCapture::with(QStringLiteral("missing.bin\" refused")).isEmpty(), MoveMs);
    polls = ring.frameLog.count(poll);
    QTRY_VERIFY_WITH_TIMEOUT(ring.frameLog.count(poll) >= polls + 3, MoveMs);
    const QStringList stops =
        trimmed(ring.frameLog.mid(before)).filter(QRegularExpression(QStringLiteral("^[0-9A-F]{2} H")));
    QCOMPARE(stops, QStringList());
    QCOMPARE(TraceCapture::with(QStringLiteral("overwriting setpoint")), QStringList());
    QCOMPARE(valuesOf(plugin, ".Set.Position"), setpoints);
}

// The device server drops the connection while the link waits for an actuator's answer in the
// middle of a poll. The answer never comes; once connected again the link configures the ring
// and sets its actuators up again, then polls it and positions them as before.
void TestVoithLvmSequencer::reconnectedInTheMiddleOfAPoll()
{
    LinkedRing s;
    if (!s.up({}, true))
        return;
    LvmRing& ring = s.ring;
    PlatformHarness& h = s.h;
    VoithLvm* plugin = s.plugin;
    withInstance(plugin, [](VoithLvmInstance* lvm) { lvm->setReconnectPeriod(200); });
    // A reconnection, the quiet second and the whole configuration again at the ring's own pace:
    // on a machine busy with other tests this takes well beyond one actuator's move.
    const int AgainMs = 3 * MoveMs;
    int dropped = -1;
    connect(&ring, &LvmRing::frameReceived, &ring, [&](const QString& line) {
        if (dropped < 0 && line.trimmed().startsWith(QStringLiteral("05 S"))) {
            dropped = ring.frameLog.size();
            QMetaObject::invokeMethod(&ring, [&] { ring.restart(); }, Qt::QueuedConnection);
        }
    });
    QTRY_VERIFY_WITH_TIMEOUT(dropped >= 0, AgainMs);
    QTRY_VERIFY_WITH_TIMEOUT(ring.connectionCount() >= 2, AgainMs);
    // Configured again up to the last actuator's set-up, then polled.
    QTRY_VERIFY_WITH_TIMEOUT(trimmed(ring.frameLog.mid(dropped)).contains(QStringLiteral("0A S R")), AgainMs);
    const QStringList again = trimmed(ring.frameLog.mid(dropped));
    QVERIFY(again.contains(QStringLiteral("FF X NULL")));
    QVERIFY(again.contains(QStringLiteral("FF C 000A")));
    const int before = ring.frameLog.size();
    QTRY_VERIFY_WITH_TIMEOUT(trimmed(ring.frameLog.mid(before)).contains(QStringLiteral("0A P ?")), AgainMs);
    QVERIFY(h.requestUpdate(QStringLiteral("S.VoithLVM.Set.Position"), TarnVArray{60.0}, 2));
    QTRY_COMPARE_WITH_TIMEOUT(ring.actuators()[2].target, 8000, AgainMs);
    QTRY_COMPARE_WITH_TIMEOUT(zoneValue(plugin, ".Act.Position", 3), QStringLiteral("60"), AgainMs);
    QVERIFY(trimmed(ring.frameLog.mid(before)).contains(QStringLiteral("03 A 001F40")));
    QTRY_COMPARE_WITH_TIMEOUT(valuesOf(plugin, ".Act.Status"), QStringLiteral("2,2,2,2,2,2,2,2,2,2"), AgainMs);
    QCOMPARE(zoneValue(plugin, ".Set.Position", 3), QStringLiteral("60"));
}

// The device server goes away with a set-up that it has taken and not answered and comes back a
// little later: what was sent into the lost connection is not taken as done. The ring is
// configured again and every actuator set up, not polled on as if the set-up had been made.
void TestVoithLvmSequencer::setUpCutOffByALongerDisconnection()
{
    LinkedRing s;
    if (!s.up({}, true))
        return;
    LvmRing& ring = s.ring;
    VoithLvm* plugin = s.plugin;
    withInstance(plugin, [](VoithLvmInstance* lvm) { lvm->setReconnectPeriod(200); });
    const int AgainMs = 3 * MoveMs;
    // A set-up is due for every zone at the next poll, as after an exchanged ring.
    withInstance(plugin, [](VoithLvmInstance* lvm) {
        for (int i = 0; i < lvm->nbrZones; ++i)
            lvm->zoneInitRequired[i] = true;
    });
    // The server takes zone 5's set-up and goes before it has answered any of it.
    int dropped = -1;
    connect(&ring, &LvmRing::frameReceived, &ring, [&](const QString& line) {
        if (dropped < 0 && line.trimmed().startsWith(QStringLiteral("05 H"))) {
            dropped = ring.frameLog.size();
            ring.silent = true;
            QMetaObject::invokeMethod(&ring, [&] { ring.stop(); }, Qt::QueuedConnection);
        }
    });
    QTRY_VERIFY_WITH_TIMEOUT(dropped >= 0, AgainMs);
    QTRY_COMPARE_WITH_TIMEOUT(valuesOf(plugin, ".Link.Connected"), QStringLiteral("false"), AgainMs);
    // Back only after at least one refused attempt to connect.
    const int attempts = TraceCapture::with(QStringLiteral("ReconnectTimerTriggered")).size();
    QTRY_VERIFY_WITH_TIMEOUT(TraceCapture::with(QStringLiteral("ReconnectTimerTriggered")).size() > attempts + 1,
                             AgainMs);
    ring.silent = false;
    QVERIFY(ring.start());
    QTRY_COMPARE_WITH_TIMEOUT(valuesOf(plugin, ".Link.Connected"), QStringLiteral("true"), AgainMs);
    const int back = ring.frameLog.size();
    QTRY_VERIFY_WITH_TIMEOUT(trimmed(ring.frameLog.mid(back)).contains(QStringLiteral("0A S R")), AgainMs);
    const QStringList again = trimmed(ring.frameLog.mid(back));
    // The set-up lost with the connection is made again, within a configuration of the ring.
    QVERIFY(again.contains(QStringLiteral("05 S R")));
    QVERIFY(again.contains(QStringLiteral("FF X NULL")));
    QTRY_COMPARE_WITH_TIMEOUT(valuesOf(plugin, ".Act.Status"), QStringLiteral("2,2,2,2,2,2,2,2,2,2"), AgainMs);
}

QTEST_GUILESS_MAIN(TestVoithLvmSequencer)
// A rack ring reports its settings back as they were written (the speed in Hz, the heating time
// to the broadcast address that set it): once the ring runs with them, the speed is shown as set
// and neither is written to the whole ring again at every poll.
void TestVoithLvmSequencer::rackSettingsWrittenOnce()
{
    LinkedRing s(true);
    if (!s.up({{QStringLiteral(".Setup.ActuatorSystem"), int(tarl::VAM_LCD1Actuators)}}))
        return;
    LvmRing& ring = s.ring;
    VoithLvm* plugin = s.plugin;
    const QString speeds = QStringLiteral("200,200,200,200,200,200,200,200,200,200");
    QTRY_COMPARE_WITH_TIMEOUT(valuesOf(plugin, ".Act.Speed"), speeds, MoveMs);
    auto count = [&](const QString& frame) { return trimmed(ring.frameLog).count(frame); };
    const QString speed = QStringLiteral("FFF G 0000C8");
    const QString heating = QStringLiteral("FFF ") + QChar(0xDC) + QStringLiteral(" 0A");
    QTRY_VERIFY_WITH_TIMEOUT(
        [&] {
            int held = 0;
            withInstance(plugin, [&](VoithLvmInstance* lvm) { held = lvm->actHeatingUpTime; });
            return held == 10;
        }(),
        MoveMs);
    const int speedWrites = count(speed);
    const int heatingWrites = count(heating);
    const int polls = count(QStringLiteral("001 S ?"));
    QTRY_VERIFY_WITH_TIMEOUT(count(QStringLiteral("001 S ?")) >= polls + 4, MoveMs);
    QCOMPARE(count(speed), speedWrites);
    QCOMPARE(count(heating), heatingWrites);
    QCOMPARE(valuesOf(plugin, ".Act.Speed"), speeds);
}

// A new supply frequency on a therm ring goes out once to the whole ring with the power cycles
// of that frequency; the ring then runs with both, and neither is written again.
void TestVoithLvmSequencer::thermSupplyFrequencyChanged()
{
    LinkedRing s(true);
    if (!s.up({{QStringLiteral(".Setup.ActuatorSystem"), int(tarl::VAM_ThermActuators)}}))
        return;
    LvmRing& ring = s.ring;
    VoithLvm* plugin = s.plugin;
    QTRY_COMPARE_WITH_TIMEOUT(valuesOf(plugin, ".Act.SupplyFrequency"),
                              QStringLiteral("50,50,50,50,50,50,50,50,50,50"), MoveMs);
    QVERIFY(s.h.requestUpdate(QStringLiteral("S.VoithLVM.Setup.SupplyFrequency"), TarnVArray{60}, 0));
    QTRY_COMPARE_WITH_TIMEOUT(valuesOf(plugin, ".Act.SupplyFrequency"),
                              QStringLiteral("60,60,60,60,60,60,60,60,60,60"), MoveMs);
    QTRY_COMPARE_WITH_TIMEOUT(valuesOf(plugin, ".Act.NbrPowerCycles"),
                              QStringLiteral("240,240,240,240,240,240,240,240,240,240"), MoveMs);
    QCOMPARE(valuesOf(plugin, ".Setup.NbrPowerCycles"), QStringLiteral("240"));
    auto count = [&](const QString& frame) { return trimmed(ring.frameLog).count(frame); };
    const QString frequency = QStringLiteral("FFF ") + QChar(0xD6) + QStringLiteral(" 003C");
    const QString cycles = QStringLiteral("FFF G 0F0");
    const int polls = count(QStringLiteral("001 S ?"));
    QTRY_VERIFY_WITH_TIMEOUT(count(QStringLiteral("001 S ?")) >= polls + 4, MoveMs);
    QCOMPARE(count(frequency), 1);
    QCOMPARE(count(cycles), 1);
}

// An actuator that leaves the ring and comes back: the others keep being positioned meanwhile,
// the setpoint given to it while away is reached once it answers again, and being set up again
// on its return neither replaces that setpoint nor the other zones' by their positions.
void TestVoithLvmSequencer::actuatorAwayAndBack()
{
    LinkedRing s;
    if (!s.up({}, true))
        return;
    LvmRing& ring = s.ring;
    PlatformHarness& h = s.h;
    VoithLvm* plugin = s.plugin;
    ring.actuators()[4].present = false;
    QTRY_COMPARE_WITH_TIMEOUT(zoneValue(plugin, ".Act.Status", 5), QStringLiteral("9"), MoveMs);
    QVERIFY(h.requestUpdate(QStringLiteral("S.VoithLVM.Set.Position"), TarnVArray{60.0}, 4));
    QVERIFY(h.requestUpdate(QStringLiteral("S.VoithLVM.Set.Position"), TarnVArray{65.0}, 1));
    QTRY_COMPARE_WITH_TIMEOUT(zoneValue(plugin, ".Act.Position", 2), QStringLiteral("65"), MoveMs);
    // A few polls while it stays away: nothing goes to it, and it is shown as not answering.
    const QString poll = QStringLiteral("04 S ?       ");
    const int polls = ring.frameLog.count(poll);
    QTRY_VERIFY_WITH_TIMEOUT(ring.frameLog.count(poll) >= polls + 3, MoveMs);
    QCOMPARE(zoneValue(plugin, ".Act.Status", 5), QStringLiteral("9"));
    QVERIFY(!trimmed(ring.frameLog).contains(QStringLiteral("05 A 001F40")));

    ring.actuators()[4].present = true;
    QTRY_COMPARE_WITH_TIMEOUT(ring.actuators()[4].target, 8000, MoveMs);
    QTRY_COMPARE_WITH_TIMEOUT(zoneValue(plugin, ".Act.Position", 5), QStringLiteral("60"), MoveMs);
    QTRY_COMPARE_WITH_TIMEOUT(valuesOf(plugin, ".Act.Status"), QStringLiteral("2,2,2,2,2,2,2,2,2,2"), MoveMs);
    QTRY_COMPARE_WITH_TIMEOUT(valuesOf(plugin, ".Act.InitStatus"), QStringLiteral("0,0,0,0,0,0,0,0,0,0"), MoveMs);
    QCOMPARE(valuesOf(plugin, ".Set.Position"), QStringLiteral("50,65,50,50,60,50,50,50,50,50"));
    QCOMPARE(ring.actuators()[1].target, 8500);
}

// A ring that checks its frames by LRC: the link checking by CRC gets no answer and shows every
// actuator as not answering. Switched to LRC while it runs, the link configures the ring and
// positions it; loaded again, it keeps to LRC from the start.
void TestVoithLvmSequencer::lrcRingSwitchedWhileRunning()
{
    LinkedRing s;
    s.ring.setLrc(true);
    if (!s.load())
        return;
    PlatformHarness& h = s.h;
    QTRY_COMPARE_WITH_TIMEOUT(valuesOf(s.plugin, ".Act.Status"), QStringLiteral("9,9,9,9,9,9,9,9,9,9"), MoveMs);
    QVERIFY(s.ring.frameLog.first().endsWith(QStringLiteral("bad check")));
    QVERIFY(h.requestUpdate(QStringLiteral("S.VoithLVM.Setup.LrcBlockCheck"), TarnVArray{true}, 0));
    QTRY_VERIFY_WITH_TIMEOUT(ready(s.plugin), ReadyMs);
    QTRY_COMPARE_WITH_TIMEOUT(valuesOf(s.plugin, ".Act.Status"), QStringLiteral("2,2,2,2,2,2,2,2,2,2"), MoveMs);
    QVERIFY(h.requestUpdate(QStringLiteral("S.VoithLVM.Set.Position"), TarnVArray{60.0}, 2));
    QTRY_COMPARE_WITH_TIMEOUT(zoneValue(s.plugin, ".Act.Position", 3), QStringLiteral("60"), MoveMs);

    h.unload(s.id);
    const int before = s.ring.frameLog.size();
    s.plugin = loadLink(h, QStringLiteral("S"), h.tempPath() + QStringLiteral("/s.voithlvm.db"), &s.id);
    QTRY_VERIFY_WITH_TIMEOUT(ready(s.plugin), ReadyMs);
    QTRY_COMPARE_WITH_TIMEOUT(valuesOf(s.plugin, ".Act.Status"), QStringLiteral("2,2,2,2,2,2,2,2,2,2"), MoveMs);
    QCOMPARE(zoneValue(s.plugin, ".Act.Position", 3), QStringLiteral("60"));
    QVERIFY(s.ring.frameLog.mid(before).filter(QStringLiteral("bad check")).isEmpty());
}

// Polled less often than the link time-out, the ring is quiet between two polls: it owes the
// link nothing then. That quiet is no silent ring; the ring is not configured again nor its
// actuators taken out of service at every poll. A ring that leaves a poll unanswered still is.
void TestVoithLvmSequencer::quietBetweenPollsLongerThanTheTimeout()
{
    LinkedRing s;
    if (!s.up({{QStringLiteral(".Link.PollCycle"), 3000}, {QStringLiteral(".Link.Timeout"), 1000}}, true))
        return;
    LvmRing& ring = s.ring;
    VoithLvm* plugin = s.plugin;
    TraceCapture::clear();
    const int before = ring.frameLog.size();
    const QString poll = QStringLiteral("FF # ") + QString(63, QLatin1Char('@'));
    QTRY_VERIFY_WITH_TIMEOUT(trimmed(ring.frameLog.mid(before)).count(poll) >= 3, MoveMs);
    QCOMPARE(TraceCapture::with(QStringLiteral("receive timeout occurred")), QStringList());
    QVERIFY(!trimmed(ring.frameLog.mid(before)).contains(QStringLiteral("FF X NULL")));
    QCOMPARE(valuesOf(plugin, ".Act.Status"), QStringLiteral("2,2,2,2,2,2,2,2,2,2"));

    ring.silent = true;
    QTRY_COMPARE_WITH_TIMEOUT(valuesOf(plugin, ".Act.Status"), QStringLiteral("9,9,9,9,9,9,9,9,9,9"), MoveMs);
    QTRY_VERIFY_WITH_TIMEOUT(!TraceCapture::with(QStringLiteral("receive timeout occurred")).isEmpty(), MoveMs);
    ring.silent = false;
    QTRY_COMPARE_WITH_TIMEOUT(valuesOf(plugin, ".Act.Status"), QStringLiteral("2,2,2,2,2,2,2,2,2,2"), MoveMs);
}

// The link ran with 8 zones and stored its address table and serial numbers; the installer then
// sets 10 zones and loads it again against a ring of ten. The tables made for 8 zones do not
// decide the ten: every zone has its own address, no actuator is re-addressed, and the serial
// numbers of all ten are read and stored.
void TestVoithLvmSequencer::zoneCountGrownOverStoredTables()
{
    LinkedRing s;
    QVERIFY(s.ring.start());
    const QString db = s.h.tempPath() + QStringLiteral("/s.voithlvm.db");
    QVariantList table, serials;
    for (int k = 1; k <= 8; ++k) {
        table << k;
        serials << 0x1000 + k;
    }
    VoithLvm* plugin = loadWithStored(
        s.h, QStringLiteral("S"), db,
        {{{QStringLiteral(".Setup.NbrZones"), 8}},
         {{QStringLiteral(".Setup.AddressTable"), table}, {QStringLiteral(".Set.SerialNumber"), serials}},
         [&] {
             QVariantMap last = linkTo(s.ring.port());
             last.insert(QStringLiteral(".Setup.NbrZones"), 10);
             return last;
         }()},
        &s.id);
    QVERIFY(plugin);
    QTRY_VERIFY_WITH_TIMEOUT(ready(plugin), ReadyMs);
    QTRY_COMPARE_WITH_TIMEOUT(valuesOf(plugin, ".Act.Status"), QStringLiteral("2,2,2,2,2,2,2,2,2,2"), MoveMs);
    QCOMPARE(valuesOf(plugin, ".Setup.AddressTable"), QStringLiteral("1,2,3,4,5,6,7,8,9,10"));
    QTRY_COMPARE_WITH_TIMEOUT(valuesOf(plugin, ".Set.SerialNumber"),
                              QStringLiteral("4097,4098,4099,4100,4101,4102,4103,4104,4105,4106"), MoveMs);
    QStringList held;
    for (const lvmsim::SimActuator& a : s.ring.actuators())
        held << QString::number(a.address);
    QCOMPARE(held.join(QLatin1Char(',')), QStringLiteral("1,2,3,4,5,6,7,8,9,10"));
    const QStringList log = trimmed(s.ring.frameLog);
    for (int a = 1; a <= 10; ++a)
        QVERIFY2(!log.contains(QStringLiteral("%1 X NULL").arg(a, 2, 16, QLatin1Char('0')).toUpper()),
                 qPrintable(QString::number(a)));
    QTRY_COMPARE_WITH_TIMEOUT(valuesOf(plugin, ".Act.InitStatus"), QStringLiteral("0,0,0,0,0,0,0,0,0,0"), MoveMs);
}

// Two actuators are missing and those behind them answer at shifted addresses. The reply to the
// first id reset is cut off halfway and the device server ends the connection: the link comes
// back, configures the ring again from the start and ends with every actuator at the address
// its zone names, the two missing ones reported, nothing initialising.
void TestVoithLvmSequencer::readdressingCutOffMidReply()
{
    LinkedRing s;
    LvmRing& ring = s.ring;
    ring.actuators()[3].present = false;
    ring.actuators()[6].present = false;
    bool cut = false;
    connect(&ring, &LvmRing::frameReceived, &ring, [&](const QString& line) {
        if (!cut && line.trimmed() == QLatin1String("08 X NULL")) {
            cut = true;
            ring.droppedReplies = 1;
        }
    });
    if (!s.load({{QStringLiteral(".Set.SerialNumber"),
                  QVariantList{4097, 4098, 4099, 4100, 4101, 4102, 4103, 4104, 4105, 4106}}}))
        return;
    VoithLvm* plugin = s.plugin;
    QTRY_VERIFY_WITH_TIMEOUT(cut, ReadyMs);
    QTRY_VERIFY_WITH_TIMEOUT(ring.connectionCount() >= 2, ReadyMs);
    QTRY_COMPARE_WITH_TIMEOUT(valuesOf(plugin, ".Act.Status"), QStringLiteral("2,2,2,9,2,2,9,2,2,2"), 2 * MoveMs);
    QStringList held;
    for (const lvmsim::SimActuator& a : ring.actuators())
        held << (a.present ? QString::number(a.address) : QStringLiteral("-"));
    QCOMPARE(held.join(QLatin1Char(',')), QStringLiteral("1,2,3,-,5,6,-,8,9,10"));
    QTRY_COMPARE_WITH_TIMEOUT(valuesOf(plugin, ".Act.InitStatus"), QStringLiteral("0,0,0,0,0,0,0,0,0,0"), MoveMs);
    // The serial numbers of the missing actuators are not lost with the cut.
    QCOMPARE(valuesOf(plugin, ".Set.SerialNumber"),
             QStringLiteral("4097,4098,4099,4100,4101,4102,4103,4104,4105,4106"));
    QVERIFY(ready(plugin));
}

#include "tst_voithlvmsequencer.moc"
