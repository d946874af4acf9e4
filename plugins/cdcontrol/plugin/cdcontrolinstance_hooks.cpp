// The engine's results as publications. Every hook writes through the change-detecting writers,
// so an unchanged result publishes nothing; a publication that the start sequence has not made
// yet takes nothing, and the next change of the result is published as usual.

#include "cdcontrolinstance.h"

#include "cdcontrolpublication.h"
#include "cdcontrolpublishing.h"
#include "cdcontroltrace_p.h"

#include "algo/profilestatistics.h"

#include <QDateTime>

namespace cdcontrol {

namespace {

// Hooks of the control chain's later stages say when their publication is missing.
constexpr bool Report = true;
constexpr bool Silent = false;

QString hookHead(const char* hook)
{
    return tarl::TraceHead(hook);
}

void reportMissing(const char* hook)
{
    qCDebug(lcCdControl).noquote() << tarl::TraceHead(hook) + QStringLiteral("(): invalid publication");
}

int publishTyped(CdControlPublication* t, const DoubleArray& v, int index, int count)
{
    return PublishDoubleArray(t, v, index, count, QVariant(QString()), PublishChangedSpan);
}
int publishTyped(CdControlPublication* t, const IntArray& v, int index, int count)
{
    return PublishIntArray(t, v, index, count, QVariant(QString()), PublishChangedSpan);
}
int publishTyped(CdControlPublication* t, const BoolArray& v, int index, int count)
{
    return PublishBoolArray(t, v, index, count, QVariant(QString()), PublishChangedSpan);
}
int publishTyped(CdControlPublication* t, const DateTimeArray& v, int index, int count)
{
    return PublishDateTimeArray(t, v, index, count, QVariant(QString()), PublishChangedSpan);
}

// A result goes to its publication when that exists (a missing one is reported where the hook
// asks for it) and is logged when it changed the publication.
template <typename Publish, typename LogChange>
int publishLogged(CdControlPublication* target, const char* hook, bool missingReported, Publish publish,
                  LogChange logChange)
{
    if (!target) {
        if (missingReported)
            reportMissing(hook);
        return 0;
    }
    const int published = publish();
    if (published != 0)
        logChange(hookHead(hook));
    return published;
}

template <typename Scalar>
int publishScalar(CdControlPublication* target, Scalar value, const char* hook, bool missingReported,
                  int verboseLevel)
{
    return publishLogged(
        target, hook, missingReported, [&] { return UpdateIfChanged(target, value, QVariant(QString())); },
        [&](const QString& head) { LogScalarChange(head, value, verboseLevel, 1, 2); });
}

} // namespace

template <typename Array>
int CdControlInstance::publishArrayHook(CdControlPublication* target, const Array& values, int index,
                                        int count, const char* hook, bool missingReported)
{
    return publishLogged(
        target, hook, missingReported, [&] { return publishTyped(target, values, index, count); },
        [&](const QString& head) { LogArrayChange(head, values, VerboseLevel, 1, 2); });
}

int CdControlInstance::publishScalarHook(CdControlPublication* target, double value, const char* hook,
                                         bool missingReported)
{
    return publishScalar(target, value, hook, missingReported, VerboseLevel);
}

int CdControlInstance::publishScalarHook(CdControlPublication* target, int value, const char* hook,
                                         bool missingReported)
{
    return publishScalar(target, value, hook, missingReported, VerboseLevel);
}

int CdControlInstance::publishHistoryHook(CdControlPublication* target, const TarnVArray& values, int index,
                                          int count, int size, bool asDouble)
{
    if (!target || index < 0 || count < 0)
        return 0;
    // One whole row per call, zeros where nothing was given: the colour maps bound to a
    // history stack every row they receive, so a row is published even when unchanged.
    TarnVArray row;
    row.resize(qMax(0, size));
    const QVariant zero = asDouble ? QVariant(0.0) : QVariant(0);
    for (int i = 0; i < row.size(); ++i)
        row[i] = zero;
    for (int i = index; i < row.size() && i - index < values.size(); ++i)
        row[i] = values.at(i - index);
    return target->Update(row, 0, QVariant(QStringLiteral("publisher")));
}

int CdControlInstance::publishRowHook(CdControlPublication* target, const DoubleArray& values, int index,
                                      int count, int row, const char* hook)
{
    // The engine works on one of the six stored rows; the others stay as they are, so a row
    // outside the table takes nothing and values beyond the zones never reach the next row.
    constexpr int Rows = 6;
    if (row < 0 || row >= Rows || index < 0 || index >= NbrZones)
        return 0;
    if (count < 1 || count > values.size())
        count = values.size();
    count = qMin(count, NbrZones - index);
    if (count < 1)
        return 0;
    return publishArrayHook(target, values, index + NbrZones * row, count, hook, Silent);
}

int CdControlInstance::publishAdjustedHook(CdControlPublication* target, tarl::ProfileStatistics* statistics,
                                           const DoubleArray& values, int index, int count, const char* hook)
{
    if (!target || !statistics)
        return 0;
    const int published = publishTyped(target, values, index, count);
    // An unchanged adjusted profile is no new scan for the statistics.
    if (published == 0)
        return 0;
    TarnVArray profile;
    target->RequestData(profile, 0, 0);
    statistics->calculate2DStatistics(profile, CalculateAutoZonesPercent());
    LogArrayChange(hookHead(hook), values, VerboseLevel, 1, 2);
    return published;
}

#define CD_ARRAY_HOOK(Hook, Array, Target, Missing)                                                          \
    int CdControlInstance::Hook(const Array& values, int index, int count)                                   \
    {                                                                                                        \
        return publishArrayHook(pub.Target, values, index, count, "cdcontrol::CdControlInstance::" #Hook,    \
                                Missing);                                                                    \
    }
#define CD_SCALAR_HOOK(Hook, Type, Target, Missing)                                                          \
    int CdControlInstance::Hook(Type value)                                                                  \
    {                                                                                                        \
        return publishScalarHook(pub.Target, value, "cdcontrol::CdControlInstance::" #Hook, Missing);        \
    }

// The settings and inputs the engine works out or corrects (a gain reference taken from the profile
// level, bump-test databoxes moved by the correlation, the offsets of a new simulation, a flow
// ratio, the zone modes) may be linked by an installer to another plug-in's publication. Such a
// setting follows its source: the engine's value written into it would go on to the source, over
// the source's own value.
#define CD_SETTING_SCALAR_HOOK(Hook, Type, Target)                                                           \
    int CdControlInstance::Hook(Type value)                                                                  \
    {                                                                                                        \
        if (pub.Target && pub.Target->followsASource())                                                      \
            return 0;                                                                                        \
        return publishScalarHook(pub.Target, value, "cdcontrol::CdControlInstance::" #Hook, Silent);         \
    }
#define CD_SETTING_ARRAY_HOOK(Hook, Array, Target)                                                           \
    int CdControlInstance::Hook(const Array& values, int index, int count)                                   \
    {                                                                                                        \
        if (pub.Target && pub.Target->followsASource())                                                      \
            return 0;                                                                                        \
        return publishArrayHook(pub.Target, values, index, count, "cdcontrol::CdControlInstance::" #Hook,    \
                                Silent);                                                                     \
    }

// Zone centres that an installer linked to another plug-in's publication come from that source:
// the engine's own centres (a calculated mapping, the default put in place of an unset one, the
// centres in force after a refused write) would go on to the source, over its own values. They
// would also be in force unseen, the publication showing the source's: the centres it shows are
// taken back, and the engine's callers go on to the response and matrices with them.
int CdControlInstance::UpdateChangesCdControlMapping(const DoubleArray& values, int index, int count)
{
    if (pub.CdControlMapping && pub.CdControlMapping->followsASource()) {
        TarnVArray shown;
        pub.CdControlMapping->RequestData(shown, 0, 0);
        bool defaulted = false;
        TakeCdControlMappingValues(shown, 0, defaulted);
        return 0;
    }
    return publishArrayHook(pub.CdControlMapping, values, index, count,
                            "cdcontrol::CdControlInstance::UpdateChangesCdControlMapping", Silent);
}
CD_SCALAR_HOOK(UpdateChangesMachineTransportDelay, double, MachineTransportDelay, Silent)
CD_SETTING_SCALAR_HOOK(UpdateChangesMachineFlowRatioLcHc, double, MachineFlowRatioLcHc)
CD_SETTING_SCALAR_HOOK(UpdateChangesMachineFlowRatioReference, double, MachineFlowRatioReference)
CD_SETTING_SCALAR_HOOK(UpdateChangesActuatorGainReference, double, ActuatorGainReference)
CD_SETTING_SCALAR_HOOK(UpdateChangesDataboxPhysicalWidth, double, DataboxPhysicalWidth)
// Settings the engine moves itself: the correlation moves the bump-test databoxes, a new
// simulation clears its offsets. One that follows a source stays the source's, as the publication
// shows it: its binding takes that value back into force (for the databoxes, before the model is
// recalculated).
#define CD_FOLLOWED_SETTING_SCALAR_HOOK(Hook, Target, ...)                                                   \
    int CdControlInstance::Hook(double value)                                                                \
    {                                                                                                        \
        if (!(pub.Target && pub.Target->followsASource()))                                                   \
            return publishScalarHook(pub.Target, value, "cdcontrol::CdControlInstance::" #Hook, Silent);     \
        TarnVArray shown;                                                                                    \
        if (pub.Target->RequestData(shown, 0, 1) == 1)                                                       \
            __VA_ARGS__;                                                                                     \
        return 0;                                                                                            \
    }
CD_FOLLOWED_SETTING_SCALAR_HOOK(UpdateChangesBumpTestDataboxLow, BumpTestDataboxLow,
                                UpdateBumpTestDataboxLow(PLUGINID(-1), TARNID(-1), shown, 0, 1, QVariant()))
CD_FOLLOWED_SETTING_SCALAR_HOOK(UpdateChangesBumpTestDataboxHigh, BumpTestDataboxHigh,
                                UpdateBumpTestDataboxHigh(PLUGINID(-1), TARNID(-1), shown, 0, 1, QVariant()))
CD_FOLLOWED_SETTING_SCALAR_HOOK(UpdateChangesSimulationLowerOffset, SimulationLowerOffset,
                                UpdateSimulationLowerOffset(shown, 0, QVariant()))
CD_FOLLOWED_SETTING_SCALAR_HOOK(UpdateChangesSimulationUpperOffset, SimulationUpperOffset,
                                UpdateSimulationUpperOffset(shown, 0, QVariant()))
CD_ARRAY_HOOK(UpdateChangesActuatorResponseStats, DoubleArray, ActuatorResponseStats, Silent)
CD_ARRAY_HOOK(UpdateChangesActuatorResponseArray, DoubleArray, ActuatorResponseArray, Silent)
CD_ARRAY_HOOK(UpdateChangesActuatorResponseSum, DoubleArray, ActuatorResponseSum, Silent)
CD_ARRAY_HOOK(UpdateChangesActuatorResponseDiff, DoubleArray, ActuatorResponseDiff, Silent)
CD_ARRAY_HOOK(UpdateChangesShrinkageProfileStats, DoubleArray, ShrinkageProfileStats, Silent)
CD_ARRAY_HOOK(UpdateChangesShrinkageProfileArray, DoubleArray, ShrinkageProfileArray, Silent)
CD_ARRAY_HOOK(UpdateChangesActuatorSetpointStats, DoubleArray, ActuatorSetpointStats, Silent)
CD_ARRAY_HOOK(UpdateChangesActuatorSetpointArray, DoubleArray, ActuatorSetpointArray, Silent)
CD_ARRAY_HOOK(UpdateChangesActuatorSetpointRealStats, DoubleArray, ActuatorSetpointRealStats, Silent)
CD_ARRAY_HOOK(UpdateChangesActuatorSetpointRealArray, DoubleArray, ActuatorSetpointRealArray, Silent)
CD_ARRAY_HOOK(UpdateChangesActuatorFeedbackRealStats, DoubleArray, ActuatorFeedbackRealStats, Silent)
// Real feedbacks are written here only by simulated actuators. Linked to the driver's publication
// they are what the driver measured: a simulated position would go on into it, over the driver's.
CD_SETTING_ARRAY_HOOK(UpdateChangesActuatorFeedbackRealArray, DoubleArray, ActuatorFeedbackRealArray)
CD_ARRAY_HOOK(UpdateChangesActuatorFeedbackStats, DoubleArray, ActuatorFeedbackStats, Silent)
CD_ARRAY_HOOK(UpdateChangesActuatorFeedbackArray, DoubleArray, ActuatorFeedbackArray, Silent)
CD_ARRAY_HOOK(UpdateChangesActuatorSliceLipGeometry, DoubleArray, ActuatorSliceLipGeometry, Silent)
CD_ARRAY_HOOK(UpdateChangesActuatorSliceLipBending, DoubleArray, ActuatorSliceLipBending, Silent)
CD_ARRAY_HOOK(UpdateChangesActuatorZoneStatus, IntArray, ActuatorZoneStatus, Silent)
CD_ARRAY_HOOK(UpdateChangesActuatorZoneInLocal, BoolArray, ActuatorZoneInLocal, Silent)
// Zone modes that follow a source (a panel of the mill's system) are that source's: a mode the
// impact system changed would go on to it, and left unpublished it would be in force unseen (a
// zone shown in auto that the control no longer moves). The modes shown are taken back, and with
// them the impact system's manual flags.
int CdControlInstance::UpdateChangesActuatorZoneMode(const IntArray& values, int index, int count)
{
    if (pub.ActuatorZoneMode && pub.ActuatorZoneMode->followsASource()) {
        TarnVArray shown;
        if (pub.ActuatorZoneMode->RequestData(shown, 0, 0) > 0)
            UpdateActuatorZoneMode(shown, 0, QVariant());
        return 0;
    }
    return publishArrayHook(pub.ActuatorZoneMode, values, index, count,
                            "cdcontrol::CdControlInstance::UpdateChangesActuatorZoneMode", Silent);
}
CD_ARRAY_HOOK(UpdateChangesActuatorStoredSetpointStats, DoubleArray, ActuatorStoredSetpointStats, Silent)
// The simulated scans go into the raw profiles as a scanner's would. A raw profile linked to a real
// scanner's publication is that scanner's measurement: a simulated scan written into it would go on
// to the scanner's publication, over what it measured, for every other plug-in that reads it.
CD_SETTING_ARRAY_HOOK(UpdateChangesScannerProfileRawArray, DoubleArray, ScannerProfileRawArray)
CD_SETTING_ARRAY_HOOK(UpdateChangesScannerProfile2RawArray, DoubleArray, ScannerProfile2RawArray)
CD_ARRAY_HOOK(UpdateChangesScannerProfileStats, DoubleArray, ScannerProfileStats, Silent)
CD_ARRAY_HOOK(UpdateChangesScannerProfileArray, DoubleArray, ScannerProfileArray, Silent)
CD_ARRAY_HOOK(UpdateChangesFilteredProfileStats, DoubleArray, FilteredProfileStats, Silent)
CD_ARRAY_HOOK(UpdateChangesFilteredProfileArray, DoubleArray, FilteredProfileArray, Silent)
CD_ARRAY_HOOK(UpdateChangesMappedProfileStats, DoubleArray, MappedProfileStats, Silent)
CD_ARRAY_HOOK(UpdateChangesMappedProfileArray, DoubleArray, MappedProfileArray, Silent)
CD_ARRAY_HOOK(UpdateChangesMappedErrorProfileStats, DoubleArray, MappedErrorProfileStats, Silent)
CD_ARRAY_HOOK(UpdateChangesMappedErrorProfileArray, DoubleArray, MappedErrorProfileArray, Silent)
CD_ARRAY_HOOK(UpdateChangesMappedTargetProfileStats, DoubleArray, MappedTargetProfileStats, Silent)
CD_ARRAY_HOOK(UpdateChangesCdControlTargetProfileStats, DoubleArray, CdControlTargetProfileStats, Silent)
CD_ARRAY_HOOK(UpdateChangesCdControlErrorProfileStats, DoubleArray, CdControlErrorProfileStats, Silent)
CD_ARRAY_HOOK(UpdateChangesCdControlErrorProfileArray, DoubleArray, CdControlErrorProfileArray, Report)
CD_ARRAY_HOOK(UpdateChangesCdControlPositionDeltaStats, DoubleArray, CdControlPositionDeltaStats, Report)
CD_ARRAY_HOOK(UpdateChangesCdControlPositionDeltaArray, DoubleArray, CdControlPositionDeltaArray, Report)
CD_ARRAY_HOOK(UpdateChangesCdControlRemainingErrorStats, DoubleArray, CdControlRemainingErrorStats, Report)
CD_ARRAY_HOOK(UpdateChangesCdControlRemainingErrorArray, DoubleArray, CdControlRemainingErrorArray, Report)
CD_ARRAY_HOOK(UpdateChangesCdControlModelDeltaStats, DoubleArray, CdControlModelDeltaStats, Report)
CD_ARRAY_HOOK(UpdateChangesCdControlModelDeltaArray, DoubleArray, CdControlModelDeltaArray, Report)
CD_ARRAY_HOOK(UpdateChangesCdControlModelDeltaFiltered, DoubleArray, CdControlModelDeltaFiltered, Report)
CD_ARRAY_HOOK(UpdateChangesCdControlSensorDeltaStats, DoubleArray, CdControlSensorDeltaStats, Report)
CD_ARRAY_HOOK(UpdateChangesCdControlSensorDeltaArray, DoubleArray, CdControlSensorDeltaArray, Report)
CD_ARRAY_HOOK(UpdateChangesCdControlSensorDeltaFiltered, DoubleArray, CdControlSensorDeltaFiltered, Report)
CD_ARRAY_HOOK(UpdateChangesCdControlCorrelationWeightArray, DoubleArray, CdControlCorrelationWeightArray,
              Report)
CD_ARRAY_HOOK(UpdateChangesCdControlCorrelationCoeff, DoubleArray, CdControlCorrelationCoeff, Report)
CD_ARRAY_HOOK(UpdateChangesCdControlCorrelationTrendTime, DateTimeArray, CdControlCorrelationTrendTime,
              Report)
CD_ARRAY_HOOK(UpdateChangesCdControlCorrelationTrendCoeff, DoubleArray, CdControlCorrelationTrendCoeff,
              Report)
CD_ARRAY_HOOK(UpdateChangesCdControlCorrelationTrendLowerRaw, DoubleArray, CdControlCorrelationTrendLowerRaw,
              Report)
CD_ARRAY_HOOK(UpdateChangesCdControlCorrelationTrendLower, DoubleArray, CdControlCorrelationTrendLower,
              Report)
CD_ARRAY_HOOK(UpdateChangesCdControlCorrelationTrendUpperRaw, DoubleArray, CdControlCorrelationTrendUpperRaw,
              Report)
CD_ARRAY_HOOK(UpdateChangesCdControlCorrelationTrendUpper, DoubleArray, CdControlCorrelationTrendUpper,
              Report)
CD_SCALAR_HOOK(UpdateChangesCdControlCounter, int, CdControlCounter, Report)
CD_SCALAR_HOOK(UpdateChangesCdControlAdaptiveGain, double, CdControlAdaptiveGain, Report)
CD_ARRAY_HOOK(UpdateChangesImpactFeedbacks, DoubleArray, ImpactFeedbacks, Report)
CD_ARRAY_HOOK(UpdateChangesImpactSetpoints, DoubleArray, ImpactSetpoints, Report)
CD_ARRAY_HOOK(UpdateChangesImpactZoneModes, BoolArray, ImpactZoneModes, Report)

#undef CD_ARRAY_HOOK
#undef CD_SCALAR_HOOK
#undef CD_SETTING_ARRAY_HOOK
#undef CD_SETTING_SCALAR_HOOK

// A databox target an installer linked to another plug-in's publication (the mill's own target)
// is that source's. A target spread from the table (a row written or selected, cleared or
// sampled) would go on to the source, over its own target, and without it stand in force unseen
// behind the target shown: the target shown is taken back, and no new target was published.
int CdControlInstance::UpdateChangesCdControlTargetProfileArray(const DoubleArray& values, int index, int count)
{
    CdControlPublication* target = pub.CdControlTargetProfileArray;
    if (target && target->followsASource()) {
        TarnVArray shown;
        if (target->RequestData(shown, 0, 0) > 0)
            CheckCdControlTargetProfileArray(shown, 0);
        return 0;
    }
    return publishArrayHook(target, values, index, count,
                            "cdcontrol::CdControlInstance::UpdateChangesCdControlTargetProfileArray", Silent);
}

int CdControlInstance::UpdateChangesActuatorFeedbackHistory(const TarnVArray& values, int index, int count)
{
    return publishHistoryHook(pub.ActuatorFeedbackHistory, values, index, count, NbrZones, true);
}

int CdControlInstance::UpdateChangesActuatorStatusHistory(const TarnVArray& values, int index, int count)
{
    return publishHistoryHook(pub.ActuatorStatusHistory, values, index, count, NbrZones, false);
}

int CdControlInstance::UpdateChangesActuatorModeHistory(const TarnVArray& values, int index, int count)
{
    return publishHistoryHook(pub.ActuatorModeHistory, values, index, count, NbrZones, false);
}

int CdControlInstance::UpdateChangesScannerProfileHistory(const TarnVArray& values, int index, int count)
{
    return publishHistoryHook(pub.ScannerProfileHistory, values, index, count, NbrDataboxes, true);
}

int CdControlInstance::UpdateChangesMappedProfileHistory(const TarnVArray& values, int index, int count)
{
    return publishHistoryHook(pub.MappedProfileHistory, values, index, count, NbrZones, true);
}

int CdControlInstance::UpdateChangesActuatorStoredSetpointArray(const DoubleArray& values, int index,
                                                                int count)
{
    return publishRowHook(pub.ActuatorStoredSetpointArray, values, index, count, ActuatorStoredSetpointIndex,
                          "cdcontrol::CdControlInstance::UpdateChangesActuatorStoredSetpointArray");
}

int CdControlInstance::UpdateChangesMappedTargetProfileArray(const DoubleArray& values, int index, int count)
{
    return publishRowHook(pub.MappedTargetProfileArray, values, index, count, MappedTargetProfileIndex,
                          "cdcontrol::CdControlInstance::UpdateChangesMappedTargetProfileArray");
}

int CdControlInstance::UpdateChangesScannerProfileAdjusted(const DoubleArray& values, int index, int count)
{
    return publishAdjustedHook(pub.ScannerProfileAdjusted, ScannerProfileStatistics, values, index, count,
                               "cdcontrol::CdControlInstance::UpdateChangesScannerProfileAdjusted");
}

int CdControlInstance::UpdateChangesMappedProfileAdjusted(const DoubleArray& values, int index, int count)
{
    return publishAdjustedHook(pub.MappedProfileAdjusted, MappedProfileStatistics, values, index, count,
                               "cdcontrol::CdControlInstance::UpdateChangesMappedProfileAdjusted");
}

int CdControlInstance::UpdateChangesImpactZoneStatus(const IntArray& values, int index, int count)
{
    return publishLogged(
        pub.ImpactZoneStatus, "cdcontrol::CdControlInstance::UpdateChangesImpactZoneStatus", Silent,
        [&] {
            // Any status bit set counts as a failed zone for the impact display.
            BoolArray failed;
            failed.resize(values.size());
            for (int i = 0; i < values.size(); ++i)
                failed[i] = values.at(i) != 0;
            return publishTyped(pub.ImpactZoneStatus, failed, index, count);
        },
        [&](const QString& head) { LogArrayChange(head, values, VerboseLevel, 1, 2); });
}

} // namespace cdcontrol
