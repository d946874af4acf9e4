// The database side of PluginInterface: the plug-in database (TarnDBThread) and the alias
// database, both used only in the plug-in's own thread.

#include "aliasdatabase.h"
#include "plugininterface.h"
#include "pluginregistry_p.h"
#include "tarndbthread.h"
#include "tarnglobalsql_p.h"

#include <QCoreApplication>
#include <QSysInfo>
#include <QThread>

namespace tarl {

namespace {
const QString sqlDriver = QStringLiteral("QSQLITE");
const QString sqlUser = QStringLiteral("root"); // ignored by SQLite, kept for the connection's record

// The database object's own thread is never started (its work runs in the plug-in's thread);
// should a subclass have started it, it is stopped before the object goes.
void stopAndDelete(TarnDBThread* database)
{
    // Updates of tracked publications made in other threads (a driver handing over its last
    // values as the plug-in stops it) wait as queued calls in the plug-in's thread: they are
    // written before the connection closes, not dropped with the object.
    if (database->thread() == QThread::currentThread())
        QCoreApplication::sendPostedEvents(database, QEvent::MetaCall);
    if (database->isRunning()) {
        database->quit();
        while (!database->wait(50)) {
        }
    }
    delete database;
}
} // namespace

bool PluginInterface::CreateDatabaseFile(QString databaseName)
{
    // The table lock keeps the set of registered plug-ins, and so the check for another
    // plug-in with this database open, stable until the new object is in place.
    QWriteLocker tableLocker(&detail::pluginTableLock());
    const PLUGINID self = GetLocalPluginId();
    const QString registeredName = GetPluginDatabaseName();
    const auto& table = detail::pluginTable();
    for (auto it = table.cbegin(); it != table.cend(); ++it) {
        PluginInterface* other = it.value();
        if (other == this || other->GetLocalPluginId() == self)
            continue;
        if (other->GetPluginDatabaseName() != registeredName)
            continue;
        QMutexLocker otherSetup(&other->setupLock);
        if (other->setupData) {
            qCWarning(lcTarnSql).noquote()
                << "tarl::PluginInterface::CreateDatabaseFile:" << GetPluginInstanceName()
                << "gets no database: plug-in" << other->GetLocalPluginId() << "already has" << registeredName
                << "open";
            return false;
        }
    }

    QMutexLocker setupLocker(&setupLock);
    // The publications tracked so far go on being stored through the new object.
    TarnDBThread::TrackedList tracked;
    if (setupData) {
        tracked = setupData->TrackedPublications();
        stopAndDelete(setupData);
        setupData = nullptr;
    }
    // No password: SQLite has none, and none is built into the code.
    setupData = new TarnDBThread(databaseName, QString(), QSysInfo::machineHostName(), sqlUser, sqlDriver);
    setupData->TakeOverTracking(tracked);
    // The object stays even when the file did not open (its SQL publications are still
    // published, storing nothing), but the caller learns of the failure, which was logged
    // with the file's absolute path and the driver's error.
    return setupData->isDatabaseOpen();
}

bool PluginInterface::IsDatabaseFileActive()
{
    QMutexLocker locker(&setupLock);
    return setupData != nullptr;
}

bool PluginInterface::CreateAliasTable(QString tableName, QString databaseFileName)
{
    QMutexLocker locker(&aliasLock);
    if (aliasDatabase) {
        AliasDataBase::Release(aliasDatabase);
        aliasDatabase = nullptr;
    }
    aliasDatabase =
        new AliasDataBase(databaseFileName, QString(), QSysInfo::machineHostName(), sqlUser, sqlDriver);
    aliasDatabase->CreateTable(tableName);
    // As with the plug-in database: the object stays, a file that did not open is a failure.
    return aliasDatabase->isOpen();
}

AliasDataBase* PluginInterface::GetAliasDatabase()
{
    QMutexLocker locker(&aliasLock);
    return aliasDatabase;
}

void PluginInterface::DefaultAlias(QString tableName, const QString& name, bool& enabled, QString& alias,
                                   QString& kind, QString& userText, int& userNumber)
{
    QMutexLocker locker(&aliasLock);
    if (aliasDatabase)
        aliasDatabase->defaultAlias(tableName, name, enabled, alias, kind, userText, userNumber);
}

void PluginInterface::closeDatabases()
{
    QMutexLocker setupLocker(&setupLock);
    if (setupData) {
        stopAndDelete(setupData);
        setupData = nullptr;
    }
    QMutexLocker aliasLocker(&aliasLock);
    if (aliasDatabase) {
        AliasDataBase::Release(aliasDatabase);
        aliasDatabase = nullptr;
    }
}

} // namespace tarl
