// Writing setpoints ("P"), presetting positions ("I" with zone entries) and, in simulation
// mode, moving the simulated actuators between polls.

#include "voithlvmwyland.h"

#include "voithlvminstance.h"
#include "voithlvmtrace_p.h"

#include "algo/vmath.h"

#include <QReadLocker>
#include <QWriteLocker>

#include <cmath>
#include <cstdlib>

namespace tarl {

namespace {

// The actuators take at most this many raw steps in one move.
constexpr double MaxRawStep = 1023.0;
// Simulated speed in position units per second.
constexpr double SimulatedSpeed = 2.0;

QString checksumText(quint32 v)
{
    return QStringLiteral("%1").arg(v, 8, 16, QLatin1Char('0')).toUpper();
}

} // namespace

// Whether the position scale still tells single raw steps apart at a position: the spacing of
// the reals at the position, the offset and their sum, times the slope, stays within half a step.
bool VoithLvmWyland::StepResolved(double position) const
{
    const double m = qMax(qAbs(position), qMax(qAbs(positionOffset), qAbs(position + positionOffset)));
    return std::isfinite(m) && (std::nextafter(m, HUGE_VAL) - m) * qAbs(positionSlope) <= 0.5;
}

bool VoithLvmWyland::WylandWriteSetpoints()
{
    const char* method = "tarl::VoithLvmWyland::WylandWriteSetpoints";
    lvmTrace(method) << "writing setpoints started..";
    // Every move starts from the position last read; the next poll reads the positions and
    // writes the setpoints then.
    if (!PositionsToMoveFrom()) {
        lvmTrace(method) << "no confirmed positions yet, setpoints not written..";
        return false;
    }
    setpointChecksum = 0;
    const double slope = positionSlope;
    const double limit = qMin(MaxRawStep / qAbs(slope), positionDeltaMax);
    const int zones = qMin(nbrZones, actStatus.size());
    QStringList entries;
    QStringList unread;
    QStringList unresolved;
    {
        QWriteLocker locker(&owner->setpointLock);
        for (int z = 0; z < zones && z < setPosition.size() && z < actPosition.size(); ++z) {
            // A zone the confirmed position list left out has no position to move from.
            if (!simulationMode && !positionKnown.value(z)) {
                unread << QString::number(z + 1);
                continue;
            }
            double move = qBound(-limit, setPosition[z] - actPosition[z], limit);
            const bool calibrating = actStatus[z] == ActuatorStatusInit;
            if (calibrating)
                move = -MaxRawStep / slope;
            double effective = move;
            const bool disabled = modeActuatorDisable.value(z);
            if (disabled || actStatus[z] == ActuatorStatusError)
                effective = 0.0;
            if (disabled)
                setPosition[z] = actPosition[z];
            if (z < moveTarget.size())
                moveTarget[z] = actPosition[z] + effective;
            if (!calibrating) {
                if (qAbs(move) <= positionDeadBand)
                    continue;
                if (qAbs(effective) > 3.0 * positionDeadBand)
                    actNbrRetries[z] = 0;
                else if (positionNbrRetries <= 0 || actNbrRetries[z] < positionNbrRetries)
                    actNbrRetries[z] += 1;
                if (positionNbrRetries > 0 && actNbrRetries[z] >= positionNbrRetries) {
                    actStatus[z] = ActuatorStatusPositionDifference;
                    if (z + 1 < alarmData.size())
                        alarmData[z + 1] |= 0x10;
                }
                else {
                    actStatus[z] = ActuatorStatusOK;
                    if (z + 1 < alarmData.size())
                        alarmData[z + 1] &= ~(0x10 | 0x2);
                }
            }
            if (actStatus[z] == ActuatorStatusOK || actStatus[z] == ActuatorStatusInit) {
                const quint32 raw = WireRaw(actPosition[z] + effective);
                // An offset that drowns the positions (1e18, say) leaves the scale no single
                // steps: every position and target then reads as the same raw value, whatever the
                // zone reported, and the zones would all be sent there at once.
                if (!StepResolved(actPosition[z]) || !StepResolved(actPosition[z] + effective)) {
                    unresolved << QString::number(z + 1);
                    continue;
                }
                setpointChecksum += raw;
                entries << ZoneEntry(z, raw);
            }
        }
    }
    if (!unresolved.isEmpty())
        lvmTrace(method) << QStringLiteral("positions of actuators #%1 not resolved at the position scale, no "
                                           "setpoints written to them..")
                                .arg(unresolved.join(QLatin1Char(',')));
    if (!unread.isEmpty())
        lvmTrace(method) << QStringLiteral("no position read of actuators #%1, no setpoints written to them..")
                                .arg(unread.join(QLatin1Char(',')));
    publishChanges(QStringLiteral(".Act.Status"));
    publishChanges(QStringLiteral(".Act.NbrRetries"));
    publishChanges(QStringLiteral(".Set.Position"));
    publishChanges(QStringLiteral(".AlarmData"));
    if (entries.isEmpty()) {
        lvmTrace(method) << "no setpoints to be written..";
        return false;
    }
    const QString command = QLatin1Char('P') + entries.join(QLatin1Char(':')) + QLatin1Char('\r');
    if (!sendOrEcho(command,
                    QStringLiteral("Checksumme Soll:") + checksumText(setpointChecksum) +
                        QStringLiteral("\r\n"),
                    method)) {
        lvmTrace(method) << "writing setpoints failed..";
        return false;
    }
    return true;
}

bool VoithLvmWyland::WylandPresetFeedbacks(int command)
{
    const char* method = "tarl::VoithLvmWyland::WylandPresetFeedbacks";
    lvmTrace(method) << "preset feedbacks started..";
    // The next check sum line answers this preset, not a position list read before it.
    positionListPending = false;
    feedbackChecksum = 0;
    presetUnconfirmed.clear();
    const int zones = qMin(nbrZones, actStatus.size());
    QStringList entries;
    {
        QWriteLocker locker(&owner->setpointLock);
        for (int z = 0; z < zones && z < setPosition.size() && z < actPosition.size(); ++z) {
            if (modeActuatorDisable.value(z))
                continue;
            const bool selected =
                command == 13 ? activeCommand.value(z) == 13
                              : (command == InitializeActuator && actStatus[z] == ActuatorStatusNotUsed);
            if (!selected)
                continue;
            const double p = command == InitializeActuator ? 102.0 : setWritePosition.value(z);
            // A bounded raw value would tell the actuator another position than the one the
            // link then holds for it, and the check sum reply would confirm the difference.
            if (!WireRawFits(p)) {
                lvmTrace(method)
                    << QStringLiteral("preset position %1 of actuator #%2 is beyond the raw range, not sent")
                           .arg(p)
                           .arg(z + 1);
                continue;
            }
            actStatus[z] = ActuatorStatusOK;
            const quint32 raw = WireRaw(p);
            feedbackChecksum += raw;
            if (command == 13)
                presetUnconfirmed.append({z, p, setPosition[z], actPosition[z], actRawPosition.value(z)});
            actRawPosition[z] = double(int(raw) - 32768);
            if (command == 13)
                setPosition[z] = setWritePosition.value(z);
            actPosition[z] = p;
            entries << ZoneEntry(z, raw);
        }
    }
    publishChanges(QStringLiteral(".Act.Status"));
    publishChanges(QStringLiteral(".Set.Position"));
    if (entries.isEmpty()) {
        lvmTrace(method) << "preset feedbacks completed..";
        return false;
    }
    const QString line = QLatin1Char('I') + entries.join(QLatin1Char(':')) + QLatin1Char('\r');
    if (!sendOrEcho(line,
                    QStringLiteral("Checksumme Ist :") + checksumText(feedbackChecksum) +
                        QStringLiteral("\r\n"),
                    method)) {
        lvmTrace(method) << "preset feedbacks failed..";
        presetAnswered(false);
        return false;
    }
    return true;
}

void VoithLvmWyland::presetAnswered(bool taken)
{
    if (presetUnconfirmed.isEmpty())
        return;
    const QVector<PresetZone> zones = presetUnconfirmed;
    presetUnconfirmed.clear();
    if (taken)
        return;
    lvmTrace("tarl::VoithLvmWyland::presetAnswered")
        << "preset feedbacks not confirmed, setpoints and positions before it restored..";
    {
        QWriteLocker locker(&owner->setpointLock);
        for (const PresetZone& e : zones) {
            // A setpoint the operator wrote since the preset is theirs to keep.
            if (e.zone < setPosition.size() && setPosition[e.zone] == e.preset)
                setPosition[e.zone] = e.setBefore;
            if (e.zone < actPosition.size() && actPosition[e.zone] == e.preset) {
                actPosition[e.zone] = e.actBefore;
                if (e.zone < actRawPosition.size())
                    actRawPosition[e.zone] = e.rawBefore;
            }
        }
    }
    publishChanges(QStringLiteral(".Set.Position"));
}

void VoithLvmWyland::WylandSimulateFeedbacks()
{
    const char* method = "tarl::VoithLvmWyland::WylandSimulateFeedbacks";
    const double step = SimulatedSpeed * simulationPollCycle / 1000.0;
    positionsSimulated = true;
    const int zones = qMin(nbrZones, actStatus.size());
    int stopped = 0;
    QString faults;
    for (int z = 0; z < zones && z < actPosition.size() && z < moveTarget.size(); ++z) {
        const int st = actStatus[z];
        if (modeActuatorDisable.value(z) || (st != ActuatorStatusRunning && st != ActuatorStatusInit)) {
            ++stopped;
            continue;
        }
        const double t = moveTarget[z];
        const double d = positionDeadBand;
        double a = actPosition[z];
        bool arrived = false;
        if (t - d >= a) {
            a += step;
            if (t <= a) {
                a = t;
                arrived = true;
            }
        }
        else if (a >= t + d) {
            a -= step;
            if (t >= a) {
                a = t;
                arrived = true;
            }
        }
        else {
            arrived = true;
        }
        actPosition[z] = a;
        if (arrived) {
            ++stopped;
            if (actStatus[z] == ActuatorStatusRunning) {
                actStatus[z] = ActuatorStatusOK;
                const int r = std::rand() % 61;
                // Up to three dead bands off: with a dead band near the largest real that
                // leaves the reals, and the zone then stands at its target.
                const double settled = t + (r - 30) * (d / 10.0);
                actPosition[z] = std::isfinite(settled) ? settled : t;
            }
        }
        if (actStatus[z] == ActuatorStatusInit && z < simCalibrationEnd.size() &&
            simCalibrationEnd[z] <= actPosition[z]) {
            faults += QStringLiteral("*%1%2").arg(z / ZonesPerSlave, 1, 16).arg(z % ZonesPerSlave).toUpper();
            if (!arrived)
                ++stopped;
        }
    }
    lvmTrace(method) << "calculated simulation feedbacks, number of actuators running:" << nbrZones - stopped;
    if (!faults.isEmpty())
        WylandWriteToDevice(QStringLiteral("? F01: Motorueberw.") + faults + QStringLiteral("\r\n"));
    else if (stopped >= nbrZones)
        WylandWriteToDevice(QStringLiteral("Mot-AUS\r\n"));
}

} // namespace tarl
