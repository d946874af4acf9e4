// The scanner setup window and its form (offscreen): every bound widget of the form with its
// class, name, index, count and initial text; pages and first shown sub-pages; the auto-scale
// check boxes and their plots; the title rules; close and unload; the position slots; the three
// file buttons through an injected chooser, end to end with the grade change plug-in; and that
// showing values of a real scanner writes nothing.

#include "fakepublisher.h"
#include "forminspector.h"
#include "guiharness.h"
#include "publication.h"
#include "scannersim.h"
#include "scannersimulatordlg.h"
#include "scannertestutil.h"
#include "showonly.h"
#include "tarnautoconnectwidget.h"
#include "tarncheckboxwidget.h"
#include "tarncolormapwidget.h"
#include "tarnhistogramwidget.h"
#include "tarnlcdnumberwidget.h"
#include "tarnlabelwidget.h"
#include "tarnlineeditwidget.h"
#include "tarnpushbuttonwidget.h"
#include "tarnsliderwidget.h"
#include "tarntablewidget.h"
#include "tarnwidgetsubscription.h"
#include "testsupport.h"
#include "ui_scannersimwidget.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QDateTime>
#include <QElapsedTimer>
#include <QLCDNumber>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QTabWidget>
#include <QtTest>

#include <memory>

using tarl::ScannerSim;
using tarl::ScannerSimulatorDlg;
using tarl::test::FakeEntry;
using tarl::test::FakePublisher;
using tarl::test::GuiHarness;

namespace {

// One expected widget of the form. The object name is the key under which formTable looks the
// widget up; the rest is compared with what inspectForm reports for it. An empty text is a real
// expectation, unlike a null one: tarnLineEdit_22 has to start out empty.
struct Row {
    const char* object;
    const char* className;
    const char* name;
    int index;
    // The rows that name a single element of a publication have 1 here, and index says which one.
    // Index 0 with count 1 is thus the first element alone, as for tarnLabel_6, while the other
    // rows leave both at 0.
    int count;
    const char* text;
};

// Every data-bound widget of the form. A null text is not checked (a plot or list shows none).
const Row formRows[] = {
    {"tarnLCDNumberScannerInfoTacCount", "TarnLCDNumberWidget", ".ScanController.TacCount", 0, 0, nullptr},
    {"tarnLCDNumberScannerInfoPosition", "TarnLCDNumberWidget", ".ScanController.Position", 0, 0, nullptr},
    {"tarnLCDNumberScannerInfoCurrentDBX", "TarnLCDNumberWidget", ".ScanController.CurrentDataBox", 0, 0, nullptr},
    {"tarnLabelScannerInfoDirection", "TarnLabelWidget", ".ScanController.CurrentDirection", 0, 0, "????"},
    {"tarnPushButtonScannerModeOffsheet", "TarnPushButtonWidget", ".ScanController.OffSheetBtn", 0, 0, "&OffSheet"},
    {"tarnPushButtonScannerModeScan", "TarnPushButtonWidget", ".ScanController.OnSheetBtn", 0, 0, "&Scan"},
    {"tarnPushButtonScannerModeStandardize", "TarnPushButtonWidget", ".ScanController.RefBtn", 0, 0, "Std&z"},
    {"tarnPushButtonScannerModeSample", "TarnPushButtonWidget", ".ScanController.SampleBtn", 0, 0, "Sam&ple"},
    {"tarnCheckBoxDriveVaneSwitch", "TarnCheckBoxWidget", ".ScanController.DriveEndVaneSw", 0, 0, "Drive Vane Switch"},
    {"tarnCheckBoxPresetVaneSwitch", "TarnCheckBoxWidget", ".ScanController.PresetSw", 0, 0, "Preset"},
    {"tarnCheckBoxDistantVaneSwitch", "TarnCheckBoxWidget", ".ScanController.DistantEndVaneSw", 0, 0,
     "Distant Vane Switch"},
    {"tarnSliderScannerPosition", "TarnSliderWidget", ".ScanController.TacCount", 0, 0, nullptr},
    {"tarnCheckBoxDriveCrashSwitch", "TarnCheckBoxWidget", ".ScanController.DriveEndCrashSw", 0, 0,
     "Drive Crash Switch"},
    {"tarnCheckBoxDistantCrashSwitch", "TarnCheckBoxWidget", ".ScanController.DistantEndCrashSw", 0, 0,
     "Distant Crash Switch"},
    {"tarnLineEditSensorBasisWeight", "TarnLineEditWidget", ".ScannerController.BW.NowValue", 0, 0, "0.00"},
    {"tarnCheckBoxSensorBasisWeightShutterTarget", "TarnCheckBoxWidget", ".ScanController.BWT.ShutterIn", 0, 0,
     "BW Shutter Target"},
    {"tarnCheckBoxSensorBasisWeightShutterActual", "TarnCheckBoxWidget", ".ScanController.BWT.ShutterOut", 0, 0,
     "BW Shutter Actual"},
    {"tarnLineEditSensorMoisture", "TarnLineEditWidget", ".ScannerController.MOI.NowValue", 0, 0, "0.00"},
    {"tarnLCDNumberScanSpeed", "TarnLCDNumberWidget", ".ScanController.DriveSpeed", 0, 0, nullptr},
    {"tarnLCDNumberRawEncoder", "TarnLCDNumberWidget", ".ScanController.RawTacCount", 0, 0, nullptr},
    {"tarnLCDNumberCorrectedEncoder", "TarnLCDNumberWidget", ".ScanController.CorrectedTacCount", 0, 0, nullptr},
    {"tarnCheckBoxMainPowerSwitch", "TarnCheckBoxWidget", ".ScanController.MainPowerBtn", 0, 0, "&MainPower Switch"},
    {"tarnLabel", "TarnLabelWidget", ".ScanController.MajorStateTargetTXT", 0, 0, "UNKNOWN"},
    {"tarnLabel_2", "TarnLabelWidget", ".ScanController.MajorStateTXT", 0, 0, "UNKNOWN"},
    {"tarnLabel_5", "TarnLabelWidget", ".ScanController.MinorStateTXT", 0, 0, "UNKNOWN"},
    {"tarnLineEdit_6", "TarnLineEditWidget", ".ScanController.DirectionA", 0, 0, "tarnLineEdit"},
    {"tarnLineEdit_7", "TarnLineEditWidget", ".ScanController.StandardizePosition", 0, 0, "tarnLineEdit"},
    {"tarnLineEdit_8", "TarnLineEditWidget", ".ScanController.OffSheetPosition", 0, 0, "tarnLineEdit"},
    {"tarnLineEdit_10", "TarnLineEditWidget", ".ScanController.DistanceB", 0, 0, "tarnLineEdit"},
    {"tarnLineEdit_9", "TarnLineEditWidget", ".ScanController.DistanceA", 0, 0, "tarnLineEdit"},
    {"tarnLineEdit", "TarnLineEditWidget", ".ScanController.NbrDataBoxes", 0, 0, "tarnLineEdit"},
    {"tarnLineEdit_2", "TarnLineEditWidget", ".ScanController.TacResolution", 0, 0, "tarnLineEdit"},
    {"tarnLineEdit_3", "TarnLineEditWidget", ".ScanController.StandardizationIntervalMinutes", 0, 0, "tarnLineEdit"},
    {"tarnLineEdit_4", "TarnLineEditWidget", ".ScanController.StandardizationTimeSeconds", 0, 0, "tarnLineEdit"},
    {"tarnLineEdit_5", "TarnLineEditWidget", ".ScanController.BackgoundCountTimeSeconds", 0, 0, "tarnLineEdit"},
    {"tarnLineEdit_11", "TarnLineEditWidget", ".ScanController.DriveSpeedCrawl", 0, 0, "tarnLineEdit"},
    {"tarnLineEdit_12", "TarnLineEditWidget", ".ScanController.DriveSpeedScanning", 0, 0, "tarnLineEdit"},
    {"tarnLineEdit_13", "TarnLineEditWidget", ".ScanController.DriveSpeedHigh", 0, 0, "tarnLineEdit"},
    {"tarnLineEdit_14", "TarnLineEditWidget", ".ScanController.DistanceP", 0, 0, "tarnLineEdit"},
    {"tarnLineEdit_15", "TarnLineEditWidget", ".ScanController.DriveDeadband", 0, 0, "tarnLineEdit"},
    {"tarnLineEdit_16", "TarnLineEditWidget", ".ScanController.DriveCrawlSpace", 0, 0, "tarnLineEdit"},
    {"tarnLineEdit_17", "TarnLineEditWidget", ".ScanController.DriveTurnAroundPosition", 0, 0, "tarnLineEdit"},
    {"tarnLineEdit_18", "TarnLineEditWidget", ".ScanController.DistantTurnAroundPosition", 0, 0, "tarnLineEdit"},
    {"tarnLineEdit_20", "TarnLineEditWidget", ".ScanController.SampleTimeSeconds", 0, 0, "tarnLineEdit"},
    {"tarnLabel_3", "TarnLabelWidget", ".NotYetAssigned", 0, 0, "Turn Around Limit Drive"},
    {"tarnLabel_4", "TarnLabelWidget", ".NotYetAssigned", 0, 0, "Turn Around Limit Distant"},
    {"tarnCheckBox_9", "TarnCheckBoxWidget", ".ScanController.ReverseDataBoxes", 0, 0, "Reverse Databox"},
    {"tarnCheckBox_10", "TarnCheckBoxWidget", ".ScanController.AirScanCalibration", 0, 0, "Air Scan"},
    {"tarnTable", "TarnTableWidget", ".ScannerController.BW.Coeff", 0, 0, nullptr},
    {"tarnLineEdit_22", "TarnLineEditWidget", ".ScannerController.IR.MOI.Sample.Ratio", 0, 0, ""},
    {"tarnLineEdit_23", "TarnLineEditWidget", ".ScannerController.IR.MOI.Dry.Sample.Ratio", 0, 0, ""},
    {"tarnLineEdit_24", "TarnLineEditWidget", ".ScannerController.IR.MOI.Sample.WaterWeight", 0, 0, ""},
    {"tarnCheckBox_6", "TarnCheckBoxWidget", ".ScanController.DrivePower", 0, 0, "Drive Power"},
    {"tarnCheckBox_7", "TarnCheckBoxWidget", ".ScanController.CurrentDirection", 0, 0, "Current Direction  To Drive"},
    {"tarnPushButton_5", "TarnPushButtonWidget", ".ScanController.SinglePointBtn", 0, 0, "Single Point"},
    {"tarnLineEditSinglePointPosition", "TarnLineEditWidget", ".ScanController.SinglePointPosition", 0, 0, "0"},
    {"tarnLabel_6", "TarnLabelWidget", ".ScannerController.BW.ProfileStats", 0, 1, "000000"},
    {"tarnLabel_7", "TarnLabelWidget", ".ScannerController.BW.ProfileStats", 1, 1, "000000"},
    {"tarnLabel_8", "TarnLabelWidget", ".ScannerController.BW.ProfileStats", 2, 1, "00000"},
    {"tarnLabel_9", "TarnLabelWidget", ".ScannerController.BW.ProfileStats", 5, 1, "00000"},
    {"tarnLabel_10", "TarnLabelWidget", ".ScannerController.MOI.ProfileStats", 0, 1, "000000"},
    {"tarnLabel_11", "TarnLabelWidget", ".ScannerController.MOI.ProfileStats", 1, 1, "000000"},
    {"tarnLabel_12", "TarnLabelWidget", ".ScannerController.MOI.ProfileStats", 2, 1, "00000"},
    {"tarnLabel_13", "TarnLabelWidget", ".ScannerController.MOI.ProfileStats", 5, 1, "00000"},
    {"tarnAnalogPlotBasisWeight", "TarnAnalogPlotWidget", ".ScannerController.BW.NowProfile", 0, 0, nullptr},
    {"tarnAnalogPlotMoisture", "TarnAnalogPlotWidget", ".ScannerController.MOI.NowProfile", 0, 0, nullptr},
    {"tarnHistogramPartialBasisWeight", "TarnHistogramWidget", ".ScannerController.BW.PartialProfile", 0, 0, nullptr},
    {"tarnHistogramPartialMoisture", "TarnHistogramWidget", ".ScannerController.MOI.PartialProfile", 0, 0, nullptr},
    {"tarnColorMapBasisWeight", "TarnColorMapWidget", ".ScannerController.BW.NowProfile", 0, 0, nullptr},
    {"tarnColorMapMoisture", "TarnColorMapWidget", ".ScannerController.MOI.NowProfile", 0, 0, nullptr},
    {"tarnAnalogPlot", "TarnAnalogPlotWidget", ".ScannerController.VoltageRatio.1.BF", 0, 0, nullptr},
    {"tarnAnalogPlot_2", "TarnAnalogPlotWidget", ".ScannerController.VoltageRatio.1.FB", 0, 0, nullptr},
    {"tarnAnalogPlot_5", "TarnAnalogPlotWidget", ".ScannerController.VoltageRatio.3.BF", 0, 0, nullptr},
    {"tarnAnalogPlot_6", "TarnAnalogPlotWidget", ".ScannerController.VoltageRatio.3.FB", 0, 0, nullptr},
    {"tarnAnalogPlot_7", "TarnAnalogPlotWidget", ".ScannerController.VoltageRatio.4.BF", 0, 0, nullptr},
    {"tarnAnalogPlot_8", "TarnAnalogPlotWidget", ".ScannerController.VoltageRatio.4.FB", 0, 0, nullptr},
    {"tarnAnalogPlot_4", "TarnAnalogPlotWidget", ".ScannerController.VoltageRatio.2.FB", 0, 0, nullptr},
    {"tarnAnalogPlot_3", "TarnAnalogPlotWidget", ".ScannerController.VoltageRatio.2.BF", 0, 0, nullptr},
    {"tarnCheckBox", "TarnCheckBoxWidget", ".ScanController.SensorVoltageByPass", 0, 0, "&Enable Voltage Calculations"},
    {"tarnLCDNumber", "TarnLCDNumberWidget", ".ScannerController.CorrectedBeckhoff.values", 0, 1, nullptr},
    {"tarnLCDNumber_2", "TarnLCDNumberWidget", ".ScannerController.CorrectedBeckhoff.values", 1, 1, nullptr},
    {"tarnLCDNumber_3", "TarnLCDNumberWidget", ".ScannerController.CorrectedBeckhoff.values", 2, 1, nullptr},
    {"tarnLCDNumber_4", "TarnLCDNumberWidget", ".ScannerController.CorrectedBeckhoff.values", 3, 1, nullptr},
    {"tarnLCDNumber_5", "TarnLCDNumberWidget", ".ScannerController.CorrectedBeckhoff.values", 4, 1, nullptr},
    {"tarnLCDNumber_6", "TarnLCDNumberWidget", ".ScannerController.CorrectedBeckhoff.values", 5, 1, nullptr},
    {"tarnList", "TarnListWidget", ".ScanController.ADC.Sample.Mean", 0, 0, nullptr},
    {"tarnAnalogPlot_10", "TarnAnalogPlotWidget", ".ScanController.ADC2.Profile", 0, 0, nullptr},
    {"tarnAnalogPlot_9", "TarnAnalogPlotWidget", ".ScanController.ADC1.Profile", 0, 0, nullptr},
    {"tarnAnalogPlot_11", "TarnAnalogPlotWidget", ".ScanController.ADC3.Profile", 0, 0, nullptr},
    {"tarnAnalogPlot_12", "TarnAnalogPlotWidget", ".ScanController.ADC3.Profile", 0, 0, nullptr},
    {"tarnLineEditGdrTemplate", "TarnLineEditWidget", "Main.GradeChange.MasterTemplateFile", 0, 0, "tarnLineEdit"},
    {"tarnLineEditLoadGrade", "TarnLineEditWidget", "Main.GradeChange.LoadFile", 0, 0, ""},
    {"tarnLineEditSaveGrade", "TarnLineEditWidget", "Main.GradeChange.SaveAsFile", 0, 0, ""},
};

// A fake table for every name the form binds, with shapes like the real publishers'.
QList<FakeEntry> fakeTableFor(const QStringList& fullNames, const QString& prefix)
{
    // Type and shape are worked out from the name alone, by the substring tests below. A widget
    // added to the form under a name that no test matches becomes a numeric entry of the default
    // shape.
    QList<FakeEntry> table;
    for (const QString& full : fullNames) {
        FakeEntry e;
        // A name under the prefix is stored relative, with its leading dot kept:
        // "Real1.ScanController.Position" becomes ".ScanController.Position". The dot in the test
        // keeps "Real1" from matching a name of "Real10". Names outside the prefix, such as
        // "Main.GradeChange.LoadFile", stay absolute.
        e.name = full.startsWith(prefix + QLatin1Char('.')) ? full.mid(prefix.size()) : full;
        e.type = QVariant::Double;
        // Text is tested before the switches. What neither branch catches stays a double, also
        // where a check box shows it, as for CurrentDirection and DrivePower.
        if (full.contains(QLatin1String("TXT")) || full.contains(QLatin1String("GradeChange")))
            e.type = QVariant::String;
        else if (full.endsWith(QLatin1String("Sw")) || full.endsWith(QLatin1String("Btn")) ||
                 full.contains(QLatin1String("Shutter")) || full.contains(QLatin1String("AirScan")) ||
                 full.contains(QLatin1String("Reverse")) || full.contains(QLatin1String("ByPass")))
            e.type = QVariant::Bool;
        // ProfileStats has to be asked for before Profile, which it contains; the other way round
        // the statistics would get 64 columns. Six columns reach up to index 5, the highest one a
        // label of the form is bound to.
        if (full.contains(QLatin1String("ProfileStats")))
            e.columns = 6;
        else if (full.contains(QLatin1String("Profile")) || full.contains(QLatin1String("VoltageRatio")))
            e.columns = 64;
        else if (full.contains(QLatin1String("Coeff")))
            e.rows = 40, e.columns = 4;
        else if (full.contains(QLatin1String("CorrectedBeckhoff")))
            e.columns = 7;
        else if (full.contains(QLatin1String("Sample.Mean")))
            e.columns = 4;
        // The value list is filled to the full shape, so 160 values for the 40 by 4 coefficients.
        // The zero is an int even where the entry's type is a double or a bool.
        for (int i = 0; i < e.rows * e.columns; ++i)
            e.values.append(e.type == QVariant::String ? QVariant(QString()) : QVariant(0));
        table.append(e);
    }
    return table;
}

} // namespace

// Qt Test runs the private slots in the order they are declared, with initTestCase first and
// cleanupTestCase last, and they all share one harness. So that they do not meet each other's
// publications, the tests use different instance names. "Main" is the exception, since the form
// binds the grade fields to absolute names below it; a test that starts a publisher there unloads
// it again at its end.
class TestScannerSimWindow : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void formTable();
    void pages();
    void autoScaleFollowsBothWays();
    void directionConditions();
    void positionSlots();
    void title();
    void titleKeptThroughAnotherLanguageChange_data();
    void titleKeptThroughAnotherLanguageChange();
    void valuesShownThroughALanguageChange();
    void closeAsksForUnload();
    void fileButtonsDriveGradeChange();
    void cancelledDialogsSendNothing();
    void dialogsStartAtAFileUrlsPath();
    void realScannerShowsWithoutWriting();
    void unloadWhileChoosing_data();
    void unloadWhileChoosing();
    void turnAroundLoweredBelowTheHead_data();
    void turnAroundLoweredBelowTheHead();
    void closedWithAGradeNamePending_data();
    void closedWithAGradeNamePending();
    void closedWithACoefficientPending();
    void autoScaleBoxesFollowStoredViews();
    void elementsPastAShortPublication();
    void setupEntriesAtTheirLimits_data();
    void setupEntriesAtTheirLimits();
    void turnAroundEnteredForARestartedController();

    void operatorScansFromTheWindow();

private:
    // A simulator made in the GUI thread (its window with it) and registered under the instance.
    ScannerSim* startSimulator(const QString& instance);
    // Made in initTestCase and released in cleanupTestCase, so the tests in between work on one
    // platform and one temporary folder, and what one of them leaves registered is still there for
    // the next.
    std::unique_ptr<GuiHarness> gui;
    // Filled by the connection made in startSimulator, for whichever of those simulators asks. A
    // test that counts requests clears the list first. Plug-ins opened through loadWindowPlugin
    // are not connected to it.
    QList<tarl::PLUGINID> unloadRequests;
    // The id of the simulator started last, overwritten by the next startSimulator. It is what the
    // tests hand to unload at their end.
    tarl::PLUGINID simId = -1;
};

void TestScannerSimWindow::initTestCase()
{
    // The harness is made here and not in a constructor, so that a failure while it starts is
    // reported as one of the test run.
    gui = std::make_unique<GuiHarness>();
}

void TestScannerSimWindow::cleanupTestCase()
{
    // The harness goes first and the deferred deletes are flushed afterwards, so that objects its
    // teardown hands to deleteLater are destroyed too before the run ends.
    gui.reset();
    GuiHarness::flushDeferredDeletes();
}

// Returns a simulator that is already registered, and whose window exists. The test does not
// delete it but ends it with unload(simId), and the pointer is not to be used after that.
ScannerSim* TestScannerSimWindow::startSimulator(const QString& instance)
{
    auto* sim = new ScannerSim;
    // The object is made with new instead of being loaded from its library, so the file name that
    // goes with it has to be set by hand, before registration.
    sim->SetLocalPluginFileName(tarl::test::PlatformHarness::pluginFile(QStringLiteral("scannersim")));
    // Connected before the registration, so that a request made as early as that would be recorded
    // as well.
    connect(sim, &tarl::PluginInterface::PluginDesiresUnloading, this,
            [this](tarl::PLUGINID id) { unloadRequests.append(id); });
    simId = gui->platform().registerPlugin(sim, instance);
    return sim;
}

// The window is built without a simulator, so nothing is connected and no value arrives: what is
// compared is the state the form itself sets up.
void TestScannerSimWindow::formTable()
{
    ScannerSimulatorDlg window(nullptr);
    QCOMPARE(window.objectName(), QStringLiteral("ScannerSimWidget"));
    QCOMPARE(window.size(), QSize(881, 720));
    QCOMPARE(window.contextMenuPolicy(), Qt::ActionsContextMenu);
    QCOMPARE(window.windowTitle(), QStringLiteral("Scanner Simulator"));
    QVERIFY(!window.windowIcon().isNull());

    // Keyed by object name, so the order in which the form is walked does not matter. Two widgets
    // with the same name would fall together here and show up as a wrong size below.
    QMap<QString, tarl::test::BoundWidget> widgets;
    for (const tarl::test::BoundWidget& b : tarl::test::inspectForm(&window))
        widgets.insert(b.objectName, b);
    // With equal sizes, and each row found in the loop, the form and the table hold the same set
    // of widgets. A bound widget added to the form therefore fails here until it has a row of its
    // own.
    QCOMPARE(widgets.size(), int(sizeof(formRows) / sizeof(formRows[0])));
    for (const Row& row : formRows) {
        const QString object = QString::fromLatin1(row.object);
        QVERIFY2(widgets.contains(object), row.object);
        const tarl::test::BoundWidget& b = widgets.value(object);
        QCOMPARE(b.className, QString::fromLatin1(row.className));
        // A widget may be bound to several names, of which the first is compared. The test for an
        // empty list comes before first(), which must not be called on one.
        QVERIFY2(!b.names.isEmpty() && b.names.first() == QLatin1String(row.name), row.object);
        QCOMPARE(b.index, row.index);
        QCOMPARE(b.count, row.count);
        // Read through the property system, so one line serves labels, buttons, check boxes and
        // line edits without a cast to each class.
        if (row.text)
            QCOMPARE(b.widget->property("text").toString(), QString::fromLatin1(row.text));
    }
    // The range and value the slider has before a scanner sets them. Later tests watch the maximum
    // move away from 13300 once a turn-around position is published.
    auto* slider = window.findChild<TarnSliderWidget*>(QStringLiteral("tarnSliderScannerPosition"));
    QCOMPARE(slider->minimum(), 0);
    QCOMPARE(slider->maximum(), 13300);
    QCOMPARE(slider->value(), 300);
    QVERIFY(slider->isReadOnly());
    // Without a plug-in there is nothing to connect to, so the widget is disabled and its prefix
    // empty. The title test sees the same prefix set to the instance name.
    auto* autoConnect = window.findChild<TarnAutoConnectWidget*>(QStringLiteral("tarnAutoConnect"));
    QVERIFY(!autoConnect->isEnabled());
    QCOMPARE(autoConnect->prefix(), QString());
    QCOMPARE(autoConnect->property("serviceport").toString(), QStringLiteral("4801"));
    // The template can be chosen with its button but not typed, while the name of a grade to load
    // can be typed. closedWithAGradeNamePending relies on the second field taking keys.
    auto* templ = window.findChild<TarnLineEditWidget*>(QStringLiteral("tarnLineEditGdrTemplate"));
    QVERIFY(templ->isReadOnly());
    QVERIFY(!window.findChild<TarnLineEditWidget*>(QStringLiteral("tarnLineEditLoadGrade"))->isReadOnly());
    auto* histogram = window.findChild<TarnHistogramWidget*>(QStringLiteral("tarnHistogramPartialMoisture"));
    QCOMPARE(histogram->toolTip(), QStringLiteral("The histogram widget displays current a histogram of given data"));
    // These limits come from the form. autoScaleBoxesFollowStoredViews counts on the maximum of 10
    // staying in force when the stored one is not a number.
    QCOMPARE(histogram->minimumY(), 5.0);
    QCOMPARE(histogram->maximumY(), 10.0);
    for (const char* button : {"pushButtonLoadGradeTemplate", "pushButtonLoadGrade", "pushButtonSaveAsGrade"})
        QVERIFY(window.findChild<QPushButton*>(QString::fromLatin1(button)));
}

// Pins the titles, their order and the page shown first, for the main pages and the tab widgets
// inside them. The ampersands belong to the titles, as they set the keyboard shortcuts.
void TestScannerSimWindow::pages()
{
    ScannerSimulatorDlg window(nullptr);
    const struct {
        const char* tabs;
        QStringList titles;
        int current;
    } expected[] = {
        {"tabWidgetScannerSim",
         {"&Real Time", "&Setup", "&Overriding", "&Profiles", "P&artial", "&Maps", "&ADC Ratios", "&Voltages",
          "&Grade Change"},
         0},
        {"tabWidgetSensorSetup", {"Basis Wt", "IR Moisture"}, 0},
        {"tabWidgetProfiles", {"Basis Weight", "Moisture"}, 0},
        {"tabWidget", {"ADC&1", "ADC&2", "ADC&3", "ADC&4"}, 3},
        {"tabWidget_2", {"ADC 1", "ADC 2", "ADC 3", "ADC 4"}, 3},
    };
    for (const auto& e : expected) {
        // The search goes down through all children, so the inner tab widgets are found from the
        // window although they sit on pages of the outer one.
        auto* tabs = window.findChild<QTabWidget*>(QString::fromLatin1(e.tabs));
        QVERIFY2(tabs, e.tabs);
        QStringList titles;
        for (int i = 0; i < tabs->count(); ++i)
            titles << tabs->tabText(i);
        QCOMPARE(titles, e.titles);
        QCOMPARE(tabs->currentIndex(), e.current);
    }
    // The order of the pages matters beyond their titles: other tests open the Setup page by its
    // index 1.
    const QStringList pageObjects = {"tabRealTime",        "tabSetup", "tabOverriding", "tabProfiles", "tabPartialProfiles",
                                     "tabMaps",            "tab",      "tab_8",         "tab_13"};
    auto* main = window.findChild<QTabWidget*>(QStringLiteral("tabWidgetScannerSim"));
    for (int i = 0; i < pageObjects.size(); ++i)
        QCOMPARE(main->widget(i)->objectName(), pageObjects.at(i));
}

// The steps build on each other. The clicks of the first half leave boxes and plots in a known
// state, and the second half then sets the opposite from the plot's side, so each call there is a
// real change that has to reach the box.
void TestScannerSimWindow::autoScaleFollowsBothWays()
{
    ScannerSimulatorDlg window(nullptr);
    Ui::ScannerSimWidget* ui = window.form();
    // Check box -> plot.
    ui->checkBoxPartialBasisWeightAutoScale->click();
    QVERIFY(ui->tarnHistogramPartialBasisWeight->autoScaleY());
    ui->checkBoxPartialMoistureAutoScale->click();
    QVERIFY(ui->tarnHistogramPartialMoisture->autoScaleY());
    // This pair starts out of step, with the map scaling by itself and its box unchecked. The
    // first click checks the box and leaves the map as it is; the second one unchecks it and
    // switches the map off.
    QVERIFY(ui->tarnColorMapBasisWeight->autoScaleZ());
    QVERIFY(!ui->checkBoxMapsBasisWeightAutoScale->isChecked());
    ui->checkBoxMapsBasisWeightAutoScale->click();
    QVERIFY(ui->tarnColorMapBasisWeight->autoScaleZ());
    ui->checkBoxMapsBasisWeightAutoScale->click();
    QVERIFY(!ui->tarnColorMapBasisWeight->autoScaleZ());
    // Checking the box beforehand makes the click that follows an unchecking one, whatever state
    // the form started with, so the map has to end with its scaling off.
    ui->checkBoxMapsMoistureAutoScale->setChecked(true);
    ui->checkBoxMapsMoistureAutoScale->click();
    QVERIFY(!ui->tarnColorMapMoisture->autoScaleZ());
    // Plot -> check box.
    ui->tarnColorMapMoisture->setAutoScaleZ(true);
    // The box was left unchecked by the click above, so it is the map's own change that checks it
    // here.
    QVERIFY(ui->checkBoxMapsMoistureAutoScale->isChecked());
    ui->tarnColorMapBasisWeight->setAutoScaleZ(true);
    QVERIFY(ui->checkBoxMapsBasisWeightAutoScale->isChecked());
    // Automatic scaling was switched on by the click at the start of the test, so this is a change
    // the histogram has to announce.
    ui->tarnHistogramPartialBasisWeight->setAutoScaleY(false);
    QVERIFY(!ui->checkBoxPartialBasisWeightAutoScale->isChecked());
    ui->tarnHistogramPartialMoisture->setAutoScaleY(false);
    QVERIFY(!ui->checkBoxPartialMoistureAutoScale->isChecked());
}

// The label turns the published number into an arrow: 1 shows " ---->" and 0 shows " <----".
// valuesShownThroughALanguageChange expects the second one from a simulator that has just started.
void TestScannerSimWindow::directionConditions()
{
    ScannerSimulatorDlg window(nullptr);
    TarnLabelWidget* label = window.form()->tarnLabelScannerInfoDirection;
    QCOMPARE(label->condition1text(), QStringLiteral(" ---->"));
    QCOMPARE(label->condition1Value(), 1);
    QCOMPARE(label->condition2text(), QStringLiteral(" <----"));
    QCOMPARE(label->condition2Value(), 0);
    // In Qt 5 a weight of 75 is QFont::Bold.
    QCOMPARE(label->font().weight(), 75);
    QCOMPARE(label->frameShape(), QFrame::Box);
    QCOMPARE(label->frameShadow(), QFrame::Raised);
    QVERIFY(label->autoFillBackground());
}

// The slots are called directly, with no simulator behind the window. The range slot takes the
// maximum alone and keeps the minimum at 0, and the name is stored as given, without an instance
// in front, because no prefix has been set.
void TestScannerSimWindow::positionSlots()
{
    ScannerSimulatorDlg window(nullptr);
    TarnSliderWidget* slider = window.form()->tarnSliderScannerPosition;
    window.SlotNewPositionRange(5000);
    QCOMPARE(slider->minimum(), 0);
    QCOMPARE(slider->maximum(), 5000);
    window.SlotNewPositionTag(QStringLiteral(".ScanController.Position"));
    QCOMPARE(slider->getName(), QStringLiteral(".ScanController.Position"));
}

// Follows the title through its stages: the clock alone after the start, then the translated name,
// the plug-in, the instance and the clock after a language change, then a tick of the clock. The
// order counts, because the first stage cannot be seen again once the language has been changed.
void TestScannerSimWindow::title()
{
    ScannerSim* sim = startSimulator(QStringLiteral("Scanner1"));
    ScannerSimulatorDlg* window = sim->window();
    QVERIFY(window);
    QVERIFY(window->isVisible());
    // Minimise, maximise and context help, no close button (the platform may add title and menu hints).
    const Qt::WindowFlags wanted = Qt::CustomizeWindowHint | Qt::WindowContextHelpButtonHint |
                                   Qt::WindowMaximizeButtonHint | Qt::WindowMinimizeButtonHint;
    // The flags are masked with the wanted ones before the comparison, so hints the platform adds
    // do not make it fail. The close button is checked apart, as it has to be absent.
    QCOMPARE(window->windowFlags() & wanted, wanted);
    QVERIFY(!(window->windowFlags() & Qt::WindowCloseButtonHint));
    // The prefix is set while the window connects, so it can be compared only after the wait.
    QVERIFY(gui->waitBound(window));
    QCOMPARE(window->form()->tarnAutoConnect->prefix(), QStringLiteral("Scanner1"));
    // Until the first language change the title is the date and time alone.
    QMetaObject::invokeMethod(window, "windowTitleUpdateSlot");
    // Lengths are compared instead of texts, because the minute may turn between the tick and this
    // reading. The two characters allow for a clock text that gets shorter meanwhile, as when
    // 12:59 PM is followed by 1:00 PM.
    const QString clock = QLocale().toString(QDateTime::currentDateTime(), QLocale::ShortFormat);
    QVERIFY2(window->windowTitle().size() <= clock.size() + 2 && !window->windowTitle().contains(QLatin1String("Scanner")),
             qPrintable(window->windowTitle()));
    // From here on the title is put together from four parts. The two blanks between them are part
    // of what is compared.
    gui->changeLanguage(QStringLiteral("en"));
    const QString prefix = QStringLiteral("Scanner Simulator  scannersim<Scanner1>  ");
    QVERIFY2(window->windowTitle().startsWith(prefix), qPrintable(window->windowTitle()));
    gui->changeLanguage(QStringLiteral("de"));
    QVERIFY2(window->windowTitle().startsWith(QStringLiteral("Scanner-Simulator  scannersim<Scanner1>  ")),
             qPrintable(window->windowTitle()));
    // The same change has to reach the captions inside the form, not just the window's title.
    QCOMPARE(window->form()->tabWidgetScannerSim->tabText(0), QStringLiteral("&Echtzeit"));
    gui->changeLanguage(QStringLiteral("en"));
    QVERIFY2(window->windowTitle().startsWith(prefix), qPrintable(window->windowTitle()));
    // After three changes the plug-in's name still appears once, so the title is built anew each
    // time and not added to the one shown before.
    QCOMPARE(window->windowTitle().count(QLatin1String("scannersim")), 1);
    // A tick with the same minute leaves the title; the clock is read around the tick, so a minute
    // turning meanwhile is told apart from a title set again for nothing.
    const QString before = window->windowTitle();
    // The spy also notices a title that is set to something else and back during the tick, which
    // comparing the text before and after would miss.
    QSignalSpy titleSet(window, &QWidget::windowTitleChanged);
    const QString clockBefore = QLocale().toString(QDateTime::currentDateTime(), QLocale::ShortFormat);
    QMetaObject::invokeMethod(window, "windowTitleUpdateSlot");
    const QString clockAfter = QLocale().toString(QDateTime::currentDateTime(), QLocale::ShortFormat);
    // Both conditions are needed. Equal clocks say that no minute turned during the tick; the
    // second one says that the title already showed this minute. If the minute turned between the
    // last language change and the tick, an update is right and the other branch applies.
    if (clockBefore == clockAfter && before == prefix + clockBefore) {
        QCOMPARE(window->windowTitle(), before);
        QCOMPARE(titleSet.count(), 0);
    }
    else {
        // The tick fell next to a turning minute, so the title may show the minute before it or
        // the one after.
        QVERIFY2(window->windowTitle() == prefix + clockBefore || window->windowTitle() == prefix + clockAfter,
                 qPrintable(window->windowTitle()));
    }
    gui->platform().unload(simId);
}

// The first row goes through the harness and chooses English a second time; the second one sends
// the bare event to the window, with no translator changed.
void TestScannerSimWindow::titleKeptThroughAnotherLanguageChange_data()
{
    QTest::addColumn<bool>("sameLanguage");
    QTest::newRow("the same language chosen again") << true;
    // Loading a plug-in installs its translations, which tells every window of a language change.
    QTest::newRow("a change with nothing new to translate") << false;
}

// A language change that leaves the translated title as it was, within the minute of the title
// shown: the title keeps the plug-in's name, the instance and the clock, not the bare window title.
void TestScannerSimWindow::titleKeptThroughAnotherLanguageChange()
{
    QFETCH(bool, sameLanguage);
    ScannerSim* sim = startSimulator(QStringLiteral("Scanner14"));
    ScannerSimulatorDlg* window = sim->window();
    QVERIFY(gui->waitBound(window));
    // The first change brings the title into its full form. The second one, below, is what the
    // test is about.
    gui->changeLanguage(QStringLiteral("en"));
    const QString prefix = QStringLiteral("Scanner Simulator  scannersim<Scanner14>  ");
    QVERIFY2(window->windowTitle().startsWith(prefix), qPrintable(window->windowTitle()));
    if (sameLanguage) {
        gui->changeLanguage(QStringLiteral("en"));
    }
    else {
        // sendEvent calls the handler directly and returns when it is done, so the title can be
        // compared at once. Just this window gets the event.
        QEvent change(QEvent::LanguageChange);
        QCoreApplication::sendEvent(window, &change);
    }
    QVERIFY2(window->windowTitle().startsWith(prefix), qPrintable(window->windowTitle()));
    // Starting with the prefix is not enough, since the prefix alone would pass. The greater
    // length shows that a clock text still follows it.
    QVERIFY2(window->windowTitle().size() > prefix.size(), qPrintable(window->windowTitle()));
    gui->platform().unload(simId);
}

// A language change sets the captions again, not what the bound widgets show: the direction,
// the switches and the counts the simulator published stay in view.
void TestScannerSimWindow::valuesShownThroughALanguageChange()
{
    ScannerSim* sim = startSimulator(QStringLiteral("Scanner21"));
    ScannerSimulatorDlg* window = sim->window();
    QVERIFY(gui->waitBound(window));
    Ui_ScannerSimWidget* form = window->form();
    // Gathers the widgets into one list of texts, so that a single comparison covers them and a
    // failure names the entry that differs. The check boxes give "0" or "1". The caption at the
    // end is the one entry that a language change may set.
    const auto shown = [form] {
        return QStringList{form->tarnLabelScannerInfoDirection->text(),
                           QString::number(form->tarnCheckBoxMainPowerSwitch->isChecked()),
                           QString::number(form->tarnCheckBoxDriveVaneSwitch->isChecked()),
                           QString::number(form->tarnLCDNumberRawEncoder->intValue()),
                           form->tarnCheckBoxMainPowerSwitch->text()};
    };
    // What the simulator shows at rest after its start: the arrow for direction 0, main power on,
    // the drive vane switch on and the raw encoder at -6167. They differ from the texts in the
    // form, so a reset to the form's own state would be noticed.
    const QStringList before{QStringLiteral(" <----"), QStringLiteral("1"), QStringLiteral("1"),
                             QStringLiteral("-6167"), QStringLiteral("&MainPower Switch")};
    // The values arrive through the publications one after the other, so the whole list is
    // compared again until it fits, for up to 30 seconds.
    QTRY_COMPARE_WITH_TIMEOUT(shown(), before, 30000);
    gui->changeLanguage(QStringLiteral("en"));
    // Compared at once and without retrying: a widget that fell back and was filled again by the
    // next published value would pass a waiting comparison.
    QCOMPARE(shown(), before);
    QEvent change(QEvent::LanguageChange);
    QCoreApplication::sendEvent(window, &change);
    QCOMPARE(shown(), before);
    gui->platform().unload(simId);
}

// Nothing answers the request in this test, so the simulator and its window outlive the close.
// That makes it possible to show the window again and see that a second close asks once more.
void TestScannerSimWindow::closeAsksForUnload()
{
    // Simulators of earlier tests share the list and may have added to it.
    unloadRequests.clear();
    ScannerSim* sim = startSimulator(QStringLiteral("Scanner2"));
    QPointer<ScannerSimulatorDlg> window = sim->window();
    QVERIFY(window->hasTitleClock());
    window->close();
    // The clock that renews the title runs while the window is open and has to stop with the
    // close, even though the window object still exists.
    QVERIFY(!window->hasTitleClock());
    QVERIFY(!window->isVisible());
    window->show();
    window->close();
    // One request for each of the two closes; the first one going unanswered must not silence the
    // second.
    QCOMPARE(unloadRequests.size(), 2);
    gui->platform().unload(simId);
}

namespace {

// What the window passed to the chooser, kept so that the test can compare it after the click. The
// parent is not kept, because the chooser compares it itself.
struct ChooserCall {
    ScannerSimulatorDlg::FileDialog kind;
    QString title;
    QString start;
    QString filter;
};

} // namespace

// Runs the three buttons against the real grade change plug-in: the chosen template makes it
// publish line.limits, the chosen grade fills that publication, and saving writes it out again.
// Each step needs the one before, so the order of the clicks is fixed.
void TestScannerSimWindow::fileButtonsDriveGradeChange()
{
    const QString temp = gui->platform().tempPath();
    const QString grades = temp + QStringLiteral("/grades/");
    QVERIFY(QDir().mkpath(grades));
    // The file is closed when the lambda returns, so its content is on disk before a plug-in reads
    // it. A failed check leaves the lambda only, not the test function.
    auto write = [&](const QString& name, const QByteArray& content) {
        QFile f(grades + name);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(content);
    };
    // The template names a publication and the grade gives its values. After both are loaded,
    // line.limits holds 6 as its first element and 8 as its second, which is compared below.
    write(QStringLiteral("line.templ"), "line.limits;pub;2\n");
    write(QStringLiteral("fast.gdr"), "line.limits;6;8\n");
    // Registered as "Main", the name under which the form's grade fields look for it. Its database
    // goes into the temporary folder.
    tarl::PluginInterface* gdr = gui->platform().loadPlugin(tarl::test::PlatformHarness::pluginFile(QStringLiteral("gdr")),
                                                            QStringLiteral("Main"), temp + QStringLiteral("/Main.gdr.db"));
    QVERIFY(gdr);

    ScannerSim* sim = startSimulator(QStringLiteral("Scanner3"));
    ScannerSimulatorDlg* window = sim->window();
    QVERIFY(gui->waitBound(window));
    Ui::ScannerSimWidget* ui = window->form();
    QList<ChooserCall> calls;
    // Handed out in the order of the clicks: template, grade, save name. A fourth call would find
    // the list empty, so a button that opened its dialog twice would not go unnoticed.
    QStringList answers = {grades + QStringLiteral("line.templ"), grades + QStringLiteral("fast.gdr"),
                           grades + QStringLiteral("saved.gdr")};
    // The chooser takes the place of the file dialog and captures locals by reference, so the
    // simulator is unloaded before this function returns. A wrong parent gives an empty name,
    // which counts as a cancelled dialog, and then the number of recorded calls is wrong.
    window->setFileChooser([&](QWidget* parent, ScannerSimulatorDlg::FileDialog kind, const QString& title,
                               const QString& start, const QString& filter) {
        if (parent != window)
            return QString();
        calls.append({kind, title, start, filter});
        return answers.takeFirst();
    });

    // The template field is read-only, yet the button sends the chosen name.
    ui->pushButtonLoadGradeTemplate->click();
    QCOMPARE(calls.size(), 1);
    QCOMPARE(calls.at(0).kind, ScannerSimulatorDlg::FileDialog::Open);
    QCOMPARE(calls.at(0).title, QStringLiteral("Open Template File"));
    QCOMPARE(calls.at(0).filter, QStringLiteral("GdrTemplate (*.templ *.tmpl *.txt)"));
    // No file has been chosen yet, so the folder depends on where the test runs; it only has to be
    // an absolute one.
    QVERIFY(QFileInfo(calls.at(0).start).isAbsolute());
    // line.limits appears because of the template, so waiting for it shows that the name reached
    // the plug-in and that the file was read.
    QVERIFY(gui->platform().waitForPublication(QStringLiteral("line.limits")));
    QCOMPARE(scannertest::valueOf(gdr, QStringLiteral("Main.GradeChange.MasterTemplateFile")).toString(),
             grades + QStringLiteral("line.templ"));

    ui->pushButtonLoadGrade->click();
    QCOMPARE(calls.at(1).title, QStringLiteral("Open Grade File"));
    QCOMPARE(calls.at(1).filter, QStringLiteral("Gdr  (*.gdr *.grade )"));
    // Waits for the second element to become 8; the first one is compared straight after it.
    QTRY_COMPARE_WITH_TIMEOUT(scannertest::valueOf(gdr, QStringLiteral("line.limits"), 1).toDouble(), 8.0,
                              30000);
    QCOMPARE(scannertest::valueOf(gdr, QStringLiteral("line.limits"), 0).toDouble(), 6.0);
    QCOMPARE(ui->tarnLineEditLoadGrade->text(), grades + QStringLiteral("fast.gdr"));

    // Save as: the dialog starts at the grade that was loaded, the name goes to the save field only.
    ui->pushButtonSaveAsGrade->click();
    QCOMPARE(calls.at(2).kind, ScannerSimulatorDlg::FileDialog::Save);
    QCOMPARE(calls.at(2).title, QStringLiteral("SaveAs Grade File"));
    // The save field is still empty here. dialogsStartAtAFileUrlsPath shows that the start comes
    // from the load field even when the save field has a name.
    QCOMPARE(calls.at(2).start, grades + QStringLiteral("fast.gdr"));
    QCOMPARE(ui->tarnLineEditSaveGrade->text(), grades + QStringLiteral("saved.gdr"));
    // If the save name ended up in this field too, it would go to the publication that loads a
    // grade.
    QCOMPARE(ui->tarnLineEditLoadGrade->text(), grades + QStringLiteral("fast.gdr"));
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(grades + QStringLiteral("saved.gdr")), 30000);
    QFile saved(grades + QStringLiteral("saved.gdr"));
    QVERIFY(saved.open(QIODevice::ReadOnly));
    QVERIFY2(saved.readAll().contains("line.limits;6;8"), "the saved grade holds the loaded values");

    gui->platform().unload(simId);
    gui->platform().unload(gdr->GetLocalPluginId());
}

// An empty name from the chooser means that the operator cancelled. Then nothing may be written
// and the fields keep what they showed.
void TestScannerSimWindow::cancelledDialogsSendNothing()
{
    // The fake publisher holds the names the real grade change plug-in would publish and records
    // each request to change them, so a write that should not happen can be counted.
    FakePublisher* publisher = gui->startFakePublisher(
        QStringLiteral("Main"),
        {FakeEntry{QStringLiteral(".GradeChange.MasterTemplateFile"), QVariant::String, 1, 1, {QStringLiteral("a.templ")}},
         FakeEntry{QStringLiteral(".GradeChange.LoadFile"), QVariant::String, 1, 1, {QStringLiteral("a.gdr")}},
         FakeEntry{QStringLiteral(".GradeChange.SaveAsFile"), QVariant::String, 1, 1, {QStringLiteral("b.gdr")}}});
    ScannerSim* sim = startSimulator(QStringLiteral("Scanner4"));
    ScannerSimulatorDlg* window = sim->window();
    QVERIFY(gui->waitBound(window));
    Ui::ScannerSimWidget* ui = window->form();
    // The fields need their published values before the buttons are clicked; otherwise an
    // unchanged field could not be told from one that was not filled yet.
    QTRY_COMPARE_WITH_TIMEOUT(ui->tarnLineEditLoadGrade->text(), QStringLiteral("a.gdr"), 30000);
    int asked = 0;
    window->setFileChooser([&](QWidget*, ScannerSimulatorDlg::FileDialog, const QString&, const QString&,
                               const QString&) {
        ++asked;
        return QString();
    });
    ui->pushButtonLoadGradeTemplate->click();
    ui->pushButtonLoadGrade->click();
    ui->pushButtonSaveAsGrade->click();
    // Shows that each button did reach the chooser; without it the test would also pass if the
    // clicks did nothing.
    QCOMPARE(asked, 3);
    // Requests travel asynchronously, so the publisher is given time to receive one that may be on
    // its way before the count is read.
    publisher->settle();
    QCOMPARE(publisher->requests().size(), 0);
    QCOMPARE(ui->tarnLineEditGdrTemplate->text(), QStringLiteral("a.templ"));
    QCOMPARE(ui->tarnLineEditLoadGrade->text(), QStringLiteral("a.gdr"));
    QCOMPARE(ui->tarnLineEditSaveGrade->text(), QStringLiteral("b.gdr"));
    gui->platform().unload(simId);
    gui->platform().unload(publisher->GetLocalPluginId());
}

// A field may show a file URL, which the grade change takes as the file at its path: the dialog
// starts there, not in a folder "file:" below the working folder.
void TestScannerSimWindow::dialogsStartAtAFileUrlsPath()
{
    const QString folder = gui->platform().tempPath() + QStringLiteral("/grades/");
    FakePublisher* publisher = gui->startFakePublisher(
        QStringLiteral("Main"),
        {FakeEntry{QStringLiteral(".GradeChange.MasterTemplateFile"), QVariant::String, 1, 1,
                   {QStringLiteral("file://localhost") + folder + QStringLiteral("a.templ")}},
         FakeEntry{QStringLiteral(".GradeChange.LoadFile"), QVariant::String, 1, 1,
                   {QStringLiteral("file://") + folder + QStringLiteral("a%20b.gdr")}},
         FakeEntry{QStringLiteral(".GradeChange.SaveAsFile"), QVariant::String, 1, 1, {QStringLiteral("b.gdr")}}});
    ScannerSim* sim = startSimulator(QStringLiteral("Scanner5"));
    ScannerSimulatorDlg* window = sim->window();
    QVERIFY(gui->waitBound(window));
    Ui::ScannerSimWidget* ui = window->form();
    // The ending is compared, which is enough to know that the published URL has replaced the
    // form's initial text.
    QTRY_VERIFY_WITH_TIMEOUT(ui->tarnLineEditLoadGrade->text().endsWith(QLatin1String("a%20b.gdr")), 30000);
    QTRY_VERIFY_WITH_TIMEOUT(ui->tarnLineEditGdrTemplate->text().endsWith(QLatin1String("a.templ")), 30000);
    QStringList starts;
    window->setFileChooser([&](QWidget*, ScannerSimulatorDlg::FileDialog, const QString&, const QString& start,
                               const QString&) {
        starts << start;
        return QString();
    });
    ui->pushButtonLoadGradeTemplate->click();
    ui->pushButtonLoadGrade->click();
    ui->pushButtonSaveAsGrade->click();
    // The host is dropped and the escape decoded: a URL ending in grades/a%20b.gdr starts the
    // dialog at grades/a b.gdr. The save dialog starts there as well, and not at b.gdr, which its
    // own field shows.
    QCOMPARE(starts, (QStringList{folder + QStringLiteral("a.templ"), folder + QStringLiteral("a b.gdr"),
                                  folder + QStringLiteral("a b.gdr")}));
    gui->platform().unload(simId);
    gui->platform().unload(publisher->GetLocalPluginId());
}

void TestScannerSimWindow::realScannerShowsWithoutWriting()
{
    // The names the form binds for a scanner "Real1", published by a fake scanner.
    QStringList names;
    {
        // A form without a simulator serves to read off the bound names, so a widget added later
        // is covered without touching this test. The block ends its life before the window under
        // test is opened.
        ScannerSimulatorDlg probe(nullptr);
        for (const tarl::test::BoundWidget& b : tarl::test::inspectForm(&probe))
            for (const QString& n : b.names)
                if (n != QLatin1String(".NotYetAssigned") && !n.isEmpty())
                    names << (n.startsWith(QLatin1Char('.')) ? QStringLiteral("Real1") + n : n);
    }
    // The real mode points the slider at the controller's position.
    names << QStringLiteral("Real1.ScanController.Position");
    // Several widgets share a name, as the counter and the slider do with TacCount, and the plot
    // and the colour map with NowProfile. The fake publisher needs one entry for each name.
    names.removeDuplicates();
    QList<FakeEntry> table = fakeTableFor(names, QStringLiteral("Real1"));
    FakePublisher* fake = gui->startFakePublisher(QStringLiteral("Real1"), table);
    // The part ":real" makes the plug-in show an existing scanner instead of simulating one. It is
    // no part of the names, so the prefix compared below is "Real1" alone.
    tarl::PluginInterface* plugin = gui->loadWindowPlugin(QStringLiteral("scannersim"), QStringLiteral("Real1:real"));
    QVERIFY(plugin);
    QWidget* window = gui->window(plugin);
    QVERIFY(window);
    QVERIFY(gui->waitBound(window));
    QCOMPARE(window->findChild<TarnAutoConnectWidget*>(QStringLiteral("tarnAutoConnect"))->prefix(),
             QStringLiteral("Real1"));
    // The slider follows the position over the distant turn-around position.
    auto* slider = window->findChild<TarnSliderWidget*>(QStringLiteral("tarnSliderScannerPosition"));
    QCOMPARE(slider->getName(), QStringLiteral("Real1.ScanController.Position"));
    // In this mode the plug-in must not publish the scanner's counter itself. The name may still
    // be visible to it, but then the description has to be the one of the fake publisher.
    QVERIFY(!scannertest::hasPublication(plugin, QStringLiteral("Real1.ScanController.TacCount")) ||
            scannertest::propertyOf(plugin, QStringLiteral("Real1.ScanController.TacCount")).description.startsWith(
                QLatin1String("fake")));
    fake->settle();
    // A value above the form's maximum of 13300, so the new range cannot be mistaken for the one
    // the slider started with.
    fake->publishValues(QStringLiteral(".ScanController.DistantTurnAroundPosition"), {QVariant(20000.0)});
    QTRY_COMPARE_WITH_TIMEOUT(slider->maximum(), 20000, 30000);
    // Each value goes to each publication regardless of its type, so texts reach number widgets
    // and numbers reach texts. Several lie outside what a widget can hold, such as 1e300 for a
    // slider. A widget that limits or reformats such a value must not send the result back to the
    // scanner.
    for (const QVariant& v : {QVariant(0), QVariant(-1e300), QVariant(1e300), QVariant(qQNaN()), QVariant(QString()),
                              QVariant(QString(5000, QLatin1Char('x'))), QVariant(true), QVariant(-2147483647)}) {
        for (const FakeEntry& e : qAsConst(table)) {
            QVariantList values;
            for (int i = 0; i < e.rows * e.columns; ++i)
                values.append(v);
            fake->publishValues(e.name, values);
        }
        // Settling after each round lets the widgets take in this value before the next one
        // replaces it.
        fake->settle();
    }
    // Setting captions again changes widget texts, which must not be taken for an entry of the
    // operator either.
    gui->changeLanguage(QStringLiteral("de"));
    fake->settle();
    gui->changeLanguage(QStringLiteral("en"));
    fake->settle();
    const QList<tarl::test::FakeRequest> requests = fake->requests();
    // Collected for the failure message, which then names the publications that were written.
    QStringList written;
    for (const auto& r : requests)
        written << r.name;
    QVERIFY2(requests.isEmpty(), qPrintable(written.join(QLatin1Char(' '))));
}

// The head rests at 6000 in the test, and the expected maximum is the larger of that and the new
// turn-around: 5000 gives 6000, 9000 gives 9000 and -50 gives 6000 again. The minimum stays at 0
// even for the negative one.
void TestScannerSimWindow::turnAroundLoweredBelowTheHead_data()
{
    QTest::addColumn<double>("turnAround");
    QTest::addColumn<int>("minimum");
    QTest::addColumn<int>("maximum");
    QTest::newRow("below the head") << 5000.0 << 0 << 6000;
    QTest::newRow("beyond the head") << 9000.0 << 0 << 9000;
    QTest::newRow("negative") << -50.0 << 0 << 6000;
}

// The operator lowers the distant turn-around position of a real scanner while its head
// rests beyond it: the slider keeps showing where the head is, as it would for a position
// that arrived after the new range, and writes nothing.
void TestScannerSimWindow::turnAroundLoweredBelowTheHead()
{
    QFETCH(double, turnAround);
    QFETCH(int, minimum);
    QFETCH(int, maximum);
    // Gives each data row a prefix of its own, Lowered1 to Lowered3, so that a row does not meet
    // the publisher of the row before.
    static int run = 0;
    const QString prefix = QStringLiteral("Lowered%1").arg(++run);
    // The two publications that move the slider are enough here; the other widgets of the window
    // stay without a publisher.
    const QStringList names{prefix + QStringLiteral(".ScanController.Position"),
                            prefix + QStringLiteral(".ScanController.DistantTurnAroundPosition")};
    FakePublisher* fake = gui->startFakePublisher(prefix, fakeTableFor(names, prefix));
    tarl::PluginInterface* plugin = gui->loadWindowPlugin(QStringLiteral("scannersim"), prefix + QStringLiteral(":real"));
    QVERIFY(plugin);
    QWidget* window = gui->window(plugin);
    QVERIFY(window);
    QVERIFY(gui->waitBound(window));
    auto* slider = window->findChild<TarnSliderWidget*>(QStringLiteral("tarnSliderScannerPosition"));
    // The range goes out first and the head second, so that 6000 lies inside 0 to 11970 when it
    // arrives and the slider starts from an ordinary state.
    fake->publishValues(QStringLiteral(".ScanController.DistantTurnAroundPosition"), {QVariant(11970.0)});
    fake->publishValues(QStringLiteral(".ScanController.Position"), {QVariant(6000.0)});
    fake->settle();
    QTRY_COMPARE_WITH_TIMEOUT(slider->maximum(), 11970, 30000);
    QTRY_COMPARE_WITH_TIMEOUT(slider->value(), 6000, 30000);
    fake->publishValues(QStringLiteral(".ScanController.DistantTurnAroundPosition"), {QVariant(turnAround)});
    fake->settle();
    QTRY_COMPARE_WITH_TIMEOUT(slider->maximum(), maximum, 30000);
    QCOMPARE(slider->minimum(), minimum);
    // The value must not be pulled down to the new turn-around. For 5000 the slider would
    // otherwise show the head 1000 away from where it rests.
    QCOMPARE(slider->value(), 6000);
    // The head resting there sends no new position; a move is shown as before.
    fake->publishValues(QStringLiteral(".ScanController.Position"), {QVariant(6000.0)});
    // 100 lies inside the range of each data row, so the slider has to follow it whatever range it
    // was left with.
    fake->publishValues(QStringLiteral(".ScanController.Position"), {QVariant(100.0)});
    fake->settle();
    QTRY_COMPARE_WITH_TIMEOUT(slider->value(), 100, 30000);
    QVERIFY(fake->requests().isEmpty());
}

// The entry has to be written in both cases: when the close leads to an unload that takes the
// window with it, and when the request stays unanswered and the window is merely hidden.
void TestScannerSimWindow::closedWithAGradeNamePending_data()
{
    QTest::addColumn<bool>("unloadAnswered");
    QTest::newRow("unload carried out") << true;
    QTest::newRow("nobody answers") << false;
}

void TestScannerSimWindow::closedWithAGradeNamePending()
{
    QFETCH(bool, unloadAnswered);
    // The operator types a grade file name and closes the window without leaving the field.
    FakePublisher* publisher = gui->startFakePublisher(
        QStringLiteral("Main"),
        {FakeEntry{QStringLiteral(".GradeChange.MasterTemplateFile"), QVariant::String, 1, 1, {QStringLiteral("a.templ")}},
         FakeEntry{QStringLiteral(".GradeChange.LoadFile"), QVariant::String, 1, 1, {QStringLiteral("a.gdr")}},
         FakeEntry{QStringLiteral(".GradeChange.SaveAsFile"), QVariant::String, 1, 1, {QStringLiteral("b.gdr")}}});
    // The names differ so that the second row starts with an instance that has not been used
    // before.
    const QString instance = unloadAnswered ? QStringLiteral("Scanner7") : QStringLiteral("Scanner8");
    ScannerSim* sim = startSimulator(instance);
    const tarl::PLUGINID id = simId;
    // Unloads the plug-in from within its own request, that is, while close() of the window is
    // still running. This is the hard case for the pending entry, as the window may go right after
    // it.
    if (unloadAnswered)
        connect(sim, &tarl::PluginInterface::PluginDesiresUnloading, this,
                [this](tarl::PLUGINID asked) { gui->platform().unload(asked); });
    QPointer<ScannerSimulatorDlg> window = sim->window();
    QVERIFY(gui->waitBound(window));
    Ui::ScannerSimWidget* ui = window->form();
    QTRY_COMPARE_WITH_TIMEOUT(ui->tarnLineEditLoadGrade->text(), QStringLiteral("a.gdr"), 30000);
    // A field gets the keyboard focus only in an active window, so the test waits for that before
    // typing.
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window));
    QLineEdit* edit = ui->tarnLineEditLoadGrade;
    edit->setFocus(Qt::OtherFocusReason);
    QTRY_VERIFY_WITH_TIMEOUT(edit->hasFocus(), 30000);
    edit->selectAll();
    // No Return and no change of focus follows, so at this point the name exists in the field
    // alone.
    QTest::keyClicks(edit, QStringLiteral("next.gdr"));
    // Whatever was sent up to here is taken out of the count, so that the requests read later come
    // from the close.
    publisher->settle();
    publisher->clearRequests();

    window->close();
    GuiHarness::flushDeferredDeletes();
    // The window is gone exactly when the unload was carried out; the flush above has run the
    // deferred delete by then.
    QCOMPARE(window.isNull(), unloadAnswered);
    publisher->settle();
    const QList<tarl::test::FakeRequest> requests = publisher->requests();
    // One request: the name is not lost, and it is not sent twice either, once for the close and
    // once for the focus leaving the field.
    QCOMPARE(requests.size(), 1);
    QCOMPARE(requests.at(0).name, QStringLiteral("Main.GradeChange.LoadFile"));
    QCOMPARE(requests.at(0).values, QVariantList{QStringLiteral("next.gdr")});
    // In the other row the connection above has unloaded the simulator already.
    if (!unloadAnswered)
        gui->platform().unload(id);
    gui->platform().unload(publisher->GetLocalPluginId());
}

// The operator types a basis weight coefficient into its cell and closes the window without
// leaving the cell: the entry is written as leaving the cell would write it.
void TestScannerSimWindow::closedWithACoefficientPending()
{
    const QString instance = QStringLiteral("Scanner13");
    // One row of four coefficients, so the column of a cell is also the index of its element.
    FakePublisher* publisher = gui->startFakePublisher(
        instance + QStringLiteral(".ScannerController"),
        {FakeEntry{QStringLiteral(".BW.Coeff"), QVariant::Double, 1, 4, {1.0, 2.0, 3.0, 4.0}}});
    ScannerSim* sim = startSimulator(instance);
    const tarl::PLUGINID id = simId;
    QPointer<ScannerSimulatorDlg> window = sim->window();
    QVERIFY(gui->waitBound(window));
    Ui::ScannerSimWidget* ui = window->form();
    TarnTableWidget* table = ui->tarnTable;
    // Cell (0, 2) shows the third element, 3. The item is tested first, because the table has none
    // there until the values have arrived.
    QTRY_VERIFY_WITH_TIMEOUT(table->item(0, 2) && table->item(0, 2)->text() == QStringLiteral("3"), 30000);
    // The table has to be on a visible page to take the focus: Setup is page 1 of the window, and
    // the basis weight is the first page inside it.
    ui->tabWidgetScannerSim->setCurrentWidget(ui->tabWidgetScannerSim->widget(1));
    ui->tabWidgetSensorSetup->setCurrentIndex(0);
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window));
    table->setFocus(Qt::OtherFocusReason);
    QTRY_VERIFY_WITH_TIMEOUT(table->hasFocus(), 30000);
    table->setCurrentCell(0, 2);
    // F2 opens the editor of the current cell. The editor is a line edit of its own that takes the
    // focus from the table, and that is how it is found below.
    QTest::keyClick(table, Qt::Key_F2);
    QTRY_VERIFY_WITH_TIMEOUT(qobject_cast<QLineEdit*>(QApplication::focusWidget()), 30000);
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    editor->selectAll();
    QTest::keyClicks(editor, QStringLiteral("7.5"));
    publisher->settle();
    publisher->clearRequests();

    window->close();
    publisher->settle();
    const QList<tarl::test::FakeRequest> requests = publisher->requests();
    QCOMPARE(requests.size(), 1);
    QCOMPARE(requests.at(0).name, instance + QStringLiteral(".ScannerController.BW.Coeff"));
    // Row 0 with four columns gives 0 * 4 + 2 = 2. The single value 7.5 is sent, not the whole
    // row, so the neighbours cannot be overwritten with older numbers.
    QCOMPARE(requests.at(0).index, 2);
    QCOMPARE(requests.at(0).values, QVariantList{7.5});
    gui->platform().unload(id);
    gui->platform().unload(publisher->GetLocalPluginId());
}


// The plug-in is unloaded (by a peer, or the daemon's console) while the operator has a file
// dialog of the window open: the dialog is cancelled, the window goes once it has returned, and
// a name chosen in it goes nowhere.
void TestScannerSimWindow::unloadWhileChoosing_data()
{
    // With the toolkit's own dialog the unload has to close the dialog. In the other row the
    // chooser still returns a name after the plug-in has gone, and that name must be dropped.
    QTest::addColumn<bool>("toolkitDialog");
    QTest::newRow("toolkit dialog") << true;
    QTest::newRow("dialog that returns a name") << false;
}

void TestScannerSimWindow::unloadWhileChoosing()
{
    QFETCH(bool, toolkitDialog);
    ScannerSim* sim = startSimulator(QStringLiteral("Scanner9"));
    QPointer<ScannerSimulatorDlg> window = sim->window();
    QVERIFY(gui->waitBound(window));
    Ui::ScannerSimWidget* ui = window->form();
    const QString before = ui->tarnLineEditLoadGrade->text();
    bool unloaded = false;
    // The flag proves later that the unload ran while the dialog was open, and not that the click
    // came back without it.
    auto unload = [&] {
        gui->platform().unload(simId);
        unloaded = true;
    };
    if (toolkitDialog) {
        // Runs in the dialog's own event loop; the second one only ends a dialog left open.
        QTimer::singleShot(0, unload);
        QTimer::singleShot(30000, [] {
            if (QWidget* modal = QApplication::activeModalWidget())
                modal->close();
        });
    }
    else {
        window->setFileChooser([&](QWidget*, ScannerSimulatorDlg::FileDialog, const QString&, const QString&,
                                   const QString&) {
            // A loop inside the chooser imitates a modal dialog: the click is still on the stack
            // while events are processed and the unload runs. The loop ends after the unload, so
            // the name is returned to a window whose plug-in is gone.
            QEventLoop loop;
            QTimer::singleShot(0, [&] {
                unload();
                loop.quit();
            });
            loop.exec();
            return QStringLiteral("/grades/chosen.gdr");
        });
    }
    // Read before the click, since the form may not be touched afterwards. The guarded pointer
    // turns null if the field is deleted meanwhile.
    QPointer<TarnLineEditWidget> field = ui->tarnLineEditLoadGrade;
    // Returns when the dialog has ended, so the unload has taken place by the next line.
    ui->pushButtonLoadGrade->click();
    QVERIFY(unloaded);
    if (field)
        QCOMPARE(field->text(), before);
    // The window cannot be deleted while its own click handler is running, so it goes later, from
    // the event loop.
    QTRY_VERIFY_WITH_TIMEOUT(window.isNull(), 30000);
}

// The view settings kept for the window, some written by hand (commas unquoted, a limit that is
// no number, a switch that is no 0 or 1, a line that names nothing): each auto-scale box shows
// its plot's state once the window connects (the maps announce theirs again with the first
// profile), and what the operator clicks is what the window opens with again. The partial
// profiles are looked at before their first values: a centred histogram shifts its scale to
// the mean of the values, which ends its automatic scaling.
void TestScannerSimWindow::autoScaleBoxesFollowStoredViews()
{
    const QString prefix = QStringLiteral("Views1");
    const QStringList names{prefix + QStringLiteral(".ScannerController.BW.NowProfile"),
                            prefix + QStringLiteral(".ScannerController.MOI.NowProfile")};
    FakePublisher* fake = gui->startFakePublisher(prefix, fakeTableFor(names, prefix));
    // The file has to be complete before the plug-in is loaded, because the window takes its
    // stored views when it opens.
    QFile views(QDir(gui->platform().tempPath()).filePath(prefix + QStringLiteral(".scannersim.prop")));
    QVERIFY(views.open(QIODevice::WriteOnly));
    // What the four lines should lead to: automatic scaling on for the basis weight histogram; off
    // for the moisture one, where "yes" does not switch it on; off for the moisture map, with its
    // contour shown; and the form's own state, which is on, for the basis weight map, whose line
    // gives no value.
    views.write("[General]\n"
                "tarnHistogramPartialBasisWeight=minY:100.0,maxY:120.0,autoscaleY:1\n"
                "tarnHistogramPartialMoisture=\"minY:5.0,maxY:nan,autoscaleY:yes\"\n"
                "tarnColorMapMoisture=\"minZ:5.0,maxZ:10.0,autoscaleZ:0,contour:1,spline:0\"\n"
                "tarnColorMapBasisWeight=autoscaleZ\n");
    views.close();

    // Box and plot of each pair, both as wanted.
    const auto follows = [](QWidget* window, const char* box, const char* plot, const char* property, bool want) {
        // Box and plot are both compared with the wanted state, because two that agree with each
        // other could still both be wrong. The property is passed by name, as histograms scale Y
        // and maps scale Z.
        return window->findChild<QCheckBox*>(QString::fromLatin1(box))->isChecked() == want &&
               window->findChild<QWidget*>(QString::fromLatin1(plot))->property(property).toBool() == want;
    };
    const auto partials = [&](QWidget* window, bool basisWeight, bool moisture) {
        return follows(window, "checkBoxPartialBasisWeightAutoScale", "tarnHistogramPartialBasisWeight",
                       "autoScaleY", basisWeight) &&
               follows(window, "checkBoxPartialMoistureAutoScale", "tarnHistogramPartialMoisture", "autoScaleY",
                       moisture);
    };
    const auto maps = [&](QWidget* window, bool basisWeight, bool moisture) {
        return follows(window, "checkBoxMapsBasisWeightAutoScale", "tarnColorMapBasisWeight", "autoScaleZ",
                       basisWeight) &&
               follows(window, "checkBoxMapsMoistureAutoScale", "tarnColorMapMoisture", "autoScaleZ", moisture);
    };
    tarl::PluginInterface* plugin = nullptr;
    // Gives null when the plug-in does not load or its window does not connect. The plug-in is
    // kept in the variable outside, since unloading needs it.
    auto open = [&]() -> QWidget* {
        plugin = gui->loadWindowPlugin(QStringLiteral("scannersim"), prefix + QStringLiteral(":real"));
        QWidget* window = plugin ? gui->window(plugin) : nullptr;
        return window && gui->waitBound(window) ? window : nullptr;
    };
    // Publishes 64 rising values, 7.00 to 7.63, for both profiles and waits until the moisture map
    // has 64 columns. The maps are compared only after that.
    auto profiles = [&](QWidget* window) {
        QVariantList values;
        for (int i = 0; i < 64; ++i)
            values << 7.0 + 0.01 * i;
        for (const QString& name : names)
            fake->publishValues(name.mid(prefix.size()), values);
        fake->settle();
        auto* map = window->findChild<TarnColorMapWidget*>(QStringLiteral("tarnColorMapMoisture"));
        return QTest::qWaitFor([map] { return map->matrixColumns() == 64; }, 30000);
    };

    QWidget* window = open();
    QVERIFY(window);
    QVERIFY(partials(window, true, false));
    // The stored maximum was "nan", so the 10 of the form stays in force.
    QCOMPARE(window->findChild<TarnHistogramWidget*>(QStringLiteral("tarnHistogramPartialMoisture"))->maximumY(), 10.0);
    QVERIFY(profiles(window));
    QVERIFY(maps(window, true, false));
    QVERIFY(window->findChild<TarnColorMapWidget*>(QStringLiteral("tarnColorMapMoisture"))->contourShown());

    // The operator switches every one of them over.
    for (const char* name : {"checkBoxPartialBasisWeightAutoScale", "checkBoxPartialMoistureAutoScale",
                             "checkBoxMapsBasisWeightAutoScale", "checkBoxMapsMoistureAutoScale"})
        window->findChild<QCheckBox*>(QString::fromLatin1(name))->click();
    // The clicks have reversed all four, which makes each state differ from the one in the file.
    // On the second opening it is then clear that the clicks were stored.
    QVERIFY(partials(window, false, true));
    QVERIFY(maps(window, false, true));
    // The window has to be gone before it is opened again, hence the flush; the second window then
    // starts from what the first one left in the store.
    gui->unloadFromManager(plugin);
    GuiHarness::flushDeferredDeletes();

    window = open();
    QVERIFY(window);
    QVERIFY(partials(window, false, true));
    QVERIFY(profiles(window));
    QVERIFY(maps(window, false, true));
    gui->unloadFromManager(plugin);
    GuiHarness::flushDeferredDeletes();
    // View settings are a matter of the window, so nothing of all this may reach the scanner.
    QVERIFY(fake->requests().isEmpty());
}

// Widgets bound to one element of a publication that holds fewer elements than the form
// expects: those past its end keep what they showed, never the value of another element, and
// say so; back with every element, each shows its own.
void TestScannerSimWindow::elementsPastAShortPublication()
{
    const QString prefix = QStringLiteral("Short1");
    // Four values for six counters and three for labels bound to the elements 0, 1, 2 and 5. The
    // numbers all differ, so a widget that shows a neighbour's element is caught.
    FakePublisher* fake = gui->startFakePublisher(
        prefix, {FakeEntry{QStringLiteral(".ScannerController.CorrectedBeckhoff.values"), QVariant::Double, 1, 4,
                           {1.5, 2.5, 3.5, 4.5}},
                 FakeEntry{QStringLiteral(".ScannerController.BW.ProfileStats"), QVariant::Double, 1, 3,
                           {101.0, 102.0, 103.0}}});
    tarl::PluginInterface* plugin = gui->loadWindowPlugin(QStringLiteral("scannersim"), prefix + QStringLiteral(":real"));
    QVERIFY(plugin);
    QWidget* window = gui->window(plugin);
    QVERIFY(window);
    QVERIFY(gui->waitBound(window));
    fake->settle();
    auto lcd = [&](const char* name) { return window->findChild<QLCDNumber*>(QString::fromLatin1(name)); };
    auto label = [&](const char* name) { return window->findChild<QLabel*>(QString::fromLatin1(name)); };
    // This counter is bound to index 3, the last element there is. Once it shows 4.5 the
    // publication has arrived, and the counters beyond the end can be judged.
    QTRY_COMPARE_WITH_TIMEOUT(lcd("tarnLCDNumber_4")->value(), 4.5, 30000);
    QCOMPARE(lcd("tarnLCDNumber")->value(), 1.5);
    QTRY_COMPARE_WITH_TIMEOUT(label("tarnLabel_8")->text(), QStringLiteral("103.00"), 30000);
    // Bound to the indexes 4 and 5, past the end of four elements: both counters stay at 0, and
    // the label for index 5 keeps the text of the form.
    QCOMPARE(lcd("tarnLCDNumber_5")->value(), 0.0);
    QCOMPARE(lcd("tarnLCDNumber_6")->value(), 0.0);
    QCOMPARE(label("tarnLabel_9")->text(), QStringLiteral("00000"));
    // Back with every element, each widget shows its own.
    fake->withdraw(QStringLiteral(".ScannerController.CorrectedBeckhoff.values"));
    fake->withdraw(QStringLiteral(".ScannerController.BW.ProfileStats"));
    // The same name comes back with six elements, so index 4 gets 5.5 and index 5 gets 6.5. The
    // label for index 5 shows 106.00.
    fake->addEntry({QStringLiteral(".ScannerController.CorrectedBeckhoff.values"), QVariant::Double, 1, 6,
                    {1.5, 2.5, 3.5, 4.5, 5.5, 6.5}});
    fake->addEntry({QStringLiteral(".ScannerController.BW.ProfileStats"), QVariant::Double, 1, 6,
                    {101.0, 102.0, 103.0, 104.0, 105.0, 106.0}});
    fake->settle();
    QTRY_COMPARE_WITH_TIMEOUT(lcd("tarnLCDNumber_6")->value(), 6.5, 30000);
    QCOMPARE(lcd("tarnLCDNumber_5")->value(), 5.5);
    QTRY_COMPARE_WITH_TIMEOUT(label("tarnLabel_9")->text(), QStringLiteral("106.00"), 30000);
    fake->withdraw(QStringLiteral(".ScannerController.CorrectedBeckhoff.values"));
    // Short once more, but with other numbers: a counter that shows 14.5 has surely taken the new
    // publication and not kept the old 4.5.
    fake->addEntry({QStringLiteral(".ScannerController.CorrectedBeckhoff.values"), QVariant::Double, 1, 4,
                    {11.5, 12.5, 13.5, 14.5}});
    fake->settle();
    QTRY_COMPARE_WITH_TIMEOUT(lcd("tarnLCDNumber_4")->value(), 14.5, 30000);
    // Shorter again: what the two showed is marked as no value of the publication any more.
    QVERIFY(!lcd("tarnLCDNumber_4")->toolTip().startsWith(QLatin1String("***")));
    // A tool tip that starts with three asterisks marks a widget without a value of its own in the
    // publication. The counter checked above, whose element exists, must not have it.
    for (const char* name : {"tarnLCDNumber_5", "tarnLCDNumber_6"})
        QVERIFY2(lcd(name)->toolTip().startsWith(QLatin1String("***")), qPrintable(lcd(name)->toolTip()));
    gui->unloadFromManager(plugin);
    GuiHarness::flushDeferredDeletes();
    QVERIFY(fake->requests().isEmpty());
}

// Entries of the Setup page at the limits of their publication's type: the largest and smallest
// number the type holds is written; one beyond it, not a number, an infinity or a text is not
// written, and the field or cell shows again the value in force.
void TestScannerSimWindow::setupEntriesAtTheirLimits_data()
{
    QTest::addColumn<bool>("coefficient");
    QTest::addColumn<QString>("typed");
    // The value written, or an invalid one for none.
    QTest::addColumn<QVariant>("written");
    QTest::newRow("databoxes, largest int") << false << "2147483647" << QVariant(2147483647);
    // Written as -2147483647 - 1 because the literal 2147483648 does not fit an int, so its
    // negative would be of a wider type. The test compares the type of the value as well.
    QTest::newRow("databoxes, smallest int") << false << "-2147483648" << QVariant(int(-2147483647 - 1));
    QTest::newRow("databoxes, zero") << false << "0" << QVariant(0);
    QTest::newRow("databoxes, beyond int") << false << "2147483648" << QVariant();
    // A fraction is refused as a whole; it is not cut down to 2.
    QTest::newRow("databoxes, a fraction") << false << "2.5" << QVariant();
    QTest::newRow("databoxes, not a number") << false << "nan" << QVariant();
    QTest::newRow("databoxes, a word") << false << "many" << QVariant();
    QTest::newRow("coefficient, largest double") << true << "1.7976931348623157e308"
                                                 << QVariant(1.7976931348623157e308);
    QTest::newRow("coefficient, smallest normal") << true << "2.2250738585072014e-308"
                                                  << QVariant(2.2250738585072014e-308);
    QTest::newRow("coefficient, negative") << true << "-3.25" << QVariant(-3.25);
    // The largest double is about 1.8e308, so this number would turn into an infinity.
    QTest::newRow("coefficient, beyond double") << true << "1e309" << QVariant();
    QTest::newRow("coefficient, not a number") << true << "nan" << QVariant();
    QTest::newRow("coefficient, infinite") << true << "-inf" << QVariant();
    QTest::newRow("coefficient, a word") << true << "slope" << QVariant();
}

void TestScannerSimWindow::setupEntriesAtTheirLimits()
{
    QFETCH(bool, coefficient);
    QFETCH(QString, typed);
    QFETCH(QVariant, written);
    // A new instance name for each data row, Limits1, Limits2 and so on, so the rows start from
    // fresh publications.
    static int n = 0;
    const QString instance = QStringLiteral("Limits%1").arg(++n);
    // The coefficients and the number of data boxes lie under two names that differ in a few
    // letters, ScannerController and ScanController, so each needs a publisher of its own.
    FakePublisher* controller = gui->startFakePublisher(
        instance + QStringLiteral(".ScannerController"),
        {FakeEntry{QStringLiteral(".BW.Coeff"), QVariant::Double, 1, 4, {1.0, 2.0, 3.0, 4.0}}});
    FakePublisher* scan = gui->startFakePublisher(
        instance + QStringLiteral(".ScanController"),
        {FakeEntry{QStringLiteral(".NbrDataBoxes"), QVariant::Int, 1, 1, {600}}});
    // The publisher that should get the entry. The other one is checked at the end and must have
    // received nothing.
    FakePublisher* publisher = coefficient ? controller : scan;
    ScannerSim* sim = startSimulator(instance);
    const tarl::PLUGINID id = simId;
    QPointer<ScannerSimulatorDlg> window = sim->window();
    QVERIFY(gui->waitBound(window));
    Ui::ScannerSimWidget* ui = window->form();
    ui->tabWidgetScannerSim->setCurrentWidget(ui->tabWidgetScannerSim->widget(1));
    ui->tabWidgetSensorSetup->setCurrentIndex(0);
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window));
    TarnTableWidget* table = ui->tarnTable;
    QLineEdit* field = ui->tarnLineEdit;
    // Both values have to be shown before anything is typed, since after a refused entry the test
    // expects exactly these two back.
    QTRY_VERIFY_WITH_TIMEOUT(table->item(0, 2) && table->item(0, 2)->text() == QStringLiteral("3"), 30000);
    QTRY_COMPARE_WITH_TIMEOUT(field->text(), QStringLiteral("600"), 30000);
    controller->settle();
    scan->settle();
    controller->clearRequests();
    scan->clearRequests();
    // From here on the typing is the same for both kinds: into the field itself, or into the
    // editor that the table opens for the cell.
    QLineEdit* editor = field;
    if (coefficient) {
        table->setFocus(Qt::OtherFocusReason);
        QTRY_VERIFY_WITH_TIMEOUT(table->hasFocus(), 30000);
        table->setCurrentCell(0, 2);
        QTest::keyClick(table, Qt::Key_F2);
        QTRY_VERIFY_WITH_TIMEOUT(qobject_cast<QLineEdit*>(QApplication::focusWidget()), 30000);
        editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    }
    else {
        field->setFocus(Qt::OtherFocusReason);
        QTRY_VERIFY_WITH_TIMEOUT(field->hasFocus(), 30000);
    }
    editor->selectAll();
    QTest::keyClicks(editor, typed);
    QTest::keyClick(editor, Qt::Key_Return);
    // For the field the focus also moves on to its neighbour, so that the entry is finished as an
    // operator would finish it. It must still lead to one request and not two.
    if (!coefficient)
        ui->tarnLineEdit_2->setFocus(Qt::OtherFocusReason);
    controller->settle();
    scan->settle();
    const QString name = coefficient ? instance + QStringLiteral(".ScannerController.BW.Coeff")
                                     : instance + QStringLiteral(".ScanController.NbrDataBoxes");
    const QList<tarl::test::FakeRequest> requests = publisher->requests();
    auto shown = [&] { return coefficient ? table->item(0, 2)->text() : field->text(); };
    if (written.isValid()) {
        QCOMPARE(requests.size(), 1);
        QCOMPARE(requests.at(0).name, name);
        QCOMPARE(requests.at(0).index, coefficient ? 2 : 0);
        // The type is compared apart, because QVariants of different number types can be equal
        // after conversion: a double 0 would pass for the int 0.
        QCOMPARE(requests.at(0).values.value(0).userType(), written.userType());
        QCOMPARE(requests.at(0).values.value(0), written);
    }
    else {
        QCOMPARE(requests.size(), 0);
        // The refused text is replaced by the value in force, and the wait allows for that to
        // happen a little later.
        QTRY_COMPARE_WITH_TIMEOUT(shown(), coefficient ? QStringLiteral("3") : QStringLiteral("600"), 30000);
    }
    QCOMPARE((coefficient ? scan : controller)->requests().size(), 0);
    gui->platform().unload(id);
    gui->platform().unload(controller->GetLocalPluginId());
    gui->platform().unload(scan->GetLocalPluginId());
    GuiHarness::flushDeferredDeletes();
}

// A real scanner whose controller stores its settings: the distant turn-around entered in the
// window re-ranges the slider; the controller going away and coming back keeps it, and the
// window opened again over the stored value starts on that range.
void TestScannerSimWindow::turnAroundEnteredForARestartedController()
{
    auto& p = gui->platform();
    const QString instance = QStringLiteral("Stored1");
    const QString file = tarl::test::PlatformHarness::pluginFile(QStringLiteral("scannercontroller"));
    // Kept in a variable because the controller is loaded from it twice. The second time it has to
    // find the value that was stored in between.
    const QString database = QDir(p.tempPath()).filePath(instance + QStringLiteral(".controller.db"));
    const QString turnAroundName = instance + QStringLiteral(".ScanController.DistantTurnAroundPosition");
    tarl::PluginInterface* controller = p.loadPlugin(file, instance, database);
    QVERIFY(controller);
    QVERIFY(p.waitForPublication(turnAroundName));
    // Opens the window on the controller's scanner, not on a simulated one. It is used twice, and
    // gives null if the window does not connect.
    auto open = [&]() -> QWidget* {
        tarl::PluginInterface* plugin = gui->loadWindowPlugin(QStringLiteral("scannersim"), instance + QStringLiteral(":real"));
        QWidget* window = plugin ? gui->window(plugin) : nullptr;
        return window && gui->waitBound(window) ? window : nullptr;
    };
    QPointer<QWidget> window = open();
    QVERIFY(window);
    auto* slider = window->findChild<TarnSliderWidget*>(QStringLiteral("tarnSliderScannerPosition"));
    // This field is bound to the distant turn-around position, the publication that also sets the
    // slider's range.
    auto* field = window->findChild<QLineEdit*>(QStringLiteral("tarnLineEdit_18"));
    // The controller starts with a turn-around of 2500 in its new database. Field and slider have
    // to agree on it before the operator changes it.
    QTRY_COMPARE_WITH_TIMEOUT(field->text(), QStringLiteral("2500"), 30000);
    QTRY_COMPARE_WITH_TIMEOUT(slider->maximum(), 2500, 30000);

    window->findChild<QTabWidget*>(QStringLiteral("tabWidgetScannerSim"))->setCurrentIndex(1);
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window));
    field->setFocus(Qt::OtherFocusReason);
    QTRY_VERIFY_WITH_TIMEOUT(field->hasFocus(), 30000);
    field->selectAll();
    QTest::keyClicks(field, QStringLiteral("9000"));
    QTest::keyClick(field, Qt::Key_Return);
    bool ok = false;
    // Waits until the controller itself publishes 9000, so the value has been accepted there and
    // is not just standing in the field.
    p.waitForValue(turnAroundName, [](const tarl::TarnVArray& v, int) { return v.value(0).toDouble() == 9000.0; },
                   30000, &ok);
    QVERIFY(ok);
    QTRY_COMPARE_WITH_TIMEOUT(slider->maximum(), 9000, 30000);

    p.unload(controller->GetLocalPluginId());
    // The asterisks tell that the publication has gone. The slider must keep its last range then,
    // and not fall back to the one in the form.
    QTRY_VERIFY_WITH_TIMEOUT(field->toolTip().startsWith(QLatin1String("***")), 30000);
    QCOMPARE(slider->maximum(), 9000);
    controller = p.loadPlugin(file, instance, database);
    QVERIFY(controller);
    // The asterisks disappear once the field is bound to the controller's new publication, so the
    // text compared next is the value read back from the database.
    QTRY_VERIFY_WITH_TIMEOUT(!field->toolTip().startsWith(QLatin1String("***")), 30000);
    QCOMPARE(field->text(), QStringLiteral("9000"));
    QCOMPARE(slider->maximum(), 9000);
    QCOMPARE(slider->minimum(), 0);

    window->close();
    GuiHarness::flushDeferredDeletes();
    window = open();
    QVERIFY(window);
    // Looked up again, because the slider found earlier went with the first window.
    slider = window->findChild<TarnSliderWidget*>(QStringLiteral("tarnSliderScannerPosition"));
    QTRY_COMPARE_WITH_TIMEOUT(slider->maximum(), 9000, 30000);
    QCOMPARE(slider->getName(), instance + QStringLiteral(".ScanController.Position"));
    window->close();
    GuiHarness::flushDeferredDeletes();
    p.unload(controller->GetLocalPluginId());
}

// The operator runs the simulated scanner from its window, beside the scanner controller: Scan
// pressed in the window, the head calibrated, standardized and scanning; the tac resolution then
// corrected in the window while the head scans. The position the window shows stays that of the
// head's count from the drive-end vane, where the preset switch is.
void TestScannerSimWindow::operatorScansFromTheWindow()
{
    auto& p = gui->platform();
    const QString instance = QStringLiteral("Scanner31");
    const auto full = [&instance](const char* relative) { return instance + QLatin1String(relative); };
    ScannerSim* sim = startSimulator(instance);
    ScannerSimulatorDlg* window = sim->window();
    QVERIFY(gui->waitBound(window));
    // The controller is loaded after the simulator and under the same instance name, so both work
    // on one set of publications below "Scanner31".
    tarl::PluginInterface* controller =
        p.loadPlugin(tarl::test::PlatformHarness::pluginFile(QStringLiteral("scannercontroller")), instance);
    QVERIFY(controller);
    QVERIFY(p.waitForPublication(full(".ScanController.MajorStateTXT")));
    // One second of standardizing and a scanning speed of 10 keep the run short. Both are set
    // before Scan is pressed.
    QVERIFY(p.requestUpdate(full(".ScanController.StandardizationTimeSeconds"), scannertest::array({1}), 0));
    QVERIFY(p.requestUpdate(full(".ScanController.DriveSpeedScanning"), scannertest::array({10.0}), 0));
    Ui_ScannerSimWidget* form = window->form();
    // The major state shows DUMB or SMART while the controller waits for an order. The button is
    // pressed only after that, so that the order finds the controller ready.
    QTRY_VERIFY_WITH_TIMEOUT(form->tarnLabel_2->text() == QLatin1String("DUMB") ||
                                 form->tarnLabel_2->text() == QLatin1String("SMART"),
                             30000);
    QTest::mouseClick(form->tarnPushButtonScannerModeScan, Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(form->tarnLabel_2->text(), QStringLiteral("SCANNING"), 30000);
    // The head has to be well on its way before the resolution is changed, so that the change
    // falls into a scan and not into a turn at the drive end.
    QTRY_VERIFY_WITH_TIMEOUT(scannertest::valueOf(controller, full(".ScanController.Position")).toDouble() > 1000.0,
                             30000);

    window->findChild<QTabWidget*>(QStringLiteral("tabWidgetScannerSim"))->setCurrentIndex(1);
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window));
    QLineEdit* resolution = form->tarnLineEdit_2;
    resolution->setFocus(Qt::OtherFocusReason);
    QTRY_VERIFY_WITH_TIMEOUT(resolution->hasFocus(), 30000);
    resolution->selectAll();
    QTest::keyClicks(resolution, QStringLiteral("0.25"));
    QTest::keyClick(resolution, Qt::Key_Return);
    QTRY_COMPARE_WITH_TIMEOUT(scannertest::valueOf(controller, full(".ScanController.TacResolution")).toDouble(),
                              0.25, 30000);
    // The head moves on meanwhile: the position and the count it is compared with are read while
    // the simulator is held still.
    const auto offBy = [&] {
        // Running inside the simulator holds its head still. The empty call into the controller
        // returns after the controller has come round to it, so it has had its turn with the last
        // count before both numbers are read. The expected position is 50 mm plus 0.25 mm for each
        // count from the vane: 800 counts give 250 mm.
        double mm = 0.0;
        qlonglong count = 0;
        tarl::test::runIn(sim, [&] {
            tarl::test::runIn(controller, [] {});
            mm = scannertest::valueOf(controller, full(".ScanController.Position")).toDouble();
            count = sim->tacCounter().zeroedCount();
        });
        return qAbs(mm - (50.0 + 0.25 * double(count)));
    };
    const auto headCount = [&] {
        qlonglong count = 0;
        // The counter belongs to the simulator and is changed by it, so it is read from there too.
        tarl::test::runIn(sim, [&] { count = sim->tacCounter().zeroedCount(); });
        return count;
    };
    // Compared once the head has moved on since the new resolution was in force, so that the
    // controller has placed it with that resolution.
    const qlonglong before = headCount();
    QTRY_VERIFY_WITH_TIMEOUT(headCount() != before, 30000);
    // At 0.25 mm a count, 5 mm are 20 counts of lag. Had the scale changed without regard to the
    // vane's position, the error would be far larger.
    QVERIFY2(offBy() <= 5.0, qPrintable(QString::number(offBy())));
    // And the head turns at the drive-end turn-around (250 mm, 800 counts from the vane), not
    // past it at the preset switch (0 counts); the margin is for a controller that lags the 2 ms
    // steps of the head on a busy machine.
    qlonglong lowest = headCount();
    bool turned = false;
    QElapsedTimer bound;
    bound.start();
    while (!turned && bound.elapsed() < 30000) {
        // Follows the lowest count seen and takes the head as turned when it has come below 1200
        // counts, 350 mm, and then risen by more than 400. With a lowest count of 800 that is from
        // 1201 on. The limit of 1200 keeps a head still moving towards the distant end from
        // passing as turned.
        const qlonglong count = headCount();
        lowest = qMin(lowest, count);
        turned = lowest < 1200 && count > lowest + 400;
        // Keeps the window and its publications alive during the loop, for about 5 ms at a time.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    QVERIFY(turned);
    // 200 counts are 100 mm, far below the turn-around at 800 counts but still clear of the preset
    // switch at 0.
    QVERIFY2(lowest >= 200, qPrintable(QString::number(lowest)));
    QVERIFY2(offBy() <= 5.0, qPrintable(QString::number(offBy())));
    // Changing the resolution and turning must not have thrown the controller out of its scan.
    QCOMPARE(form->tarnLabel_2->text(), QStringLiteral("SCANNING"));
    // The controller goes first, so that it does not run on without the scanner it drives.
    p.unload(controller->GetLocalPluginId());
    p.unload(simId);
}

// Makes the QApplication the windows need and runs the test class. The moc file has to be included
// after it because the class with Q_OBJECT is declared in this source file and not in a header.
QTEST_MAIN(TestScannerSimWindow)
#include "tst_scannersimwindow.moc"

