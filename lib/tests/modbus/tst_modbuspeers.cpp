// tarnlib's Modbus code against Debian's libmodbus, both ways: tarnlib's
// slave side answering libmodbus's client, and tarnlib's master asking
// libmodbus's server, each request kind in turn over TCP on loopback (by
// address, and by node and service) and over RTU on a socat serial line.

#include "libmodbuspeer.h"
#include "modbus/tarnmodbus.h"
#include "stderrcapture.h"

#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QtTest>

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <memory>
#include <netinet/in.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

// One library's client calls behind one interface.
class Client {
public:
    // Calls return as libmodbus's do: the number of items handled, or -1 with errno set. run()
    // relies on this for both libraries, so an implementation must pass results through unchanged.
    virtual ~Client() = default;
    // Coils and inputs travel through these buffers one per byte, so dest needs nb bytes even
    // though the wire packs eight to a byte.
    virtual int readBits(int addr, int nb, uint8_t* dest) = 0;
    virtual int readInputBits(int addr, int nb, uint8_t* dest) = 0;
    virtual int readRegisters(int addr, int nb, uint16_t* dest) = 0;
    virtual int readInputRegisters(int addr, int nb, uint16_t* dest) = 0;
    virtual int writeBit(int addr, int status) = 0;
    virtual int writeRegister(int addr, uint16_t value) = 0;
    virtual int writeBits(int addr, int nb, const uint8_t* data) = 0;
    virtual int writeRegisters(int addr, int nb, const uint16_t* data) = 0;
    virtual int maskWriteRegister(int addr, uint16_t andMask, uint16_t orMask) = 0;
    virtual int writeAndReadRegisters(int waddr, int wnb, const uint16_t* src, int raddr, int rnb,
                                      uint16_t* dest) = 0;
    virtual int reportSlaveId(int max, uint8_t* dest) = 0;
    // The first byte of raw is the slave address and the rest is the function code and its data;
    // the library adds the header or CRC itself. Every sendRawRequest() here is paired with one
    // receiveConfirmation(), otherwise the reply would be left for the next call to read.
    virtual int sendRawRequest(const uint8_t* raw, int length) = 0;
    virtual int receiveConfirmation(uint8_t* rsp) = 0;
    virtual int headerLength() = 0;
};

// Takes ownership of a context made by the caller, who may still configure it through the same
// pointer until connect() but must not free it.
class OurClient : public Client {
public:
    // Two seconds for each answer, so a silent slave fails the test instead of hanging it.
    explicit OurClient(modbus_t* ctx) : m_ctx(ctx) { modbus_set_response_timeout(m_ctx, 2, 0); }
    ~OurClient() override
    {
        // The connection has to be closed while the context still exists; freeing comes last.
        modbus_close(m_ctx);
        modbus_free(m_ctx);
    }
    bool connect() { return modbus_connect(m_ctx) == 0; }
    int readBits(int a, int n, uint8_t* d) override { return modbus_read_bits(m_ctx, a, n, d); }
    int readInputBits(int a, int n, uint8_t* d) override { return modbus_read_input_bits(m_ctx, a, n, d); }
    int readRegisters(int a, int n, uint16_t* d) override { return modbus_read_registers(m_ctx, a, n, d); }
    int readInputRegisters(int a, int n, uint16_t* d) override { return modbus_read_input_registers(m_ctx, a, n, d); }
    int writeBit(int a, int s) override { return modbus_write_bit(m_ctx, a, s); }
    int writeRegister(int a, uint16_t v) override { return modbus_write_register(m_ctx, a, v); }
    int writeBits(int a, int n, const uint8_t* d) override { return modbus_write_bits(m_ctx, a, n, d); }
    int writeRegisters(int a, int n, const uint16_t* d) override { return modbus_write_registers(m_ctx, a, n, d); }
    int maskWriteRegister(int a, uint16_t am, uint16_t om) override
    {
        return modbus_mask_write_register(m_ctx, a, am, om);
    }
    int writeAndReadRegisters(int wa, int wn, const uint16_t* s, int ra, int rn, uint16_t* d) override
    {
        return modbus_write_and_read_registers(m_ctx, wa, wn, s, ra, rn, d);
    }
    int reportSlaveId(int m, uint8_t* d) override { return modbus_report_slave_id(m_ctx, m, d); }
    int sendRawRequest(const uint8_t* r, int l) override { return modbus_send_raw_request(m_ctx, r, l); }
    int receiveConfirmation(uint8_t* r) override { return modbus_receive_confirmation(m_ctx, r); }
    int headerLength() override { return modbus_get_header_length(m_ctx); }

private:
    modbus_t* m_ctx;
};

// The same ownership as OurClient, for a libmodbus context held by its handle: the destructor
// closes and frees it, so a check that fails after construction leaks nothing.
class PeerClient : public Client {
public:
    explicit PeerClient(libmodbuspeer::Context ctx) : m_ctx(ctx) {}
    ~PeerClient() override { libmodbuspeer::closeAndFree(m_ctx); }
    bool connect() { return libmodbuspeer::connect(m_ctx) == 0; }
    int readBits(int a, int n, uint8_t* d) override { return libmodbuspeer::readBits(m_ctx, a, n, d); }
    int readInputBits(int a, int n, uint8_t* d) override { return libmodbuspeer::readInputBits(m_ctx, a, n, d); }
    int readRegisters(int a, int n, uint16_t* d) override { return libmodbuspeer::readRegisters(m_ctx, a, n, d); }
    int readInputRegisters(int a, int n, uint16_t* d) override
    {
        return libmodbuspeer::readInputRegisters(m_ctx, a, n, d);
    }
    int writeBit(int a, int s) override { return libmodbuspeer::writeBit(m_ctx, a, s); }
    int writeRegister(int a, uint16_t v) override { return libmodbuspeer::writeRegister(m_ctx, a, v); }
    int writeBits(int a, int n, const uint8_t* d) override { return libmodbuspeer::writeBits(m_ctx, a, n, d); }
    int writeRegisters(int a, int n, const uint16_t* d) override
    {
        return libmodbuspeer::writeRegisters(m_ctx, a, n, d);
    }
    int maskWriteRegister(int a, uint16_t am, uint16_t om) override
    {
        return libmodbuspeer::maskWriteRegister(m_ctx, a, am, om);
    }
    int writeAndReadRegisters(int wa, int wn, const uint16_t* s, int ra, int rn, uint16_t* d) override
    {
        return libmodbuspeer::writeAndReadRegisters(m_ctx, wa, wn, s, ra, rn, d);
    }
    int reportSlaveId(int m, uint8_t* d) override { return libmodbuspeer::reportSlaveId(m_ctx, m, d); }
    int sendRawRequest(const uint8_t* r, int l) override { return libmodbuspeer::sendRawRequest(m_ctx, r, l); }
    int receiveConfirmation(uint8_t* r) override { return libmodbuspeer::receiveConfirmation(m_ctx, r); }
    int headerLength() override { return libmodbuspeer::headerLength(m_ctx); }

private:
    libmodbuspeer::Context m_ctx;
};

// tarnlib's slave side in a thread of its own, serving the same register
// file as the peer's server until its one client goes away.
class OurServer {
public:
    // A failing QVERIFY returns from the test early, and destroying a std::thread that is still
    // joinable would terminate the program, so the destructor joins through stop().
    ~OurServer() { stop(); }
    // On failure the context and map stay in the members, and stop() releases them. The thread
    // starts last because it uses both without a lock.
    bool startRtu(const QByteArray& device, int slave)
    {
        // 38400 baud, 8N1; the other end of the line is opened at the same speed.
        m_ctx = modbus_new_rtu(device.constData(), 38400, 'N', 8, 1);
        if (!m_ctx || !fillMap() || modbus_set_slave(m_ctx, slave) != 0 || modbus_connect(m_ctx) != 0)
            return false;
        // Bounds the wait for a request to five seconds, so serve() can't block forever on a
        // silent line.
        modbus_set_indication_timeout(m_ctx, 5, 0);
        m_thread = std::thread([this] { serve(); });
        return true;
    }
    // TCP on 127.0.0.1, by address or by node and service, with an ephemeral port.
    bool startTcp(bool byNodeAndService)
    {
        // Port 0 lets the kernel pick a free port, so test runs don't collide; listen() reads back
        // which one it was.
        m_ctx = byNodeAndService ? modbus_new_tcp_pi("127.0.0.1", "0") : modbus_new_tcp("127.0.0.1", 0);
        return listen(byNodeAndService);
    }
    // RTU frames over TCP as the given slave, on 127.0.0.1 with an ephemeral port.
    bool startRtuOverTcp(int slave)
    {
        m_ctx = modbus_new_rtu_tcp("127.0.0.1", 0);
        return m_ctx && modbus_set_slave(m_ctx, slave) == 0 && listen(false);
    }
    // Binds, learns the port and only then starts the thread that accepts. The socket is already
    // listening when this returns, so a client may connect at once: the backlog holds the
    // connection until accept is reached.
    bool listen(bool byNodeAndService)
    {
        if (!m_ctx || !fillMap())
            return false;
        m_listen = byNodeAndService ? modbus_tcp_pi_listen(m_ctx, 1) : modbus_tcp_listen(m_ctx, 1);
        if (m_listen < 0)
            return false;
        // An IPv4 address structure is enough, as both ways of creating the context name
        // 127.0.0.1.
        struct sockaddr_in addr;
        socklen_t length = sizeof addr;
        if (getsockname(m_listen, reinterpret_cast<struct sockaddr*>(&addr), &length) != 0)
            return false;
        m_port = ntohs(addr.sin_port);
        modbus_set_indication_timeout(m_ctx, 5, 0);
        m_thread = std::thread([this, byNodeAndService] {
            // One accept and no loop: the server handles a single connection and its thread then
            // ends. A failed accept, such as the one stop() provokes, skips serve().
            if ((byNodeAndService ? modbus_tcp_pi_accept(m_ctx, &m_listen) : modbus_tcp_accept(m_ctx, &m_listen)) >= 0)
                serve();
        });
        return true;
    }
    // Gives each server a fresh map with all four tables kSize long and starting at address 0.
    // What one test row writes therefore never shows in another, and expected values can be
    // computed from the peermap functions.
    bool fillMap()
    {
        m_map = modbus_mapping_new(peermap::kSize, peermap::kSize, peermap::kSize, peermap::kSize);
        if (!m_map)
            return false;
        for (int i = 0; i < peermap::kSize; ++i) {
            m_map->tab_bits[i] = peermap::coil(i);
            m_map->tab_input_bits[i] = peermap::input(i);
            m_map->tab_registers[i] = peermap::holding(i);
            m_map->tab_input_registers[i] = peermap::inputRegister(i);
        }
        return true;
    }
    // Until the client goes away (or the line does).
    void serve()
    {
        uint8_t query[MODBUS_MAX_ADU_LENGTH];
        for (;;) {
            // A positive result is a request's length, and modbus_reply() answers it, with an
            // exception if need be. Zero means a frame to be ignored, such as one for another
            // slave on the line, so the loop goes on. -1 covers a closed connection, a line error
            // or the timeout, and ends the thread.
            const int rc = modbus_receive(m_ctx, query);
            if (rc > 0)
                modbus_reply(m_ctx, query, rc, m_map);
            else if (rc == -1)
                break;
        }
    }
    // Can be called again, as the destructor does after an explicit stop(): each member is reset
    // once released, and modbus_mapping_free() then just gets a null pointer.
    void stop()
    {
        // Wakes a thread still blocked in accept, which would otherwise keep join() waiting. It
        // doesn't end a connection already accepted; that ends when the client goes away or the
        // receive times out.
        if (m_listen >= 0)
            ::shutdown(m_listen, SHUT_RDWR);
        // The thread uses the context, the map and the listening socket, so nothing may be closed
        // or freed before it has ended.
        if (m_thread.joinable())
            m_thread.join();
        // Tested afresh because the accept call was given the address of m_listen.
        if (m_listen >= 0)
            ::close(m_listen);
        m_listen = -1;
        if (m_ctx) {
            modbus_close(m_ctx);
            modbus_free(m_ctx);
        }
        m_ctx = nullptr;
        modbus_mapping_free(m_map);
        m_map = nullptr;
    }
    int port() const { return m_port; }

private:
    // Shared with the thread without a lock: the test's side touches the context and map only
    // before the thread starts and after it is joined.
    modbus_t* m_ctx = nullptr;
    modbus_mapping_t* m_map = nullptr;
    int m_listen = -1;
    // Stays 0 for a serial server; listen() sets it before the thread starts.
    int m_port = 0;
    std::thread m_thread;
};

enum Direction { OurSlaveTheirMaster, OurMasterTheirSlave };
enum Transport { Tcp, TcpByNodeAndService, Rtu, RtuOverTcp };

// Must differ from MODBUS_TCP_SLAVE, because run() tells serial framing from TCP framing by the
// slave number alone.
constexpr int kRtuSlave = 17;

// socat joining two pseudo-terminals into one serial line.
struct SerialLine {
    QProcess socat;
    QByteArray a;
    QByteArray b;

    // Two pseudo-terminals, or one bridged to a TCP address (a serial-device server).
    bool start(const QString& program, const QString& other = QStringLiteral("pty,raw,echo=0"))
    {
        const bool twoPtys = other.startsWith(QLatin1String("pty"));
        socat.setProgram(program);
        // The two -d options raise socat's log level to notices, which is where it prints the
        // terminal names and the start of the transfer.
        socat.setArguments({"-d", "-d", "pty,raw,echo=0", other});
        socat.setProcessChannelMode(QProcess::SeparateChannels);
        socat.start();
        if (!socat.waitForStarted(5000))
            return false;
        // Output is gathered across reads, since the lines searched for may arrive in pieces.
        QByteArray err;
        QElapsedTimer t;
        t.start();
        // Notices naming /dev/pts/3 and then /dev/pts/4 give a and b those names. The second
        // pattern's empty group keeps captured(2) valid when there is just one terminal. Waiting
        // for the transfer notice matters: the names are printed before both ends are joined.
        const QRegularExpression rx(twoPtys ? "PTY is (\\S+)[\\s\\S]*PTY is (\\S+)[\\s\\S]*starting data transfer"
                                            : "PTY is (\\S+)()[\\s\\S]*starting data transfer");
        while (t.elapsed() < 5000) {
            socat.waitForReadyRead(100);
            err += socat.readAllStandardError();
            const QRegularExpressionMatch m = rx.match(QString::fromLocal8Bit(err));
            if (m.hasMatch()) {
                a = m.captured(1).toLocal8Bit();
                b = m.captured(2).toLocal8Bit();
                return true;
            }
        }
        return false;
    }
    // Ends the line: a server still reading from it sees an error and stops.
    void stop()
    {
        // Does nothing if socat never ran or has already ended, so TCP rows and the destructor can
        // call it freely. A socat that ignores the polite request for three seconds is killed.
        if (socat.state() != QProcess::NotRunning) {
            socat.terminate();
            if (!socat.waitForFinished(3000)) {
                socat.kill();
                socat.waitForFinished(3000);
            }
        }
    }
    ~SerialLine() { stop(); }
};

} // namespace

// Lets QtTest store these enums in data columns and QFETCH read them back.
Q_DECLARE_METATYPE(Direction)
Q_DECLARE_METATYPE(Transport)

class TestModbusPeers : public QObject {
    Q_OBJECT
private slots:
    void requests_data();
    void requests();
    void nodeAndServiceRefused();
    void floats_data();
    void floats();
    void bytesFromBits();

private:
    // Not a slot, so QtTest doesn't run it as a test. A failing check inside returns from run()
    // only; the caller still goes on to stop the line and the server.
    void run(Client& client, const QString& request, int slave);
};

// Fifteen requests over four transports with our slave make 60 rows, and over three transports
// with our master 45 more. Each request string must match a branch in run() exactly, or the row
// ends in its QFAIL.
void TestModbusPeers::requests_data()
{
    QTest::addColumn<Transport>("transport");
    QTest::addColumn<Direction>("direction");
    QTest::addColumn<QString>("request");
    const QStringList requests = {
        "read coils",           "read discrete inputs", "read holding registers", "read input registers",
        "write coil",           "write register",       "write coils",            "write registers",
        "mask write register",  "write and read",       "report slave id",        "illegal data address",
        "illegal data value",   "illegal function",     "raw read",
    };
    const struct {
        Transport transport;
        const char* name;
    } transports[] = {{Tcp, "tcp"}, {TcpByNodeAndService, "tcp by node and service"}, {Rtu, "rtu"},
                      {RtuOverTcp, "rtu over tcp"}};
    for (const auto& t : transports) {
        for (const QString& r : requests) {
            QTest::addRow("%s, our slave, libmodbus master: %s", t.name, qPrintable(r))
                << t.transport << OurSlaveTheirMaster << r;
            // Our master over RTU over TCP meets libmodbus in tst_modbusslave.
            if (t.transport != RtuOverTcp)
                QTest::addRow("%s, our master, libmodbus slave: %s", t.name, qPrintable(r))
                    << t.transport << OurMasterTheirSlave << r;
        }
    }
}

// Sets up one server and one client for the row, lets run() do the exchange, then takes them down
// in a fixed order: client, line, server.
void TestModbusPeers::requests()
{
    QFETCH(Transport, transport);
    QFETCH(Direction, direction);
    QFETCH(QString, request);

    SerialLine line;
    const bool serial = transport == Rtu || transport == RtuOverTcp;
    // Without socat the serial rows are skipped, while the TCP rows still run.
    const QString socat = QStandardPaths::findExecutable("socat");
    if (serial && socat.isEmpty())
        QSKIP("socat is needed for a serial line");
    // Plain RTU needs the line first, since the server opens one of its ends. RTU over TCP is the
    // other way round: socat needs the port of a server already listening.
    if (transport == Rtu)
        QVERIFY(line.start(socat));
    const int slave = serial ? kRtuSlave : MODBUS_TCP_SLAVE;

    if (direction == OurSlaveTheirMaster) {
        OurServer server;
        if (transport == RtuOverTcp) {
            // libmodbus's RTU master on a pseudo-terminal that socat carries to our slave's port.
            QVERIFY(server.startRtuOverTcp(kRtuSlave));
            QVERIFY(line.start(socat, QStringLiteral("tcp:127.0.0.1:%1").arg(server.port())));
        }
        else {
            QVERIFY(transport == Rtu ? server.startRtu(line.a, kRtuSlave)
                                     : server.startTcp(transport == TcpByNodeAndService));
        }
        {
            // Serial RTU uses the end the server didn't take; over TCP the line has just one
            // terminal, a. The inner block destroys the client before the line and server are
            // stopped.
            libmodbuspeer::Context ctx =
                transport == Rtu        ? libmodbuspeer::newRtu(line.b.constData(), 38400)
                : transport == RtuOverTcp ? libmodbuspeer::newRtu(line.a.constData(), 38400)
                                          : libmodbuspeer::newTcp("127.0.0.1", server.port());
            QVERIFY(ctx);
            PeerClient client(ctx);
            // The client already owns the context, so a failure here still frees it. The address
            // is set before connecting and before any request is sent.
            if (serial)
                QCOMPARE(libmodbuspeer::setSlave(ctx, kRtuSlave), 0);
            QVERIFY(client.connect());
            run(client, request, slave);
        }
        // Ending the line first makes a serial server's read fail, so its thread finishes and
        // stop() needn't sit out the receive timeout.
        line.stop();
        server.stop();
    }
    else {
        libmodbuspeer::Server server;
        QVERIFY(transport == Rtu ? server.startRtu(line.a.toStdString(), kRtuSlave) : server.startTcp());
        {
            // The service is passed as text, and the named array keeps that text alive through the
            // call below.
            const QByteArray port = QByteArray::number(server.port());
            // The last case is reached by node and service alone, as no row pairs RTU over TCP
            // with our master. "localhost" makes that call resolve a name instead of parsing an
            // address.
            modbus_t* ctx = transport == Rtu ? modbus_new_rtu(line.b.constData(), 38400, 'N', 8, 1)
                            : transport == Tcp ? modbus_new_tcp("127.0.0.1", server.port())
                                               : modbus_new_tcp_pi("localhost", port.constData());
            QVERIFY(ctx);
            OurClient client(ctx);
            if (transport == Rtu)
                QCOMPARE(modbus_set_slave(ctx, kRtuSlave), 0);
            QVERIFY(client.connect());
            run(client, request, slave);
        }
        line.stop();
        server.stop();
    }
}

// Checks first the arguments refused on creation, then a context whose name can't be resolved,
// then calls meant for another kind of context.
void TestModbusPeers::nodeAndServiceRefused()
{
    {
        // The refusals print to stderr; capturing it keeps the log quiet and lets the exact
        // messages be compared, in call order.
        StderrCapture capture;
        errno = 0;
        QVERIFY(!modbus_new_tcp_pi("", "502"));
        QCOMPARE(errno, EINVAL);
        QVERIFY(!modbus_new_tcp_pi("localhost", ""));
        // 34 characters, too long for a service name, which is refused rather than used cut short.
        QVERIFY(!modbus_new_tcp_pi("localhost", "0123456789012345678901234567890123"));
        QCOMPARE(capture.finish(), QByteArray("The node string is empty\n"
                                              "The service string is empty\n"
                                              "The service string has been truncated\n"));
    }
    // The .invalid domain is reserved and never resolves. Creation succeeds all the same, because
    // the lookup waits until connect or listen, and both fail below.
    modbus_t* ctx = modbus_new_tcp_pi("no-such-host.invalid", "502");
    QVERIFY(ctx);
    QCOMPARE(modbus_get_slave(ctx), MODBUS_TCP_SLAVE);
    // The TCP header: two bytes each for transaction, protocol and length, and one for the unit.
    QCOMPARE(modbus_get_header_length(ctx), 7);
    QCOMPARE(modbus_connect(ctx), -1);
    QCOMPARE(modbus_tcp_pi_listen(ctx, 1), -1);
    // The calls of one kind of context refuse the other.
    QCOMPARE(modbus_tcp_listen(ctx, 1), -1);
    QCOMPARE(errno, EINVAL);
    QCOMPARE(modbus_rtu_set_rts(ctx, MODBUS_RTU_RTS_UP), -1);
    QCOMPARE(errno, EINVAL);
    modbus_free(ctx);
}

// Each branch stands alone on a freshly filled map. Write requests are read back, and the block
// writes also check the neighbours on both sides where those exist, to catch an address that is
// off by one.
void TestModbusPeers::run(Client& client, const QString& request, int slave)
{
    using namespace peermap;
    // Lengths on the wire: the header in front, and the CRC behind on a serial line.
    const int h = client.headerLength();
    // The header length is 7 on TCP and 1 on RTU, so index h is the function code in either
    // framing.
    const int crc = slave == MODBUS_TCP_SLAVE ? 0 : 2;
    if (request == "read coils" || request == "read discrete inputs") {
        const bool coils = request == "read coils";
        // Coils 5 to 23: the start isn't on a byte boundary and 19 bits fill two wire bytes and
        // part of a third, so both the offset and the partial byte are tested.
        uint8_t bits[20] = {};
        QCOMPARE(coils ? client.readBits(5, 19, bits) : client.readInputBits(5, 19, bits), 19);
        for (int i = 0; i < 19; ++i)
            QCOMPARE(int(bits[i]), int(coils ? coil(5 + i) : input(5 + i)));
    }
    else if (request == "read holding registers" || request == "read input registers") {
        const bool holdingRegs = request == "read holding registers";
        uint16_t regs[10] = {};
        QCOMPARE(holdingRegs ? client.readRegisters(90, 10, regs) : client.readInputRegisters(90, 10, regs), 10);
        for (int i = 0; i < 10; ++i)
            QCOMPARE(regs[i], holdingRegs ? holding(90 + i) : inputRegister(90 + i));
    }
    else if (request == "write coil") {
        // Address 4 is set and then 3 cleared; reading both shows that the second write left the
        // first alone.
        QCOMPARE(client.writeBit(4, 1), 1);
        QCOMPARE(client.writeBit(3, 0), 1);
        uint8_t bits[2] = {};
        QCOMPARE(client.readBits(3, 2, bits), 2);
        QCOMPARE(int(bits[0]), 0);
        QCOMPARE(int(bits[1]), 1);
    }
    else if (request == "write register") {
        QCOMPARE(client.writeRegister(7, 0xBEEF), 1);
        uint16_t reg = 0;
        QCOMPARE(client.readRegisters(7, 1, &reg), 1);
        QCOMPARE(reg, uint16_t(0xBEEF));
    }
    else if (request == "write coils") {
        // Eleven bits pack lowest first into two bytes, 0x8B and 0x05. They go to coils 40 to 50,
        // and reading 39 to 51 shows whether the five unused bits of the second byte spilled over.
        const uint8_t data[11] = {1, 1, 0, 1, 0, 0, 0, 1, 1, 0, 1};
        QCOMPARE(client.writeBits(40, 11, data), 11);
        uint8_t back[13] = {};
        QCOMPARE(client.readBits(39, 13, back), 13);
        QCOMPARE(int(back[0]), int(coil(39)));
        for (int i = 0; i < 11; ++i)
            QCOMPARE(back[1 + i], data[i]);
        QCOMPARE(int(back[12]), int(coil(51)));
    }
    else if (request == "write registers") {
        // All bits set and the top bit alone would show up sign extension or swapped bytes.
        const uint16_t data[3] = {1, 0xFFFF, 0x8000};
        QCOMPARE(client.writeRegisters(97, 3, data), 3);
        uint16_t back[4] = {};
        QCOMPARE(client.readRegisters(96, 4, back), 4);
        QCOMPARE(back[0], holding(96));
        QCOMPARE(back[1], uint16_t(1));
        QCOMPARE(back[2], uint16_t(0xFFFF));
        QCOMPARE(back[3], uint16_t(0x8000));
    }
    else if (request == "mask write register") {
        // (0x1012 & 0xF0F2) | (0x0025 & ~0xF0F2) = 0x1012 & 0xF0F2 | 0x0005
        QCOMPARE(client.maskWriteRegister(0x12, 0xF0F2, 0x0025), 1);
        uint16_t reg = 0;
        QCOMPARE(client.readRegisters(0x12, 1, &reg), 1);
        // Bits set in the AND mask keep the register's value and the others come from the OR mask.
        // With the 0x1012 above, that gives 0x1012 | 0x0005 = 0x1017.
        QCOMPARE(reg, uint16_t((holding(0x12) & 0xF0F2) | (0x0025 & ~0xF0F2)));
    }
    else if (request == "write and read") {
        const uint16_t data[2] = {0x1111, 0x2222};
        uint16_t back[4] = {};
        // Writes 11 and 12 and reads 10 to 13 in one request. Finding the new values in the middle
        // proves that the slave writes before it reads.
        QCOMPARE(client.writeAndReadRegisters(11, 2, data, 10, 4, back), 4);
        QCOMPARE(back[0], holding(10));
        QCOMPARE(back[1], uint16_t(0x1111));
        QCOMPARE(back[2], uint16_t(0x2222));
        QCOMPARE(back[3], holding(13));
    }
    else if (request == "report slave id") {
        uint8_t id[MODBUS_MAX_PDU_LENGTH] = {};
        const int n = client.reportSlaveId(int(sizeof id), id);
        QVERIFY2(n >= 2, qPrintable(QString::number(n)));
        QCOMPARE(int(id[1]), 0xFF); // running
        // The result can exceed max, so a caller must not take it for the number of bytes stored.
        uint8_t first = 0;
        QCOMPARE(client.reportSlaveId(1, &first), n); // the count, though only one byte fits
        QCOMPARE(first, id[0]);
    }
    else if (request == "illegal data address") {
        // Registers 95 to 104: the first of them exist, but a range that runs past the end is
        // refused whole. The write hits the first address beyond the table, and the input read
        // straddles the end by one.
        uint16_t regs[10];
        errno = 0;
        QCOMPARE(client.readRegisters(95, 10, regs), -1);
        QCOMPARE(errno, EMBXILADD);
        QCOMPARE(client.writeRegister(kSize, 1), -1);
        QCOMPARE(errno, EMBXILADD);
        uint8_t bits[2];
        QCOMPARE(client.readInputBits(kSize - 1, 2, bits), -1);
        QCOMPARE(errno, EMBXILADD);
    }
    else if (request == "illegal data value") {
        // A coil is written with 0xFF00 or 0 only; read coils asks for 2000 at most.
        const uint8_t badCoil[] = {uint8_t(slave), 0x05, 0x00, 0x01, 0x12, 0x34};
        const uint8_t tooMany[] = {uint8_t(slave), 0x01, 0x00, 0x00, 0x07, 0xD1};
        for (const auto& raw : {std::vector<uint8_t>(badCoil, badCoil + 6),
                                std::vector<uint8_t>(tooMany, tooMany + 6)}) {
            // Of the six bytes the slave address becomes part of the header, leaving five: 7 + 5 =
            // 12 sent on TCP, 1 + 5 + 2 = 8 on RTU.
            QCOMPARE(client.sendRawRequest(raw.data(), int(raw.size())), h + 5 + crc);
            uint8_t rsp[MODBUS_MAX_ADU_LENGTH];
            // An exception is two bytes, the function code with its top bit set and the reason:
            // 0x05 comes back as 0x85. That makes 9 bytes on TCP and 5 on RTU.
            QCOMPARE(client.receiveConfirmation(rsp), h + 2 + crc);
            QCOMPARE(int(rsp[h]), raw[1] + 0x80);
            QCOMPARE(int(rsp[h + 1]), MODBUS_EXCEPTION_ILLEGAL_DATA_VALUE);
        }
    }
    else if (request == "illegal function") {
        // No data: on a serial line only the function code tells a request's length.
        const uint8_t raw[] = {uint8_t(slave), 0x41};
        QCOMPARE(client.sendRawRequest(raw, 2), h + 1 + crc);
        uint8_t rsp[MODBUS_MAX_ADU_LENGTH];
        QCOMPARE(client.receiveConfirmation(rsp), h + 2 + crc);
        QCOMPARE(int(rsp[h]), 0xC1);
        QCOMPARE(int(rsp[h + 1]), MODBUS_EXCEPTION_ILLEGAL_FUNCTION);
    }
    else if (request == "raw read") {
        // Two input registers from address 2. The answer holds the function code, a byte count of
        // 4 and the two values, six bytes behind the header.
        const uint8_t raw[] = {uint8_t(slave), 0x04, 0x00, 0x02, 0x00, 0x02};
        QCOMPARE(client.sendRawRequest(raw, 6), h + 5 + crc);
        uint8_t rsp[MODBUS_MAX_ADU_LENGTH];
        QCOMPARE(client.receiveConfirmation(rsp), h + 6 + crc);
        QCOMPARE(int(rsp[h]), 0x04);
        QCOMPARE(int(rsp[h + 1]), 4);
        // Registers travel high byte first.
        QCOMPARE((rsp[h + 2] << 8) | rsp[h + 3], int(inputRegister(2)));
        QCOMPARE((rsp[h + 4] << 8) | rsp[h + 5], int(inputRegister(3)));
    }
    else {
        QFAIL(qPrintable("no such request: " + request));
    }
}

void TestModbusPeers::floats_data()
{
    QTest::addColumn<float>("value");
    // 1.0f is 0x3F800000, whose two low bytes are both zero, so swapping those goes unnoticed
    // here. The last row, with four different bytes, is there for that.
    QTest::newRow("one") << 1.0f;
    QTest::newRow("negative fraction") << -123.456f;
    QTest::newRow("tiny") << 1.0e-30f;
    QTest::newRow("bytes all differ") << 3.3121e-10f;
}

// The four bytes a, b, c, d of a float (a most significant) in the register
// layout each order names. Debian's libmodbus 3.1.6 swaps the bytes within
// each word of the four named orders on little-endian machines, so those are
// checked against the layout itself; the older pair of calls, low word
// first, is checked against libmodbus.
void TestModbusPeers::floats()
{
    QFETCH(float, value);
    uint32_t bits;
    // Copying the bytes avoids an aliasing cast, and the shifts below then work on the value, so a
    // to d come out the same on any byte order.
    memcpy(&bits, &value, sizeof bits);
    const uint16_t a = uint16_t(bits >> 24), b = uint16_t((bits >> 16) & 0xFF), c = uint16_t((bits >> 8) & 0xFF),
                   d = uint16_t(bits & 0xFF);
    struct Order {
        const char* name;
        void (*set)(float, uint16_t*);
        float (*get)(const uint16_t*);
        uint16_t expected[2];
    };
    const Order orders[] = {
        {"abcd", modbus_set_float_abcd, modbus_get_float_abcd, {uint16_t(a << 8 | b), uint16_t(c << 8 | d)}},
        {"dcba", modbus_set_float_dcba, modbus_get_float_dcba, {uint16_t(d << 8 | c), uint16_t(b << 8 | a)}},
        {"badc", modbus_set_float_badc, modbus_get_float_badc, {uint16_t(b << 8 | a), uint16_t(d << 8 | c)}},
        {"cdab", modbus_set_float_cdab, modbus_get_float_cdab, {uint16_t(c << 8 | d), uint16_t(a << 8 | b)}},
    };
    for (const Order& o : orders) {
        // For 1.0f the registers are 0x3F80, 0 for abcd; 0, 0x803F for dcba; 0x803F, 0 for badc;
        // and 0, 0x3F80 for cdab.
        uint16_t regs[2] = {};
        o.set(value, regs);
        QVERIFY2(regs[0] == o.expected[0] && regs[1] == o.expected[1], o.name);
        // Reads the expected layout, not regs, so a setter and getter wrong in the same way can't
        // cancel out. Exact comparison is right, as bytes are only moved.
        QVERIFY2(o.get(o.expected) == value, o.name);
    }
    uint16_t ours[2] = {};
    uint16_t theirs[2] = {};
    modbus_set_float(value, ours);
    libmodbuspeer::setFloat(value, theirs);
    QCOMPARE(ours[0], theirs[0]);
    QCOMPARE(ours[1], theirs[1]);
    // Each library decodes what the other encoded.
    QCOMPARE(modbus_get_float(theirs), value);
    QCOMPARE(libmodbuspeer::getFloat(ours), value);
}

void TestModbusPeers::bytesFromBits()
{
    // The furthest bit read is 3 + 8 - 1 = 10, inside the array of 12.
    const uint8_t bits[12] = {1, 0, 1, 1, 0, 0, 1, 0, 1, 1, 1, 1};
    for (int idx = 0; idx < 4; ++idx)
        for (unsigned nb = 1; nb <= 8; ++nb)
            QCOMPARE(modbus_get_byte_from_bits(bits, idx, nb), libmodbuspeer::getByteFromBits(bits, idx, nb));
    uint8_t spread[16] = {};
    const uint8_t bytes[2] = {0xA5, 0x3C};
    // 0xA5 spreads lowest bit first as 1,0,1,0,0,1,0,1, and the low half of 0x3C as 0,0,1,1.
    modbus_set_bits_from_bytes(spread, 0, 12, bytes);
    for (int i = 0; i < 12; ++i)
        QCOMPARE(int(spread[i]), (bytes[i / 8] >> (i % 8)) & 1);
    // The next bit of 0x3C is 1, so a zero here shows that the call stopped after 12 bits.
    QCOMPARE(int(spread[12]), 0);
    // Overwrites entries 8 to 15 with 1, six zeros and 1, which replaces the bits left there by
    // the call before.
    modbus_set_bits_from_byte(spread, 8, 0x81);
    QCOMPARE(int(spread[8]), 1);
    QCOMPARE(int(spread[14]), 0);
    QCOMPARE(int(spread[15]), 1);
}

// A main without a GUI application, so the test runs with no display. The moc include after it is
// needed because the Q_OBJECT class is defined in a source file.
QTEST_GUILESS_MAIN(TestModbusPeers)
#include "tst_modbuspeers.moc"
