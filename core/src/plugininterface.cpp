#include "plugininterface.h"

#include "pluginregistry_p.h"
#include "publication.h"
#include "publishingthreaddelivery.h"
#include "subscriberregistry.h"
#include "subscription.h"
#include "tarnplugin.h"
#include "tarntrace.h"

#include <QFileInfo>
#include <QMetaMethod>
#include <QMutex>
#include <QPointer>

#include <limits>

namespace tarl {

namespace {
// How long the destructor waits for a thread that still runs (a plug-in object that was
// never unloaded) before it says so.
constexpr int kDestroyWaitMs = 10000;
// What a plug-in's file name reads until the loader sets it.
constexpr const char kNoFileName[] = "Not Set";
} // namespace

PluginInterface::PluginInterface(QObject* parent)
    : QThread(parent), setupData(nullptr), aliasDatabase(nullptr), mapClassLock(QReadWriteLock::Recursive),
      idLock(QReadWriteLock::Recursive), pluginId(-1), fileName(QLatin1String(kNoFileName))
{
    start(QThread::InheritPriority);
    moveToThread(this);
    RegisterTarnMetaTypes();
    connect(this, &PluginInterface::signal_begin, this, &PluginInterface::slot_begin);
    connect(this, &PluginInterface::signal_end, this, &PluginInterface::slot_end);
}

namespace {
void handBack(const QString& name, const QPointer<QObject>& into);

// Publications a plug-in refused in its directory (a name it already holds) still name it as
// their owner and withdraw their entry from it when they go; the plug-in lets go of them when
// it is destroyed first, as of those it holds. One that was never armed does not withdraw
// its entry, so it may go without a word: the record follows it by a guarded pointer.
QMutex refusedLock;
QHash<PluginInterface*, QHash<TARNID, QPointer<Publication>>>& refusedEntries()
{
    static QHash<PluginInterface*, QHash<TARNID, QPointer<Publication>>> refused;
    return refused;
}
} // namespace

PluginInterface::~PluginInterface()
{
    {
        // A plug-in destroyed without being unloaded must not stay in the table, where every
        // walk of the name service would reach a dead object.
        QWriteLocker locker(&detail::pluginTableLock());
        auto& table = detail::pluginTable();
        const PLUGINID id = GetLocalPluginId();
        if (table.value(id, nullptr) == this) {
            table.remove(id);
            qCWarning(lcTarnCore) << "tarl::PluginInterface::~PluginInterface" << GetLocalPluginName()
                                  << "destroyed while registered; taken out of the plug-in table";
        }
    }
    if (isRunning() && QThread::currentThread() != this) {
        quit();
        if (!wait(kDestroyWaitMs)) {
            qCWarning(lcTarnCore) << "tarl::PluginInterface::~PluginInterface"
                                  << "thread of" << GetLocalPluginName() << "did not stop within"
                                  << kDestroyWaitMs << "ms; waiting for it";
            wait();
        }
    }
    // A program that exits right after deleting the plug-in must not find its thread still ending.
    if (QThread::currentThread() != this)
        threadEnd.wait(QDeadlineTimer(kDestroyWaitMs));
    detail::forgetEventLoop(this);
    {
        // Subscriptions of this plug-in may outlive it (its Qt children go only after this
        // destructor, others whenever their holders let them go): they must not call into
        // it once it is gone, and the names they registered leave with it.
        QList<Subscription*> left;
        QHash<Subscription*, NameRegistration> names;
        // Publications still entered (its Qt children go only after this destructor, others
        // whenever their holders let them go) would withdraw their entries from a directory
        // that no longer exists when they are destroyed.
        QMap<QString, Publication*> entered;
        {
            QWriteLocker locker(&mapClassLock);
            left.swap(subscriptions);
            names.swap(registeredNames);
            entered.swap(publicationsByName);
            publicationsById.clear();
        }
        {
            QMutexLocker locker(&refusedLock);
            const auto refused = refusedEntries().take(this);
            for (const QPointer<Publication>& p : refused) {
                if (p)
                    static_cast<PSAbstract*>(p.data())->parent.set(nullptr);
            }
        }
        for (Subscription* s : qAsConst(left))
            static_cast<PSAbstract*>(s)->parent.set(nullptr);
        for (Publication* p : qAsConst(entered))
            static_cast<PSAbstract*>(p)->parent.set(nullptr);
        for (const NameRegistration& registration : qAsConst(names))
            handBack(registration.name, registration.registry);
    }
    // Unloading closes the databases in slot_end; a plug-in destroyed without that (never
    // unloaded, or its thread ended before slot_end ran) would leave its SQLite connections
    // open until the process ends. Its thread has stopped, so nothing uses them any more.
    closeDatabases();
}

void PluginInterface::run()
{
    threadEnd.arm();
    detail::eventLoopStarts(this);
    QThread::run();
    detail::eventLoopEnded(this);
}

bool PluginInterface::waitForThreadEnd(QDeadlineTimer deadline)
{
    return threadEnd.wait(deadline);
}

void PluginInterface::getRemotePublicationNameInfo(QList<RemoteSper>& list)
{
    QReadLocker locker(&mapClassLock);
    list = QList<RemoteSper>();
}

QString PluginInterface::GetHelpHTMLFile()
{
    const QString name = GetLocalPluginName();
    return name + QLatin1Char('/') + name + QStringLiteral(".html");
}

void PluginInterface::ReleasePlugin() {}

PLUGINID PluginInterface::GetLocalPluginId()
{
    QReadLocker locker(&idLock);
    return pluginId;
}

void PluginInterface::SetLocalPluginId(PLUGINID id)
{
    QWriteLocker locker(&idLock);
    pluginId = id;
}

QString PluginInterface::GetLocalPluginFileName()
{
    return fileName.get();
}

QString PluginInterface::GetLocalPluginName()
{
    return PluginNameFromPath(fileName.get());
}

QString PluginInterface::GetPluginAliasDatabaseName()
{
    const QString file = fileName.get();
    // Without a plug-in file (none set yet, or a folder, "." or ".." named) the name would fall
    // on some other place: the working folder, the folder above it or the root. Empty, the
    // alias database refuses it with a line instead.
    const QString base = QFileInfo(file).fileName();
    if (file == QLatin1String(kNoFileName) || base.isEmpty() || base == QLatin1String(".") ||
        base == QLatin1String(".."))
        return QString();
    QString path = QFileInfo(file).absoluteFilePath();
    // Only the file's own extension goes: ".so" also stands inside folder names (x.so.d,
    // .sonar), and dropping it there would put the alias database in some other folder, or
    // in one that does not exist.
    if (path.endsWith(QLatin1String(PluginSuffix)))
        path.chop(int(qstrlen(PluginSuffix)));
    return path + QStringLiteral(".subcription.alias.db");
}

void PluginInterface::InterfaceUnloading(PLUGINID id)
{
    emit signal_InterfaceUnloading(id);
}

void PluginInterface::StopNotifying(PluginInterface* other)
{
    disconnect(this, &PluginInterface::NotifyValidityPluginsSignal, other,
               &PluginInterface::NotifyValidityPluginsSlot);
    disconnect(this, &PluginInterface::NotifyRemoteValidityPluginsSignal, other,
               &PluginInterface::NotifyRemoteValidityPluginsSlot);
}

QString PluginInterface::RequestLocalPluginDesc()
{
    return QStringLiteral("Unknown");
}

void PluginInterface::RemotePluginLoaded(PluginInterface* other)
{
    connect(this, &PluginInterface::NotifyValidityPluginsSignal, other,
            &PluginInterface::NotifyValidityPluginsSlot);
    connect(this, &PluginInterface::NotifyRemoteValidityPluginsSignal, other,
            &PluginInterface::NotifyRemoteValidityPluginsSlot);
    if (other->GetLocalPluginId() != GetLocalPluginId()) {
        connect(other, &PluginInterface::NotifyValidityPluginsSignal, this,
                &PluginInterface::NotifyValidityPluginsSlot);
        connect(other, &PluginInterface::NotifyRemoteValidityPluginsSignal, this,
                &PluginInterface::NotifyRemoteValidityPluginsSlot);
    }
    QList<Sper> local;
    getPublicationNameInfo(local);
    QList<RemoteSper> remote;
    getRemotePublicationNameInfo(remote);
    if (local.isEmpty() && remote.isEmpty())
        return;
    // The replay runs in the new plug-in's own thread, like every other call-back of it; it
    // is posted before signal_begin, so it still arrives before Load.
    const PLUGINID myId = GetLocalPluginId();
    QMetaObject::invokeMethod(
        other,
        [other, myId, local, remote] {
            for (const Sper& s : local)
                other->UserNewPublication(s.name, myId, s.id, s.property, true);
            for (const RemoteSper& r : remote)
                other->UserRemotePublication(r.ip_port, r.name, r.property, true);
        },
        Qt::QueuedConnection);
}

void PluginInterface::RemotePublicationName(QString ip_port, QString name, UserDataProperty property,
                                            bool status)
{
    emit NotifyRemoteValidityPluginsSignal(ip_port, name, property, status);
}

void PluginInterface::UserNewPublication(QString, PLUGINID, TARNID, UserDataProperty, bool) {}
void PluginInterface::UserRemotePublication(QString, QString, UserDataProperty, bool) {}
void PluginInterface::UserNewSubscription(QString) {}

// ---- publication directory and name service ----

TARNID PluginInterface::AddEntry(QString& name, Publication* publication)
{
    // Entered and announced under the table lock, as one step for a plug-in being registered:
    // it either finds the entry among those replayed to it, or is joined in time to hear the
    // announcement, never both, which would tell it of the publication twice.
    if (publication->getParent() != this) {
        // It withdraws its entry from its own plug-in only; here the entry would outlive it.
        qCWarning(lcTarnCore).noquote() << "tarl::PluginInterface::AddEntry:" << GetPluginInstanceName()
                                        << "does not enter" << name << "- it belongs to another plug-in";
        return -1;
    }
    QWriteLocker tableLocker(&detail::pluginTableLock());
    {
        QWriteLocker locker(&mapClassLock);
        if (publicationsByName.contains(name)) {
            // Nobody can reach the second one: what it is given would be lost without a word.
            qCWarning(lcTarnCore).noquote()
                << "tarl::PluginInterface::AddEntry:" << GetPluginInstanceName()
                << "already holds a publication named" << name << "- the second one stays out of the directory";
            QMutexLocker refusedLocker(&refusedLock);
            auto& refused = refusedEntries()[this];
            for (auto it = refused.begin(); it != refused.end();) {
                if (it->isNull())
                    it = refused.erase(it);
                else
                    ++it;
            }
            refused.insert(publication->getTARNID(), publication);
            return -1;
        }
        if (publicationsById.contains(publication->getTARNID())) {
            // Entered once already, under another name: the second name would outlive the
            // publication, which withdraws only the entry its identifier leads to.
            qCWarning(lcTarnCore).noquote()
                << "tarl::PluginInterface::AddEntry:" << GetPluginInstanceName() << "holds this publication as"
                << publicationsById.value(publication->getTARNID()) << "already; it is not entered as" << name
                << "too";
            return -1;
        }
        publicationsByName.insert(name, publication);
        publicationsById.insert(publication->getTARNID(), name);
    }
    NotifyPluginsPublication(publication, true);
    return publication->getTARNID();
}

void PluginInterface::RemoveEntry(TARNID entryId)
{
    Publication* removed = nullptr;
    {
        // Taken out and announced as one step for a plug-in being registered (see AddEntry):
        // it is either replayed the entry and hears it go, or hears of neither.
        QWriteLocker tableLocker(&detail::pluginTableLock());
        {
            QWriteLocker locker(&mapClassLock);
            auto it = publicationsById.find(entryId);
            if (it != publicationsById.end()) {
                removed = publicationsByName.take(it.value());
                publicationsById.erase(it);
            }
        }
        if (removed)
            NotifyPluginsPublication(removed, false);
    }
    if (!removed) {
        QMutexLocker locker(&refusedLock);
        auto refused = refusedEntries().find(this);
        if (refused != refusedEntries().end() && refused->remove(entryId) && refused->isEmpty())
            refusedEntries().erase(refused);
        return;
    }
    // Out of the maps, nobody can find it any more; wait for those who found it before (they
    // hold its objectLock), with no lock of the directory held.
    removed->lock();
    removed->unlock();
}

void PluginInterface::NotifyPluginsPublication(Publication* publication, bool valid)
{
    QWriteLocker locker(&detail::pluginTableLock());
    emit NotifyValidityPluginsSignal(GetLocalPluginId(), publication->getTARNID(), publication->getName(),
                                     publication->getDataProperty(), valid);
    const auto plugins = detail::pluginTable().values();
    for (PluginInterface* p : plugins)
        p->NotifyPublication(publication, valid);
}

namespace {

// The three links between a publication and a subscription are made by method index, not
// through functors: Qt 5.15 loses the slot object of a functor connection whose receiver is
// disconnected in one thread while the sender emits queued in another, and subscriptions come
// and go while their publications update. An index connection allocates no slot object.
struct Link {
    const QMetaObject* senderMeta;
    int signal;
    const QMetaObject* receiverMeta;
    int method;
    bool fromPublication;
};

int methodIndex(const QMetaObject& meta, const char* name)
{
    for (int i = meta.methodOffset(); i < meta.methodCount(); ++i) {
        if (meta.method(i).name() == name)
            return i;
    }
    qFatal("tarl: no method %s in %s", name, meta.className());
    return -1;
}

const Link* links()
{
    static const Link all[] = {
        {&Publication::staticMetaObject,
         methodIndex(Publication::staticMetaObject, "NotifyUpdatePluginsSignal"),
         &SubscriberAbstract::staticMetaObject,
         methodIndex(SubscriberAbstract::staticMetaObject, "NotifyUpdatePluginsSlot"), true},
        {&SubscriberAbstract::staticMetaObject,
         methodIndex(SubscriberAbstract::staticMetaObject, "NotifyRequestUpdatePluginsSignal"),
         &Publication::staticMetaObject,
         methodIndex(Publication::staticMetaObject, "NotifyRequestUpdatePluginsSlot"), false},
        {&Publication::staticMetaObject,
         methodIndex(Publication::staticMetaObject, "SignalPublisherConnectsInitialUpdate"),
         &SubscriberAbstract::staticMetaObject,
         methodIndex(SubscriberAbstract::staticMetaObject, "SlotPublisherConnectsInitialUpdate"), true},
    };
    return all;
}
constexpr int kLinkCount = 3;

// Joins both directions; a link that exists already is kept as it is (and counts as refused).
bool linkSubscription(Publication* publication, Subscription* subscription)
{
    const int unique = Qt::AutoConnection | Qt::UniqueConnection;
    const bool direct = PublishingThreadDelivery::IsEnabled(subscription);
    bool ok = true;
    for (int i = 0; i < kLinkCount; ++i) {
        const Link& l = links()[i];
        QObject* sender = l.fromPublication ? static_cast<QObject*>(publication) : subscription;
        QObject* receiver = l.fromPublication ? static_cast<QObject*>(subscription) : publication;
        if (direct && l.fromPublication) {
            // Both the updates and the description, in the publishing thread.
            if (i == 0 && !PublishingThreadDelivery::Link(publication, subscription))
                ok = false;
            continue;
        }
        if (!QMetaObject::connect(sender, l.signal, receiver, l.method, unique))
            ok = false;
    }
    return ok;
}

void unlinkSubscription(Publication* publication, Subscription* subscription)
{
    const bool direct = PublishingThreadDelivery::IsEnabled(subscription);
    for (int i = 0; i < kLinkCount; ++i) {
        const Link& l = links()[i];
        QObject* sender = l.fromPublication ? static_cast<QObject*>(publication) : subscription;
        QObject* receiver = l.fromPublication ? static_cast<QObject*>(subscription) : publication;
        if (direct && l.fromPublication) {
            if (i == 0)
                PublishingThreadDelivery::Unlink(publication, subscription);
            continue;
        }
        QMetaObject::disconnect(sender, l.signal, receiver, l.method);
    }
}

} // namespace

void PluginInterface::joinSubscription(Publication* publication, Subscription* subscription)
{
    // Unique: a subscription that subscribes while its publication is being announced is
    // joined by both paths and must still receive every update once.
    linkSubscription(publication, subscription);
    subscription->takeAgainFrom(publication->getTARNID());
}

void PluginInterface::partSubscription(Publication* publication, Subscription* subscription)
{
    unlinkSubscription(publication, subscription);
}

void PluginInterface::NotifyPublication(Publication* publication, bool valid)
{
    QReadLocker locker(&mapClassLock);
    const QList<Subscription*> waiting = subscriptions;
    const QString name = publication->getName();
    for (Subscription* s : waiting) {
        if (s->getName() == name) {
            if (valid) {
                joinSubscription(publication, s);
            }
            else {
                partSubscription(publication, s);
                // Its going away may never reach the subscriber (parted before it is sent): the
                // description it gave is dropped here, so that one joined for every reload of a
                // publisher does not pile up.
                s->describeByOneThatStays(publication->getTARNID());
            }
            continue;
        }
        // Given another name since it subscribed, a subscription stays with the publication it
        // was joined to, but not past its going: left joined, it would take whatever that
        // publication sends later under any name.
        if (!valid) {
            const auto registered = registeredNames.constFind(s);
            if (registered != registeredNames.cend() && registered->name == name)
                partSubscription(publication, s);
        }
    }
}

bool PluginInterface::getPublicationInfo(int position, PLUGINID& outPluginId, TARNID& entryId, QString& name,
                                         UserDataProperty& property)
{
    if (position < 0)
        return false;
    QReadLocker locker(&mapClassLock);
    if (position >= publicationsByName.size())
        return false;
    auto it = publicationsByName.cbegin() + position;
    outPluginId = GetLocalPluginId();
    name = it.key();
    Publication* p = it.value();
    p->lock();
    entryId = p->getTARNID();
    property = p->getDataProperty();
    p->unlock();
    return true;
}

bool PluginInterface::getPublicationInfo(const QString& name, PLUGINID& outPluginId, TARNID& entryId,
                                         UserDataProperty& property)
{
    qCDebug(lcTarnCore) << "PluginInterface::"
                        << "tarl::PluginInterface::getPublicationInfo" << name << NbrPublications();
    QReadLocker locker(&mapClassLock);
    Publication* p = publicationsByName.value(name, nullptr);
    if (!p)
        return false;
    outPluginId = GetLocalPluginId();
    p->lock();
    entryId = p->getTARNID();
    property = p->getDataProperty();
    p->unlock();
    return true;
}

void PluginInterface::getPublicationNameInfo(QList<Sper>& list)
{
    QReadLocker locker(&mapClassLock);
    for (Publication* p : qAsConst(publicationsByName)) {
        p->lock();
        Sper s;
        s.name = p->getName();
        s.id = p->getTARNID();
        s.property = p->getDataProperty();
        p->unlock();
        list.append(s);
    }
}

void PluginInterface::getAllPublicationNameInfo(QList<Sper>& list)
{
    QWriteLocker locker(&detail::pluginTableLock());
    const auto plugins = detail::pluginTable().values();
    for (PluginInterface* p : plugins)
        p->getPublicationNameInfo(list);
}

TARNID PluginInterface::entryIdOf(const QString& name)
{
    QReadLocker locker(&mapClassLock);
    const Publication* p = publicationsByName.value(name, nullptr);
    return p ? p->getTARNID() : -1;
}

bool PluginInterface::isPublishedAnywhere(const QString& name)
{
    QWriteLocker locker(&detail::pluginTableLock());
    for (PluginInterface* p : qAsConst(detail::pluginTable())) {
        QReadLocker names(&p->mapClassLock);
        if (p->publicationsByName.contains(name))
            return true;
    }
    return false;
}

Publication* PluginInterface::getAndLockPublication(TARNID entryId)
{
    QReadLocker locker(&mapClassLock);
    auto it = publicationsById.constFind(entryId);
    if (it == publicationsById.constEnd())
        return nullptr;
    Publication* p = publicationsByName.value(it.value(), nullptr);
    if (p)
        p->lock();
    return p;
}

Publication* PluginInterface::LockForReading(PLUGINID id, TARNID entryId)
{
    QWriteLocker locker(&detail::pluginTableLock());
    PluginInterface* plugin = detail::pluginTable().value(id, nullptr);
    return plugin ? plugin->getAndLockPublication(entryId) : nullptr;
}

bool PluginInterface::RequestData(TarnVArray& values, PLUGINID id, TARNID entryId, int index, int count)
{
    Publication* p = LockForReading(id, entryId);
    if (!p)
        return false;
    p->RequestData(values, index, count);
    p->unlock();
    return true;
}

int PluginInterface::NbrPublications()
{
    QReadLocker locker(&mapClassLock);
    return publicationsByName.size();
}

// ---- subscriptions ----

bool PluginInterface::ConnectSubscriber(Subscription* subscription)
{
    // Before any core lock: a notification in the publishing thread holds the gate while the
    // subscriber's code calls into the name service.
    PublishingThreadDelivery::JoinHold gate(subscription);
    UserDataProperty property;
    TARNID entryId = -1;
    {
        QWriteLocker locker(&mapClassLock);
        Publication* p = publicationsByName.value(subscription->getName(), nullptr);
        if (!p)
            return false;
        p->lock();
        // Made idempotent by parting first, so that Qt refuses a connection only for a real fault.
        partSubscription(p, subscription);
        if (!linkSubscription(p, subscription))
            qCDebug(lcTarnCore) << "Could not Connect Publication to Subscriber " << __LINE__
                                << "src\\plugininterface";
        subscription->takeAgainFrom(p->getTARNID());
        property = p->getDataProperty();
        entryId = p->getTARNID();
        p->unlock();
    }
    // What the subscriber missed is handed over with neither this directory nor the publication
    // held: its code may call into the name service as at any other time (read the publication
    // by these identifiers, publish or withdraw its own), which takes this directory for
    // reading, and a thread that held it for writing would wait for itself. The connections are
    // made already, so whatever the publication sends from now on follows what is handed over.
    const PLUGINID myId = GetLocalPluginId();
    subscription->UserInitialUpdate(myId, entryId, property);
    const int index = subscription->getIndex();
    const int count = subscription->getCount();
    // A window that begins before the first element holds none of the values: handed over at
    // its index, the empty initial update would read as the publication going away (index -1).
    // Its first update in range then comes as the first after joining.
    if (index < 0)
        return true;
    TarnVArray values;
    QVariant lastUpdater;
    // Read after the description was handed over, so that what the subscriber asked for then
    // is among the values; a publication gone or renamed meanwhile has its going away on the
    // way instead.
    Publication* p = getAndLockPublication(entryId);
    if (!p)
        return true;
    if (p->getName() != subscription->getName()) {
        p->unlock(); // renamed meanwhile: no longer the publication subscribed to
        return true;
    }
    // A count of 0 asks for everything from the index on, as it does for later updates; the
    // store reads that only for index 0, so a window that starts further in asks for the rest.
    const int readCount = (count == 0 && index > 0) ? std::numeric_limits<int>::max() : count;
    p->RequestData(values, index, readCount);
    lastUpdater = p->RequestLastUpdater();
    p->handOver(
        [&] { subscription->NotifyUpdatePluginsSlot(myId, entryId, values, index, count, lastUpdater); });
    return true;
}

void PluginInterface::partSubscriptionFrom(const QString& name, Subscription* subscription)
{
    QWriteLocker locker(&mapClassLock);
    if (Publication* p = publicationsByName.value(name, nullptr)) {
        p->lock();
        partSubscription(p, subscription);
        // What it sent before is no longer for this subscription, but may still be on its way.
        subscription->turnAwayFrom(p->getTARNID());
        p->unlock();
    }
}

bool PluginInterface::DisConnectSubscriber(Subscription* subscription)
{
    QWriteLocker locker(&mapClassLock);
    if (Publication* p = publicationsByName.value(subscription->getName(), nullptr)) {
        p->lock();
        partSubscription(p, subscription);
        p->unlock();
    }
    return true;
}

namespace {
// Registers the name and answers the registry it went into, none without one.
QPointer<QObject> registerName(const QString& name)
{
    RegistryUse use;
    SubscriberRegistryClass* registry = use.registry();
    if (!registry)
        return nullptr;
    // Taken before the name is announced: a listener may shut the registry down meanwhile.
    QPointer<QObject> into = registry;
    registry->addSubscription(name);
    return into;
}

// Hands a registration back to the registry it was made in; a registry shut down since, or
// started in its place, does not hold it.
void handBack(const QString& name, const QPointer<QObject>& into)
{
    RegistryUse use;
    SubscriberRegistryClass* registry = use.registry();
    if (registry && into && into.data() == registry)
        registry->removeSubscription(name);
}
} // namespace

bool PluginInterface::addSubscriptionConnection(Subscription* subscription)
{
    const QString name = subscription->getName();
    NameRegistration previous;
    bool registeredBefore = false;
    {
        QWriteLocker locker(&mapClassLock);
        const auto it = registeredNames.find(subscription);
        registeredBefore = it != registeredNames.end();
        if (registeredBefore) {
            previous = it.value();
            it.value() = NameRegistration{name, nullptr};
        }
        else {
            // Listed once however often it asks (a plug-in may subscribe again on every
            // reconnection of its device): each entry is looked at whenever a publication comes
            // or goes, and the list would grow for the life of the plug-in. The list and the
            // registrations are kept together, so a registered subscription is listed already.
            subscriptions.append(subscription);
            registeredNames.insert(subscription, NameRegistration{name, nullptr});
        }
    }
    bool found = false;
    {
        // Taken before the plug-in table and held across every ConnectSubscriber, so that a
        // subscriber that takes its updates in the publishing thread gets the values in force
        // before any update made meanwhile.
        PublishingThreadDelivery::JoinHold gate(subscription);
        QWriteLocker locker(&detail::pluginTableLock());
        const auto plugins = detail::pluginTable().values();
        // Subscribed before under another name (renamed since): the publication of that name
        // is no longer the one asked for, and its values must not arrive under this name.
        if (registeredBefore && previous.name != name) {
            for (PluginInterface* p : plugins)
                p->partSubscriptionFrom(previous.name, subscription);
        }
        for (PluginInterface* p : plugins)
            found = p->ConnectSubscriber(subscription) || found;
    }
    // A subscription holds one registration of the name it subscribed last: subscribing again
    // announces the name again and hands the earlier registration back.
    const QPointer<QObject> into = registerName(name);
    bool kept = false;
    {
        QWriteLocker locker(&mapClassLock);
        const auto it = registeredNames.find(subscription);
        kept = it != registeredNames.end() && it.value().name == name && !it.value().registry;
        if (kept)
            it.value().registry = into;
    }
    if (!kept)
        handBack(name, into); // withdrawn meanwhile
    if (registeredBefore)
        handBack(previous.name, previous.registry);
    return found;
}

bool PluginInterface::removeSubscriptionConnection(Subscription* subscription)
{
    NameRegistration registration;
    bool registered = false;
    {
        QWriteLocker locker(&mapClassLock);
        subscriptions.removeAll(subscription);
        const auto it = registeredNames.find(subscription);
        registered = it != registeredNames.end();
        if (registered) {
            registration = it.value();
            registeredNames.erase(it);
        }
    }
    if (registered)
        handBack(registration.name, registration.registry);
    return true;
}

void PluginInterface::EnableUserNewSubscription(bool enable)
{
    QList<QString> names;
    {
        RegistryUse use;
        SubscriberRegistryClass* registry = use.registry();
        if (!registry)
            return;
        if (!enable) {
            disconnect(registry, &SubscriberRegistryClass::Signal_NameAdded, this,
                       &PluginInterface::slot_SubNameAdded);
            return;
        }
        connect(registry, &SubscriberRegistryClass::Signal_NameAdded, this,
                &PluginInterface::slot_SubNameAdded, Qt::UniqueConnection);
        names = registry->getNames();
    }
    for (const QString& name : qAsConst(names))
        UserNewSubscription(name);
}

void PluginInterface::slot_SubNameAdded(const QString& subname)
{
    if (!ending)
        UserNewSubscription(subname);
}

// ---- life ----

void PluginInterface::Begin()
{
    emit signal_begin();
}

void PluginInterface::End()
{
    // Collected under the directory lock, announced after it: a receiver connected directly
    // in this thread may query the directory, which takes the table lock first.
    QList<Sper> withdrawn;
    getPublicationNameInfo(withdrawn);
    const PLUGINID myId = GetLocalPluginId();
    for (const Sper& s : qAsConst(withdrawn))
        emit NotifyValidityPluginsSignal(myId, s.id, s.name, s.property, false);
    {
        // Like the others' announcements, new subscription names no longer reach a plug-in that
        // goes: posted to it from now on, they would run after its Unload. Those posted before
        // still run before it.
        RegistryUse use;
        if (SubscriberRegistryClass* registry = use.registry())
            disconnect(registry, &SubscriberRegistryClass::Signal_NameAdded, this,
                       &PluginInterface::slot_SubNameAdded);
    }
    ReleasePlugin();
    emit signal_end();
}

void PluginInterface::UnloadThisPlugin()
{
    emit PluginDesiresUnloading(GetLocalPluginId());
}

void PluginInterface::NotifyValidityPluginsSlot(PLUGINID id, TARNID entryId, const QString& name,
                                                const UserDataProperty& property, bool status)
{
    UserNewPublication(name, id, entryId, property, status);
}

void PluginInterface::NotifyRemoteValidityPluginsSlot(const QString& ip_port, const QString& name,
                                                      const UserDataProperty& property, bool status)
{
    UserRemotePublication(ip_port, name, property, status);
}

void PluginInterface::slot_begin()
{
    Load();
}

void PluginInterface::slot_end()
{
    // End let go of the names already; a Load that still ran then (unloaded right after
    // loading) may have asked for them again since, and Unload is the end of hearing them.
    ending = true;
    {
        RegistryUse use;
        if (SubscriberRegistryClass* registry = use.registry())
            disconnect(registry, &SubscriberRegistryClass::Signal_NameAdded, this,
                       &PluginInterface::slot_SubNameAdded);
    }
    QList<RemoteSper> remote;
    getRemotePublicationNameInfo(remote);
    for (const RemoteSper& r : qAsConst(remote))
        RemotePublicationName(r.ip_port, r.name, r.property, false);
    Unload();
    closeDatabases();
}

} // namespace tarl
