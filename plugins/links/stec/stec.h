#pragma once

// The Stec client plug-in: connects to a Stec router named by the instance name ("<host>:<port>",
// port 5050 when left out), learns the router's publication names, and publishes those that an
// operator enabled in the alias table "stec_alias" under the alias chosen there. Values come from
// the router; changes asked of these publications go back to the router.
//
// Threads: the codec, the timer, the subscriptions and their publications all live in and are
// used from the plug-in's thread; the codec's locks are described with it.

#include "stecwire.h"

#include "plugininterface.h"

#include <QMap>

#include <memory>

class QTimer;

namespace tarl {

class gds_codex;
class StecAliasTable;
class StecSubscriber;

class Stec : public PluginInterface {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "TarnPlugin.PluginInterface/1.0")
    Q_INTERFACES(tarl::PluginInterface)
public:
    static constexpr int DefaultPort = 5050;
    static constexpr int ReconnectMs = 5000;
    // How long Unload waits for the router to take the last messages (the 'K' of each
    // subscription) before the socket is closed anyway.
    static constexpr int UnloadFlushMs = 2000;

    Stec();
    ~Stec() override;

    QString RequestLocalPluginDesc() override;
    QString GetLocalPluginName() override;
    bool Load() override;
    bool Unload() override;

    // Host and port of the router for an instance name.
    // A port number that is no TCP port keeps the default, and *refused holds it.
    static void routerFor(const QString& instanceName, QString& host, int& port, QString* refused = nullptr);
    // The alias a new row gets: host, port and the name with "//" and then "/" made ".".
    static QString defaultAlias(const QString& host, int port, const QString& name);
    // The router part of an alias row's key.
    static QString routerKey(const QString& host, int port);

    // For tests; plug-in thread only.
    gds_codex* codec() const { return codex; }
    QMap<QString, StecSubscriber*> subscriptions() const { return subscribers; }
    QString routerHost() const { return host; }
    int routerPort() const { return port; }

public slots:
    void slot_timeout();
    void slot_socketState(bool up);
    void slot_NameFound(QString name, tarl::stec::PblHdr hdr);
    void slot_NameLost(QString name, tarl::stec::PblHdr hdr);
    void slot_RouterVersion(QString version);
    void slot_RouterVersionHeartBeat(QString beat);
    void slot_MessageError(QString error);
    void slot_LibError(QString error);
    void Slot_NameAdded(QString name);

private:
    void announceLost(const QString& name);
    void removeAll();

    QString host;
    int port = DefaultPort;
    QString aliasTable = QStringLiteral("stec_alias");
    gds_codex* codex = nullptr;
    QTimer* timer = nullptr;
    QString remoteName;
    bool reconnect = true;
    QMap<QString, StecSubscriber*> subscribers;
    std::unique_ptr<StecAliasTable> aliases;
};

} // namespace tarl
