// The sixty publications of the steam-box link: names, kinds, shapes, defaults and descriptions
// as documented (also those whose text names another default), what is kept over a restart, the
// settings checked at construction, the prefix word, and simulation mode at load.

#include "tmodbusfixture.h"

#include "bridge/bridgepublication.h"
#include "linkedrow.h"
#include "messagecapture.h"
#include "publication.h"
#include "storedsetting.h"
#include "subscription.h"

#include <QSignalSpy>
#include <QtTest>

#include <algorithm>
#include <cmath>
#include <limits>

using namespace tmodbustest;

namespace {

// Shapes: "1", "N" (zones), "S" (slaves) or a number.
struct PubRow {
    const char* suffix;
    char kind; // S, T, R, C, L
    int type;
    const char* columns;
    const char* rows;
    QVariant def; // every element; invalid where the default is checked apart
    const char* description;
};

const PubRow pubRows[] = {
    {".Link.Settings", 'S', QMetaType::QString, "1", "1", QStringLiteral("COM2,38400,N,8,1"),
     "TModBus actuator: link settings of Modbus serial link [COM2,38400,N,8,1]"},
    {".Link.PollCycle", 'S', QMetaType::Int, "1", "1", 10000,
     "TModBus actuator: polling cycle time [5s], determines the global actuator polling"},
    {".Link.Timeout", 'S', QMetaType::Int, "1", "1", 10000,
     "TModBus actuator: link timeout [10000ms], determines receive timeout checking when waiting for a reply "
     "from the actuators"},
    {".Setup.ActuatorSystem", 'S', QMetaType::Int, "1", "1", 40,
     "TModBus actuator setup data: actuator system type [21=Valmet/Metso steambox]"},
    {".Setup.NbrZones", 'S', QMetaType::Int, "1", "1", 8,
     "TModBus actuator setup data: link's number of zones [8]"},
    {".Setup.GroupSize", 'S', QMetaType::Int, "1", "1", 8,
     "TModBus actuator setup data: group size per slave [8]"},
    {".Setup.AddressTable", 'T', QMetaType::Int, "1", "N", QVariant(),
     "TModBus actuator setup data: address assignment table"},
    {".Setup.SimulationMode", 'S', QMetaType::Bool, "1", "1", false,
     "TModBus actuator setup data: simulation mode for actuator communication [false]"},
    {".Setup.PositionSlope", 'S', QMetaType::Double, "1", "1", 100.0,
     "TModBus actuator setup data: slope for position scaling [100.0]"},
    {".Setup.PositionOffset", 'S', QMetaType::Double, "1", "1", 0.0,
     "TModBus actuator setup data: offset for position scaling [0.0]"},
    {".Setup.PositionMinimum", 'S', QMetaType::Double, "1", "1", 0.0,
     "TModBus actuator setup data: minimum actuator position [0.0]"},
    {".Setup.PositionMaximum", 'S', QMetaType::Double, "1", "1", 100.0,
     "TModBus actuator setup data: maximum actuator position [100.0]"},
    {".Setup.PositionDeadBand", 'S', QMetaType::Double, "1", "1", 0.5,
     "TModBus actuator setup data: actuator position deadband [0.5]"},
    {".Set.Position", 'T', QMetaType::Double, "N", "1", 0.0,
     "TModBus actuator setup data: position setpoint [%]"},
    {".Set.Command", 'C', QMetaType::Int, "N", "1", 10, "TModBus actuator setup data: command"},
    {".Set.ResetFaults", 'T', QMetaType::Int, "N", "1", 0,
     "TModBus actuator setup data: reset faults [0], 1 activates, per zone"},
    {".Set.ZeroDrift", 'T', QMetaType::Int, "N", "1", 0,
     "TModBus actuator setup data: zero drift [0], 1 activates, per zone"},
    {".Set.AutoResetEnable", 'T', QMetaType::Int, "N", "1", 1,
     "TModBus actuator setup data: auto reset enable [1], 1 activates, per zone"},
    {".Set.AutoResetManual", 'T', QMetaType::Int, "N", "1", 0,
     "TModBus actuator setup data: auto reset manual [0], rising edge activates, per zone"},
    {".Set.ExtraPulsesFaultLimit", 'T', QMetaType::Int, "N", "1", 4,
     "TModBus actuator setup data: extra pulses fault limit [4], per zone"},
    {".Set.OpenOrCloseStopLimit", 'T', QMetaType::Int, "N", "1", 2000,
     "TModBus actuator setup data: open or close stop limit [2000ms], per zone"},
    {".Set.DriftAlarmLimit", 'T', QMetaType::Int, "N", "1", 5,
     "TModBus actuator setup data: drift alarm limit [5], per zone"},
    {".Set.SetOpenAlarmLimit", 'T', QMetaType::Double, "N", "1", 95.0,
     "TModBus actuator setup data: open alarm limit [95%], per zone"},
    {".Set.StartCalibration", 'T', QMetaType::Int, "N", "1", 0,
     "TModBus actuator setup data: start calibration, rising edge activates, per zone"},
    {".Set.StopCalibration", 'T', QMetaType::Int, "N", "1", 0,
     "TModBus actuator setup data: stop calibration, rising edge activates, per zone"},
    {".Set.PulseControlEnable", 'T', QMetaType::Int, "N", "1", 1,
     "TModBus actuator setup data: pulse control enable [1], per zone"},
    {".Set.Hysteresis", 'T', QMetaType::Double, "N", "1", 0.9,
     "TModBus actuator setup data: hysteresis [0.9%], per zone"},
    {".Set.MotorSpeed", 'T', QMetaType::Double, "N", "1", 2.0,
     "TModBus actuator setup data: motor speed [2.0 rps], per zone"},
    {".Set.PulsesFullStroke", 'T', QMetaType::Int, "N", "1", 300,
     "TModBus actuator setup data: pulses full stroke [300], per zone"},
    {".Set.BeamPosition", 'T', QMetaType::Int, "N", "1", 1,
     "TModBus actuator setup data: beam position, 0=open, 1=closed, per zone"},
    {".Set.Parameter.16", 'T', QMetaType::Int, "S", "1", 0,
     "TModBus actuator setup data: parameter 16 [0], per slave, so far unknown functionality"},
    {".Set.Parameter.17", 'T', QMetaType::Int, "S", "1", 50,
     "TModBus actuator setup data: parameter 17 [50], per slave, so far unknown functionality"},
    {".Set.Parameter.18", 'T', QMetaType::Int, "S", "1", 100,
     "TModBus actuator setup data: parameter 18 [100], per slave, so far unknown functionality"},
    {".Setup.Items", 'L', QMetaType::QString, "33", "1", QVariant(),
     "TModBus actuator: setup items required for this plugin"},
    {".Link.Connected", 'R', QMetaType::Bool, "1", "1", QVariant(),
     "TModBus actuator: link status of Modbus serial link"},
    {".Link.HeartBeat", 'R', QMetaType::Int, "1", "1", QVariant(),
     "TModBus actuator: link heart beat, increments every second and wraps around at 100"},
    {".AlarmData", 'R', QMetaType::Int, "600", "1", 0,
     "TModBus actual data: alarm data with fixed assignments for all actuator alarms, 0 = general alarms, "
     "1-500 = zone alarms, 501-564 = controller alarms, 565-599 = spare alarms"},
    {".Act.Position", 'R', QMetaType::Double, "N", "1", 0.0,
     "TModBus actuator actual data: position feedback [%]"},
    {".Act.Status", 'R', QMetaType::Int, "N", "1", 0, "TModBus actuator actual data: actuator status"},
    {".Act.StatusBits", 'R', QMetaType::Int, "N", "1", 0,
     "TModBus actuator actual data: status bits. Please see the appropriate documentation"},
    {".Act.Availability", 'R', QMetaType::Int, "N", "1", 0,
     "TModBus actuator actual data: availability, per zone, bit mask in actual status bits: 0x0001"},
    {".Act.DoesNotCalibrate", 'R', QMetaType::Int, "N", "1", 0,
     "TModBus actuator actual data: does not calibrate, per zone, bit mask in actual status bits: 0x0002"},
    {".Act.CloseStopFault", 'R', QMetaType::Int, "N", "1", 0,
     "TModBus actuator actual data: close stop fault, per zone, bit mask in actual status bits: 0x0004"},
    {".Act.ExtraPulsesFault", 'R', QMetaType::Int, "N", "1", 0,
     "TModBus actuator actual data: extra pulses fault, per zone, bit mask in actual status bits: 0x0008"},
    {".Act.OpenStopFault", 'R', QMetaType::Int, "N", "1", 0,
     "TModBus actuator actual data: open stop fault, per zone, bit mask in actual status bits: 0x0010"},
    {".Act.GeneralFault", 'R', QMetaType::Int, "N", "1", 0,
     "TModBus actuator actual data: general fault, per zone, bit mask in actual status bits: 0x0020"},
    {".Act.CalibrationOn", 'R', QMetaType::Int, "N", "1", 0,
     "TModBus actuator actual data: calibration on, per zone, bit mask in actual status bits: 0x0040"},
    {".Act.EceCommStatus", 'R', QMetaType::Int, "N", "1", 0,
     "TModBus actuator actual data: ECE communication status, per zone, bit mask in actual status bits: "
     "0x0080"},
    {".Act.DriftAlarm", 'R', QMetaType::Int, "N", "1", 0,
     "TModBus actuator actual data: drift alarm, per zone, bit mask in actual status bits: 0x0100"},
    {".Act.NotCalibrated", 'R', QMetaType::Int, "N", "1", 0,
     "TModBus actuator actual data: not calibrated, per zone, bit mask in actual status bits: 0x0200"},
    {".Act.Drifting", 'R', QMetaType::Int, "N", "1", 0, "TModBus actuator actual data: drifting, per zone"},
    {".Act.DriftingMin", 'R', QMetaType::Int, "N", "1", 0,
     "TModBus actuator actual data: drifting minimum, per zone"},
    {".Act.DriftingMax", 'R', QMetaType::Int, "N", "1", 0,
     "TModBus actuator actual data: drifting maximum, per zone"},
    {".Act.OpenLimit", 'R', QMetaType::Int, "N", "1", 300,
     "TModBus actuator actual data: open limit, per zone"},
    {".Act.OpenLimitMin", 'R', QMetaType::Int, "N", "1", 300,
     "TModBus actuator actual data: open limit minimum, per zone"},
    {".Act.OpenLimitMax", 'R', QMetaType::Int, "N", "1", 300,
     "TModBus actuator actual data: open limit maximum, per zone"},
    {".Act.DriftInAutoReset", 'R', QMetaType::Int, "N", "1", 0,
     "TModBus actuator actual data: drift in autoreset, per zone"},
    {".Act.Temperature", 'R', QMetaType::Double, "N", "1", 35.0,
     "TModBus actuator actual data: slave board temperature, per zone"},
    {".Act.Voltage", 'R', QMetaType::Double, "N", "1", 24.0,
     "TModBus actuator actual data: slave board voltage, per zone"},
    {".Act.VoltageMin", 'R', QMetaType::Double, "N", "1", 23.5,
     "TModBus actuator actual data: slave board voltage minimum, per zone"},
};

int shape(const char* text, int zones, int slaves)
{
    const QByteArray t(text);
    if (t == "N")
        return zones;
    if (t == "S")
        return slaves;
    return t.toInt();
}

// Loads with no link (an empty link text) so no connection attempt disturbs the test.
const QMap<QString, QVariant> noLink{{QStringLiteral(".Link.Settings"), QString()}};

} // namespace

class TestTModBusPublications : public QObject, public Fixture {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void initTestCase();
    void publications();
    void creationOrderAndItems();
    void defaultsAtFirstLoad();
    void keptOverRestart_data();
    void keptOverRestart();
    void emptyRequestOverNothingInForce_data();
    void emptyRequestOverNothingInForce();
    void requestThatIsNoValueKeptForTheNextLoad_data();
    void requestThatIsNoValueKeptForTheNextLoad();
    void whatOnlyThePlugInWritesRefusesRequests_data();
    void whatOnlyThePlugInWritesRefusesRequests();
    void construction_data();
    void construction();
    void storedRowOfAnotherType_data();
    void storedRowOfAnotherType();
    void storedNullIsNoValue_data();
    void storedNullIsNoValue();
    void storedTableOfAnotherLength_data();
    void storedTableOfAnotherLength();
    void storedTableRowTwice();
    void storedLinkTextOfAnotherType_data();
    void storedLinkTextOfAnotherType();
    void alarmDataTakesWholeNumbers_data();
    void alarmDataTakesWholeNumbers();
    void shapeFollowsZoneCount();
    void layoutChangedWhileRunning();
    void twoLinksSideBySide();
    void prefixWord_data();
    void prefixWord();
    void prefixWordOfTwoHolders_data();
    void prefixWordOfTwoHolders();
    void simulationAtLoad();
    void simulationAtTheLargestRange();
    void simulationOnStoredSetpoints();
    void addressTableOfOneColumnOverRestart();
    void settingRequestedAsTheLinkUnloads();
    void unloadPublishesLinkDown();
    void helpPageAndIcon();
    void refusedValueNotStored_data();
    void refusedValueNotStored();
    void linkedSettingLeftToItsSource_data();
    void linkedSettingLeftToItsSource();
    void linkedSettingWithoutItsSource_data();
    void linkedSettingWithoutItsSource();
    void settingLinkedWithinTheLink_data();
    void settingLinkedWithinTheLink();
};

void TestTModBusPublications::initTestCase()
{
    // Thousands of trace lines would hide the test's own output.
    QLoggingCategory::setFilterRules(QStringLiteral("tarn.*.info=false\ntarn.*.debug=false"));
}

void TestTModBusPublications::init()
{
    freshHarness();
}

void TestTModBusPublications::cleanup()
{
    dropHarness();
}

void TestTModBusPublications::publications()
{
    store({{QStringLiteral(".Link.Settings"), QString()}, {QStringLiteral(".Setup.NbrZones"), 20}});
    load();
    const int zones = 20, slaves = 3;
    for (const PubRow& r : pubRows) {
        const QByteArray suffix(r.suffix);
        const Observed o = observe(QString::fromLatin1(r.suffix));
        QVERIFY2(o.found, r.suffix);
        QVERIFY2(o.property.description == QString::fromUtf8(r.description), r.suffix);
        QVERIFY2(o.property.columns == shape(r.columns, zones, slaves), r.suffix);
        QVERIFY2(o.property.rows == shape(r.rows, zones, slaves), r.suffix);
        QVERIFY2(int(o.property.type) == r.type, r.suffix);
        QVERIFY2(o.property.global, r.suffix);
        if (!r.def.isValid())
            continue;
        QVERIFY2(o.values.size() == o.property.columns * o.property.rows, r.suffix);
        for (const QVariant& v : o.values) {
            if (suffix == ".Link.Settings")
                QVERIFY2(v.toString().isEmpty(), r.suffix); // stored empty by this test
            else if (suffix == ".Setup.NbrZones")
                QCOMPARE(v.toInt(), 20);
            else if (r.type == QMetaType::Double)
                QVERIFY2(v.toDouble() == r.def.toDouble(), r.suffix);
            else
                QVERIFY2(v.toString() == r.def.toString(), r.suffix);
        }
    }
}

void TestTModBusPublications::creationOrderAndItems()
{
    store(noLink);
    load();
    const QList<tarl::Publication*> made = in()->publications();
    QCOMPARE(made.size(), 60);
    for (int i = 0; i < 60; ++i)
        QCOMPARE(made.at(i)->getName(), full(QString::fromLatin1(pubRows[i].suffix)));
    const TarnVArray items = values(QStringLiteral(".Setup.Items"));
    QCOMPARE(items.size(), 33);
    for (int i = 0; i < 33; ++i)
        QCOMPARE(items.at(i).toString(), full(QString::fromLatin1(pubRows[i].suffix)));
    QCOMPARE(observe(QStringLiteral(".Setup.Items")).lastUpdater.toString(), QStringLiteral("publisher"));
    const TarnVArray addresses = values(QStringLiteral(".Setup.AddressTable"));
    QCOMPARE(addresses.size(), 8);
    for (int k = 0; k < 8; ++k)
        QCOMPARE(addresses.at(k).toInt(), k + 1);
}

void TestTModBusPublications::defaultsAtFirstLoad()
{
    load(QStringLiteral("null"));
    QCOMPARE(value(QStringLiteral(".Link.Settings")).toString(), QStringLiteral("COM2,38400,N,8,1"));
    QCOMPARE(value(QStringLiteral(".Link.PollCycle")).toInt(), 10000);
    QCOMPARE(values(QStringLiteral(".Set.Position")).size(), 8);
    QCOMPARE(in()->slaveCount, 1);
    QCOMPARE(in()->pollInterval(), 10000);
    QCOMPARE(in()->reconnectInterval(), 10000);
    // No port "COM2" here: the attempt at load failed and left the link down.
    QCOMPARE(value(QStringLiteral(".Link.Connected")).toBool(), false);
    QVERIFY(!in()->GetModbusContext());
}

void TestTModBusPublications::keptOverRestart_data()
{
    QTest::addColumn<QString>("suffix");
    QTest::addColumn<QVariant>("written");
    QTest::addColumn<QVariant>("afterRestart");
    QTest::newRow("table setting kept") << ".Set.Hysteresis" << QVariant(1.5) << QVariant(1.5);
    QTest::newRow("scalar setting kept") << ".Setup.PositionOffset" << QVariant(2.0) << QVariant(2.0);
    // One column of a row per zone, and one element per slave: kept in the shape made at load.
    QTest::newRow("address table kept") << ".Setup.AddressTable" << QVariant(7) << QVariant(7);
    QTest::newRow("slave parameter kept") << ".Set.Parameter.17" << QVariant(75) << QVariant(75);
    QTest::newRow("time-out kept") << ".Link.Timeout" << QVariant(2500) << QVariant(2500);
    QTest::newRow("command not carried over") << ".Set.Command" << QVariant(3) << QVariant(10);
    // The actuator status is the run-time data others may set; what the boards report refuses writes.
    QTest::newRow("run-time data not carried over") << ".Act.Status" << QVariant(3) << QVariant(0);
    QTest::newRow("alarm data not carried over") << ".AlarmData" << QVariant(1) << QVariant(0);
}

void TestTModBusPublications::keptOverRestart()
{
    QFETCH(QString, suffix);
    QFETCH(QVariant, written);
    QFETCH(QVariant, afterRestart);
    compareOverRestart(noLink, suffix, written, afterRestart);
}

void TestTModBusPublications::emptyRequestOverNothingInForce_data()
{
    QTest::addColumn<QString>("suffix");
    QTest::addColumn<int>("index");
    QTest::addColumn<QVariant>("inForce");
    QTest::addColumn<bool>("typed"); // the empty value of the publication's type, else no value at all
    const struct {
        const char* name;
        const char* suffix;
        int index;
        QVariant inForce;
    } rows[] = {
        {"simulation off", ".Setup.SimulationMode", 0, QVariant(false)},
        {"offset 0", ".Setup.PositionOffset", 0, QVariant(0.0)},
        {"minimum 0", ".Setup.PositionMinimum", 0, QVariant(0.0)},
        {"dead band 0", ".Setup.PositionDeadBand", 0, QVariant(0.0)},
        {"setpoint 0", ".Set.Position", 2, QVariant(0.0)},
        {"hysteresis 0", ".Set.Hysteresis", 1, QVariant(0.0)},
        {"reset faults 0", ".Set.ResetFaults", 3, QVariant(0)},
        {"pulse control 0", ".Set.PulseControlEnable", 1, QVariant(0)},
        {"parameter 16 0", ".Set.Parameter.16", 0, QVariant(0)},
        {"address 0", ".Setup.AddressTable", 4, QVariant(0)},
    };
    for (const auto& r : rows) {
        QTest::newRow(r.name) << r.suffix << r.index << r.inForce << false;
        QTest::addRow("%s, empty of its type", r.name) << r.suffix << r.index << r.inForce << true;
    }
}

// Qt calls an empty value of a type equal to its 0 or false: a request of nothing over such a
// value in force must not be left standing, stored, to give the default at the next load.
void TestTModBusPublications::emptyRequestOverNothingInForce()
{
    QFETCH(QString, suffix);
    QFETCH(int, index);
    QFETCH(QVariant, inForce);
    QFETCH(bool, typed);
    store(noLink);
    load();
    request(suffix, TarnVArray{inForce}, index);
    QCOMPARE(values(suffix).value(index).toString(), inForce.toString());
    request(suffix, TarnVArray{typed ? QVariant(inForce.type()) : QVariant()}, index);
    unload();
    load();
    QCOMPARE(values(suffix).value(index).toString(), inForce.toString());
    QVERIFY(!values(suffix).value(index).isNull());
}

// The settings read only at load take a change for the next load. A request of no value, or of
// another kind of value, is none: stored, it would be read as no link (or the host "nan"), or as
// a count out of range whose default drops the stored per-zone tables. The value that stood is
// kept and shown.
void TestTModBusPublications::requestThatIsNoValueKeptForTheNextLoad_data()
{
    QTest::addColumn<QString>("suffix");
    QTest::addColumn<QVariant>("stood");
    QTest::addColumn<QVariant>("refused");
    QTest::newRow("zone count") << ".Setup.NbrZones" << QVariant(20) << QVariant();
    QTest::newRow("zone count, an empty number")
        << ".Setup.NbrZones" << QVariant(20) << QVariant(QVariant::Int);
    QTest::newRow("group size") << ".Setup.GroupSize" << QVariant(4) << QVariant();
    QTest::newRow("actuator system") << ".Setup.ActuatorSystem" << QVariant(21) << QVariant();
    // A name no address reads from: the next load makes no connection anywhere.
    QTest::newRow("link text") << ".Link.Settings" << QVariant(QStringLiteral("steambox:502")) << QVariant();
    QTest::newRow("zone count 12.5") << ".Setup.NbrZones" << QVariant(20) << QVariant(12.5);
    QTest::newRow("zone count NaN") << ".Setup.NbrZones" << QVariant(20) << QVariant(qQNaN());
    QTest::newRow("zone count 'abc'") << ".Setup.NbrZones" << QVariant(20) << QVariant(QStringLiteral("abc"));
    QTest::newRow("zone count '1e400'")
        << ".Setup.NbrZones" << QVariant(20) << QVariant(QStringLiteral("1e400"));
    QTest::newRow("group size 2.5") << ".Setup.GroupSize" << QVariant(4) << QVariant(2.5);
    // A switch is no count, though Qt reads on as 1: a box of one zone, the stored tables dropped.
    QTest::newRow("zone count a switch") << ".Setup.NbrZones" << QVariant(20) << QVariant(true);
    QTest::newRow("group size a switch") << ".Setup.GroupSize" << QVariant(4) << QVariant(true);
    QTest::newRow("link text NaN") << ".Link.Settings" << QVariant(QStringLiteral("steambox:502"))
                                   << QVariant(qQNaN());
    QTest::newRow("link text a number")
        << ".Link.Settings" << QVariant(QStringLiteral("steambox:502")) << QVariant(5);
    // An empty text is a link text: no link.
    QTest::newRow("empty link text taken")
        << ".Link.Settings" << QVariant(QStringLiteral("steambox:502")) << QVariant(QString());
}

void TestTModBusPublications::requestThatIsNoValueKeptForTheNextLoad()
{
    QFETCH(QString, suffix);
    QFETCH(QVariant, stood);
    QFETCH(QVariant, refused);
    store({{QStringLiteral(".Link.Settings"), QString()}, {QStringLiteral(".Setup.NbrZones"), 20}});
    load();
    request(suffix, TarnVArray{stood});
    request(QStringLiteral(".Set.Hysteresis"), TarnVArray{1.5}, 15);
    request(suffix, TarnVArray{refused});
    const bool aText = suffix == QLatin1String(".Link.Settings") && refused.type() == QVariant::String;
    const QString expected = aText ? refused.toString() : stood.toString();
    QCOMPARE(value(suffix).toString(), expected);
    unload();
    load();
    QCOMPARE(value(suffix).toString(), expected);
    QCOMPARE(in()->zoneCount, 20);
    QCOMPARE(values(QStringLiteral(".Set.Hysteresis")).value(15).toDouble(), 1.5);
}

void TestTModBusPublications::whatOnlyThePlugInWritesRefusesRequests_data()
{
    QTest::addColumn<QString>("suffix");
    QTest::addColumn<QVariant>("written");
    QTest::addColumn<bool>("simulated");
    QTest::newRow("items") << ".Setup.Items" << QVariant(QStringLiteral("changed")) << false;
    // The line status and the heart beat are the link's alone: a watcher takes what they hold
    // for the line's own.
    QTest::newRow("line that is down shown connected") << ".Link.Connected" << QVariant(true) << false;
    QTest::newRow("line status emptied") << ".Link.Connected" << QVariant(QVariant::Bool) << false;
    QTest::newRow("simulated line shown down") << ".Link.Connected" << QVariant(false) << true;
    QTest::newRow("heart beat counted by another") << ".Link.HeartBeat" << QVariant(99) << false;
    QTest::newRow("heart beat emptied") << ".Link.HeartBeat" << QVariant(QVariant::Int) << false;
    // What the boards report is theirs alone: written by another, a position, a fault or a
    // temperature would stand as the actuator's own, for good while the line is down.
    QTest::newRow("position feedback written by another") << ".Act.Position" << QVariant(55.0) << false;
    QTest::newRow("simulated position feedback written by another") << ".Act.Position" << QVariant(55.0) << true;
    QTest::newRow("status bits cleared by another") << ".Act.StatusBits" << QVariant(0x20) << false;
    QTest::newRow("general fault emptied") << ".Act.GeneralFault" << QVariant(QVariant::Int) << false;
    QTest::newRow("temperature written by another") << ".Act.Temperature" << QVariant(90.0) << false;
    QTest::newRow("voltage minimum written by another") << ".Act.VoltageMin" << QVariant(0.0) << false;
}

void TestTModBusPublications::whatOnlyThePlugInWritesRefusesRequests()
{
    QFETCH(QString, suffix);
    QFETCH(QVariant, written);
    QFETCH(bool, simulated);
    QMap<QString, QVariant> settings = noLink;
    if (simulated)
        settings.insert(QStringLiteral(".Setup.SimulationMode"), true);
    store(settings);
    load();
    const TarnVArray before = values(suffix);
    QVERIFY(!before.isEmpty());
    request(suffix, TarnVArray{written});
    const TarnVArray after = values(suffix);
    QCOMPARE(after.size(), before.size());
    // Qt 5 calls an empty switch or number equal to false or 0.
    QVERIFY(!after.at(0).isNull());
    QCOMPARE(after.at(0), before.at(0));
}

void TestTModBusPublications::construction_data()
{
    QTest::addColumn<QString>("setting");
    QTest::addColumn<int>("stored");
    QTest::addColumn<int>("settled");
    QTest::addColumn<int>("zones");
    QTest::addColumn<int>("group");
    QTest::addColumn<int>("slaves");
    QTest::newRow("zones 0 -> 8") << ".Setup.NbrZones" << 0 << 8 << 8 << 8 << 1;
    QTest::newRow("zones 1000 -> 8") << ".Setup.NbrZones" << 1000 << 8 << 8 << 8 << 1;
    QTest::newRow("zones 20 -> three slaves") << ".Setup.NbrZones" << 20 << 20 << 20 << 8 << 3;
    QTest::newRow("zones 496 -> 62 slaves") << ".Setup.NbrZones" << 496 << 496 << 496 << 8 << 62;
    QTest::newRow("group 40 -> 8") << ".Setup.GroupSize" << 40 << 8 << 8 << 8 << 1;
    QTest::newRow("group 0 -> 8") << ".Setup.GroupSize" << 0 << 8 << 8 << 8 << 1;
    QTest::newRow("group 1, 8 zones, 8 slaves") << ".Setup.GroupSize" << 1 << 1 << 8 << 1 << 8;
    QTest::newRow("group 32 accepted") << ".Setup.GroupSize" << 32 << 32 << 8 << 32 << 1;
    QTest::newRow("actuator system 0 -> 40") << ".Setup.ActuatorSystem" << 0 << 40 << 8 << 8 << 1;
    QTest::newRow("actuator system 45 -> 40") << ".Setup.ActuatorSystem" << 45 << 40 << 8 << 8 << 1;
    QTest::newRow("actuator system 21 kept") << ".Setup.ActuatorSystem" << 21 << 21 << 8 << 8 << 1;
    QTest::newRow("actuator system 44 kept") << ".Setup.ActuatorSystem" << 44 << 44 << 8 << 8 << 1;
}

void TestTModBusPublications::construction()
{
    QFETCH(QString, setting);
    QFETCH(int, stored);
    QFETCH(int, settled);
    QFETCH(int, zones);
    QFETCH(int, group);
    QFETCH(int, slaves);
    QMap<QString, QVariant> settings = noLink;
    settings.insert(setting, stored);
    store(settings);
    load();
    const Observed o = observe(setting);
    QCOMPARE(o.values.value(0).toInt(), settled);
    if (stored != settled)
        QCOMPARE(o.lastUpdater.toString(), QStringLiteral("tmodbus"));
    QCOMPARE(in()->zoneCount, zones);
    QCOMPARE(in()->groupSize, group);
    QCOMPARE(in()->slaveCount, slaves);
    QCOMPARE(values(QStringLiteral(".Set.Parameter.17")).size(), slaves);
    QCOMPARE(values(QStringLiteral(".Act.Position")).size(), zones);
}

// A stored row that another version, or an installer's edit, typed as a real number: a whole
// number within int is the setting, anything else lies outside the range. Cut to int, a number
// beyond it would keep its low bits and pass the check as another count.
void TestTModBusPublications::storedRowOfAnotherType_data()
{
    QTest::addColumn<QString>("setting");
    QTest::addColumn<double>("stored");
    QTest::addColumn<int>("settled");
    QTest::addColumn<int>("zones");
    QTest::addColumn<int>("group");
    QTest::newRow("zones 12.0 taken") << ".Setup.NbrZones" << 12.0 << 12 << 12 << 8;
    QTest::newRow("zones 2^32 + 12 -> 8") << ".Setup.NbrZones" << 4294967308.0 << 8 << 8 << 8;
    // Its low bits are the fallback: the row is written back all the same.
    QTest::newRow("zones 2^32 + 8 -> 8") << ".Setup.NbrZones" << 4294967304.0 << 8 << 8 << 8;
    QTest::newRow("zones 12.7 -> 8") << ".Setup.NbrZones" << 12.7 << 8 << 8 << 8;
    QTest::newRow("group 2^32 + 4 -> 8") << ".Setup.GroupSize" << 4294967300.0 << 8 << 8 << 8;
    QTest::newRow("actuator system 2^32 + 21 -> 40") << ".Setup.ActuatorSystem" << 4294967317.0 << 40 << 8 << 8;
}

void TestTModBusPublications::storedRowOfAnotherType()
{
    QFETCH(QString, setting);
    QFETCH(double, stored);
    QFETCH(int, settled);
    QFETCH(int, zones);
    QFETCH(int, group);
    store(noLink);
    QVERIFY(tarl::test::storeSetting(database, setting, QVariantList{stored}, QStringLiteral("double")));
    load();
    QCOMPARE(value(setting).toDouble(), double(settled));
    QCOMPARE(in()->zoneCount, zones);
    QCOMPARE(in()->groupSize, group);
    if (setting == QLatin1String(".Setup.ActuatorSystem"))
        QCOMPARE(in()->actuatorSystem, settled);
    QCOMPARE(values(QStringLiteral(".Act.Position")).size(), zones);
}

// A stored NULL (a row edited by hand, or NaN as an older store wrote it) holds no value: read as
// 0 it would send a motor speed, a stroke or a dead band of nothing to the actuators. The element
// keeps its value in force, shown again, so the row is mended at the same time.
// A stored table of another length than the zones (the zone count changed by hand, a store of
// another box) is no table of this box: the store drops it with a line, the zones take their
// defaults, and the next load finds a table of the zone count, not the old length again.
void TestTModBusPublications::storedTableOfAnotherLength_data()
{
    QTest::addColumn<QVariantList>("stored");
    const QVariantList eight{0.5, 0.5, 0.5, 0.5, 0.5, 0.5, 0.5, 0.5};
    QTest::newRow("longer than the zones") << (eight + QVariantList{0.7, 0.7, 0.7, 0.7});
    QTest::newRow("shorter than the zones") << QVariantList{0.5, 0.5, 0.5};
    QTest::newRow("empty") << QVariantList{};
}

void TestTModBusPublications::storedTableOfAnotherLength()
{
    QFETCH(QVariantList, stored);
    const QVariantList defaults{0.9, 0.9, 0.9, 0.9, 0.9, 0.9, 0.9, 0.9};
    const auto held = [this] {
        QVariantList out;
        inPlugin([&](TModBusInstance* i) {
            for (double v : i->hysteresis)
                out << v;
        });
        return out;
    };
    store(noLink);
    QVERIFY(tarl::test::replaceStoredSetting(database, QStringLiteral(".Set.Hysteresis"), stored,
                                             QStringLiteral("double")));
    load();
    QCOMPARE(held(), defaults);
    QCOMPARE(tarl::test::vlist(values(QStringLiteral(".Set.Hysteresis"))), defaults);
    // A zone set now is kept over the restart in a table of the zone count.
    request(QStringLiteral(".Set.Hysteresis"), varray({1.25}), 2);
    unload();
    load();
    QVariantList expected = defaults;
    expected[2] = 1.25;
    QCOMPARE(held(), expected);
}

// A table stored twice over (a second row added by hand or by an older store): the last row is
// the settings in force, and a zone set now is the one found at the next load, not the older row.
void TestTModBusPublications::storedTableRowTwice()
{
    const auto held = [this] {
        QVariantList out;
        inPlugin([&](TModBusInstance* i) {
            for (double v : i->hysteresis)
                out << v;
        });
        return out;
    };
    store(noLink);
    load();
    unload();
    QVariantList older, newer;
    for (int z = 0; z < 8; ++z) {
        older << 1.5;
        newer << 1.75;
    }
    QVERIFY(tarl::test::storeSetting(database, QStringLiteral(".Set.Hysteresis"), older, QStringLiteral("double")));
    QVERIFY(tarl::test::storeSetting(database, QStringLiteral(".Set.Hysteresis"), newer, QStringLiteral("double")));
    load();
    QCOMPARE(held(), newer);
    QCOMPARE(tarl::test::vlist(values(QStringLiteral(".Set.Hysteresis"))), newer);
    request(QStringLiteral(".Set.Hysteresis"), varray({1.25}), 2);
    unload();
    load();
    QVariantList expected = newer;
    expected[2] = 1.25;
    QCOMPARE(held(), expected);
}

void TestTModBusPublications::storedNullIsNoValue_data()
{
    QTest::addColumn<QString>("setting");
    QTest::addColumn<QString>("typeName");
    QTest::addColumn<QVariantList>("stored");
    QTest::addColumn<int>("element");
    QTest::addColumn<double>("settled");
    const QVariant null;
    QTest::newRow("dead band") << ".Setup.PositionDeadBand" << "double" << QVariantList{null} << 0 << 0.5;
    QTest::newRow("maximum") << ".Setup.PositionMaximum" << "double" << QVariantList{null} << 0 << 100.0;
    // Read as 0, a link time-out would stop the reconnection for good.
    QTest::newRow("link time-out") << ".Link.Timeout" << "int" << QVariantList{null} << 0 << 10000.0;
    QTest::newRow("motor speed of zone 3")
        << ".Set.MotorSpeed" << "double" << QVariantList{3.0, 3.0, null, 3.0, 3.0, 3.0, 3.0, 3.0} << 2 << 2.0;
    QTest::newRow("full stroke of zone 3")
        << ".Set.PulsesFullStroke" << "int" << QVariantList{250, 250, null, 250, 250, 250, 250, 250} << 2 << 300.0;
    // A word in a row of numbers reaches the publication as an empty number as well.
    QTest::newRow("hysteresis 'wide' of zone 2")
        << ".Set.Hysteresis" << "double"
        << QVariantList{0.5, QStringLiteral("wide"), 0.5, 0.5, 0.5, 0.5, 0.5, 0.5} << 1 << 0.9;
    // The elements beside it are taken as stored.
    QTest::newRow("full stroke of zone 4")
        << ".Set.PulsesFullStroke" << "int" << QVariantList{250, 250, null, 250, 250, 250, 250, 250} << 3 << 250.0;
    // Read as 0, an address would name no slave and a group size no zone.
    QTest::newRow("group size") << ".Setup.GroupSize" << "int" << QVariantList{null} << 0 << 8.0;
    // A switch is no count, though Qt reads on as 1: a slave for every zone.
    QTest::newRow("dead band stored as a switch") << ".Setup.PositionDeadBand" << "bool" << QVariantList{true} << 0 << 0.5;
    QTest::newRow("motor speed of zone 3 stored as a switch")
        << ".Set.MotorSpeed" << "bool" << QVariantList{true, true, true, true, true, true, true, true} << 2 << 2.0;
    QTest::newRow("group size stored as a switch") << ".Setup.GroupSize" << "bool" << QVariantList{true} << 0 << 8.0;
    QTest::newRow("address of zone 3")
        << ".Setup.AddressTable" << "int" << QVariantList{1, 2, null, 4, 5, 6, 7, 8} << 2 << 3.0;
    // The value in force equals what an empty value reads as: it is shown all the same.
    QTest::newRow("offset") << ".Setup.PositionOffset" << "double" << QVariantList{null} << 0 << 0.0;
    QTest::newRow("simulation mode") << ".Setup.SimulationMode" << "bool" << QVariantList{null} << 0 << 0.0;
    QTest::newRow("reset faults of zone 3")
        << ".Set.ResetFaults" << "int" << QVariantList{0, 0, null, 0, 0, 0, 0, 0} << 2 << 0.0;
}

void TestTModBusPublications::storedNullIsNoValue()
{
    QFETCH(QString, setting);
    QFETCH(QString, typeName);
    QFETCH(QVariantList, stored);
    QFETCH(int, element);
    QFETCH(double, settled);
    store(noLink);
    QVERIFY(tarl::test::storeSetting(database, setting, stored, typeName));
    load();
    double taken = -1.0;
    inPlugin([&](TModBusInstance* i) {
        if (setting == QLatin1String(".Setup.PositionDeadBand"))
            taken = i->positionDeadBand;
        else if (setting == QLatin1String(".Setup.PositionMaximum"))
            taken = i->positionMaximum;
        else if (setting == QLatin1String(".Link.Timeout"))
            taken = i->linkTimeout;
        else if (setting == QLatin1String(".Set.Hysteresis"))
            taken = i->hysteresis.value(element, -1.0);
        else if (setting == QLatin1String(".Set.MotorSpeed"))
            taken = i->motorSpeed.value(element, -1.0);
        else if (setting == QLatin1String(".Setup.GroupSize"))
            taken = i->groupSize;
        else if (setting == QLatin1String(".Setup.AddressTable"))
            taken = i->addressTable.value(element, -1);
        else if (setting == QLatin1String(".Setup.PositionOffset"))
            taken = i->positionOffset;
        else if (setting == QLatin1String(".Setup.SimulationMode"))
            taken = i->simulationMode ? 1.0 : 0.0;
        else if (setting == QLatin1String(".Set.ResetFaults"))
            taken = i->resetFaults.value(element, -1);
        else
            taken = i->pulsesFullStroke.value(element, -1);
    });
    QCOMPARE(taken, settled);
    // The value in force is shown, not an empty value that only reads as it.
    QTRY_VERIFY_WITH_TIMEOUT(!values(setting).value(element).isNull(), 30000);
    QCOMPARE(values(setting).value(element).toDouble(), settled);
    // The next load reads the value in force back.
    unload();
    load();
    QCOMPARE(values(setting).value(element).toDouble(), settled);
}

// A link text stored as a number or a switch (another version, an installer's edit) is no link
// text: taken as one, the link would connect to the host "127" or "true". The default stands,
// shown and stored; a stored text is taken as it is.
void TestTModBusPublications::storedLinkTextOfAnotherType_data()
{
    QTest::addColumn<QString>("typeName");
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<QString>("inForce");
    const QString fallback = QStringLiteral("COM2,38400,N,8,1");
    QTest::newRow("a whole number") << "int" << QVariant(127) << fallback;
    QTest::newRow("a real number") << "double" << QVariant(2.5) << fallback;
    QTest::newRow("a switch") << "bool" << QVariant(true) << fallback;
    QTest::newRow("a text") << "QString" << QVariant(QStringLiteral("steambox:502")) << "steambox:502";
    QTest::newRow("an empty text: no link") << "QString" << QVariant(QString()) << "";
}

void TestTModBusPublications::storedLinkTextOfAnotherType()
{
    QFETCH(QString, typeName);
    QFETCH(QVariant, stored);
    QFETCH(QString, inForce);
    // Simulated, the link connects nowhere whatever its text.
    store({{QStringLiteral(".Setup.SimulationMode"), true}});
    QVERIFY(tarl::test::storeSetting(database, QStringLiteral(".Link.Settings"), QVariantList{stored}, typeName));
    QLoggingCategory::setFilterRules(QStringLiteral("tarn.*.info=false\ntarn.*.debug=false\ntarn.tmodbus.info=true"));
    tarl::test::MessageCapture lines("tarn.tmodbus");
    load();
    QLoggingCategory::setFilterRules(QStringLiteral("tarn.*.info=false\ntarn.*.debug=false"));
    const QStringList settings = lines.containing(QStringLiteral("TModBus actuator: link settings:"));
    QCOMPARE(settings.size(), 1);
    QVERIFY2(settings.first().endsWith(QStringLiteral("link settings: ") + inForce), qPrintable(settings.first()));
    QCOMPARE(value(QStringLiteral(".Link.Settings")).userType(), int(QMetaType::QString));
    QCOMPARE(value(QStringLiteral(".Link.Settings")).toString(), inForce);
    unload();
    load();
    QCOMPARE(value(QStringLiteral(".Link.Settings")).toString(), inForce);
}

// Other plug-ins and windows fill the alarm table, one whole number per alarm: anything else would
// stand as an alarm for every reader. The alarm in force stays, shown again; the elements beside
// a refused one are taken.
void TestTModBusPublications::alarmDataTakesWholeNumbers_data()
{
    QTest::addColumn<QVariant>("requested");
    QTest::addColumn<int>("inForce");
    QTest::newRow("a whole number") << QVariant(7) << 7;
    QTest::newRow("a whole real number") << QVariant(3.0) << 3;
    QTest::newRow("a text") << QVariant(QStringLiteral("abc")) << 5;
    QTest::newRow("a fraction") << QVariant(2.6) << 5;
    QTest::newRow("NaN") << QVariant(qQNaN()) << 5;
    QTest::newRow("a switch") << QVariant(true) << 5;
    QTest::newRow("no value") << QVariant() << 5;
    QTest::newRow("an empty number") << QVariant(QVariant::Int) << 5;
}

void TestTModBusPublications::alarmDataTakesWholeNumbers()
{
    QFETCH(QVariant, requested);
    QFETCH(int, inForce);
    store(noLink);
    load();
    request(QStringLiteral(".AlarmData"), TarnVArray{5}, 10);
    request(QStringLiteral(".AlarmData"), TarnVArray{requested, 9}, 10);
    const TarnVArray alarms = values(QStringLiteral(".AlarmData"));
    QCOMPARE(alarms.size(), 600);
    // A whole number is taken as it came (3.0 as well, which reads as 3).
    if (inForce == 5)
        QCOMPARE(alarms.at(10).userType(), int(QMetaType::Int));
    QCOMPARE(alarms.at(10).toInt(), inForce);
    QCOMPARE(alarms.at(11).toInt(), 9);
    QCOMPARE(alarms.at(9).toInt(), 0);
}

void TestTModBusPublications::shapeFollowsZoneCount()
{
    store({{QStringLiteral(".Link.Settings"), QString()}, {QStringLiteral(".Setup.NbrZones"), 12}});
    load();
    QCOMPARE(observe(QStringLiteral(".Set.Position")).property.columns, 12);
    QCOMPARE(values(QStringLiteral(".Set.Position")).size(), 12);
    QCOMPARE(observe(QStringLiteral(".Set.Hysteresis")).property.columns, 12);
    QCOMPARE(in()->hysteresis.size(), 12);
    unload();

    // 496 zones in groups of 1 would be 496 boards, more than a line carries: one board.
    store({{QStringLiteral(".Setup.NbrZones"), 496}, {QStringLiteral(".Setup.GroupSize"), 1}});
    load();
    QCOMPARE(in()->zoneCount, 496);
    QCOMPARE(in()->slaveCount, 1);
}

// The operator asks for another layout while the link runs, with a count that is no whole number
// in between: the layout in force stays as loaded until the next load, which then settles the
// asked one in every table; a setting that is no table (the offset) set meanwhile comes along, and
// zones set in the new layout are kept from then on.
void TestTModBusPublications::layoutChangedWhileRunning()
{
    store(noLink);
    load();
    request(QStringLiteral(".Setup.PositionOffset"), varray({2.0}));
    request(QStringLiteral(".Setup.NbrZones"), varray({20}));
    request(QStringLiteral(".Setup.GroupSize"), varray({4}));
    request(QStringLiteral(".Setup.NbrZones"), varray({std::nan("")}));
    request(QStringLiteral(".Set.Position"), varray({42.5}), 7);
    inPlugin([](TModBusInstance* i) {
        QCOMPARE(i->zoneCount, 8);
        QCOMPARE(i->groupSize, 8);
        QCOMPARE(i->slaveCount, 1);
        QCOMPARE(i->setPosition.size(), 8);
        QCOMPARE(i->setPosition.value(7), 42.5);
    });
    QCOMPARE(values(QStringLiteral(".Set.Position")).size(), 8);
    QCOMPARE(value(QStringLiteral(".Setup.NbrZones")).toInt(), 20);
    unload();

    load();
    inPlugin([](TModBusInstance* i) {
        QCOMPARE(i->zoneCount, 20);
        QCOMPARE(i->groupSize, 4);
        QCOMPARE(i->slaveCount, 5);
        QCOMPARE(i->positionOffset, 2.0);
        QCOMPARE(i->setPosition.size(), 20);
        QCOMPARE(i->addressTable.size(), 20);
        QCOMPARE(i->parameter17.size(), 5);
    });
    QCOMPARE(value(QStringLiteral(".Setup.NbrZones")).toInt(), 20);
    QCOMPARE(observe(QStringLiteral(".Set.Position")).property.columns, 20);
    QCOMPARE(values(QStringLiteral(".Set.Position")).size(), 20);
    QCOMPARE(values(QStringLiteral(".Set.Parameter.17")).size(), 5);
    QCOMPARE(values(QStringLiteral(".Setup.AddressTable")).size(), 20);
    QCOMPARE(values(QStringLiteral(".Act.Position")).size(), 20);

    // Set in the new layout, kept at the load after.
    request(QStringLiteral(".Set.Position"), varray({33.0}), 19);
    request(QStringLiteral(".Set.Parameter.17"), varray({75}), 4);
    unload();
    load();
    inPlugin([](TModBusInstance* i) {
        QCOMPARE(i->zoneCount, 20);
        QCOMPARE(i->setPosition.value(19), 33.0);
        QCOMPARE(i->parameter17.value(4), 75);
    });
}

// Two links of one process, each with its own database, set up apart, one unloaded and loaded
// again while the other runs: neither takes the other's settings, and the one left running keeps
// its publications and what was asked of it for its own next load.
void TestTModBusPublications::twoLinksSideBySide()
{
    tarl::test::PlatformHarness& h = *harness;
    const auto loadLink = [&h](const QString& name) {
        auto* link = new TModBus;
        link->SetLocalPluginFileName(QStringLiteral("tarntmodbus.so"));
        const tarl::PLUGINID id = h.registerPlugin(link, name, h.tempPath() + QLatin1Char('/') + name + ".tmodbus.db");
        return std::make_pair(link, id);
    };
    const auto zonesOf = [](TModBus* link) {
        int zones = -1;
        runIn(link, [&] { zones = link->instance() ? link->instance()->zoneCount : -2; });
        return zones;
    };
    auto a = loadLink(QStringLiteral("one"));
    auto b = loadLink(QStringLiteral("two"));
    for (const char* n : {"one", "two"})
        QVERIFY(h.requestUpdate(QStringLiteral("%1.TModBus.Link.Settings").arg(QLatin1String(n)), varray({QString()}), 0));
    QVERIFY(h.requestUpdate(QStringLiteral("one.TModBus.Setup.NbrZones"), varray({12}), 0));
    QVERIFY(h.requestUpdate(QStringLiteral("two.TModBus.Setup.NbrZones"), varray({3}), 0));
    QVERIFY(h.requestUpdate(QStringLiteral("two.TModBus.Setup.PositionOffset"), varray({4.0}), 0));
    QVERIFY(h.waitForValue(QStringLiteral("two.TModBus.Setup.PositionOffset"),
                           [](const TarnVArray& v, int) { return v.value(0).toDouble() == 4.0; }).size());
    QVERIFY(h.waitForValue(QStringLiteral("one.TModBus.Setup.NbrZones"),
                           [](const TarnVArray& v, int) { return v.value(0).toInt() == 12; }).size());
    h.unload(b.second);
    b = loadLink(QStringLiteral("two"));
    QCOMPARE(zonesOf(a.first), 8);
    QCOMPARE(zonesOf(b.first), 3);
    double offset = -1;
    runIn(b.first, [&] { offset = b.first->instance()->positionOffset; });
    QCOMPARE(offset, 4.0);
    runIn(a.first, [&] { offset = a.first->instance()->positionOffset; });
    QCOMPARE(offset, 0.0);
    QCOMPARE(tarl::test::observe(b.first, QStringLiteral("two.TModBus.Set.Position")).values.size(), 3);
    QCOMPARE(tarl::test::observe(a.first, QStringLiteral("one.TModBus.Set.Position")).values.size(), 8);
    QCOMPARE(tarl::test::observe(a.first, QStringLiteral("one.TModBus.Setup.NbrZones")).values.value(0).toInt(), 12);
    h.unload(a.second);
    h.unload(b.second);
    a = loadLink(QStringLiteral("one"));
    QCOMPARE(zonesOf(a.first), 12);
    h.unload(a.second);
}

void TestTModBusPublications::prefixWord_data()
{
    QTest::addColumn<QVariant>("word");
    QTest::addColumn<QString>("prefix");
    // Another instance's word announced after this one's, as when two links run in one process.
    QTest::addColumn<bool>("otherAfter");
    // A name the prefix word's holder publishes besides the word.
    QTest::addColumn<QString>("taken");
    QTest::newRow("no prefix publication") << QVariant() << "steam.TModBus" << false << QString();
    QTest::newRow("a word of its own") << QVariant(QStringLiteral("Box")) << "steam.Box" << false << QString();
    QTest::newRow("empty word") << QVariant(QStringLiteral("")) << "steam.TModBus" << false << QString();
    QTest::newRow("another instance's word later") << QVariant(QStringLiteral("Box")) << "steam.Box" << true << QString();
    // Made, but given no value yet: the name service's placeholder text is no word.
    QTest::newRow("a word not given yet") << QVariant(QVariant::String) << "steam.TModBus" << false << QString();
    // Taken as it is written, never as a place for a number.
    QTest::newRow("a word holding %1") << QVariant(QStringLiteral("Box%1")) << "steam.Box%1" << false << QString();
    // A number or a switch is no word: the publications would be named "steam.5", "steam.nan" or
    // "steam.true", away from the settings stored under the word in force.
    QTest::newRow("a number") << QVariant(5) << "steam.TModBus" << false << QString();
    QTest::newRow("NaN") << QVariant(qQNaN()) << "steam.TModBus" << false << QString();
    QTest::newRow("a switch") << QVariant(true) << "steam.TModBus" << false << QString();
    // Names are read line by line by telnet and XML clients.
    QTest::newRow("a word holding a line break") << QVariant(QStringLiteral("Bo\nx")) << "steam.TModBus" << false << QString();
    QTest::newRow("a word as bytes") << QVariant(QByteArray("Box")) << "steam.Box" << false << QString();
    // Under that word one of the link's names is another plug-in's: a change asked of it would
    // reach both, the steam box and the other plug-in's device.
    QTest::newRow("a word naming another's publication")
        << QVariant(QStringLiteral("Box")) << "steam.TModBus" << false << "steam.Box.Set.Position";
    QTest::newRow("a word naming another's last publication")
        << QVariant(QStringLiteral("Box")) << "steam.TModBus" << false << "steam.Box.Act.VoltageMin";
    QTest::newRow("another's name under another word")
        << QVariant(QStringLiteral("Box")) << "steam.Box" << false << "steam.Other.Set.Position";
}

void TestTModBusPublications::prefixWord()
{
    QFETCH(QVariant, word);
    QFETCH(QString, prefix);
    QFETCH(bool, otherAfter);
    QFETCH(QString, taken);
    if (word.isValid()) {
        auto* other = new tarl::test::RecordingPlugin;
        other->onLoad = [word, otherAfter, taken](tarl::test::RecordingPlugin* p) {
            if (!taken.isEmpty()) {
                auto* pub = new tarl::Publication(
                    p, taken, tarl::UserDataProperty(QStringLiteral("other"), 8, 1, QVariant::Double));
                TarnVArray v;
                for (int k = 0; k < 8; ++k)
                    v.append(1.5);
                pub->Update(v, 0, QStringLiteral("test"));
            }
            QStringList names{QStringLiteral("steam.TModBus.Prefix")};
            if (otherAfter)
                names.append(QStringLiteral("works.TModBus.Prefix"));
            for (const QString& name : names) {
                auto* pub = new tarl::Publication(
                    p, name, tarl::UserDataProperty(QStringLiteral("prefix"), 1, 1, QVariant::String));
                TarnVArray v{name.startsWith(QLatin1String("steam")) ? word : QVariant(QStringLiteral("Works"))};
                if (!v.at(0).isNull())
                    pub->Update(v, 0, QStringLiteral("test"));
            }
        };
        harness->registerPlugin(other, QStringLiteral("prefixholder"));
    }
    QLoggingCategory::setFilterRules(QStringLiteral("tarn.*.info=false\ntarn.*.debug=false\ntarn.tmodbus.info=true"));
    tarl::test::MessageCapture lines("tarn.tmodbus");
    load();
    QLoggingCategory::setFilterRules(QStringLiteral("tarn.*.info=false\ntarn.*.debug=false"));
    const QString inForce = in()->GetPublicationPrefix();
    QVERIFY(harness->waitForPublication(inForce + QStringLiteral(".Link.Settings"), 1000));
    if (!taken.isEmpty()) {
        // The last one made: every name of the link is known by then.
        QVERIFY(harness->waitForPublication(inForce + QStringLiteral(".Act.VoltageMin")));
        QList<tarl::Sper> all;
        runIn(harness->probe(), [&] { harness->probe()->getAllPublicationNameInfo(all); });
        QCOMPARE(std::count_if(all.cbegin(), all.cend(), [&](const tarl::Sper& s) { return s.name == taken; }), 1);
    }
    QCOMPARE(inForce, prefix);
    QCOMPARE(lines.containing(QStringLiteral("is published by another plug-in")).size(),
             !taken.isEmpty() && prefix == QLatin1String("steam.TModBus") ? 1 : 0);
}

void TestTModBusPublications::prefixWordOfTwoHolders_data()
{
    QTest::addColumn<bool>("inForceGoes");
    QTest::newRow("the holder found goes") << true;
    QTest::newRow("the other holder goes") << false;
}

// Two plug-ins may each hold a publication of the instance's prefix-word name. When one of them
// goes away, the other one's word is still there to be found.
void TestTModBusPublications::prefixWordOfTwoHolders()
{
    QFETCH(bool, inForceGoes);
    const QString name = QStringLiteral("steam.TModBus.Prefix");
    tarl::PLUGINID holders[2] = {0, 0};
    const QString words[2] = {QStringLiteral("Old"), QStringLiteral("Box")};
    for (int k = 0; k < 2; ++k) {
        auto* holder = new tarl::test::RecordingPlugin;
        const QString word = words[k];
        holder->onLoad = [name, word](tarl::test::RecordingPlugin* p) {
            auto* pub = new tarl::Publication(
                p, name, tarl::UserDataProperty(QStringLiteral("prefix"), 1, 1, QVariant::String));
            TarnVArray v{word};
            pub->Update(v, 0, QStringLiteral("test"));
        };
        holders[k] = harness->registerPlugin(holder, QStringLiteral("prefixholder%1").arg(k));
    }
    load();
    tarl::PLUGINID found = 0;
    tarl::TARNID entry = 0;
    bool known = false;
    inPlugin([&](TModBusInstance* i) { known = i->GetOwnerPlugin()->prefixPublication(name, found, entry); });
    QVERIFY(known);

    // The remaining holder's publication is the one found; the call below runs in the plug-in's
    // thread after the withdrawal that the unload sent there.
    const int inForce = found == holders[0] ? 0 : 1;
    const int gone = inForceGoes ? inForce : 1 - inForce;
    harness->unload(holders[gone]);
    inPlugin([&](TModBusInstance* i) { known = i->GetOwnerPlugin()->prefixPublication(name, found, entry); });
    QVERIFY(known);
    QCOMPARE(found, holders[1 - gone]);

    // With both gone, nothing is left to find.
    harness->unload(holders[1 - gone]);
    inPlugin([&](TModBusInstance* i) { known = i->GetOwnerPlugin()->prefixPublication(name, found, entry); });
    QVERIFY(!known);
}

void TestTModBusPublications::simulationAtLoad()
{
    store({{QStringLiteral(".Link.Settings"), QString()},
           {QStringLiteral(".Setup.SimulationMode"), true},
           {QStringLiteral(".Setup.NbrZones"), 200}});
    load();
    QCOMPARE(value(QStringLiteral(".Link.Connected")).toBool(), true);
    QVERIFY(!in()->GetModbusContext());
    const TarnVArray set = values(QStringLiteral(".Set.Position"));
    const TarnVArray act = values(QStringLiteral(".Act.Position"));
    QCOMPARE(set.size(), 200);
    double sum = 0, squares = 0;
    for (int z = 0; z < set.size(); ++z) {
        const double v = set.at(z).toDouble();
        QCOMPARE(act.at(z).toDouble(), v);
        QVERIFY2(std::fabs(v * 100 - std::round(v * 100)) < 1e-6, "a multiple of 0.01");
        sum += v;
        squares += v * v;
    }
    const double mean = sum / 200;
    const double sd = std::sqrt(squares / 200 - mean * mean);
    QVERIFY2(mean > 46 && mean < 54, qPrintable(QString::number(mean)));
    QVERIFY2(sd > 6 && sd < 14, qPrintable(QString::number(sd)));

    // The heart beat runs without a device.
    QTRY_VERIFY_WITH_TIMEOUT(value(QStringLiteral(".Link.HeartBeat")).toInt() >= 1, 30000);

    // A poll cycle finds no context and publishes nothing.
    pollOnce();
    QVERIFY(!in()->takenOver());
}

// Setpoints given in one simulated run are those of the next: the stored table replaces the drawn
// defaults, and the simulated feedback starts from it rather than from the drawn values.
void TestTModBusPublications::simulationOnStoredSetpoints()
{
    store({{QStringLiteral(".Link.Settings"), QString()},
           {QStringLiteral(".Setup.SimulationMode"), true},
           {QStringLiteral(".Setup.NbrZones"), 4}});
    load();
    request(QStringLiteral(".Set.Position"), varray({12.5, 25.0, 37.5, 62.5}), 0);
    QTRY_COMPARE_WITH_TIMEOUT(vlist(values(QStringLiteral(".Set.Position"))),
                              (QVariantList{12.5, 25.0, 37.5, 62.5}), 30000);
    unload();
    load();
    const QVariantList expected{12.5, 25.0, 37.5, 62.5};
    QCOMPARE(vlist(values(QStringLiteral(".Set.Position"))), expected);
    QCOMPARE(vlist(values(QStringLiteral(".Act.Position"))), expected);
    QVariantList held, feedback;
    inPlugin([&](TModBusInstance* i) {
        for (double v : i->setPosition)
            held << v;
        for (double v : i->actPosition)
            feedback << v;
    });
    QCOMPARE(held, expected);
    QCOMPARE(feedback, expected);
}

// The address table is one column with a row per zone: its last zone, set in one run, is the one
// the next run holds, in that shape.
void TestTModBusPublications::addressTableOfOneColumnOverRestart()
{
    store(noLink);
    load();
    request(QStringLiteral(".Setup.AddressTable"), varray({40}), 7);
    unload();
    load();
    const Observed o = observe(QStringLiteral(".Setup.AddressTable"));
    QCOMPARE(o.property.columns, 1);
    QCOMPARE(o.property.rows, 8);
    const QVariantList expected{1, 2, 3, 4, 5, 6, 7, 40};
    QCOMPARE(vlist(values(QStringLiteral(".Setup.AddressTable"))), expected);
    QVariantList held;
    inPlugin([&](TModBusInstance* i) {
        for (int a : i->addressTable)
            held << a;
    });
    QCOMPARE(held, expected);
}

// A setting requested in the same turn as the unload, before the plug-in's thread took it, is the
// one the next load finds.
void TestTModBusPublications::settingRequestedAsTheLinkUnloads()
{
    store(noLink);
    load();
    QVERIFY(harness->requestUpdate(full(QStringLiteral(".Set.MotorSpeed")), varray({3.5}), 5));
    QVERIFY(harness->requestUpdate(full(QStringLiteral(".Setup.PositionOffset")), varray({1.5}), 0));
    unload();
    load();
    QCOMPARE(values(QStringLiteral(".Set.MotorSpeed")).value(5).toDouble(), 3.5);
    QCOMPARE(value(QStringLiteral(".Setup.PositionOffset")).toDouble(), 1.5);
    double speed = 0, offset = 0;
    inPlugin([&](TModBusInstance* i) {
        speed = i->motorSpeed.value(5);
        offset = i->positionOffset;
    });
    QCOMPARE(speed, 3.5);
    QCOMPARE(offset, 1.5);
}

// The largest range a double holds: the setpoints drawn in it are numbers inside it, no infinity
// or NaN that the cycle would send once simulation is switched off.
void TestTModBusPublications::simulationAtTheLargestRange()
{
    const double largest = std::numeric_limits<double>::max();
    store({{QStringLiteral(".Link.Settings"), QString()},
           {QStringLiteral(".Setup.SimulationMode"), true},
           {QStringLiteral(".Setup.PositionMinimum"), -largest},
           {QStringLiteral(".Setup.PositionMaximum"), largest},
           {QStringLiteral(".Setup.NbrZones"), 40}});
    load();
    const TarnVArray set = values(QStringLiteral(".Set.Position"));
    const TarnVArray act = values(QStringLiteral(".Act.Position"));
    QCOMPARE(set.size(), 40);
    // Zones 0 to 7 hold the setpoints stored at the first load; the others were drawn.
    for (int z = 8; z < set.size(); ++z) {
        const double v = set.at(z).toDouble();
        QVERIFY2(std::isfinite(v), qPrintable(QString::number(v)));
        QCOMPARE(act.at(z).toDouble(), v);
    }
}

void TestTModBusPublications::unloadPublishesLinkDown()
{
    store({{QStringLiteral(".Link.Settings"), QString()}, {QStringLiteral(".Setup.SimulationMode"), true}});
    load();
    QTRY_VERIFY_WITH_TIMEOUT(value(QStringLiteral(".Link.HeartBeat")).toInt() >= 1, 30000);
    const auto link = watchLink();
    QVERIFY(link);
    unload();
    QTRY_COMPARE_WITH_TIMEOUT(link->lastConnected(), false, 30000);
    QTRY_COMPARE_WITH_TIMEOUT(link->lastBeat(), 0, 30000);
}

void TestTModBusPublications::helpPageAndIcon()
{
    load();
    QCOMPARE(plugin->GetLocalPluginName(), QStringLiteral("tmodbus"));
    QCOMPARE(plugin->GetHelpHTMLFile(), QStringLiteral("tmodbus/tmodbus.html"));
    QCOMPARE(plugin->RequestLocalPluginDesc(), QStringLiteral("TModBus / Actuator Communication"));
    QFile help(QStringLiteral(":/") + plugin->GetHelpHTMLFile());
    QVERIFY(help.open(QIODevice::ReadOnly));
    const QByteArray page = help.readAll();
    QVERIFY(page.contains(".TModBus.Prefix"));
    QVERIFY(page.contains("next time the plug-in is loaded"));
    QVERIFY(page.contains(".Set.Position"));
    QFile icon(QStringLiteral(":/tmodbus/tmodbus.ico"));
    QVERIFY(icon.open(QIODevice::ReadOnly));
    QVERIFY(icon.readAll().startsWith(QByteArray("\0\0\1\0", 4)));
}

QTEST_MAIN(TestTModBusPublications)
void TestTModBusPublications::linkedSettingLeftToItsSource_data()
{
    QTest::addColumn<QString>("suffix");
    QTest::addColumn<int>("sourceType");
    QTest::addColumn<QVariant>("accepted");
    QTest::addColumn<QVariant>("refused");
    const QVariant inf(std::numeric_limits<double>::infinity());
    QTest::newRow("poll cycle out of range") << ".Link.PollCycle" << int(QVariant::Int) << QVariant(2000)
                                             << QVariant(500);
    QTest::newRow("link timeout out of range") << ".Link.Timeout" << int(QVariant::Int) << QVariant(5000)
                                               << QVariant(70000);
    QTest::newRow("slope too small") << ".Setup.PositionSlope" << int(QVariant::Double) << QVariant(50.0)
                                     << QVariant(0.0);
    QTest::newRow("maximum not finite") << ".Setup.PositionMaximum" << int(QVariant::Double) << QVariant(80.0)
                                        << inf;
    // A table: the source feeds the first zone.
    QTest::newRow("hysteresis not finite") << ".Set.Hysteresis" << int(QVariant::Double) << QVariant(1.5) << inf;
    // Settled at construction only: the source holds the value at the load (none accepted before).
    QTest::newRow("zone count at the load") << ".Setup.NbrZones" << int(QVariant::Int) << QVariant() << QVariant(500);
}

// A setting that an installer linked to another plug-in's publication follows that source. A value
// the link does not take is left to its source: the value in force written back would go on to
// the source, over its own value.
void TestTModBusPublications::linkedSettingLeftToItsSource()
{
    QFETCH(QString, suffix);
    QFETCH(int, sourceType);
    QFETCH(QVariant, accepted);
    QFETCH(QVariant, refused);

    store({{QStringLiteral(".Link.Settings"), QString()}});
    const QString source = QStringLiteral("source_") +
                           QString::fromLatin1(QTest::currentDataTag()).replace(QLatin1Char(' '), QLatin1Char('_'));
    QVERIFY(tarl::test::linkRow(database, suffix, source + QStringLiteral(".Value")));
    tarl::PLUGINID publisherId = -1;
    auto* publisher = tarl::test::startLinkSource(*harness, source, sourceType,
                                                  accepted.isValid() ? accepted : refused, &publisherId);
    load();
    if (accepted.isValid()) {
        QTRY_COMPARE_WITH_TIMEOUT(value(suffix).toDouble(), accepted.toDouble(), 30000);
        publisher->publishValues(QStringLiteral(".Value"), {refused});
    }
    // A number that is none stops at the link: the setting shows the value in force.
    const bool noNumber = !std::isfinite(refused.toDouble());
    const double shown = noNumber ? accepted.toDouble() : refused.toDouble();
    if (!noNumber)
        QTRY_COMPARE_WITH_TIMEOUT(value(suffix).toDouble(), shown, 30000);
    const QString written = tarl::test::writtenIntoSource(plugin, publisher, refused);
    QVERIFY2(written.isEmpty(), qPrintable(written));
    QCOMPARE(value(suffix).toDouble(), shown);

    unload();
    harness->unload(publisherId);
}

void TestTModBusPublications::linkedSettingWithoutItsSource_data()
{
    QTest::addColumn<int>("id");
    QTest::addColumn<QString>("suffix");
    QTest::addColumn<QVariant>("refused");
    QTest::newRow("poll cycle out of range") << int(TModBusInstance::LinkPollCycle) << ".Link.PollCycle"
                                             << QVariant(500);
    QTest::newRow("slope too small") << int(TModBusInstance::SetupPositionSlope) << ".Setup.PositionSlope"
                                     << QVariant(0.0);
    QTest::newRow("text into a real setting") << int(TModBusInstance::SetupPositionMaximum)
                                              << ".Setup.PositionMaximum" << QVariant(QStringLiteral("abc"));
    QTest::newRow("text into a table") << int(TModBusInstance::SetHysteresis) << ".Set.Hysteresis"
                                       << QVariant(QStringLiteral("abc"));
}

// A setting linked to a source that is not loaded sends nothing on to a source: a refused value
// must not stand in it, where the next load would read it, but show the value in force again.
void TestTModBusPublications::linkedSettingWithoutItsSource()
{
    QFETCH(int, id);
    QFETCH(QString, suffix);
    QFETCH(QVariant, refused);

    store({{QStringLiteral(".Link.Settings"), QString()}});
    QVERIFY(tarl::test::linkRow(database, suffix, QStringLiteral("absent.Value")));
    load();
    tarl::BridgePublication* p = nullptr;
    inPlugin([&](TModBusInstance* i) {
        p = qobject_cast<tarl::BridgePublication*>(i->publication(TModBusInstance::Pub(id)));
    });
    QVERIFY(p);
    QVERIFY(p->getSubscription());
    const QString inForce = value(suffix).toString();
    QSignalSpy completed(p, &tarl::Publication::RequestedUpdateCompleted);
    QVERIFY(harness->requestUpdate(full(suffix), TarnVArray{refused}, 0));
    QTRY_VERIFY_WITH_TIMEOUT(!completed.isEmpty(), 30000);
    // The slot runs in the plug-in's thread once the request was taken.
    flush();
    flush();
    QCOMPARE(value(suffix).toString(), inForce);
    unload();
}

// An installer's row that links a setting to itself, or two settings of the link to each other,
// links nothing: each stays a setting of its own. An accepted value is taken once and stays, a
// refused one shows the value in force again, and nothing passes to the partner.
void TestTModBusPublications::settingLinkedWithinTheLink_data()
{
    QTest::addColumn<QString>("partner");
    QTest::newRow("linked to itself") << ".Link.PollCycle";
    QTest::newRow("two settings linked to each other") << ".Link.Timeout";
}

void TestTModBusPublications::settingLinkedWithinTheLink()
{
    QFETCH(QString, partner);
    const QString setting = QStringLiteral(".Link.PollCycle");
    store(noLink);
    QVERIFY(tarl::test::linkRow(database, setting, full(partner)));
    if (partner != setting)
        QVERIFY(tarl::test::linkRow(database, partner, full(setting)));
    load();
    tarl::BridgePublication* p = nullptr;
    inPlugin([&](TModBusInstance* i) {
        p = qobject_cast<tarl::BridgePublication*>(i->publication(TModBusInstance::LinkPollCycle));
    });
    QVERIFY(p);
    // Linked to itself it stays unlinked at once; a partner of its own plug-in is not followed
    // once it answers.
    if (partner == setting)
        QVERIFY(!p->getSubscription());

    request(setting, TarnVArray{2000});
    QCOMPARE(value(setting).toInt(), 2000);
    QCOMPARE(in()->pollInterval(), 2000);
    request(setting, TarnVArray{500});
    QCOMPARE(value(setting).toInt(), 10000);
    QCOMPARE(in()->pollInterval(), 10000);
    QCOMPARE(value(QStringLiteral(".Link.Timeout")).toInt(), 10000);
    QCOMPARE(in()->linkTimeout, 10000);

    unload();
    load();
    QCOMPARE(value(setting).toInt(), 10000);
}

#include "tst_tmodbuspublications.moc"


// A value the link refuses is not kept in the stored row: the next load would read it in the
// publication's type (0.6 as 1, "abc" as 0 or as true) and take it as the value in force.
void TestTModBusPublications::refusedValueNotStored_data()
{
    QTest::addColumn<QString>("suffix");
    QTest::addColumn<QVariant>("written");
    QTest::addColumn<QString>("inForce");
    QTest::addColumn<QVariant>("before"); // asked for first, when valid
    QTest::newRow("fraction into a one-shot table") << ".Set.StartCalibration" << QVariant(0.6) << "0" << QVariant();
    QTest::newRow("fraction into the address table") << ".Setup.AddressTable" << QVariant(2.5) << "1" << QVariant();
    QTest::newRow("text into a real table") << ".Set.Hysteresis" << QVariant(QStringLiteral("abc")) << "0.9"
                                            << QVariant();
    QTest::newRow("text into a real setting") << ".Setup.PositionMaximum" << QVariant(QStringLiteral("abc"))
                                              << "100" << QVariant();
    QTest::newRow("text into the simulation switch") << ".Setup.SimulationMode"
                                                     << QVariant(QStringLiteral("abc")) << "false" << QVariant();
    // A switch reads as the number 1 or 0: over a real value of just that it stood as the switch.
    QTest::newRow("switch over a real table at 1") << ".Set.Hysteresis" << QVariant(true) << "1" << QVariant(1.0);
    QTest::newRow("switch over a real table at 0") << ".Set.Hysteresis" << QVariant(false) << "0" << QVariant(0.0);
    QTest::newRow("switch over a whole-number table at 1") << ".Set.StartCalibration" << QVariant(true) << "1"
                                                          << QVariant(1);
}

void TestTModBusPublications::refusedValueNotStored()
{
    QFETCH(QString, suffix);
    QFETCH(QVariant, written);
    QFETCH(QString, inForce);
    QFETCH(QVariant, before);
    load();
    request(QStringLiteral(".Link.Settings"), TarnVArray{QString()});
    if (before.isValid())
        request(suffix, TarnVArray{before});
    request(suffix, TarnVArray{written});
    // Shown as the value in force, in the publication's own type.
    QCOMPARE(value(suffix).toString(), inForce);
    QCOMPARE(value(suffix).userType(), before.isValid() ? before.userType() : value(suffix).userType());
    unload();
    load();
    QCOMPARE(value(suffix).toString(), inForce);
    QString held;
    inPlugin([&](tarl::TModBusInstance* i) {
        if (suffix == QLatin1String(".Set.StartCalibration"))
            held = QString::number(i->startCalibration.value(0));
        else if (suffix == QLatin1String(".Setup.AddressTable"))
            held = QString::number(i->addressTable.value(0));
        else if (suffix == QLatin1String(".Set.Hysteresis"))
            held = QString::number(i->hysteresis.value(0));
        else if (suffix == QLatin1String(".Setup.PositionMaximum"))
            held = QString::number(i->positionMaximum);
        else
            held = QVariant(i->simulationMode).toString();
    });
    QCOMPARE(held, inForce);
}
