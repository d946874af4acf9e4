// The slave side of the serial back ends (RTU and ASCII) on a
// pseudo-terminal: the test plays the other stations of a shared line with
// frames worked out by hand and reads back what the slave answers. Also the
// RTU line's driver switching.

#include "modbus/tarnmodbus.h"
#include "ptypair.h"
#include "serial/qextserialport.h"
#include "stderrcapture.h"

#include <QElapsedTimer>
#include <QtTest>

#include <cerrno>
#include <memory>
#include <termios.h>
#include <unistd.h>

namespace {

// Each test opens a context on the name of a fresh Pty and works the master end itself. PDUs,
// written as address plus body, pass through frame(), which adds the RTU CRC or the ASCII LRC, so
// the same bytes serve both encodings. The reception tests connect the slave first, then put
// frames on the line, receive, reply, and read the line until it falls quiet. The remaining tests
// look at the line's handling: RTS switches logged around a sent frame, and the termios settings
// of a line that is already held.
constexpr int kSlave = 1;

struct Pty : tarl::test::PtyPair {
    bool send(const QByteArray& bytes) const
    {
        // A short write counts as a failure, so a frame cut off on its way in stops the test here
        // instead of showing up later as a receive time-out.
        return ::write(master, bytes.constData(), size_t(bytes.size())) == ssize_t(bytes.size());
    }

    // What the slave under test wrote within a quarter of a second of the last byte.
    QByteArray received() const
    {
        QByteArray got;
        QElapsedTimer quiet;
        quiet.start();
        // Each chunk restarts the clock, so a reply arriving in pieces is joined, while an
        // expected silence costs the full 250 ms. The loop depends on read() returning at once
        // when nothing is waiting; otherwise the clock would not be looked at.
        while (quiet.elapsed() < 250) {
            char buf[600];
            const ssize_t n = ::read(master, buf, sizeof buf);
            if (n > 0) {
                got.append(buf, int(n));
                quiet.restart();
            }
            else {
                QThread::msleep(2);
            }
        }
        return got;
    }
};

// The Modbus CRC-16, low byte first on the wire.
QByteArray rtuFrame(const QByteArray& pdu)
{
    // Bits are shifted out at the low end, which is why the polynomial appears in its reflected
    // form, 0xA001. For 01 03 00 10 00 02 the result is 0xCEC5, appended as C5 CE.
    uint16_t crc = 0xFFFF;
    for (char ch : pdu) {
        // Where char is signed, a byte from 0x80 up would be sign-extended without the cast and
        // would disturb the high half of the CRC.
        crc ^= uchar(ch);
        for (int i = 0; i < 8; ++i)
            crc = (crc & 1) ? uint16_t((crc >> 1) ^ 0xA001) : uint16_t(crc >> 1);
    }
    return pdu + char(crc & 0xFF) + char(crc >> 8);
}

// ':' then every byte and the LRC as two upper-case hexadecimal digits, CR LF.
QByteArray asciiFrame(const QByteArray& pdu)
{
    int sum = 0;
    for (char c : pdu)
        sum += uchar(c);
    // The LRC is the negated byte sum, so data and LRC add up to 0 modulo 256. 01 03 00 10 00 02
    // sums to 0x16, the LRC is 0xEA, and the line carries :010300100002EA before CR LF.
    return ":" + (pdu + char(-sum)).toHex().toUpper() + "\r\n";
}

QByteArray frame(bool ascii, const QByteArray& pdu)
{
    return ascii ? asciiFrame(pdu) : rtuFrame(pdu);
}

// Length of a received request in the library's binary form.
int requestLength(bool ascii, const QByteArray& pdu)
{
    // A six-byte PDU counts as 10 in ASCII (the colon, the PDU, then LRC, CR and LF) and as 8 in
    // RTU (the PDU and two CRC bytes).
    return ascii ? 1 + pdu.size() + 3 : pdu.size() + 2;
}

// Asks slave 1 for two registers from 0x10. The reply carries 0x1010 and 0x1011 because
// receiveAndReply fills each register with 0x1000 plus its index; change one and the other must
// follow.
const QByteArray readOurs = QByteArray::fromHex("010300100002");
const QByteArray readOursReply = QByteArray::fromHex("0103041010" "1011");
const QByteArray readOther = QByteArray::fromHex("020300100002");
const QByteArray readOtherReply = QByteArray::fromHex("02030400010002");
// Address 0 is the broadcast address: the slave has to carry out this write of 0x0123 to register
// 0x20 but must stay silent.
const QByteArray broadcastWrite = QByteArray::fromHex("000600200123");

} // namespace

class TestModbusSerialSlave : public QObject {
    Q_OBJECT
private slots:
    void receiveAndReply_data();
    void receiveAndReply();
    void exceptionReply_data();
    void exceptionReply();
    void rtsAroundEachFrame_data();
    void rtsAroundEachFrame();
    void lineHeldElsewhereIsLeftAlone_data();
    void lineHeldElsewhereIsLeftAlone();
};

void TestModbusSerialSlave::receiveAndReply_data()
{
    QTest::addColumn<bool>("ascii");
    QTest::addColumn<QList<QByteArray>>("onTheLine"); // PDUs other stations send, in order
    QTest::addColumn<QList<int>>("receives");         // what each modbus_receive returns
    QTest::addColumn<QByteArray>("reply");            // the PDU the slave answers with, if any
    QTest::addColumn<bool>("confirmationIgnored");

    for (bool ascii : {false, true}) {
        const char* kind = ascii ? "ascii" : "rtu";
        const int ours = requestLength(ascii, readOurs);
        QTest::addRow("%s: request for us", kind)
            << ascii << QList<QByteArray>{readOurs} << QList<int>{ours} << readOursReply << false;
        // A return of 0 means the frame was for another station. The other slave's reply has the
        // same address and function as its request, so the slave must remember the request to read
        // the next frame as a confirmation.
        QTest::addRow("%s: another slave's request and reply, then ours", kind)
            << ascii << QList<QByteArray>{readOther, readOtherReply, readOurs} << QList<int>{0, 0, ours}
            << readOursReply << true;
        QTest::addRow("%s: broadcast write, not answered", kind)
            << ascii << QList<QByteArray>{broadcastWrite} << QList<int>{requestLength(ascii, broadcastWrite)}
            << QByteArray() << false;
    }
}

void TestModbusSerialSlave::receiveAndReply()
{
    QFETCH(bool, ascii);
    QFETCH(QList<QByteArray>, onTheLine);
    QFETCH(QList<int>, receives);
    QFETCH(QByteArray, reply);
    QFETCH(bool, confirmationIgnored);

    Pty pty;
    QVERIFY(!pty.name.isEmpty());
    modbus_t* ctx = ascii ? modbus_new_ascii(pty.name.constData(), 38400, 'N', 8, 1)
                          : modbus_new_rtu(pty.name.constData(), 38400, 'N', 8, 1);
    QVERIFY(ctx);
    QCOMPARE(modbus_set_slave(ctx, kSlave), 0);
    QCOMPARE(modbus_connect(ctx), 0);
    // Bounds the wait in modbus_receive to 2 s, so a frame that is not recognised fails the row
    // instead of hanging it.
    QCOMPARE(modbus_set_indication_timeout(ctx, 2, 0), 0);
    modbus_mapping_t* map = modbus_mapping_new(0, 0, 0x40, 0);
    QVERIFY(map);
    for (int i = 0; i < 0x40; ++i)
        map->tab_registers[i] = uint16_t(0x1000 + i);

    // All frames are on the line before the first receive, so no pause separates them: each
    // modbus_receive must find the end of its own frame and leave the next one untouched.
    for (const QByteArray& pdu : onTheLine)
        QVERIFY(pty.send(frame(ascii, pdu)));

    uint8_t req[MODBUS_MAX_ADU_LENGTH];
    int last = -1;
    QByteArray debugText;
    {
        // Debugging is on only while the capture lives, because the skipped confirmation is
        // reported to the caller just as 0 and only the debug text tells it from a skipped
        // request.
        StderrCapture capture;
        modbus_set_debug(ctx, 1);
        for (int expected : receives) {
            last = modbus_receive(ctx, req);
            QCOMPARE(last, expected);
        }
        modbus_set_debug(ctx, 0);
        debugText = capture.finish();
    }
    QCOMPARE(debugText.contains("Confirmation to ignore\n"), confirmationIgnored);

    // Answers the frame of the last receive, whose bytes and length are still in req and last;
    // this is why each row ends with a request the slave must act on.
    const int rc = modbus_reply(ctx, req, last, map);
    if (reply.isEmpty()) {
        QCOMPARE(rc, 0);
        QCOMPARE(pty.received(), QByteArray());
        // The register held 0x1020 before, so this shows that the broadcast was carried out
        // although nothing was answered.
        QCOMPARE(map->tab_registers[0x20], uint16_t(0x0123));
    }
    else {
        QCOMPARE(pty.received(), frame(ascii, reply));
    }
    modbus_mapping_free(map);
    modbus_close(ctx);
    modbus_free(ctx);
}

void TestModbusSerialSlave::exceptionReply_data()
{
    QTest::addColumn<bool>("ascii");
    QTest::newRow("rtu") << false;
    QTest::newRow("ascii") << true;
}

void TestModbusSerialSlave::exceptionReply()
{
    QFETCH(bool, ascii);
    Pty pty;
    modbus_t* ctx = ascii ? modbus_new_ascii(pty.name.constData(), 38400, 'N', 8, 1)
                          : modbus_new_rtu(pty.name.constData(), 38400, 'N', 8, 1);
    QVERIFY(ctx);
    modbus_set_slave(ctx, kSlave);
    QCOMPARE(modbus_connect(ctx), 0);
    QVERIFY(pty.send(frame(ascii, readOurs)));
    uint8_t req[MODBUS_MAX_ADU_LENGTH];
    QCOMPARE(modbus_receive(ctx, req), requestLength(ascii, readOurs));
    errno = 0;
    // The first code past the valid range is refused. Nothing may reach the line for it, which the
    // comparison of everything received with a single frame further down also checks.
    QCOMPARE(modbus_reply_exception(ctx, req, MODBUS_EXCEPTION_MAX), -1);
    QCOMPARE(errno, EINVAL);
    // Function 3 with the top bit set gives 0x83, followed by exception code 6. The return value
    // is the length of the whole frame: 5 for RTU, 7 for ASCII.
    QCOMPARE(modbus_reply_exception(ctx, req, MODBUS_EXCEPTION_SLAVE_OR_SERVER_BUSY),
             requestLength(ascii, QByteArray::fromHex("018306")));
    QCOMPARE(pty.received(), frame(ascii, QByteArray::fromHex("018306")));
    modbus_close(ctx);
    modbus_free(ctx);
}

namespace {
// Kept outside the test class because the RTS callback is a plain function that gets no user
// pointer. It outlives a data row, so each row has to clear it.
QList<int> rtsLog;
void logRts(modbus_t*, int on)
{
    rtsLog << on;
}
} // namespace

void TestModbusSerialSlave::rtsAroundEachFrame_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QList<int>>("switches"); // at set_rts, then before and after the frame
    QTest::newRow("none") << MODBUS_RTU_RTS_NONE << QList<int>{};
    // The first entry is the idle level set when the mode is chosen, so the driver listens until a
    // frame goes out; DOWN is the same sequence inverted.
    QTest::newRow("up") << MODBUS_RTU_RTS_UP << QList<int>{0, 1, 0};
    QTest::newRow("down") << MODBUS_RTU_RTS_DOWN << QList<int>{1, 0, 1};
}

// A half-duplex driver is switched to send for each frame and back after it.
void TestModbusSerialSlave::rtsAroundEachFrame()
{
    QFETCH(int, mode);
    QFETCH(QList<int>, switches);
    Pty pty;
    modbus_t* ctx = modbus_new_rtu(pty.name.constData(), 38400, 'N', 8, 1);
    QVERIFY(ctx);
    QCOMPARE(modbus_rtu_get_rts(ctx), MODBUS_RTU_RTS_NONE);
    QCOMPARE(modbus_rtu_get_serial_mode(ctx), MODBUS_RTU_RS232);
    // One character is ten bits (start, eight data, stop), which at 38400 baud comes to 260
    // microseconds after integer division.
    QCOMPARE(modbus_rtu_get_rts_delay(ctx), 1000000 * 10 / 38400); // one character
    QCOMPARE(modbus_rtu_set_rts_delay(ctx, 0), 0);
    QCOMPARE(modbus_rtu_set_rts_delay(ctx, -1), -1);
    QCOMPARE(modbus_rtu_set_rts(ctx, 3), -1);
    // The callback takes the place of the library's own switching, so the levels are recorded
    // rather than driven on a modem line.
    QCOMPARE(modbus_rtu_set_custom_rts(ctx, logRts), 0);
    modbus_set_slave(ctx, kSlave);
    QCOMPARE(modbus_connect(ctx), 0);
    // Cleared after connecting and right before the mode is set, so the log starts with the switch
    // made by modbus_rtu_set_rts.
    rtsLog.clear();
    QCOMPARE(modbus_rtu_set_rts(ctx, mode), 0);
    QCOMPARE(modbus_rtu_get_rts(ctx), mode);
    const uint8_t raw[] = {kSlave, 0x03, 0x00, 0x10, 0x00, 0x02};
    // Six bytes go in and eight come out, since the library appends the CRC.
    QCOMPARE(modbus_send_raw_request(ctx, raw, 6), 8);
    QCOMPARE(pty.received(), rtuFrame(QByteArray::fromHex("010300100002")));
    QCOMPARE(rtsLog, switches);
    modbus_close(ctx);
    modbus_free(ctx);
}

void TestModbusSerialSlave::lineHeldElsewhereIsLeftAlone_data()
{
    QTest::addColumn<bool>("ascii");
    QTest::addColumn<bool>("heldByAPort"); // else by another Modbus context
    QTest::addColumn<bool>("throughALink"); // the context names the line by a symbolic link
    for (bool ascii : {false, true}) {
        const char* kind = ascii ? "ascii" : "rtu";
        QTest::addRow("%s, line held by a serial port", kind) << ascii << true << false;
        QTest::addRow("%s, line held by another context", kind) << ascii << false << false;
        QTest::addRow("%s, line held by a serial port, named by a link", kind) << ascii << true << true;
    }
}

// A line that another link has open is that link's: a context opened on it as well set its own
// speed and parity under the other's frames and read the other's answers.
void TestModbusSerialSlave::lineHeldElsewhereIsLeftAlone()
{
    QFETCH(bool, ascii);
    QFETCH(bool, heldByAPort);
    QFETCH(bool, throughALink);

    Pty pty;
    QVERIFY(!pty.name.isEmpty());
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QByteArray link = QFile::encodeName(dir.filePath("line"));
    // The link is made for every row but used only where throughALink is set; there the names
    // differ while the device is the same, so comparing names would not be enough to refuse the
    // line.
    QVERIFY(QFile::link(QString::fromLocal8Bit(pty.name), dir.filePath("line")));
    const QByteArray ours = throughALink ? link : pty.name;
    auto make = [&](int baud, const QByteArray& name) {
        return ascii ? modbus_new_ascii(name.constData(), baud, 'N', 8, 1)
                     : modbus_new_rtu(name.constData(), baud, 'N', 8, 1);
    };
    std::unique_ptr<QextSerialPort> port;
    modbus_t* holder = nullptr;
    if (heldByAPort) {
        // Speed, data bits and parity all differ from the 38400 8N1 of the second context, so
        // settings applied by mistake would show in termios.
        const PortSettings held = {BAUD19200, DATA_7, PAR_EVEN, STOP_1, FLOW_OFF, 100};
        port = std::make_unique<QextSerialPort>(QString::fromLocal8Bit(pty.name), held);
        QVERIFY(port->open(QIODevice::ReadWrite));
    }
    else {
        holder = make(19200, pty.name);
        QVERIFY(holder);
        QCOMPARE(modbus_connect(holder), 0);
    }
    // Read through the test's own slave descriptor, which shows the line's settings without going
    // through either link.
    struct termios before;
    QCOMPARE(tcgetattr(pty.slave, &before), 0);
    QCOMPARE(cfgetospeed(&before), speed_t(B19200));

    modbus_t* ctx = make(38400, ours);
    QVERIFY(ctx);
    errno = 0;
    QCOMPARE(modbus_connect(ctx), -1);
    QCOMPARE(errno, EBUSY);
    // The refused connect must not leave a descriptor behind in the context.
    QCOMPARE(modbus_get_socket(ctx), -1);
    struct termios after;
    QCOMPARE(tcgetattr(pty.slave, &after), 0);
    QCOMPARE(cfgetospeed(&after), speed_t(B19200));
    // The whole flag word is compared, because character size and parity could change while the
    // speed stays the same.
    QCOMPARE(after.c_cflag, before.c_cflag);

    // Once the other link lets go, the line is free.
    if (port)
        port->close();
    if (holder) {
        modbus_close(holder);
        modbus_free(holder);
    }
    // The same context tries again, so the earlier refusal must not have spoiled it; the speed
    // read afterwards shows that its own settings now apply.
    QCOMPARE(modbus_connect(ctx), 0);
    QCOMPARE(tcgetattr(pty.slave, &after), 0);
    QCOMPARE(cfgetospeed(&after), speed_t(B38400));
    modbus_close(ctx);
    modbus_free(ctx);
}

QTEST_GUILESS_MAIN(TestModbusSerialSlave)
#include "tst_modbusserialslave.moc"
