#include "publishingthreaddelivery.h"

#include "publication.h"
#include "subscriberabstract.h"

#include <QHash>
#include <QMutex>

#include <memory>

namespace tarl {

namespace {

struct Entry {
    // Held by a notification; the target is cleared when the subscriber goes, so that a
    // notification already under way when its link is broken finds nobody.
    QMutex gate;
    SubscriberAbstract* target = nullptr;
    QHash<Publication*, QMetaObject::Connection> links;
};

// The subscribers that take updates in the publishing thread. A leaf: nothing else is locked
// while it is held but Qt's own connection locks.
QMutex& tableLock()
{
    static QMutex lock;
    return lock;
}

QHash<SubscriberAbstract*, std::shared_ptr<Entry>>& table()
{
    static QHash<SubscriberAbstract*, std::shared_ptr<Entry>> entries;
    return entries;
}

} // namespace

void PublishingThreadDelivery::Enable(SubscriberAbstract* subscriber)
{
    QMutexLocker locker(&tableLock());
    std::shared_ptr<Entry>& entry = table()[subscriber];
    if (!entry) {
        entry = std::make_shared<Entry>();
        entry->target = subscriber;
    }
}

void PublishingThreadDelivery::Disable(SubscriberAbstract* subscriber)
{
    std::shared_ptr<Entry> entry;
    {
        QMutexLocker locker(&tableLock());
        entry = table().take(subscriber);
        if (!entry)
            return;
        for (const QMetaObject::Connection& c : qAsConst(entry->links))
            QObject::disconnect(c);
        entry->links.clear();
    }
    QMutexLocker gate(&entry->gate);
    entry->target = nullptr;
}

bool PublishingThreadDelivery::IsEnabled(SubscriberAbstract* subscriber)
{
    QMutexLocker locker(&tableLock());
    return table().contains(subscriber);
}

bool PublishingThreadDelivery::Link(Publication* publication, SubscriberAbstract* subscriber)
{
    QMutexLocker locker(&tableLock());
    const std::shared_ptr<Entry> entry = table().value(subscriber);
    if (!entry)
        return false;
    // A link whose publication went is no link: another publication may have its address now.
    auto found = entry->links.constFind(publication);
    if (found != entry->links.constEnd() && bool(found.value()))
        return false;
    // A functor connection: Qt keeps the functor alive while it runs, so the subscriber may go in
    // its own thread meanwhile; the gate then turns the notification away.
    const QMetaObject::Connection c = QObject::connect(
        publication, &Publication::NotifyUpdatePluginsSignal, subscriber,
        [entry, publication](PLUGINID pluginId, TARNID entryId, const TarnVArray& values, int at, int n,
                             const QVariant& userData) {
            publication->lock();
            {
                QMutexLocker held(&entry->gate);
                if (entry->target)
                    entry->target->NotifyUpdatePluginsSlot(pluginId, entryId, values, at, n, userData);
            }
            publication->unlock();
        },
        Qt::DirectConnection);
    if (!c)
        return false;
    entry->links.insert(publication, c);
    return true;
}

void PublishingThreadDelivery::Unlink(Publication* publication, SubscriberAbstract* subscriber)
{
    QMutexLocker locker(&tableLock());
    const std::shared_ptr<Entry> entry = table().value(subscriber);
    if (!entry)
        return;
    auto it = entry->links.find(publication);
    if (it == entry->links.end())
        return;
    QObject::disconnect(it.value());
    entry->links.erase(it);
}

} // namespace tarl
