// The Modbus decoders fed from bytes, without a peer: a reply read and checked against its
// request, and a request read as a slave reads it, on every back end. Frames are written from
// the protocol: RTU as address, PDU and CRC-16 (low byte first); TCP behind the MBAP header
// (transaction, protocol 0, length, unit); ASCII as ':' and the hexadecimal digits of address,
// PDU and LRC, then CR LF.

#include "modbus/modbus_p.h"
#include "modbuscontexts.h"

#include <QtTest>

#include <cerrno>
#include <memory>

namespace {

using namespace modbusfuzz;

using Context = std::unique_ptr<modbus_t, void (*)(modbus_t*)>;

Context newContext(int backend)
{
    return Context(modbusfuzz::newContext(uint8_t(backend)), modbus_free);
}

QByteArray hex(const char* digits)
{
    return QByteArray::fromHex(digits);
}

} // namespace

class TestModbusBytes : public QObject {
    Q_OBJECT

private slots:
    void reply_data();
    void reply();
    void request_data();
    void request();
    void contextKeepsItsLine();
};

// The request: read 2 holding registers at 0x0010 from slave 1 (TCP transaction 1).
void TestModbusBytes::reply_data()
{
    QTest::addColumn<int>("backend");
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<int>("expected");
    QTest::addColumn<int>("error"); // errno of a refusal; 0: any

    const QByteArray rtu = hex("010304000a01025a60");
    QTest::newRow("RTU over TCP") << int(RtuOverTcp) << rtu << 2 << 0;
    QTest::newRow("RTU") << int(Rtu) << rtu << 2 << 0;
    QTest::newRow("TCP") << int(Tcp) << hex("000100000007010304000a0102") << 2 << 0;
    QTest::newRow("ASCII") << int(Ascii) << QByteArray(":010304000A0102EB\r\n") << 2 << 0;
    QTest::newRow("bytes after the reply") << int(Rtu) << rtu + hex("0103") << 2 << 0;

    QTest::newRow("exception RTU") << int(RtuOverTcp) << hex("018302c0f1") << -1 << int(EMBXILADD);
    QTest::newRow("exception TCP") << int(Tcp) << hex("000100000003018302") << -1 << int(EMBXILADD);
    QTest::newRow("bad CRC") << int(Rtu) << hex("010304000a0102a560") << -1 << int(EMBBADCRC);
    QTest::newRow("bad LRC") << int(Ascii) << QByteArray(":010304000A0102EA\r\n") << -1 << int(EMBBADCRC);
    QTest::newRow("more registers than asked") << int(RtuOverTcp) << hex("010306000100020003fd74") << -1
                                               << int(EMBBADDATA);
    QTest::newRow("other transaction") << int(Tcp) << hex("000200000007010304000a0102") << -1 << int(EMBBADDATA);
    QTest::newRow("other slave") << int(Rtu) << hex("020304000a01026960") << -1 << int(EMBBADSLAVE);
    QTest::newRow("cut short RTU") << int(Rtu) << rtu.left(5) << -1 << 0;
    QTest::newRow("cut short TCP") << int(Tcp) << hex("0001000000070103") << -1 << 0;
    QTest::newRow("cut short ASCII") << int(Ascii) << QByteArray(":010304000A01") << -1 << 0;
    QTest::newRow("nothing") << int(Tcp) << QByteArray() << -1 << 0;
}

void TestModbusBytes::reply()
{
    QFETCH(int, backend);
    QFETCH(QByteArray, line);
    QFETCH(int, expected);
    QFETCH(int, error);

    Context ctx = newContext(backend);
    QVERIFY(ctx);
    uint8_t req[MODBUS_MAX_ADU_LENGTH];
    ctx->backend->build_request_basis(ctx.get(), 0x03, 0x0010, 2, req);
    uint8_t rsp[MODBUS_MAX_ADU_LENGTH];
    errno = 0;
    const int rc = tarl::modbusdetail::confirmationFromBytes(ctx.get(), req, line, rsp);
    const int seen = errno;
    QCOMPARE(rc, expected);
    if (rc == -1 && error != 0)
        QCOMPARE(seen, error);
    if (rc == 2) {
        const uint8_t* data = rsp + ctx->backend->header_length + 2;
        QCOMPARE((data[0] << 8) | data[1], 0x000A);
        QCOMPARE((data[2] << 8) | data[3], 0x0102);
    }
}

// The slave has address 1.
void TestModbusBytes::request_data()
{
    QTest::addColumn<int>("backend");
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<int>("expected"); // length taken, 0 another slave's, -1 refused
    QTest::addColumn<int>("error");

    const QByteArray rtu = hex("010300060003e5ca");
    QTest::newRow("RTU over TCP") << int(RtuOverTcp) << rtu << 8 << 0;
    QTest::newRow("RTU") << int(Rtu) << rtu << 8 << 0;
    QTest::newRow("TCP") << int(Tcp) << hex("000100000006010300060003") << 12 << 0;
    QTest::newRow("ASCII") << int(Ascii) << QByteArray(":010300060003F3\r\n") << 10 << 0;
    QTest::newRow("other slave RTU") << int(Rtu) << hex("020300060003e5f9") << 0 << 0;
    QTest::newRow("other slave ASCII") << int(Ascii) << QByteArray(":020300060003F2\r\n") << 0 << 0;
    QTest::newRow("bad CRC") << int(RtuOverTcp) << hex("0103000600031aca") << -1 << int(EMBBADCRC);
    QTest::newRow("byte count beyond the largest message") << int(Rtu) << hex("011000010002ff498c") << -1
                                                           << int(EMBBADDATA);
    QTest::newRow("cut short") << int(Tcp) << hex("0001000000060103") << -1 << 0;
    QTest::newRow("nothing") << int(Ascii) << QByteArray() << -1 << 0;
}

void TestModbusBytes::request()
{
    QFETCH(int, backend);
    QFETCH(QByteArray, line);
    QFETCH(int, expected);
    QFETCH(int, error);

    Context ctx = newContext(backend);
    QVERIFY(ctx);
    uint8_t req[MODBUS_MAX_ADU_LENGTH];
    errno = 0;
    const int rc = tarl::modbusdetail::indicationFromBytes(ctx.get(), line, req);
    const int seen = errno;
    QCOMPARE(rc, expected);
    if (rc == -1 && error != 0)
        QCOMPARE(seen, error);
    if (rc > 0)
        QCOMPARE(int(req[ctx->backend->header_length]), 0x03);
}

// The bytes are read on a line of their own: the context's descriptor and recovery come back as
// they were, and an input beyond the bound is refused before anything is read.
void TestModbusBytes::contextKeepsItsLine()
{
    Context ctx = newContext(Tcp);
    QVERIFY(ctx);
    modbus_set_error_recovery(ctx.get(), MODBUS_ERROR_RECOVERY_LINK | MODBUS_ERROR_RECOVERY_PROTOCOL);
    uint8_t req[MODBUS_MAX_ADU_LENGTH];
    QCOMPARE(tarl::modbusdetail::indicationFromBytes(ctx.get(), hex("000100000006010300060003"), req), 12);
    QCOMPARE(modbus_get_socket(ctx.get()), -1);
    QCOMPARE(ctx->error_recovery, MODBUS_ERROR_RECOVERY_LINK | MODBUS_ERROR_RECOVERY_PROTOCOL);

    const QByteArray huge(tarl::modbusdetail::kMaxFedBytes + 1, '\0');
    errno = 0;
    QCOMPARE(tarl::modbusdetail::indicationFromBytes(ctx.get(), huge, req), -1);
    QCOMPARE(errno, EMSGSIZE);
    QCOMPARE(modbus_get_socket(ctx.get()), -1);
}

QTEST_GUILESS_MAIN(TestModbusBytes)
#include "tst_modbusbytes.moc"
