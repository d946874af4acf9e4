#include "peerremote.h"

#include "messagecodex.h"
#include "multipeer.h"
#include "peertrace_p.h"
#include "remotesubsriber.h"
#include "subscriberregistry.h"

#include <QMutex>

namespace tarl {

namespace {
const QString kAttachAnswer = QStringLiteral("SERVER_ANS_ATTACH");

// Two links of one process may be answered for one name at the same moment, each in its own thread:
// whether the name is held already and the making of the mirror are one step for all links together,
// so that one name never gets two mirrors.
QMutex& mirrorLock()
{
    static QMutex lock;
    return lock;
}
} // namespace

PeerRemote::PeerRemote(MultiPeer* o, int socketDescriptor, QObject* parent)
    : PeerClient(o, socketDescriptor, parent)
{
    RegistryUse use;
    if (SubscriberRegistryClass* registry = use.registry())
        connect(registry, &SubscriberRegistryClass::Signal_NameAdded, this, &PeerClient::Slot_NameAdded);
}

PeerRemote::~PeerRemote()
{
    handles.clear();
    {
        QWriteLocker locker(&namesLock);
        names.clear();
    }
    // The shadows are children of this connection and go with it.
    shadowsByHandle.clear();
    shadowsByName.clear();
}

QMap<int, PeerRemote::NameRecord> PeerRemote::namesByHandle() const
{
    QReadLocker locker(&namesLock);
    return names;
}

void PeerRemote::ProcessMessage(const QByteArray& message)
{
    switch (MessageCodex::DecodeCMD(message)) {
    case PeerUpdateForward:
        onForward(message);
        return;
    case PeerNewName:
        onNewName(message);
        return;
    case PeerPublish:
        onPublish(message);
        return;
    case PeerPublisherDown:
        onPublisherDown(message);
        return;
    default:
        PeerClient::ProcessMessage(message);
    }
}

void PeerRemote::onNewName(const QByteArray& message)
{
    bool ok = false;
    const NewName m = MessageCodex::DecodeNewNames(message, &ok);
    if (!ok) {
        peerDebug() << "peer client: malformed NewName from" << peerText();
        return;
    }
    // One name a handle and one handle a name: what either held before goes as if it had gone down,
    // so that no entry is left behind that nothing would ever remove. A handle named again with
    // another description is another publication too: its shadow, made with the description it
    // replaces, would go on stating a type and shape the daemon no longer has.
    const auto same = names.constFind(m.handle);
    const bool renewed = same != names.constEnd() && same.value().first == m.name &&
                         sameDescription(same.value().second, m.description);
    if (renewed) {
        heldText -= textOf(same.value().first, same.value().second);
    } else {
        forgetHandle(m.handle);
        const auto held = handles.constFind(m.name);
        if (held != handles.constEnd())
            forgetHandle(held.value().first);
        if (handles.size() >= MaxRemoteNames || heldText + textOf(m.name, m.description) > MaxRemoteNameText) {
            if (!namesRefused)
                peerDebug() << "peer client: ignoring names from" << peerText() << "beyond" << handles.size()
                            << "names of" << heldText << "characters";
            namesRefused = true;
            return;
        }
    }
    heldText += textOf(m.name, m.description);
    handles.insert(m.name, HandleRecord(m.handle, m.description));
    {
        QWriteLocker announcing(&owner->AnnounceLock());
        {
            QWriteLocker locker(&namesLock);
            names.insert(m.handle, NameRecord(m.name, m.description));
        }
        owner->RemoteName(m.name, m.description, true);
    }
    if (IsSubscriptionRegistered(m.name) && mayMirror(m.name))
        attach(m.handle);
}

void PeerRemote::attach(int handle)
{
    if (attachesUnanswered.contains(handle))
        return;
    if (SendMessage(MessageCodex::ConstructAttachToGlobalPub(handle)))
        attachesUnanswered.insert(handle);
}

bool PeerRemote::sameDescription(const UserDataProperty& a, const UserDataProperty& b)
{
    return a.columns == b.columns && a.rows == b.rows && a.type == b.type && a.description == b.description &&
           a.global == b.global;
}

qint64 PeerRemote::textOf(const QString& name, const UserDataProperty& description)
{
    return qint64(name.size()) + description.description.size();
}

void PeerRemote::forgetHandle(int handle)
{
    NameRecord record;
    {
        QWriteLocker announcing(&owner->AnnounceLock());
        {
            QWriteLocker locker(&namesLock);
            auto it = names.find(handle);
            if (it == names.end())
                return;
            record = it.value();
            names.erase(it);
        }
        owner->RemoteName(record.first, record.second, false);
    }
    heldText -= textOf(record.first, record.second);
    handles.remove(record.first);
    attachesUnanswered.remove(handle);
    Publication* gone = shadowsByHandle.take(handle);
    shadowsByName.remove(record.first);
    delete gone;
}

bool PeerRemote::mayMirror(const QString& name, bool say)
{
    if (shadowsByName.contains(name) || !owner->isPublishedAnywhere(name))
        return true;
    // The subscribers of this process would receive two publications' values under one name, and a
    // daemon of this process that offers the name would send the shadow's changes back out: a link to
    // this process itself, or a loop of links, would pass every change round for ever.
    if (say)
        peerDebug() << "peer client: not mirroring" << name << "from" << peerText()
                << "- a publication of this process holds the name already";
    return false;
}

void PeerRemote::onPublish(const QByteArray& message)
{
    bool ok = false;
    PublishThis m = MessageCodex::DecodePublishMessage(message, &ok);
    if (!ok) {
        peerDebug() << "peer client: malformed PublishMessage from" << peerText();
        return;
    }
    attachesUnanswered.remove(m.handle);
    NameRecord record;
    {
        QReadLocker locker(&namesLock);
        auto it = names.constFind(m.handle);
        if (it == names.constEnd())
            return;
        record = it.value();
    }
    // A second answer for the same handle (two attaches crossed the first answer, or the daemon's
    // publication now holds fewer values) refreshes the shadow that is there, to exactly the values
    // sent: one name never gets two publications.
    Publication* existing = shadowsByHandle.value(m.handle, nullptr);
    QMutexLocker making(&mirrorLock());
    if (existing) {
        making.unlock();
        existing->Clear();
    } else {
        if (!mayMirror(record.first))
            return;
        auto* created = new remoteSubsriber(m.handle, owner, record.first, record.second, this);
        connect(created, &remoteSubsriber::SignalUserRequestAutoUpdate, this,
                &PeerClient::SlotUserRequestAutoUpdate);
        shadowsByHandle.insert(m.handle, created);
        shadowsByName.insert(record.first, created);
        existing = created;
        making.unlock();
    }
    existing->Update(m.values, 0, QVariant(kAttachAnswer));
}

void PeerRemote::onForward(const QByteArray& message)
{
    bool ok = false;
    UpdateEvent m = MessageCodex::DecodeUpdate(message, &ok);
    if (!ok) {
        peerDebug() << "peer client: malformed update from" << peerText();
        return;
    }
    // A daemon sends no update without values: it changes nothing a shadow holds, and passed on with
    // the updater "Publication Down" it is the notice of a publication gone, on which subscribers
    // that keep only what a publication holds let every value go while the shadow still holds them.
    if (m.values.isEmpty()) {
        peerDebug() << "peer client: ignoring an update without values from" << peerText();
        return;
    }
    Publication* target = shadowsByHandle.value(m.handle, nullptr);
    if (!target)
        return;
    if (!updateFits(m.index, m.values.size(), target->getCount(), [target] { return target->getDataProperty(); },
                    "update"))
        return;
    target->Update(m.values, m.index, m.updater);
}

void PeerRemote::onPublisherDown(const QByteArray& message)
{
    bool ok = false;
    const int handle = MessageCodex::DecodePublisherDown(message, &ok);
    if (!ok) {
        peerDebug() << "peer client: malformed PublisherDown from" << peerText();
        return;
    }
    forgetHandle(handle);
}

void PeerRemote::NameAdded(QString name)
{
    if (shadowsByName.contains(name))
        return;
    auto it = handles.constFind(name);
    // Said once, as the name arrived: every local subscription of the name comes by here.
    if (it == handles.constEnd() || !mayMirror(name, false))
        return;
    attach(it.value().first);
}

void PeerRemote::PublicationGone(const QString& name)
{
    if (IsSubscriptionRegistered(name))
        NameAdded(name);
}

void PeerRemote::PublicationCame(const QString& name)
{
    Publication* shadow = shadowsByName.take(name);
    if (!shadow)
        return;
    for (auto it = shadowsByHandle.begin(); it != shadowsByHandle.end(); ++it) {
        if (it.value() == shadow) {
            shadowsByHandle.erase(it);
            break;
        }
    }
    // The name stays recorded: when the publication of this process goes, the daemon's is mirrored
    // again (PublicationGone).
    peerDebug() << "peer client: no longer mirroring" << name << "from" << peerText()
                << "- this process publishes it itself";
    delete shadow;
}

void PeerRemote::SendRemoteRequest(int handle, TarnVArray values, int index, QVariant userData)
{
    if (SendMessage(MessageCodex::ConstructUpdate(handle, index, values, userData, PeerUpdateRequest)))
        return;
    // Taken by the shadow, the change would stand here as done while the daemon never had it.
    if (auto* shadow = qobject_cast<remoteSubsriber*>(shadowsByHandle.value(handle, nullptr)))
        shadow->RequestNotSent();
}

void PeerRemote::ConnectionLost()
{
    const QList<Publication*> shadows = shadowsByHandle.values();
    shadowsByHandle.clear();
    shadowsByName.clear();
    qDeleteAll(shadows);
    {
        QWriteLocker announcing(&owner->AnnounceLock());
        QMap<int, NameRecord> gone;
        {
            QWriteLocker locker(&namesLock);
            gone.swap(names);
        }
        for (const NameRecord& r : qAsConst(gone))
            owner->RemoteName(r.first, r.second, false);
    }
    // The daemon names them all again when the link is back; until then an attach has nowhere to go.
    QMap<QString, HandleRecord>().swap(handles);
    attachesUnanswered.clear();
    heldText = 0;
    namesRefused = false;
}

} // namespace tarl
