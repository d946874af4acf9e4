#include "tarnqtcpserver.h"
#include "tcptransportmedia.h"
#include "tcptransportmedia_p.h"
#include "testsupport.h"

#include <QDataStream>
#include <QHostAddress>
#include <QRandomGenerator>
#include <QTcpServer>
#include <QtEndian>
#include <QtTest>

#include <memory>
#include <vector>

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

using namespace tarl;

namespace {

QByteArray le32(qint32 v)
{
    QByteArray b(4, '\0');
    qToLittleEndian(v, b.data());
    return b;
}

// A message as the codec builds it: its own count, then code and payload.
QByteArray message(const QByteArray& codeAndPayload)
{
    return le32(codeAndPayload.size()) + codeAndPayload;
}

QByteArray frame(const QByteArray& codeAndPayload)
{
    const QByteArray m = message(codeAndPayload);
    return le32(m.size()) + m;
}

// A TarnQTcpServer on loopback, a raw client socket as the peer, and the transport that adopted the
// accepted descriptor.
struct Link {
    TarnQTcpServer server;
    QTcpSocket peer;
    std::unique_ptr<TcpTransportMedia> transport;
    int descriptor = -1;

    bool open()
    {
        if (!server.listen(QHostAddress::LocalHost, 0))
            return false;
        QObject::connect(&server, &TarnQTcpServer::newSocketDescription, [this](int d) {
            descriptor = d;
            transport = std::make_unique<TcpTransportMedia>();
            transport->setSocketDescriptor(d);
        });
        peer.connectToHost(QHostAddress::LocalHost, server.serverPort());
        if (!peer.waitForConnected(5000))
            return false;
        QElapsedTimer t;
        t.start();
        while (!transport && t.elapsed() < 5000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        return transport && transport->state() == QAbstractSocket::ConnectedState;
    }

    void send(const QByteArray& bytes)
    {
        peer.write(bytes);
        peer.flush();
    }
};

// Serves an adopted connection in its own thread: echoes every message back.
class EchoWorker : public QObject {
    Q_OBJECT
public:
    QThread* servedIn = nullptr;
public slots:
    void adopt(int descriptor)
    {
        auto* transport = new TcpTransportMedia(this);
        transport->setSocketDescriptor(descriptor);
        servedIn = QThread::currentThread();
        connect(transport, &TcpTransportMedia::signal_ReceiveStream, transport,
                [transport](const QByteArray& m) { transport->slot_Send(le32(m.size()) + m); });
    }
};

} // namespace

class TestTcpTransport : public QObject {
    Q_OBJECT
private slots:
    void assembler_data();
    void assembler();
    void assemblerStopsAfterMalformed();
    void longStreamInRandomPiecesWithAReconnection_data();
    void longStreamInRandomPiecesWithAReconnection();
    void serverHandsOutDescriptorOnly();
    void connectionNobodyTakesIsClosed_data();
    void connectionNobodyTakesIsClosed();
    void acceptingGoesOnAfterDescriptorsRanOut();
    void twoFramesFromOneSegment();
    void oneFrameFromManyPieces();
    void threeBytesGiveNothing();
    void codecMessageTravelsAsOneFrame();
    void transportToTransport();
    void malformedFrameEndsConnection_data();
    void malformedFrameEndsConnection();
    void sendOnUnconnectedSocket();
    void messageWithoutCountNotSent_data();
    void messageWithoutCountNotSent();
    void reconnectForgetsHalfFrame_data();
    void reconnectForgetsHalfFrame();
    void reconnectSendsNothingOfTheOldConnection();
    void nothingSentWhileConnectingReachesALaterPeer();
    void connectionToItselfIsEnded();
    void connectionServedInAnotherThread();
    void framesBeforeThePeerLeavesAllArrive();
    void manyClientsAtOnce();
    void receiverEndsTheConnectionOnAFrame_data();
    void receiverEndsTheConnectionOnAFrame();
    void connectionsShareTheBudgetOfUnfinishedFrames();
    void unloadWhileFramesAreHalfIn();
    void adoptingANewConnectionForgetsTheOldOne_data();
    void adoptingANewConnectionForgetsTheOldOne();
    void serviceRestartedOnItsPortWhileAClientTalks();
};

void TestTcpTransport::assembler_data()
{
    QTest::addColumn<QList<QByteArray>>("pieces");
    QTest::addColumn<QList<QByteArray>>("expected");
    QTest::addColumn<bool>("failed");
    QTest::addColumn<int>("pending");

    const QByteArray a = QByteArray::fromHex("01000000 07000000");
    const QByteArray b = QByteArray::fromHex("90010000 2A000000 FF");
    const QByteArray both = frame(a) + frame(b);
    QList<QByteArray> bytewise;
    for (char c : both)
        bytewise.append(QByteArray(1, c));

    QTest::newRow("two frames in one piece")
        << QList<QByteArray>{both} << QList<QByteArray>{a, b} << false << 0;
    QTest::newRow("byte by byte") << bytewise << QList<QByteArray>{a, b} << false << 0;
    QTest::newRow("length first, body in pieces")
        << QList<QByteArray>{frame(b).left(4), frame(b).mid(4, 3), frame(b).mid(7, 5), frame(b).mid(12)}
        << QList<QByteArray>{b} << false << 0;
    QTest::newRow("three bytes") << QList<QByteArray>{frame(a).left(3)} << QList<QByteArray>{} << false << 3;
    QTest::newRow("frame and a half")
        << QList<QByteArray>{frame(a) + frame(b).left(10)} << QList<QByteArray>{a} << false << 6;
    QTest::newRow("empty message") << QList<QByteArray>{le32(4) + le32(0)} << QList<QByteArray>{QByteArray()}
                                   << false << 0;
    QTest::newRow("oversized") << QList<QByteArray>{le32(kMaxFrameLength + 1)} << QList<QByteArray>{} << true
                               << 0;
    QTest::newRow("negative length") << QList<QByteArray>{le32(-1) + a} << QList<QByteArray>{} << true << 0;
    QTest::newRow("too short for a count")
        << QList<QByteArray>{le32(3) + "abc"} << QList<QByteArray>{} << true << 0;
    QTest::newRow("inner count too small")
        << QList<QByteArray>{le32(12) + le32(7) + a} << QList<QByteArray>{} << true << 0;
    QTest::newRow("inner count too large")
        << QList<QByteArray>{le32(12) + le32(9) + a} << QList<QByteArray>{} << true << 0;
    QTest::newRow("good frame, then a bad one")
        << QList<QByteArray>{frame(a) + le32(12) + le32(-1) + a} << QList<QByteArray>{a} << true << 0;
}

void TestTcpTransport::assembler()
{
    QFETCH(QList<QByteArray>, pieces);
    QFETCH(QList<QByteArray>, expected);
    QFETCH(bool, failed);
    QFETCH(int, pending);

    FrameAssembler assembler;
    QList<QByteArray> got;
    for (const QByteArray& piece : pieces)
        got += assembler.feed(piece);
    QCOMPARE(got, expected);
    QCOMPARE(assembler.failed(), failed);
    QCOMPARE(assembler.errorString().isEmpty(), !failed);
    QCOMPARE(assembler.pendingBytes(), pending);
}

void TestTcpTransport::assemblerStopsAfterMalformed()
{
    const QByteArray a = QByteArray::fromHex("01000000 07000000");
    FrameAssembler assembler;
    QVERIFY(assembler.feed(le32(0)).isEmpty());
    QVERIFY(assembler.failed());
    QVERIFY(assembler.feed(frame(a)).isEmpty());
    assembler.reset();
    QCOMPARE(assembler.feed(frame(a)), QList<QByteArray>{a});
}

void TestTcpTransport::longStreamInRandomPiecesWithAReconnection_data()
{
    QTest::addColumn<quint32>("seed");
    QTest::addColumn<int>("largestPiece");
    QTest::newRow("small pieces") << 1u << 97;
    QTest::newRow("pieces around the uncharged size") << 2u << kUnchargedFrameLength + 3;
    QTest::newRow("large pieces") << 3u << 700 * 1024;
}

// A long stream of messages of every size around the limits, cut into pieces of random length,
// once with the connection lost part way through a frame and a new one starting at a frame
// boundary: every message that was whole arrives once, in order, nothing of the cut one does,
// and the shared budget holds nothing at the end or after the loss.
void TestTcpTransport::longStreamInRandomPiecesWithAReconnection()
{
    QFETCH(quint32, seed);
    QFETCH(int, largestPiece);
    QRandomGenerator random(seed);
    FrameBudget budget(kPartialFramesBudget);
    FrameAssembler assembler(kMaxFrameLength, &budget);
    const QList<int> sizes{0, 1, kUnchargedFrameLength - 12, kUnchargedFrameLength - 11, kUnchargedFrameLength - 10,
                           kUnchargedFrameLength, 200 * 1024, 3, 1024 * 1024 + 1, 8};
    auto messageOf = [](int n, int size) { return le32(n) + QByteArray(size, char('a' + n % 26)); };
    auto streamOf = [&](int from, int to) {
        QByteArray bytes;
        QList<QByteArray> sent;
        for (int n = from; n < to; ++n) {
            sent << messageOf(n, sizes.at(n % sizes.size()));
            bytes += frame(sent.last());
        }
        return qMakePair(bytes, sent);
    };
    auto feedInPieces = [&](const QByteArray& bytes) {
        QList<QByteArray> got;
        for (int at = 0; at < bytes.size();) {
            const int piece = 1 + int(random.bounded(quint32(largestPiece)));
            got += assembler.feed(bytes.mid(at, piece));
            at += piece;
        }
        return got;
    };

    // The first connection: twenty messages, then a large one cut part way.
    const auto first = streamOf(0, 20);
    const QByteArray cut = frame(messageOf(99, 1024 * 1024)).left(600 * 1024);
    QList<QByteArray> got = feedInPieces(first.first + cut);
    QCOMPARE(got.size(), first.second.size());
    for (int i = 0; i < got.size(); ++i)
        QVERIFY2(got.at(i) == first.second.at(i), qPrintable(QString("message %1").arg(i)));
    QVERIFY(!assembler.failed());
    QVERIFY(budget.used() > 0);
    assembler.reset();
    QCOMPARE(budget.used(), qint64(0));
    QCOMPARE(assembler.pendingBytes(), 0);

    // The next connection starts at a frame boundary.
    const auto second = streamOf(20, 45);
    got = feedInPieces(second.first);
    QCOMPARE(got.size(), second.second.size());
    for (int i = 0; i < got.size(); ++i)
        QVERIFY2(got.at(i) == second.second.at(i), qPrintable(QString("message %1").arg(20 + i)));
    QVERIFY(!assembler.failed());
    QCOMPARE(assembler.pendingBytes(), 0);
    QCOMPARE(budget.used(), qint64(0));
}

void TestTcpTransport::serverHandsOutDescriptorOnly()
{
    Link link;
    QVERIFY(link.open());
    QVERIFY(link.descriptor > 0);
    // Qt 5 still emits newConnection after incomingConnection, but nothing is pending.
    QVERIFY(!link.server.hasPendingConnections());
    QVERIFY(link.server.nextPendingConnection() == nullptr);
    QCOMPARE(link.transport->peerPort(), link.peer.localPort());
}

void TestTcpTransport::connectionNobodyTakesIsClosed_data()
{
    QTest::addColumn<bool>("receiverWasThere");
    QTest::newRow("no receiver ever") << false;
    QTest::newRow("receiver gone before the client came") << true;
}

void TestTcpTransport::connectionNobodyTakesIsClosed()
{
    QFETCH(bool, receiverWasThere);
    TarnQTcpServer server;
    QVERIFY(server.listen(QHostAddress::LocalHost, 0));
    if (receiverWasThere) {
        QObject receiver;
        connect(&server, &TarnQTcpServer::newSocketDescription, &receiver, [](int) {});
    }
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("no receiver for the connection"));
    QTcpSocket client;
    QSignalSpy gone(&client, &QTcpSocket::disconnected);
    client.connectToHost(QHostAddress::LocalHost, server.serverPort());
    QVERIFY(client.waitForConnected(5000));
    // The server's end is closed, so the client learns that the connection has ended.
    QTRY_VERIFY_WITH_TIMEOUT(gone.count() == 1, 30000);
}

void TestTcpTransport::acceptingGoesOnAfterDescriptorsRanOut()
{
    TarnQTcpServer server;
    QVERIFY(server.listen(QHostAddress::LocalHost, 0));
    std::vector<std::unique_ptr<QTcpSocket>> adopted;
    connect(&server, &TarnQTcpServer::newSocketDescription, [&](int d) {
        adopted.push_back(std::make_unique<QTcpSocket>());
        adopted.back()->setSocketDescriptor(d);
    });
    QSignalSpy refused(&server, &QTcpServer::acceptError);

    // The process runs out of descriptors while a client waits to be accepted: the client's own
    // socket takes the last one, so that the server's accept is the call that fails.
    rlimit before{};
    QCOMPARE(getrlimit(RLIMIT_NOFILE, &before), 0);
    QTcpSocket first;
    std::vector<int> fillers;
    {
        rlimit low = before;
        low.rlim_cur = rlim_t(QDir(QStringLiteral("/proc/self/fd")).count() + 32);
        QCOMPARE(setrlimit(RLIMIT_NOFILE, &low), 0);
        for (int fd; (fd = ::open("/dev/null", O_RDONLY)) >= 0;)
            fillers.push_back(fd);
        ::close(fillers.back());
        fillers.pop_back();
        first.connectToHost(QHostAddress::LocalHost, server.serverPort());
        const bool connected = first.waitForConnected(5000);
        const bool saidNoMore = refused.wait(10000);
        for (int fd : fillers)
            ::close(fd);
        QCOMPARE(setrlimit(RLIMIT_NOFILE, &before), 0);
        QVERIFY(connected);
        QVERIFY(saidNoMore);
    }
    // Descriptors are free again: the waiting client and the next one are served.
    QTcpSocket second;
    second.connectToHost(QHostAddress::LocalHost, server.serverPort());
    QVERIFY(second.waitForConnected(5000));
    QTRY_COMPARE_WITH_TIMEOUT(int(adopted.size()), 2, 30000);
    // And accepting is whole again, not a failure at the end of every burst of connections.
    QTcpSocket third;
    third.connectToHost(QHostAddress::LocalHost, server.serverPort());
    QVERIFY(third.waitForConnected(5000));
    QTRY_COMPARE_WITH_TIMEOUT(int(adopted.size()), 3, 30000);
    QCOMPARE(refused.count(), 1);
}

// The owner ends the connection on the message it is handed (a peer it refuses, a "goodbye"),
// with more frames of that peer behind it in the same segment: none of them is handed on after
// the end, and a connection made again starts at a frame boundary.
void TestTcpTransport::receiverEndsTheConnectionOnAFrame_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<bool>("outputPending");
    QTest::newRow("abort") << "abort" << false;
    QTest::newRow("close") << "close" << false;
    QTest::newRow("disconnectFromHost") << "disconnect" << false;
    QTest::newRow("close, output still waiting") << "close" << true;
}

void TestTcpTransport::receiverEndsTheConnectionOnAFrame()
{
    QFETCH(QString, how);
    QFETCH(bool, outputPending);
    QTcpServer server;
    QVERIFY(server.listen(QHostAddress::LocalHost, 0));
    TcpTransportMedia transport;
    QSignalSpy received(&transport, &TcpTransportMedia::signal_ReceiveStream);
    QSignalSpy disconnected(&transport, &QTcpSocket::disconnected);
    const QByteArray last = QByteArray::fromHex("05000000");
    connect(&transport, &TcpTransportMedia::signal_ReceiveStream, &transport, [&](const QByteArray& m) {
        if (m != last)
            return;
        if (outputPending)
            transport.write(QByteArray(4 * 1024 * 1024, 'o'));
        if (how == "abort")
            transport.abort();
        else if (how == "close")
            transport.close();
        else
            transport.disconnectFromHost();
    });
    transport.connectToHost(QHostAddress::LocalHost, server.serverPort());
    QVERIFY(server.waitForNewConnection(30000));
    std::unique_ptr<QTcpSocket> first(server.nextPendingConnection());
    QTRY_COMPARE_WITH_TIMEOUT(transport.state(), QAbstractSocket::ConnectedState, 30000);
    // Behind the frame the owner ends the connection on: a whole frame and the start of one more.
    const QByteArray behind =
        frame(QByteArray::fromHex("06000000")) + frame(QByteArray::fromHex("07000000 01020304")).left(9);
    first->write(frame(QByteArray::fromHex("04000000")) + frame(last) + behind);
    first->flush();
    QTRY_COMPARE_WITH_TIMEOUT(received.count(), 2, 30000);
    QCOMPARE(received.at(1).at(0).toByteArray(), last);
    first->abort();
    QTRY_COMPARE_WITH_TIMEOUT(transport.state(), QAbstractSocket::UnconnectedState, 30000);
    QCOMPARE(transport.partialFrameBytes(), 0);
    first.reset();

    transport.connectToHost(QHostAddress::LocalHost, server.serverPort());
    QVERIFY(server.waitForNewConnection(30000));
    std::unique_ptr<QTcpSocket> second(server.nextPendingConnection());
    QTRY_COMPARE_WITH_TIMEOUT(transport.state(), QAbstractSocket::ConnectedState, 30000);
    const QByteArray fresh = QByteArray::fromHex("90010000 09000000");
    second->write(frame(fresh));
    second->flush();
    QTRY_COMPARE_WITH_TIMEOUT(received.count(), 3, 30000);
    QCOMPARE(received.at(2).at(0).toByteArray(), fresh);
}

void TestTcpTransport::twoFramesFromOneSegment()
{
    Link link;
    QVERIFY(link.open());
    QSignalSpy spy(link.transport.get(), &TcpTransportMedia::signal_ReceiveStream);
    const QByteArray a = QByteArray::fromHex("04000000 01000000");
    const QByteArray b = QByteArray::fromHex("04000000 02000000 0300");
    link.send(frame(a) + frame(b));
    QTRY_COMPARE_WITH_TIMEOUT(spy.count(), 2, 30000);
    QCOMPARE(spy.at(0).at(0).toByteArray(), a);
    QCOMPARE(spy.at(1).at(0).toByteArray(), b);
}

void TestTcpTransport::oneFrameFromManyPieces()
{
    Link link;
    QVERIFY(link.open());
    QSignalSpy spy(link.transport.get(), &TcpTransportMedia::signal_ReceiveStream);
    QByteArray payload = QByteArray::fromHex("04000000");
    for (int i = 0; i < 40; ++i)
        payload.append(char(i));
    const QByteArray bytes = frame(payload);

    link.send(bytes.left(4));
    QTRY_COMPARE_WITH_TIMEOUT(link.transport->bytesAvailable(), qint64(0), 30000); // the length was taken
    int sent = 4;
    while (sent < bytes.size() - 1) {
        const int piece = qMin(5, bytes.size() - 1 - sent);
        link.send(bytes.mid(sent, piece));
        sent += piece;
        // The body's bytes so far are held by the transport, in the socket or taken into the frame.
        QTRY_COMPARE_WITH_TIMEOUT(link.transport->bytesAvailable() + link.transport->partialFrameBytes(),
                                  qint64(sent - 4), 30000);
        QCOMPARE(spy.count(), 0);
    }
    link.send(bytes.right(1));
    QTRY_COMPARE_WITH_TIMEOUT(spy.count(), 1, 30000);
    QCOMPARE(spy.at(0).at(0).toByteArray(), payload);
    QCOMPARE(link.transport->bytesAvailable(), qint64(0));
}

void TestTcpTransport::threeBytesGiveNothing()
{
    Link link;
    QVERIFY(link.open());
    QSignalSpy spy(link.transport.get(), &TcpTransportMedia::signal_ReceiveStream);
    const QByteArray bytes = frame(QByteArray::fromHex("01000000 07000000"));
    link.send(bytes.left(3));
    QTRY_COMPARE_WITH_TIMEOUT(link.transport->bytesAvailable(), qint64(3), 30000); // left in the socket
    QCOMPARE(spy.count(), 0);
    link.send(bytes.mid(3));
    QTRY_COMPARE_WITH_TIMEOUT(spy.count(), 1, 30000);
}

void TestTcpTransport::codecMessageTravelsAsOneFrame()
{
    Link link;
    QVERIFY(link.open());
    const QByteArray attach = QByteArray::fromHex("08000000 01000000 07000000"); // attach to handle 7
    link.transport->slot_Send(attach);
    QTRY_COMPARE_WITH_TIMEOUT(link.peer.bytesAvailable(), qint64(16), 30000);
    QCOMPARE(link.peer.readAll(), le32(12) + attach);
}

void TestTcpTransport::transportToTransport()
{
    TarnQTcpServer server;
    QVERIFY(server.listen(QHostAddress::LocalHost, 0));
    std::unique_ptr<TcpTransportMedia> accepted;
    connect(&server, &TarnQTcpServer::newSocketDescription, [&](int d) {
        accepted = std::make_unique<TcpTransportMedia>();
        accepted->setSocketDescriptor(d);
    });
    TcpTransportMedia client;
    QSignalSpy connected(&client, &QTcpSocket::connected);
    client.connectToHost(QHostAddress::LocalHost, server.serverPort());
    QTRY_VERIFY_WITH_TIMEOUT(accepted && connected.count() == 1, 30000);

    QSignalSpy atServer(accepted.get(), &TcpTransportMedia::signal_ReceiveStream);
    QSignalSpy atClient(&client, &TcpTransportMedia::signal_ReceiveStream);
    const QByteArray attach = QByteArray::fromHex("08000000 01000000 07000000");
    const QByteArray down = QByteArray::fromHex("08000000 90010000 07000000");
    client.slot_Send(attach);
    accepted->slot_Send(down);
    QTRY_COMPARE_WITH_TIMEOUT(atServer.count(), 1, 30000);
    QTRY_COMPARE_WITH_TIMEOUT(atClient.count(), 1, 30000);
    QCOMPARE(atServer.at(0).at(0).toByteArray(), attach.mid(4));
    QCOMPARE(atClient.at(0).at(0).toByteArray(), down.mid(4));
}

void TestTcpTransport::malformedFrameEndsConnection_data()
{
    QTest::addColumn<QByteArray>("bytes");
    const QByteArray a = QByteArray::fromHex("01000000 07000000");
    QTest::newRow("over the maximum") << le32(kMaxFrameLength + 1);
    QTest::newRow("negative length") << le32(-8) + a;
    QTest::newRow("zero length") << le32(0) + a;
    QTest::newRow("inner count mismatch") << le32(12) + le32(4) + a;
}

void TestTcpTransport::malformedFrameEndsConnection()
{
    QFETCH(QByteArray, bytes);
    Link link;
    QVERIFY(link.open());
    QSignalSpy spy(link.transport.get(), &TcpTransportMedia::signal_ReceiveStream);
    QSignalSpy peerGone(&link.peer, &QTcpSocket::disconnected);
    const QByteArray good = QByteArray::fromHex("04000000 05000000");
    QTest::ignoreMessage(
        QtWarningMsg,
        QRegularExpression("closing the connection to 127.0.0.1 port \\d+ after a malformed frame"));
    link.send(frame(good) + bytes);
    QTRY_COMPARE_WITH_TIMEOUT(link.transport->state(), QAbstractSocket::UnconnectedState, 30000);
    QCOMPARE(spy.count(), 1); // what came before is still delivered
    QCOMPARE(spy.at(0).at(0).toByteArray(), good);
    QTRY_COMPARE_WITH_TIMEOUT(peerGone.count(), 1, 30000);
}

void TestTcpTransport::sendOnUnconnectedSocket()
{
    TcpTransportMedia transport;
    QVERIFY(!transport.canProcessOutStream());
    transport.slot_Send(QByteArray::fromHex("08000000 01000000 07000000"));
    QCOMPARE(transport.bytesToWrite(), qint64(0));
    QCOMPARE(transport.state(), QAbstractSocket::UnconnectedState);
    transport.slot_readyRead(); // nothing to read, nothing to fail
}

void TestTcpTransport::messageWithoutCountNotSent_data()
{
    QTest::addColumn<QByteArray>("refused");
    QTest::addColumn<QString>("said");
    QTest::newRow("no count") << QByteArray("abc") << "not sending a message of 3 bytes without a matching";
    QTest::newRow("longer than a frame")
        << message(QByteArray(kMaxFrameLength - 3, 'x'))
        << QString("not sending a message of %1 bytes, longer than a frame may be").arg(kMaxFrameLength + 1);
}

void TestTcpTransport::messageWithoutCountNotSent()
{
    QFETCH(QByteArray, refused);
    QFETCH(QString, said);
    Link link;
    QVERIFY(link.open());
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(said));
    link.transport->slot_Send(refused);
    const QByteArray good = QByteArray::fromHex("08000000 90010000 07000000");
    link.transport->slot_Send(good);
    QTRY_COMPARE_WITH_TIMEOUT(link.peer.bytesAvailable(), qint64(16), 30000);
    QCOMPARE(link.peer.readAll(), le32(12) + good);
}

// A connection cut in the middle of a frame, then a new one on the same transport: nothing of the
// old frame is kept or charged to the bytes all connections may hold unfinished, and the new
// connection's first frame, of any size, arrives whole.
void TestTcpTransport::reconnectForgetsHalfFrame_data()
{
    QTest::addColumn<int>("oldPayload");
    QTest::addColumn<int>("oldSent");
    QTest::addColumn<int>("freshPayload");
    // payload sizes: the message is the code (4 bytes) and the payload
    QTest::newRow("short frame cut after its length") << 8 << 9 << 4;
    QTest::newRow("long frame cut half way, short one next") << 1024 * 1024 << 600 * 1024 << 4;
    QTest::newRow("long frame cut half way, long one next") << 1024 * 1024 << 600 * 1024 << 700 * 1024;
}

void TestTcpTransport::reconnectForgetsHalfFrame()
{
    QFETCH(int, oldPayload);
    QFETCH(int, oldSent);
    QFETCH(int, freshPayload);
    const qint64 budgetBefore = FrameBudget::process().used();
    QTcpServer server;
    QVERIFY(server.listen(QHostAddress::LocalHost, 0));
    TcpTransportMedia transport;
    QSignalSpy spy(&transport, &TcpTransportMedia::signal_ReceiveStream);
    QSignalSpy disconnected(&transport, &QTcpSocket::disconnected);

    transport.connectToHost(QHostAddress::LocalHost, server.serverPort());
    QVERIFY(server.waitForNewConnection(5000));
    QTcpSocket* first = server.nextPendingConnection();
    QTRY_COMPARE_WITH_TIMEOUT(transport.state(), QAbstractSocket::ConnectedState, 30000);
    const QByteArray old = frame(le32(4) + QByteArray(oldPayload, 'o'));
    first->write(old.left(oldSent));
    first->flush();
    // length taken, body awaited
    QTRY_COMPARE_WITH_TIMEOUT(transport.bytesAvailable() + transport.partialFrameBytes(), qint64(oldSent - 4),
                              30000);
    QVERIFY(spy.isEmpty());
    first->disconnectFromHost();
    QTRY_COMPARE_WITH_TIMEOUT(disconnected.count(), 1, 30000);
    QCOMPARE(transport.partialFrameBytes(), 0);
    QCOMPARE(FrameBudget::process().used(), budgetBefore);
    delete first;

    transport.connectToHost(QHostAddress::LocalHost, server.serverPort());
    QVERIFY(server.waitForNewConnection(5000));
    QTcpSocket* second = server.nextPendingConnection();
    QTRY_COMPARE_WITH_TIMEOUT(transport.state(), QAbstractSocket::ConnectedState, 30000);
    const QByteArray fresh = QByteArray::fromHex("90010000") + QByteArray(freshPayload, 'f');
    second->write(frame(fresh));
    second->flush();
    QTRY_COMPARE_WITH_TIMEOUT(spy.count(), 1, 30000);
    QCOMPARE(spy.at(0).at(0).toByteArray(), fresh);
    QCOMPARE(transport.partialFrameBytes(), 0);
    QCOMPARE(FrameBudget::process().used(), budgetBefore);
    delete second;
}

// The peer goes away while a long message of ours is still on its way out. What was not sent
// belongs to that connection: the next connection starts at a frame boundary, so that the new
// peer reads our first message there instead of the tail of the old one as a frame length.
void TestTcpTransport::reconnectSendsNothingOfTheOldConnection()
{
    QTcpServer server;
    QVERIFY(server.listen(QHostAddress::LocalHost, 0));
    TcpTransportMedia transport;
    QSignalSpy disconnected(&transport, &QTcpSocket::disconnected);

    transport.connectToHost(QHostAddress::LocalHost, server.serverPort());
    transport.setSocketOption(QAbstractSocket::SendBufferSizeSocketOption, 4096);
    QVERIFY(server.waitForNewConnection(30000));
    std::unique_ptr<QTcpSocket> first(server.nextPendingConnection());
    first->setSocketOption(QAbstractSocket::ReceiveBufferSizeSocketOption, 4096);
    QTRY_COMPARE_WITH_TIMEOUT(transport.state(), QAbstractSocket::ConnectedState, 30000);
    // The old peer reads nothing: most of the message stays in the transport's own buffer.
    const QByteArray big = message(le32(4) + QByteArray(8 * 1024 * 1024, 'b'));
    transport.slot_Send(big);
    QCoreApplication::processEvents();
    QVERIFY(transport.bytesToWrite() > 0);
    first->abort();
    QTRY_COMPARE_WITH_TIMEOUT(disconnected.count(), 1, 30000);
    first.reset();

    transport.connectToHost(QHostAddress::LocalHost, server.serverPort());
    QVERIFY(server.waitForNewConnection(30000));
    std::unique_ptr<QTcpSocket> second(server.nextPendingConnection());
    QTRY_COMPARE_WITH_TIMEOUT(transport.state(), QAbstractSocket::ConnectedState, 30000);
    const QByteArray fresh = QByteArray::fromHex("90010000 09000000");
    transport.slot_Send(message(fresh));
    QTRY_VERIFY_WITH_TIMEOUT(second->bytesAvailable() >= frame(fresh).size(), 30000);
    QCOMPARE(second->read(frame(fresh).size()), frame(fresh));
}

// The peer is down: what the owner sends while its connection is being made goes nowhere when
// that connection is refused. Once the peer is back, the next connection carries only what is
// sent on it, starting at a frame boundary.
void TestTcpTransport::nothingSentWhileConnectingReachesALaterPeer()
{
    const quint16 port = tarl::test::freePort();
    QVERIFY(port != 0);
    TcpTransportMedia transport;
    QSignalSpy failed(&transport, &QAbstractSocket::errorOccurred);
    transport.connectToHost(QHostAddress::LocalHost, port);
    const QByteArray stale = QByteArray::fromHex("01000000 0B000000");
    transport.slot_Send(message(stale));
    transport.slot_Send(message(stale));
    QTRY_COMPARE_WITH_TIMEOUT(transport.state(), QAbstractSocket::UnconnectedState, 30000);
    QVERIFY(!failed.isEmpty());

    QTcpServer server;
    QVERIFY(server.listen(QHostAddress::LocalHost, port));
    transport.connectToHost(QHostAddress::LocalHost, port);
    QVERIFY(server.waitForNewConnection(30000));
    std::unique_ptr<QTcpSocket> peer(server.nextPendingConnection());
    QTRY_COMPARE_WITH_TIMEOUT(transport.state(), QAbstractSocket::ConnectedState, 30000);
    const QByteArray fresh = QByteArray::fromHex("90010000 09000000");
    transport.slot_Send(message(fresh));
    QTRY_VERIFY_WITH_TIMEOUT(peer->bytesAvailable() >= frame(fresh).size(), 30000);
    QCOMPARE(peer->read(frame(fresh).size()), frame(fresh));
    // and nothing else came
    QCoreApplication::processEvents();
    QCOMPARE(peer->bytesAvailable(), qint64(0));
}

// A socket bound to a port and connected to that same port meets itself (as a client retrying a
// local port where nothing listens may): what it sends must not come back as the peer's, and the
// connection is ended so that the port is free again for the server that is to listen there.
void TestTcpTransport::connectionToItselfIsEnded()
{
    TcpTransportMedia transport;
    QVERIFY(transport.bind(QHostAddress(QHostAddress::LocalHost), 0));
    const quint16 port = transport.localPort();
    QVERIFY(port != 0);
    QSignalSpy received(&transport, &TcpTransportMedia::signal_ReceiveStream);
    QSignalSpy connected(&transport, &QTcpSocket::connected);
    QSignalSpy disconnected(&transport, &QTcpSocket::disconnected);
    // What an owner sends as soon as it hears of the connection.
    connect(&transport, &QTcpSocket::connected, &transport,
            [&transport] { transport.slot_Send(QByteArray::fromHex("08000000 01000000 07000000")); });
    QTest::ignoreMessage(QtWarningMsg,
                         QRegularExpression(QString("the connection to 127.0.0.1 port %1 reached this socket "
                                                    "itself; closing it")
                                                .arg(port)));
    transport.connectToHost(QHostAddress::LocalHost, port);
    QTRY_COMPARE_WITH_TIMEOUT(disconnected.count(), 1, 30000);
    QCOMPARE(connected.count(), 1);
    QCOMPARE(received.count(), 0);
    QCOMPARE(transport.state(), QAbstractSocket::UnconnectedState);

    TarnQTcpServer server;
    QVERIFY2(server.listen(QHostAddress::LocalHost, port), qPrintable(server.errorString()));
}

void TestTcpTransport::connectionServedInAnotherThread()
{
    TarnQTcpServer server;
    QVERIFY(server.listen(QHostAddress::LocalHost, 0));
    QThread thread;
    auto* worker = new EchoWorker;
    worker->moveToThread(&thread);
    thread.start();
    connect(&server, &TarnQTcpServer::newSocketDescription, worker, &EchoWorker::adopt);

    QTcpSocket peer;
    peer.connectToHost(QHostAddress::LocalHost, server.serverPort());
    QVERIFY(peer.waitForConnected(5000));
    const QByteArray payload = QByteArray::fromHex("04000000 0B000000");
    peer.write(frame(payload));
    QTRY_COMPARE_WITH_TIMEOUT(peer.bytesAvailable(), qint64(frame(payload).size()), 30000);
    QCOMPARE(peer.readAll(), frame(payload));

    QThread* servedIn = nullptr;
    QMetaObject::invokeMethod(
        worker,
        [worker, &servedIn] {
            servedIn = worker->servedIn;
            delete worker;
        },
        Qt::BlockingQueuedConnection);
    thread.quit();
    QVERIFY(thread.wait(30000));
    QCOMPARE(servedIn, &thread);
}

// More than the socket's own read buffer, then the peer closes at once: every complete frame
// is handed on, and the half frame sent last is not.
void TestTcpTransport::framesBeforeThePeerLeavesAllArrive()
{
    Link link;
    QVERIFY(link.open());
    QSignalSpy received(link.transport.get(), &TcpTransportMedia::signal_ReceiveStream);
    QSignalSpy gone(link.transport.get(), &QTcpSocket::disconnected);
    constexpr int frames = 2000;
    QByteArray bytes;
    for (int i = 0; i < frames; ++i)
        bytes += frame(QByteArray(1024, char(i)));
    bytes += frame(QByteArray(64, 'x')).left(40);
    link.peer.write(bytes);
    link.peer.disconnectFromHost();
    QTRY_COMPARE_WITH_TIMEOUT(gone.count(), 1, 30000);
    QCOMPARE(received.count(), frames);
    QCOMPARE(received.last().at(0).toByteArray(), QByteArray(1024, char(frames - 1)));
    QCOMPARE(link.transport->partialFrameBytes(), 0);
}



// Many clients at once: some send nothing, some leave in the middle of a large frame. Each of
// the others gets its own message back, and what the leavers held of their frames is given
// back to the process.
void TestTcpTransport::manyClientsAtOnce()
{
    TarnQTcpServer server;
    QVERIFY(server.listen(QHostAddress::LocalHost, 0));
    QThread thread;
    auto* worker = new EchoWorker;
    worker->moveToThread(&thread);
    thread.start();
    connect(&server, &TarnQTcpServer::newSocketDescription, worker, &EchoWorker::adopt);
    const qint64 budgetBefore = FrameBudget::process().used();

    constexpr int talkers = 60;
    constexpr int silent = 20;
    constexpr int leavers = 20;
    std::vector<std::unique_ptr<QTcpSocket>> clients;
    for (int i = 0; i < talkers + silent + leavers; ++i) {
        clients.push_back(std::make_unique<QTcpSocket>());
        clients.back()->connectToHost(QHostAddress::LocalHost, server.serverPort());
    }
    // Waited for with the server's events running: more clients than its queue holds at once.
    QTRY_VERIFY_WITH_TIMEOUT(std::all_of(clients.begin(), clients.end(),
                                         [](const std::unique_ptr<QTcpSocket>& c) {
                                             return c->state() == QAbstractSocket::ConnectedState;
                                         }),
                             30000);
    // Larger than what is held without a charge to the shared budget, cut well before its end.
    const QByteArray big = frame(QByteArray(256 * 1024, 'b'));
    for (int i = 0; i < leavers; ++i) {
        QTcpSocket& c = *clients[talkers + silent + i];
        c.write(big.left(big.size() / 2));
        c.flush();
    }
    auto payloadOf = [](int i) { return le32(4) + le32(i) + QByteArray(i % 7, char('a' + i % 26)); };
    for (int i = 0; i < talkers; ++i)
        clients[i]->write(frame(payloadOf(i)));
    for (int i = 0; i < talkers; ++i) {
        QTcpSocket& c = *clients[i];
        const QByteArray expected = frame(payloadOf(i));
        QTRY_VERIFY_WITH_TIMEOUT(c.bytesAvailable() >= expected.size(), 30000);
        QCOMPARE(c.readAll(), expected);
    }
    // The leavers' halves have been taken in by now or will be before their end is seen.
    for (int i = 0; i < leavers; ++i)
        clients[talkers + silent + i]->abort();
    QTRY_COMPARE_WITH_TIMEOUT(FrameBudget::process().used(), budgetBefore, 30000);
    for (int i = 0; i < silent; ++i)
        QCOMPARE(clients[talkers + i]->state(), QAbstractSocket::ConnectedState);

    QMetaObject::invokeMethod(worker, [worker] { delete worker; }, Qt::BlockingQueuedConnection);
    thread.quit();
    QVERIFY(thread.wait(30000));
}

// Two peers send large frames slowly on a budget that holds less than both: the one whose next
// piece would pass it is refused and gives back what it held; the other completes its frame, and
// a peer that comes later finds the whole budget again.
void TestTcpTransport::connectionsShareTheBudgetOfUnfinishedFrames()
{
    const int body = 200 * 1024;
    FrameBudget budget(300 * 1024);
    FrameAssembler a(kMaxFrameLength, &budget), b(kMaxFrameLength, &budget);
    const QByteArray frameA = frame(le32(4) + QByteArray(body, 'a'));
    const QByteArray frameB = frame(le32(5) + QByteArray(body, 'b'));
    const int half = 150 * 1024;

    QVERIFY(a.feed(frameA.left(half)).isEmpty());
    QVERIFY(b.feed(frameB.left(half)).isEmpty());
    QVERIFY(!a.failed() && !b.failed());
    QVERIFY(budget.used() > 0 && budget.used() <= budget.limit());

    QVERIFY(a.feed(frameA.mid(half)).isEmpty());
    QVERIFY(a.failed());
    QVERIFY(a.errorString().contains("would hold more than"));
    QCOMPARE(a.pendingBytes(), 0);
    // Nothing more is taken from a stream that was given up.
    QVERIFY(a.feed(frame(QByteArray::fromHex("06000000"))).isEmpty());

    const QList<QByteArray> got = b.feed(frameB.mid(half));
    QVERIFY(!b.failed());
    QCOMPARE(got.size(), 1);
    QCOMPARE(got.at(0), frameB.mid(8));
    QCOMPARE(budget.used(), qint64(0));

    FrameAssembler later(kMaxFrameLength, &budget);
    QVERIFY(later.feed(frameA.left(half)).isEmpty());
    QCOMPARE(later.feed(frameA.mid(half)), QList<QByteArray>{frameA.mid(8)});
    a.reset();
    QCOMPARE(a.feed(frameA), QList<QByteArray>{frameA.mid(8)});
    QCOMPARE(budget.used(), qint64(0));
}

// The service that serves the connections is unloaded while its clients are in the middle of
// large frames: its connections end, the clients hear it, and what the half frames held is
// given back to the process at once.
void TestTcpTransport::unloadWhileFramesAreHalfIn()
{
    const qint64 budgetBefore = FrameBudget::process().used();
    auto server = std::make_unique<TarnQTcpServer>();
    QVERIFY(server->listen(QHostAddress::LocalHost, 0));
    QThread thread;
    auto* worker = new EchoWorker;
    worker->moveToThread(&thread);
    thread.start();
    connect(server.get(), &TarnQTcpServer::newSocketDescription, worker, &EchoWorker::adopt);

    constexpr int clients = 4;
    const QByteArray big = frame(QByteArray(512 * 1024, 'b'));
    std::vector<std::unique_ptr<QTcpSocket>> peers;
    std::vector<std::unique_ptr<QSignalSpy>> gone;
    for (int i = 0; i < clients; ++i) {
        peers.push_back(std::make_unique<QTcpSocket>());
        gone.push_back(std::make_unique<QSignalSpy>(peers.back().get(), &QTcpSocket::disconnected));
        peers.back()->connectToHost(QHostAddress::LocalHost, server->serverPort());
    }
    for (auto& p : peers) {
        QVERIFY(p->waitForConnected(30000));
        // One whole message first, answered, so the connection is known to be served.
        p->write(frame(QByteArray::fromHex("01000000")));
        QTRY_COMPARE_WITH_TIMEOUT(p->bytesAvailable(), qint64(frame(QByteArray::fromHex("01000000")).size()), 30000);
        p->readAll();
        p->write(big.left(big.size() / 2));
        p->flush();
    }
    // Every half is taken in by the worker (charged, being larger than the uncharged size).
    QTRY_VERIFY_WITH_TIMEOUT(FrameBudget::process().used() - budgetBefore >= qint64(clients) * (big.size() / 2 - 8),
                             30000);

    server.reset();
    QMetaObject::invokeMethod(worker, [worker] { delete worker; }, Qt::BlockingQueuedConnection);
    thread.quit();
    QVERIFY(thread.wait(30000));
    QCOMPARE(FrameBudget::process().used(), budgetBefore);
    for (auto& g : gone)
        QTRY_COMPARE_WITH_TIMEOUT(g->count(), 1, 30000);
}

void TestTcpTransport::adoptingANewConnectionForgetsTheOldOne_data()
{
    QTest::addColumn<int>("oldPayload");
    QTest::addColumn<int>("oldSent");
    QTest::newRow("short frame cut after its length") << 8 << 9;
    QTest::newRow("long frame cut half way") << 1024 * 1024 << 600 * 1024;
}

// A service that serves one client at a time adopts the newest connection on the transport it
// has: the first client had sent a whole frame and then part of another when the second came.
// The whole frame is handed on; the half frame belongs to the connection given up and must
// neither be joined to the new client's bytes nor keep its memory.
void TestTcpTransport::adoptingANewConnectionForgetsTheOldOne()
{
    QFETCH(int, oldPayload);
    QFETCH(int, oldSent);
    const qint64 budgetBefore = FrameBudget::process().used();
    TarnQTcpServer server;
    QVERIFY(server.listen(QHostAddress::LocalHost, 0));
    TcpTransportMedia transport;
    QSignalSpy received(&transport, &TcpTransportMedia::signal_ReceiveStream);
    QList<int> descriptors;
    connect(&server, &TarnQTcpServer::newSocketDescription, &transport, [&](int d) {
        descriptors.append(d);
        QVERIFY(transport.setSocketDescriptor(d));
    });

    QTcpSocket first;
    QSignalSpy firstGone(&first, &QTcpSocket::disconnected);
    first.connectToHost(QHostAddress::LocalHost, server.serverPort());
    QTRY_COMPARE_WITH_TIMEOUT(descriptors.size(), 1, 30000);
    const QByteArray whole = QByteArray::fromHex("04000000 01000000");
    const QByteArray cut = frame(le32(4) + QByteArray(oldPayload, 'o'));
    first.write(frame(whole) + cut.left(oldSent));
    first.flush();
    QTRY_COMPARE_WITH_TIMEOUT(received.count(), 1, 30000);
    QCOMPARE(received.at(0).at(0).toByteArray(), whole);
    QTRY_COMPARE_WITH_TIMEOUT(transport.bytesAvailable() + transport.partialFrameBytes(), qint64(oldSent - 4),
                              30000);

    // The owner was answering the first client with more than it reads: part of the answer is
    // still in the transport's own buffer.
    transport.slot_Send(message(QByteArray(kMaxFrameLength - 16, 'x')));
    QVERIFY(transport.bytesToWrite() > 0);

    QTcpSocket second;
    second.connectToHost(QHostAddress::LocalHost, server.serverPort());
    QTRY_COMPARE_WITH_TIMEOUT(descriptors.size(), 2, 30000);
    QCOMPARE(transport.bytesToWrite(), qint64(0));
    QCOMPARE(transport.partialFrameBytes(), 0);
    QCOMPARE(transport.bytesAvailable(), qint64(0));
    QCOMPARE(FrameBudget::process().used(), budgetBefore);
    // The connection given up is closed, not left open with nobody to read it.
    QTRY_COMPARE_WITH_TIMEOUT(firstGone.count(), 1, 30000);

    const QByteArray fresh = QByteArray::fromHex("90010000 09000000");
    QVERIFY(second.waitForConnected(30000));
    second.write(frame(fresh));
    second.flush();
    QTRY_COMPARE_WITH_TIMEOUT(received.count(), 2, 30000);
    QCOMPARE(received.at(1).at(0).toByteArray(), fresh);
    QCOMPARE(transport.state(), QAbstractSocket::ConnectedState);
    // The new client reads only what is sent to it, from a frame boundary.
    const QByteArray answer = QByteArray::fromHex("91010000 0A000000");
    transport.slot_Send(message(answer));
    QTRY_VERIFY_WITH_TIMEOUT(second.bytesAvailable() >= frame(answer).size(), 30000);
    QCOMPARE(second.read(frame(answer).size()), frame(answer));
    QCOMPARE(transport.partialFrameBytes(), 0);
}

// A service restarted on the port it is set to, round after round, while a client talks to it: each
// round the client reconnects, has a burst of messages of every size echoed (none, one past what
// is held without a charge, one far larger), then starts a message of several MiB that the
// service is unloaded in the middle of. Each round the client hears exactly the echoes of that
// round, in order, and nothing of the message cut short; the service holds nothing after it.
void TestTcpTransport::serviceRestartedOnItsPortWhileAClientTalks()
{
    const qint64 budgetBefore = FrameBudget::process().used();
    const quint16 port = tarl::test::freePort();
    QVERIFY(port != 0);
    TcpTransportMedia client;
    QSignalSpy received(&client, &TcpTransportMedia::signal_ReceiveStream);
    QSignalSpy gone(&client, &QTcpSocket::disconnected);
    auto payloadOf = [](int round, int i, int size) {
        return le32(round * 100 + i) + QByteArray(size, char('a' + (round + i) % 26));
    };
    const QList<int> sizes{0, 1, 7, kUnchargedFrameLength + 1, 3 * 1024 * 1024, 12};
    for (int round = 0; round < 3; ++round) {
        auto server = std::make_unique<TarnQTcpServer>();
        QVERIFY2(server->listen(QHostAddress::LocalHost, port), qPrintable(server->errorString()));
        QThread thread;
        auto* worker = new EchoWorker;
        worker->moveToThread(&thread);
        thread.start();
        connect(server.get(), &TarnQTcpServer::newSocketDescription, worker, &EchoWorker::adopt);

        received.clear();
        client.connectToHost(QHostAddress::LocalHost, port);
        QTRY_COMPARE_WITH_TIMEOUT(client.state(), QAbstractSocket::ConnectedState, 30000);
        QList<QByteArray> expected;
        for (int i = 0; i < sizes.size(); ++i) {
            expected << payloadOf(round, i, sizes.at(i));
            client.slot_Send(message(expected.last()));
        }
        QTRY_COMPARE_WITH_TIMEOUT(received.count(), expected.size(), 30000);
        for (int i = 0; i < expected.size(); ++i)
            QVERIFY2(received.at(i).at(0).toByteArray() == expected.at(i),
                     qPrintable(QString("round %1, message %2").arg(round).arg(i)));

        // A message of several MiB, cut short by the unload once the service holds part of it.
        const qint64 before = FrameBudget::process().used();
        client.slot_Send(message(le32(4) + QByteArray(8 * 1024 * 1024, 'c')));
        QTRY_VERIFY_WITH_TIMEOUT(FrameBudget::process().used() > before, 30000);
        gone.clear();
        server.reset();
        QMetaObject::invokeMethod(worker, [worker] { delete worker; }, Qt::BlockingQueuedConnection);
        thread.quit();
        QVERIFY(thread.wait(30000));
        QTRY_COMPARE_WITH_TIMEOUT(gone.count(), 1, 30000);
        QCOMPARE(FrameBudget::process().used(), budgetBefore);
        QCOMPARE(received.count(), expected.size());
        QCOMPARE(client.partialFrameBytes(), 0);
        QCOMPARE(client.state(), QAbstractSocket::UnconnectedState);
    }
}

QTEST_GUILESS_MAIN(TestTcpTransport)
#include "tst_tcptransport.moc"
