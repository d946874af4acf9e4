/*
 * Holds the widget pointers of one tabbed form, together with the calls that create the widgets
 * and set their texts. A window keeps one object of the class, runs setupUi first and then reaches
 * its controls through the public pointers, which are null until then. The private half serves
 * translation: each Text record pairs a target object with an untranslated string, so the texts
 * can be set again without building the widgets anew.
 */
#pragma once

// The scanner setup form, written by hand in the shape uic gives a Designer form: setupUi builds
// every page into the window and keeps a pointer to each named widget, retranslateUi sets every
// translatable text in the context "ScannerSimWidget". The object names and bound names are the
// form's interface: view settings are stored under the object names, the window's file buttons
// reach their slots by them, and other tools bind the same names.

#include <QList>

// Forward declarations are enough because the class holds and passes these types by pointer only.
// Code that calls a member, or hands such a pointer on as a QWidget*, must include the real
// header, since the compiler cannot see the base class of an incomplete type.
class QCheckBox;
class QObject;
class QGroupBox;
class QLabel;
class QPushButton;
class QTabWidget;
class QVBoxLayout;
class QWidget;

class TarnAnalogPlotWidget;
class TarnAutoConnectWidget;
class TarnCheckBoxWidget;
class TarnColorMapWidget;
class TarnHistogramWidget;
class TarnLCDNumberWidget;
class TarnLabelWidget;
class TarnLineEditWidget;
class TarnListWidget;
class TarnPushButtonWidget;
class TarnSliderWidget;
class TarnTableWidget;

class Ui_ScannerSimWidget {
public:
    QVBoxLayout* verticalLayout = nullptr;
    QTabWidget* tabWidgetScannerSim = nullptr;
    TarnAutoConnectWidget* tarnAutoConnect = nullptr;

    // Pages.
    QWidget* tabRealTime = nullptr;
    QWidget* tabSetup = nullptr;
    QWidget* tabOverriding = nullptr;
    QWidget* tabProfiles = nullptr;
    QWidget* tabPartialProfiles = nullptr;
    QWidget* tabMaps = nullptr;
    // The numbers in names such as tab_8 are part of the name, not a page index. Take a page's
    // position from the tab widget.
    QWidget* tab = nullptr;
    QWidget* tab_8 = nullptr;
    QWidget* tab_13 = nullptr;

    // Real time.
    TarnLCDNumberWidget* tarnLCDNumberScannerInfoTacCount = nullptr;
    TarnLCDNumberWidget* tarnLCDNumberScannerInfoPosition = nullptr;
    TarnLCDNumberWidget* tarnLCDNumberScannerInfoCurrentDBX = nullptr;
    TarnLabelWidget* tarnLabelScannerInfoDirection = nullptr;
    TarnPushButtonWidget* tarnPushButtonScannerModeOffsheet = nullptr;
    TarnPushButtonWidget* tarnPushButtonScannerModeScan = nullptr;
    TarnPushButtonWidget* tarnPushButtonScannerModeStandardize = nullptr;
    TarnPushButtonWidget* tarnPushButtonScannerModeSample = nullptr;
    TarnCheckBoxWidget* tarnCheckBoxDriveVaneSwitch = nullptr;
    TarnCheckBoxWidget* tarnCheckBoxPresetVaneSwitch = nullptr;
    TarnCheckBoxWidget* tarnCheckBoxDistantVaneSwitch = nullptr;
    TarnSliderWidget* tarnSliderScannerPosition = nullptr;
    TarnCheckBoxWidget* tarnCheckBoxDriveCrashSwitch = nullptr;
    TarnCheckBoxWidget* tarnCheckBoxDistantCrashSwitch = nullptr;
    TarnLineEditWidget* tarnLineEditSensorBasisWeight = nullptr;
    TarnCheckBoxWidget* tarnCheckBoxSensorBasisWeightShutterTarget = nullptr;
    TarnCheckBoxWidget* tarnCheckBoxSensorBasisWeightShutterActual = nullptr;
    TarnLineEditWidget* tarnLineEditSensorMoisture = nullptr;
    TarnLCDNumberWidget* tarnLCDNumberScanSpeed = nullptr;
    TarnLCDNumberWidget* tarnLCDNumberRawEncoder = nullptr;
    TarnLCDNumberWidget* tarnLCDNumberCorrectedEncoder = nullptr;
    TarnCheckBoxWidget* tarnCheckBoxMainPowerSwitch = nullptr;
    // Numbered names are unique across the whole class, not per page: _3 and _4 of this series
    // stand under Setup, _6 to _13 under Profiles. Check all groups before adding one.
    TarnLabelWidget* tarnLabel = nullptr;
    TarnLabelWidget* tarnLabel_2 = nullptr;
    TarnLabelWidget* tarnLabel_5 = nullptr;

    // Setup.
    TarnLineEditWidget* tarnLineEdit = nullptr;
    TarnLineEditWidget* tarnLineEdit_2 = nullptr;
    TarnLineEditWidget* tarnLineEdit_3 = nullptr;
    TarnLineEditWidget* tarnLineEdit_4 = nullptr;
    TarnLineEditWidget* tarnLineEdit_5 = nullptr;
    TarnLineEditWidget* tarnLineEdit_6 = nullptr;
    TarnLineEditWidget* tarnLineEdit_7 = nullptr;
    TarnLineEditWidget* tarnLineEdit_8 = nullptr;
    TarnLineEditWidget* tarnLineEdit_9 = nullptr;
    TarnLineEditWidget* tarnLineEdit_10 = nullptr;
    TarnLineEditWidget* tarnLineEdit_11 = nullptr;
    TarnLineEditWidget* tarnLineEdit_12 = nullptr;
    TarnLineEditWidget* tarnLineEdit_13 = nullptr;
    TarnLineEditWidget* tarnLineEdit_14 = nullptr;
    TarnLineEditWidget* tarnLineEdit_15 = nullptr;
    TarnLineEditWidget* tarnLineEdit_16 = nullptr;
    TarnLineEditWidget* tarnLineEdit_17 = nullptr;
    TarnLineEditWidget* tarnLineEdit_18 = nullptr;
    // The series has gaps, going from _18 to _20 and then to _22, so code must not build these
    // names in a counting loop, and closing a gap would change names that others bind.
    TarnLineEditWidget* tarnLineEdit_20 = nullptr;
    TarnLabelWidget* tarnLabel_3 = nullptr;
    TarnLabelWidget* tarnLabel_4 = nullptr;
    TarnCheckBoxWidget* tarnCheckBox_9 = nullptr;
    TarnCheckBoxWidget* tarnCheckBox_10 = nullptr;
    QTabWidget* tabWidgetSensorSetup = nullptr;
    QWidget* tabBasisWt = nullptr;
    QWidget* tabIrMoisture = nullptr;
    TarnTableWidget* tarnTable = nullptr;
    TarnLineEditWidget* tarnLineEdit_22 = nullptr;
    TarnLineEditWidget* tarnLineEdit_23 = nullptr;
    TarnLineEditWidget* tarnLineEdit_24 = nullptr;

    // Overriding.
    TarnCheckBoxWidget* tarnCheckBox_6 = nullptr;
    TarnCheckBoxWidget* tarnCheckBox_7 = nullptr;
    TarnPushButtonWidget* tarnPushButton_5 = nullptr;
    TarnLineEditWidget* tarnLineEditSinglePointPosition = nullptr;

    // Profiles.
    QTabWidget* tabWidgetProfiles = nullptr;
    QWidget* tabProfileBasisWeight = nullptr;
    QWidget* tabProfileMoisture = nullptr;
    TarnLabelWidget* tarnLabel_6 = nullptr;
    TarnLabelWidget* tarnLabel_7 = nullptr;
    TarnLabelWidget* tarnLabel_8 = nullptr;
    TarnLabelWidget* tarnLabel_9 = nullptr;
    TarnLabelWidget* tarnLabel_10 = nullptr;
    TarnLabelWidget* tarnLabel_11 = nullptr;
    TarnLabelWidget* tarnLabel_12 = nullptr;
    TarnLabelWidget* tarnLabel_13 = nullptr;
    TarnAnalogPlotWidget* tarnAnalogPlotBasisWeight = nullptr;
    TarnAnalogPlotWidget* tarnAnalogPlotMoisture = nullptr;

    // Partial profiles and maps.
    QCheckBox* checkBoxPartialBasisWeightAutoScale = nullptr;
    QCheckBox* checkBoxPartialMoistureAutoScale = nullptr;
    TarnHistogramWidget* tarnHistogramPartialBasisWeight = nullptr;
    TarnHistogramWidget* tarnHistogramPartialMoisture = nullptr;
    QCheckBox* checkBoxMapsBasisWeightAutoScale = nullptr;
    QCheckBox* checkBoxMapsMoistureAutoScale = nullptr;
    TarnColorMapWidget* tarnColorMapBasisWeight = nullptr;
    TarnColorMapWidget* tarnColorMapMoisture = nullptr;

    // ADC ratios.
    QTabWidget* tabWidget = nullptr;
    // This plot series runs on into the next group: the first eight are here, _9 to _12 under
    // Voltages.
    TarnAnalogPlotWidget* tarnAnalogPlot = nullptr;
    TarnAnalogPlotWidget* tarnAnalogPlot_2 = nullptr;
    TarnAnalogPlotWidget* tarnAnalogPlot_3 = nullptr;
    TarnAnalogPlotWidget* tarnAnalogPlot_4 = nullptr;
    TarnAnalogPlotWidget* tarnAnalogPlot_5 = nullptr;
    TarnAnalogPlotWidget* tarnAnalogPlot_6 = nullptr;
    TarnAnalogPlotWidget* tarnAnalogPlot_7 = nullptr;
    TarnAnalogPlotWidget* tarnAnalogPlot_8 = nullptr;

    // Voltages.
    TarnCheckBoxWidget* tarnCheckBox = nullptr;
    TarnLCDNumberWidget* tarnLCDNumber = nullptr;
    TarnLCDNumberWidget* tarnLCDNumber_2 = nullptr;
    TarnLCDNumberWidget* tarnLCDNumber_3 = nullptr;
    TarnLCDNumberWidget* tarnLCDNumber_4 = nullptr;
    TarnLCDNumberWidget* tarnLCDNumber_5 = nullptr;
    TarnLCDNumberWidget* tarnLCDNumber_6 = nullptr;
    TarnListWidget* tarnList = nullptr;
    QTabWidget* tabWidget_2 = nullptr;
    TarnAnalogPlotWidget* tarnAnalogPlot_9 = nullptr;
    TarnAnalogPlotWidget* tarnAnalogPlot_10 = nullptr;
    TarnAnalogPlotWidget* tarnAnalogPlot_11 = nullptr;
    TarnAnalogPlotWidget* tarnAnalogPlot_12 = nullptr;

    // Grade change.
    TarnLineEditWidget* tarnLineEditGdrTemplate = nullptr;
    // With Qt's connection by name, a slot for this button is called
    // on_pushButtonLoadGradeTemplate_clicked. Renaming the object alone still compiles but leaves
    // such a slot unconnected.
    QPushButton* pushButtonLoadGradeTemplate = nullptr;
    TarnLineEditWidget* tarnLineEditLoadGrade = nullptr;
    QPushButton* pushButtonLoadGrade = nullptr;
    TarnLineEditWidget* tarnLineEditSaveGrade = nullptr;
    QPushButton* pushButtonSaveAsGrade = nullptr;

    void setupUi(QWidget* window);
    // The list of texts is empty in a new object, so a call before setupUi finds no recorded text
    // to set.
    void retranslateUi(QWidget* window);

private:
    // A translatable text of the form: where it goes and its source text.
    struct Text {
        enum Kind { Plain, Title, Tab, ToolTip, Condition1, Condition2 } kind;
        // QObject is the common base that lets one list hold targets of different classes; kind
        // has to tell which setter applies. The pointer does not notice when its target is
        // deleted.
        QObject* target;
        // A target alone does not always name one text: a QTabWidget takes its tab titles by
        // index, so page 2 needs the 2 beside the pointer.
        int at;
        // Only the pointer is kept, so the characters must outlive the record. A string literal
        // does, the buffer of a temporary QByteArray does not. Qt looks translations up by the
        // source text, so rewording it loses the existing translation.
        const char* source;
    };
    QList<Text> texts;
    // No member of the class is a QLabel or a QGroupBox, so the pointer returned here or by group
    // is the caller's direct way to the new widget.
    QLabel* caption(QWidget* parent, const char* text);
    QGroupBox* group(QWidget* parent, const char* title);
    // The tab widget is a parameter because the form has five of them: the outer one, two for
    // sensor setup and profiles, tabWidget and tabWidget_2.
    void addPage(QTabWidget* tabs, QWidget* page, const char* title);
};

namespace Ui {
// A real class rather than an alias, so that a window's header can forward declare
// Ui::ScannerSimWidget and hold a pointer to it without including this one. The namespace lets the
// window class itself bear the same name.
class ScannerSimWidget : public Ui_ScannerSimWidget {};
} // namespace Ui
