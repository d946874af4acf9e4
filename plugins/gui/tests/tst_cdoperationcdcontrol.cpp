// The CD operation window loaded under the instance name of the real CD control plug-in: every
// name resolves and every widget receives its publication, and the operator's actions reach the
// CD control and come back as the values it keeps.

#include "forminspector.h"
#include "guiharness.h"
#include "publication.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QPointer>
#include <QTabWidget>
#include <QTableWidget>
#include <QtTest>

#include "tarnanalogplotwidget.h"
#include "tarncolormapwidget.h"
#include "cdcontrolinstance.h"
#include "chartmouse.h"
#include "tarnhistogramwidget.h"
#include <qwt_scale_div.h>

#include <QCheckBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QScopeGuard>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>

using tarl::TarnVArray;
using tarl::test::BoundWidget;
using tarl::test::GuiHarness;

namespace {

const QString kInstance = QStringLiteral("cdreal1");

// Brings every tab page that holds the widget to the front, outermost first.
void showPage(QWidget* widget)
{
    QList<QPair<QTabWidget*, QWidget*>> path;
    for (QWidget* child = widget; child && child->parentWidget(); child = child->parentWidget())
        if (auto* tabs = qobject_cast<QTabWidget*>(child->parentWidget()->parentWidget()))
            if (tabs->indexOf(child) >= 0)
                path.prepend({tabs, child});
    for (const auto& step : path)
        step.first->setCurrentWidget(step.second);
}

// The first column of a table, cell by cell as shown.
QStringList firstColumn(const QTableWidget* table)
{
    QStringList cells;
    for (int r = 0; r < table->rowCount(); ++r)
        cells << (table->item(r, 0) ? table->item(r, 0)->text() : QString());
    return cells;
}

bool anyLineContains(const TarnVArray& lines, const QString& text)
{
    for (const QVariant& line : lines)
        if (line.toString().contains(text))
            return true;
    return false;
}

} // namespace

class TestCdOperationCdControl : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void everyNameResolvesAndEveryWidgetIsValid();
    void customerNameInEveryHeader();
    void manualOnTheOverviewShowsInBothModeCombos();
    void typedGradeCodeChangesTheGrade();
    void sampleTargetProfileSendsTrueThenFalse();
    void reelTurnupAddsAReelRow();
    void eachPressOfEitherTurnupEndsOneReel();
    void turnupOfAReelShortOfItsScansAddsNoRow();
    void unusableCellShowsTheKeptValue_data();
    void unusableCellShowsTheKeptValue();
    void unusableReelSpeedShowsTheKeptValue_data();
    void unusableReelSpeedShowsTheKeptValue();
    void targetProfileNameIsStoredAsTyped_data();
    void targetProfileNameIsStoredAsTyped();
    void colorMapSwitchesSurviveReopeningTheWindow();
    void adaptionScalingSurvivesReopeningTheWindow_data();
    void adaptionScalingSurvivesReopeningTheWindow();
    void actuatorPageChoicesSurviveARestart();
    void alarmsAndMapsWhileTheCdControlIsAway();
    void entriesWhileTheCdControlIsAwayAreNotShownAsTaken();
    void unusableSelectionKeepsTheSelectedSet_data();
    void unusableSelectionKeepsTheSelectedSet();
    void zoneInLocalThroughARestart();
    void storedSetSavedAndLoadedByTheButtons();
    void zoneAndDataboxCountsChangedBetweenRuns_data();
    void zoneAndDataboxCountsChangedBetweenRuns();
    void turnupHeldWhileTheCdControlIsAway();
    void selectedTargetRowThroughARestart();
    void targetCellTypedWhileAnotherRowIsSelectedFromOutside();
    void outsideWriteIntoAShownStatus_data();
    void outsideWriteIntoAShownStatus();
    void actuatorTypeStoredForTheNextRun();
    void clearedTargetRowAmongEditedRows();
    void sampledTargetRowThroughARestart();
    void twoWindowsOnOneControl();
    void reelsThroughARestartOfTheCdControl();
    void reelsEndedByTheirMostScansWhileTheMapsRun();
    void alarmHistoryWrittenFromTheTuningWindowThroughARestart();
    void turnupHeldInOneOfTwoWindows();
    void zoneModesAndStoredSetsFollowAZoneCountChange_data();
    void zoneModesAndStoredSetsFollowAZoneCountChange();
    void saveHeldWhileTheCdControlIsAway();
    void storedSetEntriesOvertakenByAnotherSelection();
    void zoneModesWrittenFromOutsideAndPickedWhileAway();
    void storedSetDraggedInOneWindowWhileTheOtherSelects();
    void highResProfilesThroughUnusableScansInTwoWindowsAndARestart();

private:
    GuiHarness* gui = nullptr;
    tarl::PluginInterface* cd = nullptr;
    QWidget* w = nullptr;
};

void TestCdOperationCdControl::initTestCase()
{
    gui = new GuiHarness;
    cd = gui->platform().loadPlugin(tarl::test::PlatformHarness::pluginFile(QStringLiteral("cdcontrol")), kInstance);
    QVERIFY(cd);
    QVERIFY(gui->platform().waitForPublication(kInstance + ".Alarms.History"));
    QVERIFY(gui->platform().waitForPublication(kInstance + ".CdControl.SensorDelta.Array"));
    w = gui->openWindow(QStringLiteral("cdoperationgui"), kInstance);
    QVERIFY(w);
}

void TestCdOperationCdControl::cleanupTestCase()
{
    if (w)
        w->close();
    delete gui;
}

void TestCdOperationCdControl::everyNameResolvesAndEveryWidgetIsValid()
{
    const QStringList names = tarl::test::boundPublicationNames(w);
    QVERIFY(names.size() > 60);
    for (const QString& name : names) {
        tarl::PLUGINID pid = -1;
        tarl::TARNID eid = -1;
        tarl::UserDataProperty property;
        QVERIFY2(cd->getPublicationInfo(name, pid, eid, property), qPrintable(name));
    }
    // A widget shows the publication's own tool tip once a valid update has arrived.
    for (const BoundWidget& b : tarl::test::inspectForm(w)) {
        QTRY_VERIFY2_WITH_TIMEOUT(!b.widget->toolTip().startsWith(QLatin1String("***")),
                                  qPrintable(b.objectName + ": " + b.widget->toolTip()), 30000);
        QVERIFY2(b.widget->toolTip().contains(b.boundNames.value(0)), qPrintable(b.objectName));
    }
}

void TestCdOperationCdControl::customerNameInEveryHeader()
{
    const QList<QLabel*> labels = w->findChildren<QLabel*>(QRegularExpression("^tarnLabel.*CustomerName$"));
    QCOMPARE(labels.size(), 10);
    for (QLabel* l : labels)
        QTRY_COMPARE_WITH_TIMEOUT(l->text(), QStringLiteral("Tarnwerk paper machine installation"), 30000);
}

void TestCdOperationCdControl::manualOnTheOverviewShowsInBothModeCombos()
{
    auto* overview = w->findChild<QComboBox*>(QStringLiteral("tarnComboBoxActuatorGlobalMode"));
    auto* actuator = w->findChild<QComboBox*>(QStringLiteral("tarnComboBoxActuatorGlobalMode_2"));
    QTRY_COMPARE_WITH_TIMEOUT(actuator->currentIndex(), overview->currentIndex(), 30000);
    overview->setCurrentIndex(2);
    QVERIFY(QMetaObject::invokeMethod(overview, "activated", Qt::DirectConnection, Q_ARG(int, 2)));
    bool ok = false;
    gui->platform().waitForValue(
        kInstance + ".Actuator.GlobalMode", [](const TarnVArray& v, int) { return v.value(0).toInt() == 2; },
        30000, &ok);
    QVERIFY(ok);
    QTRY_COMPARE_WITH_TIMEOUT(actuator->currentText(), QStringLiteral("Manual"), 30000);
    QCOMPARE(overview->currentText(), QStringLiteral("Manual"));
}

void TestCdOperationCdControl::typedGradeCodeChangesTheGrade()
{
    // The one grade of a fresh CD control takes every code that starts with "board".
    QVERIFY(gui->platform().requestUpdate(kInstance + ".Grade.CodeTable", TarnVArray{QStringLiteral("board*")}, 0));
    bool ok = false;
    gui->platform().waitForValue(
        kInstance + ".Grade.CodeTable", [](const TarnVArray& v, int) { return v.value(0) == "board*"; }, 30000, &ok);
    QVERIFY(ok);
    auto* code = w->findChild<QLineEdit*>(QStringLiteral("tarnLineEditMachineGradeCode"));
    w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w));
    code->setFocus(Qt::OtherFocusReason);
    QTRY_VERIFY_WITH_TIMEOUT(code->hasFocus(), 30000);
    code->selectAll();
    QTest::keyClicks(code, QStringLiteral("board_120"));
    QTest::keyClick(code, Qt::Key_Return);
    gui->platform().waitForValue(
        kInstance + ".Alarms.History",
        [](const TarnVArray& v, int) {
            return anyLineContains(v, QStringLiteral("changing to grade with code: \"board_120\""));
        },
        30000, &ok);
    QVERIFY(ok);
}

void TestCdOperationCdControl::sampleTargetProfileSendsTrueThenFalse()
{
    tarl::PLUGINID pid = -1;
    tarl::TARNID eid = -1;
    tarl::UserDataProperty property;
    const QString name = kInstance + ".MappedTargetProfile.Sample";
    QVERIFY(cd->getPublicationInfo(name, pid, eid, property));
    tarl::Publication* sample = cd->getAndLockPublication(eid);
    QVERIFY(sample);
    QList<bool> requested;
    QObject context;
    auto note = [&](const TarnVArray& values, int, const QVariant&) { requested.append(values.value(0).toBool()); };
    connect(sample, &tarl::Publication::RequestedUpdateCompleted, &context, note);
    connect(sample, &tarl::Publication::RequestedUpdateRejected, &context, note);
    sample->unlock();
    QTest::mouseClick(w->findChild<QPushButton*>(QStringLiteral("tarnPushButtonSampleTargetProfile")),
                      Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(requested, (QList<bool>{true, false}), 30000);
}

void TestCdOperationCdControl::reelTurnupAddsAReelRow()
{
    auto& p = gui->platform();
    QVERIFY(p.requestUpdate(kInstance + ".Machine.ReelMinScans", TarnVArray{1}, 0));
    QVERIFY(p.requestUpdate(kInstance + ".Simulation.ScannerCycleTime", TarnVArray{0.05}, 0));
    auto* current = w->findChild<QTableWidget*>(QStringLiteral("StatisticsMappedProfileScan"));
    auto* reels = w->findChild<QTableWidget*>(QStringLiteral("tarnTableStatisticsMappedProfileReel_2"));
    QVERIFY(current && reels);
    // The current reel counts its scans ("Scans", column 1).
    QTRY_VERIFY_WITH_TIMEOUT(current->rowCount() == 1 && current->item(0, 1) &&
                                 current->item(0, 1)->text().toDouble() >= 2,
                             30000);
    QCOMPARE(reels->rowCount(), 30);
    QCOMPARE(reels->item(0, 1)->text().toDouble(), 0.0);
    QVERIFY(p.requestUpdate(kInstance + ".Simulation.ScannerCycleTime", TarnVArray{0.0}, 0));
    QTest::mouseClick(w->findChild<QPushButton*>(QStringLiteral("tarnPushButtonStatisticsMappedProfileReelTurnup")),
                      Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(reels->item(0, 1)->text().toDouble() >= 2, 30000);
    QCOMPARE(reels->rowCount(), 30);
    QCOMPARE(reels->item(1, 1)->text().toDouble(), 0.0);
}

// The two reel-turnup buttons write one value: a press of either ends the reel once, and the
// next press, on the other page, ends the next reel. Both reel tables take each reel on top.
void TestCdOperationCdControl::eachPressOfEitherTurnupEndsOneReel()
{
    auto& p = gui->platform();
    windowtest::CdControlInstance real(p, QStringLiteral("cdreels"));
    const QString& instance = real.instance;
    QVERIFY(real.load());
    QVERIFY(p.waitForPublication(instance + ".MappedProfile.History2D"));
    QWidget* window = gui->openWindow(QStringLiteral("cdoperationgui"), instance);
    QVERIFY(window);
    auto closeWindow = windowtest::closedAtEnd(window);
    auto table = [&](const char* name) { return window->findChild<QTableWidget*>(QLatin1String(name)); };
    auto number = [](QTableWidget* t, int row, int column) {
        QTableWidgetItem* cell = t->rowCount() > row ? t->item(row, column) : nullptr;
        return cell ? cell->text().toDouble() : -1.0;
    };
    QTableWidget* current = table("StatisticsMappedProfileScan");
    QTableWidget* reels[] = {table("tarnTableStatisticsScannerProfileReel"),
                             table("tarnTableStatisticsMappedProfileReel_2")};
    QPushButton* buttons[] = {
        window->findChild<QPushButton*>(QStringLiteral("tarnPushButtonStatisticsScannerProfileReelTurnup")),
        window->findChild<QPushButton*>(QStringLiteral("tarnPushButtonStatisticsMappedProfileReelTurnup"))};
    QVERIFY(current && reels[0] && reels[1] && buttons[0] && buttons[1]);

    QVERIFY(p.requestUpdate(instance + ".Machine.ReelMinScans", TarnVArray{1}, 0));
    auto scanning = [&](double cycle) {
        return p.requestUpdate(instance + ".Simulation.ScannerCycleTime", TarnVArray{cycle}, 0);
    };
    auto stopScanning = qScopeGuard([&] { scanning(0.0); });
    QList<double> ended;
    for (QPushButton* button : buttons) {
        showPage(button);
        QVERIFY(scanning(0.05));
        // A reel under way with scans: after a press, the next one counts its scans anew.
        QTRY_VERIFY_WITH_TIMEOUT(!ended.contains(number(current, 0, 0)) && number(current, 0, 1) >= 2, 30000);
        // Scanning stops before the press, so that no reel ends at its most scans meanwhile:
        // the reel shown under way is the one the press ends.
        QVERIFY(scanning(0.0));
        bool stopped = false;
        p.waitForValue(instance + ".Simulation.ScannerCycleTime",
                       [](const TarnVArray& v, int) { return v.value(0) == 0.0; }, 30000, &stopped);
        QVERIFY(stopped);
        const double reel = number(current, 0, 0);
        QVERIFY(reel >= 1);
        QTest::mouseClick(button, Qt::LeftButton);
        for (QTableWidget* t : reels)
            QTRY_COMPARE_WITH_TIMEOUT(number(t, 0, 0), reel, 30000);
        ended.prepend(reel);
    }
    QCOMPARE(ended.at(0), ended.at(1) + 1);
    for (QTableWidget* t : reels) {
        QCOMPARE(number(t, 0, 0), ended.at(0));
        QCOMPARE(number(t, 1, 0), ended.at(1));
        QVERIFY(number(t, 0, 1) >= 2);
    }
    // Both presses were let go: nothing holds the turnup down.
    bool released = false;
    p.waitForValue(instance + ".Machine.ReelTurnup", [](const TarnVArray& v, int) { return v.value(0) == false; },
                   30000, &released);
    QVERIFY(released);
    // The window follows the release through its own subscriptions.
    QTRY_VERIFY_WITH_TIMEOUT(!buttons[0]->isDown() && !buttons[1]->isDown(), 30000);
}

// A reel ended by hand before it has the scans the CD control asks of a reel is no reel of the
// statistics: neither reel table takes a row for it, and the next reel that has its scans is the
// one that comes on top, under the reel number the short one had.
void TestCdOperationCdControl::turnupOfAReelShortOfItsScansAddsNoRow()
{
    auto& p = gui->platform();
    windowtest::CdControlInstance real(p, QStringLiteral("cdshortreel"));
    const QString& instance = real.instance;
    QVERIFY(real.load());
    QVERIFY(p.waitForPublication(instance + ".MappedProfile.History2D"));
    QWidget* window = gui->openWindow(QStringLiteral("cdoperationgui"), instance);
    QVERIFY(window);
    auto closeWindow = windowtest::closedAtEnd(window);
    auto table = [&](const char* name) { return window->findChild<QTableWidget*>(QLatin1String(name)); };
    auto number = [](QTableWidget* t, int row, int column) {
        QTableWidgetItem* cell = t->rowCount() > row ? t->item(row, column) : nullptr;
        return cell ? cell->text().toDouble() : -1.0;
    };
    auto rowsOf = [](QTableWidget* t) {
        QStringList rows;
        for (int r = 0; r < t->rowCount(); ++r) {
            QStringList cells;
            for (int c = 0; c < t->columnCount(); ++c)
                cells << (t->item(r, c) ? t->item(r, c)->text() : QString());
            rows << cells.join(QLatin1Char(' '));
        }
        return rows;
    };
    QTableWidget* current = table("StatisticsMappedProfileScan");
    QTableWidget* reels[] = {table("tarnTableStatisticsScannerProfileReel"),
                             table("tarnTableStatisticsMappedProfileReel_2")};
    auto* button = window->findChild<QPushButton*>(QStringLiteral("tarnPushButtonStatisticsMappedProfileReelTurnup"));
    QVERIFY(current && reels[0] && reels[1] && button);
    showPage(button);
    QTRY_COMPARE_WITH_TIMEOUT(reels[1]->rowCount(), 30, 30000);
    QTRY_COMPARE_WITH_TIMEOUT(reels[0]->rowCount(), 30, 30000);

    auto scanning = [&](double cycle) {
        if (!p.requestUpdate(instance + ".Simulation.ScannerCycleTime", TarnVArray{cycle}, 0))
            return false;
        bool taken = false;
        p.waitForValue(instance + ".Simulation.ScannerCycleTime",
                       [cycle](const TarnVArray& v, int) { return v.value(0) == cycle; }, 30000, &taken);
        return taken;
    };
    auto stopScanning = qScopeGuard([&] { scanning(0.0); });
    // A reel with some scans, then scanning stops, so that no scan comes between what is read
    // here and the press.
    QVERIFY(scanning(0.05));
    QTRY_VERIFY_WITH_TIMEOUT(number(current, 0, 1) >= 2, 30000);
    QVERIFY(scanning(0.0));
    // The reel as the control holds it after its last scan, which the table shows in time.
    bool held = false;
    const TarnVArray reel = p.waitForValue(instance + ".MappedProfile.Stats2D",
                                           [](const TarnVArray& v, int index) { return index == 0 && v.size() > 1; },
                                           30000, &held);
    QVERIFY(held);
    const double shortReel = reel.at(0).toDouble();
    const double scans = reel.at(1).toDouble();
    QVERIFY(shortReel >= 1 && scans >= 2);
    QTRY_COMPARE_WITH_TIMEOUT(number(current, 0, 1), scans, 30000);
    QCOMPARE(number(current, 0, 0), shortReel);
    // One scan more than the reel has is asked of a reel.
    QVERIFY(p.requestUpdate(instance + ".Machine.ReelMinScans", TarnVArray{int(scans) + 1}, 0));
    bool minimum = false;
    p.waitForValue(instance + ".Machine.ReelMinScans",
                   [scans](const TarnVArray& v, int) { return v.value(0).toInt() == int(scans) + 1; }, 30000,
                   &minimum);
    QVERIFY(minimum);
    const QStringList before[] = {rowsOf(reels[0]), rowsOf(reels[1])};
    QTest::mouseClick(button, Qt::LeftButton);
    bool released = false;
    p.waitForValue(instance + ".Machine.ReelTurnup", [](const TarnVArray& v, int) { return v.value(0) == false; },
                   30000, &released);
    QVERIFY(released);

    // The next reel counts its scans from 1 and keeps the number of the short one. Every count
    // the table shows is taken as it is shown, however fast the scans come.
    QList<double> counted;
    const auto watch = connect(current->model(), &QAbstractItemModel::dataChanged, this,
                               [&](const QModelIndex& from, const QModelIndex& to) {
                                   if (from.row() <= 0 && from.column() <= 1 && to.column() >= 1)
                                       counted << number(current, 0, 1);
                               });
    QVERIFY(p.requestUpdate(instance + ".Machine.ReelMinScans", TarnVArray{1}, 0));
    QVERIFY(scanning(0.05));
    QTRY_VERIFY_WITH_TIMEOUT(counted.contains(2.0), 30000);
    QVERIFY(scanning(0.0));
    disconnect(watch);
    QCOMPARE(counted.first(), 1.0);
    QCOMPARE(number(current, 0, 0), shortReel);
    for (int i = 0; i < 2; ++i)
        QCOMPARE(rowsOf(reels[i]), before[i]);

    // That reel, ended with its scans, comes on top of both tables; the rows before move down.
    QTest::mouseClick(button, Qt::LeftButton);
    for (int i = 0; i < 2; ++i) {
        QTRY_COMPARE_WITH_TIMEOUT(number(reels[i], 0, 0), shortReel, 30000);
        QVERIFY(number(reels[i], 0, 1) >= 1);
        QCOMPARE(reels[i]->rowCount(), 30);
        QCOMPARE(rowsOf(reels[i]).mid(1), before[i].mid(0, 29));
    }
}

void TestCdOperationCdControl::unusableCellShowsTheKeptValue_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("publication");
    QTest::addColumn<QString>("entry");
    const QPair<const char*, const char*> tables[] = {
        {"tarnTableMappedTargetProfileArray", ".MappedTargetProfile.Array"},
        {"tarnTableActuatorSetpointArray", ".Actuator.Setpoint.Array"},
        {"tarnTableCdControlTargetProfileArray", ".CdControl.TargetProfile.Array"},
        {"tarnTableStoredSetpointsArray", ".Actuator.StoredSetpoint.Array"},
        {"tarnTableActuatorSetpointArray_2", ".Actuator.Setpoint.Array"}};
    for (const auto& t : tables)
        for (const char* entry : {"nan", "inf", "-inf", "1e400", "abc"})
            QTest::addRow("%s %s", t.first, entry)
                << QString::fromLatin1(t.first) << QString::fromLatin1(t.second) << QString::fromLatin1(entry);
}

void TestCdOperationCdControl::unusableCellShowsTheKeptValue()
{
    QFETCH(QString, table);
    QFETCH(QString, publication);
    QFETCH(QString, entry);
    const int row = 2;
    auto* t = w->findChild<QTableWidget*>(table);
    QVERIFY(t);
    showPage(t);
    QTRY_VERIFY_WITH_TIMEOUT(t->rowCount() > row && t->item(row, 0) && !t->item(row, 0)->text().isEmpty(), 30000);
    const QString kept = t->item(row, 0)->text();

    tarl::PLUGINID pid = -1;
    tarl::TARNID eid = -1;
    tarl::UserDataProperty property;
    const QString name = kInstance + publication;
    QVERIFY(cd->getPublicationInfo(name, pid, eid, property));
    tarl::Publication* target = cd->getAndLockPublication(eid);
    QVERIFY(target);
    QVariant last;
    const int lastIndex = property.rows * property.columns - 1;
    QCOMPARE(target->RequestData(last, lastIndex), 1);
    QList<double> taken;
    const QVariant marker(QStringLiteral("marker"));
    bool markerHandled = false;
    QObject context;
    connect(target, &tarl::Publication::RequestedUpdateCompleted, &context,
            [&](const TarnVArray& values, int, const QVariant& userData) {
                if (userData == marker)
                    markerHandled = true;
                else
                    for (const QVariant& v : values)
                        taken << v.toDouble();
            });
    connect(target, &tarl::Publication::RequestedUpdateRejected, &context,
            [&](const TarnVArray&, int, const QVariant& userData) { markerHandled |= userData == marker; });
    target->unlock();

    QPointer<QLineEdit> editor = windowtest::typeIntoCell(w, t, row, 0, entry);
    QVERIFY(editor);
    QTest::keyClick(editor, Qt::Key_Return);
    QTRY_VERIFY_WITH_TIMEOUT(editor.isNull() || !editor->isVisible(), 30000);
    // A later request, of the value the last element holds, is handled after whatever the entry
    // sent.
    QVERIFY(gui->platform().requestUpdate(name, TarnVArray{last}, lastIndex, marker));
    QTRY_VERIFY_WITH_TIMEOUT(markerHandled, 30000);
    for (double v : qAsConst(taken))
        QVERIFY2(qIsFinite(v), qPrintable(QString::number(v)));
    // The control takes no such value: the cell returns to the value in force.
    QTRY_COMPARE_WITH_TIMEOUT(t->item(row, 0)->text(), kept, 30000);
}

void TestCdOperationCdControl::unusableReelSpeedShowsTheKeptValue_data()
{
    QTest::addColumn<QString>("entry");
    for (const char* entry : {"nan", "inf", "-inf", "1e400", "abc"})
        QTest::newRow(entry) << QString::fromLatin1(entry);
}

// The reel speed typed on the Overview: what is no speed is not taken, and the field shows the
// speed in force again.
void TestCdOperationCdControl::unusableReelSpeedShowsTheKeptValue()
{
    QFETCH(QString, entry);
    auto* field = w->findChild<QLineEdit*>(QStringLiteral("tarnLineEditMachineReelSpeed"));
    QVERIFY(field);
    QTRY_VERIFY_WITH_TIMEOUT(!field->text().isEmpty() && !field->toolTip().startsWith(QLatin1String("***")), 30000);
    const QString kept = field->text();

    tarl::PLUGINID pid = -1;
    tarl::TARNID eid = -1;
    tarl::UserDataProperty property;
    const QString name = kInstance + ".Machine.ReelSpeed";
    QVERIFY(cd->getPublicationInfo(name, pid, eid, property));
    tarl::Publication* speed = cd->getAndLockPublication(eid);
    QVERIFY(speed);
    QVariant inForce;
    QCOMPARE(speed->RequestData(inForce, 0), 1);
    const QVariant marker(QStringLiteral("marker"));
    bool markerHandled = false;
    QObject context;
    const auto note = [&](const TarnVArray&, int, const QVariant& userData) { markerHandled |= userData == marker; };
    connect(speed, &tarl::Publication::RequestedUpdateCompleted, &context, note);
    connect(speed, &tarl::Publication::RequestedUpdateRejected, &context, note);
    speed->unlock();

    w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w));
    field->setFocus(Qt::OtherFocusReason);
    QTRY_VERIFY_WITH_TIMEOUT(field->hasFocus(), 30000);
    field->selectAll();
    QTest::keyClicks(field, entry);
    QTest::keyClick(field, Qt::Key_Return);
    // A later request of the speed in force is handled after whatever the entry sent.
    QVERIFY(gui->platform().requestUpdate(name, TarnVArray{inForce}, 0, marker));
    QTRY_VERIFY_WITH_TIMEOUT(markerHandled, 30000);
    speed = cd->getAndLockPublication(eid);
    QVERIFY(speed);
    QVariant now;
    QCOMPARE(speed->RequestData(now, 0), 1);
    speed->unlock();
    QCOMPARE(now.toDouble(), inForce.toDouble());
    QTRY_COMPARE_WITH_TIMEOUT(field->text(), kept, 30000);
}

void TestCdOperationCdControl::targetProfileNameIsStoredAsTyped_data()
{
    QTest::addColumn<QString>("combo");
    QTest::addColumn<QString>("texts");
    QTest::addColumn<QString>("leaveTo"); // a button beside the combo box that takes the focus
    QTest::addColumn<QString>("name");
    const struct {
        const char* stem;
        const char* combo;
        const char* texts;
        const char* leaveTo;
    } boxes[] = {{"", "tarnComboBoxMappedTargetProfileIndex", ".MappedTargetProfile.Texts",
                  "tarnPushButtonSampleTargetProfile"},
                 {"stored set, ", "tarnComboBoxStoredSetpointsIndex", ".Actuator.StoredSetpoint.Texts",
                  "tarnPushButtonSaveStoredSetpoints"}};
    const QPair<const char*, QString> names[] = {{"plain", QStringLiteral("Board 120")},
                                                 {"place markers", QStringLiteral("grade %1 of %2")},
                                                 {"non-ASCII", QStringLiteral("Zellstoff \u00e4\u00f6\u00fc")}};
    for (const auto& b : boxes)
        for (const auto& n : names)
            QTest::addRow("%s%s", b.stem, n.first) << QString::fromLatin1(b.combo) << QString::fromLatin1(b.texts)
                                                   << QString::fromLatin1(b.leaveTo) << n.second;
}

void TestCdOperationCdControl::targetProfileNameIsStoredAsTyped()
{
    QFETCH(QString, combo);
    QFETCH(QString, texts);
    QFETCH(QString, leaveTo);
    QFETCH(QString, name);
    auto* box = w->findChild<QComboBox*>(combo);
    QVERIFY(box);
    showPage(box);
    QTRY_COMPARE_WITH_TIMEOUT(box->count(), 6, 30000);
    QTRY_VERIFY_WITH_TIMEOUT(box->currentIndex() >= 0, 30000);
    const int at = box->currentIndex();
    w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w));
    box->setFocus(Qt::OtherFocusReason);
    QTRY_VERIFY_WITH_TIMEOUT(box->hasFocus(), 30000);
    box->lineEdit()->selectAll();
    // Typed as a paste would, which also carries characters that have no key.
    box->lineEdit()->insert(name);
    // Leaving the field writes the text at the selected position.
    w->findChild<QPushButton*>(leaveTo)->setFocus(Qt::OtherFocusReason);
    bool ok = false;
    gui->platform().waitForValue(
        kInstance + texts,
        [&](const TarnVArray& v, int index) { return at >= index && at - index < v.size() && v.at(at - index) == name; },
        30000, &ok);
    QVERIFY2(ok, qPrintable(name));
    QTRY_COMPARE_WITH_TIMEOUT(box->itemText(at), name, 30000);
    QCOMPARE(box->count(), 6);
}

// What the operator sets on the Actuator page (the stored set chosen, a stored setpoint, the
// set's name, the global mode) is the CD control's to keep: a window opened on the control
// started again shows it all, and a refused entry leaves the value in force, not a 0.
void TestCdOperationCdControl::actuatorPageChoicesSurviveARestart()
{
    auto& p = gui->platform();
    windowtest::CdControlInstance real(p, QStringLiteral("storedreal"));
    const QString& instance = real.instance;
    const QString name = QStringLiteral("Trim %1 \u00e4");
    QVERIFY(real.load());
    QVERIFY(p.waitForPublication(instance + ".Actuator.StoredSetpoint.Texts"));
    struct Page {
        QWidget* window;
        QComboBox* set;
        QComboBox* mode;
        QTableWidget* table;
    };
    auto open = [&](Page& page) {
        page.window = gui->openWindow(QStringLiteral("cdoperationgui"), instance);
        QVERIFY(page.window);
        page.set = page.window->findChild<QComboBox*>(QStringLiteral("tarnComboBoxStoredSetpointsIndex"));
        page.mode = page.window->findChild<QComboBox*>(QStringLiteral("tarnComboBoxActuatorGlobalMode_2"));
        page.table = page.window->findChild<QTableWidget*>(QStringLiteral("tarnTableStoredSetpointsArray"));
        QVERIFY(page.set && page.mode && page.table);
        showPage(page.table);
        QTRY_COMPARE_WITH_TIMEOUT(page.set->count(), 6, 30000);
        QTRY_VERIFY_WITH_TIMEOUT(page.table->rowCount() > 3 && page.table->item(3, 0) &&
                                     !page.table->item(3, 0)->text().isEmpty(),
                                 30000);
    };
    auto close = [](Page& page) {
        page.window->close();
        GuiHarness::flushDeferredDeletes();
    };
    bool ok = false;
    // Until the element holds the value: an update of part of the publication starts at its index.
    auto waitFor = [&](const char* relative, int element, const QVariant& value) {
        p.waitForValue(
            instance + QLatin1String(relative),
            [&](const TarnVArray& v, int index) {
                return element >= index && element - index < v.size() && v.at(element - index) == value;
            },
            30000, &ok);
        return ok;
    };

    Page first;
    open(first);
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(first.set->currentIndex(), 0);
    // Set 3 made known by its first zone, so that the table shows when it has switched to it.
    const int zones = first.table->rowCount();
    QVERIFY(p.requestUpdate(instance + ".Actuator.StoredSetpoint.Array", TarnVArray{7.5}, 3 * zones));
    QVERIFY(waitFor(".Actuator.StoredSetpoint.Array", 3 * zones, 7.5));
    first.set->setCurrentIndex(3);
    QVERIFY(QMetaObject::invokeMethod(first.set, "activated", Qt::DirectConnection, Q_ARG(int, 3)));
    QVERIFY(waitFor(".Actuator.StoredSetpoint.Index", 0, 3));
    QTRY_COMPARE_WITH_TIMEOUT(first.table->item(0, 0)->text(), QStringLiteral("7.5"), 30000);
    first.table->setCurrentCell(2, 0);
    first.table->item(2, 0)->setText(QStringLiteral("61.5"));
    QVERIFY(waitFor(".Actuator.StoredSetpoint.Array", 3 * zones + 2, 61.5));
    first.table->setCurrentCell(3, 0);
    first.table->item(3, 0)->setText(QStringLiteral("42.25"));
    QVERIFY(waitFor(".Actuator.StoredSetpoint.Array", 3 * zones + 3, 42.25));
    first.table->item(3, 0)->setText(QStringLiteral("nan"));
    first.mode->setCurrentIndex(2);
    QVERIFY(QMetaObject::invokeMethod(first.mode, "activated", Qt::DirectConnection, Q_ARG(int, 2)));
    QVERIFY(waitFor(".Actuator.GlobalMode", 0, 2));
    first.window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(first.window));
    first.set->setFocus(Qt::OtherFocusReason);
    QTRY_VERIFY_WITH_TIMEOUT(first.set->hasFocus(), 30000);
    first.set->lineEdit()->selectAll();
    first.set->lineEdit()->insert(name);
    first.window->findChild<QPushButton*>(QStringLiteral("tarnPushButtonSaveStoredSetpoints"))
        ->setFocus(Qt::OtherFocusReason);
    QVERIFY(waitFor(".Actuator.StoredSetpoint.Texts", 3, name));
    close(first);

    real.unload();
    QVERIFY(real.load());
    QVERIFY(p.waitForPublication(instance + ".Actuator.StoredSetpoint.Texts"));
    Page second;
    open(second);
    if (QTest::currentTestFailed())
        return;
    QTRY_COMPARE_WITH_TIMEOUT(second.set->currentIndex(), 3, 30000);
    QTRY_COMPARE_WITH_TIMEOUT(second.set->itemText(3), name, 30000);
    QCOMPARE(second.set->itemText(2), QStringLiteral("Actuator Stored Setpoints #2"));
    QTRY_COMPARE_WITH_TIMEOUT(second.table->item(0, 0)->text(), QStringLiteral("7.5"), 30000);
    QCOMPARE(second.table->item(2, 0)->text(), QStringLiteral("61.5"));
    QCOMPARE(second.table->item(3, 0)->text(), QStringLiteral("42.25"));
    QTRY_COMPARE_WITH_TIMEOUT(second.mode->currentIndex(), 2, 30000);
    close(second);
}

// The colour-map switches an operator set are kept in the window's view settings: a window
// opened again on the CD control (its maps holding the fresh control's zero profiles, which
// the spline leaves out) comes up with the boxes and maps as they were left, without a click.
void TestCdOperationCdControl::colorMapSwitchesSurviveReopeningTheWindow()
{
    auto& p = gui->platform();
    windowtest::CdControlInstance real(p, QStringLiteral("cdmaps"));
    const QString& instance = real.instance;
    QVERIFY(real.load());
    QVERIFY(p.waitForPublication(instance + ".MappedProfile.History"));
    const QStringList stems{"ScannerProfile", "MappedProfile", "ActuatorFeedback"};
    struct Shown {
        bool spline, contour, autoScale;
    };
    // What each map is left with: every combination that differs from the form's.
    const Shown set[] = {{true, false, true}, {true, true, false}, {false, true, false}};

    auto open = [&](QWidget*& window) {
        window = gui->openWindow(QStringLiteral("cdoperationgui"), instance);
        QVERIFY(window);
        showPage(window->findChild<QWidget*>(QStringLiteral("tabMappedProfileActuatorFeedbackHistory")));
        for (const QString& stem : stems) {
            auto* map = window->findChild<TarnColorMapWidget*>("tarnColorMap" + stem + "History");
            QVERIFY(map);
            QTRY_VERIFY_WITH_TIMEOUT(map->matrixColumns() > 0 && !map->toolTip().startsWith(QLatin1String("***")),
                                     30000);
        }
    };
    auto box = [](QWidget* window, const QString& stem, const char* what) {
        return window->findChild<QCheckBox*>("checkBox" + stem + "History" + QLatin1String(what));
    };

    QWidget* first = nullptr;
    open(first);
    QVERIFY(first);
    first->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(first));
    for (int i = 0; i < stems.size(); ++i) {
        const QString& stem = stems.at(i);
        const std::pair<const char*, bool> boxes[] = {
            {"BiCubicSpline", set[i].spline}, {"ShowContour", set[i].contour}, {"AutoScaleZ", set[i].autoScale}};
        for (const auto& [what, want] : boxes) {
            QCheckBox* b = box(first, stem, what);
            showPage(b);
            if (b->isChecked() != want)
                QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(5, b->height() / 2));
            QCOMPARE(b->isChecked(), want);
        }
        auto* map = first->findChild<TarnColorMapWidget*>("tarnColorMap" + stem + "History");
        QCOMPARE(map->biCubicSpline(), set[i].spline);
        QCOMPARE(map->contourShown(), set[i].contour);
        QCOMPARE(map->autoScaleZ(), set[i].autoScale);
        map->grab();
    }
    first->close();
    GuiHarness::flushDeferredDeletes();

    QWidget* second = nullptr;
    open(second);
    QVERIFY(second);
    auto closeSecond = qScopeGuard([&] {
        second->close();
        GuiHarness::flushDeferredDeletes();
    });
    for (int i = 0; i < stems.size(); ++i) {
        const QString& stem = stems.at(i);
        auto* map = second->findChild<TarnColorMapWidget*>("tarnColorMap" + stem + "History");
        QCOMPARE(map->biCubicSpline(), set[i].spline);
        QCOMPARE(map->contourShown(), set[i].contour);
        QCOMPARE(map->autoScaleZ(), set[i].autoScale);
        QCOMPARE(box(second, stem, "BiCubicSpline")->isChecked(), set[i].spline);
        QCOMPARE(box(second, stem, "ShowContour")->isChecked(), set[i].contour);
        QCOMPARE(box(second, stem, "AutoScaleZ")->isChecked(), set[i].autoScale);
        showPage(map);
        map->grab();
        const QwtScaleDiv z = map->axisScaleDiv(QwtPlot::yRight);
        QVERIFY2(std::isfinite(z.lowerBound()) && std::isfinite(z.upperBound()) && z.lowerBound() < z.upperBound(),
                 qPrintable(stem));
    }
}

void TestCdOperationCdControl::adaptionScalingSurvivesReopeningTheWindow_data()
{
    QTest::addColumn<int>("clicks");
    QTest::addColumn<bool>("autoScale");
    QTest::newRow("scaling, one click") << 1 << true;
    QTest::newRow("fixed range, two clicks") << 2 << false;
}

// The adaption plot's Y scaling is the one view setting of its page: the window opened again
// shows the plot as it was left, and the check box shows the plot's state without a click.
void TestCdOperationCdControl::adaptionScalingSurvivesReopeningTheWindow()
{
    QFETCH(int, clicks);
    QFETCH(bool, autoScale);
    auto& p = gui->platform();
    windowtest::CdControlInstance real(p, QStringLiteral("cdadapt%1").arg(clicks));
    const QString& instance = real.instance;
    QVERIFY(real.load());
    QVERIFY(p.waitForPublication(instance + ".CdControl.SensorDelta.Array"));
    const QString sensor = instance + QStringLiteral(".CdControl.SensorDelta.Array");

    struct Page {
        QWidget* window = nullptr;
        TarnAnalogPlotWidget* plot = nullptr;
        QCheckBox* box = nullptr;
    };
    auto open = [&](Page& page) {
        page.window = gui->openWindow(QStringLiteral("cdoperationgui"), instance);
        QVERIFY(page.window);
        page.plot = page.window->findChild<TarnAnalogPlotWidget*>(QStringLiteral("tarnAnalogPlotModelSensorDelta"));
        page.box = page.window->findChild<QCheckBox*>(QStringLiteral("checkBoxAdaptionModelSensorDeltaAutoScaleY"));
        QVERIFY(page.plot && page.box);
        showPage(page.plot);
        // Connected: the sensor delta has come and is drawn.
        QTRY_VERIFY_WITH_TIMEOUT(page.plot->curve(sensor) && page.plot->curve(sensor)->dataSize() > 0 &&
                                     !page.plot->toolTip().startsWith(QLatin1String("***")),
                                 30000);
    };

    Page first;
    open(first);
    if (QTest::currentTestFailed())
        return;
    // Opened for the first time: the box unchecked, while the plot scales by itself.
    QVERIFY(!first.box->isChecked());
    QVERIFY(first.plot->autoScaleY());
    for (int i = 0; i < clicks; ++i)
        QTest::mouseClick(first.box, Qt::LeftButton, {}, QPoint(5, first.box->height() / 2));
    QCOMPARE(first.box->isChecked(), autoScale);
    QCOMPARE(first.plot->autoScaleY(), autoScale);
    if (!autoScale) {
        // A range of the operator's own, which a plot that does not scale keeps.
        first.plot->setMinMaxY(-2.5, 3.5);
        QVERIFY(!first.box->isChecked());
    }
    first.window->close();
    GuiHarness::flushDeferredDeletes();

    Page second;
    open(second);
    if (QTest::currentTestFailed())
        return;
    auto closeSecond = qScopeGuard([&] {
        second.window->close();
        GuiHarness::flushDeferredDeletes();
    });
    QTRY_COMPARE_WITH_TIMEOUT(second.plot->autoScaleY(), autoScale, 30000);
    QCOMPARE(second.box->isChecked(), autoScale);
    if (!autoScale) {
        const QwtScaleDiv y = second.plot->axisScaleDiv(QwtPlot::yLeft);
        QCOMPARE(y.lowerBound(), -2.5);
        QCOMPARE(y.upperBound(), 3.5);
    }
}

// The CD control goes while the window shows its alarms and maps, and comes back on its
// database: while it is away the tables and maps keep what they showed; back, the history
// table shows its stored lines under the new ones, newest first, and the maps go on with the
// history they hold.
void TestCdOperationCdControl::alarmsAndMapsWhileTheCdControlIsAway()
{
    auto& p = gui->platform();
    windowtest::CdControlInstance real(p, QStringLiteral("cdaway"));
    const QString& instance = real.instance;
    QVERIFY(real.start());
    QWidget* window = gui->openWindow(QStringLiteral("cdoperationgui"), instance);
    QVERIFY(window);
    auto closeWindow = windowtest::closedAtEnd(window);
    auto* history = window->findChild<QTableWidget*>(QStringLiteral("tarnTableAlarmHistory"));
    auto* map = window->findChild<TarnColorMapWidget*>(QStringLiteral("tarnColorMapActuatorFeedbackHistory"));
    QVERIFY(history && map);
    const auto line = [history](int row) {
        QTableWidgetItem* item = history->item(row, 0);
        return item ? item->text() : QString();
    };
    QTRY_VERIFY_WITH_TIMEOUT(line(0).contains(QLatin1String("starting up alarms")), 30000);
    QCOMPARE(history->rowCount(), 480);
    QTRY_COMPARE_WITH_TIMEOUT(map->matrixColumns(), 10, 30000);
    const QString started = line(0);
    const TarnColorMapWidget::Matrix held = map->matrixValues();

    real.unload();
    QTRY_VERIFY_WITH_TIMEOUT(history->toolTip().startsWith(QLatin1String("***")), 30000);
    QTRY_VERIFY_WITH_TIMEOUT(map->toolTip().startsWith(QLatin1String("***")), 30000);
    // The shut-down line the control wrote as it went, or the line shown before.
    QVERIFY2(line(0).contains(QLatin1String("shutting down")) || line(0) == started, qPrintable(line(0)));
    QCOMPARE(history->rowCount(), 480);
    QVERIFY(map->matrixValues() == held);

    QVERIFY(real.load());
    QTRY_VERIFY_WITH_TIMEOUT(!history->toolTip().startsWith(QLatin1String("***")), 30000);
    QTRY_VERIFY_WITH_TIMEOUT(
        line(0).contains(QLatin1String("starting up alarms")) && line(1).contains(QLatin1String("shutting down")),
        30000);
    QCOMPARE(line(2), started);
    QCOMPARE(history->rowCount(), 480);
    QCOMPARE(map->matrixColumns(), 10);
    QCOMPARE(map->matrixValues().size(), held.size());
}


// What the operator enters on the Overview while the CD control is away goes nowhere: once the
// control is back, every field shows the value the control holds, and that value is unchanged.
void TestCdOperationCdControl::entriesWhileTheCdControlIsAwayAreNotShownAsTaken()
{
    auto& p = gui->platform();
    windowtest::CdControlInstance real(p, QStringLiteral("cdentryaway"));
    const QString& instance = real.instance;
    QVERIFY(real.start());
    QWidget* window = gui->openWindow(QStringLiteral("cdoperationgui"), instance);
    QVERIFY(window);
    auto closeWindow = windowtest::closedAtEnd(window);
    auto* code = window->findChild<QLineEdit*>(QStringLiteral("tarnLineEditMachineGradeCode"));
    auto* speed = window->findChild<QLineEdit*>(QStringLiteral("tarnLineEditMachineReelSpeed"));
    auto* mode = window->findChild<QComboBox*>(QStringLiteral("tarnComboBoxActuatorGlobalMode"));
    auto* average = window->findChild<QDoubleSpinBox*>(QStringLiteral("tarnNumericCdControlAverage"));
    QVERIFY(code && speed && mode && average);
    showPage(code);
    QTRY_VERIFY_WITH_TIMEOUT(!code->toolTip().startsWith(QLatin1String("***")), 30000);
    QTRY_VERIFY_WITH_TIMEOUT(!speed->toolTip().startsWith(QLatin1String("***")), 30000);
    QTRY_VERIFY_WITH_TIMEOUT(mode->currentIndex() >= 0, 30000);
    QTRY_VERIFY_WITH_TIMEOUT(!average->toolTip().startsWith(QLatin1String("***")), 30000);
    const QString keptCode = code->text();
    const QString keptSpeed = speed->text();
    const int keptMode = mode->currentIndex();
    const double keptAverage = average->value();

    real.unload();
    for (QWidget* widget : QList<QWidget*>{code, speed, mode, average})
        QTRY_VERIFY2_WITH_TIMEOUT(widget->toolTip().startsWith(QLatin1String("***")),
                                  qPrintable(widget->objectName()), 30000);
    const auto enter = [&](QWidget* field, const std::function<void()>& edit) {
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window));
        field->setFocus(Qt::OtherFocusReason);
        QTRY_VERIFY_WITH_TIMEOUT(field->hasFocus(), 30000);
        edit();
    };
    enter(code, [&] {
        code->selectAll();
        QTest::keyClicks(code, QStringLiteral("grade_#002"));
        QTest::keyClick(code, Qt::Key_Return);
    });
    enter(speed, [&] {
        speed->selectAll();
        QTest::keyClicks(speed, QStringLiteral("777"));
        QTest::keyClick(speed, Qt::Key_Return);
    });
    const int other = (keptMode + 2) % 4;
    mode->setCurrentIndex(other);
    QVERIFY(QMetaObject::invokeMethod(mode, "activated", Qt::DirectConnection, Q_ARG(int, other)));
    enter(average, [&] { average->stepBy(keptAverage < 50 ? 7 : -7); });

    QVERIFY(real.start());
    for (QWidget* widget : QList<QWidget*>{code, speed, mode, average})
        QTRY_VERIFY2_WITH_TIMEOUT(!widget->toolTip().startsWith(QLatin1String("***")),
                                  qPrintable(widget->objectName()), 30000);
    // A request of the test's own, handled after anything the fields might still send.
    QVERIFY(p.requestUpdate(instance + ".Machine.WebLength", TarnVArray{321.0}, 0));
    bool ok = false;
    p.waitForValue(instance + ".Machine.WebLength",
                   [](const TarnVArray& v, int) { return v.value(0).toDouble() == 321.0; }, 30000, &ok);
    QVERIFY(ok);
    const auto held = [&](const char* relative) {
        bool found = false;
        const TarnVArray v = p.waitForValue(
            instance + QLatin1String(relative), [](const TarnVArray& values, int) { return !values.isEmpty(); },
            30000, &found);
        return found ? v.value(0) : QVariant();
    };
    QCOMPARE(held(".Grade.CurrentCode").toString(), keptCode);
    QCOMPARE(held(".Machine.ReelSpeed").toDouble(), keptSpeed.toDouble());
    QCOMPARE(held(".Actuator.GlobalMode").toInt(), keptMode);
    QCOMPARE(held(".CdControl.Position.Average").toDouble(), keptAverage);
    QTRY_COMPARE_WITH_TIMEOUT(code->text(), keptCode, 30000);
    QTRY_COMPARE_WITH_TIMEOUT(speed->text().toDouble(), keptSpeed.toDouble(), 30000);
    QTRY_COMPARE_WITH_TIMEOUT(mode->currentIndex(), keptMode, 30000);
    QTRY_COMPARE_WITH_TIMEOUT(average->value(), keptAverage, 30000);
}

void TestCdOperationCdControl::unusableSelectionKeepsTheSelectedSet_data()
{
    QTest::addColumn<QString>("combo");
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("selection");
    QTest::addColumn<QString>("array");
    QTest::addColumn<QVariant>("value");
    const struct {
        const char* stem;
        const char* combo;
        const char* table;
        const char* selection;
        const char* array;
    } sets[] = {{"target, ", "tarnComboBoxMappedTargetProfileIndex", "tarnTableMappedTargetProfileArray",
                 ".MappedTargetProfile.Index", ".MappedTargetProfile.Array"},
                {"stored set, ", "tarnComboBoxStoredSetpointsIndex", "tarnTableStoredSetpointsArray",
                 ".Actuator.StoredSetpoint.Index", ".Actuator.StoredSetpoint.Array"}};
    const QPair<const char*, QVariant> values[] = {
        {"past the last set", QVariant(6)},
        {"negative", QVariant(-1)},
        {"fraction", QVariant(2.5)},
        {"NaN", QVariant(std::numeric_limits<double>::quiet_NaN())},
        {"infinity", QVariant(std::numeric_limits<double>::infinity())},
        {"beyond an int", QVariant(4294967298.0)},
        {"word", QVariant(QStringLiteral("three"))},
        {"empty", QVariant()},
    };
    for (const auto& s : sets)
        for (const auto& v : values)
            QTest::addRow("%s%s", s.stem, v.first) << QString::fromLatin1(s.combo) << QString::fromLatin1(s.table)
                                                   << QString::fromLatin1(s.selection)
                                                   << QString::fromLatin1(s.array) << v.second;
}

// A selection another station asks for that names no set: the control keeps the set it has,
// and the combo box and the table of the window go on showing that set.
void TestCdOperationCdControl::unusableSelectionKeepsTheSelectedSet()
{
    QFETCH(QString, combo);
    QFETCH(QString, table);
    QFETCH(QString, selection);
    QFETCH(QString, array);
    QFETCH(QVariant, value);
    auto& p = gui->platform();
    auto* box = w->findChild<QComboBox*>(combo);
    auto* t = w->findChild<QTableWidget*>(table);
    QVERIFY(box && t);
    showPage(t);
    QTRY_COMPARE_WITH_TIMEOUT(box->count(), 6, 30000);
    QTRY_VERIFY_WITH_TIMEOUT(t->rowCount() > 1 && t->item(0, 0), 30000);
    const int zones = t->rowCount();
    bool ok = false;
    // Set 4 selected and made known by its first zone.
    QVERIFY(p.requestUpdate(kInstance + array, TarnVArray{33.0}, 4 * zones));
    p.waitForValue(
        kInstance + array,
        [&](const TarnVArray& v, int index) {
            const int at = 4 * zones - index;
            return at >= 0 && at < v.size() && v.at(at).toDouble() == 33.0;
        },
        30000, &ok);
    QVERIFY(ok);
    QVERIFY(p.requestUpdate(kInstance + selection, TarnVArray{4}, 0));
    p.waitForValue(kInstance + selection, [](const TarnVArray& v, int) { return v.value(0) == QVariant(4); }, 30000,
                   &ok);
    QVERIFY(ok);
    QTRY_COMPARE_WITH_TIMEOUT(box->currentIndex(), 4, 30000);
    QTRY_COMPARE_WITH_TIMEOUT(t->item(0, 0)->text(), QStringLiteral("33"), 30000);

    tarl::Publication* pub = nullptr;
    {
        tarl::PLUGINID pid = -1;
        tarl::TARNID eid = -1;
        tarl::UserDataProperty property;
        QVERIFY(cd->getPublicationInfo(kInstance + selection, pid, eid, property));
        pub = cd->getAndLockPublication(eid);
    }
    QVERIFY(pub);
    const QVariant marker(QStringLiteral("unusable selection"));
    bool handled = false;
    QObject context;
    const auto note = [&](const TarnVArray&, int, const QVariant& userData) { handled |= userData == marker; };
    connect(pub, &tarl::Publication::RequestedUpdateCompleted, &context, note);
    connect(pub, &tarl::Publication::RequestedUpdateRejected, &context, note);
    pub->unlock();
    QVERIFY(p.requestUpdate(kInstance + selection, TarnVArray{value}, 0, marker));
    QTRY_VERIFY_WITH_TIMEOUT(handled, 30000);
    // A later request, carried out after the unusable one.
    QVERIFY(p.requestUpdate(kInstance + ".Machine.WebLength", TarnVArray{333.0}, 0));
    p.waitForValue(kInstance + ".Machine.WebLength",
                   [](const TarnVArray& v, int) { return v.value(0).toDouble() == 333.0; }, 30000, &ok);
    QVERIFY(ok);
    const TarnVArray now =
        p.waitForValue(kInstance + selection, [](const TarnVArray& v, int) { return !v.isEmpty(); }, 30000, &ok);
    QVERIFY(ok);
    QCOMPARE(now.value(0).toString(), QStringLiteral("4"));
    QTRY_COMPARE_WITH_TIMEOUT(box->currentIndex(), 4, 30000);
    QCOMPARE(t->item(0, 0)->text(), QStringLiteral("33"));
    QCOMPARE(t->rowCount(), zones);
}




// A zone put into local mode on the Mode / Status page: its in-local flag and the status bit 0
// the control sets for simulated actuators show beside its mode; the flag is the control's alone,
// so a write of false from outside leaves it shown true; the mode is stored, so a control loaded
// again shows the same three columns; Auto gives the zone back; and the global mode Local puts
// every zone in local while their own modes stay as they are.
void TestCdOperationCdControl::zoneInLocalThroughARestart()
{
    auto& p = gui->platform();
    windowtest::CdControlInstance real(p, QStringLiteral("localreal"));
    const QString& instance = real.instance;
    QVERIFY(real.start());
    QWidget* window = gui->openWindow(QStringLiteral("cdoperationgui"), instance);
    QVERIFY(window);
    auto closeWindow = windowtest::closedAtEnd(window);
    auto* modes = window->findChild<QTableWidget*>(QStringLiteral("tarnTableZoneMode"));
    auto* local = window->findChild<QTableWidget*>(QStringLiteral("tarnTableZoneInLocal"));
    auto* status = window->findChild<QTableWidget*>(QStringLiteral("tarnTableZoneStatus"));
    auto* global = window->findChild<QComboBox*>(QStringLiteral("tarnComboBoxActuatorGlobalMode_2"));
    QVERIFY(modes && local && status && global);
    showPage(modes);
    const int zones = 10;
    QTRY_COMPARE_WITH_TIMEOUT(modes->rowCount(), zones, 30000);
    // The three columns as "mode/flag/status" per zone.
    const auto columns = [&] {
        QStringList rows;
        for (int r = 0; r < modes->rowCount(); ++r) {
            auto* mode = qobject_cast<QComboBox*>(modes->cellWidget(r, 0));
            rows << QStringLiteral("%1/%2/%3")
                        .arg(mode ? mode->currentIndex() : -2)
                        .arg(local->item(r, 0) ? local->item(r, 0)->text() : QString())
                        .arg(status->item(r, 0) ? status->item(r, 0)->text() : QString());
        }
        return rows;
    };
    const auto expected = [&](const QMap<int, QString>& special, const QString& others) {
        QStringList rows;
        for (int r = 0; r < zones; ++r)
            rows << special.value(r, others);
        return rows;
    };
    const QString autoZone = QStringLiteral("0/false/OK");
    QTRY_COMPARE_WITH_TIMEOUT(columns(), expected({}, autoZone), 30000);
    const QString localZone = QStringLiteral("3/true/ZONE IN LOCAL");

    auto* zone5 = qobject_cast<QComboBox*>(modes->cellWidget(4, 0));
    QVERIFY(zone5);
    zone5->setCurrentIndex(3);
    QTRY_COMPARE_WITH_TIMEOUT(columns(), expected({{4, localZone}}, autoZone), 30000);

    // A write of false into the flag, then a request the control handles after it.
    QVERIFY(p.requestUpdate(instance + ".Actuator.Zone.InLocal", TarnVArray{false}, 4));
    tarl::PLUGINID pid = -1;
    tarl::TARNID eid = -1;
    tarl::UserDataProperty property;
    QVERIFY(
        real.control->getPublicationInfo(instance + ".CdControl.Optimization.Smoothing", pid, eid, property));
    tarl::Publication* later = real.control->getAndLockPublication(eid);
    QVERIFY(later);
    QVariant smoothing;
    QCOMPARE(later->RequestData(smoothing, 0), 1);
    const QVariant marker(QStringLiteral("after the flag"));
    bool handled = false;
    QObject context;
    const auto note = [&](const TarnVArray&, int, const QVariant& userData) { handled |= userData == marker; };
    connect(later, &tarl::Publication::RequestedUpdateCompleted, &context, note);
    connect(later, &tarl::Publication::RequestedUpdateRejected, &context, note);
    later->unlock();
    QVERIFY(p.requestUpdate(instance + ".CdControl.Optimization.Smoothing", TarnVArray{smoothing}, 0, marker));
    QTRY_VERIFY_WITH_TIMEOUT(handled, 30000);
    bool ok = false;
    p.waitForValue(instance + ".Actuator.Zone.InLocal",
                   [](const TarnVArray& v, int index) { return index <= 4 && 4 - index < v.size() && v.at(4 - index).toBool(); },
                   30000, &ok);
    QVERIFY(ok);
    QCOMPARE(columns(), expected({{4, localZone}}, autoZone));

    // Away and back on its store.
    real.unload();
    QTRY_VERIFY_WITH_TIMEOUT(modes->toolTip().startsWith(QLatin1String("***")), 30000);
    QCOMPARE(columns(), expected({{4, localZone}}, autoZone));
    QVERIFY(real.load());
    QTRY_VERIFY_WITH_TIMEOUT(!modes->toolTip().startsWith(QLatin1String("***")), 30000);
    QTRY_VERIFY_WITH_TIMEOUT(!status->toolTip().startsWith(QLatin1String("***")), 30000);
    QTRY_COMPARE_WITH_TIMEOUT(columns(), expected({{4, localZone}}, autoZone), 30000);

    zone5 = qobject_cast<QComboBox*>(modes->cellWidget(4, 0));
    QVERIFY(zone5);
    zone5->setCurrentIndex(0);
    QTRY_COMPARE_WITH_TIMEOUT(columns(), expected({}, autoZone), 30000);

    global->setCurrentIndex(3);
    QVERIFY(QMetaObject::invokeMethod(global, "activated", Qt::DirectConnection, Q_ARG(int, 3)));
    QTRY_COMPARE_WITH_TIMEOUT(columns(), expected({}, QStringLiteral("0/true/ZONE IN LOCAL")), 30000);
    global->setCurrentIndex(0);
    QVERIFY(QMetaObject::invokeMethod(global, "activated", Qt::DirectConnection, Q_ARG(int, 0)));
    QTRY_COMPARE_WITH_TIMEOUT(columns(), expected({}, autoZone), 30000);
}

// The third stored set chosen and the setpoints saved into it with the button: the "setpoints"
// tab shows them as the set; setpoints then edited on the actuator profile tab come back from
// the set with the load button, except in a zone that is manual both by the global mode and by
// its own, which keeps its setpoint.
void TestCdOperationCdControl::storedSetSavedAndLoadedByTheButtons()
{
    auto& p = gui->platform();
    windowtest::CdControlInstance real(p, QStringLiteral("savereal"));
    const QString& instance = real.instance;
    QVERIFY(real.start());
    QWidget* window = gui->openWindow(QStringLiteral("cdoperationgui"), instance);
    QVERIFY(window);
    auto closeWindow = windowtest::closedAtEnd(window);
    auto* setpoints = window->findChild<QTableWidget*>(QStringLiteral("tarnTableActuatorSetpointArray_2"));
    auto* stored = window->findChild<QTableWidget*>(QStringLiteral("tarnTableStoredSetpointsArray"));
    auto* set = window->findChild<QComboBox*>(QStringLiteral("tarnComboBoxStoredSetpointsIndex"));
    auto* global = window->findChild<QComboBox*>(QStringLiteral("tarnComboBoxActuatorGlobalMode_2"));
    auto* modes = window->findChild<QTableWidget*>(QStringLiteral("tarnTableZoneMode"));
    QVERIFY(setpoints && stored && set && global && modes);
    const int zones = 10;
    QStringList zeros;
    for (int zone = 0; zone < zones; ++zone)
        zeros << QStringLiteral("0");
    QTRY_COMPARE_WITH_TIMEOUT(setpoints->rowCount(), zones, 30000);
    QTRY_COMPARE_WITH_TIMEOUT(set->count(), 6, 30000);
    QTRY_COMPARE_WITH_TIMEOUT(modes->rowCount(), zones, 30000);
    bool ok = false;
    const auto held = [&](const char* relative, int element, const QVariant& value) {
        return p.waitForElement(instance + QLatin1String(relative), element, value);
    };

    global->setCurrentIndex(2);
    QVERIFY(QMetaObject::invokeMethod(global, "activated", Qt::DirectConnection, Q_ARG(int, 2)));
    QVERIFY(held(".Actuator.GlobalMode", 0, 2));
    set->setCurrentIndex(2);
    QVERIFY(QMetaObject::invokeMethod(set, "activated", Qt::DirectConnection, Q_ARG(int, 2)));
    QVERIFY(held(".Actuator.StoredSetpoint.Index", 0, 2));
    QTRY_COMPARE_WITH_TIMEOUT(firstColumn(stored), zeros, 30000);
    QVERIFY(!firstColumn(setpoints).contains(QString()));
    QVERIFY(firstColumn(setpoints) != zeros);

    QTest::mouseClick(window->findChild<QPushButton*>(QStringLiteral("tarnPushButtonSaveStoredSetpoints")),
                      Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(firstColumn(stored) != zeros, 30000);
    const QStringList saved = firstColumn(stored);
    QCOMPARE(firstColumn(setpoints), saved);
    // The other sets are untouched.
    TarnVArray all = p.waitForValue(instance + ".Actuator.StoredSetpoint.Array",
                                    [&](const TarnVArray& v, int index) { return index == 0 && v.size() == 6 * zones; },
                                    30000, &ok);
    QVERIFY(ok);
    for (int k = 0; k < 6 * zones; ++k)
        QVERIFY2(k / zones == 2 || all.at(k).toDouble() == 0.0, qPrintable(QString::number(k)));

    // Zone 5 manual by its own mode as well: it keeps what is entered.
    auto* zone5 = qobject_cast<QComboBox*>(modes->cellWidget(4, 0));
    QVERIFY(zone5);
    zone5->setCurrentIndex(2);
    QVERIFY(held(".Actuator.ZoneMode", 4, 2));
    QStringList edited = saved;
    for (int zone : {3, 4}) {
        setpoints->setCurrentCell(zone, 0);
        setpoints->item(zone, 0)->setText(QStringLiteral("12.5"));
        QVERIFY(held(".Actuator.Setpoint.Array", zone, 12.5));
        edited[zone] = QStringLiteral("12.5");
    }
    QTRY_COMPARE_WITH_TIMEOUT(firstColumn(setpoints), edited, 30000);

    QTest::mouseClick(window->findChild<QPushButton*>(QStringLiteral("tarnPushButtonLoadStoredSetpoints")),
                      Qt::LeftButton);
    QStringList loaded = saved;
    loaded[4] = QStringLiteral("12.5");
    QTRY_COMPARE_WITH_TIMEOUT(firstColumn(setpoints), loaded, 30000);
    QCOMPARE(firstColumn(stored), saved);
}

void TestCdOperationCdControl::zoneAndDataboxCountsChangedBetweenRuns_data()
{
    QTest::addColumn<int>("zones");
    QTest::addColumn<int>("databoxes");
    QTest::newRow("fewer zones and databoxes") << 8 << 80;
    QTest::newRow("more zones and databoxes") << 12 << 120;
}

// The counts stored by one run of the CD control are the shapes of the next: the window, left
// open while the control is away, shows every zone and databox of the new run and none of the
// last run's.
void TestCdOperationCdControl::zoneAndDataboxCountsChangedBetweenRuns()
{
    QFETCH(int, zones);
    QFETCH(int, databoxes);
    auto& p = gui->platform();
    windowtest::CdControlInstance real(p, QStringLiteral("cdcounts%1").arg(zones));
    const QString& instance = real.instance;
    QVERIFY(real.load());
    QVERIFY(p.waitForPublication(instance + ".CdControl.SensorDelta.Array"));
    QWidget* window = gui->openWindow(QStringLiteral("cdoperationgui"), instance);
    QVERIFY(window);
    auto closeWindow = windowtest::closedAtEnd(window);
    const char* zoneTables[] = {"tarnTableActuatorSetpointArray", "tarnTableActuatorFeedbackArray",
                                "tarnTableOperationZoneModeSet", "tarnTableMappedTargetProfileArray"};
    const char* zoneHistograms[] = {"tarnHistogramOverviewActuatorSetpoints", "tarnHistogramActuatorSetpointArray",
                                    "tarnHistogramMappedTargetProfileArray", "tarnHistogramMappedProfileArray"};
    const char* databoxHistograms[] = {"tarnHistogramFilteredProfileArray",
                                       "tarnHistogramCdControlTargetProfileArray"};
    const char* colorMaps[] = {"tarnColorMapScannerProfileHistory", "tarnColorMapMappedProfileHistory",
                               "tarnColorMapActuatorFeedbackHistory", "tarnColorMapActuatorModeHistory",
                               "tarnColorMapActuatorStatusHistory"};
    auto* databoxTable = window->findChild<QTableWidget*>(QStringLiteral("tarnTableCdControlTargetProfileArray"));
    auto* plot = window->findChild<TarnAnalogPlotWidget*>(QStringLiteral("tarnAnalogPlotModelSensorDelta"));
    QVERIFY(databoxTable && plot);
    const auto shapes = [&] {
        QStringList s;
        for (const char* name : zoneTables) {
            auto* t = window->findChild<QTableWidget*>(QLatin1String(name));
            s << QStringLiteral("%1 %2").arg(QLatin1String(name)).arg(t ? t->rowCount() : -1);
        }
        for (const char* name : zoneHistograms) {
            auto* h = window->findChild<TarnHistogramWidget*>(QLatin1String(name));
            s << QStringLiteral("%1 %2").arg(QLatin1String(name)).arg(h ? h->seriesValues(0).size() : -1);
        }
        auto* overview = window->findChild<TarnHistogramWidget*>(QStringLiteral("tarnHistogramOverviewActuatorSetpoints"));
        s << QStringLiteral("feedbacks %1 modes %2 states %3")
                 .arg(overview ? overview->seriesValues(1).size() : -1)
                 .arg(overview ? overview->modeFlagValues().size() : -1)
                 .arg(overview ? overview->stateFlagValues().size() : -1);
        for (const char* name : databoxHistograms) {
            auto* h = window->findChild<TarnHistogramWidget*>(QLatin1String(name));
            s << QStringLiteral("%1 %2").arg(QLatin1String(name)).arg(h ? h->seriesValues(0).size() : -1);
        }
        s << QStringLiteral("databox table %1").arg(databoxTable->rowCount());
        for (const char* name : colorMaps) {
            auto* map = window->findChild<TarnColorMapWidget*>(QLatin1String(name));
            s << QStringLiteral("%1 %2 x %3")
                     .arg(QLatin1String(name))
                     .arg(map ? map->matrixRows() : -1)
                     .arg(map ? map->matrixColumns() : -1);
        }
        for (const char* name : {".CdControl.ModelDelta.Array", ".CdControl.SensorDelta.Array"}) {
            const TarnAnalogPlotWidget::Node* curve = plot->curve(instance + QLatin1String(name));
            s << QStringLiteral("%1 %2").arg(QLatin1String(name)).arg(curve ? curve->yValues.size() : -1);
        }
        return s;
    };
    const auto expected = [&](int z, int d) {
        QStringList s;
        for (const char* name : zoneTables)
            s << QStringLiteral("%1 %2").arg(QLatin1String(name)).arg(z);
        // The target profile histogram holds all six rows and draws the one selected.
        for (const char* name : zoneHistograms)
            s << QStringLiteral("%1 %2").arg(QLatin1String(name))
                     .arg(qstrcmp(name, "tarnHistogramMappedTargetProfileArray") == 0 ? 6 * z : z);
        s << QStringLiteral("feedbacks %1 modes %1 states %1").arg(z);
        for (const char* name : databoxHistograms)
            s << QStringLiteral("%1 %2").arg(QLatin1String(name)).arg(d);
        s << QStringLiteral("databox table %1").arg(d);
        // The colour maps keep 300 scans of the profile of this run.
        for (const char* name : colorMaps)
            s << QStringLiteral("%1 300 x %2")
                     .arg(QLatin1String(name))
                     .arg(qstrcmp(name, "tarnColorMapScannerProfileHistory") == 0 ? d : z);
        for (const char* name : {".CdControl.ModelDelta.Array", ".CdControl.SensorDelta.Array"})
            s << QStringLiteral("%1 %2").arg(QLatin1String(name)).arg(d);
        return s;
    };
    QTRY_VERIFY2_WITH_TIMEOUT(shapes() == expected(10, 100), qPrintable(shapes().join(QLatin1String(", "))), 30000);

    QVERIFY(p.requestUpdate(instance + ".NbrZones", TarnVArray{zones}, 0));
    QVERIFY(p.requestUpdate(instance + ".NbrDataboxes", TarnVArray{databoxes}, 0));
    bool stored = false;
    p.waitForValue(instance + ".NbrDataboxes", [&](const TarnVArray& v, int) { return v.value(0) == databoxes; },
                   30000, &stored);
    QVERIFY(stored);
    real.unload();
    QTRY_VERIFY_WITH_TIMEOUT(databoxTable->toolTip().startsWith(QLatin1String("***")), 30000);

    QVERIFY(real.load());
    QTRY_VERIFY2_WITH_TIMEOUT(shapes() == expected(zones, databoxes), qPrintable(shapes().join(QLatin1String(", "))), 30000);
    // The row the target profile selection names is still the one drawn and edited.
    auto* target = window->findChild<TarnHistogramWidget*>(QStringLiteral("tarnHistogramMappedTargetProfileArray"));
    QVERIFY(target);
    QVERIFY(p.requestUpdate(instance + ".MappedTargetProfile.Index", TarnVArray{5}, 0));
    QTRY_COMPARE_WITH_TIMEOUT(target->shownRow(), 5, 30000);
    QCOMPARE(shapes(), expected(zones, databoxes));
}

// A reel-turnup button held down while the CD control goes away and let go before it is back:
// neither button stays drawn pressed on the new run, and the next click ends one reel.
void TestCdOperationCdControl::turnupHeldWhileTheCdControlIsAway()
{
    auto& p = gui->platform();
    windowtest::CdControlInstance real(p, QStringLiteral("cdturnaway"));
    const QString& instance = real.instance;
    QVERIFY(real.load());
    QVERIFY(p.waitForPublication(instance + ".MappedProfile.History2D"));
    QWidget* window = gui->openWindow(QStringLiteral("cdoperationgui"), instance);
    QVERIFY(window);
    auto closeWindow = windowtest::closedAtEnd(window);
    QPushButton* buttons[] = {
        window->findChild<QPushButton*>(QStringLiteral("tarnPushButtonStatisticsScannerProfileReelTurnup")),
        window->findChild<QPushButton*>(QStringLiteral("tarnPushButtonStatisticsMappedProfileReelTurnup"))};
    auto* current = window->findChild<QTableWidget*>(QStringLiteral("StatisticsMappedProfileScan"));
    auto* reels = window->findChild<QTableWidget*>(QStringLiteral("tarnTableStatisticsMappedProfileReel_2"));
    QVERIFY(buttons[0] && buttons[1] && current && reels);
    showPage(buttons[1]);
    QTRY_VERIFY_WITH_TIMEOUT(!buttons[1]->toolTip().startsWith(QLatin1String("***")), 30000);
    const auto turnup = [&](bool down) {
        bool seen = false;
        p.waitForValue(instance + ".Machine.ReelTurnup",
                       [down](const TarnVArray& v, int) { return v.value(0).type() == QVariant::Bool && v.value(0).toBool() == down; },
                       30000, &seen);
        return seen;
    };

    QTest::mousePress(buttons[1], Qt::LeftButton);
    QVERIFY(turnup(true));
    QTRY_VERIFY_WITH_TIMEOUT(buttons[0]->isDown(), 30000);
    real.unload();
    QTRY_VERIFY_WITH_TIMEOUT(buttons[1]->toolTip().startsWith(QLatin1String("***")), 30000);
    QTest::mouseRelease(buttons[1], Qt::LeftButton);

    QVERIFY(real.load());
    QTRY_VERIFY_WITH_TIMEOUT(!buttons[0]->toolTip().startsWith(QLatin1String("***")) &&
                                 !buttons[1]->toolTip().startsWith(QLatin1String("***")),
                             30000);
    QVERIFY(turnup(false));
    QTRY_VERIFY_WITH_TIMEOUT(!buttons[0]->isDown() && !buttons[1]->isDown(), 30000);

    // The next click is a rising edge of its own: it ends the reel under way.
    QVERIFY(p.requestUpdate(instance + ".Machine.ReelMinScans", TarnVArray{1}, 0));
    QVERIFY(p.requestUpdate(instance + ".Simulation.ScannerCycleTime", TarnVArray{0.05}, 0));
    auto stopScanning = qScopeGuard(
        [&] { p.requestUpdate(instance + ".Simulation.ScannerCycleTime", TarnVArray{0.0}, 0); });
    const auto number = [](QTableWidget* t, int row, int column) {
        QTableWidgetItem* cell = t->rowCount() > row ? t->item(row, column) : nullptr;
        return cell ? cell->text().toDouble() : -1.0;
    };
    QTRY_VERIFY_WITH_TIMEOUT(number(current, 0, 1) >= 2, 30000);
    QVERIFY(p.requestUpdate(instance + ".Simulation.ScannerCycleTime", TarnVArray{0.0}, 0));
    bool stopped = false;
    p.waitForValue(instance + ".Simulation.ScannerCycleTime",
                   [](const TarnVArray& v, int) { return v.value(0) == 0.0; }, 30000, &stopped);
    QVERIFY(stopped);
    const double reel = number(current, 0, 0);
    QVERIFY(reel >= 1);
    QTest::mouseClick(buttons[1], Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(number(reels, 0, 0), reel, 30000);
    QVERIFY(turnup(false));
    // The windows hear of the release after the control has taken it.
    QTRY_VERIFY_WITH_TIMEOUT(!buttons[0]->isDown() && !buttons[1]->isDown(), 30000);
}

// A target profile chosen and edited on the Operation Profiles page is the one the window shows
// after the CD control has been away and back on its store: the selection, the edited zone, and
// the row the histogram draws.
// A target value is being typed into a zone of the selected row when another client selects
// another row. The value typed goes to the row it was typed over, or nowhere: never into the
// row selected meanwhile, which the operator never saw in the table.
void TestCdOperationCdControl::targetCellTypedWhileAnotherRowIsSelectedFromOutside()
{
    auto& p = gui->platform();
    windowtest::CdControlInstance real(p, QStringLiteral("cdtargettyped"));
    const QString& instance = real.instance;
    QVERIFY(real.load());
    QVERIFY(p.waitForPublication(instance + ".MappedTargetProfile.Array"));
    QWidget* window = gui->openWindow(QStringLiteral("cdoperationgui"), instance);
    QVERIFY(window);
    auto closeWindow = windowtest::closedAtEnd(window);
    auto* combo = window->findChild<QComboBox*>(QStringLiteral("tarnComboBoxMappedTargetProfileIndex"));
    auto* t = window->findChild<QTableWidget*>(QStringLiteral("tarnTableMappedTargetProfileArray"));
    auto* histogram = window->findChild<TarnHistogramWidget*>(QStringLiteral("tarnHistogramMappedTargetProfileArray"));
    QVERIFY(combo && t && histogram);
    const int zones = 10;
    const int zone = 4;
    const QString array = instance + ".MappedTargetProfile.Array";
    QVERIFY(p.requestUpdate(instance + ".MappedTargetProfile.Index", TarnVArray{1}, 0));
    QTRY_COMPARE_WITH_TIMEOUT(histogram->shownRow(), 1, 30000);
    QTRY_COMPARE_WITH_TIMEOUT(combo->currentIndex(), 1, 30000);

    showPage(t);
    QTRY_VERIFY_WITH_TIMEOUT(t->rowCount() == zones && t->item(zone, 0) && !t->item(zone, 0)->text().isEmpty(), 30000);
    QPointer<QLineEdit> editor = windowtest::typeIntoCell(window, t, zone, 0, QStringLiteral("2.5"));
    QVERIFY(editor);

    QVERIFY(p.requestUpdate(instance + ".MappedTargetProfile.Index", TarnVArray{4}, 0));
    QTRY_COMPARE_WITH_TIMEOUT(histogram->shownRow(), 4, 30000);
    QTRY_COMPARE_WITH_TIMEOUT(combo->currentIndex(), 4, 30000);
    if (editor)
        QTest::keyClick(editor, Qt::Key_Return);

    // A marker written after the entry: once it is there, the entry has been dealt with.
    QVERIFY(p.requestUpdate(array, TarnVArray{-3.0}, 0));
    QVERIFY(p.waitForElement(array, 0, -3.0, 30000));
    bool ok = false;
    const TarnVArray all =
        p.waitForValue(array, [&](const TarnVArray& v, int index) { return index == 0 && v.size() == 6 * zones; },
                       30000, &ok);
    // A new subscription's first delivery is the whole array.
    QVERIFY(ok);
    QCOMPARE(all.at(4 * zones + zone).toDouble(), 0.0);
    const double typed = all.at(1 * zones + zone).toDouble();
    QVERIFY2(typed == 2.5 || typed == 0.0, qPrintable(QString::number(typed)));
    QTRY_COMPARE_WITH_TIMEOUT(t->item(zone, 0)->text().toDouble(), 0.0, 30000);
}

void TestCdOperationCdControl::selectedTargetRowThroughARestart()
{
    auto& p = gui->platform();
    windowtest::CdControlInstance real(p, QStringLiteral("cdtargetrow"));
    const QString& instance = real.instance;
    QVERIFY(real.load());
    QVERIFY(p.waitForPublication(instance + ".MappedTargetProfile.Array"));
    QWidget* window = gui->openWindow(QStringLiteral("cdoperationgui"), instance);
    QVERIFY(window);
    auto closeWindow = windowtest::closedAtEnd(window);
    auto* combo = window->findChild<QComboBox*>(QStringLiteral("tarnComboBoxMappedTargetProfileIndex"));
    auto* t = window->findChild<QTableWidget*>(QStringLiteral("tarnTableMappedTargetProfileArray"));
    auto* histogram = window->findChild<TarnHistogramWidget*>(QStringLiteral("tarnHistogramMappedTargetProfileArray"));
    QVERIFY(combo && t && histogram);
    const int zones = 10;
    const int zone = 2;
    const auto cell = [&] {
        return t->rowCount() == zones && t->item(zone, 0) ? t->item(zone, 0)->text() : QString();
    };
    showPage(combo);
    QTRY_COMPARE_WITH_TIMEOUT(combo->count(), 6, 30000);
    combo->setCurrentIndex(3);
    QVERIFY(QMetaObject::invokeMethod(combo, "activated", Qt::DirectConnection, Q_ARG(int, 3)));
    bool selected = false;
    p.waitForValue(instance + ".MappedTargetProfile.Index", [](const TarnVArray& v, int) { return v.value(0) == 3; },
                   30000, &selected);
    QVERIFY(selected);
    QTRY_COMPARE_WITH_TIMEOUT(histogram->shownRow(), 3, 30000);

    showPage(t);
    QTRY_VERIFY_WITH_TIMEOUT(!cell().isEmpty(), 30000);
    QPointer<QLineEdit> editor = windowtest::typeIntoCell(window, t, zone, 0, QStringLiteral("1.5"));
    QVERIFY(editor);
    QTest::keyClick(editor, Qt::Key_Return);
    bool taken = false;
    p.waitForValue(
        instance + ".MappedTargetProfile.Array",
        [&](const TarnVArray& v, int index) {
            const int at = 3 * zones + zone - index;
            return at >= 0 && at < v.size() && v.at(at).toDouble() == 1.5;
        },
        30000, &taken);
    QVERIFY(taken);
    QTRY_COMPARE_WITH_TIMEOUT(cell().toDouble(), 1.5, 30000);

    real.unload();
    QTRY_VERIFY_WITH_TIMEOUT(t->toolTip().startsWith(QLatin1String("***")), 30000);
    QVERIFY(real.load());
    QTRY_VERIFY_WITH_TIMEOUT(!t->toolTip().startsWith(QLatin1String("***")) &&
                                 !combo->toolTip().startsWith(QLatin1String("***")) &&
                                 !histogram->toolTip().startsWith(QLatin1String("***")),
                             30000);
    QTRY_COMPARE_WITH_TIMEOUT(combo->currentIndex(), 3, 30000);
    QTRY_COMPARE_WITH_TIMEOUT(histogram->shownRow(), 3, 30000);
    QTRY_COMPARE_WITH_TIMEOUT(cell().toDouble(), 1.5, 30000);

    // Another row chosen: the table shows that row, in which the zone was never edited.
    showPage(combo);
    combo->setCurrentIndex(0);
    QVERIFY(QMetaObject::invokeMethod(combo, "activated", Qt::DirectConnection, Q_ARG(int, 0)));
    QTRY_COMPARE_WITH_TIMEOUT(histogram->shownRow(), 0, 30000);
    QTRY_COMPARE_WITH_TIMEOUT(cell().toDouble(), 0.0, 30000);
    QVERIFY(!cell().isEmpty());
}

void TestCdOperationCdControl::outsideWriteIntoAShownStatus_data()
{
    QTest::addColumn<QString>("publication");
    QTest::addColumn<QString>("object");
    QTest::newRow("actuator link") << ".Actuator.Link.StatusOK" << "tarnCheckBoxActuatorLinkHeartBeat";
    QTest::newRow("scanner link") << ".Scanner.Link.StatusOK" << "tarnCheckBoxScannerLinkHeartBeat";
}

// A link state, which the CD control alone states, written from outside with the other value:
// the control keeps its own, and the check box goes on showing it.
void TestCdOperationCdControl::outsideWriteIntoAShownStatus()
{
    QFETCH(QString, publication);
    QFETCH(QString, object);
    auto* box = w->findChild<QCheckBox*>(object);
    QVERIFY(box);
    showPage(box);
    const QString name = kInstance + publication;
    QTRY_VERIFY_WITH_TIMEOUT(!box->toolTip().startsWith(QLatin1String("***")), 30000);
    tarl::PLUGINID pid = -1;
    tarl::TARNID eid = -1;
    tarl::UserDataProperty property;
    QVERIFY(cd->getPublicationInfo(name, pid, eid, property));
    tarl::Publication* target = cd->getAndLockPublication(eid);
    QVERIFY(target);
    QVariant held;
    QCOMPARE(target->RequestData(held, 0), 1);
    const QVariant marker(QStringLiteral("after the write"));
    bool handled = false;
    QObject context;
    const auto note = [&](const TarnVArray&, int, const QVariant& userData) { handled |= userData == marker; };
    connect(target, &tarl::Publication::RequestedUpdateCompleted, &context, note);
    connect(target, &tarl::Publication::RequestedUpdateRejected, &context, note);
    target->unlock();
    QTRY_COMPARE_WITH_TIMEOUT(box->isChecked(), held.toBool(), 30000);
    const QVariant written(!held.toBool());
    QVERIFY(gui->platform().requestUpdate(name, TarnVArray{written}, 0));
    QVERIFY(gui->platform().requestUpdate(name, TarnVArray{written}, 0, marker));
    QTRY_VERIFY_WITH_TIMEOUT(handled, 30000);
    target = cd->getAndLockPublication(eid);
    QVERIFY(target);
    QVariant after;
    QCOMPARE(target->RequestData(after, 0), 1);
    target->unlock();
    QCOMPARE(after.toBool(), held.toBool());
    QCoreApplication::processEvents();
    QCOMPARE(box->isChecked(), held.toBool());
}

// The actuator type and flow-ratio mode stored by one run of the CD control decide which boxes
// the Overview shows on the next, in the window left open while the control was away.
void TestCdOperationCdControl::actuatorTypeStoredForTheNextRun()
{
    auto& p = gui->platform();
    windowtest::CdControlInstance real(p, QStringLiteral("cdtype"));
    const QString& instance = real.instance;
    QVERIFY(real.load());
    QVERIFY(p.waitForPublication(instance + ".CdControl.ActuatorType"));
    QWidget* window = gui->openWindow(QStringLiteral("cdoperationgui"), instance);
    QVERIFY(window);
    auto closeWindow = windowtest::closedAtEnd(window);
    const char* boxes[] = {"tarnGroupBoxProfileMixing", "tarnGroupBoxDilutionPVs", "tarnGroupBoxPressureDifference",
                           "tarnGroupBoxMachineFlowRatio"};
    const auto shown = [&] {
        QString s;
        for (const char* name : boxes) {
            QWidget* box = window->findChild<QWidget*>(QLatin1String(name));
            s += box ? (box->isHidden() ? QLatin1Char('-') : QLatin1Char('+')) : QLatin1Char('?');
        }
        return s;
    };
    auto* mixing = window->findChild<QWidget*>(QStringLiteral("tarnGroupBoxProfileMixing"));
    QVERIFY(mixing);
    QTRY_VERIFY_WITH_TIMEOUT(!mixing->toolTip().startsWith(QLatin1String("***")), 30000);
    // The type the control starts with: a slice lip headbox.
    QTRY_COMPARE_WITH_TIMEOUT(shown().left(2), QStringLiteral("+-"), 30000);

    QVERIFY(p.requestUpdate(instance + ".Machine.FlowRatio.CalcMode", TarnVArray{2}, 0));
    QVERIFY(p.requestUpdate(instance + ".CdControl.ActuatorType", TarnVArray{5}, 0));
    bool stored = false;
    p.waitForValue(instance + ".CdControl.ActuatorType", [](const TarnVArray& v, int) { return v.value(0) == 5; },
                   30000, &stored);
    QVERIFY(stored);
    real.unload();
    QTRY_VERIFY_WITH_TIMEOUT(mixing->toolTip().startsWith(QLatin1String("***")), 30000);

    QVERIFY(real.load());
    QTRY_VERIFY_WITH_TIMEOUT(!mixing->toolTip().startsWith(QLatin1String("***")), 30000);
    QTRY_COMPARE_WITH_TIMEOUT(shown(), QStringLiteral("++-+"), 30000);
    QVERIFY(p.requestUpdate(instance + ".Machine.FlowRatio.CalcMode", TarnVArray{0}, 0));
    QTRY_COMPARE_WITH_TIMEOUT(shown(), QStringLiteral("+++-"), 30000);
}

// Rows 1 and 3 of the target profiles given a target each, row 3 chosen by another station and
// cleared with the button: row 3 reads 0 on both pages while row 1 keeps its target, which is
// spread onto the databoxes again once row 1 is selected; the next run starts on row 1 so.
void TestCdOperationCdControl::clearedTargetRowAmongEditedRows()
{
    auto& p = gui->platform();
    windowtest::CdControlInstance real(p, QStringLiteral("cdclearrow"));
    const QString& instance = real.instance;
    QVERIFY(real.load());
    QVERIFY(p.waitForPublication(instance + ".MappedTargetProfile.Array"));
    QVERIFY(p.waitForPublication(instance + ".CdControl.TargetProfile.Array"));
    QWidget* window = gui->openWindow(QStringLiteral("cdoperationgui"), instance);
    QVERIFY(window);
    auto closeWindow = windowtest::closedAtEnd(window);
    auto* combo = window->findChild<QComboBox*>(QStringLiteral("tarnComboBoxMappedTargetProfileIndex"));
    auto* t = window->findChild<QTableWidget*>(QStringLiteral("tarnTableMappedTargetProfileArray"));
    auto* histogram = window->findChild<TarnHistogramWidget*>(QStringLiteral("tarnHistogramMappedTargetProfileArray"));
    auto* clear = window->findChild<QPushButton*>(QStringLiteral("tarnPushButtonClearTargetProfile"));
    auto* databoxes = window->findChild<QTableWidget*>(QStringLiteral("tarnTableCdControlTargetProfileArray"));
    QVERIFY(combo && t && histogram && clear && databoxes);
    const int zones = 10;
    const int zone = 4;
    const auto cell = [&] {
        return t->rowCount() == zones && t->item(zone, 0) ? t->item(zone, 0)->text() : QString();
    };
    // The largest databox target shown, or -1 while the table holds none.
    const auto databoxPeak = [&] {
        double peak = -1.0;
        for (int r = 0; r < databoxes->rowCount(); ++r)
            if (QTableWidgetItem* i = databoxes->item(r, 0); i && !i->text().isEmpty())
                peak = std::max(peak, std::fabs(i->text().toDouble()));
        return databoxes->rowCount() > 1 ? peak : -1.0;
    };
    bool ok = false;
    const auto selectByAnotherStation = [&](int row) {
        QVERIFY(p.requestUpdate(instance + ".MappedTargetProfile.Index", TarnVArray{row}, 0));
        p.waitForValue(instance + ".MappedTargetProfile.Index",
                       [row](const TarnVArray& v, int) { return v.value(0) == row; }, 30000, &ok);
        QVERIFY(ok);
        QTRY_COMPARE_WITH_TIMEOUT(histogram->shownRow(), row, 30000);
        QTRY_COMPARE_WITH_TIMEOUT(combo->currentIndex(), row, 30000);
    };
    const auto enterTarget = [&](const QString& text) {
        showPage(t);
        QTRY_VERIFY_WITH_TIMEOUT(!cell().isEmpty(), 30000);
        QPointer<QLineEdit> editor = windowtest::typeIntoCell(window, t, zone, 0, text);
        QVERIFY(editor);
        QTest::keyClick(editor, Qt::Key_Return);
    };
    const auto targetIs = [&](int row, double value) {
        p.waitForValue(
            instance + ".MappedTargetProfile.Array",
            [&](const TarnVArray& v, int index) {
                const int at = row * zones + zone - index;
                return at >= 0 && at < v.size() && v.at(at).toDouble() == value;
            },
            30000, &ok);
        return ok;
    };

    QTRY_COMPARE_WITH_TIMEOUT(combo->count(), 6, 30000);
    selectByAnotherStation(1);
    enterTarget(QStringLiteral("2.5"));
    QVERIFY(targetIs(1, 2.5));
    QTRY_VERIFY_WITH_TIMEOUT(databoxPeak() > 0.5, 30000);
    selectByAnotherStation(3);
    QTRY_COMPARE_WITH_TIMEOUT(cell().toDouble(), 0.0, 30000);
    enterTarget(QStringLiteral("-1.5"));
    QVERIFY(targetIs(3, -1.5));
    QTRY_COMPARE_WITH_TIMEOUT(cell().toDouble(), -1.5, 30000);

    showPage(clear);
    QTest::mouseClick(clear, Qt::LeftButton);
    QVERIFY(targetIs(3, 0.0));
    QVERIFY(targetIs(1, 2.5));
    showPage(t);
    QTRY_COMPARE_WITH_TIMEOUT(cell().toDouble(), 0.0, 30000);
    QVERIFY(!cell().isEmpty());
    QTRY_COMPARE_WITH_TIMEOUT(databoxPeak(), 0.0, 30000);

    // Row 1 chosen in this window again: its target is the one in force.
    showPage(combo);
    combo->setCurrentIndex(1);
    QVERIFY(QMetaObject::invokeMethod(combo, "activated", Qt::DirectConnection, Q_ARG(int, 1)));
    p.waitForValue(instance + ".MappedTargetProfile.Index", [](const TarnVArray& v, int) { return v.value(0) == 1; },
                   30000, &ok);
    QVERIFY(ok);
    QTRY_COMPARE_WITH_TIMEOUT(histogram->shownRow(), 1, 30000);
    QTRY_COMPARE_WITH_TIMEOUT(cell().toDouble(), 2.5, 30000);
    QTRY_VERIFY_WITH_TIMEOUT(databoxPeak() > 0.5, 30000);
    const double peak = databoxPeak();

    real.unload();
    QTRY_VERIFY_WITH_TIMEOUT(t->toolTip().startsWith(QLatin1String("***")), 30000);
    QVERIFY(real.load());
    QTRY_VERIFY_WITH_TIMEOUT(!t->toolTip().startsWith(QLatin1String("***")) &&
                                 !databoxes->toolTip().startsWith(QLatin1String("***")),
                             30000);
    QTRY_COMPARE_WITH_TIMEOUT(combo->currentIndex(), 1, 30000);
    QTRY_COMPARE_WITH_TIMEOUT(cell().toDouble(), 2.5, 30000);
    QVERIFY(targetIs(3, 0.0));
    QTRY_COMPARE_WITH_TIMEOUT(databoxPeak(), peak, 30000);
}

// A scanned profile sampled into row 2 of the target profiles, chosen in this window: row 2 holds
// the mapped profile's deviations from its average, row 0 stays empty, and the table, the
// histogram and the next run show row 2 so.
void TestCdOperationCdControl::sampledTargetRowThroughARestart()
{
    auto& p = gui->platform();
    windowtest::CdControlInstance real(p, QStringLiteral("cdsamplerow"));
    const QString& instance = real.instance;
    QVERIFY(real.load());
    QVERIFY(p.waitForPublication(instance + ".MappedTargetProfile.Array"));
    QWidget* window = gui->openWindow(QStringLiteral("cdoperationgui"), instance);
    QVERIFY(window);
    auto closeWindow = windowtest::closedAtEnd(window);
    auto* combo = window->findChild<QComboBox*>(QStringLiteral("tarnComboBoxMappedTargetProfileIndex"));
    auto* t = window->findChild<QTableWidget*>(QStringLiteral("tarnTableMappedTargetProfileArray"));
    auto* histogram = window->findChild<TarnHistogramWidget*>(QStringLiteral("tarnHistogramMappedTargetProfileArray"));
    auto* mapped = window->findChild<TarnHistogramWidget*>(QStringLiteral("tarnHistogramMappedProfileArray"));
    auto* sample = window->findChild<QPushButton*>(QStringLiteral("tarnPushButtonSampleTargetProfile"));
    QVERIFY(combo && t && histogram && mapped && sample);
    const int zones = 10;
    bool ok = false;

    // Scans until the mapped profile is shown, then no more, so that it stands still.
    QVERIFY(p.requestUpdate(instance + ".Simulation.ScannerCycleTime", TarnVArray{0.05}, 0));
    auto stopScanning =
        qScopeGuard([&] { p.requestUpdate(instance + ".Simulation.ScannerCycleTime", TarnVArray{0.0}, 0); });
    const auto anyNonZero = [](const TarnHistogramWidget::Series& values) {
        return std::any_of(values.begin(), values.end(), [](double v) { return v != 0.0; });
    };
    QTRY_VERIFY_WITH_TIMEOUT(anyNonZero(mapped->seriesValues(0)), 30000);
    QVERIFY(p.requestUpdate(instance + ".Simulation.ScannerCycleTime", TarnVArray{0.0}, 0));
    p.waitForValue(instance + ".Simulation.ScannerCycleTime", [](const TarnVArray& v, int) { return v.value(0) == 0.0; },
                   30000, &ok);
    QVERIFY(ok);
    QVERIFY(std::isfinite(mapped->baseline()));

    showPage(combo);
    QTRY_COMPARE_WITH_TIMEOUT(combo->count(), 6, 30000);
    combo->setCurrentIndex(2);
    QVERIFY(QMetaObject::invokeMethod(combo, "activated", Qt::DirectConnection, Q_ARG(int, 2)));
    p.waitForValue(instance + ".MappedTargetProfile.Index", [](const TarnVArray& v, int) { return v.value(0) == 2; },
                   30000, &ok);
    QVERIFY(ok);
    QTRY_COMPARE_WITH_TIMEOUT(histogram->shownRow(), 2, 30000);
    QTest::mouseClick(sample, Qt::LeftButton);
    // Seen whole, or as the row published after the watch began.
    TarnVArray table;
    for (int i = 0; i < 6 * zones; ++i)
        table.append(0.0);
    p.waitForValue(
        instance + ".MappedTargetProfile.Array",
        [&](const TarnVArray& v, int index) {
            for (int i = 0; i < v.size() && index + i < table.size(); ++i)
                table[index + i] = v.at(i);
            for (int z = 0; z < zones; ++z)
                if (table.at(2 * zones + z).toDouble() != 0.0)
                    return true;
            return false;
        },
        30000, &ok);
    QVERIFY2(ok, "nothing sampled into row 2");
    QStringList sampled;
    for (int z = 0; z < zones; ++z) {
        QVERIFY(std::isfinite(table.at(2 * zones + z).toDouble()));
        QCOMPARE(table.at(z).toDouble(), 0.0);
        sampled << QString::number(table.at(2 * zones + z).toDouble());
    }
    const auto shownRow = [&] {
        QStringList cells;
        for (int z = 0; z < t->rowCount(); ++z)
            cells << (t->item(z, 0) ? QString::number(t->item(z, 0)->text().toDouble()) : QStringLiteral("-"));
        return cells;
    };
    const auto drawnRow = [&] {
        // The series holds every row; the bars are those of the row shown.
        QStringList bars;
        const auto& values = histogram->seriesValues(0);
        for (int z = 0; z < zones && histogram->shownRow() * zones + z < values.size(); ++z)
            bars << QString::number(values.at(histogram->shownRow() * zones + z));
        return bars;
    };
    QTRY_COMPARE_WITH_TIMEOUT(drawnRow(), sampled, 30000);
    showPage(t);
    QTRY_VERIFY_WITH_TIMEOUT(shownRow().size() == zones, 30000);
    // The table shows what the control holds, to the digits it shows.
    for (int z = 0; z < zones; ++z)
        QTRY_VERIFY2_WITH_TIMEOUT(std::fabs(shownRow().at(z).toDouble() - sampled.at(z).toDouble()) < 1e-3,
                                  qPrintable(QString::number(z)), 30000);
    const QStringList beforeRestart = shownRow();

    stopScanning.dismiss();
    real.unload();
    QTRY_VERIFY_WITH_TIMEOUT(t->toolTip().startsWith(QLatin1String("***")), 30000);
    QVERIFY(real.load());
    QTRY_VERIFY_WITH_TIMEOUT(!t->toolTip().startsWith(QLatin1String("***")) &&
                                 !histogram->toolTip().startsWith(QLatin1String("***")),
                             30000);
    QTRY_COMPARE_WITH_TIMEOUT(combo->currentIndex(), 2, 30000);
    QTRY_COMPARE_WITH_TIMEOUT(histogram->shownRow(), 2, 30000);
    QTRY_COMPARE_WITH_TIMEOUT(drawnRow(), sampled, 30000);
    QTRY_COMPARE_WITH_TIMEOUT(shownRow(), beforeRestart, 30000);
}

// Two operation windows on one CD control: a target row chosen in one shows in both, a target
// entered in the other too. The first window closed, the second goes on following the control
// and its name typed for the row selected by another station lands at that row.
void TestCdOperationCdControl::twoWindowsOnOneControl()
{
    auto& p = gui->platform();
    windowtest::CdControlInstance real(p, QStringLiteral("cdtwowindows"));
    const QString& instance = real.instance;
    QVERIFY(real.load());
    QVERIFY(p.waitForPublication(instance + ".MappedTargetProfile.Texts"));
    QPointer<QWidget> first = gui->openWindow(QStringLiteral("cdoperationgui"), instance);
    QPointer<QWidget> second = gui->openWindow(QStringLiteral("cdoperationgui"), instance);
    QVERIFY(first && second && first != second);
    auto closeWindows = windowtest::closedAtEnd(first, second);
    const int zones = 10;
    const int zone = 6;
    const auto combo = [](QWidget* window) {
        return window->findChild<QComboBox*>(QStringLiteral("tarnComboBoxMappedTargetProfileIndex"));
    };
    const auto cell = [&](QWidget* window) {
        auto* t = window->findChild<QTableWidget*>(QStringLiteral("tarnTableMappedTargetProfileArray"));
        return t->rowCount() == zones && t->item(zone, 0) ? t->item(zone, 0)->text() : QString();
    };
    const auto shownRow = [](QWidget* window) {
        return window->findChild<TarnHistogramWidget*>(QStringLiteral("tarnHistogramMappedTargetProfileArray"))
            ->shownRow();
    };
    for (QWidget* window : {first.data(), second.data()}) {
        showPage(combo(window));
        QTRY_COMPARE_WITH_TIMEOUT(combo(window)->count(), 6, 30000);
    }
    combo(first)->setCurrentIndex(3);
    QVERIFY(QMetaObject::invokeMethod(combo(first), "activated", Qt::DirectConnection, Q_ARG(int, 3)));
    for (QWidget* window : {first.data(), second.data()}) {
        QTRY_COMPARE_WITH_TIMEOUT(combo(window)->currentIndex(), 3, 30000);
        QTRY_COMPARE_WITH_TIMEOUT(shownRow(window), 3, 30000);
    }

    auto* t = second->findChild<QTableWidget*>(QStringLiteral("tarnTableMappedTargetProfileArray"));
    showPage(t);
    QTRY_VERIFY_WITH_TIMEOUT(!cell(second).isEmpty(), 30000);
    t->setCurrentCell(zone, 0);
    t->item(zone, 0)->setText(QStringLiteral("0.8"));
    bool ok = false;
    p.waitForValue(
        instance + ".MappedTargetProfile.Array",
        [&](const TarnVArray& v, int index) {
            const int at = 3 * zones + zone - index;
            return at >= 0 && at < v.size() && v.at(at).toDouble() == 0.8;
        },
        30000, &ok);
    QVERIFY(ok);
    QTRY_COMPARE_WITH_TIMEOUT(cell(first).toDouble(), 0.8, 30000);
    QTRY_COMPARE_WITH_TIMEOUT(cell(second).toDouble(), 0.8, 30000);

    first->close();
    GuiHarness::flushDeferredDeletes();
    QTRY_VERIFY_WITH_TIMEOUT(first.isNull(), 30000);
    QVERIFY(second);
    QVERIFY(p.requestUpdate(instance + ".MappedTargetProfile.Index", TarnVArray{4}, 0));
    QTRY_COMPARE_WITH_TIMEOUT(combo(second)->currentIndex(), 4, 30000);
    QTRY_COMPARE_WITH_TIMEOUT(shownRow(second), 4, 30000);
    QTRY_COMPARE_WITH_TIMEOUT(cell(second).toDouble(), 0.0, 30000);

    QComboBox* box = combo(second);
    showPage(box);
    second->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(second));
    box->setFocus(Qt::OtherFocusReason);
    QTRY_VERIFY_WITH_TIMEOUT(box->hasFocus(), 30000);
    box->lineEdit()->selectAll();
    box->lineEdit()->insert(QStringLiteral("felt 4"));
    second->findChild<QPushButton*>(QStringLiteral("tarnPushButtonSampleTargetProfile"))
        ->setFocus(Qt::OtherFocusReason);
    p.waitForValue(
        instance + ".MappedTargetProfile.Texts",
        [&](const TarnVArray& v, int index) { return 4 >= index && 4 - index < v.size() && v.at(4 - index) == "felt 4"; },
        30000, &ok);
    QVERIFY(ok);
    // A fresh watch sees the whole array first: the name of row 3 is untouched.
    const TarnVArray texts = p.waitForValue(
        instance + ".MappedTargetProfile.Texts", [](const TarnVArray& v, int index) { return index == 0 && v.size() == 6; },
        30000, &ok);
    QVERIFY(ok);
    QCOMPARE(texts.at(4).toString(), QStringLiteral("felt 4"));
    QCOMPARE(texts.at(3).toString(), QStringLiteral("Target Profile #3"));
    QTRY_COMPARE_WITH_TIMEOUT(box->itemText(4), QStringLiteral("felt 4"), 30000);
}

// A reel is under way with scans when the CD control goes: it closes that reel on its way out.
// Back on its store, both reel tables of the still open window show that reel once, on top of
// the reel ended by hand before, and the next reel counts its own scans from 1; its turnup puts
// it on top of both.
void TestCdOperationCdControl::reelsThroughARestartOfTheCdControl()
{
    auto& p = gui->platform();
    windowtest::CdControlInstance real(p, QStringLiteral("cdreelrestart"));
    const QString& instance = real.instance;
    real.stopScansAtEnd = true;
    QVERIFY(real.load());
    QVERIFY(p.waitForPublication(instance + ".MappedProfile.History2D"));
    QWidget* window = gui->openWindow(QStringLiteral("cdoperationgui"), instance);
    QVERIFY(window);
    auto closeWindow = windowtest::closedAtEnd(window);
    auto table = [&](const char* name) { return window->findChild<QTableWidget*>(QLatin1String(name)); };
    const auto number = [](QTableWidget* t, int row, int column) {
        QTableWidgetItem* cell = t && t->rowCount() > row ? t->item(row, column) : nullptr;
        return cell ? cell->text().toDouble() : -1.0;
    };
    QTableWidget* current[] = {table("StatisticsScannerProfileScan"), table("StatisticsMappedProfileScan")};
    QTableWidget* reels[] = {table("tarnTableStatisticsScannerProfileReel"),
                             table("tarnTableStatisticsMappedProfileReel_2")};
    auto* button = window->findChild<QPushButton*>(QStringLiteral("tarnPushButtonStatisticsMappedProfileReelTurnup"));
    QVERIFY(current[0] && current[1] && reels[0] && reels[1] && button);
    showPage(button);
    QTRY_VERIFY_WITH_TIMEOUT(!button->toolTip().startsWith(QLatin1String("***")), 30000);
    const auto scanning = [&](double cycle) {
        if (!p.requestUpdate(instance + ".Simulation.ScannerCycleTime", TarnVArray{cycle}, 0))
            return false;
        bool taken = false;
        p.waitForValue(instance + ".Simulation.ScannerCycleTime",
                       [cycle](const TarnVArray& v, int) { return v.value(0).toDouble() == cycle; }, 30000, &taken);
        return taken;
    };
    // Scans of a reel under way, shown by both tables of the current reel; scanning stops so that
    // the reel shown is the one that ends next.
    const auto scansOfAReel = [&](double notThisReel) {
        if (!scanning(0.05))
            return -1.0;
        for (QTableWidget* t : current)
            if (!QTest::qWaitFor([&] { return number(t, 0, 0) != notThisReel && number(t, 0, 1) >= 3; }, 30000))
                return -1.0;
        if (!scanning(0.0))
            return -1.0;
        return number(current[1], 0, 0);
    };

    QVERIFY(p.requestUpdate(instance + ".Machine.ReelMinScans", TarnVArray{1}, 0));
    const double first = scansOfAReel(-1.0);
    QVERIFY(first >= 1);
    QTest::mouseClick(button, Qt::LeftButton);
    for (QTableWidget* t : reels)
        QTRY_COMPARE_WITH_TIMEOUT(number(t, 0, 0), first, 30000);

    const double second = scansOfAReel(first);
    QVERIFY(second > first);
    // What the window shows once the reel has settled: the reel's row, scans included.
    QList<double> secondScans;
    for (QTableWidget* t : current) {
        QTRY_COMPARE_WITH_TIMEOUT(number(t, 0, 0), second, 30000);
        secondScans << number(t, 0, 1);
    }
    real.unload();
    QTRY_VERIFY_WITH_TIMEOUT(button->toolTip().startsWith(QLatin1String("***")), 30000);

    QVERIFY(real.load());
    QVERIFY(p.waitForPublication(instance + ".MappedProfile.History2D"));
    QTRY_VERIFY_WITH_TIMEOUT(!button->toolTip().startsWith(QLatin1String("***")), 30000);
    for (int i = 0; i < 2; ++i) {
        QTableWidget* t = reels[i];
        QTRY_VERIFY_WITH_TIMEOUT(!t->toolTip().startsWith(QLatin1String("***")), 30000);
        QCOMPARE(t->rowCount(), 30);
        QTRY_COMPARE_WITH_TIMEOUT(number(t, 0, 0), second, 30000);
        QVERIFY2(number(t, 0, 1) >= secondScans.at(i), qPrintable(t->objectName()));
        QCOMPARE(number(t, 1, 0), first);
        QCOMPARE(number(t, 2, 0), 0.0);
    }

    // The next reel is one of its own: its scans count from 1, and a turnup puts it on top once.
    const double third = scansOfAReel(second);
    QVERIFY2(third > second, qPrintable(QString::number(third)));
    QTest::mouseClick(button, Qt::LeftButton);
    for (int i = 0; i < 2; ++i) {
        QTableWidget* t = reels[i];
        QTRY_COMPARE_WITH_TIMEOUT(number(t, 0, 0), third, 30000);
        QCOMPARE(number(t, 0, 1), number(current[i], 0, 1));
        QCOMPARE(number(t, 1, 0), second);
        QCOMPARE(number(t, 2, 0), first);
        QCOMPARE(number(t, 3, 0), 0.0);
    }
}

// Scans come fast and every reel ends at its most scans, which the operator changes while the
// reels run: every reel enters both reel tables once, with the scans it had, the numbers
// following on; the colour maps keep their 300 rows and mark every reel change with an empty row.
void TestCdOperationCdControl::reelsEndedByTheirMostScansWhileTheMapsRun()
{
    auto& p = gui->platform();
    windowtest::CdControlInstance real(p, QStringLiteral("cdreelmost"));
    const QString& instance = real.instance;
    QVERIFY(real.load());
    auto unload = qScopeGuard([&] {
        p.requestUpdate(instance + ".Simulation.ScannerCycleTime", TarnVArray{0.0}, 0);
        real.unload();
    });
    QVERIFY(p.waitForPublication(instance + ".MappedProfile.History2D"));
    QWidget* window = gui->openWindow(QStringLiteral("cdoperationgui"), instance);
    QVERIFY(window);
    auto closeWindow = windowtest::closedAtEnd(window);
    auto table = [&](const char* name) { return window->findChild<QTableWidget*>(QLatin1String(name)); };
    const auto number = [](QTableWidget* t, int row, int column) {
        QTableWidgetItem* cell = t && t->rowCount() > row ? t->item(row, column) : nullptr;
        return cell ? cell->text().toDouble() : -1.0;
    };
    QTableWidget* reels[] = {table("tarnTableStatisticsScannerProfileReel"),
                             table("tarnTableStatisticsMappedProfileReel_2")};
    auto* mapped = window->findChild<TarnColorMapWidget*>(QStringLiteral("tarnColorMapMappedProfileHistory"));
    auto* modes = window->findChild<TarnColorMapWidget*>(QStringLiteral("tarnColorMapActuatorModeHistory"));
    QVERIFY(reels[0] && reels[1] && mapped && modes);
    showPage(reels[1]);
    const auto set = [&](const char* relative, const QVariant& value) {
        if (!p.requestUpdate(instance + QLatin1String(relative), TarnVArray{value}, 0))
            return false;
        bool taken = false;
        p.waitForValue(instance + QLatin1String(relative),
                       [&](const TarnVArray& v, int) { return v.value(0).toDouble() == value.toDouble(); }, 30000,
                       &taken);
        return taken;
    };
    QVERIFY(set(".Machine.ReelMinScans", 1));
    QVERIFY(set(".Machine.ReelMaxScans", 3));
    QVERIFY(set(".Simulation.ScannerCycleTime", 0.05));
    // Reels of three scans each, one below the other.
    for (QTableWidget* t : reels)
        QTRY_VERIFY_WITH_TIMEOUT(number(t, 3, 1) == 3, 30000);
    QVERIFY(set(".Machine.ReelMaxScans", 5));
    for (QTableWidget* t : reels)
        QTRY_VERIFY_WITH_TIMEOUT(number(t, 0, 1) == 5 && number(t, 1, 1) == 5, 30000);
    QVERIFY(set(".Simulation.ScannerCycleTime", 0.0));
    QTRY_VERIFY_WITH_TIMEOUT(number(reels[0], 0, 0) == number(reels[1], 0, 0), 30000);

    for (QTableWidget* t : reels) {
        QCOMPARE(t->rowCount(), 30);
        int filled = 0;
        while (filled < 30 && number(t, filled, 0) > 0)
            ++filled;
        QVERIFY2(filled >= 5, qPrintable(t->objectName()));
        bool longer = true;
        for (int r = 0; r < filled; ++r) {
            const double scans = number(t, r, 1);
            // The newest reels are the longer ones; no reel is cut short or entered twice.
            QVERIFY2(scans == 3 || (longer && scans == 5),
                     qPrintable(QStringLiteral("%1 row %2: %3 scans").arg(t->objectName()).arg(r).arg(scans)));
            longer = longer && scans == 5;
            if (r > 0)
                QCOMPARE(number(t, r, 0), number(t, r - 1, 0) - 1);
        }
        for (int r = filled; r < 30; ++r)
            QCOMPARE(number(t, r, 0), 0.0);
    }
    // Each map marks a reel change with a row that holds no data in its first cell and zeros
    // beside it; the runs of scans between the marks are the reels of the reel table, newest first.
    const auto marks = [](TarnColorMapWidget* map) {
        const TarnColorMapWidget::Matrix& m = map->matrixValues();
        const int columns = map->matrixColumns();
        QList<int> rows;
        for (int r = 0; r < map->matrixRows(); ++r) {
            bool mark = !std::isfinite(m[r * columns]);
            for (int c = 1; c < columns; ++c) {
                if (!std::isfinite(m[r * columns + c]))
                    return QList<int>{-1, r, c};
                mark = mark && m[r * columns + c] == 0.0;
            }
            if (!std::isfinite(m[r * columns]) && !mark)
                return QList<int>{-2, r};
            if (mark)
                rows << r;
        }
        return rows;
    };
    const auto runs = [&](TarnColorMapWidget* map) {
        const QList<int> rows = marks(map);
        QList<double> scans;
        for (int i = 0; i + 1 < rows.size(); ++i)
            scans << rows.at(i + 1) - rows.at(i) - 1;
        return rows.value(0) < 0 ? QList<double>{-1} : scans;
    };
    QList<double> ended;
    for (int r = 0; r < 30 && number(reels[1], r, 0) > 0; ++r)
        ended << number(reels[1], r, 1);
    for (TarnColorMapWidget* map : {mapped, modes}) {
        QCOMPARE(map->matrixRows(), 300);
        QCOMPARE(map->matrixValues().size(), 300 * map->matrixColumns());
        QTRY_VERIFY_WITH_TIMEOUT(runs(map).size() >= 4 && runs(map) == ended.mid(0, runs(map).size()), 30000);
    }
}

// Log lines come from the tuning window's initialisations of the simulation and from a restart of
// the CD control while the operation window shows the alarm history: each new line is shown once
// on top, the lines shown before move down by as many rows, intact, and the table keeps 480 rows.
void TestCdOperationCdControl::alarmHistoryWrittenFromTheTuningWindowThroughARestart()
{
    auto& p = gui->platform();
    windowtest::CdControlInstance real(p, QStringLiteral("cdalarmstory"));
    const QString& instance = real.instance;
    real.stopScansAtEnd = true;
    QVERIFY(real.start());
    QPointer<QWidget> window = gui->openWindow(QStringLiteral("cdoperationgui"), instance);
    QPointer<QWidget> tuning = gui->openWindow(QStringLiteral("cdtuninggui"), instance);
    QVERIFY(window && tuning);
    auto closeWindows = windowtest::closedAtEnd(window, tuning);
    auto* history = window->findChild<QTableWidget*>(QStringLiteral("tarnTableAlarmHistory"));
    auto* init = tuning->findChild<QPushButton*>(QStringLiteral("tarnPushButtonInitializeSimulation"));
    QVERIFY(history && init);
    showPage(history);
    const auto lines = [history] {
        QStringList texts;
        for (int r = 0; r < history->rowCount(); ++r)
            texts << (history->item(r, 0) ? history->item(r, 0)->text() : QString());
        return texts;
    };
    // The lines shown before, moved down below the new ones, intact; the new ones all contain
    // one of the texts expected, each text as often as it was logged.
    const auto shifted = [&](const QStringList& before, const QStringList& added) {
        const QStringList now = lines();
        if (now.size() != 480)
            return false;
        const int k = added.size();
        for (int r = 0; r < k; ++r)
            if (!now.at(r).contains(added.at(r)))
                return false;
        return now.mid(k) == before.mid(0, 480 - k);
    };
    QTRY_VERIFY_WITH_TIMEOUT(history->rowCount() == 480 && lines().at(0).contains(QLatin1String("starting up alarms")),
                             30000);
    // The first initialisation finds the scanner simulation stopped and sets it going; the ones
    // after it find it running. Scanning stops again so that no other line comes in between.
    QVERIFY(p.requestUpdate(instance + ".Simulation.ScannerCycleTime", TarnVArray{0.0}, 0));
    bool ok = false;
    p.waitForValue(instance + ".Simulation.ScannerCycleTime", [](const TarnVArray& v, int) { return v.value(0) == 0.0; },
                   30000, &ok);
    QVERIFY(ok);
    for (int press = 0; press < 3; ++press) {
        const QStringList before = lines();
        QTest::mouseClick(init, Qt::LeftButton);
        QTRY_VERIFY2_WITH_TIMEOUT(shifted(before, {QStringLiteral("*** initializing CD control simulation ***")}),
                                  qPrintable(lines().mid(0, 3).join(QLatin1String(" | "))), 30000);
        QVERIFY(p.requestUpdate(instance + ".Simulation.ScannerCycleTime", TarnVArray{0.0}, 0));
        p.waitForValue(instance + ".Simulation.ScannerCycleTime",
                       [](const TarnVArray& v, int) { return v.value(0) == 0.0; }, 30000, &ok);
        QVERIFY(ok);
    }

    const QStringList before = lines();
    real.unload();
    QTRY_VERIFY_WITH_TIMEOUT(history->toolTip().startsWith(QLatin1String("***")), 30000);
    QVERIFY(real.load());
    QTRY_VERIFY_WITH_TIMEOUT(!history->toolTip().startsWith(QLatin1String("***")), 30000);
    QTRY_VERIFY2_WITH_TIMEOUT(shifted(before, {QStringLiteral("^^^ starting up alarms & logging ^^^"),
                                               QStringLiteral("^^^ shutting down alarms & logging ^^^")}),
                              qPrintable(lines().mid(0, 3).join(QLatin1String(" | "))), 30000);
}

// Two operation windows on one CD control: a reel-turnup button held down in one is shown down
// on both pages of both windows while the reel ends, and let go it is shown up everywhere. The
// hold ends one reel, which both windows show on top of both reel tables.
void TestCdOperationCdControl::turnupHeldInOneOfTwoWindows()
{
    auto& p = gui->platform();
    windowtest::CdControlInstance real(p, QStringLiteral("cdturntwo"));
    const QString& instance = real.instance;
    QVERIFY(real.load());
    auto unload = qScopeGuard([&] {
        p.requestUpdate(instance + ".Simulation.ScannerCycleTime", TarnVArray{0.0}, 0);
        real.unload();
    });
    QVERIFY(p.waitForPublication(instance + ".MappedProfile.History2D"));
    QPointer<QWidget> windows[] = {gui->openWindow(QStringLiteral("cdoperationgui"), instance),
                                   gui->openWindow(QStringLiteral("cdoperationgui"), instance)};
    QVERIFY(windows[0] && windows[1]);
    auto closeWindows = qScopeGuard([&] {
        for (QWidget* w : windows)
            if (w)
                w->close();
        GuiHarness::flushDeferredDeletes();
    });
    const auto buttons = [&](int window) {
        return QList<QPushButton*>{
            windows[window]->findChild<QPushButton*>(QStringLiteral("tarnPushButtonStatisticsScannerProfileReelTurnup")),
            windows[window]->findChild<QPushButton*>(QStringLiteral("tarnPushButtonStatisticsMappedProfileReelTurnup"))};
    };
    const auto downs = [&] {
        QList<bool> d;
        for (int window : {0, 1})
            for (QPushButton* b : buttons(window))
                d << b->isDown();
        return d;
    };
    const auto number = [](QTableWidget* t, int row, int column) {
        QTableWidgetItem* cell = t && t->rowCount() > row ? t->item(row, column) : nullptr;
        return cell ? cell->text().toDouble() : -1.0;
    };
    const auto reels = [&](int window) {
        return QList<QTableWidget*>{
            windows[window]->findChild<QTableWidget*>(QStringLiteral("tarnTableStatisticsScannerProfileReel")),
            windows[window]->findChild<QTableWidget*>(QStringLiteral("tarnTableStatisticsMappedProfileReel_2"))};
    };
    auto* current = windows[1]->findChild<QTableWidget*>(QStringLiteral("StatisticsMappedProfileScan"));
    QPushButton* held = buttons(0).at(1);
    for (int window : {0, 1})
        showPage(buttons(window).at(1));
    for (int window : {0, 1})
        for (QPushButton* b : buttons(window))
            QTRY_VERIFY_WITH_TIMEOUT(!b->toolTip().startsWith(QLatin1String("***")), 30000);

    QVERIFY(p.requestUpdate(instance + ".Machine.ReelMinScans", TarnVArray{1}, 0));
    QVERIFY(p.requestUpdate(instance + ".Simulation.ScannerCycleTime", TarnVArray{0.05}, 0));
    QTRY_VERIFY_WITH_TIMEOUT(number(current, 0, 1) >= 2, 30000);
    QVERIFY(p.requestUpdate(instance + ".Simulation.ScannerCycleTime", TarnVArray{0.0}, 0));
    bool ok = false;
    p.waitForValue(instance + ".Simulation.ScannerCycleTime", [](const TarnVArray& v, int) { return v.value(0) == 0.0; },
                   30000, &ok);
    QVERIFY(ok);
    const double reel = number(current, 0, 0);
    QVERIFY(reel >= 1);

    QTest::mousePress(held, Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(downs(), (QList<bool>{true, true, true, true}), 30000);
    for (int window : {0, 1})
        for (QTableWidget* t : reels(window))
            QTRY_COMPARE_WITH_TIMEOUT(number(t, 0, 0), reel, 30000);
    QTest::mouseRelease(held, Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(downs(), (QList<bool>{false, false, false, false}), 30000);
    p.waitForValue(instance + ".Machine.ReelTurnup",
                   [](const TarnVArray& v, int) { return v.value(0).type() == QVariant::Bool && !v.value(0).toBool(); },
                   30000, &ok);
    QVERIFY(ok);
    // One reel ended: the row below it is the empty one of no reel.
    for (int window : {0, 1})
        for (QTableWidget* t : reels(window)) {
            QCOMPARE(number(t, 0, 0), reel);
            QCOMPARE(number(t, 1, 0), 0.0);
        }
}

void TestCdOperationCdControl::zoneModesAndStoredSetsFollowAZoneCountChange_data()
{
    QTest::addColumn<int>("zones");
    QTest::newRow("fewer zones") << 7;
    QTest::newRow("more zones") << 12;
}

// The Mode / Status and Actuator pages stay open while the CD control goes and comes back with
// another zone count: every zone of the new run has its mode box, flag and status, none of the
// last run's is left, the stored set chosen is still the one shown (six rows of the new width),
// and a mode chosen for the last zone reaches that zone.
void TestCdOperationCdControl::zoneModesAndStoredSetsFollowAZoneCountChange()
{
    QFETCH(int, zones);
    auto& p = gui->platform();
    windowtest::CdControlInstance real(p, QStringLiteral("cdmodes%1").arg(zones));
    const QString& instance = real.instance;
    QVERIFY(real.start());
    QWidget* window = gui->openWindow(QStringLiteral("cdoperationgui"), instance);
    QVERIFY(window);
    auto closeWindow = windowtest::closedAtEnd(window);
    auto* modes = window->findChild<QTableWidget*>(QStringLiteral("tarnTableZoneMode"));
    auto* local = window->findChild<QTableWidget*>(QStringLiteral("tarnTableZoneInLocal"));
    auto* status = window->findChild<QTableWidget*>(QStringLiteral("tarnTableZoneStatus"));
    auto* stored = window->findChild<QTableWidget*>(QStringLiteral("tarnTableStoredSetpointsArray"));
    auto* set = window->findChild<QComboBox*>(QStringLiteral("tarnComboBoxStoredSetpointsIndex"));
    auto* bars = window->findChild<TarnHistogramWidget*>(QStringLiteral("tarnHistogramActuatorPositionsArray"));
    QVERIFY(modes && local && status && stored && set && bars);
    showPage(modes);
    bool ok = false;
    const auto held = [&](const char* relative, int element, const QVariant& value) {
        return p.waitForElement(instance + QLatin1String(relative), element, value);
    };
    // Per zone "mode/flag/status", then the stored set's table and bars.
    const auto shown = [&] {
        QStringList rows;
        for (int r = 0; r < modes->rowCount(); ++r) {
            auto* mode = qobject_cast<QComboBox*>(modes->cellWidget(r, 0));
            rows << QStringLiteral("%1/%2/%3")
                        .arg(mode ? mode->currentIndex() : -2)
                        .arg(local->rowCount() > r && local->item(r, 0) ? local->item(r, 0)->text() : QStringLiteral("-"))
                        .arg(status->rowCount() > r && status->item(r, 0) ? status->item(r, 0)->text()
                                                                           : QStringLiteral("-"));
        }
        rows << QStringLiteral("flags %1 states %2").arg(local->rowCount()).arg(status->rowCount());
        rows << QStringLiteral("stored %1 bars %2 row %3")
                    .arg(stored->rowCount())
                    .arg(bars->seriesValues(0).size())
                    .arg(bars->shownRow());
        return rows;
    };
    const auto expected = [](int z, const QMap<int, QString>& special, int row) {
        QStringList rows;
        for (int r = 0; r < z; ++r)
            rows << special.value(r, QStringLiteral("0/false/OK"));
        rows << QStringLiteral("flags %1 states %1").arg(z);
        rows << QStringLiteral("stored %1 bars %2 row %3").arg(z).arg(6 * z).arg(row);
        return rows;
    };
    QTRY_COMPARE_WITH_TIMEOUT(set->count(), 6, 30000);
    QTRY_COMPARE_WITH_TIMEOUT(shown(), expected(10, {}, 0), 30000);

    // The fifth set chosen, zone 2 manual and zone 6 in local.
    set->setCurrentIndex(4);
    QVERIFY(QMetaObject::invokeMethod(set, "activated", Qt::DirectConnection, Q_ARG(int, 4)));
    QVERIFY(held(".Actuator.StoredSetpoint.Index", 0, 4));
    for (const auto& choice : {qMakePair(1, 2), qMakePair(5, 3)}) {
        auto* mode = qobject_cast<QComboBox*>(modes->cellWidget(choice.first, 0));
        QVERIFY(mode);
        mode->setCurrentIndex(choice.second);
        QVERIFY(held(".Actuator.ZoneMode", choice.first, choice.second));
    }
    const QMap<int, QString> chosen{{1, QStringLiteral("2/false/OK")}, {5, QStringLiteral("3/true/ZONE IN LOCAL")}};
    QTRY_COMPARE_WITH_TIMEOUT(shown(), expected(10, chosen, 4), 30000);

    QVERIFY(p.requestUpdate(instance + ".NbrZones", TarnVArray{zones}, 0));
    QVERIFY(held(".NbrZones", 0, zones));
    real.unload();
    QTRY_VERIFY_WITH_TIMEOUT(modes->toolTip().startsWith(QLatin1String("***")), 30000);
    QCOMPARE(shown(), expected(10, chosen, 4));

    QVERIFY(real.load());
    QTRY_VERIFY_WITH_TIMEOUT(!modes->toolTip().startsWith(QLatin1String("***")) &&
                                 !status->toolTip().startsWith(QLatin1String("***")) &&
                                 !bars->toolTip().startsWith(QLatin1String("***")),
                             30000);
    // The zone modes are kept per zone in a row of the new width.
    const TarnVArray kept = p.waitForValue(instance + ".Actuator.ZoneMode",
                                           [&](const TarnVArray& v, int index) { return index == 0 && v.size() == zones; },
                                           30000, &ok);
    QVERIFY(ok);
    QMap<int, QString> after;
    for (int r = 0; r < zones; ++r)
        if (kept.at(r).toInt() != 0)
            after.insert(r, kept.at(r).toInt() == 3 ? QStringLiteral("3/true/ZONE IN LOCAL")
                                                    : QStringLiteral("%1/false/OK").arg(kept.at(r).toInt()));
    QTRY_COMPARE_WITH_TIMEOUT(shown(), expected(zones, after, 4), 30000);
    QCOMPARE(set->currentIndex(), 4);

    // The last zone of the new run.
    auto* last = qobject_cast<QComboBox*>(modes->cellWidget(zones - 1, 0));
    QVERIFY(last);
    last->setCurrentIndex(2);
    QVERIFY(held(".Actuator.ZoneMode", zones - 1, 2));
    after.insert(zones - 1, QStringLiteral("2/false/OK"));
    QTRY_COMPARE_WITH_TIMEOUT(shown(), expected(zones, after, 4), 30000);
    // And a cell of the set shown is written at its zone of the selected row.
    showPage(stored);
    stored->setCurrentCell(zones - 1, 0);
    QTRY_VERIFY_WITH_TIMEOUT(stored->item(zones - 1, 0), 30000);
    stored->item(zones - 1, 0)->setText(QStringLiteral("37"));
    QVERIFY(held(".Actuator.StoredSetpoint.Array", 4 * zones + zones - 1, 37.0));
    QTRY_COMPARE_WITH_TIMEOUT(bars->seriesValues(0).value(4 * zones + zones - 1), 37.0, 30000);
}

// The save button is held while the CD control goes away and let go before it is back: the set
// saved at the press is in the store of the new run, the button is not left pressed there, and
// the next click saves again.
void TestCdOperationCdControl::saveHeldWhileTheCdControlIsAway()
{
    auto& p = gui->platform();
    windowtest::CdControlInstance real(p, QStringLiteral("cdsaveaway"));
    const QString& instance = real.instance;
    QVERIFY(real.start());
    QWidget* window = gui->openWindow(QStringLiteral("cdoperationgui"), instance);
    QVERIFY(window);
    auto closeWindow = windowtest::closedAtEnd(window);
    auto* setpoints = window->findChild<QTableWidget*>(QStringLiteral("tarnTableActuatorSetpointArray_2"));
    auto* stored = window->findChild<QTableWidget*>(QStringLiteral("tarnTableStoredSetpointsArray"));
    auto* set = window->findChild<QComboBox*>(QStringLiteral("tarnComboBoxStoredSetpointsIndex"));
    auto* save = window->findChild<QPushButton*>(QStringLiteral("tarnPushButtonSaveStoredSetpoints"));
    QVERIFY(setpoints && stored && set && save);
    showPage(save);
    const int zones = 10;
    QTRY_COMPARE_WITH_TIMEOUT(setpoints->rowCount(), zones, 30000);
    QTRY_COMPARE_WITH_TIMEOUT(set->count(), 6, 30000);
    bool ok = false;
    const auto held = [&](const char* relative, int element, const QVariant& value) {
        return p.waitForElement(instance + QLatin1String(relative), element, value);
    };
    set->setCurrentIndex(1);
    QVERIFY(QMetaObject::invokeMethod(set, "activated", Qt::DirectConnection, Q_ARG(int, 1)));
    QVERIFY(held(".Actuator.StoredSetpoint.Index", 0, 1));
    for (int zone : {0, 9}) {
        setpoints->setCurrentCell(zone, 0);
        setpoints->item(zone, 0)->setText(QString::number(20 + zone));
        QVERIFY(held(".Actuator.Setpoint.Array", zone, double(20 + zone)));
    }
    QTRY_VERIFY_WITH_TIMEOUT(!firstColumn(setpoints).contains(QString()), 30000);
    const QStringList first = firstColumn(setpoints);

    QTest::mousePress(save, Qt::LeftButton);
    QVERIFY(held(".Actuator.StoredSetpoint.Save", 0, true));
    real.unload();
    QTRY_VERIFY_WITH_TIMEOUT(save->toolTip().startsWith(QLatin1String("***")), 30000);
    QTest::mouseRelease(save, Qt::LeftButton);

    QVERIFY(real.load());
    QTRY_VERIFY_WITH_TIMEOUT(!save->toolTip().startsWith(QLatin1String("***")), 30000);
    QVERIFY(held(".Actuator.StoredSetpoint.Save", 0, false));
    QTRY_VERIFY_WITH_TIMEOUT(!save->isDown(), 30000);
    QTRY_COMPARE_WITH_TIMEOUT(set->currentIndex(), 1, 30000);
    QTRY_COMPARE_WITH_TIMEOUT(firstColumn(stored), first, 30000);
    const TarnVArray all = p.waitForValue(
        instance + ".Actuator.StoredSetpoint.Array",
        [&](const TarnVArray& v, int index) { return index == 0 && v.size() == 6 * zones; }, 30000, &ok);
    QVERIFY(ok);
    for (int k = 0; k < 6 * zones; ++k)
        QVERIFY2(k / zones == 1 ? all.at(k).toString() == first.at(k % zones) || all.at(k).toDouble() == first.at(k % zones).toDouble()
                                : all.at(k).toDouble() == 0.0,
                 qPrintable(QString::number(k)));

    // A new setpoint, and the next click is a press of its own: it saves again.
    QTRY_COMPARE_WITH_TIMEOUT(setpoints->rowCount(), zones, 30000);
    setpoints->setCurrentCell(3, 0);
    QTRY_VERIFY_WITH_TIMEOUT(setpoints->item(3, 0), 30000);
    setpoints->item(3, 0)->setText(QStringLiteral("33.5"));
    QVERIFY(held(".Actuator.Setpoint.Array", 3, 33.5));
    QTest::mouseClick(save, Qt::LeftButton);
    QVERIFY(held(".Actuator.StoredSetpoint.Array", zones + 3, 33.5));
    QTRY_COMPARE_WITH_TIMEOUT(stored->item(3, 0)->text(), QStringLiteral("33.5"), 30000);
    QVERIFY(!save->isDown());
}

// Entries on the Actuator page overtaken by a selection made elsewhere: a zone of the first set
// is being typed into when another plug-in selects the fourth set, whose zone shows the same
// value; later a name is being typed for the fourth set when the sixth is selected, and the CD
// control goes and comes back before the entry is finished. The zone entry is for no element
// of the set now shown and is not written into it; the name goes to the set it was typed over.
void TestCdOperationCdControl::storedSetEntriesOvertakenByAnotherSelection()
{
    auto& p = gui->platform();
    windowtest::CdControlInstance real(p, QStringLiteral("cdovertaken"));
    const QString& instance = real.instance;
    QVERIFY(real.start());
    QWidget* window = gui->openWindow(QStringLiteral("cdoperationgui"), instance);
    QVERIFY(window);
    auto closeWindow = windowtest::closedAtEnd(window);
    auto* stored = window->findChild<QTableWidget*>(QStringLiteral("tarnTableStoredSetpointsArray"));
    auto* set = window->findChild<QComboBox*>(QStringLiteral("tarnComboBoxStoredSetpointsIndex"));
    auto* bars = window->findChild<TarnHistogramWidget*>(QStringLiteral("tarnHistogramActuatorPositionsArray"));
    QVERIFY(stored && set && bars);
    showPage(stored);
    const int zones = 10;
    QTRY_COMPARE_WITH_TIMEOUT(set->count(), 6, 30000);
    QTRY_COMPARE_WITH_TIMEOUT(stored->rowCount(), zones, 30000);
    bool ok = false;
    const auto held = [&](const char* relative, int element, const QVariant& value) {
        return p.waitForElement(instance + QLatin1String(relative), element, value);
    };
    set->setCurrentIndex(1);
    QVERIFY(QMetaObject::invokeMethod(set, "activated", Qt::DirectConnection, Q_ARG(int, 1)));
    QVERIFY(held(".Actuator.StoredSetpoint.Index", 0, 1));
    QTRY_COMPARE_WITH_TIMEOUT(bars->shownRow(), 1, 30000);

    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window));
    QTRY_VERIFY_WITH_TIMEOUT(stored->item(2, 0), 30000);
    stored->setCurrentCell(2, 0);
    stored->editItem(stored->item(2, 0));
    QLineEdit* editor = nullptr;
    QTRY_VERIFY_WITH_TIMEOUT((editor = stored->viewport()->findChild<QLineEdit*>()) != nullptr, 30000);
    editor->selectAll();
    QTest::keyClicks(editor, QStringLiteral("55"));
    QVERIFY(p.requestUpdate(instance + ".Actuator.StoredSetpoint.Index", TarnVArray{3}, 0));
    QTRY_COMPARE_WITH_TIMEOUT(bars->shownRow(), 3, 30000);
    // Both sets hold 0 in that zone: the cell shows the same text for the set now selected.
    QCOMPARE(editor->text(), QStringLiteral("0"));
    QTest::keyClick(editor, Qt::Key_Return);
    // A request of the test's own, handled after anything the table might still send.
    QVERIFY(p.requestUpdate(instance + ".Machine.WebLength", TarnVArray{321.0}, 0));
    QVERIFY(held(".Machine.WebLength", 0, 321.0));
    TarnVArray all = p.waitForValue(
        instance + ".Actuator.StoredSetpoint.Array",
        [&](const TarnVArray& v, int index) { return index == 0 && v.size() == 6 * zones; }, 30000, &ok);
    QVERIFY(ok);
    for (int k = 0; k < 6 * zones; ++k)
        QVERIFY2(all.at(k).toDouble() == 0.0, qPrintable(QString::number(k)));
    QCOMPARE(stored->item(2, 0)->text(), QStringLiteral("0"));
    // An entry typed for the set now selected is taken there.
    stored->editItem(stored->item(2, 0));
    QTRY_VERIFY_WITH_TIMEOUT((editor = stored->viewport()->findChild<QLineEdit*>()) != nullptr, 30000);
    editor->selectAll();
    QTest::keyClicks(editor, QStringLiteral("55"));
    QTest::keyClick(editor, Qt::Key_Return);
    QVERIFY(held(".Actuator.StoredSetpoint.Array", 3 * zones + 2, 55.0));
    QTRY_COMPARE_WITH_TIMEOUT(stored->item(2, 0)->text(), QStringLiteral("55"), 30000);

    // The combo box: a name typed for set 3 while another selection arrives, then a restart.
    set->setFocus(Qt::OtherFocusReason);
    QTRY_VERIFY_WITH_TIMEOUT(set->hasFocus(), 30000);
    set->lineEdit()->selectAll();
    QTest::keyClicks(set->lineEdit(), QStringLiteral("Felt B"));
    QVERIFY(p.requestUpdate(instance + ".Actuator.StoredSetpoint.Index", TarnVArray{5}, 0));
    QVERIFY(held(".Actuator.StoredSetpoint.Index", 0, 5));
    QTRY_COMPARE_WITH_TIMEOUT(bars->shownRow(), 5, 30000);
    real.unload();
    QTRY_VERIFY_WITH_TIMEOUT(set->toolTip().startsWith(QLatin1String("***")), 30000);
    QVERIFY(real.load());
    QTRY_VERIFY_WITH_TIMEOUT(!set->toolTip().startsWith(QLatin1String("***")), 30000);
    // The entry survived the restart, still for the set it was typed over.
    QCOMPARE(set->lineEdit()->text(), QStringLiteral("Felt B"));
    window->findChild<QPushButton*>(QStringLiteral("tarnPushButtonSaveStoredSetpoints"))->setFocus(Qt::OtherFocusReason);
    QVERIFY(p.requestUpdate(instance + ".Machine.WebLength", TarnVArray{322.0}, 0));
    QVERIFY(held(".Machine.WebLength", 0, 322.0));
    const TarnVArray names = p.waitForValue(
        instance + ".Actuator.StoredSetpoint.Texts",
        [&](const TarnVArray& v, int index) { return index == 0 && v.size() == 6; }, 30000, &ok);
    QVERIFY(ok);
    QCOMPARE(names.at(3).toString(), QStringLiteral("Felt B"));
    for (int k : {0, 1, 2, 4, 5})
        QCOMPARE(names.at(k).toString(), QStringLiteral("Actuator Stored Setpoints #%1").arg(k));
    QTRY_COMPARE_WITH_TIMEOUT(set->currentIndex(), 5, 30000);
    QTRY_COMPARE_WITH_TIMEOUT(set->itemText(3), QStringLiteral("Felt B"), 30000);
    QCOMPARE(set->currentText(), QStringLiteral("Actuator Stored Setpoints #5"));
    // The set typed into kept its values through all of it; the one selected holds the entry.
    all = p.waitForValue(
        instance + ".Actuator.StoredSetpoint.Array",
        [&](const TarnVArray& v, int index) { return index == 0 && v.size() == 6 * zones; }, 30000, &ok);
    QVERIFY(ok);
    QCOMPARE(all.at(zones + 2).toDouble(), 0.0);
    QCOMPARE(all.at(3 * zones + 2).toDouble(), 55.0);
}

// The Mode / Status page while other plug-ins write zone modes the CD control has no mode for
// (beyond 0 to 3, a fraction, NaN, a text, the extremes of int and double) and zone states the
// control alone states; then a mode picked while the control is away, and one picked once it is
// back. Nothing refused is shown or kept, the pick made while away is neither shown as taken nor
// found in the control's modes afterwards, and the pick made after it reaches its zone.
void TestCdOperationCdControl::zoneModesWrittenFromOutsideAndPickedWhileAway()
{
    auto& p = gui->platform();
    windowtest::CdControlInstance real(p, QStringLiteral("cdmodeaway"));
    const QString& instance = real.instance;
    QVERIFY(real.start());
    QWidget* window = gui->openWindow(QStringLiteral("cdoperationgui"), instance);
    QVERIFY(window);
    auto closeWindow = windowtest::closedAtEnd(window);
    auto* modes = window->findChild<QTableWidget*>(QStringLiteral("tarnTableZoneMode"));
    auto* local = window->findChild<QTableWidget*>(QStringLiteral("tarnTableZoneInLocal"));
    auto* status = window->findChild<QTableWidget*>(QStringLiteral("tarnTableZoneStatus"));
    QVERIFY(modes && local && status);
    showPage(modes);
    const int zones = 10;
    const auto columns = [&] {
        QStringList rows;
        for (int r = 0; r < modes->rowCount(); ++r) {
            auto* mode = qobject_cast<QComboBox*>(modes->cellWidget(r, 0));
            rows << QStringLiteral("%1/%2/%3")
                        .arg(mode ? mode->currentIndex() : -2)
                        .arg(local->item(r, 0) ? local->item(r, 0)->text() : QString())
                        .arg(status->item(r, 0) ? status->item(r, 0)->text() : QString());
        }
        return rows;
    };
    const auto expected = [&](const QMap<int, QString>& special) {
        QStringList rows;
        for (int r = 0; r < zones; ++r)
            rows << special.value(r, QStringLiteral("0/false/OK"));
        return rows;
    };
    bool ok = false;
    const auto settled = [&](double marker) {
        // A request of the test's own, handled after everything sent before it.
        p.requestUpdate(instance + ".Machine.WebLength", TarnVArray{marker}, 0);
        p.waitForValue(instance + ".Machine.WebLength", [&](const TarnVArray& v, int) { return v.value(0) == marker; },
                       30000, &ok);
        return ok;
    };
    const auto heldModes = [&] {
        const TarnVArray v = p.waitForValue(instance + ".Actuator.ZoneMode",
                                            [](const TarnVArray& values, int index) { return index == 0 && values.size() == 10; },
                                            30000, &ok);
        QStringList m;
        for (const QVariant& value : v)
            m << value.toString();
        return m;
    };
    QStringList autoModes;
    for (int zone = 0; zone < zones; ++zone)
        autoModes << QStringLiteral("0");
    QTRY_COMPARE_WITH_TIMEOUT(columns(), expected({}), 30000);

    const QVariantList outside{7,
                               -1,
                               std::numeric_limits<double>::quiet_NaN(),
                               QStringLiteral("Manual"),
                               2.5,
                               std::numeric_limits<int>::min(),
                               std::numeric_limits<double>::max(),
                               -std::numeric_limits<double>::infinity()};
    for (int k = 0; k < outside.size(); ++k)
        QVERIFY(p.requestUpdate(instance + ".Actuator.ZoneMode", TarnVArray{outside.at(k)}, k));
    QVERIFY(p.requestUpdate(instance + ".Actuator.ZoneStatus", TarnVArray{4096}, 8));
    QVERIFY(p.requestUpdate(instance + ".Actuator.ZoneStatus", TarnVArray{-1}, 9));
    QVERIFY(settled(321.0));
    QCOMPARE(heldModes(), autoModes);
    QCoreApplication::processEvents();
    QCOMPARE(columns(), expected({}));

    // Away: once the window knows, a pick shows the mode in force again and goes nowhere.
    real.unload();
    QTRY_VERIFY_WITH_TIMEOUT(modes->toolTip().contains(QLatin1String("> down ***")), 30000);
    auto* zone4 = qobject_cast<QComboBox*>(modes->cellWidget(3, 0));
    QVERIFY(zone4);
    zone4->setCurrentIndex(3);
    QCOMPARE(columns(), expected({}));

    QVERIFY(real.load());
    QTRY_VERIFY_WITH_TIMEOUT(!modes->toolTip().startsWith(QLatin1String("***")), 30000);
    QVERIFY(settled(322.0));
    QCOMPARE(heldModes(), autoModes);
    QTRY_COMPARE_WITH_TIMEOUT(columns(), expected({}), 30000);

    zone4 = qobject_cast<QComboBox*>(modes->cellWidget(3, 0));
    QVERIFY(zone4);
    zone4->setCurrentIndex(3);
    QTRY_COMPARE_WITH_TIMEOUT(columns(), expected({{3, QStringLiteral("3/true/ZONE IN LOCAL")}}), 30000);
}

// Two windows on the Actuator page of one CD control. The first selects a stored set; the second
// drags a bar of it, and the value, rounded to whole units, lands in that set and shows in both.
// The second grabs another bar and, before it lets go, the first selects another set: the release
// writes nothing into either set. A bar dragged after that goes into the set now selected, a
// value typed as NaN goes nowhere, and after a restart of the CD control on its stored settings
// both windows show the sets as they were left.
void TestCdOperationCdControl::storedSetDraggedInOneWindowWhileTheOtherSelects()
{
    auto& p = gui->platform();
    windowtest::CdControlInstance real(p, QStringLiteral("cdstoreddrag"));
    const QString& instance = real.instance;
    QVERIFY(real.load());
    QVERIFY(p.waitForPublication(instance + ".Actuator.StoredSetpoint.Texts"));
    QPointer<QWidget> first = gui->openWindow(QStringLiteral("cdoperationgui"), instance);
    QPointer<QWidget> second = gui->openWindow(QStringLiteral("cdoperationgui"), instance);
    QVERIFY(first && second && first != second);
    auto closeWindows = windowtest::closedAtEnd(first, second);
    const int zones = 10;
    const auto set = [](QWidget* w) { return w->findChild<QComboBox*>(QStringLiteral("tarnComboBoxStoredSetpointsIndex")); };
    const auto table = [](QWidget* w) { return w->findChild<QTableWidget*>(QStringLiteral("tarnTableStoredSetpointsArray")); };
    const auto bars = [](QWidget* w) {
        return w->findChild<TarnHistogramWidget*>(QStringLiteral("tarnHistogramActuatorPositionsArray"));
    };
    for (QWidget* w : {first.data(), second.data()}) {
        QVERIFY(set(w) && table(w) && bars(w));
        QTRY_COMPARE_WITH_TIMEOUT(set(w)->count(), 6, 30000);
        QTRY_COMPARE_WITH_TIMEOUT(table(w)->rowCount(), zones, 30000);
    }
    bool ok = false;
    const auto all = [&] {
        return p.waitForValue(
            instance + ".Actuator.StoredSetpoint.Array",
            [&](const TarnVArray& v, int index) { return index == 0 && v.size() == 6 * zones; }, 30000, &ok);
    };
    // A request of the test's own, handled after anything the windows sent before it.
    double marker = 400.0;
    const auto settled = [&] {
        marker += 1.0;
        QVERIFY(p.requestUpdate(instance + ".Machine.WebLength", TarnVArray{marker}, 0));
        QVERIFY(p.waitForElement(instance + ".Machine.WebLength", 0, marker));
    };
    // Both windows show row `row` of the sets as the control holds them, as cells and as bars.
    const auto bothShow = [&](int row) {
        const TarnVArray held = all();
        QVERIFY(ok);
        QStringList expected;
        for (int z = 0; z < zones; ++z)
            expected << QString::number(held.at(row * zones + z).toDouble());
        for (QWidget* w : {first.data(), second.data()}) {
            if (!w)
                continue;
            QTRY_COMPARE_WITH_TIMEOUT(set(w)->currentIndex(), row, 30000);
            QTRY_COMPARE_WITH_TIMEOUT(bars(w)->shownRow(), row, 30000);
            QTRY_COMPARE_WITH_TIMEOUT(firstColumn(table(w)), expected, 30000);
            for (int z = 0; z < zones; ++z)
                QTRY_COMPARE_WITH_TIMEOUT(bars(w)->seriesValues(0).value(row * zones + z),
                                          held.at(row * zones + z).toDouble(), 30000);
        }
    };
    const auto select = [&](QWidget* w, int row) {
        set(w)->setCurrentIndex(row);
        QVERIFY(QMetaObject::invokeMethod(set(w), "activated", Qt::DirectConnection, Q_ARG(int, row)));
        QVERIFY(p.waitForElement(instance + ".Actuator.StoredSetpoint.Index", 0, row));
    };
    // The chart of the second window on show at the range the form gives it.
    TarnHistogramWidget* chart = bars(second);
    const auto showChart = [&] {
        showPage(chart);
        second->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(second));
        QTRY_VERIFY_WITH_TIMEOUT(chart->canvas()->isVisible() && chart->canvas()->height() > 50, 30000);
        chart->replot();
        QCOMPARE(chart->minimumY(), 0.0);
        QCOMPARE(chart->maximumY(), 100.0);
    };
    // Bars of zone 4 and zone 6 in sets 2 and 4 made known from outside, so that their tops lie
    // inside the chart.
    for (int row : {2, 4})
        for (int zone : {3, 5})
            QVERIFY(p.requestUpdate(instance + ".Actuator.StoredSetpoint.Array", TarnVArray{40.0}, row * zones + zone));
    settled();

    select(first, 2);
    bothShow(2);
    showChart();
    // Zone 4 dragged from 40 up to 63.4: 63 lands in set 2.
    windowtest::chartMouse(chart, QEvent::MouseButtonPress, 4.0, 38.0);
    windowtest::chartMouse(chart, QEvent::MouseMove, 4.0, 41.0);
    windowtest::chartMouse(chart, QEvent::MouseMove, 4.0, 50.0);
    windowtest::chartMouse(chart, QEvent::MouseMove, 4.0, 63.4);
    windowtest::chartMouse(chart, QEvent::MouseButtonRelease, 4.0, 63.4);
    settled();
    TarnVArray held = all();
    QVERIFY(ok);
    const double dragged = held.at(2 * zones + 3).toDouble();
    QVERIFY2(dragged == std::round(dragged) && qAbs(dragged - 63.0) <= 1.0, qPrintable(QString::number(dragged)));
    bothShow(2);

    // Zone 6 grabbed in the second window; the first selects set 4 before the release.
    windowtest::chartMouse(chart, QEvent::MouseButtonPress, 6.0, 38.0);
    windowtest::chartMouse(chart, QEvent::MouseMove, 6.0, 41.0);
    windowtest::chartMouse(chart, QEvent::MouseMove, 6.0, 55.0);
    select(first, 4);
    QTRY_COMPARE_WITH_TIMEOUT(chart->shownRow(), 4, 30000);
    windowtest::chartMouse(chart, QEvent::MouseMove, 6.0, 75.0);
    windowtest::chartMouse(chart, QEvent::MouseButtonRelease, 6.0, 75.0);
    settled();
    held = all();
    QVERIFY(ok);
    QCOMPARE(held.at(2 * zones + 5).toDouble(), 40.0);
    QCOMPARE(held.at(4 * zones + 5).toDouble(), 40.0);
    bothShow(4);

    // Dragged again now: it goes into set 4.
    windowtest::chartMouse(chart, QEvent::MouseButtonPress, 6.0, 38.0);
    windowtest::chartMouse(chart, QEvent::MouseMove, 6.0, 41.0);
    windowtest::chartMouse(chart, QEvent::MouseMove, 6.0, 60.0);
    windowtest::chartMouse(chart, QEvent::MouseMove, 6.0, 80.2);
    windowtest::chartMouse(chart, QEvent::MouseButtonRelease, 6.0, 80.2);
    settled();
    held = all();
    QVERIFY(ok);
    const double second6 = held.at(4 * zones + 5).toDouble();
    QVERIFY2(second6 == std::round(second6) && qAbs(second6 - 80.0) <= 1.0, qPrintable(QString::number(second6)));
    QCOMPARE(held.at(2 * zones + 5).toDouble(), 40.0);
    QCOMPARE(held.at(2 * zones + 3).toDouble(), dragged);

    // NaN typed into the first window's table goes nowhere.
    QTableWidget* t = table(first);
    showPage(t);
    t->setCurrentCell(5, 0);
    t->item(5, 0)->setText(QStringLiteral("nan"));
    settled();
    QCOMPARE(all(), held);
    bothShow(4);

    // The control restarts on its stored settings under both windows.
    real.unload();
    QTRY_VERIFY_WITH_TIMEOUT(t->toolTip().startsWith(QLatin1String("***")), 30000);
    QVERIFY(real.load());
    QTRY_VERIFY_WITH_TIMEOUT(!t->toolTip().startsWith(QLatin1String("***")), 30000);
    QVERIFY(p.waitForElement(instance + ".Actuator.StoredSetpoint.Index", 0, 4));
    QCOMPARE(all(), held);
    bothShow(4);
}

// The High Res. Profiles page of two windows while a scanner hands the CD control scans with
// zeros at the ends, then scans holding NaN and infinities, then the control restarts. Each
// chart keeps a finite Y range of the width the form gives it around the profile, the statistics
// show no NaN or infinity, and both windows show the same.
void TestCdOperationCdControl::highResProfilesThroughUnusableScansInTwoWindowsAndARestart()
{
    auto& p = gui->platform();
    windowtest::CdControlInstance real(p, QStringLiteral("cdhighres"));
    const QString& instance = real.instance;
    QVERIFY(real.load());
    QVERIFY(p.waitForPublication(instance + ".Scanner.Profile.Array"));
    QPointer<QWidget> first = gui->openWindow(QStringLiteral("cdoperationgui"), instance);
    QPointer<QWidget> second = gui->openWindow(QStringLiteral("cdoperationgui"), instance);
    QVERIFY(first && second && first != second);
    auto closeWindows = windowtest::closedAtEnd(first, second);
    const auto scanner = [](QWidget* w) {
        return w->findChild<TarnHistogramWidget*>(QStringLiteral("tarnHistogramScannerProfileArray"));
    };
    const auto error = [](QWidget* w) {
        return w->findChild<TarnHistogramWidget*>(QStringLiteral("tarnHistogramCdControlErrorProfileArray"));
    };
    const auto stats = [](QWidget* w) {
        return QList<QTableWidget*>{w->findChild<QTableWidget*>(QStringLiteral("tarnTableScannerProfileStats")),
                                    w->findChild<QTableWidget*>(QStringLiteral("tarnTableCdControlErrorProfileStats"))};
    };
    for (QWidget* w : {first.data(), second.data()}) {
        QVERIFY(scanner(w) && error(w) && stats(w).at(0) && stats(w).at(1));
        showPage(scanner(w));
    }
    bool ok = false;
    const TarnVArray initial = p.waitForValue(
        instance + ".Scanner.Profile.Array", [](const TarnVArray& v, int index) { return index == 0 && !v.isEmpty(); },
        30000, &ok);
    QVERIFY(ok);
    const int databoxes = initial.size();
    QVERIFY(databoxes > 20);
    // A scan: zeros on the first and last five databoxes, 45.0 to 45.4 between them.
    TarnVArray scan;
    for (int i = 0; i < databoxes; ++i)
        scan.append(i < 5 || i >= databoxes - 5 ? 0.0 : 45.0 + (i % 5) * 0.1);
    const auto text = [](const QTableWidget* t) {
        QStringList cells;
        for (int r = 0; r < t->rowCount(); ++r)
            for (int c = 0; c < t->columnCount(); ++c)
                cells << (t->item(r, c) ? t->item(r, c)->text() : QString());
        return cells.join(QLatin1Char(' '));
    };
    // Both windows: the scanner chart spans 10 units around the profile at 45, the error chart a
    // finite span of 10, and no statistic reads NaN or infinity.
    const auto bothSound = [&] {
        for (QWidget* w : {first.data(), second.data()}) {
            TarnHistogramWidget* s = scanner(w);
            QTRY_VERIFY2_WITH_TIMEOUT(std::isfinite(s->minimumY()) && std::isfinite(s->maximumY()) &&
                                          qAbs(s->maximumY() - s->minimumY() - 10.0) < 1e-6 && s->minimumY() < 45.0 &&
                                          s->maximumY() > 45.4,
                                      qPrintable(QStringLiteral("%1 .. %2").arg(s->minimumY()).arg(s->maximumY())),
                                      30000);
            TarnHistogramWidget* e = error(w);
            QTRY_VERIFY2_WITH_TIMEOUT(std::isfinite(e->minimumY()) && std::isfinite(e->maximumY()) &&
                                          qAbs(e->maximumY() - e->minimumY() - 10.0) < 1e-6,
                                      qPrintable(QStringLiteral("%1 .. %2").arg(e->minimumY()).arg(e->maximumY())),
                                      30000);
            for (QTableWidget* t : stats(w)) {
                const QString cells = text(t).toLower();
                QVERIFY2(!cells.contains(QLatin1String("nan")) && !cells.contains(QLatin1String("inf")),
                         qPrintable(t->objectName() + ": " + cells));
            }
        }
        QCOMPARE(text(stats(first).at(0)), text(stats(second).at(0)));
        QCOMPARE(scanner(first)->minimumY(), scanner(second)->minimumY());
    };
    QVERIFY(p.requestUpdate(instance + ".Scanner.Profile.RawArray", scan, 0));
    QVERIFY(p.waitForElement(instance + ".Scanner.Profile.Array", 10, scan.at(10)));
    bothSound();

    // Scans holding what no gauge measures.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    TarnVArray spoiled = scan;
    spoiled[20] = nan;
    spoiled[21] = inf;
    spoiled[22] = -inf;
    QVERIFY(p.requestUpdate(instance + ".Scanner.Profile.RawArray", spoiled, 0));
    TarnVArray span{nan, 45.2, inf};
    QVERIFY(p.requestUpdate(instance + ".Scanner.Profile.RawArray", span, 30));
    // A usable scan of one databox after them.
    QVERIFY(p.requestUpdate(instance + ".Scanner.Profile.RawArray", TarnVArray{45.3}, 12));
    // The control takes a scan into its profile through its filter: databox 12 moves off 45.2 once
    // that last scan, and so every one before it, has been dealt with.
    p.waitForValue(
        instance + ".Scanner.Profile.Array",
        [](const TarnVArray& v, int index) {
            return index <= 12 && index + v.size() > 12 && v.at(12 - index).toDouble() != 45.2;
        },
        30000, &ok);
    QVERIFY(ok);
    const TarnVArray held = p.waitForValue(
        instance + ".Scanner.Profile.Array", [](const TarnVArray& v, int index) { return index == 0 && !v.isEmpty(); },
        30000, &ok);
    QVERIFY(ok);
    bothSound();
    // What each chart draws of the profile is the control's profile, databox for databox.
    for (QWidget* w : {first.data(), second.data()}) {
        const TarnHistogramWidget::Series& drawn = scanner(w)->seriesValues(0);
        QCOMPARE(drawn.size(), held.size());
        for (int i = 0; i < held.size(); ++i) {
            const double x = held.at(i).toDouble();
            QVERIFY2(drawn[i] == x || (std::isnan(drawn[i]) && !std::isfinite(x)),
                     qPrintable(QStringLiteral("%1: %2 for %3").arg(i).arg(drawn[i]).arg(x)));
        }
    }

    // The control restarts under both windows.
    real.unload();
    QTRY_VERIFY_WITH_TIMEOUT(scanner(first)->toolTip().startsWith(QLatin1String("***")), 30000);
    QVERIFY(real.load());
    QTRY_VERIFY_WITH_TIMEOUT(!scanner(first)->toolTip().startsWith(QLatin1String("***")) &&
                                 !scanner(second)->toolTip().startsWith(QLatin1String("***")),
                             30000);
    QVERIFY(p.requestUpdate(instance + ".Scanner.Profile.RawArray", scan, 0));
    QVERIFY(p.waitForElement(instance + ".Scanner.Profile.Array", 10, scan.at(10)));
    bothSound();
}

QTEST_MAIN(TestCdOperationCdControl)

#include "tst_cdoperationcdcontrol.moc"
