/*
 * Builds one plug-in object per widget in the constructor and hands that same set to Qt Designer
 * on each request, so asking again creates nothing new.
 */
#include "tarnwidgetsplugin.h"

#include "tarndesignerplugins.h"

TarnWidgetsPlugin::TarnWidgetsPlugin(QObject* parent) : QObject(parent)
{
    // Passing this as parent makes the collection the owner, so the list needs no cleanup of its
    // own. A plug-in class left out here does not reach Designer.
    widgets.append(new TarnAutoConnectPlugin(this));
    widgets.append(new TarnAnalogPlotPlugin(this));
    widgets.append(new TarnCheckBoxPlugin(this));
    widgets.append(new TarnColorMapPlugin(this));
    widgets.append(new TarnComboBoxPlugin(this));
    widgets.append(new TarnGroupBoxPlugin(this));
    widgets.append(new TarnHistogramPlugin(this));
    widgets.append(new TarnLabelPlugin(this));
    widgets.append(new TarnLCDNumberPlugin(this));
    widgets.append(new TarnLineEditPlugin(this));
    widgets.append(new TarnListPlugin(this));
    widgets.append(new TarnNumericPlugin(this));
    widgets.append(new TarnProgressBarPlugin(this));
    widgets.append(new TarnPushButtonPlugin(this));
    widgets.append(new TarnRadioButtonPlugin(this));
    widgets.append(new TarnSliderPlugin(this));
    widgets.append(new TarnTablePlugin(this));
}

TarnWidgetsPlugin::~TarnWidgetsPlugin() = default;

QList<QDesignerCustomWidgetInterface*> TarnWidgetsPlugin::customWidgets() const
{
    return widgets;
}
