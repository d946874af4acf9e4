// The setting slots of the Modbus steam-box instance: a request accepted by one of its
// publications (or the stored value at construction) is copied into the tables the poll cycle
// reads. Only the link's poll cycle, time-out and position slope are checked and written back.

#include "tmodbusinstance.h"

#include "tmodbustrace_p.h"

#include "conversions/finitenumber.h"
#include "bridge/bridgepublication.h"
#include "bridge/linkedsource.h"
#include "publication.h"
#include "subscription.h"
#include "tmodbus.h"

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

// NaN and infinities are no value for a register: Qt would give the int 0, and a position of
// NaN scales to register 0. Both conversions leave the target as it was. A whole-number table
// takes whole numbers only: Qt rounds a fraction, and 0.6 would start a calibration.
bool convert(const QVariant& v, int& out)
{
    return ToWholeInt(v, out);
}

bool convert(const QVariant& v, double& out)
{
    return ToFiniteReal(v, out);
}

// One line for a request that is no finite number; the value in force stays.
void traceNotFinite(const char* method, const QVariant& value, int zone = -1)
{
    const QString what = zone < 0 ? QString() : QStringLiteral(" for zone %1").arg(zone + 1);
    mbTrace(method) << QStringLiteral("value %1%2 refused: not a finite number, value in force kept")
                           .arg(value.toDouble())
                           .arg(what);
}

// Copies values into target from index on; values beyond the table are dropped, a value that
// does not convert leaves its element as it was. Returns whether the slot acted; refused is the
// first element left as it was, -1 when every value was taken.
template <typename T>
bool storeTable(QVarLengthArray<T, 256>& target, const TarnVArray& values, int index, const char* method,
                int& refused)
{
    refused = -1;
    if (index < 0 || values.isEmpty())
        return false;
    mbTrace(method) << "update triggered..";
    for (int k = 0; index + k < target.size() && k < values.size(); ++k) {
        if (convert(values.at(k), target[index + k]) || refused >= 0)
            continue;
        refused = index + k;
        if (HoldsNonFinite(values.at(k)))
            traceNotFinite(method, values.at(k), refused);
        else
            mbTrace(method) << QStringLiteral("value %1 for zone %2 refused: not a number of the table's type, "
                                              "value in force kept")
                                   .arg(values.at(k).toString())
                                   .arg(refused + 1);
    }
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

bool TModBusInstance::followsItsSource(Pub id) const
{
    return linkedToASource(id >= 0 && id < PubCount ? pubs[id] : nullptr);
}

void TModBusInstance::showInForce(Pub id, const QVariant& value)
{
    if (!followsItsSource(id))
        publishScalar(id, value);
}

bool TModBusInstance::takeReal(Pub id, const QVariant& value, double& field, const char* method)
{
    if (convert(value, field))
        return true;
    if (HoldsNonFinite(value))
        traceNotFinite(method, value);
    else
        mbTrace(method) << "value" << value.toString() << "refused: not a number, value in force kept";
    // The publication, and with it the stored row, shows the value in force again: the refused
    // one would be read in the publication's type at the next load ("abc" as 0).
    showInForce(id, field);
    return false;
}

// Text that does not convert reads as 0 (which the range then replaces); a value that is no
// finite number leaves the timing in force and running; a number beyond int lies outside the
// range (Qt would keep its low bits, a timing of a few milliseconds).
bool TModBusInstance::takeTiming(Pub id, const QVariant& value, int& field, const char* method)
{
    if (HoldsNonFinite(value)) {
        traceNotFinite(method, value);
        showInForce(id, field);
        return false;
    }
    bool aNumber = false;
    value.toDouble(&aNumber);
    int taken = 0;
    field = ToFiniteInt(value, taken) ? taken : (aNumber ? -1 : 0);
    return true;
}

// A refused element leaves the publication holding it: the table in force is shown again, so
// that the stored row does not bring the refused value back, read in the table's type (0.6 as
// 1, "abc" as 0), at the next load.
#define TMODBUS_TABLE_SLOT(Slot, id, table)                                                                  \
    void TModBusInstance::Slot(TarnVArray values, int index, QVariant)                                       \
    {                                                                                                        \
        int refused = -1;                                                                                    \
        if (storeTable(table, values, index, "tarl::TModBusInstance::" #Slot, refused) && refused >= 0 &&    \
            !followsItsSource(id))                                                                           \
            updateChanges(id, table);                                                                        \
    }

TMODBUS_TABLE_SLOT(UpdateSetupAddressTable, SetupAddressTable, addressTable)
TMODBUS_TABLE_SLOT(UpdateSetCommand, SetCommand, setCommand)
TMODBUS_TABLE_SLOT(UpdateSetResetFaults, SetResetFaults, resetFaults)
TMODBUS_TABLE_SLOT(UpdateSetZeroDrift, SetZeroDrift, zeroDrift)
TMODBUS_TABLE_SLOT(UpdateSetAutoResetEnable, SetAutoResetEnable, autoResetEnable)
TMODBUS_TABLE_SLOT(UpdateSetAutoResetManual, SetAutoResetManual, autoResetManual)
TMODBUS_TABLE_SLOT(UpdateSetExtraPulsesFaultLimit, SetExtraPulsesFaultLimit, extraPulsesFaultLimit)
TMODBUS_TABLE_SLOT(UpdateSetOpenOrCloseStopLimit, SetOpenOrCloseStopLimit, openOrCloseStopLimit)
TMODBUS_TABLE_SLOT(UpdateSetDriftAlarmLimit, SetDriftAlarmLimit, driftAlarmLimit)
TMODBUS_TABLE_SLOT(UpdateSetOpenAlarmLimit, SetOpenAlarmLimit, openAlarmLimit)
TMODBUS_TABLE_SLOT(UpdateSetStartCalibration, SetStartCalibration, startCalibration)
TMODBUS_TABLE_SLOT(UpdateSetStopCalibration, SetStopCalibration, stopCalibration)
TMODBUS_TABLE_SLOT(UpdateSetPulseControlEnable, SetPulseControlEnable, pulseControlEnable)
TMODBUS_TABLE_SLOT(UpdateSetHysteresis, SetHysteresis, hysteresis)
TMODBUS_TABLE_SLOT(UpdateSetMotorSpeed, SetMotorSpeed, motorSpeed)
TMODBUS_TABLE_SLOT(UpdateSetPulsesFullStroke, SetPulsesFullStroke, pulsesFullStroke)
TMODBUS_TABLE_SLOT(UpdateSetBeamPosition, SetBeamPosition, beamPosition)
TMODBUS_TABLE_SLOT(UpdateSetParameter16, SetParameter16, parameter16)
TMODBUS_TABLE_SLOT(UpdateSetParameter17, SetParameter17, parameter17)
TMODBUS_TABLE_SLOT(UpdateSetParameter18, SetParameter18, parameter18)

#undef TMODBUS_TABLE_SLOT

void TModBusInstance::UpdateSetPosition(TarnVArray values, int index, QVariant)
{
    QWriteLocker lock(&setPositionLock);
    int refused = -1;
    if (storeTable(setPosition, values, index, "tarl::TModBusInstance::UpdateSetPosition", refused) &&
        refused >= 0 && !followsItsSource(SetPosition))
        updateChanges(SetPosition, setPosition);
}

void TModBusInstance::UpdateActualStatus(TarnVArray values, int index, QVariant)
{
    if (index < 0)
        return;
    mbTrace("tarl::TModBusInstance::UpdateActualStatus") << "update triggered..";
    // A status is a whole number: Qt would round 2.6 to status 3 and keep the low bits of
    // 4294967298 (status 2). What is no whole int stores 0, as text that is no number does.
    for (int k = 0; index + k < actStatus.size() && k < values.size(); ++k) {
        int v = 0;
        actStatus[index + k] = convert(values.at(k), v) ? v : 0;
    }
}

void TModBusInstance::UpdateSetupSimulationMode(TarnVArray values, int index, QVariant)
{
    const char* method = "tarl::TModBusInstance::UpdateSetupSimulationMode";
    if (!scalarArgument(values, index, method))
        return;
    // Qt reads NaN and every text but "", "0" and "false" as true: "off" would stop the link
    // from reconnecting. Only a bool or its spelling (true, false, 1, 0) switches.
    QVariant flag = values.at(0);
    if (ConvertWithoutLoss(flag, QMetaType::Bool)) {
        simulationMode = flag.toBool();
        return;
    }
    if (HoldsNonFinite(values.at(0)))
        traceNotFinite(method, values.at(0));
    else
        mbTrace(method) << "value" << values.at(0).toString() << "refused: not a switch, value in force kept";
    // Shown, and so stored, again: a refused text would be read as true at the next load.
    showInForce(SetupSimulationMode, simulationMode);
}

void TModBusInstance::UpdateSetupPositionSlope(TarnVArray values, int index, QVariant)
{
    if (!scalarArgument(values, index, "tarl::TModBusInstance::UpdateSetupPositionSlope"))
        return;
    takeReal(SetupPositionSlope, values.at(0), positionSlope, "tarl::TModBusInstance::UpdateSetupPositionSlope");
    if (std::fabs(positionSlope) < SlopeMinimum) {
        positionSlope = SlopeFallback;
        showInForce(SetupPositionSlope, SlopeFallback);
    }
}

void TModBusInstance::UpdateSetupPositionOffset(TarnVArray values, int index, QVariant)
{
    if (scalarArgument(values, index, "tarl::TModBusInstance::UpdateSetupPositionOffset"))
        takeReal(SetupPositionOffset, values.at(0), positionOffset, "tarl::TModBusInstance::UpdateSetupPositionOffset");
}

void TModBusInstance::UpdateSetupPositionMinimum(TarnVArray values, int index, QVariant)
{
    if (scalarArgument(values, index, "tarl::TModBusInstance::UpdateSetupPositionMinimum"))
        takeReal(SetupPositionMinimum, values.at(0), positionMinimum, "tarl::TModBusInstance::UpdateSetupPositionMinimum");
}

void TModBusInstance::UpdateSetupPositionMaximum(TarnVArray values, int index, QVariant)
{
    if (scalarArgument(values, index, "tarl::TModBusInstance::UpdateSetupPositionMaximum"))
        takeReal(SetupPositionMaximum, values.at(0), positionMaximum, "tarl::TModBusInstance::UpdateSetupPositionMaximum");
}

void TModBusInstance::UpdateSetupPositionDeadBand(TarnVArray values, int index, QVariant)
{
    if (scalarArgument(values, index, "tarl::TModBusInstance::UpdateSetupPositionDeadBand"))
        takeReal(SetupPositionDeadBand, values.at(0), positionDeadBand, "tarl::TModBusInstance::UpdateSetupPositionDeadBand");
}

void TModBusInstance::UpdateLinkPollCycle(TarnVArray values, int index, QVariant)
{
    const char* method = "tarl::TModBusInstance::UpdateLinkPollCycle";
    if (index < 0)
        return;
    mbTrace(method) << "update triggered..";
    if (index != 0 || values.size() != 1)
        return;
    if (!takeTiming(LinkPollCycle, values.at(0), pollCycle, method))
        return;
    if (pollCycle < PollCycleMin || pollCycle > PollCycleMax) {
        pollCycle = TimingFallback;
        showInForce(LinkPollCycle, pollCycle);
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
    if (!takeTiming(LinkTimeout, values.at(0), linkTimeout, method))
        return;
    if (linkTimeout < LinkTimeoutMin || linkTimeout > LinkTimeoutMax) {
        linkTimeout = TimingFallback;
        showInForce(LinkTimeout, linkTimeout);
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
