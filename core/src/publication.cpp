#include "publication.h"

#include "plugininterface.h"
#include "tarntrace.h"

#include <QThread>

namespace tarl {

namespace {
const QString kPublicationDown = QStringLiteral("Publication Down");

PLUGINID ownerId(PluginInterface* owner)
{
    return owner ? owner->GetLocalPluginId() : -1;
}
} // namespace

Publication::Publication(PluginInterface* owner, const QString& name, const UserDataProperty& property,
                         QObject* parent)
    : Publication(true, owner, name, property, parent)
{
}

Publication::Publication(bool acceptRequests, PluginInterface* owner, const QString& name,
                         const UserDataProperty& property, QObject* parent)
    : QObject(parent), PSAbstract(owner, Publisher, name), lastUpdater(QVariant()),
      autoUpdate(acceptRequests), armed(true), pluginId(ownerId(owner)), entryId(GetEntryId())
{
    initStore();
    setDataProperty(property);
    if (owner) {
        QString entryName = name;
        owner->AddEntry(entryName, this);
    }
    emit SignalPublisherConnectsInitialUpdate(pluginId, entryId, property);
}

Publication::Publication(PluginInterface* owner, QObject* parent)
    : QObject(parent), PSAbstract(owner, Publisher, QStringLiteral("Null")), lastUpdater(QVariant()),
      autoUpdate(false), armed(false), pluginId(ownerId(owner)), entryId(GetEntryId())
{
    initStore();
}

namespace {
const char kPlaceholder[] = "Name present only, for values please subscribe";
} // namespace

QString Publication::PlaceholderText()
{
    return tr(kPlaceholder);
}

bool Publication::IsPlaceholder(const TarnVArray& values)
{
    if (values.size() != 1 || values.at(0).type() != QVariant::String)
        return false;
    const QString text = values.at(0).toString();
    // Translated where it was made, perhaps in another language than here.
    return text == QLatin1String(kPlaceholder) || text == PlaceholderText();
}

void Publication::SettlePlaceholder(SafeStorage& store, int index, int count, QVariant::Type type)
{
    if (index <= 0 || count <= 0)
        return;
    store.replaceFirstIf(
        [](const QVariant& first) {
            TarnVArray one;
            one.append(first);
            return IsPlaceholder(one);
        },
        QVariant(type));
}

void Publication::initStore()
{
    valueStore.store(0, QVariant(PlaceholderText()));
}

Publication::~Publication()
{
    {
        QMutexLocker locker(&emissionsLock);
        for (Emission* e : qAsConst(emissions))
            e->alive = false;
        emissions.clear();
    }
    if (armed.get() || renaming.load()) {
        emit NotifyUpdatePluginsSignal(pluginId, entryId, TarnVArray(), -1, 0, kPublicationDown);
        // RemoveEntry takes the entry out of the directory and announces it gone, then waits
        // out readers that hold this publication locked.
        if (PluginInterface* owner = getParent())
            owner->RemoveEntry(entryId);
    }
    ReleaseEntryId(entryId);
}

bool Publication::Publish(bool acceptRequests, QString name, UserDataProperty property, TarnVArray& values)
{
    if (armed.get())
        return false;
    autoUpdate.set(acceptRequests);
    setNameField(name);
    pluginId = ownerId(getParent());
    setDataProperty(property);
    if (PluginInterface* owner = getParent())
        owner->AddEntry(name, this);
    emit SignalPublisherConnectsInitialUpdate(pluginId, entryId, property);
    armed.set(true);
    Update(values, 0, QVariant(QStringLiteral("Initial Update")));
    return true;
}

void Publication::Clear()
{
    valueStore.clear();
}

bool Publication::UserRequestAutoUpdate(TarnVArray&, int, QVariant)
{
    return autoUpdate.get();
}

QVariant Publication::RequestLastUpdater()
{
    return lastUpdater.get();
}

int Publication::RequestUpdate(TarnVArray& values, int index, QVariant userData)
{
    // Where Update stores nothing, a request is refused before anyone decides on it.
    if (index < 0 || index >= SafeStorage::MaxElements) {
        emit RequestedUpdateRejected(values, index, userData);
        return 0;
    }
    if (!keepRequestInside(values, index)) {
        emit RequestedUpdateRejected(values, index, userData);
        return 0;
    }
    post_update(values, index, userData);
    if (UserRequestAutoUpdate(values, index, userData)) {
        const int n = Update(values, index, userData);
        emit RequestedUpdateCompleted(values, index, userData);
        return n;
    }
    emit RequestedUpdateRejected(values, index, userData);
    return 0;
}

bool Publication::keepRequestInside(TarnVArray& values, int index)
{
    const PastTheEnd rule = pastTheEnd.load();
    const int held = getCount();
    if (rule == PastTheEnd::Grow || qint64(index) + values.size() <= held)
        return true;
    const qint64 last = qint64(index) + values.size();
    if (rule == PastTheEnd::KeepInside && index < held) {
        qCDebug(lcTarnCore).noquote() << TraceHead("tarl::Publication::RequestUpdate")
                                      << QStringLiteral("%1 takes elements %2 to %3 of the change: elements %4 to "
                                                        "%5 are outside its %3 elements")
                                             .arg(getName(), QString::number(index + 1), QString::number(held),
                                                  QString::number(held + 1), QString::number(last));
        values.resize(held - index);
        return true;
    }
    qCWarning(lcTarnCore).noquote() << TraceHead("tarl::Publication::RequestUpdate")
                                    << QStringLiteral("%1 refuses the change: elements %2 to %3 are outside its "
                                                      "%4 elements")
                                           .arg(getName(), QString::number(index + 1), QString::number(last),
                                                QString::number(held));
    return false;
}

int Publication::Update(TarnVArray& values, int index, QVariant userData)
{
    // Updates run in the caller's thread, as a rule the owner's. Those of one thread reach
    // subscribers in the order made; those of two threads at once may interleave.
    // The store has no place before index 0 or from its limit on, and subscribers read index
    // -1 as the publication going away: such an update is refused whole.
    if (index < 0 || index >= SafeStorage::MaxElements)
        return 0;
    pre_update(values, index, userData);
    // Subscribers are sent what the store keeps, not values beyond its limit.
    if (values.size() > SafeStorage::MaxElements - index)
        values.resize(SafeStorage::MaxElements - index);
    lastUpdater.set(userData);
    SettlePlaceholder(valueStore, index, values.size(), getDataProperty().type);
    valueStore.store(index, values);
    const int n = values.size();
    {
        QMutexLocker locker(&emissionsLock);
        QThread* const self = QThread::currentThread();
        for (Emission* e : qAsConst(emissions)) {
            if (e->thread == self) {
                e->held.append(HeldUpdate{values, index, userData});
                return n;
            }
        }
    }
    deliver(values, index, userData);
    return n;
}

void Publication::beginEmission(Emission& own)
{
    own.thread = QThread::currentThread();
    QMutexLocker locker(&emissionsLock);
    emissions.append(&own);
}

bool Publication::deliver(const TarnVArray& values, int index, const QVariant& userData)
{
    Emission own;
    beginEmission(own);
    // Once a receiver has deleted the publication, nothing of it may be touched any more.
    emit NotifyUpdatePluginsSignal(pluginId, entryId, values, index, values.size(), userData);
    if (!own.alive)
        return false;
    emit NotifyUpdateSignal(pluginId, entryId, values, index, values.size(), userData);
    return finishEmission(own);
}

void Publication::handOver(const std::function<void()>& toSubscriber)
{
    // A subscriber beside the publication may answer what it is handed with a change, decided
    // and made at once in this thread: like a change answering an update, it must follow what
    // it answers, or the subscriber's listeners would be left with the values handed over.
    // Elsewhere a change is queued to the publication's thread and follows by itself; the
    // publication is not touched there again, since its own thread may delete it meanwhile.
    if (thread() != QThread::currentThread()) {
        unlock();
        toSubscriber();
        return;
    }
    Emission own;
    beginEmission(own);
    unlock();
    toSubscriber();
    if (own.alive)
        finishEmission(own);
}

bool Publication::finishEmission(Emission& own)
{
    // Updates held during the emission go out in the order they were made; one made while a
    // held one is emitted joins the end of the queue.
    for (;;) {
        if (!own.alive)
            return false;
        HeldUpdate next;
        {
            QMutexLocker locker(&emissionsLock);
            if (own.held.isEmpty()) {
                emissions.removeOne(&own);
                return true;
            }
            next = own.held.takeFirst();
        }
        emit NotifyUpdatePluginsSignal(pluginId, entryId, next.values, next.index, next.values.size(),
                                       next.userData);
        if (!own.alive)
            return false;
        emit NotifyUpdateSignal(pluginId, entryId, next.values, next.index, next.values.size(),
                                next.userData);
    }
}

int Publication::Update(QVariant value, int index, QVariant userData)
{
    TarnVArray values;
    values.append(value);
    return Update(values, index, userData);
}

void Publication::NotifyRequestUpdatePluginsSlot(const TarnVArray& values, int index,
                                                 const QVariant& userData)
{
    TarnVArray own = values;
    RequestUpdate(own, index, userData);
}

int Publication::RequestData(TarnVArray& values, int index, int count)
{
    return valueStore.read(index, count, values);
}

int Publication::RequestData(QVariant& value, int index)
{
    TarnVArray one;
    const int n = RequestData(one, index, 1);
    if (n != 0)
        value = one.at(0);
    return n;
}

int Publication::getCount()
{
    return valueStore.size();
}

void Publication::Rename(const QString& newName)
{
    const bool wasArmed = armed.get();
    if (!wasArmed) {
        // Never entered in the directory: nothing to withdraw or announce.
        setNameField(newName);
        return;
    }
    PluginInterface* owner = getParent();
    emit NotifyUpdatePluginsSignal(pluginId, entryId, TarnVArray(), -1, 0, kPublicationDown);
    if (owner)
        owner->RemoveEntry(entryId);
    armed.set(false);
    renaming.store(true);
    setNameField(newName);
    pluginId = ownerId(owner);
    const TARNID previous = entryId;
    entryId = GetEntryId();
    ReleaseEntryId(previous);
    if (owner) {
        QString entryName = newName;
        owner->AddEntry(entryName, this);
    }
    emit SignalPublisherConnectsInitialUpdate(pluginId, entryId, getDataProperty());
    TarnVArray all;
    valueStore.readAll(all);
    // Like an update: what a receiver writes back on seeing these values follows them, or the
    // receivers after it would be left with the values sent before it.
    if (!deliver(all, 0, QVariant(QStringLiteral("publisher"))))
        return;
    armed.set(wasArmed);
    renaming.store(false);
}

} // namespace tarl
