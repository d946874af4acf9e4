#include "subscriberregistry.h"

#include <QHash>
#include <QMutex>
#include <QThread>
#include <QWaitCondition>

namespace tarl {

QPointer<SubscriberRegistryClass> subcriber_registry;

namespace {
// Guards subcriber_registry: users hold it for reading while they use the registry, StartUp,
// ShutDown and the registry's destructor take it for writing. A writer waits for the users of
// other threads only: a listener that runs directly on Signal_NameAdded is itself inside a use,
// and may shut the registry down or start another one (Qt's lock would wait for itself there).
// The emitting code touches the registry no more after the signal, and Qt lets a slot destroy
// the sender of the signal it runs on.
class RegistryGate {
public:
    void lockForRead()
    {
        const Qt::HANDLE self = QThread::currentThreadId();
        QMutexLocker locker(&mutex);
        while (writer && writer != self)
            changed.wait(&mutex);
        ++readers[self];
    }
    void unlockRead()
    {
        const Qt::HANDLE self = QThread::currentThreadId();
        QMutexLocker locker(&mutex);
        auto it = readers.find(self);
        if (it != readers.end() && --it.value() <= 0)
            readers.erase(it);
        changed.wakeAll();
    }
    void lockForWrite()
    {
        const Qt::HANDLE self = QThread::currentThreadId();
        QMutexLocker locker(&mutex);
        while ((writer && writer != self) || othersRead(self))
            changed.wait(&mutex);
        writer = self;
        ++writerDepth;
    }
    void unlockWrite()
    {
        QMutexLocker locker(&mutex);
        if (--writerDepth == 0)
            writer = nullptr;
        changed.wakeAll();
    }

private:
    bool othersRead(Qt::HANDLE self) const
    {
        return readers.size() > (readers.contains(self) ? 1 : 0);
    }

    QMutex mutex;
    QWaitCondition changed;
    QHash<Qt::HANDLE, int> readers;
    Qt::HANDLE writer = nullptr;
    int writerDepth = 0;
};

RegistryGate& registryLock()
{
    static RegistryGate gate;
    return gate;
}

class WriteUse {
public:
    WriteUse() { registryLock().lockForWrite(); }
    ~WriteUse() { registryLock().unlockWrite(); }
    Q_DISABLE_COPY(WriteUse)
};
} // namespace

SubscriberRegistryClass::SubscriberRegistryClass(QObject* parent)
    : QObject(parent), namesLock(QReadWriteLock::NonRecursive)
{
}

SubscriberRegistryClass::~SubscriberRegistryClass()
{
    // Destroyed by its parent (the stand-alone loader's application) or by ShutDown: either
    // way nobody may find it any more, and ShutDown must not destroy it a second time.
    WriteUse locker;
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
    registryLock().unlockRead();
}

void StartUp(QObject* parent)
{
    auto* registry = new SubscriberRegistryClass(parent);
    WriteUse locker;
    subcriber_registry = registry;
}

void ShutDown()
{
    WriteUse locker;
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
