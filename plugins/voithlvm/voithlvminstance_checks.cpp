// The per-zone checks the command sequencer runs on every poll: status read and operator
// command, positioning, setup rewrites, information reads and alarm handling. They only send
// through ExecuteCommand; nothing here waits.

#include "voithlvminstance.h"

#include "voithlvmtrace_p.h"

#include "algo/vmath.h"
#include "bridge/bridgepublication.h"

#include <cmath>

namespace tarl {

namespace {

// Below this time constant (s) the Therm actuators are positioned without the filter.
constexpr int FilterTimeConstantMin = 60;

double R3(double v)
{
    return algo::vmath::Round(v, 3);
}

} // namespace

// Others may write the initialization status as they may the other actual data: what they
// wrote is replaced by the link's own value in its own type.
void VoithLvmInstance::publishInitStatus()
{
    if (BridgePublication* p = publication(QStringLiteral(".Act.InitStatus")))
        p->UpdateChanges(actInitStatus, 0, 0, QVariant(QString()), 2, sameTypeAndValue);
}

void VoithLvmInstance::CheckCommandExecution(int z, int* lastZone)
{
    if (!zoneInRange(z))
        return;
    const int i = z - 1;
    const char* method = "tarl::VoithLvmInstance::CheckCommandExecution";
    ExecuteCommand(ReadActuatorStatus, z);
    if (IsThermIrSystem())
        ExecuteCommand(ReadWaveRatio, z);
    if (lastZone)
        *lastZone = z;
    if (!replyReceived || zoneInitRequired[i] || configurationStep != 0 || firmwareStep != 0)
        return;
    if (positioningState[i] == 2) {
        ExecuteCommand(ReadActuatorPosition, z);
        if (absoluteMeasurement)
            ExecuteCommand(ReadLvdtPosition, z);
    }
    const int c = setCommand[i];
    if (c == GoToPosition || c == InitializeActuator)
        return;
    if (c == WriteActuatorPosition && !writePositionDone[i]) {
        if (absoluteMeasurement && (lvdtRead.value(i) & LvdtReadAll) != LvdtReadAll) {
            // The setup is computed from the actuator's LVDT offset, slope, setup and position;
            // one never read stands at 0, and the setup made of it would be stored in the
            // actuator's EEPROM. The values are asked for again and nothing is written.
            lvmTrace(method) << QStringLiteral("LVDT values of actuator #%1 never read, LVDT setup not written")
                                    .arg(z);
            for (int r : {ReadLvdtOffset, ReadLvdtSlope, ReadLvdtSetup, ReadLvdtPosition})
                ExecuteCommand(r, z);
        }
        else if (absoluteMeasurement) {
            ExecuteCommand(EnableWritingEEPROM, z);
            ExecuteCommand(WriteLvdtSetup, z);
            ExecuteCommand(DisableWritingEEPROM, z);
            ExecuteCommand(ReadLvdtSetup, z);
        }
        writePositionDone[i] = true;
    }
    else if (c == ReadActuatorPosition) {
        if (absoluteMeasurement)
            ExecuteCommand(ReadLvdtPosition, z);
        writePositionDone[i] = false;
    }
    // A command that became a presence query (the zone stopped answering) is not taken: it
    // stays requested and goes out once the zone answers. One held back for a moving zone (the
    // motor currents) is taken as before.
    const bool sent = c == InvalidCommand || ExecuteCommand(c, z);
    if (sent || zoneResponding.value(i))
        commandTaken[i] = c;
    if (c == GoRelative)
        lvmTrace(method) << QStringLiteral("execute relative positioning command requested for actuator #%1..").arg(z);
    else if (c != InvalidCommand && c != ReadActuatorPosition)
        lvmTrace(method)
            << QStringLiteral("execute other command #%1 requested for actuator #%2..").arg(c).arg(z);
}

void VoithLvmInstance::CheckActuatorPositioning(int z)
{
    if (!zoneInRange(z))
        return;
    const int i = z - 1;
    const char* method = "tarl::VoithLvmInstance::CheckActuatorPositioning";
    QWriteLocker locker(&setpointLock);
    double p = setPosition[i];
    // Until the zone's position has been read there is no model to filter: the setpoint goes out
    // as it is.
    if (actuatorSystem == VAM_ThermActuators && timeConstant >= FilterTimeConstantMin &&
        thermModelSeeded.value(i)) {
        double a = 1.0 - std::exp(-pollCycle / 1000.0 / timeConstant);
        a = a > 1e-6 ? qMin(a, 1.0) : 1e-6;
        auto limit = [&](double v) { return qBound(positionMinimum, v, qMax(positionMinimum, positionMaximum)); };
        actPosition[i] = limit(R3(actPosition[i] + a * (actRawPosition[i] - actPosition[i])));
        if (std::fabs(p - actPosition[i]) > positionDeadBand)
            p = limit(R3(actPosition[i] + (p - actPosition[i]) / a));
    }
    const int c = setCommand[i];
    bool start = false;
    bool initSent = false;
    if (!modeActuatorDisable[i]) {
        const bool moved = std::fabs(p - actRawPosition[i]) > positionDeadBand;
        if (c == InitializeActuator)
            start = true;
        else if (c == GoToPosition)
            start = moved;
        else
            start = moved && ((IsThermIrSystem() && !actBeamRetracted && !actBreakerTripped) ||
                              std::fabs(p - lastTargetPosition[i]) > positionDeadBand);
    }
    if (start) {
        if (positioningState[i] != 2)
            positioningState[i] = 1;
        targetPosition[i] = p;
        ExecuteCommand(StopPositioning, z);
        // A zone that has stopped answering gets a presence query in place of the move; its
        // setpoint stays new, so the move goes out once the zone answers again.
        bool moveSent = true;
        if (c == InitializeActuator) {
            moveSent = initSent = ExecuteCommand(InitializeActuator, z);
            lvmTrace(method) << QStringLiteral("execute inititalization command requested for actuator #%1..").arg(z);
        } else if (!(actuatorSystem == VAM_ThermActuators && (actBreakerTripped || actBeamRetracted))) {
            moveSent = ExecuteCommand(GoToPosition, z);
            lvmTrace(method) << QStringLiteral("execute absolute positioning command requested for actuator #%1..")
                                    .arg(z);
        }
        lvmTrace(method) << QStringLiteral("positioning requested (%1) for actuator #%2 -> %3, old %4, raw %5")
                                .arg(c)
                                .arg(z)
                                .arg(setPosition[i], 0, 'g')
                                .arg(lastTargetPosition[i], 0, 'g')
                                .arg(actRawPosition[i], 0, 'g');
        if (moveSent)
            lastTargetPosition[i] = p;
    }
    // An initialization that became a presence query (the zone stopped answering) has nothing
    // else to remind of it, unlike a setpoint: the command stays until the zone answers and takes
    // it. A command that arrived after this poll's command check waits for the next one.
    const bool initHeldBack = start && c == InitializeActuator && !initSent;
    if (!initHeldBack &&
        (c == GoToPosition || c == InitializeActuator || c == ReadActuatorPosition || commandTaken[i] == c))
        setCommand[i] = ReadActuatorPosition;
    commandTaken[i] = -1;
}

void VoithLvmInstance::CheckSetupDataChanges(int z, int* lastZone)
{
    if (IsRackSystem()) {
        const int all = AllActuatorsAddress();
        bool sent = false;
        if (actHeatingUpTime != heatingUpTime)
            sent |= ExecuteCommand(WriteHeatingTime, 0xFFF);
        if (actCurrentSenseCycles != currentSenseCycles)
            sent |= ExecuteCommand(PollingCycleValue, all);
        if (actOperationMode != operationMode)
            sent |= ExecuteCommand(WriteOperationMode, all);
        bool frequency = false, speed = false;
        for (int k = 0; k < nbrZones && k < actSupplyFrequency.size(); ++k)
            frequency |= actSupplyFrequency[k] != supplyFrequency;
        for (int k = 0; k < nbrZones && k < actSpeed.size(); ++k)
            speed |= actSpeed[k] != setSpeed.value(0);
        if (frequency)
            sent |= ExecuteCommand(WriteSupplyFrequenz, all);
        if (speed)
            sent |= ExecuteCommand(SetActuatorSpeed, all);
        if (sent && lastZone)
            *lastZone = all;
        return;
    }
    if (!zoneInRange(z))
        return;
    const int i = z - 1;
    // Only what went out counts as sent: for a zone that stopped answering, ExecuteCommand sends
    // a presence query instead, and the zone itself has no reply to wait for.
    bool sent = false;
    if (actStatus[i] == ActuatorStatusInit || setSpeed.value(i) != actSpeed[i])
        sent |= ExecuteCommand(SetActuatorSpeed, z);
    // The ring holds the limit in whole steps: compare what the frame would carry.
    if (LaggingSteps(actLaggingMax[i]) != LaggingSteps(setLaggingMax[i]))
        sent |= ExecuteCommand(SetLaggingMax, z);
    // No reply reports the current back, so a current that did not go out, or whose frame the
    // zone did not reply to, is tried again.
    const bool currentAnswered = motorCurrentAnswered.value(i, true);
    if ((setMotorCurrent[i] != sentMotorCurrent[i] || !currentAnswered) && ExecuteCommand(SetMotorCurrent, z)) {
        sentMotorCurrent[i] = setMotorCurrent[i];
        if (i < motorCurrentAnswered.size())
            motorCurrentAnswered[i] = false;
        sent = true;
    }
    if (setUseEncoder[i] != sentUseEncoder[i] && !(zonePresent.value(i) && zoneResponding.value(i))) {
        // A silent zone would get a presence query for its encoder mode, yet its setpoint and
        // position would be rewritten and the change counted as done: it waits until the zone
        // answers again (the command below becomes that presence query).
        ExecuteCommand(SetEncoderMode, z);
    }
    else if (setUseEncoder[i] != sentUseEncoder[i] && !positionRead.value(i)) {
        // A position never read stands at 0: as setpoint it would drive the actuator there, and
        // written it would become the actuator's own. The mode is switched, the setpoint kept.
        sentUseEncoder[i] = setUseEncoder[i];
        lvmTrace("tarl::VoithLvmInstance::CheckSetupDataChanges")
            << QStringLiteral("position of actuator #%1 never read, setpoint %2 kept and not written")
                   .arg(z)
                   .arg(setPosition[i]);
        for (int c : {StopPositioning, SetEncoderMode, ReadActuatorStatus, ReadActuatorPosition})
            sent |= ExecuteCommand(c, z);
    }
    else if (setUseEncoder[i] != sentUseEncoder[i]) {
        sentUseEncoder[i] = setUseEncoder[i];
        lvmTrace("tarl::VoithLvmInstance::CheckSetupDataChanges")
            << QStringLiteral("overwriting setpoint %1 with encoder position %2 for actuator #%3..")
                   .arg(setPosition[i])
                   .arg(actRawPosition[i])
                   .arg(z);
        {
            QWriteLocker locker(&setpointLock);
            setPosition[i] = targetPosition[i] = lastTargetPosition[i] = actRawPosition[i];
            setpointConfirmed[i] = true;
        }
        // The actuator is told the position that has just become its setpoint; the operator's
        // position-write setting would move its zero and with it every later move.
        const double saved = setWritePosition[i];
        setWritePosition[i] = actRawPosition[i];
        for (int c : {StopPositioning, SetEncoderMode, WriteActuatorPosition, ReadActuatorStatus,
                      ReadActuatorPosition})
            sent |= ExecuteCommand(c, z);
        setWritePosition[i] = saved;
        if (absoluteMeasurement)
            for (int c : {ReadLvdtSlope, ReadLvdtSetup, ReadLvdtPosition})
                sent |= ExecuteCommand(c, z);
    }
    if (sent && lastZone)
        *lastZone = z;
}

// The index of the last command that went out, -1 when none did: a read that became a presence
// query has no reply of the zone to wait for.
int VoithLvmInstance::sendAll(const QList<int>& commands, int z)
{
    int last = -1;
    for (int k = 0; k < commands.size(); ++k)
        if (ExecuteCommand(commands[k], z))
            last = k;
    return last;
}

int VoithLvmInstance::ReadActuatorInfo(int z)
{
    if (!zoneInRange(z) || !zonePresent.value(z - 1))
        return -1;
    lvmTrace("tarl::VoithLvmInstance::ReadActuatorInfo")
        << QStringLiteral("reading actual information from actuator #%1, step #13..").arg(z);
    return sendAll(infoCommands, z);
}

int VoithLvmInstance::ReadActuatorConfiguration(int z)
{
    if (!zoneInRange(z) || !zonePresent.value(z - 1))
        return -1;
    lvmTrace("tarl::VoithLvmInstance::ReadActuatorConfiguration")
        << QStringLiteral("reading configuration information from actuator #%1..").arg(z);
    return sendAll(configCommands, z);
}

int VoithLvmInstance::CheckCommunicationChange(int z)
{
    if (!zoneInRange(z))
        return -1;
    const int i = z - 1;
    if (zoneResponding[i] == zoneRespondingPrev[i])
        return -1;
    zoneRespondingPrev[i] = zoneResponding[i];
    return zoneResponding[i] ? ReadActuatorConfiguration(z) : -1;
}

bool VoithLvmInstance::lvdtPositionKnown(int i) const
{
    return absoluteMeasurement && setLvdtModeEnable.value(i) && (lvdtRead.value(i) & LvdtReadAll) == LvdtReadAll;
}

int VoithLvmInstance::CheckActuatorAlarms(int z)
{
    if (!zoneInRange(z))
        return 0;
    const int i = z - 1;
    const char* method = "tarl::VoithLvmInstance::CheckActuatorAlarms";
    const bool lvdtDiff = lvdtPositionKnown(i) && std::fabs(actRawPosition[i] - actLvdtPosition[i]) >= setDifferenceMax[i];
    const bool setupDue = zoneInitRequired[i] || zoneRebooted[i] || setUseEncoder[i] != actEncoderUsed[i];
    if (setupDue && !zoneResponding.value(i)) {
        // A zone that does not answer would get presence queries in place of its setup, and a
        // position it has not reported as setpoint, yet count as set up: its motor current
        // would never reach it. It stays to be set up, and is shown so, until it answers.
        if (actInitStatus[i] != InitStatusConfiguration) {
            actInitStatus[i] = InitStatusConfiguration;
            publishInitStatus();
        }
        ExecuteCommand(SetEncoderMode, z);
    } else if (setupDue) {
        sentUseEncoder[i] = setUseEncoder[i];
        lvmTrace(method) << QStringLiteral("checking alarms of actuator #%1, init required: %2, rebooted: %3")
                                .arg(z)
                                .arg(zoneInitRequired[i])
                                .arg(zoneRebooted[i]);
        actInitStatus[i] = InitStatusConfiguration;
        publishInitStatus();
        bool stopSent = false;
        if (actuatorSystem != VAM_SprayActuators && !IsThermIrSystem()) {
            for (int c : {StopPositioning, SetEncoderMode, SetActuatorSpeed, SetLaggingMax, SetMotorCurrent})
                stopSent |= ExecuteCommand(c, z) && c == StopPositioning;
            if (absoluteMeasurement)
                for (int c : {ReadLvdtOffset, ReadLvdtSlope, ReadLvdtSetup})
                    ExecuteCommand(c, z);
        }
        bool confirmed = false;
        {
            QWriteLocker locker(&setpointLock);
            if (!positionRead.value(i) && !(zoneRebooted[i] && setpointConfirmed.value(i))) {
                // A position never read stands at 0: taken as setpoint it would drive the
                // actuator there. The setpoint in force stays until the position is known.
                lvmTrace(method) << QStringLiteral("position of actuator #%1 never read, setpoint %2 kept")
                                        .arg(z)
                                        .arg(setPosition[i]);
            } else if (!zoneRebooted[i]) {
                lvmTrace(method) << QStringLiteral("overwriting setpoint %1 with encoder position %2 for actuator #%3..")
                                        .arg(setPosition[i])
                                        .arg(actRawPosition[i])
                                        .arg(z);
                setPosition[i] = actRawPosition[i];
                setpointConfirmed[i] = true;
                // A running actuator has gone on since its position was read and stands where
                // the stop caught it: left at the old reading the setpoint would be neither the
                // operator's nor the actuator's, and no move would ever follow it.
                if (stopSent && (actStatusBits[i] & VOITHLVM_B_RUN) && i < setpointFromNextRead.size())
                    setpointFromNextRead[i] = true;
            } else if (!setpointConfirmed.value(i)) {
                // Nothing says what the setpoint was before the restart: keep the actuator
                // where it is rather than driving it to a default.
                lvmTrace(method) << QStringLiteral("no confirmed setpoint for rebooted actuator #%1, keeping "
                                                   "its position %2")
                                        .arg(z)
                                        .arg(actRawPosition[i]);
                setPosition[i] = actRawPosition[i];
            } else {
                confirmed = true;
            }
            lastTargetPosition[i] = targetPosition[i] = setPosition[i];
        }
        // Only a frame that went out has a reply to wait for: a zone in E-stop gets no reset
        // from here, and waiting for one would end in the receive time-out.
        const bool reset = actStatus[i] != ActuatorStatusEStop && ExecuteCommand(ResetActuatorStatus, z);
        if (zoneRebooted[i] && confirmed && !disableWritePosition) {
            lvmTrace(method) << QStringLiteral("writing position to actuator #%1: %2").arg(z).arg(setPosition[i]);
            const double saved = setWritePosition[i];
            setWritePosition[i] = setPosition[i];
            const bool written = ExecuteCommand(WriteActuatorPosition, z);
            setWritePosition[i] = saved;
            actRawPosition[i] = setPosition[i];
            if (written)
                SetWaitCondition(linkTimeout, replyChars[WriteActuatorPosition], -1);
        }
        else if (reset) {
            SetWaitCondition(linkTimeout, replyChars[ResetActuatorStatus], -1);
        }
        zoneRebooted[i] = false;
        zoneInitRequired[i] = false;
    } else if (actStatus[i] == ActuatorStatusError || actStatus[i] == ActuatorStatusEStop || lvdtDiff) {
        if (positioningState[i] == 0 || positioningState[i] == 2) {
            lvmTrace(method) << QStringLiteral("actuator positioning error at actuator #%1..").arg(z);
            positioningState[i] = 4;
        }
        // An E-stop is reset only by the operator's own command.
        const bool eStop = actStatus[i] == ActuatorStatusEStop;
        if (!modeDisableApplied[i] && !actuatorAutoEnable)
            modeActuatorDisable[i] = true;
        else if (!eStop && (!modeActuatorDisable[i] || actuatorAutoEnable))
            ExecuteCommand(ResetActuatorStatus, z);
        if ((distanceCheckActive || bendingCheckActive) && !actuatorAutoEnable)
            for (int n : {z - 1, z + 1})
                if (zoneInRange(n) && !modeDisableApplied[n - 1])
                    modeActuatorDisable[n - 1] = true;
        if (actInitStatus[i] != InitStatusClear && configurationStep == 0) {
            actInitStatus[i] = InitStatusClear;
            publishInitStatus();
        }
    } else if (actInitStatus[i] != InitStatusClear && configurationStep == 0) {
        actInitStatus[i] = InitStatusClear;
        publishInitStatus();
    }
    if (!zonePresent[i])
        actStatus[i] = ActuatorStatusNoResponse;
    return 0;
}

void VoithLvmInstance::MarkActuatorNoResponse(int z)
{
    if (!zoneInRange(z))
        return;
    zoneResponding[z - 1] = false;
    actStatus[z - 1] = ActuatorStatusNoResponse;
}

void VoithLvmInstance::DisableAllActuators()
{
    if (linkConnected)
        lvmTrace("tarl::VoithLvmInstance::DisableAllActuators") << "*** communication failed, disabling all actuators ***";
    infoCursor = 0;
    for (int z = 1; z <= nbrZones; ++z)
        MarkActuatorNoResponse(z);
}

} // namespace tarl
