// The CD tuning window's form: its pages and their order, the page headers, every data-bound
// widget with its names, table headers and templates, combo items, the colours that tell a
// field's role, plot settings, the placeholders before the first update and the resources.

#include "cdcontrolfaketable.h"
#include "fakepublisher.h"
#include "forminspector.h"
#include "guiharness.h"

#include "tarnanalogplotwidget.h"
#include "tarncolormapwidget.h"
#include "tarnhistogramwidget.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFile>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSlider>
#include <QTabWidget>
#include <QTableWidget>
#include <QTranslator>
#include <QVBoxLayout>
#include <QtTest>

using tarl::test::BoundWidget;
using tarl::test::FakePublisher;
using tarl::test::GuiHarness;

namespace {

// Prefix of the names the bound window listens to. The tables below leave it out and the tests put
// it in front: ".CustomerName" is expected as "cdtune1.CustomerName". The publisher, the window,
// its title and the auto-connect prefix must agree on this one value.
const QString kInstance = QStringLiteral("cdtune1");
// Suffixes of the translation files that resources() loads, so "de" stands for cdtuninggui_de.qm.
// The list covers what has to be loadable, not what is translated: "de" is checked for texts and
// the others are expected to load and yet be empty.
const QStringList kLanguages{"sv", "ru", "fi", "de", "en", "ms", "ko", "zh_CN", "zh_TW", "es_MX"};
// Cyan and blue are compared with the Base role of line edits, white with the Button role of the
// other controls. Blue is also the expected highlight colour of the current row in the grade and
// model tables.
const QColor kCyan(192, 255, 255), kBlue(192, 192, 255), kWhite(255, 255, 255);

// Reads through the model because a header section without an item has no QTableWidgetItem to ask.
// The model then answers with the section number counted from 1, so a header of three sections
// without items gives "1", "2", "3".
QStringList headerTexts(QTableWidget* t, Qt::Orientation o)
{
    QStringList texts;
    const int n = o == Qt::Horizontal ? t->columnCount() : t->rowCount();
    // What the header shows: its item's text, or the section number where the form gives no item.
    for (int i = 0; i < n; ++i)
        texts << t->model()->headerData(i, o).toString();
    return texts;
}

// Keeps index order, so comparing the result with a list checks both the texts and the index that
// belongs to them. A combo box without items gives an empty list.
QStringList itemTexts(QComboBox* c)
{
    QStringList texts;
    for (int i = 0; i < c->count(); ++i)
        texts << c->itemText(i);
    return texts;
}

} // namespace

// Checks the form through two windows opened once for the whole run: w is bound to a fake
// publisher and shows live values, unbound waits for a publisher that never comes and keeps the
// form's own values. QtTest runs the slots in the order they are declared and calls a slot's _data
// function just before it. The tests share both windows and what they change in them, so the order
// of the declarations matters.
class TestCdTuningForm : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void window();
    void pages_data();
    void pages();
    void subTabs_data();
    void subTabs();
    void boundWidgets_data();
    void boundWidgets();
    // Must stay declared after boundWidgets: the list it compares against is filled by
    // boundWidgets_data, which QtTest calls only when it reaches boundWidgets.
    void everyBoundWidgetIsListed();
    void tableSettings_data();
    void tableSettings();
    void comboItems_data();
    void comboItems();
    void colourRoles_data();
    void colourRoles();
    void gradeIndexSpinBox();
    void sliders();
    void plots_data();
    void plots();
    void histograms();
    void correlationMap();
    void buddies_data();
    void buddies();
    void placeholdersBeforeTheFirstUpdate_data();
    void placeholdersBeforeTheFirstUpdate();
    void resources();

private:
    // Searches the bound window at any depth. The type is part of the match: a widget of the right
    // name that is not a T gives null, just like a missing name. Tests that want the form's own
    // values must search unbound themselves.
    template <class T = QWidget>
    T* find(const QString& name) const
    {
        return w->findChild<T*>(name);
    }
    // The one object this class deletes. The publisher and both windows are obtained from it and
    // are not deleted here.
    GuiHarness* gui = nullptr;
    FakePublisher* fake = nullptr;
    // The window bound to kInstance. Its values change as updates arrive, so checks that depend on
    // data poll with the QTRY macros instead of comparing once.
    QWidget* w = nullptr;
    // The same form without a publisher, for texts, ranges and slider positions that an update
    // could overwrite in the other window.
    QWidget* unbound = nullptr;
    // Object names from the rows of boundWidgets_data, in row order, kept for the completeness
    // check that follows it.
    QStringList listed;
};

// A failed check in here makes QtTest skip the test functions, which is why they can use w and
// unbound without testing them for null.
void TestCdTuningForm::initTestCase()
{
    gui = new GuiHarness;
    // A window whose publisher never comes shows the form's own texts.
    unbound = gui->openWindow(QStringLiteral("cdtuninggui"), QStringLiteral("nobody"));
    QVERIFY(unbound);
    // The publisher gets the same instance name as the window opened next. That match is what lets
    // the names bound in w resolve, while "nobody" above has no publisher started for it.
    fake = gui->startFakePublisher(kInstance, tarl::test::cdControlFakeTable());
    w = gui->openWindow(QStringLiteral("cdtuninggui"), kInstance);
    QVERIFY(w);
    fake->settle();
}

void TestCdTuningForm::cleanupTestCase()
{
    delete gui;
}

// The checks run from the outside inwards: window properties, then the top layout and its two
// items, then fonts. A failed QCOMPARE or QVERIFY returns from the function at once, so each cast
// is verified before its result is used.
void TestCdTuningForm::window()
{
    QCOMPARE(w->objectName(), QStringLiteral("GenericWidget"));
    // The form asks for 969 x 796; a wide system font may make the layouts' minimum wider.
    QCOMPARE(w->width(), qMax(969, w->minimumSizeHint().width()));
    // The expected height is the larger of the two numbers: a minimum hint of 700 gives 796, a
    // hint of 820 gives 820. Comparing with a plain 796 would fail on systems whose fonts need
    // more room.
    QCOMPARE(w->height(), qMax(796, w->minimumSizeHint().height()));
    QCOMPARE(w->contextMenuPolicy(), Qt::ActionsContextMenu);
    // An icon built from a file name is not null even if that file can't be read, so isNull()
    // would prove little. A list of available sizes shows that an image was really found.
    QVERIFY(!w->windowIcon().availableSizes().isEmpty());
    // The title is complete only some time after opening, hence the wait of up to 30 seconds. Only
    // the start is compared, "tarn-CD-tuning <cdtune1> " with its trailing blank; whatever follows
    // is left open.
    QTRY_VERIFY_WITH_TIMEOUT(w->windowTitle().startsWith("tarn-CD-tuning <" + kInstance + "> "), 30000);
    auto* box = qobject_cast<QVBoxLayout*>(w->layout());
    QVERIFY(box);
    QCOMPARE(box->objectName(), QStringLiteral("verticalLayoutGenericWidget"));
    QCOMPARE(box->spacing(), 0);
    QCOMPARE(box->contentsMargins().left(), 9);
    // The exact count comes before the access by position: the tab widget must be item 0 and the
    // auto-connect widget item 1. An extra widget or spacer in the top layout fails here.
    QCOMPARE(box->count(), 2);
    QCOMPARE(box->itemAt(0)->widget()->objectName(), QStringLiteral("tabWidgetCdTuning"));
    QWidget* autoConnect = box->itemAt(1)->widget();
    QCOMPARE(autoConnect->objectName(), QStringLiteral("tarnAutoConnect"));
    QVERIFY(!autoConnect->isEnabled());
    // Read by property name and compared as text. An unknown property yields an invalid variant,
    // whose string is empty, so a missing property fails the comparison as a wrong port would.
    QCOMPARE(autoConnect->property("serviceport").toString(), QStringLiteral("4801"));
    QCOMPARE(autoConnect->property("prefix").toString(), kInstance);
    // Searches the whole window and not just the top layout, so a second widget of this name
    // nested inside a page would also be found and fail the test.
    QCOMPARE(w->findChildren<QWidget*>(QStringLiteral("tarnAutoConnect")).size(), 1);
    auto* pages = find<QTabWidget>(QStringLiteral("tabWidgetCdTuning"));
    // A child widget takes over its parent's font unless it sets its own, so the bold font of the
    // tab titles would spread into the pages. That makes the frames below need a font of their
    // own.
    QVERIFY(pages->font().bold());
    // The settings frames read in normal weight although the tab titles are bold.
    for (const char* frame : {"frameGeneralSettings", "frameResponseSettings", "frameMappingSettings",
                              "frameGradeSettings", "frameScannerSettings", "frameSimulationSettings",
                              "frameActuatorSettings", "frameOptimizationSettings", "frameAdaptionDisplay"})
        QVERIFY2(!find(QString::fromLatin1(frame))->font().bold(), frame);
}

// Page and stem are separate columns because they can differ. The fourth row has page "tabGrades"
// but stem "Grade": its layout is expected as verticalLayoutGrades, its title label as
// labelGradeHeaderTitle and its customer label as tarnLabelGradeCustomerName.
void TestCdTuningForm::pages_data()
{
    QTest::addColumn<int>("position");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("header");
    QTest::addColumn<QString>("stem");
    const char* rows[][4] = {
        {"General", "tabGeneral", "General Settings", "General"},
        {"Response", "tabResponse", "Response Settings", "Response"},
        {"Mapping", "tabMapping", "Mapping Settings", "Mapping"},
        {"Grades", "tabGrades", "Grade Settings", "Grade"},
        {"Scanner", "tabScanner", "Scanner Settings", "Scanner"},
        {"Simulation", "tabSimulation", "Simulation Settings", "Simulation"},
        {"Actuator", "tabActuator", "Actuator Settings", "Actuator"},
        {"Optimization", "tabOptimization", "Optimization Settings", "Optimization"},
        {"Adaption", "tabAdaption", "Adaption Display", "Adaption"},
        {"Bending", "tabBending", "Bending Display", "Bending"},
    };
    // The tab position is counted from the order of the rows, 0 for General up to 9 for Bending.
    // Inserting or moving a row therefore changes the position expected for the rows behind it.
    int i = 0;
    for (const auto& r : rows) {
        // The common start of the header is added here, so the first row expects "Tarn CD Control
        // Tuning - General Settings".
        QTest::newRow(r[0]) << i++ << r[0] << r[1] << QStringLiteral("Tarn CD Control Tuning - ") + r[2] << r[3];
    }
}

// Finds the page by position, checks its name, then walks down its layout to the header row. Names
// are built from the row's page and stem, so the form must follow one naming scheme on its pages.
void TestCdTuningForm::pages()
{
    QFETCH(int, position);
    QFETCH(QString, title);
    QFETCH(QString, page);
    QFETCH(QString, header);
    QFETCH(QString, stem);
    auto* tabs = find<QTabWidget>(QStringLiteral("tabWidgetCdTuning"));
    QCOMPARE(tabs->count(), 10);
    // Page 0 must still be the current one in each data row, so a test that runs earlier must not
    // leave another page selected.
    QCOMPARE(tabs->currentIndex(), 0);
    QCOMPARE(tabs->tabText(position), title);
    QWidget* p = tabs->widget(position);
    QCOMPARE(p->objectName(), page);
    // Drops the leading "tab", so "tabGeneral" becomes "General" and the layout is expected as
    // verticalLayoutGeneral.
    const QString pageStem = page.mid(3);
    auto* box = qobject_cast<QVBoxLayout*>(p->layout());
    QVERIFY(box);
    QCOMPARE(box->objectName(), "verticalLayout" + pageStem);
    // The Bending page holds its header inside the group box that hides the whole page.
    if (page == QLatin1String("tabBending")) {
        QCOMPARE(box->count(), 1);
        auto* group = qobject_cast<QGroupBox*>(box->itemAt(0)->widget());
        QVERIFY(group);
        QCOMPARE(group->objectName(), QStringLiteral("tarnGroupBoxSliceLipBending"));
        // From here on box means the layout inside the group box, so the header checks below work
        // for the Bending page just as for the others.
        box = qobject_cast<QVBoxLayout*>(group->layout());
        QCOMPARE(box->objectName(), QStringLiteral("verticalLayoutSliceLipBending"));
        QCOMPARE(box->sizeConstraint(), QLayout::SetMaximumSize);
        QCOMPARE(box->contentsMargins(), QMargins(0, 0, 0, 0));
    }
    // A layout item answers layout() only if it is a nested layout; for a widget or spacer the
    // result is null, the cast passes the null on, and the check on the next line reports it.
    auto* row = qobject_cast<QHBoxLayout*>(box->itemAt(0)->layout());
    QVERIFY(row);
    QCOMPARE(row->objectName(), "horizontalLayout" + stem + "Header");
    QCOMPARE(row->count(), 2);
    // The item right after the header must be a spacer: spacerItem() gives null for a widget or a
    // nested layout.
    QVERIFY(box->itemAt(1)->spacerItem());
    auto* titleLabel = qobject_cast<QLabel*>(row->itemAt(0)->widget());
    QVERIFY(titleLabel);
    QCOMPARE(titleLabel->objectName(), "label" + stem + "HeaderTitle");
    QCOMPARE(titleLabel->text(), header);
    // Title and customer name must look alike, so both go through the same checks. The second cast
    // gives null if that item is not a QLabel, which is why the pointer is verified before its
    // font is read.
    for (QLabel* l : {titleLabel, qobject_cast<QLabel*>(row->itemAt(1)->widget())}) {
        QVERIFY(l);
        QCOMPARE(l->font().pointSize(), 16);
        QVERIFY(l->font().bold());
        QCOMPARE(l->frameShape(), QFrame::Box);
        QCOMPARE(l->frameShadow(), QFrame::Raised);
    }
    QWidget* name = row->itemAt(1)->widget();
    QCOMPARE(name->objectName(), "tarnLabel" + stem + "CustomerName");
    // className() names the exact class of the object. Being a plain QLabel, or a class derived
    // from TarnLabelWidget, would not be enough.
    QCOMPARE(name->metaObject()->className(), "TarnLabelWidget");
    // The mask keeps the two wanted bits and ignores other alignment flags. Both must be set: a
    // label that is only right-aligned leaves a different value and fails.
    QCOMPARE(qobject_cast<QLabel*>(name)->alignment() & (Qt::AlignRight | Qt::AlignVCenter),
             Qt::AlignRight | Qt::AlignVCenter);
    // This text comes with the publisher's data and not from the form, so it is polled. The same
    // label in the unbound window must still show the form's own text, which is checked last.
    QTRY_COMPARE_WITH_TIMEOUT(name->property("text").toString(),
                              QStringLiteral("Tarnwerk paper machine installation"), 30000);
    QCOMPARE(unbound->findChild<QLabel*>(name->objectName())->text(), QStringLiteral("Customer Name"));
}

// Titles and object names are compared character by character, so the double blanks in "General
// model  table" and the spelling tabGradeResonseModelTable belong to the expectation. A change in
// the form needs the same change here.
void TestCdTuningForm::subTabs_data()
{
    QTest::addColumn<QString>("tabs");
    QTest::addColumn<QStringList>("pages");
    QTest::addColumn<QStringList>("titles");
    QTest::newRow("grade tables") << "tabWidgetGradeTables"
                                  << QStringList{"tabGradeCodeAndModelsTables", "tabGradeGeneralModelTable",
                                                 "tabGradeResonseModelTable", "tabGradeMappingModelTable"}
                                  << QStringList{"Grade code + models tables", "General model  table",
                                                 "Response model  table", "Mapping model  table"};
    QTest::newRow("adaption") << "tabWidgetAdaption"
                              << QStringList{"tabAdaptionModelSensorDelta", "tabAdaptionModelSensorDeltaFiltered",
                                             "tabAdaptionModelSensorCorrelation", "tabCorrelationNumericalTrends"}
                              << QStringList{"Model / Sensor Delta", "Model / Sensor Delta Filtered",
                                             "Model / Sensor Correlation", "Correlation Numerical Trends"};
}

// Collects the names and titles of the tabs that exist and compares whole lists. A missing, extra
// or swapped tab thus fails the comparison, and no index beyond the real tab count is ever used.
void TestCdTuningForm::subTabs()
{
    QFETCH(QString, tabs);
    QFETCH(QStringList, pages);
    QFETCH(QStringList, titles);
    auto* t = find<QTabWidget>(tabs);
    QVERIFY(t);
    QStringList shownPages, shownTitles;
    for (int i = 0; i < t->count(); ++i) {
        shownPages << t->widget(i)->objectName();
        shownTitles << t->tabText(i);
    }
    QCOMPARE(shownPages, pages);
    QCOMPARE(shownTitles, titles);
    QCOMPARE(t->currentIndex(), 0);
}

// One row per bound widget. The names column holds the bound names without the instance, separated
// by semicolons and in the order the widget must hold them; index selects an element where several
// widgets share one array.
void TestCdTuningForm::boundWidgets_data()
{
    QTest::addColumn<QString>("object");
    QTest::addColumn<QString>("className");
    QTest::addColumn<QString>("names");
    QTest::addColumn<int>("index");

    // Starts from an empty list, so calling this function again does not enter the names twice.
    // The later comparison counts duplicates and would fail on them.
    listed.clear();
    // Adds the test row and the entry in listed together, so the two can't drift apart. Most
    // widgets show a single value and use the default index 0.
    auto row = [this](const QString& object, const char* cls, const char* names, int index = 0) {
        QTest::newRow(qPrintable(object)) << object << cls << names << index;
        listed << object;
    };
    const char* edit = "TarnLineEditWidget";
    const char* label = "TarnLabelWidget";
    const char* table = "TarnTableWidget";
    const char* plot = "TarnAnalogPlotWidget";
    const char* combo = "TarnComboBoxWidget";
    const char* check = "TarnCheckBoxWidget";
    const char* group = "TarnGroupBoxWidget";
    const char* button = "TarnPushButtonWidget";
    // Ten labels, one on each page, bound to the same name. The stems are those of pages_data, so
    // the first is tarnLabelGeneralCustomerName.
    for (const char* stem : {"General", "Response", "Mapping", "Grade", "Scanner", "Simulation", "Actuator",
                             "Optimization", "Adaption", "Bending"})
        row(QStringLiteral("tarnLabel%1CustomerName").arg(QLatin1String(stem)), label, ".CustomerName");
    // General
    row("tarnLineEditCurrentGeneralModel", edit, ".Grade.GeneralIndex");
    row("tarnLineEditMachineWebLength", edit, ".Machine.WebLength");
    row("tarnLineEditMachineReelSpeed", edit, ".Machine.ReelSpeed");
    row("tarnLineEditCurrentGradeCode", edit, ".Grade.CurrentCode");
    row("tarnNumericCurrentGradeIndex", "TarnNumericWidget", ".Grade.CurrentIndex");
    row("tarnLabelNbrGradeEntries", label, ".NbrGradeEntries");
    row("tarnComboBoxCdControlType", combo, ".CdControl.ActuatorType");
    row("tarnComboBoxCdControlMode", combo, ".CdControl.ControlMode");
    row("tarnLabelNbrZones", label, ".NbrZones");
    row("tarnLabelNbrDataboxes", label, ".NbrDataboxes");
    row("tarnLabelMachineTransportDelay", label, ".Machine.TransportDelay");
    row("tarnLabelCdControlCounter", label, ".CdControl.Counter");
    row("tarnLabelCdControlAdaptiveGain", label, ".CdControl.AdaptiveGain");
    row("tarnLabelActuatorHeartBeat", label, ".Actuator.Link.HeartBeat");
    row("tarnLabelWidgetScannerHeartBeat", label, ".Scanner.Link.HeartBeat");
    row("tarnRadioButtonActuatorBreakerTripped", "TarnRadioButtonWidget", ".Actuator.BreakerTripped");
    // The group box is bound to the actuator type while the radio button above it is bound to the
    // breaker flag. The frame and its content thus depend on different values; the next pair is
    // built the same way.
    row("tarnGroupBoxActuatorBreakerTripped", group, ".CdControl.ActuatorType");
    row("tarnRadioButtonActuatorSystemRetracted", "TarnRadioButtonWidget", ".Actuator.SystemRetracted");
    row("tarnGroupBoxActuatorSystemRetracted", group, ".CdControl.ActuatorType");
    // Response
    row("tarnLineEditCurrentResponseModel", edit, ".Grade.ResponseIndex");
    row("tarnLineEditActuatorRelativeGain", edit, ".Actuator.RelativeGain");
    row("tarnLineEditActuatorResponseWidth", edit, ".Actuator.Response.Width");
    row("tarnLineEditActuatorPhysicalWidth", edit, ".Actuator.PhysicalWidth");
    row("tarnLineEditDataboxPhysicalWidth", edit, ".Databox.PhysicalWidth");
    row("tarnLineEditEdgeActuatorWidthPercent", edit, ".EdgeZone.WidthPercent");
    row("tarnLineEditEdgeActuatorNbrPerSide", edit, ".EdgeZone.NbrPerSide");
    row("tarnAnalogPlotWidgetActuatorResponseSum", plot, ".Actuator.Response.Sum");
    row("tarnAnalogPlotWidgetActuatorResponse", plot, ".Actuator.Response.Array");
    row("tarnAnalogPlotWidgetActuatorResponseDiff", plot, ".Actuator.Response.Diff");
    // Mapping
    row("tarnLineEditCurrentMappingModel", edit, ".Grade.MappingIndex");
    row("tarnPushButtonCdControlCalculateMapping", button, ".CdControl.CalculateMapping");
    row("tarnLineEditBumpTestZoneLow", edit, ".BumpTest.ZoneLow");
    row("tarnLineEditBumpTestDataboxLow", edit, ".BumpTest.DataboxLow");
    row("tarnLineEditShrinkageOrder", edit, ".Shrinkage.Order");
    row("tarnLineEditBumpTestZoneHigh", edit, ".BumpTest.ZoneHigh");
    row("tarnLineEditBumpTestDataboxHigh", edit, ".BumpTest.DataboxHigh");
    row("tarnLineEditShrinkageEdges", edit, ".Shrinkage.Edges");
    row("tarnAnalogPlotWidgetShrinkageProfileArray", plot, ".Shrinkage.Profile.Array");
    row("tarnTableCenterDatabox", table, ".CdControl.Mapping");
    // Grades
    row("tarnLineEditCurrentGradeCode_2", edit, ".Grade.CurrentCode");
    // The same value as tarnNumericCurrentGradeIndex on the General page, here in a line edit. The
    // suffix _2 keeps object names apart where a value appears on a second page, since lookups go
    // by name over the whole window.
    row("tarnLineEditCurrentGradeIndex_2", edit, ".Grade.CurrentIndex");
    row("tarnLabelNbrGradeEntries_2", label, ".NbrGradeEntries");
    // Three check boxes share the array .Grade.EnableModels, and only the index tells them apart:
    // 0 for general, 1 for response, 2 for mapping. The three labels bound to .NbrGradeModels
    // further down use the same order.
    row("tarnCheckBoxGradeEnableGeneralModel", check, ".Grade.EnableModels", 0);
    row("tarnCheckBoxGradeEnableResponseModel", check, ".Grade.EnableModels", 1);
    row("tarnCheckBoxGradeEnableMappingModel", check, ".Grade.EnableModels", 2);
    row("tarnLineEditGeneralModel", edit, ".Grade.GeneralIndex");
    row("tarnLineEditResponseModel", edit, ".Grade.ResponseIndex");
    row("tarnLineEditMappingModel", edit, ".Grade.MappingIndex");
    row("tarnLabelNbrGeneralModels", label, ".NbrGradeModels", 0);
    row("tarnLabelNbrResponseModels", label, ".NbrGradeModels", 1);
    row("tarnLabelNbrMappingModels", label, ".NbrGradeModels", 2);
    // Two names for one table: first the data, then the index of the current row. The four grade
    // tables share .Grade.CurrentIndex, while the three model tables below use the index of their
    // own model.
    row("tarnTableGradeCodeTable", table, ".Grade.CodeTable;.Grade.CurrentIndex");
    row("tarnTableGradeGeneralTable", table, ".Grade.GeneralTable;.Grade.CurrentIndex");
    row("tarnTableGradeResponseTable", table, ".Grade.ResponseTable;.Grade.CurrentIndex");
    row("tarnTableGradeMappingTable", table, ".Grade.MappingTable;.Grade.CurrentIndex");
    row("tarnTableGradeGeneralModel", table, ".Grade.GeneralModel;.Grade.GeneralIndex");
    row("tarnTableGradeResponseModel", table, ".Grade.ResponseModel;.Grade.ResponseIndex");
    row("tarnTableGradeMappingModel", table, ".Grade.MappingModel;.Grade.MappingIndex");
    // Scanner
    row("tarnLineEditScannerProfileTimeout", edit, ".Scanner.Profile.Timeout");
    row("tarnLineEditScannerProfileMaximum", edit, ".Scanner.Profile.Maximum");
    row("tarnLineEditScannerProfileMinimum", edit, ".Scanner.Profile.Minimum");
    row("tarnLineEditScannerProfileMax2Sigma", edit, ".Scanner.Profile.Max2Sigma");
    row("tarnLineEditScannerProfileMinWidth", edit, ".Scanner.Profile.MinWidth");
    row("tarnLineEditScannerProfileEdgeLimit", edit, ".Scanner.Profile.EdgeLimit");
    // The slider and the line edit in the next row are bound to the same name, so they are two
    // views of one value.
    row("tarnSliderScannerProfileMixing", "TarnSliderWidget", ".Scanner.Profile.Mixing");
    row("tarnLineEditScannerProfileMixing", edit, ".Scanner.Profile.Mixing");
    row("tarnCheckBoxScannerProfileReversed", check, ".Scanner.Profile.Reversed");
    row("tarnLabelWidgetScannerHeartBeat_2", label, ".Scanner.Link.HeartBeat");
    row("tarnComboBoxScannerProfileMode", combo, ".CdControl.Profile.Mode");
    row("tarnHistogramScannerProfileArray", "TarnHistogramWidget", ".Scanner.Profile.Array");
    // Simulation
    row("tarnLineEditSimulationProfileAverage", edit, ".Simulation.ProfileAverage");
    row("tarnLineEditSimulationEdgeDataboxes", edit, ".Simulation.EdgeDataboxes");
    row("tarnLineEditSimulationRandomNoise", edit, ".Simulation.RandomNoise");
    row("tarnLineEditSimulationRandomWalk", edit, ".Simulation.RandomWalk");
    row("tarnLineEditSimulationRandomBump", edit, ".Simulation.RandomBump");
    row("tarnLineEditSimulationScannerCycleTime", edit, ".Simulation.ScannerCycleTime");
    row("tarnLineEditSimulationLowerOffset", edit, ".Simulation.LowerOffset");
    row("tarnLineEditSimulationUpperOffset", edit, ".Simulation.UpperOffset");
    row("tarnPushButtonInitializeSimulation", button, ".Simulation.Initialize");
    // The profile array that the histogram on the Scanner page shows appears here as a plot and in
    // the next row as a table. A change of this name has to be made in three rows.
    row("tarnAnalogPlotWidgetScannerProfileArray", plot, ".Scanner.Profile.Array");
    row("tarnTableScannerProfileArray", table, ".Scanner.Profile.Array");
    // Actuator
    row("tarnLineEditActuatorPositionMaximum", edit, ".Actuator.Position.Maximum");
    row("tarnLineEditCdControlPositionMaximum", edit, ".CdControl.Position.Maximum");
    row("tarnLineEditCdControlPositionAverage", edit, ".CdControl.Position.Average");
    row("tarnLineEditCdControlPositionMinimum", edit, ".CdControl.Position.Minimum");
    row("tarnLineEditActuatorPositionMinimum", edit, ".Actuator.Position.Minimum");
    row("tarnLineEditActuatorPositionDeadband", edit, ".Actuator.Position.Deadband");
    row("tarnComboBoxActuatorOffsheetZonesMode", combo, ".Actuator.OffsheetZones.Mode");
    row("tarnLabelActuatorHeartBeat_2", label, ".Actuator.Link.HeartBeat");
    row("tarnLineEditActuatorStepsForFullRange", edit, ".Actuator.StepsForFullRange");
    row("tarnLineEditActuatorMaximumDifference", edit, ".Actuator.Difference.Maximum");
    row("tarnLineEditActuatorMaximumBending", edit, ".Actuator.Bending.Maximum");
    row("tarnLineEditActuatorMaximumStepping", edit, ".Actuator.Stepping.Maximum");
    row("tarnLineEditActuatorTimeConstant", edit, ".Actuator.TimeConstant");
    row("tarnLineEditActuatorSystemCycleTime", edit, ".Actuator.SystemCycleTime");
    row("tarnCheckBoxActuatorAccelerationMode", check, ".Actuator.AccelerationMode");
    row("tarnCheckBoxActuatorWaitUntilPositioned", check, ".Actuator.WaitForPositioned");
    row("tarnCheckBoxActuatorNoRealFeedbacks", check, ".Actuator.NoRealFeedbacks");
    row("tarnCheckBoxActuatorNoRealStatus", check, ".Actuator.NoRealStatus");
    row("tarnTableActuatorSetpoints", table, ".Actuator.Setpoint.Array");
    row("tarnTableActuatorSetpointsReal", table, ".Actuator.SetpointReal.Array");
    row("tarnTableActuatorFeedbacksReal", table, ".Actuator.FeedbackReal.Array");
    row("tarnTableActuatorFeedbacks", table, ".Actuator.Feedback.Array");
    // Four names in a fixed order: real feedbacks, feedbacks, zone mode, zone status. boundWidgets
    // compares the list in order, so swapping the two feedback arrays would fail although the same
    // names are bound.
    row("tarnHistogramActuatorFeedbackArray", "TarnHistogramWidget",
        ".Actuator.FeedbackReal.Array;.Actuator.Feedback.Array;.Actuator.ZoneMode;.Actuator.ZoneStatus");
    // Optimization
    row("tarnComboBoxCdControlOptimizationMode", combo, ".CdControl.Optimization.Mode");
    row("tarnSliderCdControlOptimizationControls", "TarnSliderWidget", ".CdControl.Optimization.Controls");
    row("tarnLineEditCdControlOptimizationSmoothing", edit, ".CdControl.Optimization.Smoothing");
    row("tarnLineEditCdControlOptimizationSplitting", edit, ".CdControl.Optimization.Splitting");
    row("tarnLineEditProfileFilterParameter", edit, ".FilteredProfile.Parameter");
    row("tarnLineEditProfileFilterAdaption", edit, ".FilteredProfile.Adaption");
    row("tarnLineEditProfileFilter2SigmaLimit", edit, ".FilteredProfile.2SigmaLimit");
    row("tarnAnalogPlotWidgetCdControlOptimizationFrequencies", plot, ".CdControl.Optimization.Frequencies");
    row("tarnTableCdControlOptimizationFrequencies", table, ".CdControl.Optimization.Frequencies");
    // Adaption
    row("tarnLabelCdControlCounter_2", label, ".CdControl.Counter");
    row("tarnLabelMachineRemainingDelay", label, ".Machine.RemainingDelay");
    row("tarnCheckBoxAdaptionCorrelationEnable", check, ".CdControl.Correlation.Enable");
    row("tarnLineEditAdaptionSensorDeltaFiltering", edit, ".CdControl.SensorDelta.Filter");
    row("tarnAnalogPlotModelSensorDelta", plot, ".CdControl.ModelDelta.Array;.CdControl.SensorDelta.Array");
    row("tarnLineEditAdaptionCorrelationFilter", edit, ".CdControl.Correlation.Filter");
    row("tarnLineEditAdaptionCorrelationWeightingLimit", edit, ".CdControl.Correlation.Weight.Limit");
    // Three curves in one plot: the two filtered deltas and then the weighting array. The
    // unfiltered plot above has only the two deltas.
    row("tarnAnalogPlotModelSensorDeltaFiltered", plot,
        ".CdControl.ModelDelta.Filtered;.CdControl.SensorDelta.Filtered;.CdControl.Correlation.Weight.Array");
    row("tarnLineEditAdaptionCorrelationMode", edit, ".CdControl.Correlation.Mode");
    row("tarnColorMapModelSensorCorrelation", "TarnColorMapWidget", ".CdControl.Correlation.Coeff");
    row("tarnLineEditAdaptionCorrelationLimit", edit, ".CdControl.Correlation.Limit");
    row("tarnLineEditAdaptionCorrelationRange", edit, ".CdControl.Correlation.Range");
    row("tarnLineEditAdaptionCorrelationDepth", edit, ".CdControl.Correlation.Depth");
    row("tarnPushButtonClearCorrelationTrends", button, ".CdControl.Correlation.Trend.Clear");
    // The same ending is used for the object and the bound name: "Time" gives
    // tarnTableCdControlCorrelationTrendTime and .CdControl.Correlation.Trend.Time. These rows are
    // added without the helper, so they must also be entered in listed by hand.
    for (const char* t : {"Time", "Coeff", "LowerRaw", "Lower", "UpperRaw", "Upper"}) {
        const QString object = QStringLiteral("tarnTableCdControlCorrelationTrend") + t;
        const QByteArray names = QByteArray(".CdControl.Correlation.Trend.") + t;
        QTest::newRow(qPrintable(object)) << object << table << QString::fromLatin1(names) << 0;
        listed << object;
    }
    // Bending
    row("tarnGroupBoxSliceLipBending", group, ".CdControl.ActuatorType");
    // The two plots have names of their own, while the group box around them follows the actuator
    // type like the group boxes on the General page.
    row("tarnAnalogPlotSliceLipGeometry", plot, ".Actuator.SliceLip.Geometry");
    row("tarnAnalogPlotSliceLipBending", plot, ".Actuator.SliceLip.Bending");
}

// Inspects the form afresh for each row, picks the widget by object name and compares its class,
// index and bound names before it waits for the binding to resolve.
void TestCdTuningForm::boundWidgets()
{
    QFETCH(QString, object);
    QFETCH(QString, className);
    QFETCH(QString, names);
    QFETCH(int, index);
    const QList<BoundWidget> widgets = tarl::test::inspectForm(w);
    const BoundWidget* b = nullptr;
    // Keeps a pointer into the list instead of a copy. That is valid because the list is const and
    // lives until the end of the function. If a name occurred twice, the last one would be used;
    // the doubled name itself shows up in everyBoundWidgetIsListed.
    for (const BoundWidget& x : widgets)
        if (x.objectName == object)
            b = &x;
    QVERIFY2(b, qPrintable(object));
    QCOMPARE(b->className, className);
    QCOMPARE(b->index, index);
    // Builds the full names: ".Grade.CodeTable;.Grade.CurrentIndex" becomes
    // "cdtune1.Grade.CodeTable" and "cdtune1.Grade.CurrentIndex". Order and count must both match.
    QStringList expected;
    for (const QString& n : names.split(';'))
        expected << kInstance + n;
    QCOMPARE(b->boundNames, expected);
    // Bound and resolved by the fake CD control: no "unavailable" tool tip.
    QTRY_VERIFY2_WITH_TIMEOUT(!b->widget->toolTip().startsWith("***"), qPrintable(b->widget->toolTip()),
                              30000);
}

// Closes the gap that boundWidgets leaves. That test finds rows without a widget; this one also
// finds bound widgets without a row. Adding a bound widget to the form therefore needs a new row
// in boundWidgets_data.
void TestCdTuningForm::everyBoundWidgetIsListed()
{
    QStringList found;
    for (const BoundWidget& b : tarl::test::inspectForm(w))
        found << b.objectName;
    // Both lists are sorted because the rows follow the pages and not the order in which the form
    // is inspected. Sorting keeps duplicates, so a name that occurs twice on one side only still
    // fails.
    found.sort();
    QStringList expected = listed;
    expected.sort();
    QCOMPARE(found, expected);
}

// The five flags follow in the order of the columns: row header shown, rows and columns swapped,
// editable, current index highlighted, vertical scroll bar off. They are plain booleans, so a slip
// in their order compiles and shows only as a failing test.
void TestCdTuningForm::tableSettings_data()
{
    QTest::addColumn<QString>("object");
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<QStringList>("columns");
    QTest::addColumn<bool>("rowHeaderShown");
    QTest::addColumn<bool>("swapped");
    QTest::addColumn<bool>("editable");
    QTest::addColumn<bool>("highlighted");
    QTest::addColumn<bool>("scrollBarOff");

    // The lists give the row count as well as the texts: 10 zones, 3 grades and 3 models. Zones
    // count from 1, grades and models from 0.
    const QStringList zones{"Zone #1", "Zone #2", "Zone #3", "Zone #4", "Zone #5",
                            "Zone #6", "Zone #7", "Zone #8", "Zone #9", "Zone #10"};
    const QStringList grades{"Grade #0", "Grade #1", "Grade #2"};
    const QStringList models{"Model #0", "Model #1", "Model #2"};
    QTest::newRow("centre databoxes") << "tarnTableCenterDatabox" << zones << QStringList{"Center databox"} << true
                                      << true << true << false << false;
    // Of the four grade tables only this one shows its row header. The other three hide theirs,
    // yet the hidden texts must still read "Grade #0" to "Grade #2".
    QTest::newRow("grade codes") << "tarnTableGradeCodeTable" << grades << QStringList{"Grade code"} << true << true
                                 << true << true << true;
    QTest::newRow("grade general") << "tarnTableGradeGeneralTable" << grades << QStringList{"General model"} << false
                                   << true << true << true << true;
    QTest::newRow("grade response") << "tarnTableGradeResponseTable" << grades << QStringList{"Response model"}
                                    << false << true << true << true << true;
    QTest::newRow("grade mapping") << "tarnTableGradeMappingTable" << grades << QStringList{"Mapping model"} << false
                                   << true << true << true << true;
    // The model tables are the ones that are not swapped. They have a row per model and several
    // columns, where the other tables have a single column.
    QTest::newRow("general models") << "tarnTableGradeGeneralModel" << models
                                    << QStringList{"Machine web length [m,EU]", "Machine reel speed [m/min]"} << true
                                    << false << true << true << false;
    QTest::newRow("response models") << "tarnTableGradeResponseModel" << models
                                     << QStringList{"Actuator relative gain", "Actuator gain reference",
                                                    "Actuator response width"}
                                     << true << false << true << true << false;
    QTest::newRow("mapping models") << "tarnTableGradeMappingModel" << models
                                    << QStringList{"Low zone", "Low databox", "High zone", "High databox",
                                                   "Shrinkage order", "Shrinkage edges"}
                                    << true << false << true << true << false;
    // Plain numbers from "1" to "100". The frequencies table reuses the first five of them, "1" to
    // "5".
    QStringList profile;
    for (int i = 1; i <= 100; ++i)
        profile << QString::number(i);
    QTest::newRow("simulation profile") << "tarnTableScannerProfileArray" << profile
                                        << QStringList{"Simulation Profile"} << true << true << true << false << false;
    QTest::newRow("setpoints") << "tarnTableActuatorSetpoints" << zones << QStringList{"Setpoints"} << true << true
                               << false << false << true;
    QTest::newRow("real setpoints") << "tarnTableActuatorSetpointsReal" << zones << QStringList{"Real setpoints"}
                                    << false << true << false << false << true;
    QTest::newRow("real feedbacks") << "tarnTableActuatorFeedbacksReal" << zones << QStringList{"Real feedbacks"}
                                    << false << true << false << false << true;
    QTest::newRow("feedbacks") << "tarnTableActuatorFeedbacks" << zones << QStringList{"Feedbacks"} << false << true
                               << false << false << true;
    QTest::newRow("frequencies") << "tarnTableCdControlOptimizationFrequencies" << QStringList(profile.mid(0, 5))
                                 << QStringList{"Optimization Frequencies"} << true << true << true << false << false;
    // Two sets of 480 row texts: "#1" to "#480" for the time stamps, which show their row header,
    // and "Databox #1" to "Databox #480" for the five trend tables that hide it.
    QStringList trendRows, trendHidden;
    for (int i = 1; i <= 480; ++i) {
        trendRows << "#" + QString::number(i);
        trendHidden << "Databox #" + QString::number(i);
    }
    QTest::newRow("trend time") << "tarnTableCdControlCorrelationTrendTime" << trendRows << QStringList{"Time stamp"}
                                << true << true << false << false << true;
    const char* trends[][2] = {{"Coeff", "Coefficient"},       {"LowerRaw", "Lower raw dbx"},
                               {"Lower", "Lower databox"},     {"UpperRaw", "Upper raw dbx"},
                               {"Upper", "Upper databox"}};
    // The tag is the ending of the object name: "Coeff" stands for
    // tarnTableCdControlCorrelationTrendCoeff, with "Coefficient" as its single column header.
    for (const auto& t : trends)
        QTest::newRow(t[0]) << QStringLiteral("tarnTableCdControlCorrelationTrend") + t[0] << trendHidden
                            << QStringList{t[1]} << false << true << false << false << true;
}

// Needs the bound window, since find() looks only there. The row count is waited for first,
// because comparing headers against a table that has not reached its size yet would fail for the
// wrong reason.
void TestCdTuningForm::tableSettings()
{
    QFETCH(QString, object);
    QFETCH(QStringList, rows);
    QFETCH(QStringList, columns);
    QFETCH(bool, rowHeaderShown);
    QFETCH(bool, swapped);
    QFETCH(bool, editable);
    QFETCH(bool, highlighted);
    QFETCH(bool, scrollBarOff);
    auto* t = find<QTableWidget>(object);
    QVERIFY(t);
    QTRY_COMPARE_WITH_TIMEOUT(t->rowCount(), rows.size(), 30000);
    QCOMPARE(headerTexts(t, Qt::Vertical), rows);
    QCOMPARE(headerTexts(t, Qt::Horizontal), columns);
    // Asks isHidden() and not isVisible(): most of these tables lie on pages that are not current,
    // where nothing counts as visible. isHidden() tells whether the header itself was hidden.
    QCOMPARE(!t->verticalHeader()->isHidden(), rowHeaderShown);
    QCOMPARE(t->property("swapRowsAndColumns").toBool(), swapped);
    QCOMPARE(t->property("tableEditable").toBool(), editable);
    QCOMPARE(t->property("indexHighlighted").toBool(), highlighted);
    // The highlight colour is compared only where highlighting is on; for the other tables it is
    // left open.
    if (highlighted)
        QCOMPARE(t->property("indexColor").value<QColor>(), kBlue);
    QCOMPARE(t->verticalScrollBarPolicy() == Qt::ScrollBarAlwaysOff, scrollBarOff);
    QVERIFY(t->alternatingRowColors());
    QVERIFY(t->horizontalHeader()->stretchLastSection());
    // Default and minimum height are both 22, so a row can't be made smaller than the height it
    // starts with.
    QCOMPARE(t->verticalHeader()->defaultSectionSize(), 22);
    QCOMPARE(t->verticalHeader()->minimumSectionSize(), 22);
}

// The order of the items is part of the expectation, as it fixes the index of each text. In the
// first list "weight slice lip head box" is the fifth item, index 4, the number comboItems expects
// before any value has come.
void TestCdTuningForm::comboItems_data()
{
    QTest::addColumn<QString>("object");
    QTest::addColumn<QStringList>("items");
    QTest::newRow("actuator type") << "tarnComboBoxCdControlType"
                                   << QStringList{"moisture steam box",        "moisture water spray",
                                                  "moisture electrical IR",    "moisture gas heating",
                                                  "weight slice lip head box", "weight dilution head box",
                                                  "caliper induction heating", "caliper air blow box"};
    QTest::newRow("control mode") << "tarnComboBoxCdControlMode"
                                  << QStringList{"static CD control", "integrating CD control", "dynamic CD control"};
    QTest::newRow("profile mode") << "tarnComboBoxScannerProfileMode"
                                  << QStringList{"Plain profiles mode", "Moisture profiles mode"};
    QTest::newRow("off-sheet zones") << "tarnComboBoxActuatorOffsheetZonesMode"
                                     << QStringList{"move to minimum position", "no positioning movement",
                                                    "exactly to last neighbor", "parallel to last neighbor",
                                                    "unmodified control delta"};
    QTest::newRow("optimisation") << "tarnComboBoxCdControlOptimizationMode"
                                  << QStringList{"No optimization mode", "Average optimization",
                                                 "Minimum optimization", "Maximum optimization"};
}

// Takes the items from the bound window and the initial selection from the unbound one, where no
// value can have moved it.
void TestCdTuningForm::comboItems()
{
    QFETCH(QString, object);
    QFETCH(QStringList, items);
    auto* c = find<QComboBox>(object);
    QVERIFY(c);
    QCOMPARE(itemTexts(c), items);
    QVERIFY(!c->isEditable());
    // Before any value: only the actuator type shows an item of its own, the slice-lip head box.
    auto* before = unbound->findChild<QComboBox*>(object);
    // An index of -1 is Qt's value for no current item, so the other combo boxes must start out
    // blank.
    QCOMPARE(before->currentIndex(), object == QLatin1String("tarnComboBoxCdControlType") ? 4 : -1);
}

// A selection of widgets for each role, not the whole form. "blue" and "blue240" share the active
// colour and differ only in the shade used while the widget is disabled.
void TestCdTuningForm::colourRoles_data()
{
    QTest::addColumn<QString>("object");
    QTest::addColumn<QString>("role"); // "cyan", "blue", "blue240", "white" or "none"
    for (const char* o : {"tarnLineEditMachineWebLength", "tarnLineEditMachineReelSpeed",
                          "tarnLineEditActuatorRelativeGain", "tarnLineEditActuatorResponseWidth",
                          "tarnLineEditBumpTestZoneLow", "tarnLineEditBumpTestDataboxLow", "tarnLineEditBumpTestZoneHigh",
                          "tarnLineEditBumpTestDataboxHigh", "tarnLineEditShrinkageOrder", "tarnLineEditShrinkageEdges"})
        QTest::newRow(o) << o << "cyan";
    for (const char* o : {"tarnLineEditCurrentGeneralModel", "tarnLineEditCurrentResponseModel",
                          "tarnLineEditCurrentMappingModel", "tarnLineEditGeneralModel", "tarnLineEditResponseModel",
                          "tarnLineEditMappingModel"})
        QTest::newRow(o) << o << "blue";
    QTest::newRow("grade index on the Grades page") << "tarnLineEditCurrentGradeIndex_2" << "blue240";
    for (const char* o : {"tarnComboBoxCdControlType", "tarnComboBoxCdControlMode", "tarnRadioButtonActuatorBreakerTripped",
                          "tarnRadioButtonActuatorSystemRetracted", "tarnPushButtonCdControlCalculateMapping",
                          "tarnCheckBoxGradeEnableGeneralModel", "tarnSliderScannerProfileMixing",
                          "tarnCheckBoxScannerProfileReversed", "tarnComboBoxScannerProfileMode",
                          "tarnPushButtonInitializeSimulation", "tarnComboBoxActuatorOffsheetZonesMode",
                          "tarnCheckBoxActuatorNoRealStatus", "tarnComboBoxCdControlOptimizationMode",
                          "tarnSliderCdControlOptimizationControls", "tarnCheckBoxAdaptionCorrelationEnable",
                          "tarnPushButtonClearCorrelationTrends"})
        QTest::newRow(o) << o << "white";
    for (const char* o : {"tarnLineEditActuatorPhysicalWidth", "tarnLineEditCurrentGradeCode",
                          "tarnLineEditScannerProfileTimeout", "tarnLineEditScannerProfileMixing",
                          "tarnLineEditSimulationRandomNoise", "tarnLineEditActuatorTimeConstant",
                          "tarnLineEditProfileFilterParameter", "tarnLineEditAdaptionCorrelationMode"})
        QTest::newRow(o) << o << "none";
}

// Each role looks at another part of the palette: white at the Button colour, none at the active
// Base colour against the default, the rest at Base in three states. The first two return early,
// so the code at the end sees only cyan and the two blues.
void TestCdTuningForm::colourRoles()
{
    QFETCH(QString, object);
    QFETCH(QString, role);
    // Read from the bound window: a widget whose publisher is down shows red instead.
    QWidget* x = find(object);
    QVERIFY(x);
    const QPalette p = x->palette();
    // The palette Qt would give a widget of this class by default. Role "none" is compared with it
    // and not with a fixed colour, so the test doesn't depend on the desktop's theme.
    const QPalette plain = QApplication::palette(x);
    if (role == QLatin1String("white")) {
        // The form must set the colour for all three groups. With only the active one set, the
        // widget would change colour when its window loses focus or the widget is disabled.
        for (auto g : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
            QCOMPARE(p.color(g, QPalette::Button), kWhite);
        return;
    }
    if (role == QLatin1String("none")) {
        QCOMPARE(p.color(QPalette::Active, QPalette::Base), plain.color(QPalette::Active, QPalette::Base));
        return;
    }
    // Only cyan is singled out, so "blue" and "blue240" both expect the blue Base here. The next
    // line separates them when disabled: 240 for "blue240", 244 for "blue" and for cyan.
    const QColor base = role == QLatin1String("cyan") ? kCyan : kBlue;
    const QColor disabled = role == QLatin1String("blue240") ? QColor(240, 240, 240) : QColor(244, 244, 244);
    QCOMPARE(p.color(QPalette::Active, QPalette::Base), base);
    QCOMPARE(p.color(QPalette::Inactive, QPalette::Base), base);
    QCOMPARE(p.color(QPalette::Disabled, QPalette::Base), disabled);
}

// The widget is looked up as a QDoubleSpinBox, whose value is a double. Zero decimals and a step
// of 1 keep it to whole grade indexes, from 0 to 480 inclusive.
void TestCdTuningForm::gradeIndexSpinBox()
{
    auto* spin = find<QDoubleSpinBox>(QStringLiteral("tarnNumericCurrentGradeIndex"));
    QCOMPARE(spin->decimals(), 0);
    QCOMPARE(spin->minimum(), 0.0);
    QCOMPARE(spin->maximum(), 480.0);
    QCOMPARE(spin->singleStep(), 1.0);
    QVERIFY(spin->isAccelerated());
    // Typed digits write once, not on every key.
    QVERIFY(!spin->keyboardTracking());
}

// Uses the unbound window because a published value could move the sliders; here they must stand
// where the form put them, mixing at 0 and controls at 100.
void TestCdTuningForm::sliders()
{
    auto* mixing = unbound->findChild<QSlider*>(QStringLiteral("tarnSliderScannerProfileMixing"));
    QCOMPARE(mixing->orientation(), Qt::Horizontal);
    QCOMPARE(mixing->minimum(), 0);
    QCOMPARE(mixing->maximum(), 100);
    QCOMPARE(mixing->value(), 0);
    // With tracking the slider reports values while it is dragged; without it only when it is
    // released. The two sliders differ on purpose of this check: mixing must track, controls must
    // not.
    QVERIFY(mixing->hasTracking());
    auto* controls = unbound->findChild<QSlider*>(QStringLiteral("tarnSliderCdControlOptimizationControls"));
    QCOMPARE(controls->orientation(), Qt::Horizontal);
    QCOMPARE(controls->minimum(), 0);
    QCOMPARE(controls->maximum(), 100);
    QCOMPARE(controls->singleStep(), 1);
    QCOMPARE(controls->pageStep(), 10);
    QCOMPARE(controls->value(), 100);
    QVERIFY(!controls->hasTracking());
}

// Some cells mean "not checked" and not an expected value: an invalid colour, a negative
// minScaleWidth, an empty xTitle and a false autoScaleY. A false in the last column therefore does
// not claim that automatic scaling is off.
void TestCdTuningForm::plots_data()
{
    QTest::addColumn<QString>("object");
    QTest::addColumn<QColor>("colour"); // invalid: the plot's default
    // Zero is a real expectation and is compared; only a negative number such as -1 skips the
    // check.
    QTest::addColumn<int>("minScaleWidth");
    QTest::addColumn<QString>("xTitle");
    QTest::addColumn<QString>("yTitle");
    QTest::addColumn<bool>("autoScaleY");
    const QColor none;
    QTest::newRow("response sum") << "tarnAnalogPlotWidgetActuatorResponseSum" << QColor(192, 0, 0) << 45 << ""
                                  << "" << false;
    QTest::newRow("response") << "tarnAnalogPlotWidgetActuatorResponse" << QColor(192, 0, 192) << -1 << "" << ""
                              << false;
    QTest::newRow("response diff") << "tarnAnalogPlotWidgetActuatorResponseDiff" << QColor(0, 0, 192) << 45 << ""
                                   << "" << false;
    QTest::newRow("shrinkage") << "tarnAnalogPlotWidgetShrinkageProfileArray" << QColor(192, 0, 192) << -1 << ""
                               << "" << false;
    QTest::newRow("simulated profile") << "tarnAnalogPlotWidgetScannerProfileArray" << QColor(192, 0, 0) << -1 << ""
                                       << "" << false;
    QTest::newRow("frequencies") << "tarnAnalogPlotWidgetCdControlOptimizationFrequencies" << QColor(0, 0, 192)
                                 << -1 << "" << "" << false;
    QTest::newRow("model / sensor delta") << "tarnAnalogPlotModelSensorDelta" << none << 0 << "QCS Databoxes"
                                          << "CD Model / Sensor Delta" << false;
    QTest::newRow("filtered") << "tarnAnalogPlotModelSensorDeltaFiltered" << none << 0 << "QCS Databoxes"
                              << "CD Model / Sensor Delta Filtered" << false;
    QTest::newRow("slice-lip geometry") << "tarnAnalogPlotSliceLipGeometry" << none << 80 << "Actuator Zone (x10)"
                                        << "Slice Lip Geometry" << true;
    QTest::newRow("slice-lip bending") << "tarnAnalogPlotSliceLipBending" << QColor(255, 0, 0) << 80
                                       << "Actuator Zone" << "Slice Lip Bending" << true;
}

// Checks just what the row specifies. For the "response" row this is the colour alone, since its
// width is -1, its titles are empty and its last flag is false.
void TestCdTuningForm::plots()
{
    QFETCH(QString, object);
    QFETCH(QColor, colour);
    QFETCH(int, minScaleWidth);
    QFETCH(QString, xTitle);
    QFETCH(QString, yTitle);
    QFETCH(bool, autoScaleY);
    auto* p = find<TarnAnalogPlotWidget>(object);
    QVERIFY(p);
    if (colour.isValid())
        QCOMPARE(p->property("color").value<QColor>(), colour);
    if (minScaleWidth >= 0)
        QCOMPARE(p->property("minScaleWidth").toInt(), minScaleWidth);
    // The x title decides for both axes, so a row that gives only a y title would have it ignored.
    if (!xTitle.isEmpty()) {
        QCOMPARE(p->property("xAxisTitle").toString(), xTitle);
        QCOMPARE(p->property("yAxisTitle").toString(), yTitle);
    }
    if (autoScaleY)
        QVERIFY(p->property("autoScaleY").toBool());
}

// Colours and flags are read from the bound window, the y limits from the unbound one, where they
// are still the form's own 40 and 50.
void TestCdTuningForm::histograms()
{
    auto* profile = find<TarnHistogramWidget>(QStringLiteral("tarnHistogramScannerProfileArray"));
    QCOMPARE(profile->property("color1").value<QColor>(), QColor(0, 0, 127));
    QVERIFY(profile->property("centered").toBool());
    QVERIFY(profile->property("ignoreZeros").toBool());
    QCOMPARE(profile->property("modeName").toString(), QString());
    QCOMPARE(profile->property("stateName").toString(), QString());
    auto* before = unbound->findChild<TarnHistogramWidget*>(QStringLiteral("tarnHistogramScannerProfileArray"));
    QCOMPARE(before->property("minimumY").toDouble(), 40.0);
    QCOMPARE(before->property("maximumY").toDouble(), 50.0);

    auto* feedbacks = find<TarnHistogramWidget>(QStringLiteral("tarnHistogramActuatorFeedbackArray"));
    QCOMPARE(feedbacks->minimumHeight(), 150);
    // The fourth number is the opacity, 180 of 255, so what lies beneath either colour still shows
    // through.
    QCOMPARE(feedbacks->property("color1").value<QColor>(), QColor(192, 0, 0, 180));
    QCOMPARE(feedbacks->property("color2").value<QColor>(), QColor(0, 192, 255, 180));
    // Mode and state are told apart by pattern as well as colour: an opaque black diagonal hatch
    // for the mode, a translucent solid yellow for the state.
    const QBrush mode = feedbacks->property("modeBrush").value<QBrush>();
    QCOMPARE(mode.color(), QColor(0, 0, 0));
    QCOMPARE(mode.style(), Qt::BDiagPattern);
    const QBrush state = feedbacks->property("stateBrush").value<QBrush>();
    QCOMPARE(state.color(), QColor(255, 255, 127, 180));
    QCOMPARE(state.style(), Qt::SolidPattern);
}

// Tests the wiring between the three check boxes and the map in both directions. The steps build
// on one another: each starts from the state the step before it left, so they can't be reordered
// freely. The map and its boxes stay changed afterwards, and the tests declared after this one
// don't read them.
void TestCdTuningForm::correlationMap()
{
    auto* map = find<TarnColorMapWidget>(QStringLiteral("tarnColorMapModelSensorCorrelation"));
    QCOMPARE(map->minimumWidth(), 600);
    QCOMPARE(map->property("alpha").toInt(), 255);
    QCOMPARE(map->property("historyDepth").toInt(), 0);
    auto* spline = find<QCheckBox>(QStringLiteral("checkBoxModelSensorCorrelationBiCubicSpline"));
    auto* contour = find<QCheckBox>(QStringLiteral("checkBoxModelSensorCorrelationShowContour"));
    auto* autoZ = find<QCheckBox>(QStringLiteral("checkBoxModelSensorCorrelationAutoScaleZ"));
    QVERIFY(map->property("biCubicSpline").toBool());
    QVERIFY(map->property("autoScaleZ").toBool());
    QVERIFY(spline->isChecked());
    QVERIFY(autoZ->isChecked());
    // Each box drives its setting, and follows the map when the map reports it.
    contour->click();
    // The first click turns the contour on, the second one turns it off again. Both directions are
    // tested, and the box is back to unchecked for the contourShown step further down.
    QVERIFY(map->property("showContour").toBool());
    contour->click();
    QVERIFY(!map->property("showContour").toBool());
    spline->click();
    QVERIFY(!map->property("biCubicSpline").toBool());
    // Calls the map's member by name, as if the map reported the change itself. A direct
    // connection runs it before the call returns, so the box can be checked on the next line
    // without waiting. A missing member or wrong argument type makes invokeMethod return false.
    QVERIFY(QMetaObject::invokeMethod(map, "biCubicSpline", Qt::DirectConnection, Q_ARG(bool, true)));
    QVERIFY(spline->isChecked());
    autoZ->click();
    QVERIFY(!map->property("autoScaleZ").toBool());
    QVERIFY(QMetaObject::invokeMethod(map, "autoScaleZ", Qt::DirectConnection, Q_ARG(bool, true)));
    QVERIFY(autoZ->isChecked());
    // The member is called contourShown here while the property is showContour; for the other two
    // settings both names are the same.
    QVERIFY(QMetaObject::invokeMethod(map, "contourShown", Qt::DirectConnection, Q_ARG(bool, true)));
    QVERIFY(contour->isChecked());
    // The box that followed the map drives it again: checked, a click switches the spline off.
    spline->click();
    QVERIFY(!spline->isChecked());
    QVERIFY(!map->property("biCubicSpline").toBool());
}

// The buddy is the widget that gets the focus from a label's shortcut. Where one label stands for
// a zone and a databox field, as on the low and high side of the mapping, the zone field is
// expected.
void TestCdTuningForm::buddies_data()
{
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("buddy"); // empty: none
    QTest::newRow("general model") << "labelCurrentGeneralModel" << "tarnLineEditCurrentGeneralModel";
    QTest::newRow("grade code") << "labelCurrentGradeCode" << "tarnLineEditCurrentGradeCode";
    QTest::newRow("grade index: none") << "labelMachineGradeIndex" << "";
    QTest::newRow("actuator type") << "labelCdControlType" << "tarnComboBoxCdControlType";
    QTest::newRow("edge actuators") << "labelEdgeActuatorNbrPerSide" << "tarnLineEditEdgeActuatorNbrPerSide";
    QTest::newRow("low side") << "labelMappingLowSide" << "tarnLineEditBumpTestZoneLow";
    QTest::newRow("high side") << "labelMappingHighSide" << "tarnLineEditBumpTestZoneHigh";
    QTest::newRow("grade code 2") << "labelCurrentGradeCode_2" << "tarnLineEditCurrentGradeCode_2";
    QTest::newRow("mixing") << "labelScannerProfileMixing" << "tarnSliderScannerProfileMixing";
    QTest::newRow("lower offset: none") << "labelSimulationLowerOffset" << "";
    QTest::newRow("off-sheet") << "labelActuatorOffsheetZonesMode" << "tarnComboBoxActuatorOffsheetZonesMode";
    QTest::newRow("cycle time") << "labelActuatorSystemCycleTime" << "tarnLineEditActuatorSystemCycleTime";
    QTest::newRow("optimisation slider") << "labelCdControlOptimizationControls"
                                         << "tarnSliderCdControlOptimizationControls";
    QTest::newRow("adaption: none") << "labelProfileFilterAdaption" << "";
    QTest::newRow("enable adaption") << "labelAdaptionCorrelationEnable" << "tarnCheckBoxAdaptionCorrelationEnable";
}

// A label without a buddy gives a null pointer, which is turned into an empty string. QString
// treats null and empty as equal, so this matches the empty cells of the table.
void TestCdTuningForm::buddies()
{
    QFETCH(QString, label);
    QFETCH(QString, buddy);
    auto* l = find<QLabel>(label);
    QVERIFY2(l, qPrintable(label));
    QCOMPARE(l->buddy() ? l->buddy()->objectName() : QString(), buddy);
}

// Texts are compared as written: "5.0" and "5" are different placeholders. The heartbeat labels
// start at "-1" and the grade code starts empty.
void TestCdTuningForm::placeholdersBeforeTheFirstUpdate_data()
{
    QTest::addColumn<QString>("object");
    QTest::addColumn<QString>("text");
    const char* rows[][2] = {
        {"tarnLineEditCurrentGeneralModel", "0"}, {"tarnLineEditMachineWebLength", "100"},
        {"tarnLineEditMachineReelSpeed", "400"}, {"tarnLineEditCurrentGradeCode", ""},
        {"tarnLabelNbrGradeEntries", "1"}, {"tarnLabelNbrZones", "10"}, {"tarnLabelNbrDataboxes", "100"},
        {"tarnLabelMachineTransportDelay", "40"}, {"tarnLabelCdControlCounter", "4"},
        {"tarnLabelCdControlAdaptiveGain", "1"}, {"tarnLabelActuatorHeartBeat", "-1"},
        {"tarnLabelWidgetScannerHeartBeat", "-1"}, {"tarnLineEditActuatorRelativeGain", "5.0"},
        {"tarnLineEditActuatorResponseWidth", "3.0"}, {"tarnLineEditActuatorPhysicalWidth", "50.0"},
        {"tarnLineEditDataboxPhysicalWidth", "10.0"}, {"tarnLineEditEdgeActuatorWidthPercent", "50.0"},
        {"tarnLineEditBumpTestZoneHigh", "65"}, {"tarnLineEditBumpTestDataboxHigh", "330"},
        {"tarnLineEditShrinkageEdges", "2.5"}, {"tarnLineEditScannerProfileMaximum", "60"},
        {"tarnLineEditScannerProfileMinimum", "30"}, {"tarnLineEditSimulationProfileAverage", "45.0"},
        {"tarnLineEditSimulationScannerCycleTime", "20"}, {"tarnLineEditActuatorPositionMaximum", "100.0"},
        {"tarnLineEditCdControlPositionMaximum", "99.0"}, {"tarnLineEditActuatorTimeConstant", "120"},
        {"tarnLineEditCdControlOptimizationSmoothing", "0.1"}, {"tarnLineEditCdControlOptimizationSplitting", "0.0"},
        {"tarnLabelCdControlCounter_2", "4"}, {"tarnLineEditAdaptionCorrelationFilter", "25"},
        {"tarnLineEditAdaptionCorrelationMode", "2"}, {"tarnLineEditAdaptionCorrelationDepth", "10"},
    };
    for (const auto& r : rows)
        QTest::newRow(r[0]) << r[0] << r[1];
}

// Works only on the unbound window, since an update would replace the texts. Reading the "text"
// property by name lets one test serve both labels and line edits.
void TestCdTuningForm::placeholdersBeforeTheFirstUpdate()
{
    QFETCH(QString, object);
    QFETCH(QString, text);
    QWidget* x = unbound->findChild<QWidget*>(object);
    QVERIFY(x);
    QCOMPARE(x->property("text").toString(), text);
}

// Reads the files through Qt's resource paths, as built into the program. A file left out of the
// resources fails here at open, size or load, whichever comes first for its kind.
void TestCdTuningForm::resources()
{
    QFile help(QStringLiteral(":/cdtuninggui/cdtuninggui.html"));
    QVERIFY(help.open(QIODevice::ReadOnly));
    const QByteArray page = help.readAll();
    QVERIFY(page.contains("Tarn CD Tuning GUI Plugin"));
    QVERIFY(page.contains("Related links:"));
    for (const char* link : {"../tarn/tarn.html", "../cdcontrol/cdcontrol.html", "../cdoperationgui/cdoperationgui.html",
                             "../staticsql/staticsql.html", "cdtuninggui.png"})
        QVERIFY2(page.contains(link), link);
    const QPixmap icon(QStringLiteral(":/cdtuninggui/cdtuninggui.png"));
    // A pixmap that could not be loaded has size 0 x 0, so this one comparison also proves that
    // the icon was found.
    QCOMPARE(icon.size(), QSize(256, 256));
    for (const QString& lang : kLanguages) {
        // The translator is local and never installed, so the language of the open windows stays
        // as it is. It is asked directly with the context "GenericWidget", the object name the
        // form's top widget has.
        QTranslator t;
        QVERIFY2(t.load(QStringLiteral(":/translations/cdtuninggui_") + lang + ".qm"), qPrintable(lang));
        if (lang == QLatin1String("de")) {
            QCOMPARE(t.translate("GenericWidget", "General"), QStringLiteral("Allgemein"));
            QCOMPARE(t.translate("GenericWidget", "caliper air blow box"), QStringLiteral("Dicke Luftblaskasten"));
            // The four actuator check boxes keep their texts in every language.
            QCOMPARE(t.translate("GenericWidget", "Actuator system no real status"), QString());
        }
        else {
            // Outside German the file must load and still hold no translations. Once texts are
            // added for another language, this check fails and that language needs a branch of its
            // own.
            QVERIFY2(t.isEmpty(), qPrintable(lang));
        }
    }
}

// Supplies main() with an application object, which the widgets, palettes and pixmaps above need.
// The moc file is included below because the Q_OBJECT class is defined in a source file and not in
// a header.
QTEST_MAIN(TestCdTuningForm)
#include "tst_cdtuningform.moc"
