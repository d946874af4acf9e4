// The CD tuning window loaded under the instance name of the real CD control plug-in: every name
// resolves and every widget receives its publication, and the operator's edits reach the CD
// control and come back as the values it keeps.

#include "forminspector.h"
#include "cdcontrolinstance.h"
#include "guiharness.h"
#include "publication.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSlider>
#include <QScopeGuard>
#include <QTabWidget>
#include <QTableWidget>
#include <QtTest>

#include "tarnanalogplotwidget.h"
#include "tarnhistogramwidget.h"
#include <qwt_scale_div.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <functional>

using tarl::TarnVArray;
using tarl::test::BoundWidget;
using tarl::test::GuiHarness;

namespace {

const QString kInstance = QStringLiteral("cdtunereal");
constexpr int kGrades = 3;

bool anyLineContains(const TarnVArray& lines, const QString& text)
{
    for (const QVariant& line : lines)
        if (line.toString().contains(text))
            return true;
    return false;
}

QList<int> markedRows(QTableWidget* t)
{
    const QColor blue(192, 192, 255);
    QList<int> rows;
    for (int r = 0; r < t->rowCount(); ++r)
        if (t->item(r, 0) && t->item(r, 0)->background().style() == Qt::SolidPattern &&
            t->item(r, 0)->background().color() == blue)
            rows << r;
    return rows;
}

} // namespace

class TestCdTuningCdControl : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void everyNameResolvesAndEveryWidgetIsValid();
    void customerNameInEveryHeader();
    void gradeCodeMovesTheCurrentGrade();
    void refusedWebLengthShowsTheKeptValue();
    void unknownGradeCodeShowsTheKeptCode();
    void initializeSimulationLogsItsLine();
    void calculateMappingRepublishesTheMapping();
    void unusableEntryShowsTheKeptValue_data();
    void unusableEntryShowsTheKeptValue();
    void unusableCellShowsTheKeptValue_data();
    void unusableCellShowsTheKeptValue();
    void rampPartlyRefusedShowsWhatTheControlKept();
    void bendingPageFollowsARestartedCdControl();
    void bendingPageFollowsTheSetpoints();
    void scannerProfileOfTheSimulationCentresTheAxis();
    void adaptionAndOptimisationFollowARestartedCdControl();
    void actuatorAndSimulationSettingsFollowARestartedCdControl();
    void refusedEntriesAreNotTakenAtTheNextStart();
    void currentGradeBeyondFewerGradesAtTheNextStart();
    void gradeIndexPastTheGradesShowsTheKeptGrade_data();
    void gradeIndexPastTheGradesShowsTheKeptGrade();
    void mappingEnteredWhileTheControlIsAway();
    void simulationStartedFromAStandstillThroughARestart();
    void zonesAndDataboxesChangedBetweenRuns_data();
    void zonesAndDataboxesChangedBetweenRuns();
    void optimisationAndAdaptionEditedInTwoWindowsThroughARestart();
    void actuatorAndSimulationEditedInTwoWindowsWithOutsideWritesThroughARestart();
    void profileCellEditedWhileTheSimulationScansAndTheControlGoes();
    void generalPageInTwoWindowsThroughOutsideWritesALanguageChangeAndARestart();
    void modelRowsEditedInTwoWindowsWithOutsideWritesThroughARestart();
    void windowOpenedBeforeItsControl();
    void gradeCodesOutsideAsciiThroughARestart();

private:
    void typeInto(QLineEdit* e, const QString& text);
    tarl::Publication* publication(const QString& relative);
    GuiHarness* gui = nullptr;
    tarl::PluginInterface* cd = nullptr;
    QWidget* w = nullptr;
};

void TestCdTuningCdControl::initTestCase()
{
    gui = new GuiHarness;
    auto& p = gui->platform();
    const QString database = QDir(p.tempPath()).filePath(QStringLiteral("cdtunereal.db"));
    // The grade table's size is read at start: a first run stores three entries, the second uses them.
    tarl::PluginInterface* first =
        p.loadPlugin(tarl::test::PlatformHarness::pluginFile(QStringLiteral("cdcontrol")), kInstance, database);
    QVERIFY(first);
    QVERIFY(p.waitForPublication(kInstance + ".NbrGradeEntries"));
    QVERIFY(p.requestUpdate(kInstance + ".NbrGradeEntries", TarnVArray{kGrades}, 0));
    bool ok = false;
    p.waitForValue(kInstance + ".NbrGradeEntries", [](const TarnVArray& v, int) { return v.value(0) == kGrades; },
                   30000, &ok);
    QVERIFY(ok);
    p.unload(first->GetLocalPluginId());
    cd = p.loadPlugin(tarl::test::PlatformHarness::pluginFile(QStringLiteral("cdcontrol")), kInstance, database);
    QVERIFY(cd);
    QVERIFY(p.waitForPublication(kInstance + ".Alarms.History"));
    QVERIFY(p.waitForPublication(kInstance + ".Actuator.SliceLip.Bending"));
    p.waitForValue(kInstance + ".Grade.CodeTable", [](const TarnVArray& v, int) { return v.size() == kGrades; }, 5000,
                   &ok);
    QVERIFY2(ok, "the second start did not take three grade entries");
    w = gui->openWindow(QStringLiteral("cdtuninggui"), kInstance);
    QVERIFY(w);
}

void TestCdTuningCdControl::cleanupTestCase()
{
    if (w)
        w->close();
    delete gui;
}

// Three general models, the second in use: a range of one column edited in one window touches the
// row in use, whose values the CD control loads into its settings; a reel speed written from
// outside goes into the same row. Both windows show the edited rows and the settings, and a
// restart of the CD control brings back the rows, the row in use and the settings it loaded.
void TestCdTuningCdControl::modelRowsEditedInTwoWindowsWithOutsideWritesThroughARestart()
{
    auto& p = gui->platform();
    windowtest::CdControlInstance real(p, QStringLiteral("gradestory"));
    const QString& instance = real.instance;
    bool ok = false;
    const auto waitFor = [&](const QString& relative, const std::function<bool(const TarnVArray&)>& test) {
        p.waitForValue(instance + relative, [&](const TarnVArray& v, int) { return test(v); }, 30000, &ok);
        return ok;
    };
    const auto first = [](const QVariant& value) {
        return [value](const TarnVArray& v) { return v.value(0) == value; };
    };
    QVERIFY(real.load());
    QVERIFY(p.waitForPublication(instance + ".NbrGradeModels"));
    QVERIFY(p.requestUpdate(instance + ".NbrGradeEntries", TarnVArray{3}, 0));
    QVERIFY(waitFor(QStringLiteral(".NbrGradeEntries"), first(3)));
    // The model counts are bounded by the grade entries in force, read at start.
    real.unload();
    QVERIFY(real.start());
    QVERIFY(p.requestUpdate(instance + ".NbrGradeModels", TarnVArray{3, 1, 1}, 0));
    QVERIFY(waitFor(QStringLiteral(".NbrGradeModels"), first(3)));
    real.unload();
    QVERIFY(real.start());
    QVERIFY(waitFor(QStringLiteral(".Grade.GeneralModel"), [](const TarnVArray& v) { return v.size() == 6; }));
    QVERIFY(p.requestUpdate(instance + ".Grade.GeneralModel", TarnVArray{100.0, 400.0, 200.0, 500.0, 300.0, 600.0}, 0));
    QVERIFY(p.waitForElement(instance + ".Grade.GeneralModel", 4, 300.0, 30000));
    QVERIFY(p.requestUpdate(instance + ".Grade.GeneralIndex", TarnVArray{1}, 0));
    QVERIFY(waitFor(QStringLiteral(".Machine.WebLength"), first(200)));

    QPointer<QWidget> one = gui->openWindow(QStringLiteral("cdtuninggui"), instance);
    QPointer<QWidget> two = gui->openWindow(QStringLiteral("cdtuninggui"), instance);
    QVERIFY(one && two);
    auto closeWindows = windowtest::closedAtEnd(one, two);
    const auto table = [](QWidget* window) {
        return window->findChild<QTableWidget*>(QStringLiteral("tarnTableGradeGeneralModel"));
    };
    const auto cell = [](QTableWidget* t, int r, int c) {
        return t && t->item(r, c) ? t->item(r, c)->text() : QString();
    };
    const auto shows = [&](const QStringList& column0, const QStringList& column1, const QString& length,
                           const QString& speed) {
        for (QWidget* window : {one.data(), two.data()}) {
            QTableWidget* t = table(window);
            auto* l = window->findChild<QLineEdit*>(QStringLiteral("tarnLineEditMachineWebLength"));
            auto* s = window->findChild<QLineEdit*>(QStringLiteral("tarnLineEditMachineReelSpeed"));
            QTRY_COMPARE_WITH_TIMEOUT(t->rowCount(), 3, 30000);
            for (int r = 0; r < 3; ++r) {
                QTRY_COMPARE_WITH_TIMEOUT(cell(t, r, 0), column0.at(r), 30000);
                QTRY_COMPARE_WITH_TIMEOUT(cell(t, r, 1), column1.at(r), 30000);
            }
            QTRY_COMPARE_WITH_TIMEOUT(markedRows(t), QList<int>{1}, 30000);
            QTRY_COMPARE_WITH_TIMEOUT(l->text(), length, 30000);
            QTRY_COMPARE_WITH_TIMEOUT(s->text(), speed, 30000);
        }
    };
    shows({"100", "200", "300"}, {"400", "500", "600"}, "200", "500");
    if (QTest::currentTestFailed())
        return;

    // Rows 0 to 2 of the web length, row 1 entered: the ends keep their values, the row in use
    // takes the entry and the CD control loads it.
    QTableWidget* t = table(one);
    t->clearSelection();
    t->setRangeSelected(QTableWidgetSelectionRange(0, 0, 2, 0), true);
    t->setCurrentCell(1, 0, QItemSelectionModel::NoUpdate);
    t->item(1, 0)->setText(QStringLiteral("250"));
    QVERIFY(waitFor(QStringLiteral(".Machine.WebLength"), first(250)));
    QVERIFY(p.requestUpdate(instance + ".Machine.ReelSpeed", TarnVArray{777.0}, 0));
    QVERIFY(p.waitForElement(instance + ".Grade.GeneralModel", 3, 777.0, 30000));
    const TarnVArray rows = p.waitForValue(instance + ".Grade.GeneralModel",
                                           [](const TarnVArray& v, int) { return v.size() == 6; }, 30000, &ok);
    QVERIFY(ok);
    QCOMPARE(rows, (TarnVArray{100.0, 400.0, 250.0, 777.0, 300.0, 600.0}));
    shows({"100", "250", "300"}, {"400", "777", "600"}, "250", "777");
    if (QTest::currentTestFailed())
        return;

    real.unload();
    QTRY_VERIFY_WITH_TIMEOUT(table(two)->toolTip().startsWith(QLatin1String("***")), 30000);
    QVERIFY(real.start());
    QVERIFY(waitFor(QStringLiteral(".Grade.GeneralIndex"), first(1)));
    QVERIFY(waitFor(QStringLiteral(".Machine.WebLength"), first(250)));
    QVERIFY(waitFor(QStringLiteral(".Machine.ReelSpeed"), first(777)));
    shows({"100", "250", "300"}, {"400", "777", "600"}, "250", "777");
}

void TestCdTuningCdControl::typeInto(QLineEdit* e, const QString& text)
{
    QVERIFY(windowtest::typeIntoField(w, e, text));
}

tarl::Publication* TestCdTuningCdControl::publication(const QString& relative)
{
    tarl::PLUGINID pid = -1;
    tarl::TARNID eid = -1;
    tarl::UserDataProperty property;
    if (!cd->getPublicationInfo(kInstance + relative, pid, eid, property))
        return nullptr;
    return cd->getAndLockPublication(eid);
}

void TestCdTuningCdControl::everyNameResolvesAndEveryWidgetIsValid()
{
    const QStringList names = tarl::test::boundPublicationNames(w);
    QVERIFY(names.size() > 100);
    for (const QString& name : names) {
        tarl::PLUGINID pid = -1;
        tarl::TARNID eid = -1;
        tarl::UserDataProperty property;
        QVERIFY2(cd->getPublicationInfo(name, pid, eid, property), qPrintable(name));
    }
    for (const BoundWidget& b : tarl::test::inspectForm(w)) {
        QTRY_VERIFY2_WITH_TIMEOUT(!b.widget->toolTip().startsWith(QLatin1String("***")),
                                  qPrintable(b.objectName + ": " + b.widget->toolTip()), 30000);
        QVERIFY2(b.widget->toolTip().contains(b.boundNames.value(0)), qPrintable(b.objectName));
    }
    auto* codes = w->findChild<QTableWidget*>(QStringLiteral("tarnTableGradeCodeTable"));
    QTRY_COMPARE_WITH_TIMEOUT(codes->rowCount(), kGrades, 30000);
    QCOMPARE(codes->verticalHeaderItem(2)->text(), QStringLiteral("Grade #2"));
}

void TestCdTuningCdControl::customerNameInEveryHeader()
{
    const QList<QLabel*> labels = w->findChildren<QLabel*>(QRegularExpression("^tarnLabel.*CustomerName$"));
    QCOMPARE(labels.size(), 10);
    const QString name = labels.first()->text();
    QVERIFY(!name.isEmpty());
    QVERIFY(name != QLatin1String("Customer Name"));
    for (QLabel* l : labels)
        QTRY_COMPARE_WITH_TIMEOUT(l->text(), name, 30000);
}

void TestCdTuningCdControl::gradeCodeMovesTheCurrentGrade()
{
    QStringList grades;
    for (const char* name : {"tarnTableGradeCodeTable", "tarnTableGradeGeneralTable", "tarnTableGradeResponseTable",
                             "tarnTableGradeMappingTable"})
        grades << QString::fromLatin1(name);
    for (const QString& name : grades)
        QTRY_COMPARE_WITH_TIMEOUT(markedRows(w->findChild<QTableWidget*>(name)), QList<int>{0}, 30000);
    auto* code = w->findChild<QLineEdit*>(QStringLiteral("tarnLineEditCurrentGradeCode"));
    QTRY_COMPARE_WITH_TIMEOUT(code->text(), QStringLiteral("grade_#000"), 30000);
    typeInto(code, QStringLiteral("grade_#002"));
    bool ok = false;
    gui->platform().waitForValue(kInstance + ".Grade.CurrentIndex",
                                 [](const TarnVArray& v, int) { return v.value(0).toInt() == 2; }, 30000, &ok);
    QVERIFY(ok);
    for (const QString& name : grades)
        QTRY_COMPARE_WITH_TIMEOUT(markedRows(w->findChild<QTableWidget*>(name)), QList<int>{2}, 30000);
    QTRY_COMPARE_WITH_TIMEOUT(
        w->findChild<QLineEdit*>(QStringLiteral("tarnLineEditCurrentGradeIndex_2"))->text(),
        QStringLiteral("2"), 30000);
    QTRY_COMPARE_WITH_TIMEOUT(
        w->findChild<QLineEdit*>(QStringLiteral("tarnLineEditCurrentGradeCode_2"))->text(),
        QStringLiteral("grade_#002"), 30000);
}

void TestCdTuningCdControl::refusedWebLengthShowsTheKeptValue()
{
    auto* length = w->findChild<QLineEdit*>(QStringLiteral("tarnLineEditMachineWebLength"));
    QTRY_VERIFY_WITH_TIMEOUT(length->text().toDouble() >= 10, 30000);
    const QString kept = length->text();
    typeInto(length, QStringLiteral("5"));
    // The control refuses 5 (10 to 1000 taken) and publishes the value it keeps.
    QTRY_COMPARE_WITH_TIMEOUT(length->text(), kept, 30000);
    typeInto(length, QStringLiteral("250"));
    bool ok = false;
    gui->platform().waitForValue(kInstance + ".Machine.WebLength",
                                 [](const TarnVArray& v, int) { return v.value(0).toDouble() == 250.0; }, 30000, &ok);
    QVERIFY(ok);
    QTRY_COMPARE_WITH_TIMEOUT(length->text().toDouble(), 250.0, 30000);
}

// A code that matches no grade, holding place markers of a message: the field shows the code
// in force again and the line logged names the code as typed.
void TestCdTuningCdControl::unknownGradeCodeShowsTheKeptCode()
{
    auto* code = w->findChild<QLineEdit*>(QStringLiteral("tarnLineEditCurrentGradeCode"));
    QTRY_VERIFY_WITH_TIMEOUT(code->text().startsWith(QStringLiteral("grade_#")), 30000);
    const QString kept = code->text();
    typeInto(code, QStringLiteral("%2 felt %1"));
    bool ok = false;
    gui->platform().waitForValue(
        kInstance + ".Alarms.History",
        [](const TarnVArray& v, int) {
            return anyLineContains(v, QStringLiteral("unknown grade code encountered: \"%2 felt %1\""));
        },
        30000, &ok);
    QVERIFY(ok);
    QTRY_COMPARE_WITH_TIMEOUT(code->text(), kept, 30000);
    QTRY_COMPARE_WITH_TIMEOUT(
        w->findChild<QLineEdit*>(QStringLiteral("tarnLineEditCurrentGradeCode_2"))->text(), kept, 30000);
}

void TestCdTuningCdControl::initializeSimulationLogsItsLine()
{
    tarl::Publication* init = publication(QStringLiteral(".Simulation.Initialize"));
    QVERIFY(init);
    QList<bool> requested;
    QObject context;
    auto note = [&](const TarnVArray& values, int, const QVariant&) { requested.append(values.value(0).toBool()); };
    connect(init, &tarl::Publication::RequestedUpdateCompleted, &context, note);
    connect(init, &tarl::Publication::RequestedUpdateRejected, &context, note);
    init->unlock();
    QTest::mouseClick(w->findChild<QPushButton*>(QStringLiteral("tarnPushButtonInitializeSimulation")),
                      Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(requested, (QList<bool>{true, false}), 30000);
    bool ok = false;
    gui->platform().waitForValue(
        kInstance + ".Alarms.History",
        [](const TarnVArray& v, int) { return anyLineContains(v, QStringLiteral("initializing CD control simulation")); },
        30000, &ok);
    QVERIFY(ok);
    // The simulation stays fast enough to be harmless, but stop it for the tests that follow.
    QVERIFY(gui->platform().requestUpdate(kInstance + ".Simulation.ScannerCycleTime", TarnVArray{0.0}, 0));
}

void TestCdTuningCdControl::calculateMappingRepublishesTheMapping()
{
    auto& p = gui->platform();
    auto* table = w->findChild<QTableWidget*>(QStringLiteral("tarnTableCenterDatabox"));
    // Start from every zone on databox 5, so the calculated mapping shows.
    TarnVArray flat;
    for (int i = 0; i < table->rowCount(); ++i)
        flat << 5.0;
    QVERIFY(table->rowCount() > 2);
    QVERIFY(p.requestUpdate(kInstance + ".CdControl.Mapping", flat, 0));
    QTRY_COMPARE_WITH_TIMEOUT(table->item(table->rowCount() - 1, 0)->text().toDouble(), 5.0, 30000);
    tarl::Publication* mapping = publication(QStringLiteral(".CdControl.Mapping"));
    QVERIFY(mapping);
    int updates = 0;
    QObject context;
    connect(mapping, &tarl::Publication::NotifyUpdateSignal, &context, [&] { ++updates; });
    mapping->unlock();
    QTest::mouseClick(w->findChild<QPushButton*>(QStringLiteral("tarnPushButtonCdControlCalculateMapping")),
                      Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(updates > 0, 30000);
    // The calculated centres rise across the web.
    QTRY_VERIFY_WITH_TIMEOUT(table->item(table->rowCount() - 1, 0)->text().toDouble() >
                                 table->item(1, 0)->text().toDouble(),
                             30000);
}

void TestCdTuningCdControl::unusableEntryShowsTheKeptValue_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("entry");
    const char* fields[] = {
        "tarnLineEditCurrentResponseModel", "tarnLineEditActuatorRelativeGain", "tarnLineEditActuatorResponseWidth",
        "tarnLineEditActuatorPhysicalWidth", "tarnLineEditDataboxPhysicalWidth",
        "tarnLineEditEdgeActuatorWidthPercent", "tarnLineEditEdgeActuatorNbrPerSide",
        "tarnLineEditCurrentMappingModel", "tarnLineEditBumpTestZoneLow", "tarnLineEditBumpTestDataboxLow",
        "tarnLineEditBumpTestZoneHigh", "tarnLineEditBumpTestDataboxHigh", "tarnLineEditShrinkageOrder",
        "tarnLineEditShrinkageEdges", "tarnLineEditResponseModel", "tarnLineEditMappingModel",
        "tarnLineEditSimulationProfileAverage", "tarnLineEditSimulationEdgeDataboxes",
        "tarnLineEditSimulationRandomNoise", "tarnLineEditSimulationRandomWalk", "tarnLineEditSimulationRandomBump",
        "tarnLineEditSimulationScannerCycleTime", "tarnLineEditSimulationLowerOffset", "tarnLineEditSimulationUpperOffset",
        "tarnLineEditActuatorPositionMaximum", "tarnLineEditCdControlPositionMaximum",
        "tarnLineEditCdControlPositionAverage", "tarnLineEditCdControlPositionMinimum",
        "tarnLineEditActuatorPositionMinimum", "tarnLineEditActuatorPositionDeadband",
        "tarnLineEditActuatorStepsForFullRange", "tarnLineEditActuatorMaximumDifference",
        "tarnLineEditActuatorMaximumBending", "tarnLineEditActuatorMaximumStepping",
        "tarnLineEditActuatorTimeConstant", "tarnLineEditActuatorSystemCycleTime",
        "tarnLineEditScannerProfileTimeout", "tarnLineEditScannerProfileMaximum",
        "tarnLineEditScannerProfileMinimum", "tarnLineEditScannerProfileMax2Sigma",
        "tarnLineEditScannerProfileMinWidth", "tarnLineEditScannerProfileEdgeLimit"};
    for (const char* field : fields)
        for (const char* entry : {"nan", "-inf", "1e400"})
            QTest::addRow("%s %s", field, entry) << QString::fromLatin1(field) << QString::fromLatin1(entry);
    // The optimisation, filter and correlation settings.
    const char* tuning[] = {"tarnLineEditCdControlOptimizationSmoothing",
                            "tarnLineEditCdControlOptimizationSplitting",
                            "tarnLineEditProfileFilterParameter",
                            "tarnLineEditProfileFilterAdaption",
                            "tarnLineEditProfileFilter2SigmaLimit",
                            "tarnLineEditAdaptionSensorDeltaFiltering",
                            "tarnLineEditAdaptionCorrelationFilter",
                            "tarnLineEditAdaptionCorrelationWeightingLimit",
                            "tarnLineEditAdaptionCorrelationLimit"};
    for (const char* field : tuning)
        for (const char* entry : {"nan", "inf", "-inf", "1e400", "-1e400"})
            QTest::addRow("%s %s", field, entry) << QString::fromLatin1(field) << QString::fromLatin1(entry);
    // The General page's machine settings and the mixing typed beside its slider.
    for (const char* field : {"tarnLineEditMachineWebLength", "tarnLineEditMachineReelSpeed",
                              "tarnLineEditScannerProfileMixing"})
        for (const char* entry : {"nan", "inf", "-inf", "1e400", "-1e400"})
            QTest::addRow("%s %s", field, entry) << QString::fromLatin1(field) << QString::fromLatin1(entry);
    // Whole-number settings take no fraction and no value beyond an int.
    const char* counts[] = {"tarnLineEditAdaptionCorrelationMode",   "tarnLineEditAdaptionCorrelationRange",
                            "tarnLineEditAdaptionCorrelationDepth",  "tarnLineEditSimulationEdgeDataboxes",
                            "tarnLineEditActuatorStepsForFullRange", "tarnLineEditCurrentGradeIndex_2",
                            "tarnLineEditGeneralModel",              "tarnLineEditResponseModel",
                            "tarnLineEditMappingModel",              "tarnLineEditCurrentGeneralModel",
                            "tarnLineEditCurrentResponseModel",      "tarnLineEditCurrentMappingModel",
                            "tarnLineEditEdgeActuatorNbrPerSide",    "tarnLineEditBumpTestZoneLow",
                            "tarnLineEditBumpTestZoneHigh",          "tarnLineEditShrinkageOrder"};
    for (const char* field : counts)
        for (const char* entry : {"nan", "inf", "1.4", "0.6", "4294967297", "abc"})
            QTest::addRow("%s %s", field, entry) << QString::fromLatin1(field) << QString::fromLatin1(entry);
    // A cleared field or one left holding blanks names no number at all.
    QStringList all;
    for (const char* field : fields)
        all << QString::fromLatin1(field);
    for (const char* field : tuning)
        all << QString::fromLatin1(field);
    for (const char* field : counts)
        all << QString::fromLatin1(field);
    all << QStringLiteral("tarnLineEditMachineWebLength") << QStringLiteral("tarnLineEditMachineReelSpeed")
        << QStringLiteral("tarnLineEditScannerProfileMixing");
    all.removeDuplicates();
    for (const QString& field : qAsConst(all))
        for (const char* entry : {"", " "})
            QTest::addRow("%s '%s'", qPrintable(field), entry) << field << QString::fromLatin1(entry);
}

void TestCdTuningCdControl::unusableEntryShowsTheKeptValue()
{
    QFETCH(QString, field);
    QFETCH(QString, entry);
    auto* edit = w->findChild<QLineEdit*>(field);
    QVERIFY(edit);
    QTRY_VERIFY_WITH_TIMEOUT(!edit->text().isEmpty(), 30000);
    const QString kept = edit->text();
    typeInto(edit, entry);
    // The control takes no such value and answers with the one it keeps, which replaces the entry.
    QTRY_COMPARE_WITH_TIMEOUT(edit->text(), kept, 30000);
}

void TestCdTuningCdControl::unusableCellShowsTheKeptValue_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("entry");
    struct Cell {
        const char* table;
        int row;
        int column;
    };
    const Cell cells[] = {{"tarnTableCenterDatabox", 3, 0},      {"tarnTableGradeGeneralTable", 1, 0},
                          {"tarnTableGradeResponseTable", 0, 0}, {"tarnTableGradeGeneralModel", 0, 1},
                          {"tarnTableGradeResponseModel", 0, 0}, {"tarnTableGradeResponseModel", 0, 2},
                          {"tarnTableGradeMappingModel", 0, 0},  {"tarnTableGradeMappingModel", 0, 5},
                          {"tarnTableCdControlOptimizationFrequencies", 2, 0}, {"tarnTableScannerProfileArray", 2, 0}};
    for (const Cell& c : cells)
        for (const char* entry : {"nan", "inf", "1e400", "abc", "", " "})
            QTest::addRow("%s %d,%d '%s'", c.table, c.row, c.column, entry)
                << QString::fromLatin1(c.table) << c.row << c.column << QString::fromLatin1(entry);
}

void TestCdTuningCdControl::unusableCellShowsTheKeptValue()
{
    QFETCH(QString, table);
    QFETCH(int, row);
    QFETCH(int, column);
    QFETCH(QString, entry);
    auto* t = w->findChild<QTableWidget*>(table);
    QVERIFY(t);
    auto* tabs = w->findChild<QTabWidget*>(QStringLiteral("tabWidgetCdTuning"));
    for (int i = 0; i < tabs->count(); ++i)
        if (tabs->widget(i)->isAncestorOf(t))
            tabs->setCurrentIndex(i);
    QTRY_VERIFY_WITH_TIMEOUT(t->rowCount() > row && t->item(row, column) &&
                                 !t->item(row, column)->text().isEmpty(),
                             30000);
    const QString kept = t->item(row, column)->text();
    w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w));
    t->setCurrentCell(row, column);
    t->editItem(t->item(row, column));
    QPointer<QLineEdit> editor;
    QTRY_VERIFY_WITH_TIMEOUT((editor = t->findChild<QLineEdit*>()) != nullptr, 30000);
    editor->selectAll();
    QTest::keyClick(editor, Qt::Key_Backspace);
    QTest::keyClicks(editor, entry);
    QTest::keyClick(editor, Qt::Key_Return);
    // The entry is committed once its editor has closed; a later request to the control is
    // handled after whatever the entry sent.
    QTRY_VERIFY_WITH_TIMEOUT(editor.isNull() || !editor->isVisible(), 30000);
    tarl::Publication* later = publication(QStringLiteral(".CdControl.Optimization.Smoothing"));
    QVERIFY(later);
    QVariant current;
    QCOMPARE(later->RequestData(current, 0), 1);
    const QVariant marker(QStringLiteral("after the entry"));
    bool handled = false;
    QObject context;
    const auto note = [&](const TarnVArray&, int, const QVariant& userData) { handled |= userData == marker; };
    connect(later, &tarl::Publication::RequestedUpdateCompleted, &context, note);
    connect(later, &tarl::Publication::RequestedUpdateRejected, &context, note);
    later->unlock();
    QVERIFY(gui->platform().requestUpdate(kInstance + ".CdControl.Optimization.Smoothing", TarnVArray{current}, 0,
                                          marker));
    QTRY_VERIFY_WITH_TIMEOUT(handled, 30000);
    // The cell must not keep showing the entry: the control ignores it and the cell returns to
    // the value in force.
    QTRY_COMPARE_WITH_TIMEOUT(t->item(row, column)->text(), kept, 30000);
}

// A run of frequencies is selected and a value beyond what the control accepts is typed into
// one of them: the ramp goes out in one update, the control takes the elements in its range and
// keeps its own values for the others, and the table shows what the control holds.
void TestCdTuningCdControl::rampPartlyRefusedShowsWhatTheControlKept()
{
    auto& p = gui->platform();
    auto* t = w->findChild<QTableWidget*>(QStringLiteral("tarnTableCdControlOptimizationFrequencies"));
    QVERIFY(t);
    auto* tabs = w->findChild<QTabWidget*>(QStringLiteral("tabWidgetCdTuning"));
    tabs->setCurrentWidget(w->findChild<QWidget*>(QStringLiteral("tabOptimization")));
    QTRY_VERIFY_WITH_TIMEOUT(t->isVisible(), 30000);
    QTRY_VERIFY_WITH_TIMEOUT(t->rowCount() >= 5 && t->item(4, 0) && !t->item(4, 0)->text().isEmpty(), 30000);
    const TarnVArray start{0.1, 0.2, 0.3, 0.4, 0.5};
    QVERIFY(p.requestUpdate(kInstance + ".CdControl.Optimization.Frequencies", start, 0));
    QTRY_COMPARE_WITH_TIMEOUT(t->item(4, 0)->text(), QStringLiteral("0.5"), 30000);
    QTRY_COMPARE_WITH_TIMEOUT(t->item(0, 0)->text(), QStringLiteral("0.1"), 30000);

    tarl::Publication* frequencies = publication(QStringLiteral(".CdControl.Optimization.Frequencies"));
    QVERIFY(frequencies);
    QList<QPair<int, int>> requests;
    QObject context;
    const auto note = [&](const TarnVArray& values, int index, const QVariant&) {
        requests << qMakePair(index, int(values.size()));
    };
    connect(frequencies, &tarl::Publication::RequestedUpdateCompleted, &context, note);
    connect(frequencies, &tarl::Publication::RequestedUpdateRejected, &context, note);
    frequencies->unlock();

    w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w));
    t->clearSelection();
    t->setRangeSelected(QTableWidgetSelectionRange(0, 0, 4, 0), true);
    t->setCurrentCell(2, 0, QItemSelectionModel::NoUpdate);
    t->editItem(t->item(2, 0));
    QPointer<QLineEdit> editor;
    QTRY_VERIFY_WITH_TIMEOUT((editor = t->findChild<QLineEdit*>()) != nullptr && editor->isVisible(), 30000);
    editor->selectAll();
    QTest::keyClicks(editor, QStringLiteral("1.6"));
    QTest::keyClick(editor, Qt::Key_Return);
    QTRY_VERIFY_WITH_TIMEOUT(!requests.isEmpty(), 30000);
    QCOMPARE(requests.first(), qMakePair(0, 5));
    // 0.85 lies between 0.1 and 1.6 and is taken; 1.6 and 1.05 (between 1.6 and 0.5) are not.
    const QStringList kept{"0.1", "0.85", "0.3", "0.4", "0.5"};
    const auto shown = [&] {
        QStringList texts;
        for (int r = 0; r < 5; ++r)
            texts << t->item(r, 0)->text();
        return texts;
    };
    QTRY_COMPARE_WITH_TIMEOUT(shown(), kept, 30000);
    frequencies = publication(QStringLiteral(".CdControl.Optimization.Frequencies"));
    QVERIFY(frequencies);
    QVariant held;
    QCOMPARE(frequencies->RequestData(held, 3), 1);
    frequencies->unlock();
    QCOMPARE(held.toDouble(), 0.4);
    t->clearSelection();
}

void TestCdTuningCdControl::gradeIndexPastTheGradesShowsTheKeptGrade_data()
{
    QTest::addColumn<QString>("action"); // "step" by the number, or "type" it and press Return
    QTest::addColumn<int>("number");
    QTest::newRow("one step past the last grade") << "step" << 1;
    QTest::newRow("steps far past the last grade") << "step" << 400;
    QTest::newRow("the largest number typed") << "type" << 480;
    QTest::newRow("the first grade past the table typed") << "type" << kGrades;
}

// The spin box takes numbers up to 480, the control only its grades: a number past them is not
// taken, and the box, the grade tables and the code show the grade in force.
void TestCdTuningCdControl::gradeIndexPastTheGradesShowsTheKeptGrade()
{
    QFETCH(QString, action);
    QFETCH(int, number);
    auto& p = gui->platform();
    auto* tabs = w->findChild<QTabWidget*>(QStringLiteral("tabWidgetCdTuning"));
    tabs->setCurrentWidget(w->findChild<QWidget*>(QStringLiteral("tabGeneral")));
    auto* spin = w->findChild<QDoubleSpinBox*>(QStringLiteral("tarnNumericCurrentGradeIndex"));
    auto* codes = w->findChild<QTableWidget*>(QStringLiteral("tarnTableGradeCodeTable"));
    QVERIFY(spin && codes);
    bool ok = false;
    // The last grade in force, made by its code.
    QVERIFY(p.requestUpdate(kInstance + ".Grade.CurrentCode", TarnVArray{QStringLiteral("grade_#002")}, 0));
    p.waitForValue(kInstance + ".Grade.CurrentIndex", [](const TarnVArray& v, int) { return v.value(0).toInt() == 2; },
                   30000, &ok);
    QVERIFY(ok);
    QTRY_COMPARE_WITH_TIMEOUT(spin->value(), 2.0, 30000);
    QTRY_COMPARE_WITH_TIMEOUT(markedRows(codes), QList<int>{2}, 30000);

    tarl::Publication* index = publication(QStringLiteral(".Grade.CurrentIndex"));
    QVERIFY(index);
    int handled = 0;
    QObject context;
    const auto note = [&](const TarnVArray&, int, const QVariant&) { ++handled; };
    connect(index, &tarl::Publication::RequestedUpdateCompleted, &context, note);
    connect(index, &tarl::Publication::RequestedUpdateRejected, &context, note);
    index->unlock();
    w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w));
    spin->setFocus(Qt::OtherFocusReason);
    QTRY_VERIFY_WITH_TIMEOUT(spin->hasFocus(), 30000);
    if (action == QLatin1String("step")) {
        spin->stepBy(number);
    } else {
        spin->selectAll();
        QTest::keyClicks(spin, QString::number(number));
        QTest::keyClick(spin, Qt::Key_Return);
    }
    QTRY_VERIFY_WITH_TIMEOUT(handled > 0, 30000);
    spin->clearFocus();
    const TarnVArray now = p.waitForValue(
        kInstance + ".Grade.CurrentIndex", [](const TarnVArray& v, int) { return !v.isEmpty(); }, 30000, &ok);
    QVERIFY(ok);
    QCOMPARE(now.value(0).toInt(), 2);
    QTRY_COMPARE_WITH_TIMEOUT(spin->value(), 2.0, 30000);
    QCOMPARE(markedRows(codes), QList<int>{2});
    QTRY_COMPARE_WITH_TIMEOUT(w->findChild<QLineEdit*>(QStringLiteral("tarnLineEditCurrentGradeCode"))->text(),
                              QStringLiteral("grade_#002"), 30000);
}

// The bending page of a window that stays open while its CD control goes and comes back with
// another number of zones and another actuator type: while the control is away the page keeps
// what it showed; back, the curves have exactly the new lengths and the page follows the type.
void TestCdTuningCdControl::bendingPageFollowsARestartedCdControl()
{
    auto& p = gui->platform();
    windowtest::CdControlInstance real(p, QStringLiteral("bendreal"));
    const QString& instance = real.instance;
    const QString geometryName = instance + ".Actuator.SliceLip.Geometry";
    const QString bendingName = instance + ".Actuator.SliceLip.Bending";
    bool ok = false;
    auto waitFor = [&](const QString& relative, const QVariant& value) {
        p.waitForValue(instance + relative, [&](const TarnVArray& v, int) { return v.value(0) == value; }, 30000,
                       &ok);
        return ok;
    };

    QVERIFY(real.load());
    QVERIFY(p.waitForPublication(instance + ".CdControl.ActuatorType"));
    QVERIFY(p.requestUpdate(instance + ".CdControl.ActuatorType", TarnVArray{4}, 0));
    QVERIFY(waitFor(QStringLiteral(".CdControl.ActuatorType"), 4));
    QWidget* window = gui->openWindow(QStringLiteral("cdtuninggui"), instance);
    QVERIFY(window);
    auto closeWindow = windowtest::closedAtEnd(window);
    window->findChild<QTabWidget*>(QStringLiteral("tabWidgetCdTuning"))
        ->setCurrentWidget(window->findChild<QWidget*>(QStringLiteral("tabBending")));
    QWidget* box = window->findChild<QWidget*>(QStringLiteral("tarnGroupBoxSliceLipBending"));
    auto* geometry = window->findChild<TarnAnalogPlotWidget*>(QStringLiteral("tarnAnalogPlotSliceLipGeometry"));
    auto* bending = window->findChild<TarnAnalogPlotWidget*>(QStringLiteral("tarnAnalogPlotSliceLipBending"));
    QVERIFY(box && geometry && bending);
    const auto points = [](const TarnAnalogPlotWidget* plot, const QString& name) {
        const auto* curve = plot->curve(name);
        return curve ? int(curve->dataSize()) : -1;
    };
    QTRY_COMPARE_WITH_TIMEOUT(points(geometry, geometryName), 110, 30000);
    QTRY_COMPARE_WITH_TIMEOUT(points(bending, bendingName), 10, 30000);
    QVERIFY(!box->isHidden());

    // Five zones from the next start on.
    QVERIFY(p.requestUpdate(instance + ".NbrZones", TarnVArray{5}, 0));
    QVERIFY(waitFor(QStringLiteral(".NbrZones"), 5));
    real.unload();
    QTRY_VERIFY_WITH_TIMEOUT(geometry->toolTip().startsWith(QLatin1String("***")), 30000);
    QTRY_VERIFY_WITH_TIMEOUT(bending->toolTip().startsWith(QLatin1String("***")), 30000);
    QVERIFY(!box->isHidden());
    QCOMPARE(points(geometry, geometryName), 110);
    QCOMPARE(points(bending, bendingName), 10);

    QVERIFY(real.load());
    QTRY_COMPARE_WITH_TIMEOUT(points(geometry, geometryName), 60, 30000);
    QTRY_COMPARE_WITH_TIMEOUT(points(bending, bendingName), 5, 30000);
    QCOMPARE(geometry->curve(geometryName)->sample(59).x(), 60.0);
    QCOMPARE(bending->curve(bendingName)->sample(4).x(), 5.0);
    QVERIFY(!box->isHidden());

    // Another type while running hides the page; a start with that type stored keeps it hidden
    // until the type is the slice lip again.
    QVERIFY(p.requestUpdate(instance + ".CdControl.ActuatorType", TarnVArray{5}, 0));
    QTRY_VERIFY_WITH_TIMEOUT(box->isHidden(), 30000);
    real.unload();
    QTRY_VERIFY_WITH_TIMEOUT(geometry->toolTip().startsWith(QLatin1String("***")), 30000);
    QVERIFY(real.load());
    QTRY_VERIFY_WITH_TIMEOUT(!geometry->toolTip().startsWith(QLatin1String("***")), 30000);
    QVERIFY(box->isHidden());
    QVERIFY(p.requestUpdate(instance + ".CdControl.ActuatorType", TarnVArray{4}, 0));
    QTRY_VERIFY_WITH_TIMEOUT(!box->isHidden(), 30000);
    real.unload();
}

// The optimisation and adaption pages of a window that stays open while its CD control goes and
// comes back with fewer zones and databoxes: while the control is away they keep what they showed;
// back, the frequency table and curve and every delta curve have exactly the new lengths, with no
// tail of the longer arrays left behind.
void TestCdTuningCdControl::adaptionAndOptimisationFollowARestartedCdControl()
{
    auto& p = gui->platform();
    windowtest::CdControlInstance real(p, QStringLiteral("adaptreal"));
    const QString& instance = real.instance;
    bool ok = false;
    auto waitFor = [&](const QString& relative, const QVariant& value) {
        p.waitForValue(instance + relative, [&](const TarnVArray& v, int) { return v.value(0) == value; }, 30000,
                       &ok);
        return ok;
    };

    QVERIFY(real.start());
    QWidget* window = gui->openWindow(QStringLiteral("cdtuninggui"), instance);
    QVERIFY(window);
    auto closeWindow = windowtest::closedAtEnd(window);
    auto* tabs = window->findChild<QTabWidget*>(QStringLiteral("tabWidgetCdTuning"));
    tabs->setCurrentWidget(window->findChild<QWidget*>(QStringLiteral("tabOptimization")));
    auto* table = window->findChild<QTableWidget*>(QStringLiteral("tarnTableCdControlOptimizationFrequencies"));
    auto* weights =
        window->findChild<TarnAnalogPlotWidget*>(QStringLiteral("tarnAnalogPlotWidgetCdControlOptimizationFrequencies"));
    auto* deltas = window->findChild<TarnAnalogPlotWidget*>(QStringLiteral("tarnAnalogPlotModelSensorDelta"));
    auto* filtered = window->findChild<TarnAnalogPlotWidget*>(QStringLiteral("tarnAnalogPlotModelSensorDeltaFiltered"));
    QVERIFY(table && weights && deltas && filtered);
    const auto points = [&instance](const TarnAnalogPlotWidget* plot, const char* relative) {
        const auto* curve = plot->curve(instance + QLatin1String(relative));
        return curve ? int(curve->dataSize()) : -1;
    };
    const auto lastX = [&instance](const TarnAnalogPlotWidget* plot, const char* relative) {
        const auto* curve = plot->curve(instance + QLatin1String(relative));
        return curve && curve->dataSize() > 0 ? curve->sample(curve->dataSize() - 1).x() : -1.0;
    };
    const char* deltaNames[] = {".CdControl.ModelDelta.Array", ".CdControl.SensorDelta.Array"};
    const char* filteredNames[] = {".CdControl.ModelDelta.Filtered", ".CdControl.SensorDelta.Filtered",
                                   ".CdControl.Correlation.Weight.Array"};
    const auto expectLengths = [&](int zones, int databoxes) {
        QTRY_COMPARE_WITH_TIMEOUT(table->rowCount(), zones / 2, 30000);
        QTRY_COMPARE_WITH_TIMEOUT(points(weights, ".CdControl.Optimization.Frequencies"), zones / 2, 30000);
        for (const char* name : deltaNames) {
            QTRY_COMPARE_WITH_TIMEOUT(points(deltas, name), databoxes, 30000);
            QCOMPARE(lastX(deltas, name), double(databoxes));
        }
        for (const char* name : filteredNames) {
            QTRY_COMPARE_WITH_TIMEOUT(points(filtered, name), databoxes, 30000);
            QCOMPARE(lastX(filtered, name), double(databoxes));
        }
    };
    expectLengths(10, 100);

    // Seven zones and sixty databoxes from the next start on.
    QVERIFY(p.requestUpdate(instance + ".NbrZones", TarnVArray{7}, 0));
    QVERIFY(waitFor(QStringLiteral(".NbrZones"), 7));
    QVERIFY(p.requestUpdate(instance + ".NbrDataboxes", TarnVArray{60}, 0));
    QVERIFY(waitFor(QStringLiteral(".NbrDataboxes"), 60));
    real.unload();
    QTRY_VERIFY_WITH_TIMEOUT(weights->toolTip().startsWith(QLatin1String("***")), 30000);
    QTRY_VERIFY_WITH_TIMEOUT(deltas->toolTip().startsWith(QLatin1String("***")), 30000);
    QCOMPARE(table->rowCount(), 5);
    QCOMPARE(points(deltas, ".CdControl.SensorDelta.Array"), 100);

    QVERIFY(real.load());
    expectLengths(7, 60);
    real.unload();
}

// The Simulation and Actuator pages of a window that stays open while its CD control goes and
// comes back on the settings the operator entered there: while the control is away every field
// keeps what it showed in the unavailable state; back, each shows the value the control read
// from its store, the settings are those entered (the window wrote nothing of its own while the
// control was away), and the heart beat is the control's own again.
void TestCdTuningCdControl::actuatorAndSimulationSettingsFollowARestartedCdControl()
{
    auto& p = gui->platform();
    windowtest::CdControlInstance real(p, QStringLiteral("actreal"));
    const QString& instance = real.instance;
    QVERIFY(real.start());
    QWidget* window = gui->openWindow(QStringLiteral("cdtuninggui"), instance);
    QVERIFY(window);
    auto closeWindow = windowtest::closedAtEnd(window);
    auto* tabs = window->findChild<QTabWidget*>(QStringLiteral("tabWidgetCdTuning"));
    bool ok = false;
    const auto held = [&](const QString& relative, const QVariant& value) {
        p.waitForValue(instance + relative, [&](const TarnVArray& v, int index) { return index == 0 && v.value(0) == value; },
                       30000, &ok);
        return ok;
    };

    struct Field {
        const char* page;
        const char* object;
        const char* publication;
        const char* typed;
        QVariant value;
    };
    const QList<Field> fields{
        {"tabSimulation", "tarnLineEditSimulationProfileAverage", ".Simulation.ProfileAverage", "33.5", 33.5},
        {"tabSimulation", "tarnLineEditSimulationEdgeDataboxes", ".Simulation.EdgeDataboxes", "7", 7},
        {"tabSimulation", "tarnLineEditSimulationRandomNoise", ".Simulation.RandomNoise", "0.75", 0.75},
        {"tabSimulation", "tarnLineEditSimulationScannerCycleTime", ".Simulation.ScannerCycleTime", "0", 0.0},
        {"tabActuator", "tarnLineEditActuatorPositionMaximum", ".Actuator.Position.Maximum", "150", 150.0},
        {"tabActuator", "tarnLineEditActuatorPositionMinimum", ".Actuator.Position.Minimum", "-50", -50.0},
        {"tabActuator", "tarnLineEditActuatorPositionDeadband", ".Actuator.Position.Deadband", "0.5", 0.5},
        {"tabActuator", "tarnLineEditActuatorTimeConstant", ".Actuator.TimeConstant", "150", 150.0},
        {"tabActuator", "tarnLineEditActuatorStepsForFullRange", ".Actuator.StepsForFullRange", "0", 0},
        {"tabActuator", "tarnLineEditActuatorMaximumBending", ".Actuator.Bending.Maximum", "12.5", 12.5},
    };
    for (const Field& f : fields) {
        tabs->setCurrentWidget(window->findChild<QWidget*>(QString::fromLatin1(f.page)));
        auto* edit = window->findChild<QLineEdit*>(QString::fromLatin1(f.object));
        QVERIFY2(edit, f.object);
        QTRY_VERIFY_WITH_TIMEOUT(!edit->toolTip().startsWith(QLatin1String("***")), 30000);
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window));
        edit->setFocus(Qt::OtherFocusReason);
        QTRY_VERIFY_WITH_TIMEOUT(edit->hasFocus(), 30000);
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Backspace);
        QTest::keyClicks(edit, QString::fromLatin1(f.typed));
        QTest::keyClick(edit, Qt::Key_Return);
        QVERIFY2(held(QString::fromLatin1(f.publication), f.value), f.publication);
    }
    // The fifth off-sheet mode, which the control takes, and two switches turned over.
    tabs->setCurrentWidget(window->findChild<QWidget*>(QStringLiteral("tabActuator")));
    auto* offsheet = window->findChild<QComboBox*>(QStringLiteral("tarnComboBoxActuatorOffsheetZonesMode"));
    auto* wait = window->findChild<QCheckBox*>(QStringLiteral("tarnCheckBoxActuatorWaitUntilPositioned"));
    auto* feedbacks = window->findChild<QCheckBox*>(QStringLiteral("tarnCheckBoxActuatorNoRealFeedbacks"));
    QVERIFY(offsheet && wait && feedbacks);
    offsheet->setCurrentIndex(4);
    QVERIFY(QMetaObject::invokeMethod(offsheet, "activated", Qt::DirectConnection, Q_ARG(int, 4)));
    QVERIFY(held(QStringLiteral(".Actuator.OffsheetZones.Mode"), 4));
    QTRY_VERIFY_WITH_TIMEOUT(!wait->isChecked() && feedbacks->isChecked(), 30000);
    wait->click();
    QVERIFY(held(QStringLiteral(".Actuator.WaitForPositioned"), true));
    feedbacks->click();
    QVERIFY(held(QStringLiteral(".Actuator.NoRealFeedbacks"), false));
    auto* beat = window->findChild<QLabel*>(QStringLiteral("tarnLabelActuatorHeartBeat_2"));
    QVERIFY(beat);

    // Away: every field keeps its entry, shown as unavailable.
    real.unload();
    for (const Field& f : fields) {
        auto* edit = window->findChild<QLineEdit*>(QString::fromLatin1(f.object));
        QTRY_VERIFY2_WITH_TIMEOUT(edit->toolTip().startsWith(QLatin1String("***")), f.object, 30000);
        QCOMPARE(edit->text(), QString::fromLatin1(f.typed));
    }
    QTRY_VERIFY_WITH_TIMEOUT(offsheet->toolTip().startsWith(QLatin1String("***")), 30000);
    QCOMPARE(offsheet->currentIndex(), 4);
    QVERIFY(wait->isChecked());
    QVERIFY(!feedbacks->isChecked());

    // Back on its store: the same settings, read by the control and shown by every field.
    QVERIFY(real.start());
    for (const Field& f : fields) {
        auto* edit = window->findChild<QLineEdit*>(QString::fromLatin1(f.object));
        QTRY_VERIFY2_WITH_TIMEOUT(!edit->toolTip().startsWith(QLatin1String("***")), f.object, 30000);
        QVERIFY2(held(QString::fromLatin1(f.publication), f.value), f.publication);
        QTRY_COMPARE_WITH_TIMEOUT(edit->text().toDouble(), f.value.toDouble(), 30000);
    }
    QVERIFY(held(QStringLiteral(".Actuator.OffsheetZones.Mode"), 4));
    QVERIFY(held(QStringLiteral(".Actuator.WaitForPositioned"), true));
    QVERIFY(held(QStringLiteral(".Actuator.NoRealFeedbacks"), false));
    QTRY_VERIFY_WITH_TIMEOUT(!offsheet->toolTip().startsWith(QLatin1String("***")), 30000);
    QCOMPARE(offsheet->currentIndex(), 4);
    QVERIFY(wait->isChecked());
    QVERIFY(!feedbacks->isChecked());
    QTRY_VERIFY_WITH_TIMEOUT(!beat->toolTip().startsWith(QLatin1String("***")), 30000);
    const TarnVArray now = p.waitForValue(instance + ".Actuator.Link.HeartBeat",
                                          [](const TarnVArray& v, int) { return !v.isEmpty(); }, 30000, &ok);
    QVERIFY(ok);
    QTRY_COMPARE_WITH_TIMEOUT(beat->text(), QString::number(now.value(0).toInt()), 30000);
}

// Entries the control refused while it ran must not come back as settings when it starts again
// from its database: the fields of the still open window show the values taken before them.
void TestCdTuningCdControl::refusedEntriesAreNotTakenAtTheNextStart()
{
    auto& p = gui->platform();
    windowtest::CdControlInstance real(p, QStringLiteral("keptreal"));
    const QString& instance = real.instance;
    QVERIFY(real.start());
    QWidget* window = gui->openWindow(QStringLiteral("cdtuninggui"), instance);
    QVERIFY(window);
    auto closeWindow = windowtest::closedAtEnd(window);
    auto* tabs = window->findChild<QTabWidget*>(QStringLiteral("tabWidgetCdTuning"));
    const auto enter = [&](QLineEdit* e, const QString& text) {
        for (int i = 0; i < tabs->count(); ++i)
            if (tabs->widget(i)->isAncestorOf(e))
                tabs->setCurrentIndex(i);
        QTRY_VERIFY_WITH_TIMEOUT(e->isVisible(), 30000);
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window));
        e->setFocus(Qt::OtherFocusReason);
        QTRY_VERIFY_WITH_TIMEOUT(e->hasFocus(), 30000);
        e->selectAll();
        QTest::keyClicks(e, text);
        QTest::keyClick(e, Qt::Key_Return);
    };
    struct Entry {
        const char* field;
        const char* publication;
        double taken;
        const char* refused;
    };
    const Entry entries[] = {
        {"tarnLineEditMachineWebLength", ".Machine.WebLength", 250.0, "5"},
        {"tarnLineEditMachineWebLength", ".Machine.WebLength", 250.0, "1e400"},
        {"tarnLineEditMachineReelSpeed", ".Machine.ReelSpeed", 512.0, "nan"},
        {"tarnLineEditScannerProfileMixing", ".Scanner.Profile.Mixing", 30.0, "150"},
        {"tarnLineEditScannerProfileMixing", ".Scanner.Profile.Mixing", 30.0, "-inf"},
        {"tarnLineEditScannerProfileTimeout", ".Scanner.Profile.Timeout", 90.0, "1e400"},
        {"tarnLineEditActuatorStepsForFullRange", ".Actuator.StepsForFullRange", 2000.0, "1.4"},
    };
    const auto fieldOf = [&](const Entry& e) { return window->findChild<QLineEdit*>(QLatin1String(e.field)); };
    for (const Entry& e : entries) {
        QLineEdit* field = fieldOf(e);
        QVERIFY2(field, e.field);
        QTRY_VERIFY_WITH_TIMEOUT(!field->text().isEmpty(), 30000);
        if (field->text().toDouble() != e.taken) {
            enter(field, QString::number(e.taken));
            QTRY_COMPARE_WITH_TIMEOUT(field->text().toDouble(), e.taken, 30000);
        }
        enter(field, QLatin1String(e.refused));
        QTRY_COMPARE_WITH_TIMEOUT(field->text().toDouble(), e.taken, 30000);
    }
    real.unload();
    for (const Entry& e : entries)
        QTRY_VERIFY2_WITH_TIMEOUT(fieldOf(e)->toolTip().startsWith(QLatin1String("***")), e.field, 30000);

    QVERIFY(real.start());
    for (const Entry& e : entries) {
        bool ok = false;
        const TarnVArray v = p.waitForValue(
            instance + QLatin1String(e.publication),
            [&](const TarnVArray& values, int) { return !values.isEmpty(); }, 30000, &ok);
        QVERIFY2(ok, e.publication);
        QVERIFY2(v.value(0).toDouble() == e.taken, qPrintable(QStringLiteral("%1 started with %2")
                                                                   .arg(QLatin1String(e.publication),
                                                                        v.value(0).toString())));
        QTRY_VERIFY2_WITH_TIMEOUT(!fieldOf(e)->toolTip().startsWith(QLatin1String("***")), e.field, 30000);
        QTRY_COMPARE_WITH_TIMEOUT(fieldOf(e)->text().toDouble(), e.taken, 30000);
    }
    real.unload();
}

// The grade selected with the spin box is beyond the grade table the control starts with next:
// the window shows a grade that exists, marked in every grade table, and no stale row.
void TestCdTuningCdControl::currentGradeBeyondFewerGradesAtTheNextStart()
{
    auto& p = gui->platform();
    windowtest::CdControlInstance real(p, QStringLiteral("fewerreal"));
    const QString& instance = real.instance;
    bool ok = false;
    const auto waitFor = [&](const QString& relative, const QVariant& value) {
        p.waitForValue(instance + relative, [&](const TarnVArray& v, int) { return v.value(0) == value; }, 30000,
                       &ok);
        return ok;
    };
    // Three grades from the second start on.
    QVERIFY(real.load());
    QVERIFY(p.waitForPublication(instance + ".NbrGradeEntries"));
    QVERIFY(p.requestUpdate(instance + ".NbrGradeEntries", TarnVArray{3}, 0));
    QVERIFY(waitFor(QStringLiteral(".NbrGradeEntries"), 3));
    real.unload();
    QVERIFY(real.start());

    QWidget* window = gui->openWindow(QStringLiteral("cdtuninggui"), instance);
    QVERIFY(window);
    auto closeWindow = windowtest::closedAtEnd(window);
    auto* spin = window->findChild<QDoubleSpinBox*>(QStringLiteral("tarnNumericCurrentGradeIndex"));
    auto* codes = window->findChild<QTableWidget*>(QStringLiteral("tarnTableGradeCodeTable"));
    auto* general = window->findChild<QTableWidget*>(QStringLiteral("tarnTableGradeGeneralTable"));
    QVERIFY(spin && codes && general);
    QTRY_COMPARE_WITH_TIMEOUT(codes->rowCount(), 3, 30000);
    QTRY_VERIFY_WITH_TIMEOUT(!spin->toolTip().startsWith(QLatin1String("***")), 30000);
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window));
    spin->setFocus(Qt::OtherFocusReason);
    QTRY_VERIFY_WITH_TIMEOUT(spin->hasFocus(), 30000);
    spin->stepBy(2 - int(spin->value()));
    QVERIFY(waitFor(QStringLiteral(".Grade.CurrentIndex"), 2));
    QTRY_COMPARE_WITH_TIMEOUT(markedRows(codes), QList<int>{2}, 30000);
    spin->clearFocus();

    // Two grades from the next start on; the stored current grade 2 is then beyond them.
    QVERIFY(p.requestUpdate(instance + ".NbrGradeEntries", TarnVArray{2}, 0));
    QVERIFY(waitFor(QStringLiteral(".NbrGradeEntries"), 2));
    real.unload();
    QTRY_VERIFY_WITH_TIMEOUT(spin->toolTip().startsWith(QLatin1String("***")), 30000);
    QVERIFY(real.start());
    QTRY_COMPARE_WITH_TIMEOUT(codes->rowCount(), 2, 30000);
    QTRY_COMPARE_WITH_TIMEOUT(general->rowCount(), 2, 30000);
    const TarnVArray current = p.waitForValue(
        instance + ".Grade.CurrentIndex", [](const TarnVArray& v, int) { return !v.isEmpty(); }, 30000, &ok);
    QVERIFY(ok);
    const int grade = current.value(0).toInt();
    QVERIFY2(grade >= 0 && grade < 2, qPrintable(current.value(0).toString()));
    QTRY_COMPARE_WITH_TIMEOUT(spin->value(), double(grade), 30000);
    QTRY_COMPARE_WITH_TIMEOUT(markedRows(codes), QList<int>{grade}, 30000);
    QTRY_COMPARE_WITH_TIMEOUT(markedRows(general), QList<int>{grade}, 30000);
}

// The slice lip drawn from level setpoints (a flat lip, no bending) and then from one zone raised:
// both plots keep a scale that shows the flat curves, and both curves follow the raised zone.
void TestCdTuningCdControl::bendingPageFollowsTheSetpoints()
{
    auto& p = gui->platform();
    windowtest::CdControlInstance real(p, QStringLiteral("bendsetpoints"));
    const QString& instance = real.instance;
    const QString geometryName = instance + ".Actuator.SliceLip.Geometry";
    const QString bendingName = instance + ".Actuator.SliceLip.Bending";
    QVERIFY(real.load());
    bool ok = false;
    QVERIFY(p.waitForPublication(instance + ".CdControl.ActuatorType"));
    QVERIFY(p.requestUpdate(instance + ".CdControl.ActuatorType", TarnVArray{4}, 0));
    p.waitForValue(instance + ".CdControl.ActuatorType", [](const TarnVArray& v, int) { return v.value(0) == 4; },
                   30000, &ok);
    QVERIFY(ok);
    QWidget* window = gui->openWindow(QStringLiteral("cdtuninggui"), instance);
    QVERIFY(window);
    auto closeWindow = windowtest::closedAtEnd(window);
    window->findChild<QTabWidget*>(QStringLiteral("tabWidgetCdTuning"))
        ->setCurrentWidget(window->findChild<QWidget*>(QStringLiteral("tabBending")));
    QWidget* box = window->findChild<QWidget*>(QStringLiteral("tarnGroupBoxSliceLipBending"));
    auto* geometry = window->findChild<TarnAnalogPlotWidget*>(QStringLiteral("tarnAnalogPlotSliceLipGeometry"));
    auto* bending = window->findChild<TarnAnalogPlotWidget*>(QStringLiteral("tarnAnalogPlotSliceLipBending"));
    QVERIFY(box && geometry && bending);
    const auto curveOf = [](const TarnAnalogPlotWidget* plot, const QString& name) {
        QList<double> ys;
        if (const auto* curve = plot->curve(name))
            for (size_t i = 0; i < curve->dataSize(); ++i)
                ys << curve->sample(i).y();
        return ys;
    };
    const auto flat = [](const QList<double>& ys) {
        return !ys.isEmpty() && std::all_of(ys.begin(), ys.end(), [&](double y) { return y == ys.first(); });
    };
    const auto scaleShown = [](const TarnAnalogPlotWidget* plot) {
        const QwtScaleDiv y = plot->axisScaleDiv(QwtPlot::yLeft);
        return std::isfinite(y.lowerBound()) && std::isfinite(y.upperBound()) && y.lowerBound() < y.upperBound();
    };

    TarnVArray level;
    for (int z = 0; z < 10; ++z)
        level << 50.0;
    QVERIFY(p.requestUpdate(instance + ".Actuator.Setpoint.Array", level, 0));
    QTRY_VERIFY_WITH_TIMEOUT(curveOf(bending, bendingName).size() == 10 && flat(curveOf(bending, bendingName)) &&
                                 curveOf(geometry, geometryName).size() == 110,
                             30000);
    QVERIFY(!box->isHidden());
    QTRY_VERIFY_WITH_TIMEOUT(scaleShown(bending) && scaleShown(geometry), 30000);
    for (const QList<double>& ys : {curveOf(bending, bendingName), curveOf(geometry, geometryName)})
        for (double y : ys)
            QVERIFY(std::isfinite(y));

    const QList<double> flatGeometry = curveOf(geometry, geometryName);
    QVERIFY(p.requestUpdate(instance + ".Actuator.Setpoint.Array", TarnVArray{70.0}, 5));
    QTRY_VERIFY_WITH_TIMEOUT(!flat(curveOf(bending, bendingName)) && curveOf(geometry, geometryName) != flatGeometry,
                             30000);
    QTRY_VERIFY_WITH_TIMEOUT(scaleShown(bending) && scaleShown(geometry), 30000);
}

// The control's own simulation scanning with empty databoxes at both edges: the scanner page's
// bar chart takes the average of the databoxes between the edges as the middle of its axis.
void TestCdTuningCdControl::scannerProfileOfTheSimulationCentresTheAxis()
{
    auto& p = gui->platform();
    windowtest::CdControlInstance real(p, QStringLiteral("scansim"));
    const QString& instance = real.instance;
    QVERIFY(real.load());
    QVERIFY(p.waitForPublication(instance + ".Simulation.ScannerCycleTime"));
    QWidget* window = gui->openWindow(QStringLiteral("cdtuninggui"), instance);
    QVERIFY(window);
    auto closeWindow = windowtest::closedAtEnd(window);
    auto* h = window->findChild<TarnHistogramWidget*>(QStringLiteral("tarnHistogramScannerProfileArray"));
    QVERIFY(h);
    QVERIFY(p.requestUpdate(instance + ".Simulation.EdgeDataboxes", TarnVArray{6}, 0));
    bool ok = false;
    p.waitForValue(instance + ".Simulation.EdgeDataboxes", [](const TarnVArray& v, int) { return v.value(0) == 6; },
                   30000, &ok);
    QVERIFY(ok);
    QVERIFY(p.requestUpdate(instance + ".Simulation.ScannerCycleTime", TarnVArray{0.05}, 0));
    auto stopScanning =
        qScopeGuard([&] { p.requestUpdate(instance + ".Simulation.ScannerCycleTime", TarnVArray{0.0}, 0); });
    const auto edgesEmpty = [&] {
        const auto& v = h->seriesValues(0);
        if (v.size() < 20)
            return false;
        for (int i : {0, 5, int(v.size()) - 1, int(v.size()) - 6})
            if (v.at(i) != 0.0)
                return false;
        return v.at(v.size() / 2) != 0.0;
    };
    QTRY_VERIFY_WITH_TIMEOUT(edgesEmpty(), 30000);
    QVERIFY(p.requestUpdate(instance + ".Simulation.ScannerCycleTime", TarnVArray{0.0}, 0));
    p.waitForValue(instance + ".Simulation.ScannerCycleTime", [](const TarnVArray& v, int) { return v.value(0) == 0.0; },
                   30000, &ok);
    QVERIFY(ok);
    // The middle of the axis is the average from the first to the last databox that holds a value.
    const auto middle = [&] {
        const auto& v = h->seriesValues(0);
        int first = 0;
        int last = int(v.size()) - 1;
        while (first < last && std::fabs(v.at(first)) <= 1e-6)
            ++first;
        while (last > first && std::fabs(v.at(last)) <= 1e-6)
            --last;
        double sum = 0.0;
        for (int i = first; i <= last; ++i)
            sum += v.at(i);
        return sum / (last - first + 1);
    };
    QTRY_VERIFY_WITH_TIMEOUT(std::fabs(h->axisScaleDiv(QwtPlot::yLeft).lowerBound() - (middle() - 5)) < 1e-6 &&
                                 std::fabs(h->axisScaleDiv(QwtPlot::yLeft).upperBound() - (middle() + 5)) < 1e-6,
                             30000);
    QVERIFY(middle() > 1.0);
}

// The operator is typing a centre databox into a selected run of zones when the CD control goes.
// The entry committed while it is away is not taken: the cells show the mapping held, and the
// control started again has not received it; the same entry made once the control is back goes
// out as one ramp between the zones that the control holds then, and is kept.
void TestCdTuningCdControl::mappingEnteredWhileTheControlIsAway()
{
    auto& p = gui->platform();
    windowtest::CdControlInstance real(p, QStringLiteral("mapaway"));
    const QString& instance = real.instance;
    QVERIFY(real.load());
    // The actual data are made last at a start, after the model (and so the mapping) is calculated.
    QVERIFY(p.waitForPublication(instance + ".Actuator.SliceLip.Bending"));
    QWidget* window = gui->openWindow(QStringLiteral("cdtuninggui"), instance);
    QVERIFY(window);
    auto closeWindow = windowtest::closedAtEnd(window);
    window->findChild<QTabWidget*>(QStringLiteral("tabWidgetCdTuning"))
        ->setCurrentWidget(window->findChild<QWidget*>(QStringLiteral("tabMapping")));
    auto* t = window->findChild<QTableWidget*>(QStringLiteral("tarnTableCenterDatabox"));
    QVERIFY(t);
    QTRY_VERIFY_WITH_TIMEOUT(t->rowCount() > 5 && t->item(5, 0) && !t->item(5, 0)->text().isEmpty(), 30000);
    const int zones = t->rowCount();
    TarnVArray mapping;
    QStringList held;
    for (int i = 0; i < zones; ++i) {
        mapping << 10.0 * (i + 1);
        held << QString::number(10 * (i + 1));
    }
    QVERIFY(p.requestUpdate(instance + ".CdControl.Mapping", mapping, 0));
    const auto shown = [&] {
        QStringList texts;
        for (int r = 0; r < t->rowCount(); ++r)
            texts << (t->item(r, 0) ? t->item(r, 0)->text() : QString());
        return texts;
    };
    QTRY_COMPARE_WITH_TIMEOUT(shown(), held, 30000);

    const auto typeRamp = [&] {
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window));
        t->clearSelection();
        t->setRangeSelected(QTableWidgetSelectionRange(0, 0, 4, 0), true);
        t->setCurrentCell(2, 0, QItemSelectionModel::NoUpdate);
        t->editItem(t->item(2, 0));
        QPointer<QLineEdit> editor;
        QTRY_VERIFY_WITH_TIMEOUT((editor = t->findChild<QLineEdit*>()) != nullptr && editor->isVisible(), 30000);
        editor->selectAll();
        QTest::keyClicks(editor, QStringLiteral("90"));
    };
    const auto commit = [&] {
        QPointer<QLineEdit> editor = t->findChild<QLineEdit*>();
        QVERIFY(editor);
        QTest::keyClick(editor, Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(editor.isNull() || !editor->isVisible(), 30000);
    };

    typeRamp();
    real.unload();
    QTRY_VERIFY_WITH_TIMEOUT(t->toolTip().startsWith(QLatin1String("***")), 30000);
    commit();
    QCOMPARE(shown(), held);

    QVERIFY(real.load());
    QVERIFY(p.waitForPublication(instance + ".Actuator.SliceLip.Bending"));
    QTRY_VERIFY_WITH_TIMEOUT(!t->toolTip().startsWith(QLatin1String("***")), 30000);
    // What the control holds now (a start calculates the mapping from the bump test); the table
    // shows it.
    TarnVArray back;
    bool ok = false;
    p.waitForValue(instance + ".CdControl.Mapping",
                   [&](const TarnVArray& v, int index) {
                       back = v;
                       return index == 0 && v.size() == zones;
                   },
                   30000, &ok);
    QVERIFY(ok);
    const auto near = [](const QVariant& a, double b) { return std::abs(a.toDouble() - b) < 1e-6; };
    // The table shows the value rounded.
    const auto shows = [&](int r, double b) {
        return std::abs(t->item(r, 0)->text().toDouble() - b) <= 0.006 + 5e-4 * std::abs(b);
    };
    QVERIFY2(!near(back.at(2), 90.0), "the entry made while the control was away reached it");
    for (int r = 0; r < zones; ++r)
        QTRY_VERIFY_WITH_TIMEOUT(shows(r, back.at(r).toDouble()), 30000);

    // Back: the ramp from zone 1 through 90 at zone 3 to zone 5, as the control holds them now.
    typeRamp();
    commit();
    TarnVArray kept = back;
    kept[1] = (back.at(0).toDouble() + 90.0) / 2;
    kept[2] = 90.0;
    kept[3] = (90.0 + back.at(4).toDouble()) / 2;
    // The first value delivered is the whole mapping, later ones only the elements they change
    // (the ramp's run): what the control holds is put together from them.
    TarnVArray holds;
    p.waitForValue(instance + ".CdControl.Mapping",
                   [&](const TarnVArray& v, int index) {
                       if (index < 0 || index + v.size() > zones)
                           return false;
                       holds.resize(zones);
                       for (int i = 0; i < v.size(); ++i)
                           holds[index + i] = v.at(i);
                       for (int i = 0; i < zones; ++i)
                           if (!near(holds.at(i), kept.at(i).toDouble()))
                               return false;
                       return true;
                   },
                   30000, &ok);
    QVERIFY2(ok, "the control does not hold the ramp entered");
    for (int r = 0; r < zones; ++r)
        QTRY_VERIFY_WITH_TIMEOUT(shows(r, kept.at(r).toDouble()), 30000);
    t->clearSelection();
}

// The simulation and the actuator system both stand still when the operator initialises the
// simulation: the control sets them going and the still open window shows the times and the
// switch it set. A restart on the store keeps them. Scanning stopped from the window, a cell of
// the profile edited then stands, and the control started again shows its own profile.
void TestCdTuningCdControl::simulationStartedFromAStandstillThroughARestart()
{
    auto& p = gui->platform();
    windowtest::CdControlInstance real(p, QStringLiteral("simstill"));
    const QString& instance = real.instance;
    real.stopScansAtEnd = true;
    QVERIFY(real.start());
    QWidget* window = gui->openWindow(QStringLiteral("cdtuninggui"), instance);
    QVERIFY(window);
    auto closeWindow = windowtest::closedAtEnd(window);
    auto* tabs = window->findChild<QTabWidget*>(QStringLiteral("tabWidgetCdTuning"));
    auto* scanTime = window->findChild<QLineEdit*>(QStringLiteral("tarnLineEditSimulationScannerCycleTime"));
    auto* cycleTime = window->findChild<QLineEdit*>(QStringLiteral("tarnLineEditActuatorSystemCycleTime"));
    auto* noFeedbacks = window->findChild<QCheckBox*>(QStringLiteral("tarnCheckBoxActuatorNoRealFeedbacks"));
    auto* init = window->findChild<QPushButton*>(QStringLiteral("tarnPushButtonInitializeSimulation"));
    auto* profile = window->findChild<QTableWidget*>(QStringLiteral("tarnTableScannerProfileArray"));
    auto* beat = window->findChild<QLabel*>(QStringLiteral("tarnLabelActuatorHeartBeat_2"));
    QVERIFY(tabs && scanTime && cycleTime && noFeedbacks && init && profile && beat);
    bool ok = false;
    const auto held = [&](const QString& relative, const QVariant& value) {
        p.waitForValue(instance + relative,
                       [&](const TarnVArray& v, int index) { return index == 0 && v.value(0) == value; }, 30000, &ok);
        return ok;
    };
    const auto type = [&](QLineEdit* edit, const QString& text) {
        for (int i = 0; i < tabs->count(); ++i)
            if (tabs->widget(i)->isAncestorOf(edit))
                tabs->setCurrentIndex(i);
        QTRY_VERIFY_WITH_TIMEOUT(!edit->toolTip().startsWith(QLatin1String("***")), 30000);
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window));
        edit->setFocus(Qt::OtherFocusReason);
        QTRY_VERIFY_WITH_TIMEOUT(edit->hasFocus(), 30000);
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Backspace);
        QTest::keyClicks(edit, text);
        QTest::keyClick(edit, Qt::Key_Return);
    };

    // Everything at a standstill, the real feedbacks said to be there.
    type(scanTime, QStringLiteral("0"));
    QVERIFY(held(QStringLiteral(".Simulation.ScannerCycleTime"), 0.0));
    type(cycleTime, QStringLiteral("0"));
    QVERIFY(held(QStringLiteral(".Actuator.SystemCycleTime"), 0.0));
    tabs->setCurrentWidget(window->findChild<QWidget*>(QStringLiteral("tabActuator")));
    QTRY_VERIFY_WITH_TIMEOUT(!noFeedbacks->toolTip().startsWith(QLatin1String("***")), 30000);
    if (noFeedbacks->isChecked())
        noFeedbacks->click();
    QVERIFY(held(QStringLiteral(".Actuator.NoRealFeedbacks"), false));
    QTRY_COMPARE_WITH_TIMEOUT(beat->text(), QStringLiteral("-1"), 30000);

    // No actuator link has answered: the control turns to the simulated feedbacks and sets both
    // times going, and the window shows what it set.
    tabs->setCurrentWidget(window->findChild<QWidget*>(QStringLiteral("tabSimulation")));
    QTest::mouseClick(init, Qt::LeftButton);
    QVERIFY(held(QStringLiteral(".Simulation.ScannerCycleTime"), 10.0));
    QVERIFY(held(QStringLiteral(".Actuator.SystemCycleTime"), 5.0));
    QVERIFY(held(QStringLiteral(".Actuator.NoRealFeedbacks"), true));
    QTRY_COMPARE_WITH_TIMEOUT(scanTime->text().toDouble(), 10.0, 30000);
    QTRY_COMPARE_WITH_TIMEOUT(cycleTime->text().toDouble(), 5.0, 30000);
    QTRY_VERIFY_WITH_TIMEOUT(noFeedbacks->isChecked(), 30000);
    p.waitForValue(instance + ".Alarms.History",
                   [](const TarnVArray& v, int) {
                       return v.value(0).toString().contains(QLatin1String("initializing CD control simulation"));
                   },
                   30000, &ok);
    QVERIFY(ok);

    // Fast scans, then stopped from the window: the profile shown is the last one published.
    type(scanTime, QStringLiteral("0.05"));
    QVERIFY(held(QStringLiteral(".Simulation.ScannerCycleTime"), 0.05));
    QTRY_VERIFY_WITH_TIMEOUT(profile->rowCount() > 20 && profile->item(10, 0) &&
                                 !profile->item(10, 0)->text().isEmpty(),
                             30000);
    type(scanTime, QStringLiteral("0"));
    QVERIFY(held(QStringLiteral(".Simulation.ScannerCycleTime"), 0.0));
    const int databoxes = profile->rowCount();
    TarnVArray last;
    p.waitForValue(instance + ".Scanner.Profile.Array",
                   [&](const TarnVArray& v, int index) {
                       last = v;
                       return index == 0 && v.size() == databoxes;
                   },
                   30000, &ok);
    QVERIFY(ok);
    const auto near = [](const QString& text, double value) {
        return std::abs(text.toDouble() - value) <= 0.006 + 5e-4 * std::abs(value);
    };
    QTRY_VERIFY_WITH_TIMEOUT(near(profile->item(databoxes / 2, 0)->text(), last.at(databoxes / 2).toDouble()), 30000);

    // A cell edited now stands: no later profile replaces it.
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window));
    const int row = databoxes / 2;
    profile->clearSelection();
    profile->setCurrentCell(row, 0);
    profile->editItem(profile->item(row, 0));
    QPointer<QLineEdit> editor;
    QTRY_VERIFY_WITH_TIMEOUT((editor = profile->findChild<QLineEdit*>()) != nullptr && editor->isVisible(), 30000);
    editor->selectAll();
    QTest::keyClicks(editor, QStringLiteral("77.25"));
    QTest::keyClick(editor, Qt::Key_Return);
    p.waitForValue(instance + ".Scanner.Profile.Array",
                   [&](const TarnVArray& v, int index) {
                       const int at = row - index;
                       return at >= 0 && at < v.size() && v.at(at).toDouble() == 77.25;
                   },
                   30000, &ok);
    QVERIFY(ok);
    QCOMPARE(profile->item(row, 0)->text().toDouble(), 77.25);

    // Back on its store: the times and the switch the initialisation set.
    real.unload();
    QTRY_VERIFY_WITH_TIMEOUT(scanTime->toolTip().startsWith(QLatin1String("***")), 30000);
    QVERIFY(real.start());
    QVERIFY(held(QStringLiteral(".Simulation.ScannerCycleTime"), 0.0));
    QVERIFY(held(QStringLiteral(".Actuator.SystemCycleTime"), 5.0));
    QVERIFY(held(QStringLiteral(".Actuator.NoRealFeedbacks"), true));
    QTRY_VERIFY_WITH_TIMEOUT(!scanTime->toolTip().startsWith(QLatin1String("***")), 30000);
    QTRY_COMPARE_WITH_TIMEOUT(scanTime->text().toDouble(), 0.0, 30000);
    QTRY_COMPARE_WITH_TIMEOUT(cycleTime->text().toDouble(), 5.0, 30000);
    QTRY_VERIFY_WITH_TIMEOUT(noFeedbacks->isChecked(), 30000);
    QTRY_VERIFY_WITH_TIMEOUT(!profile->toolTip().startsWith(QLatin1String("***")), 30000);
    TarnVArray now;
    p.waitForValue(instance + ".Scanner.Profile.Array",
                   [&](const TarnVArray& v, int index) {
                       now = v;
                       return index == 0 && v.size() == databoxes;
                   },
                   30000, &ok);
    QVERIFY(ok);
    QCOMPARE(profile->rowCount(), databoxes);
    for (int r = 0; r < databoxes; ++r)
        QTRY_VERIFY2_WITH_TIMEOUT(near(profile->item(r, 0)->text(), now.at(r).toDouble()),
                                  qPrintable(QString::number(r)), 30000);
}

void TestCdTuningCdControl::zonesAndDataboxesChangedBetweenRuns_data()
{
    QTest::addColumn<int>("zones");
    QTest::addColumn<int>("databoxes");
    QTest::newRow("fewer zones and databoxes") << 6 << 60;
    QTest::newRow("more zones and databoxes") << 14 << 140;
}

// The counts stored by one run of the CD control are the shapes of the next. The still open
// window shows every zone and databox of the new run on the Actuator and Simulation pages and
// none of the last run's, and a cell of the new run's last databox writes that element.
void TestCdTuningCdControl::zonesAndDataboxesChangedBetweenRuns()
{
    QFETCH(int, zones);
    QFETCH(int, databoxes);
    auto& p = gui->platform();
    windowtest::CdControlInstance real(p, QStringLiteral("tunecounts%1").arg(zones));
    const QString& instance = real.instance;
    QVERIFY(real.start());
    QWidget* window = gui->openWindow(QStringLiteral("cdtuninggui"), instance);
    QVERIFY(window);
    auto closeWindow = windowtest::closedAtEnd(window);
    auto* tabs = window->findChild<QTabWidget*>(QStringLiteral("tabWidgetCdTuning"));
    auto* h = window->findChild<TarnHistogramWidget*>(QStringLiteral("tarnHistogramActuatorFeedbackArray"));
    auto* profile = window->findChild<QTableWidget*>(QStringLiteral("tarnTableScannerProfileArray"));
    auto* plot = window->findChild<TarnAnalogPlotWidget*>(QStringLiteral("tarnAnalogPlotWidgetScannerProfileArray"));
    QVERIFY(tabs && h && profile && plot);
    const char* zoneTables[] = {"tarnTableActuatorSetpoints", "tarnTableActuatorSetpointsReal",
                                "tarnTableActuatorFeedbacksReal", "tarnTableActuatorFeedbacks"};
    const QString curve = instance + QStringLiteral(".Scanner.Profile.Array");
    const auto shapes = [&] {
        QStringList s;
        for (const char* name : zoneTables) {
            auto* t = window->findChild<QTableWidget*>(QLatin1String(name));
            const int n = t->rowCount();
            s << QStringLiteral("%1 %2 %3")
                     .arg(QLatin1String(name))
                     .arg(n)
                     .arg(n > 0 && t->item(n - 1, 0) && !t->item(n - 1, 0)->text().isEmpty() ? "filled" : "empty");
        }
        auto* first = window->findChild<QTableWidget*>(QLatin1String(zoneTables[0]));
        const int n = first->rowCount();
        s << (n > 0 && first->verticalHeaderItem(n - 1) ? first->verticalHeaderItem(n - 1)->text() : QString());
        s << QStringLiteral("bars %1 %2 modes %3 states %4")
                 .arg(h->seriesValues(0).size())
                 .arg(h->seriesValues(1).size())
                 .arg(h->modeFlagValues().size())
                 .arg(h->stateFlagValues().size());
        s << QStringLiteral("profile %1 curve %2")
                 .arg(profile->rowCount())
                 .arg(plot->curve(curve) ? int(plot->curve(curve)->dataSize()) : -1);
        return s;
    };
    const auto expected = [&](int z, int d) {
        QStringList s;
        for (const char* name : zoneTables)
            s << QStringLiteral("%1 %2 filled").arg(QLatin1String(name)).arg(z);
        s << QStringLiteral("Zone #%1").arg(z);
        s << QStringLiteral("bars %1 %1 modes %1 states %1").arg(z);
        s << QStringLiteral("profile %1 curve %1").arg(d);
        return s;
    };
    tabs->setCurrentWidget(window->findChild<QWidget*>(QStringLiteral("tabActuator")));
    QTRY_VERIFY2_WITH_TIMEOUT(shapes() == expected(10, 100), qPrintable(shapes().join(QLatin1String(", "))), 30000);

    QVERIFY(p.requestUpdate(instance + ".NbrZones", TarnVArray{zones}, 0));
    QVERIFY(p.requestUpdate(instance + ".NbrDataboxes", TarnVArray{databoxes}, 0));
    bool ok = false;
    p.waitForValue(instance + ".NbrDataboxes", [&](const TarnVArray& v, int) { return v.value(0) == databoxes; },
                   30000, &ok);
    QVERIFY(ok);
    real.unload();
    QTRY_VERIFY_WITH_TIMEOUT(profile->toolTip().startsWith(QLatin1String("***")), 30000);

    QVERIFY(real.load());
    QTRY_VERIFY2_WITH_TIMEOUT(shapes() == expected(zones, databoxes), qPrintable(shapes().join(QLatin1String(", "))),
                              30000);

    // The last databox of this run, edited in the still open window.
    tabs->setCurrentWidget(window->findChild<QWidget*>(QStringLiteral("tabSimulation")));
    const int row = databoxes - 1;
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window));
    profile->clearSelection();
    profile->setCurrentCell(row, 0);
    profile->editItem(profile->item(row, 0));
    QPointer<QLineEdit> editor;
    QTRY_VERIFY_WITH_TIMEOUT((editor = profile->findChild<QLineEdit*>()) != nullptr && editor->isVisible(), 30000);
    editor->selectAll();
    QTest::keyClicks(editor, QStringLiteral("33.5"));
    QTest::keyClick(editor, Qt::Key_Return);
    TarnVArray holds;
    p.waitForValue(instance + ".Scanner.Profile.Array",
                   [&](const TarnVArray& v, int index) {
                       if (index < 0 || index + v.size() > databoxes)
                           return false;
                       holds.resize(databoxes);
                       for (int i = 0; i < v.size(); ++i)
                           holds[index + i] = v.at(i);
                       return holds.at(row).toDouble() == 33.5;
                   },
                   30000, &ok);
    QVERIFY(ok);
    QCOMPARE(shapes(), expected(zones, databoxes));
}

// Two tuning windows on one CD control, each editing the optimisation and adaption settings the
// other shows, with entries the control refuses (no number, beyond the range, a mode it lacks)
// and a write from another plug-in among them; the control then goes and comes back on its
// store while both stay open. Each window shows, all along and after the restart, the values the
// control keeps, and nothing refused was taken.
void TestCdTuningCdControl::optimisationAndAdaptionEditedInTwoWindowsThroughARestart()
{
    auto& p = gui->platform();
    windowtest::CdControlInstance real(p, QStringLiteral("opttwo"));
    const QString& instance = real.instance;
    QVERIFY(real.start());
    QPointer<QWidget> windows[] = {gui->openWindow(QStringLiteral("cdtuninggui"), instance),
                                   gui->openWindow(QStringLiteral("cdtuninggui"), instance)};
    QVERIFY(windows[0] && windows[1]);
    auto closeWindows = qScopeGuard([&] {
        for (QWidget* window : windows)
            if (window)
                window->close();
        GuiHarness::flushDeferredDeletes();
    });
    bool ok = false;
    const auto held = [&](const char* relative, int element, const QVariant& value) {
        return p.waitForElement(instance + QLatin1String(relative), element, value);
    };
    const auto page = [&](QWidget* window, const char* name) {
        window->findChild<QTabWidget*>(QStringLiteral("tabWidgetCdTuning"))
            ->setCurrentWidget(window->findChild<QWidget*>(QLatin1String(name)));
    };
    const auto enter = [&](QWidget* window, const char* field, const QString& text) {
        auto* e = window->findChild<QLineEdit*>(QLatin1String(field));
        QVERIFY2(e, field);
        // Every tab page that holds the field to the front, outermost first.
        QList<QPair<QTabWidget*, QWidget*>> path;
        for (QWidget* child = e; child && child->parentWidget(); child = child->parentWidget())
            if (auto* tabs = qobject_cast<QTabWidget*>(child->parentWidget()->parentWidget()))
                if (tabs->indexOf(child) >= 0)
                    path.prepend({tabs, child});
        for (const auto& step : path)
            step.first->setCurrentWidget(step.second);
        QTRY_VERIFY_WITH_TIMEOUT(e->isVisible(), 30000);
        QVERIFY(windowtest::typeIntoField(window, e, text));
    };
    const auto fieldText = [](QWidget* window, const char* field) {
        return window->findChild<QLineEdit*>(QLatin1String(field))->text();
    };
    const auto table = [](QWidget* window) {
        return window->findChild<QTableWidget*>(QStringLiteral("tarnTableCdControlOptimizationFrequencies"));
    };
    const auto cells = [&](QWidget* window) {
        QStringList c;
        QTableWidget* t = table(window);
        for (int r = 0; r < t->rowCount(); ++r)
            c << (t->item(r, 0) ? QString::number(t->item(r, 0)->text().toDouble()) : QStringLiteral("-"));
        return c;
    };
    // What both windows show: mode, slider, smoothing, the frequencies, the adaption switch and mode.
    const auto state = [&](QWidget* window) {
        return QStringLiteral("mode %1 controls %2 smoothing %3 enable %4 correlation %5 frequencies %6")
            .arg(window->findChild<QComboBox*>(QStringLiteral("tarnComboBoxCdControlOptimizationMode"))->currentIndex())
            .arg(window->findChild<QSlider*>(QStringLiteral("tarnSliderCdControlOptimizationControls"))->value())
            .arg(fieldText(window, "tarnLineEditCdControlOptimizationSmoothing").toDouble())
            .arg(window->findChild<QCheckBox*>(QStringLiteral("tarnCheckBoxAdaptionCorrelationEnable"))->isChecked())
            .arg(fieldText(window, "tarnLineEditAdaptionCorrelationMode").toDouble())
            .arg(cells(window).join(QLatin1Char(' ')));
    };
    for (QWidget* window : windows) {
        page(window, "tabOptimization");
        QTRY_COMPARE_WITH_TIMEOUT(table(window)->rowCount(), 5, 30000);
        QTRY_VERIFY_WITH_TIMEOUT(!cells(window).contains(QStringLiteral("-")), 30000);
    }
    const QStringList frequencies = cells(windows[0]);

    // The first window picks the minimum optimisation; the second follows.
    auto* mode = windows[0]->findChild<QComboBox*>(QStringLiteral("tarnComboBoxCdControlOptimizationMode"));
    mode->setCurrentIndex(2);
    QVERIFY(QMetaObject::invokeMethod(mode, "activated", Qt::DirectConnection, Q_ARG(int, 2)));
    QVERIFY(held(".CdControl.Optimization.Mode", 0, 2));
    // The second window edits frequency 2; then no number and a value beyond 1 into frequency 3.
    QTableWidget* second = table(windows[1]);
    second->setCurrentCell(1, 0);
    second->item(1, 0)->setText(QStringLiteral("0.25"));
    QVERIFY(held(".CdControl.Optimization.Frequencies", 1, 0.25));
    QStringList edited = frequencies;
    edited[1] = QStringLiteral("0.25");
    QTableWidget* first = table(windows[0]);
    first->setCurrentCell(2, 0);
    first->item(2, 0)->setText(QStringLiteral("nan"));
    first->item(2, 0)->setText(QStringLiteral("1e308"));
    first->item(2, 0)->setText(QStringLiteral("abc"));
    // Another plug-in writes the smoothing slider's setting, once as a number out of range.
    QVERIFY(p.requestUpdate(instance + ".CdControl.Optimization.Controls", TarnVArray{1e308}, 0));
    QVERIFY(p.requestUpdate(instance + ".CdControl.Optimization.Controls", TarnVArray{40.0}, 0));
    QVERIFY(held(".CdControl.Optimization.Controls", 0, 40.0));
    enter(windows[1], "tarnLineEditCdControlOptimizationSmoothing", QStringLiteral("0.35"));
    QVERIFY(held(".CdControl.Optimization.Smoothing", 0, 0.35));
    enter(windows[0], "tarnLineEditCdControlOptimizationSmoothing", QStringLiteral("inf"));

    // The adaption: switched on in the second window, a mode the control lacks typed in the first.
    page(windows[0], "tabAdaption");
    page(windows[1], "tabAdaption");
    auto* enable = windows[1]->findChild<QCheckBox*>(QStringLiteral("tarnCheckBoxAdaptionCorrelationEnable"));
    QTRY_VERIFY_WITH_TIMEOUT(!enable->toolTip().startsWith(QLatin1String("***")), 30000);
    const bool enabled = !enable->isChecked();
    enable->click();
    QVERIFY(held(".CdControl.Correlation.Enable", 0, enabled));
    QTRY_COMPARE_WITH_TIMEOUT(fieldText(windows[0], "tarnLineEditAdaptionCorrelationMode").toDouble(), 2.0, 30000);
    enter(windows[0], "tarnLineEditAdaptionCorrelationMode", QStringLiteral("3"));
    enter(windows[0], "tarnLineEditAdaptionCorrelationMode", QStringLiteral("1"));
    QVERIFY(held(".CdControl.Correlation.Mode", 0, 1));

    const QString expected = QStringLiteral("mode 2 controls 40 smoothing 0.35 enable %1 correlation 1 frequencies %2")
                                 .arg(int(enabled))
                                 .arg(edited.join(QLatin1Char(' ')));
    for (QWidget* window : windows)
        QTRY_COMPARE_WITH_TIMEOUT(state(window), expected, 30000);

    // Away and back on its store.
    real.unload();
    for (QWidget* window : windows) {
        QTRY_VERIFY_WITH_TIMEOUT(table(window)->toolTip().startsWith(QLatin1String("***")), 30000);
        QCOMPARE(state(window), expected);
    }
    QVERIFY(real.load());
    for (QWidget* window : windows) {
        QTRY_VERIFY_WITH_TIMEOUT(!table(window)->toolTip().startsWith(QLatin1String("***")), 30000);
        QTRY_COMPARE_WITH_TIMEOUT(state(window), expected, 30000);
    }
    QVERIFY(held(".CdControl.Optimization.Mode", 0, 2));
    QVERIFY(held(".CdControl.Optimization.Controls", 0, 40.0));
    QVERIFY(held(".CdControl.Optimization.Smoothing", 0, 0.35));
    QVERIFY(held(".CdControl.Correlation.Enable", 0, enabled));
    QVERIFY(held(".CdControl.Correlation.Mode", 0, 1));
    const TarnVArray stored = p.waitForValue(
        instance + ".CdControl.Optimization.Frequencies",
        [](const TarnVArray& v, int index) { return index == 0 && v.size() == 5; }, 30000, &ok);
    QVERIFY(ok);
    for (int k = 0; k < 5; ++k)
        QCOMPARE(QString::number(stored.at(k).toDouble()), edited.at(k));
}

// The Simulation and Actuator pages open in two windows while another plug-in writes the same
// settings and the zone modes, with entries the control refuses (beyond the range, no number,
// beyond an int) among them, the simulation started and the control restarted on its store:
// at every step both windows show what the control holds, the bar chart marks the zones out of
// automatic mode and in local, and after the restart all of it comes back as it was.
void TestCdTuningCdControl::actuatorAndSimulationEditedInTwoWindowsWithOutsideWritesThroughARestart()
{
    auto& p = gui->platform();
    windowtest::CdControlInstance real(p, QStringLiteral("acttwo"));
    const QString& instance = real.instance;
    real.stopScansAtEnd = true;
    QVERIFY(real.start());
    QPointer<QWidget> windows[] = {gui->openWindow(QStringLiteral("cdtuninggui"), instance),
                                   gui->openWindow(QStringLiteral("cdtuninggui"), instance)};
    QVERIFY(windows[0] && windows[1]);
    auto closeWindows = qScopeGuard([&] {
        for (QWidget* window : windows)
            if (window)
                window->close();
        GuiHarness::flushDeferredDeletes();
    });
    const auto held = [&](const char* relative, int element, const QVariant& value) {
        return p.waitForElement(instance + QLatin1String(relative), element, value);
    };
    const auto outside = [&](const char* relative, const TarnVArray& values, int index = 0) {
        return p.requestUpdate(instance + QLatin1String(relative), values, index);
    };
    const auto enter = [&](QWidget* window, const char* field, const QString& text) {
        auto* e = window->findChild<QLineEdit*>(QLatin1String(field));
        QVERIFY2(e, field);
        auto* tabs = window->findChild<QTabWidget*>(QStringLiteral("tabWidgetCdTuning"));
        for (int i = 0; i < tabs->count(); ++i)
            if (tabs->widget(i)->isAncestorOf(e))
                tabs->setCurrentIndex(i);
        QTRY_VERIFY_WITH_TIMEOUT(e->isVisible() && !e->toolTip().startsWith(QLatin1String("***")), 30000);
        QVERIFY(windowtest::typeIntoField(window, e, text));
    };
    const char* fields[] = {"tarnLineEditActuatorPositionMaximum",    "tarnLineEditActuatorPositionMinimum",
                            "tarnLineEditActuatorPositionDeadband",   "tarnLineEditActuatorStepsForFullRange",
                            "tarnLineEditActuatorSystemCycleTime",    "tarnLineEditSimulationEdgeDataboxes",
                            "tarnLineEditSimulationLowerOffset",      "tarnLineEditSimulationScannerCycleTime"};
    const auto marks = [](const TarnHistogram::Flags& flags) {
        QStringList zones;
        for (int i = 0; i < flags.size(); ++i)
            if (flags.at(i))
                zones << QString::number(i + 1);
        return zones.join(QLatin1Char(','));
    };
    // What a window shows of the two pages.
    const auto state = [&](QWidget* window) {
        QStringList s;
        for (const char* field : fields)
            s << QString::number(window->findChild<QLineEdit*>(QLatin1String(field))->text().toDouble());
        s << QString::number(
            window->findChild<QComboBox*>(QStringLiteral("tarnComboBoxActuatorOffsheetZonesMode"))->currentIndex());
        s << QString::number(
            window->findChild<QCheckBox*>(QStringLiteral("tarnCheckBoxActuatorNoRealFeedbacks"))->isChecked());
        auto* h = window->findChild<TarnHistogramWidget*>(QStringLiteral("tarnHistogramActuatorFeedbackArray"));
        s << QStringLiteral("mode %1 state %2").arg(marks(h->modeFlagValues()), marks(h->stateFlagValues()));
        return s.join(QLatin1Char(' '));
    };
    const auto bothShow = [&](const QString& expected) {
        for (QWidget* window : windows)
            QTRY_COMPARE_WITH_TIMEOUT(state(window), expected, 30000);
    };

    // Nothing runs by itself while the settings change.
    QVERIFY(outside(".Simulation.ScannerCycleTime", TarnVArray{0.0}));
    QVERIFY(outside(".Actuator.SystemCycleTime", TarnVArray{0.0}));
    QVERIFY(held(".Simulation.ScannerCycleTime", 0, 0.0));
    QVERIFY(held(".Actuator.SystemCycleTime", 0, 0.0));

    // A narrow actuator range from the first window, a deadband just inside it from the second;
    // a wider deadband from the first and a minimum from outside that would leave no room for
    // the deadband are refused.
    enter(windows[0], "tarnLineEditActuatorPositionMaximum", QStringLiteral("20"));
    QVERIFY(held(".Actuator.Position.Maximum", 0, 20.0));
    enter(windows[0], "tarnLineEditActuatorPositionMinimum", QStringLiteral("-20"));
    QVERIFY(held(".Actuator.Position.Minimum", 0, -20.0));
    enter(windows[1], "tarnLineEditActuatorPositionDeadband", QStringLiteral("30"));
    QVERIFY(held(".Actuator.Position.Deadband", 0, 30.0));
    enter(windows[0], "tarnLineEditActuatorPositionDeadband", QStringLiteral("40"));
    QVERIFY(outside(".Actuator.Position.Minimum", TarnVArray{-5.0}));
    // Steps at the top of their range, then beyond an int and below 0.
    enter(windows[1], "tarnLineEditActuatorStepsForFullRange", QStringLiteral("100001"));
    QVERIFY(held(".Actuator.StepsForFullRange", 0, 100001));
    enter(windows[0], "tarnLineEditActuatorStepsForFullRange", QStringLiteral("2147483648"));
    QVERIFY(outside(".Actuator.StepsForFullRange", TarnVArray{-1}));
    // The fifth off-sheet mode from the second window; a sixth from outside is refused.
    auto* offsheet = windows[1]->findChild<QComboBox*>(QStringLiteral("tarnComboBoxActuatorOffsheetZonesMode"));
    offsheet->setCurrentIndex(4);
    QVERIFY(QMetaObject::invokeMethod(offsheet, "activated", Qt::DirectConnection, Q_ARG(int, 4)));
    QVERIFY(held(".Actuator.OffsheetZones.Mode", 0, 4));
    QVERIFY(outside(".Actuator.OffsheetZones.Mode", TarnVArray{5}));
    // Edge databoxes beyond a double and an offset that is no number typed, an offset from outside.
    enter(windows[1], "tarnLineEditSimulationEdgeDataboxes", QStringLiteral("1e400"));
    enter(windows[0], "tarnLineEditSimulationLowerOffset", QStringLiteral("nan"));
    QVERIFY(outside(".Simulation.LowerOffset", TarnVArray{2.5}));
    QVERIFY(held(".Simulation.LowerOffset", 0, 2.5));
    QVERIFY(held(".Actuator.Position.Minimum", 0, -20.0));
    QVERIFY(held(".Actuator.Position.Deadband", 0, 30.0));
    QVERIFY(held(".Actuator.StepsForFullRange", 0, 100001));
    QVERIFY(held(".Actuator.OffsheetZones.Mode", 0, 4));
    const QVariant edges = p.waitForValue(instance + ".Simulation.EdgeDataboxes",
                                          [](const TarnVArray& v, int) { return !v.isEmpty(); }, 30000, nullptr)
                               .value(0);
    QVERIFY(edges.isValid());

    // The simulation started from the first window: no actuator link has answered, so both
    // cycles start and the feedbacks are simulated.
    windows[0]->findChild<QTabWidget*>(QStringLiteral("tabWidgetCdTuning"))
        ->setCurrentWidget(windows[0]->findChild<QWidget*>(QStringLiteral("tabSimulation")));
    QTest::mouseClick(windows[0]->findChild<QPushButton*>(QStringLiteral("tarnPushButtonInitializeSimulation")),
                      Qt::LeftButton);
    QVERIFY(held(".Simulation.ScannerCycleTime", 0, 10.0));
    QVERIFY(held(".Actuator.SystemCycleTime", 0, 5.0));
    QVERIFY(held(".Actuator.NoRealFeedbacks", 0, true));
    // The initialisation took the offset into the simulated plant and set it back to 0; another
    // plug-in sets it for the next one.
    QVERIFY(held(".Simulation.LowerOffset", 0, 0.0));
    for (QWidget* window : windows)
        QTRY_COMPARE_WITH_TIMEOUT(
            window->findChild<QLineEdit*>(QStringLiteral("tarnLineEditSimulationLowerOffset"))->text().toDouble(), 0.0,
            30000);
    QVERIFY(outside(".Simulation.LowerOffset", TarnVArray{2.5}));
    QVERIFY(held(".Simulation.LowerOffset", 0, 2.5));

    // Another plug-in sets zone modes: 4 manual, 5 no number (kept automatic), 6 local.
    QVERIFY(outside(".Actuator.ZoneMode", TarnVArray{2, std::nan(""), 3}, 3));
    QVERIFY(held(".Actuator.ZoneMode", 5, 3));
    QVERIFY(held(".Impact.ZoneModes", 3, true));
    const QString base = QStringLiteral("20 -20 30 100001 5 %1 2.5 10 4 1").arg(edges.toDouble());
    bothShow(base + QStringLiteral(" mode 4,6 state 6"));
    if (QTest::currentTestFailed())
        return;
    // The global mode: a fraction is refused, local puts every zone in local, auto takes it back.
    QVERIFY(outside(".Actuator.GlobalMode", TarnVArray{2.7}));
    QVERIFY(outside(".Actuator.GlobalMode", TarnVArray{3}));
    QVERIFY(held(".Actuator.GlobalMode", 0, 3));
    bothShow(base + QStringLiteral(" mode 4,6 state 1,2,3,4,5,6,7,8,9,10"));
    if (QTest::currentTestFailed())
        return;
    QVERIFY(outside(".Actuator.GlobalMode", TarnVArray{0}));
    QVERIFY(held(".Actuator.GlobalMode", 0, 0));
    bothShow(base + QStringLiteral(" mode 4,6 state 6"));
    if (QTest::currentTestFailed())
        return;

    // Away and back on its store.
    QVERIFY(outside(".Simulation.ScannerCycleTime", TarnVArray{0.0}));
    QVERIFY(held(".Simulation.ScannerCycleTime", 0, 0.0));
    const QString expected = QStringLiteral("20 -20 30 100001 5 %1 2.5 0 4 1 mode 4,6 state 6").arg(edges.toDouble());
    bothShow(expected);
    if (QTest::currentTestFailed())
        return;
    real.unload();
    for (QWidget* window : windows) {
        auto* e = window->findChild<QLineEdit*>(QStringLiteral("tarnLineEditActuatorPositionDeadband"));
        QTRY_VERIFY_WITH_TIMEOUT(e->toolTip().startsWith(QLatin1String("***")), 30000);
        QCOMPARE(state(window), expected);
    }
    QVERIFY(real.start());
    for (QWidget* window : windows) {
        auto* e = window->findChild<QLineEdit*>(QStringLiteral("tarnLineEditActuatorPositionDeadband"));
        QTRY_VERIFY_WITH_TIMEOUT(!e->toolTip().startsWith(QLatin1String("***")), 30000);
    }
    // The offsets are not kept: every start begins at 0.
    bothShow(QString(expected).replace(QStringLiteral(" 2.5 "), QStringLiteral(" 0 ")));
    if (QTest::currentTestFailed())
        return;
    QVERIFY(held(".Actuator.Position.Maximum", 0, 20.0));
    QVERIFY(held(".Actuator.Position.Minimum", 0, -20.0));
    QVERIFY(held(".Actuator.Position.Deadband", 0, 30.0));
    QVERIFY(held(".Actuator.StepsForFullRange", 0, 100001));
    QVERIFY(held(".Actuator.OffsheetZones.Mode", 0, 4));
    QVERIFY(held(".Simulation.LowerOffset", 0, 0.0));
    QVERIFY(held(".Actuator.ZoneMode", 3, 2));
    QVERIFY(held(".Actuator.ZoneMode", 4, 0));
    QVERIFY(held(".Actuator.ZoneMode", 5, 3));
    QVERIFY(held(".Impact.ZoneModes", 3, true));
    QVERIFY(held(".Impact.ZoneModes", 5, false));
}

// A cell of the simulation profile edited while the simulation publishes a new profile every
// 50 ms: the editor stays open over the arriving profiles and its entry goes out once, as that
// one element. A second entry left open while the control is unloaded is not sent to the
// control that comes back, and the table then shows the new run's profile.
void TestCdTuningCdControl::profileCellEditedWhileTheSimulationScansAndTheControlGoes()
{
    auto& p = gui->platform();
    windowtest::CdControlInstance real(p, QStringLiteral("simfast"));
    const QString& instance = real.instance;
    real.stopScansAtEnd = true;
    QVERIFY(real.start());
    QWidget* window = gui->openWindow(QStringLiteral("cdtuninggui"), instance);
    QVERIFY(window);
    auto closeWindow = windowtest::closedAtEnd(window);
    window->findChild<QTabWidget*>(QStringLiteral("tabWidgetCdTuning"))
        ->setCurrentWidget(window->findChild<QWidget*>(QStringLiteral("tabSimulation")));
    auto* profile = window->findChild<QTableWidget*>(QStringLiteral("tarnTableScannerProfileArray"));
    QVERIFY(profile);

    // Requests and published profiles of the control now running, counted in the GUI thread.
    QList<QPair<int, TarnVArray>> requests;
    int published = 0;
    QScopedPointer<QObject> context;
    const auto watch = [&] {
        context.reset(new QObject);
        tarl::PLUGINID pid = -1;
        tarl::TARNID eid = -1;
        tarl::UserDataProperty property;
        QVERIFY(real.control->getPublicationInfo(instance + ".Scanner.Profile.Array", pid, eid, property));
        tarl::Publication* array = real.control->getAndLockPublication(eid);
        QVERIFY(array);
        const auto note = [&](const TarnVArray& values, int index, const QVariant&) {
            requests << qMakePair(index, values);
        };
        connect(array, &tarl::Publication::RequestedUpdateCompleted, context.data(), note);
        connect(array, &tarl::Publication::RequestedUpdateRejected, context.data(), note);
        connect(array, &tarl::Publication::NotifyUpdatePluginsSignal, context.data(), [&] { ++published; });
        array->unlock();
    };
    watch();
    QVERIFY(p.requestUpdate(instance + ".Simulation.ScannerCycleTime", TarnVArray{0.05}, 0));
    QVERIFY(p.requestUpdate(instance + ".Simulation.Initialize", TarnVArray{true}, 0));
    QTRY_VERIFY_WITH_TIMEOUT(profile->rowCount() > 20 && profile->item(20, 0) &&
                                 !profile->item(20, 0)->text().isEmpty(),
                             30000);
    const int databoxes = profile->rowCount();

    const auto openEditor = [&](int row) -> QLineEdit* {
        window->activateWindow();
        if (!QTest::qWaitForWindowActive(window))
            return nullptr;
        profile->clearSelection();
        profile->setCurrentCell(row, 0);
        profile->editItem(profile->item(row, 0));
        QPointer<QLineEdit> editor;
        if (!QTest::qWaitFor([&] { return (editor = profile->findChild<QLineEdit*>()) && editor->isVisible(); },
                             30000))
            return nullptr;
        return editor;
    };
    // Open while several profiles arrive, then the entry.
    const int row = databoxes / 3;
    QPointer<QLineEdit> editor = openEditor(row);
    QVERIFY(editor);
    editor->selectAll();
    QTest::keyClicks(editor, QStringLiteral("61.5"));
    const int before = published;
    QTRY_VERIFY_WITH_TIMEOUT(published >= before + 3, 30000);
    QVERIFY(editor && editor->isVisible());
    QCOMPARE(editor->text(), QStringLiteral("61.5"));
    QTest::keyClick(editor, Qt::Key_Return);
    QTRY_COMPARE_WITH_TIMEOUT(requests.size(), 1, 30000);
    QCOMPARE(requests.first().first, row);
    QCOMPARE(requests.first().second, TarnVArray{61.5});

    // Another entry open while the control goes; it comes back with its simulation running.
    editor = openEditor(row + 1);
    QVERIFY(editor);
    editor->selectAll();
    QTest::keyClicks(editor, QStringLiteral("62.5"));
    context.reset();
    real.unload();
    QTRY_VERIFY_WITH_TIMEOUT(profile->toolTip().startsWith(QLatin1String("***")), 30000);
    QVERIFY(real.start());
    requests.clear();
    published = 0;
    watch();
    QTRY_VERIFY_WITH_TIMEOUT(!profile->toolTip().startsWith(QLatin1String("***")), 30000);
    if (editor && editor->isVisible())
        QTest::keyClick(editor, Qt::Key_Return);
    QTRY_VERIFY_WITH_TIMEOUT(published >= 3, 30000);
    QVERIFY(p.requestUpdate(instance + ".Simulation.ScannerCycleTime", TarnVArray{0.0}, 0));
    bool ok = false;
    p.waitForValue(instance + ".Simulation.ScannerCycleTime",
                   [](const TarnVArray& v, int index) { return index == 0 && v.value(0) == 0.0; }, 30000, &ok);
    QVERIFY(ok);
    TarnVArray last;
    p.waitForValue(instance + ".Scanner.Profile.Array",
                   [&](const TarnVArray& v, int index) {
                       last = v;
                       return index == 0 && v.size() == databoxes;
                   },
                   30000, &ok);
    QVERIFY(ok);
    for (const auto& r : requests)
        QVERIFY2(false, qPrintable(QStringLiteral("element %1 requested after the control came back").arg(r.first)));
    QCOMPARE(profile->rowCount(), databoxes);
    const auto near = [](const QString& text, double value) {
        return std::abs(text.toDouble() - value) <= 0.006 + 5e-4 * std::abs(value);
    };
    for (int r = 0; r < databoxes; ++r)
        QTRY_VERIFY2_WITH_TIMEOUT(near(profile->item(r, 0)->text(), last.at(r).toDouble()),
                                  qPrintable(QString::number(r)), 30000);
}

// The window is opened before its CD control is loaded: what the operator enters meanwhile has
// nowhere to go and is not shown as taken; once the control is there, every field shows what
// it holds. Unloaded again, the window keeps the last values, refuses an entry in the meantime,
// and shows what the control restored once it is back.
void TestCdTuningCdControl::windowOpenedBeforeItsControl()
{
    auto& p = gui->platform();
    windowtest::CdControlInstance real(p, QStringLiteral("cdlate"));
    const QString& instance = real.instance;
    QWidget* window = gui->openWindow(QStringLiteral("cdtuninggui"), instance);
    QVERIFY(window);
    auto closeWindow = windowtest::closedAtEnd(window);
    const auto field = [window](const char* name) {
        return window->findChild<QLineEdit*>(QString::fromLatin1(name));
    };
    const auto enter = [window](QLineEdit* e, const QString& text) {
        QVERIFY(windowtest::typeIntoField(window, e, text));
        QTRY_VERIFY_WITH_TIMEOUT(!e->hasFocus(), 30000);
    };
    QLineEdit* length = field("tarnLineEditMachineWebLength");
    QLineEdit* code = field("tarnLineEditCurrentGradeCode");
    auto* mode = window->findChild<QComboBox*>(QStringLiteral("tarnComboBoxCdControlMode"));
    auto* centres = window->findChild<QTableWidget*>(QStringLiteral("tarnTableCenterDatabox"));
    QVERIFY(length && code && mode && centres);
    QCOMPARE(length->text(), QStringLiteral("100"));
    QCOMPARE(mode->currentIndex(), -1);
    QCOMPARE(centres->rowCount(), 1);

    enter(length, QStringLiteral("250"));
    enter(code, QStringLiteral("xyz"));
    QCOMPARE(length->text(), QStringLiteral("100"));
    QCOMPARE(code->text(), QString());

    QVERIFY(real.start());
    bool ok = false;
    const auto holds = [&](const QString& relative, const QVariant& value) {
        p.waitForValue(instance + relative, [&](const TarnVArray& v, int) { return v.value(0) == value; }, 30000,
                       &ok);
        return ok;
    };
    QVERIFY(holds(QStringLiteral(".Machine.WebLength"), 100));
    QVERIFY(holds(QStringLiteral(".Grade.CurrentCode"), QStringLiteral("default")));
    QTRY_COMPARE_WITH_TIMEOUT(code->text(), QStringLiteral("default"), 30000);
    QTRY_COMPARE_WITH_TIMEOUT(mode->currentIndex(), 0, 30000);
    QTRY_COMPARE_WITH_TIMEOUT(centres->rowCount(), 10, 30000);
    QTRY_VERIFY_WITH_TIMEOUT(!length->toolTip().startsWith(QLatin1String("***")), 30000);

    enter(length, QStringLiteral("300"));
    QVERIFY(holds(QStringLiteral(".Machine.WebLength"), 300));

    real.unload();
    QTRY_VERIFY_WITH_TIMEOUT(length->toolTip().startsWith(QLatin1String("***")), 30000);
    QCOMPARE(length->text(), QStringLiteral("300"));
    QCOMPARE(centres->rowCount(), 10);
    // The plug-in is going: its publications are gone before the subscription tells so, and
    // an entry made meanwhile goes nowhere.
    enter(length, QStringLiteral("400"));
    QCOMPARE(length->text(), QStringLiteral("300"));
    const QString centre = centres->item(3, 0)->text();
    QVERIFY(!centre.isEmpty());
    QPointer<QLineEdit> editor = windowtest::typeIntoCell(window, centres, 3, 0, QStringLiteral("77"));
    QVERIFY(editor);
    QTest::keyClick(editor, Qt::Key_Return);
    QTRY_VERIFY_WITH_TIMEOUT(editor.isNull() || !editor->isVisible(), 30000);
    QCOMPARE(centres->item(3, 0)->text(), centre);

    QVERIFY(real.start());
    QVERIFY(holds(QStringLiteral(".Machine.WebLength"), 300));
    QTRY_VERIFY_WITH_TIMEOUT(!length->toolTip().startsWith(QLatin1String("***")), 30000);
    QCOMPARE(length->text(), QStringLiteral("300"));
}

// Grade codes outside ASCII, one a pattern: entered in the grade table and as the current code
// on the Grades page, they select the grade, show on the General page and come back whole with
// the grade in force after a restart of the CD control. A code that matches none is refused.
void TestCdTuningCdControl::gradeCodesOutsideAsciiThroughARestart()
{
    auto& p = gui->platform();
    windowtest::CdControlInstance real(p, QStringLiteral("gradecodes"));
    const QString& instance = real.instance;
    bool ok = false;
    const auto holds = [&](const QString& relative, int element, const QVariant& value) {
        return p.waitForElement(instance + relative, element, value, 30000);
    };
    QVERIFY(real.load());
    QVERIFY(p.waitForPublication(instance + ".NbrGradeEntries"));
    QVERIFY(p.requestUpdate(instance + ".NbrGradeEntries", TarnVArray{3}, 0));
    QVERIFY(holds(QStringLiteral(".NbrGradeEntries"), 0, 3));
    real.unload();
    QVERIFY(real.start());
    p.waitForValue(instance + ".Grade.CodeTable", [](const TarnVArray& v, int) { return v.size() == 3; }, 30000,
                   &ok);
    QVERIFY(ok);

    QWidget* window = gui->openWindow(QStringLiteral("cdtuninggui"), instance);
    QVERIFY(window);
    auto closeWindow = windowtest::closedAtEnd(window);
    window->findChild<QTabWidget*>(QStringLiteral("tabWidgetCdTuning"))
        ->setCurrentWidget(window->findChild<QWidget*>(QStringLiteral("tabGrades")));
    auto* codes = window->findChild<QTableWidget*>(QStringLiteral("tarnTableGradeCodeTable"));
    auto* current = window->findChild<QLineEdit*>(QStringLiteral("tarnLineEditCurrentGradeCode_2"));
    auto* general = window->findChild<QLineEdit*>(QStringLiteral("tarnLineEditCurrentGradeCode"));
    auto* index = window->findChild<QLineEdit*>(QStringLiteral("tarnLineEditCurrentGradeIndex_2"));
    QVERIFY(codes && current && general && index);
    const auto enter = [window](QLineEdit* e, const QString& text) {
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window));
        e->setFocus(Qt::OtherFocusReason);
        QTRY_VERIFY_WITH_TIMEOUT(e->hasFocus(), 30000);
        e->selectAll();
        QTest::keyClick(e, Qt::Key_Backspace);
        // Typed as the input method hands it over: key events carry Latin-1 only.
        e->insert(text);
        QTest::keyClick(e, Qt::Key_Return);
    };
    QTRY_COMPARE_WITH_TIMEOUT(codes->rowCount(), 3, 30000);
    QTRY_COMPARE_WITH_TIMEOUT(codes->item(2, 0) ? codes->item(2, 0)->text() : QString(), QStringLiteral("grade_#002"), 30000);

    const QString pattern = QString::fromUtf8("Gr\xc3\xa5papp*");
    const QString made = QString::fromUtf8("Gr\xc3\xa5papp \xe6\x97\xa5 80");
    QPointer<QLineEdit> editor = windowtest::typeIntoCell(window, codes, 2, 0, pattern);
    QVERIFY(editor);
    QTest::keyClick(editor, Qt::Key_Return);
    QVERIFY(holds(QStringLiteral(".Grade.CodeTable"), 2, pattern));
    QTRY_COMPARE_WITH_TIMEOUT(codes->item(2, 0)->text(), pattern, 30000);

    // The pattern's first letters without the rest match nothing: the code in force stays.
    const QString before = general->text();
    enter(current, QString::fromUtf8("Gr\xc3\xa5"));
    QTRY_COMPARE_WITH_TIMEOUT(current->text(), before, 30000);
    QVERIFY(holds(QStringLiteral(".Grade.CurrentIndex"), 0, 0));

    enter(current, made);
    QVERIFY(holds(QStringLiteral(".Grade.CurrentIndex"), 0, 2));
    QTRY_COMPARE_WITH_TIMEOUT(index->text(), QStringLiteral("2"), 30000);
    QTRY_COMPARE_WITH_TIMEOUT(general->text(), made, 30000);
    QTRY_COMPARE_WITH_TIMEOUT(markedRows(codes), QList<int>{2}, 30000);

    real.unload();
    QTRY_VERIFY_WITH_TIMEOUT(codes->toolTip().startsWith(QLatin1String("***")), 30000);
    QVERIFY(real.start());
    QVERIFY(holds(QStringLiteral(".Grade.CodeTable"), 2, pattern));
    QVERIFY(holds(QStringLiteral(".Grade.CurrentCode"), 0, made));
    QVERIFY(holds(QStringLiteral(".Grade.CurrentIndex"), 0, 2));
    QTRY_VERIFY_WITH_TIMEOUT(!codes->toolTip().startsWith(QLatin1String("***")), 30000);
    QTRY_COMPARE_WITH_TIMEOUT(codes->item(2, 0)->text(), pattern, 30000);
    QTRY_COMPARE_WITH_TIMEOUT(current->text(), made, 30000);
    QTRY_COMPARE_WITH_TIMEOUT(general->text(), made, 30000);
    QTRY_COMPARE_WITH_TIMEOUT(markedRows(codes), QList<int>{2}, 30000);
}

QTEST_MAIN(TestCdTuningCdControl)

// The General page of two windows on one CD control: the actuator type picked in one, then
// written from outside (another type, a number that is no type, NaN, an int's extremes); the
// mode picked in the other; a language change; the control restarted on its stored settings. Both windows show what the control holds at each turn, the indicators
// follow the type, and the language change writes nothing.
void TestCdTuningCdControl::generalPageInTwoWindowsThroughOutsideWritesALanguageChangeAndARestart()
{
    auto& p = gui->platform();
    windowtest::CdControlInstance real(p, QStringLiteral("gentwo"));
    QVERIFY(real.start());
    QPointer<QWidget> windows[] = {gui->openWindow(QStringLiteral("cdtuninggui"), real.instance),
                                   gui->openWindow(QStringLiteral("cdtuninggui"), real.instance)};
    QVERIFY(windows[0] && windows[1]);
    auto closeWindows = windowtest::closedAtEnd(windows[0], windows[1]);
    const QString& instance = real.instance;
    const auto heldValue = [&](const char* relative) {
        return p.waitForValue(instance + QLatin1String(relative), [](const TarnVArray& v, int) { return !v.isEmpty(); },
                              30000, nullptr)
            .value(0);
    };
    const auto state = [](QWidget* window) {
        const auto* type = window->findChild<QComboBox*>(QStringLiteral("tarnComboBoxCdControlType"));
        const auto* mode = window->findChild<QComboBox*>(QStringLiteral("tarnComboBoxCdControlMode"));
        const auto* breaker = window->findChild<QWidget*>(QStringLiteral("tarnGroupBoxActuatorBreakerTripped"));
        const auto* retracted = window->findChild<QWidget*>(QStringLiteral("tarnGroupBoxActuatorSystemRetracted"));
        const auto* code = window->findChild<QLineEdit*>(QStringLiteral("tarnLineEditCurrentGradeCode"));
        return QStringLiteral("type %1 mode %2 breaker %3 retracted %4 code %5")
            .arg(type->currentIndex())
            .arg(mode->currentIndex())
            .arg(!breaker->isHidden())
            .arg(!retracted->isHidden())
            .arg(code->text());
    };
    const auto bothShow = [&](const QString& expected) {
        for (QWidget* window : windows)
            QTRY_COMPARE_WITH_TIMEOUT(state(window), expected, 30000);
    };
    const auto pick = [](QWidget* window, const char* combo, int item) {
        auto* box = window->findChild<QComboBox*>(QLatin1String(combo));
        QVERIFY2(box, combo);
        box->setCurrentIndex(item);
        QVERIFY(QMetaObject::invokeMethod(box, "activated", Qt::DirectConnection, Q_ARG(int, item)));
    };

    const int mode0 = heldValue(".CdControl.ControlMode").toInt();
    const QString code0 = heldValue(".Grade.CurrentCode").toString();
    // Caliper induction heating: both indicators.
    pick(windows[0], "tarnComboBoxCdControlType", 6);
    QVERIFY(p.waitForElement(instance + ".CdControl.ActuatorType", 0, 6));
    bothShow(QStringLiteral("type 6 mode %1 breaker 1 retracted 1 code %2").arg(mode0).arg(code0));
    // A head box from outside: neither.
    QVERIFY(p.requestUpdate(instance + ".CdControl.ActuatorType", TarnVArray{5}, 0));
    QVERIFY(p.waitForElement(instance + ".CdControl.ActuatorType", 0, 5));
    bothShow(QStringLiteral("type 5 mode %1 breaker 0 retracted 0 code %2").arg(mode0).arg(code0));
    // Values from outside, then the mode from the second window: once the mode has been taken, so
    // have the values sent before it. A running control takes any whole number as its type (it
    // reads the type only at its start); NaN and a number beyond an int are no int and refused.
    // The last, -1, names no item: the indicators show what -1 asks for (none but the one for all
    // types but the head boxes), also after a language change, which writes nothing. (Which item
    // the list shows for an index that names none is the list widget's own rule.)
    for (const QVariant& v : {QVariant(std::numeric_limits<int>::max()), QVariant(std::nan("")),
                              QVariant(std::numeric_limits<int>::min()), QVariant(-1), QVariant(1e300)})
        QVERIFY(p.requestUpdate(instance + ".CdControl.ActuatorType", TarnVArray{v}, 0));
    const int mode = mode0 == 2 ? 1 : 2;
    pick(windows[1], "tarnComboBoxCdControlMode", mode);
    QVERIFY(p.waitForElement(instance + ".CdControl.ControlMode", 0, mode));
    QCOMPARE(heldValue(".CdControl.ActuatorType"), QVariant(-1));
    const QString unnamed = QStringLiteral("mode %1 breaker 0 retracted 1 code %2").arg(mode).arg(code0);
    for (const char* language : {"", "de", "en"}) {
        if (*language)
            gui->changeLanguage(QLatin1String(language));
        for (QWidget* window : windows) {
            QTRY_COMPARE_WITH_TIMEOUT(state(window).section(QLatin1Char(' '), 2), unnamed, 30000);
            QCOMPARE(window->findChild<QComboBox*>(QStringLiteral("tarnComboBoxCdControlType"))->count(), 8);
        }
    }
    // Nothing written by the refills.
    QCOMPARE(heldValue(".CdControl.ActuatorType"), QVariant(-1));
    QCOMPARE(heldValue(".CdControl.ControlMode").toInt(), mode);

    // Restarted on its stored settings while the windows stay open: the stored -1 is no type and
    // the control starts with the slice lip head box; the mode picked stays.
    real.unload();
    QVERIFY(real.start());
    QVERIFY(p.waitForElement(instance + ".CdControl.ActuatorType", 0, 4));
    bothShow(QStringLiteral("type 4 mode %1 breaker 0 retracted 0 code %2").arg(mode).arg(code0));
    QCOMPARE(heldValue(".CdControl.ControlMode").toInt(), mode);

    // Caliper air blow box from the second window: the breaker indicator in both.
    pick(windows[1], "tarnComboBoxCdControlType", 7);
    QVERIFY(p.waitForElement(instance + ".CdControl.ActuatorType", 0, 7));
    bothShow(QStringLiteral("type 7 mode %1 breaker 1 retracted 1 code %2").arg(mode).arg(code0));
}

#include "tst_cdtuningcdcontrol.moc"
