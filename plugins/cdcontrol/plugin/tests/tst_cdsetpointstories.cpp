// Stories of an in-process CD control instance around its actuator setpoints: the actuator range
// changed while setpoints are held, the control's own position changes next to an operator's
// setpoints, and what of it comes back after a restart.

#include "cdplugintestfixture.h"
#include "algo/profilestatistics.h"
#include "linkedrow.h"
#include "storedsetting.h"

#include <QTest>

using namespace cdtest;

class TestCdSetpointStories : public QObject, private PluginFixture {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void setpointsFollowANarrowedRange_data();
    void setpointsFollowANarrowedRange();
    void storedSetpointsBeyondTheStoredRange();
    void statisticsWrittenFromOutside_data();
    void statisticsWrittenFromOutside();
    void savedSetOverARestart_data();
    void savedSetOverARestart();
    void integratingStepsWithinTheRangeInForce();
    void bumpTestOverACountChange_data();
    void bumpTestOverACountChange();
    void mappingOverARestart_data();
    void mappingOverARestart();
    void slowActuatorsWhileTheirDriverIsGoneAndBack();
    void storedSetOverOutsideWritesAndARestart_data();
    void storedSetOverOutsideWritesAndARestart();
    void impactZonesThroughMovesAndARestart();
    void zoneHeldByItsDriverThroughMoves();
    void positionsHandedOverByALinkedDriver_data();
    void positionsHandedOverByALinkedDriver();
    void statusHandedOverByALinkedDriver_data();
    void statusHandedOverByALinkedDriver();
    void modesHandedOverByALinkedSource_data();
    void modesHandedOverByALinkedSource();
};

void TestCdSetpointStories::initTestCase()
{
    harness = std::make_unique<PlatformHarness>();
}

void TestCdSetpointStories::cleanupTestCase()
{
    harness.reset();
}

void TestCdSetpointStories::setpointsFollowANarrowedRange_data()
{
    QTest::addColumn<QString>("limit");
    QTest::addColumn<double>("narrowed");
    QTest::addColumn<double>("held");
    QTest::newRow("maximum 2000 to 1000") << QStringLiteral(".Actuator.Position.Maximum") << 1000.0 << 1500.0;
    QTest::newRow("minimum -2000 to -1000") << QStringLiteral(".Actuator.Position.Minimum") << -1000.0 << -1500.0;
}

// A range narrowed while the control runs holds every setpoint at once, not only those written
// afterwards: a setpoint left beyond it would be shown and worked with (statistics, the next
// integrating step) while no actuator may go there, and a restart would clamp it silently.
void TestCdSetpointStories::setpointsFollowANarrowedRange()
{
    QFETCH(QString, limit);
    QFETCH(double, narrowed);
    QFETCH(double, held);
    const QString name = QStringLiteral("narrowed_") +
                         dataTagAsName();
    const QString setpoints = QStringLiteral(".Actuator.Setpoint.Array");
    loadOn(name);
    QCOMPARE(request(QStringLiteral(".Actuator.GlobalMode"), TarnVArray{2}), 1);
    QCOMPARE(request(setpoints, varray({held, 12.5}), 3), 1);
    QCOMPARE(values(setpoints).value(3).toDouble(), held);

    QCOMPARE(request(limit, TarnVArray{narrowed}), 1);
    QCOMPARE(value(limit).toDouble(), narrowed);
    const QVariantList shown = vlist(values(setpoints));
    QCOMPARE(shown.value(3).toDouble(), narrowed);
    QCOMPARE(shown.value(4).toDouble(), 12.5);
    QCOMPARE(inForce(in()->ActuatorSetpointArray), shown);
    // The statistics are those of the setpoints in force.
    double extreme = 0.0;
    runIn(plugin, [&] {
        using Row = tarl::ProfileStatistics;
        extreme = in()->ActuatorSetpointStats.value(narrowed > 0 ? Row::Maximum : Row::Minimum);
    });
    QCOMPARE(extreme, narrowed);
    unload();

    loadOn(name);
    QCOMPARE(value(limit).toDouble(), narrowed);
    QCOMPARE(vlist(values(setpoints)), shown);
    QCOMPARE(inForce(in()->ActuatorSetpointArray), shown);
    unload();
}

// Setpoints kept beyond the range kept with them (stored by another tool, or by a run that held
// them there) start inside it, shown as they are in force.
void TestCdSetpointStories::storedSetpointsBeyondTheStoredRange()
{
    const QString name = QStringLiteral("stored_beyond");
    const QString database = harness->tempPath() + QStringLiteral("/%1.cdcontrol.db").arg(name);
    const QString setpoints = QStringLiteral(".Actuator.Setpoint.Array");
    loadOn(name);
    const int zones = in()->NbrZones;
    unload();
    QVariantList stored;
    for (int i = 0; i < zones; ++i)
        stored << (i == 2 ? 1500.0 : i == 3 ? -1800.0 : 10.0 * i);
    QVERIFY(tarl::test::storeSetting(database, setpoints, stored, QStringLiteral("double")));
    QVERIFY(tarl::test::storeSetting(database, QStringLiteral(".Actuator.Position.Maximum"), {1000.0},
                                     QStringLiteral("double")));
    QVERIFY(tarl::test::storeSetting(database, QStringLiteral(".Actuator.Position.Minimum"), {-1000.0},
                                     QStringLiteral("double")));

    loadOn(name);
    QCOMPARE(in()->ActuatorPositionMaximum, 1000.0);
    QVariantList expected = stored;
    expected[2] = 1000.0;
    expected[3] = -1000.0;
    QCOMPARE(vlist(values(setpoints)), expected);
    QCOMPARE(inForce(in()->ActuatorSetpointArray), expected);
    unload();
}

void TestCdSetpointStories::statisticsWrittenFromOutside_data()
{
    QTest::addColumn<QString>("statistics");
    QTest::addColumn<QString>("array");
    QTest::addColumn<TarnVArray>("update");
    QTest::newRow("setpoints") << ".Actuator.Setpoint.Stats" << ".Actuator.Setpoint.Array" << varray({0.0});
    QTest::newRow("real setpoints") << ".Actuator.SetpointReal.Stats" << ".Actuator.SetpointReal.Array"
                                    << varray({0.0});
    QTest::newRow("real feedbacks") << ".Actuator.FeedbackReal.Stats" << ".Actuator.FeedbackReal.Array"
                                    << varray({0.0});
    QTest::newRow("stored set") << ".Actuator.StoredSetpoint.Stats" << ".Actuator.StoredSetpoint.Index"
                                << varray({0});
}

// Statistics are the plug-in's own: one written by a window stands only until the array they are
// taken of is checked again, which shows them as worked out, also where they came out the same.
void TestCdSetpointStories::statisticsWrittenFromOutside()
{
    QFETCH(QString, statistics);
    QFETCH(QString, array);
    QFETCH(TarnVArray, update);
    loadOn(QStringLiteral("statistics_") +
           dataTagAsName());
    QCOMPARE(request(array, update), 1);
    const QVariantList before = vlist(values(statistics));
    QVERIFY(before.size() > 4);
    QCOMPARE(request(statistics, TarnVArray{QVariant(99.5), QVariant(-99.5)}, 2), 1);
    QCOMPARE(request(array, update), 1);
    const QVariantList shown = vlist(values(statistics));
    // Rows up to the two sigma; the times they were taken at move on.
    QCOMPARE(shown.mid(0, 9), before.mid(0, 9));
    unload();
}

void TestCdSetpointStories::savedSetOverARestart_data()
{
    QTest::addColumn<int>("zones");
    QTest::newRow("same zones") << 10;
    QTest::newRow("zones 10 to 12") << 12;
    QTest::newRow("zones 10 to 8") << 8;
}

// Setpoints saved into a set other than the first, another set selected and the first again: the
// set in force is always the one the table shows in the selected row, in this run and the next,
// also when the zone count changed in between.
void TestCdSetpointStories::savedSetOverARestart()
{
    QFETCH(int, zones);
    const QString name = QStringLiteral("saved_") +
                         dataTagAsName();
    const QString table = QStringLiteral(".Actuator.StoredSetpoint.Array");
    const QString index = QStringLiteral(".Actuator.StoredSetpoint.Index");
    const QString setpoints = QStringLiteral(".Actuator.Setpoint.Array");
    loadOn(name);
    QCOMPARE(request(QStringLiteral(".Actuator.GlobalMode"), TarnVArray{2}), 1);
    TarnVArray manual;
    for (int i = 0; i < 10; ++i)
        manual.append(QVariant(100.0 + 10.0 * i));
    QCOMPARE(request(setpoints, manual), 1);
    QCOMPARE(request(index, TarnVArray{3}), 1);
    QCOMPARE(request(QStringLiteral(".Actuator.StoredSetpoint.Save"), TarnVArray{true}), 1);
    QCOMPARE(vlist(values(table)).mid(30, 10), vlist(manual));
    QCOMPARE(inForce(in()->ActuatorStoredSetpointArray), vlist(manual));
    QCOMPARE(request(index, TarnVArray{0}), 1);
    QCOMPARE(inForce(in()->ActuatorStoredSetpointArray), vlist(values(table)).mid(0, 10));
    QCOMPARE(request(index, TarnVArray{3}), 1);
    QCOMPARE(inForce(in()->ActuatorStoredSetpointArray), vlist(manual));
    if (zones != 10)
        QCOMPARE(request(QStringLiteral(".NbrZones"), TarnVArray{zones}), 1);
    unload();

    loadOn(name);
    QCOMPARE(in()->NbrZones, zones);
    QCOMPARE(value(index).toInt(), 3);
    const QVariantList row = vlist(values(table)).mid(3 * zones, zones);
    QCOMPARE(row.size(), zones);
    QCOMPARE(inForce(in()->ActuatorStoredSetpointArray), row);
    if (zones == 10)
        QCOMPARE(row, vlist(manual));
    // Loaded, the set shown is what the actuators are given.
    QCOMPARE(request(QStringLiteral(".Actuator.GlobalMode"), TarnVArray{2}), 1);
    QCOMPARE(request(QStringLiteral(".Actuator.StoredSetpoint.Load"), TarnVArray{true}), 1);
    QCOMPARE(vlist(values(setpoints)), row);
    QCOMPARE(inForce(in()->ActuatorSetpointArray), row);
    unload();
}

// The integrating control steps from the setpoints in force: after the actuator range was
// narrowed under a held setpoint, the next step starts inside it, and a CD range narrowed between
// two steps limits the second.
void TestCdSetpointStories::integratingStepsWithinTheRangeInForce()
{
    const QString setpoints = QStringLiteral(".Actuator.Setpoint.Array");
    const QString delta = QStringLiteral(".CdControl.PositionDelta.Array");
    // The control mode is taken at the next start.
    loadOn(QStringLiteral("integrating"));
    QCOMPARE(request(QStringLiteral(".CdControl.ControlMode"), TarnVArray{1}), 1);
    unload();
    loadOn(QStringLiteral("integrating"));
    QCOMPARE(in()->CdControlControlMode, 1);
    QCOMPARE(request(QStringLiteral(".Actuator.GlobalMode"), TarnVArray{2}), 1);
    QCOMPARE(request(setpoints, varray({1500.0, 100.0})), 1);
    QCOMPARE(request(QStringLiteral(".Actuator.GlobalMode"), TarnVArray{0}), 1);
    QCOMPARE(request(QStringLiteral(".CdControl.Position.Maximum"), TarnVArray{1800.0}), 1);
    QCOMPARE(request(QStringLiteral(".Actuator.Position.Maximum"), TarnVArray{1000.0}), 1);
    QCOMPARE(value(QStringLiteral(".CdControl.Position.Maximum")).toDouble(), 1000.0);
    QCOMPARE(request(delta, varray({-100.0, 50.0})), 1);
    QCOMPARE(values(setpoints).value(0).toDouble(), 900.0);
    QCOMPARE(values(setpoints).value(1).toDouble(), 150.0);
    QCOMPARE(request(QStringLiteral(".CdControl.Position.Maximum"), TarnVArray{170.0}), 1);
    QCOMPARE(request(delta, varray({0.0, 50.0})), 1);
    QCOMPARE(values(setpoints).value(0).toDouble(), 170.0);
    QCOMPARE(values(setpoints).value(1).toDouble(), 170.0);
    QCOMPARE(inForce(in()->ActuatorSetpointArray), vlist(values(setpoints)));
    unload();
}

void TestCdSetpointStories::mappingOverARestart_data()
{
    QTest::addColumn<QString>("count");
    QTest::addColumn<int>("newCount");
    QTest::newRow("same counts") << QString() << 0;
    QTest::newRow("zones 10 to 12") << QStringLiteral(".NbrZones") << 12;
    QTest::newRow("zones 10 to 8") << QStringLiteral(".NbrZones") << 8;
    QTest::newRow("databoxes 100 to 120") << QStringLiteral(".NbrDataboxes") << 120;
}

// The start ends with the model worked out again from the bump test: the mapping in force is then
// the fit for the counts of this run, shown as such, whatever mapping was written in the last run
// or for however many zones.
void TestCdSetpointStories::mappingOverARestart()
{
    QFETCH(QString, count);
    QFETCH(int, newCount);
    const QString name = QStringLiteral("mapping_") +
                         dataTagAsName();
    const QString mapping = QStringLiteral(".CdControl.Mapping");
    loadOn(name);
    const QVariantList fitted = vlist(values(mapping));
    TarnVArray written;
    for (int i = 0; i < in()->NbrZones; ++i)
        written.append(QVariant(-5.0 + 11.0 * i));
    QCOMPARE(request(mapping, written), 1);
    QCOMPARE(vlist(values(mapping)), vlist(written));
    QCOMPARE(inForce(in()->CdControlMapping), vlist(written));
    if (!count.isEmpty())
        QCOMPARE(request(count, TarnVArray{newCount}), 1);
    unload();

    loadOn(name);
    const QVariantList shown = vlist(values(mapping));
    QCOMPARE(shown.size(), in()->NbrZones);
    QCOMPARE(inForce(in()->CdControlMapping), shown);
    if (count.isEmpty())
        QCOMPARE(shown, fitted);
    // Asked for again, the fit is the same: nothing of the last run's shape is left in it.
    QCOMPARE(request(QStringLiteral(".CdControl.CalculateMapping"), TarnVArray{true}), 1);
    QCOMPARE(vlist(values(mapping)), shown);
    QCOMPARE(inForce(in()->CdControlMapping), shown);
    unload();
}

void TestCdSetpointStories::bumpTestOverACountChange_data()
{
    QTest::addColumn<QString>("count");
    QTest::addColumn<int>("newCount");
    QTest::newRow("zones 10 to 5") << QStringLiteral(".NbrZones") << 5;
    QTest::newRow("databoxes 100 to 50") << QStringLiteral(".NbrDataboxes") << 50;
}

// A bump test that lay inside the last run's zones and databoxes may lie beyond them after the
// count shrank: the points in force are inside this run's, and the mapping in force is their fit.
void TestCdSetpointStories::bumpTestOverACountChange()
{
    QFETCH(QString, count);
    QFETCH(int, newCount);
    const QString name = QStringLiteral("bumptest_") +
                         dataTagAsName();
    const QString mapping = QStringLiteral(".CdControl.Mapping");
    loadOn(name);
    QCOMPARE(request(QStringLiteral(".BumpTest.ZoneLow"), TarnVArray{2}), 1);
    QCOMPARE(request(QStringLiteral(".BumpTest.ZoneHigh"), TarnVArray{9}), 1);
    QCOMPARE(request(QStringLiteral(".BumpTest.DataboxLow"), TarnVArray{10.0}), 1);
    QCOMPARE(request(QStringLiteral(".BumpTest.DataboxHigh"), TarnVArray{90.0}), 1);
    QCOMPARE(request(count, TarnVArray{newCount}), 1);
    unload();

    loadOn(name);
    int zoneLow = 0, zoneHigh = 0, zones = 0, databoxes = 0;
    double databoxLow = 0.0, databoxHigh = 0.0, perZone = 0.0;
    runIn(plugin, [&] {
        zoneLow = in()->BumpTestZoneLow;
        zoneHigh = in()->BumpTestZoneHigh;
        databoxLow = in()->BumpTestDataboxLow;
        databoxHigh = in()->BumpTestDataboxHigh;
        zones = in()->NbrZones;
        databoxes = in()->NbrDataboxes;
        perZone = in()->DataboxesPerZone;
    });
    QVERIFY(zoneLow >= 1 && zoneLow <= zones && zoneHigh >= 1 && zoneHigh <= zones && zoneLow != zoneHigh);
    QVERIFY(databoxLow >= 1 && databoxLow <= databoxes && databoxHigh >= 1 && databoxHigh <= databoxes);
    QCOMPARE(value(QStringLiteral(".BumpTest.ZoneHigh")).toInt(), zoneHigh);
    QCOMPARE(value(QStringLiteral(".BumpTest.DataboxHigh")).toDouble(), databoxHigh);
    const QVariantList shown = vlist(values(mapping));
    QCOMPARE(shown.size(), zones);
    QCOMPARE(inForce(in()->CdControlMapping), shown);
    QCOMPARE(shown.value(zoneLow - 1).toDouble(), databoxLow);
    QCOMPARE(shown.value(zoneHigh - 1).toDouble(), databoxHigh);
    QCOMPARE(perZone, (databoxHigh - databoxLow) / (zoneHigh - zoneLow));
    unload();
}

// Slow actuators, commanded beyond their setpoints, whose real feedbacks come from a driver's
// publication: the driver goes away while the model runs, and comes back reporting other
// positions. While it is gone nothing that is no number nor a command outside the range reaches
// the real setpoints; once back, the modelled feedbacks lag towards what it reports.
void TestCdSetpointStories::slowActuatorsWhileTheirDriverIsGoneAndBack()
{
    const QString name = QStringLiteral("slowdriver");
    const QString database = harness->tempPath() + QStringLiteral("/%1.cdcontrol.db").arg(name);
    const QString driverName = QStringLiteral("slowdriver_source");
    loadOn(name);
    const QList<QPair<QString, QVariant>> settings{{QStringLiteral(".Actuator.NoRealFeedbacks"), false},
                                                   // Slow enough that no wait below sees them settle.
                                                   {QStringLiteral(".Actuator.TimeConstant"), 1000.0},
                                                   {QStringLiteral(".Actuator.AccelerationMode"), true},
                                                   {QStringLiteral(".Actuator.GlobalMode"), 2}};
    for (const auto& setting : settings)
        QCOMPARE(request(setting.first, TarnVArray{setting.second}), 1);
    unload();
    QVERIFY(tarl::test::linkRow(database, QStringLiteral(".Actuator.FeedbackReal.Array"), driverName + QStringLiteral(".Value"), 0));

    tarl::test::FakeEntry positions;
    positions.name = QStringLiteral(".Value");
    positions.type = QVariant::Double;
    positions.columns = 10;
    for (int i = 0; i < 10; ++i)
        positions.values << 100.0;
    auto* driver = new tarl::test::FakePublisher({positions});
    driver->SetLocalPluginFileName(QStringLiteral("tarnfakepublisher.so"));
    const tarl::PLUGINID driverId = harness->registerPlugin(driver, driverName);

    loadOn(name);
    QTRY_COMPARE_WITH_TIMEOUT(values(QStringLiteral(".Actuator.FeedbackReal.Array")).value(9).toDouble(), 100.0,
                              30000);
    TarnVArray setpoints;
    for (int i = 0; i < 10; ++i)
        setpoints.append(QVariant(600.0));
    QCOMPARE(request(QStringLiteral(".Actuator.Setpoint.Array"), setpoints), 1);
    QCOMPARE(request(QStringLiteral(".Actuator.SystemCycleTime"), TarnVArray{0.05}), 1);

    const auto commandsSound = [&] {
        const TarnVArray commands = values(QStringLiteral(".Actuator.SetpointReal.Array"));
        const TarnVArray feedbacks = values(QStringLiteral(".Actuator.Feedback.Array"));
        if (commands.size() != 10 || feedbacks.size() != 10)
            return QStringLiteral("shape %1, %2").arg(commands.size()).arg(feedbacks.size());
        for (int i = 0; i < 10; ++i) {
            const double c = commands.at(i).toDouble();
            const double f = feedbacks.at(i).toDouble();
            if (!std::isfinite(c) || c < -2000.0 || c > 2000.0 || !std::isfinite(f) || f < -2000.0 || f > 2000.0)
                return QStringLiteral("zone %1: command %2, feedback %3").arg(i).arg(c).arg(f);
        }
        return QString();
    };
    const auto feedback = [&](int zone) {
        return values(QStringLiteral(".Actuator.Feedback.Array")).value(zone).toDouble();
    };
    const auto reported = [&](double position) {
        QVariantList all;
        for (int i = 0; i < 10; ++i)
            all << position;
        return all;
    };
    // The actuators start where the driver reports them; it reports them moving, and the
    // feedbacks lag after them while the commands reach beyond the setpoints.
    driver->publishValues(QStringLiteral(".Value"), reported(300.0));
    QTRY_VERIFY_WITH_TIMEOUT(feedback(0) > 110.0, 60000);
    QTRY_VERIFY_WITH_TIMEOUT(values(QStringLiteral(".Actuator.SetpointReal.Array")).value(0).toDouble() > 600.0,
                             30000);
    QVERIFY2(commandsSound().isEmpty(), qPrintable(commandsSound()));

    // The driver goes: the model runs on towards what it last reported.
    driver->withdraw(QStringLiteral(".Value"));
    const double lagged = feedback(0);
    QTRY_VERIFY_WITH_TIMEOUT(feedback(0) > lagged + 5.0, 60000);
    QVERIFY2(commandsSound().isEmpty(), qPrintable(commandsSound()));
    QCOMPARE(values(QStringLiteral(".Actuator.FeedbackReal.Array")).value(3).toDouble(), 300.0);

    // It comes back reporting the actuators lower: the feedbacks follow them down.
    positions.values = reported(50.0);
    driver->addEntry(positions);
    QTRY_COMPARE_WITH_TIMEOUT(values(QStringLiteral(".Actuator.FeedbackReal.Array")).value(3).toDouble(), 50.0,
                              30000);
    const double back = feedback(3);
    QTRY_VERIFY_WITH_TIMEOUT(feedback(3) < back - 5.0, 60000);
    QVERIFY2(commandsSound().isEmpty(), qPrintable(commandsSound()));
    stopCycles();
    unload();
    harness->unload(driverId);
}

void TestCdSetpointStories::storedSetOverOutsideWritesAndARestart_data()
{
    QTest::addColumn<TarnVArray>("index");
    QTest::addColumn<TarnVArray>("tableValue");
    QTest::newRow("index 6, NaN in the set") << TarnVArray{6} << TarnVArray{qQNaN()};
    QTest::newRow("index -1, infinity in the set") << TarnVArray{-1} << TarnVArray{qInf()};
    QTest::newRow("index as text, text in the set") << TarnVArray{QStringLiteral("two")}
                                                    << TarnVArray{QStringLiteral("high")};
}

// A set saved, then the setpoints moved on, and while that runs a window writes an index outside
// the six sets and a value that is no number into the saved set: the set in force stays the one
// saved, a load in manual gives it back, and so does the next start.
void TestCdSetpointStories::storedSetOverOutsideWritesAndARestart()
{
    QFETCH(TarnVArray, index);
    QFETCH(TarnVArray, tableValue);
    const QString name = QStringLiteral("stored_outside_") +
                         QString::fromLatin1(QTest::currentDataTag())
                             .replace(QLatin1Char(' '), QLatin1Char('_'))
                             .replace(QLatin1Char(','), QLatin1Char('_'));
    const QString table = QStringLiteral(".Actuator.StoredSetpoint.Array");
    const QString selected = QStringLiteral(".Actuator.StoredSetpoint.Index");
    const QString setpoints = QStringLiteral(".Actuator.Setpoint.Array");
    const QString load = QStringLiteral(".Actuator.StoredSetpoint.Load");
    loadOn(name);
    const int zones = in()->NbrZones;
    QCOMPARE(request(QStringLiteral(".Actuator.GlobalMode"), TarnVArray{2}), 1);
    TarnVArray saved, moved;
    for (int i = 0; i < zones; ++i) {
        saved.append(QVariant(-500.0 + 25.0 * i));
        moved.append(QVariant(300.0 - 10.0 * i));
    }
    QCOMPARE(request(setpoints, saved), 1);
    QCOMPARE(request(selected, TarnVArray{2}), 1);
    QCOMPARE(request(QStringLiteral(".Actuator.StoredSetpoint.Save"), TarnVArray{true}), 1);
    QCOMPARE(vlist(values(table)).mid(2 * zones, zones), vlist(saved));
    QCOMPARE(request(setpoints, moved), 1);
    QCOMPARE(inForce(in()->ActuatorSetpointArray), vlist(moved));

    request(selected, index);
    QCOMPARE(value(selected).toInt(), 2);
    request(table, tableValue, 2 * zones + 3);
    QCOMPARE(vlist(values(table)).mid(2 * zones, zones), vlist(saved));
    QCOMPARE(inForce(in()->ActuatorStoredSetpointArray), vlist(saved));

    QCOMPARE(request(load, TarnVArray{true}), 1);
    QCOMPARE(vlist(values(setpoints)), vlist(saved));
    QCOMPARE(inForce(in()->ActuatorSetpointArray), vlist(saved));
    // The operator moves on again before the plug-in is unloaded.
    QCOMPARE(request(setpoints, moved), 1);
    unload();

    loadOn(name);
    QCOMPARE(value(selected).toInt(), 2);
    QCOMPARE(inForce(in()->ActuatorStoredSetpointArray), vlist(saved));
    QCOMPARE(vlist(values(setpoints)), vlist(moved));
    QCOMPARE(request(QStringLiteral(".Actuator.GlobalMode"), TarnVArray{2}), 1);
    QCOMPARE(request(load, TarnVArray{true}), 1);
    QCOMPARE(vlist(values(setpoints)), vlist(saved));
    QCOMPARE(inForce(in()->ActuatorSetpointArray), vlist(saved));
    unload();
}

// The impact system takes a zone into manual and sets it while the control moves the others in
// integrating mode; between its writes come values that are no number or switch, and the global
// mode goes to manual and back. Over a restart the zone is still the impact system's, and handed
// back it moves with the control again. The setpoints shown are those in force throughout.
void TestCdSetpointStories::impactZonesThroughMovesAndARestart()
{
    const QString name = QStringLiteral("impact_story");
    const QString setpoints = QStringLiteral(".Actuator.Setpoint.Array");
    const QString delta = QStringLiteral(".CdControl.PositionDelta.Array");
    const QString zoneModes = QStringLiteral(".Actuator.ZoneMode");
    const QString impactModes = QStringLiteral(".Impact.ZoneModes");
    const QString impactSetpoints = QStringLiteral(".Impact.Setpoints");
    const QString globalMode = QStringLiteral(".Actuator.GlobalMode");
    loadOn(name);
    QCOMPARE(request(QStringLiteral(".CdControl.ControlMode"), TarnVArray{1}), 1);
    unload();
    loadOn(name);
    const int zones = in()->NbrZones;
    QVERIFY(zones > 4);
    QCOMPARE(request(globalMode, TarnVArray{2}), 1);
    QVariantList expected;
    TarnVArray start;
    for (int i = 0; i < zones; ++i) {
        start.append(QVariant(100.0 + i));
        expected << 100.0 + i;
    }
    QCOMPARE(request(setpoints, start), 1);
    QCOMPARE(request(globalMode, TarnVArray{0}), 1);
    auto setpointsAre = [&](const QVariantList& list) {
        const QVariantList shown = vlist(values(setpoints));
        if (shown.size() != list.size())
            return false;
        for (int i = 0; i < list.size(); ++i)
            if (std::abs(shown.at(i).toDouble() - list.at(i).toDouble()) > 1e-9)
                return false;
        return shown == inForce(in()->ActuatorSetpointArray);
    };

    QCOMPARE(request(impactModes, TarnVArray{true}, 2), 1);
    QCOMPARE(values(zoneModes).value(2).toInt(), 2);
    // A switch that is none leaves zone 4 in auto.
    request(impactModes, TarnVArray{QStringLiteral("maybe")}, 4);
    QCOMPARE(values(zoneModes).value(4).toInt(), 0);
    QCOMPARE(request(impactSetpoints, varray({123.4}), 2), 1);
    expected[2] = 123.4;
    QVERIFY(setpointsAre(expected));

    TarnVArray moves;
    for (int i = 0; i < zones; ++i)
        moves.append(QVariant(10.0));
    QCOMPARE(request(delta, moves), 1);
    for (int i = 0; i < zones; ++i)
        if (i != 2)
            expected[i] = expected[i].toDouble() + 10.0;
    QVERIFY(setpointsAre(expected));

    // No number from the impact system, and no move while the system is in manual.
    request(impactSetpoints, varray({qQNaN(), qInf()}), 2);
    QVERIFY(setpointsAre(expected));
    QCOMPARE(request(globalMode, TarnVArray{2}), 1);
    QCOMPARE(request(delta, moves), 1);
    QVERIFY(setpointsAre(expected));
    QCOMPARE(request(globalMode, TarnVArray{0}), 1);
    unload();

    loadOn(name);
    QCOMPARE(values(zoneModes).value(2).toInt(), 2);
    const QVariantList flags = vlist(values(impactModes));
    for (int i = 0; i < zones; ++i)
        QCOMPARE(flags.value(i).toBool(), i == 2);
    QVERIFY(setpointsAre(expected));
    QCOMPARE(request(impactSetpoints, varray({50.0}), 2), 1);
    expected[2] = 50.0;
    QVERIFY(setpointsAre(expected));

    QCOMPARE(request(impactModes, TarnVArray{false}, 2), 1);
    QCOMPARE(values(zoneModes).value(2).toInt(), 0);
    QCOMPARE(request(delta, moves), 1);
    for (int i = 0; i < zones; ++i)
        expected[i] = expected[i].toDouble() + 10.0;
    QVERIFY(setpointsAre(expected));
    unload();
}

// A driver hands in its zone status as a word of 32 bits without sign (its top bit set): a zone it
// reports in local is taken out of the control's moves, its setpoint following the zone, until the
// driver reports it back.
void TestCdSetpointStories::zoneHeldByItsDriverThroughMoves()
{
    const QString setpoints = QStringLiteral(".Actuator.Setpoint.Array");
    const QString status = QStringLiteral(".Actuator.ZoneStatusReal");
    const QString delta = QStringLiteral(".CdControl.PositionDelta.Array");
    loadOn(QStringLiteral("driver_word"));
    const int zones = in()->NbrZones;
    QCOMPARE(request(QStringLiteral(".Actuator.NoRealFeedbacks"), TarnVArray{false}), 1);
    TarnVArray feedbacks, moves;
    for (int i = 0; i < zones; ++i) {
        feedbacks.append(QVariant(200.0 + i));
        moves.append(QVariant(5.0));
    }
    QCOMPARE(request(QStringLiteral(".Actuator.FeedbackReal.Array"), feedbacks), 1);
    QCOMPARE(inForce(in()->ActuatorFeedbackArray), vlist(feedbacks));
    auto movedBy = [&](double step, int heldZone) {
        QVariantList expected;
        for (int i = 0; i < zones; ++i)
            expected << (i == heldZone ? 200.0 + i : 200.0 + i + step);
        return expected;
    };

    QCOMPARE(request(status, TarnVArray{QVariant(uint(0x80000001u))}, 3), 1);
    QCOMPARE(values(QStringLiteral(".Actuator.ZoneStatus")).value(3).toInt() & 0x1, 1);
    QCOMPARE(request(delta, moves), 1);
    QCOMPARE(vlist(values(setpoints)), movedBy(5.0, 3));
    QCOMPARE(inForce(in()->ActuatorSetpointArray), movedBy(5.0, 3));

    // Reported back (the top bit still set): the zone moves with the others again.
    QCOMPARE(request(status, TarnVArray{QVariant(uint(0x80000000u))}, 3), 1);
    QCOMPARE(values(QStringLiteral(".Actuator.ZoneStatus")).value(3).toInt() & 0x1, 0);
    QCOMPARE(request(delta, moves), 1);
    QCOMPARE(vlist(values(setpoints)), movedBy(5.0, -1));
    QVERIFY(values(QStringLiteral(".Alarms.History")).value(0).toString().endsWith(
        QLatin1String("+++ actuator zone #4 status OK +++")));
    unload();
}

void TestCdSetpointStories::positionsHandedOverByALinkedDriver_data()
{
    QTest::addColumn<QString>("linked");
    QTest::addColumn<double>("position");
    const QString real = QStringLiteral(".Actuator.FeedbackReal.Array");
    const QString feedbacks = QStringLiteral(".Actuator.Feedback.Array");
    // Actuators standing at 0, the middle of their range, as after an installation.
    QTest::newRow("real feedbacks at 0") << real << 0.0;
    QTest::newRow("real feedbacks at 250") << real << 250.0;
    QTest::newRow("feedbacks at 0") << feedbacks << 0.0;
    QTest::newRow("feedbacks at 250") << feedbacks << 250.0;
}

// Real actuators whose feedbacks an installer linked to their driver's publication, the driver
// loaded first and reporting on change only: the positions it hands over as the CD control starts
// are its first report, whatever they are, and in force. The setpoints an operator then gives
// are commanded.
void TestCdSetpointStories::positionsHandedOverByALinkedDriver()
{
    QFETCH(QString, linked);
    QFETCH(double, position);
    const QString name = QStringLiteral("handedover_") +
                         dataTagAsName();
    const QString driverName = name + QStringLiteral("_driver");
    loadOn(name);
    QCOMPARE(request(QStringLiteral(".Actuator.NoRealFeedbacks"), TarnVArray{false}), 1);
    QCOMPARE(request(QStringLiteral(".Actuator.GlobalMode"), TarnVArray{2}), 1);
    unload();
    QVERIFY(tarl::test::linkRow(databaseOf(name), linked, driverName + QStringLiteral(".Value"), 0));

    tarl::test::FakeEntry positions;
    positions.name = QStringLiteral(".Value");
    positions.type = QVariant::Double;
    positions.columns = 10;
    for (int i = 0; i < 10; ++i)
        positions.values << position;
    auto* driver = new tarl::test::FakePublisher({positions});
    driver->SetLocalPluginFileName(QStringLiteral("tarnfakepublisher.so"));
    const tarl::PLUGINID driverId = harness->registerPlugin(driver, driverName);

    loadOn(name);
    QCOMPARE(vlist(values(linked)), positions.values);
    QCOMPARE(inForce(in()->ActuatorFeedbackArray), vlist(values(QStringLiteral(".Actuator.Feedback.Array"))));
    TarnVArray setpoints;
    for (int i = 0; i < 10; ++i)
        setpoints.append(QVariant(500.0 + 10.0 * i));
    QCOMPARE(request(QStringLiteral(".Actuator.Setpoint.Array"), setpoints), 1);
    QTRY_COMPARE_WITH_TIMEOUT(vlist(values(QStringLiteral(".Actuator.SetpointReal.Array"))), vlist(setpoints),
                              30000);
    QCOMPARE(inForce(in()->ActuatorSetpointRealArray), vlist(setpoints));
    unload();
    harness->unload(driverId);
}

void TestCdSetpointStories::statusHandedOverByALinkedDriver_data()
{
    QTest::addColumn<int>("word");
    QTest::addColumn<QString>("line");
    QTest::addColumn<int>("count");
    QTest::newRow("zone in local") << 0x1 << QStringLiteral("+++ actuator zone #3 in local mode +++") << 10;
    QTest::newRow("communication failure") << 0x2 << QStringLiteral("+++ actuator zone #3 communication failure +++") << 10;
    QTest::newRow("positioning error") << 0x4 << QStringLiteral("+++ actuator zone #3 positioning failure +++") << 10;
    QTest::newRow("driver of fewer zones") << 0x1 << QStringLiteral("+++ actuator zone #3 in local mode +++") << 5;
    QTest::newRow("driver of more zones") << 0x1 << QStringLiteral("+++ actuator zone #3 in local mode +++") << 14;
}

// A zone status an installer linked alone to its driver's publication, the driver loaded first and
// reporting on change only, no real feedback in yet: the status words it hands over as the CD
// control starts are in force at once. A zone the driver holds in local is not moved by the control.
void TestCdSetpointStories::statusHandedOverByALinkedDriver()
{
    QFETCH(int, word);
    QFETCH(QString, line);
    QFETCH(int, count);
    const QString name = QStringLiteral("statushandedover_") +
                         dataTagAsName();
    const QString driverName = name + QStringLiteral("_driver");
    const QString linked = QStringLiteral(".Actuator.ZoneStatusReal");
    const QString setpoints = QStringLiteral(".Actuator.Setpoint.Array");
    loadOn(name);
    QCOMPARE(request(QStringLiteral(".Actuator.NoRealFeedbacks"), TarnVArray{false}), 1);
    unload();
    QVERIFY(tarl::test::linkRow(databaseOf(name), linked, driverName + QStringLiteral(".Value"), 0));

    tarl::test::FakeEntry status;
    status.name = QStringLiteral(".Value");
    status.type = QVariant::Int;
    status.columns = count;
    for (int i = 0; i < count; ++i)
        status.values << (i == 2 ? word : 0);
    auto* driver = new tarl::test::FakePublisher({status});
    driver->SetLocalPluginFileName(QStringLiteral("tarnfakepublisher.so"));
    const tarl::PLUGINID driverId = harness->registerPlugin(driver, driverName);

    loadOn(name);
    // The row keeps the zones it has, whatever the driver's count: zones it names no word for are OK.
    const QVariantList words = vlist(values(linked));
    QCOMPARE(words.size(), 10);
    for (int i = 0; i < 10; ++i)
        QCOMPARE(words.value(i).toInt(), i == 2 ? word : 0);
    const QVariantList shown = vlist(values(QStringLiteral(".Actuator.ZoneStatus")));
    for (int i = 0; i < 10; ++i)
        QCOMPARE(shown.value(i).toInt() & 0x7, i == 2 ? word : 0);
    bool logged = false;
    for (const QVariant& entry : values(QStringLiteral(".Alarms.History")))
        logged = logged || entry.toString().endsWith(line);
    QVERIFY(logged);

    // The actuators report where they stand; the control then moves every zone but one in local.
    TarnVArray feedbacks, moves;
    QVariantList expected;
    for (int i = 0; i < 10; ++i) {
        feedbacks.append(QVariant(200.0 + i));
        moves.append(QVariant(5.0));
        expected << (i == 2 && (word & 0x1) ? 200.0 + i : 205.0 + i);
    }
    QCOMPARE(request(QStringLiteral(".Actuator.FeedbackReal.Array"), feedbacks), 1);
    QCOMPARE(request(QStringLiteral(".CdControl.PositionDelta.Array"), moves), 1);
    QCOMPARE(vlist(values(setpoints)), expected);
    QCOMPARE(inForce(in()->ActuatorSetpointArray), expected);

    // The driver goes, and comes back with every zone OK: the zone is the control's again.
    driver->withdraw(QStringLiteral(".Value"));
    for (QVariant& v : status.values)
        v = 0;
    driver->addEntry(status);
    QTRY_COMPARE_WITH_TIMEOUT(values(QStringLiteral(".Actuator.ZoneStatus")).value(2).toInt() & 0x7, 0, 30000);
    QCOMPARE(request(QStringLiteral(".CdControl.PositionDelta.Array"), moves), 1);
    QCOMPARE(values(setpoints).value(2).toDouble(), 207.0);
    unload();
    harness->unload(driverId);
}

void TestCdSetpointStories::modesHandedOverByALinkedSource_data()
{
    QTest::addColumn<QString>("linked");
    QTest::addColumn<int>("type");
    QTest::addColumn<QVariantList>("held");
    QTest::addColumn<int>("mode");    // zone mode of the third zone in force
    QTest::addColumn<int>("status");  // status word of the third zone in force
    QTest::addColumn<bool>("allInLocal");
    const QVariantList third = {0, 0, 1, 0, 0, 0, 0, 0, 0, 0};
    QTest::newRow("global mode local") << QStringLiteral(".Actuator.GlobalMode") << int(QVariant::Int)
                                       << QVariantList{3} << 0 << 0x1 << true;
    QTest::newRow("zone mode local") << QStringLiteral(".Actuator.ZoneMode") << int(QVariant::Int)
                                     << QVariantList{0, 0, 3, 0, 0, 0, 0, 0, 0, 0} << 3 << 0x1 << false;
    QTest::newRow("impact manual") << QStringLiteral(".Impact.ZoneModes") << int(QVariant::Bool) << third << 2 << 0
                                   << false;
    QTest::newRow("impact open circuit") << QStringLiteral(".Impact.ZoneOpenCircuit") << int(QVariant::Bool) << third
                                         << 0 << 0x400 << false;
    QTest::newRow("impact short circuit") << QStringLiteral(".Impact.ZoneShortCircuit") << int(QVariant::Bool)
                                          << third << 0 << 0x800 << false;
}

// Modes and impact states an installer linked to another plug-in's publication, that plug-in
// loaded first and publishing on change only: what it hands over as the CD control starts is in
// force at once, in the zone modes, the zones in local and the status words shown.
void TestCdSetpointStories::modesHandedOverByALinkedSource()
{
    QFETCH(QString, linked);
    QFETCH(int, type);
    QFETCH(QVariantList, held);
    QFETCH(int, mode);
    QFETCH(int, status);
    QFETCH(bool, allInLocal);
    const QString name = QStringLiteral("modeshandedover_") +
                         dataTagAsName();
    const QString sourceName = name + QStringLiteral("_source");
    loadOn(name);
    unload();
    QVERIFY(tarl::test::linkRow(databaseOf(name), linked, sourceName + QStringLiteral(".Value"), 0));

    tarl::test::FakeEntry entry;
    entry.name = QStringLiteral(".Value");
    entry.type = QVariant::Type(type);
    entry.columns = held.size();
    entry.values = held;
    auto* source = new tarl::test::FakePublisher({entry});
    source->SetLocalPluginFileName(QStringLiteral("tarnfakepublisher.so"));
    const tarl::PLUGINID sourceId = harness->registerPlugin(source, sourceName);

    loadOn(name);
    QCOMPARE(vlist(values(linked)).size(), held.size());
    QVariantList modes, inLocal, words;
    runIn(plugin, [&] {
        for (int i = 0; i < 10; ++i) {
            modes << in()->ActuatorZoneMode.value(i);
            inLocal << bool(in()->ActuatorZoneInLocal.value(i));
            words << in()->ActuatorZoneStatus.value(i);
        }
    });
    QVariantList expectedModes, expectedInLocal, expectedWords;
    for (int i = 0; i < 10; ++i) {
        expectedModes << (i == 2 ? mode : 0);
        expectedInLocal << (allInLocal || (i == 2 && mode == 3));
        expectedWords << (allInLocal ? 0x1 : i == 2 ? status : 0);
    }
    QCOMPARE(modes, expectedModes);
    QCOMPARE(inLocal, expectedInLocal);
    QCOMPARE(words, expectedWords);
    QCOMPARE(vlist(values(QStringLiteral(".Actuator.ZoneStatus"))), expectedWords);
    QCOMPARE(vlist(values(QStringLiteral(".Actuator.Zone.InLocal"))), expectedInLocal);
    QCOMPARE(vlist(values(QStringLiteral(".Actuator.ZoneMode"))), expectedModes);
    unload();
    harness->unload(sourceId);
}

QTEST_MAIN(TestCdSetpointStories)
#include "tst_cdsetpointstories.moc"
