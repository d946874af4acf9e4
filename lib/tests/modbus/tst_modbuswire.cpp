// The bytes the master puts on a TCP connection, for RTU over TCP and for
// Modbus TCP, against a loopback peer of the test's own. The peer reads the
// request whole in a thread of its own and answers it.

#include "modbus/tarnmodbus.h"

#include "stderrcapture.h"

#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QtTest>

#include <atomic>
#include <future>

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace {

QByteArray bytes(const char* hex)
{
    return QByteArray::fromHex(hex);
}

struct Peer {
    int listener = -1;
    int conn = -1;
    int port = 0;

    Peer()
    {
        listener = socket(AF_INET, SOCK_STREAM, 0);
        struct sockaddr_in a;
        memset(&a, 0, sizeof a);
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(listener, reinterpret_cast<sockaddr*>(&a), sizeof a);
        listen(listener, 1);
        socklen_t len = sizeof a;
        getsockname(listener, reinterpret_cast<sockaddr*>(&a), &len);
        port = ntohs(a.sin_port);
    }
    ~Peer()
    {
        if (responder.joinable())
            responder.join();
        if (conn >= 0)
            ::close(conn);
        ::close(listener);
    }

    bool accept()
    {
        struct pollfd p = {listener, POLLIN, 0};
        if (poll(&p, 1, 2000) != 1)
            return false;
        conn = ::accept(listener, nullptr, nullptr);
        return conn >= 0;
    }

    void send(const QByteArray& b) const
    {
        QCOMPARE(::send(conn, b.constData(), size_t(b.size()), 0), ssize_t(b.size()));
    }

    // Everything that has arrived within a short while.
    QByteArray received() const
    {
        QByteArray got;
        struct pollfd p = {conn, POLLIN, 0};
        while (poll(&p, 1, 100) == 1) {
            char buf[512];
            const ssize_t n = ::recv(conn, buf, sizeof buf, 0);
            if (n <= 0)
                break;
            got.append(buf, int(n));
        }
        return got;
    }

    void hangUp()
    {
        ::close(conn);
        conn = -1;
    }

    // Reads a request of requestLength bytes, then sends reply; request() gives what was read.
    void answer(int requestLength, const QByteArray& reply)
    {
        responder = std::thread([this, requestLength, reply] {
            QByteArray got;
            while (got.size() < requestLength) {
                char buf[512];
                const ssize_t n = ::recv(conn, buf, size_t(requestLength - got.size()), 0);
                if (n <= 0)
                    break;
                got.append(buf, int(n));
            }
            answered = got;
            if (got.size() == requestLength)
                ::send(conn, reply.constData(), size_t(reply.size()), 0);
        });
    }
    QByteArray request()
    {
        if (responder.joinable())
            responder.join();
        return answered.toHex().toUpper();
    }

    std::thread responder;
    QByteArray answered;
};

// A master of slave 1, RTU over TCP or Modbus TCP, connected to the peer; null when it is not.
modbus_t* connectTo(Peer& peer, bool rtuOverTcp)
{
    modbus_t* ctx =
        rtuOverTcp ? modbus_new_rtu_tcp("127.0.0.1", peer.port) : modbus_new_tcp("127.0.0.1", peer.port);
    modbus_set_slave(ctx, 1);
    if (modbus_connect(ctx) != 0 || !peer.accept()) {
        modbus_free(ctx);
        return nullptr;
    }
    return ctx;
}

// An even port of the local port range on which nothing listens. The kernel takes the own ports
// of outgoing connections from that range, even ones first, so a connection to this port can be
// given it as its own.
int freeEvenLocalPort()
{
    int low = 32768;
    int high = 60999;
    QFile range("/proc/sys/net/ipv4/ip_local_port_range");
    if (range.open(QIODevice::ReadOnly)) {
        const QList<QByteArray> bounds = range.readAll().simplified().split(' ');
        if (bounds.size() == 2) {
            low = bounds.at(0).toInt();
            high = bounds.at(1).toInt();
        }
    }
    const int span = (high - low) / 2;
    if (span < 1)
        return -1;
    const int start = int(QRandomGenerator::global()->bounded(span));
    for (int i = 0; i < span; ++i) {
        const int port = (low + 1) / 2 * 2 + 2 * ((start + i) % span);
        const int s = socket(AF_INET, SOCK_STREAM, 0);
        struct sockaddr_in a;
        memset(&a, 0, sizeof a);
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        a.sin_port = htons(uint16_t(port));
        const bool free = bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
        ::close(s);
        if (free)
            return port;
    }
    return -1;
}

} // namespace

class TestModbusWire : public QObject {
    Q_OBJECT
private slots:
    void rtuOverTcp_data();
    void rtuOverTcp();
    void tcpHeader();
    void peerHangsUp_data();
    void peerHangsUp();
    void linkRecoveryReconnects();
    void lateReplyIsNotTheNextOne_data();
    void lateReplyIsNotTheNextOne();
    void writeConfirmedByItsOwnEcho_data();
    void writeConfirmedByItsOwnEcho();
    void longResponseTimeoutIsKept_data();
    void longResponseTimeoutIsKept();
    void flushTakesOnlyWhatHasArrived_data();
    void flushTakesOnlyWhatHasArrived();
    void connectionToItselfIsRefused_data();
    void connectionToItselfIsRefused();
};

void TestModbusWire::rtuOverTcp_data()
{
    QTest::addColumn<int>("slave"); // -1: left as made
    QTest::addColumn<bool>("write");
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<QByteArray>("request");

    // Read 2 holding registers from 0x0010: the RTU frame as it stands, CRC
    // low byte first, no transaction header.
    QTest::newRow("read, slave 1") << 1 << false << bytes("0103041234ABCD0020") << bytes("010300100002C5CE");
    QTest::newRow("read, slave never set")
        << -1 << false << bytes("FF03041234ABCD1FEF") << bytes("FF0300100002D010");
    // Write 0x000A, 0x0102 from 0x0001.
    QTest::newRow("write, slave 1") << 1 << true
                                    << bytes("011000010002"
                                             "1008")
                                    << bytes("01100001000204000A0102"
                                             "9230");
}

void TestModbusWire::rtuOverTcp()
{
    QFETCH(int, slave);
    QFETCH(bool, write);
    QFETCH(QByteArray, reply);
    QFETCH(QByteArray, request);

    Peer peer;
    modbus_t* ctx = modbus_new_rtu_tcp("127.0.0.1", peer.port);
    QVERIFY(ctx);
    if (slave >= 0)
        QCOMPARE(modbus_set_slave(ctx, slave), 0);
    QCOMPARE(modbus_connect(ctx), 0);
    QVERIFY(peer.accept());
    peer.answer(request.size(), reply);

    int rc = 0;
    uint16_t regs[2] = {0x000A, 0x0102};
    if (write)
        rc = modbus_write_registers(ctx, 0x0001, 2, regs);
    else
        rc = modbus_read_registers(ctx, 0x0010, 2, regs);
    QCOMPARE(peer.request(), request.toHex().toUpper());
    QCOMPARE(rc, 2);
    if (!write) {
        QCOMPARE(regs[0], uint16_t(0x1234));
        QCOMPARE(regs[1], uint16_t(0xABCD));
    }
    modbus_close(ctx);
    modbus_free(ctx);
}

void TestModbusWire::tcpHeader()
{
    Peer peer;
    modbus_t* ctx = modbus_new_tcp("127.0.0.1", peer.port);
    QVERIFY(ctx);
    QCOMPARE(modbus_connect(ctx), 0);
    QVERIFY(peer.accept());

    // Each request takes the next transaction id; the length counts the
    // unit id and the PDU.
    for (int tid = 1; tid <= 2; ++tid) {
        const QByteArray id = QByteArray::number(tid, 16).rightJustified(4, '0');
        peer.answer(12, bytes(id + "00000007FF03041234ABCD"));
        uint16_t regs[2] = {};
        const int rc = modbus_read_registers(ctx, 0x0010, 2, regs);
        QCOMPARE(peer.request(), QByteArray(id + "000000"
                                                 "06FF0300100002")
                                     .toUpper());
        QCOMPARE(rc, 2);
        QCOMPARE(regs[1], uint16_t(0xABCD));
    }
    modbus_close(ctx);
    modbus_free(ctx);
}

void TestModbusWire::peerHangsUp_data()
{
    QTest::addColumn<bool>("rtuOverTcp");
    QTest::addColumn<QByteArray>("partial");
    QTest::newRow("rtu-tcp, nothing") << true << QByteArray();
    QTest::newRow("rtu-tcp, half a reply") << true << bytes("01030412");
    QTest::newRow("tcp, half a reply") << false << bytes("000100000007FF03");
}

void TestModbusWire::peerHangsUp()
{
    QFETCH(bool, rtuOverTcp);
    QFETCH(QByteArray, partial);

    Peer peer;
    modbus_t* ctx = connectTo(peer, rtuOverTcp);
    QVERIFY(ctx);
    if (!partial.isEmpty())
        peer.send(partial);
    peer.hangUp();

    uint16_t regs[2] = {0xDEAD, 0xDEAD};
    QElapsedTimer t;
    t.start();
    errno = 0;
    QCOMPARE(modbus_read_registers(ctx, 0x0010, 2, regs), -1);
    QVERIFY2(errno == ECONNRESET || errno == EPIPE, strerror(errno));
    QVERIFY(t.elapsed() < 400); // noticed at once, not at the time-out
    QCOMPARE(regs[0], uint16_t(0xDEAD));
    modbus_close(ctx);
    modbus_free(ctx);
}

void TestModbusWire::linkRecoveryReconnects()
{
    Peer peer;
    modbus_t* ctx = modbus_new_rtu_tcp("127.0.0.1", peer.port);
    modbus_set_slave(ctx, 1);
    QCOMPARE(modbus_set_error_recovery(ctx, MODBUS_ERROR_RECOVERY_LINK), 0);
    QCOMPARE(modbus_connect(ctx), 0);
    QVERIFY(peer.accept());
    peer.hangUp();

    // The lost connection fails this exchange and is made again at once ...
    uint16_t regs[2] = {};
    QCOMPARE(modbus_read_registers(ctx, 0x0010, 2, regs), -1);
    QCOMPARE(errno, ECONNRESET);
    QVERIFY(peer.accept());
    QVERIFY(modbus_get_socket(ctx) >= 0);

    // ... so the next one goes through on the new connection.
    peer.answer(8, bytes("0103041234ABCD0020"));
    const int rc = modbus_read_registers(ctx, 0x0010, 2, regs);
    QCOMPARE(peer.request(), QByteArray("010300100002C5CE"));
    QCOMPARE(rc, 2);
    QCOMPARE(regs[0], uint16_t(0x1234));
    modbus_close(ctx);
    modbus_free(ctx);
}

void TestModbusWire::lateReplyIsNotTheNextOne_data()
{
    QTest::addColumn<bool>("rtuOverTcp");
    QTest::addColumn<QByteArray>("firstRequest");
    QTest::addColumn<QByteArray>("lateReply");
    QTest::addColumn<QByteArray>("secondRequest");
    QTest::addColumn<QByteArray>("secondReply");
    // Without a transaction id the late reply would be read as the data of 0x0020.
    QTest::newRow("rtu over tcp") << true << bytes("010300100002C5CE") << bytes("0103041111222237B3")
                                  << bytes("010300200002C5C1") << bytes("01030433334444364B");
    // With one, every reply would be read one behind and refused.
    QTest::newRow("tcp") << false << bytes("000100000006010300100002") << bytes("00010000000701030411112222")
                         << bytes("000200000006010300200002") << bytes("00020000000701030433334444");
}

// A reply that comes after its request has timed out is not taken for the reply to the next
// request.
void TestModbusWire::lateReplyIsNotTheNextOne()
{
    QFETCH(bool, rtuOverTcp);
    QFETCH(QByteArray, firstRequest);
    QFETCH(QByteArray, lateReply);
    QFETCH(QByteArray, secondRequest);
    QFETCH(QByteArray, secondReply);

    Peer peer;
    modbus_t* ctx = connectTo(peer, rtuOverTcp);
    QVERIFY(ctx);

    uint16_t regs[2] = {};
    QCOMPARE(modbus_set_response_timeout(ctx, 0, 50000), 0);
    QCOMPARE(modbus_read_registers(ctx, 0x0010, 2, regs), -1);
    QCOMPARE(errno, ETIMEDOUT);
    QCOMPARE(peer.received().toHex().toUpper(), firstRequest.toHex().toUpper());

    // The late reply (0x1111, 0x2222) is in the master's socket before the next request goes.
    peer.send(lateReply);
    struct pollfd p = {modbus_get_socket(ctx), POLLIN, 0};
    QCOMPARE(poll(&p, 1, 5000), 1);

    // The next request, for 2 registers from 0x0020, is answered with 0x3333, 0x4444.
    peer.answer(secondRequest.size(), secondReply);
    QCOMPARE(modbus_set_response_timeout(ctx, 10, 0), 0);
    const int rc = modbus_read_registers(ctx, 0x0020, 2, regs);
    QCOMPARE(peer.request(), secondRequest.toHex().toUpper());
    QCOMPARE(rc, 2);
    QCOMPARE(regs[0], uint16_t(0x3333));
    QCOMPARE(regs[1], uint16_t(0x4444));
    modbus_close(ctx);
    modbus_free(ctx);
}

void TestModbusWire::writeConfirmedByItsOwnEcho_data()
{
    QTest::addColumn<QString>("write");
    QTest::addColumn<QByteArray>("request");
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<int>("result");

    // 0x000A, 0x0102 to registers 1 and 2; 0x00AA to register 1; coil 3 on; register 4 and'ed
    // with 0x00F2, or'ed with 0x0025. Each reply of a conforming slave repeats the request.
    const QByteArray multiple = bytes("01100001000204000A01029230");
    const QByteArray single = bytes("0106000100AA5875");
    const QByteArray coil = bytes("01050003FF007C3A");
    const QByteArray mask = bytes("0116000400F2002567EE");
    QTest::newRow("registers, own echo") << "registers" << multiple << bytes("0110000100021008") << 2;
    QTest::newRow("registers, another address") << "registers" << multiple << bytes("01100005000251C9") << -1;
    QTest::newRow("register, own echo") << "register" << single << single << 1;
    QTest::newRow("register, another value") << "register" << single << bytes("0106000100AB99B5") << -1;
    QTest::newRow("register, another address") << "register" << single << bytes("0106000200AAA875") << -1;
    QTest::newRow("coil, own echo") << "coil" << coil << coil << 1;
    QTest::newRow("coil, another value") << "coil" << coil << bytes("0105000300003DCA") << -1;
    QTest::newRow("mask, own echo") << "mask" << mask << mask << 1;
    QTest::newRow("mask, another mask") << "mask" << mask << bytes("0116000400F2002627EF") << -1;
    QTest::newRow("mask, another address") << "mask" << mask << bytes("0116000500F200255A2E") << -1;
}

// A write is confirmed only by a reply that repeats it: over RTU frames, with no transaction id,
// the late confirmation of another write of the same size would otherwise report this one done.
void TestModbusWire::writeConfirmedByItsOwnEcho()
{
    QFETCH(QString, write);
    QFETCH(QByteArray, request);
    QFETCH(QByteArray, reply);
    QFETCH(int, result);

    Peer peer;
    modbus_t* ctx = connectTo(peer, true);
    QVERIFY(ctx);
    peer.answer(request.size(), reply);
    const uint16_t regs[2] = {0x000A, 0x0102};
    errno = 0;
    int rc = 0;
    if (write == QLatin1String("registers"))
        rc = modbus_write_registers(ctx, 0x0001, 2, regs);
    else if (write == QLatin1String("register"))
        rc = modbus_write_register(ctx, 0x0001, 0x00AA);
    else if (write == QLatin1String("coil"))
        rc = modbus_write_bit(ctx, 0x0003, ON);
    else
        rc = modbus_mask_write_register(ctx, 0x0004, 0x00F2, 0x0025);
    QCOMPARE(peer.request(), request.toHex().toUpper());
    QCOMPARE(rc, result);
    if (result < 0)
        QCOMPARE(errno, EMBBADDATA);
    modbus_close(ctx);
    modbus_free(ctx);
}

void TestModbusWire::longResponseTimeoutIsKept_data()
{
    QTest::addColumn<bool>("rtuOverTcp");
    QTest::addColumn<QByteArray>("request");
    QTest::addColumn<QByteArray>("reply");
    // 2^29 s is 2^32 * 125 ms: cut to an int of milliseconds it waited no time at all.
    QTest::newRow("rtu over tcp") << true << bytes("010300100002C5CE") << bytes("0103041234ABCD0020");
    QTest::newRow("tcp") << false << bytes("000100000006010300100002") << bytes("00010000000701030412345678");
}

// A response time-out longer than poll() can hold in milliseconds waits for the reply; it is not
// wrapped round to a short one.
void TestModbusWire::longResponseTimeoutIsKept()
{
    QFETCH(bool, rtuOverTcp);
    QFETCH(QByteArray, request);
    QFETCH(QByteArray, reply);

    Peer peer;
    modbus_t* ctx = connectTo(peer, rtuOverTcp);
    QVERIFY(ctx);
    QCOMPARE(modbus_set_response_timeout(ctx, 536870912u, 0), 0);
    peer.answer(request.size(), reply);
    uint16_t regs[2] = {};
    const int rc = modbus_read_registers(ctx, 0x0010, 2, regs);
    const int error = errno;
    QCOMPARE(peer.request(), request.toHex().toUpper());
    QVERIFY2(rc == 2, modbus_strerror(error));
    QCOMPARE(regs[0], uint16_t(0x1234));
    modbus_close(ctx);
    modbus_free(ctx);
}

void TestModbusWire::flushTakesOnlyWhatHasArrived_data()
{
    QTest::addColumn<bool>("rtuOverTcp");
    QTest::newRow("rtu over tcp") << true;
    QTest::newRow("tcp") << false;
}

// A flush drops what has arrived when it is called; a peer that never stops sending does not
// hold it reading (it took tens of megabytes here, and ended only when the senders paused).
void TestModbusWire::flushTakesOnlyWhatHasArrived()
{
    QFETCH(bool, rtuOverTcp);

    Peer peer;
    modbus_t* ctx = connectTo(peer, rtuOverTcp);
    QVERIFY(ctx);
    // A fixed receive buffer, so what can have arrived is known whatever the senders did since.
    const int want = 256 * 1024;
    QCOMPARE(::setsockopt(modbus_get_socket(ctx), SOL_SOCKET, SO_RCVBUF, &want, sizeof want), 0);
    int receiveBuffer = 0;
    socklen_t length = sizeof receiveBuffer;
    QCOMPARE(::getsockopt(modbus_get_socket(ctx), SOL_SOCKET, SO_RCVBUF, &receiveBuffer, &length), 0);
    std::atomic<bool> stop{false};
    std::atomic<long long> sent{0};
    // Several senders of large blocks, so the peer's side is never idle long enough to drain.
    std::vector<std::thread> babblers;
    for (int i = 0; i < 3; ++i) {
        babblers.emplace_back([&] {
            const QByteArray noise(65536, char(0x55));
            while (!stop) {
                const ssize_t n = ::send(peer.conn, noise.constData(), size_t(noise.size()), MSG_NOSIGNAL);
                if (n <= 0)
                    break;
                sent += n;
            }
        });
    }
    QTRY_VERIFY_WITH_TIMEOUT(sent > 0, 30000);

    auto flushed = std::async(std::launch::async, [ctx] { return modbus_flush(ctx); });
    const bool ended = flushed.wait_for(std::chrono::seconds(20)) == std::future_status::ready;
    stop = true;
    ::shutdown(peer.conn, SHUT_RDWR); // ends the senders, and a flush still reading
    for (std::thread& b : babblers)
        b.join();
    const int rc = flushed.get();
    QVERIFY2(ended, "the flush was still reading when the peer stopped");
    QVERIFY(rc >= 0);
    // What had arrived when the flush was called is at most what the receive buffer holds (the
    // senders fill it in any case); reading on took tens of megabytes.
    QVERIFY2(rc <= receiveBuffer + 3 * 65536,
             qPrintable(QString("dropped %1 with a receive buffer of %2").arg(rc).arg(receiveBuffer)));
    modbus_close(ctx);
    modbus_free(ctx);
}

void TestModbusWire::connectionToItselfIsRefused_data()
{
    QTest::addColumn<int>("kind");
    QTest::newRow("rtu over tcp") << 0;
    QTest::newRow("tcp") << 1;
    QTest::newRow("tcp by node and service") << 2;
}

// A master told to connect to a port of its own host on which nothing listens is now and then
// given that very port as its own: the socket is connected to itself. It read back its own
// requests, so every single write was confirmed by its own echo with no device there, and it
// held the port, so the peer that should listen there could not.
void TestModbusWire::connectionToItselfIsRefused()
{
    QFETCH(int, kind);

    const int port = freeEvenLocalPort();
    QVERIFY(port > 0);
    const QByteArray service = QByteArray::number(port);
    modbus_t* ctx = kind == 0   ? modbus_new_rtu_tcp("127.0.0.1", port)
                    : kind == 1 ? modbus_new_tcp("127.0.0.1", port)
                                : modbus_new_tcp_pi("127.0.0.1", service.constData());
    QVERIFY(ctx);
    modbus_set_slave(ctx, 1);
    modbus_set_debug(ctx, 1);
    const QByteArray refusal = "The connection to 127.0.0.1:" + service + " reached this socket itself\n";

    // The kernel picks the own port at random among the even ones of its range: tens of
    // thousands of tries find it many times over.
    bool refused = false;
    {
        StderrCapture capture;
        for (int i = 0; i < 300000 && !refused; ++i) {
            if (modbus_connect(ctx) == 0) {
                const int written = modbus_write_register(ctx, 0x0001, 0x00AA);
                capture.finish();
                modbus_free(ctx);
                QFAIL(qPrintable(QString("connected after %1 tries with nobody listening; a write gave %2")
                                     .arg(i + 1)
                                     .arg(written)));
            }
            QCOMPARE(errno, ECONNREFUSED);
            QCOMPARE(modbus_get_socket(ctx), -1);
            refused = capture.tail(refusal.size()) == refusal;
        }
    }
    // A kernel that never hands a connection its destination port as its own cannot make the
    // fault: nothing more to show there.
    if (!refused) {
        modbus_free(ctx);
        QSKIP("the kernel never gave a connection its destination port as its own");
    }

    // The port is free for the peer that belongs there, and the master reaches it.
    Peer peer;
    ::close(peer.listener);
    peer.listener = socket(AF_INET, SOCK_STREAM, 0);
    // As servers do: connections of other programs that ended on this port leave it in
    // TIME_WAIT for a while.
    const int one = 1;
    QCOMPARE(setsockopt(peer.listener, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one), 0);
    struct sockaddr_in a;
    memset(&a, 0, sizeof a);
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(uint16_t(port));
    QVERIFY2(bind(peer.listener, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0, strerror(errno));
    QCOMPARE(listen(peer.listener, 1), 0);
    modbus_set_debug(ctx, 0);
    QCOMPARE(modbus_connect(ctx), 0);
    QVERIFY(peer.accept());
    modbus_close(ctx);
    modbus_free(ctx);
}

QTEST_GUILESS_MAIN(TestModbusWire)
#include "tst_modbuswire.moc"
