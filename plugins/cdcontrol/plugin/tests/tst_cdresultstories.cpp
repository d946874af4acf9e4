// Stories of an in-process CD control instance around the results it alone works out: the
// response model and shrinkage, the reel statistics and the alarm log, written into from outside
// by a window or another plug-in and then worked out again, or carried over a restart.

#include "cdplugintestfixture.h"

#include "linkedrow.h"
#include "storedsetting.h"

#include <QTest>
#include <QSqlDatabase>
#include <QSqlQuery>

#include <algorithm>
#include <cmath>

using namespace cdtest;

class TestCdResultStories : public QObject, private PluginFixture {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void modelResultsWrittenFromOutside_data();
    void modelResultsWrittenFromOutside();
    void fixedSizeResultsWrittenTooLong_data();
    void fixedSizeResultsWrittenTooLong();
    void keptDataEditedInTheStore_data();
    void keptDataEditedInTheStore();
    void setpointsEditedInTheStore_data();
    void setpointsEditedInTheStore();
    void modelComesBackAfterARestart_data();
    void modelComesBackAfterARestart();
    void targetFollowsTheModelOverARestart_data();
    void targetFollowsTheModelOverARestart();
    void reelsCountOnOverARestart();
    void linkedReelNumberLeftToItsSource();
    void simulationStartLeavesLinkedSettingsToTheirSource_data();
    void simulationStartLeavesLinkedSettingsToTheirSource();
    void reelLimitsChangedWhileAReelIsOpen();
    void unloadedWhileTheSimulationRuns();
    void mixedScansOverSettingChangesAndARestart();
    void identifiedDataboxesOverARestart();

};

void TestCdResultStories::initTestCase()
{
    harness = std::make_unique<PlatformHarness>();
}

void TestCdResultStories::cleanupTestCase()
{
    harness.reset();
}

void TestCdResultStories::modelResultsWrittenFromOutside_data()
{
    QTest::addColumn<QString>("result");
    QTest::addColumn<int>("element");
    QTest::addColumn<QString>("trigger");
    QTest::addColumn<QVariant>("triggerValue");
    const QString mapping = QStringLiteral(".CdControl.CalculateMapping");
    QTest::newRow("response") << ".Actuator.Response.Array" << 50 << mapping << QVariant(true);
    QTest::newRow("response statistics") << ".Actuator.Response.Stats" << 2 << mapping << QVariant(true);
    QTest::newRow("response sum") << ".Actuator.Response.Sum" << 40 << mapping << QVariant(true);
    QTest::newRow("response difference") << ".Actuator.Response.Diff" << 40 << mapping << QVariant(true);
    QTest::newRow("shrinkage") << ".Shrinkage.Profile.Array" << 3 << mapping << QVariant(true);
    QTest::newRow("shrinkage statistics") << ".Shrinkage.Profile.Stats" << 2 << mapping << QVariant(true);
    QTest::newRow("mapping") << ".CdControl.Mapping" << 4 << mapping << QVariant(true);
}

// A window may write a result of the model; the next time the model is worked out the result
// shown is again the one the control works with, also where it came out the same as before.
void TestCdResultStories::modelResultsWrittenFromOutside()
{
    QFETCH(QString, result);
    QFETCH(int, element);
    QFETCH(QString, trigger);
    QFETCH(QVariant, triggerValue);
    loadOn(QStringLiteral("model_") +
           dataTagAsName());
    const QVariantList before = vlist(values(result));
    QVERIFY(before.size() > element);
    QCOMPARE(request(result, TarnVArray{QVariant(99.5)}, element), 1);
    QCOMPARE(request(trigger, TarnVArray{triggerValue}), 1);
    const QVariantList shown = vlist(values(result));
    QCOMPARE(shown.value(element).toDouble(), before.value(element).toDouble());
    unload();
}

void TestCdResultStories::fixedSizeResultsWrittenTooLong_data()
{
    QTest::addColumn<QString>("result");
    QTest::addColumn<int>("size");
    QTest::addColumn<bool>("kept");
    QTest::addColumn<int>("timed"); // the last elements are times of the statistics' own clock
    QTest::newRow("response statistics") << ".Actuator.Response.Stats" << 13 << false << 4;
    QTest::newRow("correlation table") << ".CdControl.Correlation.Coeff" << 441 << false << 0;
    QTest::newRow("scan statistics") << ".Scanner.Profile.Stats2D" << 16 << true << 0;
    QTest::newRow("mapped scan statistics") << ".MappedProfile.Stats2D" << 16 << true << 0;
    QTest::newRow("correlation trend") << ".CdControl.Correlation.Trend.Coeff" << 480 << true << 0;
}

// A window writes more values into a result of a fixed size than it holds, then one value past
// its end: the result takes the part inside and keeps its size, also over a restart, where the
// kept ones show what was taken and the others show again what the control states at start.
void TestCdResultStories::fixedSizeResultsWrittenTooLong()
{
    QFETCH(QString, result);
    QFETCH(int, size);
    QFETCH(bool, kept);
    QFETCH(int, timed);
    const QString name = QStringLiteral("long_") +
                         dataTagAsName();
    loadOn(name);
    const QVariantList atStart = vlist(values(result));
    QCOMPARE(atStart.size(), size);
    TarnVArray written;
    QVariantList inside;
    for (int i = 0; i < size + 7; ++i) {
        written.append(0.5 + i);
        if (i < size)
            inside << 0.5 + i;
    }
    QCOMPARE(request(result, written), 1);
    QCOMPARE(vlist(values(result)), inside);
    QCOMPARE(request(result, TarnVArray{QVariant(-1.0)}, size + 3), 0);
    QCOMPARE(request(result, TarnVArray{QVariant(-1.0)}, size), 0);
    QCOMPARE(vlist(values(result)), inside);
    unload();

    loadOn(name);
    const QVariantList shown = vlist(values(result));
    QCOMPARE(shown.size(), size);
    QCOMPARE(shown.mid(0, size - timed), (kept ? inside : atStart).mid(0, size - timed));
    unload();
}

void TestCdResultStories::keptDataEditedInTheStore_data()
{
    QTest::addColumn<QString>("edit");
    QTest::newRow("a word") << "'abc'";
    QTest::newRow("no value") << "NULL";
    QTest::newRow("below zero") << "-5";
    QTest::newRow("huge") << "1e300";
    // SQLite keeps a number past a double's range as an infinity.
    QTest::newRow("an infinity") << "9e999";
    QTest::newRow("a negative infinity") << "-9e999";
}

// Another tool edits the first stored element of every kept actual value: at the next start each
// keeps its size and shows a finite value of its own type, no empty number or switch, and the
// actuator setpoints show the ones the control holds in force.
void TestCdResultStories::keptDataEditedInTheStore()
{
    QFETCH(QString, edit);
    const QString name = QStringLiteral("edited_") +
                         dataTagAsName();
    const QString database = harness->tempPath() + QStringLiteral("/%1.cdcontrol.db").arg(name);
    const QStringList kept{".Machine.ReelSpeed",
                           ".Machine.ReelNumber",
                           ".Machine.ReelMaxScans",
                           ".Machine.ReelMinScans",
                           ".Actuator.StoredSetpoint.Index",
                           ".MappedTargetProfile.Index",
                           ".Actuator.StoredSetpoint.Texts",
                           ".MappedTargetProfile.Texts",
                           ".Actuator.StoredSetpoint.Array",
                           ".MappedTargetProfile.Array",
                           ".Scanner.Profile.Stats2D",
                           ".MappedProfile.History2D",
                           ".CdControl.Correlation.Trend.Time",
                           ".CdControl.Correlation.Trend.Coeff",
                           ".Actuator.Setpoint.Array",
                           ".CdControl.TargetProfile.Array"};
    loadOn(name);
    QMap<QString, int> sizes;
    for (const QString& k : kept)
        sizes[k] = values(k).size();
    unload();
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("edit"));
        db.setDatabaseName(database);
        QVERIFY(db.open());
        QSqlQuery query(db);
        for (QString k : kept)
            QVERIFY2(query.exec(QStringLiteral("UPDATE %1 SET I0 = %2").arg(k.replace(QLatin1Char('.'), QLatin1Char('_')), edit)),
                     qPrintable(k));
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("edit"));

    loadOn(name);
    for (const QString& k : kept) {
        const Observed shown = observe(plugin, instanceName + k);
        QCOMPARE(shown.values.size(), sizes.value(k));
        const QVariant first = shown.values.value(0);
        QVERIFY2(first.userType() == int(shown.property.type), qPrintable(k + QStringLiteral(": ") + first.typeName()));
        // A null time or text is the empty one; an empty number or switch would read as 0 or off.
        if (first.userType() != QMetaType::QDateTime && first.userType() != QMetaType::QString)
            QVERIFY2(!first.isNull(), qPrintable(k));
        // No window draws or sums an infinity: what stands for none of the numbers is 0.
        if (first.userType() == QMetaType::Double)
            QVERIFY2(std::isfinite(first.toDouble()), qPrintable(k));
    }
    QCOMPARE(vlist(values(QStringLiteral(".Actuator.Setpoint.Array"))), inForce(in()->ActuatorSetpointArray));
    unload();
}

void TestCdResultStories::setpointsEditedInTheStore_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("edit");
    QTest::addColumn<double>("setpoint"); // before it is bounded to the actuator range
    QTest::addColumn<double>("stored");
    const QString setpoints = QStringLiteral(".Actuator.Setpoint.Array");
    const QString sets = QStringLiteral(".Actuator.StoredSetpoint.Array");
    QTest::newRow("a word") << setpoints << "'abc'" << 0.0 << -171.0;
    QTest::newRow("no value") << setpoints << "NULL" << 0.0 << -171.0;
    QTest::newRow("an infinity") << setpoints << "9e999" << 0.0 << -171.0;
    QTest::newRow("beyond the range") << setpoints << "1e300" << 1e300 << -171.0;
    QTest::newRow("a word in a stored set") << sets << "'abc'" << -171.0 << 0.0;
    QTest::newRow("no value in a stored set") << sets << "NULL" << -171.0 << 0.0;
    QTest::newRow("an infinity in a stored set") << sets << "-9e999" << -171.0 << 0.0;
}

// An installer edits the first zone of the kept setpoints or of the first stored set with a
// database tool. At the next start that zone holds a setpoint inside the actuator range (what no
// number stands for is 0, as for any setpoint handed in), the other zones keep theirs, and an
// edited stored set leaves the setpoints in force alone.
void TestCdResultStories::setpointsEditedInTheStore()
{
    QFETCH(QString, table);
    QFETCH(QString, edit);
    QFETCH(double, setpoint);
    QFETCH(double, stored);
    const QString name = QStringLiteral("setpoints_") +
                         dataTagAsName();
    const QString setpoints = QStringLiteral(".Actuator.Setpoint.Array");
    const QString sets = QStringLiteral(".Actuator.StoredSetpoint.Array");
    loadOn(name);
    QCOMPARE(request(setpoints, TarnVArray{QVariant(-171.0), QVariant(-171.0)}), 1);
    QCOMPARE(request(sets, TarnVArray{QVariant(-171.0), QVariant(-171.0)}), 1);
    unload();
    const QString sqlTable = QString(table).replace(QLatin1Char('.'), QLatin1Char('_'));
    tarl::test::runSqlite3(databaseOf(name), QStringLiteral("UPDATE %1 SET I0 = %2;").arg(sqlTable, edit));

    loadOn(name);
    double minimum = 0.0, maximum = 0.0;
    runIn(plugin, [&] {
        minimum = in()->ActuatorPositionMinimum;
        maximum = in()->ActuatorPositionMaximum;
    });
    const QVariantList held = inForce(in()->ActuatorSetpointArray);
    QCOMPARE(held.value(0).toDouble(), qBound(minimum, setpoint, maximum));
    QCOMPARE(held.value(1).toDouble(), -171.0);
    QCOMPARE(vlist(values(setpoints)), held);
    const QVariantList set = inForce(in()->ActuatorStoredSetpointArray);
    QCOMPARE(set.value(0).toDouble(), stored);
    QCOMPARE(set.value(1).toDouble(), -171.0);
    QCOMPARE(vlist(values(sets)).mid(0, set.size()), set);
    for (const QVariant& v : vlist(values(QStringLiteral(".Actuator.StoredSetpoint.Stats"))))
        QVERIFY(std::isfinite(v.toDouble()));
    unload();
}

void TestCdResultStories::modelComesBackAfterARestart_data()
{
    QTest::addColumn<QVariantList>("settings"); // pairs of a name and a value
    QTest::newRow("cosine, no edge zones") << QVariantList{".Actuator.Response.Width", 4.0};
    QTest::newRow("polynomial, narrow edge zones")
        << QVariantList{".Actuator.Response.Mode", 0.5, ".Actuator.Response.Width", 2.5, ".EdgeZone.NbrPerSide", 2,
                        ".EdgeZone.WidthPercent", 50.0};
    QTest::newRow("wide edge zones, other bump test")
        << QVariantList{".EdgeZone.NbrPerSide", 1, ".EdgeZone.WidthPercent", 250.0, ".BumpTest.DataboxLow", 20.0,
                        ".BumpTest.DataboxHigh", 70.0};
    QTest::newRow("edge zones of no width")
        << QVariantList{".EdgeZone.NbrPerSide", 1, ".EdgeZone.WidthPercent", 0.0};
}

// The model the control worked with is the one it works with after a restart on the same
// database: the response, its sum and difference, the mapping and the shrinkage, shown and held.
void TestCdResultStories::modelComesBackAfterARestart()
{
    QFETCH(QVariantList, settings);
    const QString name = QStringLiteral("restart_") +
                         QString::fromLatin1(QTest::currentDataTag())
                             .replace(QLatin1Char(' '), QLatin1Char('_'))
                             .remove(QLatin1Char(','));
    const QStringList results{".Actuator.Response.Array", ".Actuator.Response.Sum", ".Actuator.Response.Diff",
                              ".CdControl.Mapping", ".Shrinkage.Profile.Array"};
    auto held = [&](const QString& result) {
        const QHash<QString, const cdcontrol::DoubleArray*> arrays{
            {".Actuator.Response.Array", &in()->ActuatorResponseArray},
            {".Actuator.Response.Sum", &in()->ActuatorResponseSum},
            {".Actuator.Response.Diff", &in()->ActuatorResponseDiff},
            {".CdControl.Mapping", &in()->CdControlMapping},
            {".Shrinkage.Profile.Array", &in()->ShrinkageProfileArray}};
        return inForce(*arrays.value(result));
    };
    loadOn(name);
    for (int i = 0; i + 1 < settings.size(); i += 2)
        QCOMPARE(request(settings.at(i).toString(), TarnVArray{settings.at(i + 1)}), 1);
    QCOMPARE(request(QStringLiteral(".CdControl.CalculateMapping"), TarnVArray{true}), 1);
    QList<QVariantList> before;
    for (const QString& result : results) {
        before << held(result);
        // The shrinkage publication has a place for each zone, one more than there are pairs.
        QCOMPARE(vlist(values(result)).mid(0, before.last().size()), before.last());
        for (const QVariant& v : before.last())
            QVERIFY2(std::isfinite(v.toDouble()), qPrintable(result));
    }
    unload();

    loadOn(name);
    for (int i = 0; i < results.size(); ++i) {
        QCOMPARE(held(results.at(i)), before.at(i));
        QCOMPARE(vlist(values(results.at(i))).mid(0, before.at(i).size()), before.at(i));
    }
    unload();
}

void TestCdResultStories::targetFollowsTheModelOverARestart_data()
{
    QTest::addColumn<bool>("writtenDirectly"); // the databox target written by another

    QTest::newRow("spread from the table") << false;
    QTest::newRow("written directly") << true;
}

// A target row in force while the model changes under it, before and after a restart on the
// same database: the databox target shown and held is the row spread over the model in force.
// One written directly by another stays as written, through the changes and the restart.
void TestCdResultStories::targetFollowsTheModelOverARestart()
{
    QFETCH(bool, writtenDirectly);
    const QString name = writtenDirectly ? QStringLiteral("target_written") : QStringLiteral("target_spread");
    const QString target = QStringLiteral(".CdControl.TargetProfile.Array");
    QVariantList written;
    const auto expected = [&] {
        if (writtenDirectly)
            return written;
        QVariantList spread;
        runIn(plugin, [&] {
            CdControlInstance* e = in();
            for (int j = 1; j <= e->NbrDataboxes; ++j) {
                double sum = 0.0;
                for (int k = 0; k < e->NbrZones; ++k)
                    sum += e->ResponseShape(j - e->CdControlMapping[k], 0, 1) * e->MappedTargetProfileArray[k];
                spread << sum;
            }
        });
        return spread;
    };
    const auto same = [](const QVariantList& a, const QVariantList& b) {
        if (a.size() != b.size())
            return QStringLiteral("%1 values, not %2").arg(a.size()).arg(b.size());
        for (int j = 0; j < a.size(); ++j)
            if (!(std::fabs(a.at(j).toDouble() - b.at(j).toDouble()) < 1e-9))
                return QStringLiteral("databox %1: %2, not %3").arg(j + 1).arg(a.at(j).toDouble()).arg(b.at(j).toDouble());
        return QString();
    };
    const auto check = [&](const char* when) {
        const QVariantList want = expected();
        QString error = same(inForce(in()->CdControlTargetProfileArray), want);
        QVERIFY2(error.isEmpty(), qPrintable(QString("%1, held: %2").arg(when, error)));
        error = same(vlist(values(target)), want);
        QVERIFY2(error.isEmpty(), qPrintable(QString("%1, shown: %2").arg(when, error)));
    };

    loadOn(name);
    const int zones = in()->NbrZones;
    const int databoxes = in()->NbrDataboxes;
    TarnVArray row;
    for (int k = 0; k < zones; ++k)
        row.append(k % 3 == 0 ? 1.5 : -0.5);
    QCOMPARE(request(QStringLiteral(".MappedTargetProfile.Array"), row, 0), 1);
    if (writtenDirectly) {
        TarnVArray direct;
        for (int j = 0; j < databoxes; ++j) {
            direct.append(0.01 * (j - databoxes / 2));
            written << direct.last();
        }
        QCOMPARE(request(target, direct, 0), 1);
    }
    check("row written");
    if (QTest::currentTestFailed())
        return unload();
    QCOMPARE(request(QStringLiteral(".Actuator.Response.Width"), TarnVArray{5.0}), 1);
    check("response widened");
    if (QTest::currentTestFailed())
        return unload();
    unload();

    loadOn(name);
    check("restarted");
    if (QTest::currentTestFailed())
        return unload();
    QCOMPARE(request(QStringLiteral(".EdgeZone.NbrPerSide"), TarnVArray{2}), 1);
    QCOMPARE(request(QStringLiteral(".EdgeZone.WidthPercent"), TarnVArray{50.0}), 1);
    check("edge zones narrowed");
    if (QTest::currentTestFailed())
        return unload();
    QCOMPARE(request(QStringLiteral(".Actuator.Response.Mode"), TarnVArray{1.0}), 1);
    check("response shaped");
    if (QTest::currentTestFailed())
        return unload();
    unload();
}

// The reels closed in one run stay in the history, and the next run counts on from the reel it
// was on: its first closed reel comes on top of them with the next number, none is counted twice.
// The reel open at the unload is closed with the statistics, as any reel of enough scans.
void TestCdResultStories::reelsCountOnOverARestart()
{
    const QString name = QStringLiteral("reels");
    const QString history = QStringLiteral(".Scanner.Profile.History2D");
    const QString reelNumber = QStringLiteral(".Machine.ReelNumber");
    auto scan = [&](int n) {
        runIn(plugin, [&] {
            cdcontrol::DoubleArray profile;
            for (int i = 0; i < 100; ++i)
                profile.append(45.0 + std::sin(0.2 * i + n));
            in()->UpdateChangesScannerProfileAdjusted(profile, 0, 0);
        });
    };
    loadOn(name);
    QCOMPARE(request(QStringLiteral(".Machine.ReelMinScans"), TarnVArray{1}), 1);
    QCOMPARE(request(QStringLiteral(".Machine.ReelMaxScans"), TarnVArray{2}), 1);
    QCOMPARE(request(reelNumber, TarnVArray{QVariant(quint64(300))}), 1);
    // Two reels of two scans close with the first scans of the next ones.
    for (int n = 0; n < 5; ++n)
        scan(n);
    QCOMPARE(value(reelNumber).toULongLong(), quint64(302));
    const QVariantList before = vlist(values(history));
    QCOMPARE(before.value(0).toDouble(), 301.0);
    QCOMPARE(before.value(16).toDouble(), 300.0);
    unload();

    loadOn(name);
    QCOMPARE(value(reelNumber).toULongLong(), quint64(303));
    QVariantList shown = vlist(values(history));
    QCOMPARE(shown.value(0).toDouble(), 302.0);
    QCOMPARE(shown.mid(16, 464), before.mid(0, 464));
    QCOMPARE(request(QStringLiteral(".Machine.ReelMaxScans"), TarnVArray{2}), 1);
    for (int n = 0; n < 3; ++n)
        scan(10 + n);
    QCOMPARE(value(reelNumber).toULongLong(), quint64(304));
    const QVariantList after = vlist(values(history));
    QCOMPARE(after.value(0).toDouble(), 303.0);
    QCOMPARE(after.mid(16, 464), shown.mid(0, 464));
    QCOMPARE(values(QStringLiteral(".Scanner.Profile.Stats2D")).value(0).toDouble(), 304.0);
    unload();
}

// A reel number linked to the mill system's is that system's: a reel closed by the statistics
// starts the next reel of the statistics, but nothing is written into the reel number or on into
// its source; the next number the source gives is the reel the statistics go on with.
void TestCdResultStories::linkedReelNumberLeftToItsSource()
{
    const QString instance = QStringLiteral("linked_reel");
    const QString database = harness->tempPath() + QStringLiteral("/%1.cdcontrol.db").arg(instance);
    const QString reelNumber = QStringLiteral(".Machine.ReelNumber");
    harness->unload(startInstance(instance, database).second);
    QVERIFY(tarl::test::linkRow(database, reelNumber, QStringLiteral("mill_reel.Value")));
    tarl::PLUGINID millId = -1;
    auto* mill = tarl::test::startLinkSource(*harness, QStringLiteral("mill_reel"), int(QVariant::ULongLong),
                                             QVariant(quint64(7000)), &millId);
    const auto linked = startInstance(instance, database);
    plugin = linked.first;
    pluginId = linked.second;
    instanceName = instance;
    QVERIFY(in());
    stopCycles();
    QTRY_COMPARE_WITH_TIMEOUT(value(reelNumber).toULongLong(), quint64(7000), 30000);
    runIn(plugin, [] {});
    QCOMPARE(request(QStringLiteral(".Machine.ReelMinScans"), TarnVArray{1}), 1);
    QCOMPARE(request(QStringLiteral(".Machine.ReelMaxScans"), TarnVArray{2}), 1);
    auto scan = [&](int n) {
        runIn(plugin, [&] {
            cdcontrol::DoubleArray profile;
            for (int i = 0; i < 100; ++i)
                profile.append(45.0 + std::sin(0.2 * i + n));
            in()->UpdateChangesScannerProfileAdjusted(profile, 0, 0);
        });
    };
    for (int n = 0; n < 3; ++n)
        scan(n);
    QCOMPARE(values(QStringLiteral(".Scanner.Profile.History2D")).value(0).toDouble(), 7000.0);
    QCOMPARE(values(QStringLiteral(".Scanner.Profile.Stats2D")).value(0).toDouble(), 7001.0);
    const QString written = tarl::test::writtenIntoSource(plugin, mill, QVariant(quint64(7000)));
    QVERIFY2(written.isEmpty(), qPrintable(written));
    QCOMPARE(value(reelNumber).toULongLong(), quint64(7000));

    mill->publishValues(QStringLiteral(".Value"), {QVariant(quint64(8000))});
    QTRY_COMPARE_WITH_TIMEOUT(value(reelNumber).toULongLong(), quint64(8000), 30000);
    runIn(plugin, [] {});
    scan(5);
    QCOMPARE(values(QStringLiteral(".Scanner.Profile.Stats2D")).value(0).toDouble(), 8000.0);
    unload();
    harness->unload(millId);
}

void TestCdResultStories::simulationStartLeavesLinkedSettingsToTheirSource_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("type");
    QTest::addColumn<QVariant>("held");
    QTest::newRow("scanner cycle time") << ".Simulation.ScannerCycleTime" << int(QVariant::Double) << QVariant(0.0);
    QTest::newRow("actuator cycle time") << ".Actuator.SystemCycleTime" << int(QVariant::Double) << QVariant(0.0);
    QTest::newRow("no real feedbacks") << ".Actuator.NoRealFeedbacks" << int(QVariant::Bool) << QVariant(false);
}

// Starting the simulation sets the cycle times that are off and marks the feedbacks as not real.
// A setting an installer linked to another plug-in's publication is that plug-in's: the value
// is not written on into the source, and what the control works with is what the source holds.
void TestCdResultStories::simulationStartLeavesLinkedSettingsToTheirSource()
{
    QFETCH(QString, name);
    QFETCH(int, type);
    QFETCH(QVariant, held);
    const QString tag = dataTagAsName();
    const QString instance = QStringLiteral("siminit_") + tag;
    const QString database = harness->tempPath() + QStringLiteral("/%1.cdcontrol.db").arg(instance);
    const QString source = QStringLiteral("simsource_") + tag;
    harness->unload(startInstance(instance, database).second);
    QVERIFY(tarl::test::linkRow(database, name, source + QStringLiteral(".Value")));
    tarl::PLUGINID sourceId = -1;
    auto* publisher = tarl::test::startLinkSource(*harness, source, type, held, &sourceId);
    const auto linked = startInstance(instance, database);
    plugin = linked.first;
    pluginId = linked.second;
    instanceName = instance;
    QVERIFY(in());
    QVERIFY(find(name)->followsASource());
    // Both cycles off, as far as they are the control's own.
    for (const QString& cycle : {QStringLiteral(".Simulation.ScannerCycleTime"), QStringLiteral(".Actuator.SystemCycleTime")})
        if (cycle != name)
            QCOMPARE(request(cycle, TarnVArray{0.0}), 1);
    QTRY_COMPARE_WITH_TIMEOUT(value(name).toDouble(), held.toDouble(), 30000);
    runIn(plugin, [] {});

    QCOMPARE(request(QStringLiteral(".Simulation.Initialize"), TarnVArray{true}), 1);
    const QString written = tarl::test::writtenIntoSource(plugin, publisher, held);
    QVERIFY2(written.isEmpty(), qPrintable(written));
    QCOMPARE(value(name).toDouble(), held.toDouble());
    // The settings that are the control's own are set as ever.
    if (name != QLatin1String(".Actuator.NoRealFeedbacks"))
        QCOMPARE(value(QStringLiteral(".Actuator.NoRealFeedbacks")).toBool(), true);
    runIn(plugin, [&] {
        double inForce = 0.0;
        if (name == QLatin1String(".Simulation.ScannerCycleTime"))
            inForce = in()->simulationScannerCycleTime();
        else if (name == QLatin1String(".Actuator.SystemCycleTime"))
            inForce = in()->ActuatorSystemCycleTime;
        else
            inForce = in()->ActuatorNoRealFeedbacks ? 1.0 : 0.0;
        QCOMPARE(inForce, held.toDouble());
    });
    unload();
    harness->unload(sourceId);
}

// The limits of a reel changed while it is open: a maximum lowered below the scans it holds
// closes it with the next scan, and a minimum raised above them keeps it out of the history and
// keeps its number. A row of a closed reel is the control's record: a window writing into it is
// refused, and the row goes down the history as the reel closed; a scan row written from
// outside is stated again by the next scan.
void TestCdResultStories::reelLimitsChangedWhileAReelIsOpen()
{
    const QString history = QStringLiteral(".Scanner.Profile.History2D");
    const QString mappedHistory = QStringLiteral(".MappedProfile.History2D");
    const QString stats = QStringLiteral(".Scanner.Profile.Stats2D");
    const QString reelNumber = QStringLiteral(".Machine.ReelNumber");
    auto scan = [&](int n) {
        runIn(plugin, [&] {
            cdcontrol::DoubleArray profile;
            for (int i = 0; i < 100; ++i)
                profile.append(45.0 + std::sin(0.2 * i + n));
            in()->UpdateChangesScannerProfileAdjusted(profile, 0, 0);
            cdcontrol::DoubleArray mapped;
            for (int i = 0; i < in()->NbrZones; ++i)
                mapped.append(45.0 + std::cos(0.3 * i + n));
            in()->UpdateChangesMappedProfileAdjusted(mapped, 0, 0);
        });
    };
    loadOn(QStringLiteral("limits"));
    QCOMPARE(request(QStringLiteral(".Machine.ReelMinScans"), TarnVArray{1}), 1);
    QCOMPARE(request(QStringLiteral(".Machine.ReelMaxScans"), TarnVArray{10}), 1);
    QCOMPARE(request(reelNumber, TarnVArray{QVariant(quint64(500))}), 1);
    for (int n = 0; n < 4; ++n)
        scan(n);
    QCOMPARE(values(stats).value(1).toDouble(), 4.0);

    QCOMPARE(request(QStringLiteral(".Machine.ReelMaxScans"), TarnVArray{2}), 1);
    scan(7);
    QCOMPARE(value(reelNumber).toULongLong(), quint64(501));
    const QVariantList closed = vlist(values(history)).mid(0, 16);
    const QVariantList mappedClosed = vlist(values(mappedHistory)).mid(0, 16);
    QCOMPARE(closed.value(0).toDouble(), 500.0);
    QCOMPARE(closed.value(1).toDouble(), 4.0);
    QCOMPARE(mappedClosed.value(0).toDouble(), 500.0);
    QCOMPARE(values(stats).value(0).toDouble(), 501.0);
    QCOMPARE(values(stats).value(1).toDouble(), 1.0);

    for (const QString& h : {history, mappedHistory})
        QCOMPARE(request(h, TarnVArray{QVariant(77.0)}, 3), 0);
    QCOMPARE(vlist(values(history)).mid(0, 16), closed);
    QCOMPARE(vlist(values(mappedHistory)).mid(0, 16), mappedClosed);
    QCOMPARE(request(stats, TarnVArray{QVariant(77.0)}, 3), 1);

    // Reel 501 holds one scan: raised minimum, no history row, the number kept.
    QCOMPARE(request(QStringLiteral(".Machine.ReelMinScans"), TarnVArray{5}), 1);
    QCOMPARE(request(QStringLiteral(".Machine.ReelMaxScans"), TarnVArray{10}), 1);
    QCOMPARE(request(QStringLiteral(".Machine.ReelTurnup"), TarnVArray{true}), 1);
    QCOMPARE(value(reelNumber).toULongLong(), quint64(501));
    QCOMPARE(vlist(values(history)).mid(0, 16), closed);
    scan(9);
    QCOMPARE(values(stats).value(1).toDouble(), 1.0);
    QVERIFY(values(stats).value(3).toDouble() < 50.0);

    // Five scans close with enough: the refused write stays out of the row gone down.
    for (int n = 10; n < 14; ++n)
        scan(n);
    QCOMPARE(request(QStringLiteral(".Machine.ReelTurnup"), TarnVArray{false}), 1);
    QCOMPARE(request(QStringLiteral(".Machine.ReelTurnup"), TarnVArray{true}), 1);
    QCOMPARE(value(reelNumber).toULongLong(), quint64(502));
    QCOMPARE(vlist(values(history)).value(0).toDouble(), 501.0);
    QCOMPARE(vlist(values(history)).mid(16, 16), closed);
    QCOMPARE(vlist(values(mappedHistory)).mid(16, 16), mappedClosed);
    unload();
}

// An instance unloaded while its simulation runs fast, with a window's write into its filtered
// profile still on its way, leaves no publication behind. Loaded again on the same database it
// takes the simulation up again from its stored cycle times, and a watcher that stayed sees its
// results come again.
void TestCdResultStories::unloadedWhileTheSimulationRuns()
{
    const QString name = QStringLiteral("running_unload");
    const QString database = harness->tempPath() + QStringLiteral("/%1.cdcontrol.db").arg(name);
    loadOn(name);
    QCOMPARE(request(QStringLiteral(".Simulation.ScannerCycleTime"), TarnVArray{0.05}), 1);
    QCOMPARE(request(QStringLiteral(".Actuator.SystemCycleTime"), TarnVArray{0.05}), 1);
    QCOMPARE(request(QStringLiteral(".Simulation.Initialize"), TarnVArray{true}), 1);

    // A whole history row per filtered profile, and the mapped profile of the simulated level.
    const auto mappedRow = [](const TarnVArray& v, int index) {
        // Zones at the edges may lie outside the sheet and show 0.
        if (index != 0 || v.size() != 10)
            return false;
        int level = 0;
        for (const QVariant& x : v)
            level += x.toDouble() > 1.0 ? 1 : 0;
        return level >= 5;
    };
    bool ok = false;
    harness->waitForValue(name + QStringLiteral(".MappedProfile.History"), mappedRow, 30000, &ok);
    QVERIFY(ok);

    TarnVArray part;
    for (int i = 0; i < 20; ++i)
        part.append(QVariant(40.0 + i % 3));
    QVERIFY(harness->requestUpdate(name + QStringLiteral(".FilteredProfile.Array"), part, 30));
    unload();
    QCOMPARE(publicationNames(harness->probe(), name + QStringLiteral(".")), QStringList());

    load(name, database);
    QVERIFY(in());
    QCOMPARE(value(QStringLiteral(".Simulation.ScannerCycleTime")).toDouble(), 0.05);
    ok = false;
    const TarnVArray row =
        harness->waitForValue(name + QStringLiteral(".MappedProfile.History"), mappedRow, 30000, &ok);
    QVERIFY(ok);
    for (const QVariant& x : row)
        QVERIFY(std::isfinite(x.toDouble()));
    QTRY_VERIFY_WITH_TIMEOUT(value(QStringLiteral(".CdControl.AdaptiveGain")).toDouble() > 1.0, 30000);
    stopCycles();
    unload();
}

// Two scanners mixed half and half while the operator turns the databox order round, switches
// edge detection on and later takes profile #1 alone; a scan with a databox that is no number
// comes in between, and the control is restarted on the stored settings. Each profile published
// is the mix of the two scans in force, in the order in force; a profile is published only once
// both scans of a pair are in.
void TestCdResultStories::mixedScansOverSettingChangesAndARestart()
{
    const QString name = QStringLiteral("mixed_scans");
    const QString raw1 = QStringLiteral(".Scanner.Profile.RawArray");
    const QString raw2 = QStringLiteral(".Scanner.Profile2.RawArray");
    const QString profile = QStringLiteral(".Scanner.Profile.Array");
    loadOn(name);
    const int n = in()->NbrDataboxes;
    auto scan = [&](double base, double step) {
        TarnVArray v;
        for (int i = 0; i < n; ++i)
            v.append(QVariant(base + step * (i % 9) + 0.01 * i));
        return v;
    };
    // The profile expected from scans a and b (databox order as received), mixed at m, turned
    // round when reversed, with the last `blank` databoxes of the web blanked.
    auto mixed = [&](const TarnVArray& a, const TarnVArray& b, double m, bool reversed, int blank) {
        QVector<double> p(n, 0.0);
        for (int i = 0; i < n; ++i) {
            const int at = reversed ? n - 1 - i : i;
            p[at] = (1.0 - m) * a.at(i).toDouble() + m * (b.isEmpty() ? 0.0 : b.at(i).toDouble());
        }
        for (int k = n - blank; k < n; ++k)
            p[k] = 0.0;
        return p;
    };
    auto shownProfile = [&] {
        QVector<double> p;
        for (const QVariant& v : values(profile))
            p << v.toDouble();
        return p;
    };
    auto sameProfile = [&](const QVector<double>& shown, const QVector<double>& expected) {
        if (shown.size() != expected.size())
            return false;
        for (int i = 0; i < shown.size(); ++i)
            if (std::abs(shown[i] - expected[i]) > 1e-9)
                return false;
        return true;
    };

    // Published in percent.
    QCOMPARE(request(QStringLiteral(".Scanner.Profile.Mixing"), TarnVArray{50.0}), 1);
    const TarnVArray a1 = scan(40.0, 0.3), b1 = scan(60.0, 0.2);
    write(raw1, a1);
    write(raw2, b1);
    QVERIFY(sameProfile(shownProfile(), mixed(a1, b1, 0.5, false, 0)));

    // Turned round: the next scan of #1 waits for its partner, and the pair is mixed turned round.
    QCOMPARE(request(QStringLiteral(".Scanner.Profile.Reversed"), TarnVArray{true}), 1);
    const TarnVArray a2 = scan(41.0, 0.3), b2 = scan(61.0, 0.2);
    write(raw1, a2);
    QVERIFY(sameProfile(shownProfile(), mixed(a1, b1, 0.5, false, 0)));
    write(raw2, b2);
    const QVector<double> pair2 = mixed(a2, b2, 0.5, true, 0);
    QVERIFY(sameProfile(shownProfile(), pair2));

    // Edge detection on; the first four databoxes of scan #1 are flat (the last four of the web,
    // turned round) and one databox is no number. Blank in the mix, it is a minimum of 0 below
    // the profile minimum: the pair is refused and the profile in force stays.
    QCOMPARE(request(QStringLiteral(".Scanner.Profile.EdgeLimit"), TarnVArray{0.001}), 1);
    TarnVArray a3 = scan(42.0, 0.3);
    a3[0] = a3[1] = a3[2] = a3[3];
    a3[7] = QVariant(qQNaN());
    write(raw1, a3);
    write(raw2, scan(62.0, 0.2));
    QVERIFY(values(QStringLiteral(".Alarms.History"))
                .value(0)
                .toString()
                .endsWith(QLatin1String("*** scanner profile minimum too low ***")));
    QVERIFY(sameProfile(shownProfile(), pair2));
    QCOMPARE(inForce(in()->AcceptedRawProfile1).value(n - 1 - 7).toDouble(), 0.0);

    // The next pair has no flat edge, but the edge found before is still among the last four:
    // the four databoxes stay blank.
    const TarnVArray a4 = scan(43.0, 0.3), b4 = scan(63.0, 0.2);
    write(raw1, a4);
    write(raw2, b4);
    QVERIFY(sameProfile(shownProfile(), mixed(a4, b4, 0.5, true, 4)));

    // Profile #1 alone: each of its scans is taken at once.
    QCOMPARE(request(QStringLiteral(".Scanner.Profile.Mixing"), TarnVArray{0.0}), 1);
    const TarnVArray a5 = scan(44.0, 0.3);
    write(raw1, a5);
    QVERIFY(sameProfile(shownProfile(), mixed(a5, TarnVArray(), 0.0, true, 4)));
    unload();

    // The settings come back; the edges found and the profile do not: the first scan is taken
    // whole, turned round, and is the first filtered profile.
    loadOn(name);
    QCOMPARE(in()->ScannerProfileMixing, 0.0);
    QCOMPARE(in()->ScannerProfileReversed, true);
    QCOMPARE(in()->ScannerProfileEdgeLimit, 0.001);
    const TarnVArray a6 = scan(45.0, 0.3);
    write(raw1, a6);
    const QVector<double> first = mixed(a6, TarnVArray(), 0.0, true, 0);
    QVERIFY(sameProfile(shownProfile(), first));
    QVector<double> filtered;
    for (const QVariant& v : values(QStringLiteral(".FilteredProfile.Array")))
        filtered << v.toDouble();
    QVERIFY(sameProfile(filtered, first));
    unload();
}

namespace {

// The state a finished remaining delay leaves in the instance: actuator moves since the reference
// and, as the sensor delta, what a plant whose bump-test databoxes are (low, high) shows of them,
// high-passed as the correlation does it. Run in the plug-in's thread.
void measureEffect(CdControlInstance& e, double low, double high)
{
    const int zones = e.NbrZones;
    const int databoxes = e.NbrDataboxes;
    auto filled = [](int n, double v) {
        cdcontrol::DoubleArray a(n);
        std::fill(a.begin(), a.end(), v);
        return a;
    };
    e.ActuatorFeedbackStats = filled(13, 0.0);
    e.FeedbackReferenceStats = filled(13, 0.0);
    e.CdControlSensorDeltaStats = filled(13, 0.0);
    e.CdControlSensorDeltaStats[0] = 1;
    e.CdControlSensorDeltaStats[1] = databoxes;
    for (int k = 0; k < zones; ++k)
        e.ActuatorPositionChange[k] = 60.0 * std::sin(1.3 * k) + 25.0 * std::cos(0.4 * k * k);
    cdcontrol::DoubleArray mapping = filled(zones, 0.0);
    e.calculateCdMapping(mapping, e.BumpTestZoneLow, low, e.BumpTestZoneHigh, high, 0);
    cdcontrol::DoubleArray p = filled(databoxes, 0.0);
    for (int i = 0; i < databoxes; ++i)
        for (int k = 0; k < zones; ++k)
            p[i] += e.ResponseShape(i + 1 - mapping[k], 0, 1) * e.ActuatorPositionChange[k] / e.AdaptiveGain;
    const int r = int(std::round(e.DataboxesPerZone * e.CdControlCorrelationFilter));
    for (int i = 0; i < databoxes; ++i) {
        const int from = std::max(0, i - r), to = std::min(databoxes - 1, i + r);
        double sum = 0.0;
        for (int j = from; j <= to; ++j)
            sum += p[j];
        e.CdControlSensorDeltaFiltered[i] = p[i] - sum / (to - from + 1);
    }
}

} // namespace

// The correlation identifies the bump-test databoxes two and three databoxes off those in force (at
// the profile's edges, so that many candidates lie beyond it) and writes them back: the settings, the model and the trends show them, and so they come back after a restart,
// where the next identification of the same plant moves nothing.
void TestCdResultStories::identifiedDataboxesOverARestart()
{
    const QString name = QStringLiteral("identified");
    const QString low = QStringLiteral(".BumpTest.DataboxLow");
    const QString high = QStringLiteral(".BumpTest.DataboxHigh");
    loadOn(name);
    QCOMPARE(request(QStringLiteral(".CdControl.Correlation.Enable"), TarnVArray{true}), 1);
    QCOMPARE(request(QStringLiteral(".CdControl.Correlation.Depth"), TarnVArray{1}), 1);
    const double L = std::round(value(low).toDouble());
    const double H = std::round(value(high).toDouble());
    runIn(plugin, [&] {
        measureEffect(*in(), L + 2, H - 3);
        in()->MachineRemainingDelayExpired();
    });
    QCOMPARE(value(low).toDouble(), L + 2);
    QCOMPARE(value(high).toDouble(), H - 3);
    QCOMPARE(in()->BumpTestDataboxLow, L + 2);
    QCOMPARE(values(QStringLiteral(".CdControl.Correlation.Trend.Lower")).value(0).toDouble(), L + 2);
    QCOMPARE(values(QStringLiteral(".CdControl.Correlation.Trend.Upper")).value(0).toDouble(), H - 3);
    QVERIFY(values(QStringLiteral(".CdControl.Correlation.Trend.Time")).value(0).toDateTime().isValid());
    const QVariantList mapping = inForce(in()->CdControlMapping);
    unload();

    loadOn(name);
    QCOMPARE(value(low).toDouble(), L + 2);
    QCOMPARE(value(high).toDouble(), H - 3);
    QCOMPARE(in()->BumpTestDataboxLow, L + 2);
    QCOMPARE(inForce(in()->CdControlMapping), mapping);
    QCOMPARE(values(QStringLiteral(".CdControl.Correlation.Trend.Lower")).value(0).toDouble(), L + 2);
    QVERIFY(values(QStringLiteral(".CdControl.Correlation.Trend.Time")).value(0).toDateTime().isValid());
    runIn(plugin, [&] {
        measureEffect(*in(), L + 2, H - 3);
        in()->MachineRemainingDelayExpired();
    });
    QCOMPARE(value(low).toDouble(), L + 2);
    QCOMPARE(value(high).toDouble(), H - 3);
    QCOMPARE(values(QStringLiteral(".CdControl.Correlation.Trend.LowerRaw")).value(0).toDouble(), L + 2);
    QCOMPARE(values(QStringLiteral(".CdControl.Correlation.Trend.LowerRaw")).value(1).toDouble(), L + 2);
    QVERIFY(values(QStringLiteral(".CdControl.Correlation.Trend.Time")).value(1).toDateTime().isValid());

    // Cleared, the trends stay empty over the next restart; the databoxes stay as identified.
    QCOMPARE(request(QStringLiteral(".CdControl.Correlation.Trend.Clear"), TarnVArray{true}), 1);
    unload();
    loadOn(name);
    for (const char* trend : {"Coeff", "LowerRaw", "Lower", "UpperRaw", "Upper"}) {
        const QVariantList shown = vlist(values(QStringLiteral(".CdControl.Correlation.Trend.") + trend));
        QCOMPARE(shown.size(), 480);
        QVERIFY2(std::all_of(shown.cbegin(), shown.cend(), [](const QVariant& v) { return v.toDouble() == 0.0; }),
                 trend);
    }
    const TarnVArray times = values(QStringLiteral(".CdControl.Correlation.Trend.Time"));
    QCOMPARE(times.size(), 480);
    QVERIFY(!times.value(0).toDateTime().isValid());
    QCOMPARE(value(low).toDouble(), L + 2);
    runIn(plugin, [&] {
        measureEffect(*in(), L + 2, H - 3);
        in()->MachineRemainingDelayExpired();
    });
    QCOMPARE(values(QStringLiteral(".CdControl.Correlation.Trend.Lower")).value(0).toDouble(), L + 2);
    QVERIFY(values(QStringLiteral(".CdControl.Correlation.Trend.Time")).value(0).toDateTime().isValid());
    QVERIFY(!values(QStringLiteral(".CdControl.Correlation.Trend.Time")).value(1).toDateTime().isValid());
    unload();
}

QTEST_MAIN(TestCdResultStories)
#include "tst_cdresultstories.moc"
