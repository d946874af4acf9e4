#include "tmodbusinstance.h"

#include "tmodbus.h"
#include "tmodbustrace_p.h"
#include "conversions/finitenumber.h"

#include "bridge/bridgepublication.h"
#include "bridge/settingslot.h"
#include "conversions/finitenumber.h"
#include "modbus/tarnmodbus.h"
#include "publication.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <ctime>

namespace tarl {

namespace {

const char* const Suffixes[TModBusInstance::PubCount] = {
    ".Link.Settings",
    ".Link.PollCycle",
    ".Link.Timeout",
    ".Setup.ActuatorSystem",
    ".Setup.NbrZones",
    ".Setup.GroupSize",
    ".Setup.AddressTable",
    ".Setup.SimulationMode",
    ".Setup.PositionSlope",
    ".Setup.PositionOffset",
    ".Setup.PositionMinimum",
    ".Setup.PositionMaximum",
    ".Setup.PositionDeadBand",
    ".Set.Position",
    ".Set.Command",
    ".Set.ResetFaults",
    ".Set.ZeroDrift",
    ".Set.AutoResetEnable",
    ".Set.AutoResetManual",
    ".Set.ExtraPulsesFaultLimit",
    ".Set.OpenOrCloseStopLimit",
    ".Set.DriftAlarmLimit",
    ".Set.SetOpenAlarmLimit",
    ".Set.StartCalibration",
    ".Set.StopCalibration",
    ".Set.PulseControlEnable",
    ".Set.Hysteresis",
    ".Set.MotorSpeed",
    ".Set.PulsesFullStroke",
    ".Set.BeamPosition",
    ".Set.Parameter.16",
    ".Set.Parameter.17",
    ".Set.Parameter.18",
    ".Setup.Items",
    ".Link.Connected",
    ".Link.HeartBeat",
    ".AlarmData",
    ".Act.Position",
    ".Act.Status",
    ".Act.StatusBits",
    ".Act.Availability",
    ".Act.DoesNotCalibrate",
    ".Act.CloseStopFault",
    ".Act.ExtraPulsesFault",
    ".Act.OpenStopFault",
    ".Act.GeneralFault",
    ".Act.CalibrationOn",
    ".Act.EceCommStatus",
    ".Act.DriftAlarm",
    ".Act.NotCalibrated",
    ".Act.Drifting",
    ".Act.DriftingMin",
    ".Act.DriftingMax",
    ".Act.OpenLimit",
    ".Act.OpenLimitMin",
    ".Act.OpenLimitMax",
    ".Act.DriftInAutoReset",
    ".Act.Temperature",
    ".Act.Voltage",
    ".Act.VoltageMin",
};

constexpr char DefaultLinkSettings[] = "COM2,38400,N,8,1";
constexpr char DefaultPrefixWord[] = "TModBus";
constexpr char Publisher[] = "publisher";
constexpr char Ctor[] = "tarl::TModBusInstance::TModBusInstance";

qint64 monotonicMs()
{
    static QElapsedTimer since;
    if (!since.isValid())
        since.start();
    return since.elapsed();
}

TModBusInstance::Clock clockFunction = &monotonicMs;

// The value in force of a stored whole-number setting; a value that is no whole number within
// int counts as out of range. A row stored as a real number would otherwise be rounded, or cut
// to its low bits, into a count that passes the range check; a switch would be a count of 1.
int scalarValue(Publication* p, int fallback)
{
    QVariant v;
    if (!p || p->RequestData(v, 0) != 1)
        return fallback;
    int i = 0;
    return IsNumberKind(v) && ToWholeInt(v, i) ? i : -1;
}

template <typename T> TarnVArray toVArray(const QVarLengthArray<T, 256>& table)
{
    TarnVArray out;
    out.reserve(table.size());
    for (const T& v : table)
        out.append(QVariant(v));
    return out;
}

// Equal as the publication's element is read back: numbers by value, whatever type the store
// gave them, so a value read from the database does not count as a change.
bool sameValue(const QVariant& stored, const QVariant& value)
{
    if (!stored.isValid())
        return false;
    // An empty element (a stored NULL) holds no number, though Qt reads it as 0: the value in
    // force is written over it, else the setting would go on showing nothing.
    if (stored.isNull() && value.type() != QVariant::String)
        return false;
    bool ok = false;
    switch (int(value.type())) {
    case QMetaType::Double: {
        // A switch or a date is no number, though Qt reads one: a refused true over a value of 1
        // would otherwise stand in the table as the switch.
        if (!IsNumberKind(stored))
            return false;
        const double d = stored.toDouble(&ok);
        return ok && d == value.toDouble();
    }
    case QMetaType::Int: {
        // A stored real number beyond int is no int, whatever its low bits.
        int i = 0;
        return ToWholeInt(stored, i) && i == value.toInt();
    }
    case QMetaType::Bool:
        return stored.type() == QVariant::Bool ? stored.toBool() == value.toBool()
                                               : stored.toString() == value.toString();
    default:
        // Qt would compare a text with a switch as a switch: "COM2,38400,N,8,1" equals true.
        return stored.userType() == value.userType() && stored == value;
    }
}

} // namespace

void TModBusInstance::setClock(Clock clock)
{
    clockFunction = clock ? clock : &monotonicMs;
}

const char* TModBusInstance::suffix(Pub id)
{
    return id >= 0 && id < PubCount ? Suffixes[id] : "";
}

TModBusInstance::TModBusInstance(TModBus* owner, const QString& instanceName)
    : QObject(nullptr), plugin(owner)
{
    prefix = instanceName;
    mbTrace(Ctor) << QStringLiteral("<%1>").arg(prefix);
    prefix = instanceName + QLatin1Char('.') + lookUpPrefixWord(instanceName);

    std::srand(unsigned(std::time(nullptr)));

    TarnVArray text;
    text.append(QString::fromLatin1(DefaultLinkSettings));
    create(LinkSettings, Kind::Scalar, text, 1, 1,
           "TModBus actuator: link settings of Modbus serial link [COM2,38400,N,8,1]");
    linkSettings = storedLinkText();
    mbTrace(Ctor) << QStringLiteral("TModBus actuator: link settings: %1").arg(linkSettings);
    keepForTheNextLoad(LinkSettings);

    createScalar(LinkPollCycle, pollCycle,
                 "TModBus actuator: polling cycle time [5s], determines the global actuator polling");
    connectSlot(LinkPollCycle, &TModBusInstance::UpdateLinkPollCycle, true);
    createScalar(LinkTimeout, linkTimeout,
                 "TModBus actuator: link timeout [10000ms], determines receive timeout checking when waiting "
                 "for a reply from the actuators");
    connectSlot(LinkTimeout, &TModBusInstance::UpdateLinkTimeout, true);

    BridgePublication* p =
        createScalar(SetupActuatorSystem, actuatorSystem,
                     "TModBus actuator setup data: actuator system type [21=Valmet/Metso steambox]");
    actuatorSystem = settleRange(SetupActuatorSystem, scalarValue(p, actuatorSystem), 1, 44, 40);
    keepForTheNextLoad(SetupActuatorSystem);

    p = createScalar(SetupNbrZones, zoneCount, "TModBus actuator setup data: link's number of zones [8]");
    zoneCount = settleRange(SetupNbrZones, scalarValue(p, zoneCount), 1, 496, 8);
    keepForTheNextLoad(SetupNbrZones);
    mbTrace(Ctor) << QStringLiteral("TModBus actuator: number of zones: %1").arg(zoneCount);

    p = createScalar(SetupGroupSize, groupSize, "TModBus actuator setup data: group size per slave [8]");
    groupSize = settleRange(SetupGroupSize, scalarValue(p, groupSize), 1, 32, 8);
    keepForTheNextLoad(SetupGroupSize);
    mbTrace(Ctor) << QStringLiteral("TModBus actuator: group size per slave: %1").arg(groupSize);

    slaveCount = (zoneCount + groupSize - 1) / groupSize;
    if (slaveCount < 1 || slaveCount > 62)
        slaveCount = 1;
    mbTrace(Ctor) << QStringLiteral("TModBus actuator: number of slaves: %1").arg(slaveCount);

    if (groupSize > tmodbusmap::largestPollableGroup()) {
        groupTooLarge = true;
        mbTrace(Ctor) << QStringLiteral(
                             "TModBus actuator: a group size of %1 cannot be polled: one slave's blocks "
                             "need more than %2 registers per write and %3 per read, so every poll "
                             "cycle will fail; use a group size of at most %4")
                             .arg(groupSize)
                             .arg(tmodbusmap::MaxWriteRegisters)
                             .arg(tmodbusmap::MaxReadRegisters)
                             .arg(tmodbusmap::largestPollableGroup());
    }

    ResizeZoneTables(zoneCount);
    createSetupAndSetPublications();

    TarnVArray names;
    for (Publication* made : qAsConst(publicationList))
        names.append(made->getName());
    TarnVArray items = names;
    create(SetupItems, Kind::List, items, names.size(), 1,
           "TModBus actuator: setup items required for this plugin");
    if (pubs[SetupItems])
        pubs[SetupItems]->Update(names, 0, QString::fromLatin1(Publisher));

    TarnVArray one;
    one.append(linkUp);
    create(LinkConnected, Kind::LinkState, one, 1, 1, "TModBus actuator: link status of Modbus serial link");
    one[0] = heartBeat;
    create(LinkHeartBeat, Kind::LinkState, one, 1, 1,
           "TModBus actuator: link heart beat, increments every second and wraps around at 100");
    createTable(AlarmData, Kind::RunTime, alarmData, AlarmDataSize, 1,
                "TModBus actual data: alarm data with fixed assignments for all actuator alarms, 0 = general "
                "alarms, 1-500 = zone alarms, 501-564 = controller alarms, 565-599 = spare alarms");
    keepAlarmDataWhole();
    createActualPublications();

    reconnectTimer = new QTimer(this);
    connect(reconnectTimer, &QTimer::timeout, this, &TModBusInstance::ReconnectTimerTriggered);
    if (linkTimeout > 0)
        reconnectTimer->start(linkTimeout);
    heartBeatTimer = new QTimer(this);
    connect(heartBeatTimer, &QTimer::timeout, this, &TModBusInstance::LinkHeartBeatTriggered);
    heartBeatTimer->start(1000);
    pollTimer = new QTimer(this);
    connect(pollTimer, &QTimer::timeout, this, &TModBusInstance::LinkPollCycleTriggered);
    pollTimer->start(pollCycle);

    if (simulationMode) {
        linkUp = true;
        publishScalar(LinkConnected, true);
    }
    else if (!linkSettings.isEmpty()) {
        ReconnectTimerTriggered();
    }
}

TModBusInstance::~TModBusInstance()
{
    mbTrace("tarl::TModBusInstance::~TModBusInstance") << QStringLiteral("<%1>").arg(prefix);
    if (pollTimer) {
        pollTimer->stop();
        pollTimer->disconnect(this);
        delete pollTimer;
        pollTimer = nullptr;
    }
    if (simulationMode) {
        linkUp = false;
        updateChanges(LinkConnected, false);
    }
    else if (!linkSettings.isEmpty()) {
        ReleaseModBus();
    }
    // A context opened while simulation mode was switched on later is closed all the same.
    if (modbusContext)
        ReleaseModBus();
    for (QTimer** t : {&heartBeatTimer, &reconnectTimer}) {
        if (*t) {
            (*t)->stop();
            (*t)->disconnect(this);
            delete *t;
            *t = nullptr;
        }
    }
    linkUp = false;
    publishScalar(LinkConnected, false);
    heartBeat = 0;
    publishScalar(LinkHeartBeat, 0);
    for (Publication* made : qAsConst(publicationList))
        delete made;
    publicationList.clear();
    pubs.fill(nullptr);
}

TModBus* TModBusInstance::GetOwnerPlugin()
{
    return plugin;
}

int TModBusInstance::GetSpareState()
{
    return spareState;
}

QString TModBusInstance::GetPublicationPrefix()
{
    return prefix;
}

modbus_t* TModBusInstance::GetModbusContext()
{
    return modbusContext;
}

Publication* TModBusInstance::publication(Pub id) const
{
    return id >= 0 && id < PubCount ? pubs[id] : nullptr;
}

int TModBusInstance::pollInterval() const
{
    return pollTimer && pollTimer->isActive() ? pollTimer->interval() : -1;
}

int TModBusInstance::reconnectInterval() const
{
    return reconnectTimer && reconnectTimer->isActive() ? reconnectTimer->interval() : -1;
}

int TModBusInstance::pollRemaining() const
{
    return pollTimer ? pollTimer->remainingTime() : -1;
}

int TModBusInstance::reconnectRemaining() const
{
    return reconnectTimer ? reconnectTimer->remainingTime() : -1;
}

QString TModBusInstance::lookUpPrefixWord(const QString& instanceName) const
{
    const QString name = instanceName + QStringLiteral(".TModBus.Prefix");
    PLUGINID pluginId = 0;
    TARNID entryId = 0;
    TarnVArray values;
    // A holder that has made the publication but given it no value yet answers with the name
    // service's placeholder text: it is no word, and would name all 60 publications after it.
    if (plugin && plugin->prefixPublication(name, pluginId, entryId) &&
        plugin->RequestData(values, pluginId, entryId, 0, 1) && !values.isEmpty() &&
        !Publication::IsPlaceholder(values)) {
        const QVariant& given = values.at(0);
        // A number or a switch is no word: Qt would name all 60 publications "5", "nan" or
        // "true", and the settings stored under the word in force would be left behind unseen.
        const bool text = given.userType() == QMetaType::QString || given.userType() == QMetaType::QByteArray;
        const QString word = given.toString().trimmed();
        const bool control = std::any_of(word.cbegin(), word.cend(), [](QChar c) { return c.category() == QChar::Other_Control; });
        if (text && !control && !word.isEmpty()) {
            // Under this word a name of the link may be another plug-in's already: a second
            // publication of it would send a change asked of it to both, this steam box and the
            // other plug-in's device, and readers would see the values of either.
            const QString under = instanceName + QLatin1Char('.') + word;
            for (const char* suffix : Suffixes) {
                const QString full = under + QLatin1String(suffix);
                if (plugin->entryIdOf(full) == -1 && plugin->isPublishedAnywhere(full)) {
                    // In one call: the word may hold "%1".
                    mbTrace(Ctor) << QStringLiteral("TModBus actuator: prefix word %1 of %2 refused: %3 is "
                                                    "published by another plug-in, %4 in force")
                                         .arg(word, name, full, QString::fromLatin1(DefaultPrefixWord));
                    return QString::fromLatin1(DefaultPrefixWord);
                }
            }
            return word;
        }
        if (!text || control)
            // In one call: the word may hold "%1".
            mbTrace(Ctor) << QStringLiteral("TModBus actuator: prefix word %1 of %2 refused: %3, %4 in force")
                                 .arg(given.toString(), name,
                                      text ? QStringLiteral("it holds a control character")
                                           : QStringLiteral("no text"),
                                      QString::fromLatin1(DefaultPrefixWord));
    }
    return QString::fromLatin1(DefaultPrefixWord);
}

BridgePublication* TModBusInstance::create(Pub id, Kind kind, TarnVArray& values, int columns, int rows,
                                           const char* description)
{
    bool accepts = true;
    bool tracked = true;
    auto propertyAction = TarnQSqlDatabase::PropertyReadKeepSize;
    auto valueAction = TarnQSqlDatabase::ValueDrop;
    switch (kind) {
    case Kind::Scalar:
        propertyAction = TarnQSqlDatabase::PropertyRead;
        valueAction = TarnQSqlDatabase::ValueRead;
        break;
    case Kind::Table:
        valueAction = TarnQSqlDatabase::ValueRead;
        break;
    case Kind::RunTime:
        tracked = false;
        break;
    case Kind::LinkState:
    case Kind::Reading:
        // The link writes these only when its line changes, its beat ticks or a board reports
        // another value: a value written by anyone else would stand for the link's own until
        // then (a line that is down shown connected, a position or a fault the actuator never
        // reported, for good while the line stays down).
        accepts = false;
        tracked = false;
        break;
    case Kind::Command:
        break;
    case Kind::List:
        accepts = false;
        break;
    }
    const QVariant::Type type = values.isEmpty() ? QVariant::Invalid : values.at(0).type();
    UserDataProperty property(QString::fromLatin1(description), columns, rows, type, true);
    // Each publication stands for one setting or one element per slave or zone: a requested
    // change is taken only within them.
    auto* p = new BridgePublication(plugin, nullptr, QString::fromLatin1(Suffixes[id]), property, values,
                                    accepts, tracked, prefix, propertyAction, valueAction, nullptr);
    p->setRequestsPastTheEnd(Publication::PastTheEnd::KeepInside);
    pubs[id] = p;
    publicationList.append(p);
    return p;
}

BridgePublication* TModBusInstance::createScalar(Pub id, const QVariant& value, const char* description)
{
    TarnVArray values;
    values.append(value);
    return create(id, Kind::Scalar, values, 1, 1, description);
}

template <typename T>
BridgePublication* TModBusInstance::createTable(Pub id, Kind kind, const QVarLengthArray<T, 256>& table,
                                                int columns, int rows, const char* description)
{
    TarnVArray values = toVArray(table);
    return create(id, kind, values, columns, rows, description);
}

void TModBusInstance::connectSlot(Pub id, SettingSlot slot, bool callNow)
{
    if (BridgePublication* p = pubs[id])
        connectSettingSlot(this, p, slot, callNow);
}

int TModBusInstance::settleRange(Pub id, int value, int low, int high, int fallback)
{
    if (value < low || value > high)
        value = fallback;
    if (!followsItsSource(id))
        updateChanges(id, value);
    return value;
}

void TModBusInstance::keepForTheNextLoad(Pub id)
{
    BridgePublication* p = pubs[id];
    if (!p)
        return;
    QVariant held;
    p->RequestData(held, 0);
    nextLoad.insert(id, held);
    connect(p, &Publication::RequestedUpdateCompleted, this, [this, p, id] {
        QVariant v;
        p->RequestData(v, 0);
        // The link text is a text, an empty one too (no link): a number would be read as a host
        // "5" or "nan". The counts are whole numbers: a fraction, NaN, a switch or a word would
        // read as out of range (or a switch as 1), and its default drop the stored tables, as an
        // empty number would. The range itself is checked at the next load.
        int whole = 0;
        const bool aValue = id == LinkSettings
                                ? v.userType() == QMetaType::QString || v.userType() == QMetaType::QByteArray
                                : !v.isNull() && IsNumberKind(v) && ToWholeInt(v, whole);
        if (aValue) {
            nextLoad.insert(id, v);
            return;
        }
        const QVariant stood = nextLoad.value(id);
        // In one call: the link text may hold "%1".
        mbTrace("tarl::TModBusInstance::keepForTheNextLoad")
            << QStringLiteral("%1: a request of %2 refused, %3 kept for the next load")
                   .arg(p->getName(), v.isNull() ? QStringLiteral("no value") : v.toString(),
                        stood.toString());
        showInForce(id, stood);
    });
}

void TModBusInstance::keepAlarmDataWhole()
{
    BridgePublication* p = pubs[AlarmData];
    if (!p)
        return;
    // Other plug-ins and windows fill the alarms, each a whole number: a text, a fraction, NaN or
    // a switch would stand as an alarm that was never raised (or hide one) for every reader. Such
    // an element keeps the alarm in force, shown again.
    connect(p, &Publication::RequestedUpdateCompleted, this,
            [this](const TarnVArray& values, int index, const QVariant&) {
                if (index < 0)
                    return;
                int refused = -1;
                for (int k = 0; index + k < alarmData.size() && k < values.size(); ++k) {
                    int taken = 0;
                    const QVariant& v = values.at(k);
                    if (!v.isNull() && IsNumberKind(v) && ToWholeInt(v, taken))
                        alarmData[index + k] = taken;
                    else if (refused < 0)
                        refused = index + k;
                }
                if (refused < 0)
                    return;
                // In one call: a text may hold "%1".
                mbTrace("tarl::TModBusInstance::keepAlarmDataWhole")
                    << QStringLiteral("alarm %1: %2 refused, not a whole number, alarm in force kept")
                           .arg(QString::number(refused), values.at(refused - index).toString());
                if (!followsItsSource(AlarmData))
                    updateChanges(AlarmData, alarmData);
            });
}

QString TModBusInstance::storedLinkText()
{
    const QString fallback = QString::fromLatin1(DefaultLinkSettings);
    QVariant stored;
    if (!pubs[LinkSettings] || pubs[LinkSettings]->RequestData(stored, 0) != 1)
        return fallback;
    // A row stored as a number or a switch (another version, an installer's edit) is no link
    // text: read as one it would name the host "127" or "true" and connect there. As a request
    // of such a value, it is no setting; the default stands and mends the row.
    if (stored.userType() == QMetaType::QString || stored.userType() == QMetaType::QByteArray)
        return stored.toString();
    // In one call: the stored value may hold "%1".
    mbTrace(Ctor) << QStringLiteral("TModBus actuator: stored link settings %1 refused: no text, %2 in force")
                         .arg(stored.toString(), fallback);
    if (!followsItsSource(LinkSettings))
        updateChanges(LinkSettings, fallback);
    return fallback;
}

double TModBusInstance::simulatedSetpoint() const
{
    // Draws of 0 … 32767 whatever the C library's own range.
    const double u = (std::rand() % 32768) / 32768.0;
    const double v = (std::rand() % 32768) / 32768.0;
    // Half the range and its middle, taken apart: the whole range of the largest doubles would
    // be an infinity, and the setpoints infinities or NaN.
    const double half = positionMaximum / 2 - positionMinimum / 2;
    const double middle = positionMinimum / 2 + positionMaximum / 2;
    const double pi = 3.14159265358979323846;
    // Near the end of the generator's range 1 - u would reach 0; the draw is kept inside (0, 1].
    const double tail = std::max(1.0 - u, 1.0 / 32768.0);
    const double value = middle + 0.2 * half * std::sqrt(-2 * std::log(tail)) * std::sin(2 * pi * v);
    // Rounded to the position resolution where that stays a number (far beyond 2^52 a double
    // holds whole numbers only and there is nothing to round).
    const double rounded = std::floor(value * positionSlope + 0.5) / positionSlope;
    return std::isfinite(rounded) ? rounded : value;
}

void TModBusInstance::createSetupAndSetPublications()
{
    addressTable.resize(zoneCount);
    for (int k = 0; k < zoneCount; ++k)
        addressTable[k] = k + 1;
    createTable(SetupAddressTable, Kind::Table, addressTable, 1, zoneCount,
                "TModBus actuator setup data: address assignment table");
    connectSlot(SetupAddressTable, &TModBusInstance::UpdateSetupAddressTable, true);

    createScalar(SetupSimulationMode, simulationMode,
                 "TModBus actuator setup data: simulation mode for actuator communication [false]");
    connectSlot(SetupSimulationMode, &TModBusInstance::UpdateSetupSimulationMode, true);
    if (!followsItsSource(SetupSimulationMode))
        updateChanges(SetupSimulationMode, simulationMode);

    struct ScalarRow {
        Pub id;
        double value;
        SettingSlot slot;
        const char* description;
    };
    const ScalarRow scalars[] = {
        {SetupPositionSlope, positionSlope, &TModBusInstance::UpdateSetupPositionSlope,
         "TModBus actuator setup data: slope for position scaling [100.0]"},
        {SetupPositionOffset, positionOffset, &TModBusInstance::UpdateSetupPositionOffset,
         "TModBus actuator setup data: offset for position scaling [0.0]"},
        {SetupPositionMinimum, positionMinimum, &TModBusInstance::UpdateSetupPositionMinimum,
         "TModBus actuator setup data: minimum actuator position [0.0]"},
        {SetupPositionMaximum, positionMaximum, &TModBusInstance::UpdateSetupPositionMaximum,
         "TModBus actuator setup data: maximum actuator position [100.0]"},
        {SetupPositionDeadBand, positionDeadBand, &TModBusInstance::UpdateSetupPositionDeadBand,
         "TModBus actuator setup data: actuator position deadband [0.5]"},
    };
    for (const ScalarRow& row : scalars) {
        createScalar(row.id, row.value, row.description);
        connectSlot(row.id, row.slot, true);
    }

    if (simulationMode)
        for (int z = 0; z < setPosition.size(); ++z)
            setPosition[z] = simulatedSetpoint();
    const int n = zoneCount;
    createTable(SetPosition, Kind::Table, setPosition, n, 1,
                "TModBus actuator setup data: position setpoint [%]");
    connectSlot(SetPosition, &TModBusInstance::UpdateSetPosition, true);
    createTable(SetCommand, Kind::Command, setCommand, n, 1, "TModBus actuator setup data: command");
    connectSlot(SetCommand, &TModBusInstance::UpdateSetCommand, true);

    struct TableRow {
        Pub id;
        const IntTable* ints;
        const DoubleTable* doubles;
        SettingSlot slot;
        const char* description;
    };
    const int s = slaveCount;
    const TableRow tables[] = {
        {SetResetFaults, &resetFaults, nullptr, &TModBusInstance::UpdateSetResetFaults,
         "TModBus actuator setup data: reset faults [0], 1 activates, per zone"},
        {SetZeroDrift, &zeroDrift, nullptr, &TModBusInstance::UpdateSetZeroDrift,
         "TModBus actuator setup data: zero drift [0], 1 activates, per zone"},
        {SetAutoResetEnable, &autoResetEnable, nullptr, &TModBusInstance::UpdateSetAutoResetEnable,
         "TModBus actuator setup data: auto reset enable [1], 1 activates, per zone"},
        {SetAutoResetManual, &autoResetManual, nullptr, &TModBusInstance::UpdateSetAutoResetManual,
         "TModBus actuator setup data: auto reset manual [0], rising edge activates, per zone"},
        {SetExtraPulsesFaultLimit, &extraPulsesFaultLimit, nullptr,
         &TModBusInstance::UpdateSetExtraPulsesFaultLimit,
         "TModBus actuator setup data: extra pulses fault limit [4], per zone"},
        {SetOpenOrCloseStopLimit, &openOrCloseStopLimit, nullptr,
         &TModBusInstance::UpdateSetOpenOrCloseStopLimit,
         "TModBus actuator setup data: open or close stop limit [2000ms], per zone"},
        {SetDriftAlarmLimit, &driftAlarmLimit, nullptr, &TModBusInstance::UpdateSetDriftAlarmLimit,
         "TModBus actuator setup data: drift alarm limit [5], per zone"},
        {SetOpenAlarmLimit, nullptr, &openAlarmLimit, &TModBusInstance::UpdateSetOpenAlarmLimit,
         "TModBus actuator setup data: open alarm limit [95%], per zone"},
        {SetStartCalibration, &startCalibration, nullptr, &TModBusInstance::UpdateSetStartCalibration,
         "TModBus actuator setup data: start calibration, rising edge activates, per zone"},
        {SetStopCalibration, &stopCalibration, nullptr, &TModBusInstance::UpdateSetStopCalibration,
         "TModBus actuator setup data: stop calibration, rising edge activates, per zone"},
        {SetPulseControlEnable, &pulseControlEnable, nullptr, &TModBusInstance::UpdateSetPulseControlEnable,
         "TModBus actuator setup data: pulse control enable [1], per zone"},
        {SetHysteresis, nullptr, &hysteresis, &TModBusInstance::UpdateSetHysteresis,
         "TModBus actuator setup data: hysteresis [0.9%], per zone"},
        {SetMotorSpeed, nullptr, &motorSpeed, &TModBusInstance::UpdateSetMotorSpeed,
         "TModBus actuator setup data: motor speed [2.0 rps], per zone"},
        {SetPulsesFullStroke, &pulsesFullStroke, nullptr, &TModBusInstance::UpdateSetPulsesFullStroke,
         "TModBus actuator setup data: pulses full stroke [300], per zone"},
        {SetBeamPosition, &beamPosition, nullptr, &TModBusInstance::UpdateSetBeamPosition,
         "TModBus actuator setup data: beam position, 0=open, 1=closed, per zone"},
        {SetParameter16, &parameter16, nullptr, &TModBusInstance::UpdateSetParameter16,
         "TModBus actuator setup data: parameter 16 [0], per slave, so far unknown functionality"},
        {SetParameter17, &parameter17, nullptr, &TModBusInstance::UpdateSetParameter17,
         "TModBus actuator setup data: parameter 17 [50], per slave, so far unknown functionality"},
        {SetParameter18, &parameter18, nullptr, &TModBusInstance::UpdateSetParameter18,
         "TModBus actuator setup data: parameter 18 [100], per slave, so far unknown functionality"},
    };
    for (const TableRow& row : tables) {
        const bool perSlave =
            row.id == SetParameter16 || row.id == SetParameter17 || row.id == SetParameter18;
        const int columns = perSlave ? s : n;
        if (row.ints)
            createTable(row.id, Kind::Table, *row.ints, columns, 1, row.description);
        else
            createTable(row.id, Kind::Table, *row.doubles, columns, 1, row.description);
        connectSlot(row.id, row.slot, true);
    }
}

void TModBusInstance::createActualPublications()
{
    const int n = zoneCount;
    if (simulationMode)
        for (int z = 0; z < n && z < setPosition.size(); ++z)
            actPosition[z] = setPosition[z];
    createTable(ActPosition, Kind::Reading, actPosition, n, 1,
                "TModBus actuator actual data: position feedback [%]");
    createTable(ActStatus, Kind::RunTime, actStatus, n, 1, "TModBus actuator actual data: actuator status");
    connectSlot(ActStatus, &TModBusInstance::UpdateActualStatus, false);

    struct Row {
        Pub id;
        const IntTable* ints;
        const DoubleTable* doubles;
        const char* description;
    };
    const Row rows[] = {
        {ActStatusBits, &actStatusBits, nullptr,
         "TModBus actuator actual data: status bits. Please see the appropriate documentation"},
        {ActAvailability, &availability, nullptr,
         "TModBus actuator actual data: availability, per zone, bit mask in actual status bits: 0x0001"},
        {ActDoesNotCalibrate, &doesNotCalibrate, nullptr,
         "TModBus actuator actual data: does not calibrate, per zone, bit mask in actual status bits: "
         "0x0002"},
        {ActCloseStopFault, &closeStopFault, nullptr,
         "TModBus actuator actual data: close stop fault, per zone, bit mask in actual status bits: 0x0004"},
        {ActExtraPulsesFault, &extraPulsesFault, nullptr,
         "TModBus actuator actual data: extra pulses fault, per zone, bit mask in actual status bits: "
         "0x0008"},
        {ActOpenStopFault, &openStopFault, nullptr,
         "TModBus actuator actual data: open stop fault, per zone, bit mask in actual status bits: 0x0010"},
        {ActGeneralFault, &generalFault, nullptr,
         "TModBus actuator actual data: general fault, per zone, bit mask in actual status bits: 0x0020"},
        {ActCalibrationOn, &calibrationOn, nullptr,
         "TModBus actuator actual data: calibration on, per zone, bit mask in actual status bits: 0x0040"},
        {ActEceCommStatus, &eceCommStatus, nullptr,
         "TModBus actuator actual data: ECE communication status, per zone, bit mask in actual status bits: "
         "0x0080"},
        {ActDriftAlarm, &driftAlarm, nullptr,
         "TModBus actuator actual data: drift alarm, per zone, bit mask in actual status bits: 0x0100"},
        {ActNotCalibrated, &notCalibrated, nullptr,
         "TModBus actuator actual data: not calibrated, per zone, bit mask in actual status bits: 0x0200"},
        {ActDrifting, &drifting, nullptr, "TModBus actuator actual data: drifting, per zone"},
        {ActDriftingMin, &driftingMin, nullptr, "TModBus actuator actual data: drifting minimum, per zone"},
        {ActDriftingMax, &driftingMax, nullptr, "TModBus actuator actual data: drifting maximum, per zone"},
        {ActOpenLimit, &openLimit, nullptr, "TModBus actuator actual data: open limit, per zone"},
        {ActOpenLimitMin, &openLimitMin, nullptr,
         "TModBus actuator actual data: open limit minimum, per zone"},
        {ActOpenLimitMax, &openLimitMax, nullptr,
         "TModBus actuator actual data: open limit maximum, per zone"},
        {ActDriftInAutoReset, &driftInAutoReset, nullptr,
         "TModBus actuator actual data: drift in autoreset, per zone"},
        {ActTemperature, nullptr, &temperature,
         "TModBus actuator actual data: slave board temperature, per zone"},
        {ActVoltage, nullptr, &voltage, "TModBus actuator actual data: slave board voltage, per zone"},
        {ActVoltageMin, nullptr, &voltageMin,
         "TModBus actuator actual data: slave board voltage minimum, per zone"},
    };
    for (const Row& row : rows) {
        if (row.ints)
            createTable(row.id, Kind::Reading, *row.ints, n, 1, row.description);
        else
            createTable(row.id, Kind::Reading, *row.doubles, n, 1, row.description);
    }
}

void TModBusInstance::publishScalar(Pub id, const QVariant& value)
{
    if (Publication* p = pubs[id])
        p->Update(value, 0, QString::fromLatin1(Publisher));
}

template <typename T> int TModBusInstance::updateChanges(Pub id, const T& value)
{
    BridgePublication* p = pubs[id];
    return p ? p->UpdateChanges(value, plugin->GetLocalPluginName(), &sameValue) : 0;
}

template <typename T> int TModBusInstance::updateChanges(Pub id, const QVarLengthArray<T, 256>& table)
{
    BridgePublication* p = pubs[id];
    return p ? p->UpdateChanges(table, 0, 0, plugin->GetLocalPluginName(), 2, &sameValue) : 0;
}
// The setting slots show a table in force again.
template int TModBusInstance::updateChanges<int>(Pub, const IntTable&);
template int TModBusInstance::updateChanges<double>(Pub, const DoubleTable&);

void TModBusInstance::publishCycleResults()
{
    // The take-over reads the positions the boards reported, before a simulation shows the
    // setpoints in their place: taken from there, the setpoints held before (all 0 at a first
    // load) would go out from the next cycle on and drive every zone away from where it stands.
    if (!setpointsTakenOver) {
        setpointsTakenOver = true;
        for (int z = 0; z < actPosition.size() && z < setPosition.size(); ++z)
            setPosition[z] = actPosition[z];
        // Setpoints that follow another plug-in's publication belong to that source: the
        // positions read would go on to it, over its own value. The link runs on with them.
        if (!followsItsSource(SetPosition))
            updateChanges(SetPosition, setPosition);
    }
    if (simulationMode)
        for (int z = 0; z < actPosition.size() && z < setPosition.size(); ++z)
            actPosition[z] = setPosition[z];
    const std::pair<Pub, IntTable*> oneShots[] = {{SetResetFaults, &resetFaults},
                                                  {SetZeroDrift, &zeroDrift},
                                                  {SetAutoResetManual, &autoResetManual},
                                                  {SetStartCalibration, &startCalibration},
                                                  {SetStopCalibration, &stopCalibration}};
    for (const auto& shot : oneShots) {
        for (int& v : *shot.second)
            v = 0;
        updateChanges(shot.first, *shot.second);
    }

    updateChanges(ActPosition, actPosition);
    const std::pair<Pub, const IntTable*> ints[] = {
        {ActStatusBits, &actStatusBits},
        {ActAvailability, &availability},
        {ActDoesNotCalibrate, &doesNotCalibrate},
        {ActCloseStopFault, &closeStopFault},
        {ActExtraPulsesFault, &extraPulsesFault},
        {ActOpenStopFault, &openStopFault},
        {ActGeneralFault, &generalFault},
        {ActCalibrationOn, &calibrationOn},
        {ActEceCommStatus, &eceCommStatus},
        {ActDriftAlarm, &driftAlarm},
        {ActNotCalibrated, &notCalibrated},
        {ActDrifting, &drifting},
        {ActDriftingMin, &driftingMin},
        {ActDriftingMax, &driftingMax},
        {ActOpenLimit, &openLimit},
        {ActOpenLimitMin, &openLimitMin},
        {ActOpenLimitMax, &openLimitMax},
        {ActDriftInAutoReset, &driftInAutoReset},
    };
    for (const auto& t : ints)
        updateChanges(t.first, *t.second);
    updateChanges(ActTemperature, temperature);
    updateChanges(ActVoltage, voltage);
    updateChanges(ActVoltageMin, voltageMin);
}

void TModBusInstance::logFailure(const QString& text)
{
    constexpr qint64 QuietMs = 60000; // a cycle that can never succeed repeats its line once a minute
    const qint64 now = clockFunction();
    if (groupTooLarge && lastFailureLogMs >= 0 && now - lastFailureLogMs < QuietMs)
        return;
    lastFailureLogMs = now;
    mbTrace("tarl::TModBusInstance::LinkPollCycleTriggered") << text;
}

} // namespace tarl
