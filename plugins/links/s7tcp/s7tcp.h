#pragma once

// The S7 FETCH/WRITE plug-in: reads how many links it is to run (1 to 9) and runs that
// many S7TcpLink objects, each with its own pair of connections, settings and items table.
//
// Threads: Load, Unload and all link work run in the plug-in's own thread.

#include "plugininterface.h"

#include <QList>

namespace tarl {

class BridgePublication;
class S7TcpLink;

class S7Tcp : public PluginInterface {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "TarnPlugin.PluginInterface/1.0")
    Q_INTERFACES(tarl::PluginInterface)
public:
    // A PLC rarely offers more connection pairs than this to one client.
    static constexpr int MaxLinks = 9;

    S7Tcp();
    ~S7Tcp() override;

    QString RequestLocalPluginDesc() override;
    // The file's short name; "s7tcp" for an object made in-process without a file.
    QString GetLocalPluginName() override;
    bool Load() override;
    bool Unload() override;

    // Plug-in thread only.
    const QList<S7TcpLink*>& linkList() const { return links; }

private:
    void deleteLinks();

    QList<S7TcpLink*> links;
    BridgePublication* nbrLinks = nullptr;
};

} // namespace tarl
