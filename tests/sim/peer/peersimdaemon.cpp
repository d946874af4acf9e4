/*
 * Plays the daemon end of the link for any number of clients. The offers table drives it: a new
 * connection is told of every entry, and an attach is answered from the entry with its handle.
 * Each socket has its own splitter, because a frame may arrive in pieces and the streams must not
 * mix. What clients send is logged as text in received, which the counting and waiting methods
 * search.
 */
#include "peersimdaemon.h"

#include <utility>

#include "messagecodex.h"

#include <QTest>

namespace peersim {

PeerSimDaemon::PeerSimDaemon(bool k, const QString& text, QObject* parent) : QObject(parent), keyed(k), key(text)
{
    connect(&server, &QTcpServer::newConnection, this, &PeerSimDaemon::accept);
}

PeerSimDaemon::~PeerSimDaemon()
{
    stop();
}

bool PeerSimDaemon::listen(quint16 p)
{
    return server.listen(QHostAddress::AnyIPv4, p);
}

void PeerSimDaemon::stop()
{
    server.close();
    // The lists are emptied and the signals cut before abort, so the disconnected handler does not
    // run and change them during the loop. The offers survive, so clients that connect after a new
    // listen are told of them again.
    const QList<QTcpSocket*> open = sockets;
    sockets.clear();
    splitters.clear();
    for (QTcpSocket* s : open) {
        s->disconnect(this);
        s->abort();
        s->deleteLater();
    }
}

void PeerSimDaemon::offer(const QString& name, int handle, const tarl::UserDataProperty& description,
                          const tarl::TarnVArray& values)
{
    // A second offer with the same handle replaces the first.
    offers.insert(handle, Offer{name, description, values});
    sendAll(tarl::MessageCodex::ConstructNewName(name, handle, description));
}

void PeerSimDaemon::forward(int handle, int index, const tarl::TarnVArray& values, const QVariant& updater)
{
    // Goes to every connection, attached or not, and leaves the offer as it was: a later attach
    // still gets the values given to offer.
    sendAll(tarl::MessageCodex::ConstructUpdate(handle, index, values, updater, tarl::PeerUpdateForward));
}

void PeerSimDaemon::down(int handle)
{
    offers.remove(handle);
    sendAll(tarl::MessageCodex::ConstructPublisherDown(handle));
}

void PeerSimDaemon::sendAll(const QByteArray& sentForm)
{
    for (QTcpSocket* s : qAsConst(sockets))
        send(s, sentForm);
}

void PeerSimDaemon::sendRawAll(const QByteArray& bytes)
{
    for (QTcpSocket* s : qAsConst(sockets)) {
        s->write(bytes);
        s->flush();
    }
}

int PeerSimDaemon::countLines(const QString& start) const
{
    int n = 0;
    for (const QString& l : received)
        n += l.startsWith(start) ? 1 : 0;
    return n;
}

bool PeerSimDaemon::waitForLine(const QString& start, int timeoutMs)
{
    return QTest::qWaitFor([&] { return countLines(start) > 0; }, timeoutMs);
}

void PeerSimDaemon::send(QTcpSocket* socket, const QByteArray& sentForm)
{
    socket->write(frame(keyed ? wrap(sentForm, key) : sentForm));
    socket->flush();
}

void PeerSimDaemon::accept()
{
    while (QTcpSocket* s = server.nextPendingConnection()) {
        sockets.append(s);
        // The splitter has to be in place before readFrom can run for this socket.
        splitters.insert(s, FrameSplitter());
        connect(s, &QIODevice::readyRead, this, [this, s] { readFrom(s); });
        connect(s, &QAbstractSocket::disconnected, this, [this, s] {
            sockets.removeAll(s);
            splitters.remove(s);
            s->deleteLater();
        });
        for (auto it = offers.cbegin(); it != offers.cend(); ++it)
            send(s, tarl::MessageCodex::ConstructNewName(it->name, it.key(), it->description));
    }
}

void PeerSimDaemon::readFrom(QTcpSocket* socket)
{
    const QList<QByteArray> messages = splitters[socket].feed(socket->readAll());
    for (const QByteArray& delivered : messages) {
        const QByteArray message = keyed ? unwrap(delivered, nullptr) : delivered;
        const QString text = describe(message);
        received << text;
        // describe gives this start only when the handle could be decoded, so the second decode
        // needs no check of its own.
        if (text.startsWith(QLatin1String("Attach "))) {
            const int handle = tarl::MessageCodex::DecodeHND(message);
            if (holding)
                heldAttaches.append(qMakePair(socket, handle));
            else
                answerAttach(socket, handle);
        }
    }
}

void PeerSimDaemon::answerAttach(QTcpSocket* socket, int handle)
{
    // An attach to a handle that is not offered, or was taken down, gets no answer.
    auto it = offers.constFind(handle);
    if (it != offers.constEnd())
        send(socket, tarl::MessageCodex::ConstructPublishMessage(it->name, handle, it->description, it->values));
}

void PeerSimDaemon::holdAttachAnswers(bool hold)
{
    holding = hold;
    if (hold)
        return;
    // Attaches from connections that closed in the meantime are skipped, as their sockets are no
    // longer in the list.
    const QList<QPair<QTcpSocket*, int>> held = std::exchange(heldAttaches, {});
    for (const auto& attach : held)
        if (sockets.contains(attach.first))
            answerAttach(attach.first, attach.second);
}

} // namespace peersim
