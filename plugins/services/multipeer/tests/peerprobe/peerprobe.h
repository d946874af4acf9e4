#pragma once

// A test plug-in: subscribes to the publication named by settings "TarnPlugins", key
// "peerprobe/<instance>/name", and as soon as it has joined requests one change: the value of key
// "peerprobe/<instance>/value" at index 0. Each update it receives is logged.
//
// With key "peerprobe/<instance>/publish" set to a prefix it publishes instead: "<prefix>.values", a
// global publication of "peerprobe/<instance>/size" doubles (set once at load), and "<prefix>.marker",
// one global double that accepts requested changes and logs each ("peerprobe marker = <value>"), so a
// test learns when a peer's earlier messages have all been handled.

#include "plugininterface.h"

namespace tarl {
class Publication;
class Subscription;
}

class PeerProbe : public tarl::PluginInterface {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "TarnPlugin.PluginInterface/1.0")
    Q_INTERFACES(tarl::PluginInterface)
public:
    bool Load() override;
    bool Unload() override;
    QString RequestLocalPluginDesc() override { return QStringLiteral("Peer probe: requests one change"); }

private slots:
    void update(const QString& name, const tarl::TarnVArray& values, int index, int status,
                const QVariant& source);

private:
    bool publish(const QString& prefix, int size);

    tarl::Subscription* subscription = nullptr;
    tarl::Publication* values = nullptr;
    tarl::Publication* marker = nullptr;
    QVariant value;
    bool requested = false;
};
