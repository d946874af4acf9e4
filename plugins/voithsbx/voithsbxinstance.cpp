#include "voithsbxinstance.h"

#include "voithsbx.h"
#include "voithsbxsequencer.h"
#include "voithsbxtrace_p.h"
#include "conversions/finitenumber.h"

#include "bridge/bridgepublication.h"
#include "conversions/finitenumber.h"
#include "bridge/settingslot.h"
#include "publication.h"

#include <QDateTime>
#include <QTimer>

#include <algorithm>
#include <type_traits>
#include <cmath>
#include <cstdlib>
#include <ctime>

namespace tarl {

namespace {

const char* const Suffixes[VoithSbxInstance::PubCount] = {
    ".Link.Settings",
    ".Link.PollCycle",
    ".Link.Timeout",
    ".Setup.ActuatorSystem",
    ".Setup.NbrZones",
    ".Setup.NbrDIModules",
    ".Setup.NbrDOModules",
    ".Setup.NbrDOChannels",
    ".Setup.NbrAOModules",
    ".Setup.NbrAOChannels",
    ".Setup.ZoneGroupSize",
    ".Setup.AddressTable",
    ".Setup.SimulationMode",
    ".Setup.PositionSlope",
    ".Setup.PositionOffset",
    ".Setup.PositionMinimum",
    ".Setup.PositionMaximum",
    ".Setup.PositionDeadBand",
    ".Setup.PositionDeltaGain",
    ".Setup.PositionClearMask",
    ".Setup.SolenoidValveOpenDelay",
    ".Setup.SolenoidValveCloseDelay",
    ".Setup.IPConverterSettleDelay",
    ".Setup.SteamValveSettleDelay",
    ".Mode.ActuatorDisable",
    ".Set.Position",
    ".Set.Command",
    ".Ibs.ModuleList",
    ".Ibs.ModuleNames",
    ".Ibs.BusConfig.Ref",
    ".Setup.Items",
    ".Link.Connected",
    ".Link.HeartBeat",
    ".AlarmData",
    ".Act.Position",
    ".Act.Status",
    ".Act.StatusBits",
    ".Act.BeamRetracted",
    ".Ibs.BusCommand",
    ".Ibs.BusStatus",
    ".Ibs.BusDiagnostics",
    ".Ibs.BusConfig.Act",
    ".Ibs.DigitalInputs",
    ".Ibs.DigitalOutputs",
    ".Ibs.AnalogOutputs",
};

constexpr char DefaultLinkSettings[] = "IBB1N1";
constexpr char PrefixWord[] = "VoithSBX";
constexpr char Publisher[] = "publisher";
constexpr char Ctor[] = "tarl::VoithSbxInstance::VoithSbxInstance";
constexpr int HeartBeatMs = 1000;
constexpr QVariant::Type WordType = QVariant::Type(QMetaType::UShort);

// The module types of the Voith SBX bus as delivered: ident, class, input words, output words, name.
struct ModuleRow {
    int ident;
    int moduleClass;
    int inWords;
    int outWords;
    const char* name;
};
const ModuleRow DefaultModules[] = {
    {0x0008, 0, 0, 0, "IB ST 24 BK-T"},         {0x01BF, 5, 1, 1, "IB ST 24 DIO 8/8R/3"},
    {0x02BD, 4, 0, 2, "IB ST 24 DO 32/2"},      {0x0103, 5, 1, 1, "IB ST 24 DIO 16"},
    {0x047D, 2, 0, 4, "IB ST 24 AO 4/SF4"},     {0x0101, 4, 0, 1, "VE2IBFNA64640-16"},
    {0x0301, 4, 0, 3, "VE2IBFNA64640-48"},
};

// The value in force of a stored whole-number setting; a value that is no whole number within
// int counts as out of range. A row stored as a real number would otherwise be rounded, or cut
// to its low bits, into a count that passes the range check.
int scalarValue(Publication* p, int fallback)
{
    QVariant v;
    if (!p || p->RequestData(v, 0) != 1)
        return fallback;
    int i = 0;
    return IsNumberKind(v) && ToWholeInt(v, i) ? i : -1;
}

// Equal as the publication's element is read back: numbers by value, whatever type the store
// gave them, so a value read from the database does not count as a change.
bool sameValue(const QVariant& held, const QVariant& value)
{
    if (!held.isValid())
        return false;
    // An empty element (a stored NULL) holds no number, though Qt reads it as 0: the value in
    // force is written over it, else the setting would go on showing nothing.
    if (held.isNull() && value.userType() != QMetaType::QString)
        return false;
    bool ok = false;
    switch (value.userType()) {
    case QMetaType::Double:
    case QMetaType::Int:
    case QMetaType::UShort:
        // A switch left in a number (a refused request) reads as 1 or 0, not as the number in
        // force: it is replaced all the same.
        if (!IsNumberKind(held))
            return false;
        break;
    default:
        break;
    }
    switch (value.userType()) {
    case QMetaType::Double: {
        const double d = held.toDouble(&ok);
        return ok && d == value.toDouble();
    }
    case QMetaType::Int:
    case QMetaType::UShort: {
        // A fraction held is no whole number, whatever Qt would round it to.
        if (HoldsReal(held))
            return held.toDouble() == value.toDouble();
        const qlonglong i = held.toLongLong(&ok);
        return ok && i == value.toLongLong();
    }
    case QMetaType::Bool:
        return held.userType() == QMetaType::Bool ? held.toBool() == value.toBool()
                                                  : held.toString() == value.toString();
    default:
        return held == value;
    }
}

template <typename T> TarnVArray toVArray(const QVarLengthArray<T, 256>& table)
{
    TarnVArray out;
    out.reserve(table.size());
    for (const T& v : table)
        out.append(QVariant::fromValue(v));
    return out;
}

} // namespace

const char* VoithSbxInstance::suffix(Pub id)
{
    return id >= 0 && id < PubCount ? Suffixes[id] : "";
}

VoithSbxInstance::VoithSbxInstance(VoithSbx* owner, const QString& instanceName, const QStringList&)
    : plugin(owner)
{
    sbxTrace(Ctor) << QStringLiteral("<%1>").arg(instanceName);
    prefix = instanceName + QLatin1Char('.') + QLatin1String(PrefixWord);
    std::srand(unsigned(std::time(nullptr)));

    TarnVArray one{QString::fromLatin1(DefaultLinkSettings)};
    create(LinkSettings, Kind::Scalar, one, 1, 1, QVariant::String,
           "Voith SBX actuator: link settings of Interbus-S controller [IBB1N1]");
    linkSettings = storedLinkText();
    keepForTheNextLoad(LinkSettings, linkSettings);

    one = TarnVArray{pollCycle};
    create(LinkPollCycle, Kind::Scalar, one, 1, 1, QVariant::Int,
           "Voith SBX actuator: polling cycle time [10ms], determines the global actuator polling");
    connectSlot(LinkPollCycle, &VoithSbxInstance::UpdateLinkPollCycle, true);
    one = TarnVArray{linkTimeout};
    create(LinkTimeout, Kind::Scalar, one, 1, 1, QVariant::Int,
           "Voith SBX actuator: link timeout [10000ms], determines receive timeout checking when waiting for a "
           "reply from the actuators");
    connectSlot(LinkTimeout, &VoithSbxInstance::UpdateLinkTimeout, true);

    struct RangeRow {
        Pub id;
        int* field;
        int low;
        int high;
        const char* description;
    };
    const RangeRow ranges[] = {
        {SetupActuatorSystem, &actuatorSystem, 1, 20,
         "Voith SBX actuator setup data: actuator system type [16=MultiplexedSteambox]"},
        {SetupNbrZones, &nbrZones, 1, 500, "Voith SBX actuator setup data: link's number of zones [10]"},
        {SetupNbrDIModules, &nbrDIModules, 1, 16,
         "Voith SBX actuator setup data: actuator's number of digital input modules [1]"},
        {SetupNbrDOModules, &nbrDOModules, 2, 16,
         "Voith SBX actuator setup data: actuator's number of digital output modules [2]"},
        {SetupNbrDOChannels, &nbrDOChannels, 8, 32,
         "Voith SBX actuator setup data: actuator's number of digital output channels per module [16]"},
        {SetupNbrAOModules, &nbrAOModules, 1, 16,
         "Voith SBX actuator setup data: actuator's number of analog output modules [1]"},
        {SetupNbrAOChannels, &nbrAOChannels, 1, 16,
         "Voith SBX actuator setup data: actuator's number of analog output channels [4]"},
        {SetupZoneGroupSize, &zoneGroupSize, 1, 32,
         "Voith SBX actuator setup data: zone group size per IP converter [16]"},
    };
    for (const RangeRow& row : ranges) {
        const int fallback = *row.field;
        TarnVArray v{fallback};
        BridgePublication* p = create(row.id, Kind::Scalar, v, 1, 1, QVariant::Int, row.description);
        *row.field = settleRange(row.id, scalarValue(p, fallback), row.low, row.high, fallback);
        keepForTheNextLoad(row.id, *row.field);
    }

    InitZoneArrays(nbrZones);
    createSetupPublications();

    nbrConverters = (zoneGroupSize + nbrZones - 1) / zoneGroupSize;
    for (QVector<int>* turns : {&digitalTurns, &analogTurns, &positionTurns, &statusTurns})
        turns->fill(0, nbrConverters);
    for (int c = 0; c < nbrConverters; ++c)
        sequencerList.append(new VoithSbxSequencer(this, c));
    markZonesWithoutConverter();

    TarnVArray names;
    for (Publication* made : qAsConst(publicationList))
        names.append(made->getName());
    TarnVArray items = names;
    create(SetupItems, Kind::List, items, names.size(), 1, QVariant::String,
           "Voith SBX actuator: setup items required for this plugin");
    if (pubs[SetupItems])
        pubs[SetupItems]->Update(names, 0, QString::fromLatin1(Publisher));
    one = TarnVArray{connected};
    create(LinkConnected, Kind::Reading, one, 1, 1, QVariant::Bool,
           "Voith SBX actuator: link status of Interbus-S controller");
    one = TarnVArray{heartBeat};
    create(LinkHeartBeat, Kind::Reading, one, 1, 1, QVariant::Int,
           "Voith SBX actuator: link heart beat, increments every second and wraps around at 100");
    TarnVArray alarms = toVArray(alarmData);
    create(AlarmData, Kind::Actual, alarms, AlarmDataSize, 1, QVariant::Int,
           "Voith SBX actual data: alarm data with fixed assignments for all actuator alarms, 0 = general alarms, "
           "1-500 = zone alarms, 501-564 = controller alarms, 565-599 = spare alarms");
    keepAlarmDataWhole();
    createActualPublications();

    heartBeatTimer = new QTimer(this);
    connect(heartBeatTimer, &QTimer::timeout, this, &VoithSbxInstance::LinkHeartBeatTriggered);
    heartBeatTimer->start(HeartBeatMs);

    if (simulationMode) {
        connected = true;
        publishScalar(LinkConnected, true);
        beamRetracted = false;
        publishScalar(ActBeamRetracted, false);
    }
    startIbsG4Driver(pollCycle, linkTimeout, linkSettings);
    driverStarted = true;
}

VoithSbxInstance::~VoithSbxInstance()
{
    sbxTrace("tarl::VoithSbxInstance::~VoithSbxInstance") << QStringLiteral("<%1>").arg(prefix);
    stopIbsG4Driver();
    driverStarted = false;
    if (simulationMode) {
        connected = false;
        publishScalar(LinkConnected, false);
        beamRetracted = true;
        publishScalar(ActBeamRetracted, true);
    }
    qDeleteAll(sequencerList);
    sequencerList.clear();
    if (heartBeatTimer) {
        heartBeatTimer->stop();
        heartBeatTimer->disconnect(this);
        delete heartBeatTimer;
        heartBeatTimer = nullptr;
    }
    connected = false;
    heartBeat = 0;
    publishScalar(LinkConnected, false);
    publishScalar(LinkHeartBeat, 0);
    for (Publication* made : qAsConst(publicationList))
        delete made;
    publicationList.clear();
    pubs.fill(nullptr);
}

VoithSbx* VoithSbxInstance::GetOwnerPlugin()
{
    return plugin;
}

QString VoithSbxInstance::GetPublicationPrefix()
{
    return prefix;
}

Publication* VoithSbxInstance::publication(Pub id) const
{
    return id >= 0 && id < PubCount ? pubs[id] : nullptr;
}

void VoithSbxInstance::ResizeIoTables()
{
    auto zeroed = [](auto& table, int size) {
        table.resize(size);
        using T = std::decay_t<decltype(table[0])>;
        for (auto& v : table)
            v = T();
    };
    zeroed(ioModuleList, ModuleRows * ModuleColumns);
    zeroed(ioModuleNames, ModuleRows);
    zeroed(ioBusConfigRef, ModuleRows * ReferenceColumns);
    zeroed(ioDigitalInputs, nbrDIModules);
    zeroed(ioDigitalOutputs, nbrDOModules);
    zeroed(ioAnalogOutputs, nbrAOModules * nbrAOChannels);
}

BridgePublication* VoithSbxInstance::create(Pub id, Kind kind, TarnVArray& values, int columns, int rows,
                                            QVariant::Type type, const char* description)
{
    bool accepts = true;
    bool tracked = true;
    auto propertyAction = TarnQSqlDatabase::PropertyReadKeepSize;
    auto valueAction = TarnQSqlDatabase::ValueRead;
    switch (kind) {
    case Kind::Scalar:
        propertyAction = TarnQSqlDatabase::PropertyRead;
        break;
    case Kind::Table:
        break;
    case Kind::Command:
        valueAction = TarnQSqlDatabase::ValueDrop;
        break;
    case Kind::List:
        accepts = false;
        valueAction = TarnQSqlDatabase::ValueDrop;
        break;
    case Kind::Actual:
        tracked = false;
        valueAction = TarnQSqlDatabase::ValueDrop;
        break;
    case Kind::Reading:
        // The link status, its heart beat, what the bus reports and what the sequencers found
        // (the feedback each zone was served with, its status bits): the link writes them only
        // when they change, so a value written by a client or another plug-in would stand for the
        // link's own (a bus that is down shown connected, a beam shown in place, a zone at a
        // position it was never given, for good while the bus is down).
        accepts = false;
        tracked = false;
        valueAction = TarnQSqlDatabase::ValueDrop;
        break;
    }
    UserDataProperty property(QString::fromLatin1(description), columns, rows, type, true);
    // Each publication stands for one setting or one element per zone, module or channel: a
    // requested change is taken only within them.
    auto* p = new BridgePublication(plugin, nullptr, QString::fromLatin1(Suffixes[id]), property, values,
                                    accepts, tracked, prefix, propertyAction, valueAction, nullptr);
    p->setRequestsPastTheEnd(Publication::PastTheEnd::KeepInside);
    pubs[id] = p;
    publicationList.append(p);
    return p;
}

void VoithSbxInstance::connectSlot(Pub id, SettingSlot slot, bool callNow)
{
    if (BridgePublication* p = pubs[id])
        connectSettingSlot(this, p, slot, callNow);
}

int VoithSbxInstance::settleRange(Pub id, int value, int low, int high, int fallback)
{
    if (value < low || value > high)
        value = fallback;
    // A setting linked to a source keeps the source's value; the default only stands in for it
    // until the next load.
    writeBackIfChanged(id, value);
    return value;
}

void VoithSbxInstance::keepForTheNextLoad(Pub id, const QVariant& inForce)
{
    BridgePublication* p = pubs[id];
    if (!p)
        return;
    nextLoad.insert(id, inForce);
    connect(p, &Publication::RequestedUpdateCompleted, this, [this, p, id] {
        QVariant v;
        p->RequestData(v, 0);
        // The link text is a text, an empty one too (no board): a number would name a device
        // "5". A count is a whole number: no value, a word or a fraction would read as out of
        // range and its default drop the stored zone tables, a switch as a count of 1. The range
        // itself is checked at the next load, as the stored value is.
        int whole = 0;
        const bool aValue = id == LinkSettings ? !v.isNull() && (v.userType() == QMetaType::QString ||
                                                                 v.userType() == QMetaType::QByteArray)
                                               : !v.isNull() && IsNumberKind(v) && ToWholeInt(v, whole);
        if (aValue) {
            nextLoad.insert(id, v);
            return;
        }
        const QVariant stood = nextLoad.value(id);
        // In one call: the link text may hold "%1".
        sbxTrace("tarl::VoithSbxInstance::keepForTheNextLoad")
            << QStringLiteral("%1: a request of %2 refused, %3 kept for the next load")
                   .arg(p->getName(), v.isNull() ? QStringLiteral("no value") : v.toString(), stood.toString());
        writeBack(id, stood);
    });
}

QString VoithSbxInstance::storedLinkText()
{
    const QString inForce = QString::fromLatin1(DefaultLinkSettings);
    BridgePublication* p = pubs[LinkSettings];
    QVariant stored;
    if (!p || p->RequestData(stored, 0) != 1)
        return inForce;
    // Only a text names the device, an empty one too (no board). A stored row of no value or of
    // a number or a switch read as text would name the device "" (no board, without a word) or
    // "5": it is refused as a request of it is, and the device in force shown in its place.
    if (!stored.isNull() &&
        (stored.userType() == QMetaType::QString || stored.userType() == QMetaType::QByteArray))
        return stored.toString();
    sbxTrace(Ctor) << QStringLiteral("%1: the stored %2 names no device, %3 taken")
                          .arg(p->getName(), stored.isNull() ? QStringLiteral("row of no value") : stored.toString(),
                               inForce);
    writeBack(LinkSettings, inForce);
    return inForce;
}

void VoithSbxInstance::markZonesWithoutConverter()
{
    // The converter column is read here only, while the converters are counted from the zone
    // count and the group size: a group size changed for this load leaves stored rows naming
    // converters the box no longer has. No converter serves such a zone, and it is not moved
    // onto another one: it is marked as a zone without value, not left at the status 0 of a zone
    // about to be served.
    QVector<bool> served(nbrZones, false);
    for (const VoithSbxSequencer* s : qAsConst(sequencerList))
        for (int z : s->zones())
            if (z >= 0 && z < served.size())
                served[z] = true;
    QStringList unserved;
    for (int z = 0; z < nbrZones; ++z) {
        if (served.at(z))
            continue;
        unserved << QString::number(z);
        if (z < actStatus.size())
            actStatus[z] = VoithSbxSequencer::StatusNoValue;
        if (z < actStatusBits.size())
            actStatusBits[z] |= VoithSbxSequencer::BitNoValue;
    }
    if (!unserved.isEmpty())
        sbxTrace(Ctor) << (unserved.size() == 1 ? QStringLiteral("zone %1 names") : QStringLiteral("zones %1 name"))
                                  .arg(unserved.join(QStringLiteral(", ")))
                       << QStringLiteral("no I/P converter from 0 to %1 in the address table: not served until the "
                                         "table names one")
                              .arg(nbrConverters - 1);
}

double VoithSbxInstance::simulatedSetpoint() const
{
    // Draws of 0 … 32767 whatever the C library's own range.
    const double u1 = (std::rand() % 32768) / 32768.0;
    const double u2 = (std::rand() % 32768) / 32768.0;
    // Half the range and its middle, taken apart: the whole range of the largest doubles would
    // be an infinity, and the setpoints infinities or NaN.
    const double half = positionMaximum / 2 - positionMinimum / 2;
    const double middle = positionMinimum / 2 + positionMaximum / 2;
    const double pi = 3.14159265358979323846;
    const double g = std::sqrt(-2 * std::log(1 - u1)) * std::sin(2 * pi * u2);
    const double value = middle + 0.2 * half * g;
    // Rounded to the output's steps where that stays a number (far beyond 2^52 a double holds
    // whole numbers only and there is nothing to round).
    const double rounded = std::floor(value * positionSlope + 0.5) / positionSlope;
    return std::isfinite(rounded) ? rounded : value;
}

void VoithSbxInstance::createSetupPublications()
{
    addressTable.resize(nbrZones * AddressColumns);
    for (int z = 0; z < nbrZones; ++z) {
        addressTable[z * AddressColumns] = z / zoneGroupSize;
        addressTable[z * AddressColumns + 1] = z / zoneGroupSize + 1;
        addressTable[z * AddressColumns + 2] = z % zoneGroupSize;
    }
    TarnVArray v = toVArray(addressTable);
    create(SetupAddressTable, Kind::Table, v, AddressColumns, nbrZones, QVariant::Int,
           "Voith SBX actuator setup data: address assignment table, column 0=IP-Converter, 1=Module, 2=Channel");
    connectSlot(SetupAddressTable, &VoithSbxInstance::UpdateSetupAddressTable, true);

    struct ScalarRow {
        Pub id;
        QVariant value;
        QVariant::Type type;
        SettingSlot slot;
        const char* description;
    };
    const ScalarRow scalars[] = {
        {SetupSimulationMode, simulationMode, QVariant::Bool, &VoithSbxInstance::UpdateSetupSimulationMode,
         "Voith SBX actuator setup data: simulation mode for actuator communication [false]"},
        {SetupPositionSlope, positionSlope, QVariant::Double, &VoithSbxInstance::UpdateSetupPositionSlope,
         "Voith SBX actuator setup data: slope for position scaling [327.67]"},
        {SetupPositionOffset, positionOffset, QVariant::Double, &VoithSbxInstance::UpdateSetupPositionOffset,
         "Voith SBX actuator setup data: offset for position scaling [0.0]"},
        {SetupPositionMinimum, positionMinimum, QVariant::Double, &VoithSbxInstance::UpdateSetupPositionMinimum,
         "Voith SBX actuator setup data: minimum actuator position [0.0]"},
        {SetupPositionMaximum, positionMaximum, QVariant::Double, &VoithSbxInstance::UpdateSetupPositionMaximum,
         "Voith SBX actuator setup data: maximum actuator position [100.0]"},
        {SetupPositionDeadBand, positionDeadBand, QVariant::Double,
         &VoithSbxInstance::UpdateSetupPositionDeadBand,
         "Voith SBX actuator setup data: actuator position deadband [0.1]"},
        {SetupPositionDeltaGain, positionDeltaGain, QVariant::Double,
         &VoithSbxInstance::UpdateSetupPositionDeltaGain,
         "Voith SBX actuator setup data: additional steam valve settling time calculated by this gain * abs ( "
         "position change ) [0ms]"},
        {SetupPositionClearMask, QVariant::fromValue(positionClearMask), WordType,
         &VoithSbxInstance::UpdateSetupPositionClearMask,
         "Voith SBX actuator setup data: bit mask to enable / disable clearing all outputs on approriate hardware "
         "interlocking inputs [0]"},
        {SetupSolenoidValveOpenDelay, solenoidValveOpenDelay, QVariant::Int,
         &VoithSbxInstance::UpdateSetupSolenoidValveOpenDelay,
         "Voith SBX actuator setup data: solenoid valve open delay [100ms]"},
        {SetupSolenoidValveCloseDelay, solenoidValveCloseDelay, QVariant::Int,
         &VoithSbxInstance::UpdateSetupSolenoidValveCloseDelay,
         "Voith SBX actuator setup data: solenoid valve close delay [1000ms]"},
        {SetupIPConverterSettleDelay, ipConverterSettleDelay, QVariant::Int,
         &VoithSbxInstance::UpdateSetupIPConverterSettleDelay,
         "Voith SBX actuator setup data: I/P converter settle delay [300ms]"},
        {SetupSteamValveSettleDelay, steamValveSettleDelay, QVariant::Int,
         &VoithSbxInstance::UpdateSetupSteamValveSettleDelay,
         "Voith SBX actuator setup data: steam valve settle delay [1000ms]"},
    };
    for (const ScalarRow& row : scalars) {
        TarnVArray value{row.value};
        create(row.id, Kind::Scalar, value, 1, 1, row.type, row.description);
        connectSlot(row.id, row.slot, true);
    }

    const int n = nbrZones;
    v = toVArray(actuatorDisable);
    create(ModeActuatorDisable, Kind::Table, v, n, 1, QVariant::Bool,
           "Voith SBX actuator mode data: actuator disable mode");
    connectSlot(ModeActuatorDisable, &VoithSbxInstance::UpdateActuatorModeDisable, true);

    if (simulationMode)
        for (double& s : setPosition)
            s = simulatedSetpoint();
    v = toVArray(setPosition);
    create(SetPosition, Kind::Table, v, n, 1, QVariant::Double, "Voith SBX actuator setup data: position setpoint [%]");
    connectSlot(SetPosition, &VoithSbxInstance::UpdateSetPosition, true);
    v = toVArray(setCommand);
    create(SetCommand, Kind::Command, v, n, 1, QVariant::Int, "Voith SBX actuator setup data: command");
    connectSlot(SetCommand, &VoithSbxInstance::UpdateSetCommand, true);

    TarnVArray modules;
    TarnVArray names;
    for (int r = 0; r < ModuleRows; ++r) {
        const bool given = r < int(sizeof DefaultModules / sizeof DefaultModules[0]);
        const ModuleRow m = given ? DefaultModules[r] : ModuleRow{0, 0, 0, 0, ""};
        if (given)
            modules.append(QStringLiteral("%1").arg(m.ident, 4, 16, QLatin1Char('0')).toUpper());
        else
            modules.append(0);
        modules << m.moduleClass << m.inWords << m.outWords;
        names.append(QString::fromLatin1(m.name));
        // The table as delivered is the one in force until the stored values are taken: an
        // element stored as no hexadecimal text keeps its module type, not 0, which would make
        // the bus's module of that type unknown and move the modules after it up a row.
        const int first = r * ModuleColumns;
        if (first + ModuleColumns <= ioModuleList.size()) {
            ioModuleList[first] = m.ident;
            ioModuleList[first + 1] = m.moduleClass;
            ioModuleList[first + 2] = m.inWords;
            ioModuleList[first + 3] = m.outWords;
        }
        if (r < ioModuleNames.size())
            ioModuleNames[r] = names.last().toString();
    }
    create(IbsModuleList, Kind::Table, modules, ModuleColumns, ModuleRows, QVariant::Int,
           "Voith SBX actuator setup data: Interbus-S bus module list, column 0=Id, 1=Class, 2=InWords, 3=OutWords");
    connectSlot(IbsModuleList, &VoithSbxInstance::UpdateIbsModuleList, true);
    create(IbsModuleNames, Kind::Table, names, ModuleRows, 1, QVariant::String,
           "Voith SBX actuator setup data: Interbus-S bus module names");
    connectSlot(IbsModuleNames, &VoithSbxInstance::UpdateIbsModuleNames, true);
    v = toVArray(ioBusConfigRef);
    create(IbsBusConfigRef, Kind::Table, v, ReferenceColumns, ModuleRows, QVariant::Int,
           "Voith SBX actuator setup data: Interbus-S bus configuration reference, column 0=Type, 1=Enable");
    connectSlot(IbsBusConfigRef, &VoithSbxInstance::UpdateIbsBusConfigRef, true);
}

void VoithSbxInstance::createActualPublications()
{
    const int n = nbrZones;
    TarnVArray v = toVArray(actPosition);
    create(ActPosition, Kind::Reading, v, n, 1, QVariant::Double, "Voith SBX actuator actual data: position feedback [%]");
    v = toVArray(actStatus);
    create(ActStatus, Kind::Actual, v, n, 1, QVariant::Int, "Voith SBX actuator actual data: actuator status");
    connectSlot(ActStatus, &VoithSbxInstance::UpdateActStatus, false);
    v = toVArray(actStatusBits);
    create(ActStatusBits, Kind::Reading, v, n, 1, QVariant::Int,
           "Voith SBX actuator actual data: status bits. Please see the appropriate documentation");
    v = TarnVArray{true};
    create(ActBeamRetracted, Kind::Reading, v, 1, 1, QVariant::Bool, "Voith SBX actuator actual data: beam retracted");
    v = TarnVArray{0};
    create(IbsBusCommand, Kind::Actual, v, 1, 1, QVariant::Int,
           "Voith SBX actuator actual data: Interbus-S bus command, 0:no command, 1:stop bus, 2:start bus, 3:reset "
           "controller, 4:read physical config, 5:reset module error");
    connectSlot(IbsBusCommand, &VoithSbxInstance::UpdateIbsBusCommand, false);
    v = TarnVArray{0};
    create(IbsBusStatus, Kind::Reading, v, 1, 1, QVariant::Int,
           "Voith SBX actuator actual data: Interbus-S bus status, 0:stopped, 1:running, 2:error (N/A)");
    v = TarnVArray{QVariant::fromValue(quint16(0)), QVariant::fromValue(quint16(0)), QVariant::fromValue(quint16(0)),
                   QVariant::fromValue(quint16(0))};
    create(IbsBusDiagnostics, Kind::Reading, v, 4, 1, WordType,
           "Voith SBX actuator actual data: Interbus-S bus diagnostics");
    v.clear();
    for (int k = 0; k < ModuleRows * ActualColumns; ++k)
        v.append(0);
    create(IbsBusConfigAct, Kind::Reading, v, ActualColumns, ModuleRows, QVariant::Int,
           "Voith SBX actuator actual data: Interbus-S bus configuration actual, column 0=Type, 1=Class, "
           "2=InAddr, 3=InWords, 4=OutAddr, 5=OutWords");
    v = toVArray(ioDigitalInputs);
    create(IbsDigitalInputs, Kind::Reading, v, nbrDIModules, 1, WordType,
           "Voith SBX actuator actual data: Interbus-S digital inputs");
    v = toVArray(ioDigitalOutputs);
    create(IbsDigitalOutputs, Kind::Actual, v, nbrDOModules, 1, WordType,
           "Voith SBX actuator actual data: Interbus-S digital outputs");
    connectSlot(IbsDigitalOutputs, &VoithSbxInstance::UpdateIbsDigitalOutputs, false);
    // The words the sequencers gave the converters: nothing takes a written word to the bus, so
    // it would stand as the pressure the box is set to until the next turn of the sequencers.
    v = toVArray(ioAnalogOutputs);
    create(IbsAnalogOutputs, Kind::Reading, v, nbrAOModules * nbrAOChannels, 1, WordType,
           "Voith SBX actuator actual data: Interbus-S analog outputs");
}

int VoithSbxInstance::updateIfChanged(Pub id, const QVariant& value, const QString& source)
{
    BridgePublication* p = pubs[id];
    if (!p)
        return 0;
    QVariant held;
    if (p->RequestData(held, 0) == 1 && sameValue(held, value))
        return 0;
    return p->Update(value, 0, source.isEmpty() ? plugin->GetLocalPluginName() : source);
}

int VoithSbxInstance::publishArray(Pub id, const TarnVArray& values, const QString& source)
{
    BridgePublication* p = pubs[id];
    if (!p)
        return 0;
    return p->UpdateChanges(values, 0, 0, source.isEmpty() ? plugin->GetLocalPluginName() : source, 2,
                            &sameValue);
}

void VoithSbxInstance::publishScalar(Pub id, const QVariant& value)
{
    if (Publication* p = pubs[id])
        p->Update(value, 0, QString::fromLatin1(Publisher));
}

bool VoithSbxInstance::completeTurn(QVector<int>& counters, int c)
{
    if (c < 0 || c >= counters.size())
        return false;
    // A converter that serves no zone (its zones given to others in the address table) never
    // sets a zone's valve, position or status, nor a zone's value: waiting for it would hold
    // every turn for good. The turn is made by those that serve zones, or by all when none does.
    auto serves = [this](int k) { return k < sequencerList.size() && !sequencerList.at(k)->zones().isEmpty(); };
    int serving = 0;
    for (int k = 0; k < counters.size(); ++k)
        serving += serves(k) ? 1 : 0;
    if (serving > 0 && !serves(c))
        return false;
    ++counters[c];
    const int taken = int(std::count_if(counters.begin(), counters.end(), [](int n) { return n > 0; }));
    if (taken < (serving > 0 ? serving : nbrConverters))
        return false;
    for (int& n : counters)
        if (n > 0)
            --n;
    return true;
}

void VoithSbxInstance::WriteDigitalOutputs(int c)
{
    QMutexLocker lock(&outputMutex);
    updateIbsDigitalOutputs(ioDigitalOutputs);
    if (completeTurn(digitalTurns, c))
        publishArray(IbsDigitalOutputs, toVArray(ioDigitalOutputs));
}

void VoithSbxInstance::WriteAnalogOutputs(int c)
{
    QMutexLocker lock(&outputMutex);
    updateIbsAnalogOutputs(ioAnalogOutputs);
    analogTurnTaken(c);
}

void VoithSbxInstance::PassAnalogTurn(int c)
{
    QMutexLocker lock(&outputMutex);
    analogTurnTaken(c);
}

void VoithSbxInstance::analogTurnTaken(int c)
{
    if (completeTurn(analogTurns, c)) {
        // Without a delta gain every converter waits the same time: those that have just set
        // their value are put back in step.
        if (positionDeltaGain < 1e-6)
            for (VoithSbxSequencer* s : qAsConst(sequencerList))
                s->SyncSequencer();
        publishArray(IbsAnalogOutputs, toVArray(ioAnalogOutputs));
    }
}

void VoithSbxInstance::PublishPositions(int c)
{
    QMutexLocker lock(&outputMutex);
    if (completeTurn(positionTurns, c))
        publishArray(ActPosition, toVArray(actPosition));
}

void VoithSbxInstance::PublishZoneStatus(int c)
{
    QMutexLocker lock(&outputMutex);
    if (completeTurn(statusTurns, c)) {
        publishArray(ActStatus, toVArray(actStatus));
        publishArray(ActStatusBits, toVArray(actStatusBits));
    }
}

void VoithSbxInstance::LinkHeartBeatTriggered()
{
    if (!connected)
        return;
    heartBeat = heartBeat >= 99 ? 0 : heartBeat + 1;
    publishScalar(LinkHeartBeat, heartBeat);
    QMutexLocker lock(&outputMutex);
    if (ioDigitalOutputs.isEmpty())
        return;
    // Word 0, bit 0 is the box's watchdog: it toggles every second while the link runs.
    if (heartBeat % 2)
        ioDigitalOutputs[0] |= 0x0001;
    else
        ioDigitalOutputs[0] &= quint16(~0x0001);
    updateIbsDigitalOutputs(ioDigitalOutputs);
    publishArray(IbsDigitalOutputs, toVArray(ioDigitalOutputs));
}

void VoithSbxInstance::updateChangesIbsBusStatus(IbsBusStatusTyp& status)
{
    updateIfChanged(IbsBusStatus, int(status));
    if (simulationMode)
        return;
    connected = int(status) == 1;
    updateIfChanged(LinkConnected, connected);
}

void VoithSbxInstance::updateChangesIbsBusCommand(IbsBusCommandTyp& command)
{
    updateIfChanged(IbsBusCommand, int(command));
}

void VoithSbxInstance::updateChangesIbsBusDiagnostics(QVarLengthArray<quint16, 256>& diagnostics)
{
    publishArray(IbsBusDiagnostics, toVArray(diagnostics));
}

void VoithSbxInstance::updateChangesIbsBusConfigRef(QVarLengthArray<int, 256>& reference)
{
    ioBusConfigRef = reference;
    // A reference that follows another plug-in's publication belongs to that source: the bus as
    // found would go on to it, over its own value. The link works with it all the same.
    if (!linkedToASource(IbsBusConfigRef))
        publishArray(IbsBusConfigRef, toVArray(ioBusConfigRef));
}

void VoithSbxInstance::updateChangesIbsBusConfigAct(QVarLengthArray<int, 256>& actual)
{
    publishArray(IbsBusConfigAct, toVArray(actual));
}

void VoithSbxInstance::updateChangesIbsDigitalInputs(QVarLengthArray<quint16, 256>& inputs)
{
    ioDigitalInputs = inputs;
    // Words the bus no longer delivers (a module gone from its configuration) are no inputs: the
    // clear mask and the beam position read them as 0, and so does the publication, instead of
    // showing the words last read from a module that is not there.
    // The publication holds one word per digital input module of the box, as made: words a bus
    // of more input modules delivers beyond them would make it longer than its columns from then
    // on, for good.
    TarnVArray shown = toVArray(ioDigitalInputs);
    shown.resize(qMax(nbrDIModules, 0));
    for (QVariant& word : shown)
        if (!word.isValid())
            word = QVariant::fromValue(quint16(0));
    publishArray(IbsDigitalInputs, shown);
    beamRetracted = ioDigitalInputs.isEmpty() || !(ioDigitalInputs[0] & 0x8000);
    updateIfChanged(ActBeamRetracted, beamRetracted);
}

} // namespace tarl
