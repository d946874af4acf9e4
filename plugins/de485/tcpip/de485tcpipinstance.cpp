#include "de485tcpipinstance.h"

#include "de485tcpip.h"
#include "de485trace_p.h"
#include "scannerinterface.h"
#include "transceiver2.h"

#include "bridge/bridgepublication.h"
#include "bridge/linkedsource.h"
#include "conversions/finitenumber.h"
#include "publication.h"
#include "publishing/publicationarray.h"

#include <QDateTime>
#include <QTimer>

#include <cmath>
#include <cstdlib>
#include <limits>

namespace de485 {

namespace {

// How a setting is kept in the plug-in's database.
enum Storage {
    Stored,         // description, dimensions and values from the database; every update kept
    StoredCodeDims, // as Stored, but the dimensions are the code's (they follow banks, zones, lines)
    NotStored,      // no value table: starts from its default at every load
    LinkState       // as NotStored, and written by the link alone: the state of its lines, which
                    // a request from outside would show for lines it does not describe
};

const QString Publisher = QStringLiteral("publisher");

// The private address a serial-device server answers on out of the box.
const QString DefaultServerAddress = QStringLiteral("192.168.127.254");
// The value of ".Link.Settings" element 0 that selects the echo service of this host.
const QString EchoServiceSetting = QStringLiteral("127.0.0.1:7");

tarl::UserDataProperty describe(TarnVArray& values, const QVariant& def, const QString& text, int rows,
                                int columns)
{
    tarl::UserDataProperty property;
    tarl::InitPublicationArrayVariant(values, def, property, text, rows, columns, true, 0);
    return property;
}

// A stored whole number held to lo .. hi; a whole number beyond int lies beyond the bound on its
// side (Qt would keep its low bits, some number inside). False when it is no whole finite number:
// Qt would round a fraction to a system type, count or limit nobody stored.
bool storedBounded(const QVariant& v, int lo, int hi, int& out)
{
    // A NULL read back from the store is no number: Qt would read it as 0. Nor is a switch (a
    // client's true or false taken while the link ran): Qt would read it as 1 or 0.
    if (v.isNull() || v.userType() == QMetaType::Bool)
        return false;
    int i = 0;
    if (tarl::ToWholeInt(v, i)) {
        out = qBound(lo, i, hi);
        return true;
    }
    double d = 0.0;
    if (!tarl::ToFiniteReal(v, d) || d != std::floor(d))
        return false;
    if (d < double(std::numeric_limits<int>::min()))
        out = lo;
    else if (d > double(std::numeric_limits<int>::max()))
        out = hi;
    else
        out = qBound(lo, int(d), hi);
    return true;
}

// Whether a stored value is a number, finite or not, that a rule has refused.
bool isNumber(const QVariant& v)
{
    bool ok = false;
    v.toDouble(&ok);
    return ok || tarl::HoldsNonFinite(v);
}

// A stored switch: a bool, a number (0 is off) or the text true, false, 1 or 0. Any other text
// leaves the switch off, as it starts: Qt would read "off" or "no" as on.
bool storedSwitch(const QVariant& v)
{
    bool on = false;
    return tarl::ToSwitch(v, on) && on;
}

// A setting the link reads only at its next load keeps what a request leaves in it until then:
// every window shows it, the database keeps it, and that load finds it. A value of another type
// would stand there for one the link does not use (a word as the dead band, a switch as the zone
// count, NaN as a limit): such a request is refused, and the value in force stays.
class ReadAtLoadSetting : public BridgePublication {
public:
    ReadAtLoadSetting(DE485TcpIpInstance* owner, int type, tarl::PluginInterface* plugin, QString name,
                      tarl::UserDataProperty property, TarnVArray& values, bool autoTrack, QString prefix,
                      tarl::TarnQSqlDatabase::PropertyAction propertyAction,
                      tarl::TarnQSqlDatabase::ValueAction valueAction)
        : BridgePublication(plugin, nullptr, name, property, values, true, autoTrack, prefix, propertyAction,
                            valueAction, owner),
          owner(owner), type(type)
    {
    }

    bool UserRequestAutoUpdate(TarnVArray& values, int index, QVariant userData) override
    {
        if (!BridgePublication::UserRequestAutoUpdate(values, index, userData))
            return false;
        TarnVArray typed = values;
        for (QVariant& v : typed) {
            const QVariant given = v;
            if (!takes(v)) {
                deWarning(owner->GetLogHeader())
                    << QStringLiteral("'%1' refuses '%2': no value of type %3; %4 stays in force")
                           .arg(getName(), given.toString(), QLatin1String(QMetaType::typeName(type)),
                                inForce(index));
                return false;
            }
        }
        values = typed;
        return true;
    }

private:
    bool takes(QVariant& v) const
    {
        if (type == QMetaType::QString)
            return tarl::ConvertWithoutLoss(v, type);
        // An empty value Qt reads as 0 or off.
        if (!v.isValid() || v.isNull())
            return false;
        qlonglong low = 0;
        qulonglong high = 0;
        const bool number = type == QMetaType::Double || tarl::IntegerTypeRange(type, low, high);
        // Qt reads a switch as 1 or 0 and calls that a conversion.
        if (number && !tarl::IsNumberKind(v))
            return false;
        return tarl::ConvertWithoutLoss(v, type) && !(number && tarl::HoldsNonFinite(v));
    }
    QString inForce(int index)
    {
        QVariant held;
        return RequestData(held, index) == 1 ? held.toString() : QString();
    }

    DE485TcpIpInstance* owner;
    int type;
};

QString dbl(double value)
{
    return QString::number(value, 'g', 6);
}

QString boolText(bool value)
{
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

} // namespace

DE485TcpIpInstance::DE485TcpIpInstance(DE485TcpIp* owner, const QString& instanceName)
    : QObject(nullptr), plugin(owner)
{
    pollTimer = new QTimer(this);
    sequenceWatchdog = new QTimer(this);
    sequenceWatchdog->setSingleShot(true);
    connect(sequenceWatchdog, &QTimer::timeout, this, &DE485TcpIpInstance::sequenceWatchdogExpired);

    logHeader = plugin->GetLocalPluginName().toLatin1() + ':';
    prefix = instanceName + QStringLiteral(".DE485");
    std::srand(unsigned(QDateTime::currentSecsSinceEpoch()));

    createSettings();

    connect(pollTimer, &QTimer::timeout, this, &DE485TcpIpInstance::SlotPollCycleTriggered);
    pollTimer->start(FirstPollDelayMs);
}

DE485TcpIpInstance::~DE485TcpIpInstance()
{
    delete pollTimer;
    pollTimer = nullptr;
    delete sequenceWatchdog;
    sequenceWatchdog = nullptr;
    for (TransCeiver2* line : transceivers)
        delete line;
    transceivers.clear();
    for (ScannerInterface* board : scanners)
        delete board;
    scanners.clear();
    for (BridgePublication* setting : settingPublications)
        delete setting;
    settingPublications.clear();
    for (Publication* publication : answerPublications)
        delete publication;
    answerPublications.clear();
}

DE485TcpIp* DE485TcpIpInstance::GetPlugin()
{
    return plugin;
}

QString DE485TcpIpInstance::GetPrefix()
{
    return prefix;
}

int DE485TcpIpInstance::GetVerboseLevel()
{
    return verboseLevel;
}

QByteArray DE485TcpIpInstance::GetLogHeader()
{
    return logHeader;
}

QString DE485TcpIpInstance::FullPublicationName(const QString& relativeName) const
{
    return prefix + relativeName;
}

int DE485TcpIpInstance::UpdateIfChanged(BridgePublication* publication, int value, QVariant updater)
{
    if (!publication)
        return 0;
    if (updater.isNull()) {
        tarl::PluginInterface* owner = publication->getInterface();
        updater = owner ? owner->GetLocalPluginName() : QString::fromLatin1(logHeader).chopped(1);
    }
    QVariant stored;
    // Qt 5 calls an empty number equal to 0: an empty request standing over a value in force of 0
    // would be left as it is and stored, and the next load would take the default instead. It
    // calls a switch equal to 0 or 1 as well: a refused "true" over a value in force of 1 would
    // stand as the setting's value.
    if (publication->RequestData(stored, 0) < 1 ||
        (!stored.isNull() && stored.userType() == QMetaType::Int && stored == QVariant(value)))
        return 0;
    return publication->Update(QVariant(value), 0, updater);
}

void DE485TcpIpInstance::FillNullValues(TarnVArray& values, int count, int type)
{
    values.resize(qMax(0, count));
    for (int i = 0; i < values.size(); ++i)
        values[i] = QVariant(QVariant::Type(type));
}

int DE485TcpIpInstance::pollInterval() const
{
    return pollTimer ? pollTimer->interval() : 0;
}

TransCeiver2* DE485TcpIpInstance::transceiver(int link) const
{
    return link >= 0 && link < transceivers.size() ? transceivers.at(link) : nullptr;
}

ScannerInterface* DE485TcpIpInstance::scanner(int link) const
{
    return link >= 0 && link < scanners.size() ? scanners.at(link) : nullptr;
}

void DE485TcpIpInstance::traceSetting(int level, const QString& text)
{
    if (verboseLevel >= level)
        deTrace(logHeader) << text;
}

BridgePublication* DE485TcpIpInstance::makeSetting(const QString& relativeName, TarnVArray& values,
                                                   const tarl::UserDataProperty& property, int storage)
{
    using DB = tarl::TarnQSqlDatabase;
    const bool volatileValues = storage == NotStored || storage == LinkState;
    const bool track = !volatileValues;
    const DB::PropertyAction propertyAction = storage == Stored ? DB::PropertyRead : DB::PropertyReadKeepSize;
    const DB::ValueAction valueAction = volatileValues ? DB::ValueDrop : DB::ValueRead;
    const bool acceptRequests = storage != LinkState;
    // The settings without a change slot but the poll cycle, which every poll reads and shows
    // again.
    static const QStringList readAtLoad{
        QStringLiteral(".System.Type"),         QStringLiteral(".NbrBanks"),
        QStringLiteral(".NbrZones"),            QStringLiteral(".NbrDataboxes"),
        QStringLiteral(".Actuator.DisplayInVolts"), QStringLiteral(".Setpoint.Deadband"),
        QStringLiteral(".Setpoint.DeltaMax"),   QStringLiteral(".Setpoint.RetriesMax"),
        QStringLiteral(".Status.TimeoutsMax"),  QStringLiteral(".Simulation.Enable"),
        QStringLiteral(".JoinBanksToOne"),      QStringLiteral(".MinimalProtocolOnly"),
        QStringLiteral(".System.NbrLinks"),     QStringLiteral(".Link.Settings")};
    BridgePublication* setting = nullptr;
    if (acceptRequests && readAtLoad.contains(relativeName))
        setting = new ReadAtLoadSetting(this, int(property.type), plugin, relativeName, property, values, track,
                                        prefix, propertyAction, valueAction);
    else
        setting = new BridgePublication(plugin, nullptr, relativeName, property, values, acceptRequests, track,
                                        prefix, propertyAction, valueAction, this);
    if (!setting->isArmed()) {
        // Without a database object nothing is published; the setting stays at its default.
        if (verboseLevel >= 1)
            deTrace(logHeader)
                << QStringLiteral("setting '%1' could not be created").arg(prefix + relativeName);
        delete setting;
        return nullptr;
    }
    // A change reaching past the setting's elements names nothing the link holds, yet the setting
    // would grow, show the extra elements in every window and keep them in its stored row. A
    // single value, or the three calibration points, is changed whole or not at all; the per-zone
    // and per-line arrays take the elements the change names inside them.
    const bool whole = values.size() <= 1 || relativeName.startsWith(QLatin1String(".Correlation."));
    setting->setRequestsPastTheEnd(whole ? Publication::PastTheEnd::Refuse : Publication::PastTheEnd::KeepInside);
    settingPublications.append(setting);
    return setting;
}

int DE485TcpIpInstance::writeBack(BridgePublication* publication, const QVariant& value)
{
    // A setting linked to another plug-in's publication is left to that source: the value
    // written back would be sent on to it, over the value the source holds.
    if (!publication || tarl::linkedToASource(publication))
        return 0;
    return publication->Update(value, 0, Publisher);
}

void DE485TcpIpInstance::takeLinkedValues(BridgePublication* publication, TarnVArray& values)
{
    // A setting linked to another plug-in's publication took the source's values while it was
    // made, before its change slot was joined: those, not the stored ones, are in force.
    if (!publication || !tarl::linkedToASource(publication))
        return;
    TarnVArray held;
    if (publication->RequestData(held, 0, publication->getCount()) > 0)
        values = held;
}

void DE485TcpIpInstance::connectChange(BridgePublication* publication,
                                       void (DE485TcpIpInstance::*slot)(TarnVArray, int, QVariant))
{
    if (!publication)
        return;
    connect(publication, &Publication::RequestedUpdateCompleted, this,
            [this, slot](const TarnVArray& values, int index, const QVariant& userData) {
                (this->*slot)(values, index, userData);
            });
}

void DE485TcpIpInstance::createSettings()
{
    TarnVArray v;

    // Verbose level.
    verboseLevelSetting =
        makeSetting(QStringLiteral(".VerboseLevel"), v,
                    describe(v, 1,
                             QStringLiteral("DE485TCP plugin: verbose level for debug messages: 0 "
                                            "quiet, 1 normal, 2 extensive, 3 detailed"),
                             1, 1),
                    Stored);
    if (verboseLevelSetting) {
        takeLinkedValues(verboseLevelSetting, v);
        UpdateVerboseLevel(v, 0, QString());
        connectChange(verboseLevelSetting, &DE485TcpIpInstance::UpdateVerboseLevel);
    }

    // System type.
    systemTypeSetting = makeSetting(
        QStringLiteral(".System.Type"), v,
        describe(v, 1,
                 QStringLiteral("DE485TCP plugin: DE system type, 0 is a dilution actuator, 1 is a slice lip "
                                "actuator, 2 is a coater actuator, 3 is a scanner interface"),
                 1, 1),
        Stored);
    if (systemTypeSetting) {
        storedBounded(v.value(0), 0, 3, systemType);
        writeBack(systemTypeSetting, systemType);
        if (systemType == 3)
            traceSetting(1, QStringLiteral("system type: scanner interface"));
        else
            traceSetting(
                1, QStringLiteral("system type: %1 actuator")
                       .arg(systemType == 0 ? QStringLiteral("dilution") : QStringLiteral("slice lip")));
    }
    const bool isActuator = systemType != 3;

    // Banks.
    if (isActuator) {
        nbrBanksSetting = makeSetting(
            QStringLiteral(".NbrBanks"), v,
            describe(v, 1, QStringLiteral("DE485TCP plugin: number of actuator banks"), 1, 1), Stored);
        if (nbrBanksSetting) {
            storedBounded(v.value(0), 1, MaxBanks, nbrBanks);
            writeBack(nbrBanksSetting, nbrBanks);
            traceSetting(1, QStringLiteral("number of banks: %1").arg(nbrBanks));
        }
    }

    // Zones per bank, or databoxes.
    nbrZonesSetting =
        makeSetting(isActuator ? QStringLiteral(".NbrZones") : QStringLiteral(".NbrDataboxes"), v,
                    describe(v, 10,
                             isActuator ? QStringLiteral("DE485TCP plugin: number of actuator zones per bank")
                                        : QStringLiteral("DE485TCP plugin: number of scanner databoxes"),
                             1, 1),
                    Stored);
    if (nbrZonesSetting) {
        int stored = 0;
        const bool ok = tarl::ToWholeInt(v.value(0), stored);
        nbrZones = ok && stored >= 1 && stored <= MaxZonesPerBank ? stored : 10;
        writeBack(nbrZonesSetting, nbrZones);
        traceSetting(1, isActuator ? QStringLiteral("number of zones per bank: %1").arg(nbrZones)
                                   : QStringLiteral("number of databoxes: %1").arg(nbrZones));
    }
    sizeZoneArrays();

    // Poll cycle: clamped by every poll.
    pollCycleSetting = makeSetting(
        QStringLiteral(".System.PollCycle"), v,
        describe(v, isActuator ? 5000 : 10000,
                 QStringLiteral(
                     "DE485TCP plugin: system poll cycle for polling the DE system, actuator default 5s, "
                     "scanner default 10s"),
                 1, 1),
        Stored);
    pollCycleInForce = isActuator ? 5000 : 10000;
    if (pollCycleSetting) {
        bool ok = false;
        const int cycle = v.value(0).toInt(&ok);
        if (ok && !v.value(0).isNull())
            traceSetting(1, QStringLiteral("actuator polling cycle: %1").arg(cycle));
    }

    if (isActuator) {
        displayInVoltsSetting = makeSetting(
            QStringLiteral(".Actuator.DisplayInVolts"), v,
            describe(
                v, false,
                QStringLiteral("DE485TCP plugin: actuator display in volts if true, else in position units"),
                1, 1),
            Stored);
        if (displayInVoltsSetting) {
            displayInVolts = storedSwitch(v.value(0));
            writeBack(displayInVoltsSetting, displayInVolts);
            traceSetting(1, QStringLiteral("actuator display in volts: ") + boolText(displayInVolts));
        }

        auto doubleSetting = [&](const QString& name, double def, const QString& text, double lo, double hi,
                                 double& field, const char* trace) {
            BridgePublication* p = makeSetting(name, v, describe(v, def, text, 1, 1), Stored);
            if (!p)
                return p;
            bool ok = false;
            const double stored = v.value(0).toDouble(&ok);
            const bool aSwitch = v.value(0).userType() == QMetaType::Bool;
            if (ok && !v.value(0).isNull() && !aSwitch && std::isfinite(stored)) {
                field = qBound(lo, stored, hi);
                writeBack(p, field);
            }
            else if (ok) {
                // Not a number, a NULL that Qt reads as 0 or a switch it reads as 0 or 1 is no
                // value near a limit: the default stays and is shown.
                traceSetting(1, QStringLiteral("%1 %2 refused: not a finite number")
                                    .arg(name, v.value(0).isNull() ? QStringLiteral("NULL")
                                               : aSwitch           ? v.value(0).toString()
                                                                   : QString::number(stored)));
                writeBack(p, field);
            }
            traceSetting(1, QString::fromLatin1(trace).arg(dbl(field)));
            return p;
        };
        auto intSetting = [&](const QString& name, int def, const QString& text, int lo, int hi, int& field,
                              const char* trace) {
            BridgePublication* p = makeSetting(name, v, describe(v, def, text, 1, 1), Stored);
            if (!p)
                return p;
            if (storedBounded(v.value(0), lo, hi, field)) {
                writeBack(p, field);
            }
            else if (isNumber(v.value(0))) {
                // A fraction or no finite number: the default stays and is shown.
                traceSetting(1, QStringLiteral("%1 %2 refused: not a whole number")
                                    .arg(name, v.value(0).toString()));
                writeBack(p, field);
            }
            traceSetting(1, QString::fromLatin1(trace).arg(field));
            return p;
        };
        deadbandSetting = doubleSetting(
            QStringLiteral(".Setpoint.Deadband"), 2.0,
            QStringLiteral("DE485TCP plugin: setpoint deadband to prevent permanent actuator positioning"),
            0.01, 20.0, deadband, "setpoint deadband: %1");
        deltaMaxSetting = doubleSetting(
            QStringLiteral(".Setpoint.DeltaMax"), 1000.0,
            QStringLiteral("DE485TCP plugin: maximum difference between setpoint and feedback positions"),
            10.0, 10000.0, deltaMax, "maximum setpoint-feedback delta: %1");
        retriesMaxSetting = intSetting(
            QStringLiteral(".Setpoint.RetriesMax"), 10,
            QStringLiteral("DE485TCP plugin: maximum number of retries for positioning to a new setpoint"), 1,
            100, retriesMax, "maximum setpoint retries: %1");
        timeoutsMaxSetting = intSetting(
            QStringLiteral(".Status.TimeoutsMax"), 10,
            QStringLiteral("DE485TCP plugin: maximum number of status timeouts before indicating failure"), 1,
            100, timeoutsMax, "maximum status timeouts: %1");
    }

    simulationSetting = makeSetting(
        QStringLiteral(".Simulation.Enable"), v,
        describe(v, false,
                 QStringLiteral(
                     "DE485TCP plugin: simulation mode enable, false = disabled, true = enabled [ false]"),
                 1, 1),
        Stored);
    if (simulationSetting) {
        simulationEnabled = storedSwitch(v.value(0));
        traceSetting(1, QStringLiteral("simulation mode enabled: ") + boolText(simulationEnabled));
    }

    if (isActuator) {
        joinBanksSetting = makeSetting(
            QStringLiteral(".JoinBanksToOne"), v,
            describe(v, false,
                     QStringLiteral(
                         "DE485TCP plugin: join banks to one, false = disabled, true = enabled [false]"),
                     1, 1),
            Stored);
        if (joinBanksSetting) {
            joinBanksToOne = storedSwitch(v.value(0));
            traceSetting(1, QStringLiteral("join banks to one enabled: ") + boolText(joinBanksToOne));
        }
        minimalProtocolSetting = makeSetting(
            QStringLiteral(".MinimalProtocolOnly"), v,
            describe(v, false,
                     QStringLiteral("DE485TCP plugin: minimal protocol only (no version, no limits, no volts "
                                    "display), true enables [false]"),
                     1, 1),
            Stored);
        if (minimalProtocolSetting) {
            minimalProtocolOnly = storedSwitch(v.value(0));
            traceSetting(1,
                         QStringLiteral("minimal protocol only enabled: ") + boolText(minimalProtocolOnly));
        }
    }

    nbrLinksSetting = makeSetting(
        QStringLiteral(".System.NbrLinks"), v,
        describe(
            v, 1,
            QStringLiteral("DE485TCP plugin: number of links / ports of MOXA / StarTech Ethernet / serial "
                           "TCP/RS232C/RS422/RS485 converter"),
            1, 1),
        Stored);
    if (nbrLinksSetting) {
        storedBounded(v.value(0), 1, MaxLinks, nbrLinks);
        if (!tarl::linkedToASource(nbrLinksSetting))
            UpdateIfChanged(nbrLinksSetting, nbrLinks, Publisher);
        traceSetting(1, QStringLiteral("actuator number of links: %1").arg(nbrLinks));
    }
    sizeLinkArrays();

    heartBeatSetting = makeSetting(
        QStringLiteral(".Link.HeartBeat"), v,
        describe(
            v, 0,
            QStringLiteral("DE485TCP plugin: link heartbeat of all Ethernet / serial links, increments every "
                           "actuator polling if there is at least some valid communication on all links"),
            1, 1),
        LinkState);
    if (heartBeatSetting)
        traceSetting(1, QStringLiteral("link heartbeat starting at 0.."));

    if (isActuator) {
        mappingSetting = makeSetting(
            QStringLiteral(".Actuator.Mapping"), v,
            describe(v, QString(), QStringLiteral("DE485TCP plugin: actuator mapping to physical ID"),
                     nbrBanks, nbrZones),
            StoredCodeDims);
        if (mappingSetting) {
            takeLinkedValues(mappingSetting, v);
            generateMapping(v);
            traceZones("mapping to physical ID", v, false);
            UpdateActuatorMapping(v, 0, QString());
            connectChange(mappingSetting, &DE485TcpIpInstance::UpdateActuatorMapping);
        }
        slopesSetting = makeSetting(
            QStringLiteral(".Actuator.Scaling.Slopes"), v,
            describe(
                v, 1.0,
                QStringLiteral("DE485TCP plugin: actuator setup data: slopes for actuator scaling [1.0]"),
                nbrBanks, nbrZones),
            StoredCodeDims);
        if (slopesSetting) {
            takeLinkedValues(slopesSetting, v);
            traceZones("scaling slope", v, true);
            UpdateActuatorScalingSlopes(v, 0, QString());
            connectChange(slopesSetting, &DE485TcpIpInstance::UpdateActuatorScalingSlopes);
        }
        offsetsSetting = makeSetting(
            QStringLiteral(".Actuator.Scaling.Offsets"), v,
            describe(
                v, 0.0,
                QStringLiteral("DE485TCP plugin: actuator setup data: offsets for actuator scaling [0.0]"),
                nbrBanks, nbrZones),
            StoredCodeDims);
        if (offsetsSetting) {
            takeLinkedValues(offsetsSetting, v);
            traceZones("scaling offset", v, true);
            UpdateActuatorScalingOffsets(v, 0, QString());
            connectChange(offsetsSetting, &DE485TcpIpInstance::UpdateActuatorScalingOffsets);
        }
    }
    else {
        const TarnVArray sensorDefaults{4360, 4125, 3700};
        TarnVArray sensors = sensorDefaults;
        tarl::UserDataProperty property(
            QStringLiteral(
                "DE485TCP plugin: scanner setup data: correlation sensor raw values coming from the DE "
                "scanner interface board, preferably average sensor values"),
            3, 1, QVariant::Int, true);
        sensorValueSetting =
            makeSetting(QStringLiteral(".Correlation.SensorValue"), sensors, property, StoredCodeDims);
        const TarnVArray profileDefaults{115.0, 138.0, 170.0};
        TarnVArray profiles = profileDefaults;
        property = tarl::UserDataProperty(
            QStringLiteral(
                "DE485TCP plugin: scanner setup data: correlation profile values as to be seen on the "
                "QCS, preferably average profile values"),
            3, 1, QVariant::Double, true);
        profileValueSetting =
            makeSetting(QStringLiteral(".Correlation.ProfileValue"), profiles, property, StoredCodeDims);
        // A setting an installer linked to another plug-in's publication takes the source's values
        // while it is made, before the link listens to its changes: the points start from what the
        // settings hold by now.
        // A point read back as NULL (an empty number kept at the last run) is no point: Qt would
        // read it as 0, which no curve passes through. Nor is a stored one a request could not set
        // (out of range, a fraction, a word): the link would take none there and show its 0 in
        // the setting, which the next start would read back the same way, so the curve would be
        // gone for good. Either keeps its default, shown and stored again. A point a linked
        // source holds is that source's to give: until it gives one the link takes none.
        auto heldOrDefault = [this](BridgePublication* setting, const TarnVArray& defaults, TarnVArray& points,
                                    bool (*isPoint)(const QVariant&)) {
            TarnVArray held;
            if (!setting || setting->RequestData(held, 0, 3) != 3)
                return;
            const bool stored = !tarl::linkedToASource(setting);
            bool replaced = false;
            for (int i = 0; i < held.size() && i < defaults.size(); ++i) {
                if (held.at(i).isNull() || (stored && !isPoint(held.at(i)))) {
                    held[i] = defaults.at(i);
                    replaced = true;
                }
            }
            points = held;
            if (replaced)
                showCalibrationInForce(setting, points);
        };
        heldOrDefault(sensorValueSetting, sensorDefaults, sensors, &IsCalibrationSensorValue);
        heldOrDefault(profileValueSetting, profileDefaults, profiles, &IsCalibrationProfileValue);
        // Sensor values first: the fit needs both, so it runs with the profile values.
        UpdateCorrelationSensorValue(sensors, 0, QString());
        UpdateCorrelationProfileValue(profiles, 0, QString());
        connectChange(sensorValueSetting, &DE485TcpIpInstance::UpdateCorrelationSensorValue);
        connectChange(profileValueSetting, &DE485TcpIpInstance::UpdateCorrelationProfileValue);
    }

    linkConnectedSetting = makeSetting(
        QStringLiteral(".Link.Connected"), v,
        describe(v, false,
                 QStringLiteral(
                     "DE485TCP plugin: link status of MOXA / StarTech Ethernet / serial "
                     "TCP/RS232C/RS422/RS485 converter, 0 = false = disconnected, 1 = true = connected"),
                 1, nbrLinks),
        LinkState);
    if (linkConnectedSetting)
        for (int i = 0; i < nbrLinks; ++i)
            traceSetting(
                1, QStringLiteral("actuator link #%1 connected: %2").arg(i + 1).arg(v.value(i).toString()));

    TarnVArray links;
    tarl::UserDataProperty linksProperty;
    tarl::InitPublicationArray(
        links, QString(), linksProperty,
        QStringLiteral("DE485TCP link settings of MOXA / StarTech serial device server ports, "
                       "one per link: address:port, e.g. %1:4001")
            .arg(DefaultServerAddress),
        1, nbrLinks, true, 0);
    const TarnVArray defaults = DefaultLinkSettings(nbrLinks);
    for (int i = 0; i < nbrLinks; ++i)
        links[i] = defaults.value(i);
    linkSettingsSetting = makeSetting(QStringLiteral(".Link.Settings"), links, linksProperty, StoredCodeDims);
    if (linkSettingsSetting) {
        for (int i = 0; i < nbrLinks; ++i)
            traceSetting(
                1,
                QStringLiteral("actuator link #%1 settings: %2").arg(i + 1).arg(links.value(i).toString()));
    }
    createLines(links);
}

TarnVArray DE485TcpIpInstance::DefaultLinkSettings(int count)
{
    TarnVArray links;
    for (int i = 0; i < count; ++i)
        links.append(QStringLiteral("%1:%2").arg(DefaultServerAddress).arg(DefaultLinePort + i));
    return links;
}

void DE485TcpIpInstance::sizeZoneArrays()
{
    const int n = nbrBanks * nbrZones;
    SetZoneLimit(n);
    statusTimeouts.resize(n);
    setpointRetries.resize(n);
    lastSetpoints.resize(n);
    setpointsInForce.clear();
    setpointsInForce.resize(n);
    simulatedPositions.resize(n);
    for (int k = 0; k < n; ++k) {
        statusTimeouts[k] = 0;
        setpointRetries[k] = 0;
        lastSetpoints[k] = 0.0;
        if (systemType == 0)
            simulatedPositions[k] = 40 + std::rand() % 20;
        else if (systemType == 3)
            simulatedPositions[k] = 0.0;
        else
            simulatedPositions[k] = std::rand() % 1000 - 500;
    }
}

void DE485TcpIpInstance::sizeLinkArrays()
{
    linkConnected.resize(nbrLinks);
    linkAnswered.resize(nbrLinks);
    linkCompletions.resize(nbrLinks);
    linkFrames.resize(nbrLinks);
    for (int i = 0; i < nbrLinks; ++i) {
        linkConnected[i] = false;
        linkAnswered[i] = false;
        linkCompletions[i] = 0;
        linkFrames[i] = 0;
    }
    if (systemType != 3)
        SetLinkCount(nbrLinks);
}

void DE485TcpIpInstance::generateMapping(TarnVArray& mapping)
{
    const QChar letter = systemType == 0 ? QLatin1Char('D') : QLatin1Char('A');
    if (!mapping.isEmpty() && mapping.at(0).toString().startsWith(letter))
        return;
    const int n = nbrBanks * nbrZones;
    mapping.resize(n);
    for (int b = 0; b < nbrBanks; ++b)
        for (int z = 0; z < nbrZones; ++z)
            mapping[b * nbrZones + z] =
                QStringLiteral("%1%2:%3").arg(letter).arg(z + 1, 2, 10, QLatin1Char('0')).arg(b + 1);
    // A mapping linked to another plug-in's publication is left to that source: the generated
    // one would be sent on to it, over the mapping the source holds.
    if (!tarl::linkedToASource(mappingSetting))
        mappingSetting->Update(mapping, 0, Publisher);
}

void DE485TcpIpInstance::traceZones(const char* what, const TarnVArray& values, bool numbersOnly)
{
    if (verboseLevel < 2)
        return;
    for (int b = 0; b < nbrBanks; ++b)
        for (int z = 0; z < nbrZones; ++z) {
            const QVariant value = values.value(b * nbrZones + z);
            bool ok = true;
            if (numbersOnly)
                value.toDouble(&ok);
            if (!ok)
                continue;
            const QString text = numbersOnly ? dbl(value.toDouble()) : value.toString();
            deTrace(logHeader) << QStringLiteral("bank #%1 actuator #%2 %3: %4")
                                      .arg(b + 1)
                                      .arg(z + 1)
                                      .arg(QString::fromLatin1(what), text);
        }
}

void DE485TcpIpInstance::createLines(const TarnVArray& linkSettings)
{
    if (linkSettings.value(0).toString() == EchoServiceSetting)
        simulationEnabled = true;
    if (systemType == 3) {
        scanners.resize(nbrLinks);
        for (int i = 0; i < nbrLinks; ++i) {
            auto* board = new ScannerInterface(linkSettings.value(i), i, LineReconnectPeriodMs, nbrZones, this);
            scanners[i] = board;
            connect(board, &ScannerInterface::SignalLinkConnected, this, &DE485TcpIpInstance::SlotLinkConnected);
            connect(board, &ScannerInterface::SignalScannerProfile, this, &DE485TcpIpInstance::SlotScannerProfile);
        }
        return;
    }
    SetSimulation(simulationEnabled, &simulatedPositions);
    transceivers.resize(nbrLinks);
    for (int i = 0; i < nbrLinks; ++i) {
        auto* line = new TransCeiver2(linkSettings.value(i), i, LineReconnectPeriodMs, this);
        transceivers[i] = line;
        connect(line, &TransCeiver2::SignalLinkConnected, this, &DE485TcpIpInstance::SlotLinkConnected);
        connect(line, &TransCeiver2::SignalActuatorsAnswer, this, &DE485TcpIpInstance::SlotActuatorsAnswer);
    }
}

} // namespace de485
