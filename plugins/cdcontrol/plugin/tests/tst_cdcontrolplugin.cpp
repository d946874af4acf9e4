// The CD control plug-in loaded through the real loader under the instance name "cd1", with its
// database in a temporary folder: every publication with its shape, type, default and
// description, the setup item list, the first settings' ranges, what a restart keeps, and what
// Load and Unload leave behind.

#include "cdpublicationtable.h"
#include "cdtestutil.h"
#include "linkedrow.h"
#include "testsupport.h"

#include "pluginregistry.h"
#include "subscription.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

#include <cmath>
#include <memory>

using namespace cdtest;
using tarl::TarnVArray;
using tarl::test::PlatformHarness;

namespace {

const QString Instance = QStringLiteral("cd1");

// Every wait ends as soon as its event comes; the bound only has to hold on a loaded machine.
constexpr int WaitMs = 30000;

int evalShape(const char* expr, int zones, int databoxes, int entries)
{
    const QString e = QString::fromLatin1(expr);
    if (e == QLatin1String("Z"))
        return zones;
    if (e == QLatin1String("D"))
        return databoxes;
    if (e == QLatin1String("E"))
        return entries;
    if (e == QLatin1String("Z/2"))
        return zones / 2;
    if (e == QLatin1String("10*(Z+1)"))
        return 10 * (zones + 1);
    return e.toInt();
}

// Defaults that are computed from the engine's values when the row is made (10 zones, 100
// databoxes, one grade entry, one row per grade model).
QMap<QString, QVariantList> computedDefaults()
{
    QMap<QString, QVariantList> d;
    d[".BumpTest.ZoneHigh"] = {9};
    d[".BumpTest.DataboxHigh"] = {100.0};
    d[".Databox.PhysicalWidth"] = {6.859};
    d[".Grade.CodeTable"] = {QStringLiteral("default")};
    d[".Grade.GeneralModel"] = {100.0, 400.0};
    d[".Grade.ResponseModel"] = {50.0, 45.0, 3.0};
    d[".Grade.MappingModel"] = {2.0, 1.0, 9.0, 100.0, 5.0, 2.0};
    d[".Simulation.EdgeDataboxes"] = {4};
    QVariantList stored, targets;
    for (int i = 0; i < 6; ++i) {
        stored << QStringLiteral("Actuator Stored Setpoints #%1").arg(i);
        targets << QStringLiteral("Target Profile #%1").arg(i);
    }
    d[".Actuator.StoredSetpoint.Texts"] = stored;
    d[".MappedTargetProfile.Texts"] = targets;
    return d;
}

struct FirstRow {
    const char* name;
    int def;
    const char* description;
};

const FirstRow firstRows[] = {
    {".NbrZones", 10, "CD control setup data: number of actuator zones"},
    {".NbrDataboxes", 100, "CD control setup data: number of databoxes from QCS"},
    {".NbrGradeEntries", 1, "CD control setup data: number of grade entries of grade table(s), default = 1"},
    {".CdControl.ActuatorType", 4,
     "CD control setup data: CD contol actuator type: 0 moisture steam box, 1 moisture water spray, 2 "
     "moisture "
     "electrical IR, 3 moisture gas heating, 4 weight slice lip head box, 5 weight dilution head box, 6 "
     "caliper "
     "induction heating, 7 caliper air blow box"},
    {".CdControl.ControlMode", 0,
     "CD control setup data: CD control control mode: 0 static CD control, 1 integrating CD control, 2 "
     "dynamic CD "
     "control"},
    {".Actuator.Link.HeartBeat", -1,
     "CD control actual data: actuator link heart beat of all its Ethernet / serial links, increments every "
     "actuator "
     "polling there is at least some valid communication on all appropriate actuator links"},
    {".Actuator.Link.StatusOK", 0,
     "CD control actual data: actuator link status OK telling there is at least some valid communication on "
     "all "
     "appropriate scanner links"},
    {".Scanner.Link.HeartBeat", -1,
     "CD control actual data: scanner link heart beat of all its Ethernet / serial links, increments every "
     "actuator "
     "polling there is at least some valid communication on all appropriate scanner links"},
    {".Scanner.Link.StatusOK", 0,
     "CD control actual data: scanner link status OK telling there is at least some valid communication on "
     "all "
     "appropriate scanner links"},
};

} // namespace

class TestCdControlPlugin : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void publications_data();
    void publications();
    void firstPublications();
    void setupItems();
    void alarmHistoryStarts();

    void firstSettingsClamped_data();
    void firstSettingsClamped();
    void linkedFirstSettingLeftToItsSource_data();
    void linkedFirstSettingLeftToItsSource();
    void restartRestoresKeptRows();
    void restartUnderANameOutsideAscii();
    void bumpTestKeepsASpanWhenZonesShrink_data();
    void bumpTestKeepsASpanWhenZonesShrink();
    void gradeTablesTakeANewEntryCountAtTheNextStart();
    void zoneRowsTakeANewZoneCountAtTheNextStart_data();
    void zoneRowsTakeANewZoneCountAtTheNextStart();
    void manualZoneStaysManualOverARestart();
    void perZoneWritesPastTheLastZone_data();
    void perZoneWritesPastTheLastZone();
    void storedValueThatIsNoNumber();
    void emptyRequestOverZeroInForce_data();
    void emptyRequestOverZeroInForce();
    void storedFirstSettingBeyondInt_data();
    void storedFirstSettingBeyondInt();
    void storedTableElementsThatAreNoNumbers();
    void loadedStoredSetpointsInRange();
    void unloadLeavesNoPublication();
    void refusedDatabaseRunsWithout_data();
    void refusedDatabaseRunsWithout();

private:
    tarl::PluginInterface* load(const QString& instance, const QString& database = QString());
    void unload(tarl::PluginInterface* plugin);

    std::unique_ptr<PlatformHarness> harness;
    tarl::PluginInterface* cd1 = nullptr;
};

tarl::PluginInterface* TestCdControlPlugin::load(const QString& instance, const QString& database)
{
    tarl::PluginInterface* plugin =
        harness->loadPlugin(PlatformHarness::pluginFile(QStringLiteral("cdcontrol")), instance, database);
    return plugin;
}

void TestCdControlPlugin::unload(tarl::PluginInterface* plugin)
{
    harness->unload(plugin->GetLocalPluginId());
}

void TestCdControlPlugin::initTestCase()
{
    harness = std::make_unique<PlatformHarness>();
    cd1 = load(Instance);
    QVERIFY(cd1);
    QCOMPARE(cd1->GetLocalPluginName(), QStringLiteral("cdcontrol"));
    QCOMPARE(cd1->RequestLocalPluginDesc(), QStringLiteral("General CD Controller"));
}

void TestCdControlPlugin::cleanupTestCase()
{
    harness.reset();
}

void TestCdControlPlugin::publications_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("columns");
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("type");
    QTest::addColumn<QVariantList>("expected");
    QTest::addColumn<QString>("description");
    QTest::addColumn<bool>("engineDefault");

    const auto computed = computedDefaults();
    auto add = [&](const CdPublicationRow& r) {
        const int columns = evalShape(r.columns, 10, 100, 1);
        const int rows = evalShape(r.rows, 10, 100, 1);
        QVariantList expected;
        if (computed.contains(r.name))
            expected = computed.value(r.name);
        else if (r.def.isValid())
            for (int i = 0; i < columns * rows; ++i)
                expected << r.def;
        QTest::newRow(r.name) << QString::fromLatin1(r.name) << columns << rows << r.type << expected
                              << QString::fromUtf8(r.description) << r.engineDefault;
    };
    for (const auto& r : cdSetupRows)
        add(r);
    for (const auto& r : cdActualRows)
        add(r);
}

void TestCdControlPlugin::publications()
{
    QFETCH(QString, name);
    QFETCH(int, columns);
    QFETCH(int, rows);
    QFETCH(int, type);
    QFETCH(QVariantList, expected);
    QFETCH(QString, description);
    QFETCH(bool, engineDefault);

    const Observed o = observe(cd1, Instance + name);
    QVERIFY2(o.found, qPrintable(name));
    QCOMPARE(o.property.columns, columns);
    QCOMPARE(o.property.rows, rows);
    QCOMPARE(int(o.property.type), type);
    QCOMPARE(o.property.description, description);
    QVERIFY(o.property.global);
    QCOMPARE(o.values.size(), columns * rows);

    if (expected.isEmpty()) {
        // The installation text: any non-empty text.
        QVERIFY(!o.values.value(0).toString().isEmpty());
        return;
    }
    // A value other than the documented one is either a result written by a hook at start (the
    // model and the simulation run once the settings are in; the writer is the plug-in itself) or,
    // for a default taken from the engine, the engine's value when the row was made.
    bool atDefault = true;
    for (int i = 0; i < o.values.size(); ++i)
        atDefault = atDefault && o.values.at(i) == expected.at(i);
    if (!atDefault && qEnvironmentVariableIsSet("CDTEST_SHOW_WRITTEN"))
        qInfo() << "written at start:" << name;
    const QString writer = o.lastUpdater.toString();
    if (!atDefault)
        QVERIFY2(writer == QLatin1String("cdcontrol") ||
                     (engineDefault && writer == QLatin1String("Initial Update")),
                 qPrintable(name + QStringLiteral(" changed by ") + o.lastUpdater.toString()));
    else
        QCOMPARE(vlist(o.values), expected);
}

void TestCdControlPlugin::firstPublications()
{
    for (const FirstRow& r : firstRows) {
        const Observed o = observe(cd1, Instance + QLatin1String(r.name));
        QVERIFY2(o.found, r.name);
        QCOMPARE(o.property.columns, 1);
        QCOMPARE(o.property.rows, 1);
        QCOMPARE(o.property.description, QString::fromLatin1(r.description));
        QCOMPARE(o.values.size(), 1);
        // The link rows are written by the plug-in itself too: its simulated links (every 5 s
        // and 10 s) beat them as a link plug-in would, so on a loaded machine a beat may come
        // before this look.
        const QString writer = o.lastUpdater.toString();
        const bool ownBeat = QByteArray(r.name).contains(".Link.") &&
                             (writer == QLatin1String("publisher") || writer == QLatin1String("cdcontrol"));
        if (!ownBeat)
            QCOMPARE(o.values.at(0).toInt(), r.def);
        const bool isFlag = QByteArray(r.name).endsWith("StatusOK");
        QCOMPARE(int(o.property.type), isFlag ? int(QMetaType::Bool) : int(QMetaType::Int));
    }
}

void TestCdControlPlugin::setupItems()
{
    const Observed o = observe(cd1, Instance + QStringLiteral(".SetupItems"));
    QVERIFY(o.found);
    QStringList expected;
    for (const FirstRow& r : firstRows)
        expected << Instance + QLatin1String(r.name);
    for (const auto& r : cdSetupRows)
        expected << Instance + QLatin1String(r.name);
    QCOMPARE(expected.size(), 98);
    QStringList listed;
    for (const QVariant& v : o.values)
        listed << v.toString();
    QCOMPARE(listed, expected);
    QCOMPARE(o.property.columns, 98);
    QCOMPARE(o.property.rows, 1);
    QCOMPARE(int(o.property.type), int(QMetaType::QString));
    QCOMPARE(o.property.description,
             QStringLiteral("CD control setup data: setup items required for this plugin"));
    QCOMPARE(o.lastUpdater.toString(), QStringLiteral("publisher"));

    // The list is not writable from outside.
    TarnVArray other;
    other.append(QStringLiteral("x"));
    tarl::PLUGINID pid = -1;
    tarl::TARNID eid = -1;
    tarl::UserDataProperty property;
    QVERIFY(cd1->getPublicationInfo(Instance + ".SetupItems", pid, eid, property));
    tarl::Publication* p = cd1->getAndLockPublication(eid);
    QVERIFY(p);
    // Told in this thread, after the plug-in's thread has refused it.
    QObject context;
    bool rejected = false;
    connect(p, &tarl::Publication::RequestedUpdateRejected, &context, [&] { rejected = true; });
    p->unlock();
    QVERIFY(harness->requestUpdate(Instance + ".SetupItems", other, 0));
    QTRY_VERIFY_WITH_TIMEOUT(rejected, WaitMs);
    QCOMPARE(observe(cd1, Instance + ".SetupItems").values.value(0).toString(), expected.first());
}

void TestCdControlPlugin::alarmHistoryStarts()
{
    const Observed history = observe(cd1, Instance + ".Alarms.History");
    QVERIFY(history.found);
    QCOMPARE(history.values.size(), 480);
    QCOMPARE(int(history.property.type), int(QMetaType::QString));
    QCOMPARE(
        history.property.description,
        QStringLiteral("CD control setup data: Tarn CD control alarms history, being displayed in the CD "
                       "operation GUI"));
    // On an empty database the oldest line is the start-up line; what the start logged after it
    // comes in front, and the rest is empty.
    const QRegularExpression line(
        QStringLiteral("^\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d  LOG     (.*)$"));
    int filled = 0;
    while (filled < history.values.size() && !history.values.at(filled).toString().isEmpty()) {
        QVERIFY2(line.match(history.values.at(filled).toString()).hasMatch(),
                 qPrintable(history.values.at(filled).toString()));
        ++filled;
    }
    QVERIFY(filled >= 1);
    QCOMPARE(line.match(history.values.at(filled - 1).toString()).captured(1),
             QStringLiteral("^^^ starting up alarms & logging ^^^"));
    for (int i = filled; i < history.values.size(); ++i)
        QCOMPARE(history.values.at(i).toString(), QString());

    const Observed actual = observe(cd1, Instance + ".Alarms.Actual");
    QVERIFY(actual.found);
    QCOMPARE(actual.values.size(), 480);
    QCOMPARE(
        actual.property.description,
        QStringLiteral("CD control actual data: Tarn CD control actual alarms, being displayed in the CD "
                       "operation GUI"));
    for (const QVariant& v : actual.values)
        QCOMPARE(v.toString(), QString());
}

void TestCdControlPlugin::firstSettingsClamped_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<int>("inForce");
    QTest::addColumn<QString>("sizedBy");
    QTest::addColumn<int>("size");

    QTest::newRow("zones 500") << ".NbrZones" << QVariant(500) << 10 << ".Actuator.Setpoint.Array" << 10;
    QTest::newRow("zones 1") << ".NbrZones" << QVariant(1) << 10 << ".Actuator.Setpoint.Array" << 10;
    QTest::newRow("zones 24") << ".NbrZones" << QVariant(24) << 24 << ".Actuator.SliceLip.Geometry" << 250;
    // The ends of the ranges stay, and the engine is sized for them.
    QTest::newRow("zones 2") << ".NbrZones" << QVariant(2) << 2 << ".Actuator.SliceLip.Geometry" << 30;
    QTest::newRow("zones 480") << ".NbrZones" << QVariant(480) << 480 << ".Actuator.SliceLip.Geometry"
                               << 4810;
    QTest::newRow("databoxes 10") << ".NbrDataboxes" << QVariant(10) << 10 << ".Scanner.Profile.Array" << 10;
    QTest::newRow("databoxes 5000") << ".NbrDataboxes" << QVariant(5000) << 5000 << ".Scanner.Profile.Array"
                                    << 5000;
    QTest::newRow("grade entries 480")
        << ".NbrGradeEntries" << QVariant(480) << 480 << ".Grade.CodeTable" << 480;
    QTest::newRow("databoxes 9") << ".NbrDataboxes" << QVariant(9) << 100 << ".Scanner.Profile.Array" << 100;
    QTest::newRow("databoxes 5001") << ".NbrDataboxes" << QVariant(5001) << 100 << ".Scanner.Profile.Array" << 100;
    QTest::newRow("databoxes 200") << ".NbrDataboxes" << QVariant(200) << 200 << ".Scanner.Profile.Array" << 200;
    QTest::newRow("grade entries 0") << ".NbrGradeEntries" << QVariant(0) << 1 << ".Grade.CodeTable" << 1;
    QTest::newRow("grade entries 3") << ".NbrGradeEntries" << QVariant(3) << 3 << ".Grade.CodeTable" << 3;
    QTest::newRow("actuator type 8") << ".CdControl.ActuatorType" << QVariant(8) << 4 << QString() << 0;
    QTest::newRow("actuator type -1") << ".CdControl.ActuatorType" << QVariant(-1) << 4 << QString() << 0;
    QTest::newRow("actuator type 7") << ".CdControl.ActuatorType" << QVariant(7) << 7 << QString() << 0;
    QTest::newRow("control mode 3") << ".CdControl.ControlMode" << QVariant(3) << 0 << QString() << 0;
    QTest::newRow("control mode 2") << ".CdControl.ControlMode" << QVariant(2) << 2 << QString() << 0;
    // A fraction names no type, mode or count: Qt would round it onto a neighbour (2.5 to the
    // type 3, 6.6 to 7, -0.4 to 0).
    QTest::newRow("actuator type 2.5") << ".CdControl.ActuatorType" << QVariant(2.5) << 4 << QString() << 0;
    QTest::newRow("actuator type 6.6") << ".CdControl.ActuatorType" << QVariant(6.6) << 4 << QString() << 0;
    QTest::newRow("actuator type -0.4") << ".CdControl.ActuatorType" << QVariant(-0.4) << 4 << QString() << 0;
    QTest::newRow("actuator type 5.0") << ".CdControl.ActuatorType" << QVariant(5.0) << 5 << QString() << 0;
    QTest::newRow("control mode 1.5") << ".CdControl.ControlMode" << QVariant(1.5) << 0 << QString() << 0;
    QTest::newRow("zones 23.7") << ".NbrZones" << QVariant(23.7) << 10 << ".Actuator.Setpoint.Array" << 10;
    QTest::newRow("grade entries 2.5") << ".NbrGradeEntries" << QVariant(2.5) << 1 << ".Grade.CodeTable" << 1;
}

void TestCdControlPlugin::firstSettingsClamped()
{
    QFETCH(QString, name);
    QFETCH(QVariant, stored);
    QFETCH(int, inForce);
    QFETCH(QString, sizedBy);
    QFETCH(int, size);

    const QString instance = QStringLiteral("clamp");
    const QString database =
        harness->tempPath() + QStringLiteral("/clamp-%1.db").arg(QTest::currentDataTag()).replace(' ', '_');
    tarl::PluginInterface* first = load(instance, database);
    QVERIFY(first);
    // The first settings take any requested whole number; it counts from the next start on.
    const bool whole = stored.toDouble() == std::trunc(stored.toDouble());
    bool completed = false;
    bool rejected = false;
    QObject context;
    {
        tarl::PLUGINID pid = -1;
        tarl::TARNID eid = -1;
        tarl::UserDataProperty property;
        QVERIFY(first->getPublicationInfo(instance + name, pid, eid, property));
        tarl::Publication* p = first->getAndLockPublication(eid);
        QVERIFY(p);
        connect(p, &tarl::Publication::RequestedUpdateCompleted, &context, [&] { completed = true; });
        connect(p, &tarl::Publication::RequestedUpdateRejected, &context, [&] { rejected = true; });
        p->unlock();
    }
    TarnVArray value;
    value.append(stored);
    QVERIFY(harness->requestUpdate(instance + name, value, 0));
    QTRY_VERIFY_WITH_TIMEOUT(completed || rejected, WaitMs);
    // A fraction would be stored and read back rounded onto a neighbour (2.5 as 3).
    QCOMPARE(completed, whole);
    if (whole)
        QTRY_COMPARE_WITH_TIMEOUT(observe(first, instance + name).values.value(0), stored, WaitMs);
    unload(first);

    tarl::PluginInterface* second = load(instance, database);
    QVERIFY(second);
    const Observed o = observe(second, instance + name);
    QCOMPARE(o.values.value(0).toInt(), inForce);
    if (whole && stored != QVariant(inForce))
        QCOMPARE(o.lastUpdater.toString(), QStringLiteral("cdcontrol"));
    if (!sizedBy.isEmpty())
        QCOMPARE(observe(second, instance + sizedBy).values.size(), size);
    if (name == QLatin1String(".NbrGradeEntries") && inForce == 3) {
        const TarnVArray codes = observe(second, instance + ".Grade.CodeTable").values;
        QCOMPARE(vlist(codes), (QVariantList{"grade_#000", "grade_#001", "grade_#002"}));
        QCOMPARE(vlist(observe(second, instance + ".Grade.GeneralTable").values), (QVariantList{0, 0, 0}));
    }
    unload(second);
}

void TestCdControlPlugin::linkedFirstSettingLeftToItsSource_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("held");
    QTest::addColumn<QString>("sizedBy");
    QTest::addColumn<int>("size");

    QTest::newRow("zones 2000") << ".NbrZones" << 2000 << ".Actuator.Setpoint.Array" << 10;
    QTest::newRow("zones 24") << ".NbrZones" << 24 << ".Actuator.Setpoint.Array" << 24;
    QTest::newRow("databoxes 6000") << ".NbrDataboxes" << 6000 << ".Scanner.Profile.Array" << 100;
    QTest::newRow("actuator type 9") << ".CdControl.ActuatorType" << 9 << QString() << 0;
}

// A count or type an installer linked to another plug-in's publication: one out of range is
// replaced in force, but the replacement is not written on into the source, over its own value.
void TestCdControlPlugin::linkedFirstSettingLeftToItsSource()
{
    QFETCH(QString, name);
    QFETCH(int, held);
    QFETCH(QString, sizedBy);
    QFETCH(int, size);

    const QString tag = dataTagAsName();
    const QString instance = QStringLiteral("linked_") + tag;
    const QString database = harness->tempPath() + QStringLiteral("/linked-%1.db").arg(tag);
    tarl::PluginInterface* first = load(instance, database);
    QVERIFY(first);
    unload(first);
    const QString sourceName = QStringLiteral("source_") + tag;
    QVERIFY(tarl::test::linkRow(database, name, sourceName + QStringLiteral(".Value")));
    tarl::PLUGINID sourceId = -1;
    tarl::test::FakePublisher* source =
        tarl::test::startLinkSource(*harness, sourceName, int(QVariant::Int), QVariant(held), &sourceId);

    tarl::PluginInterface* linked = load(instance, database);
    QVERIFY(linked);
    const QString written = tarl::test::writtenIntoSource(linked, source, QVariant(held));
    QVERIFY2(written.isEmpty(), qPrintable(written));
    QCOMPARE(observe(linked, instance + name).values.value(0).toInt(), held);
    if (!sizedBy.isEmpty())
        QCOMPARE(observe(linked, instance + sizedBy).values.size(), size);
    unload(linked);
    harness->unload(sourceId);
}

void TestCdControlPlugin::restartRestoresKeptRows()
{
    const QString instance = QStringLiteral("keep");
    const QString database = harness->tempPath() + QStringLiteral("/keep.db");
    tarl::PluginInterface* first = load(instance, database);
    QVERIFY(first);

    const struct {
        const char* name;
        QVariant written;
        QVariant afterRestart;
    } cases[] = {
        {".Machine.WebLength", 120.0, 120.0},         // kept setting
        {".Scanner.Profile.Maximum", 800.0, 800.0},   // kept setting
        {".Machine.ReelSpeed", 650.0, 650.0},         // kept input
        {".Machine.HeadboxFlow", 5.0, 0.0},           // input, not kept
        {".Simulation.Initialize", true, false},      // command, not kept
        {".CdControl.CalculateMapping", true, false}, // command, not kept
        {".Simulation.LowerOffset", -5.0, 0.0},       // tracked setting, not kept
        {".Simulation.UpperOffset", 4.0, 0.0},        // tracked setting, not kept
    };
    for (const auto& c : cases) {
        TarnVArray v;
        v.append(c.written);
        QVERIFY(harness->requestUpdate(instance + c.name, v, 0));
    }
    for (const auto& c : cases)
        QTRY_COMPARE_WITH_TIMEOUT(observe(first, instance + c.name).values.value(0), c.written, WaitMs);
    unload(first);

    tarl::PluginInterface* second = load(instance, database);
    QVERIFY(second);
    for (const auto& c : cases) {
        const Observed o = observe(second, instance + c.name);
        QVERIFY2(o.values.value(0) == c.afterRestart,
                 qPrintable(QStringLiteral("%1: %2").arg(c.name, o.values.value(0).toString())));
    }
    // The restart's own line goes in front of the kept history.
    const TarnVArray history = observe(second, instance + ".Alarms.History").values;
    QVERIFY(history.at(0).toString().endsWith(QStringLiteral("^^^ starting up alarms & logging ^^^")));
    QVERIFY(history.at(1).toString().endsWith(QStringLiteral("^^^ shutting down alarms & logging ^^^")));
    // Further down, after what the first run logged, its own start-up line.
    int firstStart = -1;
    for (int i = 2; i < history.size() && firstStart < 0; ++i)
        if (history.at(i).toString().endsWith(QStringLiteral("^^^ starting up alarms & logging ^^^")))
            firstStart = i;
    QVERIFY(firstStart > 1);
    unload(second);
}

// The grade tables take the entry count in force at each start: stored codes survive a restart
// with the same count, and a count changed in between makes every table start from its defaults
// in the new shape.
void TestCdControlPlugin::gradeTablesTakeANewEntryCountAtTheNextStart()
{
    const QString instance = QStringLiteral("grades");
    const QString database = harness->tempPath() + QStringLiteral("/grades.db");
    const auto setEntries = [&](tarl::PluginInterface* plugin, int entries) {
        TarnVArray v;
        v.append(entries);
        QVERIFY(harness->requestUpdate(instance + ".NbrGradeEntries", v, 0));
        QTRY_COMPARE_WITH_TIMEOUT(observe(plugin, instance + ".NbrGradeEntries").values.value(0).toInt(), entries,
                                  WaitMs);
    };
    const auto texts = [](const TarnVArray& values) {
        QStringList t;
        for (const QVariant& v : values)
            t << v.toString();
        return t;
    };
    tarl::PluginInterface* plugin = load(instance, database);
    QVERIFY(plugin);
    setEntries(plugin, 3);
    unload(plugin);

    plugin = load(instance, database);
    QVERIFY(plugin);
    QCOMPARE(texts(observe(plugin, instance + ".Grade.CodeTable").values),
             QStringList({"grade_#000", "grade_#001", "grade_#002"}));
    TarnVArray codes;
    for (const char* c : {"A4", "B5", "C6"})
        codes.append(QString::fromLatin1(c));
    QVERIFY(harness->requestUpdate(instance + ".Grade.CodeTable", codes, 0));
    QTRY_COMPARE_WITH_TIMEOUT(texts(observe(plugin, instance + ".Grade.CodeTable").values),
                              QStringList({"A4", "B5", "C6"}), WaitMs);
    unload(plugin);

    plugin = load(instance, database);
    QVERIFY(plugin);
    QCOMPARE(texts(observe(plugin, instance + ".Grade.CodeTable").values), QStringList({"A4", "B5", "C6"}));
    setEntries(plugin, 5);
    unload(plugin);

    plugin = load(instance, database);
    QVERIFY(plugin);
    const Observed table = observe(plugin, instance + ".Grade.CodeTable");
    QCOMPARE(table.property.columns * table.property.rows, 5);
    QCOMPARE(texts(table.values),
             QStringList({"grade_#000", "grade_#001", "grade_#002", "grade_#003", "grade_#004"}));
    for (const char* name : {".Grade.GeneralTable", ".Grade.ResponseTable", ".Grade.MappingTable"}) {
        const Observed o = observe(plugin, instance + QLatin1String(name));
        QCOMPARE(o.values.size(), 5);
        for (const QVariant& v : o.values)
            QCOMPARE(v.toInt(), 0);
    }
    unload(plugin);
}

void TestCdControlPlugin::zoneRowsTakeANewZoneCountAtTheNextStart_data()
{
    QTest::addColumn<int>("zones");
    QTest::newRow("fewer zones") << 4;
    QTest::newRow("more zones") << 12;
    QTest::newRow("odd count") << 7;
}

// The per-zone settings follow the zone count in force at each start, as the engine does: no
// tail of zones that are gone is shown as if it were in force, and every zone of the new count,
// the last included, takes a mode, a centre and a frequency weight written to it.
void TestCdControlPlugin::zoneRowsTakeANewZoneCountAtTheNextStart()
{
    QFETCH(int, zones);
    const QString instance = QStringLiteral("rezone%1").arg(zones);
    const QString database = harness->tempPath() + QStringLiteral("/rezone%1.db").arg(zones);
    const auto request = [&](const char* name, const QVariantList& values, int index) {
        TarnVArray v;
        for (const QVariant& x : values)
            v.append(x);
        QVERIFY(harness->requestUpdate(instance + name, v, index));
    };
    tarl::PluginInterface* plugin = load(instance, database);
    QVERIFY(plugin);
    const QVariantList modes{2, 0, 1, 0, 0, 2, 0, 0, 0, 2};
    request(".Actuator.ZoneMode", modes, 0);
    QTRY_COMPARE_WITH_TIMEOUT(vlist(observe(plugin, instance + ".Actuator.ZoneMode").values), modes, WaitMs);
    const QVariantList weights{0.1, 0.2, 0.3, 0.4, 0.5};
    request(".CdControl.Optimization.Frequencies", weights, 0);
    QTRY_COMPARE_WITH_TIMEOUT(vlist(observe(plugin, instance + ".CdControl.Optimization.Frequencies").values),
                              weights, WaitMs);
    request(".NbrZones", {zones}, 0);
    QTRY_COMPARE_WITH_TIMEOUT(observe(plugin, instance + ".NbrZones").values.value(0).toInt(), zones, WaitMs);
    unload(plugin);

    plugin = load(instance, database);
    QVERIFY(plugin);
    const struct {
        const char* name;
        int count;
        QVariant written;
    } rows[] = {
        {".Actuator.ZoneMode", zones, 2},
        {".CdControl.Mapping", zones, 3.5},
        {".CdControl.Optimization.Frequencies", zones / 2, 0.75},
    };
    for (const auto& r : rows) {
        const Observed o = observe(plugin, instance + r.name);
        QVERIFY2(o.property.columns * o.property.rows == r.count && o.values.size() == r.count,
                 qPrintable(QStringLiteral("%1: %2 x %3, %4 values")
                                .arg(QLatin1String(r.name))
                                .arg(o.property.columns)
                                .arg(o.property.rows)
                                .arg(o.values.size())));
    }
    // What the zone mode row shows is what the control works with.
    const TarnVArray shownModes = observe(plugin, instance + ".Actuator.ZoneMode").values;
    const TarnVArray manual = observe(plugin, instance + ".Impact.ZoneModes").values;
    QCOMPARE(manual.size(), zones);
    for (int i = 0; i < zones; ++i)
        QCOMPARE(shownModes.at(i).toInt() == 2, manual.at(i).toBool());

    for (const auto& r : rows)
        request(r.name, {r.written}, r.count - 1);
    for (const auto& r : rows)
        QTRY_COMPARE_WITH_TIMEOUT(observe(plugin, instance + r.name).values.value(r.count - 1), r.written, WaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(observe(plugin, instance + ".Impact.ZoneModes").values.value(zones - 1).toBool(),
                             WaitMs);
    unload(plugin);
}

// An instance name with letters outside ASCII, a blank and a colon (as a link names its peer),
// its database in a folder named so too: the publications carry the name as it is, and the kept
// settings, a text among them, come back at the next start.
void TestCdControlPlugin::restartUnderANameOutsideAscii()
{
    const QString instance = QString::fromUtf8("Mühle PM2:Pressenpartie");
    const QString folder = harness->tempPath() + QString::fromUtf8("/Stärke ü");
    QVERIFY(QDir().mkpath(folder));
    const QString database = folder + QString::fromUtf8("/Mühle PM2.db");
    const QString customer = QString::fromUtf8("Papierfabrik Müller – Linie 2 ✓");
    tarl::PluginInterface* first = load(instance, database);
    QVERIFY(first);
    QVERIFY(harness->requestUpdate(instance + ".Machine.WebLength", TarnVArray{QVariant(120.0)}, 0));
    QVERIFY(harness->requestUpdate(instance + ".CustomerName", TarnVArray{QVariant(customer)}, 0));
    QTRY_COMPARE_WITH_TIMEOUT(observe(first, instance + ".Machine.WebLength").values.value(0),
                              QVariant(120.0), WaitMs);
    QTRY_COMPARE_WITH_TIMEOUT(observe(first, instance + ".CustomerName").values.value(0), QVariant(customer),
                              WaitMs);
    unload(first);
    QVERIFY(QFile::exists(database));

    tarl::PluginInterface* second = load(instance, database);
    QVERIFY(second);
    QCOMPARE(observe(second, instance + ".Machine.WebLength").values.value(0), QVariant(120.0));
    QCOMPARE(observe(second, instance + ".CustomerName").values.value(0), QVariant(customer));
    const TarnVArray items = observe(second, instance + ".SetupItems").values;
    QCOMPARE(items.size(), 98);
    QCOMPARE(items.at(0).toString(), instance + ".NbrZones");
    unload(second);
}

void TestCdControlPlugin::bumpTestKeepsASpanWhenZonesShrink_data()
{
    QTest::addColumn<int>("zones");
    QTest::addColumn<int>("low");
    QTest::addColumn<int>("high");
    // Zone 9 is gone; its reset value, zone 2, is the low zone already.
    QTest::newRow("3 zones") << 3 << 2 << 3;
    // Zone 2 stays low; of the two zones left, only zone 1 gives a span.
    QTest::newRow("2 zones") << 2 << 2 << 1;
}

void TestCdControlPlugin::bumpTestKeepsASpanWhenZonesShrink()
{
    QFETCH(int, zones);
    QFETCH(int, low);
    QFETCH(int, high);
    const QString instance = QStringLiteral("span");
    const QString database = harness->tempPath() + QStringLiteral("/span-%1.db").arg(zones);
    tarl::PluginInterface* first = load(instance, database);
    QVERIFY(first);
    QCOMPARE(observe(first, instance + ".BumpTest.ZoneLow").values.value(0).toInt(), 2);
    QCOMPARE(observe(first, instance + ".BumpTest.ZoneHigh").values.value(0).toInt(), 9);
    const double width = observe(first, instance + ".Databox.PhysicalWidth").values.value(0).toDouble();
    TarnVArray count;
    count.append(zones);
    QVERIFY(harness->requestUpdate(instance + ".NbrZones", count, 0));
    QTRY_COMPARE_WITH_TIMEOUT(observe(first, instance + ".NbrZones").values.value(0).toInt(), zones, WaitMs);
    unload(first);

    tarl::PluginInterface* second = load(instance, database);
    QVERIFY(second);
    QCOMPARE(observe(second, instance + ".BumpTest.ZoneLow").values.value(0).toInt(), low);
    QCOMPARE(observe(second, instance + ".BumpTest.ZoneHigh").values.value(0).toInt(), high);
    // The stored zone centres went with the old zone count. A bump test left reversed fits no new
    // ones, yet the zones still need centres on the web: all at databox 0 would map every zone
    // onto nothing.
    const TarnVArray centres = observe(second, instance + ".CdControl.Mapping").values;
    QCOMPARE(centres.size(), zones);
    bool onTheWeb = false;
    for (const QVariant& c : centres)
        onTheWeb = onTheWeb || std::abs(c.toDouble()) > 1e-6;
    QVERIFY2(onTheWeb, "every zone at databox 0");
    if (low > high) {
        for (const QVariant& c : centres)
            QVERIFY(c.toDouble() >= 1.0 && c.toDouble() <= 100.0);
        QVERIFY(centres.at(0).toDouble() != centres.at(1).toDouble());
    }
    // A bump test left reversed derives no width: the one stored stays in force.
    QCOMPARE(observe(second, instance + ".Databox.PhysicalWidth").values.value(0).toDouble(), width);
    // An operator's actuator width does not derive one from the reversed pair either.
    TarnVArray actuatorWidth;
    actuatorWidth.append(50.0);
    QVERIFY(harness->requestUpdate(instance + ".Actuator.PhysicalWidth", actuatorWidth, 0));
    QTRY_COMPARE_WITH_TIMEOUT(observe(second, instance + ".Actuator.PhysicalWidth").values.value(0).toDouble(),
                              50.0, WaitMs);
    // Requests are taken in turn: once a later one is in, the width's binding has run.
    TarnVArray verbose;
    verbose.append(2);
    QVERIFY(harness->requestUpdate(instance + ".VerboseLevel", verbose, 0));
    QTRY_COMPARE_WITH_TIMEOUT(observe(second, instance + ".VerboseLevel").values.value(0).toInt(), 2, WaitMs);
    const double derived = std::floor(double(high - low) * 50.0 / 99.0 * 0.97 * 1000.0 + 0.5) / 1000.0;
    QTRY_COMPARE_WITH_TIMEOUT(observe(second, instance + ".Databox.PhysicalWidth").values.value(0).toDouble(),
                              derived > 0 ? derived : width, WaitMs);
    unload(second);
}

// The impact interface's inputs are not kept: they start from what is in force, so their first
// pass over the engine neither takes a zone out of manual nor moves its setpoint to 0.
void TestCdControlPlugin::manualZoneStaysManualOverARestart()
{
    const QString instance = QStringLiteral("manual");
    const QString database = harness->tempPath() + QStringLiteral("/manual.db");
    tarl::PluginInterface* first = load(instance, database);
    QVERIFY(first);
    const auto write = [&](const char* name, const QVariantList& values) {
        TarnVArray v;
        for (const QVariant& x : values)
            v.append(x);
        QVERIFY(harness->requestUpdate(instance + name, v, 0));
        QTRY_COMPARE_WITH_TIMEOUT(vlist(observe(first, instance + name).values), values, WaitMs);
    };
    write(".Simulation.ScannerCycleTime", {0.0});
    write(".Actuator.SystemCycleTime", {0.0});
    const QVariantList modes{0, 0, 3, 0, 2, 0, 1, 0, 0, 0};
    const QVariantList setpoints{100.0, 110.0, 120.0, 130.0, 140.0, 150.0, 160.0, 170.0, 180.0, 190.0};
    write(".Actuator.ZoneMode", modes);
    write(".Actuator.Setpoint.Array", setpoints);
    QCOMPARE(observe(first, instance + ".Impact.ZoneModes").values.value(4).toBool(), true);
    unload(first);

    tarl::PluginInterface* second = load(instance, database);
    QVERIFY(second);
    QCOMPARE(vlist(observe(second, instance + ".Actuator.ZoneMode").values), modes);
    QCOMPARE(vlist(observe(second, instance + ".Actuator.Setpoint.Array").values), setpoints);
    QCOMPARE(vlist(observe(second, instance + ".Impact.ZoneModes").values),
             (QVariantList{false, false, false, false, true, false, false, false, false, false}));
    unload(second);
}

void TestCdControlPlugin::perZoneWritesPastTheLastZone_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QVariantList>("before");
    QTest::addColumn<QVariantList>("across"); // written at the last zone, one value past it
    QTest::addColumn<QVariantList>("after");
    QTest::addColumn<QVariant>("marker"); // then written to the first zone

    // Zone modes take an update only wholly inside the zones; the mapping takes the inside part.
    const QVariantList modes{0, 2, 0, 0, 0, 0, 0, 0, 0, 1};
    QTest::newRow("zone modes") << ".Actuator.ZoneMode" << modes << QVariantList{3, 3} << modes << QVariant(1);
    const QVariantList centres{5.0, 15.0, 25.0, 35.0, 45.0, 55.0, 65.0, 75.0, 85.0, 95.0};
    QVariantList moved = centres;
    moved[9] = 96.0;
    QTest::newRow("mapping") << ".CdControl.Mapping" << centres << QVariantList{96.0, 99.0} << moved
                             << QVariant(6.0);
    const QVariantList setpoints{100.0, 110.0, 120.0, 130.0, 140.0, 150.0, 160.0, 170.0, 180.0, 190.0};
    QVariantList lastMoved = setpoints;
    lastMoved[9] = 200.0;
    QTest::newRow("setpoints") << ".Actuator.Setpoint.Array" << setpoints << QVariantList{200.0, 210.0}
                               << lastMoved << QVariant(105.0);
    // The optimisation frequencies (one per two zones) and the grade model rows take an update
    // only wholly inside them, as their bindings do.
    const QVariantList frequencies{0.1, 0.2, 0.3, 0.4, 0.5};
    QTest::newRow("optimisation frequencies") << ".CdControl.Optimization.Frequencies" << frequencies
                                              << QVariantList{0.6, 0.7} << frequencies << QVariant(0.9);
    const QVariantList row{2.0, 1.0, 9.0, 100.0, 5.0, 2.0};
    QTest::newRow("mapping model") << ".Grade.MappingModel" << row << QVariantList{3.0, 4.0} << row
                                   << QVariant(1.0);
    // The other rows of zones, databoxes and table entries: the inputs of the control chain and its
    // results take the part inside; raw flags and the names of the stored sets take an update only
    // wholly inside, as their bindings do.
    const auto series = [](int n, double first, double step) {
        QVariantList values;
        for (int i = 0; i < n; ++i)
            values << first + step * i;
        return values;
    };
    const auto lastBecomes = [](QVariantList values, const QVariant& last) {
        values.last() = last;
        return values;
    };
    const QVariantList status{0, 2, 0, 0, 0, 0, 0, 0, 0, 4};
    QTest::newRow("zone status") << ".Actuator.ZoneStatusReal" << status << QVariantList{2, 2}
                                 << lastBecomes(status, 2) << QVariant(4);
    const QVariantList raw = series(100, 40.0, 0.25);
    QTest::newRow("raw profile") << ".Scanner.Profile.RawArray" << raw << QVariantList{70.0, 71.0}
                                 << lastBecomes(raw, 70.0) << QVariant(41.0);
    const QVariantList flags = QVector<QVariant>(100, 0).toList();
    QTest::newRow("raw flags") << ".Scanner.Profile2.RawFlags" << flags << QVariantList{1, 1} << flags
                               << QVariant(1);
    const QVariantList filtered = series(100, 50.0, 0.1);
    QTest::newRow("filtered profile") << ".FilteredProfile.Array" << filtered << QVariantList{62.0, 63.0}
                                      << lastBecomes(filtered, 62.0) << QVariant(49.0);
    const QVariantList error = series(100, -5.0, 0.1);
    QTest::newRow("error profile") << ".CdControl.ErrorProfile.Array" << error << QVariantList{7.0, 8.0}
                                   << lastBecomes(error, 7.0) << QVariant(-6.0);
    const QVariantList target = series(100, 0.5, 0.01);
    QTest::newRow("target profile") << ".CdControl.TargetProfile.Array" << target << QVariantList{3.0, 4.0}
                                    << lastBecomes(target, 3.0) << QVariant(0.25);
    const QVariantList mapped = series(10, 60.0, 1.0);
    QTest::newRow("mapped profile") << ".MappedProfile.Array" << mapped << QVariantList{75.0, 76.0}
                                    << lastBecomes(mapped, 75.0) << QVariant(59.0);
    const QVariantList targetTable = series(60, -3.0, 0.1);
    QTest::newRow("target profile table") << ".MappedTargetProfile.Array" << targetTable
                                          << QVariantList{9.0, 9.5} << lastBecomes(targetTable, 9.0)
                                          << QVariant(-4.0);
    const QVariantList storedSets = series(60, -300.0, 10.0);
    QTest::newRow("stored setpoint sets") << ".Actuator.StoredSetpoint.Array" << storedSets
                                          << QVariantList{400.0, 410.0} << lastBecomes(storedSets, 400.0)
                                          << QVariant(-310.0);
    const QVariantList names{"A", "B", "C", "D", "E", "F"};
    QTest::newRow("target profile names") << ".MappedTargetProfile.Texts" << names << QVariantList{"G", "H"}
                                          << names << QVariant("Z");
    // A single value: a second one is refused with it.
    QTest::newRow("reel speed") << ".Machine.ReelSpeed" << QVariantList{500.0} << QVariantList{550.0, 600.0}
                                << QVariantList{500.0} << QVariant(450.0);
    QTest::newRow("profile timeout") << ".Scanner.Profile.Timeout" << QVariantList{100.0}
                                     << QVariantList{200.0, 300.0} << QVariantList{100.0} << QVariant(90.0);
}

// A window or another plug-in writing past the last zone adds no zone: the publication keeps one
// element per zone, and the zones it holds keep theirs. A single value takes no second one.
void TestCdControlPlugin::perZoneWritesPastTheLastZone()
{
    QFETCH(QString, name);
    QFETCH(QVariantList, before);
    QFETCH(QVariantList, across);
    QFETCH(QVariantList, after);
    QFETCH(QVariant, marker);
    name.prepend(Instance);
    const auto request = [&](const QString& to, const QVariantList& values, int index) {
        TarnVArray v;
        for (const QVariant& x : values)
            v.append(x);
        QVERIFY(harness->requestUpdate(to, v, index));
    };
    // The simulated scanner and actuator cycles write profiles and setpoints of their own: they
    // are stopped, so what is read back is what was written here.
    for (const char* cycle : {".Simulation.ScannerCycleTime", ".Actuator.SystemCycleTime"}) {
        request(Instance + cycle, {0.0}, 0);
        QTRY_COMPARE_WITH_TIMEOUT(observe(cd1, Instance + cycle).values.value(0), QVariant(0.0), WaitMs);
    }
    request(name, before, 0);
    QTRY_COMPARE_WITH_TIMEOUT(vlist(observe(cd1, name).values), before, WaitMs);
    request(name, across, before.size() - 1);
    request(name, {after.first()}, before.size());
    request(name, {after.first()}, 2 * before.size());
    // Requests are taken in order: once this one shows, those before it have been decided.
    request(name, {marker}, 0);
    QVariantList expected = after;
    expected[0] = marker;
    QTRY_COMPARE_WITH_TIMEOUT(vlist(observe(cd1, name).values), expected, WaitMs);
    request(name, before, 0);
    QTRY_COMPARE_WITH_TIMEOUT(vlist(observe(cd1, name).values), before, WaitMs);
}

// A request of no value is refused, and the value in force is shown and stored in its place, also
// where that value is 0 (which an empty number reads as): left standing, the empty value would be
// stored and the next start would take the setting's default instead.
void TestCdControlPlugin::emptyRequestOverZeroInForce_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QVariant>("zero");
    QTest::addColumn<QVariant>("empty");

    QTest::newRow("bending maximum (default 2500)")
        << ".Actuator.Bending.Maximum" << QVariant(0.0) << QVariant(QVariant::Double);
    QTest::newRow("profile time-out (default 120 s)")
        << ".Scanner.Profile.Timeout" << QVariant(0.0) << QVariant(QVariant::Double);
    QTest::newRow("optimisation mode (default 1)")
        << ".CdControl.Optimization.Mode" << QVariant(0) << QVariant(QVariant::Int);
    QTest::newRow("no real feedbacks (default on), off in force")
        << ".Actuator.NoRealFeedbacks" << QVariant(false) << QVariant(QVariant::Bool);
    QTest::newRow("most scans of a reel (default 200), no value at all")
        << ".Machine.ReelMaxScans" << QVariant(0) << QVariant();
}

void TestCdControlPlugin::emptyRequestOverZeroInForce()
{
    QFETCH(QString, name);
    QFETCH(QVariant, zero);
    QFETCH(QVariant, empty);

    const QString instance = QStringLiteral("empty%1").arg(QTest::currentDataTag()).remove(QLatin1Char(' '));
    const QString database = harness->tempPath() + QLatin1Char('/') + instance + QStringLiteral(".db");
    tarl::PluginInterface* first = load(instance, database);
    QVERIFY(first);
    QVERIFY(observe(first, instance + name).values.value(0) != zero);

    QVERIFY(harness->requestUpdate(instance + name, TarnVArray{zero}, 0));
    QTRY_COMPARE_WITH_TIMEOUT(observe(first, instance + name).values.value(0), zero, WaitMs);
    QVERIFY(harness->requestUpdate(instance + name, TarnVArray{empty}, 0));
    // A later request to the same plug-in is carried out after the empty one.
    const QString marker = instance + QStringLiteral(".Machine.WebLength");
    QVERIFY(harness->requestUpdate(marker, TarnVArray{QVariant(123.0)}, 0));
    QTRY_COMPARE_WITH_TIMEOUT(observe(first, marker).values.value(0), QVariant(123.0), WaitMs);
    const QVariant shown = observe(first, instance + name).values.value(0);
    QVERIFY2(!shown.isNull() && shown == zero, qPrintable(shown.toString()));
    unload(first);

    tarl::PluginInterface* second = load(instance, database);
    QVERIFY(second);
    const QVariant restored = observe(second, instance + name).values.value(0);
    QVERIFY2(!restored.isNull() && restored == zero, qPrintable(restored.toString()));
    unload(second);
}

void TestCdControlPlugin::storedValueThatIsNoNumber()
{
    const QString instance = QStringLiteral("text");
    const QString database = harness->tempPath() + QStringLiteral("/text.db");
    tarl::PluginInterface* first = load(instance, database);
    QVERIFY(first);
    unload(first);

    // Numbers stored as texts that read as no number (edited by hand, written by another tool).
    const struct {
        const char* table;
        const char* name;
        double inForce;
    } cases[] = {
        {"_CdControl_ActuatorType", ".CdControl.ActuatorType", 4.0},
        {"_Actuator_RelativeGain", ".Actuator.RelativeGain", 50.0},
        {"_Scanner_Profile_Maximum", ".Scanner.Profile.Maximum", 1000.0},
        {"_Actuator_OffsheetZones_Mode", ".Actuator.OffsheetZones.Mode", 3.0},
    };
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("edit"));
        db.setDatabaseName(database);
        QVERIFY(db.open());
        QSqlQuery query(db);
        for (const auto& c : cases)
            QVERIFY2(query.exec(QStringLiteral("UPDATE %1 SET I0 = 'abc'").arg(QLatin1String(c.table))),
                     qPrintable(query.lastError().text()));
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("edit"));

    tarl::PluginInterface* second = load(instance, database);
    QVERIFY(second);
    for (const auto& c : cases) {
        const QVariant v = observe(second, instance + c.name).values.value(0);
        QVERIFY2(!v.isNull() && v.toDouble() == c.inForce,
                 qPrintable(QStringLiteral("%1: %2").arg(c.name, v.toString())));
    }
    unload(second);
}

void TestCdControlPlugin::storedFirstSettingBeyondInt_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("stored"); // as written into the store by another tool
    QTest::addColumn<int>("inForce");
    QTest::addColumn<QString>("sizedBy");
    QTest::addColumn<int>("size");
    // Qt keeps the low bits of a number beyond int (2^32 + 5 reads as 5, a dilution head box),
    // reporting success. The stored text is what follows SET I0 = .
    QTest::newRow("actuator type beyond int") << "_CdControl_ActuatorType" << ".CdControl.ActuatorType"
                                              << "4294967301" << 4 << QString() << 0;
    QTest::newRow("control mode beyond int") << "_CdControl_ControlMode" << ".CdControl.ControlMode"
                                             << "4294967298" << 0 << QString() << 0;
    QTest::newRow("zones beyond int") << "_NbrZones" << ".NbrZones" << "4294967320" << 10
                                      << ".Actuator.Setpoint.Array" << 10;
    QTest::newRow("zones whole") << "_NbrZones" << ".NbrZones" << "24" << 24 << ".Actuator.Setpoint.Array" << 24;
    // Stored as reals by another tool (its datatype says double): a fraction names no count, type
    // or mode, and Qt would round it onto a neighbour (23.7 zones as 24, the type 2.5 as 3).
    QTest::newRow("zones real fraction") << "_NbrZones" << ".NbrZones" << "23.7, datatype = 'double'" << 10
                                         << ".Actuator.Setpoint.Array" << 10;
    QTest::newRow("actuator type real fraction") << "_CdControl_ActuatorType" << ".CdControl.ActuatorType"
                                                 << "2.5, datatype = 'double'" << 4 << QString() << 0;
    QTest::newRow("grade entries real fraction") << "_NbrGradeEntries" << ".NbrGradeEntries"
                                                 << "2.5, datatype = 'double'" << 1 << ".Grade.CodeTable" << 1;
    QTest::newRow("zones real whole") << "_NbrZones" << ".NbrZones" << "24.0, datatype = 'double'" << 24
                                      << ".Actuator.Setpoint.Array" << 24;
    QTest::newRow("control mode real inf") << "_CdControl_ControlMode" << ".CdControl.ControlMode"
                                           << "1e400, datatype = 'double'" << 0 << QString() << 0;
    QTest::newRow("actuator type null") << "_CdControl_ActuatorType" << ".CdControl.ActuatorType" << "NULL" << 4
                                        << QString() << 0;
    QTest::newRow("control mode text inf") << "_CdControl_ControlMode" << ".CdControl.ControlMode" << "'1e400'"
                                           << 0 << QString() << 0;
    // The replacement 0 is what an empty value reads as: it is shown and stored all the same.
    QTest::newRow("control mode null") << "_CdControl_ControlMode" << ".CdControl.ControlMode" << "NULL" << 0
                                       << QString() << 0;
}

// A first setting stored as a number beyond int or as a fraction (written by another tool or by
// hand) is outside its range: the replacement is taken and shown, not the type or count of its
// low bits or of a neighbour.
void TestCdControlPlugin::storedFirstSettingBeyondInt()
{
    QFETCH(QString, table);
    QFETCH(QString, name);
    QFETCH(QString, stored);
    QFETCH(int, inForce);
    QFETCH(QString, sizedBy);
    QFETCH(int, size);

    const QString instance = QStringLiteral("whole");
    const QString database =
        harness->tempPath() + QStringLiteral("/whole-%1.db").arg(QTest::currentDataTag()).replace(' ', '_');
    tarl::PluginInterface* first = load(instance, database);
    QVERIFY(first);
    unload(first);
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("edit"));
        db.setDatabaseName(database);
        QVERIFY(db.open());
        QSqlQuery query(db);
        QVERIFY2(query.exec(QStringLiteral("UPDATE %1 SET I0 = %2").arg(table, stored)),
                 qPrintable(query.lastError().text()));
        QVERIFY(query.numRowsAffected() > 0);
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("edit"));

    tarl::PluginInterface* second = load(instance, database);
    QVERIFY(second);
    const QVariant v = observe(second, instance + name).values.value(0);
    QVERIFY2(!v.isNull() && v.toString() == QString::number(inForce), qPrintable(v.toString()));
    if (!sizedBy.isEmpty())
        QCOMPARE(observe(second, instance + sizedBy).values.size(), size);
    unload(second);
}

// The tables of six sets keep finite numbers only. A set stored with elements that are no finite
// number (by another tool, or before such writes were refused) shows those elements as 0 after a
// restart, which is what the engine takes of them: selecting that set and loading it does not
// carry the values of the set selected before into the actuators.
void TestCdControlPlugin::storedTableElementsThatAreNoNumbers()
{
    const QString instance = QStringLiteral("tables");
    const QString database = harness->tempPath() + QStringLiteral("/tables.db");
    tarl::PluginInterface* first = load(instance, database);
    QVERIFY(first);
    unload(first);

    const int zones = 10;
    const QVariantList broken{QStringLiteral("nan"), QStringLiteral("abc"), qInf()};
    const double kept = 123.25;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("tables"));
        db.setDatabaseName(database);
        QVERIFY(db.open());
        for (const char* table : {"_Actuator_StoredSetpoint_Array", "_MappedTargetProfile_Array"}) {
            QSqlQuery query(db);
            QString places;
            for (int i = 0; i < 6 * zones; ++i)
                places += QStringLiteral(", ?");
            QVERIFY(query.prepare(QStringLiteral("INSERT INTO %1 VALUES ('now', 'double'%2)")
                                      .arg(QLatin1String(table), places)));
            for (int i = 0; i < zones; ++i) // set 0
                query.addBindValue(100.0 + 10.0 * i);
            for (int i = 0; i < zones; ++i) // set 1
                query.addBindValue(i < broken.size() ? broken.at(i) : QVariant(kept));
            for (int i = 2 * zones; i < 6 * zones; ++i)
                query.addBindValue(0.0);
            QVERIFY2(query.exec(), qPrintable(query.lastError().text()));
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("tables"));

    tarl::PluginInterface* second = load(instance, database);
    QVERIFY(second);
    for (const char* name : {".Actuator.StoredSetpoint.Array", ".MappedTargetProfile.Array"}) {
        const TarnVArray table = observe(second, instance + name).values;
        QCOMPARE(table.size(), 6 * zones);
        for (int i = 0; i < zones; ++i) {
            QCOMPARE(table.at(i).toDouble(), 100.0 + 10.0 * i);
            QCOMPARE(table.at(i).userType(), int(QMetaType::Double));
            const QVariant element = table.at(zones + i);
            QVERIFY2(element.userType() == QMetaType::Double &&
                         element.toDouble() == (i < broken.size() ? 0.0 : kept),
                     qPrintable(QStringLiteral("%1 [%2]: %3").arg(name).arg(zones + i).arg(element.toString())));
        }
    }

    // What a subscriber holds of the setpoints: an update may carry only the elements that changed.
    QVector<double> seen(zones, qQNaN());
    tarl::Subscription setpoints(harness->probe(), instance + ".Actuator.Setpoint.Array", 0, 0);
    connect(&setpoints, &tarl::SubscriberAbstract::UserAllUpdatesSignal, this,
            [&](const QString&, const TarnVArray& values, int index, const QVariant&) {
                for (int i = 0; i < values.size() && index >= 0 && index + i < zones; ++i)
                    seen[index + i] = values.at(i).toDouble();
            });
    setpoints.Subscribe(QStringLiteral("test"));
    QVector<double> expected(zones);
    for (int i = 0; i < zones; ++i)
        expected[i] = i < broken.size() ? 0.0 : kept;
    const auto request = [&](const char* name, const QVariant& value) {
        TarnVArray v;
        v << value;
        QVERIFY(harness->requestUpdate(instance + name, v, 0));
        QTRY_COMPARE_WITH_TIMEOUT(observe(second, instance + name).values.value(0), value, WaitMs);
    };
    request(".Actuator.StoredSetpoint.Index", 1);
    request(".Actuator.GlobalMode", 2);
    TarnVArray command;
    command << true;
    QVERIFY(harness->requestUpdate(instance + ".Actuator.StoredSetpoint.Load", command, 0));
    QTRY_COMPARE_WITH_TIMEOUT(seen, expected, WaitMs);
    unload(second);
}

void TestCdControlPlugin::loadedStoredSetpointsInRange()
{
    // A stored set written far outside the actuator range (as a file or another tool may hold it)
    // is in the database before the instance starts.
    const QString instance = QStringLiteral("stored");
    const QString database = harness->tempPath() + QStringLiteral("/stored.db");
    tarl::PluginInterface* first = load(instance, database);
    QVERIFY(first);
    TarnVArray far;
    far << 5000.0 << -7000.0 << 1e300;
    QVERIFY(harness->requestUpdate(instance + ".Actuator.StoredSetpoint.Array", far, 0));
    QTRY_COMPARE_WITH_TIMEOUT(
        observe(first, instance + ".Actuator.StoredSetpoint.Array").values.value(2).toDouble(), 1e300, WaitMs);
    unload(first);

    tarl::PluginInterface* second = load(instance, database);
    QVERIFY(second);
    QCOMPARE(observe(second, instance + ".Actuator.StoredSetpoint.Array").values.value(0).toDouble(), 5000.0);
    TarnVArray manual;
    manual << 2;
    QVERIFY(harness->requestUpdate(instance + ".Actuator.GlobalMode", manual, 0));
    QTRY_COMPARE_WITH_TIMEOUT(observe(second, instance + ".Actuator.GlobalMode").values.value(0).toInt(), 2,
                              WaitMs);

    // Every update of the setpoints is watched, not only the one left standing: the first that
    // carries the loaded set (the simulation moves the others by a few units only) is what the
    // actuators get.
    const double maximum = 2000.0;
    QList<TarnVArray> seen;
    tarl::Subscription setpoints(harness->probe(), instance + ".Actuator.Setpoint.Array", 0, 0);
    connect(&setpoints, &tarl::SubscriberAbstract::UserAllUpdatesSignal, this,
            [&](const QString&, const TarnVArray& values, int index, const QVariant&) {
                if (index == 0 && values.size() >= 3 && std::fabs(values.at(0).toDouble()) > 0.75 * maximum)
                    seen << values;
            });
    setpoints.Subscribe(QStringLiteral("test"));
    TarnVArray command;
    command << true;
    QVERIFY(harness->requestUpdate(instance + ".Actuator.StoredSetpoint.Load", command, 0));
    QTRY_VERIFY_WITH_TIMEOUT(!seen.isEmpty(), WaitMs);
    QCOMPARE(seen.first().at(0).toDouble(), maximum);
    QCOMPARE(seen.first().at(1).toDouble(), -maximum);
    QCOMPARE(seen.first().at(2).toDouble(), maximum);
    unload(second);
}

void TestCdControlPlugin::unloadLeavesNoPublication()
{
    const QString instance = QStringLiteral("gone");
    tarl::PluginInterface* plugin = load(instance);
    QVERIFY(plugin);
    QCOMPARE(publicationNames(harness->probe(), instance + '.').size(), 98 + 1 + 102 + 2);
    unload(plugin);
    QCOMPARE(publicationNames(harness->probe(), instance + '.'), QStringList());
}

void TestCdControlPlugin::refusedDatabaseRunsWithout_data()
{
    QTest::addColumn<bool>("folder");
    QTest::newRow("no SQLite file") << false;
    QTest::newRow("folder that cannot be made") << true;
}

void TestCdControlPlugin::refusedDatabaseRunsWithout()
{
    QFETCH(bool, folder);
    // A database in a folder that cannot be made, or a file that is no SQLite database: the
    // instance runs on its defaults and stores nothing.
    const QString instance = QStringLiteral("nodb");
    QFile blocker(harness->tempPath() +
                  (folder ? QStringLiteral("/not-a-folder") : QStringLiteral("/junk.db")));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.write("no SQLite database\n");
    blocker.close();
    const QString database = folder ? blocker.fileName() + QStringLiteral("/nodb.db") : blocker.fileName();
    tarl::PluginInterface* plugin = load(instance, database);
    QVERIFY(plugin);
    QTRY_COMPARE_WITH_TIMEOUT(publicationNames(harness->probe(), instance + '.').size(), 98 + 1 + 102 + 2,
                              WaitMs);
    QCOMPARE(observe(plugin, instance + ".NbrZones").values.value(0).toInt(), 10);
    unload(plugin);
    QFile after(blocker.fileName());
    QVERIFY(after.open(QIODevice::ReadOnly));
    QCOMPARE(after.readAll(), QByteArray("no SQLite database\n"));
}

QTEST_MAIN(TestCdControlPlugin)
#include "tst_cdcontrolplugin.moc"
