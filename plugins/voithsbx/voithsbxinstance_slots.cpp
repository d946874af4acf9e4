// The setting slots of the Voith SBX instance: a request accepted by one of its publications (or
// the stored value at construction) is copied into the fields the driver and the sequencers
// read. The link timing, the slope, the delta gain and the clear mask are checked and written
// back; negative sequence delays are taken as 0, so a sequencer never stalls.

#include "voithsbxinstance.h"

#include "voithsbx.h"
#include "voithsbxtrace_p.h"

#include "bridge/bridgepublication.h"
#include "publication.h"

#include <climits>
#include <cmath>

namespace tarl {

namespace {

constexpr char Publisher[] = "publisher";

// Driver poll cycle and reconnect interval limits (ms), with the value that replaces one outside.
constexpr int PollCycleMax = 1000;
constexpr int PollCycleFallback = 20;
constexpr int LinkTimeoutMax = 60000;
constexpr int LinkTimeoutFallback = 10000;
// A slope this small would put every position beyond the 16-bit output word.
constexpr double SlopeMinimum = 0.001;
constexpr double SlopeFallback = 327.67;
constexpr double DeltaGainMax = 100.0;
// Bus commands the driver knows: 0 none, 1 stop bus … 5 reset module error.
constexpr int BusCommandMax = 5;

bool convert(const QVariant& v, int& out)
{
    bool ok = false;
    const int i = v.toInt(&ok);
    if (ok)
        out = i;
    return ok;
}

bool convert(const QVariant& v, double& out)
{
    bool ok = false;
    const double d = v.toDouble(&ok);
    if (ok)
        out = d;
    return ok;
}

bool convert(const QVariant& v, bool& out)
{
    out = v.toBool();
    return true;
}

bool convert(const QVariant& v, quint16& out)
{
    bool ok = false;
    const qulonglong u = v.toULongLong(&ok);
    if (ok)
        out = quint16(u & 0xFFFF);
    return ok;
}

bool convert(const QVariant& v, QString& out)
{
    out = v.toString();
    return true;
}

// Copies values into target from index on; values beyond the table are dropped, a value that
// does not convert leaves its element as it was. Returns whether the slot acted.
template <typename T> bool storeTable(QVarLengthArray<T, 256>& target, const TarnVArray& values, int index)
{
    if (index < 0 || values.isEmpty())
        return false;
    for (int k = 0; index + k < target.size() && k < values.size(); ++k)
        convert(values.at(k), target[index + k]);
    return true;
}

// The scalar slots act only on values at index 0.
bool scalarArgument(const TarnVArray& values, int index)
{
    return index == 0 && !values.isEmpty();
}

} // namespace

bool VoithSbxInstance::takeLinkTiming(const TarnVArray& values, int index, Pub id, int maximum, int fallback,
                                      int& field)
{
    if (index != 0 || values.size() != 1)
        return false;
    bool ok = false;
    field = values.at(0).toInt(&ok);
    if (!ok || field < 0 || field > maximum) {
        field = fallback;
        publishScalar(id, field);
    }
    return true;
}

void VoithSbxInstance::UpdateLinkPollCycle(TarnVArray values, int index, QVariant)
{
    if (!takeLinkTiming(values, index, LinkPollCycle, PollCycleMax, PollCycleFallback, pollCycle))
        return;
    if (driverStarted)
        setPollCycleTimer(pollCycle);
    sbxTrace("tarl::VoithSbxInstance::UpdateLinkPollCycle") << "poll cycle:" << pollCycle;
}

void VoithSbxInstance::UpdateLinkTimeout(TarnVArray values, int index, QVariant)
{
    if (!takeLinkTiming(values, index, LinkTimeout, LinkTimeoutMax, LinkTimeoutFallback, linkTimeout))
        return;
    if (driverStarted)
        setReconnectTimer(linkTimeout);
    sbxTrace("tarl::VoithSbxInstance::UpdateLinkTimeout") << "link timeout:" << linkTimeout;
}

void VoithSbxInstance::UpdateSetupAddressTable(TarnVArray values, int index, QVariant)
{
    storeTable(addressTable, values, index);
}

void VoithSbxInstance::UpdateSetupSimulationMode(TarnVArray values, int index, QVariant)
{
    if (scalarArgument(values, index))
        simulationMode = values.at(0).toBool();
}

void VoithSbxInstance::UpdateSetupPositionSlope(TarnVArray values, int index, QVariant)
{
    if (!scalarArgument(values, index))
        return;
    convert(values.at(0), positionSlope);
    if (std::fabs(positionSlope) < SlopeMinimum) {
        positionSlope = SlopeFallback;
        publishScalar(SetupPositionSlope, SlopeFallback);
    }
}

void VoithSbxInstance::UpdateSetupPositionOffset(TarnVArray values, int index, QVariant)
{
    if (scalarArgument(values, index))
        convert(values.at(0), positionOffset);
}

void VoithSbxInstance::UpdateSetupPositionMinimum(TarnVArray values, int index, QVariant)
{
    if (scalarArgument(values, index))
        convert(values.at(0), positionMinimum);
}

void VoithSbxInstance::UpdateSetupPositionMaximum(TarnVArray values, int index, QVariant)
{
    if (scalarArgument(values, index))
        convert(values.at(0), positionMaximum);
}

void VoithSbxInstance::UpdateSetupPositionDeadBand(TarnVArray values, int index, QVariant)
{
    if (scalarArgument(values, index))
        convert(values.at(0), positionDeadBand);
}

void VoithSbxInstance::UpdateSetupPositionDeltaGain(TarnVArray values, int index, QVariant)
{
    if (!scalarArgument(values, index))
        return;
    double gain = 0.0;
    if (convert(values.at(0), gain) && gain >= 0.0 && gain <= DeltaGainMax)
        positionDeltaGain = gain;
    else if (positionDeltaGain < 0.0 || positionDeltaGain > DeltaGainMax)
        positionDeltaGain = 0.0;
    updateIfChanged(SetupPositionDeltaGain, positionDeltaGain);
}

void VoithSbxInstance::UpdateSetupPositionClearMask(TarnVArray values, int index, QVariant)
{
    if (!scalarArgument(values, index))
        return;
    quint16 mask = 0;
    if (!convert(values.at(0), mask))
        mask = 0;
    positionClearMask = mask;
    updateIfChanged(SetupPositionClearMask, QVariant::fromValue(positionClearMask));
}

// A negative delay cannot start a timer and would stop the sequencer for good: it is taken as 0.
static void takeDelay(const TarnVArray& values, int index, int& delay, const char* method)
{
    if (!scalarArgument(values, index))
        return;
    int ms = 0;
    if (!convert(values.at(0), ms))
        return;
    if (ms < 0) {
        sbxTrace(method) << "negative delay" << ms << "ms taken as 0 ms";
        ms = 0;
    }
    delay = ms;
}

void VoithSbxInstance::UpdateSetupSolenoidValveOpenDelay(TarnVArray values, int index, QVariant)
{
    takeDelay(values, index, solenoidValveOpenDelay, "tarl::VoithSbxInstance::UpdateSetupSolenoidValveOpenDelay");
}

void VoithSbxInstance::UpdateSetupSolenoidValveCloseDelay(TarnVArray values, int index, QVariant)
{
    takeDelay(values, index, solenoidValveCloseDelay,
              "tarl::VoithSbxInstance::UpdateSetupSolenoidValveCloseDelay");
}

void VoithSbxInstance::UpdateSetupIPConverterSettleDelay(TarnVArray values, int index, QVariant)
{
    takeDelay(values, index, ipConverterSettleDelay, "tarl::VoithSbxInstance::UpdateSetupIPConverterSettleDelay");
}

void VoithSbxInstance::UpdateSetupSteamValveSettleDelay(TarnVArray values, int index, QVariant)
{
    // A real number cut to whole milliseconds.
    double ms = 0.0;
    if (!scalarArgument(values, index) || !convert(values.at(0), ms) || !std::isfinite(ms))
        return;
    TarnVArray whole{int(std::trunc(qBound(double(INT_MIN), ms, double(INT_MAX))))};
    takeDelay(whole, 0, steamValveSettleDelay, "tarl::VoithSbxInstance::UpdateSetupSteamValveSettleDelay");
}

void VoithSbxInstance::UpdateActuatorModeDisable(TarnVArray values, int index, QVariant)
{
    storeTable(actuatorDisable, values, index);
}

void VoithSbxInstance::UpdateSetPosition(TarnVArray values, int index, QVariant)
{
    QWriteLocker lock(&setpointLock);
    storeTable(setPosition, values, index);
}

void VoithSbxInstance::UpdateSetCommand(TarnVArray values, int index, QVariant)
{
    storeTable(setCommand, values, index);
}

void VoithSbxInstance::UpdateActStatus(TarnVArray values, int index, QVariant)
{
    if (index < 0)
        return;
    for (int k = 0; index + k < actStatus.size() && k < values.size(); ++k) {
        bool ok = false;
        const int v = values.at(k).toInt(&ok);
        actStatus[index + k] = ok ? v : 0;
    }
}

void VoithSbxInstance::UpdateIbsBusCommand(TarnVArray values, int index, QVariant)
{
    if (index != 0 || values.size() != 1)
        return;
    bool ok = false;
    const int command = values.at(0).toInt(&ok);
    if (!ok || command < 0 || command > BusCommandMax)
        return;
    if (!runIbsBusCommand(IbsBusCommandTyp(command))) {
        sbxTrace("tarl::VoithSbxInstance::UpdateIbsBusCommand") << "failed to run Interbus-S command:" << command;
        // The request left the refused number in the publication; it shows the command that
        // really runs again, so nobody waits for a command that never started.
        updateIfChanged(IbsBusCommand, int(busCommand));
    }
}

void VoithSbxInstance::UpdateIbsDigitalOutputs(TarnVArray values, int index, QVariant)
{
    if (storeTable(ioDigitalOutputs, values, index))
        updateIbsDigitalOutputs(ioDigitalOutputs);
}

void VoithSbxInstance::UpdateIbsModuleList(TarnVArray values, int index, QVariant)
{
    if (index < 0 || values.isEmpty())
        return;
    // Every column is hexadecimal text, the class and word counts included.
    for (int k = 0; index + k < ioModuleList.size() && k < values.size(); ++k) {
        bool ok = false;
        const int v = values.at(k).toString().trimmed().toInt(&ok, 16);
        if (ok)
            ioModuleList[index + k] = v;
    }
    updateIbsModuleList(ioModuleList);
}

void VoithSbxInstance::UpdateIbsModuleNames(TarnVArray values, int index, QVariant)
{
    if (storeTable(ioModuleNames, values, index))
        updateIbsModuleNames(ioModuleNames);
}

void VoithSbxInstance::UpdateIbsBusConfigRef(TarnVArray values, int index, QVariant)
{
    if (storeTable(ioBusConfigRef, values, index))
        updateIbsBusConfigRef(ioBusConfigRef);
}

} // namespace tarl
