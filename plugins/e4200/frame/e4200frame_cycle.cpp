// The running half of the frame: the poll cycle with its rack supervision, the turning of the
// poll caches into publications, and the two update slots.

#include "e4200frame.h"

#include "publication.h"

#include <QTimer>

#include <algorithm>
#include <cmath>

namespace tarl {

namespace {

const QString Publisher = QStringLiteral("publisher");
// The rack reports an I/O bus error in status word 1; after it the outputs are held safe.
constexpr int BusErrorWord = 3;
// Status word 1 of a rack whose I/O runs.
constexpr int RunningWord = 1;

} // namespace

bool E4200Frame::processPolledData()
{
    // Before Load and after Unload there are no racks, caches or addresses to report from.
    if (!racks)
        return false;
    processZones();
    for (int r = 0; r < nbrRacks; ++r) {
        rackStatus[3 * r] = int(racks->status(r));
        quint16 word1 = 0;
        quint16 word2 = 0;
        if (!racks->readStatus(r, word1, word2))
            continue;
        rackStatus[3 * r + 1] = int(word1);
        rackStatus[3 * r + 2] = int(word2);
        if (word1 == BusErrorWord) {
            trace("processPolledData",
                  QStringLiteral("I/O bus error #3 at E4200 rack #%1, clearing safe state and restarting I/O")
                      .arg(r + 1));
            racks->clearSafeStatus(r);
            racks->restart(r);
        }
    }
    publishWhole(rackStatusPub, rackStatus);
    publishZones();
    return true;
}

void E4200Frame::timeoutPollCycleTimer()
{
    if (!racks)
        return;
    trace("timeoutPollCycleTimer", QStringLiteral("Poll cycle timer [%1ms]..").arg(pollTimerInterval()));
    if (pollRacks())
        trace("timeoutPollCycleTimer", QStringLiteral("Polling all MOXA I/O succeeded.."));
    processPolledData();
    superviseRacks();
    writeOwedOutputs();
}

void E4200Frame::writeOwedOutputs()
{
    if (!outputsUnwritten)
        return;
    // A write that failed while its rack kept its link (a time-out that the rack's next
    // successful call healed before this cycle looked, a response the rack got wrong) never
    // shows as a rack that was away, so no rewrite comes: what it left cached is written by the
    // next cycle in which the rack runs. A rack still away, or whose rewrite is still owed, waits
    // for that rewrite.
    bool all = true;
    for (int r = 0; r < nbrRacks; ++r) {
        if (previousRackStatus.value(r, moxa::MoxaStatus::StatusDisconnect) != moxa::MoxaStatus::StatusOK)
            all = false;
        else if (!racks->flush(r))
            all = false;
    }
    outputsUnwritten = !all;
}

bool E4200Frame::pollRacks()
{
    readRacks = QVector<bool>(nbrRacks);
    bool all = true;
    for (int r = 0; r < nbrRacks; ++r) {
        readRacks[r] = racks->poll(r);
        all = all && readRacks[r];
    }
    return all;
}

void E4200Frame::superviseRacks()
{
    for (int r = 0; r < nbrRacks; ++r) {
        int s = int(racks->status(r));
        // A rack whose connect failed with a code that leaves its status OK has no link all the
        // same: it is connected again like a disconnected one.
        if (s == moxa::MoxaStatus::StatusOK && !racks->linkOK(r))
            s = moxa::MoxaStatus::StatusDisconnect;
        const int word1 = rackStatus[3 * r + 1].toInt();
        switch (s) {
        case moxa::MoxaStatus::StatusOK:
            if (word1 == BusErrorWord) {
                // The bus error put its outputs into their safe state, and the restart does not
                // bring the setpoints back: they are owed to it as to a rack that returns.
                s = moxa::MoxaStatus::StatusDisconnect;
            }
            else if (previousRackStatus[r] != moxa::MoxaStatus::StatusOK) {
                if (word1 == RunningWord)
                    rewriteOutputs();
                else
                    // Its I/O does not run yet (a bus error being cleared): the rewrite stays
                    // owed until it does, or setpoints it missed would never reach it.
                    s = previousRackStatus[r];
            }
            break;
        case moxa::MoxaStatus::StatusTimeOut:
            racks->disconnect(r);
            break;
        case moxa::MoxaStatus::StatusDisconnect:
            racks->connect(r);
            break;
        default:
            break;
        }
        previousRackStatus[r] = s;
        // Back from a bus error, a loss of link or a restart, a rack is owed the rewrite until a
        // cycle has made it; Unload makes it when no cycle comes.
        if (r < rewriteOwed.size())
            rewriteOwed[r] = s != moxa::MoxaStatus::StatusOK;
    }
}

void E4200Frame::rewriteOutputs()
{
    for (int z = 0; z < nbrZones; ++z)
        writeZone(z, true);
    flushOutputs();
}

void E4200Frame::PollCycleTimeUpdated(PLUGINID, TARNID, const TarnVArray& values, int, int, const QVariant&)
{
    if (!pollTimer || values.isEmpty())
        return;
    pollTimer->stop();
    TarnVArray checked;
    checked << values[0];
    pollCycle = checkSetting(pollCyclePub, checked, 0, PollCycleMax, pollCycle);
    trace("PollCycleTimeUpdated", QStringLiteral("System: poll cycle time: %1 [ms]").arg(pollCycle));
    if (pollCycle >= PollCycleLimit)
        pollTimer->start(pollCycle);
    else
        trace("PollCycleTimeUpdated",
              QStringLiteral("*** poll cycle timer stopped as interval of %1 ms is below limit of %2 ms ***")
                  .arg(pollCycle)
                  .arg(PollCycleLimit));
}

void E4200Frame::ActuatorSetpointsUpdated(PLUGINID, TARNID, const TarnVArray& values, int index, int count,
                                          const QVariant&)
{
    if (!racks || index < 0 || count <= 0)
        return;
    // Elements beyond the last zone have no output and are left alone. Summed in 64 bits: a count
    // that reaches past what an int holds still covers the zones from the index on.
    const int last = int(std::min<qint64>({qint64(index) + count, nbrZones, qint64(index) + values.size()}));
    TarnVArray corrected;
    bool writeBack = false;
    QList<int> refused;
    for (int k = index; k < last; ++k) {
        // Outside 0..100 % a value acts as the nearer bound; one that is no finite number is
        // refused and changes nothing.
        double value = setpoints[k].toDouble();
        if (!takeSetpoint(values[k - index], value))
            refused << k;
        corrected << value;
        // A number given in another type (a text "50", an integer) goes back as the double it
        // stands for, so that the publication and its stored row hold the setpoint's own type.
        if (refused.contains(k) || values[k - index].userType() != QMetaType::Double ||
            value != values[k - index].toDouble())
            writeBack = true;
        if (std::fabs(value - setpoints[k].toDouble()) > traits.setpointThreshold) {
            setpoints[k] = value;
            writeZone(k, false);
        }
    }
    flushOutputs();
    traceRefusedSetpoints("ActuatorSetpointsUpdated", refused);
    // The value in force goes back to the publication (and reaches this slot once more, unchanged).
    if (writeBack && setpointsPub)
        setpointsPub->Update(corrected, index, Publisher);
}

} // namespace tarl
