#pragma once

// The skeleton of the block-building engine: a plug-in that loads and unloads, and does nothing else
// yet. No publications, subscriptions, settings, timers or threads of its own.

#include "plugininterface.h"

namespace tarl {

class Robber : public PluginInterface {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "TarnPlugin.PluginInterface/1.0")
    Q_INTERFACES(tarl::PluginInterface)
public:
    QString RequestLocalPluginDesc() override;
    bool Load() override;
    bool Unload() override;
};

} // namespace tarl
