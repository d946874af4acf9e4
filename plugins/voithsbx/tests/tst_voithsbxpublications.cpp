// The publications of the Voith SBX link: names, shapes, element types, defaults and
// descriptions as documented, .Setup.Items, the range settings checked at load, the number of
// converters and the default address table, simulation mode at load and unload, the plug-in's
// description, help page and picture.

#include "voithsbxfixture.h"

#include "voithsbxsequencer.h"

#include "linkedrow.h"
#include "messagecapture.h"
#include "storedsetting.h"

#include <QFile>
#include <QPointer>
#include <QtTest>

#include <cmath>
#include <limits>
#include <tuple>

using namespace voithsbxtest;

namespace {

constexpr int Word = QMetaType::UShort;

struct PubRow {
    const char* suffix;
    int type;
    const char* columns; // "N" zones, "D" digital inputs, "O" digital outputs, "A" analog words, or a number
    const char* rows;
    QVariant def; // every element; invalid where the default is checked apart
    const char* description;
};

const PubRow pubRows[] = {
    {".Link.Settings", QMetaType::QString, "1", "1", QStringLiteral("IBB1N1"),
     "Voith SBX actuator: link settings of Interbus-S controller [IBB1N1]"},
    {".Link.PollCycle", QMetaType::Int, "1", "1", 20,
     "Voith SBX actuator: polling cycle time [10ms], determines the global actuator polling"},
    {".Link.Timeout", QMetaType::Int, "1", "1", 10000,
     "Voith SBX actuator: link timeout [10000ms], determines receive timeout checking when waiting for a reply "
     "from the actuators"},
    {".Setup.ActuatorSystem", QMetaType::Int, "1", "1", 16,
     "Voith SBX actuator setup data: actuator system type [16=MultiplexedSteambox]"},
    {".Setup.NbrZones", QMetaType::Int, "1", "1", 10, "Voith SBX actuator setup data: link's number of zones [10]"},
    {".Setup.NbrDIModules", QMetaType::Int, "1", "1", 1,
     "Voith SBX actuator setup data: actuator's number of digital input modules [1]"},
    {".Setup.NbrDOModules", QMetaType::Int, "1", "1", 2,
     "Voith SBX actuator setup data: actuator's number of digital output modules [2]"},
    {".Setup.NbrDOChannels", QMetaType::Int, "1", "1", 16,
     "Voith SBX actuator setup data: actuator's number of digital output channels per module [16]"},
    {".Setup.NbrAOModules", QMetaType::Int, "1", "1", 1,
     "Voith SBX actuator setup data: actuator's number of analog output modules [1]"},
    {".Setup.NbrAOChannels", QMetaType::Int, "1", "1", 4,
     "Voith SBX actuator setup data: actuator's number of analog output channels [4]"},
    {".Setup.ZoneGroupSize", QMetaType::Int, "1", "1", 16,
     "Voith SBX actuator setup data: zone group size per IP converter [16]"},
    {".Setup.AddressTable", QMetaType::Int, "3", "N", QVariant(),
     "Voith SBX actuator setup data: address assignment table, column 0=IP-Converter, 1=Module, 2=Channel"},
    {".Setup.SimulationMode", QMetaType::Bool, "1", "1", false,
     "Voith SBX actuator setup data: simulation mode for actuator communication [false]"},
    {".Setup.PositionSlope", QMetaType::Double, "1", "1", 327.67,
     "Voith SBX actuator setup data: slope for position scaling [327.67]"},
    {".Setup.PositionOffset", QMetaType::Double, "1", "1", 0.0,
     "Voith SBX actuator setup data: offset for position scaling [0.0]"},
    {".Setup.PositionMinimum", QMetaType::Double, "1", "1", 0.0,
     "Voith SBX actuator setup data: minimum actuator position [0.0]"},
    {".Setup.PositionMaximum", QMetaType::Double, "1", "1", 100.0,
     "Voith SBX actuator setup data: maximum actuator position [100.0]"},
    {".Setup.PositionDeadBand", QMetaType::Double, "1", "1", 0.1,
     "Voith SBX actuator setup data: actuator position deadband [0.1]"},
    {".Setup.PositionDeltaGain", QMetaType::Double, "1", "1", 0.0,
     "Voith SBX actuator setup data: additional steam valve settling time calculated by this gain * abs ( position "
     "change ) [0ms]"},
    {".Setup.PositionClearMask", Word, "1", "1", 0,
     "Voith SBX actuator setup data: bit mask to enable / disable clearing all outputs on approriate hardware "
     "interlocking inputs [0]"},
    {".Setup.SolenoidValveOpenDelay", QMetaType::Int, "1", "1", 100,
     "Voith SBX actuator setup data: solenoid valve open delay [100ms]"},
    {".Setup.SolenoidValveCloseDelay", QMetaType::Int, "1", "1", 100,
     "Voith SBX actuator setup data: solenoid valve close delay [1000ms]"},
    {".Setup.IPConverterSettleDelay", QMetaType::Int, "1", "1", 300,
     "Voith SBX actuator setup data: I/P converter settle delay [300ms]"},
    {".Setup.SteamValveSettleDelay", QMetaType::Int, "1", "1", 1000,
     "Voith SBX actuator setup data: steam valve settle delay [1000ms]"},
    {".Mode.ActuatorDisable", QMetaType::Bool, "N", "1", false, "Voith SBX actuator mode data: actuator disable mode"},
    {".Set.Position", QMetaType::Double, "N", "1", 0.0, "Voith SBX actuator setup data: position setpoint [%]"},
    {".Set.Command", QMetaType::Int, "N", "1", 10, "Voith SBX actuator setup data: command"},
    // Its idents are hexadecimal text, and a stored table takes the type of its first element.
    {".Ibs.ModuleList", QMetaType::QString, "4", "20", QVariant(),
     "Voith SBX actuator setup data: Interbus-S bus module list, column 0=Id, 1=Class, 2=InWords, 3=OutWords"},
    {".Ibs.ModuleNames", QMetaType::QString, "20", "1", QVariant(),
     "Voith SBX actuator setup data: Interbus-S bus module names"},
    {".Ibs.BusConfig.Ref", QMetaType::Int, "2", "20", 0,
     "Voith SBX actuator setup data: Interbus-S bus configuration reference, column 0=Type, 1=Enable"},
    {".Setup.Items", QMetaType::QString, "30", "1", QVariant(), "Voith SBX actuator: setup items required for this plugin"},
    {".Link.Connected", QMetaType::Bool, "1", "1", false, "Voith SBX actuator: link status of Interbus-S controller"},
    {".Link.HeartBeat", QMetaType::Int, "1", "1", 0,
     "Voith SBX actuator: link heart beat, increments every second and wraps around at 100"},
    {".AlarmData", QMetaType::Int, "600", "1", 0,
     "Voith SBX actual data: alarm data with fixed assignments for all actuator alarms, 0 = general alarms, 1-500 "
     "= zone alarms, 501-564 = controller alarms, 565-599 = spare alarms"},
    {".Act.Position", QMetaType::Double, "N", "1", 0.0, "Voith SBX actuator actual data: position feedback [%]"},
    {".Act.Status", QMetaType::Int, "N", "1", QVariant(), "Voith SBX actuator actual data: actuator status"},
    {".Act.StatusBits", QMetaType::Int, "N", "1", QVariant(),
     "Voith SBX actuator actual data: status bits. Please see the appropriate documentation"},
    {".Act.BeamRetracted", QMetaType::Bool, "1", "1", true, "Voith SBX actuator actual data: beam retracted"},
    {".Ibs.BusCommand", QMetaType::Int, "1", "1", 0,
     "Voith SBX actuator actual data: Interbus-S bus command, 0:no command, 1:stop bus, 2:start bus, 3:reset "
     "controller, 4:read physical config, 5:reset module error"},
    {".Ibs.BusStatus", QMetaType::Int, "1", "1", 0,
     "Voith SBX actuator actual data: Interbus-S bus status, 0:stopped, 1:running, 2:error (N/A)"},
    {".Ibs.BusDiagnostics", Word, "4", "1", 0, "Voith SBX actuator actual data: Interbus-S bus diagnostics"},
    {".Ibs.BusConfig.Act", QMetaType::Int, "6", "20", 0,
     "Voith SBX actuator actual data: Interbus-S bus configuration actual, column 0=Type, 1=Class, 2=InAddr, "
     "3=InWords, 4=OutAddr, 5=OutWords"},
    {".Ibs.DigitalInputs", Word, "D", "1", 0, "Voith SBX actuator actual data: Interbus-S digital inputs"},
    {".Ibs.DigitalOutputs", Word, "O", "1", QVariant(), "Voith SBX actuator actual data: Interbus-S digital outputs"},
    {".Ibs.AnalogOutputs", Word, "A", "1", QVariant(), "Voith SBX actuator actual data: Interbus-S analog outputs"},
};

struct Shape {
    int zones = 10, di = 1, dout = 2, analog = 4;
};

int shape(const char* text, const Shape& s)
{
    const QByteArray t(text);
    if (t == "N")
        return s.zones;
    if (t == "D")
        return s.di;
    if (t == "O")
        return s.dout;
    if (t == "A")
        return s.analog;
    return t.toInt();
}

} // namespace

class TestVoithSbxPublications : public QObject, public Fixture {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void publications();
    void defaultsAtFirstLoad();
    void creationOrderAndItems();
    void moduleTable();
    void storedModuleListElementThatIsNoValue_data();
    void storedModuleListElementThatIsNoValue();
    void keptOverRestart_data();
    void keptOverRestart();
    void rangeSettings_data();
    void rangeSettings();
    void storedRowOfAnotherType_data();
    void storedRowOfAnotherType();
    void storedNullIsNoValue_data();
    void storedNullIsNoValue();
    void storedLinkTextThatIsNoText_data();
    void storedLinkTextThatIsNoText();
    void emptyRequestOverNothingInForce_data();
    void emptyRequestOverNothingInForce();
    void requestForTheNextLoad_data();
    void requestForTheNextLoad();
    void zoneCountChangedForTheNextLoad_data();
    void zoneCountChangedForTheNextLoad();
    void linkedRangeSettingLeftToItsSource_data();
    void linkedRangeSettingLeftToItsSource();
    void converters_data();
    void converters();
    void zonesOfConvertersTheBoxNoLongerHas_data();
    void zonesOfConvertersTheBoxNoLongerHas();
    void simulationMode();
    void simulationAtTheLargestRange();
    void simulationLeftForTheBus();
    void pluginObject();
    void withoutADatabase_data();
    void withoutADatabase();
    void twoEntriesOfTheFile();
};

void TestVoithSbxPublications::initTestCase()
{
    QLoggingCategory::setFilterRules(QStringLiteral("tarn.*.info=false\ntarn.*.debug=false"));
}

void TestVoithSbxPublications::init()
{
    freshHarness();
}

void TestVoithSbxPublications::cleanup()
{
    dropHarness();
}

void TestVoithSbxPublications::publications()
{
    QMap<QString, QVariant> settings = noBoard;
    settings.insert(QStringLiteral(".Setup.NbrZones"), 20);
    settings.insert(QStringLiteral(".Setup.NbrDOModules"), 3);
    settings.insert(QStringLiteral(".Setup.NbrAOChannels"), 2);
    settings.insert(QStringLiteral(".Setup.NbrAOModules"), 3);
    store(settings);
    load();
    Shape s;
    s.zones = 20;
    s.dout = 3;
    s.analog = 6;
    for (const PubRow& r : pubRows) {
        const QByteArray suffix(r.suffix);
        const Observed o = observe(QString::fromLatin1(r.suffix));
        QVERIFY2(o.found, r.suffix);
        QVERIFY2(o.property.description == QString::fromUtf8(r.description), r.suffix);
        QVERIFY2(o.property.columns == shape(r.columns, s), r.suffix);
        QVERIFY2(o.property.rows == shape(r.rows, s), r.suffix);
        QVERIFY2(int(o.property.type) == r.type, r.suffix);
        QVERIFY2(o.property.global, r.suffix);
        if (!r.def.isValid() || suffix.startsWith(".Link.") || suffix.startsWith(".Setup.Nbr"))
            continue;
        QVERIFY2(o.values.size() == o.property.columns * o.property.rows, r.suffix);
        for (const QVariant& v : o.values) {
            if (r.type == QMetaType::Double)
                QVERIFY2(v.toDouble() == r.def.toDouble(), r.suffix);
            else
                QVERIFY2(v.toString() == r.def.toString(), r.suffix);
        }
    }
}

void TestVoithSbxPublications::defaultsAtFirstLoad()
{
    load();
    QCOMPARE(value(QStringLiteral(".Link.Settings")).toString(), QStringLiteral("IBB1N1"));
    QCOMPARE(value(QStringLiteral(".Link.PollCycle")).toInt(), 20);
    QCOMPARE(value(QStringLiteral(".Link.Timeout")).toInt(), 10000);
    QCOMPARE(values(QStringLiteral(".Set.Position")).size(), 10);
    QCOMPARE(in()->nbrConverters, 1);
    QCOMPARE(in()->pollCycle, 20);
    QCOMPARE(in()->linkTimeout, 10000);
    QCOMPARE(in()->solenoidValveOpenDelay, 100);
    QCOMPARE(in()->solenoidValveCloseDelay, 100);
    QCOMPARE(in()->ipConverterSettleDelay, 300);
    QCOMPARE(in()->steamValveSettleDelay, 1000);
    QCOMPARE(in()->ioAnalogOutputs.size(), 4);
    QCOMPARE(in()->ioDigitalOutputs.size(), 2);
    QCOMPARE(in()->ioModuleList.size(), 80);
    QCOMPARE(in()->ioBusConfigRef.size(), 40);
}

void TestVoithSbxPublications::creationOrderAndItems()
{
    store(noBoard);
    load();
    const TarnVArray items = values(QStringLiteral(".Setup.Items"));
    QCOMPARE(items.size(), 30);
    for (int i = 0; i < 30; ++i)
        QCOMPARE(items.at(i).toString(), full(QString::fromLatin1(pubRows[i].suffix)));
    QCOMPARE(observe(QStringLiteral(".Setup.Items")).lastUpdater.toString(), QStringLiteral("publisher"));
    // The list is the plug-in's own: a request from outside is refused.
    request(QStringLiteral(".Setup.Items"), TarnVArray{QStringLiteral("changed")});
    QCOMPARE(values(QStringLiteral(".Setup.Items")).value(0), items.value(0));
    for (int id = 0; id < VoithSbxInstance::PubCount; ++id)
        QCOMPARE(QString::fromLatin1(VoithSbxInstance::suffix(VoithSbxInstance::Pub(id))),
                 QString::fromLatin1(pubRows[id].suffix));
}

void TestVoithSbxPublications::moduleTable()
{
    store(noBoard);
    load();
    const QVariantList list = vlist(values(QStringLiteral(".Ibs.ModuleList")));
    QCOMPARE(list.size(), 80);
    const QStringList expected = {"0008", "0", "0", "0", "01BF", "5", "1", "1", "02BD", "4", "0", "2",
                                  "0103", "5", "1", "1", "047D", "2", "0", "4", "0101", "4", "0", "1",
                                  "0301", "4", "0", "3"};
    for (int k = 0; k < expected.size(); ++k)
        QCOMPARE(list.at(k).toString(), expected.at(k));
    for (int k = expected.size(); k < list.size(); ++k)
        QCOMPARE(list.at(k).toInt(), 0);
    const QStringList names = {"IB ST 24 BK-T", "IB ST 24 DIO 8/8R/3", "IB ST 24 DO 32/2", "IB ST 24 DIO 16",
                               "IB ST 24 AO 4/SF4", "VE2IBFNA64640-16", "VE2IBFNA64640-48"};
    const QVariantList stored = vlist(values(QStringLiteral(".Ibs.ModuleNames")));
    QCOMPARE(stored.size(), 20);
    for (int k = 0; k < stored.size(); ++k)
        QCOMPARE(stored.at(k).toString(), k < names.size() ? names.at(k) : QString());
    // The hexadecimal texts reach the instance's table as numbers.
    const int idents[] = {0x0008, 0x01BF, 0x02BD, 0x0103, 0x047D, 0x0101, 0x0301};
    for (int r = 0; r < 7; ++r)
        QCOMPARE(in()->ioModuleList[r * 4], idents[r]);
    QCOMPARE(in()->ioModuleList[4 * 4 + 3], 4);
}

void TestVoithSbxPublications::storedModuleListElementThatIsNoValue_data()
{
    QTest::addColumn<int>("element");
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<int>("taken");
    QTest::newRow("ident emptied") << 4 << QVariant() << "01BF" << 0x01BF;
    QTest::newRow("ident no hexadecimal text") << 4 << QVariant(QStringLiteral("x1BF")) << "01BF" << 0x01BF;
    QTest::newRow("output words emptied") << 19 << QVariant() << "4" << 4;
    QTest::newRow("ident of another type taken") << 4 << QVariant(QStringLiteral("0301")) << "0301" << 0x0301;
}

// A stored element of the module list that is no hexadecimal text (a NULL or a word written by
// hand) leaves the module type as delivered: read as 0, the bus's module of that type would be
// unknown, the modules after it would move up a row, and the bus would not start against its
// reference.
void TestVoithSbxPublications::storedModuleListElementThatIsNoValue()
{
    QFETCH(int, element);
    QFETCH(QVariant, stored);
    QFETCH(QString, shown);
    QFETCH(int, taken);
    store(noBoard);
    load();
    QVariantList table = vlist(values(QStringLiteral(".Ibs.ModuleList")));
    QCOMPARE(table.size(), 80);
    unload();
    for (QVariant& v : table)
        v = v.toString();
    table[element] = stored;
    QVERIFY(tarl::test::storeSetting(database, QStringLiteral(".Ibs.ModuleList"), table, QStringLiteral("QString")));
    load();
    QCOMPARE(in()->ioModuleList[element], taken);
    QTRY_COMPARE_WITH_TIMEOUT(values(QStringLiteral(".Ibs.ModuleList")).value(element).toString(), shown, 30000);
    // The next load reads the module type back.
    unload();
    load();
    QCOMPARE(values(QStringLiteral(".Ibs.ModuleList")).value(element).toString(), shown);
    QCOMPARE(in()->ioModuleList[element], taken);
}

void TestVoithSbxPublications::keptOverRestart_data()
{
    QTest::addColumn<QString>("suffix");
    QTest::addColumn<QVariant>("written");
    QTest::addColumn<QVariant>("afterRestart");
    QTest::newRow("setpoint kept") << ".Set.Position" << QVariant(42.5) << QVariant(42.5);
    QTest::newRow("setting kept") << ".Setup.PositionOffset" << QVariant(2.0) << QVariant(2.0);
    QTest::newRow("command not carried over") << ".Set.Command" << QVariant(3) << QVariant(10);
    // The actuator status is the actual data others may set; the feedback refuses writes.
    QTest::newRow("actual data not carried over") << ".Act.Status" << QVariant(3) << QVariant(0);
}

void TestVoithSbxPublications::keptOverRestart()
{
    QFETCH(QString, suffix);
    QFETCH(QVariant, written);
    QFETCH(QVariant, afterRestart);
    compareOverRestart(noBoard, suffix, written, afterRestart);
}

void TestVoithSbxPublications::rangeSettings_data()
{
    QTest::addColumn<QString>("setting");
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<int>("settled");
    QTest::newRow("zones 0 -> 10") << ".Setup.NbrZones" << QVariant(0) << 10;
    QTest::newRow("zones 501 -> 10") << ".Setup.NbrZones" << QVariant(501) << 10;
    QTest::newRow("zones 500 kept") << ".Setup.NbrZones" << QVariant(500) << 500;
    QTest::newRow("system 21 -> 16") << ".Setup.ActuatorSystem" << QVariant(21) << 16;
    QTest::newRow("system 1 kept") << ".Setup.ActuatorSystem" << QVariant(1) << 1;
    QTest::newRow("digital inputs 17 -> 1") << ".Setup.NbrDIModules" << QVariant(17) << 1;
    QTest::newRow("digital outputs 1 -> 2") << ".Setup.NbrDOModules" << QVariant(1) << 2;
    QTest::newRow("digital outputs 16 kept") << ".Setup.NbrDOModules" << QVariant(16) << 16;
    QTest::newRow("channels 7 -> 16") << ".Setup.NbrDOChannels" << QVariant(7) << 16;
    QTest::newRow("channels 32 kept") << ".Setup.NbrDOChannels" << QVariant(32) << 32;
    QTest::newRow("analog modules 0 -> 1") << ".Setup.NbrAOModules" << QVariant(0) << 1;
    QTest::newRow("analog channels 17 -> 4") << ".Setup.NbrAOChannels" << QVariant(17) << 4;
    QTest::newRow("group 33 -> 16") << ".Setup.ZoneGroupSize" << QVariant(33) << 16;
    QTest::newRow("group 1 kept") << ".Setup.ZoneGroupSize" << QVariant(1) << 1;
}

void TestVoithSbxPublications::rangeSettings()
{
    QFETCH(QString, setting);
    QFETCH(QVariant, stored);
    QFETCH(int, settled);
    QMap<QString, QVariant> settings = noBoard;
    settings.insert(setting, stored);
    store(settings);
    load();
    const Observed o = observe(setting);
    QCOMPARE(o.values.value(0).toInt(), settled);
    // Written back with the plug-in's name when it was replaced.
    if (stored.toString() != QString::number(settled))
        QCOMPARE(o.lastUpdater.toString(), QStringLiteral("voithsbx"));
}

// A stored row that another version, or an installer's edit, typed as a real number: a whole
// number within int is the setting, anything else lies outside the range. Cut to int, a number
// beyond it would keep its low bits and pass the check as another count.
void TestVoithSbxPublications::storedRowOfAnotherType_data()
{
    QTest::addColumn<QString>("setting");
    QTest::addColumn<double>("stored");
    QTest::addColumn<int>("settled");
    QTest::newRow("zones 12.0 taken") << ".Setup.NbrZones" << 12.0 << 12;
    QTest::newRow("zones 2^32 + 12 -> 10") << ".Setup.NbrZones" << 4294967308.0 << 10;
    QTest::newRow("zones 12.7 -> 10") << ".Setup.NbrZones" << 12.7 << 10;
    QTest::newRow("group 2^32 + 8 -> 16") << ".Setup.ZoneGroupSize" << 4294967304.0 << 16;
}

void TestVoithSbxPublications::storedRowOfAnotherType()
{
    QFETCH(QString, setting);
    QFETCH(double, stored);
    QFETCH(int, settled);
    store(noBoard);
    QVERIFY(tarl::test::storeSetting(database, setting, QVariantList{stored}, QStringLiteral("double")));
    load();
    QCOMPARE(value(setting).toDouble(), double(settled));
    if (setting == QLatin1String(".Setup.NbrZones"))
        QCOMPARE(values(QStringLiteral(".Set.Position")).size(), settled);
}

// A stored row whose value is NULL (written by hand, or by a version that stored NaN so) holds
// no value: read as 0 it would make a dead band, a settle delay or a poll cycle of nothing. The
// setting keeps its value in force, and shows it, so the row is mended at the same time.
void TestVoithSbxPublications::storedNullIsNoValue_data()
{
    QTest::addColumn<QString>("setting");
    QTest::addColumn<QString>("typeName");
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<QString>("field");
    QTest::addColumn<double>("settled");
    const QVariant null;
    QTest::newRow("dead band") << ".Setup.PositionDeadBand" << "double" << null << "positionDeadBand" << 0.1;
    QTest::newRow("maximum") << ".Setup.PositionMaximum" << "double" << null << "positionMaximum" << 100.0;
    QTest::newRow("slope") << ".Setup.PositionSlope" << "double" << null << "positionSlope" << 327.67;
    QTest::newRow("steam settle delay") << ".Setup.SteamValveSettleDelay" << "int" << null
                                        << "steamValveSettleDelay" << 1000.0;
    QTest::newRow("valve open delay") << ".Setup.SolenoidValveOpenDelay" << "int" << null
                                      << "solenoidValveOpenDelay" << 100.0;
    QTest::newRow("poll cycle") << ".Link.PollCycle" << "int" << null << "pollCycle" << 20.0;
    QTest::newRow("zones") << ".Setup.NbrZones" << "int" << null << "nbrZones" << 10.0;
    QTest::newRow("link time-out") << ".Link.Timeout" << "int" << null << "linkTimeout" << 10000.0;
    QTest::newRow("zone group size") << ".Setup.ZoneGroupSize" << "int" << null << "zoneGroupSize" << 16.0;
    // The value in force equals what an empty value reads as: it is shown all the same.
    QTest::newRow("delta gain") << ".Setup.PositionDeltaGain" << "double" << null << "positionDeltaGain" << 0.0;
    QTest::newRow("clear mask") << ".Setup.PositionClearMask" << "ushort" << null << "positionClearMask" << 0.0;
    // A word in a row of numbers reaches the publication as an empty number as well.
    QTest::newRow("valve open delay 'fast'") << ".Setup.SolenoidValveOpenDelay" << "int"
                                             << QVariant(QStringLiteral("fast")) << "solenoidValveOpenDelay"
                                             << 100.0;
    QTest::newRow("dead band 'wide'") << ".Setup.PositionDeadBand" << "double" << QVariant(QStringLiteral("wide"))
                                      << "positionDeadBand" << 0.1;
    // A switch is no count, though Qt reads on as 1: a box of one zone.
    QTest::newRow("zones stored as a switch") << ".Setup.NbrZones" << "bool" << QVariant(true) << "nbrZones" << 10.0;
}

void TestVoithSbxPublications::storedLinkTextThatIsNoText_data()
{
    QTest::addColumn<QString>("typeName");
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<QString>("device"); // the device the driver is started on, and shown
    QTest::newRow("text taken") << "QString" << QVariant(QStringLiteral("IBB2N1")) << "IBB2N1";
    // An empty text is no board, as an installer may mean it.
    QTest::newRow("empty text taken") << "QString" << QVariant(QString(QLatin1String(""))) << "";
    QTest::newRow("no value") << "QString" << QVariant() << "IBB1N1";
    QTest::newRow("a number") << "int" << QVariant(5) << "IBB1N1";
    QTest::newRow("a switch") << "bool" << QVariant(true) << "IBB1N1";
}

// The device is read at load only: a stored row that holds no text (a NULL, a number, a switch)
// names no device. Read as text it would be the device "" (no board at all) or "5"; the link
// works with the device in force instead and shows it, as a request of such a value is refused.
void TestVoithSbxPublications::storedLinkTextThatIsNoText()
{
    QFETCH(QString, typeName);
    QFETCH(QVariant, stored);
    QFETCH(QString, device);
    tarl::test::MessageCapture log("tarn.ibsg4");
    QLoggingCategory::setFilterRules(QStringLiteral("tarn.*.info=false\ntarn.*.debug=false\ntarn.ibsg4.debug=true"));
    store({{QStringLiteral(".Link.PollCycle"), 0}});
    QVERIFY(tarl::test::storeSetting(database, QStringLiteral(".Link.Settings"), QVariantList{stored}, typeName));
    log.clear();
    load();
    QLoggingCategory::setFilterRules(QStringLiteral("tarn.*.info=false\ntarn.*.debug=false"));
    QCOMPARE(log.containing(QStringLiteral("device name: %1").arg(device)).size(), 1);
    QCOMPARE(value(QStringLiteral(".Link.Settings")).toString(), device);
    QVERIFY(!value(QStringLiteral(".Link.Settings")).isNull());
    // The row is mended: the next load reads the device as text.
    unload();
    load();
    QCOMPARE(value(QStringLiteral(".Link.Settings")).userType(), int(QMetaType::QString));
    QCOMPARE(value(QStringLiteral(".Link.Settings")).toString(), device);
}

void TestVoithSbxPublications::storedNullIsNoValue()
{
    QFETCH(QString, setting);
    QFETCH(QString, typeName);
    QFETCH(QVariant, stored);
    QFETCH(QString, field);
    QFETCH(double, settled);
    store({{QStringLiteral(".Link.Settings"), QStringLiteral("NOBOARD")}});
    QVERIFY(tarl::test::storeSetting(database, setting, QVariantList{stored}, typeName));
    load();
    double taken = -1.0;
    inPlugin([&](VoithSbxInstance* i) {
        const QMap<QString, double> fields{{QStringLiteral("positionDeadBand"), i->positionDeadBand},
                                           {QStringLiteral("positionMaximum"), i->positionMaximum},
                                           {QStringLiteral("positionSlope"), i->positionSlope},
                                           {QStringLiteral("steamValveSettleDelay"), i->steamValveSettleDelay},
                                           {QStringLiteral("solenoidValveOpenDelay"), i->solenoidValveOpenDelay},
                                           {QStringLiteral("pollCycle"), i->pollCycle},
                                           {QStringLiteral("nbrZones"), i->nbrZones},
                                           {QStringLiteral("linkTimeout"), i->linkTimeout},
                                           {QStringLiteral("zoneGroupSize"), i->zoneGroupSize},
                                           {QStringLiteral("positionDeltaGain"), i->positionDeltaGain},
                                           {QStringLiteral("positionClearMask"), i->positionClearMask}};
        taken = fields.value(field, -1.0);
    });
    QCOMPARE(taken, settled);
    // The value in force is shown, not an empty value that only reads as it.
    QTRY_VERIFY_WITH_TIMEOUT(!value(setting).isNull(), 30000);
    QCOMPARE(value(setting).toDouble(), settled);
    // The next load reads the value in force back.
    unload();
    load();
    QCOMPARE(value(setting).toDouble(), settled);
    QVERIFY(!value(setting).isNull());
}

void TestVoithSbxPublications::emptyRequestOverNothingInForce_data()
{
    QTest::addColumn<QString>("suffix");
    QTest::addColumn<int>("index");
    QTest::addColumn<QVariant>("inForce");
    QTest::addColumn<bool>("typed"); // the empty value of the publication's type, else no value at all
    const QVariant word = QVariant::fromValue(quint16(0));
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
        {"delta gain 0", ".Setup.PositionDeltaGain", 0, QVariant(0.0)},
        {"clear mask 0", ".Setup.PositionClearMask", 0, word},
        {"valve open delay 0", ".Setup.SolenoidValveOpenDelay", 0, QVariant(0)},
        {"steam settle delay 0", ".Setup.SteamValveSettleDelay", 0, QVariant(0)},
        {"setpoint 0", ".Set.Position", 2, QVariant(0.0)},
        {"actuator enabled", ".Mode.ActuatorDisable", 1, QVariant(false)},
        {"address converter 0", ".Setup.AddressTable", 3, QVariant(0)},
        {"reference module 0", ".Ibs.BusConfig.Ref", 2, QVariant(0)},
    };
    for (const auto& r : rows) {
        QTest::addRow("%s, no value", r.name) << r.suffix << r.index << r.inForce << false;
        QTest::addRow("%s, empty", r.name) << r.suffix << r.index << r.inForce << true;
    }
}

// Qt calls an empty value of a type equal to its 0 or false: a request of nothing over such a
// value in force must not be left standing, stored, to give the default at the next load.
void TestVoithSbxPublications::emptyRequestOverNothingInForce()
{
    QFETCH(QString, suffix);
    QFETCH(int, index);
    QFETCH(QVariant, inForce);
    QFETCH(bool, typed);
    store(noBoard);
    load();
    request(suffix, TarnVArray{inForce}, index);
    QTRY_COMPARE_WITH_TIMEOUT(values(suffix).value(index).toString(), inForce.toString(), 30000);
    request(suffix, TarnVArray{typed ? QVariant(inForce.type()) : QVariant()}, index);
    unload();
    load();
    QCOMPARE(values(suffix).value(index).toString(), inForce.toString());
    QVERIFY(!values(suffix).value(index).isNull());
}

void TestVoithSbxPublications::requestForTheNextLoad_data()
{
    QTest::addColumn<QString>("setting");
    QTest::addColumn<QVariant>("inForce");
    QTest::addColumn<QVariant>("requested");
    QTest::addColumn<QVariant>("nextLoad"); // what the setting holds after a restart
    const QString zones = QStringLiteral(".Setup.NbrZones");
    QTest::newRow("zones 12 taken") << zones << QVariant(40) << QVariant(12) << QVariant(12);
    QTest::newRow("zones 0 gives the default") << zones << QVariant(40) << QVariant(0) << QVariant(10);
    QTest::newRow("zones no value") << zones << QVariant(40) << QVariant() << QVariant(40);
    QTest::newRow("zones empty number") << zones << QVariant(40) << QVariant(QVariant::Int) << QVariant(40);
    QTest::newRow("zones word") << zones << QVariant(40) << QVariant(QStringLiteral("many")) << QVariant(40);
    QTest::newRow("zones fraction") << zones << QVariant(40) << QVariant(12.5) << QVariant(40);
    QTest::newRow("zones switch") << zones << QVariant(40) << QVariant(true) << QVariant(40);
    QTest::newRow("group switch") << ".Setup.ZoneGroupSize" << QVariant(8) << QVariant(true) << QVariant(8);
    QTest::newRow("digital outputs no value") << ".Setup.NbrDOModules" << QVariant(4) << QVariant()
                                              << QVariant(4);
    QTest::newRow("link text taken") << ".Link.Settings" << QVariant(QStringLiteral("NOBOARD"))
                                     << QVariant(QStringLiteral("OTHERBOARD")) << QVariant(QStringLiteral("OTHERBOARD"));
    QTest::newRow("link text no value") << ".Link.Settings" << QVariant(QStringLiteral("NOBOARD")) << QVariant()
                                        << QVariant(QStringLiteral("NOBOARD"));
    QTest::newRow("link text number") << ".Link.Settings" << QVariant(QStringLiteral("NOBOARD")) << QVariant(5)
                                      << QVariant(QStringLiteral("NOBOARD"));
}

// The counts and the link text are read at load only. A request that is no value for them (no
// value at all, a word, a fraction or a switch for a count, a number for the link text) is not
// left standing, stored, to be read at the next load as the default (a zone count that drops the
// stored zone tables), as a count of 1, or as a device "5".
void TestVoithSbxPublications::requestForTheNextLoad()
{
    QFETCH(QString, setting);
    QFETCH(QVariant, inForce);
    QFETCH(QVariant, requested);
    QFETCH(QVariant, nextLoad);
    QMap<QString, QVariant> settings = noBoard;
    settings.insert(setting, inForce);
    store(settings);
    load();
    const int zonesBefore = in()->nbrZones;
    request(QStringLiteral(".Set.Position"), TarnVArray{55.5}, zonesBefore - 1);
    request(setting, TarnVArray{requested});
    const bool taken = nextLoad.toString() == requested.toString() || nextLoad.toString() != inForce.toString();
    // Refused, the setting shows the value that stood again.
    QCOMPARE(value(setting).toString(), (taken ? requested : inForce).toString());
    unload();
    load();
    QCOMPARE(value(setting).toString(), nextLoad.toString());
    QVERIFY(!value(setting).isNull());
    if (!taken) {
        // The zone tables held over the restart.
        QCOMPARE(in()->nbrZones, zonesBefore);
        QCOMPARE(values(QStringLiteral(".Set.Position")).value(zonesBefore - 1).toDouble(), 55.5);
    }
}

void TestVoithSbxPublications::zoneCountChangedForTheNextLoad_data()
{
    QTest::addColumn<int>("before");
    QTest::addColumn<int>("after");
    QTest::newRow("10 -> 20") << 10 << 20;
    QTest::newRow("20 -> 10") << 20 << 10;
    QTest::newRow("1 -> 500") << 1 << 500;
    QTest::newRow("500 -> 1") << 500 << 1;
}

// A zone count changed for the next load sizes every zone table to it there, the publications as
// the arrays the sequencers work on: none is left at the old size, short of zones or holding
// zones the box no longer has.
void TestVoithSbxPublications::zoneCountChangedForTheNextLoad()
{
    QFETCH(int, before);
    QFETCH(int, after);
    QMap<QString, QVariant> settings = noBoard;
    settings.insert(QStringLiteral(".Setup.NbrZones"), before);
    store(settings);
    load();
    request(QStringLiteral(".Set.Position"), TarnVArray{42.5}, 0);
    request(QStringLiteral(".Setup.NbrZones"), TarnVArray{after});
    unload();
    load();
    QCOMPARE(in()->nbrZones, after);
    const QStringList rows{".Mode.ActuatorDisable", ".Set.Position", ".Set.Command", ".Act.Position",
                           ".Act.Status", ".Act.StatusBits"};
    for (const QString& suffix : rows)
        QVERIFY2(values(suffix).size() == after, qPrintable(suffix));
    QCOMPARE(values(QStringLiteral(".Setup.AddressTable")).size(), after * 3);
    QCOMPARE(in()->addressTable.size(), after * 3);
    QCOMPARE(in()->setPosition.size(), after);
    int served = 0;
    for (tarl::VoithSbxSequencer* s : in()->sequencers())
        served += s->zones().size();
    QCOMPARE(served, after);
    QCOMPARE(in()->setPosition.value(0), values(QStringLiteral(".Set.Position")).value(0).toDouble());
}

void TestVoithSbxPublications::linkedRangeSettingLeftToItsSource_data()
{
    QTest::addColumn<QString>("setting");
    QTest::addColumn<QVariant>("stored"); // before the link was made, or the source's last value
    QTest::addColumn<QString>("source");  // "machine" (running), "absent" or "own" (a setting of the link)
    QTest::addColumn<QVariant>("held");   // what a running source holds
    QTest::addColumn<int>("settled");     // what the link works with
    QTest::addColumn<QVariant>("shown");  // what the setting shows
    QTest::newRow("source's zones taken") << ".Setup.NbrZones" << QVariant(0) << "machine" << QVariant(12) << 12
                                          << QVariant(12);
    QTest::newRow("source's zones outside") << ".Setup.NbrZones" << QVariant(600) << "machine" << QVariant(600)
                                            << 10 << QVariant(600);
    QTest::newRow("source's group outside") << ".Setup.ZoneGroupSize" << QVariant(40) << "machine" << QVariant(40)
                                            << 16 << QVariant(40);
    // No source to reach: the setting shows the value in force.
    QTest::newRow("source absent") << ".Setup.NbrZones" << QVariant(0) << "absent" << QVariant() << 10 << QVariant(10);
    QTest::newRow("linked to its own plug-in") << ".Setup.NbrZones" << QVariant(0) << "own" << QVariant() << 10
                                               << QVariant(10);
}

// A range setting that an installer linked to another plug-in's publication follows that source.
// The link takes the source's value at load, or the default in place of one outside the range,
// which it does not write back: it would go on to the source, over the value the source holds.
void TestVoithSbxPublications::linkedRangeSettingLeftToItsSource()
{
    QFETCH(QString, setting);
    QFETCH(QVariant, stored);
    QFETCH(QString, source);
    QFETCH(QVariant, held);
    QFETCH(int, settled);
    QFETCH(QVariant, shown);
    QMap<QString, QVariant> settings = noBoard;
    settings.insert(setting, stored);
    store(settings);
    const QString linked = source == QLatin1String("own") ? full(QStringLiteral(".Setup.ZoneGroupSize"))
                                                          : source + QStringLiteral(".Value");
    QVERIFY(tarl::test::linkRow(database, setting, linked));
    tarl::PLUGINID machineId = -1;
    tarl::test::FakePublisher* machine = nullptr;
    if (source == QLatin1String("machine"))
        machine = tarl::test::startLinkSource(*harness, source, QVariant::Int, held, &machineId);
    load();
    if (machine) {
        const QString written = tarl::test::writtenIntoSource(plugin, machine, held);
        QVERIFY2(written.isEmpty(), qPrintable(written));
    }
    QTRY_COMPARE_WITH_TIMEOUT(value(setting).toString(), shown.toString(), 30000);
    if (setting == QLatin1String(".Setup.NbrZones"))
        QCOMPARE(in()->nbrZones, settled);
    else
        QCOMPARE(in()->zoneGroupSize, settled);
    unload();
    if (machine)
        harness->unload(machineId);
}

void TestVoithSbxPublications::converters_data()
{
    QTest::addColumn<int>("zones");
    QTest::addColumn<int>("group");
    QTest::addColumn<int>("converters");
    QTest::addColumn<int>("zone");
    QTest::addColumn<QVariantList>("address");
    QTest::newRow("10 zones, group 16") << 10 << 16 << 1 << 9 << QVariantList{0, 1, 9};
    QTest::newRow("33 zones, group 16") << 33 << 16 << 3 << 32 << QVariantList{2, 3, 0};
    QTest::newRow("32 zones, zone 17") << 32 << 16 << 2 << 17 << QVariantList{1, 2, 1};
    QTest::newRow("5 zones, group 1") << 5 << 1 << 5 << 4 << QVariantList{4, 5, 0};
}

void TestVoithSbxPublications::converters()
{
    QFETCH(int, zones);
    QFETCH(int, group);
    QFETCH(int, converters);
    QFETCH(int, zone);
    QFETCH(QVariantList, address);
    QMap<QString, QVariant> settings = noBoard;
    settings.insert(QStringLiteral(".Setup.NbrZones"), zones);
    settings.insert(QStringLiteral(".Setup.ZoneGroupSize"), group);
    store(settings);
    load();
    QCOMPARE(in()->nbrConverters, converters);
    QCOMPARE(in()->sequencers().size(), converters);
    const TarnVArray table = values(QStringLiteral(".Setup.AddressTable"));
    QCOMPARE(table.size(), zones * 3);
    for (int c = 0; c < 3; ++c)
        QCOMPARE(table.at(zone * 3 + c).toInt(), address.at(c).toInt());
    // Each sequencer serves the zones of its converter, in zone order.
    int served = 0;
    for (tarl::VoithSbxSequencer* s : in()->sequencers()) {
        for (int z : s->zones())
            QCOMPARE(z / group, s->converter());
        served += s->zones().size();
    }
    QCOMPARE(served, zones);
}

void TestVoithSbxPublications::zonesOfConvertersTheBoxNoLongerHas_data()
{
    QTest::addColumn<int>("zones");
    QTest::addColumn<int>("groupBefore");
    QTest::addColumn<int>("groupAfter");
    QTest::addColumn<QVariantList>("edited"); // {zone, converter} written into the table, or none
    QTest::addColumn<QList<int>>("unserved");
    QTest::addColumn<QString>("line");

    QList<int> upper;
    for (int z = 16; z < 32; ++z)
        upper << z;
    QTest::newRow("group 16 -> 32: one converter left")
        << 32 << 16 << 32 << QVariantList() << upper
        << "zones 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31 name no I/P converter from 0 to 0";
    // The stored rows name converter 0 only: the second converter has no zone, every zone is
    // still served.
    QTest::newRow("group 32 -> 16: every zone served") << 32 << 32 << 16 << QVariantList() << QList<int>() << "";
    QTest::newRow("converter 7 of one") << 10 << 16 << 16 << QVariantList{3, 7} << QList<int>{3}
                                        << "zone 3 names no I/P converter from 0 to 0";
    QTest::newRow("converter -1") << 33 << 16 << 16 << QVariantList{32, -1} << QList<int>{32}
                                  << "zone 32 names no I/P converter from 0 to 2";
}

// The converter column is read once at load, the converters counted from the zone count and the
// group size of that load: a row naming a converter the box does not have leaves its zone
// without any sequencer. It is not moved onto another converter; it is shown as a zone without
// value (status 9, bit 0x40000), not as one about to be served, and the load says which.
void TestVoithSbxPublications::zonesOfConvertersTheBoxNoLongerHas()
{
    QFETCH(int, zones);
    QFETCH(int, groupBefore);
    QFETCH(int, groupAfter);
    QFETCH(QVariantList, edited);
    QFETCH(QList<int>, unserved);
    QFETCH(QString, line);
    QMap<QString, QVariant> settings = noBoard;
    settings.insert(QStringLiteral(".Setup.NbrZones"), zones);
    settings.insert(QStringLiteral(".Setup.ZoneGroupSize"), groupBefore);
    store(settings);
    load();
    if (!edited.isEmpty())
        request(QStringLiteral(".Setup.AddressTable"), TarnVArray{edited.at(1)}, edited.at(0).toInt() * 3);
    request(QStringLiteral(".Setup.ZoneGroupSize"), TarnVArray{groupAfter});
    unload();

    tarl::test::MessageCapture log("tarn.voithsbx");
    QLoggingCategory::setFilterRules(QStringLiteral("tarn.*.debug=false"));
    load();
    QLoggingCategory::setFilterRules(QStringLiteral("tarn.*.info=false\ntarn.*.debug=false"));
    QCOMPARE(in()->zoneGroupSize, groupAfter);
    QList<int> served;
    for (tarl::VoithSbxSequencer* s : in()->sequencers())
        for (int z : s->zones())
            served << z;
    const TarnVArray status = values(QStringLiteral(".Act.Status"));
    const TarnVArray bits = values(QStringLiteral(".Act.StatusBits"));
    QCOMPARE(status.size(), zones);
    for (int z = 0; z < zones; ++z) {
        const bool without = unserved.contains(z);
        QVERIFY2(served.contains(z) != without, qPrintable(QString::number(z)));
        QCOMPARE(status.at(z).toInt(), without ? 9 : 0);
        QCOMPARE(bits.at(z).toInt(), without ? 0x40000 : 0);
    }
    const QStringList said = log.containing(QStringLiteral(" no I/P converter from 0 to "));
    if (line.isEmpty()) {
        QCOMPARE(said, QStringList());
    }
    else {
        QCOMPARE(said.size(), 1);
        QVERIFY2(said.first().contains(line), qPrintable(said.first()));
    }
}

void TestVoithSbxPublications::simulationMode()
{
    QMap<QString, QVariant> settings = noBoard;
    settings.insert(QStringLiteral(".Setup.SimulationMode"), true);
    // Another zone count, so no stored setpoints replace the simulated ones.
    settings.insert(QStringLiteral(".Setup.NbrZones"), 12);
    store(settings);
    load();
    QCOMPARE(value(QStringLiteral(".Link.Connected")).toBool(), true);
    QCOMPARE(value(QStringLiteral(".Act.BeamRetracted")).toBool(), false);
    // The initial setpoints are drawn around the middle of the range, on the output's steps.
    const TarnVArray set = values(QStringLiteral(".Set.Position"));
    QCOMPARE(set.size(), 12);
    for (const QVariant& v : set) {
        QVERIFY2(v.toDouble() > 0.0 && v.toDouble() < 100.0, qPrintable(v.toString()));
        const double steps = v.toDouble() * 327.67;
        QVERIFY(std::fabs(steps - std::round(steps)) < 1e-6);
    }
    UpdateLog connectedLog;
    record(VoithSbxInstance::LinkConnected, connectedLog);
    UpdateLog beamLog;
    record(VoithSbxInstance::ActBeamRetracted, beamLog);
    unload();
    QCOMPARE(connectedLog.element(0).value(0).toBool(), false);
    QCOMPARE(beamLog.element(0).value(0).toBool(), true);
}

// A box run in simulation, its heart beat counted and its watchdog output toggled, then loaded
// again for the bus with no bus running: nothing the simulated run stated is shown as the state
// of the new run.
void TestVoithSbxPublications::simulationLeftForTheBus()
{
    QMap<QString, QVariant> settings = noBoard;
    settings.insert(QStringLiteral(".Setup.SimulationMode"), true);
    store(settings);
    load();
    QTRY_VERIFY_WITH_TIMEOUT(value(QStringLiteral(".Link.HeartBeat")).toInt() >= 3, 30000);
    QTRY_VERIFY_WITH_TIMEOUT((values(QStringLiteral(".Ibs.DigitalOutputs")).value(0).toUInt() & 1u) == 1u, 30000);
    request(QStringLiteral(".Setup.SimulationMode"), TarnVArray{false});
    unload();

    load();
    QCOMPARE(in()->simulationMode, false);
    QCOMPARE(value(QStringLiteral(".Link.Connected")).toBool(), false);
    QCOMPARE(value(QStringLiteral(".Link.HeartBeat")).toInt(), 0);
    QCOMPARE(value(QStringLiteral(".Act.BeamRetracted")).toBool(), true);
    QCOMPARE(values(QStringLiteral(".Ibs.DigitalOutputs")).value(0).toUInt(), 0u);
    QCOMPARE(values(QStringLiteral(".Ibs.AnalogOutputs")).value(0).toUInt(), 0u);
    QCOMPARE(in()->ioDigitalOutputs.value(0), quint16(0));
}

// The largest range a double holds: the setpoints drawn in it are numbers inside it, no infinity
// or NaN for the outputs.
void TestVoithSbxPublications::simulationAtTheLargestRange()
{
    const double largest = std::numeric_limits<double>::max();
    QMap<QString, QVariant> settings = noBoard;
    settings.insert(QStringLiteral(".Setup.SimulationMode"), true);
    settings.insert(QStringLiteral(".Setup.PositionMinimum"), -largest);
    settings.insert(QStringLiteral(".Setup.PositionMaximum"), largest);
    settings.insert(QStringLiteral(".Setup.NbrZones"), 12);
    store(settings);
    load();
    const TarnVArray set = values(QStringLiteral(".Set.Position"));
    QCOMPARE(set.size(), 12);
    for (const QVariant& v : set)
        QVERIFY2(std::isfinite(v.toDouble()), qPrintable(v.toString()));
}

void TestVoithSbxPublications::pluginObject()
{
    QLoggingCategory::setFilterRules(
        QStringLiteral("tarn.*.info=false\ntarn.*.debug=false\ntarn.ibsg4.debug=true"));
    {
        VoithSbx plugin;
        QCOMPARE(plugin.RequestLocalPluginDesc(), QStringLiteral("Voith SBX / Actuator Communication"));
        // Unload without a preceding Load has no working object to delete: no driver is stopped.
        tarl::test::MessageCapture log("tarn.ibsg4");
        QVERIFY(plugin.Unload());
        QCOMPARE(log.lines(), QStringList());
    }

    // Load makes the working object in the plug-in's thread; it owns the plug-in's publications.
    load();
    QPointer<VoithSbxInstance> made;
    runIn(plugin, [&] { made = plugin->instance(); });
    QVERIFY(made);
    QVERIFY(made->thread() == plugin);
    QVERIFY(made->publication(VoithSbxInstance::LinkConnected));
    QVERIFY(observe(QStringLiteral(".Link.Connected")).found);
    // Unload deletes it, which stops its driver; the plug-in object, which the harness keeps, has
    // no working object left.
    VoithSbx* object = plugin;
    {
        tarl::test::MessageCapture log("tarn.ibsg4");
        unload();
        const QString stopped = QStringLiteral("ibsg4::IbsG4Driver::stopIbsG4Driver unloading IBS G4 driver..");
        QCOMPARE(log.containing(stopped).size(), 1);
    }
    QVERIFY(made.isNull());
    QCOMPARE(object->instance(), static_cast<VoithSbxInstance*>(nullptr));
    QLoggingCategory::setFilterRules(QStringLiteral("tarn.*.info=false\ntarn.*.debug=false"));

    QFile page(QStringLiteral(":/voithsbx/voithsbx.html"));
    QVERIFY(page.open(QIODevice::ReadOnly));
    const QByteArray html = page.readAll();
    QVERIFY(html.contains("voithsbx.png"));
    QVERIFY(html.contains("moves the steam box"));
    QVERIFY(QFile::exists(QStringLiteral(":/voithsbx/voithsbx.png")));
    // The platform's help page links it.
    QFile shellPage(qEnvironmentVariable("TARN_SOURCE_DIR") + QStringLiteral("/shell/help/tarn.html"));
    QVERIFY(shellPage.open(QIODevice::ReadOnly));
    QVERIFY(shellPage.readAll().contains("href=\"../voithsbx/voithsbx.html\""));
}

void TestVoithSbxPublications::withoutADatabase_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QByteArray>("content");
    QTest::newRow("folder missing") << QStringLiteral("missing/folder/sbx.voithsbx.db") << QByteArray();
    QTest::newRow("no database") << QStringLiteral("sbx.voithsbx.db") << QByteArray("not a database\n").repeated(300);
}

// A database that cannot be opened: the plug-in loads all the same and runs the link from the
// settings as delivered, takes requests while it runs, and leaves nothing behind for the next load,
// which starts from the same settings; the file that was no database is left as it was.
void TestVoithSbxPublications::withoutADatabase()
{
    QFETCH(QString, file);
    QFETCH(QByteArray, content);
    database = harness->tempPath() + QLatin1Char('/') + file;
    if (!content.isEmpty()) {
        QFile f(database);
        QVERIFY(f.open(QIODevice::WriteOnly));
        QCOMPARE(f.write(content), qint64(content.size()));
    }
    for (int run = 0; run < 2; ++run) {
        load();
        QVERIFY(in());
        QCOMPARE(value(QStringLiteral(".Link.Settings")).toString(), QStringLiteral("IBB1N1"));
        QCOMPARE(value(QStringLiteral(".Setup.NbrZones")).toInt(), 10);
        QCOMPARE(value(QStringLiteral(".Setup.SimulationMode")).toBool(), false);
        QCOMPARE(value(QStringLiteral(".Link.Connected")).toBool(), false);
        QCOMPARE(values(QStringLiteral(".Setup.Items")).size(), 30);
        QCOMPARE(values(QStringLiteral(".Set.Position")).size(), 10);
        QCOMPARE(values(QStringLiteral(".Set.Position")).value(2).toDouble(), 0.0);

        // The link runs on what it is told meanwhile: in simulation, with short delays, zone 2
        // is served with its new setpoint.
        for (const char* delay : {".Setup.SolenoidValveOpenDelay", ".Setup.SolenoidValveCloseDelay",
                                  ".Setup.IPConverterSettleDelay", ".Setup.SteamValveSettleDelay"})
            request(QString::fromLatin1(delay), TarnVArray{1});
        request(QStringLiteral(".Set.Position"), TarnVArray{35.0}, 2);
        request(QStringLiteral(".Setup.SimulationMode"), TarnVArray{true});
        request(QStringLiteral(".Setup.NbrZones"), TarnVArray{20});
        QCOMPARE(in()->setPosition.value(2), 35.0);
        QTRY_COMPARE_WITH_TIMEOUT(values(QStringLiteral(".Act.Position")).value(2).toDouble(), 35.0, 30000);
        QTRY_COMPARE_WITH_TIMEOUT(values(QStringLiteral(".Act.Status")).value(2).toInt(), 2, 30000);
        unload();
    }
    if (!content.isEmpty()) {
        QFile f(database);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), content);
    }
}

// Two entries of the plug-in file in one process, each its own object, instance and database,
// both running in simulation mode. A setpoint, a NaN, a zone count changed while running and an
// unload reach only the entry they are meant for: the other keeps running, and the unloaded one
// comes back on what it stored, with the new zone count.
void TestVoithSbxPublications::twoEntriesOfTheFile()
{
    const QString file = PlatformHarness::pluginFile(QStringLiteral("voithsbx"));
    const QString databaseA = harness->tempPath() + QStringLiteral("/sbxA.voithsbx.db");
    const QString databaseB = harness->tempPath() + QStringLiteral("/sbxB.voithsbx.db");
    const QString nameA = QStringLiteral("sbxA");
    const QString nameB = QStringLiteral("sbxB");
    const auto full = [](const QString& instance, const char* suffix) {
        return instance + QStringLiteral(".VoithSBX") + QLatin1String(suffix);
    };
    const auto take = [&](const QString& name, const TarnVArray& v, int index = 0) {
        QVERIFY2(harness->requestUpdate(name, v, index), qPrintable(name));
    };
    const auto at = [&](tarl::PluginInterface* p, const QString& instance, const char* suffix) {
        return tarl::test::observe(p, full(instance, suffix)).values;
    };
    // Objects of the loaded file: its class is not this test's copy of it.
    const auto sbx = [](tarl::PluginInterface* p) {
        return QByteArray(p->metaObject()->className()) == QByteArrayLiteral("tarl::VoithSbx");
    };
    // The zones the entry runs with: its setpoints and its actual positions, one per zone.
    const auto zones = [&](tarl::PluginInterface* p, const QString& instance) {
        const int set = at(p, instance, ".Set.Position").size();
        return set == at(p, instance, ".Act.Position").size() ? set : -1;
    };
    tarl::PluginInterface* a = harness->loadPlugin(file, nameA, databaseA);
    tarl::PluginInterface* b = harness->loadPlugin(file, nameB, databaseB);
    QVERIFY(a && b && a != b && sbx(a) && sbx(b));
    for (const auto& [p, instance] : {std::make_pair(a, nameA), std::make_pair(b, nameB)}) {
        take(full(instance, ".Link.Settings"), TarnVArray{QStringLiteral("NOBOARD")});
        take(full(instance, ".Link.PollCycle"), TarnVArray{0});
        // Short steps, so the sequence comes round to every zone soon.
        for (const char* delay : {".Setup.SolenoidValveOpenDelay", ".Setup.SolenoidValveCloseDelay",
                                  ".Setup.IPConverterSettleDelay", ".Setup.SteamValveSettleDelay"})
            take(full(instance, delay), TarnVArray{1});
        take(full(instance, ".Setup.SimulationMode"), TarnVArray{true});
        QTRY_VERIFY_WITH_TIMEOUT(at(p, instance, ".Link.Connected").value(0).toBool(), 30000);
        QCOMPARE(zones(p, instance), 10);
    }

    take(full(nameA, ".Set.Position"), TarnVArray{30.0}, 2);
    take(full(nameB, ".Set.Position"), TarnVArray{60.0}, 2);
    QTRY_COMPARE_WITH_TIMEOUT(at(a, nameA, ".Act.Position").value(2).toDouble(), 30.0, 30000);
    QTRY_COMPARE_WITH_TIMEOUT(at(b, nameB, ".Act.Position").value(2).toDouble(), 60.0, 30000);

    // NaN at one entry's setpoint: refused there, the value in force kept; the other untouched.
    take(full(nameB, ".Set.Position"), TarnVArray{qQNaN()}, 2);
    runIn(b, [] {});
    QCOMPARE(at(b, nameB, ".Set.Position").value(2).toDouble(), 60.0);
    QCOMPARE(at(a, nameA, ".Set.Position").value(2).toDouble(), 30.0);

    // A zone count changed while running holds from the next load of that entry only.
    take(full(nameA, ".Setup.NbrZones"), TarnVArray{12});
    QTRY_COMPARE_WITH_TIMEOUT(at(a, nameA, ".Setup.NbrZones").value(0).toInt(), 12, 30000);
    QCOMPARE(zones(a, nameA), 10);
    QCOMPARE(at(b, nameB, ".Setup.NbrZones").value(0).toInt(), 10);

    // One entry unloaded while the other runs: its publications go, the other's heart beat goes on.
    harness->unload(a->GetLocalPluginId());
    QVERIFY(!harness->waitForPublication(full(nameA, ".Link.Connected"), 0));
    const QVariant beat = at(b, nameB, ".Link.HeartBeat").value(0);
    QTRY_VERIFY_WITH_TIMEOUT(at(b, nameB, ".Link.HeartBeat").value(0) != beat, 30000);
    QCOMPARE(at(b, nameB, ".Act.Position").value(2).toDouble(), 60.0);

    // Back on what it stored, with its new zone count; the other entry as it was.
    a = harness->loadPlugin(file, nameA, databaseA);
    QVERIFY(a && sbx(a));
    QCOMPARE(zones(a, nameA), 12);
    QTRY_VERIFY_WITH_TIMEOUT(at(a, nameA, ".Link.Connected").value(0).toBool(), 30000);
    take(full(nameA, ".Set.Position"), TarnVArray{45.0}, 11);
    QTRY_COMPARE_WITH_TIMEOUT(at(a, nameA, ".Act.Position").value(11).toDouble(), 45.0, 30000);
    QCOMPARE(zones(b, nameB), 10);
    QCOMPARE(at(b, nameB, ".Act.Position").value(2).toDouble(), 60.0);
}

QTEST_GUILESS_MAIN(TestVoithSbxPublications)
#include "tst_voithsbxpublications.moc"
