#pragma once

// Shared by the S7 link tests: the link in-process through the harness, stored settings
// written into its database between two loads, and small helpers.

#include "s7tcp.h"
#include "s7tcplink.h"
#include "storedsetting.h"
#include "testsupport.h"

#include <QtTest>

namespace s7test {

using tarl::TarnVArray;

using tarl::test::storeSetting;

inline tarl::S7Tcp* startS7(tarl::test::PlatformHarness& harness, const QString& instance,
                            const QString& database, tarl::PLUGINID* id = nullptr)
{
    auto* plugin = new tarl::S7Tcp;
    plugin->SetLocalPluginFileName(QStringLiteral("tarns7tcp.so"));
    const tarl::PLUGINID pid = harness.registerPlugin(plugin, instance, database);
    if (id)
        *id = pid;
    return plugin;
}

template <typename F> void withLink(tarl::S7Tcp* plugin, int index, F&& f)
{
    tarl::test::runIn(plugin, [&] { f(plugin->linkList().value(index, nullptr)); });
}

inline TarnVArray valuesOf(tarl::test::PlatformHarness& harness, const QString& name)
{
    bool ok = false;
    return harness.waitForValue(
        name, [](const TarnVArray&, int) { return true; }, 30000, &ok);
}

inline TarnVArray one(const QVariant& v)
{
    TarnVArray out;
    out.append(v);
    return out;
}

inline TarnVArray row(const QStringList& cells)
{
    TarnVArray out;
    for (const QString& c : cells)
        out.append(c);
    return out;
}

} // namespace s7test
