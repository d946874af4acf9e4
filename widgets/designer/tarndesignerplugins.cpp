/*
 * Presents the data-bound widgets to Qt Designer, with one plug-in class for each widget. The
 * shared base class answers Designer's questions about name, icon, header and default XML from a
 * description, which a macro line fills in for each plug-in. Only createWidget is written out per
 * class, since it needs the real widget type. The class name ties the parts together: it names the
 * header, appears in the XML and has to be the class that createWidget makes. Default property
 * values are in the XML and not in createWidget.
 */
#include "tarndesignerplugins.h"

#include "tarnanalogplotwidget.h"
#include "tarnautoconnectwidget.h"
#include "tarncheckboxwidget.h"
#include "tarncolormapwidget.h"
#include "tarncomboboxwidget.h"
#include "tarngroupboxwidget.h"
#include "tarnhistogramwidget.h"
#include "tarnlabelwidget.h"
#include "tarnlcdnumberwidget.h"
#include "tarnlineeditwidget.h"
#include "tarnlistwidget.h"
#include "tarnnumericwidget.h"
#include "tarnprogressbarwidget.h"
#include "tarnpushbuttonwidget.h"
#include "tarnradiobuttonwidget.h"
#include "tarnsliderwidget.h"
#include "tarntablewidget.h"

#include <QIcon>

// Default properties as Designer writes them: a property of a string value (or an enum).
#define STR(name, value) "<property name=\"" name "\"><string>" value "</string></property>"
// Both macros work by joining adjacent string literals, so their arguments have to be literals,
// and several calls can follow each other without commas. A comma between them would start another
// field of the description. The text goes into the XML unescaped, so a character such as & has to
// be written as an entity.
#define ITEM(text) "<item><property name=\"text\"><string>" text "</string></property></item>"

TarnDesignerPlugin::TarnDesignerPlugin(const Description& d, QObject* parent)
    : QObject(parent), description(d)
{
}

TarnDesignerPlugin::~TarnDesignerPlugin() = default;

QString TarnDesignerPlugin::name() const
{
    // The macro below makes this string from the widget's class token, so it matches the C++ name
    // exactly.
    return QLatin1String(description.className);
}

QString TarnDesignerPlugin::group() const
{
    return QStringLiteral("Tarn Widgets");
}

QString TarnDesignerPlugin::toolTip() const
{
    // Tests the first character, so a plug-in without a tip has to give "" and not a null pointer.
    // TarnSliderWidget, for one, then shows its class name.
    return *description.toolTip ? QLatin1String(description.toolTip) : name();
}

QString TarnDesignerPlugin::whatsThis() const
{
    return toolTip();
}

QString TarnDesignerPlugin::includeFile() const
{
    // Relies on headers being named after the class in lower case: TarnLabelWidget gives
    // <tarnlabelwidget.h>.
    return QLatin1Char('<') + name().toLower() + QStringLiteral(".h>");
}

QIcon TarnDesignerPlugin::icon() const
{
    // The short name "label" gives :/icons/tarnlabelicon.png. A name without such a resource gives
    // a blank icon and no error.
    return QIcon(QStringLiteral(":/icons/tarn%1icon.png").arg(QLatin1String(description.shortName)));
}

bool TarnDesignerPlugin::isContainer() const
{
    // True lets Designer drop other widgets into this one. The plot, colour map and histogram are
    // the three that give false.
    return description.container;
}

bool TarnDesignerPlugin::isInitialized() const
{
    return initialized;
}

void TarnDesignerPlugin::initialize(QDesignerFormEditorInterface*)
{
    // There is nothing to register with the form editor, so the flag is the whole of the set-up
    // and a repeated call changes nothing.
    if (!initialized)
        initialized = true;
}

// Builds the XML that Designer reads when the widget is dropped on a form: the element with its
// class and object name, then the optional geometry and default properties.
QString TarnDesignerPlugin::domXml() const
{
    QString objectName = name();
    // TarnLCDNumberWidget becomes LCDNumber, and the lower-case prefix in the template makes it
    // tarnLCDNumber.
    objectName.remove(QStringLiteral("Tarn")).remove(QStringLiteral("Widget"));
    QString xml = QStringLiteral("<ui language=\"c++\">\n <widget class=\"%1\" name=\"tarn%2\">\n")
                      .arg(name(), objectName);
    // Width alone decides: the group box gives 0 and so gets no geometry element, whatever its
    // height.
    if (description.width > 0)
        xml += QStringLiteral("  <property name=\"geometry\"><rect><x>0</x><y>0</y><width>%1</width>"
                              "<height>%2</height></rect></property>\n")
                   .arg(description.width)
                   .arg(description.height);
    // Appended without arg, so a percent sign in the properties would stay as it is.
    if (*description.content)
        xml += QStringLiteral("  ") + QLatin1String(description.content) + QLatin1Char('\n');
    xml += QStringLiteral(" </widget>\n</ui>\n");
    return xml;
}

// The widget's class name becomes the first field, and the other arguments follow in order: short
// name, tool tip, container flag, width, height and default XML. Commas inside STR or ITEM are
// protected by their parentheses, so each chain of calls arrives as one field.
#define TARN_PLUGIN_BODY(Plugin, Widget, ...)                                                                \
    Plugin::Plugin(QObject* parent) : TarnDesignerPlugin({#Widget, __VA_ARGS__}, parent) {}

// STR writes numbers and booleans as strings too. The slider spells out its orientation by hand
// because that needs an enum element. The combo box, list and table start with one ITEM entry.
TARN_PLUGIN_BODY(TarnAutoConnectPlugin, TarnAutoConnectWidget, "autoconnect",
                 "TarnAutoConnectWidget subscriber binary interface", true, 201, 21,
                 STR("toolTip", "TarnAutoConnectWidget subscriber binary interface")
                     STR("whatsThis", "TarnAutoConnectWidget subscriber binary interface"))
TARN_PLUGIN_BODY(TarnAnalogPlotPlugin, TarnAnalogPlotWidget, "analogplot", "", false, 161, 121,
                 STR("index", "0") STR("count", "0") STR("autoScaleY", "true") STR("minScaleWidth", "0"))
TARN_PLUGIN_BODY(TarnCheckBoxPlugin, TarnCheckBoxWidget, "checkbox", "", true, 121, 21,
                 STR("text", "tarnCheckBox") STR("readOnly", "false") STR("inverted", "false")
                     STR("watchdogTime", "0"))
TARN_PLUGIN_BODY(TarnColorMapPlugin, TarnColorMapWidget, "colormap", "", false, 161, 121,
                 STR("index", "0") STR("count", "0") STR("showColorMap", "true") STR("showContour", "false")
                     STR("alpha", "255") STR("minScaleWidth", "0") STR("enableZoomerPanner", "false")
                         STR("swapRowsAndColumns", "false") STR("biCubicSpline", "false")
                             STR("ignoreZeroData", "false") STR("autoScaleZ", "true"))
TARN_PLUGIN_BODY(TarnComboBoxPlugin, TarnComboBoxWidget, "combobox", "", true, 121, 21, ITEM("tarnComboBox"))
TARN_PLUGIN_BODY(TarnGroupBoxPlugin, TarnGroupBoxWidget, "groupbox", "", true, 0, 0, "")
TARN_PLUGIN_BODY(TarnHistogramPlugin, TarnHistogramWidget, "histogram", "", false, 161, 121,
                 STR("index", "0") STR("count", "0") STR("autoScaleY", "false") STR("centered", "false")
                     STR("ignoreZeros", "false") STR("minScaleWidth", "0"))
TARN_PLUGIN_BODY(TarnLabelPlugin, TarnLabelWidget, "label", "TarnLabelWidget Conditional Label", true, 81, 21,
                 STR("text", "tarnLabel"))
TARN_PLUGIN_BODY(TarnLCDNumberPlugin, TarnLCDNumberWidget, "lcdnumber", "", true, 81, 21, "")
TARN_PLUGIN_BODY(TarnLineEditPlugin, TarnLineEditWidget, "lineedit", "", true, 101, 21,
                 STR("text", "tarnLineEdit") STR("itemsAsBitArray", "false"))
TARN_PLUGIN_BODY(TarnListPlugin, TarnListWidget, "list", "", true, 121, 21,
                 ITEM("tarnList") STR("index", "0") STR("count", "0") STR("readOnly", "false"))
TARN_PLUGIN_BODY(TarnNumericPlugin, TarnNumericWidget, "numeric", "", true, 121, 21, "")
TARN_PLUGIN_BODY(TarnProgressBarPlugin, TarnProgressBarWidget, "progressbar", "", true, 121, 21,
                 STR("text", "tarnProgressBar"))
TARN_PLUGIN_BODY(TarnPushButtonPlugin, TarnPushButtonWidget, "pushbutton",
                 "TarnPushButtonWidget Conditional Button", true, 121, 26,
                 STR("text", "tarnPushButton") STR("enableDownByData", "false"))
TARN_PLUGIN_BODY(TarnRadioButtonPlugin, TarnRadioButtonWidget, "radiobutton", "", true, 131, 21,
                 STR("text", "tarnRadioButton"))
TARN_PLUGIN_BODY(TarnSliderPlugin, TarnSliderWidget, "slider", "", true, 121, 21,
                 "<property name=\"orientation\"><enum>Qt::Horizontal</enum></property>" STR("readOnly",
                                                                                             "false")
                     STR("autoRange", "false"))
TARN_PLUGIN_BODY(TarnTablePlugin, TarnTableWidget, "table", "", true, 121, 21,
                 ITEM("tarnTable") STR("rowCount", "1") STR("columnCount", "1"))

QWidget* TarnAutoConnectPlugin::createWidget(QWidget* parent)
{
    // Passing the parent on gives it ownership of the new widget; the other createWidget methods
    // do the same.
    return new TarnAutoConnectWidget(parent);
}

QWidget* TarnAnalogPlotPlugin::createWidget(QWidget* parent)
{
    return new TarnAnalogPlotWidget(parent);
}

QWidget* TarnCheckBoxPlugin::createWidget(QWidget* parent)
{
    return new TarnCheckBoxWidget(parent);
}

QWidget* TarnColorMapPlugin::createWidget(QWidget* parent)
{
    return new TarnColorMapWidget(parent);
}

QWidget* TarnComboBoxPlugin::createWidget(QWidget* parent)
{
    return new TarnComboBoxWidget(parent);
}

QWidget* TarnGroupBoxPlugin::createWidget(QWidget* parent)
{
    return new TarnGroupBoxWidget(parent);
}

QWidget* TarnHistogramPlugin::createWidget(QWidget* parent)
{
    return new TarnHistogramWidget(parent);
}

QWidget* TarnLabelPlugin::createWidget(QWidget* parent)
{
    // This constructor is also given window flags; the empty set asks for no special window type.
    return new TarnLabelWidget(parent, Qt::WindowFlags());
}

QWidget* TarnLCDNumberPlugin::createWidget(QWidget* parent)
{
    return new TarnLCDNumberWidget(parent);
}

QWidget* TarnLineEditPlugin::createWidget(QWidget* parent)
{
    return new TarnLineEditWidget(parent);
}

QWidget* TarnListPlugin::createWidget(QWidget* parent)
{
    return new TarnListWidget(parent);
}

QWidget* TarnNumericPlugin::createWidget(QWidget* parent)
{
    return new TarnNumericWidget(parent);
}

QWidget* TarnProgressBarPlugin::createWidget(QWidget* parent)
{
    return new TarnProgressBarWidget(parent);
}

QWidget* TarnPushButtonPlugin::createWidget(QWidget* parent)
{
    return new TarnPushButtonWidget(parent);
}

QWidget* TarnRadioButtonPlugin::createWidget(QWidget* parent)
{
    return new TarnRadioButtonWidget(parent);
}

QWidget* TarnSliderPlugin::createWidget(QWidget* parent)
{
    // The horizontal orientation is not set here but comes from the default XML.
    return new TarnSliderWidget(parent);
}

QWidget* TarnTablePlugin::createWidget(QWidget* parent)
{
    // The starting size of one row and one column also comes from the default XML.
    return new TarnTableWidget(parent);
}
