/*
 * Plays a line of actuators to TCP clients. Bytes from a client gather in its buffer until a
 * bracketed request is complete; the request is logged, announced by signal and passed to
 * respond(), which takes one scripted action and uses it to shape, delay or withhold what
 * answerFor() returns. Answers leave at once or through single-shot timers, so the code needs a
 * running event loop. The keys of buffers serve as the list of live connections, and a socket
 * without an entry there is no longer served. A separate small server echoes whatever it receives.
 */
#include "delinesimulator.h"

#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

namespace desim {

namespace {

// Bits on the wire per character: start, 8 data, parity, stop.
constexpr int BitsPerCharacter = 11;
// Bytes kept from a client that never sends "]"; a request is a few dozen characters.
constexpr int MaxRequestBytes = 4096;

} // namespace

DeLineSimulator::DeLineSimulator(QObject* parent) : QObject(parent), server(new QTcpServer(this))
{
    clock.start();
    connect(server, &QTcpServer::newConnection, this, &DeLineSimulator::onNewConnection);
}

DeLineSimulator::~DeLineSimulator()
{
    // Cuts the sockets off from this object's handlers while the maps those handlers use still
    // exist.
    dropConnections();
}

bool DeLineSimulator::listen(quint16 port)
{
    if (!server->listen(QHostAddress::AnyIPv4, port))
        return false;
    // Port 0 lets the system choose; the real number is kept so that setRefusing() can reopen the
    // same port.
    listenPort = server->serverPort();
    return true;
}

void DeLineSimulator::addActuator(const QString& id, const Actuator& actuator)
{
    actuators.insert(id, actuator);
}

// Gives each ID its own position so that answers can be told apart: the first gets 100 with second
// 98, the next 110 with 108. An ID already on the line is replaced.
void DeLineSimulator::addActuators(const QStringList& ids)
{
    int n = 0;
    for (const QString& id : ids) {
        Actuator a;
        a.position = 100 + 10 * n++;
        a.second = a.position - 2;
        addActuator(id, a);
    }
}

// The pointer leads into the hash, so it should not be kept across a later addActuator(), which
// may move the entries.
Actuator* DeLineSimulator::actuator(const QString& id)
{
    auto it = actuators.find(id);
    return it == actuators.end() ? nullptr : &it.value();
}

void DeLineSimulator::script(const QList<Action>& list)
{
    for (const Action& a : list)
        actions.enqueue(a);
}

void DeLineSimulator::scriptAction(const Action& action)
{
    actions.enqueue(action);
}

void DeLineSimulator::setRefusing(bool refuse)
{
    if (refuse == refusing)
        return;
    // Set before anything is closed, so that onNewConnection() turns away a connection that was
    // still waiting.
    refusing = refuse;
    if (refuse) {
        server->close();
        dropConnections();
    }
    else {
        server->listen(QHostAddress::AnyIPv4, listenPort);
    }
}

void DeLineSimulator::dropConnections()
{
    const QList<QTcpSocket*> sockets = buffers.keys();
    for (QTcpSocket* s : sockets) {
        buffers.remove(s);
        answered.remove(s);
        // abort() emits disconnected() straight away; without this cut the handler from
        // onNewConnection() would run for a socket already being dropped here.
        s->disconnect(this);
        s->abort();
        s->deleteLater();
    }
}

int DeLineSimulator::clientCount() const
{
    return buffers.size();
}

QStringList DeLineSimulator::requestTexts() const
{
    QStringList out;
    for (const LoggedRequest& r : log)
        out << r.text;
    return out;
}

void DeLineSimulator::onNewConnection()
{
    while (QTcpSocket* socket = server->nextPendingConnection()) {
        if (refusing) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        ++connections;
        buffers.insert(socket, QByteArray());
        answered.insert(socket, 0);
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { onReadyRead(socket); });
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
            buffers.remove(socket);
            answered.remove(socket);
            socket->deleteLater();
        });
        if (!greeting.isEmpty()) {
            socket->write(greeting);
            sent += greeting.size();
        }
        emit clientConnected();
    }
}

void DeLineSimulator::onReadyRead(QTcpSocket* socket)
{
    // A closing socket can still deliver bytes after its entry is gone, and buffers[socket] below
    // would quietly create the entry again.
    if (!buffers.contains(socket))
        return;
    const QByteArray bytes = socket->readAll();
    received += bytes.size();
    QByteArray& buffer = buffers[socket];
    buffer += bytes;
    // One read may hold several requests or part of one. From "xx[A:STATUS][B:VER" the noise is
    // dropped, the first request is answered and "[B:VER" waits for more bytes.
    for (;;) {
        const int open = buffer.indexOf('[');
        if (open < 0) {
            buffer.clear(); // noise without a request start
            return;
        }
        const int close = buffer.indexOf(']', open);
        if (close < 0) {
            buffer.remove(0, open);
            if (buffer.size() > MaxRequestBytes)
                buffer.clear();
            return;
        }
        const QString request = QString::fromLatin1(buffer.mid(open, close - open + 1));
        buffer.remove(0, close + 1);
        log.append({clock.elapsed(), request});
        emit requestReceived(request);
        respond(socket, request);
        // Action::Close removes this entry while responding, which leaves the reference buffer
        // dangling, so it must not be touched again.
        if (!buffers.contains(socket))
            return;
    }
}

// Strips the brackets and splits at the colons: "[12:SET POINT:40]" gives the ID 12, the command
// and argument 0 = 40. An unknown ID or command, or an argument that is missing or no whole
// number, gives an empty answer. Setting commands change the actuator right here.
QByteArray DeLineSimulator::answerFor(const QString& request)
{
    const QStringList fields = request.mid(1, request.size() - 2).split(QLatin1Char(':'));
    if (fields.size() < 2)
        return QByteArray();
    const QString id = fields.at(0);
    Actuator* a = actuator(id);
    if (!a || a->silent)
        return QByteArray();
    const QString command = fields.at(1);
    auto arg = [&](int i, bool& ok) { return fields.value(i + 2).toInt(&ok); };
    auto reply = [&](const QString& payload) {
        return (QLatin1Char('[') + id + QLatin1Char(':') + payload + QLatin1Char(']')).toLatin1();
    };
    bool ok = false;
    if (command == QLatin1String("STATUS"))
        return reply(QStringLiteral("POSITION:%1:%2").arg(a->position).arg(a->second));
    if (command == QLatin1String("SET POINT")) {
        const int v = arg(0, ok);
        if (!ok)
            return QByteArray();
        if (!a->stuck) {
            a->position = v;
            a->second = v;
        }
        return reply(QStringLiteral("ACK"));
    }
    if (command == QLatin1String("VOLT") || command == QLatin1String("EDGE"))
        return reply(QStringLiteral("ACK"));
    if (command == QLatin1String("GETLIMITS"))
        return reply(QStringLiteral("%1:%2").arg(a->lower).arg(a->upper));
    if (command == QLatin1String("GETSLOPE"))
        return reply(QStringLiteral("POSITION:%1:%2").arg(a->slope).arg(a->offset));
    if (command == QLatin1String("SETSLOPE")) {
        bool ok2 = false;
        const int s = arg(0, ok);
        const int o = arg(1, ok2);
        // Both arguments are checked before either is stored, so a bad offset does not leave a new
        // slope behind.
        if (!ok || !ok2)
            return QByteArray();
        a->slope = s;
        a->offset = o;
        return reply(QStringLiteral("ACK"));
    }
    if (command == QLatin1String("GETADCOFS"))
        return reply(QStringLiteral("ADO:%1").arg(a->adcOffset));
    if (command == QLatin1String("SETADCOFS")) {
        a->adcOffset = 0;
        return reply(QStringLiteral("ADO:%1").arg(a->adcOffset));
    }
    if (command == QLatin1String("SETADCOFSMAN")) {
        const int v = arg(0, ok);
        if (!ok)
            return QByteArray();
        a->adcOffset = v;
        return reply(QStringLiteral("ADO:%1").arg(v));
    }
    if (command == QLatin1String("ADC"))
        return reply(QStringLiteral("ADC:%1").arg(a->adcCounts));
    if (command == QLatin1String("VERSION"))
        return reply(a->version);
    return QByteArray();
}

qint64 DeLineSimulator::wireMs(qint64 bytes) const
{
    if (baudRate <= 0)
        return 0;
    // Rounds up to whole milliseconds: 30 bytes at 9600 baud take 34.4 ms and give 35.
    return (bytes * BitsPerCharacter * 1000 + baudRate - 1) / baudRate;
}

void DeLineSimulator::respond(QTcpSocket* socket, const QString& request)
{
    // The action is used up even when the request turns out to have no answer, so a script has to
    // count every request.
    const Action action = actions.isEmpty() ? Action() : actions.dequeue();
    // Worked out before the action is looked at, so a SET POINT moves the actuator even if its
    // answer is then withheld.
    QByteArray answer = answerFor(request);
    if (action.kind == Action::Silent)
        return;
    if (action.kind == Action::Close) {
        // With the entry gone, onReadyRead() stops after this request and ignores later bytes; the
        // disconnected() handler still deletes the socket.
        buffers.remove(socket);
        answered.remove(socket);
        socket->disconnectFromHost();
        return;
    }
    // Comes before the check for an empty answer, so junk goes out even for an ID that is not on
    // the line. It is delayed by delayMs alone, without pacing.
    if (action.kind == Action::JunkNoEnd) {
        writeLater(socket, action.bytes, action.delayMs);
        return;
    }
    if (answer.isEmpty())
        return;
    if (action.kind == Action::OtherId) {
        const int colon = answer.indexOf(':');
        // With the bytes "34", "[12:ACK]" becomes "[34:ACK]".
        answer = '[' + action.bytes + answer.mid(colon);
    }
    if (action.kind == Action::Noise)
        answer = action.bytes + answer;
    if (action.kind == Action::Append)
        answer += action.bytes;
    const qint64 pacing = wireMs(request.size() + answer.size());
    if (action.kind == Action::Pieces) {
        writePieces(socket, answer, action.delayMs);
    }
    else if (action.kind == Action::Cut) {
        const int idEnd = answer.indexOf(':');
        // For "[12:POSITION:40:40]" the colons are at 3 and 12, so the first 13 characters go out.
        // "[12:ACK]" has no second colon; the search then yields 0 and qMax keeps the 4 characters
        // "[12:".
        const int head = idEnd < 0 ? 1 : qMax(idEnd + 1, answer.indexOf(':', idEnd + 1) + 1);
        writeLater(socket, answer.left(head), pacing);
        writeLater(socket, answer.mid(head), qMax<qint64>(1, action.delayMs + pacing));
    }
    else {
        writeLater(socket, answer, (action.kind == Action::Late ? action.delayMs : 0) + pacing);
    }
    int& count = answered[socket];
    if (closeAfter > 0 && ++count >= closeAfter) {
        QPointer<QTcpSocket> guard(socket);
        // The extra 20 ms let a paced answer leave before the connection closes. The guard turns
        // null if the socket is deleted in the meantime.
        QTimer::singleShot(pacing + 20, this, [this, guard] {
            if (guard) {
                buffers.remove(guard);
                answered.remove(guard);
                guard->disconnectFromHost();
            }
        });
    }
}

void DeLineSimulator::writeLater(QTcpSocket* socket, const QByteArray& bytes, qint64 delayMs)
{
    if (delayMs <= 0) {
        socket->write(bytes);
        sent += bytes.size();
        return;
    }
    QPointer<QTcpSocket> guard(socket);
    QTimer::singleShot(int(delayMs), Qt::PreciseTimer, this, [this, guard, bytes] {
        // By the time the timer fires the socket may be deleted or closing; the bytes are then
        // dropped and not counted as sent.
        if (guard && guard->state() == QAbstractSocket::ConnectedState) {
            guard->write(bytes);
            sent += bytes.size();
        }
    });
}

// Starts one timer per byte: with a gap of 5 ms the bytes leave after 1, 6 and 11 ms. The gap is
// at least 1 ms so that no two bytes share a due time; the baud rate plays no part.
void DeLineSimulator::writePieces(QTcpSocket* socket, const QByteArray& bytes, int delayMs)
{
    const int gap = qMax(1, delayMs);
    for (int i = 0; i < bytes.size(); ++i)
        writeLater(socket, bytes.mid(i, 1), qint64(i) * gap + 1);
}

// The handlers have the socket itself as context, so they vanish with it and no list of clients is
// needed.
EchoServer::EchoServer(QObject* parent) : QObject(parent), server(new QTcpServer(this))
{
    connect(server, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket* socket = server->nextPendingConnection()) {
            connect(socket, &QTcpSocket::readyRead, socket, [socket] { socket->write(socket->readAll()); });
            connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        }
    });
}

bool EchoServer::listen(quint16 port)
{
    return server->listen(QHostAddress::AnyIPv4, port);
}

quint16 EchoServer::port() const
{
    return server->serverPort();
}

} // namespace desim
