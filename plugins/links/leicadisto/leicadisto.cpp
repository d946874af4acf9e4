#include "leicadisto.h"

#include "distoprotocol.h"
#include "distotrace_p.h"
#include "transceiver.h"

#include "publication.h"
#include "sqlpublication.h"
#include "tarnplugin.h"

#include <QCoreApplication>
#include <QDate>
#include <QDateTime>
#include <QTimer>

#include <functional>

namespace tarl {

Q_LOGGING_CATEGORY(lcLeicaDisto, "tarn.leicadisto")

namespace {

const char Publisher[] = "publisher";
const char DefaultDevice[] = "com9";
const char DefaultSettings[] = "9600,n,8,1";
// How often Unload asks the transceiver thread to end, and how long it waits each time.
constexpr int QuitWaitMs = 100;
// How long Load waits for the transceiver thread to make its port.
constexpr int PortWaitMs = 2000;

QVariant publisher()
{
    return QVariant(QString::fromLatin1(Publisher));
}

bool isTrackingCommand(int command)
{
    return command == 6 || command == 7;
}

// A whole number for a whole-number setting or the command: a number, also written as text. Qt
// reads an empty value of any type as 0 and a switch as 0 or 1 without a word; neither is a
// number anyone gave (an empty time-out would come back as 0 at the next load, a switch turned
// on would start meter command 1).
bool ToWholeNumber(QVariant& v, int type)
{
    if (v.isNull() || v.userType() == QMetaType::Bool)
        return false;
    return ConvertWithoutLoss(v, type);
}

bool isWholeNumberType(int type)
{
    return type == QMetaType::Int || type == QMetaType::UInt;
}

// The command publication: a requested command is taken only as a whole number. A fraction
// would be rounded onto another meter command, and a value kept in another type would show as
// a command that was never carried out.
class CommandPublication : public SQLPublication {
public:
    using Refuse = std::function<void(const QVariant&, bool pastTheCommand)>;
    CommandPublication(PluginInterface* owner, const QString& suffix, const UserDataProperty& property,
                       TarnVArray& values, const QString& prefix, Refuse refuse)
        : SQLPublication(owner, suffix, property, values, true, false, prefix,
                         TarnQSqlDatabase::PropertyReadKeepSize, TarnQSqlDatabase::ValueDrop),
          refuse(std::move(refuse))
    {
    }
    bool UserRequestAutoUpdate(TarnVArray& values, int index, QVariant userData) override
    {
        // The publication holds the one command; a value past it would be taken as a command
        // and grow the publication.
        if (index != 0 || values.size() != 1) {
            refuse(values.value(0), true);
            return false;
        }
        TarnVArray typed = values;
        for (QVariant& v : typed) {
            if (!ToWholeNumber(v, QMetaType::Int)) {
                refuse(v, false);
                return false;
            }
        }
        values = typed;
        return SQLPublication::UserRequestAutoUpdate(values, index, userData);
    }

private:
    Refuse refuse;
};

// A setting takes a requested value only as a value of its own type. For a whole-number one a
// text or NaN would be stored as it came and read back as 0 at the next load, a fraction rounded
// onto another setting, a negative number stored for an unsigned one and replaced by the default;
// for a text one NaN or an infinity would come back as an empty text. The range is not checked:
// any whole time-out is used as it stands, any text tried as device or settings.
class TypedSetting : public SQLPublication {
public:
    TypedSetting(PluginInterface* owner, const QString& suffix, const UserDataProperty& property,
                 TarnVArray& values, const QString& prefix, int type)
        : SQLPublication(owner, suffix, property, values, true, true, prefix, TarnQSqlDatabase::PropertyRead,
                         TarnQSqlDatabase::ValueRead),
          type(type)
    {
    }
    bool UserRequestAutoUpdate(TarnVArray& values, int index, QVariant userData) override
    {
        TarnVArray typed = values;
        for (QVariant& v : typed) {
            const bool taken = !HoldsNonFinite(v) &&
                               (isWholeNumberType(type) ? ToWholeNumber(v, type) : ConvertWithoutLoss(v, type));
            // An empty text given as a null one would be stored as NULL and, being no text, not
            // come back as the empty text that was written.
            if (taken && v.userType() == QMetaType::QString && v.toString().isNull())
                v = QVariant(QStringLiteral(""));
            if (!taken) {
                distoWarning("tarl::LeicaDisto::UserRequestAutoUpdate")
                    << QStringLiteral("%1 %2 refused (no value of its type); the value in force kept")
                           .arg(getName(), v.toString());
                return false;
            }
        }
        values = typed;
        return SQLPublication::UserRequestAutoUpdate(values, index, userData);
    }

private:
    int type;
};

// The profile is left to the windows and plug-ins that use it: a list of distances of any length.
// A value of another kind would be stored as it came and read by the next one as some other
// number; a change that starts past the end would grow the list by as many empty elements, so it
// is taken only from within the list or right after it.
class ProfilePublication : public Publication {
public:
    ProfilePublication(PluginInterface* owner, const QString& name, const UserDataProperty& property)
        : Publication(true, owner, name, property)
    {
    }
    bool UserRequestAutoUpdate(TarnVArray& values, int index, QVariant userData) override
    {
        if (index < 0 || index > getCount()) {
            distoWarning("tarl::LeicaDisto::UserRequestAutoUpdate")
                << QStringLiteral("%1: change at %2 refused, past the %3 distances held")
                       .arg(getName(), QString::number(index), QString::number(getCount()));
            return false;
        }
        TarnVArray typed = values;
        for (QVariant& v : typed) {
            if (v.isNull() || v.userType() == QMetaType::Bool || !ConvertWithoutLoss(v, QMetaType::Double)) {
                distoWarning("tarl::LeicaDisto::UserRequestAutoUpdate")
                    << QStringLiteral("%1 %2 refused (no distance); the profile in force kept")
                           .arg(getName(), v.toString());
                return false;
            }
        }
        values = typed;
        return Publication::UserRequestAutoUpdate(values, index, userData);
    }
};

} // namespace

LeicaDisto::LeicaDisto() : PluginInterface(nullptr) {}

LeicaDisto::~LeicaDisto() = default;

QString LeicaDisto::RequestLocalPluginDesc()
{
    return QCoreApplication::translate("tarl::LeicaDisto", "Leica Disto D3aBT + D8 / Serial Comm");
}

QString LeicaDisto::GetLocalPluginName()
{
    const QString name = PluginInterface::GetLocalPluginName();
    return name.isEmpty() ? QStringLiteral("leicadisto") : name;
}

SQLPublication* LeicaDisto::stored(const QString& suffix, const QVariant& value, const QString& text)
{
    TarnVArray values{value};
    const UserDataProperty property(text, 1, 1, value.type(), true);
    SQLPublication* p = nullptr;
    if (value.type() == QVariant::Int || value.type() == QVariant::UInt || value.type() == QVariant::String)
        p = new TypedSetting(this, suffix, property, values, GetPluginInstanceName(), int(value.type()));
    else
        p = new SQLPublication(this, suffix, property, values, true, true, GetPluginInstanceName(),
                               TarnQSqlDatabase::PropertyRead, TarnQSqlDatabase::ValueRead);
    // One value: a requested change is taken only at its one element.
    p->setRequestsPastTheEnd(Publication::PastTheEnd::KeepInside);
    publications << p;
    return p;
}

SQLPublication* LeicaDisto::actual(const QString& suffix, const QVariant& value, const QString& text)
{
    TarnVArray values{value};
    // What the meter told and the link's state are written by the plug-in alone: a value written
    // from outside would show a link that is down as connected, or a reading the meter never gave,
    // until the next answer replaced it (the information until the port opens again).
    auto* p = new SQLPublication(this, suffix, UserDataProperty(text, 1, 1, value.type(), true), values, false,
                                 false, GetPluginInstanceName(), TarnQSqlDatabase::PropertyReadKeepSize,
                                 TarnQSqlDatabase::ValueDrop);
    // One reading of the meter: a value written past it would stand beside it as if read.
    p->setRequestsPastTheEnd(Publication::PastTheEnd::KeepInside);
    publications << p;
    return p;
}

Publication* LeicaDisto::plain(const QString& suffix, QVariant::Type type, const QString& text)
{
    auto* p = new Publication(false, this, GetPluginInstanceName() + suffix, UserDataProperty(text, 1, 0, type, true));
    // Holds the meter's readings alone: a value written past them would grow the buffer by as many
    // empty readings as its index asked for, and stay behind the next answers as one of them.
    p->setRequestsPastTheEnd(Publication::PastTheEnd::KeepInside);
    publications << p;
    return p;
}

QVariant LeicaDisto::firstValue(Publication* p) const
{
    QVariant v;
    if (p)
        p->RequestData(v, 0);
    return v;
}

int LeicaDisto::intValue(Publication* p, int fallback)
{
    if (!p)
        return fallback;
    const QVariant v = firstValue(p);
    // The database gives an empty value for a stored NULL and for a stored value it could not
    // read as the setting's type; Qt would read it as 0 (a time-out of 0 fails every exchange).
    if (v.isNull()) {
        if (refusals.refuse(p->getName()))
            distoWarning("tarl::LeicaDisto::intValue")
                << QStringLiteral("%1 holds no stored number; %2 kept").arg(p->getName(), QString::number(fallback));
        return fallback;
    }
    refusals.accepted(p->getName());
    bool say = false;
    const int n = settingsInForce.take(p->getName(), v, fallback, say);
    if (say)
        distoWarning("tarl::LeicaDisto::intValue")
            << QStringLiteral("%1 %2 refused (not a finite number); %3 kept")
                   .arg(p->getName(), v.toString(), QString::number(n));
    return n;
}

QString LeicaDisto::textValue(Publication* p, const QString& fallback)
{
    const QVariant v = firstValue(p);
    // A stored NULL is no text anyone gave: as an empty text it would be tried as the device,
    // or parsed as settings with even parity where the default has none.
    if (!p || v.isNull()) {
        if (p)
            distoWarning("tarl::LeicaDisto::textValue")
                << QStringLiteral("%1 holds no stored text; \"%2\" kept").arg(p->getName(), fallback);
        return fallback;
    }
    return v.toString();
}

qint64 LeicaDisto::trackingLapseMs()
{
    QVariant v = firstValue(trackingLapse);
    if (ToWholeNumber(v, QMetaType::UInt)) {
        refusals.accepted(QStringLiteral("lapse"));
        lapseInForce = v.toUInt();
    }
    else if (refusals.refuse(QStringLiteral("lapse"))) {
        distoWarning("tarl::LeicaDisto::trackingLapseMs")
            << QStringLiteral("%1 %2 refused (no whole number of ms); %3 kept")
                   .arg(trackingLapse ? trackingLapse->getName() : QString(),
                        v.isNull() ? QStringLiteral("(nothing stored)") : v.toString(),
                        QString::number(lapseInForce));
    }
    return lapseInForce;
}

void LeicaDisto::publish(Publication* p, const QVariant& value)
{
    if (p)
        p->Update(value, 0, publisher());
}

bool LeicaDisto::Load()
{
    const char* here = "tarl::LeicaDisto::Load";
    distoTrace(here) << GetLocalPluginName() + QLatin1Char('<') + GetPluginInstanceName() + QLatin1Char('>');
    CreateDatabaseFile(GetPluginDatabaseName());

    distoType = stored(
        QStringLiteral(".Disto.Type"), 0,
        QStringLiteral("LeicaDisto plugin: disto type, this is a Leica Disto D3a BT laser distance meter"));
    distoTrace(here) << QStringLiteral("Device type: %1").arg(intValue(distoType));

    {
        TarnVArray errors;
        for (const QString& e : DefaultDistoErrors())
            errors.append(e);
        distoErrors = new TypedSetting(
            this, QStringLiteral(".Disto.Errors"),
            UserDataProperty(
                QStringLiteral("LeicaDisto plugin: disto errors, this is a list of the Leica Disto error "
                               "codes and messages"),
                1, 1, QVariant::String, true),
            errors, GetPluginInstanceName(), QMetaType::QString);
        publications << distoErrors;
        // The table holds its texts: the database keeps no text past them, and they are read only
        // here, so a text added past them would be shown as taken, never used and gone at the
        // next load (and a far index would grow the table by as many empty texts).
        distoErrors->setRequestsPastTheEnd(Publication::PastTheEnd::KeepInside);
        TarnVArray current;
        distoErrors->RequestData(current, 0, 0);
        errorTexts.clear();
        const QStringList defaults = DefaultDistoErrors();
        for (int i = 0; i < current.size(); ++i) {
            // A stored NULL keeps the text of its place: an empty text would show an error as
            // nothing, and as the first text leave unknown codes without one.
            if (current.at(i).isNull() && i < defaults.size())
                errorTexts << defaults.at(i);
            else
                errorTexts << current.at(i).toString();
            distoTrace(here) << QStringLiteral("Device error %1: %2").arg(i + 1, 2).arg(errorTexts.last());
        }
    }

    {
        TarnVArray zero{0};
        distoCommand = new CommandPublication(
            this, QStringLiteral(".Disto.Command"),
            UserDataProperty(QStringLiteral("LeicaDisto plugin: command to the Leica Disto"), 1, 1, QVariant::Int,
                             true),
            zero, GetPluginInstanceName(), [this](const QVariant& v, bool past) { refuseCommand(v, past); });
        publications << distoCommand;
    }
    softwareVersion = actual(QStringLiteral(".Info.SoftwareVersion"), QString(),
                             QStringLiteral("LeicaDisto plugin: Leica Disto info - software version"));
    hardwareVersion = actual(QStringLiteral(".Info.HardwareVersion"), QString(),
                             QStringLiteral("LeicaDisto plugin: Leica Disto info - hardware version"));
    serialNumber = actual(QStringLiteral(".Info.SerialNumber"), QString(),
                          QStringLiteral("LeicaDisto plugin: Leica Disto info - serial number"));
    productionDate = actual(QStringLiteral(".Info.ProductionDate"), QDate(2000, 1, 1),
                            QStringLiteral("LeicaDisto plugin: Leica Disto info - production date"));
    temperature = actual(QStringLiteral(".Read.Temperature"), 0.0,
                         QStringLiteral("LeicaDisto plugin: Leica Disto read temperature"));
    distance = actual(QStringLiteral(".Read.Distance"), 0.0,
                      QStringLiteral("LeicaDisto plugin: Leica Disto read distance"));
    rawSignal = actual(QStringLiteral(".Read.RawSignal"), 0.0,
                       QStringLiteral("LeicaDisto plugin: Leica Disto read raw signal"));
    trackingLapse =
        stored(QStringLiteral(".Setup.TrackingLapse"), unsigned(DefaultTrackingLapseMs),
               QStringLiteral("LeicaDisto plugin: tracking time for tracking measurement, default 10 [s]"));
    distoTrace(here) << QStringLiteral("Tracking time: %1").arg(trackingLapseMs());
    scanningSpeed = stored(QStringLiteral(".Setup.ScanningSpeed"), 100u,
                           QStringLiteral("LeicaDisto plugin: scanning speed, default 100 [mm/s]"));
    distoTrace(here) << QStringLiteral("Scanning speed: %1").arg(intValue(scanningSpeed, 100));
    databoxWidth = stored(QStringLiteral(".Setup.DataboxWidth"), 50u,
                          QStringLiteral("LeicaDisto plugin: databox width, default 50 [mm]"));
    distoTrace(here) << QStringLiteral("Databox width: %1").arg(intValue(databoxWidth, 50));
    // The raw data are the meter's answers; the profile is left to the windows and plug-ins that
    // use it.
    rawDistance = plain(QStringLiteral(".RawData.Distance"), QVariant::Double,
                        QStringLiteral("LeicaDisto plugin: distance raw data"));
    rawTimestamp = plain(QStringLiteral(".RawData.Timestamp"), QVariant::DateTime,
                         QStringLiteral("LeicaDisto plugin: raw data timestamp"));
    profileDistance = new ProfilePublication(
        this, GetPluginInstanceName() + QStringLiteral(".Profile.Distance"),
        UserDataProperty(QStringLiteral("LeicaDisto plugin: distance profile"), 1, 0, QVariant::Double, true));
    publications << profileDistance;
    linkConnected =
        actual(QStringLiteral(".Link.Connected"), false, QStringLiteral("LeicaDisto plugin: link connected"));
    linkTimeoutPub =
        stored(QStringLiteral(".Link.Timeout"), DefaultLinkTimeoutMs,
               QStringLiteral("LeicaDisto plugin: link timeout for serial communication, default 2000 [ms]"));
    linkTimeout = intValue(linkTimeoutPub, DefaultLinkTimeoutMs);
    distoTrace(here) << QStringLiteral("Link timeout: %1").arg(linkTimeout);
    linkDevice =
        stored(QStringLiteral(".Link.Device"), QString::fromLatin1(DefaultDevice),
               QStringLiteral(
                   "LeicaDisto plugin: link device, for example COM9 for Windows or /dev/rfcomm0 for Linux"));
    const QString device = textValue(linkDevice, QString::fromLatin1(DefaultDevice));
    distoTrace(here) << QStringLiteral("Link device: %1").arg(device);
    linkSettings =
        stored(QStringLiteral(".Link.Settings"), QString::fromLatin1(DefaultSettings),
               QStringLiteral("LeicaDisto plugin: link settings, default \"9600,n,8,1\", e.g. 9600 baud, no "
                              "parity, 8 data bits and 1 stop bit"));
    const QString settingsText = textValue(linkSettings, QString::fromLatin1(DefaultSettings));
    distoTrace(here) << QStringLiteral("Link settings: %1").arg(settingsText);

    PortSettings settings = ParsePortSettings(settingsText);
    settings.Timeout_Millisec = linkTimeout;
    link = new TransCeiver(device, settings);
    link->start(QThread::InheritPriority);
    stoppableLink = link;
    // A command in the first moments after loading would otherwise find no port yet.
    if (!link->waitForPort(PortWaitMs))
        distoTrace(here) << "transceiver thread has not made its port yet..";

    connect(link, &TransCeiver::ReceiveDataSignal, this, &LeicaDisto::ReceiveDataSlot);
    connect(link, &TransCeiver::DeviceOpenedSignal, this, &LeicaDisto::DeviceOpenedSlot);
    connect(link, &TransCeiver::DeviceClosedSignal, this, &LeicaDisto::DeviceClosedSlot);
    connect(this, &LeicaDisto::TransmitDataSignal, link, &TransCeiver::TransmitDataSlot);
    connect(distoCommand, &Publication::NotifyUpdatePluginsSignal, this, &LeicaDisto::DistoCommandUpdated);

    pollTimer = new QTimer(this);
    connect(pollTimer, &QTimer::timeout, this, &LeicaDisto::InfoPollSlot);
    pollTimer->start(InfoPollMs);
    return true;
}

bool LeicaDisto::Unload()
{
    delete pollTimer;
    pollTimer = nullptr;
    distoTrace("tarl::LeicaDisto::Unload") << "waiting for thread to terminate..";
    if (link) {
        stoppableLink = nullptr;
        while (link->isRunning()) {
            link->quit();
            link->wait(QuitWaitMs);
        }
        delete link;
        link = nullptr;
    }
    distoTrace("tarl::LeicaDisto::Unload") << "transceiver thread has terminated..";
    qDeleteAll(publications);
    publications.clear();
    distoType = distoErrors = distoCommand = softwareVersion = hardwareVersion = serialNumber =
        productionDate = temperature = distance = rawSignal = trackingLapse = scanningSpeed = databoxWidth =
            linkConnected = linkTimeoutPub = linkDevice = linkSettings = nullptr;
    rawDistance = rawTimestamp = profileDistance = nullptr;
    // Nothing is left to run in this thread: ending it now spares the unloader its wait.
    quit();
    return true;
}

// Called in the unloading thread, before the unload is queued to this one: an exchange holding
// this thread (a tracking run lasts as long as its setting says) must end for the unload to run.
void LeicaDisto::InterfaceUnloading(PLUGINID pluginId)
{
    if (pluginId == GetLocalPluginId()) {
        if (TransCeiver* t = stoppableLink.load())
            t->requestStop();
    }
    PluginInterface::InterfaceUnloading(pluginId);
}

bool LeicaDisto::SendDistoCommand(int distoCmd, const TarnVArray& commands, bool tracking)
{
    if (!link || busy)
        return false;
    busy = true;
    ++exchangeDepth;
    emit TransmitDataSignal(distoCmd, commands, linkTimeout, tracking);
    // The exchange has ended with this call; a tracking exchange whose stop was sent from
    // inside it leaves no later answer to free the link.
    if (--exchangeDepth == 0)
        busy = false;
    return true;
}

bool LeicaDisto::TransmitDistoCommand(int distoCmd, bool tracking)
{
    return SendDistoCommand(distoCmd, TarnVArray{DistoCommandString(distoCmd)}, tracking);
}

void LeicaDisto::InfoPollSlot()
{
    if (pending)
        return;
    pending = true;
    SendDistoCommand(0, TarnVArray{DistoCommandString(8), DistoCommandString(0)}, false);
}

void LeicaDisto::DeviceOpenedSlot()
{
    distoTrace("tarl::LeicaDisto::DeviceOpenedSlot") << "received device opened signal from transceiver..";
    publish(linkConnected, true);
    busy = false;
    const bool outer = openingLine;
    openingLine = true;
    SendDistoCommand(12,
                     TarnVArray{DistoCommandString(9), DistoCommandString(10), DistoCommandString(11),
                                DistoCommandString(12)},
                     false);
    openingLine = outer;
    busy = true;
}

void LeicaDisto::DeviceClosedSlot()
{
    distoTrace("tarl::LeicaDisto::DeviceClosedSlot") << "received device closed signal from transceiver..";
    publish(linkConnected, false);
}

void LeicaDisto::DistoCommandUpdated(PLUGINID, TARNID, const TarnVArray& values, int index, int count,
                                     const QVariant& userData)
{
    if (index < 0 || count <= 0 || values.isEmpty() || userData.toString() == QLatin1String(Publisher))
        return;
    const char* here = "tarl::LeicaDisto::DistoCommandUpdated";
    QVariant first = values.at(0);
    if (!ToWholeNumber(first, QMetaType::Int)) {
        refuseCommand(first, false);
        return;
    }
    refusals.accepted(QStringLiteral("command"));
    distoTrace(here) << "command received for Leica Disto:" << first.toInt();
    pending = true;
    command = first.toInt();
    trackingStartAwaited = false;
    if (isTrackingCommand(command))
        trackingTimer.restart();
    switch (command) {
    case 1:
    case 2:
    case 3:
    case 4:
    case 5:
    case 8:
        TransmitDistoCommand(command, false);
        break;
    case 6:
        rawDistances.clear();
        rawTimes.clear();
        // The raw publications show the readings of this run alone: updated from index 0 with
        // the new run, they would otherwise keep the tail of the longer run before it.
        if (rawDistance)
            rawDistance->Clear();
        if (rawTimestamp)
            rawTimestamp->Clear();
        trackingActive = true;
        trackingStartAwaited = true;
        TransmitDistoCommand(command, true);
        break;
    case 7:
        trackingStartAwaited = true;
        TransmitDistoCommand(command, true);
        break;
    default:
        pending = false;
        break;
    }
    distoTrace(here) << "command processed for Leica Disto:" << first.toString();
}

// A command that is not a finite number would become whatever NaN converts to, a fraction the
// command it rounds to.
void LeicaDisto::refuseCommand(const QVariant& v, bool pastTheCommand)
{
    if (refusals.refuse(QStringLiteral("command")))
        distoWarning("tarl::LeicaDisto::DistoCommandUpdated")
            << "command" << v.toString()
            << (pastTheCommand     ? "refused (past the one command); nothing is sent"
                : IsFiniteValue(v) ? "refused (no whole number); nothing is sent"
                                   : "refused (not a finite number); nothing is sent");
}

void LeicaDisto::UpdateCommandSlot()
{
    publish(distoCommand, command);
    distoTrace("tarl::LeicaDisto::UpdateCommandSlot") << "clearing command for Leica Disto:" << command;
}

void LeicaDisto::ReceiveDataSlot(int distoCmd, TarnVArray receiveArray)
{
    const char* here = "tarl::LeicaDisto::ReceiveDataSlot";
    QVector<int> codes;
    const TarnVArray values = ParseDistoAnswer(receiveArray, codes, errorTexts);
    busy = false;
    for (int k = 0; k + 1 < values.size(); k += 2) {
        const QVariant& v = values.at(k);
        distoTrace(here) << QStringLiteral("ID #%1:").arg(codes.at(k)) << v.toString();
        if (!v.isValid()) {
            // A data word cut short or garbled on the line: no reading was made.
            distoTrace(here) << "damaged answer, nothing published:" << receiveArray.at(k).toString();
            continue;
        }
        switch (codes.at(k)) {
        case DistoAnswerAck:
            if (trackingActive) {
                trackingActive = false;
                distoTrace(here) << "distance tracking finished..";
            }
            break;
        case DistoWordSerial:
            publish(serialNumber, v);
            break;
        case DistoWordSoftware:
            publish(softwareVersion, v);
            break;
        case DistoWordHardware:
            publish(hardwareVersion, v);
            break;
        case DistoWordDate:
            publish(productionDate, v);
            break;
        case DistoWordDistance: {
            publish(distance, v);
            rawDistances.append(v);
            rawTimes.append(values.at(k + 1));
            if (rawDistances.size() > MaxRawReadings) {
                const int drop = rawDistances.size() - MaxRawReadings;
                rawDistances.remove(0, drop);
                rawTimes.remove(0, drop);
            }
            if (rawDistance)
                rawDistance->Update(rawDistances, 0, publisher());
            if (rawTimestamp)
                rawTimestamp->Update(rawTimes, 0, publisher());
            break;
        }
        case DistoWordTemperature:
            publish(temperature, v);
            break;
        case DistoWordRawSignal:
            publish(rawSignal, v);
            break;
        default:
            break;
        }
    }
    switch (distoCmd) {
    case 0:
    case 3:
    case 5:
    case 8:
    case 13:
        if (command != 0) {
            command = 0;
            QTimer::singleShot(CommandResetMs, this, &LeicaDisto::UpdateCommandSlot);
        }
        pending = false;
        break;
    case 1:
    case 2:
        pending = false;
        break;
    default:
        break;
    }
    // The first answer to a tracking command is the meter's word on it: an error there is a
    // refusal, and no stream follows. Waited for, the silence ended in a time-out that closed a
    // sound line, and the command stood at the run's number, holding the temperature poll, until
    // an operator wrote another one. The stop goes out all the same, in case the meter streams.
    if (isTrackingCommand(distoCmd) && trackingStartAwaited) {
        trackingStartAwaited = false;
        if (distoCmd == command && !codes.isEmpty() && codes.at(0) == DistoAnswerError) {
            distoTrace(here) << "distance tracking refused by the meter..";
            stopTracking();
            return;
        }
    }
    // The information asked for as the line opens comes before the command that opened it has
    // gone out. A stop sent now would reach the meter ahead of a tracking run, which would then
    // stream with nothing left to end it and hold the link; the run's own answers judge the lapse.
    if (isTrackingCommand(command) && !openingLine) {
        const qint64 elapsed = trackingTimer.isValid() ? trackingTimer.elapsed() : 0;
        distoTrace(here) << QStringLiteral("tracking time elapsed: %1").arg(elapsed);
        if (elapsed >= trackingLapseMs())
            stopTracking();
    }
}

void LeicaDisto::stopTracking()
{
    command = 0;
    QTimer::singleShot(CommandResetMs, this, &LeicaDisto::UpdateCommandSlot);
    busy = false;
    pending = true;
    TransmitDistoCommand(0, false);
    busy = true;
}

} // namespace tarl

TARN_PLUGIN_FACTORY(tarl::LeicaDisto)
