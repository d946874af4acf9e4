#include "cdcontrol.h"

#include "cdcontrolinstance.h"
#include "cdcontroltrace_p.h"

#include "tarnplugin.h"

#include <QCoreApplication>

namespace cdcontrol {

Q_LOGGING_CATEGORY(lcCdControl, "tarn.cdcontrol")

namespace {

QString bracketed(const QString& name)
{
    return QLatin1Char('<') + name + QLatin1Char('>');
}

} // namespace

CdControl::CdControl() : tarl::PluginInterface(nullptr)
{
    cdTrace("cdcontrol::CdControl::CdControl") << "constructing plugin..";
}

CdControl::~CdControl()
{
    // Normally gone with Unload; a plug-in destroyed without it still takes its instance down.
    stopInstance();
    cdTrace("cdcontrol::CdControl::~CdControl") << "destructing plugin..";
}

QString CdControl::RequestLocalPluginDesc()
{
    return QCoreApplication::translate("cdcontrol::CdControl", "General CD Controller");
}

bool CdControl::Load()
{
    cdTrace("cdcontrol::CdControl::Load") << bracketed(GetPluginInstanceName());

    // A repeated Load replaces the running instance; it is stopped first so its publications,
    // timers and statistics are gone (its last lines stored) before the database is reopened
    // and the new ones are made under the same names.
    stopInstance();

    const QString database = GetPluginDatabaseName();
    // A refused database (no SQLite file, or held by another process) leaves the instance running
    // as a new installation does, on its defaults; only nothing it is given is stored.
    if (!CreateDatabaseFile(database))
        cdTrace("cdcontrol::CdControl::Load")
            << "database:" << database << "cannot be opened, running without a database: nothing is stored";
    else
        cdTrace("cdcontrol::CdControl::Load") << "database:" << database;

    auto* created = new CdControlInstance(this, GetPluginInstanceName());
    created->start();
    instances.insert(0, created);
    return true;
}

bool CdControl::Unload()
{
    cdTrace("cdcontrol::CdControl::Unload") << bracketed(GetPluginInstanceName());
    stopInstance();
    return true;
}

void CdControl::stopInstance()
{
    CdControlInstance* running = instances.take(0);
    if (!running)
        return;
    running->stop();
    delete running;
}

} // namespace cdcontrol

TARN_PLUGIN_FACTORY(cdcontrol::CdControl)
