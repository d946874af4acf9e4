#pragma once

// A simulated RS485 line of DE actuators behind one port of a TCP serial-device server, for
// tests and for running by hand (tarndevsim). Written from the protocol description:
//
//   request  "[" ID ":" COMMAND { ":" argument } "]"   answer  "[" ID ":" payload "]"
//
// Bytes before "[" are line noise and are ignored; a request is answered only once its "]"
// has arrived. An actuator answers only requests with its own ID; a request for an ID that
// is not on the line gets no answer, as on a real bus.
//
// Faults: a script of actions, one taken per request (silence, a late answer, noise before
// the answer, the answer in 1-byte pieces, an answer that stalls half way, a second answer in the same write, another ID,
// junk without "]", closing the connection), and switches (a greeting at connect, closing
// after N answers, refusing connections, pacing the bytes at a baud rate).

#include <QByteArray>
#include <QElapsedTimer>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QQueue>
#include <QStringList>

class QTcpServer;
class QTcpSocket;

namespace desim {

struct Actuator {
    int position = 0;
    int second = 0;
    QString version = QStringLiteral("1.99");
    int lower = 7;
    int upper = 93;
    int slope = 9100;
    int offset = -4000;
    int adcOffset = 0;
    int adcCounts = 4096;
    // A stuck actuator acknowledges SET POINT but stays where it is.
    bool stuck = false;
    // A silent actuator is off the bus: it answers nothing.
    bool silent = false;
};

struct LoggedRequest {
    qint64 atMs = 0; // since the simulator started
    QString text;    // the request as received, "[" to "]"
};

// What the simulator does with one request.
struct Action {
    enum Kind {
        Normal,    // answer at once
        Silent,    // no answer
        Late,      // answer after delayMs
        Noise,     // bytes before the answer
        Pieces,    // the answer one byte per write, delayMs between them
        Append,    // bytes after the answer, in the same write
        OtherId,   // the answer carries bytes as its ID
        JunkNoEnd, // bytes without "]" instead of the answer
        Close,     // close the connection instead of answering
        Babble,    // serial line only: bytes written again every delayMs instead of the answer,
                   // until the next request arrives; with delayMs 0 as fast as the line takes them
        Cut        // TCP line only: the answer up to its second colon (or its first, when it has
                   // one only) at once, the rest after delayMs: an actuator stalling half way
    };
    Kind kind = Normal;
    int delayMs = 0;
    QByteArray bytes;
};

class DeLineSimulator : public QObject {
    Q_OBJECT
public:
    explicit DeLineSimulator(QObject* parent = nullptr);
    ~DeLineSimulator() override;

    // Listens on 127.0.0.1-reachable IPv4 (any address); port 0 picks a free one.
    bool listen(quint16 port = 0);
    quint16 port() const { return listenPort; }

    // Actuators on the line by ID.
    void addActuator(const QString& id, const Actuator& actuator = Actuator());
    void addActuators(const QStringList& ids);
    Actuator* actuator(const QString& id);

    // The fault script: one action per request, in order; Normal once it is empty.
    void script(const QList<Action>& actions);
    void scriptAction(const Action& action);
    // Sent to every new connection before anything else.
    void setGreeting(const QByteArray& bytes) { greeting = bytes; }
    // Closes a connection after it has had this many answers (0: never).
    void setCloseAfter(int answers) { closeAfter = answers; }
    // Refusing: the port is closed so that connection attempts fail; it reopens on the same
    // port when refusing ends. Existing connections are closed.
    void setRefusing(bool refuse);
    // Paces every answer as a half-duplex line at this baud rate would (11 bits a
    // character): the answer leaves once the request and the answer have crossed the wire.
    void setBaudRate(int baud) { baudRate = baud; }
    // Closes every connection (as when the server restarts).
    void dropConnections();

    QList<LoggedRequest> requests() const { return log; }
    QStringList requestTexts() const;
    void clearLog() { log.clear(); }
    int connectionCount() const { return connections; }
    int clientCount() const;
    qint64 bytesIn() const { return received; }
    qint64 bytesOut() const { return sent; }

    // The answer an actuator gives to a request, empty when none; public for the program.
    QByteArray answerFor(const QString& request);

signals:
    void requestReceived(const QString& text);
    void clientConnected();

private:
    void onNewConnection();
    void onReadyRead(QTcpSocket* socket);
    void respond(QTcpSocket* socket, const QString& request);
    void writeLater(QTcpSocket* socket, const QByteArray& bytes, qint64 delayMs);
    void writePieces(QTcpSocket* socket, const QByteArray& bytes, int delayMs);
    qint64 wireMs(qint64 bytes) const;

    QTcpServer* server = nullptr;
    quint16 listenPort = 0;
    QElapsedTimer clock;
    QHash<QString, Actuator> actuators;
    QQueue<Action> actions;
    QByteArray greeting;
    int closeAfter = 0;
    int baudRate = 0;
    bool refusing = false;
    QHash<QTcpSocket*, QByteArray> buffers;
    QHash<QTcpSocket*, int> answered;
    QList<LoggedRequest> log;
    int connections = 0;
    qint64 received = 0;
    qint64 sent = 0;
};

// The echo service (RFC 862) that the link's simulation mode uses as its far end.
class EchoServer : public QObject {
    Q_OBJECT
public:
    explicit EchoServer(QObject* parent = nullptr);
    bool listen(quint16 port = 0);
    quint16 port() const;

private:
    QTcpServer* server = nullptr;
};

} // namespace desim
