/*
 * Lets a test see what an engine operation publishes, and in which order. Macros turn the result
 * hooks into overrides that hand their own name and values to publishArray, publishScalar or
 * publishHistory, which update published, append to calls and pass the update on through routes. A
 * test calls start(), registers the routes it needs, runs an operation and then reads calls,
 * logLines or publication(). Routes run inside the hook call, so a whole chain has finished when
 * the operation returns.
 */
#pragma once

// The engine as the plug-in instance drives it, without the platform: every result hook records
// its call, publishes into an in-memory copy of its publication with the plug-in's change
// detection (only from the first to the last changed element, nothing when nothing changed), and
// hands the published update to the route registered for that hook, as the publication's
// long-form notification slot would. Chains that pass through publications can so be followed.
//
// Routes of the plug-in's long-form slots, to register once their engine operations exist:
// UpdateChangesActuatorSetpointArray -> CheckActuatorSetpointArray,
// UpdateChangesActuatorSetpointRealArray -> CheckActuatorSetpointRealArray,
// UpdateChangesActuatorFeedbackRealArray -> CheckActuatorFeedbackRealArray,
// UpdateChangesActuatorFeedbackArray -> CheckActuatorFeedbackArray,
// UpdateChangesFilteredProfileArray -> CheckFilteredProfileArray,
// UpdateChangesCdControlErrorProfileArray -> CheckCdControlErrorProfileArray,
// UpdateChangesCdControlPositionDeltaArray -> CheckCdControlPositionDeltaArray,
// UpdateChangesCdControlTargetProfileArray -> CheckCdControlTargetProfileArray,
// UpdateChangesMappedTargetProfileArray and UpdateChangesActuatorStoredSetpointArray (row tables),
// UpdateChangesScannerProfileRawArray / 2RawArray -> the raw profile checks.
// The mapping's own slot sees only writes by others, so UpdateChangesCdControlMapping has none.

#include "cdcontrolcalculations.h"

#include <QHash>
#include <QStringList>
#include <QVariantList>
#include <QVector>

#include <algorithm>
#include <functional>

// Two records are kept side by side. calls is the log of hook calls and may be cleared between the
// steps of a test; published is the state the next values are compared with and survives
// clearCalls(). A value published again after a clear is therefore counted as a call, but with 0
// published and no route run.
class RecordingCalculations : public cdcontrol::CdControlCalculations {
public:
    // Built by position as Call{hook, values, index, count, published}, so a member added or moved
    // here has to be followed in each place that appends one.
    struct Call {
        QString hook;
        QVariantList values; // the array or the scalar the engine passed
        // The index as the engine passed it. The route is given the first changed position
        // instead, which may be higher.
        int index = 0;
        int count = 0;
        // The length of the stretch from the first to the last change, not the number of differing
        // elements: [1, 2, 3] becoming [9, 2, 8] counts 3. For a history it is the length of the
        // whole row.
        int published = 0; // values the plug-in would have published
    };
    using Route = std::function<void(const cdcontrol::TarnVArray& values, int index)>;

    RecordingCalculations() = default;

    // Started engine sized for the given counts, as the plug-in's start sequence leaves it
    // before the model is first recalculated.
    void start(int zones, int databoxes);

    // Counts calls of the hook whether or not they changed anything, so 1 does not prove that a
    // route ran; Call::published tells that.
    int callCount(const QString& hook) const;
    // Null when the hook has not been called since the last clearCalls(). The pointer leads into
    // calls, so it must not be kept across another engine operation or a clear.
    const Call* lastCall(const QString& hook) const;
    // Hook names in the order of the calls, including the entries that Log and
    // StartMachineRemainingDelay leave.
    QStringList hookSequence() const;
    // Leaves logLines, routes and the publications as they are; a test that compares log texts
    // step by step clears logLines itself.
    void clearCalls() { calls.clear(); }
    // The publication's current values (empty when never published).
    QVariantList publication(const QString& hook) const { return published.value(hook); }
    // Flags become 1 or 0, and a value that cannot be converted, such as an empty one, becomes 0.
    static QVector<double> toDoubles(const QVariantList& values);

    QVector<Call> calls;
    QStringList logLines;
    // Keyed by the exact hook name, with one route per hook: inserting again under the same name
    // replaces the former route. A misspelled key raises no error, its route just never runs.
    QHash<QString, Route> routes;
    // The answer StartMachineRemainingDelay() gives the engine. While it is false, moved setpoints
    // do not lead to a pending control action, so closed-loop tests set it to true.
    bool remainingDelayStarts = false;

    // ---- hooks
    void Log(const QString& text) override;
    bool StartMachineRemainingDelay() override;

// The method name is turned into the string that serves as key in calls, published and routes, so
// the three agree by construction. With override, a hook whose signature differs from the base
// class fails to compile.
#define RECORD_ARRAY_HOOK(name, Array)                                                                             \
    int name(const Array& values, int index, int count) override { return publishArray(#name, toList(values), index, count); }
// A scalar is kept as a list of one element, so it shares published and the routes with the
// arrays; its route receives that one value at index 0.
#define RECORD_SCALAR_HOOK(name, Type)                                                                             \
    int name(Type value) override { return publishScalar(#name, QVariant(value)); }
// Histories have no change detection: every accepted row is published and routed, even when it
// equals the one before. Only the latest row is kept.
#define RECORD_HISTORY_HOOK(name)                                                                                  \
    int name(const cdcontrol::TarnVArray& values, int index, int count) override                                   \
    {                                                                                                              \
        return publishHistory(#name, values, index, count);                                                        \
    }

    // The second argument must be the array type of the base class's hook, as it becomes part of
    // the overriding signature.
    RECORD_ARRAY_HOOK(UpdateChangesCdControlMapping, cdcontrol::DoubleArray)
    RECORD_SCALAR_HOOK(UpdateChangesMachineTransportDelay, double)
    RECORD_SCALAR_HOOK(UpdateChangesMachineFlowRatioLcHc, double)
    RECORD_SCALAR_HOOK(UpdateChangesMachineFlowRatioReference, double)
    RECORD_SCALAR_HOOK(UpdateChangesBumpTestDataboxLow, double)
    RECORD_SCALAR_HOOK(UpdateChangesBumpTestDataboxHigh, double)
    RECORD_SCALAR_HOOK(UpdateChangesActuatorGainReference, double)
    RECORD_SCALAR_HOOK(UpdateChangesDataboxPhysicalWidth, double)
    RECORD_SCALAR_HOOK(UpdateChangesSimulationLowerOffset, double)
    RECORD_SCALAR_HOOK(UpdateChangesSimulationUpperOffset, double)
    RECORD_ARRAY_HOOK(UpdateChangesActuatorResponseStats, cdcontrol::DoubleArray)
    RECORD_ARRAY_HOOK(UpdateChangesActuatorResponseArray, cdcontrol::DoubleArray)
    RECORD_ARRAY_HOOK(UpdateChangesActuatorResponseSum, cdcontrol::DoubleArray)
    RECORD_ARRAY_HOOK(UpdateChangesActuatorResponseDiff, cdcontrol::DoubleArray)
    RECORD_ARRAY_HOOK(UpdateChangesShrinkageProfileStats, cdcontrol::DoubleArray)
    RECORD_ARRAY_HOOK(UpdateChangesShrinkageProfileArray, cdcontrol::DoubleArray)
    RECORD_ARRAY_HOOK(UpdateChangesActuatorSetpointStats, cdcontrol::DoubleArray)
    RECORD_ARRAY_HOOK(UpdateChangesActuatorSetpointArray, cdcontrol::DoubleArray)
    RECORD_ARRAY_HOOK(UpdateChangesActuatorSetpointRealStats, cdcontrol::DoubleArray)
    RECORD_ARRAY_HOOK(UpdateChangesActuatorSetpointRealArray, cdcontrol::DoubleArray)
    RECORD_ARRAY_HOOK(UpdateChangesActuatorFeedbackRealStats, cdcontrol::DoubleArray)
    RECORD_ARRAY_HOOK(UpdateChangesActuatorFeedbackRealArray, cdcontrol::DoubleArray)
    RECORD_ARRAY_HOOK(UpdateChangesActuatorFeedbackStats, cdcontrol::DoubleArray)
    RECORD_ARRAY_HOOK(UpdateChangesActuatorFeedbackArray, cdcontrol::DoubleArray)
    RECORD_HISTORY_HOOK(UpdateChangesActuatorFeedbackHistory)
    RECORD_ARRAY_HOOK(UpdateChangesActuatorSliceLipGeometry, cdcontrol::DoubleArray)
    RECORD_ARRAY_HOOK(UpdateChangesActuatorSliceLipBending, cdcontrol::DoubleArray)
    RECORD_ARRAY_HOOK(UpdateChangesActuatorZoneStatus, cdcontrol::IntArray)
    RECORD_HISTORY_HOOK(UpdateChangesActuatorStatusHistory)
    RECORD_ARRAY_HOOK(UpdateChangesActuatorZoneInLocal, cdcontrol::BoolArray)
    RECORD_ARRAY_HOOK(UpdateChangesActuatorZoneMode, cdcontrol::IntArray)
    RECORD_HISTORY_HOOK(UpdateChangesActuatorModeHistory)
    RECORD_ARRAY_HOOK(UpdateChangesActuatorStoredSetpointStats, cdcontrol::DoubleArray)
    RECORD_ARRAY_HOOK(UpdateChangesActuatorStoredSetpointArray, cdcontrol::DoubleArray)
    RECORD_ARRAY_HOOK(UpdateChangesScannerProfileRawArray, cdcontrol::DoubleArray)
    RECORD_ARRAY_HOOK(UpdateChangesScannerProfile2RawArray, cdcontrol::DoubleArray)
    RECORD_ARRAY_HOOK(UpdateChangesScannerProfileStats, cdcontrol::DoubleArray)
    RECORD_ARRAY_HOOK(UpdateChangesScannerProfileArray, cdcontrol::DoubleArray)
    RECORD_HISTORY_HOOK(UpdateChangesScannerProfileHistory)
    RECORD_ARRAY_HOOK(UpdateChangesScannerProfileAdjusted, cdcontrol::DoubleArray)
    RECORD_ARRAY_HOOK(UpdateChangesFilteredProfileStats, cdcontrol::DoubleArray)
    RECORD_ARRAY_HOOK(UpdateChangesFilteredProfileArray, cdcontrol::DoubleArray)
    RECORD_ARRAY_HOOK(UpdateChangesMappedProfileStats, cdcontrol::DoubleArray)
    RECORD_ARRAY_HOOK(UpdateChangesMappedProfileArray, cdcontrol::DoubleArray)
    RECORD_HISTORY_HOOK(UpdateChangesMappedProfileHistory)
    RECORD_ARRAY_HOOK(UpdateChangesMappedProfileAdjusted, cdcontrol::DoubleArray)
    RECORD_ARRAY_HOOK(UpdateChangesMappedErrorProfileStats, cdcontrol::DoubleArray)
    RECORD_ARRAY_HOOK(UpdateChangesMappedErrorProfileArray, cdcontrol::DoubleArray)
    RECORD_ARRAY_HOOK(UpdateChangesMappedTargetProfileStats, cdcontrol::DoubleArray)
    RECORD_ARRAY_HOOK(UpdateChangesMappedTargetProfileArray, cdcontrol::DoubleArray)
    RECORD_ARRAY_HOOK(UpdateChangesCdControlTargetProfileStats, cdcontrol::DoubleArray)
    RECORD_ARRAY_HOOK(UpdateChangesCdControlTargetProfileArray, cdcontrol::DoubleArray)
    RECORD_ARRAY_HOOK(UpdateChangesCdControlErrorProfileStats, cdcontrol::DoubleArray)
    RECORD_ARRAY_HOOK(UpdateChangesCdControlErrorProfileArray, cdcontrol::DoubleArray)
    RECORD_ARRAY_HOOK(UpdateChangesCdControlPositionDeltaStats, cdcontrol::DoubleArray)
    RECORD_ARRAY_HOOK(UpdateChangesCdControlPositionDeltaArray, cdcontrol::DoubleArray)
    RECORD_ARRAY_HOOK(UpdateChangesCdControlRemainingErrorStats, cdcontrol::DoubleArray)
    RECORD_ARRAY_HOOK(UpdateChangesCdControlRemainingErrorArray, cdcontrol::DoubleArray)
    RECORD_ARRAY_HOOK(UpdateChangesCdControlModelDeltaStats, cdcontrol::DoubleArray)
    RECORD_ARRAY_HOOK(UpdateChangesCdControlModelDeltaArray, cdcontrol::DoubleArray)
    RECORD_ARRAY_HOOK(UpdateChangesCdControlModelDeltaFiltered, cdcontrol::DoubleArray)
    RECORD_ARRAY_HOOK(UpdateChangesCdControlSensorDeltaStats, cdcontrol::DoubleArray)
    RECORD_ARRAY_HOOK(UpdateChangesCdControlSensorDeltaArray, cdcontrol::DoubleArray)
    RECORD_ARRAY_HOOK(UpdateChangesCdControlSensorDeltaFiltered, cdcontrol::DoubleArray)
    RECORD_ARRAY_HOOK(UpdateChangesCdControlCorrelationWeightArray, cdcontrol::DoubleArray)
    RECORD_ARRAY_HOOK(UpdateChangesCdControlCorrelationCoeff, cdcontrol::DoubleArray)
    RECORD_ARRAY_HOOK(UpdateChangesCdControlCorrelationTrendTime, cdcontrol::DateTimeArray)
    RECORD_ARRAY_HOOK(UpdateChangesCdControlCorrelationTrendCoeff, cdcontrol::DoubleArray)
    RECORD_ARRAY_HOOK(UpdateChangesCdControlCorrelationTrendLowerRaw, cdcontrol::DoubleArray)
    RECORD_ARRAY_HOOK(UpdateChangesCdControlCorrelationTrendLower, cdcontrol::DoubleArray)
    RECORD_ARRAY_HOOK(UpdateChangesCdControlCorrelationTrendUpperRaw, cdcontrol::DoubleArray)
    RECORD_ARRAY_HOOK(UpdateChangesCdControlCorrelationTrendUpper, cdcontrol::DoubleArray)
    RECORD_SCALAR_HOOK(UpdateChangesCdControlCounter, int)
    RECORD_SCALAR_HOOK(UpdateChangesCdControlAdaptiveGain, double)
    RECORD_ARRAY_HOOK(UpdateChangesImpactFeedbacks, cdcontrol::DoubleArray)
    RECORD_ARRAY_HOOK(UpdateChangesImpactSetpoints, cdcontrol::DoubleArray)
    RECORD_ARRAY_HOOK(UpdateChangesImpactZoneModes, cdcontrol::BoolArray)
    RECORD_ARRAY_HOOK(UpdateChangesImpactZoneStatus, cdcontrol::IntArray)

#undef RECORD_ARRAY_HOOK
#undef RECORD_SCALAR_HOOK
#undef RECORD_HISTORY_HOOK

private:
    // Brings the typed arrays to one form, so a single publishArray serves them all. Each element
    // keeps its own type inside the variant, be it real, integer, flag or time.
    template <typename Array>
    static QVariantList toList(const Array& values)
    {
        QVariantList list;
        list.reserve(values.size());
        for (const auto& v : values)
            list.append(QVariant::fromValue(v));
        return list;
    }
    // Compares the values with the publication from index on. count is only recorded; the number
    // of values handled is the size of the list. Returns the length of the published stretch, 0
    // when nothing changed.
    int publishArray(const char* hook, const QVariantList& values, int index, int count);
    int publishScalar(const char* hook, const QVariant& value);
    int publishHistory(const char* hook, const cdcontrol::TarnVArray& values, int index, int count);
    // Does nothing for a hook without a route, which is where a chain ends, unless it ended
    // earlier because a step changed nothing.
    void route(const QString& hook, const QVariantList& values, int index);

    // Current values by hook name. An entry is created by the first call of its hook and only
    // grows or is replaced afterwards.
    QHash<QString, QVariantList> published;
};

// The values of the hook's last call as numbers; empty when it was never called.
inline QVector<double> publishedDoubles(const RecordingCalculations& e, const char* hook)
{
    // These are the values passed in that call, not the whole publication: a call with one value
    // at index 2 gives a list of one. Use publication() for the full current state.
    const RecordingCalculations::Call* c = e.lastCall(QLatin1String(hook));
    return c ? RecordingCalculations::toDoubles(c->values) : QVector<double>();
}

inline cdcontrol::DoubleArray filled(int n, double v)
{
    cdcontrol::DoubleArray a(n);
    std::fill(a.begin(), a.end(), v);
    return a;
}

// Keeps each variant as it is, so a test can mix numbers, texts and empty values in one update and
// see how the engine's checks treat them.
inline cdcontrol::TarnVArray vArray(const QVariantList& list)
{
    cdcontrol::TarnVArray a;
    for (const QVariant& v : list)
        a.append(v);
    return a;
}
