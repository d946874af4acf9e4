// The actual-data publications of the LVM link: which exist for which actuator system, their
// change-only publishing at the end of each polling cycle, and the zone status that others
// may write.

#include "voithlvminstance.h"

#include "voithlvmtrace_p.h"

#include "bridge/bridgepublication.h"
#include "bridge/linkedsource.h"
#include "conversions/finitenumber.h"

namespace tarl {

namespace {

template <typename T> TarnVArray filled(int n, const T& value)
{
    TarnVArray v;
    v.resize(qMax(0, n));
    for (int i = 0; i < v.size(); ++i)
        v[i] = QVariant(value);
    return v;
}

} // namespace

// Another plug-in may write the actual data. QVariant takes the text "50" or the int 50 for the
// real 50.0, and an empty element for 0, so such a value would stay in the publication, in its
// own type or blank, as long as the actuator reports the same: only a value of the same type,
// and one that is there, is the same.
bool sameTypeAndValue(const QVariant& held, const QVariant& value)
{
    return !held.isNull() && held.userType() == value.userType() && VariantEqual(held, value);
}

BridgePublication* VoithLvmInstance::createActual(const QString& name, const TarnVArray& initial,
                                                  const QString& text)
{
    return createPublication(name, initial, text, true, false, 2, 3);
}

template <typename T>
void VoithLvmInstance::publishArray(const QString& name, const ZoneArray<T>& array, const QString& only)
{
    if (!only.isEmpty() && only != name)
        return;
    if (BridgePublication* p = publication(name))
        p->UpdateChanges(array, 0, 0, QVariant(QString()), 2, sameTypeAndValue);
}

template <typename T> void VoithLvmInstance::publishSingle(const QString& name, const T& value, const QString& only)
{
    if (!only.isEmpty() && only != name)
        return;
    if (BridgePublication* p = publication(name))
        p->UpdateChanges(value, QVariant(QString{}), sameTypeAndValue);
}

bool VoithLvmInstance::CreateActualPublications(int zones)
{
    nbrZones = zones;
    const int n = zones;
    const int system = actuatorSystem;
    const bool lvm = system >= UnknownSystem && system <= LCA5002Actuators;
    const QString act = QStringLiteral("Voith LVM actuator actual data: ");
    const QString vam = QStringLiteral("Voith VAM actuator actual data: ");
    // The link alone states its actuators' actual data. A value written from outside would
    // otherwise stand until the end of the next polling cycle, and for as long as the link is
    // down or the ring is being configured: shown as what the actuators reported.
    auto createActual = [this](const QString& name, const TarnVArray& initial, const QString& text) {
        BridgePublication* p = this->createActual(name, initial, text);
        if (p)
            connect(p, &Publication::RequestedUpdateCompleted, this, [this, name] { restateActual(name); });
        return p;
    };

    TarnVArray positions = filled(n, 0.0);
    if (simulationMode) {
        for (int i = 0; i < n && i < actPosition.size() && i < setPosition.size(); ++i) {
            actPosition[i] = setPosition[i];
            positions[i] = setPosition[i];
        }
    }
    createActual(QStringLiteral(".Act.Position"), positions, act + QStringLiteral("position feedback [%]"));
    FillZoneArray(shownPosition, n, 0.0);
    for (int i = 0; i < n; ++i)
        shownPosition[i] = positions[i].toDouble();
    FillZoneArray(shownRawPosition, n, 0.0);
    // The zone status takes writes from outside (UpdateActStatus).
    if (BridgePublication* p = this->createActual(QStringLiteral(".Act.Status"), filled(n, int(ActuatorStatusOK)),
                                                  act + QStringLiteral("actuator status")))
        connect(p, &Publication::RequestedUpdateCompleted, this, &VoithLvmInstance::UpdateActStatus);
    if (IsWylandSystem())
        createActual(QStringLiteral(".Act.NbrRetries"), filled(n, 0),
                     act + QStringLiteral("actuator number of positioning retries"));
    else if (!IsRackSystem())
        // The ring counts no retries and never writes its zeros again: a count written here by
        // anyone else would stand for good as the actuators' own.
        createPublication(QStringLiteral(".Act.NbrRetries"), filled(n, 0),
                          act + QStringLiteral("actuator number of positioning retries"), false, false, 2, 3);
    createActual(QStringLiteral(".Act.Temperature"), filled(n, 0.0),
                 act + QStringLiteral("temperature [deg C]"));
    createActual(QStringLiteral(".Act.RawPosition"), filled(n, 0.0),
                 act + QStringLiteral("raw feedback position [%]"));
    if (IsWylandSystem())
        return true;

    if (!IsThermIrSystem())
        createActual(QStringLiteral(".Act.InitStatus"), filled(n, int(InitStatusClear)),
                     act + QStringLiteral("initialization status"));
    createActual(QStringLiteral(".Act.StatusBits"), filled(n, 0),
                 act + QStringLiteral("status bits. Please see the appropriate documentation"));
    if (IsThermIrSystem())
        createActual(QStringLiteral(".Act.NbrPowerCycles"), filled(n, 0),
                     act + QStringLiteral("number of power cycles []"));
    else
        createActual(QStringLiteral(".Act.Speed"), filled(n, 0),
                     act + QStringLiteral("positioning speed [Hz]"));
    if (lvm) {
        createActual(QStringLiteral(".Act.LaggingMax"), filled(n, 0.0),
                     act + QStringLiteral("lagging limit during positioning [%]"));
        createActual(QStringLiteral(".Act.EncoderUsed"), filled(n, true),
                     act + QStringLiteral("encoder used for position feedbacks"));
        createActual(QStringLiteral(".Act.CurrentPhase1"), filled(n, 0.0),
                     act + QStringLiteral("motor current phase #1 [A]"));
        createActual(QStringLiteral(".Act.CurrentPhase2"), filled(n, 0.0),
                     act + QStringLiteral("motor current phase #2 [A]"));
    }
    createActual(QStringLiteral(".Act.Voltage"), filled(n, 0.0), act + QStringLiteral("supply voltage [V]"));
    if (lvm)
        createActual(QStringLiteral(".Act.TemperatureLimit"), filled(n, 0.0),
                     act + QStringLiteral("temperature limit [deg C]"));
    createActual(QStringLiteral(".Act.VersionROM"), filled(n, QStringLiteral("?.??")),
                 act + QStringLiteral("firmware version in ROM"));
    if (lvm)
        createActual(QStringLiteral(".Act.VersionRAM"), filled(n, QStringLiteral("?.??")),
                     act + QStringLiteral("firmware version in RAM"));
    createActual(QStringLiteral(".Act.SerialNumber"), filled(n, 0), act + QStringLiteral("serial number"));

    if (lvm) {
        createActual(QStringLiteral(".Act.ActuatorNumber"), filled(n, 0),
                     act + QStringLiteral("actuator number"));
        createActual(QStringLiteral(".Act.TimeCode"), filled(n, QStringLiteral("???????")),
                     act + QStringLiteral("manufacturing time code"));
        createActual(QStringLiteral(".Act.PositionOffsLow"), filled(n, 0.0),
                     act + QStringLiteral("position offset low end [%]"));
        createActual(QStringLiteral(".Act.PositionOffsHigh"), filled(n, 0.0),
                     act + QStringLiteral("position offset high end [%]"));
        createActual(QStringLiteral(".Act.PositionOffsBlock"), filled(n, 0.0),
                     act + QStringLiteral("position offset at mechanical block [%]"));
        createActual(QStringLiteral(".Act.ADConverterSlope"), filled(n, 0.0),
                     act + QStringLiteral("A/D converter slope"));
        createActual(QStringLiteral(".Act.ADConverterOffset"), filled(n, 0.0),
                     act + QStringLiteral("A/D converter offset"));
        if (absoluteMeasurement) {
            createActual(QStringLiteral(".Act.LvdtPosition"), filled(n, 0.0),
                         act + QStringLiteral("LVDT feedback position [%]"));
            createActual(QStringLiteral(".Act.LvdtRawPosition"), filled(n, 0.0),
                         act + QStringLiteral("LVDT raw feedback position []"));
            createActual(QStringLiteral(".Act.LvdtSlope"), filled(n, 0.0),
                         act + QStringLiteral("LVDT slope"));
            createActual(QStringLiteral(".Act.LvdtOffset"), filled(n, 0.0),
                         act + QStringLiteral("LVDT offset"));
            createActual(QStringLiteral(".Act.LvdtSetup"), filled(n, 0.0),
                         act + QStringLiteral("LVDT setup"));
        }
        if (system == SA20Actuators)
            createActual(QStringLiteral(".Act.RotationRange"), filled(n, 0),
                         act + QStringLiteral("rotation range [deg]"));
        return true;
    }

    if (system >= VAM_SprayActuators && system <= VAM_IRActautors) {
        createActual(QStringLiteral(".Act.OperationMode"), filled(1, 0),
                     vam + QStringLiteral("operation mode, 1 = manual (default), 2 = flexible"));
        createActual(QStringLiteral(".Act.CurrentSenseCycles"), filled(1, 0),
                     vam + QStringLiteral("current sense cycles"));
    }
    if (IsThermIrSystem()) {
        createActual(QStringLiteral(".Act.HeatingUpTime"), filled(1, 0),
                     vam + QStringLiteral("heating-up time of IR heaters [s]"));
        createActual(QStringLiteral(".Act.TriggerDelay"), filled(n, 0),
                     vam + QStringLiteral("trigger delay, 0 = 0 deg., 1 = 60 deg., 2 = 120 deg."));
        createActual(QStringLiteral(".Act.WaveRatio"), filled(n, 0.0), vam + QStringLiteral("wave ratio"));
        createActual(QStringLiteral(".Act.SupplyFrequency"), filled(n, 0),
                     act + QStringLiteral("supply frequency"));
    }
    createActual(QStringLiteral(".Act.BreakerTripped"), filled(1, true),
                 vam + QStringLiteral("breaker tripped"));
    createActual(QStringLiteral(".Act.BeamRetracted"), filled(1, true),
                 vam + QStringLiteral("beam retracted"));
    createActual(QStringLiteral(".Act.MasterStatus"), filled(nbrRacks, 0),
                 vam + QStringLiteral("master status"));
    createActual(QStringLiteral(".Act.MasterVersion"), filled(nbrRacks, QStringLiteral("?.??")),
                 vam + QStringLiteral("master version"));
    createActual(QStringLiteral(".Act.MasterSerialNbr"), filled(nbrRacks, 0),
                 vam + QStringLiteral("master serial number"));
    createActual(QStringLiteral(".Act.MasterRackType"), filled(nbrRacks, QStringLiteral("??")),
                 vam + QStringLiteral("master rack type"));
    return true;
}

void VoithLvmInstance::PublishActualData()
{
    for (int i = 0; i < nbrZones && i < actPosition.size(); ++i) {
        // An LVDT position the actuator never gave, or one worked out from an offset, slope and
        // setup it never gave, stands at a number nobody measured: until all are read the
        // zone's encoder position is its position, as without the LVDT mode.
        if (lvdtPositionKnown(i) && i < actLvdtPosition.size())
            actPosition[i] = actLvdtPosition[i];
        else if (actuatorSystem == VAM_ThermActuators && timeConstant >= 60)
            continue;
        else
            actPosition[i] = actRawPosition[i];
    }

    publishActualArrays(QString());
    // The alarms and the initialization status are published where they change; others may
    // write them as they may the other actual data. On a ring that stays healthy they change no
    // more, and what was written would stand for good: an alarm nobody raised, a real one
    // cleared, a zone shown configuring. Compared each cycle, they cost nothing while equal.
    publishInitStatus();
    publishArray(QStringLiteral(".AlarmData"), alarmData);
}

void VoithLvmInstance::publishActualArrays(const QString& only)
{
    publishArray(QStringLiteral(".Act.Position"), actPosition, only);
    publishArray(QStringLiteral(".Act.Status"), actStatus, only);
    publishArray(QStringLiteral(".Act.StatusBits"), actStatusBits, only);
    publishArray(IsThermIrSystem() ? QStringLiteral(".Act.NbrPowerCycles") : QStringLiteral(".Act.Speed"),
                 actSpeed, only);
    publishArray(QStringLiteral(".Act.LaggingMax"), actLaggingMax, only);
    publishArray(QStringLiteral(".Act.EncoderUsed"), actEncoderUsed, only);
    publishArray(QStringLiteral(".Act.CurrentPhase1"), actCurrentPhase1, only);
    publishArray(QStringLiteral(".Act.CurrentPhase2"), actCurrentPhase2, only);
    publishArray(QStringLiteral(".Act.Voltage"), actVoltage, only);
    publishArray(QStringLiteral(".Act.Temperature"), actTemperature, only);
    publishArray(QStringLiteral(".Act.TemperatureLimit"), actTemperatureLimit, only);
    publishArray(QStringLiteral(".Act.VersionROM"), actVersionROM, only);
    publishArray(QStringLiteral(".Act.VersionRAM"), actVersionRAM, only);
    publishArray(QStringLiteral(".Act.SerialNumber"), actSerialNumber, only);
    publishArray(QStringLiteral(".Act.ActuatorNumber"), actActuatorNumber, only);
    publishArray(QStringLiteral(".Act.TimeCode"), actTimeCode, only);
    publishArray(QStringLiteral(".Act.PositionOffsLow"), actPositionOffsLow, only);
    publishArray(QStringLiteral(".Act.PositionOffsHigh"), actPositionOffsHigh, only);
    publishArray(QStringLiteral(".Act.PositionOffsBlock"), actPositionOffsBlock, only);
    publishArray(QStringLiteral(".Act.ADConverterSlope"), actADConverterSlope, only);
    publishArray(QStringLiteral(".Act.ADConverterOffset"), actADConverterOffset, only);
    publishArray(QStringLiteral(".Act.RawPosition"), actRawPosition, only);
    publishArray(QStringLiteral(".Act.LvdtPosition"), actLvdtPosition, only);
    publishArray(QStringLiteral(".Act.LvdtRawPosition"), actLvdtRawPosition, only);
    publishArray(QStringLiteral(".Act.LvdtSlope"), actLvdtSlope, only);
    publishArray(QStringLiteral(".Act.LvdtOffset"), actLvdtOffset, only);
    publishArray(QStringLiteral(".Act.LvdtSetup"), actLvdtSetup, only);
    publishArray(QStringLiteral(".Act.RotationRange"), actRotationRange, only);
    publishSingle(QStringLiteral(".Act.OperationMode"), actOperationMode, only);
    publishSingle(QStringLiteral(".Act.CurrentSenseCycles"), actCurrentSenseCycles, only);
    publishSingle(QStringLiteral(".Act.HeatingUpTime"), actHeatingUpTime, only);
    publishArray(QStringLiteral(".Act.TriggerDelay"), actTriggerDelay, only);
    publishArray(QStringLiteral(".Act.WaveRatio"), actWaveRatio, only);
    publishArray(QStringLiteral(".Act.SupplyFrequency"), actSupplyFrequency, only);
    publishSingle(QStringLiteral(".Act.BreakerTripped"), actBreakerTripped, only);
    publishSingle(QStringLiteral(".Act.BeamRetracted"), actBeamRetracted, only);
    publishArray(QStringLiteral(".Act.MasterStatus"), actMasterStatus, only);
    publishArray(QStringLiteral(".Act.MasterVersion"), actMasterVersion, only);
    publishArray(QStringLiteral(".Act.MasterSerialNbr"), actMasterSerialNbr, only);
    publishArray(QStringLiteral(".Act.MasterRackType"), actMasterRackType, only);
}

void VoithLvmInstance::restateActual(const QString& name)
{
    BridgePublication* p = publication(name);
    // A publication linked to another plug-in's hands its requests on to that one and shows what
    // comes back; written here again it would go on to it at once, and back.
    if (!p || linkedToASource(p))
        return;
    if (name == QLatin1String(".Act.InitStatus"))
        publishInitStatus();
    else if (name == QLatin1String(".AlarmData"))
        publishArray(name, alarmData);
    else if (name == QLatin1String(".Act.NbrRetries"))
        publishArray(name, actNbrRetries);
    // A Wyland position list is shown only once its check sum matched: what was read since
    // stays unshown here too.
    else if (IsWylandSystem() && name == QLatin1String(".Act.Position"))
        publishArray(name, shownPosition);
    else if (IsWylandSystem() && name == QLatin1String(".Act.RawPosition"))
        publishArray(name, shownRawPosition);
    else
        publishActualArrays(name);
}

void VoithLvmInstance::UpdateActStatus(TarnVArray values, int index, QVariant)
{
    if (index < 0)
        return;
    lvmTrace("tarl::VoithLvmInstance::UpdateActStatus") << "update triggered..";
    // The publication took the request as it came: a code given as text or as a real is held in
    // that type until it is written back as the int it stands for.
    bool rewrite = false;
    const int end = int(qMin<qint64>(qint64(index) + values.size(), qMin(nbrZones, actStatus.size())));
    for (int i = index; i < end; ++i) {
        // Qt reads NaN as 0, the watchdog status, 2^32 + 3 as 3 and 2.6 as 3, each as a success;
        // an empty value (of the publication's own type) as 0 too, and a switch as 0 or 1: no
        // status code at all, yet the watchdog and running codes.
        int code = 0;
        const bool ok = !values[i - index].isNull() && values[i - index].userType() != QMetaType::Bool &&
                        tarl::ToWholeInt(values[i - index], code);
        // On the Wyland side a zone in a calibration run (6) is sent towards its end stop and one
        // calibrated (7) is preset to the open position: written here, either would move an
        // actuator or tell the master a position it is not at. Only the run itself sets them.
        const bool runState = IsWylandSystem() && (code == ActuatorStatusInit || code == ActuatorStatusNotUsed);
        if (ok && runState && code != actStatus[i]) {
            lvmTrace("tarl::VoithLvmInstance::UpdateActStatus")
                << QStringLiteral("status %1 of actuator #%2 refused: set by a calibration run alone")
                       .arg(code)
                       .arg(i + 1);
            rewrite = true;
        }
        else if (ok && code >= ActuatorStatusWatchdog && code <= ActuatorStatusLast) {
            actStatus[i] = code;
            rewrite |= values[i - index].userType() != QMetaType::Int;
        }
        else {
            lvmTrace("tarl::VoithLvmInstance::UpdateActStatus")
                << QStringLiteral("status %1 of actuator #%2 refused: no status code")
                       .arg(values[i - index].toString(), QString::number(i + 1));
            rewrite = true;
        }
    }
    if (!rewrite)
        return;
    if (BridgePublication* p = publication(QStringLiteral(".Act.Status")))
        p->UpdateChanges(actStatus, 0, 0, QVariant(QString()), 2, sameTypeAndValue);
}

} // namespace tarl
