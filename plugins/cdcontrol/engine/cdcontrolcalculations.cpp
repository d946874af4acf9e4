/*
 * Sizes and presets the arrays and matrices the engine works on, and holds a few small
 * calculations around them. The constructor gives the tables of fixed length their size and leaves
 * the matrices at one element. AllocateArrays then sizes what depends on the numbers of zones,
 * databoxes and grade entries, and finishes by computing the ratio and the matrices for the new
 * sizes. Running it again wipes the profiles, setpoints and feedback held so far. The flow ratio
 * and slice lip methods update members and pass results on through the UpdateChanges calls.
 */
#include "cdcontrolcalculations.h"

#include "cdcontrolinput_p.h"
#include "cdcontroltrace_p.h"

#include "algo/vmath.h"

#include <cmath>
#include <cstdlib>
#include <ctime>
#include <limits>

namespace cdcontrol {

Q_LOGGING_CATEGORY(lcCdControlEngine, "tarn.cdcontrol.engine")

namespace {

// Elements are overwritten even when the size already fits, so this serves as a reset and not just
// as an allocation.
template <typename Array, typename T>
void resizeAndFill(Array& array, int size, const T& value)
{
    if (array.size() != size)
        array.resize(size);
    for (auto& element : array)
        element = value;
}

constexpr int StoredSets = 6;
constexpr int CorrelationCoefficients = 441; // 21 x 21 candidate databox pairs
constexpr int CorrelationTrendLength = 480;
constexpr int ResponsePoints = 101;
constexpr int EdgeHistoryLength = 4;
// With more entries than this, or none, AllocateArrays leaves the grade tables as they are.
constexpr int GradeEntriesMaximum = 480;

} // namespace

CdControlCalculations::CdControlCalculations()
    : CdControlSliceLip(2), ModelMatrix(6, 6), ControlMatrix(6, 6), PositionMatrix(6, 6), SimulationMatrix(6, 6),
      SimulationPositions(6, 6), SimulationProfile(6, 6)
{
    resizeAndFill(NbrGradeModels, 3, 1);
    resizeAndFill(GradeEnableModels, 3, false);
    resizeAndFill(ActuatorResponseArray, ResponsePoints, 0.0);
    resizeAndFill(ActuatorStoredSetpointTexts, StoredSets, QString());
    resizeAndFill(MappedTargetProfileTexts, StoredSets, QString());
    resizeAndFill(LeftEdgeHistory1, EdgeHistoryLength, 0);
    resizeAndFill(LeftEdgeHistory2, EdgeHistoryLength, 0);
    // The edges start at the outermost databoxes, 0 on the left and the last index on the right,
    // so the full width counts until real edges arrive.
    resizeAndFill(RightEdgeHistory1, EdgeHistoryLength, NbrDataboxes - 1);
    resizeAndFill(RightEdgeHistory2, EdgeHistoryLength, NbrDataboxes - 1);
    // The division drops a remainder: 7 zones give 3 frequencies.
    resizeAndFill(CdControlOptimizationFrequencies, NbrZones / 2, 0.0);
    resizeAndFill(CdControlCorrelationCoeff, CorrelationCoefficients, 0.0);
    resizeAndFill(CdControlCorrelationTrendTime, CorrelationTrendLength, QDateTime());
    resizeAndFill(CdControlCorrelationTrendCoeff, CorrelationTrendLength, 0.0);
    resizeAndFill(CdControlCorrelationTrendLowerRaw, CorrelationTrendLength, 0.0);
    resizeAndFill(CdControlCorrelationTrendLower, CorrelationTrendLength, 0.0);
    resizeAndFill(CdControlCorrelationTrendUpperRaw, CorrelationTrendLength, 0.0);
    resizeAndFill(CdControlCorrelationTrendUpper, CorrelationTrendLength, 0.0);

    ModelMatrix.Resize(1, 1);
    ControlMatrix.Resize(1, 1);
    PositionMatrix.Resize(1, 1);
    SimulationMatrix.Resize(1, 1);
    SimulationPositions.Resize(1, 1);
    SimulationProfile.Resize(1, 1);

    // The scanner simulation draws from the standard generator.
    std::srand(unsigned(std::time(nullptr)));
}

CdControlCalculations::~CdControlCalculations() = default;

// The two parts are independent. With fewer than 10 databoxes or 2 zones the first is skipped as a
// whole and its arrays keep their former size and content, so code that indexes them must not rely
// on the current counts alone. The grade tables are handled either way.
void CdControlCalculations::AllocateArrays()
{
    const int zones = NbrZones;
    const int databoxes = NbrDataboxes;
    if (databoxes >= 10 && zones >= 2) {
        resizeAndFill(ActuatorResponseArray, ResponsePoints, 0.0);
        resizeAndFill(ActuatorResponseSum, databoxes, 0.0);
        resizeAndFill(ActuatorResponseDiff, databoxes, 0.0);
        resizeAndFill(CdControlMapping, zones, 0.0);
        resizeAndFill(ShrinkageProfileArray, zones, 0.0);
        resizeAndFill(ActuatorSetpointArray, zones, 0.0);
        resizeAndFill(ActuatorSetpointRealArray, zones, 0.0);
        resizeAndFill(ActuatorFeedbackRealArray, zones, 0.0);
        resizeAndFill(ActuatorFeedbackArray, zones, 0.0);
        resizeAndFill(ActuatorFeedbackRead, zones, false);
        resizeAndFill(ActuatorFeedbackRealRead, zones, false);

        resizeAndFill(ActuatorZoneMode, zones, 0);
        resizeAndFill(ActuatorZoneInLocal, zones, false);
        resizeAndFill(ActuatorZoneStatus, zones, 0);

        // The conversion to unsigned relies on the check above, which rules out negative counts.
        SimulationPositions.Resize(unsigned(zones), 1);
        SimulationProfile.Resize(unsigned(databoxes), 1);

        resizeAndFill(InitialFeedback, zones, 0.0);
        resizeAndFill(CdControlOptimizationFrequencies, zones / 2, 0.0);
        resizeAndFill(ActuatorStoredSetpointArray, zones, 0.0);
        resizeAndFill(AcceptedRawProfile1, databoxes, 0.0);
        resizeAndFill(ScannerProfileRawFlags, databoxes, 0);
        resizeAndFill(AcceptedRawProfile2, databoxes, 0.0);
        resizeAndFill(ScannerProfile2RawFlags, databoxes, 0);
        resizeAndFill(ScannerProfileArray, databoxes, 0.0);
        resizeAndFill(FilteredProfileArray, databoxes, 0.0);
        resizeAndFill(MappedProfileArray, zones, 0.0);
        resizeAndFill(MappedProfileAdjusted, zones, 0.0);
        resizeAndFill(MappedErrorProfileArray, zones, 0.0);
        resizeAndFill(MappedTargetProfileArray, zones, 0.0);
        resizeAndFill(CdControlTargetProfileArray, databoxes, 0.0);
        resizeAndFill(CdControlErrorProfileArray, databoxes, 0.0);
        resizeAndFill(CdControlPositionDeltaArray, zones, 0.0);
        resizeAndFill(CdControlRemainingErrorArray, databoxes, 0.0);
        resizeAndFill(CdControlModelDeltaArray, databoxes, 0.0);
        resizeAndFill(CdControlModelDeltaFiltered, databoxes, 0.0);
        resizeAndFill(CdControlSensorDeltaArray, databoxes, 0.0);
        resizeAndFill(CdControlSensorDeltaFiltered, databoxes, 0.0);
        resizeAndFill(CdControlCorrelationWeightArray, databoxes, 0.0);
        resizeAndFill(SensorReference, databoxes, 0.0);
        resizeAndFill(FeedbackReference, zones, 0.0);
        resizeAndFill(ActuatorPositionChange, zones, 0.0);

        resizeAndFill(CdControlCorrelationCoeff, CorrelationCoefficients, 0.0);
        resizeAndFill(CdControlCorrelationTrendTime, CorrelationTrendLength, QDateTime());
        resizeAndFill(CdControlCorrelationTrendCoeff, CorrelationTrendLength, 0.0);
        resizeAndFill(CdControlCorrelationTrendLowerRaw, CorrelationTrendLength, 0.0);
        resizeAndFill(CdControlCorrelationTrendLower, CorrelationTrendLength, 0.0);
        resizeAndFill(CdControlCorrelationTrendUpperRaw, CorrelationTrendLength, 0.0);
        resizeAndFill(CdControlCorrelationTrendUpper, CorrelationTrendLength, 0.0);

        resizeAndFill(ActuatorStoredSetpointTexts, StoredSets, QString());
        resizeAndFill(ImpactZoneModes, zones, false);
        resizeAndFill(ImpactZoneOpenCircuit, zones, false);
        resizeAndFill(ImpactZoneShortCircuit, zones, false);
        resizeAndFill(MappedTargetProfileTexts, StoredSets, QString());

        // The model has a row per databox and a column per zone, the control matrix the reverse.
        // With 100 databoxes and 20 zones that is 100 x 20 and 20 x 100, and the position matrix
        // is 20 x 20.
        ModelMatrix.Resize(unsigned(databoxes), unsigned(zones));
        SimulationMatrix.Resize(unsigned(databoxes), unsigned(zones));
        ControlMatrix.Resize(unsigned(zones), unsigned(databoxes));
        PositionMatrix.Resize(unsigned(zones), unsigned(zones));
        matricesBuiltFrom.clear(); // what the matrices now hold is no build of any inputs

        resizeAndFill(LeftEdgeHistory1, EdgeHistoryLength, 0);
        resizeAndFill(LeftEdgeHistory2, EdgeHistoryLength, 0);
        resizeAndFill(RightEdgeHistory1, EdgeHistoryLength, databoxes - 1);
        resizeAndFill(RightEdgeHistory2, EdgeHistoryLength, databoxes - 1);

        // These calls come last because the arrays and matrices must have their new sizes by then,
        // and the record of the former build must be cleared.
        SetSliceLipZones(zones);
        CalculateZoneToDataboxRatio();
        CalculateCdControlMatrices();
    }
    if (NbrGradeEntries >= 1 && NbrGradeEntries <= GradeEntriesMaximum) {
        GradeCodeTable.resize(NbrGradeEntries); // kept texts stay, new ones are empty
        // The constructor's presets are restored here, so model counts and enable flags set before
        // are lost when the grade tables are sized.
        resizeAndFill(NbrGradeModels, 3, 1);
        resizeAndFill(GradeEnableModels, 3, false);
        resizeAndFill(GradeGeneralTable, NbrGradeEntries, 0);
        resizeAndFill(GradeResponseTable, NbrGradeEntries, 0);
        resizeAndFill(GradeMappingTable, NbrGradeEntries, 0);
    }
}

// Used as a reach in databoxes: very narrow edge zones can make the ratio larger than int holds,
// and any reach of the whole profile or more acts as the whole profile does.
int CdControlCalculations::RoundedDataboxesPerZone() const
{
    const double rounded = tarl::algo::vmath::Round(DataboxesPerZone, 0);
    // The negated comparison also catches NaN, which compares false with everything and gives 0
    // here. With 400 databoxes a ratio of 1e12 gives 400.
    if (!(rounded < double(NbrDataboxes)))
        return std::isnan(rounded) ? 0 : qMax(0, NbrDataboxes);
    // The value is below the number of databoxes here, so just the lower end needs a limit.
    // Converting a double outside the range of int is undefined.
    return int(qMax(rounded, double(std::numeric_limits<int>::min())));
}

void CdControlCalculations::FillArray(DoubleArray& array, double value)
{
    // The size stays as it is, so an empty array remains empty.
    for (double& element : array)
        element = value;
}

void CdControlCalculations::DoubleArrayToVArray(const DoubleArray& source, TarnVArray& target)
{
    target.resize(source.size());
    for (int i = 0; i < source.size(); ++i)
        target[i] = QVariant(source[i]);
}

// Computes the ratio in percent in one of three ways. With a dilution of 1000 and a headbox flow
// of 9000, mode 1 relates the dilution to the sum and gives 10, while mode 2 relates it to the
// headbox flow alone and gives 11.11. Inputs out of range and other modes keep the previous ratio.
void CdControlCalculations::CalculateMachineFlowRatio()
{
    using tarl::algo::vmath;
    const double dilution = MachineDilutionFlow;
    const double headbox = MachineHeadboxFlow;
    // The lower bound of the headbox flow also keeps the divisions below away from zero.
    const bool flowsInRange = dilution >= 10 && dilution <= 20000 && headbox >= 100 && headbox <= 200000;
    switch (MachineFlowRatioCalcMode) {
    case 1:
        if (flowsInRange)
            MachineFlowRatioLcHc = vmath::Round(dilution / (dilution + headbox) * 100, 2);
        break;
    case 2:
        if (flowsInRange)
            MachineFlowRatioLcHc = vmath::Round(dilution / headbox * 100, 2);
        break;
    case 3:
        // The dilution input carries the ratio itself.
        if (dilution >= 5 && dilution <= 30)
            MachineFlowRatioLcHc = vmath::Round(dilution, 2);
        break;
    default:
        break;
    }
    // The bound applies on each path, also to a ratio kept from before. A dilution of 100 with a
    // headbox flow of 10000 gives 1 in mode 2 and is passed on as 5.
    MachineFlowRatioLcHc = qBound(5.0, MachineFlowRatioLcHc, 30.0);
    UpdateChangesMachineFlowRatioLcHc(MachineFlowRatioLcHc);
}

void CdControlCalculations::SliceLipGeometryCalculated(const DoubleArray& geometry, int mode)
{
    // Results of other modes are not passed on.
    if (mode == 2)
        UpdateChangesActuatorSliceLipGeometry(geometry, 0, 0);
}

void CdControlCalculations::SliceLipBendingCalculated(const DoubleArray& bending, int mode)
{
    if (mode != 2)
        return;
    // Two bits of the zone status are managed here; the others in the same word are kept as they
    // are.
    constexpr int Upper = 0x100;
    constexpr int Lower = 0x200;
    const double limit = ActuatorBendingMaximum;
    // The two arrays may differ in length, so the loop stops at the shorter one.
    const int zones = qMin(bending.size(), ActuatorZoneStatus.size());
    for (int i = 0; i < zones; ++i) {
        const int old = ActuatorZoneStatus[i];
        int status = old;
        // A limit of practically zero counts as no limit and clears both bits. With a limit of
        // 100, a bending of 95 sets the upper bit and 85 clears both. Exactly 90 matches no branch
        // and leaves the bits as they were.
        if (limit < 1e-6 || std::abs(bending[i]) < 0.9 * limit)
            status &= ~(Upper | Lower);
        else if (bending[i] > 0.9 * limit)
            status |= Upper;
        else if (bending[i] < -0.9 * limit)
            status |= Lower;
        // Zones whose status did not change are passed over, so a zone that stays at its limit is
        // logged once and not at each calculation.
        if (status == old)
            continue;
        ActuatorZoneStatus[i] = status;
        if ((status & Upper) && !(old & Upper))
            Log(engineZoneText(
                QT_TRANSLATE_NOOP("cdcontrol::CdControl", "+++ actuator zone #%1 at upper bending limit +++"),
                i));
        else if ((status & Lower) && !(old & Lower))
            Log(engineZoneText(
                QT_TRANSLATE_NOOP("cdcontrol::CdControl", "+++ actuator zone #%1 at lower bending limit +++"),
                i));
        else if (!(status & (Upper | Lower)) && (old & (Upper | Lower)))
            Log(engineZoneText(
                QT_TRANSLATE_NOOP("cdcontrol::CdControl", "+++ actuator zone #%1 within bending limit +++"),
                i));
    }
    // Bending and status are sent on each calculation in mode 2, even when no zone changed. The
    // same status array goes out twice, for the actuator zones and for the impact zones.
    UpdateChangesActuatorSliceLipBending(bending, 0, 0);
    UpdateChangesActuatorZoneStatus(ActuatorZoneStatus, 0, 0);
    UpdateChangesImpactZoneStatus(ActuatorZoneStatus, 0, 0);
}

} // namespace cdcontrol
