// The frame every E4200 driver shares, run through the analog driver against one simulated
// rack: the publications with their shapes and texts, stored settings taken to their ranges and
// written back, the poll cycle time slot, the library version check, the cast by "MoxaDllInfo",
// an unreachable rack at Load, and the start from defaults after a change of the zone count.

#include "e4200aoai.h"
#include "e4200fixture.h"

#include <QFile>

#include <limits>

using namespace e4200test;
using tarl::E4200AOAI;

class TestE4200Frame : public QObject {
    Q_OBJECT

    std::unique_ptr<Fixture> fx;
    std::unique_ptr<TraceLog> log;

    void standardRack()
    {
        Simulator::addRack(rackOne(), {AO4, AI4, AI4});
        Simulator::setAnalogOutputs(rackOne(), 1, {4, 4, 4, 4});
        Simulator::setAnalogInputs(rackOne(), 2, {4, 8, 12, 20});
        Simulator::setAnalogInputs(rackOne(), 3, {4, 4, 4, 4});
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
        log->clear();
    }

    void publications_data();
    void publications();
    void descriptionAndCasts();
    void settingsClamped_data();
    void settingsClamped();
    void pollCycleSlot();
    void requestsPastTheEnd_data();
    void requestsPastTheEnd();
    void setpointInAnotherType_data();
    void setpointInAnotherType();
    void oldLibraryRefusedBeforeDatabase();
    void refusedDatabaseRunsWithout();
    void unreachableRackStopsLoad();
    void newZoneCountStartsFromDefaults();
    void addressTableOfAnotherShape_data();
    void addressTableOfAnotherShape();
    void whatOnlyTheDriverStatesRefusesRequests_data();
    void whatOnlyTheDriverStatesRefusesRequests();
    void keptPublicationsHoldTheirOwnType_data();
    void keptPublicationsHoldTheirOwnType();
    void setpointRequestsSeenAsNumbers_data();
    void setpointRequestsSeenAsNumbers();
    void cycleTimeRequestsSeenAsWholeNumbers_data();
    void cycleTimeRequestsSeenAsWholeNumbers();
    void secondRackAwayAtLoadThenBack();
    void rackOfOtherSlotsAfterReload_data();
    void rackOfOtherSlotsAfterReload();
    void rackStartedAgainWhileRunning_data();
    void rackStartedAgainWhileRunning();
};

void TestE4200Frame::publications_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("columns");
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("description");
    QTest::addColumn<QVariantList>("values");

    const auto row = [](const char* name, int rows, int columns, int type, const char* text, QVariantList v) {
        QTest::newRow(name) << QString::fromLatin1(name) << rows << columns << type
                            << QStringLiteral("MOXA E4200 AOAI plugin: ") + QString::fromLatin1(text) << v;
    };
    row(".System.Type", 1, 1, QMetaType::Int,
        "actuator system type, this is an analog dilution or electric IR actuator", {0});
    row(".System.NbrRacks", 1, 1, QMetaType::Int, "number of MOXA ioLogik E4200 racks", {1});
    row(".System.NbrPlanes", 1, 1, QMetaType::Int,
        "actuator feedback per zone, 0 = w/o feedback, 1 = with feedback", {2});
    row(".System.NbrZones", 1, 1, QMetaType::Int,
        "number of zones, this only exists once, even if there are multiple actuator planes", {8});
    row(".System.PollCycleTime", 1, 1, QMetaType::Int, "poll cycle time [ms]", {5000});
    row(".Link.IpAddresses", 1, 1, QMetaType::QString, "IP address(es)", {rackOne()});
    row(".Link.TcpPort", 1, 1, QMetaType::UInt, "TCP port", {502u});
    row(".Link.Timeout", 1, 1, QMetaType::UInt, "timeout [ms]", {5000u});
    row(".Link.RackStatus", 1, 3, QMetaType::Int, "rack link status", {0, 1, 0});
    row(".Actuator.SetpointsStatus", 1, 8, QMetaType::Int, "actuator setpoints status",
        {0, 0, 0, 0, 16, 16, 16, 16});
    row(".Actuator.Feedbacks", 2, 8, QMetaType::Double, "actuator feedbacks (scaled values)",
        {0.0, 25.0, 50.0, 100.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0});
    row(".Actuator.FeedbacksStatus", 2, 8, QMetaType::Int, "actuator feedbacks status",
        {0, 0, 0, 0, 0, 0, 0, 0, 16, 16, 16, 16, 16, 16, 16, 16});
    row(".Actuator.ZoneDisable", 1, 8, QMetaType::Bool,
        "actuator zone disable, set to true to disable any actuator movements",
        {false, false, false, false, false, false, false, false});
    row(".Info.NbrSlots", 1, 1, QMetaType::Int, "number of slots per MOXA ioLogik E4200 rack", {4});
    row(".Actuator.SetpointsRaw", 1, 8, QMetaType::Double, "actuator raw setpoints (direct AO readings)",
        {4.0, 4.0, 4.0, 4.0, 50.0, 50.0, 50.0, 50.0});
}

void TestE4200Frame::publications()
{
    QFETCH(QString, name);
    QFETCH(int, rows);
    QFETCH(int, columns);
    QFETCH(int, type);
    QFETCH(QString, description);
    QFETCH(QVariantList, values);

    standardRack();
    const QString instance = fx->nextInstance(QStringLiteral("pub"));
    E4200AOAI* driver = fx->load<E4200AOAI>(instance);
    tarl::UserDataProperty property;
    bool found = false;
    const TarnVArray v = Fixture::values(driver, instance + name, &property, &found);
    Fixture::park(driver);
    QVERIFY(found);
    QCOMPARE(property.rows, rows);
    QCOMPARE(property.columns, columns);
    QCOMPARE(int(property.type), type);
    QVERIFY(property.global);
    QCOMPARE(property.description, description);
    QCOMPARE(toList(v), values);
}

void TestE4200Frame::descriptionAndCasts()
{
    standardRack();
    E4200AOAI* driver = fx->load<E4200AOAI>(fx->nextInstance(QStringLiteral("cast")));
    Fixture::park(driver);
    QCOMPARE(driver->RequestLocalPluginDesc(), QStringLiteral("MOXA ioLogik E4200 AOAI actuator interface"));
    QCOMPARE(driver->qt_metacast("MoxaDllInfo"), static_cast<void*>(static_cast<moxa::MoxaDllInfo*>(driver)));
    QCOMPARE(qobject_cast<moxa::MoxaDllInfo*>(driver), static_cast<moxa::MoxaDllInfo*>(driver));
    QVERIFY(driver->qt_metacast("tarl::E4200AOAI"));
    QCOMPARE(driver->qt_metacast("TarnPlugin.PluginInterface/1.0"),
             static_cast<void*>(static_cast<tarl::PluginInterface*>(driver)));
    QCOMPARE(driver->dllVersion(), 0x2500);
}

void TestE4200Frame::settingsClamped_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<QVariant>("expected");
    QTest::addColumn<QString>("trace");

    QTest::newRow("no racks") << ".System.NbrRacks" << QVariant(0) << QVariant(1)
                              << "System: number of racks: 1";
    QTest::newRow("eleven racks") << ".System.NbrRacks" << QVariant(11) << QVariant(10)
                                  << "System: number of racks: 10";
    QTest::newRow("four planes") << ".System.NbrPlanes" << QVariant(4) << QVariant(3)
                                 << "System: acuator feedback per zone: 3";
    QTest::newRow("negative planes") << ".System.NbrPlanes" << QVariant(-1) << QVariant(0)
                                     << "System: acuator feedback per zone: 0";
    // One rack with two planes allows 8 * (16 / 4) zones.
    QTest::newRow("zones above bound")
        << ".System.NbrZones" << QVariant(33) << QVariant(32) << "System: number of zones: 32";
    QTest::newRow("no zones") << ".System.NbrZones" << QVariant(0) << QVariant(1)
                              << "System: number of zones: 1";
    QTest::newRow("poll 30001") << ".System.PollCycleTime" << QVariant(30001) << QVariant(30000)
                                << "System: poll cycle time: 30000 [ms]";
    QTest::newRow("poll 9") << ".System.PollCycleTime" << QVariant(9) << QVariant(9)
                            << "*** poll cycle timer stopped as interval of 9 ms is below limit of 10 ms ***";
    QTest::newRow("poll 0") << ".System.PollCycleTime" << QVariant(0) << QVariant(0)
                            << "*** poll cycle timer stopped as interval of 0 ms is below limit of 10 ms ***";
    // No finite number: the value in force (the default) stays and is written back.
    QTest::newRow("poll text")
        << ".System.PollCycleTime" << QVariant(QStringLiteral("fast")) << QVariant(5000)
        << ".System.PollCycleTime: fast is no whole finite number, refused: 5000 stays in force ***";
    QTest::newRow("zones infinite") << ".System.NbrZones" << QVariant(std::numeric_limits<double>::infinity())
                                    << QVariant(8) << "System: number of zones: 8";
    QTest::newRow("port infinite") << ".Link.TcpPort" << QVariant(std::numeric_limits<double>::infinity())
                                   << QVariant(502u) << "TCP port: 502";
    QTest::newRow("timeout text") << ".Link.Timeout" << QVariant(QStringLiteral("slow")) << QVariant(5000u)
                                  << "TCP timeout: 5000 [ms]";
    // The refused text is shown as stored, a marker in it left as it is.
    QTest::newRow("timeout text holding %1")
        << ".Link.Timeout" << QVariant(QStringLiteral("slow%1")) << QVariant(5000u)
        << ".Link.Timeout: slow%1 is no finite number, refused: 5000 stays in force ***";
    // A fraction is no count, no cycle time and no port: refused, the value in force stays.
    QTest::newRow("zones 2.5")
        << ".System.NbrZones" << QVariant(2.5) << QVariant(8)
        << ".System.NbrZones: 2.5 is no whole finite number, refused: 8 stays in force ***";
    QTest::newRow("poll 9.5") << ".System.PollCycleTime" << QVariant(9.5) << QVariant(5000)
                              << "System: poll cycle time: 5000 [ms]";
    QTest::newRow("port text 502.5") << ".Link.TcpPort" << QVariant(QStringLiteral("502.5")) << QVariant(502u)
                                     << "TCP port: 502";
    // A time-out below 0 or beyond 32 bits would wrap to weeks of waiting for a reply.
    QTest::newRow("timeout negative") << ".Link.Timeout" << QVariant(-1) << QVariant(5000u)
                                      << ".Link.Timeout: -1 lies outside 0 to 4294967295 ms, refused: 5000 "
                                         "stays in force ***";
    QTest::newRow("timeout beyond 32 bits") << ".Link.Timeout" << QVariant(1e12) << QVariant(5000u)
                                            << "TCP timeout: 5000 [ms]";
    // A number stored in another type is taken and held again in the setting's own type.
    QTest::newRow("zones text 4") << ".System.NbrZones" << QVariant(QStringLiteral("4")) << QVariant(4)
                                  << "System: number of zones: 4";
    QTest::newRow("poll text 250") << ".System.PollCycleTime" << QVariant(QStringLiteral("250"))
                                   << QVariant(250) << "System: poll cycle time: 250 [ms]";
    QTest::newRow("poll 250.0") << ".System.PollCycleTime" << QVariant(250.0) << QVariant(250)
                                << "System: poll cycle time: 250 [ms]";
    QTest::newRow("port text 600") << ".Link.TcpPort" << QVariant(QStringLiteral("600")) << QVariant(600u)
                                   << "TCP port: 600";
    QTest::newRow("timeout int 3000") << ".Link.Timeout" << QVariant(3000) << QVariant(3000u)
                                      << "TCP timeout: 3000 [ms]";
    // A switch is no number: "on" would be one zone, a poll cycle of 1 ms (no polling) or port 1.
    QTest::newRow("zones switch")
        << ".System.NbrZones" << QVariant(true) << QVariant(8)
        << ".System.NbrZones: true is no whole finite number, refused: 8 stays in force ***";
    QTest::newRow("poll switch")
        << ".System.PollCycleTime" << QVariant(true) << QVariant(5000)
        << ".System.PollCycleTime: true is no whole finite number, refused: 5000 stays in force ***";
    QTest::newRow("port switch") << ".Link.TcpPort" << QVariant(true) << QVariant(502u) << "TCP port: 502";
    QTest::newRow("timeout switch") << ".Link.Timeout" << QVariant(true) << QVariant(5000u)
                                    << ".Link.Timeout: true is no finite number, refused: 5000 stays in force ***";
    QTest::newRow("port 0") << ".Link.TcpPort" << QVariant(0u) << QVariant(1u) << "TCP port: 1";
    QTest::newRow("port 70000") << ".Link.TcpPort" << QVariant(70000u) << QVariant(65535u)
                                << "TCP port: 65535";
}

void TestE4200Frame::settingsClamped()
{
    QFETCH(QString, name);
    QFETCH(QVariant, stored);
    QFETCH(QVariant, expected);
    QFETCH(QString, trace);

    standardRack();
    const QString instance = fx->nextInstance(QStringLiteral("clamp"));
    fx->store(instance, {{name, 1, 1, {stored}}});
    E4200AOAI* driver = fx->load<E4200AOAI>(instance);
    const TarnVArray v = Fixture::values(driver, instance + name);
    const bool timerActive = driver->pollTimerActive();
    Fixture::park(driver);
    QCOMPARE(v.size(), 1);
    QCOMPARE(v[0].toLongLong(), expected.toLongLong());
    QCOMPARE(v[0].userType(), expected.userType());
    QVERIFY2(log->contains(trace), qPrintable(log->lines().join('\n')));
    if (name == QLatin1String(".System.PollCycleTime"))
        QCOMPARE(timerActive, expected.toInt() >= 10);
}

void TestE4200Frame::pollCycleSlot()
{
    standardRack();
    const QString instance = fx->nextInstance(QStringLiteral("poll"));
    E4200AOAI* driver = fx->load<E4200AOAI>(instance);
    QVERIFY(driver->pollTimerActive());
    QCOMPARE(driver->pollTimerInterval(), 5000);
    const QString name = instance + QStringLiteral(".System.PollCycleTime");

    QVERIFY(fx->platform().requestUpdate(name, TarnVArray{9}, 0));
    QTRY_VERIFY_WITH_TIMEOUT(log->contains(QStringLiteral("interval of 9 ms is below limit of 10 ms")),
                             30000);
    Fixture::inThread(driver, [] {});
    QVERIFY(!driver->pollTimerActive());

    // Out of range: taken to the bound and written back; the index of the update is not looked at.
    QVERIFY(fx->platform().requestUpdate(name, TarnVArray{30001}, 0));
    QTRY_COMPARE_WITH_TIMEOUT(Fixture::values(driver, name).value(0).toInt(), 30000, 30000);
    Fixture::inThread(driver, [] {});
    QVERIFY(driver->pollTimerActive());
    QCOMPARE(driver->pollTimerInterval(), 30000);
    QCOMPARE(driver->pollCycleTime(), 30000);

    QVERIFY(fx->platform().requestUpdate(name, TarnVArray{250}, 0));
    QTRY_COMPARE_WITH_TIMEOUT(driver->pollCycleTime(), 250, 30000);
    Fixture::inThread(driver, [] {});
    QCOMPARE(driver->pollTimerInterval(), 250);

    // No number: refused, the cycle in force runs on and shows again.
    QVERIFY(fx->platform().requestUpdate(name, TarnVArray{std::numeric_limits<double>::quiet_NaN()}, 0));
    QTRY_VERIFY_WITH_TIMEOUT(
        log->contains(QStringLiteral("is no whole finite number, refused: 250 stays in force")), 30000);
    Fixture::inThread(driver, [] {});
    QCOMPARE(driver->pollCycleTime(), 250);
    QVERIFY(driver->pollTimerActive());
    QCOMPARE(driver->pollTimerInterval(), 250);
    QCOMPARE(Fixture::values(driver, name).value(0).toInt(), 250);
    Fixture::park(driver);
}

void TestE4200Frame::requestsPastTheEnd_data()
{
    QTest::addColumn<QString>("relative");
    QTest::addColumn<QVariantList>("values");
    // The index of the request, counted from the element count held (0: just past the end).
    QTest::addColumn<int>("fromEnd");
    // The last element held afterwards (invalid: as before the request).
    QTest::addColumn<QVariant>("last");
    // A change at index 0 made afterwards; once it shows, the request before it has been decided.
    QTest::addColumn<QVariant>("marker");

    QTest::newRow("setpoints across the last zone keep the part inside")
        << ".Actuator.Setpoints" << QVariantList{40.0, 50.0, 60.0} << -1 << QVariant(40.0) << QVariant(12.5);
    QTest::newRow("setpoints past the last zone are refused")
        << ".Actuator.Setpoints" << QVariantList{40.0} << 0 << QVariant() << QVariant(12.5);
    QTest::newRow("a setting past its value is refused")
        << ".System.PollCycleTime" << QVariantList{250} << 0 << QVariant() << QVariant(300);
}

void TestE4200Frame::requestsPastTheEnd()
{
    QFETCH(QString, relative);
    QFETCH(QVariantList, values);
    QFETCH(int, fromEnd);
    QFETCH(QVariant, last);
    QFETCH(QVariant, marker);

    standardRack();
    const QString instance = fx->nextInstance(QStringLiteral("end"));
    E4200AOAI* driver = fx->load<E4200AOAI>(instance);
    const QString name = instance + relative;
    const TarnVArray before = Fixture::values(driver, name);
    QVERIFY(!before.isEmpty());

    QVERIFY(fx->platform().requestUpdate(name, toArray(values), before.size() + fromEnd));
    QVERIFY(fx->platform().requestUpdate(name, TarnVArray{marker}, 0));
    QTRY_COMPARE_WITH_TIMEOUT(Fixture::values(driver, name).value(0), marker, 30000);
    Fixture::inThread(driver, [] {});

    QVariantList expected;
    for (const QVariant& v : before)
        expected << v;
    if (last.isValid())
        expected.last() = last;
    expected.first() = marker;
    QVariantList after;
    for (const QVariant& v : Fixture::values(driver, name))
        after << v;
    QCOMPARE(after, expected);
    if (relative == QLatin1String(".Actuator.Setpoints"))
        QCOMPARE(driver->setpointArray().size(), before.size());
    Fixture::park(driver);
}

void TestE4200Frame::setpointInAnotherType_data()
{
    QTest::addColumn<QVariant>("requested");
    QTest::addColumn<double>("inForce");

    QTest::newRow("text") << QVariant(QStringLiteral("50")) << 50.0;
    QTest::newRow("text beyond the range") << QVariant(QStringLiteral("120")) << 100.0;
    QTest::newRow("integer") << QVariant(30) << 30.0;
}

// A setpoint requested in another type than the publication's is taken by its number, and the
// publication (and so its stored row) holds it as a double again, not as what was requested.
void TestE4200Frame::setpointInAnotherType()
{
    QFETCH(QVariant, requested);
    QFETCH(double, inForce);

    standardRack();
    const QString instance = fx->nextInstance(QStringLiteral("typed"));
    E4200AOAI* driver = fx->load<E4200AOAI>(instance);
    Fixture::quiet(driver);
    const QString name = instance + QStringLiteral(".Actuator.Setpoints");
    QCOMPARE(Fixture::values(driver, name).value(0).userType(), int(QMetaType::Double));

    QVERIFY(fx->platform().requestUpdate(name, TarnVArray{requested}, 0));
    // The driver writes the value in force back in the turn of its thread that took the request.
    QTRY_COMPARE_WITH_TIMEOUT(Fixture::values(driver, name).value(0).toDouble(), inForce, 30000);
    Fixture::inThread(driver, [] {});
    const QVariant held = Fixture::values(driver, name).value(0);
    QCOMPARE(held.userType(), int(QMetaType::Double));
    QCOMPARE(held.toDouble(), inForce);
    QCOMPARE(driver->setpointArray().value(0).userType(), int(QMetaType::Double));
    Fixture::park(driver);
}

void TestE4200Frame::oldLibraryRefusedBeforeDatabase()
{
    standardRack();
    Simulator::setVersion(0x2499);
    const QString instance = fx->nextInstance(QStringLiteral("old"));
    E4200AOAI* driver = fx->load<E4200AOAI>(instance);
    QCOMPARE(driver->dllVersion(), 0x2499);
    QVERIFY(log->contains(QStringLiteral("Insufficient MOXA dll version..")));
    QVERIFY(!QFile::exists(fx->databaseOf(instance)));
    QVERIFY(!Fixture::exists(driver, instance + QStringLiteral(".System.Type")));
    QVERIFY(!driver->pollTimerActive());
    QCOMPARE(Simulator::calls(QString(), QStringLiteral("MXEIO_Init")), quint64(0));
    QCOMPARE(Simulator::calls(QString(), QStringLiteral("MXEIO_Connect")), quint64(0));
    Fixture::park(driver);
}

void TestE4200Frame::refusedDatabaseRunsWithout()
{
    standardRack();
    const QString instance = fx->nextInstance(QStringLiteral("nodb"));
    {
        QFile junk(fx->databaseOf(instance));
        QVERIFY(junk.open(QIODevice::WriteOnly));
        junk.write("this is no SQLite database, only text that stands where one should be\n");
    }
    E4200AOAI* driver = fx->load<E4200AOAI>(instance);
    // The driver runs on its defaults, and says once why nothing is stored.
    QCOMPARE(log->matching(QStringLiteral("cannot be opened")).size(), 1);
    QVERIFY(log->contains(QStringLiteral("running without a database")));
    QVERIFY(driver->pollTimerActive());
    QCOMPARE(doubles(Fixture::values(driver, instance + QStringLiteral(".Actuator.Setpoints"))).size(), 8);
    QCOMPARE(Fixture::values(driver, instance + QStringLiteral(".Actuator.Addresses")).value(0).toString(),
             QStringLiteral("1:1:0"));
    Fixture::park(driver);
}

void TestE4200Frame::unreachableRackStopsLoad()
{
    // No rack answers at the default address.
    const QString instance = fx->nextInstance(QStringLiteral("gone"));
    E4200AOAI* driver = fx->load<E4200AOAI>(instance);
    QVERIFY(log->contains(QStringLiteral("Rack #1: *** no valid slots available on this rack ***")));
    QVERIFY(log->contains(
        QStringLiteral("*** communication to at least one rack failed, so no further operations ***")));
    QCOMPARE(toList(Fixture::values(driver, instance + QStringLiteral(".Info.NbrSlots"))), QVariantList{0});
    QCOMPARE(ints(Fixture::values(driver, instance + QStringLiteral(".Actuator.SetpointsStatus"))),
             filled(8, 4));
    QCOMPARE(ints(Fixture::values(driver, instance + QStringLiteral(".Link.RackStatus"))),
             (QVariantList{4, 0, 0}));
    QVERIFY(!driver->pollTimerActive());
    QVERIFY(Simulator::writeLog().isEmpty());
    Fixture::park(driver);
}

void TestE4200Frame::newZoneCountStartsFromDefaults()
{
    Simulator::addRack(rackOne(), {AO4, AO4, AO4, AI4, AI4, AI4, AI4, AI4});
    // Status word 1 other than 1: the outputs are not taken over, the setpoints show as loaded.
    Simulator::setStatusWords(rackOne(), 0, 0);
    const QString instance = fx->nextInstance(QStringLiteral("zones"));
    fx->store(instance, {{QStringLiteral(".System.NbrZones"), 1, 1, {8}},
                         {QStringLiteral(".Actuator.Setpoints"), 1, 8, filled(8, 55.0)}});
    // The stored table of 8 zones no longer fits 10: setpoints and addresses start anew.
    fx->store(instance, {{QStringLiteral(".System.NbrZones"), 1, 1, {10}}});
    E4200AOAI* driver = fx->load<E4200AOAI>(instance);
    const TarnVArray addresses = Fixture::values(driver, instance + QStringLiteral(".Actuator.Addresses"));
    const TarnVArray setpoints = Fixture::values(driver, instance + QStringLiteral(".Actuator.Setpoints"));
    Fixture::park(driver);
    QCOMPARE(addresses.size(), 30);
    QCOMPARE(addresses[0].toString(), QStringLiteral("1:1:0"));
    QCOMPARE(addresses[27].toString(), QStringLiteral("1:3:1"));
    QCOMPARE(addresses[28].toString(), QStringLiteral("1:6:1"));
    // Plane 2 runs out of input modules after 8 zones.
    QCOMPARE(addresses[23].toString(), QStringLiteral("1:8:3"));
    QCOMPARE(addresses[26].toString(), QStringLiteral("-1:-1:-1"));
    QCOMPARE(addresses[29].toString(), QStringLiteral("-1:-1:-1"));
    QCOMPARE(doubles(setpoints), (QVariantList{10.0, 20.0, 30.0, 40.0, 50.0, 60.0, 70.0, 80.0, 90.0, 100.0}));
}

void TestE4200Frame::addressTableOfAnotherShape_data()
{
    QTest::addColumn<int>("zones");
    QTest::addColumn<int>("planes");
    QTest::addColumn<QVariantList>("addresses");
    QTest::addColumn<bool>("anew");

    // Stored for 4 zones with one input each (4 x 2), by hand: the outputs in reverse order.
    QTest::newRow("same shape: kept") << 4 << 1
                                      << QVariantList{"1:1:3", "1:3:0", "1:1:2", "1:3:1",
                                                      "1:1:1", "1:3:2", "1:1:0", "1:3:3"}
                                      << false;
    // 8 zones without inputs hold as many entries in another shape: entry 1, an input of zone 1,
    // would be zone 2's output. The table starts from its defaults and is assigned anew.
    QTest::newRow("8 x 1") << 8 << 0
                           << QVariantList{"1:1:0", "1:1:1", "1:1:2", "1:1:3",
                                           "1:2:0", "1:2:1", "1:2:2", "1:2:3"}
                           << true;
    QTest::newRow("2 x 4") << 2 << 3
                           << QVariantList{"1:1:0", "1:3:0", "-1:-1:-1", "-1:-1:-1",
                                           "1:1:1", "1:3:1", "-1:-1:-1", "-1:-1:-1"}
                           << true;
}

void TestE4200Frame::addressTableOfAnotherShape()
{
    QFETCH(int, zones);
    QFETCH(int, planes);
    QFETCH(QVariantList, addresses);
    QFETCH(bool, anew);
    Simulator::addRack(rackOne(), {AO4, AO4, AI4});
    // A database file named beyond ASCII, as the shape is read from it by name.
    const QString instance = fx->nextInstance(QStringLiteral("shape-\u00e9t\u00e9"));
    fx->store(instance, {{QStringLiteral(".System.NbrZones"), 1, 1, {4}},
                         {QStringLiteral(".System.NbrPlanes"), 1, 1, {1}},
                         {QStringLiteral(".Actuator.Addresses"), 4, 2,
                          {"1:1:3", "1:3:0", "1:1:2", "1:3:1", "1:1:1", "1:3:2", "1:1:0", "1:3:3"}}});
    // The installer changes the zone and plane counts.
    fx->store(instance, {{QStringLiteral(".System.NbrZones"), 1, 1, {zones}},
                         {QStringLiteral(".System.NbrPlanes"), 1, 1, {planes}}});
    log->clear();
    E4200AOAI* driver = fx->load<E4200AOAI>(instance);
    tarl::UserDataProperty property;
    const TarnVArray table =
        Fixture::values(driver, instance + QStringLiteral(".Actuator.Addresses"), &property);
    Fixture::park(driver);
    QCOMPARE(property.rows, zones);
    QCOMPARE(property.columns, planes + 1);
    QCOMPARE(toList(table), addresses);
    QCOMPARE(log->contains(QStringLiteral("was stored for 4 x 2 entries")), anew);
}

QTEST_GUILESS_MAIN(TestE4200Frame)
#include "tst_e4200frame.moc"

void TestE4200Frame::whatOnlyTheDriverStatesRefusesRequests_data()
{
    QTest::addColumn<QString>("relative");
    QTest::addColumn<QVariant>("written");

    QTest::newRow("rack shown lost") << ".Link.RackStatus" << QVariant(4);
    QTest::newRow("rack status emptied") << ".Link.RackStatus" << QVariant(QVariant::Int);
    QTest::newRow("output read back") << ".Actuator.SetpointsRaw" << QVariant(20.0);
    QTest::newRow("output status") << ".Actuator.SetpointsStatus" << QVariant(16);
    QTest::newRow("feedback") << ".Actuator.Feedbacks" << QVariant(55.0);
    QTest::newRow("feedback emptied") << ".Actuator.Feedbacks" << QVariant(QVariant::Double);
    QTest::newRow("input read") << ".Actuator.FeedbacksRaw" << QVariant(7.5);
    QTest::newRow("open wire shown") << ".Actuator.FeedbacksStatus" << QVariant(1);
    QTest::newRow("slot count") << ".Info.NbrSlots" << QVariant(99);
    QTest::newRow("library text") << ".Info.System" << QVariant(QStringLiteral("other"));
    QTest::newRow("module text") << ".Info.Modules" << QVariant(QStringLiteral("other"));
}

// The rack status, the read-backs, feedbacks and their status and the information texts are what
// the driver reads from its racks: a value written by a client or another plug-in would stand for
// the rack's own (the information for good, the rest until the next poll cycle, which a cycle
// below 10 ms never brings), shown to every window and watcher.
void TestE4200Frame::whatOnlyTheDriverStatesRefusesRequests()
{
    QFETCH(QString, relative);
    QFETCH(QVariant, written);

    standardRack();
    const QString instance = fx->nextInstance(QStringLiteral("states"));
    E4200AOAI* driver = fx->load<E4200AOAI>(instance);
    Fixture::quiet(driver);
    const QString name = instance + relative;
    const TarnVArray before = Fixture::values(driver, name);
    QVERIFY(!before.isEmpty());
    QVERIFY(!before[0].isNull());

    fx->platform().requestUpdate(name, TarnVArray{written}, 0);
    // A later request, carried out after the first one.
    const QString marker = instance + QStringLiteral(".Actuator.ZoneDisable");
    QVERIFY(fx->platform().requestUpdate(marker, TarnVArray{true}, 1));
    QTRY_VERIFY_WITH_TIMEOUT(Fixture::values(driver, marker).value(1).toBool(), 30000);
    Fixture::inThread(driver, [] {});

    const TarnVArray after = Fixture::values(driver, name);
    QCOMPARE(after.size(), before.size());
    // Qt 5 calls an empty number equal to 0.
    QVERIFY(!after[0].isNull());
    QCOMPARE(toList(after), toList(before));
    Fixture::park(driver);
}

void TestE4200Frame::keptPublicationsHoldTheirOwnType_data()
{
    QTest::addColumn<QString>("relative");
    QTest::addColumn<int>("index");
    QTest::addColumn<QVariant>("written");
    // What the publication then holds; nothing given: it keeps what it held.
    QTest::addColumn<QVariant>("held");

    QTest::newRow("type as the text of a number") << ".System.Type" << 0 << QVariant(QStringLiteral("3")) << QVariant(3);
    QTest::newRow("type as a word") << ".System.Type" << 0 << QVariant(QStringLiteral("abc")) << QVariant();
    QTest::newRow("type as a fraction") << ".System.Type" << 0 << QVariant(1.5) << QVariant();
    QTest::newRow("type as NaN") << ".System.Type" << 0 << QVariant(qQNaN()) << QVariant();
    QTest::newRow("type as a switch") << ".System.Type" << 0 << QVariant(true) << QVariant();
    QTest::newRow("zone flag as 1") << ".Actuator.ZoneDisable" << 2 << QVariant(1) << QVariant(true);
    QTest::newRow("zone flag as the text true") << ".Actuator.ZoneDisable" << 2 << QVariant(QStringLiteral("true"))
                                                << QVariant(true);
    QTest::newRow("zone flag as NaN") << ".Actuator.ZoneDisable" << 2 << QVariant(qQNaN()) << QVariant();
    QTest::newRow("zone flag as a word") << ".Actuator.ZoneDisable" << 2 << QVariant(QStringLiteral("yes"))
                                         << QVariant();
    QTest::newRow("zone flag empty") << ".Actuator.ZoneDisable" << 2 << QVariant(QVariant::Bool) << QVariant();
    QTest::newRow("rack address as a number") << ".Link.IpAddresses" << 0 << QVariant(5) << QVariant();
    QTest::newRow("rack address as NaN") << ".Link.IpAddresses" << 0 << QVariant(qQNaN()) << QVariant();
    QTest::newRow("rack address as a text") << ".Link.IpAddresses" << 0 << QVariant(QStringLiteral("127.0.0.9"))
                                            << QVariant(QStringLiteral("127.0.0.9"));
    QTest::newRow("address entry as a fraction") << ".Actuator.Addresses" << 0 << QVariant(1.5) << QVariant();
    QTest::newRow("address entry as a switch") << ".Actuator.Addresses" << 0 << QVariant(true) << QVariant();
    // Settings only the next Load reads: a whole number in another type is held as the setting's
    // own type at once, not as the text or double it came in until that Load.
    QTest::newRow("zone count as the text of a number") << ".System.NbrZones" << 0 << QVariant(QStringLiteral("6"))
                                                         << QVariant(6);
    QTest::newRow("plane count as a whole double") << ".System.NbrPlanes" << 0 << QVariant(1.0) << QVariant(1);
    QTest::newRow("rack count beyond an int") << ".System.NbrRacks" << 0 << QVariant(3e9)
                                              << QVariant(std::numeric_limits<int>::max());
    QTest::newRow("zone count as a fraction") << ".System.NbrZones" << 0 << QVariant(6.5) << QVariant();
    QTest::newRow("port as the text of a number") << ".Link.TcpPort" << 0 << QVariant(QStringLiteral("503"))
                                                  << QVariant(503u);
    QTest::newRow("port as an int") << ".Link.TcpPort" << 0 << QVariant(503) << QVariant(503u);
    // Below what an unsigned port holds: its nearer end, which the next Load takes to 1 as it
    // would take -5.
    QTest::newRow("port below 0") << ".Link.TcpPort" << 0 << QVariant(-5) << QVariant(0u);
    QTest::newRow("time-out as a whole double") << ".Link.Timeout" << 0 << QVariant(3000.0) << QVariant(3000u);
    QTest::newRow("time-out as the text of a number") << ".Link.Timeout" << 0 << QVariant(QStringLiteral("2500"))
                                                      << QVariant(2500u);
}

// The system type, the rack addresses, the address table, the zone flags and the settings only
// Load reads are kept and read back at the next Load: a request is held in the publication's own
// type, converted where that loses nothing, and refused otherwise (a number as a rack address, a
// fraction as a type).
void TestE4200Frame::keptPublicationsHoldTheirOwnType()
{
    QFETCH(QString, relative);
    QFETCH(int, index);
    QFETCH(QVariant, written);
    QFETCH(QVariant, held);

    standardRack();
    const QString instance = fx->nextInstance(QStringLiteral("owntype"));
    E4200AOAI* driver = fx->load<E4200AOAI>(instance);
    Fixture::quiet(driver);
    const QString name = instance + relative;
    const TarnVArray before = Fixture::values(driver, name);
    QVERIFY(index < before.size());
    const int type = before[index].userType();

    fx->platform().requestUpdate(name, TarnVArray{written}, index);
    // A later request, carried out after the first one.
    const QString marker = instance + QStringLiteral(".Actuator.ZoneDisable");
    QVERIFY(fx->platform().requestUpdate(marker, TarnVArray{true}, 7));
    QTRY_VERIFY_WITH_TIMEOUT(Fixture::values(driver, marker).value(7).toBool(), 30000);
    Fixture::inThread(driver, [] {});

    const TarnVArray after = Fixture::values(driver, name);
    QCOMPARE(after.size(), before.size());
    QCOMPARE(after[index].userType(), type);
    QCOMPARE(after[index], held.isValid() ? held : before[index]);
    Fixture::park(driver);
}

void TestE4200Frame::setpointRequestsSeenAsNumbers_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QVariantList>("requested");
    // What each zone from index then holds; nothing given: its setpoint in force stays.
    QTest::addColumn<QVariantList>("held");

    QTest::newRow("not a number") << 2 << QVariantList{qQNaN()} << QVariantList{QVariant()};
    QTest::newRow("infinite") << 2 << QVariantList{qInf()} << QVariantList{QVariant()};
    QTest::newRow("a word") << 2 << QVariantList{QStringLiteral("abc")} << QVariantList{QVariant()};
    QTest::newRow("a switch") << 2 << QVariantList{true} << QVariantList{QVariant()};
    QTest::newRow("empty") << 2 << QVariantList{QVariant(QVariant::Double)} << QVariantList{QVariant()};
    QTest::newRow("the text of a number") << 2 << QVariantList{QStringLiteral("55")} << QVariantList{55.0};
    QTest::newRow("one of three no number")
        << 1 << QVariantList{60.0, qQNaN(), 70.0} << QVariantList{60.0, QVariant(), 70.0};
    QTest::newRow("beyond the range") << 2 << QVariantList{120.0} << QVariantList{100.0};
}

// What the setpoints publication takes is what every subscriber (a window, a peer, a control
// loop) and the stored row see before the driver's slot has looked at it: a value that is no
// number never stands there, not even for a moment, and a number is held as a double.
void TestE4200Frame::setpointRequestsSeenAsNumbers()
{
    QFETCH(int, index);
    QFETCH(QVariantList, requested);
    QFETCH(QVariantList, held);

    standardRack();
    const QString instance = fx->nextInstance(QStringLiteral("seen"));
    E4200AOAI* driver = fx->load<E4200AOAI>(instance);
    Fixture::quiet(driver);
    const QString name = instance + QStringLiteral(".Actuator.Setpoints");
    const TarnVArray before = Fixture::values(driver, name);
    QCOMPARE(before.size(), 8);

    Watcher watcher(fx->platform().probe(), name, before);
    QTRY_VERIFY_WITH_TIMEOUT(!watcher.seen.isEmpty(), 30000);

    fx->platform().requestUpdate(name, toArray(requested), index);
    // A later change of the last zone: once it is shown, whatever came before it has been shown.
    QVERIFY(fx->platform().requestUpdate(name, TarnVArray{77.0}, 7));
    QTRY_COMPARE_WITH_TIMEOUT(watcher.shown[7].toDouble(), 77.0, 30000);

    for (const QVariant& v : watcher.seen) {
        QCOMPARE(v.userType(), int(QMetaType::Double));
        QVERIFY(!v.isNull());
        QVERIFY2(std::isfinite(v.toDouble()), qPrintable(v.toString()));
    }
    Fixture::inThread(driver, [] {});
    const TarnVArray after = Fixture::values(driver, name);
    for (int i = 0; i < held.size(); ++i) {
        const QVariant expected = held[i].isValid() ? held[i] : before[index + i];
        QCOMPARE(after[index + i].toDouble(), expected.toDouble());
        QCOMPARE(driver->setpointArray()[index + i].toDouble(), expected.toDouble());
        QCOMPARE(watcher.shown[index + i].toDouble(), expected.toDouble());
    }
    Fixture::park(driver);
}

void TestE4200Frame::cycleTimeRequestsSeenAsWholeNumbers_data()
{
    QTest::addColumn<QVariant>("requested");
    // The cycle time then in force; nothing given: the one in force before stays.
    QTest::addColumn<QVariant>("held");

    QTest::newRow("not a number") << QVariant(qQNaN()) << QVariant();
    QTest::newRow("a word") << QVariant(QStringLiteral("abc")) << QVariant();
    QTest::newRow("a switch") << QVariant(true) << QVariant();
    QTest::newRow("a fraction") << QVariant(2.5) << QVariant();
    QTest::newRow("empty") << QVariant(QVariant::Int) << QVariant();
    QTest::newRow("the text of a number") << QVariant(QStringLiteral("250")) << QVariant(250);
    QTest::newRow("beyond the range") << QVariant(40000) << QVariant(30000);
}

// The poll cycle time is watched by a slot while the driver runs: what the publication takes is
// seen by every subscriber and stored before the slot looks at it, so only whole numbers get there,
// held as ints; the slot then takes them to its range.
void TestE4200Frame::cycleTimeRequestsSeenAsWholeNumbers()
{
    QFETCH(QVariant, requested);
    QFETCH(QVariant, held);

    standardRack();
    const QString instance = fx->nextInstance(QStringLiteral("cycle"));
    E4200AOAI* driver = fx->load<E4200AOAI>(instance);
    Fixture::quiet(driver);
    const QString name = instance + QStringLiteral(".System.PollCycleTime");
    const TarnVArray before = Fixture::values(driver, name);
    QCOMPARE(before.size(), 1);
    int inForceBefore = -1;
    Fixture::inThread(driver, [&] { inForceBefore = driver->pollCycleTime(); });

    Watcher watcher(fx->platform().probe(), name, before);
    QTRY_VERIFY_WITH_TIMEOUT(!watcher.seen.isEmpty(), 30000);
    fx->platform().requestUpdate(name, TarnVArray{requested}, 0);
    // A later change, long enough for no poll cycle to come: once it is shown, whatever came
    // before it has been shown.
    int inForce = -1;
    Fixture::inThread(driver, [&] { inForce = driver->pollCycleTime(); });
    QVERIFY(fx->platform().requestUpdate(name, TarnVArray{20000}, 0));
    QTRY_COMPARE_WITH_TIMEOUT(watcher.shown[0], QVariant(20000), 30000);

    for (const QVariant& v : watcher.seen) {
        QCOMPARE(v.userType(), int(QMetaType::Int));
        QVERIFY(!v.isNull());
    }
    QCOMPARE(inForce, held.isValid() ? held.toInt() : inForceBefore);
    Fixture::park(driver);
}

// Two racks, the second not answering at Load: the start-up check stops at it, so no poll cycle
// ever runs and every rack keeps the status it was created with, the first one included although
// its link was made and its slots read. Nothing from outside may show either rack as running.
// Once the second rack answers, the next Load shows both running and gives its inputs the
// addresses that the first Load could not.
void TestE4200Frame::secondRackAwayAtLoadThenBack()
{
    standardRack();
    const QString second = QStringLiteral("192.168.127.101");
    const QString instance = fx->nextInstance(QStringLiteral("tworacks"));
    fx->store(instance, {{QStringLiteral(".System.NbrRacks"), 1, 1, {2}},
                         {QStringLiteral(".Link.IpAddresses"), 1, 2, {rackOne(), second}}});
    auto* d = new E4200AOAI;
    d->SetLocalPluginFileName(QStringLiteral("tarntest.so"));
    const tarl::PLUGINID id = fx->platform().registerPlugin(d, instance, fx->databaseOf(instance));
    QVERIFY(log->contains(
        QStringLiteral("*** communication to at least one rack failed, so no further operations ***")));
    QVERIFY(log->contains(QStringLiteral("Rack #1: number of slots: 4")));
    QVERIFY(log->contains(QStringLiteral("Rack #2: *** no valid slots available on this rack ***")));
    QVERIFY(!d->pollTimerActive());
    const QString rackStatus = instance + QStringLiteral(".Link.RackStatus");
    const QVariantList asCreated{4, 0, 0, 4, 0, 0};
    QCOMPARE(ints(Fixture::values(d, rackStatus)), asCreated);
    QCOMPARE(toList(Fixture::values(d, instance + QStringLiteral(".Info.NbrSlots"))), (QVariantList{4, 0}));

    fx->platform().requestUpdate(rackStatus, TarnVArray{0, 1, 0, 0, 1, 0}, 0);
    // A later request, carried out after the first one.
    const QString marker = instance + QStringLiteral(".Actuator.ZoneDisable");
    QVERIFY(fx->platform().requestUpdate(marker, TarnVArray{true}, 1));
    QTRY_VERIFY_WITH_TIMEOUT(Fixture::values(d, marker).value(1).toBool(), 30000);
    Fixture::inThread(d, [] {});
    QCOMPARE(ints(Fixture::values(d, rackStatus)), asCreated);
    QVERIFY(Simulator::writeLog().isEmpty());
    fx->platform().unload(id);

    Simulator::addRack(second, {AI4});
    log->clear();
    E4200AOAI* again = fx->load<E4200AOAI>(instance);
    QVERIFY(!log->contains(QStringLiteral("*** communication to at least one rack failed")));
    QVERIFY(again->pollTimerActive());
    QCOMPARE(ints(Fixture::values(again, rackStatus)), (QVariantList{0, 1, 0, 0, 1, 0}));
    QCOMPARE(toList(Fixture::values(again, instance + QStringLiteral(".Info.NbrSlots"))),
             (QVariantList{4, 2}));
    const TarnVArray addresses = Fixture::values(again, instance + QStringLiteral(".Actuator.Addresses"));
    Fixture::park(again);
    QCOMPARE(addresses.size(), 24);
    QCOMPARE(addresses[2].toString(), QStringLiteral("2:1:0"));
    QCOMPARE(addresses[11].toString(), QStringLiteral("2:1:3"));
}

void TestE4200Frame::rackOfOtherSlotsAfterReload_data()
{
    QTest::addColumn<QVector<uint16_t>>("before");
    QTest::addColumn<QVector<uint16_t>>("after");
    const QVector<uint16_t> three{AO4, AI4, AI4};
    const QVector<uint16_t> six{AO4, AI4, AI4, DO8, DI8, AI4};
    QTest::newRow("modules added") << three << six;
    QTest::newRow("modules taken out") << six << three;
}

// The information publications are the racks as found at this Load: a rack fitted with more or
// fewer modules between two Loads shows its slots as they are now, no text of a slot gone left.
void TestE4200Frame::rackOfOtherSlotsAfterReload()
{
    QFETCH(QVector<uint16_t>, before);
    QFETCH(QVector<uint16_t>, after);
    const QString instance = fx->nextInstance(QStringLiteral("otherslots"));
    const QString modules = instance + QStringLiteral(".Info.Modules");
    const QString slotCountName = instance + QStringLiteral(".Info.NbrSlots");
    Simulator::addRack(rackOne(), before);
    auto* d = new E4200AOAI;
    d->SetLocalPluginFileName(QStringLiteral("tarntest.so"));
    const tarl::PLUGINID id = fx->platform().registerPlugin(d, instance, fx->databaseOf(instance));
    QCOMPARE(Fixture::values(d, modules).size(), before.size() + 1);
    fx->platform().unload(id);

    Simulator::reset();
    Simulator::addRack(rackOne(), after);
    E4200AOAI* again = fx->load<E4200AOAI>(instance);
    tarl::UserDataProperty property;
    const TarnVArray texts = Fixture::values(again, modules, &property);
    const TarnVArray counts = Fixture::values(again, slotCountName);
    Fixture::park(again);
    QCOMPARE(property.rows, 1);
    QCOMPARE(property.columns, after.size() + 1);
    QCOMPARE(texts.size(), after.size() + 1);
    QCOMPARE(toList(counts), QVariantList{after.size() + 1});
    for (int s = 0; s < texts.size(); ++s)
        QVERIFY2(texts[s].toString().startsWith(QStringLiteral("Rack #1: slot #%1: module type: ").arg(s)),
                 qPrintable(texts[s].toString()));
    QVERIFY(texts.last().toString().endsWith(
        QStringLiteral("4 analog inputs, 4 to 20 mA, 12-bit, removable terminal block")));
}

// A rack that starts again while the driver runs (power cycled) comes back with its outputs at
// their power-on values and without the driver's connection: the driver connects again and writes
// every output once more from the setpoints in force.
void TestE4200Frame::rackStartedAgainWhileRunning_data()
{
    // Polls after the restart in which status word 1 does not yet tell I/O running.
    QTest::addColumn<int>("startingPolls");
    QTest::newRow("running at once") << 0;
    QTest::newRow("I/O running two polls later") << 2;
}

void TestE4200Frame::rackStartedAgainWhileRunning()
{
    QFETCH(int, startingPolls);
    standardRack();
    Simulator::setAnalogOutputs(rackOne(), 1, {12, 4, 20, 4});
    Simulator::setRecordWrites(true);
    E4200AOAI* d = fx->load<E4200AOAI>(fx->nextInstance(QStringLiteral("restarted")));
    Fixture::quiet(d);
    const QString rackStatus = d->GetPluginInstanceName() + QStringLiteral(".Link.RackStatus");
    auto cycle = [d] { Fixture::inThread(d, [d] { d->timeoutPollCycleTimer(); }); };
    cycle();
    Fixture::inThread(d, [d] {
        d->ActuatorSetpointsUpdated(0, 0, TarnVArray{75.0}, 1, 1, QStringLiteral("test"));
    });
    QCOMPARE(Simulator::analogOutputs(rackOne(), 1).mid(0, 4), (QVector<double>{12, 16, 20, 4}));
    cycle();
    QCOMPARE(ints(Fixture::values(d, rackStatus)), (QVariantList{0, 1, 0}));

    // Power cycled between two polls: the same modules, every output at 0.
    standardRack();
    Simulator::setAnalogOutputs(rackOne(), 1, {0, 0, 0, 0});
    Simulator::clearWriteLog();
    if (startingPolls > 0) {
        Simulator::setStatusWords(rackOne(), 0, 0);
        // Dropped, connected again, then polled while the I/O is not running: nothing written.
        for (int i = 0; i < 2 + startingPolls; ++i)
            cycle();
        QVERIFY(Simulator::writeLog().isEmpty());
        QCOMPARE(ints(Fixture::values(d, rackStatus)), (QVariantList{0, 0, 0}));
        Simulator::setStatusWords(rackOne(), 1, 0);
    }
    int cycles = 0;
    while (cycles < 6 && Simulator::writeLog().isEmpty()) {
        cycle();
        ++cycles;
    }
    QCOMPARE(Simulator::writeLog().size(), 1);
    QCOMPARE(Simulator::analogOutputs(rackOne(), 1).mid(0, 4), (QVector<double>{12, 16, 20, 4}));
    QCOMPARE(ints(Fixture::values(d, rackStatus)), (QVariantList{0, 1, 0}));
    QCOMPARE(Simulator::openHandles(), 1);
    Fixture::park(d);
}
