#include "publishingthreaddelivery.h"

#include "publication.h"
#include "subscriberabstract.h"

#include <QAtomicPointer>
#include <QHash>
#include <QList>
#include <QMutex>
#include <QThread>

namespace tarl {

namespace detail {

// A notification that arose in the thread holding the gate, delivered when that thread lets go.
struct KeptNotice {
    bool description;
    PLUGINID pluginId;
    TARNID entryId;
    TarnVArray values;
    int index;
    int count;
    QVariant userData;
    UserDataProperty property;
};

struct DeliveryLinks {
    QMetaObject::Connection updates;
    QMetaObject::Connection description;
};

struct DeliveryEntry {
    QMutex gate;
    // The thread that holds the gate. Only that thread stores its own id here, so a stale value
    // read by another thread is never mistaken for its own.
    QAtomicPointer<void> holder;
    // Under the gate. Cleared when the subscriber goes, so that a notification already under way
    // when its link is broken finds nobody.
    SubscriberAbstract* target = nullptr;
    // Under the gate.
    QList<KeptNotice> kept;
    // Under tableLock.
    QHash<Publication*, DeliveryLinks> links;
};

} // namespace detail

namespace {

using detail::DeliveryEntry;
using detail::KeptNotice;

// The subscribers that take updates in the publishing thread. A leaf: nothing else is locked
// while it is held but Qt's own connection locks.
QMutex& tableLock()
{
    static QMutex lock;
    return lock;
}

QHash<SubscriberAbstract*, std::shared_ptr<DeliveryEntry>>& table()
{
    static QHash<SubscriberAbstract*, std::shared_ptr<DeliveryEntry>> entries;
    return entries;
}

std::shared_ptr<DeliveryEntry> entryOf(SubscriberAbstract* subscriber)
{
    QMutexLocker locker(&tableLock());
    return table().value(subscriber);
}

bool heldHere(const DeliveryEntry& entry)
{
    return entry.holder.loadRelaxed() == QThread::currentThreadId();
}

void take(DeliveryEntry& entry)
{
    entry.gate.lock();
    entry.holder.storeRelaxed(QThread::currentThreadId());
}

void run(DeliveryEntry& entry, const KeptNotice& n)
{
    if (!entry.target)
        return;
    if (n.description)
        entry.target->SlotPublisherConnectsInitialUpdate(n.pluginId, n.entryId, n.property);
    else
        entry.target->NotifyUpdatePluginsSlot(n.pluginId, n.entryId, n.values, n.index, n.count, n.userData);
}

// What was kept meanwhile goes out first, still behind the gate: nothing from another thread
// can come between.
void release(DeliveryEntry& entry)
{
    while (!entry.kept.isEmpty()) {
        const KeptNotice next = entry.kept.takeFirst();
        run(entry, next);
    }
    entry.holder.storeRelaxed(nullptr);
    entry.gate.unlock();
}

void deliverUpdate(DeliveryEntry& entry, PLUGINID pluginId, TARNID entryId, const TarnVArray& values, int at,
                   int n, const QVariant& userData)
{
    if (heldHere(entry)) {
        entry.kept.append(KeptNotice{false, pluginId, entryId, values, at, n, userData, UserDataProperty()});
        return;
    }
    take(entry);
    if (entry.target)
        entry.target->NotifyUpdatePluginsSlot(pluginId, entryId, values, at, n, userData);
    release(entry);
}

void deliverDescription(DeliveryEntry& entry, PLUGINID pluginId, TARNID entryId,
                        const UserDataProperty& property)
{
    if (heldHere(entry)) {
        entry.kept.append(KeptNotice{true, pluginId, entryId, TarnVArray(), 0, 0, QVariant(), property});
        return;
    }
    take(entry);
    if (entry.target)
        entry.target->SlotPublisherConnectsInitialUpdate(pluginId, entryId, property);
    release(entry);
}

} // namespace

void PublishingThreadDelivery::Enable(SubscriberAbstract* subscriber)
{
    QMutexLocker locker(&tableLock());
    std::shared_ptr<DeliveryEntry>& entry = table()[subscriber];
    if (!entry) {
        entry = std::make_shared<DeliveryEntry>();
        entry->target = subscriber;
    }
}

void PublishingThreadDelivery::Disable(SubscriberAbstract* subscriber)
{
    std::shared_ptr<DeliveryEntry> entry;
    {
        QMutexLocker locker(&tableLock());
        entry = table().take(subscriber);
        if (!entry)
            return;
        for (const detail::DeliveryLinks& l : qAsConst(entry->links)) {
            QObject::disconnect(l.updates);
            QObject::disconnect(l.description);
        }
        entry->links.clear();
    }
    if (heldHere(*entry)) {
        // From the subscriber's own code: this thread is the notification under way, and those
        // waiting at the gate will find nobody.
        entry->target = nullptr;
        entry->kept.clear();
        return;
    }
    take(*entry);
    entry->target = nullptr;
    release(*entry);
}

bool PublishingThreadDelivery::IsEnabled(SubscriberAbstract* subscriber)
{
    QMutexLocker locker(&tableLock());
    return table().contains(subscriber);
}

bool PublishingThreadDelivery::Link(Publication* publication, SubscriberAbstract* subscriber)
{
    QMutexLocker locker(&tableLock());
    const std::shared_ptr<DeliveryEntry> entry = table().value(subscriber);
    if (!entry)
        return false;
    // A link whose publication went is no link: another publication may have its address now.
    auto found = entry->links.constFind(publication);
    if (found != entry->links.constEnd() && bool(found.value().updates))
        return false;
    // Functor connections: Qt keeps the functor alive while it runs, so the subscriber may go in
    // its own thread meanwhile; the gate then turns the notification away.
    detail::DeliveryLinks l;
    l.updates = QObject::connect(
        publication, &Publication::NotifyUpdatePluginsSignal, subscriber,
        [entry](PLUGINID pluginId, TARNID entryId, const TarnVArray& values, int at, int n,
                const QVariant& userData) {
            deliverUpdate(*entry, pluginId, entryId, values, at, n, userData);
        },
        Qt::DirectConnection);
    l.description = QObject::connect(
        publication, &Publication::SignalPublisherConnectsInitialUpdate, subscriber,
        [entry](PLUGINID pluginId, TARNID entryId, const UserDataProperty& property) {
            deliverDescription(*entry, pluginId, entryId, property);
        },
        Qt::DirectConnection);
    if (!l.updates || !l.description) {
        QObject::disconnect(l.updates);
        QObject::disconnect(l.description);
        return false;
    }
    entry->links.insert(publication, l);
    return true;
}

void PublishingThreadDelivery::Unlink(Publication* publication, SubscriberAbstract* subscriber)
{
    QMutexLocker locker(&tableLock());
    const std::shared_ptr<DeliveryEntry> entry = table().value(subscriber);
    if (!entry)
        return;
    auto it = entry->links.find(publication);
    if (it == entry->links.end())
        return;
    QObject::disconnect(it.value().updates);
    QObject::disconnect(it.value().description);
    entry->links.erase(it);
}

PublishingThreadDelivery::JoinHold::JoinHold(SubscriberAbstract* subscriber)
{
    std::shared_ptr<DeliveryEntry> found = entryOf(subscriber);
    if (!found || heldHere(*found))
        return;
    entry = std::move(found);
    take(*entry);
    taken = true;
}

PublishingThreadDelivery::JoinHold::~JoinHold()
{
    if (taken)
        release(*entry);
}

} // namespace tarl
