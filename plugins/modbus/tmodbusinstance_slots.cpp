// The setting slots of the Modbus steam-box instance: a request accepted by one of its
// publications (or the stored value at construction) is copied into the tables the poll cycle
// reads. Only the link's poll cycle, time-out and position slope are checked and written back;
// a value whose register would overflow to an infinity is refused like one that is no number.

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

// A stored NULL (a row edited by hand, or NaN as an older store wrote it) arrives as an empty
// value of the publication's type, which Qt reads as 0 and reports converted: a motor speed or a
// stroke of nothing sent to the actuators. It is no value at all.
bool isValue(const QVariant& v)
{
    return v.isValid() && !v.isNull();
}

// NaN and infinities are no value for a register: Qt would give the int 0, and a position of
// NaN scales to register 0. Both conversions leave the target as it was. A whole-number table
// takes whole numbers only: Qt rounds a fraction, and 0.6 would start a calibration.
bool convert(const QVariant& v, int& out)
{
    return isValue(v) && IsNumberKind(v) && ToWholeInt(v, out);
}

bool convert(const QVariant& v, double& out)
{
    return isValue(v) && IsNumberKind(v) && ToFiniteReal(v, out);
}

// One line for a request that is no finite number; the value in force stays.
void traceNotFinite(const char* method, const QVariant& value, int zone = -1)
{
    const QString what = zone < 0 ? QString() : QStringLiteral(" for zone %1").arg(zone + 1);
    mbTrace(method) << QStringLiteral("value %1%2 refused: not a finite number, value in force kept")
                           .arg(value.toDouble())
                           .arg(what);
}

// One line for a finite request whose register value would overflow to an infinity (a setpoint
// of 1e307 scaled by the slope): sent as register 0, it would drive the actuator shut.
void traceBeyondRegister(const char* method, const QVariant& value, int zone = -1)
{
    const QString what = zone < 0 ? QString() : QStringLiteral(" for zone %1").arg(zone + 1);
    mbTrace(method) << QStringLiteral("value %1%2 refused: beyond what a register carries, value in force kept")
                           .arg(value.toDouble())
                           .arg(what);
}

// Copies values into target from index on; values beyond the table are dropped, a value that
// does not convert, or whose register would not be a number (carried), leaves its element as it
// was. Returns whether the slot acted; refused is the first element left as it was, -1 when every
// value was taken.
template <typename T, typename Carried>
bool storeTable(QVarLengthArray<T, 256>& target, const TarnVArray& values, int index, const char* method,
                int& refused, Carried carried)
{
    refused = -1;
    if (index < 0 || values.isEmpty())
        return false;
    mbTrace(method) << "update triggered..";
    for (int k = 0; index + k < target.size() && k < values.size(); ++k) {
        T taken = target[index + k];
        const bool converts = convert(values.at(k), taken);
        if (converts && carried(taken)) {
            target[index + k] = taken;
            continue;
        }
        if (refused >= 0)
            continue;
        refused = index + k;
        if (HoldsNonFinite(values.at(k)))
            traceNotFinite(method, values.at(k), refused);
        else if (converts)
            traceBeyondRegister(method, values.at(k), refused);
        else
            // In one call: a text holding "%1" would otherwise take the zone's number.
            mbTrace(method) << QStringLiteral("value %1 for zone %2 refused: not a number of the table's type, "
                                              "value in force kept")
                                   .arg(values.at(k).toString(), QString::number(refused + 1));
    }
    return true;
}

// Whole numbers go out as their low 16 bits; a real table goes out in hundredths, and a value
// whose hundredths overflow to an infinity has no low bits: it would go out as 0.
struct InHundredths {
    bool operator()(int) const { return true; }
    bool operator()(double v) const { return std::isfinite(v * 100.0); }
};

// Whether a timer is running with that interval already.
bool runsAt(const QTimer* timer, int interval)
{
    return timer->isActive() && timer->interval() == interval;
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

bool TModBusInstance::setpointCarried(double position, double slope, double offset)
{
    return std::isfinite((position + offset) * slope);
}

bool TModBusInstance::setpointsCarried(double slope, double offset) const
{
    for (double position : setPosition)
        if (!setpointCarried(position, slope, offset))
            return false;
    return true;
}

void TModBusInstance::keepSetpointsCarried(Pub id, const QVariant& requested, double& field, double held,
                                           const char* method)
{
    if (setpointsCarried(positionSlope, positionOffset))
        return;
    traceBeyondRegister(method, requested);
    field = held;
    showInForce(id, held);
}

// A value that is no finite number leaves the timing in force and running; text that is no
// number, a number beyond int (Qt would keep its low bits, a timing of a few milliseconds) and a
// fraction lie outside the range: read as 0 ("abc", "", or 0.4 rounded), a link time-out would
// stop the reconnection for good while the publication showed the text.
bool TModBusInstance::takeTiming(Pub id, const QVariant& value, int& field, const char* method)
{
    if (HoldsNonFinite(value)) {
        traceNotFinite(method, value);
        showInForce(id, field);
        return false;
    }
    // No value at all (a stored NULL) lies outside the range: read as 0, a link time-out would
    // stop the reconnection for good.
    if (!isValue(value)) {
        field = -1;
        return true;
    }
    // Neither is a switch or a date: read as 1 or 0, a link time-out would reconnect every
    // millisecond or never again.
    if (!IsNumberKind(value)) {
        field = -1;
        return true;
    }
    int taken = 0;
    field = ToWholeInt(value, taken) ? taken : -1;
    return true;
}

// A refused element leaves the publication holding it: the table in force is shown again, so
// that the stored row does not bring the refused value back, read in the table's type (0.6 as
// 1, "abc" as 0), at the next load.
#define TMODBUS_TABLE_SLOT(Slot, id, table)                                                                  \
    void TModBusInstance::Slot(TarnVArray values, int index, QVariant)                                       \
    {                                                                                                        \
        int refused = -1;                                                                                    \
        if (storeTable(table, values, index, "tarl::TModBusInstance::" #Slot, refused, InHundredths()) &&    \
            refused >= 0 &&                                                                                  \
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
    const auto carried = [this](double position) {
        return setpointCarried(position, positionSlope, positionOffset);
    };
    if (storeTable(setPosition, values, index, "tarl::TModBusInstance::UpdateSetPosition", refused, carried) &&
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
    bool replaced = false;
    for (int k = 0; index + k < actStatus.size() && k < values.size(); ++k) {
        int v = 0;
        const bool taken = convert(values.at(k), v);
        actStatus[index + k] = taken ? v : 0;
        replaced = replaced || !taken;
    }
    // The publication shows the 0 stored for a value that is no status, not the value itself:
    // windows and other plug-ins would read a status the link does not hold.
    if (replaced && !followsItsSource(ActStatus))
        updateChanges(ActStatus, actStatus);
}

void TModBusInstance::UpdateSetupSimulationMode(TarnVArray values, int index, QVariant)
{
    const char* method = "tarl::TModBusInstance::UpdateSetupSimulationMode";
    if (!scalarArgument(values, index, method))
        return;
    // Qt reads NaN and every text but "", "0" and "false" as true: "off" would stop the link
    // from reconnecting. Only a bool or its spelling (true, false, 1, 0) switches.
    QVariant flag = values.at(0);
    if (isValue(flag) && ConvertWithoutLoss(flag, QMetaType::Bool)) {
        const bool wasSimulating = simulationMode;
        simulationMode = flag.toBool();
        // The link simulation showed up is no link: without a context it is shown down, the heart
        // beat stops, and only the reconnect timer opens the link (with a link time-out of 0,
        // never), instead of a device shown connected that nothing reaches.
        if (wasSimulating && !simulationMode && linkUp && !modbusContext) {
            mbTrace(method) << "simulation ended, no link to a device";
            linkUp = false;
            publishScalar(LinkConnected, false);
        }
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
    const char* method = "tarl::TModBusInstance::UpdateSetupPositionSlope";
    if (!scalarArgument(values, index, method))
        return;
    const double held = positionSlope;
    takeReal(SetupPositionSlope, values.at(0), positionSlope, method);
    if (std::fabs(positionSlope) < SlopeMinimum) {
        positionSlope = SlopeFallback;
        showInForce(SetupPositionSlope, SlopeFallback);
    }
    keepSetpointsCarried(SetupPositionSlope, values.at(0), positionSlope, held, method);
}

void TModBusInstance::UpdateSetupPositionOffset(TarnVArray values, int index, QVariant)
{
    const char* method = "tarl::TModBusInstance::UpdateSetupPositionOffset";
    if (!scalarArgument(values, index, method))
        return;
    const double held = positionOffset;
    if (takeReal(SetupPositionOffset, values.at(0), positionOffset, method))
        keepSetpointsCarried(SetupPositionOffset, values.at(0), positionOffset, held, method);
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
    // A cycle sent again unchanged (a window applying every setting, a source that publishes
    // it over and over) leaves the running timer alone: started again each time, it would put
    // the next poll off for as long as the value keeps coming.
    if (pollTimer && !runsAt(pollTimer, pollCycle))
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
    // As the poll cycle: a time-out sent again unchanged does not put the next attempt off.
    if (reconnectTimer) {
        if (linkTimeout <= 0)
            reconnectTimer->stop();
        else if (!runsAt(reconnectTimer, linkTimeout))
            reconnectTimer->start(linkTimeout);
    }
    mbTrace(method) << QStringLiteral("TModBus actuator: link timeout: %1").arg(linkTimeout);
}

} // namespace tarl
