// The event sequencer and state machine of the Wyland protocol: link, timer, reply and
// operator events become pending requests; the state machine sends at most one command per
// run and arms the wait for its reply, which (or its time-out, or a later event) runs it
// again. Also the take-over of operator commands, the calibration check and the four
// publications of the Wyland link.

#include "voithlvmwyland.h"

#include "voithlvminstance.h"
#include "voithlvmtrace_p.h"

#include "bridge/bridgepublication.h"
#include "bridge/linkedsource.h"

#include <QTimer>
#include <QWriteLocker>

namespace tarl {

namespace {

// Reply waits of the states (ms).
constexpr int ClearWaitMs = 10000;
constexpr int DumpWaitMs = 3000;
constexpr int FeedbackWaitMs = 6000;
constexpr int WriteWaitMs = 20000;
constexpr int StartWaitMs = 12000;
constexpr int MotorWaitMs = 100000;
constexpr int StopWaitMs = 10000;
// Every this many poll events the whole configuration is read again.
constexpr int InfoReadEvery = 12;
// Restarts of one positioning run when positionNbrRetries gives none.
constexpr int DefaultStartLimit = 5;
// Pending requests the idle state takes up: link connected, poll, commands, setpoints.
constexpr int IdleRequests = 0x18A;

const char* const StateNames[] = {"WylandStateWaitForEvent",
                                  "WylandStateWaitForReply",
                                  "WylandStateClearAll",
                                  "WylandStateReadNbrSlaves",
                                  "WylandStateReadDipSwitches",
                                  "WylandStateReadBusTimeouts",
                                  "WylandStateReadTemperature",
                                  "WylandStateReadFeedbacks",
                                  "WylandStatePresetFeedbacks",
                                  "WylandStateWriteSetpoints",
                                  "WylandStateStartPositioning",
                                  "WylandStateMotorsStarted",
                                  "WylandStateMotorsStopped",
                                  "WylandStateStopPositioning",
                                  "WylandStateCalibrationRunCheck",
                                  "WylandStateCalibrationRunStart",
                                  "WylandStateCalibrationRunStarted",
                                  "WylandStateCalibrationRunStopped",
                                  "WylandStateCalibrationClearAll",
                                  "WylandStateCalibrationPresetAtOpen",
                                  "WylandStateCalibrationPresetWait",
                                  "WylandStateCalibrationFeedbacks"};

} // namespace

QString VoithLvmWyland::StateName(int s)
{
    return (s >= 0 && s <= WylandStateCalibrationFeedbacks) ? QString::fromLatin1(StateNames[s])
                                                            : QStringLiteral("unknown state %1").arg(s);
}

void VoithLvmWyland::CreateWylandPublications(int zones)
{
    const QString act = QStringLiteral("WYLAND actual data: ");
    auto filled = [](int n, int v) {
        TarnVArray a;
        for (int i = 0; i < n; ++i)
            a.append(v);
        return a;
    };
    const int n = qMax(1, zones);
    pubNbrSlaves =
        owner->createActual(QStringLiteral(".Act.NbrSlaves"), filled(1, actNbrSlaves),
                            act + QStringLiteral("number of slaves of the Wyland actuator system"));
    pubMasterSwitches =
        owner->createActual(QStringLiteral(".Act.MasterSwitches"), filled(1, actMasterSwitches),
                            act + QStringLiteral("DIP switches of the Wyland actuator system's master"));
    pubSlaveSwitches =
        owner->createActual(QStringLiteral(".Act.SlaveSwitches"), filled(n, actSlaveSwitches.value(0)),
                            act + QStringLiteral("DIP switches of the Wyland actuator system's slaves"));
    pubBusTimeouts =
        owner->createActual(QStringLiteral(".Act.BusTimeouts"), filled(n, actBusTimeouts.value(0)),
                            act + QStringLiteral("bus timeouts of the Wyland actuator system's slaves"));
    // The master is asked for these only every twelfth poll, and not at all while the link is
    // down: a value written from outside would stand as the master's until then.
    for (BridgePublication* p : {pubNbrSlaves, pubMasterSwitches, pubSlaveSwitches, pubBusTimeouts})
        if (p)
            QObject::connect(p, &Publication::RequestedUpdateCompleted, owner, [this, p] { restateSlaveData(p); });
}

void VoithLvmWyland::restateSlaveData(BridgePublication* p)
{
    // One linked to another plug-in's publication shows what that one holds.
    if (!p || linkedToASource(p))
        return;
    if (p == pubNbrSlaves)
        p->UpdateChanges(actNbrSlaves, QVariant(), sameTypeAndValue);
    else if (p == pubMasterSwitches)
        p->UpdateChanges(actMasterSwitches, QVariant(), sameTypeAndValue);
    else if (p == pubSlaveSwitches)
        p->UpdateChanges(actSlaveSwitches, 0, 0, QVariant(QString()), 2, sameTypeAndValue);
    else if (p == pubBusTimeouts)
        p->UpdateChanges(actBusTimeouts, 0, 0, QVariant(QString()), 2, sameTypeAndValue);
}

void VoithLvmWyland::WylandEventSequencer(int event)
{
    eventQueue.append(event);
    while (!eventQueue.isEmpty()) {
        if (!eventMutex.tryLock()) {
            lvmTrace("tarl::VoithLvmWyland::WylandEventSequencer") << "event mutex was already locked..";
            return;
        }
        const int next = eventQueue.takeFirst();
        WylandSequencerStep(next);
        eventMutex.unlock();
    }
}

void VoithLvmWyland::resetSequencer()
{
    pendingEvents = 0;
    calibrationPositionsRead = false;
    presetAnswered(false);
    FillZoneArray(setCommand, setCommand.size(), 0);
    publishChanges(QStringLiteral(".Set.Command"));
    endCalibrationRun();
    state = WylandStateWaitForEvent;
}

void VoithLvmWyland::endCalibrationRun()
{
    // A calibration cut off (by a reset or the operator's stop) is over. Its zones still marked
    // as calibrating would otherwise be sent towards their end stop by every positioning run
    // that follows, the motors started against it again and again, and never preset.
    bool ended = false;
    for (int z = 0; z < actStatus.size(); ++z) {
        if (actStatus[z] == ActuatorStatusInit) {
            actStatus[z] = ActuatorStatusOK;
            ended = true;
        }
    }
    if (ended) {
        lvmTrace("tarl::VoithLvmWyland::endCalibrationRun") << "calibration run ended unfinished..";
        publishChanges(QStringLiteral(".Act.Status"));
    }
}

void VoithLvmWyland::WylandSequencerStep(int event)
{
    if (event < 0 || event > 8)
        return;
    pendingEvents |= 1 << event;
    const bool purposeful = waitCommand == ReplyUnknown && waitCommand2 == ReplyUnknown;
    if (event == 1 || event == 2 || event == 5 || (event == 6 && !purposeful))
        resetSequencer();
    if (event == 1 || event == 2 || event == 5) {
        // A reply awaited on the connection that went away never comes on the next one, and a
        // line silent for the whole link time-out has given up the reply it owed: the wait ends
        // here, else the link would idle until it expired and that expiry would reset it again,
        // dropping the commands taken since.
        QWriteLocker locker(&linkLock);
        if (responseWaitTimer)
            responseWaitTimer->stop();
        responsesPending.Set(false);
        sequencerEnabled.Set(true);
        // The silence timed so far was the old connection's (a line cut mid-reply times out
        // within a second): timed on, it would reset the sequencer in the middle of the first
        // exchanges of the new one. The new connection's silence is timed from its start.
        if (event == 1 && receiveTimer)
            receiveTimer->start(linkTimeout);
        // While the link was down the actuators may have been moved by hand, or the master
        // replaced: a move worked out from the positions read before would send a zone to a
        // target far beyond the step limit from where it stands. Setpoints wait for a position
        // list read on this connection; a list of the old one confirms nothing now.
        positionsConfirmed = false;
        positionListPending = false;
    }
    if (event == 4) {
        if (++heartBeatCount > VoithLvmInstance::HeartBeatMax)
            heartBeatCount = 0;
        if (BridgePublication* p = owner->publication(QStringLiteral(".Link.HeartBeat")))
            p->UpdateChanges(heartBeatCount, QVariant());
    }
    bool simulated = false;
    if (state == WylandStateMotorsStopped || state == WylandStateCalibrationRunStopped) {
        if (receiveTimer)
            receiveTimer->start(linkTimeout);
        if (simulationMode && event == 3) {
            WylandSimulateFeedbacks();
            simulated = true;
        }
    }
    if (!simulated && event == 7) {
        if (WylandCommandCheck(StopPositioning) == WylandStateStopPositioning)
            state = WylandStateStopPositioning;
    }
    // Each pending request is taken up at most once per event: a command that cannot be
    // written leaves its request for the next event instead of spinning here.
    int served = 1 << 1;
    for (;;) {
        if (state == WylandStateWaitForEvent) {
            if ((pendingEvents & (1 << 7)) && !(served & (1 << 7))) {
                served |= 1 << 7;
                state = WylandCommandCheck(0);
            }
            else if ((pendingEvents & (1 << 8)) && !(served & (1 << 8))) {
                served |= 1 << 8;
                pendingEvents &= ~(1 << 8);
                state = WylandStateWriteSetpoints;
            }
            else if ((pendingEvents & (1 << 3)) && !(served & (1 << 3))) {
                served |= 1 << 3;
                if (--infoCountdown > 0) {
                    state = WylandStateReadFeedbacks;
                }
                else {
                    infoCountdown = InfoReadEvery;
                    state = WylandStateReadNbrSlaves;
                }
            }
        }
        if (linkConnected && (sequencerEnabled.Get() || state == WylandStateStopPositioning)) {
            pendingEvents &= ~((1 << 4) | (1 << 6));
            WylandStateMachine();
        }
        if (!(state == WylandStateWaitForEvent && (pendingEvents & IdleRequests & ~served)))
            break;
    }
}

void VoithLvmWyland::WylandStateMachine()
{
    lvmTrace("tarl::VoithLvmWyland::WylandStateMachine") << "state machine actual state:" << StateName(state);
    auto dump = [this](QChar c, const QString& start, const QString& end) {
        return WylandDumpMemory(WylandDumpRequest{c, start, end});
    };
    auto clearActive = [this] { FillZoneArray(activeCommand, activeCommand.size(), 0); };
    switch (state) {
    case WylandStateWaitForEvent:
        slaveIndex = 0;
        break;
    case WylandStateWaitForReply:
        state = WylandStateWaitForEvent;
        break;
    case WylandStateClearAll:
        if (WylandClearAll()) {
            WylandSetWaitCondition(ClearWaitMs, ReplyOk, ReplyUnknown);
            state = WylandStateWaitForReply;
        }
        else {
            state = WylandStateWaitForEvent;
        }
        break;
    case WylandStateReadNbrSlaves:
        if (dump(slaveChars.at(0), QStringLiteral("FF02"), QStringLiteral("FF02"))) {
            WylandSetWaitCondition(DumpWaitMs, ReplyNbrSlaves, ReplyUnknown);
            state = WylandStateReadDipSwitches;
            slaveIndex = 0;
        }
        else {
            state = WylandStateWaitForEvent;
        }
        break;
    case WylandStateReadDipSwitches:
        if (dump(slaveChars.at(qBound(0, slaveIndex, slaveChars.size() - 1)), QStringLiteral("F000"),
                 QStringLiteral("F000"))) {
            WylandSetWaitCondition(DumpWaitMs, ReplyDipSwitches, ReplyUnknown);
            if (++slaveIndex > slaveCount)
                state = WylandStateReadBusTimeouts;
        }
        else {
            state = WylandStateWaitForEvent;
        }
        break;
    case WylandStateReadBusTimeouts:
        if (dump(slaveChars.at(0), QStringLiteral("C080"),
                 QStringLiteral("C08%1").arg(qBound(0, slaveCount - 1, 15), 1, 16).toUpper())) {
            WylandSetWaitCondition(DumpWaitMs, ReplyBusTimeouts, ReplyUnknown);
            state = WylandStateReadTemperature;
            slaveIndex = 1;
        }
        else {
            state = WylandStateWaitForEvent;
        }
        break;
    case WylandStateReadTemperature:
        if (dump(slaveChars.at(qBound(0, slaveIndex, slaveChars.size() - 1)), QStringLiteral("C0F1"),
                 QStringLiteral("C0F1"))) {
            WylandSetWaitCondition(DumpWaitMs, ReplyTemperature, ReplyUnknown);
            if (++slaveIndex > slaveCount)
                state = WylandStateReadFeedbacks;
        }
        else {
            state = WylandStateWaitForEvent;
        }
        break;
    case WylandStateReadFeedbacks:
        if (WylandReadFeedbacks()) {
            WylandSetWaitCondition(FeedbackWaitMs, ReplyActChecksum, ReplyUnknown);
            state = WylandStateWriteSetpoints;
        }
        else {
            state = WylandStateWaitForEvent;
        }
        break;
    case WylandStatePresetFeedbacks:
        if (WylandPresetFeedbacks(13)) {
            WylandSetWaitCondition(WriteWaitMs, ReplyActChecksum, ReplyUnknown);
            state = WylandStateWaitForReply;
        }
        else {
            state = WylandStateWaitForEvent;
        }
        break;
    case WylandStateWriteSetpoints:
        startRetries = 0;
        if (WylandWriteSetpoints()) {
            WylandSetWaitCondition(WriteWaitMs, ReplySetChecksum, ReplyUnknown);
            state = WylandStateStartPositioning;
        }
        else {
            state = WylandStateWaitForEvent;
        }
        break;
    case WylandStateStartPositioning:
    case WylandStateCalibrationRunStart:
        if (WylandStartPositioning()) {
            WylandSetWaitCondition(StartWaitMs, ReplyMotOn, ReplyUnknown);
            state = state == WylandStateStartPositioning ? WylandStateMotorsStarted
                                                         : WylandStateCalibrationRunStarted;
        }
        else {
            state = WylandStateWaitForEvent;
        }
        break;
    case WylandStateMotorsStarted:
    case WylandStateCalibrationRunStarted:
        WylandSetWaitCondition(MotorWaitMs, ReplyMotOff, ReplyF01);
        state =
            state == WylandStateMotorsStarted ? WylandStateMotorsStopped : WylandStateCalibrationRunStopped;
        break;
    case WylandStateMotorsStopped: {
        const int limit = positionNbrRetries > 0 ? positionNbrRetries : DefaultStartLimit;
        ++startRetries;
        if (startRetries < limit && replyChar == ReplyF01) {
            if (WylandStartPositioning()) {
                WylandSetWaitCondition(StartWaitMs, ReplyMotOn, ReplyUnknown);
                state = WylandStateMotorsStarted;
            }
            else {
                state = WylandStateWaitForEvent;
            }
        }
        else {
            if (WylandReadFeedbacks())
                WylandSetWaitCondition(FeedbackWaitMs, ReplyActChecksum, ReplyUnknown);
            state = WylandStateWaitForEvent;
        }
        break;
    }
    case WylandStateStopPositioning:
        endCalibrationRun();
        if (WylandStopPositioning()) {
            WylandSetWaitCondition(StopWaitMs, ReplyHalt, ReplyUnknown);
            state = WylandStateWaitForReply;
        }
        else {
            state = WylandStateWaitForEvent;
        }
        break;
    case WylandStateCalibrationRunCheck: {
        const int r = WylandCalibrationCheck();
        if (r == WylandStateClearAll) {
            if (WylandClearAll())
                WylandSetWaitCondition(ClearWaitMs, ReplyOk, ReplyUnknown);
            else
                state = WylandStateWaitForEvent;
        }
        else if (r == WylandStateWriteSetpoints) {
            const bool unconfirmed = !PositionsToMoveFrom();
            if (WylandWriteSetpoints()) {
                calibrationPositionsRead = false;
                WylandSetWaitCondition(WriteWaitMs, ReplySetChecksum, ReplyUnknown);
                state = WylandStateCalibrationRunStart;
            }
            else if (unconfirmed && !calibrationPositionsRead && WylandReadFeedbacks()) {
                // The run moves from the positions read: read them once, then check again.
                calibrationPositionsRead = true;
                WylandSetWaitCondition(FeedbackWaitMs, ReplyActChecksum, ReplyUnknown);
            }
            else {
                calibrationPositionsRead = false;
                state = WylandStateWaitForEvent;
            }
        }
        else if (r == WylandStateCalibrationClearAll) {
            if (WylandClearAll()) {
                WylandSetWaitCondition(ClearWaitMs, ReplyOk, ReplyUnknown);
                state = WylandStateCalibrationPresetWait;
            }
            else {
                state = WylandStateWaitForEvent;
            }
            clearActive();
        }
        else if (r == WylandStateCalibrationPresetAtOpen) {
            if (WylandPresetFeedbacks(InitializeActuator)) {
                WylandSetWaitCondition(WriteWaitMs, ReplyActChecksum, ReplyUnknown);
                state = WylandStateCalibrationPresetWait;
            }
            else {
                state = WylandStateWaitForEvent;
            }
            clearActive();
        }
        else {
            slaveIndex = 0;
            state = WylandStateWaitForEvent;
        }
        break;
    }
    case WylandStateCalibrationRunStopped:
    case WylandStateCalibrationFeedbacks:
        if (WylandReadFeedbacks()) {
            WylandSetWaitCondition(FeedbackWaitMs, ReplyActChecksum, ReplyUnknown);
            state = WylandStateCalibrationRunCheck;
        }
        else {
            state = WylandStateWaitForEvent;
        }
        break;
    case WylandStateCalibrationClearAll:
    case WylandStateCalibrationPresetAtOpen:
        slaveIndex = 0;
        state = WylandStateWaitForEvent;
        break;
    case WylandStateCalibrationPresetWait:
        WylandSetWaitCondition(pollCycle, ReplyUnknown, ReplyUnknown);
        state = WylandStateCalibrationFeedbacks;
        break;
    default:
        state = WylandStateWaitForEvent;
        break;
    }
}

int VoithLvmWyland::WylandCommandCheck(int filter)
{
    const char* method = "tarl::VoithLvmWyland::WylandCommandCheck";
    if (filter != 0)
        lvmTrace(method) << "checking for command filter only:" << filter;
    else
        lvmTrace(method) << "checking for any valid commands..";
    int next = WylandStateWaitForEvent;
    int found = 0;
    const int zones = qMin(nbrZones, setCommand.size());
    for (int z = 0; z < zones && next == WylandStateWaitForEvent; ++z) {
        const int c = setCommand[z];
        if (filter != 0 ? c != filter : c == 0)
            continue;
        switch (c) {
        case GoToPosition:
            next = WylandStateWriteSetpoints;
            break;
        case CardStatus:
            next = WylandStateReadNbrSlaves;
            break;
        case InitializeActuator:
        case BlockCalibrationPlus:
        case BlockCalibrationMinus:
            next = actuatorSystem == WylandSystem1 ? WylandStateCalibrationRunCheck : WylandStateClearAll;
            break;
        case ResetConsistency:
            next = WylandStateClearAll;
            break;
        case ReadActuatorPosition:
            next = WylandStateReadFeedbacks;
            break;
        case WriteActuatorPosition:
            next = WylandStatePresetFeedbacks;
            break;
        case StopPositioning:
            next = WylandStateStopPositioning;
            break;
        default:
            lvmTrace(method) << "unsupported command requested:" << c;
            setCommand[z] = 0;
            continue;
        }
        found = c;
    }
    // A look for one command only (the stop of every commands event) that finds none leaves the
    // commands taken over alone: a preset or calibration taken while a reply was awaited would
    // otherwise lose its zones to any later write of ".Set.Command" and never be carried out,
    // its request already cleared there.
    if (filter == 0 || found != 0)
        FillZoneArray(activeCommand, activeCommand.size(), 0);
    if (found != 0) {
        for (int z = 0; z < zones && z < activeCommand.size(); ++z) {
            if (setCommand[z] == found) {
                setCommand[z] = 0;
                activeCommand[z] = found;
            }
        }
    }
    publishChanges(QStringLiteral(".Set.Command"));
    if (filter == 0 && found == 0)
        pendingEvents &= ~(1 << 7);
    return next;
}

int VoithLvmWyland::WylandCalibrationCheck()
{
    if (alarmData[0] & 0x2000)
        return WylandStateClearAll;
    const int zones = qMin(nbrZones, actStatus.size());
    for (int z = 0; z < zones; ++z) {
        if (activeCommand.value(z) == InitializeActuator && modeActuatorDisable.value(z) &&
            actStatus[z] != ActuatorStatusInit && actStatus[z] != ActuatorStatusNotUsed) {
            alarmData[0] |= 0x4000;
            publishGeneralAlarm();
            return WylandStateWaitForEvent;
        }
    }
    int positioning = 0;
    int calibrated = 0;
    for (int z = 0; z < zones; ++z) {
        if (!modeActuatorDisable.value(z) && activeCommand.value(z) == InitializeActuator &&
            actStatus[z] != ActuatorStatusNotUsed) {
            actStatus[z] = ActuatorStatusInit;
            actNbrRetries[z] = 0;
        }
        // A zone disabled during the run is moved no further, so it never reaches its end stop:
        // counted as still on its way, it would start run after run for ever, and no poll,
        // setpoint or command of another zone would be served again. It leaves the run, and
        // with it the request, which would otherwise count as one for a disabled zone and end
        // the run of the others.
        if (modeActuatorDisable.value(z) && actStatus[z] == ActuatorStatusInit) {
            lvmTrace("tarl::VoithLvmWyland::WylandCalibrationCheck")
                << QStringLiteral("actuator #%1 disabled, calibration run ended for it..").arg(z + 1);
            actStatus[z] = ActuatorStatusOK;
            if (z < activeCommand.size())
                activeCommand[z] = 0;
        }
        if (actStatus[z] == ActuatorStatusInit)
            ++positioning;
        else if (actStatus[z] == ActuatorStatusNotUsed)
            ++calibrated;
    }
    lvmTrace("tarl::VoithLvmWyland::WylandCalibrationCheck")
        << QStringLiteral("checking calibration, positioning:%1, calibrated:%2")
               .arg(positioning)
               .arg(calibrated);
    publishChanges(QStringLiteral(".Act.Status"));
    publishChanges(QStringLiteral(".Act.NbrRetries"));
    if (calibrated > 0)
        return WylandStateCalibrationPresetAtOpen;
    if (positioning > 0)
        return WylandStateWriteSetpoints;
    return WylandStateCalibrationPresetWait;
}

} // namespace tarl
