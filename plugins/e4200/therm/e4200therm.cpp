#include "e4200therm.h"

#include "e4200thermlog_p.h"
#include "sqlpublication.h"

#include <QCoreApplication>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <cmath>

namespace tarl {

namespace {

const QString Publisher = QStringLiteral("publisher");
// The timer fires every half period of the mains: 500 / f ms.
constexpr int HalfPeriodsPerSecondTimesMs = 500;
// The two mains frequencies; anything else is taken to the nearer one.
constexpr int Frequency50 = 50;
constexpr int Frequency60 = 60;
constexpr int FrequencySplit = 55;
constexpr int BusErrorWord = 3;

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
    clock = source ? source : MonotonicClock::system();
    timeBase.setClock(clock);
}

double E4200Therm::filterFactor() const
{
    return slowCycle > 0 ? double(pollCycle) / slowCycle : 1.0;
}

int E4200Therm::lineTimerInterval() const
{
    return lineTimer ? lineTimer->interval() : -1;
}

bool E4200Therm::lineTimerActive() const
{
    return lineTimer && lineTimer->isActive();
}

void E4200Therm::stopLineTimer()
{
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
    Publication* p =
        publish(QStringLiteral(".System.SlowCycleOrBreakDelay"), QStringLiteral("slow cycle time [ms]"), 1, 1,
                v, true, TarnQSqlDatabase::PropertyRead);
    slowCycle = checkSetting(p, v, pollCycle, std::max(pollCycle, SlowCycleMax));
    trace("Load", QStringLiteral("System: slow cycle time: %1 [ms]").arg(slowCycle));

    v.clear();
    v << frequency;
    p = publish(QStringLiteral(".System.LineFrequencyOrMakeDelay"),
                QStringLiteral("line frequency [Hz], either 50Hz or 60Hz are allowed.."), 1, 1, v, true,
                TarnQSqlDatabase::PropertyRead);
    const int read = v.isEmpty() ? Frequency60 : v[0].toInt();
    frequency = (read == Frequency50 || read == Frequency60) ? read
                : read >= FrequencySplit                     ? Frequency60
                                                             : Frequency50;
    if (v.isEmpty() || read != frequency) {
        v.resize(1);
        v[0] = frequency;
        p->Update(v, 0, Publisher);
    }
    trace("Load", QStringLiteral("System: line frequency: %1 [Hz]").arg(frequency));

    lineTimer = new QTimer(this);
    lineTimer->setTimerType(Qt::PreciseTimer);
    connect(lineTimer, &QTimer::timeout, this, &E4200Therm::timeoutLineFrequencyTimer);
}

void E4200Therm::createActuatorPublications()
{
    const int zones = nbrZones;
    // Kept, and 0 % until commanded: a zone heats only when told to, and a restart resumes the
    // setpoints in force.
    TarnVArray v = filledArray(zones, 0.0);
    setpointsPub =
        publish(QStringLiteral(".Actuator.Setpoints"), QStringLiteral("actuator setpoints (scaled values)"),
                1, zones, v, true, TarnQSqlDatabase::PropertyReadKeepSize);
    setpoints.clear();
    bool corrected = v.size() < zones;
    for (int z = 0; z < zones; ++z) {
        const double stored = z < v.size() ? v[z].toDouble() : 0.0;
        const double held = std::isnan(stored) ? 0.0 : clampSetpoint(stored);
        corrected = corrected || held != stored;
        setpoints << held;
    }
    if (corrected)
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
    publish(QStringLiteral(".Actuator.Phases"), QStringLiteral("actuator phases L1-L2-L3"), 1, nbrZones, v,
            true, TarnQSqlDatabase::PropertyReadKeepSize);
    phaseTable = QVector<quint16>(nbrZones, 0);
    for (int z = 0; z < nbrZones && z < v.size(); ++z) {
        const int p = v[z].toInt();
        phaseTable[z] = quint16(p >= 1 && p <= PhaseCount ? p : 0);
    }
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
        p = std::make_unique<E4200ThermPhase>(racks.get(), pollCycle, factor, clock);
        // The line lock lengthens an interval by at most 1 ms.
        p->setLongestTick(HalfPeriodsPerSecondTimesMs / frequency + 1);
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
    tickCount = 0;
    carried = 0;
    timeBase.start();
}

void E4200Therm::started()
{
    QThread::currentThread()->setPriority(QThread::HighestPriority);
    lineTimer->start(HalfPeriodsPerSecondTimesMs / frequency);
    restartTiming();
    trace("Load", QStringLiteral("Ready to run now, setting thread priority to %1..")
                      .arg(int(QThread::currentThread()->priority())));
}

void E4200Therm::writeZone(int z, bool rewrite)
{
    // A zone caches its output at every switching: a returning rack gets the bits in force anyway.
    if (rewrite || !phaseValid(z))
        return;
    phases[phaseTable[z] - 1]->setSetpoint(z, setpoints[z]);
}

void E4200Therm::timeoutLineFrequencyTimer()
{
    if (!racks || !lineTimer)
        return;
    const int nominal = HalfPeriodsPerSecondTimesMs / frequency;
    ++tickCount;
    const qint64 expected = (qint64(tickCount) * HalfPeriodsPerSecondTimesMs + frequency / 2) / frequency;
    const qint64 e = timeBase.elapsed();
    int interval = nominal;
    if (expected > e + carried)
        interval = nominal + 1;
    else if (expected < e + carried)
        interval = nominal - 1;
    if (interval != lineTimer->interval())
        lineTimer->setInterval(interval);

    int t = int(e);
    if (e + carried >= pollCycle - 1) {
        startCycle(int(e));
        t = 0;
    }
    for (auto& p : phases)
        p->tick(t);
    racks->flush();
}

void E4200Therm::startCycle(int elapsed)
{
    ++cycles;
    const qint64 d = timeBase.restart();
    carried += int(d) - pollCycle;
    for (auto& p : phases)
        p->restartCycle(elapsed, setpointsRaw, feedbacksRaw, feedbacks);
    publishWhole(setpointsRawPub, setpointsRaw);
    publishWhole(feedbacksRawPub, feedbacksRaw);
    publishWhole(feedbacksPub, feedbacks);
    tickCount = 0;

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
    for (int r = 0; r < nbrRacks; ++r) {
        int s = int(racks->status(r));
        // A rack in status OK without a link is connected again like a disconnected one.
        if (s == moxa::MoxaStatus::StatusOK && !racks->linkOK(r))
            s = moxa::MoxaStatus::StatusDisconnect;
        if (s == moxa::MoxaStatus::StatusTimeOut)
            racks->disconnect(r);
        else if (s == moxa::MoxaStatus::StatusDisconnect)
            racks->connect(r);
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
    // Every zone caches its output off as it goes; the flush writes them all.
    for (auto& p : phases)
        p.reset();
    if (racks)
        racks->flush();
    deletePublication(pollCyclePub);
    deletePublication(setpointsRawPub);
    deletePublication(feedbacksRawPub);
    deletePublication(feedbacksStatusPub);
    deletePublication(zoneDisablePub);
    phaseTable.clear();
}

} // namespace tarl

E4200_PLUGIN_FACTORY(tarl::E4200Therm)
