#pragma once

// The common base of publications and subscriptions (name, kind, owner, description, the
// object lock the name service holds) and the chain of update hooks.

#include "drwlock.h"
#include "tarntypes.h"

#include <QAtomicPointer>
#include <QList>
#include <QMutex>
#include <QThread>

namespace tarl {

// A recursive lock held inside the object. QRecursiveMutex allocates its state with every
// instance, and every publication and subscription carries one; this one is a plain mutex
// (a single pointer until threads contend) with the owning thread and the depth beside it.
class TARNCORE_EXPORT ObjectLock {
public:
    ObjectLock() = default;
    void lock()
    {
        const Qt::HANDLE self = QThread::currentThreadId();
        // Only this thread ever stores its own id here, so a stale value read by another
        // thread is never mistaken for ownership.
        if (owner.loadRelaxed() == self) {
            ++depth;
            return;
        }
        mutex.lock();
        owner.storeRelaxed(self);
        depth = 1;
    }
    void unlock()
    {
        if (--depth > 0)
            return;
        owner.storeRelaxed(nullptr);
        mutex.unlock();
    }

private:
    Q_DISABLE_COPY(ObjectLock)
    QMutex mutex;
    QAtomicPointer<void> owner;
    int depth = 0;
};

class PluginInterface;
class UpdateCtor;

class TARNCORE_EXPORT PSAbstract {
public:
    enum Type { Publisher = 1, Subscriber = 2 };

    PSAbstract(PluginInterface* owner, Type kind, const QString& name);

    void lock() { objectLock.lock(); }
    void unlock() { objectLock.unlock(); }

    void addUpdateCtor(UpdateCtor* hook);
    void removeUpdateCtor(UpdateCtor* hook);

    virtual Type type();
    virtual QString getName();
    virtual void Rename(const QString& newName);
    virtual int RequestData(QVariant& value, int index);
    virtual int RequestData(TarnVArray& values, int index, int count);
    virtual PluginInterface* getInterface();
    virtual UserDataProperty getDataProperty();
    virtual void setDataProperty(UserDataProperty property);
    virtual PluginInterface* getParent();
    virtual int getCount();
    virtual int getIndex();
    virtual void pre_update(TarnVArray& values, int index, QVariant& userData);
    virtual void post_update(TarnVArray& values, int index, QVariant& userData);

protected:
    // Objects are destroyed through their concrete class or their QObject base only.
    ~PSAbstract();

    void setNameField(const QString& newName) { name.set(newName); }

private:
    // A plug-in that goes before its subscriptions leaves them without an owner to call.
    friend class PluginInterface;

    // Runs the hook chain. A hook that (through whatever it calls) reaches the same chain
    // again in the same thread would wait for the lock it holds; that inner pass is refused
    // with one log line instead and runs no hooks, as is adding a hook then. Removing one
    // then is taken: a hook's destructor removes it, and the chain must not call it again.
    void runHooks(bool before, TarnVArray& values, int index, QVariant& userData);
    bool chainRunningHere() const { return chainOwner.loadRelaxed() == QThread::currentThreadId(); }
    void refuseReentry(const char* what);

    Q_DISABLE_COPY(PSAbstract)
    ObjectLock objectLock;
    DRWLock<QString> name;
    DRWLock<Type> kind;
    DRWLock<PluginInterface*> parent;
    DRWLock<UserDataProperty> property;
    QMutex updateCtorLock;
    QList<UpdateCtor*> updateCtors;
    // The thread that runs the chain now (written under updateCtorLock), and whether a
    // re-entry has been logged for this object.
    QAtomicPointer<void> chainOwner;
    QAtomicInt reentryLogged;
};

// An update hook: runs before a publication stores an update (preUpdate) and when a
// publication receives a request or a subscription an update (postUpdate). It may change
// the values; index and user data are its own copies.
class TARNCORE_EXPORT UpdateCtor {
public:
    explicit UpdateCtor(PSAbstract* attachTo = nullptr);
    UpdateCtor(const UpdateCtor& other) : parent(other.parent) {}
    // Takes the other's object, not its place in a chain. A hook given another object leaves
    // the chain of its former one first: its destructor detaches it only from the object it
    // then names, and would leave the former chain calling a deleted hook.
    UpdateCtor& operator=(const UpdateCtor& other);
    virtual ~UpdateCtor();

    virtual void preUpdate(TarnVArray& values, int index, QVariant userData);
    virtual void postUpdate(TarnVArray& values, int index, QVariant userData);

    PSAbstract* getParent() const { return parent; }
    void setParent(PSAbstract* object) { parent = object; }

private:
    PSAbstract* parent;
};

} // namespace tarl
