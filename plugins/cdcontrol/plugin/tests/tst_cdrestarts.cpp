// Longer stories of an in-process CD control instance over a restart on its own database: tables,
// sets and inputs kept from the last run, a zone or databox count changed in between, and what
// the control then works with next to what its publications show.

#include "cdplugintestfixture.h"
#include "fakepublisher.h"
#include "linkedrow.h"
#include "storedsetting.h"

#include "algo/vmath.h"

#include <QSqlDatabase>
#include <QSqlQuery>

#include <QTest>

#include <cmath>
#include <limits>

using namespace cdtest;

class TestCdRestarts : public QObject, private PluginFixture {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void targetTableOverACountChange_data();
    void targetTableOverACountChange();
    void selectedSetComesBackAfterARestart();
    void linkedTargetLeftToItsSourceOverACountChange();
    void identificationOfTheRunningControlComesBack();
    void settingsInForceComeBack_data();
    void settingsInForceComeBack();
    void logKeepsRepeatedLinesOverARestart();
    void linkedTargetLeftToItsSourceWhileTheTableChanges_data();
    void linkedTargetLeftToItsSourceWhileTheTableChanges();
    void storedRowSelectionNamingNoRow_data();
    void storedRowSelectionNamingNoRow();
    void settingsShownInForceThroughEditsAndRestarts();
    void targetRowsThroughOutsideEditsTriggersAndARestart();
    void filterBoundsThroughModeChangesAndARestart();
    void limitsSimulationAndModesThroughEditsAndRestarts();
    void sampleWithNoProfileYetAfterARestart();

};

void TestCdRestarts::initTestCase()
{
    harness = std::make_unique<PlatformHarness>();
}

void TestCdRestarts::cleanupTestCase()
{
    harness.reset();
}

void TestCdRestarts::targetTableOverACountChange_data()
{
    QTest::addColumn<QString>("count");
    QTest::addColumn<int>("newCount");
    QTest::addColumn<bool>("direct");
    QTest::newRow("same counts") << QString() << 0 << false;
    // A databox target written directly is the one in force, and kept, while the counts stay.
    QTest::newRow("same counts, databox target written") << QString() << 0 << true;
    // The table's rows go with the old zone count.
    QTest::newRow("zones 10 to 12") << QStringLiteral(".NbrZones") << 12 << false;
    QTest::newRow("zones 10 to 8") << QStringLiteral(".NbrZones") << 8 << false;
    // The databox target of the last run cannot be told from one spread from the old table: the
    // table shown decides.
    QTest::newRow("zones 10 to 12, databox target written") << QStringLiteral(".NbrZones") << 12 << true;
    // The databox target goes with the old databox count; the table stays.
    QTest::newRow("databoxes 100 to 120") << QStringLiteral(".NbrDataboxes") << 120 << false;
}

// The databox target in force after a restart is the one the target table shows (its selected
// row spread onto the databoxes), unless one was written directly while the counts stayed. A zone
// or databox count changed in between leaves the table or the databox target of the last run
// behind: what the control works to is then the selected row of the table shown, not a target the
// table no longer holds, nor no target while the selected row holds one.
void TestCdRestarts::targetTableOverACountChange()
{
    QFETCH(QString, count);
    QFETCH(int, newCount);
    QFETCH(bool, direct);
    const QString name = QStringLiteral("target_") +
                         QString::fromLatin1(QTest::currentDataTag())
                             .replace(QLatin1Char(' '), QLatin1Char('_'))
                             .remove(QLatin1Char(','));
    const QString table = QStringLiteral(".MappedTargetProfile.Array");
    const QString target = QStringLiteral(".CdControl.TargetProfile.Array");
    loadOn(name);
    TarnVArray rows;
    for (int i = 0; i < 60; ++i)
        rows.append(QVariant(i >= 20 && i < 30 ? 1.0 + (i - 20) : 0.0));
    QCOMPARE(request(table, rows), 1);
    QCOMPARE(request(QStringLiteral(".MappedTargetProfile.Index"), TarnVArray{2}), 1);
    QVERIFY(values(target).value(50).toDouble() != 0.0);
    TarnVArray written;
    for (int i = 0; i < 100; ++i)
        written.append(QVariant(0.25 * (i % 7)));
    if (direct)
        QCOMPARE(request(target, written), 1);
    const QVariantList before = vlist(values(target));
    if (!count.isEmpty())
        QCOMPARE(request(count, TarnVArray{newCount}), 1);
    unload();

    loadOn(name);
    const int zones = in()->NbrZones;
    const int databoxes = in()->NbrDataboxes;
    QCOMPARE(value(QStringLiteral(".MappedTargetProfile.Index")).toInt(), 2);
    const QVariantList shown = vlist(values(target));
    QCOMPARE(shown.size(), databoxes);
    QCOMPARE(inForce(in()->CdControlTargetProfileArray), shown);
    if (count.isEmpty()) {
        // Nothing changed shape: the databox target of the last run is in force again.
        QCOMPARE(shown, before);
    } else {
        // What the control works to is what selecting the row shown gives.
        const QVariantList row = vlist(values(table)).mid(2 * zones, zones);
        QCOMPARE(row.size(), zones);
        QCOMPARE(request(QStringLiteral(".MappedTargetProfile.Index"), TarnVArray{2}), 1);
        QCOMPARE(vlist(values(target)), shown);
        QCOMPARE(inForce(in()->CdControlTargetProfileArray), shown);
        bool anyTarget = false;
        for (const QVariant& v : row)
            anyTarget = anyTarget || v.toDouble() != 0.0;
        bool anyDataboxTarget = false;
        for (const QVariant& v : shown)
            anyDataboxTarget = anyDataboxTarget || v.toDouble() != 0.0;
        QCOMPARE(anyDataboxTarget, anyTarget);
    }
    unload();
}

// The stored setpoint set selected in the last run is the one in force after a restart, with its
// title and statistics, and loading it then gives the actuators that set, not the first row.
void TestCdRestarts::selectedSetComesBackAfterARestart()
{
    const QString name = QStringLiteral("selected_set");
    const QString table = QStringLiteral(".Actuator.StoredSetpoint.Array");
    loadOn(name);
    TarnVArray sets;
    for (int i = 0; i < 60; ++i)
        sets.append(QVariant(1000.0 + i));
    QCOMPARE(request(table, sets), 1);
    QCOMPARE(request(QStringLiteral(".Actuator.StoredSetpoint.Index"), TarnVArray{2}), 1);
    QCOMPARE(request(QStringLiteral(".Actuator.StoredSetpoint.Texts"), TarnVArray{QStringLiteral("winter")}, 2), 1);
    const QVariantList stats = vlist(values(QStringLiteral(".Actuator.StoredSetpoint.Stats")));
    unload();

    loadOn(name);
    QVariantList row;
    for (int i = 20; i < 30; ++i)
        row << 1000.0 + i;
    QCOMPARE(value(QStringLiteral(".Actuator.StoredSetpoint.Index")).toInt(), 2);
    QCOMPARE(inForce(in()->ActuatorStoredSetpointArray), row);
    // The statistics of the set (not the times they were taken at, from the interval on).
    QCOMPARE(vlist(values(QStringLiteral(".Actuator.StoredSetpoint.Stats"))).mid(0, 9), stats.mid(0, 9));
    QCOMPARE(values(QStringLiteral(".Actuator.StoredSetpoint.Texts")).value(2).toString(), QStringLiteral("winter"));
    runIn(plugin, [&] { QCOMPARE(in()->ActuatorStoredSetpointTexts.at(2), QStringLiteral("winter")); });

    QCOMPARE(request(QStringLiteral(".Actuator.GlobalMode"), TarnVArray{2}), 1);
    QCOMPARE(request(QStringLiteral(".Actuator.StoredSetpoint.Load"), TarnVArray{true}), 1);
    QCOMPARE(vlist(values(QStringLiteral(".Actuator.Setpoint.Array"))), row);
    unload();
}

// A databox target an installer linked to another plug-in's publication (the mill's own target)
// follows that source also after a count change: the selected row of the table is not spread into
// it, which would go on to the source, over its own target.
void TestCdRestarts::linkedTargetLeftToItsSourceOverACountChange()
{
    const QString name = QStringLiteral("linked_target");
    const QString database = harness->tempPath() + QStringLiteral("/%1.cdcontrol.db").arg(name);
    loadOn(name);
    TarnVArray rows;
    for (int i = 0; i < 60; ++i)
        rows.append(QVariant(i >= 20 && i < 30 ? 1.0 + (i - 20) : 0.0));
    QCOMPARE(request(QStringLiteral(".MappedTargetProfile.Array"), rows), 1);
    QCOMPARE(request(QStringLiteral(".MappedTargetProfile.Index"), TarnVArray{2}), 1);
    QCOMPARE(request(QStringLiteral(".NbrDataboxes"), TarnVArray{120}), 1);
    unload();

    const QString source = QStringLiteral("mill_target");
    QVERIFY(tarl::test::linkRow(database, QStringLiteral(".CdControl.TargetProfile.Array"), source + QStringLiteral(".Value"), 0));
    tarl::test::FakeEntry entry;
    entry.name = QStringLiteral(".Value");
    entry.type = QVariant::Double;
    entry.columns = 120;
    for (int i = 0; i < 120; ++i)
        entry.values << 7.0;
    auto* mill = new tarl::test::FakePublisher({entry});
    mill->SetLocalPluginFileName(QStringLiteral("tarnfakepublisher.so"));
    const tarl::PLUGINID millId = harness->registerPlugin(mill, source);

    loadOn(name);
    QVERIFY(find(QStringLiteral(".CdControl.TargetProfile.Array"))->followsASource());
    QTRY_COMPARE_WITH_TIMEOUT(values(QStringLiteral(".CdControl.TargetProfile.Array")).value(119).toDouble(), 7.0,
                              30000);
    runIn(plugin, [] {});
    mill->settle(30000);
    QVERIFY2(mill->requests().isEmpty(), "the spread table was written into the mill's target");
    QCOMPARE(mill->stored(QStringLiteral(".Value")).value(0).toDouble(), 7.0);
    QCOMPARE(values(QStringLiteral(".CdControl.TargetProfile.Array")).value(50).toDouble(), 7.0);
    QCOMPARE(inForce(in()->CdControlTargetProfileArray).value(50).toDouble(), 7.0);
    unload();
    harness->unload(millId);
}

// The control runs on its own simulation: a control action, its remaining delay counted down by
// the timer, and at its end the correlation of the measured with the modelled change. The table of
// coefficients, the best pair in the trends and the sensor delta shown are the ones the control
// worked with, whatever a window wrote into those results before; and the trends of that run are
// what the next run starts from.
void TestCdRestarts::identificationOfTheRunningControlComesBack()
{
    const QString name = QStringLiteral("identified");
    loadOn(name);
    const QString coefficients = QStringLiteral(".CdControl.Correlation.Coeff");
    const QStringList trends{QStringLiteral(".CdControl.Correlation.Trend.Coeff"),
                             QStringLiteral(".CdControl.Correlation.Trend.LowerRaw"),
                             QStringLiteral(".CdControl.Correlation.Trend.UpperRaw"),
                             QStringLiteral(".CdControl.Correlation.Trend.Lower"),
                             QStringLiteral(".CdControl.Correlation.Trend.Upper")};
    const QString times = QStringLiteral(".CdControl.Correlation.Trend.Time");
    const QString delay = QStringLiteral(".Machine.TransportDelay");
    // A short machine (the shortest transport delay, 5 s), a sheet measured every 0.3 s with a
    // little noise, so no two scans are alike, and a plant that answers 3 databoxes further out
    // than the bump test says.
    const QList<QPair<QString, QVariant>> settings{
        {QStringLiteral(".Machine.WebLength"), 10},
        {QStringLiteral(".Machine.ReelSpeed"), 1000.0},
        {QStringLiteral(".BumpTest.DataboxLow"), 15.0},
        {QStringLiteral(".BumpTest.DataboxHigh"), 85.0},
        {QStringLiteral(".Simulation.RandomBump"), 0.0},
        {QStringLiteral(".Simulation.RandomWalk"), 0.0},
        {QStringLiteral(".Simulation.RandomNoise"), 0.1},
        {QStringLiteral(".Simulation.LowerOffset"), 3.0},
        {QStringLiteral(".Simulation.UpperOffset"), 3.0},
        {QStringLiteral(".Simulation.Initialize"), true}};
    for (const auto& setting : settings)
        QCOMPARE(request(setting.first, TarnVArray{setting.second}), 1);
    QCOMPARE(value(delay).toDouble(), 5.0);

    // Results the control alone states, written by a window before the control works them out.
    QCOMPARE(request(delay, TarnVArray{55.0}), 1);
    QCOMPARE(request(coefficients, TarnVArray{77.0}, 40), 1);
    QCOMPARE(request(trends.at(3), TarnVArray{17.0}, 5), 1);

    QCOMPARE(request(QStringLiteral(".Actuator.SystemCycleTime"), TarnVArray{0.1}), 1);
    QCOMPARE(request(QStringLiteral(".Simulation.ScannerCycleTime"), TarnVArray{0.3}), 1);
    QTRY_VERIFY_WITH_TIMEOUT(values(times).value(0).toDateTime().isValid(), 60000);
    stopCycles();
    // With no scans no new action starts; one under way ends with its delay.
    QTRY_COMPARE_WITH_TIMEOUT(value(QStringLiteral(".Machine.RemainingDelay")).toDouble(), 0.0, 30000);

    const auto listOf = [](const cdcontrol::DoubleArray& held) {
        QVariantList list;
        for (double v : held)
            list << v;
        return list;
    };
    // All in the control's thread, so no other identification comes in between.
    QList<QVariantList> shownTrends;
    QVariantList shownTimes;
    runIn(plugin, [&] {
        CdControlInstance* e = in();
        QCOMPARE(vlist(values(delay)), QVariantList{e->MachineTransportDelay});
        QVERIFY(e->MachineTransportDelay >= 5.0 && e->MachineTransportDelay < 55.0);
        QCOMPARE(vlist(values(QStringLiteral(".CdControl.SensorDelta.Filtered"))),
                 listOf(e->CdControlSensorDeltaFiltered));
        const QVariantList table = vlist(values(coefficients));
        QCOMPARE(table, listOf(e->CdControlCorrelationCoeff));
        QCOMPARE(table.size(), 441);
        // Every candidate pair was compared; the best is the first of the highest in loop order,
        // high databox outside, low inside, each from 10 below the bump test's to 10 above.
        int best = 0;
        for (int i = 0; i < table.size(); ++i) {
            QVERIFY2(table.at(i).toDouble() > -100.0, qPrintable(QString::number(i)));
            if (table.at(i).toDouble() > table.at(best).toDouble())
                best = i;
        }
        QCOMPARE(e->CdControlCorrelationTrendCoeff[0], table.at(best).toDouble());
        QCOMPARE(e->CdControlCorrelationTrendLowerRaw[0], 15.0 - 10 + best % 21);
        QCOMPARE(e->CdControlCorrelationTrendUpperRaw[0], 85.0 - 10 + best / 21);
        const cdcontrol::DoubleArray* held[] = {
            &e->CdControlCorrelationTrendCoeff, &e->CdControlCorrelationTrendLowerRaw,
            &e->CdControlCorrelationTrendUpperRaw, &e->CdControlCorrelationTrendLower,
            &e->CdControlCorrelationTrendUpper};
        for (int t = 0; t < trends.size(); ++t) {
            shownTrends << vlist(values(trends.at(t)));
            QCOMPARE(shownTrends.last(), listOf(*held[t]));
            QCOMPARE(shownTrends.last().size(), 480);
        }
        QVERIFY(!shownTrends.at(3).contains(QVariant(17.0)));
        shownTimes = vlist(values(times));
        QCOMPARE(shownTimes.value(0).toDateTime(), e->CdControlCorrelationTrendTime[0]);
    });
    unload();

    loadOn(name);
    runIn(plugin, [&] {
        CdControlInstance* e = in();
        const cdcontrol::DoubleArray* held[] = {
            &e->CdControlCorrelationTrendCoeff, &e->CdControlCorrelationTrendLowerRaw,
            &e->CdControlCorrelationTrendUpperRaw, &e->CdControlCorrelationTrendLower,
            &e->CdControlCorrelationTrendUpper};
        for (int t = 0; t < trends.size(); ++t) {
            QCOMPARE(vlist(values(trends.at(t))), shownTrends.at(t));
            QCOMPARE(listOf(*held[t]), shownTrends.at(t));
        }
        QCOMPARE(vlist(values(times)).value(0).toDateTime(), shownTimes.value(0).toDateTime());
        QCOMPARE(e->CdControlCorrelationTrendTime[0], shownTimes.value(0).toDateTime());
    });
    unload();
}

// A request as a window makes it: the publication, the values and the element they start at.
struct Written {
    QString first;
    TarnVArray second;
    int third = 0;
};
using Requests = QList<Written>;
Q_DECLARE_METATYPE(Requests)

namespace {

// What the engine holds for a setting, as its publication would show it.
QVariantList heldFor(CdControlInstance* e, const QString& setting)
{
    QVariantList list;
    if (setting == QLatin1String(".Actuator.Position.Maximum"))
        list << e->ActuatorPositionMaximum;
    else if (setting == QLatin1String(".Actuator.Position.Minimum"))
        list << e->ActuatorPositionMinimum;
    else if (setting == QLatin1String(".Actuator.Position.Deadband"))
        list << e->ActuatorPositionDeadband;
    else if (setting == QLatin1String(".Scanner.Profile.Mixing"))
        list << e->ScannerProfileMixing * 100.0;
    else if (setting == QLatin1String(".Actuator.GlobalMode"))
        list << e->ActuatorGlobalMode;
    else if (setting == QLatin1String(".Actuator.ZoneMode"))
        for (int mode : e->ActuatorZoneMode)
            list << mode;
    else if (setting == QLatin1String(".Impact.ZoneModes"))
        for (bool manual : e->ImpactZoneModes)
            list << manual;
    else if (setting == QLatin1String(".Actuator.Zone.InLocal"))
        for (bool local : e->ActuatorZoneInLocal)
            list << local;
    else if (setting == QLatin1String(".Simulation.EdgeDataboxes"))
        list << e->SimulationEdgeDataboxes;
    else if (setting == QLatin1String(".BumpTest.ZoneLow"))
        list << e->BumpTestZoneLow;
    else if (setting == QLatin1String(".BumpTest.ZoneHigh"))
        list << e->BumpTestZoneHigh;
    else if (setting == QLatin1String(".BumpTest.DataboxLow"))
        list << e->BumpTestDataboxLow;
    else if (setting == QLatin1String(".BumpTest.DataboxHigh"))
        list << e->BumpTestDataboxHigh;
    else if (setting == QLatin1String(".Databox.PhysicalWidth"))
        list << e->DataboxPhysicalWidth;
    else if (setting == QLatin1String(".Actuator.PhysicalWidth"))
        list << e->ActuatorPhysicalWidth;
    else if (setting == QLatin1String(".FilteredProfile.Parameter"))
        list << e->FilteredProfileParameter;
    else if (setting == QLatin1String(".FilteredProfile.Adaption"))
        list << e->FilteredProfileAdaption;
    else if (setting == QLatin1String(".CdControl.Correlation.Depth"))
        list << e->CdControlCorrelationDepth;
    else if (setting == QLatin1String(".CdControl.Optimization.Frequencies"))
        for (double f : e->CdControlOptimizationFrequencies)
            list << f;
    else if (setting == QLatin1String(".CdControl.Mapping"))
        for (double centre : e->CdControlMapping)
            list << centre;
    return list;
}

bool sameValues(const QVariantList& a, const QVariantList& b)
{
    if (a.size() != b.size())
        return false;
    for (int i = 0; i < a.size(); ++i)
        if (a.at(i).toDouble() != b.at(i).toDouble())
            return false;
    return true;
}

} // namespace

void TestCdRestarts::settingsInForceComeBack_data()
{
    QTest::addColumn<Requests>("requests");
    QTest::addColumn<QStringList>("settings");
    QTest::addColumn<bool>("countChanged");
    const QString maximum = QStringLiteral(".Actuator.Position.Maximum");
    const QString minimum = QStringLiteral(".Actuator.Position.Minimum");
    const QString deadband = QStringLiteral(".Actuator.Position.Deadband");
    const QStringList range{maximum, minimum, deadband};
    // The deadband is checked against the range when it is written; a range narrowed under it
    // afterwards would have it refused, and replaced, at the next load.
    QTest::newRow("range narrowed below the deadband")
        << Requests{{maximum, {100.0}}, {minimum, {0.0}}, {deadband, {50.0}}, {maximum, {10.0}}} << range << false;
    QTest::newRow("range raised over the deadband")
        << Requests{{maximum, {100.0}}, {minimum, {0.0}}, {deadband, {50.0}}, {minimum, {60.0}}} << range << false;
    QTest::newRow("range narrowed to the deadband")
        << Requests{{maximum, {100.0}}, {minimum, {0.0}}, {deadband, {50.0}}, {maximum, {50.0}}} << range << false;
    QTest::newRow("range narrowed, deadband kept below")
        << Requests{{maximum, {100.0}}, {minimum, {0.0}}, {deadband, {50.0}}, {maximum, {60.0}}} << range << false;
    QTest::newRow("mixing refused after one taken")
        << Requests{{QStringLiteral(".Scanner.Profile.Mixing"), {40.0}},
                    {QStringLiteral(".Scanner.Profile.Mixing"), {150.0}}}
        << QStringList{QStringLiteral(".Scanner.Profile.Mixing")} << false;
    QTest::newRow("global and zone modes")
        << Requests{{QStringLiteral(".Actuator.GlobalMode"), {1}},
                    {QStringLiteral(".Actuator.ZoneMode"), {2, 3}, 3},
                    {QStringLiteral(".Actuator.ZoneMode"), {2}, 9}}
        << QStringList{QStringLiteral(".Actuator.GlobalMode"), QStringLiteral(".Actuator.ZoneMode"),
                       QStringLiteral(".Impact.ZoneModes")}
        << false;
    // The impact system puts zone 3 in manual and takes zone 4 back to auto.
    QTest::newRow("zone modes set by the impact system")
        << Requests{{QStringLiteral(".Actuator.ZoneMode"), {2}, 3},
                    {QStringLiteral(".Impact.ZoneModes"), {true, false}, 2}}
        << QStringList{QStringLiteral(".Actuator.ZoneMode"), QStringLiteral(".Impact.ZoneModes")} << false;
    // Another zone count at the next load: what is shown is what is in force.
    QTest::newRow("zone modes, zones 10 to 12")
        << Requests{{QStringLiteral(".Actuator.ZoneMode"), {2, 3}, 3},
                    {QStringLiteral(".Actuator.ZoneMode"), {2}, 9},
                    {QStringLiteral(".NbrZones"), {12}}}
        << QStringList{QStringLiteral(".Actuator.ZoneMode"), QStringLiteral(".Impact.ZoneModes")} << true;
    QTest::newRow("zone modes, zones 10 to 8")
        << Requests{{QStringLiteral(".Actuator.ZoneMode"), {2, 3}, 3},
                    {QStringLiteral(".Actuator.ZoneMode"), {2}, 9},
                    {QStringLiteral(".NbrZones"), {8}}}
        << QStringList{QStringLiteral(".Actuator.ZoneMode"), QStringLiteral(".Impact.ZoneModes")} << true;
    // Which zones are in local mode follows the modes read back, whichever of them is read first,
    // also for zones the last run did not have.
    const QString inLocal = QStringLiteral(".Actuator.Zone.InLocal");
    QTest::newRow("global mode local")
        << Requests{{QStringLiteral(".Actuator.GlobalMode"), {3}}}
        << QStringList{QStringLiteral(".Actuator.GlobalMode"), inLocal} << false;
    QTest::newRow("zone in local, global manual")
        << Requests{{QStringLiteral(".Actuator.ZoneMode"), {3}, 4}, {QStringLiteral(".Actuator.GlobalMode"), {2}}}
        << QStringList{QStringLiteral(".Actuator.ZoneMode"), inLocal} << false;
    QTest::newRow("global mode local, zones 10 to 12")
        << Requests{{QStringLiteral(".Actuator.GlobalMode"), {3}}, {QStringLiteral(".NbrZones"), {12}}}
        << QStringList{QStringLiteral(".Actuator.GlobalMode"), inLocal} << true;
    QTest::newRow("zone in local, zones 10 to 8")
        << Requests{{QStringLiteral(".Actuator.ZoneMode"), {3}, 4}, {QStringLiteral(".NbrZones"), {8}}}
        << QStringList{QStringLiteral(".Actuator.ZoneMode"), inLocal} << true;
    QTest::newRow("edge databoxes")
        << Requests{{QStringLiteral(".Simulation.EdgeDataboxes"), {20}}}
        << QStringList{QStringLiteral(".Simulation.EdgeDataboxes")} << false;
    QTest::newRow("edge databoxes, databoxes 100 to 30")
        << Requests{{QStringLiteral(".Simulation.EdgeDataboxes"), {20}}, {QStringLiteral(".NbrDataboxes"), {30}}}
        << QStringList{QStringLiteral(".Simulation.EdgeDataboxes")} << true;
    // The bump test's bounds follow the zone and databox counts of the run that reads them back.
    const QStringList bump{QStringLiteral(".BumpTest.ZoneLow"),    QStringLiteral(".BumpTest.ZoneHigh"),
                           QStringLiteral(".BumpTest.DataboxLow"), QStringLiteral(".BumpTest.DataboxHigh"),
                           QStringLiteral(".Actuator.PhysicalWidth"), QStringLiteral(".Databox.PhysicalWidth")};
    const Requests bumpTest{{bump.at(0), {3}},      {bump.at(1), {9}},        {bump.at(2), {20.0}},
                            {bump.at(3), {90.0}},   {bump.at(4), {50.0}}};
    QTest::newRow("bump test and widths") << bumpTest << bump << false;
    QTest::newRow("databox width set after the actuator width")
        << (Requests(bumpTest) << Written{bump.at(5), {3.3}}) << bump << false;
    QTest::newRow("bump test, zones 10 to 4")
        << (Requests(bumpTest) << Written{QStringLiteral(".NbrZones"), {4}}) << bump << true;
    QTest::newRow("bump test, databoxes 100 to 50")
        << (Requests(bumpTest) << Written{QStringLiteral(".NbrDataboxes"), {50}}) << bump << true;
    // The parameter is read back before the adaption; the depth bounds are those of both.
    const QStringList filter{QStringLiteral(".FilteredProfile.Parameter"), QStringLiteral(".FilteredProfile.Adaption")};
    QTest::newRow("adaption raised to the parameter's depth")
        << Requests{{filter.at(0), {6.0}}, {filter.at(1), {4.0}}} << filter << false;
    QTest::newRow("moving average under an adaption factor")
        << Requests{{filter.at(0), {12.0}}, {filter.at(1), {0.3}}} << filter << false;
    QTest::newRow("exponential filter with an adaption depth")
        << Requests{{filter.at(0), {0.77}}, {filter.at(1), {20.0}}} << filter << false;
    QTest::newRow("adaption off")
        << Requests{{filter.at(0), {8.0}}, {filter.at(1), {0.0}}} << filter << false;
    QTest::newRow("correlation depth")
        << Requests{{QStringLiteral(".CdControl.Correlation.Depth"), {480}}}
        << QStringList{QStringLiteral(".CdControl.Correlation.Depth")} << false;
    const QString frequencies = QStringLiteral(".CdControl.Optimization.Frequencies");
    QTest::newRow("frequencies")
        << Requests{{frequencies, {0.5, 0.25}, 1}} << QStringList{frequencies} << false;
    QTest::newRow("frequencies, zones 10 to 14")
        << Requests{{frequencies, {0.5, 0.25}, 1}, {QStringLiteral(".NbrZones"), {14}}} << QStringList{frequencies}
        << true;
    // Zone centres moved by hand, then another zone or databox count: the start fits the mapping
    // again from the bump test, and the mapping in force is the one shown.
    const QString mapping = QStringLiteral(".CdControl.Mapping");
    QTest::newRow("mapping, zones 10 to 12")
        << Requests{{mapping, {12.5, 22.5}, 1}, {QStringLiteral(".NbrZones"), {12}}} << QStringList{mapping} << true;
    QTest::newRow("mapping, zones 10 to 6")
        << Requests{{mapping, {12.5, 22.5}, 1}, {QStringLiteral(".NbrZones"), {6}}} << QStringList{mapping} << true;
    QTest::newRow("mapping, databoxes 100 to 40")
        << Requests{{mapping, {12.5, 22.5}, 1}, {QStringLiteral(".NbrDataboxes"), {40}}} << QStringList{mapping}
        << true;
    QTest::newRow("frequencies, zones 10 to 4")
        << Requests{{frequencies, {0.5, 0.25}, 3}, {QStringLiteral(".NbrZones"), {4}}} << QStringList{frequencies}
        << true;
}

// What an operator set and the control took is what the next run starts with: the values the
// publications show before the unload are shown, and in force, after the next load on the same
// database, in whatever order they were written.
void TestCdRestarts::settingsInForceComeBack()
{
    QFETCH(Requests, requests);
    QFETCH(QStringList, settings);
    QFETCH(bool, countChanged);
    const QString name = QStringLiteral("settings_") + QString::fromLatin1(QTest::currentDataTag())
                                                           .replace(QLatin1Char(' '), QLatin1Char('_'))
                                                           .remove(QLatin1Char(','));
    loadOn(name);
    for (const auto& r : requests)
        QCOMPARE(request(r.first, r.second, r.third), 1);
    QList<QVariantList> before;
    for (const QString& setting : settings) {
        before << vlist(values(setting));
        runIn(plugin, [&] { QVERIFY2(sameValues(heldFor(in(), setting), before.last()), qPrintable(setting)); });
    }
    QPair<int, int> depths;
    runIn(plugin, [&] { depths = {in()->FilterDepthMinimum, in()->FilterDepthMaximum}; });
    unload();

    loadOn(name);
    runIn(plugin, [&] {
        QCOMPARE(in()->FilterDepthMinimum, depths.first);
        QCOMPARE(in()->FilterDepthMaximum, depths.second);
    });
    for (int i = 0; i < settings.size(); ++i) {
        const QVariantList shown = vlist(values(settings.at(i)));
        if (!countChanged)
            QVERIFY2(sameValues(shown, before.at(i)), qPrintable(settings.at(i)));
        runIn(plugin, [&] { QVERIFY2(sameValues(heldFor(in(), settings.at(i)), shown), qPrintable(settings.at(i))); });
    }
    runIn(plugin, [&] {
        // Each zone is manual for the impact exactly when its mode is.
        QCOMPARE(in()->ImpactZoneModes.size(), in()->ActuatorZoneMode.size());
        for (int i = 0; i < in()->ActuatorZoneMode.size(); ++i)
            QCOMPARE(in()->ImpactZoneModes.at(i), in()->ActuatorZoneMode.at(i) == 2);
        // And in local mode exactly when its mode, or the global one, is local.
        QCOMPARE(in()->ActuatorZoneInLocal.size(), in()->NbrZones);
        for (int i = 0; i < in()->NbrZones; ++i)
            QCOMPARE(bool(in()->ActuatorZoneInLocal.at(i)),
                     std::max(in()->ActuatorGlobalMode, in()->ActuatorZoneMode.value(i)) == 3);
    });
    QVariantList localHeld;
    runIn(plugin, [&] { localHeld = heldFor(in(), QStringLiteral(".Actuator.Zone.InLocal")); });
    QVERIFY(sameValues(vlist(values(QStringLiteral(".Actuator.Zone.InLocal"))), localHeld));
    // No real status comes in here, so the status words shown mark the zones in local as disabled.
    runIn(plugin, [&] { QVERIFY(in()->ActuatorNoRealFeedbacks); });
    const TarnVArray status = values(QStringLiteral(".Actuator.ZoneStatus"));
    QCOMPARE(status.size(), localHeld.size());
    for (int i = 0; i < status.size(); ++i)
        QCOMPARE(bool(status.at(i).toInt() & 0x001), localHeld.at(i).toBool());
    // The log kept its 480 lines of text over the restart, empty ones too, so that a window may
    // still write any of them.
    const TarnVArray history = values(QStringLiteral(".Alarms.History"));
    QCOMPARE(history.size(), 480);
    for (const QVariant& line : history)
        QCOMPARE(line.userType(), int(QMetaType::QString));
    QVERIFY(harness->requestUpdate(instanceName + QStringLiteral(".Alarms.History"),
                                   TarnVArray{QStringLiteral("noted")}, 479));
    QTRY_COMPARE_WITH_TIMEOUT(values(QStringLiteral(".Alarms.History")).value(479).toString(),
                              QStringLiteral("noted"), 30000);
    // The span in force is wider than the deadband.
    runIn(plugin, [&] {
        QVERIFY(in()->ActuatorPositionDeadband < in()->ActuatorPositionMaximum - in()->ActuatorPositionMinimum);
    });
    unload();
}

// A log whose lines were partly written by a window, with runs of equal lines: each new entry
// shifts every line down by one, which the next run reads back as it was shown.
void TestCdRestarts::logKeepsRepeatedLinesOverARestart()
{
    const QString name = QStringLiteral("log_repeated");
    const QString history = QStringLiteral(".Alarms.History");
    loadOn(name);
    TarnVArray lines;
    for (int i = 0; i < 480; ++i)
        lines << QString(i % 3 == 0 || i > 400 ? QStringLiteral("same") : QStringLiteral("line %1").arg(i));
    QVERIFY(harness->requestUpdate(instanceName + history, lines, 0));
    QTRY_COMPARE_WITH_TIMEOUT(vlist(values(history)), vlist(lines), 30000);
    runIn(plugin, [&] { in()->Log(QStringLiteral("^^^ noted ^^^")); });
    const QVariantList shifted = vlist(values(history));
    QCOMPARE(shifted.size(), 480);
    QVERIFY(shifted.at(0).toString().endsWith(QStringLiteral("^^^ noted ^^^")));
    QCOMPARE(shifted.mid(1), vlist(lines).mid(0, 479));
    unload();

    loadOn(name);
    const QVariantList restored = vlist(values(history));
    QCOMPARE(restored.size(), 480);
    // The shut-down and start-up lines come in front; the rest is what was shown, two further down.
    QVERIFY(restored.at(0).toString().contains(QStringLiteral("starting up")));
    QVERIFY(restored.at(1).toString().contains(QStringLiteral("shutting down")));
    QCOMPARE(restored.mid(2), shifted.mid(0, 478));
    unload();
}

void TestCdRestarts::linkedTargetLeftToItsSourceWhileTheTableChanges_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<int>("index");
    TarnVArray row;
    for (int i = 0; i < 10; ++i)
        row.append(QVariant(i % 2 ? 2.0 : -2.0));
    QTest::newRow("row in force written") << ".MappedTargetProfile.Array" << QVariant::fromValue(row) << 0;
    QTest::newRow("other row selected") << ".MappedTargetProfile.Index" << QVariant(2) << 0;
    QTest::newRow("target cleared") << ".MappedTargetProfile.Clear" << QVariant(true) << 0;
}

// A databox target an installer linked to another plug-in's publication (the mill's own target)
// follows that source while the control runs, too: a target table written, another row selected
// or the target cleared spreads nothing into it, which would go on to the source over its own
// target; the target in force stays the one the source gives and the publication shows.
void TestCdRestarts::linkedTargetLeftToItsSourceWhileTheTableChanges()
{
    QFETCH(QString, change);
    QFETCH(QVariant, value);
    QFETCH(int, index);
    const QString tag = dataTagAsName();
    const QString name = QStringLiteral("linked_run_") + tag;
    const QString database = harness->tempPath() + QStringLiteral("/%1.cdcontrol.db").arg(name);
    const QString source = QStringLiteral("mill_run_") + tag;
    loadOn(name);
    TarnVArray rows;
    for (int i = 0; i < 60; ++i)
        rows.append(QVariant(i >= 20 && i < 30 ? 1.0 + (i - 20) : 0.5));
    QCOMPARE(request(QStringLiteral(".MappedTargetProfile.Array"), rows), 1);
    unload();
    QVERIFY(tarl::test::linkRow(database, QStringLiteral(".CdControl.TargetProfile.Array"), source + QStringLiteral(".Value"), 0));
    tarl::test::FakeEntry entry;
    entry.name = QStringLiteral(".Value");
    entry.type = QVariant::Double;
    entry.columns = 100;
    for (int i = 0; i < 100; ++i)
        entry.values << 7.0;
    auto* mill = new tarl::test::FakePublisher({entry});
    mill->SetLocalPluginFileName(QStringLiteral("tarnfakepublisher.so"));
    const tarl::PLUGINID millId = harness->registerPlugin(mill, source);

    loadOn(name);
    QTRY_COMPARE_WITH_TIMEOUT(values(QStringLiteral(".CdControl.TargetProfile.Array")).value(99).toDouble(), 7.0,
                              30000);
    runIn(plugin, [] {});
    mill->settle(30000);
    mill->clearRequests();

    const TarnVArray given = value.canConvert<TarnVArray>() && value.userType() == qMetaTypeId<TarnVArray>()
                                 ? value.value<TarnVArray>()
                                 : TarnVArray{value};
    QCOMPARE(request(change, given, index), 1);
    runIn(plugin, [] {});
    mill->settle(30000);
    QVERIFY2(mill->requests().isEmpty(), "the spread table was written into the mill's target");
    QCOMPARE(mill->stored(QStringLiteral(".Value")).value(50).toDouble(), 7.0);
    QCOMPARE(values(QStringLiteral(".CdControl.TargetProfile.Array")).value(50).toDouble(), 7.0);
    QCOMPARE(inForce(in()->CdControlTargetProfileArray).value(50).toDouble(), 7.0);
    unload();
    harness->unload(millId);
}

void TestCdRestarts::storedRowSelectionNamingNoRow_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("selection");
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<QString>("typeName");
    QTest::addColumn<QString>("trigger"); // writes the engine's row into the table

    const QString targets = QStringLiteral(".MappedTargetProfile.Array");
    const QString targetRow = QStringLiteral(".MappedTargetProfile.Index");
    const QString sets = QStringLiteral(".Actuator.StoredSetpoint.Array");
    const QString setRow = QStringLiteral(".Actuator.StoredSetpoint.Index");
    const QString clear = QStringLiteral(".MappedTargetProfile.Clear");
    const QString save = QStringLiteral(".Actuator.StoredSetpoint.Save");
    QTest::newRow("target row past the table") << targets << targetRow << QVariant(9) << "int" << clear;
    QTest::newRow("target row below the table") << targets << targetRow << QVariant(-3) << "int" << clear;
    QTest::newRow("target row no number") << targets << targetRow << QVariant(QStringLiteral("x")) << "QString"
                                          << clear;
    QTest::newRow("setpoint set past the table") << sets << setRow << QVariant(7) << "int" << save;
    QTest::newRow("setpoint set below the table") << sets << setRow << QVariant(-1) << "int" << save;
}

// A row selection edited in the stored settings to a row the six-row table does not have: after
// the restart the selection in force and shown is a row of the table, and what the control then
// writes into the table (a cleared target, saved setpoints) lands in that row alone, the others
// keeping what they held.
void TestCdRestarts::storedRowSelectionNamingNoRow()
{
    QFETCH(QString, table);
    QFETCH(QString, selection);
    QFETCH(QVariant, stored);
    QFETCH(QString, typeName);
    QFETCH(QString, trigger);
    const QString name = QStringLiteral("rowsel_") +
                         dataTagAsName();
    const QString database = harness->tempPath() + QStringLiteral("/%1.cdcontrol.db").arg(name);
    loadOn(name);
    TarnVArray rows;
    for (int i = 0; i < 60; ++i)
        rows.append(QVariant(100.0 + i));
    QCOMPARE(request(table, rows), 1);
    QCOMPARE(request(selection, TarnVArray{3}), 1);
    unload();
    QVERIFY(tarl::test::storeSetting(database, selection, {stored}, typeName));

    loadOn(name);
    const int shown = value(selection).toInt();
    int held = -1;
    runIn(plugin, [&] {
        held = selection.startsWith(QStringLiteral(".Mapped")) ? in()->MappedTargetProfileIndex
                                                               : in()->ActuatorStoredSetpointIndex;
    });
    QVERIFY2(held >= 0 && held < 6, qPrintable(QString::number(held)));
    QCOMPARE(shown, held);
    QCOMPARE(request(QStringLiteral(".Actuator.GlobalMode"), TarnVArray{2}), 1);
    QCOMPARE(request(trigger, TarnVArray{true}), 1);
    const QVariantList after = vlist(values(table));
    QCOMPARE(after.size(), 60);
    // The selected row took the control's row: the cleared target, or the setpoints in force.
    const QVariantList written = selection.startsWith(QStringLiteral(".Mapped"))
                                     ? QVariantList{0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0}
                                     : vlist(values(QStringLiteral(".Actuator.Setpoint.Array")));
    QCOMPARE(written.size(), 10);
    for (int i = 0; i < 60; ++i)
        QCOMPARE(after.at(i).toDouble(), i / 10 == held ? written.at(i % 10).toDouble() : 100.0 + i);
    unload();
}

// A long run of edits by windows and peers: settings, machine inputs and grade selections written
// with values in and out of range, of other types or none; grade model rows edited; the zone,
// databox and grade entry counts changed; the control restarted every forty edits. After every
// edit and every restart each publication shows the value the engine works with, never one it
// refused or one it no longer holds; over a restart without a count change the values in force
// come back. The run is the same at every start (a fixed seed).
void TestCdRestarts::settingsShownInForceThroughEditsAndRestarts()
{
    const QString name = QStringLiteral("edited");
    const QString database = harness->tempPath() + QStringLiteral("/edited.cdcontrol.db");
    load(name, database);
    QVERIFY(in());
    stopCycles();
    using Field = double (*)(const CdControlInstance*);
    const QList<QPair<QString, Field>> settings = {
        {".VerboseLevel", [](const CdControlInstance* c) { return double(c->VerboseLevel); }},
        {".Machine.WebLength", [](const CdControlInstance* c) { return c->MachineWebLength; }},
        {".Machine.FlowRatio.CalcMode", [](const CdControlInstance* c) { return double(c->MachineFlowRatioCalcMode); }},
        {".Machine.FlowRatio.Reference", [](const CdControlInstance* c) { return c->MachineFlowRatioReference; }},
        {".BumpTest.ZoneLow", [](const CdControlInstance* c) { return double(c->BumpTestZoneLow); }},
        {".BumpTest.ZoneHigh", [](const CdControlInstance* c) { return double(c->BumpTestZoneHigh); }},
        {".BumpTest.DataboxLow", [](const CdControlInstance* c) { return c->BumpTestDataboxLow; }},
        {".BumpTest.DataboxHigh", [](const CdControlInstance* c) { return c->BumpTestDataboxHigh; }},
        {".Actuator.RelativeGain", [](const CdControlInstance* c) { return c->ActuatorRelativeGain; }},
        {".Actuator.GainReference", [](const CdControlInstance* c) { return c->ActuatorGainReference; }},
        {".Actuator.Response.Width", [](const CdControlInstance* c) { return c->ActuatorResponseWidth; }},
        {".Actuator.Response.Mode", [](const CdControlInstance* c) { return c->ActuatorResponseMode; }},
        {".Actuator.PhysicalWidth", [](const CdControlInstance* c) { return c->ActuatorPhysicalWidth; }},
        {".Databox.PhysicalWidth", [](const CdControlInstance* c) { return c->DataboxPhysicalWidth; }},
        {".EdgeZone.WidthPercent", [](const CdControlInstance* c) { return c->EdgeZoneWidthPercent; }},
        {".EdgeZone.NbrPerSide", [](const CdControlInstance* c) { return double(c->EdgeZoneNbrPerSide); }},
        {".Shrinkage.Order", [](const CdControlInstance* c) { return double(c->ShrinkageOrder); }},
        {".Shrinkage.Edges", [](const CdControlInstance* c) { return c->ShrinkageEdges; }},
        {".Machine.ReelSpeed", [](const CdControlInstance* c) { return c->MachineReelSpeed; }},
        {".Machine.ReelMaxScans", [](const CdControlInstance* c) { return double(c->MachineReelMaxScans); }},
        {".Machine.ReelMinScans", [](const CdControlInstance* c) { return double(c->MachineReelMinScans); }},
        {".Actuator.StoredSetpoint.Index", [](const CdControlInstance* c) { return double(c->ActuatorStoredSetpointIndex); }},
        {".Grade.GeneralIndex", [](const CdControlInstance* c) { return double(c->GradeGeneralIndex); }},
        {".Grade.ResponseIndex", [](const CdControlInstance* c) { return double(c->GradeResponseIndex); }},
        {".Grade.MappingIndex", [](const CdControlInstance* c) { return double(c->GradeMappingIndex); }},
    };
    const QVariantList pool = {0, 1, 2, 3, 5, 9, 10, 11, 20, 50, 99, 100, 101, 480, 1000, 1001, -1, 0.5, 2.5, 7.25,
                               QStringLiteral("12"), QStringLiteral("x"), QString(), QVariant(), true, false,
                               std::numeric_limits<double>::quiet_NaN(), 1e300, -3.5, QVariant(quint64(5)), 150.0,
                               45.0, 3.0};
    QCOMPARE(request(QStringLiteral(".NbrGradeModels"), TarnVArray{3, 3, 3}), 1);
    QCOMPARE(request(QStringLiteral(".Grade.EnableModels"), TarnVArray{true, true, true}), 1);

    quint32 seed = 12345;
    auto pick = [&](int n) {
        seed = seed * 1103515245u + 12345u;
        return int((seed >> 8) % quint32(n));
    };
    auto inForce = [&] {
        QList<double> held;
        runIn(plugin, [&] {
            for (const auto& s : settings)
                held << s.second(in());
        });
        return held;
    };
    auto counts = [&] {
        QList<int> c;
        runIn(plugin, [&] { c << in()->NbrZones << in()->NbrDataboxes << in()->NbrGradeEntries; });
        return c;
    };
    auto shownInForce = [&](const QString& when) {
        const QList<double> held = inForce();
        for (int i = 0; i < settings.size(); ++i) {
            const QVariant shown = value(settings.at(i).first);
            bool number = false;
            const double v = shown.toDouble(&number);
            QVERIFY2(number && v == held.at(i),
                     qPrintable(QStringLiteral("%1: %2 shows %3, %4 is in force")
                                    .arg(when, settings.at(i).first, shown.toString(), QString::number(held.at(i)))));
        }
    };

    const char* const firstSettings[] = {".NbrZones", ".NbrDataboxes", ".NbrGradeEntries"};
    const int newCounts[] = {2, 3, 5, 10, 30, 11, 200, 480, 1};
    const char* const models[] = {".Grade.GeneralModel", ".Grade.ResponseModel", ".Grade.MappingModel"};
    for (int step = 0; step < 400; ++step) {
        const QString when = QStringLiteral("edit %1").arg(step);
        if (pick(10) == 0) {
            QVERIFY(request(QLatin1String(firstSettings[pick(3)]), TarnVArray{newCounts[pick(9)]}) >= 0);
        } else if (pick(8) == 0) {
            TarnVArray row;
            for (int i = 1 + pick(6); i > 0; --i)
                row.append(pool.at(pick(pool.size())));
            QVERIFY(request(QLatin1String(models[pick(3)]), row, pick(12)) >= 0);
        } else {
            const auto& s = settings.at(pick(settings.size()));
            QVERIFY2(request(s.first, TarnVArray{pool.at(pick(pool.size()))}) >= 0, qPrintable(when));
        }
        shownInForce(when);
        if (step % 40 != 39)
            continue;
        const QList<double> before = inForce();
        const QList<int> countsBefore = counts();
        unload();
        load(name, database);
        QVERIFY(in());
        shownInForce(QStringLiteral("restart after edit %1").arg(step));
        if (counts() == countsBefore)
            QCOMPARE(inForce(), before);
    }
    unload();
}

// Target rows edited from outside while another row is in force, a span of the active row with a
// value that is no number, the clear trigger written twice, another row selected by a window and
// a restart: each row keeps what was written into it, the active target is always the selected
// row, and after the restart the same row is in force with the same databox target.
void TestCdRestarts::targetRowsThroughOutsideEditsTriggersAndARestart()
{
    const QString name = QStringLiteral("target_rows");
    const QString table = QStringLiteral(".MappedTargetProfile.Array");
    const QString target = QStringLiteral(".CdControl.TargetProfile.Array");
    loadOn(name);
    const int zones = in()->NbrZones;
    QVERIFY(zones > 4);
    TarnVArray rows;
    for (int i = 0; i < 6 * zones; ++i) {
        const int row = i / zones;
        rows.append(QVariant(row == 1 ? 0.5 * (i % zones) : row == 4 ? 2.0 : 0.0));
    }
    QCOMPARE(request(table, rows), 1);
    QCOMPARE(request(QStringLiteral(".MappedTargetProfile.Index"), TarnVArray{4}), 1);
    QCOMPARE(inForce(in()->MappedTargetProfileArray), vlist(rows).mid(4 * zones, zones));
    const QVariantList targetOfRow4 = vlist(values(target));
    QVERIFY(targetOfRow4.value(50).toDouble() != 0.0);

    // Another plug-in edits row 1 while row 4 is in force: the table takes it, the target stays.
    QCOMPARE(request(table, TarnVArray{7.0, 8.0}, zones + 2), 1);
    QCOMPARE(values(table).value(zones + 2).toDouble(), 7.0);
    QCOMPARE(values(table).value(zones + 3).toDouble(), 8.0);
    QCOMPARE(inForce(in()->MappedTargetProfileArray), vlist(rows).mid(4 * zones, zones));
    QCOMPARE(vlist(values(target)), targetOfRow4);

    // A span of row 4 with a value that is no number: the number is taken, the other element keeps
    // its target, in the control and in the table.
    write(table, TarnVArray{3.0, std::numeric_limits<double>::quiet_NaN()}, 4 * zones);
    QCOMPARE(inForce(in()->MappedTargetProfileArray).value(0).toDouble(), 3.0);
    QCOMPARE(inForce(in()->MappedTargetProfileArray).value(1).toDouble(), 2.0);
    QCOMPARE(values(table).value(4 * zones).toDouble(), 3.0);
    QCOMPARE(values(table).value(4 * zones + 1).toDouble(), 2.0);

    // Cleared twice: row 4 holds no target, the other rows are as they were.
    QCOMPARE(request(QStringLiteral(".MappedTargetProfile.Clear"), TarnVArray{true}), 1);
    QCOMPARE(request(QStringLiteral(".MappedTargetProfile.Clear"), TarnVArray{true}), 1);
    const QVariantList cleared = vlist(values(table));
    for (int z = 0; z < zones; ++z)
        QCOMPARE(cleared.value(4 * zones + z).toDouble(), 0.0);
    QCOMPARE(cleared.value(zones + 2).toDouble(), 7.0);
    QCOMPARE(cleared.value(zones + 1).toDouble(), 0.5);
    for (const QVariant& v : values(target))
        QCOMPARE(v.toDouble(), 0.0);

    // Row 1 selected: the edited row is in force.
    QCOMPARE(request(QStringLiteral(".MappedTargetProfile.Index"), TarnVArray{1}), 1);
    const QVariantList row1 = cleared.mid(zones, zones);
    QCOMPARE(inForce(in()->MappedTargetProfileArray), row1);
    const QVariantList targetOfRow1 = vlist(values(target));
    QVERIFY(targetOfRow1 != targetOfRow4);
    unload();

    loadOn(name);
    QCOMPARE(value(QStringLiteral(".MappedTargetProfile.Index")).toInt(), 1);
    QCOMPARE(vlist(values(table)), cleared);
    QCOMPARE(inForce(in()->MappedTargetProfileArray), row1);
    QCOMPARE(vlist(values(target)), targetOfRow1);
    QCOMPARE(inForce(in()->CdControlTargetProfileArray), targetOfRow1);
    unload();
}

// The filter settings changed in manual mode, a value that is no number in between, the mode back
// to auto, the settings changed again and a restart: the bounds of the filter depth, the depth in
// use and the count to the next action always follow the settings in force, the publications show
// those settings, and the restart derives the same bounds from them.
void TestCdRestarts::filterBoundsThroughModeChangesAndARestart()
{
    const QString name = QStringLiteral("filter_bounds");
    const QString parameter = QStringLiteral(".FilteredProfile.Parameter");
    const QString adaption = QStringLiteral(".FilteredProfile.Adaption");
    const QString counter = QStringLiteral(".CdControl.Counter");
    loadOn(name);
    auto bounds = [&] {
        QVector<int> b;
        runIn(plugin, [&] {
            b = {in()->FilterDepthMinimum, in()->FilterDepthMaximum, in()->FilterDepth, in()->ControlCounter};
        });
        return b;
    };

    QCOMPARE(request(QStringLiteral(".Actuator.GlobalMode"), TarnVArray{2}), 1);
    QCOMPARE(request(parameter, TarnVArray{6.0}), 1);
    QCOMPARE(request(adaption, TarnVArray{4.0}), 1);
    // An adaption below the new minimum is raised to it, and shown so.
    QCOMPARE(value(adaption).toDouble(), 6.0);
    QCOMPARE(bounds(), (QVector<int>{6, 6, 6, 0}));
    QCOMPARE(value(counter).toInt(), 0);
    write(adaption, std::numeric_limits<double>::quiet_NaN());
    QCOMPARE(value(adaption).toDouble(), 6.0);
    QCOMPARE(bounds(), (QVector<int>{6, 6, 6, 0}));

    QCOMPARE(request(QStringLiteral(".Actuator.GlobalMode"), TarnVArray{0}), 1);
    QCOMPARE(bounds().value(3), 6);
    QCOMPARE(request(adaption, TarnVArray{10.0}), 1);
    QCOMPARE(bounds(), (QVector<int>{6, 10, 6, 6}));
    QCOMPARE(request(parameter, TarnVArray{0.2}), 1);
    QCOMPARE(bounds(), (QVector<int>{4, 10, 4, 4}));
    QCOMPARE(value(counter).toInt(), 4);
    QCOMPARE(value(parameter).toDouble(), 0.2);
    QCOMPARE(value(adaption).toDouble(), 10.0);
    unload();

    loadOn(name);
    QCOMPARE(value(parameter).toDouble(), 0.2);
    QCOMPARE(value(adaption).toDouble(), 10.0);
    QCOMPARE(bounds().mid(0, 3), (QVector<int>{4, 10, 4}));
    unload();
}

// The scanner checks, the simulation, the actuator limits and the modes written by windows and
// other plug-ins in any order, with numbers out of range, fractions, texts, switches, NaN and
// values beyond an int among them, zone modes written in blocks at any index, the zone and
// databox counts changed and the control restarted on its store now and then. After every edit
// each setting shows the value in force, the position limits keep their order with the deadband
// inside the actuator range, every zone mode is one of the four and the impact system's manual
// flag follows it; after every restart with the same counts the same values are in force.
void TestCdRestarts::limitsSimulationAndModesThroughEditsAndRestarts()
{
    const QString name = QStringLiteral("limits");
    const QString database = harness->tempPath() + QStringLiteral("/limits.cdcontrol.db");
    load(name, database);
    QVERIFY(in());
    stopCycles();
    using Field = double (*)(const CdControlInstance*);
    const QList<QPair<QString, Field>> settings = {
        {".Scanner.Profile.Timeout", [](const CdControlInstance* c) { return c->scannerProfileTimeout(); }},
        {".Scanner.Profile.Maximum", [](const CdControlInstance* c) { return c->ScannerProfileMaximum; }},
        {".Scanner.Profile.Minimum", [](const CdControlInstance* c) { return c->ScannerProfileMinimum; }},
        {".Scanner.Profile.Max2Sigma", [](const CdControlInstance* c) { return c->ScannerProfileMax2Sigma; }},
        {".Scanner.Profile.MinWidth", [](const CdControlInstance* c) { return c->ScannerProfileMinWidth; }},
        {".Scanner.Profile.EdgeLimit", [](const CdControlInstance* c) { return c->ScannerProfileEdgeLimit; }},
        {".Scanner.Profile.Reversed", [](const CdControlInstance* c) { return double(c->ScannerProfileReversed); }},
        {".Scanner.Profile.Mixing",
         [](const CdControlInstance* c) { return tarl::algo::vmath::Round(c->ScannerProfileMixing * 100.0, 9); }},
        {".Simulation.ProfileAverage", [](const CdControlInstance* c) { return c->SimulationProfileAverage; }},
        {".Simulation.EdgeDataboxes", [](const CdControlInstance* c) { return double(c->SimulationEdgeDataboxes); }},
        {".Simulation.RandomNoise", [](const CdControlInstance* c) { return c->SimulationRandomNoise; }},
        {".Simulation.RandomWalk", [](const CdControlInstance* c) { return c->SimulationRandomWalk; }},
        {".Simulation.RandomBump", [](const CdControlInstance* c) { return c->SimulationRandomBump; }},
        {".Simulation.LowerOffset", [](const CdControlInstance* c) { return c->SimulationLowerOffset; }},
        {".Simulation.UpperOffset", [](const CdControlInstance* c) { return c->SimulationUpperOffset; }},
        {".Actuator.Position.Maximum", [](const CdControlInstance* c) { return c->ActuatorPositionMaximum; }},
        {".Actuator.Position.Minimum", [](const CdControlInstance* c) { return c->ActuatorPositionMinimum; }},
        {".CdControl.Position.Maximum", [](const CdControlInstance* c) { return c->CdControlPositionMaximum; }},
        {".CdControl.Position.Minimum", [](const CdControlInstance* c) { return c->CdControlPositionMinimum; }},
        {".CdControl.Position.Average", [](const CdControlInstance* c) { return c->CdControlPositionAverage; }},
        {".Actuator.Position.Deadband", [](const CdControlInstance* c) { return c->ActuatorPositionDeadband; }},
        {".Actuator.Difference.Maximum", [](const CdControlInstance* c) { return c->ActuatorDifferenceMaximum; }},
        {".Actuator.Bending.Maximum", [](const CdControlInstance* c) { return c->ActuatorBendingMaximum; }},
        {".Actuator.Stepping.Maximum", [](const CdControlInstance* c) { return c->ActuatorSteppingMaximum; }},
        {".Actuator.OffsheetZones.Mode", [](const CdControlInstance* c) { return double(c->ActuatorOffsheetZonesMode); }},
        {".Actuator.AccelerationMode", [](const CdControlInstance* c) { return double(c->ActuatorAccelerationMode); }},
        {".Actuator.NoRealFeedbacks", [](const CdControlInstance* c) { return double(c->ActuatorNoRealFeedbacks); }},
        {".Actuator.NoRealStatus", [](const CdControlInstance* c) { return double(c->ActuatorNoRealStatus); }},
        {".Actuator.WaitForPositioned", [](const CdControlInstance* c) { return double(c->ActuatorWaitForPositioned); }},
        {".Actuator.TimeConstant", [](const CdControlInstance* c) { return c->ActuatorTimeConstant; }},
        {".Actuator.StepsForFullRange", [](const CdControlInstance* c) { return double(c->ActuatorStepsForFullRange); }},
        {".Actuator.GlobalMode", [](const CdControlInstance* c) { return double(c->ActuatorGlobalMode); }},
        {".CdControl.Profile.Mode", [](const CdControlInstance* c) { return double(c->CdControlProfileMode); }},
    };
    const QVariantList pool = {0, 1, 2, 3, 4, 5, 7, 10, 20, 30, 40, 50, 99, 100, 101, 600, 601, 1000, 1001, 2000,
                               10000, 10001, 100001, 100002, -1, -5, -10, -10.5, -20, -1000, -2000, -10000, -10001,
                               0.5, 2.5, 9.99, 7.25, QStringLiteral("12"), QStringLiteral("x"), QString(), QVariant(),
                               true, false, std::numeric_limits<double>::quiet_NaN(),
                               std::numeric_limits<double>::infinity(), 1e300, -1e300,
                               QVariant(qint64(std::numeric_limits<int>::max()) + 1),
                               QVariant(std::numeric_limits<int>::min()), QVariant(quint64(5))};

    quint32 seed = 20261218;
    auto pick = [&](int n) {
        seed = seed * 1103515245u + 12345u;
        return int((seed >> 8) % quint32(n));
    };
    auto inForce = [&] {
        QList<double> held;
        runIn(plugin, [&] {
            for (const auto& s : settings)
                held << s.second(in());
        });
        return held;
    };
    auto zoneModes = [&] {
        QList<int> modes;
        runIn(plugin, [&] {
            for (int m : in()->ActuatorZoneMode)
                modes << m;
        });
        return modes;
    };
    auto counts = [&] {
        QList<int> c;
        runIn(plugin, [&] { c << in()->NbrZones << in()->NbrDataboxes; });
        return c;
    };
    auto shownInForce = [&](const QString& when) {
        const QList<double> held = inForce();
        for (int i = 0; i < settings.size(); ++i) {
            const QVariant shown = value(settings.at(i).first);
            bool number = false;
            const double v = shown.toDouble(&number);
            QVERIFY2(number && v == held.at(i),
                     qPrintable(QStringLiteral("%1: %2 shows %3, %4 is in force")
                                    .arg(when, settings.at(i).first, shown.toString(), QString::number(held.at(i)))));
        }
        double actuatorMinimum = 0, actuatorMaximum = 0, cdMinimum = 0, cdAverage = 0, cdMaximum = 0, deadband = 0;
        cdcontrol::BoolArray impact;
        int zones = 0;
        runIn(plugin, [&] {
            actuatorMinimum = in()->ActuatorPositionMinimum;
            actuatorMaximum = in()->ActuatorPositionMaximum;
            cdMinimum = in()->CdControlPositionMinimum;
            cdAverage = in()->CdControlPositionAverage;
            cdMaximum = in()->CdControlPositionMaximum;
            deadband = in()->ActuatorPositionDeadband;
            impact = in()->ImpactZoneModes;
            zones = in()->NbrZones;
        });
        QVERIFY2(actuatorMinimum <= cdMinimum && cdMinimum <= cdAverage && cdAverage <= cdMaximum &&
                     cdMaximum <= actuatorMaximum && deadband < actuatorMaximum - actuatorMinimum,
                 qPrintable(QStringLiteral("%1: positions %2 %3 %4 %5 %6, deadband %7")
                                .arg(when)
                                .arg(actuatorMinimum)
                                .arg(cdMinimum)
                                .arg(cdAverage)
                                .arg(cdMaximum)
                                .arg(actuatorMaximum)
                                .arg(deadband)));
        const QList<int> modes = zoneModes();
        const TarnVArray shownModes = values(QStringLiteral(".Actuator.ZoneMode"));
        const TarnVArray shownImpact = values(QStringLiteral(".Impact.ZoneModes"));
        QCOMPARE(modes.size(), zones);
        QCOMPARE(impact.size(), zones);
        QCOMPARE(shownModes.size(), zones);
        QCOMPARE(shownImpact.size(), zones);
        for (int z = 0; z < zones; ++z) {
            const QString zone = QStringLiteral("%1: zone %2 mode %3 shown %4 impact %5 shown %6")
                                     .arg(when)
                                     .arg(z + 1)
                                     .arg(modes.at(z))
                                     .arg(shownModes.at(z).toString())
                                     .arg(impact.at(z))
                                     .arg(shownImpact.at(z).toString());
            QVERIFY2(modes.at(z) >= 0 && modes.at(z) <= 3 && shownModes.at(z) == QVariant(modes.at(z)) &&
                         impact.at(z) == (modes.at(z) == 2) && shownImpact.at(z) == QVariant(impact.at(z)),
                     qPrintable(zone));
        }
    };

    const int newCounts[] = {2, 3, 5, 10, 11, 30};
    for (int step = 0; step < 300; ++step) {
        const QString when = QStringLiteral("edit %1").arg(step);
        if (pick(12) == 0) {
            const char* count = pick(2) ? ".NbrZones" : ".NbrDataboxes";
            QVERIFY(request(QLatin1String(count), TarnVArray{newCounts[pick(6)]}) >= 0);
        } else if (pick(5) == 0) {
            TarnVArray block;
            for (int i = 1 + pick(4); i > 0; --i)
                block.append(pick(3) ? QVariant(pick(5) - 1) : pool.at(pick(pool.size())));
            QVERIFY2(request(QStringLiteral(".Actuator.ZoneMode"), block, pick(12) - 1) >= 0, qPrintable(when));
        } else {
            const auto& s = settings.at(pick(settings.size()));
            QVERIFY2(request(s.first, TarnVArray{pool.at(pick(pool.size()))}) >= 0, qPrintable(when));
        }
        shownInForce(when);
        if (QTest::currentTestFailed())
            return;
        if (step % 50 != 49)
            continue;
        QList<double> before = inForce();
        const QList<int> modesBefore = zoneModes();
        const QList<int> countsBefore = counts();
        unload();
        load(name, database);
        QVERIFY(in());
        const QString restarted = QStringLiteral("restart after edit %1").arg(step);
        shownInForce(restarted);
        if (QTest::currentTestFailed())
            return;
        if (counts() != countsBefore)
            continue;
        // The simulation offsets are not kept: every start begins at 0.
        for (const char* offset : {".Simulation.LowerOffset", ".Simulation.UpperOffset"})
            for (int i = 0; i < settings.size(); ++i)
                if (settings.at(i).first == QLatin1String(offset))
                    before[i] = 0.0;
        QCOMPARE(inForce(), before);
        QCOMPARE(zoneModes(), modesBefore);
    }
    unload();
}

// A target row kept from the last run, and the operator samples before the first scan of this
// run: there is no profile to take, so the kept target stays in force, in the table and over the
// next restart. The first scan's shape is then what a sample takes.
void TestCdRestarts::sampleWithNoProfileYetAfterARestart()
{
    const QString name = QStringLiteral("early_sample");
    const QString table = QStringLiteral(".MappedTargetProfile.Array");
    const QString target = QStringLiteral(".CdControl.TargetProfile.Array");
    const QString sample = QStringLiteral(".MappedTargetProfile.Sample");
    loadOn(name);
    const int zones = in()->NbrZones;
    TarnVArray row;
    for (int z = 0; z < zones; ++z)
        row.append(QVariant(0.25 * (z - zones / 2)));
    QCOMPARE(request(table, row), 1);
    const QVariantList tableKept = vlist(values(table));
    const QVariantList targetKept = vlist(values(target));
    QVERIFY(targetKept.value(50).toDouble() != 0.0);
    unload();

    loadOn(name);
    QCOMPARE(vlist(values(table)), tableKept);
    QCOMPARE(request(sample, TarnVArray{true}), 1);
    QCOMPARE(vlist(values(table)), tableKept);
    QCOMPARE(vlist(values(target)), targetKept);
    QCOMPARE(inForce(in()->MappedTargetProfileArray), vlist(row));
    QCOMPARE(inForce(in()->CdControlTargetProfileArray), targetKept);
    unload();

    loadOn(name);
    QCOMPARE(vlist(values(table)), tableKept);
    QCOMPARE(vlist(values(target)), targetKept);
    // With a scan in, the sample takes its shape: a tilted profile gives a tilted target.
    TarnVArray profile;
    for (int i = 0; i < in()->NbrDataboxes; ++i)
        profile.append(QVariant(45.0 + 0.05 * i));
    QCOMPARE(request(QStringLiteral(".FilteredProfile.Array"), profile), 1);
    QCOMPARE(request(sample, TarnVArray{true}), 1);
    const QVariantList sampled = vlist(values(table)).mid(0, zones);
    QVERIFY(sampled != vlist(row));
    // (The outermost zones lie beyond the response's coverage and take no target.)
    for (int z = 2; z < zones - 1; ++z)
        QVERIFY2(sampled.at(z - 1).toDouble() < sampled.at(z).toDouble(),
                 qPrintable(QVariant(sampled).toStringList().join(QLatin1Char(' '))));
    unload();
}

QTEST_MAIN(TestCdRestarts)
#include "tst_cdrestarts.moc"
