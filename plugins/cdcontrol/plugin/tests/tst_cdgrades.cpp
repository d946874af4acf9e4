// Grade tables and the grade change of an in-process CD control instance with three grades and
// two rows per model table (set up over two restarts, as an installation would be): codes are
// matched as wildcard patterns, the enabled models of the selected grade are loaded into the
// settings, edits of the active row reload it, refused values keep the value in force, and after
// a restart the rows are loaded again.

#include "linkedrow.h"
#include "cdplugintestfixture.h"
#include "fakepublisher.h"

#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

#include <limits>
#include <memory>

using namespace cdtest;

namespace {

const QString Instance = QStringLiteral("g1");

using tarl::test::linkRow;

} // namespace

class TestCdGrades : public QObject, private PluginFixture {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void modelCountsChecked();
    void gradeTableElementsChecked();
    void codeSelectsGrade_data();
    void codeSelectsGrade();
    void gradeChangeLoadsEnabledModels();
    void editOfActiveRowReloadsIt();
    void refusedRowValueKeepsValueInForce();
    void settingChangeStoredInActiveRow();
    void responseRowLoadedAsItStands();
    void restartLoadsRowsAgain();
    void linkedSettingFollowsItsSource();
    void linkedGainReferenceStaysInForce();
    void linkedCodeStaysItsSources();
    void linkedBumpTestPointLeftToItsSource();
    void storedRowValueThatIsNoNumber_data();
    void storedRowValueThatIsNoNumber();
    void restartKeepsTheGradeInForce();
    void switchWrittenAsANumberIsRefused_data();
    void switchWrittenAsANumberIsRefused();
    void rowNumberThatIsNoNumberKeepsTheRow_data();
    void rowNumberThatIsNoNumberKeepsTheRow();
    void codeOfAnotherKind_data();
    void codeOfAnotherKind();
    void restartWithoutTheGradeInForceKeepsTheOtherRows();
    void gradesOfTwoWindowsOverOutsideEditsAndARestart();
    void fewerModelRowsAfterARestart();

private:
    void start();
    QString newestLine() const { return values(QStringLiteral(".Alarms.History")).value(0).toString(); }

    QString database;
};

void TestCdGrades::start()
{
    load(Instance, database);
    QVERIFY(in());
    stopCycles();
}

void TestCdGrades::initTestCase()
{
    harness = std::make_unique<PlatformHarness>();
    database = harness->tempPath() + QStringLiteral("/g1.cdcontrol.db");
    // Three grades take effect at the next start, two rows per model at the one after.
    start();
    write(QStringLiteral(".NbrGradeEntries"), 3);
    unload();
    start();
    QCOMPARE(in()->NbrGradeEntries, 3);
    write(QStringLiteral(".NbrGradeModels"), varray({2, 2, 2}));
    unload();
    start();
    QCOMPARE(values(QStringLiteral(".Grade.MappingModel")).size(), 12);
    QCOMPARE(vlist(values(QStringLiteral(".Grade.CodeTable"))),
             (QVariantList{"grade_#000", "grade_#001", "grade_#002"}));
}

void TestCdGrades::cleanupTestCase()
{
    harness.reset();
}

void TestCdGrades::modelCountsChecked()
{
    // 0 and 81 are out of range and 4 exceeds the three grades: every count stays.
    write(QStringLiteral(".NbrGradeModels"), varray({0, 81, 4}));
    QCOMPARE(vlist(values(QStringLiteral(".NbrGradeModels"))), (QVariantList{2, 2, 2}));
    write(QStringLiteral(".NbrGradeModels"), varray({1}), 2);
    QCOMPARE(vlist(values(QStringLiteral(".NbrGradeModels"))), (QVariantList{2, 2, 1}));
    write(QStringLiteral(".NbrGradeModels"), varray({2}), 2);
    // Beyond the array: ignored.
    write(QStringLiteral(".NbrGradeModels"), varray({1}), 3);
    QCOMPARE(
        vlist(in()->publications().NbrGradeModels ? values(QStringLiteral(".NbrGradeModels")) : TarnVArray())
            .mid(0, 3),
        (QVariantList{2, 2, 2}));
    QCOMPARE(in()->NbrGradeModels.size(), 3);
}

void TestCdGrades::gradeTableElementsChecked()
{
    // A row number beyond the model count becomes 0, it is not kept.
    write(QStringLiteral(".Grade.ResponseTable"), varray({1, 5, 1}));
    QCOMPARE(vlist(values(QStringLiteral(".Grade.ResponseTable"))), (QVariantList{1, 0, 1}));
    write(QStringLiteral(".Grade.ResponseTable"), varray({0, 0, 0}));
}

void TestCdGrades::codeSelectsGrade_data()
{
    QTest::addColumn<QVariantList>("codes");
    QTest::addColumn<QString>("requested");
    QTest::addColumn<int>("grade");
    QTest::addColumn<QString>("codeInForce");
    QTest::addColumn<QString>("line");

    const QVariantList codes{"A*", "B1", "C?"};
    QTest::newRow("wildcard") << codes << "A17" << 0 << "A17"
                              << "^^^ changing to grade with code: \"A17\" ^^^";
    QTest::newRow("exact") << codes << "B1" << 1 << "B1"
                           << "^^^ changing to grade with code: \"B1\" ^^^";
    QTest::newRow("one character") << codes << "C7" << 2 << "C7"
                                   << "^^^ changing to grade with code: \"C7\" ^^^";
    QTest::newRow("case matters") << codes << "b1" << 2 << "C7"
                                  << "*** unknown grade code encountered: \"b1\" ***";
    QTest::newRow("whole text") << codes << "C77" << 2 << "C7"
                                << "*** unknown grade code encountered: \"C77\" ***";
    QTest::newRow("lower entry wins") << QVariantList{"A1?", "A*", "C?"} << "A12" << 0 << "A12"
                                      << "^^^ changing to grade with code: \"A12\" ^^^";
}

void TestCdGrades::codeSelectsGrade()
{
    QFETCH(QVariantList, codes);
    QFETCH(QString, requested);
    QFETCH(int, grade);
    QFETCH(QString, codeInForce);
    QFETCH(QString, line);

    if (QTest::currentDataTag() == QLatin1String("wildcard"))
        write(QStringLiteral(".Grade.CurrentIndex"), 0);
    write(QStringLiteral(".Grade.CodeTable"), varray(codes));
    write(QStringLiteral(".Grade.CurrentCode"), requested);
    QCOMPARE(value(QStringLiteral(".Grade.CurrentIndex")).toInt(), grade);
    QCOMPARE(value(QStringLiteral(".Grade.CurrentCode")).toString(), codeInForce);
    QVERIFY2(newestLine().endsWith(line), qPrintable(newestLine()));
}

void TestCdGrades::gradeChangeLoadsEnabledModels()
{
    write(QStringLiteral(".Grade.CodeTable"), varray({"A*", "B1", "C?"}));
    write(QStringLiteral(".Grade.CurrentCode"), QStringLiteral("A1"));
    QCOMPARE(value(QStringLiteral(".Grade.CurrentIndex")).toInt(), 0);
    write(QStringLiteral(".Grade.EnableModels"), varray({true, false, true}));
    // Qt reads an infinity as true: the response model would be loaded.
    QTest::ignoreMessage(QtInfoMsg, QRegularExpression("EnableModels: inf is no finite number, refused"));
    write(QStringLiteral(".Grade.EnableModels"), varray({std::numeric_limits<double>::infinity()}), 1);
    QCOMPARE(in()->GradeEnableModels.at(1), false);
    // The switch in force is shown and stored, not the refused value read otherwise at a restart.
    QCOMPARE(values(QStringLiteral(".Grade.EnableModels")).value(1), QVariant(false));
    write(QStringLiteral(".Grade.GeneralModel"), varray({100.0, 400.0, 50.0, 500.0}));
    write(QStringLiteral(".Grade.ResponseModel"), varray({50.0, 45.0, 3.0, 20.0, 30.0, 4.0}));
    write(QStringLiteral(".Grade.MappingModel"),
          varray({2.0, 1.0, 9.0, 100.0, 5.0, 2.0, 3.0, 5.0, 7.0, 90.0, 4.9, 3.0}));
    write(QStringLiteral(".Grade.GeneralTable"), varray({0, 1, 0}));
    write(QStringLiteral(".Grade.ResponseTable"), varray({0, 1, 0}));
    write(QStringLiteral(".Grade.MappingTable"), varray({0, 1, 0}));
    const double widthBefore = value(QStringLiteral(".Actuator.Response.Width")).toDouble();

    write(QStringLiteral(".Grade.CurrentCode"), QStringLiteral("B1"));
    QCOMPARE(value(QStringLiteral(".Grade.CurrentIndex")).toInt(), 1);
    QCOMPARE(value(QStringLiteral(".Grade.GeneralIndex")).toInt(), 1);
    QCOMPARE(value(QStringLiteral(".Grade.MappingIndex")).toInt(), 1);
    QCOMPARE(value(QStringLiteral(".Grade.ResponseIndex")).toInt(), 0);
    QCOMPARE(value(QStringLiteral(".Machine.WebLength")).toDouble(), 50.0);
    QCOMPARE(value(QStringLiteral(".Machine.ReelSpeed")).toDouble(), 500.0);
    QCOMPARE(value(QStringLiteral(".Actuator.Response.Width")).toDouble(), widthBefore);
    QCOMPARE(value(QStringLiteral(".BumpTest.ZoneLow")).toInt(), 3);
    QCOMPARE(value(QStringLiteral(".BumpTest.DataboxLow")).toDouble(), 5.0);
    QCOMPARE(value(QStringLiteral(".BumpTest.ZoneHigh")).toInt(), 7);
    QCOMPARE(value(QStringLiteral(".BumpTest.DataboxHigh")).toDouble(), 90.0);
    QCOMPARE(value(QStringLiteral(".Shrinkage.Order")).toInt(), 4); // 4.9 truncated
    QCOMPARE(value(QStringLiteral(".Shrinkage.Edges")).toDouble(), 3.0);
    QCOMPARE(in()->MachineWebLength, 50.0);
    QCOMPARE(in()->BumpTestZoneHigh, 7);

    // The same code again: the change is logged, nothing is loaded.
    write(QStringLiteral(".Machine.WebLength"), 60);
    write(QStringLiteral(".Grade.CurrentCode"), QStringLiteral("B1"));
    QVERIFY(newestLine().endsWith(QStringLiteral("^^^ changing to grade with code: \"B1\" ^^^")));
    QCOMPARE(value(QStringLiteral(".Machine.WebLength")).toDouble(), 60.0);
}

void TestCdGrades::editOfActiveRowReloadsIt()
{
    QCOMPARE(value(QStringLiteral(".Grade.MappingIndex")).toInt(), 1);
    // Element 7 is row 1, column 1: the databox low of the active row.
    write(QStringLiteral(".Grade.MappingModel"), varray({6.0}), 7);
    QCOMPARE(value(QStringLiteral(".BumpTest.DataboxLow")).toDouble(), 6.0);
    QCOMPARE(observe(plugin, Instance + QStringLiteral(".Grade.MappingIndex")).lastUpdater.toString(),
             QStringLiteral("publisher"));
    // Element 1 is row 0: not the active row.
    write(QStringLiteral(".Grade.MappingModel"), varray({8.0}), 1);
    QCOMPARE(value(QStringLiteral(".BumpTest.DataboxLow")).toDouble(), 6.0);
    // A value that is no number leaves the element as it was.
    write(QStringLiteral(".Grade.MappingModel"), varray({QStringLiteral("wide")}), 11);
    QCOMPARE(in()->GradeMappingModel.at(11), 3.0);
    // The table shows and stores the value in force: the refused text would be no number at the
    // next start and the element would lose its value.
    QCOMPARE(values(QStringLiteral(".Grade.MappingModel")).value(11), QVariant(3.0));
}

void TestCdGrades::refusedRowValueKeepsValueInForce()
{
    const double web = value(QStringLiteral(".Machine.WebLength")).toDouble();
    // Row 1 of the general model with a web length no setting would take.
    write(QStringLiteral(".Grade.GeneralModel"), varray({5000.0, 450.0}), 2);
    QCOMPARE(value(QStringLiteral(".Machine.WebLength")).toDouble(), web);
    QCOMPARE(value(QStringLiteral(".Machine.ReelSpeed")).toDouble(), 450.0);
    bool logged = false;
    const TarnVArray history = values(QStringLiteral(".Alarms.History"));
    for (int i = 0; i < 5; ++i)
        logged = logged || history.value(i).toString().contains(QStringLiteral(".Machine.WebLength"));
    QVERIFY(logged);
    // Mapping rows without a span are refused as a pair.
    write(QStringLiteral(".Grade.MappingModel"), varray({4.0, 5.0, 4.0, 5.0}), 6);
    QCOMPARE(value(QStringLiteral(".BumpTest.ZoneLow")).toInt(), 3);
    QCOMPARE(value(QStringLiteral(".BumpTest.ZoneHigh")).toInt(), 7);
    QCOMPARE(value(QStringLiteral(".BumpTest.DataboxLow")).toDouble(), 6.0);
    QCOMPARE(value(QStringLiteral(".BumpTest.DataboxHigh")).toDouble(), 90.0);
    write(QStringLiteral(".Grade.MappingModel"), varray({3.0, 6.0, 7.0, 90.0}), 6);
    write(QStringLiteral(".Grade.GeneralModel"), varray({50.0, 500.0}), 2);
    // A zone or an order beyond int is refused and named as the row holds it.
    const double order = in()->GradeMappingModel.at(10);
    const double orderInForce = value(QStringLiteral(".Shrinkage.Order")).toDouble();
    write(QStringLiteral(".Grade.MappingModel"), varray({3e9}), 6);
    write(QStringLiteral(".Grade.MappingModel"), varray({1e10}), 10);
    QCOMPARE(value(QStringLiteral(".BumpTest.ZoneLow")).toInt(), 3);
    QCOMPARE(value(QStringLiteral(".Shrinkage.Order")).toDouble(), orderInForce);
    const TarnVArray named = values(QStringLiteral(".Alarms.History"));
    auto namedAs = [&](const QString& setting, const QString& value) {
        for (int i = 0; i < 5; ++i)
            if (named.value(i).toString().contains(setting) && named.value(i).toString().contains(value))
                return true;
        return false;
    };
    QVERIFY(namedAs(QStringLiteral(".Shrinkage.Order"), QStringLiteral("1e+10")));
    QVERIFY(namedAs(QStringLiteral(".BumpTest.ZoneLow"), QStringLiteral("3e+09")));
    write(QStringLiteral(".Grade.MappingModel"), varray({3.0, 6.0, 7.0, 90.0, order}), 6);
}

void TestCdGrades::settingChangeStoredInActiveRow()
{
    write(QStringLiteral(".Shrinkage.Edges"), 2.5);
    QCOMPARE(values(QStringLiteral(".Grade.MappingModel")).value(6 + 5).toDouble(), 2.5);
    QCOMPARE(values(QStringLiteral(".Grade.MappingModel")).value(5).toDouble(), 2.0);
    write(QStringLiteral(".Machine.ReelSpeed"), 520.0);
    QCOMPARE(values(QStringLiteral(".Grade.GeneralModel")).value(3).toDouble(), 520.0);
}

// Loading a response row sets a new relative gain, which takes the profile level as the gain
// reference and stores it into the active row: the row is loaded as it stood, with the grade's
// own reference, and that reference stays in the row.
void TestCdGrades::responseRowLoadedAsItStands()
{
    const TarnVArray responseBefore = values(QStringLiteral(".Grade.ResponseModel"));
    const TarnVArray enabledBefore = values(QStringLiteral(".Grade.EnableModels"));
    write(QStringLiteral(".Grade.EnableModels"), varray({true, true, true}));
    write(QStringLiteral(".Grade.ResponseModel"), varray({50.0, 45.0, 3.0, 20.0, 300.0, 4.0}));
    write(QStringLiteral(".Grade.ResponseIndex"), 0);
    QCOMPARE(value(QStringLiteral(".Actuator.RelativeGain")).toDouble(), 50.0);
    runIn(plugin, [&] {
        in()->FilteredProfileStats.resize(13);
        std::fill(in()->FilteredProfileStats.begin(), in()->FilteredProfileStats.end(), 0.0);
        in()->FilteredProfileStats[3] = 90.0;
    });

    write(QStringLiteral(".Grade.ResponseIndex"), 1);
    QCOMPARE(value(QStringLiteral(".Actuator.RelativeGain")).toDouble(), 20.0);
    QCOMPARE(value(QStringLiteral(".Actuator.GainReference")).toDouble(), 300.0);
    QCOMPARE(value(QStringLiteral(".Actuator.Response.Width")).toDouble(), 4.0);
    QCOMPARE(vlist(values(QStringLiteral(".Grade.ResponseModel"))),
             (QVariantList{50.0, 45.0, 3.0, 20.0, 300.0, 4.0}));
    QCOMPARE(value(QStringLiteral(".CdControl.AdaptiveGain")).toDouble(), 66.67); // 300 * 20 / 90

    runIn(plugin, [&] { in()->FilteredProfileStats.clear(); });
    write(QStringLiteral(".Grade.ResponseIndex"), 0);
    write(QStringLiteral(".Grade.ResponseModel"), responseBefore);
    write(QStringLiteral(".Grade.EnableModels"), enabledBefore);
}

// A setting linked by its database row to another plug-in's publication (the reel speed of the
// machine's own system) takes the source's value from the start, in the engine as in the
// publication, and a grade change loads the row's other values but leaves it to its source.
void TestCdGrades::linkedSettingFollowsItsSource()
{
    const QString linkedDatabase = harness->tempPath() + QStringLiteral("/linked.cdcontrol.db");
    auto startLinked = [&] {
        auto* cd = new CdControl;
        cd->SetLocalPluginFileName(QStringLiteral("tarncdcontrol.so"));
        const tarl::PLUGINID id = harness->registerPlugin(cd, QStringLiteral("linked"), linkedDatabase);
        return std::make_pair(cd, id);
    };
    harness->unload(startLinked().second);
    QVERIFY(linkRow(linkedDatabase, QStringLiteral(".Machine.ReelSpeed"), QStringLiteral("machine.Speed")));

    tarl::test::FakeEntry speed;
    speed.name = QStringLiteral(".Speed");
    speed.type = QVariant::Double;
    speed.values = {777.0};
    auto* machine = new tarl::test::FakePublisher({speed});
    machine->SetLocalPluginFileName(QStringLiteral("tarnfakepublisher.so"));
    const tarl::PLUGINID machineId = harness->registerPlugin(machine, QStringLiteral("machine"));

    const auto linked = startLinked();
    CdControlInstance* cd = linked.first->instance();
    QVERIFY(cd);
    const QString reelSpeed = QStringLiteral("linked.Machine.ReelSpeed");
    auto speedInForce = [&] {
        double v = 0.0;
        runIn(linked.first, [&] { v = cd->MachineReelSpeed; });
        return v;
    };
    QTRY_COMPARE_WITH_TIMEOUT(observe(linked.first, reelSpeed).values.value(0).toDouble(), 777.0, 30000);
    QTRY_COMPARE_WITH_TIMEOUT(speedInForce(), 777.0, 30000);

    // An edit of the active general row loads its web length; the speed stays the source's.
    CdControlPublication* model = nullptr;
    for (CdControlPublication* p : cd->ownedPublications())
        if (p->getName() == QLatin1String("linked.Grade.GeneralModel"))
            model = p;
    QVERIFY(model);
    runIn(linked.first, [model] {
        TarnVArray row;
        row.append(150.0);
        row.append(400.0);
        model->Update(row, 0, QVariant(QStringLiteral("test")));
        emit model->RequestedUpdateCompleted(row, 0, QVariant(QStringLiteral("test")));
    });
    QCOMPARE(observe(linked.first, QStringLiteral("linked.Machine.WebLength")).values.value(0).toDouble(),
             150.0);
    QCOMPARE(observe(linked.first, reelSpeed).values.value(0).toDouble(), 777.0);
    QCOMPARE(speedInForce(), 777.0);
    QVERIFY(machine->requests().isEmpty());

    machine->publishValues(QStringLiteral(".Speed"), {888.0});
    QTRY_COMPARE_WITH_TIMEOUT(speedInForce(), 888.0, 30000);
    QCOMPARE(observe(linked.first, reelSpeed).values.value(0).toDouble(), 888.0);

    harness->unload(linked.second);
    harness->unload(machineId);
}

// A gain reference linked to the process system's publication stays in force when a response row
// brings a new relative gain: the gain stands on the source's reference, not on the profile level
// a new relative gain otherwise takes as its reference.
void TestCdGrades::linkedGainReferenceStaysInForce()
{
    const QString linkedDatabase = harness->tempPath() + QStringLiteral("/gainref.cdcontrol.db");
    const QString name = QStringLiteral("gainref");
    harness->unload(startInstance(name, linkedDatabase).second);
    QVERIFY(linkRow(linkedDatabase, QStringLiteral(".Actuator.GainReference"), QStringLiteral("process.Reference")));

    tarl::test::FakeEntry reference;
    reference.name = QStringLiteral(".Reference");
    reference.type = QVariant::Double;
    reference.values = {300.0};
    auto* process = new tarl::test::FakePublisher({reference});
    process->SetLocalPluginFileName(QStringLiteral("tarnfakepublisher.so"));
    const tarl::PLUGINID processId = harness->registerPlugin(process, QStringLiteral("process"));

    const auto linked = startInstance(name, linkedDatabase);
    CdControlInstance* cd = linked.first->instance();
    QVERIFY(cd);
    QTRY_COMPARE_WITH_TIMEOUT(observe(linked.first, name + QStringLiteral(".Actuator.GainReference")).values.value(0).toDouble(),
                              300.0, 30000);

    CdControlPublication* model = nullptr;
    for (CdControlPublication* p : cd->ownedPublications())
        if (p->getName() == name + QStringLiteral(".Grade.ResponseModel"))
            model = p;
    QVERIFY(model);
    // In the plug-in's thread, with the filtered profile's level at 1750: no scan comes between.
    runIn(linked.first, [cd, model] {
        cd->FilteredProfileStats.resize(13);
        std::fill(cd->FilteredProfileStats.begin(), cd->FilteredProfileStats.end(), 0.0);
        cd->FilteredProfileStats[3] = 1750.0;
        TarnVArray row;
        row.append(30.0);
        row.append(999.0);
        row.append(3.0);
        model->Update(row, 0, QVariant(QStringLiteral("test")));
        emit model->RequestedUpdateCompleted(row, 0, QVariant(QStringLiteral("test")));
    });
    QCOMPARE(observe(linked.first, name + QStringLiteral(".Actuator.RelativeGain")).values.value(0).toDouble(), 30.0);
    double inForce = 0.0;
    runIn(linked.first, [&] { inForce = cd->ActuatorGainReference; });
    QCOMPARE(inForce, 300.0);
    QCOMPARE(observe(linked.first, name + QStringLiteral(".Actuator.GainReference")).values.value(0).toDouble(), 300.0);
    QCOMPARE(observe(linked.first, name + QStringLiteral(".CdControl.AdaptiveGain")).values.value(0).toDouble(), 5.14);
    process->settle();
    QVERIFY(process->requests().isEmpty());

    harness->unload(linked.second);
    harness->unload(processId);
}

// A grade code linked to another plug-in's code: an unknown code is logged and left to its
// source, not handed back to it. Two CD controls linked by their codes, each knowing codes the
// other does not, would otherwise pass them back and forth for ever.
void TestCdGrades::linkedCodeStaysItsSources()
{
    auto startAs = [&](const QString& name, const QString& database) {
        auto* cd = new CdControl;
        cd->SetLocalPluginFileName(QStringLiteral("tarncdcontrol.so"));
        const tarl::PLUGINID id = harness->registerPlugin(cd, name, database);
        return std::make_pair(cd, id);
    };
    auto unknownLines = [](CdControl* cd, const QString& code) {
        int n = 0;
        for (const QVariant& line :
             vlist(observe(cd, cd->GetPluginInstanceName() + ".Alarms.History").values))
            n += line.toString().contains(QStringLiteral("unknown grade code encountered: \"%1\"").arg(code));
        return n;
    };
    auto request = [](CdControl* cd, const QString& relative, const QVariant& v) {
        for (CdControlPublication* p : cd->instance()->ownedPublications())
            if (p->getName() == cd->GetPluginInstanceName() + relative)
                runIn(cd, [&] {
                    TarnVArray values;
                    values.append(v);
                    p->Update(values, 0, QVariant(QStringLiteral("test")));
                    emit p->RequestedUpdateCompleted(values, 0, QVariant(QStringLiteral("test")));
                });
    };

    // The mill's grade code as the source.
    const QString millLinked = harness->tempPath() + QStringLiteral("/millcode.cdcontrol.db");
    harness->unload(startAs(QStringLiteral("millcd"), millLinked).second);
    QVERIFY(linkRow(millLinked, QStringLiteral(".Grade.CurrentCode"), QStringLiteral("mill.GradeCode")));
    tarl::test::FakeEntry code;
    code.name = QStringLiteral(".GradeCode");
    code.type = QVariant::String;
    code.values = {QStringLiteral("default")};
    auto* mill = new tarl::test::FakePublisher({code});
    mill->SetLocalPluginFileName(QStringLiteral("tarnfakepublisher.so"));
    const tarl::PLUGINID millId = harness->registerPlugin(mill, QStringLiteral("mill"));
    const auto millCd = startAs(QStringLiteral("millcd"), millLinked);
    mill->publishValues(QStringLiteral(".GradeCode"), {QStringLiteral("Q10")});
    QTRY_COMPARE_WITH_TIMEOUT(unknownLines(millCd.first, QStringLiteral("Q10")), 1, 30000);
    mill->settle();
    QCOMPARE(mill->requests().size(), 0);
    QCOMPARE(mill->stored(QStringLiteral(".GradeCode")), QVariantList{QStringLiteral("Q10")});
    // A new pattern for the current grade, and the grade chosen again by its index: neither
    // sends the grade's pattern on to the mill as its code.
    request(millCd.first, QStringLiteral(".Grade.CodeTable"), QStringLiteral("P*"));
    request(millCd.first, QStringLiteral(".Grade.CurrentIndex"), 0);
    mill->settle();
    QCOMPARE(mill->requests().size(), 0);
    QCOMPARE(mill->stored(QStringLiteral(".GradeCode")), QVariantList{QStringLiteral("Q10")});
    QCOMPARE(observe(millCd.first, QStringLiteral("millcd.Grade.CurrentCode")).values.value(0).toString(),
             QStringLiteral("Q10"));
    harness->unload(millCd.second);
    harness->unload(millId);

    // Two CD controls, the second following the first's code.
    const QString first = harness->tempPath() + QStringLiteral("/codeA.cdcontrol.db");
    const QString second = harness->tempPath() + QStringLiteral("/codeB.cdcontrol.db");
    // Each knows only its own codes, set before the link is made.
    for (const auto& own :
         {std::make_pair(QStringLiteral("codeA"), first), std::make_pair(QStringLiteral("codeB"), second)}) {
        const auto cd = startAs(own.first, own.second);
        request(cd.first, QStringLiteral(".Grade.CodeTable"), own.first.right(1) + QLatin1Char('*'));
        harness->unload(cd.second);
    }
    QVERIFY(linkRow(second, QStringLiteral(".Grade.CurrentCode"), QStringLiteral("codeA.Grade.CurrentCode")));
    const auto a = startAs(QStringLiteral("codeA"), first);
    const auto b = startAs(QStringLiteral("codeB"), second);
    request(a.first, QStringLiteral(".Grade.CurrentCode"), QStringLiteral("A1"));
    QTRY_COMPARE_WITH_TIMEOUT(unknownLines(b.first, QStringLiteral("A1")), 1, 30000);
    // Every request already sent has reached the first control.
    for (int round = 0; round < 3; ++round) {
        runIn(b.first, [] {});
        runIn(a.first, [] {});
    }
    QCOMPARE(unknownLines(a.first, QStringLiteral("B*")), 0);
    QCOMPARE(unknownLines(b.first, QStringLiteral("A1")), 1);
    QCOMPARE(observe(a.first, QStringLiteral("codeA.Grade.CurrentCode")).values.value(0).toString(),
             QStringLiteral("A1"));
    harness->unload(b.second);
    harness->unload(a.second);
}

void TestCdGrades::restartLoadsRowsAgain()
{
    unload();
    start();
    QCOMPARE(value(QStringLiteral(".Grade.CurrentIndex")).toInt(), 1);
    QCOMPARE(value(QStringLiteral(".Grade.CurrentCode")).toString(), QStringLiteral("B1"));
    QCOMPARE(in()->BumpTestZoneLow, 3);
    QCOMPARE(in()->BumpTestZoneHigh, 7);
    QCOMPARE(in()->ShrinkageEdges, 2.5);
    QCOMPARE(in()->MachineReelSpeed, 520.0);
    QCOMPARE(values(QStringLiteral(".Grade.MappingTable")).value(1).toInt(), 1);
}

// A bump-test zone linked to another plug-in's publication: a zone the CD control refused stands
// in the source, and loading the active mapping row (whose zones it leaves to the source) sends
// the zone in force nowhere.
void TestCdGrades::linkedBumpTestPointLeftToItsSource()
{
    const QString linkedDatabase = harness->tempPath() + QStringLiteral("/linkedzone.cdcontrol.db");
    auto startLinked = [&] {
        auto* cd = new CdControl;
        cd->SetLocalPluginFileName(QStringLiteral("tarncdcontrol.so"));
        const tarl::PLUGINID id = harness->registerPlugin(cd, QStringLiteral("linkedzone"), linkedDatabase);
        return std::make_pair(cd, id);
    };
    harness->unload(startLinked().second);
    QVERIFY(linkRow(linkedDatabase, QStringLiteral(".BumpTest.ZoneLow"), QStringLiteral("bumps.Zone")));

    tarl::test::FakeEntry zone;
    zone.name = QStringLiteral(".Zone");
    zone.type = QVariant::Int;
    zone.values = {3};
    auto* bumps = new tarl::test::FakePublisher({zone});
    bumps->SetLocalPluginFileName(QStringLiteral("tarnfakepublisher.so"));
    const tarl::PLUGINID bumpsId = harness->registerPlugin(bumps, QStringLiteral("bumps"));

    const auto linked = startLinked();
    CdControlInstance* cd = linked.first->instance();
    QVERIFY(cd);
    const QString zoneLow = QStringLiteral("linkedzone.BumpTest.ZoneLow");
    auto zoneInForce = [&] {
        int v = 0;
        runIn(linked.first, [&] { v = cd->BumpTestZoneLow; });
        return v;
    };
    QTRY_COMPARE_WITH_TIMEOUT(zoneInForce(), 3, 30000);
    bumps->publishValues(QStringLiteral(".Zone"), {0});
    QTRY_COMPARE_WITH_TIMEOUT(observe(linked.first, zoneLow).values.value(0).toInt(), 0, 30000);
    QCOMPARE(zoneInForce(), 3);

    CdControlPublication* model = nullptr;
    for (CdControlPublication* p : cd->ownedPublications())
        if (p->getName() == QLatin1String("linkedzone.Grade.MappingModel"))
            model = p;
    QVERIFY(model);
    runIn(linked.first, [model] {
        TarnVArray row;
        for (double v : {2.0, 1.0, 9.0, 100.0, 5.0, 2.0})
            row.append(v);
        model->Update(row, 0, QVariant(QStringLiteral("test")));
        emit model->RequestedUpdateCompleted(row, 0, QVariant(QStringLiteral("test")));
    });
    // The row's other points are loaded; the linked zone stays the source's.
    QCOMPARE(observe(linked.first, QStringLiteral("linkedzone.Shrinkage.Order")).values.value(0).toInt(), 5);
    bumps->settle(30000);
    QCOMPARE(zoneInForce(), 3);
    QCOMPARE(observe(linked.first, zoneLow).values.value(0).toInt(), 0);
    const QList<tarl::test::FakeRequest> requests = bumps->requests();
    QVERIFY2(requests.isEmpty(), qPrintable(QStringLiteral("%1 written into the source")
                                                .arg(requests.value(0).values.value(0).toString())));
    QCOMPARE(bumps->stored(QStringLiteral(".Zone")).value(0).toInt(), 0);

    harness->unload(linked.second);
    harness->unload(bumpsId);
}

void TestCdGrades::storedRowValueThatIsNoNumber_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<int>("element"); // of the active row 0
    QTest::addColumn<QString>("setting");
    QTest::addColumn<double>("inForce");

    // A relative gain of 0 would be loaded as it stands and switch the control's action off.
    QTest::newRow("relative gain") << "_Grade_ResponseModel" << 0 << ".Actuator.RelativeGain" << 30.0;
    QTest::newRow("web length") << "_Grade_GeneralModel" << 0 << ".Machine.WebLength" << 150.0;
    QTest::newRow("shrinkage edges") << "_Grade_MappingModel" << 5 << ".Shrinkage.Edges" << 2.5;
}

// An element of the active model row stored as NULL (a NaN written by an older version, an edit
// by hand) is no number: after a restart the row and the setting keep the value in force, they do
// not take 0.
void TestCdGrades::storedRowValueThatIsNoNumber()
{
    QFETCH(QString, table);
    QFETCH(int, element);
    QFETCH(QString, setting);
    QFETCH(double, inForce);

    const QString instance = QStringLiteral("null_%1").arg(QTest::currentDataTag()).replace(' ', '_');
    const QString nullDatabase = harness->tempPath() + QStringLiteral("/%1.cdcontrol.db").arg(instance);
    auto first = startInstance(instance, nullDatabase);
    QVERIFY(first.first->instance());
    CdControlPublication* p = nullptr;
    for (CdControlPublication* own : first.first->instance()->ownedPublications())
        if (own->getName() == instance + setting)
            p = own;
    QVERIFY(p);
    runIn(first.first, [p, inForce] {
        TarnVArray v;
        v.append(inForce);
        p->Update(v, 0, QVariant(QStringLiteral("test")));
        emit p->RequestedUpdateCompleted(v, 0, QVariant(QStringLiteral("test")));
    });
    const QString modelName = QLatin1Char('.') + table.mid(1).replace(QLatin1Char('_'), QLatin1Char('.'));
    QCOMPARE(observe(first.first, instance + modelName).values.value(element).toDouble(), inForce);
    harness->unload(first.second);
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("nullrow"));
        db.setDatabaseName(nullDatabase);
        QVERIFY(db.open());
        QSqlQuery query(db);
        QVERIFY2(query.exec(QStringLiteral("UPDATE %1 SET I%2 = NULL").arg(table).arg(element)),
                 qPrintable(query.lastError().text()));
        QVERIFY(query.numRowsAffected() > 0);
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("nullrow"));

    auto second = startInstance(instance, nullDatabase);
    QVERIFY(second.first->instance());
    QCOMPARE(observe(second.first, instance + setting).values.value(0).toDouble(), inForce);
    const QVariant shown = observe(second.first, instance + modelName).values.value(element);
    QVERIFY2(shown.userType() == QMetaType::Double && shown.toDouble() == inForce, qPrintable(shown.toString()));
    harness->unload(second.second);
}

// A grade chosen by its index whose code an earlier entry's pattern matches too: the restart
// restores that grade and its rows, it does not select the earlier entry by the restored code.
void TestCdGrades::restartKeepsTheGradeInForce()
{
    write(QStringLiteral(".Grade.EnableModels"), varray({true, true, true}));
    write(QStringLiteral(".Grade.CodeTable"), varray({"A*", "A?", "C?"}));
    write(QStringLiteral(".Grade.ResponseModel"), varray({50.0, 45.0, 3.0, 20.0, 300.0, 4.0}));
    write(QStringLiteral(".Grade.ResponseTable"), varray({0, 1, 0}));
    write(QStringLiteral(".Grade.CurrentCode"), QStringLiteral("A7"));
    QCOMPARE(value(QStringLiteral(".Grade.CurrentIndex")).toInt(), 0);
    QCOMPARE(value(QStringLiteral(".Actuator.RelativeGain")).toDouble(), 50.0);
    write(QStringLiteral(".Grade.CurrentIndex"), 1);
    QCOMPARE(value(QStringLiteral(".Grade.CurrentCode")).toString(), QStringLiteral("A7"));
    QCOMPARE(value(QStringLiteral(".Actuator.RelativeGain")).toDouble(), 20.0);

    unload();
    start();
    QCOMPARE(value(QStringLiteral(".Grade.CurrentIndex")).toInt(), 1);
    QCOMPARE(value(QStringLiteral(".Grade.CurrentCode")).toString(), QStringLiteral("A7"));
    QCOMPARE(value(QStringLiteral(".Grade.ResponseIndex")).toInt(), 1);
    QCOMPARE(value(QStringLiteral(".Actuator.RelativeGain")).toDouble(), 20.0);
    QCOMPARE(in()->ActuatorRelativeGain, 20.0);
    // Running, the code selects the first entry that matches it, as before.
    write(QStringLiteral(".Grade.CurrentCode"), QStringLiteral("A7"));
    QCOMPARE(value(QStringLiteral(".Grade.CurrentIndex")).toInt(), 0);
    QCOMPARE(value(QStringLiteral(".Actuator.RelativeGain")).toDouble(), 50.0);
}

void TestCdGrades::switchWrittenAsANumberIsRefused_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("element");

    // Read as 1, each would load response row 1 (relative gain 20) for grade 0, or a gain of 1.
    QTest::newRow("grade") << ".Grade.CurrentIndex" << 0;
    QTest::newRow("model row") << ".Grade.ResponseIndex" << 0;
    QTest::newRow("grade table") << ".Grade.ResponseTable" << 0;
    QTest::newRow("model value") << ".Grade.ResponseModel" << 0;
    // Read as 1, one response row: the table would be cut to it at the next start.
    QTest::newRow("model count") << ".NbrGradeModels" << 1;
}

// A switch handed in where a number is read (a client's or another plug-in's boolean) is no
// grade, row, count or value: the request is refused, and grade and rows stay in force.
void TestCdGrades::switchWrittenAsANumberIsRefused()
{
    QFETCH(QString, name);
    QFETCH(int, element);

    write(QStringLiteral(".Grade.EnableModels"), varray({true, true, true}));
    write(QStringLiteral(".Grade.ResponseModel"), varray({50.0, 45.0, 3.0, 20.0, 300.0, 4.0}));
    write(QStringLiteral(".Grade.ResponseTable"), varray({0, 1, 0}));
    write(QStringLiteral(".Grade.CurrentIndex"), 0);
    QCOMPARE(value(QStringLiteral(".Actuator.RelativeGain")).toDouble(), 50.0);
    const QVariantList before = vlist(values(name));

    QCOMPARE(request(name, TarnVArray{QVariant(true)}, element), 0);
    QCOMPARE(vlist(values(name)), before);
    QCOMPARE(value(QStringLiteral(".Grade.CurrentIndex")).toInt(), 0);
    QCOMPARE(value(QStringLiteral(".Grade.ResponseIndex")).toInt(), 0);
    QCOMPARE(value(QStringLiteral(".Actuator.RelativeGain")).toDouble(), 50.0);
    QCOMPARE(in()->ActuatorRelativeGain, 50.0);
    QCOMPARE(vlist(values(QStringLiteral(".NbrGradeModels"))), (QVariantList{2, 2, 2}));
}

void TestCdGrades::rowNumberThatIsNoNumberKeepsTheRow_data()
{
    QTest::addColumn<QVariant>("rowNumber");

    QTest::newRow("NaN") << QVariant(std::numeric_limits<double>::quiet_NaN());
    QTest::newRow("infinity") << QVariant(std::numeric_limits<double>::infinity());
    QTest::newRow("minus infinity") << QVariant(-std::numeric_limits<double>::infinity());
    QTest::newRow("text beyond a double") << QVariant(QStringLiteral("1e400"));
}

// A row number of the grade in force that is no finite number names no row: the grade keeps its
// row and its settings, instead of loading row 0 into the running control.
void TestCdGrades::rowNumberThatIsNoNumberKeepsTheRow()
{
    QFETCH(QVariant, rowNumber);

    write(QStringLiteral(".Grade.EnableModels"), varray({true, true, true}));
    write(QStringLiteral(".Grade.ResponseModel"), varray({50.0, 45.0, 3.0, 20.0, 300.0, 4.0}));
    write(QStringLiteral(".Grade.ResponseTable"), varray({0, 1, 0}));
    write(QStringLiteral(".Grade.CurrentIndex"), 1);
    QCOMPARE(value(QStringLiteral(".Grade.ResponseIndex")).toInt(), 1);
    QCOMPARE(in()->ActuatorRelativeGain, 20.0);

    request(QStringLiteral(".Grade.ResponseTable"), TarnVArray{rowNumber}, 1);
    QCOMPARE(vlist(values(QStringLiteral(".Grade.ResponseTable"))), (QVariantList{0, 1, 0}));
    QCOMPARE(value(QStringLiteral(".Grade.ResponseIndex")).toInt(), 1);
    QCOMPARE(value(QStringLiteral(".Actuator.RelativeGain")).toDouble(), 20.0);
    QCOMPARE(in()->ActuatorRelativeGain, 20.0);

    // A number out of the rows still names row 0, as a row the table does not have.
    QCOMPARE(request(QStringLiteral(".Grade.ResponseTable"), TarnVArray{QVariant(7)}, 1), 1);
    QCOMPARE(vlist(values(QStringLiteral(".Grade.ResponseTable"))), (QVariantList{0, 0, 0}));
    QCOMPARE(in()->ActuatorRelativeGain, 50.0);
}

void TestCdGrades::codeOfAnotherKind_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QVariant>("code");
    QTest::addColumn<bool>("taken");
    QTest::addColumn<QVariantList>("table");
    QTest::addColumn<QString>("codeInForce");

    const QVariantList codes{"A*", "B1", "5"};
    QTest::newRow("switch into the table") << ".Grade.CodeTable" << QVariant(true) << false << codes << "B1";
    QTest::newRow("NaN into the table")
        << ".Grade.CodeTable" << QVariant(std::numeric_limits<double>::quiet_NaN()) << false << codes << "B1";
    QTest::newRow("number into the table")
        << ".Grade.CodeTable" << QVariant(7) << true << QVariantList{"A*", "7", "5"} << "7";
    QTest::newRow("switch as the code") << ".Grade.CurrentCode" << QVariant(true) << false << codes << "B1";
    QTest::newRow("number as the code") << ".Grade.CurrentCode" << QVariant(5) << true << codes << "5";
}

// Grade codes are texts: a switch is none, though Qt writes it as "true", and is refused with the
// grade and its code left in force; a number is taken as the text it spells, and held as text.
void TestCdGrades::codeOfAnotherKind()
{
    QFETCH(QString, name);
    QFETCH(QVariant, code);
    QFETCH(bool, taken);
    QFETCH(QVariantList, table);
    QFETCH(QString, codeInForce);

    write(QStringLiteral(".Grade.CodeTable"), varray({"A*", "B1", "5"}));
    write(QStringLiteral(".Grade.CurrentCode"), QStringLiteral("B1"));
    QCOMPARE(value(QStringLiteral(".Grade.CurrentIndex")).toInt(), 1);

    const int element = name == QLatin1String(".Grade.CodeTable") ? 1 : 0;
    QCOMPARE(request(name, TarnVArray{code}, element), taken ? 1 : 0);
    const TarnVArray held = values(QStringLiteral(".Grade.CodeTable"));
    QCOMPARE(vlist(held), table);
    for (const QVariant& v : held)
        QCOMPARE(v.userType(), int(QMetaType::QString));
    QCOMPARE(value(QStringLiteral(".Grade.CurrentCode")).userType(), int(QMetaType::QString));
    QCOMPARE(value(QStringLiteral(".Grade.CurrentCode")).toString(), codeInForce);
    QCOMPARE(in()->GradeCurrentCode, codeInForce);
    QCOMPARE(value(QStringLiteral(".Grade.CurrentIndex")).toInt(), taken && element == 0 ? 2 : 1);
}



// The grade in force is gone at a restart (an installation cut to fewer grades): the first grade
// takes its place and loads its own rows. The reel speed the last run kept was the gone grade's;
// restored, it is not remembered in the first grade's row, which keeps its own speed.
void TestCdGrades::restartWithoutTheGradeInForceKeepsTheOtherRows()
{
    unload();
    const QString db = harness->tempPath() + QStringLiteral("/fewer.cdcontrol.db");
    auto restart = [&] {
        unload();
        load(QStringLiteral("fewer"), db);
        stopCycles();
    };
    load(QStringLiteral("fewer"), db);
    stopCycles();
    write(QStringLiteral(".NbrGradeEntries"), 3);
    restart();
    write(QStringLiteral(".NbrGradeModels"), varray({2, 2, 2}));
    restart();
    write(QStringLiteral(".Grade.EnableModels"), varray({true, true, true}));
    write(QStringLiteral(".Grade.GeneralModel"), varray({100.0, 400.0, 50.0, 500.0}));
    write(QStringLiteral(".Grade.GeneralTable"), varray({0, 0, 1}));
    write(QStringLiteral(".Grade.CurrentIndex"), 2);
    QCOMPARE(value(QStringLiteral(".Grade.GeneralIndex")).toInt(), 1);
    QCOMPARE(value(QStringLiteral(".Machine.ReelSpeed")).toDouble(), 500.0);

    write(QStringLiteral(".NbrGradeEntries"), 2);
    restart();
    QCOMPARE(value(QStringLiteral(".Grade.CurrentIndex")).toInt(), 0);
    QCOMPARE(value(QStringLiteral(".Grade.CurrentCode")).toString(), QStringLiteral("grade_#000"));
    QCOMPARE(value(QStringLiteral(".Grade.GeneralIndex")).toInt(), 0);
    QCOMPARE(value(QStringLiteral(".Machine.WebLength")).toDouble(), 100.0);
    QCOMPARE(vlist(values(QStringLiteral(".Grade.GeneralModel"))), (QVariantList{100.0, 400.0, 50.0, 500.0}));
    QVariantList inForce;
    runIn(plugin, [&] {
        for (double v : in()->GradeGeneralModel)
            inForce.append(v);
    });
    QCOMPARE(inForce, (QVariantList{100.0, 400.0, 50.0, 500.0}));
    // A speed written now is the first grade's.
    write(QStringLiteral(".Machine.ReelSpeed"), 420.0);
    QCOMPARE(vlist(values(QStringLiteral(".Grade.GeneralModel"))), (QVariantList{100.0, 420.0, 50.0, 500.0}));
    unload();
    start();
}

// Two windows change the grade one after the other, another plug-in writes the active row with a
// value that is no number and one beyond the setting, the operator changes a setting of the row,
// and the control restarts: the grade, the rows and the settings in force come back as they were,
// and the next grade change loads its own rows.
void TestCdGrades::gradesOfTwoWindowsOverOutsideEditsAndARestart()
{
    write(QStringLiteral(".Grade.EnableModels"), varray({true, true, false}));
    write(QStringLiteral(".Grade.CodeTable"), varray({"A*", "B?", "C?"}));
    write(QStringLiteral(".Grade.GeneralModel"), varray({100.0, 400.0, 50.0, 500.0}));
    write(QStringLiteral(".Grade.ResponseModel"), varray({50.0, 45.0, 3.0, 20.0, 300.0, 4.0}));
    write(QStringLiteral(".Grade.GeneralTable"), varray({0, 1, 1}));
    write(QStringLiteral(".Grade.ResponseTable"), varray({0, 1, 0}));
    const QVariantList mappingTable = vlist(values(QStringLiteral(".Grade.MappingTable")));
    const int mappingIndex = value(QStringLiteral(".Grade.MappingIndex")).toInt();

    QCOMPARE(request(QStringLiteral(".Grade.CurrentCode"), TarnVArray{QStringLiteral("C3")}), 1);
    QCOMPARE(value(QStringLiteral(".Grade.CurrentIndex")).toInt(), 2);
    QCOMPARE(value(QStringLiteral(".Machine.WebLength")).toDouble(), 50.0);
    QCOMPARE(value(QStringLiteral(".Actuator.RelativeGain")).toDouble(), 50.0);
    QCOMPARE(request(QStringLiteral(".Grade.CurrentCode"), TarnVArray{QStringLiteral("B5")}), 1);
    QCOMPARE(value(QStringLiteral(".Grade.CurrentIndex")).toInt(), 1);
    QCOMPARE(value(QStringLiteral(".Grade.GeneralIndex")).toInt(), 1);
    QCOMPARE(value(QStringLiteral(".Grade.ResponseIndex")).toInt(), 1);
    QCOMPARE(value(QStringLiteral(".Actuator.RelativeGain")).toDouble(), 20.0);
    QCOMPARE(value(QStringLiteral(".Actuator.Response.Width")).toDouble(), 4.0);

    // Another plug-in writes the active general row: no number for the web length, a speed no
    // setting takes. Neither reaches the settings in force.
    write(QStringLiteral(".Grade.GeneralModel"),
          varray({std::numeric_limits<double>::quiet_NaN(), 1e308}), 2);
    QCOMPARE(value(QStringLiteral(".Machine.WebLength")).toDouble(), 50.0);
    QCOMPARE(value(QStringLiteral(".Machine.ReelSpeed")).toDouble(), 500.0);
    QCOMPARE(in()->MachineReelSpeed, 500.0);
    QCOMPARE(values(QStringLiteral(".Grade.GeneralModel")).value(2).toDouble(), 50.0);
    // The operator's speed lands in the active row, over the value no setting took.
    QCOMPARE(request(QStringLiteral(".Machine.ReelSpeed"), TarnVArray{520.0}), 1);
    QCOMPARE(vlist(values(QStringLiteral(".Grade.GeneralModel"))), (QVariantList{100.0, 400.0, 50.0, 520.0}));
    // A row number that is no number, written over the grade in force, keeps its row.
    QTest::ignoreMessage(QtInfoMsg, QRegularExpression("GeneralTable: nan is no finite number"));
    write(QStringLiteral(".Grade.GeneralTable"), varray({std::numeric_limits<double>::quiet_NaN()}), 1);
    QCOMPARE(vlist(values(QStringLiteral(".Grade.GeneralTable"))), (QVariantList{0, 1, 1}));

    unload();
    start();
    QCOMPARE(value(QStringLiteral(".Grade.CurrentIndex")).toInt(), 1);
    QCOMPARE(value(QStringLiteral(".Grade.CurrentCode")).toString(), QStringLiteral("B5"));
    QCOMPARE(value(QStringLiteral(".Grade.GeneralIndex")).toInt(), 1);
    QCOMPARE(value(QStringLiteral(".Grade.ResponseIndex")).toInt(), 1);
    QCOMPARE(value(QStringLiteral(".Grade.MappingIndex")).toInt(), mappingIndex);
    QCOMPARE(vlist(values(QStringLiteral(".Grade.GeneralTable"))), (QVariantList{0, 1, 1}));
    QCOMPARE(vlist(values(QStringLiteral(".Grade.ResponseTable"))), (QVariantList{0, 1, 0}));
    QCOMPARE(vlist(values(QStringLiteral(".Grade.MappingTable"))), mappingTable);
    QCOMPARE(vlist(values(QStringLiteral(".Grade.GeneralModel"))), (QVariantList{100.0, 400.0, 50.0, 520.0}));
    QCOMPARE(in()->MachineWebLength, 50.0);
    QCOMPARE(in()->MachineReelSpeed, 520.0);
    QCOMPARE(in()->ActuatorRelativeGain, 20.0);
    QCOMPARE(in()->ActuatorResponseWidth, 4.0);

    QCOMPARE(request(QStringLiteral(".Grade.CurrentCode"), TarnVArray{QStringLiteral("A1")}), 1);
    QCOMPARE(value(QStringLiteral(".Grade.CurrentIndex")).toInt(), 0);
    QCOMPARE(value(QStringLiteral(".Machine.WebLength")).toDouble(), 100.0);
    QCOMPARE(value(QStringLiteral(".Machine.ReelSpeed")).toDouble(), 400.0);
    QCOMPARE(value(QStringLiteral(".Actuator.RelativeGain")).toDouble(), 50.0);
    QCOMPARE(value(QStringLiteral(".Actuator.Response.Width")).toDouble(), 3.0);
    QCOMPARE(vlist(values(QStringLiteral(".Grade.GeneralTable"))), (QVariantList{0, 1, 1}));
    QCOMPARE(vlist(values(QStringLiteral(".Grade.ResponseTable"))), (QVariantList{0, 1, 0}));
}

// The installer lowers the general model count while the grade in force uses its last row: after
// the restart the grade's row is one the table no longer holds. The control runs on a row the
// table holds, the grade's entry names that row, no entry names a row the table lacks, the
// setting in force is the row's, and the next grade changes load rows that exist.
void TestCdGrades::fewerModelRowsAfterARestart()
{
    unload();
    const QString db = harness->tempPath() + QStringLiteral("/fewerrows.cdcontrol.db");
    auto restart = [&] {
        unload();
        load(QStringLiteral("fewerrows"), db);
        stopCycles();
    };
    load(QStringLiteral("fewerrows"), db);
    stopCycles();
    write(QStringLiteral(".NbrGradeEntries"), 3);
    restart();
    write(QStringLiteral(".NbrGradeModels"), varray({3, 1, 1}));
    restart();
    write(QStringLiteral(".Grade.EnableModels"), varray({true, false, false}));
    write(QStringLiteral(".Grade.GeneralModel"), varray({100.0, 400.0, 50.0, 500.0, 70.0, 600.0}));
    write(QStringLiteral(".Grade.GeneralTable"), varray({0, 2, 1}));
    write(QStringLiteral(".Grade.CurrentIndex"), 1);
    QCOMPARE(value(QStringLiteral(".Grade.GeneralIndex")).toInt(), 2);
    QCOMPARE(value(QStringLiteral(".Machine.WebLength")).toDouble(), 70.0);
    QCOMPARE(value(QStringLiteral(".Machine.ReelSpeed")).toDouble(), 600.0);

    write(QStringLiteral(".NbrGradeModels"), varray({2, 1, 1}));
    restart();
    QCOMPARE(value(QStringLiteral(".Grade.CurrentIndex")).toInt(), 1);
    const QVariantList model = vlist(values(QStringLiteral(".Grade.GeneralModel")));
    QCOMPARE(model.size(), 4);
    QCOMPARE(inForce(in()->GradeGeneralModel), model);
    const int row = value(QStringLiteral(".Grade.GeneralIndex")).toInt();
    QVERIFY(row >= 0 && row < 2);
    QCOMPARE(in()->GradeGeneralIndex, row);
    const QVariantList table = vlist(values(QStringLiteral(".Grade.GeneralTable")));
    QCOMPARE(table.value(1).toInt(), row);
    for (const QVariant& entry : table)
        QVERIFY(entry.toInt() >= 0 && entry.toInt() < 2);
    QCOMPARE(value(QStringLiteral(".Machine.WebLength")).toDouble(), model.value(2 * row).toDouble());
    QCOMPARE(in()->MachineWebLength, model.value(2 * row).toDouble());

    write(QStringLiteral(".Grade.GeneralModel"), varray({100.0, 400.0, 50.0, 500.0}));
    write(QStringLiteral(".Grade.CurrentIndex"), 2);
    QCOMPARE(value(QStringLiteral(".Grade.GeneralIndex")).toInt(), table.value(2).toInt());
    QCOMPARE(value(QStringLiteral(".Machine.WebLength")).toDouble(), table.value(2).toInt() == 0 ? 100.0 : 50.0);
    write(QStringLiteral(".Grade.GeneralTable"), varray({1}), 0);
    write(QStringLiteral(".Grade.CurrentIndex"), 0);
    QCOMPARE(value(QStringLiteral(".Grade.GeneralIndex")).toInt(), 1);
    QCOMPARE(value(QStringLiteral(".Machine.WebLength")).toDouble(), 50.0);
    QCOMPARE(value(QStringLiteral(".Machine.ReelSpeed")).toDouble(), 500.0);
    unload();
    start();
}

QTEST_MAIN(TestCdGrades)
#include "tst_cdgrades.moc"
