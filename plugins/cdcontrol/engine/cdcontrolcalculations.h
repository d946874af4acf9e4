#pragma once

// The computation half of the CD control: one object holding every setting, input, profile,
// matrix and result of a CD control instance. It knows nothing of publications or timers; values
// reach it when the plug-in writes its fields and calls its entry points, and results leave it
// only through the virtual result hooks below, which the plug-in instance overrides. With the
// hooks left at their defaults the engine runs on its own (tests, benchmarks).
//
// Naming: a field that mirrors a publication carries the publication's relative name without its
// dots (".Actuator.Setpoint.Array" is ActuatorSetpointArray, ".FilteredProfile.2SigmaLimit" is
// FilteredProfile2SigmaLimit). Per-zone arrays hold NbrZones, per-databox arrays NbrDataboxes
// elements once AllocateArrays has run; zone numbers in texts count from 1.
//
// The operations are spread over source files by subject, all of this one class:
//   cdcontrolcalculations.cpp            construction, sizing, flow ratio, slice-lip hooks
//   cdcontrolcalculations_model.cpp      response model and shrinkage, RecalculateModel
//   cdcontrolcalculations_mapping.cpp    zone-to-databox mapping
//   cdcontrolcalculations_matrices.cpp   control matrices
// and, for the actuator, profile, controller, correlation and simulation operations declared
// further down, files of the same pattern (cdcontrolcalculations_actuators.cpp, ...).

#include "cdcontrolslicelip.h"

#include "algo/profilefilter.h"
#include "tarntypes.h"

#include <QDateTime>
#include <QString>
#include <QVector>
#include <QVarLengthArray>

namespace cdcontrol {

using IntArray = QVarLengthArray<int, 256>;
using BoolArray = QVarLengthArray<bool, 256>;
using StringArray = QVarLengthArray<QString, 256>;
using DateTimeArray = QVarLengthArray<QDateTime, 256>;
using tarl::TarnVArray;

class CdControlCalculations : public CdControlSliceLip {
public:
    CdControlCalculations();
    ~CdControlCalculations() override;

    // ---- Result hooks, in the order of the engine's virtual table (slots 0 and 1 are the
    // slice-lip operations, overridden here). Array hooks get index 0 and count 0 from the
    // engine: the whole array. They return the number of values published; the defaults do
    // nothing and return 0.
    void SliceLipGeometryCalculated(const DoubleArray& geometry, int mode) override;  // 0
    void SliceLipBendingCalculated(const DoubleArray& bending, int mode) override;    // 1
    virtual void Log(const QString& text) { Q_UNUSED(text) }                           // 2
    virtual int UpdateChangesCdControlMapping(const DoubleArray&, int, int) { return 0; }
    virtual int UpdateChangesMachineTransportDelay(double) { return 0; }
    virtual bool StartMachineRemainingDelay() { return false; }                        // 5
    virtual int UpdateChangesMachineFlowRatioLcHc(double) { return 0; }
    virtual int UpdateChangesMachineFlowRatioReference(double) { return 0; }
    virtual int UpdateChangesBumpTestDataboxLow(double) { return 0; }
    virtual int UpdateChangesBumpTestDataboxHigh(double) { return 0; }
    virtual int UpdateChangesActuatorGainReference(double) { return 0; }               // 10
    virtual int UpdateChangesDataboxPhysicalWidth(double) { return 0; }
    virtual int UpdateChangesSimulationLowerOffset(double) { return 0; }
    virtual int UpdateChangesSimulationUpperOffset(double) { return 0; }
    virtual int UpdateChangesActuatorResponseStats(const DoubleArray&, int, int) { return 0; }
    virtual int UpdateChangesActuatorResponseArray(const DoubleArray&, int, int) { return 0; } // 15
    virtual int UpdateChangesActuatorResponseSum(const DoubleArray&, int, int) { return 0; }
    virtual int UpdateChangesActuatorResponseDiff(const DoubleArray&, int, int) { return 0; }
    virtual int UpdateChangesShrinkageProfileStats(const DoubleArray&, int, int) { return 0; }
    virtual int UpdateChangesShrinkageProfileArray(const DoubleArray&, int, int) { return 0; }
    virtual int UpdateChangesActuatorSetpointStats(const DoubleArray&, int, int) { return 0; } // 20
    virtual int UpdateChangesActuatorSetpointArray(const DoubleArray&, int, int) { return 0; }
    virtual int UpdateChangesActuatorSetpointRealStats(const DoubleArray&, int, int) { return 0; }
    virtual int UpdateChangesActuatorSetpointRealArray(const DoubleArray&, int, int) { return 0; }
    virtual int UpdateChangesActuatorFeedbackRealStats(const DoubleArray&, int, int) { return 0; }
    virtual int UpdateChangesActuatorFeedbackRealArray(const DoubleArray&, int, int) { return 0; } // 25
    virtual int UpdateChangesActuatorFeedbackStats(const DoubleArray&, int, int) { return 0; }
    virtual int UpdateChangesActuatorFeedbackArray(const DoubleArray&, int, int) { return 0; }
    virtual int UpdateChangesActuatorFeedbackHistory(const TarnVArray&, int, int) { return 0; }
    virtual int UpdateChangesActuatorSliceLipGeometry(const DoubleArray&, int, int) { return 0; }
    virtual int UpdateChangesActuatorSliceLipBending(const DoubleArray&, int, int) { return 0; } // 30
    virtual int UpdateChangesActuatorZoneStatus(const IntArray&, int, int) { return 0; }
    virtual int UpdateChangesActuatorStatusHistory(const TarnVArray&, int, int) { return 0; }
    virtual int UpdateChangesActuatorZoneInLocal(const BoolArray&, int, int) { return 0; }
    virtual int UpdateChangesActuatorZoneMode(const IntArray&, int, int) { return 0; }
    virtual int UpdateChangesActuatorModeHistory(const TarnVArray&, int, int) { return 0; } // 35
    virtual int UpdateChangesActuatorStoredSetpointStats(const DoubleArray&, int, int) { return 0; }
    virtual int UpdateChangesActuatorStoredSetpointArray(const DoubleArray&, int, int) { return 0; }
    virtual int UpdateChangesScannerProfileRawArray(const DoubleArray&, int, int) { return 0; }
    virtual int UpdateChangesScannerProfile2RawArray(const DoubleArray&, int, int) { return 0; }
    virtual int UpdateChangesScannerProfileStats(const DoubleArray&, int, int) { return 0; } // 40
    virtual int UpdateChangesScannerProfileArray(const DoubleArray&, int, int) { return 0; }
    virtual int UpdateChangesScannerProfileHistory(const TarnVArray&, int, int) { return 0; }
    virtual int UpdateChangesScannerProfileAdjusted(const DoubleArray&, int, int) { return 0; }
    virtual int UpdateChangesFilteredProfileStats(const DoubleArray&, int, int) { return 0; }
    virtual int UpdateChangesFilteredProfileArray(const DoubleArray&, int, int) { return 0; } // 45
    virtual int UpdateChangesMappedProfileStats(const DoubleArray&, int, int) { return 0; }
    virtual int UpdateChangesMappedProfileArray(const DoubleArray&, int, int) { return 0; }
    virtual int UpdateChangesMappedProfileHistory(const TarnVArray&, int, int) { return 0; }
    virtual int UpdateChangesMappedProfileAdjusted(const DoubleArray&, int, int) { return 0; }
    virtual int UpdateChangesMappedErrorProfileStats(const DoubleArray&, int, int) { return 0; } // 50
    virtual int UpdateChangesMappedErrorProfileArray(const DoubleArray&, int, int) { return 0; }
    virtual int UpdateChangesMappedTargetProfileStats(const DoubleArray&, int, int) { return 0; }
    virtual int UpdateChangesMappedTargetProfileArray(const DoubleArray&, int, int) { return 0; }
    virtual int UpdateChangesCdControlTargetProfileStats(const DoubleArray&, int, int) { return 0; }
    virtual int UpdateChangesCdControlTargetProfileArray(const DoubleArray&, int, int) { return 0; } // 55
    virtual int UpdateChangesCdControlErrorProfileStats(const DoubleArray&, int, int) { return 0; }
    virtual int UpdateChangesCdControlErrorProfileArray(const DoubleArray&, int, int) { return 0; }
    virtual int UpdateChangesCdControlPositionDeltaStats(const DoubleArray&, int, int) { return 0; }
    virtual int UpdateChangesCdControlPositionDeltaArray(const DoubleArray&, int, int) { return 0; }
    virtual int UpdateChangesCdControlRemainingErrorStats(const DoubleArray&, int, int) { return 0; } // 60
    virtual int UpdateChangesCdControlRemainingErrorArray(const DoubleArray&, int, int) { return 0; }
    virtual int UpdateChangesCdControlModelDeltaStats(const DoubleArray&, int, int) { return 0; }
    virtual int UpdateChangesCdControlModelDeltaArray(const DoubleArray&, int, int) { return 0; }
    virtual int UpdateChangesCdControlModelDeltaFiltered(const DoubleArray&, int, int) { return 0; }
    virtual int UpdateChangesCdControlSensorDeltaStats(const DoubleArray&, int, int) { return 0; } // 65
    virtual int UpdateChangesCdControlSensorDeltaArray(const DoubleArray&, int, int) { return 0; }
    virtual int UpdateChangesCdControlSensorDeltaFiltered(const DoubleArray&, int, int) { return 0; }
    virtual int UpdateChangesCdControlCorrelationWeightArray(const DoubleArray&, int, int) { return 0; }
    virtual int UpdateChangesCdControlCorrelationCoeff(const DoubleArray&, int, int) { return 0; }
    virtual int UpdateChangesCdControlCorrelationTrendTime(const DateTimeArray&, int, int) { return 0; } // 70
    virtual int UpdateChangesCdControlCorrelationTrendCoeff(const DoubleArray&, int, int) { return 0; }
    virtual int UpdateChangesCdControlCorrelationTrendLowerRaw(const DoubleArray&, int, int) { return 0; }
    virtual int UpdateChangesCdControlCorrelationTrendLower(const DoubleArray&, int, int) { return 0; }
    virtual int UpdateChangesCdControlCorrelationTrendUpperRaw(const DoubleArray&, int, int) { return 0; }
    virtual int UpdateChangesCdControlCorrelationTrendUpper(const DoubleArray&, int, int) { return 0; } // 75
    virtual int UpdateChangesCdControlCounter(int) { return 0; }
    virtual int UpdateChangesCdControlAdaptiveGain(double) { return 0; }
    virtual int UpdateChangesImpactFeedbacks(const DoubleArray&, int, int) { return 0; }
    virtual int UpdateChangesImpactSetpoints(const DoubleArray&, int, int) { return 0; }
    virtual int UpdateChangesImpactZoneModes(const BoolArray&, int, int) { return 0; } // 80
    virtual int UpdateChangesImpactZoneStatus(const IntArray&, int, int) { return 0; }

    // ---- Sizing and small operations.
    void AllocateArrays();
    int RoundedDataboxesPerZone() const;
    static void FillArray(DoubleArray& array, double value);
    static void DoubleArrayToVArray(const DoubleArray& source, TarnVArray& target);
    void CalculateMachineFlowRatio();

    // ---- Actuator modes, zone status and impact zones.
    void CheckActuatorGlobalMode();
    void CheckActuatorZoneInLocal();
    double CalculateAutoZonesPercent();
    bool AllZonesPositioned();
    void CheckActuatorZoneStatus(const TarnVArray& values, int start);
    void CheckImpactZoneModes(const TarnVArray& values, int start);
    void CheckImpactZoneOpenCircuit(const TarnVArray& values, int start);
    void CheckImpactZoneShortCircuit(const TarnVArray& values, int start);
    void CheckImpactSetpoints(const TarnVArray& values, int start);

    // ---- Actuator setpoints, feedbacks and stored setpoints.
    void CheckActuatorSetpointArray(const TarnVArray& values, int start);
    void CheckActuatorSetpointRealArray(const TarnVArray& values, int start);
    void CheckActuatorFeedbackArray(const TarnVArray& values, int start);
    void CheckActuatorFeedbackRealArray(const TarnVArray& values, int start);
    void CheckActuatorStoredSetpointArray(const TarnVArray& values, int start);
    void SaveStoredSetpoints();
    void LoadStoredSetpoints();
    void UpdateRealSetpointsFromBending();
    // Position limits for the settings' bindings. A change that would collapse or invert a range
    // is refused (false) and changes nothing; the CD control range stays inside the actuator
    // range, and its average inside the CD control range. While the control runs, setpoints held
    // outside a narrowed actuator range are brought inside it and published.
    bool SetActuatorPositionRange(double minimum, double maximum);
    bool SetCdControlPositionRange(double minimum, double average, double maximum);

    // ---- Actuator movement model and adaptive gain.
    void CalculateActuatorSystemCycle();
    // Whether the movement model stands between the real feedbacks and the feedbacks (a time
    // constant above 100 and a cycle time).
    bool ActuatorMovementModelled() const;
    // After the time constant or the cycle time switched the movement model off: the feedbacks
    // become the real feedbacks and the real setpoints follow the setpoints again at once.
    void LeaveActuatorMovementModel();
    void QuantizeToSteps(DoubleArray& values);
    void CalculateCdControlAdaptiveGain(bool takeReference);

    // ---- Scanner profile checks and scanner profile.
    bool CheckScannerProfileRawArray(const TarnVArray& values, int index);
    bool CheckScannerProfile2RawArray(const TarnVArray& values, int index);
    bool CalculateScannerProfileArray();
    // Filter factor 0 < v <= 1 (exponential) or an even moving-average depth 2 .. LongestFilterDepth.
    static bool IsValidFilterParameter(double value);
    static constexpr int LongestFilterDepth = 100;

    // ---- Filtered, mapped and error profiles.
    void CheckFilteredProfileArray(const TarnVArray& values, int index);
    void CheckCdControlErrorProfileArray(const TarnVArray& values, int index);
    void CheckMappedTargetProfileArray(const TarnVArray& values, int start);
    void CheckCdControlTargetProfileArray(const TarnVArray& values, int index);
    void ClearMappedTargetProfile();
    void SampleMappedTargetProfile();
    bool MapProfileToZones(const DoubleArray& profile, const DoubleArray& profileStats, DoubleArray& out);

    // ---- Zone-to-databox mapping.
    void CalculateZoneToDataboxRatio();
    void calculateCdMapping(DoubleArray& mapping, int zoneLow, double databoxLow, int zoneHigh, double databoxHigh,
                            int mode);
    void SetCdControlMapping(const TarnVArray& values, int start);
    void ResetBumpTestDataboxFilters();

    // ---- Scanner simulation.
    void InitializeSimulation();
    void CalculateSimulationMatrix();
    void CalculateScannerSimulation();

    // ---- Correlation, transport delay and sensor reference.
    void CalculateMachineTransportDelay();
    void MachineRemainingDelayExpired();
    void ClearCorrelationTrends();
    void CalculateCorrelationWeights();
    void calculateCorrelationCoefficients();
    double CorrelationCoefficient(const DoubleArray& x, const DoubleArray& y, const DoubleArray& w, int mode);

    // ---- Response model and shrinkage.
    double ZoneDistance(double a, double b) const;
    double ResponseShape(double x, double width, double scale) const;
    void CalculateActuatorResponse(double centre, double width, double scale);
    void CalculateResponseSumAndDiff(double width, double scale);
    void CalculateShrinkageProfile();
    void RecalculateModel(int mappingArgument);

    // ---- Control matrices and controller output.
    void CalculateCdControlMatrices();
    void calculateCdControlOutput();
    void CheckCdControlPositionDeltaArray(const TarnVArray& values, int start);

    // ---- Counts and engine flags.
    int NbrZones = 10;
    int NbrDataboxes = 100;
    int NbrGradeEntries = 1;
    IntArray NbrGradeModels;
    bool Started = false;
    double DataboxesPerZone = 1.0;
    int VerboseLevel = 1;

    // ---- Machine values.
    double MachineWebLength = 100.0;
    double MachineReelSpeed = 400.0;
    quint64 MachineReelNumber = 1;
    bool MachineReelTurnup = false;
    int MachineReelMaxScans = 200;
    int MachineReelMinScans = 20;
    double MachineTransportDelay = 30.0;
    // Part of MachineTransportDelay that is the half scan interval added to the base delay.
    double MachineTransportDelayScanShare = 0.0;
    double MachineRemainingDelay = 0.0;
    bool WaitingForPositioned = false;
    bool MachineSheetBreak = false;
    double MachinePressureDiff = 0.0;
    double MachineDilutionFlow = 0.0;
    double MachineHeadboxFlow = 0.0;
    double MachineFlowRatioLcHc = 10.0;
    int MachineFlowRatioCalcMode = 0;
    double MachineFlowRatioReference = 10.0;

    // ---- Actuator settings and state.
    int CdControlActuatorType = 4;
    int CdControlControlMode = 0;
    bool ActuatorSystemRetracted = false;
    bool ActuatorBreakerTripped = false;
    double ActuatorPositionMaximum = 2000.0;
    double ActuatorPositionMinimum = -2000.0;
    double CdControlPositionMaximum = 1000.0;
    double CdControlPositionAverage = 0.0;
    double CdControlPositionMinimum = -1000.0;
    double ActuatorPositionDeadband = 1.0;
    double ActuatorDifferenceMaximum = 0.0;
    double ActuatorBendingMaximum = 2500.0;
    double ActuatorSteppingMaximum = 0.0;
    int ActuatorOffsheetZonesMode = 3;
    bool ActuatorAccelerationMode = false;
    bool ActuatorNoRealFeedbacks = true;
    bool ActuatorNoRealStatus = false;
    bool ActuatorWaitForPositioned = false;
    double ActuatorTimeConstant = 20.0;
    double ActuatorSystemCycleTime = 5.0;
    int ActuatorStepsForFullRange = 4001;
    int ActuatorGlobalMode = 0;
    IntArray ActuatorZoneMode;
    BoolArray ActuatorZoneInLocal;
    IntArray ActuatorZoneStatus;
    DoubleArray ActuatorSetpointArray;
    DoubleArray ActuatorSetpointRealArray;
    DoubleArray ActuatorFeedbackArray;
    // Zones whose feedback has come in: until then the array holds the zeros it was made with.
    BoolArray ActuatorFeedbackRead;
    // Zones whose real feedback has come in (from the actuator or from the simulation): until then
    // the real feedback holds the zero it was made with, no position to lag from or command from.
    BoolArray ActuatorFeedbackRealRead;
    DoubleArray ActuatorFeedbackRealArray;
    DoubleArray ActuatorSetpointStats;
    DoubleArray ActuatorSetpointRealStats;
    DoubleArray ActuatorFeedbackStats;
    DoubleArray ActuatorFeedbackRealStats;
    DoubleArray InitialFeedback;
    DoubleArray FeedbackReference;
    DoubleArray FeedbackReferenceStats;
    DoubleArray ActuatorPositionChange;
    bool SetpointsInitialised = false;
    int ActuatorStoredSetpointIndex = 0;
    DoubleArray ActuatorStoredSetpointArray;
    DoubleArray ActuatorStoredSetpointStats;
    StringArray ActuatorStoredSetpointTexts;
    BoolArray ImpactZoneModes;
    BoolArray ImpactZoneOpenCircuit;
    BoolArray ImpactZoneShortCircuit;
    int ControlCounter = 4;
    double AdaptiveGain = 1.0;

    // ---- Response model, mapping and grades.
    int BumpTestZoneLow = 0;
    int BumpTestZoneHigh = 0;
    double BumpTestDataboxLow = 0.0;
    double BumpTestDataboxHigh = 0.0;
    double ActuatorRelativeGain = 50.0;
    double ActuatorGainReference = 45.0;
    double ActuatorResponseWidth = 3.0;
    double ActuatorResponseMode = 0.0;
    double ActuatorPhysicalWidth = 100.0;
    double DataboxPhysicalWidth = 0.0;
    double EdgeZoneWidthPercent = 100.0;
    int EdgeZoneNbrPerSide = 0;
    int ShrinkageOrder = 5;
    double ShrinkageEdges = 2.0;
    DoubleArray ActuatorResponseArray;
    DoubleArray ActuatorResponseSum;
    DoubleArray ActuatorResponseDiff;
    DoubleArray ActuatorResponseStats;
    DoubleArray ShrinkageProfileStats;
    DoubleArray CdControlMapping;
    DoubleArray ShrinkageProfileArray;
    StringArray GradeCodeTable;
    BoolArray GradeEnableModels;
    IntArray GradeGeneralTable;
    IntArray GradeResponseTable;
    IntArray GradeMappingTable;
    DoubleArray GradeGeneralModel;
    DoubleArray GradeResponseModel;
    DoubleArray GradeMappingModel;
    int GradeGeneralIndex = 0;
    int GradeResponseIndex = 0;
    int GradeMappingIndex = 0;
    int GradeCurrentIndex = 0;
    QString GradeCurrentCode;

    // ---- Scanner profile chain.
    double ScannerProfileMaximum = 1000.0;
    double ScannerProfileMinimum = 10.0;
    double ScannerProfileMax2Sigma = 25.0;
    double ScannerProfileMinWidth = 50.0;
    double ScannerProfileEdgeLimit = 0.0;
    bool ScannerProfileReversed = false;
    double ScannerProfileMixing = 0.0;
    bool ScannerProfileValidity = true;
    bool ScannerProfile2Validity = true;
    IntArray ScannerProfileRawFlags;
    IntArray ScannerProfile2RawFlags;
    DoubleArray RawProfile1Stats;
    DoubleArray RawProfile2Stats;
    DoubleArray AcceptedRawProfile1;
    DoubleArray AcceptedRawProfile2;
    IntArray LeftEdgeHistory1;
    IntArray RightEdgeHistory1;
    IntArray LeftEdgeHistory2;
    IntArray RightEdgeHistory2;
    int CdControlProfileMode = 0;
    double FilteredProfileParameter = 4.0;
    double FilteredProfileAdaption = 8.0;
    double FilteredProfile2SigmaLimit = 2.5;
    int FilterDepth = 4;
    int FilterDepthMinimum = 4;
    int FilterDepthMaximum = 4;
    tarl::ProfileFilter ProfileFilter;
    DoubleArray ScannerProfileArray;
    DoubleArray FilteredProfileArray;
    DoubleArray CdControlTargetProfileArray;
    DoubleArray CdControlErrorProfileArray;
    DoubleArray CdControlRemainingErrorArray;
    DoubleArray CdControlModelDeltaArray;
    DoubleArray CdControlModelDeltaFiltered;
    DoubleArray CdControlSensorDeltaArray;
    DoubleArray CdControlSensorDeltaFiltered;
    DoubleArray CdControlCorrelationWeightArray;
    DoubleArray SensorReference;
    DoubleArray MappedProfileArray;
    DoubleArray MappedProfileAdjusted;
    DoubleArray MappedErrorProfileArray;
    DoubleArray MappedTargetProfileArray;
    DoubleArray CdControlPositionDeltaArray;
    DoubleArray ScannerProfileStats;
    DoubleArray FilteredProfileStats;
    DoubleArray MappedProfileStats;
    DoubleArray MappedErrorProfileStats;
    DoubleArray MappedTargetProfileStats;
    DoubleArray CdControlTargetProfileStats;
    DoubleArray CdControlErrorProfileStats;
    DoubleArray CdControlPositionDeltaStats;
    DoubleArray CdControlRemainingErrorStats;
    DoubleArray CdControlModelDeltaStats;
    DoubleArray CdControlSensorDeltaStats;
    DoubleArray SensorReferenceStats;
    int MappedTargetProfileIndex = 0;
    // The table row that MappedTargetProfileArray was taken from (-1: none taken yet, the copy
    // holds what it was given).
    int MappedTargetProfileRowHeld = -1;
    StringArray MappedTargetProfileTexts;
    bool ControlActionPending = false;

    // ---- Control, optimisation, simulation and correlation settings.
    int CdControlOptimizationMode = 1;
    double CdControlOptimizationControls = 90.0;
    double CdControlOptimizationSmoothing = 0.2;
    double CdControlOptimizationSplitting = 0.0;
    DoubleArray CdControlOptimizationFrequencies;
    double CdControlSensorDeltaFilter = 1.0;
    double SimulationProfileAverage = 45.0;
    int SimulationEdgeDataboxes = 0;
    double SimulationRandomNoise = 0.4;
    double SimulationRandomWalk = 0.2;
    double SimulationLevelWalk = 0.0;
    double SimulationRandomBump = 50.0;
    double SimulationLowerOffset = 0.0;
    double SimulationUpperOffset = 0.0;
    double CdControlCorrelationFilter = 5.0;
    double CdControlCorrelationWeightLimit = 0.0;
    int CdControlCorrelationMode = 2;
    double CdControlCorrelationLimit = 20.0;
    int CdControlCorrelationRange = 5;
    int CdControlCorrelationDepth = 10;
    bool CdControlCorrelationEnable = false;
    DoubleArray CdControlCorrelationCoeff;
    DateTimeArray CdControlCorrelationTrendTime;
    DoubleArray CdControlCorrelationTrendCoeff;
    DoubleArray CdControlCorrelationTrendLowerRaw;
    DoubleArray CdControlCorrelationTrendLower;
    DoubleArray CdControlCorrelationTrendUpperRaw;
    DoubleArray CdControlCorrelationTrendUpper;
    double LowerDataboxReference = 0.0;
    double UpperDataboxReference = 0.0;
    tarl::ProfileFilter LowerDataboxFilter;
    tarl::ProfileFilter UpperDataboxFilter;
    // The bump-test databoxes whose identifications the two filters hold. Databoxes set since
    // by anyone but the correlation (an operator, a grade change) start the filters again.
    int LowerDataboxFilterBase = 0;
    int UpperDataboxFilterBase = 0;

    // ---- Matrices (storage shared through the handles).
    ComplexMatrix ModelMatrix;
    ComplexMatrix ControlMatrix;
    ComplexMatrix PositionMatrix;
    ComplexMatrix SimulationMatrix;
    ComplexMatrix SimulationPositions;
    ComplexMatrix SimulationProfile;

protected:
    // Width factor of zone z (1-based) from the edge-zone settings.
    double ZoneWidthFactor(int zone) const;
    // High bump-test zone at lower databoxes than the low one (the ratio would be negative).
    bool BumpTestReversed() const;
    // Default mapping for the current counts (see SetCdControlMapping).
    void FillDefaultMapping(DoubleArray& mapping) const;
    // The centres of a mapping written at start into .CdControl.Mapping (SetCdControlMapping without
    // what follows it); an unset one becomes the default, which sets defaulted. False when the
    // write lies outside the zones.
    bool TakeCdControlMappingValues(const TarnVArray& values, int start, bool& defaulted);

private:
    void SpreadMappedTargetProfile();
    void publishClearedOrSampledTarget();
    void spreadTargetOverTheModelInForce();
    void rebuildModel(int mappingArgument);

    // Whether the databox target held is the spread of the target row in force (and no other's
    // direct write), so that it is spread again over a changed model.
    bool targetSpreadFromTheRow = false;
    bool rebuildingModel = false; // the target is spread once, at the end of the rebuild

    QString lastReversedBumpTest; // reported once per setting
    QString lastMappingFitError;  // reported once until a fit succeeds
    QString lastMatricesError;    // reported once until the matrices are built
    // What the kept matrices were last built from (empty until a build succeeded), so that a
    // setting written again with the value in force does not build them again.
    QVector<double> matricesBuiltFrom;
    QVector<double> matricesInputs() const;
};

} // namespace cdcontrol
