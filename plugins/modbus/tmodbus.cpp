#include "tmodbus.h"

#include "tmodbusinstance.h"
#include "tmodbustrace_p.h"

#include "tarnplugin.h"

#include <QCoreApplication>

namespace tarl {

Q_LOGGING_CATEGORY(lcTModBus, "tarn.tmodbus")

namespace {

QString bracketed(const QString& name)
{
    return QLatin1Char('<') + name + QLatin1Char('>');
}

} // namespace

TModBus::TModBus() : PluginInterface(nullptr)
{
    mbTrace("tarl::TModBus::TModBus") << "constructing plugin..";
}

TModBus::~TModBus()
{
    // The loader deletes the object only after Unload has run and its thread has stopped.
    mbTrace("tarl::TModBus::~TModBus") << "destructing plugin..";
}

QString TModBus::RequestLocalPluginDesc()
{
    return QCoreApplication::translate("tarl::TModBus", "TModBus / Actuator Communication");
}

bool TModBus::Load()
{
    mbTrace("tarl::TModBus::Load") << bracketed(GetPluginInstanceName());
    CreateDatabaseFile(GetPluginDatabaseName());
    mbTrace("tarl::TModBus::Load") << "database:" << GetPluginDatabaseName();
    // A second Load replaces the entry; the running instance is stopped first so its timers and
    // link do not outlive it unseen.
    delete instances.take(0);
    instances.insert(0, new TModBusInstance(this, GetPluginInstanceName()));
    return true;
}

void TModBus::UserNewPublication(QString name, PLUGINID pluginId, TARNID entryId, UserDataProperty,
                                 bool status)
{
    // Only the per-instance prefix words are of interest, each by the latest announcement of it.
    if (!name.endsWith(QLatin1String(".TModBus.Prefix")))
        return;
    const auto holder = qMakePair(pluginId, entryId);
    auto found = prefixPublications.find(name);
    if (found != prefixPublications.end()) {
        // A withdrawal names the publication that went away: another one of that name stays.
        found->removeAll(holder);
        if (!status && found->isEmpty())
            prefixPublications.erase(found);
    }
    if (status)
        prefixPublications[name].append(holder);
}

bool TModBus::prefixPublication(const QString& name, PLUGINID& pluginId, TARNID& entryId) const
{
    const auto found = prefixPublications.constFind(name);
    if (name.isEmpty() || found == prefixPublications.constEnd() || found->isEmpty())
        return false;
    pluginId = found->last().first;
    entryId = found->last().second;
    return true;
}

bool TModBus::Unload()
{
    mbTrace("tarl::TModBus::Unload") << bracketed(GetPluginInstanceName());
    delete instances.take(0);
    // Nothing is left to run in this thread: ending it now spares the unloader its wait.
    quit();
    return true;
}

} // namespace tarl

TARN_PLUGIN_FACTORY(tarl::TModBus)
