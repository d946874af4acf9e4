// Bindings of the actual data: machine and actuator inputs, stored setpoint sets, the raw scanner
// profiles that start the control chain, the later stages of the chain, the target profiles and
// the impact interface. A value that the engine does not take is written back as the value in
// force, so that no window shows a value that is not in force; a machine input linked to another
// plug-in's publication is left to that source.

#include "cdcontrolinstance.h"

#include "cdcontrolbinding_p.h"
#include "cdcontrolpublication.h"
#include "cdcontrolpublishing.h"

#include "algo/profilestatistics.h"

#include <QSignalBlocker>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <limits>

namespace cdcontrol {

using namespace binding;

namespace {

// Array slots of the notification form hand an update with elements on to the engine.
bool arrayUpdate(const TarnVArray& values, int index, int count)
{
    return index >= 0 && count > 0 && !values.isEmpty();
}

// The scanner and the mapped profile keep their reel statistics alike.
template <typename Apply>
void forBothStatistics(tarl::ProfileStatistics* scanner, tarl::ProfileStatistics* mapped, Apply apply)
{
    for (tarl::ProfileStatistics* statistics : {scanner, mapped})
        if (statistics)
            apply(*statistics);
}

// The 2-D statistics carry the reel number as a real: from 2^53 on, a reel and the next one
// would read the same (and from 2^63 on, as a negative number).
constexpr quint64 ReelNumberLimit = quint64(1) << 53;

// A reel number counts from 1. Qt reports success for a negative number or a fraction turned
// into an unsigned one (-5.0 becomes 2^64 - 5): a real must be a whole number, and nothing
// below 1 is a reel.
bool toReelNumber(const QVariant& value, quint64& reel)
{
    if (tarl::HoldsReal(value)) {
        const double d = value.toDouble();
        if (!(d >= 1.0 && d < double(ReelNumberLimit)) || d != std::floor(d))
            return false;
        reel = quint64(d);
        return true;
    }
    switch (value.userType()) {
    case QMetaType::ULongLong:
    case QMetaType::ULong:
    case QMetaType::UInt:
    case QMetaType::UShort:
    case QMetaType::UChar:
    case QMetaType::QString:
    case QMetaType::QByteArray:
        break;
    default: {
        // A signed number below 1 would wrap round to a huge reel.
        bool ok = false;
        if (value.toLongLong(&ok) < 1 || !ok)
            return false;
    }
    }
    bool ok = false;
    const quint64 v = value.toULongLong(&ok);
    if (!ok || v < 1 || v >= ReelNumberLimit)
        return false;
    reel = v;
    return true;
}

} // namespace

// ---- Machine inputs.

void CdControlInstance::UpdateMachineReelSpeed(const TarnVArray& values, int index, const QVariant& userData)
{
    Q_UNUSED(userData)
    if (!singleValue(values, index))
        return;
    if (!takeInput(pub.MachineReelSpeed, values.at(0), MachineReelSpeed, 0.0, 10000.0))
        return;
    CalculateMachineTransportDelay();
    // A speed brought in from another plug-in is never remembered in the grade. Nor is the speed
    // restored at start: the last run kept it in the row then in force, which the grade chain
    // has just loaded again; when that grade or row is gone (fewer grades or rows now), the row
    // in force is another grade's, which keeps its own speed.
    if (actualDataMade && pub.NbrGradeModels && pub.GradeGeneralModel && pub.GradeGeneralIndex &&
        pub.MachineReelSpeed && !pub.MachineReelSpeed->followsASource())
        copyToModelRow(*this, 0, 1, MachineReelSpeed);
}

void CdControlInstance::UpdateMachineReelNumber(const TarnVArray& values, int index, const QVariant& userData)
{
    Q_UNUSED(userData)
    if (!singleValue(values, index))
        return;
    quint64 v = 0;
    const bool shown = !followsItsSource(pub.MachineReelNumber);
    if (!toReelNumber(values.at(0), v)) {
        traceNotFinite(pub.MachineReelNumber, values.at(0));
        if (shown)
            UpdateIfChanged(pub.MachineReelNumber, MachineReelNumber, ownSource());
        return;
    }
    // The number taken (from a text or a real too) is held as the publication's own type.
    if (shown)
        UpdateIfChanged(pub.MachineReelNumber, v, ownSource());
    if (v == MachineReelNumber)
        return;
    MachineReelNumber = v;
    forBothStatistics(ScannerProfileStatistics, MappedProfileStatistics, [v](tarl::ProfileStatistics& s) {
        s.initialize2DStatistics(0, 0, qint64(v));
        // The statistics count their reels on from the number they keep, which starting a given
        // reel leaves alone: without this the reel after it would take the old count (2 after
        // reel 5000). The new reel is announced already.
        const QSignalBlocker quiet(&s);
        s.setReelNumber(v);
    });
}

void CdControlInstance::UpdateMachineReelTurnup(const TarnVArray& values, int index, const QVariant& userData)
{
    Q_UNUSED(userData)
    if (!singleValue(values, index))
        return;
    bool v = false;
    if (!toSwitch(values.at(0), v)) {
        traceNotFinite(pub.MachineReelTurnup, values.at(0));
        // A text that switches nothing ("yes") must not stand as the turn-up's state: a window or
        // the next load would read it, while no new reel was started.
        showInForce(pub.MachineReelTurnup, MachineReelTurnup);
        return;
    }
    if (v && !MachineReelTurnup)
        forBothStatistics(ScannerProfileStatistics, MappedProfileStatistics,
                          [](tarl::ProfileStatistics& s) { s.initialize2DStatistics(0, 0, 0); });
    MachineReelTurnup = v;
    showInForce(pub.MachineReelTurnup, MachineReelTurnup);
}

void CdControlInstance::UpdateMachineReelMaxScans(const TarnVArray& values, int index,
                                                  const QVariant& userData)
{
    Q_UNUSED(userData)
    if (!singleValue(values, index))
        return;
    applyInt(pub.MachineReelMaxScans, values.at(0), MachineReelMaxScans, 0, 400, 200, Conversion::Tested,
             !followsItsSource(pub.MachineReelMaxScans));
    // The statistics hold their minimum down to the maximum: a maximum widened again lets the
    // minimum set return, or reels shorter than the minimum shown would enter the history.
    forBothStatistics(ScannerProfileStatistics, MappedProfileStatistics, [this](tarl::ProfileStatistics& s) {
        s.setProfileCountMax(reelScansMaximum(MachineReelMaxScans));
        s.setProfileCountMin(MachineReelMinScans);
    });
}

void CdControlInstance::UpdateMachineReelMinScans(const TarnVArray& values, int index,
                                                  const QVariant& userData)
{
    Q_UNUSED(userData)
    if (!singleValue(values, index))
        return;
    applyInt(pub.MachineReelMinScans, values.at(0), MachineReelMinScans, 0, 400, 20, Conversion::Tested,
             !followsItsSource(pub.MachineReelMinScans));
    forBothStatistics(ScannerProfileStatistics, MappedProfileStatistics,
                      [this](tarl::ProfileStatistics& s) { s.setProfileCountMin(MachineReelMinScans); });
}

// Sheet break, retracted beam and tripped breaker. A true indication is a safety input: it is
// honoured also while the scanner simulation runs, and the operator is told that the simulation
// is on.
void CdControlInstance::updatePlantState(CdControlPublication* publication, const QVariant& value,
                                         bool& field, const QString& becameTrue, const QString& becameFalse)
{
    bool v = false;
    if (!toSwitch(value, v)) {
        // NaN would clear a retracted beam or a tripped breaker and let the actuators move.
        traceNotFinite(publication, value);
        UpdateIfChanged(publication, field, ownSource());
        return;
    }
    // A state written as a text or a number ("0", 1) is shown as the switch it was read as.
    UpdateIfChanged(publication, v, ownSource());
    if (v == field)
        return;
    field = v;
    Log(v ? becameTrue : becameFalse);
    if (v && SimulationScannerCycleTime > 1e-6)
        Log(tr("^^^ CD control simulation is on, the indication is honoured ^^^"));
}

void CdControlInstance::UpdateMachineSheetBreak(const TarnVArray& values, int index, const QVariant& userData)
{
    Q_UNUSED(userData)
    if (!singleValue(values, index))
        return;
    const bool before = MachineSheetBreak;
    updatePlantState(pub.MachineSheetBreak, values.at(0), MachineSheetBreak,
                     tr("*** sheet break indicated by QCS/DCS ***"),
                     tr("^^^ paper on reel indicated by QCS/DCS ^^^"));
    if (MachineSheetBreak && !before)
        ScannerProfileTimeoutTriggered();
}

void CdControlInstance::UpdateActuatorSystemRetracted(const TarnVArray& values, int index,
                                                      const QVariant& userData)
{
    Q_UNUSED(userData)
    if (singleValue(values, index))
        updatePlantState(pub.ActuatorSystemRetracted, values.at(0), ActuatorSystemRetracted,
                         tr("*** system (beam..) retracted indicated by PLC/DCS ***"),
                         tr("^^^ system (beam..) on sheet indicated by PLC/DCS ^^^"));
}

void CdControlInstance::UpdateActuatorBreakerTripped(const TarnVArray& values, int index,
                                                     const QVariant& userData)
{
    Q_UNUSED(userData)
    if (singleValue(values, index))
        updatePlantState(pub.ActuatorBreakerTripped, values.at(0), ActuatorBreakerTripped,
                         tr("*** breaker tripped indicated by PLC/DCS ***"),
                         tr("^^^ breaker ON indicated by PLC/DCS ^^^"));
}

void CdControlInstance::UpdateMachinePressureDiff(const TarnVArray& values, int index,
                                                  const QVariant& userData)
{
    Q_UNUSED(userData)
    if (!singleValue(values, index))
        return;
    takeInput(pub.MachinePressureDiff, values.at(0), MachinePressureDiff, 0.0, 2000.0);
}

void CdControlInstance::UpdateMachineDilutionFlow(const TarnVArray& values, int index,
                                                  const QVariant& userData)
{
    Q_UNUSED(userData)
    if (!singleValue(values, index))
        return;
    takeInput(pub.MachineDilutionFlow, values.at(0), MachineDilutionFlow);
}

void CdControlInstance::UpdateMachineHeadboxFlow(const TarnVArray& values, int index,
                                                 const QVariant& userData)
{
    Q_UNUSED(userData)
    if (!singleValue(values, index))
        return;
    takeInput(pub.MachineHeadboxFlow, values.at(0), MachineHeadboxFlow);
}

void CdControlInstance::UpdateMachineFlowRatioLcHc(PLUGINID plugin, TARNID entry, const TarnVArray& values,
                                                   int index, int count, const QVariant& userData)
{
    Q_UNUSED(plugin)
    Q_UNUSED(entry)
    Q_UNUSED(userData)
    if (!singleValue(values, index, count))
        return;
    takeInput(pub.MachineFlowRatioLcHc, values.at(0), MachineFlowRatioLcHc, 5.0, 30.0);
}

// ---- Actuator arrays.

#define CD_ARRAY_SLOT(Slot, Operation)                                                                       \
    void CdControlInstance::Slot(PLUGINID plugin, TARNID entry, const TarnVArray& values, int index,         \
                                 int count, const QVariant& userData)                                        \
    {                                                                                                        \
        Q_UNUSED(plugin)                                                                                     \
        Q_UNUSED(entry)                                                                                      \
        Q_UNUSED(userData)                                                                                   \
        if (arrayUpdate(values, index, count))                                                               \
            Operation(values, index);                                                                        \
    }

CD_ARRAY_SLOT(UpdateActuatorFeedbackRealArray, CheckActuatorFeedbackRealArray)
CD_ARRAY_SLOT(UpdateActuatorZoneStatusReal, CheckActuatorZoneStatus)
CD_ARRAY_SLOT(UpdateFilteredProfileArray, CheckFilteredProfileArray)
CD_ARRAY_SLOT(UpdateCdControlErrorProfileArray, CheckCdControlErrorProfileArray)
CD_ARRAY_SLOT(UpdateCdControlPositionDeltaArray, CheckCdControlPositionDeltaArray)

#undef CD_ARRAY_SLOT

namespace {

// The six-row tables hold finite numbers only. An element that is none (NaN, a text such as
// "1e400" or "", an empty value) which an update carried into the table anyway is not taken by
// the engine: the table shows the value in force instead, so that neither a window nor the next
// load reads something else. That is the engine's value in the selected row, 0 in another row,
// as a stored element that is no number is read at the next load. A table linked to a source is
// left to it.
void showTableInForce(CdControlPublication* table, const TarnVArray& values, int index, int selected,
                      int zones, const DoubleArray& held)
{
    if (!table || zones <= 0 || selected < 0 || followsItsSource(table))
        return;
    const qint64 rowBegin = qint64(selected) * zones;
    TarnVArray shown = values;
    bool replaced = false;
    for (int i = 0; i < shown.size(); ++i) {
        double number = 0.0;
        if (!shown.at(i).isNull() && tarl::ToFiniteReal(shown.at(i), number))
            continue;
        const qint64 element = qint64(index) + i;
        const bool selectedRow = element >= rowBegin && element < rowBegin + zones && held.size() >= zones;
        shown[i] = QVariant(selectedRow ? held.at(int(element - rowBegin)) : 0.0);
        replaced = true;
    }
    if (replaced)
        UpdateArray(table, shown, index, shown.size(), ownSource(), PublishChangedSpan);
}

} // namespace

void CdControlInstance::UpdateActuatorStoredSetpointArray(PLUGINID plugin, TARNID entry, const TarnVArray& values,
                                                          int index, int count, const QVariant& userData)
{
    Q_UNUSED(plugin)
    Q_UNUSED(entry)
    Q_UNUSED(userData)
    if (!arrayUpdate(values, index, count))
        return;
    CheckActuatorStoredSetpointArray(values, index);
    showTableInForce(pub.ActuatorStoredSetpointArray, values, index, ActuatorStoredSetpointIndex, NbrZones,
                     ActuatorStoredSetpointArray);
}

void CdControlInstance::UpdateMappedTargetProfileArray(PLUGINID plugin, TARNID entry, const TarnVArray& values,
                                                       int index, int count, const QVariant& userData)
{
    Q_UNUSED(plugin)
    Q_UNUSED(entry)
    Q_UNUSED(userData)
    if (!arrayUpdate(values, index, count))
        return;
    CheckMappedTargetProfileArray(values, index);
    showTableInForce(pub.MappedTargetProfileArray, values, index, MappedTargetProfileIndex, NbrZones,
                     MappedTargetProfileArray);
}

// Arrays the engine refuses values of, and that are read as in force: the real setpoints by the
// actuator driver, the feedbacks and the databox target (kept for the next start) by control and
// the windows. A refused value is replaced in the publication by the one in force; the write-back
// comes round once more and changes nothing.
#define CD_ARRAY_SLOT_SHOWN_IN_FORCE(Slot, Operation, Hook, Array)                                           \
    void CdControlInstance::Slot(PLUGINID plugin, TARNID entry, const TarnVArray& values, int index,         \
                                 int count, const QVariant& userData)                                        \
    {                                                                                                        \
        Q_UNUSED(plugin)                                                                                     \
        Q_UNUSED(entry)                                                                                      \
        Q_UNUSED(userData)                                                                                   \
        if (!arrayUpdate(values, index, count))                                                              \
            return;                                                                                          \
        Operation(values, index);                                                                            \
        if (Started)                                                                                         \
            Hook(Array, 0, 0);                                                                               \
    }

CD_ARRAY_SLOT_SHOWN_IN_FORCE(UpdateActuatorSetpointRealArray, CheckActuatorSetpointRealArray,
                             UpdateChangesActuatorSetpointRealArray, ActuatorSetpointRealArray)
CD_ARRAY_SLOT_SHOWN_IN_FORCE(UpdateCdControlTargetProfileArray, CheckCdControlTargetProfileArray,
                             UpdateChangesCdControlTargetProfileArray, CdControlTargetProfileArray)

#undef CD_ARRAY_SLOT_SHOWN_IN_FORCE

// The feedbacks are shown as in force too, unless an installer linked them to the driver's own
// publication: a refused feedback written back would go on into the driver's feedbacks, over
// what it measured.
void CdControlInstance::UpdateActuatorFeedbackArray(PLUGINID plugin, TARNID entry, const TarnVArray& values,
                                                    int index, int count, const QVariant& userData)
{
    Q_UNUSED(plugin)
    Q_UNUSED(entry)
    Q_UNUSED(userData)
    if (!arrayUpdate(values, index, count))
        return;
    CheckActuatorFeedbackArray(values, index);
    if (Started && !followsItsSource(pub.ActuatorFeedbackArray))
        UpdateChangesActuatorFeedbackArray(ActuatorFeedbackArray, 0, 0);
}

// A setpoint beyond the actuator range is clamped, one that is no number refused: the publication
// then shows the setpoints in force. The write-back comes round once more and changes nothing.
void CdControlInstance::UpdateActuatorSetpointArray(PLUGINID plugin, TARNID entry, const TarnVArray& values,
                                                    int index, int count, const QVariant& userData)
{
    Q_UNUSED(plugin)
    Q_UNUSED(entry)
    Q_UNUSED(userData)
    if (!arrayUpdate(values, index, count))
        return;
    // One line for the update, however many of its values are refused.
    const auto notFinite = std::find_if(values.cbegin(), values.cend(), tarl::HoldsNonFinite);
    if (notFinite != values.cend())
        traceNotFinite(pub.ActuatorSetpointArray, *notFinite);
    CheckActuatorSetpointArray(values, index);
    if (Started)
        UpdateChangesActuatorSetpointArray(ActuatorSetpointArray, 0, 0);
}

// Only the engine decides which zones are in local: what a writer changed is set back.
void CdControlInstance::UpdateActuatorZoneInLocal(PLUGINID plugin, TARNID entry, const TarnVArray& values,
                                                  int index, int count, const QVariant& userData)
{
    Q_UNUSED(plugin)
    Q_UNUSED(entry)
    Q_UNUSED(userData)
    if (index >= 0 && count >= 0 && !values.isEmpty())
        PublishBoolArray(pub.ActuatorZoneInLocal, ActuatorZoneInLocal, 0, 0, ownSource(), PublishChangedSpan);
}

// ---- Stored setpoint sets and target profiles: six rows of one value per zone.

namespace {

constexpr int StoredRows = 6;

// The row index of a six-row table: a refused value keeps the index in force. The selected row
// is shown as in force (unless the index follows a source it is linked to, such as a panel of the
// mill's system: the write would go on to that source, over its own choice) and its stored values
// go through the table's check as if just written.
template <typename Check>
void selectRow(int& selected, const QVariant& value, CdControlPublication* indexPublication,
               CdControlPublication* table, int zones, Check check)
{
    takeInRange(value, selected, 0, StoredRows - 1, 0);
    showInForce(indexPublication, selected);
    if (!table)
        return;
    TarnVArray row;
    const int first = selected * zones;
    table->RequestData(row, first, zones);
    if (!row.isEmpty())
        check(row, first);
}

// A title is taken as the text its value converts to, and held so in the publication: a number or
// an empty value left standing there would be stored in the row of titles as it came. Titles
// linked to a source are left to it.
void takeTexts(CdControlPublication* publication, StringArray& texts, const TarnVArray& values, int index,
               int zones)
{
    if (zones <= 0 || !insideArray(values, index, texts.size()))
        return;
    TarnVArray shown;
    for (int i = 0; i < values.size(); ++i) {
        texts[index + i] = values.at(i).toString();
        shown.append(QVariant(texts[index + i]));
    }
    if (!followsItsSource(publication))
        UpdateArray(publication, shown, index, shown.size(), ownSource(), PublishChangedSpan);
}

// An infinity would read as true and start the action.
bool trigger(CdControlPublication* publication, const TarnVArray& values, int index)
{
    if (!singleValue(values, index) || heldCommandHandedOver(publication))
        return false;
    bool v = false;
    if (!toSwitch(values.at(0), v))
        traceNotFinite(publication, values.at(0));
    return v;
}

} // namespace

void CdControlInstance::UpdateActuatorStoredSetpointIndex(const TarnVArray& values, int index,
                                                          const QVariant& userData)
{
    Q_UNUSED(userData)
    if (!singleValue(values, index))
        return;
    selectRow(ActuatorStoredSetpointIndex, values.at(0), pub.ActuatorStoredSetpointIndex,
              pub.ActuatorStoredSetpointArray, NbrZones,
              [this](const TarnVArray& row, int first) { CheckActuatorStoredSetpointArray(row, first); });
}

void CdControlInstance::UpdateActuatorStoredSetpointTexts(const TarnVArray& values, int index,
                                                          const QVariant& userData)
{
    Q_UNUSED(userData)
    takeTexts(pub.ActuatorStoredSetpointTexts, ActuatorStoredSetpointTexts, values, index, NbrZones);
}

void CdControlInstance::UpdateActuatorStoredSetpointLoad(const TarnVArray& values, int index,
                                                         const QVariant& userData)
{
    Q_UNUSED(userData)
    if (trigger(pub.ActuatorStoredSetpointLoad, values, index))
        LoadStoredSetpoints();
}

void CdControlInstance::UpdateActuatorStoredSetpointSave(const TarnVArray& values, int index,
                                                         const QVariant& userData)
{
    Q_UNUSED(userData)
    if (trigger(pub.ActuatorStoredSetpointSave, values, index))
        SaveStoredSetpoints();
}

void CdControlInstance::UpdateMappedTargetProfileIndex(const TarnVArray& values, int index,
                                                       const QVariant& userData)
{
    Q_UNUSED(userData)
    if (!singleValue(values, index))
        return;
    selectRow(MappedTargetProfileIndex, values.at(0), pub.MappedTargetProfileIndex,
              pub.MappedTargetProfileArray, NbrZones,
              [this](const TarnVArray& row, int first) { CheckMappedTargetProfileArray(row, first); });
}

void CdControlInstance::UpdateMappedTargetProfileTexts(const TarnVArray& values, int index,
                                                       const QVariant& userData)
{
    Q_UNUSED(userData)
    takeTexts(pub.MappedTargetProfileTexts, MappedTargetProfileTexts, values, index, NbrZones);
}

void CdControlInstance::UpdateMappedTargetProfileClear(const TarnVArray& values, int index,
                                                       const QVariant& userData)
{
    Q_UNUSED(userData)
    if (trigger(pub.MappedTargetProfileClear, values, index))
        ClearMappedTargetProfile();
}

void CdControlInstance::UpdateMappedTargetProfileSample(const TarnVArray& values, int index,
                                                        const QVariant& userData)
{
    Q_UNUSED(userData)
    if (trigger(pub.MappedTargetProfileSample, values, index))
        SampleMappedTargetProfile();
}

void CdControlInstance::UpdateCdControlCorrelationTrendClear(const TarnVArray& values, int index,
                                                             const QVariant& userData)
{
    Q_UNUSED(userData)
    if (trigger(pub.CdControlCorrelationTrendClear, values, index))
        ClearCorrelationTrends();
}

// ---- Scanner profiles.

void CdControlInstance::UpdateScannerPosition(const TarnVArray& values, int index, const QVariant& userData)
{
    // The position only stays in its publication.
    Q_UNUSED(values)
    Q_UNUSED(index)
    Q_UNUSED(userData)
}

namespace {

// A databox held from an earlier update that is no number belongs to the scan it came with, which
// was refused for it. It is no measurement of a later scan that leaves it out (a scanner sends the
// databoxes that changed), so it is blank there: checked as it is held, it would refuse every such
// scan until the scanner happened to send that databox again.
void blankHeldNonNumbers(TarnVArray& whole, int index, int count)
{
    const qint64 end = qint64(index) + count;
    for (int i = 0; i < whole.size(); ++i) {
        if (i >= index && i < end)
            continue;
        bool ok = false;
        const double v = whole.at(i).toDouble(&ok);
        if (!ok && !std::isinf(v))
            whole[i] = QVariant(std::numeric_limits<double>::quiet_NaN());
    }
}

} // namespace

// Both raw profiles: an accepted one clears the sheet break and pushes the sheet-break
// detection further out; it runs the chain at once when it is all that is needed, or waits up
// to 5 s for its partner.
//
// A scanner (and the simulation's own hooks) may publish only the databoxes that changed: the
// check then runs on the whole raw profile as the publication holds it after the update, so the
// databoxes outside the span keep their measurements instead of counting as blanks.
void CdControlInstance::takeRawProfile(bool second, const TarnVArray& values, int index)
{
    CdControlPublication* raw = second ? pub.ScannerProfile2RawArray : pub.ScannerProfileRawArray;
    TarnVArray whole;
    // An update that lies wholly beyond the databoxes brings no measurement: the profile held
    // before it is no new scan and is not checked again.
    const bool held = index < NbrDataboxes && raw && raw->RequestData(whole, 0, 0) > 0;
    if (held)
        blankHeldNonNumbers(whole, index, values.size());
    const TarnVArray& checked = held ? whole : values;
    const int from = held ? 0 : index;
    const bool accepted =
        second ? CheckScannerProfile2RawArray(checked, from) : CheckScannerProfileRawArray(checked, from);
    if (!accepted) {
        ScannerProfileDelayTimer->stop();
        return;
    }
    const bool cleared = concludeState(pub.MachineSheetBreak, MachineSheetBreak, false);
    if (ScannerProfileTimeout > 1e-6)
        ScannerProfileTimeoutTimer->start(binding::periodMs(ScannerProfileTimeout));
    if (cleared)
        Log(second ? tr("^^^ first valid scanner profile #2 array after sheet break ^^^")
                   : tr("^^^ first valid scanner profile array after sheet break ^^^"));

    // A profile that is all that is needed ends a wait for a partner begun under another mixing
    // or profile mode: at its end the waiting profile would run the chain once more.
    bool paired = false;
    if (!second) {
        if (ScannerProfileMixing <= 1e-6 && CdControlProfileMode == 0) {
            ScannerProfileDelayTimer->stop();
            CalculateScannerProfileArray();
            return;
        }
        paired = ScannerProfileMixing < 0.999999;
    }
    else {
        if (ScannerProfileMixing >= 0.999999) {
            ScannerProfileDelayTimer->stop();
            CalculateScannerProfileArray();
            return;
        }
        paired = CdControlProfileMode == 1 || ScannerProfileMixing > 1e-6;
    }
    if (!paired)
        return;
    if (!ScannerProfileDelayTimer->isActive()) {
        secondProfileWaits = second;
        ScannerProfileDelayTimer->setSingleShot(true);
        ScannerProfileDelayTimer->start(5000);
        return;
    }
    ScannerProfileDelayTimer->stop();
    CalculateScannerProfileArray();
}

// Whether the scanner profile calculation takes raw profile #1 or #2 under the mixing and the
// profile mode in force: alone, mixed, or paired as in the moisture profile mode.
bool CdControlInstance::rawProfileUsed(bool second) const
{
    if (second)
        return ScannerProfileMixing > 1e-6 || CdControlProfileMode == 1;
    return ScannerProfileMixing < 0.999999;
}

void CdControlInstance::UpdateScannerProfileRawArray(PLUGINID plugin, TARNID entry, const TarnVArray& values,
                                                     int index, int count, const QVariant& userData)
{
    Q_UNUSED(plugin)
    Q_UNUSED(entry)
    Q_UNUSED(userData)
    if (arrayUpdate(values, index, count))
        takeRawProfile(false, values, index);
}

void CdControlInstance::UpdateScannerProfile2RawArray(PLUGINID plugin, TARNID entry, const TarnVArray& values,
                                                      int index, int count, const QVariant& userData)
{
    Q_UNUSED(plugin)
    Q_UNUSED(entry)
    Q_UNUSED(userData)
    if (arrayUpdate(values, index, count))
        takeRawProfile(true, values, index);
}

namespace {

// Any flag other than 0 marks its databox invalid. A scanner's status word beyond int (the top
// bit of an unsigned one set), a fraction or an infinity is no flag of int, but it is not 0
// either: refused, it would leave the flag held, and a databox the scanner marked invalid would
// be measured as valid. It marks the databox. A value that is no number (a text, NaN, an empty
// value) says nothing and leaves the flag held.
bool nonZeroFlag(const QVariant& v)
{
    if (holdsNoValue(v) || v.userType() == QMetaType::Bool)
        return false;
    bool ok = false;
    const double d = v.toDouble(&ok);
    return (ok || std::isinf(d)) && !std::isnan(d) && d != 0.0;
}

// The publication then shows the flags in force, as ints: a word, NaN or a status word beyond int
// left standing there would be shown (and read by whoever follows it) as a flag the control
// does not hold. Flags linked to the scanner's own publication are left to it.
void takeFlags(CdControlPublication* publication, IntArray& flags, const TarnVArray& values, int index,
               int databoxes)
{
    if (databoxes <= 0 || !insideArray(values, index, flags.size()))
        return;
    TarnVArray shown;
    for (int i = 0; i < values.size(); ++i) {
        int v = 0;
        if (toInt(values.at(i), v))
            flags[index + i] = v;
        else if (nonZeroFlag(values.at(i)))
            flags[index + i] = 1;
        shown.append(QVariant(flags[index + i]));
    }
    if (!followsItsSource(publication))
        UpdateArray(publication, shown, index, shown.size(), ownSource(), PublishChangedSpan);
}

} // namespace

void CdControlInstance::UpdateScannerProfileRawFlags(const TarnVArray& values, int index,
                                                     const QVariant& userData)
{
    Q_UNUSED(userData)
    takeFlags(pub.ScannerProfileRawFlags, ScannerProfileRawFlags, values, index, NbrDataboxes);
}

void CdControlInstance::UpdateScannerProfile2RawFlags(const TarnVArray& values, int index,
                                                      const QVariant& userData)
{
    Q_UNUSED(userData)
    takeFlags(pub.ScannerProfile2RawFlags, ScannerProfile2RawFlags, values, index, NbrDataboxes);
}

// A profile's validity is a switch: Qt reads an infinity as true, which would let a profile the
// scanner marked invalid through.
void CdControlInstance::UpdateScannerProfileValidity(const TarnVArray& values, int index,
                                                     const QVariant& userData)
{
    Q_UNUSED(userData)
    if (singleValue(values, index))
        applyBool(pub.ScannerProfileValidity, values.at(0), ScannerProfileValidity);
}

void CdControlInstance::UpdateScannerProfile2Validity(const TarnVArray& values, int index,
                                                      const QVariant& userData)
{
    Q_UNUSED(userData)
    if (singleValue(values, index))
        applyBool(pub.ScannerProfile2Validity, values.at(0), ScannerProfile2Validity);
}

// ---- Impact interface: arrays of the setting form.

#define CD_IMPACT_SLOT(Slot, Operation)                                                                      \
    void CdControlInstance::Slot(const TarnVArray& values, int index, const QVariant& userData)              \
    {                                                                                                        \
        Q_UNUSED(userData)                                                                                   \
        if (index >= 0 && !values.isEmpty())                                                                 \
            Operation(values, index);                                                                        \
    }

CD_IMPACT_SLOT(UpdateImpactSetpoints, CheckImpactSetpoints)
CD_IMPACT_SLOT(UpdateImpactZoneModes, CheckImpactZoneModes)
CD_IMPACT_SLOT(UpdateImpactZoneOpenCircuit, CheckImpactZoneOpenCircuit)
CD_IMPACT_SLOT(UpdateImpactZoneShortCircuit, CheckImpactZoneShortCircuit)

#undef CD_IMPACT_SLOT

} // namespace cdcontrol
