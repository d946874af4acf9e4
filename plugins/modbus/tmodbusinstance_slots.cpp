// The setting slots of the Modbus steam-box instance: a request accepted by one of its
// publications (or the stored value at construction) is copied into the tables the poll cycle
// reads. Only the link's poll cycle, time-out and position slope are checked and written back.

#include "tmodbusinstance.h"

#include "tmodbustrace_p.h"

#include "publication.h"

#include <QTimer>

#include <cmath>

namespace tarl {

namespace {

constexpr char Publisher[] = "publisher";

// Poll cycle and link time-out limits (ms), with the value that replaces one outside them.
constexpr int PollCycleMin = 1000;
constexpr int PollCycleMax = 30000;
constexpr int LinkTimeoutMin = 0;
constexpr int LinkTimeoutMax = 60000;
constexpr int TimingFallback = 10000;
// A slope this small would blow positions up beyond any register.
constexpr double SlopeMinimum = 0.001;
constexpr double SlopeFallback = 100.0;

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

// Copies values into target from index on; values beyond the table are dropped, a value that
// does not convert leaves its element as it was. Returns whether the slot acted.
template <typename T>
bool storeTable(QVarLengthArray<T, 256>& target, const TarnVArray& values, int index, const char* method)
{
    if (index < 0 || values.isEmpty())
        return false;
    mbTrace(method) << "update triggered..";
    for (int k = 0; index + k < target.size() && k < values.size(); ++k)
        convert(values.at(k), target[index + k]);
    return true;
}

// The scalar slots act only on one value at index 0.
bool scalarArgument(const TarnVArray& values, int index, const char* method)
{
    if (index != 0 || values.isEmpty())
        return false;
    mbTrace(method) << "update triggered..";
    return true;
}

} // namespace

#define TMODBUS_TABLE_SLOT(Slot, table)                                                                      \
    void TModBusInstance::Slot(TarnVArray values, int index, QVariant)                                       \
    {                                                                                                        \
        storeTable(table, values, index, "tarl::TModBusInstance::" #Slot);                                   \
    }

TMODBUS_TABLE_SLOT(UpdateSetupAddressTable, addressTable)
TMODBUS_TABLE_SLOT(UpdateSetCommand, setCommand)
TMODBUS_TABLE_SLOT(UpdateSetResetFaults, resetFaults)
TMODBUS_TABLE_SLOT(UpdateSetZeroDrift, zeroDrift)
TMODBUS_TABLE_SLOT(UpdateSetAutoResetEnable, autoResetEnable)
TMODBUS_TABLE_SLOT(UpdateSetAutoResetManual, autoResetManual)
TMODBUS_TABLE_SLOT(UpdateSetExtraPulsesFaultLimit, extraPulsesFaultLimit)
TMODBUS_TABLE_SLOT(UpdateSetOpenOrCloseStopLimit, openOrCloseStopLimit)
TMODBUS_TABLE_SLOT(UpdateSetDriftAlarmLimit, driftAlarmLimit)
TMODBUS_TABLE_SLOT(UpdateSetOpenAlarmLimit, openAlarmLimit)
TMODBUS_TABLE_SLOT(UpdateSetStartCalibration, startCalibration)
TMODBUS_TABLE_SLOT(UpdateSetStopCalibration, stopCalibration)
TMODBUS_TABLE_SLOT(UpdateSetPulseControlEnable, pulseControlEnable)
TMODBUS_TABLE_SLOT(UpdateSetHysteresis, hysteresis)
TMODBUS_TABLE_SLOT(UpdateSetMotorSpeed, motorSpeed)
TMODBUS_TABLE_SLOT(UpdateSetPulsesFullStroke, pulsesFullStroke)
TMODBUS_TABLE_SLOT(UpdateSetBeamPosition, beamPosition)
TMODBUS_TABLE_SLOT(UpdateSetParameter16, parameter16)
TMODBUS_TABLE_SLOT(UpdateSetParameter17, parameter17)
TMODBUS_TABLE_SLOT(UpdateSetParameter18, parameter18)

#undef TMODBUS_TABLE_SLOT

void TModBusInstance::UpdateSetPosition(TarnVArray values, int index, QVariant)
{
    QWriteLocker lock(&setPositionLock);
    storeTable(setPosition, values, index, "tarl::TModBusInstance::UpdateSetPosition");
}

void TModBusInstance::UpdateActualStatus(TarnVArray values, int index, QVariant)
{
    if (index < 0)
        return;
    mbTrace("tarl::TModBusInstance::UpdateActualStatus") << "update triggered..";
    for (int k = 0; index + k < actStatus.size() && k < values.size(); ++k) {
        bool ok = false;
        const int v = values.at(k).toInt(&ok);
        actStatus[index + k] = ok ? v : 0;
    }
}

void TModBusInstance::UpdateSetupSimulationMode(TarnVArray values, int index, QVariant)
{
    if (scalarArgument(values, index, "tarl::TModBusInstance::UpdateSetupSimulationMode"))
        simulationMode = values.at(0).toBool();
}

void TModBusInstance::UpdateSetupPositionSlope(TarnVArray values, int index, QVariant)
{
    if (!scalarArgument(values, index, "tarl::TModBusInstance::UpdateSetupPositionSlope"))
        return;
    convert(values.at(0), positionSlope);
    if (std::fabs(positionSlope) < SlopeMinimum) {
        positionSlope = SlopeFallback;
        publishScalar(SetupPositionSlope, SlopeFallback);
    }
}

void TModBusInstance::UpdateSetupPositionOffset(TarnVArray values, int index, QVariant)
{
    if (scalarArgument(values, index, "tarl::TModBusInstance::UpdateSetupPositionOffset"))
        convert(values.at(0), positionOffset);
}

void TModBusInstance::UpdateSetupPositionMinimum(TarnVArray values, int index, QVariant)
{
    if (scalarArgument(values, index, "tarl::TModBusInstance::UpdateSetupPositionMinimum"))
        convert(values.at(0), positionMinimum);
}

void TModBusInstance::UpdateSetupPositionMaximum(TarnVArray values, int index, QVariant)
{
    if (scalarArgument(values, index, "tarl::TModBusInstance::UpdateSetupPositionMaximum"))
        convert(values.at(0), positionMaximum);
}

void TModBusInstance::UpdateSetupPositionDeadBand(TarnVArray values, int index, QVariant)
{
    if (scalarArgument(values, index, "tarl::TModBusInstance::UpdateSetupPositionDeadBand"))
        convert(values.at(0), positionDeadBand);
}

void TModBusInstance::UpdateLinkPollCycle(TarnVArray values, int index, QVariant)
{
    const char* method = "tarl::TModBusInstance::UpdateLinkPollCycle";
    if (index < 0)
        return;
    mbTrace(method) << "update triggered..";
    if (index != 0 || values.size() != 1)
        return;
    pollCycle = values.at(0).toInt();
    if (pollCycle < PollCycleMin || pollCycle > PollCycleMax) {
        pollCycle = TimingFallback;
        publishScalar(LinkPollCycle, pollCycle);
    }
    if (pollTimer)
        pollTimer->start(pollCycle);
    mbTrace(method) << QStringLiteral("TModBus actuator: link poll cycle: %1").arg(pollCycle);
}

void TModBusInstance::UpdateLinkTimeout(TarnVArray values, int index, QVariant)
{
    const char* method = "tarl::TModBusInstance::UpdateLinkTimeout";
    if (index < 0)
        return;
    mbTrace(method) << "update triggered..";
    if (index != 0 || values.size() != 1)
        return;
    linkTimeout = values.at(0).toInt();
    if (linkTimeout < LinkTimeoutMin || linkTimeout > LinkTimeoutMax) {
        linkTimeout = TimingFallback;
        publishScalar(LinkTimeout, linkTimeout);
    }
    if (reconnectTimer) {
        if (linkTimeout > 0)
            reconnectTimer->start(linkTimeout);
        else
            reconnectTimer->stop();
    }
    mbTrace(method) << QStringLiteral("TModBus actuator: link timeout: %1").arg(linkTimeout);
}

} // namespace tarl
