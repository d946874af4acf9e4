#include "voithsbx.h"

#include "voithsbxinstance.h"
#include "voithsbxtrace_p.h"

#include "tarnplugin.h"

#include <QCoreApplication>

namespace tarl {

Q_LOGGING_CATEGORY(lcVoithSbx, "tarn.voithsbx")

VoithSbx::VoithSbx() : PluginInterface(nullptr)
{
    sbxTrace("tarl::VoithSbx::VoithSbx") << "constructing plugin..";
}

VoithSbx::~VoithSbx()
{
    // The loader deletes the object only after Unload has run and its thread has stopped.
    sbxTrace("tarl::VoithSbx::~VoithSbx") << "destructing plugin..";
}

QString VoithSbx::RequestLocalPluginDesc()
{
    return QCoreApplication::translate("tarl::VoithSbx", "Voith SBX / Actuator Communication");
}

VoithSbxInstance* VoithSbx::instance() const
{
    QMutexLocker lock(&mapMutex);
    return instances.value(0, nullptr);
}

bool VoithSbx::Load()
{
    sbxTrace("tarl::VoithSbx::Load") << QStringLiteral("<%1>").arg(GetPluginInstanceName());
    CreateDatabaseFile(GetPluginDatabaseName());
    sbxTrace("tarl::VoithSbx::Load") << "database:" << GetPluginDatabaseName();
    // A second Load replaces the entry; the running instance is stopped first so its driver and
    // timers do not outlive it unseen.
    VoithSbxInstance* old = nullptr;
    {
        QMutexLocker lock(&mapMutex);
        old = instances.take(0);
    }
    delete old;
    auto* made = new VoithSbxInstance(this, GetPluginInstanceName(), QStringList());
    QMutexLocker lock(&mapMutex);
    instances.insert(0, made);
    return true;
}

bool VoithSbx::Unload()
{
    sbxTrace("tarl::VoithSbx::Unload") << QStringLiteral("<%1>").arg(GetPluginInstanceName());
    VoithSbxInstance* running = nullptr;
    {
        QMutexLocker lock(&mapMutex);
        running = instances.take(0);
    }
    // Deleting the instance stops the InterBus driver.
    delete running;
    // Nothing is left to run in this thread: ending it now spares the unloader its wait.
    quit();
    return true;
}

} // namespace tarl

TARN_PLUGIN_FACTORY(tarl::VoithSbx)
