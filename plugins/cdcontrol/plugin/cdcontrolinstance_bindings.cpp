// Bindings of the instance's publications. Settings are taken into the engine here (a single
// value at index 0, converted; arrays whole), which is what the start sequence needs to hand the
// restored values on. Their range checks, write-backs and follow-up computations, the input
// checks of the actual data, the timers, the link watchdogs and the reel statistics are not in
// place yet: those slots are connected with their final signatures and do nothing so far.

#include "cdcontrolinstance.h"

#include <QVariant>

namespace cdcontrol {

namespace {

// The takeValue overloads are chosen by the type of the engine field, so the macros below need no
// type argument. Because the field is bound as a non-const reference, its type has to match an
// overload exactly: an unsigned or enum field does not compile until an overload for it is added.
// The result tells whether the field was written.
bool takeValue(const QVariant& v, int& field)
{
    bool ok = false;
    // Convert into a local first, because toInt returns 0 on failure. Writing straight into the
    // field would replace a good setting with 0 whenever a text such as "abc" or an invalid
    // variant arrives.
    const int x = v.toInt(&ok);
    // Only a successful conversion touches the field: with 40 stored, "55" makes it 55, while
    // "abc" leaves it at 40 and yields false.
    if (ok)
        field = x;
    return ok;
}

// Same contract as the int overload: on failure the old value stays. No range check happens here,
// so whatever converts is stored as it is.
bool takeValue(const QVariant& v, double& field)
{
    bool ok = false;
    // Text is parsed by the rules of the C locale, whatever the user's locale is: "1.25" converts,
    // "1,25" does not and leaves the field alone.
    const double x = v.toDouble(&ok);
    if (ok)
        field = x;
    return ok;
}

// Needed for 64-bit fields, as these cannot bind to the int overload and may hold more than it can
// carry: 4000000000 fits here but exceeds a 32-bit int. A failed conversion keeps the old value,
// as for the other numbers.
bool takeValue(const QVariant& v, quint64& field)
{
    bool ok = false;
    const quint64 x = v.toULongLong(&ok);
    if (ok)
        field = x;
    return ok;
}

// Unlike the numeric overloads, this one has no failure path and overwrites the field on every
// call.
bool takeValue(const QVariant& v, bool& field)
{
    // toBool reports no error. Non-zero numbers give true; an empty text, "0" and "false" give
    // false, and other texts give true. An invalid variant gives false, so it resets the flag
    // instead of keeping it.
    field = v.toBool();
    return true;
}

// Also writes unconditionally: a variant that cannot be turned into text yields an empty string,
// which replaces the old text. Callers cannot tell this case from a text that really is empty,
// since the result is true either way.
bool takeValue(const QVariant& v, QString& field)
{
    field = v.toString();
    return true;
}

// Replaces a whole array field by a published one, converting element by element through the
// takeValue overload for the array's value_type. The overloads have to stay above this template:
// for built-in element types such as int, the call is resolved only among those declared before
// it, so one added further down would not be found.
template <typename Array> void takeArray(const TarnVArray& values, int index, Array& field)
{
    // Only an update that starts at element 0 is taken. One that starts further in is ignored as a
    // whole, because the resize below would otherwise cut the field to the length of that part and
    // store its elements at the wrong places.
    if (index != 0)
        return;
    // The field takes the length of the publication, shorter or longer than before, and an empty
    // publication empties it. Code that indexes the field therefore has to go by its current size.
    field.resize(values.size());
    for (int i = 0; i < values.size(); ++i) {
        // A fresh, value-initialised element on each pass (0, false or an empty string) keeps a
        // failed conversion from repeating its neighbour.
        auto element = typename Array::value_type();
        // The result is deliberately of no consequence here: an element that does not convert
        // becomes the default and does not keep its old value, unlike a single setting. For a
        // double array, "1.5", "x", "3" ends up as 1.5, 0, 3, so later elements keep their
        // positions.
        takeValue(values.at(i), element);
        field[i] = element;
    }
}

} // namespace

// Defines the complete slot, which is why the uses carry no semicolon. Slot and Field are separate
// because the names do not always correspond: UpdateEdgeActuatorNbrPerSide fills
// EdgeZoneNbrPerSide. The publication must hold exactly one value at index 0; anything else,
// including an empty one, is ignored. The result of takeValue is dropped, so a number that does
// not convert silently leaves the previous setting in force.
#define CD_TAKE_R(Slot, Field)                                                                                     \
    void CdControlInstance::Slot(const TarnVArray& values, int index, const QVariant& userData)                    \
    {                                                                                                              \
        Q_UNUSED(userData)                                                                                         \
        if (index == 0 && values.size() == 1)                                                                      \
            takeValue(values.at(0), Field);                                                                        \
    }
// For slots declared with the longer signature, where the number of changed elements comes
// separately in count. The test is on count and not on the array size: with index 0 and count 1,
// the first element is taken even if values holds more. The isEmpty test guards at(0), which must
// not be called on an empty array. Plugin and entry are not looked at, so the field is set the
// same way whichever source sent the value.
#define CD_TAKE_N(Slot, Field)                                                                                     \
    void CdControlInstance::Slot(PLUGINID plugin, TARNID entry, const TarnVArray& values, int index, int count,   \
                                 const QVariant& userData)                                                         \
    {                                                                                                              \
        Q_UNUSED(plugin)                                                                                           \
        Q_UNUSED(entry)                                                                                            \
        Q_UNUSED(userData)                                                                                         \
        if (index == 0 && count == 1 && !values.isEmpty())                                                         \
            takeValue(values.at(0), Field);                                                                        \
    }
// Index handling and resizing are left to takeArray, so there is no size condition here: an empty
// publication passes through and clears the field.
#define CD_TAKE_ARRAY_R(Slot, Field)                                                                               \
    void CdControlInstance::Slot(const TarnVArray& values, int index, const QVariant& userData)                    \
    {                                                                                                              \
        Q_UNUSED(userData)                                                                                         \
        takeArray(values, index, Field);                                                                           \
    }
// The suffix picks the signature, R for the short and N for the long one, and has to agree with
// the declaration in the class; otherwise the definition matches no member and does not compile.
// When a slot moves from this macro to a CD_TAKE one, the suffix stays the same.
#define CD_PENDING_R(Slot)                                                                                         \
    void CdControlInstance::Slot(const TarnVArray& values, int index, const QVariant& userData)                    \
    {                                                                                                              \
        Q_UNUSED(values)                                                                                           \
        Q_UNUSED(index)                                                                                            \
        Q_UNUSED(userData)                                                                                         \
    }
// Long-signature counterpart of CD_PENDING_R. An update arriving here is dropped and changes no
// field, so no other code can count on engine data having followed that publication. All five
// macros are undefined after the last binding, so new bindings belong above that point.
#define CD_PENDING_N(Slot)                                                                                         \
    void CdControlInstance::Slot(PLUGINID plugin, TARNID entry, const TarnVArray& values, int index, int count,   \
                                 const QVariant& userData)                                                         \
    {                                                                                                              \
        Q_UNUSED(plugin)                                                                                           \
        Q_UNUSED(entry)                                                                                            \
        Q_UNUSED(values)                                                                                           \
        Q_UNUSED(index)                                                                                            \
        Q_UNUSED(count)                                                                                            \
        Q_UNUSED(userData)                                                                                         \
    }

// ---- Setup bindings.
CD_TAKE_R(UpdateVerboseLevel, VerboseLevel)
CD_TAKE_R(UpdateMachineWebLength, MachineWebLength)
CD_TAKE_R(UpdateMachineFlowRatioCalcMode, MachineFlowRatioCalcMode)
CD_TAKE_N(UpdateMachineFlowRatioReference, MachineFlowRatioReference)
CD_TAKE_R(UpdateBumpTestZoneLow, BumpTestZoneLow)
CD_TAKE_R(UpdateBumpTestZoneHigh, BumpTestZoneHigh)
CD_TAKE_N(UpdateBumpTestDataboxLow, BumpTestDataboxLow)
CD_TAKE_N(UpdateBumpTestDataboxHigh, BumpTestDataboxHigh)
CD_TAKE_R(UpdateActuatorRelativeGain, ActuatorRelativeGain)
CD_TAKE_N(UpdateActuatorGainReference, ActuatorGainReference)
CD_TAKE_R(UpdateActuatorResponseWidth, ActuatorResponseWidth)
CD_TAKE_R(UpdateActuatorResponseMode, ActuatorResponseMode)
CD_TAKE_R(UpdateActuatorPhysicalWidth, ActuatorPhysicalWidth)
CD_TAKE_R(UpdateDataboxPhysicalWidth, DataboxPhysicalWidth)
CD_TAKE_R(UpdateEdgeActuatorWidthPercent, EdgeZoneWidthPercent)
CD_TAKE_R(UpdateEdgeActuatorNbrPerSide, EdgeZoneNbrPerSide)
CD_TAKE_R(UpdateShrinkageOrder, ShrinkageOrder)
CD_TAKE_R(UpdateShrinkageEdges, ShrinkageEdges)
CD_TAKE_ARRAY_R(UpdateNbrGradeModels, NbrGradeModels)
CD_TAKE_ARRAY_R(UpdateGradeCodeTable, GradeCodeTable)
CD_TAKE_ARRAY_R(UpdateGradeEnableModels, GradeEnableModels)
CD_TAKE_ARRAY_R(UpdateGradeGeneralTable, GradeGeneralTable)
CD_TAKE_ARRAY_R(UpdateGradeResponseTable, GradeResponseTable)
CD_TAKE_ARRAY_R(UpdateGradeMappingTable, GradeMappingTable)
CD_TAKE_ARRAY_R(UpdateGradeGeneralModel, GradeGeneralModel)
CD_TAKE_ARRAY_R(UpdateGradeResponseModel, GradeResponseModel)
CD_TAKE_ARRAY_R(UpdateGradeMappingModel, GradeMappingModel)
CD_TAKE_N(UpdateGradeGeneralIndex, GradeGeneralIndex)
CD_TAKE_N(UpdateGradeResponseIndex, GradeResponseIndex)
CD_TAKE_N(UpdateGradeMappingIndex, GradeMappingIndex)
CD_TAKE_N(UpdateGradeCurrentIndex, GradeCurrentIndex)
CD_TAKE_R(UpdateGradeCurrentCode, GradeCurrentCode)
CD_TAKE_R(UpdateScannerProfileTimeout, ScannerProfileTimeout)
CD_TAKE_R(UpdateScannerProfileMaximum, ScannerProfileMaximum)
CD_TAKE_R(UpdateScannerProfileMinimum, ScannerProfileMinimum)
CD_TAKE_R(UpdateScannerProfileMax2Sigma, ScannerProfileMax2Sigma)
CD_TAKE_R(UpdateScannerProfileMinWidth, ScannerProfileMinWidth)
CD_TAKE_R(UpdateScannerProfileEdgeLimit, ScannerProfileEdgeLimit)
CD_TAKE_R(UpdateScannerProfileReversed, ScannerProfileReversed)
CD_TAKE_R(UpdateScannerProfileMixing, ScannerProfileMixing)
CD_TAKE_R(UpdateSimulationProfileAverage, SimulationProfileAverage)
CD_TAKE_R(UpdateSimulationEdgeDataboxes, SimulationEdgeDataboxes)
CD_TAKE_R(UpdateSimulationRandomNoise, SimulationRandomNoise)
CD_TAKE_R(UpdateSimulationRandomWalk, SimulationRandomWalk)
CD_TAKE_R(UpdateSimulationRandomBump, SimulationRandomBump)
CD_TAKE_R(UpdateSimulationLowerOffset, SimulationLowerOffset)
CD_TAKE_R(UpdateSimulationUpperOffset, SimulationUpperOffset)
CD_TAKE_N(UpdateSimulationScannerCycleTime, SimulationScannerCycleTime)
CD_PENDING_R(UpdateInitializeSimulation)
CD_TAKE_ARRAY_R(UpdateCdControlMapping, CdControlMapping)
CD_PENDING_R(UpdateCdControlCalculateMapping)
CD_TAKE_R(UpdateActuatorPositionMaximum, ActuatorPositionMaximum)
CD_TAKE_R(UpdateActuatorPositionMinimum, ActuatorPositionMinimum)
CD_TAKE_R(UpdateCdControlPositionMaximum, CdControlPositionMaximum)
CD_TAKE_R(UpdateCdControlPositionMinimum, CdControlPositionMinimum)
CD_TAKE_R(UpdateCdControlPositionAverage, CdControlPositionAverage)
CD_TAKE_R(UpdateActuatorPositionDeadband, ActuatorPositionDeadband)
CD_TAKE_R(UpdateActuatorDifferenceMaximum, ActuatorDifferenceMaximum)
CD_TAKE_R(UpdateActuatorBendingMaximum, ActuatorBendingMaximum)
CD_TAKE_R(UpdateActuatorSteppingMaximum, ActuatorSteppingMaximum)
CD_TAKE_R(UpdateActuatorOffsheetZonesMode, ActuatorOffsheetZonesMode)
CD_TAKE_R(UpdateActuatorAccelerationMode, ActuatorAccelerationMode)
CD_TAKE_R(UpdateActuatorNoRealFeedbacks, ActuatorNoRealFeedbacks)
CD_TAKE_R(UpdateActuatorNoRealStatus, ActuatorNoRealStatus)
CD_TAKE_R(UpdateActuatorWaitForPositioned, ActuatorWaitForPositioned)
CD_TAKE_R(UpdateActuatorTimeConstant, ActuatorTimeConstant)
CD_TAKE_N(UpdateActuatorSystemCycleTime, ActuatorSystemCycleTime)
CD_TAKE_R(UpdateActuatorStepsForFullRange, ActuatorStepsForFullRange)
CD_TAKE_R(UpdateActuatorGlobalMode, ActuatorGlobalMode)
CD_TAKE_ARRAY_R(UpdateActuatorZoneMode, ActuatorZoneMode)
CD_TAKE_R(UpdateCdControlProfileMode, CdControlProfileMode)
CD_TAKE_R(UpdateCdControlOptimizationMode, CdControlOptimizationMode)
CD_TAKE_R(UpdateCdControlOptimizationControls, CdControlOptimizationControls)
CD_TAKE_R(UpdateCdControlOptimizationSmoothing, CdControlOptimizationSmoothing)
CD_TAKE_R(UpdateCdControlOptimizationSplitting, CdControlOptimizationSplitting)
CD_TAKE_ARRAY_R(UpdateCdControlOptimizationFrequencies, CdControlOptimizationFrequencies)
CD_TAKE_R(UpdateFilteredProfileParameter, FilteredProfileParameter)
CD_TAKE_R(UpdateFilteredProfileAdaption, FilteredProfileAdaption)
CD_TAKE_R(UpdateFilteredProfile2SigmaLimit, FilteredProfile2SigmaLimit)
CD_TAKE_R(UpdateCdControlSensorDeltaFilter, CdControlSensorDeltaFilter)
CD_TAKE_R(UpdateCdControlCorrelationFilter, CdControlCorrelationFilter)
CD_TAKE_R(UpdateCdControlCorrelationWeightLimit, CdControlCorrelationWeightLimit)
CD_TAKE_R(UpdateCdControlCorrelationMode, CdControlCorrelationMode)
CD_TAKE_R(UpdateCdControlCorrelationLimit, CdControlCorrelationLimit)
CD_TAKE_R(UpdateCdControlCorrelationRange, CdControlCorrelationRange)
CD_TAKE_R(UpdateCdControlCorrelationDepth, CdControlCorrelationDepth)
CD_TAKE_R(UpdateCdControlCorrelationEnable, CdControlCorrelationEnable)

// ---- Actual-data bindings: the values the start sequence hands on are taken.
CD_TAKE_R(UpdateMachineReelSpeed, MachineReelSpeed)
CD_TAKE_R(UpdateMachineReelNumber, MachineReelNumber)
CD_TAKE_R(UpdateMachineReelTurnup, MachineReelTurnup)
CD_TAKE_R(UpdateMachineReelMaxScans, MachineReelMaxScans)
CD_TAKE_R(UpdateMachineReelMinScans, MachineReelMinScans)
CD_PENDING_R(UpdateMachineSheetBreak)
CD_PENDING_R(UpdateMachinePressureDiff)
CD_PENDING_R(UpdateMachineDilutionFlow)
CD_PENDING_R(UpdateMachineHeadboxFlow)
CD_PENDING_N(UpdateMachineFlowRatioLcHc)
CD_PENDING_R(UpdateActuatorSystemRetracted)
CD_PENDING_R(UpdateActuatorBreakerTripped)
CD_PENDING_N(UpdateActuatorSetpointRealArray)
CD_PENDING_N(UpdateActuatorSetpointArray)
CD_PENDING_N(UpdateActuatorFeedbackRealArray)
CD_PENDING_N(UpdateActuatorFeedbackArray)
CD_PENDING_N(UpdateActuatorZoneInLocal)
CD_PENDING_N(UpdateActuatorZoneStatusReal)
CD_TAKE_ARRAY_R(UpdateActuatorStoredSetpointTexts, ActuatorStoredSetpointTexts)
CD_TAKE_R(UpdateActuatorStoredSetpointIndex, ActuatorStoredSetpointIndex)
CD_PENDING_N(UpdateActuatorStoredSetpointArray)
CD_PENDING_R(UpdateActuatorStoredSetpointLoad)
CD_PENDING_R(UpdateActuatorStoredSetpointSave)
CD_PENDING_R(UpdateScannerPosition)
CD_PENDING_N(UpdateScannerProfileRawArray)
CD_PENDING_R(UpdateScannerProfileRawFlags)
CD_PENDING_R(UpdateScannerProfileValidity)
CD_PENDING_N(UpdateScannerProfile2RawArray)
CD_PENDING_R(UpdateScannerProfile2RawFlags)
CD_PENDING_R(UpdateScannerProfile2Validity)
CD_PENDING_N(UpdateFilteredProfileArray)
CD_TAKE_ARRAY_R(UpdateMappedTargetProfileTexts, MappedTargetProfileTexts)
CD_TAKE_R(UpdateMappedTargetProfileIndex, MappedTargetProfileIndex)
CD_PENDING_N(UpdateMappedTargetProfileArray)
CD_PENDING_R(UpdateMappedTargetProfileClear)
CD_PENDING_R(UpdateMappedTargetProfileSample)
CD_PENDING_N(UpdateCdControlTargetProfileArray)
CD_PENDING_N(UpdateCdControlErrorProfileArray)
CD_PENDING_N(UpdateCdControlPositionDeltaArray)
CD_PENDING_R(UpdateCdControlCorrelationTrendClear)
CD_PENDING_R(UpdateImpactSetpoints)
CD_PENDING_R(UpdateImpactZoneModes)
CD_PENDING_R(UpdateImpactZoneOpenCircuit)
CD_PENDING_R(UpdateImpactZoneShortCircuit)

// ---- Link heart beats.
CD_PENDING_N(UpdateActuatorLinkHeartBeat)
CD_PENDING_N(UpdateScannerLinkHeartBeat)

#undef CD_TAKE_R
#undef CD_TAKE_N
#undef CD_TAKE_ARRAY_R
#undef CD_PENDING_R
#undef CD_PENDING_N

// ---- Timers.
void CdControlInstance::ScannerProfileTimeoutTriggered() {}
// The empty body still has to exist, since a member function that is connected or called needs a
// definition to link. An expiry that arrives here changes no engine state.
void CdControlInstance::ScannerProfileDelayTriggered() {}
void CdControlInstance::SimulationScannerCycleTimerTriggered() {}
void CdControlInstance::ActuatorSystemCycleTimerTriggered() {}
void CdControlInstance::MachineRemainingDelayTimerTriggered() {}
void CdControlInstance::ActuatorLinkHeartBeatTimerTriggered() {}
void CdControlInstance::ScannerLinkHeartBeatTimerTriggered() {}

// ---- Scan and reel statistics.
void CdControlInstance::UpdateReelNumber2DStatistics(quint64 reel)
{
    // Keeps the parameter name in the signature without an unused-parameter warning; the line goes
    // once the value is read.
    Q_UNUSED(reel)
}

// The row is only borrowed for the duration of the call, so anything meant to outlast it has to be
// copied. The same holds for the three row functions that follow.
void CdControlInstance::UpdateScannerProfileScan2DStatistics(const TarnVArray& row)
{
    Q_UNUSED(row)
}

void CdControlInstance::UpdateScannerProfileReel2DStatistics(const TarnVArray& row)
{
    Q_UNUSED(row)
}

void CdControlInstance::UpdateMappedProfileScan2DStatistics(const TarnVArray& row)
{
    Q_UNUSED(row)
}

void CdControlInstance::UpdateMappedProfileReel2DStatistics(const TarnVArray& row)
{
    Q_UNUSED(row)
}

} // namespace cdcontrol
