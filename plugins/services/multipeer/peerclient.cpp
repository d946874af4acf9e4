#include "peerclient.h"

#include "messagecodex.h"
#include "multipeer.h"
#include "peerkeywrap.h"
#include "peertrace_p.h"

#include <QHostAddress>

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace tarl {

namespace {
// Bytes a connection lets pile up in its write buffer before it hands them to the system: a burst of
// updates then streams to the peer while later ones are still being encoded, instead of leaving in
// one lump when the event loop comes round; small messages still go out together.
constexpr qint64 kFlushBytes = 64 * 1024;
// Bytes the socket may hold before further messages wait in the outbox, where a newer value of a
// publication can still replace an older one.
constexpr qint64 kSocketHighWater = 256 * 1024;
// Unsent output a connection may have: this many times its largest message, and never less than the
// floor, which is what the telnet service allows a client.
constexpr qint64 kOutputBoundFactor = 4;
constexpr qint64 kOutputBoundFloor = 1024 * 1024;
// One "Invader Alert" line a second and connection at most.
constexpr qint64 kAlertIntervalMs = 1000;

// A connection may have held megabytes in many pieces (unsent output, unfinished frames): hand the
// free memory back to the system when it ends, not when some later allocation happens to need it.
void giveMemoryBack()
{
#ifdef __GLIBC__
    malloc_trim(0);
#endif
}
} // namespace

PeerClient::PeerClient(MultiPeer* o, int socketDescriptor, QObject* parent)
    : QObject(parent), owner(o), descriptor(socketDescriptor)
{
    if (!connect(&transport, &TcpTransportMedia::signal_ReceiveStream, this, &PeerClient::slot_ReceiveStream))
        peerDebug() << "peer could not signal_ReceiveStream( const QByteArray &rcv)";
    if (!connect(&transport, &QAbstractSocket::connected, this, &PeerClient::connected))
        peerDebug() << "peer could not connect slot";
    if (!connect(&transport, &QAbstractSocket::disconnected, this, &PeerClient::disconnected))
        peerDebug() << "peer could not disconnect slot";
    if (!owner || !connect(this, &PeerClient::signal_DeadConnection, owner, &MultiPeer::slot_DeadConnection))
        peerDebug() << "peer could not connect signal_DeadConnection(int)";
    connect(&transport, &QIODevice::bytesWritten, this, &PeerClient::pump);
    if (descriptor != -1)
        adopt(descriptor);
    formName();
}

PeerClient::~PeerClient()
{
    // Leaving quietly: the owner is told of losses only while the connection object lives.
    disconnect(&transport, nullptr, this, nullptr);
    transport.close();
    releaseOutput();
    giveMemoryBack();
}

void PeerClient::formName()
{
    const int number = owner ? owner->NextConnectionNumber() : 0;
    name = QVariant(QStringLiteral("%1:%2:%3")
                        .arg(transport.peerAddress().toString())
                        .arg(transport.peerPort())
                        .arg(number));
}

QString PeerClient::peerText() const
{
    return QStringLiteral("%1 (%2:%3)")
        .arg(name.toString(), transport.peerAddress().toString())
        .arg(transport.peerPort());
}

void PeerClient::AnnouncePublication(remotePublisher*) {}

void PeerClient::ProcessMessage(const QByteArray& message)
{
    if (MessageCodex::DecodeCMD(message) != PeerProceedureError)
        return;
    bool ok = false;
    const ProceedureError e = MessageCodex::DecodeProceedureError(message, &ok);
    if (!ok) {
        peerDebug() << "peer: malformed error message from" << peerText();
        return;
    }
    peerDebug() << tr("PeerD Remote Error ") + e.error.toString();
}

void PeerClient::CloseConnection()
{
    transport.disconnectFromHost();
}

void PeerClient::SendRemoteRequest(int, TarnVArray, int, QVariant) {}
void PeerClient::NameAdded(QString) {}
void PeerClient::ConnectionLost() {}

void PeerClient::SendMessage(const QByteArray& message, const PeerOutbox::Key& key)
{
    // Dropped, as the transport drops it: nothing waits for a connection that is not open.
    if (!transport.canProcessOutStream())
        return;
    ++sending;
    const QByteArray wire = owner && owner->KeyUse() ? PeerKeyWrap::wrap(message, owner->PeerKey()) : message;
    largestMessage = qMax(largestMessage, qint64(wire.size()) + 4);
    if (outbox.isEmpty() && transport.bytesToWrite() < kSocketHighWater) {
        transport.slot_Send(wire);
        if (transport.bytesToWrite() >= kFlushBytes)
            transport.flush();
    } else {
        // A reader that keeps up with a burst gets every update; one that falls behind by half the
        // bound gets the latest values instead.
        outbox.push(wire, key, unsentBytes() > outputBound() / 2);
    }
    const qint64 unsent = unsentBytes();
    const qint64 bound = outputBound();
    if (unsent > bound) {
        peerDebug() << "peer: closing" << peerText() << "whose unsent output of" << unsent << "bytes passes"
                    << bound;
        releaseOutput();
        // The loss is handled as any other (disconnected), once this send is done.
        transport.abort();
    }
    --sending;
}

qint64 PeerClient::outputBound() const
{
    return qMax(kOutputBoundFloor, kOutputBoundFactor * largestMessage);
}

qint64 PeerClient::unsentBytes() const
{
    return transport.bytesToWrite() + outbox.bytes();
}

void PeerClient::pump()
{
    while (!outbox.isEmpty() && transport.canProcessOutStream() && transport.bytesToWrite() < kSocketHighWater)
        transport.slot_Send(outbox.takeFirst());
}

void PeerClient::releaseOutput()
{
    outbox.clear();
}

void PeerClient::slot_ReceiveStream(QByteArray rcv)
{
    if (!owner || !owner->KeyUse()) {
        ProcessMessage(rcv);
        return;
    }
    QByteArray inner;
    switch (PeerKeyWrap::unwrap(rcv, owner->PeerKey(), &inner)) {
    case PeerKeyWrap::Result::Ok:
        ProcessMessage(inner);
        return;
    case PeerKeyWrap::Result::WrongKey:
    case PeerKeyWrap::Result::Malformed:
        // Refused, not handled: a message without the shared key text is not from a peer of this
        // installation.
        if (!lastAlert.isValid() || lastAlert.elapsed() >= kAlertIntervalMs) {
            lastAlert.start();
            peerDebug() << "Invader Alert" << peerText();
        }
        return;
    }
}

bool PeerClient::updateFitsShape(int index, int count, int storeSize, const UserDataProperty& description,
                                 const char* what) const
{
    const qint64 shape = qint64(qMax(0, description.columns)) * qint64(qMax(0, description.rows));
    const qint64 reach = qMax(qMax(qint64(storeSize), shape), MinUpdateReach);
    if (index >= 0 && qint64(index) + count <= reach)
        return true;
    peerDebug() << "peer: refusing" << what << "at index" << index << "with" << count << "values from"
                << peerText();
    return false;
}

void PeerClient::adopt(int socketDescriptor)
{
    transport.setSocketDescriptor(socketDescriptor, QAbstractSocket::ConnectedState, QIODevice::ReadWrite);
    // Every update is a message of its own: waiting to fill segments only adds latency.
    transport.setSocketOption(QAbstractSocket::LowDelayOption, 1);
}

void PeerClient::slot_SetSocketDescriptor(int socketDescriptor)
{
    adopt(socketDescriptor);
}

void PeerClient::SlotUserRequestAutoUpdate(int HND, TarnVArray i1, int index, QVariant UserData)
{
    SendRemoteRequest(HND, i1, index, UserData);
}

void PeerClient::Slot_NameAdded(QString n)
{
    NameAdded(n);
}

void PeerClient::connected()
{
    transport.setSocketOption(QAbstractSocket::LowDelayOption, 1);
    owner->StopReconnectTimer();
}

void PeerClient::disconnected()
{
    // A flush may find the peer gone while a sender holds its locks (an offered publication sends
    // under its mutex): the loss is handled once the sender is done.
    if (sending > 0) {
        QMetaObject::invokeMethod(this, &PeerClient::disconnected, Qt::QueuedConnection);
        return;
    }
    const int socket = descriptor;
    releaseOutput();
    owner->StopReconnectTimer();
    owner->DetachConnection(this);
    transport.disconnectFromHost();
    ConnectionLost();
    emit signal_DeadConnection(socket);
    owner->StartReconnectTimer();
}

void PeerClient::socketError(int) {}

} // namespace tarl
