// Which publications the Voith LVM link creates for each actuator system, in which order, with
// which dimensions and first values; stored settings restored and corrected at load.

#include "ringtestutil.h"
#include "voithlvmtestutil.h"

#include "voithlvmcommon.h"

#include "bridge/linkedsource.h"
#include "linkedrow.h"

#include <QMutex>

#include <algorithm>
#include <functional>
#include <cmath>
#include <limits>

using namespace lvmtest;
using tarl::test::PlatformHarness;

namespace {

// The name groups below are written in creation order, blank between names. systems() compares the
// joined groups with the link's publications as an ordered list, so moving a name within a group
// or moving a group changes the expected order, not just its layout.
const QString Link =
    QStringLiteral(".Link.Settings .Link.PollCycle .Link.Timeout .Setup.ActuatorSystem .Setup.NbrZones");
// This group has to open with ".Setup.Items": systems() takes the names in front of it as the
// expected content of that publication. A setting placed behind it would be expected among the
// publications but missing from the expected items.
const QString Status = QStringLiteral(".Setup.Items .Link.Connected .Link.HeartBeat .AlarmData");
// The ring systems' settings are split here from LvmSetupTail because absolute measurement puts
// ".Setup.CommonLvdtSlope" between the two. The system 3 row joins both halves directly, the
// system 5 row puts that name in the middle.
const QString LvmSetup = QStringLiteral(
    ".Setup.AddressTable .Setup.ActuatorAutoEnable .Setup.SimulationMode .Setup.PositionSlope "
    ".Setup.PositionOffset "
    ".Setup.PositionDeadBand .Setup.PositionDeltaMax .Setup.PositionNbrRetries .Setup.PositionMinimum "
    ".Setup.PositionMaximum .Setup.FirmwareFileName .Setup.LrcBlockCheck .Setup.DisableWritePosition "
    ".Setup.DistanceCheckActive .Setup.BendingCheckActive .Setup.AbsoluteMeasurement");
// Second half of the ring systems' settings. With absolute measurement the three LVDT and rotation
// settings follow it, still ahead of ".Setup.Items".
const QString LvmSetupTail = QStringLiteral(
    ".Setup.PositionStepMax .Setup.EStopEnable .Setup.HighTempHysteresis .Mode.ActuatorDisable .Set.Position "
    ".Set.WritePosition .Set.Command .Set.Speed .Set.InitSpeed .Set.LaggingMax .Set.UseEncoder "
    ".Set.MotorCurrent "
    ".Set.TemperatureLimit .Set.SerialNumber");
// The ring rows and the Wyland row start their actual data with these five names. The rack rows
// spell out their own list, as they have no ".Act.NbrRetries".
const QString ActFirst =
    QStringLiteral(".Act.Position .Act.Status .Act.NbrRetries .Act.Temperature .Act.RawPosition");
// Follows ActFirst in the two ring rows. The Wyland row goes from ActFirst straight to its slave,
// switch and time-out counters.
const QString LvmAct = QStringLiteral(
    ".Act.InitStatus .Act.StatusBits .Act.Speed .Act.LaggingMax .Act.EncoderUsed .Act.CurrentPhase1 "
    ".Act.CurrentPhase2 .Act.Voltage .Act.TemperatureLimit .Act.VersionROM .Act.VersionRAM .Act.SerialNumber "
    ".Act.ActuatorNumber .Act.TimeCode .Act.PositionOffsLow .Act.PositionOffsHigh .Act.PositionOffsBlock "
    ".Act.ADConverterSlope .Act.ADConverterOffset");
// Expected only when absolute measurement is on, between LvmAct and ".Act.RotationRange".
const QString Lvdt =
    QStringLiteral(".Act.LvdtPosition .Act.LvdtRawPosition .Act.LvdtSlope .Act.LvdtOffset .Act.LvdtSetup");
// Closes the list of each rack row. The first two names hold a single value for the whole system,
// the four master names one value per rack, which is how systems() works out their columns.
const QString Rack =
    QStringLiteral(".Act.BreakerTripped .Act.BeamRetracted .Act.MasterStatus .Act.MasterVersion "
                   ".Act.MasterSerialNbr .Act.MasterRackType");

// Turns a mix of single names and blank-separated groups into one flat list, so that a row can put
// a name between two groups. For example {Link, ".Setup.CommonLvdtSlope"} gives six names: the
// five of Link and then the one.
QStringList words(const QStringList& parts)
{
    // Joining first and splitting afterwards treats a group and a single name alike. Skipping
    // empty parts keeps a doubled or trailing blank from becoming an empty name that no
    // publication could match.
    return parts.join(QLatin1Char(' ')).split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

// A polling cycle's actual data, the same each time: raw positions of the ring, or Wyland
// replies with positions (with their check sum), temperature, bus time-outs and the number of
// slaves.
void publishCycle(VoithLvmInstance* lvm)
{
    // The two families differ in where the values come from. A ring link publishes the arrays it
    // holds, so a caller fills actRawPosition first; a Wyland link takes its values from the
    // replies fed in below, and what the caller put into the raw positions is not what is sent
    // here.
    if (!lvm->IsWylandSystem()) {
        lvm->PublishActualData();
        // The configuration's reset of the ring ids clears every zone's initialization
        // status and publishes it.
        lvm->ConfigurationSequencer(2);
        return;
    }
    // One raw position per zone, all alike, so that the reply always has as many fields as the
    // link has zones and the sum can be worked out by a multiplication.
    QStringList fields;
    for (int z = 0; z < lvm->nbrZones; ++z)
        fields << QStringLiteral("9388");
    // The sum is the raw value times the number of zones, as eight upper-case hex digits. With 10
    // zones, 0x9388 * 10 is 0x5C350 and is sent as "0005C350". Only the digits are turned to upper
    // case, since the labels of the reply are in mixed case. The sum has to follow a changed field
    // value, or the list is no longer confirmed.
    lvm->BytesReceived(QStringLiteral("Istpos :%1\r\nChecksumme Ist :%2\r\n")
                           .arg(fields.join(QLatin1Char(':')),
                                QStringLiteral("%1").arg(0x9388u * uint(lvm->nbrZones), 8, 16,
                                                         QLatin1Char('0')).toUpper())
                           .toLatin1());
    lvm->BytesReceived("C0F1 0 3C\r\nC080 M 01 02\r\nFF02 M 02\r\n");
}

// Asks for a zone status of 5 in zone 1 and returns once the link has taken it: requests are
// handled in turn, so every request made before it has been handled as well.
bool settle(PlatformHarness& h, VoithLvm* plugin, const QString& instance)
{
    // Index 0 is zone 1. The marker overwrites that zone's status, so a test that calls this must
    // not compare ".Act.Status" before and after. A request that is not accepted ends the wait at
    // once.
    if (!h.requestUpdate(instance + QStringLiteral(".VoithLVM.Act.Status"), TarnVArray{5}, 0))
        return false;
    // The wait looks at the array the link holds, not at the publication, because a client's value
    // could show in the publication before the link has dealt with it. It works only once per
    // load: with zone 1 already at 5 it would return immediately and prove nothing about the
    // requests before it.
    return QTest::qWaitFor(
        [&] {
            // Starts at a value no marker has, so that a turn in which the callback sets nothing
            // counts as not yet settled.
            int held = -1;
            withInstance(plugin, [&](VoithLvmInstance* lvm) { held = lvm->actStatus.value(0); });
            return held == 5;
        },
        30000);
}

} // namespace

// Qt Test runs the private slots in the order declared here and takes a slot ending in "_data" as
// the table for the slot of the same name. Tests that load a link make their own PlatformHarness
// and database, so no stored setting passes from one test or row to the next; within a test the
// database outlives an unload, which is what the reload tests build on.
class TestVoithLvmPublications : public QObject {
    Q_OBJECT
private slots:
    void systems_data();
    void systems();
    void storedSettings_data();
    void storedSettings();
    void storedSerialNumbers_data();
    void storedSerialNumbers();
    void simulatedSetpoints();
    void simulatedSetpointsAtTheLargestValues_data();
    void simulatedSetpointsAtTheLargestValues();
    void zoneArrays_data();
    void zoneArrays();
    void zoneDataAcrossASystemChange_data();
    void zoneDataAcrossASystemChange();
    void helpPages();
    void publishActualData_data();
    void publishActualData();
    void statusWrites_data();
    void statusWrites();
    void actualDataWrittenFromOutside_data();
    void actualDataWrittenFromOutside();
    void actualDataWrittenWhileNoCycleRuns_data();
    void actualDataWrittenWhileNoCycleRuns();
    void retriesTheRingNeverCounts();
    void initStatusWrittenFromOutside();
    void linkedActualDataStillPublished_data();
    void linkedActualDataStillPublished();
    void itemsFollowEachLoad();
    void wylandPositionsWrittenBeforeAnyRead();
    void changeOnlyCyclesAtTheEdges();
};

void TestVoithLvmPublications::systems_data()
{
    // "stored" is written in a single round before the load, "names" is the complete list in
    // creation order, and each probe is a "name=values" text with the values separated by commas.
    QTest::addColumn<QVariantMap>("stored");
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QStringList>("probes");

    // With nothing stored every value comes from the defaults: system 3, 10 zones, simulation on.
    // The other rows leave out what they do not set, so a changed default here also changes what
    // they start from.
    QTest::newRow("3 LVM47ModuleJet, empty database")
        << QVariantMap{} << words({Link, LvmSetup, LvmSetupTail, Status, ActFirst, LvmAct})
        << QStringList{".Setup.AddressTable=1,2,3,4,5,6,7,8,9,10",
                       ".Set.Command=10,10,10,10,10,10,10,10,10,10",
                       ".Setup.SimulationMode=true",
                       ".Setup.PositionSlope=100",
                       ".Setup.PositionOffset=20",
                       ".Setup.ActuatorSystem=3",
                       ".Setup.NbrZones=10",
                       ".Link.Settings=127.0.0.1:7",
                       ".Link.PollCycle=5000",
                       ".Link.Timeout=10000",
                       ".Link.Connected=false",
                       ".Link.HeartBeat=0",
                       ".Set.Speed=200,200,200,200,200,200,200,200,200,200",
                       ".Act.Status=2,2,2,2,2,2,2,2,2,2",
                       ".Act.VersionROM=?.??,?.??,?.??,?.??,?.??,?.??,?.??,?.??,?.??,?.??",
                       ".Act.TimeCode=???????,???????,???????,???????,???????,???????,???????,???????,???????"
                       ",???????",
                       ".Act.EncoderUsed=true,true,true,true,true,true,true,true,true,true",
                       ".Act.Speed=0,0,0,0,0,0,0,0,0,0"};
    // Absolute measurement is what adds names to the ring system's list: four settings (the common
    // slope, the mode, the difference and the rotation range), the LVDT values and the actual
    // rotation range.
    QTest::newRow("5 SA20Actuators with absolute measurement")
        << QVariantMap{{".Setup.ActuatorSystem", 5}, {".Setup.AbsoluteMeasurement", true}}
        << words({Link, LvmSetup, ".Setup.CommonLvdtSlope", LvmSetupTail,
                  ".Set.LvdtModeEnable .Set.DifferenceMax .Set.RotationRange", Status, ActFirst, LvmAct, Lvdt,
                  ".Act.RotationRange"})
        << QStringList{".Setup.CommonLvdtSlope=1.56", ".Set.DifferenceMax=1,1,1,1,1,1,1,1,1,1",
                       ".Set.RotationRange=0,0,0,0,0,0,0,0,0,0"};
    QTest::newRow("9 VAM_SprayActuators")
        << QVariantMap{{".Setup.ActuatorSystem", 9}}
        << words(
               {Link,
                ".Setup.AddressTable .Setup.ActuatorAutoEnable .Setup.SimulationMode .Setup.PositionSlope "
                ".Setup.PositionOffset .Setup.PositionDeadBand .Setup.PositionDeltaMax "
                ".Setup.PositionMinimum "
                ".Setup.PositionMaximum .Mode.ActuatorDisable .Set.Position .Set.Command .Set.Speed "
                ".Setup.OperationMode .Setup.CurrentSenseCycles",
                Status,
                ".Act.Position .Act.Status .Act.Temperature .Act.RawPosition .Act.InitStatus .Act.StatusBits "
                ".Act.Speed .Act.Voltage .Act.VersionROM .Act.SerialNumber .Act.OperationMode "
                ".Act.CurrentSenseCycles",
                Rack})
        << QStringList{".Setup.PositionOffset=0",
                       ".Setup.PositionDeltaMax=100",
                       ".Set.Speed=200,200,200,200,200,200,200,200,200,200",
                       ".Act.BreakerTripped=true",
                       ".Act.MasterStatus=0",
                       ".Act.MasterRackType=??"};
    // Thirteen zones are the fewest that show the trigger delay wrapping round. Zones 1 to 4 get
    // 0, zones 5 to 8 get 1, zones 9 to 12 get 2, and zone 13 starts again at 0. With 12 zones a
    // delay that went on to 3 would pass unnoticed.
    QTest::newRow("10 VAM_ThermActuators")
        << QVariantMap{{".Setup.ActuatorSystem", 10}, {".Setup.NbrZones", 13}}
        << words(
               {Link,
                ".Setup.AddressTable .Setup.ActuatorAutoEnable .Setup.SimulationMode .Setup.PositionSlope "
                ".Setup.PositionOffset .Setup.PositionDeadBand .Setup.PositionDeltaMax "
                ".Setup.PositionMinimum "
                ".Setup.PositionMaximum .Mode.ActuatorDisable .Set.Position .Set.Command "
                ".Setup.NbrPowerCycles "
                ".Setup.OperationMode .Setup.CurrentSenseCycles .Setup.SupplyFrequency .Setup.HeatingUpTime "
                ".Setup.TimeConstant .Set.TriggerDelay",
                Status,
                ".Act.Position .Act.Status .Act.Temperature .Act.RawPosition .Act.StatusBits "
                ".Act.NbrPowerCycles "
                ".Act.Voltage .Act.VersionROM .Act.SerialNumber .Act.OperationMode .Act.CurrentSenseCycles "
                ".Act.HeatingUpTime .Act.TriggerDelay .Act.WaveRatio .Act.SupplyFrequency",
                Rack})
        << QStringList{".Setup.NbrPowerCycles=250", ".Set.TriggerDelay=0,0,0,0,1,1,1,1,2,2,2,2,0",
                       ".Setup.TimeConstant=600", ".Setup.SupplyFrequency=50", ".Act.MasterStatus=0"};
    // Twenty zones need three racks here, which fits eight zones to a rack rounded up (20 / 8 =
    // 2.5), so ".Act.MasterStatus" has three values. The offset and largest change are 20 and 10,
    // not the 0 and 100 of system 9.
    QTest::newRow("12 VAM_LCD1Actuators")
        << QVariantMap{{".Setup.ActuatorSystem", 12}, {".Setup.NbrZones", 20}}
        << words(
               {Link,
                ".Setup.AddressTable .Setup.ActuatorAutoEnable .Setup.SimulationMode .Setup.PositionSlope "
                ".Setup.PositionOffset .Setup.PositionDeadBand .Setup.PositionDeltaMax "
                ".Setup.PositionMinimum "
                ".Setup.PositionMaximum .Mode.ActuatorDisable .Set.Position .Set.Command .Set.Speed",
                Status,
                ".Act.Position .Act.Status .Act.Temperature .Act.RawPosition .Act.InitStatus .Act.StatusBits "
                ".Act.Speed .Act.Voltage .Act.VersionROM .Act.SerialNumber",
                Rack})
        << QStringList{".Act.MasterStatus=0,0,0", ".Setup.PositionOffset=20", ".Setup.PositionDeltaMax=10"};
    // A Wyland system has no position minimum or maximum among its settings, starts with negative
    // slope and offset, and its commands start at 0 where the ring system's start at 10.
    QTest::newRow("14 Wyland")
        << QVariantMap{{".Setup.ActuatorSystem", 14}}
        << words({Link,
                  ".Setup.AddressTable .Setup.ActuatorAutoEnable .Setup.SimulationMode .Setup.PositionSlope "
                  ".Setup.PositionOffset .Setup.PositionDeadBand .Setup.PositionDeltaMax "
                  ".Setup.PositionNbrRetries "
                  ".Mode.ActuatorDisable .Set.Position .Set.WritePosition .Set.Command",
                  Status, ActFirst, ".Act.NbrSlaves .Act.MasterSwitches .Act.SlaveSwitches .Act.BusTimeouts"})
        << QStringList{".Setup.PositionSlope=-40", ".Setup.PositionOffset=-100",
                       ".Set.Command=0,0,0,0,0,0,0,0,0,0"};
}

void TestVoithLvmPublications::systems()
{
    QFETCH(QVariantMap, stored);
    QFETCH(QStringList, names);
    QFETCH(QStringList, probes);

    PlatformHarness h;
    const QString db = h.tempPath() + QStringLiteral("/a.voithlvm.db");
    // An empty map becomes no round at all instead of one round without settings, so that the
    // first row really loads from an empty database.
    VoithLvm* plugin = loadWithStored(h, QStringLiteral("A"), db,
                                      stored.isEmpty() ? QList<QVariantMap>{} : QList<QVariantMap>{stored});
    QStringList created;
    QStringList items;
    // The names are copied out inside the callback and compared outside it. A QCOMPARE that fails
    // in a lambda returns only from the lambda: if the prefix were wrong, both lists would stay
    // empty and the comparison that follows would end the test.
    withInstance(plugin, [&](VoithLvmInstance* lvm) {
        QCOMPARE(lvm->GetPrefix(), QStringLiteral("A.VoithLVM"));
        for (tarl::BridgePublication* p : lvm->allPublications())
            created << relativeOf(lvm, p->getName());
        // Each element of ".Setup.Items" is a full publication name with the instance prefix.
        // relativeOf() brings it to the same form as the names in "created", so the two lists can
        // be held against one table.
        TarnVArray v;
        lvm->publication(QStringLiteral(".Setup.Items"))->RequestData(v, 0, 0);
        for (const QVariant& name : v)
            items << relativeOf(lvm, name.toString());
    });
    QCOMPARE(created, names);
    // The settings, set and mode publications in creation order, never the link state or actual data.
    QCOMPARE(items, names.mid(0, names.indexOf(QStringLiteral(".Setup.Items"))));

    for (const QString& probe : probes) {
        const QString name = probe.section(QLatin1Char('='), 0, 0);
        QCOMPARE(name + QLatin1Char('=') + valuesOf(plugin, name), probe);
    }

    // Every publication has a help page of its own.
    for (const QString& name : created) {
        // The path follows from the name: ".Setup.AddressTable" loses its leading dot, the other
        // dot becomes an underscore, and in lower case it is ":/voithlvm/setup_addresstable.html".
        // A new publication therefore needs a resource named by this rule before this test passes.
        const QString page =
            QStringLiteral(":/voithlvm/") + name.mid(1).replace('.', '_').toLower() + ".html";
        QVERIFY2(QFile::exists(page), qPrintable(page));
    }

    // Dimensions: one row, one column or a column per zone (per rack master for the rack rows).
    withInstance(plugin, [&](VoithLvmInstance* lvm) {
        // This runs after the lists have been compared, so items.size() is already the confirmed
        // number of settings when ".Setup.Items" is checked.
        for (tarl::BridgePublication* p : lvm->allPublications()) {
            const QString name = relativeOf(lvm, p->getName());
            const tarl::UserDataProperty d = p->getDataProperty();
            QCOMPARE(d.rows, 1);
            QVERIFY2(d.global, qPrintable(name));
            // One column is the rule for whatever no branch below names: the link values and the
            // settings that hold for the whole system.
            int columns = 1;
            // The order of these branches matters. ".Act.MasterSwitches" also starts with
            // ".Act.Master" and would be given a column per rack if the branch for single values
            // did not come first; the rack names in turn would fall under ".Act." and be given a
            // column per zone.
            if (name == ".Setup.Items")
                columns = items.size();
            else if (name == ".AlarmData")
                columns = tarl::VoithLvmCommon::AlarmDataSize;
            else if (name == ".Act.NbrSlaves" || name == ".Act.MasterSwitches")
                columns = 1;
            else if (name.startsWith(".Act.Master"))
                columns = lvm->nbrRacks;
            else if (name.startsWith(".Act.") || name.startsWith(".Set.") || name.startsWith(".Mode.") ||
                     name == ".Setup.AddressTable")
                columns = (name == ".Act.OperationMode" || name == ".Act.CurrentSenseCycles" ||
                           name == ".Act.HeatingUpTime" || name == ".Act.BreakerTripped" ||
                           name == ".Act.BeamRetracted")
                              ? 1
                              : lvm->nbrZones;
            // The declared columns and the values really held are checked apart, since a
            // publication can be declared for 20 zones and still hold another number of values.
            QVERIFY2(d.columns == columns,
                     qPrintable(QStringLiteral("%1: %2 columns").arg(name).arg(d.columns)));
            QVERIFY2(p->getCount() == columns,
                     qPrintable(QStringLiteral("%1: %2 values").arg(name).arg(p->getCount())));
        }
    });
}

void TestVoithLvmPublications::storedSettings_data()
{
    // A round is one set of settings written to the database. Settings that exist only under a
    // certain system need a round after the one that chooses the system. The last column is the
    // text expected both in the running link and in the database afterwards.
    QTest::addColumn<QList<QVariantMap>>("rounds");
    QTest::addColumn<QString>("setting");
    QTest::addColumn<QString>("inForce");

    // The limit depends on the system: 252 zones on system 3, 500 on system 9. The rows take the
    // last allowed count and the first one beyond it. An invalid count is replaced by the default
    // of 10, not cut down to the limit.
    QTest::newRow("253 zones on system 3 become 10")
        << QList<QVariantMap>{{{".Setup.NbrZones", 253}}} << ".Setup.NbrZones"
        << "10";
    QTest::newRow("0 zones become 10") << QList<QVariantMap>{{{".Setup.NbrZones", 0}}} << ".Setup.NbrZones"
                                       << "10";
    QTest::newRow("252 zones are kept") << QList<QVariantMap>{{{".Setup.NbrZones", 252}}} << ".Setup.NbrZones"
                                        << "252";
    QTest::newRow("500 zones on system 9 are kept")
        << QList<QVariantMap>{{{".Setup.ActuatorSystem", 9}, {".Setup.NbrZones", 500}}} << ".Setup.NbrZones"
        << "500";
    QTest::newRow("501 zones on system 9 become 10")
        << QList<QVariantMap>{{{".Setup.ActuatorSystem", 9}, {".Setup.NbrZones", 501}}} << ".Setup.NbrZones"
        << "10";
    // Beyond int: Qt's low bits (1 zone, system 9) would pass the range check.
    QTest::newRow("zones beyond int become 10")
        << QList<QVariantMap>{{{".Setup.NbrZones", Q_INT64_C(4294967297)}}} << ".Setup.NbrZones"
        << "10";
    // 4294967305 is 2^32 + 9, so its lower 32 bits alone read as system 9, a valid one. The row
    // before it uses 2^32 + 1 in the same way. Both must be judged by the full number, before any
    // narrowing to int.
    QTest::newRow("system beyond int becomes 3")
        << QList<QVariantMap>{{{".Setup.ActuatorSystem", Q_INT64_C(4294967305)}}} << ".Setup.ActuatorSystem"
        << "3";
    // QVariant rounds a real when it is read as an int: 9.6 would become system 10, which exists,
    // and 12.5 would become 13 zones. A range check after the conversion could not tell them from
    // proper values.
    QTest::newRow("system 9.6 becomes 3")
        << QList<QVariantMap>{{{".Setup.ActuatorSystem", 9.6}}} << ".Setup.ActuatorSystem"
        << "3";
    QTest::newRow("zones 12.5 become 10")
        << QList<QVariantMap>{{{".Setup.NbrZones", 12.5}}} << ".Setup.NbrZones"
        << "10";
    // A switch (a client's true taken while the link ran): Qt reads it as 1 zone, system 1.
    QTest::newRow("zones stored as a switch become 10")
        << QList<QVariantMap>{{{".Setup.NbrZones", true}}} << ".Setup.NbrZones"
        << "10";
    QTest::newRow("system stored as a switch becomes 3")
        << QList<QVariantMap>{{{".Setup.ActuatorSystem", true}}} << ".Setup.ActuatorSystem"
        << "3";
    QTest::newRow("system 0 becomes 3")
        << QList<QVariantMap>{{{".Setup.ActuatorSystem", 0}}} << ".Setup.ActuatorSystem"
        << "3";
    QTest::newRow("system 16 becomes 3")
        << QList<QVariantMap>{{{".Setup.ActuatorSystem", 16}}} << ".Setup.ActuatorSystem"
        << "3";
    QTest::newRow("poll cycle 499 becomes 5000")
        << QList<QVariantMap>{{{".Link.PollCycle", 499}}} << ".Link.PollCycle"
        << "5000";
    QTest::newRow("poll cycle 30000 is kept")
        << QList<QVariantMap>{{{".Link.PollCycle", 30000}}} << ".Link.PollCycle"
        << "30000";
    QTest::newRow("link timeout 999 becomes 10000")
        << QList<QVariantMap>{{{".Link.Timeout", 999}}} << ".Link.Timeout"
        << "10000";
    // Simulation mode is on by default and fills the set positions with a generated pattern;
    // positions from the database have to win over it. Ten different values also show that each
    // one stays on its own zone.
    QTest::newRow("stored set position replaces the pattern")
        << QList<QVariantMap>{{{".Set.Position",
                                QVariantList{1.5, 2.5, 3.5, 4.5, 5.5, 6.5, 7.5, 8.5, 9.5, 10.5}}}}
        << ".Set.Position"
        << "1.5,2.5,3.5,4.5,5.5,6.5,7.5,8.5,9.5,10.5";
    // The frequency exists only on a system such as 10, hence the first round. No cycles are
    // chosen here, so the default has to follow the frequency: 240 at 60 Hz, against the 250 the
    // system starts with at 50 Hz.
    QTest::newRow("supply frequency 60 gives 240 power cycles")
        << QList<QVariantMap>{{{".Setup.ActuatorSystem", 10}}, {{".Setup.SupplyFrequency", 60}}}
        << ".Setup.NbrPowerCycles"
        << "240";
    // The cycles are read before the frequency at every load; those an operator chose under the
    // stored frequency stay, only ones out of range take that frequency's own default.
    QTest::newRow("cycles stored under 60 Hz are read back as stored")
        << QList<QVariantMap>{{{".Setup.ActuatorSystem", 10}},
                              {{".Setup.SupplyFrequency", 60}, {".Setup.NbrPowerCycles", 100}}}
        << ".Setup.NbrPowerCycles"
        << "100";
    // 300 is no valid number of cycles at 60 Hz. The replacement must be 240, the default of the
    // stored frequency; 250 would mean the correction was made before the frequency was known.
    QTest::newRow("cycles stored out of range under 60 Hz become 240")
        << QList<QVariantMap>{{{".Setup.ActuatorSystem", 10}},
                              {{".Setup.SupplyFrequency", 60}, {".Setup.NbrPowerCycles", 300}}}
        << ".Setup.NbrPowerCycles"
        << "240";
    QTest::newRow("cycles stored under 50 Hz are read back as stored")
        << QList<QVariantMap>{{{".Setup.ActuatorSystem", 11}},
                              {{".Setup.SupplyFrequency", 50}, {".Setup.NbrPowerCycles", 120}}}
        << ".Setup.NbrPowerCycles"
        << "120";
    // Speeds go to the nearest hundred: 250 to 300, 149.9 to 100, 520 to 500. 560 would round to
    // 600 and -250 is negative, so both come back as the default 200. The corrected values, not
    // the stored ones, are what the database must hold after the run.
    QTest::newRow("speed 250 is stored corrected to 300")
        << QList<QVariantMap>{{{".Set.Speed", QVariantList{250.0, 149.9, 520.0, 560.0, -250.0, 200.0, 200.0,
                                                           200.0, 200.0, 200.0}}}}
        << ".Set.Speed"
        << "300,100,500,200,200,200,200,200,200,200";
    // The operation mode exists on a rack system but not on system 3, so the system is chosen in
    // the first round and the invalid mode is stored in the second.
    QTest::newRow("operation mode 3 is stored as 1")
        << QList<QVariantMap>{{{".Setup.ActuatorSystem", 9}}, {{".Setup.OperationMode", 3}}}
        << ".Setup.OperationMode"
        << "1";
    // A value table made for another zone count no longer fits: it is made anew from the
    // defaults, never read with its elements moved onto other zones.
    QTest::newRow("speeds stored for fewer zones start from the defaults")
        << QList<QVariantMap>{{{".Set.Speed", QVariantList{300, 400, 500}}}} << ".Set.Speed"
        << "200,200,200,200,200,200,200,200,200,200";
    // The zone count changed between runs: serial numbers stored for 10 zones belong to other
    // zones' actuators once there are 5 or 12, and would move actuators onto other addresses.
    QTest::newRow("serial numbers stored for more zones start from zero")
        << QList<QVariantMap>{{{".Setup.NbrZones", 5},
                               {".Set.SerialNumber", QVariantList{11, 12, 13, 14, 15, 16, 17, 18, 19, 20}}}}
        << ".Set.SerialNumber"
        << "0,0,0,0,0";
    QTest::newRow("serial numbers stored for fewer zones start from zero")
        << QList<QVariantMap>{{{".Setup.NbrZones", 12},
                               {".Set.SerialNumber", QVariantList{11, 12, 13, 14, 15, 16, 17, 18, 19, 20}}}}
        << ".Set.SerialNumber"
        << "0,0,0,0,0,0,0,0,0,0,0,0";
    QTest::newRow("address table stored for fewer zones starts from the defaults")
        << QList<QVariantMap>{{{".Setup.NbrZones", 12},
                               {".Setup.AddressTable", QVariantList{10, 9, 8, 7, 6, 5, 4, 3, 2, 1}}}}
        << ".Setup.AddressTable"
        << "1,2,3,4,5,6,7,8,9,10,11,12";
    // The first zone keeps a duplicate address; the later one gets its default, never 0.
    QTest::newRow("duplicate stored address: the later zone gets its default")
        << QList<QVariantMap>{{{".Setup.AddressTable", QVariantList{1, 2, 3, 4, 5, 6, 7, 8, 9, 9}}}}
        << ".Setup.AddressTable"
        << "1,2,3,4,5,6,7,8,9,10";
}

void TestVoithLvmPublications::storedSettings()
{
    QFETCH(QList<QVariantMap>, rounds);
    QFETCH(QString, setting);
    QFETCH(QString, inForce);

    PlatformHarness h;
    const QString db = h.tempPath() + QStringLiteral("/b.voithlvm.db");
    tarl::PLUGINID id = -1;
    // The id is asked for because the link is unloaded before its database is read below; without
    // it the harness call has nothing to name the plug-in by.
    VoithLvm* plugin = loadWithStored(h, QStringLiteral("B"), db, rounds, &id);
    QCOMPARE(valuesOf(plugin, setting), inForce);
    h.unload(id);
    // The value in force is what the database holds from now on.
    StoredSettings stored(db);
    // The stored values go through the same render() and comma form as the expected text, so an
    // element stored in another numeric type is judged by its value. A correction made only in
    // memory would pass the first comparison and fail this one.
    QStringList last;
    for (const QVariant& v : stored.last(setting))
        last << render(v);
    QCOMPARE(last.join(QLatin1Char(',')), inForce);
}

// The stored serial numbers tell the configuration which actuator belongs to which address; an
// actuator whose serial number another zone holds is given that zone's address. A stored value
// that is no whole int is no serial number (0, none known), never Qt's low bits or rounding.
void TestVoithLvmPublications::storedSerialNumbers_data()
{
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<int>("inForce");
    // Zero stands for "none known", so the rejected rows expect 0. 4294967298 is 2^32 + 2 and its
    // low bits would read as serial number 2; 2.5 would be rounded to 3. Either could be another
    // actuator's real number. A negative whole int has to stay as it is.
    QTest::newRow("whole number") << QVariant(123456) << 123456;
    QTest::newRow("negative whole number (upper bit of 32)") << QVariant(-2) << -2;
    QTest::newRow("beyond int") << QVariant(Q_INT64_C(4294967298)) << 0;
    QTest::newRow("real beyond int") << QVariant(4294967298.0) << 0;
    QTest::newRow("fraction") << QVariant(2.5) << 0;
    QTest::newRow("text") << QVariant(QStringLiteral("abc")) << 0;
}

void TestVoithLvmPublications::storedSerialNumbers()
{
    QFETCH(QVariant, stored);
    QFETCH(int, inForce);
    PlatformHarness h;
    tarl::PLUGINID id = -1;
    const QString db = h.tempPath() + QStringLiteral("/n.voithlvm.db");
    // Only zone 1 gets the value under test; zones 2 to 10 get 1001 to 1009. The table has the
    // right length for ten zones, so a rejected element must not cost the other zones their
    // numbers, which the check for 1009 at the end shows.
    QVariantList serials{stored};
    for (int i = 1; i < 10; ++i)
        serials << 1000 + i;
    VoithLvm* plugin = loadWithStored(h, QStringLiteral("N"), db, {{{".Set.SerialNumber", serials}}}, &id);
    QList<int> held;
    withInstance(plugin, [&](VoithLvmInstance* lvm) {
        for (int i = 0; i < lvm->setSerialNumber.size(); ++i)
            held << lvm->setSerialNumber[i];
    });
    // The length is compared first because first() and last() must not be called on an empty list,
    // which is what would be left if the callback had filled in nothing.
    QCOMPARE(held.size(), 10);
    QCOMPARE(held.first(), inForce);
    QCOMPARE(held.last(), 1009);
    h.unload(id);
}

// The pattern is random-like, so it is judged by its mean and spread instead of by fixed values.
// Two hundred zones make these steady: with a spread of 10 the mean itself varies by about 10 /
// sqrt(200) = 0.7, far inside the allowed 3 either way.
void TestVoithLvmPublications::simulatedSetpoints()
{
    PlatformHarness h;
    tarl::PLUGINID id = -1;
    const QString db = h.tempPath() + QStringLiteral("/c.voithlvm.db");
    VoithLvm* plugin = loadWithStored(h, QStringLiteral("C"), db, {{{".Setup.NbrZones", 200}}}, &id);
    double sum = 0.0, squares = 0.0;
    int n = 0;
    withInstance(plugin, [&](VoithLvmInstance* lvm) {
        for (int i = 0; i < lvm->nbrZones; ++i) {
            // With the default slope of 100 a step is 0.01, so 49.37 times 100 has to be a whole
            // 4937. The product is rarely exact in binary, hence the small tolerance instead of an
            // equality.
            const double v = lvm->setPosition[i];
            // Every value is a whole actuator step of 1 / slope.
            QVERIFY(qAbs(v * lvm->positionSlope - std::round(v * lvm->positionSlope)) < 1e-6);
            // Target and actual position must start out equal to the setpoint; in simulation a
            // difference would look like a movement still to be made.
            QCOMPARE(lvm->targetPosition[i], v);
            QCOMPARE(lvm->actPosition[i], v);
            sum += v;
            squares += v * v;
            ++n;
        }
    });
    QCOMPARE(n, 200);
    const double mean = sum / n;
    // Spread from the two running sums: the mean of the squares less the square of the mean, then
    // the root. It needs no second pass over the zones. The values are near 50, so the subtraction
    // loses no digits that matter here.
    const double sigma = std::sqrt(squares / n - mean * mean);
    QVERIFY2(mean > 47.0 && mean < 53.0, qPrintable(QString::number(mean)));
    QVERIFY2(sigma > 7.0 && sigma < 13.0, qPrintable(QString::number(sigma)));
    // The pattern is also what the publications hold.
    QVERIFY(valuesOf(plugin, ".Set.Position") == valuesOf(plugin, ".Act.Position"));
    h.unload(id);
}

// The simulated pattern is worked out from the stored range and slope: a range of the largest
// doubles is an infinity, and a slope that large scales the middle past the largest double. The
// pattern stays finite, near the middle of the range, and is what the setpoints hold.
void TestVoithLvmPublications::simulatedSetpointsAtTheLargestValues_data()
{
    const double largest = std::numeric_limits<double>::max();
    QTest::addColumn<QVariantMap>("stored");
    QTest::addColumn<double>("middle");
    QTest::addColumn<double>("spread"); // largest distance from the middle allowed

    // The width of this range is twice the largest double, which is an infinity, while its middle
    // is 0. The next row has a finite width but a middle of half the largest double, and the last
    // one keeps the default range and overflows only when 50 is multiplied by the slope.
    QTest::newRow("range of the largest doubles")
        << QVariantMap{{".Setup.PositionMinimum", -largest}, {".Setup.PositionMaximum", largest}} << 0.0
        << largest;
    QTest::newRow("range up to the largest double")
        << QVariantMap{{".Setup.PositionMinimum", 0.0}, {".Setup.PositionMaximum", largest}} << largest / 2
        << largest / 2;
    QTest::newRow("slope of the largest double")
        << QVariantMap{{".Setup.PositionSlope", largest}} << 50.0 << 50.0;
}

void TestVoithLvmPublications::simulatedSetpointsAtTheLargestValues()
{
    QFETCH(QVariantMap, stored);
    QFETCH(double, middle);
    QFETCH(double, spread);

    PlatformHarness h;
    tarl::PLUGINID id = -1;
    const QString db = h.tempPath() + QStringLiteral("/l.voithlvm.db");
    VoithLvm* plugin = loadWithStored(h, QStringLiteral("L"), db, {stored}, &id);
    int n = 0;
    withInstance(plugin, [&](VoithLvmInstance* lvm) {
        // Without simulation mode no pattern is made at all, and zeros could then pass as finite
        // values near a middle of 0.
        QVERIFY(lvm->simulationMode);
        for (int i = 0; i < lvm->nbrZones; ++i) {
            const double v = lvm->setPosition[i];
            // Halves are compared so that the difference itself cannot overflow: a value of
            // -largest against a middle of largest / 2 would be 1.5 times the largest double.
            // Dividing both sides by two leaves the condition the same.
            QVERIFY2(std::isfinite(v) && std::fabs(v / 2 - middle / 2) <= spread / 2,
                     qPrintable(QString::number(v)));
            QCOMPARE(lvm->targetPosition[i], v);
            ++n;
        }
    });
    QCOMPARE(n, 10);
    // Kept outside the callbacks because the size and the variety of the values are judged after
    // the link has been let go.
    TarnVArray published;
    withInstance(plugin, [&](VoithLvmInstance* lvm) {
        lvm->publication(QStringLiteral(".Set.Position"))->RequestData(published, 0, 0);
        // Bounded by both lengths, so a publication with too few values is reported by the size
        // check that follows instead of being read past its end.
        for (int i = 0; i < published.size() && i < lvm->nbrZones; ++i)
            QCOMPARE(published[i].toDouble(), lvm->setPosition[i]);
    });
    QCOMPARE(published.size(), 10);
    // Not all zones the same: the pattern was not replaced by a fallback.
    QVERIFY(std::any_of(published.begin(), published.end(),
                        [&](const QVariant& v) { return v != published.first(); }));
    h.unload(id);
}

void TestVoithLvmPublications::zoneArrays_data()
{
    // "present" is the size of the presence flags, which are made for the largest number of zones
    // of the system class (500 or 252) and not for the zones in use. "speeds" is 1 where one speed
    // holds for all zones of a rack system. The rack arrays are sized on system 5 too, although it
    // publishes no masters.
    QTest::addColumn<int>("system");
    QTest::addColumn<int>("zones");
    QTest::addColumn<int>("present");
    QTest::addColumn<int>("speeds");
    QTest::addColumn<int>("racks");

    QTest::newRow("300 zones on system 9") << 9 << 300 << 500 << 1 << 10;
    QTest::newRow("300 zones on system 12") << 12 << 300 << 500 << 1 << 38;
    QTest::newRow("20 zones on system 5") << 5 << 20 << 252 << 20 << 3;
}

void TestVoithLvmPublications::zoneArrays()
{
    QFETCH(int, system);
    QFETCH(int, zones);
    QFETCH(int, present);
    QFETCH(int, speeds);
    QFETCH(int, racks);

    PlatformHarness h;
    tarl::PLUGINID id = -1;
    VoithLvm* plugin = loadWithStored(h, QStringLiteral("D"), h.tempPath() + QStringLiteral("/d.voithlvm.db"),
                                      {{{".Setup.ActuatorSystem", system}, {".Setup.NbrZones", zones}}}, &id);
    withInstance(plugin, [&](VoithLvmInstance* lvm) {
        QCOMPARE(lvm->nbrZones, zones);
        QCOMPARE(int(lvm->zonePresent.size()), present);
        QCOMPARE(int(lvm->setSpeed.size()), speeds);
        QCOMPARE(int(lvm->actMasterStatus.size()), racks);
        QCOMPARE(int(lvm->actMasterRackType.size()), racks);
        QCOMPARE(int(lvm->actStatus.size()), zones);
        QCOMPARE(int(lvm->actVersionRAM.size()), zones);
        // The loop looks at every zone, since the arrays are made by a refill and a zone left out
        // would keep a status that nobody reported.
        for (int s : lvm->actStatus)
            QCOMPARE(s, int(tarl::ActuatorStatusOK));
        // A re-initialisation refills every array but keeps the rack types.
        lvm->actMasterRackType[0] = QStringLiteral("R1");
        // Values unlike the refill values are put in first, so that the checks below can tell a
        // refill from an array that was left alone.
        lvm->actSpeed[0] = 400;
        lvm->setCommand[0] = 7;
        // Called with the count already in force: the refill must not be skipped because the
        // number of zones is the same.
        lvm->SetNbrZones(zones);
        QCOMPARE(lvm->actMasterRackType[0], QStringLiteral("R1"));
        QCOMPARE(lvm->actSpeed[0], 200);
        QCOMPARE(lvm->setCommand[0], 0);
        // The refill sets the positions to zero as well, so a load has to call SetNbrZones before
        // it brings in stored or simulated positions; the other way round they would be lost.
        QCOMPARE(lvm->setPosition[0], 0.0);
    });
    h.unload(id);
}

void TestVoithLvmPublications::zoneDataAcrossASystemChange_data()
{
    // The last three columns describe the shape after the change. 40 zones are allowed under both
    // classes; going from system 9 to system 3 the flags shrink from 500 to 252 and the single
    // speed becomes 40, while going from 3 to 9 reverses it. 250 zones on system 12 give 32 racks,
    // eight zones to a rack rounded up.
    QTest::addColumn<int>("fromSystem");
    QTest::addColumn<int>("toSystem");
    QTest::addColumn<int>("zones");
    QTest::addColumn<int>("present"); // then: presence flags, speeds held, racks
    QTest::addColumn<int>("speeds");
    QTest::addColumn<int>("racks");

    QTest::newRow("rack system 9 to system 3") << 9 << 3 << 40 << 252 << 40 << 5;
    QTest::newRow("system 3 to rack system 9") << 3 << 9 << 40 << 500 << 1 << 2;
    QTest::newRow("rack system 9 to rack system 12") << 9 << 12 << 250 << 500 << 1 << 32;
    QTest::newRow("Wyland system to system 3") << 14 << 3 << 20 << 252 << 20 << 3;
}

// A run under one actuator system, a setpoint written by a client meanwhile, another system
// asked for the next load: loaded again, every per-zone array has the shape of the new system's
// class, and the setting and actual publications show the values the link holds. (A rack
// system holds one speed for all its zones; ".Set.Speed" still has one value per zone, of which
// the first is the one in force.)
void TestVoithLvmPublications::zoneDataAcrossASystemChange()
{
    QFETCH(int, fromSystem);
    QFETCH(int, toSystem);
    QFETCH(int, zones);
    QFETCH(int, present);
    QFETCH(int, speeds);
    QFETCH(int, racks);

    PlatformHarness h;
    const QString db = h.tempPath() + QStringLiteral("/y.voithlvm.db");
    tarl::PLUGINID id = -1;
    VoithLvm* plugin =
        loadWithStored(h, QStringLiteral("Y"), db,
                       {{{".Setup.ActuatorSystem", fromSystem}, {".Setup.NbrZones", zones}, {".Link.Settings", QString()}}},
                       &id);
    withInstance(plugin, [&](VoithLvmInstance* lvm) { QCOMPARE(lvm->nbrZones, zones); });
    // Index 1 is zone 2, so the value also shows that the array was not shifted or refilled from
    // its first element. The test waits until it is shown before it asks for another system, to
    // keep the two requests apart.
    QVERIFY(h.requestUpdate(QStringLiteral("Y.VoithLVM.Set.Position"), TarnVArray{30.0}, 1));
    QTRY_COMPARE_WITH_TIMEOUT(valuesOf(plugin, ".Set.Position").section(QLatin1Char(','), 1, 1), QStringLiteral("30"),
                              30000);
    // The new system number is only taken into the setting here; the arrays are checked after the
    // next load. Waiting until the setting shows it makes sure the change was handled before the
    // link is unloaded.
    QVERIFY(h.requestUpdate(QStringLiteral("Y.VoithLVM.Setup.ActuatorSystem"), TarnVArray{toSystem}, 0));
    QTRY_COMPARE_WITH_TIMEOUT(valuesOf(plugin, ".Setup.ActuatorSystem"), QString::number(toSystem), 30000);
    h.unload(id);

    // Loaded from the same database without writing anything to it, so everything checked from
    // here on comes from what the first run left there.
    plugin = loadLink(h, QStringLiteral("Y"), db, &id);
    // Counts the values of a publication, or gives -1 where valuesOf() answers "-", its text for a
    // publication that is not there. Without this case a missing publication would count as one
    // value, since splitting "-" gives one part.
    auto countOf = [&](const QString& relative) {
        const QString v = valuesOf(plugin, relative);
        return v == QLatin1String("-") ? -1 : v.split(QLatin1Char(',')).size();
    };
    QMap<QString, QString> shown;
    for (const char* name : {".Set.Speed", ".Set.Position", ".Set.Command", ".Act.Status", ".Act.MasterStatus"})
        shown[QString::fromLatin1(name)] = valuesOf(plugin, QString::fromLatin1(name));
    withInstance(plugin, [&](VoithLvmInstance* lvm) {
        QCOMPARE(lvm->actuatorSystem, toSystem);
        QCOMPARE(lvm->nbrZones, zones);
        QCOMPARE(lvm->nbrRacks, racks);
        QCOMPARE(int(lvm->zonePresent.size()), present);
        QCOMPARE(int(lvm->setSpeed.size()), speeds);
        // All four rack arrays are compared, as code that goes through the racks with one index
        // relies on their having the same length.
        for (int n : {int(lvm->actMasterStatus.size()), int(lvm->actMasterVersion.size()),
                      int(lvm->actMasterSerialNbr.size()), int(lvm->actMasterRackType.size())})
            QCOMPARE(n, racks);
        for (int n : {int(lvm->actStatus.size()), int(lvm->setPosition.size()), int(lvm->setCommand.size()),
                      int(lvm->actSpeed.size()), int(lvm->setInitSpeed.size()), int(lvm->zoneResponding.size())})
            QCOMPARE(n, zones);
        // The client's setpoint has to survive the change of system, because both systems have
        // ten-or-more zones of the same count and a table of the right length is kept.
        QCOMPARE(lvm->setPosition[1], 30.0);
        // Compares as many of the published speeds as the link holds: only the first on a rack
        // system, where speeds is 1, and all of them on system 3. The other published values of a
        // rack system are left out of it.
        QCOMPARE(shown.value(".Set.Speed").section(QLatin1Char(','), 0, speeds - 1), renderArray(lvm->setSpeed));
        QCOMPARE(shown.value(".Set.Position"), renderArray(lvm->setPosition));
        QCOMPARE(shown.value(".Set.Command"), renderArray(lvm->setCommand));
        QCOMPARE(shown.value(".Act.Status"), renderArray(lvm->actStatus));
    });
    QCOMPARE(countOf(".Set.Speed"), zones);
    QCOMPARE(countOf(".Act.Status"), zones);
    // Rack systems publish their masters; the others have none to show.
    const bool rack = toSystem >= 9 && toSystem <= 13;
    // For system 3 the answer is -1 even though the link holds rack arrays of five elements: the
    // arrays exist for every system, the publications only for systems 9 to 13.
    QCOMPARE(countOf(".Act.MasterStatus"), rack ? racks : -1);
    if (rack)
        QCOMPARE(shown.value(".Act.MasterStatus"), renderArray(QVector<int>(racks, 0)));
    h.unload(id);
}

void TestVoithLvmPublications::helpPages()
{
    auto plugin = new VoithLvm;
    plugin->SetLocalPluginFileName(QStringLiteral("tarnvoithlvm.so"));
    // The link gives its help file as a path relative to the resource root, so ":/" is put in
    // front to open the copy compiled into the program. No harness or database is needed, since
    // the plug-in is never loaded here.
    QFile page(QStringLiteral(":/") + plugin->GetHelpHTMLFile());
    QVERIFY2(page.open(QIODevice::ReadOnly), qPrintable(plugin->GetHelpHTMLFile()));
    const QString text = QString::fromUtf8(page.readAll());
    QVERIFY(text.contains(QStringLiteral("Voith LVM / Actuator Communication")));
    // Every publication has a page of its own, linked from the main page.
    for (const char* name :
         {"set_position.html", "act_status.html", "link_heartbeat.html", "setup_items.html"}) {
        QVERIFY2(text.contains(QString::fromLatin1(name)), name);
        QVERIFY2(QFile::exists(QStringLiteral(":/voithlvm/") + QString::fromLatin1(name)), name);
    }
    delete plugin;
}

void TestVoithLvmPublications::publishActualData_data()
{
    QTest::addColumn<QVariantMap>("stored");
    QTest::addColumn<int>("lvdtRead");
    QTest::addColumn<QString>("position");

    // "lvdtRead" says which LVDT values an actuator has given so far, as a combination of flags.
    // The rows use none, the position alone, and all of them.
    const int all = VoithLvmInstance::LvdtReadAll;
    const QVariantMap plain{{".Setup.SimulationMode", false}};
    // Zone 2 has its LVDT mode off while the others have it on, so one row shows both sources next
    // to each other: 7.5 around a single 1.5.
    const QVariantMap lvdt{{".Setup.SimulationMode", false},
                           {".Setup.AbsoluteMeasurement", true},
                           {".Set.LvdtModeEnable", QVariantList{true, false, true, true, true, true, true, true, true, true}}};
    // Raw positions 1.5 in every zone, LVDT positions 7.5, the LVDT values read as the column says.
    QTest::newRow("raw position") << plain << all << "1.5,1.5,1.5,1.5,1.5,1.5,1.5,1.5,1.5,1.5";
    QTest::newRow("LVDT position where its mode is on") << lvdt << all << "7.5,1.5,7.5,7.5,7.5,7.5,7.5,7.5,7.5,7.5";
    // An LVDT position the actuator never gave, or one worked out from an offset, slope and
    // setup it never gave, is no position: the encoder's stands.
    QTest::newRow("LVDT never read") << lvdt << 0 << "1.5,1.5,1.5,1.5,1.5,1.5,1.5,1.5,1.5,1.5";
    QTest::newRow("LVDT position read, its setup not")
        << lvdt << int(VoithLvmInstance::LvdtReadPosition) << "1.5,1.5,1.5,1.5,1.5,1.5,1.5,1.5,1.5,1.5";
    // On system 10 the raw 1.5 must not appear as the position at once. The expected value is
    // exactly the old 0, so the test also demands that no position update is sent.
    QTest::newRow("thermal system with a long time constant keeps its position")
        << QVariantMap{{".Setup.SimulationMode", false}, {".Setup.ActuatorSystem", 10}} << all
        << "0,0,0,0,0,0,0,0,0,0";
}

void TestVoithLvmPublications::publishActualData()
{
    QFETCH(QVariantMap, stored);
    QFETCH(int, lvdtRead);
    QFETCH(QString, position);

    PlatformHarness h;
    tarl::PLUGINID id = -1;
    // Settings that exist only for the stored system are written in a second round.
    QVariantMap first = stored, second;
    // take() removes the mode from the first round while putting it in the second. It exists only
    // once absolute measurement is in force, which the first round stores.
    if (stored.contains(".Set.LvdtModeEnable"))
        second.insert(".Set.LvdtModeEnable", first.take(".Set.LvdtModeEnable"));
    QList<QVariantMap> rounds{first};
    if (!second.isEmpty())
        rounds << second;
    VoithLvm* plugin =
        loadWithStored(h, QStringLiteral("P"), h.tempPath() + QStringLiteral("/p.voithlvm.db"), rounds, &id);

    // The updates are recorded in whatever thread emits them, while the test reads and clears the
    // list from its own, so each access takes this lock.
    QMutex mutex;
    QStringList updates;
    QList<QMetaObject::Connection> connections;
    withInstance(plugin, [&](VoithLvmInstance* lvm) {
        for (tarl::BridgePublication* p : lvm->allPublications()) {
            const QString name = relativeOf(lvm, p->getName());
            // A direct connection records an update before the publishing call returns, so the
            // list is complete as soon as withInstance() is back. A queued one would arrive later,
            // and the check for "nothing published" would pass too early. The slot holds
            // references to locals of this function, which is why the connections are cut at the
            // end.
            connections << connect(
                p, &tarl::Publication::NotifyUpdateSignal, p,
                [&, name](tarl::PLUGINID, tarl::TARNID, const TarnVArray& v, int index, int,
                          const QVariant& source) {
                    QMutexLocker locker(&mutex);
                    // One line per update: name, index of the first value, values, source. For a
                    // single zone that reads ".Act.Temperature 4 40 voithlvm", the form the checks
                    // below look for.
                    updates << QStringLiteral("%1 %2 %3 %4")
                                   .arg(name)
                                   .arg(index)
                                   .arg(render(v), source.toString());
                },
                Qt::DirectConnection);
        }
        // The two sources get different values, so the published position tells which of them was
        // used in each zone.
        tarl::FillZoneArray(lvm->actRawPosition, lvm->nbrZones, 1.5);
        tarl::FillZoneArray(lvm->actLvdtPosition, lvm->nbrZones, 7.5);
        tarl::FillZoneArray(lvm->lvdtRead, lvm->nbrZones, lvdtRead);
        lvm->PublishActualData();
    });
    QCOMPARE(valuesOf(plugin, ".Act.Position"), position);
    {
        QMutexLocker locker(&mutex);
        // Only what differs from the first values, with the plug-in's name as source.
        QVERIFY(!updates.isEmpty());
        for (const QString& line : updates)
            QVERIFY2(line.endsWith(QStringLiteral(" voithlvm")), qPrintable(line));
        // Where the position stays at 0 it equals the first value and no update may be sent. The
        // blank after the name belongs to the search: without it ".Act.PositionOffsLow" would
        // match as well.
        if (position.startsWith(QStringLiteral("0,")))
            QVERIFY(!updates.join('|').contains(QStringLiteral(".Act.Position ")));
        updates.clear();
    }
    // A cycle in which nothing changed publishes nothing.
    withInstance(plugin, [](VoithLvmInstance* lvm) { lvm->PublishActualData(); });
    {
        QMutexLocker locker(&mutex);
        QCOMPARE(updates, QStringList());
    }
    // One zone changes: one update of that element.
    withInstance(plugin, [](VoithLvmInstance* lvm) {
        // Index 4 is zone 5. The nine zones that did not change must not be sent along, hence an
        // update with one value and not the whole row.
        lvm->actTemperature[4] = 40.0;
        lvm->PublishActualData();
    });
    {
        QMutexLocker locker(&mutex);
        QCOMPARE(updates, QStringList{".Act.Temperature 4 40 voithlvm"});
    }
    // The slots refer to the mutex and the list on this function's stack. They are cut off before
    // the unload, so that nothing published while the link goes down reaches them.
    for (const QMetaObject::Connection& c : connections)
        disconnect(c);
    h.unload(id);
}

void TestVoithLvmPublications::statusWrites_data()
{
    // "values" are written from "index" on, counted from 0. "line" is a trace text that has to
    // appear; an empty one means that this row does not look for any.
    QTest::addColumn<int>("index");
    QTest::addColumn<QVariantList>("values");
    QTest::addColumn<QString>("statuses");
    QTest::addColumn<QString>("line");

    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Zone 1 takes 5 after every row: the marker that the row's request has been handled.
    QTest::newRow("a status code into zone 4") << 3 << QVariantList{12} << "5,2,2,12,2,2,2,2,2,2" << QString();
    // Five values from index 8 reach past the ten zones. Indexes 8 and 9 take the first two, and
    // the other three are dropped without spoiling the write or the zones at the front.
    QTest::newRow("past the last zone only the last two")
        << 8 << QVariantList{7, 7, 7, 7, 7} << "5,2,2,2,2,2,2,2,7,7" << QString();
    QTest::newRow("a whole number as text") << 3 << QVariantList{QStringLiteral("12")} << "5,2,2,12,2,2,2,2,2,2"
                                            << QString();
    QTest::newRow("a whole number as a real") << 3 << QVariantList{12.0} << "5,2,2,12,2,2,2,2,2,2" << QString();
    // Read as an int, 2.6 would round to 3 and pass as a status. The zone has to keep its 2 and
    // the trace has to name the value as it was written, with the zone counted from 1: index 3 is
    // actuator #4.
    QTest::newRow("a fraction is no status") << 3 << QVariantList{2.6} << "5,2,2,2,2,2,2,2,2,2"
                                             << "status 2.6 of actuator #4 refused";
    QTest::newRow("not a number") << 3 << QVariantList{nan} << "5,2,2,2,2,2,2,2,2,2" << QString();
    QTest::newRow("a switch is no status") << 3 << QVariantList{true} << "5,2,2,2,2,2,2,2,2,2"
                                           << "status true of actuator #4 refused";
    QTest::newRow("beyond the status codes") << 3 << QVariantList{99} << "5,2,2,2,2,2,2,2,2,2"
                                             << "status 99 of actuator #4 refused";
    // The refused text contains "%1" itself. It has to appear unchanged in the trace, so the
    // message may not be put together in a way that replaces markers inside the value.
    QTest::newRow("text holding a place marker")
        << 3 << QVariantList{QStringLiteral("%1")} << "5,2,2,2,2,2,2,2,2,2" << "status %1 of actuator #4 refused";
}

void TestVoithLvmPublications::statusWrites()
{
    QFETCH(int, index);
    QFETCH(QVariantList, values);
    QFETCH(QString, statuses);
    QFETCH(QString, line);

    PlatformHarness h;
    tarl::PLUGINID id = -1;
    TraceCapture traces;
    VoithLvm* plugin = loadWithStored(h, QStringLiteral("T"), h.tempPath() + QStringLiteral("/t.voithlvm.db"),
                                      {{{".Link.Settings", QString()}, {".Setup.SimulationMode", false}}}, &id);
    const QString name = QStringLiteral("T.VoithLVM.Act.Status");
    // The row's request goes first and the marker second, under the same name. As they are handled
    // in turn, a 5 in zone 1 means that the first has been dealt with, whether it was taken or
    // refused. No row writes to index 0, so the 5 can come only from the marker.
    QVERIFY(h.requestUpdate(name, TarnVArray(values.begin(), values.end()), index));
    QVERIFY(h.requestUpdate(name, TarnVArray{5}, 0));
    auto held = [&] {
        QString out;
        withInstance(plugin, [&](VoithLvmInstance* lvm) { out = renderArray(lvm->actStatus); });
        return out;
    };
    QTRY_VERIFY_WITH_TIMEOUT(held().startsWith(QLatin1Char('5')), 30000);
    // Compared once, without waiting: by now a refused value has had its chance to reach the
    // array. The publication follows in its own time and is waited for below.
    QCOMPARE(held(), statuses);
    // The publication holds what the link holds, each element an int like its first values.
    QTRY_COMPARE_WITH_TIMEOUT(valuesOf(plugin, ".Act.Status"), statuses, 30000);
    withInstance(plugin, [&](VoithLvmInstance* lvm) {
        TarnVArray v;
        // The type is looked at apart from the text, because a status written as "12" or 12.0
        // reads the same when rendered. Clients that read the status by its type depend on its
        // staying an int.
        lvm->publication(QStringLiteral(".Act.Status"))->RequestData(v, 0, 0);
        for (const QVariant& e : v)
            QCOMPARE(e.userType(), int(QMetaType::Int));
    });
    // A row without an expected line makes no statement about the trace, neither that something
    // was written nor that nothing was.
    if (!line.isEmpty())
        QVERIFY2(!TraceCapture::with(line).isEmpty(), qPrintable(line));
    h.unload(id);
}

void TestVoithLvmPublications::actualDataWrittenFromOutside_data()
{
    // "written" is the meta type the value is converted to before it is written back, "type" the
    // meta type the publication has to hold before and after.
    QTest::addColumn<int>("system");
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("written");
    QTest::addColumn<int>("type");

    // The value written is what the publication holds, in another type: equal to QVariant.
    // "written" -1 is an empty value of the publication's own type, which QVariant takes for 0.
    QTest::newRow("position as a text") << 3 << ".Act.Position" << 3 << int(QMetaType::QString)
                                        << int(QMetaType::Double);
    QTest::newRow("position as an int") << 3 << ".Act.Position" << 0 << int(QMetaType::Int) << int(QMetaType::Double);
    QTest::newRow("encoder used as an int") << 3 << ".Act.EncoderUsed" << 9 << int(QMetaType::Int)
                                            << int(QMetaType::Bool);
    QTest::newRow("temperature as a text") << 3 << ".Act.Temperature" << 2 << int(QMetaType::QString)
                                           << int(QMetaType::Double);
    QTest::newRow("status bits as a real") << 3 << ".Act.StatusBits" << 1 << int(QMetaType::Double)
                                           << int(QMetaType::Int);
    QTest::newRow("breaker tripped as a text")
        << 9 << ".Act.BreakerTripped" << 0 << int(QMetaType::QString) << int(QMetaType::Bool);
    QTest::newRow("operation mode as a real")
        << 9 << ".Act.OperationMode" << 0 << int(QMetaType::Double) << int(QMetaType::Int);
    QTest::newRow("initialization status as a text")
        << 3 << ".Act.InitStatus" << 4 << int(QMetaType::QString) << int(QMetaType::Int);
    QTest::newRow("initialization status of a rack zone as a real")
        << 9 << ".Act.InitStatus" << 0 << int(QMetaType::Double) << int(QMetaType::Int);
    QTest::newRow("initialization status left empty") << 3 << ".Act.InitStatus" << 2 << -1 << int(QMetaType::Int);
    QTest::newRow("status bits left empty") << 3 << ".Act.StatusBits" << 5 << -1 << int(QMetaType::Int);
    QTest::newRow("voltage left empty") << 3 << ".Act.Voltage" << 0 << -1 << int(QMetaType::Double);
    // A Wyland link publishes them as its replies come.
    QTest::newRow("Wyland position as a text")
        << 14 << ".Act.Position" << 3 << int(QMetaType::QString) << int(QMetaType::Double);
    QTest::newRow("Wyland raw position as an int")
        << 14 << ".Act.RawPosition" << 0 << int(QMetaType::Int) << int(QMetaType::Double);
    QTest::newRow("Wyland temperature as a text")
        << 14 << ".Act.Temperature" << 2 << int(QMetaType::QString) << int(QMetaType::Double);
    QTest::newRow("Wyland bus time-outs as a real")
        << 14 << ".Act.BusTimeouts" << 1 << int(QMetaType::Double) << int(QMetaType::Int);
    QTest::newRow("Wyland slaves as a text")
        << 14 << ".Act.NbrSlaves" << 0 << int(QMetaType::QString) << int(QMetaType::Int);
}

// A value another plug-in writes into the actual data is replaced, at the end of the next
// polling cycle, by what the link holds in its own type, also when the two compare equal.
void TestVoithLvmPublications::actualDataWrittenFromOutside()
{
    QFETCH(int, system);
    QFETCH(QString, name);
    QFETCH(int, index);
    QFETCH(int, written);
    QFETCH(int, type);

    PlatformHarness h;
    tarl::PLUGINID id = -1;
    VoithLvm* plugin = loadWithStored(h, QStringLiteral("W"), h.tempPath() + QStringLiteral("/w.voithlvm.db"),
                                      {{{".Setup.ActuatorSystem", system}, {".Setup.SimulationMode", false}}}, &id);
    auto held = [&] {
        TarnVArray v;
        withInstance(plugin, [&](VoithLvmInstance* lvm) {
            if (tarl::BridgePublication* p = lvm->publication(name))
                p->RequestData(v, 0, 0);
        });
        return v;
    };
    // The same function serves as the cycle before the write and the cycle after it, so the link's
    // own values are equal both times and any difference comes from the write.
    const auto publish = publishCycle;
    withInstance(plugin, [&](VoithLvmInstance* lvm) {
        // Raw positions of 50 give the ring systems a position other than the starting value. For
        // a Wyland link the replies in publishCycle() supply the positions.
        tarl::FillZoneArray(lvm->actRawPosition, lvm->nbrZones, 50.0);
        publish(lvm);
    });
    const TarnVArray before = held();
    QVERIFY(index < before.size());
    QCOMPARE(before[index].userType(), type);
    QVariant value = before[index];
    // Makes a null value that still has the publication's type. It passes a check by value (it
    // counts as 0) and a check by type, so only a look at isNull() tells it from a real 0.
    if (written < 0)
        value = QVariant(QVariant::Type(type));
    else
        QVERIFY(value.convert(written));
    // This is what the test rests on: the written value has to compare equal to the link's own. A
    // link that only asked whether the value differs would see nothing to put right. For the empty
    // rows it also confirms that the publication holds 0.
    QVERIFY(value == before[index]);
    QVERIFY(h.requestUpdate(QStringLiteral("W.VoithLVM") + name, TarnVArray{value}, index));
    // The write must have reached the publication before the second cycle runs, otherwise the
    // cycle would find nothing to replace. The marker changes only the status of zone 1, which no
    // row of this test compares.
    QVERIFY(settle(h, plugin, QStringLiteral("W")));
    withInstance(plugin, publish);
    const TarnVArray after = held();
    QCOMPARE(after.size(), before.size());
    // Type and null state are compared apart from the value, because comparing QVariants converts
    // between types and would let the text "50" pass for the real 50.
    for (int i = 0; i < after.size(); ++i) {
        QCOMPARE(after[i].userType(), before[i].userType());
        QCOMPARE(after[i].isNull(), before[i].isNull());
        QCOMPARE(after[i], before[i]);
    }
    h.unload(id);
}

void TestVoithLvmPublications::actualDataWrittenWhileNoCycleRuns_data()
{
    // Here each value differs from what the link holds, unlike in the table before. The rows cover
    // values per zone, per rack and for the whole system, texts, and the Wyland counters that a
    // normal cycle does not bring each time.
    QTest::addColumn<int>("system");
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("index");
    QTest::addColumn<QVariant>("value");

    QTest::newRow("position") << 3 << ".Act.Position" << 3 << QVariant(77.0);
    QTest::newRow("temperature as a text") << 3 << ".Act.Temperature" << 2 << QVariant(QStringLiteral("12"));
    QTest::newRow("initialization status") << 3 << ".Act.InitStatus" << 4 << QVariant(1);
    QTest::newRow("alarm") << 3 << ".AlarmData" << 10 << QVariant(1);
    QTest::newRow("firmware version") << 3 << ".Act.VersionROM" << 0 << QVariant(QStringLiteral("9.99"));
    QTest::newRow("breaker tripped") << 9 << ".Act.BreakerTripped" << 0 << QVariant(true);
    QTest::newRow("master version") << 9 << ".Act.MasterVersion" << 0 << QVariant(QStringLiteral("9.99"));
    QTest::newRow("Wyland position") << 14 << ".Act.Position" << 3 << QVariant(77.0);
    QTest::newRow("Wyland raw position") << 14 << ".Act.RawPosition" << 0 << QVariant(12.5);
    QTest::newRow("Wyland retries") << 14 << ".Act.NbrRetries" << 1 << QVariant(7);
    // Read from the master only every twelfth poll, and not at all while the link is down.
    QTest::newRow("Wyland slaves") << 14 << ".Act.NbrSlaves" << 0 << QVariant(7);
    QTest::newRow("Wyland master switches") << 15 << ".Act.MasterSwitches" << 0 << QVariant(255);
    QTest::newRow("Wyland slave switches") << 14 << ".Act.SlaveSwitches" << 9 << QVariant(3);
    QTest::newRow("Wyland bus time-outs as a text")
        << 15 << ".Act.BusTimeouts" << 2 << QVariant(QStringLiteral("40"));
}

// The link is down, so no polling cycle comes: a value another plug-in writes into the actual
// data is not left standing as the actuators' until the link is back; the publication shows
// again what the link holds.
void TestVoithLvmPublications::actualDataWrittenWhileNoCycleRuns()
{
    QFETCH(int, system);
    QFETCH(QString, name);
    QFETCH(int, index);
    QFETCH(QVariant, value);

    PlatformHarness h;
    tarl::PLUGINID id = -1;
    VoithLvm* plugin = loadWithStored(h, QStringLiteral("D"), h.tempPath() + QStringLiteral("/d.voithlvm.db"),
                                      {{{".Setup.ActuatorSystem", system},
                                        {".Link.Settings", QString()},
                                        {".Setup.SimulationMode", false}}},
                                      &id);
    auto held = [&] {
        TarnVArray v;
        withInstance(plugin, [&](VoithLvmInstance* lvm) {
            if (tarl::BridgePublication* p = lvm->publication(name))
                p->RequestData(v, 0, 0);
        });
        return v;
    };
    // The last cycle before the link went down.
    withInstance(plugin, [&](VoithLvmInstance* lvm) {
        // The test depends on the link being down: a polling cycle would restore the values by
        // itself and hide whether the write was undone on its own account.
        QVERIFY(!lvm->linkConnected);
        tarl::FillZoneArray(lvm->actRawPosition, lvm->nbrZones, 50.0);
        publishCycle(lvm);
    });
    const TarnVArray before = held();
    QVERIFY(index < before.size());
    // If the written value were already there, the comparison at the end would hold without
    // anything having been undone.
    QVERIFY(before[index] != value);

    QVERIFY(h.requestUpdate(QStringLiteral("D.VoithLVM") + name, TarnVArray{value}, index));
    // No cycle is started after this point. Once the later marker has been taken, the foreign
    // value has to be gone already, so the link must restore its own while it handles the write.
    QVERIFY(settle(h, plugin, QStringLiteral("D")));
    const TarnVArray after = held();
    QCOMPARE(after.size(), before.size());
    for (int i = 0; i < after.size(); ++i) {
        QCOMPARE(after[i].userType(), before[i].userType());
        QCOMPARE(after[i], before[i]);
    }
    h.unload(id);
}

// The ring protocol counts no positioning retries: its ".Act.NbrRetries" keeps the zeros it
// starts with. A count written there by anyone else would stand for good as the actuators' own.
void TestVoithLvmPublications::retriesTheRingNeverCounts()
{
    PlatformHarness h;
    tarl::PLUGINID id = -1;
    VoithLvm* plugin = loadWithStored(h, QStringLiteral("R"), h.tempPath() + QStringLiteral("/r.voithlvm.db"),
                                      {{{".Link.Settings", QString()}, {".Setup.SimulationMode", false}}}, &id);
    const QString zeros = QStringLiteral("0,0,0,0,0,0,0,0,0,0");
    QCOMPARE(valuesOf(plugin, ".Act.NbrRetries"), zeros);
    // Two kinds of foreign value: a plain 99 in zone 3 and a null int in zone 5, which compares
    // equal to the 0 already there. Whether the requests are accepted is left open; the zeros have
    // to stand in either case.
    h.requestUpdate(QStringLiteral("R.VoithLVM.Act.NbrRetries"), TarnVArray{99}, 2);
    h.requestUpdate(QStringLiteral("R.VoithLVM.Act.NbrRetries"), TarnVArray{QVariant(QVariant::Int)}, 4);
    // A later request, carried out once those above have been.
    QVERIFY(h.requestUpdate(QStringLiteral("R.VoithLVM.Act.Status"), TarnVArray{5}, 0));
    QTRY_VERIFY_WITH_TIMEOUT(valuesOf(plugin, ".Act.Status").startsWith(QLatin1Char('5')), 30000);
    // A cycle is run as well, so the zeros must hold both after the writes were handled and after
    // the next publishing.
    withInstance(plugin, [](VoithLvmInstance* lvm) { lvm->PublishActualData(); });
    QCOMPARE(valuesOf(plugin, ".Act.NbrRetries"), zeros);
    withInstance(plugin, [](VoithLvmInstance* lvm) {
        TarnVArray v;
        lvm->publication(QStringLiteral(".Act.NbrRetries"))->RequestData(v, 0, 0);
        for (const QVariant& e : v)
            QCOMPARE(e.userType(), int(QMetaType::Int));
    });
    h.unload(id);
}

// The link publishes a zone's initialization status only when it changes it. A status written
// by anyone else into a zone that stays where it is would otherwise be shown until the next
// configuration of the ring: a zone set up long ago would read as still being configured.
void TestVoithLvmPublications::initStatusWrittenFromOutside()
{
    PlatformHarness h;
    tarl::PLUGINID id = -1;
    VoithLvm* plugin = loadWithStored(h, QStringLiteral("I"), h.tempPath() + QStringLiteral("/i.voithlvm.db"),
                                      {{{".Link.Settings", QString()}, {".Setup.SimulationMode", false}}}, &id);
    const QString clear = QStringLiteral("0,0,0,0,0,0,0,0,0,0");
    QCOMPARE(valuesOf(plugin, ".Act.InitStatus"), clear);
    // Every zone answers and was set up with the encoder mode in force.
    withInstance(plugin, [](VoithLvmInstance* lvm) {
        // Puts every zone into the state in which no setup is due, so that the check of the alarms
        // further down has no reason to touch the initialization status. If it did, the link's own
        // publishing would cover up the value written from outside.
        for (int i = 0; i < lvm->nbrZones; ++i) {
            // Present, answering now and answering in the cycle before: a zone that only just came
            // back would count as new and be configured.
            lvm->zonePresent[i] = lvm->zoneResponding[i] = lvm->zoneRespondingPrev[i] = true;
            lvm->zoneInitRequired[i] = lvm->zoneRebooted[i] = false;
            // The encoder mode reported, the one last sent and the one wanted are made equal,
            // since a difference between them is a reason to set the zone up again.
            lvm->actEncoderUsed[i] = lvm->sentUseEncoder[i] = lvm->setUseEncoder[i];
            lvm->actStatus[i] = tarl::ActuatorStatusOK;
        }
    });
    // Writes 4 and 1 into zones 3 and 4 in one request, so more than the first value of a foreign
    // write has to be undone.
    QVERIFY(h.requestUpdate(QStringLiteral("I.VoithLVM.Act.InitStatus"), TarnVArray{4, 1}, 2));
    QVERIFY(settle(h, plugin, QStringLiteral("I")));
    // A polling cycle of zones that answer and need no setup.
    withInstance(plugin, [](VoithLvmInstance* lvm) {
        // CheckActuatorAlarms counts zones from 1, while the arrays set above count from 0; hence
        // the loop from 1 up to and including nbrZones.
        for (int z = 1; z <= lvm->nbrZones; ++z)
            lvm->CheckActuatorAlarms(z);
        lvm->PublishActualData();
    });
    QCOMPARE(valuesOf(plugin, ".Act.InitStatus"), clear);
    withInstance(plugin, [](VoithLvmInstance* lvm) {
        TarnVArray v;
        lvm->publication(QStringLiteral(".Act.InitStatus"))->RequestData(v, 0, 0);
        for (const QVariant& e : v)
            QCOMPARE(e.userType(), int(QMetaType::Int));
    });
    h.unload(id);
}

void TestVoithLvmPublications::linkedActualDataStillPublished_data()
{
    QTest::addColumn<int>("system");
    QTest::addColumn<QString>("name");

    QTest::newRow("position") << 3 << ".Act.Position";
    QTest::newRow("Wyland position") << 14 << ".Act.Position";
    QTest::newRow("Wyland raw position") << 14 << ".Act.RawPosition";
}

// An installer may link an actual-data publication to another plug-in's publication (a
// controller's feedback input): the link goes on publishing what its actuators report, and the
// first zone's value goes on to that source.
void TestVoithLvmPublications::linkedActualDataStillPublished()
{
    QFETCH(int, system);
    QFETCH(QString, name);

    PlatformHarness h;
    tarl::PLUGINID id = -1;
    const QString db = h.tempPath() + QStringLiteral("/k.voithlvm.db");
    // This first load only creates the database with the publication's row. The link to the other
    // plug-in is then written into that row while nothing is loaded, and it comes into force with
    // the second load.
    loadWithStored(h, QStringLiteral("K"), db,
                   {{{".Setup.ActuatorSystem", system},
                     {".Setup.NbrZones", 4},
                     {".Link.Settings", QString()},
                     {".Setup.SimulationMode", false}}},
                   &id);
    h.unload(id);
    QVERIFY(tarl::test::linkRow(db, name, QStringLiteral("machine.Value")));
    tarl::PLUGINID machineId = -1;
    // The source is started before the link is loaded again, so that the publication finds its
    // partner. It starts at 0.0, and a value other than zero arriving there can only have come
    // from the link.
    tarl::test::FakePublisher* machine =
        tarl::test::startLinkSource(h, QStringLiteral("machine"), int(QVariant::Double), QVariant(0.0), &machineId);
    VoithLvm* plugin = loadLink(h, QStringLiteral("K"), db, &id);
    bool linked = false;
    // The comma expression runs the callback and then gives its result, so each try asks the link
    // again. The extra parentheses keep the macro from reading the comma as a separator of its own
    // arguments.
    QTRY_VERIFY_WITH_TIMEOUT((withInstance(plugin,
                                           [&](VoithLvmInstance* lvm) {
                                               linked = tarl::linkedToASource(lvm->publication(name));
                                           }),
                              linked),
                             30000);

    // Positions read from the actuators: a Wyland list of raw 9388 hex (-25 % at its scale)
    // confirmed by its check sum, or raw positions of the ring at the end of a poll.
    QString expected;
    withInstance(plugin, [&](VoithLvmInstance* lvm) {
        if (lvm->IsWylandSystem()) {
            // Four zones this time: 0x9388 * 4 is 0x24E20, sent as "00024E20". The count in the
            // product has to match the four fields of the reply.
            const QString sum = QStringLiteral("%1").arg(0x9388u * 4u, 8, 16, QLatin1Char('0')).toUpper();
            lvm->BytesReceived(
                QStringLiteral("Istpos :9388:9388:9388:9388\r\nChecksumme Ist :%1\r\n").arg(sum).toLatin1());
        } else {
            tarl::FillZoneArray(lvm->actRawPosition, lvm->nbrZones, 10.0);
            lvm->PublishActualData();
        }
    });
    // (The replies are taken in a turn of the plug-in's own.)
    withInstance(plugin, [&](VoithLvmInstance* lvm) {
        // The expected text is taken from the link's arrays in a later call, not worked out here.
        // That leaves slope, offset and rounding to the link and tests only that its values reach
        // the publication.
        expected = name == QLatin1String(".Act.Position") ? renderArray(lvm->actPosition)
                                                          : renderArray(lvm->actRawPosition);
    });
    // Guards the comparisons below: if the positions had not been taken, publication and source
    // would agree on their starting zeros and the test would pass without showing anything.
    QVERIFY(expected != QStringLiteral("0,0,0,0"));
    QTRY_COMPARE_WITH_TIMEOUT(valuesOf(plugin, name), expected, 30000);
    // The source holds one value, so only the first zone's position can go there; the other three
    // are seen in the link's own publication alone.
    QTRY_COMPARE_WITH_TIMEOUT(render(machine->stored(QStringLiteral(".Value")).value(0)),
                              expected.section(QLatin1Char(','), 0, 0), 30000);
    h.unload(id);
    h.unload(machineId);
}

// A Wyland link restarted in simulation mode shows the stored setpoints as its positions before
// it has read any. A value written into the positions then is undone with those, as it is later
// with the positions last confirmed.
void TestVoithLvmPublications::wylandPositionsWrittenBeforeAnyRead()
{
    PlatformHarness h;
    tarl::PLUGINID id = -1;
    // Ten different positions, so that a value put back into the wrong zone would show. They are
    // stored in a round of their own, after the system and the number of zones are fixed.
    const QVariantList stored{10.0, 20.0, 30.0, 40.0, 50.0, 60.0, 70.0, 80.0, 90.0, 100.0};
    VoithLvm* plugin = loadWithStored(h, QStringLiteral("Y"), h.tempPath() + QStringLiteral("/y.voithlvm.db"),
                                      {{{".Setup.ActuatorSystem", 14},
                                        {".Setup.NbrZones", 10},
                                        {".Link.Settings", QString()},
                                        {".Setup.SimulationMode", true}},
                                       {{".Set.Position", stored}}},
                                      &id);
    // The state before any read: positions equal to the stored setpoints, raw positions still
    // zero. These two texts are also what has to come back after the writes.
    QCOMPARE(valuesOf(plugin, ".Act.Position"), QStringLiteral("10,20,30,40,50,60,70,80,90,100"));
    QCOMPARE(valuesOf(plugin, ".Act.RawPosition"), QStringLiteral("0,0,0,0,0,0,0,0,0,0"));

    // Two neighbouring zones and, in the raw positions, the last zone are written. No reply has
    // been fed in, so the link has no confirmed position to fall back on and has to use the
    // setpoints it showed.
    QVERIFY(h.requestUpdate(QStringLiteral("Y.VoithLVM.Act.Position"), TarnVArray{77.0, 78.0}, 3));
    QVERIFY(h.requestUpdate(QStringLiteral("Y.VoithLVM.Act.RawPosition"), TarnVArray{12.5}, 9));
    QVERIFY(settle(h, plugin, QStringLiteral("Y")));
    QCOMPARE(valuesOf(plugin, ".Act.Position"), QStringLiteral("10,20,30,40,50,60,70,80,90,100"));
    QCOMPARE(valuesOf(plugin, ".Act.RawPosition"), QStringLiteral("0,0,0,0,0,0,0,0,0,0"));
    h.unload(id);
}

// Polling cycles one after the other on one link, with values flipping back and forth, NaN, the
// infinities, the int extremes and a write by another plug-in between cycles: each cycle
// publishes exactly what differs from what the publication holds, once, and what another
// plug-in wrote is taken back to the link's own value.
void TestVoithLvmPublications::changeOnlyCyclesAtTheEdges()
{
    PlatformHarness h;
    tarl::PLUGINID id = -1;
    VoithLvm* plugin = loadWithStored(h, QStringLiteral("C"), h.tempPath() + QStringLiteral("/c.voithlvm.db"),
                                      {QVariantMap{{".Setup.SimulationMode", false}}}, &id);
    QMutex mutex;
    QStringList updates;
    QList<QMetaObject::Connection> connections;
    withInstance(plugin, [&](VoithLvmInstance* lvm) {
        // One publication of reals and one of ints are watched; the edge values below differ by
        // type.
        for (const char* name : {".Act.Temperature", ".Act.SerialNumber"}) {
            tarl::BridgePublication* p = lvm->publication(QLatin1String(name));
            QVERIFY(p);
            connections << connect(
                p, &tarl::Publication::NotifyUpdateSignal, p,
                [&, name](tarl::PLUGINID, tarl::TARNID, const TarnVArray& v, int index, int, const QVariant& source) {
                    QMutexLocker locker(&mutex);
                    updates << QStringLiteral("%1 %2 %3 %4").arg(QLatin1String(name)).arg(index).arg(render(v),
                                                                                                     source.toString());
                },
                Qt::DirectConnection);
        }
        // The first cycle publishes whatever differs from the values at load. Its updates are
        // thrown away by the take() below, so that the table starts from a publication that agrees
        // with the link.
        lvm->PublishActualData();
    });
    // Copies and empties the list under one lock, so that no update can slip in between and be
    // lost. Each call therefore returns what was published since the one before.
    auto take = [&] {
        QMutexLocker locker(&mutex);
        const QStringList out = updates;
        updates.clear();
        return out;
    };
    take();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const int intMax = std::numeric_limits<int>::max();
    const int intMin = std::numeric_limits<int>::min();
    // The changes are std::function objects because some of them capture the edge values defined
    // above, which a plain function pointer could not.
    struct Cycle {
        const char* what;
        std::function<void(VoithLvmInstance*)> change;
        QStringList expected;
    };
    // The entries build on each other, so their order is part of the test. An update runs from the
    // first changed zone to the last: changes at 2 and 7 give one update at index 2 with six
    // values, the zeros in between included. Minus zero equals zero and sends nothing. NaN differs
    // from itself, so a plain comparison would send it again in the "still no number" cycle. The
    // int extremes at 0 and 9 send all ten values.
    const QList<Cycle> cycles{
        {"one zone", [](VoithLvmInstance* l) { l->actTemperature[2] = 30.0; }, {".Act.Temperature 2 30 voithlvm"}},
        {"unchanged", [](VoithLvmInstance*) {}, {}},
        {"back", [](VoithLvmInstance* l) { l->actTemperature[2] = 0.0; }, {".Act.Temperature 2 0 voithlvm"}},
        {"forth in two zones",
         [](VoithLvmInstance* l) { l->actTemperature[2] = l->actTemperature[7] = 30.0; },
         {".Act.Temperature 2 30,0,0,0,0,30 voithlvm"}},
        {"back in both",
         [](VoithLvmInstance* l) { l->actTemperature[2] = l->actTemperature[7] = 0.0; },
         {".Act.Temperature 2 0,0,0,0,0,0 voithlvm"}},
        {"negative zero", [](VoithLvmInstance* l) { l->actTemperature[0] = -0.0; }, {}},
        {"no number", [&](VoithLvmInstance* l) { l->actTemperature[9] = nan; }, {".Act.Temperature 9 nan voithlvm"}},
        {"still no number", [](VoithLvmInstance*) {}, {}},
        {"infinity", [&](VoithLvmInstance* l) { l->actTemperature[9] = -inf; }, {".Act.Temperature 9 -inf voithlvm"}},
        {"int extremes",
         [&](VoithLvmInstance* l) {
             l->actSerialNumber[0] = intMin;
             l->actSerialNumber[9] = intMax;
         },
         {QStringLiteral(".Act.SerialNumber 0 %1,0,0,0,0,0,0,0,0,%2 voithlvm").arg(intMin).arg(intMax)}},
        {"extremes unchanged", [](VoithLvmInstance*) {}, {}},
    };
    for (const Cycle& c : cycles) {
        // Change and publishing share one callback, so the cycle sees exactly the change of this
        // entry.
        withInstance(plugin, [&](VoithLvmInstance* lvm) {
            c.change(lvm);
            lvm->PublishActualData();
        });
        // Joined to one text, so that a failure shows all updates of the cycle, surplus ones
        // included, instead of only the first element that differs.
        QCOMPARE(take().join(QLatin1Char('|')), c.expected.join(QLatin1Char('|')));
    }

    // Another plug-in writes a temperature and a serial number between two cycles: the link
    // states its own again, and the next cycle, with nothing changed, publishes nothing.
    QVERIFY(h.requestUpdate(QStringLiteral("C.VoithLVM.Act.Temperature"), TarnVArray{99.0}, 9));
    // Both writes go to index 9, where the link last held minus infinity and the largest int, so
    // the edge values themselves have to be put back.
    QVERIFY(h.requestUpdate(QStringLiteral("C.VoithLVM.Act.SerialNumber"), TarnVArray{7}, 9));
    QTRY_COMPARE_WITH_TIMEOUT(valuesOf(plugin, ".Act.SerialNumber").section(QLatin1Char(','), 9, 9),
                              QString::number(intMax), 30000);
    QCOMPARE(valuesOf(plugin, ".Act.Temperature").section(QLatin1Char(','), 9, 9), QStringLiteral("-inf"));
    // The link's correction is itself an update and does not belong to the cycle tested next, so
    // it is taken out of the list first.
    take();
    withInstance(plugin, [](VoithLvmInstance* lvm) { lvm->PublishActualData(); });
    QCOMPARE(take(), QStringList());
    // And flipping back to what was there before the write publishes that once.
    withInstance(plugin, [](VoithLvmInstance* lvm) {
        // Publishing twice in a row after one change must give a single update; the second call
        // finds the publication already equal to the array.
        lvm->actTemperature[9] = 0.0;
        lvm->PublishActualData();
        lvm->PublishActualData();
    });
    QCOMPARE(take(), QStringList{".Act.Temperature 9 0 voithlvm"});
    // As the slots write into locals of this function, they are cut off before those go out of
    // scope and before the unload publishes anything more.
    for (const QMetaObject::Connection& c : connections)
        disconnect(c);
    h.unload(id);
}

// Provides main(), which makes the application object and runs the slots. The slot defined below
// it belongs to the class like the others, since it is declared there; the moc include has to stay
// behind the class for the same reason as usual, the Q_OBJECT in a source file.
QTEST_MAIN(TestVoithLvmPublications)
// The list of setup items is stored like the settings it names: a load with fewer settings
// than the last (another system, absolute measurement off) must not show the names the last
// one had beyond its own.
void TestVoithLvmPublications::itemsFollowEachLoad()
{
    PlatformHarness h;
    const QString db = h.tempPath() + QStringLiteral("/i.voithlvm.db");
    tarl::PLUGINID id = -1;
    // Starts with the longest list of the ring systems: by the tables of systems(), system 5 with
    // absolute measurement has 39 settings and system 3 without it 35.
    VoithLvm* plugin = loadWithStored(
        h, QStringLiteral("I"), db, {{{".Setup.ActuatorSystem", 5}, {".Setup.AbsoluteMeasurement", true}}}, &id);
    // Hands the count back through a reference because QCOMPARE contains a plain return, which a
    // lambda giving back a value would not allow. If the lists differ, the count keeps its 0.
    auto check = [&](int& count) {
        QStringList created;
        QStringList items;
        withInstance(plugin, [&](VoithLvmInstance* lvm) {
            for (tarl::BridgePublication* p : lvm->allPublications())
                created << relativeOf(lvm, p->getName());
            TarnVArray v;
            lvm->publication(QStringLiteral(".Setup.Items"))->RequestData(v, 0, 0);
            for (const QVariant& name : v)
                items << relativeOf(lvm, name.toString());
        });
        // The expected names are taken from the link's own creation order, everything ahead of
        // ".Setup.Items", so the check fits both systems without a table. A name left over from
        // the longer list would make "items" too long here.
        QCOMPARE(items, created.mid(0, created.indexOf(QStringLiteral(".Setup.Items"))));
        count = items.size();
    };
    int many = 0;
    check(many);
    // Both changes are only stored while the link runs; the publications and their list stay as
    // they are until the next load. Both are waited for before the unload, or the next load could
    // still find the old settings.
    QVERIFY(h.requestUpdate(QStringLiteral("I.VoithLVM.Setup.ActuatorSystem"), TarnVArray{3}, 0));
    QVERIFY(h.requestUpdate(QStringLiteral("I.VoithLVM.Setup.AbsoluteMeasurement"), TarnVArray{false}, 0));
    QTRY_COMPARE_WITH_TIMEOUT(valuesOf(plugin, ".Setup.AbsoluteMeasurement"), QStringLiteral("false"), 30000);
    QTRY_COMPARE_WITH_TIMEOUT(valuesOf(plugin, ".Setup.ActuatorSystem"), QStringLiteral("3"), 30000);
    h.unload(id);
    // Loaded twice on purpose. The first load has to shorten the list the longer run left in the
    // database, the second shows that the shortened one was also stored.
    for (int load = 0; load < 2; ++load) {
        plugin = loadLink(h, QStringLiteral("I"), db, &id);
        int fewer = 0;
        check(fewer);
        // Without this the test could pass with two lists of equal length, in which case there
        // would have been no surplus names to drop.
        QVERIFY2(fewer < many, qPrintable(QStringLiteral("%1 of %2").arg(fewer).arg(many)));
        h.unload(id);
    }
}

#include "tst_voithlvmpublications.moc"

