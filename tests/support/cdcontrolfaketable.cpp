/*
 * Builds a table of named publications in memory, each with an element type, a rows by columns
 * shape and a list of starting values. The one public function takes the counts of zones,
 * databoxes, grades and models, and leaves the repetitive part to file-local helpers that pack a
 * record or generate a list of numbers or texts. Nothing is kept between calls and neither a clock
 * nor random numbers are used, so equal arguments give equal tables, and a caller may change its
 * own table freely. Where a value list is written at full length, its length and the shape beside
 * it have to be changed together.
 */
#include "cdcontrolfaketable.h"

#include <QDateTime>

namespace tarl {
namespace test {

namespace {

// Stores the arguments as they come. The length of values is not compared with rows * columns, and
// a short list is not filled up here: with 10 zones ".Actuator.ZoneMode" has 10 columns but a
// single value. Code that reads the table must therefore take the element count from the shape and
// not from values.size().
FakeEntry entry(const char* name, QVariant::Type type, int rows, int columns, const QVariantList& values)
{
    FakeEntry e;
    e.name = QString::fromLatin1(name);
    // The type is stated apart from the values, and they are not converted to it. A literal in the
    // table has to bring the right type itself: 45.0 for a Double entry, as 45 would make a
    // QVariant that holds an int.
    e.type = type;
    e.rows = rows;
    e.columns = columns;
    e.values = values;
    return e;
}

// A sawtooth: the position restarts after seven values, so the result stays between base and base
// + 6 * step however many zones or databoxes are asked for. ramp(10, 47.0, 1.0) gives 47 to 53 and
// then 47, 48, 49. A step of 0.0 gives a flat line, as ".Actuator.Response.Sum" uses it.
QVariantList ramp(int n, double base, double step)
{
    QVariantList values;
    // With n at zero the loop does not run and the list stays empty, which happens to
    // ".Shrinkage.Profile.Array" with one zone, its length being zones - 1. The 21 by 21
    // correlation matrix is three whole periods wide, so its values repeat every 21 elements: -50,
    // -30 up to 70, three times over.
    for (int i = 0; i < n; ++i)
        values.append(base + step * (i % 7));
    return values;
}

// Rises without a wrap, so with a step other than zero neighbouring cells never share a value and
// a mixed-up row or column shows in the numbers. linear(6, 100.0, 10.0) gives 100, 110 and so on
// up to 150.
QVariantList linear(int n, double base, double step)
{
    QVariantList values;
    // Each value is computed from i and not by adding step to the one before, so rounding errors
    // do not pile up over a long list.
    for (int i = 0; i < n; ++i)
        values.append(base + step * i);
    return values;
}

// Makes n texts from one pattern, which must hold the place marker %1. Counting starts at 0, in
// line with the index publications that start at 0: six target profiles run from "Target Profile
// #0" to "Target Profile #5".
QVariantList numbered(const QString& pattern, int n)
{
    QVariantList texts;
    // arg() returns a new string and leaves pattern alone, so the marker is still there for the
    // next number. No field width is given, so numbers are not padded with zeros.
    for (int i = 0; i < n; ++i)
        texts.append(pattern.arg(i));
    return texts;
}

} // namespace

// zones must be at least 1: the mapping step divides by it, and the shrinkage profile has zones -
// 1 columns, which would turn negative. ".CdControl.Optimization.Frequencies" has zones / 2
// columns in whole numbers, so 10 zones give 5, 9 zones give 4 and a single zone gives an empty
// list.
QList<FakeEntry> cdControlFakeTable(int zones, int databoxes, int grades, int models)
{
    // Short names for the element types, so that an entry fits on one line. DateTime is needed for
    // one entry only and is written out there.
    const QVariant::Type D = QVariant::Double, I = QVariant::Int, B = QVariant::Bool, S = QVariant::String;
    // Thirteen values for the thirteen columns of the ".Stats" entries, which all share this list.
    // They are fixed numbers and are not computed from the arrays beside them, so changing the
    // ramp of a profile leaves its statistics as they were.
    const QVariantList stats{1.0, 48.0, 49.5, 45.0, 41.0, 8.5, 4.2, 18.9, 9.3, 0.0, 0.0, 0.0, 0.0};
    // Sixteen values for the sixteen columns of the two "Stats2D" entries. The "History2D" entries
    // have the same columns in CdControlReelHistoryRows rows, but start from a single 0.0 and not
    // from this list.
    const QVariantList reel{7.0, 12.0, 95.0, 46.1, 45.0, 43.9, 0.8, 45.6, 45.0, 44.4, 0.4, 47.0, 45.0, 43.0, 1.6, 0.6};
    // Some sizes depend on each other. Target profiles and stored setpoints come in sixes: six
    // texts and an array of six rows by zones. ".NbrGradeModels" repeats models once for each
    // model table, and those tables need models * 2, * 3 and * 6 values; with 3 models they run
    // 100 to 150, 1 to 9 and 1 to 18. ".CdControl.Mapping" converts databoxes to double before
    // dividing: 100 databoxes on 8 zones step by 12.5, where whole numbers would give 12. With 10
    // zones it runs 5, 15 up to 95.
    QList<FakeEntry> t{
        entry(".NbrZones", I, 1, 1, {zones}),
        entry(".NbrDataboxes", I, 1, 1, {databoxes}),
        entry(".CustomerName", S, 1, 1, {QStringLiteral("Tarnwerk paper machine installation")}),
        entry(".CdControl.ActuatorType", I, 1, 1, {5}),
        entry(".Machine.FlowRatio.CalcMode", I, 1, 1, {1}),
        // Overview
        entry(".MappedErrorProfile.Stats", D, 1, 13, stats),
        entry(".MappedErrorProfile.Array", D, 1, zones, ramp(zones, -1.5, 0.5)),
        entry(".Actuator.GlobalMode", I, 1, 1, {0}),
        entry(".CdControl.Position.Average", D, 1, 1, {50.0}),
        entry(".Machine.TransportDelay", D, 1, 1, {30.0}),
        entry(".Machine.RemainingDelay", D, 1, 1, {12.0}),
        entry(".CdControl.Counter", I, 1, 1, {3}),
        entry(".Scanner.Position", D, 1, 1, {0.0}),
        entry(".Scanner.Profile.Mixing", D, 1, 1, {0.0}),
        entry(".Grade.CurrentCode", S, 1, 1, {QStringLiteral("grade_#000")}),
        entry(".Machine.ReelSpeed", D, 1, 1, {0.0}),
        entry(".Machine.PressureDiff", D, 1, 1, {12.5}),
        entry(".Machine.FlowRatio.LcHc", D, 1, 1, {8.5}),
        entry(".Actuator.Link.StatusOK", B, 1, 1, {true}),
        entry(".Scanner.Link.StatusOK", B, 1, 1, {true}),
        entry(".Machine.SheetBreak", B, 1, 1, {false}),
        // Actuator profiles
        entry(".Actuator.Setpoint.Array", D, 1, zones, ramp(zones, 47.0, 1.0)),
        entry(".Actuator.Setpoint.Stats", D, 1, 13, stats),
        entry(".Actuator.Feedback.Array", D, 1, zones, ramp(zones, 46.5, 1.0)),
        entry(".Actuator.ZoneMode", I, 1, zones, {0}),
        entry(".Actuator.ZoneStatus", I, 1, zones, {0}),
        entry(".Actuator.Zone.InLocal", B, 1, zones, {false}),
        // Zone-resolution profiles and target profiles
        entry(".MappedProfile.Stats", D, 1, 13, stats),
        entry(".MappedProfile.Array", D, 1, zones, ramp(zones, 44.0, 0.4)),
        entry(".MappedTargetProfile.Texts", S, 1, 6, numbered(QStringLiteral("Target Profile #%1"), 6)),
        entry(".MappedTargetProfile.Index", I, 1, 1, {0}),
        entry(".MappedTargetProfile.Stats", D, 1, 13, stats),
        entry(".MappedTargetProfile.Array", D, 6, zones, {0.0}),
        entry(".MappedTargetProfile.Clear", B, 1, 1, {false}),
        entry(".MappedTargetProfile.Sample", B, 1, 1, {false}),
        // Databox-resolution profiles
        entry(".FilteredProfile.Stats", D, 1, 13, stats),
        entry(".FilteredProfile.Array", D, 1, databoxes, ramp(databoxes, 44.0, 0.3)),
        entry(".CdControl.TargetProfile.Stats", D, 1, 13, stats),
        entry(".CdControl.TargetProfile.Array", D, 1, databoxes, {0.0}),
        entry(".Scanner.Profile.Stats", D, 1, 13, stats),
        entry(".Scanner.Profile.Array", D, 1, databoxes, ramp(databoxes, 43.5, 0.5)),
        entry(".CdControl.ErrorProfile.Stats", D, 1, 13, stats),
        entry(".CdControl.ErrorProfile.Array", D, 1, databoxes, ramp(databoxes, -1.0, 0.3)),
        // Stored setpoints
        entry(".Actuator.StoredSetpoint.Texts", S, 1, 6, numbered(QStringLiteral("Actuator Stored Setpoints #%1"), 6)),
        entry(".Actuator.StoredSetpoint.Index", I, 1, 1, {0}),
        entry(".Actuator.StoredSetpoint.Stats", D, 1, 13, stats),
        entry(".Actuator.StoredSetpoint.Array", D, 6, zones, {50.0}),
        entry(".Actuator.StoredSetpoint.Load", B, 1, 1, {false}),
        entry(".Actuator.StoredSetpoint.Save", B, 1, 1, {false}),
        // Alarms
        entry(".Alarms.Actual", S, 1, CdControlAlarmLines, {QString()}),
        entry(".Alarms.History", S, 1, CdControlAlarmLines, {QString()}),
        // Histories for the colour maps
        entry(".Scanner.Profile.History", D, 1, databoxes, ramp(databoxes, 43.5, 0.5)),
        entry(".MappedProfile.History", D, 1, zones, ramp(zones, 44.0, 0.4)),
        entry(".Actuator.Feedback.History", D, 1, zones, ramp(zones, 46.5, 1.0)),
        entry(".Actuator.Mode.History", I, 1, zones, {0}),
        entry(".Actuator.Status.History", I, 1, zones, {0}),
        // Reel statistics
        entry(".Machine.ReelTurnup", B, 1, 1, {false}),
        entry(".Scanner.Profile.Stats2D", D, 1, 16, reel),
        entry(".Scanner.Profile.History2D", D, CdControlReelHistoryRows, 16, {0.0}),
        entry(".MappedProfile.Stats2D", D, 1, 16, reel),
        entry(".MappedProfile.History2D", D, CdControlReelHistoryRows, 16, {0.0}),
        // Adaption
        entry(".CdControl.ModelDelta.Array", D, 1, databoxes, ramp(databoxes, -0.3, 0.1)),
        entry(".CdControl.SensorDelta.Array", D, 1, databoxes, ramp(databoxes, -0.2, 0.1)),
        // Tuning: general settings and indicators
        entry(".NbrGradeEntries", I, 1, 1, {grades}),
        entry(".NbrGradeModels", I, 1, 3, {models, models, models}),
        entry(".Grade.CurrentIndex", I, 1, 1, {0}),
        entry(".Grade.GeneralIndex", I, 1, 1, {0}),
        entry(".Grade.ResponseIndex", I, 1, 1, {0}),
        entry(".Grade.MappingIndex", I, 1, 1, {0}),
        entry(".Machine.WebLength", D, 1, 1, {100.0}),
        entry(".CdControl.ControlMode", I, 1, 1, {1}),
        entry(".CdControl.AdaptiveGain", D, 1, 1, {1.25}),
        entry(".Actuator.Link.HeartBeat", I, 1, 1, {17}),
        entry(".Scanner.Link.HeartBeat", I, 1, 1, {23}),
        entry(".Actuator.BreakerTripped", B, 1, 1, {false}),
        entry(".Actuator.SystemRetracted", B, 1, 1, {false}),
        // Tuning: response and mapping
        entry(".Actuator.RelativeGain", D, 1, 1, {50.0}),
        entry(".Actuator.Response.Width", D, 1, 1, {3.0}),
        entry(".Actuator.PhysicalWidth", D, 1, 1, {100.0}),
        entry(".Databox.PhysicalWidth", D, 1, 1, {10.0}),
        entry(".EdgeZone.WidthPercent", D, 1, 1, {100.0}),
        entry(".EdgeZone.NbrPerSide", I, 1, 1, {0}),
        entry(".Actuator.Response.Array", D, 1, 101, ramp(101, 0.0, 0.1)),
        entry(".Actuator.Response.Sum", D, 1, databoxes, ramp(databoxes, 1.0, 0.0)),
        entry(".Actuator.Response.Diff", D, 1, databoxes, ramp(databoxes, -0.3, 0.1)),
        entry(".CdControl.CalculateMapping", B, 1, 1, {false}),
        entry(".BumpTest.ZoneLow", I, 1, 1, {2}),
        entry(".BumpTest.DataboxLow", D, 1, 1, {1.0}),
        entry(".BumpTest.ZoneHigh", I, 1, 1, {zones - 1}),
        entry(".BumpTest.DataboxHigh", D, 1, 1, {double(databoxes)}),
        entry(".Shrinkage.Order", I, 1, 1, {5}),
        entry(".Shrinkage.Edges", D, 1, 1, {2.0}),
        entry(".CdControl.Mapping", D, 1, zones, linear(zones, 5.0, double(databoxes) / zones)),
        entry(".Shrinkage.Profile.Array", D, 1, zones - 1, ramp(zones - 1, 1.0, 0.1)),
        // Tuning: grade and model tables
        entry(".Grade.EnableModels", B, 1, 3, {false}),
        entry(".Grade.CodeTable", S, 1, grades, numbered(QStringLiteral("grade_#%1"), grades)),
        entry(".Grade.GeneralTable", I, 1, grades, {0}),
        entry(".Grade.ResponseTable", I, 1, grades, {0}),
        entry(".Grade.MappingTable", I, 1, grades, {0}),
        entry(".Grade.GeneralModel", D, models, 2, linear(models * 2, 100.0, 10.0)),
        entry(".Grade.ResponseModel", D, models, 3, linear(models * 3, 1.0, 1.0)),
        entry(".Grade.MappingModel", D, models, 6, linear(models * 6, 1.0, 1.0)),
        // Tuning: scanner
        entry(".Scanner.Profile.Timeout", D, 1, 1, {120.0}),
        entry(".Scanner.Profile.Maximum", D, 1, 1, {1000.0}),
        entry(".Scanner.Profile.Minimum", D, 1, 1, {10.0}),
        entry(".Scanner.Profile.Max2Sigma", D, 1, 1, {25.0}),
        entry(".Scanner.Profile.MinWidth", D, 1, 1, {50.0}),
        entry(".Scanner.Profile.EdgeLimit", D, 1, 1, {0.0}),
        entry(".Scanner.Profile.Reversed", B, 1, 1, {false}),
        entry(".CdControl.Profile.Mode", I, 1, 1, {0}),
        // Tuning: simulation
        entry(".Simulation.ProfileAverage", D, 1, 1, {45.0}),
        entry(".Simulation.EdgeDataboxes", I, 1, 1, {4}),
        entry(".Simulation.RandomNoise", D, 1, 1, {0.4}),
        entry(".Simulation.RandomWalk", D, 1, 1, {0.2}),
        entry(".Simulation.RandomBump", D, 1, 1, {50.0}),
        entry(".Simulation.ScannerCycleTime", D, 1, 1, {10.0}),
        entry(".Simulation.LowerOffset", D, 1, 1, {0.0}),
        entry(".Simulation.UpperOffset", D, 1, 1, {0.0}),
        entry(".Simulation.Initialize", B, 1, 1, {false}),
        // Tuning: actuator
        entry(".Actuator.Position.Maximum", D, 1, 1, {100.0}),
        entry(".Actuator.Position.Minimum", D, 1, 1, {0.0}),
        entry(".CdControl.Position.Maximum", D, 1, 1, {99.0}),
        entry(".CdControl.Position.Minimum", D, 1, 1, {1.0}),
        entry(".Actuator.Position.Deadband", D, 1, 1, {1.0}),
        entry(".Actuator.Difference.Maximum", D, 1, 1, {0.0}),
        entry(".Actuator.Bending.Maximum", D, 1, 1, {2500.0}),
        entry(".Actuator.Stepping.Maximum", D, 1, 1, {0.0}),
        entry(".Actuator.TimeConstant", D, 1, 1, {20.0}),
        entry(".Actuator.SystemCycleTime", D, 1, 1, {5.0}),
        entry(".Actuator.StepsForFullRange", I, 1, 1, {4001}),
        entry(".Actuator.OffsheetZones.Mode", I, 1, 1, {3}),
        entry(".Actuator.AccelerationMode", B, 1, 1, {false}),
        entry(".Actuator.WaitForPositioned", B, 1, 1, {false}),
        entry(".Actuator.NoRealFeedbacks", B, 1, 1, {false}),
        entry(".Actuator.NoRealStatus", B, 1, 1, {false}),
        entry(".Actuator.SetpointReal.Array", D, 1, zones, ramp(zones, 47.0, 1.0)),
        entry(".Actuator.FeedbackReal.Array", D, 1, zones, ramp(zones, 46.0, 1.0)),
        // Tuning: optimisation and adaption
        entry(".CdControl.Optimization.Mode", I, 1, 1, {1}),
        entry(".CdControl.Optimization.Controls", D, 1, 1, {90.0}),
        entry(".CdControl.Optimization.Smoothing", D, 1, 1, {0.2}),
        entry(".CdControl.Optimization.Splitting", D, 1, 1, {0.0}),
        entry(".CdControl.Optimization.Frequencies", D, 1, zones / 2, ramp(zones / 2, 0.1, 0.1)),
        entry(".FilteredProfile.Parameter", D, 1, 1, {4.0}),
        entry(".FilteredProfile.Adaption", D, 1, 1, {8.0}),
        entry(".FilteredProfile.2SigmaLimit", D, 1, 1, {2.5}),
        entry(".CdControl.Correlation.Enable", B, 1, 1, {false}),
        entry(".CdControl.SensorDelta.Filter", D, 1, 1, {1.0}),
        entry(".CdControl.Correlation.Filter", D, 1, 1, {5.0}),
        entry(".CdControl.Correlation.Weight.Limit", D, 1, 1, {0.0}),
        entry(".CdControl.ModelDelta.Filtered", D, 1, databoxes, ramp(databoxes, -0.2, 0.1)),
        entry(".CdControl.SensorDelta.Filtered", D, 1, databoxes, ramp(databoxes, -0.1, 0.1)),
        entry(".CdControl.Correlation.Weight.Array", D, 1, databoxes, ramp(databoxes, 0.5, 0.1)),
        entry(".CdControl.Correlation.Mode", I, 1, 1, {2}),
        entry(".CdControl.Correlation.Coeff", D, 21, 21, ramp(21 * 21, -50.0, 20.0)),
        entry(".CdControl.Correlation.Limit", D, 1, 1, {20.0}),
        entry(".CdControl.Correlation.Range", I, 1, 1, {5}),
        entry(".CdControl.Correlation.Depth", I, 1, 1, {10}),
        entry(".CdControl.Correlation.Trend.Clear", B, 1, 1, {false}),
        entry(".CdControl.Correlation.Trend.Time", QVariant::DateTime, 1, CdControlTrendLength, {QDateTime()}),
        entry(".CdControl.Correlation.Trend.Coeff", D, 1, CdControlTrendLength, {0.0}),
        entry(".CdControl.Correlation.Trend.LowerRaw", D, 1, CdControlTrendLength, {0.0}),
        entry(".CdControl.Correlation.Trend.Lower", D, 1, CdControlTrendLength, {0.0}),
        entry(".CdControl.Correlation.Trend.UpperRaw", D, 1, CdControlTrendLength, {0.0}),
        entry(".CdControl.Correlation.Trend.Upper", D, 1, CdControlTrendLength, {0.0}),
        // Tuning: slice-lip bending
        entry(".Actuator.SliceLip.Geometry", D, 1, zones * 10 + 10, ramp(zones * 10 + 10, 0.0, 0.5)),
        entry(".Actuator.SliceLip.Bending", D, 1, zones, ramp(zones, -1.0, 0.3)),
    };
    // No name occurs twice in the list. A caller that wants another starting value should change
    // the entry it finds, since appending one of the same name would leave both in the list.
    return t;
}

} // namespace test
} // namespace tarl
