// The scanner simulator stepped by hand (its 2 ms timer stopped), with the controller's settings
// and state published by the harness's probe under the same prefix: start values, switch
// positions, the speed rule, a full traverse with the encoder wrap, voltages from a scripted
// random source, power off, the air scan, and real mode.

#include "contact.h"
#include "pluginfixture.h"
#include "publication.h"
#include "scannersim.h"
#include "scannertestutil.h"
#include "storedsetting.h"
#include "testsupport.h"

#include <QSignalSpy>
#include <QTimer>
#include <QtTest>

#include <cmath>
#include <limits>
#include <memory>

using scannertest::array;
using scannertest::hasPublication;
using scannertest::valueOf;
using scannertest::valuesOf;
using tarl::Publication;
using tarl::ScannerSim;
using tarl::TarnVArray;
using tarl::UserDataProperty;
using tarl::test::PlatformHarness;
using tarl::test::runIn;

namespace {

// Numbers of the random source that give a known noise: u1 = 0.5, u2 = 0.25, so the sample is
// sqrt(2 ln 2) sigma.
constexpr int HalfR1 = 16384;
constexpr int QuarterR2 = 8192;
const double UnitNoise = std::sqrt(2.0 * std::log(2.0));

} // namespace

class TestScannerSim : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();
    void startValues();
    void fullTraverse();
    void traverseInterrupted();
    void presetSwitch_data();
    void presetSwitch();
    void speedRule_data();
    void speedRule();
    void emptyStoredSpeedKeepsTheStart();
    void powerOfNoNumberKeepsTheDrive_data();
    void powerOfNoNumberKeepsTheDrive();
    void directionOfNoNumberKeepsTheWay_data();
    void directionOfNoNumberKeepsTheWay();
    void commandsAsTheControllerGivesThem();
    void directionDefaultOfNoNumber_data();
    void directionDefaultOfNoNumber();
    void voltages_data();
    void voltages();
    void controllerStateGoneIsNone_data();
    void controllerStateGoneIsNone();
    void powerOff();
    void vaneStopsBeforeCrash();
    void shutterFollowsCommand();
    void powerOrShutterOfNoSwitchKeepsWhatIsInForce_data();
    void powerOrShutterOfNoSwitchKeepsWhatIsInForce();
    void noiseIsBoxMuller();
    void realMode_data();
    void realMode();
    void requestPastTheElements_data();
    void requestPastTheElements();
    void outputWrittenByAClientIsPutBack_data();
    void outputWrittenByAClientIsPutBack();
    void realModeControllerGoneAndBack();
    void storedOfAnotherShape_data();
    void storedOfAnotherShape();
    void restartMidTraverse();
    void realSuffixAlone_data();
    void realSuffixAlone();

private:
    void load(const QString& name);
    void step(int n = 1)
    {
        runIn(sim, [&] {
            for (int i = 0; i < n; ++i)
                sim->slot_timeout();
        });
    }
    void send(Publication* p, const QVariant& value)
    {
        runIn(harness->probe(), [&] {
            TarnVArray values = array({value});
            p->Update(values, 0, QVariant(QStringLiteral("publisher")));
        });
        if (sim)
            runIn(sim, [] {});
    }
    void request(const char* relative, const QVariant& value)
    {
        QVERIFY(harness->requestUpdate(instance + QLatin1String(relative), array({value}), 0));
        runIn(sim, [] {});
        // NaN is no equal of itself: it has arrived when the held value is NaN too.
        const auto arrived = [&] {
            const QVariant held = valueOf(sim, instance + QLatin1String(relative));
            return held == value || (std::isnan(held.toDouble()) && std::isnan(value.toDouble()));
        };
        QTRY_VERIFY_WITH_TIMEOUT(arrived(), 30000);
    }
    QVariant value(const char* relative, int index = 0)
    {
        return valueOf(sim, instance + QLatin1String(relative), index);
    }
    int position()
    {
        int p = 0;
        runIn(sim, [&] { p = sim->headPosition(); });
        return p;
    }
    // Steps until the head stands at the target or stops moving; returns the steps taken.
    int runTo(int target, int limit = 20000)
    {
        int steps = 0;
        while (position() != target && steps < limit) {
            step();
            ++steps;
        }
        return steps;
    }

    std::unique_ptr<PlatformHarness> harness;
    ScannerSim* sim = nullptr;
    tarl::PLUGINID simId = -1;
    Publication* directionA = nullptr;
    Publication* airScan = nullptr;
    Publication* majorState = nullptr;
    Publication* turnAround = nullptr;
    QString instance;
    int loads = 0;
};

void TestScannerSim::initTestCase()
{
    harness = std::make_unique<PlatformHarness>();
}

void TestScannerSim::cleanupTestCase()
{
    harness.reset();
}

void TestScannerSim::init()
{
    instance = QStringLiteral("sim%1").arg(++loads);
    runIn(harness->probe(), [this] {
        tarl::PluginInterface* probe = harness->probe();
        auto make = [&](const char* name, QVariant::Type type) {
            return new Publication(probe, instance + QLatin1String(name),
                                   UserDataProperty(QString::fromLatin1(name), 1, 1, type, true));
        };
        directionA = make(".ScanController.DirectionA", QVariant::Bool);
        airScan = make(".ScanController.AirScanCalibration", QVariant::Bool);
        majorState = make(".ScanController.MajorState", QVariant::Int);
        turnAround = make(".ScanController.DistantTurnAroundPosition", QVariant::Double);
    });
    sim = nullptr;
}

void TestScannerSim::load(const QString& name)
{
    sim = new ScannerSim;
    sim->SetLocalPluginFileName(PlatformHarness::pluginFile(QStringLiteral("scannersim")));
    simId = harness->registerPlugin(sim, name);
    runIn(sim, [this] {
        if (QTimer* t = sim->stepTimer())
            t->stop();
    });
}

void TestScannerSim::cleanup()
{
    if (sim)
        harness->unload(simId);
    runIn(harness->probe(), [this] {
        delete directionA;
        delete airScan;
        delete majorState;
        delete turnAround;
    });
    sim = nullptr;
}

void TestScannerSim::startValues()
{
    load(instance);
    QCOMPARE(sim->RequestLocalPluginDesc(), QStringLiteral("General ScannerSim"));
    QVERIFY(QFile::exists(QStringLiteral(":/scannersim/scannersim.html")));
    QCOMPARE(value(".ScanController.TacCount").toLongLong(), 0LL);
    QCOMPARE(value(".ScanController.RawTacCount").toInt(), -6167);
    QCOMPARE(value(".ScanController.CorrectedTacCount").toLongLong(), 59369LL);
    QCOMPARE(value(".ScanController.MainPowerBtn").toBool(), true);
    QCOMPARE(value(".ScanController.DriveSpeed").toDouble(), 5.1);
    QCOMPARE(value(".ScanController.DrivePower").toInt(), 0);
    QVERIFY(!hasPublication(sim, instance + QStringLiteral(".ScanController.SheetDetector")));
    const UserDataProperty values =
        scannertest::propertyOf(sim, instance + QStringLiteral(".ScannerController.Beckhoff.values"));
    QCOMPARE(values.description, QStringLiteral("ScannerController  4 ADC Readings, TAC,TAC,BWSHUTTER"));
    QCOMPARE(values.columns, 7);
    QCOMPARE(scannertest::propertyOf(sim, instance + QStringLiteral(".ScanController.PresetSw")).description,
             QStringLiteral("ScannerController  Preset Switch"));

    step();
    QCOMPARE(position(), 1330);
    QCOMPARE(value(".ScanController.DriveEndVaneSw").toBool(), true);
    QCOMPARE(value(".ScanController.DistantEndVaneSw").toBool(), false);
    const TarnVArray array = valuesOf(sim, instance + QStringLiteral(".ScannerController.Beckhoff.values"));
    QCOMPARE(array.size(), 7);
    QCOMPARE(array.at(4).toInt(), -6167);
    QCOMPARE(array.at(5).toULongLong(), 59369ULL);
    QCOMPARE(array.at(6).toBool(), false);
    // Drive power is off: the head stays.
    step(50);
    QCOMPARE(position(), 1330);
}

void TestScannerSim::fullTraverse()
{
    load(instance);
    request(".ScanController.DriveSpeed", 10.0);
    request(".ScanController.CurrentDirection", 1);
    request(".ScanController.DrivePower", 1);

    int moves = 0;
    bool wrapped = false;
    quint16 last = 0;
    runIn(sim, [&] {
        last = sim->encoderWord();
        for (int i = 0; i < 5000 && sim->headPosition() != 11970; ++i) {
            const int before = sim->headPosition();
            sim->slot_timeout();
            if (sim->headPosition() != before)
                ++moves;
            if (last == 65534 && sim->encoderWord() == 3)
                wrapped = true;
            last = sim->encoderWord();
        }
    });
    QCOMPARE(position(), 11970);
    QCOMPARE(moves, 2128);
    QVERIFY(wrapped);
    step(3);
    QCOMPARE(position(), 11970);
    QCOMPARE(value(".ScanController.DistantEndVaneSw").toBool(), true);
    QCOMPARE(value(".ScanController.CorrectedTacCount").toLongLong(), 70009LL);
    QCOMPARE(value(".ScanController.TacCount").toLongLong(), 10640LL);
    QCOMPARE(value(".ScanController.RawTacCount").toInt(), 70009 - 65536);

    request(".ScanController.CurrentDirection", 0);
    QVERIFY(runTo(1330) < 5000);
    step(3);
    QCOMPARE(position(), 1330);
    QCOMPARE(value(".ScanController.TacCount").toLongLong(), 0LL);
    QCOMPARE(value(".ScanController.CorrectedTacCount").toLongLong(), 59369LL);
}

// A traverse that the operator breaks off and changes on the way: main power dropped just before
// the encoder wraps and given back, the speed changed while the head runs, the controller's state
// and direction A gone and back, and the direction reversed in the middle of the beam. Whatever
// happens, the counts the simulator publishes follow the head: the tac count is its distance from
// the drive-end vane, the corrected count never jumps, and the raw count is the encoder word.
void TestScannerSim::traverseInterrupted()
{
    load(instance);
    request(".ScanController.DriveSpeed", 7.0);
    request(".ScanController.CurrentDirection", 1);
    request(".ScanController.DrivePower", 1);
    send(majorState, 7);

    qint64 lastCorrected = 59369;
    const auto countsFollowTheHead = [&](const char* where) {
        const int p = position();
        quint16 word = 0;
        runIn(sim, [&] { word = sim->encoderWord(); });
        const qint64 corrected = value(".ScanController.CorrectedTacCount").toLongLong();
        QVERIFY2(value(".ScanController.TacCount").toLongLong() == p - 1330, where);
        QVERIFY2(value(".ScanController.RawTacCount").toInt() == int(qint16(word)), where);
        QVERIFY2(corrected == 59369 + (p - 1330), where);
        QVERIFY2(std::abs(corrected - lastCorrected) <= 5, where);
        lastCorrected = corrected;
        const TarnVArray v = valuesOf(sim, instance + QStringLiteral(".ScannerController.Beckhoff.values"));
        QVERIFY2(v.size() == 7 && v.at(5).toLongLong() == corrected, where);
    };

    // Out to just before the wrap of the encoder word (65535 at position 7496).
    while (position() < 7490) {
        step();
        countsFollowTheHead("out to the wrap");
    }
    // Main power dropped: the head stands, the array carries the voltages only.
    request(".ScanController.MainPowerBtn", false);
    const int stoppedAt = position();
    step(50);
    QCOMPARE(position(), stoppedAt);
    QVERIFY(valuesOf(sim, instance + QStringLiteral(".ScannerController.Beckhoff.values")).at(5).isNull());
    // The controller unloaded and loaded again meanwhile.
    runIn(harness->probe(), [this] {
        delete majorState;
        delete directionA;
        tarl::PluginInterface* probe = harness->probe();
        majorState = new Publication(probe, instance + QStringLiteral(".ScanController.MajorState"),
                                     UserDataProperty(QStringLiteral("state"), 1, 1, QVariant::Int, true));
        directionA = new Publication(probe, instance + QStringLiteral(".ScanController.DirectionA"),
                                     UserDataProperty(QStringLiteral("direction"), 1, 1, QVariant::Bool, true));
    });
    send(majorState, 7);
    send(directionA, true);
    request(".ScanController.MainPowerBtn", true);
    // On again at full speed across the wrap.
    request(".ScanController.DriveSpeed", 10.4);
    bool wrapped = false;
    while (position() < 9000) {
        quint16 before = 0;
        runIn(sim, [&] { before = sim->encoderWord(); });
        step();
        quint16 after = 0;
        runIn(sim, [&] { after = sim->encoderWord(); });
        wrapped = wrapped || after < before;
        countsFollowTheHead("across the wrap");
    }
    QVERIFY(wrapped);
    // Turned round in the middle of the beam at a crawl, and back on the drive-end vane.
    request(".ScanController.DriveSpeed", 1.0);
    request(".ScanController.CurrentDirection", 0);
    for (int i = 0; i < 40000 && position() != 1330; ++i) {
        step();
        countsFollowTheHead("back home");
    }
    QCOMPARE(position(), 1330);
    step(3);
    QCOMPARE(value(".ScanController.TacCount").toLongLong(), 0LL);
    QCOMPARE(value(".ScanController.CorrectedTacCount").toLongLong(), 59369LL);
    QCOMPARE(value(".ScanController.DriveEndVaneSw").toBool(), true);
    QCOMPARE(value(".ScanController.MainPowerBtn").toBool(), true);
}

void TestScannerSim::presetSwitch_data()
{
    QTest::addColumn<QVariant>("directionA");
    QTest::addColumn<int>("at");
    QTest::addColumn<bool>("preset");
    // Going towards the distant end (direction on).
    QTest::newRow("same direction, 1330") << QVariant(true) << 1330 << true;
    QTest::newRow("same direction, 1360") << QVariant(true) << 1360 << true;
    QTest::newRow("same direction, 1365") << QVariant(true) << 1365 << false;
    QTest::newRow("other direction, 1330") << QVariant(false) << 1330 << true;
    QTest::newRow("other direction, 1335") << QVariant(false) << 1335 << false;
    // A linked direction may come as a real: any real but 0 is on, not rounded to off first.
    QTest::newRow("direction 0.4 is on") << QVariant(0.4) << 1360 << true;
    QTest::newRow("direction -0.3 is on") << QVariant(-0.3) << 1360 << true;
    QTest::newRow("direction NaN is off") << QVariant(qQNaN()) << 1360 << false;
}

void TestScannerSim::presetSwitch()
{
    QFETCH(QVariant, directionA);
    QFETCH(int, at);
    QFETCH(bool, preset);
    send(this->directionA, directionA);
    load(instance);
    request(".ScanController.DriveSpeed", 10.0);
    request(".ScanController.CurrentDirection", 1);
    request(".ScanController.DrivePower", 1);
    runTo(at);
    request(".ScanController.DrivePower", 0);
    step();
    QCOMPARE(position(), at);
    QCOMPARE(value(".ScanController.PresetSw").toBool(), preset);
}

void TestScannerSim::speedRule_data()
{
    QTest::addColumn<QVariant>("speed");
    QTest::addColumn<int>("stepsPerMove");
    // What the speed publication holds afterwards: a speed that is refused is written over with
    // the one in force.
    QTest::addColumn<double>("held");
    QTest::newRow("10.4 reads 10") << QVariant(10.4) << 1 << 10.4;
    QTest::newRow("5.1 reads 5") << QVariant(5.1) << 6 << 5.1;
    QTest::newRow("1") << QVariant(1.0) << 10 << 1.0;
    QTest::newRow("-3") << QVariant(-3.0) << 14 << -3.0;
    QTest::newRow("1e300 reads as 10 or more") << QVariant(1e300) << 1 << 1e300;
    QTest::newRow("NaN keeps 5.1") << QVariant(std::numeric_limits<double>::quiet_NaN()) << 6 << 5.1;
    QTest::newRow("-inf keeps 5.1") << QVariant(-std::numeric_limits<double>::infinity()) << 6 << 5.1;
    QTest::newRow("a text that is no number keeps 5.1") << QVariant(QStringLiteral("fast")) << 6 << 5.1;
    // A switch is no speed, though Qt reads on as 1 (a crawl) and off as 0.
    QTest::newRow("a switch on keeps 5.1") << QVariant(true) << 6 << 5.1;
    QTest::newRow("a switch off keeps 5.1") << QVariant(false) << 6 << 5.1;
}

void TestScannerSim::speedRule()
{
    QFETCH(QVariant, speed);
    QFETCH(int, stepsPerMove);
    QFETCH(double, held);
    load(instance);
    request(".ScanController.DriveSpeed", speed);
    request(".ScanController.CurrentDirection", 1);
    request(".ScanController.DrivePower", 1);
    // The first move may come early (the counter ran while the settings came in); then it is regular.
    runTo(1335);
    QCOMPARE(runTo(1340), stepsPerMove);
    QCOMPARE(runTo(1345), stepsPerMove);
    QCOMPARE(value(".ScanController.DriveSpeed"), QVariant(held));
}

// The drive speed is kept in the database. A stored row holding no value (NULL) is no speed: read
// as 0 it would slow the head to a move every 11 steps. The start speed stays and is shown.
void TestScannerSim::emptyStoredSpeedKeepsTheStart()
{
    load(instance);
    const QString database =
        harness->tempPath() + QLatin1Char('/') + instance + QLatin1Char('.') + sim->GetLocalPluginName() + ".db";
    harness->unload(simId);
    sim = nullptr;
    QVERIFY(tarl::test::storeSetting(database, QStringLiteral(".ScanController.DriveSpeed"), {QVariant()},
                                     QStringLiteral("double")));
    load(instance);
    request(".ScanController.CurrentDirection", 1);
    request(".ScanController.DrivePower", 1);
    runTo(1335);
    QCOMPARE(runTo(1340), 6);
    QCOMPARE(value(".ScanController.DriveSpeed"), QVariant(5.1));
}

void TestScannerSim::powerOfNoNumberKeepsTheDrive_data()
{
    QTest::addColumn<int>("power");
    QTest::addColumn<QVariant>("command");
    QTest::addColumn<bool>("moves");
    QTest::newRow("NaN while on") << 1 << QVariant(std::numeric_limits<double>::quiet_NaN()) << true;
    // Beyond int: their low bits would read as 0 and as 1.
    QTest::newRow("beyond int while on") << 1 << QVariant(qlonglong(0x100000000LL)) << true;
    QTest::newRow("beyond int while off") << 0 << QVariant(qlonglong(0x100000001LL)) << false;
    QTest::newRow("text while off") << 0 << QVariant(QStringLiteral("on")) << false;
    // A fraction is no power command: rounded, 0.6 would start the drive and 0.4 stop it.
    QTest::newRow("fraction while off") << 0 << QVariant(0.6) << false;
    QTest::newRow("fraction while on") << 1 << QVariant(0.4) << true;
    // An empty value (a NULL handed on) reads as 0 and would stop the drive.
    QTest::newRow("empty while on") << 1 << QVariant(QVariant::Int) << true;
    // Over 0 in force, Qt calls the empty value equal to it: it would stand in the publication.
    QTest::newRow("empty while off") << 0 << QVariant(QVariant::Int) << false;
}

void TestScannerSim::powerOfNoNumberKeepsTheDrive()
{
    QFETCH(int, power);
    QFETCH(QVariant, command);
    QFETCH(bool, moves);
    load(instance);
    request(".ScanController.DriveSpeed", 10.0);
    request(".ScanController.CurrentDirection", 1);
    request(".ScanController.DrivePower", 1);
    QVERIFY(runTo(1500) < 1000);
    request(".ScanController.DrivePower", power);
    step();
    request(".ScanController.DrivePower", command);
    const int before = position();
    step(20);
    QCOMPARE(position(), moves ? before + 100 : before);
    QVERIFY(!value(".ScanController.DrivePower").isNull());
    QCOMPARE(value(".ScanController.DrivePower"), QVariant(power));
}

void TestScannerSim::directionOfNoNumberKeepsTheWay_data()
{
    QTest::addColumn<QVariant>("direction");
    QTest::newRow("NaN") << QVariant(std::numeric_limits<double>::quiet_NaN());
    QTest::newRow("infinity") << QVariant(std::numeric_limits<double>::infinity());
    QTest::newRow("text") << QVariant(QStringLiteral("out"));
}

void TestScannerSim::directionOfNoNumberKeepsTheWay()
{
    QFETCH(QVariant, direction);
    load(instance);
    request(".ScanController.DriveSpeed", 10.0);
    request(".ScanController.CurrentDirection", 1);
    request(".ScanController.DrivePower", 1);
    QVERIFY(runTo(1500) < 1000);
    request(".ScanController.CurrentDirection", direction);
    step(20);
    QCOMPARE(position(), 1600);
    QCOMPARE(value(".ScanController.CurrentDirection"), QVariant(1));
    // A number again turns the head.
    request(".ScanController.CurrentDirection", 0);
    step(20);
    QCOMPARE(position(), 1500);
}

// The controller asks for the drive's power and direction as on or off, though both publications
// hold numbers: a switch is a command here, on as 1 and off as 0.
void TestScannerSim::commandsAsTheControllerGivesThem()
{
    load(instance);
    request(".ScanController.DriveSpeed", 10.0);
    request(".ScanController.CurrentDirection", true);
    request(".ScanController.DrivePower", true);
    QVERIFY(runTo(1500) < 1000);
    request(".ScanController.CurrentDirection", false);
    step(20);
    QCOMPARE(position(), 1400);
    request(".ScanController.DrivePower", false);
    step(20);
    QCOMPARE(position(), 1400);
}

// The direction command starts as the controller's direction A; one not yet written (a placeholder
// text), NaN, an infinity or a text that is no switch starts it towards the drive end, as a number.
void TestScannerSim::directionDefaultOfNoNumber_data()
{
    QTest::addColumn<QVariant>("directionA");
    QTest::addColumn<QVariant>("start");
    // The start stands in the integer command as 1 or 0, whatever type direction A comes in.
    QTest::newRow("not written") << QVariant() << QVariant(0);
    QTest::newRow("true") << QVariant(true) << QVariant(1);
    QTest::newRow("false") << QVariant(false) << QVariant(0);
    QTest::newRow("whole number") << QVariant(1) << QVariant(1);
    QTest::newRow("real 1") << QVariant(1.0) << QVariant(1);
    QTest::newRow("fraction") << QVariant(0.4) << QVariant(1);
    QTest::newRow("NaN") << QVariant(std::numeric_limits<double>::quiet_NaN()) << QVariant(0);
    QTest::newRow("infinity") << QVariant(std::numeric_limits<double>::infinity()) << QVariant(0);
    QTest::newRow("text") << QVariant(QStringLiteral("out")) << QVariant(0);
    QTest::newRow("text true") << QVariant(QStringLiteral("true")) << QVariant(1);
}

void TestScannerSim::directionDefaultOfNoNumber()
{
    QFETCH(QVariant, directionA);
    QFETCH(QVariant, start);
    if (directionA.isValid())
        send(this->directionA, directionA);
    load(instance);
    const QVariant held = value(".ScanController.CurrentDirection");
    QCOMPARE(held.userType(), start.userType());
    QCOMPARE(held, start);
    // The preset switch rule takes the same direction: with direction A off, the head resting at
    // the drive-end vane (1330) is at the preset switch only when the direction equals it.
    step();
    QCOMPARE(value(".ScanController.PresetSw").toBool(), !ContactIsOn(directionA) || start.toBool());
}

void TestScannerSim::voltages_data()
{
    QTest::addColumn<QVariant>("state");
    QTest::addColumn<bool>("air");
    QTest::addColumn<QList<double>>("means");
    QTest::addColumn<QList<double>>("sigmas");
    const QList<double> off = {7.5, 7.0, 7.5};
    const QList<double> offSigma = {0.02, 0.02, 0.02};
    const QList<double> on = {7.0, 6.85, 5.5};
    const QList<double> onSigma = {0.02, 0.05, 0.05};
    QTest::newRow("no state") << QVariant() << false << off << offSigma;
    QTest::newRow("scanning") << QVariant(7) << false << on << onSigma;
    QTest::newRow("standardizing") << QVariant(8) << false << off << offSigma;
    QTest::newRow("single point") << QVariant(9) << false << on << onSigma;
    QTest::newRow("sample") << QVariant(10) << false << on << onSigma;
    // Beyond int: its low bits say scanning, but it is no state the controller has.
    QTest::newRow("beyond int") << QVariant(qlonglong(0x100000007LL)) << false << off << offSigma;
    // A fraction is no state either: rounded, 6.6 would read as scanning.
    QTest::newRow("fraction") << QVariant(6.6) << false << off << offSigma;
    QTest::newRow("air scan while scanning") << QVariant(7) << true << QList<double>{7.5, 7.5, 7.5, 7.5}
                                             << QList<double>{0.02, 0.02, 0.02, 0.02};
}

void TestScannerSim::voltages()
{
    QFETCH(QVariant, state);
    QFETCH(bool, air);
    QFETCH(QList<double>, means);
    QFETCH(QList<double>, sigmas);
    if (state.isValid())
        send(majorState, state);
    send(airScan, air);
    load(instance);
    // Pairs of (u1 = 0.5, u2 = 0.25), then 0xFF and 0x0A for the fourth sensor: 10 + 10/100, held at 10.
    QList<int> script;
    for (int i = 0; i < 4; ++i)
        script << HalfR1 << QuarterR2;
    if (!air) {
        script[6] = 0xFF;
        script[7] = 0x0A;
    }
    runIn(sim, [&] {
        sim->setRandomSource([script, at = 0]() mutable { return script.at(at++ % script.size()); });
    });
    step();
    const TarnVArray v = valuesOf(sim, instance + QStringLiteral(".ScannerController.Beckhoff.values"));
    QCOMPARE(v.size(), 7);
    for (int i = 0; i < means.size(); ++i)
        QVERIFY2(qAbs(v.at(i).toDouble() - (means.at(i) + UnitNoise * sigmas.at(i))) < 1e-9,
                 qPrintable(QStringLiteral("sensor %1: %2").arg(i + 1).arg(v.at(i).toDouble())));
    if (!air)
        QCOMPARE(v.at(3).toDouble(), 10.0);

    // Bits 1 and 3 of each number: 8 + 2/100.
    runIn(sim, [&] {
        QList<int> s = {0, 0, 0, 0, 0, 0, 0x0C, 0x03};
        sim->setRandomSource([s, at = 0]() mutable { return s.at(at++ % s.size()); });
    });
    step();
    if (!air)
        QCOMPARE(valueOf(sim, instance + QStringLiteral(".ScannerController.Beckhoff.values"), 3).toDouble(), 8.02);
}

void TestScannerSim::controllerStateGoneIsNone_data()
{
    QTest::addColumn<bool>("air");
    QTest::addColumn<double>("held");
    QTest::newRow("major state") << false << 6.85;
    QTest::newRow("air scan") << true << 7.5;
}

// The controller's major state and air scan flag tell the simulator what the head sees. When the
// controller's publication goes away (the controller unloaded), there is no state any more: the
// sensors read off sheet, as before the controller first wrote it, not the last state for ever.
// Made again, its value is taken as before.
void TestScannerSim::controllerStateGoneIsNone()
{
    QFETCH(bool, air);
    QFETCH(double, held);
    if (!air)
        send(majorState, 7);
    send(airScan, air);
    load(instance);
    runIn(sim, [&] { sim->setRandomSource([] { return HalfR1; }); });
    // With u1 = u2 = 0.5 the sine is 0: sensor 2 reads its mean.
    const auto sensor2 = [&] {
        step();
        return valueOf(sim, instance + QStringLiteral(".ScannerController.Beckhoff.values"), 1).toDouble();
    };
    QVERIFY(qAbs(sensor2() - held) < 1e-9);

    Publication*& gone = air ? airScan : majorState;
    runIn(harness->probe(), [&] {
        delete gone;
        gone = nullptr;
    });
    QTRY_VERIFY_WITH_TIMEOUT(qAbs(sensor2() - 7.0) < 1e-9, 30000);

    runIn(harness->probe(), [&] {
        gone = new Publication(harness->probe(),
                               instance + QLatin1String(air ? ".ScanController.AirScanCalibration"
                                                            : ".ScanController.MajorState"),
                               UserDataProperty(QStringLiteral("again"), 1, 1, air ? QVariant::Bool : QVariant::Int,
                                                true));
    });
    send(gone, air ? QVariant(true) : QVariant(7));
    QTRY_VERIFY_WITH_TIMEOUT(qAbs(sensor2() - held) < 1e-9, 30000);
}

void TestScannerSim::powerOff()
{
    load(instance);
    request(".ScanController.DriveSpeed", 10.0);
    request(".ScanController.CurrentDirection", 1);
    request(".ScanController.BWT.ShutterOut", true);
    step();
    QCOMPARE(value(".ScanController.BWT.ShutterIn").toBool(), true);
    request(".ScanController.DrivePower", 1);
    runTo(1400);
    request(".ScanController.MainPowerBtn", false);
    step(20);
    QCOMPARE(position(), 1400);
    QCOMPARE(value(".ScanController.BWT.ShutterOut").toBool(), false);
    QCOMPARE(value(".ScanController.BWT.ShutterIn").toBool(), false);
    const TarnVArray v = valuesOf(sim, instance + QStringLiteral(".ScannerController.Beckhoff.values"));
    QCOMPARE(v.size(), 7);
    QVERIFY(v.at(0).toDouble() > 7.0);
    QVERIFY(!v.at(4).isValid() || v.at(4).isNull());
    QVERIFY(!v.at(5).isValid() || v.at(5).isNull());
    QVERIFY(!v.at(6).isValid() || v.at(6).isNull());
}

void TestScannerSim::vaneStopsBeforeCrash()
{
    // Going towards the drive end, the head stops on the drive-end vane and never reaches the crash
    // switch, so the power stays on.
    load(instance);
    request(".ScanController.DriveSpeed", 10.0);
    request(".ScanController.CurrentDirection", 0);
    request(".ScanController.DrivePower", 1);
    step(100);
    QCOMPARE(position(), 1330);
    QCOMPARE(value(".ScanController.DriveEndCrashSw").toBool(), false);
    QCOMPARE(value(".ScanController.MainPowerBtn").toBool(), true);
}

void TestScannerSim::shutterFollowsCommand()
{
    load(instance);
    request(".ScanController.BWT.ShutterOut", true);
    step();
    QCOMPARE(value(".ScanController.BWT.ShutterIn").toBool(), true);
    QCOMPARE(valueOf(sim, instance + QStringLiteral(".ScannerController.Beckhoff.values"), 6).toBool(), true);
    request(".ScanController.BWT.ShutterOut", false);
    step();
    QCOMPARE(value(".ScanController.BWT.ShutterIn").toBool(), false);
    // Only a true command opens the shutter, as for every other switch the step reads.
    request(".ScanController.BWT.ShutterOut", QStringLiteral("open"));
    step();
    QCOMPARE(value(".ScanController.BWT.ShutterIn").toBool(), false);
}

void TestScannerSim::powerOrShutterOfNoSwitchKeepsWhatIsInForce_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<bool>("inForce");
    QTest::addColumn<QVariant>("given");
    const QVariant nan(std::numeric_limits<double>::quiet_NaN());
    const QVariant inf(std::numeric_limits<double>::infinity());
    // Qt reads NaN and infinities as true: main power would come back on and the head move, the
    // shutter would open.
    QTest::newRow("power NaN while off") << ".ScanController.MainPowerBtn" << false << nan;
    QTest::newRow("power infinity while off") << ".ScanController.MainPowerBtn" << false << inf;
    QTest::newRow("power NaN while on") << ".ScanController.MainPowerBtn" << true << nan;
    QTest::newRow("shutter infinity while closed") << ".ScanController.BWT.ShutterOut" << false << inf;
    QTest::newRow("shutter -infinity while open")
        << ".ScanController.BWT.ShutterOut" << true << QVariant(-inf.toDouble());
    QTest::newRow("shutter text while open") << ".ScanController.BWT.ShutterOut" << true
                                             << QVariant(QStringLiteral("closed"));
    // An empty real (a NULL a client or a store hands on) is no switch either, though Qt reads it
    // as 0: main power would drop, the shutter close.
    QTest::newRow("power empty while on") << ".ScanController.MainPowerBtn" << true << QVariant(QVariant::Double);
    QTest::newRow("shutter empty while open") << ".ScanController.BWT.ShutterOut" << true
                                              << QVariant(QVariant::Double);
}

// A main power or shutter command that is no switch (NaN, an infinity, a text other than true,
// false, 1 or 0) leaves the one in force: the head keeps still or moving, the shutter as it was.
void TestScannerSim::powerOrShutterOfNoSwitchKeepsWhatIsInForce()
{
    QFETCH(QString, command);
    QFETCH(bool, inForce);
    QFETCH(QVariant, given);
    const QByteArray relative = command.toLatin1();
    const bool power = command.endsWith(QLatin1String("MainPowerBtn"));
    load(instance);
    request(".ScanController.DriveSpeed", 10.0);
    request(".ScanController.CurrentDirection", 1);
    request(".ScanController.DrivePower", 1);
    request(".ScanController.BWT.ShutterOut", !power && inForce);
    QVERIFY(runTo(1500) < 1000);
    request(relative.constData(), inForce);
    step();
    const int before = position();
    request(relative.constData(), given);
    step(20);
    QCOMPARE(value(relative.constData()), QVariant(inForce));
    if (power) {
        QCOMPARE(position(), inForce ? before + 100 : before);
    }
    else {
        QCOMPARE(position(), before + 100);
        QCOMPARE(value(".ScanController.BWT.ShutterIn").toBool(), inForce);
        QCOMPARE(valueOf(sim, instance + QStringLiteral(".ScannerController.Beckhoff.values"), 6).toBool(), inForce);
    }
}

void TestScannerSim::noiseIsBoxMuller()
{
    ScannerSim local;
    // r1 = 0 gives u1 = 1 and no noise whatever r2 is; the largest r1 gives the widest sample.
    QList<int> script = {0, 12345, 32767, QuarterR2, HalfR1, 3 * QuarterR2};
    local.setRandomSource([script, at = 0]() mutable { return script.at(at++); });
    QCOMPARE(local.noise(1.0), 0.0);
    const double widest = local.noise(1.0);
    QVERIFY(qAbs(widest - std::sqrt(-2.0 * std::log(1.0 / 32768.0))) < 1e-9);
    QVERIFY(widest < 4.57);
    QVERIFY(qAbs(local.noise(2.0) + 2.0 * UnitNoise) < 1e-9);
    // The default source gives 15 bits, so u1 stays above 0 and the logarithm finite.
    ScannerSim plain;
    for (int i = 0; i < 1000; ++i)
        QVERIFY(std::isfinite(plain.noise(0.05)));
}

void TestScannerSim::realMode_data()
{
    QTest::addColumn<QString>("suffix");
    QTest::addColumn<bool>("real");
    // The folder of the database, below the temporary one.
    QTest::addColumn<QString>("folder");
    QTest::newRow(":real") << QStringLiteral(":real") << true << QString();
    QTest::newRow(":Real") << QStringLiteral(":Real") << false << QString();
    // The suffix is the instance's: a folder whose name holds the same letters is where the
    // database lies, not a name to cut, which would lead into another folder.
    QTest::newRow(":real in a folder's name") << QStringLiteral(":real") << true << QStringLiteral("plant:realtime/");
}

void TestScannerSim::realMode()
{
    QFETCH(QString, suffix);
    QFETCH(bool, real);
    QFETCH(QString, folder);
    send(turnAround, 2500.0);
    const QString where = harness->tempPath() + QStringLiteral("/") + folder;
    QVERIFY(QDir().mkpath(where));
    sim = new ScannerSim;
    sim->SetLocalPluginFileName(PlatformHarness::pluginFile(QStringLiteral("scannersim")));
    QSignalSpy names(sim, &ScannerSim::SignalNewPositionName);
    QSignalSpy ranges(sim, &ScannerSim::SignalNewPositionRange);
    QSignalSpy joins(sim, &ScannerSim::autoConnect);
    const QString database = where + instance + suffix + QStringLiteral(".db");
    simId = harness->registerPlugin(sim, instance + suffix, database);
    QTRY_COMPARE_WITH_TIMEOUT(joins.size(), 1, 30000);
    QCOMPARE(sim->realMode(), real);
    if (real) {
        QCOMPARE(sim->GetPluginInstanceName(), instance);
        QCOMPARE(sim->GetPluginDatabaseName(), where + instance + QStringLiteral(".db"));
        QVERIFY(QFile::exists(where + instance + QStringLiteral(".db")));
        if (!folder.isEmpty())
            QVERIFY(!QFileInfo::exists(harness->tempPath() + QStringLiteral("/") + QString(folder).remove(suffix)));
        QCOMPARE(joins.at(0).at(1).toString(), instance);
        QVERIFY(sim->stepTimer() == nullptr);
        QCOMPARE(names.size(), 1);
        QCOMPARE(names.at(0).at(0).toString(), QStringLiteral(".ScanController.Position"));
        QCOMPARE(ranges.size(), 1);
        // The turn-around position arrives after the subscription is made; a change re-ranges.
        send(turnAround, 3000.0);
        QTRY_VERIFY_WITH_TIMEOUT(!ranges.isEmpty() && ranges.last().at(0).toInt() == 3000, 30000);
        // NaN, an infinity, a text that is no number, a switch or an empty value is no length:
        // the range in force stays. A length beyond int is the largest int.
        const int sent = ranges.size();
        for (const double notALength : {qQNaN(), qInf(), -qInf()})
            send(turnAround, notALength);
        send(turnAround, QStringLiteral("far"));
        send(turnAround, true);
        send(turnAround, QVariant(QVariant::Double));
        send(turnAround, 1e12);
        QTRY_VERIFY_WITH_TIMEOUT(ranges.size() > sent, 30000);
        QCOMPARE(ranges.size(), sent + 1);
        QCOMPARE(ranges.last().at(0).toInt(), std::numeric_limits<int>::max());
        QVERIFY(!hasPublication(sim, instance + QStringLiteral(".ScanController.TacCount")));
        QVERIFY(!hasPublication(sim, instance + QStringLiteral(".ScannerController.Beckhoff.values")));
    }
    else {
        QCOMPARE(sim->GetPluginInstanceName(), instance + suffix);
        QCOMPARE(joins.at(0).at(1).toString(), instance + suffix);
        QVERIFY(sim->stepTimer() != nullptr);
        QCOMPARE(names.size(), 0);
        QCOMPARE(ranges.size(), 0);
        QVERIFY(harness->waitForPublication(instance + suffix + QStringLiteral(".ScanController.TacCount")));
    }
}

void TestScannerSim::requestPastTheElements_data()
{
    QTest::addColumn<QString>("publication");
    QTest::addColumn<TarnVArray>("request");
    QTest::addColumn<int>("index");
    QTest::addColumn<QVariant>("held");
    // Refused: the drive stays off, the speed where it was.
    QTest::newRow("power at index 1") << ".ScanController.DrivePower" << array({1}) << 1 << QVariant(0);
    QTest::newRow("speed far past") << ".ScanController.DriveSpeed" << array({9.0}) << 100000 << QVariant(5.1);
    // Runs past its one element: the first value is taken.
    QTest::newRow("speed and more") << ".ScanController.DriveSpeed" << array({9.0, 7.0}) << 0 << QVariant(9.0);
}

// Each publication stands for one contact, count, command or reading of the head: a request past
// it does not grow it.
void TestScannerSim::requestPastTheElements()
{
    QFETCH(QString, publication);
    QFETCH(TarnVArray, request);
    QFETCH(int, index);
    QFETCH(QVariant, held);
    load(instance);
    const QString name = instance + publication;
    QVERIFY(harness->requestUpdate(name, request, index));
    runIn(sim, [] {});
    const tarl::test::Observed seen = tarl::test::observe(sim, name);
    QCOMPARE(seen.values.size(), 1);
    QCOMPARE(seen.values.value(0).toDouble(), held.toDouble());
}

// The contacts and counts are the simulator's own: a client's write is put back at the next step,
// also where it reads as the same value in another type (a text standing in a count or a contact).
void TestScannerSim::outputWrittenByAClientIsPutBack_data()
{
    QTest::addColumn<QString>("publication");
    QTest::addColumn<QVariant>("written");
    QTest::addColumn<QVariant>("held");
    // Main power off stops the head, not what the simulator states of it.
    QTest::addColumn<bool>("powerOff");
    QTest::newRow("count, other number")
        << ".ScanController.TacCount" << QVariant(0.4) << QVariant(qlonglong(0)) << false;
    QTest::newRow("count, same as text")
        << ".ScanController.TacCount" << QVariant(QStringLiteral("0")) << QVariant(qlonglong(0)) << false;
    QTest::newRow("raw count, same as real")
        << ".ScanController.RawTacCount" << QVariant(-6167.0) << QVariant(-6167) << false;
    QTest::newRow("contact, other") << ".ScanController.DriveEndVaneSw" << QVariant(false) << QVariant(true)
                                    << false;
    QTest::newRow("contact, same as text")
        << ".ScanController.DriveEndVaneSw" << QVariant(QStringLiteral("true")) << QVariant(true) << false;
    QTest::newRow("contact, same as number")
        << ".ScanController.PresetSw" << QVariant(1) << QVariant(true) << false;
    // Qt calls an empty value equal to 0 or off of its type; it is no count or contact all the same.
    QTest::newRow("count, empty over 0")
        << ".ScanController.TacCount" << QVariant(QVariant::LongLong) << QVariant(qlonglong(0)) << false;
    QTest::newRow("contact, empty over off")
        << ".ScanController.DistantEndVaneSw" << QVariant(QVariant::Bool) << QVariant(false) << false;
    QTest::newRow("count, power off")
        << ".ScanController.TacCount" << QVariant(qlonglong(999)) << QVariant(qlonglong(0)) << true;
    QTest::newRow("raw count, power off")
        << ".ScanController.RawTacCount" << QVariant(17) << QVariant(-6167) << true;
    QTest::newRow("corrected count, power off")
        << ".ScanController.CorrectedTacCount" << QVariant(qlonglong(5)) << QVariant(qlonglong(59369))
        << true;
    QTest::newRow("contact, power off")
        << ".ScanController.DriveEndVaneSw" << QVariant(false) << QVariant(true) << true;
}

void TestScannerSim::outputWrittenByAClientIsPutBack()
{
    QFETCH(QString, publication);
    QFETCH(QVariant, written);
    QFETCH(QVariant, held);
    QFETCH(bool, powerOff);
    load(instance);
    if (powerOff)
        request(".ScanController.MainPowerBtn", false);
    step();
    const QString name = instance + publication;
    QVERIFY(harness->requestUpdate(name, array({written}), 0));
    runIn(sim, [] {});
    QTRY_VERIFY_WITH_TIMEOUT(valueOf(sim, name).userType() == written.userType() &&
                                 valueOf(sim, name).isNull() == written.isNull(),
                             30000);
    step();
    const QVariant now = valueOf(sim, name);
    QVERIFY(!now.isNull());
    QCOMPARE(now.userType(), held.userType());
    QCOMPARE(now, held);
}

// A restart on a store that another run, an older version or a hand left in another shape or
// type: the simulator states its own shapes, and a speed or power that is no command is not
// taken.
void TestScannerSim::storedOfAnotherShape_data()
{
    QTest::addColumn<QString>("publication");
    QTest::addColumn<QVariantList>("stored");
    QTest::addColumn<QString>("typeName");
    QTest::addColumn<int>("stepsPerMove");
    QTest::newRow("values, ten") << ".ScannerController.Beckhoff.values"
                                 << QVariantList{1.0, 2.0, 3.0, 4.0, 5.0, 6.0, 7.0, 8.0, 9.0, 10.0} << "double" << 6;
    QTest::newRow("values, two") << ".ScannerController.Beckhoff.values" << QVariantList{1.0, 2.0} << "double" << 6;
    QTest::newRow("speed, one") << ".ScanController.DriveSpeed" << QVariantList{10.0} << "double" << 1;
    QTest::newRow("speed, three") << ".ScanController.DriveSpeed" << QVariantList{10.0, 1.0, 2.0} << "double" << 6;
    QTest::newRow("speed, text") << ".ScanController.DriveSpeed" << QVariantList{QStringLiteral("fast")}
                                 << "QString" << 6;
    QTest::newRow("power, text") << ".ScanController.DrivePower" << QVariantList{QStringLiteral("on")} << "QString"
                                 << 6;
    QTest::newRow("power, two") << ".ScanController.DrivePower" << QVariantList{1, 1} << "int" << 6;
}

void TestScannerSim::storedOfAnotherShape()
{
    QFETCH(QString, publication);
    QFETCH(QVariantList, stored);
    QFETCH(QString, typeName);
    QFETCH(int, stepsPerMove);
    load(instance);
    const QString database =
        harness->tempPath() + QLatin1Char('/') + instance + QLatin1Char('.') + sim->GetLocalPluginName() + ".db";
    harness->unload(simId);
    sim = nullptr;
    QVERIFY(tarl::test::replaceStoredSetting(database, publication, stored, typeName));
    load(instance);
    step();
    QCOMPARE(valuesOf(sim, instance + QStringLiteral(".ScannerController.Beckhoff.values")).size(), 7);
    // Power stays off until it is asked for: a stored text is none.
    step(20);
    QCOMPARE(position(), 1330);
    const QVariant power = value(".ScanController.DrivePower");
    QCOMPARE(power.userType(), int(QMetaType::Int));
    QCOMPARE(power.toInt(), 0);
    QVERIFY(value(".ScanController.DriveSpeed").userType() == QMetaType::Double);

    request(".ScanController.CurrentDirection", 1);
    request(".ScanController.DrivePower", 1);
    runTo(1335);
    QCOMPARE(runTo(1340), stepsPerMove);
}

// Loaded again while the head is out on the beam on sheet, after a client wrote a count and a
// power of no number into the run: the new run starts the head at the drive end with its counts
// as at first, the drive off (the commands are not kept over a restart), and the counts taken
// from the vane again once the controller drives the head out.
void TestScannerSim::restartMidTraverse()
{
    load(instance);
    request(".ScanController.DriveSpeed", 10.0);
    request(".ScanController.CurrentDirection", 1);
    request(".ScanController.DrivePower", 1);
    send(majorState, 7);
    QCOMPARE(runTo(5000), 734);
    QCOMPARE(value(".ScanController.TacCount"), QVariant(qlonglong(3670)));

    request(".ScanController.RawTacCount", 12345);
    request(".ScanController.DrivePower", qQNaN());
    step();
    QCOMPARE(position(), 5005);
    QCOMPARE(value(".ScanController.RawTacCount"), QVariant(int(qint16(quint16(59369 + 3675)))));
    QCOMPARE(value(".ScanController.DrivePower"), QVariant(1));
    const TarnVArray out = valuesOf(sim, instance + QStringLiteral(".ScannerController.Beckhoff.values"));
    QCOMPARE(out.size(), 7);
    QVERIFY2(out.at(2).toDouble() < 6.0, qPrintable(out.at(2).toString()));
    QCOMPARE(out.at(5).toLongLong(), 59369 + 3675);

    harness->unload(simId);
    sim = nullptr;
    load(instance);
    QCOMPARE(position(), 1330);
    QCOMPARE(value(".ScanController.TacCount"), QVariant(qlonglong(0)));
    QCOMPARE(value(".ScanController.RawTacCount"), QVariant(-6167));
    QCOMPARE(value(".ScanController.CorrectedTacCount"), QVariant(qlonglong(59369)));
    QCOMPARE(value(".ScanController.MainPowerBtn"), QVariant(true));
    QCOMPARE(value(".ScanController.DrivePower"), QVariant(0));
    QCOMPARE(value(".ScanController.DriveSpeed"), QVariant(5.1));
    step(20);
    QCOMPARE(position(), 1330);
    QCOMPARE(value(".ScanController.DriveEndVaneSw"), QVariant(true));
    // Still on sheet: the controller stayed.
    QVERIFY(valuesOf(sim, instance + QStringLiteral(".ScannerController.Beckhoff.values")).at(2).toDouble() < 6.0);

    request(".ScanController.CurrentDirection", 1);
    request(".ScanController.DrivePower", 1);
    runTo(1340);
    QCOMPARE(value(".ScanController.TacCount"), QVariant(qlonglong(10)));
    QCOMPARE(value(".ScanController.CorrectedTacCount").toLongLong(), 59379);
    QCOMPARE(value(".ScanController.DriveEndVaneSw"), QVariant(false));
}

// A name cut down to nothing names nothing: an instance named by the suffix alone would run
// without a name (its window joined to the bare names, its database a hidden file named by the
// plug-in alone), and a database file named by the suffix alone would be its folder. What the cut
// leaves empty stays as given; the plug-in serves as the window of a real scanner all the same.
void TestScannerSim::realSuffixAlone_data()
{
    QTest::addColumn<bool>("withScanner");
    QTest::addColumn<QString>("file");
    QTest::addColumn<bool>("nameCut");
    QTest::addColumn<bool>("fileCut");
    QTest::newRow("instance :real") << false << ":real.scannersim.db" << false << false;
    QTest::newRow("database :real") << true << ":real" << true << false;
    QTest::newRow("both cut") << true << "x:real.db" << true << true;
}

void TestScannerSim::realSuffixAlone()
{
    QFETCH(bool, withScanner);
    QFETCH(QString, file);
    QFETCH(bool, nameCut);
    QFETCH(bool, fileCut);
    const QString given = (withScanner ? instance : QString()) + QStringLiteral(":real");
    const QString folder = harness->tempPath() + QStringLiteral("/") + instance + QStringLiteral("/");
    QVERIFY(QDir().mkpath(folder));
    sim = new ScannerSim;
    sim->SetLocalPluginFileName(PlatformHarness::pluginFile(QStringLiteral("scannersim")));
    QSignalSpy joins(sim, &ScannerSim::autoConnect);
    QSignalSpy names(sim, &ScannerSim::SignalNewPositionName);
    simId = harness->registerPlugin(sim, given, folder + file);
    QTRY_COMPARE_WITH_TIMEOUT(joins.size(), 1, 30000);
    QVERIFY(sim->realMode());
    const QString name = nameCut ? instance : given;
    const QString database = folder + (fileCut ? QString(file).remove(QStringLiteral(":real")) : file);
    QCOMPARE(sim->GetPluginInstanceName(), name);
    QCOMPARE(joins.at(0).at(1).toString(), name);
    QCOMPARE(sim->GetPluginDatabaseName(), database);
    QVERIFY(QFileInfo(database).isFile());
    // No other store beside it (the database's lock and journal files apart).
    QStringList stores;
    for (const QString& f : QDir(folder).entryList(QDir::Files | QDir::Hidden))
        if (!f.endsWith(QLatin1String("-shm")) && !f.endsWith(QLatin1String("-wal")) &&
            !f.endsWith(QLatin1String("-journal")) && !f.endsWith(QLatin1String(".lock")))
            stores << f;
    QCOMPARE(stores, QStringList{QFileInfo(database).fileName()});
    // A real scanner's window: the position slider pointed at the controller, nothing simulated.
    QCOMPARE(names.size(), 1);
    QVERIFY(sim->stepTimer() == nullptr);
    QVERIFY(!hasPublication(sim, name + QStringLiteral(".ScanController.TacCount")));
    QVERIFY(!hasPublication(sim, QStringLiteral(".ScanController.TacCount")));
}

// The window of a real scanner whose controller goes away and is loaded again, in another
// shape: the slider follows the controller that is there.
void TestScannerSim::realModeControllerGoneAndBack()
{
    runIn(harness->probe(), [this] {
        delete turnAround;
        turnAround = nullptr;
    });
    sim = new ScannerSim;
    sim->SetLocalPluginFileName(PlatformHarness::pluginFile(QStringLiteral("scannersim")));
    QSignalSpy ranges(sim, &ScannerSim::SignalNewPositionRange);
    QSignalSpy joins(sim, &ScannerSim::autoConnect);
    simId = harness->registerPlugin(sim, instance + QStringLiteral(":real"));
    QTRY_COMPARE_WITH_TIMEOUT(joins.size(), 1, 30000);
    // No controller yet: the range is 0.
    QCOMPARE(ranges.size(), 1);
    QCOMPARE(ranges.at(0).at(0).toInt(), 0);

    const auto makeController = [this](QVariant::Type type, int columns) {
        runIn(harness->probe(), [&] {
            turnAround = new Publication(harness->probe(),
                                         instance + QStringLiteral(".ScanController.DistantTurnAroundPosition"),
                                         UserDataProperty(QStringLiteral("turn"), columns, 1, type, true));
        });
    };
    makeController(QVariant::Double, 1);
    send(turnAround, 4000.0);
    QTRY_VERIFY_WITH_TIMEOUT(ranges.last().at(0).toInt() == 4000, 30000);

    runIn(harness->probe(), [this] {
        delete turnAround;
        turnAround = nullptr;
    });
    makeController(QVariant::Int, 3);
    runIn(harness->probe(), [this] {
        TarnVArray values = array({6000, 1, 2});
        turnAround->Update(values, 0, QVariant(QStringLiteral("publisher")));
    });
    QTRY_VERIFY_WITH_TIMEOUT(ranges.last().at(0).toInt() == 6000, 30000);
}

QTEST_GUILESS_MAIN(TestScannerSim)
#include "tst_scannersim.moc"
