#include "e4200therm.h"

#include "e4200thermlog_p.h"
#include "sqlpublication.h"

#include "conversions/finitenumber.h"

#include <QCoreApplication>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <cmath>

namespace tarl {

namespace {

const QString Publisher = QStringLiteral("publisher");
// The two mains frequencies; anything else is taken to the nearer one.
constexpr int Frequency50 = 50;
constexpr int Frequency60 = 60;
constexpr int FrequencySplit = 55;
constexpr int BusErrorWord = 3;
// The coarse timer brings the thread back this much before its deadline; the rest is slept
// exactly. It covers the timer's ms rounding and a wake-up a little late.
constexpr int WakeMarginMs = 1;
// How far past its pulse time a pulse counts in the carried error: the zones' stopwatch reads
// whole ms, so an edge on time is measured up to 1 ms long.
constexpr int OverrunBoundMs = 1;

E4200DriverTraits thermTraits()
{
    E4200DriverTraits t;
    t.prefix = QStringLiteral("MOXA E4200 Therm plugin: ");
    t.typeDefault = 4;
    t.typeText = QStringLiteral("actuator system type, this is a thermajet actuator");
    t.zonesDefault = 8;
    t.zonesText =
        QStringLiteral("number of actuator zones, each actuator zone has a DO, and optionally a DI");
    t.hasPlanes = true;
    t.planesDefault = 0;
    t.planesMin = 0;
    t.planesMax = 1;
    t.planesText = QStringLiteral("actuator feedback per zone, 0 = w/o feedback, 1 = with feedback");
    t.pollCycleDefault = 1000;
    // A cycle below 100 ms cannot hold a pulse at the timer's resolution; 0 would divide by zero.
    t.pollCycleMin = E4200Therm::CycleTimeMin;
    t.pollCycleMax = E4200Therm::CycleTimeMax;
    t.pollCycleText = QStringLiteral("fast cycle time [ms]");
    t.pollCycleTrace = QStringLiteral("System: fast cycle time: %1 [ms]");
    t.addressesText =
        QStringLiteral("actuator addresses, each zone / plane represented by the triple rack:slot:channel");
    t.invalidArrayLoads = true;
    t.pollTimer = false;
    t.setpointSlot = true;
    // The zones time their pulses to the ms: a change below 0.001 % moves no edge.
    t.setpointThreshold = 0.001;
    t.startupPoll = false;
    return t;
}

TarnVArray filledArray(int n, const QVariant& value)
{
    TarnVArray v;
    v.insert(0, n, value);
    return v;
}

} // namespace

E4200Therm::E4200Therm() : E4200Frame(thermTraits(), lcE4200Therm()) {}

E4200Therm::~E4200Therm() = default;

QString E4200Therm::RequestLocalPluginDesc()
{
    return QCoreApplication::translate("tarl::E4200Therm", "MOXA ioLogik E4200 Therm actuator interface");
}

void E4200Therm::setClock(const MonotonicClock* source)
{
    time.setClock(source == MonotonicClock::system() ? nullptr : source);
}

void E4200Therm::setSleeper(std::function<void(qint64)> sleeper)
{
    time.setSleeper(std::move(sleeper));
}

void E4200Therm::setSchedulingCall(E4200ThermScheduling::Call call)
{
    scheduling.setCall(std::move(call));
}

double E4200Therm::filterFactor() const
{
    return slowCycle > 0 ? double(pollCycle) / slowCycle : 1.0;
}

bool E4200Therm::lineTimerActive() const
{
    return lineTimer && lineTimer->isActive();
}

void E4200Therm::stopLineTimer()
{
    lineTimerStopped = true;
    if (lineTimer)
        lineTimer->stop();
}

E4200ThermPhase* E4200Therm::phase(int number) const
{
    return number >= 1 && number <= PhaseCount ? phases[number - 1].get() : nullptr;
}

E4200ThermZone* E4200Therm::zone(int number) const
{
    if (number < 0 || number >= phaseTable.size())
        return nullptr;
    E4200ThermPhase* p = phase(phaseTable[number]);
    return p ? p->zone(number) : nullptr;
}

bool E4200Therm::phaseValid(int z) const
{
    return z >= 0 && z < phaseTable.size() && phaseTable[z] >= 1 && phaseTable[z] <= PhaseCount;
}

QString E4200Therm::planesTrace() const
{
    return QStringLiteral("System: acuator feedback per zone: %1").arg(nbrPlanes);
}

void E4200Therm::loadExtraSettings()
{
    TarnVArray v;
    v << slowCycle;
    // These settings are read only here: a request that this would refuse is refused when it comes.
    Publication* p = publishLoadOnly(QStringLiteral(".System.SlowCycleOrBreakDelay"),
                                     QStringLiteral("slow cycle time [ms]"), v, LoadOnly::WholeNumber);
    slowCycle = checkSetting(p, v, pollCycle, std::max(pollCycle, SlowCycleMax),
                             std::clamp(slowCycle, pollCycle, std::max(pollCycle, SlowCycleMax)));
    trace("Load", QStringLiteral("System: slow cycle time: %1 [ms]").arg(slowCycle));

    v.clear();
    v << frequency;
    p = publishLoadOnly(QStringLiteral(".System.LineFrequencyOrMakeDelay"),
                        QStringLiteral("line frequency [Hz], either 50Hz or 60Hz are allowed.."), v,
                        LoadOnly::WholeNumber);
    int read = frequency;
    if (!v.isEmpty() && !settingValue(v[0], read))
        traceRefusedSetting(p, v[0], QString::number(frequency));
    frequency = (read == Frequency50 || read == Frequency60) ? read
                : read >= FrequencySplit                     ? Frequency60
                                                             : Frequency50;
    // A frequency held in another type (a text "50", a double 60.0) goes back as the int it is.
    if (v.isEmpty() || read != frequency || v[0].toDouble() != frequency ||
        v[0].userType() != QMetaType::Int) {
        v.resize(1);
        v[0] = frequency;
        p->Update(v, 0, Publisher);
    }
    trace("Load", QStringLiteral("System: line frequency: %1 [Hz]").arg(frequency));

    v.clear();
    v << realTimeSetting;
    p = publishLoadOnly(QStringLiteral(".System.RealTime"),
                        QStringLiteral("real-time scheduling of the driver thread, 1 = SCHED_FIFO where the "
                                       "system grants it, 0 = off"),
                        v, LoadOnly::WholeNumber);
    realTimeSetting = checkSetting(p, v, 0, 1, realTimeSetting);
    trace("Load", QStringLiteral("System: real-time scheduling: %1").arg(realTimeSetting));

    lineTimer = new QTimer(this);
    lineTimer->setTimerType(Qt::PreciseTimer);
    lineTimer->setSingleShot(true);
    lineTimerStopped = false;
    connect(lineTimer, &QTimer::timeout, this, &E4200Therm::timeoutLineFrequencyTimer);
}

void E4200Therm::createActuatorPublications()
{
    const int zones = nbrZones;
    // Kept, and 0 % until commanded: a zone heats only when told to, and a restart resumes the
    // setpoints in force.
    TarnVArray v = filledArray(zones, 0.0);
    setpointsPub = publishSetpoints(QStringLiteral("actuator setpoints (scaled values)"), zones, v);
    if (takeStoredSetpoints(v, filledArray(zones, 0.0)))
        publishWhole(setpointsPub, setpoints);

    setpointsRaw = filledArray(zones, 0.0);
    setpointsRawPub = publish(QStringLiteral(".Actuator.SetpointsRaw"),
                              QStringLiteral("actuator raw setpoints (scaled values)"), 1, zones,
                              setpointsRaw, false, TarnQSqlDatabase::PropertyReadKeepSize);
    setpointsStatus = filledArray(zones, int(moxa::MoxaStatus::StatusDisconnect));
    setpointsStatusPub =
        publish(QStringLiteral(".Actuator.SetpointsStatus"), QStringLiteral("actuator setpoints status"), 1,
                zones, setpointsStatus, false, TarnQSqlDatabase::PropertyReadKeepSize);
    feedbacks = filledArray(zones, 0.0);
    feedbacksPub =
        publish(QStringLiteral(".Actuator.Feedbacks"), QStringLiteral("actuator feedbacks (scaled values)"),
                1, zones, feedbacks, false, TarnQSqlDatabase::PropertyReadKeepSize);
    feedbacksRaw = filledArray(zones, 0.0);
    feedbacksRawPub = publish(QStringLiteral(".Actuator.FeedbacksRaw"),
                              QStringLiteral("actuator raw feedbacks (scaled values)"), 1, zones,
                              feedbacksRaw, false, TarnQSqlDatabase::PropertyReadKeepSize);
    feedbacksStatus = filledArray(zones, int(moxa::MoxaStatus::StatusDisconnect));
    feedbacksStatusPub =
        publish(QStringLiteral(".Actuator.FeedbacksStatus"), QStringLiteral("actuator feedbacks status"), 1,
                zones, feedbacksStatus, false, TarnQSqlDatabase::PropertyReadKeepSize);
    zoneDisable = filledArray(zones, false);
    zoneDisablePub =
        publish(QStringLiteral(".Actuator.ZoneDisable"),
                QStringLiteral("actuator zone disable, set to true to disable any actuator movements"), 1,
                zones, zoneDisable, true, TarnQSqlDatabase::PropertyReadKeepSize);
}

void E4200Therm::beforeAddressTable()
{
    TarnVArray v;
    for (int z = 0; z < nbrZones; ++z)
        v << (z % PhaseCount + 1);
    Publication* phases =
        publishLoadOnly(QStringLiteral(".Actuator.Phases"), QStringLiteral("actuator phases L1-L2-L3"), v,
                        LoadOnly::WholeNumber, true, nbrZones);
    phaseTable = QVector<quint16>(nbrZones, 0);
    bool retyped = false;
    for (int z = 0; z < nbrZones && z < v.size(); ++z) {
        // A fraction names no phase: rounded, it would put the zone on another supply phase. Read
        // as a request of it was checked, so that a phase taken then (a text "2.0") is taken now.
        int p = 0;
        if (!settingValue(v[z], p))
            p = 0;
        phaseTable[z] = quint16(p >= 1 && p <= PhaseCount ? p : 0);
        // A phase held in another type (a text "2", a double 2.0) goes back as the int it is; a
        // value that names no phase stays as it was given, for the installer to see.
        if (phaseTable[z] != 0 && v[z].userType() != QMetaType::Int) {
            v[z] = p;
            retyped = true;
        }
    }
    if (retyped && phases)
        phases->Update(v, 0, Publisher);
}

void E4200Therm::assignAddresses(TarnVArray& entries)
{
    const int columns = addressColumns();
    int zone = 0;
    for (int r = 0; r < nbrRacks && zone < nbrZones; ++r) {
        const int slotCount = racks->nbrSlots(r);
        for (int s = 1; s < slotCount && zone < nbrZones; ++s) {
            if (!racks->isDO(r, s))
                continue;
            const int n = racks->nbrChannels(r, s);
            for (int c = 0; c < n && zone < nbrZones; ++c)
                entries[zone++ * columns] = moxa::MoxaAddress(r, s, c).toString();
        }
    }
}

bool E4200Therm::addressKindOK(int column, int rack, int slot)
{
    // The feedback column names the zone's digital input.
    return column == 0 ? racks->isDO(rack, slot) : racks->isDI(rack, slot);
}

QString E4200Therm::addressCheckHeading() const
{
    return QStringLiteral("Digital output addresses <rack:slot:channel>:");
}

QString E4200Therm::validAddressTrace(int row, int, const QString& address) const
{
    return QStringLiteral("Valid zone #%1 address triple: <%2>").arg(row + 1).arg(address);
}

void E4200Therm::startupOutputs()
{
    const double factor = filterFactor();
    for (auto& p : phases) {
        p = std::make_unique<E4200ThermPhase>(racks.get(), pollCycle, factor, &time);
        // Every edge has a deadline of its own: there is no tick lag to lead.
        p->setSwitchingLead(0);
#ifndef TARN_E4200THERM_WHOLE_DUTY_LOOP
        // An edge switched at its deadline is measured within the clock's ms; a pulse that ran
        // longer was held up by the machine.
        p->setOverrunBound(OverrunBoundMs);
#endif
    }
    const int columns = addressColumns();
    for (int z = 0; z < nbrZones; ++z) {
        if (!phaseValid(z)) {
            // The value would select no phase: the zone is left out and reported invalid.
            trace("Load", QStringLiteral("*** invalid phase for zone #%1, zone left out ***").arg(z + 1));
            continue;
        }
        const int p = phaseTable[z];
        phases[p - 1]->addZone(z, p, addresses.value(z * columns), addresses.value(z * columns + nbrPlanes));
    }
    racks->flush();
    trace("Load", QStringLiteral("Setting digital outputs according to actuator setpoints:"));
    for (auto& p : phases)
        p->setSetpoints(setpoints);
}

void E4200Therm::restartTiming()
{
    // The grids start on a whole ms, so cycle starts and pulse edges (whole ms from them) are
    // whole ms of the clock the zones measure with.
    const qint64 now = time.nowNs();
    origin = (now + E4200ThermTime::NsPerMs - 1) / E4200ThermTime::NsPerMs * E4200ThermTime::NsPerMs;
    tickCount = 1;
    nextTick = origin + E4200ThermTime::NsPerSecond / (2 * frequency);
    cycleIndex = 0;
    cycleStart = origin;
    nextCycle = origin + qint64(pollCycle) * E4200ThermTime::NsPerMs;
    nextWake = std::min(nextTick, nextCycle);
    armLineTimer(now);
}

void E4200Therm::started()
{
    // First, as this is the call that sets Qt's own priority value (under the normal policy it
    // changes nothing); the real-time request after it sets the policy in force.
    QThread::currentThread()->setPriority(QThread::HighestPriority);
    if (!realTimeWanted())
        trace("Load", QStringLiteral("real-time scheduling turned off by .System.RealTime, running with "
                                     "normal scheduling"));
    else if (!scheduling.requestRealTime())
        trace("Load",
              QStringLiteral("*** real-time scheduling refused (%1), running with normal scheduling ***")
                  .arg(scheduling.why()));
    restartTiming();
    trace("Load", QStringLiteral("Ready to run now, setting thread priority to %1.. (policy %2)")
                      .arg(int(QThread::currentThread()->priority()))
                      .arg(scheduling.policyText()));
}

void E4200Therm::writeZone(int z, bool rewrite)
{
    if (!phaseValid(z))
        return;
    if (!rewrite) {
        phases[phaseTable[z] - 1]->setSetpoint(z, setpoints[z]);
        return;
    }
    // A rack back from a lost link or an I/O bus error holds what it powered up with or its safe
    // values. A zone that switches writes its bit at its next edge, but one at 0 % or 100 % has no
    // edge that changes it: each zone's bit in force is written once more.
    if (E4200ThermZone* zone = phases[phaseTable[z] - 1]->zone(z))
        zone->cacheOutputAgain();
}

void E4200Therm::timeoutLineFrequencyTimer()
{
    if (!racks || !lineTimer)
        return;
    time.sleepUntil(nextWake);
    const qint64 now = time.nowNs();
    runDue(now);
    nextWake = earliestDue(now);
    armLineTimer(now);
}

void E4200Therm::runDue(qint64 now)
{
    bool cycleStarted = false;
    const qint64 halfPeriods = 2 * frequency;
    if (now >= nextTick) {
        // A held-up wake-up skips the ticks it missed: they would only switch what this one does.
        // Whole seconds apart, so that the products stay far from overflowing in a long run.
        const qint64 since = now - origin;
        const qint64 seconds = since / E4200ThermTime::NsPerSecond;
        const qint64 inSecond =
            since % E4200ThermTime::NsPerSecond * halfPeriods / E4200ThermTime::NsPerSecond + 1;
        tickCount = seconds * halfPeriods + inSecond;
        nextTick = origin + seconds * E4200ThermTime::NsPerSecond +
                   inSecond * E4200ThermTime::NsPerSecond / halfPeriods;
    }
    if (now >= nextCycle) {
        // The cycles keep to their grid: a late start shortens the cycle after it.
        const qint64 cycleNs = qint64(pollCycle) * E4200ThermTime::NsPerMs;
        cycleIndex = (now - origin) / cycleNs;
        cycleStart = origin + cycleIndex * cycleNs;
        nextCycle = cycleStart + cycleNs;
        ++cycles;
        // Every cycle of the grid is the cycle time long. How late its start was woken is the
        // machine's: measured against that, a pulse of the right length would look short or long
        // and the carried error would follow it.
        for (auto& p : phases)
            p->restartCycle(pollCycle, setpointsRaw, feedbacksRaw, feedbacks);
        cycleStarted = true;
    }
    const int t = int((now - cycleStart) / E4200ThermTime::NsPerMs);
    for (auto& p : phases)
        p->tick(t);
    // An edge due at this same instant (a pulse of the whole cycle ends where the next one begins)
    // goes into the same flush, so the output does not blink.
    for (int round = 0; round < PhaseCount && earliestDue(now) <= now; ++round) {
        for (auto& p : phases)
            p->tick(t);
    }
    racks->flush();
    // The edges of the cycle start are out first; its reports and the rack supervision follow.
    if (cycleStarted)
        reportCycle();
}

qint64 E4200Therm::earliestDue(qint64 now) const
{
    qint64 due = std::min(nextTick, nextCycle);
    const int t = int((now - cycleStart) / E4200ThermTime::NsPerMs);
    const qint64 nowMs = now / E4200ThermTime::NsPerMs;
    for (const auto& p : phases) {
        const int ms = p ? p->msUntilSwitching(t) : -1;
        if (ms >= 0)
            due = std::min(due, (nowMs + ms) * E4200ThermTime::NsPerMs);
    }
    return due;
}

void E4200Therm::armLineTimer(qint64 now)
{
    if (!lineTimer || lineTimerStopped)
        return;
    const qint64 aheadMs = (nextWake - now) / E4200ThermTime::NsPerMs - WakeMarginMs;
    lineTimer->start(int(std::max<qint64>(0, aheadMs)));
}

void E4200Therm::reportCycle()
{
    publishWhole(setpointsRawPub, setpointsRaw);
    publishWhole(feedbacksRawPub, feedbacksRaw);
    publishWhole(feedbacksPub, feedbacks);

    racks->poll();
    const int columns = addressColumns();
    for (int z = 0; z < nbrZones; ++z) {
        const int out = phaseValid(z) ? int(racks->status(addresses.value(z * columns)))
                                      : int(moxa::MoxaStatus::StatusInvalid);
        setpointsStatus[z] = out;
        feedbacksStatus[z] =
            nbrPlanes == 0 || !phaseValid(z) ? out : int(racks->status(addresses.value(z * columns + 1)));
    }
    publishWhole(setpointsStatusPub, setpointsStatus);
    publishWhole(feedbacksStatusPub, feedbacksStatus);
    superviseCycle();
    publishWhole(rackStatusPub, rackStatus);
}

void E4200Therm::superviseCycle()
{
    if (!racks->isValid())
        return;
    // The frame's supervision: a rack that timed out is disconnected, one without a link connected
    // again, and every zone's output is written once more when a rack back from either, or from an
    // I/O bus error cleared below, runs its I/O again.
    superviseRacks();
    for (int r = 0; r < nbrRacks; ++r) {
        rackStatus[3 * r] = int(racks->status(r));
        quint16 word1 = 0;
        quint16 word2 = 0;
        if (!racks->readStatus(r, word1, word2))
            continue;
        rackStatus[3 * r + 1] = int(word1);
        rackStatus[3 * r + 2] = int(word2);
        if (word1 == BusErrorWord) {
            trace("timeoutLineFrequencyTimer",
                  QStringLiteral("I/O bus error #3 at E4200 rack #%1, clearing safe state and restarting I/O")
                      .arg(r + 1));
            racks->clearSafeStatus(r);
            racks->restart(r);
        }
    }
}

void E4200Therm::unloadExtras()
{
    if (lineTimer) {
        lineTimer->stop();
        delete lineTimer;
        lineTimer = nullptr;
    }
    scheduling.release();
    // Every zone caches its output off as it goes; the flush writes them all.
    for (auto& p : phases)
        p.reset();
    if (racks && racks->isValid())
        flushAtUnload();
    else if (racks)
        // The array refuses every call when one address entry is empty, so no rack can be reached
        // through it. It never wrote an output either: the outputs are as they were before Load.
        trace("Unload", QStringLiteral("*** rack array invalid (empty IP address entry): no output can be "
                                       "switched off, every rack keeps the outputs it holds ***"));
    deletePublication(pollCyclePub);
    deletePublication(setpointsRawPub);
    deletePublication(feedbacksRawPub);
    deletePublication(feedbacksStatusPub);
    deletePublication(zoneDisablePub);
    phaseTable.clear();
}

} // namespace tarl

E4200_PLUGIN_FACTORY(tarl::E4200Therm)
