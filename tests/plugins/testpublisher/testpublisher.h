#pragma once

// A fixture for every area: publishes instance + ".Counter", one integer that counts up on
// a timer, and accepts requested updates (the counter goes on from the requested value).
// The interval is settings "TarnPlugins", key "testpublisher/<instance>/interval" (ms).
// Its database holds a stored setting, instance + ".Setting" (one double, every change
// kept), and a bridge publication, instance + ".Bridge", linked by its row's subscriber
// column (unlinked until an installer fills it in).

#include "plugininterface.h"

class QTimer;

namespace tarl {
class Publication;
class SQLPublication;
class BridgePublication;
}

class TestPublisher : public tarl::PluginInterface {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "TarnPlugin.PluginInterface/1.0")
    Q_INTERFACES(tarl::PluginInterface)
public:
    static constexpr int DefaultIntervalMs = 500;

    bool Load() override;
    bool Unload() override;
    QString RequestLocalPluginDesc() override;

private slots:
    void tick();
    void requested(const tarl::TarnVArray& values, int index, const QVariant& userData);

private:
    tarl::Publication* counter = nullptr;
    tarl::SQLPublication* setting = nullptr;
    tarl::BridgePublication* bridge = nullptr;
    QTimer* timer = nullptr;
    int value = 0;
};
