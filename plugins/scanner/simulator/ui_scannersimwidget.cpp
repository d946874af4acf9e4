/*
 * Builds the nine tab pages of the scanner window in code, ties the display and input widgets to
 * named publications, and puts the texts on them in the current language. setupUi creates the
 * widget tree top down; while it does so, the helpers record each translatable text with its
 * target in the shared list texts. retranslateUi then walks that list, so it needs a finished
 * setupUi and can be repeated after a language change. The auto-scale boxes are wired after the
 * texts are set, and the window's own slots are connected by object name as the last step. Widgets
 * belong to their Qt parents, and the form keeps plain pointers to those it needs later.
 */
#include "ui_scannersimwidget.h"

#include "tarnanalogplotwidget.h"
#include "tarnautoconnectwidget.h"
#include "tarnwidgetsubscription.h"
#include "tarncheckboxwidget.h"
#include "tarncolormapwidget.h"
#include "tarnhistogramwidget.h"
#include "tarnlabelwidget.h"
#include "tarnlcdnumberwidget.h"
#include "tarnlineeditwidget.h"
#include "tarnlistwidget.h"
#include "tarnpushbuttonwidget.h"
#include "tarnsliderwidget.h"
#include "tarntablewidget.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QHostInfo>
#include <QIcon>
#include <QLabel>
#include <QMetaObject>
#include <QPushButton>
#include <QSpacerItem>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// Creates a widget under its Qt parent, which then deletes it, and names it at once. The object
// name is more than a label: connectSlotsByName at the end of setupUi finds the file buttons by
// it, so renaming such an object silently cuts its slot off.
template <typename W> W* make(QWidget* parent, const char* objectName)
{
    auto* w = new W(parent);
    w->setObjectName(QString::fromLatin1(objectName));
    return w;
}

// Binds a widget of the name list to its publication (slot 0 of the list).
template <typename W> W* bound(W* w, const char* name, int index = -1, int count = -1)
{
    // The name goes in first, then the optional part of the publication. A negative index or count
    // means "not given" and leaves the widget's own default alone, while 0 is passed on. For
    // example, bound(w, name, 5, 1) calls setIndex(5) and setCount(1), and bound(w, name) calls
    // neither.
    w->setName(QString::fromLatin1(name), 0);
    if (index >= 0)
        w->setIndex(index);
    if (count >= 0)
        w->setCount(count);
    return w;
}

// Plot, histogram and table widgets take their names through the property.
template <typename W> W* boundByProperty(W* w, const char* name)
{
    // setProperty looks the property up by its text at run time. A misspelt property name still
    // compiles, and Qt would merely attach a new dynamic property to the widget, leaving it
    // without its publication.
    w->setProperty("name", QString::fromLatin1(name));
    return w;
}

// Works on a copy of the font, so family and size stay as the widget has them and the caller has
// to hand the result back with setFont. The weight is on the Qt 5 scale, where 75 is bold.
QFont weighted(QFont font, int weight)
{
    font.setWeight(weight);
    return font;
}

} // namespace

// Makes a label that stays blank until retranslateUi runs; the text is only noted here. Callers
// mark it with QT_TRANSLATE_NOOP in the context ScannerSimWidget, because the lookup uses that
// same context. The label is not placed, so the caller must add it to a layout.
QLabel* Ui_ScannerSimWidget::caption(QWidget* parent, const char* text)
{
    auto* label = new QLabel(parent);
    texts.append({Text::Plain, label, 0, text});
    return label;
}

// Same scheme as caption, but recorded as Title because a group box takes its text through
// setTitle. The box comes without a layout, and each caller installs one on it.
QGroupBox* Ui_ScannerSimWidget::group(QWidget* parent, const char* title)
{
    auto* box = new QGroupBox(parent);
    texts.append({Text::Title, box, 0, title});
    return box;
}

// Adds the page with an empty tab text and records the index that addTab returns, so that
// retranslateUi can find the tab again. On the main tab widget the first call records 0 and the
// second 1. Inserting, moving or removing tabs afterwards would make the recorded indexes point at
// the wrong tabs.
void Ui_ScannerSimWidget::addPage(QTabWidget* tabs, QWidget* page, const char* title)
{
    texts.append({Text::Tab, tabs, tabs->addTab(page, QString()), title});
}

// Expects a window that has no layout yet and is meant to run once for it: a second run would
// build a second set of widgets beside the first. The order inside matters: pages, then texts,
// then connections and start tabs, then the slots by name.
void Ui_ScannerSimWidget::setupUi(QWidget* window)
{
    // A name that the caller has already given the window is kept; the default is set only when
    // there is none.
    if (window->objectName().isEmpty())
        window->setObjectName(QStringLiteral("ScannerSimWidget"));
    window->resize(881, 720);
    // With this policy a right click shows the window's own list of actions as a menu. No action
    // is added in this function, so whoever wants a menu has to add actions to the window.
    window->setContextMenuPolicy(Qt::ActionsContextMenu);
    QIcon icon;
    icon.addFile(QStringLiteral(":/scannersim/scannersim.jpg"), QSize(), QIcon::Normal, QIcon::Off);
    window->setWindowIcon(icon);
    // The list holds pointers to widgets, and the helpers below only append to it. Starting empty
    // keeps entries of an earlier run from being translated along with the new ones.
    texts.clear();

    // Passing the window to the constructor installs this as its layout. The tab widget is created
    // now but added near the end, followed by the connection widget, which puts the tabs on top.
    verticalLayout = new QVBoxLayout(window);
    tabWidgetScannerSim = make<QTabWidget>(window, "tabWidgetScannerSim");

    // Page 1: live state, mode buttons, switches, sensor values.
    tabRealTime = make<QWidget>(tabWidgetScannerSim, "tabRealTime");
    {
        auto* page = new QVBoxLayout(tabRealTime);
        QGroupBox* info = group(tabRealTime, QT_TRANSLATE_NOOP("ScannerSimWidget", "Scanner Info + Mode"));
        auto* infoRow = new QHBoxLayout(info);
        // The display pointer is taken by reference, so the call fills the form's member directly.
        // The order of the three calls below is the order of the boxes from left to right. The
        // lambda captures local layouts by reference and therefore must not outlive this block.
        auto lcdGroup = [&](const char* title, TarnLCDNumberWidget*& lcd, const char* object, const char* name) {
            QGroupBox* g = group(info, title);
            auto* l = new QVBoxLayout(g);
            lcd = bound(make<TarnLCDNumberWidget>(g, object), name);
            lcd->setMinimumSize(80, 31);
            l->addWidget(lcd);
            infoRow->addWidget(g);
        };
        lcdGroup(QT_TRANSLATE_NOOP("ScannerSimWidget", "Tac Count"), tarnLCDNumberScannerInfoTacCount,
                 "tarnLCDNumberScannerInfoTacCount", ".ScanController.TacCount");
        lcdGroup(QT_TRANSLATE_NOOP("ScannerSimWidget", "Position"), tarnLCDNumberScannerInfoPosition,
                 "tarnLCDNumberScannerInfoPosition", ".ScanController.Position");
        lcdGroup(QT_TRANSLATE_NOOP("ScannerSimWidget", "Current DBX"), tarnLCDNumberScannerInfoCurrentDBX,
                 "tarnLCDNumberScannerInfoCurrentDBX", ".ScanController.CurrentDataBox");
        {
            QGroupBox* g = group(info, QT_TRANSLATE_NOOP("ScannerSimWidget", "Direction"));
            auto* l = new QVBoxLayout(g);
            tarnLabelScannerInfoDirection =
                bound(make<TarnLabelWidget>(g, "tarnLabelScannerInfoDirection"), ".ScanController.CurrentDirection");
            // Shown until something else sets the text. It is not in the list of texts, so a
            // language change neither translates nor resets it.
            tarnLabelScannerInfoDirection->setText(QStringLiteral("????"));
            // Sets 0 as the value of the label's second condition, whose text is the left arrow
            // registered below. The value for the first condition is not set here and stays at the
            // widget's default.
            tarnLabelScannerInfoDirection->setCondition2Value(0);
            tarnLabelScannerInfoDirection->setFont(weighted(tarnLabelScannerInfoDirection->font(), 75));
            tarnLabelScannerInfoDirection->setFrameShape(QFrame::Box);
            tarnLabelScannerInfoDirection->setFrameShadow(QFrame::Raised);
            tarnLabelScannerInfoDirection->setAutoFillBackground(true);
            // One label gets two entries of different kinds, one for each arrow. It has no Plain
            // entry on purpose of keeping retranslateUi away from the shown text: only the two
            // condition texts are renewed there.
            texts.append({Text::Condition1, tarnLabelScannerInfoDirection, 0, QT_TRANSLATE_NOOP("ScannerSimWidget", " ---->")});
            texts.append({Text::Condition2, tarnLabelScannerInfoDirection, 0, QT_TRANSLATE_NOOP("ScannerSimWidget", " <----")});
            l->addWidget(tarnLabelScannerInfoDirection);
            infoRow->addWidget(g);
        }
        // Creates one of the mode buttons and appends it to the same row, to the right of the
        // display boxes. The ampersand in the text marks the letter that works with Alt, so a
        // translation should carry one too.
        auto button = [&](TarnPushButtonWidget*& b, const char* object, const char* name, const char* text) {
            b = bound(make<TarnPushButtonWidget>(info, object), name);
            texts.append({Text::Plain, b, 0, text});
            infoRow->addWidget(b);
        };
        button(tarnPushButtonScannerModeOffsheet, "tarnPushButtonScannerModeOffsheet", ".ScanController.OffSheetBtn",
               QT_TRANSLATE_NOOP("ScannerSimWidget", "&OffSheet"));
        button(tarnPushButtonScannerModeScan, "tarnPushButtonScannerModeScan", ".ScanController.OnSheetBtn",
               QT_TRANSLATE_NOOP("ScannerSimWidget", "&Scan"));
        button(tarnPushButtonScannerModeStandardize, "tarnPushButtonScannerModeStandardize",
               ".ScanController.RefBtn", QT_TRANSLATE_NOOP("ScannerSimWidget", "Std&z"));
        button(tarnPushButtonScannerModeSample, "tarnPushButtonScannerModeSample", ".ScanController.SampleBtn",
               QT_TRANSLATE_NOOP("ScannerSimWidget", "Sam&ple"));
        page->addWidget(info);

        QGroupBox* display = group(tabRealTime, QT_TRANSLATE_NOOP("ScannerSimWidget", "Scanner Display"));
        auto* displayLayout = new QVBoxLayout(display);
        // Returns the box it made, so that a call can stand directly inside addWidget. The parent
        // is a parameter because the sensor and auxiliary groups further down use the same lambda.
        // With boxRight the layout direction is reversed, which puts the tick box to the right of
        // its text.
        auto check = [&](QWidget* parent, TarnCheckBoxWidget*& c, const char* object, const char* name,
                         const char* text, bool boxRight) {
            c = bound(make<TarnCheckBoxWidget>(parent, object), name);
            if (boxRight)
                c->setLayoutDirection(Qt::RightToLeft);
            texts.append({Text::Plain, c, 0, text});
            return c;
        };
        auto* upper = new QHBoxLayout;
        upper->addWidget(check(display, tarnCheckBoxDriveVaneSwitch, "tarnCheckBoxDriveVaneSwitch",
                               ".ScanController.DriveEndVaneSw",
                               QT_TRANSLATE_NOOP("ScannerSimWidget", "Drive Vane Switch"), true));
        // The stretches between the three boxes take up the spare width, which holds the outer two
        // at the ends of the row, above the ends of the slider.
        upper->addStretch();
        upper->addWidget(check(display, tarnCheckBoxPresetVaneSwitch, "tarnCheckBoxPresetVaneSwitch",
                               ".ScanController.PresetSw", QT_TRANSLATE_NOOP("ScannerSimWidget", "Preset"), false));
        upper->addStretch();
        upper->addWidget(check(display, tarnCheckBoxDistantVaneSwitch, "tarnCheckBoxDistantVaneSwitch",
                               ".ScanController.DistantEndVaneSw",
                               QT_TRANSLATE_NOOP("ScannerSimWidget", "Distant Vane Switch"), true));
        displayLayout->addLayout(upper);
        // The publication and range given here are starting values: the dialog's slots
        // SlotNewPositionTag and SlotNewPositionRange exist to change them later. The name is the
        // one that the Tac Count display above also uses.
        tarnSliderScannerPosition =
            bound(make<TarnSliderWidget>(display, "tarnSliderScannerPosition"), ".ScanController.TacCount");
        tarnSliderScannerPosition->setOrientation(Qt::Horizontal);
        // The range must come before the value. A QSlider clamps its value to the current range,
        // which is 0 to 99 by default, so setting 300 first would leave the slider at 99.
        tarnSliderScannerPosition->setRange(0, 13300);
        tarnSliderScannerPosition->setValue(300);
        tarnSliderScannerPosition->setTickPosition(QSlider::TicksAbove);
        // Ticks 100 apart over 0 to 13300 give 133 steps. A much larger range with the same
        // interval would crowd the marks.
        tarnSliderScannerPosition->setTickInterval(100);
        tarnSliderScannerPosition->setReadOnly(true);
        displayLayout->addWidget(tarnSliderScannerPosition);
        auto* lower = new QHBoxLayout;
        lower->addWidget(check(display, tarnCheckBoxDriveCrashSwitch, "tarnCheckBoxDriveCrashSwitch",
                               ".ScanController.DriveEndCrashSw",
                               QT_TRANSLATE_NOOP("ScannerSimWidget", "Drive Crash Switch"), false));
        lower->addStretch();
        lower->addWidget(check(display, tarnCheckBoxDistantCrashSwitch, "tarnCheckBoxDistantCrashSwitch",
                               ".ScanController.DistantEndCrashSw",
                               QT_TRANSLATE_NOOP("ScannerSimWidget", "Distant Crash Switch"), true));
        displayLayout->addLayout(lower);
        page->addWidget(display);

        QGroupBox* sensor = group(tabRealTime, QT_TRANSLATE_NOOP("ScannerSimWidget", "Sensor General"));
        auto* sensorRow = new QHBoxLayout(sensor);
        // Fills row 0 of the grid it is given, with the caption in column 0 and the value in
        // column 1. Anything else in the same grid has to start at row 1. The 0.00 is a
        // placeholder outside the list of texts.
        auto nowField = [&](QWidget* parent, QGridLayout* grid, TarnLineEditWidget*& e, const char* object,
                            const char* name, const char* text) {
            grid->addWidget(caption(parent, text), 0, 0);
            e = bound(make<TarnLineEditWidget>(parent, object), name);
            e->setText(QStringLiteral("0.00"));
            e->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            e->setReadOnly(true);
            grid->addWidget(e, 0, 1);
        };
        {
            QGroupBox* g = group(sensor, QT_TRANSLATE_NOOP("ScannerSimWidget", "Basis Weight"));
            auto* grid = new QGridLayout(g);
            nowField(g, grid, tarnLineEditSensorBasisWeight, "tarnLineEditSensorBasisWeight",
                     ".ScannerController.BW.NowValue", QT_TRANSLATE_NOOP("ScannerSimWidget", "BWT Now"));
            // Starts at row 1 because nowField has taken row 0, and spans both columns so that the
            // long text does not widen the caption column.
            grid->addWidget(check(g, tarnCheckBoxSensorBasisWeightShutterTarget,
                                  "tarnCheckBoxSensorBasisWeightShutterTarget", ".ScanController.BWT.ShutterIn",
                                  QT_TRANSLATE_NOOP("ScannerSimWidget", "BW Shutter Target"), false),
                            1, 0, 1, 2);
            grid->addWidget(check(g, tarnCheckBoxSensorBasisWeightShutterActual,
                                  "tarnCheckBoxSensorBasisWeightShutterActual", ".ScanController.BWT.ShutterOut",
                                  QT_TRANSLATE_NOOP("ScannerSimWidget", "BW Shutter Actual"), false),
                            2, 0, 1, 2);
            sensorRow->addWidget(g);
        }
        {
            QGroupBox* g = group(sensor, QT_TRANSLATE_NOOP("ScannerSimWidget", "Moisture"));
            auto* grid = new QGridLayout(g);
            nowField(g, grid, tarnLineEditSensorMoisture, "tarnLineEditSensorMoisture",
                     ".ScannerController.MOI.NowValue", QT_TRANSLATE_NOOP("ScannerSimWidget", "Moisture Now"));
            sensorRow->addWidget(g);
        }
        // Takes the spare width at the end of the row, so the two sensor groups stay at the left
        // in place of being spread out.
        sensorRow->addStretch();
        page->addWidget(sensor);

        QGroupBox* aux = group(tabRealTime, QT_TRANSLATE_NOOP("ScannerSimWidget", "Scanner Auxiliary"));
        auto* auxRow = new QHBoxLayout(aux);
        // Like lcdGroup, but for the auxiliary row and without a minimum size. The pointer is
        // again filled by reference, which is why the corrected encoder can be styled through its
        // member right after its call.
        auto auxLcd = [&](const char* title, TarnLCDNumberWidget*& lcd, const char* object, const char* name) {
            QGroupBox* g = group(aux, title);
            auto* l = new QVBoxLayout(g);
            lcd = bound(make<TarnLCDNumberWidget>(g, object), name);
            l->addWidget(lcd);
            auxRow->addWidget(g);
        };
        auxLcd(QT_TRANSLATE_NOOP("ScannerSimWidget", "Scan Speed"), tarnLCDNumberScanSpeed, "tarnLCDNumberScanSpeed",
               ".ScanController.DriveSpeed");
        auxLcd(QT_TRANSLATE_NOOP("ScannerSimWidget", "Raw Encoder"), tarnLCDNumberRawEncoder,
               "tarnLCDNumberRawEncoder", ".ScanController.RawTacCount");
        auxLcd(QT_TRANSLATE_NOOP("ScannerSimWidget", "Corrected Encoder"), tarnLCDNumberCorrectedEncoder,
               "tarnLCDNumberCorrectedEncoder", ".ScanController.CorrectedTacCount");
        // A QLCDNumber has five digits by default and does not display a number that needs more;
        // it emits overflow() instead. Seven digits hold 1234567, or -123456, since the minus sign
        // takes a place as well.
        tarnLCDNumberCorrectedEncoder->setDigitCount(7);
        tarnLCDNumberCorrectedEncoder->setSegmentStyle(QLCDNumber::Filled);
        tarnLCDNumberCorrectedEncoder->setFont(weighted(tarnLCDNumberCorrectedEncoder->font(), 75));
        tarnLCDNumberCorrectedEncoder->setFrameShadow(QFrame::Raised);
        {
            QGroupBox* g = group(aux, QT_TRANSLATE_NOOP("ScannerSimWidget", "Power"));
            auto* l = new QVBoxLayout(g);
            l->addWidget(check(g, tarnCheckBoxMainPowerSwitch, "tarnCheckBoxMainPowerSwitch",
                               ".ScanController.MainPowerBtn",
                               QT_TRANSLATE_NOOP("ScannerSimWidget", "&MainPower Switch"), false));
            auxRow->addWidget(g);
        }
        auxRow->addStretch();
        page->addWidget(aux);

        QGroupBox* state = group(tabRealTime, QT_TRANSLATE_NOOP("ScannerSimWidget", "Scanner State"));
        auto* stateRow = new QHBoxLayout(state);
        // Builds one titled state label. UNKNOWN is a placeholder set directly, so it is not
        // translated and a later language change does not bring it back over a received state.
        auto stateLabel = [&](const char* title, TarnLabelWidget*& label, const char* object, const char* name) {
            QGroupBox* g = group(state, title);
            auto* l = new QVBoxLayout(g);
            label = bound(make<TarnLabelWidget>(g, object), name);
            label->setText(QStringLiteral("UNKNOWN"));
            label->setAlignment(Qt::AlignCenter);
            l->addWidget(label);
            stateRow->addWidget(g);
        };
        stateLabel(QT_TRANSLATE_NOOP("ScannerSimWidget", "Major Target"), tarnLabel, "tarnLabel",
                   ".ScanController.MajorStateTargetTXT");
        stateLabel(QT_TRANSLATE_NOOP("ScannerSimWidget", "Major"), tarnLabel_2, "tarnLabel_2",
                   ".ScanController.MajorStateTXT");
        stateLabel(QT_TRANSLATE_NOOP("ScannerSimWidget", "Minor"), tarnLabel_5, "tarnLabel_5",
                   ".ScanController.MinorStateTXT");
        stateRow->addStretch();
        page->addWidget(state);
    }
    // The order of the addPage calls on this tab widget decides the tab order. This page gets
    // index 0, which is the one that setupUi selects at the end.
    addPage(tabWidgetScannerSim, tabRealTime, QT_TRANSLATE_NOOP("ScannerSimWidget", "&Real Time"));

    // Page 2: settings, basis-weight table and the moisture sample values.
    tabSetup = make<QWidget>(tabWidgetScannerSim, "tabSetup");
    {
        auto* page = new QVBoxLayout(tabSetup);
        // One line of the settings table. The row counts from 1, and edit is the address of a form
        // member, so the loop below can store the new widget in that member.
        struct Field {
            int row;
            const char* text;
            TarnLineEditWidget** edit;
            const char* object;
            const char* name;
        };
        // The order of entries within a row gives their columns. In row 1, Distance B is listed
        // before Distance A and therefore lands in column 3, with Distance A in column 4. To move
        // a field, move its entry; no column number is stored.
        const Field fields[] = {
            {1, QT_TRANSLATE_NOOP("ScannerSimWidget", "DirectionA"), &tarnLineEdit_6, "tarnLineEdit_6",
             ".ScanController.DirectionA"},
            {1, QT_TRANSLATE_NOOP("ScannerSimWidget", "Stdz Position"), &tarnLineEdit_7, "tarnLineEdit_7",
             ".ScanController.StandardizePosition"},
            {1, QT_TRANSLATE_NOOP("ScannerSimWidget", "OffSheet Position"), &tarnLineEdit_8, "tarnLineEdit_8",
             ".ScanController.OffSheetPosition"},
            {1, QT_TRANSLATE_NOOP("ScannerSimWidget", "Distance B"), &tarnLineEdit_10, "tarnLineEdit_10",
             ".ScanController.DistanceB"},
            {1, QT_TRANSLATE_NOOP("ScannerSimWidget", "Distance A"), &tarnLineEdit_9, "tarnLineEdit_9",
             ".ScanController.DistanceA"},
            {2, QT_TRANSLATE_NOOP("ScannerSimWidget", "Number Of Databoxes"), &tarnLineEdit, "tarnLineEdit",
             ".ScanController.NbrDataBoxes"},
            {2, QT_TRANSLATE_NOOP("ScannerSimWidget", "Tac Res Factor"), &tarnLineEdit_2, "tarnLineEdit_2",
             ".ScanController.TacResolution"},
            {2, QT_TRANSLATE_NOOP("ScannerSimWidget", "Stdz Interval"), &tarnLineEdit_3, "tarnLineEdit_3",
             ".ScanController.StandardizationIntervalMinutes"},
            {2, QT_TRANSLATE_NOOP("ScannerSimWidget", "Stdz Time"), &tarnLineEdit_4, "tarnLineEdit_4",
             ".ScanController.StandardizationTimeSeconds"},
            {2, QT_TRANSLATE_NOOP("ScannerSimWidget", "Bkgnd Cnt Time"), &tarnLineEdit_5, "tarnLineEdit_5",
             ".ScanController.BackgoundCountTimeSeconds"},
            {3, QT_TRANSLATE_NOOP("ScannerSimWidget", "Crawl Speed"), &tarnLineEdit_11, "tarnLineEdit_11",
             ".ScanController.DriveSpeedCrawl"},
            {3, QT_TRANSLATE_NOOP("ScannerSimWidget", "Scan Speed"), &tarnLineEdit_12, "tarnLineEdit_12",
             ".ScanController.DriveSpeedScanning"},
            {3, QT_TRANSLATE_NOOP("ScannerSimWidget", "High Speed"), &tarnLineEdit_13, "tarnLineEdit_13",
             ".ScanController.DriveSpeedHigh"},
            {3, QT_TRANSLATE_NOOP("ScannerSimWidget", "Distance Preset"), &tarnLineEdit_14, "tarnLineEdit_14",
             ".ScanController.DistanceP"},
            {3, QT_TRANSLATE_NOOP("ScannerSimWidget", "Crawl Space Dedband"), &tarnLineEdit_15, "tarnLineEdit_15",
             ".ScanController.DriveDeadband"},
            {4, QT_TRANSLATE_NOOP("ScannerSimWidget", "Crawl Space"), &tarnLineEdit_16, "tarnLineEdit_16",
             ".ScanController.DriveCrawlSpace"},
            {4, QT_TRANSLATE_NOOP("ScannerSimWidget", "Turn Around Limit Drive"), &tarnLineEdit_17,
             "tarnLineEdit_17", ".ScanController.DriveTurnAroundPosition"},
            {4, QT_TRANSLATE_NOOP("ScannerSimWidget", "Turn Around Limit Distant"), &tarnLineEdit_18,
             "tarnLineEdit_18", ".ScanController.DistantTurnAroundPosition"},
            {4, QT_TRANSLATE_NOOP("ScannerSimWidget", "Sample Duration"), &tarnLineEdit_20, "tarnLineEdit_20",
             ".ScanController.SampleTimeSeconds"},
        };
        auto* grid = new QGridLayout;
        // Next free column for each row, indexed directly by the row number from 1 to 4, hence
        // five slots. A field with row 5 would need a larger array, or it would write past the
        // end.
        int column[5] = {};
        for (const Field& f : fields) {
            // Each table row takes two grid rows, the caption above its editor. Row 1 gives grid
            // rows 0 and 1, and row 3 gives 4 and 5.
            const int gridRow = 2 * (f.row - 1);
            QLabel* label = nullptr;
            // Compares the addresses of the members, not the widgets in them: at this point the
            // member has not been assigned for this entry yet, while its address already
            // identifies the field.
            if (f.edit == &tarnLineEdit_17 || f.edit == &tarnLineEdit_18) {
                // The two turn-around captions are label widgets that keep their default name.
                auto* l = make<TarnLabelWidget>(tabSetup, f.edit == &tarnLineEdit_17 ? "tarnLabel_3" : "tarnLabel_4");
                (f.edit == &tarnLineEdit_17 ? tarnLabel_3 : tarnLabel_4) = l;
                // Registered by hand, since caption() makes plain QLabel objects. TarnLabelWidget
                // is a QLabel too, so the Plain kind works for it and the shared code below can
                // place it through the same pointer.
                texts.append({Text::Plain, l, 0, f.text});
                label = l;
            }
            else {
                label = caption(tabSetup, f.text);
            }
            grid->addWidget(label, gridRow, column[f.row]);
            *f.edit = bound(make<TarnLineEditWidget>(tabSetup, f.object), f.name);
            (*f.edit)->setText(QStringLiteral("tarnLineEdit"));
            grid->addWidget(*f.edit, gridRow + 1, column[f.row]);
            // Moves on only after both the caption and the editor are placed, because the two must
            // share one column.
            ++column[f.row];
        }
        auto* checks = new QVBoxLayout;
        tarnCheckBox_9 = bound(make<TarnCheckBoxWidget>(tabSetup, "tarnCheckBox_9"), ".ScanController.ReverseDataBoxes");
        texts.append({Text::Plain, tarnCheckBox_9, 0, QT_TRANSLATE_NOOP("ScannerSimWidget", "Reverse Databox")});
        tarnCheckBox_10 =
            bound(make<TarnCheckBoxWidget>(tabSetup, "tarnCheckBox_10"), ".ScanController.AirScanCalibration");
        texts.append({Text::Plain, tarnCheckBox_10, 0, QT_TRANSLATE_NOOP("ScannerSimWidget", "Air Scan")});
        checks->addWidget(tarnCheckBox_9);
        checks->addWidget(tarnCheckBox_10);
        // Has to follow the loop, since column[4] is then the first free column of the last row.
        // With four fields in row 4 it is 4, so the boxes sit at grid rows 6 and 7, right of
        // Sample Duration, and span the height of a caption and its editor.
        grid->addLayout(checks, 6, column[4], 2, 1);
        page->addLayout(grid);

        tabWidgetSensorSetup = make<QTabWidget>(tabSetup, "tabWidgetSensorSetup");
        tabBasisWt = make<QWidget>(tabWidgetSensorSetup, "tabBasisWt");
        {
            auto* l = new QVBoxLayout(tabBasisWt);
            tarnTable = boundByProperty(make<TarnTableWidget>(tabBasisWt, "tarnTable"), ".ScannerController.BW.Coeff");
            // The row and column counts must be set before the header items, because QTableWidget
            // ignores a header item for a section that does not exist.
            tarnTable->setRowCount(1);
            tarnTable->setColumnCount(4);
            for (int c = 0; c < 4; ++c)
                tarnTable->setHorizontalHeaderItem(c, new QTableWidgetItem);
            // The items were created empty just above, and the table owns them. Only the first
            // header is set to the leading edge; its text, like that of the others, comes from
            // retranslateUi.
            tarnTable->horizontalHeaderItem(0)->setTextAlignment(Qt::AlignLeading | Qt::AlignVCenter);
            tarnTable->setVerticalHeaderItem(0, new QTableWidgetItem);
            tarnTable->setTableEditable(true);
            tarnTable->setLineWidth(2);
            // When the operator drags a column down to its minimum, the change carries on to the
            // next column. Together with the stretched last section this keeps the header filling
            // the width of the table.
            tarnTable->horizontalHeader()->setCascadingSectionResizes(true);
            tarnTable->horizontalHeader()->setStretchLastSection(true);
            tarnTable->verticalHeader()->setDefaultSectionSize(22);
            // The minimum equals the default height of 22 pixels, so rows can be made taller but
            // not lower than they start.
            tarnTable->verticalHeader()->setMinimumSectionSize(22);
            l->addWidget(tarnTable);
        }
        // This goes to the inner tab widget, which counts its own indexes from 0. The list entry
        // stores the tab widget next to the index, so inner and outer tabs do not get mixed up.
        addPage(tabWidgetSensorSetup, tabBasisWt, QT_TRANSLATE_NOOP("ScannerSimWidget", "Basis Wt"));
        tabIrMoisture = make<QWidget>(tabWidgetSensorSetup, "tabIrMoisture");
        {
            auto* g = new QGridLayout(tabIrMoisture);
            // One caption and editor pair per row. Unlike nowField it takes the row as a parameter
            // and leaves the editor's text and read-only state as the widget starts out.
            auto field = [&](int row, const char* text, TarnLineEditWidget*& e, const char* object, const char* name) {
                g->addWidget(caption(tabIrMoisture, text), row, 0);
                e = bound(make<TarnLineEditWidget>(tabIrMoisture, object), name);
                g->addWidget(e, row, 1);
            };
            field(0, QT_TRANSLATE_NOOP("ScannerSimWidget", "Sample Ratio"), tarnLineEdit_22, "tarnLineEdit_22",
                  ".ScannerController.IR.MOI.Sample.Ratio");
            field(1, QT_TRANSLATE_NOOP("ScannerSimWidget", "Dry Sample Ration"), tarnLineEdit_23, "tarnLineEdit_23",
                  ".ScannerController.IR.MOI.Dry.Sample.Ratio");
            field(2, QT_TRANSLATE_NOOP("ScannerSimWidget", "Sample Water Weight"), tarnLineEdit_24, "tarnLineEdit_24",
                  ".ScannerController.IR.MOI.Sample.WaterWeight");
            // The three fields use rows 0 to 2. Giving the empty row 3 the stretch sends spare
            // height below them, so they stay together at the top.
            g->setRowStretch(3, 1);
        }
        addPage(tabWidgetSensorSetup, tabIrMoisture, QT_TRANSLATE_NOOP("ScannerSimWidget", "IR Moisture"));
        page->addWidget(tabWidgetSensorSetup);
    }
    addPage(tabWidgetScannerSim, tabSetup, QT_TRANSLATE_NOOP("ScannerSimWidget", "&Setup"));

    // Page 3: direct drive outputs and the single-point command.
    tabOverriding = make<QWidget>(tabWidgetScannerSim, "tabOverriding");
    {
        auto* grid = new QGridLayout(tabOverriding);
        QGroupBox* hw = group(tabOverriding, QT_TRANSLATE_NOOP("ScannerSimWidget", "OverrIde Hardware"));
        auto* hl = new QVBoxLayout(hw);
        tarnCheckBox_6 = bound(make<TarnCheckBoxWidget>(hw, "tarnCheckBox_6"), ".ScanController.DrivePower");
        texts.append({Text::Plain, tarnCheckBox_6, 0, QT_TRANSLATE_NOOP("ScannerSimWidget", "Drive Power")});
        // Bound to the same publication as the direction label on the first page. A change of the
        // name has to be made in both places, or the two would show different things.
        tarnCheckBox_7 = bound(make<TarnCheckBoxWidget>(hw, "tarnCheckBox_7"), ".ScanController.CurrentDirection");
        texts.append(
            {Text::Plain, tarnCheckBox_7, 0, QT_TRANSLATE_NOOP("ScannerSimWidget", "Current Direction  To Drive")});
        hl->addWidget(tarnCheckBox_6);
        hl->addWidget(tarnCheckBox_7);
        grid->addWidget(hw, 0, 0);
        QGroupBox* sp = group(tabOverriding, QT_TRANSLATE_NOOP("ScannerSimWidget", "Single Point"));
        auto* sl = new QVBoxLayout(sp);
        tarnPushButton_5 = bound(make<TarnPushButtonWidget>(sp, "tarnPushButton_5"), ".ScanController.SinglePointBtn");
        texts.append({Text::Plain, tarnPushButton_5, 0, QT_TRANSLATE_NOOP("ScannerSimWidget", "Single Point")});
        tarnLineEditSinglePointPosition = bound(make<TarnLineEditWidget>(sp, "tarnLineEditSinglePointPosition"),
                                                ".ScanController.SinglePointPosition");
        tarnLineEditSinglePointPosition->setText(QStringLiteral("0"));
        sl->addWidget(tarnPushButton_5);
        sl->addWidget(tarnLineEditSinglePointPosition);
        grid->addWidget(sp, 0, 1);
        // The grid takes ownership of the spacer. It expands vertically in row 1 and so keeps both
        // group boxes at the top of the page.
        grid->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding), 1, 0);
    }
    addPage(tabWidgetScannerSim, tabOverriding, QT_TRANSLATE_NOOP("ScannerSimWidget", "&Overriding"));

    // Page 4: whole profiles with their statistics.
    tabProfiles = make<QWidget>(tabWidgetScannerSim, "tabProfiles");
    {
        auto* l = new QVBoxLayout(tabProfiles);
        tabWidgetProfiles = make<QTabWidget>(tabProfiles, "tabWidgetProfiles");
        // Builds one sub-page: a row of four statistics and the profile plot below. Results go
        // back through the references and through labels, which must have room for four pointers.
        // The arrays for captions, indexes and start texts run in parallel, so an entry must be
        // added or moved in all of them, and in the callers' object names.
        auto profilePage = [&](QWidget*& sub, const char* subObject, const char* stats, TarnLabelWidget** labels,
                               const char* const* objects, TarnAnalogPlotWidget*& plot, const char* plotObject,
                               const char* profile, QColor colour, const char* title) {
            sub = make<QWidget>(tabWidgetProfiles, subObject);
            auto* v = new QVBoxLayout(sub);
            auto* row = new QHBoxLayout;
            const char* const captions[4] = {QT_TRANSLATE_NOOP("ScannerSimWidget", "Min"),
                                             QT_TRANSLATE_NOOP("ScannerSimWidget", "Max"),
                                             QT_TRANSLATE_NOOP("ScannerSimWidget", "Mean"),
                                             QT_TRANSLATE_NOOP("ScannerSimWidget", "2 Sigma")};
            // Positions of the shown values within the statistics publication. They are not
            // consecutive: 2 Sigma is read from element 5, so the loop counter cannot serve as the
            // index.
            const int indexes[4] = {0, 1, 2, 5};
            const char* const initial[4] = {"000000", "000000", "00000", "00000"};
            for (int i = 0; i < 4; ++i) {
                row->addWidget(caption(sub, captions[i]));
                // All four labels of a page share one publication, and each takes a single element
                // of it. For i = 3 the call sets index 5 and count 1, which puts element 5 behind
                // the caption 2 Sigma.
                labels[i] = bound(make<TarnLabelWidget>(sub, objects[i]), stats, indexes[i], 1);
                labels[i]->setFormatString(QStringLiteral("f.2"));
                labels[i]->setText(QString::fromLatin1(initial[i]));
                row->addWidget(labels[i]);
                row->addStretch();
            }
            v->addLayout(row);
            plot = boundByProperty(make<TarnAnalogPlotWidget>(sub, plotObject), profile);
            plot->setFrameShape(QFrame::NoFrame);
            plot->setColor(colour);
            v->addWidget(plot);
            addPage(tabWidgetProfiles, sub, title);
        };
        // The lambda wants an array, while the form has separate members. The array has no values
        // until profilePage has filled it, so the copy to the members must come after the call.
        TarnLabelWidget* bw[4];
        const char* const bwObjects[4] = {"tarnLabel_6", "tarnLabel_7", "tarnLabel_8", "tarnLabel_9"};
        profilePage(tabProfileBasisWeight, "tabProfileBasisWeight", ".ScannerController.BW.ProfileStats", bw,
                    bwObjects, tarnAnalogPlotBasisWeight, "tarnAnalogPlotBasisWeight",
                    ".ScannerController.BW.NowProfile", QColor(192, 0, 0),
                    QT_TRANSLATE_NOOP("ScannerSimWidget", "Basis Weight"));
        // Same order as the captions: Min goes to tarnLabel_6, Max to tarnLabel_7, Mean to
        // tarnLabel_8 and 2 Sigma to tarnLabel_9.
        tarnLabel_6 = bw[0], tarnLabel_7 = bw[1], tarnLabel_8 = bw[2], tarnLabel_9 = bw[3];
        TarnLabelWidget* moi[4];
        const char* const moiObjects[4] = {"tarnLabel_10", "tarnLabel_11", "tarnLabel_12", "tarnLabel_13"};
        // Moisture is drawn in blue and basis weight in red. The histograms of the partial
        // profiles use the same two colours, so change them together.
        profilePage(tabProfileMoisture, "tabProfileMoisture", ".ScannerController.MOI.ProfileStats", moi, moiObjects,
                    tarnAnalogPlotMoisture, "tarnAnalogPlotMoisture", ".ScannerController.MOI.NowProfile",
                    QColor(0, 0, 192), QT_TRANSLATE_NOOP("ScannerSimWidget", "Moisture"));
        tarnLabel_10 = moi[0], tarnLabel_11 = moi[1], tarnLabel_12 = moi[2], tarnLabel_13 = moi[3];
        l->addWidget(tabWidgetProfiles);
    }
    addPage(tabWidgetScannerSim, tabProfiles, QT_TRANSLATE_NOOP("ScannerSimWidget", "&Profiles"));

    // Pages 5 and 6: partial profiles as histograms, the profile history as colour maps.
    auto heading = [&](QWidget* page, QVBoxLayout* v, const char* text, QCheckBox*& box, const char* boxObject,
                       bool large) {
        // Heading row for both the histogram and the map page, which is why page and layout are
        // parameters. It only creates the auto-scale box and hands it back through the reference;
        // the box is connected near the end of setupUi, once its plot exists as well.
        auto* row = new QHBoxLayout;
        row->addItem(new QSpacerItem(90, 20, QSizePolicy::Fixed, QSizePolicy::Minimum));
        QLabel* label = caption(page, text);
        // Raises the point size to 12 for the histogram page; the map page passes false and keeps
        // the default font. The font is copied, changed and set back, as label->font() gives no
        // writable access.
        if (large) {
            QFont f = label->font();
            f.setPointSize(12);
            label->setFont(f);
        }
        label->setAlignment(Qt::AlignCenter);
        row->addWidget(label);
        box = make<QCheckBox>(page, boxObject);
        // The same source text serves all four boxes, so a single translation covers them.
        texts.append({Text::Plain, box, 0, QT_TRANSLATE_NOOP("ScannerSimWidget", "auto-scale")});
        row->addWidget(box);
        v->addLayout(row);
    };
    tabPartialProfiles = make<QWidget>(tabWidgetScannerSim, "tabPartialProfiles");
    {
        auto* v = new QVBoxLayout(tabPartialProfiles);
        // Puts a heading and its histogram into the page, so two calls stack four rows. The limits
        // are passed as minimum, then maximum: basis weight starts with 100 to 120 and moisture
        // with 5 to 10.
        auto histogram = [&](const char* text, QCheckBox*& box, const char* boxObject, TarnHistogramWidget*& h,
                             const char* object, const char* name, QColor colour, double minY, double maxY) {
            heading(tabPartialProfiles, v, text, box, boxObject, true);
            h = boundByProperty(make<TarnHistogramWidget>(tabPartialProfiles, object), name);
            h->setFont(weighted(h->font(), QFont::Normal));
            h->setColor1(colour);
            h->setMaximumY(maxY);
            h->setMinimumY(minY);
            // Set through the property system, so the name is matched at run time and a typing
            // error would not be reported by the compiler.
            h->setProperty("centered", true);
            h->setIgnoreZeros(true);
            h->setMinScaleWidth(45);
            // The ToolTip kind is used for the "What's This" help too; retranslateUi writes the
            // one text to both.
            texts.append({Text::ToolTip, h, 0,
                          QT_TRANSLATE_NOOP("ScannerSimWidget",
                                            "The histogram widget displays current a histogram of given data")});
            v->addWidget(h);
        };
        histogram(QT_TRANSLATE_NOOP("ScannerSimWidget", "Basis Weight"), checkBoxPartialBasisWeightAutoScale,
                  "checkBoxPartialBasisWeightAutoScale", tarnHistogramPartialBasisWeight,
                  "tarnHistogramPartialBasisWeight", ".ScannerController.BW.PartialProfile", QColor(192, 0, 0), 100.0,
                  120.0);
        histogram(QT_TRANSLATE_NOOP("ScannerSimWidget", "Moisture"), checkBoxPartialMoistureAutoScale,
                  "checkBoxPartialMoistureAutoScale", tarnHistogramPartialMoisture, "tarnHistogramPartialMoisture",
                  ".ScannerController.MOI.PartialProfile", QColor(0, 0, 192), 5.0, 10.0);
    }
    addPage(tabWidgetScannerSim, tabPartialProfiles, QT_TRANSLATE_NOOP("ScannerSimWidget", "P&artial"));

    tabMaps = make<QWidget>(tabWidgetScannerSim, "tabMaps");
    {
        auto* v = new QVBoxLayout(tabMaps);
        // Binds through the name list with bound(), where the plots and histograms use the
        // property. The maps read the same NowProfile publications as the plots on the profiles
        // page, so a renamed publication has to be changed on both pages.
        auto map = [&](const char* text, QCheckBox*& box, const char* boxObject, TarnColorMapWidget*& m,
                       const char* object, const char* name) {
            heading(tabMaps, v, text, box, boxObject, false);
            m = bound(make<TarnColorMapWidget>(tabMaps, object), name);
            // Limits the history that a map keeps to a depth of 100. Both maps are set up by this
            // lambda, so a change here applies to the two alike.
            m->setHistoryDepth(100);
            m->showColorMap(true);
            m->setContourColor(QColor(128, 128, 128));
            m->setEnableZoomerPanner(true);
            m->setIgnoreZeroData(true);
            m->setAutoScaleZ(true);
            v->addWidget(m);
        };
        map(QT_TRANSLATE_NOOP("ScannerSimWidget", "Basis Weight"), checkBoxMapsBasisWeightAutoScale,
            "checkBoxMapsBasisWeightAutoScale", tarnColorMapBasisWeight, "tarnColorMapBasisWeight",
            ".ScannerController.BW.NowProfile");
        map(QT_TRANSLATE_NOOP("ScannerSimWidget", "Moisture"), checkBoxMapsMoistureAutoScale,
            "checkBoxMapsMoistureAutoScale", tarnColorMapMoisture, "tarnColorMapMoisture",
            ".ScannerController.MOI.NowProfile");
    }
    addPage(tabWidgetScannerSim, tabMaps, QT_TRANSLATE_NOOP("ScannerSimWidget", "&Maps"));

    // Page 7: voltage ratio profiles per ADC.
    tab = make<QWidget>(tabWidgetScannerSim, "tab");
    {
        auto* l = new QVBoxLayout(tab);
        tabWidget = make<QTabWidget>(tab, "tabWidget");
        // Stacks two plots on a new sub-page, the first one on top. The sub-page itself is held in
        // a local variable only; it lives on through its parent, and the form keeps pointers just
        // to the plots.
        auto ratioPage = [&](const char* subObject, TarnAnalogPlotWidget*& upper, const char* upperObject,
                             const char* upperName, TarnAnalogPlotWidget*& lowerPlot, const char* lowerObject,
                             const char* lowerName, const char* title) {
            QWidget* sub = make<QWidget>(tabWidget, subObject);
            auto* v = new QVBoxLayout(sub);
            upper = boundByProperty(make<TarnAnalogPlotWidget>(sub, upperObject), upperName);
            upper->setAutoScaleY(true);
            lowerPlot = boundByProperty(make<TarnAnalogPlotWidget>(sub, lowerObject), lowerName);
            lowerPlot->setAutoScaleY(true);
            v->addWidget(upper);
            v->addWidget(lowerPlot);
            addPage(tabWidget, sub, title);
        };
        ratioPage("tab_2", tarnAnalogPlot, "tarnAnalogPlot", ".ScannerController.VoltageRatio.1.BF", tarnAnalogPlot_2,
                  "tarnAnalogPlot_2", ".ScannerController.VoltageRatio.1.FB", QT_TRANSLATE_NOOP("ScannerSimWidget", "ADC&1"));
        ratioPage("tab_3", tarnAnalogPlot_5, "tarnAnalogPlot_5", ".ScannerController.VoltageRatio.3.BF",
                  tarnAnalogPlot_6, "tarnAnalogPlot_6", ".ScannerController.VoltageRatio.3.FB",
                  QT_TRANSLATE_NOOP("ScannerSimWidget", "ADC&2"));
        ratioPage("tab_4", tarnAnalogPlot_7, "tarnAnalogPlot_7", ".ScannerController.VoltageRatio.4.BF",
                  tarnAnalogPlot_8, "tarnAnalogPlot_8", ".ScannerController.VoltageRatio.4.FB",
                  QT_TRANSLATE_NOOP("ScannerSimWidget", "ADC&3"));
        // These settings are for this one plot, not for the whole series, which is why they stand
        // after the call and not in ratioPage. They must follow it, since the member is assigned
        // there.
        tarnAnalogPlot_8->setIndex(0);
        tarnAnalogPlot_8->setCount(0);
        tarnAnalogPlot_8->setMinScaleWidth(0);
        ratioPage("tab_5", tarnAnalogPlot_4, "tarnAnalogPlot_4", ".ScannerController.VoltageRatio.2.FB",
                  tarnAnalogPlot_3, "tarnAnalogPlot_3", ".ScannerController.VoltageRatio.2.BF",
                  QT_TRANSLATE_NOOP("ScannerSimWidget", "ADC&4"));
        l->addWidget(tabWidget);
    }
    addPage(tabWidgetScannerSim, tab, QT_TRANSLATE_NOOP("ScannerSimWidget", "&ADC Ratios"));

    // Page 8: corrected voltages, sample means, raw ADC profiles.
    tab_8 = make<QWidget>(tabWidgetScannerSim, "tab_8");
    {
        auto* v = new QVBoxLayout(tab_8);
        auto* upperRow = new QHBoxLayout;
        QGroupBox* adc = group(tab_8, QT_TRANSLATE_NOOP("ScannerSimWidget", "ADC Settings"));
        auto* al = new QVBoxLayout(adc);
        tarnCheckBox = bound(make<TarnCheckBoxWidget>(adc, "tarnCheckBox"), ".ScanController.SensorVoltageByPass");
        tarnCheckBox->setWatchdogTime(0);
        texts.append({Text::Plain, tarnCheckBox, 0, QT_TRANSLATE_NOOP("ScannerSimWidget", "&Enable Voltage Calculations")});
        al->addWidget(tarnCheckBox);
        auto* grid = new QGridLayout;
        // Three parallel arrays describe the six displays; entry i of each belongs to the same
        // row. The first holds addresses of form members, so the loop can store the new widgets in
        // them.
        TarnLCDNumberWidget** lcds[6] = {&tarnLCDNumber,   &tarnLCDNumber_2, &tarnLCDNumber_3,
                                         &tarnLCDNumber_4, &tarnLCDNumber_5, &tarnLCDNumber_6};
        const char* const objects[6] = {"tarnLCDNumber",   "tarnLCDNumber_2", "tarnLCDNumber_3",
                                        "tarnLCDNumber_4", "tarnLCDNumber_5", "tarnLCDNumber_6"};
        const char* const captions[6] = {
            QT_TRANSLATE_NOOP("ScannerSimWidget", "ADC 1"),   QT_TRANSLATE_NOOP("ScannerSimWidget", "ADC 2"),
            QT_TRANSLATE_NOOP("ScannerSimWidget", "ADC 3"),   QT_TRANSLATE_NOOP("ScannerSimWidget", "ADC 4"),
            QT_TRANSLATE_NOOP("ScannerSimWidget", "Databox"), QT_TRANSLATE_NOOP("ScannerSimWidget", "Position")};
        // The loop counter is both the grid row and the element of the shared publication. Row 4,
        // for instance, reads element 4 and has the caption Databox. Swapping rows therefore needs
        // a separate index array, as the statistics on the profiles page have.
        for (int i = 0; i < 6; ++i) {
            *lcds[i] = bound(make<TarnLCDNumberWidget>(adc, objects[i]), ".ScannerController.CorrectedBeckhoff.values",
                             i, 1);
            grid->addWidget(*lcds[i], i, 0);
            grid->addWidget(caption(adc, captions[i]), i, 1);
        }
        al->addLayout(grid);
        upperRow->addWidget(adc);
        auto* meanColumn = new QVBoxLayout;
        // The mean values stand in a column of their own beside the ADC group; the caption goes in
        // before the list so that it appears above it.
        meanColumn->addWidget(caption(tab_8, QT_TRANSLATE_NOOP("ScannerSimWidget", "Sample Voltage Mean")));
        tarnList = bound(make<TarnListWidget>(tab_8, "tarnList"), ".ScanController.ADC.Sample.Mean");
        meanColumn->addWidget(tarnList);
        upperRow->addLayout(meanColumn);
        upperRow->addStretch();
        v->addLayout(upperRow);
        tabWidget_2 = make<QTabWidget>(tab_8, "tabWidget_2");
        // One plot per sub-page, filling it, with automatic Y scaling. The object names of plots
        // and sub-pages are passed separately, because the plot numbers do not follow the tab
        // order.
        auto adcPage = [&](const char* subObject, TarnAnalogPlotWidget*& plot, const char* object, const char* name,
                           const char* title) {
            QWidget* sub = make<QWidget>(tabWidget_2, subObject);
            auto* sl = new QVBoxLayout(sub);
            plot = boundByProperty(make<TarnAnalogPlotWidget>(sub, object), name);
            plot->setAutoScaleY(true);
            sl->addWidget(plot);
            addPage(tabWidget_2, sub, title);
        };
        adcPage("tab_9", tarnAnalogPlot_10, "tarnAnalogPlot_10", ".ScanController.ADC2.Profile",
                QT_TRANSLATE_NOOP("ScannerSimWidget", "ADC 1"));
        adcPage("tab_10", tarnAnalogPlot_9, "tarnAnalogPlot_9", ".ScanController.ADC1.Profile",
                QT_TRANSLATE_NOOP("ScannerSimWidget", "ADC 2"));
        adcPage("tab_11", tarnAnalogPlot_11, "tarnAnalogPlot_11", ".ScanController.ADC3.Profile",
                QT_TRANSLATE_NOOP("ScannerSimWidget", "ADC 3"));
        adcPage("tab_12", tarnAnalogPlot_12, "tarnAnalogPlot_12", ".ScanController.ADC3.Profile",
                QT_TRANSLATE_NOOP("ScannerSimWidget", "ADC 4"));
        v->addWidget(tabWidget_2);
    }
    addPage(tabWidgetScannerSim, tab_8, QT_TRANSLATE_NOOP("ScannerSimWidget", "&Voltages"));

    // Page 9: the grade change plug-in's files, at fixed places.
    tab_13 = make<QWidget>(tabWidgetScannerSim, "tab_13");
    {
        // The page gets no layout, so this container stays at its pixel position when the window
        // is resized; only the widgets inside it are laid out. It ends at y = 70 + 49 = 119, above
        // the second container at 151. More rows here would need new numbers in both.
        auto* first = new QWidget(tab_13);
        first->setGeometry(20, 70, 223, 49);
        auto* fl = new QGridLayout(first);
        // Without margins the grid can use the whole fixed rectangle; the default margins would
        // take space from a height of just 49 pixels.
        fl->setContentsMargins(0, 0, 0, 0);
        fl->addWidget(caption(first, QT_TRANSLATE_NOOP("ScannerSimWidget", "Grade Template")), 0, 0, 1, 2);
        // The names on this page begin with "Main.", while those on the other pages begin with a
        // dot. Keep the two forms apart when copying a binding from one page to another.
        tarnLineEditGdrTemplate =
            bound(make<TarnLineEditWidget>(first, "tarnLineEditGdrTemplate"), "Main.GradeChange.MasterTemplateFile");
        tarnLineEditGdrTemplate->setText(QStringLiteral("tarnLineEdit"));
        // The template field is for display, and the template is chosen with the button beside it.
        // The two grade file fields below do not get this setting.
        tarnLineEditGdrTemplate->setReadOnly(true);
        tarnLineEditGdrTemplate->setItemsAsBitArray(false);
        fl->addWidget(tarnLineEditGdrTemplate, 1, 0);
        // A plain button without a publication. Its click reaches the dialog through the object
        // name, which must match the middle part of the slot
        // on_pushButtonLoadGradeTemplate_clicked.
        pushButtonLoadGradeTemplate = make<QPushButton>(first, "pushButtonLoadGradeTemplate");
        texts.append({Text::Plain, pushButtonLoadGradeTemplate, 0, QT_TRANSLATE_NOOP("ScannerSimWidget", "Template")});
        fl->addWidget(pushButtonLoadGradeTemplate, 1, 1);

        auto* second = new QWidget(tab_13);
        // Second fixed container, below the first. It holds a grid of two rows: caption, field and
        // button for loading, then field and button for saving, which line up in columns 1 and 2.
        second->setGeometry(20, 151, 259, 78);
        auto* sl = new QGridLayout(second);
        sl->setContentsMargins(0, 0, 0, 0);
        sl->addWidget(caption(second, QT_TRANSLATE_NOOP("ScannerSimWidget", "Grade File")), 0, 0);
        tarnLineEditLoadGrade =
            bound(make<TarnLineEditWidget>(second, "tarnLineEditLoadGrade"), "Main.GradeChange.LoadFile");
        tarnLineEditLoadGrade->setItemsAsBitArray(false);
        sl->addWidget(tarnLineEditLoadGrade, 0, 1);
        pushButtonLoadGrade = make<QPushButton>(second, "pushButtonLoadGrade");
        texts.append({Text::Plain, pushButtonLoadGrade, 0, QT_TRANSLATE_NOOP("ScannerSimWidget", "Load Grade File")});
        sl->addWidget(pushButtonLoadGrade, 0, 2);
        tarnLineEditSaveGrade =
            bound(make<TarnLineEditWidget>(second, "tarnLineEditSaveGrade"), "Main.GradeChange.SaveAsFile");
        tarnLineEditSaveGrade->setItemsAsBitArray(false);
        sl->addWidget(tarnLineEditSaveGrade, 1, 1);
        // As with the two load buttons, the object name is what leads to the slot, here
        // on_pushButtonSaveAsGrade_clicked.
        pushButtonSaveAsGrade = make<QPushButton>(second, "pushButtonSaveAsGrade");
        texts.append({Text::Plain, pushButtonSaveAsGrade, 0, QT_TRANSLATE_NOOP("ScannerSimWidget", "Save Grade File")});
        sl->addWidget(pushButtonSaveAsGrade, 1, 2);
    }
    addPage(tabWidgetScannerSim, tab_13, QT_TRANSLATE_NOOP("ScannerSimWidget", "&Grade Change"));

    verticalLayout->addWidget(tabWidgetScannerSim);
    tarnAutoConnect = make<TarnAutoConnectWidget>(window, "tarnAutoConnect");
    // Disabled before the prefix, address and port are filled in, and not enabled again in this
    // function; that is left to the code that uses the form.
    tarnAutoConnect->setEnabled(false);
    tarnAutoConnect->setPrefix(QString());
    // Takes the host name of the machine at run time as the starting address. Address and port are
    // both given as strings through properties, so their names are checked at run time and not by
    // the compiler.
    tarnAutoConnect->setProperty("ipaddress", QHostInfo::localHostName());
    tarnAutoConnect->setProperty("serviceport", QStringLiteral("4801"));
    verticalLayout->addWidget(tarnAutoConnect);

    // Must come after the last page, since the list of texts has to be complete and tarnTable has
    // to exist. A widget registered below this point would stay blank until the next language
    // change.
    retranslateUi(window);

    // Box and plot are linked in both directions without a loop: the box reacts through
    // setChecked, which does not emit clicked, and only a click by the operator goes back to the
    // plot. With the old SIGNAL and SLOT macros a wrong signature gives a run-time warning, not a
    // compile error, so check the log after changing a name.
    QObject::connect(tarnColorMapBasisWeight, SIGNAL(autoScaleZ(bool)), checkBoxMapsBasisWeightAutoScale,
                     SLOT(setChecked(bool)));
    QObject::connect(checkBoxMapsBasisWeightAutoScale, SIGNAL(clicked(bool)), tarnColorMapBasisWeight,
                     SLOT(setAutoScaleZ(bool)));
    QObject::connect(checkBoxMapsMoistureAutoScale, SIGNAL(clicked(bool)), tarnColorMapMoisture,
                     SLOT(setAutoScaleZ(bool)));
    // The histograms scale along Y, whereas the maps scale along Z, so the signal and slot names
    // differ between the two kinds of pair.
    QObject::connect(checkBoxPartialBasisWeightAutoScale, SIGNAL(clicked(bool)), tarnHistogramPartialBasisWeight,
                     SLOT(setAutoScaleY(bool)));
    QObject::connect(tarnColorMapMoisture, SIGNAL(autoScaleZ(bool)), checkBoxMapsMoistureAutoScale,
                     SLOT(setChecked(bool)));
    QObject::connect(tarnHistogramPartialBasisWeight, SIGNAL(autoScaleY(bool)), checkBoxPartialBasisWeightAutoScale,
                     SLOT(setChecked(bool)));
    QObject::connect(checkBoxPartialMoistureAutoScale, SIGNAL(clicked(bool)), tarnHistogramPartialMoisture,
                     SLOT(setAutoScaleY(bool)));
    QObject::connect(tarnHistogramPartialMoisture, SIGNAL(autoScaleY(bool)), checkBoxPartialMoistureAutoScale,
                     SLOT(setChecked(bool)));

    // Start tabs are chosen once the pages exist, because QTabWidget ignores an index that it does
    // not have. Index 3 in the two ADC tab widgets is their fourth and last page, so adding or
    // reordering sub-pages changes what opens first.
    tabWidgetScannerSim->setCurrentIndex(0);
    tabWidgetSensorSetup->setCurrentIndex(0);
    tabWidgetProfiles->setCurrentIndex(0);
    tabWidget->setCurrentIndex(3);
    tabWidget_2->setCurrentIndex(3);

    // Looks through the window's children and connects on_<object name>_<signal> slots of the
    // window's class. It needs the names set by make(), so it stands last. A click on
    // pushButtonLoadGrade thus calls on_pushButtonLoadGrade_clicked. A second call would connect
    // the slots twice, and each click would open the file dialog twice.
    QMetaObject::connectSlotsByName(window);
}

// Only overwrites texts, so it may run as often as the language changes. The recorded widgets must
// still exist, as the list holds bare pointers. Placeholders and received values that were set
// directly on widgets are not touched.
void Ui_ScannerSimWidget::retranslateUi(QWidget* window)
{
    // Looks a source text up in the form's context. Without a matching translation Qt returns the
    // source text, so the window then shows the English wording.
    auto translated = [](const char* text) { return QCoreApplication::translate("ScannerSimWidget", text, nullptr); };
    window->setWindowTitle(QCoreApplication::translate("ScannerSimWidget", "Scanner Simulator"));
    for (const Text& t : qAsConst(texts)) {
        const QString text = translated(t.source);
        switch (t.kind) {
        case Text::Plain:
            // Plain covers labels and buttons, including check boxes, so the real type is tested
            // here. A target that is neither keeps its text without any message; a new sort of
            // widget needs a branch here or a kind of its own.
            if (auto* label = qobject_cast<QLabel*>(t.target))
                label->setText(text);
            else if (auto* button = qobject_cast<QAbstractButton*>(t.target))
                button->setText(text);
            break;
        case Text::Title:
            // From here on the kind alone vouches for the type, and the cast is not checked. An
            // entry with the wrong kind would be undefined behaviour, so kind and target must be
            // paired correctly where the text is appended.
            static_cast<QGroupBox*>(t.target)->setTitle(text);
            break;
        case Text::Tab:
            // Uses the index recorded by addPage; the other kinds store 0 there and do not read
            // it.
            static_cast<QTabWidget*>(t.target)->setTabText(t.at, text);
            break;
        case Text::ToolTip:
            static_cast<QWidget*>(t.target)->setToolTip(text);
            static_cast<QWidget*>(t.target)->setWhatsThis(text);
            break;
        case Text::Condition1:
            static_cast<TarnLabelWidget*>(t.target)->setCondition1Text(text);
            break;
        case Text::Condition2:
            static_cast<TarnLabelWidget*>(t.target)->setCondition2Text(text);
            break;
        }
    }
    // Table header items are not QObjects and so cannot be targets in the list; their texts are
    // set here separately. The order is that of the table's columns, and the count of four must
    // match the column count given in setupUi.
    const char* const headers[4] = {QT_TRANSLATE_NOOP("ScannerSimWidget", "R"), QT_TRANSLATE_NOOP("ScannerSimWidget", "K"),
                                    QT_TRANSLATE_NOOP("ScannerSimWidget", "Slope"),
                                    QT_TRANSLATE_NOOP("ScannerSimWidget", "Intercept")};
    // horizontalHeaderItem returns null for a column that has no item, for instance after the
    // table has been given fewer columns, so each item is tested before it is used.
    for (int c = 0; c < 4; ++c)
        if (QTableWidgetItem* item = tarnTable->horizontalHeaderItem(c))
            item->setText(translated(headers[c]));
    // The single row header gets the same null test, since the item disappears when the row is
    // removed.
    if (QTableWidgetItem* item = tarnTable->verticalHeaderItem(0))
        item->setText(translated(QT_TRANSLATE_NOOP("ScannerSimWidget", "S.No #")));
}
