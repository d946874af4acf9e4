/*
 * Turns a calculation engine into a set of live publications. Values come in through bound slots,
 * which hand them to the engine, and the engine's results go out through virtual hooks that share
 * a few private publishing helpers. A row joins the two sides when it is created: makeRow stores
 * its pointer, connects its slot and can call that slot at once with the starting value. Because
 * of these first calls the creation order matters, and restored values reach the slots before
 * fresh ones do. Heart beats and timers run beside this and decide whether a real link or the
 * simulation is at work.
 */
#pragma once

// One CD control instance: the engine with its result hooks turned into publications, the alarm
// log, and every setting, input and result of the engine as a publication of the instance. It is
// created by the plug-in object in Load and lives in the plug-in's thread; its start sequence
// creates the publications in a fixed order, its stop sequence takes them all down again.

#include "cdcontrolalarms.h"
#include "cdcontrolcalculations.h"
#include "cdcontrolpublications.h"

#include "tarntypes.h"

#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QString>

#include <functional>

// Only pointers to the forward-declared classes appear in this header, so a declaration is enough
// here; code that calls into them or deletes them needs the full headers.
class QTimer;

namespace tarl {
class ProfileStatistics;
class TarnDBThread;
}

namespace cdcontrol {

class CdControl;
class CdControlPublication;

using tarl::PLUGINID;
using tarl::TARNID;

// QObject has to stay the first base, because moc requires it there under multiple inheritance,
// and neither of the other bases may become a QObject itself. QObject also rules out copying, so
// an instance is passed around by pointer.
class CdControlInstance : public QObject, public CdControlCalculations, public CdControlAlarms {
    Q_OBJECT
public:
    // How a publication is kept in the plug-in database.
    enum class Storage {
        Kept,           // stored row and values win, values restored, every update tracked
        KeptShapeGiven, // as Kept, but the shape given here wins over the stored row
        KeptTable,      // as KeptShapeGiven, for a table that holds finite numbers only
        NotKeptTracked, // shape given here, no value table, tracked
        NotKept,        // shape given here, no value table, not tracked
    };

    CdControlInstance(CdControl* plugin, const QString& instanceName);
    ~CdControlInstance() override;

    // A derived class can replace these three getters, but during construction and destruction a
    // call still reaches the version of this class, so a replacement has no effect on work done
    // there.
    virtual CdControl* GetPlugin();
    virtual tarl::TarnDBThread* GetDBThread();
    virtual QString GetInstanceName();

    // The publications live only between the start and stop sequences. A pointer taken from
    // ownedPublications() or publications() must not be used once the stop sequence has run.
    void start();
    void stop();

    // Every publication the instance created, in creation order (the alarm publications apart).
    const QList<CdControlPublication*>& ownedPublications() const { return OwnedPublications; }
    // Returns a reference to the member itself, not a snapshot: the caller sees rows appear and
    // go, and must not hold the reference longer than the instance lives.
    const CdControlPublications& publications() const { return pub; }
    // The list is a copy, but the pointers in it are the instance's own timers, so stopping or
    // restarting one of them changes the running instance.
    QList<QTimer*> timers() const;
    // Both statistics pointers start as null, so a caller that may run before the statistics are
    // made has to check them.
    tarl::ProfileStatistics* scannerProfileStatistics() const { return ScannerProfileStatistics; }
    tarl::ProfileStatistics* mappedProfileStatistics() const { return MappedProfileStatistics; }
    double scannerProfileTimeout() const { return ScannerProfileTimeout; }
    double simulationScannerCycleTime() const { return SimulationScannerCycleTime; }

    // How long the actuator link may stay silent before it counts as timed out (60 s); tests
    // shorten it. Restarts a running watchdog with the new interval.
    void setActuatorLinkWatchdogInterval(int milliseconds);

    // ---- Result hooks (the engine's virtual table).
    void Log(const QString& text) override;
    // No delay is passed in, so its length has to come from the state of the object, and the
    // returned bool is the direct answer the engine gets.
    bool StartMachineRemainingDelay() override;
    // The hooks are all marked override on purpose to keep: if a hook's signature changes in the
    // engine, the build stops here. Without the mark the engine would go on calling its own
    // version and the publication would quietly stop changing.
    int UpdateChangesCdControlMapping(const DoubleArray& values, int index, int count) override;
    int UpdateChangesMachineTransportDelay(double value) override;
    int UpdateChangesMachineFlowRatioLcHc(double value) override;
    int UpdateChangesMachineFlowRatioReference(double value) override;
    int UpdateChangesBumpTestDataboxLow(double value) override;
    int UpdateChangesBumpTestDataboxHigh(double value) override;
    int UpdateChangesActuatorGainReference(double value) override;
    // This width is both a result and a setting: the hook sends it out and
    // UpdateDataboxPhysicalWidth takes it in. That slot has the (R) form, which sees accepted
    // requests only, so publishing from the hook does not come back as an input. The two
    // simulation offsets below work the same way.
    int UpdateChangesDataboxPhysicalWidth(double value) override;
    int UpdateChangesSimulationLowerOffset(double value) override;
    int UpdateChangesSimulationUpperOffset(double value) override;
    int UpdateChangesActuatorResponseStats(const DoubleArray& values, int index, int count) override;
    int UpdateChangesActuatorResponseArray(const DoubleArray& values, int index, int count) override;
    int UpdateChangesActuatorResponseSum(const DoubleArray& values, int index, int count) override;
    int UpdateChangesActuatorResponseDiff(const DoubleArray& values, int index, int count) override;
    int UpdateChangesShrinkageProfileStats(const DoubleArray& values, int index, int count) override;
    int UpdateChangesShrinkageProfileArray(const DoubleArray& values, int index, int count) override;
    int UpdateChangesActuatorSetpointStats(const DoubleArray& values, int index, int count) override;
    int UpdateChangesActuatorSetpointArray(const DoubleArray& values, int index, int count) override;
    int UpdateChangesActuatorSetpointRealStats(const DoubleArray& values, int index, int count) override;
    int UpdateChangesActuatorSetpointRealArray(const DoubleArray& values, int index, int count) override;
    int UpdateChangesActuatorFeedbackRealStats(const DoubleArray& values, int index, int count) override;
    int UpdateChangesActuatorFeedbackRealArray(const DoubleArray& values, int index, int count) override;
    int UpdateChangesActuatorFeedbackStats(const DoubleArray& values, int index, int count) override;
    int UpdateChangesActuatorFeedbackArray(const DoubleArray& values, int index, int count) override;
    // A history arrives as a TarnVArray whatever its elements are: the feedbacks are doubles,
    // while zone status and zone mode are ints. The array type therefore no longer tells them
    // apart, which is why publishHistoryHook takes asDouble.
    int UpdateChangesActuatorFeedbackHistory(const TarnVArray& values, int index, int count) override;
    int UpdateChangesActuatorSliceLipGeometry(const DoubleArray& values, int index, int count) override;
    int UpdateChangesActuatorSliceLipBending(const DoubleArray& values, int index, int count) override;
    int UpdateChangesActuatorZoneStatus(const IntArray& values, int index, int count) override;
    int UpdateChangesActuatorStatusHistory(const TarnVArray& values, int index, int count) override;
    int UpdateChangesActuatorZoneInLocal(const BoolArray& values, int index, int count) override;
    int UpdateChangesActuatorZoneMode(const IntArray& values, int index, int count) override;
    int UpdateChangesActuatorModeHistory(const TarnVArray& values, int index, int count) override;
    int UpdateChangesActuatorStoredSetpointStats(const DoubleArray& values, int index, int count) override;
    int UpdateChangesActuatorStoredSetpointArray(const DoubleArray& values, int index, int count) override;
    int UpdateChangesScannerProfileRawArray(const DoubleArray& values, int index, int count) override;
    int UpdateChangesScannerProfile2RawArray(const DoubleArray& values, int index, int count) override;
    int UpdateChangesScannerProfileStats(const DoubleArray& values, int index, int count) override;
    int UpdateChangesScannerProfileArray(const DoubleArray& values, int index, int count) override;
    int UpdateChangesScannerProfileHistory(const TarnVArray& values, int index, int count) override;
    int UpdateChangesScannerProfileAdjusted(const DoubleArray& values, int index, int count) override;
    int UpdateChangesFilteredProfileStats(const DoubleArray& values, int index, int count) override;
    int UpdateChangesFilteredProfileArray(const DoubleArray& values, int index, int count) override;
    int UpdateChangesMappedProfileStats(const DoubleArray& values, int index, int count) override;
    int UpdateChangesMappedProfileArray(const DoubleArray& values, int index, int count) override;
    int UpdateChangesMappedProfileHistory(const TarnVArray& values, int index, int count) override;
    int UpdateChangesMappedProfileAdjusted(const DoubleArray& values, int index, int count) override;
    int UpdateChangesMappedErrorProfileStats(const DoubleArray& values, int index, int count) override;
    int UpdateChangesMappedErrorProfileArray(const DoubleArray& values, int index, int count) override;
    int UpdateChangesMappedTargetProfileStats(const DoubleArray& values, int index, int count) override;
    int UpdateChangesMappedTargetProfileArray(const DoubleArray& values, int index, int count) override;
    int UpdateChangesCdControlTargetProfileStats(const DoubleArray& values, int index, int count) override;
    int UpdateChangesCdControlTargetProfileArray(const DoubleArray& values, int index, int count) override;
    int UpdateChangesCdControlErrorProfileStats(const DoubleArray& values, int index, int count) override;
    int UpdateChangesCdControlErrorProfileArray(const DoubleArray& values, int index, int count) override;
    int UpdateChangesCdControlPositionDeltaStats(const DoubleArray& values, int index, int count) override;
    int UpdateChangesCdControlPositionDeltaArray(const DoubleArray& values, int index, int count) override;
    int UpdateChangesCdControlRemainingErrorStats(const DoubleArray& values, int index, int count) override;
    int UpdateChangesCdControlRemainingErrorArray(const DoubleArray& values, int index, int count) override;
    int UpdateChangesCdControlModelDeltaStats(const DoubleArray& values, int index, int count) override;
    int UpdateChangesCdControlModelDeltaArray(const DoubleArray& values, int index, int count) override;
    int UpdateChangesCdControlModelDeltaFiltered(const DoubleArray& values, int index, int count) override;
    int UpdateChangesCdControlSensorDeltaStats(const DoubleArray& values, int index, int count) override;
    int UpdateChangesCdControlSensorDeltaArray(const DoubleArray& values, int index, int count) override;
    int UpdateChangesCdControlSensorDeltaFiltered(const DoubleArray& values, int index, int count) override;
    int UpdateChangesCdControlCorrelationWeightArray(const DoubleArray& values, int index, int count) override;
    int UpdateChangesCdControlCorrelationCoeff(const DoubleArray& values, int index, int count) override;
    // The trend is spread over several arrays, its times here and its coefficients and limits in
    // the hooks that follow. They are published one after the other, so a reader may find them out
    // of step for a moment between two of these calls.
    int UpdateChangesCdControlCorrelationTrendTime(const DateTimeArray& values, int index, int count) override;
    int UpdateChangesCdControlCorrelationTrendCoeff(const DoubleArray& values, int index, int count) override;
    int UpdateChangesCdControlCorrelationTrendLowerRaw(const DoubleArray& values, int index, int count) override;
    int UpdateChangesCdControlCorrelationTrendLower(const DoubleArray& values, int index, int count) override;
    int UpdateChangesCdControlCorrelationTrendUpperRaw(const DoubleArray& values, int index, int count) override;
    int UpdateChangesCdControlCorrelationTrendUpper(const DoubleArray& values, int index, int count) override;
    int UpdateChangesCdControlCounter(int value) override;
    int UpdateChangesCdControlAdaptiveGain(double value) override;
    int UpdateChangesImpactFeedbacks(const DoubleArray& values, int index, int count) override;
    int UpdateChangesImpactSetpoints(const DoubleArray& values, int index, int count) override;
    int UpdateChangesImpactZoneModes(const BoolArray& values, int index, int count) override;
    int UpdateChangesImpactZoneStatus(const IntArray& values, int index, int count) override;

signals:
    // A signal lets the sequence run in the thread the instance lives in: with Qt's automatic
    // connection the slot is queued when the emitter runs in another thread, and called directly
    // when it runs in the same one.
    void signalStart();
    void signalStop();

public slots:
    // ---- Timers and link heart beats.
    void ScannerProfileTimeoutTriggered();
    // Ends the wait of one raw profile for its partner; secondProfileWaits tells which of the two
    // is at hand.
    void ScannerProfileDelayTriggered();
    void SimulationScannerCycleTimerTriggered();
    void ActuatorSystemCycleTimerTriggered();
    void MachineRemainingDelayTimerTriggered();
    void ActuatorLinkHeartBeatTimerTriggered();
    void ScannerLinkHeartBeatTimerTriggered();
    // Has the (N) parameter list and so also sees the beats our own simulated cycle publishes. It
    // has to sort a beat into three kinds: our own update in progress, our own value coming back
    // later as an echo, and a beat from a real link. Only the last may restart realActuatorBeat.
    void UpdateActuatorLinkHeartBeat(PLUGINID plugin, TARNID entry, const TarnVArray& values, int index, int count,
                                     const QVariant& userData);
    void UpdateScannerLinkHeartBeat(PLUGINID plugin, TARNID entry, const TarnVArray& values, int index, int count,
                                    const QVariant& userData);

    // ---- Scan and reel statistics.
    void UpdateReelNumber2DStatistics(quint64 reel);
    void UpdateScannerProfileScan2DStatistics(const TarnVArray& row);
    void UpdateScannerProfileReel2DStatistics(const TarnVArray& row);
    void UpdateMappedProfileScan2DStatistics(const TarnVArray& row);
    void UpdateMappedProfileReel2DStatistics(const TarnVArray& row);

    // ---- Setup bindings. (R) forms see accepted requests, (N) forms every update.
#define CD_RSLOT(name) void name(const TarnVArray& values, int index, const QVariant& userData);
// An (N) slot also sees what the instance publishes itself. MachineFlowRatioReference, for
// example, has a result hook and an (N) slot, so a value sent out by the hook can come straight
// back in; a slot that then set off the same calculation without looking for a change would go
// round in a loop. Both macros must keep the parameter lists of RSlot and NSlot, or Binding can't
// take the slots.
#define CD_NSLOT(name)                                                                                             \
    void name(PLUGINID plugin, TARNID entry, const TarnVArray& values, int index, int count, const QVariant& userData);
    CD_RSLOT(UpdateVerboseLevel)
    CD_RSLOT(UpdateMachineWebLength)
    CD_RSLOT(UpdateMachineFlowRatioCalcMode)
    CD_NSLOT(UpdateMachineFlowRatioReference)
    CD_RSLOT(UpdateBumpTestZoneLow)
    CD_RSLOT(UpdateBumpTestZoneHigh)
    CD_NSLOT(UpdateBumpTestDataboxLow)
    CD_NSLOT(UpdateBumpTestDataboxHigh)
    CD_RSLOT(UpdateActuatorRelativeGain)
    CD_NSLOT(UpdateActuatorGainReference)
    CD_RSLOT(UpdateActuatorResponseWidth)
    CD_RSLOT(UpdateActuatorResponseMode)
    CD_RSLOT(UpdateActuatorPhysicalWidth)
    CD_RSLOT(UpdateDataboxPhysicalWidth)
    CD_RSLOT(UpdateEdgeActuatorWidthPercent)
    CD_RSLOT(UpdateEdgeActuatorNbrPerSide)
    CD_RSLOT(UpdateShrinkageOrder)
    CD_RSLOT(UpdateShrinkageEdges)
    CD_RSLOT(UpdateNbrGradeModels)
    CD_RSLOT(UpdateGradeCodeTable)
    CD_RSLOT(UpdateGradeEnableModels)
    CD_RSLOT(UpdateGradeGeneralTable)
    CD_RSLOT(UpdateGradeResponseTable)
    CD_RSLOT(UpdateGradeMappingTable)
    CD_RSLOT(UpdateGradeGeneralModel)
    CD_RSLOT(UpdateGradeResponseModel)
    CD_RSLOT(UpdateGradeMappingModel)
    CD_NSLOT(UpdateGradeGeneralIndex)
    CD_NSLOT(UpdateGradeResponseIndex)
    CD_NSLOT(UpdateGradeMappingIndex)
    CD_NSLOT(UpdateGradeCurrentIndex)
    CD_RSLOT(UpdateGradeCurrentCode)
    CD_RSLOT(UpdateScannerProfileTimeout)
    CD_RSLOT(UpdateScannerProfileMaximum)
    CD_RSLOT(UpdateScannerProfileMinimum)
    CD_RSLOT(UpdateScannerProfileMax2Sigma)
    CD_RSLOT(UpdateScannerProfileMinWidth)
    CD_RSLOT(UpdateScannerProfileEdgeLimit)
    CD_RSLOT(UpdateScannerProfileReversed)
    CD_RSLOT(UpdateScannerProfileMixing)
    CD_RSLOT(UpdateSimulationProfileAverage)
    CD_RSLOT(UpdateSimulationEdgeDataboxes)
    CD_RSLOT(UpdateSimulationRandomNoise)
    CD_RSLOT(UpdateSimulationRandomWalk)
    CD_RSLOT(UpdateSimulationRandomBump)
    CD_RSLOT(UpdateSimulationLowerOffset)
    CD_RSLOT(UpdateSimulationUpperOffset)
    CD_NSLOT(UpdateSimulationScannerCycleTime)
    CD_RSLOT(UpdateInitializeSimulation)
    CD_RSLOT(UpdateCdControlMapping)
    CD_RSLOT(UpdateCdControlCalculateMapping)
    CD_RSLOT(UpdateActuatorPositionMaximum)
    CD_RSLOT(UpdateActuatorPositionMinimum)
    CD_RSLOT(UpdateCdControlPositionMaximum)
    CD_RSLOT(UpdateCdControlPositionMinimum)
    CD_RSLOT(UpdateCdControlPositionAverage)
    CD_RSLOT(UpdateActuatorPositionDeadband)
    CD_RSLOT(UpdateActuatorDifferenceMaximum)
    CD_RSLOT(UpdateActuatorBendingMaximum)
    CD_RSLOT(UpdateActuatorSteppingMaximum)
    CD_RSLOT(UpdateActuatorOffsheetZonesMode)
    CD_RSLOT(UpdateActuatorAccelerationMode)
    CD_RSLOT(UpdateActuatorNoRealFeedbacks)
    CD_RSLOT(UpdateActuatorNoRealStatus)
    CD_RSLOT(UpdateActuatorWaitForPositioned)
    CD_RSLOT(UpdateActuatorTimeConstant)
    CD_NSLOT(UpdateActuatorSystemCycleTime)
    CD_RSLOT(UpdateActuatorStepsForFullRange)
    CD_RSLOT(UpdateActuatorGlobalMode)
    CD_RSLOT(UpdateActuatorZoneMode)
    CD_RSLOT(UpdateCdControlProfileMode)
    CD_RSLOT(UpdateCdControlOptimizationMode)
    CD_RSLOT(UpdateCdControlOptimizationControls)
    CD_RSLOT(UpdateCdControlOptimizationSmoothing)
    CD_RSLOT(UpdateCdControlOptimizationSplitting)
    CD_RSLOT(UpdateCdControlOptimizationFrequencies)
    CD_RSLOT(UpdateFilteredProfileParameter)
    CD_RSLOT(UpdateFilteredProfileAdaption)
    CD_RSLOT(UpdateFilteredProfile2SigmaLimit)
    CD_RSLOT(UpdateCdControlSensorDeltaFilter)
    CD_RSLOT(UpdateCdControlCorrelationFilter)
    CD_RSLOT(UpdateCdControlCorrelationWeightLimit)
    CD_RSLOT(UpdateCdControlCorrelationMode)
    CD_RSLOT(UpdateCdControlCorrelationLimit)
    CD_RSLOT(UpdateCdControlCorrelationRange)
    CD_RSLOT(UpdateCdControlCorrelationDepth)
    CD_RSLOT(UpdateCdControlCorrelationEnable)

    // ---- Actual-data bindings.
    CD_RSLOT(UpdateMachineReelSpeed)
    CD_RSLOT(UpdateMachineReelNumber)
    CD_RSLOT(UpdateMachineReelTurnup)
    CD_RSLOT(UpdateMachineReelMaxScans)
    CD_RSLOT(UpdateMachineReelMinScans)
    CD_RSLOT(UpdateMachineSheetBreak)
    CD_RSLOT(UpdateMachinePressureDiff)
    CD_RSLOT(UpdateMachineDilutionFlow)
    CD_RSLOT(UpdateMachineHeadboxFlow)
    CD_NSLOT(UpdateMachineFlowRatioLcHc)
    CD_RSLOT(UpdateActuatorSystemRetracted)
    CD_RSLOT(UpdateActuatorBreakerTripped)
    CD_NSLOT(UpdateActuatorSetpointRealArray)
    CD_NSLOT(UpdateActuatorSetpointArray)
    CD_NSLOT(UpdateActuatorFeedbackRealArray)
    CD_NSLOT(UpdateActuatorFeedbackArray)
    CD_NSLOT(UpdateActuatorZoneInLocal)
    CD_NSLOT(UpdateActuatorZoneStatusReal)
    CD_RSLOT(UpdateActuatorStoredSetpointTexts)
    CD_RSLOT(UpdateActuatorStoredSetpointIndex)
    CD_NSLOT(UpdateActuatorStoredSetpointArray)
    CD_RSLOT(UpdateActuatorStoredSetpointLoad)
    CD_RSLOT(UpdateActuatorStoredSetpointSave)
    CD_RSLOT(UpdateScannerPosition)
    CD_NSLOT(UpdateScannerProfileRawArray)
    CD_RSLOT(UpdateScannerProfileRawFlags)
    CD_RSLOT(UpdateScannerProfileValidity)
    CD_NSLOT(UpdateScannerProfile2RawArray)
    CD_RSLOT(UpdateScannerProfile2RawFlags)
    CD_RSLOT(UpdateScannerProfile2Validity)
    CD_NSLOT(UpdateFilteredProfileArray)
    CD_RSLOT(UpdateMappedTargetProfileTexts)
    CD_RSLOT(UpdateMappedTargetProfileIndex)
    CD_NSLOT(UpdateMappedTargetProfileArray)
    CD_RSLOT(UpdateMappedTargetProfileClear)
    CD_RSLOT(UpdateMappedTargetProfileSample)
    CD_NSLOT(UpdateCdControlTargetProfileArray)
    CD_NSLOT(UpdateCdControlErrorProfileArray)
    CD_NSLOT(UpdateCdControlPositionDeltaArray)
    CD_RSLOT(UpdateCdControlCorrelationTrendClear)
    CD_RSLOT(UpdateImpactSetpoints)
    CD_RSLOT(UpdateImpactZoneModes)
    CD_RSLOT(UpdateImpactZoneOpenCircuit)
    CD_RSLOT(UpdateImpactZoneShortCircuit)
#undef CD_RSLOT
#undef CD_NSLOT

private slots:
    void slotStart();
    void slotStop();

private:
    using RSlot = void (CdControlInstance::*)(const TarnVArray&, int, const QVariant&);
    using NSlot = void (CdControlInstance::*)(PLUGINID, TARNID, const TarnVArray&, int, int, const QVariant&);
    // The slot a row is bound to: short form, long form or none.
    struct Binding {
        // The constructors are not explicit, so a row can name its slot directly as an argument
        // and the pointer's type picks the short or the long form. Without an argument both
        // pointers are null, which stands for a row that nobody listens to.
        Binding() : requested(nullptr), notified(nullptr) {}
        Binding(RSlot r) : requested(r), notified(nullptr) {}
        Binding(NSlot n) : requested(nullptr), notified(n) {}
        // The constructors set at most one of the two pointers, so the one that is not null tells
        // which parameter list to use. Setting both by hand would break that choice.
        RSlot requested;
        NSlot notified;
    };
    using Filler = std::function<void(TarnVArray&)>;

    void CreateFirstSettings();
    void CreateLinkPublications();
    void CreateSetupItems();
    void CreateSetupPublications();
    // Runs while actualDataMade is still false. The first calls made from here bring back values
    // of the last run, and the flag lets a slot tell such a value from a new event of the plant.
    void CreateActualDataPublications();
    void InitializeRealActuatorState();
    void takeFeedbacksHandedOver();
    void takeZoneStatusHandedOver();
    void takeLinkedMachineInputs();
    void CreateStatistics();
    void StartTimers();

    // Creates one publication of a row (prefix, translated description, storage class),
    // remembers it, connects its binding and, when firstCall, hands it its starting value.
    CdControlPublication* makeRow(CdControlPublication*& member, const char* name, int columns, int rows,
                                  const QVariant& def, const QString& description, Storage storage,
                                  Binding binding = Binding(), bool firstCall = true, const Filler& fill = Filler());
    // The values are passed by non-const reference because for a kept row the stored values can
    // win. The caller has to go on with what is in the array after the call, not with the defaults
    // it put in.
    CdControlPublication* createPublication(const QString& name, const tarl::UserDataProperty& property,
                                            TarnVArray& values, bool autoUpdate, Storage storage);
    // Only reports and changes neither argument. It would be true, for instance, for a table
    // stored with 10 rows when 12 are asked for now; what happens to the old values is up to the
    // caller.
    bool storedInAnotherShape(const QString& name, const tarl::UserDataProperty& property,
                              const TarnVArray& values);
    // A flat list of values keeps its meaning only with the shape it was written for. Laid out row
    // by row, element 3 begins row 1 in a table of 3 columns but ends row 0 in a table of 4, so
    // old values can't simply be taken over by index.
    void spreadTargetTableOverANewShape();
    // With firstCall the slot gets the starting values at once, so the engine begins with what the
    // publication shows instead of waiting for a request. A binding with two null pointers leaves
    // nothing to connect or to call.
    void bind(CdControlPublication* publication, const Binding& binding, TarnVArray& values, bool firstCall,
              bool single);
    // Computed defaults of the setup rows.
    int gradeModels(int model) const;
    // Worked out from the present state of the object, so the settings it rests on must have been
    // taken over before a row uses it as its default.
    double derivedDataboxWidth() const;
    // Copies back from the publication into the engine's own array, which is the output argument.
    // The overloads differ only in the element type, one for numbers and one for times; the arrays
    // of one trend have to be restored together, or their points no longer belong to each other.
    void restoreTrend(CdControlPublication* publication, DoubleArray& engineArray);
    void restoreTrend(CdControlPublication* publication, DateTimeArray& engineArray);

    // Timers, grades and inputs (the bindings' shared steps).
    void markReelBoundary();
    void primeSimulationGain();
    // One body serves the general, the response and the mapping table; model says which of them
    // the calling slot stands for. A wrong model number would write the values of one table into
    // another without any complaint from the types.
    void updateGradeTable(int model, const TarnVArray& values, int index);
    void updateModelTable(int model, const TarnVArray& values, int index);
    // Takes a count, unlike the two methods above, because the index slots have the (N) form and
    // are told how many values an update covers.
    void updateModelIndex(int model, const TarnVArray& values, int index, int count);
    // The caller must drop the value when this returns false. NaN deserves care here, since
    // comparisons with it are false: a test for value < low or value > high lets it through, while
    // a test for value >= low and value <= high refuses it.
    bool gradeValueAccepted(const char* setting, double value, double low, double high);
    // The field holds the old state on entry and the new one on return, so the two must be
    // compared before it is written. The texts describe a change: false to true calls for
    // becameTrue, while true followed by true calls for neither.
    void updatePlantState(CdControlPublication* publication, const QVariant& value, bool& field,
                          const QString& becameTrue, const QString& becameFalse);
    void takeRawProfile(bool second, const TarnVArray& values, int index);
    // Matters for the waiting in takeRawProfile: a profile whose partner is not in use has nothing
    // to wait for.
    bool rawProfileUsed(bool second) const;

    // The publishing body of the array hooks.
    template <typename Array>
    int publishArrayHook(CdControlPublication* target, const Array& values, int index, int count, const char* hook,
                         bool reportMissing);
    // The engine may deliver a result while its target has not been created yet, during the start
    // sequence for example. reportMissing decides whether such a case is reported, and hook gives
    // the name to report it under.
    int publishScalarHook(CdControlPublication* target, double value, const char* hook, bool reportMissing);
    // A separate overload keeps a counter an int. Without it the value would convert silently to
    // double and be published as the other type.
    int publishScalarHook(CdControlPublication* target, int value, const char* hook, bool reportMissing);
    int publishHistoryHook(CdControlPublication* target, const TarnVArray& values, int index, int count,
                           int size, bool asDouble);
    // Index and count refer to the engine's one-dimensional array, while the target is a table, so
    // the row has to go into the position. In a table of 50 columns kept row by row, index 3 of
    // row 2 is element 2 * 50 + 3 = 103.
    int publishRowHook(CdControlPublication* target, const DoubleArray& values, int index, int count, int row,
                       const char* hook);
    // The statistics must belong to the same profile as the target: the instance holds one object
    // for the scanner profile and one for the mapped profile, and the types would not notice a
    // mix-up.
    int publishAdjustedHook(CdControlPublication* target, tarl::ProfileStatistics* statistics,
                            const DoubleArray& values, int index, int count, const char* hook);

    // Has no initial value here, unlike the pointers below, so the constructor must set it. The
    // plug-in object creates the instance, so this pointer only refers back and must not be
    // deleted here.
    CdControl* plugin;
    QString instanceName;
    tarl::TarnDBThread* databaseThread = nullptr;
    // Holds pointers that are also stored as members of pub. When a publication is taken down,
    // both places have to forget it, or one of them is left dangling.
    QList<CdControlPublication*> OwnedPublications;
    CdControlPublications pub;

    // Starts at -1 so that a first beat of 0 already differs from the last one seen; with 0 as the
    // start it would look like a counter standing still.
    int lastActuatorHeartBeat = -1;
    bool actuatorLinkStatus = false;
    int lastScannerHeartBeat = -1;
    bool scannerLinkStatus = false;
    // Since the scanner link watchdog last started counting (at start, at a beat, or when a
    // time-out was set again for a link shown alive): a changed time-out counts from there.
    QElapsedTimer scannerWatchSince;
    void watchScannerLink(int milliseconds);
    // Keeps the time already spent: if the time-out is cut from 120 to 60 when 50 have passed, 10
    // are left and not 60. Starting afresh at each change would let repeated changes hide a silent
    // link.
    void scannerTimeoutChangedUnderTheWatchdog();
    // A double, whereas watchScannerLink and the actuator watchdog take whole milliseconds, so the
    // unit has to be matched before the value is handed to a timer.
    double ScannerProfileTimeout = 120.0;
    double SimulationScannerCycleTime = 10.0;
    // Used for two decisions, the time-out of the link status and the age limit of
    // realActuatorBeat, so a shorter interval affects both.
    int actuatorLinkWatchdogMs = 60000;
    // Since the last beat that did not come from our own simulated actuator cycle: a real link
    // is alive while it is younger than the link watchdog's interval. Our own beats keep the
    // link status alive, but not a real link that has gone quiet.
    QElapsedTimer realActuatorBeat;
    // A QElapsedTimer that was never started is invalid and its elapsed time undefined, so
    // validity has to be checked first; no real beat so far means no real link. At the default
    // interval a beat 59999 ms old still counts and one 60000 ms old does not.
    bool realActuatorLink() const;
    // Set only around our own update of the heart beat, so that the slot called from within it
    // knows the beat is ours. Left set, it would make real beats look like our own.
    bool ownActuatorBeat = false;
    // The beat our simulated actuator cycle published last. A heart beat linked to a link
    // plug-in's counter hands our beat on to it, and it comes back through the link later,
    // outside our own update: that echo is no sign of a real link.
    int ownActuatorBeatValue = 0;
    // Needed beside the value because ownActuatorBeatValue starts at 0, which can also be a
    // genuine beat. Without the flag, a real link beginning at 0 would be taken for our echo
    // before we had sent anything.
    bool ownActuatorBeatSent = false;
    bool simulationStandingAside = false;

    // Which raw profile waits for its partner while ScannerProfileDelayTimer runs.
    bool secondProfileWaits = false;

    // False while the actual-data publications are made, whose first calls restore the last
    // run's values.
    bool actualDataMade = false;

    // The timers are null until they are made, and slots can already run during the start sequence
    // through their first calls, so a slot that starts or stops one has to allow for null.
    QTimer* ScannerProfileTimeoutTimer = nullptr;
    QTimer* ScannerProfileDelayTimer = nullptr;
    QTimer* SimulationScannerCycleTimer = nullptr;
    QTimer* ActuatorSystemCycleTimer = nullptr;
    QTimer* MachineRemainingDelayTimer = nullptr;
    QTimer* ActuatorLinkHeartBeatTimer = nullptr;
    QTimer* ScannerLinkHeartBeatTimer = nullptr;

    tarl::ProfileStatistics* ScannerProfileStatistics = nullptr;
    tarl::ProfileStatistics* MappedProfileStatistics = nullptr;
};

} // namespace cdcontrol
