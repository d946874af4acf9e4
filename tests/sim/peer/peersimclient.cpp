/*
 * Plays the client end of the link over one socket. Arriving bytes pass through the splitter, are
 * unwrapped when keyed, become text through describe, and land in received and in the line signal.
 * Outgoing calls build a message that send wraps and frames, while sendRaw skips both steps.
 * Reading needs a running event loop, which the two waiting methods provide.
 */
#include "peersimclient.h"

#include "messagecodex.h"

#include <QTest>

namespace peersim {

PeerSimClient::PeerSimClient(bool k, const QString& text, QObject* parent)
    : QObject(parent), keyed(k), key(text)
{
    connect(&socket, &QIODevice::readyRead, this, &PeerSimClient::readAvailable);
}

bool PeerSimClient::connectTo(const QString& host, quint16 port, int timeoutMs)
{
    socket.connectToHost(host, port);
    return QTest::qWaitFor([this] { return isConnected(); }, timeoutMs);
}

void PeerSimClient::close()
{
    socket.abort();
}

void PeerSimClient::send(const QByteArray& sentForm)
{
    sendRaw(frame(keyed ? wrap(sentForm, key) : sentForm));
}

void PeerSimClient::sendRaw(const QByteArray& bytes)
{
    socket.write(bytes);
    socket.flush();
}

void PeerSimClient::attach(int handle)
{
    send(tarl::MessageCodex::ConstructAttachToGlobalPub(handle));
}

void PeerSimClient::attach(const QString& name)
{
    // The handle comes from a NewName already read; until one arrives handleOf gives -1, and that
    // is what goes out.
    attach(handleOf(name));
}

void PeerSimClient::request(int handle, int index, const tarl::TarnVArray& values, const QVariant& updater)
{
    send(tarl::MessageCodex::ConstructUpdate(handle, index, values, updater, tarl::PeerUpdateRequest));
}

bool PeerSimClient::waitForLine(const QString& start, int timeoutMs)
{
    // Lines already in received count too, so call clearLines first when waiting for a fresh one.
    return QTest::qWaitFor([&] { return countLines(start) > 0; }, timeoutMs);
}

int PeerSimClient::countLines(const QString& start) const
{
    int n = 0;
    for (const QString& l : received)
        n += l.startsWith(start) ? 1 : 0;
    return n;
}

void PeerSimClient::readAvailable()
{
    const QList<QByteArray> messages = splitter.feed(socket.readAll());
    for (const QByteArray& delivered : messages) {
        QByteArray message = delivered;
        if (keyed) {
            message = unwrap(delivered, &keySeen);
            if (message.isEmpty()) {
                received << QStringLiteral("Unwrapped");
                emit line(received.last());
                continue;
            }
        }
        const QString text = describe(message);
        if (text.startsWith(QLatin1String("NewName "))) {
            // The handle is stored before the line is published, so whoever reacts to the line can
            // attach by name at once.
            const tarl::NewName m = tarl::MessageCodex::DecodeNewNames(message);
            handles.insert(m.name, m.handle);
        }
        received << text;
        emit line(text);
    }
}

} // namespace peersim
