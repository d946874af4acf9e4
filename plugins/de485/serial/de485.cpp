#include "de485.h"

#include "de485serialtrace_p.h"
#include "serialcodex.h"
#include "transceiver.h"

#include "conversions/finitenumber.h"
#include "publication.h"
#include "sqlpublication.h"
#include "tarnplugin.h"
#include "tarnsettings.h"

#include <QCoreApplication>
#include <QTimer>

#include <utility>

namespace de485 {

Q_LOGGING_CATEGORY(lcDe485Serial, "tarn.de485")

namespace {

const QString AutoSet = QStringLiteral("Publisher Auto Set");
const QString InitialUpdate = QStringLiteral("Initial Update");

const char* const LoadMethod = "tarl::DE485::Load";
const char* const UnloadMethod = "tarl::DE485::Unload";
const char* const AnswerMethod = "tarl::DE485::SlotAnswersWith";
const char* const RequestMethod = "tarl::DE485::UserRequestAutoUpdate";

TarnVArray filled(const QVariant& value, int count)
{
    TarnVArray out;
    for (int i = 0; i < count; ++i)
        out.append(value);
    return out;
}

QVariant valueAt(Publication* publication, int index)
{
    QVariant value;
    if (publication)
        publication->RequestData(value, index);
    return value;
}

// A publication of the link stands for the zones found, or for its one value (a setting, a
// selection, a flag): a requested change takes only the elements it holds. Past them it would name
// no actuator and no setting, yet grow the publication that every window shows element by
// element, and be stored so; a change that runs past the last element is taken for the elements it
// names inside.
void keepRequestsInside(Publication* publication)
{
    publication->setRequestsPastTheEnd(Publication::PastTheEnd::KeepInside);
}

} // namespace

DE485::DE485() : tarl::PluginInterface(nullptr) {}

DE485::~DE485()
{
    // Normally all gone with Unload.
    stopTransceiver();
}

QString DE485::RequestLocalPluginDesc()
{
    return QCoreApplication::translate("de485::DE485", "DE Dilution 485/Comm");
}

QString DE485::GetLocalPluginName()
{
    const QString name = tarl::PluginInterface::GetLocalPluginName();
    return name.isEmpty() ? QStringLiteral("de485") : name;
}

SQLPublication* DE485::makeSetting(const char* name, const QVariant& def, const char* text)
{
    TarnVArray values{def};
    auto* setting = new SQLPublication(this);
    keepRequestsInside(setting);
    setting->SQLPublish(QLatin1String(name), tarl::UserDataProperty(QLatin1String(text), 1, 1, QVariant::Invalid, true),
                        values, true, true, GetPluginInstanceName(), tarl::TarnQSqlDatabase::PropertyRead,
                        tarl::TarnQSqlDatabase::ValueRead);
    return setting;
}

QVariant DE485::settingValue(SQLPublication* setting) const
{
    QVariant value;
    if (setting)
        setting->RequestData(value, 0);
    return value;
}

bool DE485::Load()
{
    CreateDatabaseFile(GetPluginDatabaseName());
    systemTypeSetting = makeSetting(".System.Type", 0, "DE485 plugin: actuator system type, this is a dilution actuator");
    serialTrace(LoadMethod) << QStringLiteral("System: actuator type: %1").arg(settingValue(systemTypeSetting).toString());
    deviceSetting = makeSetting(".Link.Device", QStringLiteral("com1"),
                                "DE485 plugin: link device, for example COM1 for Windows or /dev/ttyUSB0 for Linux");
    serialTrace(LoadMethod) << QStringLiteral("Link device: %1").arg(settingValue(deviceSetting).toString());
    linkSettingsSetting = makeSetting(".Link.Settings", QStringLiteral("9600,e,8,1"),
                                      "DE485 plugin: link settings, for example 9600,e,8,1");
    serialTrace(LoadMethod) << QStringLiteral("Link settings: %1").arg(settingValue(linkSettingsSetting).toString());
    displayInVoltsSetting = makeSetting(".System.DisplayInVolts", false,
                                        "DE485 plugin: system display in volts if true, else in position units");
    // Qt reads "off" or "no" as true: a stored value that is no switch is shown as it is stored,
    // as the link will refuse it.
    const QVariant storedVolts = settingValue(displayInVoltsSetting);
    bool volts = false;
    serialTrace(LoadMethod) << QStringLiteral("System display in volts: %1")
                                   .arg(tarl::ToSwitch(storedVolts, volts) ? QLatin1String(volts ? "true" : "false")
                                                                           : storedVolts.toString());

    QString device = settingValue(deviceSetting).toString();
    // A device handed over as a file URL (a desktop's copy of its path) is that device: taken as a
    // name it would be looked for under /dev and never opened. One of another host names none here.
    if (device.startsWith(QLatin1String("file:"), Qt::CaseInsensitive)) {
        const QString local = tarl::LocalPathOfFileUrl(device);
        if (local.isEmpty())
            serialTrace(LoadMethod) << QStringLiteral("Link device %1 names no device of this host").arg(device);
        else
            device = local;
    }
    QString linkSettings = settingValue(linkSettingsSetting).toString();
    if (!settingValue(linkSettingsSetting).isValid())
        linkSettings = QStringLiteral("9600,e,8,1");
    PortSettings settings = TransCeiver::ParsePortSettings(linkSettings);
    settings.Timeout_Millisec = PortReadTimeoutMs;
    // A setting left empty names no line. The default "com1" is not put in its place: the link
    // would drive whatever answers there, with nothing to tell that the setting was cleared.
    if (device.trimmed().isEmpty()) {
        serialTrace(LoadMethod) << QStringLiteral("Link device \"%1\" names no line: no port is opened").arg(device);
    }
    else {
        transceiver = new TransCeiver(device, settings);
        connect(transceiver, &TransCeiver::SignalSendInputs, this, &DE485::SlotAnswersWith, Qt::QueuedConnection);
        connect(this, &DE485::SignalSendOutputs, transceiver, &TransCeiver::SlotSendOutputs, Qt::QueuedConnection);
        transceiver->start(QThread::InheritPriority);
    }

    pollTimer = new QTimer(this);
    connect(pollTimer, &QTimer::timeout, this, &DE485::SlotTimeOut);
    pollTimer->start(SerialPollMs);
    return true;
}

void DE485::stopTransceiver()
{
    if (!transceiver)
        return;
    // The exchange watches for the interruption, so a list in progress ends at once.
    transceiver->requestInterruption();
    while (transceiver->isRunning()) {
        transceiver->quit();
        transceiver->wait(100);
    }
    delete transceiver;
    transceiver = nullptr;
}

bool DE485::Unload()
{
    serialTrace(UnloadMethod) << "waiting for thread to terminate..";
    stopTransceiver();
    serialTrace(UnloadMethod) << "transceiver thread has terminated..";
    delete pollTimer;
    pollTimer = nullptr;
    for (Publication** p : {&nbrZonesPublication, &versionsPublication, &feedbacksPublication, &setpointsPublication,
                            &lowerEdgesPublication, &upperEdgesPublication, &zoneSelectionPublication,
                            &startCalibrationPublication, &serviceModeLockoutPublication}) {
        delete *p;
        *p = nullptr;
    }
    for (SQLPublication** s : {&systemTypeSetting, &deviceSetting, &linkSettingsSetting, &displayInVoltsSetting}) {
        delete *s;
        *s = nullptr;
    }
    nbrZones = -1;
    busy = false;
    // Nothing is left to run in this thread: ending it now spares the unloader its wait.
    quit();
    return true;
}

bool DE485::SendRequest(int userKey, const TarnVArray& frames)
{
    if (busy)
        return false;
    busy = true;
    emit SignalSendOutputs(userKey, ListDelayMs, frames);
    return true;
}

void DE485::SlotTimeOut()
{
    if (!transceiver || !transceiver->isPortOpen() || busy)
        return;
    SendRequest(SERIAL_STATUS, DESerialCodex::BuildStatusFrames(0, nbrZones < 0 ? DiscoveryZones : nbrZones));
}

Publication* DE485::makePublication(const char* name, const QVariant::Type type, int columns, const char* text,
                                    TarnVArray values, const QString& source, bool operatorInput)
{
    // Only the operator's inputs take requested changes. What the actuators told (their number,
    // feedbacks, versions, edges) is written by the link alone: versions, edges and the number are
    // read once per load, so a value written from outside would stand in their place until the
    // next load, and a silent zone's feedback would show it as the actuator's own.
    auto* publication = new Publication(operatorInput, this, GetPluginInstanceName() + QLatin1String(name),
                                        tarl::UserDataProperty(QLatin1String(text), columns, 0, type, true));
    keepRequestsInside(publication);
    publication->Update(values, 0, source);
    return publication;
}

void DE485::SlotAnswersWith(int userKey, TarnVArray receiveStrings)
{
    // Answers still queued when the link was unloaded belong to no running link.
    if (!transceiver)
        return;
    // The list is back: the transceiver is free for the follow-up this answer may send.
    busy = false;
    const TarnVArray& answers = receiveStrings;
    switch (userKey) {
    case SERIAL_STATUS:
        handleStatus(answers);
        break;
    case SERIAL_SETPOINTS: {
        serialTrace(AnswerMethod) << "KC_DE_SETPOINTS";
        const TarnVArray acks = DESerialCodex::ParseAcks(answers);
        for (int i = 0; i < answers.size(); ++i)
            serialTrace(AnswerMethod) << answers.at(i).toString() << acks.value(i).toBool();
        break;
    }
    case SERIAL_VOLTS_ON_OFF:
        serialTrace(AnswerMethod) << "KC_DE_VOLTS_ON_OFF";
        break;
    case SERIAL_CALIBRATE_EDGE:
        serialTrace(AnswerMethod) << "KC_DE_CALIBRATE_EDGE";
        break;
    case SERIAL_GET_VERSION: {
        serialTrace(AnswerMethod) << "KC_DE_GET_VERSION";
        const TarnVArray versions = DESerialCodex::ParseVersions(answers);
        if (!versionsPublication)
            versionsPublication = makePublication(".Actuator.Versions", QVariant::String, nbrZones,
                                                  "Auto Determined DE Actuators Versions", versions, InitialUpdate,
                                                  false);
        SendRequest(SERIAL_GET_LIMITS, DESerialCodex::BuildGetLimitsFrames(0, nbrZones));
        break;
    }
    case SERIAL_GET_LIMITS: {
        serialTrace(AnswerMethod) << "KC_DE_GET_LIMITS";
        TarnVArray lower, upper;
        DESerialCodex::ParseLimits(lower, upper, answers);
        if (!lowerEdgesPublication)
            lowerEdgesPublication = makePublication(".Actuator.LowerEdges", QVariant::Int, nbrZones,
                                                    "Auto Determined DE Actuators Lower Edges", lower, InitialUpdate,
                                                    false);
        if (!upperEdgesPublication)
            upperEdgesPublication = makePublication(".Actuator.UpperEdges", QVariant::Int, nbrZones,
                                                    "Auto Determined DE Actuators Upper Edges", upper, InitialUpdate,
                                                    false);
        SendRequest(SERIAL_VOLTS_ON_OFF, DESerialCodex::BuildVoltFrames(0, nbrZones, displayInVolts));
        break;
    }
    default:
        break;
    }
}

void DE485::handleStatus(const TarnVArray& answers)
{
    serialTrace(AnswerMethod) << "KC_DE_STATUS";
    const TarnVArray feedbacks = DESerialCodex::ParseFeedbacks(answers);
    // A zone has answered when an answer names it and carries its position. Places are not zones:
    // a late answer is read in the place of the next frame, and noise or a refusal fills a place
    // with no position in it.
    auto answered = [&feedbacks](int zone) { return feedbacks.value(zone).isValid(); };
    int found = 0;
    for (int i = 0; i < answers.size(); ++i) {
        if (answered(i))
            found = i + 1;
        if (answers.at(i).isValid())
            serialTrace(AnswerMethod) << answers.at(i).toString() << feedbacks.value(i).toString();
    }
    if (found == 0)
        return;

    if (nbrZones == -1) {
        nbrZones = found;
        TarnVArray first;
        for (int i = 0; i < found; ++i)
            first.append(feedbacks.value(i));
        if (!nbrZonesPublication)
            nbrZonesPublication = makePublication(".System.NbrZones", QVariant::Int, 1,
                                                  "Auto Determined Number of DE Actuator Zones", {nbrZones}, AutoSet,
                                                  false);
        if (!zoneSelectionPublication)
            zoneSelectionPublication = makePublication(".Actuator.ZoneSelection", QVariant::Int, 1,
                                                       "Zone for calibration of actuator edge(s)", {0}, AutoSet, true);
        if (!startCalibrationPublication)
            startCalibrationPublication =
                makePublication(".Actuator.StartCalibration", QVariant::Bool, 1, "Start calibration of actuator edge(s)",
                                {calibrationRequested}, AutoSet, true);
        if (!feedbacksPublication)
            feedbacksPublication = makePublication(".Actuator.Feedbacks", QVariant::Int, nbrZones,
                                                   "Auto Determined DE Actuators Feedback", first, AutoSet, false);
        if (!setpointsPublication)
            setpointsPublication = makePublication(".Actuator.Setpoints", QVariant::Int, nbrZones,
                                                   "Auto Determined DE Actuators Setpoints", first, InitialUpdate,
                                                   true);
        setpointsInForce = first;
        if (!serviceModeLockoutPublication)
            serviceModeLockoutPublication =
                makePublication(".Actuator.ServiceModeLockout", QVariant::Bool, nbrZones,
                                "Auto Determined DE Actuators Service Mode Lockout", filled(false, nbrZones),
                                InitialUpdate, true);
        SendRequest(SERIAL_GET_VERSION, DESerialCodex::BuildVersionFrames(0, nbrZones));
        return;
    }
    if (!feedbacksPublication || !setpointsPublication)
        return;

    TarnVArray current;
    feedbacksPublication->RequestData(current, 0, nbrZones);
    current.resize(nbrZones);
    for (int i = 0; i < nbrZones; ++i)
        if (answered(i))
            current[i] = feedbacks.value(i);
    feedbacksPublication->Update(current, 0, AutoSet);

    TarnVArray setpoints, lockout;
    setpointsPublication->RequestData(setpoints, 0, nbrZones);
    if (serviceModeLockoutPublication)
        serviceModeLockoutPublication->RequestData(lockout, 0, nbrZones);
    TarnVArray next = filled(NoSetpointFrame, nbrZones);
    bool moveNeeded = false;
    bool refused = false;
    setpointsInForce.resize(nbrZones);
    for (int i = 0; i < nbrZones && i < setpoints.size(); ++i) {
        int taken = 0;
        // An empty number (a source that has had no value yet) Qt reads as 0, and a switch as 0
        // or 1: neither is a position.
        const QVariant& asked = setpoints.at(i);
        if (!asked.isNull() && tarl::ToFiniteInt(asked, taken)) {
            setpointsInForce[i] = taken;
        }
        else if (!setpoints.at(i).isValid() && !setpointsInForce.at(i).isValid()) {
            // A zone that gave no position at discovery has had no setpoint yet: nothing was
            // refused, and showing the nothing in force again at every poll would only send the
            // setpoints to every subscriber once a second.
            continue;
        }
        else {
            // Qt reads NaN as the int 0 and keeps the low bits of a number beyond int: the zone
            // would be driven to its end or to some other position. The setpoint in force stays
            // and is shown again.
            // One arg call: a "%2" in a requested text must not take the zone number's place.
            serialTrace(AnswerMethod) << QStringLiteral("setpoint %1 of zone %2 refused: not a finite number within int")
                                             .arg(setpoints.at(i).toString(), QString::number(i + 1));
            setpoints[i] = setpointsInForce.at(i);
            refused = true;
        }
    }
    if (refused)
        setpointsPublication->Update(setpoints, 0, AutoSet);
    // NaN, an empty text and an empty switch read as false and would lift a zone's lockout: a
    // value that is no switch leaves the lockout in force.
    bool lockoutRefused = false;
    lockoutsInForce.resize(nbrZones);
    // Each zone's lockout as judged here: Qt would round a lockout of 0.4 to 0 and read it as off,
    // and the zone taken for locked would be moved.
    QVector<bool> locked(nbrZones, false);
    for (int i = 0; i < nbrZones && i < lockout.size(); ++i) {
        bool on = false;
        if (!lockout.at(i).isNull() && tarl::ToSwitch(lockout.at(i), on)) {
            lockoutsInForce[i] = on;
            locked[i] = on;
            continue;
        }
        serialTrace(AnswerMethod) << QStringLiteral("service mode lockout \"%1\" of zone %2 refused: not a switch")
                                         .arg(lockout.at(i).toString(), QString::number(i + 1));
        lockout[i] = lockoutsInForce.at(i);
        locked[i] = lockoutsInForce.at(i);
        lockoutRefused = true;
    }
    if (lockoutRefused)
        serviceModeLockoutPublication->Update(lockout, 0, AutoSet);
    for (int i = 0; i < nbrZones; ++i) {
        if (!answered(i) || locked.at(i))
            continue;
        bool fOk = false, sOk = false;
        const int f = current.value(i).toInt(&fOk);
        const int s = setpoints.value(i).toInt(&sOk);
        // A zone without a readable feedback or setpoint is not moved anywhere.
        if (!fOk || !sOk)
            continue;
        // Taken in 64 bits: between the ends of int the difference would wrap round and step the
        // zone away from its setpoint.
        const qint64 d = qint64(s) - f;
        if (d == 0) {
            next[i] = s;
            continue;
        }
        qint64 step = qBound<qint64>(-MaxSetpointStep, d, MaxSetpointStep);
        // -1 stands for a zone that gets no frame. A step landing on it would send nothing, and
        // the zone would stay where it is at every poll: it stops one short instead. So a zone
        // whose setpoint is -1 itself comes to rest next to it, and is then no move that holds
        // back calibration and display.
        if (f + step == NoSetpointFrame)
            step += step > 0 ? -1 : 1;
        if (step == 0)
            continue;
        next[i] = int(f + step);
        moveNeeded = true;
    }
    if (moveNeeded) {
        SendRequest(SERIAL_SETPOINTS, DESerialCodex::BuildSetpointFrames(next, 0));
        return;
    }

    const QVariant startValue = valueAt(startCalibrationPublication, 0);
    // Qt reads an infinity and a text such as "off" as true: a value that is no switch starts
    // nothing and is reset.
    bool start = false;
    if (startValue.isValid() && !tarl::ToSwitch(startValue, start)) {
        serialTrace(AnswerMethod) << QStringLiteral("start calibration \"%1\" refused: not a switch")
                                         .arg(startValue.toString());
        startCalibrationPublication->Update(QVariant(false), 0, AutoSet);
        start = false;
    }
    // The flag read true again after the link cleared it is a new tick, made before this poll saw
    // the cleared one: taken as the first was, or the box would stay ticked and nothing be done.
    if (start || start != calibrationRequested) {
        calibrationRequested = start;
        if (start) {
            if (startCalibrationPublication)
                startCalibrationPublication->Update(QVariant(false), 0, AutoSet);
            // Only a whole number names a zone: Qt would keep the low bits of a number beyond int,
            // round a fraction and read a switch as 0 or 1, each some other zone.
            int z = 0;
            const QVariant selected = valueAt(zoneSelectionPublication, 0);
            if (selected.userType() != QMetaType::Bool)
                tarl::ToWholeInt(selected, z);
            if (z >= 1 && z <= nbrZones)
                SendRequest(SERIAL_CALIBRATE_EDGE, DESerialCodex::BuildEdgeFrames(z - 1, 1));
        }
        return;
    }

    // Qt reads "off" and NaN as true, and an empty switch or an element never written as false: a
    // value that is no switch leaves the display mode in force, and the setting shows it again, so
    // that it is not stored and read at the next load as if it had been taken.
    const QVariant voltsValue = settingValue(displayInVoltsSetting);
    bool volts = displayInVolts;
    if (displayInVoltsSetting && (voltsValue.isNull() || !tarl::ToSwitch(voltsValue, volts))) {
        volts = displayInVolts;
        serialTrace(AnswerMethod) << QStringLiteral("display in volts %1 refused: not a switch").arg(voltsValue.toString());
        displayInVoltsSetting->Update(QVariant(displayInVolts), 0, AutoSet);
    }
    if (volts != displayInVolts) {
        displayInVolts = volts;
        SendRequest(SERIAL_VOLTS_ON_OFF, DESerialCodex::BuildVoltFrames(0, nbrZones, displayInVolts));
    }
}

} // namespace de485

TARN_PLUGIN_FACTORY(de485::DE485)
