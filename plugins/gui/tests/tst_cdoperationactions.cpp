// The CD operation window bound to a fake CD control: what the operator's actions request, how
// arriving values show (group boxes, zone status texts, alarms, colour-map switches), that the
// window writes nothing by itself, its languages, and closing it.

#include "cdcontrolfaketable.h"
#include "fakepublisher.h"
#include "guiharness.h"
#include "showonly.h"

#include "tarncolormapwidget.h"
#include "tarnhistogramwidget.h"
#include "tarnanalogplotwidget.h"
#include <qwt_scale_div.h>
#include <qwt_scale_widget.h>
#include "tarntablecombobox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QScopeGuard>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>
#include <QTabWidget>
#include <QTableWidget>
#include <QtTest>

#include <limits>

using tarl::test::FakeEntry;
using tarl::test::FakePublisher;
using tarl::test::FakeRequest;
using tarl::test::GuiHarness;

namespace {

const QString kInstance = QStringLiteral("cdact1");
constexpr int kZones = 10;

QVariantList expand(const FakeEntry& e)
{
    QVariantList values;
    const int n = e.rows * e.columns;
    for (int i = 0; i < n; ++i)
        values.append(e.values.isEmpty() ? QVariant() : e.values.at(i % e.values.size()));
    return values;
}

// A request as "<relative name>@<index>=<first value>".
QStringList describe(const QList<FakeRequest>& requests, const QString& instance = kInstance)
{
    QStringList lines;
    for (const FakeRequest& r : requests) {
        QString name = r.name;
        name.remove(0, instance.size());
        const QVariant v = r.values.value(0);
        // Grid multiples such as 12 * 0.1 carry the last bit of a double: compare 12 digits.
        const QString text = v.type() == QVariant::Double ? QString::number(v.toDouble(), 'g', 12) : v.toString();
        lines << QStringLiteral("%1@%2=%3").arg(name).arg(r.index).arg(text);
    }
    return lines;
}

void pointer(QObject* histogram, const char* slot, double x, double y)
{
    QVERIFY(QMetaObject::invokeMethod(histogram, slot, Qt::DirectConnection, Q_ARG(QPointF, QPointF(x, y))));
}

} // namespace

class TestCdOperationActions : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void operatorActions_data();
    void operatorActions();
    void pickerDrags_data();
    void pickerDrags();
    void storedSetpointSelectionThenSave();
    void nameTypedWhileAnotherStationSelects_data();
    void nameTypedWhileAnotherStationSelects();
    void targetRowBeyondTheArray_data();
    void targetRowBeyondTheArray();
    void dragEndsWhenAnotherRowIsSelected();
    void targetNameTyped_data();
    void targetNameTyped();
    void nameTypedWhileTheSelectionNamesNoItem_data();
    void nameTypedWhileTheSelectionNamesNoItem();
    void nameTypedForAnItemThatGoes_data();
    void nameTypedForAnItemThatGoes();
    void profilePickedWhileTheSelectionIsAway();
    void overviewValueLabels_data();
    void overviewValueLabels();
    void modeOutsideTheItemsKeepsTheItemShown_data();
    void modeOutsideTheItemsKeepsTheItemShown();
    void groupBoxesFollowTheActuatorType_data();
    void groupBoxesFollowTheActuatorType();
    void zoneStatusTexts_data();
    void zoneStatusTexts();
    void zoneStatusMarksTheZoneBars_data();
    void zoneStatusMarksTheZoneBars();
    void zoneStatusMarksOfAControlBackWithFewerZones();
    void zoneModeCells_data();
    void zoneModeCells();
    void zoneInLocalAndSheetBreak();
    void zoneStatusAndModesFollowTheLanguage();
    void refusedActuatorActionsShowTheKeptValues();
    void storedSetpointRunEnteredInTheSelectedSet();
    void setpointNameTypedWhenTheWindowGoes_data();
    void setpointNameTypedWhenTheWindowGoes();
    void entryPendingWhenTheWindowGoes_data();
    void entryPendingWhenTheWindowGoes();
    void controlBackWithOtherZones_data();
    void controlBackWithOtherZones();
    void averageBeyondItsRangeIsShownClamped();
    void actualAlarmsShowOneRow();
    void alarmHistoryNewestFirst();
    void alarmsBackInAnotherShape_data();
    void alarmsBackInAnotherShape();
    void storedSetNamesBeyondTheBox();
    void storedSetsBackWithFewerRows_data();
    void storedSetsBackWithFewerRows();
    void colorMapBoxesFollowRestoredViewSettings_data();
    void colorMapBoxesFollowRestoredViewSettings();
    void colorMapScaleAtTheEdges_data();
    void colorMapScaleAtTheEdges();
    void colorMapsKeepTheLastScans_data();
    void colorMapsKeepTheLastScans();
    void clearedAutoScaleFreezesTheColourScale_data();
    void clearedAutoScaleFreezesTheColourScale();
    void autoScaleSwitchedWhileTheCdControlIsAway_data();
    void autoScaleSwitchedWhileTheCdControlIsAway();
    void zoneMapRangeSurvivesReopeningTheWindow_data();
    void zoneMapRangeSurvivesReopeningTheWindow();
    void showsWithoutWriting();
    void languages();
    void closingUnloadsOnce();
    void wheelOverEntries_data();
    void wheelOverEntries();
    void reelTurnupHeldElsewhere_data();
    void reelTurnupHeldElsewhere();
    void adaptionPageFollowsTheLastAction();
    void adaptionPlotWithOneDelta();
    void adaptionDeltaThatComesLater();
    void reelStatisticsAtTheEdges_data();
    void reelStatisticsAtTheEdges();
    void adaptionScaleAtTheEdges_data();
    void adaptionScaleAtTheEdges();
    void heldButtonLetGoWhenTheWindowCloses_data();
    void heldButtonLetGoWhenTheWindowCloses();
    void zoneModePickedWhileTheModesAreAway_data();
    void zoneModePickedWhileTheModesAreAway();
    void modeStatusPageScrollsAsOne();
    void smoothedMapsReshapedWhileShown_data();
    void smoothedMapsReshapedWhileShown();

private:
    QWidget* find(const QString& name) const { return w->findChild<QWidget*>(name); }
    // The zone position charts that mark the zones whose status is not 0.
    static QStringList zoneCharts()
    {
        return {QStringLiteral("tarnHistogramOverviewActuatorSetpoints"),
                QStringLiteral("tarnHistogramActuatorSetpointArray"),
                QStringLiteral("tarnHistogramActuatorSetpointArray_2")};
    }
    // The zones, numbered from 1, whose bars the chart marks.
    QList<int> markedZones(const QString& chart) const
    {
        QList<int> zones;
        if (auto* h = w->findChild<TarnHistogramWidget*>(chart)) {
            const auto& flags = h->stateFlagValues();
            for (int i = 0; i < flags.size(); ++i)
                if (flags.at(i))
                    zones << i + 1;
        }
        return zones;
    }
    // A window of its own on a fake CD control of its own, for a case that reshapes publications
    // or closes the window; shown on the page (and inner tabs) that hold widget.
    QWidget* windowOfItsOwn(const QList<FakeEntry>& entries, FakePublisher** publisher)
    {
        static int n = 0;
        const QString instance = QStringLiteral("own%1").arg(++n);
        *publisher = gui->startFakePublisher(instance, entries);
        QWidget* window = gui->openWindow(QStringLiteral("cdoperationgui"), instance);
        if (window)
            (*publisher)->settle();
        return window;
    }
    static void showPageOf(QWidget* widget)
    {
        for (QWidget* child = widget; child && child->parentWidget(); child = child->parentWidget())
            if (auto* tabs = qobject_cast<QTabWidget*>(child->parentWidget()->parentWidget()))
                if (tabs->indexOf(child) >= 0)
                    tabs->setCurrentWidget(child);
    }
    // Shows the target profile page and gives its selection box the focus, as the operator's
    // click into it does.
    bool focusOnTheTargetProfilePage(QComboBox* c)
    {
        qobject_cast<QTabWidget*>(find(QStringLiteral("tabWidgetTarnCdOperation")))
            ->setCurrentWidget(find(QStringLiteral("tabOperationProfiles")));
        qobject_cast<QTabWidget*>(find(QStringLiteral("tabWidgetMappedTargetProfile")))
            ->setCurrentWidget(find(QStringLiteral("tabMappedTargetProfileOperation")));
        w->activateWindow();
        if (!QTest::qWaitForWindowActive(w))
            return false;
        c->setFocus(Qt::OtherFocusReason);
        return QTest::qWaitFor([c] { return c->hasFocus(); }, 30000);
    }
    GuiHarness* gui = nullptr;
    FakePublisher* fake = nullptr;
    QWidget* w = nullptr;
    QList<FakeEntry> table;
};

void TestCdOperationActions::initTestCase()
{
    gui = new GuiHarness;
    table = tarl::test::cdControlFakeTable(kZones, 100);
    fake = gui->startFakePublisher(kInstance, table);
    w = gui->openWindow(QStringLiteral("cdoperationgui"), kInstance);
    QVERIFY(w);
    fake->settle();
}

void TestCdOperationActions::cleanupTestCase()
{
    delete gui;
}

void TestCdOperationActions::init()
{
    // Every case starts from the table's values, whatever the last one requested.
    for (const FakeEntry& e : table)
        fake->publishValues(e.name, expand(e));
    fake->settle();
    fake->clearRequests();
}

void TestCdOperationActions::operatorActions_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("object");
    QTest::addColumn<QVariant>("input");
    QTest::addColumn<QStringList>("requested");

    QTest::newRow("mode combo: Manual") << "combo"
                                        << "tarnComboBoxActuatorGlobalMode" << QVariant(2)
                                        << QStringList{".Actuator.GlobalMode@0=2"};
    QTest::newRow("actuator page mode combo: Local") << "combo"
                                                     << "tarnComboBoxActuatorGlobalMode_2" << QVariant(3)
                                                     << QStringList{".Actuator.GlobalMode@0=3"};
    QTest::newRow("fourth target profile") << "combo"
                                           << "tarnComboBoxMappedTargetProfileIndex" << QVariant(3)
                                           << QStringList{".MappedTargetProfile.Index@0=3"};
    QTest::newRow("average 42") << "numeric"
                                << "tarnNumericCdControlAverage" << QVariant(42.0)
                                << QStringList{".CdControl.Position.Average@0=42"};
    QTest::newRow("mixing slider 30") << "slider"
                                      << "tarnSliderScannerProfileMixing" << QVariant(30)
                                      << QStringList{".Scanner.Profile.Mixing@0=30"};
    // The scanner's position is only shown: a move of its slider goes back and writes nothing.
    QTest::newRow("scanner position slider moved") << "slider"
                                                   << "tarnSliderScannerPosition" << QVariant(1) << QStringList{};
    QTest::newRow("grade code and Return") << "edit"
                                           << "tarnLineEditMachineGradeCode" << QVariant("grade_#002")
                                           << QStringList{".Grade.CurrentCode@0=grade_#002"};
    QTest::newRow("reel speed and Return") << "edit"
                                           << "tarnLineEditMachineReelSpeed" << QVariant("512")
                                           << QStringList{".Machine.ReelSpeed@0=512"};
    // Nothing that is no finite number reaches the control as a reel speed or a setpoint.
    QTest::newRow("reel speed not a number") << "edit"
                                             << "tarnLineEditMachineReelSpeed" << QVariant("nan") << QStringList{};
    QTest::newRow("reel speed beyond a double") << "edit"
                                                << "tarnLineEditMachineReelSpeed" << QVariant("1e400")
                                                << QStringList{};
    QTest::newRow("reel speed with a decimal comma") << "edit"
                                                     << "tarnLineEditMachineReelSpeed" << QVariant("512,5")
                                                     << QStringList{};
    QTest::newRow("reel speed left unchanged") << "leave"
                                               << "tarnLineEditMachineReelSpeed" << QVariant() << QStringList{};
    QTest::newRow("target profile renamed") << "rename"
                                            << "tarnComboBoxMappedTargetProfileIndex" << QVariant("Trim A")
                                            << QStringList{".MappedTargetProfile.Texts@0=Trim A"};
    QTest::newRow("target profile name unchanged") << "rename"
                                                   << "tarnComboBoxMappedTargetProfileIndex"
                                                   << QVariant("Target Profile #0") << QStringList{};
    QTest::newRow("sample target profile") << "click"
                                           << "tarnPushButtonSampleTargetProfile" << QVariant()
                                           << QStringList{".MappedTargetProfile.Sample@0=true",
                                                          ".MappedTargetProfile.Sample@0=false"};
    QTest::newRow("clear target profile") << "click"
                                          << "tarnPushButtonClearTargetProfile" << QVariant()
                                          << QStringList{".MappedTargetProfile.Clear@0=true",
                                                         ".MappedTargetProfile.Clear@0=false"};
    QTest::newRow("load stored setpoints") << "click"
                                           << "tarnPushButtonLoadStoredSetpoints" << QVariant()
                                           << QStringList{".Actuator.StoredSetpoint.Load@0=true",
                                                          ".Actuator.StoredSetpoint.Load@0=false"};
    QTest::newRow("reel turn-up") << "click"
                                  << "tarnPushButtonStatisticsMappedProfileReelTurnup" << QVariant()
                                  << QStringList{".Machine.ReelTurnup@0=true", ".Machine.ReelTurnup@0=false"};
    QTest::newRow("zone 5 Manual in the mode table") << "zonemode"
                                                     << "tarnTableZoneMode" << QVariant(2)
                                                     << QStringList{".Actuator.ZoneMode@4=2"};
    QTest::newRow("zone 5 Local in the mode tab") << "zonemode"
                                                  << "tarnTableOperationZoneModeSet" << QVariant(3)
                                                  << QStringList{".Actuator.ZoneMode@4=3"};
    QTest::newRow("setpoint of zone 5 edited") << "cell"
                                               << "tarnTableActuatorSetpointArray" << QVariant("55")
                                               << QStringList{".Actuator.Setpoint.Array@4=55"};
    QTest::newRow("setpoint of zone 5: infinity") << "cell"
                                                  << "tarnTableActuatorSetpointArray" << QVariant("inf")
                                                  << QStringList{};
    QTest::newRow("databox 5 target edited") << "cell"
                                             << "tarnTableCdControlTargetProfileArray" << QVariant("0.5")
                                             << QStringList{".CdControl.TargetProfile.Array@4=0.5"};
    QTest::newRow("Paper On Reel clicked") << "check"
                                           << "tarnCheckBoxMachineSheetBreak" << QVariant() << QStringList{};
    QTest::newRow("Actuator Link OK clicked") << "check"
                                              << "tarnCheckBoxActuatorLinkHeartBeat" << QVariant() << QStringList{};
    QTest::newRow("Scanner Link OK clicked") << "check"
                                             << "tarnCheckBoxScannerLinkHeartBeat" << QVariant() << QStringList{};
}

void TestCdOperationActions::operatorActions()
{
    QFETCH(QString, kind);
    QFETCH(QString, object);
    QFETCH(QVariant, input);
    QFETCH(QStringList, requested);
    QWidget* target = find(object);
    QVERIFY2(target, qPrintable(object));
    bool checkedBefore = false;

    if (kind == QLatin1String("combo")) {
        auto* c = qobject_cast<QComboBox*>(target);
        c->setCurrentIndex(input.toInt());
        QVERIFY(QMetaObject::invokeMethod(c, "activated", Qt::DirectConnection, Q_ARG(int, input.toInt())));
    }
    else if (kind == QLatin1String("numeric")) {
        qobject_cast<QDoubleSpinBox*>(target)->setValue(input.toDouble());
    }
    else if (kind == QLatin1String("slider")) {
        auto* slider = qobject_cast<QSlider*>(target);
        const int before = slider->value();
        slider->setValue(input.toInt());
        if (requested.isEmpty())
            QCOMPARE(slider->value(), before);
    }
    else if (kind == QLatin1String("edit")) {
        auto* e = qobject_cast<QLineEdit*>(target);
        // Return ends the edit by taking the focus away: the field must have it.
        qobject_cast<QTabWidget*>(find(QStringLiteral("tabWidgetTarnCdOperation")))->setCurrentIndex(0);
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w));
        e->setFocus(Qt::OtherFocusReason);
        QTRY_VERIFY_WITH_TIMEOUT(e->hasFocus(), 30000);
        e->selectAll();
        QTest::keyClicks(e, input.toString());
        QTest::keyClick(e, Qt::Key_Return);
    }
    else if (kind == QLatin1String("leave") || kind == QLatin1String("rename")) {
        if (kind == QLatin1String("rename"))
            qobject_cast<QComboBox*>(target)->setEditText(input.toString());
        QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
        QApplication::sendEvent(target, &out);
    }
    else if (kind == QLatin1String("click")) {
        QTest::mouseClick(target, Qt::LeftButton);
    }
    else if (kind == QLatin1String("zonemode")) {
        auto* t = qobject_cast<QTableWidget*>(target);
        auto* combo = qobject_cast<TarnTableComboBox*>(t->cellWidget(4, 0));
        QVERIFY(combo);
        QCOMPARE(combo->count(), 4);
        QCOMPARE(combo->itemText(2), QStringLiteral("Manual"));
        combo->setCurrentIndex(input.toInt());
    }
    else if (kind == QLatin1String("cell")) {
        auto* t = qobject_cast<QTableWidget*>(target);
        QVERIFY(t->item(4, 0));
        t->setCurrentCell(4, 0);
        t->item(4, 0)->setText(input.toString());
    }
    else if (kind == QLatin1String("check")) {
        auto* c = qobject_cast<QCheckBox*>(target);
        checkedBefore = c->isChecked();
        c->click();
        // A read-only indicator keeps what its publication says.
        QCOMPARE(c->isChecked(), checkedBefore);
    }
    fake->settle();
    QCOMPARE(describe(fake->requests()), requested);
}

void TestCdOperationActions::pickerDrags_data()
{
    QTest::addColumn<QString>("histogram");
    QTest::addColumn<QString>("selector"); // a row-selecting publication, or empty
    QTest::addColumn<int>("row");
    QTest::addColumn<double>("from");
    QTest::addColumn<double>("to");
    QTest::addColumn<QStringList>("requested");
    // Bar 4 (zone 5) is centred on x = 5.
    QTest::newRow("overview setpoint to 47.6") << "tarnHistogramOverviewActuatorSetpoints" << QString() << 0
                                               << 51.0 << 47.6 << QStringList{".Actuator.Setpoint.Array@4=48"};
    QTest::newRow("target profile to 1.234") << "tarnHistogramMappedTargetProfileArray" << QString() << 0 << 0.0
                                             << 1.234 << QStringList{".MappedTargetProfile.Array@4=1.2"};
    QTest::newRow("target profile to 5.3: the limit")
        << "tarnHistogramMappedTargetProfileArray" << QString() << 0 << 0.0 << 5.3
        << QStringList{".MappedTargetProfile.Array@4=5"};
    QTest::newRow("target profile to 5.6: nothing")
        << "tarnHistogramMappedTargetProfileArray" << QString() << 0 << 0.0 << 5.6 << QStringList{};
    QTest::newRow("fourth target profile to -2.26")
        << "tarnHistogramMappedTargetProfileArray"
        << ".MappedTargetProfile.Index" << 3 << 0.0 << -2.26 << QStringList{".MappedTargetProfile.Array@34=-2.3"};
    QTest::newRow("databox target to 0.87") << "tarnHistogramCdControlTargetProfileArray" << QString() << 0 << 0.0
                                            << 0.87 << QStringList{".CdControl.TargetProfile.Array@4=0.9"};
    QTest::newRow("third stored set to 63.4")
        << "tarnHistogramActuatorPositionsArray"
        << ".Actuator.StoredSetpoint.Index" << 2 << 50.0 << 63.4
        << QStringList{".Actuator.StoredSetpoint.Array@24=63"};
    // The shown range 0 to 100 bounds a drag up to 5 % of its span beyond it.
    QTest::newRow("sixth stored set to 104: the limit")
        << "tarnHistogramActuatorPositionsArray"
        << ".Actuator.StoredSetpoint.Index" << 5 << 50.0 << 104.0
        << QStringList{".Actuator.StoredSetpoint.Array@54=100"};
    QTest::newRow("sixth stored set to 106: nothing")
        << "tarnHistogramActuatorPositionsArray"
        << ".Actuator.StoredSetpoint.Index" << 5 << 50.0 << 106.0 << QStringList{};
    QTest::newRow("first stored set to -3.7: the limit")
        << "tarnHistogramActuatorPositionsArray"
        << ".Actuator.StoredSetpoint.Index" << 0 << 50.0 << -3.7 << QStringList{".Actuator.StoredSetpoint.Array@4=0"};
    QTest::newRow("actuator page setpoint to 47.6") << "tarnHistogramActuatorSetpointArray_2" << QString() << 0
                                                    << 51.0 << 47.6 << QStringList{".Actuator.Setpoint.Array@4=48"};
    QTest::newRow("high res. scanner profile has no picker")
        << "tarnHistogramScannerProfileArray" << QString() << 0 << 45.6 << 47.0 << QStringList{};
    QTest::newRow("high res. error profile has no picker")
        << "tarnHistogramCdControlErrorProfileArray" << QString() << 0 << 0.5 << 2.0 << QStringList{};
    QTest::newRow("mapped profile has no picker")
        << "tarnHistogramMappedProfileArray" << QString() << 0 << 45.6 << 47.0 << QStringList{};
}

void TestCdOperationActions::pickerDrags()
{
    QFETCH(QString, histogram);
    QFETCH(QString, selector);
    QFETCH(int, row);
    QFETCH(double, from);
    QFETCH(double, to);
    QFETCH(QStringList, requested);
    auto* h = w->findChild<TarnHistogramWidget*>(histogram);
    QVERIFY(h);
    if (!selector.isEmpty()) {
        fake->publishValues(selector, {row});
        fake->settle();
        QTRY_COMPARE_WITH_TIMEOUT(h->shownRow(), row, 30000);
        fake->clearRequests();
    }
    if (h->pickerActive()) {
        pointer(h, "moved", 5.0, from);
        pointer(h, "moved", 5.0, (from + to) / 2);
        pointer(h, "moved", 5.0, to);
        pointer(h, "selected", 5.0, to);
    }
    fake->settle();
    QCOMPARE(describe(fake->requests()), requested);
}

void TestCdOperationActions::storedSetpointSelectionThenSave()
{
    auto* c = qobject_cast<QComboBox*>(find(QStringLiteral("tarnComboBoxStoredSetpointsIndex")));
    QCOMPARE(c->count(), 6);
    QCOMPARE(c->itemText(2), QStringLiteral("Actuator Stored Setpoints #2"));
    c->setCurrentIndex(2);
    QVERIFY(QMetaObject::invokeMethod(c, "activated", Qt::DirectConnection, Q_ARG(int, 2)));
    QTest::mouseClick(find(QStringLiteral("tarnPushButtonSaveStoredSetpoints")), Qt::LeftButton);
    fake->settle();
    QCOMPARE(describe(fake->requests()),
             (QStringList{".Actuator.StoredSetpoint.Index@0=2", ".Actuator.StoredSetpoint.Save@0=true",
                          ".Actuator.StoredSetpoint.Save@0=false"}));
    // The accepted index switches the set shown by the table and the histogram.
    auto* h = w->findChild<TarnHistogramWidget*>(QStringLiteral("tarnHistogramActuatorPositionsArray"));
    QTRY_COMPARE_WITH_TIMEOUT(h->shownRow(), 2, 30000);
}

void TestCdOperationActions::nameTypedWhileAnotherStationSelects_data()
{
    QTest::addColumn<QString>("combo");
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("innerTabs");
    QTest::addColumn<QString>("innerPage");
    QTest::addColumn<QString>("prefix"); // of the index and texts publications
    QTest::addColumn<QString>("itemName");
    QTest::addColumn<QString>("histogram"); // following the selection, when there is one
    QTest::newRow("stored setpoint set")
        << "tarnComboBoxStoredSetpointsIndex" << "tabActuator" << "tabWidgetStoredSetpoints"
        << "tabStoredSetpointsOperation" << ".Actuator.StoredSetpoint" << "Actuator Stored Setpoints #%1"
        << "tarnHistogramActuatorPositionsArray";
    QTest::newRow("target profile")
        << "tarnComboBoxMappedTargetProfileIndex" << "tabOperationProfiles" << "tabWidgetMappedTargetProfile"
        << "tabMappedTargetProfileOperation" << ".MappedTargetProfile" << "Target Profile #%1" << "";
}

// The operator types a new name for the selected item while another station selects another:
// the entry stays theirs, Return writes it for the item it was typed for, and then the window
// follows the new selection.
void TestCdOperationActions::nameTypedWhileAnotherStationSelects()
{
    QFETCH(QString, combo);
    QFETCH(QString, page);
    QFETCH(QString, innerTabs);
    QFETCH(QString, innerPage);
    QFETCH(QString, prefix);
    QFETCH(QString, itemName);
    QFETCH(QString, histogram);
    const QString index = prefix + QStringLiteral(".Index");
    fake->publishValues(index, {1});
    fake->settle();
    fake->clearRequests();
    auto* c = qobject_cast<QComboBox*>(find(combo));
    QCOMPARE(c->currentText(), itemName.arg(1));
    qobject_cast<QTabWidget*>(find(QStringLiteral("tabWidgetTarnCdOperation")))->setCurrentWidget(find(page));
    qobject_cast<QTabWidget*>(find(innerTabs))->setCurrentWidget(find(innerPage));
    w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w));
    c->setFocus(Qt::OtherFocusReason);
    QTRY_VERIFY_WITH_TIMEOUT(c->hasFocus(), 30000);
    c->lineEdit()->selectAll();
    QTest::keyClicks(c, QStringLiteral("Trim B"));
    fake->publishValues(index, {4});
    fake->settle();
    QCOMPARE(c->currentText(), QStringLiteral("Trim B"));
    QTest::keyClick(c, Qt::Key_Return);
    fake->settle();
    QCOMPARE(describe(fake->requests()), QStringList{prefix + QStringLiteral(".Texts@1=Trim B")});
    QCOMPARE(c->currentIndex(), 4);
    QCOMPARE(c->currentText(), itemName.arg(4));
    if (!histogram.isEmpty())
        QCOMPARE(w->findChild<TarnHistogramWidget*>(histogram)->shownRow(), 4);
}

void TestCdOperationActions::targetRowBeyondTheArray_data()
{
    // Row 1 is selected before: a value that names no item leaves the combo box on it.
    QTest::addColumn<QVariant>("selected");
    QTest::addColumn<int>("shownRow");
    QTest::addColumn<int>("shownItem");
    // The histogram clamps the row; the table shows no record that is not held.
    QTest::addColumn<QString>("tableText");
    // A drag on zone 5's bar and an edit of zone 5's cell write only into a selected row
    // that is held, never into the row the histogram shows as the nearest.
    QTest::addColumn<QStringList>("requested");
    QTest::newRow("row 3") << QVariant(3) << 3 << 3 << "3.5"
                           << QStringList{".MappedTargetProfile.Array@34=-2.3", ".MappedTargetProfile.Array@34=1.5"};
    QTest::newRow("9: the last row") << QVariant(9) << 5 << 1 << "" << QStringList{};
    QTest::newRow("-3: the first row") << QVariant(-3) << 0 << 1 << "" << QStringList{};
    QTest::newRow("largest int") << QVariant(std::numeric_limits<int>::max()) << 5 << 1 << "" << QStringList{};
    QTest::newRow("smallest int") << QVariant(std::numeric_limits<int>::min()) << 0 << 1 << "" << QStringList{};
    // The histogram takes the row a fraction truncates to; the table and the combo box take
    // no record (Qt would round it to row 3). A text names no row (Qt would read row 0).
    QTest::newRow("a fraction") << QVariant(2.5) << 2 << 1 << "" << QStringList{".MappedTargetProfile.Array@24=-2.3"};
    QTest::newRow("a text") << QVariant(QStringLiteral("abc")) << 1 << 1 << "" << QStringList{};
    // A row number that comes as text (through a telnet client or a peer) names that row.
    QTest::newRow("row 2 as a text") << QVariant(QStringLiteral("2")) << 2 << 2 << "2.5"
                                     << QStringList{".MappedTargetProfile.Array@24=-2.3",
                                                    ".MappedTargetProfile.Array@24=1.5"};
    QTest::newRow("row 2 as a real") << QVariant(2.0) << 2 << 2 << "2.5"
                                     << QStringList{".MappedTargetProfile.Array@24=-2.3",
                                                    ".MappedTargetProfile.Array@24=1.5"};
    // A switch is no row either, though Qt reads on as row 1 and off as row 0.
    QTest::newRow("a switch on") << QVariant(true) << 1 << 1 << "" << QStringList{};
    QTest::newRow("a switch off") << QVariant(false) << 1 << 1 << "" << QStringList{};
    // An empty value (a stored NULL, a request of no value) names no row either: Qt reads it as
    // row 0, and an edit would land in a row nobody selected.
    QTest::newRow("an empty value") << QVariant() << 1 << 1 << "" << QStringList{};
    QTest::newRow("an empty number") << QVariant(QVariant::Int) << 1 << 1 << "" << QStringList{};
    QTest::newRow("an empty real") << QVariant(QVariant::Double) << 1 << 1 << "" << QStringList{};
}

void TestCdOperationActions::targetRowBeyondTheArray()
{
    QFETCH(QVariant, selected);
    QFETCH(int, shownRow);
    QFETCH(int, shownItem);
    QFETCH(QString, tableText);
    // Row r of the six target profiles holds r + 0.5 in every zone.
    QVariantList rows;
    for (int r = 0; r < 6; ++r)
        for (int z = 0; z < kZones; ++z)
            rows << r + 0.5;
    fake->publishValues(QStringLiteral(".MappedTargetProfile.Array"), rows);
    fake->publishValues(QStringLiteral(".MappedTargetProfile.Index"), {1});
    fake->settle();
    fake->publishValues(QStringLiteral(".MappedTargetProfile.Index"), {selected});
    fake->settle();
    auto* t = qobject_cast<QTableWidget*>(find(QStringLiteral("tarnTableMappedTargetProfileArray")));
    QCOMPARE(t->rowCount(), kZones);
    QCOMPARE(t->item(4, 0)->text(), tableText);
    auto* h = w->findChild<TarnHistogramWidget*>(QStringLiteral("tarnHistogramMappedTargetProfileArray"));
    QCOMPARE(h->shownRow(), shownRow);
    // The combo box shows only positions of its items.
    auto* c = qobject_cast<QComboBox*>(find(QStringLiteral("tarnComboBoxMappedTargetProfileIndex")));
    QCOMPARE(c->currentIndex(), shownItem);
    QCOMPARE(fake->requests().size(), 0);

    QFETCH(QStringList, requested);
    const double shown = shownRow + 0.5;
    pointer(h, "moved", 5.0, shown);
    pointer(h, "moved", 5.0, (shown - 2.26) / 2);
    pointer(h, "moved", 5.0, -2.26);
    pointer(h, "selected", 5.0, -2.26);
    fake->settle();
    t->setCurrentCell(4, 0);
    t->item(4, 0)->setText(QStringLiteral("1.5"));
    fake->settle();
    QCOMPARE(describe(fake->requests()), requested);
}

void TestCdOperationActions::dragEndsWhenAnotherRowIsSelected()
{
    QVariantList rows;
    for (int r = 0; r < 6; ++r)
        for (int z = 0; z < kZones; ++z)
            rows << r + 0.5;
    fake->publishValues(QStringLiteral(".MappedTargetProfile.Array"), rows);
    fake->publishValues(QStringLiteral(".MappedTargetProfile.Index"), {3});
    fake->settle();
    auto* h = w->findChild<TarnHistogramWidget*>(QStringLiteral("tarnHistogramMappedTargetProfileArray"));
    QCOMPARE(h->shownRow(), 3);
    // The operator drags zone 5 of row 3; another station selects row 4 before the release.
    pointer(h, "moved", 5.0, 3.5);
    pointer(h, "moved", 5.0, 1.0);
    fake->publishValues(QStringLiteral(".MappedTargetProfile.Index"), {4});
    fake->settle();
    QCOMPARE(h->shownRow(), 4);
    pointer(h, "moved", 5.0, -2.26);
    pointer(h, "selected", 5.0, -2.26);
    fake->settle();
    QCOMPARE(describe(fake->requests()), QStringList{});
    // A drag begun on the row now shown writes into it.
    pointer(h, "moved", 5.0, 4.5);
    pointer(h, "moved", 5.0, 1.0);
    pointer(h, "selected", 5.0, 1.0);
    fake->settle();
    QCOMPARE(describe(fake->requests()), QStringList{".MappedTargetProfile.Array@44=1"});
}

void TestCdOperationActions::targetNameTyped_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("requested");
    QTest::addColumn<int>("selected");
    // The start of another profile's name is a new name, not a pick of that profile.
    QTest::newRow("beginning of another name") << "Target" << QStringList{".MappedTargetProfile.Texts@1=Target"}
                                                << 1;
    QTest::newRow("a new name") << "Trim C" << QStringList{".MappedTargetProfile.Texts@1=Trim C"} << 1;
    // Another profile's whole name renames the profile shown; the control keeps its selection.
    QTest::newRow("another profile's name")
        << "Target Profile #3" << QStringList{".MappedTargetProfile.Texts@1=Target Profile #3"} << 1;
}

void TestCdOperationActions::targetNameTyped()
{
    QFETCH(QString, typed);
    QFETCH(QStringList, requested);
    QFETCH(int, selected);
    fake->publishValues(QStringLiteral(".MappedTargetProfile.Index"), {1});
    fake->settle();
    fake->clearRequests();
    auto* c = qobject_cast<QComboBox*>(find(QStringLiteral("tarnComboBoxMappedTargetProfileIndex")));
    QVERIFY(focusOnTheTargetProfilePage(c));
    c->lineEdit()->selectAll();
    QTest::keyClicks(c, typed);
    QCOMPARE(c->currentText(), typed);
    QTest::keyClick(c, Qt::Key_Return);
    fake->settle();
    QCOMPARE(describe(fake->requests()), requested);
    QCOMPARE(c->currentIndex(), selected);
}

void TestCdOperationActions::nameTypedWhileTheSelectionNamesNoItem_data()
{
    QTest::addColumn<QVariant>("selected");
    QTest::addColumn<bool>("whileTyping"); // the selection arrives once typing has begun
    QTest::newRow("row 9, before typing") << QVariant(9) << false;
    QTest::newRow("row 9, while typing") << QVariant(9) << true;
    QTest::newRow("-1, while typing") << QVariant(-1) << true;
    QTest::newRow("a text, before typing") << QVariant(QStringLiteral("abc")) << false;
    QTest::newRow("a fraction, while typing") << QVariant(2.5) << true;
}

// The selection names no item of the box (the box stays on the item it showed): a name typed
// over that item and left is written for it, the item the operator saw and renamed.
void TestCdOperationActions::nameTypedWhileTheSelectionNamesNoItem()
{
    QFETCH(QVariant, selected);
    QFETCH(bool, whileTyping);
    const QString index = QStringLiteral(".MappedTargetProfile.Index");
    fake->publishValues(index, {1});
    fake->settle();
    auto* c = qobject_cast<QComboBox*>(find(QStringLiteral("tarnComboBoxMappedTargetProfileIndex")));
    QCOMPARE(c->currentIndex(), 1);
    if (!whileTyping) {
        fake->publishValues(index, {selected});
        fake->settle();
    }
    fake->clearRequests();
    QVERIFY(focusOnTheTargetProfilePage(c));
    QCOMPARE(c->currentIndex(), 1);
    c->lineEdit()->selectAll();
    QTest::keyClicks(c, QStringLiteral("Trim D"));
    if (whileTyping) {
        fake->publishValues(index, {selected});
        fake->settle();
    }
    QCOMPARE(c->currentText(), QStringLiteral("Trim D"));
    QTest::keyClick(c, Qt::Key_Return);
    fake->settle();
    QCOMPARE(describe(fake->requests()), QStringList{QStringLiteral(".MappedTargetProfile.Texts@1=Trim D")});
    QCOMPARE(c->currentIndex(), 1);
}

void TestCdOperationActions::nameTypedForAnItemThatGoes_data()
{
    // The number of names the texts come back with; -1: they go away until after the Return.
    QTest::addColumn<int>("namesBack");
    QTest::addColumn<QStringList>("requested");
    QTest::addColumn<QString>("shown");
    QTest::newRow("names away") << -1 << QStringList{} << "Target Profile #4";
    QTest::newRow("three names: item 5 gone") << 3 << QStringList{} << "";
    QTest::newRow("no names") << 0 << QStringList{} << "";
    QTest::newRow("six names: item 5 still there")
        << 6 << QStringList{".MappedTargetProfile.Texts@4=Trim F"} << "Trim F";
}

// The operator types a new name for the fifth target profile while the names go away or come
// back with another count. Where nothing can be written for that profile, the entry does not
// stay on show as its name, or as the name of the item shown in its place.
void TestCdOperationActions::nameTypedForAnItemThatGoes()
{
    QFETCH(int, namesBack);
    QFETCH(QStringList, requested);
    QFETCH(QString, shown);
    const QString texts = QStringLiteral(".MappedTargetProfile.Texts");
    auto restore = qScopeGuard([&] {
        for (const FakeEntry& e : table)
            if (e.name == texts)
                fake->addEntry(e);
        fake->settle();
    });
    fake->publishValues(QStringLiteral(".MappedTargetProfile.Index"), {4});
    fake->settle();
    auto* c = qobject_cast<QComboBox*>(find(QStringLiteral("tarnComboBoxMappedTargetProfileIndex")));
    QCOMPARE(c->currentIndex(), 4);
    fake->clearRequests();
    QVERIFY(focusOnTheTargetProfilePage(c));
    c->lineEdit()->selectAll();
    QTest::keyClicks(c, QStringLiteral("Trim F"));
    if (namesBack < 0) {
        fake->withdraw(texts);
    }
    else {
        FakeEntry back;
        back.name = texts;
        back.type = QVariant::String;
        back.columns = namesBack;
        for (int i = 0; i < namesBack; ++i)
            back.values << QStringLiteral("Back #%1").arg(i);
        fake->addEntry(back);
    }
    fake->settle();
    QTRY_COMPARE_WITH_TIMEOUT(c->count(), namesBack < 0 ? 6 : namesBack, 30000);
    QCOMPARE(c->currentText(), QStringLiteral("Trim F"));
    QTest::keyClick(c, Qt::Key_Return);
    fake->settle();
    QCOMPARE(describe(fake->requests()), requested);
    QCOMPARE(c->currentText(), shown);
    // The names as the publication keeps them once it is back.
    restore.dismiss();
    for (const FakeEntry& e : table)
        if (e.name == texts)
            fake->addEntry(e);
    fake->settle();
    QCOMPARE(c->currentIndex(), 4);
    QCOMPARE(c->currentText(), fake->stored(texts).value(4).toString());
}

// The operator picks the fourth target profile while the selection publication is away: the
// pick goes nowhere, so the box shows again the profile in force, also once the selection is
// back with it; a pick made then is written.
void TestCdOperationActions::profilePickedWhileTheSelectionIsAway()
{
    const QString index = QStringLiteral(".MappedTargetProfile.Index");
    fake->publishValues(index, {1});
    fake->settle();
    auto* c = qobject_cast<QComboBox*>(find(QStringLiteral("tarnComboBoxMappedTargetProfileIndex")));
    QCOMPARE(c->currentIndex(), 1);
    fake->clearRequests();
    fake->withdraw(index);
    fake->settle();
    c->setCurrentIndex(3);
    QVERIFY(QMetaObject::invokeMethod(c, "activated", Qt::DirectConnection, Q_ARG(int, 3)));
    fake->settle();
    QCOMPARE(describe(fake->requests()), QStringList{});
    QCOMPARE(c->currentIndex(), 1);
    for (FakeEntry e : table) {
        if (e.name == index) {
            e.values = {1};
            fake->addEntry(e);
        }
    }
    fake->settle();
    auto* h = w->findChild<TarnHistogramWidget*>(QStringLiteral("tarnHistogramMappedTargetProfileArray"));
    QTRY_COMPARE_WITH_TIMEOUT(h->shownRow(), 1, 30000);
    QCOMPARE(c->currentIndex(), 1);
    c->setCurrentIndex(3);
    QVERIFY(QMetaObject::invokeMethod(c, "activated", Qt::DirectConnection, Q_ARG(int, 3)));
    fake->settle();
    QCOMPARE(describe(fake->requests()), QStringList{QStringLiteral(".MappedTargetProfile.Index@0=3")});
}

// The value labels of the Overview: delays and the counter in whole numbers, the dilution values
// with one decimal.
void TestCdOperationActions::overviewValueLabels_data()
{
    QTest::addColumn<QString>("object");
    QTest::addColumn<QString>("publication");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("shown");
    QTest::newRow("transport delay") << "tarnLabelMachineTransportDelay"
                                     << ".Machine.TransportDelay" << QVariant(30.4) << "30";
    QTest::newRow("remaining delay") << "tarnLabelMachineRemainingDelay"
                                     << ".Machine.RemainingDelay" << QVariant(12.6) << "13";
    QTest::newRow("counter") << "tarnLabelCdControlCounter"
                             << ".CdControl.Counter" << QVariant(1234) << "1234";
    QTest::newRow("pressure difference") << "tarnLabelMachinePressureDiff"
                                         << ".Machine.PressureDiff" << QVariant(12.46) << "12.5";
    QTest::newRow("flow ratio") << "tarnLabelMachineFlowRatio"
                                << ".Machine.FlowRatio.LcHc" << QVariant(-0.04) << "-0.0";
}

void TestCdOperationActions::overviewValueLabels()
{
    QFETCH(QString, object);
    QFETCH(QString, publication);
    QFETCH(QVariant, value);
    QFETCH(QString, shown);
    auto* label = qobject_cast<QLabel*>(find(object));
    QVERIFY(label);
    fake->publishValues(publication, {value});
    fake->settle();
    QTRY_COMPARE_WITH_TIMEOUT(label->text(), shown, 30000);
    QCOMPARE(describe(fake->requests()), QStringList());
}

// The CD control's global mode names one of the four items; any other value leaves the combo
// box on the item it showed, and showing it writes nothing back.
void TestCdOperationActions::modeOutsideTheItemsKeepsTheItemShown_data()
{
    QTest::addColumn<QVariant>("mode");
    QTest::addColumn<int>("shown");
    QTest::newRow("3 as a double: Local") << QVariant(3.0) << 3;
    QTest::newRow("4") << QVariant(4) << 2;
    QTest::newRow("-1") << QVariant(-1) << 2;
    QTest::newRow("a fraction") << QVariant(0.5) << 2;
    QTest::newRow("NaN") << QVariant(std::numeric_limits<double>::quiet_NaN()) << 2;
    QTest::newRow("infinity") << QVariant(-std::numeric_limits<double>::infinity()) << 2;
    QTest::newRow("beyond int") << QVariant(4294967296.0) << 2;
    QTest::newRow("a word") << QVariant(QStringLiteral("Auto")) << 2;
    // An empty value (a stored NULL) is no "Auto".
    QTest::newRow("an empty number") << QVariant(QVariant::Int) << 2;
    // A switch is no mode, though Qt reads on as 1 (Remote) and off as 0 (Auto).
    QTest::newRow("a switch on") << QVariant(true) << 2;
    QTest::newRow("a switch off") << QVariant(false) << 2;
}

void TestCdOperationActions::modeOutsideTheItemsKeepsTheItemShown()
{
    QFETCH(QVariant, mode);
    QFETCH(int, shown);
    auto* overview = qobject_cast<QComboBox*>(find(QStringLiteral("tarnComboBoxActuatorGlobalMode")));
    auto* actuator = qobject_cast<QComboBox*>(find(QStringLiteral("tarnComboBoxActuatorGlobalMode_2")));
    fake->publishValues(QStringLiteral(".Actuator.GlobalMode"), {2});
    fake->settle();
    QCOMPARE(overview->currentIndex(), 2);
    fake->publishValues(QStringLiteral(".Actuator.GlobalMode"), {mode});
    // A later value of another name has arrived, so the mode before it has been handled.
    fake->publishValues(QStringLiteral(".CdControl.Counter"), {4});
    fake->settle();
    QTRY_COMPARE_WITH_TIMEOUT(find(QStringLiteral("tarnLabelCdControlCounter"))->property("text").toString(),
                              QStringLiteral("4"), 30000);
    QCOMPARE(overview->currentIndex(), shown);
    QCOMPARE(actuator->currentIndex(), shown);
    QCOMPARE(overview->currentText(), overview->itemText(shown));
    QCOMPARE(describe(fake->requests()), QStringList());
}

void TestCdOperationActions::groupBoxesFollowTheActuatorType_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("calcMode");
    QTest::addColumn<bool>("mixing");
    QTest::addColumn<bool>("dilution");
    QTest::addColumn<bool>("pressure");
    QTest::addColumn<bool>("flowRatio");
    for (int type = 0; type <= 7; ++type)
        QTest::newRow(qPrintable(QStringLiteral("type %1").arg(type)))
            << type << 0 << (type == 4 || type == 5) << (type == 5) << true << false;
    for (int mode = 0; mode <= 3; ++mode)
        QTest::newRow(qPrintable(QStringLiteral("dilution, calculation mode %1").arg(mode)))
            << 5 << mode << true << true << (mode == 0) << (mode != 0);
    QTest::newRow("calculation mode 4: no box") << 5 << 4 << true << true << false << false;
}

void TestCdOperationActions::groupBoxesFollowTheActuatorType()
{
    QFETCH(int, type);
    QFETCH(int, calcMode);
    QFETCH(bool, mixing);
    QFETCH(bool, dilution);
    QFETCH(bool, pressure);
    QFETCH(bool, flowRatio);
    fake->publishValues(QStringLiteral(".CdControl.ActuatorType"), {type});
    fake->publishValues(QStringLiteral(".Machine.FlowRatio.CalcMode"), {calcMode});
    fake->settle();
    QCOMPARE(!find(QStringLiteral("tarnGroupBoxProfileMixing"))->isHidden(), mixing);
    QCOMPARE(!find(QStringLiteral("tarnGroupBoxDilutionPVs"))->isHidden(), dilution);
    QCOMPARE(!find(QStringLiteral("tarnGroupBoxPressureDifference"))->isHidden(), pressure);
    QCOMPARE(!find(QStringLiteral("tarnGroupBoxMachineFlowRatio"))->isHidden(), flowRatio);
    QCOMPARE(fake->requests().size(), 0);
}

void TestCdOperationActions::zoneStatusTexts_data()
{
    QTest::addColumn<QVariant>("status");
    QTest::addColumn<QString>("text");
    QTest::newRow("0") << QVariant(0) << "OK";
    QTest::newRow("1") << QVariant(1) << "ZONE IN LOCAL";
    QTest::newRow("6") << QVariant(6) << "ZONE FAILED & POSITIONING ERROR";
    QTest::newRow("34") << QVariant(34) << "ZONE FAILED & LOWER ACTUATOR LIMIT";
    QTest::newRow("bit 8") << QVariant(256) << "UPPER BENDING LIMIT";
    QTest::newRow("3072") << QVariant(3072) << "ZONE OPEN CIRCUIT & ZONE SHORT CIRCUIT";
    QTest::newRow("4096: no text") << QVariant(4096) << "";
    // Every bit set: the twelve texts in bit order, nothing for the bits beyond.
    QTest::newRow("-1") << QVariant(-1)
                        << "ZONE IN LOCAL & ZONE FAILED & POSITIONING ERROR & SPARE ERROR & UPPER ACTUATOR LIMIT & "
                           "LOWER ACTUATOR LIMIT & UPPER CONTROL LIMIT & LOWER CONTROL LIMIT & UPPER BENDING LIMIT & "
                           "LOWER BENDING LIMIT & ZONE OPEN CIRCUIT & ZONE SHORT CIRCUIT";
    QTest::newRow("bit 31 alone: no text") << QVariant(std::numeric_limits<int>::min()) << "";
    QTest::newRow("bit 31 and bit 2") << QVariant(std::numeric_limits<int>::min() | 4) << "POSITIONING ERROR";
    // A status nobody wrote (a stored NULL) is not known to be OK.
    QTest::newRow("an empty number") << QVariant(QVariant::Int) << "";
    QTest::newRow("an empty value") << QVariant() << "";
    // A switch is shown as it is: on would read as bit 0, off as "OK".
    QTest::newRow("a switch on") << QVariant(true) << "true";
    QTest::newRow("a switch off") << QVariant(false) << "false";
    // A status that comes as text (through a telnet client or a peer) names the same bits.
    QTest::newRow("6 as a text") << QVariant(QStringLiteral("6")) << "ZONE FAILED & POSITIONING ERROR";
    QTest::newRow("-1 as a text") << QVariant(QStringLiteral("-1"))
                                  << "ZONE IN LOCAL & ZONE FAILED & POSITIONING ERROR & SPARE ERROR & UPPER ACTUATOR LIMIT & "
                                     "LOWER ACTUATOR LIMIT & UPPER CONTROL LIMIT & LOWER CONTROL LIMIT & UPPER BENDING LIMIT & "
                                     "LOWER BENDING LIMIT & ZONE OPEN CIRCUIT & ZONE SHORT CIRCUIT";
    QTest::newRow("-1 as a real") << QVariant(-1.0)
                                  << "ZONE IN LOCAL & ZONE FAILED & POSITIONING ERROR & SPARE ERROR & UPPER ACTUATOR LIMIT & "
                                     "LOWER ACTUATOR LIMIT & UPPER CONTROL LIMIT & LOWER CONTROL LIMIT & UPPER BENDING LIMIT & "
                                     "LOWER BENDING LIMIT & ZONE OPEN CIRCUIT & ZONE SHORT CIRCUIT";
    QTest::newRow("bit 31 as a text: no text") << QVariant(QStringLiteral("2147483648")) << "";
}

void TestCdOperationActions::zoneStatusTexts()
{
    QFETCH(QVariant, status);
    QFETCH(QString, text);
    fake->publishValues(QStringLiteral(".Actuator.ZoneStatus"), {status}, 4);
    fake->settle();
    auto* t = qobject_cast<QTableWidget*>(find(QStringLiteral("tarnTableZoneStatus")));
    QCOMPARE(t->rowCount(), kZones);
    QTRY_COMPARE_WITH_TIMEOUT(t->item(4, 0)->text(), text, 30000);
    QCOMPARE(t->item(3, 0)->text(), QStringLiteral("OK"));
}

void TestCdOperationActions::zoneStatusMarksTheZoneBars_data()
{
    QTest::addColumn<QVariant>("status");
    QTest::addColumn<bool>("marked");
    QTest::newRow("0") << QVariant(0) << false;
    QTest::newRow("1") << QVariant(1) << true;
    QTest::newRow("6") << QVariant(6) << true;
    // A status other than 0 marks its zone, also where the status table has no text for it.
    QTest::newRow("4096: no text, still not OK") << QVariant(4096) << true;
    QTest::newRow("-1") << QVariant(-1) << true;
    QTest::newRow("0 as a real") << QVariant(0.0) << false;
    // A status nobody wrote, or one that is no number, marks nothing.
    QTest::newRow("an empty number") << QVariant(QVariant::Int) << false;
    QTest::newRow("NaN") << QVariant(std::numeric_limits<double>::quiet_NaN()) << false;
    QTest::newRow("a word") << QVariant(QStringLiteral("failed")) << false;
}

// The zone position charts of the Overview, the Operation Profiles and the Actuator page mark
// the bar of every zone whose status is not 0.
void TestCdOperationActions::zoneStatusMarksTheZoneBars()
{
    QFETCH(QVariant, status);
    QFETCH(bool, marked);
    // Zone 8 not OK throughout, zone 5 as the row says.
    fake->publishValues(QStringLiteral(".Actuator.ZoneStatus"), {2}, 7);
    fake->publishValues(QStringLiteral(".Actuator.ZoneStatus"), {status}, 4);
    fake->settle();
    const QList<int> expected = marked ? QList<int>{5, 8} : QList<int>{8};
    for (const QString& chart : zoneCharts())
        QTRY_COMPARE_WITH_TIMEOUT(markedZones(chart), expected, 30000);
    QCOMPARE(describe(fake->requests()), QStringList());
}

// The status back with six zones, as reals: zone 8 is gone with its mark, zone 5 shows its new
// status.
void TestCdOperationActions::zoneStatusMarksOfAControlBackWithFewerZones()
{
    fake->publishValues(QStringLiteral(".Actuator.ZoneStatus"), {2}, 7);
    fake->settle();
    for (const QString& chart : zoneCharts())
        QTRY_COMPARE_WITH_TIMEOUT(markedZones(chart), QList<int>{8}, 30000);
    const QString name = QStringLiteral(".Actuator.ZoneStatus");
    FakeEntry original;
    for (const FakeEntry& e : table)
        if (e.name == name)
            original = e;
    const auto restore = qScopeGuard([&] {
        fake->withdraw(name);
        fake->addEntry(original);
        fake->settle();
    });
    fake->withdraw(name);
    fake->addEntry({name, QVariant::Double, 1, 6, {0.0, 0.0, 0.0, 0.0, 32.0, 0.0}});
    fake->settle();
    for (const QString& chart : zoneCharts())
        QTRY_COMPARE_WITH_TIMEOUT(markedZones(chart), QList<int>{5}, 30000);
    QCOMPARE(describe(fake->requests()), QStringList());
}

// A zone's mode cell shows the mode its value names, whatever type it came in, and no mode
// for a value that names none; picking Auto then writes 0, unless Auto is the mode in force.
void TestCdOperationActions::zoneModeCells_data()
{
    QTest::addColumn<QVariant>("mode");
    QTest::addColumn<int>("shown");
    QTest::newRow("2") << QVariant(2) << 2;
    QTest::newRow("0: nothing to write") << QVariant(0) << 0;
    QTest::newRow("2 as a text") << QVariant(QStringLiteral("2")) << 2;
    QTest::newRow("7") << QVariant(7) << -1;
    QTest::newRow("-1") << QVariant(-1) << -1;
    QTest::newRow("-1 as a text") << QVariant(QStringLiteral("-1")) << -1;
    QTest::newRow("2^32 - 1") << QVariant(qlonglong(4294967295LL)) << -1;
    QTest::newRow("2^32 - 1 as a text") << QVariant(QStringLiteral("4294967295")) << -1;
    QTest::newRow("2^31 as a text") << QVariant(QStringLiteral("2147483648")) << -1;
}

void TestCdOperationActions::zoneModeCells()
{
    QFETCH(QVariant, mode);
    QFETCH(int, shown);
    fake->publishValues(QStringLiteral(".Actuator.ZoneMode"), {mode}, 4);
    fake->settle();
    auto* modes = qobject_cast<QTableWidget*>(find(QStringLiteral("tarnTableZoneMode")));
    auto* zone5 = qobject_cast<TarnTableComboBox*>(modes->cellWidget(4, 0));
    QVERIFY(zone5);
    QTRY_COMPARE_WITH_TIMEOUT(zone5->currentIndex(), shown, 30000);
    QCOMPARE(describe(fake->requests()), QStringList());
    zone5->setCurrentIndex(0);
    fake->settle();
    QCOMPARE(describe(fake->requests()), shown == 0 ? QStringList() : QStringList{".Actuator.ZoneMode@4=0"});
}

// The status texts and the zone modes are the window's translated item lists: a language
// change shows the texts of the new language in the cells already shown, for the values held.
void TestCdOperationActions::zoneStatusAndModesFollowTheLanguage()
{
    fake->publishValues(QStringLiteral(".Actuator.ZoneStatus"), {6}, 4);
    fake->publishValues(QStringLiteral(".Actuator.ZoneMode"), {2}, 3);
    // Zone 6 holds empty values (stored NULLs): no status and no mode is known for it.
    fake->publishValues(QStringLiteral(".Actuator.ZoneStatus"), {QVariant(QVariant::Int)}, 5);
    fake->publishValues(QStringLiteral(".Actuator.ZoneMode"), {QVariant(QVariant::Int)}, 5);
    fake->settle();
    auto* status = qobject_cast<QTableWidget*>(find(QStringLiteral("tarnTableZoneStatus")));
    auto* modes = qobject_cast<QTableWidget*>(find(QStringLiteral("tarnTableZoneMode")));
    auto* zone4 = qobject_cast<QComboBox*>(modes->cellWidget(3, 0));
    auto* zone6 = qobject_cast<QComboBox*>(modes->cellWidget(5, 0));
    QVERIFY(zone4);
    QVERIFY(zone6);
    QTRY_COMPARE_WITH_TIMEOUT(status->item(4, 0)->text(), QStringLiteral("ZONE FAILED & POSITIONING ERROR"), 30000);
    QCOMPARE(zone4->currentIndex(), 2);
    QCOMPARE(status->item(5, 0)->text(), QString());
    QCOMPARE(zone6->currentIndex(), -1);
    struct Case {
        const char* language;
        const char* failed;
        const char* ok;
        const char* manual;
        const char* header;
    };
    const Case cases[] = {
        {"de", "ZONE AUSGEFALLEN & POSITIONIERFEHLER", "OK", "Hand", "Zone #3"},
        {"en", "ZONE FAILED & POSITIONING ERROR", "OK", "Manual", "zone #3"},
    };
    for (const Case& c : cases) {
        gui->changeLanguage(QString::fromLatin1(c.language));
        fake->settle();
        QCOMPARE(status->item(4, 0)->text(), QString::fromUtf8(c.failed));
        QCOMPARE(status->item(3, 0)->text(), QString::fromUtf8(c.ok));
        QCOMPARE(zone4->currentText(), QString::fromUtf8(c.manual));
        QCOMPARE(status->item(5, 0)->text(), QString());
        QCOMPARE(zone6->currentIndex(), -1);
        QCOMPARE(modes->verticalHeaderItem(2)->text(), QString::fromUtf8(c.header));
    }
    QCOMPARE(describe(fake->requests()), QStringList());
}

// The CD control refuses a zone mode, a stored setpoint and a stored set selection and
// publishes what it keeps: each widget shows the kept value, not the operator's choice.
void TestCdOperationActions::refusedActuatorActionsShowTheKeptValues()
{
    const QStringList refusing{QStringLiteral(".Actuator.ZoneMode"), QStringLiteral(".Actuator.StoredSetpoint.Array"),
                               QStringLiteral(".Actuator.StoredSetpoint.Index")};
    for (const QString& name : refusing)
        fake->setAnswer(name, FakePublisher::Answer::Republish);
    const auto accept = qScopeGuard([&] {
        for (const QString& name : refusing)
            fake->setAnswer(name, FakePublisher::Answer::Accept);
    });
    auto* modes = qobject_cast<QTableWidget*>(find(QStringLiteral("tarnTableZoneMode")));
    auto* zone5 = qobject_cast<TarnTableComboBox*>(modes->cellWidget(4, 0));
    QVERIFY(zone5);
    zone5->setCurrentIndex(2);
    auto* bars = w->findChild<TarnHistogramWidget*>(QStringLiteral("tarnHistogramActuatorPositionsArray"));
    QVERIFY(bars);
    pointer(bars, "moved", 5.0, 50.0);
    pointer(bars, "moved", 5.0, 55.0);
    pointer(bars, "moved", 5.0, 63.4);
    pointer(bars, "selected", 5.0, 63.4);
    auto* sets = qobject_cast<QComboBox*>(find(QStringLiteral("tarnComboBoxStoredSetpointsIndex")));
    sets->setCurrentIndex(3);
    QVERIFY(QMetaObject::invokeMethod(sets, "activated", Qt::DirectConnection, Q_ARG(int, 3)));
    fake->settle();
    QCOMPARE(describe(fake->requests()), (QStringList{".Actuator.ZoneMode@4=2", ".Actuator.StoredSetpoint.Array@4=63",
                                                      ".Actuator.StoredSetpoint.Index@0=3"}));
    QCOMPARE(zone5->currentIndex(), 0);
    QCOMPARE(bars->seriesValues(0).value(4), 50.0);
    QCOMPARE(bars->shownRow(), 0);
    QCOMPARE(sets->currentIndex(), 0);
    auto* setpoints = qobject_cast<QTableWidget*>(find(QStringLiteral("tarnTableStoredSetpointsArray")));
    QCOMPARE(setpoints->item(4, 0)->text(), QStringLiteral("50"));
}

// A value entered into one zone of a run of selected zones of the stored set shown ramps the
// run, written into that set's row, also when another set was selected after the run was.
void TestCdOperationActions::storedSetpointRunEnteredInTheSelectedSet()
{
    QVariantList values;
    for (int i = 0; i < 6 * kZones; ++i)
        values << double(i);
    fake->publishValues(QStringLiteral(".Actuator.StoredSetpoint.Array"), values);
    fake->publishValues(QStringLiteral(".Actuator.StoredSetpoint.Index"), {2});
    fake->settle();
    auto* t = qobject_cast<QTableWidget*>(find(QStringLiteral("tarnTableStoredSetpointsArray")));
    QTRY_COMPARE_WITH_TIMEOUT(t->item(0, 0)->text(), QStringLiteral("20"), 30000);
    auto written = [&] {
        QStringList lines;
        for (const FakeRequest& r : fake->requests()) {
            QStringList texts;
            for (const QVariant& v : r.values)
                texts << QString::number(v.toDouble(), 'g', 12);
            lines << QStringLiteral("%1@%2=%3").arg(r.name.mid(kInstance.size()), QString::number(r.index),
                                                    texts.join(QLatin1Char(',')));
        }
        return lines;
    };
    // Zones 2 to 9 selected, 100 entered at zone 5.
    fake->clearRequests();
    t->clearSelection();
    t->setRangeSelected(QTableWidgetSelectionRange(1, 0, 8, 0), true);
    t->setCurrentCell(4, 0, QItemSelectionModel::NoUpdate);
    t->item(4, 0)->setText(QStringLiteral("100"));
    fake->settle();
    QCOMPARE(written(), QStringList{".Actuator.StoredSetpoint.Array@21=21,47.3333333333,73.6666666667,100,82,64,46,28"});
    // The same run selected, then set 4 selected by another station before the entry.
    fake->clearRequests();
    t->clearSelection();
    t->setRangeSelected(QTableWidgetSelectionRange(1, 0, 8, 0), true);
    fake->publishValues(QStringLiteral(".Actuator.StoredSetpoint.Index"), {4});
    fake->settle();
    QTRY_COMPARE_WITH_TIMEOUT(t->item(0, 0)->text(), QStringLiteral("40"), 30000);
    t->setCurrentCell(4, 0, QItemSelectionModel::NoUpdate);
    t->item(4, 0)->setText(QStringLiteral("100"));
    fake->settle();
    QCOMPARE(written(), QStringList{".Actuator.StoredSetpoint.Array@41=41,60.6666666667,80.3333333333,100,87,74,61,48"});
}

void TestCdOperationActions::setpointNameTypedWhenTheWindowGoes_data()
{
    QTest::addColumn<QString>("combo");
    QTest::addColumn<bool>("byTheManager");
    QTest::addColumn<QString>("written");
    QTest::newRow("stored set, window closed") << "tarnComboBoxStoredSetpointsIndex" << false
                                               << ".Actuator.StoredSetpoint.Texts@0=Trim X";
    QTest::newRow("stored set, unloaded") << "tarnComboBoxStoredSetpointsIndex" << true
                                          << ".Actuator.StoredSetpoint.Texts@0=Trim X";
    QTest::newRow("target profile, window closed") << "tarnComboBoxMappedTargetProfileIndex" << false
                                                   << ".MappedTargetProfile.Texts@0=Trim X";
    QTest::newRow("target profile, unloaded") << "tarnComboBoxMappedTargetProfileIndex" << true
                                              << ".MappedTargetProfile.Texts@0=Trim X";
}

// A name being typed for the set shown when the window goes (closed, or unloaded by the
// manager at shut-down) is written as leaving the field would write it.
void TestCdOperationActions::setpointNameTypedWhenTheWindowGoes()
{
    QFETCH(QString, combo);
    QFETCH(bool, byTheManager);
    QFETCH(QString, written);
    static int windows = 0;
    const QString instance = QStringLiteral("naming%1").arg(++windows);
    FakePublisher* other = gui->startFakePublisher(instance, tarl::test::cdControlFakeTable(kZones, 100));
    tarl::PluginInterface* plugin = gui->loadWindowPlugin(QStringLiteral("cdoperationgui"), instance);
    QWidget* win = plugin ? gui->window(plugin) : nullptr;
    QVERIFY(win);
    QVERIFY(gui->waitBound(win));
    other->settle();
    auto* c = win->findChild<QComboBox*>(combo);
    QVERIFY(c);
    QTRY_COMPARE_WITH_TIMEOUT(c->count(), 6, 30000);
    // Every tab on the way to the box shows the page that holds it.
    for (QWidget* page = c; page; page = page->parentWidget())
        if (QWidget* stack = page->parentWidget())
            if (auto* tabs = qobject_cast<QTabWidget*>(stack->parentWidget()))
                tabs->setCurrentWidget(page);
    QTRY_VERIFY_WITH_TIMEOUT(c->isVisible(), 30000);
    win->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(win));
    c->setFocus(Qt::OtherFocusReason);
    QTRY_VERIFY_WITH_TIMEOUT(c->hasFocus(), 30000);
    c->lineEdit()->selectAll();
    QTest::keyClicks(c->lineEdit(), QStringLiteral("Trim X"));
    other->clearRequests();
    QVERIFY(gui->windowGoes(plugin, win, byTheManager));
    other->settle();
    QCOMPARE(describe(other->requests(), instance), QStringList{written});
}

void TestCdOperationActions::entryPendingWhenTheWindowGoes_data()
{
    QTest::addColumn<QString>("object");
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("selected");
    QTest::addColumn<bool>("byTheManager");
    QTest::addColumn<QStringList>("written");
    for (bool manager : {false, true}) {
        const char* how = manager ? "unloaded" : "window closed";
        QTest::addRow("setpoint cell, %s", how)
            << "tarnTableActuatorSetpointArray" << 3 << -1 << manager << QStringList{".Actuator.Setpoint.Array@3=77"};
        // In a table showing one row of a larger array the entry goes into the row selected.
        QTest::addRow("stored setpoint cell of the third set, %s", how)
            << "tarnTableStoredSetpointsArray" << 3 << 2 << manager
            << QStringList{QStringLiteral(".Actuator.StoredSetpoint.Array@%1=77").arg(2 * kZones + 3)};
        QTest::addRow("target cell of the fifth profile, %s", how)
            << "tarnTableMappedTargetProfileArray" << 4 << 4 << manager
            << QStringList{QStringLiteral(".MappedTargetProfile.Array@%1=77").arg(4 * kZones + 4)};
        QTest::addRow("target profile cell, %s", how)
            << "tarnTableCdControlTargetProfileArray" << 7 << -1 << manager
            << QStringList{".CdControl.TargetProfile.Array@7=77"};
        QTest::addRow("reel speed, %s", how)
            << "tarnLineEditMachineReelSpeed" << -1 << -1 << manager << QStringList{".Machine.ReelSpeed@0=77"};
        QTest::addRow("average, %s", how)
            << "tarnNumericCdControlAverage" << -1 << -1 << manager
            << QStringList{".CdControl.Position.Average@0=77"};
    }
}

// The operator is typing into a field or a cell when the window goes (closed, or unloaded by the
// manager at shut-down): the entry is written as leaving the field would write it, into the
// element the field shows.
void TestCdOperationActions::entryPendingWhenTheWindowGoes()
{
    QFETCH(QString, object);
    QFETCH(int, row);
    QFETCH(int, selected);
    QFETCH(bool, byTheManager);
    QFETCH(QStringList, written);
    static int windows = 0;
    const QString instance = QStringLiteral("pending%1").arg(++windows);
    FakePublisher* other = gui->startFakePublisher(instance, tarl::test::cdControlFakeTable(kZones, 100));
    if (selected >= 0) {
        other->publishValues(QStringLiteral(".Actuator.StoredSetpoint.Index"), {selected});
        other->publishValues(QStringLiteral(".MappedTargetProfile.Index"), {selected});
    }
    tarl::PluginInterface* plugin = gui->loadWindowPlugin(QStringLiteral("cdoperationgui"), instance);
    QWidget* win = plugin ? gui->window(plugin) : nullptr;
    QVERIFY(win);
    QVERIFY(gui->waitBound(win));
    other->settle();
    auto* field = win->findChild<QWidget*>(object);
    QVERIFY(field);
    for (QWidget* page = field; page; page = page->parentWidget())
        if (QWidget* stack = page->parentWidget())
            if (auto* tabs = qobject_cast<QTabWidget*>(stack->parentWidget()))
                tabs->setCurrentWidget(page);
    QTRY_VERIFY_WITH_TIMEOUT(field->isVisible(), 30000);
    win->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(win));
    if (auto* t = qobject_cast<QTableWidget*>(field)) {
        QTRY_VERIFY_WITH_TIMEOUT(t->rowCount() > row, 30000);
        t->setCurrentCell(row, 0);
        t->editItem(t->item(row, 0));
        auto* editor = t->findChild<QLineEdit*>();
        QVERIFY(editor);
        editor->selectAll();
        QTest::keyClicks(editor, "77");
    }
    else if (auto* spin = qobject_cast<QDoubleSpinBox*>(field)) {
        spin->setFocus(Qt::OtherFocusReason);
        QTRY_VERIFY_WITH_TIMEOUT(spin->hasFocus(), 30000);
        spin->selectAll();
        QTest::keyClicks(spin, "77");
    }
    else {
        auto* e = qobject_cast<QLineEdit*>(field);
        QVERIFY(e);
        e->setFocus(Qt::OtherFocusReason);
        QTRY_VERIFY_WITH_TIMEOUT(e->hasFocus(), 30000);
        e->selectAll();
        QTest::keyClicks(e, "77");
    }
    other->clearRequests();
    QVERIFY(gui->windowGoes(plugin, win, byTheManager));
    other->settle();
    QCOMPARE(describe(other->requests(), instance), written);
}

void TestCdOperationActions::zoneInLocalAndSheetBreak()
{
    fake->publishValues(QStringLiteral(".Actuator.Zone.InLocal"), {true}, 6);
    fake->publishValues(QStringLiteral(".Machine.SheetBreak"), {true});
    fake->settle();
    auto* t = qobject_cast<QTableWidget*>(find(QStringLiteral("tarnTableZoneInLocal")));
    QCOMPARE(t->item(6, 0)->text(), QStringLiteral("true"));
    QCOMPARE(t->item(5, 0)->text(), QStringLiteral("false"));
    auto* paper = qobject_cast<QCheckBox*>(find(QStringLiteral("tarnCheckBoxMachineSheetBreak")));
    QVERIFY(!paper->isChecked());
    fake->publishValues(QStringLiteral(".Machine.SheetBreak"), {false});
    fake->settle();
    QVERIFY(paper->isChecked());
    QCOMPARE(fake->requests().size(), 0);
}

void TestCdOperationActions::controlBackWithOtherZones_data()
{
    QTest::addColumn<int>("zones");
    QTest::newRow("fewer zones") << 6;
    QTest::newRow("more zones") << 14;
    QTest::newRow("one zone") << 1;
}

// The CD control loaded again with another number of zones and databoxes while the window is
// shown: the bar charts and the zone tables take the new shape, with no zone of the old one.
void TestCdOperationActions::controlBackWithOtherZones()
{
    QFETCH(int, zones);
    const int databoxes = zones * 5;
    auto reshape = [&](const QList<FakeEntry>& entries) {
        for (const FakeEntry& e : entries) {
            if (!e.name.endsWith(QLatin1String(".Array")) && !e.name.endsWith(QLatin1String("Profile.History"))
                && !e.name.startsWith(QLatin1String(".Actuator.")))
                continue;
            fake->withdraw(e.name);
            fake->addEntry(e);
        }
        fake->settle();
    };
    reshape(tarl::test::cdControlFakeTable(zones, databoxes));
    const QList<QPair<QString, int>> bars{{QStringLiteral("tarnHistogramScannerProfileArray"), databoxes},
                                          {QStringLiteral("tarnHistogramCdControlErrorProfileArray"), databoxes},
                                          {QStringLiteral("tarnHistogramActuatorSetpointArray_2"), zones},
                                          {QStringLiteral("tarnHistogramActuatorPositionsArray"), zones}};
    for (const auto& b : bars) {
        auto* h = w->findChild<TarnHistogramWidget*>(b.first);
        QVERIFY2(h, qPrintable(b.first));
        QTRY_COMPARE_WITH_TIMEOUT(int(h->histogram(0)->dataSize()), b.second, 30000);
        QCOMPARE(h->axisScaleDiv(QwtPlot::xBottom).upperBound(), b.second + 0.5);
    }
    for (const char* t : {"tarnTableZoneMode", "tarnTableZoneInLocal", "tarnTableZoneStatus"})
        QTRY_COMPARE_WITH_TIMEOUT(qobject_cast<QTableWidget*>(find(QString::fromLatin1(t)))->rowCount(),
                                  zones, 30000);
    // The colour maps start a history of the new width: no column or scan of the old shape
    // stays drawn beside the new profile.
    const QList<QPair<QString, int>> maps{{QStringLiteral("tarnColorMapScannerProfileHistory"), databoxes},
                                          {QStringLiteral("tarnColorMapMappedProfileHistory"), zones},
                                          {QStringLiteral("tarnColorMapActuatorFeedbackHistory"), zones}};
    for (const auto& m : maps) {
        auto* map = w->findChild<TarnColorMapWidget*>(m.first);
        QVERIFY2(map, qPrintable(m.first));
        QTRY_COMPARE_WITH_TIMEOUT(map->matrixColumns(), m.second, 30000);
        QCOMPARE(map->axisScaleDiv(QwtPlot::xBottom).upperBound(), m.second + 0.499);
        for (int k = m.second; k < map->matrixValues().size(); ++k)
            QVERIFY2(map->matrixValues().at(k) == 0.0, qPrintable(m.first));
    }
    QCOMPARE(fake->requests().size(), 0);
    reshape(table);
}

void TestCdOperationActions::averageBeyondItsRangeIsShownClamped()
{
    auto* average = qobject_cast<QDoubleSpinBox*>(find(QStringLiteral("tarnNumericCdControlAverage")));
    QCOMPARE(average->maximum(), 100.0);
    fake->publishValues(QStringLiteral(".CdControl.Position.Average"), {150.0});
    fake->settle();
    QCOMPARE(average->value(), 100.0);
    fake->publishValues(QStringLiteral(".CdControl.Position.Average"), {-20.0});
    fake->settle();
    QCOMPARE(average->value(), 0.0);
    QCOMPARE(fake->requests().size(), 0);
}

void TestCdOperationActions::actualAlarmsShowOneRow()
{
    auto* t = qobject_cast<QTableWidget*>(find(QStringLiteral("tarnTableAlarmMessages")));
    QCOMPARE(t->columnCount(), 4);
    QTRY_COMPARE_WITH_TIMEOUT(t->rowCount(), 1, 30000);
    QCOMPARE(t->item(0, 3)->text(), QString());
    fake->publishValues(QStringLiteral(".Alarms.Actual"),
                        {QStringLiteral("2026-12-12T21:00:00"), QStringLiteral("3"), QStringLiteral("ACTIVE"),
                         QStringLiteral("scanner profile missing")});
    fake->settle();
    QCOMPARE(t->rowCount(), 1);
    QCOMPARE(t->item(0, 0)->text(), QStringLiteral("2026-12-12T21:00:00"));
    QCOMPARE(t->item(0, 1)->text(), QStringLiteral("3"));
    QCOMPARE(t->item(0, 2)->text(), QStringLiteral("ACTIVE"));
    QCOMPARE(t->item(0, 3)->text(), QStringLiteral("scanner profile missing"));
    QCOMPARE(t->horizontalHeaderItem(3)->text(), QStringLiteral("Message"));
}

void TestCdOperationActions::alarmHistoryNewestFirst()
{
    auto* t = qobject_cast<QTableWidget*>(find(QStringLiteral("tarnTableAlarmHistory")));
    QVariantList lines;
    for (int i = 0; i < tarl::test::CdControlAlarmLines; ++i)
        lines << QStringLiteral("2026-12-12T20:%1:00  LOG     line %2").arg(59 - i % 60, 2, 10, QChar('0')).arg(i);
    fake->publishValues(QStringLiteral(".Alarms.History"), lines);
    fake->settle();
    QCOMPARE(t->rowCount(), tarl::test::CdControlAlarmLines);
    QCOMPARE(t->columnCount(), 1);
    QVERIFY(t->item(0, 0)->text().endsWith(QStringLiteral("line 0")));
    QVERIFY(t->item(479, 0)->text().endsWith(QStringLiteral("line 479")));
    // A new line arrives at the top, the oldest drops out.
    lines.prepend(QStringLiteral("2026-12-12T21:00:00  LOG     newest"));
    lines.removeLast();
    fake->publishValues(QStringLiteral(".Alarms.History"), lines);
    fake->settle();
    QCOMPARE(t->rowCount(), tarl::test::CdControlAlarmLines);
    QVERIFY(t->item(0, 0)->text().endsWith(QStringLiteral("newest")));
    QVERIFY(t->item(479, 0)->text().endsWith(QStringLiteral("line 478")));
    QCOMPARE(t->editTriggers(), QAbstractItemView::NoEditTriggers);
}

void TestCdOperationActions::alarmsBackInAnotherShape_data()
{
    QTest::addColumn<QString>("widget");
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("columns");
    QTest::addColumn<int>("rows");
    QTest::newRow("history, fewer lines") << "tarnTableAlarmHistory" << ".Alarms.History" << 3 << 3;
    QTest::newRow("actual, one text") << "tarnTableAlarmMessages" << ".Alarms.Actual" << 1 << 1;
}

// The CD control loaded again with shorter alarm lists while the window is shown: no line of
// the old lists stays in the tables; long and non-ASCII texts show as they stand.
// The selection box holds at most twenty items: a names publication with more renames the
// twenty it holds in place, and a selection of a set beyond them names no item.
void TestCdOperationActions::storedSetNamesBeyondTheBox()
{
    const QString texts = QStringLiteral(".Actuator.StoredSetpoint.Texts");
    const QString index = QStringLiteral(".Actuator.StoredSetpoint.Index");
    FakeEntry original;
    for (const FakeEntry& e : table)
        if (e.name == texts)
            original = e;
    QVERIFY(!original.name.isEmpty());
    const auto restore = qScopeGuard([&] {
        fake->withdraw(texts);
        fake->addEntry(original);
        fake->settle();
    });
    auto* c = qobject_cast<QComboBox*>(find(QStringLiteral("tarnComboBoxStoredSetpointsIndex")));
    QVERIFY(c);
    QCOMPARE(c->maxCount(), 20);
    QVariantList names;
    for (int i = 0; i < 25; ++i)
        names << QStringLiteral("set %1").arg(i);
    fake->publishValues(index, {3});
    fake->withdraw(texts);
    fake->addEntry({texts, QVariant::String, 1, 25, names});
    fake->settle();
    QTRY_COMPARE_WITH_TIMEOUT(c->count(), 20, 30000);
    QTRY_COMPARE_WITH_TIMEOUT(c->currentIndex(), 3, 30000);
    QCOMPARE(c->itemText(19), QStringLiteral("set 19"));
    QSignalSpy picked(c, QOverload<int>::of(&QComboBox::currentIndexChanged));
    fake->publishValues(texts, {QStringLiteral("renamed")}, 10);
    fake->publishValues(texts, {QStringLiteral("beyond")}, 22);
    fake->settle();
    QCOMPARE(c->itemText(10), QStringLiteral("renamed"));
    QCOMPARE(c->count(), 20);
    QCOMPARE(c->currentIndex(), 3);
    QCOMPARE(c->currentText(), QStringLiteral("set 3"));
    QCOMPARE(picked.count(), 0);
    fake->publishValues(index, {22});
    fake->settle();
    QCOMPARE(c->currentIndex(), 3);
    QCOMPARE(describe(fake->requests()), QStringList());
}

void TestCdOperationActions::storedSetsBackWithFewerRows_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("selected");
    QTest::addColumn<QStringList>("requested");
    // A drag on zone 5's bar and an edit of zone 5's cell go into the selected set while the
    // array holds it, and nowhere while it does not.
    QTest::newRow("two sets, the second selected")
        << 2 << 1 << QStringList{".Actuator.StoredSetpoint.Array@14=63", ".Actuator.StoredSetpoint.Array@14=1.5"};
    QTest::newRow("two sets, the third selected") << 2 << 2 << QStringList{};
    QTest::newRow("one set, the first selected")
        << 1 << 0 << QStringList{".Actuator.StoredSetpoint.Array@4=63", ".Actuator.StoredSetpoint.Array@4=1.5"};
    QTest::newRow("one set, the third selected") << 1 << 2 << QStringList{};
    QTest::newRow("one set, a selection below the first") << 1 << -1 << QStringList{};
}

// The CD control back with fewer stored sets than the selection names.
void TestCdOperationActions::storedSetsBackWithFewerRows()
{
    QFETCH(int, rows);
    QFETCH(int, selected);
    QFETCH(QStringList, requested);
    const QString array = QStringLiteral(".Actuator.StoredSetpoint.Array");
    FakeEntry original;
    for (const FakeEntry& e : table)
        if (e.name == array)
            original = e;
    QVERIFY(!original.name.isEmpty());
    const auto restore = qScopeGuard([&] {
        fake->withdraw(array);
        fake->addEntry(original);
        fake->publishValues(QStringLiteral(".Actuator.StoredSetpoint.Index"), {0});
        fake->settle();
    });
    QVariantList values;
    for (int r = 0; r < rows; ++r)
        for (int z = 0; z < kZones; ++z)
            values << 50.0;
    fake->withdraw(array);
    fake->addEntry({array, QVariant::Double, rows, kZones, values});
    fake->publishValues(QStringLiteral(".Actuator.StoredSetpoint.Index"), {selected});
    fake->settle();
    fake->clearRequests();
    auto* bars = w->findChild<TarnHistogramWidget*>(QStringLiteral("tarnHistogramActuatorPositionsArray"));
    QVERIFY(bars);
    QTRY_COMPARE_WITH_TIMEOUT(bars->seriesValues(0).size(), rows * kZones, 30000);
    pointer(bars, "moved", 5.0, 50.0);
    pointer(bars, "moved", 5.0, 55.0);
    pointer(bars, "moved", 5.0, 63.4);
    pointer(bars, "selected", 5.0, 63.4);
    fake->settle();
    auto* t = qobject_cast<QTableWidget*>(find(QStringLiteral("tarnTableStoredSetpointsArray")));
    QVERIFY(t);
    QCOMPARE(t->rowCount(), kZones);
    t->setCurrentCell(4, 0);
    if (QTableWidgetItem* cell = t->item(4, 0))
        cell->setText(QStringLiteral("1.5"));
    fake->settle();
    QCOMPARE(describe(fake->requests()), requested);
}

void TestCdOperationActions::alarmsBackInAnotherShape()
{
    QFETCH(QString, widget);
    QFETCH(QString, name);
    QFETCH(int, columns);
    QFETCH(int, rows);
    auto* t = qobject_cast<QTableWidget*>(find(widget));
    QVariantList old;
    for (int i = 0; i < tarl::test::CdControlAlarmLines; ++i)
        old << QStringLiteral("old %1").arg(i);
    fake->publishValues(name, old);
    fake->settle();
    const QString text = QStringLiteral("Störung Zone 7 – Ätzkalk ") + QString(5000, QChar('x'));
    QVariantList values;
    for (int i = 0; i < columns; ++i)
        values << text;
    fake->withdraw(name);
    fake->addEntry({name, QVariant::String, 1, columns, values});
    fake->settle();
    QTRY_COMPARE_WITH_TIMEOUT(t->rowCount(), rows, 30000);
    for (int r = 0; r < t->rowCount(); ++r)
        for (int c = 0; c < t->columnCount(); ++c)
            if (QTableWidgetItem* item = t->item(r, c))
                QVERIFY2(!item->text().startsWith(QLatin1String("old")), qPrintable(item->text()));
    if (rows > 0)
        QCOMPARE(t->item(0, 0)->text(), text);
    fake->withdraw(name);
    for (const FakeEntry& e : table)
        if (e.name == name)
            fake->addEntry(e);
    fake->settle();
}

void TestCdOperationActions::colorMapBoxesFollowRestoredViewSettings_data()
{
    QTest::addColumn<QString>("stem");
    QTest::addColumn<QString>("settings");
    QTest::addColumn<bool>("autoScale");
    QTest::addColumn<bool>("contour");
    QTest::addColumn<bool>("spline");
    for (const char* stem : {"ScannerProfile", "MappedProfile", "ActuatorFeedback"}) {
        QTest::newRow(qPrintable(QString(stem) + " on"))
            << stem << "minZ:40,maxZ:50,autoscaleZ:0,contour:1,spline:1" << false << true << true;
        QTest::newRow(qPrintable(QString(stem) + " off"))
            << stem << "minZ:40,maxZ:50,autoscaleZ:1,contour:0,spline:0" << true << false << false;
    }
}

void TestCdOperationActions::colorMapBoxesFollowRestoredViewSettings()
{
    QFETCH(QString, stem);
    QFETCH(QString, settings);
    QFETCH(bool, autoScale);
    QFETCH(bool, contour);
    QFETCH(bool, spline);
    auto* map = w->findChild<TarnColorMapWidget*>("tarnColorMap" + stem + "History");
    QVERIFY(map);
    map->loadWidgetProperties(settings);
    const QString box = "checkBox" + stem + "History";
    QCOMPARE(w->findChild<QCheckBox*>(box + "AutoScaleZ")->isChecked(), autoScale);
    QCOMPARE(w->findChild<QCheckBox*>(box + "ShowContour")->isChecked(), contour);
    QCOMPARE(w->findChild<QCheckBox*>(box + "BiCubicSpline")->isChecked(), spline);
    QCOMPARE(fake->requests().size(), 0);
}

// Profiles at the edges reach the mapped-profile map of a window opened on a level profile:
// one value everywhere, no number, infinities, the largest doubles, with and without the spline.
// The colour scale stays a range of numbers around what the map holds, never empty or infinite,
// numbers that differ still show in colours, and nothing is written.
void TestCdOperationActions::colorMapScaleAtTheEdges_data()
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const double max = std::numeric_limits<double>::max();
    QTest::addColumn<QVariantList>("profile");
    QTest::addColumn<double>("low");
    QTest::addColumn<double>("high");
    QTest::addColumn<bool>("spline");
    QVariantList level, none, infinite, largest;
    for (int i = 0; i < kZones; ++i) {
        level << 45.0;
        none << nan;
        infinite << (i == 0 ? -inf : i == 1 ? inf : 44.0 + 0.25 * i);
        largest << (i % 2 ? max : -max);
    }
    // The spline, switched on by the operator, smooths over the same history.
    for (bool spline : {false, true}) {
        const char* with = spline ? ", spline" : "";
        QTest::addRow("one value%s", with) << level << 45.0 << 45.0 << spline;
        QTest::addRow("no number%s", with) << none << 45.0 << 45.0 << spline;
        QTest::addRow("infinities%s", with) << infinite << 44.5 << 46.0 << spline;
        QTest::addRow("largest doubles%s", with) << largest << -1e300 << 1e300 << spline;
    }
}

void TestCdOperationActions::colorMapScaleAtTheEdges()
{
    QFETCH(QVariantList, profile);
    QFETCH(double, low);
    QFETCH(double, high);
    QFETCH(bool, spline);
    QList<FakeEntry> level = table;
    for (FakeEntry& e : level)
        if (e.name == QLatin1String(".MappedProfile.History"))
            e.values = {45.0};
    static int n = 0;
    const QString instance = QStringLiteral("edges%1").arg(++n);
    FakePublisher* publisher = gui->startFakePublisher(instance, level);
    QWidget* window = gui->openWindow(QStringLiteral("cdoperationgui"), instance);
    QVERIFY(window);
    qobject_cast<QTabWidget*>(window->findChild<QWidget*>(QStringLiteral("tabWidgetTarnCdOperation")))
        ->setCurrentWidget(window->findChild<QWidget*>(QStringLiteral("tabColorMaps")));
    auto* map = window->findChild<TarnColorMapWidget*>(QStringLiteral("tarnColorMapMappedProfileHistory"));
    QVERIFY(map);
    QTRY_COMPARE_WITH_TIMEOUT(map->matrixColumns(), kZones, 30000);
    if (spline) {
        auto* box = window->findChild<QCheckBox*>(QStringLiteral("checkBoxMappedProfileHistoryBiCubicSpline"));
        box->click();
        QVERIFY(map->biCubicSpline());
    }
    publisher->publishValues(QStringLiteral(".MappedProfile.History"), profile);
    publisher->settle();
    // The new profile is the newest row, and the level one is a row older.
    const auto arrived = [&] {
        const double v = map->matrixValues().value(1);
        return v == profile.at(1).toDouble() || (std::isnan(v) && std::isnan(profile.at(1).toDouble()));
    };
    QTRY_VERIFY_WITH_TIMEOUT(arrived(), 30000);
    QCOMPARE(map->matrixValues().value(kZones), 45.0);
    map->grab();
    const QwtScaleDiv z = map->axisScaleDiv(QwtPlot::yRight);
    QVERIFY2(std::isfinite(z.lowerBound()) && std::isfinite(z.upperBound()) &&
                 z.lowerBound() < z.upperBound(),
             qPrintable(QStringLiteral("%1 .. %2").arg(z.lowerBound()).arg(z.upperBound())));
    QVERIFY2(z.lowerBound() <= low && z.upperBound() >= high,
             qPrintable(QStringLiteral("%1 .. %2").arg(z.lowerBound()).arg(z.upperBound())));
    // Numbers that differ are drawn in colours that differ.
    if (low < high) {
        const QImage picture = map->canvas()->grab().toImage();
        QSet<QRgb> colours;
        for (int y = 0; y < picture.height(); y += 2)
            for (int x = 0; x < picture.width(); x += 2)
                colours.insert(picture.pixel(x, y));
        QVERIFY2(colours.size() > 3, qPrintable(QString::number(colours.size())));
    }
    QCOMPARE(publisher->requests().size(), 0);
    window->close();
    GuiHarness::flushDeferredDeletes();
}

void TestCdOperationActions::colorMapsKeepTheLastScans_data()
{
    QTest::addColumn<QString>("map");
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("width");
    QTest::newRow("scanner profile") << "tarnColorMapScannerProfileHistory"
                                     << ".Scanner.Profile.History" << 100;
    QTest::newRow("mapped profile") << "tarnColorMapMappedProfileHistory"
                                    << ".MappedProfile.History" << kZones;
    QTest::newRow("actuator feedbacks") << "tarnColorMapActuatorFeedbackHistory"
                                        << ".Actuator.Feedback.History" << kZones;
    QTest::newRow("zone modes, whole numbers") << "tarnColorMapActuatorModeHistory"
                                               << ".Actuator.Mode.History" << kZones;
    QTest::newRow("zone status, whole numbers") << "tarnColorMapActuatorStatusHistory"
                                                << ".Actuator.Status.History" << kZones;
}

// A window opened on a running control starts its maps with the profile in force as the newest
// scan and zeros in every older row; 300 scans later the first one is the oldest row, and the
// next scan drops it.
void TestCdOperationActions::colorMapsKeepTheLastScans()
{
    QFETCH(QString, map);
    QFETCH(QString, name);
    QFETCH(int, width);
    constexpr int depth = 300;
    static int n = 0;
    const QString instance = QStringLiteral("scans%1").arg(++n);
    QList<FakeEntry> start = tarl::test::cdControlFakeTable(kZones, 100);
    const bool whole = name.startsWith(QLatin1String(".Actuator.Mode")) || name.startsWith(QLatin1String(".Actuator.Status"));
    for (FakeEntry& e : start)
        if (e.name == name)
            e.values = {whole ? QVariant(3) : QVariant(45.5)};
    FakePublisher* publisher = gui->startFakePublisher(instance, start);
    QWidget* window = gui->openWindow(QStringLiteral("cdoperationgui"), instance);
    QVERIFY(window);
    auto closeWindow = qScopeGuard([&] {
        window->close();
        GuiHarness::flushDeferredDeletes();
    });
    auto* m = window->findChild<TarnColorMapWidget*>(map);
    QVERIFY(m);
    QTRY_COMPARE_WITH_TIMEOUT(m->matrixColumns(), width, 30000);
    QCOMPARE(m->matrixRows(), depth);
    // The row of scans back from the newest, as the map holds it.
    const auto row = [m, width](int back) {
        QList<double> values;
        for (int c = 0; c < width; ++c)
            values << m->matrixValues().value(back * width + c, -1.0);
        return values;
    };
    const auto level = [width](double v) { return QList<double>(QVector<double>(width, v).toList()); };
    QCOMPARE(m->matrixValues().size(), depth * width);
    QCOMPARE(row(0), level(whole ? 3.0 : 45.5));
    for (int back = 1; back < depth; ++back)
        QCOMPARE(row(back), level(0.0));

    const auto scan = [&](int k) {
        QVariantList values;
        for (int c = 0; c < width; ++c)
            values << (whole ? QVariant(k) : QVariant(k + 0.25));
        publisher->publishValues(name, values);
    };
    for (int k = 1; k <= depth; ++k)
        scan(k);
    publisher->settle();
    const double fraction = whole ? 0.0 : 0.25;
    QTRY_COMPARE_WITH_TIMEOUT(row(0), level(depth + fraction), 30000);
    QCOMPARE(row(depth - 1), level(1 + fraction));
    scan(depth + 1);
    publisher->settle();
    QTRY_COMPARE_WITH_TIMEOUT(row(0), level(depth + 1 + fraction), 30000);
    QCOMPARE(row(1), level(depth + fraction));
    QCOMPARE(row(depth - 1), level(2 + fraction));
    QCOMPARE(m->matrixValues().size(), depth * width);
    QCOMPARE(publisher->requests().size(), 0);
}

void TestCdOperationActions::clearedAutoScaleFreezesTheColourScale_data()
{
    QTest::addColumn<QString>("stem");
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("width");
    QTest::newRow("scanner profile") << "ScannerProfile"
                                     << ".Scanner.Profile.History" << 100;
    QTest::newRow("mapped profile") << "MappedProfile"
                                    << ".MappedProfile.History" << kZones;
    // Its zeros count for the range: the scale moves, but not as far as the profile.
    QTest::newRow("actuator feedbacks") << "ActuatorFeedback"
                                        << ".Actuator.Feedback.History" << kZones;
}

// The operator clears "auto-scale" while the map shows profiles around 45: the colour scale
// stays where it was while profiles around 145 arrive; checked again, the scale follows them.
void TestCdOperationActions::clearedAutoScaleFreezesTheColourScale()
{
    QFETCH(QString, stem);
    QFETCH(QString, name);
    QFETCH(int, width);
    static int n = 0;
    const QString instance = QStringLiteral("freeze%1").arg(++n);
    FakePublisher* publisher = gui->startFakePublisher(instance, tarl::test::cdControlFakeTable(kZones, 100));
    QWidget* window = gui->openWindow(QStringLiteral("cdoperationgui"), instance);
    QVERIFY(window);
    auto closeWindow = qScopeGuard([&] {
        window->close();
        GuiHarness::flushDeferredDeletes();
    });
    auto* map = window->findChild<TarnColorMapWidget*>("tarnColorMap" + stem + "History");
    auto* box = window->findChild<QCheckBox*>("checkBox" + stem + "HistoryAutoScaleZ");
    QVERIFY(map && box);
    QTRY_COMPARE_WITH_TIMEOUT(map->matrixColumns(), width, 30000);
    QVERIFY(box->isChecked());
    const auto profile = [&](double around) {
        QVariantList values;
        for (int c = 0; c < width; ++c)
            values << around - 1.0 + 2.0 * c / width;
        publisher->publishValues(name, values);
        publisher->settle();
    };
    const auto scale = [map] {
        map->grab();
        const QwtScaleDiv z = map->axisScaleDiv(QwtPlot::yRight);
        return qMakePair(z.lowerBound(), z.upperBound());
    };
    profile(45.0);
    profile(45.0);
    QTRY_COMPARE_WITH_TIMEOUT(map->matrixValues().value(width), 44.0, 30000);
    const auto before = scale();

    box->click();
    QVERIFY(!map->autoScaleZ());
    profile(145.0);
    profile(145.0);
    QTRY_COMPARE_WITH_TIMEOUT(map->matrixValues().value(0), 144.0, 30000);
    QCOMPARE(scale(), before);

    box->click();
    QVERIFY(map->autoScaleZ());
    QVERIFY(box->isChecked());
    profile(145.0);
    QTRY_VERIFY_WITH_TIMEOUT(scale().second > before.second + 1.0, 30000);
    if (map->ignoreZeroData())
        QVERIFY(scale().first <= 144.0 && scale().second >= 146.0 - 2.0 / width);
    QCOMPARE(publisher->requests().size(), 0);
}

void TestCdOperationActions::autoScaleSwitchedWhileTheCdControlIsAway_data()
{
    QTest::addColumn<QString>("stem");
    QTest::addColumn<QString>("name");
    QTest::addColumn<double>("low");
    QTest::addColumn<double>("high");
    QTest::addColumn<int>("width");
    QTest::newRow("scanner profile") << "ScannerProfile"
                                     << ".Scanner.Profile.History" << 40.0 << 50.0 << 100;
    QTest::newRow("actuator feedbacks") << "ActuatorFeedback"
                                        << ".Actuator.Feedback.History" << 0.0 << 500.0 << kZones;
}

// The window is open before the CD control is there: the operator checks "auto-scale" of a
// map again and clears it once more. With no scan to scale by, the map keeps the colour scale
// of the form, and the scans that come with the control are coloured over it.
void TestCdOperationActions::autoScaleSwitchedWhileTheCdControlIsAway()
{
    QFETCH(QString, stem);
    QFETCH(QString, name);
    QFETCH(double, low);
    QFETCH(double, high);
    QFETCH(int, width);
    static int n = 0;
    const QString instance = QStringLiteral("away%1").arg(++n);
    QWidget* window = gui->openWindow(QStringLiteral("cdoperationgui"), instance);
    QVERIFY(window);
    auto closeWindow = qScopeGuard([&] {
        window->close();
        GuiHarness::flushDeferredDeletes();
    });
    auto* map = window->findChild<TarnColorMapWidget*>("tarnColorMap" + stem + "History");
    auto* box = window->findChild<QCheckBox*>("checkBox" + stem + "HistoryAutoScaleZ");
    QVERIFY(map && box);
    QTRY_VERIFY_WITH_TIMEOUT(map->getTarnSubscription(0), 30000);
    QVERIFY(box->isChecked());
    for (int click = 0; click < 3; ++click)
        box->click();
    QVERIFY(!box->isChecked());
    QVERIFY(!map->autoScaleZ());
    QCOMPARE(map->minimumZ(), low);
    QCOMPARE(map->maximumZ(), high);

    FakePublisher* publisher = gui->startFakePublisher(instance, tarl::test::cdControlFakeTable(kZones, 100));
    QTRY_COMPARE_WITH_TIMEOUT(map->matrixColumns(), width, 30000);
    QVariantList scan;
    for (int c = 0; c < width; ++c)
        scan << low + (high - low) * (c + 1) / (width + 1);
    publisher->publishValues(name, scan);
    publisher->settle();
    QTRY_COMPARE_WITH_TIMEOUT(map->matrixValues().value(0), scan.at(0).toDouble(), 30000);
    map->grab();
    QVERIFY(!box->isChecked());
    const QwtScaleDiv z = map->axisScaleDiv(QwtPlot::yRight);
    QCOMPARE(z.lowerBound(), low);
    QCOMPARE(z.upperBound(), high);
    QCOMPARE(publisher->requests().size(), 0);
}

void TestCdOperationActions::zoneMapRangeSurvivesReopeningTheWindow_data()
{
    QTest::addColumn<QString>("map");
    QTest::newRow("zone modes") << "tarnColorMapActuatorModeHistory";
    QTest::newRow("zone status") << "tarnColorMapActuatorStatusHistory";
}

// The zone maps have a fixed colour scale and no boxes: the operator drags it along the colour
// bar, and a window opened again comes up with the scale as it was left (to a tenth), not with
// the form's 0 to 3 that the window sets up before it reads its view settings.
void TestCdOperationActions::zoneMapRangeSurvivesReopeningTheWindow()
{
    QFETCH(QString, map);
    static int n = 0;
    const QString instance = QStringLiteral("zonescale%1").arg(++n);
    gui->startFakePublisher(instance, tarl::test::cdControlFakeTable(kZones, 100));
    double low = 0.0;
    double high = 0.0;
    for (int round = 0; round < 2; ++round) {
        QWidget* window = gui->openWindow(QStringLiteral("cdoperationgui"), instance);
        QVERIFY(window);
        auto closeWindow = qScopeGuard([&] {
            window->close();
            GuiHarness::flushDeferredDeletes();
        });
        auto* m = window->findChild<TarnColorMapWidget*>(map);
        QVERIFY(m);
        QTRY_COMPARE_WITH_TIMEOUT(m->matrixColumns(), kZones, 30000);
        QVERIFY(!m->autoScaleZ());
        showPageOf(m);
        QVERIFY(QTest::qWaitForWindowExposed(window));
        QTRY_VERIFY_WITH_TIMEOUT(m->isVisible(), 30000);
        if (round == 1) {
            QCOMPARE(m->minimumZ(), low);
            QCOMPARE(m->maximumZ(), high);
            const QwtScaleDiv z = m->axisScaleDiv(QwtPlot::yRight);
            QCOMPARE(z.lowerBound(), low);
            QCOMPARE(z.upperBound(), high);
            break;
        }
        QCOMPARE(m->minimumZ(), 0.0);
        QCOMPARE(m->maximumZ(), 3.0);
        m->replot();
        QApplication::processEvents();
        const QRect bar = m->axisWidget(QwtPlot::yRight)->geometry();
        const QPoint at = bar.center();
        const QPoint up = at - QPoint(0, bar.height() / 4);
        QMouseEvent press(QEvent::MouseButtonPress, at, m->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        QMouseEvent drag(QEvent::MouseMove, up, m->mapToGlobal(up), Qt::NoButton, Qt::LeftButton,
                         Qt::NoModifier);
        QMouseEvent release(QEvent::MouseButtonRelease, up, m->mapToGlobal(up), Qt::LeftButton, Qt::NoButton,
                            Qt::NoModifier);
        QApplication::sendEvent(m, &press);
        QApplication::sendEvent(m, &drag);
        QApplication::sendEvent(m, &release);
        QVERIFY2(m->minimumZ() < 0.0 && m->maximumZ() < 3.0,
                 qPrintable(QStringLiteral("%1 .. %2").arg(m->minimumZ()).arg(m->maximumZ())));
        // The view settings keep a tenth.
        low = QString::number(m->minimumZ(), 'f', 1).toDouble();
        high = QString::number(m->maximumZ(), 'f', 1).toDouble();
    }
}

void TestCdOperationActions::showsWithoutWriting()
{
    const tarl::test::ShowOnlyResult r = tarl::test::checkShowsWithoutWriting(
        *gui, QStringLiteral("cdoperationgui"), QStringLiteral("inv"), tarl::test::cdControlFakeTable(kZones, 100));
    tarl::test::compareShowOnly(r);
}

void TestCdOperationActions::languages()
{
    auto* pages = w->findChild<QTabWidget*>(QStringLiteral("tabWidgetTarnCdOperation"));
    auto* mode = qobject_cast<QComboBox*>(find(QStringLiteral("tarnComboBoxActuatorGlobalMode")));
    auto* paper = qobject_cast<QCheckBox*>(find(QStringLiteral("tarnCheckBoxMachineSheetBreak")));
    fake->publishValues(QStringLiteral(".Actuator.GlobalMode"), {2});
    // Values beyond the ranges, then every language: nothing is written back.
    fake->publishValues(QStringLiteral(".CdControl.Position.Average"), {1e9});
    fake->publishValues(QStringLiteral(".Scanner.Profile.Mixing"), {-50.0});
    fake->publishValues(QStringLiteral(".Actuator.StoredSetpoint.Index"), {9});
    fake->settle();
    QCOMPARE(mode->currentIndex(), 2);

    struct Case {
        const char* language;
        const char* overview;
        const char* manual;
        const char* paper;
    };
    const Case cases[] = {
        {"de", "Übersicht", "Hand", "Papier am Roller"},
        {"fi", "Yleiskuva", "Käsi", "Paperi rullaimella"},
        {"ko", "Overview", "Manual", "Paper On Reel"},
        {"en", "Overview", "Manual", "Paper On Reel"},
    };
    for (const Case& c : cases) {
        gui->changeLanguage(QString::fromLatin1(c.language));
        fake->settle();
        QCOMPARE(pages->tabText(0), QString::fromUtf8(c.overview));
        QCOMPARE(mode->currentIndex(), 2);
        QCOMPARE(mode->currentText(), QString::fromUtf8(c.manual));
        QCOMPARE(paper->text(), QString::fromUtf8(c.paper));
        QCOMPARE(find(QStringLiteral("tarnLabelOverviewCustomerName"))->property("text").toString(),
                 QStringLiteral("Tarnwerk paper machine installation"));
    }
    QCOMPARE(describe(fake->requests()), QStringList());
}

void TestCdOperationActions::closingUnloadsOnce()
{
    const int before = gui->unloadRequests().size();
    QWidget* other = gui->openWindow(QStringLiteral("cdoperationgui"), QStringLiteral("closing"));
    QVERIFY(other);
    QPointer<QWidget> guard(other);
    other->close();
    QCOMPARE(gui->unloadRequests().size(), before + 1);
    GuiHarness::flushDeferredDeletes();
    QVERIFY(guard.isNull());
    QCOMPARE(gui->unloadRequests().size(), before + 1);
}

void TestCdOperationActions::wheelOverEntries_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<QString>("object");
    QTest::addColumn<int>("zoneRow"); // the cell of a table, or -1 for a widget of the form
    QTest::addColumn<QString>("publication");
    QTest::addColumn<QVariant>("held");
    QTest::newRow("zone 5 of the Mode / Status page") << 5 << "tarnTableZoneMode" << 4 << ".Actuator.ZoneMode"
                                                      << QVariant(0);
    QTest::newRow("global mode of the Overview") << 0 << "tarnComboBoxActuatorGlobalMode" << -1
                                                 << ".Actuator.GlobalMode" << QVariant(0);
    QTest::newRow("CD control average") << 0 << "tarnNumericCdControlAverage" << -1
                                        << ".CdControl.Position.Average" << QVariant(50.0);
    QTest::newRow("profile mixing") << 0 << "tarnSliderScannerProfileMixing" << -1 << ".Scanner.Profile.Mixing"
                                    << QVariant(50);
}

// The operator scrolls a page with the wheel over a mode combo box, the average field or the
// mixing slider: the page scrolls, and nothing is written. Once the operator has clicked
// into the widget, the wheel changes its value and writes it.
void TestCdOperationActions::wheelOverEntries()
{
    QFETCH(int, page);
    QFETCH(QString, object);
    QFETCH(int, zoneRow);
    QFETCH(QString, publication);
    QFETCH(QVariant, held);
    qobject_cast<QTabWidget*>(find(QStringLiteral("tabWidgetTarnCdOperation")))->setCurrentIndex(page);
    fake->publishValues(QStringLiteral(".CdControl.ActuatorType"), {4});
    fake->publishValues(publication, {held}, qMax(zoneRow, 0));
    fake->settle();
    fake->clearRequests();
    QWidget* target = zoneRow < 0 ? find(object) : qobject_cast<QTableWidget*>(find(object))->cellWidget(zoneRow, 0);
    QVERIFY(target);
    QVERIFY(target->isVisible());
    const QVariant shown = target->property(qobject_cast<QComboBox*>(target) ? "currentIndex" : "value");
    w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w));
    auto turn = [&] {
        const QPoint at = target->rect().center();
        QWheelEvent wheel(QPointF(at), QPointF(target->mapToGlobal(at)), QPoint(), QPoint(0, -120), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(target, &wheel);
        fake->settle();
    };
    turn();
    QCOMPARE(target->property(qobject_cast<QComboBox*>(target) ? "currentIndex" : "value"), shown);
    QCOMPARE(describe(fake->requests()), QStringList());
    target->setFocus(Qt::MouseFocusReason);
    QTRY_VERIFY_WITH_TIMEOUT(target->hasFocus(), 30000);
    turn();
    QVERIFY(!fake->requests().isEmpty());
    for (const FakeRequest& r : fake->requests())
        QCOMPARE(r.name, fake->fullName(publication));
    target->clearFocus();
}

void TestCdOperationActions::reelTurnupHeldElsewhere_data()
{
    // What the operator does to the scanner profile button while another station holds the
    // reel turn-up (both buttons are drawn pressed), and what the window requests.
    QTest::addColumn<QString>("action");
    QTest::addColumn<QStringList>("requested");
    QTest::newRow("left click: a press of its own") << "left"
                                                    << QStringList{".Machine.ReelTurnup@0=true",
                                                                   ".Machine.ReelTurnup@0=false"};
    QTest::newRow("right click") << "right" << QStringList{};
    QTest::newRow("middle click") << "middle" << QStringList{};
    QTest::newRow("a letter typed on it") << "letter" << QStringList{};
    QTest::newRow("Return typed on it") << "return" << QStringList{};
}

void TestCdOperationActions::reelTurnupHeldElsewhere()
{
    QFETCH(QString, action);
    QFETCH(QStringList, requested);
    qobject_cast<QTabWidget*>(find(QStringLiteral("tabWidgetTarnCdOperation")))->setCurrentIndex(8);
    qobject_cast<QTabWidget*>(find(QStringLiteral("tabWidgetStatistics")))->setCurrentIndex(0);
    auto* button = qobject_cast<QPushButton*>(find(QStringLiteral("tarnPushButtonStatisticsScannerProfileReelTurnup")));
    auto* other = qobject_cast<QPushButton*>(find(QStringLiteral("tarnPushButtonStatisticsMappedProfileReelTurnup")));
    QVERIFY(button->isVisible());
    fake->publishValues(QStringLiteral(".Machine.ReelTurnup"), {true});
    fake->settle();
    QVERIFY(button->isDown());
    QVERIFY(other->isDown());
    w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w));
    button->setFocus(Qt::OtherFocusReason);
    QTRY_VERIFY_WITH_TIMEOUT(button->hasFocus(), 30000);

    if (action == QLatin1String("left"))
        QTest::mouseClick(button, Qt::LeftButton);
    else if (action == QLatin1String("right"))
        QTest::mouseClick(button, Qt::RightButton);
    else if (action == QLatin1String("middle"))
        QTest::mouseClick(button, Qt::MiddleButton);
    else if (action == QLatin1String("letter"))
        QTest::keyClick(button, Qt::Key_A);
    else if (action == QLatin1String("return"))
        QTest::keyClick(button, Qt::Key_Return);
    fake->settle();
    QCOMPARE(describe(fake->requests()), requested);

    // The other station lets go and holds it again; the window closing or unbinding must not
    // then end a hold the operator never made.
    fake->clearRequests();
    fake->publishValues(QStringLiteral(".Machine.ReelTurnup"), {false});
    fake->settle();
    fake->publishValues(QStringLiteral(".Machine.ReelTurnup"), {true});
    fake->settle();
    QVERIFY(button->isDown());
    button->setProperty("index", 1);
    button->setProperty("index", 0);
    fake->settle();
    QCOMPARE(describe(fake->requests()), QStringList{});
}

// The adaption page follows the CD control's last action: the counter and the remaining delay
// rounded to whole numbers, the model and the sensor delta as one curve each, databox by
// databox; a value that is no number leaves a gap in its curve and the scale finite.
void TestCdOperationActions::adaptionPageFollowsTheLastAction()
{
    qobject_cast<QTabWidget*>(find(QStringLiteral("tabWidgetTarnCdOperation")))
        ->setCurrentWidget(find(QStringLiteral("tabAdaption")));
    auto* counter = w->findChild<QLabel*>(QStringLiteral("tarnLabelAdaptionCdControlCounter"));
    auto* delay = w->findChild<QLabel*>(QStringLiteral("tarnLabelAdaptionMachineRemainingDelay"));
    auto* plot = w->findChild<TarnAnalogPlotWidget*>(QStringLiteral("tarnAnalogPlotModelSensorDelta"));
    QVERIFY(counter && delay && plot);

    const int databoxes = 100;
    QVariantList model, sensor;
    for (int i = 0; i < databoxes; ++i) {
        model << (i == 40 ? std::numeric_limits<double>::quiet_NaN() : 0.01 * i);
        sensor << -0.02 * i;
    }
    fake->publishValues(QStringLiteral(".CdControl.ModelDelta.Array"), model);
    fake->publishValues(QStringLiteral(".CdControl.SensorDelta.Array"), sensor);
    fake->publishValues(QStringLiteral(".CdControl.Counter"), {5});
    fake->publishValues(QStringLiteral(".Machine.RemainingDelay"), {17.6});
    fake->settle();
    QTRY_COMPARE_WITH_TIMEOUT(delay->text(), QStringLiteral("18"), 30000);
    QCOMPARE(counter->text(), QStringLiteral("5"));

    const QString modelName = kInstance + QStringLiteral(".CdControl.ModelDelta.Array");
    const QString sensorName = kInstance + QStringLiteral(".CdControl.SensorDelta.Array");
    // The model curve leaves databox 41 out and goes on from 40 to 42.
    QTRY_VERIFY_WITH_TIMEOUT(plot->curve(modelName) && plot->curve(modelName)->dataSize() == databoxes - 1, 30000);
    QTRY_VERIFY_WITH_TIMEOUT(plot->curve(sensorName) &&
                                 plot->curve(sensorName)->sample(databoxes - 1).y() == -0.02 * (databoxes - 1),
                             30000);
    const TarnAnalogPlotWidget::Node* m = plot->curve(modelName);
    const TarnAnalogPlotWidget::Node* s = plot->curve(sensorName);
    QCOMPARE(int(s->dataSize()), databoxes);
    QCOMPARE(s->sample(0), QPointF(1, 0));
    QCOMPARE(s->sample(databoxes - 1).x(), double(databoxes));
    QCOMPARE(m->sample(39), QPointF(40, 0.39));
    QCOMPARE(m->sample(40), QPointF(42, 0.41));
    QCOMPARE(m->pen().color(), QColor(Qt::blue));
    QCOMPARE(s->pen().color(), QColor(Qt::red));
    const QwtScaleDiv y = plot->axisScaleDiv(QwtPlot::yLeft);
    QVERIFY(std::isfinite(y.lowerBound()) && std::isfinite(y.upperBound()));
    QVERIFY(y.lowerBound() <= -0.02 * (databoxes - 1) && y.upperBound() >= 0.99);
    QCOMPARE(describe(fake->requests()), QStringList());
}

// A CD control that publishes only one of the two deltas: the plot draws that one curve.
void TestCdOperationActions::adaptionPlotWithOneDelta()
{
    QList<FakeEntry> partial;
    for (const FakeEntry& e : table)
        if (e.name != QLatin1String(".CdControl.SensorDelta.Array"))
            partial << e;
    const QString instance = QStringLiteral("adapt1");
    FakePublisher* one = gui->startFakePublisher(instance, partial);
    QWidget* window = gui->openWindow(QStringLiteral("cdoperationgui"), instance);
    QVERIFY(window);
    one->settle();
    auto* plot = window->findChild<TarnAnalogPlotWidget*>(QStringLiteral("tarnAnalogPlotModelSensorDelta"));
    QVERIFY(plot);
    const QString modelName = instance + QStringLiteral(".CdControl.ModelDelta.Array");
    QTRY_VERIFY_WITH_TIMEOUT(plot->curve(modelName) && plot->curve(modelName)->dataSize() == 100, 30000);
    QVERIFY(!plot->curve(instance + QStringLiteral(".CdControl.SensorDelta.Array")));
    int drawn = 0;
    for (const QwtPlotItem* item : plot->itemList(QwtPlotItem::Rtti_PlotCurve))
        drawn += item->isVisible() ? 1 : 0;
    QCOMPARE(drawn, 1);
    window->close();
    GuiHarness::flushDeferredDeletes();
}

// The sensor delta missing when the window binds, published later, withdrawn and published again
// with another databox count: the plot takes up its curve as it comes, keeps it while it is
// away, and draws the new count after; the model delta's curve is left as it is throughout.
void TestCdOperationActions::adaptionDeltaThatComesLater()
{
    QList<FakeEntry> partial;
    for (const FakeEntry& e : table)
        if (e.name != QLatin1String(".CdControl.SensorDelta.Array"))
            partial << e;
    const QString instance = QStringLiteral("adaptlater");
    FakePublisher* one = gui->startFakePublisher(instance, partial);
    QWidget* window = gui->openWindow(QStringLiteral("cdoperationgui"), instance);
    QVERIFY(window);
    auto closeWindow = qScopeGuard([&] {
        window->close();
        GuiHarness::flushDeferredDeletes();
    });
    one->settle();
    auto* plot = window->findChild<TarnAnalogPlotWidget*>(QStringLiteral("tarnAnalogPlotModelSensorDelta"));
    QVERIFY(plot);
    const QString modelName = instance + QStringLiteral(".CdControl.ModelDelta.Array");
    const QString sensorName = instance + QStringLiteral(".CdControl.SensorDelta.Array");
    QTRY_VERIFY_WITH_TIMEOUT(plot->curve(modelName) && plot->curve(modelName)->dataSize() == 100, 30000);
    QVector<double> model;
    for (size_t i = 0; i < plot->curve(modelName)->dataSize(); ++i)
        model << plot->curve(modelName)->sample(int(i)).y();
    const auto curveOf = [&](const QString& name) {
        QVector<double> ys;
        if (const TarnAnalogPlotWidget::Node* c = plot->curve(name))
            for (size_t i = 0; i < c->dataSize(); ++i)
                ys << c->sample(int(i)).y();
        return ys;
    };
    const auto sensorOf = [](int n, double step) {
        QVariantList v;
        for (int i = 0; i < n; ++i)
            v << step * i;
        return v;
    };
    const auto drawn = [&](const QVariantList& v) {
        QVector<double> ys;
        for (const QVariant& x : v)
            ys << x.toDouble();
        return ys;
    };

    const QVariantList first = sensorOf(100, 0.02);
    one->addEntry(FakeEntry{QStringLiteral(".CdControl.SensorDelta.Array"), QVariant::Double, 1, 100, first});
    one->settle();
    QTRY_COMPARE_WITH_TIMEOUT(curveOf(sensorName), drawn(first), 30000);
    QCOMPARE(curveOf(modelName), model);

    one->withdraw(QStringLiteral(".CdControl.SensorDelta.Array"));
    one->settle();
    QTRY_VERIFY_WITH_TIMEOUT(plot->toolTip().startsWith(QLatin1String("***")) &&
                                 plot->toolTip().contains(QLatin1String("SensorDelta")),
                             30000);
    QCOMPARE(curveOf(sensorName), drawn(first));

    const QVariantList again = sensorOf(120, -0.01);
    one->addEntry(FakeEntry{QStringLiteral(".CdControl.SensorDelta.Array"), QVariant::Double, 1, 120, again});
    one->settle();
    QTRY_COMPARE_WITH_TIMEOUT(curveOf(sensorName), drawn(again), 30000);
    QTRY_VERIFY_WITH_TIMEOUT(!plot->toolTip().startsWith(QLatin1String("***")), 30000);
    // Databox 1 to the last databox of the new count.
    QCOMPARE(plot->curve(sensorName)->sample(0).x(), 1.0);
    QCOMPARE(plot->curve(sensorName)->sample(119).x(), 120.0);
    QCOMPARE(curveOf(modelName), model);
    QCOMPARE(one->requests().size(), 0);
}

// The reel statistics tables fed rows at the edges: every cell shows the element behind it,
// a cell with no element behind it shows no number (none left from the update before), and a
// reel table has as many rows as the reels held.
void TestCdOperationActions::reelStatisticsAtTheEdges_data()
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    QTest::addColumn<QString>("object");
    QTest::addColumn<QString>("publication");
    QTest::addColumn<int>("rows");
    QTest::addColumn<QVariantList>("values");
    QTest::addColumn<QStringList>("shown"); // row by row; "-" for a cell that shows no number
    QVariantList none, level, twoReels, oneGap;
    QStringList noneShown, levelShown, twoShown, gapShown;
    for (int i = 0; i < 16; ++i) {
        none << nan;
        noneShown << QStringLiteral("NAN");
        level << 7.0;
        levelShown << QStringLiteral("7");
        oneGap << (i == 6 ? nan : double(i));
        gapShown << (i == 6 ? QStringLiteral("NAN") : QString::number(i));
    }
    for (int i = 0; i < 32; ++i) {
        twoReels << double(100 + i);
        twoShown << QString::number(100 + i);
    }
    QStringList oneShown{QStringLiteral("12")};
    for (int i = 1; i < 16; ++i)
        oneShown << QStringLiteral("-");
    QTest::newRow("current reel: no number at all") << "StatisticsMappedProfileScan" << ".MappedProfile.Stats2D" << 1
                                                    << none << noneShown;
    QTest::newRow("current reel: one value everywhere") << "StatisticsScannerProfileScan" << ".Scanner.Profile.Stats2D"
                                                        << 1 << level << levelShown;
    QTest::newRow("current reel: no 2-sigma") << "StatisticsMappedProfileScan" << ".MappedProfile.Stats2D" << 1
                                              << oneGap << gapShown;
    QTest::newRow("current reel: a single value") << "StatisticsMappedProfileScan" << ".MappedProfile.Stats2D" << 1
                                                  << QVariantList{12.0} << oneShown;
    QTest::newRow("last reels: two reels") << "tarnTableStatisticsMappedProfileReel_2" << ".MappedProfile.History2D"
                                           << 2 << twoReels << twoShown;
    QTest::newRow("last reels: one reel with no 2-sigma") << "tarnTableStatisticsScannerProfileReel"
                                                         << ".Scanner.Profile.History2D" << 1 << oneGap << gapShown;
}

void TestCdOperationActions::reelStatisticsAtTheEdges()
{
    QFETCH(QString, object);
    QFETCH(QString, publication);
    QFETCH(int, rows);
    QFETCH(QVariantList, values);
    QFETCH(QStringList, shown);
    FakePublisher* publisher = nullptr;
    QWidget* window = windowOfItsOwn(table, &publisher);
    QVERIFY(window);
    auto closeWindow = qScopeGuard([&] {
        window->close();
        GuiHarness::flushDeferredDeletes();
    });
    auto* t = window->findChild<QTableWidget*>(object);
    QVERIFY(t);
    // The table first shows the reels of the table, numbers in every cell.
    QTRY_VERIFY_WITH_TIMEOUT(t->rowCount() >= 1 && t->item(0, 15) && t->item(0, 15)->text() != QLatin1String("???"),
                             30000);
    publisher->addEntry(FakeEntry{publication, QVariant::Double, rows, values.size() / rows, values});
    publisher->settle();
    QTRY_COMPARE_WITH_TIMEOUT(t->rowCount(), rows, 30000);
    QCOMPARE(t->columnCount(), 16);
    QStringList cells;
    for (int r = 0; r < t->rowCount(); ++r)
        for (int c = 0; c < t->columnCount(); ++c) {
            const QString text = t->item(r, c) ? t->item(r, c)->text() : QString();
            bool number = false;
            text.toDouble(&number);
            cells << (number || text == QLatin1String("NAN") ? text : QStringLiteral("-"));
            QVERIFY(!t->item(r, c) || !(t->item(r, c)->flags() & (Qt::ItemIsEditable | Qt::ItemIsSelectable)));
        }
    QCOMPARE(cells, shown);
    QCOMPARE(publisher->requests().size(), 0);
}

// The adaption plot with its Y scale automatic, fed deltas at the edges: the scale stays a
// range of finite numbers of some width that holds every finite value drawn, and a value that is
// no finite number is left out of its curve.
void TestCdOperationActions::adaptionScaleAtTheEdges_data()
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    QTest::addColumn<QVariantList>("delta");
    QTest::addColumn<int>("drawn");
    QVariantList none, level, infinities;
    for (int i = 0; i < 100; ++i) {
        none << nan;
        level << 3.0;
        infinities << (i == 10 ? inf : i == 20 ? -inf : 0.01 * i);
    }
    QTest::newRow("no number at all") << none << 0;
    QTest::newRow("one value everywhere") << level << 100;
    QTest::newRow("a single databox") << QVariantList{-2.5} << 1;
    QTest::newRow("infinities") << infinities << 98;
}

void TestCdOperationActions::adaptionScaleAtTheEdges()
{
    QFETCH(QVariantList, delta);
    QFETCH(int, drawn);
    FakePublisher* publisher = nullptr;
    QWidget* window = windowOfItsOwn(table, &publisher);
    QVERIFY(window);
    auto closeWindow = qScopeGuard([&] {
        window->close();
        GuiHarness::flushDeferredDeletes();
    });
    auto* plot = window->findChild<TarnAnalogPlotWidget*>(QStringLiteral("tarnAnalogPlotModelSensorDelta"));
    auto* box = window->findChild<QCheckBox*>(QStringLiteral("checkBoxAdaptionModelSensorDeltaAutoScaleY"));
    QVERIFY(plot && box);
    showPageOf(plot);
    if (!box->isChecked())
        box->click();
    QVERIFY(box->isChecked());
    const QString model = publisher->fullName(QStringLiteral(".CdControl.ModelDelta.Array"));
    const QString sensor = publisher->fullName(QStringLiteral(".CdControl.SensorDelta.Array"));
    QTRY_VERIFY_WITH_TIMEOUT(plot->curve(model) && plot->curve(model)->dataSize() == 100, 30000);
    for (const char* name : {".CdControl.ModelDelta.Array", ".CdControl.SensorDelta.Array"})
        publisher->addEntry(FakeEntry{QLatin1String(name), QVariant::Double, 1, delta.size(), delta});
    publisher->settle();
    QTRY_VERIFY_WITH_TIMEOUT(plot->curve(model) && int(plot->curve(model)->dataSize()) == drawn, 30000);
    QTRY_VERIFY_WITH_TIMEOUT(plot->curve(sensor) && int(plot->curve(sensor)->dataSize()) == drawn, 30000);
    plot->replot();
    const QwtScaleDiv y = plot->axisScaleDiv(QwtPlot::yLeft);
    QVERIFY2(std::isfinite(y.lowerBound()) && std::isfinite(y.upperBound()),
             qPrintable(QStringLiteral("%1 .. %2").arg(y.lowerBound()).arg(y.upperBound())));
    QVERIFY(y.upperBound() > y.lowerBound());
    for (int i = 0; i < drawn; ++i) {
        const QPointF p = plot->curve(model)->sample(i);
        QVERIFY(std::isfinite(p.y()));
        QVERIFY2(p.y() >= y.lowerBound() && p.y() <= y.upperBound(), qPrintable(QString::number(p.y())));
    }
    const QwtScaleDiv x = plot->axisScaleDiv(QwtPlot::xBottom);
    QVERIFY(std::isfinite(x.lowerBound()) && std::isfinite(x.upperBound()) && x.upperBound() > x.lowerBound());
    QCOMPARE(publisher->requests().size(), 0);
}

// A button the operator holds down while the window closes: its press reached the CD control,
// so its release does too, and the control's switch is not left on for a hold nobody makes.
void TestCdOperationActions::heldButtonLetGoWhenTheWindowCloses_data()
{
    QTest::addColumn<QString>("object");
    QTest::addColumn<QString>("publication");
    QTest::newRow("sample target profile") << "tarnPushButtonSampleTargetProfile" << ".MappedTargetProfile.Sample";
    QTest::newRow("clear target profile") << "tarnPushButtonClearTargetProfile" << ".MappedTargetProfile.Clear";
    QTest::newRow("save stored setpoints") << "tarnPushButtonSaveStoredSetpoints" << ".Actuator.StoredSetpoint.Save";
    QTest::newRow("load stored setpoints") << "tarnPushButtonLoadStoredSetpoints" << ".Actuator.StoredSetpoint.Load";
    QTest::newRow("reel turn-up, scanner profile") << "tarnPushButtonStatisticsScannerProfileReelTurnup"
                                                   << ".Machine.ReelTurnup";
    QTest::newRow("reel turn-up, mapped profile") << "tarnPushButtonStatisticsMappedProfileReelTurnup"
                                                  << ".Machine.ReelTurnup";
}

void TestCdOperationActions::heldButtonLetGoWhenTheWindowCloses()
{
    QFETCH(QString, object);
    QFETCH(QString, publication);
    FakePublisher* publisher = nullptr;
    QWidget* window = windowOfItsOwn(table, &publisher);
    QVERIFY(window);
    QPointer<QWidget> guard(window);
    auto* button = window->findChild<QPushButton*>(object);
    QVERIFY(button);
    showPageOf(button);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    QVERIFY(button->isVisible());
    QTest::mousePress(button, Qt::LeftButton);
    publisher->settle();
    const QString instance = publisher->fullName(QStringLiteral(".")).chopped(1);
    QCOMPARE(describe(publisher->requests(), instance),
             QStringList{publication + QStringLiteral("@0=true")});
    window->close();
    GuiHarness::flushDeferredDeletes();
    QVERIFY(guard.isNull());
    publisher->settle();
    QCOMPARE(describe(publisher->requests(), instance),
             (QStringList{publication + QStringLiteral("@0=true"), publication + QStringLiteral("@0=false")}));
}

// A zone's mode picked in a mode table while the zone modes are away goes nowhere, and the
// cell does not go on showing the pick as if it were taken: once the modes are back, every cell
// shows the mode the control holds.
void TestCdOperationActions::zoneModePickedWhileTheModesAreAway_data()
{
    QTest::addColumn<QString>("object");
    QTest::newRow("Mode / Status page") << "tarnTableZoneMode";
    QTest::newRow("mode tab of the Operation Profiles page") << "tarnTableOperationZoneModeSet";
    QTest::newRow("mode tab of the Actuator page") << "tarnTableOperationZoneModeSet_2";
}

void TestCdOperationActions::zoneModePickedWhileTheModesAreAway()
{
    QFETCH(QString, object);
    FakePublisher* publisher = nullptr;
    QWidget* window = windowOfItsOwn(table, &publisher);
    QVERIFY(window);
    auto closeWindow = qScopeGuard([&] {
        window->close();
        GuiHarness::flushDeferredDeletes();
    });
    auto* t = window->findChild<QTableWidget*>(object);
    QVERIFY(t);
    const auto cellMode = [t](int zone) {
        auto* combo = qobject_cast<TarnTableComboBox*>(t->cellWidget(zone, 0));
        return combo ? combo->currentIndex() : -2;
    };
    QTRY_COMPARE_WITH_TIMEOUT(t->rowCount(), kZones, 30000);
    QTRY_COMPARE_WITH_TIMEOUT(cellMode(4), 0, 30000);
    const QString modes = QStringLiteral(".Actuator.ZoneMode");
    publisher->withdraw(modes);
    publisher->settle();
    QTRY_VERIFY_WITH_TIMEOUT(t->toolTip().startsWith(QLatin1String("***")), 30000);
    if (auto* combo = qobject_cast<TarnTableComboBox*>(t->cellWidget(4, 0)))
        combo->setCurrentIndex(2);
    publisher->settle();
    QCOMPARE(publisher->requests().size(), 0);

    FakeEntry back{modes, QVariant::Int, 1, kZones, {}};
    for (int zone = 0; zone < kZones; ++zone)
        back.values << (zone == 6 ? 3 : 1);
    publisher->addEntry(back);
    publisher->settle();
    QTRY_COMPARE_WITH_TIMEOUT(cellMode(6), 3, 30000);
    for (int zone = 0; zone < kZones; ++zone)
        QCOMPARE(cellMode(zone), zone == 6 ? 3 : 1);
    QCOMPARE(publisher->requests().size(), 0);
}

// A CD control with more zones than the Mode / Status page has room for: the three tables
// show every zone and do not scroll on their own; the page scrolls them together, so zone n
// stands on one line in all three, and only the mode table names the zones.
void TestCdOperationActions::modeStatusPageScrollsAsOne()
{
    const int zones = 65;
    FakePublisher* publisher = nullptr;
    QWidget* window = windowOfItsOwn(tarl::test::cdControlFakeTable(zones, 300), &publisher);
    QVERIFY(window);
    auto closeWindow = qScopeGuard([&] {
        window->close();
        GuiHarness::flushDeferredDeletes();
    });
    auto* area = window->findChild<QScrollArea*>(QStringLiteral("scrollAreaZoneModeStatus"));
    QVERIFY(area);
    showPageOf(area);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    QList<QTableWidget*> tables;
    for (const char* name : {"tarnTableZoneMode", "tarnTableZoneInLocal", "tarnTableZoneStatus"}) {
        auto* t = window->findChild<QTableWidget*>(QLatin1String(name));
        QVERIFY2(t, name);
        QTRY_COMPARE_WITH_TIMEOUT(t->rowCount(), zones, 30000);
        tables << t;
    }
    QTRY_VERIFY_WITH_TIMEOUT(area->verticalScrollBar()->maximum() > 0, 30000);
    for (QTableWidget* t : qAsConst(tables)) {
        QCOMPARE(t->verticalScrollBar()->maximum(), 0);
        QVERIFY(t->viewport()->height() >= t->rowViewportPosition(zones - 1) + t->rowHeight(zones - 1));
    }
    QVERIFY(tables.at(0)->verticalHeader()->isVisible());
    QCOMPARE(tables.at(0)->verticalHeaderItem(zones - 1)->text(), QStringLiteral("zone #%1").arg(zones));
    QVERIFY(!tables.at(1)->verticalHeader()->isVisible());
    QVERIFY(!tables.at(2)->verticalHeader()->isVisible());
    // The last zone, scrolled into view, stands on one line in every table.
    area->verticalScrollBar()->setValue(area->verticalScrollBar()->maximum());
    const auto lineOf = [area](QTableWidget* t, int row) {
        return t->viewport()->mapTo(area->viewport(), QPoint(0, t->rowViewportPosition(row))).y();
    };
    for (int row : {0, zones / 2, zones - 1})
        for (QTableWidget* t : qAsConst(tables))
            QCOMPARE(lineOf(t, row), lineOf(tables.at(0), row));
    const int last = lineOf(tables.at(0), zones - 1);
    QVERIFY(last >= 0 && last + tables.at(0)->rowHeight(zones - 1) <= area->viewport()->height());
    QCOMPARE(publisher->requests().size(), 0);
}

void TestCdOperationActions::smoothedMapsReshapedWhileShown_data()
{
    QTest::addColumn<int>("zones");
    QTest::addColumn<double>("level"); // 0: a profile of zeros only, which the maps leave out
    QTest::newRow("one zone") << 1 << 45.0;
    QTest::newRow("two zones") << 2 << 45.0;
    QTest::newRow("more zones") << 14 << 45.0;
    QTest::newRow("one zone, zeros") << 1 << 0.0;
    QTest::newRow("more zones, zeros") << 14 << 0.0;
}

// The operator has switched spline and contour on; then the CD control comes back with another
// number of zones and databoxes and its profiles arrive scan by scan. Each smoothed map draws
// the new width with a colour scale of numbers, and nothing is written.
void TestCdOperationActions::smoothedMapsReshapedWhileShown()
{
    QFETCH(int, zones);
    QFETCH(double, level);
    FakePublisher* publisher = nullptr;
    QWidget* window = windowOfItsOwn(table, &publisher);
    QVERIFY(window);
    auto closeWindow = qScopeGuard([&] {
        window->close();
        GuiHarness::flushDeferredDeletes();
    });
    const QList<QPair<QString, QString>> maps{
        {QStringLiteral("ScannerProfile"), QStringLiteral(".Scanner.Profile.History")},
        {QStringLiteral("MappedProfile"), QStringLiteral(".MappedProfile.History")},
        {QStringLiteral("ActuatorFeedback"), QStringLiteral(".Actuator.Feedback.History")}};
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    for (const auto& m : maps) {
        auto* map = window->findChild<TarnColorMapWidget*>("tarnColorMap" + m.first + "History");
        QVERIFY(map);
        showPageOf(map);
        QTRY_VERIFY_WITH_TIMEOUT(map->matrixColumns() > 0, 30000);
        for (const char* box : {"BiCubicSpline", "ShowContour"})
            window->findChild<QCheckBox*>("checkBox" + m.first + "History" + box)->click();
        QVERIFY(map->biCubicSpline());
        map->grab();
    }
    const int databoxes = zones * 5;
    for (const FakeEntry& e : tarl::test::cdControlFakeTable(zones, databoxes)) {
        if (!e.name.endsWith(QLatin1String("Profile.History")) && e.name != QLatin1String(".Actuator.Feedback.History"))
            continue;
        publisher->withdraw(e.name);
        publisher->addEntry(e);
    }
    publisher->settle();
    for (int scan = 0; scan < 3; ++scan) {
        for (const auto& m : maps) {
            const int width = m.first == QLatin1String("ScannerProfile") ? databoxes : zones;
            QVariantList profile;
            for (int i = 0; i < width; ++i)
                profile << (level == 0.0 ? 0.0 : level + 0.5 * ((i + scan) % 3));
            publisher->publishValues(m.second, profile);
        }
        publisher->settle();
    }
    for (const auto& m : maps) {
        const int width = m.first == QLatin1String("ScannerProfile") ? databoxes : zones;
        auto* map = window->findChild<TarnColorMapWidget*>("tarnColorMap" + m.first + "History");
        showPageOf(map);
        QTRY_COMPARE_WITH_TIMEOUT(map->matrixColumns(), width, 30000);
        QTRY_VERIFY_WITH_TIMEOUT(map->matrixValues().value(0) == (level == 0.0 ? 0.0 : level + 1.0), 30000);
        QVERIFY(map->biCubicSpline());
        map->grab();
        const QwtScaleDiv z = map->axisScaleDiv(QwtPlot::yRight);
        QVERIFY2(std::isfinite(z.lowerBound()) && std::isfinite(z.upperBound()) && z.lowerBound() < z.upperBound(),
                 qPrintable(QStringLiteral("%1: %2 .. %3").arg(m.first).arg(z.lowerBound()).arg(z.upperBound())));
        QCOMPARE(map->axisScaleDiv(QwtPlot::xBottom).upperBound(), width + 0.499);
    }
    QCOMPARE(publisher->requests().size(), 0);
}

QTEST_MAIN(TestCdOperationActions)
#include "tst_cdoperationactions.moc"
