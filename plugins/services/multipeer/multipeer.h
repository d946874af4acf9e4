#pragma once

// The peer plug-in: its instance name chooses the role. "null", "NULL" or "-1" (optionally with
// ":port") make a daemon that offers every global publication of this process on the service port
// (4801 by default); any other "host[:port]" makes a client that mirrors what that daemon offers to
// the plug-ins of this process.
//
// Threads and locks: Load, Unload, the slots and every connection and offered publication run in the
// plug-in's thread, except that an offered publication forwards each update from the thread that
// makes it, straight to its connections' senders (PeerSender). getRemotePublicationNameInfo is called from other plug-ins' threads: it reads the
// client connection under clientLock (taken for writing only where the client connection is made or
// deleted) and that connection's name table under the table's own lock, in this order. The timer lock
// guards only the reconnect timer pointer. All three are leaves below the core's locks.
// announceLock sits above them (below the core's plug-in table lock): a change of the client's name
// table and its announcement are made under it for writing, and a plug-in being registered is given
// the list of remote names and joined to the announcements under it for reading. Nothing that takes
// a core lock runs under its write side.

#include "plugininterface.h"

#include <QMap>
#include <QSet>
#include <QReadWriteLock>
#include <QString>

class QTimer;

namespace tarl {

class Publication;
class PeerClient;
class PeerRemote;
class TarnQTcpServer;
class remotePublisher;

class MultiPeer : public PluginInterface {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "TarnPlugin.PluginInterface/1.0")
    Q_INTERFACES(tarl::PluginInterface)
public:
    static constexpr int DefaultPort = 4801;
    static constexpr int ReconnectIntervalMs = 5000;
    // The settings name and group of the peer key settings.
    static const char SettingsName[];
    static const char SettingsGroup[];
    // The key text used when none is set: a text of the form of an SSH public key, no real key.
    static const char BuiltInPeerKey[];

    MultiPeer();
    ~MultiPeer() override;

    // The role an instance name chooses: host and port from "host[:port]" (port 0 when the text after
    // the colon is no number), and whether that host makes a daemon. A number that is no TCP port
    // (below 0 or above 65535) is refused: the port stays DefaultPort and *refused gets the text.
    static void ParseInstanceName(const QString& instance, QString& host, int& port, QString* refused = nullptr);
    static bool IsDaemonHost(const QString& host);

    void getRemotePublicationNameInfo(QList<RemoteSper>& list) override;
    void RemotePluginLoaded(PluginInterface* other) override;
    void RemotePublicationName(QString ip_port, QString name, UserDataProperty property, bool status) override;
    QString RequestLocalPluginDesc() override;
    bool Load() override;
    bool Unload() override;
    void UserNewPublication(QString name, PLUGINID pluginId, TARNID entryId, UserDataProperty property,
                            bool status) override;
    void UserNewSubscription(QString name) override;
    virtual void RemoteName(QString name, UserDataProperty property, bool valid);

    // For the connections. Held for writing over a change of the names a client holds and the
    // announcement of that change, so that a plug-in being registered meanwhile is told of it once.
    QReadWriteLock& AnnounceLock() { return announceLock; }
    QString PeerKey() const { return keyText; }
    bool KeyUse() const { return keyUse; }
    int NextConnectionNumber() { return connectionCounter++; }
    void StartReconnectTimer();
    void StopReconnectTimer();
    remotePublisher* FindOfferedPublication(int handle) const { return offeredByHandle.value(handle, nullptr); }
    void AttachConnection(int handle, PeerClient* connection);
    void DetachConnection(PeerClient* connection);

    // Role and state, for tests and the help page's examples.
    bool isDaemon() const { return server != nullptr; }
    int port() const { return servicePort; }
    QString host() const { return hostName; }
    QString remoteLabel() const { return label; }
    bool isListening() const;
    quint16 listeningPort() const;
    PeerRemote* clientConnection() const { return client; }
    Publication* connectionsPublication() const { return connectionsPub; }
    QList<remotePublisher*> offeredPublications() const { return offeredByHandle.values(); }
    // The handle the next offered publication is given (a count of 2^31 offers is not reached in a
    // test otherwise). In the plug-in's thread.
    void SetNextHandle(int handle) { nextHandle = handle; }

    // Whether the publication is a shadow of a peer client of this process: a shadow mirrors what
    // another instance offers and is not this process's to offer (offering it would send every
    // change around a loop of links for ever). Where pluginId is not known (negative, as for the
    // publications offered at load) the live clients are asked for entryId.
    static bool IsPeerShadow(const QString& name, PLUGINID pluginId, TARNID entryId);

public slots:
    void slot_NewConnection(int socket);
    void slot_DeadConnection(int socket);
    void slot_timeout();

private:
    void readSettings();
    void startDaemon();
    void startClient();
    void republishConnections();
    QString connectionsPublicationName() const;
    int takeHandle();

    bool loaded = false;
    QReadWriteLock announceLock;
    QReadWriteLock timerLock;
    int servicePort = DefaultPort;
    QString hostName = QStringLiteral("null");
    QString label;
    mutable QReadWriteLock clientLock;
    PeerRemote* client = nullptr;
    TarnQTcpServer* server = nullptr;
    QMap<int, PeerClient*> connections;
    // Sockets the server accepted whose connection object is not made yet: the unload closes them.
    QSet<int> acceptedSockets;
    QMap<QString, remotePublisher*> offeredByName;
    QMap<int, remotePublisher*> offeredByHandle;
    int nextHandle = 0;
    QTimer* reconnectTimer = nullptr;
    int connectionCounter = 1;
    Publication* connectionsPub = nullptr;
    bool keyUse = false;
    QString keyText;
};

} // namespace tarl
