#pragma once

// Shared by the DE TCP/IP link tests: starting the link in-process through the harness.

#include "de485tcpip.h"
#include "de485tcpipinstance.h"
#include "de485testdb.h"

#include "scannerinterface.h"
#include "subscription.h"
#include "transceiver2.h"

#include <QHostAddress>
#include <QUrl>

namespace de485test {

// Runs f with the working object in the plug-in's thread.
template <typename F> void withInstance(de485::DE485TcpIp* plugin, F&& f)
{
    tarl::test::runIn(plugin, [&] { f(plugin->instance()); });
}

// Whether a line with this host reaches nothing beyond this machine: a loopback address, or a
// name no lookup is ever made for (not a valid host name at all).
inline bool staysOnThisMachine(const QString& host)
{
    const QHostAddress address(host);
    if (!address.isNull())
        return address.isLoopback();
    return host == QLatin1String("localhost") || QUrl::toAce(host).isEmpty();
}

// Gives the next load of the link as many stored line addresses as the stored line count (a
// count of lines a load takes as it is) names, the ones held kept and the others on a closed
// port of loopback; one such address when none is held.
inline bool keepLinesOnLoopback(const QString& database)
{
    QVariantList held;
    int lines = 1;
    if (holdsLineAddresses(database)) {
        StoredSettings stored(database);
        held = stored.last(QStringLiteral(".Link.Settings"));
        lines = held.size();
        const QVariant count = stored.last(QStringLiteral(".System.NbrLinks")).value(0);
        bool whole = false;
        const qlonglong n = count.toLongLong(&whole);
        if (whole && count.type() != QVariant::Double && n >= 1 && n <= 8)
            lines = int(n);
    }
    if (held.size() == lines && lines > 0)
        return true;
    QStringList addresses;
    for (int i = 0; i < lines; ++i)
        addresses << (i < held.size() ? held.at(i).toString() : closedLoopbackLine());
    return storeLineAddresses(database, addresses);
}

// Loads the link in-process under an instance name with its database file; the plug-in object
// belongs to the harness. A database with no line addresses yet is given one on loopback first:
// out of the box every line would try the serial-device servers' private address, and a test
// must not reach a machine on the network it runs in. A test that changes the number of lines
// stores that many addresses (storeLineAddresses) before the load. A line left pointing anywhere
// but loopback ends the test program before its first try (a line waits one retry period).
inline de485::DE485TcpIp* startLink(tarl::test::PlatformHarness& harness, const QString& instance,
                                    const QString& database, tarl::PLUGINID* id = nullptr)
{
    if (!database.isEmpty() && !keepLinesOnLoopback(database))
        qFatal("cannot store a loopback line address in %s", qPrintable(database));
    auto* plugin = new de485::DE485TcpIp;
    plugin->SetLocalPluginFileName(QStringLiteral("tarnde485tcpip.so"));
    const tarl::PLUGINID pid = harness.registerPlugin(plugin, instance, database);
    if (id)
        *id = pid;
    QStringList outside;
    withInstance(plugin, [&](de485::DE485TcpIpInstance* inst) {
        if (!inst)
            return;
        for (int i = 0; i < inst->links(); ++i) {
            QString host;
            if (inst->transceiver(i))
                host = inst->transceiver(i)->linkHost();
            else if (inst->scanner(i))
                host = inst->scanner(i)->linkHost();
            else
                continue;
            if (!staysOnThisMachine(host))
                outside << host;
        }
    });
    if (!outside.isEmpty())
        qFatal("a line of %s points outside loopback (%s): store its address first",
               qPrintable(instance), qPrintable(outside.join(QLatin1Char(' '))));
    return plugin;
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
