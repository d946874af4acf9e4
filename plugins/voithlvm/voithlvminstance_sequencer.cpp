// The command sequencer of the LVM ring and its wait condition: one step per 10 ms tick, a
// step that expects an answer suspends the sequencer until the receive path accepts it or
// the response-wait timer runs out. At start and after ring silence it configures the ring,
// then polls it once per poll cycle.

#include "voithlvminstance.h"

#include "voithlvmtrace_p.h"

#include "bridge/bridgepublication.h"
#include "bridge/linkedsource.h"

#include <QTimer>

namespace tarl {

namespace {

// The ring must stay quiet this long (ms) before the configuration starts.
constexpr int QuietWaitMs = 1000;
constexpr int HighestStep = 14;
// A wait for a quiet ring ends this long (ms) before the quiet counts as ring silence.
constexpr int QuietWaitMarginMs = 250;

} // namespace

void VoithLvmInstance::FillBoolArray(ZoneArray<bool>& array, bool value)
{
    for (int i = 0; i < array.size(); ++i)
        array[i] = value;
}

void VoithLvmInstance::FillStringArray(ZoneArray<QString>& array, const QString& text)
{
    for (int i = 0; i < array.size(); ++i)
        array[i] = text;
}

void VoithLvmInstance::SetWaitCondition(int timeout, char command, int actuator)
{
    lvmTrace("tarl::VoithLvmInstance::SetWaitCondition")
        << QStringLiteral("wait timeout: %1, wait command: '%2', wait actuator: %3")
               .arg(timeout)
               .arg(QChar::fromLatin1(command))
               .arg(actuator);
    QWriteLocker locker(&linkLock);
    waitCommand = command;
    waitActuator = actuator;
    responsesPending.Set(true);
    if (timeout != 0) {
        sequencerEnabled.Set(false);
        if (responseWaitTimer)
            responseWaitTimer->start(timeout);
    } else {
        sequencerEnabled.Set(true);
        if (responseWaitTimer)
            responseWaitTimer->stop();
    }
}

void VoithLvmInstance::WaitForQuietRing(int timeout, char command)
{
    SetWaitCondition(timeout, command, -1);
    // The ring is expected to fall quiet here, and that quiet must not be taken for a silent
    // ring: with a link time-out as short as the wait, the receive time-out would run out first
    // (it started with the last reply, just before this wait) and restart the configuration,
    // although every frame was answered. A ring that stays silent still runs it out, a little
    // after this wait.
    const int least = timeout + QuietWaitMarginMs;
    if (receiveTimer && receiveTimer->isActive() && receiveTimer->remainingTime() < least)
        receiveTimer->start(least);
}

void VoithLvmInstance::ResponseWaitTriggered()
{
    const char* method = "tarl::VoithLvmInstance::ResponseWaitTriggered";
    if (IsWylandSystem()) {
        if (waitCommand == 0x15 && waitCommand2 == 0x15)
            lvmTrace(method) << "response waiting timer purposely expired..";
        else
            lvmTrace(method) << QStringLiteral("*** response wait timeout triggered, reply ID %1 ***")
                                    .arg(int(static_cast<signed char>(waitCommand)));
    } else if (waitCommand != 0 || waitActuator >= 0) {
        lvmTrace(method) << QStringLiteral("*** response wait timeout triggered, command char '%1', actuator #%2 ***")
                                .arg(QChar::fromLatin1(waitCommand))
                                .arg(waitActuator);
    } else {
        lvmTrace(method) << "response waiting timer purposely expired..";
    }
    {
        QWriteLocker locker(&linkLock);
        responsesPending.Set(false);
        sequencerEnabled.Set(true);
    }
    if (IsWylandSystem())
        WylandEventSequencer(6);
}

void VoithLvmInstance::FastPollingTriggered()
{
    if (linkConnected && sequencerEnabled.Get())
        VoithLvmCommandSequencer();
}

int VoithLvmInstance::firstPresentZone(int from) const
{
    int z = qMax(1, from);
    while (z <= nbrZones && !zonePresent.value(z - 1))
        ++z;
    return z;
}

void VoithLvmInstance::VoithLvmCommandSequencer()
{
    const char* method = "tarl::VoithLvmInstance::VoithLvmCommandSequencer";
    const int all = AllActuatorsAddress();
    auto waitFor = [&](char c, int z) { SetWaitCondition(linkTimeout, c, z); };
    // Moves the cursor on to the next present zone (or one past the last zone).
    auto nextPresent = [&](int& cursor) {
        ++cursor;
        while (cursor <= nbrZones && !zonePresent.value(cursor - 1))
            ++cursor;
        return cursor;
    };
    ++sequencerCalls;
    if (sequencerStep > HighestStep)
        sequencerStep = 6;

    switch (sequencerStep) {
    case 0:
        if (responsesPending.Get()) {
            lvmTrace(method) << "waiting for all pending responses to be processed before starting...";
            SetWaitCondition(QuietWaitMs, 0, -1);
        } else {
            sequencerStep = 2;
        }
        break;
    case 1:
        lvmTrace(method) << "receive timeout occurred, sending timeout display '8' to all actuators...";
        ExecuteCommand(SetActuatorTimeout, all);
        if (ExecuteCommand(QueryActuatorsPresent, all))
            waitFor(replyChars[QueryActuatorsPresent], -1);
        sequencerStep = 0;
        break;
    case 2:
        actuatorsReady = false;
        if (!replyReceived)
            configurationStep = 1;
        configurationStep = ConfigurationSequencer(configurationStep);
        sequencerStep = configurationStep == 0 ? 4 : 2;
        if (configurationStep == 0)
            firmwareAfterConfiguration = true;
        break;
    case 3:
        // The ball-valve calibration is not started from here; go on polling.
        sequencerStep = 7;
        break;
    case 4:
        if (firmwareStep != 0)
            firmwareStep = DownLoadFirmwareToRAM(firmwareStep);
        sequencerStep = firmwareStep == 0 ? 5 : 4;
        break;
    case 5:
        lvmTrace(method) << QStringLiteral("resetting actuator timeout, step #%1..").arg(sequencerStep);
        if (ExecuteCommand(ResetActuatorTimeout, all))
            waitFor(replyChars[ResetActuatorTimeout], -1);
        sequencerStep = 7;
        break;
    case 6:
        // A ring that reported a reboot or misses configured actuators is configured again
        // between two polls; the firmware check follows as after every configuration.
        if (configurationStep != 0) {
            sequencerStep = 2;
            break;
        }
        // A firmware file named by the operator is downloaded between two polls.
        if (firmwareRequested && firmwareStep != 0) {
            firmwareAfterConfiguration = false;
            sequencerStep = 4;
            break;
        }
        if (pollDue.Get()) {
            pollDue.Set(false);
            lvmTrace(method) << "sequence start has occurred...";
            sequencerStep = 7;
        }
        break;
    case 7:
        lvmTrace(method) << QStringLiteral("querying actuators present, step #%1..").arg(sequencerStep);
        if (ExecuteCommand(QueryActuatorsPresent, all))
            waitFor(replyChars[QueryActuatorsPresent], -1);
        lastAddressedZone = 0;
        zoneCursor = 0;
        sequencerStep = 8;
        break;
    case 8: {
        if (zoneCursor == 0)
            lvmTrace(method) << QStringLiteral("checking actuator timeout, step #%1..").arg(sequencerStep);
        const int z = nextPresent(zoneCursor);
        const int r = CheckCommunicationChange(z);
        if (r > -1 && r < configCommands.size())
            waitFor(replyChars[configCommands[r]], z);
        if (zoneCursor >= nbrZones) {
            lastAddressedZone = zoneCursor = 0;
            sequencerStep = 9;
        }
        break;
    }
    case 9: {
        if (zoneCursor == 0)
            lvmTrace(method) << QStringLiteral("checking actuator alarms, step #%1..").arg(sequencerStep);
        CheckActuatorAlarms(nextPresent(zoneCursor));
        if (zoneCursor >= nbrZones) {
            lastAddressedZone = zoneCursor = 0;
            sequencerStep = 10;
        }
        break;
    }
    case 10:
        if (zoneCursor == 0)
            lvmTrace(method) << QStringLiteral("checking command execution, step #%1..").arg(sequencerStep);
        while (zoneCursor < nbrZones)
            CheckCommandExecution(nextPresent(zoneCursor), &lastAddressedZone);
        if (lastAddressedZone > 0)
            SetWaitCondition(linkTimeout, 0, lastAddressedZone);
        lastAddressedZone = zoneCursor = 0;
        sequencerStep = 11;
        break;
    case 11:
        if (zoneCursor == 0)
            lvmTrace(method) << QStringLiteral("checking actuator positioning, step #%1..").arg(sequencerStep);
        CheckActuatorPositioning(nextPresent(zoneCursor));
        if (zoneCursor >= nbrZones) {
            // Setpoints linked to another plug-in's publication are that plug-in's: what the
            // link made of them here would be handed on into it.
            BridgePublication* p = publication(QStringLiteral(".Set.Position"));
            if (p && !linkedToASource(p)) {
                ZoneArray<double> copy;
                {
                    QReadLocker locker(&setpointLock);
                    copy = setPosition;
                }
                p->UpdateChanges(copy, 0, 0, QVariant(QString()), 2);
            }
            lastAddressedZone = zoneCursor = 0;
            sequencerStep = 12;
        }
        break;
    case 12:
        if (zoneCursor == 0)
            lvmTrace(method) << QStringLiteral("checking setup data changes, step #%1..").arg(sequencerStep);
        if (IsRackSystem()) {
            CheckSetupDataChanges(all, &lastAddressedZone);
        } else {
            while (zoneCursor < nbrZones)
                CheckSetupDataChanges(nextPresent(zoneCursor), &lastAddressedZone);
        }
        if (lastAddressedZone > 0)
            SetWaitCondition(linkTimeout, 0, lastAddressedZone);
        lastAddressedZone = zoneCursor = 0;
        sequencerStep = 13;
        break;
    case 13: {
        const int z = nextPresent(infoCursor);
        const int r = ReadActuatorInfo(z);
        if (r > -1 && r < infoCommands.size())
            waitFor(replyChars[infoCommands[r]], z);
        if (infoCursor >= nbrZones)
            infoCursor = 0;
        sequencerStep = 14;
        break;
    }
    case 14:
        lvmTrace(method) << QStringLiteral("checking for actual and setup data updates, step #%1..").arg(sequencerStep);
        actuatorsReady = true;
        PublishActualData();
        CheckUpdateSetupData();
        sequencerStep = 6;
        break;
    default:
        sequencerStep = 6;
        break;
    }
}

} // namespace tarl
