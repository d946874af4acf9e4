#include "peerclient.h"

#include "messagecodex.h"
#include "multipeer.h"
#include "peerkeywrap.h"
#include "peertrace_p.h"

#include <QHostAddress>

namespace tarl {

namespace {
// Bytes a connection lets pile up in its write buffer before it hands them to the system: a burst of
// updates then streams to the peer while later ones are still being encoded, instead of leaving in
// one lump when the event loop comes round; small messages still go out together.
constexpr qint64 kFlushBytes = 64 * 1024;
// One "Invader Alert" line a second and connection at most.
constexpr qint64 kAlertIntervalMs = 1000;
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
    if (descriptor != -1)
        adopt(descriptor);
    formName();
}

PeerClient::~PeerClient()
{
    // Leaving quietly: the owner is told of losses only while the connection object lives.
    disconnect(&transport, nullptr, this, nullptr);
    transport.close();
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

void PeerClient::SendMessage(const QByteArray& message)
{
    ++sending;
    if (owner && owner->KeyUse())
        transport.slot_Send(PeerKeyWrap::wrap(message, owner->PeerKey()));
    else
        transport.slot_Send(message);
    if (transport.bytesToWrite() >= kFlushBytes)
        transport.flush();
    --sending;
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
    owner->StopReconnectTimer();
    owner->DetachConnection(this);
    transport.disconnectFromHost();
    ConnectionLost();
    emit signal_DeadConnection(socket);
    owner->StartReconnectTimer();
}

void PeerClient::socketError(int) {}

} // namespace tarl
