#pragma once

// The host side and the chosen server of one OPC connection: the server list of the host, the
// choice of a server by a wildcard pattern, the connection to it, and the publications that show
// the list, the choice, the server's status and a heartbeat that only moves while the server's
// clock does. Lives in the plug-in thread; made and deleted by the connection.

#include "opcdalayer.h"
#include "topcstrings.h"

#include <QDateTime>
#include <QObject>

#include <memory>

class QTimer;

namespace tarl {

class BridgePublication;
class PluginInterface;
class TarnDBThread;

class TOpcHost : public TOpcStrings {
public:
    TOpcHost(const QString& name, BridgePublication* hostName);
    virtual ~TOpcHost();
    opcda::COPCHost* host() const { return opcHost.get(); }

protected:
    std::unique_ptr<opcda::COPCHost> opcHost;
};

class TOpcServer : public QObject, public TOpcHost {
    Q_OBJECT
public:
    TOpcServer(PluginInterface* plugin, TarnDBThread* database, const QString& name, BridgePublication* hostName,
               BridgePublication* serverPattern, QObject* parent = nullptr);
    ~TOpcServer() override;

    // The server state (1 running), 2 without a server or when the status cannot be read.
    int ReadServerStatus(bool publish);
    QString progId() const { return chosenProgId; }
    opcda::COPCServer* server() const { return opcServer; }
    // The current time of the last status read.
    QDateTime currentServerTime() const;
    int heartBeat() const { return heartBeatCount; }

    // A whole-text, case-sensitive wildcard match (*, ?, [set]).
    static bool wildcardMatch(const QString& pattern, const QString& text);

public slots:
    void ServerStateTriggered();

private:
    // Reads the status into lastStatus and its state; false, leaving both, when it cannot be read.
    bool readStatus(bool publish, int& state);

    opcda::COPCServer* opcServer = nullptr;
    QString chosenProgId;
    opcda::OPCSERVERSTATUS lastStatus;
    ATL::CStringW vendor;
    QDateTime lastHeartBeatTime;
    BridgePublication* serverList = nullptr;
    BridgePublication* serverSelected = nullptr;
    BridgePublication* serverState = nullptr;
    QTimer* stateTimer = nullptr;
    BridgePublication* serverHeartBeat = nullptr;
    int heartBeatCount = 0;
};

} // namespace tarl
