#pragma once

// The XML message daemon plug-in: serves XML clients from an ICL cache, one kept
// subscription for every publication name any client has listed.
//
// Threads: Load makes the servers in the plug-in's thread, so the servers, their
// connections, every slot and every cache operation run there and the cache needs no lock.
// Requested updates travel to the publication's thread through the core.

#include "plugininterface.h"

#include <QList>
#include <QMap>

namespace tarl {

class StaticSubscription;
class TCPDaemon;

class XMLDaemon : public PluginInterface {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "TarnPlugin.PluginInterface/1.0")
    Q_INTERFACES(tarl::PluginInterface)
public:
    static constexpr int DefaultPort = 4891;
    // Each name is a live subscription; a client listing names without end must not be able
    // to make the plug-in subscribe without end.
    static constexpr int MaxIclNames = 10000;
    // Requested updates may reach this far beyond what a publication holds or describes.
    static constexpr int MinWritableElements = 65536;

    XMLDaemon();
    ~XMLDaemon() override;

    QString RequestLocalPluginDesc() override;
    bool Load() override;
    bool Unload() override;

    // The port of an instance name: the name as a base-10 number, else DefaultPort.
    static quint16 PortOf(const QString& instanceName);

    // False when the cache is full and the name is not in it.
    bool IclAdd(QString name);
    TarnVArray IclPoll(QString name, int index);
    void IclRequest(QString name, int index, TarnVArray values);
    // Whether count values at index stay within what the cached publication can take.
    bool IclRangeAllowed(const QString& name, int index, int count);
    int IclSize() const { return iclCache.size(); }
    // The port of the first server, 0 when none listens (read in the plug-in's thread).
    quint16 listeningPort() const;

private:
    QMap<QString, StaticSubscription*> iclCache;
    QList<TCPDaemon*> servers;
};

} // namespace tarl
