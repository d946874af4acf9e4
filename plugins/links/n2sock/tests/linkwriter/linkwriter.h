#pragma once

// A test plug-in for the link end-to-end test: subscribes to one publication (settings
// "TarnPlugins", key "linkwriter/<instance>/name"), logs every update it receives and, after the
// first update that holds values, asks the publication once to take the value of
// "linkwriter/<instance>/value" at "linkwriter/<instance>/index", as a window would.

#include "plugininterface.h"

namespace tarl {
class Subscription;
}

class LinkWriter : public tarl::PluginInterface {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "TarnPlugin.PluginInterface/1.0")
    Q_INTERFACES(tarl::PluginInterface)
public:
    bool Load() override;
    bool Unload() override;
    QString RequestLocalPluginDesc() override;

private slots:
    void update(const QString& name, const tarl::TarnVArray& values, int index, int publisherStatus,
                const QVariant& userData);

private:
    tarl::Subscription* subscription = nullptr;
    QVariant value;
    int index = 0;
    bool written = false;
};
