// Replies of the LVM ring turned into per-zone data, one row per reply kind and edge case, and
// the two validity checks of reply data.

#include "ringtestutil.h"

#include "lvmring.h"

using namespace lvmtest;
using tarl::test::PlatformHarness;
using tarl::VoithLvmInstance;

namespace {

// A position outside the array gives "-" instead of an index error, so a reply that leaves an
// array too short fails the row as a plain mismatch of text.
template <typename Array> QString at(const Array& a, int i)
{
    return (i >= 0 && i < a.size()) ? render(QVariant(a[i])) : QStringLiteral("-");
}

// A value of the instance by a short name ("raw:1" is the raw position of zone 1).
QString field(VoithLvmInstance* lvm, const QString& key)
{
    // A key without a zone gives z = 0 and i = -1. That suits the names that stand for the whole
    // link, which ignore both; rows write those as "counts:0" to keep one form.
    const QString name = key.section(QLatin1Char(':'), 0, 0);
    const int z = key.section(QLatin1Char(':'), 1, 1).toInt();
    const int i = z - 1;
    if (name == "raw") return at(lvm->actRawPosition, i);
    if (name == "status") return at(lvm->actStatus, i);
    // Shown in upper-case hex without leading zeros, so rows expect "C" or "40000" and not the
    // eight digits of the reply.
    if (name == "bits") return QString::number(uint(lvm->actStatusBits.value(i)), 16).toUpper();
    if (name == "responding") return at(lvm->zoneResponding, i);
    if (name == "present") return at(lvm->zonePresent, i);
    if (name == "lagging") return at(lvm->actLaggingMax, i);
    if (name == "encoder") return at(lvm->actEncoderUsed, i);
    if (name == "speed") return at(lvm->actSpeed, i);
    if (name == "current1") return at(lvm->actCurrentPhase1, i);
    if (name == "current2") return at(lvm->actCurrentPhase2, i);
    if (name == "voltage") return at(lvm->actVoltage, i);
    if (name == "temperature") return at(lvm->actTemperature, i);
    if (name == "rom") return at(lvm->actVersionROM, i);
    if (name == "ram") return at(lvm->actVersionRAM, i);
    if (name == "serial") return at(lvm->actSerialNumber, i);
    if (name == "timecode") return at(lvm->actTimeCode, i);
    if (name == "downloadok") return at(lvm->zoneDownloadOk, i);
    if (name == "waveratio") return at(lvm->actWaveRatio, i);
    if (name == "frequency") return at(lvm->actSupplyFrequency, i);
    if (name == "posstate") return at(lvm->positioningState, i);
    if (name == "setpos") return at(lvm->setPosition, i);
    if (name == "lvdt") return at(lvm->actLvdtPosition, i);
    if (name == "lvdtraw") return at(lvm->actLvdtRawPosition, i);
    // Rack masters are numbered from 0, so their arrays are read at z itself, while zone arrays
    // are read at z - 1.
    if (name == "masterstatus") return at(lvm->actMasterStatus, z);
    if (name == "configstep") return QString::number(lvm->configurationStep);
    if (name == "counts") return QStringLiteral("%1/%2").arg(lvm->presentConfiguredCount).arg(lvm->presentTotalCount);
    if (name == "opmode") return QString::number(lvm->actOperationMode);
    if (name == "retracted") return render(QVariant(lvm->actBeamRetracted));
    if (name == "rotation") return at(lvm->actRotationRange, i);
    if (name == "heating") return QString::number(lvm->actHeatingUpTime);
    if (name == "triggerdelay") return at(lvm->actTriggerDelay, i);
    if (name == "offshigh") return at(lvm->actPositionOffsHigh, i);
    if (name == "offslow") return at(lvm->actPositionOffsLow, i);
    if (name == "adoffset") return at(lvm->actADConverterOffset, i);
    if (name == "templimit") return at(lvm->actTemperatureLimit, i);
    if (name == "actnumber") return at(lvm->actActuatorNumber, i);
    if (name == "lvdtslope") return at(lvm->actLvdtSlope, i);
    if (name == "racktype") return at(lvm->actMasterRackType, z);
    if (name == "masterversion") return at(lvm->actMasterVersion, z);
    if (name == "masterserial") return at(lvm->actMasterSerialNbr, z);
    // A misspelt name in a row comes back as "?name" and shows up in the failed comparison,
    // instead of passing unnoticed.
    return QStringLiteral("?") + name;
}

// Presets "name:zone=value" or "name=value", separated by ";".
void preset(VoithLvmInstance* lvm, const QString& presets)
{
    // An empty preset string sets nothing. An unknown name fails the row, but QFAIL only returns
    // from this function, so the caller still parses the reply and puts the instance back.
    for (const QString& item : presets.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const QString key = item.section(QLatin1Char('='), 0, 0);
        const QString value = item.section(QLatin1Char('='), 1);
        const QString name = key.section(QLatin1Char(':'), 0, 0);
        // The index is used unchecked below: a preset of a per-zone value must name a zone from 1
        // to the zone count. Only link-wide presets such as "absolute=true" may leave it out.
        const int i = key.section(QLatin1Char(':'), 1, 1).toInt() - 1;
        // Flags become true only for the exact text "true"; any other text clears them. Status
        // bits are given in hex, the other numbers in decimal.
        if (name == "status") lvm->actStatus[i] = value.toInt();
        else if (name == "bits") lvm->actStatusBits[i] = value.toInt(nullptr, 16);
        else if (name == "responding") lvm->zoneResponding[i] = value == "true";
        else if (name == "prev") lvm->zoneRespondingPrev[i] = value == "true";
        else if (name == "temperature") lvm->actTemperature[i] = value.toDouble();
        else if (name == "posstate") lvm->positioningState[i] = value.toInt();
        else if (name == "confirmed") lvm->setpointConfirmed[i] = value == "true";
        else if (name == "setpos") lvm->setPosition[i] = value.toDouble();
        else if (name == "raw") {
            // A position as read from the actuator.
            lvm->actRawPosition[i] = value.toDouble();
            // The flag has to go with the value: the watchdog row that presets raw 30 expects the
            // setpoint to become 30, while the row without a raw preset expects its setpoint of 42
            // to stay.
            lvm->positionRead[i] = true;
        }
        else if (name == "timecode") lvm->actTimeCode[i] = value;
        else if (name == "configstep") lvm->configurationStep = value.toInt();
        else if (name == "lvdt") lvm->actLvdtPosition[i] = value.toDouble();
        else if (name == "lvdtraw") lvm->actLvdtRawPosition[i] = value.toDouble();
        else if (name == "commonlvdtslope") lvm->commonLvdtSlope = value.toDouble();
        else if (name == "absolute") lvm->absoluteMeasurement = value == "true";
        else if (name == "lvdtread") lvm->lvdtRead[i] = value.toInt();
        else if (name == "operationMode") lvm->operationMode = value.toInt();
        else if (name == "estopenable") lvm->eStopEnable = value == "true";
        else if (name == "speed") lvm->actSpeed[i] = value.toInt();
        else if (name == "waveratio") lvm->actWaveRatio[i] = value.toDouble();
        else QFAIL(qPrintable("unknown preset " + name));
    }
}

// Brings the instance to a known state. The table tests share one loaded instance, so whatever a
// row changes and this function does not set again must be restored by the test itself.
void baseline(VoithLvmInstance* lvm, int system, int zones)
{
    lvm->actuatorSystem = system;
    lvm->zonesPerRack = (system >= 9 && system <= 11) ? 32 : 8;
    lvm->simulationMode = false;
    lvm->SetNbrZones(zones);
    // Rounds up, so a partly filled rack counts: 10 zones at 8 per rack give 17 / 8 = 2 racks, 20
    // zones give 27 / 8 = 3, and 40 zones at 32 per rack give 71 / 32 = 2.
    lvm->nbrRacks = (zones + lvm->zonesPerRack - 1) / lvm->zonesPerRack;
    // The zone arrays need their elements before the loop below writes to them by index. The two
    // address tables are resized here separately for the same reason.
    lvm->InitZoneArrays();
    lvm->addressTable.resize(zones);
    lvm->zoneOfAddress.resize(zones);
    // Address and zone number are made equal, so a row can use the address of a reply as the zone
    // in its expected fields.
    for (int k = 0; k < zones; ++k) {
        lvm->addressTable[k] = k + 1;
        lvm->zoneOfAddress[k] = k + 1;
        lvm->zonePresent[k] = true;
        lvm->zoneResponding[k] = true;
        lvm->zoneRespondingPrev[k] = true;
    }
    lvm->configurationStep = 0;
    // Zero counts let a presence row tell a reply that was taken from one that was refused, which
    // must still show 0/0.
    lvm->presentConfiguredCount = lvm->presentTotalCount = 0;
    lvm->operationMode = 1;
    // The actual mode starts different from the wanted mode 1, so that a row can see whether the
    // reply was taken over.
    lvm->actOperationMode = 0;
    lvm->eStopEnable = false;
}

} // namespace

// The table tests run on the one plugin loaded in initTestCase and hand replies straight to the
// parser. The two ring tests use a harness and a simulated ring of their own, so they leave that
// instance alone.
class TestVoithLvmParser : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    // Qt Test calls the slot ending in _data first and then the slot of the same name once for
    // each row, so the two names must stay in step.
    void replies_data();
    void replies();
    void dataValidity_data();
    void dataValidity();
    void pollValidity_data();
    void pollValidity();
    void brokenRepliesOnTheRing_data();
    void brokenRepliesOnTheRing();
    void zoneCountChangedOnTheRing();

private:
    PlatformHarness* harness = nullptr;
    VoithLvm* plugin = nullptr;
    // Held only for its lifetime: the tests read the captured lines through the static functions
    // of TraceCapture.
    TraceCapture* traces = nullptr;
};

// Runs once before the tests. If the QVERIFY fails, Qt Test skips the test functions, so none of
// them meets a null plugin.
void TestVoithLvmParser::initTestCase()
{
    traces = new TraceCapture;
    harness = new PlatformHarness;
    plugin = loadWithStored(*harness, QStringLiteral("P"), harness->tempPath() + QStringLiteral("/p.voithlvm.db"),
                            {QVariantMap{{QStringLiteral(".Link.Settings"), QString()}}});
    QVERIFY(plugin);
}

// The harness goes first, so the trace capture still stands while the harness is being destroyed.
void TestVoithLvmParser::cleanupTestCase()
{
    delete harness;
    delete traces;
}

void TestVoithLvmParser::replies_data()
{
    QTest::addColumn<int>("system");
    QTest::addColumn<int>("zones");
    QTest::addColumn<QString>("presets");
    // Rows use a zone's own address, FF or FFF for a reply to the whole ring (three digits on rack
    // systems), and F01 for rack 1.
    QTest::addColumn<int>("address");
    // An int, because several reply characters, such as F6 and E4, lie above the 7-bit range.
    QTest::addColumn<int>("character");
    QTest::addColumn<QByteArray>("data");
    // The return value of ParseResponse. True does not mean that a zone took the value: a reply
    // from an address beyond the zones is accepted too.
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<QStringList>("fields"); // "name:zone=value"
    // Commands the parser must send while it handles the reply, in order. The comparison is of the
    // whole list, so a row that leaves this out demands that nothing is sent.
    QTest::addColumn<QStringList>("sent");
    QTest::addColumn<QString>("line"); // a line the parser logs, or empty

    const QStringList none;
    auto row = [&](const char* name, int system, int zones, const QString& presets, int address, int c,
                   const QByteArray& data, bool accepted, const QStringList& fields, const QStringList& sent = {},
                   const QString& line = QString()) {
        // The values must follow the order and the types of the columns added above, because Qt
        // Test matches them by position.
        QTest::newRow(name) << system << zones << presets << address << c << data << accepted << fields << sent << line;
    };
    // Positions.
    row("position 50 % and status back to OK", 3, 10, "status:1=9", 1, 'p', "001B58  ", true,
        {"raw:1=50", "status:1=2"});
    // Positions are signed six-digit hex in steps, shown as steps / 100 - 20. FFFFFF is -1, so
    // -0.01 - 20 = -20.01; 001B58 in the row above is 7000, so 70 - 20 = 50.
    row("position of -1 step", 3, 10, "", 1, 'p', "FFFFFF  ", true, {"raw:1=-20.01"});
    // The length is right but a character is not: the reply is refused, the position stays and the
    // zone gets status 10. In the next row the length itself is wrong, which refuses the reply but
    // leaves the status at 2.
    row("position with trailing garbage", 3, 10, "", 1, 'p', "001B58 X", false, {"raw:1=0", "status:1=10"});
    row("position of the wrong width", 3, 10, "", 1, 'p', "001B58 ", false, {"raw:1=0", "status:1=2"});
    row("position from an address beyond the zones", 3, 10, "", 11, 'p', "001B58  ", true, {"raw:1=0"});
    // Status words.
    row("status with encoder in use", 3, 10, "responding:1=false;prev:1=false", 1, 's', "0000000C", true,
        {"bits:1=4", "status:1=2", "responding:1=true"}, none, "communication OK for actuator #1..");
    // Bit 8 is stored inverted: 0000000C is kept as 4 and 00000004 as C. A bit 8 missing from the
    // reply therefore shows as set and gives status 5.
    row("status without encoder", 3, 10, "", 1, 's', "00000004", true, {"bits:1=C", "status:1=5"});
    // This row and the next three each add one bit to the normal word 0C: 80 gives status 3, 200
    // gives 8, 20 gives 6 and 10 gives 1.
    row("position error", 3, 10, "", 1, 's', "0000008C", true, {"status:1=3"});
    row("manual", 3, 10, "", 1, 's', "0000020C", true, {"status:1=8"});
    row("initializing", 3, 10, "", 1, 's', "0000002C", true, {"status:1=6"});
    row("running starts the positioning state", 3, 10, "posstate:1=1", 1, 's', "0000001C", true,
        {"status:1=1", "posstate:1=2"}, none, "*** positioning running for actuator #1..");
    // Positioning state 2 ends at 0 once a word without the running bit 10 arrives.
    row("settled positioning stops", 3, 10, "posstate:1=2", 1, 's', "0000000C", true, {"posstate:1=0"}, none,
        "*** positioning stopped for actuator #1..");
    row("E-stop stays 23 without a reset", 3, 10, "", 1, 's', "0080000C", true, {"status:1=23"}, none);
    row("E-stop with the enable set", 3, 10, "estopenable=true", 1, 's', "0080000C", true, {"status:1=23"}, none);
    // The word itself is the normal one; status 17 comes from the temperature already stored for
    // the zone.
    row("high temperature", 3, 10, "temperature:1=60", 1, 's', "0000000C", true, {"status:1=17"});
    // Bit 2 of the word sets off the whole setup sequence. The setpoint 42 is replaced by the
    // position 30 that was read, so the setup leaves the actuator where it stands.
    row("watchdog restarts the configuration and sets the actuator up", 3, 10, "setpos:1=42;raw:1=30", 1, 's',
        "0000000E", true, {"status:1=0", "configstep:0=1", "setpos:1=30"},
        {"01 H", "01 E 1", "01 G 2", "01 D A", "01 Y FF", "01 S R"});
    row("watchdog before the position was read keeps the setpoint", 3, 10, "setpos:1=42", 1, 's', "0000000E", true,
        {"status:1=0", "configstep:0=1", "setpos:1=42"}, {"01 H", "01 E 1", "01 G 2", "01 D A", "01 Y FF", "01 S R"});
    // A confirmed setpoint survives the watchdog and is written last, after the setup commands:
    // (42 + 20) * 100 = 6200 steps, which is 001838 in hex.
    row("watchdog with a confirmed setpoint writes it back", 3, 10, "setpos:1=42;confirmed:1=true", 1, 's',
        "0000000E", true, {"status:1=0", "setpos:1=42", "raw:1=42"},
        {"01 H", "01 E 1", "01 G 2", "01 D A", "01 Y FF", "01 S R", "01 W 001838"});
    // The LVDT position stands at 0 until worked out from the actuator's LVDT values.
    row("LVDT off the encoder", 3, 10, "absolute=true;lvdtread:1=15;raw:1=50;lvdt:1=40", 1, 's', "0000000C", true,
        {"status:1=22"});
    // The gap between 50 and 0 is wider than the 10 that gives status 22 in the row above, but
    // without the lvdtread preset it is not judged.
    row("LVDT never read is no difference", 3, 10, "absolute=true;raw:1=50", 1, 's', "0000000C", true,
        {"status:1=2"});
    // The bits stay 0; a normal word would have left 4 there.
    row("status reset acknowledge is not a status", 3, 10, "", 1, 's', "R       ", true, {"bits:1=0"});
    // Unanswered commands.
    row("upper-case P marks the zone silent", 3, 10, "", 1, 'P', "?       ", true,
        {"status:1=9", "responding:1=false"});
    row("X coming back changes nothing", 3, 10, "", 1, 'X', "NULL    ", true, {"status:1=2", "responding:1=true"});
    row("L coming back changes nothing", 3, 10, "", 1, 'L', "8000    ", true, {"status:1=2"});
    // Presence.
    row("presence of more actuators than zones", 3, 10, "", 0xFF, '#', "OOO" + QByteArray(60, '@'), true,
        {"counts:0=10/12", "present:11=true", "configstep:0=0"});
    // The low four bits of each character stand for four actuators. O has all four set; N lacks
    // the lowest, which in second place is actuator 5, so 9 of the 10 zones and 11 actuators in
    // all are present. The missing zone starts the configuration.
    row("presence with configured zones missing", 3, 10, "", 0xFF, '#', "ONO" + QByteArray(60, '@'), true,
        {"counts:0=9/11", "present:5=false", "configstep:0=1"});
    // P lies just past O, the last character allowed. The reply is refused as a whole: even the
    // first O, which was fine, changes no count.
    row("presence with a character out of range", 3, 10, "", 0xFF, '#', "OPO" + QByteArray(60, '@'), false,
        {"counts:0=0/0", "present:1=true"});
    // A has only its lowest bit set, which here covers zones 1 to 4. The counts are in zones, not
    // bits, hence 4/4.
    row("rack presence, one bit for four zones", 9, 40, "", 0xFFF, '#', "A" + QByteArray(62, '@'), true,
        {"counts:0=4/4", "present:4=true", "present:5=false"});
    // Readings.
    row("lagging", 3, 10, "", 1, 'd', "3E8     ", true, {"lagging:1=10"});
    row("encoder mode", 3, 10, "", 1, 'e', "0       ", true, {"encoder:1=false"});
    // The reply counts in hundreds, so 2 stands for 200.
    row("speed", 3, 10, "", 1, 'g', "2       ", true, {"speed:1=200"});
    // FFFFFFFF times 100 does not fit an int, so the speed is held at the largest int instead of
    // wrapping round.
    row("largest speed", 3, 10, "", 1, 'g', "FFFFFFFF", true, {"speed:1=2147483647"});
    row("largest speed to all of a rack ring", 12, 20, "", 0xFFF, 'G', "FFFFFFFF", true,
        {"speed:1=2147483647", "speed:20=2147483647"});
    // 80000064 is 2147483748, just 101 above the largest int. Read as a signed number it would
    // turn negative.
    row("power cycles beyond the largest int", 10, 20, "", 1, 'g', "80000064", true, {"speed:1=2147483647"});
    // Rack actuators are written their speed in Hz, and report it so.
    row("rack speed in Hz", 12, 20, "", 3, 'g', "00012C  ", true, {"speed:3=300", "speed:4=200"});
    // Zones 1 and 20 both take this speed although the address is F01, unlike the supply frequency
    // below, which stays within rack 1.
    row("rack speed in Hz to all of a rack ring", 13, 20, "", 0xF01, 'G', "00012C  ", true,
        {"speed:1=300", "speed:20=300"});
    row("spray rack speed in Hz", 9, 40, "", 2, 'g', "0001F4  ", true, {"speed:2=500"});
    // Two fields of three hex digits: 134 is 308 and gives 1, 267 is 615 and gives 2. A field of
    // FFF, as in the next row, is read as 0.
    row("motor currents", 3, 10, "", 1, 'j', "134267  ", true, {"current1:1=1", "current2:1=2"});
    row("motor currents not measured", 3, 10, "", 1, 'j', "FFFFFFFF", true, {"current1:1=0"});
    // R01 names the value and the four hex digits after it carry the value: 1234 is 4660.
    row("serial number", 3, 10, "", 2, 'k', "R011234 ", true, {"serial:2=4660"});
    // Each field is read where the one before it stopped, blanks skipped, as sscanf reads them.
    row("serial number after a blank", 3, 10, "", 2, 'k', "R 011234", true, {"serial:2=4660"});
    row("download verified", 3, 10, "", 2, 'k', "L OK    ", true, {"downloadok:2=true"});
    row("time code", 3, 10, "", 2, 'k', "T261212A", true, {"timecode:2=261212A"});
    row("time code cut short keeps the code in force", 3, 10, "timecode:2=261212A", 2, 'k', "T2701", true,
        {"timecode:2=261212A"});
    row("wave ratio", 3, 10, "", 1, 'o', "00_32   ", true, {"waveratio:1=50"});
    row("wave ratio after a one-digit field", 3, 10, "", 1, 'o', "0_32    ", true, {"waveratio:1=50"});
    // The preset speed of 200 keeps this row clear of the limit of 50 tested next, so only the
    // missing second field decides.
    row("wave ratio without its count keeps the ratio in force", 3, 10, "speed:1=200;waveratio:1=37.5", 1, 'o',
        "00_     ", true, {"waveratio:1=37.5"});
    // A speed of 49 makes the ratio -1, although 00_32 is the same reply that gives 50 above.
    row("wave ratio below 50 power cycles", 3, 10, "speed:1=49;waveratio:1=37.5", 1, 'o', "00_32   ", true,
        {"waveratio:1=-1"});
    // Only the leading 2EC, which is 748, makes up the 24 here; the rest of the field is zero.
    row("voltage", 3, 10, "", 1, 'u', "2EC0000 ", true, {"voltage:1=24"});
    // The digits are read as decimal and divided by 100: 0123 is 1.23, not the hex value 291.
    row("versions", 3, 10, "", 1, 'v', "01230456", true, {"rom:1=1.23", "ram:1=4.56"});
    // Common LVDT slope equal to the position slope: p = 100, q = 0, position 100 - 20.
    row("LVDT position", 3, 10, "lvdt:1=0;lvdtraw:1=0", 1, 'b', "0064    ", true, {"lvdt:1=80", "lvdtraw:1=100"});
    // The scaled reading passes the largest double: no reading, the one in force stays.
    row("LVDT position past the largest double", 3, 10, "lvdt:1=80;lvdtraw:1=100;commonlvdtslope=1e308", 1, 'b',
        "0064    ", true, {"lvdt:1=80", "lvdtraw:1=100"});
    // 1E0 is 480 and gives 40 when the second value is zero. The next row starts from 39.9, and a
    // change of 0.1 is too small to be stored.
    row("temperature", 3, 10, "temperature:1=30", 1, 'z', "1E00000 ", true, {"temperature:1=40"});
    row("temperature change below the threshold", 3, 10, "temperature:1=39.9", 1, 'z', "1E00000 ", true,
        {"temperature:1=39.9"});
    // The same 1E0 gives 38.5 here and not 40, because the second value is no longer zero. That is
    // why the row after it, which has no second value, must not change the temperature.
    row("temperature after a blank", 3, 10, "temperature:1=30", 1, 'z', " 1E01000", true, {"temperature:1=38.5"});
    row("temperature cut after its first value", 3, 10, "temperature:1=30", 1, 'z', "1E0     ", true,
        {"temperature:1=30"});
    // Racks count from 0 with eight zones each, so rack 1 is zones 9 to 16. Zones 8 and 17 are
    // checked to show that the neighbours stay untouched.
    row("supply frequency to rack 1", 12, 20, "", 0xF01, 0xF6, "00320FA0", true,
        {"frequency:8=0", "frequency:9=50", "frequency:16=50", "frequency:17=0"});
    row("supply frequency to all", 12, 20, "", 0xFFF, 0xF6, "0032    ", true, {"frequency:1=50", "frequency:20=50"});
    // Each rack master has one character, and its low four bits are the status: B is 2, @ is 0 and
    // E is 5.
    row("master status", 12, 20, "", 0xFFF, '%', "B@E" + QByteArray(60, '@'), true,
        {"masterstatus:0=2", "masterstatus:1=0", "masterstatus:2=5", "retracted:0=true"});
    row("count is only logged", 3, 10, "", 0xFF, 'C', "0A09    ", true, {}, none,
        "total number of actuators: #10, actuators present: 9");
    // Rack masters.
    row("operation mode as set", 3, 10, "operationMode=1", 1, 'm', "N1      ", true, {"opmode:0=1"});
    // A mode other than the wanted one is not taken over as the actual mode; the wanted mode is
    // written to the whole ring instead.
    row("operation mode differing is written", 3, 10, "operationMode=1", 1, 'm', "N2      ", true, {"opmode:0=0"},
        {"FF M N1"});
    // The data check starts at the third character: a field shorter than that fails it.
    row("rack master reply of one character", 3, 10, "operationMode=1", 1, 'm', "N", false, {"opmode:0=0"});
    row("rack master reply without data", 12, 20, "", 9, 'M', "", false, {"racktype:1="});
    // Values of an actuator's setup, each as its reply carries it.
    row("rotation range from the third character", 5, 10, "", 1, 'q', "0050    ", true, {"rotation:1=80"});
    // A first character from 0x40 to 0xBF (such as the digit A) marks a range not read.
    row("rotation range of a reply marked as not read", 5, 10, "", 1, 'q', "A050    ", true, {"rotation:1=0"});
    row("heating time from the fifth character", 10, 20, "", 1, 0xFC, "FFFF001E", true, {"heating:0=30"});
    row("heating time to all of a rack ring", 10, 20, "", 0xFFF, 0xDC, "0000001E", true, {"heating:0=30"});
    // All eight digits count for this reply character, and a value past the largest int is held
    // there. With FC, above, the first four digits are skipped.
    row("heating time beyond the largest int", 10, 20, "", 0xFFF, 0xDC, "80000064", true,
        {"heating:0=2147483647"});
    row("trigger delay", 10, 20, "", 3, 0xE4, "00000002", true, {"triggerdelay:3=2"});
    // The trigger delay is a signed 32-bit number, so FFFFFFFF is -1, while the same digits as a
    // speed are a large number that is held at the limit.
    row("trigger delay below zero, as the link writes it", 10, 20, "", 3, 0xE4, "FFFFFFFF", true,
        {"triggerdelay:3=-1"});
    row("largest trigger delay", 10, 20, "", 3, 0xE4, "7FFFFFFF", true, {"triggerdelay:3=2147483647"});
    row("trigger delay of a system without one", 3, 10, "", 3, 0xE4, "00000002", true, {"triggerdelay:3=0"});
    // 0064 is 100 and is divided by 100. The next row does the same with a sign: FF9C is -100 and
    // gives -1.
    row("upper position offset", 3, 10, "", 2, 'k', "R020064 ", true, {"offshigh:2=1"});
    row("lower position offset below zero", 3, 10, "", 2, 'k', "R03FF9C ", true, {"offslow:2=-1"});
    // Only the last two digits count: FF is -1, and the 12 before it is ignored.
    row("AD converter offset as a signed byte", 3, 10, "", 2, 'k', "R0412FF ", true, {"adoffset:2=-1"});
    row("temperature limit", 3, 10, "", 2, 'k', "R0600F3 ", true, {"templimit:2=55"});
    row("actuator number below zero", 3, 10, "", 2, 'k', "R07FFFE ", true, {"actnumber:2=-2"});
    row("LVDT slope of 0 stands for 2850", 3, 10, "", 2, 'k', "R0A0000 ", true, {"lvdtslope:2=2850"});
    // The high word counts in units of 65536: 4 * 65536 = 262144, with the low word still 0.
    row("serial number high word", 3, 10, "", 2, 'k', "R110004 ", true, {"serial:2=262144"});
    row("master serial number of rack 1", 12, 20, "", 0xF01, 'k', "R130102 ", true,
        {"masterserial:1=258", "masterserial:0=0"});
    // A rack address names no single zone, so neither zone 1 nor zone 9, the first of rack 1, may
    // take the number.
    row("code of a zone from a rack broadcast address", 12, 20, "", 0xF01, 'k', "R070005 ", true,
        {"actnumber:1=0", "actnumber:9=0"});
    // Zone 9 is the first zone of the second rack, so the type goes to index 1 and index 0 stays
    // as it was.
    row("rack type of the rack of zone 9", 12, 20, "", 9, 'M', "TLC     ", true,
        {"racktype:1=LC", "racktype:0="});
    // Master versions are taken as they stand, not divided by 100 as the actuator versions are.
    row("master version to all racks", 12, 20, "", 0xFFF, 'm', "V432    ", true,
        {"masterversion:0=432.00", "masterversion:2=432.00"});
    // 005DC0 is 24000, and a thousandth of it is 24.
    row("rack voltage", 12, 20, "", 1, 'u', "005DC0  ", true, {"voltage:1=24"});
    row("rack version", 12, 20, "", 1, 'v', "321     ", true, {"rom:1=321.00"});
    // Time-out reports.
    row("time-out report disables all", 3, 10, "", 0xFF, 'T', "05      ", true,
        {"bits:5=40000", "status:5=9", "status:1=9"}, {"FF T ??"}, "*** received timeout from actuator #5..");
    row("question marks reset the time-out", 3, 10, "", 0xFF, 'T', "??      ", true, {"status:1=2"}, {"FF T R"});
    row("acknowledge does nothing", 3, 10, "", 0xFF, 'T', "R       ", true, {"status:1=2"});
    // An address beyond the zones names no element: the report still stops the ring.
    row("time-out report from an address beyond the zones", 3, 10, "", 0xFF, 'T', "0F      ", true,
        {"bits:10=0", "status:10=9"}, {"FF T ??"}, "*** received timeout from actuator #15..");
    // Zone 10 is checked because it is the last one: the report of address 11 must not be put on
    // the nearest zone.
    row("unanswered command from an address beyond the zones", 3, 10, "", 11, 'P', "?       ", true,
        {"status:10=2", "responding:10=true"});
}

void TestVoithLvmParser::replies()
{
    QFETCH(int, system);
    QFETCH(int, zones);
    QFETCH(QString, presets);
    QFETCH(int, address);
    QFETCH(int, character);
    QFETCH(QByteArray, data);
    QFETCH(bool, accepted);
    QFETCH(QStringList, fields);
    QFETCH(QStringList, sent);
    QFETCH(QString, line);
    // Rack systems use another frame form. The same flag has to build the reply and decode the
    // commands, or the two would not match.
    const bool rack = system >= 9 && system <= 13;
    const QByteArray frame = ringReply(address, static_cast<unsigned char>(character), data, rack);
    QList<QByteArray> frames;
    // Starts as the opposite of what is expected, so the row fails if the code that works on the
    // instance does not run.
    bool result = !accepted;
    QStringList got;
    TraceCapture::clear();
    // Results are only collected in here and compared afterwards. A failing QCOMPARE returns at
    // once, which inside this block would skip putting the instance back for the next row.
    withInstance(plugin, [&](VoithLvmInstance* lvm) {
        baseline(lvm, system, zones);
        // baseline() does not set these two, so they are saved here and restored by hand.
        const double commonLvdtSlope = lvm->commonLvdtSlope;
        const bool absoluteMeasurement = lvm->absoluteMeasurement;
        // Must come before the presets, because one row gives a common slope of its own.
        lvm->commonLvdtSlope = lvm->positionSlope;
        lvm->actLvdtSlope[0] = lvm->actLvdtOffset[0] = lvm->actLvdtSetup[0] = 0.0;
        preset(lvm, presets);
        lvm->invalidData = false;
        // The tap points to a local list, so it has to be taken off again before this function
        // ends.
        lvm->frameTap = &frames;
        // Latin-1 turns each byte into exactly one character, so bytes above 7F such as F6 keep
        // their value.
        result = lvm->ParseResponse(QString::fromLatin1(frame));
        lvm->frameTap = nullptr;
        for (const QString& f : fields)
            got << f.section(QLatin1Char('='), 0, 0) + QLatin1Char('=') + field(lvm, f.section(QLatin1Char('='), 0, 0));
        // Leaves the common size of system 3 with 10 zones behind; the poll check test uses the
        // instance without a baseline of its own.
        baseline(lvm, 3, 10);
        lvm->commonLvdtSlope = commonLvdtSlope;
        lvm->absoluteMeasurement = absoluteMeasurement;
    });
    QCOMPARE(got, fields);
    QCOMPARE(result, accepted);
    QCOMPARE(decodeFrames(frames, rack), sent);
    if (!line.isEmpty())
        QVERIFY2(TraceCapture::with(QStringLiteral("VoithLvmInstance")).contains(line), qPrintable(line));
}

// The status column is that of zone 4 after the check: a bad character sets 10, while a wrong
// length leaves the 2 it had.
void TestVoithLvmParser::dataValidity_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<int>("expected");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<int>("status");
    QTest::newRow("blanks, digits with underscore, blanks") << QByteArray(" 1A_2B  ") << 8 << true << 2;
    QTest::newRow("all blank") << QByteArray("        ") << 8 << true << 2;
    QTest::newRow("digits then blank and X") << QByteArray("1A X    ") << 8 << false << 10;
    QTest::newRow("wrong length leaves the status") << QByteArray("1A") << 8 << false << 2;
    QTest::newRow("empty of width 0") << QByteArray() << 0 << true << 2;
}

void TestVoithLvmParser::dataValidity()
{
    QFETCH(QByteArray, data);
    QFETCH(int, expected);
    QFETCH(bool, valid);
    QFETCH(int, status);
    bool got = !valid, flag = valid;
    int gotStatus = -1;
    TraceCapture::clear();
    withInstance(plugin, [&](VoithLvmInstance* lvm) {
        baseline(lvm, 3, 10);
        // The first argument is the zone number, so its status is found at index 3.
        got = lvm->CheckDataValidity(4, data.constData(), data.size(), expected);
        flag = lvm->invalidData;
        gotStatus = lvm->actStatus[3];
    });
    QCOMPARE(got, valid);
    QCOMPARE(flag, !valid);
    QCOMPARE(gotStatus, status);
    // A refusal must be logged exactly once and a good reply not at all.
    QCOMPARE(TraceCapture::with(QStringLiteral("CheckDataValidity")).size(), valid ? 0 : 1);
}

// Presence characters run from @ to O, sixteen values for four bits each. Unlike reply data, a
// blank is not accepted here as padding.
void TestVoithLvmParser::pollValidity_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<int>("expected");
    QTest::addColumn<bool>("valid");
    QTest::newRow("@ to O") << QByteArray("@ABCDEFGHIJKLMNO") << 16 << true;
    QTest::newRow("a P") << QByteArray("@AP") << 3 << false;
    QTest::newRow("a blank") << QByteArray("@A ") << 3 << false;
    QTest::newRow("wrong length") << QByteArray("@@") << 3 << false;
    QTest::newRow("nothing expected") << QByteArray() << 0 << true;
}

void TestVoithLvmParser::pollValidity()
{
    QFETCH(QByteArray, data);
    QFETCH(int, expected);
    QFETCH(bool, valid);
    bool got = !valid;
    TraceCapture::clear();
    withInstance(plugin, [&](VoithLvmInstance* lvm) { got = lvm->CheckPollValidity(data.constData(), data.size(), expected); });
    QCOMPARE(got, valid);
    const QStringList lines = TraceCapture::with(QStringLiteral("CheckPollValidity"));
    // Comes before the look at lines[0]: if no line was logged, this returns first and the empty
    // list is never indexed.
    QCOMPARE(lines.size(), valid ? 0 : 1);
    if (!valid)
        QVERIFY(lines[0].startsWith(QStringLiteral("\"########## invalid polling data:\"")));
}

namespace {

// The upper limit of each wait, not a pause: the waits end as soon as their condition holds.
constexpr int RingMs = 30000;

// Gives the comma-separated form that valuesOf is compared with: three times "2" is "2,2,2".
QString repeated(int n, const QString& v)
{
    return QStringList(QVector<QString>(n, v).toList()).join(QLatin1Char(','));
}

// The link "S" on the ring with the stored zone count, configured and polling.
VoithLvm* startOnRing(PlatformHarness& h, lvmsim::LvmRing& ring, int zones, tarl::PLUGINID* id)
{
    // The port comes from the ring, so the ring must have been started before this is called. The
    // zone count is among the stored values, so it is in place when the link loads.
    VoithLvm* plugin = loadWithStored(h, QStringLiteral("S"), h.tempPath() + QStringLiteral("/s.voithlvm.db"),
                                      {{{".Link.Settings", QStringLiteral("127.0.0.1:%1").arg(ring.port())},
                                        {".Link.PollCycle", 300},
                                        {".Link.Timeout", 2000},
                                        {".Setup.NbrZones", zones},
                                        {".Setup.SimulationMode", false}}},
                                      id);
    auto configured = [plugin] {
        bool r = false;
        withInstance(plugin, [&](VoithLvmInstance* lvm) { r = lvm->actuatorsReady && lvm->sequencerStep >= 6; });
        return r;
    };
    // qWaitFor keeps the event loop running while it waits. On a time-out the result is null,
    // which the callers must check before using the plugin.
    return QTest::qWaitFor(configured, RingMs) ? plugin : nullptr;
}

// The positions the ring's actuators stand at, in percent as the link shows them (slope 100,
// offset 20).
QString ringPositions(lvmsim::LvmRing& ring, int zones)
{
    QStringList out;
    // The ring must hold an actuator at each address up to the zone count, because the result of
    // byAddress is used unchecked.
    for (int a = 1; a <= zones; ++a)
        out << render(QVariant(ring.byAddress(a)->position / 100.0 - 20.0));
    return out.join(QLatin1Char(','));
}

} // namespace

// The words in this column are compared in the test, and the last one is its plain else branch: a
// new kind of fault needs a branch of its own, or it runs as junk.
void TestVoithLvmParser::brokenRepliesOnTheRing_data()
{
    QTest::addColumn<QString>("fault");
    QTest::newRow("wrong block checks") << "check";
    QTest::newRow("replies cut mid-frame") << "cut";
    QTest::newRow("data one character short") << "width";
    QTest::newRow("garbage in the data") << "garbage";
    QTest::newRow("replies in upper case") << "upper";
    QTest::newRow("junk between frames") << "junk";
}

// The ring answers, the zones stand still and are shown OK; then a run of broken replies
// arrives while the operator moves zone 4. Once the ring answers whole again, no zone is left in
// the status a broken reply gave it, the setpoint has reached its actuator, and the positions
// published are the ones the actuators report.
void TestVoithLvmParser::brokenRepliesOnTheRing()
{
    QFETCH(QString, fault);
    constexpr int Zones = 6;
    // The ring is declared before the harness, so on leaving the test, also after a failed check,
    // the harness is destroyed first and the ring outlives it.
    lvmsim::LvmRing ring(Zones);
    QVERIFY(ring.start());
    PlatformHarness h;
    tarl::PLUGINID id = -1;
    VoithLvm* plugin = startOnRing(h, ring, Zones, &id);
    QVERIFY(plugin);
    QTRY_COMPARE_WITH_TIMEOUT(valuesOf(plugin, ".Act.Status"), repeated(Zones, "2"), RingMs);

    // Remembered before the fault is switched on, so the wait below counts only frames received
    // after this point.
    const int from = ring.framesReceived;
    if (fault == QLatin1String("check"))
        ring.badCheckReplies = 5;
    else if (fault == QLatin1String("cut"))
        ring.cutReplies = 5;
    else if (fault == QLatin1String("width"))
        ring.wrongWidthReplies = 5;
    else if (fault == QLatin1String("garbage"))
        ring.garbageReplies = 5;
    else if (fault == QLatin1String("upper"))
        ring.upperCaseReplies = 5;
    else
        ring.junkBetweenFrames = true;
    // The last argument counts from 0, so 3 is zone 4, the one at address 4 on the ring.
    QVERIFY(h.requestUpdate(QStringLiteral("S.VoithLVM.Set.Position"), TarnVArray{55.0}, 3));
    // More than eight further frames must reach the ring, so the junk is not switched off before
    // the link has worked through some of it.
    QTRY_VERIFY_WITH_TIMEOUT(ring.framesReceived > from + 8, RingMs);
    ring.junkBetweenFrames = false;

    // A reply lost to a block check or cut off ends in the receive time-out and the ring is set
    // up again, which keeps every actuator where it stands (its setpoint becomes its position);
    // otherwise the move goes out. Either way the setpoint shown is the one the actuator was given.
    auto setpointOnTheRing = [&] {
        const QString shown = valuesOf(plugin, ".Set.Position").section(QLatin1Char(','), 3, 3);
        // Both must hold together: the setpoint shown is the target the actuator has, and the
        // actuator has finished moving there.
        return shown == render(QVariant(ring.byAddress(4)->target / 100.0 - 20.0)) &&
               ring.byAddress(4)->position == ring.byAddress(4)->target;
    };
    QTRY_VERIFY_WITH_TIMEOUT(setpointOnTheRing(), RingMs);
    // Only for these two faults is the move certain to go out, so only here is the target fixed:
    // (55 + 20) * 100 = 7500 steps.
    if (fault == QLatin1String("upper") || fault == QLatin1String("junk"))
        QCOMPARE(ring.byAddress(4)->target, 7500);
    QTRY_COMPARE_WITH_TIMEOUT(valuesOf(plugin, ".Act.Status"), repeated(Zones, "2"), RingMs);
    // Read from the ring again at each try, because the published positions follow only with the
    // polling.
    QTRY_COMPARE_WITH_TIMEOUT(valuesOf(plugin, ".Act.Position"), ringPositions(ring, Zones), RingMs);
    QCOMPARE(valuesOf(plugin, ".Act.RawPosition"), ringPositions(ring, Zones));
    h.unload(id);
}

// The ring holds ten actuators. Loaded with four zones, the link sets up and polls those four;
// loaded again on twelve, the two it cannot find are shown not
// answering and every other zone OK; loaded once more on ten, all ten are OK. Each time the
// actual data have exactly as many elements as the count in force.
void TestVoithLvmParser::zoneCountChangedOnTheRing()
{
    // The ring stays up through all rounds, so only the stored zone count differs from one load to
    // the next.
    lvmsim::LvmRing ring(10);
    QVERIFY(ring.start());
    PlatformHarness h;
    struct Round {
        int zones;
        QString status;
    };
    const QList<Round> rounds{{4, repeated(4, "2")},
                              {12, repeated(10, "2") + QStringLiteral(",9,9")},
                              {10, repeated(10, "2")}};
    for (const Round& r : rounds) {
        tarl::PLUGINID id = -1;
        VoithLvm* plugin = startOnRing(h, ring, r.zones, &id);
        // Names the zone count, because the rounds are not rows of a table and the failure would
        // not tell which one it was.
        QVERIFY2(plugin, qPrintable(QString::number(r.zones)));
        QTRY_COMPARE_WITH_TIMEOUT(valuesOf(plugin, ".Act.Status"), r.status, RingMs);
        // A list of n values holds n - 1 commas, hence the + 1.
        QTRY_COMPARE_WITH_TIMEOUT(valuesOf(plugin, ".Act.Position").count(QLatin1Char(',')) + 1, r.zones, RingMs);
        // These arrays are checked without waiting: once the status and the positions have the new
        // size, the others must have it too.
        for (const char* name : {".Act.StatusBits", ".Act.SerialNumber", ".Act.RawPosition", ".Act.Speed"})
            QCOMPARE(valuesOf(plugin, QLatin1String(name)).count(QLatin1Char(',')) + 1, r.zones);
        // Each round loads under the same name and the same database file, so the old instance has
        // to go before the next round.
        h.unload(id);
    }
}

// Runs the tests with an event loop but without a GUI, which the waits on the ring need. The moc
// file is included below because the Q_OBJECT class is declared in this source file.
QTEST_GUILESS_MAIN(TestVoithLvmParser)
#include "tst_voithlvmparser.moc"
