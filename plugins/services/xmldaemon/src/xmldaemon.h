#pragma once

// The XML message daemon plug-in: serves XML clients from an ICL cache, one kept
// subscription for every publication name any client has listed. The cache is bounded by
// names and by the bytes of the names; a new name beyond either bound drops the name no
// client has asked for longest, so the cache keeps serving whatever its clients use.
//
// Threads: Load makes the servers in the plug-in's thread, so the servers, their
// connections, every slot and every cache operation run there and the cache needs no lock.
// Requested updates travel to the publication's thread through the core.

#include "plugininterface.h"

#include <QHash>
#include <QList>

#include <list>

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
    // Publication names are short; a longer ICL name is refused.
    static constexpr int MaxIclNameLength = 256;
    // What the names of the cache may take together (UTF-16).
    static constexpr qint64 MaxIclNameBytes = 4 << 20;
    // Requested updates of a publication that declares no shape may reach this far beyond what
    // it holds.
    static constexpr int MinWritableElements = 65536;

    XMLDaemon();
    ~XMLDaemon() override;

    QString RequestLocalPluginDesc() override;
    bool Load() override;
    bool Unload() override;

    // The port of an instance name: the name as a base-10 number, else DefaultPort. A number that is
    // no TCP port (below 0 or above 65535) is refused: DefaultPort, and *refused gets the name.
    static quint16 PortOf(const QString& instanceName, QString* refused = nullptr);

    // False when the name is refused (longer than MaxIclNameLength). *dropped counts the names
    // dropped to make room for it.
    bool IclAdd(QString name, int* dropped = nullptr);
    TarnVArray IclPoll(QString name, int index);
    // Converts the values to the type of the publication; false (nothing requested) when one
    // does not convert, or would become another value (a fraction, NaN or a number beyond the
    // type for an integer), or the name is not in the cache.
    bool IclRequest(QString name, int index, TarnVArray values);
    // Whether count values at index stay within what the cached publication can take.
    bool IclRangeAllowed(const QString& name, int index, int count);
    int IclSize() const { return iclCache.size(); }
    bool IclContains(const QString& name) const { return iclCache.contains(name); }
    // Whether the cached subscription of the name has been handed what a publication holds.
    bool IclJoined(const QString& name) const;
    // The port of the first server, 0 when none listens (read in the plug-in's thread).
    quint16 listeningPort() const;
    // Bytes written to the clients of every server and not yet sent (plug-in's thread).
    qint64 unsentBytes() const;
    // Bytes of request documents read from the clients and not yet acted upon (plug-in's thread).
    qint64 waitingBytes() const;

private:
    struct IclEntry {
        StaticSubscription* subscription = nullptr;
        std::list<QString>::iterator use;
    };
    // The entry of a name, now the most recently asked for; null when not cached.
    StaticSubscription* iclUse(const QString& name);
    void iclClear();

    QHash<QString, IclEntry> iclCache;
    // Names from most to least recently asked for.
    std::list<QString> iclOrder;
    qint64 iclNameBytes = 0;
    QList<TCPDaemon*> servers;
};

} // namespace tarl
