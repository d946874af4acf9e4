// The reader of one Wyland reply line: zone status, positions, alarms, switches and
// temperatures. Nothing in a line is rejected; unreadable numbers read as 0 and no character
// is read beyond the line's end.

#include "voithlvmwyland.h"

#include "voithlvminstance.h"
#include "voithlvmtrace_p.h"

#include "algo/vmath.h"
#include "bridge/bridgepublication.h"
#include "bridge/linkedsource.h"

#include <QWriteLocker>

namespace tarl {

namespace {

// Gives 0 to 15 for one hexadecimal digit in either case and -1 for any other character, so
// callers test for a negative result.
int hexDigitValue(QChar c)
{
    bool ok = false;
    const int v = QString(c).toInt(&ok, 16);
    return ok ? v : -1;
}

// The unsigned hexadecimal number of up to eight characters after the first ":".
bool checksumOf(const QString& line, quint32& value)
{
    const int colon = line.indexOf(QLatin1Char(':'));
    if (colon < 0)
        return false;
    const QString digits = line.mid(colon + 1, 8);
    // Each character is tested because toUInt alone would also take forms such as "0x12". A line
    // end within the eight characters refuses the number too: "1A" followed by a carriage return
    // is no check sum here.
    for (QChar c : digits)
        if (hexDigitValue(c) < 0)
            return false;
    bool ok = false;
    // Earlier returns leave value as the caller set it, which is why callers start it at 0 before
    // tracing it. With nothing after the colon the conversion fails and the result is false.
    value = digits.toUInt(&ok, 16);
    return ok && !digits.isEmpty();
}

// Pads with zeros to eight lower-case digits: 0x1A2B becomes "00001a2b".
QString hex8(quint32 v)
{
    return QStringLiteral("%1").arg(v, 8, 16, QLatin1Char('0'));
}

} // namespace

// Picks the array that belongs to the name and hands it to the publication. A name without a
// publication, or one not listed here, changes nothing.
void VoithLvmWyland::publishChanges(const QString& name)
{
    BridgePublication* p = owner->publication(name);
    if (!p)
        return;
    // A setting linked to another plug-in's publication is that plug-in's: a setpoint or command
    // published here would be handed on into it. The actual data and alarms are the link's own
    // report and go on to a linked source as they are read.
    const bool setting = name.startsWith(QLatin1String(".Set.")) || name.startsWith(QLatin1String(".Mode."));
    if (setting && linkedToASource(p))
        return;
    const QVariant none{QString()};
    // The actual data and alarms may be written by another plug-in: a value it wrote in another
    // type stays there for good unless a value of another type counts as another value.
    if (name == QLatin1String(".Act.Status"))
        p->UpdateChanges(actStatus, 0, 0, none, 2, sameTypeAndValue);
    else if (name == QLatin1String(".Act.NbrRetries"))
        p->UpdateChanges(actNbrRetries, 0, 0, none, 2, sameTypeAndValue);
    else if (name == QLatin1String(".Act.Position")) {
        p->UpdateChanges(actPosition, 0, 0, none, 2, sameTypeAndValue);
        // Remembers what was last published. actPosition can run ahead of it, because a position
        // list overwrites actPosition at once and is published only when its check sum matches.
        shownPosition = actPosition;
    }
    else if (name == QLatin1String(".Act.RawPosition")) {
        p->UpdateChanges(actRawPosition, 0, 0, none, 2, sameTypeAndValue);
        shownRawPosition = actRawPosition;
    }
    else if (name == QLatin1String(".Act.Temperature"))
        p->UpdateChanges(actTemperature, 0, 0, none, 2, sameTypeAndValue);
    else if (name == QLatin1String(".AlarmData"))
        p->UpdateChanges(alarmData, 0, 0, none, 2, sameTypeAndValue);
    else if (name == QLatin1String(".Mode.ActuatorDisable"))
        p->UpdateChanges(modeActuatorDisable, 0, 0, none, 2);
    else if (name == QLatin1String(".Set.Command"))
        p->UpdateChanges(setCommand, 0, 0, none, 2);
    else if (name == QLatin1String(".Set.Position")) {
        // The setpoints are copied under the read lock and published after its release, so nothing
        // the update sets off can block on setpointLock while this thread holds it. For the same
        // reason a caller must not hold the lock for writing.
        ZoneArray<double> copy;
        {
            QReadLocker locker(&owner->setpointLock);
            copy = setPosition;
        }
        p->UpdateChanges(copy, 0, 0, none, 2);
    }
}

// For changes to alarmData[0] alone. Handlers that also set bits in zone or slave elements publish
// the whole array through publishChanges instead.
void VoithLvmWyland::publishGeneralAlarm()
{
    if (BridgePublication* p = owner->publication(QStringLiteral(".AlarmData")))
        p->UpdateChanges(alarmData, 0, 1, QVariant(QString()), 2, sameTypeAndValue);
}

// Disables the zone when automatic enabling is off or the system is WylandSystem2; otherwise the
// zone stays as it is. Only the arrays change here, nothing is published.
void VoithLvmWyland::disableWhenAutomatic(int zone)
{
    if (zone < 0 || zone >= modeActuatorDisable.size())
        return;
    if (!actuatorAutoEnable || actuatorSystem == WylandSystem2) {
        // The mark must be set before the zone is disabled below. A zone that was already disabled
        // gets no mark, so a later ReplyOk does not enable what an operator switched off.
        if (!modeActuatorDisable[zone] && zone < linkDisabled.size())
            linkDisabled[zone] = true;
        modeActuatorDisable[zone] = true;
    }
}

// Turns running zones to OK and leaves other states, such as an error or a calibration under way,
// untouched. It also marks the actuators ready, which happens whether or not the status is
// published.
void VoithLvmWyland::WylandZonesIdle(bool publish)
{
    actuatorsReady = true;
    for (int z = 0; z < actStatus.size(); ++z)
        if (actStatus[z] == ActuatorStatusRunning)
            actStatus[z] = ActuatorStatusOK;
    if (publish)
        publishChanges(QStringLiteral(".Act.Status"));
}

void VoithLvmWyland::logHexDump(int id, const QString& line)
{
    const char* method = "tarl::VoithLvmWyland::WylandParseResponse";
    lvmTrace(method) << replyLabels.value(id) << "  size:" << line.size();
    QString dump;
    for (int i = 0; i < line.size(); ++i) {
        const int code = line.at(i).unicode();
        // Characters above 255 do not fit two hexadecimal digits and are shown as 00.
        dump += QStringLiteral("%1,").arg(code > 255 ? 0 : code, 2, 16, QLatin1Char('0')).toUpper();
        // A row is written after 32 characters and at the end of the line, so 70 characters give
        // rows of 32, 32 and 6.
        if ((i + 1) % 32 == 0 || i + 1 == line.size()) {
            lvmTrace(method) << "hex:" << dump;
            dump.clear();
        }
    }
}

// Works in two stages: first the effects of having received a line at all, then the switch on the
// kind of reply. The order matters, as the first stage clears states and alarm bits that the
// second may set again for this same line.
bool VoithLvmWyland::WylandParseResponse(const QString& line)
{
    const char* method = "tarl::VoithLvmWyland::WylandParseResponse";
    // The configured zone count may differ from the array size, so the smaller one bounds the
    // loops. zoneOk also checks modeActuatorDisable, since zone numbers worked out from a line can
    // be out of range.
    const int zones = qMin(nbrZones, actStatus.size());
    auto zoneOk = [&](int z) { return z >= 0 && z < zones && z < modeActuatorDisable.size(); };
    auto runningToOk = [&] {
        for (int z = 0; z < zones; ++z)
            if (actStatus[z] == ActuatorStatusRunning)
                actStatus[z] = ActuatorStatusOK;
    };

    replyReceived = true;
    // In simulation every line is the link's own echo: what it does to the positions is simulated.
    if (simulationMode)
        positionsSimulated = true;
    // A zone an operator enabled again is no longer the link's to re-enable.
    for (int z = 0; z < linkDisabled.size() && z < modeActuatorDisable.size(); ++z)
        if (!modeActuatorDisable[z])
            linkDisabled[z] = false;
    // Bit 0x1000 goes with whatever line arrives, even one that is not recognised.
    if (alarmData[0] & 0x1000) {
        alarmData[0] &= ~0x1000;
        publishGeneralAlarm();
    }
    bool turned = false;
    for (int z = 0; z < zones; ++z) {
        // A reply of any kind ends both states. If this line is itself an F03, its case below sets
        // the NAK state again.
        if (actStatus[z] == ActuatorStatusNoResponse || actStatus[z] == ActuatorStatusNAK) {
            actStatus[z] = ActuatorStatusOK;
            turned = true;
        }
    }
    if (turned && (alarmData[0] & 0x800)) {
        alarmData[0] &= ~0x800;
        publishGeneralAlarm();
    }
    const int id = ReplyIdOf(line);
    // Kept for the state machine: after the motors have stopped it compares this with ReplyF01 to
    // decide whether to start positioning once more.
    replyChar = char(id);
    // Only the check sum line answers a preset; any other line (a refusal, the next poll's
    // positions after a lost answer) leaves it unconfirmed.
    if (id != ReplyActChecksum)
        presetAnswered(false);
    // Recognised replies have ids below ReplyUnknown. They take back bit 0x8000, which the default
    // case sets for an unknown line.
    if (id < ReplyUnknown) {
        alarmData[0] &= ~0x8000;
        publishGeneralAlarm();
    }

    switch (id) {
    case ReplySltest:
    case ReplyStat: {
        const int colon = line.indexOf(QLatin1Char(':'));
        if (colon < 0)
            break;
        // One character stands for one slave, and s advances for characters other than E as well.
        // An E in the third place gives s = 2 and so zones 16 to 23, counted from 0.
        for (int i = colon + 1, s = 0; i < line.size() && line.at(i) != QLatin1Char('\r'); ++i, ++s) {
            if (line.at(i) != QLatin1Char('E'))
                continue;
            const int first = s * ZonesPerSlave;
            if (!zoneOk(first))
                continue;
            for (int z = first; z < first + ZonesPerSlave && zoneOk(z); ++z)
                disableWhenAutomatic(z);
        }
        WylandZonesIdle(true);
        break;
    }
    case ReplyMotOn: {
        QReadLocker locker(&owner->setpointLock);
        // Only enabled zones in state OK that lie outside the dead band are shown as running. With
        // a dead band of 0.5 and a setpoint of 20.0, a zone at 20.3 stays OK and one at 21.0 runs.
        // A calibrating zone keeps its state, which WylandCalibrationCheck counts.
        for (int z = 0; z < zones; ++z)
            if (!modeActuatorDisable.value(z) && actStatus[z] == ActuatorStatusOK &&
                qAbs(setPosition.value(z) - actPosition.value(z)) > positionDeadBand)
                actStatus[z] = ActuatorStatusRunning;
        // Released before publishing, so that whatever the publication sets off can take the lock.
        locker.unlock();
        publishChanges(QStringLiteral(".Act.Status"));
        break;
    }
    case ReplyMotOff:
        runningToOk();
        publishChanges(QStringLiteral(".Act.Status"));
        break;
    case ReplyF01: {
        const int star = line.indexOf(QLatin1Char('*'));
        if (star >= 0) {
            // Entries are three characters long: slave digit, place digit and a separator.
            // Stopping two short of the end keeps the place digit at pos + 1 inside the line.
            for (int pos = star + 1; pos < line.size() - 2 && line.at(pos) != QLatin1Char('\r'); pos += 3) {
                const int s = hexDigitValue(line.at(pos));
                const int p = hexDigitValue(line.at(pos + 1));
                // A place past the slave's last zone names none: read as 8 s + p it would
                // fault a zone of the next slave.
                if (s < 0 || p < 0 || p >= ZonesPerSlave)
                    continue;
                // The entry "13" gives 8 * 1 + 3 = 11. Its alarm goes to alarmData[12], since
                // element 0 holds the general alarms.
                const int z = ZonesPerSlave * s + p;
                if (!zoneOk(z))
                    continue;
                // The state before this line is kept, because the test for a calibrating zone
                // below must not see the error just written.
                const int st = actStatus[z];
                if (st != ActuatorStatusConsistency && st != ActuatorStatusInit &&
                    st != ActuatorStatusBlockCheck) {
                    actStatus[z] = ActuatorStatusError;
                    disableWhenAutomatic(z);
                }
                // For a calibrating zone this message is the expected end of its run: it becomes
                // NotUsed without an alarm, and WylandCalibrationCheck then counts it as
                // calibrated and asks for the preset. Zones in consistency or block check keep
                // their state but still get the alarm bit.
                if (st == ActuatorStatusInit)
                    actStatus[z] = ActuatorStatusNotUsed;
                else if (z + 1 < alarmData.size())
                    alarmData[z + 1] |= 0x2;
            }
        }
        publishChanges(QStringLiteral(".Act.Status"));
        publishChanges(QStringLiteral(".Mode.ActuatorDisable"));
        publishChanges(QStringLiteral(".AlarmData"));
        break;
    }
    case ReplyF04: {
        actuatorsReady = true;
        runningToOk();
        const int star = line.indexOf(QLatin1Char('*'));
        if (star >= 0) {
            // Entries here are two characters long, a slave digit and a separator.
            for (int pos = star + 1; pos < line.size() - 3 && line.at(pos) != QLatin1Char('\r'); pos += 2) {
                const int s = hexDigitValue(line.at(pos));
                if (s < 0)
                    continue;
                lvmTrace(method) << QStringLiteral("slave #%1 defect..").arg(s + 1);
                // The message concerns a whole slave: digit 2 marks zones 16 to 23 and sets the
                // bit in alarmData[503]. Zones in the consistency state keep it and are not
                // disabled here.
                for (int z = s * ZonesPerSlave; z < (s + 1) * ZonesPerSlave && zoneOk(z); ++z) {
                    if (actStatus[z] == ActuatorStatusConsistency)
                        continue;
                    actStatus[z] = ActuatorStatusWatchdog;
                    disableWhenAutomatic(z);
                }
                if (501 + s < alarmData.size())
                    alarmData[501 + s] |= 0x2;
            }
        }
        publishChanges(QStringLiteral(".Act.Status"));
        publishChanges(QStringLiteral(".Mode.ActuatorDisable"));
        publishChanges(QStringLiteral(".AlarmData"));
        break;
    }
    case ReplyF03:
        actuatorsReady = true;
        runningToOk();
        ++nakCounter;
        // Running zones were turned to OK just above, so they are marked too, while zones with
        // another fault keep that more specific state.
        for (int z = 0; z < zones; ++z)
            if (actStatus[z] == ActuatorStatusOK)
                actStatus[z] = ActuatorStatusNAK;
        lvmTrace(method) << "F03 ? message received, NAK counter:" << nakCounter;
        alarmData[0] |= 0x800;
        publishChanges(QStringLiteral(".Act.Status"));
        publishGeneralAlarm();
        break;
    case ReplyF02:
        actuatorsReady = true;
        runningToOk();
        // Whatever state a zone had is replaced, calibration included. While bit 0x2000 set below
        // stands, WylandCalibrationCheck answers with a clear-all instead of going on with a run.
        for (int z = 0; z < zones; ++z) {
            actStatus[z] = ActuatorStatusConsistency;
            disableWhenAutomatic(z);
        }
        lvmTrace(method) << "F02 ? message received";
        alarmData[0] |= 0x2000;
        publishChanges(QStringLiteral(".Act.Status"));
        publishChanges(QStringLiteral(".Mode.ActuatorDisable"));
        publishGeneralAlarm();
        break;
    case ReplyW01:
        actuatorsReady = true;
        runningToOk();
        // Unlike F02, this warning disables no zone, and zones already disabled keep their state.
        for (int z = 0; z < zones; ++z)
            if (!modeActuatorDisable.value(z))
                actStatus[z] = ActuatorStatusConsistency;
        lvmTrace(method) << "W01 message received: low battery warning..";
        alarmData[0] |= 0x400;
        publishChanges(QStringLiteral(".Act.Status"));
        publishGeneralAlarm();
        break;
    case ReplySetChecksum: {
        quint32 received = 0;
        // A mismatch or an unreadable number is only traced; no alarm or zone state changes. An
        // unreadable number shows as 00000000.
        const bool ok = checksumOf(line, received);
        if (!ok || received != setpointChecksum)
            lvmTrace(method) << QStringLiteral("checksum failure, setpoints:%1, received:%2")
                                    .arg(hex8(setpointChecksum), hex8(received));
        break;
    }
    case ReplyActChecksum: {
        // The flag is taken and cleared at once, so one position list is confirmed by one check
        // sum line at most. A later check sum line that answers a preset then does not count as
        // confirming a list.
        const bool ofList = positionListPending;
        positionListPending = false;
        quint32 received = 0;
        const bool ok = checksumOf(line, received);
        // A check sum line, matching or not, says the master took a preset: the actuators
        // stand at what it took, which the next position list shows.
        presetAnswered(true);
        // After a failed list positionsConfirmed stays false, as the list cleared it, and the
        // positions are not published although actPosition already holds them.
        if (!ok || received != feedbackChecksum) {
            lvmTrace(method) << QStringLiteral("checksum failure, feedbacks:%1, received:%2")
                                    .arg(hex8(feedbackChecksum), hex8(received));
            break;
        }
        if (ofList) {
            positionsConfirmed = true;
            // A confirmed list read outside simulation ends the mark that the positions are
            // simulated.
            positionsSimulated = simulationMode;
            // Zones whose value was missing or unreadable in this list count as not known, and so
            // keep their setpoint below.
            positionKnown = positionListed;
        }
        publishChanges(QStringLiteral(".Act.RawPosition"));
        publishChanges(QStringLiteral(".Act.Position"));
        // Only a position list gives every zone its position: a preset's check sum before the
        // first list would make the zones not preset take 0 as their setpoint, and the next
        // setpoints would drive them there.
        if (!simulationMode && firstFeedbacks && ofList) {
            lvmTrace(method) << "initializing setpoints with first feedbacks..";
            firstFeedbacks = false;
            {
                // The inner block ends the write lock before ".Set.Position" is published.
                // publishChanges takes the same lock for reading, and would wait for ever on this
                // thread's own write lock.
                QWriteLocker locker(&owner->setpointLock);
                // A zone the list left out keeps its setpoint: it has no position read to take.
                for (int z = 0; z < setPosition.size() && z < actPosition.size(); ++z)
                    if (positionKnown.value(z))
                        setPosition[z] = actPosition[z];
            }
            publishChanges(QStringLiteral(".Set.Position"));
        }
        break;
    }
    case ReplyHalt:
        WylandZonesIdle(true);
        break;
    case ReplyActList:
    case ReplySetList: {
        WylandZonesIdle(true);
        const bool actual = id == ReplyActList;
        if (actual) {
            // A new list starts its sum from 0 and withdraws the earlier confirmation until its
            // own check sum line arrives.
            feedbackChecksum = 0;
            positionsConfirmed = false;
            positionListPending = true;
            for (int z = 0; z < positionListed.size(); ++z)
                positionListed[z] = false;
        }
        int index = 0;
        int sep = line.indexOf(QLatin1Char(':'));
        // sep stands on the character before a value of four digits, at first the colon, and moves
        // on by 5. With the colon at 10 the value is at 11 to 14 and the next separator at 15. The
        // bound demands at least one character after the four digits.
        while (sep >= 0 && sep < line.size() && line.at(sep) != QLatin1Char('\r') &&
               sep + 1 < line.size() - 4 && index < MaxListValues) {
            bool ok = false;
            const uint v = line.mid(sep + 1, 4).toUInt(&ok, 16);
            const int raw = ok ? int(v) : 0;
            if (actual) {
                // Values beyond the configured zones are summed as well, because the check sum
                // covers the list and not just the zones in use.
                feedbackChecksum += quint32(raw);
                if (index < zones && index < actRawPosition.size() && index < actPosition.size()) {
                    if (index < positionListed.size())
                        positionListed[index] = ok;
                    // 32768 stands for zero. A value of 8064 hexadecimal is 32868, so the raw
                    // position is 100; with a slope of 50 and an offset of 0.5 the position is 100
                    // / 50 - 0.5 = 1.5.
                    actRawPosition[index] = raw - 32768;
                    actPosition[index] =
                        algo::vmath::Round((raw - 32768) / positionSlope - positionOffset, 2);
                }
            }
            ++index;
            sep += 5;
        }
        // No master answers in simulation, so the link writes the check sum line itself. Its echo
        // is then parsed as ReplyActChecksum and confirms the list just as a real answer would.
        if (actual && simulationMode) {
            const QString echo =
                QStringLiteral("Checksumme Ist :%1\r\n").arg(hex8(feedbackChecksum).toUpper());
            if (!WylandWriteToDevice(echo))
                lvmTrace(method) << "feedback checksum failed..";
        }
        break;
    }
    case ReplyOk: {
        for (int z = 0; z < zones; ++z) {
            // Every state is reset here, faults and calibration marks included.
            actStatus[z] = ActuatorStatusOK;
            if (simulationMode)
                actPosition[z] = 102.0;
            // Only zones the link itself disabled are enabled again; one disabled by an operator
            // has no mark and stays off.
            if (actuatorAutoEnable && z < linkDisabled.size() && linkDisabled[z]) {
                modeActuatorDisable[z] = false;
                linkDisabled[z] = false;
            }
        }
        publishChanges(QStringLiteral(".Act.Status"));
        if (simulationMode)
            publishChanges(QStringLiteral(".Act.Position"));
        if (actuatorAutoEnable)
            publishChanges(QStringLiteral(".Mode.ActuatorDisable"));
        break;
    }
    case ReplyDipSwitches: {
        const QList<int> b = SplitDumpBytes(line);
        const QChar c = line.size() > 5 ? line.at(5) : QChar();
        if (c == slaveChars.at(0)) {
            // The byte is inverted and cut to eight bits: F0 hexadecimal becomes 0F and is traced
            // as 00001111.
            actMasterSwitches = ~b[0] & 0xFF;
            lvmTrace(method) << QStringLiteral("DIP switches on master: %1")
                                    .arg(actMasterSwitches, 8, 2, QLatin1Char('0'));
            if (pubMasterSwitches)
                pubMasterSwitches->UpdateChanges(actMasterSwitches, QVariant(), sameTypeAndValue);
        }
        else if (hexDigitValue(c) >= 0) {
            const int s = hexDigitValue(c);
            // The switches belong to a slave but are kept per zone, so the same byte is written to
            // all its zones: digit 2 fills zones 16 to 23.
            for (int z = s * ZonesPerSlave;
                 z < (s + 1) * ZonesPerSlave && z < zones && z < actSlaveSwitches.size(); ++z)
                actSlaveSwitches[z] = ~b[0] & 0xFF;
            lvmTrace(method) << QStringLiteral("DIP switches on slave #%1: %2")
                                    .arg(s)
                                    .arg(actSlaveSwitches.value(8 * s), 8, 2, QLatin1Char('0'));
            if (pubSlaveSwitches)
                pubSlaveSwitches->UpdateChanges(actSlaveSwitches, 0, 0, QVariant(QString()), 2, sameTypeAndValue);
        }
        break;
    }
    case ReplyNbrSlaves: {
        actNbrSlaves = SplitDumpBytes(line).at(0);
        lvmTrace(method) << QStringLiteral("number of slaves on master : %1").arg(actNbrSlaves);
        if (pubNbrSlaves)
            pubNbrSlaves->UpdateChanges(actNbrSlaves, QVariant(), sameTypeAndValue);
        break;
    }
    case ReplyBusTimeouts: {
        const QList<int> b = SplitDumpBytes(line);
        // The line carries one byte per slave, spread over its zones: zones 8 to 15 take the
        // second byte. A slave without a byte reads as 0.
        for (int z = 0; z < zones && z < actBusTimeouts.size(); ++z)
            actBusTimeouts[z] = b.value(z / ZonesPerSlave);
        if (pubBusTimeouts)
            pubBusTimeouts->UpdateChanges(actBusTimeouts, 0, 0, QVariant(QString()), 2, sameTypeAndValue);
        for (int i = 0; i < slaveCount; ++i)
            lvmTrace(method)
                << QStringLiteral("bus timeouts on slave #%1 : %2").arg(i).arg(actBusTimeouts.value(8 * i));
        break;
    }
    case ReplyTemperature: {
        // A line too short to name a slave, or one with no hexadecimal digit there, counts for
        // slave 0, which keeps the array index from going negative.
        const int s = qMax(0, line.size() > 5 ? hexDigitValue(line.at(5)) : 0);
        const int b0 = SplitDumpBytes(line).at(0);
        // The samples form a ring for each slave, the newest replacing the oldest once it is full.
        temperatureSamples[s][temperatureSampleIndex[s]] = b0;
        temperatureSampleIndex[s] = (temperatureSampleIndex[s] + 1) % TemperatureSamples;
        double sum = 0.0;
        int n = 0;
        // Samples of 0 are left out of the mean, so places not yet filled do not distort the first
        // readings. With no sample above 0 the temperature is given as 0.0.
        for (int k = 0; k < TemperatureSamples; ++k)
            if (temperatureSamples[s][k] > 0) {
                sum += temperatureSamples[s][k];
                ++n;
            }
        double t = 0.0;
        if (n > 0) {
            const double m = sum / n;
            // A larger byte means a lower temperature. A mean of 100 gives 75.65 - (32.55 +
            // 16.46), about 26.64, rounded to 26.6.
            t = algo::vmath::Round(75.65 - (0.003254769921436588 * m * m + 0.16464646 * m), 1);
        }
        for (int z = s * ZonesPerSlave; z < (s + 1) * ZonesPerSlave && z < zones && z < actTemperature.size();
             ++z)
            actTemperature[z] = t;
        publishChanges(QStringLiteral(".Act.Temperature"));
        lvmTrace(method) << QStringLiteral("temperature on slave #%1 : %2").arg(s).arg(t);
        break;
    }
    default:
        // An unknown line raises this bit until the next recognised one, and its bytes go to the
        // trace. The result is still true.
        alarmData[0] |= 0x8000;
        publishGeneralAlarm();
        logHexDump(id, line);
        break;
    }
    return true;
}

} // namespace tarl
