#pragma once

// The Designer plug-ins of the data-bound widgets: one small class per widget, all of one
// shape, differing only in the widget they create and the table row that describes it.

#include <QObject>
#include <QtUiPlugin/QDesignerCustomWidgetInterface>

class TarnDesignerPlugin : public QObject, public QDesignerCustomWidgetInterface {
    Q_OBJECT
    Q_INTERFACES(QDesignerCustomWidgetInterface)
public:
    // What Designer shows of one widget.
    struct Description {
        const char* className;
        const char* shortName; // of the icon ":/icons/tarn<shortName>icon.png"
        const char* toolTip;   // empty: the class name
        bool container;
        int width; // 0: no geometry in the default description
        int height;
        const char* content; // the default properties and items, as Designer UI XML
    };

    TarnDesignerPlugin(const Description& description, QObject* parent);
    ~TarnDesignerPlugin() override;

    QString name() const override;
    QString group() const override;
    QString toolTip() const override;
    QString whatsThis() const override;
    QString includeFile() const override;
    QIcon icon() const override;
    bool isContainer() const override;
    bool isInitialized() const override;
    void initialize(QDesignerFormEditorInterface* core) override;
    QString domXml() const override;

private:
    Description description;
    bool initialized = false;
};

#define TARN_DESIGNER_PLUGIN(Plugin)                                                                         \
    class Plugin : public TarnDesignerPlugin {                                                               \
    public:                                                                                                  \
        explicit Plugin(QObject* parent = nullptr);                                                          \
        QWidget* createWidget(QWidget* parent) override;                                                     \
    };

TARN_DESIGNER_PLUGIN(TarnAutoConnectPlugin)
TARN_DESIGNER_PLUGIN(TarnAnalogPlotPlugin)
TARN_DESIGNER_PLUGIN(TarnCheckBoxPlugin)
TARN_DESIGNER_PLUGIN(TarnColorMapPlugin)
TARN_DESIGNER_PLUGIN(TarnComboBoxPlugin)
TARN_DESIGNER_PLUGIN(TarnGroupBoxPlugin)
TARN_DESIGNER_PLUGIN(TarnHistogramPlugin)
TARN_DESIGNER_PLUGIN(TarnLabelPlugin)
TARN_DESIGNER_PLUGIN(TarnLCDNumberPlugin)
TARN_DESIGNER_PLUGIN(TarnLineEditPlugin)
TARN_DESIGNER_PLUGIN(TarnListPlugin)
TARN_DESIGNER_PLUGIN(TarnNumericPlugin)
TARN_DESIGNER_PLUGIN(TarnProgressBarPlugin)
TARN_DESIGNER_PLUGIN(TarnPushButtonPlugin)
TARN_DESIGNER_PLUGIN(TarnRadioButtonPlugin)
TARN_DESIGNER_PLUGIN(TarnSliderPlugin)
TARN_DESIGNER_PLUGIN(TarnTablePlugin)

#undef TARN_DESIGNER_PLUGIN
