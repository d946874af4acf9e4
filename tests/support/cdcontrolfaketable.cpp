#include "cdcontrolfaketable.h"

namespace tarl {
namespace test {

namespace {

FakeEntry entry(const char* name, QVariant::Type type, int rows, int columns, const QVariantList& values)
{
    FakeEntry e;
    e.name = QString::fromLatin1(name);
    e.type = type;
    e.rows = rows;
    e.columns = columns;
    e.values = values;
    return e;
}

QVariantList ramp(int n, double base, double step)
{
    QVariantList values;
    for (int i = 0; i < n; ++i)
        values.append(base + step * (i % 7));
    return values;
}

QVariantList numbered(const QString& pattern, int n)
{
    QVariantList texts;
    for (int i = 0; i < n; ++i)
        texts.append(pattern.arg(i));
    return texts;
}

} // namespace

QList<FakeEntry> cdControlFakeTable(int zones, int databoxes)
{
    const QVariant::Type D = QVariant::Double, I = QVariant::Int, B = QVariant::Bool, S = QVariant::String;
    const QVariantList stats{1.0, 48.0, 49.5, 45.0, 41.0, 8.5, 4.2, 18.9, 9.3, 0.0, 0.0, 0.0, 0.0};
    const QVariantList reel{7.0, 12.0, 95.0, 46.1, 45.0, 43.9, 0.8, 45.6, 45.0, 44.4, 0.4, 47.0, 45.0, 43.0, 1.6, 0.6};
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
    };
    return t;
}

} // namespace test
} // namespace tarl
