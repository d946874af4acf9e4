/*
 * Runs the serial port class against a pseudo-terminal pair: the port opens the slave by name,
 * while the test plays the device on the master. Bytes are compared at both ends, and the settings
 * the port applies are read back through the pair's own slave descriptor. The mapping from line
 * settings to termios flags is also called directly on a plain structure, with no terminal
 * involved. Further tests cover waiting, use from other threads, a line that hangs up, and names
 * that lead to something other than a terminal, where inotify shows whether the file was opened.
 */
#include "serial/qextserialport.h"
#include "serial/serialline_p.h"
#include "ptypair.h"

#include <QElapsedTimer>
#include <QtTest>

#include <sys/inotify.h>
#include <sys/stat.h>
#include <termios.h>
#include <thread>
#include <unistd.h>

namespace {

// The defaults are 9600 baud, 8 data bits, no parity, 1 stop bit, no flow control and 500 ms, so a
// test names only what it changes. The braces fill PortSettings by position, so the order here
// must match it.
PortSettings settings(BaudRateType baud = BAUD9600, DataBitsType data = DATA_8, ParityType parity = PAR_NONE,
                      StopBitsType stop = STOP_1, FlowType flow = FLOW_OFF, long timeout = 500)
{
    return PortSettings{baud, data, parity, stop, flow, timeout};
}

struct Pty : tarl::test::PtyPair {
    // QCOMPARE returns only from this helper when it fails: the test is marked as failed, but the
    // caller carries on. A short write counts as a failure too.
    void send(const QByteArray& bytes) const
    {
        QCOMPARE(::write(master, bytes.constData(), size_t(bytes.size())), ssize_t(bytes.size()));
    }

    // Collects what the port wrote, waiting up to one second for it all.
    QByteArray receive(int expected) const
    {
        QByteArray got;
        QElapsedTimer t;
        t.start();
        // Nothing read and a failed read are treated alike: sleep 2 ms and try again. At the time
        // limit the bytes so far are returned, so a shortfall shows in the caller's comparison.
        // The limit relies on a master that does not block, since a blocking read could hold the
        // loop past it.
        while (got.size() < expected && t.elapsed() < 1000) {
            char buf[256];
            const ssize_t n = ::read(master, buf, sizeof buf);
            if (n > 0)
                got.append(buf, int(n));
            else
                QThread::msleep(2);
        }
        return got;
    }

    void closeMaster()
    {
        ::close(master);
        // The system may hand the closed number out again, so it must not be kept as if it were
        // still the master.
        master = -1;
    }
};

} // namespace

class TestQextSerialPort : public QObject {
    Q_OBJECT
private slots:
    void openAndClose();
    void lineSettingsApplied_data();
    void lineSettingsApplied();
    void termiosMapping_data();
    void termiosMapping();
    void writeAndRead();
    void readWaitsOnlyWhenPolling_data();
    void readWaitsOnlyWhenPolling();
    void pollingReadTakesLateByte();
    void usableFromAnotherThread();
    void lostLineReportsError();
    void fileThatIsNoLineIsNotOpened_data();
    void fileThatIsNoLineIsNotOpened();
};

void TestQextSerialPort::openAndClose()
{
    // Declared before the ports, so it is destroyed after them and the terminal outlives each port
    // that uses it.
    Pty pty;
    QVERIFY(pty.ok());

    QextSerialPort port(pty.name, settings());
    QVERIFY(!port.isOpen());
    // -1 means closed; an open line with nothing waiting gives 0, as checked after the open below.
    QCOMPARE(port.bytesAvailable(), qint64(-1));
    QVERIFY(port.open(QIODevice::ReadWrite));
    QVERIFY(port.isOpen());
    QVERIFY(!port.open(QIODevice::ReadWrite)); // already open
    QCOMPARE(port.bytesAvailable(), qint64(0));
    port.setDtr(true); // a pseudo-terminal has no modem lines; must not disturb the port
    port.setRts(true);
    QVERIFY(port.isOpen());
    port.close();
    QVERIFY(!port.isOpen());
    QCOMPARE(port.bytesAvailable(), qint64(-1));

    // A name without a directory is looked up in /dev.
    QextSerialPort relative(QString(pty.name).remove(QStringLiteral("/dev/")), settings());
    // With a slave called /dev/pts/3, for example, the port was given pts/3.
    QVERIFY(relative.open(QIODevice::ReadWrite));

    relative.close();

    // A link to a line (as udev makes them by id) is the line.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString link = dir.filePath(QStringLiteral("meter"));
    QVERIFY(QFile::link(QString::fromLatin1(pty.name), link));
    QextSerialPort linked(link, settings());
    QVERIFY2(linked.open(QIODevice::ReadWrite), qPrintable(linked.errorString()));
    linked.close();

    QextSerialPort missing(QStringLiteral("/dev/tarn-no-such-port"), settings());
    QVERIFY(!missing.open(QIODevice::ReadWrite));
    QVERIFY(!missing.isOpen());
    QVERIFY(!missing.errorString().isEmpty());
}

// The enum values travel as int and are cast back in the test. The speed column holds the termios
// constant, which on Linux is a code and not the rate itself.
void TestQextSerialPort::lineSettingsApplied_data()
{
    QTest::addColumn<int>("baud");
    QTest::addColumn<int>("dataBits");
    QTest::addColumn<int>("parity");
    QTest::addColumn<int>("stopBits");
    QTest::addColumn<int>("flow");
    QTest::addColumn<uint>("speed");

    QTest::newRow("9600,n,8,1") << int(BAUD9600) << int(DATA_8) << int(PAR_NONE) << int(STOP_1)
                                << int(FLOW_OFF) << uint(B9600);
    QTest::newRow("19200,n,7,2") << int(BAUD19200) << int(DATA_7) << int(PAR_NONE) << int(STOP_2)
                                 << int(FLOW_OFF) << uint(B19200);
    QTest::newRow("9600,e,8,1") << int(BAUD9600) << int(DATA_8) << int(PAR_EVEN) << int(STOP_1)
                                << int(FLOW_OFF) << uint(B9600);
    QTest::newRow("1200,o,7,1") << int(BAUD1200) << int(DATA_7) << int(PAR_ODD) << int(STOP_1)
                                << int(FLOW_OFF) << uint(B1200);
    QTest::newRow("38400 rts/cts") << int(BAUD38400) << int(DATA_8) << int(PAR_NONE) << int(STOP_1)
                                   << int(FLOW_HARDWARE) << uint(B38400);
    QTest::newRow("115200 xon/xoff") << int(BAUD115200) << int(DATA_8) << int(PAR_NONE) << int(STOP_1)
                                     << int(FLOW_XONXOFF) << uint(B115200);
}

void TestQextSerialPort::lineSettingsApplied()
{
    QFETCH(int, baud);
    QFETCH(int, dataBits);
    QFETCH(int, parity);
    QFETCH(int, stopBits);
    QFETCH(int, flow);
    QFETCH(uint, speed);

    Pty pty;
    QVERIFY(pty.ok());
    QextSerialPort port(pty.name, settings(BaudRateType(baud), DataBitsType(dataBits), ParityType(parity),
                                           StopBitsType(stopBits), FlowType(flow)));
    QVERIFY(port.open(QIODevice::ReadWrite));

    // The line's configuration as the terminal driver now holds it.
    struct termios t;
    // Settings belong to the terminal, not to a descriptor, so the pair's own slave descriptor
    // shows what the port set through its own.
    QCOMPARE(tcgetattr(pty.slave, &t), 0);
    QCOMPARE(uint(cfgetospeed(&t)), speed);
    QCOMPARE(uint(cfgetispeed(&t)), speed);
    // A pseudo-terminal always keeps 8 bits without parity (size and parity
    // are checked on the mapping below).
    QCOMPARE(bool(t.c_cflag & CSTOPB), stopBits == STOP_2);
    QCOMPARE(bool(t.c_cflag & CRTSCTS), flow == FLOW_HARDWARE);
    QCOMPARE(bool(t.c_iflag & IXON), flow == FLOW_XONXOFF);
    QVERIFY(!(t.c_lflag & (ICANON | ECHO))); // raw: bytes go through unchanged
    QVERIFY(!(t.c_iflag & (ICRNL | INLCR)));
    QVERIFY(!(t.c_oflag & OPOST));

    // Closing hands the line back as it was found.
    port.close();
    // The pair's slave descriptor is still open, so the terminal lives on after the port closes
    // and its settings can be read again. ICANON was off while the port was open; finding it on
    // proves the restore.
    QCOMPARE(tcgetattr(pty.slave, &t), 0);
    QVERIFY(t.c_lflag & ICANON);
}

void TestQextSerialPort::termiosMapping_data()
{
    QTest::addColumn<int>("baud");
    QTest::addColumn<int>("dataBits");
    QTest::addColumn<char>("parity");
    QTest::addColumn<int>("stopBits");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<uint>("cflagMask");
    QTest::addColumn<uint>("cflag");

    // Only size, parity and stop bits are compared; c_cflag holds other bits as well, on Linux the
    // speed among them.
    const uint mask = CSIZE | PARENB | PARODD | CSTOPB;
    QTest::newRow("8N1") << 9600 << 8 << 'N' << 1 << true << mask << uint(CS8);
    QTest::newRow("7E1") << 9600 << 7 << 'E' << 1 << true << mask << uint(CS7 | PARENB);
    // PARENB turns parity on and PARODD makes it odd, so the even rows carry PARENB alone.
    QTest::newRow("7O2") << 4800 << 7 << 'O' << 2 << true << mask << uint(CS7 | PARENB | PARODD | CSTOPB);
    // CS5 is 0 on Linux, so this row passes only if the size bits of the CS8 set beforehand are
    // cleared; or-ing the new size in would leave 8 bits.
    QTest::newRow("5N1") << 300 << 5 << 'N' << 1 << true << mask << uint(CS5);
    QTest::newRow("6E2") << 300 << 6 << 'E' << 2 << true << mask << uint(CS6 | PARENB | CSTOPB);
    // For refused settings only the return value is checked, so mask and flags are just fillers.
    QTest::newRow("unknown baud") << 12345 << 8 << 'N' << 1 << false << 0u << 0u;
    QTest::newRow("9 data bits") << 9600 << 9 << 'N' << 1 << false << 0u << 0u;
    QTest::newRow("parity X") << 9600 << 8 << 'X' << 1 << false << 0u << 0u;
    QTest::newRow("lower-case parity") << 9600 << 8 << 'e' << 1 << false << 0u << 0u;
    QTest::newRow("3 stop bits") << 9600 << 8 << 'N' << 3 << false << 0u << 0u;
}

void TestQextSerialPort::termiosMapping()
{
    QFETCH(int, baud);
    QFETCH(int, dataBits);
    QFETCH(char, parity);
    QFETCH(int, stopBits);
    QFETCH(bool, accepted);
    QFETCH(uint, cflagMask);
    QFETCH(uint, cflag);

    tarl::serialline::LineSettings s;
    s.baud = baud;
    s.dataBits = dataBits;
    s.parity = parity;
    s.stopBits = stopBits;
    struct termios t;
    memset(&t, 0, sizeof t);
    t.c_cflag = CS8 | PARENB | PARODD | CSTOPB; // left-overs must be cleared
    QCOMPARE(tarl::serialline::configureTermios(&t, s), accepted);
    if (accepted) {
        QCOMPARE(uint(t.c_cflag & cflagMask), cflag);
        QCOMPARE(bool(t.c_iflag & INPCK), parity != 'N');
        // With VMIN at 0 a raw read demands no minimum number of bytes, so it can end with nothing
        // when the line is silent.
        QCOMPARE(int(t.c_cc[VMIN]), 0);
    }
}

void TestQextSerialPort::writeAndRead()
{
    Pty pty;
    QVERIFY(pty.ok());
    QextSerialPort port(pty.name, settings());
    QVERIFY(port.open(QIODevice::ReadWrite));

    // Every byte value, CR and LF included, passes unchanged both ways.
    QByteArray all;
    for (int i = 0; i < 256; ++i)
        all.append(char(i));
    QCOMPARE(port.write(all), qint64(all.size()));
    QCOMPARE(pty.receive(all.size()), all);

    pty.send(QByteArray("[0102]\r\n"));
    // The 6 characters of [0102] plus CR and LF make 8. Arrival is polled, because bytes written
    // to the master may take a moment to reach the slave.
    QTRY_COMPARE_WITH_TIMEOUT(port.bytesAvailable(), qint64(8), 30000);
    // Byte by byte, as the links take their answers.
    QByteArray got;
    char c;
    // Asking for the count first ends the loop once the line is drained, without a read for a byte
    // that is not there.
    while (port.bytesAvailable() > 0 && port.getChar(&c))
        got.append(c);
    QCOMPARE(got, QByteArray("[0102]\r\n"));
    QCOMPARE(port.bytesAvailable(), qint64(0));

    pty.send(all);
    QTRY_COMPARE_WITH_TIMEOUT(port.bytesAvailable(), qint64(all.size()), 30000);
    QCOMPARE(port.read(all.size()), all);
}

void TestQextSerialPort::readWaitsOnlyWhenPolling_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<long>("timeout");
    QTest::addColumn<int>("minMs");
    QTest::addColumn<int>("maxMs");
    // The lower bound sits 10 ms under the time-out to allow for timer granularity; the upper one
    // leaves room for a busy machine.
    QTest::newRow("polling waits the time-out") << int(QextSerialPort::Polling) << 150L << 140 << 1000;
    QTest::newRow("polling without time-out") << int(QextSerialPort::Polling) << 0L << 0 << 100;
    // The limit of 100 ms lies below the time-out of 150 ms, so a read that waited it out would
    // fail.
    QTest::newRow("event-driven never waits") << int(QextSerialPort::EventDriven) << 150L << 0 << 100;
}

void TestQextSerialPort::readWaitsOnlyWhenPolling()
{
    QFETCH(int, mode);
    QFETCH(long, timeout);
    QFETCH(int, minMs);
    QFETCH(int, maxMs);

    Pty pty;
    QVERIFY(pty.ok());
    QextSerialPort port(pty.name, settings(), QextSerialPort::QueryMode(mode));
    // Replaces the 500 ms that settings() put in, before the port is opened.
    port.setTimeout(timeout);
    QCOMPARE(port.settings().Timeout_Millisec, timeout);
    QVERIFY(port.open(QIODevice::ReadWrite));

    QElapsedTimer t;
    t.start();
    char buf[4];
    // Silence is no error: the read gives 0, whereas a lost line gives -1 (see
    // lostLineReportsError).
    QCOMPARE(port.read(buf, sizeof buf), qint64(0));
    QVERIFY2(t.elapsed() >= minMs && t.elapsed() < maxMs, qPrintable(QString::number(t.elapsed())));
}

void TestQextSerialPort::pollingReadTakesLateByte()
{
    Pty pty;
    QVERIFY(pty.ok());
    // The time-out of 2000 ms lies well above the 1500 ms allowed at the end, so a read that sat
    // it out is told apart from one that ended when the byte came after some 50 ms.
    QextSerialPort port(pty.name, settings(BAUD9600, DATA_8, PAR_NONE, STOP_1, FLOW_OFF, 2000),
                        QextSerialPort::Polling);
    QVERIFY(port.open(QIODevice::ReadWrite));

    std::thread device([&pty] {
        QThread::msleep(50);
        const char c = 'x';
        (void)::write(pty.master, &c, 1);
    });
    QElapsedTimer t;
    t.start();
    char buf[4];
    // Room for 4 bytes, but 1 arrives: the read must return with what it has instead of waiting to
    // fill the buffer.
    const qint64 n = port.read(buf, sizeof buf);
    // Joined before the checks, because a failing one returns at once, and destroying a
    // std::thread that is still joinable ends the program. The thread also uses pty by reference.
    device.join();
    QCOMPARE(n, qint64(1));
    QCOMPARE(buf[0], 'x');
    QVERIFY(t.elapsed() < 1500); // returned on arrival, not at the time-out
}

void TestQextSerialPort::usableFromAnotherThread()
{
    // The serial links open the port in a transceiver thread and exchange
    // from the plug-in's thread.
    Pty pty;
    QVERIFY(pty.ok());
    QextSerialPort port(pty.name, settings());
    bool opened = false;
    std::thread opener([&] { opened = port.open(QIODevice::ReadWrite); });
    // The join makes the write to opened visible here, so a plain bool is enough.
    opener.join();
    QVERIFY(opened);

    QCOMPARE(port.write("c\n"), qint64(2));
    QCOMPARE(pty.receive(2), QByteArray("c\n"));
    pty.send("?\r\n");
    QTRY_COMPARE_WITH_TIMEOUT(port.bytesAvailable(), qint64(3), 30000);
    QCOMPARE(port.readAll(), QByteArray("?\r\n"));

    std::thread closer([&] { port.close(); });
    closer.join();
    QVERIFY(!port.isOpen());
}

void TestQextSerialPort::lostLineReportsError()
{
    Pty pty;
    QVERIFY(pty.ok());
    QextSerialPort port(pty.name, settings());
    QVERIFY(port.open(QIODevice::ReadWrite));
    ::close(pty.slave);
    pty.slave = -1;
    pty.closeMaster(); // the device went away: the line hangs up

    char buf[4];
    // An idle line reads as 0, so -1 is what tells a caller that the line is gone and not merely
    // quiet.
    QCOMPARE(port.read(buf, sizeof buf), qint64(-1));
}

void TestQextSerialPort::fileThatIsNoLineIsNotOpened_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("regular file") << "file";
    QTest::newRow("named pipe") << "fifo";
    QTest::newRow("link to a named pipe") << "link";
    QTest::newRow("folder") << "folder";
}

// A port named after some other file is refused before the file is opened: opening alone acts on
// some (a named pipe lets its writer through), and the line's settings would go to no line.
void TestQextSerialPort::fileThatIsNoLineIsNotOpened()
{
    QFETCH(QString, kind);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // target is the file itself and name is what the port is given; they differ only for the link.
    const QString target = dir.filePath(QStringLiteral("line"));
    QString name = target;
    if (kind == QLatin1String("file")) {
        // The file is closed at the end of this block, before the watch is set, so this open is
        // not counted as the port's.
        QFile file(target);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QVERIFY(file.write("?\r\n") > 0);
    }
    else if (kind == QLatin1String("folder")) {
        QVERIFY(QDir().mkpath(target));
    }
    else {
        // Serves both the named pipe and the link, which points to such a pipe.
        QCOMPARE(::mkfifo(QFile::encodeName(target).constData(), 0600), 0);
    }
    if (kind == QLatin1String("link")) {
        name = dir.filePath(QStringLiteral("line-link"));
        QVERIFY(QFile::link(target, name));
    }
    // Non-blocking, because in the good case there is no event, and the read below would otherwise
    // wait for ever.
    const int watch = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    QVERIFY(watch >= 0);
    // The watch is on the target, since opening a link opens the file it leads to.
    QVERIFY(::inotify_add_watch(watch, QFile::encodeName(target).constData(), IN_OPEN) >= 0);

    QextSerialPort port(name, settings());
    // The result is kept and checked only after the watch has been read and closed, so a failing
    // check does not leave its descriptor open.
    const bool opened = port.open(QIODevice::ReadWrite);
    char events[4096];
    const bool touched = ::read(watch, events, sizeof events) > 0;
    ::close(watch);
    QVERIFY(!opened);
    QVERIFY(!port.isOpen());
    QVERIFY2(!touched, "the file was opened");
    // The message must name the kind of file as the reason; a missing file or denied access would
    // also make open fail.
    QVERIFY2(port.errorString().contains(QStringLiteral("no serial line")), qPrintable(port.errorString()));
}

QTEST_GUILESS_MAIN(TestQextSerialPort)
#include "tst_qextserialport.moc"
