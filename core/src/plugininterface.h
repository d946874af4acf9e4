#pragma once

// The base class of every plug-in object: a thread of its own, the plug-in's identity, its
// publication directory and subscription list, and the call-backs through which it learns
// of publications anywhere in the process.
//
// Threads
//   The constructor starts the object's thread and moves the object into it: Load, Unload,
//   every queued slot and timer of the plug-in run there. Every call-back of a plug-in runs
//   in its own thread; the replay of existing publications to a newly registered plug-in
//   is posted into that thread too (it still arrives before Load). Only the thread a
//   publication lives in calls its Update.
//
// Lock order (every lock of the core; take them in this order, never the reverse):
//   0. the gate of a subscriber that takes its updates in the publishing thread
//      (publishingthreaddelivery.h): its join takes it before anything below; its notification
//      holds it, and nothing else of the core, while the subscriber's code runs
//   1. the plug-in table lock (pluginTableLock, recursive, always taken for writing)
//   2. a plug-in's mapClassLock (recursive) - its publication directory and subscriptions
//   3. a plug-in's setupLock, then its aliasLock - its database objects
//   4. a publication's or subscription's objectLock (recursive, lock()/unlock())
//   5. a value store's lock (SafeStorage), held only inside one store/read
//   The per-field DRWLocks, updateCtorLock, the registry locks and the entry-id mutex are
//   leaves: held for one read or write (the hook chain while its hooks run) and never
//   while waiting for a lock above.
//   Nothing calls into the directory while it holds a publication's objectLock: the
//   publication destructor and Rename take the entry out of the maps and announce that
//   (RemoveEntry, under the table lock, as AddEntry enters and announces), then take and
//   release objectLock with no directory lock held, to wait out readers that hold it: a
//   publication found by getAndLockPublication is never destroyed while it is locked.
//   A subscription joining a publication is handed its description and values with no
//   directory or publication held (only the recursive table lock): the subscriber's code
//   may call into the name service from there, and a directory held for writing cannot be
//   taken for reading by the same thread.
//   No Qt::BlockingQueuedConnection towards the GUI thread; every wait for a plug-in
//   thread is bounded and logged.

#include "drwlock.h"
#include "tarntypes.h"
#include "threadend.h"

#include <QHash>
#include <QList>
#include <QMap>
#include <QMutex>
#include <QPointer>
#include <QReadWriteLock>
#include <QThread>
#include <QtPlugin>

namespace tarl {

class Publication;
class Subscription;
class TarnDBThread;
class AliasDataBase;

class TARNCORE_EXPORT PluginInterface : public QThread {
    Q_OBJECT
public:
    explicit PluginInterface(QObject* parent = nullptr);
    ~PluginInterface() override;

    // The virtual operations, in this order.
    virtual void getRemotePublicationNameInfo(QList<RemoteSper>& list);
    virtual QString GetHelpHTMLFile();
    virtual void ReleasePlugin();
    virtual PLUGINID GetLocalPluginId();
    virtual QString GetLocalPluginFileName();
    virtual QString GetLocalPluginName();
    virtual void InterfaceUnloading(PLUGINID pluginId);
    virtual QString RequestLocalPluginDesc();
    virtual void RemotePluginLoaded(PluginInterface* other);
    // Undoes this plug-in's half of RemotePluginLoaded: its name-service signals no longer reach
    // other, which is being unloaded (its thread may already be ending, and an event posted to
    // a thread in the middle of ending can reach a dispatcher that is gone).
    void StopNotifying(PluginInterface* other);
    virtual void RemotePublicationName(QString ip_port, QString name, UserDataProperty property, bool status);
    virtual bool Load() = 0;
    virtual bool Unload() = 0;
    virtual void UserNewPublication(QString name, PLUGINID pluginId, TARNID entryId,
                                    UserDataProperty property, bool status);
    virtual void UserRemotePublication(QString ip_port, QString name, UserDataProperty property, bool status);
    virtual void UserNewSubscription(QString name);

    // Identity.
    QString GetPluginInstanceName() { return instanceName.get(); }
    QString GetPluginDatabaseName() { return databaseName.get(); }
    void SetPluginInstanceName(QString name) { instanceName.set(name); }
    void SetPluginDatabase(QString name) { databaseName.set(name); }
    void SetLocalPluginFileName(QString name) { fileName.set(name); }
    void SetLocalPluginId(PLUGINID id);
    QString GetPluginAliasDatabaseName();
    bool isPluginRelease() { return true; }
    TarnDBThread* getSetupData() { return setupData; }

    // Locks offered to plug-ins and to the core's other classes.
    void LockSetup() { setupLock.lock(); }
    void UnlockSetup() { setupLock.unlock(); }
    void mapClassLockForWrite(int) { mapClassLock.lockForWrite(); }
    void mapClassLockForRead(int) { mapClassLock.lockForRead(); }
    void mapClassUnlock(int) { mapClassLock.unlock(); }

    // Publication directory and name service.
    TARNID AddEntry(QString& name, Publication* publication);
    void RemoveEntry(TARNID entryId);
    void NotifyPluginsPublication(Publication* publication, bool valid);
    void NotifyPublication(Publication* publication, bool valid);
    bool getPublicationInfo(int position, PLUGINID& pluginId, TARNID& entryId, QString& name,
                            UserDataProperty& property);
    bool getPublicationInfo(const QString& name, PLUGINID& pluginId, TARNID& entryId,
                            UserDataProperty& property);
    void getPublicationNameInfo(QList<Sper>& list);
    void getAllPublicationNameInfo(QList<Sper>& list);
    // The entry identifier of this plug-in's publication of that name, -1 when there is none.
    TARNID entryIdOf(const QString& name);
    // Whether any registered plug-in publishes the name: one lookup per plug-in, no scan.
    bool isPublishedAnywhere(const QString& name);
    Publication* getAndLockPublication(TARNID entryId);
    bool RequestData(TarnVArray& values, PLUGINID pluginId, TARNID entryId, int index, int count);
    int NbrPublications();

    // Subscriptions.
    bool ConnectSubscriber(Subscription* subscription);
    bool DisConnectSubscriber(Subscription* subscription);
    bool addSubscriptionConnection(Subscription* subscription);
    bool removeSubscriptionConnection(Subscription* subscription);
    void EnableUserNewSubscription(bool enable);

    // Life.
    void Begin();
    void End();
    void UnloadThisPlugin();
    // After wait(): waits until the system thread has also run its thread-local destructors
    // (threadend.h); true when that happened in time or the thread never ran.
    bool waitForThreadEnd(QDeadlineTimer deadline);

    // Plug-in database and alias database.
    bool CreateDatabaseFile(QString databaseName);
    bool IsDatabaseFileActive();
    bool CreateAliasTable(QString tableName, QString databaseFileName);
    AliasDataBase* GetAliasDatabase();
    void DefaultAlias(QString tableName, const QString& name, bool& enabled, QString& alias, QString& kind,
                      QString& userText, int& userNumber);

signals:
    void NotifyValidityPluginsSignal(PLUGINID PluginId, TARNID EntryId, const QString& Name,
                                     const UserDataProperty& property, bool status);
    void NotifyRemoteValidityPluginsSignal(const QString& ip_port, const QString& Name,
                                           const UserDataProperty& property, bool status);
    void signal_InterfaceUnloading(PLUGINID PluginId);
    void signal_setHelpHyperLink(const QString& helpHtml);
    void signal_begin();
    void signal_end();
    void PluginDesiresUnloading(PLUGINID PluginId);

public slots:
    void NotifyValidityPluginsSlot(PLUGINID PluginId, TARNID EntryId, const QString& Name,
                                   const UserDataProperty& property, bool status);
    void NotifyRemoteValidityPluginsSlot(const QString& ip_port, const QString& Name,
                                         const UserDataProperty& property, bool status);

protected:
    void run() override;

private slots:
    void slot_begin();
    void slot_end();
    void slot_SubNameAdded(const QString& subname);

private:
    Q_DISABLE_COPY(PluginInterface)
    Publication* LockForReading(PLUGINID pluginId, TARNID entryId);
    void joinSubscription(Publication* publication, Subscription* subscription);
    void partSubscription(Publication* publication, Subscription* subscription);
    // Parts the subscription from this plug-in's publication of that name, if any.
    void partSubscriptionFrom(const QString& name, Subscription* subscription);
    // Stops and deletes the plug-in database and the alias database at the end of
    // slot_end, in the plug-in's thread (plugininterface_db.cpp).
    void closeDatabases();

    QMutex setupLock;
    TarnDBThread* setupData;
    QMutex aliasLock;
    AliasDataBase* aliasDatabase;
    QMap<QString, Publication*> publicationsByName;
    // Entry identifier to the key of the entry in publicationsByName.
    QMap<TARNID, QString> publicationsById;
    QList<Subscription*> subscriptions;
    // The name each subscription of this plug-in holds registered, withdrawn when it ends,
    // and the registry it is registered in: one started after it does not hold it.
    struct NameRegistration {
        QString name;
        QPointer<QObject> registry;
    };
    QHash<Subscription*, NameRegistration> registeredNames;
    QReadWriteLock mapClassLock;
    QReadWriteLock idLock;
    PLUGINID pluginId;
    DRWLock<QString> instanceName;
    DRWLock<QString> databaseName;
    DRWLock<QString> fileName;
    // Set in the plug-in's thread as its end begins: from then on it hears no more
    // subscription names, also those posted to it before the connection went.
    bool ending = false;
    detail::ThreadEnd threadEnd;
};

} // namespace tarl

#define TarnPluginInterface_iid "TarnPlugin.PluginInterface/1.0"
Q_DECLARE_INTERFACE(tarl::PluginInterface, TarnPluginInterface_iid)
