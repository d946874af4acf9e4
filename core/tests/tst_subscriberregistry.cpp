/*
 * Checks the registry of subscription names through its free functions, without plug-ins or
 * threads. StartUp puts a registry in force as a child of the given object, registering and
 * withdrawing count each name in it, and ShutDown takes it out of force. The cases share the
 * global subcriber_registry, and the first expects it to be null, so each one that starts a
 * registry must leave none in force.
 */
#include "subscriberregistry.h"

#include <QtTest>

using namespace tarl;

class TestSubscriberRegistry : public QObject {
    Q_OBJECT
private slots:
    void withoutRegistryEverythingIsDropped()
    {
        QVERIFY(subcriber_registry.isNull());
        RegisterSubscription("x.a");
        QVERIFY(!IsSubscriptionRegistered("x.a"));
        QVERIFY(GetLocalTarnSubscriptionNames().isEmpty());
        ShutDown(); // harmless without a registry
    }

    void namesAreKeptOnceInCodePointOrder()
    {
        QObject parent;
        StartUp(&parent);
        QVERIFY(!subcriber_registry.isNull());
        QSignalSpy added(subcriber_registry.data(), &SubscriberRegistryClass::Signal_NameAdded);
        RegisterSubscription("x.b");
        RegisterSubscription("x.A");
        RegisterSubscription("x.a");
        RegisterSubscription("x.b");
        // The signal follows registrations, not new names: the second "x.b" is announced too,
        // giving 4 signals for 3 names.
        QCOMPARE(added.count(), 4);
        QCOMPARE(GetLocalTarnSubscriptionNames(), QList<QString>({"x.A", "x.a", "x.b"}));
        QVERIFY(IsSubscriptionRegistered("x.A"));
        QVERIFY(!IsSubscriptionRegistered("x.B"));
        ShutDown();
        QVERIFY(subcriber_registry.isNull());
        QVERIFY(!IsSubscriptionRegistered("x.A"));
        QVERIFY(GetLocalTarnSubscriptionNames().isEmpty());
    }

    void aNameGoesWithItsLastRegistration()
    {
        QObject parent;
        StartUp(&parent);
        RegisterSubscription("x.a");
        RegisterSubscription("x.a");
        RegisterSubscription("x.b");
        UnregisterSubscription("x.a");
        QCOMPARE(GetLocalTarnSubscriptionNames(), QList<QString>({"x.a", "x.b"}));
        UnregisterSubscription("x.a");
        QCOMPARE(GetLocalTarnSubscriptionNames(), QList<QString>({"x.b"}));
        // Withdrawing a name that is not registered changes nothing, also later.
        UnregisterSubscription("x.a");
        UnregisterSubscription("x.c");
        // Had the extra withdrawal left a count of -1, this registration would only bring it to 0
        // and the name would be missing below.
        RegisterSubscription("x.a");
        QCOMPARE(GetLocalTarnSubscriptionNames(), QList<QString>({"x.a", "x.b"}));
        ShutDown();
        UnregisterSubscription("x.b"); // harmless without a registry
    }

    void registryDestroyedByItsParentIsNotDestroyedAgain()
    {
        {
            QObject parent;
            StartUp(&parent);
            RegisterSubscription("gone");
        }
        // QObject deletes its children, so the global pointer must clear itself; otherwise
        // ShutDown below would work on a dead object.
        QVERIFY(subcriber_registry.isNull());
        QVERIFY(!IsSubscriptionRegistered("gone"));
        ShutDown();
    }

    void secondStartUpReplacesTheFirst()
    {
        QObject parent;
        StartUp(&parent);
        // A QPointer turns null when its object dies, which lets the checks below tell a replaced
        // registry from a destroyed one.
        QPointer<SubscriberRegistryClass> first = subcriber_registry.data();
        StartUp(&parent);
        QVERIFY(subcriber_registry.data() != first.data());
        QVERIFY(!first.isNull()); // stays alive as a child of its parent
        ShutDown();
        QVERIFY(!first.isNull());
    }

    void directListenerMayUseTheFreeFunctions()
    {
        QObject parent;
        StartUp(&parent);
        bool seen = false;
        // The lambda runs inside RegisterSubscription, so the name must be stored before the
        // signal, and a non-recursive lock held while emitting would deadlock here.
        connect(
            subcriber_registry.data(), &SubscriberRegistryClass::Signal_NameAdded, this,
            [&](const QString& name) { seen = IsSubscriptionRegistered(name); }, Qt::DirectConnection);
        RegisterSubscription("re.entrant");
        QVERIFY(seen);
        ShutDown();
    }
};

QTEST_GUILESS_MAIN(TestSubscriberRegistry)
#include "tst_subscriberregistry.moc"
