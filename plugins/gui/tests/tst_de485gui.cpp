// The DE actuator window against fake DE links (over TCP/IP and over a serial port): its form,
// which widgets each link connects, the bank-zone and link tables, the groups that follow the
// system's settings, what the operator's actions write, and that it writes nothing by itself.

#include "fakepublisher.h"
#include "forminspector.h"
#include "guiharness.h"
#include "showonly.h"
#include "windowtestutil.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QScrollArea>
#include <QTabWidget>
#include <QTableWidget>
#include <QTranslator>
#include <QtTest>

#include <limits>

using tarl::test::BoundWidget;
using tarl::test::FakeEntry;
using tarl::test::FakePublisher;
using tarl::test::FakeRequest;
using tarl::test::GuiHarness;
using windowtest::headers;
using windowtest::table;

namespace {

// Each entry needs a de485gui_<language>.qm embedded in the plug-in's resources, since resources()
// loads them one by one and fails on the first that is absent. An added language also has to
// follow the rule tested there: every one but "de" returns an empty text for "Lower Edges".
const QStringList kLanguages{"sv", "ru", "fi", "de", "en", "ms", "ko", "zh_CN", "zh_TW", "es_MX"};
// Written without a leading dot, so manifest() expects it unchanged and does not put the instance
// name in front as it does for ".NbrBanks", which becomes "de1.NbrBanks".
const QString kCustomerName = QStringLiteral("^.CustomerName");

// The order is the order of the tabs. tabsAndHeaders() uses one index for this list, kTitles and
// kHeaders, so a new page has to be inserted at the same position in all three; index 3, for
// instance, is tabPositions, "Positions" and the "Positions" header.
const QStringList kPages{"tabGeneralSettings", "tabAddressVersion", "tabActuatorScaling", "tabPositions",
                         "tabZoneModeStatus",  "tabSliceLip",       "tabDilutionVoltage"};
const QStringList kTitles{"General",     "Address/Version", "Scaling",         "Positions",
                          "Mode/Status", "Slice Lip",       "Dilution/Voltage"};
// Page header: object infix and title.
const QList<QPair<QString, QString>> kHeaders{{"General", "Tarn DE Actuator - General"},
                                              {"AddressVersion", "Tarn DE Actuator - Address/Version"},
                                              {"Scaling", "Tarn DE Actuator - Scaling"},
                                              {"Positions", "Tarn DE Actuator - Positions"},
                                              {"ModeStatus", "Tarn DE Actuator - Mode/Status"},
                                              {"SliceLip", "Tarn DE Actuator - Slice Lip"},
                                              {"Dilution", "Tarn DE Actuator -Dilution"}};

// Builds the header texts that a numbered table should show, counting from 1: numbered("bank #",
// 2) gives "bank #1" and "bank #2". With n = 0 the list is empty.
QStringList numbered(const QString& text, int n)
{
    QStringList out;
    for (int i = 1; i <= n; ++i)
        out << text + QString::number(i);
    return out;
}

// Reads the connection state from the tool tip: the prefix "*** " marks a widget that still waits
// for its publication, and a connected one names the publication in full. Both halves are needed,
// as a waiting widget's tip could contain the name too. An empty name is contained in every tip,
// so then the prefix alone decides.
bool connected(QWidget* w, const QString& full)
{
    return !w->toolTip().startsWith(QLatin1String("*** ")) && w->toolTip().contains(full);
}

// The bank-zone tables: object, publication, editable.
struct BankZone {
    // Object name in the form, also used as the name of the data row. It has to match the form
    // letter for letter, including spellings such as "DilutionActuatoLowerEdges".
    const char* object;
    // Relative publication name; the leading dot makes manifest() put the instance name in front.
    const char* name;
    // Expected value of the table's "tableEditable" property, which bankZoneSetup() compares.
    bool editable;
    // Object name of the tab page that must be an ancestor of the table; only manifest_data() uses
    // it.
    const char* page;
};
// The list feeds three data functions, manifest_data(), bankZoneSetup_data() and
// bankZoneShape_data(), so one line added here brings a table under all three tests. The widget
// total in manifest() has to be raised with it.
const BankZone kBankZone[] = {
    {"tarnTableActuatorAddressMapping", ".Actuator.Mapping", true, "tabAddressVersion"},
    {"tarnTableActuatorFirmwareVersion", ".Actuator.Versions", false, "tabAddressVersion"},
    {"tarnTableActuatorScalingSlopes", ".Actuator.Scaling.Slopes", true, "tabActuatorScaling"},
    {"tarnTableActuatorScalingOffsets", ".Actuator.Scaling.Offsets", true, "tabActuatorScaling"},
    {"tarnTableActuatorSetpointPositions", ".Actuator.Setpoints", true, "tabPositions"},
    {"tarnTableActuatorFeedbackPositions", ".Actuator.Feedbacks", false, "tabPositions"},
    {"tarnTableActuatorZoneMode", ".Actuator.ServiceMode", true, "tabZoneModeStatus"},
    {"tarnTableActuatorZoneStatus", ".Actuator.ZoneStatus", false, "tabZoneModeStatus"},
    {"tarnTableActuatorPositionSlopes", ".Actuator.Position.Slope", true, "tabSliceLip"},
    {"tarnTableActuatorPositionOffsets", ".Actuator.Position.Offset", true, "tabSliceLip"},
    {"tarnTableActuatorADCOffsets", ".Actuator.ADCOffset", true, "tabSliceLip"},
    {"tarnTableDilutionActuatoLowerEdges", ".Actuator.LowerEdges", true, "tabDilutionVoltage"},
    {"tarnTableDilutionActuatorUpperEdges", ".Actuator.UpperEdges", true, "tabDilutionVoltage"},
    {"tarnTableDilutionActuatorADCVoltage", ".Actuator.ADCReading", false, "tabDilutionVoltage"},
};

} // namespace

// Qt Test runs the private slots in the order of their declaration, and most of them share one
// window, one fake link and the publications held there. A test that changes a shared value, the
// page or the language therefore puts back what the later ones start from, or sets what it needs
// itself. Tests that need another link, an unbound form or an unload open a window under an
// instance name of their own.
class TestDe485Gui : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void manifest_data();
    void manifest();
    void tabsAndHeaders();
    void generalLabels_data();
    void generalLabels();
    void bankZoneSetup_data();
    void bankZoneSetup();
    void resources();
    void connectedPerLink_data();
    void connectedPerLink();
    void bankZoneShape_data();
    void bankZoneShape();
    void linkTables();
    void visibility_data();
    void visibility();
    void zoneStatusTexts_data();
    void zoneStatusTexts();
    void serviceModeCellsWrite_data();
    void serviceModeCellsWrite();
    void oneShotBoxesWriteTrue_data();
    void oneShotBoxesWriteTrue();
    void zoneFieldsTakeFourCharacters();
    void zoneFieldShowsAWiderValueWhole_data();
    void zoneFieldShowsAWiderValueWhole();
    void languageChangeKeepsSelection();
    void showsWithoutWriting();
    void closingUnloadsOnce();
    void entryTypedAtUnloadIsSent_data();
    void entryTypedAtUnloadIsSent();
    void backWithNoZones();
    void bankZoneTablesFollowAnotherShape();
    void entryTypedAcrossALanguageChange_data();
    void entryTypedAcrossALanguageChange();
    void setpointTypedWhileTheLinkMovesOtherZones_data();
    void setpointTypedWhileTheLinkMovesOtherZones();
    void entryTypedWhileTheLinkIsAway_data();
    void entryTypedWhileTheLinkIsAway();
    void zoneTypedWhileTheLinkClearsTheLastCommand();

private:
    // Stands in a plain private section, not among the slots, so that Qt Test does not take it for
    // a test function.
    QWidget* openWith(const QString& instance, const QString& file, FakePublisher** fake);
    // Created in initTestCase() and deleted in cleanupTestCase(); windows and fake links are
    // obtained through it.
    GuiHarness* gui = nullptr;
    // The window of instance "de1" that the tests share. It is not deleted by this class directly.
    QWidget* window = nullptr;
    // The fake link behind the shared window, filled in by openWith(). Tests publish values
    // through it as the link would and read from it the requests that the window has sent.
    FakePublisher* fake = nullptr;
};

// Opens the shared window against the TCP/IP link. If a check fails here, Qt Test skips the test
// functions, so none of them has to test window or fake for null.
void TestDe485Gui::initTestCase()
{
    gui = new GuiHarness;
    window = openWith(QStringLiteral("de1"), QStringLiteral("de485gui-tcpip.fake"), &fake);
    QVERIFY(window);
    // The focus and keyboard checks depend on an active window. Tests that type activate it again,
    // because others open further windows in between.
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window));
}

// Runs even when initTestCase() has failed; deleting a null harness does nothing, so no test of
// the pointer is needed.
void TestDe485Gui::cleanupTestCase()
{
    delete gui;
}

// Fixes the plug-in name and passes the rest on. The fake link is handed back through the last
// argument, while the window is the return value, which callers check for null before using it.
QWidget* TestDe485Gui::openWith(const QString& instance, const QString& file, FakePublisher** publisher)
{
    return windowtest::openWith(*gui, QStringLiteral("de485gui"), instance, file, publisher);
}

// Yields one row per bound widget: its object name, widget class, publication and page. An empty
// page, as given for the customer name labels, tells manifest() to leave out the check of the
// page.
void TestDe485Gui::manifest_data()
{
    QTest::addColumn<QString>("object");
    QTest::addColumn<QString>("className");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("page");
    const char* le = "TarnLineEditWidget";
    const char* cb = "TarnCheckBoxWidget";
    const char* tw = "TarnTableWidget";
    const char* gb = "TarnGroupBoxWidget";
    struct Row {
        const char *object, *cls, *name, *page;
    };
    // Several widgets may share one publication: .System.Type drives the combo box and two group
    // boxes, and .MinimalProtocolOnly drives a check box and three group boxes. The rows are
    // therefore named after the object, which is unique, and not after the publication.
    const Row rows[] = {
        {"tarnComboBoxSystemType", "TarnComboBoxWidget", ".System.Type", "tabGeneralSettings"},
        {"tarnLineEditNbrBanks", le, ".NbrBanks", "tabGeneralSettings"},
        {"tarnLineEditNbrZones", le, ".NbrZones", "tabGeneralSettings"},
        {"tarnLineEditActuatorNbrZones", le, ".Actuator.NbrZones", "tabGeneralSettings"},
        {"tarnLineEditWidgetSystemNbrLinks", le, ".System.NbrLinks", "tabGeneralSettings"},
        {"tarnTableActuatorLinkSettings", tw, ".Link.Settings", "tabGeneralSettings"},
        {"tarnTableActuatorLinkStatus", tw, ".Link.Connected", "tabGeneralSettings"},
        {"tarnLineEditLinkHeartBeat", le, ".Link.HeartBeat", "tabGeneralSettings"},
        {"tarnLineEditSetpointDeltaMax", le, ".Setpoint.DeltaMax", "tabGeneralSettings"},
        {"tarnLineEditSetpointDeadband", le, ".Setpoint.Deadband", "tabGeneralSettings"},
        {"tarnLineEditSetpointRetriesMax", le, ".Setpoint.RetriesMax", "tabGeneralSettings"},
        {"tarnLineEditWidgetStatusTimeoutsMax", le, ".Status.TimeoutsMax", "tabGeneralSettings"},
        {"tarnLineEditSystemPollCycle", le, ".System.PollCycle", "tabGeneralSettings"},
        {"tarnCheckBoxActuatorDisplayInVolts", cb, ".Actuator.DisplayInVolts", "tabGeneralSettings"},
        {"tarnCheckBoxJoinBanksToOne", cb, ".JoinBanksToOne", "tabGeneralSettings"},
        {"tarnCheckBoxMinimalProtocolOnly", cb, ".MinimalProtocolOnly", "tabGeneralSettings"},
        {"tarnCheckBoxSimulationEnable", cb, ".Simulation.Enable", "tabGeneralSettings"},
        {"tarnGroupBoxActuatorFirmwareVersionHeader", gb, ".MinimalProtocolOnly", "tabAddressVersion"},
        {"tarnGroupBoxActuatorFirmwareVersion", gb, ".MinimalProtocolOnly", "tabAddressVersion"},
        {"tarnGroupBoxSliceLip", gb, ".System.Type", "tabSliceLip"},
        {"tarnLineEditSliceLipZoneSelection", le, ".Actuator.ZoneSelection", "tabSliceLip"},
        {"tarnCheckBoxSetSlopeAndOffset", cb, ".Actuator.SetSlopeOffset", "tabSliceLip"},
        {"tarnCheckBoxSetAutoZeroADCOffset", cb, ".Actuator.StartCalibration", "tabSliceLip"},
        {"tarnCheckBoxManualZeroADCOffset", cb, ".Actuator.SetManualADCOffset", "tabSliceLip"},
        {"tarnGroupBoxDilution", gb, ".System.Type", "tabDilutionVoltage"},
        {"tarnLineEditDilutionZoneSelection", le, ".Actuator.ZoneSelection", "tabDilutionVoltage"},
        {"tarnGroupBoxDilutionBankSelection", gb, ".NbrBanks", "tabDilutionVoltage"},
        {"tarnLineEditDilutionBankSelection", le, ".Actuator.BankSelection", "tabDilutionVoltage"},
        {"tarnCheckBoxStartAutomaticCalibration", cb, ".Actuator.StartCalibration", "tabDilutionVoltage"},
        {"tarnGroupBoxDilutionActuatorEdges", gb, ".MinimalProtocolOnly", "tabDilutionVoltage"},
    };
    // The three loops together give 30 rows from this list, 14 from kBankZone and 7 from kHeaders,
    // which is the total of 51 that manifest() expects in the form.
    for (const Row& r : rows)
        QTest::newRow(r.object) << r.object << r.cls << r.name << r.page;
    for (const BankZone& b : kBankZone)
        QTest::newRow(b.object) << b.object << tw << b.name << b.page;
    for (const auto& h : kHeaders)
        QTest::newRow(qPrintable(h.first)) << "tarnLabel" + h.first + "CustomerName"
                                           << "TarnLabelWidget" << kCustomerName << QString();
}

// Compares one row with what inspectForm() finds in the shared window. The size is checked in
// every row too, so a bound widget that was added to the form without a row here makes the test
// fail, although no row would name it.
void TestDe485Gui::manifest()
{
    QFETCH(QString, object);
    QFETCH(QString, className);
    QFETCH(QString, name);
    QFETCH(QString, page);
    const QList<BoundWidget> widgets = tarl::test::inspectForm(window);
    // 30 listed widgets, 14 bank-zone tables and 7 customer name labels. The number changes with
    // any bound widget added or removed.
    QCOMPARE(widgets.size(), 51);
    const auto it = std::find_if(widgets.begin(), widgets.end(),
                                 [&](const BoundWidget& b) { return b.objectName == object; });
    QVERIFY(it != widgets.end());
    QCOMPARE(it->className, className);
    // Relative names get the instance name in front; the customer name stays as it is.
    const QString full = name.startsWith('.') ? "de1" + name : name;
    // The widget asks for exactly one publication and is bound to the same one, at element 0. A
    // second name in either list fails, because whole lists are compared.
    QCOMPARE(it->names, QStringList{full});
    QCOMPARE(it->boundNames, QStringList{full});
    QCOMPARE(it->index, 0);
    // Being found in the window is not enough: a widget moved to another tab keeps its name and
    // binding, and only the ancestor check notices it.
    if (!page.isEmpty()) {
        QWidget* p = window->findChild<QWidget*>(page);
        QVERIFY(p);
        QVERIFY(p->isAncestorOf(it->widget));
    }
    if (className == "TarnGroupBoxWidget") {
        // The value at which a group reacts. Slice lip has 1 and dilution 0, matching the system
        // types. The groups bound to .MinimalProtocolOnly are not in the map and fall to the
        // default "0", so they show while the setting is false.
        const QMap<QString, QString> values{{"tarnGroupBoxSliceLip", "1"},
                                            {"tarnGroupBoxDilution", "0"},
                                            {"tarnGroupBoxDilutionBankSelection", "1"}};
        QCOMPARE(it->widget->property("values").toString(), values.value(object, "0"));
        // The bank selection group is the one with the inverted sense: its value is "1", so it is
        // hidden for a single bank and shown for any other number, as the rows of
        // visibility_data() expect for 1 and 2 banks.
        QCOMPARE(it->widget->property("inverted").toBool(), object == "tarnGroupBoxDilutionBankSelection");
        QVERIFY(qobject_cast<QGroupBox*>(it->widget)->isFlat());
    }
}

// Checks the fixed parts of the form: tabs, page headers, combo box entries and check box texts.
// It runs before the tests that change pages or language, which the checks of the current tab and
// of the English texts rely on.
void TestDe485Gui::tabsAndHeaders()
{
    auto* tabs = window->findChild<QTabWidget*>(QStringLiteral("tabWidgetDE485"));
    QVERIFY(tabs);
    QCOMPARE(tabs->count(), kPages.size());
    for (int i = 0; i < kPages.size(); ++i) {
        QCOMPARE(tabs->widget(i)->objectName(), kPages.at(i));
        QCOMPARE(tabs->tabText(i), kTitles.at(i));
        // Every page header: the title left, the customer name right.
        const auto& h = kHeaders.at(i);
        // Header labels are named "label", infix, "HeaderTitle", as in labelGeneralHeaderTitle.
        // The dilution page breaks the pattern with labelDilutionHeader and needs its own case;
        // its customer name label does follow the common pattern.
        auto* title =
            tabs->widget(i)->findChild<QLabel*>(h.first == "Dilution" ? QStringLiteral("labelDilutionHeader")
                                                                      : "label" + h.first + "HeaderTitle");
        QVERIFY2(title, qPrintable(h.first));
        QCOMPARE(title->text(), h.second);
        QCOMPARE(title->font().pointSize(), 16);
        QVERIFY(title->font().bold());
        QCOMPARE(title->frameShape(), QFrame::Box);
        QCOMPARE(title->frameShadow(), QFrame::Raised);
        auto* customer = tabs->widget(i)->findChild<QLabel*>("tarnLabel" + h.first + "CustomerName");
        QVERIFY(customer);
        // The placeholder text of the form stays, because the label never receives a value.
        QCOMPARE(customer->text(), QStringLiteral("Customer Name"));
        QCOMPARE(customer->frameShape(), QFrame::Box);
        QVERIFY(customer->alignment() & Qt::AlignRight);
        // No plug-in publishes the customer name.
        QVERIFY(customer->toolTip().startsWith("*** "));
    }
    QCOMPARE(tabs->currentIndex(), 0);
    QVERIFY(tabs->font().bold());
    // The position in the list is the value of .System.Type: 0 is the dilution actuator and 3 the
    // scanner interface. An entry moved or inserted would make the box show and write another
    // type, hence the check of order, count and upper limit.
    auto* combo = window->findChild<QComboBox*>(QStringLiteral("tarnComboBoxSystemType"));
    const QStringList items{"dilution actuator", "slice lip actuator", "coater actuator",
                            "scanner interface"};
    QCOMPARE(combo->count(), items.size());
    for (int i = 0; i < items.size(); ++i)
        QCOMPARE(combo->itemText(i), items.at(i));
    QCOMPARE(combo->maxCount(), 4);
    QCOMPARE(combo->insertPolicy(), QComboBox::NoInsert);
    // One connecting object serves the whole form, and its prefix is the instance name that is put
    // before the relative publication names.
    QCOMPARE(window->findChildren<QWidget*>(QStringLiteral("tarnAutoConnect")).size(), 1);
    QCOMPARE(window->findChild<QWidget*>(QStringLiteral("tarnAutoConnect"))->property("prefix").toString(),
             QStringLiteral("de1"));
    QCOMPARE(window->contextMenuPolicy(), Qt::ActionsContextMenu);
    // Polled, since the complete title need not be there as soon as the window is; the macro runs
    // the event loop and gives up after 30000 ms.
    QTRY_VERIFY_WITH_TIMEOUT(window->windowTitle().startsWith("tarn-de485gui <de1> "), 30000);
    QVERIFY(!window->windowIcon().availableSizes().isEmpty());
    // The ampersand is part of the text and marks the shortcut letter. The box for the display in
    // volts has no text of its own: its caption is the separate label labelActuatorDisplayInVolts,
    // whose buddy it is.
    const QMap<QString, QString> checks{
        {"tarnCheckBoxJoinBanksToOne", "&Join all banks into one"},
        {"tarnCheckBoxMinimalProtocolOnly", "Minimal protocol only"},
        {"tarnCheckBoxSimulationEnable", "Simulation mode enable"},
        {"tarnCheckBoxSetSlopeAndOffset", "Set Slope+Offset"},
        {"tarnCheckBoxSetAutoZeroADCOffset", "Auto Zero ADC Offset"},
        {"tarnCheckBoxManualZeroADCOffset", "Set Manual ADC Offset"},
        {"tarnCheckBoxStartAutomaticCalibration", "Start Automatic Calibration"},
        {"tarnCheckBoxActuatorDisplayInVolts", ""}};
    for (auto c = checks.begin(); c != checks.end(); ++c)
        QCOMPARE(window->findChild<QCheckBox*>(c.key())->text(), c.value());
    // The heartbeat only shows what the link reports. The actual number of zones, though it stands
    // among the settings, can be edited.
    QVERIFY(window->findChild<QLineEdit*>(QStringLiteral("tarnLineEditLinkHeartBeat"))->isReadOnly());
    QVERIFY(!window->findChild<QLineEdit*>(QStringLiteral("tarnLineEditActuatorNbrZones"))->isReadOnly());
    QCOMPARE(window->findChild<QLabel*>(QStringLiteral("labelDilutionActuatoLowerEdgesTitle"))->text(),
             QStringLiteral("Lower Edges"));
}

// An empty buddy means that the label must have none. Each text with an ampersand names a buddy,
// because a QLabel treats the ampersand as a shortcut only when it has one to pass the focus to.
void TestDe485Gui::generalLabels_data()
{
    QTest::addColumn<QString>("object");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("buddy");
    QTest::newRow("type") << "labelDeSystemType"
                          << "DE system t&ype:"
                          << "tarnComboBoxSystemType";
    QTest::newRow("banks") << "labelNbrBanks"
                           << "Number of &banks:"
                           << "tarnLineEditNbrBanks";
    QTest::newRow("zones") << "labelNbrZones"
                           << "&Number of zones per bank:"
                           << "tarnLineEditNbrZones";
    QTest::newRow("actual") << "labelActuatorNbrZones"
                            << "Actual number of zones:"
                            << "";
    QTest::newRow("links") << "labelSystemNbrLinks"
                           << "Number of system links:"
                           << "";
    QTest::newRow("settings") << "labelActuatorLinkSettings"
                              << "Actuator link &settings:"
                              << "tarnTableActuatorLinkSettings";
    QTest::newRow("status") << "labelActuatorLinkStatus"
                            << "Actuator link status:"
                            << "";
    QTest::newRow("heartbeat") << "labelLinkHeartBeat"
                               << "Actuator link heartbeat:"
                               << "";
    QTest::newRow("delta") << "labelSetpointDeltaMax"
                           << "Setpoint delta max.:"
                           << "tarnLineEditSetpointDeltaMax";
    QTest::newRow("deadband") << "labelSetpointDeadband"
                              << "Setpoint deadband:"
                              << "tarnLineEditSetpointDeadband";
    QTest::newRow("retries") << "labelSetpointRetriesMax"
                             << "Setpoint retries max.:"
                             << "tarnLineEditSetpointRetriesMax";
    QTest::newRow("timeouts") << "labelStatusTimeoutsMax"
                              << "Status timeouts max.:"
                              << "";
    QTest::newRow("poll") << "labelActuatorPollCycle"
                          << "System &poll cycle time [ms]:"
                          << "tarnLineEditSystemPollCycle";
    QTest::newRow("volts") << "labelActuatorDisplayInVolts"
                           << "Actuator display in &volts:"
                           << "tarnCheckBoxActuatorDisplayInVolts";
}

// Checks one label for its text, font and buddy. The tab widget's font is bold and children
// inherit it, so the labels of this page need a font setting of their own to stay normal; that is
// why the weight is tested here.
void TestDe485Gui::generalLabels()
{
    QFETCH(QString, object);
    QFETCH(QString, text);
    QFETCH(QString, buddy);
    auto* l = window->findChild<QLabel*>(object);
    QVERIFY(l);
    QCOMPARE(l->text(), text);
    QVERIFY(!l->font().bold());
    // The two cases are kept apart so that an unwanted buddy fails as well as a missing or wrong
    // one.
    if (buddy.isEmpty())
        QVERIFY(!l->buddy());
    else
        QCOMPARE(l->buddy(), window->findChild<QWidget*>(buddy));
}

// Passes on only the object and whether it is editable; the other expectations are equal for all
// the tables or derived from the object name.
void TestDe485Gui::bankZoneSetup_data()
{
    QTest::addColumn<QString>("object");
    QTest::addColumn<bool>("editable");
    for (const BankZone& b : kBankZone)
        QTest::newRow(b.object) << b.object << b.editable;
}

// Looks at the tables as the form defines them, before any publication gives them a shape. The
// shared window cannot show this, since its tables take their rows and columns from the link.
void TestDe485Gui::bankZoneSetup()
{
    QFETCH(QString, object);
    QFETCH(bool, editable);
    // Static, so that the first row opens the window of instance "nolink" and the following rows
    // use it again. If opening failed the pointer stays null, and the next row tries once more.
    static QWidget* unbound = nullptr;
    if (!unbound)
        unbound = gui->openWindow(QStringLiteral("de485gui"), QStringLiteral("nolink"));
    QVERIFY(unbound);
    auto* t = unbound->findChild<QTableWidget*>(object);
    QVERIFY(t);
    // Without data there is a single row and a single column, and their headers carry no number.
    // Once bound, the same texts are followed by numbers, such as "zone #1".
    QCOMPARE(headers(t, Qt::Vertical), QStringList{"zone #"});
    QCOMPARE(headers(t, Qt::Horizontal), QStringList{"bank #"});
    // The publication has banks as rows and zones as columns. Swapped, zones run down the table
    // and banks across, which the cell positions used in the later tests depend on.
    QVERIFY(t->property("swapRowsAndColumns").toBool());
    QCOMPARE(t->property("tableEditable").toBool(), editable);
    QVERIFY(t->horizontalHeader()->stretchLastSection());
    QCOMPARE(t->verticalHeader()->defaultSectionSize(), 22);
    // The ADC table scrolls by itself; the others grow and their page scrolls.
    const bool adc = object == "tarnTableDilutionActuatorADCVoltage";
    QCOMPARE(t->verticalScrollBarPolicy() == Qt::ScrollBarAlwaysOff, !adc);
    QCOMPARE(t->alternatingRowColors(), !adc);
    // Confirms the premise of this test: the table is still waiting for its publication, so what
    // was compared above comes from the form.
    QVERIFY(t->toolTip().startsWith("*** "));
}

// Loads the embedded files directly, without the window. A resource path that no longer matches
// would otherwise go unnoticed, as a help text, an icon or a translation that is not found raises
// no error by itself.
void TestDe485Gui::resources()
{
    QFile help(QStringLiteral(":/de485gui/de485gui.html"));
    QVERIFY(help.open(QIODevice::ReadOnly));
    QVERIFY(help.readAll().contains("configure and monitor a DE link plug-in"));
    QVERIFY(!QImage(QStringLiteral(":/de485gui/de485gui.png")).isNull());
    for (const QString& lang : kLanguages) {
        // A new translator for each language, never installed in the application, so the texts of
        // the open windows do not change.
        QTranslator t;
        QVERIFY2(t.load(QStringLiteral(":/translations/de485gui_") + lang + ".qm"), qPrintable(lang));
        // QTranslator returns an empty string for a text it has no translation of, and that is how
        // a language file without entries is told from one that carries some.
        const QString lower = t.translate("GenericWidget", "Lower Edges");
        // Only German carries translations.
        QCOMPARE(lower.isEmpty(), lang != "de");
        if (lang == "de") {
            // The "#" has to stay at the end in German as well, because the number is put right
            // behind it: languageChangeKeepsSelection() expects "Zone #10".
            QCOMPARE(t.translate("GenericWidget", "Positions"), QStringLiteral("Positionen"));
            QVERIFY(t.translate("GenericWidget", "zone #").endsWith('#'));
            QVERIFY(t.translate("GenericWidget", "bank #").endsWith('#'));
        }
    }
}

// Lists the widgets that must stay waiting, not those that connect, so that a widget added to the
// form is expected to connect unless it is named here.
void TestDe485Gui::connectedPerLink_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QStringList>("waiting");
    // Objects that stay unconnected; everything else connects.
    QStringList headers;
    for (const auto& h : kHeaders)
        headers << "tarnLabel" + h.first + "CustomerName";
    // The TCP/IP link leaves only the 7 customer name labels waiting. The serial one adds 31
    // objects, so 13 of the 51 widgets connect there, among them the system type, the link
    // settings and the zone fields. A group box is listed together with the publication it
    // follows: without .NbrBanks the bank selection group waits as well.
    QTest::newRow("TCP/IP") << "de485gui-tcpip.fake" << headers;
    QTest::newRow("serial") << "de485gui-serial.fake"
                            << headers + QStringList{"tarnLineEditNbrBanks",
                                                     "tarnLineEditNbrZones",
                                                     "tarnLineEditActuatorNbrZones",
                                                     "tarnLineEditWidgetSystemNbrLinks",
                                                     "tarnTableActuatorLinkStatus",
                                                     "tarnLineEditLinkHeartBeat",
                                                     "tarnLineEditSetpointDeltaMax",
                                                     "tarnLineEditSetpointDeadband",
                                                     "tarnLineEditSetpointRetriesMax",
                                                     "tarnLineEditWidgetStatusTimeoutsMax",
                                                     "tarnLineEditSystemPollCycle",
                                                     "tarnCheckBoxActuatorDisplayInVolts",
                                                     "tarnCheckBoxJoinBanksToOne",
                                                     "tarnCheckBoxMinimalProtocolOnly",
                                                     "tarnCheckBoxSimulationEnable",
                                                     "tarnGroupBoxActuatorFirmwareVersionHeader",
                                                     "tarnGroupBoxActuatorFirmwareVersion",
                                                     "tarnTableActuatorAddressMapping",
                                                     "tarnTableActuatorScalingSlopes",
                                                     "tarnTableActuatorScalingOffsets",
                                                     "tarnTableActuatorZoneMode",
                                                     "tarnTableActuatorZoneStatus",
                                                     "tarnCheckBoxSetSlopeAndOffset",
                                                     "tarnCheckBoxManualZeroADCOffset",
                                                     "tarnTableActuatorPositionSlopes",
                                                     "tarnTableActuatorPositionOffsets",
                                                     "tarnTableActuatorADCOffsets",
                                                     "tarnGroupBoxDilutionBankSelection",
                                                     "tarnLineEditDilutionBankSelection",
                                                     "tarnGroupBoxDilutionActuatorEdges",
                                                     "tarnTableDilutionActuatorADCVoltage"};
}

// Opens a window of its own for each row, because the shared one is tied to the TCP/IP table.
// Widgets are judged by their tool tip: those in the waiting list by the prefix, the others by
// connected(), which is polled since connections may come in later.
void TestDe485Gui::connectedPerLink()
{
    QFETCH(QString, file);
    QFETCH(QStringList, waiting);
    // Counts over the rows and gives the instances link1 and link2, so that neither row meets the
    // publications of the other or those of de1.
    static int n = 0;
    const QString instance = QStringLiteral("link%1").arg(++n);
    FakePublisher* publisher = nullptr;
    QWidget* w = openWith(instance, file, &publisher);
    QVERIFY(w);
    for (const BoundWidget& b : tarl::test::inspectForm(w)) {
        if (waiting.contains(b.objectName))
            QVERIFY2(b.widget->toolTip().startsWith("*** "), qPrintable(b.objectName));
        else
            QTRY_VERIFY2_WITH_TIMEOUT(connected(b.widget, b.boundNames.value(0)),
                                      qPrintable(b.objectName + ": " + b.widget->toolTip()), 30000);
    }
    // Without the minimal-protocol setting (serial link) the groups keep their first state: shown.
    QVERIFY(!w->findChild<QWidget*>(QStringLiteral("tarnGroupBoxDilutionActuatorEdges"))->isHidden());
    // Holds for both rows by different ways: the TCP/IP link reports two banks and the full
    // protocol, whereas the serial link publishes neither, and the group is left as it was at the
    // start.
    QVERIFY(!w->findChild<QWidget*>(QStringLiteral("tarnGroupBoxDilutionBankSelection"))->isHidden());
    // Opening and connecting the form must not send anything, whichever publications the link
    // offers.
    QCOMPARE(publisher->requests().size(), 0);
    w->close();
}

// One row for each bank-zone table, as they all take the same shape from the link.
void TestDe485Gui::bankZoneShape_data()
{
    QTest::addColumn<QString>("object");
    for (const BankZone& b : kBankZone)
        QTest::newRow(b.object) << b.object;
}

// The link holds 2 banks of 10 zones. With rows and columns swapped this becomes ten rows headed
// "zone #1" to "zone #10" and two columns headed "bank #1" and "bank #2". The first comparison is
// polled until the shape has arrived.
void TestDe485Gui::bankZoneShape()
{
    QFETCH(QString, object);
    auto* t = window->findChild<QTableWidget*>(object);
    QVERIFY(t);
    QTRY_COMPARE_WITH_TIMEOUT(headers(t, Qt::Vertical), numbered("zone #", 10), 30000);
    QCOMPARE(headers(t, Qt::Horizontal), numbered("bank #", 2));
}

// Both tables hold one line per link, so there are 3 rows and a single column, whose header would
// say nothing and is hidden. Settings may be edited while the status is for reading only.
void TestDe485Gui::linkTables()
{
    auto* settings = window->findChild<QTableWidget*>(QStringLiteral("tarnTableActuatorLinkSettings"));
    auto* status = window->findChild<QTableWidget*>(QStringLiteral("tarnTableActuatorLinkStatus"));
    for (QTableWidget* t : {settings, status}) {
        QTRY_COMPARE_WITH_TIMEOUT(headers(t, Qt::Vertical), numbered("link #", 3), 30000);
        QCOMPARE(t->columnCount(), 1);
        QVERIFY(t->horizontalHeader()->isHidden());
        QCOMPARE(t->maximumHeight(), 42);
        QVERIFY(t->property("swapRowsAndColumns").toBool());
    }
    QVERIFY(settings->property("tableEditable").toBool());
    QVERIFY(!status->property("tableEditable").toBool());
    // Row 1 is the second link, as rows count from 0. The status cells show words in place of the
    // raw values, and different words for the first link and the other two, so a text that is the
    // same for every state would fail.
    QCOMPARE(settings->item(1, 0)->text(), QStringLiteral("127.0.0.1:4002"));
    QCOMPARE(status->item(0, 0)->text(), QStringLiteral("disconnected"));
    QCOMPARE(status->item(1, 0)->text(), QStringLiteral("connected"));
    QCOMPARE(status->item(2, 0)->text(), QStringLiteral("connected"));
}

// Every row names the groups that must show and those that must be hidden at that value. Types 2
// and 3 belong to neither group, so both are hidden and the list of shown ones is empty.
void TestDe485Gui::visibility_data()
{
    QTest::addColumn<QString>("publication");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QStringList>("shown");
    QTest::addColumn<QStringList>("hidden");
    const QString slice = QStringLiteral("tarnGroupBoxSliceLip");
    const QString dilution = QStringLiteral("tarnGroupBoxDilution");
    QTest::newRow("type 0: dilution")
        << ".System.Type" << QVariant(0) << QStringList{dilution} << QStringList{slice};
    QTest::newRow("type 1: slice lip")
        << ".System.Type" << QVariant(1) << QStringList{slice} << QStringList{dilution};
    QTest::newRow("type 2: coater") << ".System.Type" << QVariant(2) << QStringList{}
                                    << QStringList{slice, dilution};
    QTest::newRow("type 3: scanner interface")
        << ".System.Type" << QVariant(3) << QStringList{} << QStringList{slice, dilution};
    const QString bank = QStringLiteral("tarnGroupBoxDilutionBankSelection");
    QTest::newRow("1 bank: no bank field")
        << ".NbrBanks" << QVariant(1) << QStringList{} << QStringList{bank};
    QTest::newRow("2 banks: bank field") << ".NbrBanks" << QVariant(2) << QStringList{bank} << QStringList{};
    const QStringList versions{"tarnGroupBoxActuatorFirmwareVersionHeader",
                               "tarnGroupBoxActuatorFirmwareVersion", "tarnGroupBoxDilutionActuatorEdges"};
    QTest::newRow("full protocol: versions and edges")
        << ".MinimalProtocolOnly" << QVariant(false) << versions << QStringList{};
    QTest::newRow("minimal protocol: neither")
        << ".MinimalProtocolOnly" << QVariant(true) << QStringList{} << versions;
}

// Publishes one value, checks the groups, then takes the publication away and checks that nothing
// has moved. Visibility is read with isHidden(), which tells the state of the group itself;
// isVisible() would be false for any group on a page that is not the current one.
void TestDe485Gui::visibility()
{
    QFETCH(QString, publication);
    QFETCH(QVariant, value);
    QFETCH(QStringList, shown);
    QFETCH(QStringList, hidden);
    // Settling before the clearing lets requests still under way arrive first, so that the count
    // further down belongs to this row alone.
    fake->settle();
    fake->clearRequests();
    fake->publishValues(publication, {value});
    fake->settle();
    for (const QString& o : shown)
        QTRY_VERIFY2_WITH_TIMEOUT(!window->findChild<QWidget*>(o)->isHidden(), qPrintable(o), 30000);
    for (const QString& o : hidden)
        QTRY_VERIFY2_WITH_TIMEOUT(window->findChild<QWidget*>(o)->isHidden(), qPrintable(o), 30000);
    // The ADC table lies outside the dilution group.
    QVERIFY(!window->findChild<QWidget*>(QStringLiteral("tarnTableDilutionActuatorADCVoltage"))->isHidden());
    QCOMPARE(fake->requests().size(), 0);
    // The link goes away: every group keeps the visibility of the last value, once the going has
    // reached the window (the heartbeat published after it has arrived).
    static int beat = 9000;
    // The counter is static, so each of the 8 rows sends a heartbeat not seen before, 9001 up to
    // 9008. With a fixed number the field would already show it from the row before, and the wait
    // would end too early.
    ++beat;
    // The order matters: the heartbeat is published after the withdrawal, so once its number
    // stands in the field the withdrawal has been handled as well.
    fake->withdraw(publication);
    fake->publishValues(QStringLiteral(".Link.HeartBeat"), {beat});
    fake->settle();
    auto* heartbeat = window->findChild<QLineEdit*>(QStringLiteral("tarnLineEditLinkHeartBeat"));
    QTRY_COMPARE_WITH_TIMEOUT(heartbeat->text(), QString::number(beat), 30000);
    // Read once and not polled: nothing is expected to change, and the wait for the heartbeat has
    // already shown that the window is up to date.
    for (const QString& o : shown)
        QVERIFY2(!window->findChild<QWidget*>(o)->isHidden(), qPrintable(o));
    for (const QString& o : hidden)
        QVERIFY2(window->findChild<QWidget*>(o)->isHidden(), qPrintable(o));
    // The publication was withdrawn above and is added again from the table file, because the
    // following rows and tests use the same link and need it there.
    for (const FakeEntry& e : table(QStringLiteral("de485gui.fake")))
        if (e.name == publication)
            fake->addEntry(e);
    // Back to the table's values: a slice lip system of two banks, full protocol.
    fake->publishValues(QStringLiteral(".System.Type"), {1});
    // Two banks keep the bank selection group shown, which is the state the window had before the
    // test.
    fake->publishValues(QStringLiteral(".NbrBanks"), {2});
    fake->publishValues(QStringLiteral(".MinimalProtocolOnly"), {false});
    fake->settle();
}

// The value is a set of bits: 1 gives DISABLED, 2 FAILED and 4 POSERROR, joined by " & " from the
// lowest bit up. So 6 = 2 + 4 reads "FAILED & POSERROR", and 7 shows all three. Only a real 0
// reads "OK"; a null variant converts to 0 as well, and so needs a row of its own that expects an
// empty text.
void TestDe485Gui::zoneStatusTexts_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("text");
    QTest::newRow("0") << QVariant(0) << "OK";
    QTest::newRow("1") << QVariant(1) << "DISABLED";
    QTest::newRow("2") << QVariant(2) << "FAILED";
    QTest::newRow("4") << QVariant(4) << "POSERROR";
    QTest::newRow("6") << QVariant(6) << "FAILED & POSERROR";
    QTest::newRow("3") << QVariant(3) << "DISABLED & FAILED";
    QTest::newRow("7") << QVariant(7) << "DISABLED & FAILED & POSERROR";
    // A zone whose status was never read (or a NULL kept) has reported nothing, least of all OK.
    QTest::newRow("never read") << QVariant(QVariant::Int) << "";
}

// Publishes one element and reads the text of its cell. Elements count through the zones of a bank
// first: 13 = 1 * 10 + 3 is bank index 1 and zone index 3, which in the swapped table is row 3,
// column 1.
void TestDe485Gui::zoneStatusTexts()
{
    QFETCH(QVariant, value);
    QFETCH(QString, text);
    auto* t = window->findChild<QTableWidget*>(QStringLiteral("tarnTableActuatorZoneStatus"));
    QTRY_COMPARE_WITH_TIMEOUT(t->rowCount(), 10, 30000);
    // Zone 4 of bank 2: element 13.
    fake->publishValues(QStringLiteral(".Actuator.ZoneStatus"), {value}, 13);
    fake->settle();
    QTRY_COMPARE_WITH_TIMEOUT(t->item(3, 1)->text(), text, 30000);
    // The status comes from the link alone, so the cell must not open an editor, not even after a
    // new value has been set in it.
    QVERIFY(!(t->item(3, 1)->flags() & Qt::ItemIsEditable));
}

// Each row picks the mode that the cell does not have at the start, since choosing the present one
// would change nothing and send nothing. The two elements lie in different banks, so that a mix-up
// of row and column shows.
void TestDe485Gui::serviceModeCellsWrite_data()
{
    QTest::addColumn<int>("element");
    QTest::addColumn<int>("picked");
    // The table's values: zones 1 to 5 of bank 1 DISABLED, the others ENABLED.
    QTest::newRow("zone 2 of bank 1 ENABLED writes 0") << 1 << 0;
    QTest::newRow("zone 7 of bank 2 DISABLED writes 1") << 16 << 1;
}

// Picks a mode as the operator would and checks the one request that follows, then lets the link
// publish a mode and checks that this causes no request.
void TestDe485Gui::serviceModeCellsWrite()
{
    QFETCH(int, element);
    QFETCH(int, picked);
    auto* t = window->findChild<QTableWidget*>(QStringLiteral("tarnTableActuatorZoneMode"));
    QTRY_COMPARE_WITH_TIMEOUT(t->rowCount(), 10, 30000);
    // The remainder is the zone and the quotient the bank: element 16 is found at row 6, column 1,
    // which is zone 7 of bank 2. The 10 is the number of zones per bank of this link.
    auto* combo = qobject_cast<QComboBox*>(t->cellWidget(element % 10, element / 10));
    QVERIFY(combo);
    QCOMPARE(combo->count(), 2);
    QCOMPARE(combo->itemText(0), QStringLiteral("ENABLED"));
    QCOMPARE(combo->itemText(1), QStringLiteral("DISABLED"));
    // Index and value are the same here, 0 for ENABLED and 1 for DISABLED, so 1 - picked is the
    // other mode. This proves that the pick below is a real change.
    QCOMPARE(combo->currentIndex(), 1 - picked);
    fake->settle();
    fake->clearRequests();
    combo->setCurrentIndex(picked);
    fake->settle();
    const QList<FakeRequest> r = fake->requests();
    QCOMPARE(r.size(), 1);
    QCOMPARE(r.at(0).name, QStringLiteral("de1.Actuator.ServiceMode"));
    // The request names the single element and carries one value. Sending the whole table would
    // overwrite the modes of other zones with what this window happens to show.
    QCOMPARE(r.at(0).index, element);
    QCOMPARE(r.at(0).values.size(), 1);
    QCOMPARE(r.at(0).values.at(0).toInt(), picked);
    // The link's answer sets the cell without writing again.
    fake->clearRequests();
    // Publishes the opposite of the pick, so that the cell visibly has to change: after picking 0
    // the link sends true and the box returns to index 1. That also restores the mode the zone had
    // before the row.
    fake->publishValues(QStringLiteral(".Actuator.ServiceMode"), {picked == 0 ? true : false}, element);
    fake->settle();
    QTRY_COMPARE_WITH_TIMEOUT(combo->currentIndex(), 1 - picked, 30000);
    QCOMPARE(fake->requests().size(), 0);
}

// Two boxes on different pages share .Actuator.StartCalibration. Each has a row, as each has to
// send the command by itself.
void TestDe485Gui::oneShotBoxesWriteTrue_data()
{
    QTest::addColumn<QString>("object");
    QTest::addColumn<QString>("publication");
    QTest::newRow("set slope and offset") << "tarnCheckBoxSetSlopeAndOffset"
                                          << ".Actuator.SetSlopeOffset";
    QTest::newRow("auto zero") << "tarnCheckBoxSetAutoZeroADCOffset"
                               << ".Actuator.StartCalibration";
    QTest::newRow("manual offset") << "tarnCheckBoxManualZeroADCOffset"
                                   << ".Actuator.SetManualADCOffset";
    QTest::newRow("calibration") << "tarnCheckBoxStartAutomaticCalibration"
                                 << ".Actuator.StartCalibration";
}

// Runs a command through its whole course: the click sends true once, the box stays ticked, and it
// is cleared by the link's false and not by the window.
void TestDe485Gui::oneShotBoxesWriteTrue()
{
    QFETCH(QString, object);
    QFETCH(QString, publication);
    auto* box = window->findChild<QCheckBox*>(object);
    QVERIFY(box);
    // Each row has to start from an unticked box, or the click would untick it and send false. The
    // false published at the end of the previous row takes care of this, also for the two boxes
    // that share a publication.
    QVERIFY(!box->isChecked());
    fake->settle();
    fake->clearRequests();
    box->click();
    fake->settle();
    const QList<FakeRequest> r = fake->requests();
    QCOMPARE(r.size(), 1);
    QCOMPARE(r.at(0).name, "de1" + publication);
    QCOMPARE(r.at(0).values, QVariantList{true});
    // The link clears the command when it takes it up: the box clears itself.
    QTRY_VERIFY_WITH_TIMEOUT(box->isChecked(), 30000);
    fake->publishValues(publication, {false});
    fake->settle();
    QTRY_VERIFY_WITH_TIMEOUT(!box->isChecked(), 30000);
}

// The limit belongs to the zone fields alone. The bank field keeps 32767, the default of
// QLineEdit, and has only its width restricted.
void TestDe485Gui::zoneFieldsTakeFourCharacters()
{
    for (const char* o : {"tarnLineEditSliceLipZoneSelection", "tarnLineEditDilutionZoneSelection"}) {
        auto* e = window->findChild<QLineEdit*>(o);
        QCOMPARE(e->maxLength(), 4);
        QCOMPARE(e->maximumWidth(), 50);
    }
    auto* bank = window->findChild<QLineEdit*>(QStringLiteral("tarnLineEditDilutionBankSelection"));
    QCOMPARE(bank->maxLength(), 32767);
    QCOMPARE(bank->maximumWidth(), 50);
}

// Both values are five characters wide, one more than may be typed: 12345 by its digits and -1000
// by its sign.
void TestDe485Gui::zoneFieldShowsAWiderValueWhole_data()
{
    QTest::addColumn<QString>("object");
    QTest::addColumn<int>("zone");
    QTest::newRow("slice lip, 12345") << "tarnLineEditSliceLipZoneSelection" << 12345;
    QTest::newRow("dilution, -1000") << "tarnLineEditDilutionZoneSelection" << -1000;
}

// First shows a wide value and passes through the field without typing, then lets the value become
// short and checks that typing is limited again. QLineEdit cuts any text to its maximum length,
// also one set by the program, so with a fixed limit of 4 the value 12345 would appear as "1234"
// and could be sent back in that form.
void TestDe485Gui::zoneFieldShowsAWiderValueWhole()
{
    // Four characters are what the operator types; a zone set by another client may be wider.
    QFETCH(QString, object);
    QFETCH(int, zone);
    auto* e = window->findChild<QLineEdit*>(object);
    QVERIFY(e);
    auto* tabs = window->findChild<QTabWidget*>(QStringLiteral("tabWidgetDE485"));
    // Looks up the page that holds the field, since a widget on a page that is not shown cannot
    // take the focus.
    for (int i = 0; i < tabs->count(); ++i)
        if (tabs->widget(i)->isAncestorOf(e))
            tabs->setCurrentIndex(i);
    // The system type has to fit the field: 1 shows the slice lip group and 0 the dilution group.
    // In the wrong type the field would be hidden and never get the focus.
    fake->publishValues(QStringLiteral(".System.Type"), {object.contains("SliceLip") ? 1 : 0});
    fake->publishValues(QStringLiteral(".Actuator.ZoneSelection"), {zone});
    fake->settle();
    fake->clearRequests();
    QTRY_COMPARE_WITH_TIMEOUT(e->text(), QString::number(zone), 30000);
    // Passing through the field writes nothing.
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window));
    e->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY_WITH_TIMEOUT(e->hasFocus(), 30000);
    // Losing the focus is the moment at which a line edit finishes its entry, so a field that
    // writes without having been edited would be caught here.
    e->clearFocus();
    fake->settle();
    QCOMPARE(fake->requests().size(), 0);
    // The link clears the selection; the field takes four characters again.
    fake->publishValues(QStringLiteral(".Actuator.ZoneSelection"), {0});
    fake->settle();
    QTRY_COMPARE_WITH_TIMEOUT(e->text(), QStringLiteral("0"), 30000);
    // The limit is back as soon as a short value is shown, without the window being opened again.
    QCOMPARE(e->maxLength(), 4);
    e->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY_WITH_TIMEOUT(e->hasFocus(), 30000);
    e->selectAll();
    // Five keys are sent and the fifth is dropped by the field, so that 1234 is the number written
    // on Return.
    QTest::keyClicks(e, QStringLiteral("12345"));
    QCOMPARE(e->text(), QStringLiteral("1234"));
    QTest::keyClick(e, Qt::Key_Return);
    fake->settle();
    QCOMPARE(fake->requests().size(), 1);
    QCOMPARE(fake->requests().at(0).values, QVariantList{1234});
    // Clears the selection and returns to the slice lip type, then empties the list of requests
    // for the next test.
    fake->publishValues(QStringLiteral(".Actuator.ZoneSelection"), {0});
    fake->publishValues(QStringLiteral(".System.Type"), {1});
    fake->settle();
    fake->clearRequests();
}

// New texts for the combo box entries must neither move the selection nor be taken for a choice of
// the operator. Type 2 is used because an index that falls back to 0 or is lost would not go
// unnoticed, as it could with the first entry.
void TestDe485Gui::languageChangeKeepsSelection()
{
    auto* combo = window->findChild<QComboBox*>(QStringLiteral("tarnComboBoxSystemType"));
    auto* tabs = window->findChild<QTabWidget*>(QStringLiteral("tabWidgetDE485"));
    auto* status = window->findChild<QTableWidget*>(QStringLiteral("tarnTableActuatorLinkStatus"));
    fake->publishValues(QStringLiteral(".System.Type"), {2});
    fake->settle();
    QTRY_COMPARE_WITH_TIMEOUT(combo->currentIndex(), 2, 30000);
    fake->clearRequests();
    gui->changeLanguage(QStringLiteral("de"));
    fake->settle();
    // Still four entries: the texts are replaced, not added to the old ones, which would give
    // eight.
    QCOMPARE(combo->count(), 4);
    QCOMPARE(combo->currentIndex(), 2);
    QCOMPARE(tabs->tabText(3), QStringLiteral("Positionen"));
    // Cell texts made from values have to be translated as well, not only the labels and tabs of
    // the form.
    QCOMPARE(status->item(1, 0)->text(), QStringLiteral("verbunden"));
    auto* zones = window->findChild<QTableWidget*>(QStringLiteral("tarnTableActuatorSetpointPositions"));
    // Item 9 is the tenth zone. Its number is put behind the translated text, so the header
    // changes without losing its number.
    QCOMPARE(zones->verticalHeaderItem(9)->text(), QStringLiteral("Zone #10"));
    // The customer name is no text of the form's translations.
    QCOMPARE(window->findChild<QLabel*>(QStringLiteral("tarnLabelGeneralCustomerName"))->text(),
             QStringLiteral("Customer Name"));
    // Back to English, both to test the return and because the following tests compare English
    // texts.
    gui->changeLanguage(QStringLiteral("en"));
    fake->settle();
    QCOMPARE(combo->count(), 4);
    QCOMPARE(combo->currentIndex(), 2);
    QCOMPARE(combo->itemText(0), QStringLiteral("dilution actuator"));
    QCOMPARE(combo->itemText(3), QStringLiteral("scanner interface"));
    QCOMPARE(tabs->tabText(3), QStringLiteral("Positions"));
    QCOMPARE(zones->verticalHeaderItem(9)->text(), QStringLiteral("zone #10"));
    QCOMPARE(fake->requests().size(), 0);
    fake->publishValues(QStringLiteral(".System.Type"), {1});
    fake->settle();
}

// Leaves the work to the shared check, which gets the values of the table file and an instance of
// its own. The single unbound publication and the seven labels that wait for it are given as the
// expected exceptions; anything else left waiting fails.
void TestDe485Gui::showsWithoutWriting()
{
    const tarl::test::ShowOnlyResult r = tarl::test::checkShowsWithoutWriting(
        *gui, QStringLiteral("de485gui"), QStringLiteral("inv"), table("de485gui.fake"));
    // No plug-in publishes the customer name: its labels are the only ones left waiting.
    QStringList headers;
    for (const auto& h : kHeaders)
        headers << "tarnLabel" + h.first + "CustomerName";
    tarl::test::compareShowOnly(r, QStringList{kCustomerName}, headers);
    // Guards against an empty pass: had the check gone through hardly any rounds, finding no
    // request would prove nothing.
    QVERIFY(r.rounds > 5);
}

void TestDe485Gui::closingUnloadsOnce()
{
    windowtest::compareClosingUnloadsOnce(*gui, QStringLiteral("de485gui"));
}


// A link that comes back with no zones (or the link table with no lines): the tables show
// "???" in their one cell, and the zone mode table no combo box with an old zone's mode.
void TestDe485Gui::backWithNoZones()
{
    auto* modes = window->findChild<QTableWidget*>(QStringLiteral("tarnTableActuatorZoneMode"));
    auto* setpoints = window->findChild<QTableWidget*>(QStringLiteral("tarnTableActuatorSetpointPositions"));
    QTRY_COMPARE_WITH_TIMEOUT(modes->rowCount(), 10, 30000);
    QVERIFY(qobject_cast<QComboBox*>(modes->cellWidget(0, 0)));
    // A copy by value, taken before the entries are replaced, so the original shapes and values
    // are still at hand for the end of the test.
    const QList<FakeEntry> held = fake->table();
    fake->settle();
    fake->clearRequests();
    // Each entry keeps the type it had, Bool for the modes and Double for the setpoints, and
    // differs only in having neither rows nor columns. With another type the test would be about a
    // changed type and not about an empty table.
    for (const char* name : {".Actuator.ServiceMode", ".Actuator.Setpoints"}) {
        FakeEntry none;
        none.name = QLatin1String(name);
        none.type = QString(name).contains("Mode") ? QVariant::Bool : QVariant::Double;
        none.rows = 0;
        none.columns = 0;
        fake->addEntry(none);
    }
    fake->settle();
    QTRY_COMPARE_WITH_TIMEOUT(setpoints->item(0, 0)->text(), QStringLiteral("???"), 30000);
    QTRY_COMPARE_WITH_TIMEOUT(modes->rowCount(), 1, 30000);
    QCOMPARE(modes->columnCount(), 1);
    QVERIFY(!modes->cellWidget(0, 0));
    QCOMPARE(modes->item(0, 0)->text(), QStringLiteral("???"));
    QCOMPARE(fake->requests().size(), 0);
    // Back with its zones: one combo box per zone again.
    for (const FakeEntry& e : held)
        if (e.name.endsWith(QLatin1String(".Actuator.ServiceMode"))
            || e.name.endsWith(QLatin1String(".Actuator.Setpoints")))
            fake->addEntry(e);
    fake->settle();
    QTRY_COMPARE_WITH_TIMEOUT(modes->rowCount(), 10, 30000);
    // Row 9, column 1 is the last zone of the last bank; a combo box there shows that the table
    // was filled again to its end.
    QVERIFY(qobject_cast<QComboBox*>(modes->cellWidget(9, 1)));
    QCOMPARE(fake->requests().size(), 0);
}

// What the operator has typed but not yet committed when the window's plug-in is unloaded (from
// the manager or by closing the window) is written before the window goes.
void TestDe485Gui::entryTypedAtUnloadIsSent_data()
{
    // The column "written" holds a whole request in one string, name@element=value. The test takes
    // the name and the text to type from it and compares the request with it, so
    // ".System.PollCycle@0=750" means typing 750 and expecting element 0 to be written.
    QTest::addColumn<QString>("object");
    QTest::addColumn<QString>("page");
    QTest::addColumn<bool>("byClose");
    QTest::addColumn<QString>("written");
    QTest::addColumn<bool>("sent"); // an entry of another type than the publication's is not sent
    // The bank-zone and link tables are swapped: cell (1, 0) is zone 2 of bank 1 (element 1),
    // or link 2.
    QTest::newRow("poll cycle, manager") << "tarnLineEditSystemPollCycle"
                                         << "tabGeneralSettings" << false << ".System.PollCycle@0=750" << true;
    QTest::newRow("zone field, closed") << "tarnLineEditSliceLipZoneSelection"
                                        << "tabSliceLip" << true << ".Actuator.ZoneSelection@0=999" << true;
    QTest::newRow("link cell, manager") << "tarnTableActuatorLinkSettings"
                                        << "tabGeneralSettings" << false << ".Link.Settings@1=10.0.0.9:4002" << true;
    QTest::newRow("mapping cell, closed") << "tarnTableActuatorAddressMapping"
                                          << "tabAddressVersion" << true << ".Actuator.Mapping@1=A07:1" << true;
    QTest::newRow("slope cell, manager") << "tarnTableActuatorScalingSlopes"
                                         << "tabActuatorScaling" << false << ".Actuator.Scaling.Slopes@1=1.25" << true;
    // The three last rows type something the publication's type cannot take: 1e400 is larger than
    // any double, "nan" is no zone number and "x1" no number at all. They expect an empty list of
    // requests.
    QTest::newRow("poll cycle beyond a double") << "tarnLineEditSystemPollCycle"
                                                << "tabGeneralSettings" << false << ".System.PollCycle@0=1e400"
                                                << false;
    QTest::newRow("zone field not a number") << "tarnLineEditSliceLipZoneSelection"
                                             << "tabSliceLip" << true << ".Actuator.ZoneSelection@0=nan" << false;
    QTest::newRow("slope cell not a number") << "tarnTableActuatorScalingSlopes"
                                             << "tabActuatorScaling" << true << ".Actuator.Scaling.Slopes@1=x1"
                                             << false;
}

// Types into a line edit or a table cell, leaves the entry open, and unloads the window. What
// reached the link is then compared as a complete list, so a second or a foreign request fails as
// well as a missing one.
void TestDe485Gui::entryTypedAtUnloadIsSent()
{
    QFETCH(QString, object);
    QFETCH(QString, page);
    QFETCH(bool, byClose);
    QFETCH(QString, written);
    QFETCH(bool, sent);
    // Every row destroys its window, so each gets a link and an instance of its own, leaving1 and
    // onwards.
    static int n = 0;
    const QString instance = QStringLiteral("leaving%1").arg(++n);
    FakePublisher* publisher = gui->startFakePublisher(instance, table(QStringLiteral("de485gui-tcpip.fake")));
    // Loaded through the harness and not by openWith(), because unloading from the manager needs
    // the plug-in pointer.
    tarl::PluginInterface* plugin = gui->loadWindowPlugin(QStringLiteral("de485gui"), instance);
    QVERIFY(plugin);
    // A guarded pointer: it turns null when the window is destroyed, which the last line of the
    // test waits for.
    QPointer<QWidget> w = gui->window(plugin);
    QVERIFY(w);
    QVERIFY(gui->waitBound(w));
    publisher->settle();
    w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w));
    // The page has to be in front before the editor can take the focus; the focus is what makes
    // the entry an open one.
    w->findChild<QTabWidget*>(QStringLiteral("tabWidgetDE485"))->setCurrentWidget(w->findChild<QWidget*>(page));
    QLineEdit* editor = nullptr;
    // The object name decides the way: if a table has it, the editor is the QLineEdit that
    // editItem() creates inside the viewport, otherwise the object itself is the field.
    if (auto* t = w->findChild<QTableWidget*>(object)) {
        QTRY_VERIFY_WITH_TIMEOUT(t->rowCount() >= 2 && t->item(1, 0), 30000);
        t->setCurrentCell(1, 0);
        t->editItem(t->item(1, 0));
        editor = t->viewport()->findChild<QLineEdit*>();
    }
    else {
        editor = w->findChild<QLineEdit*>(object);
        QVERIFY(editor);
        // The part before "@" is the relative name, so for the first row the field has to be
        // connected to "leaving1.System.PollCycle" before anything is typed.
        QTRY_VERIFY_WITH_TIMEOUT(connected(editor, instance + written.section(QLatin1Char('@'), 0, 0)), 30000);
        editor->setFocus(Qt::OtherFocusReason);
    }
    QVERIFY(editor);
    QTRY_VERIFY_WITH_TIMEOUT(editor->hasFocus(), 30000);
    editor->selectAll();
    QTest::keyClicks(editor, written.section(QLatin1Char('='), 1));
    // Cleared right before the window goes, so the list holds what the unload has caused.
    publisher->clearRequests();
    if (byClose)
        w->close();
    else
        gui->unloadFromManager(plugin);
    publisher->settle();
    QStringList requests;
    for (const FakeRequest& r : publisher->requests())
        requests << r.name.mid(instance.size()) + QLatin1Char('@') + QString::number(r.index) + QLatin1Char('=') +
                        r.values.value(0).toString();
    QCOMPARE(requests, sent ? QStringList{written} : QStringList());
    // Objects given to deleteLater() exist until their deletion is processed, so this is done
    // before the pointer is expected to be null.
    GuiHarness::flushDeferredDeletes();
    QTRY_VERIFY_WITH_TIMEOUT(w.isNull(), 30000);
}

// The link publishes new setpoints of neighbouring zones and a feedback that is no number while the
// operator is typing a setpoint: the typed entry stays, the neighbours show the link's values, and
// on Return exactly the typed zone is written, once, with the typed value.
void TestDe485Gui::setpointTypedWhileTheLinkMovesOtherZones_data()
{
    // Tells whether the link also publishes a value for the element that is being typed.
    QTest::addColumn<bool>("sameZone");
    QTest::newRow("neighbours only") << false;
    // Another station sets the very zone being typed: the operator's entry is still the one sent.
    QTest::newRow("the typed zone too") << true;
}

// Keeps a cell editor open while new values arrive for both tables on the page. Updating the cells
// must not close the editor or take its focus, and committing it must not carry along any other
// cell.
void TestDe485Gui::setpointTypedWhileTheLinkMovesOtherZones()
{
    QFETCH(bool, sameZone);
    auto* tabs = window->findChild<QTabWidget*>(QStringLiteral("tabWidgetDE485"));
    tabs->setCurrentWidget(window->findChild<QWidget*>(QStringLiteral("tabPositions")));
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window));
    auto* t = window->findChild<QTableWidget*>(QStringLiteral("tarnTableActuatorSetpointPositions"));
    auto* f = window->findChild<QTableWidget*>(QStringLiteral("tarnTableActuatorFeedbackPositions"));
    QVERIFY(t && f);
    QTRY_VERIFY_WITH_TIMEOUT(t->rowCount() == 10 && t->item(2, 0) && f->rowCount() == 10 && f->item(1, 0), 30000);
    // The lists are read before anything is published, so that the whole tables can be put back at
    // the end.
    const QVariantList setpoints = fake->stored(QStringLiteral(".Actuator.Setpoints"));
    const QVariantList feedbacks = fake->stored(QStringLiteral(".Actuator.Feedbacks"));
    fake->settle();
    fake->clearRequests();
    // Zone 2 of bank 1 is element 1.
    t->setCurrentCell(1, 0);
    t->editItem(t->item(1, 0));
    auto* editor = t->viewport()->findChild<QLineEdit*>();
    QVERIFY(editor);
    QTRY_VERIFY_WITH_TIMEOUT(editor->hasFocus(), 30000);
    editor->selectAll();
    QTest::keyClicks(editor, QStringLiteral("4321"));

    // Elements 0 and 2 lie directly above and below the edited cell, and 12 is zone 3 of bank 2.
    // The 1e300 and the not-a-number feedback make the tables handle extreme values while the
    // editor is open.
    fake->publishValues(QStringLiteral(".Actuator.Setpoints"), {111.0}, 0);
    fake->publishValues(QStringLiteral(".Actuator.Setpoints"), {333.0}, 2);
    if (sameZone)
        fake->publishValues(QStringLiteral(".Actuator.Setpoints"), {222.0}, 1);
    fake->publishValues(QStringLiteral(".Actuator.Setpoints"), {1e300}, 12);
    fake->publishValues(QStringLiteral(".Actuator.Feedbacks"), {std::numeric_limits<double>::quiet_NaN()}, 1);
    fake->settle();
    // The new texts of the neighbours prove that the updates have reached the table; only then
    // does it mean something that the editor still holds 4321.
    QTRY_COMPARE_WITH_TIMEOUT(t->item(0, 0)->text(), QStringLiteral("111"), 30000);
    QTRY_COMPARE_WITH_TIMEOUT(t->item(2, 0)->text(), QStringLiteral("333"), 30000);
    QCOMPARE(fake->requests().size(), 0);
    QVERIFY(editor->hasFocus());
    QCOMPARE(editor->text(), QStringLiteral("4321"));

    QTest::keyClick(editor, Qt::Key_Return);
    fake->settle();
    const QList<FakeRequest> r = fake->requests();
    QCOMPARE(r.size(), 1);
    QCOMPARE(r.at(0).name, QStringLiteral("de1.Actuator.Setpoints"));
    // Only element 1 is written, and with 4321 even in the row where the link has set the zone to
    // 222 in the meantime.
    QCOMPARE(r.at(0).index, 1);
    QCOMPARE(r.at(0).values, QVariantList{4321.0});
    // The neighbours keep the link's values, not the ones shown when the edit began.
    QCOMPARE(t->item(0, 0)->text(), QStringLiteral("111"));
    QCOMPARE(t->item(2, 0)->text(), QStringLiteral("333"));

    fake->publishValues(QStringLiteral(".Actuator.Setpoints"), setpoints);
    fake->publishValues(QStringLiteral(".Actuator.Feedbacks"), feedbacks);
    fake->settle();
    // Waits until the edited cell shows its former value again, so the next test does not meet an
    // update still on its way.
    QTRY_COMPARE_WITH_TIMEOUT(t->item(1, 0)->text(), setpoints.at(1).toString(), 30000);
    tabs->setCurrentIndex(0);
}

// The column "written" holds the value in the type of the publication: a double for slopes and
// offsets, a string for the address, so the comparison notices a number sent as text.
void TestDe485Gui::entryTypedWhileTheLinkIsAway_data()
{
    QTest::addColumn<QString>("object");
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QVariant>("written");
    QTest::newRow("scaling slope") << "tarnTableActuatorScalingSlopes" << "tabActuatorScaling"
                                   << ".Actuator.Scaling.Slopes" << "2.5" << QVariant(2.5);
    QTest::newRow("scaling offset") << "tarnTableActuatorScalingOffsets" << "tabActuatorScaling"
                                    << ".Actuator.Scaling.Offsets" << "-7" << QVariant(-7.0);
    QTest::newRow("address") << "tarnTableActuatorAddressMapping" << "tabAddressVersion"
                             << ".Actuator.Mapping" << "B07:2" << QVariant(QStringLiteral("B07:2"));
}

// The link goes down while the operator types into a cell: the entry completed while it is away
// is not taken (the cell shows its held value again) and nothing is written, not even once the
// link is back; typed again after the return, the entry is written once to the zone typed.
void TestDe485Gui::entryTypedWhileTheLinkIsAway()
{
    QFETCH(QString, object);
    QFETCH(QString, page);
    QFETCH(QString, name);
    QFETCH(QString, typed);
    QFETCH(QVariant, written);
    auto* tabs = window->findChild<QTabWidget*>(QStringLiteral("tabWidgetDE485"));
    tabs->setCurrentWidget(window->findChild<QWidget*>(page));
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window));
    auto* t = window->findChild<QTableWidget*>(object);
    QVERIFY(t);
    QTRY_VERIFY_WITH_TIMEOUT(t->rowCount() == 10 && t->columnCount() == 2 && t->item(3, 1), 30000);
    // Kept whole from before the withdrawal: it serves to bring the publication back with its old
    // values, and once more at the end to undo the entry written by the test. Names are compared
    // by their end, so an instance name in front does no harm.
    FakeEntry held;
    for (const FakeEntry& e : fake->table())
        if (e.name.endsWith(name))
            held = e;
    QVERIFY(!held.name.isEmpty());
    const QString shown = t->item(3, 1)->text();
    fake->settle();
    fake->clearRequests();
    // Both attempts share these steps, so that they differ in one thing only: with linkAway the
    // publication is withdrawn after the typing and before Return, while the editor is still open.
    const auto typeInto = [&](bool linkAway) {
        t->setCurrentCell(3, 1);
        t->editItem(t->item(3, 1));
        QPointer<QLineEdit> editor;
        QTRY_VERIFY_WITH_TIMEOUT((editor = t->viewport()->findChild<QLineEdit*>()) && editor->hasFocus(), 30000);
        editor->selectAll();
        QTest::keyClicks(editor, typed);
        if (linkAway) {
            fake->withdraw(held.name);
            fake->settle();
        }
        QTest::keyClick(editor, Qt::Key_Return);
        fake->settle();
    };
    // The first attempt completes with the link gone. Nothing is sent and the cell goes back to
    // the text read before.
    typeInto(true);
    QCOMPARE(fake->requests().size(), 0);
    QTRY_COMPARE_WITH_TIMEOUT(t->item(3, 1)->text(), shown, 30000);
    fake->addEntry(held);
    fake->settle();
    // After the return both the shape and the old text are awaited before the requests are
    // counted, so a refused entry that was sent late would be seen.
    QTRY_COMPARE_WITH_TIMEOUT(t->rowCount(), 10, 30000);
    QTRY_COMPARE_WITH_TIMEOUT(t->item(3, 1)->text(), shown, 30000);
    QCOMPARE(fake->requests().size(), 0);

    // Zone 4 of bank 2 is element 13.
    typeInto(false);
    const QList<FakeRequest> r = fake->requests();
    QCOMPARE(r.size(), 1);
    QCOMPARE(r.at(0).name, "de1" + name);
    // Cell (3, 1) is 1 * 10 + 3 = 13, with ten zones to a bank.
    QCOMPARE(r.at(0).index, 13);
    QCOMPARE(r.at(0).values, QVariantList{written});
    fake->addEntry(held);
    fake->settle();
    tabs->setCurrentIndex(0);
}

// The operator ticks an operation, then types the next zone while the link takes the first one up
// and clears the command and the selection: the box clears itself, the zone being typed stays as
// typed, and on Return that zone is written once.
void TestDe485Gui::zoneTypedWhileTheLinkClearsTheLastCommand()
{
    auto* tabs = window->findChild<QTabWidget*>(QStringLiteral("tabWidgetDE485"));
    // The slice lip group shows only for type 1, and the box and the zone field used here lie in
    // it; without it they could not be focused or seen.
    fake->publishValues(QStringLiteral(".System.Type"), {1});
    fake->settle();
    tabs->setCurrentWidget(window->findChild<QWidget*>(QStringLiteral("tabSliceLip")));
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window));
    auto* zone = window->findChild<QLineEdit*>(QStringLiteral("tarnLineEditSliceLipZoneSelection"));
    auto* box = window->findChild<QCheckBox*>(QStringLiteral("tarnCheckBoxSetSlopeAndOffset"));
    QVERIFY(zone && box);
    QTRY_VERIFY_WITH_TIMEOUT(box->isVisible(), 30000);
    // A selection other than 0 is needed at the start, so that the 0 published later is a real
    // change the field might react to.
    fake->publishValues(QStringLiteral(".Actuator.ZoneSelection"), {3});
    fake->settle();
    QTRY_COMPARE_WITH_TIMEOUT(zone->text(), QStringLiteral("3"), 30000);
    fake->clearRequests();
    box->click();
    fake->settle();
    QCOMPARE(fake->requests().size(), 1);
    QCOMPARE(fake->requests().at(0).name, QStringLiteral("de1.Actuator.SetSlopeOffset"));

    // Drops the request for the operation, so the next count covers the typed zone alone.
    fake->clearRequests();
    zone->setFocus(Qt::OtherFocusReason);
    QTRY_VERIFY_WITH_TIMEOUT(zone->hasFocus(), 30000);
    zone->selectAll();
    QTest::keyClicks(zone, QStringLiteral("999"));
    // The link takes the operation up.
    fake->publishValues(QStringLiteral(".Actuator.SetSlopeOffset"), {false});
    fake->publishValues(QStringLiteral(".Actuator.ZoneSelection"), {0});
    fake->settle();
    QTRY_VERIFY_WITH_TIMEOUT(!box->isChecked(), 30000);
    // The 0 from the link must not replace the text being typed, nor may its arrival cause the
    // unfinished 999 to be sent.
    QCOMPARE(zone->text(), QStringLiteral("999"));
    QCOMPARE(fake->requests().size(), 0);
    QTest::keyClick(zone, Qt::Key_Return);
    fake->settle();
    const QList<FakeRequest> r = fake->requests();
    QCOMPARE(r.size(), 1);
    QCOMPARE(r.at(0).name, QStringLiteral("de1.Actuator.ZoneSelection"));
    QCOMPARE(r.at(0).values.value(0).toInt(), 999);
    // The link's own value goes back to 0, so no selection is left over from this test.
    fake->publishValues(QStringLiteral(".Actuator.ZoneSelection"), {0});
    fake->settle();
    tabs->setCurrentIndex(0);
}

// The class is declared in this source file, so the code that moc generates for it is included
// here. It needs only the declaration of the class, which is why members may be defined further
// down.
QTEST_MAIN(TestDe485Gui)
#include "tst_de485gui.moc"

// The link comes back with other numbers of banks and zones: the bank-zone tables take the new
// shape and numbering, one zone-mode combo box per zone, and an edit of the last zone of the
// last bank writes that element, not one clamped into the former shape.
void TestDe485Gui::bankZoneTablesFollowAnotherShape()
{
    auto* modes = window->findChild<QTableWidget*>(QStringLiteral("tarnTableActuatorZoneMode"));
    auto* setpoints = window->findChild<QTableWidget*>(QStringLiteral("tarnTableActuatorSetpointPositions"));
    QTRY_COMPARE_WITH_TIMEOUT(modes->rowCount(), 10, 30000);
    const QList<FakeEntry> held = fake->table();
    // The first two shapes differ from the present one in both directions, fewer zones with more
    // banks and the reverse; the last is the original shape. The last elements are 11, 29 and 19.
    const QList<QPair<int, int>> shapes{{3, 4}, {1, 30}, {2, 10}}; // banks, zones of a bank
    for (const auto& shape : shapes) {
        const int banks = shape.first;
        const int zones = shape.second;
        const int last = banks * zones - 1;
        fake->settle();
        fake->clearRequests();
        for (const char* name : {".Actuator.ServiceMode", ".Actuator.Setpoints"}) {
            const bool mode = QByteArray(name).contains("Mode");
            // Banks go into the rows of the entry and zones into its columns; the table swaps
            // them. For {3, 4} the entry is 3 by 4, while the table has 4 rows and 3 columns.
            FakeEntry e{QLatin1String(name), mode ? QVariant::Bool : QVariant::Double, banks, zones, {}};
            // Each setpoint is its own element number, so the text of a cell tells which element
            // it shows. All modes are false, which gives index 0 in every combo box.
            for (int i = 0; i <= last; ++i)
                e.values << (mode ? QVariant(false) : QVariant(double(i)));
            fake->addEntry(e);
        }
        fake->settle();
        QTRY_COMPARE_WITH_TIMEOUT(setpoints->rowCount(), zones, 30000);
        QTRY_COMPARE_WITH_TIMEOUT(modes->rowCount(), zones, 30000);
        QCOMPARE(setpoints->columnCount(), banks);
        QCOMPARE(modes->columnCount(), banks);
        QCOMPARE(headers(setpoints, Qt::Horizontal), numbered("bank #", banks));
        QCOMPARE(headers(setpoints, Qt::Vertical), numbered("zone #", zones));
        // For 3 banks of 4 zones the last cell is (3, 2) and has to read 11. Calculated with the
        // former 10 zones per bank it would be another element.
        QTRY_COMPARE_WITH_TIMEOUT(setpoints->item(zones - 1, banks - 1)->text(), QString::number(last), 30000);
        auto* lastMode = qobject_cast<QComboBox*>(modes->cellWidget(zones - 1, banks - 1));
        QVERIFY(lastMode);
        QTRY_COMPARE_WITH_TIMEOUT(lastMode->currentIndex(), 0, 30000);
        // Neither the new shape nor the filling of new combo boxes may count as an edit.
        QCOMPARE(fake->requests().size(), 0);

        setpoints->setCurrentCell(zones - 1, banks - 1);
        // Setting the text of the item stands for an edit here, without opening an editor, and
        // results in a request just like one.
        setpoints->item(zones - 1, banks - 1)->setText(QStringLiteral("777"));
        lastMode->setCurrentIndex(1);
        fake->settle();
        const QList<FakeRequest> r = fake->requests();
        // One request for each of the two edits, in the order in which they were made. Both name
        // the last element, 29 for the shape of 1 bank and 30 zones.
        QCOMPARE(r.size(), 2);
        QCOMPARE(r.at(0).name, QStringLiteral("de1.Actuator.Setpoints"));
        QCOMPARE(r.at(0).index, last);
        QCOMPARE(r.at(0).values, QVariantList{777.0});
        QCOMPARE(r.at(1).name, QStringLiteral("de1.Actuator.ServiceMode"));
        QCOMPARE(r.at(1).index, last);
        QCOMPARE(r.at(1).values.value(0).toInt(), 1);
    }
    // Restores the values too; the shape has already returned with the last round, but the
    // setpoints there were element numbers.
    for (const FakeEntry& e : held)
        if (e.name.endsWith(QLatin1String(".Actuator.ServiceMode")) || e.name.endsWith(QLatin1String(".Actuator.Setpoints")))
            fake->addEntry(e);
    fake->settle();
    QTRY_COMPARE_WITH_TIMEOUT(modes->rowCount(), 10, 30000);
}

// One line edit and one table cell, as the two keep an open entry in different ways. "written" has
// the form name@element=value, as in entryTypedAtUnloadIsSent_data().
void TestDe485Gui::entryTypedAcrossALanguageChange_data()
{
    QTest::addColumn<QString>("object");
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("written");
    // The bank-zone tables are swapped: cell (1, 0) is zone 2 of bank 1 (element 1).
    QTest::newRow("number of zones") << "tarnLineEditNbrZones" << "tabGeneralSettings" << ".NbrZones@0=12";
    QTest::newRow("setpoint cell") << "tarnTableActuatorSetpointPositions" << "tabPositions"
                                   << ".Actuator.Setpoints@1=345";
}

// The language changes while the operator is typing: the texts of the form are set again, the
// entry stays as typed, nothing is written by the change, and the entry is sent when completed.
void TestDe485Gui::entryTypedAcrossALanguageChange()
{
    QFETCH(QString, object);
    QFETCH(QString, page);
    QFETCH(QString, written);
    auto* tabs = window->findChild<QTabWidget*>(QStringLiteral("tabWidgetDE485"));
    tabs->setCurrentWidget(window->findChild<QWidget*>(page));
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window));
    fake->settle();
    fake->clearRequests();
    const QString typed = written.section(QLatin1Char('='), 1);
    QLineEdit* editor = nullptr;
    // An object that is a table is edited in cell (1, 0) through the editor created for it; any
    // other is taken as the line edit itself.
    if (auto* t = window->findChild<QTableWidget*>(object)) {
        QTRY_VERIFY_WITH_TIMEOUT(t->rowCount() >= 2 && t->item(1, 0), 30000);
        t->setCurrentCell(1, 0);
        t->editItem(t->item(1, 0));
        editor = t->viewport()->findChild<QLineEdit*>();
    }
    else {
        editor = window->findChild<QLineEdit*>(object);
        QVERIFY(editor);
        editor->setFocus(Qt::OtherFocusReason);
    }
    QVERIFY(editor);
    QTRY_VERIFY_WITH_TIMEOUT(editor->hasFocus(), 30000);
    editor->selectAll();
    QTest::keyClicks(editor, typed);
    // German first and English last, so the entry goes through two changes and the window ends in
    // the language the other tests expect.
    for (const char* language : {"de", "en"}) {
        gui->changeLanguage(QLatin1String(language));
        fake->settle();
        QCOMPARE(fake->requests().size(), 0);
        // The focus is checked as well as the text, because losing it would complete the entry and
        // send it before the operator is done.
        QVERIFY(editor->hasFocus());
        QCOMPARE(editor->text(), typed);
    }
    QTest::keyClick(editor, Qt::Key_Return);
    fake->settle();
    QStringList requests;
    // The first three characters are the instance name "de1"; without them the request can be
    // compared with the row, for example ".NbrZones@0=12".
    for (const FakeRequest& r : fake->requests())
        requests << r.name.mid(3) + QLatin1Char('@') + QString::number(r.index) + QLatin1Char('=') +
                        r.values.value(0).toString();
    QCOMPARE(requests, QStringList{written});
    tabs->setCurrentIndex(0);
}
