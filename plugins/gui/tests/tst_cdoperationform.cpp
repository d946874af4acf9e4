// The CD operation window's form: its pages and their order, the page headers, every data-bound
// widget with its names, the table headers, combo items, histogram and colour-map settings, the
// connections between check boxes and maps, and the plug-in's resources.

#include "cdcontrolfaketable.h"
#include "fakepublisher.h"
#include "forminspector.h"
#include "guiharness.h"
#include "windowtestutil.h"

#include "tarncolormapwidget.h"
#include "tarnhistogramwidget.h"
#include "tarnanalogplotwidget.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QTabWidget>
#include <QTableWidget>
#include <QTranslator>
#include <QVBoxLayout>
#include <QtTest>

using tarl::test::BoundWidget;
using tarl::test::FakePublisher;
using tarl::test::GuiHarness;

namespace {

// Names in the tables below start with a dot, so putting this in front gives the full name:
// "cdop1" and ".CustomerName" make "cdop1.CustomerName". The fake publisher and the shared window
// must both be started with this same value, or the names would not match.
const QString kInstance = QStringLiteral("cdop1");
const QStringList kLanguages{"sv", "ru", "fi", "de", "en", "ms", "ko", "zh_CN", "zh_TW", "es_MX"};
// The order is part of the check, because headers are compared as whole lists. Tables with ten
// rows append "DELTA[s]" to these nine.
const QStringList kStatsRows{"1ST", "LAST", "MAX", "AVRG", "MIN", "DIFF", "2SIG", "DIFF[%]", "2SIG[%]"};
// The position of an entry matters: the title of the mode colour map numbers the same modes
// 0=Auto, 1=Remote, 2=Manual and 3=Local, which are the indexes in this list.
const QStringList kModes{"Auto", "Remote", "Manual", "Local"};
// These sixteen headers are shared by the four tables of the statistics page, so a changed column
// has to change in all four.
const QStringList kReelColumns{"ReelNo.", "Scans",  "Auto[%]", "CDmax",   "CDavrg", "CDmin",   "CD2sig", "MDmax",
                               "MDavrg",  "MDmin",  "MD2sig",  "TOTmax",  "TOTavrg", "TOTmin", "TOT2sig", "RES2sig"};
// A semicolon separates the two names. boundWidgets() splits the string there, while histograms()
// compares it whole with getNames(), so both the order of the names and the separator count.
const QString kSetpointFeedback = QStringLiteral(".Actuator.Setpoint.Array;.Actuator.Feedback.Array");

} // namespace

// Checks the operation window against tables of expected values, one Qt Test row per page, widget
// or setting. Tests that need published values or bound names use one window shared by the whole
// run, opened on the fake publisher. Tests that need the form's untouched settings, or that change
// them, open a second window under an instance without a publisher and close it again. The list of
// bound widgets is filled while the rows of boundWidgets() are built and read afterwards by
// everyBoundWidgetIsListed(), so those two must run in that order.
class TestCdOperationForm : public QObject {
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
    // Has to stay below boundWidgets, since Qt Test runs the slots in declaration order and this
    // one reads what boundWidgets_data() collected. Run by itself it would compare the form with
    // an empty list.
    void everyBoundWidgetIsListed();
    void tableHeaders_data();
    void tableHeaders();
    void comboItems_data();
    void comboItems();
    void histograms_data();
    void histograms();
    void colorMaps_data();
    void colorMaps();
    void checkBoxesDriveAndFollowTheirPlots_data();
    void checkBoxesDriveAndFollowTheirPlots();
    void resources();

private:
    // The only object this class deletes. The publisher and the shared window are both obtained
    // through it and are left to it.
    GuiHarness* gui = nullptr;
    FakePublisher* fake = nullptr;
    // The shared window, bound to kInstance. Tests read from it but do not click or switch tabs in
    // it, because later tests still expect the opening tabs and state.
    QWidget* w = nullptr;
    // Object names of the widgets that have a row in boundWidgets_data(). Repeats are kept, so the
    // comparison later also notices a name that occurs twice.
    QStringList listed;
};

// The publisher is started before the window opens, so that the names the window asks for already
// exist. If the window cannot be opened the check fails here, and Qt Test then runs none of the
// test functions, which is why they use the window pointer without testing it.
void TestCdOperationForm::initTestCase()
{
    gui = new GuiHarness;
    fake = gui->startFakePublisher(kInstance, tarl::test::cdControlFakeTable());
    w = gui->openWindow(QStringLiteral("cdoperationgui"), kInstance);
    QVERIFY(w);
    fake->settle();
}

// Deleting the harness is the only clean-up; the window and the publisher are not deleted
// separately, since a second delete from here could hit objects that are already gone.
void TestCdOperationForm::cleanupTestCase()
{
    delete gui;
}

void TestCdOperationForm::window()
{
    QCOMPARE(w->objectName(), QStringLiteral("GenericWidget"));
    QCOMPARE(w->size(), QSize(1166, 1019));
    QCOMPARE(w->contextMenuPolicy(), Qt::ActionsContextMenu);
    // An icon can be set and still have no picture behind it. A list of sizes that is not empty
    // shows that the image really loaded.
    QVERIFY(!w->windowIcon().availableSizes().isEmpty());
    // The title is polled for up to 30 seconds because it need not be complete when the window
    // opens. Only the start is fixed, here "tarn-CD-operation <cdop1> "; whatever follows the
    // blank is left open.
    QTRY_VERIFY_WITH_TIMEOUT(w->windowTitle().startsWith("tarn-CD-operation <" + kInstance + "> "), 30000);
    auto* box = qobject_cast<QVBoxLayout*>(w->layout());
    QVERIFY(box);
    QCOMPARE(box->objectName(), QStringLiteral("verticalLayoutTarnCdOperation"));
    QCOMPARE(box->spacing(), 0);
    QCOMPARE(box->contentsMargins().left(), 9);
    // Exactly two items are allowed, the tab widget first and the connection widget below it. The
    // next lines take them by index and rely on this count.
    QCOMPARE(box->count(), 2);
    QCOMPARE(box->itemAt(0)->widget()->objectName(), QStringLiteral("tabWidgetTarnCdOperation"));
    QWidget* autoConnect = box->itemAt(1)->widget();
    QCOMPARE(autoConnect->objectName(), QStringLiteral("tarnAutoConnect"));
    // The connection widget is expected to be disabled, yet it carries the settings in its
    // properties: the port as text, and as prefix the instance the window was opened for.
    QVERIFY(!autoConnect->isEnabled());
    QCOMPARE(autoConnect->property("serviceport").toString(), QStringLiteral("4801"));
    QCOMPARE(autoConnect->property("prefix").toString(), kInstance);
    // findChildren searches all levels, so this also rules out a second connection widget nested
    // inside one of the pages, which the layout check above would not see.
    QCOMPARE(w->findChildren<QWidget*>(QStringLiteral("tarnAutoConnect")).size(), 1);
    auto* pages = w->findChild<QTabWidget*>(QStringLiteral("tabWidgetTarnCdOperation"));
    // This font is inherited by child widgets that set none of their own. That is why pages() and
    // histograms() check their own sizes and weight explicitly.
    QCOMPARE(pages->font().pointSize(), 10);
    QVERIFY(pages->font().bold());
}

// Positions count from 0 while the row names count from 1, so row "10" describes the tab at index
// 9. The header texts follow no common pattern and are compared word for word, which means that a
// page moved in the form needs its position changed here.
void TestCdOperationForm::pages_data()
{
    QTest::addColumn<int>("position");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("header");
    QTest::addColumn<QString>("customer");
    QTest::newRow("1") << 0 << "Overview" << "tabOverview" << "Tarn CD Operation Overview Page"
                       << "tarnLabelOverviewCustomerName";
    QTest::newRow("2") << 1 << "Operation Profiles" << "tabOperationProfiles" << "Tarn CD Operation Main Page"
                       << "tarnLabelOperationProfilesCustomerName";
    QTest::newRow("3") << 2 << "Target Profiles" << "tabTargetProfiles" << "Tarn CD Operation Target Profile Page"
                       << "tarnLabelTargetProfilesCustomerName";
    QTest::newRow("4") << 3 << "High Res. Profiles" << "tabHighResProfiles"
                       << "Tarn CD Operation High Res. Profiles Page" << "tarnLabelHighResCustomerName";
    QTest::newRow("5") << 4 << "Actuator" << "tabActuator" << "Tarn CD Actuator Positions Page"
                       << "tarnLabelActuatorPositionsCustomerName";
    QTest::newRow("6") << 5 << "Mode / Status" << "tabZoneModeStatus" << "Tarn CD Control Zone Mode And Status Page"
                       << "tarnLabelZoneModeStatusCustomerName";
    QTest::newRow("7") << 6 << "Alarms" << "tabAlarmMessages" << "Tarn CD Control Alarm Messages Page"
                       << "tarnLabelAlarmMessagesCustomerName";
    QTest::newRow("8") << 7 << "Color Maps" << "tabColorMaps" << "Tarn CD Control Color Maps Page"
                       << "tarnLabelColorMapsCustomerName";
    QTest::newRow("9") << 8 << "Statistics" << "tabStatistics" << "Tarn CD Control Statistics Page"
                       << "tarnLabelStatisticsCustomerName";
    QTest::newRow("10") << 9 << "Adaption" << "tabAdaption" << "Tarn CD Control Adaption Page"
                        << "tarnLabelAdaptionCustomerName";
}

// Runs once per page, but repeats the count of ten and the opening tab each time. A page that is
// added or removed therefore fails every row instead of shifting the others unnoticed.
void TestCdOperationForm::pages()
{
    QFETCH(int, position);
    QFETCH(QString, title);
    QFETCH(QString, page);
    QFETCH(QString, header);
    QFETCH(QString, customer);
    auto* tabs = w->findChild<QTabWidget*>(QStringLiteral("tabWidgetTarnCdOperation"));
    QCOMPARE(tabs->count(), 10);
    QCOMPARE(tabs->currentIndex(), 0);
    QCOMPARE(tabs->tabText(position), title);
    QWidget* p = tabs->widget(position);
    QCOMPARE(p->objectName(), page);
    // The header row opens the page: the framed title, then the customer name.
    auto* box = qobject_cast<QVBoxLayout*>(p->layout());
    QVERIFY(box);
    // The header must be a nested layout. For an item that holds a widget, layout() returns null,
    // the cast gives null as well, and the check below stops the row before the pointer is used.
    auto* row = qobject_cast<QHBoxLayout*>(box->itemAt(0)->layout());
    QVERIFY(row);
    QCOMPARE(row->count(), 2);
    auto* titleLabel = qobject_cast<QLabel*>(row->itemAt(0)->widget());
    QVERIFY(titleLabel);
    QCOMPARE(titleLabel->text(), header);
    QCOMPARE(titleLabel->font().pointSize(), 16);
    QCOMPARE(titleLabel->frameShape(), QFrame::Box);
    QCOMPARE(titleLabel->frameShadow(), QFrame::Raised);
    auto* name = qobject_cast<QLabel*>(row->itemAt(1)->widget());
    QVERIFY(name);
    QCOMPARE(name->objectName(), customer);
    // The cast to QLabel would accept any subclass, so the class name is compared too: the
    // customer name has to be the data-bound label, not a plain one with fixed text.
    QCOMPARE(name->metaObject()->className(), "TarnLabelWidget");
    // The property holds the full name including the instance, "cdop1.CustomerName", not the short
    // form that the tables in this test use.
    QCOMPARE(name->property("name").toString(), kInstance + ".CustomerName");
    QCOMPARE(name->property("index").toInt(), 0);
    QCOMPARE(name->font().pointSize(), 16);
    QCOMPARE(name->frameShape(), QFrame::Box);
    QVERIFY(!name->hasScaledContents());
    // Masking with the two flags leaves other alignment bits out of the comparison. The row passes
    // when both flags are set, whatever else is set with them.
    QCOMPARE(name->alignment() & (Qt::AlignRight | Qt::AlignVCenter), Qt::AlignRight | Qt::AlignVCenter);
    // The text comes from the publisher and may arrive after the window is shown, so it is awaited
    // for up to 30 seconds instead of being read once.
    QTRY_COMPARE_WITH_TIMEOUT(name->text(), QStringLiteral("Tarnwerk paper machine installation"), 30000);
    // Only the alarm page names an icon, the shell's, which this test program does not carry.
    QVERIFY(tabs->tabIcon(position).availableSizes().isEmpty());
}

// The last column is the tab the form opens on, counted from 0, and it is often not the first one.
// The stored setpoints, for example, expect 2, which is "stat." and not "setpoints".
void TestCdOperationForm::subTabs_data()
{
    QTest::addColumn<QString>("tabs");
    QTest::addColumn<QStringList>("titles");
    QTest::addColumn<int>("current");
    QTest::newRow("target profile tabs") << "tabWidgetMappedTargetProfile"
                                         << QStringList{"target", "operation", "stat."} << 1;
    QTest::newRow("actuator profile tabs")
        << "tabWidgetActuatorProfiles" << QStringList{"setpoint", "feedback", "mode", "stat."} << 0;
    QTest::newRow("target profile (databoxes)") << "tabWidgetTargetProfile"
                                                << QStringList{"target profile", "statistics"} << 1;
    QTest::newRow("stored setpoints") << "tabWidgetStoredSetpoints"
                                      << QStringList{"setpoints", "operation", "stat."} << 2;
    QTest::newRow("actuator profile tabs 2")
        << "tabWidgetActuatorProfiles_2" << QStringList{"setpoint", "feedback", "mode", "stat."} << 3;
    QTest::newRow("alarms") << "tabWidgetAlarmMessages" << QStringList{"Actual Alarms", "Alarm History"} << 1;
    QTest::newRow("colour maps") << "tabWidgetColorMaps"
                                 << QStringList{"Scanner Profile", "Mapped Profile + Actuator Feedbacks",
                                                "Actuator Mode + Status"}
                                 << 1;
    QTest::newRow("statistics") << "tabWidgetStatistics" << QStringList{"Scanner Profile", "Mapped Profile"} << 1;
}

// All titles are collected before they are compared, so a tab too many, one too few or two swapped
// ones show up as one differing list. The current index is only right as long as no earlier test
// has switched tabs in the shared window.
void TestCdOperationForm::subTabs()
{
    QFETCH(QString, tabs);
    QFETCH(QStringList, titles);
    QFETCH(int, current);
    auto* t = w->findChild<QTabWidget*>(tabs);
    QVERIFY(t);
    QStringList shown;
    for (int i = 0; i < t->count(); ++i)
        shown << t->tabText(i);
    QCOMPARE(shown, titles);
    QCOMPARE(t->currentIndex(), current);
}

// Besides creating the rows, this fills the list that everyBoundWidgetIsListed() checks. A widget
// added to the form needs its row here, or that test fails.
void TestCdOperationForm::boundWidgets_data()
{
    QTest::addColumn<QString>("object");
    QTest::addColumn<QString>("className");
    QTest::addColumn<QString>("names");
    QTest::addColumn<QString>("modeName");
    QTest::addColumn<QString>("stateName");

    // The list is a member and outlives this call. Emptying it first keeps the entries from
    // doubling should the rows be built again.
    listed.clear();
    // Adds the test row and the list entry together, so the two cannot drift apart. The object
    // name doubles as the row's name, and mode and state stay empty for widgets that bind neither.
    auto row = [this](const char* object, const char* cls, const QString& names, const QString& mode = QString(),
                  const QString& state = QString()) {
        QTest::newRow(object) << object << cls << names << mode << state;
        listed << QString::fromLatin1(object);
    };
    const char* table = "TarnTableWidget";
    const char* histogram = "TarnHistogramWidget";
    const char* label = "TarnLabelWidget";
    const char* map = "TarnColorMapWidget";
    // Short forms for two names that recur below, both as the mode and state of the actuator
    // histograms and as the plain names of the zone tables.
    const QString zm = ".Actuator.ZoneMode", zs = ".Actuator.ZoneStatus";
    for (const char* customer :
         {"tarnLabelOverviewCustomerName", "tarnLabelOperationProfilesCustomerName",
          "tarnLabelTargetProfilesCustomerName", "tarnLabelHighResCustomerName",
          "tarnLabelActuatorPositionsCustomerName", "tarnLabelZoneModeStatusCustomerName",
          "tarnLabelAlarmMessagesCustomerName", "tarnLabelColorMapsCustomerName", "tarnLabelStatisticsCustomerName",
          "tarnLabelAdaptionCustomerName"})
        row(customer, label, ".CustomerName");
    // Overview
    row("tarnTableOverviewMappedErrorProfileStats", table, ".MappedErrorProfile.Stats");
    row("tarnComboBoxActuatorGlobalMode", "TarnComboBoxWidget", ".Actuator.GlobalMode");
    row("tarnNumericCdControlAverage", "TarnNumericWidget", ".CdControl.Position.Average");
    row("tarnLabelMachineTransportDelay", label, ".Machine.TransportDelay");
    row("tarnLabelMachineRemainingDelay", label, ".Machine.RemainingDelay");
    row("tarnLabelCdControlCounter", label, ".CdControl.Counter");
    row("tarnSliderScannerPosition", "TarnSliderWidget", ".Scanner.Position");
    row("tarnGroupBoxProfileMixing", "TarnGroupBoxWidget", ".CdControl.ActuatorType");
    row("tarnSliderScannerProfileMixing", "TarnSliderWidget", ".Scanner.Profile.Mixing");
    row("tarnLineEditMachineGradeCode", "TarnLineEditWidget", ".Grade.CurrentCode");
    row("tarnLineEditMachineReelSpeed", "TarnLineEditWidget", ".Machine.ReelSpeed");
    row("tarnGroupBoxDilutionPVs", "TarnGroupBoxWidget", ".CdControl.ActuatorType");
    row("tarnGroupBoxPressureDifference", "TarnGroupBoxWidget", ".Machine.FlowRatio.CalcMode");
    row("tarnLabelMachinePressureDiff", label, ".Machine.PressureDiff");
    row("tarnGroupBoxMachineFlowRatio", "TarnGroupBoxWidget", ".Machine.FlowRatio.CalcMode");
    row("tarnLabelMachineFlowRatio", label, ".Machine.FlowRatio.LcHc");
    row("tarnCheckBoxActuatorLinkHeartBeat", "TarnCheckBoxWidget", ".Actuator.Link.StatusOK");
    row("tarnCheckBoxScannerLinkHeartBeat", "TarnCheckBoxWidget", ".Scanner.Link.StatusOK");
    row("tarnCheckBoxMachineSheetBreak", "TarnCheckBoxWidget", ".Machine.SheetBreak");
    row("tarnHistogramOverviewMappedErrorProfile", histogram, ".MappedErrorProfile.Array");
    // Binds four names in all: the two arrays in the names column, then zone mode and zone status
    // through columns of their own. boundWidgets() expects them in exactly that order.
    row("tarnHistogramOverviewActuatorSetpoints", histogram, kSetpointFeedback, zm, zs);
    // Operation Profiles
    row("tarnTableMappedProfileStats", table, ".MappedProfile.Stats");
    row("tarnHistogramMappedProfileArray", histogram, ".MappedProfile.Array");
    row("tarnTableMappedTargetProfileArray", table, ".MappedTargetProfile.Array;.MappedTargetProfile.Index");
    row("tarnComboBoxMappedTargetProfileIndex", "TarnComboBoxWidget",
        ".MappedTargetProfile.Index;.MappedTargetProfile.Texts");
    row("tarnPushButtonSampleTargetProfile", "TarnPushButtonWidget", ".MappedTargetProfile.Sample");
    row("tarnPushButtonClearTargetProfile", "TarnPushButtonWidget", ".MappedTargetProfile.Clear");
    row("tarnTableMappedTargetProfileStats", table, ".MappedTargetProfile.Stats");
    row("tarnHistogramMappedTargetProfileArray", histogram, ".MappedTargetProfile.Array;.MappedTargetProfile.Index");
    // The same five widgets exist twice, the second set with "_2" at the end of each object name.
    // Because row() takes C strings and these names are built at run time, rows and list entries
    // are written separately here and have to be kept in step by hand.
    for (const QString& suffix : {QString(), QStringLiteral("_2")}) {
        listed << "tarnTableActuatorSetpointArray" + suffix << "tarnTableActuatorFeedbackArray" + suffix
               << "tarnTableOperationZoneModeSet" + suffix << "tarnTableActuatorSetpointStats" + suffix
               << "tarnHistogramActuatorSetpointArray" + suffix;
        // The row names differ by the suffix as well, giving "setpoints" and "setpoints_2". newRow
        // copies the text, so the temporary string behind qPrintable may go away after the
        // statement.
        QTest::newRow(qPrintable("setpoints" + suffix))
            << "tarnTableActuatorSetpointArray" + suffix << table << ".Actuator.Setpoint.Array" << QString()
            << QString();
        QTest::newRow(qPrintable("feedbacks" + suffix))
            << "tarnTableActuatorFeedbackArray" + suffix << table << ".Actuator.Feedback.Array" << QString()
            << QString();
        QTest::newRow(qPrintable("modes" + suffix))
            << "tarnTableOperationZoneModeSet" + suffix << table << zm << QString() << QString();
        QTest::newRow(qPrintable("setpoint stats" + suffix))
            << "tarnTableActuatorSetpointStats" + suffix << table << ".Actuator.Setpoint.Stats" << QString()
            << QString();
        QTest::newRow(qPrintable("zone positions" + suffix))
            << "tarnHistogramActuatorSetpointArray" + suffix << histogram << kSetpointFeedback << zm << zs;
    }
    // Target Profiles
    row("tarnTableFilteredProfileStats", table, ".FilteredProfile.Stats");
    row("tarnHistogramFilteredProfileArray", histogram, ".FilteredProfile.Array");
    row("tarnTableCdControlTargetProfileArray", table, ".CdControl.TargetProfile.Array");
    row("tarnTableTargetProfileStats", table, ".CdControl.TargetProfile.Stats");
    row("tarnHistogramCdControlTargetProfileArray", histogram, ".CdControl.TargetProfile.Array");
    // High Res. Profiles
    row("tarnTableScannerProfileStats", table, ".Scanner.Profile.Stats");
    row("tarnHistogramScannerProfileArray", histogram, ".Scanner.Profile.Array");
    row("tarnTableCdControlErrorProfileStats", table, ".CdControl.ErrorProfile.Stats");
    row("tarnHistogramCdControlErrorProfileArray", histogram, ".CdControl.ErrorProfile.Array");
    // Actuator
    row("tarnTableStoredSetpointsArray", table, ".Actuator.StoredSetpoint.Array;.Actuator.StoredSetpoint.Index");
    row("tarnComboBoxStoredSetpointsIndex", "TarnComboBoxWidget",
        ".Actuator.StoredSetpoint.Index;.Actuator.StoredSetpoint.Texts");
    row("tarnPushButtonSaveStoredSetpoints", "TarnPushButtonWidget", ".Actuator.StoredSetpoint.Save");
    row("tarnPushButtonLoadStoredSetpoints", "TarnPushButtonWidget", ".Actuator.StoredSetpoint.Load");
    row("tarnComboBoxActuatorGlobalMode_2", "TarnComboBoxWidget", ".Actuator.GlobalMode");
    row("tarnTableActuatorPositionsStats", table, ".Actuator.StoredSetpoint.Stats");
    row("tarnHistogramActuatorPositionsArray", histogram,
        ".Actuator.StoredSetpoint.Array;.Actuator.StoredSetpoint.Index");
    // Mode / Status
    row("tarnTableZoneMode", table, zm);
    row("tarnTableZoneInLocal", table, ".Actuator.Zone.InLocal");
    row("tarnTableZoneStatus", table, zs);
    // Alarms
    row("tarnTableAlarmMessages", table, ".Alarms.Actual");
    row("tarnTableAlarmHistory", table, ".Alarms.History");
    // Color Maps
    row("tarnColorMapScannerProfileHistory", map, ".Scanner.Profile.History");
    row("tarnColorMapMappedProfileHistory", map, ".MappedProfile.History");
    row("tarnColorMapActuatorFeedbackHistory", map, ".Actuator.Feedback.History");
    row("tarnColorMapActuatorModeHistory", map, ".Actuator.Mode.History");
    row("tarnColorMapActuatorStatusHistory", map, ".Actuator.Status.History");
    // Statistics
    row("tarnPushButtonStatisticsScannerProfileReelTurnup", "TarnPushButtonWidget", ".Machine.ReelTurnup");
    // Object names are taken as they stand in the form, so this one has no "tarnTable" in front,
    // and the reel table of the mapped profile ends in "_2". Making them uniform here alone would
    // break the lookup.
    row("StatisticsScannerProfileScan", table, ".Scanner.Profile.Stats2D");
    row("tarnTableStatisticsScannerProfileReel", table, ".Scanner.Profile.History2D");
    row("tarnPushButtonStatisticsMappedProfileReelTurnup", "TarnPushButtonWidget", ".Machine.ReelTurnup");
    row("StatisticsMappedProfileScan", table, ".MappedProfile.Stats2D");
    row("tarnTableStatisticsMappedProfileReel_2", table, ".MappedProfile.History2D");
    // Adaption
    row("tarnLabelAdaptionCdControlCounter", label, ".CdControl.Counter");
    row("tarnLabelAdaptionMachineRemainingDelay", label, ".Machine.RemainingDelay");
    row("tarnAnalogPlotModelSensorDelta", "TarnAnalogPlotWidget",
        ".CdControl.ModelDelta.Array;.CdControl.SensorDelta.Array");
}

void TestCdOperationForm::boundWidgets()
{
    QFETCH(QString, object);
    QFETCH(QString, className);
    QFETCH(QString, names);
    QFETCH(QString, modeName);
    QFETCH(QString, stateName);
    // The list has to stay alive for the rest of the function, because the pointer found below
    // points into it.
    const QList<BoundWidget> widgets = tarl::test::inspectForm(w);
    const BoundWidget* b = nullptr;
    // The loop does not stop at the first hit, so the last widget of that name would win. A
    // repeated name is not noticed here but in everyBoundWidgetIsListed(), where it makes one list
    // longer.
    for (const BoundWidget& x : widgets)
        if (x.objectName == object)
            b = &x;
    QVERIFY2(b, qPrintable(object));
    QCOMPARE(b->className, className);
    // Every bound widget of this form is expected to have index 0 and count 0, so neither needs a
    // column in the table.
    QCOMPARE(b->index, 0);
    QCOMPARE(b->count, 0);
    // Bound to the instance, every name resolved by the fake CD control.
    QStringList expected;
    // Builds the full names in binding order and drops the empty ones. For the overview setpoints
    // this gives cdop1.Actuator.Setpoint.Array, cdop1.Actuator.Feedback.Array,
    // cdop1.Actuator.ZoneMode and cdop1.Actuator.ZoneStatus; for a plain label only one name is
    // left.
    for (const QString& n : (names.split(';') + QStringList{modeName, stateName}))
        if (!n.isEmpty())
            expected << kInstance + n;
    QCOMPARE(b->boundNames, expected);
    // A tool tip that begins with three asterisks is taken as the sign of a failed binding, and
    // its whole text is printed so that the cause can be read from the test log.
    QVERIFY2(!b->widget->toolTip().startsWith("***"), qPrintable(b->widget->toolTip()));
}

// The counterpart to boundWidgets(): that test finds listed widgets that are absent from the form,
// this one also finds widgets in the form that nobody listed. Both lists are sorted because the
// form is walked in a different order from the one in which the rows were written.
void TestCdOperationForm::everyBoundWidgetIsListed()
{
    QStringList found;
    for (const BoundWidget& b : tarl::test::inspectForm(w))
        found << b.objectName;
    found.sort();
    QStringList expected = listed;
    expected.sort();
    QCOMPARE(found, expected);
}

void TestCdOperationForm::tableHeaders_data()
{
    QTest::addColumn<QString>("object");
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<QStringList>("columns");
    QTest::addColumn<bool>("columnHeaderShown");
    QTest::addColumn<bool>("editable");
    QTest::addColumn<bool>("swapped");

    const QStringList ten = kStatsRows + QStringList{"DELTA[s]"};
    const QStringList zone{"zone #"};
    // Covers the statistics tables, which have one column, cannot be edited and are swapped. The
    // flag picks nine or ten row headers; the ten-row list is captured by reference, which holds
    // because the lambda is used only inside this function.
    auto stats = [&](const char* object, bool tenRows, const QString& header, bool shown) {
        QTest::newRow(object) << object << (tenRows ? ten : kStatsRows) << QStringList{header} << shown << false
                              << true;
    };
    // Covers the tables with one value per zone. Unbound, they have a single row whose header is a
    // pattern, "zone #" by default and "dbx #" for the one counted in databoxes. The column header
    // is hidden in all of them.
    auto zones = [&](const char* object, const QString& header, bool editable, const QString& tmpl = "zone #") {
        QTest::newRow(object) << object << QStringList{tmpl} << QStringList{header} << false << editable << true;
    };
    stats("tarnTableOverviewMappedErrorProfileStats", false, "mapped error profile", true);
    stats("tarnTableMappedProfileStats", true, "mapped profile", true);
    stats("tarnTableMappedTargetProfileStats", true, "mapped target", false);
    stats("tarnTableActuatorSetpointStats", true, "actuator profile", false);
    stats("tarnTableActuatorSetpointStats_2", true, "actuator profile", false);
    stats("tarnTableFilteredProfileStats", true, "filtered profile", true);
    stats("tarnTableTargetProfileStats", true, "target profile", false);
    stats("tarnTableScannerProfileStats", true, "scanner profile", true);
    stats("tarnTableCdControlErrorProfileStats", true, "error profile", true);
    stats("tarnTableActuatorPositionsStats", false, "stored setpoints", false);
    zones("tarnTableMappedTargetProfileArray", "target profile", true);
    zones("tarnTableActuatorSetpointArray", "setpoint positions", true);
    zones("tarnTableActuatorFeedbackArray", "feedback positions", false);
    zones("tarnTableOperationZoneModeSet", "Mode Set", true);
    zones("tarnTableActuatorSetpointArray_2", "setpoint positions", true);
    zones("tarnTableActuatorFeedbackArray_2", "feedback positions", false);
    zones("tarnTableOperationZoneModeSet_2", "Mode Set", true);
    zones("tarnTableCdControlTargetProfileArray", "target profile", true, "dbx #");
    zones("tarnTableStoredSetpointsArray", "stored setpoints", true);
    // The three tables of the mode and status page show their column header, which the helper
    // above fixes as hidden, so they are written out in full.
    QTest::newRow("zone mode") << "tarnTableZoneMode" << zone << QStringList{"Zone Mode"} << true << true << true;
    QTest::newRow("zone in local") << "tarnTableZoneInLocal" << zone << QStringList{"Zone In Local"} << true
                                   << false << true;
    QTest::newRow("zone status") << "tarnTableZoneStatus" << zone << QStringList{"Zone Status"} << true << false
                                 << true;
    QTest::newRow("actual alarms") << "tarnTableAlarmMessages" << QStringList{}
                                   << QStringList{"Date & Time", "Count", "Status", "Message"} << true << false
                                   << false;
    // This table has one single column whose header imitates three. The blanks inside the text are
    // part of the comparison and must not be tidied.
    QTest::newRow("alarm history") << "tarnTableAlarmHistory" << QStringList{}
                                   << QStringList{"Date & Time                  Type     Message"} << true << false
                                   << true;
    for (const char* reel : {"StatisticsScannerProfileScan", "tarnTableStatisticsScannerProfileReel",
                             "StatisticsMappedProfileScan", "tarnTableStatisticsMappedProfileReel_2"})
        QTest::newRow(reel) << reel << QStringList{} << kReelColumns << true << false << false;
}

void TestCdOperationForm::tableHeaders()
{
    QFETCH(QString, object);
    QFETCH(QStringList, rows);
    QFETCH(QStringList, columns);
    QFETCH(bool, columnHeaderShown);
    QFETCH(bool, editable);
    QFETCH(bool, swapped);
    // A window of its own that never binds: the tables keep their form sizes.
    QWidget* fresh = gui->openWindow(QStringLiteral("cdoperationgui"), QStringLiteral("unbound"));
    QVERIFY(fresh);
    auto* t = fresh->findChild<QTableWidget*>(object);
    QVERIFY(t);
    QCOMPARE(windowtest::headers(t, Qt::Vertical), rows);
    QCOMPARE(windowtest::headers(t, Qt::Horizontal), columns);
    // isHidden tells whether the header itself was hidden. isVisible would not do, because it is
    // also false for each table on a tab that is not in front.
    QCOMPARE(!t->horizontalHeader()->isHidden(), columnHeaderShown);
    QCOMPARE(t->property("tableEditable").toBool(), editable);
    // The property alone could be set without effect, so the edit triggers of the table must agree
    // with it: none when it is read-only, at least one when it is editable.
    QCOMPARE(t->editTriggers() != QAbstractItemView::NoEditTriggers, editable);
    QCOMPARE(t->property("swapRowsAndColumns").toBool(), swapped);
    // Each row opens a window of its own, so it is closed and deferred deletes are flushed before
    // the next row opens another. Qt otherwise carries out deleteLater only once control is back
    // in an event loop.
    fresh->close();
    GuiHarness::flushDeferredDeletes();
}

// Lists the items the form itself brings along. The two mode boxes have a fixed choice; the
// editable boxes start with one prompt or with nothing, as their texts are bound to a name.
void TestCdOperationForm::comboItems_data()
{
    QTest::addColumn<QString>("object");
    QTest::addColumn<QStringList>("items");
    QTest::addColumn<bool>("editable");
    QTest::newRow("overview mode") << "tarnComboBoxActuatorGlobalMode" << kModes << false;
    QTest::newRow("actuator page mode") << "tarnComboBoxActuatorGlobalMode_2" << kModes << false;
    QTest::newRow("stored setpoint sets")
        << "tarnComboBoxStoredSetpointsIndex" << QStringList{"Target Setpoints Selection"} << true;
    QTest::newRow("target profiles") << "tarnComboBoxMappedTargetProfileIndex" << QStringList{} << true;
}

void TestCdOperationForm::comboItems()
{
    QFETCH(QString, object);
    QFETCH(QStringList, items);
    QFETCH(bool, editable);
    QWidget* fresh = gui->openWindow(QStringLiteral("cdoperationgui"), QStringLiteral("unbound"));
    QVERIFY(fresh);
    auto* c = fresh->findChild<QComboBox*>(object);
    QVERIFY(c);
    QStringList shown;
    for (int i = 0; i < c->count(); ++i)
        shown << c->itemText(i);
    QCOMPARE(shown, items);
    QCOMPARE(c->isEditable(), editable);
    // No publisher for this window: nothing is selected, so no mode or set is read that is unknown.
    QCOMPARE(c->currentIndex(), -1);
    // For an editable box this is the text in its line edit, so the check also shows that the
    // prompt item is not filled in as if it had been chosen.
    QCOMPARE(c->currentText(), QString());
    if (editable) {
        // These limits matter for the editable boxes only. NoInsert means that text typed by the
        // user is not added to the list as a new item.
        QCOMPARE(c->maxCount(), 20);
        QCOMPARE(c->maxVisibleItems(), 20);
        QCOMPARE(c->insertPolicy(), QComboBox::NoInsert);
    }
    else {
        // The waiting state colours the unbound box; the bound one shows the form's white.
        auto* bound = w->findChild<QComboBox*>(object);
        QCOMPARE(bound->palette().color(QPalette::Active, QPalette::Button), QColor(Qt::white));
        // Each palette group keeps its own colours, so white in the active group says nothing
        // about a disabled box and both have to be checked.
        QCOMPARE(bound->palette().color(QPalette::Disabled, QPalette::Button), QColor(Qt::white));
    }
    fresh->close();
    GuiHarness::flushDeferredDeletes();
}

// Lists all eleven histograms of the form. The plots with a centred baseline are the ones that
// ignore zeros, and none of them has a picker. The picker grid is 1.0 for setpoints and 0.1 for
// target profiles.
void TestCdOperationForm::histograms_data()
{
    QTest::addColumn<QString>("object");
    QTest::addColumn<QColor>("color");
    QTest::addColumn<bool>("centered");
    QTest::addColumn<bool>("ignoreZeros");
    QTest::addColumn<int>("minScaleWidth");
    QTest::addColumn<double>("pickerGrid"); // 0: no picker
    QTest::addColumn<QString>("xTitle");
    QTest::addColumn<QString>("yTitle");
    // The fourth number is the opacity, 180 of 255, so whatever lies behind the bars remains
    // partly visible.
    const QColor red(192, 0, 0, 180), blue(0, 0, 192, 180);
    QTest::newRow("overview error") << "tarnHistogramOverviewMappedErrorProfile" << red << false << false << 100
                                    << 0.0 << "Actuator Zones" << "Mapped Error Profile";
    QTest::newRow("overview setpoints") << "tarnHistogramOverviewActuatorSetpoints" << red << false << false << 100
                                        << 1.0 << "Actuator Zones" << "Zone Setpoints & Feedbacks";
    QTest::newRow("mapped") << "tarnHistogramMappedProfileArray" << red << true << true << 100 << 0.0
                            << "Actuator Zones" << "Mapped Profile";
    QTest::newRow("mapped target") << "tarnHistogramMappedTargetProfileArray" << blue << false << false << 100
                                   << 0.1 << "Actuator Zones" << "Target Profile";
    QTest::newRow("setpoints") << "tarnHistogramActuatorSetpointArray" << red << false << false << 100 << 1.0
                               << "Actuator Zones" << "Zone Setpoints";
    QTest::newRow("filtered") << "tarnHistogramFilteredProfileArray" << red << true << true << 80 << 0.0
                              << "Scanner Databoxes" << "Filtered Profile";
    QTest::newRow("databox target") << "tarnHistogramCdControlTargetProfileArray" << blue << false << false << 80
                                    << 0.1 << "Scanner Databoxes" << "Target Profile";
    QTest::newRow("scanner") << "tarnHistogramScannerProfileArray" << red << true << true << 80 << 0.0
                             << "Scanner Databoxes" << "Unfiltered Scanner Profile";
    QTest::newRow("error") << "tarnHistogramCdControlErrorProfileArray" << blue << true << true << 80 << 0.0
                           << "Scanner Databoxes" << "CD Control Error Profile";
    QTest::newRow("stored") << "tarnHistogramActuatorPositionsArray" << blue << false << false << 50 << 1.0
                            << "Actuator Zones" << "Stored Setpoints";
    QTest::newRow("setpoints 2") << "tarnHistogramActuatorSetpointArray_2" << red << false << false << 50 << 1.0
                                 << "Actuator Zones" << "Zone Setpoints";
}

void TestCdOperationForm::histograms()
{
    QFETCH(QString, object);
    QFETCH(QColor, color);
    QFETCH(bool, centered);
    QFETCH(bool, ignoreZeros);
    QFETCH(int, minScaleWidth);
    QFETCH(double, pickerGrid);
    QFETCH(QString, xTitle);
    QFETCH(QString, yTitle);
    auto* h = w->findChild<TarnHistogramWidget*>(object);
    QVERIFY(h);
    QCOMPARE(h->color1(), color);
    QCOMPARE(h->baselineCentered(), centered);
    QCOMPARE(h->ignoreZeros(), ignoreZeros);
    QCOMPARE(h->minScaleWidth(), minScaleWidth);
    // One column serves two checks. 0.0 expects the picker to be off and leaves its grid
    // unchecked; any larger value expects it on with just that grid, 0.1 for the target profiles
    // for instance.
    QCOMPARE(h->pickerActive(), pickerGrid > 0.0);
    if (pickerGrid > 0.0)
        QCOMPARE(h->pickerGrid(), pickerGrid);
    QCOMPARE(h->xAxisTitle(), xTitle);
    QCOMPARE(h->yAxisTitle(), yTitle);
    // The surrounding tab widget has a bold font, which children inherit, so a plot stays in
    // normal weight only if it sets this itself.
    QVERIFY(!h->font().bold());
    // The second colour and the brushes for mode and state are checked only where both setpoints
    // and feedbacks are plotted. Any other value of getNames(), even the same two names in reverse
    // order, skips this block.
    if (h->getNames() == kSetpointFeedback) {
        QCOMPARE(h->color2(), QColor(0, 192, 255, 180));
        QCOMPARE(h->stateBrush(), QBrush(QColor(255, 255, 127, 180)));
        QCOMPARE(h->modeBrush().style(), Qt::BDiagPattern);
    }
}

// The first three maps scale themselves, so their limits are only starting values. Mode and status
// keep a fixed range from 0 to 3, and zeros count as data there, since 0 stands for Auto in the
// mode map.
void TestCdOperationForm::colorMaps_data()
{
    QTest::addColumn<QString>("object");
    QTest::addColumn<double>("minZ");
    QTest::addColumn<double>("maxZ");
    QTest::addColumn<bool>("autoScale");
    QTest::addColumn<bool>("ignoreZero");
    QTest::addColumn<QString>("xTitle");
    QTest::addColumn<QString>("zTitle");
    QTest::newRow("scanner") << "tarnColorMapScannerProfileHistory" << 40.0 << 50.0 << true << true
                             << "Databoxes (same orientation as scanner)"
                             << "Dry Weight (unfiltered profile from scanner)";
    QTest::newRow("mapped") << "tarnColorMapMappedProfileHistory" << 40.0 << 50.0 << true << true << "Actuator Zones"
                            << "Mapped Profile (mapped in CD + filtered in MD)";
    QTest::newRow("feedback") << "tarnColorMapActuatorFeedbackHistory" << 0.0 << 500.0 << true << false
                              << "Actuator Zones" << "Actuator Feedback Positionss";
    QTest::newRow("mode") << "tarnColorMapActuatorModeHistory" << 0.0 << 3.0 << false << false << "Actuator Zones"
                          << "Actuator Zone Mode (0=Auto 1=Remote 2=Manual 3=Local)";
    QTest::newRow("status") << "tarnColorMapActuatorStatusHistory" << 0.0 << 3.0 << false << false
                            << "Actuator Zones" << "Actuator Zone Status (Bit Array, meaning see tooltip)";
}

void TestCdOperationForm::colorMaps()
{
    QFETCH(QString, object);
    QFETCH(double, minZ);
    QFETCH(double, maxZ);
    QFETCH(bool, autoScale);
    QFETCH(bool, ignoreZero);
    QFETCH(QString, xTitle);
    QFETCH(QString, zTitle);
    // A window without a publisher gets no data, so the limits read below are the form's own, even
    // on maps with automatic scaling.
    QWidget* fresh = gui->openWindow(QStringLiteral("cdoperationgui"), QStringLiteral("unbound"));
    QVERIFY(fresh);
    auto* m = fresh->findChild<TarnColorMapWidget*>(object);
    QVERIFY(m);
    // The settings are read by property name. An unknown property gives an invalid value that
    // converts to 0 or false, so the checks that expect 300 or true also prove that the property
    // exists.
    QCOMPARE(m->property("historyDepth").toInt(), 300);
    QVERIFY(m->property("showColorMap").toBool());
    QVERIFY(!m->property("showContour").toBool());
    QCOMPARE(m->property("minimumZ").toDouble(), minZ);
    QCOMPARE(m->property("maximumZ").toDouble(), maxZ);
    QCOMPARE(m->property("autoScaleZ").toBool(), autoScale);
    QCOMPARE(m->property("ignoreZeroData").toBool(), ignoreZero);
    QCOMPARE(m->xAxisTitle(), xTitle);
    QCOMPARE(m->yAxisTitle(), QStringLiteral("Scans (newest scan at bottom)"));
    QCOMPARE(m->zAxisTitle(), zTitle);
    // The contour colour is checked on the three maps with automatic scaling only. They are the
    // same three that have check boxes for spline, contour and scaling.
    if (autoScale)
        QCOMPARE(m->property("contourColor").value<QColor>(), QColor(128, 128, 128));
    fresh->close();
    GuiHarness::flushDeferredDeletes();
}

// Builds ten rows, three for each of the three maps and one for the adaption plot. The starting
// states agree with colorMaps(), which expects contours off and automatic scaling on for these
// maps.
void TestCdOperationForm::checkBoxesDriveAndFollowTheirPlots_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("plot");
    QTest::addColumn<QString>("property");
    QTest::addColumn<bool>("initial");
    // The stem goes into both names, so "MappedProfile" pairs tarnColorMapMappedProfileHistory
    // with checkBoxMappedProfileHistory, to which the name of the setting is then added, as in
    // checkBoxMappedProfileHistoryShowContour.
    for (const char* stem : {"ScannerProfile", "MappedProfile", "ActuatorFeedback"}) {
        const QString map = QStringLiteral("tarnColorMap%1History").arg(stem);
        const QString box = QStringLiteral("checkBox%1History").arg(stem);
        QTest::newRow(qPrintable(box + "spline")) << box + "BiCubicSpline" << map << "biCubicSpline" << false;
        QTest::newRow(qPrintable(box + "contour")) << box + "ShowContour" << map << "showContour" << false;
        QTest::newRow(qPrintable(box + "auto-scale")) << box + "AutoScaleZ" << map << "autoScaleZ" << true;
    }
    QTest::newRow("adaption auto-scale") << "checkBoxAdaptionModelSensorDeltaAutoScaleY"
                                         << "tarnAnalogPlotModelSensorDelta"
                                         << "autoScaleY" << false;
}

// Uses a window of its own because it clicks boxes and changes plots, which would spoil the shared
// window for other tests. The plot is held as a plain QWidget and reached by property name, so the
// same code serves colour maps and the analog plot.
void TestCdOperationForm::checkBoxesDriveAndFollowTheirPlots()
{
    QFETCH(QString, box);
    QFETCH(QString, plot);
    QFETCH(QString, property);
    QFETCH(bool, initial);
    QWidget* fresh = gui->openWindow(QStringLiteral("cdoperationgui"), QStringLiteral("unbound"));
    QVERIFY(fresh);
    auto* check = fresh->findChild<QCheckBox*>(box);
    QWidget* target = fresh->findChild<QWidget*>(plot);
    QVERIFY(check && target);
    QCOMPARE(check->isChecked(), initial);
    // A click drives the plot ...
    const bool before = target->property(qPrintable(property)).toBool();
    // click() toggles the box and sends its signals before it returns, so the property can be read
    // on the very next line without waiting.
    check->click();
    QCOMPARE(target->property(qPrintable(property)).toBool(), check->isChecked());
    // Also proves that box and plot agreed before the click: with contours off in both, the click
    // has to leave the box checked. For autoScaleY this is not asked, and only the state after the
    // click must match.
    if (property != QLatin1String("autoScaleY"))
        QCOMPARE(check->isChecked(), !before);
    // ... and the plot's own change shows in the box.
    const bool now = check->isChecked();
    // setProperty returns true only for a property that the class declares. For an unknown name it
    // would just attach a dynamic one and return false, so the check also guards against a
    // misspelled name.
    QVERIFY(target->setProperty(qPrintable(property), !now));
    QCOMPARE(check->isChecked(), !now);
    // Sets the value back again, so that the box is seen to follow the plot in both directions, on
    // and off.
    QVERIFY(target->setProperty(qPrintable(property), now));
    QCOMPARE(check->isChecked(), now);
    fresh->close();
    GuiHarness::flushDeferredDeletes();
}

// Paths that begin with ":/" lie in Qt's resource system, so these files are found only if they
// were built into code that this process has loaded, not because they happen to be on disk.
void TestCdOperationForm::resources()
{
    QFile help(QStringLiteral(":/cdoperationgui/cdoperationgui.html"));
    QVERIFY(help.open(QIODevice::ReadOnly));
    const QByteArray page = help.readAll();
    QVERIFY(page.contains("Tarn CD Operation Plugin"));
    QVERIFY(page.contains("cdoperationgui.png"));
    // The help page only mentions the picture by name. Loading it separately shows that the file
    // is there and can be decoded, as a pixmap is null in either failure.
    QVERIFY(!QPixmap(QStringLiteral(":/cdoperationgui/cdoperationgui.png")).isNull());
    for (const QString& lang : kLanguages) {
        // A new translator for each language, and it is not installed in the application. Lookups
        // therefore answer from this one file only, and the texts of the open windows stay as they
        // are.
        QTranslator t;
        QVERIFY2(t.load(QStringLiteral(":/translations/cdoperationgui_") + lang + ".qm"), qPrintable(lang));
        const QString overview = t.translate("GenericWidget", "Overview");
        const QString paper = t.translate("GenericWidget", "Paper On Reel");
        if (lang == QLatin1String("de")) {
            QCOMPARE(overview, QStringLiteral("Übersicht"));
            QCOMPARE(paper, QStringLiteral("Papier am Roller"));
        }
        else if (lang == QLatin1String("fi")) {
            QCOMPARE(overview, QStringLiteral("Yleiskuva"));
            QCOMPARE(paper, QStringLiteral("Paperi rullaimella"));
        }
        else {
            // For the other eight languages the file has to load but contain no messages. Once one
            // of them gets real texts this check fails, and the language then needs a branch of
            // its own like German and Finnish.
            QVERIFY2(t.isEmpty(), qPrintable(lang));
        }
    }
}

// Supplies main() with an application object, which the widgets need before any of them is
// created. The include that follows brings in the meta-object code, as the class with Q_OBJECT is
// defined in this source file and not in a header.
QTEST_MAIN(TestCdOperationForm)
#include "tst_cdoperationform.moc"
