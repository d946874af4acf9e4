#pragma once

// Shared by the DE TCP/IP link tests: starting the link in-process through the harness.

#include "de485tcpip.h"
#include "de485tcpipinstance.h"
#include "de485testdb.h"

namespace de485test {

// Loads the link in-process under an instance name with its database file; the plug-in object
// belongs to the harness.
inline de485::DE485TcpIp* startLink(tarl::test::PlatformHarness& harness, const QString& instance,
                                    const QString& database, tarl::PLUGINID* id = nullptr)
{
    auto* plugin = new de485::DE485TcpIp;
    plugin->SetLocalPluginFileName(QStringLiteral("tarnde485tcpip.so"));
    const tarl::PLUGINID pid = harness.registerPlugin(plugin, instance, database);
    if (id)
        *id = pid;
    return plugin;
}

// Runs f with the working object in the plug-in's thread.
template <typename F> void withInstance(de485::DE485TcpIp* plugin, F&& f)
{
    tarl::test::runIn(plugin, [&] { f(plugin->instance()); });
}

} // namespace de485test
