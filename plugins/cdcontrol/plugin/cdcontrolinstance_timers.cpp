// The time-driven work of the CD control: sheet break when no valid scanner profile comes in
// time, the wait for the partner of two paired raw profiles, the simulated scanner cycle, the
// actuator movement cycle, the countdown of the remaining transport delay after a control
// action, and the watchdogs of the actuator and scanner links.

#include "cdcontrolinstance.h"

#include "cdcontrolbinding_p.h"
#include "cdcontrolpublication.h"
#include "cdcontrolpublishing.h"

#include "algo/profilestatistics.h"
#include "algo/vmath.h"

#include <QTimer>

#include <cmath>
#include <limits>

namespace cdcontrol {

using namespace binding;

namespace {

// A counter that a link plug-in publishes; our own simulated links count it up by one. Returns
// the beat published.
int incrementHeartBeat(CdControlPublication* heartBeat)
{
    QVariant current;
    heartBeat->RequestData(current, 0);
    const int next = int(quint32(current.toInt()) + 1u);
    heartBeat->Update(QVariant(next), 0, QVariant(QStringLiteral("publisher")));
    return next;
}

// A counter that stands still does not feed the watchdog: true when the beat moved on.
bool heartBeatMoved(const TarnVArray& values, int index, int count, int& last)
{
    if (index < 0 || count <= 0 || values.isEmpty())
        return false;
    // A counter that reads as no number (NaN, a text) says nothing about the link.
    int beat = 0;
    if (!toInt(values.at(0), beat))
        return false;
    if (beat == last)
        return false;
    last = beat;
    return true;
}

// The link status is kept and shown only where its publication exists.
void showLinkStatus(CdControlPublication* publication, bool& status, bool ok)
{
    if (!publication)
        return;
    status = ok;
    UpdateIfChanged(publication, ok, ownSource());
}

} // namespace

// An empty first value in every profile history marks where the reel changed.
void CdControlInstance::markReelBoundary()
{
    TarnVArray boundary;
    boundary.append(QVariant());
    UpdateChangesActuatorModeHistory(boundary, 0, 0);
    UpdateChangesActuatorStatusHistory(boundary, 0, 0);
    UpdateChangesActuatorFeedbackHistory(boundary, 0, 0);
    UpdateChangesMappedProfileHistory(boundary, 0, 0);
    UpdateChangesScannerProfileHistory(boundary, 0, 0);
}

// Before the first filtered profile the adaptive gain is still 1, so the simulated plant would
// answer a random bump fifty times too strongly with the default relative gain: every simulated
// scan would be refused and logged, and no profile would ever come through to adapt the gain.
// The simulation centres its profile on its average, so the gain it will settle at is known.
void CdControlInstance::primeSimulationGain()
{
    if (FilteredProfileStats.size() > 3 || !(SimulationProfileAverage > 0.0))
        return;
    const double gain =
        tarl::algo::vmath::Round(ActuatorGainReference * ActuatorRelativeGain / SimulationProfileAverage, 2);
    if (!std::isfinite(gain) || std::fabs(gain) < 1e-6)
        return;
    AdaptiveGain = gain;
    UpdateChangesCdControlAdaptiveGain(AdaptiveGain);
}

bool CdControlInstance::realActuatorLink() const
{
    return realActuatorBeat.isValid() && !realActuatorBeat.hasExpired(actuatorLinkWatchdogMs);
}

void CdControlInstance::setActuatorLinkWatchdogInterval(int milliseconds)
{
    actuatorLinkWatchdogMs = milliseconds;
    if (ActuatorLinkHeartBeatTimer && ActuatorLinkHeartBeatTimer->isActive())
        ActuatorLinkHeartBeatTimer->start(actuatorLinkWatchdogMs);
}

void CdControlInstance::ScannerProfileTimeoutTriggered()
{
    if (concludeState(pub.MachineSheetBreak, MachineSheetBreak, true))
        Log(tr("*** scanner profile timeout --> sheet break ***"));
    if (ScannerProfileTimeoutTimer)
        ScannerProfileTimeoutTimer->stop();
    // A scan still waiting for its partner was measured before the break: run later, it would
    // open the reel after the break and reach the control with the web that broke.
    if (ScannerProfileDelayTimer)
        ScannerProfileDelayTimer->stop();

    FilterDepth = FilterDepthMinimum;
    ControlCounter = ActuatorGlobalMode == 0 ? FilterDepthMinimum : 0;
    UpdateChangesCdControlCounter(ControlCounter);

    if (ScannerProfileStatistics) {
        if (ScannerProfileStatistics->profileCount() > 0)
            markReelBoundary();
        ScannerProfileStatistics->initialize2DStatistics(0, 0, 0);
    }
    if (MappedProfileStatistics)
        MappedProfileStatistics->initialize2DStatistics(0, 0, 0);
}

void CdControlInstance::ScannerProfileDelayTriggered()
{
    // Mixing both profiles needs both; a moisture-mode pairing goes on with what came.
    if (ScannerProfileMixing > 0.000001 && ScannerProfileMixing < 0.999999) {
        Log(tr("*** scanner profile raw array synchronization failure ***"));
        return;
    }
    // The mixing or the mode may have changed during the wait: a profile they now leave unused
    // has nothing to go on with, and the calculation would take its partner of the pair before,
    // a scan that counted already.
    if (!rawProfileUsed(secondProfileWaits))
        return;
    CalculateScannerProfileArray();
}

void CdControlInstance::SimulationScannerCycleTimerTriggered()
{
    // Simulated profiles would move real actuators: the simulation stands aside while a real
    // actuator link is alive.
    if (realActuatorLink()) {
        if (!simulationStandingAside) {
            simulationStandingAside = true;
            Log(tr("^^^ CD control simulation stands aside, a real actuator link is alive ^^^"));
        }
        return;
    }
    simulationStandingAside = false;
    if (pub.ScannerLinkHeartBeat)
        incrementHeartBeat(pub.ScannerLinkHeartBeat);
    CalculateScannerSimulation();
}

void CdControlInstance::ActuatorSystemCycleTimerTriggered()
{
    if (pub.ActuatorLinkHeartBeat && ActuatorNoRealFeedbacks) {
        ownActuatorBeat = true;
        ownActuatorBeatValue = incrementHeartBeat(pub.ActuatorLinkHeartBeat);
        ownActuatorBeatSent = true;
        ownActuatorBeat = false;
    }
    CalculateActuatorSystemCycle();
}

bool CdControlInstance::StartMachineRemainingDelay()
{
    if (!pub.MachineRemainingDelay || !MachineRemainingDelayTimer)
        return false;
    WaitingForPositioned = ActuatorWaitForPositioned;
    MachineRemainingDelay = WaitingForPositioned ? 200.0 : MachineTransportDelay;
    UpdateIfChanged(pub.MachineRemainingDelay, MachineRemainingDelay, ownSource());
    MachineRemainingDelayTimer->start(1000);
    return true;
}

void CdControlInstance::MachineRemainingDelayTimerTriggered()
{
    const double limit = WaitingForPositioned ? 200.0 : MachineTransportDelay;
    double remaining = MachineRemainingDelay - 1.0;
    if (remaining < 0.0)
        remaining = 0.0;
    if (remaining > limit)
        remaining = limit;
    // The wait for the actuators ends (positioned, or after 200 s) and the transport delay
    // starts to count.
    if (ActuatorWaitForPositioned && WaitingForPositioned && (AllZonesPositioned() || remaining < 1e-6)) {
        remaining = MachineTransportDelay;
        WaitingForPositioned = false;
    }
    MachineRemainingDelay = remaining;
    if (remaining < 1e-6) {
        MachineRemainingDelayTimer->stop();
        MachineRemainingDelayExpired();
    }
    if (pub.MachineRemainingDelay)
        UpdateIfChanged(pub.MachineRemainingDelay, remaining, ownSource());
}

void CdControlInstance::UpdateActuatorLinkHeartBeat(PLUGINID plugin, TARNID entry, const TarnVArray& values,
                                                    int index, int count, const QVariant& userData)
{
    Q_UNUSED(plugin)
    Q_UNUSED(entry)
    Q_UNUSED(userData)
    if (!heartBeatMoved(values, index, count, lastActuatorHeartBeat))
        return;
    if (!ownActuatorBeat && !(ownActuatorBeatSent && lastActuatorHeartBeat == ownActuatorBeatValue))
        realActuatorBeat.start();
    showLinkStatus(pub.ActuatorLinkStatusOK, actuatorLinkStatus, true);
    if (ActuatorLinkHeartBeatTimer)
        ActuatorLinkHeartBeatTimer->start(actuatorLinkWatchdogMs);
}

void CdControlInstance::UpdateScannerLinkHeartBeat(PLUGINID plugin, TARNID entry, const TarnVArray& values,
                                                   int index, int count, const QVariant& userData)
{
    Q_UNUSED(plugin)
    Q_UNUSED(entry)
    Q_UNUSED(userData)
    if (!heartBeatMoved(values, index, count, lastScannerHeartBeat))
        return;
    showLinkStatus(pub.ScannerLinkStatusOK, scannerLinkStatus, true);
    // Without a scanner profile time-out there is no watchdog: one of 0 ms would report a
    // time-out at every turn of the event loop.
    if (ScannerProfileTimeout > 0.000001)
        watchScannerLink(periodMs(ScannerProfileTimeout));
    else if (ScannerLinkHeartBeatTimer)
        ScannerLinkHeartBeatTimer->stop();
}

void CdControlInstance::watchScannerLink(int milliseconds)
{
    if (!ScannerLinkHeartBeatTimer)
        return;
    scannerWatchSince.start();
    ScannerLinkHeartBeatTimer->start(milliseconds);
}

// The scanner profile time-out changed while the watchdog waits for the next beat: it waits
// with the time-out in force from when it began, not on the one it was started with. A link
// that never beats again would otherwise be shown alive for as long as the old time-out (up to
// ten minutes), and one still beating reported dead on an old, shorter one.
void CdControlInstance::scannerTimeoutChangedUnderTheWatchdog()
{
    if (!ScannerLinkHeartBeatTimer || !ScannerLinkHeartBeatTimer->isActive() || !scannerWatchSince.isValid())
        return;
    const qint64 left = qint64(periodMs(ScannerProfileTimeout)) - scannerWatchSince.elapsed();
    ScannerLinkHeartBeatTimer->start(int(qBound<qint64>(0, left, std::numeric_limits<int>::max())));
}

void CdControlInstance::ActuatorLinkHeartBeatTimerTriggered()
{
    realActuatorBeat.invalidate();
    showLinkStatus(pub.ActuatorLinkStatusOK, actuatorLinkStatus, false);
    Log(tr("*** actuator link timeout, heart beat stopped ***"));
}

void CdControlInstance::ScannerLinkHeartBeatTimerTriggered()
{
    if (!(ScannerProfileTimeout > 0.000001))
        return;
    showLinkStatus(pub.ScannerLinkStatusOK, scannerLinkStatus, false);
    Log(tr("*** scanner link timeout, heart beat stopped ***"));
}

} // namespace cdcontrol
