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
    if (own) {
        setTarnSubscription(nullptr, 0);
        delete own;
    }
}

void DataPlot::closeEvent(QCloseEvent* event)
{
    setTarnSubscription(nullptr, 0);
    emit DataPlotClosingSignal(this);
    TarnAnalogPlotWidget::closeEvent(event);
    event->accept();
}

} // namespace tarl
