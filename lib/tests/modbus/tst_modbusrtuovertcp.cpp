// The RTU-over-TCP master against a slave of the test's own on loopback (rtutcpslave.h): answers
// in pieces, cut off, with a bad CRC, from another slave, longer than asked or than a frame can
// be. Each fault fails its own exchange alone, with the reason in errno, leaves the caller's
// registers as they were, and the next exchange on the same context reads what it asked for.

#include "modbus/tarnmodbus.h"

#include "rtutcpslave.h"

#include <QElapsedTimer>
#include <QtTest>

#include <cerrno>
#include <memory>

using Fault = RtuTcpSlave::Fault;
Q_DECLARE_METATYPE(Fault)

namespace {

// Far above what an answer takes: an exchange that ends well before it was not waiting for it.
constexpr uint32_t kLongResponseSeconds = 10;

uint16_t initial(int address)
{
    return uint16_t(address ^ 0x5A00);
}

} // namespace

class TestModbusRtuOverTcp : public QObject {
    Q_OBJECT
private slots:
    void faultyAnswers_data();
    void faultyAnswers();
    void slaveGoneBetweenExchanges();
    void slaveBackOnItsPort_data();
    void slaveBackOnItsPort();
    void slaveUpAfterTheMaster_data();
    void slaveUpAfterTheMaster();
};

void TestModbusRtuOverTcp::faultyAnswers_data()
{
    QTest::addColumn<bool>("write");
    QTest::addColumn<Fault>("fault");
    QTest::addColumn<int>("result");
    QTest::addColumn<int>("error");
    QTest::addColumn<int>("responseMs"); // 0: the long one; the exchange must end well before it
    QTest::addColumn<bool>("protocolRecovery");
    QTest::addColumn<bool>("reconnect"); // the connection is gone after the fault

    QTest::newRow("read, answered whole") << false << Fault::None << 2 << 0 << 0 << false << false;
    QTest::newRow("read, answer in pieces") << false << Fault::Pieces << 2 << 0 << 0 << false << false;
    QTest::newRow("read, address byte then silence")
        << false << Fault::AddressOnly << -1 << int(ETIMEDOUT) << 0 << false << false;
    QTest::newRow("read, no answer") << false << Fault::Silence << -1 << int(ETIMEDOUT) << 300 << false << false;
    QTest::newRow("read, closed mid-frame")
        << false << Fault::CloseMidFrame << -1 << int(ECONNRESET) << 0 << false << true;
    QTest::newRow("read, wrong CRC") << false << Fault::WrongCrc << -1 << int(EMBBADCRC) << 0 << false << false;
    QTest::newRow("read, wrong CRC, protocol recovery")
        << false << Fault::WrongCrc << -1 << int(EMBBADCRC) << 0 << true << false;
    QTest::newRow("read, answer of another slave")
        << false << Fault::OtherAddress << -1 << int(EMBBADSLAVE) << 0 << false << false;
    // Its own answer is in the socket before the next request goes: not taken for that one's.
    QTest::newRow("read, another slave's answer, then its own")
        << false << Fault::OtherAddressThenOwn << -1 << int(EMBBADSLAVE) << 0 << false << false;
    QTest::newRow("read, byte count beyond a frame")
        << false << Fault::CountBeyondMessage << -1 << int(EMBBADDATA) << 0 << false << false;
    QTest::newRow("read, more registers than asked")
        << false << Fault::MoreThanAsked << -1 << int(EMBBADDATA) << 0 << false << false;
    // Out of step by one byte, the frame ends elsewhere and its CRC does not match.
    QTest::newRow("read, noise before the answer")
        << false << Fault::LeadingByte << -1 << int(EMBBADCRC) << 0 << false << false;
    QTest::newRow("read, noise after the answer") << false << Fault::TrailingBytes << 2 << 0 << 0 << false << false;

    QTest::newRow("write, confirmed whole") << true << Fault::None << 2 << 0 << 0 << false << false;
    QTest::newRow("write, confirmation in pieces") << true << Fault::Pieces << 2 << 0 << 0 << false << false;
    QTest::newRow("write, closed mid-confirmation")
        << true << Fault::CloseMidFrame << -1 << int(ECONNRESET) << 0 << false << true;
    QTest::newRow("write, confirmation with a wrong CRC")
        << true << Fault::WrongCrc << -1 << int(EMBBADCRC) << 0 << false << false;
    QTest::newRow("write, confirmation of another slave")
        << true << Fault::OtherAddress << -1 << int(EMBBADSLAVE) << 0 << false << false;
}

void TestModbusRtuOverTcp::faultyAnswers()
{
    QFETCH(bool, write);
    QFETCH(Fault, fault);
    QFETCH(int, result);
    QFETCH(int, error);
    QFETCH(int, responseMs);
    QFETCH(bool, protocolRecovery);
    QFETCH(bool, reconnect);

    RtuTcpSlave slave(1);
    modbus_t* ctx = modbus_new_rtu_tcp("127.0.0.1", slave.port());
    QVERIFY(ctx);
    QCOMPARE(modbus_set_slave(ctx, 1), 0);
    if (responseMs > 0)
        QCOMPARE(modbus_set_response_timeout(ctx, 0, uint32_t(responseMs) * 1000), 0);
    else
        QCOMPARE(modbus_set_response_timeout(ctx, kLongResponseSeconds, 0), 0);
    if (protocolRecovery)
        QCOMPARE(modbus_set_error_recovery(ctx, MODBUS_ERROR_RECOVERY_PROTOCOL), 0);
    QCOMPARE(modbus_connect(ctx), 0);

    slave.queueFault(fault);
    uint16_t regs[2] = {0xDEAD, 0xBEEF};
    const uint16_t written[2] = {0x1111, 0x2222};
    QElapsedTimer t;
    t.start();
    errno = 0;
    const int rc = write ? modbus_write_registers(ctx, 0x0010, 2, written) : modbus_read_registers(ctx, 0x0010, 2, regs);
    const int rcErrno = errno;
    const qint64 took = t.elapsed();
    QVERIFY2(rc == result, qPrintable(QString("%1: %2").arg(rc).arg(modbus_strerror(rcErrno))));
    if (result < 0)
        QVERIFY2(rcErrno == error, modbus_strerror(rcErrno));
    if (responseMs == 0)
        QVERIFY2(took < kLongResponseSeconds * 1000 / 2, qPrintable(QString::number(took)));

    // The request went out as an RTU frame: address, function, start, quantity, CRC low byte
    // first, without a header.
    QVERIFY(slave.waitForRequests(1, 30000));
    const QByteArray request = write ? QByteArray::fromHex("01100010000204111122223F23")
                                     : QByteArray::fromHex("010300100002C5CE");
    QCOMPARE(slave.requests().first().toHex(), request.toHex());
    if (write) {
        QCOMPARE(slave.reg(0x0010), uint16_t(0x1111));
    } else if (result < 0) {
        QCOMPARE(regs[0], uint16_t(0xDEAD));
        QCOMPARE(regs[1], uint16_t(0xBEEF));
    } else {
        QCOMPARE(regs[0], initial(0x0010));
        QCOMPARE(regs[1], initial(0x0011));
    }

    // The next exchange, of the same shape for other registers, reads those.
    if (reconnect) {
        modbus_close(ctx);
        QCOMPARE(modbus_connect(ctx), 0);
    }
    QCOMPARE(modbus_set_response_timeout(ctx, kLongResponseSeconds, 0), 0);
    uint16_t next[2] = {};
    const int nextRc = modbus_read_registers(ctx, 0x0020, 2, next);
    QVERIFY2(nextRc == 2, modbus_strerror(errno));
    QCOMPARE(next[0], initial(0x0020));
    QCOMPARE(next[1], initial(0x0021));
    QCOMPARE(slave.connections(), reconnect ? 2 : 1);
    modbus_close(ctx);
    modbus_free(ctx);
}

// The serial-device server goes away while the master is idle: each later exchange fails on its
// own, well before the response time-out, leaves the registers as they were, and none reads as
// done.
void TestModbusRtuOverTcp::slaveGoneBetweenExchanges()
{
    auto slave = std::make_unique<RtuTcpSlave>(1);
    modbus_t* ctx = modbus_new_rtu_tcp("127.0.0.1", slave->port());
    QVERIFY(ctx);
    QCOMPARE(modbus_set_slave(ctx, 1), 0);
    QCOMPARE(modbus_set_response_timeout(ctx, kLongResponseSeconds, 0), 0);
    QCOMPARE(modbus_connect(ctx), 0);
    uint16_t regs[2] = {};
    QCOMPARE(modbus_read_registers(ctx, 0x0010, 2, regs), 2);
    QCOMPARE(regs[0], initial(0x0010));

    slave.reset();
    for (int i = 0; i < 3; ++i) {
        uint16_t after[2] = {0xDEAD, 0xBEEF};
        const uint16_t written[2] = {0x1111, 0x2222};
        QElapsedTimer t;
        t.start();
        errno = 0;
        const int rc = (i % 2) ? modbus_write_registers(ctx, 0x0010, 2, written)
                               : modbus_read_registers(ctx, 0x0010, 2, after);
        const int rcErrno = errno;
        QVERIFY2(rc == -1, qPrintable(QString("exchange %1 gave %2").arg(i).arg(rc)));
        QVERIFY2(rcErrno != 0, "a failed exchange without a reason");
        QVERIFY2(t.elapsed() < kLongResponseSeconds * 1000 / 2, qPrintable(QString::number(t.elapsed())));
        QCOMPARE(after[0], uint16_t(0xDEAD));
        QCOMPARE(after[1], uint16_t(0xBEEF));
    }
    modbus_close(ctx);
    modbus_free(ctx);
}

void TestModbusRtuOverTcp::slaveBackOnItsPort_data()
{
    QTest::addColumn<bool>("linkRecovery");
    QTest::newRow("caller reconnects") << false;
    QTest::newRow("link recovery") << true;
}

// The serial-device server is restarted while the master is idle: the exchange that meets the
// closed connection fails alone, and once connected again (by the caller, or by link recovery
// on its own) the master reads from the new server what it asks for.
void TestModbusRtuOverTcp::slaveBackOnItsPort()
{
    QFETCH(bool, linkRecovery);
    auto slave = std::make_unique<RtuTcpSlave>(1);
    const int port = slave->port();
    modbus_t* ctx = modbus_new_rtu_tcp("127.0.0.1", port);
    QVERIFY(ctx);
    QCOMPARE(modbus_set_slave(ctx, 1), 0);
    QCOMPARE(modbus_set_response_timeout(ctx, kLongResponseSeconds, 0), 0);
    if (linkRecovery)
        QCOMPARE(modbus_set_error_recovery(ctx, MODBUS_ERROR_RECOVERY_LINK), 0);
    QCOMPARE(modbus_connect(ctx), 0);
    uint16_t regs[2] = {};
    QCOMPARE(modbus_read_registers(ctx, 0x0010, 2, regs), 2);

    slave.reset();
    slave = std::make_unique<RtuTcpSlave>(1, port);
    QCOMPARE(slave->port(), port);

    // The old connection is gone with the old server: this exchange cannot reach the new one.
    uint16_t after[2] = {0xDEAD, 0xBEEF};
    QElapsedTimer t;
    t.start();
    errno = 0;
    QCOMPARE(modbus_read_registers(ctx, 0x0020, 2, after), -1);
    QVERIFY2(errno != 0, "a failed exchange without a reason");
    QVERIFY2(t.elapsed() < kLongResponseSeconds * 1000 / 2, qPrintable(QString::number(t.elapsed())));
    QCOMPARE(after[0], uint16_t(0xDEAD));
    QCOMPARE(after[1], uint16_t(0xBEEF));
    if (!linkRecovery) {
        modbus_close(ctx);
        QCOMPARE(modbus_connect(ctx), 0);
    }
    const int rc = modbus_read_registers(ctx, 0x0020, 2, after);
    QVERIFY2(rc == 2, modbus_strerror(errno));
    QCOMPARE(after[0], initial(0x0020));
    QCOMPARE(after[1], initial(0x0021));
    QCOMPARE(slave->connections(), 1);
    modbus_close(ctx);
    modbus_free(ctx);
}

void TestModbusRtuOverTcp::slaveUpAfterTheMaster_data()
{
    QTest::addColumn<bool>("linkRecovery");
    QTest::newRow("caller connects again") << false;
    QTest::newRow("link recovery") << true;
}

// The master starts before its serial-device server: the refused connection and the exchange
// tried without one fail, without reading anything into the caller's registers; once the server
// is there, the master reaches it.
void TestModbusRtuOverTcp::slaveUpAfterTheMaster()
{
    QFETCH(bool, linkRecovery);
    auto slave = std::make_unique<RtuTcpSlave>(1);
    const int port = slave->port();
    slave.reset();
    modbus_t* ctx = modbus_new_rtu_tcp("127.0.0.1", port);
    QVERIFY(ctx);
    QCOMPARE(modbus_set_slave(ctx, 1), 0);
    QCOMPARE(modbus_set_response_timeout(ctx, kLongResponseSeconds, 0), 0);
    if (linkRecovery)
        QCOMPARE(modbus_set_error_recovery(ctx, MODBUS_ERROR_RECOVERY_LINK), 0);
    errno = 0;
    QCOMPARE(modbus_connect(ctx), -1);
    QCOMPARE(errno, ECONNREFUSED);

    uint16_t regs[2] = {0xDEAD, 0xBEEF};
    QElapsedTimer t;
    t.start();
    errno = 0;
    QCOMPARE(modbus_read_registers(ctx, 0x0010, 2, regs), -1);
    QVERIFY2(errno != 0, "a failed exchange without a reason");
    // Link recovery waits the response time-out before it connects again, as the library does.
    if (!linkRecovery)
        QVERIFY2(t.elapsed() < kLongResponseSeconds * 1000 / 2, qPrintable(QString::number(t.elapsed())));
    QCOMPARE(regs[0], uint16_t(0xDEAD));

    slave = std::make_unique<RtuTcpSlave>(1, port);
    if (!linkRecovery)
        QCOMPARE(modbus_connect(ctx), 0);
    else if (modbus_read_registers(ctx, 0x0010, 2, regs) != 2)
        // Link recovery connects on the failed exchange; the one after it reaches the server.
        QCOMPARE(regs[0], uint16_t(0xDEAD));
    const int rc = modbus_read_registers(ctx, 0x0010, 2, regs);
    QVERIFY2(rc == 2, modbus_strerror(errno));
    QCOMPARE(regs[0], initial(0x0010));
    QCOMPARE(regs[1], initial(0x0011));
    QCOMPARE(slave->connections(), 1);
    modbus_close(ctx);
    modbus_free(ctx);
}

QTEST_GUILESS_MAIN(TestModbusRtuOverTcp)
#include "tst_modbusrtuovertcp.moc"
