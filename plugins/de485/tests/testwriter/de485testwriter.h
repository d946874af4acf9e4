#pragma once

// A test plug-in that writes into another plug-in's publication, as an operator window or
// the CD control would: once the publication has delivered its first values, and after a
// delay, it requests one update with the values of its settings. Settings (settings name
// "TarnPlugins"): de485testwriter/<instance>/name, index, values (comma separated; true and
// false are bools, other texts numbers) and delay (ms).

#include "plugininterface.h"

class QTimer;

namespace tarl {
class Subscription;
}

class De485TestWriter : public tarl::PluginInterface {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "TarnPlugin.PluginInterface/1.0")
    Q_INTERFACES(tarl::PluginInterface)
public:
    De485TestWriter() : tarl::PluginInterface(nullptr) {}
    bool Load() override;
    bool Unload() override;
    QString RequestLocalPluginDesc() override;

private:
    void write();

    tarl::Subscription* subscription = nullptr;
    QTimer* delay = nullptr;
    QString name;
    int index = 0;
    tarl::TarnVArray values;
    bool written = false;
};
