#include "e4200steam.h"

#include "sqlpublication.h"

#include <QCoreApplication>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <cmath>

namespace tarl {

Q_LOGGING_CATEGORY(lcE4200Steam, "tarn.e4200steam")

namespace {

const QString Publisher = QStringLiteral("publisher");
// The I/P converters take 4..20 mA for 0..100 %.
constexpr double MilliampsAtZero = 4.0;
constexpr double MilliampsSpan = 16.0;
constexpr int BreakDelayDefault = 100;
constexpr int MakeDelayDefault = 200;

E4200DriverTraits steamTraits()
{
    E4200DriverTraits t;
    t.prefix = QStringLiteral("MOXA E4200 Steam plugin: ");
    t.typeDefault = 3;
    t.typeText = QStringLiteral("actuator system type, this is a steam blow box actuator");
    t.zonesDefault = 6;
    t.zonesText =
        QStringLiteral("number of actuator zones, each actuator zone then has some planes / nozzles");
    t.hasPlanes = true;
    t.planesDefault = 4;
    t.planesMin = 1;
    t.planesMax = E4200Steam::ValvesMax;
    t.planesText = QStringLiteral("number of actuator planes / nozzels per actuator zone");
    t.pollCycleDefault = 2000;
    t.addressesText =
        QStringLiteral("actuator addresses, each zone / plane represented by the triple rack:slot:channel");
    t.rackStatusWords = false;
    t.invalidArrayLoads = false;
    t.pollTimer = true;
    t.setpointSlot = false;
    t.startupPoll = false;
    t.signedLinkSettings = true;
    return t;
}

TarnVArray filledArray(int n, const QVariant& value)
{
    TarnVArray v;
    v.insert(0, n, value);
    return v;
}

} // namespace

E4200Steam::E4200Steam() : E4200Frame(steamTraits(), lcE4200Steam()) {}

E4200Steam::~E4200Steam() = default;

QString E4200Steam::RequestLocalPluginDesc()
{
    return QCoreApplication::translate("tarl::E4200Steam", "MOXA ioLogik E4200 Steambox actuator interface");
}

double E4200Steam::milliampsOf(double percent)
{
    return round3(percent * MilliampsSpan / 100.0 + MilliampsAtZero);
}

double E4200Steam::percentOf(double milliamps)
{
    return round3((milliamps - MilliampsAtZero) * 100.0 / MilliampsSpan);
}

QString E4200Steam::planesTrace() const
{
    return QStringLiteral("System: number of planes / nozzles: %1").arg(nbrPlanes);
}

void E4200Steam::loadExtraSettings()
{
    banks = (nbrZones + nbrPlanes - 1) / nbrPlanes;
    TarnVArray v;
    v << BreakDelayDefault;
    // Both delays are checked at every tick; a value the tick would refuse is refused when it is
    // requested as well, as no tick may come before the next Load (a failed Load, a poll cycle
    // below its limit) to write back the delay in force over it.
    breakPub = publishLoadOnly(QStringLiteral(".System.SlowCycleOrBreakDelay"),
                               QStringLiteral("MOXA E4200 THERM plugin: break delay time [ms]"), v,
                               LoadOnly::WholeNumber, false);
    trace("Load", QStringLiteral("System: break delay time: %1 [ms]").arg(v.value(0).toInt()));
    v.clear();
    v << MakeDelayDefault;
    breakDelay = BreakDelayDefault;
    makePub = publishLoadOnly(QStringLiteral(".System.LineFrequencyOrMakeDelay"),
                              QStringLiteral("MOXA E4200 THERM plugin: make delay time [ms]"), v,
                              LoadOnly::WholeNumber, false);
    trace("Load", QStringLiteral("System: make delay time: %1 [ms]").arg(v.value(0).toInt()));
    stepTimer = new QTimer(this);
    stepTimer->setSingleShot(true);
    stepTimer->setTimerType(Qt::PreciseTimer);
    connect(stepTimer, &QTimer::timeout, this, &E4200Steam::runPendingStep);
}

void E4200Steam::createActuatorPublications()
{
    const int zones = nbrZones;
    TarnVArray v = filledArray(zones, 0.0);
    setpointsPub = publishSetpoints(QStringLiteral("actuator setpoints (scaled values)"), zones, v);
    // Stored values that are refused or held to the range show as the setpoints in force at once.
    if (takeStoredSetpoints(v, filledArray(zones, 0.0)))
        publishWhole(setpointsPub, setpoints);
    setpointsStatus = filledArray(zones, int(moxa::MoxaStatus::StatusDisconnect));
    setpointsStatusPub =
        publish(QStringLiteral(".Actuator.SetpointsStatus"), QStringLiteral("actuator setpoint status"), 1,
                zones, setpointsStatus, false, TarnQSqlDatabase::PropertyReadKeepSize);
    feedbacks = filledArray(zones, 0.0);
    feedbacksPub =
        publish(QStringLiteral(".Actuator.Feedbacks"), QStringLiteral("actuator feedbacks (scaled values)"),
                1, zones, feedbacks, false, TarnQSqlDatabase::PropertyReadKeepSize);
    TarnVArray disable = filledArray(zones, false);
    zoneDisablePub =
        publish(QStringLiteral(".Actuator.ZoneDisable"),
                QStringLiteral("actuator zone disable, set to true to disable any actuator movements"), 1,
                zones, disable, true, TarnQSqlDatabase::PropertyReadKeepSize);
}

void E4200Steam::beforeRackArray()
{
    trace("Load", dllInfo());
}

int E4200Steam::doEntry(int zone) const
{
    return (zone / nbrPlanes) * (nbrPlanes + 1) + zone % nbrPlanes + 1;
}

void E4200Steam::assignAddresses(TarnVArray& entries)
{
    int zone = 0;
    int bank = 0;
    for (int r = 0; r < nbrRacks; ++r) {
        const int slotCount = racks->nbrSlots(r);
        for (int s = 1; s < slotCount; ++s) {
            const bool digital = racks->isDO(r, s);
            const bool analog = racks->isAO(r, s);
            if (!digital && !analog)
                continue;
            const int n = racks->nbrChannels(r, s);
            for (int c = 0; c < n; ++c) {
                if (digital && zone < nbrZones)
                    entries[doEntry(zone++)] = moxa::MoxaAddress(r, s, c).toString();
                else if (analog && bank < banks)
                    entries[aoEntry(bank++)] = moxa::MoxaAddress(r, s, c).toString();
            }
        }
    }
}

bool E4200Steam::addressKindOK(int column, int rack, int slot)
{
    return column == 0 ? racks->isAO(rack, slot) : racks->isDO(rack, slot);
}

QString E4200Steam::addressCheckHeading() const
{
    return QStringLiteral("Analog + digital output addresses <rack:slot:channel>:");
}

QString E4200Steam::validAddressTrace(int row, int column, const QString& address) const
{
    if (column == 0)
        return QStringLiteral("Zone #%1 analog output valid address triple: <%2>").arg(row + 1).arg(address);
    return QStringLiteral("Zone #%1 digital output plane #%2 valid address triple: <%3>")
        .arg(row + 1)
        .arg(column)
        .arg(address);
}

QString E4200Steam::invalidAddressTrace(int, const QString& address) const
{
    return QStringLiteral("*** invalid address triple <%1> ***").arg(address);
}

QString E4200Steam::usedAddressTrace(int, const QString& address) const
{
    return QStringLiteral("*** address triple <%1> already in use ***").arg(address);
}

void E4200Steam::cacheValve(int entry, bool open)
{
    const moxa::MoxaAddress address = addresses.value(entry);
    if (!address.isValid() || !racks->cacheDO(address, open ? 1 : 0, 1))
        trace("processActuatorIO",
              QStringLiteral("*** failed to cache DO channel at <%1> ***").arg(address.toString()));
}

bool E4200Steam::reached(const moxa::MoxaAddress& address)
{
    // Nothing pending flushes without a call. What a failed write left pending is tried once
    // more only while the rack's last call succeeded (a rack timed out is left to its supervision).
    return !address.isValid() || racks->flush(address.rack(), address.slot());
}

bool E4200Steam::bankClosed(int bank)
{
    for (int v = 1; v <= nbrPlanes; ++v)
        if (!reached(addresses.value(aoEntry(bank) + v)))
            return false;
    return true;
}

void E4200Steam::startupOutputs()
{
    trace("Load", QStringLiteral("Resetting digital outputs to 0, e.g. closing valves.."));
    for (int z = 0; z < nbrZones; ++z)
        cacheValve(doEntry(z), false);
}

void E4200Steam::started()
{
    racks->flush();
    QThread::currentThread()->setPriority(QThread::HighestPriority);
}

int E4200Steam::readDelay(Publication* setting, const QString& traceText, int inForce)
{
    QVariant value;
    setting->RequestData(value, 0);
    int read = inForce;
    if (value.isValid() && !settingValue(value, read))
        traceRefusedSetting(setting, value, QString::number(inForce));
    const int held = std::clamp(read, DelayMin, DelayMax);
    if (!value.isValid() || held != read || value.toDouble() != held) {
        setting->Update(QVariant(held), 0, Publisher);
        trace("processActuatorIO", traceText.arg(held));
    }
    else if (value.userType() != QMetaType::Int) {
        // The delay in force given in another type (a text "150", a double) goes back as the
        // int it stands for; the delay itself did not change, so no line says it did.
        setting->Update(QVariant(held), 0, Publisher);
    }
    return held;
}

void E4200Steam::readSetpoints()
{
    TarnVArray read;
    setpointsPub->RequestData(read, 0, nbrZones);
    const TarnVArray inForce = setpoints;
    setpoints = filledArray(nbrZones, 0.0);
    bool corrected = false;
    QList<int> refused;
    for (int z = 0; z < nbrZones; ++z) {
        // A missing value counts as 0 %; one outside 0..100 % is held and written back; one that
        // is no finite number is refused for the setpoint in force, written back as well.
        double held = inForce.value(z, 0.0).toDouble();
        if (z < read.size() && !takeSetpoint(read[z], held))
            refused << z;
        // A setpoint given in another type (a text "50", an int) goes back as its double.
        corrected = corrected || z >= read.size() || held != read[z].toDouble() ||
                    read[z].userType() != QMetaType::Double;
        setpoints[z] = held;
    }
    traceRefusedSetpoints("processActuatorIO", refused);
    if (corrected)
        setpointsPub->Update(setpoints, 0, Publisher);
}

void E4200Steam::schedule(Stage next, int ms)
{
    stage = next;
    pending = ms;
    if (!stepsHeld)
        stepTimer->start(ms);
}

int E4200Steam::pendingDelay() const
{
    return stage != Idle ? pending : -1;
}

void E4200Steam::runPendingStep()
{
    if (stepTimer)
        stepTimer->stop();
    switch (stage) {
    case SetOutputs:
        setOutputs();
        break;
    case OpenValves:
        openValves();
        break;
    case Publish:
        publishTick();
        break;
    case Idle:
        break;
    }
}

void E4200Steam::timeoutPollCycleTimer()
{
    if (!racks)
        return;
    // A poll cycle shorter than a tick: ticks run back to back. One owed tick, however often the
    // timer fired, as when the thread slept through them.
    if (stage != Idle) {
        tickOwed = true;
        return;
    }
    trace("timeoutPollCycleTimer", QStringLiteral("Poll cycle timer [%1ms]..").arg(pollTimerInterval()));
    closeValves();
}

void E4200Steam::closeValves()
{
    // One by one, to know which racks were read in full: the read-back caches of a rack passed
    // over (not in order) or whose read failed hold what an earlier tick read.
    const bool allPolled = pollRacks();
    if (allPolled && category.isInfoEnabled())
        QMessageLogger(nullptr, 0, "tarl::E4200Steam::processActuatorIO").info(category).noquote()
            << "E4200Steam::"
            << "tarl::E4200Steam::processActuatorIO"
            << "Polling all MOXA I/O succeeded..";
    leftOut.resize(banks);
    if (valve > 0) {
        for (int k = 0; k < banks; ++k) {
            const int z = k * nbrPlanes + valve;
            if (z > nbrZones)
                continue;
            cacheValve(aoEntry(k) + valve, false);
            // The output read back served no zone when the bank was left out.
            if (leftOut[k])
                continue;
            const moxa::MoxaAddress ao = addresses.value(aoEntry(k));
            if (!ao.isValid()) {
                setpointsStatus[z - 1] = int(moxa::MoxaStatus::StatusInvalid);
                continue;
            }
            // Only what this tick's poll read is the output that served the zone: a read that
            // failed, or was passed over, leaves the value read while the bank served the zone
            // before, which would be shown as this zone's feedback.
            double mA = 0.0;
            const double percent =
                rackRead(ao.rack()) && racks->dataAIO(ao, &mA, 1) ? percentOf(mA) : qQNaN();
            // A read-back that is no number, or so far off the scale that no double holds its
            // percentage, tells no more than a refused one: the zone's feedback stays.
            if (std::isfinite(percent)) {
                setpointsStatus[z - 1] = int(moxa::MoxaStatus::StatusOK);
                feedbacks[z - 1] = percent;
            }
            else {
                setpointsStatus[z - 1] = unreadStatus(ao);
            }
        }
    }
    racks->flush();
    // A valve whose closing did not reach its rack is still open: its bank's I/P output must
    // not change under it, nor another valve open beside it.
    for (int k = 0; k < banks; ++k)
        leftOut[k] = !bankClosed(k);
    breakDelay = readDelay(breakPub, QStringLiteral("System: break delay time: %1 [ms]"), breakDelay);
    schedule(SetOutputs, breakDelay);
}

void E4200Steam::setOutputs()
{
    valve = valve + 1 > nbrPlanes ? 1 : valve + 1;
    readSetpoints();
    for (int k = 0; k < banks; ++k) {
        const int z = k * nbrPlanes + valve;
        if (z > nbrZones)
            continue;
        const moxa::MoxaAddress ao = addresses.value(aoEntry(k));
        if (leftOut[k]) {
            trace("processActuatorIO",
                  QStringLiteral("*** a valve of bank #%1 did not close, zone #%2 left out ***")
                      .arg(k + 1)
                      .arg(z));
            continue;
        }
        const double mA = milliampsOf(setpoints[z - 1].toDouble());
        if (!ao.isValid() || !racks->cacheAO(ao, &mA, 1))
            trace("processActuatorIO",
                  QStringLiteral("*** failed to cache AO channel at <%1> ***").arg(ao.toString()));
    }
    racks->flush();
    // A valve opened on an I/P output that kept the zone before's setpoint would serve its zone
    // with that pressure.
    for (int k = 0; k < banks; ++k) {
        const int z = k * nbrPlanes + valve;
        if (z > nbrZones || leftOut[k] || reached(addresses.value(aoEntry(k))))
            continue;
        leftOut[k] = true;
        trace("processActuatorIO", QStringLiteral("*** AO channel at <%1> not written, zone #%2 left out ***")
                                       .arg(addresses.value(aoEntry(k)).toString())
                                       .arg(z));
    }
    makeDelay = readDelay(makePub, QStringLiteral("System: make delay time: %1 [ms]"), makeDelay);
    schedule(OpenValves, makeDelay);
}

void E4200Steam::openValves()
{
    for (int k = 0; k < banks; ++k) {
        if (k * nbrPlanes + valve <= nbrZones && !leftOut[k])
            cacheValve(aoEntry(k) + valve, true);
    }
    racks->flush();
    schedule(Publish, makeDelay);
}

void E4200Steam::publishTick()
{
    stage = Idle;
    for (int r = 0; r < nbrRacks; ++r)
        rackStatus[r] = int(racks->status(r));
    publishWhole(rackStatusPub, rackStatus);
    publishWhole(setpointsStatusPub, setpointsStatus);
    publishWhole(feedbacksPub, feedbacks);
    supervise();
    if (tickOwed) {
        tickOwed = false;
        // Not when the poll cycle was stopped meanwhile (a time below the limit).
        if (pollTimerActive())
            timeoutPollCycleTimer();
    }
}

void E4200Steam::supervise()
{
    for (int r = 0; r < nbrRacks; ++r) {
        int s = int(racks->status(r));
        if (s == moxa::MoxaStatus::StatusOK && !racks->linkOK(r))
            s = moxa::MoxaStatus::StatusDisconnect;
        if (s == moxa::MoxaStatus::StatusTimeOut)
            racks->disconnect(r);
        else if (s == moxa::MoxaStatus::StatusDisconnect && racks->connect(r))
            closeValvesOf(r);
    }
}

void E4200Steam::closeValvesOf(int rack)
{
    // A rack back from a lost link holds the valves it powered up with or its safe values: an
    // open one would take steam on another zone's I/P output, which changes under it. They are
    // written closed, and the rotation opens each in its turn. Only the valves' modules are
    // written here: an I/P output left pending by the tick that lost the rack would otherwise go
    // out with them, before them when its module sits in a lower slot, under a valve still open.
    for (int z = 0; z < nbrZones; ++z) {
        const moxa::MoxaAddress a = addresses.value(doEntry(z));
        if (a.isValid() && a.rack() == rack)
            cacheValve(doEntry(z), false);
    }
    for (int slot : slotsWrittenFirst(rack))
        racks->flush(rack, slot);
}

QVector<int> E4200Steam::slotsWrittenFirst(int rack) const
{
    QVector<int> valveSlots;
    for (int z = 0; z < nbrZones; ++z) {
        const moxa::MoxaAddress a = addresses.value(doEntry(z));
        if (a.isValid() && a.rack() == rack && !valveSlots.contains(a.slot()))
            valveSlots << a.slot();
    }
    return valveSlots;
}

void E4200Steam::unloadExtras()
{
    // A running tick ends here: its remaining steps are dropped and every valve closes.
    stage = Idle;
    tickOwed = false;
    leftOut.clear();
    if (stepTimer) {
        stepTimer->stop();
        delete stepTimer;
        stepTimer = nullptr;
    }
    if (racks && !addresses.isEmpty()) {
        for (int z = 0; z < nbrZones; ++z)
            cacheValve(doEntry(z), false);
        // The valves go first (slotsWrittenFirst): an I/P output still pending from a tick that
        // lost the rack must not change under a valve the rack holds open.
        flushAtUnload();
    }
    deletePublication(pollCyclePub);
    deletePublication(breakPub);
    deletePublication(makePub);
    deletePublication(zoneDisablePub);
}

} // namespace tarl

E4200_PLUGIN_FACTORY(tarl::E4200Steam)
