// Stories of an in-process CD control instance around its actuator setpoints: the actuator range
// changed while setpoints are held, the control's own position changes next to an operator's
// setpoints, and what of it comes back after a restart.

#include "cdplugintestfixture.h"
#include "algo/profilestatistics.h"

#include <QTest>

using namespace cdtest;

class TestCdSetpointStories : public QObject, private PluginFixture {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void setpointsFollowANarrowedRange_data();
    void setpointsFollowANarrowedRange();
    void statisticsWrittenFromOutside_data();
    void statisticsWrittenFromOutside();
    void mappingOverARestart_data();
    void mappingOverARestart();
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
                         QString::fromLatin1(QTest::currentDataTag()).replace(QLatin1Char(' '), QLatin1Char('_'));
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
           QString::fromLatin1(QTest::currentDataTag()).replace(QLatin1Char(' '), QLatin1Char('_')));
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
                         QString::fromLatin1(QTest::currentDataTag()).replace(QLatin1Char(' '), QLatin1Char('_'));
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

QTEST_MAIN(TestCdSetpointStories)
#include "tst_cdsetpointstories.moc"
