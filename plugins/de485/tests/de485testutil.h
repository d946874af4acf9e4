#pragma once

// Shared by the DE TCP/IP link tests: starting the link in-process through the harness.

#include "de485tcpip.h"
#include "de485tcpipinstance.h"
#include "de485testdb.h"

#include "subscription.h"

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

// The values of a table row as the array a request carries.
inline TarnVArray arrayOf(const QVariantList& values)
{
    TarnVArray array;
    for (const QVariant& v : values)
        array.append(v);
    return array;
}

// Asks for a change of a publication of the link and returns once the link has handled it, taken
// or refused: a refused change leaves no trace to wait for, so the verbose level in force is asked
// for after it and awaited; the link's thread handles both in turn.
inline bool requestAndSettle(tarl::test::PlatformHarness& harness, const QString& name, const TarnVArray& values,
                             int index)
{
    const QString marker = QStringLiteral(".DE485.");
    const QString level = name.left(name.indexOf(marker) + marker.size() - 1) + QStringLiteral(".VerboseLevel");
    const QVariant inForce = valuesOf(harness, level).value(0);
    tarl::Subscription watch(harness.probe(), level, 0, 0);
    bool settled = false;
    QObject::connect(&watch, &tarl::SubscriberAbstract::UserAllUpdatesSignal,
                     [&](const QString&, const TarnVArray&, int, const QVariant& source) {
                         if (source == QVariant(QStringLiteral("settle")))
                             settled = true;
                     });
    watch.Subscribe(QStringLiteral("settle watch"));
    if (!harness.requestUpdate(name, values, index, QStringLiteral("operator")) ||
        !harness.requestUpdate(level, TarnVArray{inForce}, 0, QStringLiteral("settle")))
        return false;
    return QTest::qWaitFor([&] { return settled; }, 30000);
}

} // namespace de485test
