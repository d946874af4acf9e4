#include "subscriberregistry.h"

namespace tarl {

QPointer<SubscriberRegistryClass> subcriber_registry;

namespace {
// Guards subcriber_registry: users hold it for reading while they use the registry,
// StartUp, ShutDown and the registry's destructor take it for writing.
QReadWriteLock& registryLock()
{
    static QReadWriteLock lock(QReadWriteLock::Recursive);
    return lock;
}
} // namespace

SubscriberRegistryClass::SubscriberRegistryClass(QObject* parent)
    : QObject(parent), namesLock(QReadWriteLock::NonRecursive)
{
}

SubscriberRegistryClass::~SubscriberRegistryClass()
{
    // Destroyed by its parent (the stand-alone loader's application) or by ShutDown: either
    // way nobody may find it any more, and ShutDown must not destroy it a second time.
    QWriteLocker locker(&registryLock());
    if (subcriber_registry.data() == this)
        subcriber_registry.clear();
}

void SubscriberRegistryClass::addSubscription(const QString& name)
{
    {
        QWriteLocker locker(&namesLock);
        ++names[name];
    }
    emit Signal_NameAdded(name);
}

void SubscriberRegistryClass::removeSubscription(const QString& name)
{
    QWriteLocker locker(&namesLock);
    const auto it = names.find(name);
    if (it == names.end())
        return;
    if (--it.value() <= 0)
        names.erase(it);
}

bool SubscriberRegistryClass::contains(const QString& name)
{
    QWriteLocker locker(&namesLock);
    return names.contains(name);
}

QList<QString> SubscriberRegistryClass::getNames()
{
    QWriteLocker locker(&namesLock);
    return names.keys();
}

RegistryUse::RegistryUse()
{
    registryLock().lockForRead();
    current = subcriber_registry.data();
}

RegistryUse::~RegistryUse()
{
    registryLock().unlock();
}

void StartUp(QObject* parent)
{
    auto* registry = new SubscriberRegistryClass(parent);
    QWriteLocker locker(&registryLock());
    subcriber_registry = registry;
}

void ShutDown()
{
    QWriteLocker locker(&registryLock());
    SubscriberRegistryClass* registry = subcriber_registry.data();
    subcriber_registry.clear();
    delete registry;
}

void RegisterSubscription(const QString& name)
{
    RegistryUse use;
    if (use.registry())
        use.registry()->addSubscription(name);
}

void UnregisterSubscription(const QString& name)
{
    RegistryUse use;
    if (use.registry())
        use.registry()->removeSubscription(name);
}

bool IsSubscriptionRegistered(const QString& name)
{
    RegistryUse use;
    return use.registry() && use.registry()->contains(name);
}

QList<QString> GetLocalTarnSubscriptionNames()
{
    RegistryUse use;
    return use.registry() ? use.registry()->getNames() : QList<QString>();
}

} // namespace tarl
