// The change slots of the setup, set and mode publications: each takes a new value into the
// instance, once at creation with the stored value and then for every accepted request.
// A value that cannot work is refused and the value in force is written back, except into a
// setting linked to another plug-in's publication: that one is left to its source.

#include "voithlvminstance.h"

#include "voithlvmtrace_p.h"

#include "bridge/bridgepublication.h"
#include "bridge/linkedsource.h"
#include "conversions/finitenumber.h"

#include <QReadLocker>
#include <QWriteLocker>

#include <cmath>
#include <limits>

namespace tarl {

namespace {

// Slopes smaller than this cannot scale a position.
constexpr double SlopeMinimum = 0.001;
constexpr double SlopeReset = 100.0;
// Stepping speeds [Hz] in steps of 100.
constexpr int SpeedMin = 100;
constexpr int SpeedMax = 500;
constexpr int SpeedDefault = 200;
// Power cycles of the therm/IR systems.
constexpr int CyclesMin = 50;
constexpr int CyclesMax = 255;
constexpr double MotorCurrentMin = 10.0;
constexpr double MotorCurrentMax = 100.0;

// Commands an operator may ask for, per protocol; the rest belong to the link's own sequencers.
const QList<int> LvmOperatorCommands{
    InvalidCommand,    GoToPosition,    InitializeActuator, ReadActuatorPosition, WriteActuatorPosition,
    StopPositioning,   GoRelative,      ReadActuatorStatus, ResetActuatorStatus,  MeasureMotorCurrents,
    ReadMotorCurrents, ReadVersionInfo, ReadLvdtPosition};
const QList<int> WylandOperatorCommands{InvalidCommand, GoToPosition, CardStatus, InitializeActuator, ResetConsistency, ReadActuatorPosition, WriteActuatorPosition, StopPositioning, BlockCalibrationPlus, BlockCalibrationMinus};

// A speed rounded to whole hundreds. A request beyond int has no int to convert to (the
// conversion itself would be undefined): it gives the smallest int, below every speed range,
// so that the caller's range check refuses it like any other speed out of range.
int roundToHundred(double v)
{
    const double r = std::floor(v / 100.0 + 0.5) * 100.0;
    if (!(r >= double(std::numeric_limits<int>::min()) && r < double(std::numeric_limits<int>::max())))
        return std::numeric_limits<int>::min();
    return int(r + 0.5);
}

// An empty value (a stored NULL, an element its writer never filled, a peer's empty value)
// comes in the setting's own type, and Qt reads it as 0 or off and calls that converted: a
// setpoint of 0, an actuator enabled, a check switched off that nobody asked for. No value was
// given, so none is taken.
bool given(const QVariant& v)
{
    return !v.isNull();
}

// A value given as a number. A switch is none: Qt reads it as 0 or 1, a setpoint at the end of
// the range or a command (1 is the positioning) that nobody asked for.
bool givenNumber(const QVariant& v)
{
    return given(v) && v.userType() != QMetaType::Bool;
}

// NaN or an infinity would pass the range checks and reach the actuators as a position, a raw
// step count or a command; such a request is refused with this one line and the value in
// force stays.
void traceNotFinite(const char* method, const QVariant& value, int zone = -1)
{
    const QString what = zone < 0 ? QString() : QStringLiteral(" for actuator #%1").arg(zone + 1);
    lvmTrace(method) << QStringLiteral("value %1%2 refused: not a finite number, value in force kept")
                            .arg(value.toDouble())
                            .arg(what);
}

// A zone's value that is no number at all (a word, an empty value) is refused and the value in
// force written back into that zone's element alone: left standing in the publication, it would be
// stored and give the default at the next load instead of the value the link runs with. The
// other zones keep what was requested, as their range correction is made again at the next load.
template <typename T> void writeBackZone(BridgePublication* p, const ZoneArray<T>& array, int zone)
{
    if (!p || linkedToASource(p) || zone < 0 || zone >= array.size())
        return;
    const QVector<T> one{array[zone]};
    p->UpdateChanges(one, zone, 1, QVariant(), 2, &ShowsTheValueInForce);
}

} // namespace

#define LVM_TRIGGERED(method) lvmTrace("tarl::VoithLvmInstance::" method) << "update triggered.."

bool VoithLvmInstance::singleGuard(const TarnVArray& values, int index) const
{
    return index == 0 && !values.isEmpty();
}

bool VoithLvmInstance::zoneRange(const TarnVArray& values, int index, int limit, int& from, int& to) const
{
    if (index < 0 || values.isEmpty())
        return false;
    from = index;
    to = int(qMin<qint64>(qint64(index) + values.size(), limit));
    return true;
}

bool VoithLvmInstance::commandAllowed(int command) const
{
    return IsWylandSystem() ? WylandOperatorCommands.contains(command)
                            : LvmOperatorCommands.contains(command);
}

void VoithLvmInstance::rebuildZoneOfAddress()
{
    FillZoneArray(zoneOfAddress, nbrZones, 0);
    for (int k = 0; k < addressTable.size(); ++k) {
        const int a = addressTable[k];
        if (a >= 1 && a <= zoneOfAddress.size())
            zoneOfAddress[a - 1] = k + 1;
    }
}

// A stored table gives every zone an address of its own: a zone keeps its stored address
// unless that lies outside the zones or an earlier zone holds it; such a zone gets its default
// address. Address 0 is never given: re-addressing gives it to exchanged actuators. When a
// default is taken as well, the table is refused and every zone gets its default.
void VoithLvmInstance::takeStoredAddressTable(const TarnVArray& values)
{
    const char* method = "tarl::VoithLvmInstance::takeStoredAddressTable";
    const int n = qMin(nbrZones, addressTable.size());
    QVector<bool> used(n + 1, false);
    bool refused = false;
    for (int k = 0; k < n && !refused; ++k) {
        // Whole numbers only, as for a requested address: rounded, a stored fraction would
        // give the zone another zone's actuator.
        int a = 0;
        const bool ok = ToWholeInt(values.value(k), a);
        if (!ok || a < 1 || a > n || used[a]) {
            lvmTrace(method) << QStringLiteral(
                                    "stored address %1 of actuator #%2 refused, default address %3 used")
                                    .arg(values.value(k).toString(), QString::number(k + 1),
                                         QString::number(k + 1));
            a = k + 1;
            refused = used[a];
        }
        used[a] = true;
        addressTable[k] = a;
    }
    if (refused) {
        lvmTrace(method) << "stored address table refused, default addresses used";
        for (int k = 0; k < n; ++k)
            addressTable[k] = k + 1;
    }
    rebuildZoneOfAddress();
    writeBack(QStringLiteral(".Setup.AddressTable"), addressTable);
}

void VoithLvmInstance::UpdateSetupAddressTable(TarnVArray values, int index, QVariant)
{
    if (creatingSetting) {
        takeStoredAddressTable(values);
        return;
    }
    int from = 0, to = 0;
    if (!zoneRange(values, index, qMin(nbrZones, addressTable.size()), from, to))
        return;
    LVM_TRIGGERED("UpdateSetupAddressTable");
    const ZoneArray<int> before = addressTable;
    QList<int> requested;
    for (int k = from; k < to; ++k) {
        // Only a whole number within int is an address: Qt would keep the low bits of a larger
        // one, round a fraction and read a switch as 1, each time another zone's address.
        int v = 0;
        const bool ok = IsNumberKind(values[k - index]) && ToWholeInt(values[k - index], v);
        if (ok && v >= 1 && v <= nbrZones) {
            addressTable[k] = v;
            requested << k;
        }
        else {
            lvmTrace("tarl::VoithLvmInstance::UpdateSetupAddressTable")
                << QStringLiteral("address %1 of actuator #%2 refused: not a whole number from 1 to %3")
                       .arg(values[k - index].toString(), QString::number(k + 1), QString::number(nbrZones));
        }
    }
    // An address held by two zones is refused for the requested ones, until every address is
    // unique again (a swap of two addresses in one request is taken).
    bool changed = true;
    while (changed) {
        changed = false;
        for (int k : requested) {
            if (addressTable[k] == before[k])
                continue;
            for (int j = 0; j < addressTable.size(); ++j) {
                if (j != k && addressTable[j] == addressTable[k]) {
                    lvmTrace("tarl::VoithLvmInstance::UpdateSetupAddressTable")
                        << QStringLiteral("address %1 of actuator #%2 refused: used by actuator #%3")
                               .arg(addressTable[k])
                               .arg(k + 1)
                               .arg(j + 1);
                    addressTable[k] = before[k];
                    changed = true;
                    break;
                }
            }
        }
    }
    rebuildZoneOfAddress();
    writeBack(QStringLiteral(".Setup.AddressTable"), addressTable);
}

void VoithLvmInstance::UpdateSetupPositionSlope(TarnVArray values, int index, QVariant)
{
    if (!singleGuard(values, index))
        return;
    LVM_TRIGGERED("UpdateSetupPositionSlope");
    double v = 0.0;
    const double slopeBefore = positionSlope;
    if (givenNumber(values[0]) && ToFiniteReal(values[0], v)) {
        positionSlope = v;
    }
    else {
        // Left standing, a text would be stored and give the default slope at the next load
        // instead of the slope in force.
        if (HoldsNonFinite(values[0]))
            traceNotFinite("tarl::VoithLvmInstance::UpdateSetupPositionSlope", values[0]);
        writeBackSingle(QStringLiteral(".Setup.PositionSlope"), positionSlope);
    }
    if (std::fabs(positionSlope) < SlopeMinimum) {
        positionSlope = SlopeReset;
        BridgePublication* p = publication(QStringLiteral(".Setup.PositionSlope"));
        if (p && !linkedToASource(p))
            p->Update(QVariant(positionSlope), 0, QStringLiteral("publisher"));
    }
    if (positionSlope != slopeBefore)
        positionScaleChanged();
}

// Wyland positions were read under the old scale; a move worked out from them under the new one
// would send the actuators elsewhere, so the next setpoints wait for the next position list. A
// list read before the change and confirmed after it counts as read under the old scale too.
void VoithLvmInstance::positionScaleChanged()
{
    if (positionsConfirmed || positionListPending)
        lvmTrace("tarl::VoithLvmInstance::positionScaleChanged")
            << "position scale changed, setpoints wait for the next position read..";
    positionsConfirmed = false;
    positionListPending = false;
}

// A double setting with an optional check; a refused value is replaced by the value in force.
#define LVM_DOUBLE_SETTING(method, name, member, accept)                                                     \
    void VoithLvmInstance::method(TarnVArray values, int index, QVariant)                                    \
    {                                                                                                        \
        if (!singleGuard(values, index))                                                                     \
            return;                                                                                          \
        LVM_TRIGGERED(#method);                                                                              \
        double v = 0.0;                                                                                      \
        const bool ok = givenNumber(values[0]) && ToFiniteReal(values[0], v);                                \
        if (ok && (accept))                                                                                  \
            member = v;                                                                                      \
        else if (ok || HoldsNonFinite(values[0]))                                                            \
            lvmTrace("tarl::VoithLvmInstance::" #method)                                                     \
                << "value" << values[0].toDouble() << "refused, kept" << member;                             \
        writeBackSingle(QStringLiteral(name), member);                                                       \
    }

// NaN reads as false and an infinity as true, and every text but "0" and "false" as true ("off"
// too): none of them may switch an E-stop or a check off or on.
#define LVM_BOOL_SETTING(method, name, member)                                                               \
    void VoithLvmInstance::method(TarnVArray values, int index, QVariant)                                    \
    {                                                                                                        \
        if (!singleGuard(values, index))                                                                     \
            return;                                                                                          \
        LVM_TRIGGERED(#method);                                                                              \
        QVariant flag = values[0];                                                                           \
        if (given(values[0]) && ConvertWithoutLoss(flag, QMetaType::Bool)) {                                 \
            member = flag.toBool();                                                                          \
            return;                                                                                          \
        }                                                                                                    \
        if (HoldsNonFinite(values[0]))                                                                       \
            traceNotFinite("tarl::VoithLvmInstance::" #method, values[0]);                                   \
        else                                                                                                 \
            lvmTrace("tarl::VoithLvmInstance::" #method)                                                     \
                << "value" << values[0].toString() << "refused: neither true nor false, kept" << member;     \
        writeBackSingle(QStringLiteral(name), member);                                                       \
    }

void VoithLvmInstance::UpdateSetupPositionOffset(TarnVArray values, int index, QVariant)
{
    if (!singleGuard(values, index))
        return;
    LVM_TRIGGERED("UpdateSetupPositionOffset");
    double v = 0.0;
    if (givenNumber(values[0]) && ToFiniteReal(values[0], v)) {
        if (v != positionOffset)
            positionScaleChanged();
        positionOffset = v;
    }
    else if (HoldsNonFinite(values[0])) {
        lvmTrace("tarl::VoithLvmInstance::UpdateSetupPositionOffset")
            << "value" << values[0].toDouble() << "refused, kept" << positionOffset;
    }
    writeBackSingle(QStringLiteral(".Setup.PositionOffset"), positionOffset);
}
// The stored limits are taken as they are and checked as a pair once both exist.
LVM_DOUBLE_SETTING(UpdateSetupPositionMinimum, ".Setup.PositionMinimum", positionMinimum,
                   creatingSetting || v < positionMaximum)
LVM_DOUBLE_SETTING(UpdateSetupPositionMaximum, ".Setup.PositionMaximum", positionMaximum,
                   creatingSetting || v > positionMinimum)

void VoithLvmInstance::checkStoredPositionRange(double minimumDefault, double maximumDefault)
{
    if (positionMinimum < positionMaximum)
        return;
    lvmTrace("tarl::VoithLvmInstance::checkStoredPositionRange")
        << QStringLiteral("stored position range %1 to %2 refused, using %3 to %4")
               .arg(positionMinimum)
               .arg(positionMaximum)
               .arg(minimumDefault)
               .arg(maximumDefault);
    positionMinimum = minimumDefault;
    positionMaximum = maximumDefault;
    writeBackSingle(QStringLiteral(".Setup.PositionMinimum"), positionMinimum);
    writeBackSingle(QStringLiteral(".Setup.PositionMaximum"), positionMaximum);
}
LVM_DOUBLE_SETTING(UpdateSetupPositionDeadBand, ".Setup.PositionDeadBand", positionDeadBand, v > 0.0)
LVM_DOUBLE_SETTING(UpdateSetupPositionDeltaMax, ".Setup.PositionDeltaMax", positionDeltaMax, v > 0.0)
LVM_DOUBLE_SETTING(UpdateSetupCommonLvdtSlope, ".Setup.CommonLvdtSlope", commonLvdtSlope, v != 0.0)
LVM_DOUBLE_SETTING(UpdateSetupPositionStepMax, ".Setup.PositionStepMax", positionStepMax, true)
LVM_DOUBLE_SETTING(UpdateSetupHighTempHysteresis, ".Setup.HighTempHysteresis", highTempHysteresis, true)

// While the link simulates, every request is answered by the link itself: the setpoints it
// "sends" reach no actuator, yet count as sent, and the positions and states it shows are its
// own. Switched off at run time, the ring is configured again, as after a reboot: the positions
// are read where the actuators stand and the setpoints follow them, instead of showing setpoints
// as reached that no actuator was ever sent. (Switched on, nothing of the ring is read any more.)
void VoithLvmInstance::UpdateSetupSimulationMode(TarnVArray values, int index, QVariant userData)
{
    const bool before = simulationMode;
    takeSimulationMode(std::move(values), index, std::move(userData));
    if (creatingSetting || !before || simulationMode || IsWylandSystem())
        return;
    lvmTrace("tarl::VoithLvmInstance::UpdateSetupSimulationMode")
        << "simulation mode switched off, configuring the ring again..";
    if (configurationStep == 0)
        configurationStep = 1;
}
LVM_BOOL_SETTING(takeSimulationMode, ".Setup.SimulationMode", simulationMode)
LVM_BOOL_SETTING(UpdateSetupLrcBlockCheck, ".Setup.LrcBlockCheck", lrcBlockCheck)
LVM_BOOL_SETTING(UpdateSetupDisableWritePosition, ".Setup.DisableWritePosition", disableWritePosition)
LVM_BOOL_SETTING(UpdateSetupDistanceCheckActive, ".Setup.DistanceCheckActive", distanceCheckActive)
LVM_BOOL_SETTING(UpdateSetupBendingCheckActive, ".Setup.BendingCheckActive", bendingCheckActive)
LVM_BOOL_SETTING(UpdateSetupActuatorAutoEnable, ".Setup.ActuatorAutoEnable", actuatorAutoEnable)
LVM_BOOL_SETTING(UpdateSetupAbsoluteMeasurement, ".Setup.AbsoluteMeasurement", absoluteMeasurement)
LVM_BOOL_SETTING(UpdateSetupEStopEnable, ".Setup.EStopEnable", eStopEnable)

void VoithLvmInstance::UpdateSetupPositionNbrRetries(TarnVArray values, int index, QVariant)
{
    if (!singleGuard(values, index))
        return;
    LVM_TRIGGERED("UpdateSetupPositionNbrRetries");
    // Only a whole number counts repeats: rounded, 0.4 would be 0, which gives no zone up ever.
    int v = 0;
    if (givenNumber(values[0]) && ToWholeInt(values[0], v) && v >= 0)
        positionNbrRetries = v;
    else if (HoldsNonFinite(values[0]))
        traceNotFinite("tarl::VoithLvmInstance::UpdateSetupPositionNbrRetries", values[0]);
    writeBackSingle(QStringLiteral(".Setup.PositionNbrRetries"), positionNbrRetries);
}

void VoithLvmInstance::UpdateSetupFirmwareFileName(TarnVArray values, int index, QVariant)
{
    if (!singleGuard(values, index))
        return;
    LVM_TRIGGERED("UpdateSetupFirmwareFileName");
    const QString name = values[0].toString();
    if (name == firmwareFileName)
        return;
    firmwareFileName = name;
    // A stored name (an earlier deliberate download) is only remembered.
    if (creatingSetting)
        return;
    firmwareStep = 1;
    firmwareRequested = true;
    firmwareAttempts = 0;
}

// An int setting in [low, high]; a refused value keeps the value in use, or the default when
// that is out of range too; the value in force is always written back. A setting that names a
// mode takes whole numbers only (convert ToWholeInt): Qt would round 1.6 onto mode 2.
#define LVM_INT_RANGE_SETTING(method, name, member, low, high, fallback, convert)                            \
    void VoithLvmInstance::method(TarnVArray values, int index, QVariant)                                    \
    {                                                                                                        \
        if (!singleGuard(values, index))                                                                     \
            return;                                                                                          \
        LVM_TRIGGERED(#method);                                                                              \
        int v = 0;                                                                                           \
        const bool ok = givenNumber(values[0]) && convert(values[0], v);                                     \
        if (ok && v >= (low) && v <= (high))                                                                 \
            member = v;                                                                                      \
        else if (HoldsNonFinite(values[0]))                                                                  \
            traceNotFinite("tarl::VoithLvmInstance::" #method, values[0]);                                   \
        else if (member < (low) || member > (high))                                                          \
            member = (fallback);                                                                             \
        BridgePublication* p = publication(QStringLiteral(name));                                            \
        if (p && !linkedToASource(p))                                                                        \
            p->UpdateChanges(member, QVariant(), &ShowsTheValueInForce);                                     \
    }

LVM_INT_RANGE_SETTING(UpdateSetupOperationMode, ".Setup.OperationMode", operationMode, 1, 2, 1, ToWholeInt)
LVM_INT_RANGE_SETTING(UpdateSetupCurrentSenseCycles, ".Setup.CurrentSenseCycles", currentSenseCycles, 0, 100,
                      10, ToFiniteInt)
LVM_INT_RANGE_SETTING(UpdateSetupHeatingUpTime, ".Setup.HeatingUpTime", heatingUpTime, 0, 100, 10, ToFiniteInt)
LVM_INT_RANGE_SETTING(UpdateSetupTimeConstant, ".Setup.TimeConstant", timeConstant, 0, 3600, 600, ToFiniteInt)

void VoithLvmInstance::UpdateSetupSupplyFrequency(TarnVArray values, int index, QVariant)
{
    if (!singleGuard(values, index))
        return;
    LVM_TRIGGERED("UpdateSetupSupplyFrequency");
    int v = 0;
    const bool ok = given(values[0]) && ToFiniteInt(values[0], v);
    // Not a number, or no value at all (which Qt reads as 0), is no request for the default
    // frequency either.
    if (!ok && HoldsNonFinite(values[0])) {
        traceNotFinite("tarl::VoithLvmInstance::UpdateSetupSupplyFrequency", values[0]);
        v = supplyFrequency;
    }
    else if (!given(values[0])) {
        v = supplyFrequency;
    }
    const int frequency = (v == 50 || v == 60) ? v : 50;
    const bool changed = frequency != supplyFrequency;
    const int cyclesBefore = (CyclesMax / supplyFrequency) * supplyFrequency;
    supplyFrequency = frequency;
    // Also a refused request: the publication shows the frequency in force.
    BridgePublication* p = publication(QStringLiteral(".Setup.SupplyFrequency"));
    if (p && !linkedToASource(p))
        p->UpdateChanges(supplyFrequency, QVariant(), &ShowsTheValueInForce);
    if (!changed)
        return;
    const int cycles = (CyclesMax / supplyFrequency) * supplyFrequency;
    if (creatingSetting) {
        // At load the cycles are read before the frequency, yet were stored under it: cycles an
        // operator chose stay; only those that hold the default of the frequency assumed until
        // now (none stored, or one out of range) take the stored frequency's default.
        for (int k = 0; k < setSpeed.size(); ++k)
            if (setSpeed[k] == cyclesBefore)
                setSpeed[k] = cycles;
    }
    else {
        FillIntArray(setSpeed, cycles);
    }
    writeBack(QStringLiteral(".Setup.NbrPowerCycles"), setSpeed);
    writeBack(QStringLiteral(".Set.Speed"), setSpeed);
}

// A per-zone setting: converts every zone of the update range; a refused zone (outside the
// check, not a number, or a text that is none) keeps its value and the array in force is written
// back, so the publication never shows, or stores for the next load, a value the link does not use.
#define LVM_ZONE_SETTING(method, name, member, convert, accept)                                              \
    void VoithLvmInstance::method(TarnVArray values, int index, QVariant)                                    \
    {                                                                                                        \
        int from = 0, to = 0;                                                                                \
        if (!zoneRange(values, index, qMin(nbrZones, int(member.size())), from, to))                         \
            return;                                                                                          \
        LVM_TRIGGERED(#method);                                                                              \
        bool refused = false;                                                                                \
        bool notFinite = false;                                                                              \
        for (int k = from; k < to; ++k) {                                                                    \
            const QVariant& value = values[k - index];                                                       \
            bool ok = true;                                                                                  \
            const auto v = convert(value, ok);                                                               \
            if (ok && (accept)) {                                                                            \
                member[k] = v;                                                                               \
            }                                                                                                \
            else if (!ok && HoldsNonFinite(value)) {                                                         \
                if (!notFinite)                                                                              \
                    traceNotFinite("tarl::VoithLvmInstance::" #method, value, k);                            \
                notFinite = refused = true;                                                                  \
            }                                                                                                \
            else {                                                                                           \
                refused = true;                                                                              \
            }                                                                                                \
        }                                                                                                    \
        if (refused)                                                                                         \
            writeBack(QStringLiteral(name), member);                                                         \
    }

namespace {
double asDouble(const QVariant& v, bool& ok)
{
    double d = 0.0;
    ok = givenNumber(v) && ToFiniteReal(v, d);
    return d;
}
// A selector (the trigger delay's 0, 60 or 120 degrees, the rotation range that picks the
// rotation command) takes whole numbers only: Qt would round 0.6 onto the 60 degrees of 1.
int asWholeInt(const QVariant& v, bool& ok)
{
    int i = 0;
    ok = givenNumber(v) && ToWholeInt(v, i);
    return i;
}
// A disable or enable flag of NaN (false), infinity (true) or a text such as "no" (true) is
// refused as well.
bool asBool(const QVariant& v, bool& ok)
{
    QVariant flag = v;
    ok = given(v) && ConvertWithoutLoss(flag, QMetaType::Bool);
    return ok && flag.toBool();
}
} // namespace

LVM_ZONE_SETTING(UpdateActuatorModeDisable, ".Mode.ActuatorDisable", modeActuatorDisable, asBool, true)
LVM_ZONE_SETTING(UpdateSetWritePosition, ".Set.WritePosition", setWritePosition, asDouble, true)
LVM_ZONE_SETTING(UpdateSetLaggingMax, ".Set.LaggingMax", setLaggingMax, asDouble, v >= 0.0)
LVM_ZONE_SETTING(UpdateSetUseEncoder, ".Set.UseEncoder", setUseEncoder, asBool, true)
LVM_ZONE_SETTING(UpdateSetTemperatureLimit, ".Set.TemperatureLimit", setTemperatureLimit, asDouble, v > 0.0)
LVM_ZONE_SETTING(UpdateSetLvdtModeEnable, ".Set.LvdtModeEnable", setLvdtModeEnable, asBool, true)
LVM_ZONE_SETTING(UpdateSetDifferenceMax, ".Set.DifferenceMax", setDifferenceMax, asDouble, true)
LVM_ZONE_SETTING(UpdateSetRotationRange, ".Set.RotationRange", setRotationRange, asWholeInt, true)
LVM_ZONE_SETTING(UpdateSetTriggerDelay, ".Set.TriggerDelay", setTriggerDelay, asWholeInt, true)

void VoithLvmInstance::UpdateSetPosition(TarnVArray values, int index, QVariant)
{
    int from = 0, to = 0;
    if (!zoneRange(values, index, qMin(nbrZones, setPosition.size()), from, to))
        return;
    LVM_TRIGGERED("UpdateSetPosition");
    bool taken = false;
    bool refused = false;
    int notFinite = -1;
    {
        QWriteLocker locker(&setpointLock);
        for (int k = from; k < to; ++k) {
            double v = 0.0;
            if (givenNumber(values[k - index]) && ToFiniteReal(values[k - index], v)) {
                setPosition[k] = v;
                taken = true;
                if (!creatingSetting && k < setpointConfirmed.size())
                    setpointConfirmed[k] = true;
                // The operator's setpoint stands over the position the stop will leave.
                if (!creatingSetting && k < setpointFromNextRead.size())
                    setpointFromNextRead[k] = false;
            }
            else {
                refused = true;
                if (notFinite < 0 && HoldsNonFinite(values[k - index]))
                    notFinite = k;
            }
        }
    }
    if (notFinite >= 0)
        traceNotFinite("tarl::VoithLvmInstance::UpdateSetPosition", values[notFinite - index], notFinite);
    if (refused) {
        ZoneArray<double> inForce;
        {
            QReadLocker locker(&setpointLock);
            inForce = setPosition;
        }
        writeBack(QStringLiteral(".Set.Position"), inForce);
    }
    // A request that changed no setpoint gives the positioning nothing new to do.
    if (IsWylandSystem() && taken)
        WylandEventSequencer(8);
}

void VoithLvmInstance::UpdateSetCommand(TarnVArray values, int index, QVariant)
{
    int from = 0, to = 0;
    if (!zoneRange(values, index, qMin(nbrZones, setCommand.size()), from, to))
        return;
    LVM_TRIGGERED("UpdateSetCommand");
    const int replacement = IsWylandSystem() ? int(InvalidCommand) : int(ReadActuatorPosition);
    bool refused = false;
    bool notFinite = false;
    // The zones whose command this request gave: only these start anything. A refused value
    // leaves the command in force (or none), which was acted on when it was given.
    QVector<bool> taken(to > from ? to - from : 0, false);
    for (int k = from; k < to; ++k) {
        // Only a whole number is a command: Qt would round 6.6 to 7, the initialization.
        QVariant whole = values[k - index];
        const bool ok = givenNumber(values[k - index]) && ConvertWithoutLoss(whole, QMetaType::Int);
        const int v = ok ? whole.toInt() : 0;
        if (ok && commandAllowed(v)) {
            setCommand[k] = v;
            taken[k - from] = true;
        }
        else if (!given(values[k - index])) {
            // No command was given, not even the replacement: the command in force stays.
            refused = true;
        }
        else if (!ok && HoldsNonFinite(values[k - index])) {
            // Not even the replacement command: the command in force stays.
            if (!notFinite)
                traceNotFinite("tarl::VoithLvmInstance::UpdateSetCommand", values[k - index], k);
            notFinite = refused = true;
        }
        else {
            lvmTrace("tarl::VoithLvmInstance::UpdateSetCommand")
                << QStringLiteral("command %1 for actuator #%2 refused: not an operator command")
                       .arg(values[k - index].toString(), QString::number(k + 1));
            setCommand[k] = replacement;
            refused = true;
        }
    }
    if (refused)
        writeBack(QStringLiteral(".Set.Command"), setCommand);
    if (IsWylandSystem()) {
        if (taken.contains(true))
            WylandEventSequencer(7);
        return;
    }
    for (int k = from; k < to; ++k) {
        if (!taken[k - from] || setCommand[k] != InitializeActuator)
            continue;
        // Before its first poll the sequencer is still bringing the ring up (quiet, configuration,
        // firmware check, time-out reset). Sent to wait for the poll from there, it would leave
        // the firmware check unfinished, and every operator command waits for that; the command
        // stays in force and the first poll carries it out.
        if (sequencerStep < 6)
            continue;
        if (ballValveCalibrationValue > 0) {
            calibrationStep = 0;
            ballValveCalibrationMode = 2;
        }
        sequencerStep = 6;
        zoneCursor = 1;
        configurationZone = 0;
    }
}

void VoithLvmInstance::UpdateSetSpeedOrCycles(TarnVArray values, int index, QVariant)
{
    int from = 0, to = 0;
    if (!zoneRange(values, index, setSpeed.size(), from, to))
        return;
    LVM_TRIGGERED("UpdateSetSpeedOrCycles");
    const bool cycles = IsThermIrSystem();
    const char* method = "tarl::VoithLvmInstance::UpdateSetSpeedOrCycles";
    const QString name = cycles ? QStringLiteral(".Setup.NbrPowerCycles") : QStringLiteral(".Set.Speed");
    int notFinite = -1;
    QList<int> noNumber;
    for (int k = from; k < to; ++k) {
        const QVariant& value = values[k - index];
        if (notFinite < 0 && HoldsNonFinite(value)) {
            traceNotFinite(method, value, k);
            notFinite = k;
        }
        bool ok = false;
        if (cycles) {
            int v = 0;
            ok = givenNumber(value) && ToFiniteInt(value, v);
            if (ok)
                setSpeed[k] = v;
            if (setSpeed[k] < CyclesMin || setSpeed[k] > CyclesMax)
                setSpeed[k] = (CyclesMax / supplyFrequency) * supplyFrequency;
        }
        else {
            double v = 0.0;
            ok = givenNumber(value) && ToFiniteReal(value, v);
            if (ok)
                setSpeed[k] = roundToHundred(v);
            if (setSpeed[k] < SpeedMin || setSpeed[k] > SpeedMax)
                setSpeed[k] = SpeedDefault;
        }
        if (!ok)
            noNumber << k;
    }
    if (notFinite >= 0)
        writeBack(name, setSpeed);
    else
        for (int k : noNumber)
            writeBackZone(publication(name), setSpeed, k);
    if (cycles && !setSpeed.isEmpty())
        lvmTrace("tarl::VoithLvmInstance::UpdateSetSpeedOrCycles")
            << QStringLiteral("number of power cycles: %1").arg(setSpeed[0]);
}

void VoithLvmInstance::UpdateSetCalibrationSpeed(TarnVArray values, int index, QVariant)
{
    int from = 0, to = 0;
    if (!zoneRange(values, index, qMin(nbrZones, setInitSpeed.size()), from, to))
        return;
    LVM_TRIGGERED("UpdateSetCalibrationSpeed");
    int notFinite = -1;
    QList<int> noNumber;
    for (int k = from; k < to; ++k) {
        double v = 0.0;
        if (givenNumber(values[k - index]) && ToFiniteReal(values[k - index], v))
            setInitSpeed[k] = roundToHundred(v);
        else if (notFinite < 0 && HoldsNonFinite(values[k - index]))
            notFinite = k;
        else
            noNumber << k;
        if (setInitSpeed[k] < SpeedMin || setInitSpeed[k] > SpeedMax)
            setInitSpeed[k] = SpeedDefault;
    }
    if (notFinite >= 0) {
        traceNotFinite("tarl::VoithLvmInstance::UpdateSetCalibrationSpeed", values[notFinite - index], notFinite);
        writeBack(QStringLiteral(".Set.InitSpeed"), setInitSpeed);
    }
    else {
        for (int k : noNumber)
            writeBackZone(publication(QStringLiteral(".Set.InitSpeed")), setInitSpeed, k);
    }
}

void VoithLvmInstance::UpdateSetMotorCurrent(TarnVArray values, int index, QVariant)
{
    int from = 0, to = 0;
    if (!zoneRange(values, index, qMin(nbrZones, setMotorCurrent.size()), from, to))
        return;
    LVM_TRIGGERED("UpdateSetMotorCurrent");
    int notFinite = -1;
    QList<int> noNumber;
    for (int k = from; k < to; ++k) {
        double v = 0.0;
        if (givenNumber(values[k - index]) && ToFiniteReal(values[k - index], v))
            setMotorCurrent[k] = v;
        else if (notFinite < 0 && HoldsNonFinite(values[k - index]))
            notFinite = k;
        else
            noNumber << k;
        if (setMotorCurrent[k] < MotorCurrentMin || setMotorCurrent[k] > MotorCurrentMax)
            setMotorCurrent[k] = MotorCurrentMax;
    }
    if (notFinite >= 0) {
        traceNotFinite("tarl::VoithLvmInstance::UpdateSetMotorCurrent", values[notFinite - index], notFinite);
        writeBack(QStringLiteral(".Set.MotorCurrent"), setMotorCurrent);
    }
    else {
        for (int k : noNumber)
            writeBackZone(publication(QStringLiteral(".Set.MotorCurrent")), setMotorCurrent, k);
    }
}

} // namespace tarl
