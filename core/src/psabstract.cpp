#include "psabstract.h"

#include "tarntrace.h"

namespace tarl {

PSAbstract::PSAbstract(PluginInterface* owner, Type objectKind, const QString& objectName)
    : name(objectName), kind(objectKind), parent(owner), property(UserDataProperty())
{
}

PSAbstract::~PSAbstract() = default;

void PSAbstract::addUpdateCtor(UpdateCtor* hook)
{
    if (!hook)
        return;
    if (chainRunningHere())
        return refuseReentry("addUpdateCtor");
    // A hook belongs to one chain: its destructor detaches it only from the object it names, so
    // a former chain that kept it would go on calling it after it is deleted. Taken out before
    // this chain's lock, so that no two chain locks are ever held together.
    PSAbstract* former = hook->getParent();
    if (former && former != this)
        former->removeUpdateCtor(hook);
    QMutexLocker locker(&updateCtorLock);
    updateCtors.removeAll(hook);
    hook->setParent(this);
    updateCtors.append(hook);
}

void PSAbstract::removeUpdateCtor(UpdateCtor* hook)
{
    if (!hook)
        return;
    if (chainRunningHere()) {
        // A hook that goes while the chain runs (deleted by the one before it, or by itself)
        // must not be called again: this thread holds the chain's lock already, so its place is
        // emptied now and the chain closes up when the pass ends.
        for (UpdateCtor*& entry : updateCtors) {
            if (entry == hook)
                entry = nullptr;
        }
        return;
    }
    QMutexLocker locker(&updateCtorLock);
    updateCtors.removeAll(hook);
}

PSAbstract::Type PSAbstract::type()
{
    return kind.get();
}
QString PSAbstract::getName()
{
    return name.get();
}
void PSAbstract::Rename(const QString& newName)
{
    name.set(newName);
}
int PSAbstract::RequestData(QVariant&, int)
{
    return 0;
}
int PSAbstract::RequestData(TarnVArray&, int, int)
{
    return 0;
}
PluginInterface* PSAbstract::getInterface()
{
    return parent.get();
}
UserDataProperty PSAbstract::getDataProperty()
{
    return property.get();
}
void PSAbstract::setDataProperty(UserDataProperty newProperty)
{
    property.set(newProperty);
}
PluginInterface* PSAbstract::getParent()
{
    return parent.get();
}
int PSAbstract::getCount()
{
    return 0;
}
int PSAbstract::getIndex()
{
    return 0;
}

void PSAbstract::pre_update(TarnVArray& values, int index, QVariant& userData)
{
    runHooks(true, values, index, userData);
}

void PSAbstract::post_update(TarnVArray& values, int index, QVariant& userData)
{
    runHooks(false, values, index, userData);
}

void PSAbstract::runHooks(bool before, TarnVArray& values, int index, QVariant& userData)
{
    if (chainRunningHere())
        return refuseReentry(before ? "pre_update" : "post_update");
    QMutexLocker locker(&updateCtorLock);
    chainOwner.storeRelaxed(QThread::currentThreadId());
    // By position: a hook may remove hooks of this chain while it runs (see removeUpdateCtor).
    const int n = updateCtors.size();
    for (int i = 0; i < n; ++i) {
        UpdateCtor* hook = updateCtors.at(i);
        if (!hook)
            continue;
        if (before)
            hook->preUpdate(values, index, userData);
        else
            hook->postUpdate(values, index, userData);
    }
    updateCtors.removeAll(nullptr);
    chainOwner.storeRelaxed(nullptr);
}

void PSAbstract::refuseReentry(const char* what)
{
    if (!reentryLogged.testAndSetRelaxed(0, 1))
        return;
    qCWarning(lcTarnCore).noquote() << TraceHead(QByteArray("tarl::PSAbstract::").append(what).constData())
                                    << QStringLiteral("'%1' was reached again from inside its own update hooks; "
                                                      "refused, the hooks do not run again")
                                           .arg(getName());
}

UpdateCtor::UpdateCtor(PSAbstract* attachTo) : parent(attachTo)
{
    if (parent)
        parent->addUpdateCtor(this);
}

UpdateCtor& UpdateCtor::operator=(const UpdateCtor& other)
{
    if (parent && parent != other.parent)
        parent->removeUpdateCtor(this);
    parent = other.parent;
    return *this;
}

UpdateCtor::~UpdateCtor()
{
    if (parent)
        parent->removeUpdateCtor(this);
}

void UpdateCtor::preUpdate(TarnVArray&, int, QVariant) {}
void UpdateCtor::postUpdate(TarnVArray&, int, QVariant) {}

} // namespace tarl
