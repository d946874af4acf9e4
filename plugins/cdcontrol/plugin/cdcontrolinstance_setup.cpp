// The setup publications of a CD control instance, in creation order. Each row's default is read
// when the row is made, after the first calls of all earlier rows, so defaults marked as the
// engine's value follow what the restored earlier settings have put into the engine.

#include "cdcontrolinstance.h"

#include "cdcontrolpublication.h"

#include "algo/vmath.h"

#include <cmath>
#include <initializer_list>

namespace cdcontrol {

namespace {

// Builds the default codes for the grade code table of row 22, which hands this function to
// makeRow as its fill step. The element count comes from the array itself, so the codes follow
// NbrGradeEntries without a second parameter. With several entries, the first code is
// "grade_#000", the same literal that row 34 uses as the default of the current grade code; a
// change of the pattern here has to be made there too.
void fillGradeCodes(TarnVArray& codes)
{
    // A table with a single entry has no grades to tell apart, so it gets a plain word in place of
    // a number. An empty array does not match this test and falls through to the loop, which then
    // runs zero times and leaves it empty.
    if (codes.size() == 1) {
        codes[0] = QStringLiteral("default");
        // Leaving here keeps the word just written: the loop below starts at element 0 as well and
        // would replace it with "grade_#000".
        return;
    }
    // The number in the code is the element's own index, counted from 0 and padded with zeros to
    // at least three digits: element 7 becomes "grade_#007" and element 42 becomes "grade_#042".
    // Three is a minimum width, not a limit, so element 1000 would become "grade_#1000" and the
    // codes stay distinct in larger tables, though they no longer have equal length or sort as
    // text in index order.
    for (int i = 0; i < codes.size(); ++i)
        codes[i] = QStringLiteral("grade_#%1").arg(i, 3, 10, QLatin1Char('0'));
}

// Sizes the engine's model table to the publication and fills every row of both with the
// engine's current model values. The engine's rows start as the publication's: a stored element
// the table's binding refuses at start (a NULL) keeps that value, as one never stored does, and
// is not loaded as 0 (a relative gain of 0 would switch the control's action off).
void fillModelRows(TarnVArray& values, DoubleArray& engineTable, std::initializer_list<double> row)
{
    // The engine's table is flat like the publication's array and takes over its total element
    // count, not its number of rows. With 3 columns and 4 models both hold 12 elements. This has
    // to come before the writes below, which index the engine's table directly.
    engineTable.resize(values.size());
    // Gives the whole table a defined content before the rows are written. The loop below covers
    // whole rows, so if the size were not a multiple of the column count, the leftover elements at
    // the end would keep what is set here.
    CdControlCalculations::FillArray(engineTable, 0.0);
    // The column count is taken from the list the caller passes, so that list must be as long as
    // the first dimension given to makeRow for the same row: 2, 3 and 6 for the three model
    // tables. It must not be empty, because the loop condition divides by it. The conversion to
    // int keeps the index arithmetic below signed, in step with r and c.
    const int columns = int(row.size());
    // One pass per model. The layout puts the parameters of one model next to each other, so model
    // r starts at element r * columns: with 3 columns, model 2 starts at element 6. The integer
    // division counts complete models: 12 elements in 3 columns give 4 passes, and 7 elements
    // would give 2.
    for (int r = 0; r < values.size() / columns; ++r) {
        // Iterating over an initializer list gives values without positions, so the column is
        // counted by hand. It has to start at 0 again for each model; carried over from the
        // previous one, it would shift the next model's values out of their row.
        int c = 0;
        // The list was evaluated once, at the call, so every model receives the same numbers.
        // Models differ after this only where something else, such as a stored or requested value,
        // changes an element.
        for (double v : row) {
            // The order of the list decides which column a parameter lands in. Changing that order
            // in a caller changes the meaning of the columns, and tables stored with the old order
            // would then be read with their parameters swapped.
            values[r * columns + c] = v;
            // The same index is used on both sides, so element k of the publication and element k
            // of the engine's table stand for the same parameter of the same model. The
            // per-element fallback described above depends on this match: where a stored element
            // is refused, the engine is left with the number the publication started with for that
            // very element.
            engineTable[r * columns + c] = v;
            ++c;
        }
    }
}

} // namespace

// Tells how many models a grade model table has to hold, as the second dimension of rows 27 to 29:
// index 0 is for the general, 1 for the response and 2 for the mapping models. It reads the
// engine's NbrGradeModels, which row 21 sets from its default or the stored setting, so it gives
// the configured count only once row 21 has been made. Called earlier, it would size the tables by
// whatever the engine held before.
int CdControlInstance::gradeModels(int model) const
{
    // The second argument is the answer for an index that has no element, and it equals the
    // default of row 21. An array that is still empty therefore leads to tables with one model, so
    // the index 0 that the grade tables start with has a row to point to. The fallback covers a
    // missing element, not an odd value: a number that is present is returned as it stands.
    return NbrGradeModels.value(model, 1);
}

double CdControlInstance::derivedDataboxWidth() const
{
    // Kept in this order: the rounding half up to three decimals sees the last bit of the
    // product, and another order moves values that lie half way (0.0485) to the other side.
    const double width = double(BumpTestZoneHigh - BumpTestZoneLow) * ActuatorPhysicalWidth /
                         (BumpTestDataboxHigh - BumpTestDataboxLow) * 0.97 * 1000.0;
    // The width was scaled by 1000 above, so cutting to a whole number here keeps three decimals.
    // Adding 0.5 before the floor sends a half upwards: 48.5 becomes 49 and gives 0.049, while a
    // product that ends one bit below 48.5 becomes 48 and gives 0.048. For a negative width a half
    // also goes up, -2.5 to -2, where std::round would go to -3.
    return std::floor(width + 0.5) / 1000.0;
}

// Makes the setup rows one after another; the order is part of the behaviour, not just a listing.
// Row 16 computes its default from rows 7 to 10 and 15, rows 27 to 29 take their size from row 21,
// and their contents come from rows 4, 7 to 13, 19 and 20. A new row belongs after those whose
// engine values it reads. NbrZones, NbrDataboxes and NbrGradeEntries must be set before the call,
// because they give array sizes and defaults. The push button style rows 51 and 53 are not kept,
// so a restart does not repeat their action from a stored value.
void CdControlInstance::CreateSetupPublications()
{
    // 1
    makeRow(pub.VerboseLevel, ".VerboseLevel", 1, 1, int(VerboseLevel),
            tr("CD control setup data: verbose level for debug messages: 0 quiet, 1 normal, 2 extensive"),
            Storage::Kept, &CdControlInstance::UpdateVerboseLevel);
    // 2
    makeRow(pub.ProductName, ".ProductName", 1, 1, QStringLiteral("Tarn CD Control"),
            tr("CD control setup data: name of this Tarn product"), Storage::Kept);
    // 3
    makeRow(pub.CustomerName, ".CustomerName", 1, 1, QStringLiteral("Tarnwerk paper machine installation"),
            tr("CD control setup data: name of this customer specific installation"), Storage::Kept);
    // 4
    makeRow(pub.MachineWebLength, ".Machine.WebLength", 1, 1, double(MachineWebLength),
            tr("CD control setup data: length of web from actuator to scanner [m,EU]"),
            Storage::KeptShapeGiven, &CdControlInstance::UpdateMachineWebLength);
    // 5
    makeRow(pub.MachineFlowRatioCalcMode, ".Machine.FlowRatio.CalcMode", 1, 1, int(MachineFlowRatioCalcMode),
            tr("CD control setup data: flow ratio calculation mode, 0 = pressure diff., 1 = flow ratio LC / "
               "HC, 2 = flow ratio LC / HEADBOX, 3 = flow ratio %"),
            Storage::KeptShapeGiven, &CdControlInstance::UpdateMachineFlowRatioCalcMode);
    // 6
    makeRow(pub.MachineFlowRatioReference, ".Machine.FlowRatio.Reference", 1, 1,
            double(MachineFlowRatioReference),
            tr("CD control setup data: flow ratio reference automatically holding the flow ratio when "
               "relative gain got set"),
            Storage::Kept, &CdControlInstance::UpdateMachineFlowRatioReference);
    // 7
    makeRow(pub.BumpTestZoneLow, ".BumpTest.ZoneLow", 1, 1, 2,
            tr("CD control setup data: low side zone used for a bump test"), Storage::Kept,
            &CdControlInstance::UpdateBumpTestZoneLow);
    // 8
    makeRow(pub.BumpTestZoneHigh, ".BumpTest.ZoneHigh", 1, 1, NbrZones - 1,
            tr("CD control setup data: high side zone used for a bump test"), Storage::Kept,
            &CdControlInstance::UpdateBumpTestZoneHigh);
    // 9
    makeRow(pub.BumpTestDataboxLow, ".BumpTest.DataboxLow", 1, 1, 1.0,
            tr("CD control setup data: low side response databox of a bump test"), Storage::Kept,
            &CdControlInstance::UpdateBumpTestDataboxLow);
    // 10
    makeRow(pub.BumpTestDataboxHigh, ".BumpTest.DataboxHigh", 1, 1, double(NbrDataboxes),
            tr("CD control setup data: high side response databox of a bump test"), Storage::Kept,
            &CdControlInstance::UpdateBumpTestDataboxHigh);
    // 11
    makeRow(pub.ActuatorRelativeGain, ".Actuator.RelativeGain", 1, 1, double(ActuatorRelativeGain),
            tr("CD control setup data: actuator relative gain = actuator zone change related to profile "
               "change, both given in appropriate engineering units"),
            Storage::Kept, &CdControlInstance::UpdateActuatorRelativeGain);
    // 12
    makeRow(pub.ActuatorGainReference, ".Actuator.GainReference", 1, 1, double(ActuatorGainReference),
            tr("CD control setup data: actuator gain reference automatically holding the profile average "
               "when relative gain got set"),
            Storage::Kept, &CdControlInstance::UpdateActuatorGainReference);
    // 13
    makeRow(pub.ActuatorResponseWidth, ".Actuator.Response.Width", 1, 1, double(ActuatorResponseWidth),
            tr("CD control setup data: relative width of actuator zone response, e.g. if the width of one "
               "actuator zone is 4\", and the total width of the response on the web is 12\", then the "
               "response width will be 3.0"),
            Storage::Kept, &CdControlInstance::UpdateActuatorResponseWidth);
    // 14
    makeRow(pub.ActuatorResponseMode, ".Actuator.Response.Mode", 1, 1, double(ActuatorResponseMode),
            tr("CD control setup data: mode for actuator zone response curve generation, mode = 0 uses a "
               "cosine function, mode = 1 uses a specially tailored polynome function"),
            Storage::Kept, &CdControlInstance::UpdateActuatorResponseMode);
    // 15
    makeRow(pub.ActuatorPhysicalWidth, ".Actuator.PhysicalWidth", 1, 1, double(ActuatorPhysicalWidth),
            tr("CD control setup data: physical width of an actuator zone [mm,EU]"), Storage::Kept,
            &CdControlInstance::UpdateActuatorPhysicalWidth);
    // 16
    makeRow(pub.DataboxPhysicalWidth, ".Databox.PhysicalWidth", 1, 1, derivedDataboxWidth(),
            tr("CD control setup data: physical width of a single databox [mm,EU]"), Storage::Kept,
            &CdControlInstance::UpdateDataboxPhysicalWidth);
    // 17
    makeRow(
        pub.EdgeZoneWidthPercent, ".EdgeZone.WidthPercent", 1, 1, double(EdgeZoneWidthPercent),
        tr("CD control setup data: width of an edge actuator zone relative to a normal actuator zone [%]"),
        Storage::Kept, &CdControlInstance::UpdateEdgeActuatorWidthPercent);
    // 18
    makeRow(pub.EdgeZoneNbrPerSide, ".EdgeZone.NbrPerSide", 1, 1, int(EdgeZoneNbrPerSide),
            tr("CD control setup data: number of edge actuator zones per side with different width"),
            Storage::Kept, &CdControlInstance::UpdateEdgeActuatorNbrPerSide);
    // 19
    makeRow(pub.ShrinkageOrder, ".Shrinkage.Order", 1, 1, int(ShrinkageOrder),
            tr("CD control setup data: order of polynome for smoothing the shrinkage"), Storage::Kept,
            &CdControlInstance::UpdateShrinkageOrder);
    // 20
    makeRow(pub.ShrinkageEdges, ".Shrinkage.Edges", 1, 1, double(ShrinkageEdges),
            tr("CD control setup data: relative shrinkage at the edges of the web"), Storage::Kept,
            &CdControlInstance::UpdateShrinkageEdges);
    // 21
    makeRow(pub.NbrGradeModels, ".NbrGradeModels", 3, 1, 1,
            tr("CD control setup data: number of grade models of model prameter tables, default = 1"),
            Storage::KeptShapeGiven, &CdControlInstance::UpdateNbrGradeModels);
    // The grade arrays take an update only wholly inside them, as their bindings do: elements past
    // the end would stand for no grade, model or row.
    pub.NbrGradeModels->setRequestsPastTheEnd(CdControlPublication::PastTheEnd::Refuse);
    // 22
    makeRow(pub.GradeCodeTable, ".Grade.CodeTable", NbrGradeEntries, 1, QString(),
            tr("CD control setup data: grade code table keeping the grade codes of all possible grades"),
            Storage::KeptShapeGiven, &CdControlInstance::UpdateGradeCodeTable, true, fillGradeCodes);
    // This has to follow makeRow, which sets the pointer used here. An update that reaches beyond
    // the table is turned away as a whole and not trimmed: with 10 entries, three codes written
    // from index 8 would cover 8 to 10, so 8 and 9 are not changed either.
    pub.GradeCodeTable->setRequestsPastTheEnd(CdControlPublication::PastTheEnd::Refuse);
    // 23
    makeRow(pub.GradeEnableModels, ".Grade.EnableModels", 3, 1, false,
            tr("CD control setup data: grade enable models table telling which of the models are enabled"),
            Storage::KeptShapeGiven, &CdControlInstance::UpdateGradeEnableModels);
    // The length is fixed at three, like that of row 21, and does not depend on the number of
    // grades or models, so index 3 and above are refused whatever the configuration. The flags
    // start as false, so the models stay disabled until a stored setting or a request enables
    // them.
    pub.GradeEnableModels->setRequestsPastTheEnd(CdControlPublication::PastTheEnd::Refuse);
    // 24
    makeRow(pub.GradeGeneralTable, ".Grade.GeneralTable", NbrGradeEntries, 1, 0,
            tr("CD control setup data: grade general (index) table holding the indices to the general models "
               "for all possible grades"),
            Storage::KeptShapeGiven, &CdControlInstance::UpdateGradeGeneralTable);
    // The limit applies to where an update lands, not to the number it carries. Index
    // NbrGradeEntries is refused because no grade has that position, whereas the model index
    // inside an element refers to the rows of the general model table in row 27. The default 0
    // points every grade to the first of those models.
    pub.GradeGeneralTable->setRequestsPastTheEnd(CdControlPublication::PastTheEnd::Refuse);
    // 25
    makeRow(pub.GradeResponseTable, ".Grade.ResponseTable", NbrGradeEntries, 1, 0,
            tr("CD control setup data: grade response (index) table holding the indices to the response "
               "models for all possible grades"),
            Storage::KeptShapeGiven, &CdControlInstance::UpdateGradeResponseTable);
    // The table has the same length as the code table and the other two index tables, and the same
    // position means the same grade in each of them. For grade 7, the default code "grade_#007"
    // and the response model index both sit in element 7. The four need the same end, or an update
    // could describe a grade in one table that the others do not have.
    pub.GradeResponseTable->setRequestsPastTheEnd(CdControlPublication::PastTheEnd::Refuse);
    // 26
    makeRow(pub.GradeMappingTable, ".Grade.MappingTable", NbrGradeEntries, 1, 0,
            tr("CD control setup data: grade mapping (index) table holding the indices to the mapping models "
               "for all possible grades"),
            Storage::KeptShapeGiven, &CdControlInstance::UpdateGradeMappingTable);
    // Last of the three per-grade index tables; its elements refer to the mapping models of row
    // 29. That row is made later, but this causes no conflict at creation, since the default index
    // 0 does not depend on how many mapping models there will be.
    pub.GradeMappingTable->setRequestsPastTheEnd(CdControlPublication::PastTheEnd::Refuse);
    // 27
    makeRow(
        pub.GradeGeneralModel, ".Grade.GeneralModel", 2, gradeModels(0), 0.0,
        tr("CD control setup data: grade general model table holding the parameters of all general models"),
        Storage::KeptShapeGiven, &CdControlInstance::UpdateGradeGeneralModel, true, [this](TarnVArray& v) {
            // Column 0 is the web length and column 1 the reel speed, matching the 2 passed as
            // first dimension. With three models the six elements become length, speed, length,
            // speed, length, speed. The length is the value row 4 has put into the engine. The
            // reel speed has no row in this function, so the table takes whatever the engine holds
            // at this moment.
            fillModelRows(v, GradeGeneralModel, {MachineWebLength, MachineReelSpeed});
        });
    // The end of a model table is columns times models, so here it is 2 * gradeModels(0), as
    // counted when the row was made. With three models the elements 0 to 5 exist, and element 6
    // would be the web length of a fourth model that has no row.
    pub.GradeGeneralModel->setRequestsPastTheEnd(CdControlPublication::PastTheEnd::Refuse);
    // 28
    makeRow(
        pub.GradeResponseModel, ".Grade.ResponseModel", 3, gradeModels(1), 0.0,
        tr("CD control setup data: grade response model table holding the parameters of all response models"),
        Storage::KeptShapeGiven, &CdControlInstance::UpdateGradeResponseModel, true, [this](TarnVArray& v) {
            // The columns are relative gain, gain reference and response width, taken from rows 11
            // to 13. Model r keeps its width in element r * 3 + 2, which is element 5 for model 1.
            // The response mode of row 14 is not a part of the table. If this row were made before
            // row 11, the models would start with the gain the engine had before the stored
            // setting was applied.
            fillModelRows(v, GradeResponseModel,
                          {ActuatorRelativeGain, ActuatorGainReference, ActuatorResponseWidth});
        });
    // Three elements belong to one response model, so with two models an update may touch elements
    // 0 to 5. One that starts inside at element 4 and brings three values would end at element 6
    // and is refused entirely, which avoids a model with a new gain reference next to an old
    // width.
    pub.GradeResponseModel->setRequestsPastTheEnd(CdControlPublication::PastTheEnd::Refuse);
    // 29
    makeRow(
        pub.GradeMappingModel, ".Grade.MappingModel", 6, gradeModels(2), 0.0,
        tr("CD control setup data: grade mapping model table holding the parameters of all mapping models"),
        Storage::KeptShapeGiven, &CdControlInstance::UpdateGradeMappingModel, true, [this](TarnVArray& v) {
            // The low pair comes first, zone then databox, followed by the high pair and the two
            // shrinkage parameters, so the shrinkage order of model 1 is element 1 * 6 + 4 = 10.
            // The casts are required: a braced list of double does not accept an int variable,
            // because the language counts that as narrowing. Zone numbers and the order are
            // therefore held as doubles in this table, which represents such whole numbers
            // exactly.
            fillModelRows(v, GradeMappingModel,
                          {double(BumpTestZoneLow), BumpTestDataboxLow, double(BumpTestZoneHigh),
                           BumpTestDataboxHigh, double(ShrinkageOrder), ShrinkageEdges});
        });
    // Here the end lies at 6 * gradeModels(2), so a single mapping model leaves elements 0 to 5.
    // The three model tables can have different numbers of models, as each takes its own element
    // of NbrGradeModels; an index that is valid in one of them may be past the end in another.
    pub.GradeMappingModel->setRequestsPastTheEnd(CdControlPublication::PastTheEnd::Refuse);
    // 30
    makeRow(
        pub.GradeGeneralIndex, ".Grade.GeneralIndex", 1, 1, int(GradeGeneralIndex),
        tr("CD control setup data: grade general index holding the current index to the general model table"),
        Storage::Kept, &CdControlInstance::UpdateGradeGeneralIndex);
    // 31
    makeRow(pub.GradeResponseIndex, ".Grade.ResponseIndex", 1, 1, int(GradeResponseIndex),
            tr("CD control setup data: grade response index holding the current index to the response model "
               "table"),
            Storage::Kept, &CdControlInstance::UpdateGradeResponseIndex);
    // 32
    makeRow(
        pub.GradeMappingIndex, ".Grade.MappingIndex", 1, 1, int(GradeMappingIndex),
        tr("CD control setup data: grade mapping index holding the current index to the mapping model table"),
        Storage::Kept, &CdControlInstance::UpdateGradeMappingIndex);
    // 33
    makeRow(pub.GradeCurrentIndex, ".Grade.CurrentIndex", 1, 1, int(GradeCurrentIndex),
            tr("CD control setup data: grade current index into grade table(s), default = 0"), Storage::Kept,
            &CdControlInstance::UpdateGradeCurrentIndex);
    // 34
    makeRow(pub.GradeCurrentCode, ".Grade.CurrentCode", 1, 1, QStringLiteral("grade_#000"),
            tr("CD control setup data: grade current code to automatically select an index of the grade "
               "table(s)"),
            Storage::Kept, &CdControlInstance::UpdateGradeCurrentCode);
    // 35
    makeRow(pub.ScannerProfileTimeout, ".Scanner.Profile.Timeout", 1, 1, double(ScannerProfileTimeout),
            tr("CD control setup data: scanner profile timeout for sheet break detection, 0 disables [s]"),
            Storage::Kept, &CdControlInstance::UpdateScannerProfileTimeout);
    // 36
    makeRow(pub.ScannerProfileMaximum, ".Scanner.Profile.Maximum", 1, 1, double(ScannerProfileMaximum),
            tr("CD control setup data: maximum scanner profile average and individual profile values [EU]"),
            Storage::Kept, &CdControlInstance::UpdateScannerProfileMaximum);
    // 37
    makeRow(pub.ScannerProfileMinimum, ".Scanner.Profile.Minimum", 1, 1, double(ScannerProfileMinimum),
            tr("CD control setup data: minimum scanner profile average and individual profile values [EU]"),
            Storage::Kept, &CdControlInstance::UpdateScannerProfileMinimum);
    // 38
    makeRow(pub.ScannerProfileMax2Sigma, ".Scanner.Profile.Max2Sigma", 1, 1, double(ScannerProfileMax2Sigma),
            tr("CD control setup data: maximum acceptable relative 2-sigma value for scanner profile [%]"),
            Storage::Kept, &CdControlInstance::UpdateScannerProfileMax2Sigma);
    // 39
    makeRow(pub.ScannerProfileMinWidth, ".Scanner.Profile.MinWidth", 1, 1, double(ScannerProfileMinWidth),
            tr("CD control setup data: minimum acceptable width of scanner profile in percent of total [%]"),
            Storage::Kept, &CdControlInstance::UpdateScannerProfileMinWidth);
    // 40
    makeRow(
        pub.ScannerProfileEdgeLimit, ".Scanner.Profile.EdgeLimit", 1, 1, double(ScannerProfileEdgeLimit),
        tr("CD control setup data: edge limit for automatic detection of scanner edges out of the raw data"),
        Storage::Kept, &CdControlInstance::UpdateScannerProfileEdgeLimit);
    // 41
    makeRow(pub.ScannerProfileReversed, ".Scanner.Profile.Reversed", 1, 1, bool(ScannerProfileReversed),
            tr("CD control setup data: reverse orientation of scanner profile"), Storage::Kept,
            &CdControlInstance::UpdateScannerProfileReversed);
    // 42
    makeRow(pub.ScannerProfileMixing, ".Scanner.Profile.Mixing", 1, 1, double(ScannerProfileMixing),
            tr("CD control setup data: mixing with continuous weighting of scanner profile #1 and #2, 0 "
               "means all #1, 1 means all #2"),
            Storage::Kept, &CdControlInstance::UpdateScannerProfileMixing);
    // 43
    makeRow(pub.SimulationProfileAverage, ".Simulation.ProfileAverage", 1, 1,
            double(SimulationProfileAverage),
            tr("CD control setup data: profile average value for scanner simulation [EU]"), Storage::Kept,
            &CdControlInstance::UpdateSimulationProfileAverage);
    // 44
    SimulationEdgeDataboxes = int(tarl::algo::vmath::Round(NbrDataboxes * 0.035, 0));
    // Unlike the neighbouring rows, this default is not the value the engine already had but one
    // derived from the databox count, 3.5 percent of it as a whole number: 400 databoxes give 14,
    // and 250 give 8.75 and so 9. It is written to the engine's member first and then passed on
    // from there, so the engine and the publication start from the same number. Done after
    // makeRow, the assignment would overwrite a restored setting.
    makeRow(
        pub.SimulationEdgeDataboxes, ".Simulation.EdgeDataboxes", 1, 1, SimulationEdgeDataboxes,
        tr("CD control setup data: number of edge databoxes forced to zero for scanner simulation profile"),
        Storage::Kept, &CdControlInstance::UpdateSimulationEdgeDataboxes);
    // 45
    makeRow(pub.SimulationRandomNoise, ".Simulation.RandomNoise", 1, 1, double(SimulationRandomNoise),
            tr("CD control setup data: random noise value for scanner simulation [EU]"), Storage::Kept,
            &CdControlInstance::UpdateSimulationRandomNoise);
    // 46
    makeRow(pub.SimulationRandomWalk, ".Simulation.RandomWalk", 1, 1, double(SimulationRandomWalk),
            tr("CD control setup data: random walk value for scanner simulation [EU]"), Storage::Kept,
            &CdControlInstance::UpdateSimulationRandomWalk);
    // 47
    makeRow(pub.SimulationRandomBump, ".Simulation.RandomBump", 1, 1, double(SimulationRandomBump),
            tr("CD control setup data: random bump value for scanner simulation [EU]"), Storage::Kept,
            &CdControlInstance::UpdateSimulationRandomBump);
    // 48
    makeRow(pub.SimulationLowerOffset, ".Simulation.LowerOffset", 1, 1, double(SimulationLowerOffset),
            tr("CD control setup data: lower side response databox offset for the simulation model"),
            Storage::NotKeptTracked, &CdControlInstance::UpdateSimulationLowerOffset);
    // 49
    makeRow(pub.SimulationUpperOffset, ".Simulation.UpperOffset", 1, 1, double(SimulationUpperOffset),
            tr("CD control setup data: upper side response databox offset for the simulation model"),
            Storage::NotKeptTracked, &CdControlInstance::UpdateSimulationUpperOffset);
    // 50
    makeRow(pub.SimulationScannerCycleTime, ".Simulation.ScannerCycleTime", 1, 1,
            double(SimulationScannerCycleTime),
            tr("CD control setup data: scanner simulation cycle time for test of cdcontrol [sec + fraction], "
               "0 disables simulation"),
            Storage::Kept, &CdControlInstance::UpdateSimulationScannerCycleTime);
    // 51
    makeRow(pub.SimulationInitialize, ".Simulation.Initialize", 1, 1, false,
            tr("CD control setup data: initialization of CD control simulation scanner profiles and actuator "
               "positions"),
            Storage::NotKept, &CdControlInstance::UpdateInitializeSimulation);
    // 52. This row, the zone modes and the frequency weights have one element per zone (per two
    // zones): their shape follows the zone count in force. Kept in the stored shape, fewer zones
    // would leave a tail of zones that are gone shown as if in force, and more zones would be
    // announced with the old column count.
    makeRow(pub.CdControlMapping, ".CdControl.Mapping", NbrZones, 1, 0.0,
            tr("CD control setup data: mapping of the actuator zones to the QCS databoxes"),
            Storage::KeptShapeGiven, &CdControlInstance::UpdateCdControlMapping);
    // 53
    makeRow(pub.CdControlCalculateMapping, ".CdControl.CalculateMapping", 1, 1, false,
            tr("CD control setup data: calculation of the CD control mapping, triggered by changing the "
               "value from 0 to 1, typically accomplished by pressing a push button"),
            Storage::NotKept, &CdControlInstance::UpdateCdControlCalculateMapping);
    // 54
    makeRow(pub.ActuatorPositionMaximum, ".Actuator.Position.Maximum", 1, 1, double(ActuatorPositionMaximum),
            tr("CD control setup data: maximum actuator position [%,EU]"), Storage::Kept,
            &CdControlInstance::UpdateActuatorPositionMaximum);
    // 55
    makeRow(pub.ActuatorPositionMinimum, ".Actuator.Position.Minimum", 1, 1, double(ActuatorPositionMinimum),
            tr("CD control setup data: minimum actuator position [%,EU]"), Storage::Kept,
            &CdControlInstance::UpdateActuatorPositionMinimum);
    // 56
    makeRow(pub.CdControlPositionMaximum, ".CdControl.Position.Maximum", 1, 1,
            double(CdControlPositionMaximum),
            tr("CD control setup data: maximum position for all actuators if CD control is active [%,EU]"),
            Storage::Kept, &CdControlInstance::UpdateCdControlPositionMaximum);
    // 57
    makeRow(pub.CdControlPositionMinimum, ".CdControl.Position.Minimum", 1, 1,
            double(CdControlPositionMinimum),
            tr("CD control setup data: minimum position for all actuators if CD control is active [%,EU]"),
            Storage::Kept, &CdControlInstance::UpdateCdControlPositionMinimum);
    // 58
    makeRow(pub.CdControlPositionAverage, ".CdControl.Position.Average", 1, 1,
            double(CdControlPositionAverage),
            tr("CD control setup data: average position for all actuators if CD control is active [%,EU]"),
            Storage::Kept, &CdControlInstance::UpdateCdControlPositionAverage);
    // 59
    makeRow(pub.ActuatorPositionDeadband, ".Actuator.Position.Deadband", 1, 1,
            double(ActuatorPositionDeadband),
            tr("CD control setup data: deadband for actuator positioning [%,EU]"), Storage::Kept,
            &CdControlInstance::UpdateActuatorPositionDeadband);
    // 60
    makeRow(pub.ActuatorDifferenceMaximum, ".Actuator.Difference.Maximum", 1, 1,
            double(ActuatorDifferenceMaximum),
            tr("CD control setup data: maximum position difference between adjacent actuator zones [%,EU], 0 "
               "disables this feature (default)"),
            Storage::Kept, &CdControlInstance::UpdateActuatorDifferenceMaximum);
    // 61
    makeRow(pub.ActuatorBendingMaximum, ".Actuator.Bending.Maximum", 1, 1, double(ActuatorBendingMaximum),
            tr("CD control setup data: maximum bending of slice lip at any actuator zone [%,EU], 0 disables "
               "this feature (default)"),
            Storage::Kept, &CdControlInstance::UpdateActuatorBendingMaximum);
    // 62
    makeRow(pub.ActuatorSteppingMaximum, ".Actuator.Stepping.Maximum", 1, 1, double(ActuatorSteppingMaximum),
            tr("CD control setup data: maximum position stepping of any actuator zone [%,EU], 0 disables "
               "this feature (default)"),
            Storage::Kept, &CdControlInstance::UpdateActuatorSteppingMaximum);
    // 63
    makeRow(
        pub.ActuatorOffsheetZonesMode, ".Actuator.OffsheetZones.Mode", 1, 1, int(ActuatorOffsheetZonesMode),
        tr("CD control setup data: operation mode of offsheet actuator zones, 0 = move to minimum position, "
           "1 = no positioning movement, 2 = exactly to last neighbor, 3 = parallel to last neighbor"),
        Storage::Kept, &CdControlInstance::UpdateActuatorOffsheetZonesMode);
    // 64
    makeRow(pub.ActuatorAccelerationMode, ".Actuator.AccelerationMode", 1, 1, bool(ActuatorAccelerationMode),
            tr("CD control setup data: acceleration mode of the actuator for slow thermal systems, 0 (false) "
               "disables, 1 (true) enables"),
            Storage::Kept, &CdControlInstance::UpdateActuatorAccelerationMode);
    // 65
    makeRow(pub.ActuatorNoRealFeedbacks, ".Actuator.NoRealFeedbacks", 1, 1, bool(ActuatorNoRealFeedbacks),
            tr("CD control setup data: flag for no real feedbacks available from actuator system, 0 (false) "
               "real feedbacks, 1 (true) no real feedbacks"),
            Storage::Kept, &CdControlInstance::UpdateActuatorNoRealFeedbacks);
    // 66
    makeRow(pub.ActuatorNoRealStatus, ".Actuator.NoRealStatus", 1, 1, bool(ActuatorNoRealStatus),
            tr("CD control setup data: flag for no real status available from actuator system, 0 (false) "
               "real status, 1 (true) no real status"),
            Storage::Kept, &CdControlInstance::UpdateActuatorNoRealStatus);
    // 67
    makeRow(pub.ActuatorWaitForPositioned, ".Actuator.WaitForPositioned", 1, 1,
            bool(ActuatorWaitForPositioned),
            tr("CD control setup data: flag for waiting for all actuator zones to be positioned before "
               "allowing CD controls to continue, 0 disable, 1 enable"),
            Storage::Kept, &CdControlInstance::UpdateActuatorWaitForPositioned);
    // 68
    makeRow(pub.ActuatorTimeConstant, ".Actuator.TimeConstant", 1, 1, double(ActuatorTimeConstant),
            tr("CD control setup data: time constant of actuators [sec], below 100 sec. it'll be modelled as "
               "linear movement and interpreted as units / sec., above with PT1 behavior with this time "
               "constant"),
            Storage::Kept, &CdControlInstance::UpdateActuatorTimeConstant);
    // 69
    makeRow(pub.ActuatorSystemCycleTime, ".Actuator.SystemCycleTime", 1, 1, double(ActuatorSystemCycleTime),
            tr("CD control setup data: cycle time of the underlying actuator system hardware [sec], 0 "
               "disabled the calculation / simulation of the actuators"),
            Storage::Kept, &CdControlInstance::UpdateActuatorSystemCycleTime);
    // 70
    makeRow(pub.ActuatorStepsForFullRange, ".Actuator.StepsForFullRange", 1, 1,
            int(ActuatorStepsForFullRange),
            tr("CD control setup data: number of steps for the full range of an actuator, e.g. 101 at an "
               "resolution of 1% (0 disables)"),
            Storage::Kept, &CdControlInstance::UpdateActuatorStepsForFullRange);
    // 71
    makeRow(pub.ActuatorGlobalMode, ".Actuator.GlobalMode", 1, 1, int(ActuatorGlobalMode),
            tr("CD control setup data: value for actuator global mode, 0 = auto, 1 = remote, 2 = manual, 3 = "
               "local"),
            Storage::Kept, &CdControlInstance::UpdateActuatorGlobalMode);
    // 72
    makeRow(pub.ActuatorZoneMode, ".Actuator.ZoneMode", NbrZones, 1, 0,
            tr("CD control setup data: values for actuator zone mode array, 0 = auto, 1 = remote, 2 = "
               "manual, 3 = local"),
            Storage::KeptShapeGiven, &CdControlInstance::UpdateActuatorZoneMode);
    // One mode belongs to one actuator zone, so with 60 zones the elements 0 to 59 exist and a
    // mode for element 60 would have no zone to act on. The length comes from the zone count in
    // force and not from what was stored, and the default 0 starts the zones in auto.
    pub.ActuatorZoneMode->setRequestsPastTheEnd(CdControlPublication::PastTheEnd::Refuse);
    // 73
    makeRow(pub.CdControlProfileMode, ".CdControl.Profile.Mode", 1, 1, int(CdControlProfileMode),
            tr("CD control setup data: scanner profile mode for CD control, 0 = plain profiles mode, 1 = "
               "moisture profile mode"),
            Storage::Kept, &CdControlInstance::UpdateCdControlProfileMode);
    // 74
    makeRow(pub.CdControlOptimizationMode, ".CdControl.Optimization.Mode", 1, 1,
            int(CdControlOptimizationMode),
            tr("CD control setup data: position optimization mode for CD control, 0 = none, 1 = average, 2 = "
               "minimize, 3 = maximize"),
            Storage::Kept, &CdControlInstance::UpdateCdControlOptimizationMode);
    // 75
    makeRow(pub.CdControlOptimizationControls, ".CdControl.Optimization.Controls", 1, 1,
            double(CdControlOptimizationControls),
            tr("CD control setup data: position optimization controls in [%], 0[%] = absolute optimization "
               "mode .. 100[%] = relative optimization mode"),
            Storage::Kept, &CdControlInstance::UpdateCdControlOptimizationControls);
    // 76
    makeRow(pub.CdControlOptimizationSmoothing, ".CdControl.Optimization.Smoothing", 1, 1,
            double(CdControlOptimizationSmoothing),
            tr("CD control setup data: smoothing factor for actuator position optimization"), Storage::Kept,
            &CdControlInstance::UpdateCdControlOptimizationSmoothing);
    // 77
    makeRow(pub.CdControlOptimizationSplitting, ".CdControl.Optimization.Splitting", 1, 1,
            double(CdControlOptimizationSplitting),
            tr("CD control setup data: splitting factor for position optimization with frequency splitting"),
            Storage::Kept, &CdControlInstance::UpdateCdControlOptimizationSplitting);
    // 78
    makeRow(pub.CdControlOptimizationFrequencies, ".CdControl.Optimization.Frequencies", NbrZones / 2, 1, 0.0,
            tr("CD control setup data: table with frequencies / wavelengths to calculate frequency splitting "
               "between different actuator systems, for example with 2 moisture CD controls"),
            Storage::KeptShapeGiven, &CdControlInstance::UpdateCdControlOptimizationFrequencies);
    // The end lies at half the zone count, not at the zone count: with 60 zones there are 30
    // elements, and element 30 is refused although there is a zone with that index. The division
    // is between whole numbers, so 61 zones also give 30 elements. Code that fills this table has
    // to use the same halved count, or its update is turned away as a whole.
    pub.CdControlOptimizationFrequencies->setRequestsPastTheEnd(CdControlPublication::PastTheEnd::Refuse);
    // 79
    makeRow(pub.FilteredProfileParameter, ".FilteredProfile.Parameter", 1, 1,
            double(FilteredProfileParameter),
            tr("CD control setup data: parameter to configure filtering behavior for the filtered profile, < "
               "1 makes it an exponential filter with exactly that filter factor, e.g. 0.2 means 20% of the "
               "latest profile, and 80% history. Integer values above 1 will configure it as floating "
               "average filtering, with this giving the filter depth"),
            Storage::Kept, &CdControlInstance::UpdateFilteredProfileParameter);
    // 80
    makeRow(pub.FilteredProfileAdaption, ".FilteredProfile.Adaption", 1, 1, double(FilteredProfileAdaption),
            tr("CD control setup data: adaption parameter to configure filtering behavior for the filtered "
               "profile, if < 1 and < filtered profile parameter exponential filtering will be adapted "
               "between those 2 values, else if > filtered profile parameter adaption of filter depth of the "
               "averaging filter will take place between those 2 values"),
            Storage::Kept, &CdControlInstance::UpdateFilteredProfileAdaption);
    // 81
    makeRow(pub.FilteredProfile2SigmaLimit, ".FilteredProfile.2SigmaLimit", 1, 1,
            double(FilteredProfile2SigmaLimit),
            tr("CD control setup data: relative 2-sigma limit to configure automatic switching of filtering "
               "depth for the filtered profile, a relative 2-sigma below the limit will increment the filter "
               "depth in steps of 2 up to the adaption parameter value, a 2-sigma above the limit will reset "
               "the filter depth to the default (4)"),
            Storage::Kept, &CdControlInstance::UpdateFilteredProfile2SigmaLimit);
    // 82
    makeRow(pub.CdControlSensorDeltaFilter, ".CdControl.SensorDelta.Filter", 1, 1,
            double(CdControlSensorDeltaFilter),
            tr("CD control setup data: CD control sensor delta filter parameter (nbr. zones) for filtering "
               "the actual sensor changes due to the current control action"),
            Storage::Kept, &CdControlInstance::UpdateCdControlSensorDeltaFilter);
    // 83
    makeRow(pub.CdControlCorrelationFilter, ".CdControl.Correlation.Filter", 1, 1,
            double(CdControlCorrelationFilter),
            tr("CD control setup data: CD control correlation filter parameter (nbr. zones) for filtering "
               "the actual model and sensor changes for correlation calculations"),
            Storage::Kept, &CdControlInstance::UpdateCdControlCorrelationFilter);
    // 84
    makeRow(pub.CdControlCorrelationWeightLimit, ".CdControl.Correlation.Weight.Limit", 1, 1,
            double(CdControlCorrelationWeightLimit),
            tr("CD control setup data: CD control correlation weight limit parameter for filtering the "
               "actual weighting profile of the filtered model and sensor delta arrays"),
            Storage::Kept, &CdControlInstance::UpdateCdControlCorrelationWeightLimit);
    // 85
    makeRow(pub.CdControlCorrelationMode, ".CdControl.Correlation.Mode", 1, 1, int(CdControlCorrelationMode),
            tr("CD control setup data: CD control correlation calculation mode parameter, 0 = Pearson's, 1 = "
               "difference, 2 = squared difference (default)"),
            Storage::Kept, &CdControlInstance::UpdateCdControlCorrelationMode);
    // 86
    makeRow(pub.CdControlCorrelationLimit, ".CdControl.Correlation.Limit", 1, 1,
            double(CdControlCorrelationLimit),
            tr("CD control setup data: CD control correlation coefficient minimum limit [ 0%..100% ], "
               "default 20%"),
            Storage::Kept, &CdControlInstance::UpdateCdControlCorrelationLimit);
    // 87
    makeRow(pub.CdControlCorrelationRange, ".CdControl.Correlation.Range", 1, 1,
            int(CdControlCorrelationRange),
            tr("CD control setup data: CD control correlation calculation maximum range for accepting lower "
               "and upper center databox values"),
            Storage::Kept, &CdControlInstance::UpdateCdControlCorrelationRange);
    // 88
    makeRow(pub.CdControlCorrelationDepth, ".CdControl.Correlation.Depth", 1, 1,
            int(CdControlCorrelationDepth),
            tr("CD control setup data: CD control correlation calculation parameter for averaging lower and "
               "upper center databox values"),
            Storage::Kept, &CdControlInstance::UpdateCdControlCorrelationDepth);
    // 89
    makeRow(pub.CdControlCorrelationEnable, ".CdControl.Correlation.Enable", 1, 1,
            bool(CdControlCorrelationEnable),
            tr("CD control setup data: CD control correlation calculation parameter to enable usage of lower "
               "and upper center databox values"),
            Storage::Kept, &CdControlInstance::UpdateCdControlCorrelationEnable);
}

} // namespace cdcontrol
