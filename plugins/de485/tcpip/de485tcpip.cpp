#include "de485tcpip.h"

#include "de485tcpipinstance.h"
#include "de485trace_p.h"

#include "tarnplugin.h"

#include <QCoreApplication>

namespace de485 {

Q_LOGGING_CATEGORY(lcDe485TcpIp, "tarn.de485tcpip")

namespace {

// The plug-in object's own lines are written before any instance (and its header) exists.
const QByteArray PluginHeader("de485tcpip:");

} // namespace

DE485TcpIp::DE485TcpIp() : tarl::PluginInterface(nullptr)
{
    deTrace(PluginHeader) << "constructing plugin..";
}

DE485TcpIp::~DE485TcpIp()
{
    // Normally gone with Unload; a plug-in destroyed without it still takes its instance down.
    qDeleteAll(instances);
    instances.clear();
    deTrace(PluginHeader) << "destructing plugin..";
}

QString DE485TcpIp::RequestLocalPluginDesc()
{
    return QCoreApplication::translate("de485::DE485TcpIp", "DE Dilution + Slice Lip TCPIP/Comm");
}

QString DE485TcpIp::GetLocalPluginName()
{
    const QString name = tarl::PluginInterface::GetLocalPluginName();
    return name.isEmpty() ? QStringLiteral("de485tcpip") : name;
}

bool DE485TcpIp::Load()
{
    deTrace(PluginHeader) << QLatin1Char('<') + GetPluginInstanceName() + QLatin1Char('>');
    // A repeated Load replaces the running working object.
    delete instances.take(0);
    const QString database = GetPluginDatabaseName();
    // Without a database the settings run on their defaults; the link still works.
    CreateDatabaseFile(database);
    deTrace(PluginHeader) << "database:" << database;
    instances.insert(0, new DE485TcpIpInstance(this, GetPluginInstanceName()));
    return true;
}

bool DE485TcpIp::Unload()
{
    deTrace(PluginHeader) << QLatin1Char('<') + GetPluginInstanceName() + QLatin1Char('>');
    delete instances.take(0);
    // Nothing is left to run in this thread: ending it now spares the unloader its wait.
    quit();
    return true;
}

} // namespace de485

TARN_PLUGIN_FACTORY(de485::DE485TcpIp)
