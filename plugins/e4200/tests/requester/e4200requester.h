#pragma once

// A test plug-in for the daemon tests of the E4200 drivers: it plays the operator. Every 50 ms
// it looks for a request file (settings "TarnPlugins", key "e4200requester/<instance>/file"),
// takes it away and carries out its lines:
//   watch <name>                       log every update of the publication, whole
//   set <name> <index> <t:v>[,<t:v>…]  request an update (t: d double, i int, u unsigned, s text)
// Logged lines ("tarn.e4200requester"): "watch <name> [v,v,…] <source>".

#include "plugininterface.h"

#include <QMap>
#include <QPair>

class QTimer;

namespace tarl {
class StaticSubscription;
}

class E4200Requester : public tarl::PluginInterface {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "TarnPlugin.PluginInterface/1.0")
    Q_INTERFACES(tarl::PluginInterface)
public:
    bool Load() override;
    bool Unload() override;
    QString RequestLocalPluginDesc() override;

private:
    struct Link {
        tarl::StaticSubscription* subscription = nullptr;
        bool joined = false;
        bool watched = false;
        tarl::TarnVArray values;
        QList<QPair<int, tarl::TarnVArray>> pending;
    };

    void look();
    void carryOut(const QString& line);
    Link& linkTo(const QString& name, bool watch);
    void updated(const QString& name, const tarl::TarnVArray& values, int index, int publisherStatus,
                 const QVariant& source);
    void sendPending(Link& link);

    QString file;
    QTimer* timer = nullptr;
    QMap<QString, Link> links;
};
