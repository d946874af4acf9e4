#pragma once

// One configured OPC connection of the client: its settings, connecting (server, group, items,
// item publications) and disconnecting, the enable switch, and a reconnect timer that drops a
// server that stopped or whose clock stands still and connects again.
// Lives in the plug-in thread.

#include "topcstrings.h"

#include "tarntypes.h"

#include <QDateTime>
#include <QObject>
#include <QVariant>

class QTimer;

namespace tarl {

class BridgePublication;
class PluginInterface;
class TarnDBThread;
class TOpcGroup;
class TOpcItemMaps;
class TOpcPublishItems;
class TOpcServer;

class TOpcConnection : public QObject, public TOpcStrings {
    Q_OBJECT
public:
    static constexpr int MaxItemPatterns = 1000;
    static constexpr int MaxReconnectDelayMs = 300000;
    static constexpr int DefaultReconnectDelayMs = 30000;
    // The reconnect timer never runs faster than this, whatever the delay.
    static constexpr int MinReconnectPeriodMs = 5000;

    TOpcConnection(PluginInterface* plugin, const QString& name, QObject* parent = nullptr);
    ~TOpcConnection() override;

    bool isConnected() const { return server != nullptr; }
    TOpcServer* opcServer() const { return server; }
    TOpcGroup* opcGroup() const { return group; }
    TOpcItemMaps* itemMaps() const { return maps; }
    int itemPatternCount() const { return nbrItemPatterns; }
    bool patternMatches() const { return patternMatching; }
    int reconnectDelay() const { return reconnectDelayMs; }
    int reconnectPeriod() const;
    // Enters the item publications that were left out of the plug-in's directory because another
    // connection's item held the name, for the names that are free now.
    void enterItemsLeftOut();

signals:
    // The connection let its item publications go: names they held may be free for another's.
    void itemsReleased();

public slots:
    void UpdateEnableConnection(TarnVArray values, int index, QVariant source);
    void ReconnectTimerTriggered();

private:
    bool Connect();
    void Disconnect();

    PluginInterface* plugin;
    TarnDBThread* database = nullptr;
    int nbrItemPatterns = 1;
    bool patternMatching = true;
    bool enabled = true;
    TOpcServer* server = nullptr;
    TOpcItemMaps* maps = nullptr;
    TOpcGroup* group = nullptr;
    TOpcPublishItems* items = nullptr;
    QTimer* reconnectTimer = nullptr;
    int groupCounter = 0;
    int reconnectDelayMs = 0;
    // Until the first tick has read the stored delay, a refused one leaves the default in force,
    // not the 0 the member holds meanwhile.
    bool reconnectDelayRead = false;
    QDateTime lastServerTime;
    BridgePublication* reconnectDelayPub = nullptr;
    BridgePublication* hostName = nullptr;
    BridgePublication* serverPattern = nullptr;
    BridgePublication* itemPatternCountPub = nullptr;
    BridgePublication* patternMatchingPub = nullptr;
    BridgePublication* itemPatterns = nullptr;
    BridgePublication* enableConnection = nullptr;
};

} // namespace tarl
