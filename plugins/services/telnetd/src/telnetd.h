#pragma once

// The telnet daemon plug-in: a line-oriented server through which a terminal lists, reads,
// watches, writes and creates publications of this instance.
//
// Threads: the plug-in object, its server and every client connection live in the plug-in's
// thread; accepted descriptors arrive there by the server's signal and the updates of the
// clients' subscriptions are queued there by the core. No locks of its own.

#include "plugininterface.h"

#include <QVariant>

namespace tarl {

class TarnQTcpServer;

class TelnetD : public PluginInterface {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "TarnPlugin.PluginInterface/1.0")
    Q_INTERFACES(tarl::PluginInterface)
public:
    static constexpr int DefaultPort = 4800;

    TelnetD();
    ~TelnetD() override;

    QString RequestLocalPluginDesc() override;
    bool Load() override;
    bool Unload() override;

    // The port the server listens on, 0 when it does not (read in the plug-in's thread).
    quint16 listeningPort() const;

public slots:
    void slot_NewConnection(int socket);

private:
    QVariant port;
    TarnQTcpServer* server = nullptr;
};

} // namespace tarl
