#include "voithlvminstance.h"

#include "voithlvmtrace_p.h"

#include "bridge/bridgepublication.h"
#include "bridge/linkedsource.h"
#include "conversions/finitenumber.h"
#include "plugininterface.h"
#include "publishing/publicationarray.h"
#include "tarnsettings.h"

#include <QSettings>
#include <QTcpSocket>
#include <QTimer>
#include <QWriteLocker>

#include <cstdlib>
#include <ctime>

namespace tarl {

Q_LOGGING_CATEGORY(lcVoithLvm, "tarn.voithlvm")

namespace {

// Link settings: allowed ranges and the values that replace anything outside them.
constexpr int PollCycleMin = 500;
constexpr int PollCycleMax = 30000;
constexpr int PollCycleDefault = 5000;
constexpr int LinkTimeoutMin = 1000;
constexpr int LinkTimeoutMax = 60000;
constexpr int LinkTimeoutDefault = 10000;
constexpr int FastPollingMs = 10;
constexpr int HeartBeatMs = 1000;
// How long going away may wait for the last written command to leave.
constexpr int UnloadFlushMs = 1000;

const char* const PrefixSettingsName = "TarnPlugins";
const char* const PrefixKey = "VoithLVM.Prefix";
const char* const DefaultPrefixWord = "VoithLVM";

// Whether a link-settings value can name a device server: a text (an empty one names none and
// never connects, as does a value of no kind); a number or a switch is no address and port.
bool namesADeviceServer(const QVariant& v)
{
    return v.isNull() || v.userType() == QMetaType::QString || v.userType() == QMetaType::QByteArray;
}

// Whether a requested value is exactly the int the link took from it.
bool heldAsInt(const QVariant& requested, int inForce)
{
    return requested.userType() == QMetaType::Int && requested.toInt() == inForce;
}

} // namespace

VoithLvmInstance::VoithLvmInstance(PluginInterface* owner, const QString& instanceName)
    : QObject(nullptr), VoithLvmWyland(this), plugin(owner), prefix(instanceName)
{
    lvmTrace("tarl::VoithLvmInstance::VoithLvmInstance")
        << plugin->GetLocalPluginName() << QLatin1Char('<') + instanceName + QLatin1Char('>');

    QString word;
    {
        TarnSettings settings(QString::fromLatin1(PrefixSettingsName));
        word = settings.scfg()->value(QString::fromLatin1(PrefixKey)).toString();
    }
    if (word.isEmpty())
        word = QString::fromLatin1(DefaultPrefixWord);
    prefix += QLatin1Char('.') + word;

    std::srand(unsigned(std::time(nullptr)));

    createLinkPublications();
    SetNbrZones(nbrZones);
    CreateSetupPublications(nbrZones);

    TarnVArray items;
    for (BridgePublication* p : publications)
        items.append(p->getName());
    if (BridgePublication* p = createPublication(
            QStringLiteral(".Setup.Items"), items,
            QStringLiteral("Voith LVM actuator: setup items required for this plugin"), false, true, 2, 3))
        p->Update(items, 0, QStringLiteral("publisher"));

    createStatusPublications();
    CreateActualPublications(nbrZones);
    if (IsWylandSystem())
        CreateWylandPublications(nbrZones);
    startLink();
}

void VoithLvmInstance::createLinkPublications()
{
    TarnVArray v;
    v.append(QStringLiteral("127.0.0.1:%1").arg(DefaultPort));
    BridgePublication* p = createPublication(
        QStringLiteral(".Link.Settings"), v,
        QStringLiteral(
            "Voith LVM actuator: link IP address/port for StarTech or MOXA TCP/RS232C/RS422/RS485 device"),
        true, true, 1, 1);
    if (p) {
        TarnVArray now;
        p->RequestData(now, 0, 0);
        const QVariant stored = now.value(0);
        if (namesADeviceServer(stored)) {
            linkSettings = stored.toString();
        } else {
            // A number or a switch read as text would be the address "5" or "true", looked up
            // and connected to as a host name: the device server as delivered is taken instead.
            linkSettings = v[0].toString();
            lvmTrace("tarl::VoithLvmInstance::VoithLvmInstance")
                << QStringLiteral("Voith LVM actuator: the stored link settings %1 name no device server, %2 taken")
                       .arg(stored.toString(), linkSettings);
        }
        // Written over whatever stood there: Qt would call a switch equal to any text.
        if (namesADeviceServer(stored))
            p->UpdateChanges(now, 0, 0, QVariant(), 2);
        else
            p->Update(QVariant(linkSettings), 0, QStringLiteral("publisher"));
        nextLinkSettings = linkSettings;
        connect(p, &Publication::RequestedUpdateCompleted, this,
                [this](TarnVArray values, int index, QVariant) { checkNextLinkSettings(values, index); });
    }
    lvmTrace("tarl::VoithLvmInstance::VoithLvmInstance")
        << QStringLiteral("Voith LVM actuator: link settings IP:port : %1").arg(linkSettings);

    p = createPublication(
        QStringLiteral(".Link.PollCycle"), TarnVArray{QVariant(pollCycle)},
        QStringLiteral("Voith LVM actuator: polling cycle time [ms], determines the global actuator polling"),
        true, true, 1, 1);
    if (p) {
        connect(p, &Publication::RequestedUpdateCompleted, this, &VoithLvmInstance::UpdateLinkPollCycle);
        TarnVArray now;
        p->RequestData(now, 0, 0);
        UpdateLinkPollCycle(now, 0, QString());
    }
    p = createPublication(
        QStringLiteral(".Link.Timeout"), TarnVArray{QVariant(linkTimeout)},
        QStringLiteral("Voith LVM actuator: link timeout [ms], determines receive timeout checking when "
                       "waiting for a reply from the actuators"),
        true, true, 1, 1);
    if (p) {
        connect(p, &Publication::RequestedUpdateCompleted, this, &VoithLvmInstance::UpdateLinkTimeout);
        TarnVArray now;
        p->RequestData(now, 0, 0);
        UpdateLinkTimeout(now, 0, QString());
    }

    p = createPublication(QStringLiteral(".Setup.ActuatorSystem"), TarnVArray{QVariant(actuatorSystem)},
                          QStringLiteral("Voith LVM actuator setup data: actuator system type"), true, true,
                          1, 1);
    if (p) {
        QVariant now;
        p->RequestData(now, 0);
        // A stored number beyond int is outside the range too: Qt would keep its low bits. So is
        // a fraction: rounded, 9.6 would name another actuator system with its own commands. And
        // so is a switch (Qt reads it as 0 or 1).
        int system = 0;
        const bool ok = ToWholeInt(now, system);
        actuatorSystem =
            (ok && system >= LVM46ModuleJet && system <= WylandSystem2) ? system : LVM47ModuleJet;
        p->UpdateChanges(actuatorSystem, QVariant());
        nextActuatorSystem = actuatorSystem;
        // The poll cycle was read before the system was known: a Wyland simulation moves its
        // actuators per poll by the cycle in force, not by the initial one.
        if (IsWylandSystem())
            simulationPollCycle = pollCycle;
        connect(p, &Publication::RequestedUpdateCompleted, this,
                [this](TarnVArray values, int index, QVariant) {
                    checkNextLoadSetting(QStringLiteral(".Setup.ActuatorSystem"), values, index);
                });
    }

    switch (actuatorSystem) {
    case VAM_SprayActuators:
        infoCommands = {ReadActuatorSpeed, ReadActuatorVoltage, ReadActuatorTemperature, ReadMasterConfig};
        configCommands = {ReadActuatorSpeed, ReadOperationMode, ReadVersionInfo};
        break;
    case VAM_ThermActuators:
    case VAM_IRActautors:
        infoCommands = {ReadMasterStatus, ReadActuatorVoltage, ReadActuatorTemperature};
        configCommands = {ReadMasterStatus,   ReadMasterConfig,    ReadVersionInfo,         ReadActuatorSpeed,
                          ReadOperationMode,  ReadTriggerDelay,    ReadCycleValue,          ReadHeatingTime,
                          ReadSupplyFrequenz, ReadActuatorVoltage, ReadActuatorTemperature, ReadWaveRatio};
        break;
    case VAM_LCD1Actuators:
    case VAM_LCD2Actuators:
        infoCommands = {ReadActuatorSpeed,    ReadActuatorVoltage, ReadActuatorTemperature,
                        MeasureMotorCurrents, ReadMotorCurrents,   ReadMasterConfig};
        configCommands = {ReadActuatorSpeed, ReadEncoderMode, ReadMaxPosition, ReadVersionInfo};
        break;
    default:
        infoCommands = {MeasureMotorCurrents,    ReadLaggingMax,    ReadActuatorSpeed, ReadActuatorVoltage,
                        ReadActuatorTemperature, ReadMotorCurrents, ReadEncoderMode};
        configCommands = {ReadPositionOffsPlus,  ReadPositionOffsMinus, ReadPositionOffsBlock,
                          ReadAdConverterOffset, ReadAdConverterSlope,  ReadTemperatureMax,
                          ReadActuatorNumber,    ReadTimeCode,          ReadVersionInfo};
        break;
    }
    if (actuatorSystem == SA20Actuators)
        ballValveCalibrationValue = 80;
    modulesPerRack = (actuatorSystem >= VAM_SprayActuators && actuatorSystem <= VAM_IRActautors) ? 4 : 1;
    zonesPerRack = 8 * modulesPerRack;

    p = createPublication(QStringLiteral(".Setup.NbrZones"), TarnVArray{QVariant(nbrZones)},
                          QStringLiteral("Voith LVM actuator setup data: link's number of zones"), true, true,
                          1, 1);
    if (p) {
        QVariant now;
        p->RequestData(now, 0);
        // Only a whole number counts zones: a fraction is no count, rounded it would add one, and
        // a switch Qt would read as a single zone.
        int zones = 0;
        const bool ok = ToWholeInt(now, zones);
        const int max = IsRackSystem() ? MaxRackZones : MaxZones;
        nbrZones = (ok && zones >= 1 && zones <= max) ? zones : 10;
        // A Wyland master has 16 slaves of 8 zones; a larger count is cut to what it can serve.
        if (IsWylandSystem() && ok && zones > MaxWylandZones)
            nbrZones = MaxWylandZones;
        p->UpdateChanges(nbrZones, QVariant());
        nextNbrZones = nbrZones;
        connect(p, &Publication::RequestedUpdateCompleted, this,
                [this](TarnVArray values, int index, QVariant) {
                    checkNextLoadSetting(QStringLiteral(".Setup.NbrZones"), values, index);
                });
    }
    lvmTrace("tarl::VoithLvmInstance::VoithLvmInstance")
        << QStringLiteral("Voith LVM actuator: number of zones: %1").arg(nbrZones);
    nbrRacks = (nbrZones + zonesPerRack - 1) / zonesPerRack;
}

// The actuator system and the number of zones are taken at the next load only. A request the
// next load would refuse (out of range, a fraction, a text) is refused now, with the value the
// next load is to take written back: stored, it would otherwise start the link next time with
// the defaults, another system's commands or another zone count.
void VoithLvmInstance::checkNextLoadSetting(const QString& name, const TarnVArray& values, int index)
{
    if (index != 0 || values.size() != 1)
        return;
    BridgePublication* p = publication(name);
    if (!p)
        return;
    const bool system = name == QLatin1String(".Setup.ActuatorSystem");
    int& next = system ? nextActuatorSystem : nextNbrZones;
    int v = 0;
    // A switch is no system or count: Qt would read it as 0 or 1.
    bool ok = ToWholeInt(values[0], v);
    if (system) {
        ok = ok && v >= LVM46ModuleJet && v <= WylandSystem2;
        // The zone count waiting for the next load must fit the system that load takes: a rack
        // count beyond what other systems serve would start it with 10 zones without a word.
        const bool rack = v >= VAM_SprayActuators && v <= VAM_LCD2Actuators;
        if (ok && !rack && nextNbrZones > MaxZones) {
            ok = false;
            lvmTrace("tarl::VoithLvmInstance::checkNextLoadSetting")
                << QStringLiteral("Voith LVM actuator: system %1 serves at most %2 zones, %3 are set; "
                                  "reduce the number of zones first")
                       .arg(v)
                       .arg(MaxZones)
                       .arg(nextNbrZones);
        }
    } else {
        const bool rack = nextActuatorSystem >= VAM_SprayActuators && nextActuatorSystem <= VAM_LCD2Actuators;
        ok = ok && v >= 1 && v <= (rack ? MaxRackZones : MaxZones);
    }
    if (ok) {
        next = v;
        if (values[0].userType() == QMetaType::Int)
            return;
    } else {
        lvmTrace("tarl::VoithLvmInstance::checkNextLoadSetting")
            << QStringLiteral("Voith LVM actuator: %1 %2 refused, %3 is taken at the next load")
                   .arg(name, values[0].toString(), QString::number(next));
    }
    // A setting linked to another plug-in's publication is left to that source: the value
    // written back would be sent on to it, over the value the source holds.
    if (!linkedToASource(p))
        p->UpdateChanges(next, QVariant());
}

// The link settings are taken at the next load only. A request that names no device server (a
// number, a switch) is refused now, with the text the next load is to take written back: stored,
// it would be that load's host name.
void VoithLvmInstance::checkNextLinkSettings(const TarnVArray& values, int index)
{
    if (index != 0 || values.size() != 1)
        return;
    BridgePublication* p = publication(QStringLiteral(".Link.Settings"));
    if (!p)
        return;
    if (namesADeviceServer(values[0])) {
        nextLinkSettings = values[0].toString();
        return;
    }
    lvmTrace("tarl::VoithLvmInstance::checkNextLinkSettings")
        << QStringLiteral("Voith LVM actuator: .Link.Settings %1 refused, %2 is taken at the next load")
               .arg(values[0].toString(), nextLinkSettings);
    // A setting linked to another plug-in's publication is left to that source.
    if (!linkedToASource(p))
        p->Update(QVariant(nextLinkSettings), 0, QStringLiteral("publisher"));
}

void VoithLvmInstance::createStatusPublications()
{
    // The line status and the heart beat are the link's alone: it writes them only when its line
    // changes, so a value a client or another plug-in wrote would stand for the line's own (a
    // line that is down shown connected, a beat counted by a watchdog) until then.
    const bool acceptRequests = false;
    createPublication(
        QStringLiteral(".Link.Connected"), TarnVArray{QVariant(linkConnected)},
        QStringLiteral("Voith LVM actuator: link status of StarTech or MOXA TCP/RS232C/RS422/RS485 device"),
        acceptRequests, false, 2, 3);
    createPublication(
        QStringLiteral(".Link.HeartBeat"), TarnVArray{QVariant(heartBeatCount)},
        QStringLiteral(
            "Voith LVM actuator: link heart beat, increments every second and wraps around at 100"),
        acceptRequests, false, 2, 3);
    TarnVArray alarms;
    FillVArray(alarms, AlarmDataSize, 0);
    BridgePublication* alarmPublication = createPublication(
        QStringLiteral(".AlarmData"), alarms,
        QStringLiteral("Voith LVM actual data: alarm data with fixed assignments for all actuator alarms, "
                       "0 = general alarms, 1-500 = zone alarms, 501-564 = controller alarms, 565-599 = "
                       "spare alarms"),
        true, false, 2, 3);
    // The alarms are the link's report as well: one written from outside is shown as held.
    if (alarmPublication)
        connect(alarmPublication, &Publication::RequestedUpdateCompleted, this,
                [this] { restateActual(QStringLiteral(".AlarmData")); });
}

void VoithLvmInstance::startLink()
{
    socket = new QTcpSocket(this);
    connect(socket, &QTcpSocket::connected, this, &VoithLvmInstance::ConnectedSlot);
    connect(socket, &QTcpSocket::disconnected, this, &VoithLvmInstance::DisconnectedSlot);
    connect(socket, &QTcpSocket::readyRead, this, &VoithLvmInstance::ReadyReadSlot);

    reconnectTimer = new QTimer(this);
    connect(reconnectTimer, &QTimer::timeout, this, &VoithLvmInstance::ReconnectTimerTriggered);
    reconnectTimer->start(ReconnectPeriodMs);
    ReconnectTimerTriggered();

    receiveTimer = new QTimer(this);
    receiveTimer->setSingleShot(true);
    connect(receiveTimer, &QTimer::timeout, this, &VoithLvmInstance::ReceiveTimeoutTriggered);
    receiveTimer->start(linkTimeout);

    responseWaitTimer = new QTimer(this);
    responseWaitTimer->setSingleShot(true);
    connect(responseWaitTimer, &QTimer::timeout, this, &VoithLvmInstance::ResponseWaitTriggered);

    pollTimer = new QTimer(this);
    connect(pollTimer, &QTimer::timeout, this, &VoithLvmInstance::LinkPollCycleTriggered);
    pollTimer->start(pollCycle);

    if (!IsWylandSystem()) {
        fastPollingTimer = new QTimer(this);
        connect(fastPollingTimer, &QTimer::timeout, this, &VoithLvmInstance::FastPollingTriggered);
        fastPollingTimer->start(FastPollingMs);
        heartBeatTimer = new QTimer(this);
        connect(heartBeatTimer, &QTimer::timeout, this, &VoithLvmInstance::LinkHeartBeatTriggered);
        heartBeatTimer->start(HeartBeatMs);
    }
}

VoithLvmInstance::~VoithLvmInstance()
{
    lvmTrace("tarl::VoithLvmInstance::~VoithLvmInstance")
        << plugin->GetLocalPluginName() << QLatin1Char('<') + prefix + QLatin1Char('>');
    // A command written in the same turn (a setpoint just taken) would otherwise wait for an
    // event loop this socket no longer gets, and go with it.
    if (socket && socket->state() == QAbstractSocket::ConnectedState) {
        socket->flush();
        if (socket->bytesToWrite() > 0)
            socket->waitForBytesWritten(UnloadFlushMs);
    }
    if (socket && socket->state() != QAbstractSocket::UnconnectedState)
        socket->close();
    for (QTimer* t :
         {heartBeatTimer, fastPollingTimer, pollTimer, receiveTimer, reconnectTimer, responseWaitTimer})
        if (t)
            disconnect(t, &QTimer::timeout, this, nullptr);
    linkConnected = false;
    if (socket) {
        disconnect(socket, nullptr, this, nullptr);
        delete socket;
        socket = nullptr;
    }
    if (BridgePublication* p = publication(QStringLiteral(".Link.Connected")))
        p->Update(QVariant(false), 0, QStringLiteral("publisher"));
    heartBeatCount = 0;
    if (BridgePublication* p = publication(QStringLiteral(".Link.HeartBeat")))
        p->Update(QVariant(0), 0, QStringLiteral("publisher"));
    qDeleteAll(publications);
    publications.clear();
    byName.clear();
}

BridgePublication* VoithLvmInstance::createPublication(const QString& name, const TarnVArray& defaults,
                                                       const QString& text, bool autoUpdate, bool track,
                                                       int propertyAction, int valueAction)
{
    TarnVArray values = defaults;
    UserDataProperty property(text, defaults.size(), 1,
                              defaults.isEmpty() ? QVariant::Invalid : QVariant::Type(defaults[0].userType()),
                              true);
    const auto propertyMode = TarnQSqlDatabase::PropertyAction(propertyAction);
    const auto valueMode = TarnQSqlDatabase::ValueAction(valueAction);
    BridgePublication* p = new BridgePublication(plugin, nullptr, name, property, values, autoUpdate, track,
                                                 prefix, propertyMode, valueMode);
    // A change reaching past the last zone (or past a single setting) is taken for the elements it
    // names and no further: elements past the end would stand for nothing, yet every window would
    // show them until the next start.
    p->setRequestsPastTheEnd(Publication::PastTheEnd::KeepInside);
    publications.append(p);
    byName.insert(name, p);
    return p;
}

void VoithLvmInstance::setReconnectPeriod(int ms)
{
    if (reconnectTimer)
        reconnectTimer->start(ms);
}

void VoithLvmInstance::ParseLinkSettings(const QString& settings, QString& host, quint16& port)
{
    const int colon = settings.indexOf(QLatin1Char(':'));
    if (colon < 0) {
        host = settings;
        port = DefaultPort;
        return;
    }
    host = settings.left(colon);
    bool ok = false;
    const uint value = settings.mid(colon + 1).toUInt(&ok, 10);
    port = (ok && value <= 65535) ? quint16(value) : 0;
}

void VoithLvmInstance::ReconnectTimerTriggered()
{
    if (!socket || !publication(QStringLiteral(".Link.Settings")) || linkConnected ||
        linkSettings.isEmpty() || socket->state() != QAbstractSocket::UnconnectedState)
        return;
    QString host;
    quint16 port = 0;
    ParseLinkSettings(linkSettings, host, port);
    lvmTrace("tarl::VoithLvmInstance::ReconnectTimerTriggered") << "connecting to IP:port" << linkSettings;
    socket->connectToHost(host, port, QIODevice::ReadWrite);
}

void VoithLvmInstance::ConnectedSlot()
{
    {
        // What the last connection left unfinished would prefix the first reply of this one.
        QWriteLocker locker(&linkLock);
        receiveBuffer.clear();
        skipToLineFeed = false;
        frameOpen.Set(false);
    }
    // The silence the receive timer counts belongs to the line that went away; a frame it cut
    // off would otherwise run out as a receive time-out early in this connection's exchanges.
    // The Wyland sequencer restarts it itself on the link's connected event.
    if (!IsWylandSystem() && receiveTimer)
        receiveTimer->start(linkTimeout);
    linkConnected = true;
    lvmTrace("tarl::VoithLvmInstance::ConnectedSlot") << "connected to IP:port" << linkSettings;
    if (BridgePublication* p = publication(QStringLiteral(".Link.Connected")))
        p->Update(QVariant(true), 0, QStringLiteral("publisher"));
    if (IsWylandSystem())
        WylandEventSequencer(1);
}

void VoithLvmInstance::DisconnectedSlot()
{
    // Frames sent and not yet answered went with the line: their answers never come on the next
    // connection. Left to the time-outs, the replies of the next exchanges could keep the receive
    // timer from running out, and a set-up that went into the void would count as done.
    const bool exchangeCut = linkConnected && !IsWylandSystem() && unansweredSince.isValid();
    linkConnected = false;
    lvmTrace("tarl::VoithLvmInstance::DisconnectedSlot") << "disconnected from IP:port" << linkSettings;
    if (BridgePublication* p = publication(QStringLiteral(".Link.Connected")))
        p->Update(QVariant(false), 0, QStringLiteral("publisher"));
    if (exchangeCut)
        ReceiveTimeoutTriggered();
    if (IsWylandSystem())
        WylandEventSequencer(2);
}

void VoithLvmInstance::ReadyReadSlot()
{
    if (!socket || !linkConnected)
        return;
    const QByteArray bytes = socket->readAll();
    for (char c : bytes)
        ByteReceivedFromDevice(c);
}

bool VoithLvmInstance::WriteToSocket(const QByteArray& data)
{
    if (!data.isEmpty() && !unansweredSince.isValid())
        unansweredSince.start();
    if (!socket || !linkConnected || data.isEmpty())
        return false;
    // A server that stops reading would have every command kept here without end, and the link
    // would never learn that the ring is out of reach: the connection is ended and made again.
    if (socket->bytesToWrite() + data.size() > MaxUnsentBytes) {
        lvmTrace("tarl::VoithLvmInstance::WriteToSocket")
            << QStringLiteral("the device server has not taken %1 bytes, ending the connection")
                   .arg(socket->bytesToWrite());
        // The disconnected notice marks the link down; the reconnect timer makes it again.
        socket->abort();
        if (linkConnected)
            DisconnectedSlot();
        return false;
    }
    return socket->write(data) == data.size();
}


void VoithLvmInstance::LinkHeartBeatTriggered()
{
    if (!linkConnected || !replyReceived || !actuatorsReady)
        return;
    if (++heartBeatCount > HeartBeatMax)
        heartBeatCount = 0;
    if (BridgePublication* p = publication(QStringLiteral(".Link.HeartBeat")))
        p->Update(QVariant(heartBeatCount), 0, QStringLiteral("publisher"));
}

void VoithLvmInstance::LinkPollCycleTriggered()
{
    pollDue.Set(true);
    if (IsWylandSystem())
        WylandEventSequencer(3);
}

void VoithLvmInstance::UpdateLinkPollCycle(TarnVArray values, int index, QVariant)
{
    if (index < 0)
        return;
    lvmTrace("tarl::VoithLvmInstance::UpdateLinkPollCycle") << "update triggered..";
    if (index != 0 || values.size() != 1)
        return;
    // An empty value (a request without a value, a stored NULL) names no period: the one in force
    // stays and is written back below, where reading it as 0 would put the default in its place.
    // A number beyond int lies outside the range too (Qt would keep its low bits); text that is
    // no number reads as 0.
    if (!values[0].isNull() && !ToFiniteInt(values[0], pollCycle))
        pollCycle = 0;
    const bool outOfRange = pollCycle < PollCycleMin || pollCycle > PollCycleMax;
    if (outOfRange)
        pollCycle = PollCycleDefault;
    // Written back too when asked for in another form (a fraction, a text): the publication
    // would otherwise go on showing, and storing, that form beside the int in force.
    if (outOfRange || !heldAsInt(values[0], pollCycle)) {
        // A setting linked to another plug-in's publication is left to that source: the value
        // written back would be sent on to it, over the value the source holds.
        BridgePublication* p = publication(QStringLiteral(".Link.PollCycle"));
        if (p && !linkedToASource(p))
            p->Update(QVariant(pollCycle), 0, QStringLiteral("publisher"));
    }
    if (IsWylandSystem())
        simulationPollCycle = pollCycle;
    // Setting the interval restarts the timer: the period in force written again (by a window
    // or a script, over and over) would hold the poll back for as long as the writes come.
    if (pollTimer && pollTimer->interval() != pollCycle)
        pollTimer->setInterval(pollCycle);
    lvmTrace("tarl::VoithLvmInstance::UpdateLinkPollCycle")
        << QStringLiteral("Voith LVM actuator: link poll cycle: %1").arg(pollCycle);
}

void VoithLvmInstance::UpdateLinkTimeout(TarnVArray values, int index, QVariant)
{
    if (index < 0)
        return;
    lvmTrace("tarl::VoithLvmInstance::UpdateLinkTimeout") << "update triggered..";
    if (index != 0 || values.size() != 1)
        return;
    // An empty value (a request without a value, a stored NULL) names no period: the one in force
    // stays and is written back below, where reading it as 0 would put the default in its place.
    // A number beyond int lies outside the range too (Qt would keep its low bits); text that is
    // no number reads as 0.
    if (!values[0].isNull() && !ToFiniteInt(values[0], linkTimeout))
        linkTimeout = 0;
    const bool outOfRange = linkTimeout < LinkTimeoutMin || linkTimeout > LinkTimeoutMax;
    if (outOfRange)
        linkTimeout = LinkTimeoutDefault;
    // Written back too when asked for in another form (a fraction, a text): the publication
    // would otherwise go on showing, and storing, that form beside the int in force.
    if (outOfRange || !heldAsInt(values[0], linkTimeout)) {
        // A setting linked to another plug-in's publication is left to that source: the value
        // written back would be sent on to it, over the value the source holds.
        BridgePublication* p = publication(QStringLiteral(".Link.Timeout"));
        if (p && !linkedToASource(p))
            p->Update(QVariant(linkTimeout), 0, QStringLiteral("publisher"));
    }
    lvmTrace("tarl::VoithLvmInstance::UpdateLinkTimeout")
        << QStringLiteral("Voith LVM actuator: link timeout: %1").arg(linkTimeout);
}

void VoithLvmInstance::InitZoneArrays()
{
    const int n = nbrZones;
    const int racks = nbrRacks;
    FillZoneArray(zoneResponding, n, false);
    FillZoneArray(zoneRespondingPrev, n, false);
    FillZoneArray(zonePresent, IsRackSystem() ? MaxRackZones : MaxZones, false);
    FillZoneArray(zoneRebooted, n, false);
    FillZoneArray(zoneInitRequired, n, false);
    FillZoneArray(zoneDownloadOk, n, false);
    FillZoneArray(positioningState, n, 0);
    FillZoneArray(writePositionDone, n, false);
    FillZoneArray(initPending, n, false);
    FillZoneArray(initMissingCount, n, 0);
    FillZoneArray(modeDisableApplied, n, false);
    FillZoneArray(modeEnableWaiting, n, false);
    FillZoneArray(targetPosition, n, 0.0);
    FillZoneArray(lastTargetPosition, n, 0.0);
    FillZoneArray(setpointConfirmed, n, false);
    FillZoneArray(thermModelSeeded, n, false);
    FillZoneArray(positionRead, n, false);
    FillZoneArray(setpointFromNextRead, n, false);
    FillZoneArray(lvdtRead, n, 0);
    FillZoneArray(commandTaken, n, -1);
    FillZoneArray(setLaggingMax, n, 0.1);
    FillZoneArray(setUseEncoder, n, true);
    FillZoneArray(sentUseEncoder, n, true);
    FillZoneArray(setSpeed, IsRackSystem() ? 1 : n, 200);
    FillZoneArray(setInitSpeed, n, 200);
    FillZoneArray(setMotorCurrent, n, 100.0);
    FillZoneArray(sentMotorCurrent, n, 100.0);
    FillZoneArray(motorCurrentAnswered, n, true);
    FillZoneArray(setTemperatureLimit, n, 55.0);
    FillZoneArray(setSerialNumber, n, 0);
    FillZoneArray(setLvdtModeEnable, n, true);
    FillZoneArray(setDifferenceMax, n, 1.0);
    FillZoneArray(setRotationRange, n, 0);
    FillZoneArray(setTriggerDelay, n, 0);
    FillZoneArray(actStatusBits, n, 0);
    FillZoneArray(actInitStatus, n, int(InitStatusClear));
    FillZoneArray(actLaggingMax, n, 0.1);
    FillZoneArray(actEncoderUsed, n, true);
    FillZoneArray(actSpeed, n, 200);
    FillZoneArray(actCurrentPhase1, n, 0.0);
    FillZoneArray(actCurrentPhase2, n, 0.0);
    FillZoneArray(actVoltage, n, 0.0);
    FillZoneArray(actVersionROM, n, QStringLiteral("?.??"));
    FillZoneArray(actVersionRAM, n, QStringLiteral("?.??"));
    FillZoneArray(actTimeCode, n, QStringLiteral("???????"));
    FillZoneArray(actSerialNumber, n, 0);
    FillZoneArray(actPositionOffsLow, n, 0.0);
    FillZoneArray(actPositionOffsHigh, n, 0.0);
    FillZoneArray(actPositionOffsBlock, n, 0.0);
    FillZoneArray(actTemperatureLimit, n, 0.0);
    FillZoneArray(actADConverterSlope, n, 0.0);
    FillZoneArray(actADConverterOffset, n, 0.0);
    FillZoneArray(actActuatorNumber, n, 0);
    FillZoneArray(actLvdtPosition, n, 0.0);
    FillZoneArray(actLvdtRawPosition, n, 0.0);
    FillZoneArray(actLvdtOffset, n, 0.0);
    FillZoneArray(actLvdtSlope, n, 0.0);
    FillZoneArray(actLvdtSetup, n, 0.0);
    FillZoneArray(actRotationRange, n, 0);
    FillZoneArray(actTriggerDelay, n, 0);
    FillZoneArray(actWaveRatio, n, 0.0);
    FillZoneArray(actSupplyFrequency, n, 0);
    FillZoneArray(actMasterStatus, racks, 0);
    FillZoneArray(actMasterVersion, racks, QStringLiteral("?.??"));
    FillZoneArray(actMasterSerialNbr, racks, 0);
    // Rack types are kept across a re-initialisation; new racks start without one.
    actMasterRackType.resize(qMax(0, racks));
    VoithLvmWyland::InitZoneArrays();
}




} // namespace tarl
