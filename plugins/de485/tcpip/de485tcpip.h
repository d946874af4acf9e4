#pragma once

// The DE TCP/IP link plug-in object: opens the instance's database and runs one working
// object (DE485TcpIpInstance), created in Load and deleted in Unload, in the plug-in's thread.

#include "plugininterface.h"

#include <QHash>

namespace de485 {

class DE485TcpIpInstance;

class DE485TcpIp : public tarl::PluginInterface {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "TarnPlugin.PluginInterface/1.0")
    Q_INTERFACES(tarl::PluginInterface)
public:
    DE485TcpIp();
    ~DE485TcpIp() override;

    QString RequestLocalPluginDesc() override;
    // The file's short name; "de485tcpip" for an object made in-process without a file.
    QString GetLocalPluginName() override;
    bool Load() override;
    bool Unload() override;

    // The running working object, null before Load and after Unload; plug-in thread only.
    DE485TcpIpInstance* instance() const { return instances.value(0, nullptr); }

private:
    QHash<int, DE485TcpIpInstance*> instances;
};

} // namespace de485
