// The settings of the DE TCP/IP link: their defaults in an empty database, and the start-up
// rules applied to stored values (and written back) when the link loads again.

#include "de485testutil.h"
#include "delinesimulator.h"
#include "linkedrow.h"
#include "messagecapture.h"
#include "transceiver2.h"

#include <cmath>
#include <limits>

using namespace de485test;
using tarl::test::PlatformHarness;

namespace {

QStringList generated(QChar letter, int banks, int zones)
{
    QStringList out;
    for (int b = 0; b < banks; ++b)
        for (int z = 0; z < zones; ++z)
            out << QStringLiteral("%1%2:%3").arg(letter).arg(z + 1, 2, 10, QLatin1Char('0')).arg(b + 1);
    return out;
}

struct StoredRow {
    QString setting;
    QVariantList values;
    QString type;
};

} // namespace
Q_DECLARE_METATYPE(QList<StoredRow>)

class TestDe485Settings : public QObject {
    Q_OBJECT
private slots:
    void emptyDatabaseGivesDefaults();
    void storedValues_data();
    void storedValues();
    void storedSwitches_data();
    void storedSwitches();
    void linkedSettingLeftToItsSource_data();
    void linkedSettingLeftToItsSource();
    void linkStateIsTheLinksAlone_data();
    void linkStateIsTheLinksAlone();
    void settingsReadAtLoadTakeTheirTypeOnly_data();
    void settingsReadAtLoadTakeTheirTypeOnly();
    void echoAddressForcesSimulation();
    void lineAddressStoredAsANumber_data();
    void lineAddressStoredAsANumber();
    void instanceNames_data();
    void instanceNames();
    void simulationRunsAgainstAnEchoService();
    void helpPageAndPictures();

private:
    // Loads once for the tables, stores the values, and loads again.
    de485::DE485TcpIp* startWith(PlatformHarness& harness, const QList<StoredRow>& rows);
};

de485::DE485TcpIp* TestDe485Settings::startWith(PlatformHarness& harness, const QList<StoredRow>& rows)
{
    const QString db = harness.tempPath() + QStringLiteral("/de1.de485tcpip.db");
    tarl::PLUGINID id = 0;
    startLink(harness, QStringLiteral("de1"), db, &id);
    harness.unload(id);
    {
        StoredSettings settings(db);
        for (const StoredRow& r : rows)
            settings.store(r.setting, r.values, r.type);
    }
    return startLink(harness, QStringLiteral("de1"), db);
}

void TestDe485Settings::linkStateIsTheLinksAlone_data()
{
    QTest::addColumn<QString>("setting");
    QTest::addColumn<QVariantList>("values");
    QTest::addColumn<QVariantList>("inForce");

    QTest::newRow("line that is down shown connected") << ".Link.Connected" << QVariantList{true} << QVariantList{false};
    QTest::newRow("line status emptied") << ".Link.Connected" << QVariantList{QVariant(QVariant::Bool)}
                                         << QVariantList{false};
    QTest::newRow("heart beat counted by another") << ".Link.HeartBeat" << QVariantList{99} << QVariantList{0};
    QTest::newRow("heart beat emptied") << ".Link.HeartBeat" << QVariantList{QVariant(QVariant::Int)}
                                        << QVariantList{0};
}

// The line status and the heart beat say what the link's lines do: a watcher (the window, a CD
// control's link watchdog) takes a value written there by anyone else for the lines' own.
void TestDe485Settings::linkStateIsTheLinksAlone()
{
    QFETCH(QString, setting);
    QFETCH(QVariantList, values);
    QFETCH(QVariantList, inForce);

    PlatformHarness harness;
    const QString db = harness.tempPath() + QStringLiteral("/de1.de485tcpip.db");
    startLink(harness, QStringLiteral("de1"), db);
    const QString name = QStringLiteral("de1.DE485") + setting;
    QCOMPARE(toList(valuesOf(harness, name)), inForce);

    QVERIFY(requestAndSettle(harness, name, arrayOf(values), 0));
    const TarnVArray held = valuesOf(harness, name);
    QCOMPARE(toList(held), inForce);
    // Qt 5 calls an empty switch or number equal to false or 0.
    for (const QVariant& v : held)
        QVERIFY(!v.isNull());
}

void TestDe485Settings::settingsReadAtLoadTakeTheirTypeOnly_data()
{
    QTest::addColumn<QString>("setting");
    QTest::addColumn<QVariantList>("values");
    QTest::addColumn<QVariantList>("inForce");

    const double nan = std::numeric_limits<double>::quiet_NaN();
    QTest::newRow("word as the dead band") << ".Setpoint.Deadband" << QVariantList{QStringLiteral("wide")}
                                           << QVariantList{2.0};
    QTest::newRow("NaN as the dead band") << ".Setpoint.Deadband" << QVariantList{nan} << QVariantList{2.0};
    QTest::newRow("infinite delta max") << ".Setpoint.DeltaMax"
                                        << QVariantList{std::numeric_limits<double>::infinity()}
                                        << QVariantList{1000.0};
    QTest::newRow("switch as the dead band") << ".Setpoint.Deadband" << QVariantList{true} << QVariantList{2.0};
    QTest::newRow("switch as the zone count") << ".NbrZones" << QVariantList{true} << QVariantList{10};
    QTest::newRow("fraction as the retries") << ".Setpoint.RetriesMax" << QVariantList{2.5} << QVariantList{10};
    QTest::newRow("empty line count") << ".System.NbrLinks" << QVariantList{QVariant(QVariant::Int)}
                                      << QVariantList{1};
    QTest::newRow("word as a switch") << ".Simulation.Enable" << QVariantList{QStringLiteral("off")}
                                      << QVariantList{false};
    // Values of the setting's type, or that are the same value in it, are taken in it.
    QTest::newRow("dead band written as a text") << ".Setpoint.Deadband" << QVariantList{QStringLiteral("5.5")}
                                                 << QVariantList{5.5};
    QTest::newRow("whole dead band") << ".Setpoint.Deadband" << QVariantList{5} << QVariantList{5.0};
    QTest::newRow("zone count") << ".NbrZones" << QVariantList{20} << QVariantList{20};
    QTest::newRow("whole real as the time-outs") << ".Status.TimeoutsMax" << QVariantList{3.0} << QVariantList{3};
    QTest::newRow("switch written as a text") << ".JoinBanksToOne" << QVariantList{QStringLiteral("true")}
                                              << QVariantList{true};
    QTest::newRow("line settings") << ".Link.Settings" << QVariantList{QStringLiteral("127.0.0.1:4009")}
                                   << QVariantList{QStringLiteral("127.0.0.1:4009")};
}

// The settings the link reads at its next load: until then a window shows what a request left
// there, and the database keeps it for that load.
void TestDe485Settings::settingsReadAtLoadTakeTheirTypeOnly()
{
    QFETCH(QString, setting);
    QFETCH(QVariantList, values);
    QFETCH(QVariantList, inForce);

    PlatformHarness harness;
    const QString db = harness.tempPath() + QStringLiteral("/de1.de485tcpip.db");
    startLink(harness, QStringLiteral("de1"), db);
    const QString name = QStringLiteral("de1.DE485") + setting;
    QVERIFY(harness.waitForPublication(name));

    QVERIFY(requestAndSettle(harness, name, arrayOf(values), 0));
    const TarnVArray held = valuesOf(harness, name);
    QCOMPARE(held.size(), inForce.size());
    for (int i = 0; i < held.size(); ++i) {
        QCOMPARE(held.at(i).userType(), inForce.at(i).userType());
        QCOMPARE(held.at(i), inForce.at(i));
    }
}

void TestDe485Settings::echoAddressForcesSimulation()
{
    PlatformHarness harness;
    de485::DE485TcpIp* plugin =
        startWith(harness, {StoredRow{".Link.Settings", {QStringLiteral("127.0.0.1:7")}, "QString"}});
    QCOMPARE(valuesOf(harness, QStringLiteral("de1.DE485.Simulation.Enable")).value(0).toBool(), false);
    withInstance(plugin, [](de485::DE485TcpIpInstance* inst) {
        QVERIFY(inst->isSimulationEnabled());
        QVERIFY(inst->Simulation());
        // The line is made all the same; it connects on its own.
        QVERIFY(inst->transceiver(0));
        QCOMPARE(inst->transceiver(0)->linkPort(), 7);
    });
}

// A line's address is text. Qt would read a number as an IPv4 address (2130706433 is
// 127.0.0.1), so a number stored in its place would send the line to some host nobody named.
void TestDe485Settings::lineAddressStoredAsANumber_data()
{
    QTest::addColumn<int>("systemType");
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<QString>("type");
    QTest::newRow("whole number") << 1 << QVariant(2130706433) << "int";
    QTest::newRow("real number") << 1 << QVariant(2130706433.0) << "double";
    QTest::newRow("whole number for a scanner board") << 3 << QVariant(2130706433) << "int";
}

void TestDe485Settings::lineAddressStoredAsANumber()
{
    QFETCH(int, systemType);
    QFETCH(QVariant, stored);
    QFETCH(QString, type);
    tarl::test::MessageCapture messages;
    PlatformHarness harness;
    de485::DE485TcpIp* plugin = startWith(
        harness, {StoredRow{".System.Type", {systemType}, "int"}, StoredRow{".Link.Settings", {stored}, type}});
    withInstance(plugin, [systemType](de485::DE485TcpIpInstance* inst) {
        if (systemType == 3) {
            QVERIFY(inst->scanner(0));
            QCOMPARE(inst->scanner(0)->linkHost(), QString());
        }
        else {
            QVERIFY(inst->transceiver(0));
            QCOMPARE(inst->transceiver(0)->linkHost(), QString());
        }
    });
    const QStringList said = messages.containing(QStringLiteral("link 1 settings 2130706433"));
    QCOMPARE(said.size(), 1);
    QVERIFY2(said.at(0).contains(QLatin1String("no address")), qPrintable(said.at(0)));
}

// The instance name is only the first part of every publication name: an empty one, one with
// letters beyond ASCII or with what reads as a place holder still gives a link that stores its
// settings, reads them at the next load and polls its line.
void TestDe485Settings::instanceNames_data()
{
    QTest::addColumn<QString>("instance");
    QTest::newRow("empty") << QString();
    QTest::newRow("beyond ASCII") << QStringLiteral("Pressenlinie ÄÖ 1");
    QTest::newRow("place holder") << QStringLiteral("de%1");
}

void TestDe485Settings::instanceNames()
{
    QFETCH(QString, instance);
    desim::DeLineSimulator sim;
    sim.addActuators({"A01", "A02"});
    QVERIFY(sim.listen());
    PlatformHarness harness;
    const QString db = harness.tempPath() + QStringLiteral("/instance.de485tcpip.db");
    const QString p = instance + QStringLiteral(".DE485");
    tarl::PLUGINID id = 0;
    startLink(harness, instance, db, &id);
    QCOMPARE(valuesOf(harness, p + ".NbrZones").value(0).toInt(), 10);
    harness.unload(id);
    {
        StoredSettings stored(db);
        QVERIFY(stored.store(QStringLiteral(".NbrZones"), {2}, QStringLiteral("int")));
        QVERIFY(stored.store(QStringLiteral(".MinimalProtocolOnly"), {true}, QStringLiteral("bool")));
    }
    QVERIFY(storeLineAddresses(db, QStringList{QStringLiteral("127.0.0.1:%1").arg(sim.port())}));
    startLink(harness, instance, db, &id);
    QCOMPARE(toStrings(valuesOf(harness, p + ".Actuator.Mapping")), (QStringList{"A01:1", "A02:1"}));
    QTRY_VERIFY_WITH_TIMEOUT(valuesOf(harness, p + ".Link.HeartBeat").value(0).toInt() >= 1, 30000);
    QCOMPARE(sim.requestTexts().mid(0, 2), (QStringList{"[A01:STATUS]", "[A02:STATUS]"}));
    harness.unload(id);
}

// Simulation: the link sends the answers its actuators would give, an echo service returns
// them, and the whole link runs, heart beat included, without actuators.
void TestDe485Settings::simulationRunsAgainstAnEchoService()
{
    desim::EchoServer echo;
    QVERIFY(echo.listen());
    PlatformHarness harness;
    de485::DE485TcpIp* plugin = startWith(
        harness,
        {StoredRow{".Link.Settings", {QStringLiteral("127.0.0.1:%1").arg(echo.port())}, "QString"},
         StoredRow{".Simulation.Enable", {true}, "bool"}, StoredRow{".System.PollCycle", {500}, "int"}});
    withInstance(plugin, [](de485::DE485TcpIpInstance* inst) { QVERIFY(inst->isSimulationEnabled()); });
    // The line connects after its first retry period (5 s), then every poll completes.
    QTRY_VERIFY_WITH_TIMEOUT(
        valuesOf(harness, QStringLiteral("de1.DE485.Link.HeartBeat")).value(0).toInt() >= 2, 30000);
}

void TestDe485Settings::emptyDatabaseGivesDefaults()
{
    PlatformHarness harness;
    const QString db = harness.tempPath() + QStringLiteral("/de1.de485tcpip.db");
    de485::DE485TcpIp* plugin = startLink(harness, QStringLiteral("de1"), db);

    const QString p = QStringLiteral("de1.DE485");
    QCOMPARE(valuesOf(harness, p + ".System.Type").value(0).toInt(), 1);
    QCOMPARE(valuesOf(harness, p + ".NbrBanks").value(0).toInt(), 1);
    QCOMPARE(valuesOf(harness, p + ".NbrZones").value(0).toInt(), 10);
    QCOMPARE(valuesOf(harness, p + ".System.PollCycle").value(0).toInt(), 5000);
    QCOMPARE(valuesOf(harness, p + ".System.NbrLinks").value(0).toInt(), 1);
    QCOMPARE(valuesOf(harness, p + ".VerboseLevel").value(0).toInt(), 1);
    QCOMPARE(valuesOf(harness, p + ".Setpoint.Deadband").value(0).toDouble(), 2.0);
    QCOMPARE(valuesOf(harness, p + ".Setpoint.DeltaMax").value(0).toDouble(), 1000.0);
    QCOMPARE(valuesOf(harness, p + ".Setpoint.RetriesMax").value(0).toInt(), 10);
    QCOMPARE(valuesOf(harness, p + ".Status.TimeoutsMax").value(0).toInt(), 10);
    QCOMPARE(valuesOf(harness, p + ".Actuator.DisplayInVolts").value(0).toBool(), false);
    QCOMPARE(valuesOf(harness, p + ".Simulation.Enable").value(0).toBool(), false);
    QCOMPARE(valuesOf(harness, p + ".JoinBanksToOne").value(0).toBool(), false);
    QCOMPARE(valuesOf(harness, p + ".MinimalProtocolOnly").value(0).toBool(), false);
    QCOMPARE(valuesOf(harness, p + ".Link.HeartBeat").value(0).toInt(), 0);
    QCOMPARE(toStrings(valuesOf(harness, p + ".Actuator.Mapping")), generated(QLatin1Char('A'), 1, 10));
    QCOMPARE(toList(valuesOf(harness, p + ".Actuator.Scaling.Slopes")),
             (QVariantList{1.0, 1.0, 1.0, 1.0, 1.0, 1.0, 1.0, 1.0, 1.0, 1.0}));
    QCOMPARE(valuesOf(harness, p + ".Actuator.Scaling.Offsets").size(), 10);
    QCOMPARE(toList(valuesOf(harness, p + ".Link.Connected")), QVariantList{false});
    // The line addresses alone are stored before the load (a test reaches nothing outside this
    // machine); the addresses a load takes without them are read without a line trying them.
    QCOMPARE(toStrings(valuesOf(harness, p + ".Link.Settings")), QStringList{closedLoopbackLine()});
    QCOMPARE(toStrings(de485::DE485TcpIpInstance::DefaultLinkSettings(1)), QStringList{"192.168.127.254:4001"});
    QCOMPARE(toStrings(de485::DE485TcpIpInstance::DefaultLinkSettings(3)),
             (QStringList{"192.168.127.254:4001", "192.168.127.254:4002", "192.168.127.254:4003"}));
    QVERIFY(!harness.waitForPublication(p + ".NbrDataboxes", 200));

    withInstance(plugin, [&](de485::DE485TcpIpInstance* inst) {
        QCOMPARE(inst->systemTypeValue(), 1);
        QCOMPARE(inst->links(), 1);
        QVERIFY(inst->transceiver(0));
        QCOMPARE(inst->transceiver(0)->linkPort(), 1);
        QCOMPARE(inst->pollInterval(), 1000);
        QCOMPARE(inst->Mapping().size(), 10);
        QCOMPARE(inst->Mapping().at(9), QStringLiteral("A10:1"));
        QVERIFY(!inst->isSimulationEnabled());
        QCOMPARE(inst->GetLogHeader(), QByteArray("de485tcpip:"));
    });
}

void TestDe485Settings::storedValues_data()
{
    QTest::addColumn<QList<StoredRow>>("stored");
    QTest::addColumn<QString>("setting");
    QTest::addColumn<QVariantList>("inForce");
    QTest::addColumn<QVariantList>("writtenBack");

    auto row = [](const char* s, QVariantList v, const char* t) { return StoredRow{s, v, t}; };
    QVariantList a01;
    QVariantList d05;
    for (int z = 0; z < 10; ++z) {
        a01 << QStringLiteral("A%1:1").arg(z + 1, 2, 10, QLatin1Char('0'));
        d05 << QStringLiteral("D%1:2").arg(z + 5, 2, 10, QLatin1Char('0'));
    }
    QVariantList d01;
    for (const QString& s : generated(QLatin1Char('D'), 1, 10))
        d01 << s;

    QTest::newRow("system type 7 becomes 3") << QList<StoredRow>{row(".System.Type", {7}, "int")}
                                             << ".System.Type" << QVariantList{3} << QVariantList{3};
    QTest::newRow("zones 0 becomes 10") << QList<StoredRow>{row(".NbrZones", {0}, "int")} << ".NbrZones"
                                        << QVariantList{10} << QVariantList{10};
    QTest::newRow("zones 300 becomes 10") << QList<StoredRow>{row(".NbrZones", {300}, "int")} << ".NbrZones"
                                          << QVariantList{10} << QVariantList{10};
    QTest::newRow("zones 255 kept") << QList<StoredRow>{row(".NbrZones", {255}, "int")} << ".NbrZones"
                                    << QVariantList{255} << QVariantList{255};
    // Beyond int: Qt's low bits would pass for a count of their own (4294967298 for 2 links); such
    // a value is read as never stored, and the default stands.
    QTest::newRow("zones beyond int becomes 10")
        << QList<StoredRow>{row(".NbrZones", {Q_INT64_C(4294967297)}, "int")} << ".NbrZones" << QVariantList{10}
        << QVariantList{10};
    QTest::newRow("links beyond int keep the default 1")
        << QList<StoredRow>{row(".System.NbrLinks", {Q_INT64_C(4294967298)}, "int")} << ".System.NbrLinks"
        << QVariantList{1} << QVariantList{1};
    // A fraction is no count or limit: Qt would round it to one nobody stored (2.5 banks to 3).
    QTest::newRow("banks 2.5 keep the default 1") << QList<StoredRow>{row(".NbrBanks", {2.5}, "double")}
                                                  << ".NbrBanks" << QVariantList{1} << QVariantList{1};
    QTest::newRow("zones 12.5 becomes 10") << QList<StoredRow>{row(".NbrZones", {12.5}, "double")}
                                           << ".NbrZones" << QVariantList{10} << QVariantList{10};
    QTest::newRow("links 2.5 keep the default 1")
        << QList<StoredRow>{row(".System.NbrLinks", {2.5}, "double")} << ".System.NbrLinks" << QVariantList{1}
        << QVariantList{1};
    QTest::newRow("retries 3.5 keep the default 10")
        << QList<StoredRow>{row(".Setpoint.RetriesMax", {3.5}, "double")} << ".Setpoint.RetriesMax"
        << QVariantList{10} << QVariantList{10};
    QTest::newRow("retries beyond int become 100")
        << QList<StoredRow>{row(".Setpoint.RetriesMax", {1e12}, "double")} << ".Setpoint.RetriesMax"
        << QVariantList{100} << QVariantList{100};
    // Only true, false, 1 and 0 are switches: Qt reads every other text, "off" too, as on.
    QTest::newRow("display in volts off")
        << QList<StoredRow>{row(".Actuator.DisplayInVolts", {QStringLiteral("off")}, "QString")}
        << ".Actuator.DisplayInVolts" << QVariantList{false} << QVariantList{false};
    QTest::newRow("display in volts true")
        << QList<StoredRow>{row(".Actuator.DisplayInVolts", {QStringLiteral("true")}, "QString")}
        << ".Actuator.DisplayInVolts" << QVariantList{true} << QVariantList{true};
    QTest::newRow("banks 12 becomes 9") << QList<StoredRow>{row(".NbrBanks", {12}, "int")} << ".NbrBanks"
                                        << QVariantList{9} << QVariantList{9};
    QTest::newRow("links 0 becomes 1") << QList<StoredRow>{row(".System.NbrLinks", {0}, "int")}
                                       << ".System.NbrLinks" << QVariantList{1} << QVariantList{1};
    QTest::newRow("links 9 becomes 8") << QList<StoredRow>{row(".System.NbrLinks", {9}, "int")}
                                       << ".System.NbrLinks" << QVariantList{8} << QVariantList{8};
    QTest::newRow("dead band clamped") << QList<StoredRow>{row(".Setpoint.Deadband", {50.0}, "double")}
                                       << ".Setpoint.Deadband" << QVariantList{20.0} << QVariantList{20.0};
    QTest::newRow("dead band infinite keeps 2")
        << QList<StoredRow>{row(".Setpoint.Deadband", {std::numeric_limits<double>::infinity()}, "double")}
        << ".Setpoint.Deadband" << QVariantList{2.0} << QVariantList{2.0};
    // A NULL read back from the store (a NaN or an empty number kept while the link ran) is no
    // value: Qt reads it as 0, a period of 500 ms, the smallest dead band, one retry, a dilution
    // system. The default stands and is shown.
    QTest::newRow("poll cycle NULL keeps 5000")
        << QList<StoredRow>{row(".System.PollCycle", {QVariant()}, "int")} << ".System.PollCycle"
        << QVariantList{5000} << QVariantList{5000};
    QTest::newRow("dead band NULL keeps 2") << QList<StoredRow>{row(".Setpoint.Deadband", {QVariant()}, "double")}
                                            << ".Setpoint.Deadband" << QVariantList{2.0} << QVariantList{2.0};
    QTest::newRow("delta max NULL keeps 1000")
        << QList<StoredRow>{row(".Setpoint.DeltaMax", {QVariant()}, "double")} << ".Setpoint.DeltaMax"
        << QVariantList{1000.0} << QVariantList{1000.0};
    QTest::newRow("retries NULL keep 10") << QList<StoredRow>{row(".Setpoint.RetriesMax", {QVariant()}, "int")}
                                          << ".Setpoint.RetriesMax" << QVariantList{10} << QVariantList{10};
    QTest::newRow("system type NULL keeps 1") << QList<StoredRow>{row(".System.Type", {QVariant()}, "int")}
                                              << ".System.Type" << QVariantList{1} << QVariantList{1};
    QTest::newRow("verbose level NULL keeps 1") << QList<StoredRow>{row(".VerboseLevel", {QVariant()}, "int")}
                                                << ".VerboseLevel" << QVariantList{1} << QVariantList{1};
    QVariantList slopes{1.5, 1.5, QVariant(), 1.5, 1.5, 1.5, 1.5, 1.5, 1.5, 1.5};
    QVariantList slopesInForce = slopes;
    slopesInForce[2] = 1.0;
    QTest::newRow("slope NULL keeps 1") << QList<StoredRow>{row(".Actuator.Scaling.Slopes", slopes, "double")}
                                        << ".Actuator.Scaling.Slopes" << slopesInForce << slopesInForce;
    QVariantList offsets{5.0, QVariant(), 5.0, 5.0, 5.0, 5.0, 5.0, 5.0, 5.0, 5.0};
    QVariantList offsetsInForce = offsets;
    offsetsInForce[1] = 0.0;
    QTest::newRow("offset NULL keeps 0") << QList<StoredRow>{row(".Actuator.Scaling.Offsets", offsets, "double")}
                                         << ".Actuator.Scaling.Offsets" << offsetsInForce << offsetsInForce;
    QTest::newRow("verbose level 7 falls back to 1") << QList<StoredRow>{row(".VerboseLevel", {7}, "int")}
                                                     << ".VerboseLevel" << QVariantList{1} << QVariantList{1};
    // A switch (taken from a client while the link ran) is no system type, count or limit: Qt
    // would read it as 0 or 1, a dilution system, a single zone, the smallest dead band.
    QTest::newRow("system type stored as a switch keeps 1")
        << QList<StoredRow>{row(".System.Type", {false}, "bool")} << ".System.Type" << QVariantList{1}
        << QVariantList{1};
    QTest::newRow("zones stored as a switch becomes 10")
        << QList<StoredRow>{row(".NbrZones", {true}, "bool")} << ".NbrZones" << QVariantList{10}
        << QVariantList{10};
    QTest::newRow("retries stored as a switch keep the default 10")
        << QList<StoredRow>{row(".Setpoint.RetriesMax", {true}, "bool")} << ".Setpoint.RetriesMax"
        << QVariantList{10} << QVariantList{10};
    QTest::newRow("dead band stored as a switch keeps 2")
        << QList<StoredRow>{row(".Setpoint.Deadband", {true}, "bool")} << ".Setpoint.Deadband"
        << QVariantList{2.0} << QVariantList{2.0};
    // A switch is no level: off would silence the link's trace for good.
    QTest::newRow("verbose level stored as a switch keeps 1")
        << QList<StoredRow>{row(".VerboseLevel", {false}, "bool")} << ".VerboseLevel" << QVariantList{1}
        << QVariantList{1};
    QTest::newRow("A01:1 on a dilution system is generated anew")
        << QList<StoredRow>{row(".System.Type", {0}, "int"), row(".Actuator.Mapping", a01, "QString")}
        << ".Actuator.Mapping" << d01 << d01;
    QTest::newRow("D05:2 on a dilution system is kept")
        << QList<StoredRow>{row(".System.Type", {0}, "int"), row(".Actuator.Mapping", d05, "QString")}
        << ".Actuator.Mapping" << d05 << d05;
    // A stored mapping naming one actuator for two zones: the first zone keeps it, and the store
    // no longer names it twice, so no later start hands it to the other zone.
    QVariantList twice = d05;
    twice[6] = d05.at(0);
    QVariantList twiceInForce = d05;
    twiceInForce[6] = QString();
    // Bank 2 on line 2 while there is one link: line 2 reaches line 1 for now, and the entries
    // stay for when the links are raised.
    QVariantList twoBanks;
    for (const QString& e : generated(QLatin1Char('D'), 2, 10))
        twoBanks << e;
    QTest::newRow("two banks on one link keep the generated mapping")
        << QList<StoredRow>{row(".System.Type", {0}, "int"), row(".NbrBanks", {2}, "int")} << ".Actuator.Mapping"
        << twoBanks << twoBanks;
    QTest::newRow("an actuator stored for two zones stays with the first")
        << QList<StoredRow>{row(".System.Type", {0}, "int"), row(".Actuator.Mapping", twice, "QString")}
        << ".Actuator.Mapping" << twiceInForce << twiceInForce;
}

void TestDe485Settings::storedValues()
{
    QFETCH(QList<StoredRow>, stored);
    QFETCH(QString, setting);
    QFETCH(QVariantList, inForce);
    QFETCH(QVariantList, writtenBack);

    PlatformHarness harness;
    const QString db = harness.tempPath() + QStringLiteral("/de1.de485tcpip.db");
    tarl::PLUGINID first = 0;
    startLink(harness, QStringLiteral("de1"), db, &first);
    harness.unload(first);
    {
        StoredSettings settings(db);
        for (const StoredRow& r : stored)
            QVERIFY(settings.store(r.setting, r.values, r.type));
    }
    // As many line addresses on loopback as the load will have lines.
    if (setting == QLatin1String(".System.NbrLinks"))
        QVERIFY(storeLineAddresses(db, QVector<QString>(inForce.value(0).toInt(), closedLoopbackLine()).toList()));
    tarl::PLUGINID second = 0;
    de485::DE485TcpIp* plugin = startLink(harness, QStringLiteral("de1"), db, &second);
    const QString name = QStringLiteral("de1.DE485") + setting;
    QTRY_COMPARE_WITH_TIMEOUT(toList(valuesOf(harness, name)), inForce, 30000);

    if (setting == QLatin1String(".System.Type") && inForce.value(0).toInt() == 3) {
        // A scanner interface: no actuator settings, databoxes, correlation values, no lines.
        QVERIFY(harness.waitForPublication(QStringLiteral("de1.DE485.NbrDataboxes"), 3000));
        QVERIFY(harness.waitForPublication(QStringLiteral("de1.DE485.Correlation.SensorValue"), 3000));
        QVERIFY(harness.waitForPublication(QStringLiteral("de1.DE485.Correlation.ProfileValue"), 3000));
        for (const char* absent : {".NbrBanks", ".NbrZones", ".Actuator.Mapping", ".Setpoint.Deadband",
                                   ".Actuator.Scaling.Slopes"})
            QVERIFY2(!harness.waitForPublication(QStringLiteral("de1.DE485") + absent, 0), absent);
        withInstance(plugin, [](de485::DE485TcpIpInstance* inst) { QVERIFY(!inst->transceiver(0)); });
    }
    harness.unload(second);
    StoredSettings settings(db);
    QCOMPARE(settings.last(setting), writtenBack);
}

// The switches that are not written back: what the link runs with, read from what is stored.
void TestDe485Settings::storedSwitches_data()
{
    QTest::addColumn<QString>("setting");
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<QString>("type");
    QTest::addColumn<bool>("on");
    const QVariant off = QStringLiteral("off");
    const QVariant no = QStringLiteral("no");
    const QVariant yes = QStringLiteral("yes");
    QTest::newRow("simulation off") << ".Simulation.Enable" << off << "QString" << false;
    QTest::newRow("simulation no") << ".Simulation.Enable" << no << "QString" << false;
    QTest::newRow("simulation TRUE") << ".Simulation.Enable" << QVariant(QStringLiteral("TRUE")) << "QString"
                                     << true;
    QTest::newRow("simulation 1") << ".Simulation.Enable" << QVariant(1) << "int" << true;
    QTest::newRow("join banks yes") << ".JoinBanksToOne" << yes << "QString" << false;
    QTest::newRow("join banks true") << ".JoinBanksToOne" << QVariant(true) << "bool" << true;
    QTest::newRow("minimal protocol disabled")
        << ".MinimalProtocolOnly" << QVariant(QStringLiteral("disabled")) << "QString" << false;
    QTest::newRow("minimal protocol 0") << ".MinimalProtocolOnly" << QVariant(QStringLiteral("0")) << "QString"
                                        << false;
}

void TestDe485Settings::storedSwitches()
{
    QFETCH(QString, setting);
    QFETCH(QVariant, stored);
    QFETCH(QString, type);
    QFETCH(bool, on);

    PlatformHarness harness;
    de485::DE485TcpIp* plugin = startWith(harness, {StoredRow{setting, {stored}, type}});
    bool inForce = !on;
    withInstance(plugin, [&](de485::DE485TcpIpInstance* inst) {
        if (setting == QLatin1String(".Simulation.Enable"))
            inForce = inst->isSimulationEnabled();
        else if (setting == QLatin1String(".JoinBanksToOne"))
            inForce = inst->joinsBanks();
        else
            inForce = inst->minimalProtocol();
    });
    QCOMPARE(inForce, on);
}

void TestDe485Settings::linkedSettingLeftToItsSource_data()
{
    QTest::addColumn<QString>("setting");
    QTest::addColumn<int>("sourceType");
    QTest::addColumn<QVariant>("sourceValue");

    QTest::newRow("dead band beyond its range") << ".Setpoint.Deadband" << int(QVariant::Double) << QVariant(50.0);
    QTest::newRow("delta max below its range") << ".Setpoint.DeltaMax" << int(QVariant::Double) << QVariant(1.0);
    QTest::newRow("dead band not finite") << ".Setpoint.Deadband" << int(QVariant::Double)
                                          << QVariant(std::numeric_limits<double>::quiet_NaN());
    QTest::newRow("retries beyond their range") << ".Setpoint.RetriesMax" << int(QVariant::Int) << QVariant(500);
    QTest::newRow("time-outs below their range") << ".Status.TimeoutsMax" << int(QVariant::Int) << QVariant(0);
    QTest::newRow("zones beyond their range") << ".NbrZones" << int(QVariant::Int) << QVariant(300);
    QTest::newRow("banks beyond their range") << ".NbrBanks" << int(QVariant::Int) << QVariant(12);
    QTest::newRow("links beyond their range") << ".System.NbrLinks" << int(QVariant::Int) << QVariant(9);
    QTest::newRow("system type beyond its range") << ".System.Type" << int(QVariant::Int) << QVariant(7);
    // A mapping whose first actuator names another system's letter is generated anew at the
    // start; the generated one runs the link, but it is not sent on into the source.
    QTest::newRow("mapping of another letter") << ".Actuator.Mapping" << int(QVariant::String)
                                               << QVariant(QStringLiteral("X01:1"));
}

// A setting that an installer linked to another plug-in's publication follows that source. A
// value the link does not take at its start is left there: writing the value in force back would
// send it on to the source, over the value the source holds.
void TestDe485Settings::linkedSettingLeftToItsSource()
{
    QFETCH(QString, setting);
    QFETCH(int, sourceType);
    QFETCH(QVariant, sourceValue);

    PlatformHarness harness;
    const QString db = harness.tempPath() + QStringLiteral("/de1.de485tcpip.db");
    tarl::PLUGINID id = 0;
    startLink(harness, QStringLiteral("de1"), db, &id);
    QVERIFY(harness.waitForPublication(QStringLiteral("de1.DE485.Link.Settings"), 30000));
    const QString inForce = valuesOf(harness, QStringLiteral("de1.DE485") + setting).value(0).toString();
    harness.unload(id);
    QVERIFY(tarl::test::linkRow(db, setting, QStringLiteral("machine.Value")));

    tarl::PLUGINID machineId = 0;
    auto* machine = tarl::test::startLinkSource(harness, QStringLiteral("machine"), sourceType, sourceValue,
                                                &machineId);
    de485::DE485TcpIp* plugin = startLink(harness, QStringLiteral("de1"), db, &id);
    QVERIFY(harness.waitForPublication(QStringLiteral("de1.DE485.Link.Settings"), 30000));
    // The setting shows what its source holds; a number that is none stops at the link, and the
    // setting keeps the value in force.
    const bool noNumber = sourceValue.userType() == QMetaType::Double && !std::isfinite(sourceValue.toDouble());
    if (!noNumber)
        QTRY_COMPARE_WITH_TIMEOUT(valuesOf(harness, QStringLiteral("de1.DE485") + setting).value(0).toString(),
                                  sourceValue.toString(), 30000);
    const QString written = tarl::test::writtenIntoSource(plugin, machine, sourceValue);
    QVERIFY2(written.isEmpty(), qPrintable(written));
    if (noNumber)
        QCOMPARE(valuesOf(harness, QStringLiteral("de1.DE485") + setting).value(0).toString(), inForce);
    harness.unload(id);
    harness.unload(machineId);
}

void TestDe485Settings::helpPageAndPictures()
{
    de485::DE485TcpIp plugin;
    plugin.SetLocalPluginFileName(QStringLiteral("/opt/tarn/plugins/tarnde485tcpip.so"));
    QCOMPARE(plugin.GetHelpHTMLFile(), QStringLiteral("de485tcpip/de485tcpip.html"));
    QCOMPARE(plugin.RequestLocalPluginDesc(), QStringLiteral("DE Dilution + Slice Lip TCPIP/Comm"));
    QFile page(QStringLiteral(":/") + plugin.GetHelpHTMLFile());
    QVERIFY(page.open(QIODevice::ReadOnly));
    const QByteArray html = page.readAll();
    QVERIFY(html.contains("NETRS2321E"));
    QVERIFY(html.contains("web browser"));
    for (const char* picture : {":/de485tcpip/de485tcpip.png", ":/de485tcpip/de485tcpip_setup.jpg"}) {
        QVERIFY2(QFile::exists(QLatin1String(picture)), picture);
        QVERIFY2(html.contains(QByteArray("qrc") + picture), picture);
    }
}

QTEST_MAIN(TestDe485Settings)
#include "tst_de485settings.moc"
