// The CD control instance in process, registered as "cd1" with a temporary database: its result
// hooks publish engine results with change detection (one update over the changed span), row,
// history, adjusted-profile and zone-status hooks, a hook without its publication, settings the
// hooks write that are linked to a source or crosswise to another control; what the start
// sequence starts and what Unload and a repeated Load leave behind.

#include "cdplugintestfixture.h"
#include "linkedrow.h"

#include "algo/profilestatistics.h"

#include <QPointer>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <functional>
#include <memory>

using namespace cdtest;

namespace {

// Every update of one publication, as its owner's thread sees it.
struct UpdateLog {
    struct Entry {
        int index;
        int count;
        QVariant source;
        TarnVArray values;
    };
    QList<Entry> entries;
    QMetaObject::Connection connection;

    void attach(CdControlPublication* p)
    {
        connection = QObject::connect(
            p, &tarl::Publication::NotifyUpdatePluginsSignal, p,
            [this](tarl::PLUGINID, tarl::TARNID, const TarnVArray& values, int index, int count,
                   const QVariant& source) {
                entries.append({index, count, source, values});
            },
            Qt::DirectConnection);
    }
    void detach() { QObject::disconnect(connection); }
};

// Messages written while it lives, instead of the test log.
class MessageCapture {
public:
    MessageCapture() { previous = qInstallMessageHandler(&MessageCapture::handler); }
    ~MessageCapture() { qInstallMessageHandler(previous); }
    static QStringList& lines()
    {
        static QStringList l;
        return l;
    }

private:
    static void handler(QtMsgType, const QMessageLogContext&, const QString& text) { lines().append(text); }
    QtMessageHandler previous;
};

cdcontrol::DoubleArray doubles(std::initializer_list<double> list)
{
    cdcontrol::DoubleArray a;
    for (double d : list)
        a.append(d);
    return a;
}

} // namespace

class TestCdResultHooks : public QObject, private PluginFixture {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void arrayHookPublishesChangedSpan();
    void scalarHookPublishesChanges();
    void rowHookWritesSelectedRow_data();
    void rowHookWritesSelectedRow();
    void historyHookPublishesWholeRow_data();
    void historyHookPublishesWholeRow();
    void zoneStatusBecomesFlags();
    void adjustedProfileFeedsStatistics();
    void logHookAddsAlarmLine();
    void missingPublication();
    void settingHookLeavesLinkedSettingToItsSource_data();
    void settingHookLeavesLinkedSettingToItsSource();
    void settingsLinkedCrosswiseSettle_data();
    void settingsLinkedCrosswiseSettle();

    void startSequenceStartsTimersAndStatistics();
    void unloadLeavesNothing();
    void secondLoadReplacesInstance();

private:
    // The tests name their local instance pointer "in".
    CdControlInstance* instance() const { return PluginFixture::in(); }
};

void TestCdResultHooks::initTestCase()
{
    harness = std::make_unique<PlatformHarness>();
    load(QStringLiteral("cd1"));
    QVERIFY(instance());
    QCOMPARE(instance()->NbrZones, 10);
    QCOMPARE(instance()->NbrDataboxes, 100);
}

void TestCdResultHooks::cleanupTestCase()
{
    harness.reset();
}

void TestCdResultHooks::arrayHookPublishesChangedSpan()
{
    CdControlInstance* in = instance();
    CdControlPublication* target = in->publications().CdControlModelDeltaArray;
    QVERIFY(target);
    UpdateLog log;
    int unchanged = -1, changed = -1, again = -1;
    runIn(plugin, [&] {
        log.attach(target);
        cdcontrol::DoubleArray values;
        values.resize(100);
        std::fill(values.begin(), values.end(), 0.0);
        unchanged = in->UpdateChangesCdControlModelDeltaArray(values, 0, 0);
        values[3] = 1.5;
        values[7] = -2.0;
        changed = in->UpdateChangesCdControlModelDeltaArray(values, 0, 0);
        again = in->UpdateChangesCdControlModelDeltaArray(values, 0, 0);
        log.detach();
    });
    QCOMPARE(unchanged, 0);
    QCOMPARE(changed, 5);
    QCOMPARE(again, 0);
    QCOMPARE(log.entries.size(), 1);
    QCOMPARE(log.entries.at(0).index, 3);
    QCOMPARE(log.entries.at(0).count, 5);
    QCOMPARE(log.entries.at(0).source.toString(), QStringLiteral("cdcontrol"));
    QCOMPARE(vlist(log.entries.at(0).values), (QVariantList{1.5, 0.0, 0.0, 0.0, -2.0}));
}

void TestCdResultHooks::scalarHookPublishesChanges()
{
    CdControlInstance* in = instance();
    int first = -1, second = -1;
    runIn(plugin, [&] {
        first = in->UpdateChangesCdControlCounter(7);
        second = in->UpdateChangesCdControlCounter(7);
    });
    QCOMPARE(first, 1);
    QCOMPARE(second, 0);
    const Observed o = observe(plugin, QStringLiteral("cd1.CdControl.Counter"));
    QCOMPARE(o.values.value(0).toInt(), 7);
    QCOMPARE(o.lastUpdater.toString(), QStringLiteral("cdcontrol"));
}

void TestCdResultHooks::rowHookWritesSelectedRow_data()
{
    QTest::addColumn<bool>("stored");
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("given"); // values the engine hands over
    QTest::addColumn<int>("published");
    QTest::newRow("stored setpoints, set 2") << true << 2 << 10 << 10;
    QTest::newRow("stored setpoints, set 0") << true << 0 << 10 << 10;
    QTest::newRow("target profiles, profile 5") << false << 5 << 10 << 10;
    // More values than zones stay in their row; a row outside the table takes nothing.
    QTest::newRow("stored setpoints, set 2, 15 values") << true << 2 << 15 << 10;
    QTest::newRow("target profiles, profile 0, 25 values") << false << 0 << 25 << 10;
    QTest::newRow("target profiles, profile 5, 15 values") << false << 5 << 15 << 10;
    QTest::newRow("stored setpoints, set 6") << true << 6 << 10 << 0;
    QTest::newRow("target profiles, profile -1") << false << -1 << 10 << 0;
}

void TestCdResultHooks::rowHookWritesSelectedRow()
{
    QFETCH(bool, stored);
    QFETCH(int, row);
    QFETCH(int, given);
    QFETCH(int, published);
    CdControlInstance* in = instance();
    CdControlPublication* target =
        stored ? in->publications().ActuatorStoredSetpointArray : in->publications().MappedTargetProfileArray;
    const TarnVArray before = observe(plugin, target->getName()).values;
    QCOMPARE(before.size(), 60);

    UpdateLog log;
    int result = -1;
    int rowBefore = -1;
    runIn(plugin, [&] {
        log.attach(target);
        int& selected = stored ? in->ActuatorStoredSetpointIndex : in->MappedTargetProfileIndex;
        rowBefore = selected;
        selected = row;
        cdcontrol::DoubleArray values;
        for (int z = 0; z < given; ++z)
            values.append(100.0 * (row + 1) + z + given / 1000.0);
        result = stored ? in->UpdateChangesActuatorStoredSetpointArray(values, 0, 0)
                        : in->UpdateChangesMappedTargetProfileArray(values, 0, 0);
        selected = rowBefore;
        log.detach();
    });
    QCOMPARE(result, published);
    QCOMPARE(log.entries.size(), published ? 1 : 0);
    if (published)
        QCOMPARE(log.entries.at(0).index, 10 * row);
    const TarnVArray after = observe(plugin, target->getName()).values;
    QCOMPARE(after.size(), 60);
    for (int i = 0; i < 60; ++i) {
        if (published && i / 10 == row)
            QCOMPARE(after.at(i).toDouble(), 100.0 * (row + 1) + i % 10 + given / 1000.0);
        else
            QCOMPARE(after.at(i), before.at(i));
    }
}

void TestCdResultHooks::historyHookPublishesWholeRow_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QVariantList>("given");
    QTest::addColumn<QVariantList>("row");
    QTest::addColumn<int>("published");

    QTest::newRow("three values at index 2")
        << 2 << QVariantList{1.5, 2.5, 3.5} << QVariantList{0.0, 0.0, 1.5, 2.5, 3.5, 0.0, 0.0, 0.0, 0.0, 0.0}
        << 10;
    QTest::newRow("boundary marker") << 0 << QVariantList{QVariant()}
                                     << QVariantList{QVariant(), 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0}
                                     << 10;
    QTest::newRow("more values than zones")
        << 8 << QVariantList{1.0, 2.0, 3.0} << QVariantList{0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 1.0, 2.0}
        << 10;
    QTest::newRow("negative index") << -1 << QVariantList{1.0} << QVariantList() << 0;
}

void TestCdResultHooks::historyHookPublishesWholeRow()
{
    QFETCH(int, index);
    QFETCH(QVariantList, given);
    QFETCH(QVariantList, row);
    QFETCH(int, published);
    CdControlInstance* in = instance();
    CdControlPublication* target = in->publications().ActuatorFeedbackHistory;
    UpdateLog log;
    int result = -1;
    runIn(plugin, [&] {
        log.attach(target);
        result = in->UpdateChangesActuatorFeedbackHistory(varray(given), index, given.size());
        // Rows are published even when they repeat: each stacks up in the colour maps.
        if (published)
            in->UpdateChangesActuatorFeedbackHistory(varray(given), index, given.size());
        log.detach();
    });
    QCOMPARE(result, published);
    if (!published) {
        QCOMPARE(log.entries.size(), 0);
        return;
    }
    QCOMPARE(log.entries.size(), 2);
    QCOMPARE(log.entries.at(0).index, 0);
    QCOMPARE(log.entries.at(0).source.toString(), QStringLiteral("publisher"));
    QCOMPARE(vlist(log.entries.at(0).values), row);
}

void TestCdResultHooks::zoneStatusBecomesFlags()
{
    CdControlInstance* in = instance();
    int result = -1;
    runIn(plugin, [&] {
        cdcontrol::IntArray status;
        status.resize(10);
        std::fill(status.begin(), status.end(), 0);
        status[1] = 4;
        status[3] = 1;
        status[9] = 0x300;
        result = in->UpdateChangesImpactZoneStatus(status, 0, 0);
    });
    QCOMPARE(result, 9);
    const Observed o = observe(plugin, QStringLiteral("cd1.Impact.ZoneStatus"));
    QCOMPARE(vlist(o.values),
             (QVariantList{false, true, false, true, false, false, false, false, false, true}));
}

void TestCdResultHooks::adjustedProfileFeedsStatistics()
{
    CdControlInstance* in = instance();
    int counts[3] = {-1, -1, -1};
    int results[2] = {-1, -1};
    runIn(plugin, [&] {
        tarl::ProfileStatistics* stats = in->mappedProfileStatistics();
        counts[0] = stats->profileCount();
        const auto profile = doubles({1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
        results[0] = in->UpdateChangesMappedProfileAdjusted(profile, 0, 0);
        counts[1] = stats->profileCount();
        // The same profile again is no new scan.
        results[1] = in->UpdateChangesMappedProfileAdjusted(profile, 0, 0);
        counts[2] = stats->profileCount();
    });
    QCOMPARE(results[0], 10);
    QCOMPARE(counts[1], counts[0] + 1);
    QCOMPARE(results[1], 0);
    QCOMPARE(counts[2], counts[1]);
}

void TestCdResultHooks::logHookAddsAlarmLine()
{
    CdControlInstance* in = instance();
    runIn(plugin, [&] {
        cdcontrol::CdControlCalculations* engine = in;
        engine->Log(QStringLiteral("+++ actuator zone #3 status OK +++"));
    });
    const TarnVArray history = observe(plugin, QStringLiteral("cd1.Alarms.History")).values;
    QVERIFY2(
        history.at(0).toString().endsWith(QStringLiteral("  LOG     +++ actuator zone #3 status OK +++")),
        qPrintable(history.at(0).toString()));
}

void TestCdResultHooks::missingPublication()
{
    // An instance whose start sequence has not run owns no publication yet.
    int counter = -1, status = -1, mapping = -1;
    QStringList lines;
    runIn(plugin, [&] {
        CdControlInstance bare(plugin, QStringLiteral("bare"));
        MessageCapture capture;
        MessageCapture::lines().clear();
        counter = bare.UpdateChangesCdControlCounter(3);
        cdcontrol::IntArray zones;
        zones.resize(10);
        std::fill(zones.begin(), zones.end(), 1);
        status = bare.UpdateChangesImpactZoneStatus(zones, 0, 0);
        mapping = bare.UpdateChangesCdControlMapping(doubles({1, 2}), 0, 0);
        lines = MessageCapture::lines();
    });
    QCOMPARE(counter, 0);
    QCOMPARE(status, 0);
    QCOMPARE(mapping, 0);
    QCOMPARE(lines.size(), 1);
    QVERIFY2(QRegularExpression(
                 QStringLiteral("^\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d "
                                "cdcontrol::CdControlInstance::UpdateChangesCdControlCounter\\(\\): "
                                "invalid publication$"))
                 .match(lines.at(0))
                 .hasMatch(),
             qPrintable(lines.at(0)));
}

void TestCdResultHooks::settingHookLeavesLinkedSettingToItsSource_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<double>("sourceValue");
    QTest::addColumn<double>("engineValue");

    // The reference a new relative gain takes from the profile level.
    QTest::newRow("gain reference") << ".Actuator.GainReference" << 300.0 << 90.0;
    // The bump-test databoxes the correlation moves.
    QTest::newRow("bump test databox low") << ".BumpTest.DataboxLow" << 5.0 << 7.0;
    QTest::newRow("bump test databox high") << ".BumpTest.DataboxHigh" << 60.0 << 70.0;
    // The offsets a new simulation starts from.
    QTest::newRow("simulation lower offset") << ".Simulation.LowerOffset" << 2.0 << -3.0;
    QTest::newRow("simulation upper offset") << ".Simulation.UpperOffset" << 2.0 << -3.0;
    // The ratio the engine works out from the flows.
    QTest::newRow("flow ratio") << ".Machine.FlowRatio.LcHc" << 12.0 << 20.0;
    QTest::newRow("flow ratio reference") << ".Machine.FlowRatio.Reference" << 12.0 << 20.0;
    QTest::newRow("databox width") << ".Databox.PhysicalWidth" << 30.0 << 40.0;
    // The zone modes the engine puts in force (zone 1 linked to a panel's mode switch).
    QTest::newRow("zone mode") << ".Actuator.ZoneMode" << 2.0 << 1.0;
}

// A setting or input that an installer linked to another plug-in's publication follows that
// source. A value the engine works out for it is not written into the publication, where it would
// go on to the source, over the source's own value; nor is it in force unseen behind the source's.
void TestCdResultHooks::settingHookLeavesLinkedSettingToItsSource()
{
    QFETCH(QString, name);
    QFETCH(double, sourceValue);
    QFETCH(double, engineValue);

    const QString tag = dataTagAsName();
    const QString instance = QStringLiteral("linkedhook_") + tag;
    const QString database = databaseOf(instance);
    harness->unload(startInstance(instance, database).second);
    const QString sourceName = QStringLiteral("hooksource_") + tag;
    QVERIFY(tarl::test::linkRow(database, name, sourceName + QStringLiteral(".Value")));
    tarl::PLUGINID sourceId = -1;
    tarl::test::FakePublisher* source = tarl::test::startLinkSource(
        *harness, sourceName, int(QVariant::Double), QVariant(sourceValue), &sourceId);
    const auto linked = startInstance(instance, database);
    CdControlInstance* cd = linked.first->instance();
    QVERIFY(cd);
    const QString full = instance + name;
    QTRY_COMPARE_WITH_TIMEOUT(observe(linked.first, full).values.value(0).toDouble(), sourceValue, 30000);

    // The engine fields a hook hands over, set by the engine before it calls the hook. A setting
    // that follows its source has the source's value in force again afterwards, as it shows it.
    const QMap<QString, double*> fields{
        {".BumpTest.DataboxLow", &cd->BumpTestDataboxLow},
        {".BumpTest.DataboxHigh", &cd->BumpTestDataboxHigh},
        {".Simulation.LowerOffset", &cd->SimulationLowerOffset},
        {".Simulation.UpperOffset", &cd->SimulationUpperOffset},
    };
    double* field = fields.value(name);
    double inForce = 0.0;
    int published = -1;
    runIn(linked.first, [&] {
        if (field)
            *field = engineValue;
        const QMap<QString, std::function<int()>> hooks{
            {".Actuator.GainReference", [&] { return cd->UpdateChangesActuatorGainReference(engineValue); }},
            {".BumpTest.DataboxLow", [&] { return cd->UpdateChangesBumpTestDataboxLow(engineValue); }},
            {".BumpTest.DataboxHigh", [&] { return cd->UpdateChangesBumpTestDataboxHigh(engineValue); }},
            {".Simulation.LowerOffset", [&] { return cd->UpdateChangesSimulationLowerOffset(engineValue); }},
            {".Simulation.UpperOffset", [&] { return cd->UpdateChangesSimulationUpperOffset(engineValue); }},
            {".Machine.FlowRatio.LcHc", [&] { return cd->UpdateChangesMachineFlowRatioLcHc(engineValue); }},
            {".Machine.FlowRatio.Reference",
             [&] { return cd->UpdateChangesMachineFlowRatioReference(engineValue); }},
            {".Databox.PhysicalWidth", [&] { return cd->UpdateChangesDataboxPhysicalWidth(engineValue); }},
            {".Actuator.ZoneMode",
             [&] {
                 cdcontrol::IntArray modes;
                 modes.resize(cd->NbrZones);
                 std::fill(modes.begin(), modes.end(), int(engineValue));
                 return cd->UpdateChangesActuatorZoneMode(modes, 0, 0);
             }},
        };
        published = hooks.value(name)();
        if (field)
            inForce = *field;
    });
    QCOMPARE(published, 0);
    if (field)
        QCOMPARE(inForce, sourceValue);
    const QString written = tarl::test::writtenIntoSource(linked.first, source, QVariant(sourceValue));
    QVERIFY2(written.isEmpty(), qPrintable(written));
    QCOMPARE(observe(linked.first, full).values.value(0).toDouble(), sourceValue);

    harness->unload(linked.second);
    harness->unload(sourceId);
}

void TestCdResultHooks::settingsLinkedCrosswiseSettle_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<int>("element");

    QTest::newRow("web length") << ".Machine.WebLength" << QVariant(130.0) << 0;
    // Settings the engine also writes through its hooks, each with its own slot form.
    QTest::newRow("bump test databox low") << ".BumpTest.DataboxLow" << QVariant(20.0) << 0;
    QTest::newRow("gain reference") << ".Actuator.GainReference" << QVariant(60.0) << 0;
    QTest::newRow("flow ratio reference") << ".Machine.FlowRatio.Reference" << QVariant(12.0) << 0;
    QTest::newRow("zone mode of zone 4") << ".Actuator.ZoneMode" << QVariant(2) << 3;
    // Bound to the requests of others only.
    QTest::newRow("relative gain") << ".Actuator.RelativeGain" << QVariant(40.0) << 0;
}

// Two controls whose setting an installer linked each to the other's (a pair of controls on one
// machine kept alike): a change made at one reaches the other and both settle on it. The
// settings' slots, and the engine's write-backs they lead to, do not send it round the ring again.
void TestCdResultHooks::settingsLinkedCrosswiseSettle()
{
    QFETCH(QString, name);
    QFETCH(QVariant, value);
    QFETCH(int, element);

    const QString tag = dataTagAsName();
    const QString a = QStringLiteral("crossa_") + tag;
    const QString b = QStringLiteral("crossb_") + tag;
    const QString databaseA = databaseOf(a);
    const QString databaseB = databaseOf(b);
    harness->unload(startInstance(a, databaseA).second);
    harness->unload(startInstance(b, databaseB).second);
    QVERIFY(tarl::test::linkRow(databaseA, name, b + name, 0));
    QVERIFY(tarl::test::linkRow(databaseB, name, a + name, 0));

    const auto first = startInstance(a, databaseA);
    const auto second = startInstance(b, databaseB);
    QVERIFY(first.first->instance() && second.first->instance());
    // No simulated scans while the ring is watched.
    for (const QString& instance : {a, b})
        QVERIFY(harness->requestUpdate(instance + QStringLiteral(".Simulation.ScannerCycleTime"),
                                       TarnVArray{QVariant(0.0)}, 0));
    QTRY_VERIFY_WITH_TIMEOUT(
        observe(first.first, a + ".Simulation.ScannerCycleTime").values.value(0) == 0.0 &&
            observe(second.first, b + ".Simulation.ScannerCycleTime").values.value(0) == 0.0,
        30000);
    const auto owned = [](CdControl* cd, const QString& full) -> CdControlPublication* {
        for (CdControlPublication* p : cd->instance()->ownedPublications())
            if (p->getName() == full)
                return p;
        return nullptr;
    };
    CdControlPublication* atA = owned(first.first, a + name);
    CdControlPublication* atB = owned(second.first, b + name);
    QVERIFY(atA && atB);
    QVERIFY(observe(first.first, a + name).values.value(element) != value);

    UpdateLog logA;
    UpdateLog logB;
    runIn(first.first, [&] { logA.attach(atA); });
    runIn(second.first, [&] { logB.attach(atB); });
    QVERIFY(harness->requestUpdate(a + name, TarnVArray{value}, element));
    QTRY_COMPARE_WITH_TIMEOUT(observe(second.first, b + name).values.value(element), value, 30000);
    QTRY_COMPARE_WITH_TIMEOUT(observe(first.first, a + name).values.value(element), value, 30000);
    // What the ring still had on its way has arrived once both threads went round twice; two more
    // rounds bring nothing new.
    const auto settle = [&] {
        for (int round = 0; round < 2; ++round) {
            runIn(first.first, [] {});
            runIn(second.first, [] {});
        }
        int updates = 0;
        runIn(first.first, [&] { updates += logA.entries.size(); });
        runIn(second.first, [&] { updates += logB.entries.size(); });
        return updates;
    };
    const int settled = settle();
    QCOMPARE(settle(), settled);
    runIn(first.first, [&] { logA.detach(); });
    runIn(second.first, [&] { logB.detach(); });
    // The control the change was made at takes it once; the other at most once from each of its
    // two links.
    QCOMPARE(logA.entries.size(), 1);
    QVERIFY2(logB.entries.size() >= 1 && logB.entries.size() <= 2,
             qPrintable(QString::number(logB.entries.size())));
    QCOMPARE(observe(first.first, a + name).values.value(element), value);
    QCOMPARE(observe(second.first, b + name).values.value(element), value);

    harness->unload(first.second);
    harness->unload(second.second);
}

void TestCdResultHooks::startSequenceStartsTimersAndStatistics()
{
    CdControlInstance* in = instance();
    QList<QTimer*> timers = in->timers();
    QCOMPARE(timers.size(), 7);
    bool active[7] = {};
    int intervals[7] = {};
    bool single[7] = {};
    runIn(plugin, [&] {
        for (int i = 0; i < 7; ++i) {
            active[i] = timers.at(i)->isActive();
            intervals[i] = timers.at(i)->interval();
            single[i] = timers.at(i)->isSingleShot();
        }
    });
    // Scanner profile time-out, profile delay, simulation, actuator cycle, remaining delay,
    // actuator and scanner link watchdogs.
    const bool expectActive[7] = {true, false, true, true, false, true, true};
    const int expectInterval[7] = {120000, 5000, 10000, 5000, 0, 60000, 120000};
    const bool expectSingle[7] = {false, true, false, false, false, true, true};
    for (int i = 0; i < 7; ++i) {
        // The profile delay also runs between the two raw profiles of a simulated scan, which the
        // simulation timer started by the start sequence brings every ten seconds: it is idle
        // once the second profile is in.
        if (i != 1)
            QCOMPARE(active[i], expectActive[i]);
        if (i != 4)
            QCOMPARE(intervals[i], expectInterval[i]);
        QCOMPARE(single[i], expectSingle[i]);
    }
    const auto delayActive = [&] {
        bool a = true;
        runIn(plugin, [&] { a = timers.at(1)->isActive(); });
        return a;
    };
    QTRY_VERIFY_WITH_TIMEOUT(!delayActive(), 30000);
    QVERIFY(in->scannerProfileStatistics());
    QVERIFY(in->mappedProfileStatistics());
}

void TestCdResultHooks::unloadLeavesNothing()
{
    CdControl* other = new CdControl;
    other->SetLocalPluginFileName(QStringLiteral("tarncdcontrol.so"));
    const tarl::PLUGINID id = harness->registerPlugin(other, QStringLiteral("cd2"));
    CdControlInstance* in = other->instance();
    QVERIFY(in);

    QList<QPointer<QObject>> watched;
    for (QTimer* t : in->timers())
        watched.append(t);
    watched.append(in->scannerProfileStatistics());
    watched.append(in->mappedProfileStatistics());
    for (CdControlPublication* p : in->ownedPublications())
        watched.append(p);
    QCOMPARE(watched.size(), 7 + 2 + 98 + 1 + 102);
    QCOMPARE(publicationNames(harness->probe(), QStringLiteral("cd2.")).size(), 98 + 1 + 102 + 2);

    harness->unload(id);
    QVERIFY(!other->instance());
    for (const QPointer<QObject>& p : watched)
        QVERIFY(p.isNull());
    QCOMPARE(publicationNames(harness->probe(), QStringLiteral("cd2.")), QStringList());

    // An unload that no load came before finds nothing to stop, and so does a second one.
    CdControl never;
    QVERIFY(never.Unload());
    QVERIFY(never.Unload());
    QVERIFY(!never.instance());
}

void TestCdResultHooks::secondLoadReplacesInstance()
{
    QPointer<CdControlPublication> oldCounter = instance()->publications().CdControlCounter;
    QVERIFY(oldCounter);
    bool loaded = false;
    runIn(plugin, [&] { loaded = plugin->Load(); });
    QVERIFY(loaded);
    QVERIFY(oldCounter.isNull());
    QVERIFY(instance());
    QCOMPARE(publicationNames(harness->probe(), QStringLiteral("cd1.")).size(), 98 + 1 + 102 + 2);
    const TarnVArray history = observe(plugin, QStringLiteral("cd1.Alarms.History")).values;
    QVERIFY(history.at(0).toString().endsWith(QStringLiteral("^^^ starting up alarms & logging ^^^")));
    QVERIFY(history.at(1).toString().endsWith(QStringLiteral("^^^ shutting down alarms & logging ^^^")));
}

QTEST_MAIN(TestCdResultHooks)
#include "tst_cdresulthooks.moc"
