#include "opcdaclient.h"

#include "opcclientcommon.h"
#include "opcdalayer.h"
#include "tarnplugin.h"
#include "topcconnection.h"

#include <QTimer>

namespace tarl {

OpcDAClient::OpcDAClient() = default;

OpcDAClient::~OpcDAClient() = default;

QString OpcDAClient::RequestLocalPluginDesc()
{
    return tr("Tarn OPC-DA Client");
}

bool OpcDAClient::Load()
{
    opcTrace("tarl::OpcDAClient::Load",
             QStringLiteral("%1 <%2>").arg(GetLocalPluginName(), GetPluginInstanceName()));
    if (!opcda::initComLayer())
        return false;
    CreateDatabaseFile(GetPluginDatabaseName());
    const QString prefix = GetPluginInstanceName();
    nbrConnectionsPub = makeOpcPublication(this, QStringLiteral(".System.OpcNbrConnections"), {1},
                                           QStringLiteral("number of OPC server connections"), prefix, true, 1, 1);
    nbrConnections = clampSetting(nbrConnectionsPub, 1, MaxConnections, nbrConnections);
    for (int n = 1; n <= nbrConnections; ++n) {
        auto* connection = new TOpcConnection(this, prefix + QStringLiteral(".Server") + QString::number(n));
        // Two connections may serve items of the same name (redundant servers, one on each host):
        // only the first made is in the directory, and when its connection goes the other one's
        // item takes the name, or nobody would get the item until that other connection is made
        // again.
        connect(connection, &TOpcConnection::itemsReleased, this, [this, connection] {
            for (TOpcConnection* other : qAsConst(connectionMap))
                if (other != connection)
                    other->enterItemsLeftOut();
        });
        connectionMap.insert(n, connection);
    }
    loopCyclePub = makeOpcPublication(
        this, QStringLiteral(".System.MessageLoopCycle"), {100},
        QStringLiteral("OPC message loop cycle time [10 ms to 10s, default 100ms]"), prefix, true, 1, 1);
    loopCycle = clampSetting(loopCyclePub, MinMessageLoopMs, MaxMessageLoopMs, loopCycle);
    messageLoopTimer = new QTimer(this);
    connect(messageLoopTimer, &QTimer::timeout, this, &OpcDAClient::OpcMessageLoopTriggered);
    messageLoopTimer->start(loopCycle);
    return true;
}

void OpcDAClient::OpcMessageLoopTriggered()
{
    opcda::pumpComMessages();
}

bool OpcDAClient::Unload()
{
    opcTrace("tarl::OpcDAClient::Unload",
             QStringLiteral("\"%1\" <\"%2\">").arg(GetLocalPluginName(), GetPluginInstanceName()));
    delete messageLoopTimer;
    messageLoopTimer = nullptr;
    // All of them go: none takes over the names of another.
    for (TOpcConnection* connection : qAsConst(connectionMap))
        disconnect(connection, &TOpcConnection::itemsReleased, this, nullptr);
    qDeleteAll(connectionMap);
    connectionMap.clear();
    delete loopCyclePub;
    loopCyclePub = nullptr;
    delete nbrConnectionsPub;
    nbrConnectionsPub = nullptr;
    // Messages still queued for this thread belong to groups that are gone.
    opcda::pumpComMessages();
    opcda::stopComLayer();
    return true;
}

} // namespace tarl

TARN_PLUGIN_FACTORY(tarl::OpcDAClient)
