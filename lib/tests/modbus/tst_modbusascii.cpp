// Modbus ASCII on a pseudo-terminal: the test plays the slave on the master
// side of the pair with frames worked out by hand. A thread of the test reads
// each request whole and answers it; the request is then compared.

#include "modbus/tarnmodbus.h"
#include "ptypair.h"
#include "stderrcapture.h"

#include <QElapsedTimer>
#include <QtTest>

#include <cerrno>
#include <poll.h>
#include <thread>
#include <unistd.h>

namespace {

struct Pty : tarl::test::PtyPair {
    ~Pty()
    {
        if (responder.joinable())
            responder.join();
    }

    void send(const QByteArray& bytes) const
    {
        QCOMPARE(::write(master, bytes.constData(), size_t(bytes.size())), ssize_t(bytes.size()));
    }

    // Reads a request (up to CR LF, or rtuLength bytes of an RTU frame), then writes reply;
    // request() gives what was read.
    void answer(const QByteArray& reply, int rtuLength = 0)
    {
        responder = std::thread([this, reply, rtuLength] {
            QByteArray got;
            QElapsedTimer t;
            t.start();
            while ((rtuLength > 0 ? got.size() < rtuLength : !got.endsWith("\r\n")) && t.elapsed() < 10000) {
                struct pollfd p = {master, POLLIN, 0};
                if (poll(&p, 1, 100) != 1)
                    continue;
                char buf[600];
                const ssize_t n = ::read(master, buf, sizeof buf);
                if (n > 0)
                    got.append(buf, int(n));
            }
            answered = got;
            if (!reply.isEmpty())
                ::write(master, reply.constData(), size_t(reply.size()));
        });
    }
    QByteArray request()
    {
        if (responder.joinable())
            responder.join();
        return answered;
    }

    std::thread responder;
    QByteArray answered;
};

QByteArray hexByte(int b)
{
    return QByteArray::number(b & 0xFF, 16).rightJustified(2, '0').toUpper();
}

// A read reply of slave 1 for the given registers, with its LRC.
QByteArray readReply(const QVector<uint16_t>& regs)
{
    QByteArray bytes;
    bytes.append(char(1)).append(char(3)).append(char(2 * regs.size()));
    for (uint16_t r : regs)
        bytes.append(char(r >> 8)).append(char(r & 0xFF));
    int sum = 0;
    for (char c : bytes)
        sum += uchar(c);
    bytes.append(char(-sum));
    QByteArray text(":");
    for (char c : bytes)
        text += hexByte(uchar(c));
    return text + "\r\n";
}

} // namespace

class TestModbusAscii : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void readRequestAndReply_data();
    void readRequestAndReply();
    void writeRequestAndReply();
    void failures_data();
    void failures();
    void mostRegistersInOneReply();
    void protocolRecoveryDropsTheRest();
    void lateReplyIsNotTheNextOne_data();
    void lateReplyIsNotTheNextOne();
    void longResponseTimeoutIsKept();
    void deviceGoneMidReply();

private:
    Pty* m_pty = nullptr;
    modbus_t* m_ctx = nullptr;
};

void TestModbusAscii::init()
{
    m_pty = new Pty;
    QVERIFY(m_pty->master >= 0);
    m_ctx = modbus_new_ascii(m_pty->name.constData(), 9600, 'N', 8, 1);
    QVERIFY(m_ctx);
    QCOMPARE(modbus_connect(m_ctx), 0);
    QCOMPARE(modbus_set_slave(m_ctx, 1), 0);
    QCOMPARE(modbus_set_response_timeout(m_ctx, 0, 300000), 0);
}

void TestModbusAscii::cleanup()
{
    modbus_close(m_ctx);
    modbus_free(m_ctx);
    m_ctx = nullptr;
    delete m_pty;
    m_pty = nullptr;
}

void TestModbusAscii::readRequestAndReply_data()
{
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("second");

    // 01 03 04 12 34 AB CD: LRC 3A.
    QTest::newRow("upper case") << QByteArray(":0103041234ABCD3A\r\n") << 0x1234 << 0xABCD;
    QTest::newRow("lower case") << QByteArray(":0103041234abcd3a\r\n") << 0x1234 << 0xABCD;
    // A bad high digit reads as F; a bad low digit makes the byte FF. The
    // LRC is worked out over the bytes so read.
    QTest::newRow("bad high digit") << QByteArray(":010304G501000200\r\n") << 0xF501 << 0x0002;
    QTest::newRow("bad low digit") << QByteArray(":0103045Z010002F6\r\n") << 0xFF01 << 0x0002;
}

void TestModbusAscii::readRequestAndReply()
{
    QFETCH(QByteArray, reply);
    QFETCH(int, first);
    QFETCH(int, second);

    m_pty->answer(reply);
    uint16_t regs[2] = {};
    const int rc = modbus_read_registers(m_ctx, 0x0010, 2, regs);
    // 01 03 00 10 00 02 has the LRC EA.
    QCOMPARE(m_pty->request(), QByteArray(":010300100002EA\r\n"));
    QCOMPARE(rc, 2);
    QCOMPARE(int(regs[0]), first);
    QCOMPARE(int(regs[1]), second);
}

void TestModbusAscii::writeRequestAndReply()
{
    // Echo of 01 10 00 01 00 02: LRC EC.
    m_pty->answer(":011000010002EC\r\n");
    const uint16_t regs[2] = {0x000A, 0x0102};
    const int rc = modbus_write_registers(m_ctx, 0x0001, 2, regs);
    // 01 10 00 01 00 02 04 00 0A 01 02: LRC DB.
    QCOMPARE(m_pty->request(), QByteArray(":01100001000204000A0102DB\r\n"));
    QCOMPARE(rc, 2);
}

void TestModbusAscii::failures_data()
{
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<int>("expectedErrno");
    QTest::addColumn<QByteArray>("message");

    QTest::newRow("wrong LRC") << QByteArray(":0103041234ABCD3B\r\n") << int(EMBBADCRC)
                               << QByteArray("ERROR lcr received FF != 0\n");
    // 02 03 04 12 34 AB CD: LRC 39.
    QTest::newRow("other slave") << QByteArray(":0203041234ABCD39\r\n") << int(EMBBADSLAVE)
                                 << QByteArray("The responding slave 2 isn't the requested slave 1\n");
    // Two digits in place of the colon keep the rest of the frame in step;
    // the message is ignored and so confirms nothing.
    QTest::newRow("no leading colon")
        << QByteArray("000103041234ABCD3A\r\n") << int(EMBBADDATA) << QByteArray("No leading colon\n");
    // 01 83 02: LRC 7A.
    QTest::newRow("exception") << QByteArray(":0183027A\r\n") << int(EMBXILADD) << QByteArray();
    QTest::newRow("silence") << QByteArray() << int(ETIMEDOUT) << QByteArray();
    QTest::newRow("cut inside a byte") << QByteArray(":0103041") << int(ETIMEDOUT) << QByteArray();
}

void TestModbusAscii::failures()
{
    QFETCH(QByteArray, reply);
    QFETCH(int, expectedErrno);
    QFETCH(QByteArray, message);

    m_pty->answer(reply);
    modbus_set_debug(m_ctx, 1);
    StderrCapture capture;
    uint16_t regs[2] = {0xDEAD, 0xDEAD};
    errno = 0;
    const int rc = modbus_read_registers(m_ctx, 0x0010, 2, regs);
    const int err = errno;
    const QByteArray text = capture.finish();
    m_pty->request();

    QCOMPARE(rc, -1);
    QCOMPARE(err, expectedErrno);
    QCOMPARE(regs[0], uint16_t(0xDEAD));
    if (!message.isEmpty())
        QVERIFY2(text.contains(message), text.constData());
}

void TestModbusAscii::mostRegistersInOneReply()
{
    // 125 registers make a reply of 257 bytes in binary form.
    QVector<uint16_t> values(MODBUS_MAX_READ_REGISTERS);
    for (int i = 0; i < values.size(); ++i)
        values[i] = uint16_t(0x0F0F * i + 3);
    m_pty->answer(readReply(values));
    QVector<uint16_t> got(values.size());
    QCOMPARE(modbus_read_registers(m_ctx, 0, MODBUS_MAX_READ_REGISTERS, got.data()),
             MODBUS_MAX_READ_REGISTERS);
    QCOMPARE(got, values);
}

void TestModbusAscii::protocolRecoveryDropsTheRest()
{
    // A broken reply followed by noise: with protocol recovery the noise is
    // dropped with the broken reply, and the next exchange is clean.
    modbus_set_error_recovery(m_ctx, MODBUS_ERROR_RECOVERY_PROTOCOL);
    m_pty->answer(":0103041234ABCD3B\r\n:FFFF");
    uint16_t regs[2];
    errno = 0;
    QCOMPARE(modbus_read_registers(m_ctx, 0x0010, 2, regs), -1);
    QCOMPARE(errno, EMBBADCRC);
    m_pty->request();

    m_pty->answer(readReply({7, 8}));
    QCOMPARE(modbus_read_registers(m_ctx, 0x0010, 2, regs), 2);
    QCOMPARE(regs[0], uint16_t(7));
    QCOMPARE(regs[1], uint16_t(8));
}

void TestModbusAscii::lateReplyIsNotTheNextOne_data()
{
    QTest::addColumn<bool>("rtu");
    QTest::addColumn<QByteArray>("lateReply");
    QTest::addColumn<QByteArray>("secondRequest");
    QTest::addColumn<QByteArray>("secondReply");
    // 0x1111, 0x2222 for the first request; 0x3333, 0x4444 for the second, from 0x0020.
    QTest::newRow("ascii") << false << QByteArray(":0103041111222292\r\n")
                           << QByteArray(":010300200002DA\r\n") << QByteArray(":010304333344440A\r\n");
    // RTU on the same line: the serial back end the library brings along.
    QTest::newRow("rtu") << true << QByteArray::fromHex("0103041111222237B3")
                         << QByteArray::fromHex("010300200002C5C1")
                         << QByteArray::fromHex("01030433334444364B");
}

// Neither frame carries a transaction id: a reply that comes after its request has timed out is
// not taken for the reply to the next request of the same shape.
void TestModbusAscii::lateReplyIsNotTheNextOne()
{
    QFETCH(bool, rtu);
    QFETCH(QByteArray, lateReply);
    QFETCH(QByteArray, secondRequest);
    QFETCH(QByteArray, secondReply);
    modbus_t* ctx = m_ctx;
    if (rtu) {
        modbus_close(m_ctx); // the line is one context's at a time
        ctx = modbus_new_rtu(m_pty->name.constData(), 9600, 'N', 8, 1);
        QVERIFY(ctx);
        QCOMPARE(modbus_connect(ctx), 0);
        QCOMPARE(modbus_set_slave(ctx, 1), 0);
    }
    QCOMPARE(modbus_set_response_timeout(ctx, 0, 50000), 0);
    m_pty->answer(QByteArray(), rtu ? 8 : 0);
    uint16_t regs[2] = {};
    QCOMPARE(modbus_read_registers(ctx, 0x0010, 2, regs), -1);
    QCOMPARE(errno, ETIMEDOUT);
    m_pty->request();

    m_pty->send(lateReply);
    struct pollfd p = {modbus_get_socket(ctx), POLLIN, 0};
    QCOMPARE(poll(&p, 1, 5000), 1);

    m_pty->answer(secondReply, rtu ? secondRequest.size() : 0);
    QCOMPARE(modbus_set_response_timeout(ctx, 10, 0), 0);
    const int rc = modbus_read_registers(ctx, 0x0020, 2, regs);
    QCOMPARE(m_pty->request(), secondRequest);
    QCOMPARE(rc, 2);
    QCOMPARE(regs[0], uint16_t(0x3333));
    QCOMPARE(regs[1], uint16_t(0x4444));
    if (rtu) {
        modbus_close(ctx);
        modbus_free(ctx);
    }
}

// A response time-out longer than poll() can hold in milliseconds waits for the reply: 2^29 s,
// cut to an int of milliseconds, waited no time at all.
void TestModbusAscii::longResponseTimeoutIsKept()
{
    QCOMPARE(modbus_set_response_timeout(m_ctx, 536870912u, 0), 0);
    m_pty->answer(":0103041234ABCD3A\r\n");
    uint16_t regs[2] = {};
    const int rc = modbus_read_registers(m_ctx, 0x0010, 2, regs);
    const int error = errno;
    QCOMPARE(m_pty->request(), QByteArray(":010300100002EA\r\n"));
    QVERIFY2(rc == 2, modbus_strerror(error));
    QCOMPARE(int(regs[0]), 0x1234);
    QCOMPARE(int(regs[1]), 0xABCD);
}

// The device end of the line goes away halfway through its reply: the exchange fails well before
// the response time-out and the caller's registers stay as they were.
void TestModbusAscii::deviceGoneMidReply()
{
    QCOMPARE(modbus_set_response_timeout(m_ctx, 10, 0), 0);
    const QByteArray reply = readReply({0x1234, 0xABCD});
    m_pty->answer(reply.left(7));
    uint16_t regs[2] = {0xDEAD, 0xBEEF};
    QElapsedTimer t;
    t.start();
    std::thread hangUp([this] {
        m_pty->request();
        ::close(m_pty->master);
        m_pty->master = -1;
    });
    errno = 0;
    const int rc = modbus_read_registers(m_ctx, 0x0010, 2, regs);
    const int rcErrno = errno;
    const qint64 took = t.elapsed();
    hangUp.join();
    QCOMPARE(rc, -1);
    QVERIFY(rcErrno != 0);
    QVERIFY2(took < 5000, qPrintable(QString::number(took)));
    QCOMPARE(regs[0], uint16_t(0xDEAD));
    QCOMPARE(regs[1], uint16_t(0xBEEF));
}

QTEST_GUILESS_MAIN(TestModbusAscii)
#include "tst_modbusascii.moc"
