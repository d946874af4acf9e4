#pragma once

// A top-level plot of one publication, opened from the frontend. It owns its subscription,
// so it follows its publication whatever the frontend window shows; the subscription goes
// when the window closes. Closing hides it and tells the frontend, which forgets and deletes it.

#include "tarnanalogplotwidget.h"

namespace tarl {

class PluginInterface;

class DataPlot : public TarnAnalogPlotWidget {
    Q_OBJECT
public:
    DataPlot(PluginInterface* plugin, QString name, int index, int count, QWidget* parent);
    ~DataPlot() override;

    TarnWidgetSubscription* subscription() const { return own; }

signals:
    void DataPlotClosingSignal(tarl::DataPlot* plot);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void releaseSubscription();
    TarnWidgetSubscription* own = nullptr;
};

} // namespace tarl
