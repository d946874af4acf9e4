/*
 * Drives spray nozzles through digital outputs: each zone's percentage becomes a step number, and
 * the bits of that step switch the zone's nozzles. Writing has two stages, as patterns first go
 * into the rack array's cache and reach the racks with a later flush. In the other direction, each
 * poll rebuilds the step from the outputs read and turns it back into a percentage as feedback. A
 * second timer can override the setpoints with pauses and single-nozzle pulses, and a flag
 * remembers this so that stopping the cycle or unloading puts the setpoint patterns back. The
 * frame's Load and Unload call the overrides in a fixed order, which the timer, the publications
 * and the rack array depend on.
 */
#include "e4200aqua.h"

#include "sqlpublication.h"

#include <QCoreApplication>
#include <QTimer>

#include <algorithm>
#include <cmath>

namespace tarl {

Q_LOGGING_CATEGORY(lcE4200Aqua, "tarn.e4200aqua")

namespace {

const QString InvalidAddressText = QStringLiteral("-1:-1:-1");
constexpr double PercentSpan = 100.0;

E4200DriverTraits aquaTraits()
{
    E4200DriverTraits t;
    t.prefix = QStringLiteral("MOXA E4200 AQUA plugin: ");
    t.typeDefault = 1;
    t.typeText = QStringLiteral("actuator system type, this is a waterspray actuator");
    t.zonesDefault = 2;
    t.zonesText =
        QStringLiteral("number of actuator zones, each actuator zone then has some planes / nozzles");
    t.hasPlanes = true;
    t.planesDefault = 4;
    // With 0 planes a zone has no nozzle: stepCount() is then 1, every setpoint maps to step 0,
    // and processZones marks the zone invalid.
    t.planesMin = 0;
    t.planesMax = 8;
    t.planesText = QStringLiteral("number of actuator planes / nozzels per actuator zone");
    t.pollCycleDefault = 5000;
    t.addressesText =
        QStringLiteral("actuator addresses, each zone / plane represented by the triple rack:slot:channel");
    return t;
}

} // namespace

E4200Aqua::E4200Aqua() : E4200Frame(aquaTraits(), lcE4200Aqua()) {}

E4200Aqua::~E4200Aqua() = default;

QString E4200Aqua::RequestLocalPluginDesc()
{
    return QCoreApplication::translate("tarl::E4200Aqua", "MOXA ioLogik E4200 AQUA actuator interface");
}

// Rounds half up to the nearest of the steps 0 to steps - 1. With 4 nozzles (16 steps), 50 % gives
// 50 * 15 / 100 + 0.5 = 8.0, so step 8 and pattern 1000: only nozzle 4 is on.
int E4200Aqua::stepOf(double setpoint, int steps)
{
    return int(std::floor((setpoint - 0.0) * (steps - 1) / (PercentSpan - 0.0) + 0.5));
}

// The inverse of stepOf, on the step grid: step 8 of 16 gives 8 * 100 / 15 = 53.333 %, so the
// feedback of a 50 % setpoint reads 53.333. It needs at least 2 steps, as one step would divide by
// zero; processZones gets here only when the zone has nozzles.
double E4200Aqua::percentOfStep(quint32 bits, int steps)
{
    return round3(double(bits) * PercentSpan / (steps - 1));
}

bool E4200Aqua::slowTimerActive() const
{
    return slowTimer && slowTimer->isActive();
}

// While the slow cycle runs, this is the length of the current phase, which is the poll cycle
// during a pause. It is -1 when no timer exists.
int E4200Aqua::slowTimerInterval() const
{
    return slowTimer ? slowTimer->interval() : -1;
}

// Writes one digit per nozzle, with the highest nozzle on the left: pattern 5 with 4 nozzles reads
// 0101, so nozzles 1 and 3 are on.
QString E4200Aqua::binary(int pattern) const
{
    if (nbrPlanes == 0)
        return QString();
    // Shifting a 32-bit value by 32 is undefined, hence the separate case. The mask keeps the text
    // at nbrPlanes digits.
    const quint32 mask = nbrPlanes >= 32 ? 0xFFFFFFFFu : ((1u << nbrPlanes) - 1u);
    return QString::number(quint32(pattern) & mask, 2).rightJustified(nbrPlanes, QLatin1Char('0'));
}

// The address table is stored zone by zone, so nozzle p (from 0) of a zone sits at zone *
// nbrPlanes + p.
QString E4200Aqua::firstNozzle(int zone) const
{
    return nbrPlanes > 0 ? addresses[zone * nbrPlanes].toString() : InvalidAddressText;
}

QString E4200Aqua::planesTrace() const
{
    return QStringLiteral("System: number of planes / nozzles: %1, number of steps: %2")
        .arg(nbrPlanes)
        .arg(int(std::floor(std::pow(2.0, nbrPlanes) + 0.5)));
}

void E4200Aqua::loadExtraSettings()
{
    TarnVArray v;
    v << slowCycle;
    slowCyclePub = publishLoadOnly(QStringLiteral(".System.SlowCycleOrBreakDelay"),
                                   QStringLiteral("slow cycle time [ms]"), v, LoadOnly::Watched);
    slowCycle = checkSetting(slowCyclePub, v, 0, SlowCycleMax, slowCycle);
    trace("Load", QStringLiteral("System: slow cycle time: %1 [ms]").arg(slowCycle));
    // The timer is only created here. It starts in started(), once Load has checked the racks and
    // the patterns have somewhere to go.
    slowTimer = new QTimer(this);
    connect(slowTimer, &QTimer::timeout, this, &E4200Aqua::timeoutSlowCycleTimer);
}

void E4200Aqua::createActuatorPublications()
{
    const int zones = nbrZones;
    TarnVArray v;
    v.insert(0, zones, 0.0);
    // Copied before publishing, because v comes back with the stored values. takeStoredSetpoints
    // falls back on this copy for a zone whose stored value is missing or no finite number.
    const TarnVArray defaults = v;
    setpointsPub = publishSetpoints(QStringLiteral("actuator setpoints (scaled values)"), zones, v);
    takeStoredSetpoints(v, defaults);

    v.clear();
    v.insert(0, zones, int(moxa::MoxaStatus::StatusDisconnect));
    setpointsStatusPub =
        publish(QStringLiteral(".Actuator.SetpointsStatus"), QStringLiteral("actuator setpoints status"), 1,
                zones, v, false, TarnQSqlDatabase::PropertyReadKeepSize);
    setpointsStatus = v;

    v.clear();
    v.insert(0, zones, 0.0);
    feedbacksPub =
        publish(QStringLiteral(".Actuator.Feedbacks"), QStringLiteral("actuator feedbacks (scaled values)"),
                1, zones, v, false, TarnQSqlDatabase::PropertyReadKeepSize);
    feedbacks = v;

    v.clear();
    v.insert(0, zones, false);
    zoneDisablePub =
        publish(QStringLiteral(".Actuator.ZoneDisable"),
                QStringLiteral("actuator zone disable, set to true to disable any actuator movements"), 1,
                zones, v, true, TarnQSqlDatabase::PropertyReadKeepSize);
}

void E4200Aqua::beforeRackArray()
{
    trace("Load", dllInfo());
}

// Hands out the digital output channels in rack, slot and channel order, filling one zone's
// nozzles before the next. With 2 zones of 4 nozzles, the first 8 channels found are used: 4 for
// zone 1, then 4 for zone 2. If the racks have fewer channels, the remaining entries keep what
// they held.
void E4200Aqua::assignAddresses(TarnVArray& entries)
{
    const int size = nbrZones * nbrPlanes;
    int counter = -1;
    for (int r = 0; r < nbrRacks; ++r) {
        const int slotCount = racks->nbrSlots(r);
        for (int s = 1; s < slotCount; ++s) {
            if (!racks->isDO(r, s))
                continue;
            const int n = racks->nbrChannels(r, s);
            for (int c = 0; c < n; ++c) {
                if (counter + 1 >= size)
                    break;
                entries[++counter] = moxa::MoxaAddress(r, s, c).toString();
            }
        }
    }
}

bool E4200Aqua::addressKindOK(int, int rack, int slot)
{
    return racks->isDO(rack, slot);
}

QString E4200Aqua::validAddressTrace(int row, int, const QString& address) const
{
    return QStringLiteral("Valid zone #%1 address triple: <%2>").arg(row + 1).arg(address);
}

QString E4200Aqua::addressCheckHeading() const
{
    return QStringLiteral("Digital output addresses <rack:slot:channel>:");
}

// Changes only the cache; a caller that wants the nozzles to move must flush afterwards. Bit p
// drives nozzle p + 1, and a channel that cannot be cached is traced without holding up the
// others.
void E4200Aqua::cacheNozzles(int zone, int pattern)
{
    for (int p = 0; p < nbrPlanes; ++p) {
        const moxa::MoxaAddress& nozzle = addresses[zone * nbrPlanes + p];
        if (!racks->cacheDO(nozzle, quint32(pattern >> p) & 1u, 1))
            trace("cacheNozzles",
                  QStringLiteral("*** failed to cache DO channel at <%1> ***").arg(nozzle.toString()));
    }
}

// Load calls this before it checks the racks, so the patterns are only cached here and nothing is
// flushed.
void E4200Aqua::startupOutputs()
{
    trace("Load", QStringLiteral("Setting digital outputs according to actuator setpoints:"));
    for (int z = 0; z < nbrZones; ++z) {
        const double setpoint = setpoints[z].toDouble();
        const int step = stepOf(setpoint, stepCount());
        trace("Load", QStringLiteral("Actuator setpoint zone #%1 starting at <%2>: %3% = %4")
                          .arg(z + 1)
                          .arg(firstNozzle(z))
                          .arg(number6(setpoint))
                          .arg(binary(step)));
        cacheNozzles(z, step);
    }
}

void E4200Aqua::processZones()
{
    for (int z = 0; z < nbrZones; ++z) {
        quint32 bits = 0;
        bool invalid = nbrPlanes == 0;
        const moxa::MoxaAddress* failed = nullptr;
        // Reading from the highest nozzle down leaves nozzle 1 in the lowest bit after the shifts,
        // matching cacheNozzles. With nozzles 1 and 3 of 4 on, the bits arrive as 0, 1, 0, 1 and
        // give step 5, or 33.333 %.
        for (int p = nbrPlanes - 1; p >= 0; --p) {
            const moxa::MoxaAddress& nozzle = addresses[z * nbrPlanes + p];
            if (!nozzle.isValid()) {
                invalid = true;
                break;
            }
            quint32 bit = 0;
            // The cache of a rack whose poll failed in this tick holds what an earlier tick
            // read, even when a later read of the rack went through.
            if (!rackRead(nozzle.rack()) || !racks->dataDIO(nozzle, bit, 1)) {
                failed = &nozzle;
                break;
            }
            bits = (bits << 1) | (bit & 1u);
        }
        // One unassigned or unread nozzle spoils the whole step, so the feedback then keeps its
        // previous value and only the status tells that it is old.
        if (invalid) {
            setpointsStatus[z] = int(moxa::MoxaStatus::StatusInvalid);
        }
        else if (failed) {
            setpointsStatus[z] = unreadStatus(*failed);
        }
        else {
            feedbacks[z] = percentOfStep(bits, stepCount());
            setpointsStatus[z] = int(moxa::MoxaStatus::StatusOK);
        }
    }
}

void E4200Aqua::publishZones()
{
    publishWhole(setpointsStatusPub, setpointsStatus);
    publishWhole(feedbacksPub, feedbacks);
}

void E4200Aqua::adoptOutputs()
{
    for (int z = 0; z < nbrZones; ++z) {
        if (setpointsStatus[z].toInt() != int(moxa::MoxaStatus::StatusOK))
            continue;
        // The feedback maps back to the step it was read from (53.333 % gives step 8 of 16 again),
        // so caching it below repeats what the nozzles already show.
        setpoints[z] = clampSetpoint(feedbacks[z].toDouble());
        // The stored setpoint's pattern still waits in the caches; the next flush, whichever
        // zone it is for, would put it on the nozzles in place of the setpoint now in force.
        cacheNozzles(z, stepOf(setpoints[z].toDouble(), stepCount()));
    }
}

void E4200Aqua::started()
{
    connect(slowCyclePub, &Publication::NotifyUpdatePluginsSignal, this, &E4200Aqua::SlowCycleTimeUpdated);
    // Load can fail before it gets here; unloadExtras disconnects the slot only when this flag is
    // set.
    slowSlotConnected = true;
    startSlowTimer("Load");
}

// Only ever starts the timer: a caller changing a running cycle must stop it first, or a value
// below the limit would leave the old cycle going.
void E4200Aqua::startSlowTimer(const char* method)
{
    // A slow cycle below the poll timer's limit would keep the thread busy with pulses.
    const int limit = std::max(pollCycle, int(PollCycleLimit));
    if (slowCycle >= limit)
        slowTimer->start(slowCycle);
    else
        trace(method,
              QStringLiteral("*** slow cycle timer stopped as interval of %1 ms is below limit of %2 ms ***")
                  .arg(slowCycle)
                  .arg(limit));
}

// Caches the pattern and leaves the flush to the caller. The rewrite flag changes only the trace
// text.
void E4200Aqua::writeZone(int zone, bool rewrite)
{
    const double setpoint = setpoints[zone].toDouble();
    const int step = stepOf(setpoint, stepCount());
    const QString text = rewrite ? QStringLiteral("Actuator output zone #%1 starting at <%2>: %3% = %4")
                                 : QStringLiteral("Actuator setpoint zone #%1 starting at <%2>: %3% = %4");
    trace("writeZone", text.arg(zone + 1).arg(firstNozzle(zone)).arg(number6(setpoint)).arg(binary(step)));
    cacheNozzles(zone, step);
}

void E4200Aqua::timeoutSlowCycleTimer()
{
    if (!racks || !slowTimer)
        return;
    trace("timeoutSlowCycleTimer", QStringLiteral("Slow cycle timer [%1ms]..").arg(slowTimer->interval()));
    // The interval that has just elapsed tells which phase ended. With a slow cycle of 20000 ms
    // and a poll cycle of 5000 ms, the nozzles stay off for 5 s, then one nozzle per zone is on
    // for 20 s. The first timeout after a start begins with a pause.
    if (slowTimer->interval() == slowCycle) {
        // A pulse has lasted its full length: every nozzle off for one poll cycle.
        slowTimer->setInterval(pollCycle);
        for (int z = 0; z < nbrZones; ++z) {
            trace("timeoutSlowCycleTimer", QStringLiteral("Actuator setpoint zone #%1 starting at <%2>: %3%")
                                               .arg(z + 1)
                                               .arg(firstNozzle(z))
                                               .arg(binary(0)));
            cacheNozzles(z, 0);
        }
    }
    else {
        slowTimer->setInterval(slowCycle);
        // Every zone pulses the same nozzle number. With 4 nozzles the patterns run 0001, 0010,
        // 0100, 1000 and then start over.
        const int pattern = nbrPlanes > 0 ? (1 << walkingNozzle) : 0;
        if (nbrPlanes > 0)
            walkingNozzle = (walkingNozzle + 1) % nbrPlanes;
        for (int z = 0; z < nbrZones; ++z) {
            trace("timeoutSlowCycleTimer", QStringLiteral("Actuator output zone #%1 starting at <%2>: %3%")
                                               .arg(z + 1)
                                               .arg(firstNozzle(z))
                                               .arg(binary(pattern)));
            cacheNozzles(z, pattern);
        }
    }
    // Set whether or not the flush succeeds, so that Unload puts the setpoint patterns back in
    // either case.
    slowPatternShown = true;
    flushOutputs();
}

void E4200Aqua::SlowCycleTimeUpdated(PLUGINID, TARNID, const TarnVArray& values, int, int, const QVariant&)
{
    if (!slowTimer || values.isEmpty())
        return;
    const bool wasRunning = slowTimer->isActive();
    slowTimer->stop();
    // checkSetting may replace the element it is given, and values is const, so it works on a
    // copy. A refused value leaves the slow cycle in force unchanged.
    TarnVArray checked;
    checked << values[0];
    slowCycle = checkSetting(slowCyclePub, checked, 0, SlowCycleMax, slowCycle);
    trace("SlowCycleTimeUpdated", QStringLiteral("System: slow cycle time: %1 [ms]").arg(slowCycle));
    startSlowTimer("SlowCycleTimeUpdated");
    // The slow cycle's last pattern (one nozzle alone, or all off) would otherwise stay on the
    // nozzles for good: with the cycle stopped, the setpoints are in force again.
    if (wasRunning && !slowTimer->isActive())
        writeSetpointPatterns();
}

void E4200Aqua::writeSetpointPatterns()
{
    for (int z = 0; z < nbrZones; ++z)
        writeZone(z, true);
    flushOutputs();
    // Cleared even after a failed flush: the frame then holds outputsUnwritten, and its Unload
    // tries the write once more.
    slowPatternShown = false;
}

// The frame calls this while the rack array still exists and before its own last flush, so
// patterns written here can still reach the racks.
void E4200Aqua::unloadExtras()
{
    if (slowSlotConnected) {
        disconnect(slowCyclePub, &Publication::NotifyUpdatePluginsSignal, this,
                   &E4200Aqua::SlowCycleTimeUpdated);
        slowSlotConnected = false;
    }
    if (slowTimer) {
        slowTimer->stop();
        delete slowTimer;
        slowTimer = nullptr;
    }
    // The outputs keep what they show at unload, and the next Load takes them as the setpoints:
    // a pause or a pulse left on the nozzles would replace every zone's setpoint with 0 % or one
    // nozzle's step. The setpoints' patterns go out instead.
    if (slowPatternShown && racks) {
        trace("Unload",
              QStringLiteral("Slow cycle ended: setting digital outputs according to actuator setpoints:"));
        writeSetpointPatterns();
    }
    // The frame has already disconnected its slot from the poll cycle setting, so that publication
    // can go here. Unload deletes the setpoint, status and feedback publications itself.
    deletePublication(pollCyclePub);
    deletePublication(slowCyclePub);
    deletePublication(zoneDisablePub);
}

} // namespace tarl

E4200_PLUGIN_FACTORY(tarl::E4200Aqua)
