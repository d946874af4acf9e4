#pragma once

// One TCP connection of the peer link: framing (through the core's transport), keyed wrapping and
// the dispatch of received messages. PeerDaemon is a connection a daemon accepted, PeerRemote a
// client's connection to its daemon.
//
// Threads: every connection is created in, lives in and is called from the peer plug-in's thread,
// except SendMessage, which offered publications call from the thread that updates their publication;
// it goes through the connection's PeerSender, whose mutex is a leaf.
//
// Output: a message goes straight onto the wire when nothing waits before it; what the peer has not
// read yet waits in the sender's outbox. Once the peer is behind by half the output bound (four times
// the largest message, at least 1 MiB), a newer value of a publication replaces the older unsent ones
// it makes useless (PeerOutbox); a connection whose unsent bytes still pass the bound is closed and
// logged. Everything it held is given back when the connection ends.
//
// ProcessMessage takes a message in received form (code and payload) straight from bytes, so tests,
// benchmarks and fuzzers drive the dispatch without a socket. It trusts nothing: a message that
// does not decode, names a handle the side does not hold or reaches outside the values a
// publication may hold is dropped with a line that names the connection.

#include "peeroutbox.h"
#include "peersender.h"
#include "tarntypes.h"
#include "tcptransportmedia.h"

#include <QElapsedTimer>
#include <QObject>
#include <QVariant>

class QSocketNotifier;

namespace tarl {

class MultiPeer;
class remotePublisher;

class PeerClient : public QObject {
    Q_OBJECT
public:
    PeerClient(MultiPeer* owner, int socketDescriptor, QObject* parent = nullptr);
    ~PeerClient() override;

    virtual void AnnouncePublication(remotePublisher* publication);
    virtual void ProcessMessage(const QByteArray& message);
    virtual void CloseConnection();
    virtual void SendRemoteRequest(int handle, TarnVArray values, int index, QVariant userData);
    virtual void NameAdded(QString name);
    virtual void ConnectionLost();

    // key says which publication's values the message carries, so that a newer one may replace it
    // while both wait for the peer. Callable from any thread. False when the message was refused as
    // longer than a frame may be: it never reaches the peer, on this link or any later one.
    bool SendMessage(const QByteArray& message, const PeerOutbox::Key& key = PeerOutbox::Key());
    // Bytes handed to this connection that the system has not taken yet.
    qint64 unsentBytes() const;
    // What unsent bytes may reach before the connection is closed.
    qint64 outputBound() const;
    QVariant ConnectionName() const { return name; }
    // The name as text, fixed at construction: compared with the requester of every update.
    const QString& ConnectionText() const { return nameText; }
    int socketDescriptorAtStart() const { return descriptor; }
    TcpTransportMedia& transportMedia() { return transport; }
    // In this connection's thread, before it is closed on purpose: writes what still waits as far
    // as the kernel takes it now. A link is not held open for a peer that reads nothing.
    void FlushOutput();

    // An update may always reach this far into a publication, whatever it holds now: enough for any
    // profile or table the platform publishes, small enough that no message from the wire can make an
    // offered publication or a shadow grow without bound.
    static constexpr qint64 MinUpdateReach = 65536;

    // Converts v to type when it holds a value of it: false (v untouched) for an empty value (an
    // empty text is a text), a value the conversion would change, and a switch or a date for a
    // number, which Qt reads as one and calls that a conversion.
    static bool TakeInType(QVariant& v, int type);

    // Whether an update of count values at index stays within what a publication of that store size
    // and description may hold; logs the refusal with the connection's name. describe() gives the
    // description and is called only when the store size does not decide: it takes a lock.
    template <typename Describe>
    bool updateFits(int index, int count, int storeSize, Describe describe, const char* what) const
    {
        if (index >= 0 && qint64(index) + count <= qMax(qint64(storeSize), MinUpdateReach))
            return true;
        return updateFitsShape(index, count, storeSize, describe(), what);
    }

signals:
    void signal_DeadConnection(int socket);

public slots:
    void connected();
    void disconnected();
    void socketError(int socket);
    void slot_ReceiveStream(QByteArray rcv);
    void slot_SetSocketDescriptor(int socketDescriptor);
    void SlotUserRequestAutoUpdate(int HND, TarnVArray i1, int index, QVariant UserData);
    void Slot_NameAdded(QString name);

protected:
    MultiPeer* owner;
    // The peer's address and port as text, for log lines.
    QString peerText() const;

private:
    bool updateFitsShape(int index, int count, int storeSize, const UserDataProperty& description,
                         const char* what) const;
    void formName();
    void adopt(int socketDescriptor);
    // Starts and stops the sender with the socket's connected state.
    void openSender();
    void releaseOutput();
    // In this connection's thread: writes what waits whenever the socket can take more.
    void armDrain();
    void drainReady();

    QVariant name;
    QString nameText;
    int descriptor;
    TcpTransportMedia transport;
    // At most one "Invader Alert" a second per connection: a flood of foreign messages must not flood
    // the log as well.
    QElapsedTimer lastAlert;
    PeerSender sender;
    QSocketNotifier* drainNotifier = nullptr;
};

} // namespace tarl
