// The setup, set and mode publications of the LVM link, and the end-of-cycle check that acts
// on disable-mode changes and shows what the link corrected.

#include "voithlvminstance.h"

#include "voithlvmtrace_p.h"

#include "bridge/bridgepublication.h"
#include "bridge/linkedsource.h"
#include "conversions/finitenumber.h"

#include <QtMath>

#include <cmath>
#include <cstdlib>

namespace tarl {

namespace {

// The power cycles of the therm/IR systems are whole mains periods below 256.
constexpr int PowerCyclesLimit = 255;

} // namespace

// Creates one setting and brings its current value into the link's members: after
// createPublication the slot is connected for later updates and then called once directly with the
// data the publication holds now. When createSetting returns, code further down may therefore read
// the member the slot fills. If the publication cannot be created, the result is null, the slot is
// not run and the member keeps the value it had.
BridgePublication* VoithLvmInstance::createSetting(const QString& name, TarnVArray defaults,
                                                   const QString& text, bool perZone, Slot slot)
{
    // The number of power cycles is passed with one default and perZone false, yet gets the
    // per-zone shape, because it shares its slot and the setSpeed array with the per-zone speed
    // setpoint.
    const bool perZoneShape = perZone || name == QLatin1String(".Setup.NbrPowerCycles");
    const int valueAction = name == QLatin1String(".Set.Command") ? 3 : 1;
    BridgePublication* p =
        createPublication(name, defaults, text, true, true, perZoneShape ? 2 : 1, valueAction);
    if (!p)
        return nullptr;
    // Both arrays have to be prepared for the current number of zones before the slot call below
    // works on the table, so nbrZones must be set before this setting is created.
    if (name == QLatin1String(".Setup.AddressTable")) {
        FillZoneArray(addressTable, nbrZones, 0);
        FillZoneArray(zoneOfAddress, nbrZones, 0);
    }
    // Without a slot nothing is connected or read here; the caller fetches the values itself, as
    // is done for the serial numbers.
    if (slot) {
        connect(p, &Publication::RequestedUpdateCompleted, this, slot);
        TarnVArray now;
        p->RequestData(now, 0, 0);
        // The flag is set only around this direct call, so code reached from the slot can tell the
        // first reading of a setting from a later update.
        creatingSetting = true;
        (this->*slot)(now, 0, QString());
        creatingSetting = false;
    }
    return p;
}

// Fills the array with normally distributed setpoints (Box-Muller method) around the middle of the
// position range. Sigma is a tenth of the range: for limits 0 and 100, half is 50, the middle 50
// and sigma 10. Both limits and positionSlope must have been read from their settings before.
void VoithLvmInstance::simulatedSetpoints(TarnVArray& values) const
{
    // The middle and the spread from halves: the range of the largest doubles is an infinity,
    // which would make every setpoint an infinity or NaN.
    const double half = positionMaximum / 2 - positionMinimum / 2;
    const double middle = positionMinimum / 2 + positionMaximum / 2;
    const double sigma = 0.2 * half;
    for (int i = 0; i < values.size(); ++i) {
        // The remainder is at most 32767, so u1 stays below 1 and the logarithm never sees 0. It
        // also bounds g to about 4.56, which is 0.91 of half the range after scaling, so a value
        // before rounding stays between the limits.
        const double u1 = double(std::rand() % 32768) / 32768.0;
        const double u2 = double(std::rand() % 32768) / 32768.0;
        const double g = std::sqrt(-2.0 * std::log(1.0 - u1)) * std::sin(2.0 * M_PI * u2);
        const double value = middle + sigma * g;
        // Rounded to a whole actuator step where the steps stay a number; scaled past the
        // largest double there is nothing to round to.
        const double rounded = std::floor(value * positionSlope + 0.5) / positionSlope;
        // With a slope of -40 a value of 10.01 becomes -400.4, is rounded to -400 and gives 10.0.
        // A slope of 0 would give 0 / 0, which is not finite either, so the unrounded value is
        // taken then too.
        values[i] = std::isfinite(rounded) ? rounded : value;
    }
}

// The comparison both write-back helpers hand to UpdateChanges. A held null does not count as
// showing the value, whatever VariantEqual would make of it, so an entry that was never filled
// differs even from 0 or false.
bool ShowsTheValueInForce(const QVariant& held, const QVariant& value)
{
    return !held.isNull() && VariantEqual(held, value);
}

// Written back only where the setting hands nothing on to a source (see linkedToASource).
template <typename T> void VoithLvmInstance::writeBack(const QString& name, const ZoneArray<T>& array)
{
    // Which settings exist depends on the actuator system, so a name without a publication is
    // passed over silently.
    BridgePublication* p = publication(name);
    if (p && !linkedToASource(p))
        p->UpdateChanges(array, 0, 0, QVariant(), 2, &ShowsTheValueInForce);
}

// The counterpart of writeBack for settings that hold one value for the whole link; the same two
// cases, no publication or a linked one, leave it without effect.
void VoithLvmInstance::writeBackSingle(const QString& name, const QVariant& value)
{
    BridgePublication* p = publication(name);
    if (!p || linkedToASource(p))
        return;
    TarnVArray v{value};
    p->UpdateChanges(v, 0, 0, QVariant(), 2, &ShowsTheValueInForce);
}

// Creates the settings that fit the actuator system, the common ones first, then returns early for
// each family that needs no more. The order matters: each createSetting call runs its slot, and
// later steps use the results. Simulation mode, slope and position limits must be in before the
// position setpoints are made up, and the absolute measurement flag before the LVDT settings are
// chosen.
bool VoithLvmInstance::CreateSetupPublications(int zones)
{
    nbrZones = zones;
    const int n = zones;
    const int system = actuatorSystem;
    const bool wyland = IsWylandSystem();
    // Both families are recognised by a range of enumerators, so they depend on the order of the
    // enumeration: a type inserted between the two ends joins the family and gets its settings.
    const bool lvm = system >= LVM46ModuleJet && system <= LCA5002Actuators;
    const bool vam911 = system >= VAM_SprayActuators && system <= VAM_IRActautors;
    auto perZone = [n](const QVariant& def) {
        TarnVArray v;
        v.resize(n);
        for (int i = 0; i < n; ++i)
            v[i] = def;
        return v;
    };
    auto single = [](const QVariant& def) { return TarnVArray{def}; };
    const QString setup = QStringLiteral("Voith LVM actuator setup data: ");

    // By default a zone's address is its own number, counted from 1: three zones get 1, 2 and 3.
    TarnVArray addresses;
    for (int i = 0; i < n; ++i)
        addresses.append(i + 1);
    createSetting(QStringLiteral(".Setup.AddressTable"), addresses,
                  setup + QStringLiteral("address assignment table"), true,
                  &VoithLvmInstance::UpdateSetupAddressTable);
    createSetting(QStringLiteral(".Setup.ActuatorAutoEnable"), single(actuatorAutoEnable),
                  setup + QStringLiteral("auto enable mode of actuators after positioning failure"), false,
                  &VoithLvmInstance::UpdateSetupActuatorAutoEnable);
    createSetting(QStringLiteral(".Setup.SimulationMode"), single(simulationMode),
                  setup + QStringLiteral("simulation mode for actuator communication"), false,
                  &VoithLvmInstance::UpdateSetupSimulationMode);
    // Shows the mode the slot actually left in the member, which may differ from the value the
    // publication held.
    writeBackSingle(QStringLiteral(".Setup.SimulationMode"), simulationMode);

    // The member has to be set before the call below, which takes its default from it. Set
    // afterwards, it would overwrite what the slot had just read.
    if (wyland)
        positionSlope = -40.0;
    createSetting(QStringLiteral(".Setup.PositionSlope"), single(positionSlope),
                  setup + QStringLiteral("slope for position scaling"), false,
                  &VoithLvmInstance::UpdateSetupPositionSlope);
    // Systems of neither kind keep the offset the member already has as their default.
    if (wyland)
        positionOffset = -100.0;
    else if (vam911)
        positionOffset = 0.0;
    createSetting(QStringLiteral(".Setup.PositionOffset"), single(positionOffset),
                  setup + QStringLiteral("offset for position scaling"), false,
                  &VoithLvmInstance::UpdateSetupPositionOffset);
    createSetting(QStringLiteral(".Setup.PositionDeadBand"), single(positionDeadBand),
                  setup + QStringLiteral("actuator position deadband"), false,
                  &VoithLvmInstance::UpdateSetupPositionDeadBand);
    if (vam911)
        positionDeltaMax = 100.0;
    createSetting(QStringLiteral(".Setup.PositionDeltaMax"), single(positionDeltaMax),
                  setup + QStringLiteral("actuator position maximum delta"), false,
                  &VoithLvmInstance::UpdateSetupPositionDeltaMax);
    if (!IsRackSystem())
        createSetting(QStringLiteral(".Setup.PositionNbrRetries"), single(positionNbrRetries),
                      setup + QStringLiteral("actuator position number of retries (default 5)"), false,
                      &VoithLvmInstance::UpdateSetupPositionNbrRetries);
    if (!wyland) {
        // Both defaults are kept aside because the slots of the two settings may overwrite the
        // members.
        const double minimumDefault = positionMinimum;
        const double maximumDefault = positionMaximum;
        createSetting(QStringLiteral(".Setup.PositionMinimum"), single(positionMinimum),
                      setup + QStringLiteral("minimum actuator position"), false,
                      &VoithLvmInstance::UpdateSetupPositionMinimum);
        createSetting(QStringLiteral(".Setup.PositionMaximum"), single(positionMaximum),
                      setup + QStringLiteral("maximum actuator position"), false,
                      &VoithLvmInstance::UpdateSetupPositionMaximum);
        // Runs after both limits are in, since the minimum is read while the maximum is still the
        // default; the pair can be looked at only now.
        checkStoredPositionRange(minimumDefault, maximumDefault);
    }
    if (lvm) {
        createSetting(QStringLiteral(".Setup.FirmwareFileName"), single(firmwareFileName),
                      setup + QStringLiteral("file name including an optional full path for the downloadable "
                                             "firmware file"),
                      false, &VoithLvmInstance::UpdateSetupFirmwareFileName);
        createSetting(QStringLiteral(".Setup.LrcBlockCheck"), single(lrcBlockCheck),
                      setup + QStringLiteral("enable LRC block check for actuator communication"), false,
                      &VoithLvmInstance::UpdateSetupLrcBlockCheck);
        createSetting(QStringLiteral(".Setup.DisableWritePosition"), single(disableWritePosition),
                      setup + QStringLiteral("disable writing position to actuator"), false,
                      &VoithLvmInstance::UpdateSetupDisableWritePosition);
        createSetting(QStringLiteral(".Setup.DistanceCheckActive"), single(distanceCheckActive),
                      setup +
                          QStringLiteral("distance check active, e.g. check the distance between adjacent "
                                         "actuators"),
                      false, &VoithLvmInstance::UpdateSetupDistanceCheckActive);
        createSetting(QStringLiteral(".Setup.BendingCheckActive"), single(bendingCheckActive),
                      setup +
                          QStringLiteral("bending check active, e.g. check the 2nd-order bending of adjacent "
                                         "actuators"),
                      false, &VoithLvmInstance::UpdateSetupBendingCheckActive);
        createSetting(QStringLiteral(".Setup.AbsoluteMeasurement"), single(absoluteMeasurement),
                      setup + QStringLiteral("absolute LVDT measurement of actuator positions"), false,
                      &VoithLvmInstance::UpdateSetupAbsoluteMeasurement);
        // The slot has just run, so it is the value read from the setting that decides here, not
        // the default. The same member decides on the LVDT mode and difference settings further
        // down.
        if (absoluteMeasurement)
            createSetting(QStringLiteral(".Setup.CommonLvdtSlope"), single(commonLvdtSlope),
                          setup + QStringLiteral("common LVDT slope for absolute position measurement"),
                          false, &VoithLvmInstance::UpdateSetupCommonLvdtSlope);
        createSetting(QStringLiteral(".Setup.PositionStepMax"), single(positionStepMax),
                      setup + QStringLiteral("maximum step distance while positioning [%]"), false,
                      &VoithLvmInstance::UpdateSetupPositionStepMax);
        createSetting(
            QStringLiteral(".Setup.EStopEnable"), single(eStopEnable),
            setup + QStringLiteral("enable E-stop (emergency-stop) mode, this is important for slice lip "
                                   "type actuators"),
            false, &VoithLvmInstance::UpdateSetupEStopEnable);
        createSetting(QStringLiteral(".Setup.HighTempHysteresis"), single(highTempHysteresis),
                      setup +
                          QStringLiteral("high temperature warning hysteresis, to avoid permanent toggling"),
                      false, &VoithLvmInstance::UpdateSetupHighTempHysteresis);
    }

    createSetting(QStringLiteral(".Mode.ActuatorDisable"), perZone(false),
                  QStringLiteral("Voith LVM actuator mode data: actuator disable mode"), true,
                  &VoithLvmInstance::UpdateActuatorModeDisable);
    // These are defaults for the publication; what the link works with is what the slot then puts
    // into setPosition.
    TarnVArray setpoints = perZone(0.0);
    if (simulationMode)
        simulatedSetpoints(setpoints);
    createSetting(QStringLiteral(".Set.Position"), setpoints, setup + QStringLiteral("position setpoint [%]"),
                  true, &VoithLvmInstance::UpdateSetPosition);
    // The slot has filled setPosition by now. Starting both targets from it means that a
    // comparison of target, last target and setpoint finds no difference at start. Both target
    // arrays must already be as long as setPosition.
    for (int i = 0; i < n && i < setPosition.size(); ++i) {
        targetPosition[i] = setPosition[i];
        lastTargetPosition[i] = setPosition[i];
    }
    if (!IsRackSystem())
        createSetting(QStringLiteral(".Set.WritePosition"), perZone(0.0),
                      setup + QStringLiteral("write position for calibration [%]"), true,
                      &VoithLvmInstance::UpdateSetWritePosition);
    // The enumerators are cast to int so that the variants hold plain integers.
    createSetting(QStringLiteral(".Set.Command"),
                  perZone(wyland ? int(InvalidCommand) : int(ReadActuatorPosition)),
                  setup + QStringLiteral("command"), true, &VoithLvmInstance::UpdateSetCommand);
    if (wyland)
        return true;

    if (IsThermIrSystem()) {
        // The integer division drops the incomplete part: a supply frequency of 50 gives 5 * 50 =
        // 250, one of 60 gives 4 * 60 = 240. The frequency is the divisor and must not be 0 here.
        createSetting(QStringLiteral(".Setup.NbrPowerCycles"),
                      single((PowerCyclesLimit / supplyFrequency) * supplyFrequency),
                      setup + QStringLiteral("number of power cycles []"), false,
                      &VoithLvmInstance::UpdateSetSpeedOrCycles);
        writeBack(QStringLiteral(".Setup.NbrPowerCycles"), setSpeed);
    }
    else {
        createSetting(QStringLiteral(".Set.Speed"), perZone(200),
                      setup + QStringLiteral("speed setpoint [Hz]"), true,
                      &VoithLvmInstance::UpdateSetSpeedOrCycles);
        writeBack(QStringLiteral(".Set.Speed"), setSpeed);
    }
    // The two LCD types are finished here, before the family check below can give them operation
    // mode or heater settings.
    if (system == VAM_LCD1Actuators || system == VAM_LCD2Actuators)
        return true;

    if (vam911) {
        const QString vam = QStringLiteral("Voith VAM actuator setup data: ");
        createSetting(QStringLiteral(".Setup.OperationMode"), single(operationMode),
                      vam + QStringLiteral("operation mode, 1 = manual (default), 2 = flexible"), false,
                      &VoithLvmInstance::UpdateSetupOperationMode);
        writeBackSingle(QStringLiteral(".Setup.OperationMode"), operationMode);
        createSetting(QStringLiteral(".Setup.CurrentSenseCycles"), single(currentSenseCycles),
                      vam + QStringLiteral("current sense cycles"), false,
                      &VoithLvmInstance::UpdateSetupCurrentSenseCycles);
        writeBackSingle(QStringLiteral(".Setup.CurrentSenseCycles"), currentSenseCycles);
        // Spray actuators need no mains or heating settings, so they leave before these are
        // created.
        if (system == VAM_SprayActuators)
            return true;
        createSetting(QStringLiteral(".Setup.SupplyFrequency"), single(supplyFrequency),
                      vam + QStringLiteral("supply frequency"), false,
                      &VoithLvmInstance::UpdateSetupSupplyFrequency);
        writeBackSingle(QStringLiteral(".Setup.SupplyFrequency"), supplyFrequency);
        createSetting(QStringLiteral(".Setup.HeatingUpTime"), single(heatingUpTime),
                      vam + QStringLiteral("heating-up time of IR heaters [s]"), false,
                      &VoithLvmInstance::UpdateSetupHeatingUpTime);
        writeBackSingle(QStringLiteral(".Setup.HeatingUpTime"), heatingUpTime);
        createSetting(QStringLiteral(".Setup.TimeConstant"), single(timeConstant),
                      vam + QStringLiteral("(thermal) time constant of ModuleTherm [s]"), false,
                      &VoithLvmInstance::UpdateSetupTimeConstant);
        writeBackSingle(QStringLiteral(".Setup.TimeConstant"), timeConstant);
        TarnVArray delays;
        // Groups of four neighbouring zones share a delay, and the groups take turns: zones 1 to 4
        // get 0, 5 to 8 get 1, 9 to 12 get 2, and 13 starts again with 0. This spreads the
        // triggering over the three angles.
        for (int i = 0; i < n; ++i)
            delays.append((i / 4) % 3);
        createSetting(QStringLiteral(".Set.TriggerDelay"), delays,
                      setup + QStringLiteral("trigger delay, 0 = 0 deg., 1 = 60 deg., 2 = 120 deg."), true,
                      &VoithLvmInstance::UpdateSetTriggerDelay);
        writeBack(QStringLiteral(".Set.TriggerDelay"), setTriggerDelay);
        return true;
    }

    createSetting(QStringLiteral(".Set.InitSpeed"), perZone(200),
                  setup + QStringLiteral("calibration speed setpoint [Hz]"), true,
                  &VoithLvmInstance::UpdateSetCalibrationSpeed);
    writeBack(QStringLiteral(".Set.InitSpeed"), setInitSpeed);
    createSetting(QStringLiteral(".Set.LaggingMax"), perZone(0.1),
                  setup + QStringLiteral("maximum lagging during positioning [%]"), true,
                  &VoithLvmInstance::UpdateSetLaggingMax);
    createSetting(QStringLiteral(".Set.UseEncoder"), perZone(true),
                  setup + QStringLiteral("use encoder for position feedback"), true,
                  &VoithLvmInstance::UpdateSetUseEncoder);
    createSetting(QStringLiteral(".Set.MotorCurrent"), perZone(100.0),
                  setup + QStringLiteral("motor current setpoint [%]"), true,
                  &VoithLvmInstance::UpdateSetMotorCurrent);
    writeBack(QStringLiteral(".Set.MotorCurrent"), setMotorCurrent);
    createSetting(QStringLiteral(".Set.TemperatureLimit"), perZone(55.0),
                  setup + QStringLiteral("maximum temperature limit [deg C]"), true,
                  &VoithLvmInstance::UpdateSetTemperatureLimit);
    // No slot is given, so createSetting connects nothing and the numbers are taken over once, in
    // the loop below.
    if (BridgePublication* p = createSetting(QStringLiteral(".Set.SerialNumber"), perZone(0),
                                             setup + QStringLiteral("serial number"), true, nullptr)) {
        TarnVArray now;
        p->RequestData(now, 0, 0);
        // A serial number decides which actuator gets which address: a stored value that is no
        // whole int (Qt would round a fraction or keep the low bits) counts as none known.
        for (int i = 0; i < now.size() && i < setSerialNumber.size(); ++i) {
            QVariant whole = now[i];
            // A stored 4711 is kept, while 12.5 becomes 0.
            setSerialNumber[i] = ConvertWithoutLoss(whole, QMetaType::Int) ? whole.toInt() : 0;
        }
    }
    if (absoluteMeasurement) {
        createSetting(QStringLiteral(".Set.LvdtModeEnable"), perZone(true),
                      setup + QStringLiteral("LVDT mode enable"), true,
                      &VoithLvmInstance::UpdateSetLvdtModeEnable);
        createSetting(QStringLiteral(".Set.DifferenceMax"), perZone(1.0),
                      setup + QStringLiteral("maximum difference LVDT/encoder [%]"), true,
                      &VoithLvmInstance::UpdateSetDifferenceMax);
    }
    if (system == SA20Actuators)
        createSetting(QStringLiteral(".Set.RotationRange"), perZone(0),
                      setup + QStringLiteral("rotation range [deg]"), true,
                      &VoithLvmInstance::UpdateSetRotationRange);
    return true;
}

// Called in the last step of each poll cycle. It compares the wanted disable mode of each zone
// with the one last acted on and handles the differences. An enable sends a status reset and then
// a status query; a disable sends nothing from here and is just recorded as applied.
void VoithLvmInstance::CheckUpdateSetupData()
{
    for (int i = 0; i < nbrZones && i < modeActuatorDisable.size() && i < modeDisableApplied.size() &&
                    i < modeEnableWaiting.size();
         ++i) {
        // This also ends a wait that has become pointless: if a missing zone was to be enabled and
        // is disabled again before it returns, both modes agree and no reset goes out.
        if (modeActuatorDisable[i] == modeDisableApplied[i]) {
            modeEnableWaiting[i] = false;
            continue;
        }
        const bool disabled = modeActuatorDisable[i];
        // A waiting zone comes through here in every cycle, so the flag keeps the trace to one
        // line per change.
        if (!modeEnableWaiting[i])
            lvmTrace("tarl::VoithLvmInstance::CheckUpdateSetupData")
                << QStringLiteral("received mode update for actuator #%1: %2")
                       .arg(i + 1)
                       .arg(disabled ? QStringLiteral("disable") : QStringLiteral("enable"));
        if (!disabled) {
            // A zone missing from the ring gets a presence query in place of its reset; the
            // enable stays to be acted on, so the reset goes out once the zone is found again.
            if (!ExecuteCommand(ResetActuatorStatus, i + 1)) {
                modeEnableWaiting[i] = true;
                // Leaving before modeDisableApplied is updated keeps the two modes different, and
                // that difference is what brings the zone back here in the next cycle.
                continue;
            }
            ExecuteCommand(ReadActuatorStatus, i + 1);
        }
        modeEnableWaiting[i] = false;
        modeDisableApplied[i] = disabled;
    }
    // Done after the loop and whether or not a mode changed, so corrections the link made to these
    // three arrays during the cycle become visible.
    writeBack(QStringLiteral(".Mode.ActuatorDisable"), modeActuatorDisable);
    writeBack(QStringLiteral(".Set.Position"), setPosition);
    writeBack(QStringLiteral(".Set.Command"), setCommand);
}

// Overwrites the existing entries and leaves the size alone, so an empty array stays empty.
void VoithLvmInstance::FillIntArray(ZoneArray<int>& array, int value)
{
    for (int i = 0; i < array.size(); ++i)
        array[i] = value;
}

// The body of writeBack is in this source file, so other source files can link only against the
// element types instantiated here. Using it there with another type needs another line.
template void VoithLvmInstance::writeBack<int>(const QString&, const ZoneArray<int>&);
template void VoithLvmInstance::writeBack<double>(const QString&, const ZoneArray<double>&);
template void VoithLvmInstance::writeBack<bool>(const QString&, const ZoneArray<bool>&);

} // namespace tarl
