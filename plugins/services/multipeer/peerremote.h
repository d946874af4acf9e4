#pragma once

// A client's connection to its daemon, with the tables of the names the daemon offers and of the
// shadow publications that mirror the ones this process subscribes to.
//
// Threads and locks: the tables are changed only in the peer plug-in's thread. The names-by-handle
// table is also read from other plug-ins' threads (the plug-in's list of remote publications), so it
// is guarded by a reader/writer lock of its own, a leaf that is never held while calling out.

#include "peerclient.h"

#include <QMap>
#include <QPair>
#include <QReadWriteLock>
#include <QSet>

namespace tarl {

class Publication;

class PeerRemote : public PeerClient {
    Q_OBJECT
public:
    using NameRecord = QPair<QString, UserDataProperty>;
    using HandleRecord = QPair<int, UserDataProperty>;

    // What a daemon may make a client hold: names it offers and the text of their names and
    // descriptions. Far beyond the global publications of any installation; a daemon that sends more
    // is not believed.
    static constexpr int MaxRemoteNames = 65536;
    static constexpr qint64 MaxRemoteNameText = 8 * 1024 * 1024;

    PeerRemote(MultiPeer* owner, int socketDescriptor, QObject* parent = nullptr);
    ~PeerRemote() override;

    void ProcessMessage(const QByteArray& message) override;
    void SendRemoteRequest(int handle, TarnVArray values, int index, QVariant userData) override;
    void NameAdded(QString name) override;
    // A publication of this process has gone: subscribers of its name left without one may now
    // have the daemon's, which was not mirrored while the name was published here.
    void PublicationGone(const QString& name);
    // A publication of this process has come under a name mirrored here: its subscribers would be
    // joined to both and its writers would change both, so the shadow gives way to it.
    void PublicationCame(const QString& name);
    void ConnectionLost() override;

    // A copy of the names-by-handle table, from any thread.
    QMap<int, NameRecord> namesByHandle() const;
    QMap<QString, HandleRecord> handlesByName() const { return handles; }
    Publication* shadow(const QString& name) const { return shadowsByName.value(name, nullptr); }
    int shadowCount() const { return shadowsByHandle.size(); }

private:
    // Whether the name may have a shadow here: not while another publication of this process holds
    // it. say: log a refusal.
    bool mayMirror(const QString& name, bool say = true);
    // Forgets what the handle names, as when it goes down: the name is announced gone, its shadow
    // deleted.
    void forgetHandle(int handle);
    // Asks the daemon for the handle's publication, unless an attach for it is still unanswered.
    void attach(int handle);
    static qint64 textOf(const QString& name, const UserDataProperty& description);
    static bool sameDescription(const UserDataProperty& a, const UserDataProperty& b);
    void onNewName(const QByteArray& message);
    void onPublish(const QByteArray& message);
    void onForward(const QByteArray& message);
    void onPublisherDown(const QByteArray& message);

    QMap<QString, HandleRecord> handles;
    mutable QReadWriteLock namesLock;
    QMap<int, NameRecord> names;
    QMap<int, Publication*> shadowsByHandle;
    QMap<QString, Publication*> shadowsByName;
    // Handles asked for whose answer has not come. A subscriber arriving in between waits for the
    // same answer: a second attach would be answered with the same values again, and the shadow
    // refreshed with them would hand every subscriber each value twice.
    QSet<int> attachesUnanswered;
    // Characters of the names and descriptions held in the name tables.
    qint64 heldText = 0;
    // Names beyond the bounds were refused (said once a connection).
    bool namesRefused = false;
};

} // namespace tarl
