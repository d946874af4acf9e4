// The water-spray driver against one simulated rack: steps and nozzle patterns, feedbacks from
// the read-back, the nozzle count and its bounds, the automatic assignment over DO modules,
// patterns cached from the stored setpoints and the read-back taken over at start, setpoint
// updates held to 0..100 %, and the slow cycle with its timer setting.

#include "e4200aqua.h"
#include "e4200fixture.h"

#include <limits>

using namespace e4200test;
using tarl::E4200Aqua;

class TestE4200Aqua : public QObject {
    Q_OBJECT

    std::unique_ptr<Fixture> fx;
    std::unique_ptr<TraceLog> log;

    static QString pub(E4200Aqua* d, const char* relative)
    {
        return d->GetPluginInstanceName() + QLatin1String(relative);
    }
    static TarnVArray read(E4200Aqua* d, const char* relative)
    {
        return Fixture::values(d, pub(d, relative));
    }
    static void cycle(E4200Aqua* d)
    {
        Fixture::inThread(d, [d] { d->timeoutPollCycleTimer(); });
    }
    static void slow(E4200Aqua* d)
    {
        Fixture::inThread(d, [d] { d->timeoutSlowCycleTimer(); });
    }
    static uint32_t outputs(int slot = 1) { return Simulator::digitalOutputs(rackOne(), slot); }
    // A driver of two zones at 100 % and 20 %, a 30 s slow cycle and a 20 s poll cycle, loaded on
    // outputs that already show those setpoints, after its first poll cycle.
    E4200Aqua* loadTwoZonesInStep(const QString& prefix, tarl::PLUGINID* id = nullptr)
    {
        Simulator::addRack(rackOne(), {DO8});
        const QString instance = fx->nextInstance(prefix);
        fx->store(instance, {{QStringLiteral(".System.SlowCycleOrBreakDelay"), 1, 1, {30000}},
                             {QStringLiteral(".System.PollCycleTime"), 1, 1, {20000}},
                             {QStringLiteral(".Actuator.Setpoints"), 1, 2, {100.0, 20.0}}});
        // 100 % is step 15 (1111), 20 % step 3 (0011).
        Simulator::setDigitalOutputs(rackOne(), 1, 0x3F);
        E4200Aqua* d = fx->load<E4200Aqua>(instance, id);
        cycle(d);
        return d;
    }

private slots:
    void initTestCase()
    {
        fx = std::make_unique<Fixture>();
        log = std::make_unique<TraceLog>();
    }
    void cleanupTestCase()
    {
        log.reset();
        fx.reset();
    }
    void init()
    {
        Simulator::reset();
        Simulator::setRecordWrites(true);
        log->clear();
    }

    void steps_data();
    void steps();
    void feedbackOfReadBack();
    void publications();
    void readOfOneModuleLost();
    void assignmentAcrossModules();
    void noNozzles();
    void nineNozzlesBecomeEight();
    void startupPatternsAndAdoption();
    void adoptedPatternsStayBeforeFirstCycle();
    void unreadOutputsAreNotTakenOver();
    void setpointUpdates_data();
    void setpointUpdates();
    void emptyValuesRefused_data();
    void emptyValuesRefused();
    void storedEmptyNozzleCount();
    void loadOnlySettingsKeepTheirStoredValue_data();
    void loadOnlySettingsKeepTheirStoredValue();
    void slowCycleSequence();
    void slowCycleTimeSetting();
    void slowCycleStoppedGivesBackTheSetpoints_data();
    void slowCycleStoppedGivesBackTheSetpoints();
    void rackReturnRewrites();
    void unloadDropsSlotSettings();
    void setpointsPendingAtUnload();
    void slowCyclePatternAtUnload_data();
    void slowCyclePatternAtUnload();
    void setpointWriteFailedIsWrittenAgain_data();
    void setpointWriteFailedIsWrittenAgain();
    void slowCycleThroughChangesWhileItRuns();
    void pollCycleTimeChangedWhileSlowCycleRuns_data();
    void pollCycleTimeChangedWhileSlowCycleRuns();
    void slowCycleThroughABusErrorAndARestart();
    void requestsOfTwoClientsJustBeforeUnload();
    void nonFiniteSetpointsInASlowCycleStoppedByANegativeTime();
};

void TestE4200Aqua::steps_data()
{
    QTest::addColumn<int>("nozzles");
    QTest::addColumn<double>("setpoint");
    QTest::addColumn<int>("step");

    QTest::newRow("0 %") << 4 << 0.0 << 0;
    QTest::newRow("100 %") << 4 << 100.0 << 15;
    QTest::newRow("50 %") << 4 << 50.0 << 8;
    QTest::newRow("6.66 %") << 4 << 6.66 << 1;
    QTest::newRow("3.3 %") << 4 << 3.3 << 0;
    QTest::newRow("8 nozzles 100 %") << 8 << 100.0 << 255;
    QTest::newRow("1 nozzle 49 %") << 1 << 49.0 << 0;
}

void TestE4200Aqua::steps()
{
    QFETCH(int, nozzles);
    QFETCH(double, setpoint);
    QFETCH(int, step);
    QCOMPARE(E4200Aqua::stepOf(setpoint, 1 << nozzles), step);
}

void TestE4200Aqua::feedbackOfReadBack()
{
    QCOMPARE(E4200Aqua::percentOfStep(0b1000, 16), 53.333);
    QCOMPARE(E4200Aqua::percentOfStep(0b0101, 16), 33.333);
    QCOMPARE(E4200Aqua::percentOfStep(0b1111, 16), 100.0);
}

void TestE4200Aqua::publications()
{
    Simulator::addRack(rackOne(), {DO8});
    E4200Aqua* d = fx->load<E4200Aqua>(fx->nextInstance(QStringLiteral("pub")));
    Fixture::quiet(d);
    tarl::UserDataProperty p;
    Fixture::values(d, pub(d, ".System.SlowCycleOrBreakDelay"), &p);
    QCOMPARE(p.description, QStringLiteral("MOXA E4200 AQUA plugin: slow cycle time [ms]"));
    Fixture::values(d, pub(d, ".Actuator.Addresses"), &p);
    QCOMPARE(p.rows, 2);
    QCOMPARE(p.columns, 4);
    QCOMPARE(p.description,
             QStringLiteral("MOXA E4200 AQUA plugin: actuator addresses, each zone / plane represented "
                            "by the triple rack:slot:channel"));
    Fixture::values(d, pub(d, ".System.NbrPlanes"), &p);
    QCOMPARE(p.description,
             QStringLiteral("MOXA E4200 AQUA plugin: number of actuator planes / nozzels per actuator zone"));
    QCOMPARE(toList(read(d, ".System.Type")), QVariantList{1});
    Fixture::values(d, pub(d, ".Actuator.Feedbacks"), &p);
    QCOMPARE(p.rows, 1);
    QCOMPARE(p.columns, 2);
    QVERIFY(!Fixture::exists(d, pub(d, ".Actuator.SetpointsRaw")));
    QVERIFY(!Fixture::exists(d, pub(d, ".Actuator.FeedbacksStatus")));
    QCOMPARE(d->RequestLocalPluginDesc(), QStringLiteral("MOXA ioLogik E4200 AQUA actuator interface"));
    QVERIFY(d->qt_metacast("MoxaDllInfo"));
    QVERIFY(log->contains(QStringLiteral("System: Dll version: 2.5.0.0, build date: 2010-06-15")));
    QVERIFY(log->contains(QStringLiteral("System: number of planes / nozzles: 4, number of steps: 16")));
    Fixture::park(d);
}

// The nozzles of the first zone are read in the first slot, those of the second in the next one.
// When the first read fails and the next goes through, the rack is in order again at the end of
// the poll, but the first module's cache still holds an earlier tick's reading: no feedback of
// this one. The zones of that rack are reported unread, their feedbacks stay as they were.
void TestE4200Aqua::readOfOneModuleLost()
{
    Simulator::addRack(rackOne(), {DO8, DO8});
    const QString instance = fx->nextInstance(QStringLiteral("onelost"));
    fx->store(instance, {{QStringLiteral(".System.NbrPlanes"), 1, 1, {8}},
                         {QStringLiteral(".Actuator.Setpoints"), 1, 2, {0.0, 0.0}}});
    E4200Aqua* d = fx->load<E4200Aqua>(instance);
    Fixture::quiet(d);
    cycle(d);
    QCOMPARE(ints(read(d, ".Actuator.SetpointsStatus")), (QVariantList{0, 0}));
    QCOMPARE(doubles(read(d, ".Actuator.Feedbacks")), (QVariantList{0.0, 0.0}));

    Simulator::setDigitalOutputs(rackOne(), 1, 0xFF);
    Simulator::failNext(rackOne(), QStringLiteral("E42_DO_Reads"), 2001);
    cycle(d);
    QCOMPARE(read(d, ".Link.RackStatus")[0].toInt(), 0);
    QCOMPARE(ints(read(d, ".Actuator.SetpointsStatus")), (QVariantList{2, 2}));
    QCOMPARE(doubles(read(d, ".Actuator.Feedbacks")), (QVariantList{0.0, 0.0}));

    cycle(d);
    QCOMPARE(ints(read(d, ".Actuator.SetpointsStatus")), (QVariantList{0, 0}));
    QCOMPARE(doubles(read(d, ".Actuator.Feedbacks")), (QVariantList{100.0, 0.0}));
    Fixture::park(d);
}

void TestE4200Aqua::assignmentAcrossModules()
{
    Simulator::addRack(rackOne(), {DO4, DI8, DO8});
    const QString instance = fx->nextInstance(QStringLiteral("assign"));
    fx->store(instance, {{QStringLiteral(".System.NbrZones"), 1, 1, {3}}});
    E4200Aqua* d = fx->load<E4200Aqua>(instance);
    Fixture::quiet(d);
    const TarnVArray table = read(d, ".Actuator.Addresses");
    const TarnVArray status = read(d, ".Actuator.SetpointsStatus");
    Fixture::park(d);
    QCOMPARE(toList(table), (QVariantList{"1:1:0", "1:1:1", "1:1:2", "1:1:3", "1:3:0", "1:3:1", "1:3:2",
                                          "1:3:3", "1:3:4", "1:3:5", "1:3:6", "1:3:7"}));
    QCOMPARE(ints(status), (QVariantList{0, 0, 0}));
    QVERIFY(log->contains(QStringLiteral("Digital output addresses <rack:slot:channel>:")));
    const QStringList lines = log->matching(QStringLiteral("address triple"));
    QCOMPARE(lines.size(), 12);
    QCOMPARE(lines.value(0), QStringLiteral("Valid zone #1 address triple: <1:1:0>"));
    QCOMPARE(lines.value(11), QStringLiteral("Valid zone #3 address triple: <1:3:7>"));
}

void TestE4200Aqua::noNozzles()
{
    Simulator::addRack(rackOne(), {DO8});
    const QString instance = fx->nextInstance(QStringLiteral("none"));
    fx->store(instance, {{QStringLiteral(".System.NbrPlanes"), 1, 1, {0}}});
    E4200Aqua* d = fx->load<E4200Aqua>(instance);
    Fixture::quiet(d);
    QCOMPARE(d->stepCount(), 1);
    QVERIFY(log->contains(QStringLiteral("System: number of planes / nozzles: 0, number of steps: 1")));
    QCOMPARE(ints(read(d, ".Actuator.SetpointsStatus")), (QVariantList{16, 16}));
    tarl::UserDataProperty p;
    Fixture::values(d, pub(d, ".Actuator.Addresses"), &p);
    QCOMPARE(p.rows, 2);
    QCOMPARE(p.columns, 0);
    QVERIFY(fx->platform().requestUpdate(pub(d, ".Actuator.Setpoints"), TarnVArray{50.0}, 0));
    QTRY_COMPARE_WITH_TIMEOUT(d->setpointArray()[0].toDouble(), 50.0, 30000);
    cycle(d);
    QVERIFY(Simulator::writeLog().isEmpty());
    Fixture::park(d);
}

void TestE4200Aqua::nineNozzlesBecomeEight()
{
    Simulator::addRack(rackOne(), {DO8, DO8});
    const QString instance = fx->nextInstance(QStringLiteral("nine"));
    // With 8 nozzles one rack allows at most 8 zones.
    fx->store(instance, {{QStringLiteral(".System.NbrPlanes"), 1, 1, {9}},
                         {QStringLiteral(".System.NbrZones"), 1, 1, {9}}});
    E4200Aqua* d = fx->load<E4200Aqua>(instance);
    Fixture::quiet(d);
    const TarnVArray planes = read(d, ".System.NbrPlanes");
    const TarnVArray zones = read(d, ".System.NbrZones");
    Fixture::park(d);
    QCOMPARE(toList(planes), QVariantList{8});
    QCOMPARE(toList(zones), QVariantList{8});
    QVERIFY(log->contains(QStringLiteral("System: number of planes / nozzles: 8, number of steps: 256")));
    QCOMPARE(d->stepCount(), 256);
}

void TestE4200Aqua::startupPatternsAndAdoption()
{
    Simulator::addRack(rackOne(), {DO8});
    // Zone 1 reads back step 5 (0101), zone 2 step 0.
    Simulator::setDigitalOutputs(rackOne(), 1, 0x05);
    const QString instance = fx->nextInstance(QStringLiteral("start"));
    fx->store(instance, {{QStringLiteral(".Actuator.Setpoints"), 1, 2, {40.0, 100.0}}});
    E4200Aqua* d = fx->load<E4200Aqua>(instance);
    Fixture::quiet(d);
    QCOMPARE(log->matching(QStringLiteral("starting at")),
             (QStringList{"Actuator setpoint zone #1 starting at <1:1:0>: 40% = 0110",
                          "Actuator setpoint zone #2 starting at <1:1:4>: 100% = 1111"}));
    // Cached only: nothing reaches the outputs in Load.
    QVERIFY(Simulator::writeLog().isEmpty());
    QCOMPARE(doubles(read(d, ".Actuator.Feedbacks")), (QVariantList{33.333, 0.0}));
    QCOMPARE(doubles(read(d, ".Actuator.Setpoints")), (QVariantList{33.333, 0.0}));
    QCOMPARE(ints(read(d, ".Actuator.SetpointsStatus")), (QVariantList{0, 0}));

    // The first poll cycle writes the setpoints in force: the taken-over patterns.
    cycle(d);
    QCOMPARE(Simulator::writeLog().size(), 1);
    QCOMPARE(outputs(), 0x05u);
    QVERIFY(log->contains(QStringLiteral("Actuator output zone #1 starting at <1:1:0>: 33.333% = 0101")));
    Fixture::park(d);
}

void TestE4200Aqua::adoptedPatternsStayBeforeFirstCycle()
{
    Simulator::addRack(rackOne(), {DO8});
    // Zone 1 shows step 5 (0101) although step 6 (40 %) was stored; zone 2 shows step 0.
    Simulator::setDigitalOutputs(rackOne(), 1, 0x05);
    const QString instance = fx->nextInstance(QStringLiteral("adopted"));
    // No poll cycle runs: the only flush is the one of the setpoint update below.
    fx->store(instance, {{QStringLiteral(".Actuator.Setpoints"), 1, 2, {40.0, 0.0}},
                         {QStringLiteral(".System.PollCycleTime"), 1, 1, {0}}});
    E4200Aqua* d = fx->load<E4200Aqua>(instance);
    QCOMPARE(doubles(read(d, ".Actuator.Setpoints")), (QVariantList{33.333, 0.0}));

    // Zone 2 changes; zone 1 keeps the pattern it showed and its setpoint in force says.
    const QString name = pub(d, ".Actuator.Setpoints");
    QVERIFY(fx->platform().requestUpdate(name, TarnVArray{100.0}, 1));
    QTRY_COMPARE_WITH_TIMEOUT(Fixture::values(d, name).value(1).toDouble(), 100.0, 30000);
    Fixture::inThread(d, [] {});
    QCOMPARE(outputs(), 0xF5u);
    Fixture::park(d);
}

void TestE4200Aqua::unreadOutputsAreNotTakenOver()
{
    Simulator::addRack(rackOne(), {DO8});
    Simulator::setDigitalOutputs(rackOne(), 1, 0x05);
    const QString instance = fx->nextInstance(QStringLiteral("unread"));
    fx->store(instance, {{QStringLiteral(".Actuator.Setpoints"), 1, 2, {40.0, 100.0}},
                         {QStringLiteral(".System.PollCycleTime"), 1, 1, {0}}});
    // The module's one read while the rack is scanned times out: nothing tells what the nozzles
    // show, so nothing may be taken over as the setpoints.
    Simulator::failNext(rackOne(), QStringLiteral("E42_DO_Reads"), 2001);
    E4200Aqua* d = fx->load<E4200Aqua>(instance);
    QCOMPARE(doubles(read(d, ".Actuator.Setpoints")), (QVariantList{40.0, 100.0}));
    QCOMPARE(ints(read(d, ".Actuator.SetpointsStatus")), (QVariantList{2, 2}));

    // The rack answers again: its return writes the stored setpoints.
    for (int i = 0; i < 3 && outputs() != 0xF6u; ++i)
        cycle(d);
    QCOMPARE(outputs(), 0xF6u);
    cycle(d);
    QCOMPARE(doubles(read(d, ".Actuator.Feedbacks")), (QVariantList{40.0, 100.0}));
    QCOMPARE(ints(read(d, ".Actuator.SetpointsStatus")), (QVariantList{0, 0}));
    Fixture::park(d);
}

void TestE4200Aqua::setpointUpdates_data()
{
    QTest::addColumn<double>("requested");
    QTest::addColumn<double>("inForce");
    QTest::addColumn<uint>("pattern");

    QTest::newRow("50 %") << 50.0 << 50.0 << 0x8u;
    QTest::newRow("6.66 %") << 6.66 << 6.66 << 0x1u;
    QTest::newRow("110 % held at 100 %") << 110.0 << 100.0 << 0xFu;
    QTest::newRow("-10 % held at 0 %") << -10.0 << 0.0 << 0x0u;
}

void TestE4200Aqua::setpointUpdates()
{
    QFETCH(double, requested);
    QFETCH(double, inForce);
    QFETCH(uint, pattern);

    Simulator::addRack(rackOne(), {DO8});
    Simulator::setDigitalOutputs(rackOne(), 1, 0x30);
    E4200Aqua* d = fx->load<E4200Aqua>(fx->nextInstance(QStringLiteral("set")));
    Fixture::quiet(d);
    cycle(d);
    QCOMPARE(d->setpointArray()[0].toDouble(), 0.0);
    Simulator::clearWriteLog();

    const QString name = pub(d, ".Actuator.Setpoints");
    QVERIFY(fx->platform().requestUpdate(name, TarnVArray{requested}, 0));
    QTRY_COMPARE_WITH_TIMEOUT(Fixture::values(d, name).value(0).toDouble(), inForce, 30000);
    Fixture::inThread(d, [] {});
    // Zone 2 (nozzles 4..7) keeps its pattern.
    QCOMPARE(outputs(), 0x30u | pattern);
    QCOMPARE(Simulator::writeLog().size(), pattern ? 1 : 0);
    cycle(d);
    QCOMPARE(read(d, ".Actuator.Feedbacks").value(0).toDouble(), E4200Aqua::percentOfStep(pattern, 16));
    Fixture::park(d);
}

void TestE4200Aqua::emptyValuesRefused_data()
{
    QTest::addColumn<QString>("setting");
    QTest::addColumn<QString>("refusal");
    QTest::newRow("setpoint") << ".Actuator.Setpoints"
                              << "*** setpoint of zone #1 is no finite number, refused: the setpoint in force "
                                 "stays ***";
    QTest::newRow("slow cycle time") << ".System.SlowCycleOrBreakDelay"
                                     << "is no whole finite number, refused: 30000 stays in force ***";
}

// An empty value (a null of the publication's number type) holds no number: it is refused like
// a NaN, not taken as the 0 Qt reads it as, which would switch the zone's nozzles off or stop
// the slow cycle.
void TestE4200Aqua::emptyValuesRefused()
{
    QFETCH(QString, setting);
    QFETCH(QString, refusal);
    E4200Aqua* d = loadTwoZonesInStep(QStringLiteral("empty"));
    Simulator::clearWriteLog();

    const QString name = d->GetPluginInstanceName() + setting;
    const QVariant empty(setting.endsWith(QLatin1String("Setpoints")) ? QVariant::Double : QVariant::Int);
    QVERIFY(empty.isNull());
    QVERIFY(fx->platform().requestUpdate(name, TarnVArray{empty}, 0));
    // A later request, carried out after the first one.
    const QString marker = pub(d, ".Actuator.ZoneDisable");
    QVERIFY(fx->platform().requestUpdate(marker, TarnVArray{true}, 1));
    QTRY_VERIFY_WITH_TIMEOUT(Fixture::values(d, marker).value(1).toBool(), 30000);
    Fixture::inThread(d, [] {});
    QVERIFY2(log->contains(refusal), qPrintable(log->lines().join('\n')));
    QCOMPARE(doubles(d->setpointArray()), (QVariantList{100.0, 20.0}));
    QCOMPARE(d->slowCycleTime(), 30000);
    QVERIFY(d->slowTimerActive());
    QCOMPARE(outputs(), 0x3Fu);
    QVERIFY(Simulator::writeLog().isEmpty());
    QVERIFY(!Fixture::values(d, name).value(0).isNull());
    QCOMPARE(Fixture::values(d, name).value(0).toDouble(),
             setting.endsWith(QLatin1String("Setpoints")) ? 100.0 : 30000.0);
    Fixture::park(d);
}

// A NULL in the database (what a NaN or a text that is no number stored in a table of whole
// numbers reads back as) is no nozzle count: the count in force stays and is written back,
// instead of a driver with no nozzle at all.
void TestE4200Aqua::storedEmptyNozzleCount()
{
    Simulator::addRack(rackOne(), {DO8});
    const QString instance = fx->nextInstance(QStringLiteral("nullplanes"));
    fx->store(instance, {{QStringLiteral(".System.NbrPlanes"), 1, 1, {QVariant(QVariant::Int)}}});
    E4200Aqua* d = fx->load<E4200Aqua>(instance);
    Fixture::quiet(d);
    QCOMPARE(d->planeCount(), 4);
    QCOMPARE(toList(read(d, ".System.NbrPlanes")), QVariantList{4});
    QCOMPARE(ints(read(d, ".Actuator.SetpointsStatus")), (QVariantList{0, 0}));
    QVERIFY(log->contains(QStringLiteral("is no whole finite number, refused: 4 stays in force ***")));
    Fixture::park(d);
}

void TestE4200Aqua::loadOnlySettingsKeepTheirStoredValue_data()
{
    QTest::addColumn<QString>("setting");
    QTest::addColumn<QVariant>("requested");
    QTest::addColumn<bool>("rackDown");
    QTest::newRow("nozzles NaN") << ".System.NbrPlanes" << QVariant(std::nan("")) << false;
    QTest::newRow("nozzles text") << ".System.NbrPlanes" << QVariant(QStringLiteral("abc")) << false;
    QTest::newRow("nozzles 1e400") << ".System.NbrPlanes" << QVariant(QStringLiteral("1e400")) << false;
    QTest::newRow("nozzles fraction") << ".System.NbrPlanes" << QVariant(2.5) << false;
    QTest::newRow("nozzles empty") << ".System.NbrPlanes" << QVariant(QVariant::Int) << false;
    QTest::newRow("zones text") << ".System.NbrZones" << QVariant(QStringLiteral("abc")) << false;
    QTest::newRow("racks NaN") << ".System.NbrRacks" << QVariant(std::nan("")) << false;
    QTest::newRow("time-out NaN") << ".Link.Timeout" << QVariant(std::nan("")) << false;
    QTest::newRow("port text") << ".Link.TcpPort" << QVariant(QStringLiteral("abc")) << false;
    // A switch is no count: "on" would leave one nozzle per zone at the next Load.
    QTest::newRow("nozzles switch") << ".System.NbrPlanes" << QVariant(true) << false;
    QTest::newRow("time-out switch") << ".Link.Timeout" << QVariant(true) << false;
    // With the rack down Load fails, and no slot watches the cycle times until the next one.
    QTest::newRow("failed Load: nozzles NaN") << ".System.NbrPlanes" << QVariant(std::nan("")) << true;
    QTest::newRow("failed Load: poll cycle text") << ".System.PollCycleTime" << QVariant(QStringLiteral("abc"))
                                                  << true;
    QTest::newRow("failed Load: poll cycle NaN") << ".System.PollCycleTime" << QVariant(std::nan("")) << true;
    QTest::newRow("failed Load: poll cycle switch") << ".System.PollCycleTime" << QVariant(true) << true;
    QTest::newRow("failed Load: slow cycle NaN") << ".System.SlowCycleOrBreakDelay" << QVariant(std::nan(""))
                                                 << true;
    QTest::newRow("failed Load: slow cycle fraction") << ".System.SlowCycleOrBreakDelay" << QVariant(20000.5)
                                                      << true;
}

// The nozzle and zone counts, the racks and the link settings are read only at Load, and so is
// every setting while Load has failed. A request that Load would refuse is refused when it comes:
// stored, it would replace the value stored, and the next Load would run on a default instead
// (for the counts, with the tables of addresses and setpoints of the old shape dropped).
void TestE4200Aqua::loadOnlySettingsKeepTheirStoredValue()
{
    QFETCH(QString, setting);
    QFETCH(QVariant, requested);
    QFETCH(bool, rackDown);
    if (!rackDown)
        Simulator::addRack(rackOne(), {DO8});
    const QString instance = fx->nextInstance(QStringLiteral("loadonly"));
    const QVariantList wiring{"1:1:3", "1:1:2", "1:1:1", "1:1:0"};
    fx->store(instance, {{QStringLiteral(".System.NbrPlanes"), 1, 1, {2}},
                         {QStringLiteral(".System.NbrZones"), 1, 1, {2}},
                         {QStringLiteral(".Link.Timeout"), 1, 1, {3000u}},
                         {QStringLiteral(".Actuator.Addresses"), 2, 2, wiring},
                         {QStringLiteral(".System.SlowCycleOrBreakDelay"), 1, 1, {20000}},
                         {QStringLiteral(".System.PollCycleTime"), 1, 1, {0}}});
    auto* d = new E4200Aqua;
    d->SetLocalPluginFileName(QStringLiteral("tarntest.so"));
    const tarl::PLUGINID id = fx->platform().registerPlugin(d, instance, fx->databaseOf(instance));
    const QString name = d->GetPluginInstanceName() + setting;
    const TarnVArray before = Fixture::values(d, name);
    fx->platform().requestUpdate(name, TarnVArray{requested}, 0);
    // A later request, carried out after the first one.
    const QString marker = pub(d, ".Actuator.ZoneDisable");
    QVERIFY(fx->platform().requestUpdate(marker, TarnVArray{true}, 1));
    QTRY_VERIFY_WITH_TIMEOUT(Fixture::values(d, marker).value(1).toBool(), 30000);
    QCOMPARE(Fixture::values(d, name), before);
    QVERIFY(log->contains(QStringLiteral("refused")));
    fx->platform().unload(id);

    if (rackDown)
        Simulator::addRack(rackOne(), {DO8});
    E4200Aqua* again = fx->load<E4200Aqua>(instance);
    QCOMPARE(again->pollCycleTime(), 0);
    QCOMPARE(again->slowCycleTime(), 20000);
    Fixture::quiet(again);
    QCOMPARE(Fixture::values(again, name), before);
    QCOMPARE(again->planeCount(), 2);
    QCOMPARE(again->zoneCount(), 2);
    QCOMPARE(again->rackCount(), 1);
    QCOMPARE(again->timeout(), 3000u);
    QCOMPARE(again->tcpPort(), quint16(502));
    QCOMPARE(toList(read(again, ".Actuator.Addresses")), wiring);
    Fixture::park(again);
}

void TestE4200Aqua::slowCycleSequence()
{
    Simulator::addRack(rackOne(), {DO8});
    const QString instance = fx->nextInstance(QStringLiteral("slow"));
    // Long enough that no real expiry falls into the test.
    fx->store(instance, {{QStringLiteral(".System.SlowCycleOrBreakDelay"), 1, 1, {30000}},
                         {QStringLiteral(".System.PollCycleTime"), 1, 1, {20000}}});
    Simulator::setDigitalOutputs(rackOne(), 1, 0x88);
    E4200Aqua* d = fx->load<E4200Aqua>(instance);
    cycle(d);
    QCOMPARE(outputs(), 0x88u);
    QVERIFY(d->slowTimerActive());
    QCOMPARE(d->slowTimerInterval(), 30000);

    // Expiry after expiry: all off for one poll cycle, then one nozzle alone for one slow cycle.
    QStringList seen;
    for (int i = 0; i < 10; ++i) {
        slow(d);
        seen << QStringLiteral("%1:%2").arg(outputs(), 2, 16, QLatin1Char('0')).arg(d->slowTimerInterval());
    }
    QCOMPARE(seen, (QStringList{"00:20000", "11:30000", "00:20000", "22:30000", "00:20000", "44:30000",
                                "00:20000", "88:30000", "00:20000", "11:30000"}));
    QVERIFY(log->contains(QStringLiteral("Actuator output zone #2 starting at <1:1:4>: 0010%")));
    QVERIFY(log->contains(QStringLiteral("Actuator setpoint zone #1 starting at <1:1:0>: 0000%")));
    QVERIFY(log->contains(QStringLiteral("Slow cycle timer [30000ms]..")));

    // A changed setpoint writes its zone's pattern again until the next expiry; zone 2 keeps the
    // pulse.
    QVERIFY(fx->platform().requestUpdate(pub(d, ".Actuator.Setpoints"), TarnVArray{100.0}, 0));
    QTRY_COMPARE_WITH_TIMEOUT(outputs(), 0x1Fu, 30000);
    Fixture::park(d);
}

void TestE4200Aqua::slowCycleTimeSetting()
{
    Simulator::addRack(rackOne(), {DO8});
    E4200Aqua* d = fx->load<E4200Aqua>(fx->nextInstance(QStringLiteral("setting")));
    QVERIFY(!d->slowTimerActive());
    QVERIFY(log->contains(
        QStringLiteral("*** slow cycle timer stopped as interval of 0 ms is below limit of 5000 ms ***")));

    const QString name = pub(d, ".System.SlowCycleOrBreakDelay");
    QVERIFY(fx->platform().requestUpdate(name, TarnVArray{60001}, 0));
    QTRY_COMPARE_WITH_TIMEOUT(Fixture::values(d, name).value(0).toInt(), 60000, 30000);
    Fixture::inThread(d, [] {});
    QVERIFY(d->slowTimerActive());
    QCOMPARE(d->slowTimerInterval(), 60000);

    QVERIFY(fx->platform().requestUpdate(name, TarnVArray{4000}, 0));
    QTRY_VERIFY_WITH_TIMEOUT(
        log->contains(QStringLiteral(
            "*** slow cycle timer stopped as interval of 4000 ms is below limit of 5000 ms ***")),
        30000);
    Fixture::inThread(d, [] {});
    QVERIFY(!d->slowTimerActive());
    Fixture::park(d);
}

void TestE4200Aqua::slowCycleStoppedGivesBackTheSetpoints_data()
{
    QTest::addColumn<int>("expiries");
    QTest::addColumn<uint>("slowPattern");
    QTest::newRow("stopped in a pause") << 1 << 0x00u;
    QTest::newRow("stopped in a pulse") << 2 << 0x11u;
}

void TestE4200Aqua::slowCycleStoppedGivesBackTheSetpoints()
{
    QFETCH(int, expiries);
    QFETCH(uint, slowPattern);
    E4200Aqua* d = loadTwoZonesInStep(QStringLiteral("slowoff"));
    for (int i = 0; i < expiries; ++i)
        slow(d);
    QCOMPARE(outputs(), slowPattern);

    // The operator switches the slow cycle off: the nozzles show the setpoints again, not the
    // slow cycle's last pattern for good.
    const QString name = pub(d, ".System.SlowCycleOrBreakDelay");
    QVERIFY(fx->platform().requestUpdate(name, TarnVArray{0}, 0));
    QTRY_VERIFY_WITH_TIMEOUT(
        log->contains(QStringLiteral("*** slow cycle timer stopped as interval of 0 ms is below limit")),
        30000);
    Fixture::inThread(d, [] {});
    QVERIFY(!d->slowTimerActive());
    QCOMPARE(outputs(), 0x3Fu);
    Fixture::park(d);
}

void TestE4200Aqua::rackReturnRewrites()
{
    Simulator::addRack(rackOne(), {DO8});
    const QString instance = fx->nextInstance(QStringLiteral("back"));
    fx->store(instance, {{QStringLiteral(".Actuator.Setpoints"), 1, 2, {100.0, 20.0}}});
    E4200Aqua* d = fx->load<E4200Aqua>(instance);
    Fixture::quiet(d);
    // Nothing read back (all off): the setpoints taken over are 0.
    cycle(d);
    QCOMPARE(outputs(), 0x00u);

    Simulator::setOnline(rackOne(), false);
    cycle(d);
    cycle(d);
    QCOMPARE(ints(read(d, ".Actuator.SetpointsStatus")), (QVariantList{4, 4}));
    QVERIFY(fx->platform().requestUpdate(pub(d, ".Actuator.Setpoints"), TarnVArray{20.0, 40.0}, 0));
    QTRY_COMPARE_WITH_TIMEOUT(d->setpointArray()[1].toDouble(), 40.0, 30000);

    Simulator::setOnline(rackOne(), true);
    for (int i = 0; i < 5 && read(d, ".Link.RackStatus")[0].toInt() != 0; ++i)
        cycle(d);
    // 20 % is step 3 (0011), 40 % step 6 (0110).
    QCOMPARE(outputs(), 0x63u);
    QVERIFY(log->contains(QStringLiteral("Actuator output zone #2 starting at <1:1:4>: 40% = 0110")));
    Fixture::park(d);
}

void TestE4200Aqua::unloadDropsSlotSettings()
{
    Simulator::addRack(rackOne(), {DO8});
    E4200Aqua* d = fx->load<E4200Aqua>(fx->nextInstance(QStringLiteral("unload")));
    Fixture::park(d);
    for (const char* gone :
         {".System.PollCycleTime", ".System.SlowCycleOrBreakDelay", ".Link.RackStatus", ".Actuator.Setpoints",
          ".Actuator.SetpointsStatus", ".Actuator.Feedbacks", ".Actuator.ZoneDisable"})
        QVERIFY2(!Fixture::exists(d, pub(d, gone)), gone);
    QVERIFY(Fixture::exists(d, pub(d, ".System.NbrPlanes")));
    QVERIFY(!d->slowTimerActive());
    QCOMPARE(Simulator::openHandles(), 0);
}

void TestE4200Aqua::setpointsPendingAtUnload()
{
    Simulator::addRack(rackOne(), {DO8});
    const QString instance = fx->nextInstance(QStringLiteral("pending"));
    auto* d = new E4200Aqua;
    d->SetLocalPluginFileName(QStringLiteral("tarntest.so"));
    const tarl::PLUGINID id = fx->platform().registerPlugin(d, instance, fx->databaseOf(instance));
    Fixture::quiet(d);
    cycle(d);
    QCOMPARE(outputs(), 0x00u);

    // The rack misses one poll cycle; the operator's setpoints wait in the cache meanwhile.
    Simulator::setOnline(rackOne(), false);
    cycle(d);
    QVERIFY(fx->platform().requestUpdate(pub(d, ".Actuator.Setpoints"), TarnVArray{20.0, 40.0}, 0));
    QTRY_COMPARE_WITH_TIMEOUT(d->setpointArray()[1].toDouble(), 40.0, 30000);
    QCOMPARE(outputs(), 0x00u);

    // Back before the next poll cycle, but the driver is unloaded first: the patterns still go out.
    Simulator::setOnline(rackOne(), true);
    fx->platform().unload(id);
    QCOMPARE(outputs(), 0x63u);
    QCOMPARE(Simulator::openHandles(), 0);

    // Loaded again, the driver takes the outputs as it finds them: the operator's setpoints.
    E4200Aqua* again = fx->load<E4200Aqua>(instance);
    Fixture::quiet(again);
    QCOMPARE(doubles(read(again, ".Actuator.Setpoints")), (QVariantList{20.0, 40.0}));
    Fixture::park(again);
}

void TestE4200Aqua::slowCyclePatternAtUnload_data()
{
    QTest::addColumn<int>("expiries");
    QTest::addColumn<uint>("slowPattern");
    QTest::newRow("unloaded in a pause") << 1 << 0x00u;
    QTest::newRow("unloaded in a pulse") << 2 << 0x11u;
}

// The slow cycle's pattern is on the nozzles when the driver is unloaded. The next Load takes
// the outputs it finds as the setpoints: the nozzles must show the setpoints by then, or the
// operator's setpoints turn into the pause (0 %) or the pulse of one nozzle.
void TestE4200Aqua::slowCyclePatternAtUnload()
{
    QFETCH(int, expiries);
    QFETCH(uint, slowPattern);
    tarl::PLUGINID id = -1;
    E4200Aqua* d = loadTwoZonesInStep(QStringLiteral("slowunload"), &id);
    const QString instance = d->GetPluginInstanceName();
    QVERIFY(d->slowTimerActive());
    for (int i = 0; i < expiries; ++i)
        slow(d);
    QCOMPARE(outputs(), slowPattern);

    fx->platform().unload(id);
    QCOMPARE(outputs(), 0x3Fu);
    QCOMPARE(Simulator::openHandles(), 0);

    E4200Aqua* again = fx->load<E4200Aqua>(instance);
    Fixture::quiet(again);
    QCOMPARE(doubles(read(again, ".Actuator.Setpoints")), (QVariantList{100.0, 20.0}));
    Fixture::park(again);
}

void TestE4200Aqua::setpointWriteFailedIsWrittenAgain_data()
{
    QTest::addColumn<int>("code");
    QTest::newRow("time-out, the next call goes through") << 2001;
    QTest::newRow("socket dropped") << 2005;
    QTest::newRow("bad response, the rack stays linked") << 2004;
}

// The write of a setpoint change fails. A time-out that the rack's next successful call heals
// before the poll cycle looks, and a failure that leaves the rack linked, never show as a rack
// that was away: the patterns are owed all the same, and the next cycle writes them instead of
// leaving them cached until some other change while the nozzles show the old ones.
void TestE4200Aqua::setpointWriteFailedIsWrittenAgain()
{
    QFETCH(int, code);
    Simulator::addRack(rackOne(), {DO8});
    E4200Aqua* d = fx->load<E4200Aqua>(fx->nextInstance(QStringLiteral("writelost")));
    Fixture::quiet(d);
    cycle(d);
    QCOMPARE(outputs(), 0x00u);
    Simulator::failNext(rackOne(), QStringLiteral("E42_DO_Writes"), code, 1);
    QVERIFY(fx->platform().requestUpdate(pub(d, ".Actuator.Setpoints"), TarnVArray{100.0, 20.0}, 0));
    QTRY_COMPARE_WITH_TIMEOUT(d->setpointArray()[1].toDouble(), 20.0, 30000);
    Fixture::inThread(d, [] {});
    QCOMPARE(outputs(), 0x00u);
    // 100 % is step 15 (1111), 20 % step 3 (0011).
    for (int i = 0; i < 4 && outputs() != 0x3Fu; ++i)
        cycle(d);
    QCOMPARE(outputs(), 0x3Fu);
    cycle(d);
    QCOMPARE(doubles(read(d, ".Actuator.Feedbacks")), (QVariantList{100.0, 20.0}));
    QCOMPARE(ints(read(d, ".Actuator.SetpointsStatus")), (QVariantList{0, 0}));
    Fixture::park(d);
}

// One run of the slow cycle through what an operator and the plant do meanwhile: a setpoint
// changed during a pulse, the rack away and back, the slow cycle time changed while it runs and
// the driver unloaded in a pulse. The walk goes on with the next nozzle throughout, and what is
// stored and found at the next start are the setpoints.
void TestE4200Aqua::slowCycleThroughChangesWhileItRuns()
{
    tarl::PLUGINID id = -1;
    E4200Aqua* d = loadTwoZonesInStep(QStringLiteral("slowstory"), &id);
    const QString instance = d->GetPluginInstanceName();
    QCOMPARE(outputs(), 0x3Fu);
    slow(d);
    slow(d);
    QCOMPARE(outputs(), 0x11u);

    // 50 % is step 8 (1000): zone 1 shows it, zone 2 keeps the pulse.
    QVERIFY(fx->platform().requestUpdate(pub(d, ".Actuator.Setpoints"), TarnVArray{50.0}, 0));
    QTRY_COMPARE_WITH_TIMEOUT(outputs(), 0x18u, 30000);

    // Away and back: the rack gets the setpoints' patterns again (20 % is step 3, 0011).
    Simulator::setOnline(rackOne(), false);
    cycle(d);
    cycle(d);
    QCOMPARE(ints(read(d, ".Actuator.SetpointsStatus")), (QVariantList{4, 4}));
    Simulator::setOnline(rackOne(), true);
    for (int i = 0; i < 5 && read(d, ".Link.RackStatus")[0].toInt() != 0; ++i)
        cycle(d);
    QCOMPARE(read(d, ".Link.RackStatus")[0].toInt(), 0);
    QCOMPARE(outputs(), 0x38u);
    cycle(d);
    QCOMPARE(doubles(read(d, ".Actuator.Feedbacks")), (QVariantList{53.333, 20.0}));

    // A new slow cycle time restarts the timer with it: the next expiry is a pause, and the walk
    // goes on with nozzle 2.
    const QString slowName = pub(d, ".System.SlowCycleOrBreakDelay");
    QVERIFY(fx->platform().requestUpdate(slowName, TarnVArray{40000}, 0));
    QTRY_COMPARE_WITH_TIMEOUT(Fixture::values(d, slowName).value(0).toInt(), 40000, 30000);
    Fixture::inThread(d, [] {});
    QVERIFY(d->slowTimerActive());
    QCOMPARE(d->slowTimerInterval(), 40000);
    QCOMPARE(outputs(), 0x38u);
    QStringList seen;
    for (int i = 0; i < 2; ++i) {
        slow(d);
        seen << QStringLiteral("%1:%2").arg(outputs(), 2, 16, QLatin1Char('0')).arg(d->slowTimerInterval());
    }
    QCOMPARE(seen, (QStringList{"00:20000", "22:40000"}));

    // Unloaded in that pulse: the nozzles show the setpoints again, and the next start finds them.
    fx->platform().unload(id);
    QCOMPARE(outputs(), 0x38u);
    QCOMPARE(Simulator::openHandles(), 0);
    E4200Aqua* again = fx->load<E4200Aqua>(instance);
    Fixture::quiet(again);
    QCOMPARE(doubles(read(again, ".Actuator.Setpoints")), (QVariantList{53.333, 20.0}));
    QCOMPARE(Fixture::values(again, slowName).value(0).toInt(), 40000);
    Fixture::park(again);
}

void TestE4200Aqua::pollCycleTimeChangedWhileSlowCycleRuns_data()
{
    QTest::addColumn<int>("pollCycle");
    QTest::newRow("longer than before") << 25000;
    QTest::newRow("shorter than before") << 10000;
}

// The poll cycle time changed during a pulse: the slow cycle goes on, its pauses lasting the new
// poll cycle time, its pulses the slow cycle time, the walk with the next nozzle.
void TestE4200Aqua::pollCycleTimeChangedWhileSlowCycleRuns()
{
    QFETCH(int, pollCycle);
    E4200Aqua* d = loadTwoZonesInStep(QStringLiteral("slowpoll"));
    slow(d);
    slow(d);
    QCOMPARE(outputs(), 0x11u);
    const QString name = pub(d, ".System.PollCycleTime");
    QVERIFY(fx->platform().requestUpdate(name, TarnVArray{pollCycle}, 0));
    QTRY_VERIFY_WITH_TIMEOUT(log->contains(QStringLiteral("System: poll cycle time: %1 [ms]").arg(pollCycle)),
                             30000);
    Fixture::inThread(d, [] {});
    QVERIFY(d->slowTimerActive());
    QCOMPARE(d->slowTimerInterval(), 30000);
    QStringList seen;
    for (int i = 0; i < 3; ++i) {
        slow(d);
        seen << QStringLiteral("%1:%2").arg(outputs(), 2, 16, QLatin1Char('0')).arg(d->slowTimerInterval());
    }
    QCOMPARE(seen, (QStringList{QStringLiteral("00:%1").arg(pollCycle), "22:30000",
                                QStringLiteral("00:%1").arg(pollCycle)}));
    Fixture::park(d);
}

// The slow cycle runs when the rack reports an I/O bus error and holds its outputs safe (all
// off). While the rack's I/O is restarted an operator requests setpoints (a text, a value that
// is no number) and the slow timer expires. Once the rack's I/O runs again the setpoints'
// patterns go out again, the slow cycle goes on with the next nozzle, the cycle stopped gives
// the setpoints back, and the next Load finds what the nozzles show.
void TestE4200Aqua::slowCycleThroughABusErrorAndARestart()
{
    tarl::PLUGINID id = -1;
    E4200Aqua* d = loadTwoZonesInStep(QStringLiteral("slowbus"), &id);
    const QString instance = d->GetPluginInstanceName();
    slow(d);
    slow(d);
    QCOMPARE(outputs(), 0x11u);

    Simulator::setStatusWords(rackOne(), 3, 0);
    Simulator::setDigitalOutputs(rackOne(), 1, 0x00);
    log->clear();
    cycle(d);
    QVERIFY(log->contains(
        QStringLiteral("I/O bus error #3 at E4200 rack #1, clearing safe state and restarting I/O")));
    Simulator::setStatusWords(rackOne(), 0, 0);

    // 50 % is step 8 (1000); the value that is no number keeps zone 2 at 20 %.
    const QString setpointsName = pub(d, ".Actuator.Setpoints");
    QVERIFY(fx->platform().requestUpdate(setpointsName, TarnVArray{QStringLiteral("50"), std::nan("")}, 0));
    QTRY_COMPARE_WITH_TIMEOUT(d->setpointArray()[0].toDouble(), 50.0, 30000);
    Fixture::inThread(d, [] {});
    QCOMPARE(doubles(Fixture::values(d, setpointsName)), (QVariantList{50.0, 20.0}));
    slow(d); // a pause
    QCOMPARE(outputs(), 0x00u);
    cycle(d); // the I/O does not run yet: nothing owed is written
    QCOMPARE(outputs(), 0x00u);

    Simulator::setStatusWords(rackOne(), 1, 0);
    cycle(d);
    // 20 % is step 3 (0011).
    QCOMPARE(outputs(), 0x38u);
    cycle(d);
    QCOMPARE(doubles(read(d, ".Actuator.Feedbacks")), (QVariantList{53.333, 20.0}));
    QCOMPARE(ints(read(d, ".Actuator.SetpointsStatus")), (QVariantList{0, 0}));
    QCOMPARE(ints(read(d, ".Link.RackStatus")), (QVariantList{0, 1, 0}));

    slow(d); // the walk goes on with nozzle 2
    QCOMPARE(outputs(), 0x22u);
    const QString slowName = pub(d, ".System.SlowCycleOrBreakDelay");
    QVERIFY(fx->platform().requestUpdate(slowName, TarnVArray{5}, 0));
    QTRY_VERIFY_WITH_TIMEOUT(!d->slowTimerActive(), 30000);
    Fixture::inThread(d, [] {}); // the slot that stopped the timer has ended
    QCOMPARE(outputs(), 0x38u);

    fx->platform().unload(id);
    QCOMPARE(outputs(), 0x38u);
    QCOMPARE(Simulator::openHandles(), 0);
    E4200Aqua* again = fx->load<E4200Aqua>(instance);
    Fixture::quiet(again);
    QCOMPARE(doubles(read(again, ".Actuator.Setpoints")), (QVariantList{53.333, 20.0}));
    QCOMPARE(Fixture::values(again, slowName).value(0).toInt(), 5);
    QVERIFY(!again->slowTimerActive());
    Fixture::park(again);
}

// A window and a peer request setpoints one after the other, overlapping, one element no number,
// and the driver is unloaded before it has looked at them: every request is carried out in the
// order given, the nozzles show the last setpoint of each zone, and the next Load finds them.
void TestE4200Aqua::requestsOfTwoClientsJustBeforeUnload()
{
    Simulator::addRack(rackOne(), {DO8});
    const QString instance = fx->nextInstance(QStringLiteral("twoclients"));
    fx->store(instance, {{QStringLiteral(".Actuator.Setpoints"), 1, 2, {100.0, 20.0}}});
    Simulator::setDigitalOutputs(rackOne(), 1, 0x3F);
    auto* d = new E4200Aqua;
    d->SetLocalPluginFileName(QStringLiteral("tarntest.so"));
    const tarl::PLUGINID id = fx->platform().registerPlugin(d, instance, fx->databaseOf(instance));
    Fixture::quiet(d);
    cycle(d);
    const QString name = pub(d, ".Actuator.Setpoints");
    auto& platform = fx->platform();
    QVERIFY(platform.requestUpdate(name, TarnVArray{10.0, 90.0}, 0, QStringLiteral("window")));
    QVERIFY(platform.requestUpdate(name, TarnVArray{std::nan(""), 30.0}, 0, QStringLiteral("peer")));
    QVERIFY(platform.requestUpdate(name, TarnVArray{QStringLiteral("60")}, 0, QStringLiteral("window")));
    platform.unload(id);
    // 60 % is step 9 (1001), 30 % step 5 (0101).
    QCOMPARE(outputs(), 0x59u);
    QCOMPARE(Simulator::openHandles(), 0);

    E4200Aqua* again = fx->load<E4200Aqua>(instance);
    Fixture::quiet(again);
    QCOMPARE(doubles(read(again, ".Actuator.Setpoints")), (QVariantList{60.0, 33.333}));
    Fixture::park(again);
}

// A pulse on the nozzles; a peer sends NaN for zone 1 beside a real setpoint for zone 2, then
// an infinity for zone 2 alone; the operator ends the slow cycle with a negative time; a restart.
// Nothing that is no number reaches a nozzle or the stored row, and the restart finds the
// setpoints in force, not the pulse.
void TestE4200Aqua::nonFiniteSetpointsInASlowCycleStoppedByANegativeTime()
{
    tarl::PLUGINID id = -1;
    E4200Aqua* d = loadTwoZonesInStep(QStringLiteral("nanslow"), &id);
    const QString instance = d->GetPluginInstanceName();
    slow(d);
    slow(d);
    QCOMPARE(outputs(), 0x11u);

    // 60 % is step 9 (1001); zone 1 keeps its setpoint in force and, until the next expiry, the
    // pulse.
    const QString name = pub(d, ".Actuator.Setpoints");
    QVERIFY(fx->platform().requestUpdate(name, TarnVArray{std::nan(""), 60.0}, 0, QStringLiteral("peer")));
    QTRY_COMPARE_WITH_TIMEOUT(outputs(), 0x91u, 30000);
    QTRY_COMPARE_WITH_TIMEOUT(doubles(Fixture::values(d, name)), (QVariantList{100.0, 60.0}), 30000);
    QVERIFY(fx->platform().requestUpdate(name, TarnVArray{std::numeric_limits<double>::infinity()}, 1,
                                         QStringLiteral("peer")));
    Fixture::inThread(d, [] {});
    QCOMPARE(doubles(Fixture::values(d, name)), (QVariantList{100.0, 60.0}));
    QCOMPARE(outputs(), 0x91u);
    QCOMPARE(d->setpointArray()[1].toDouble(), 60.0);

    // A negative time is held at 0, which stops the cycle: both zones show their setpoints.
    const QString slowName = pub(d, ".System.SlowCycleOrBreakDelay");
    QVERIFY(fx->platform().requestUpdate(slowName, TarnVArray{-5}, 0));
    QTRY_COMPARE_WITH_TIMEOUT(Fixture::values(d, slowName).value(0).toInt(), 0, 30000);
    Fixture::inThread(d, [] {});
    QVERIFY(!d->slowTimerActive());
    QCOMPARE(outputs(), 0x9Fu);
    cycle(d);
    QCOMPARE(doubles(read(d, ".Actuator.Feedbacks")), (QVariantList{100.0, 60.0}));

    fx->platform().unload(id);
    QCOMPARE(outputs(), 0x9Fu);
    QCOMPARE(Simulator::openHandles(), 0);
    E4200Aqua* again = fx->load<E4200Aqua>(instance);
    Fixture::quiet(again);
    QCOMPARE(doubles(read(again, ".Actuator.Setpoints")), (QVariantList{100.0, 60.0}));
    QCOMPARE(Fixture::values(again, slowName).value(0).toInt(), 0);
    QVERIFY(!again->slowTimerActive());
    QCOMPARE(outputs(), 0x9Fu);
    Fixture::park(again);
}

QTEST_GUILESS_MAIN(TestE4200Aqua)
#include "tst_e4200aqua.moc"
