#pragma once

// The process-wide registry of the names of the subscriptions that asked to be connected,
// from StartUp to ShutDown. A name is held as long as anything registered it: every
// registration counts once, and the name goes when its last registration is withdrawn (its
// last subscription ended), so clients that come and go with new names do not grow it.

#include "tarncore_global.h"

#include <QList>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QReadWriteLock>
#include <QString>

namespace tarl {

class TARNCORE_EXPORT SubscriberRegistryClass : public QObject {
    Q_OBJECT
public:
    explicit SubscriberRegistryClass(QObject* parent = nullptr);
    ~SubscriberRegistryClass() override;

    void addSubscription(const QString& name);
    // Withdraws one registration of the name; the name goes with its last one. A name that
    // is not registered is left alone.
    void removeSubscription(const QString& name);
    bool contains(const QString& name);
    QList<QString> getNames();

signals:
    void Signal_NameAdded(const QString& subName);

private:
    QReadWriteLock namesLock;
    // Each name with the number of its registrations not withdrawn yet (at least 1).
    QMap<QString, int> names;
};

// The registry; null before StartUp and after ShutDown. Read it only through the functions
// below (or under RegistryUse): it may be destroyed by its parent in another thread.
extern TARNCORE_EXPORT QPointer<SubscriberRegistryClass> subcriber_registry;

// Holds the registry alive while in scope; registry() is null when there is none.
// Re-entrant, so a slot directly connected to Signal_NameAdded may use the free functions.
class TARNCORE_EXPORT RegistryUse {
public:
    RegistryUse();
    ~RegistryUse();
    SubscriberRegistryClass* registry() const { return current; }

private:
    Q_DISABLE_COPY(RegistryUse)
    SubscriberRegistryClass* current;
};

TARNCORE_EXPORT void StartUp(QObject* parent);
TARNCORE_EXPORT void ShutDown();
TARNCORE_EXPORT void RegisterSubscription(const QString& name);
TARNCORE_EXPORT void UnregisterSubscription(const QString& name);
TARNCORE_EXPORT bool IsSubscriptionRegistered(const QString& name);
TARNCORE_EXPORT QList<QString> GetLocalTarnSubscriptionNames();

} // namespace tarl
