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
    for (int n = 1; n <= nbrConnections; ++n)
        connectionMap.insert(n, new TOpcConnection(this, prefix + QStringLiteral(".Server") + QString::number(n)));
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
