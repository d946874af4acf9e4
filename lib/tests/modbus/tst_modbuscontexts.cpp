// Making Modbus contexts and the checks done before anything goes on a wire.

#include "modbus/tarnmodbus.h"
#include "stderrcapture.h"

#include <QtTest>

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// Doubles as the argument of make() and as a column type of the slave address table, which is why
// it is registered with the meta-type system further down.
enum Kind { Rtu, Tcp, RtuTcp, Ascii };

// Gives a new context of the given kind, which the caller must free with modbus_free(). The tests
// that use it never connect, so the device names and ports only have to get past the checks made
// on creation.
modbus_t* make(int kind)
{
    switch (kind) {
    case Rtu:
        return modbus_new_rtu("/dev/null", 9600, 'N', 8, 1);
    case Tcp:
        return modbus_new_tcp("127.0.0.1", 502);
    case RtuTcp:
        return modbus_new_rtu_tcp("127.0.0.1", 4001);
    default:
        // Seven data bits are enough here: an ASCII frame consists of a colon, hexadecimal digits,
        // CR and LF, all below 0x80.
        return modbus_new_ascii("/dev/null", 9600, 'E', 7, 1);
    }
}

// A loopback port on which nothing listens.
int closedPort()
{
    // The socket is bound but never put into the listening state, so a connection to its port is
    // refused instead of left waiting.
    const int s = socket(AF_INET, SOCK_STREAM, 0);
    struct sockaddr_in a;
    memset(&a, 0, sizeof a);
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // sin_port is still 0 from the memset, which asks the kernel to pick an unused port.
    bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a);
    socklen_t len = sizeof a;
    // bind() does not write the chosen port back into the structure; without this call the
    // function would return 0.
    getsockname(s, reinterpret_cast<sockaddr*>(&a), &len);
    ::close(s);
    // The port is stored in network byte order: the bytes 1F 90 stand for 0x1F90, port 8080.
    return ntohs(a.sin_port);
}

} // namespace

// Has to stand at global scope, outside the unnamed namespace, because it specialises a Qt
// template. addColumn<Kind> and QFETCH(Kind, ...) need it to carry the enum in a QVariant.
Q_DECLARE_METATYPE(Kind)

class TestModbusContexts : public QObject {
    Q_OBJECT
private slots:
    // Qt Test does not run a slot ending in _data as a test. It calls it to fill the table, then
    // runs the slot of the same name once for each row.
    void newWithAddress_data();
    void newWithAddress();
    void newSerial_data();
    void newSerial();
    void slaveAddresses_data();
    void slaveAddresses();
    void asciiSerialMode();
    void timeouts();
    void refusedBeforeTheWire_data();
    void refusedBeforeTheWire();
    void connectFailures();
    void errorTexts_data();
    void errorTexts();
};

void TestModbusContexts::newWithAddress_data()
{
    QTest::addColumn<bool>("rtuOverTcp");
    QTest::addColumn<QByteArray>("address");
    // A null pointer needs a column of its own, since constData() of a null QByteArray still
    // points to an empty string.
    QTest::addColumn<bool>("isNull");
    QTest::addColumn<bool>("made");
    QTest::addColumn<QByteArray>("message");
    QTest::addColumn<QByteArray>("connectingTo");

    for (bool rtuOverTcp : {true, false}) {
        // The prefix keeps the row names of the two passes apart.
        const char* k = rtuOverTcp ? "rtu-tcp" : "tcp";
        QTest::addRow("%s address", k) << rtuOverTcp << QByteArray("127.0.0.1") << false << true
                                       << QByteArray() << QByteArray("127.0.0.1");
        QTest::addRow("%s 15 characters", k) << rtuOverTcp << QByteArray("127.100.100.200") << false << true
                                             << QByteArray() << QByteArray("127.100.100.200");
        QTest::addRow("%s 16 characters", k)
            << rtuOverTcp << QByteArray("127.100.100.2001") << false << false
            << QByteArray("The IP string has been truncated\n") << QByteArray();
        QTest::addRow("%s empty", k) << rtuOverTcp << QByteArray("") << false << false
                                     << QByteArray("The IP string is empty\n") << QByteArray();
        // Null is not treated like the empty string: a context is expected, with "0" as its
        // address text.
        QTest::addRow("%s null", k) << rtuOverTcp << QByteArray() << true << true << QByteArray()
                                    << QByteArray("0");
    }
}

void TestModbusContexts::newWithAddress()
{
    QFETCH(bool, rtuOverTcp);
    QFETCH(QByteArray, address);
    QFETCH(bool, isNull);
    QFETCH(bool, made);
    QFETCH(QByteArray, message);
    QFETCH(QByteArray, connectingTo);

    // A port without a listener lets the connection attempt below run without a server; only the
    // message it prints matters.
    const int port = closedPort();
    const char* ip = isNull ? nullptr : address.constData();
    // Starts before the context is made, because a refused address is reported during creation,
    // when there is no context yet on which debug output could be switched on.
    StderrCapture capture;
    errno = 0;
    modbus_t* ctx = rtuOverTcp ? modbus_new_rtu_tcp(ip, port) : modbus_new_tcp(ip, port);
    // Saved at once, as finish() and the comparisons make calls of their own that may change
    // errno.
    const int err = errno;
    QCOMPARE(capture.finish(), message);
    QCOMPARE(ctx != nullptr, made);
    if (!made) {
        QCOMPARE(err, EINVAL);
        return;
    }
    // Both TCP kinds start with a usable unit id, unlike the serial contexts, which start at -1.
    QCOMPARE(modbus_get_slave(ctx), MODBUS_TCP_SLAVE);
    QCOMPARE(modbus_get_socket(ctx), -1); // nothing is opened before modbus_connect

    // The stored address is the one the connection goes to.
    modbus_set_debug(ctx, 1);
    modbus_set_response_timeout(ctx, 0, 200000);
    // A second capture can begin here because finish() above has already put the real stderr back.
    StderrCapture connecting;
    modbus_connect(ctx);
    // Only the start is compared, so further output of the failed attempt does no harm. Calling
    // finish() again for the failure text is fine: the second call returns the stored bytes.
    QVERIFY2(connecting.finish().startsWith("Connecting to " + connectingTo + ":" + QByteArray::number(port) +
                                            "\n"),
             connecting.finish().constData());
    modbus_close(ctx);
    modbus_free(ctx);
}

void TestModbusContexts::newSerial_data()
{
    QTest::addColumn<bool>("ascii");
    QTest::addColumn<QByteArray>("device");
    QTest::addColumn<bool>("isNull");
    QTest::addColumn<int>("baud");
    QTest::addColumn<char>("parity");
    QTest::addColumn<bool>("made");
    QTest::addColumn<QByteArray>("message");

    QTest::newRow("ascii 8N1") << true << QByteArray("/dev/ttyS0") << false << 9600 << 'N' << true
                               << QByteArray();
    QTest::newRow("ascii even") << true << QByteArray("ttyS1") << false << 19200 << 'E' << true
                                << QByteArray();
    QTest::newRow("ascii odd") << true << QByteArray("ttyS1") << false << 19200 << 'O' << true
                               << QByteArray();
    // ASCII takes a baud rate of 0 at creation, whereas RTU refuses it with a message, as a row
    // below shows.
    QTest::newRow("ascii baud 0") << true << QByteArray("/dev/ttyS0") << false << 0 << 'N' << true
                                  << QByteArray();
    QTest::newRow("ascii parity X") << true << QByteArray("/dev/ttyS0") << false << 9600 << 'X' << false
                                    << QByteArray();
    // The parity letter is case-sensitive: 'E' is accepted above, 'e' is not.
    QTest::newRow("ascii parity e") << true << QByteArray("/dev/ttyS0") << false << 9600 << 'e' << false
                                    << QByteArray();
    QTest::newRow("ascii empty device") << true << QByteArray("") << false << 9600 << 'N' << false
                                        << QByteArray("The device string is empty\n");
    QTest::newRow("ascii null device")
        << true << QByteArray() << true << 9600 << 'N' << false << QByteArray("The device string is empty\n");
    QTest::newRow("rtu 8N1") << false << QByteArray("/dev/ttyS0") << false << 38400 << 'N' << true
                             << QByteArray();
    QTest::newRow("rtu baud 0") << false << QByteArray("/dev/ttyS0") << false << 0 << 'N' << false
                                << QByteArray("The baud rate value must not be zero\n");
    QTest::newRow("rtu parity X") << false << QByteArray("/dev/ttyS0") << false << 9600 << 'X' << false
                                  << QByteArray();
    QTest::newRow("rtu empty device") << false << QByteArray("") << false << 9600 << 'N' << false
                                      << QByteArray("The device string is empty\n");
}

void TestModbusContexts::newSerial()
{
    QFETCH(bool, ascii);
    QFETCH(QByteArray, device);
    QFETCH(bool, isNull);
    QFETCH(int, baud);
    QFETCH(char, parity);
    QFETCH(bool, made);
    QFETCH(QByteArray, message);

    const char* name = isNull ? nullptr : device.constData();
    StderrCapture capture;
    errno = 0;
    // Data and stop bits stay at 8 and 1 throughout; the rows vary device, baud rate and parity
    // only.
    modbus_t* ctx =
        ascii ? modbus_new_ascii(name, baud, parity, 8, 1) : modbus_new_rtu(name, baud, parity, 8, 1);
    const int err = errno;
    QCOMPARE(capture.finish(), message);
    QCOMPARE(ctx != nullptr, made);
    if (!made) {
        QCOMPARE(err, EINVAL);
        return;
    }
    // -1 means that no slave has been chosen yet.
    QCOMPARE(modbus_get_slave(ctx), -1);
    modbus_free(ctx);
}

void TestModbusContexts::slaveAddresses_data()
{
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<int>("slave");
    QTest::addColumn<bool>("accepted");

    const struct {
        Kind kind;
        const char* name;
    } kinds[] = {{Rtu, "rtu"}, {RtuTcp, "rtu-tcp"}, {Ascii, "ascii"}, {Tcp, "tcp"}};
    // Six addresses on each of four kinds make 24 rows, placed around the limits: 0 is the
    // broadcast address and 247 the highest slave address, so -1 and 248 fall just outside.
    for (const auto& k : kinds) {
        QTest::addRow("%s 0", k.name) << k.kind << 0 << true;
        QTest::addRow("%s 1", k.name) << k.kind << 1 << true;
        QTest::addRow("%s 247", k.name) << k.kind << 247 << true;
        QTest::addRow("%s 248", k.name) << k.kind << 248 << false;
        QTest::addRow("%s -1", k.name) << k.kind << -1 << false;
        // Only Modbus TCP knows the unit id 255.
        QTest::addRow("%s 255", k.name) << k.kind << 255 << (k.kind == Tcp);
    }
}

void TestModbusContexts::slaveAddresses()
{
    QFETCH(Kind, kind);
    QFETCH(int, slave);
    QFETCH(bool, accepted);

    modbus_t* ctx = make(kind);
    QVERIFY(ctx);
    // 17 occurs in none of the rows, so finding it again after a refusal shows that the refused
    // call changed nothing.
    QCOMPARE(modbus_set_slave(ctx, 17), 0);
    errno = 0;
    QCOMPARE(modbus_set_slave(ctx, slave), accepted ? 0 : -1);
    if (accepted) {
        QCOMPARE(modbus_get_slave(ctx), slave);
    }
    else {
        QCOMPARE(errno, EINVAL);
        QCOMPARE(modbus_get_slave(ctx), 17); // left as it was
    }
    modbus_free(ctx);
}

// Setting the serial mode fails in two ways that callers can tell apart: ENOTSUP on an ASCII
// context, whichever mode is asked for, and EINVAL on another kind of context or on none.
void TestModbusContexts::asciiSerialMode()
{
    modbus_t* ascii = make(Ascii);
    // The explanatory text is expected with debug output on; it is switched off again after the
    // capture.
    modbus_set_debug(ascii, 1);
    StderrCapture capture;
    errno = 0;
    QCOMPARE(modbus_ascii_set_serial_mode(ascii, 1), -1);
    QCOMPARE(errno, ENOTSUP);
    QCOMPARE(capture.finish(), QByteArray("This function isn't supported on your platform\n"));
    modbus_set_debug(ascii, 0);
    QCOMPARE(modbus_ascii_set_serial_mode(ascii, 0), -1);
    QCOMPARE(errno, ENOTSUP);
    modbus_free(ascii);

    for (Kind k : {Rtu, Tcp, RtuTcp}) {
        modbus_t* other = make(k);
        errno = 0;
        QCOMPARE(modbus_ascii_set_serial_mode(other, 1), -1);
        QCOMPARE(errno, EINVAL);
        modbus_free(other);
    }
    errno = 0;
    QCOMPARE(modbus_ascii_set_serial_mode(nullptr, 1), -1);
    QCOMPARE(errno, EINVAL);
}

void TestModbusContexts::timeouts()
{
    modbus_t* ctx = make(RtuTcp);
    // Seeded with a value that is not expected back, so the comparisons show that the getter wrote
    // both numbers.
    uint32_t sec = 99;
    uint32_t usec = 99;
    QCOMPARE(modbus_get_response_timeout(ctx, &sec, &usec), 0);
    QCOMPARE(sec, 0u);
    QCOMPARE(usec, 500000u);
    QCOMPARE(modbus_get_byte_timeout(ctx, &sec, &usec), 0);
    QCOMPARE(sec, 0u);
    QCOMPARE(usec, 500000u);

    QCOMPARE(modbus_set_response_timeout(ctx, 2, 250000), 0);
    QCOMPARE(modbus_get_response_timeout(ctx, &sec, &usec), 0);
    QCOMPARE(sec, 2u);
    QCOMPARE(usec, 250000u);
    // Zero is refused here but accepted for the byte time-out below, where it switches that
    // time-out off.
    QCOMPARE(modbus_set_response_timeout(ctx, 0, 0), -1);       // a master that never waits
    QCOMPARE(modbus_set_response_timeout(ctx, 1, 1000000), -1); // not a time
    QCOMPARE(errno, EINVAL);
    // The refused calls must leave the earlier setting of 2 s in place.
    QCOMPARE(modbus_get_response_timeout(ctx, &sec, &usec), 0);
    QCOMPARE(sec, 2u);

    QCOMPARE(modbus_set_byte_timeout(ctx, 0, 0), 0); // off
    QCOMPARE(modbus_set_byte_timeout(ctx, 0, 1000000), -1);
    modbus_free(ctx);
}

void TestModbusContexts::refusedBeforeTheWire_data()
{
    QTest::addColumn<bool>("write");
    QTest::addColumn<int>("addr");
    QTest::addColumn<int>("nb");
    QTest::addColumn<int>("expectedErrno");
    QTest::addColumn<QByteArray>("message");

    // The limits follow from the 253 bytes a Modbus PDU may have. A read reply takes 2 + 2 * 125 =
    // 252 bytes, and 126 registers would need 254. A write request takes 6 + 2 * 123 = 252, and
    // 124 would again need 254.
    QTest::newRow("read 126") << false << 0 << 126 << int(EMBMDATA)
                              << QByteArray("ERROR Too many registers requested (126 > 125)\n");
    QTest::newRow("write 124") << true << 0 << 124 << int(EMBMDATA)
                               << QByteArray("ERROR Trying to write to too many registers (124 > 123)\n");
    QTest::newRow("read 0") << false << 0 << 0 << int(EINVAL) << QByteArray();
    QTest::newRow("write -1") << true << 0 << -1 << int(EINVAL) << QByteArray();
    // 0x10000 is the first address that no longer fits the 16-bit address field.
    QTest::newRow("read past 16 bits") << false << 0x10000 << 1 << int(EINVAL) << QByteArray();
    QTest::newRow("write negative address") << true << -1 << 1 << int(EINVAL) << QByteArray();
    // Well-formed, but the context was never connected.
    QTest::newRow("read unconnected") << false << 0 << 1 << int(EBADF) << QByteArray();
    QTest::newRow("write unconnected") << true << 0 << 1 << int(EBADF) << QByteArray();
}

void TestModbusContexts::refusedBeforeTheWire()
{
    QFETCH(bool, write);
    QFETCH(int, addr);
    QFETCH(int, nb);
    QFETCH(int, expectedErrno);
    QFETCH(QByteArray, message);

    // Larger than the biggest count in the table, 126, so the array covers the whole range named
    // in a call even where a refusal is expected.
    uint16_t regs[130] = {};
    // Each row has to hold on all four back ends. Context and capture are made anew in each pass,
    // so no output or state carries over.
    for (Kind k : {Rtu, Tcp, RtuTcp, Ascii}) {
        modbus_t* ctx = make(k);
        modbus_set_debug(ctx, 1);
        StderrCapture capture;
        errno = 0;
        const int rc =
            write ? modbus_write_registers(ctx, addr, nb, regs) : modbus_read_registers(ctx, addr, nb, regs);
        const int err = errno;
        const QByteArray text = capture.finish();
        QCOMPARE(rc, -1);
        QCOMPARE(err, expectedErrno);
        // Rows without a message leave the debug text unchecked.
        if (!message.isEmpty())
            QCOMPARE(text, message);
        modbus_free(ctx);
    }

    // No context at all.
    errno = 0;
    // Address 0 and count 1 are valid, which leaves the null context as the only reason for
    // EINVAL.
    QCOMPARE(write ? modbus_write_registers(nullptr, 0, 1, regs) : modbus_read_registers(nullptr, 0, 1, regs),
             -1);
    QCOMPARE(errno, EINVAL);
}

void TestModbusContexts::connectFailures()
{
    errno = 0;
    QCOMPARE(modbus_connect(nullptr), -1);
    QCOMPARE(errno, EINVAL);
    QCOMPARE(modbus_set_slave(nullptr, 1), -1);
    modbus_close(nullptr); // harmless
    modbus_free(nullptr);

    modbus_t* tcp = modbus_new_tcp("127.0.0.1", closedPort());
    errno = 0;
    QCOMPARE(modbus_connect(tcp), -1);
    QCOMPARE(errno, ECONNREFUSED);
    // A failed connection must not leave a descriptor behind in the context.
    QCOMPARE(modbus_get_socket(tcp), -1);
    modbus_free(tcp);

    // A host name passes creation, being 12 characters long and so within the limit, and is
    // refused only on connecting.
    modbus_t* named = modbus_new_rtu_tcp("no.such.host", 4001);
    errno = 0;
    QCOMPARE(modbus_connect(named), -1);
    QCOMPARE(errno, EINVAL);
    modbus_free(named);

    // A missing device is likewise no obstacle to making the context; the system's ENOENT shows up
    // in modbus_connect().
    for (bool ascii : {false, true}) {
        modbus_t* serial = ascii ? modbus_new_ascii("/dev/tarn-no-such-port", 9600, 'N', 8, 1)
                                 : modbus_new_rtu("/dev/tarn-no-such-port", 9600, 'N', 8, 1);
        errno = 0;
        QCOMPARE(modbus_connect(serial), -1);
        QCOMPARE(errno, ENOENT);
        modbus_free(serial);
    }
}

void TestModbusContexts::errorTexts_data()
{
    QTest::addColumn<int>("errnum");
    QTest::addColumn<QByteArray>("text");
    QTest::newRow("EMBBADCRC") << int(EMBBADCRC) << QByteArray("Invalid CRC");
    QTest::newRow("EMBBADSLAVE") << int(EMBBADSLAVE) << QByteArray("Response not from requested slave");
    QTest::newRow("EMBBADDATA") << int(EMBBADDATA) << QByteArray("Invalid data");
    QTest::newRow("EMBMDATA") << int(EMBMDATA) << QByteArray("Too many data");
    QTest::newRow("EMBXILFUN") << int(EMBXILFUN) << QByteArray("Illegal function");
    QTest::newRow("EMBXILADD") << int(EMBXILADD) << QByteArray("Illegal data address");
    QTest::newRow("EMBXSBUSY") << int(EMBXSBUSY) << QByteArray("Slave device or server is busy");
    // An ordinary system error is compared with what strerror() gives on the machine running the
    // test, so its wording is not fixed here.
    QTest::newRow("ETIMEDOUT") << int(ETIMEDOUT) << QByteArray(strerror(ETIMEDOUT));
}

void TestModbusContexts::errorTexts()
{
    QFETCH(int, errnum);
    QFETCH(QByteArray, text);
    QCOMPARE(QByteArray(modbus_strerror(errnum)), text);
}

// Supplies a main() with a QCoreApplication, so the test needs no display.
QTEST_GUILESS_MAIN(TestModbusContexts)
#include "tst_modbuscontexts.moc"
