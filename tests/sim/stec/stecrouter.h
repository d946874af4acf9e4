#pragma once

// A Stec router of our own, for the tests and for running by hand. Written from the message
// table only:
//
//   frame:    32-bit little-endian length, then the message; its first byte is the command
//   to the client: 'Y' version, 'A'/'a'/'r' name announced, 'X' name gone, 'G' publication id,
//             'O'/'P' publisher there or gone, 'D' data, 'L' error text, 'N' subscription error,
//             'Z' heart beat (echoed by the client), 'E' 'F' 'M' 'S' 's' for offered publications
//   from the client: 'C' subscribe (id, name length, two numbers, name), 'K' unsubscribe (id),
//             'D' data (id, 163, publication id, index, count, element size, kind, elements),
//             'Z' the heart beat echoed
//
// On a client's subscription to a publication it holds, the router sends 'G', 'O' and the
// publication's data. Data the client sends are logged and checked for the publication id the
// router gave; they change nothing until a test sets the item and publishes it.
// Fault switches: raw bytes, an oversize or zero length, an unknown command, a frame cut off by
// a disconnect, a router that stops reading what the client sends.

#include <QByteArray>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QTcpSocket>
#include <QTimer>

class QTcpServer;

class StecRouter : public QObject {
    Q_OBJECT
public:
    struct Item {
        quint8 kind = 4;
        int size = 8;
        QByteArray elements; // count × size bytes
        int count = 0;
    };

    explicit StecRouter(QObject* parent = nullptr);
    ~StecRouter() override;

    bool listen(quint16 port = 0);
    quint16 port() const;
    bool hasClient() const { return client != nullptr; }
    int connections() const { return accepted; }

    // Publications the router announces to each new client ('A'), with their data.
    void addDoubles(const QString& name, const QList<double>& values);
    void addInts16(const QString& name, const QList<int>& values);
    void setAnnounceStyle(char command) { announce = command; }
    QString version = QStringLiteral("StecSim 1.0");
    void setHeartBeatMs(int ms);

    // Messages of every kind (the message without its length).
    static QByteArray u32(quint32 v);
    static QByteArray pblId(const QString& name);
    static QByteArray dataMessage(qint32 id, const QString& name, int index, const Item& item);
    void sendMessage(const QByteArray& message);
    void sendRaw(const QByteArray& bytes);
    void announceName(const QString& name, char command = 'A');
    void loseName(const QString& name);
    // Sends a data message to every subscriber of the name.
    void publish(const QString& name, int index = 0);
    // Half a frame, then the connection is closed.
    void cutMidFrame();
    void dropClient();
    // Off: nothing more is taken from the client's connection (it still sends), so what the
    // client writes stays with the client once the buffers between are full.
    void setReading(bool on);
    // Waits (at most ms) until what was sent to the client has left the router; false when it
    // did not, or there is no client.
    bool flush(int ms);
    qint32 subscriptionOf(const QString& name) const { return subscriptions.key(name, -1); }

    // What the client sent: "C <id> <name> <n1> <n2>", "K <id>", "D <id> <index> <count> <size>
    // <kind>", "Z <count>" (heart beats echoed so far), "? <hex>" (anything else).
    QStringList log;
    QMap<QString, Item> items;

signals:
    void received(const QString& entry);
    void clientChanged(bool connected);

private:
    void onConnection();
    void onReadable();
    void handle(const QByteArray& m);
    void record(const QString& entry);
    void beat();

    QTcpServer* server = nullptr;
    QPointer<QTcpSocket> client;
    QByteArray input;
    QMap<qint32, QString> subscriptions;
    QTimer heartBeat;
    int echoed = 0;
    int beatsSent = 0;
    char announce = 'A';
    int accepted = 0;
    bool reading = true;
};
