#include "voithlvm.h"

#include "voithlvminstance.h"
#include "voithlvmtrace_p.h"

#include "tarnplugin.h"

#include <QCoreApplication>

namespace tarl {

VoithLvm::VoithLvm() : PluginInterface(nullptr)
{
    lvmTrace("tarl::VoithLvm::VoithLvm") << "constructing plugin..";
}

VoithLvm::~VoithLvm()
{
    // Normally gone with Unload; a plug-in destroyed without it still takes its instance down.
    qDeleteAll(instances);
    instances.clear();
    lvmTrace("tarl::VoithLvm::~VoithLvm") << "destructing plugin..";
}

QString VoithLvm::RequestLocalPluginDesc()
{
    return QCoreApplication::translate("tarl::VoithLvm", "Voith LVM / Actuator Communication");
}

QString VoithLvm::GetLocalPluginName()
{
    const QString name = PluginInterface::GetLocalPluginName();
    return name.isEmpty() ? QStringLiteral("voithlvm") : name;
}

bool VoithLvm::Load()
{
    lvmTrace("tarl::VoithLvm::Load") << QLatin1Char('<') + GetPluginInstanceName() + QLatin1Char('>');
    const QString database = GetPluginDatabaseName();
    CreateDatabaseFile(database);
    lvmTrace("tarl::VoithLvm::Load") << "database:" << database;
    // A repeated Load replaces the running working object; the old one goes first, so its
    // publications are gone before the new ones take their names.
    delete instances.take(0);
    instances.insert(0, new VoithLvmInstance(this, GetPluginInstanceName()));
    return true;
}

bool VoithLvm::Unload()
{
    lvmTrace("tarl::VoithLvm::Unload") << QLatin1Char('<') + GetPluginInstanceName() + QLatin1Char('>');
    delete instances.take(0);
    // Nothing is left to run in this thread: ending it now spares the unloader its wait.
    quit();
    return true;
}

} // namespace tarl

TARN_PLUGIN_FACTORY(tarl::VoithLvm)
