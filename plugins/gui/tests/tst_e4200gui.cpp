// The MOXA E4200 window against fake drivers: its form, which widgets each kind of driver
// connects, the shapes its tables take, what the operator's actions write, and that it writes
// nothing by itself.

#include "fakepublisher.h"
#include "forminspector.h"
#include "guiharness.h"
#include "showonly.h"
#include "windowtestutil.h"
#include "chartmouse.h"
#include "tarnhistogramwidget.h"

#include <qwt_plot_canvas.h>

#include <QComboBox>
#include <QFile>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTabWidget>
#include <QTableWidget>
#include <QTranslator>
#include <QtTest>

#include <cmath>
#include <limits>

using tarl::test::BoundWidget;
using tarl::test::FakeEntry;
using tarl::test::FakePublisher;
using tarl::test::FakeRequest;
using tarl::test::GuiHarness;
using windowtest::headers;
using windowtest::table;

namespace {

// The suffixes of the window's translation catalogues. resources() puts each behind
// ":/translations/e4200gui_", so "zh_CN" loads ":/translations/e4200gui_zh_CN.qm", and a language
// added here needs a compiled catalogue of that name among the resources.
const QStringList kLanguages{"sv", "ru", "fi", "de", "en", "ms", "ko", "zh_CN", "zh_TW", "es_MX"};

// The part of a help link before its anchor. manifest() appends the row's anchor, which gives
// "e4200gui/e4200gui.html#E4200GeneralSettings" for the general page; a row with an empty anchor
// expects an empty link, not this bare prefix.
const QString kHelp = QStringLiteral("e4200gui/e4200gui.html#");

// Gives one text per row, so the result has as many entries as the table has rows. A cell without
// an item yields an empty string instead of a crash, and a comparison with the expected list then
// points at the row that is wrong.
QStringList column(QTableWidget* t, int c)
{
    QStringList out;
    for (int r = 0; r < t->rowCount(); ++r)
        out << (t->item(r, c) ? t->item(r, c)->text() : QString());
    return out;
}

// Reads element i of the chart's first series, so zone 4 is bar 3. An element beyond the series
// gives -1.0, which no test here expects as a bar value; a retrying check can therefore poll this
// before the driver's values have arrived. The index must not be negative.
double bar(TarnHistogramWidget* h, int i)
{
    const TarnHistogramWidget::Series& s = h->seriesValues(0);
    return i < s.size() ? s[i] : -1.0;
}

// A bound widget's tool tip names its publication; one still waiting says so instead.
bool connected(QWidget* w, const QString& full)
{
    // Both halves are needed: a waiting tool tip may also carry text, so the marker at its start
    // rules it out, and the full name, instance included, ties the widget to the driver of its own
    // window.
    return !w->toolTip().startsWith(QLatin1String("*** ")) && w->toolTip().contains(full);
}

} // namespace

// QtTest runs the private slots in the order declared here and calls a slot ending in _data before
// the test it feeds. The window for "therm1" is shared by many tests, so a test that writes into
// that driver should put back what later ones read: languageChangeKeepsSelection() still expects
// address "1:2:7" in the last zone. Tests that reload a driver or close a window open one of their
// own, under a fresh instance name.
class TestE4200Gui : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void manifest_data();
    void manifest();
    void tabsAndWindow();
    void labels_data();
    void labels();
    void tableSetup_data();
    void tableSetup();
    void resources();
    void connectedPerDriver_data();
    void connectedPerDriver();
    void tableShapes_data();
    void tableShapes();
    void setpointCellWritesItsZone();
    void setpointTypedWhileSetpointsArrive_data();
    void setpointTypedWhileSetpointsArrive();
    void draggingBars_data();
    void draggingBars();
    void dragCutShortByAPageSwitch();
    void dragWhileTheDriverReloads_data();
    void dragWhileTheDriverReloads();
    void ipListItemWritesItsRack();
    void ipAddressTypedWhileTheDriverReloads_data();
    void ipAddressTypedWhileTheDriverReloads();
    void addressTypedWhileTheDriverComesBackSmaller();
    void entryTypedAtUnloadIsSent_data();
    void entryTypedAtUnloadIsSent();
    void choosingSteamBoxWrites3();
    void statusCodesShowAsNumbers();
    void readOnlyTablesTakeNoEntry_data();
    void readOnlyTablesTakeNoEntry();
    void informationListsTakeNoEntry_data();
    void informationListsTakeNoEntry();
    void addressPageCellsTyped_data();
    void addressPageCellsTyped();
    void degenerateShapes_data();
    void degenerateShapes();
    void languageChangeKeepsSelection();
    void languageChangeWhileACellIsTyped_data();
    void languageChangeWhileACellIsTyped();
    void showsWithoutWriting();
    void closingUnloadsOnce();

private:
    QWidget* openWith(const QString& instance, const QString& file, FakePublisher** fake);
    // Created in initTestCase() and deleted in cleanupTestCase(). It is the one member this class
    // deletes; the window and the publisher below come out of it and are not deleted here.
    GuiHarness* gui = nullptr;
    QWidget* window = nullptr;
    // The fake driver behind the shared window. Tests with a window of their own keep its driver
    // in a local named publisher, so this pointer stays with "therm1" for the whole run.
    FakePublisher* fake = nullptr;
};

// Opens the shared window once. If a check fails here, QtTest skips the test functions, so they
// can use gui, window and fake without testing them again. The window is made active because the
// later keyboard tests need a widget that can take the focus.
void TestE4200Gui::initTestCase()
{
    gui = new GuiHarness;
    window = openWith(QStringLiteral("therm1"), QStringLiteral("e4200gui-therm.fake"), &fake);
    QVERIFY(window);
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window));
}

// QtTest calls this also after a failed initTestCase(). The pointer starts as null, so deleting it
// is harmless even if the harness was never made.
void TestE4200Gui::cleanupTestCase()
{
    delete gui;
}

// Fixes the plugin name for windowtest::openWith(), which loads the window for the given instance
// against the driver table in the named file and reports the fake driver through publisher. It
// dereferences gui, so it can be called from initTestCase() on. Callers check the returned window
// before they touch the driver.
QWidget* TestE4200Gui::openWith(const QString& instance, const QString& file, FakePublisher** publisher)
{
    return windowtest::openWith(*gui, QStringLiteral("e4200gui"), instance, file, publisher);
}

// Lists each bound widget of the form with its class, its publication relative to the instance,
// the page it sits on and its help anchor. There are 28 rows, and manifest() compares the number
// of widgets found with 28, so a widget added to the form needs a row here and a higher count
// there.
void TestE4200Gui::manifest_data()
{
    QTest::addColumn<QString>("object");
    QTest::addColumn<QString>("className");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("anchor");
    const char* tw = "TarnTableWidget";
    const char* le = "TarnLineEditWidget";
    const char* hi = "TarnHistogramWidget";
    const char* li = "TarnListWidget";
    // Holds plain string literals, which newRow() turns into QString columns. The name begins with
    // a dot because the instance name is put directly before it, and an empty anchor stands for a
    // widget that has no help link.
    struct Row {
        const char *object, *cls, *name, *page, *anchor;
    };
    const Row rows[] = {
        {"tarnComboBoxSystemType", "TarnComboBoxWidget", ".System.Type", "tabGeneralSettings",
         "E4200GeneralSettings"},
        {"tarnLineEditSystemNbrZones", le, ".System.NbrZones", "tabGeneralSettings", "E4200GeneralSettings"},
        {"tarnLineEditSystemNbrPlanes", le, ".System.NbrPlanes", "tabGeneralSettings",
         "E4200GeneralSettings"},
        {"tarnLineEditSystemNbrRacks", le, ".System.NbrRacks", "tabGeneralSettings", "E4200GeneralSettings"},
        {"tarnLineEditSystemPollCycleTime", le, ".System.PollCycleTime", "tabGeneralSettings",
         "E4200GeneralSettings"},
        {"tarnLineEditSystemSlowCycleOrBreakDelay", le, ".System.SlowCycleOrBreakDelay", "tabGeneralSettings",
         "E4200GeneralSettings"},
        {"tarnLineEditSystemLineFrequencyOrMakeDelay", le, ".System.LineFrequencyOrMakeDelay",
         "tabGeneralSettings", "E4200GeneralSettings"},
        {"tarnLineEditLinkTimeout", le, ".Link.Timeout", "tabGeneralSettings", "E4200GeneralSettings"},
        {"tarnLineEditLinkTcpPort", le, ".Link.TcpPort", "tabGeneralSettings", "E4200GeneralSettings"},
        {"tarnListLinkIpAddresses", li, ".Link.IpAddresses", "tabGeneralSettings", "E4200GeneralSettings"},
        {"tarnTableLinkIpAddresses", tw, ".Link.IpAddresses", "tabInfoStatus", ""},
        {"tarnTableLinkRackStatus", tw, ".Link.RackStatus", "tabInfoStatus", ""},
        {"tarnTableInfoNbrSlots", tw, ".Info.NbrSlots", "tabInfoStatus", ""},
        {"tarnListInfoSystem", li, ".Info.System", "tabInfoStatus", "E4200StatusInformation"},
        {"tarnListInfoModules", li, ".Info.Modules", "tabInfoStatus", "E4200StatusInformation"},
        {"tarnTableActuatorAddresses", tw, ".Actuator.Addresses", "tabAddresses", "E4200ActuatorAddresses"},
        {"tarnTableActuatorPhases", tw, ".Actuator.Phases", "tabAddresses", ""},
        {"tarnTableActuatorFeedbacksStatus", tw, ".Actuator.FeedbacksStatus", "tabStatusDisable",
         "E4200ZoneStatusDisable"},
        {"tarnTableActuatorSetpointsStatus", tw, ".Actuator.SetpointsStatus", "tabStatusDisable",
         "E4200ZoneStatusDisable"},
        {"tarnTableActuatorZoneDisable", tw, ".Actuator.ZoneDisable", "tabStatusDisable",
         "E4200ZoneStatusDisable"},
        {"tarnTableActuatorSetpoints", tw, ".Actuator.Setpoints", "tabSetpoints", "E4200ActuatorSetpoints"},
        {"tarnHistogramActuatorSetpoints", hi, ".Actuator.Setpoints", "tabSetpoints",
         "E4200ActuatorSetpoints"},
        {"tarnTableActuatorFeedbacks", tw, ".Actuator.Feedbacks", "tabFeedbacks", "E4200ActuatorFeedbacks"},
        {"tarnHistogramActuatorFeedbacks", hi, ".Actuator.Feedbacks", "tabFeedbacks",
         "E4200ActuatorFeedbacks"},
        {"tarnTableActuatorSetpointsRaw", tw, ".Actuator.SetpointsRaw", "tabActuatorSetpointsRaw",
         "E4200ActuatorSetpoints"},
        {"tarnHistogramActuatorSetpointsRaw", hi, ".Actuator.SetpointsRaw", "tabActuatorSetpointsRaw",
         "E4200ActuatorSetpoints"},
        {"tarnTableActuatorFeedbacksRaw", tw, ".Actuator.FeedbacksRaw", "tabActuatorFeedbacksRaw",
         "E4200ActuatorFeedbacks"},
        {"tarnHistogramActuatorFeedbacksRaw", hi, ".Actuator.FeedbacksRaw", "tabActuatorFeedbacksRaw",
         "E4200ActuatorFeedbacks"},
    };
    // The object name also serves as the row's tag, so a failure names its widget and a single
    // widget can be run from the command line.
    for (const Row& r : rows)
        QTest::newRow(r.object) << r.object << r.cls << r.name << r.page << r.anchor;
}

// Inspects the live form anew for each row and looks the widget up by object name. The data rows
// find a widget that is absent or set up differently; the total count finds one that was added
// without a row.
void TestE4200Gui::manifest()
{
    QFETCH(QString, object);
    QFETCH(QString, className);
    QFETCH(QString, name);
    QFETCH(QString, page);
    QFETCH(QString, anchor);
    const QList<BoundWidget> widgets = tarl::test::inspectForm(window);
    QCOMPARE(widgets.size(), 28);
    const auto it = std::find_if(widgets.begin(), widgets.end(),
                                 [&](const BoundWidget& b) { return b.objectName == object; });
    // The iterator is dereferenced in the checks below, so a widget that is not in the form must
    // stop the test here.
    QVERIFY(it != widgets.end());
    QCOMPARE(it->className, className);
    // The whole list is compared, so a widget bound to a second publication fails too. For the
    // combo box the expected name is "therm1" + ".System.Type", that is "therm1.System.Type".
    QCOMPARE(it->names, QStringList{"therm1" + name});
    QCOMPARE(it->boundNames, QStringList{"therm1" + name});
    QCOMPARE(it->index, 0);
    QWidget* p = window->findChild<QWidget*>(page);
    QVERIFY(p);
    // Ancestry is checked rather than the direct parent, so a widget may sit in nested frames or
    // group boxes as long as it stays on its page.
    QVERIFY(p->isAncestorOf(it->widget));
    // The widget takes its help link from the form's What's This text.
    const QString link = tarl::test::dataBound(it->widget)->hyperLink();
    QCOMPARE(link, anchor.isEmpty() ? QString() : kHelp + anchor);
}

// Checks the parts of the form that do not depend on a single publication: pages, combo box
// entries, the connection settings, title and icon, and a sample of fonts, colours and read-only
// flags.
void TestE4200Gui::tabsAndWindow()
{
    auto* tabs = window->findChild<QTabWidget*>(QStringLiteral("tabWidgetE4200GUI"));
    QVERIFY(tabs);
    const QStringList pages{"tabGeneralSettings",      "tabInfoStatus",          "tabAddresses",
                            "tabStatusDisable",        "tabSetpoints",           "tabFeedbacks",
                            "tabActuatorSetpointsRaw", "tabActuatorFeedbacksRaw"};
    const QStringList titles{"General",   "Info/Status", "Addresses", "Status/Disable",
                             "Setpoints", "Feedbacks",   "SP raw",    "FB raw"};
    // The count comes before the loop because the loop indexes the expected lists and the tab
    // widget alike. A page too many would otherwise go unnoticed, and a page too few would make
    // widget(i) null.
    QCOMPARE(tabs->count(), pages.size());
    for (int i = 0; i < pages.size(); ++i) {
        QCOMPARE(tabs->widget(i)->objectName(), pages.at(i));
        QCOMPARE(tabs->tabText(i), titles.at(i));
    }
    QCOMPARE(tabs->currentIndex(), 0);
    auto* combo = window->findChild<QComboBox*>(QStringLiteral("tarnComboBoxSystemType"));
    // The order matters, because the position of an entry is the number exchanged with the driver:
    // "steam blow box actuator" is entry 3 and "thermajet actuator" entry 4, as
    // choosingSteamBoxWrites3() relies on. An entry inserted in the middle would shift the meaning
    // of those after it.
    const QStringList items{"slice lip actuator",      "waterspray actuator", "dilution actuator",
                            "steam blow box actuator", "thermajet actuator",  "analog electric IR actuator",
                            "generic MOXA E4200 I/O"};
    QCOMPARE(combo->count(), items.size());
    for (int i = 0; i < items.size(); ++i)
        QCOMPARE(combo->itemText(i), items.at(i));
    // Counts first, because findChild() would return one of several without a word. The object
    // found carries the instance name as its prefix property, which shows that the name given on
    // opening has reached the form.
    QCOMPARE(window->findChildren<QWidget*>(QStringLiteral("tarnAutoConnect")).size(), 1);
    QWidget* autoConnect = window->findChild<QWidget*>(QStringLiteral("tarnAutoConnect"));
    QCOMPARE(autoConnect->property("prefix").toString(), QStringLiteral("therm1"));
    QCOMPARE(autoConnect->property("serviceport").toString(), QStringLiteral("4801"));
    QCOMPARE(window->objectName(), QStringLiteral("GenericWidget"));
    QCOMPARE(window->contextMenuPolicy(), Qt::ActionsContextMenu);
    // Retried because the title may be completed after the window opens. Only its beginning is
    // compared, up to the blank after the instance, so whatever follows is left open.
    QTRY_VERIFY_WITH_TIMEOUT(window->windowTitle().startsWith("Tarn MOXA E4200 Configuration -  <therm1> "),
                             30000);
    QVERIFY(!window->windowIcon().availableSizes().isEmpty());
    auto* list = window->findChild<QListWidget*>(QStringLiteral("tarnListLinkIpAddresses"));
    // The address list on the general page takes entries, while the system information list does
    // not. These are the flags behind ipListItemWritesItsRack() and informationListsTakeNoEntry(),
    // which check the behaviour itself.
    QVERIFY(!list->property("readOnly").toBool());
    QVERIFY(
        window->findChild<QListWidget*>(QStringLiteral("tarnListInfoSystem"))->property("readOnly").toBool());
    QCOMPARE(window->findChild<QListWidget*>(QStringLiteral("tarnListInfoModules"))->font().pointSize(), 8);
    QCOMPARE(window->findChild<QLineEdit*>(QStringLiteral("tarnLineEditLinkTcpPort"))->font().pointSize(),
             10);
    auto* setpoints =
        window->findChild<TarnHistogramWidget*>(QStringLiteral("tarnHistogramActuatorSetpoints"));
    // The picker is what lets an operator drag a bar. It is on for the setpoints and off for the
    // raw setpoints and the feedbacks; draggingBars() checks the first two with real mouse events.
    QVERIFY(setpoints->pickerActive());
    QCOMPARE(setpoints->color1(), QColor(0, 0, 192));
    QVERIFY(!window->findChild<TarnHistogramWidget*>(QStringLiteral("tarnHistogramActuatorSetpointsRaw"))
                 ->pickerActive());
    auto* feedbacks =
        window->findChild<TarnHistogramWidget*>(QStringLiteral("tarnHistogramActuatorFeedbacks"));
    QVERIFY(!feedbacks->pickerActive());
    // The feedback chart has two colours: its first is red, and its second is the same blue that
    // the setpoint chart uses as its first, so blue keeps one meaning on both pages.
    QCOMPARE(feedbacks->color1(), QColor(192, 0, 0));
    QCOMPARE(feedbacks->color2(), QColor(0, 0, 192));
}

// An empty buddy means that the label must have none. The row is the line in the grid of the
// general page, counted from 0 for the caption, and -1 marks a bold caption on one of the other
// pages.
void TestE4200Gui::labels_data()
{
    QTest::addColumn<QString>("object");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("buddy");
    QTest::addColumn<int>("row");
    QTest::newRow("caption") << "labelGeneralSettings"
                             << "General settings:"
                             << "" << 0;
    // The texts keep their ampersands because QLabel::text() returns them. The letter after one is
    // the shortcut that moves the focus to the buddy: here Alt+Y goes to the combo box. The eight
    // shortcuts of the page are y, z, p, r, c, t, s and i, none of them used twice.
    QTest::newRow("type") << "labelSystemType"
                          << "Actuator system t&ype:"
                          << "tarnComboBoxSystemType" << 1;
    QTest::newRow("zones") << "labelSystemNbrZones"
                           << "Number of actuator &zones:"
                           << "tarnLineEditSystemNbrZones" << 2;
    QTest::newRow("planes") << "labelSystemNbrPlanes"
                            << "Number of actuator &planes:"
                            << "tarnLineEditSystemNbrPlanes" << 3;
    QTest::newRow("racks") << "labelSystemNbrRacks"
                           << "Number of MOXA E4200 &racks:"
                           << "tarnLineEditSystemNbrRacks" << 4;
    QTest::newRow("poll") << "labelSystemPollCycleTime"
                          << "System fast poll &cycle time [ms]"
                          << "tarnLineEditSystemPollCycleTime" << 5;
    // This label and the one for the line frequency have no shortcut and no buddy, so for these
    // two rows labels() checks the place of the label but not that of the entry field beside it.
    QTest::newRow("slow") << "labelSystemSlowCycleOrBreakDelay"
                          << "System slow cycle / break delay [ms]"
                          << "" << 6;
    QTest::newRow("line") << "labelSystemLineFrequencyOrMakeDelay"
                          << "Line frequency [Hz] / make delay [ms]"
                          << "" << 7;
    // The object name speaks of an acknowledge timeout, but text and buddy belong to the link
    // timeout. The lookup goes by object name, so the name must stay as it is in the form.
    QTest::newRow("timeout") << "labelActuatorTimeoutAcknowledge"
                             << "TCP link socket &timeout [ms]"
                             << "tarnLineEditLinkTimeout" << 8;
    QTest::newRow("port") << "labelLinkTcpPort"
                          << "TCP link &service port (ModBus)"
                          << "tarnLineEditLinkTcpPort" << 9;
    QTest::newRow("ip") << "labelLinkIpAddresses"
                        << "TCP link &IP address(es) / host name(s):"
                        << "tarnListLinkIpAddresses" << 10;
    QTest::newRow("rack status") << "labelLinkRackStatus"
                                 << "rack E4200 status  I/O  last error"
                                 << "" << -1;
    QTest::newRow("ip caption") << "labelLinkIpAddresses_2"
                                << "IP-address(es)"
                                << "" << -1;
    QTest::newRow("slots") << "labelSystemNbrSlots"
                           << "number of modules"
                           << "" << -1;
    QTest::newRow("info") << "labelInfoSystem"
                          << "Information about actuator system and driver software"
                          << "" << -1;
    QTest::newRow("modules") << "labelInfoModules"
                             << "Information about all modules of all racks in use for this actuator"
                             << "" << -1;
    QTest::newRow("addresses") << "labelActuatorAddresses"
                               << "Actuator addresses (rack:slot:channel):"
                               << "" << -1;
    QTest::newRow("phases") << "labelActuatorPhases"
                            << "Actuator phases (L1-L2-L3):"
                            << "" << -1;
    QTest::newRow("fb status") << "labelActuatorFeedbacksStatus"
                               << "Feedbacks status:"
                               << "" << -1;
    QTest::newRow("sp status") << "labelActuatorSetpointsStatus"
                               << "Setpoints status:"
                               << "" << -1;
    QTest::newRow("disable") << "labelActuatorZoneDisable"
                             << "Zone disable:"
                             << "" << -1;
    QTest::newRow("sp") << "labelActuatorSetpoints"
                        << "Actuator setpoints:"
                        << "" << -1;
    QTest::newRow("fb") << "labelActuatorFeedbacks"
                        << "Actuator feedbacks:"
                        << "" << -1;
    QTest::newRow("sp raw") << "labelActuatorSetpointsRaw"
                            << "Actuator setpoints raw:"
                            << "" << -1;
    QTest::newRow("fb raw") << "labelActuatorFeedbacksRaw"
                            << "Actuator feedbacks raw:"
                            << "" << -1;
}

// Checks the text and the buddy of each label, then follows one of two paths: captions of the
// other pages are checked for their font, labels of the general page for their cell in the grid.
void TestE4200Gui::labels()
{
    QFETCH(QString, object);
    QFETCH(QString, text);
    QFETCH(QString, buddy);
    QFETCH(int, row);
    auto* l = window->findChild<QLabel*>(object);
    QVERIFY(l);
    QCOMPARE(l->text(), text);
    if (buddy.isEmpty())
        QVERIFY(!l->buddy());
    else
        QCOMPARE(l->buddy(), window->findChild<QWidget*>(buddy));
    // A caption has no place in the grid of the general page, so the test returns after the font
    // checks and does not ask the grid for its position.
    if (row < 0) {
        // Page captions.
        QVERIFY(l->font().bold());
        QCOMPARE(l->font().pointSize(), 10);
        return;
    }
    auto* grid =
        qobject_cast<QGridLayout*>(window->findChild<QLayout*>(QStringLiteral("gridLayoutGeneralSettings")));
    // getItemPosition() reports through pointers, so the variables exist before the call. They
    // start at -1, which is no valid row or column and cannot be mistaken for a real cell.
    int r = -1, c = -1, rs = 0, cs = 0;
    grid->getItemPosition(grid->indexOf(l), &r, &c, &rs, &cs);
    // QPoint takes x first, so the column comes before the row. The label for the zones must be at
    // (0, 2) and its entry field, checked below, at (1, 2): same line, next column.
    QCOMPARE(QPoint(c, r), QPoint(0, row));
    if (!buddy.isEmpty()) {
        grid->getItemPosition(grid->indexOf(l->buddy()), &r, &c, &rs, &cs);
        QCOMPARE(QPoint(c, r), QPoint(1, row));
    }
}

void TestE4200Gui::tableSetup_data()
{
    // The form's header texts (read before binding, in a window without a driver), swap and edit.
    QTest::addColumn<QString>("object");
    // The headers are templates: one text for the rows and one for each kind of column. Once a
    // publication is bound, a template ending in "#" is numbered, so "zone #" becomes "zone #1",
    // "zone #2" and so on, while "IP addresses" stays as it is.
    QTest::addColumn<QString>("rowHeader");
    QTest::addColumn<QStringList>("columnHeaders");
    // A swapped table shows the publication's columns as rows. The setpoints arrive as one row of
    // eight values and appear as eight rows of one cell. The actuator addresses arrive with one
    // row per zone and one column per plane, so their table is not swapped.
    QTest::addColumn<bool>("swap");
    QTest::addColumn<bool>("editable");
    // False for the three rack tables on the Info/Status page, which hide their column header
    // although its texts are still set and checked.
    QTest::addColumn<bool>("columnHeaderShown");
    QTest::newRow("ip") << "tarnTableLinkIpAddresses"
                        << "rack #" << QStringList{"IP addresses"} << true << true << false;
    QTest::newRow("rack status") << "tarnTableLinkRackStatus"
                                 << "rack #" << QStringList{"status", "I/O status", "last error"} << false
                                 << false << false;
    QTest::newRow("slots") << "tarnTableInfoNbrSlots"
                           << "rack #" << QStringList{"number of modules"} << true << false << false;
    QTest::newRow("addresses") << "tarnTableActuatorAddresses"
                               << "zone #" << QStringList{"plane #"} << false << true << true;
    QTest::newRow("phases") << "tarnTableActuatorPhases"
                            << "zone #" << QStringList{"phase #"} << true << true << true;
    QTest::newRow("fb status") << "tarnTableActuatorFeedbacksStatus"
                               << "zone #" << QStringList{"plane #"} << true << false << true;
    QTest::newRow("sp status") << "tarnTableActuatorSetpointsStatus"
                               << "zone #" << QStringList{"status"} << true << false << true;
    QTest::newRow("disable") << "tarnTableActuatorZoneDisable"
                             << "zone #" << QStringList{"status"} << true << false << true;
    QTest::newRow("setpoints") << "tarnTableActuatorSetpoints"
                               << "zone #" << QStringList{"position [%]"} << true << true << true;
    QTest::newRow("feedbacks") << "tarnTableActuatorFeedbacks"
                               << "zone #" << QStringList{"position [%]"} << true << false << true;
    QTest::newRow("sp raw") << "tarnTableActuatorSetpointsRaw"
                            << "zone #" << QStringList{"position [%,EU]"} << true << true << true;
    QTest::newRow("fb raw") << "tarnTableActuatorFeedbacksRaw"
                            << "zone #" << QStringList{"position [%,EU]"} << true << false << true;
}

// Works on a window whose instance has no driver, because binding replaces the header templates by
// numbered headers and they could not be read any more.
void TestE4200Gui::tableSetup()
{
    QFETCH(QString, object);
    QFETCH(QString, rowHeader);
    QFETCH(QStringList, columnHeaders);
    QFETCH(bool, swap);
    QFETCH(bool, editable);
    QFETCH(bool, columnHeaderShown);
    // Opened by the first row and kept for the following ones, since nothing in this test changes
    // it. Each row then costs a few lookups instead of a new window.
    static QWidget* unbound = nullptr;
    if (!unbound)
        unbound = gui->openWindow(QStringLiteral("e4200gui"), QStringLiteral("nodriver"));
    QVERIFY(unbound);
    auto* t = unbound->findChild<QTableWidget*>(object);
    QVERIFY(t);
    // Exactly one header text per direction, or three for the rack status columns: before binding
    // the table has no numbered rows yet.
    QCOMPARE(headers(t, Qt::Vertical), QStringList{rowHeader});
    QCOMPARE(headers(t, Qt::Horizontal), columnHeaders);
    QCOMPARE(t->property("swapRowsAndColumns").toBool(), swap);
    QCOMPARE(t->property("tableEditable").toBool(), editable);
    // Rows of 20 pixels on the pages Info/Status and Addresses, 18 on the zone pages.
    const bool infoOrAddresses = object.contains("Link") || object.contains("Info") ||
                                 object.contains("Addresses") || object.contains("Phases");
    QCOMPARE(t->verticalHeader()->defaultSectionSize(), infoOrAddresses ? 20 : 18);
    // A header on a page that is not in front is not visible whatever its setting, so this
    // comparison says something only while the table is on screen. The next one reads the header's
    // own hidden flag and therefore works on each page.
    QCOMPARE(t->horizontalHeader()->isVisible() || !t->isVisible(), columnHeaderShown || !t->isVisible());
    QCOMPARE(t->horizontalHeader()->isHidden(), !columnHeaderShown);
    // Unbound, a table waits for its publisher.
    QVERIFY(t->toolTip().startsWith("*** "));
}

// Reads the help page, its pictures and the translations out of the compiled-in resources, so an
// entry forgotten in the resource list fails here instead of showing as a blank help window.
void TestE4200Gui::resources()
{
    QFile help(QStringLiteral(":/e4200gui/e4200gui.html"));
    QVERIFY(help.open(QIODevice::ReadOnly));
    const QByteArray page = help.readAll();
    // These are the six anchors that the rows of manifest_data() use. Together the two tests show
    // that a help link leads to a place that exists: one checks the link, this one its target.
    for (const char* anchor : {"E4200GeneralSettings", "E4200StatusInformation", "E4200ActuatorAddresses",
                               "E4200ZoneStatusDisable", "E4200ActuatorSetpoints", "E4200ActuatorFeedbacks"})
        QVERIFY2(page.contains(QByteArray("name=\"") + anchor + "\""), anchor);
    QVERIFY(page.contains("<img src=\"e4200gui-rack.png\""));
    // A QImage is null both when the resource is absent and when it cannot be decoded, so this
    // checks more than the presence of the picture.
    QVERIFY(!QImage(QStringLiteral(":/e4200gui/e4200gui-rack.png")).isNull());
    QVERIFY(!QImage(QStringLiteral(":/e4200gui/e4200gui.jpg")).isNull());
    for (const QString& lang : kLanguages) {
        // The catalogue must load, yet translate() has to give an empty string for these two
        // texts. Qt then shows the source text, which is why languageChangeKeepsSelection() finds
        // the same English words after each change of language.
        QTranslator t;
        QVERIFY2(t.load(QStringLiteral(":/translations/e4200gui_") + lang + ".qm"), qPrintable(lang));
        QCOMPARE(t.translate("GenericWidget", "Actuator setpoints:"), QString());
        QCOMPARE(t.translate("GenericWidget", "General"), QString());
    }
}

// Each row names a driver table and the number of publications it holds. The form binds 23 names,
// so the thermal driver with its 23 serves them all, while the generic one with 10 leaves 13 names
// waiting.
void TestE4200Gui::connectedPerDriver_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("names");
    QTest::newRow("water spray") << "e4200gui-aqua.fake" << 18;
    QTest::newRow("thermal") << "e4200gui-therm.fake" << 23;
    QTest::newRow("analog out/in") << "e4200gui-aoai.fake" << 20;
    QTest::newRow("steam box") << "e4200gui-steam.fake" << 19;
    QTest::newRow("generic I/O") << "e4200gui-generic.fake" << 10;
}

void TestE4200Gui::connectedPerDriver()
{
    QFETCH(QString, file);
    QFETCH(int, names);
    // The first character of the tag is passed to number() as an integer, so "water spray" gives
    // "drv119" and "thermal" gives "drv116". The tags need different first letters, or two rows
    // would open the same instance.
    const QString instance = QStringLiteral("drv") + QString::number(QTest::currentDataTag()[0]);
    FakePublisher* publisher = nullptr;
    QWidget* w = openWith(instance, file, &publisher);
    QVERIFY(w);
    QStringList published;
    for (const FakeEntry& e : publisher->table())
        published << e.name;
    // Guards the data itself: if a driver table gains or loses an entry, the test says so before
    // it looks at the widgets.
    QCOMPARE(published.size(), names);
    const QList<BoundWidget> widgets = tarl::test::inspectForm(w);
    QStringList bound;
    for (const BoundWidget& b : widgets) {
        // Cuts the instance off the front, so that "drv119.System.Type" becomes ".System.Type" and
        // can be compared with the publisher's relative names. value(0) gives an empty string for
        // a widget without a bound name instead of failing on an empty list.
        const QString relative = b.boundNames.value(0).mid(instance.size());
        bound << relative;
        // A connection takes time and is waited for. The opposite case needs no wait, since a
        // widget whose name is not published is expected to show the waiting mark from the start.
        if (published.contains(relative))
            QTRY_VERIFY2_WITH_TIMEOUT(connected(b.widget, b.boundNames.value(0)),
                                      qPrintable(b.objectName + ": " + b.widget->toolTip()), 30000);
        else
            QVERIFY2(b.widget->toolTip().startsWith("*** "), qPrintable(b.objectName));
    }
    // The form binds all 23 names of the drivers' table, and every published name has a widget.
    bound.removeDuplicates();
    // The form has 28 bound widgets, but the link's IP addresses and the four setpoint and
    // feedback publications, scaled and raw, each feed two of them. 28 less these 5 leaves 23
    // different names, which is why duplicates are removed first.
    QCOMPARE(bound.size(), 23);
    for (const QString& n : published)
        QVERIFY2(bound.contains(n), qPrintable(n));
    w->close();
}

// Gives for one table of one driver the expected row headers, column headers and texts of the
// first column. The same table appears with different drivers because its shape comes from the
// publication and not from the form.
void TestE4200Gui::tableShapes_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("object");
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<QStringList>("columns");
    QTest::addColumn<QStringList>("firstColumn");
    const QStringList zones2{"zone #1", "zone #2"};
    const QStringList racks3{"rack #1", "rack #2", "rack #3"};
    QTest::newRow("water spray: 2 zones x 4 planes")
        << "e4200gui-aqua.fake"
        << "tarnTableActuatorAddresses" << zones2
        << QStringList{"plane #1", "plane #2", "plane #3", "plane #4"} << QStringList{"1:1:0", "1:1:4"};
    // The number of address columns follows the address publication, not the number of planes:
    // this driver has three addresses per zone, while its feedback status further down has two
    // columns.
    QTest::newRow("analog, 2 planes: three address columns")
        << "e4200gui-aoai.fake"
        << "tarnTableActuatorAddresses" << QStringList{"zone #1", "zone #2", "zone #3", "zone #4"}
        << QStringList{"plane #1", "plane #2", "plane #3"} << QStringList{"1:1:0", "1:1:1", "1:1:2", "1:1:3"};
    QTest::newRow("3 racks: IP addresses")
        << "e4200gui-aoai.fake"
        << "tarnTableLinkIpAddresses" << racks3 << QStringList{"IP addresses"}
        << QStringList{"192.168.127.254", "192.168.127.253", "192.168.127.252"};
    QTest::newRow("3 racks: modules") << "e4200gui-aoai.fake"
                                      << "tarnTableInfoNbrSlots" << racks3 << QStringList{"number of modules"}
                                      << QStringList{"3", "2", "2"};
    QTest::newRow("3 racks: rack status, one row each")
        << "e4200gui-aoai.fake"
        << "tarnTableLinkRackStatus" << racks3 << QStringList{"status", "I/O status", "last error"}
        << QStringList{"0", "2", "4"};
    // With a single rack the three status values must still lie side by side in one row. A table
    // that was swapped by mistake would show them below each other in three rows.
    QTest::newRow("steam box: rack status across the first row")
        << "e4200gui-steam.fake"
        << "tarnTableLinkRackStatus" << QStringList{"rack #1"}
        << QStringList{"status", "I/O status", "last error"} << QStringList{"0"};
    QTest::newRow("analog: feedback status, one column per plane")
        << "e4200gui-aoai.fake"
        << "tarnTableActuatorFeedbacksStatus" << QStringList{"zone #1", "zone #2", "zone #3", "zone #4"}
        << QStringList{"plane #1", "plane #2"} << QStringList{"0", "1", "0", "4"};
    // The column header carries no number here, because its template does not end in "#". It stays
    // "position [%]" as in the form.
    QTest::newRow("analog: feedbacks, first plane only")
        << "e4200gui-aoai.fake"
        << "tarnTableActuatorFeedbacks" << QStringList{"zone #1", "zone #2", "zone #3", "zone #4"}
        << QStringList{"position [%]"} << QStringList{"11", "49", "74", "0"};
    QTest::newRow("thermal: phases") << "e4200gui-therm.fake"
                                     << "tarnTableActuatorPhases"
                                     << QStringList{"zone #1", "zone #2", "zone #3", "zone #4",
                                                    "zone #5", "zone #6", "zone #7", "zone #8"}
                                     << QStringList{"phase #1"}
                                     << QStringList{"0", "1", "2", "0", "1", "2", "0", "1"};
}

// Opens a window per row and reads the table once its headers have arrived. The row headers are
// the thing to wait for, since they exist in numbered form only after the publication has shaped
// the table.
void TestE4200Gui::tableShapes()
{
    QFETCH(QString, file);
    QFETCH(QString, object);
    QFETCH(QStringList, rows);
    QFETCH(QStringList, columns);
    QFETCH(QStringList, firstColumn);
    static int n = 0;
    // The counter makes a new instance name for each row, shape1, shape2 and so on, so a row never
    // meets the driver or the window of the one before it.
    const QString instance = QStringLiteral("shape%1").arg(++n);
    FakePublisher* publisher = nullptr;
    QWidget* w = openWith(instance, file, &publisher);
    QVERIFY(w);
    auto* t = w->findChild<QTableWidget*>(object);
    QVERIFY(t);
    // Once the numbered rows are there, the columns and cells are compared without a further wait:
    // they are expected to come with the same update.
    QTRY_COMPARE_WITH_TIMEOUT(headers(t, Qt::Vertical), rows, 30000);
    QCOMPARE(headers(t, Qt::Horizontal), columns);
    QCOMPARE(column(t, 0), firstColumn);
    if (object == "tarnTableLinkRackStatus" && rows.size() == 3) {
        // Every rack's three values in its own row.
        QCOMPARE(t->item(1, 0)->text(), QStringLiteral("2"));
        QCOMPARE(t->item(1, 2)->text(), QStringLiteral("10060"));
        QCOMPARE(t->item(2, 2)->text(), QStringLiteral("10061"));
    }
    // The first column alone cannot show how a single rack's values are spread, so the other two
    // cells of that row are read as well.
    if (file.contains("steam") && object == "tarnTableLinkRackStatus") {
        QCOMPARE(t->item(0, 1)->text(), QStringLiteral("4"));
        QCOMPARE(t->item(0, 2)->text(), QStringLiteral("2"));
    }
    // Shaping and filling the table must not be taken for an entry by the operator, so the driver
    // has to be without a single request at the end.
    QCOMPARE(publisher->requests().size(), 0);
    w->close();
}

void TestE4200Gui::setpointCellWritesItsZone()
{
    // settle() comes before clearRequests(), so that traffic still under way from an earlier test
    // is finished and then forgotten. In the opposite order a late request could be counted as one
    // of this test.
    fake->settle();
    fake->clearRequests();
    auto* t = window->findChild<QTableWidget*>(QStringLiteral("tarnTableActuatorSetpoints"));
    QTRY_COMPARE_WITH_TIMEOUT(t->rowCount(), 8, 30000);
    QCOMPARE(t->verticalHeaderItem(2)->text(), QStringLiteral("zone #3"));
    t->setCurrentCell(2, 0);
    t->clearSelection();
    // The cell is made the current and the selected one, and then its text is changed through the
    // item. That stands for a finished entry without an editor;
    // setpointTypedWhileSetpointsArrive() takes the way through the editor.
    t->item(2, 0)->setSelected(true);
    t->item(2, 0)->setText(QStringLiteral("42.5"));
    fake->settle();
    const QList<FakeRequest> r = fake->requests();
    QCOMPARE(r.size(), 1);
    QCOMPARE(r.at(0).name, QStringLiteral("therm1.Actuator.Setpoints"));
    // Row "zone #3" is element 2 of the publication, as elements count from 0. A single value is
    // sent with that index, so the other seven setpoints are not written.
    QCOMPARE(r.at(0).index, 2);
    QCOMPARE(r.at(0).values, QVariantList{42.5});
    // The bar of zone 3 follows the driver's update.
    auto* bars = window->findChild<TarnHistogramWidget*>(QStringLiteral("tarnHistogramActuatorSetpoints"));
    QTRY_COMPARE_WITH_TIMEOUT(bar(bars, 2), 42.5, 30000);
    // Starts at element 2 and holds one value, so zone 3 alone is set to 30 and the 42.5 of this
    // test does not stay in the shared driver.
    fake->publishValues(QStringLiteral(".Actuator.Setpoints"), {30.0}, 2);
    fake->settle();
}

// The driver publishes its setpoints while the operator types one into the table: Return
// still writes the typed setpoint into its zone. An editor opened on the zone but not typed
// into shows the setpoint that arrived, and Return does not write back the one it opened with.
void TestE4200Gui::setpointTypedWhileSetpointsArrive_data()
{
    // An empty text stands for an editor that is opened and left alone. The next two columns give
    // what the driver may be asked to write, where an empty list means nothing, and what both the
    // editor and later the cell must show.
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QVariantList>("written");
    QTest::addColumn<QString>("shown");
    QTest::newRow("typed") << "77" << QVariantList{77.0} << "77";
    QTest::newRow("nothing typed") << "" << QVariantList() << "65";
}

void TestE4200Gui::setpointTypedWhileSetpointsArrive()
{
    QFETCH(QString, typed);
    QFETCH(QVariantList, written);
    QFETCH(QString, shown);
    FakePublisher* publisher = nullptr;
    // Each row has an instance of its own. The name "aquatyped" is written out in the check of the
    // request below, because the other row expects no request at all.
    QWidget* w = openWith(typed.isEmpty() ? QStringLiteral("aquaopened") : QStringLiteral("aquatyped"),
                          QStringLiteral("e4200gui-aqua.fake"), &publisher);
    QVERIFY(w);
    auto* tabs = w->findChild<QTabWidget*>(QStringLiteral("tabWidgetE4200GUI"));
    tabs->setCurrentWidget(w->findChild<QWidget*>(QStringLiteral("tabSetpoints")));
    auto* t = w->findChild<QTableWidget*>(QStringLiteral("tarnTableActuatorSetpoints"));
    QTRY_COMPARE_WITH_TIMEOUT(t->rowCount(), 2, 30000);
    publisher->settle();
    publisher->clearRequests();
    t->setCurrentCell(1, 0);
    // The editor is a line edit that the table creates inside its viewport, and the lookup below
    // relies on that. The page was brought to the front first, so the cell is on screen when it
    // opens.
    t->editItem(t->item(1, 0));
    auto* editor = t->viewport()->findChild<QLineEdit*>();
    QVERIFY(editor);
    if (!typed.isEmpty()) {
        // Selecting the old text lets the first key replace it. Without this the digits would be
        // joined to the setpoint already in the editor.
        editor->selectAll();
        QTest::keyClicks(editor, typed);
    }
    publisher->publishValues(QStringLiteral(".Actuator.Setpoints"), {45.0, 65.0});
    // Waits on the cell of zone 1, since the cell of zone 2 is covered by the open editor. Both
    // values come in one update, so when zone 1 shows 45 the update has reached the table and the
    // editor can be judged.
    QTRY_COMPARE_WITH_TIMEOUT(t->item(0, 0)->text(), QStringLiteral("45"), 30000);
    // This is the point of the two rows: the typed 77 must survive the arriving 65, while an
    // untouched editor must have taken the 65 over.
    QCOMPARE(editor->text(), shown);
    QTest::keyClick(editor, Qt::Key_Return);
    publisher->settle();
    const QList<FakeRequest> r = publisher->requests();
    // Comparing the sizes first also protects the access to the first request below, which would
    // otherwise run past an empty list.
    QCOMPARE(r.size(), written.size());
    if (!written.isEmpty()) {
        QCOMPARE(r.at(0).name, QStringLiteral("aquatyped.Actuator.Setpoints"));
        QCOMPARE(r.at(0).index, 1);
        QCOMPARE(r.at(0).values, written);
    }
    // After a write the cell shows 77, which the driver has accepted; without one it shows the 65
    // that was published. In both cases the editor leaves no third value behind.
    QTRY_COMPARE_WITH_TIMEOUT(t->item(1, 0)->text(), shown, 30000);
    w->close();
}

// The start value is published into zone 4 before the drag, and the last column tells whether
// releasing the bar may write. The same mouse path is used for all rows, so the difference lies in
// the chart and the start value alone.
void TestE4200Gui::draggingBars_data()
{
    QTest::addColumn<QString>("object");
    QTest::addColumn<QString>("publication");
    QTest::addColumn<double>("start");
    QTest::addColumn<bool>("written");
    QTest::newRow("setpoints: the bar is written") << "tarnHistogramActuatorSetpoints"
                                                   << ".Actuator.Setpoints" << 40.0 << true;
    QTest::newRow("SP raw: the picker is off") << "tarnHistogramActuatorSetpointsRaw"
                                               << ".Actuator.SetpointsRaw" << 40.0 << false;
    // A zone whose setpoint is no number, or lies beyond every shown range, has no bar top to
    // grab: the pointer crossing the chart moves no output.
    QTest::newRow("setpoints: a NaN zone is not grabbed")
        << "tarnHistogramActuatorSetpoints"
        << ".Actuator.Setpoints" << std::numeric_limits<double>::quiet_NaN() << false;
    QTest::newRow("setpoints: an infinite zone is not grabbed")
        << "tarnHistogramActuatorSetpoints"
        << ".Actuator.Setpoints" << std::numeric_limits<double>::infinity() << false;
    QTest::newRow("setpoints: a zone at the largest double is not grabbed")
        << "tarnHistogramActuatorSetpoints"
        << ".Actuator.Setpoints" << std::numeric_limits<double>::max() << false;
}

void TestE4200Gui::draggingBars()
{
    QFETCH(QString, object);
    QFETCH(QString, publication);
    QFETCH(double, start);
    QFETCH(bool, written);
    // Zone 4 (element 3, the bar at x = 4) starts at the top of its bar.
    fake->publishValues(publication, {start}, 3);
    fake->settle();
    fake->clearRequests();
    auto* bars = window->findChild<TarnHistogramWidget*>(object);
    QVERIFY(bars);
    // NaN is not equal to itself, so a plain comparison would never succeed for that row and the
    // wait would run out. Infinity and the largest double do compare equal to themselves.
    const auto shown = [&] { return bar(bars, 3) == start || (std::isnan(start) && std::isnan(bar(bars, 3))); };
    QTRY_VERIFY_WITH_TIMEOUT(shown(), 30000);
    auto* tabs = window->findChild<QTabWidget*>(QStringLiteral("tabWidgetE4200GUI"));
    // The chart's parent is its page. The mouse positions are calculated from the chart's scales
    // and size, so the page must be in front and laid out, which the minimum height below waits
    // for.
    tabs->setCurrentWidget(bars->parentWidget());
    QTRY_VERIFY_WITH_TIMEOUT(bars->canvas()->isVisible() && bars->canvas()->height() > 50, 30000);
    // Fixes the axis at 0 to 100 so that the heights used below lie on the canvas whatever the
    // data hold; the replot puts the new scale into force before any mouse position is worked out
    // from it.
    bars->setMinMaxY(0.0, 100.0);
    bars->replot();
    // Press below the top of bar 4, drag across its top up to 65, release there.
    windowtest::chartMouse(bars, QEvent::MouseButtonPress, 4.0, 30.0);
    windowtest::chartMouse(bars, QEvent::MouseMove, 4.0, 35.0);
    // With the bar at 40, the step from 35 to 45 takes the pointer across its top, and that is
    // where the bar is grabbed. The move to 65 then drags it.
    windowtest::chartMouse(bars, QEvent::MouseMove, 4.0, 45.0);
    windowtest::chartMouse(bars, QEvent::MouseMove, 4.0, 65.0);
    windowtest::chartMouse(bars, QEvent::MouseButtonRelease, 4.0, 65.0);
    fake->settle();
    // Back to the first page before the comparisons, because a failing one leaves the function at
    // once and the next row would start on the chart page.
    tabs->setCurrentIndex(0);
    const QList<FakeRequest> r = fake->requests();
    if (!written) {
        for (const FakeRequest& q : r)
            qWarning() << "written:" << q.name << q.index << q.values << q.source;
        QCOMPARE(r.size(), 0);
        // Nor does the bar show the pointer's value as if it were in force.
        QVERIFY2(shown(), qPrintable(QString::number(bar(bars, 3))));
        return;
    }
    QCOMPARE(r.size(), 1);
    QCOMPARE(r.at(0).name, "therm1" + publication);
    // Zone 4 is element 3. Just one value must arrive, although the pointer passed several heights
    // on its way: moving shows a value, releasing writes it.
    QCOMPARE(r.at(0).index, 3);
    QCOMPARE(r.at(0).values.size(), 1);
    // Where the pointer ends is a matter of whole pixels.
    QVERIFY2(qAbs(r.at(0).values.at(0).toDouble() - 65.0) <= 1.0,
             qPrintable(r.at(0).values.at(0).toString()));
}

// The operator grabs the bar of zone 4 and another page is shown before the button is let go:
// the chart never sees the release. The drag ends there, unwritten, and a later drag of zone 5
// writes zone 5, not the zone grabbed before.
void TestE4200Gui::dragCutShortByAPageSwitch()
{
    // Two values from element 3 on: zone 4 gets 40 and zone 5 gets 50. The wait below looks at
    // zone 5, the last of the two, so both are in the chart when the drag begins.
    fake->publishValues(QStringLiteral(".Actuator.Setpoints"), {40.0, 50.0}, 3);
    fake->settle();
    auto* bars = window->findChild<TarnHistogramWidget*>(QStringLiteral("tarnHistogramActuatorSetpoints"));
    QTRY_COMPARE_WITH_TIMEOUT(bar(bars, 4), 50.0, 30000);
    auto* tabs = window->findChild<QTabWidget*>(QStringLiteral("tabWidgetE4200GUI"));
    tabs->setCurrentWidget(bars->parentWidget());
    QTRY_VERIFY_WITH_TIMEOUT(bars->canvas()->isVisible() && bars->canvas()->height() > 50, 30000);
    bars->setMinMaxY(0.0, 100.0);
    bars->replot();
    // Cleared after the setup and before the first press, and not again until the end. The count
    // at the end therefore covers the abandoned drag as well as the completed one.
    fake->clearRequests();
    windowtest::chartMouse(bars, QEvent::MouseButtonPress, 4.0, 40.0);
    windowtest::chartMouse(bars, QEvent::MouseMove, 4.0, 40.0);
    windowtest::chartMouse(bars, QEvent::MouseMove, 4.0, 60.0);
    // During a drag the bar follows the pointer without any write. This check shows that zone 4
    // was really grabbed, for otherwise the page switch would have nothing to cut short.
    QVERIFY(qAbs(bar(bars, 3) - 60.0) <= 1.0);
    tabs->setCurrentIndex(0);
    QTRY_VERIFY_WITH_TIMEOUT(!bars->canvas()->isVisible(), 30000);
    // The chart falls back to the published 40 when it is hidden, so the dragged 60 is not left
    // standing as if the driver had taken it.
    QCOMPARE(bar(bars, 3), 40.0);
    tabs->setCurrentWidget(bars->parentWidget());
    QTRY_VERIFY_WITH_TIMEOUT(bars->canvas()->isVisible(), 30000);
    // The second drag begins below the top of zone 5 and crosses 50 between 45 and 55. Had the
    // chart kept hold of zone 4, these moves would change and write element 3.
    windowtest::chartMouse(bars, QEvent::MouseButtonPress, 5.0, 40.0);
    windowtest::chartMouse(bars, QEvent::MouseMove, 5.0, 45.0);
    windowtest::chartMouse(bars, QEvent::MouseMove, 5.0, 55.0);
    windowtest::chartMouse(bars, QEvent::MouseMove, 5.0, 70.0);
    windowtest::chartMouse(bars, QEvent::MouseButtonRelease, 5.0, 70.0);
    fake->settle();
    tabs->setCurrentIndex(0);
    const QList<FakeRequest> r = fake->requests();
    // One request in total: none for zone 4, whose release never came, and one for zone 5, which
    // is element 4.
    QCOMPARE(r.size(), 1);
    QCOMPARE(r.at(0).name, QStringLiteral("therm1.Actuator.Setpoints"));
    QCOMPARE(r.at(0).index, 4);
    QVERIFY2(qAbs(r.at(0).values.at(0).toDouble() - 70.0) <= 1.0, qPrintable(r.at(0).values.at(0).toString()));
    QCOMPARE(bar(bars, 3), 40.0);
}

void TestE4200Gui::dragWhileTheDriverReloads_data()
{
    // The word selects what happens in the middle of the drag: "stays" changes nothing, "back"
    // reloads with fewer zones, "away" takes the publication off, and "whole" reloads with
    // integers instead of doubles.
    QTest::addColumn<QString>("driver");
    QTest::addColumn<int>("zones");
    // Without a reload the release writes zone 7; once the grabbed zone is gone, the driver is
    // away, or back with whole-number setpoints, it writes into no zone.
    QTest::newRow("driver stays") << "stays" << 8;
    QTest::newRow("back with four zones") << "back" << 4;
    QTest::newRow("driver away") << "away" << 8;
    QTest::newRow("back with whole numbers") << "whole" << 8;
}

// The operator drags the bar of zone 7 while the driver is loaded again with another shape:
// the drag ends without a write, and the chart shows what the driver publishes.
void TestE4200Gui::dragWhileTheDriverReloads()
{
    QFETCH(QString, driver);
    QFETCH(int, zones);
    const bool whole = driver == QLatin1String("whole");
    static int n = 0;
    FakePublisher* publisher = nullptr;
    // Each row withdraws or replaces publications, so it works on a driver of its own and leaves
    // the shared one alone.
    QWidget* w = openWith(QStringLiteral("reload%1").arg(++n), QStringLiteral("e4200gui-therm.fake"), &publisher);
    QVERIFY(w);
    w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w));
    auto* bars = w->findChild<TarnHistogramWidget*>(QStringLiteral("tarnHistogramActuatorSetpoints"));
    QVERIFY(bars);
    // Zone 7 is element 6 and stands at 70 in this driver table. The moves below cross that height
    // between 65 and 75, which grabs the bar.
    QTRY_COMPARE_WITH_TIMEOUT(bar(bars, 6), 70.0, 30000);
    w->findChild<QTabWidget*>(QStringLiteral("tabWidgetE4200GUI"))->setCurrentWidget(bars->parentWidget());
    QTRY_VERIFY_WITH_TIMEOUT(bars->canvas()->isVisible() && bars->canvas()->height() > 50, 30000);
    bars->setMinMaxY(0.0, 100.0);
    bars->replot();
    publisher->clearRequests();
    windowtest::chartMouse(bars, QEvent::MouseButtonPress, 7.0, 60.0);
    windowtest::chartMouse(bars, QEvent::MouseMove, 7.0, 65.0);
    windowtest::chartMouse(bars, QEvent::MouseMove, 7.0, 75.0);
    windowtest::chartMouse(bars, QEvent::MouseMove, 7.0, 85.0);

    const QString name = QStringLiteral(".Actuator.Setpoints");
    QVariantList values;
    // In the row "stays" the list of values remains empty, and the last block of the test uses
    // that to skip the comparison with reloaded values.
    if (driver != QLatin1String("stays")) {
        publisher->withdraw(name);
        // Gives 1.5, 2.5 and so on, or 1, 2 and so on for whole numbers. None of them is near the
        // dragged 85, so a bar that still shows the pointer's value cannot pass for a reloaded
        // one.
        for (int z = 0; z < zones; ++z)
            values << (whole ? QVariant(z + 1) : QVariant(z + 1.5));
        // The new entry has one row and a column per zone, the shape in which setpoints are
        // published. For "away" it is not added, and the chart has to go back to its waiting tool
        // tip.
        if (driver != QLatin1String("away"))
            publisher->addEntry({name, whole ? QVariant::Int : QVariant::Double, 1, zones, values});
        publisher->settle();
        if (driver != QLatin1String("away"))
            QTRY_COMPARE_WITH_TIMEOUT(bars->seriesValues(0).size(), zones, 30000);
        else
            QTRY_VERIFY_WITH_TIMEOUT(bars->toolTip().startsWith(QLatin1String("***")), 30000);
    }
    // The button is still held when the driver changes, so a move and the release follow at the
    // old place. With four zones there is no bar at x = 7 any more, and the release must not end
    // up in another zone.
    windowtest::chartMouse(bars, QEvent::MouseMove, 7.0, 86.0);
    windowtest::chartMouse(bars, QEvent::MouseButtonRelease, 7.0, 86.0);
    publisher->settle();
    const QList<FakeRequest> r = publisher->requests();
    if (driver == QLatin1String("stays")) {
        QCOMPARE(r.size(), 1);
        QCOMPARE(r.at(0).index, 6);
        QVERIFY2(qAbs(r.at(0).values.value(0).toDouble() - 86.0) <= 1.0, qPrintable(r.at(0).values.value(0).toString()));
    }
    else {
        for (const FakeRequest& q : r)
            qWarning() << "written:" << q.name << q.index << q.values;
        QCOMPARE(r.size(), 0);
    }
    // The row "away" has filled the list too but has published none of it, hence the second
    // condition. For the reloaded drivers both sides are compared: what the driver holds and what
    // each bar shows.
    if (!values.isEmpty() && driver != QLatin1String("away")) {
        QCOMPARE(publisher->stored(name), values);
        for (int z = 0; z < zones; ++z)
            QCOMPARE(bar(bars, z), values.at(z).toDouble());
    }
    w->close();
}

// The address list on the general page and the address table on the Info/Status page are bound to
// the same publication. An entry in the list is written to its rack, and the driver's answer must
// then appear in the table.
void TestE4200Gui::ipListItemWritesItsRack()
{
    FakePublisher* publisher = nullptr;
    QWidget* w = openWith(QStringLiteral("racks3"), QStringLiteral("e4200gui-aoai.fake"), &publisher);
    QVERIFY(w);
    auto* list = w->findChild<QListWidget*>(QStringLiteral("tarnListLinkIpAddresses"));
    QTRY_COMPARE_WITH_TIMEOUT(list->count(), 3, 30000);
    publisher->clearRequests();
    list->setCurrentRow(1);
    // The text is changed through the item, as a finished entry would do it. Item 1 is the second
    // rack, so the request carries index 1 and leaves the other two addresses as they are.
    list->item(1)->setText(QStringLiteral("10.0.0.2"));
    publisher->settle();
    const QList<FakeRequest> r = publisher->requests();
    QCOMPARE(r.size(), 1);
    QCOMPARE(r.at(0).name, QStringLiteral("racks3.Link.IpAddresses"));
    QCOMPARE(r.at(0).index, 1);
    QCOMPARE(r.at(0).values, QVariantList{QStringLiteral("10.0.0.2")});
    // The driver's answer shows in row rack #2 of the Info/Status page.
    auto* t = w->findChild<QTableWidget*>(QStringLiteral("tarnTableLinkIpAddresses"));
    QTRY_COMPARE_WITH_TIMEOUT(t->item(1, 0)->text(), QStringLiteral("10.0.0.2"), 30000);
    QCOMPARE(t->verticalHeaderItem(1)->text(), QStringLiteral("rack #2"));
    w->close();
}

// The driver reloads while the operator types a rack's IP address on the Info/Status page:
// the table is made anew for the reloaded driver, and the entry was not meant for it. The cell
// shows the reloaded address, and Return erases no rack's address with an empty text.
void TestE4200Gui::ipAddressTypedWhileTheDriverReloads_data()
{
    // With one rack the reloaded table has the same size as before, and with three it grows. Both
    // cases matter, because a table of unchanged size might keep its editor and the typed text
    // more easily.
    QTest::addColumn<QStringList>("reloaded");
    QTest::newRow("same racks") << QStringList{"10.0.0.1"};
    QTest::newRow("three racks") << QStringList{"10.0.0.1", "10.0.0.2", "10.0.0.3"};
}

void TestE4200Gui::ipAddressTypedWhileTheDriverReloads()
{
    QFETCH(QStringList, reloaded);
    FakePublisher* publisher = nullptr;
    // The number of racks makes the instance name, "aquareload1" or "aquareload3", so the rows
    // need different numbers of addresses.
    QWidget* w = openWith(QStringLiteral("aquareload%1").arg(reloaded.size()), QStringLiteral("e4200gui-aqua.fake"),
                          &publisher);
    QVERIFY(w);
    auto* tabs = w->findChild<QTabWidget*>(QStringLiteral("tabWidgetE4200GUI"));
    tabs->setCurrentWidget(w->findChild<QWidget*>(QStringLiteral("tabInfoStatus")));
    auto* t = w->findChild<QTableWidget*>(QStringLiteral("tarnTableLinkIpAddresses"));
    QTRY_COMPARE_WITH_TIMEOUT(t->item(0, 0)->text(), QStringLiteral("192.168.127.254"), 30000);
    publisher->clearRequests();
    t->setCurrentCell(0, 0);
    t->editItem(t->item(0, 0));
    // A QPointer becomes null when the editor is deleted. The check after the reload can then tell
    // a deleted editor from a live one instead of using a dangling pointer.
    QPointer<QLineEdit> editor = t->viewport()->findChild<QLineEdit*>();
    QVERIFY(editor);
    editor->selectAll();
    QTest::keyClicks(editor, QStringLiteral("10.0.0.9"));
    QVariantList values;
    for (const QString& a : reloaded)
        values << a;
    // Adding an entry under a name that already exists plays the reload. Its shape is one row with
    // a column per rack, and the swapped table turns it into a row per rack.
    publisher->addEntry({QStringLiteral(".Link.IpAddresses"), QVariant::String, 1, int(values.size()), values});
    // With one rack the count is right before the reload has arrived, so the settle() that follows
    // is needed before the editor is looked at.
    QTRY_COMPARE_WITH_TIMEOUT(t->rowCount(), values.size(), 30000);
    publisher->settle();
    QVERIFY(editor);
    QCOMPARE(editor->text(), QStringLiteral("10.0.0.1"));
    QTest::keyClick(editor, Qt::Key_Return);
    publisher->settle();
    QCOMPARE(publisher->requests().size(), 0);
    QCOMPARE(t->item(0, 0)->text(), QStringLiteral("10.0.0.1"));
    w->close();
}

// The operator is typing the address of the last zone when the driver comes back with fewer
// zones: that zone is no longer held, so the entry goes nowhere, and no other zone's element
// takes it.
void TestE4200Gui::addressTypedWhileTheDriverComesBackSmaller()
{
    // Uses a window of its own, because the address publication is replaced by a smaller one and
    // the shared window is expected to keep its eight zones.
    FakePublisher* publisher = nullptr;
    QWidget* w = openWith(QStringLiteral("thermsmaller"), QStringLiteral("e4200gui-therm.fake"), &publisher);
    QVERIFY(w);
    auto* tabs = w->findChild<QTabWidget*>(QStringLiteral("tabWidgetE4200GUI"));
    tabs->setCurrentWidget(w->findChild<QWidget*>(QStringLiteral("tabAddresses")));
    w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w));
    auto* t = w->findChild<QTableWidget*>(QStringLiteral("tarnTableActuatorAddresses"));
    // Cell (7, 1) is zone 8, plane 2, which is element 7 * 2 + 1 = 15. Waiting for its text makes
    // sure that the table is filled to the end before the editor is opened on it.
    QTRY_VERIFY_WITH_TIMEOUT(t->rowCount() == 8 && t->item(7, 1) && t->item(7, 1)->text() == "1:2:7", 30000);
    publisher->settle();
    publisher->clearRequests();
    t->setCurrentCell(7, 1);
    t->editItem(t->item(7, 1));
    QPointer<QLineEdit> editor = t->viewport()->findChild<QLineEdit*>();
    QVERIFY(editor);
    QTRY_VERIFY_WITH_TIMEOUT(editor->hasFocus(), 30000);
    editor->selectAll();
    QTest::keyClicks(editor, QStringLiteral("1:3:3"));
    // The new publication has 2 zones with 2 planes, listed zone by zone: the first two texts
    // belong to zone 1. Its last element is 3, so the element 15 being typed no longer exists.
    publisher->addEntry({QStringLiteral(".Actuator.Addresses"), QVariant::String, 2, 2,
                         {QStringLiteral("1:1:0"), QStringLiteral("1:2:0"), QStringLiteral("1:1:1"),
                          QStringLiteral("1:2:1")}});
    QTRY_COMPARE_WITH_TIMEOUT(t->rowCount(), 2, 30000);
    publisher->settle();
    // The table may delete the editor together with its row or keep it. Either is accepted; if it
    // is still there, Return must not bring the entry to life again.
    if (editor)
        QTest::keyClick(editor, Qt::Key_Return);
    publisher->settle();
    QCOMPARE(publisher->requests().size(), 0);
    // Checks the driver's side as well, so a write that landed in another zone would be seen in
    // the stored addresses even if the table looked right.
    QCOMPARE(publisher->stored(QStringLiteral(".Actuator.Addresses")),
             (QVariantList{"1:1:0", "1:2:0", "1:1:1", "1:2:1"}));
    QCOMPARE(t->item(1, 1)->text(), QStringLiteral("1:2:1"));
    w->close();
}

// The operator is typing into a cell or a list item when the window goes, closed or unloaded by
// the manager: the entry is sent to its element as leaving it would, not dropped.
void TestE4200Gui::entryTypedAtUnloadIsSent_data()
{
    QTest::addColumn<QString>("object");
    QTest::addColumn<QString>("page");
    QTest::addColumn<bool>("byClose");
    // Written as name, "@", element, "=" and value, the form in which the test lists its requests.
    // The part after the equals sign is also what gets typed, so entry and expectation cannot
    // drift apart.
    QTest::addColumn<QString>("written");
    // The address table is not swapped: its cell (1, 0) is zone 2, plane 1 of 2, element 2.
    QTest::newRow("address cell, manager") << "tarnTableActuatorAddresses"
                                           << "tabAddresses" << false << ".Actuator.Addresses@2=1:4:7";
    QTest::newRow("address cell, closed") << "tarnTableActuatorAddresses"
                                          << "tabAddresses" << true << ".Actuator.Addresses@2=1:4:7";
    // The setpoint table is swapped, so its cell (1, 0) is simply element 1, unlike the address
    // table above, where the same cell is element 2.
    QTest::newRow("setpoint cell, manager") << "tarnTableActuatorSetpoints"
                                            << "tabSetpoints" << false << ".Actuator.Setpoints@1=33";
    QTest::newRow("IP list item, manager") << "tarnListLinkIpAddresses"
                                           << "tabGeneralSettings" << false << ".Link.IpAddresses@0=10.1.1.7";
    QTest::newRow("IP list item, closed") << "tarnListLinkIpAddresses"
                                          << "tabGeneralSettings" << true << ".Link.IpAddresses@0=10.1.1.7";
}

void TestE4200Gui::entryTypedAtUnloadIsSent()
{
    QFETCH(QString, object);
    QFETCH(QString, page);
    QFETCH(bool, byClose);
    QFETCH(QString, written);
    static int n = 0;
    const QString instance = QStringLiteral("going%1").arg(++n);
    // Starts the driver and loads the plugin in separate steps instead of using openWith(),
    // because the rows for the manager need the plugin's own pointer to unload it.
    FakePublisher* publisher =
        gui->startFakePublisher(instance, table(QStringLiteral("e4200gui-therm.fake")));
    tarl::PluginInterface* plugin = gui->loadWindowPlugin(QStringLiteral("e4200gui"), instance);
    QVERIFY(plugin);
    // The window is deleted in the course of the test, and the QPointer lets the last line see
    // that it has gone.
    QPointer<QWidget> w = gui->window(plugin);
    QVERIFY(w);
    QVERIFY(gui->waitBound(w));
    publisher->settle();
    w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w));
    w->findChild<QTabWidget*>(QStringLiteral("tabWidgetE4200GUI"))
        ->setCurrentWidget(w->findChild<QWidget*>(page));
    // Table and list share this base class, so the search for the editor in the viewport is the
    // same for both. Only choosing the item to edit differs, which the branch below does.
    auto* view = w->findChild<QAbstractItemView*>(object);
    QVERIFY(view);
    if (auto* t = qobject_cast<QTableWidget*>(view)) {
        QTRY_VERIFY_WITH_TIMEOUT(t->rowCount() >= 2 && t->item(1, 0), 30000);
        t->setCurrentCell(1, 0);
        t->editItem(t->item(1, 0));
    }
    else {
        auto* list = qobject_cast<QListWidget*>(view);
        QTRY_VERIFY_WITH_TIMEOUT(list->count() >= 1, 30000);
        list->setCurrentRow(0);
        list->editItem(list->item(0));
    }
    auto* editor = view->viewport()->findChild<QLineEdit*>();
    QVERIFY(editor);
    QTRY_VERIFY_WITH_TIMEOUT(editor->hasFocus(), 30000);
    editor->selectAll();
    // For ".Actuator.Addresses@2=1:4:7" the part after the equals sign is "1:4:7".
    QTest::keyClicks(editor, written.section(QLatin1Char('='), 1));
    // Cleared after typing and just before the window goes, so a request in the list can only come
    // from closing or unloading.
    publisher->clearRequests();
    if (byClose)
        w->close();
    else
        gui->unloadFromManager(plugin);
    // The fake driver outlives the window, so it can still take the request in and be asked for it
    // afterwards.
    publisher->settle();
    QStringList requests;
    for (const FakeRequest& r : publisher->requests())
        requests << QStringLiteral("%1@%2=%3")
                        .arg(r.name.mid(instance.size()))
                        .arg(r.index)
                        .arg(r.values.value(0).toString());
    // The whole list is compared: the entry must be sent, to the right element, and not a second
    // time when the editor and then the window are taken down.
    QCOMPARE(requests, QStringList{written});
    // Widgets given to deleteLater() are destroyed when the event loop handles it, so this is
    // brought about here before the wait for the window's end.
    GuiHarness::flushDeferredDeletes();
    QTRY_VERIFY_WITH_TIMEOUT(w.isNull(), 30000);
}

void TestE4200Gui::choosingSteamBoxWrites3()
{
    fake->settle();
    fake->clearRequests();
    auto* combo = window->findChild<QComboBox*>(QStringLiteral("tarnComboBoxSystemType"));
    // The key press is meant for the combo box, which takes it as an operator's choice only with
    // the keyboard focus, and the focus needs an active window.
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window));
    combo->setFocus(Qt::OtherFocusReason);
    QTRY_VERIFY_WITH_TIMEOUT(combo->hasFocus(), 30000);
    // From "thermajet actuator" (4) one up.
    QCOMPARE(combo->currentIndex(), 4);
    // One entry up from 4 is 3. The number itself is written, as an integer and once, to element 0
    // of the system type.
    QTest::keyClick(combo, Qt::Key_Up);
    fake->settle();
    const QList<FakeRequest> r = fake->requests();
    QCOMPARE(r.size(), 1);
    QCOMPARE(r.at(0).name, QStringLiteral("therm1.System.Type"));
    QCOMPARE(r.at(0).index, 0);
    QCOMPARE(r.at(0).values, QVariantList{3});
    QCOMPARE(combo->currentText(), QStringLiteral("steam blow box actuator"));
    // Puts the type back to 4 in the shared driver, the value this test itself starts from.
    fake->publishValues(QStringLiteral(".System.Type"), {4});
    fake->settle();
}

void TestE4200Gui::statusCodesShowAsNumbers()
{
    // Sets the first four zones, starting at element 0. The cells must show the bare numbers,
    // neither words nor a mark of their own, so the operator can look them up.
    fake->publishValues(QStringLiteral(".Actuator.SetpointsStatus"), {16, 4, 2, 1}, 0);
    fake->settle();
    auto* t = window->findChild<QTableWidget*>(QStringLiteral("tarnTableActuatorSetpointsStatus"));
    QTRY_COMPARE_WITH_TIMEOUT(t->item(0, 0)->text(), QStringLiteral("16"), 30000);
    QCOMPARE(t->item(1, 0)->text(), QStringLiteral("4"));
    QCOMPARE(t->item(2, 0)->text(), QStringLiteral("2"));
    QCOMPARE(t->item(3, 0)->text(), QStringLiteral("1"));
    // The state belongs to the driver. readOnlyTablesTakeNoEntry() goes on from this flag and
    // tries to enter something all the same.
    QVERIFY(!(t->item(0, 0)->flags() & Qt::ItemIsEditable));
}

void TestE4200Gui::readOnlyTablesTakeNoEntry_data()
{
    // Covers the seven tables that are set up as not editable in tableSetup_data(). The row is
    // also the expected size less one: 7 for the eight zones and 0 for the single rack.
    QTest::addColumn<QString>("object");
    QTest::addColumn<QString>("name");
    // The last row of the table: the zones' tables have one per zone, the racks' one per rack.
    QTest::addColumn<int>("row");
    QTest::newRow("feedback status") << "tarnTableActuatorFeedbacksStatus"
                                     << ".Actuator.FeedbacksStatus" << 7;
    QTest::newRow("setpoint status") << "tarnTableActuatorSetpointsStatus"
                                     << ".Actuator.SetpointsStatus" << 7;
    QTest::newRow("zone disable") << "tarnTableActuatorZoneDisable"
                                  << ".Actuator.ZoneDisable" << 7;
    QTest::newRow("feedbacks") << "tarnTableActuatorFeedbacks"
                               << ".Actuator.Feedbacks" << 7;
    QTest::newRow("feedbacks raw") << "tarnTableActuatorFeedbacksRaw"
                                   << ".Actuator.FeedbacksRaw" << 7;
    QTest::newRow("rack status") << "tarnTableLinkRackStatus"
                                 << ".Link.RackStatus" << 0;
    QTest::newRow("modules of a rack") << "tarnTableInfoNbrSlots"
                                       << ".Info.NbrSlots" << 0;
}

// The states, the disable flags, the feedbacks and what the driver reads of its racks are the
// driver's: a double click, a key or a text put into a cell opens no editor and asks the driver
// for nothing, and the driver's next update shows its value again.
void TestE4200Gui::readOnlyTablesTakeNoEntry()
{
    QFETCH(QString, object);
    QFETCH(QString, name);
    QFETCH(int, row);
    auto* t = window->findChild<QTableWidget*>(object);
    QVERIFY(t);
    auto* tabs = window->findChild<QTabWidget*>(QStringLiteral("tabWidgetE4200GUI"));
    QWidget* page = t;
    // Climbs from the table towards the window until a parent is one of the tab pages; indexOf()
    // gives -1 for the others. If none is found the pointer ends as null and the next check stops
    // the test.
    while (page && tabs->indexOf(page) < 0)
        page = page->parentWidget();
    QVERIFY(page);
    tabs->setCurrentWidget(page);
    QTRY_VERIFY_WITH_TIMEOUT(t->rowCount() == row + 1 && t->item(row, 0) && t->isVisible(), 30000);
    fake->settle();
    fake->clearRequests();
    const QString shown = t->item(row, 0)->text();
    QVERIFY(!(t->item(row, 0)->flags() & Qt::ItemIsEditable));

    t->setCurrentCell(row, 0);
    // The cell's place is asked for after the table has become visible, since the double click
    // goes to the middle of this rectangle.
    const QRect cell = t->visualItemRect(t->item(row, 0));
    QTest::mouseDClick(t->viewport(), Qt::LeftButton, {}, cell.center());
    // Double click, F2 and a plain key are the usual ways to open an editor in a Qt table. If any
    // of them did, a line edit would be found in the viewport below.
    QTest::keyClick(t->viewport(), Qt::Key_F2);
    QTest::keyClicks(t->viewport(), QStringLiteral("1"));
    QVERIFY(!t->viewport()->findChild<QLineEdit*>());
    // Changing the text through the item goes round the editable flag, which stops the operator
    // but not the program. The table must then still not send the text to the driver.
    t->item(row, 0)->setText(QStringLiteral("1"));
    fake->settle();
    for (const FakeRequest& q : fake->requests())
        qWarning() << "written:" << q.name << q.index << q.values;
    QCOMPARE(fake->requests().size(), 0);
    // The element the cell shows: for the zones' tables the zone, for the rack status the first
    // value of the rack.
    const int element = name == QLatin1String(".Link.RackStatus") ? 3 * row : row;
    // Publishes the value the driver already holds. The cell has to go back from "1" to its former
    // text, which shows that a local change does not hide later updates.
    fake->publishValues(name, {fake->stored(name).at(element)}, element);
    fake->settle();
    QTRY_COMPARE_WITH_TIMEOUT(t->item(row, 0)->text(), shown, 30000);
    tabs->setCurrentIndex(0);
}

void TestE4200Gui::informationListsTakeNoEntry_data()
{
    QTest::addColumn<QString>("object");
    QTest::addColumn<QString>("name");
    QTest::newRow("system") << "tarnListInfoSystem"
                            << ".Info.System";
    QTest::newRow("modules") << "tarnListInfoModules"
                             << ".Info.Modules";
}

// What the driver reports of the system and the modules is the driver's: a double click, F2 or
// a text put into an item opens no editor and asks the driver for nothing, and the driver's next
// update shows its text again.
void TestE4200Gui::informationListsTakeNoEntry()
{
    // Works like readOnlyTablesTakeNoEntry(), but for the two lists on the Info/Status page. The
    // second item is used, so each publication needs at least two texts.
    QFETCH(QString, object);
    QFETCH(QString, name);
    auto* list = window->findChild<QListWidget*>(object);
    QVERIFY(list);
    auto* tabs = window->findChild<QTabWidget*>(QStringLiteral("tabWidgetE4200GUI"));
    tabs->setCurrentWidget(window->findChild<QWidget*>(QStringLiteral("tabInfoStatus")));
    // A copy from before the attempts. It gives the expected number of items, the text of item 1,
    // and at the end the proof that the driver's texts are unchanged.
    const QVariantList stored = fake->stored(name);
    QTRY_VERIFY_WITH_TIMEOUT(list->isVisible() && list->count() == stored.size(), 30000);
    QTRY_COMPARE_WITH_TIMEOUT(list->item(1)->text(), stored.at(1).toString(), 30000);
    fake->settle();
    fake->clearRequests();

    list->setCurrentRow(1);
    const QRect item = list->visualItemRect(list->item(1));
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, item.center());
    QTest::keyClick(list->viewport(), Qt::Key_F2);
    QTest::keyClicks(list->viewport(), QStringLiteral("x"));
    QVERIFY(!list->viewport()->findChild<QLineEdit*>());
    list->item(1)->setText(QStringLiteral("x"));
    fake->settle();
    for (const FakeRequest& q : fake->requests())
        qWarning() << "written:" << q.name << q.index << q.values;
    QCOMPARE(fake->requests().size(), 0);
    QCOMPARE(fake->stored(name), stored);
    // Sends the same text again for element 1 alone, which must replace the "x" that was put into
    // the item.
    fake->publishValues(name, {stored.at(1)}, 1);
    fake->settle();
    QTRY_COMPARE_WITH_TIMEOUT(list->item(1)->text(), stored.at(1).toString(), 30000);
    tabs->setCurrentIndex(0);
}

// A cell typed on the Addresses page or a setpoint page goes to its own element. The addresses
// are texts the driver checks at its next load, so any text (a rack, slot or channel beyond those
// held, a malformed or non-ASCII triple) is written as typed; a phase is a whole number, so only
// one is written, and a setpoint a finite number.
void TestE4200Gui::addressPageCellsTyped_data()
{
    // Each row names a cell of the shared window, the text typed into it and the write expected
    // from it. The element is worked out by hand in the last column, so a fault in the table's
    // mapping cannot hide in the test.
    QTest::addColumn<QString>("object");
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("typed");
    // "" when nothing may be written; else "<index>=<value>".
    QTest::addColumn<QString>("written");
    // The address table is not swapped: zone 3, plane 2 of 2 is element 5.
    QTest::newRow("address, rack beyond those held") << "tarnTableActuatorAddresses" << 2 << 1 << "9:2:2"
                                                     << "5=9:2:2";
    // Zone 8, plane 1 is element 7 * 2 + 0 = 14. The channel is 2 to the power of 32, which would
    // become 0 in a 32-bit integer; it has to reach the driver as the text that was typed.
    QTest::newRow("address, channel beyond the module") << "tarnTableActuatorAddresses" << 7 << 0
                                                        << "1:1:4294967296" << "14=1:1:4294967296";
    QTest::newRow("address, malformed") << "tarnTableActuatorAddresses" << 0 << 1 << "1::" << "1=1::";
    QTest::newRow("address, non-ASCII") << "tarnTableActuatorAddresses" << 1 << 0
                                        << QStringLiteral("\u00e4:\u00f6:\u00fc") << QStringLiteral("2=\u00e4:\u00f6:\u00fc");
    // The phase table is swapped: zone 4 is element 3.
    QTest::newRow("phase") << "tarnTableActuatorPhases" << 3 << 0 << "2" << "3=2";
    QTest::newRow("phase, a fraction") << "tarnTableActuatorPhases" << 3 << 0 << "1.5" << "";
    QTest::newRow("phase, a text") << "tarnTableActuatorPhases" << 3 << 0 << "L1" << "";
    QTest::newRow("phase, not a number") << "tarnTableActuatorPhases" << 3 << 0 << "nan" << "";
    // One more than the largest 32-bit integer. Like the fraction and the texts it must be
    // refused, not wrapped round to a negative phase or cut to fit.
    QTest::newRow("phase, beyond an int") << "tarnTableActuatorPhases" << 3 << 0 << "2147483648" << "";
    QTest::newRow("phase, an address") << "tarnTableActuatorPhases" << 3 << 0 << "1:2:3" << "";
    // Setpoints are percentages and the raw ones engineering units: a finite number is written
    // into its zone as typed (no range is the window's), anything else writes nothing.
    QTest::newRow("setpoint, beyond 100") << "tarnTableActuatorSetpoints" << 2 << 0 << "150" << "2=150";
    QTest::newRow("setpoint, not a number") << "tarnTableActuatorSetpoints" << 2 << 0 << "nan" << "";
    // The largest double is about 1.8e308, so this text has no finite value and must not be sent
    // as infinity.
    QTest::newRow("setpoint, beyond a double") << "tarnTableActuatorSetpoints" << 2 << 0 << "1e400" << "";
    // The decimal sign is a point. A comma makes the text no number, and it must not be read as 42
    // or as 425 either.
    QTest::newRow("setpoint, a decimal comma") << "tarnTableActuatorSetpoints" << 2 << 0 << "42,5" << "";
    QTest::newRow("raw setpoint") << "tarnTableActuatorSetpointsRaw" << 7 << 0 << "4000" << "7=4000";
    QTest::newRow("raw setpoint, not a number") << "tarnTableActuatorSetpointsRaw" << 7 << 0 << "NaN" << "";
}

// Types into a cell of the shared window through its editor, compares the requests including the
// type of the value, and puts the former value back so that the rows do not depend on each other.
void TestE4200Gui::addressPageCellsTyped()
{
    QFETCH(QString, object);
    QFETCH(int, row);
    QFETCH(int, column);
    QFETCH(QString, typed);
    QFETCH(QString, written);
    auto* t = window->findChild<QTableWidget*>(object);
    QVERIFY(t);
    auto* tabs = window->findChild<QTabWidget*>(QStringLiteral("tabWidgetE4200GUI"));
    // Goes up through the parents and brings the one that is a tab page to the front. The cell has
    // to be visible for its editor to get the focus.
    for (QWidget* page = t; page; page = page->parentWidget())
        if (tabs->indexOf(page) >= 0)
            tabs->setCurrentWidget(page);
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window));
    QTRY_VERIFY_WITH_TIMEOUT(t->rowCount() == 8 && t->item(row, column) && t->isVisible(), 30000);
    fake->settle();
    fake->clearRequests();
    // Serves twice: as the text that must return after a refused entry, and as the value published
    // again after an accepted one.
    const QString before = t->item(row, column)->text();
    t->setCurrentCell(row, column);
    t->editItem(t->item(row, column));
    auto* editor = t->viewport()->findChild<QLineEdit*>();
    QVERIFY(editor);
    QTRY_VERIFY_WITH_TIMEOUT(editor->hasFocus(), 30000);
    editor->selectAll();
    // Typed as one entry: QtTest's key clicks take no letters beyond ASCII.
    editor->insert(typed);
    QTest::keyClick(editor, Qt::Key_Return);
    fake->settle();
    QStringList requests;
    for (const FakeRequest& r : fake->requests())
        requests << QStringLiteral("%1@%2=%3 (%4)")
                        .arg(r.name.mid(QStringLiteral("therm1").size()))
                        .arg(r.index)
                        .arg(r.values.value(0).toString())
                        .arg(QLatin1String(r.values.value(0).typeName()));
    // Takes the publication's name from the object name: "tarnTableActuatorPhases" without its
    // first part gives ".Actuator.Phases". This holds because the tables in these rows are named
    // after their publications.
    const QString name = QStringLiteral(".Actuator.") + object.mid(QStringLiteral("tarnTableActuator").size());
    if (written.isEmpty()) {
        QCOMPARE(requests, QStringList());
        // What the publication keeps comes back into the cell.
        QTRY_COMPARE_WITH_TIMEOUT(t->item(row, column)->text(), before, 30000);
    }
    else {
        // A phase must go out as an integer, an address as a text, and both kinds of setpoint as a
        // double, also when a whole number such as 150 was typed.
        const char* type = name.endsWith(QLatin1String("Phases"))      ? "int"
                           : name.endsWith(QLatin1String("Addresses")) ? "QString"
                                                                       : "double";
        QCOMPARE(requests, QStringList{QStringLiteral("%1@%2 (%3)").arg(name, written, QLatin1String(type))});
        QTRY_COMPARE_WITH_TIMEOUT(t->item(row, column)->text(), written.section(QLatin1Char('='), 1), 30000);
        // Put back what the driver held, for the rows after this one.
        fake->publishValues(name, {before}, written.section(QLatin1Char('='), 0, 0).toInt());
        fake->settle();
        QTRY_COMPARE_WITH_TIMEOUT(t->item(row, column)->text(), before, 30000);
    }
    tabs->setCurrentIndex(0);
}

// A driver with no zone or no rack, or with very many zones: a publication of no element leaves
// the table its one row, showing what the publication holds (the core's placeholder text); many
// zones give a row each. Showing them writes nothing.
void TestE4200Gui::degenerateShapes_data()
{
    // Rows and columns are the shape as published, and the last two columns are the shape on
    // screen. They differ where a publication is empty or the table is swapped.
    QTest::addColumn<QString>("object");
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("columns");
    // The table's rows and columns for the publication's shape.
    QTest::addColumn<int>("shownRows");
    QTest::addColumn<int>("shownColumns");
    // No zones with 2 planes makes 0 elements, and the table is still expected to have one row and
    // one column.
    QTest::newRow("addresses, no zone") << "tarnTableActuatorAddresses" << ".Actuator.Addresses"
                                        << int(QVariant::String) << 0 << 2 << 1 << 1;
    QTest::newRow("addresses, one zone, one plane") << "tarnTableActuatorAddresses" << ".Actuator.Addresses"
                                                    << int(QVariant::String) << 1 << 1 << 1 << 1;
    // The address table is not swapped, so 2000 zones with 3 addresses give 2000 rows and 3
    // columns. The cell checked is the last one, which is element 5999.
    QTest::newRow("addresses, many zones") << "tarnTableActuatorAddresses" << ".Actuator.Addresses"
                                           << int(QVariant::String) << 2000 << 3 << 2000 << 3;
    // The phase publication has its zones as columns, so a driver without zones publishes 1 row
    // with 0 columns.
    QTest::newRow("phases, no zone") << "tarnTableActuatorPhases" << ".Actuator.Phases" << int(QVariant::Int)
                                     << 1 << 0 << 1 << 1;
    QTest::newRow("IP addresses, no rack") << "tarnTableLinkIpAddresses" << ".Link.IpAddresses"
                                           << int(QVariant::String) << 1 << 0 << 1 << 1;
}

void TestE4200Gui::degenerateShapes()
{
    QFETCH(QString, object);
    QFETCH(QString, name);
    QFETCH(int, type);
    QFETCH(int, rows);
    QFETCH(int, columns);
    QFETCH(int, shownRows);
    QFETCH(int, shownColumns);
    static int n = 0;
    const QString instance = QStringLiteral("degenerate%1").arg(++n);
    // A value of the publication's own type. It is the one value handed over for each shape, and
    // the test expects its text in the last cell of a publication that has elements.
    const QVariant one = type == QVariant::String ? QVariant(QStringLiteral("1:1:0")) : QVariant(1);
    FakePublisher* publisher = gui->startFakePublisher(
        instance, {FakeEntry{name, QVariant::Type(type), rows, columns, {one}}});
    tarl::PluginInterface* plugin = gui->loadWindowPlugin(QStringLiteral("e4200gui"), instance);
    QVERIFY(plugin);
    QPointer<QWidget> w = gui->window(plugin);
    QVERIFY(w);
    QVERIFY(gui->waitBound(w));
    publisher->settle();
    auto* t = w->findChild<QTableWidget*>(object);
    QVERIFY(t);
    const bool empty = rows * columns == 0;
    // An empty publication is still a publication: the table must leave its waiting state and must
    // not look as if the driver were not there.
    QTRY_VERIFY_WITH_TIMEOUT(!t->toolTip().startsWith(QLatin1String("*** ")), 30000);
    QTRY_COMPARE_WITH_TIMEOUT(t->rowCount(), shownRows, 30000);
    QCOMPARE(t->columnCount(), shownColumns);
    // Asking for the far corner shows that the table is filled to its end and not merely sized.
    QTableWidgetItem* last = t->item(shownRows - 1, shownColumns - 1);
    QVERIFY(last);
    // A publication of no element holds the core's placeholder text until its first update.
    const QString placeholder = QStringLiteral("Name present only, for values please subscribe");
    QCOMPARE(last->text(), empty ? placeholder : one.toString());
    QCOMPARE(publisher->requests().size(), 0);
    gui->unloadFromManager(plugin);
    GuiHarness::flushDeferredDeletes();
    QTRY_VERIFY_WITH_TIMEOUT(w.isNull(), 30000);
}

void TestE4200Gui::languageChangeKeepsSelection()
{
    auto* combo = window->findChild<QComboBox*>(QStringLiteral("tarnComboBoxSystemType"));
    // 5 is neither the first entry nor the type the driver started with, so a combo box that lost
    // its selection when its texts were set again would be noticed.
    fake->publishValues(QStringLiteral(".System.Type"), {5});
    fake->settle();
    QTRY_COMPARE_WITH_TIMEOUT(combo->currentIndex(), 5, 30000);
    fake->clearRequests();
    // Ends with English, so the tests that follow find the window in the language it had before.
    for (const QString& lang : {QStringLiteral("de"), QStringLiteral("ko"), QStringLiteral("en")}) {
        gui->changeLanguage(lang);
        fake->settle();
        // The entries must be replaced and not appended: a second set would make 14 of them, and
        // setting them again must not move the selection either.
        QCOMPARE(combo->count(), 7);
        QCOMPARE(combo->currentIndex(), 5);
        QCOMPARE(combo->itemText(6), QStringLiteral("generic MOXA E4200 I/O"));
        auto* tabs = window->findChild<QTabWidget*>(QStringLiteral("tabWidgetE4200GUI"));
        QCOMPARE(tabs->tabText(6), QStringLiteral("SP raw"));
        // The form's header templates and list rows come back in the new language, but what
        // the driver's publications made of them stays: numbered rows, one per zone or rack.
        auto* addresses = window->findChild<QTableWidget*>(QStringLiteral("tarnTableActuatorAddresses"));
        // Eight rows and two columns come from the driver. A table set back to the form's
        // templates would have a single row headed "zone #".
        QCOMPARE(addresses->rowCount(), 8);
        QCOMPARE(addresses->columnCount(), 2);
        QCOMPARE(addresses->verticalHeaderItem(7)->text(), QStringLiteral("zone #8"));
        QCOMPARE(addresses->verticalHeaderItem(0)->text(), QStringLiteral("zone #1"));
        QCOMPARE(addresses->horizontalHeaderItem(1)->text(), QStringLiteral("plane #2"));
        // The last zone's second address as the driver holds it, which also requires that the
        // earlier tests have put their changed addresses back.
        QCOMPARE(addresses->item(7, 1)->text(), QStringLiteral("1:2:7"));
        auto* phases = window->findChild<QTableWidget*>(QStringLiteral("tarnTableActuatorPhases"));
        QCOMPARE(phases->verticalHeaderItem(0)->text(), QStringLiteral("zone #1"));
        QCOMPARE(phases->item(2, 0)->text(), QStringLiteral("2"));
        auto* racks = window->findChild<QTableWidget*>(QStringLiteral("tarnTableLinkRackStatus"));
        QCOMPARE(racks->verticalHeaderItem(0)->text(), QStringLiteral("rack #1"));
        auto* ips = window->findChild<QListWidget*>(QStringLiteral("tarnListLinkIpAddresses"));
        QCOMPARE(ips->count(), 1);
        QCOMPARE(ips->item(0)->text(), QStringLiteral("192.168.127.254"));
        auto* modules = window->findChild<QListWidget*>(QStringLiteral("tarnListInfoModules"));
        QCOMPARE(modules->count(), 4);
        QCOMPARE(modules->item(3)->text(), QStringLiteral("DI8"));
    }
    // Counted over all three changes of language. Rebuilding the combo box moves its index for a
    // moment, and that must not reach the driver as a choice.
    QCOMPARE(fake->requests().size(), 0);
}

// The language changes while the operator is typing into a cell: the entry stays open with what
// was typed, and goes to its own element, once, when the operator leaves it.
void TestE4200Gui::languageChangeWhileACellIsTyped_data()
{
    // The address cell is zone 3, plane 2 of 2, so element 2 * 2 + 1 = 5. The phase cell is in row
    // 5 of a swapped table, so element 5 as well.
    QTest::addColumn<QString>("object");
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("written");
    QTest::newRow("address") << "tarnTableActuatorAddresses" << 2 << 1 << "1:7:7" << ".Actuator.Addresses@5=1:7:7";
    QTest::newRow("phase") << "tarnTableActuatorPhases" << 5 << 0 << "1" << ".Actuator.Phases@5=1";
}

void TestE4200Gui::languageChangeWhileACellIsTyped()
{
    QFETCH(QString, object);
    QFETCH(int, row);
    QFETCH(int, column);
    QFETCH(QString, typed);
    QFETCH(QString, written);
    auto* t = window->findChild<QTableWidget*>(object);
    auto* tabs = window->findChild<QTabWidget*>(QStringLiteral("tabWidgetE4200GUI"));
    tabs->setCurrentWidget(window->findChild<QWidget*>(QStringLiteral("tabAddresses")));
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window));
    QTRY_VERIFY_WITH_TIMEOUT(t->rowCount() == 8 && t->item(row, column) && t->isVisible(), 30000);
    fake->settle();
    fake->clearRequests();
    // Kept in order to put the former value back into the shared driver at the end.
    const QString before = t->item(row, column)->text();
    t->setCurrentCell(row, column);
    t->editItem(t->item(row, column));
    QPointer<QLineEdit> editor = t->viewport()->findChild<QLineEdit*>();
    QVERIFY(editor);
    QTRY_VERIFY_WITH_TIMEOUT(editor->hasFocus(), 30000);
    editor->selectAll();
    QTest::keyClicks(editor, typed);
    gui->changeLanguage(QStringLiteral("de"));
    fake->settle();
    // The change of language sets header and item texts anew, and none of that may send the
    // half-typed entry before the operator has finished it.
    QCOMPARE(fake->requests().size(), 0);
    // The editor must be the same one as before. If the table had been rebuilt, the pointer would
    // be null and the typed text lost.
    QVERIFY(editor);
    QCOMPARE(editor->text(), typed);
    QTest::keyClick(editor, Qt::Key_Return);
    fake->settle();
    QStringList requests;
    for (const FakeRequest& r : fake->requests())
        requests << QStringLiteral("%1@%2=%3")
                        .arg(r.name.mid(QStringLiteral("therm1").size()))
                        .arg(r.index)
                        .arg(r.values.value(0).toString());
    // One request, and only after Return: an entry sent once at the language change and again on
    // leaving the cell would show as two.
    QCOMPARE(requests, QStringList{written});
    QTRY_COMPARE_WITH_TIMEOUT(t->item(row, column)->text(), typed, 30000);
    gui->changeLanguage(QStringLiteral("en"));
    // Takes the expected text apart again: ".Actuator.Addresses@5=1:7:7" gives the name before the
    // "@" and the element 5 between "@" and "=".
    const QString name = written.section(QLatin1Char('@'), 0, 0);
    const int index = written.section(QLatin1Char('@'), 1).section(QLatin1Char('='), 0, 0).toInt();
    // The cell gives its content as text, but phases are integers, so the value is converted
    // before it is published in their place.
    const QVariant kept = object.contains(QLatin1String("Phases")) ? QVariant(before.toInt()) : QVariant(before);
    fake->publishValues(name, {kept}, index);
    fake->settle();
    QTRY_COMPARE_WITH_TIMEOUT(t->item(row, column)->text(), before, 30000);
    tabs->setCurrentIndex(0);
}

void TestE4200Gui::showsWithoutWriting()
{
    // Runs the shared check with a driver table and an instance of its own. The helper collects
    // the outcome, and the comparison is made in the next step so that a failure is reported
    // within this test.
    const tarl::test::ShowOnlyResult r = tarl::test::checkShowsWithoutWriting(
        *gui, QStringLiteral("e4200gui"), QStringLiteral("inv"), table("e4200gui.fake"));
    tarl::test::compareShowOnly(r);
    // Without a lower limit the check would also pass if it had hardly run: no writes in no rounds
    // proves nothing.
    QVERIFY(r.rounds > 5);
}

// Hands over to a check shared with other windows, giving it just the plugin's name, so it does
// not touch the window kept in this class.
void TestE4200Gui::closingUnloadsOnce()
{
    windowtest::compareClosingUnloadsOnce(*gui, QStringLiteral("e4200gui"));
}

// Supplies main() with an application object and runs the slots. The class is declared in a source
// file and not in a header, so the output of moc has to be included after it, or the program would
// not link.
QTEST_MAIN(TestE4200Gui)
#include "tst_e4200gui.moc"
