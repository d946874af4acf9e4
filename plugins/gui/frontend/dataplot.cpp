#include "dataplot.h"

#include "tarnwidgetsubscription.h"

#include <QCloseEvent>

namespace tarl {

DataPlot::DataPlot(PluginInterface* plugin, QString name, int index, int count, QWidget* parent)
    : TarnAnalogPlotWidget(parent)
{
    setColor(Qt::blue);
    setName(name, 0);
    if (!plugin)
        return;
    own = new TarnWidgetSubscription(plugin, QStringLiteral("null"), name, index, count, nullptr);
    setTarnSubscription(own, 0);
    own->Subscribe(QVariant(QStringLiteral("NULL")));
}

DataPlot::~DataPlot()
{
    releaseSubscription();
}

void DataPlot::releaseSubscription()
{
    if (!own)
        return;
    setTarnSubscription(nullptr, 0);
    delete own;
    own = nullptr;
}

void DataPlot::closeEvent(QCloseEvent* event)
{
    // The subscription belongs to the frontend plug-in, which may be gone before this
    // window's deferred deletion runs (the shell unloads first): it goes with the close.
    releaseSubscription();
    emit DataPlotClosingSignal(this);
    TarnAnalogPlotWidget::closeEvent(event);
    event->accept();
}

} // namespace tarl
