// The actual-data publications of a CD control instance, in creation order: inputs that other
// plug-ins and windows write, commands, and every stage of the computation.

#include "cdcontrolinstance.h"

#include "cdcontrolpublication.h"
#include "cdcontrolpublishing.h"
#include "cdcontroltrace_p.h"

#include "conversions/finitenumber.h"

#include <utility>

namespace cdcontrol {

namespace {

// Fills a row of names with numbered defaults, so a name nobody has written still tells its row
// apart. The format must hold %1, which arg replaces by the index. "Target Profile #%1" gives
// "Target Profile #0" for element 0 and "Target Profile #5" for element 5. The count starts at 0
// like the profile index, where index 0 addresses the first row of the table.
void numberTexts(TarnVArray& texts, const char* format)
{
    // Both limits matter. The array's own size keeps the loop inside a shorter array, which is
    // filled but never lengthened. The 6 is the number of rows in the target table and in the
    // stored setpoint table, so both change together with it if those tables get more rows.
    for (int i = 0; i < texts.size() && i < 6; ++i)
        texts[i] = QString::fromLatin1(format).arg(i);
}

// A row's default taken from the engine's array of the same zones, element for element; zones the
// engine does not hold keep the default.
template <typename Array>
void fromEngine(TarnVArray& values, const Array& engineArray)
{
    // Stops at the end of the shorter array. With 80 zones in the row and 60 in the engine,
    // elements 0 to 59 take the engine's values and 60 to 79 keep the default. With an empty
    // engine array nothing is replaced. The row keeps its length in every case, since only
    // existing elements are assigned.
    for (int i = 0; i < values.size() && i < engineArray.size(); ++i)
        values[i] = QVariant(engineArray[i]);
}

// The trends of an earlier run go back into the engine, so the trend display goes on.
template <typename Array, typename Convert>
void restoreTrendInto(CdControlPublication* publication, Array& engineArray, Convert convert)
{
    // Without a publication the engine array is left exactly as it was, not emptied. Both
    // restoreTrend overloads rely on this check and have none of their own.
    if (!publication)
        return;
    TarnVArray stored;
    // Start 0 with count 0 is how this file asks for the whole publication; showEmptiesAsZero
    // reads in the same way. The number returned is not used here: whatever arrived in stored goes
    // on to the conversion.
    publication->RequestData(stored, 0, 0);
    // The source comes first and the engine's array second. The conversion is passed in because
    // the trends differ only in their element type: VArrayToDoubleArray serves the values and
    // VArrayToDateTimeArray the time axis. A further element type needs a conversion with the same
    // order of arguments.
    convert(stored, engineArray);
}

// A stored element another tool left empty comes back as no number, which windows show blank and
// read as 0: the publication shows the 0 it stands for (and the engine takes), until next written.
// So does one stored past a double's range, which SQLite keeps as an infinity: no statistic or
// trend the control states is one, and a window would draw or sum it.
void showEmptiesAsZero(CdControlPublication* publication)
{
    // A publication that follows a source shows that source's values, and a write here would go on
    // to the source, so it is left as it stands. The null check lets callers pass a row straight
    // from its creation without testing it first.
    if (!publication || publication->followsASource())
        return;
    TarnVArray shown;
    // The elements are looked at and replaced in this local array. The publication sees nothing of
    // it until the single UpdateArray at the end, so subscribers never meet a half cleaned array.
    publication->RequestData(shown, 0, 0);
    // Remembers whether a zero was put in at all. In the usual case of a complete stored array it
    // stays false and the publication is not written, so a normal start causes no needless update.
    bool replaced = false;
    for (int i = 0; i < shown.size(); ++i) {
        // Two different cases get the same answer: a null variant, which holds no value, and one
        // that holds a number that is not finite. A stored 1.5, null, infinity, 2.0 becomes 1.5,
        // 0, 0, 2.0. A stored 0 passes neither test and therefore does not by itself cause a
        // write.
        if (shown.at(i).isNull() || tarl::HoldsNonFinite(shown.at(i))) {
            // The replacement is a double, so this method suits publications of doubles only.
            // Those are what its callers pass: the 2D statistics, their histories and the trends
            // of numbers. A time axis must not come through here, because a number would then
            // stand where a time stamp belongs.
            shown[i] = QVariant(0.0);
            replaced = true;
        }
    }
    // The whole array is written back from element 0 with its own length, so the elements that
    // were in order are handed over unchanged and the shape stays the same. Writing it once after
    // the loop, and not per element, gives one update however many empties were found.
    if (replaced)
        UpdateArray(publication, shown, 0, shown.size(), QVariant(QString()), PublishChangedSpan);
}

} // namespace

// Restores a trend of numbers in two steps, first in the publication and then in the engine.
// Afterwards both hold the same values, with 0 where the store had none. If the publication
// follows a source, the first step does nothing and the engine converts the source's values as
// they are.
void CdControlInstance::restoreTrend(CdControlPublication* publication, DoubleArray& engineArray)
{
    // Cleaned first: the engine takes the trend as it is shown.
    showEmptiesAsZero(publication);
    // The read inside restoreTrendInto happens after the cleaning, so it already meets the zeros.
    // With the two steps exchanged, the engine would convert the empty elements and the
    // infinities, while the publication showed 0 for them.
    restoreTrendInto(publication, engineArray, &VArrayToDoubleArray);
}

// Restores the time axis of the trends. The type of the engine array selects this overload, so the
// calls look alike for times and numbers. Unlike the overload for numbers it does not clean first:
// an element without a time stamp stays without one, as in the row's default, an empty QDateTime.
void CdControlInstance::restoreTrend(CdControlPublication* publication, DateTimeArray& engineArray)
{
    // The null check and the read are the same as for the numbers; only the conversion differs.
    // Elements go to the engine in stored order, so that a time stamp keeps the index of the
    // values that belong to it in the other trends.
    restoreTrendInto(publication, engineArray, &VArrayToDateTimeArray);
}

// Makes one row after another and ends by handing linked inputs to the engine. NbrZones and
// NbrDataboxes must be set before the call, since they give the array lengths: 80 zones make a
// slice lip geometry of 10 * 81 = 810 elements and a target table of 80 * 6 = 480. Most single
// values start from the engine's member, so the row first shows what is in force. Rows with an
// empty Binding() have no Update method. A step that uses a publication has to follow the row that
// sets its pointer.
void CdControlInstance::CreateActualDataPublications()
{
    // 1
    makeRow(pub.MachineReelSpeed, ".Machine.ReelSpeed", 1, 1, double(MachineReelSpeed),
            tr("CD control actual data: machine speed of the paper / board machine at the reel [m/min,EU]"),
            Storage::KeptShapeGiven, &CdControlInstance::UpdateMachineReelSpeed, true);
    // 2
    makeRow(pub.MachineReelNumber, ".Machine.ReelNumber", 1, 1, quint64(MachineReelNumber),
            tr("CD control actual data: reel number given by the PPS/MIS or alike"), Storage::KeptShapeGiven,
            &CdControlInstance::UpdateMachineReelNumber, true);
    // 3
    makeRow(pub.MachineReelTurnup, ".Machine.ReelTurnup", 1, 1, bool(MachineReelTurnup),
            tr("CD control actual data: reel turnup signal, active on rising edge 0->1"), Storage::NotKept,
            &CdControlInstance::UpdateMachineReelTurnup, true);
    // 4
    makeRow(pub.MachineReelMaxScans, ".Machine.ReelMaxScans", 1, 1, int(MachineReelMaxScans),
            tr("CD control actual data: maximum number of scans of a reel to be accepted for the reel "
               "statistics"),
            Storage::KeptShapeGiven, &CdControlInstance::UpdateMachineReelMaxScans, true);
    // 5
    makeRow(pub.MachineReelMinScans, ".Machine.ReelMinScans", 1, 1, int(MachineReelMinScans),
            tr("CD control actual data: minimum number of scans of a reel to be accepted for the reel "
               "statistics"),
            Storage::KeptShapeGiven, &CdControlInstance::UpdateMachineReelMinScans, true);
    // 6
    makeRow(pub.MachineTransportDelay, ".Machine.TransportDelay", 1, 1, double(MachineTransportDelay),
            tr("CD control actual data: transport delay time of the paper / board machine due to transport "
               "through the machine [s]"),
            Storage::NotKept, Binding(), false);
    // 7
    makeRow(pub.MachineRemainingDelay, ".Machine.RemainingDelay", 1, 1, double(MachineRemainingDelay),
            tr("CD control actual data: remaining delay time of the paper / board machine due to transport "
               "through the machine [s]"),
            Storage::NotKept, Binding(), false);
    // 8
    makeRow(pub.MachineSheetBreak, ".Machine.SheetBreak", 1, 1, bool(MachineSheetBreak),
            tr("CD control actual data: scanner profile timeout flag for indicating sheet break condition"),
            Storage::NotKept, &CdControlInstance::UpdateMachineSheetBreak, false);
    // 9
    makeRow(pub.MachinePressureDiff, ".Machine.PressureDiff", 1, 1, double(MachinePressureDiff),
            tr("CD control actual data: pressure difference between low and high consistency headers"),
            Storage::NotKept, &CdControlInstance::UpdateMachinePressureDiff, false);
    // 10
    makeRow(pub.MachineDilutionFlow, ".Machine.DilutionFlow", 1, 1, double(MachineDilutionFlow),
            tr("CD control actual data: measured dilution flow to low consistency header"), Storage::NotKept,
            &CdControlInstance::UpdateMachineDilutionFlow, false);
    // 11
    makeRow(pub.MachineHeadboxFlow, ".Machine.HeadboxFlow", 1, 1, double(MachineHeadboxFlow),
            tr("CD control actual data: measured / calculated flow to high consistency header or total "
               "headbox flow"),
            Storage::NotKept, &CdControlInstance::UpdateMachineHeadboxFlow, false);
    // 12
    makeRow(pub.MachineFlowRatioLcHc, ".Machine.FlowRatio.LcHc", 1, 1, double(MachineFlowRatioLcHc),
            tr("CD control actual data: flow ratio between low and high consistency headers"),
            Storage::NotKept, &CdControlInstance::UpdateMachineFlowRatioLcHc, false);
    // 13
    makeRow(pub.ActuatorSystemRetracted, ".Actuator.SystemRetracted", 1, 1, bool(ActuatorSystemRetracted),
            tr("CD control actual data: actuator system (beam..) has been retracted from web and thus not in "
               "operation anymore"),
            Storage::NotKept, &CdControlInstance::UpdateActuatorSystemRetracted, false);
    // 14
    makeRow(pub.ActuatorBreakerTripped, ".Actuator.BreakerTripped", 1, 1, false,
            tr("CD control actual data: actuator breaker tripped, this applies mainly to air blow boxes and "
               "infrared heaters"),
            Storage::NotKept, &CdControlInstance::UpdateActuatorBreakerTripped, false);
    // 15
    makeRow(pub.ActuatorResponseSum, ".Actuator.Response.Sum", NbrDataboxes, 1, 0.0,
            tr("CD control actual data: sum of all actuator responses across the web, all actuators moving "
               "by the same amount to the same direction"),
            Storage::NotKept, Binding(), false);
    // 16
    makeRow(pub.ActuatorResponseDiff, ".Actuator.Response.Diff", NbrDataboxes, 1, 0.0,
            tr("CD control actual data: difference of all actuator responses across the web, all actuators "
               "moving by the same amount to the opposite directions"),
            Storage::NotKept, Binding(), false);
    // 17
    makeRow(pub.ActuatorResponseStats, ".Actuator.Response.Stats", 13, 1, 0.0,
            tr("CD control actual data: statistics information of the actuator response array"),
            Storage::NotKept, Binding(), false);
    // 18
    makeRow(pub.ActuatorResponseArray, ".Actuator.Response.Array", 101, 1, 0.0,
            tr("CD control actual data: array holding the actuator response function"), Storage::NotKept,
            Binding(), false);
    // 19
    makeRow(pub.ShrinkageProfileStats, ".Shrinkage.Profile.Stats", 13, 1, 0.0,
            tr("CD control actual data: statistical information of the relative shrinkage profile across the "
               "web [%]"),
            Storage::NotKept, Binding(), false);
    // 20
    makeRow(pub.ShrinkageProfileArray, ".Shrinkage.Profile.Array", NbrZones, 1, 0.0,
            tr("CD control actual data: relative shrinkage profile across the web [%]"), Storage::NotKept,
            Binding(), false);
    // 21
    makeRow(pub.ActuatorSetpointRealStats, ".Actuator.SetpointReal.Stats", 13, 1, 0.0,
            tr("CD control actual data: statistical information of actuator setpoint array holding the real "
               "setpoint positions of all CD actuator zones across the web [EU]"),
            Storage::NotKept, Binding(), false);
    // 22
    makeRow(pub.ActuatorSetpointRealArray, ".Actuator.SetpointReal.Array", NbrZones, 1, 0.0,
            tr("CD control actual data: actuator setpoint array holding the real setpoint positions of all "
               "CD actuator zones across the web [EU]"),
            Storage::NotKept, &CdControlInstance::UpdateActuatorSetpointRealArray, true);
    // 23
    makeRow(pub.ActuatorSetpointStats, ".Actuator.Setpoint.Stats", 13, 1, 0.0,
            tr("CD control actual data: statistical information of actuator setpoint array holding the "
               "setpoint positions of all CD actuator zones across the web [EU]"),
            Storage::NotKept, Binding(), false);
    // 24
    makeRow(pub.ActuatorSetpointArray, ".Actuator.Setpoint.Array", NbrZones, 1, 0.0,
            tr("CD control actual data: actuator setpoint array holding the setpoint positions of all CD "
               "actuator zones across the web [EU]"),
            Storage::KeptShapeGiven, &CdControlInstance::UpdateActuatorSetpointArray, true);
    // 25
    makeRow(pub.ActuatorFeedbackRealStats, ".Actuator.FeedbackReal.Stats", 13, 1, 0.0,
            tr("CD control actual data: statistical information of actuator feedback array holding the real "
               "feedback positions of all CD actuator zones across the web [EU]"),
            Storage::NotKept, Binding(), false);
    // 26
    makeRow(pub.ActuatorFeedbackRealArray, ".Actuator.FeedbackReal.Array", NbrZones, 1, 0.0,
            tr("CD control actual data: actuator feedback array holding the real feedback positions of all "
               "CD actuator zones across the web [EU]"),
            Storage::NotKept, &CdControlInstance::UpdateActuatorFeedbackRealArray, false);
    // 27
    makeRow(pub.ActuatorFeedbackStats, ".Actuator.Feedback.Stats", 13, 1, 0.0,
            tr("CD control actual data: statistical information of actuator feedback array holding the "
               "feedback positions of all CD actuator zones across the web [EU]"),
            Storage::NotKept, Binding(), false);
    // 28
    makeRow(pub.ActuatorFeedbackArray, ".Actuator.Feedback.Array", NbrZones, 1, 0.0,
            tr("CD control actual data: actuator feedback array holding the feedback positions of all CD "
               "actuator zones across the web [EU]"),
            Storage::NotKept, &CdControlInstance::UpdateActuatorFeedbackArray, false);
    // 29
    makeRow(pub.ActuatorFeedbackHistory, ".Actuator.Feedback.History", NbrZones, 1, 0.0,
            tr("CD control actual data: actuator feedback history holding the history of feedback positions "
               "of all CD actuator zones across the web [EU]"),
            Storage::NotKept, Binding(), false);
    // 30
    makeRow(pub.ActuatorSliceLipGeometry, ".Actuator.SliceLip.Geometry", 10 * (NbrZones + 1), 1, 0.0,
            tr("CD control actual data: actuator array holding the calculated slice lip geometry based on "
               "the positions of all CD actuator zones across the web [EU]"),
            Storage::NotKept, Binding(), false);
    // 31
    makeRow(pub.ActuatorSliceLipBending, ".Actuator.SliceLip.Bending", NbrZones, 1, 0.0,
            tr("CD control actual data: actuator array holding the calculated slice lip bending based on the "
               "positions of all CD actuator zones across the web [EU]"),
            Storage::NotKept, Binding(), false);
    // 32
    makeRow(pub.ActuatorZoneInLocal, ".Actuator.Zone.InLocal", NbrZones, 1, false,
            tr("CD control actual data: values for actuator zone in local mode array, true = local, false = "
               "any other mode"),
            Storage::NotKept, &CdControlInstance::UpdateActuatorZoneInLocal, false);
    // 33
    makeRow(pub.ActuatorZoneStatus, ".Actuator.ZoneStatus", NbrZones, 1, 0,
            tr("CD control actual data: values of actuator zone status array, bit0 = zone disabled, bit1 = "
               "zone failure, bit2 = positioning error, bit3 = spare error, bit4/5 = upper/lower actuator "
               "limit, bit6/7 = upper/lower control limit, bit8/9 = upper/lower bend limit"),
            Storage::NotKept, Binding(), false);
    // What the control found out about each zone (the driver's status, local mode, bending limits,
    // impact circuits): one written by a window or peer would show a failed zone as OK, or the
    // other way round, until that zone's status next changes.
    pub.ActuatorZoneStatus->setStatedByTheControlOnly(true);
    // 34
    makeRow(pub.ActuatorZoneStatusReal, ".Actuator.ZoneStatusReal", NbrZones, 1, 0,
            tr("CD control actual data: values of real actuator zone status array, 0 = zone OK, bit1 = zone "
               "FAILED, bit2 = zone POSERROR"),
            Storage::NotKept, &CdControlInstance::UpdateActuatorZoneStatusReal, false);
    // 35
    makeRow(pub.ActuatorStatusHistory, ".Actuator.Status.History", NbrZones, 1, 0,
            tr("CD control actual data: history of actuator zone status array, bit0 = zone disabled, bit1 = "
               "zone failure, bit2 = positioning error, bit3 = spare error, bit4/5 = upper/lower actuator "
               "limit, bit6/7 = upper/lower control limit, bit8/9 = upper/lower bend limit"),
            Storage::NotKept, Binding(), false);
    // 36
    makeRow(pub.ActuatorModeHistory, ".Actuator.Mode.History", NbrZones, 1, 0,
            tr("CD control actual data: history of actuator zone mode array, 0 = auto, 1 = remote, 2 = "
               "manual, 3 = local"),
            Storage::NotKept, Binding(), false);
    // 37
    makeRow(pub.ActuatorStoredSetpointTexts, ".Actuator.StoredSetpoint.Texts", 6, 1, QString(),
            tr("CD control setup data: texts to describe each of the stored actuator setpoint arrays, will "
               "be displayed to describe the selected stored actuator setpoint array"),
            Storage::KeptShapeGiven, &CdControlInstance::UpdateActuatorStoredSetpointTexts, true,
            [](TarnVArray& v) { numberTexts(v, "Actuator Stored Setpoints #%1"); });
    // Names and flags are taken only as an update wholly inside them.
    pub.ActuatorStoredSetpointTexts->setRequestsPastTheEnd(CdControlPublication::PastTheEnd::Refuse);
    // 38
    makeRow(pub.ActuatorStoredSetpointIndex, ".Actuator.StoredSetpoint.Index", 1, 1,
            int(ActuatorStoredSetpointIndex),
            tr("CD control setup data: index into mapped target profile array, for addressing one out of "
               "many target profiles"),
            Storage::KeptShapeGiven, &CdControlInstance::UpdateActuatorStoredSetpointIndex, true);
    // 39
    makeRow(pub.ActuatorStoredSetpointStats, ".Actuator.StoredSetpoint.Stats", 13, 1, 0.0,
            tr("CD control actual data: statistical information of stored actuator setpoint array holding "
               "the stored actuator setpoints used for backup / recovery"),
            Storage::NotKept, Binding(), false);
    // 40
    makeRow(pub.ActuatorStoredSetpointArray, ".Actuator.StoredSetpoint.Array", NbrZones, 6, 0.0,
            tr("CD control actual data: stored actuator setpoint array holding the stored actuator setpoints "
               "used for backup / recovery"),
            Storage::KeptTable, &CdControlInstance::UpdateActuatorStoredSetpointArray, true);
    // 41
    makeRow(pub.ActuatorStoredSetpointLoad, ".Actuator.StoredSetpoint.Load", 1, 1, false,
            tr("CD control actual data: load setpoints from selected stored actuator setpoint array"),
            Storage::NotKept, &CdControlInstance::UpdateActuatorStoredSetpointLoad, false);
    // 42
    makeRow(pub.ActuatorStoredSetpointSave, ".Actuator.StoredSetpoint.Save", 1, 1, false,
            tr("CD control actual data: save setpoints to selected stored actuator setpoint array"),
            Storage::NotKept, &CdControlInstance::UpdateActuatorStoredSetpointSave, false);
    // 43
    makeRow(pub.ScannerPosition, ".Scanner.Position", 1, 1, 0.0,
            tr("CD control actual data: scanner position telling where the scanner is actually scanning"),
            Storage::NotKept, &CdControlInstance::UpdateScannerPosition, false);
    // Its binding takes nothing, so nothing else holds the position to its type.
    pub.ScannerPosition->setRequestsInItsOwnTypeOnly(true);
    // 44
    makeRow(pub.ScannerProfileRawArray, ".Scanner.Profile.RawArray", NbrDataboxes, 1, 0.0,
            tr("CD control actual data: scanner profile raw array holding the raw scanner measurement values "
               "of the appropriate sensor across the web"),
            Storage::NotKept, &CdControlInstance::UpdateScannerProfileRawArray, false);
    // 45
    makeRow(pub.ScannerProfileRawFlags, ".Scanner.Profile.RawFlags", NbrDataboxes, 1, 0,
            tr("CD control actual data: scanner profile raw flags holding the information about validity of "
               "individual databoxes of the appropriate sensor across the web, 0 = valid"),
            Storage::NotKept, &CdControlInstance::UpdateScannerProfileRawFlags, false);
    // An update that runs past the last databox is refused as a whole. With 400 databoxes, 10
    // flags written from element 395 would end at 404, so none of them is taken. Accepting only
    // the first 5 would leave flags in force that belong to a different set of databoxes than the
    // sender meant.
    pub.ScannerProfileRawFlags->setRequestsPastTheEnd(CdControlPublication::PastTheEnd::Refuse);
    // 46
    makeRow(pub.ScannerProfileValidity, ".Scanner.Profile.Validity", 1, 1, bool(ScannerProfileValidity),
            tr("CD control actual data: scanner profile validity information telling the scanner (raw) "
               "profile data is valid and usable"),
            Storage::NotKept, &CdControlInstance::UpdateScannerProfileValidity, false);
    // 47
    makeRow(pub.ScannerProfile2RawArray, ".Scanner.Profile2.RawArray", NbrDataboxes, 1, 0.0,
            tr("CD control actual data: scanner profile #2 raw array holding the raw scanner measurement "
               "values of the appropriate sensor across the web"),
            Storage::NotKept, &CdControlInstance::UpdateScannerProfile2RawArray, false);
    // 48
    makeRow(pub.ScannerProfile2RawFlags, ".Scanner.Profile2.RawFlags", NbrDataboxes, 1, 0,
            tr("CD control actual data: scanner profile #2 raw flags holding the information about validity "
               "of individual databoxes of the appropriate sensor across the web, 0 = valid"),
            Storage::NotKept, &CdControlInstance::UpdateScannerProfile2RawFlags, false);
    // The second profile's flags follow the same rule as the first one's. Both decide which
    // databoxes count as valid, so a change to the handling of one belongs in the other as well.
    pub.ScannerProfile2RawFlags->setRequestsPastTheEnd(CdControlPublication::PastTheEnd::Refuse);
    // 49
    makeRow(pub.ScannerProfile2Validity, ".Scanner.Profile2.Validity", 1, 1, bool(ScannerProfile2Validity),
            tr("CD control actual data: scanner profile #2 validity information telling the scanner (raw) "
               "profile data is valid and usable"),
            Storage::NotKept, &CdControlInstance::UpdateScannerProfile2Validity, false);
    // 50
    makeRow(pub.ScannerProfileStats, ".Scanner.Profile.Stats", 13, 1, 0.0,
            tr("CD control actual data: statistical information of scanner profile array holding the scanner "
               "measurement values of the appropriate sensor across the web"),
            Storage::NotKept, Binding(), false);
    // 51
    makeRow(pub.ScannerProfileArray, ".Scanner.Profile.Array", NbrDataboxes, 1, 0.0,
            tr("CD control actual data: scanner profile array holding the scanner measurement values of the "
               "appropriate sensor across the web"),
            Storage::NotKept, Binding(), false);
    // 52
    makeRow(pub.ScannerProfileHistory, ".Scanner.Profile.History", NbrDataboxes, 1, 0.0,
            tr("CD control actual data: scanner profile history holding the history of scanner measurement "
               "values of the appropriate sensor across the web"),
            Storage::NotKept, Binding(), false);
    // 53
    makeRow(pub.ScannerProfileAdjusted, ".Scanner.Profile.Adjusted", NbrDataboxes, 1, 0.0,
            tr("CD control actual data: adjusted scanner profile array holding the scanner measurement "
               "values minus the target profile of the appropriate sensor across the web"),
            Storage::NotKept, Binding(), false);
    // 54
    makeRow(pub.ScannerProfileStats2D, ".Scanner.Profile.Stats2D", 16, 1, 0.0,
            tr("CD control actual data: scanner profile 2D statistics of the scanner measurement values of "
               "the appropriate sensor across the web"),
            Storage::KeptShapeGiven, Binding(), false);
    // Has to follow makeRow directly, since the stored values are in the publication only once the
    // row is made. Only the publication is put right here: unlike the correlation trends, these
    // statistics are not handed back to an engine array in this method.
    showEmptiesAsZero(pub.ScannerProfileStats2D);
    // 55
    makeRow(pub.ScannerProfileHistory2D, ".Scanner.Profile.History2D", 16, 30, 0.0,
            tr("CD control actual data: scanner profile 2D statistics history of the scanner measurement "
               "values of the appropriate sensor across the web"),
            Storage::KeptShapeGiven, Binding(), false);
    // One call covers the whole history, 16 statistics times 30 records, or 480 elements, because
    // the cleaning reads the publication as one flat array. An empty element 37 is statistic 5 of
    // record 2, as 2 * 16 + 5 = 37, and that one element becomes 0 while its neighbours stay.
    showEmptiesAsZero(pub.ScannerProfileHistory2D);
    // 56
    makeRow(pub.FilteredProfileStats, ".FilteredProfile.Stats", 13, 1, 0.0,
            tr("CD control actual data: statistical information of filtered profile array holding the "
               "filtered values of the appropriate sensor across the web"),
            Storage::NotKept, Binding(), false);
    // 57
    makeRow(pub.FilteredProfileArray, ".FilteredProfile.Array", NbrDataboxes, 1, 0.0,
            tr("CD control actual data: filtered profile array holding the filtered values of the "
               "appropriate sensor across the web"),
            Storage::NotKept, &CdControlInstance::UpdateFilteredProfileArray, false);
    // 58
    makeRow(pub.MappedProfileStats, ".MappedProfile.Stats", 13, 1, 0.0,
            tr("CD control actual data: statistical information of mapped profile array holding the mapped "
               "(and filtered..) values of the appropriate sensor across the web"),
            Storage::NotKept, Binding(), false);
    // 59
    makeRow(pub.MappedProfileArray, ".MappedProfile.Array", NbrZones, 1, 0.0,
            tr("CD control actual data: mapped profile array holding the mapped (and filtered..) values of "
               "the appropriate sensor across the web"),
            Storage::NotKept, Binding(), false);
    // 60
    makeRow(pub.MappedProfileHistory, ".MappedProfile.History", NbrZones, 1, 0.0,
            tr("CD control actual data: mapped profile history holding the history of the mapped (and "
               "filtered..) values of the appropriate sensor across the web"),
            Storage::NotKept, Binding(), false);
    // 61
    makeRow(pub.MappedProfileAdjusted, ".MappedProfile.Adjusted", NbrZones, 1, 0.0,
            tr("CD control actual data: adjusted mapped profile array holding the mapped (and filtered..) "
               "values minus the target profile of the appropriate sensor across the web"),
            Storage::NotKept, Binding(), false);
    // 62
    makeRow(pub.MappedProfileStats2D, ".MappedProfile.Stats2D", 16, 1, 0.0,
            tr("CD control actual data: mapped profile 2D statistics of the mapped (and filtered..) values "
               "of the appropriate sensor across the web"),
            Storage::KeptShapeGiven, Binding(), false);
    // The mapped statistics are kept from run to run like the scanner's and can come back with the
    // same gaps. The row has no Update method, so no binding would sort out an empty element on
    // the way in.
    showEmptiesAsZero(pub.MappedProfileStats2D);
    // 63
    makeRow(pub.MappedProfileHistory2D, ".MappedProfile.History2D", 16, 30, 0.0,
            tr("CD control actual data: mapped profile 2D statistics history of the mapped (and filtered..) "
               "values of the appropriate sensor across the web"),
            Storage::KeptShapeGiven, Binding(), false);
    // The history is cleaned apart from the current statistics above, as the two are separate
    // publications with separate stored values. A gap in one says nothing about the other, and a
    // zero put into one does not reach the other.
    showEmptiesAsZero(pub.MappedProfileHistory2D);
    // 64
    makeRow(pub.MappedErrorProfileStats, ".MappedErrorProfile.Stats", 13, 1, 0.0,
            tr("CD control actual data: statistical information of mapped error profile array holding the "
               "mapped (and filtered..) values of the error profile used for CD controls"),
            Storage::NotKept, Binding(), false);
    // 65
    makeRow(pub.MappedErrorProfileArray, ".MappedErrorProfile.Array", NbrZones, 1, 0.0,
            tr("CD control actual data: mapped error profile array holding the mapped (and filtered..) "
               "values of the error profile used for CD controls"),
            Storage::NotKept, Binding(), false);
    // 66
    makeRow(pub.MappedTargetProfileTexts, ".MappedTargetProfile.Texts", 6, 1, QString(),
            tr("CD control setup data: texts to describe each of the mapped target profiles, will be "
               "displayed to describe the selected target profile"),
            Storage::KeptShapeGiven, &CdControlInstance::UpdateMappedTargetProfileTexts, true,
            [](TarnVArray& v) { numberTexts(v, "Target Profile #%1"); });
    // There are six names, elements 0 to 5. Three names written from element 4 would reach element
    // 6, so the update is refused and names 4 and 5 keep their text. Each name describes one row
    // of the target table, and a partly taken update would pair names with the wrong profiles.
    pub.MappedTargetProfileTexts->setRequestsPastTheEnd(CdControlPublication::PastTheEnd::Refuse);
    // 67
    makeRow(pub.MappedTargetProfileIndex, ".MappedTargetProfile.Index", 1, 1, int(MappedTargetProfileIndex),
            tr("CD control setup data: index into mapped target profile array, for addressing one out of "
               "many target profiles"),
            Storage::KeptShapeGiven, &CdControlInstance::UpdateMappedTargetProfileIndex, true);
    // 68
    makeRow(pub.MappedTargetProfileStats, ".MappedTargetProfile.Stats", 13, 1, 0.0,
            tr("CD control actual data: statistical information of mapped target profile array holding the "
               "mapped target profile used for CD controls"),
            Storage::NotKept, Binding(), false);
    // 69
    makeRow(pub.MappedTargetProfileArray, ".MappedTargetProfile.Array", NbrZones, 6, 0.0,
            tr("CD control actual data: mapped target profile array holding the mapped target profile used "
               "for CD controls"),
            Storage::KeptTable, &CdControlInstance::UpdateMappedTargetProfileArray, true);
    // 70
    makeRow(
        pub.MappedTargetProfileClear, ".MappedTargetProfile.Clear", 1, 1, false,
        tr("CD control actual data: clear mapped target profile array, e.g. reset all its actual data to 0"),
        Storage::NotKept, &CdControlInstance::UpdateMappedTargetProfileClear, false);
    // 71
    makeRow(pub.MappedTargetProfileSample, ".MappedTargetProfile.Sample", 1, 1, false,
            tr("CD control actual data: sample mapped target profile array, e.g. take a snapshot of the "
               "actual mapped profile and take it for the new target"),
            Storage::NotKept, &CdControlInstance::UpdateMappedTargetProfileSample, false);
    // 72
    makeRow(pub.CdControlTargetProfileStats, ".CdControl.TargetProfile.Stats", 13, 1, 0.0,
            tr("CD control actual data: statistical information of CD control target profile array holding "
               "the target profile used for CD controls"),
            Storage::NotKept, Binding(), false);
    // 73
    makeRow(pub.CdControlTargetProfileArray, ".CdControl.TargetProfile.Array", NbrDataboxes, 1, 0.0,
            tr("CD control actual data: CD control target profile array holding the target profile used for "
               "CD controls"),
            Storage::KeptShapeGiven, &CdControlInstance::UpdateCdControlTargetProfileArray, true);
    // This place in the order matters. It compares how the target table and the databox target
    // were stored, and reads the selected index, so it can run only after the rows for all three
    // are made. Moved before the databox target's row, it would find no target and return without
    // doing anything.
    spreadTargetTableOverANewShape();
    // 74
    makeRow(pub.CdControlErrorProfileStats, ".CdControl.ErrorProfile.Stats", 13, 1, 0.0,
            tr("CD control actual data: statistical information of CD control error profile array holding "
               "the actual error profile before the current control action"),
            Storage::NotKept, Binding(), false);
    // 75
    makeRow(pub.CdControlErrorProfileArray, ".CdControl.ErrorProfile.Array", NbrDataboxes, 1, 0.0,
            tr("CD control actual data: CD control error profile array holding the actual error profile "
               "before the current control action"),
            Storage::NotKept, &CdControlInstance::UpdateCdControlErrorProfileArray, false);
    // 76
    makeRow(pub.CdControlPositionDeltaStats, ".CdControl.PositionDelta.Stats", 13, 1, 0.0,
            tr("CD control actual data: statistical information of CD control position delta array holding "
               "the actuator position changes due to the current control action"),
            Storage::NotKept, Binding(), false);
    // 77
    makeRow(pub.CdControlPositionDeltaArray, ".CdControl.PositionDelta.Array", NbrZones, 1, 0.0,
            tr("CD control actual data: CD control position delta array holding the actuator position "
               "changes due to the current control action"),
            Storage::NotKept, &CdControlInstance::UpdateCdControlPositionDeltaArray, false);
    // 78
    makeRow(pub.CdControlRemainingErrorStats, ".CdControl.RemainingError.Stats", 13, 1, 0.0,
            tr("CD control actual data: statistical information of CD control remaining error array holding "
               "the error profile which is expected to remain after the current control action"),
            Storage::NotKept, Binding(), false);
    // 79
    makeRow(pub.CdControlRemainingErrorArray, ".CdControl.RemainingError.Array", NbrDataboxes, 1, 0.0,
            tr("CD control actual data: CD control remaining error array holding the error profile which is "
               "expected to remain after the current control action"),
            Storage::NotKept, Binding(), false);
    // 80
    makeRow(pub.CdControlModelDeltaStats, ".CdControl.ModelDelta.Stats", 13, 1, 0.0,
            tr("CD control actual data: statistical information of CD control model delta array holding the "
               "expected sensor changes due to the current control action"),
            Storage::NotKept, Binding(), false);
    // 81
    makeRow(pub.CdControlModelDeltaArray, ".CdControl.ModelDelta.Array", NbrDataboxes, 1, 0.0,
            tr("CD control actual data: CD control model delta array holding the expected sensor changes due "
               "to the current control action"),
            Storage::NotKept, Binding(), false);
    // 82
    makeRow(pub.CdControlModelDeltaFiltered, ".CdControl.ModelDelta.Filtered", NbrDataboxes, 1, 0.0,
            tr("CD control actual data: CD control model delta filtered array holding the expected filtered "
               "sensor changes due to the current control action"),
            Storage::NotKept, Binding(), false);
    // 83
    makeRow(pub.CdControlSensorDeltaStats, ".CdControl.SensorDelta.Stats", 13, 1, 0.0,
            tr("CD control actual data: statistical information of CD control sensor delta array holding the "
               "actual sensor changes due to the current control action"),
            Storage::NotKept, Binding(), false);
    // 84
    makeRow(pub.CdControlSensorDeltaArray, ".CdControl.SensorDelta.Array", NbrDataboxes, 1, 0.0,
            tr("CD control actual data: CD control sensor delta array holding the actual sensor changes due "
               "to the current control action"),
            Storage::NotKept, Binding(), false);
    // 85
    makeRow(pub.CdControlSensorDeltaFiltered, ".CdControl.SensorDelta.Filtered", NbrDataboxes, 1, 0.0,
            tr("CD control actual data: CD control sensor delta filtered array holding the actual filtered "
               "sensor changes due to the current control action"),
            Storage::NotKept, Binding(), false);
    // 86
    makeRow(pub.CdControlCorrelationWeightArray, ".CdControl.Correlation.Weight.Array", NbrDataboxes, 1, 0.0,
            tr("CD control actual data: CD control correlation weight array holding the actual weighting "
               "profile of the filtered model and sensor delta arrays"),
            Storage::NotKept, Binding(), false);
    // 87
    makeRow(pub.CdControlCorrelationCoeff, ".CdControl.Correlation.Coeff", 21, 21, -100.0,
            tr("CD control actual data: CD control correlation coefficient array holding the correlation "
               "coefficients for sensor and model data cross correlation"),
            Storage::NotKept, Binding(), false);
    // 88
    makeRow(pub.CdControlCorrelationTrendClear, ".CdControl.Correlation.Trend.Clear", 1, 1, false,
            tr("CD control actual data: CD control correlation clear all correlation coefficient calculation "
               "trends"),
            Storage::NotKept, &CdControlInstance::UpdateCdControlCorrelationTrendClear, false);
    // 89
    makeRow(pub.CdControlCorrelationTrendTime, ".CdControl.Correlation.Trend.Time", 480, 1, QDateTime(),
            tr("CD control actual data: CD control correlation calculation time stamp holding the trend axis "
               "for the correlation coefficient being identified"),
            Storage::KeptShapeGiven, Binding(), false);
    // The time axis goes back first, through the overload for times, which leaves empty elements
    // empty. It is made with 480 elements like the five value trends below, so the restored arrays
    // line up element by element. A change to the length has to be made in all six rows.
    restoreTrend(pub.CdControlCorrelationTrendTime, CdControlCorrelationTrendTime);
    // 90
    makeRow(pub.CdControlCorrelationTrendCoeff, ".CdControl.Correlation.Trend.Coeff", 480, 1, 0.0,
            tr("CD control actual data: CD control correlation coefficient calculation result holding the "
               "trend of the correlation coefficient being identified"),
            Storage::KeptShapeGiven, Binding(), false);
    // From here on the overload for numbers is chosen by the type of the engine array, so gaps in
    // the stored coefficients turn into 0 in the publication and in the engine alike.
    restoreTrend(pub.CdControlCorrelationTrendCoeff, CdControlCorrelationTrendCoeff);
    // 91
    makeRow(pub.CdControlCorrelationTrendLowerRaw, ".CdControl.Correlation.Trend.LowerRaw", 480, 1, 0.0,
            tr("CD control actual data: CD control correlation coefficient calculation result holding the "
               "trend of the lower raw databox being identified"),
            Storage::KeptShapeGiven, Binding(), false);
    // Raw and filtered databox positions are separate trends with their own stored values, so each
    // is restored for itself. The publication and the engine array passed must be the same trend:
    // all of these are arrays of numbers, and the compiler would accept a mismatched pair.
    restoreTrend(pub.CdControlCorrelationTrendLowerRaw, CdControlCorrelationTrendLowerRaw);
    // 92
    makeRow(pub.CdControlCorrelationTrendLower, ".CdControl.Correlation.Trend.Lower", 480, 1, 0.0,
            tr("CD control actual data: CD control correlation coefficient calculation result holding the "
               "trend of the lower filtered databox being identified"),
            Storage::KeptShapeGiven, Binding(), false);
    restoreTrend(pub.CdControlCorrelationTrendLower, CdControlCorrelationTrendLower);
    // 93
    makeRow(pub.CdControlCorrelationTrendUpperRaw, ".CdControl.Correlation.Trend.UpperRaw", 480, 1, 0.0,
            tr("CD control actual data: CD control correlation coefficient calculation result holding the "
               "trend of the upper raw databox being identified"),
            Storage::KeptShapeGiven, Binding(), false);
    // The upper databox is restored in the same way as the lower one. Without this call the row
    // would show the kept trend while the engine's array went on from its own contents, and the
    // two would disagree.
    restoreTrend(pub.CdControlCorrelationTrendUpperRaw, CdControlCorrelationTrendUpperRaw);
    // 94
    makeRow(pub.CdControlCorrelationTrendUpper, ".CdControl.Correlation.Trend.Upper", 480, 1, 0.0,
            tr("CD control actual data: CD control correlation coefficient calculation result holding the "
               "trend of the upper filtered databox being identified"),
            Storage::KeptShapeGiven, Binding(), false);
    // This is the last of the six trends. The counter and the adaptive gain that follow are not
    // kept; their rows start from the engine's present values, so they need no restoring.
    restoreTrend(pub.CdControlCorrelationTrendUpper, CdControlCorrelationTrendUpper);
    // 95
    makeRow(pub.CdControlCounter, ".CdControl.Counter", 1, 1, int(ControlCounter),
            tr("CD control actual data: value of the CD control counter, normally counting down and then "
               "relaoding to the advised filter depth"),
            Storage::NotKept, Binding(), false);
    // 96
    makeRow(pub.CdControlAdaptiveGain, ".CdControl.AdaptiveGain", 1, 1, double(AdaptiveGain),
            tr("CD control actual data: value of the CD control adaptive gain telling how much actuators "
               "position change will be caused by a sensor value change"),
            Storage::NotKept, Binding(), false);
    // 97
    makeRow(pub.ImpactFeedbacks, ".Impact.Feedbacks", NbrZones, 1, 0.0,
            tr("CD control actual data: Impact feedbacks holding the position feedbacks of all CD actuator "
               "zones across the web [%,EU]"),
            Storage::NotKept, Binding(), false);
    // 98 and 99 are the impact system's inputs and are not kept. Their first pass hands the engine
    // what it holds already: the defaults, false and 0.0, would take every zone restored in manual
    // back to auto and move its setpoint to 0 at each start.
    // 98
    makeRow(pub.ImpactSetpoints, ".Impact.Setpoints", NbrZones, 1, 0.0,
            tr("CD control actual data: Impact setpoints holding the position setpoints of all CD actuator "
               "zones across the web [%,EU]"),
            Storage::NotKept, &CdControlInstance::UpdateImpactSetpoints, true,
            [this](TarnVArray& v) { fromEngine(v, ActuatorSetpointArray); });
    // 99
    makeRow(pub.ImpactZoneModes, ".Impact.ZoneModes", NbrZones, 1, false,
            tr("CD control actual data: Impact zone modes of all CD actuator zones across the web, 0 = false "
               "= AUTO, 1 = true = MANUAL"),
            Storage::NotKept, &CdControlInstance::UpdateImpactZoneModes, true,
            [this](TarnVArray& v) { fromEngine(v, ImpactZoneModes); });
    // 100
    makeRow(pub.ImpactZoneStatus, ".Impact.ZoneStatus", NbrZones, 1, false,
            tr("CD control actual data: Impact zone status of all CD actuator zones across the web, 0 = "
               "false = OK, 1 = true = FAILED"),
            Storage::NotKept, Binding(), false);
    // The status is the control's own finding, and its row has no Update method. A value written
    // from outside would therefore change what is shown without changing any zone. The open and
    // short circuit rows below are the inputs: they have Update methods and stay open to writers.
    pub.ImpactZoneStatus->setStatedByTheControlOnly(true);
    // 101
    makeRow(pub.ImpactZoneOpenCircuit, ".Impact.ZoneOpenCircuit", NbrZones, 1, false,
            tr("CD control actual data: Impact zone open circuit of all CD actuator zones across the web, 0 "
               "= false = OK, 1 = true = OPEN CIRCUIT"),
            Storage::NotKept, &CdControlInstance::UpdateImpactZoneOpenCircuit, true);
    // 102
    makeRow(pub.ImpactZoneShortCircuit, ".Impact.ZoneShortCircuit", NbrZones, 1, false,
            tr("CD control actual data: Impact zone short circuit of all CD actuator zones across the web, 0 "
               "= false = OK, 1 = true = SHORT CIRCUIT"),
            Storage::NotKept, &CdControlInstance::UpdateImpactZoneShortCircuit, true);

    // Stands after the last row on purpose. The Update methods it calls then find the complete set
    // of publications, and not only those made up to the machine inputs near the top.
    takeLinkedMachineInputs();
}

// The databox target kept from the last run was spread from the target table then in force. When
// either came back in another shape (the zone or the databox count changed since), its stored
// values are gone and it starts from zeros: a kept databox target would then be controlled to while
// the table shows no such target, or a zero target while the selected row holds one. The selected
// row of the table shown is spread again instead, so the target in force is the one the table shows.
void CdControlInstance::spreadTargetTableOverANewShape()
{
    CdControlPublication* table = pub.MappedTargetProfileArray;
    CdControlPublication* target = pub.CdControlTargetProfileArray;
    // One changed shape is enough. Going from 80 to 90 zones turns the table from 480 into 540
    // elements while the databox target still fits; a new databox count does the reverse. In both
    // cases only one side has lost its values, and that is when the two disagree. If both came
    // back in their own shape, the kept databox target stays untouched.
    if (!table || !target || !(table->storedInAnotherShape() || target->storedInAnotherShape()))
        return;
    // A databox target linked to a source is that source's: the spread would go on to it.
    if (target->followsASource())
        return;
    // The zone count is the length of one table row, and so serves both as the step from profile
    // to profile and as the number of elements to read. It is taken once, so the start, the
    // request and the check all use the same number.
    const int zones = NbrZones;
    // The table is one flat array with the profiles one after the other. With 80 zones, index 2
    // starts at 160 and covers elements 160 to 239. An index of 6 would start at 480, the end of a
    // table of six rows, and is left to the count check below.
    const int first = MappedTargetProfileIndex * zones;
    TarnVArray row;
    // The order of the tests counts. A zone count of 0 is turned away first, because a request for
    // 0 elements elsewhere in this file means the whole array. A negative start is turned away
    // before it can be used. The read must then deliver exactly one full row: spreading a shorter
    // one would set only part of the target.
    if (zones <= 0 || first < 0 || table->RequestData(row, first, zones) != zones)
        return;
    // Written only after all the checks, so a line in the trace means that the row was read in
    // full and the spread follows. When the method returns early, nothing is traced.
    cdTrace("cdcontrol::CdControlInstance::spreadTargetTableOverANewShape")
        << "the target table or the databox target was stored in another shape; target profile row"
        << MappedTargetProfileIndex << "is spread again";
    // The row is passed with its start in the table, since row[0] is table element first and not
    // element 0. For index 2 and 80 zones, row[5] belongs to table element 165. Passing 0 instead
    // would present the values as those of the first profile.
    CheckMappedTargetProfileArray(row, first);
}

// A machine input an installer linked to a publication of the mill's system took that source's
// value while it was made, before its binding was joined, and a source that holds its state
// sends it no more. Handed on here, a beam retracted or a breaker tripped at start holds the
// actuators at once, instead of only after the source's next change, and no publication shows a
// state that is not in force.
void CdControlInstance::takeLinkedMachineInputs()
{
    using Setting = void (CdControlInstance::*)(const TarnVArray&, int, const QVariant&);
    // Pairs each input with the Update method its row was bound to, so a linked value takes the
    // same way as a later change would. The methods must all have the signature named Setting. The
    // flow ratio's method takes other arguments and is called separately at the end. The calls run
    // in the order listed: sheet break, pressure difference and flows, then the two actuator
    // states.
    const std::pair<CdControlPublication*, Setting> inputs[] = {
        {pub.MachineSheetBreak, &CdControlInstance::UpdateMachineSheetBreak},
        {pub.MachinePressureDiff, &CdControlInstance::UpdateMachinePressureDiff},
        {pub.MachineDilutionFlow, &CdControlInstance::UpdateMachineDilutionFlow},
        {pub.MachineHeadboxFlow, &CdControlInstance::UpdateMachineHeadboxFlow},
        {pub.ActuatorSystemRetracted, &CdControlInstance::UpdateActuatorSystemRetracted},
        {pub.ActuatorBreakerTripped, &CdControlInstance::UpdateActuatorBreakerTripped},
    };
    const QVariant initial(QStringLiteral(""));
    // Tells whether an input has a source's value to hand on, and fetches that value into values
    // as it does so. The tests run from left to right: no publication or no source ends it before
    // anything is read. An input without a source is left out, as its row was made from a default
    // and nothing has come from elsewhere. The read must give exactly one element, so a handler
    // never gets an empty array.
    auto held = [](CdControlPublication* publication, TarnVArray& values) {
        return publication && publication->followsASource() && publication->RequestData(values, 0, 1) == 1;
    };
    // Each input is judged on its own. If the retracted signal is linked and holds true while the
    // breaker is not linked, UpdateActuatorSystemRetracted is called with true and the breaker's
    // method is not called at all.
    for (const auto& input : inputs) {
        // A new array for each input, so that a value read for one can never be handed to the
        // method of the next.
        TarnVArray values;
        // The call must stay behind this test, because values is filled by held itself. The 0
        // passed on is the element the read started from, which for these single values is also
        // the only one.
        if (held(input.first, values))
            (this->*input.second)(values, 0, initial);
    }
    TarnVArray ratio;
    // The same test as in the loop applies: without a linked source the flow ratio keeps the value
    // the engine has. The call comes after the loop, so the pressure difference and both flows
    // have already been handed on when the ratio is taken.
    if (held(pub.MachineFlowRatioLcHc, ratio))
        UpdateMachineFlowRatioLcHc(0, 0, ratio, 0, 1, initial);
}

} // namespace cdcontrol
