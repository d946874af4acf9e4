#pragma once

// The OPC DA client plug-in: for each configured connection it finds a server by a name pattern,
// makes a group, selects items by patterns and publishes every item; changes requested of an item
// publication are written back to the server.
//
// Threads: everything runs in the plug-in thread. Server call-backs are messages of that thread
// and are delivered by the message loop timer (OpcMessageLoopTriggered), at most one cycle late.
// Locks: OpcDataLock (item maps and publications), then ComItemLock (item calls), both recursive.

#include "plugininterface.h"

#include <QMap>

class QTimer;

namespace tarl {

class BridgePublication;
class TOpcConnection;

class OpcDAClient : public PluginInterface {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "TarnPlugin.PluginInterface/1.0")
    Q_INTERFACES(tarl::PluginInterface)
public:
    static constexpr int MaxConnections = 9;
    static constexpr int MinMessageLoopMs = 10;
    static constexpr int MaxMessageLoopMs = 10000;

    OpcDAClient();
    ~OpcDAClient() override;

    QString RequestLocalPluginDesc() override;
    bool Load() override;
    bool Unload() override;

    const QMap<int, TOpcConnection*>& connections() const { return connectionMap; }
    int messageLoopCycle() const { return loopCycle; }

public slots:
    void OpcMessageLoopTriggered();

private:
    QMap<int, TOpcConnection*> connectionMap;
    int nbrConnections = 1;
    int loopCycle = 100;
    QTimer* messageLoopTimer = nullptr;
    BridgePublication* nbrConnectionsPub = nullptr;
    BridgePublication* loopCyclePub = nullptr;
};

} // namespace tarl
