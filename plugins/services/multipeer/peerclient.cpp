#include "peerclient.h"

#include "../../../lib/src/conversions/finitenumber.h"
#include "messagecodex.h"
#include "multipeer.h"
#include "peerkeywrap.h"
#include "peertrace_p.h"

#include <QHostAddress>
#include <QSocketNotifier>
#include <QThread>

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace tarl {

namespace {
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
    connect(&transport, &QAbstractSocket::stateChanged, this, [this](QAbstractSocket::SocketState state) {
        // Nothing is written once the socket leaves the connected state: the socket closes its
        // descriptor, and the sender's duplicate must not keep the connection open.
        if (state != QAbstractSocket::ConnectedState)
            releaseOutput();
    });
    if (descriptor != -1)
        adopt(descriptor);
    formName();
    if (descriptor != -1)
        openSender();
}

PeerClient::~PeerClient()
{
    // Leaving quietly: the owner is told of losses only while the connection object lives.
    disconnect(&transport, nullptr, this, nullptr);
    // Changes asked for just before the end were reported done here: they still go out.
    FlushOutput();
    releaseOutput();
    transport.close();
    giveMemoryBack();
}

void PeerClient::formName()
{
    const int number = owner ? owner->NextConnectionNumber() : 0;
    nameText = QStringLiteral("%1:%2:%3").arg(transport.peerAddress().toString()).arg(transport.peerPort()).arg(number);
    name = QVariant(nameText);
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

bool PeerClient::SendMessage(const QByteArray& message, const PeerOutbox::Key& key)
{
    const QByteArray wire = owner && owner->KeyUse() ? PeerKeyWrap::wrap(message, owner->PeerKey()) : message;
    // Past the bound the sender has logged, dropped the output and ended the connection; the loss is
    // handled as any other (disconnected).
    const PeerSender::Outcome sent = sender.Send(wire, key);
    if (sent == PeerSender::Outcome::Waiting)
        armDrain();
    // A message dropped on a closed or failing link goes with the link, whose loss is reported; one
    // no frame carries is refused for good.
    return sent != PeerSender::Outcome::Dropped || PeerSender::FitsAFrame(wire);
}

void PeerClient::FlushOutput()
{
    qint64 left = sender.unsentBytes();
    while (left > 0 && !sender.Drain()) {
        const qint64 now = sender.unsentBytes();
        if (now >= left)
            break;
        left = now;
    }
}

qint64 PeerClient::outputBound() const
{
    return sender.outputBound();
}

qint64 PeerClient::unsentBytes() const
{
    return sender.unsentBytes();
}

void PeerClient::openSender()
{
    releaseOutput();
    if (!sender.Open(int(transport.socketDescriptor()), peerText()))
        return;
    drainNotifier = new QSocketNotifier(sender.Descriptor(), QSocketNotifier::Write, this);
    drainNotifier->setEnabled(false);
    connect(drainNotifier, &QSocketNotifier::activated, this, &PeerClient::drainReady);
}

void PeerClient::releaseOutput()
{
    delete drainNotifier;
    drainNotifier = nullptr;
    sender.Close();
}

void PeerClient::armDrain()
{
    if (QThread::currentThread() != thread()) {
        QMetaObject::invokeMethod(this, &PeerClient::armDrain, Qt::QueuedConnection);
        return;
    }
    if (drainNotifier)
        drainNotifier->setEnabled(true);
    // A drain that finds everything written already leaves the notifier off again.
}

void PeerClient::drainReady()
{
    if (sender.Drain() && drainNotifier)
        drainNotifier->setEnabled(false);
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

bool PeerClient::TakeInType(QVariant& v, int type)
{
    if (v.isNull() && v.userType() != QMetaType::QString)
        return false;
    return (!IsNumberType(type) || IsNumberKind(v)) && ConvertWithoutLoss(v, type);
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
    openSender();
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
    openSender();
    owner->StopReconnectTimer();
}

void PeerClient::disconnected()
{
    const int socket = descriptor;
    releaseOutput();
    owner->StopReconnectTimer();
    owner->DetachConnection(this);
    transport.disconnectFromHost();
    ConnectionLost();
    giveMemoryBack();
    emit signal_DeadConnection(socket);
    owner->StartReconnectTimer();
}

void PeerClient::socketError(int) {}

} // namespace tarl
