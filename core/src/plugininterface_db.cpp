// The database side of PluginInterface: the plug-in database (TarnDBThread) and the alias
// database. Placeholders until the database classes land; closeDatabases is the single
// hook the unload path calls.

#include "plugininterface.h"

namespace tarl {

bool PluginInterface::CreateDatabaseFile(QString)
{
    return false;
}

bool PluginInterface::IsDatabaseFileActive()
{
    QMutexLocker locker(&setupLock);
    return setupData != nullptr;
}

bool PluginInterface::CreateAliasTable(QString, QString)
{
    return false;
}

AliasDataBase* PluginInterface::GetAliasDatabase()
{
    QMutexLocker locker(&aliasLock);
    return aliasDatabase;
}

void PluginInterface::DefaultAlias(QString, const QString&, bool&, QString&, QString&, QString&, int&) {}

void PluginInterface::closeDatabases() {}

} // namespace tarl
