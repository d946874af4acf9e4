#include "e4200frame.h"

#include "e4200loadonlysetting.h"
#include "sqlpublication.h"
#include "tarntrace.h"

#include <QSet>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTimer>

#include "algo/vmath.h"
#include "conversions/finitenumber.h"
#include "e4200valuetext.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>

namespace tarl {

namespace {

const QString Publisher = QStringLiteral("publisher");
const QString InvalidAddressText = QStringLiteral("-1:-1:-1");
// The oldest MXIO library whose calls the access layer relies on (2.5.0.0).
constexpr int MinimumDllVersion = 0x2500;
// Racks carry up to 16 I/O channels per zone bank: the zone bound is 8 * (16 * racks / (planes + 2)).
constexpr int ZoneBoundFactor = 8;
constexpr int ZoneBoundChannels = 16;
// Rack 1's default is the racks' factory address; further racks count up in a private /24.
const QString DefaultRackAddress = QStringLiteral("192.168.127.254");
const QString DefaultNetworkPattern = QStringLiteral("192.168.127.%1");
constexpr int DefaultHostBase = 100;

} // namespace

E4200Frame::E4200Frame(const E4200DriverTraits& driverTraits, const QLoggingCategory& driverCategory)
    : PluginInterface(nullptr), traits(driverTraits), category(driverCategory)
{
    nbrZones = traits.zonesDefault;
    nbrPlanes = traits.hasPlanes ? traits.planesDefault : 0;
    pollCycle = traits.pollCycleDefault;
}

E4200Frame::~E4200Frame()
{
    // Publications that Unload keeps (the settings) go with the plug-in object.
    qDeleteAll(created);
    created.clear();
}

void E4200Frame::trace(const char* method, const QString& text) const
{
    if (!category.isInfoEnabled())
        return;
    const QByteArray qualified = QByteArray(metaObject()->className()) + "::" + method;
    QMessageLogger(nullptr, 0, qualified.constData()).info(category).noquote()
        << TraceHead(qualified.constData()) << text;
}

SQLPublication* E4200Frame::publish(const QString& name, const QString& description, int rows, int columns,
                                    TarnVArray& defaults, bool kept, int propertyAction, bool prefixed,
                                    bool fromDefaults)
{
    const QVariant::Type type =
        defaults.isEmpty() ? QVariant::Invalid : QVariant::Type(defaults[0].userType());
    const UserDataProperty property(prefixed ? traits.prefix + description : description, columns, rows, type,
                                    true);
    // What is not kept is what the driver reads from its racks (link status, read-backs, feedbacks,
    // information): only the driver writes it. A value written from outside would stand for the
    // rack's own until the next poll cycle rewrites it, the information for good.
    SQLPublication* publication = nullptr;
    const TarnQSqlDatabase::ValueAction valueAction = !kept         ? TarnQSqlDatabase::ValueDrop
                                                      : fromDefaults ? TarnQSqlDatabase::ValueWrite
                                                                     : TarnQSqlDatabase::ValueRead;
    if (kept) {
        // What is kept is read back at the next Load and shown to every window as it is held:
        // held in another type (a number as a rack address, a fraction as a zone flag) it would
        // stand for something nobody gave.
        auto* typed = new E4200LoadOnlySetting(this, [this](Publication* p, QVariant& value) {
            const QString why = takeInOwnType(p, value);
            if (!why.isEmpty())
                trace("RequestUpdate", why);
            return why;
        });
        typed->SQLPublish(name, property, defaults, true, true, GetPluginInstanceName(),
                          TarnQSqlDatabase::PropertyAction(propertyAction), valueAction);
        publication = typed;
    }
    else {
        publication = new SQLPublication(this, name, property, defaults, false, false, GetPluginInstanceName(),
                                         TarnQSqlDatabase::PropertyAction(propertyAction), valueAction);
    }
    // Every publication of a driver has the shape of its racks, zones or settings: a requested
    // change reaching past the end is taken for the elements held and no further, as elements
    // past the end would stand for no zone or setting yet be shown to every window.
    publication->setRequestsPastTheEnd(Publication::PastTheEnd::KeepInside);
    created.append(publication);
    return publication;
}

SQLPublication* E4200Frame::publishLoadOnly(const QString& name, const QString& description,
                                            TarnVArray& defaults, LoadOnly kind, bool prefixed, int columns)
{
    auto refusal = [this, kind](Publication* setting, QVariant& value) {
        QString why;
        if (kind == LoadOnly::Watched && slotsConnected) {
            why = takeWholeSetting(setting, value);
            if (!why.isEmpty())
                trace("RequestUpdate", why);
            return why;
        }
        why = takeLoadOnly(setting, value, kind == LoadOnly::Timeout, timeoutMs,
                           heldAsInt(setting) ? quint32(std::numeric_limits<int>::max())
                                              : std::numeric_limits<quint32>::max());
        if (!why.isEmpty())
            trace("RequestUpdate", why);
        return why;
    };
    const UserDataProperty property(prefixed ? traits.prefix + description : description, columns, 1,
                                    defaults.isEmpty() ? QVariant::Invalid
                                                       : QVariant::Type(defaults[0].userType()),
                                    true);
    auto* publication = new E4200LoadOnlySetting(this, refusal);
    // A row whose length follows the zone count starts from its defaults when that count changed.
    publication->SQLPublish(name, property, defaults, true, true, GetPluginInstanceName(),
                            columns == 1 ? TarnQSqlDatabase::PropertyRead : TarnQSqlDatabase::PropertyReadKeepSize,
                            TarnQSqlDatabase::ValueRead);
    publication->setRequestsPastTheEnd(Publication::PastTheEnd::KeepInside);
    created.append(publication);
    return publication;
}

SQLPublication* E4200Frame::publishSetpoints(const QString& description, int zones, TarnVArray& defaults)
{
    // Every subscriber (a window, a peer, a control loop) and the stored row see what the
    // publication takes before the setpoint slot has looked at it: only numbers get there, held
    // as doubles. While the slot runs, an element that is no finite number keeps the zone's
    // setpoint in force and the others are taken; their range is the slot's to apply. A driver
    // without a setpoint slot reads the setpoints at its ticks, which may never come before the
    // next Load (a poll cycle below its limit), and is not running after a failed Load: there a
    // request holding such an element is refused whole, as the next Load would refuse it.
    auto check = [this](Publication* publication, TarnVArray& values, int index) {
        const bool slotDecides = slotsConnected && traits.setpointSlot;
        QList<int> refused;
        for (int i = 0; i < values.size(); ++i) {
            double setpoint = 0.0;
            if (!values[i].isNull() && IsNumberKind(values[i]) && ToFiniteReal(values[i], setpoint)) {
                values[i] = setpoint;
                continue;
            }
            if (!slotDecides || index + i >= setpoints.size()) {
                trace("RequestUpdate", QStringLiteral("*** %1: %2 is no finite number, refused ***")
                                           .arg(publication->getName(), E4200ValueText(values[i])));
                return false;
            }
            refused << index + i;
            values[i] = setpoints[index + i];
        }
        traceRefusedSetpoints("RequestUpdate", refused);
        return refused.size() < values.size();
    };
    const UserDataProperty property(traits.prefix + description, zones, 1, QVariant::Double, true);
    auto* publication = new E4200LoadOnlySetting(this, nullptr);
    publication->setRequestCheck(check);
    publication->SQLPublish(QStringLiteral(".Actuator.Setpoints"), property, defaults, true, true,
                            GetPluginInstanceName(), TarnQSqlDatabase::PropertyReadKeepSize,
                            TarnQSqlDatabase::ValueRead);
    publication->setRequestsPastTheEnd(Publication::PastTheEnd::KeepInside);
    created.append(publication);
    return publication;
}

int E4200Frame::checkSetting(Publication* setting, TarnVArray& values, int low, int high, int inForce)
{
    if (values.isEmpty()) {
        values.append(low);
        setting->Update(values, 0, Publisher);
        return low;
    }
    int read = 0;
    if (!settingValue(values[0], read)) {
        traceRefusedSetting(setting, values[0], QString::number(inForce));
        values[0] = inForce;
        setting->Update(values, 0, Publisher);
        return inForce;
    }
    const int result = std::clamp(read, low, high);
    // A number held in another type (a text "4", a double 250.0) goes back as the int it stands for.
    if (result != read || values[0].userType() != QMetaType::Int) {
        values[0] = result;
        setting->Update(values, 0, Publisher);
    }
    return result;
}

void E4200Frame::traceRefusedSetting(Publication* setting, const QVariant& value,
                                     const QString& inForce) const
{
    trace("checkSetting",
          QStringLiteral("*** %1: %2 is no whole finite number, refused: %3 stays in force ***")
              .arg(setting->getName(), E4200ValueText(value), inForce));
}

bool E4200Frame::heldAsInt(Publication* setting) const
{
    const int type = setting->getDataProperty().type;
    return traits.signedLinkSettings && type != QMetaType::UInt;
}

QString E4200Frame::takeWholeSetting(Publication* setting, QVariant& value)
{
    int whole = 0;
    if (settingValue(value, whole)) {
        if (int(setting->getDataProperty().type) == QMetaType::Int)
            value = whole;
        return QString();
    }
    QVariant held;
    setting->RequestData(held, 0);
    return QStringLiteral("*** %1: %2 is no whole finite number, refused: %3 stays in force ***")
        .arg(setting->getName(), E4200ValueText(value), E4200ValueText(held));
}

bool E4200Frame::settingValue(const QVariant& value, int& setting)
{
    double d = 0.0;
    if (value.isNull() || !IsNumberKind(value) || !ToFiniteReal(value, d))
        return false;
    // A count, a delay or a port is whole: a fraction rounded would be a setting nobody gave.
    if (d != std::trunc(d))
        return false;
    // Beyond int the nearer end, which every range cuts.
    setting = d >= double(std::numeric_limits<int>::max())   ? std::numeric_limits<int>::max()
              : d <= double(std::numeric_limits<int>::min()) ? std::numeric_limits<int>::min()
                                                             : int(std::lround(d));
    return true;
}

QString E4200Frame::takeLoadOnly(Publication* setting, QVariant& value, bool timeout, quint32 timeoutMs,
                                 quint32 highest)
{
    QString why;
    if (timeout) {
        quint32 ms = timeoutMs;
        why = takeTimeout(setting, value, ms, highest);
        if (why.isEmpty())
            holdWhole(setting, value, ms);
    }
    else if (int whole = 0; !settingValue(value, whole)) {
        why = QStringLiteral("*** %1: %2 is no whole finite number, refused ***")
                  .arg(setting->getName(), E4200ValueText(value));
    }
    else {
        holdWhole(setting, value, whole);
    }
    return why;
}

void E4200Frame::holdWhole(Publication* setting, QVariant& value, qint64 whole)
{
    // Every range of these settings lies inside what an int and an unsigned hold: the nearer end
    // of the type gives the same setting at the next Load as the number given.
    switch (int(setting->getDataProperty().type)) {
    case QMetaType::Int:
        value = int(std::clamp<qint64>(whole, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
        break;
    case QMetaType::UInt:
        value = uint(std::clamp<qint64>(whole, 0, std::numeric_limits<quint32>::max()));
        break;
    default:
        break;
    }
}

QString E4200Frame::takeTimeout(Publication* setting, const QVariant& value, quint32& ms, quint32 highest)
{
    double d = 0.0;
    // Filled in one step: a name or a stored text holding "%1" is shown as it is, not filled in.
    if (value.isNull() || !IsNumberKind(value) || !ToFiniteReal(value, d))
        return QStringLiteral("*** %1: %2 is no finite number, refused: %3 stays in force ***")
            .arg(setting->getName(), E4200ValueText(value), QString::number(ms));
    // Below 0 or beyond 32 bits the number would wrap to a wait of weeks for a reply.
    const double rounded = std::round(d);
    if (rounded < 0.0 || rounded > double(highest))
        return QStringLiteral("*** %1: %2 lies outside 0 to %3 ms, refused: %4 stays in force ***")
            .arg(setting->getName(), E4200ValueText(value), QString::number(highest), QString::number(ms));
    ms = quint32(rounded);
    return QString();
}

QString E4200Frame::takeInOwnType(Publication* publication, QVariant& value)
{
    const int type = publication->getDataProperty().type;
    const int from = value.userType();
    bool taken = false;
    if (type == QMetaType::QString)
        // A text names a rack or a channel: a number or a switch handed in names neither.
        taken = from == QMetaType::QString || from == QMetaType::QByteArray;
    else if (type == QMetaType::Bool)
        taken = !value.isNull();
    else
        taken = !value.isNull() && IsNumberKind(value);
    QVariant typed = value;
    taken = taken && ConvertWithoutLoss(typed, type) && !HoldsNonFinite(typed);
    if (!taken)
        return QStringLiteral("*** %1: %2 is no value of type %3, refused ***")
            .arg(publication->getName(), E4200ValueText(value), QLatin1String(QMetaType::typeName(type)));
    value = typed;
    return QString();
}

bool E4200Frame::takeSetpoint(const QVariant& value, double& setpoint)
{
    double v = 0.0;
    if (value.isNull() || !IsNumberKind(value) || !ToFiniteReal(value, v))
        return false;
    setpoint = clampSetpoint(v);
    return true;
}

void E4200Frame::traceRefusedSetpoints(const char* method, const QList<int>& zones) const
{
    if (zones.isEmpty())
        return;
    QStringList numbers;
    for (int z : zones)
        numbers << QString::number(z + 1);
    trace(method,
          QStringLiteral("*** setpoint of zone #%1 is no finite number, refused: the setpoint in force "
                         "stays ***")
              .arg(numbers.join(QStringLiteral(", #"))));
}

bool E4200Frame::takeStoredSetpoints(const TarnVArray& stored, const TarnVArray& defaults)
{
    setpoints.clear();
    QList<int> refused;
    bool differs = stored.size() < nbrZones;
    for (int z = 0; z < nbrZones; ++z) {
        double value = defaults.value(z).toDouble();
        if (z < stored.size() && !takeSetpoint(stored[z], value)) {
            value = defaults.value(z).toDouble();
            refused << z;
        }
        differs = differs || z >= stored.size() || refused.contains(z) || value != stored[z].toDouble() ||
                  stored[z].userType() != QMetaType::Double;
        setpoints << value;
    }
    traceRefusedSetpoints("Load", refused);
    return differs;
}

void E4200Frame::publishWhole(Publication* publication, TarnVArray& values)
{
    if (publication)
        publication->Update(values, 0, Publisher);
}

void E4200Frame::deletePublication(Publication*& publication)
{
    if (!publication)
        return;
    created.removeAll(publication);
    delete publication;
    publication = nullptr;
}

QString E4200Frame::planesTrace() const
{
    return QStringLiteral("System: number of planes: %1").arg(nbrPlanes);
}

double E4200Frame::clampSetpoint(double value)
{
    return std::clamp(value, SetpointMin, SetpointMax);
}

double E4200Frame::round3(double value)
{
    // Half up to three decimals; a value with no fraction left to round (and one that would
    // overflow when scaled) stays as it is.
    return algo::vmath::Round(value, 3);
}

QString E4200Frame::number6(double value)
{
    return QString::number(value, 'g', 6);
}

bool E4200Frame::rackLinked(int rack)
{
    return racks && racks->linkOK(rack);
}

int E4200Frame::unreadStatus(const moxa::MoxaAddress& address)
{
    return rackLinked(address.rack()) ? moxa::MoxaStatus::StatusTimeOut : moxa::MoxaStatus::StatusDisconnect;
}

bool E4200Frame::pollTimerActive() const
{
    return pollTimer && pollTimer->isActive();
}

int E4200Frame::pollTimerInterval() const
{
    return pollTimer ? pollTimer->interval() : -1;
}

bool E4200Frame::Load()
{
    const QString instance = GetPluginInstanceName();
    trace("Load", QLatin1Char('<') + instance + QLatin1Char('>'));
    if (dllVersion() < MinimumDllVersion) {
        trace("Load", QStringLiteral("Insufficient MOXA dll version.."));
        return false;
    }
    // A database that is refused (no SQLite file, or held by another process) leaves the driver
    // running on its defaults: the racks still need their outputs, only nothing is stored.
    databaseOpen = CreateDatabaseFile(GetPluginDatabaseName());
    if (!databaseOpen)
        trace("Load", QStringLiteral("*** database %1 cannot be opened, running without a database: settings "
                                     "and setpoints are not stored ***")
                          .arg(GetPluginDatabaseName()));

    createSettings();

    TarnVArray status;
    for (int r = 0; r < nbrRacks; ++r) {
        status << int(moxa::MoxaStatus::StatusDisconnect);
        if (traits.rackStatusWords)
            status << 0 << 0;
    }
    const int statusRows = traits.rackStatusWords ? nbrRacks : 1;
    const int statusColumns = traits.rackStatusWords ? 3 : nbrRacks;
    rackStatusPub = publish(QStringLiteral(".Link.RackStatus"), QStringLiteral("rack link status"),
                            statusRows, statusColumns, status, false, TarnQSqlDatabase::PropertyReadKeepSize);
    rackStatus = status;

    createActuatorPublications();
    beforeRackArray();

    QStringList ips;
    for (int r = 0; r < nbrRacks; ++r)
        ips << (r < ipAddresses.size() ? ipAddresses[r].toString() : QString());
    racks = std::make_unique<moxa::MoxaE4200Array>(ips, timeoutMs, port, false);
    previousRackStatus = QVector<int>(nbrRacks, int(moxa::MoxaStatus::StatusDisconnect));
    rewriteOwed = QVector<bool>(nbrRacks, false);
    // What an earlier run's last tick read says nothing of the racks now.
    readRacks.clear();

    createInformation();
    beforeAddressTable();
    createAddressTable();
    startupOutputs();
    if (!checkRacks())
        return false;

    if (traits.startupPoll) {
        processPolledData();
        adoptOutputs();
        publishWhole(setpointsPub, setpoints);
    }

    if (traits.setpointSlot)
        connect(setpointsPub, &Publication::NotifyUpdatePluginsSignal, this,
                &E4200Frame::ActuatorSetpointsUpdated);
    if (traits.pollTimer)
        connect(pollCyclePub, &Publication::NotifyUpdatePluginsSignal, this,
                &E4200Frame::PollCycleTimeUpdated);
    slotsConnected = true;
    if (traits.pollTimer)
        startPollTimer();
    started();
    return true;
}

void E4200Frame::startPollTimer()
{
    if (pollCycle >= PollCycleLimit)
        pollTimer->start(pollCycle);
    else
        trace("Load",
              QStringLiteral("*** poll cycle timer stopped as interval of %1 ms is below limit of %2 ms ***")
                  .arg(pollCycle)
                  .arg(PollCycleLimit));
}

void E4200Frame::createSettings()
{
    TarnVArray v;
    v << traits.typeDefault;
    publish(QStringLiteral(".System.Type"), traits.typeText, 1, 1, v, true, TarnQSqlDatabase::PropertyRead);
    trace("Load", QStringLiteral("System: actuator type: %1").arg(v.isEmpty() ? QString() : v[0].toString()));

    v.clear();
    v << nbrRacks;
    Publication* p =
        publishLoadOnly(QStringLiteral(".System.NbrRacks"), QStringLiteral("number of MOXA ioLogik E4200 racks"),
                        v, LoadOnly::WholeNumber);
    nbrRacks = checkSetting(p, v, 1, RacksMax, nbrRacks);
    trace("Load", QStringLiteral("System: number of racks: %1").arg(nbrRacks));

    if (traits.hasPlanes) {
        v.clear();
        v << nbrPlanes;
        p = publishLoadOnly(QStringLiteral(".System.NbrPlanes"), traits.planesText, v, LoadOnly::WholeNumber);
        nbrPlanes = checkSetting(p, v, traits.planesMin, traits.planesMax, nbrPlanes);
        trace("Load", planesTrace());
    }

    const int zoneBound = ZoneBoundFactor * (ZoneBoundChannels * nbrRacks / (nbrPlanes + 2));
    v.clear();
    v << nbrZones;
    p = publishLoadOnly(QStringLiteral(".System.NbrZones"), traits.zonesText, v, LoadOnly::WholeNumber);
    nbrZones = checkSetting(p, v, 1, std::max(1, zoneBound), std::clamp(nbrZones, 1, std::max(1, zoneBound)));
    trace("Load", QStringLiteral("System: number of zones: %1").arg(nbrZones));

    v.clear();
    v << pollCycle;
    // Without the frame's poll timer no slot watches the cycle time: only Load reads it.
    pollCyclePub = publishLoadOnly(QStringLiteral(".System.PollCycleTime"), traits.pollCycleText, v,
                                   traits.pollTimer ? LoadOnly::Watched : LoadOnly::WholeNumber);
    pollCycle = checkSetting(pollCyclePub, v, traits.pollCycleMin, traits.pollCycleMax, pollCycle);
    trace("Load", traits.pollCycleTrace.arg(pollCycle));

    pollTimer = new QTimer(this);
    connect(pollTimer, &QTimer::timeout, this, &E4200Frame::timeoutPollCycleTimer);

    loadExtraSettings();

    v.clear();
    for (int r = 0; r < nbrRacks; ++r)
        v << (r == 0 ? DefaultRackAddress : DefaultNetworkPattern.arg(DefaultHostBase + r));
    p = publish(QStringLiteral(".Link.IpAddresses"), QStringLiteral("IP address(es)"), 1, nbrRacks, v, true,
                TarnQSqlDatabase::PropertyReadKeepSize);
    ipAddresses = v;
    for (int r = 0; r < nbrRacks; ++r)
        trace("Load", QStringLiteral("Rack #%1: IP address: %2")
                          .arg(r + 1)
                          .arg(r < v.size() ? v[r].toString() : QString()));

    // The port is one 16-bit number: anything else is taken to the nearer end and written back.
    // Held in the driver's own type (heldAsInt), whichever type a value came in.
    int linkType = QMetaType::UInt;
    auto linkValue = [&linkType](quint32 x) {
        return linkType == QMetaType::Int ? QVariant(int(x)) : QVariant(uint(x));
    };
    v.clear();
    v << (traits.signedLinkSettings ? QVariant(int(port)) : QVariant(uint(port)));
    p = publishLoadOnly(QStringLiteral(".Link.TcpPort"), QStringLiteral("TCP port"), v, LoadOnly::WholeNumber);
    linkType = heldAsInt(p) ? QMetaType::Int : QMetaType::UInt;
    int readPort = v.isEmpty() ? 0 : int(port);
    const bool finitePort = v.isEmpty() || settingValue(v[0], readPort);
    if (!finitePort)
        traceRefusedSetting(p, v[0], QString::number(port));
    const int checkedPort = std::clamp(readPort, 1, 65535);
    port = quint16(checkedPort);
    if (v.isEmpty() || !finitePort || checkedPort != readPort || v[0].userType() != linkType) {
        if (v.isEmpty())
            v.append(linkValue(port));
        else
            v[0] = linkValue(port);
        p->Update(v, 0, Publisher);
    }
    trace("Load", QStringLiteral("TCP port: %1").arg(port));

    v.clear();
    v << (traits.signedLinkSettings ? QVariant(int(timeoutMs)) : QVariant(uint(timeoutMs)));
    p = publishLoadOnly(QStringLiteral(".Link.Timeout"), QStringLiteral("timeout [ms]"), v, LoadOnly::Timeout);
    linkType = heldAsInt(p) ? QMetaType::Int : QMetaType::UInt;
    const QString refusal =
        v.isEmpty() ? QString()
                    : takeTimeout(p, v[0], timeoutMs,
                                  linkType == QMetaType::Int ? quint32(std::numeric_limits<int>::max())
                                                             : std::numeric_limits<quint32>::max());
    if (!refusal.isEmpty() || (!v.isEmpty() && v[0].userType() != linkType)) {
        if (!refusal.isEmpty())
            trace("checkSetting", refusal);
        v[0] = linkValue(timeoutMs);
        p->Update(v, 0, Publisher);
    }
    trace("Load", QStringLiteral("TCP timeout: %1 [ms]").arg(timeoutMs));
}

void E4200Frame::createInformation()
{
    const bool valid = racks->isValid();
    TarnVArray slotCounts;
    int widest = 1;
    for (int r = 0; r < nbrRacks; ++r) {
        const int n = valid ? racks->nbrSlots(r) : 0;
        slotCounts << n;
        widest = std::max(widest, n);
        if (!valid)
            continue;
        if (n > 0)
            trace("Load", QStringLiteral("Rack #%1: number of slots: %2").arg(r + 1).arg(n));
        else
            trace("Load",
                  QStringLiteral("Rack #%1: *** no valid slots available on this rack ***").arg(r + 1));
    }
    publish(QStringLiteral(".Info.NbrSlots"), QStringLiteral("number of slots per MOXA ioLogik E4200 rack"),
            1, nbrRacks, slotCounts, false, TarnQSqlDatabase::PropertyReadKeepSize);

    TarnVArray system;
    system << dllInfo();
    for (int r = 0; r < nbrRacks; ++r) {
        if (valid) {
            const QString link = QStringLiteral("Rack #%1: %2").arg(r + 1).arg(racks->connectionInfo(r));
            const QString firmware = QStringLiteral("Rack #%1: %2").arg(r + 1).arg(racks->firmwareInfo(r));
            trace("Load", link);
            trace("Load", firmware);
            system << link << firmware;
        }
        else {
            system << QString() << QString();
        }
    }
    publish(QStringLiteral(".Info.System"), QStringLiteral("System information"), 1, 1 + 2 * nbrRacks, system,
            false, TarnQSqlDatabase::PropertyReadKeepSize);

    TarnVArray modules;
    for (int r = 0; r < nbrRacks; ++r) {
        const int shown = valid ? std::max(racks->nbrSlots(r), 1) : 0;
        for (int s = 0; s < widest; ++s) {
            if (s < shown) {
                const QString text = QStringLiteral("Rack #%1: %2").arg(r + 1).arg(racks->description(r, s));
                trace("Load", text);
                modules << text;
            }
            else {
                modules << QString();
            }
        }
    }
    publish(QStringLiteral(".Info.Modules"), QStringLiteral("Module information"), nbrRacks, widest, modules,
            false, TarnQSqlDatabase::PropertyReadKeepSize);
}

QString E4200Frame::invalidAddressTrace(int row, const QString& address) const
{
    return QStringLiteral("*** invalid address triple <%1> for zone #%2 ***").arg(address).arg(row + 1);
}

QString E4200Frame::usedAddressTrace(int row, const QString& address) const
{
    return QStringLiteral("*** address triple <%1> for zone #%2 already in use ***")
        .arg(address)
        .arg(row + 1);
}

void E4200Frame::createAddressTable()
{
    const int columns = addressColumns();
    const int rows = addressRows();
    const int size = rows * columns;
    const int used = std::min(size, addressesUsed());
    TarnVArray entries;
    for (int i = 0; i < size; ++i)
        entries << InvalidAddressText;
    // The stored values are taken when their number fits. A table of another shape with as many
    // entries would give each entry another zone or column (an input of zone 1 as the output of
    // zone 2): it starts from its defaults, as one of another size does.
    const QString name = QStringLiteral(".Actuator.Addresses");
    int storedRows = 0;
    int storedColumns = 0;
    const bool reshaped = databaseOpen && storedShape(name, storedRows, storedColumns) &&
                          storedRows * storedColumns == size && (storedRows != rows || storedColumns != columns);
    if (reshaped)
        trace("Load", QStringLiteral("*** address table was stored for %1 x %2 entries, now %3 x %4: it starts "
                                     "from its defaults ***")
                          .arg(storedRows)
                          .arg(storedColumns)
                          .arg(rows)
                          .arg(columns));
    addressesPub = publish(name, traits.addressesText, rows, columns, entries, true,
                           TarnQSqlDatabase::PropertyReadKeepSize, true, reshaped);
    while (entries.size() < size)
        entries << InvalidAddressText;

    for (int i = 0; racks->isValid() && i < used; ++i) {
        if (!moxa::MoxaAddress(entries[i].toString()).isValid()) {
            assignAddresses(entries);
            addressesPub->Update(entries, 0, Publisher);
            break;
        }
    }

    const QString heading = addressCheckHeading();
    if (!heading.isEmpty())
        trace("Load", heading);
    addresses = QVector<moxa::MoxaAddress>(size);
    // An array that loads while invalid knows no module: what it cannot tell is not held against
    // an entry, which is tested only for its form and its rack.
    const bool moduleTests = racks->isValid() || !traits.invalidArrayLoads;
    QSet<QString> taken;
    for (int i = 0; i < used; ++i) {
        const int row = i / columns;
        const int column = i % columns;
        const moxa::MoxaAddress address(entries[i].toString());
        const int rack = address.rack();
        const int slot = address.slot();
        const bool passes = address.isValid() && rack < nbrRacks && slot >= 1 &&
                            (!moduleTests || (slot < racks->nbrSlots(rack) &&
                                              address.channel() < racks->nbrChannels(rack, slot) &&
                                              addressKindOK(column, rack, slot)));
        if (!passes) {
            trace("Load", invalidAddressTrace(row, address.toString()));
            continue;
        }
        racks->setInUse(address, 1, true);
        addresses[i] = address;
        if (taken.contains(address.toString())) {
            trace("Load", usedAddressTrace(row, address.toString()));
        }
        else {
            taken.insert(address.toString());
            trace("Load", validAddressTrace(row, column, address.toString()));
        }
    }
}

bool E4200Frame::storedShape(const QString& name, int& rows, int& columns) const
{
    const QString connection = QStringLiteral("e4200-shape-%1").arg(quintptr(this));
    bool found = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
        db.setDatabaseName(const_cast<E4200Frame*>(this)->GetPluginDatabaseName());
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        if (db.open()) {
            QSqlQuery query(db);
            query.prepare(QStringLiteral("SELECT rows, columns FROM TarnPublications WHERE rkey = ?"));
            query.addBindValue(TarnQSqlDatabase::KeyOf(name));
            if (query.exec() && query.next()) {
                bool rowsOK = false;
                bool columnsOK = false;
                rows = query.value(0).toInt(&rowsOK);
                columns = query.value(1).toInt(&columnsOK);
                found = rowsOK && columnsOK;
            }
            query.finish();
            db.close();
        }
    }
    QSqlDatabase::removeDatabase(connection);
    return found;
}

bool E4200Frame::checkRacks()
{
    trace("Load", QStringLiteral("Checking all MOXA ioLogik E4200 racks.."));
    if (!racks->isValid() && traits.invalidArrayLoads)
        return true;
    bool ok = racks->isValid();
    for (int r = 0; ok && r < nbrRacks; ++r)
        ok = racks->linkOK(r);
    if (!ok)
        trace("Load",
              QStringLiteral("*** communication to at least one rack failed, so no further operations ***"));
    return ok;
}

void E4200Frame::flushOutputs()
{
    if (racks)
        outputsUnwritten = !racks->flush();
}

void E4200Frame::flushAtUnload()
{
    outputsUnwritten = false;
    if (!racks || !racks->isValid())
        return;
    // Nothing writes after Unload: a write lost to one time-out or a dropped socket would leave the
    // rack holding the old outputs (a heater on, a valve open) for good. A rack that is out, or
    // whose write failed, gets one new link and one more write.
    for (int r = 0; r < racks->nbrRacks(); ++r) {
        if (!racks->flushRelinking(r, slotsWrittenFirst(r)))
            trace("Unload", QStringLiteral("*** rack #%1 cannot be reached: it keeps the outputs it holds ***")
                                .arg(r + 1));
    }
}

void E4200Frame::rewriteOwedAtUnload()
{
    // A rack whose bus error the last cycle cleared holds its outputs in their safe state, and one
    // that started afresh holds them at their start values, until a later cycle writes the
    // setpoints again. No cycle comes after Unload: left so, the zones would stay at those values
    // for good while the setpoints say otherwise.
    if (!racks || !racks->isValid())
        return;
    for (int r = 0; r < rewriteOwed.size() && r < nbrRacks; ++r) {
        if (!rewriteOwed[r])
            continue;
        rewriteOwed[r] = false;
        // Status word 1 reads 1 once the rack's I/O runs again.
        quint16 word1 = 0;
        quint16 word2 = 0;
        const bool running = racks->status(r) == moxa::MoxaStatus::StatusOK && racks->linkOK(r) &&
                             racks->readStatus(r, word1, word2) && word1 == 1;
        bool written = false;
        if (running) {
            // As the cycle would: every zone written again; only this rack's outputs go out.
            for (int z = 0; z < nbrZones; ++z)
                writeZone(z, true);
            written = racks->flush(r);
        }
        if (!written)
            trace("Unload",
                  QStringLiteral(
                      "*** I/O of rack #%1 does not run: the setpoints owed to it are not written, it keeps "
                      "the outputs it holds ***")
                      .arg(r + 1));
    }
}

QVector<int> E4200Frame::slotsWrittenFirst(int) const
{
    return {};
}

bool E4200Frame::Unload()
{
    trace("Unload", QLatin1Char('<') + GetPluginInstanceName() + QLatin1Char('>'));
    if (slotsConnected) {
        if (setpointsPub)
            disconnect(setpointsPub, &Publication::NotifyUpdatePluginsSignal, this,
                       &E4200Frame::ActuatorSetpointsUpdated);
        disconnect(pollCyclePub, &Publication::NotifyUpdatePluginsSignal, this,
                   &E4200Frame::PollCycleTimeUpdated);
        slotsConnected = false;
    }
    if (pollTimer) {
        pollTimer->stop();
        delete pollTimer;
        pollTimer = nullptr;
    }
    rewriteOwedAtUnload();
    unloadExtras();
    // A driver whose outputs keep their values at Unload still owes the racks what it cached
    // for them while they were out of reach: an operator's setpoint is not dropped with the array.
    if (outputsUnwritten)
        flushAtUnload();
    deletePublication(rackStatusPub);
    deletePublication(setpointsPub);
    deletePublication(setpointsStatusPub);
    deletePublication(feedbacksPub);
    addresses.clear();
    racks.reset();
    return true;
}

} // namespace tarl
