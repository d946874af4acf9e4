// The poll, the routing of request lists to the lines, the collection of their answers and
// the setting slots of the DE TCP/IP working object.

#include "de485tcpipinstance.h"

#include "de485trace_p.h"
#include "transceiver2.h"

#include "bridge/bridgepublication.h"
#include "bridge/linkedsource.h"
#include "conversions/conversions.h"
#include "conversions/finitenumber.h"
#include "publication.h"

#include <QTimer>

namespace de485 {

namespace {

const QString Publisher = QStringLiteral("publisher");
const QString AutoPublisher = QStringLiteral("DE485TCP: auto publisher");
// Zone status code of a zone whose actuator cannot be reached.
constexpr int ZoneFailed = 2;
} // namespace

void DE485TcpIpInstance::SlotPollCycleTriggered()
{
    if (verboseLevel >= 3)
        deTrace(logHeader) << QStringLiteral("polling cycle triggered...");
    if (pollCycleSetting) {
        QVariant value;
        int cycle = 0;
        // Qt would turn NaN, a number beyond int or a NULL read back from the store into 0 or
        // its low bits, and a switch into 0 or 1: a period nobody set.
        if (pollCycleSetting->RequestData(value, 0) == 1 && !value.isNull() && value.userType() != QMetaType::Bool &&
            tarl::ToFiniteInt(value, cycle)) {
            pollCycleInForce = qBound(MinPollCycleMs, cycle, MaxPollCycleMs);
            pollCycleRefusalSaid = false;
        }
        else if (!pollCycleRefusalSaid) {
            pollCycleRefusalSaid = true;
            if (verboseLevel >= 1)
                deTrace(logHeader) << QStringLiteral("poll cycle '%1' refused, %2 ms kept")
                                          .arg(value.toString(), QString::number(pollCycleInForce));
        }
        // A setting linked to a source that answered is left to it (see linkedToASource): the
        // value written back would be sent on to it, over the value the source holds.
        if (!tarl::linkedToASource(pollCycleSetting))
            UpdateIfChanged(pollCycleSetting, pollCycleInForce, QVariant());
        if (pollTimer->interval() != pollCycleInForce)
            pollTimer->setInterval(pollCycleInForce);
    }
    if (systemType == 3) {
        if (heartBeatSetting)
            heartBeatSetting->Update(QVariant(++heartbeat), 0, Publisher);
        return;
    }
    for (int i = 0; i < nbrLinks; ++i) {
        TransCeiver2* line = transceiver(i);
        if (!line || !line->isLinkConnected()) {
            emit SignalTimeoutConnect();
            return;
        }
    }
    // A line still working through the list of an abandoned sequence would refuse its part of
    // the next one, and a STATUS list without that line's zones would be taken for the system.
    bool linesIdle = true;
    for (int i = 0; i < nbrLinks; ++i)
        linesIdle = linesIdle && transceiver(i)->isIdle();
    if (sequenceRunning || !linesIdle) {
        emit SignalTimeoutConnect();
        return;
    }
    DispatchLinkFrames(KC_DE_STATUS, BuildStatusFrames(0, nbrBanks * nbrZones));
}

bool DE485TcpIpInstance::DispatchLinkFrames(int userKey, const TarnVArray& frames)
{
    // A refused dispatch must not disturb the sequence that is running.
    if (sequenceRunning)
        return false;
    expectedCompletions = 0;
    answers.clear();
    for (int i = 0; i < nbrLinks; ++i) {
        linkCompletions[i] = 0;
        linkAnswered[i] = false;
        linkFrames[i] = 0;
    }
    sequenceRunning = true;
    sequenceKey = userKey;
    int longest = 0;
    for (int i = 0; i < nbrLinks; ++i) {
        const TarnVArray lineFrames = SplitFramesByLink(i, frames);
        TransCeiver2* line = transceiver(i);
        if (lineFrames.isEmpty() || !line)
            continue;
        // Only frames a line took can be answered; the others must not hold the sequence.
        if (!line->SendFrames(userKey, 0, FrameSendTimeoutMs, lineFrames)) {
            if (verboseLevel >= 2)
                deTrace(logHeader)
                    << QStringLiteral("link #%1 refused %2 frames").arg(i + 1).arg(lineFrames.size());
            continue;
        }
        linkFrames[i] = lineFrames.size();
        expectedCompletions += lineFrames.size();
        longest = qMax(longest, int(lineFrames.size()));
    }
    // Lines work in parallel: the busiest one decides how long the sequence can take.
    watchdogCompletions = -1;
    sequenceWatchdog->start(longest * FrameSendTimeoutMs + SequenceGraceMs);
    return true;
}

TarnVArray DE485TcpIpInstance::SplitFramesByLink(int link, const TarnVArray& frames) const
{
    TarnVArray out;
    for (const QVariant& element : frames) {
        if (!element.isValid())
            continue;
        const QString text = element.toString();
        const int gt = text.indexOf(QLatin1Char('>'));
        bool ok = false;
        const int n = (gt < 0 ? text : text.left(gt)).toInt(&ok, 10);
        if (!ok || gt < 0 || qMin(n, nbrLinks) != link + 1)
            continue;
        out.append(text.mid(gt + 1));
    }
    return out;
}

void DE485TcpIpInstance::SlotLinkConnected(int linkID, bool connected)
{
    if (linkID < 0 || linkID >= nbrLinks)
        return;
    linkConnected[linkID] = connected;
    if (linkConnectedSetting)
        linkConnectedSetting->Update(QVariant(connected), linkID, Publisher);
    if (systemType == 3)
        return;
    // Either way the running sequence cannot complete as dispatched: a line that came up has
    // dropped its list, a line that went down will never answer it.
    abandonSequence();
    if (connected) {
        pollTimer->start(FirstPollDelayMs);
    }
    else if (zoneStatusPublication) {
        TarnVArray failed;
        failed.resize(nbrBanks * nbrZones);
        for (int k = 0; k < failed.size(); ++k)
            failed[k] = ZoneFailed;
        zoneStatusPublication->Update(failed, 0, AutoPublisher);
    }
}

void DE485TcpIpInstance::abandonSequence()
{
    if (sequenceRunning && verboseLevel >= 2)
        deTrace(logHeader) << QStringLiteral("abandoning the running sequence");
    if (sequenceRunning) {
        switch (sequenceKey) {
        case KC_DE_GET_VERSION:
        case KC_DE_GET_LIMITS:
        case KC_DE_GET_SLOPE_OFFSET:
        case KC_DE_SET_SLOPE_OFFSET:
        case KC_DE_GET_ADC_OFFSET:
            chainOwed = true;
            break;
        case KC_DE_VOLTS_ON_OFF:
            voltsOwed = true;
            break;
        default:
            break;
        }
    }
    sequenceRunning = false;
    sequenceWatchdog->stop();
    answers.clear();
}

void DE485TcpIpInstance::SlotActuatorsAnswer(int linkID, int userKey, int completionIndex,
                                             QVariant actuatorReturn)
{
    if (verboseLevel >= 4)
        deTrace(logHeader) << QStringLiteral("userKey: %1, completionIndex: %2, actuatorReturn: %3")
                                  .arg(userKey)
                                  .arg(completionIndex)
                                  .arg(actuatorReturn.toString());
    // Reports of an abandoned or finished sequence, of another list or of an answer that no
    // accepted frame asked for are late or stray: they must not count in the running one.
    if (!sequenceRunning || userKey != sequenceKey || linkID < 0 || linkID >= nbrLinks ||
        completionIndex > linkFrames.at(linkID) || completionIndex <= linkCompletions.at(linkID)) {
        if (verboseLevel >= 2)
            deTrace(logHeader) << QStringLiteral(
                                      "ignoring report of link #%1: userKey %2, completionIndex %3")
                                      .arg(linkID + 1)
                                      .arg(userKey)
                                      .arg(completionIndex);
        return;
    }
    if (actuatorReturn.isValid()) {
        answers.append(QStringLiteral("%1>").arg(linkID + 1) + actuatorReturn.toString());
        linkAnswered[linkID] = true;
    }
    else {
        answers.append(QVariant());
    }
    linkCompletions[linkID] = completionIndex;
    int sum = 0;
    for (int i = 0; i < nbrLinks; ++i)
        sum += linkCompletions.at(i);
    if (sum < expectedCompletions)
        return;
    completeSequence();
}

void DE485TcpIpInstance::sequenceWatchdogExpired()
{
    if (!sequenceRunning)
        return;
    // The watchdog's time is what the lines' own time-outs add up to, but timers are not exact:
    // it may run out while a line is still waiting out the last frames of its list. That line
    // will report them, and ending the sequence now would hand the next list to a line that
    // refuses it, losing a command or setting taken from these answers. It is given the time its
    // remaining frames can take, once more for as long as it keeps reporting.
    int completed = 0;
    int remaining = 0;
    for (int i = 0; i < nbrLinks; ++i) {
        completed += linkCompletions.at(i);
        TransCeiver2* line = transceiver(i);
        if (line && !line->isIdle() && linkCompletions.at(i) < linkFrames.at(i))
            remaining = qMax(remaining, linkFrames.at(i) - linkCompletions.at(i));
    }
    if (remaining > 0 && completed > watchdogCompletions) {
        watchdogCompletions = completed;
        sequenceWatchdog->start(remaining * FrameSendTimeoutMs + SequenceGraceMs);
        return;
    }
    int missing = 0;
    for (int i = 0; i < nbrLinks; ++i) {
        for (int k = linkCompletions.at(i); k < linkFrames.at(i); ++k) {
            answers.append(QVariant());
            ++missing;
        }
        linkCompletions[i] = linkFrames.at(i);
    }
    if (verboseLevel >= 1)
        deTrace(logHeader)
            << QStringLiteral("sequence watchdog: %1 answers missing, counted as time-outs").arg(missing);
    completeSequence();
}

void DE485TcpIpInstance::completeSequence()
{
    sequenceWatchdog->stop();
    bool all = nbrLinks > 0;
    for (int i = 0; i < nbrLinks; ++i)
        all = all && linkAnswered.at(i);
    if (all && heartBeatSetting)
        heartBeatSetting->Update(QVariant(++heartbeat), 0, Publisher);
    sequenceRunning = false;
    TarnVArray collected = answers;
    ProcessActuatorsAnswer(sequenceKey, collected);
}

void DE485TcpIpInstance::UpdateVerboseLevel(TarnVArray varray, int index, QVariant)
{
    if (index < 0)
        return;
    if (!varray.isEmpty() && varray.at(0).toInt() >= 1) {
        const QString name =
            verboseLevelSetting ? verboseLevelSetting->getName() : FullPublicationName(".VerboseLevel");
        // One arg call: a "%2" in the instance name must not take the values' place.
        deTrace(logHeader) << QStringLiteral("update request to '%1' %2")
                                  .arg(name, QString::fromLatin1(tarl::Conversions::TarnVArray2Local8(
                                                 varray, index, verboseLevel, 1, 3)));
    }
    if (index != 0 || varray.size() != 1)
        return;
    // Only a whole number is a level: Qt would round 2.5 to 3, cut 4294967298 to 2 and make
    // NaN and an empty number (a NULL read back from the store) 0, each a level nobody asked for;
    // a switch it would read as 0 or 1, and "off" would silence the link's trace.
    QVariant asked = varray.at(0);
    const bool ok = !asked.isNull() && asked.userType() != QMetaType::Bool &&
                    tarl::ConvertWithoutLoss(asked, QMetaType::Int);
    const int level = ok ? asked.toInt() : -1;
    if (ok && level >= 0 && level <= 4)
        verboseLevel = level;
    else if (verboseLevel < 0 || verboseLevel > 4)
        verboseLevel = 1;
    // A level linked to another plug-in's publication is left to that source: the level in force
    // written back would be sent on to it, over the value the source holds.
    if (!tarl::linkedToASource(verboseLevelSetting))
        UpdateIfChanged(verboseLevelSetting, verboseLevel, QVariant());
}

void DE485TcpIpInstance::UpdateActuatorMapping(TarnVArray varray, int index, QVariant)
{
    const auto refused = SetMapping(varray, index);
    for (int k : refused) {
        const QString text = varray.value(k - index).toString();
        // Left standing, the entry would be read at the next load, and the zone that has the
        // actuator now might then be the one refused.
        if (ValidMappingEntry(text) && mappingSetting && !tarl::linkedToASource(mappingSetting))
            mappingSetting->Update(QVariant(Mapping().value(k)), k, QStringLiteral("publisher"));
        if (verboseLevel < 1)
            continue;
        if (ValidMappingEntry(text))
            deTrace(logHeader) << QStringLiteral("actuator mapping #%1 refused, '%2' is the actuator of another zone")
                                      .arg(k + 1)
                                      .arg(text);
        else
            deTrace(logHeader) << QStringLiteral("actuator mapping #%1 refused, not ID:line (1 to 9): '%2'")
                                      .arg(k + 1)
                                      .arg(text);
    }
}

void DE485TcpIpInstance::UpdateActuatorScalingSlopes(TarnVArray varray, int index, QVariant)
{
    showScalingInForce(slopesSetting, SetScalingSlopes(varray, index), Slopes());
}

void DE485TcpIpInstance::UpdateActuatorScalingOffsets(TarnVArray varray, int index, QVariant)
{
    showScalingInForce(offsetsSetting, SetScalingOffsets(varray, index), Offsets());
}

void DE485TcpIpInstance::showScalingInForce(BridgePublication* setting, const QVarLengthArray<int, 16>& refused,
                                            const DoubleArray& inForce)
{
    // An element that is no finite number leaves the value in force working. Left standing in the
    // setting it would be stored, and the next start would take the default in its place.
    // A setting linked to another plug-in's publication is left to that source: the value in force
    // written back would be sent on to it, over the value the source holds.
    if (!setting || tarl::linkedToASource(setting))
        return;
    for (int k : refused)
        if (k < inForce.size())
            setting->Update(QVariant(inForce.at(k)), k, Publisher);
}

} // namespace de485
