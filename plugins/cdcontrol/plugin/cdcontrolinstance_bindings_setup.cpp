// Setting bindings of the machine, bump-test, actuator geometry and response, scanner profile
// check, simulation, mapping, position, mode, optimisation, filter and correlation settings. Each
// takes one value, range-checks it, keeps or resets the engine's value when it is refused, writes
// the value in force back (a setting linked to another plug-in's publication is left to that
// source) and starts the computations that depend on the setting. During the
// start sequence each runs once with its restored value; computations that need publications of
// later rows are skipped then.

#include "cdcontrolinstance.h"

#include "cdcontrolbinding_p.h"
#include "cdcontrolpublication.h"
#include "cdcontrolpublishing.h"

#include "algo/vmath.h"

#include <QTimer>

#include <algorithm>
#include <cmath>

namespace cdcontrol {

using namespace binding;

namespace {

// A derived databox width that the mapping can work with.
bool isAWidth(double width)
{
    return std::isfinite(width) && width > 0.0;
}

} // namespace

namespace binding {

// The active model row follows the operator's last choice for the current grade.
void copyToModelRow(CdControlInstance& self, int model, int column, double value)
{
    const CdControlPublications& pub = self.publications();
    CdControlPublication* table = nullptr;
    CdControlPublication* index = nullptr;
    DoubleArray* engineTable = nullptr;
    int row = 0;
    ModelShape shape{};
    switch (model) {
    case 0:
        table = pub.GradeGeneralModel;
        index = pub.GradeGeneralIndex;
        engineTable = &self.GradeGeneralModel;
        row = self.GradeGeneralIndex;
        shape = ModelShapes[0];
        break;
    case 1:
        table = pub.GradeResponseModel;
        index = pub.GradeResponseIndex;
        engineTable = &self.GradeResponseModel;
        row = self.GradeResponseIndex;
        shape = ModelShapes[1];
        break;
    default:
        table = pub.GradeMappingModel;
        index = pub.GradeMappingIndex;
        engineTable = &self.GradeMappingModel;
        row = self.GradeMappingIndex;
        shape = ModelShapes[2];
        break;
    }
    if (!pub.NbrGradeModels || !table || !index)
        return;
    if (row < 0 || row > shape.lastRow || row >= self.NbrGradeModels.value(model, 0))
        return;
    const int element = row * shape.width + column;
    if (element >= engineTable->size())
        return;
    (*engineTable)[element] = value;
    PublishDoubleArray(table, *engineTable, 0, 0, ownSource(), PublishChangedSpan);
}

} // namespace binding

// ---- Machine, bump test, actuator geometry and response.

void CdControlInstance::UpdateVerboseLevel(const TarnVArray& values, int index, const QVariant& userData)
{
    Q_UNUSED(userData)
    if (singleValue(values, index))
        applyInt(pub.VerboseLevel, values.at(0), VerboseLevel, 0, 2, 1, Conversion::Untested);
}

void CdControlInstance::UpdateMachineWebLength(const TarnVArray& values, int index, const QVariant& userData)
{
    Q_UNUSED(userData)
    if (!singleValue(values, index))
        return;
    applyWhole(pub.MachineWebLength, values.at(0), MachineWebLength, 10, 1000, 100);
    CalculateMachineTransportDelay();
    // A web length brought in from another plug-in is that plug-in's, not the grade's.
    if (pub.MachineWebLength && !pub.MachineWebLength->followsASource())
        copyToModelRow(*this, 0, 0, MachineWebLength);
}

void CdControlInstance::UpdateMachineFlowRatioCalcMode(const TarnVArray& values, int index,
                                                       const QVariant& userData)
{
    Q_UNUSED(userData)
    if (singleValue(values, index))
        applyInt(pub.MachineFlowRatioCalcMode, values.at(0), MachineFlowRatioCalcMode, 0, 3, 0);
}

void CdControlInstance::UpdateMachineFlowRatioReference(PLUGINID plugin, TARNID entry,
                                                        const TarnVArray& values, int index, int count,
                                                        const QVariant& userData)
{
    Q_UNUSED(plugin)
    Q_UNUSED(entry)
    Q_UNUSED(userData)
    if (singleValue(values, index, count))
        applyReal(pub.MachineFlowRatioReference, values.at(0), MachineFlowRatioReference, 0.0, 100.0, 10.0,
                  Conversion::Untested);
}

// A bump test whose two zones or two databoxes coincide has no span to map over: neither a
// written value nor a reset value may land on the other end.
void CdControlInstance::UpdateBumpTestZoneLow(const TarnVArray& values, int index, const QVariant& userData)
{
    Q_UNUSED(userData)
    if (!singleValue(values, index))
        return;
    takeInRange(values.at(0), BumpTestZoneLow, 1, NbrZones, BumpTestZoneHigh == 2 ? 1 : 2,
                [this](int v) { return v != BumpTestZoneHigh; });
    showInForce(pub.BumpTestZoneLow, BumpTestZoneLow);
    CalculateZoneToDataboxRatio();
    copyToModelRow(*this, 2, 0, BumpTestZoneLow);
}

void CdControlInstance::UpdateBumpTestZoneHigh(const TarnVArray& values, int index, const QVariant& userData)
{
    Q_UNUSED(userData)
    if (!singleValue(values, index))
        return;
    takeInRange(values.at(0), BumpTestZoneHigh, 1, NbrZones,
                BumpTestZoneLow == NbrZones - 1 ? NbrZones : NbrZones - 1,
                [this](int v) { return v != BumpTestZoneLow; });
    showInForce(pub.BumpTestZoneHigh, BumpTestZoneHigh);
    CalculateZoneToDataboxRatio();
    copyToModelRow(*this, 2, 2, BumpTestZoneHigh);
}

void CdControlInstance::UpdateBumpTestDataboxLow(PLUGINID plugin, TARNID entry, const TarnVArray& values,
                                                 int index, int count, const QVariant& userData)
{
    Q_UNUSED(plugin)
    Q_UNUSED(entry)
    Q_UNUSED(userData)
    if (!singleValue(values, index, count))
        return;
    takeInRange(values.at(0), BumpTestDataboxLow, 1.0, double(NbrDataboxes),
                BumpTestDataboxHigh == 1.0 ? 2.0 : 1.0, [this](double v) { return v != BumpTestDataboxHigh; });
    if (!followsItsSource(pub.BumpTestDataboxLow))
        UpdateChangesBumpTestDataboxLow(BumpTestDataboxLow);
    CalculateZoneToDataboxRatio();
    copyToModelRow(*this, 2, 1, BumpTestDataboxLow);
}

void CdControlInstance::UpdateBumpTestDataboxHigh(PLUGINID plugin, TARNID entry, const TarnVArray& values,
                                                  int index, int count, const QVariant& userData)
{
    Q_UNUSED(plugin)
    Q_UNUSED(entry)
    Q_UNUSED(userData)
    if (!singleValue(values, index, count))
        return;
    const double databoxes = double(NbrDataboxes);
    takeInRange(values.at(0), BumpTestDataboxHigh, 1.0, databoxes,
                BumpTestDataboxLow == databoxes ? databoxes - 1.0 : databoxes,
                [this](double v) { return v != BumpTestDataboxLow; });
    if (!followsItsSource(pub.BumpTestDataboxHigh))
        UpdateChangesBumpTestDataboxHigh(BumpTestDataboxHigh);
    CalculateZoneToDataboxRatio();
    copyToModelRow(*this, 2, 3, BumpTestDataboxHigh);
}

void CdControlInstance::UpdateActuatorRelativeGain(const TarnVArray& values, int index,
                                                   const QVariant& userData)
{
    Q_UNUSED(userData)
    if (!singleValue(values, index))
        return;
    applyReal(pub.ActuatorRelativeGain, values.at(0), ActuatorRelativeGain, -1000.0, 1000.0, 50.0,
              Conversion::Untested);
    // A gain reference that follows its source is the source's: the profile level taken in its
    // place would be in force unseen (the publication shows the source's reference) and gone at
    // the next load, which reads the source's again.
    if (pub.ActuatorGainReference)
        CalculateCdControlAdaptiveGain(!followsItsSource(pub.ActuatorGainReference));
    copyToModelRow(*this, 1, 0, ActuatorRelativeGain);
}

void CdControlInstance::UpdateActuatorGainReference(PLUGINID plugin, TARNID entry, const TarnVArray& values,
                                                    int index, int count, const QVariant& userData)
{
    Q_UNUSED(plugin)
    Q_UNUSED(entry)
    Q_UNUSED(userData)
    if (!singleValue(values, index, count))
        return;
    applyReal(pub.ActuatorGainReference, values.at(0), ActuatorGainReference, GainReferenceMinimum,
              GainReferenceMaximum, 45.0, Conversion::Untested);
    if (pub.ActuatorRelativeGain)
        CalculateCdControlAdaptiveGain(false);
    copyToModelRow(*this, 1, 1, ActuatorGainReference);
}

void CdControlInstance::UpdateActuatorResponseWidth(const TarnVArray& values, int index,
                                                    const QVariant& userData)
{
    Q_UNUSED(userData)
    if (!singleValue(values, index))
        return;
    applyReal(pub.ActuatorResponseWidth, values.at(0), ActuatorResponseWidth, 1.0, 10.0, 3.0);
    CalculateActuatorResponse(0, 0, 1);
    CalculateCdControlMatrices();
    copyToModelRow(*this, 1, 2, ActuatorResponseWidth);
}

void CdControlInstance::UpdateActuatorResponseMode(const TarnVArray& values, int index,
                                                   const QVariant& userData)
{
    Q_UNUSED(userData)
    if (!singleValue(values, index))
        return;
    applyReal(pub.ActuatorResponseMode, values.at(0), ActuatorResponseMode, -1.0, 2.0, 0.0);
    CalculateActuatorResponse(0, 0, 1);
    CalculateCdControlMatrices();
}

void CdControlInstance::UpdateActuatorPhysicalWidth(const TarnVArray& values, int index,
                                                    const QVariant& userData)
{
    Q_UNUSED(userData)
    if (!singleValue(values, index))
        return;
    applyReal(pub.ActuatorPhysicalWidth, values.at(0), ActuatorPhysicalWidth, 1.0, 1000.0, 100.0);
    // A bump test without a databox span gives no width, a reversed one a width below 0 (which
    // the mapping fit refuses, leaving every zone at databox 0): the one in force stays. So does
    // a width that follows its source: the derived one would be in force unseen behind the source's.
    const double derived = derivedDataboxWidth();
    if (isAWidth(derived) && !followsItsSource(pub.DataboxPhysicalWidth))
        DataboxPhysicalWidth = derived;
    UpdateChangesDataboxPhysicalWidth(DataboxPhysicalWidth);
    RecalculateModel(0);
}

void CdControlInstance::UpdateDataboxPhysicalWidth(const TarnVArray& values, int index,
                                                   const QVariant& userData)
{
    Q_UNUSED(userData)
    if (!singleValue(values, index))
        return;
    double v = 0.0;
    if (toReal(values.at(0), v) && v >= 1.0 && v <= 1000.0) {
        DataboxPhysicalWidth = v;
    }
    else if (!(DataboxPhysicalWidth >= 1.0 && DataboxPhysicalWidth <= 1000.0)) {
        const double derived = derivedDataboxWidth();
        if (isAWidth(derived))
            DataboxPhysicalWidth = derived;
    }
    if (!followsItsSource(pub.DataboxPhysicalWidth))
        UpdateChangesDataboxPhysicalWidth(DataboxPhysicalWidth);
    RecalculateModel(0);
}

// The edge zones set the zone coordinates: the target profile and the correlation measure zone
// distances with them as soon as they change, so the ratio, the mapping and the matrices fitted
// over those distances follow at once, not at the next change of some other setting.
void CdControlInstance::UpdateEdgeActuatorWidthPercent(const TarnVArray& values, int index,
                                                       const QVariant& userData)
{
    Q_UNUSED(userData)
    if (!singleValue(values, index))
        return;
    const double before = EdgeZoneWidthPercent;
    applyReal(pub.EdgeZoneWidthPercent, values.at(0), EdgeZoneWidthPercent, 0.0, 500.0, 100.0);
    if (EdgeZoneWidthPercent != before)
        RecalculateModel(0);
}

void CdControlInstance::UpdateEdgeActuatorNbrPerSide(const TarnVArray& values, int index,
                                                     const QVariant& userData)
{
    Q_UNUSED(userData)
    if (!singleValue(values, index))
        return;
    const int before = EdgeZoneNbrPerSide;
    applyInt(pub.EdgeZoneNbrPerSide, values.at(0), EdgeZoneNbrPerSide, 0, NbrZones / 2, 0);
    if (EdgeZoneNbrPerSide != before)
        RecalculateModel(0);
}

void CdControlInstance::UpdateShrinkageOrder(const TarnVArray& values, int index, const QVariant& userData)
{
    Q_UNUSED(userData)
    if (!singleValue(values, index))
        return;
    applyInt(pub.ShrinkageOrder, values.at(0), ShrinkageOrder, 1, 9, 5);
    RecalculateModel(0);
    copyToModelRow(*this, 2, 4, ShrinkageOrder);
}

void CdControlInstance::UpdateShrinkageEdges(const TarnVArray& values, int index, const QVariant& userData)
{
    Q_UNUSED(userData)
    if (!singleValue(values, index))
        return;
    applyReal(pub.ShrinkageEdges, values.at(0), ShrinkageEdges, 0.5, 10.0, 2.0);
    RecalculateModel(0);
    copyToModelRow(*this, 2, 5, ShrinkageEdges);
}

// ---- Scanner profile checks.

void CdControlInstance::UpdateScannerProfileTimeout(const TarnVArray& values, int index,
                                                    const QVariant& userData)
{
    Q_UNUSED(userData)
    if (!singleValue(values, index))
        return;
    const double before = ScannerProfileTimeout;
    applyReal(pub.ScannerProfileTimeout, values.at(0), ScannerProfileTimeout, 0.0, 600.0, 120.0);
    // A time-out written again as it stands leaves the timer as it is: stopped by a sheet break,
    // it waits for the next valid profile. Started by a source that writes it at every poll, the
    // break would be taken up anew at every run of the time-out, the counter reloaded and the
    // reel closed again.
    if (ScannerProfileTimeout != before)
        runAtPeriod(ScannerProfileTimeoutTimer, ScannerProfileTimeout);
    // Without a time-out there is no scanner link watchdog either: a watchdog of 0 ms would
    // report a time-out at every turn of the event loop.
    if (!ScannerLinkHeartBeatTimer)
        return;
    if (ScannerProfileTimeout <= 0.000001)
        ScannerLinkHeartBeatTimer->stop();
    // A link shown alive while there was no watchdog is watched again from now on: otherwise
    // it would stay alive for good if it never beats again.
    else if (scannerLinkStatus && !ScannerLinkHeartBeatTimer->isActive())
        watchScannerLink(periodMs(ScannerProfileTimeout));
    else if (ScannerProfileTimeout != before)
        scannerTimeoutChangedUnderTheWatchdog();
}

void CdControlInstance::UpdateScannerProfileMaximum(const TarnVArray& values, int index,
                                                    const QVariant& userData)
{
    Q_UNUSED(userData)
    if (singleValue(values, index))
        applyReal(pub.ScannerProfileMaximum, values.at(0), ScannerProfileMaximum, 0.0, 10000.0, 1000.0);
}

void CdControlInstance::UpdateScannerProfileMinimum(const TarnVArray& values, int index,
                                                    const QVariant& userData)
{
    Q_UNUSED(userData)
    if (singleValue(values, index))
        applyReal(pub.ScannerProfileMinimum, values.at(0), ScannerProfileMinimum, 0.0, 10000.0, 10.0);
}

void CdControlInstance::UpdateScannerProfileMax2Sigma(const TarnVArray& values, int index,
                                                      const QVariant& userData)
{
    Q_UNUSED(userData)
    if (singleValue(values, index))
        applyReal(pub.ScannerProfileMax2Sigma, values.at(0), ScannerProfileMax2Sigma, 0.0, 100.0, 25.0);
}

void CdControlInstance::UpdateScannerProfileMinWidth(const TarnVArray& values, int index,
                                                     const QVariant& userData)
{
    Q_UNUSED(userData)
    if (singleValue(values, index))
        applyReal(pub.ScannerProfileMinWidth, values.at(0), ScannerProfileMinWidth, 0.0, 100.0, 50.0);
}

void CdControlInstance::UpdateScannerProfileEdgeLimit(const TarnVArray& values, int index,
                                                      const QVariant& userData)
{
    Q_UNUSED(userData)
    if (singleValue(values, index))
        applyReal(pub.ScannerProfileEdgeLimit, values.at(0), ScannerProfileEdgeLimit, 0.0, 100.0, 0.0);
}

void CdControlInstance::UpdateScannerProfileReversed(const TarnVArray& values, int index,
                                                     const QVariant& userData)
{
    Q_UNUSED(userData)
    if (singleValue(values, index))
        applyBool(pub.ScannerProfileReversed, values.at(0), ScannerProfileReversed);
}

// Published in percent, held as a fraction.
void CdControlInstance::UpdateScannerProfileMixing(const TarnVArray& values, int index,
                                                   const QVariant& userData)
{
    Q_UNUSED(userData)
    if (!singleValue(values, index))
        return;
    double v = 0.0;
    if (toReal(values.at(0), v) && v * 0.01 >= 0.0 && v * 0.01 <= 1.0) {
        ScannerProfileMixing = v * 0.01;
        // The percentage stands as written; one given as a text or a switch ("50", true) is
        // held in the publication as the number that is in force.
        showInForce(pub.ScannerProfileMixing, v);
        return;
    }
    if (!(ScannerProfileMixing >= 0.0 && ScannerProfileMixing <= 1.0))
        ScannerProfileMixing = 0.0;
    showInForce(pub.ScannerProfileMixing, tarl::algo::vmath::Round(ScannerProfileMixing * 100.0, 9));
}

// ---- Simulation.

void CdControlInstance::UpdateSimulationProfileAverage(const TarnVArray& values, int index,
                                                       const QVariant& userData)
{
    Q_UNUSED(userData)
    if (singleValue(values, index))
        applyReal(pub.SimulationProfileAverage, values.at(0), SimulationProfileAverage, 1.0, 1000.0, 45.0);
}

void CdControlInstance::UpdateSimulationEdgeDataboxes(const TarnVArray& values, int index,
                                                      const QVariant& userData)
{
    Q_UNUSED(userData)
    if (!singleValue(values, index))
        return;
    // At most (databoxes - 1) / 2 per edge, so the flat edges always leave a profile between them.
    const int highest = qMin(100, (NbrDataboxes - 1) / 2);
    const int reset = qMin(highest, int(tarl::algo::vmath::Round(NbrDataboxes * 0.035, 0)));
    applyInt(pub.SimulationEdgeDataboxes, values.at(0), SimulationEdgeDataboxes, 0, highest, reset);
}

void CdControlInstance::UpdateSimulationRandomNoise(const TarnVArray& values, int index,
                                                    const QVariant& userData)
{
    Q_UNUSED(userData)
    if (singleValue(values, index))
        applyReal(pub.SimulationRandomNoise, values.at(0), SimulationRandomNoise, 0.0, 100.0, 0.4);
}

void CdControlInstance::UpdateSimulationRandomWalk(const TarnVArray& values, int index,
                                                   const QVariant& userData)
{
    Q_UNUSED(userData)
    if (singleValue(values, index))
        applyReal(pub.SimulationRandomWalk, values.at(0), SimulationRandomWalk, 0.0, 100.0, 0.2);
}

void CdControlInstance::UpdateSimulationRandomBump(const TarnVArray& values, int index,
                                                   const QVariant& userData)
{
    Q_UNUSED(userData)
    if (singleValue(values, index))
        applyReal(pub.SimulationRandomBump, values.at(0), SimulationRandomBump, 0.0, 1000.0, 50.0);
}

void CdControlInstance::UpdateSimulationLowerOffset(const TarnVArray& values, int index,
                                                    const QVariant& userData)
{
    Q_UNUSED(userData)
    if (!singleValue(values, index))
        return;
    applyReal(pub.SimulationLowerOffset, values.at(0), SimulationLowerOffset, -10.0, 10.0, 0.0, Conversion::Tested,
              false);
    if (!followsItsSource(pub.SimulationLowerOffset))
        UpdateChangesSimulationLowerOffset(SimulationLowerOffset);
}

void CdControlInstance::UpdateSimulationUpperOffset(const TarnVArray& values, int index,
                                                    const QVariant& userData)
{
    Q_UNUSED(userData)
    if (!singleValue(values, index))
        return;
    applyReal(pub.SimulationUpperOffset, values.at(0), SimulationUpperOffset, -10.0, 10.0, 0.0, Conversion::Tested,
              false);
    if (!followsItsSource(pub.SimulationUpperOffset))
        UpdateChangesSimulationUpperOffset(SimulationUpperOffset);
}

void CdControlInstance::UpdateSimulationScannerCycleTime(PLUGINID plugin, TARNID entry,
                                                         const TarnVArray& values, int index, int count,
                                                         const QVariant& userData)
{
    Q_UNUSED(plugin)
    Q_UNUSED(entry)
    Q_UNUSED(userData)
    if (!singleValue(values, index, count))
        return;
    applyReal(pub.SimulationScannerCycleTime, values.at(0), SimulationScannerCycleTime, 0.0, 1000.0, 10.0);
    runAtPeriod(SimulationScannerCycleTimer, SimulationScannerCycleTime);
}

void CdControlInstance::UpdateInitializeSimulation(const TarnVArray& values, int index,
                                                   const QVariant& userData)
{
    Q_UNUSED(userData)
    if (!singleValue(values, index) || !triggered(pub.SimulationInitialize, values.at(0)))
        return;
    Log(tr("*** initializing CD control simulation ***"));
    // Random simulated setpoints would move real actuators.
    if (realActuatorLink()) {
        Log(tr("^^^ CD control simulation stands aside, a real actuator link is alive ^^^"));
        return;
    }
    // A cycle time or feedback mark an installer linked to another plug-in's publication is that
    // plug-in's: written here it would go on into the source, over its own value, and the control
    // goes on with what the source holds.
    if (pub.SimulationScannerCycleTime && !followsItsSource(pub.SimulationScannerCycleTime) &&
        !(SimulationScannerCycleTime > 0.000001))
        UpdateIfChanged(pub.SimulationScannerCycleTime, 10.0, ownSource());
    if (lastActuatorHeartBeat == -1) {
        if (!followsItsSource(pub.ActuatorNoRealFeedbacks)) {
            ActuatorNoRealFeedbacks = true;
            UpdateIfChanged(pub.ActuatorNoRealFeedbacks, true, ownSource());
        }
        if (pub.ActuatorSystemCycleTime && !followsItsSource(pub.ActuatorSystemCycleTime) &&
            !(ActuatorSystemCycleTime > 0.000001))
            UpdateIfChanged(pub.ActuatorSystemCycleTime, 5.0, ownSource());
    }
    primeSimulationGain();
    InitializeSimulation();
}

// ---- Mapping.

// A zone centre that is no number is not taken: the publication then shows the mapping the
// control works with. The write-back is the plug-in's own, which this binding does not see.
void CdControlInstance::UpdateCdControlMapping(const TarnVArray& values, int index, const QVariant& userData)
{
    Q_UNUSED(userData)
    if (index < 0)
        return;
    const auto notFinite = std::find_if(values.cbegin(), values.cend(), tarl::HoldsNonFinite);
    if (notFinite != values.cend())
        traceNotFinite(pub.CdControlMapping, *notFinite);
    if (!Started) {
        // The stored centres are the mapping in force until the model is recalculated, and a
        // reversed bump test recalculates none. Stored centres that are unset (none ever written,
        // or the row dropped with another zone count) take the default mapping, shown as such.
        bool defaulted = false;
        if (TakeCdControlMappingValues(values, index, defaulted) && defaulted)
            UpdateChangesCdControlMapping(CdControlMapping, 0, 0);
        return;
    }
    SetCdControlMapping(values, index);
    UpdateChangesCdControlMapping(CdControlMapping, 0, 0);
}

void CdControlInstance::UpdateCdControlCalculateMapping(const TarnVArray& values, int index,
                                                        const QVariant& userData)
{
    Q_UNUSED(userData)
    if (!singleValue(values, index) || !triggered(pub.CdControlCalculateMapping, values.at(0)))
        return;
    RecalculateModel(0);
    ResetBumpTestDataboxFilters();
}

// ---- Positions. The actuator range cannot collapse or invert, nor shrink to the deadband, the
// CD range stays inside it and the average inside the CD range; a change that would break this is
// refused.

namespace {

void publishPositionRanges(CdControlInstance& self)
{
    const CdControlPublications& pub = self.publications();
    showInForce(pub.ActuatorPositionMaximum, self.ActuatorPositionMaximum);
    showInForce(pub.ActuatorPositionMinimum, self.ActuatorPositionMinimum);
    showInForce(pub.CdControlPositionMaximum, self.CdControlPositionMaximum);
    showInForce(pub.CdControlPositionMinimum, self.CdControlPositionMinimum);
    showInForce(pub.CdControlPositionAverage, self.CdControlPositionAverage);
}

// A position the publication holds, when it is a finite number inside +-10000.
bool storedPosition(CdControlPublication* publication, double& position)
{
    QVariant held;
    double v = 0.0;
    if (!publication || publication->RequestData(held, 0) < 1 || !toReal(held, v) || v < -10000.0 || v > 10000.0)
        return false;
    position = v;
    return true;
}

// At start the five positions come back one after the other. Checked one by one against the
// defaults of those not restored yet, a stored range that lies wholly outside them (a CD maximum
// below the default CD minimum, an actuator range below -2000) would be refused and replaced by a
// default, the stored limit lost for good. So they are taken together once the last one is
// there: the actuator range first, then the CD range inside it; a stored set out of order keeps
// the defaults of the range it breaks.
void restorePositionRanges(CdControlInstance& self)
{
    const CdControlPublications& pub = self.publications();
    double actuatorMinimum = self.ActuatorPositionMinimum;
    double actuatorMaximum = self.ActuatorPositionMaximum;
    storedPosition(pub.ActuatorPositionMinimum, actuatorMinimum);
    storedPosition(pub.ActuatorPositionMaximum, actuatorMaximum);
    self.SetActuatorPositionRange(actuatorMinimum, actuatorMaximum);
    double cdMinimum = self.CdControlPositionMinimum;
    double cdAverage = self.CdControlPositionAverage;
    double cdMaximum = self.CdControlPositionMaximum;
    storedPosition(pub.CdControlPositionMinimum, cdMinimum);
    storedPosition(pub.CdControlPositionAverage, cdAverage);
    storedPosition(pub.CdControlPositionMaximum, cdMaximum);
    self.SetCdControlPositionRange(cdMinimum, cdAverage, cdMaximum);
    publishPositionRanges(self);
}

// A position inside +-10000 goes to setRange, which refuses a range that would break the order;
// the ranges in force are shown afterwards in any case.
template <typename SetRange>
void updatePosition(CdControlInstance& self, const TarnVArray& values, int index, SetRange setRange)
{
    if (!singleValue(values, index))
        return;
    if (!self.Started) {
        const CdControlPublications& pub = self.publications();
        if (pub.ActuatorPositionMaximum && pub.ActuatorPositionMinimum && pub.CdControlPositionMaximum &&
            pub.CdControlPositionMinimum && pub.CdControlPositionAverage)
            restorePositionRanges(self);
        return;
    }
    double v = 0.0;
    if (toReal(values.at(0), v) && v >= -10000.0 && v <= 10000.0)
        setRange(v);
    publishPositionRanges(self);
}

// The deadband is taken only below the span of the actuator range, and the next load checks the
// stored deadband against the stored range again: a range narrowed to the deadband or below would
// have it refused there and replaced, so such a range is refused here instead.
bool spanHoldsTheDeadband(const CdControlInstance& self, double minimum, double maximum)
{
    return maximum - minimum > self.ActuatorPositionDeadband;
}

} // namespace

void CdControlInstance::UpdateActuatorPositionMaximum(const TarnVArray& values, int index,
                                                      const QVariant& userData)
{
    Q_UNUSED(userData)
    updatePosition(*this, values, index, [this](double v) {
        if (spanHoldsTheDeadband(*this, ActuatorPositionMinimum, v))
            SetActuatorPositionRange(ActuatorPositionMinimum, v);
    });
}

void CdControlInstance::UpdateActuatorPositionMinimum(const TarnVArray& values, int index,
                                                      const QVariant& userData)
{
    Q_UNUSED(userData)
    updatePosition(*this, values, index, [this](double v) {
        if (spanHoldsTheDeadband(*this, v, ActuatorPositionMaximum))
            SetActuatorPositionRange(v, ActuatorPositionMaximum);
    });
}

void CdControlInstance::UpdateCdControlPositionMaximum(const TarnVArray& values, int index,
                                                       const QVariant& userData)
{
    Q_UNUSED(userData)
    updatePosition(*this, values, index, [this](double v) {
        SetCdControlPositionRange(CdControlPositionMinimum, CdControlPositionAverage, v);
    });
}

void CdControlInstance::UpdateCdControlPositionMinimum(const TarnVArray& values, int index,
                                                       const QVariant& userData)
{
    Q_UNUSED(userData)
    updatePosition(*this, values, index, [this](double v) {
        SetCdControlPositionRange(v, CdControlPositionAverage, CdControlPositionMaximum);
    });
}

void CdControlInstance::UpdateCdControlPositionAverage(const TarnVArray& values, int index,
                                                       const QVariant& userData)
{
    Q_UNUSED(userData)
    updatePosition(*this, values, index, [this](double v) {
        SetCdControlPositionRange(CdControlPositionMinimum, v, CdControlPositionMaximum);
    });
}

void CdControlInstance::UpdateActuatorPositionDeadband(const TarnVArray& values, int index,
                                                       const QVariant& userData)
{
    Q_UNUSED(userData)
    if (!singleValue(values, index))
        return;
    takeInRange(values.at(0), ActuatorPositionDeadband, 0.0, 1000.0, 1.0,
                [this](double v) { return v < ActuatorPositionMaximum - ActuatorPositionMinimum; });
    showInForce(pub.ActuatorPositionDeadband, ActuatorPositionDeadband);
}

void CdControlInstance::UpdateActuatorDifferenceMaximum(const TarnVArray& values, int index,
                                                        const QVariant& userData)
{
    Q_UNUSED(userData)
    if (singleValue(values, index))
        applyReal(pub.ActuatorDifferenceMaximum, values.at(0), ActuatorDifferenceMaximum, 0.0, 10000.0, 0.0);
}

void CdControlInstance::UpdateActuatorBendingMaximum(const TarnVArray& values, int index,
                                                     const QVariant& userData)
{
    Q_UNUSED(userData)
    if (singleValue(values, index))
        applyReal(pub.ActuatorBendingMaximum, values.at(0), ActuatorBendingMaximum, 0.0, 10000.0, 2500.0);
}

void CdControlInstance::UpdateActuatorSteppingMaximum(const TarnVArray& values, int index,
                                                      const QVariant& userData)
{
    Q_UNUSED(userData)
    if (singleValue(values, index))
        applyReal(pub.ActuatorSteppingMaximum, values.at(0), ActuatorSteppingMaximum, 0.0, 10000.0, 0.0);
}

void CdControlInstance::UpdateActuatorOffsheetZonesMode(const TarnVArray& values, int index,
                                                        const QVariant& userData)
{
    Q_UNUSED(userData)
    if (singleValue(values, index))
        applyInt(pub.ActuatorOffsheetZonesMode, values.at(0), ActuatorOffsheetZonesMode, 0, 4, 3);
}

void CdControlInstance::UpdateActuatorAccelerationMode(const TarnVArray& values, int index,
                                                       const QVariant& userData)
{
    Q_UNUSED(userData)
    if (singleValue(values, index))
        applyBool(pub.ActuatorAccelerationMode, values.at(0), ActuatorAccelerationMode);
}

void CdControlInstance::UpdateActuatorNoRealFeedbacks(const TarnVArray& values, int index,
                                                      const QVariant& userData)
{
    Q_UNUSED(userData)
    if (!singleValue(values, index))
        return;
    const bool before = ActuatorNoRealFeedbacks;
    applyBool(pub.ActuatorNoRealFeedbacks, values.at(0), ActuatorNoRealFeedbacks);
    // While the feedbacks are simulated the engine itself marks a zone in local as disabled; with
    // real feedbacks only the driver's status says so. A driver that publishes changes only may
    // never send the status it holds once more, so it is applied again here: otherwise a zone put
    // back to auto would stay disabled and be skipped for good.
    if (ActuatorNoRealFeedbacks == before || !Started || !pub.ActuatorZoneStatusReal)
        return;
    TarnVArray status;
    pub.ActuatorZoneStatusReal->RequestData(status, 0, NbrZones);
    CheckActuatorZoneStatus(status, 0);
}

void CdControlInstance::UpdateActuatorNoRealStatus(const TarnVArray& values, int index,
                                                   const QVariant& userData)
{
    Q_UNUSED(userData)
    if (singleValue(values, index))
        applyBool(pub.ActuatorNoRealStatus, values.at(0), ActuatorNoRealStatus);
}

void CdControlInstance::UpdateActuatorWaitForPositioned(const TarnVArray& values, int index,
                                                        const QVariant& userData)
{
    Q_UNUSED(userData)
    if (singleValue(values, index))
        applyBool(pub.ActuatorWaitForPositioned, values.at(0), ActuatorWaitForPositioned);
}

void CdControlInstance::UpdateActuatorTimeConstant(const TarnVArray& values, int index,
                                                   const QVariant& userData)
{
    Q_UNUSED(userData)
    if (!singleValue(values, index))
        return;
    const bool modelled = ActuatorMovementModelled();
    applyReal(pub.ActuatorTimeConstant, values.at(0), ActuatorTimeConstant, 0.0, 10000.0, 20.0);
    if (modelled)
        LeaveActuatorMovementModel();
}

void CdControlInstance::UpdateActuatorSystemCycleTime(PLUGINID plugin, TARNID entry, const TarnVArray& values,
                                                      int index, int count, const QVariant& userData)
{
    Q_UNUSED(plugin)
    Q_UNUSED(entry)
    Q_UNUSED(userData)
    if (!singleValue(values, index, count))
        return;
    const bool modelled = ActuatorMovementModelled();
    applyReal(pub.ActuatorSystemCycleTime, values.at(0), ActuatorSystemCycleTime, 0.0, 1000.0, 5.0);
    runAtPeriod(ActuatorSystemCycleTimer, ActuatorSystemCycleTime);
    if (modelled)
        LeaveActuatorMovementModel();
}

void CdControlInstance::UpdateActuatorStepsForFullRange(const TarnVArray& values, int index,
                                                        const QVariant& userData)
{
    Q_UNUSED(userData)
    if (singleValue(values, index))
        applyInt(pub.ActuatorStepsForFullRange, values.at(0), ActuatorStepsForFullRange, 0, 100001, 4001);
}

// ---- Modes.

void CdControlInstance::UpdateActuatorGlobalMode(const TarnVArray& values, int index,
                                                 const QVariant& userData)
{
    Q_UNUSED(userData)
    if (index < 0)
        return;
    const int before = ActuatorGlobalMode;
    if (singleValue(values, index))
        applyInt(pub.ActuatorGlobalMode, values.at(0), ActuatorGlobalMode, 0, 3, 0);
    else
        showInForce(pub.ActuatorGlobalMode, ActuatorGlobalMode);
    if (ActuatorGlobalMode != before) {
        CheckActuatorGlobalMode();
        CheckActuatorZoneInLocal();
    }
}

void CdControlInstance::UpdateActuatorZoneMode(const TarnVArray& values, int index, const QVariant& userData)
{
    Q_UNUSED(userData)
    if (index < 0)
        return;
    if (NbrZones > 0 && insideArray(values, index, ActuatorZoneMode.size())) {
        for (int i = 0; i < values.size(); ++i) {
            const int zone = index + i;
            takeInRange(values.at(i), ActuatorZoneMode[zone], 0, 3, 0);
            if (zone < ImpactZoneModes.size())
                ImpactZoneModes[zone] = ActuatorZoneMode[zone] == 2;
        }
    }
    if (pub.ImpactZoneModes)
        UpdateChangesImpactZoneModes(ImpactZoneModes, 0, 0);
    // Modes linked to a source (a panel of the mill's system) are left to it: a refused mode
    // written back would go on to the source, over its own value.
    if (pub.ImpactZoneStatus && !followsItsSource(pub.ActuatorZoneMode))
        UpdateChangesActuatorZoneMode(ActuatorZoneMode, 0, 0);
    CheckActuatorZoneInLocal();
}

void CdControlInstance::UpdateCdControlProfileMode(const TarnVArray& values, int index,
                                                   const QVariant& userData)
{
    Q_UNUSED(userData)
    if (singleValue(values, index))
        applyInt(pub.CdControlProfileMode, values.at(0), CdControlProfileMode, 0, 1, 0);
}

// ---- Optimisation: the control matrices are rebuilt after every single-value update.

void CdControlInstance::UpdateCdControlOptimizationMode(const TarnVArray& values, int index,
                                                        const QVariant& userData)
{
    Q_UNUSED(userData)
    if (!singleValue(values, index))
        return;
    applyInt(pub.CdControlOptimizationMode, values.at(0), CdControlOptimizationMode, 0, 3, 1);
    CalculateCdControlMatrices();
}

void CdControlInstance::UpdateCdControlOptimizationControls(const TarnVArray& values, int index,
                                                            const QVariant& userData)
{
    Q_UNUSED(userData)
    if (!singleValue(values, index))
        return;
    applyReal(pub.CdControlOptimizationControls, values.at(0), CdControlOptimizationControls, 0.0, 100.0,
              90.0);
    CalculateCdControlMatrices();
}

void CdControlInstance::UpdateCdControlOptimizationSmoothing(const TarnVArray& values, int index,
                                                             const QVariant& userData)
{
    Q_UNUSED(userData)
    if (!singleValue(values, index))
        return;
    applyReal(pub.CdControlOptimizationSmoothing, values.at(0), CdControlOptimizationSmoothing, 0.0, 1000.0,
              0.2);
    CalculateCdControlMatrices();
}

void CdControlInstance::UpdateCdControlOptimizationSplitting(const TarnVArray& values, int index,
                                                             const QVariant& userData)
{
    Q_UNUSED(userData)
    if (!singleValue(values, index))
        return;
    applyReal(pub.CdControlOptimizationSplitting, values.at(0), CdControlOptimizationSplitting, 0.0, 1000.0,
              0.0);
    CalculateCdControlMatrices();
}

void CdControlInstance::UpdateCdControlOptimizationFrequencies(const TarnVArray& values, int index,
                                                               const QVariant& userData)
{
    Q_UNUSED(userData)
    if (index < 0)
        return;
    if (NbrZones > 0 && insideArray(values, index, CdControlOptimizationFrequencies.size())) {
        for (int i = 0; i < values.size(); ++i)
            takeInRange(values.at(i), CdControlOptimizationFrequencies[index + i], 0.0, 1.0, 0.0);
    }
    // Weights linked to a source are left to it: the array in force written back would go on to
    // the source, over its own values.
    if (!followsItsSource(pub.CdControlOptimizationFrequencies))
        PublishDoubleArray(pub.CdControlOptimizationFrequencies, CdControlOptimizationFrequencies, 0, 0,
                           ownSource(), PublishChangedSpan);
    CalculateCdControlMatrices();
}

// ---- Filtered profile: the bounds of the adaptive filter depth.

namespace {

// A factor 0 < v <= 1 or an even moving-average depth 2 .. 100; the adaption also takes 0 (off).
// Both lie inside 0 .. 100, the range outside which the value in force is reset.
bool filterValueValid(double v, bool zeroAllowed)
{
    return (zeroAllowed && v == 0.0) || CdControlCalculations::IsValidFilterParameter(v);
}

// The deepest filter an adaption factor (0 < adaption <= 1) allows: 4 and one more for every 0.1
// step from the filter factor down to the adaption factor.
int depthsOfAnAdaptionFactor(double parameter, double adaption)
{
    return 4 + qMax(0, int(std::floor((parameter - adaption) / 0.1 + 0.5)));
}

} // namespace

void CdControlInstance::UpdateFilteredProfileParameter(const TarnVArray& values, int index,
                                                       const QVariant& userData)
{
    Q_UNUSED(userData)
    if (!singleValue(values, index))
        return;
    takeInRange(values.at(0), FilteredProfileParameter, 0.0, 100.0, 4.0,
                [](double v) { return filterValueValid(v, false); });
    const double p = FilteredProfileParameter;
    FilterDepthMinimum = p > 1.0 ? int(std::floor(p + 0.5)) : 4;
    FilterDepth = FilterDepthMinimum;
    if (FilteredProfileAdaption < 0.000001) {
        FilterDepthMaximum = FilterDepthMinimum;
    }
    else if (FilteredProfileAdaption <= 1.0) {
        // An adaption factor counts the depths it allows from the filter factor: left as the
        // former factor gave them, the bound would not be the one the settings in force give,
        // and the next start, which derives it from them, would filter otherwise.
        FilterDepthMaximum = depthsOfAnAdaptionFactor(p, FilteredProfileAdaption);
    }
    else if (pub.FilteredProfileAdaption && FilteredProfileAdaption > 1.0 &&
             FilterDepthMaximum < FilterDepthMinimum) {
        FilterDepthMaximum = FilterDepthMinimum;
        FilteredProfileAdaption = FilterDepthMinimum;
        showInForce(pub.FilteredProfileAdaption, FilteredProfileAdaption);
    }
    showInForce(pub.FilteredProfileParameter, FilteredProfileParameter);
    ControlCounter = ActuatorGlobalMode == 0 ? FilterDepth : 0;
    if (pub.CdControlCounter)
        UpdateChangesCdControlCounter(ControlCounter);
}

void CdControlInstance::UpdateFilteredProfileAdaption(const TarnVArray& values, int index,
                                                      const QVariant& userData)
{
    Q_UNUSED(userData)
    if (!singleValue(values, index))
        return;
    takeInRange(values.at(0), FilteredProfileAdaption, 0.0, 100.0, 8.0,
                [](double v) { return filterValueValid(v, true); });
    const double a = FilteredProfileAdaption;
    const double p = FilteredProfileParameter;
    int m = 0;
    if (a > 0.0 && a <= 1.0) {
        m = depthsOfAnAdaptionFactor(p, a);
    }
    else if (a > 1.0) {
        m = int(std::floor(a + 0.5));
    }
    else {
        m = FilterDepthMinimum;
        FilterDepth = FilterDepthMinimum;
    }
    FilterDepthMaximum = m;
    if (FilterDepthMinimum < m) {
        FilterDepth = qMin(FilterDepth, m);
    }
    else if (a > 1.0 && m < FilterDepthMinimum) {
        FilterDepthMaximum = FilterDepthMinimum;
        FilteredProfileAdaption = FilterDepthMinimum;
    }
    // A depth grown under a wider adaption comes back inside the new maximum, also when that is
    // the minimum: the adaption moves the depth only while the minimum lies below the maximum,
    // so a depth left beyond it would filter every profile deeper than allowed from then on.
    FilterDepth = qMin(FilterDepth, FilterDepthMaximum);
    showInForce(pub.FilteredProfileAdaption, FilteredProfileAdaption);
    ControlCounter = ActuatorGlobalMode == 0 ? qMin(ControlCounter, FilterDepth) : 0;
    if (pub.CdControlCounter)
        UpdateChangesCdControlCounter(ControlCounter);
}

void CdControlInstance::UpdateFilteredProfile2SigmaLimit(const TarnVArray& values, int index,
                                                         const QVariant& userData)
{
    Q_UNUSED(userData)
    if (singleValue(values, index))
        applyReal(pub.FilteredProfile2SigmaLimit, values.at(0), FilteredProfile2SigmaLimit, 0.0, 10.0, 2.5);
}

// ---- Sensor delta and correlation.

void CdControlInstance::UpdateCdControlSensorDeltaFilter(const TarnVArray& values, int index,
                                                         const QVariant& userData)
{
    Q_UNUSED(userData)
    if (singleValue(values, index))
        applyWhole(pub.CdControlSensorDeltaFilter, values.at(0), CdControlSensorDeltaFilter, 0, 100, 1);
}

void CdControlInstance::UpdateCdControlCorrelationFilter(const TarnVArray& values, int index,
                                                         const QVariant& userData)
{
    Q_UNUSED(userData)
    if (singleValue(values, index))
        applyWhole(pub.CdControlCorrelationFilter, values.at(0), CdControlCorrelationFilter, 0, 100, 5);
}

void CdControlInstance::UpdateCdControlCorrelationWeightLimit(const TarnVArray& values, int index,
                                                              const QVariant& userData)
{
    Q_UNUSED(userData)
    if (singleValue(values, index))
        applyReal(pub.CdControlCorrelationWeightLimit, values.at(0), CdControlCorrelationWeightLimit, 0.0,
                  100.0, 0.0);
}

void CdControlInstance::UpdateCdControlCorrelationMode(const TarnVArray& values, int index,
                                                       const QVariant& userData)
{
    Q_UNUSED(userData)
    if (singleValue(values, index))
        applyInt(pub.CdControlCorrelationMode, values.at(0), CdControlCorrelationMode, 0, 2, 2);
}

void CdControlInstance::UpdateCdControlCorrelationLimit(const TarnVArray& values, int index,
                                                        const QVariant& userData)
{
    Q_UNUSED(userData)
    if (singleValue(values, index))
        applyReal(pub.CdControlCorrelationLimit, values.at(0), CdControlCorrelationLimit, 0.0, 100.0, 20.0);
}

void CdControlInstance::UpdateCdControlCorrelationRange(const TarnVArray& values, int index,
                                                        const QVariant& userData)
{
    Q_UNUSED(userData)
    if (singleValue(values, index))
        applyInt(pub.CdControlCorrelationRange, values.at(0), CdControlCorrelationRange, 0, 10, 5);
}

void CdControlInstance::UpdateCdControlCorrelationDepth(const TarnVArray& values, int index,
                                                        const QVariant& userData)
{
    Q_UNUSED(userData)
    if (singleValue(values, index))
        applyInt(pub.CdControlCorrelationDepth, values.at(0), CdControlCorrelationDepth, 0, 480, 10);
}

void CdControlInstance::UpdateCdControlCorrelationEnable(const TarnVArray& values, int index,
                                                         const QVariant& userData)
{
    Q_UNUSED(userData)
    if (singleValue(values, index))
        applyBool(pub.CdControlCorrelationEnable, values.at(0), CdControlCorrelationEnable);
}

} // namespace cdcontrol
