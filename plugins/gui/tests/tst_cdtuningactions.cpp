// The CD tuning window bound to a fake CD control: what the operator's actions request, how
// arriving values show (indicators and the Bending page by actuator type, highlighted grade
// and model rows, the widening mixing slider, the slice-lip curves), that the window writes
// nothing by itself, German, and closing it.

#include "cdcontrolfaketable.h"
#include "fakepublisher.h"
#include "guiharness.h"
#include "showonly.h"

#include "tarnanalogplotwidget.h"
#include "tarncolormapwidget.h"
#include "tarnhistogramwidget.h"

#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QSlider>
#include <QStyleOptionSlider>
#include <QTabWidget>
#include <QTableWidget>
#include <QtTest>

#include <qwt_plot_curve.h>
#include <qwt_scale_div.h>
#include <qwt_scale_widget.h>

#include <cmath>
#include <limits>

using tarl::test::FakeEntry;
using tarl::test::FakePublisher;
using tarl::test::FakeRequest;
using tarl::test::GuiHarness;

namespace {

// Publication names are this prefix followed by a relative name, as in
// "cdtuneact.Grade.CurrentIndex". The cases publish by the relative part, beginning with the dot,
// while curve names and window titles carry the whole prefix. Cases that need a control of their
// own start a second publisher under another instance name, so that its requests are recorded
// apart from these.
const QString kInstance = QStringLiteral("cdtuneact");
// Several cases write out numbers that follow from ten zones: ten bending points and 110 geometry
// points in the Bending cases, and the indicator marks on the last two zones. Changing the count
// means changing those expectations too.
constexpr int kZones = 10;
// Three grades give the rows 0, 1 and 2, which highlightedRows steps through and
// multiCellGradeEdit selects, so a smaller count would take rows away from both. The three
// elements of .Grade.EnableModels have nothing to do with it: they stand for the general, response
// and mapping models.
constexpr int kGrades = 3;

// Spells out an entry's values element by element, rows times columns of them. A list shorter than
// that is repeated from its start: a 1 x 100 entry holding just 62.0 becomes one hundred times
// 62.0. An entry with no values gives invalid variants, which also keeps the modulo from dividing
// by zero, and an entry of no rows or columns gives an empty list.
QVariantList expand(const FakeEntry& e)
{
    QVariantList values;
    const int n = e.rows * e.columns;
    for (int i = 0; i < n; ++i)
        values.append(e.values.isEmpty() ? QVariant() : e.values.at(i % e.values.size()));
    return values;
}

// Doubles are written with 12 significant digits, so that rounding noise of a calculated value
// does not reach the comparison: 0.1 + 0.2 reads "0.3", and 55.0 reads "55". Other types use Qt's
// own text, which makes a switch "true" or "false".
QString text(const QVariant& v)
{
    return v.type() == QVariant::Double ? QString::number(v.toDouble(), 'g', 12) : v.toString();
}

// A request as "<relative name>@<index>=<values separated by ,>".
QStringList describe(const QList<FakeRequest>& requests, const QString& instance = kInstance)
{
    // One request gives one line, in the order the requests were made, however many values it
    // carries: a ramp over seven zones is a single line with seven values. This lets a case check
    // order, number and content of the writes in one comparison.
    QStringList lines;
    for (const FakeRequest& r : requests) {
        QString name = r.name;
        // The prefix is cut by its length without being compared, so a case that reads the
        // requests of another publisher has to hand in that publisher's instance name.
        name.remove(0, instance.size());
        QStringList values;
        for (const QVariant& v : r.values)
            values << text(v);
        // The values go in as the last argument on purpose. A grade code such as "%2 board %1"
        // holds place markers itself, and any argument filled in after it would land in them.
        lines << QStringLiteral("%1@%2=%3").arg(name).arg(r.index).arg(values.join(','));
    }
    return lines;
}

} // namespace

// QtTest runs initTestCase once, init before each data row, and the cases in the order of their
// declaration. They share one window and one fake CD control, so a case that withdraws or reshapes
// a publication, changes the language or presses something down has to undo it itself, in most
// cases with a scope guard that also runs when a check fails.
class TestCdTuningActions : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void operatorActions_data();
    void operatorActions();
    void gradeIndexSteps();
    void gradeIndexArrivingWritesNothing();
    void comboBoxesShowNoChoiceForAValueThatNamesNone_data();
    void comboBoxesShowNoChoiceForAValueThatNamesNone();
    void gradeIndexTypedWritesOnce();
    void gradeIndexTypedWhileTheGradeChanges();
    void optimisationSliderWritesOncePerDrag();
    void optimisationDragOutlivesAnArrivingValue_data();
    void optimisationDragOutlivesAnArrivingValue();
    void optimisationSliderHeldWhileThePageSwitches();
    void mixingWidensTheSlider();
    void mixingDragOutlivesAnotherStationsValue();
    void scannerPageWhileItsPublicationsAreAway();
    void centreDataboxInterpolation();
    void mappingPageFollowsTheZoneCount_data();
    void mappingPageFollowsTheZoneCount();
    void multiCellGradeEdit_data();
    void multiCellGradeEdit();
    void visibilityByActuatorType_data();
    void visibilityByActuatorType();
    void highlightedRows_data();
    void highlightedRows();
    void tablesComeBackSmaller();
    void rampTypedWhileTheValuesChange_data();
    void rampTypedWhileTheValuesChange();
    void zonePagesFollowAControlWithOtherZones_data();
    void zonePagesFollowAControlWithOtherZones();
    void switchesBeyondAShorterPublication();
    void switchesKeepTheirStateOnAValueThatNamesNone_data();
    void switchesKeepTheirStateOnAValueThatNamesNone();
    void bendingCurves();
    void bendingPageThroughNonNumbersAndAReshapedControl();
    void accelerators_data();
    void accelerators();
    void scannerProfileAxisCentresOnTheAverage_data();
    void scannerProfileAxisCentresOnTheAverage();
    void scannerProfileAxisOnDegenerateProfiles_data();
    void scannerProfileAxisOnDegenerateProfiles();
    void formColoursSurviveBinding();
    void refusedCorrelationModeShowsTheKeptMode();
    void adaptionDisplaySwitchesSurviveReopeningTheWindow();
    void correlationMapBackInAnotherShape_data();
    void correlationMapBackInAnotherShape();
    void bothCdWindowsInOneProcess();
    void showsWithoutWriting();
    void german();
    void gradeTableHeadersFollowTheLanguage();
    void closingUnloadsOnce();
    void heldButtonLetGoWhenTheWindowCloses_data();
    void heldButtonLetGoWhenTheWindowCloses();
    void indicatorClickedWhileItsSwitchIsAway_data();
    void indicatorClickedWhileItsSwitchIsAway();
    void closedWithAnEntryPending_data();
    void closedWithAnEntryPending();
    void languageChangedWhileTyping_data();
    void languageChangedWhileTyping();
    void buttonHeldWhileItsPublicationIsAway_data();
    void buttonHeldWhileItsPublicationIsAway();

private:
    // Looks the object name up at any depth below the shared window and gives null when there is
    // no such child of type T. The default QWidget is enough for checks of visibility, palette or
    // focus. Cases with a second window call findChild on that window instead.
    template <class T = QWidget>
    T* find(const QString& name) const
    {
        return w->findChild<T*>(name);
    }
    void showPage(const QString& page);
    void typeInto(QLineEdit* e, const QString& text);
    // Owned by this class and deleted in cleanupTestCase. The publisher and the window are
    // obtained from it and are not deleted here.
    GuiHarness* gui = nullptr;
    FakePublisher* fake = nullptr;
    QWidget* w = nullptr;
    // The shapes and starting values of every publication of the fake control. init publishes the
    // values again from it, and the scope guards take whole entries from it to bring back a
    // publication that a case withdrew or replaced by one of another size.
    QList<FakeEntry> table;
};

// The publisher is started before the window is opened, so the window finds its publications when
// it binds. If the check on the window fails, QtTest runs none of the cases, which is why they use
// w without testing it.
void TestCdTuningActions::initTestCase()
{
    gui = new GuiHarness;
    // The arguments are zones, databoxes, grades and models: 10 zones with 100 databoxes, three
    // grades, and five rows in each model table.
    table = tarl::test::cdControlFakeTable(kZones, 100, kGrades, 5);
    fake = gui->startFakePublisher(kInstance, table);
    w = gui->openWindow(QStringLiteral("cdtuninggui"), kInstance);
    QVERIFY(w);
    fake->settle();
}

void TestCdTuningActions::cleanupTestCase()
{
    delete gui;
}

// Brings back values, not shapes, languages or withdrawn entries: those are the business of the
// case that changed them.
void TestCdTuningActions::init()
{
    // Every case starts from the table's values, whatever the last one requested.
    for (const FakeEntry& e : table)
        fake->publishValues(e.name, expand(e));
    // The window reacts to the values just published, and late requests of the last case may still
    // be on their way. Settling first and clearing afterwards makes the record start empty; the
    // other way round, such a request would count against the case about to run.
    fake->settle();
    fake->clearRequests();
}

// Brings one of the main pages to the front and waits until it is really visible, which mouse
// clicks, focus and key letters depend on. Pages with tabs inside them need the inner tab chosen
// as well. A wait that fails returns from this helper and marks the case as failed, but does not
// end the calling function.
void TestCdTuningActions::showPage(const QString& page)
{
    auto* tabs = find<QTabWidget>(QStringLiteral("tabWidgetCdTuning"));
    tabs->setCurrentWidget(find(page));
    QTRY_VERIFY_WITH_TIMEOUT(find(page)->isVisible(), 30000);
}

// Enters a text as an operator would: the window is made active and the field focused, because key
// events and focus changes behave as in real use only then. Selecting everything first makes the
// text replace the old one, and Return commits it.
void TestCdTuningActions::typeInto(QLineEdit* e, const QString& text)
{
    w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w));
    e->setFocus(Qt::OtherFocusReason);
    QTRY_VERIFY_WITH_TIMEOUT(e->hasFocus(), 30000);
    e->selectAll();
    QTest::keyClicks(e, text);
    QTest::keyClick(e, Qt::Key_Return);
}

// Each row names a page, a widget on it and one action. The kind chooses the branch in
// operatorActions, the input is the item number or the text for that action, and the last column
// holds the exact requests in their order. An empty list says that the action must write nothing.
void TestCdTuningActions::operatorActions_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("object");
    QTest::addColumn<QVariant>("input");
    QTest::addColumn<QStringList>("requested");

    // The position in this list is the number the control gets: choosing "caliper air blow box"
    // has to write 7. The texts serve as row names here; the german case checks the item text
    // shown for type 7.
    const char* types[] = {"moisture steam box",        "moisture water spray",     "moisture electrical IR",
                           "moisture gas heating",      "weight slice lip head box", "weight dilution head box",
                           "caliper induction heating", "caliper air blow box"};
    for (int i = 0; i < 8; ++i)
        QTest::newRow(types[i]) << "tabGeneral" << "combo" << "tarnComboBoxCdControlType" << QVariant(i)
                                << QStringList{QStringLiteral(".CdControl.ActuatorType@0=%1").arg(i)};
    for (int i = 0; i < 3; ++i)
        QTest::newRow(qPrintable(QStringLiteral("control mode %1").arg(i)))
            << "tabGeneral" << "combo" << "tarnComboBoxCdControlMode" << QVariant(i)
            << QStringList{QStringLiteral(".CdControl.ControlMode@0=%1").arg(i)};
    for (int i = 0; i < 2; ++i)
        QTest::newRow(qPrintable(QStringLiteral("profile mode %1").arg(i)))
            << "tabScanner" << "combo" << "tarnComboBoxScannerProfileMode" << QVariant(i)
            << QStringList{QStringLiteral(".CdControl.Profile.Mode@0=%1").arg(i)};
    for (int i = 0; i < 5; ++i)
        QTest::newRow(qPrintable(QStringLiteral("off-sheet mode %1").arg(i)))
            << "tabActuator" << "combo" << "tarnComboBoxActuatorOffsheetZonesMode" << QVariant(i)
            << QStringList{QStringLiteral(".Actuator.OffsheetZones.Mode@0=%1").arg(i)};
    for (int i = 0; i < 4; ++i)
        QTest::newRow(qPrintable(QStringLiteral("optimisation mode %1").arg(i)))
            << "tabOptimization" << "combo" << "tarnComboBoxCdControlOptimizationMode" << QVariant(i)
            << QStringList{QStringLiteral(".CdControl.Optimization.Mode@0=%1").arg(i)};
    // The three model switches share one publication and differ in the element they write: 0 for
    // general, 1 for response and 2 for mapping models.
    QTest::newRow("enable general models") << "tabGrades" << "check" << "tarnCheckBoxGradeEnableGeneralModel"
                                           << QVariant() << QStringList{".Grade.EnableModels@0=true"};
    QTest::newRow("enable response models") << "tabGrades" << "check" << "tarnCheckBoxGradeEnableResponseModel"
                                            << QVariant() << QStringList{".Grade.EnableModels@1=true"};
    QTest::newRow("enable mapping models") << "tabGrades" << "check" << "tarnCheckBoxGradeEnableMappingModel"
                                           << QVariant() << QStringList{".Grade.EnableModels@2=true"};
    QTest::newRow("profile reversed") << "tabScanner" << "check" << "tarnCheckBoxScannerProfileReversed"
                                      << QVariant() << QStringList{".Scanner.Profile.Reversed@0=true"};
    QTest::newRow("no real status") << "tabActuator" << "check" << "tarnCheckBoxActuatorNoRealStatus" << QVariant()
                                    << QStringList{".Actuator.NoRealStatus@0=true"};
    QTest::newRow("automatic adaption") << "tabAdaption" << "check" << "tarnCheckBoxAdaptionCorrelationEnable"
                                        << QVariant() << QStringList{".CdControl.Correlation.Enable@0=true"};
    QTest::newRow("retracted radio") << "tabGeneral" << "check" << "tarnRadioButtonActuatorSystemRetracted"
                                   << QVariant() << QStringList{".Actuator.SystemRetracted@0=true"};
    // These push buttons act as long as they are held: the press writes true and the release
    // false, so one click makes two requests in this order.
    QTest::newRow("calculate mapping") << "tabMapping" << "click" << "tarnPushButtonCdControlCalculateMapping"
                                       << QVariant()
                                       << QStringList{".CdControl.CalculateMapping@0=true",
                                                      ".CdControl.CalculateMapping@0=false"};
    QTest::newRow("initialise simulation") << "tabSimulation" << "click" << "tarnPushButtonInitializeSimulation"
                                           << QVariant()
                                           << QStringList{".Simulation.Initialize@0=true",
                                                          ".Simulation.Initialize@0=false"};
    QTest::newRow("clear trends") << "tabAdaption" << "click" << "tarnPushButtonClearCorrelationTrends" << QVariant()
                                  << QStringList{".CdControl.Correlation.Trend.Clear@0=true",
                                                 ".CdControl.Correlation.Trend.Clear@0=false"};
    QTest::newRow("web length") << "tabGeneral" << "edit" << "tarnLineEditMachineWebLength" << QVariant("250")
                                << QStringList{".Machine.WebLength@0=250"};
    QTest::newRow("grade code") << "tabGeneral" << "edit" << "tarnLineEditCurrentGradeCode" << QVariant("grade_#2")
                                << QStringList{".Grade.CurrentCode@0=grade_#2"};
    QTest::newRow("grade code holding place markers")
        << "tabGeneral" << "edit" << "tarnLineEditCurrentGradeCode" << QVariant("%2 board %1")
        << QStringList{".Grade.CurrentCode@0=%2 board %1"};
    // The text typed equals the one the field already shows from the fake's table. Return on an
    // entry that changes nothing sends nothing.
    QTest::newRow("grade code unchanged") << "tabGeneral" << "edit" << "tarnLineEditCurrentGradeCode"
                                          << QVariant("grade_#000") << QStringList{};
    QTest::newRow("grade index on Grades") << "tabGrades" << "edit" << "tarnLineEditCurrentGradeIndex_2"
                                           << QVariant("2") << QStringList{".Grade.CurrentIndex@0=2"};
    QTest::newRow("relative gain") << "tabResponse" << "edit" << "tarnLineEditActuatorRelativeGain"
                                   << QVariant("-12.5") << QStringList{".Actuator.RelativeGain@0=-12.5"};
    QTest::newRow("shrinkage order") << "tabMapping" << "edit" << "tarnLineEditShrinkageOrder" << QVariant("7")
                                     << QStringList{".Shrinkage.Order@0=7"};
    QTest::newRow("simulation noise") << "tabSimulation" << "edit" << "tarnLineEditSimulationRandomNoise"
                                      << QVariant("0.7") << QStringList{".Simulation.RandomNoise@0=0.7"};
    QTest::newRow("steps full range") << "tabActuator" << "edit" << "tarnLineEditActuatorStepsForFullRange"
                                      << QVariant("101") << QStringList{".Actuator.StepsForFullRange@0=101"};
    QTest::newRow("correlation mode 3") << "tabAdaption" << "edit" << "tarnLineEditAdaptionCorrelationMode"
                                        << QVariant("3") << QStringList{".CdControl.Correlation.Mode@0=3"};
    // The cell rows edit row 2 of a one-column table, and the row is the element index, so the
    // request names element 2 and leaves its neighbours out.
    QTest::newRow("one frequency") << "tabOptimization" << "cell" << "tarnTableCdControlOptimizationFrequencies"
                                   << QVariant("0.75") << QStringList{".CdControl.Optimization.Frequencies@2=0.75"};
    // A frequency is a number: a word, NaN or an infinity typed into a cell is not sent.
    QTest::newRow("frequency, a word") << "tabOptimization" << "cell" << "tarnTableCdControlOptimizationFrequencies"
                                       << QVariant("abc") << QStringList{};
    QTest::newRow("frequency, nan") << "tabOptimization" << "cell" << "tarnTableCdControlOptimizationFrequencies"
                                    << QVariant("nan") << QStringList{};
    // 1e400 looks like a number but lies beyond the range of a double, so it has to be treated as
    // the infinity it would turn into.
    QTest::newRow("frequency, 1e400") << "tabOptimization" << "cell" << "tarnTableCdControlOptimizationFrequencies"
                                      << QVariant("1e400") << QStringList{};
    QTest::newRow("frequency, empty") << "tabOptimization" << "cell" << "tarnTableCdControlOptimizationFrequencies"
                                      << QVariant("") << QStringList{};
    QTest::newRow("mixing, a word") << "tabScanner" << "edit" << "tarnLineEditScannerProfileMixing"
                                    << QVariant("abc") << QStringList{};
    QTest::newRow("mixing, -inf") << "tabScanner" << "edit" << "tarnLineEditScannerProfileMixing"
                                  << QVariant("-inf") << QStringList{};
    // The correlation mode is a whole number, so 2.5 is turned down rather than rounded to 2 or 3.
    QTest::newRow("correlation mode, a fraction") << "tabAdaption" << "edit" << "tarnLineEditAdaptionCorrelationMode"
                                                  << QVariant("2.5") << QStringList{};
    QTest::newRow("one simulated databox") << "tabSimulation" << "cell" << "tarnTableScannerProfileArray"
                                           << QVariant("47.5") << QStringList{".Scanner.Profile.Array@2=47.5"};
    // The text is set on the item from code, which works even where the operator cannot open an
    // editor. The row therefore also shows that a changed cell of a trend table leads to no
    // request.
    QTest::newRow("trend tables are read-only") << "tabAdaption" << "cell" << "tarnTableCdControlCorrelationTrendCoeff"
                                                << QVariant("5") << QStringList{};
}

// Runs one action of the data table on its page and compares everything the window requested with
// the expected list. Since the whole list is compared, a write too many fails as surely as one
// left out.
void TestCdTuningActions::operatorActions()
{
    QFETCH(QString, page);
    QFETCH(QString, kind);
    QFETCH(QString, object);
    QFETCH(QVariant, input);
    QFETCH(QStringList, requested);
    QWidget* target = find(object);
    QVERIFY2(target, qPrintable(object));
    showPage(page);

    if (kind == QLatin1String("combo")) {
        auto* c = qobject_cast<QComboBox*>(target);
        // Start from another item, so the chosen one is a change for every row.
        const int other = (input.toInt() + 1) % c->count();
        // The other item is the next one, wrapping at the end: for type 7 of eight it is 0. The
        // publication behind a combo box is read from its "name" property with the instance prefix
        // cut off, except for the actuator type, whose name is given here.
        fake->publishValues(QString(object).contains("Type") ? QStringLiteral(".CdControl.ActuatorType")
                                                              : c->property("name").toString().mid(kInstance.size()),
                            {other});
        fake->settle();
        // The change to the other item is no part of the expectation, so the record is emptied
        // before the choice itself is made.
        fake->clearRequests();
        QTRY_COMPARE_WITH_TIMEOUT(c->currentIndex(), other, 30000);
        // Setting the index from code does not emit activated, the signal Qt keeps for a choice
        // made by the user. Both are needed to stand in for a pick from the list: first the new
        // item, then the signal.
        c->setCurrentIndex(input.toInt());
        QVERIFY(QMetaObject::invokeMethod(c, "activated", Qt::DirectConnection, Q_ARG(int, input.toInt())));
    }
    else if (kind == QLatin1String("check")) {
        // click() is used because check boxes and radio buttons share it through QAbstractButton.
        // It asks for an enabled button, not for a visible one, so an indicator hidden for the
        // current actuator type can be clicked too.
        qobject_cast<QAbstractButton*>(target)->click();
    }
    else if (kind == QLatin1String("click")) {
        // A real press and release are sent here, because the buttons write at both.
        QTest::mouseClick(target, Qt::LeftButton);
    }
    else if (kind == QLatin1String("edit")) {
        typeInto(qobject_cast<QLineEdit*>(target), input.toString());
    }
    else if (kind == QLatin1String("cell")) {
        auto* t = qobject_cast<QTableWidget*>(target);
        QTRY_VERIFY_WITH_TIMEOUT(t->item(2, 0), 30000);
        // Making the cell current also selects it, alone. This matters because an edit inside a
        // larger selection is spread over the selected cells, as multiCellGradeEdit checks.
        t->setCurrentCell(2, 0);
        t->item(2, 0)->setText(input.toString());
    }
    fake->settle();
    QCOMPARE(describe(fake->requests()), requested);
}

// The arrows of the spin box write at once, unlike typed digits, which wait for Return.
void TestCdTuningActions::gradeIndexSteps()
{
    showPage(QStringLiteral("tabGeneral"));
    auto* spin = find<QDoubleSpinBox>(QStringLiteral("tarnNumericCurrentGradeIndex"));
    // Each arrow step writes; the fake keeps what it is given, so the steps follow on.
    spin->stepBy(1);
    fake->settle();
    spin->stepBy(1);
    fake->settle();
    spin->stepBy(1);
    fake->settle();
    QCOMPARE(describe(fake->requests()),
             (QStringList{".Grade.CurrentIndex@0=1", ".Grade.CurrentIndex@0=2", ".Grade.CurrentIndex@0=3"}));
    fake->clearRequests();
    // Ten steps down from 3 end at the lower limit 0 and make one request, not one per step
    // passed. A further step at the limit changes nothing and therefore adds no second request,
    // which the comparison below confirms.
    spin->stepBy(-10);
    fake->settle();
    QCOMPARE(spin->value(), 0.0);
    spin->stepBy(-1);
    fake->settle();
    QCOMPARE(describe(fake->requests()), QStringList{".Grade.CurrentIndex@0=0"});
    QCOMPARE(spin->value(), 0.0);
}

// Guards against an echo: the spin box can only show numbers within its range, and setting it from
// a publication must not look like an entry. Otherwise the window would overwrite the control's
// grade with its own clipped or rounded reading.
void TestCdTuningActions::gradeIndexArrivingWritesNothing()
{
    showPage(QStringLiteral("tabGeneral"));
    auto* spin = find<QDoubleSpinBox>(QStringLiteral("tarnNumericCurrentGradeIndex"));
    fake->publishValues(QStringLiteral(".Grade.CurrentIndex"), {2});
    fake->settle();
    QTRY_COMPARE_WITH_TIMEOUT(spin->value(), 2.0, 30000);
    // Values the spin box cannot show as they are must not come back as the operator's choice.
    const QVariantList arriving{QVariant(), QString(), QStringLiteral("abc"), 500, -3, 1.5,
                                std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(), 1};
    for (const QVariant& v : arriving) {
        fake->publishValues(QStringLiteral(".Grade.CurrentIndex"), {v});
        fake->settle();
    }
    // The last value of the list is an ordinary 1. Waiting for it proves that the box still
    // follows the publication after the unusable values before it.
    QTRY_COMPARE_WITH_TIMEOUT(spin->value(), 1.0, 30000);
    QCOMPARE(describe(fake->requests()), QStringList());
}

void TestCdTuningActions::comboBoxesShowNoChoiceForAValueThatNamesNone_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("combo");
    QTest::addColumn<QString>("name");
    // A valid item other than the first one. The case recognises a wrong fall-back by index 0, so
    // a held value of 0 would hide it. The profile mode is the row that holds 1 instead of 2.
    QTest::addColumn<int>("held");
    QTest::newRow("actuator type") << "tabGeneral" << "tarnComboBoxCdControlType" << ".CdControl.ActuatorType" << 2;
    QTest::newRow("control mode") << "tabGeneral" << "tarnComboBoxCdControlMode" << ".CdControl.ControlMode" << 2;
    QTest::newRow("offsheet zones mode") << "tabActuator" << "tarnComboBoxActuatorOffsheetZonesMode"
                                         << ".Actuator.OffsheetZones.Mode" << 2;
    QTest::newRow("profile calculation mode") << "tabScanner" << "tarnComboBoxScannerProfileMode"
                                              << ".CdControl.Profile.Mode" << 1;
    QTest::newRow("optimisation mode") << "tabOptimization" << "tarnComboBoxCdControlOptimizationMode"
                                       << ".CdControl.Optimization.Mode" << 2;
}

// For each combo box, a valid item is shown first and then values that name no item arrive. The
// box may keep its item or show none, but must not jump to item 0, which an operator would read as
// a mode in force.
void TestCdTuningActions::comboBoxesShowNoChoiceForAValueThatNamesNone()
{
    QFETCH(QString, page);
    QFETCH(QString, combo);
    QFETCH(QString, name);
    QFETCH(int, held);
    showPage(page);
    auto* box = find<QComboBox>(combo);
    fake->publishValues(name, {held});
    fake->settle();
    QTRY_COMPARE_WITH_TIMEOUT(box->currentIndex(), held, 30000);
    // An element never written is no choice: it must not read as the first item.
    for (const QVariant& none : {QVariant(), QVariant(QString()), QVariant(QStringLiteral("abc"))}) {
        fake->publishValues(name, {none});
        fake->settle();
        // Both staying on the held item and an empty choice pass here. What is ruled out is the
        // first item, the usual result of reading an unusable value as 0.
        QVERIFY2(box->currentIndex() != 0, qPrintable(box->currentText()));
    }
    // The items named again in another language select the item of the last value again:
    // a value that named none still names none, and nothing is written.
    const int shown = box->currentIndex();
    for (const char* language : {"de", "en"}) {
        gui->changeLanguage(QString::fromLatin1(language));
        fake->settle();
        // Naming the items anew can disturb the current index, so the check is repeated after each
        // language. Either the item shown before or no item is accepted. The loop ends with
        // English, which leaves the shared window as the next case expects it.
        QVERIFY2(box->currentIndex() == shown || box->currentIndex() == -1, qPrintable(box->currentText()));
    }
    QCOMPARE(describe(fake->requests()), QStringList());
}

// Typing 123 passes through 1 and 12, both valid grades. Neither may be written on the way, so the
// record has to be empty until Return, and then holds the finished number once.
void TestCdTuningActions::gradeIndexTypedWritesOnce()
{
    showPage(QStringLiteral("tabGeneral"));
    auto* spin = find<QDoubleSpinBox>(QStringLiteral("tarnNumericCurrentGradeIndex"));
    auto* line = spin->findChild<QLineEdit*>();
    QVERIFY(line);
    w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w));
    spin->setFocus(Qt::OtherFocusReason);
    QTRY_VERIFY_WITH_TIMEOUT(spin->hasFocus(), 30000);
    spin->selectAll();
    QTest::keyClicks(spin, "123");
    fake->settle();
    QCOMPARE(describe(fake->requests()), QStringList());
    QTest::keyClick(spin, Qt::Key_Return);
    fake->settle();
    QCOMPARE(describe(fake->requests()), QStringList{".Grade.CurrentIndex@0=123"});
}

// An arriving publication must not replace a half-typed entry in the spin box, and the entry wins
// when it is committed.
void TestCdTuningActions::gradeIndexTypedWhileTheGradeChanges()
{
    showPage(QStringLiteral("tabGeneral"));
    auto* spin = find<QDoubleSpinBox>(QStringLiteral("tarnNumericCurrentGradeIndex"));
    w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w));
    spin->setFocus(Qt::OtherFocusReason);
    QTRY_VERIFY_WITH_TIMEOUT(spin->hasFocus(), 30000);
    spin->selectAll();
    QTest::keyClicks(spin, "1");
    // A grade code picked in another window makes the CD control publish another grade.
    fake->publishValues(QStringLiteral(".Grade.CurrentIndex"), {2});
    fake->settle();
    // The second digit lands behind the first one only if the arriving 2 has left text and cursor
    // alone. The field then reads 12, and 12 is what Return writes.
    QTest::keyClicks(spin, "2");
    QCOMPARE(spin->cleanText(), QStringLiteral("12"));
    QTest::keyClick(spin, Qt::Key_Return);
    fake->settle();
    QCOMPARE(describe(fake->requests()), QStringList{".Grade.CurrentIndex@0=12"});
    QTRY_COMPARE_WITH_TIMEOUT(spin->value(), 12.0, 30000);
}

// This slider writes when it is let go, in contrast to the mixing slider, which writes while it is
// dragged. The four positions taken on the way stay unsent, and the release sends the last one,
// 55.
void TestCdTuningActions::optimisationSliderWritesOncePerDrag()
{
    showPage(QStringLiteral("tabOptimization"));
    auto* slider = find<QSlider>(QStringLiteral("tarnSliderCdControlOptimizationControls"));
    QTRY_COMPARE_WITH_TIMEOUT(slider->value(), 90, 30000);
    // Setting the slider down from code puts it into the state of a held handle without mouse
    // events, so the positions that follow count as a drag.
    slider->setSliderDown(true);
    for (int p : {80, 70, 60, 55})
        slider->setSliderPosition(p);
    fake->settle();
    QCOMPARE(describe(fake->requests()), QStringList());
    slider->setSliderDown(false);
    fake->settle();
    QCOMPARE(describe(fake->requests()), QStringList{".CdControl.Optimization.Controls@0=55"});
    // A key step writes at once.
    fake->clearRequests();
    // A page step moves by 10, so 55 becomes 65. There is no handle to let go, and the value is
    // written straight away.
    slider->triggerAction(QAbstractSlider::SliderPageStepAdd);
    fake->settle();
    QCOMPARE(describe(fake->requests()), QStringList{".CdControl.Optimization.Controls@0=65"});
}

void TestCdTuningActions::optimisationDragOutlivesAnArrivingValue_data()
{
    QTest::addColumn<int>("released");
    QTest::newRow("released at 55") << 55;
    // Dragged back to where it began: still the operator's value, not the one that arrived.
    QTest::newRow("released where it began") << 90;
}

// While the handle is held, an arriving value neither moves it nor cancels the drag. The release
// writes the operator's position even if it equals the value at the start of the drag, because the
// control holds 40 by then and the operator's 90 is a change to it.
void TestCdTuningActions::optimisationDragOutlivesAnArrivingValue()
{
    QFETCH(int, released);
    showPage(QStringLiteral("tabOptimization"));
    auto* slider = find<QSlider>(QStringLiteral("tarnSliderCdControlOptimizationControls"));
    QTRY_COMPARE_WITH_TIMEOUT(slider->value(), 90, 30000);
    slider->setSliderDown(true);
    slider->setSliderPosition(70);
    slider->setSliderPosition(released);
    // Another station sets the weighting while the operator holds the handle.
    fake->publishValues(QStringLiteral(".CdControl.Optimization.Controls"), {40.0});
    fake->settle();
    QCOMPARE(slider->sliderPosition(), released);
    QCOMPARE(describe(fake->requests()), QStringList());
    slider->setSliderDown(false);
    fake->settle();
    QCOMPARE(describe(fake->requests()),
             QStringList{QStringLiteral(".CdControl.Optimization.Controls@0=%1").arg(released)});
    QTRY_COMPARE_WITH_TIMEOUT(slider->value(), released, 30000);
    // Once let go, the slider follows the publication again.
    fake->clearRequests();
    // A value arriving after the release must move the slider again; if the hold were not lifted
    // together with the handle, the slider would go on ignoring the control.
    fake->publishValues(QStringLiteral(".CdControl.Optimization.Controls"), {30.0});
    fake->settle();
    QTRY_COMPARE_WITH_TIMEOUT(slider->value(), 30, 30000);
    QCOMPARE(describe(fake->requests()), QStringList());
}

// The operator holds the weighting slider's handle and switches the page with Ctrl+Tab: the
// release never reaches the slider. The drag is dropped, and the slider goes on showing the
// weighting in force as it arrives, on the other page and back on its own.
void TestCdTuningActions::optimisationSliderHeldWhileThePageSwitches()
{
    showPage(QStringLiteral("tabOptimization"));
    auto* tabs = find<QTabWidget>(QStringLiteral("tabWidgetCdTuning"));
    auto* slider = find<QSlider>(QStringLiteral("tarnSliderCdControlOptimizationControls"));
    QTRY_COMPARE_WITH_TIMEOUT(slider->value(), 90, 30000);
    w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w));
    // The style is asked for the handle's rectangle, because its place depends on style, range and
    // position. A press beside the handle would move the slider by a page or jump instead of
    // taking hold of it, and the check for a slider held down would fail.
    QStyleOptionSlider option;
    option.initFrom(slider);
    option.orientation = slider->orientation();
    option.minimum = slider->minimum();
    option.maximum = slider->maximum();
    option.sliderPosition = slider->sliderPosition();
    option.sliderValue = slider->value();
    const QRect handle = slider->style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, slider);
    QTest::mousePress(slider, Qt::LeftButton, Qt::NoModifier, handle.center());
    QTRY_VERIFY_WITH_TIMEOUT(slider->hasFocus(), 30000);
    QVERIFY(slider->isSliderDown());
    slider->setSliderPosition(55);
    // The key goes to the slider, which has the focus, and is passed on to the tab widget that
    // changes the page. From then on the slider is hidden with its button still pressed.
    QTest::keyClick(slider, Qt::Key_Tab, Qt::ControlModifier);
    QTRY_VERIFY_WITH_TIMEOUT(!slider->isVisible(), 30000);
    QVERIFY(tabs->currentWidget() != find(QStringLiteral("tabOptimization")));
    // Published while the slider is on a hidden page: had the drag not been dropped, the slider
    // would keep its position 55 and not take up the 30.
    fake->publishValues(QStringLiteral(".CdControl.Optimization.Controls"), {30.0});
    fake->settle();
    QTRY_COMPARE_WITH_TIMEOUT(slider->value(), 30, 30000);
    // The release is delivered to the window, as the slider is no longer under the mouse. It must
    // not cause a write either, which the empty record at the end shows.
    QTest::mouseRelease(w, Qt::LeftButton);
    showPage(QStringLiteral("tabOptimization"));
    fake->publishValues(QStringLiteral(".CdControl.Optimization.Controls"), {20.0});
    fake->settle();
    // Position and value are checked separately, since the two can differ for a slider that still
    // believes itself held.
    QTRY_COMPARE_WITH_TIMEOUT(slider->sliderPosition(), 20, 30000);
    QCOMPARE(slider->value(), 20);
    QCOMPARE(describe(fake->requests()), QStringList());
}

// Slider and field show the same publication. The field takes numbers beyond the slider's range,
// and the slider stretches its range instead of cutting the value down.
void TestCdTuningActions::mixingWidensTheSlider()
{
    showPage(QStringLiteral("tabScanner"));
    auto* slider = find<QSlider>(QStringLiteral("tarnSliderScannerProfileMixing"));
    auto* edit = find<QLineEdit>(QStringLiteral("tarnLineEditScannerProfileMixing"));
    // The slider writes every position it takes while dragged; the field follows the published value.
    slider->setSliderDown(true);
    slider->setSliderPosition(20);
    slider->setSliderPosition(35);
    slider->setSliderDown(false);
    fake->settle();
    QCOMPARE(describe(fake->requests()),
             (QStringList{".Scanner.Profile.Mixing@0=20", ".Scanner.Profile.Mixing@0=35"}));
    QTRY_COMPARE_WITH_TIMEOUT(edit->text().toDouble(), 35.0, 30000);
    fake->clearRequests();
    // 150 lies above the slider's maximum at that time. Were the range not widened, the slider
    // would stop at its end, and a write from there would replace the operator's 150 by the
    // smaller number.
    typeInto(edit, QStringLiteral("150"));
    fake->settle();
    QCOMPARE(describe(fake->requests()), QStringList{".Scanner.Profile.Mixing@0=150"});
    QTRY_COMPARE_WITH_TIMEOUT(slider->maximum(), 150, 30000);
    QCOMPARE(slider->value(), 150);
    // The slider moved by the published value and sent nothing back.
    QCOMPARE(describe(fake->requests()), QStringList{".Scanner.Profile.Mixing@0=150"});
}

// The mixing slider writes while it is dragged: a value another station sets meanwhile shows in
// the field beside it, but does not move the handle from under the operator, is not sent back,
// and the drag goes on writing from where the operator holds it.
void TestCdTuningActions::mixingDragOutlivesAnotherStationsValue()
{
    showPage(QStringLiteral("tabScanner"));
    auto* slider = find<QSlider>(QStringLiteral("tarnSliderScannerProfileMixing"));
    auto* edit = find<QLineEdit>(QStringLiteral("tarnLineEditScannerProfileMixing"));
    fake->publishValues(QStringLiteral(".Scanner.Profile.Mixing"), {40.0});
    fake->settle();
    QTRY_COMPARE_WITH_TIMEOUT(slider->value(), 40, 30000);
    fake->clearRequests();
    // Lets the handle go even when a check below fails and leaves the function early; a slider
    // still held down would spoil the cases that follow.
    const auto letGo = qScopeGuard([&] { slider->setSliderDown(false); });
    slider->setSliderDown(true);
    slider->setSliderPosition(50);
    fake->settle();
    fake->publishValues(QStringLiteral(".Scanner.Profile.Mixing"), {80.0});
    fake->settle();
    // The field is the proof that the 80 has arrived. Only then does the unmoved handle in the
    // next check mean anything.
    QTRY_COMPARE_WITH_TIMEOUT(edit->text(), QStringLiteral("80"), 30000);
    QCOMPARE(slider->sliderPosition(), 50);
    slider->setSliderPosition(55);
    slider->setSliderDown(false);
    fake->settle();
    // The two positions the operator took are there and the 80 is not: it was not sent back when
    // it arrived, nor at the release. The control therefore ends with 55, the position at which
    // the handle was let go.
    QCOMPARE(describe(fake->requests()),
             (QStringList{".Scanner.Profile.Mixing@0=50", ".Scanner.Profile.Mixing@0=55"}));
    QTRY_COMPARE_WITH_TIMEOUT(edit->text(), QStringLiteral("55"), 30000);
    QCOMPARE(slider->value(), 55);
    QCOMPARE(fake->stored(QStringLiteral(".Scanner.Profile.Mixing")), QVariantList{55.0});
}

// The CD control's scanner settings go down: every field keeps what it showed, and what the
// operator does meanwhile is written nowhere; back, the fields show the values again.
void TestCdTuningActions::scannerPageWhileItsPublicationsAreAway()
{
    showPage(QStringLiteral("tabScanner"));
    // The publications the page works with. They are looked up in the table further down, and the
    // number found is compared with this list, so that a misspelt name cannot leave one of them in
    // place unnoticed.
    const QStringList names{".Scanner.Profile.Timeout", ".Scanner.Profile.Mixing", ".Scanner.Profile.Reversed",
                            ".CdControl.Profile.Mode", ".Scanner.Link.HeartBeat", ".Scanner.Profile.Array"};
    // Values that differ from those in the table: 40, 1 and true against 0, 0 and false. This
    // separates "kept what it showed" from "fell back to nothing" while the publications are away,
    // and shows at the end that the fields really read the new entries.
    fake->publishValues(QStringLiteral(".Scanner.Profile.Mixing"), {40.0});
    fake->publishValues(QStringLiteral(".CdControl.Profile.Mode"), {1});
    fake->publishValues(QStringLiteral(".Scanner.Profile.Reversed"), {true});
    fake->settle();
    auto* timeout = find<QLineEdit>(QStringLiteral("tarnLineEditScannerProfileTimeout"));
    auto* slider = find<QSlider>(QStringLiteral("tarnSliderScannerProfileMixing"));
    auto* mixing = find<QLineEdit>(QStringLiteral("tarnLineEditScannerProfileMixing"));
    auto* reversed = find<QAbstractButton>(QStringLiteral("tarnCheckBoxScannerProfileReversed"));
    auto* mode = find<QComboBox>(QStringLiteral("tarnComboBoxScannerProfileMode"));
    auto* beat = find<QLabel>(QStringLiteral("tarnLabelWidgetScannerHeartBeat_2"));
    auto* bars = find<TarnHistogramWidget>(QStringLiteral("tarnHistogramScannerProfileArray"));
    QVERIFY(timeout && slider && mixing && reversed && mode && beat && bars);
    QTRY_COMPARE_WITH_TIMEOUT(slider->value(), 40, 30000);
    QTRY_COMPARE_WITH_TIMEOUT(mode->currentIndex(), 1, 30000);
    QTRY_VERIFY_WITH_TIMEOUT(reversed->isChecked(), 30000);
    const QString timeoutText = timeout->text();
    const QString mixingText = mixing->text();
    const QString beatText = beat->text();
    // A copy of the bars as they are now, to be compared after the publications have gone.
    const QVector<double> profile(bars->seriesValues(0).begin(), bars->seriesValues(0).end());
    QVERIFY(!profile.isEmpty());

    QList<FakeEntry> away;
    for (const FakeEntry& e : table)
        if (names.contains(e.name))
            away << e;
    QCOMPARE(away.size(), names.size());
    // Brings the entries back if a check fails half way. The list is captured by reference, so
    // emptying it at the end of the case turns this into a mere settle.
    const auto back = qScopeGuard([&] {
        for (const FakeEntry& e : away)
            fake->addEntry(e);
        fake->settle();
    });
    for (const FakeEntry& e : away)
        fake->withdraw(e.name);
    fake->settle();
    QCOMPARE(timeout->text(), timeoutText);
    QCOMPARE(mixing->text(), mixingText);
    QCOMPARE(beat->text(), beatText);
    QCOMPARE(slider->value(), 40);
    QCOMPARE(mode->currentIndex(), 1);
    QVERIFY(reversed->isChecked());
    QCOMPARE(QVector<double>(bars->seriesValues(0).begin(), bars->seriesValues(0).end()), profile);

    // The operator meanwhile: a step of the slider, a click, a pick, an entry.
    slider->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(slider, Qt::Key_Right);
    reversed->click();
    mode->setCurrentIndex(0);
    QVERIFY(QMetaObject::invokeMethod(mode, "activated", Qt::DirectConnection, Q_ARG(int, 0)));
    typeInto(timeout, QStringLiteral("77"));
    fake->settle();
    QCOMPARE(describe(fake->requests()), QStringList());
    QCOMPARE(slider->value(), 40);
    QVERIFY(reversed->isChecked());
    QCOMPARE(mode->currentIndex(), 1);
    QCOMPARE(timeout->text(), timeoutText);

    for (const FakeEntry& e : away)
        fake->addEntry(e);
    fake->settle();
    // The entries come back with the table's values, so slider and mode show 0, the check box is
    // off and the timeout reads 120. The entry of 77 made in between has left no trace.
    QTRY_COMPARE_WITH_TIMEOUT(slider->value(), 0, 30000);
    QTRY_COMPARE_WITH_TIMEOUT(mode->currentIndex(), 0, 30000);
    QTRY_VERIFY_WITH_TIMEOUT(!reversed->isChecked(), 30000);
    QTRY_COMPARE_WITH_TIMEOUT(timeout->text(), QStringLiteral("120"), 30000);
    QCOMPARE(describe(fake->requests()), QStringList());
    // The entries are back already, so the scope guard has nothing left to add.
    away.clear();
}

// Uses a control of its own, since eleven zones give even steps on both sides of the edited one.
void TestCdTuningActions::centreDataboxInterpolation()
{
    // 11 zones mapped to databoxes 10, 20, ... 110; the cells of all zones are selected.
    FakePublisher* other = gui->startFakePublisher(QStringLiteral("map11"), tarl::test::cdControlFakeTable(11, 100));
    QVariantList mapping;
    for (int i = 0; i < 11; ++i)
        mapping << 10.0 * (i + 1); // 10, 20, ... 110
    other->publishValues(QStringLiteral(".CdControl.Mapping"), mapping);
    QWidget* win = gui->openWindow(QStringLiteral("cdtuninggui"), QStringLiteral("map11"));
    QVERIFY(win);
    other->settle();
    auto* t = win->findChild<QTableWidget*>(QStringLiteral("tarnTableCenterDatabox"));
    QTRY_COMPARE_WITH_TIMEOUT(t->rowCount(), 11, 30000);
    QTRY_COMPARE_WITH_TIMEOUT(t->item(10, 0)->text().toDouble(), 110.0, 30000);
    // 35 entered at zone 6: zones 2 to 5 run from 10 to 35, zones 7 to 10 from 35 to 110; zones 1
    // and 11 keep their values.
    other->clearRequests();
    t->clearSelection();
    t->setRangeSelected(QTableWidgetSelectionRange(0, 0, 10, 0), true);
    // NoUpdate moves the current cell without touching the selection. The default would select
    // this one cell and undo the range set on the line before, and the edit would then write a
    // single element.
    t->setCurrentCell(5, 0, QItemSelectionModel::NoUpdate);
    t->item(5, 0)->setText(QStringLiteral("35"));
    other->settle();
    QCOMPARE(other->requests().size(), 1);
    QCOMPARE(other->requests().at(0).index, 0);
    QStringList values;
    for (const QVariant& v : other->requests().at(0).values)
        values << text(v);
    // The steps are even on each side of the entry: (35 - 10) / 5 = 5 up to zone 6 and (110 - 35)
    // / 5 = 15 after it. The unchanged ends 10 and 110 are part of the request, which writes the
    // selected run as a whole, beginning at element 0.
    QCOMPARE(values, (QStringList{"10", "15", "20", "25", "30", "35", "50", "65", "80", "95", "110"}));
    win->close();
    // Closing leaves the deletion of the window to the event loop. Flushing it here makes the
    // window go within this case and not during a later one.
    GuiHarness::flushDeferredDeletes();
}

void TestCdTuningActions::mappingPageFollowsTheZoneCount_data()
{
    QTest::addColumn<int>("zones");
    QTest::newRow("65 zones") << 65;
    // One zone: one row, and a shrinkage profile of no points that leaves the curve empty.
    QTest::newRow("one zone") << 1;
}

// The centre-databox table has one row per zone, numbered from 1, and the shrinkage curve one
// point per gap between zones; the interpolated edit of the whole table writes it in one update.
void TestCdTuningActions::mappingPageFollowsTheZoneCount()
{
    QFETCH(int, zones);
    const QString instance = QStringLiteral("zones%1").arg(zones);
    FakePublisher* other = gui->startFakePublisher(instance, tarl::test::cdControlFakeTable(zones, 5 * zones));
    QVariantList mapping;
    for (int i = 0; i < zones; ++i)
        mapping << 5.0 * (i + 1);
    // Zone i is mapped to databox 5 x (i + 1), so the last of 65 zones shows 325. With five
    // databoxes per zone in the table above, this is also the last databox.
    other->publishValues(QStringLiteral(".CdControl.Mapping"), mapping);
    QWidget* win = gui->openWindow(QStringLiteral("cdtuninggui"), instance);
    QVERIFY(win);
    auto closeWindow = qScopeGuard([&] {
        win->close();
        GuiHarness::flushDeferredDeletes();
    });
    other->settle();
    auto* t = win->findChild<QTableWidget*>(QStringLiteral("tarnTableCenterDatabox"));
    auto* plot = win->findChild<TarnAnalogPlotWidget*>(QStringLiteral("tarnAnalogPlotWidgetShrinkageProfileArray"));
    QVERIFY(t && plot);
    QTRY_COMPARE_WITH_TIMEOUT(t->rowCount(), zones, 30000);
    // The rows can exist before their cells are filled, so a cell that is not there yet counts as
    // empty text and the wait goes on.
    QTRY_COMPARE_WITH_TIMEOUT(t->item(zones - 1, 0) ? t->item(zones - 1, 0)->text() : QString(),
                              text(5.0 * zones), 30000);
    QStringList headers;
    QStringList expected;
    for (int r = 0; r < zones; ++r) {
        headers << t->verticalHeaderItem(r)->text();
        expected << QStringLiteral("Zone #%1").arg(r + 1);
    }
    QCOMPARE(headers, expected);
    QCOMPARE(t->columnCount(), 1);
    // Plots keep their curves under the full publication name, with the instance in front.
    const QString curve = instance + QStringLiteral(".Shrinkage.Profile.Array");
    // There is one gap less than there are zones: 65 zones give 64 points. A single zone has no
    // gap, and both no curve at all and an empty one are accepted for it.
    if (zones > 1)
        QTRY_VERIFY_WITH_TIMEOUT(plot->curve(curve) && int(plot->curve(curve)->dataSize()) == zones - 1, 30000);
    else
        QVERIFY(!plot->curve(curve) || plot->curve(curve)->dataSize() == 0);

    // The last zone alone, edited: that one element is written.
    other->clearRequests();
    t->clearSelection();
    // The selection was cleared and is not renewed here, so the edited cell lies outside any
    // selection and is written alone.
    t->setCurrentCell(zones - 1, 0, QItemSelectionModel::NoUpdate);
    t->item(zones - 1, 0)->setText(QStringLiteral("3"));
    other->settle();
    QCOMPARE(other->requests().size(), 1);
    QCOMPARE(other->requests().at(0).index, zones - 1);
    QCOMPARE(other->requests().at(0).values.size(), 1);
    QCOMPARE(text(other->requests().at(0).values.at(0)), QStringLiteral("3"));
}

void TestCdTuningActions::multiCellGradeEdit_data()
{
    QTest::addColumn<QString>("object");
    QTest::addColumn<int>("firstRow");
    QTest::addColumn<int>("lastRow");
    QTest::addColumn<int>("column");
    QTest::addColumn<int>("lastColumn");
    QTest::addColumn<int>("editedRow");
    QTest::addColumn<QString>("entered");
    // The element at which the request must begin. Tables are stored row by row, so it is row x
    // columns + column: row 3 of the two-column general model table begins at element 6, row 1 of
    // the three-column response table at element 3.
    QTest::addColumn<int>("index");
    // The elements from the first changed or selected one to the last, row by row, columns between
    // them included. With 150 entered between 100 and 180 in rows 0 to 4, column 0 becomes 100,
    // 125, 150, 165, 180. The reel speeds 110, 130, 150 and 170 appear between them unchanged, and
    // the run ends at element 8, the first cell of row 4.
    QTest::addColumn<QStringList>("values");
    // Grade tables (int and text): every selected cell takes the entered text.
    QTest::newRow("general model of grades 0-2") << "tarnTableGradeGeneralTable" << 0 << 2 << 0 << 0 << 1 << "1" << 0
                                                 << QStringList{"1", "1", "1"};
    QTest::newRow("codes of grades 1-2") << "tarnTableGradeCodeTable" << 1 << 2 << 0 << 0 << 2 << "board*" << 1
                                         << QStringList{"board*", "board*"};
    // Model tables (double): rows 0 to 4 of column 0, 150 entered in row 2; the general model
    // table holds 100, 120, 140, 160, 180 in column 0 (5 models x 2).
    QTest::newRow("general models rows 0-4") << "tarnTableGradeGeneralModel" << 0 << 4 << 0 << 0 << 2 << "150" << 0
                                             << QStringList{"100", "110", "125", "130", "150", "150", "165", "170",
                                                            "180"};
    // Both columns selected: the ramp runs down the edited column only; the reel speeds
    // (110, 130, 150, 170 in column 1) keep their values and are no ends of it.
    QTest::newRow("general models rows 0-4, both columns")
        << "tarnTableGradeGeneralModel" << 0 << 4 << 0 << 1 << 2 << "150" << 0
        << QStringList{"100", "110", "125", "130", "150", "150", "165", "170", "180"};
    // Rows 1 to 3 of all three columns (4, 5, 6 / 7, 8, 9 / 10, 11, 12), -5 entered in row 2
    // of column 0: the column's ends are rows 1 and 3, and nothing lies between them.
    QTest::newRow("response models rows 1-3, three columns")
        << "tarnTableGradeResponseModel" << 1 << 3 << 0 << 2 << 2 << "-5" << 3
        << QStringList{"4", "5", "6", "-5", "8", "9", "10"};
    // The edited cell outside the selection: that cell alone is written.
    QTest::newRow("grade 2 edited beside grades 0-1") << "tarnTableGradeGeneralTable" << 0 << 1 << 0 << 0 << 2 << "1"
                                                      << 2 << QStringList{"1"};
    // A model table draws a ramp within a selection, but row 3 is not part of the selected rows 0
    // and 1. No ramp is drawn, and the request holds one value for element 6.
    QTest::newRow("model 3 edited beside models 0-1") << "tarnTableGradeGeneralModel" << 0 << 1 << 0 << 0 << 3
                                                      << "150" << 6 << QStringList{"150"};
}

// Selects a block, edits one cell in it or beside it, and expects a single request however many
// cells change. Several requests would let the control work for a moment with a half-written
// table.
void TestCdTuningActions::multiCellGradeEdit()
{
    QFETCH(QString, object);
    QFETCH(int, firstRow);
    QFETCH(int, lastRow);
    QFETCH(int, column);
    QFETCH(int, lastColumn);
    QFETCH(int, editedRow);
    QFETCH(QString, entered);
    QFETCH(int, index);
    QFETCH(QStringList, values);
    showPage(QStringLiteral("tabGrades"));
    auto* t = find<QTableWidget>(object);
    QVERIFY(t);
    QTRY_VERIFY_WITH_TIMEOUT(t->item(lastRow, lastColumn), 30000);
    t->clearSelection();
    t->setRangeSelected(QTableWidgetSelectionRange(firstRow, column, lastRow, lastColumn), true);
    // Moves the current cell to the edited one and keeps the selected block, which the default
    // selection command would replace by this cell.
    t->setCurrentCell(editedRow, column, QItemSelectionModel::NoUpdate);
    t->item(editedRow, column)->setText(entered);
    fake->settle();
    const QList<FakeRequest> r = fake->requests();
    QCOMPARE(r.size(), 1);
    QCOMPARE(r.at(0).index, index);
    QStringList written;
    for (const QVariant& v : r.at(0).values)
        written << text(v);
    QCOMPARE(written, values);
}

// The breaker indicator belongs to the types 2, 6 and 7. The retraction indicator shows for every
// number in this table but 4 and 5, and the Bending group for 4 alone.
void TestCdTuningActions::visibilityByActuatorType_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<bool>("breaker");
    QTest::addColumn<bool>("retracted");
    QTest::addColumn<bool>("bending");
    QTest::newRow("0 steam box") << 0 << false << true << false;
    QTest::newRow("1 water spray") << 1 << false << true << false;
    QTest::newRow("2 electrical IR") << 2 << true << true << false;
    QTest::newRow("3 gas heating") << 3 << false << true << false;
    QTest::newRow("4 slice lip") << 4 << false << false << true;
    QTest::newRow("5 dilution") << 5 << false << false << false;
    QTest::newRow("6 induction") << 6 << true << true << false;
    QTest::newRow("7 air blow box") << 7 << true << true << false;
    // A whole number that is no type of the list: the combo box stays on the item it showed,
    // the indicators show as for any type that is not in their lists.
    QTest::newRow("8 beyond the types") << 8 << false << true << false;
    QTest::newRow("-1 before the types") << -1 << false << true << false;
    QTest::newRow("the largest int") << std::numeric_limits<int>::max() << false << true << false;
}

// Publishes each type and checks combo box and indicators, then sends a series of values that name
// no type and checks that nothing moves. The second half runs for each row, so it covers the shown
// and the hidden state of each group.
void TestCdTuningActions::visibilityByActuatorType()
{
    QFETCH(int, type);
    QFETCH(bool, breaker);
    QFETCH(bool, retracted);
    QFETCH(bool, bending);
    auto* combo = find<QComboBox>(QStringLiteral("tarnComboBoxCdControlType"));
    const int before = combo->currentIndex();
    fake->publishValues(QStringLiteral(".CdControl.ActuatorType"), {type});
    fake->settle();
    // For a number beyond the list, the combo box is expected to stay on the item that init's
    // values gave it, while the indicators do follow the number.
    const int item = type >= 0 && type < combo->count() ? type : before;
    QTRY_COMPARE_WITH_TIMEOUT(combo->currentIndex(), item, 30000);
    // isHidden tells whether the group itself was hidden. isVisible would also be false for a
    // shown group on a page that is not in front, and this case does not change the page.
    QTRY_COMPARE_WITH_TIMEOUT(!find(QStringLiteral("tarnGroupBoxActuatorBreakerTripped"))->isHidden(), breaker, 30000);
    QCOMPARE(!find(QStringLiteral("tarnGroupBoxActuatorSystemRetracted"))->isHidden(), retracted);
    QCOMPARE(!find(QStringLiteral("tarnGroupBoxSliceLipBending"))->isHidden(), bending);
    // A type that names none, as an element never written, a switch or a number beyond int
    // (which would wrap onto type 4 and show the slice lip of another actuator), leaves type
    // and indicators as they are.
    for (const QVariant& none : {QVariant(), QVariant(QString()), QVariant(2.5), QVariant(true), QVariant(false),
                                 QVariant(4294967300.0), QVariant(qlonglong(4294967300LL)),
                                 QVariant(std::numeric_limits<double>::quiet_NaN())}) {
        // 4294967300 is 2^32 + 4 and would be 4 after being cut to 32 bits. 2.5 must not be
        // rounded to a type, nor true be read as type 1.
        fake->publishValues(QStringLiteral(".CdControl.ActuatorType"), {none});
        fake->settle();
        QCOMPARE(combo->currentIndex(), item);
        QCOMPARE(!find(QStringLiteral("tarnGroupBoxActuatorBreakerTripped"))->isHidden(), breaker);
        QCOMPARE(!find(QStringLiteral("tarnGroupBoxActuatorSystemRetracted"))->isHidden(), retracted);
        QCOMPARE(!find(QStringLiteral("tarnGroupBoxSliceLipBending"))->isHidden(), bending);
    }
    // The Bending tab stays in the tab widget whatever the type.
    QCOMPARE(find<QTabWidget>(QStringLiteral("tabWidgetCdTuning"))->count(), 10);
    QCOMPARE(describe(fake->requests()), QStringList());
}

void TestCdTuningActions::highlightedRows_data()
{
    QTest::addColumn<QString>("index");
    QTest::addColumn<QStringList>("tables");
    QTest::addColumn<int>("rows");
    const QStringList grades{"tarnTableGradeCodeTable", "tarnTableGradeGeneralTable", "tarnTableGradeResponseTable",
                             "tarnTableGradeMappingTable"};
    // One index marks the same row in four tables at once, whereas each model index marks a row in
    // its own table.
    QTest::newRow("grade") << ".Grade.CurrentIndex" << grades << kGrades;
    QTest::newRow("general model") << ".Grade.GeneralIndex" << QStringList{"tarnTableGradeGeneralModel"} << 5;
    QTest::newRow("response model") << ".Grade.ResponseIndex" << QStringList{"tarnTableGradeResponseModel"} << 5;
    QTest::newRow("mapping model") << ".Grade.MappingIndex" << QStringList{"tarnTableGradeMappingModel"} << 5;
}

// Feeds each index a series of values and reads back the rows that are highlighted. The expected
// list holds exactly one row, so an old mark that was not taken away fails just like a new one
// that was not set.
void TestCdTuningActions::highlightedRows()
{
    QFETCH(QString, index);
    QFETCH(QStringList, tables);
    QFETCH(int, rows);
    const QColor blue(192, 192, 255);
    auto marked = [&](QTableWidget* t) {
        // A row counts as marked when it has columns and each of its cells exists with the light
        // blue as a solid background. A row that is coloured in part is not reported.
        QList<int> found;
        for (int r = 0; r < t->rowCount(); ++r) {
            bool all = t->columnCount() > 0;
            for (int c = 0; c < t->columnCount(); ++c)
                all = all && t->item(r, c) && t->item(r, c)->background().color() == blue &&
                      t->item(r, c)->background().style() == Qt::SolidPattern;
            if (all)
                found << r;
        }
        return found;
    };
    // A value that is no whole number names no row either: the highlight stays where it is. Nor
    // does a switch (Qt reads on as row 1) or a number beyond int (its low bits name a row).
    const QList<QPair<QVariant, int>> steps{{2, 2},
                                            {0, 0},
                                            {rows + 2, 0},
                                            {-1, 0},
                                            {1, 1},
                                            {2.5, 1},
                                            {std::numeric_limits<double>::quiet_NaN(), 1},
                                            {std::numeric_limits<double>::infinity(), 1},
                                            {QStringLiteral("abc"), 1},
                                            {QVariant(), 1},
                                            {QStringLiteral(""), 1},
                                            {0.0, 0},
                                            {true, 0},
                                            {qlonglong(1) << 33, 0},
                                            {2.0, 2}};
    // The steps build on one another: a value that names no row is paired with the row of the step
    // before it. For the three grades, rows + 2 is 5 and lies beyond the table, so row 0 stays
    // marked. The order of the list must therefore be kept.
    for (const auto& step : steps) {
        fake->publishValues(index, {step.first});
        fake->settle();
        for (const QString& name : tables) {
            auto* t = find<QTableWidget>(name);
            QCOMPARE(t->rowCount(), rows);
            QTRY_COMPARE_WITH_TIMEOUT(marked(t), QList<int>{step.second}, 30000);
        }
    }
    QCOMPARE(describe(fake->requests()), QStringList());
}

// A CD control started again with fewer grades and models: the tables shrink to the new
// size, show the new values, keep no highlight on a row that went, and an edit writes the
// element of the new publication.
void TestCdTuningActions::tablesComeBackSmaller()
{
    showPage(QStringLiteral("tabGrades"));
    auto* codes = find<QTableWidget>(QStringLiteral("tarnTableGradeCodeTable"));
    auto* models = find<QTableWidget>(QStringLiteral("tarnTableGradeGeneralModel"));
    QTRY_COMPARE_WITH_TIMEOUT(codes->rowCount(), kGrades, 30000);
    QTRY_COMPARE_WITH_TIMEOUT(models->rowCount(), 5, 30000);
    // The highlight is put on the last rows, 2 and 4, which do not exist in the smaller tables.
    // The check for blue cells further down would prove little if the marked rows survived.
    fake->publishValues(QStringLiteral(".Grade.CurrentIndex"), {2});
    fake->publishValues(QStringLiteral(".Grade.GeneralIndex"), {4});
    fake->settle();
    // An entry is name, type, rows, columns and values. The codes are one row of two elements in
    // the publication, but the table shows one code per row; the 2 x 2 models keep their shape.
    const FakeEntry smallCodes{QStringLiteral(".Grade.CodeTable"), QVariant::String, 1, 2, {"felt", "board"}};
    const FakeEntry smallModels{QStringLiteral(".Grade.GeneralModel"), QVariant::Double, 2, 2, {1.0, 2.0, 3.0, 4.0}};
    auto restore = qScopeGuard([&] {
        for (const FakeEntry& e : table)
            if (e.name == smallCodes.name || e.name == smallModels.name) {
                fake->withdraw(e.name);
                fake->addEntry(e);
            }
        fake->settle();
    });
    // Another size comes as a new publication: the old one is withdrawn first, as happens when the
    // control is started again.
    for (const FakeEntry& e : {smallCodes, smallModels}) {
        fake->withdraw(e.name);
        fake->addEntry(e);
    }
    fake->settle();
    QTRY_COMPARE_WITH_TIMEOUT(codes->rowCount(), 2, 30000);
    QTRY_COMPARE_WITH_TIMEOUT(models->rowCount(), 2, 30000);
    QTRY_COMPARE_WITH_TIMEOUT(codes->item(1, 0) ? codes->item(1, 0)->text() : QString(), QStringLiteral("board"),
                              30000);
    QTRY_COMPARE_WITH_TIMEOUT(models->item(1, 1) ? models->item(1, 1)->text() : QString(), QStringLiteral("4"), 30000);
    QCOMPARE(models->columnCount(), 2);
    QCOMPARE(codes->verticalHeaderItem(1)->text(), QStringLiteral("Grade #1"));
    const QColor blue(192, 192, 255);
    for (QTableWidget* t : {codes, models})
        for (int r = 0; r < t->rowCount(); ++r)
            for (int c = 0; c < t->columnCount(); ++c)
                QVERIFY2(t->item(r, c)->background().color() != blue,
                         qPrintable(QStringLiteral("%1 %2,%3").arg(t->objectName()).arg(r).arg(c)));
    QCOMPARE(describe(fake->requests()), QStringList());
    models->clearSelection();
    // Row 1, column 0 of the new two-column table is element 1 x 2 + 0 = 2. The window has to work
    // with the new shape for the request to come out at that index.
    models->setCurrentCell(1, 0);
    models->item(1, 0)->setText(QStringLiteral("7.5"));
    fake->settle();
    QCOMPARE(describe(fake->requests()), QStringList{".Grade.GeneralModel@2=7.5"});
}

void TestCdTuningActions::rampTypedWhileTheValuesChange_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("object");
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("low");
    QTest::addColumn<int>("edited");
    QTest::addColumn<int>("high");
    QTest::addColumn<QString>("entry");
    // Together with the step, this makes up the values that arrive during typing: element i
    // becomes base + step x i. For the mapping that is 200, 210, 220 and so on.
    QTest::addColumn<double>("base");
    QTest::addColumn<double>("step");
    // 0 keeps the number of elements and publishes new values. Any other number brings the
    // publication back with that many elements.
    QTest::addColumn<int>("reshapedTo");
    // The mapping row worked out: the arriving values put 200 and 260 at the ends of rows 0 to 6.
    // With 110 entered in row 3, the left side falls by 30 a row (200, 170, 140, 110) and the
    // right side rises by 50 (160, 210, 260).
    QTest::addColumn<QStringList>("requested");
    // The CD control calculates the mapping anew, the simulation publishes its next scan, another
    // station rewrites the frequencies: the ramp runs between the ends held when it is entered.
    QTest::newRow("mapping recalculated")
        << "tabMapping" << "tarnTableCenterDatabox" << ".CdControl.Mapping" << 0 << 3 << 6 << "110" << 200.0 << 10.0
        << 0 << QStringList{".CdControl.Mapping@0=200,170,140,110,160,210,260"};
    // Rows 10 and 16 hold 10 and 16 after the scan. The entry of 19 in row 13 gives steps of +3
    // before it and -1 after it.
    QTest::newRow("next simulated scan")
        << "tabSimulation" << "tarnTableScannerProfileArray" << ".Scanner.Profile.Array" << 10 << 13 << 16 << "19"
        << 0.0 << 1.0 << 0 << QStringList{".Scanner.Profile.Array@10=10,13,16,19,18,17,16"};
    // The arriving frequencies run 0.5, 0.6 up to 0.9. With 0.3 in the middle, the steps are -0.1
    // to the left and +0.3 to the right.
    QTest::newRow("frequencies rewritten")
        << "tabOptimization" << "tarnTableCdControlOptimizationFrequencies" << ".CdControl.Optimization.Frequencies"
        << 0 << 2 << 4 << "0.3" << 0.5 << 0.1 << 0 << QStringList{".CdControl.Optimization.Frequencies@0=0.5,0.4,0.3,0.6,0.9"};
    // The control comes back with fewer elements: the cells hold other elements now, and the
    // entry meant for the old ones is not written into them.
    QTest::newRow("mapping of fewer zones")
        << "tabMapping" << "tarnTableCenterDatabox" << ".CdControl.Mapping" << 0 << 3 << 6 << "110" << 200.0 << 10.0
        << 5 << QStringList();
    QTest::newRow("shorter profile")
        << "tabSimulation" << "tarnTableScannerProfileArray" << ".Scanner.Profile.Array" << 10 << 13 << 16 << "19"
        << 0.0 << 1.0 << 40 << QStringList();
    QTest::newRow("fewer frequencies")
        << "tabOptimization" << "tarnTableCdControlOptimizationFrequencies" << ".CdControl.Optimization.Frequencies"
        << 0 << 2 << 4 << "0.3" << 0.5 << 0.1 << 3 << QStringList();
}

// The operator selects a run of cells and types a value into one of them; before they commit
// it, the values of the publication change under the open editor. The entry stays theirs, and
// the committed ramp is drawn between the values the table holds then, in one update.
void TestCdTuningActions::rampTypedWhileTheValuesChange()
{
    // The run goes from low to high, both included, with the edited row between them. The requests
    // are compared twice: none may go out when the values arrive, and the expected ones after
    // Return.
    QFETCH(QString, page);
    QFETCH(QString, object);
    QFETCH(QString, name);
    QFETCH(int, low);
    QFETCH(int, edited);
    QFETCH(int, high);
    QFETCH(QString, entry);
    QFETCH(double, base);
    QFETCH(double, step);
    QFETCH(int, reshapedTo);
    QFETCH(QStringList, requested);
    FakeEntry original;
    for (const FakeEntry& e : table)
        if (e.name == name)
            original = e;
    QCOMPARE(original.name, name);
    const int size = original.rows * original.columns;
    QVERIFY(size > high);
    showPage(page);
    auto* t = find<QTableWidget>(object);
    QVERIFY(t);
    QTRY_COMPARE_WITH_TIMEOUT(t->rowCount(), size, 30000);
    // The last cell is waited for as well as the row count, so that the editor is not opened on a
    // table that is still being filled.
    QTRY_COMPARE_WITH_TIMEOUT(t->item(size - 1, 0) ? t->item(size - 1, 0)->text() : QString(),
                              text(expand(original).last()), 30000);
    // Clears the selection and, after a reshape, puts the original entry back. The next row of the
    // data table may use the same table widget and counts on its full size.
    auto restore = qScopeGuard([&] {
        t->clearSelection();
        if (reshapedTo > 0) {
            fake->withdraw(name);
            fake->addEntry(original);
        }
        fake->settle();
    });
    w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w));
    t->clearSelection();
    t->setRangeSelected(QTableWidgetSelectionRange(low, 0, high, 0), true);
    t->setCurrentCell(edited, 0, QItemSelectionModel::NoUpdate);
    t->editItem(t->item(edited, 0));
    // A guarded pointer, because the table may delete the editor when its rows change under it.
    // The checks below then see null instead of a dangling pointer.
    QPointer<QLineEdit> editor;
    // The assignment inside the condition is meant: the editor is looked up anew on each try until
    // it exists and is visible.
    QTRY_VERIFY_WITH_TIMEOUT((editor = t->findChild<QLineEdit*>()) != nullptr && editor->isVisible(), 30000);
    editor->selectAll();
    QTest::keyClicks(editor, entry);

    const int n = reshapedTo > 0 ? reshapedTo : size;
    QVariantList arrived;
    for (int i = 0; i < n; ++i)
        arrived << base + step * i;
    // A publication cannot change its number of elements by new values, so the shorter one is
    // added in place of the old one. Otherwise the new values are simply published.
    if (reshapedTo > 0) {
        fake->withdraw(name);
        fake->addEntry(FakeEntry{name, original.type, 1, n, arrived});
    }
    else {
        fake->publishValues(name, arrived);
    }
    fake->settle();
    QTRY_COMPARE_WITH_TIMEOUT(t->rowCount(), n, 30000);
    QTRY_COMPARE_WITH_TIMEOUT(t->item(n - 1, 0) ? t->item(n - 1, 0)->text() : QString(), text(arrived.last()),
                              30000);
    QCOMPARE(describe(fake->requests()), QStringList());
    if (reshapedTo == 0) {
        // The value that arrived for the edited cell does not replace what is being typed.
        QVERIFY(editor);
        QCOMPARE(editor->text(), entry);
    }
    // After a reshape the editor may have been closed by then. Return is pressed only if it is
    // still open, and in both cases the reshaped rows expect no request.
    if (editor && editor->isVisible())
        QTest::keyClick(editor, Qt::Key_Return);
    QTRY_VERIFY_WITH_TIMEOUT(editor.isNull() || !editor->isVisible(), 30000);
    fake->settle();
    QCOMPARE(describe(fake->requests()), requested);
    // What the table shows is what it holds: the written ramp, or the values that arrived.
    for (int r = low; r <= high && r < n; ++r) {
        // The expected cell texts are taken from the expected request: the part behind "=" split
        // at the commas. Its first value belongs to row low, hence the offset. Where nothing was
        // written, the cell must show the value that arrived.
        const QString shown = t->item(r, 0)->text();
        if (requested.isEmpty())
            QCOMPARE(shown, text(arrived.at(r)));
        else
            QCOMPARE(shown, requested.first().section('=', 1).split(',').at(r - low));
    }
}

void TestCdTuningActions::zonePagesFollowAControlWithOtherZones_data()
{
    QTest::addColumn<int>("zones");
    QTest::newRow("fewer zones") << 6;
    QTest::newRow("more zones") << 14;
}

// A CD control started again with another number of zones and databoxes: the zone tables of
// the Actuator page have one row per new zone, the bar chart one bar pair per zone with no mark
// left from the old zones, and the simulation profile one row and point per new databox.
void TestCdTuningActions::zonePagesFollowAControlWithOtherZones()
{
    // Marks the old zones, brings the control back with six or fourteen zones and checks each view
    // that counts zones or databoxes. Fewer zones show whether surplus rows and marks go, more
    // zones whether the new ones are added and filled.
    QFETCH(int, zones);
    const int databoxes = zones * 5;
    // The old control's last zones out of automatic mode and with a status.
    QVariantList marks;
    for (int i = 0; i < kZones; ++i)
        marks << (i >= kZones - 2 ? 1 : 0);
    fake->publishValues(QStringLiteral(".Actuator.ZoneStatus"), marks);
    fake->publishValues(QStringLiteral(".Actuator.ZoneMode"), marks);
    fake->settle();
    // Takes over the entries that belong to the zones and databoxes: names ending in .Array or
    // beginning with .Actuator. The rest of the control stays up. Handing in the original table
    // puts the first shape back, which is what the guard below does.
    auto reshape = [&](const QList<FakeEntry>& entries) {
        for (const FakeEntry& e : entries) {
            if (!e.name.endsWith(QLatin1String(".Array")) && !e.name.startsWith(QLatin1String(".Actuator.")))
                continue;
            fake->withdraw(e.name);
            fake->addEntry(e);
        }
        fake->settle();
    };
    auto restore = qScopeGuard([&] { reshape(table); });
    showPage(QStringLiteral("tabActuator"));
    auto* h = find<TarnHistogramWidget>(QStringLiteral("tarnHistogramActuatorFeedbackArray"));
    // Waits until a mark of the old control is really shown on zone 10. Without this, the absence
    // of marks at the end could also mean that none had ever been drawn.
    QTRY_VERIFY_WITH_TIMEOUT(h->stateFlagValues().size() == kZones && h->stateFlagValues().at(kZones - 1), 30000);
    reshape(tarl::test::cdControlFakeTable(zones, databoxes, kGrades, 5));

    for (const char* name : {"tarnTableActuatorSetpoints", "tarnTableActuatorSetpointsReal",
                             "tarnTableActuatorFeedbacksReal", "tarnTableActuatorFeedbacks"}) {
        auto* t = find<QTableWidget>(QString::fromLatin1(name));
        QTRY_COMPARE_WITH_TIMEOUT(t->rowCount(), zones, 30000);
        QVERIFY2(t->item(zones - 1, 0) && !t->item(zones - 1, 0)->text().isEmpty(), name);
    }
    QCOMPARE(find<QTableWidget>(QStringLiteral("tarnTableActuatorSetpoints"))->verticalHeaderItem(zones - 1)->text(),
             QStringLiteral("Zone #%1").arg(zones));
    // Two bar series share the chart. Both must have the new length, in the drawn bars as well as
    // in the stored values.
    for (int series : {0, 1}) {
        QTRY_VERIFY_WITH_TIMEOUT(h->histogram(series) && int(h->histogram(series)->dataSize()) == zones, 30000);
        QCOMPARE(h->seriesValues(series).size(), zones);
    }
    // Zones are drawn at 1, 2 and so on, each bar centred on its number, so the axis ends half a
    // bar behind the last one: 6.5 for six zones.
    QCOMPARE(h->axisScaleDiv(QwtPlot::xBottom).upperBound(), zones + 0.5);
    QCOMPARE(h->modeFlagValues().size(), zones);
    QCOMPARE(h->stateFlagValues().size(), zones);
    QVERIFY(!h->modeFlagValues().contains(true));
    QVERIFY(!h->stateFlagValues().contains(true));

    showPage(QStringLiteral("tabSimulation"));
    auto* profile = find<QTableWidget>(QStringLiteral("tarnTableScannerProfileArray"));
    QTRY_COMPARE_WITH_TIMEOUT(profile->rowCount(), databoxes, 30000);
    auto* plot = find<TarnAnalogPlotWidget>(QStringLiteral("tarnAnalogPlotWidgetScannerProfileArray"));
    const QString curve = kInstance + QStringLiteral(".Scanner.Profile.Array");
    // A curve may not exist yet right after the reshape, so its pointer is tested before its size.
    QTRY_VERIFY_WITH_TIMEOUT(plot->curve(curve) && int(plot->curve(curve)->dataSize()) == databoxes, 30000);
    QCOMPARE(describe(fake->requests()), QStringList());
}

// The enable switches published with one element only: the switches of the elements it does not
// hold write nothing, while the first one still writes its element.
void TestCdTuningActions::switchesBeyondAShorterPublication()
{
    showPage(QStringLiteral("tabGrades"));
    // Element 0 alone. The switches for the response and mapping models stand for the elements 1
    // and 2, which this publication does not have.
    const FakeEntry one{QStringLiteral(".Grade.EnableModels"), QVariant::Bool, 1, 1, {false}};
    auto restore = qScopeGuard([&] {
        for (const FakeEntry& e : table)
            if (e.name == one.name) {
                fake->withdraw(e.name);
                fake->addEntry(e);
            }
        fake->settle();
    });
    fake->withdraw(one.name);
    fake->addEntry(one);
    fake->settle();
    auto* general = find<QCheckBox>(QStringLiteral("tarnCheckBoxGradeEnableGeneralModel"));
    QTRY_VERIFY_WITH_TIMEOUT(general->isEnabled(), 30000);
    fake->clearRequests();
    // The two switches without an element are clicked first. When the request of the third one has
    // arrived and the fake has settled, theirs would have been recorded as well.
    find<QCheckBox>(QStringLiteral("tarnCheckBoxGradeEnableResponseModel"))->click();
    find<QCheckBox>(QStringLiteral("tarnCheckBoxGradeEnableMappingModel"))->click();
    general->click();
    QTRY_COMPARE_WITH_TIMEOUT(fake->requests().size(), 1, 30000);
    fake->settle();
    QCOMPARE(describe(fake->requests()), QStringList{".Grade.EnableModels@0=true"});
}

void TestCdTuningActions::switchesKeepTheirStateOnAValueThatNamesNone_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("name");
    // Which element the button stands for, and how many elements the publication has. The unusable
    // value goes into that one element, and the others stay true.
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("size");
    QTest::newRow("grade general model") << "tabGrades" << "tarnCheckBoxGradeEnableGeneralModel"
                                         << ".Grade.EnableModels" << 0 << 3;
    QTest::newRow("grade mapping model") << "tabGrades" << "tarnCheckBoxGradeEnableMappingModel"
                                         << ".Grade.EnableModels" << 2 << 3;
    QTest::newRow("acceleration mode") << "tabActuator" << "tarnCheckBoxActuatorAccelerationMode"
                                       << ".Actuator.AccelerationMode" << 0 << 1;
    QTest::newRow("no real status") << "tabActuator" << "tarnCheckBoxActuatorNoRealStatus"
                                    << ".Actuator.NoRealStatus" << 0 << 1;
    QTest::newRow("breaker tripped") << "tabGeneral" << "tarnRadioButtonActuatorBreakerTripped"
                                     << ".Actuator.BreakerTripped" << 0 << 1;
    QTest::newRow("beam retracted") << "tabGeneral" << "tarnRadioButtonActuatorSystemRetracted"
                                    << ".Actuator.SystemRetracted" << 0 << 1;
}

// The switch is turned on first, because an unusable value read as "off" would not be noticed on a
// switch that is off already.
void TestCdTuningActions::switchesKeepTheirStateOnAValueThatNamesNone()
{
    QFETCH(QString, page);
    QFETCH(QString, button);
    QFETCH(QString, name);
    QFETCH(int, index);
    QFETCH(int, size);
    showPage(page);
    auto* b = find<QAbstractButton>(button);
    QVariantList on;
    for (int i = 0; i < size; ++i)
        on << true;
    fake->publishValues(name, on);
    fake->settle();
    QTRY_VERIFY_WITH_TIMEOUT(b->isChecked(), 30000);
    for (const QVariant& none : {QVariant(), QVariant(QString()), QVariant(QStringLiteral("abc"))}) {
        fake->publishValues(name, {none}, index);
        fake->settle();
        QVERIFY2(b->isChecked(), qPrintable(none.toString()));
    }
    // A real false must still turn the switch off. This shows that it kept its state because of
    // the values and not because it had stopped following the publication.
    fake->publishValues(name, {false}, index);
    fake->settle();
    QTRY_VERIFY_WITH_TIMEOUT(!b->isChecked(), 30000);
    QCOMPARE(describe(fake->requests()), QStringList());
}

void TestCdTuningActions::accelerators_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("page");
    QTest::addColumn<int>("key");
    // The object that must get the focus. It is empty for the letters that press a button or
    // switch; those rows list requests instead.
    QTest::addColumn<QString>("focus");
    QTest::addColumn<QString>("typed"); // "<field>=<text>" typed before the letter, not committed
    QTest::addColumn<QStringList>("requested");
    QTest::newRow("mapping Alt+M: calculate") << "en" << "tabMapping" << int(Qt::Key_M) << "" << ""
                                              << QStringList{".CdControl.CalculateMapping@0=true",
                                                             ".CdControl.CalculateMapping@0=false"};
    QTest::newRow("mapping de Alt+Z: calculate") << "de" << "tabMapping" << int(Qt::Key_Z) << "" << ""
                                                 << QStringList{".CdControl.CalculateMapping@0=true",
                                                                ".CdControl.CalculateMapping@0=false"};
    // The mapping is calculated from the bump test being typed, as after a click on the button.
    QTest::newRow("mapping Alt+M with a databox typed")
        << "en" << "tabMapping" << int(Qt::Key_M) << "" << "tarnLineEditBumpTestDataboxHigh=300"
        << QStringList{".BumpTest.DataboxHigh@0=300", ".CdControl.CalculateMapping@0=true",
                       ".CdControl.CalculateMapping@0=false"};
    // The order is the point of this row: the typed databox is written before the button's true,
    // so that the control calculates with 300 and not with the value before it.
    QTest::newRow("mapping de Alt+Z with a databox typed")
        << "de" << "tabMapping" << int(Qt::Key_Z) << "" << "tarnLineEditBumpTestDataboxHigh=300"
        << QStringList{".BumpTest.DataboxHigh@0=300", ".CdControl.CalculateMapping@0=true",
                       ".CdControl.CalculateMapping@0=false"};
    // An indicator's letter presses it, and the press writes its toggled state.
    QTest::newRow("General en Alt+R: retracted") << "en" << "tabGeneral" << int(Qt::Key_R) << "" << ""
                                                 << QStringList{".Actuator.SystemRetracted@0=true"};
    QTest::newRow("General de Alt+R: retracted") << "de" << "tabGeneral" << int(Qt::Key_R) << "" << ""
                                                 << QStringList{".Actuator.SystemRetracted@0=true"};
    QTest::newRow("General de Alt+U: tripped") << "de" << "tabGeneral" << int(Qt::Key_U) << "" << ""
                                               << QStringList{".Actuator.BreakerTripped@0=true"};
    // The adaption switch beside its label is pressed by the label's letter, as an indicator is.
    for (const char* language : {"en", "de"})
        QTest::addRow("Adaption %s Alt+E: automatic adaption", language)
            << language << "tabAdaption" << int(Qt::Key_E) << "" << ""
            << QStringList{".CdControl.Correlation.Enable@0=true"};
    // The position in these three lists is also the element of .Grade.EnableModels that the letter
    // switches.
    const char* models[] = {"General", "Response", "Mapping"};
    const int english[] = {Qt::Key_G, Qt::Key_R, Qt::Key_M};
    const int german[] = {Qt::Key_A, Qt::Key_N, Qt::Key_Z};
    for (int i = 0; i < 3; ++i)
        for (const char* language : {"en", "de"}) {
            const int key = QByteArray(language) == "de" ? german[i] : english[i];
            // The key codes of letters are their capital characters, which lets the row name show
            // the letter itself.
            QTest::addRow("Grades %s Alt+%c: %s models", language, char(key), models[i])
                << language << "tabGrades" << key << "" << ""
                << QStringList{QStringLiteral(".Grade.EnableModels@%1=true").arg(i)};
        }
    // Each letter of a page leads to one field, in every language that has its own letters: a
    // letter shared by two labels would hand the focus to each of them in turn. The same
    // letters on the page beside it belong to its own fields only. A letter of 0: in English
    // the actuator type shares T with the breaker indicator, as the window's text gives them.
    struct Letter {
        const char* page;
        int english;
        int german;
        const char* field;
    };
    const Letter letters[] = {{"tabGeneral", Qt::Key_C, Qt::Key_A, "tarnLineEditCurrentGeneralModel"},
                              {"tabGeneral", Qt::Key_L, Qt::Key_B, "tarnLineEditMachineWebLength"},
                              {"tabGeneral", Qt::Key_S, Qt::Key_G, "tarnLineEditMachineReelSpeed"},
                              {"tabGeneral", Qt::Key_G, Qt::Key_S, "tarnLineEditCurrentGradeCode"},
                              {"tabGeneral", 0, Qt::Key_T, "tarnComboBoxCdControlType"},
                              {"tabGeneral", Qt::Key_M, Qt::Key_M, "tarnComboBoxCdControlMode"},
                              {"tabResponse", Qt::Key_C, Qt::Key_A, "tarnLineEditCurrentResponseModel"},
                              {"tabResponse", Qt::Key_G, Qt::Key_V, "tarnLineEditActuatorRelativeGain"},
                              {"tabResponse", Qt::Key_W, Qt::Key_B, "tarnLineEditActuatorResponseWidth"},
                              {"tabResponse", Qt::Key_A, Qt::Key_S, "tarnLineEditActuatorPhysicalWidth"},
                              {"tabResponse", Qt::Key_D, Qt::Key_D, "tarnLineEditDataboxPhysicalWidth"},
                              {"tabResponse", Qt::Key_E, Qt::Key_R, "tarnLineEditEdgeActuatorWidthPercent"},
                              {"tabResponse", Qt::Key_N, Qt::Key_N, "tarnLineEditEdgeActuatorNbrPerSide"},
                              {"tabMapping", Qt::Key_C, Qt::Key_A, "tarnLineEditCurrentMappingModel"},
                              {"tabMapping", Qt::Key_L, Qt::Key_U, "tarnLineEditBumpTestZoneLow"},
                              {"tabMapping", Qt::Key_H, Qt::Key_B, "tarnLineEditBumpTestZoneHigh"},
                              {"tabMapping", Qt::Key_O, Qt::Key_O, "tarnLineEditShrinkageOrder"},
                              {"tabMapping", Qt::Key_E, Qt::Key_R, "tarnLineEditShrinkageEdges"},
                              {"tabGrades", Qt::Key_O, Qt::Key_C, "tarnLineEditCurrentGradeCode_2"},
                              {"tabGrades", Qt::Key_C, Qt::Key_K, "tarnLineEditCurrentGradeIndex_2"},
                              {"tabScanner", Qt::Key_T, Qt::Key_Z, "tarnLineEditScannerProfileTimeout"},
                              {"tabScanner", Qt::Key_M, Qt::Key_M, "tarnLineEditScannerProfileMaximum"},
                              {"tabScanner", Qt::Key_A, Qt::Key_I, "tarnLineEditScannerProfileMinimum"},
                              {"tabScanner", Qt::Key_S, Qt::Key_S, "tarnLineEditScannerProfileMax2Sigma"},
                              {"tabScanner", Qt::Key_W, Qt::Key_B, "tarnLineEditScannerProfileMinWidth"},
                              {"tabScanner", Qt::Key_E, Qt::Key_R, "tarnLineEditScannerProfileEdgeLimit"},
                              {"tabScanner", Qt::Key_D, Qt::Key_T, "tarnSliderScannerProfileMixing"},
                              {"tabOptimization", Qt::Key_M, Qt::Key_M, "tarnComboBoxCdControlOptimizationMode"},
                              {"tabOptimization", Qt::Key_C, Qt::Key_G, "tarnSliderCdControlOptimizationControls"},
                              {"tabOptimization", Qt::Key_S, Qt::Key_S, "tarnLineEditCdControlOptimizationSmoothing"},
                              {"tabOptimization", Qt::Key_F, Qt::Key_F, "tarnLineEditCdControlOptimizationSplitting"},
                              {"tabOptimization", Qt::Key_P, Qt::Key_P, "tarnLineEditProfileFilterParameter"},
                              {"tabOptimization", Qt::Key_D, Qt::Key_T, "tarnLineEditProfileFilter2SigmaLimit"}};
    for (const Letter& l : letters)
        for (const char* language : {"en", "de"}) {
            const int key = QByteArray(language) == "de" ? l.german : l.english;
            // A letter of 0 leaves the row out for this language.
            if (key == 0)
                continue;
            // The page names begin with "tab"; skipping three characters leaves "General" or
            // "Response" for the row name.
            QTest::addRow("%s %s Alt+%c", l.page + 3, language, char(key))
                << language << l.page << key << l.field << QString() << QStringList();
        }
}

// The underlined letters of the pages: a label's letter moves the focus to its field, again at
// a second press, and writes nothing; a button's letter presses it once. The General page
// shows both actuator indicators, as for induction heating, so their letters count too.
void TestCdTuningActions::accelerators()
{
    // The focus rows press the letter twice. With one owner the focus stays where it is, whereas a
    // letter shared by two labels would hand it on at the second press.
    QFETCH(QString, language);
    QFETCH(QString, page);
    QFETCH(int, key);
    QFETCH(QString, focus);
    QFETCH(QString, typed);
    QFETCH(QStringList, requested);
    // The letters come from the translated texts, so the language has to be changed before a key
    // is pressed. The guard returns to English, as the following cases look for English texts.
    if (language != QLatin1String("en"))
        gui->changeLanguage(language);
    auto english = qScopeGuard([&] {
        if (language != QLatin1String("en"))
            gui->changeLanguage(QStringLiteral("en"));
    });
    showPage(page);
    if (page == QLatin1String("tabGeneral")) {
        // Type 6, induction heating, is one of those that show both indicators. A hidden indicator
        // would take no part in the letters of the page, and a clash with it would go unseen.
        fake->publishValues(QStringLiteral(".CdControl.ActuatorType"), {6});
        QTRY_VERIFY_WITH_TIMEOUT(find(QStringLiteral("tarnRadioButtonActuatorBreakerTripped"))->isVisible(), 30000);
        QTRY_VERIFY_WITH_TIMEOUT(find(QStringLiteral("tarnRadioButtonActuatorSystemRetracted"))->isVisible(), 30000);
        fake->settle();
        fake->clearRequests();
    }
    w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w));
    // Start from a widget no letter leads to, or from the field typed into.
    QWidget* start = typed.isEmpty() ? find(QStringLiteral("tabWidgetCdTuning")) : find(typed.section('=', 0, 0));
    QVERIFY(start);
    // The start must be a widget other than the expected one, or a letter that does nothing would
    // pass the check of the focus.
    start->setFocus(Qt::OtherFocusReason);
    QTRY_VERIFY_WITH_TIMEOUT(start->hasFocus(), 30000);
    if (auto* field = qobject_cast<QLineEdit*>(start)) {
        // The text is left uncommitted on purpose: no Return, and the focus has not moved when the
        // letter is pressed.
        field->selectAll();
        QTest::keyClicks(field, typed.section('=', 1));
    }
    QTest::keyClick(w, Qt::Key(key), Qt::AltModifier);
    if (!focus.isEmpty()) {
        QTRY_COMPARE_WITH_TIMEOUT(QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString(),
                                  focus, 30000);
        QTest::keyClick(w, Qt::Key(key), Qt::AltModifier);
        QCOMPARE(QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString(), focus);
    }
    // Waits for the expected number of requests and settles afterwards, which gives surplus ones
    // the time to show up before the lists are compared.
    QTRY_COMPARE_WITH_TIMEOUT(fake->requests().size(), requested.size(), 30000);
    fake->settle();
    QCOMPARE(describe(fake->requests()), requested);
}

void TestCdTuningActions::bendingCurves()
{
    // Type 4 is the slice lip head box, the type for which the group on the Bending page is shown.
    // Without it the plots would be hidden.
    fake->publishValues(QStringLiteral(".CdControl.ActuatorType"), {4});
    fake->settle();
    showPage(QStringLiteral("tabBending"));
    auto* geometry = find<TarnAnalogPlotWidget>(QStringLiteral("tarnAnalogPlotSliceLipGeometry"));
    auto* bending = find<TarnAnalogPlotWidget>(QStringLiteral("tarnAnalogPlotSliceLipBending"));
    QVERIFY(geometry->isVisible());
    QTRY_VERIFY_WITH_TIMEOUT(geometry->curve(kInstance + ".Actuator.SliceLip.Geometry"), 30000);
    QTRY_VERIFY_WITH_TIMEOUT(bending->curve(kInstance + ".Actuator.SliceLip.Bending"), 30000);
    // The fake's table for ten zones holds 110 geometry elements and 10 bending elements, one
    // point each.
    QTRY_COMPARE_WITH_TIMEOUT(geometry->curve(kInstance + ".Actuator.SliceLip.Geometry")->dataSize(),
                              size_t(110), 30000);
    QTRY_COMPARE_WITH_TIMEOUT(bending->curve(kInstance + ".Actuator.SliceLip.Bending")->dataSize(),
                              size_t(10), 30000);
    // Element k is drawn at x = k + 1.
    QCOMPARE(bending->curve(kInstance + ".Actuator.SliceLip.Bending")->sample(0).x(), 1.0);
    // Both x axes begin at the same horizontal place.
    QApplication::processEvents();
    // The canvas is the area inside the axes. Its left edge is measured in window coordinates for
    // both plots, after the events have run, so that layout and axis widths are final. Equal edges
    // keep the two curves aligned above each other.
    const int g = geometry->canvas()->mapTo(w, QPoint(0, 0)).x();
    const int b = bending->canvas()->mapTo(w, QPoint(0, 0)).x();
    QCOMPARE(g, b);
    const QString title = find<QLabel>(QStringLiteral("labelBendingHeaderTitle"))->text();
    QCOMPARE(title, QStringLiteral("Tarn CD Control Tuning - Bending Display"));
    // Changing to the dilution head box hides header and plots again, although the page stays in
    // front.
    fake->publishValues(QStringLiteral(".CdControl.ActuatorType"), {5});
    fake->settle();
    QTRY_VERIFY_WITH_TIMEOUT(!find(QStringLiteral("labelBendingHeaderTitle"))->isVisible(), 30000);
    QVERIFY(!geometry->isVisible());
}

// A longer run of the bending page: values that are no numbers arrive in both curves, the
// actuator type goes away and comes back as another type and then as the slice lip again, and
// the control comes back with fewer zones. The axes stay finite and span the finite values, the
// group keeps its visibility while the type is away, and the curves take the new lengths.
void TestCdTuningActions::bendingPageThroughNonNumbersAndAReshapedControl()
{
    // The case goes through four stages: non-numbers in the values, the publications withdrawn,
    // the type back as another type and then as the slice lip, and finally a smaller control. Each
    // stage starts from what the one before left in the plots.
    const QString geometryName = kInstance + ".Actuator.SliceLip.Geometry";
    const QString bendingName = kInstance + ".Actuator.SliceLip.Bending";
    const QString typeName = QStringLiteral(".CdControl.ActuatorType");
    QHash<QString, FakeEntry> original;
    for (const FakeEntry& e : table)
        original.insert(e.name, e);
    QVERIFY(original.contains(typeName) && original.contains(QStringLiteral(".Actuator.SliceLip.Bending")));
    // Three publications are replaced on the way, two of them by shorter ones, so each is
    // withdrawn and added again from the table whatever the stage reached.
    auto restore = qScopeGuard([&] {
        for (const QString& name : {typeName, QStringLiteral(".Actuator.SliceLip.Geometry"),
                                    QStringLiteral(".Actuator.SliceLip.Bending")}) {
            fake->withdraw(name);
            fake->addEntry(original.value(name));
        }
        fake->settle();
    });
    fake->publishValues(typeName, {4});
    fake->settle();
    showPage(QStringLiteral("tabBending"));
    auto* box = find(QStringLiteral("tarnGroupBoxSliceLipBending"));
    auto* geometry = find<TarnAnalogPlotWidget>(QStringLiteral("tarnAnalogPlotSliceLipGeometry"));
    auto* bending = find<TarnAnalogPlotWidget>(QStringLiteral("tarnAnalogPlotSliceLipBending"));
    // Gives -1 when there is no curve, which is told apart from a curve without points and lets
    // the waits go on instead of reading through null.
    const auto points = [](TarnAnalogPlotWidget* plot, const QString& name) {
        const QwtPlotCurve* c = plot->curve(name);
        return c ? int(c->dataSize()) : -1;
    };
    // The bounds must be finite and enclose the given range. They are not compared exactly, as the
    // scale may round outwards.
    const auto spans = [](TarnAnalogPlotWidget* plot, double low, double high) {
        const QwtScaleDiv y = plot->axisScaleDiv(QwtPlot::yLeft);
        return std::isfinite(y.lowerBound()) && std::isfinite(y.upperBound()) && y.lowerBound() <= low &&
               high <= y.upperBound();
    };
    QTRY_COMPARE_WITH_TIMEOUT(points(geometry, geometryName), 110, 30000);
    QTRY_COMPARE_WITH_TIMEOUT(points(bending, bendingName), 10, 30000);

    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    QVariantList g;
    // Elements 7, 50 and 80 are no numbers. The rest runs from 2.0 to 2.0 + 0.1 x 109 = 12.9, the
    // range expected on the axis.
    for (int i = 0; i < 110; ++i)
        g << (i == 7 ? nan : i == 50 ? inf : i == 80 ? -inf : 2.0 + 0.1 * i);
    QVariantList b;
    // Elements 3 and 6 are no numbers. The others run from -3 to 6.
    for (int i = 0; i < 10; ++i)
        b << (i == 3 ? nan : i == 6 ? -inf : -3.0 + i);
    fake->publishValues(QStringLiteral(".Actuator.SliceLip.Geometry"), g);
    fake->publishValues(QStringLiteral(".Actuator.SliceLip.Bending"), b);
    fake->settle();
    QTRY_VERIFY_WITH_TIMEOUT(spans(geometry, 2.0, 2.0 + 0.1 * 109), 30000);
    QTRY_VERIFY_WITH_TIMEOUT(spans(bending, -3.0, 6.0), 30000);
    QVERIFY(box->isVisible());
    // The elements that are no numbers are left out of the curves, the others keep their places.
    QCOMPARE(points(geometry, geometryName), 107);
    QCOMPARE(points(bending, bendingName), 8);
    // Sample 7 is element 8, because element 7 was left out: drawn at x = 8 + 1 = 9 with 2.0 + 0.8
    // = 2.8. In the same way, sample 3 of the bending curve is element 4, at x = 5 with the value
    // 1.
    QCOMPARE(geometry->curve(geometryName)->sample(7), QPointF(9.0, 2.8));
    QCOMPARE(bending->curve(bendingName)->sample(3), QPointF(5.0, 1.0));

    // The control goes away: the group keeps showing and the plots their last curves. The type
    // comes back as a dilution head box: hidden; as the slice lip: shown with its header.
    for (const QString& name : {typeName, QStringLiteral(".Actuator.SliceLip.Geometry"),
                                QStringLiteral(".Actuator.SliceLip.Bending")})
        fake->withdraw(name);
    fake->settle();
    // A tool tip beginning with three asterisks marks a widget whose publication is away. It is
    // used here as the sign that the plot has noticed the withdrawal, before the kept curve is
    // checked.
    QTRY_VERIFY_WITH_TIMEOUT(bending->toolTip().startsWith(QLatin1String("***")), 30000);
    QVERIFY(box->isVisible());
    QCOMPARE(points(geometry, geometryName), 107);
    QCOMPARE(points(bending, bendingName), 8);
    QVERIFY(spans(bending, -3.0, 6.0));
    FakeEntry type = original.value(typeName);
    // The type is added as a new entry holding 5 from the start, so that the group has to react to
    // the first value of a returning publication and not just to later changes.
    type.values = {5};
    fake->addEntry(type);
    fake->settle();
    QTRY_VERIFY_WITH_TIMEOUT(!box->isVisible(), 30000);
    fake->publishValues(typeName, {4});
    fake->settle();
    QTRY_VERIFY_WITH_TIMEOUT(box->isVisible(), 30000);
    QVERIFY(find(QStringLiteral("labelBendingHeaderTitle"))->isVisible());

    // The control comes back with 5 zones.
    FakeEntry ge = original.value(QStringLiteral(".Actuator.SliceLip.Geometry"));
    FakeEntry be = original.value(QStringLiteral(".Actuator.SliceLip.Bending"));
    ge.columns = 60;
    be.columns = 5;
    ge.values.clear();
    be.values.clear();
    // Negative values from -1 down to -1 - 0.5 x 59 = -30.5. An axis that still spanned the old
    // positive values could not enclose them.
    for (int i = 0; i < 60; ++i)
        ge.values << -1.0 - 0.5 * i;
    for (int i = 0; i < 5; ++i)
        be.values << 10.0 * i;
    for (const FakeEntry& e : {ge, be})
        fake->addEntry(e);
    fake->settle();
    QTRY_COMPARE_WITH_TIMEOUT(points(geometry, geometryName), 60, 30000);
    QTRY_COMPARE_WITH_TIMEOUT(points(bending, bendingName), 5, 30000);
    QCOMPARE(bending->curve(bendingName)->sample(4), QPointF(5.0, 40.0));
    QTRY_VERIFY_WITH_TIMEOUT(spans(geometry, -30.5, -1.0), 30000);
    QTRY_VERIFY_WITH_TIMEOUT(spans(bending, 0.0, 40.0), 30000);
    QCOMPARE(describe(fake->requests()), QStringList());
}

void TestCdTuningActions::scannerProfileAxisCentresOnTheAverage_data()
{
    QTest::addColumn<QVariant>("damaged");
    // Added to the measured databoxes so that the average moves by about 1 from row to row. An
    // axis left where the row before had put it would therefore not pass.
    QTest::addColumn<double>("shift");
    QTest::newRow("valid databoxes") << QVariant() << 0.0;
    // A databox the QCS could not measure is no part of the average: the axis keeps its span.
    QTest::newRow("NaN inside") << QVariant(std::numeric_limits<double>::quiet_NaN()) << 1.0;
    QTest::newRow("infinity inside") << QVariant(std::numeric_limits<double>::infinity()) << -1.0;
}

void TestCdTuningActions::scannerProfileAxisCentresOnTheAverage()
{
    QFETCH(QVariant, damaged);
    QFETCH(double, shift);
    showPage(QStringLiteral("tabScanner"));
    auto* h = find<TarnHistogramWidget>(QStringLiteral("tarnHistogramScannerProfileArray"));
    QVERIFY(h);
    // Zeros beyond the sheet edges do not count; the zero at databox 51 between valid ones does.
    QVariantList profile;
    // Databoxes 5 to 94 are the sheet. They alternate between 64 and 60, scaled by 90/89 to make
    // up for the one zero among the 90 that count. Without shift and damage the average is (45 x
    // 60 + 44 x 64) / 89, about 61.98.
    for (int i = 0; i < 100; ++i) {
        if (i < 5 || i >= 95)
            profile << 0.0;
        else if (i == 50)
            profile << 0.0;
        else if (i == 30 && damaged.isValid())
            profile << damaged;
        else
            profile << (i % 2 ? 60.0 : 64.0) * 90.0 / 89.0 + shift;
    }
    // The expected average is worked out from the values themselves: finite databoxes between the
    // sheet edges, with the zero at index 50 counted and a NaN or infinity left out of both sum
    // and number.
    double sum = 0;
    int n = 0;
    for (int i = 5; i < 95; ++i) {
        if (std::isfinite(profile.at(i).toDouble())) {
            sum += profile.at(i).toDouble();
            ++n;
        }
    }
    const double mean = sum / n;
    fake->publishValues(QStringLiteral(".Scanner.Profile.Array"), profile);
    fake->settle();
    // The axis spans five units to either side of the average.
    QTRY_COMPARE_WITH_TIMEOUT(h->axisScaleDiv(QwtPlot::yLeft).lowerBound(), mean - 5, 30000);
    QCOMPARE(h->axisScaleDiv(QwtPlot::yLeft).upperBound(), mean + 5);
    // Checks the case's own arithmetic: with shifts of up to 1, the average must stay near 62.
    QVERIFY(qAbs(mean - 62.0) < 1.1);
    QCOMPARE(describe(fake->requests()), QStringList());
}

void TestCdTuningActions::scannerProfileAxisOnDegenerateProfiles_data()
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    QTest::addColumn<QVariantList>("profile");
    // The middle of the axis expected after the profile. 62 is the average of the profile shown
    // before it, so the rows with 62 expect the axis to stay.
    QTest::addColumn<double>("centre");
    auto filled = [](int n, const QVariant& v) {
        QVariantList l;
        for (int i = 0; i < n; ++i)
            l << v;
        return l;
    };
    // No databox counts: the axis stays where the last profile put it (62).
    QTest::newRow("all zeros") << filled(100, 0.0) << 62.0;
    QTest::newRow("all NaN") << filled(100, nan) << 62.0;
    QTest::newRow("all beyond 100000") << filled(100, 2e5) << 62.0;
    QTest::newRow("all -infinity") << filled(100, -std::numeric_limits<double>::infinity()) << 62.0;
    QTest::newRow("no databox") << QVariantList() << 62.0;
    QVariantList one = filled(100, 0.0);
    // The zeros on both sides of this databox count as lying beyond the sheet edges. The average
    // is that of one databox, 70, and not 0.7.
    one[50] = 70.0;
    QTest::newRow("one valid databox between zeros") << one << 70.0;
    QTest::newRow("all equal") << filled(100, 30.0) << 30.0;
    QTest::newRow("a single databox") << QVariantList{55.0} << 55.0;
    // The counterpart to the row with 2e5: 99999 still counts as a measured value, and the axis
    // follows it.
    QTest::newRow("just inside 100000") << filled(100, 99999.0) << 99999.0;
}

// Each profile is preceded by an even one of 62, so that the axis has a known place before the
// unusual profile arrives.
void TestCdTuningActions::scannerProfileAxisOnDegenerateProfiles()
{
    QFETCH(QVariantList, profile);
    QFETCH(double, centre);
    showPage(QStringLiteral("tabScanner"));
    auto* h = find<TarnHistogramWidget>(QStringLiteral("tarnHistogramScannerProfileArray"));
    QVERIFY(h);
    const QString name = QStringLiteral(".Scanner.Profile.Array");
    const auto it = std::find_if(table.begin(), table.end(), [&](const FakeEntry& e) { return e.name == name; });
    QVERIFY(it != table.end());
    const FakeEntry kept = *it;
    // The entry itself is replaced below, often by one of another length, so the original has to
    // be added again for the cases that follow.
    const auto back = qScopeGuard([&] {
        fake->addEntry(kept);
        fake->settle();
    });
    fake->publishValues(name, expand(FakeEntry{name, QVariant::Double, 1, kept.columns, {62.0}}));
    fake->settle();
    // 62 - 5: the even profile has arrived and moved the axis before the next one replaces it.
    QTRY_COMPARE_WITH_TIMEOUT(h->axisScaleDiv(QwtPlot::yLeft).lowerBound(), 57.0, 30000);
    // Another number of databoxes than the QCS delivered so far comes as a new publication.
    fake->addEntry(FakeEntry{name, QVariant::Double, 1, int(profile.size()), profile});
    fake->settle();
    // The number of bars shows that the new profile is in the chart. For the rows where the axis
    // must stay, this is what proves that the check is not made too early.
    QTRY_COMPARE_WITH_TIMEOUT(h->seriesValues(0).size(), profile.size(), 30000);
    QTRY_COMPARE_WITH_TIMEOUT(h->axisScaleDiv(QwtPlot::yLeft).lowerBound(), centre - 5, 30000);
    // Taking a picture of the chart afterwards makes it run its drawing code, which an unpainted
    // widget would not do.
    QCOMPARE(h->axisScaleDiv(QwtPlot::yLeft).upperBound(), centre + 5);
    // Drawn without a fault, whatever the bars hold.
    QVERIFY(!h->grab().isNull());
    QCOMPARE(describe(fake->requests()), QStringList());
}

void TestCdTuningActions::formColoursSurviveBinding()
{
    // Bound, valid and updated: the light cyan and light blue fields keep their colours.
    const QColor cyan(192, 255, 255), blue(192, 192, 255);
    // A bound field may change its palette with the state of its publication, so the colour is
    // waited for. The fields are looked up without changing the page, as a palette can be read
    // from a hidden widget too.
    QTRY_COMPARE_WITH_TIMEOUT(find(QStringLiteral("tarnLineEditMachineWebLength"))
                                  ->palette()
                                  .color(QPalette::Active, QPalette::Base),
                              cyan, 30000);
    QCOMPARE(find(QStringLiteral("tarnLineEditBumpTestDataboxHigh"))->palette().color(QPalette::Active, QPalette::Base),
             cyan);
    QCOMPARE(find(QStringLiteral("tarnLineEditCurrentGeneralModel"))->palette().color(QPalette::Inactive, QPalette::Base),
             blue);
    // A combo box shows its background through the Button role, while the line edits above use
    // Base.
    QCOMPARE(find(QStringLiteral("tarnComboBoxCdControlType"))->palette().color(QPalette::Active, QPalette::Button),
             QColor(255, 255, 255));
}

void TestCdTuningActions::refusedCorrelationModeShowsTheKeptMode()
{
    showPage(QStringLiteral("tabAdaption"));
    find<QTabWidget>(QStringLiteral("tabWidgetAdaption"))->setCurrentIndex(2);
    auto* mode = find<QLineEdit>(QStringLiteral("tarnLineEditAdaptionCorrelationMode"));
    QTRY_COMPARE_WITH_TIMEOUT(mode->text(), QStringLiteral("2"), 30000);
    // From here on the fake does not take the requested mode but publishes the one it keeps. The
    // field must then return from the typed 3 to 2, although the published value has not changed.
    fake->setAnswer(QStringLiteral(".CdControl.Correlation.Mode"), FakePublisher::Answer::Republish);
    typeInto(mode, QStringLiteral("3"));
    fake->settle();
    QCOMPARE(describe(fake->requests()), QStringList{".CdControl.Correlation.Mode@0=3"});
    QTRY_COMPARE_WITH_TIMEOUT(mode->text(), QStringLiteral("2"), 30000);
    // The fake is shared, so it goes back to accepting requests.
    fake->setAnswer(QStringLiteral(".CdControl.Correlation.Mode"), FakePublisher::Answer::Accept);
}

// The adaption page's display switches are view settings of its plots and colour map: each box
// drives its own display only, and the window opened again shows every display, and every box,
// as they were left, without a click. A plot left with a fixed range keeps it across updates.
void TestCdTuningActions::adaptionDisplaySwitchesSurviveReopeningTheWindow()
{
    // A control and windows of its own: the switches changed here do not touch the shared window's
    // adaption page, which the next case reads.
    const QString instance = QStringLiteral("adaptviews");
    FakePublisher* other = gui->startFakePublisher(instance, tarl::test::cdControlFakeTable(kZones, 100));
    struct Page {
        QWidget* window = nullptr;
        TarnAnalogPlotWidget* delta = nullptr;
        TarnAnalogPlotWidget* filtered = nullptr;
        TarnColorMapWidget* map = nullptr;
        QCheckBox* deltaBox = nullptr;
        QCheckBox* filteredBox = nullptr;
        QCheckBox* spline = nullptr;
        QCheckBox* contour = nullptr;
        QCheckBox* autoZ = nullptr;
    };
    // Opens the window, collects its widgets and waits until the plot has its 100 points and the
    // map its 21 columns. The checks inside return from the lambda alone, so the caller has to ask
    // afterwards whether one of them failed before it uses the pointers.
    const auto open = [&](Page& page) {
        page.window = gui->openWindow(QStringLiteral("cdtuninggui"), instance);
        QVERIFY(page.window);
        other->settle();
        // The type to search for is taken from the pointer handed in, which is then filled. A name
        // that fits no child of that type is reported by name.
        const auto child = [&page](auto*& to, const char* name) {
            to = page.window->findChild<std::remove_reference_t<decltype(*to)>*>(QLatin1String(name));
            QVERIFY2(to, name);
        };
        child(page.delta, "tarnAnalogPlotModelSensorDelta");
        child(page.filtered, "tarnAnalogPlotModelSensorDeltaFiltered");
        child(page.map, "tarnColorMapModelSensorCorrelation");
        child(page.deltaBox, "checkBoxAdaptionModelSensorDeltaAutoScaleY");
        child(page.filteredBox, "checkBoxAdaptionModelSensorDeltaFilteredAutoScaleY");
        child(page.spline, "checkBoxModelSensorCorrelationBiCubicSpline");
        child(page.contour, "checkBoxModelSensorCorrelationShowContour");
        child(page.autoZ, "checkBoxModelSensorCorrelationAutoScaleZ");
        page.window->findChild<QTabWidget*>(QStringLiteral("tabWidgetCdTuning"))
            ->setCurrentWidget(page.window->findChild<QWidget*>(QStringLiteral("tabAdaption")));
        const QString sensor = instance + QStringLiteral(".CdControl.SensorDelta.Array");
        QTRY_VERIFY_WITH_TIMEOUT(page.delta->curve(sensor) && page.delta->curve(sensor)->dataSize() == 100, 30000);
        QTRY_COMPARE_WITH_TIMEOUT(page.map->matrixColumns(), 21, 30000);
    };
    const auto close = [](Page& page) {
        page.window->close();
        GuiHarness::flushDeferredDeletes();
    };
    // A click by mouse needs a visible box, and these boxes sit on tabs inside the page. The
    // parent of a tab page is the tab widget's inner stack, and the tab widget is the parent of
    // that, hence the two steps up.
    const auto click = [](QCheckBox* box) {
        // Every tab page that holds the box to the front, so that the click reaches it.
        for (QWidget* child = box; child && child->parentWidget(); child = child->parentWidget())
            if (auto* tabs = qobject_cast<QTabWidget*>(child->parentWidget()->parentWidget()))
                if (tabs->indexOf(child) >= 0)
                    tabs->setCurrentWidget(child);
        // The click goes to the left end of the box, where the tick mark is. The middle of a wide
        // check box can lie beside its text and miss.
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(5, box->height() / 2));
    };

    Page first;
    open(first);
    if (QTest::currentTestFailed())
        return;
    // Opened for the first time: the plots scale by themselves, their boxes not yet told so.
    QVERIFY(first.delta->autoScaleY());
    QVERIFY(first.filtered->autoScaleY());
    QVERIFY(!first.deltaBox->isChecked());
    QVERIFY(first.spline->isChecked() && !first.contour->isChecked() && first.autoZ->isChecked());
    // The first click ticks the box, and the plot goes on scaling by itself. The second one takes
    // the tick away and stops the scaling. Two clicks are needed because the box starts without a
    // tick while the plot already scales.
    click(first.deltaBox);
    QVERIFY(first.deltaBox->isChecked());
    QVERIFY(first.delta->autoScaleY());
    click(first.deltaBox);
    QVERIFY(!first.deltaBox->isChecked());
    QVERIFY(!first.delta->autoScaleY());
    // The other plot goes on scaling.
    QVERIFY(first.filtered->autoScaleY());
    // Set on the plot directly, to have a range that is easy to recognise when the window is
    // opened again.
    first.delta->setMinMaxY(-2.5, 3.5);
    click(first.spline);
    click(first.contour);
    click(first.autoZ);
    QCOMPARE(first.map->biCubicSpline(), false);
    QCOMPARE(first.map->contourShown(), true);
    QCOMPARE(first.map->autoScaleZ(), false);
    QVERIFY(first.filtered->autoScaleY());
    close(first);

    Page second;
    open(second);
    if (QTest::currentTestFailed())
        return;
    // Set up after open has been found to have worked, so that it does not close a window that was
    // never filled in.
    const auto closeSecond = qScopeGuard([&] { close(second); });
    QTRY_VERIFY_WITH_TIMEOUT(!second.delta->autoScaleY(), 30000);
    QVERIFY(!second.deltaBox->isChecked());
    QCOMPARE(second.delta->axisScaleDiv(QwtPlot::yLeft).lowerBound(), -2.5);
    QCOMPARE(second.delta->axisScaleDiv(QwtPlot::yLeft).upperBound(), 3.5);
    QVERIFY(second.filtered->autoScaleY());
    // After reopening, the box of the untouched plot agrees with its plot, whereas in the first
    // window the boxes had not yet been told the state.
    QCOMPARE(second.filteredBox->isChecked(), second.filtered->autoScaleY());
    QCOMPARE(second.map->biCubicSpline(), false);
    QCOMPARE(second.map->contourShown(), true);
    QCOMPARE(second.map->autoScaleZ(), false);
    QVERIFY(!second.spline->isChecked());
    QVERIFY(second.contour->isChecked());
    QVERIFY(!second.autoZ->isChecked());

    // Deltas far outside the fixed range leave it as it is.
    QVariantList far;
    // The deltas run from 40 to 139, far above 3.5. Sample 99 reading 139 shows that they have
    // arrived before the range is checked.
    for (int i = 0; i < 100; ++i)
        far << 40.0 + i;
    other->publishValues(QStringLiteral(".CdControl.SensorDelta.Array"), far);
    other->settle();
    const QString sensor = instance + QStringLiteral(".CdControl.SensorDelta.Array");
    QTRY_COMPARE_WITH_TIMEOUT(second.delta->curve(sensor)->sample(99).y(), 139.0, 30000);
    QCOMPARE(second.delta->axisScaleDiv(QwtPlot::yLeft).lowerBound(), -2.5);
    QCOMPARE(second.delta->axisScaleDiv(QwtPlot::yLeft).upperBound(), 3.5);
    QCOMPARE(describe(other->requests(), instance), QStringList());
}

void TestCdTuningActions::correlationMapBackInAnotherShape_data()
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("columns");
    // The 5 x 5 map gets three values and the 21 x 21 map one: short lists stand for a repeated
    // pattern, as in expand.
    QTest::addColumn<QVariantList>("values");
    QTest::newRow("5 x 5 with a NaN") << 5 << 5 << QVariantList{nan, 1.0, 2.0};
    QTest::newRow("one coefficient") << 1 << 1 << QVariantList{0.5};
    QTest::newRow("no coefficients") << 0 << 0 << QVariantList{};
    QTest::newRow("21 x 21 all equal") << 21 << 21 << QVariantList{3.0};
}

// The coefficients come back from a restarted control in another shape: the map takes it up,
// and the switches the operator set stay as set, on the map and on their boxes.
void TestCdTuningActions::correlationMapBackInAnotherShape()
{
    // Turns the three switches over, takes the coefficients away and brings them back in another
    // shape. The state of switches and boxes is compared after each step.
    QFETCH(int, rows);
    QFETCH(int, columns);
    QFETCH(QVariantList, values);
    showPage(QStringLiteral("tabAdaption"));
    find<QTabWidget>(QStringLiteral("tabWidgetAdaption"))->setCurrentIndex(2);
    auto* map = find<TarnColorMapWidget>(QStringLiteral("tarnColorMapModelSensorCorrelation"));
    auto* spline = find<QCheckBox>(QStringLiteral("checkBoxModelSensorCorrelationBiCubicSpline"));
    auto* contour = find<QCheckBox>(QStringLiteral("checkBoxModelSensorCorrelationShowContour"));
    auto* autoZ = find<QCheckBox>(QStringLiteral("checkBoxModelSensorCorrelationAutoScaleZ"));
    QVERIFY(map && spline && contour && autoZ);
    QTRY_COMPARE_WITH_TIMEOUT(map->matrixColumns(), 21, 30000);
    const QString name = QStringLiteral(".CdControl.Correlation.Coeff");
    FakeEntry original;
    for (const FakeEntry& e : table)
        if (e.name == name)
            original = e;
    QVERIFY(!original.name.isEmpty());
    const bool wasSpline = spline->isChecked();
    const bool wasContour = contour->isChecked();
    const bool wasAutoZ = autoZ->isChecked();
    const QList<QPair<QCheckBox*, bool>> before{{spline, wasSpline}, {contour, wasContour}, {autoZ, wasAutoZ}};
    // The original coefficients come first, then each box that differs from its first state is
    // clicked back. Clicking without that test would turn over a switch that is already right.
    const auto restore = qScopeGuard([&] {
        fake->withdraw(name);
        fake->addEntry(original);
        fake->settle();
        for (const auto& b : before)
            if (b.first->isChecked() != b.second)
                b.first->click();
    });
    spline->click();
    contour->click();
    autoZ->click();
    // Puts the six states into one text such as "map 010 boxes 010", so that a failed comparison
    // shows all of them at once.
    const auto switches = [&] {
        return QStringLiteral("map %1%2%3 boxes %4%5%6")
            .arg(map->biCubicSpline())
            .arg(map->contourShown())
            .arg(map->autoScaleZ())
            .arg(spline->isChecked())
            .arg(contour->isChecked())
            .arg(autoZ->isChecked());
    };
    const QString set = switches();
    // Each argument fills both places of its marker, so this expects the map and the boxes to
    // agree, each turned over from its first state.
    QCOMPARE(set, QStringLiteral("map %1%2%3 boxes %1%2%3").arg(!wasSpline).arg(!wasContour).arg(!wasAutoZ));

    fake->withdraw(name);
    fake->settle();
    QTRY_VERIFY_WITH_TIMEOUT(map->toolTip().startsWith(QLatin1String("***")), 30000);
    QCOMPARE(switches(), set);
    fake->addEntry({name, QVariant::Double, rows, columns, values});
    fake->settle();
    QTRY_VERIFY_WITH_TIMEOUT(!map->toolTip().startsWith(QLatin1String("***")), 30000);
    // A map without coefficients reports one column, hence the lower limit of 1 for the 0 x 0 row.
    QTRY_COMPARE_WITH_TIMEOUT(map->matrixColumns(), qMax(columns, 1), 30000);
    QCOMPARE(switches(), set);
    // Drawn without a fault, on a colour scale of finite bounds.
    QVERIFY(!map->grab().isNull());
    // The colour scale sits on the right axis. With a NaN among the values or all values equal,
    // its bounds must still be finite.
    const QwtScaleDiv z = map->axisScaleDiv(QwtPlot::yRight);
    QVERIFY(std::isfinite(z.lowerBound()) && std::isfinite(z.upperBound()));
    QCOMPARE(describe(fake->requests()), QStringList());
}

void TestCdTuningActions::bothCdWindowsInOneProcess()
{
    // Two window plug-ins built from the same skeleton, side by side: each shows its own form.
    QWidget* operation = gui->openWindow(QStringLiteral("cdoperationgui"), kInstance);
    QVERIFY(operation);
    fake->settle();
    // The two plug-ins must not hand out each other's form: each tab widget is looked for in its
    // own window and must not be found in the other.
    QVERIFY(operation != w);
    QVERIFY(operation->findChild<QTabWidget*>(QStringLiteral("tabWidgetTarnCdOperation")));
    QVERIFY(!operation->findChild<QTabWidget*>(QStringLiteral("tabWidgetCdTuning")));
    QVERIFY(find<QTabWidget>(QStringLiteral("tabWidgetCdTuning")));
    QVERIFY(!find<QTabWidget>(QStringLiteral("tabWidgetTarnCdOperation")));
    QTRY_VERIFY_WITH_TIMEOUT(operation->windowTitle().startsWith("tarn-CD-operation <" + kInstance + ">"),
                             30000);
    QTRY_VERIFY_WITH_TIMEOUT(w->windowTitle().startsWith("tarn-CD-tuning <" + kInstance + ">"), 30000);
    // Both follow the one CD control.
    fake->publishValues(QStringLiteral(".Grade.CurrentCode"), {QStringLiteral("board_7")});
    fake->settle();
    // One publication feeds both windows, each through its own field.
    QTRY_COMPARE_WITH_TIMEOUT(
        operation->findChild<QLineEdit*>(QStringLiteral("tarnLineEditMachineGradeCode"))->text(),
        QStringLiteral("board_7"), 30000);
    QTRY_COMPARE_WITH_TIMEOUT(find<QLineEdit>(QStringLiteral("tarnLineEditCurrentGradeCode"))->text(),
                              QStringLiteral("board_7"), 30000);
    operation->close();
    // The second window is gone before the case ends; the shared one stays open for the cases
    // after it.
    GuiHarness::flushDeferredDeletes();
    QCOMPARE(describe(fake->requests()), QStringList());
}

void TestCdTuningActions::showsWithoutWriting()
{
    // Runs under an instance name of its own, with a fresh control and window, so that nothing
    // done to the shared window plays a part. The helper gathers the result, and the comparison is
    // made here.
    const tarl::test::ShowOnlyResult r = tarl::test::checkShowsWithoutWriting(
        *gui, QStringLiteral("cdtuninggui"), QStringLiteral("inv"), tarl::test::cdControlFakeTable(kZones, 100));
    tarl::test::compareShowOnly(r);
}

void TestCdTuningActions::german()
{
    // Changes the language of the running window and checks that texts change while choices stay.
    // The publications are set to the last items, because items filled in anew tend to fall back
    // to the first one.
    auto* pages = find<QTabWidget>(QStringLiteral("tabWidgetCdTuning"));
    auto* type = find<QComboBox>(QStringLiteral("tarnComboBoxCdControlType"));
    auto* mode = find<QComboBox>(QStringLiteral("tarnComboBoxCdControlMode"));
    auto* offsheet = find<QComboBox>(QStringLiteral("tarnComboBoxActuatorOffsheetZonesMode"));
    auto* accel = find<QCheckBox>(QStringLiteral("tarnCheckBoxActuatorAccelerationMode"));
    fake->publishValues(QStringLiteral(".CdControl.ActuatorType"), {7});
    fake->publishValues(QStringLiteral(".CdControl.ControlMode"), {2});
    fake->publishValues(QStringLiteral(".Actuator.OffsheetZones.Mode"), {4});
    // Values beyond every range too: nothing is written back.
    fake->publishValues(QStringLiteral(".Scanner.Profile.Mixing"), {-50.0});
    // A number far beyond the range of the spin box. Neither its arrival nor the changes of
    // language that follow may send back a clipped value.
    fake->publishValues(QStringLiteral(".Grade.CurrentIndex"), {100000});
    fake->publishValues(QStringLiteral(".CdControl.Optimization.Controls"), {1e9});
    fake->settle();
    QTRY_COMPARE_WITH_TIMEOUT(type->currentIndex(), 7, 30000);
    QTRY_COMPARE_WITH_TIMEOUT(mode->currentIndex(), 2, 30000);

    struct Case {
        const char* language;
        const char* general;
        const char* type;
        const char* mode;
        const char* title;
    };
    // Finnish is expected to show the English texts. It comes straight after German, so the German
    // texts have to be taken back and not merely left in place. English stands last and leaves the
    // window as the other cases expect it.
    const Case cases[] = {
        {"de", "Allgemein", "Dicke Luftblaskasten", "dynamische CD-Regelung", "tarn-CD-Einstellung"},
        {"fi", "General", "caliper air blow box", "dynamic CD control", "tarn-CD-tuning"},
        {"en", "General", "caliper air blow box", "dynamic CD control", "tarn-CD-tuning"},
    };
    for (const Case& c : cases) {
        gui->changeLanguage(QString::fromLatin1(c.language));
        fake->settle();
        QCOMPARE(pages->tabText(0), QString::fromUtf8(c.general));
        QCOMPARE(type->currentIndex(), 7);
        QCOMPARE(type->currentText(), QString::fromUtf8(c.type));
        QCOMPARE(mode->currentIndex(), 2);
        QCOMPARE(mode->currentText(), QString::fromUtf8(c.mode));
        QCOMPARE(offsheet->currentIndex(), 4);
        // The items are named anew and not added a second time, so there are still five of them.
        QCOMPARE(offsheet->count(), 5);
        QVERIFY(w->windowTitle().startsWith(QString::fromUtf8(c.title) + " <"));
        // These two texts are expected to be the same in each of the three languages: the label of
        // the acceleration switch and the customer name.
        QCOMPARE(accel->text(), QStringLiteral("Actuator system acceleration mode"));
        QCOMPARE(find(QStringLiteral("tarnLabelGeneralCustomerName"))->property("text").toString(),
                 QStringLiteral("Tarnwerk paper machine installation"));
    }
    QCOMPARE(describe(fake->requests()), QStringList());
}

// The row headers of the grade and model tables are numbered anew from the translated
// template, every row of the publication's size, and the column headers translated.
void TestCdTuningActions::gradeTableHeadersFollowTheLanguage()
{
    showPage(QStringLiteral("tabGrades"));
    auto* codes = find<QTableWidget>(QStringLiteral("tarnTableGradeCodeTable"));
    auto* models = find<QTableWidget>(QStringLiteral("tarnTableGradeMappingModel"));
    QTRY_COMPARE_WITH_TIMEOUT(codes->rowCount(), kGrades, 30000);
    QTRY_COMPARE_WITH_TIMEOUT(models->rowCount(), 5, 30000);
    // Also covers a check that fails while the window is still in German.
    auto english = qScopeGuard([&] { gui->changeLanguage(QStringLiteral("en")); });
    struct Case {
        const char* language;
        const char* grade;
        const char* model;
        const char* low;
    };
    const Case cases[] = {{"de", "Sorte #", "Modell #", "Untere Zone"}, {"en", "Grade #", "Model #", "Low zone"}};
    for (const Case& c : cases) {
        gui->changeLanguage(QString::fromLatin1(c.language));
        // The headers are checked right after the change, without a settle. They must come from
        // the language change itself and not from a later publication.
        QCOMPARE(codes->rowCount(), kGrades);
        QCOMPARE(models->rowCount(), 5);
        // Grades and models are numbered from 0, unlike the zones, which count from 1.
        for (int r = 0; r < kGrades; ++r)
            QCOMPARE(codes->verticalHeaderItem(r)->text(), QString::fromUtf8(c.grade) + QString::number(r));
        for (int r = 0; r < 5; ++r)
            QCOMPARE(models->verticalHeaderItem(r)->text(), QString::fromUtf8(c.model) + QString::number(r));
        QCOMPARE(models->horizontalHeaderItem(0)->text(), QString::fromUtf8(c.low));
        QCOMPARE(models->columnCount(), 6);
    }
    fake->settle();
    QCOMPARE(describe(fake->requests()), QStringList());
}

void TestCdTuningActions::closingUnloadsOnce()
{
    const int before = gui->unloadRequests().size();
    // No publisher is started for this instance: the window opens and closes without a CD control
    // behind it.
    QWidget* other = gui->openWindow(QStringLiteral("cdtuninggui"), QStringLiteral("closing"));
    QVERIFY(other);
    QPointer<QWidget> guard(other);
    other->close();
    // The request to unload is made by the close itself. The second comparison, after the window
    // has been deleted, makes sure that the deletion does not ask again.
    QCOMPARE(gui->unloadRequests().size(), before + 1);
    GuiHarness::flushDeferredDeletes();
    QVERIFY(guard.isNull());
    QCOMPARE(gui->unloadRequests().size(), before + 1);
}

void TestCdTuningActions::closedWithAnEntryPending_data()
{
    QTest::addColumn<QString>("kind");
    // Chooses the way the window goes: closed by the operator, or deleted when the manager unloads
    // its plug-in. A pending entry has to be sent on both ways.
    QTest::addColumn<bool>("byTheManager");
    QTest::addColumn<QStringList>("requested");
    QTest::newRow("line edit") << "edit" << false << QStringList{".Machine.WebLength@0=321"};
    QTest::newRow("spin box") << "spin" << false << QStringList{".Grade.CurrentIndex@0=2"};
    QTest::newRow("table cell") << "cell" << false << QStringList{".CdControl.Mapping@3=77"};
    // Unloaded by the manager (as at the shell's shut-down, which unloads every plug-in): the
    // window is deleted without a close.
    QTest::newRow("line edit, unloaded") << "edit" << true << QStringList{".Machine.WebLength@0=321"};
    QTest::newRow("spin box, unloaded") << "spin" << true << QStringList{".Grade.CurrentIndex@0=2"};
    QTest::newRow("table cell, unloaded") << "cell" << true << QStringList{".CdControl.Mapping@3=77"};
    // A field that only has the focus holds no entry: nothing goes out at shut-down.
    QTest::newRow("field focused, nothing typed, unloaded") << "focus" << true << QStringList();
}

void TestCdTuningActions::closedWithAnEntryPending()
{
    // Each row gets a publisher and window of its own, named after kind and way, since the window
    // does not survive the row.
    QFETCH(QString, kind);
    QFETCH(bool, byTheManager);
    QFETCH(QStringList, requested);
    // The operator types into a field, and the window goes before the field is left.
    const QString instance = QStringLiteral("pending") + kind + (byTheManager ? "m" : "");
    FakePublisher* other = gui->startFakePublisher(instance, tarl::test::cdControlFakeTable(kZones, 100));
    // The plug-in is loaded by hand here and its pointer kept, because windowGoes needs both the
    // plug-in and its window.
    tarl::PluginInterface* plugin = gui->loadWindowPlugin(QStringLiteral("cdtuninggui"), instance);
    QWidget* win = plugin ? gui->window(plugin) : nullptr;
    QVERIFY(win);
    // Waits until the fields are bound, since an entry typed before that would have no publication
    // to go to.
    QVERIFY(gui->waitBound(win));
    other->settle();
    win->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(win));
    if (kind == "edit" || kind == "focus") {
        auto* e = win->findChild<QLineEdit*>(QStringLiteral("tarnLineEditMachineWebLength"));
        e->setFocus(Qt::OtherFocusReason);
        QTRY_VERIFY_WITH_TIMEOUT(e->hasFocus(), 30000);
        e->selectAll();
        if (kind == "edit")
            QTest::keyClicks(e, "321");
    }
    else if (kind == "spin") {
        auto* spin = win->findChild<QDoubleSpinBox*>(QStringLiteral("tarnNumericCurrentGradeIndex"));
        spin->setFocus(Qt::OtherFocusReason);
        QTRY_VERIFY_WITH_TIMEOUT(spin->hasFocus(), 30000);
        spin->selectAll();
        QTest::keyClicks(spin, "2");
    }
    else {
        // Page 2 holds the centre-databox table. Its cell 3 is opened with a real editor and left
        // open, so the 77 exists nowhere but in that editor when the window goes.
        win->findChild<QTabWidget*>(QStringLiteral("tabWidgetCdTuning"))->setCurrentIndex(2);
        auto* t = win->findChild<QTableWidget*>(QStringLiteral("tarnTableCenterDatabox"));
        QTRY_COMPARE_WITH_TIMEOUT(t->rowCount(), kZones, 30000);
        t->setCurrentCell(3, 0);
        t->editItem(t->item(3, 0));
        auto* editor = t->findChild<QLineEdit*>();
        QVERIFY(editor);
        editor->selectAll();
        QTest::keyClicks(editor, "77");
    }
    // Emptied at the last moment: what is recorded from here on was caused by the window going.
    other->clearRequests();
    QVERIFY(gui->windowGoes(plugin, win, byTheManager));
    other->settle();
    QCOMPARE(describe(other->requests(), instance), requested);
}

void TestCdTuningActions::languageChangedWhileTyping_data()
{
    QTest::addColumn<bool>("escape");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QStringList>("requested");
    QTest::newRow("field left") << false << "321" << QStringList{".Machine.WebLength@0=321"};
    QTest::newRow("escape") << true << "555" << QStringList();
}

void TestCdTuningActions::languageChangedWhileTyping()
{
    // Three things meet in one field: a half-typed entry, a change of language and a new value
    // from the control. The two rows differ in how the entry ends, by leaving the field or by
    // Escape.
    QFETCH(bool, escape);
    QFETCH(QString, shown);
    QFETCH(QStringList, requested);
    // The operator is typing when the language changes, and a value arrives after it: the typed
    // entry stays in the field, is sent when the field is left, and Escape shows the value.
    showPage(QStringLiteral("tabGeneral"));
    auto* e = find<QLineEdit>(QStringLiteral("tarnLineEditMachineWebLength"));
    w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w));
    e->setFocus(Qt::OtherFocusReason);
    QTRY_VERIFY_WITH_TIMEOUT(e->hasFocus(), 30000);
    e->selectAll();
    QTest::keyClicks(e, "321");
    gui->changeLanguage(QStringLiteral("de"));
    // Translating the window sets its texts anew, and the operator's entry must not be among them.
    QCOMPARE(e->text(), QStringLiteral("321"));
    fake->publishValues(QStringLiteral(".Machine.WebLength"), {555.0});
    fake->settle();
    QCoreApplication::processEvents();
    QCOMPARE(e->text(), QStringLiteral("321"));
    fake->clearRequests();
    if (escape)
        QTest::keyClick(e, Qt::Key_Escape);
    QTRY_COMPARE_WITH_TIMEOUT(e->text(), shown, 30000);
    // Leaving the field commits a pending entry. After Escape there is none, so the same step must
    // send nothing.
    e->clearFocus();
    fake->settle();
    gui->changeLanguage(QStringLiteral("en"));
    QCOMPARE(describe(fake->requests()), requested);
}

// A button the operator holds down while the window closes: its press reached the CD control,
// so its release does too, and the control's switch is not left on for a hold nobody makes.
void TestCdTuningActions::heldButtonLetGoWhenTheWindowCloses_data()
{
    // The three buttons that write true at the press and false at the release. Each sits on a
    // different page.
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("object");
    QTest::addColumn<QString>("publication");
    QTest::newRow("calculate mapping") << "tabMapping" << "tarnPushButtonCdControlCalculateMapping"
                                       << ".CdControl.CalculateMapping";
    QTest::newRow("initialise simulation") << "tabSimulation" << "tarnPushButtonInitializeSimulation"
                                           << ".Simulation.Initialize";
    QTest::newRow("clear trends") << "tabAdaption" << "tarnPushButtonClearCorrelationTrends"
                                  << ".CdControl.Correlation.Trend.Clear";
}

void TestCdTuningActions::heldButtonLetGoWhenTheWindowCloses()
{
    QFETCH(QString, page);
    QFETCH(QString, object);
    QFETCH(QString, publication);
    // Counts up over the rows and gives each one a new instance name, held1, held2 and so on, so
    // that no row meets the publisher or window of the one before.
    static int n = 0;
    const QString instance = QStringLiteral("held%1").arg(++n);
    FakePublisher* publisher = gui->startFakePublisher(instance, table);
    QWidget* window = gui->openWindow(QStringLiteral("cdtuninggui"), instance);
    QVERIFY(window);
    // Becomes null when the window is deleted, which is checked before the last comparison. The
    // false must have been sent by a window that is now gone.
    QPointer<QWidget> guard(window);
    publisher->settle();
    window->findChild<QTabWidget*>(QStringLiteral("tabWidgetCdTuning"))->setCurrentWidget(window->findChild<QWidget*>(page));
    // The button may sit on an inner tab of its page.
    auto* button = window->findChild<QPushButton*>(object);
    QVERIFY(button);
    // Walks up from the button and brings each tab page that holds it to the front. A page's
    // parent is the inner stack of the tab widget, and the tab widget is one step above it.
    for (QWidget* child = button; child && child->parentWidget(); child = child->parentWidget())
        if (auto* tabs = qobject_cast<QTabWidget*>(child->parentWidget()->parentWidget()))
            if (tabs->indexOf(child) >= 0)
                tabs->setCurrentWidget(child);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    QTRY_VERIFY_WITH_TIMEOUT(button->isVisible(), 30000);
    // A press without a release: the button counts as held from here until the window closes.
    QTest::mousePress(button, Qt::LeftButton);
    publisher->settle();
    QCOMPARE(describe(publisher->requests(), instance), QStringList{publication + QStringLiteral("@0=true")});
    window->close();
    GuiHarness::flushDeferredDeletes();
    QVERIFY(guard.isNull());
    publisher->settle();
    // The false follows the true although no mouse release was sent. It has to be written while
    // the window closes, before the connection to the control is given up.
    QCOMPARE(describe(publisher->requests(), instance),
             (QStringList{publication + QStringLiteral("@0=true"), publication + QStringLiteral("@0=false")}));
}

// An indicator of the General page clicked while its switch is away writes nothing and does
// not keep the click's state: once the switch is back, it shows what the control holds.
void TestCdTuningActions::indicatorClickedWhileItsSwitchIsAway_data()
{
    QTest::addColumn<QString>("object");
    QTest::addColumn<QString>("publication");
    QTest::newRow("breaker tripped") << "tarnRadioButtonActuatorBreakerTripped" << ".Actuator.BreakerTripped";
    QTest::newRow("beam retracted") << "tarnRadioButtonActuatorSystemRetracted" << ".Actuator.SystemRetracted";
}

void TestCdTuningActions::indicatorClickedWhileItsSwitchIsAway()
{
    // Withdraws the switch behind an indicator, clicks the indicator, and brings the switch back
    // as false. A click turns the button over in Qt by itself, so the window has to put the shown
    // state right.
    QFETCH(QString, object);
    QFETCH(QString, publication);
    showPage(QStringLiteral("tabGeneral"));
    // Both indicators shown, whatever the last case left as the type.
    fake->publishValues(QStringLiteral(".CdControl.ActuatorType"), {6});
    fake->settle();
    auto* radio = find<QRadioButton>(object);
    QVERIFY(radio);
    QTRY_VERIFY_WITH_TIMEOUT(radio->isVisible(), 30000);
    // A known state to begin with: the indicator is off, so a click that stuck would show as on.
    fake->publishValues(publication, {false});
    fake->settle();
    QTRY_VERIFY_WITH_TIMEOUT(!radio->isChecked(), 30000);
    auto restore = qScopeGuard([&] {
        for (const FakeEntry& e : table)
            if (e.name == publication)
                fake->addEntry(e);
        fake->settle();
    });
    fake->withdraw(publication);
    fake->settle();
    // The asterisks show that the indicator has noticed the withdrawal. A click before that could
    // still count as one on a live switch.
    QTRY_VERIFY_WITH_TIMEOUT(radio->toolTip().startsWith(QLatin1String("***")), 30000);
    radio->click();
    fake->settle();
    QCOMPARE(describe(fake->requests()), QStringList());
    // Comes back as false, the value it had before. An indicator that takes notice of changed
    // values only would go on showing the click.
    fake->addEntry(FakeEntry{publication, QVariant::Bool, 1, 1, {false}});
    fake->settle();
    QTRY_VERIFY_WITH_TIMEOUT(!radio->toolTip().startsWith(QLatin1String("***")), 30000);
    QVERIFY(!radio->isChecked());
    QCOMPARE(describe(fake->requests()), QStringList());
}

// A button held while the CD control's publication goes away and comes back: a press made while
// it was away starts nothing once it is back, and whatever was sent ends with false, so that the
// control is never left holding true.
void TestCdTuningActions::buttonHeldWhileItsPublicationIsAway_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("object");
    QTest::addColumn<QString>("publication");
    // The two moments of the press. Pressed before, the control has received a true that must be
    // followed by a false; pressed while away, the control has received nothing and must not start
    // because of an old press.
    QTest::addColumn<bool>("pressedWhileAway");
    const struct {
        const char* tag;
        const char* page;
        const char* object;
        const char* publication;
    } buttons[] = {
        {"calculate mapping", "tabMapping", "tarnPushButtonCdControlCalculateMapping", ".CdControl.CalculateMapping"},
        {"initialise simulation", "tabSimulation", "tarnPushButtonInitializeSimulation", ".Simulation.Initialize"},
        {"clear trends", "tabAdaption", "tarnPushButtonClearCorrelationTrends", ".CdControl.Correlation.Trend.Clear"},
    };
    for (const auto& b : buttons) {
        QTest::newRow(qPrintable(QStringLiteral("%1, pressed before it went").arg(b.tag)))
            << b.page << b.object << b.publication << false;
        QTest::newRow(qPrintable(QStringLiteral("%1, pressed while away").arg(b.tag)))
            << b.page << b.object << b.publication << true;
    }
}

// The button stays held from the press until the publication is back, and is released then. What
// was sent is judged by its end and not by an exact list, as the false may be written at the
// return or at the release.
void TestCdTuningActions::buttonHeldWhileItsPublicationIsAway()
{
    QFETCH(QString, page);
    QFETCH(QString, object);
    QFETCH(QString, publication);
    QFETCH(bool, pressedWhileAway);
    showPage(page);
    auto* button = find<QPushButton>(object);
    QVERIFY(button);
    for (QWidget* child = button; child && child->parentWidget(); child = child->parentWidget())
        if (auto* tabs = qobject_cast<QTabWidget*>(child->parentWidget()->parentWidget()))
            if (tabs->indexOf(child) >= 0)
                tabs->setCurrentWidget(child);
    QTRY_VERIFY_WITH_TIMEOUT(button->isVisible(), 30000);
    const auto it =
        std::find_if(table.begin(), table.end(), [&](const FakeEntry& e) { return e.name == publication; });
    QVERIFY(it != table.end());
    const FakeEntry kept = *it;
    // The publication is restored before the release, so that a button still held after a failed
    // check finds its switch again when it is let go.
    const auto back = qScopeGuard([&] {
        fake->addEntry(kept);
        fake->settle();
        QTest::mouseRelease(button, Qt::LeftButton);
    });
    if (pressedWhileAway) {
        fake->withdraw(publication);
        fake->settle();
    }
    QTest::mousePress(button, Qt::LeftButton);
    fake->settle();
    if (!pressedWhileAway) {
        QCOMPARE(describe(fake->requests()), QStringList{publication + QStringLiteral("@0=true")});
        fake->withdraw(publication);
        fake->settle();
    }
    fake->addEntry(kept);
    fake->settle();
    // Waits until the button is bound again. A release before that would test the time away
    // instead of the return.
    QTRY_VERIFY_WITH_TIMEOUT(!button->toolTip().startsWith(QLatin1String("*** ")), 30000);
    QTest::mouseRelease(button, Qt::LeftButton);
    fake->settle();
    const QStringList sent = describe(fake->requests());
    if (pressedWhileAway)
        QVERIFY2(!sent.contains(publication + QStringLiteral("@0=true")), qPrintable(sent.join(' ')));
    if (!sent.isEmpty())
        QCOMPARE(sent.last(), publication + QStringLiteral("@0=false"));
    // Whatever was requested, the control itself must end with its switch off.
    QCOMPARE(fake->stored(publication), QVariantList{false});
    // The press, the time away and the release must not touch any other publication of the
    // control.
    for (const QString& line : sent)
        QVERIFY2(line.startsWith(publication + QLatin1Char('@')), qPrintable(line));
}

// Supplies the main function, which creates the application object and runs the slots above. The
// class is declared in this source file and not in a header, so moc's output for it is included
// behind it.
QTEST_MAIN(TestCdTuningActions)
#include "tst_cdtuningactions.moc"
