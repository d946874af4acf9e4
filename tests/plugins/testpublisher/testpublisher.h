#pragma once

// A fixture for every area: publishes instance + ".Counter", one integer that counts up on
// a timer, and accepts requested updates (the counter goes on from the requested value).
// The interval is settings "TarnPlugins", key "testpublisher/<instance>/interval" (ms).

#include "plugininterface.h"

class QTimer;

namespace tarl {
class Publication;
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
    QTimer* timer = nullptr;
    int value = 0;
};
