// The ball-valve calibration of the SA20 actuators (system 5): turn every valve to its end
// position, set the rotation direction, reset and initialize again. The command sequencer does
// not start it; it is complete and callable, handing the sequencer back to its positioning step
// while it waits.

#include "voithlvminstance.h"

#include "voithlvmtrace_p.h"

#include "bridge/bridgepublication.h"
#include "conversions/finitenumber.h"

#include <cmath>

namespace tarl {

namespace {

// The rotation range that marks a valve turned the other way.
constexpr int ReversedRange = 80;
// Returns to the direction step before the calibration gives up on an actuator.
constexpr int MaxRetries = 20;
// Tested against actStatusBits beside actStatus, since either of the two can show a valve still
// moving.
constexpr quint32 RunBit = 0x10;

} // namespace

// Translates one calibration request into frames for zone z (1-based). The meaning of mode depends
// on the command: positioning accepts 1 and 2, initialization only 1, and the direction commands
// compare against a different value in each mode. A combination that matches no branch sends
// nothing and reports nothing to the caller.
void VoithLvmInstance::ExecuteSetCommand(int command, int z, int data, int mode)
{
    if (!zoneInRange(z))
        return;
    const int i = z - 1;
    if (command == GoToPosition && (mode == 1 || mode == 2)) {
        // Any non-zero state gets a stop first, including the 4 that CheckActuatorAlarms sets
        // after a positioning error.
        if (positioningState[i] != 0)
            ExecuteCommand(StopPositioning, z);
        ExecuteCommand(GoToPosition, z);
        positioningState[i] = 1;
    }
    else if (command == InitializeActuator && mode == 1 && initPending[i]) {
        // Reached only when a direction command has set initPending for this zone. The flag is
        // cleared below, so one direction change allows one initialization and a repeated call
        // does nothing.
        initDirection = data;
        if (positioningState[i] != 0)
            ExecuteCommand(StopPositioning, z);
        ExecuteCommand(InitializeActuator, z);
        positioningState[i] = 1;
        initPending[i] = false;
    }
    else if (command == SetBallValveModeMinus || command == SetBallValveModePlus) {
        // Mode 1 skips a valve whose reported range already equals the calibration value less 78;
        // with a value of 80, for example, a valve reporting 2 gets no frame and no pending
        // initialization.
        if (mode == 1 && actRotationRange[i] != ballValveCalibrationValue - 78) {
            ExecuteCommand(command, z);
            initPending[i] = true;
        } else if (mode == 2 && actRotationRange[i] != setRotationRange[i]) {
            // Range 1 asks for SetBallValveModeMinus, 2 for SetBallValveModePlus. Any other range
            // (one in degrees, a typing error) names no direction: added to the command number
            // it would pick another command of the ring, 30 the EEPROM write, 3 the valve's
            // release. Nothing is sent, and no initialization waits for a direction.
            const int range = setRotationRange[i];
            // In mode 2 the command passed in only opens this branch; the range setpoint picks the
            // one that is sent.
            if (range == 1 || range == 2) {
                ExecuteCommand(SetBallValveModeMinus - 1 + range, z);
                initPending[i] = true;
            } else {
                lvmTrace("tarl::VoithLvmInstance::ExecuteSetCommand")
                    << QStringLiteral("rotation range %1 of actuator #%2 names no rotation direction, nothing sent")
                           .arg(range)
                           .arg(z);
            }
        }
    }
    else if (command == ReadActuatorStatus || command == SetBallValveFree ||
             command == BallValveRequestInfo) {
        ExecuteCommand(command, z);
    }
}

// Copies the published positions into setPosition, corrected by the LVDT reading where one can be
// used. The setpoint lock is taken here, so a caller must not already hold it.
void VoithLvmInstance::LoadPositionSetpoints()
{
    BridgePublication* p = publication(QStringLiteral(".Set.Position"));
    if (!p)
        return;
    TarnVArray values;
    p->RequestData(values, 0, 0);
    QWriteLocker locker(&setpointLock);
    // The shortest of the three lengths ends the loop; zones beyond it keep the setpoint they
    // have.
    for (int i = 0; i < nbrZones && i < values.size() && i < setPosition.size(); ++i) {
        // The publication holds what its source holds, also what the change slot refused (a
        // linked source's NaN, text or empty element, which Qt reads as 0, or a switch, which
        // it reads as 0 or 1 %): such a value is no setpoint, the one in force stays.
        double v = 0.0;
        if (values[i].isNull() || !ToFiniteReal(values[i], v))
            continue;
        // The setpoint is shifted by the gap between encoder and LVDT position, at most 1.5 times
        // the allowed difference either way. With a maximum of 2, raw 50 and LVDT 48.5, a setpoint
        // of 40 becomes 41.5; with LVDT 45 the gap of 5 is cut to 3 and it becomes 43. A maximum
        // of 0 leaves the setpoint unshifted.
        if (lvdtPositionKnown(i) && setCommand[i] == GoToPosition) {
            const double limit = 1.5 * setDifferenceMax.value(i);
            setPosition[i] = v + qBound(-limit, actRawPosition[i] - actLvdtPosition.value(i), limit);
        }
        else {
            setPosition[i] = v;
        }
    }
}

// Runs at most one step per call and returns true only from step 9, so it has to be called
// repeatedly. Steps 3, 4, 5, 7 and 8 handle one zone per call through zoneCursor, which the
// configuration and firmware sequencers also use; running them interleaved would make each lose
// its place.
bool VoithLvmInstance::BallValveCalibrationSequencer(int modeCommand, int mode)
{
    const char* method = "tarl::VoithLvmInstance::BallValveCalibrationSequencer";
    int& step = calibrationStep;
    int& cursor = zoneCursor;
    lvmTrace(method) << QStringLiteral("new position setpoints, step #%1..").arg(step);
    if (step < 4) {
        // The lock must end with this block, because LoadPositionSetpoints below takes the same
        // one.
        QWriteLocker locker(&setpointLock);
        for (int i = 0; i < nbrZones && i < targetPosition.size(); ++i) {
            const bool reversed = actRotationRange.value(i) == ReversedRange;
            // With a slope of 0 or more a reversed valve goes to 100 and any other to 0; a
            // negative slope swaps the two.
            targetPosition[i] = ((positionSlope >= 0 && reversed) || (positionSlope < 0 && !reversed)) ? 100.0 : 0.0;
        }
    }
    LoadPositionSetpoints();
    // After a reset to 0, two calls (0 to 1, 1 to 2) only hand over to sequencer step 11 and the
    // third runs the calibration step. The count then stays at 2, so later steps run on every call
    // until one clears it again.
    if (handOverCount <= 1) {
        ++handOverCount;
        sequencerStep = 11;
        return false;
    }
    auto present = [&](int z) { return zoneInRange(z) && zonePresent.value(z - 1); };
    // Indexes the arrays unchecked, so present(z) has to be tested first.
    auto running = [&](int z) { return actStatus[z - 1] == ActuatorStatusRunning || (actStatusBits[z - 1] & RunBit); };
    bool finished = false;
    switch (step) {
    case 1: {
        lvmTrace(method) << QStringLiteral("wait until all actuators running, step #%1..").arg(step);
        // Cleared even when the wait is over, which puts two more hand-overs before step 2.
        handOverCount = 0;
        bool waiting = false;
        // Only zones with a requested initialization are waited for, and here both running signs
        // are required, whereas running() accepts either.
        for (int z = 1; z <= nbrZones; ++z)
            if (present(z) && setCommand[z - 1] == InitializeActuator &&
                !(actStatus[z - 1] == ActuatorStatusRunning && (actStatusBits[z - 1] & RunBit)))
                waiting = true;
        step = waiting ? 1 : 2;
        break;
    }
    case 2: {
        lvmTrace(method) << QStringLiteral("wait until all actuators stopped, step #%1..").arg(step);
        // Step 3 starts its walk through the zones from here.
        cursor = 1;
        bool any = false;
        for (int z = 1; z <= nbrZones; ++z)
            if (present(z) && running(z)) {
                handOverCount = 0;
                any = true;
            }
        step = any ? 2 : 3;
        break;
    }
    case 3:
    case 5:
        lvmTrace(method) << (step == 3 ? QStringLiteral("reading actuator #%1 status and info, step #%2..").arg(cursor).arg(step)
                                       : QStringLiteral("checking actuator rotation direction, step #%1..").arg(step));
        if (zoneInRange(cursor)) {
            if (present(cursor))
                ExecuteCommand(BallValveRequestInfo, cursor);
            ExecuteCommand(ReadActuatorStatus, cursor);
        }
        ++cursor;
        // Step 5 queries presence after each zone, step 3 only after the last. The wait is set
        // only if the frame went out, as otherwise no reply would come to end it.
        if (step == 5 && ExecuteCommand(QueryActuatorsPresent, AllActuatorsAddress()))
            SetWaitCondition(linkTimeout, replyChars[QueryActuatorsPresent], -1);
        if (cursor > nbrZones) {
            if (step == 3 && ExecuteCommand(QueryActuatorsPresent, AllActuatorsAddress()))
                SetWaitCondition(linkTimeout, replyChars[QueryActuatorsPresent], -1);
            cursor = 1;
            if (step == 3) {
                step = 4;
            } else {
                bool differs = false;
                // The comparison is made in mode 2 only; in mode 1 the loop does not run and the
                // sequence goes straight on to step 6.
                for (int z = 1; z <= nbrZones && mode == 2; ++z)
                    differs |= present(z) && actRotationRange[z - 1] != setRotationRange[z - 1];
                if (differs) {
                    ++retryCount;
                    step = 4;
                } else {
                    retryCount = 0;
                    step = 6;
                }
            }
        }
        break;
    case 4:
        lvmTrace(method) << QStringLiteral("setting actuator rotation direction, step #%1..").arg(step);
        if (present(cursor)) {
            actInitStatus[cursor - 1] = InitStatusConfiguration;
            publishInitStatus();
            // The direction commands do not use the data argument, hence the 0.
            ExecuteSetCommand(modeCommand, cursor, 0, mode);
            ExecuteCommand(ReadActuatorStatus, cursor);
        }
        if (++cursor > nbrZones) {
            cursor = 1;
            step = 5;
        }
        break;
    case 6:
        lvmTrace(method) << QStringLiteral("clearing actuator initialization status, step #%1..").arg(step);
        if (zoneInRange(cursor) && configurationStep == 0) {
            actInitStatus[cursor - 1] = InitStatusClear;
            publishInitStatus();
        }
        handOverCount = 0;
        step = 7;
        break;
    case 7:
        lvmTrace(method) << QStringLiteral("resetting actuator status, step #%1..").arg(step);
        if (present(cursor))
            ExecuteCommand(ResetActuatorStatus, cursor);
        if (++cursor > nbrZones) {
            cursor = 1;
            step = 8;
        }
        break;
    case 8:
        lvmTrace(method) << QStringLiteral("restarting actuator initialization, step #%1..").arg(step);
        // The 1 becomes initDirection. ExecuteSetCommand drops the request for a valve that got no
        // direction command in step 4, so a valve already turned the right way is not initialized
        // again.
        if (present(cursor))
            ExecuteSetCommand(InitializeActuator, cursor, 1, mode);
        if (++cursor > nbrZones) {
            cursor = 1;
            step = 9;
        }
        break;
    case 9:
        lvmTrace(method) << QStringLiteral("wait until initialization finished, step #%1..").arg(step);
        for (int z = 1; z <= nbrZones; ++z) {
            if (!present(z))
                continue;
            if (running(z)) {
                handOverCount = 0;
            } else {
                lvmTrace(method) << QStringLiteral("initialization successfully finished, step #%1..").arg(step);
                // Rewound so that the next calibration begins with the first wait.
                step = 1;
                finished = true;
            }
        }
        break;
    default:
        step = 0;
        break;
    }
    // The 20th mismatch in step 5 has just chosen step 4; this overrides it with step 6, so the
    // sequence goes on to the reset without a confirmed direction.
    if (retryCount >= MaxRetries) {
        retryCount = 0;
        step = 6;
        lvmTrace(method) << QStringLiteral("initialization timeout actuator #%1, step #%2..").arg(cursor).arg(step);
    }
    return finished;
}

} // namespace tarl
