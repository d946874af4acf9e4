// The Modbus master against a slave on libmodbus's server, over Modbus TCP on
// loopback, RTU on a pseudo-terminal pair, and RTU over TCP through socat
// bridging a loopback port to a pseudo-terminal (a serial-device server).

#include "modbus/tarnmodbus.h"
#include "stderrcapture.h"

#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include <cerrno>
#include <memory>

namespace {

// Runs one set of register tests over three transports, each with its own slave process and one
// long-lived master context. initTestCase starts the processes in dependency order, waiting for a
// line of output from each before anything relies on it, and stores the connected contexts. The
// data rows name a transport, which context() turns into the shared context. Because contexts and
// slave registers persist from row to row, an exchange left out of step or a changed register
// carries over into later tests. cleanupTestCase closes the contexts before it kills the
// processes.
constexpr int kSlave = 1;

// Closes before freeing, since modbus_free does not close the connection. A context handed to a
// Context right after creation is therefore released even when a later check ends initTestCase
// early.
struct ContextDeleter {
    void operator()(modbus_t* ctx) const
    {
        modbus_close(ctx);
        modbus_free(ctx);
    }
};
using Context = std::unique_ptr<modbus_t, ContextDeleter>;

// The contents expected of a register nobody has written: register 999, for example, must read
// 0x13E7.
uint16_t initialValue(int addr)
{
    return uint16_t(0x1000 + addr);
}

// Waits (bounded) until a process has written a line matching rx on the
// channel given, and returns the first capture.
QString waitForLine(QProcess* p, QProcess::ProcessChannel channel, const QRegularExpression& rx,
                    int ms = 5000)
{
    // readAll and waitForReadyRead work on the current read channel, so it has to be chosen before
    // the loop.
    p->setReadChannel(channel);
    QByteArray seen;
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) {
        // Output may arrive in pieces, so the pattern is tried on everything seen so far. What is
        // read here is consumed: a later call on the same process starts with newer output.
        seen += p->readAll();
        const QRegularExpressionMatch m = rx.match(QString::fromLocal8Bit(seen));
        // The pattern needs a capture group even when only its presence matters, as in (READY):
        // without one the result would be empty and look like a time-out.
        if (m.hasMatch())
            return m.captured(1);
        // Checked after the match, so a process that printed its line and then ended still counts,
        // while one that never started does not use up the whole wait.
        if (p->state() == QProcess::NotRunning)
            break;
        p->waitForReadyRead(100);
    }
    // Callers see the failure as an empty string, or as port 0 after toInt(), and their QVERIFY
    // stops the setup.
    qWarning() << "no" << rx.pattern() << "in" << seen;
    return QString();
}

} // namespace

class TestModbusSlave : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void readRegisters_data();
    void readRegisters();
    void writeRegisters_data();
    void writeRegisters();
    void errors_data();
    void errors();

private:
    QProcess* start(const QString& program, const QStringList& args);
    modbus_t* context(const QString& transport) const;

    QTemporaryDir m_dir;
    QList<QProcess*> m_processes;
    Context m_tcp;
    Context m_rtu;
    Context m_rtuTcp;
};

// A failed start is only warned about here; it becomes a test failure when the caller waits for
// the process's output. The list is what cleanupTestCase uses to stop the processes.
QProcess* TestModbusSlave::start(const QString& program, const QStringList& args)
{
    auto* p = new QProcess(this);
    m_processes.append(p);
    p->start(program, args);
    if (!p->waitForStarted(5000))
        qWarning() << "cannot start" << program << p->errorString();
    return p;
}

// Lends the pointer; the member keeps ownership. Any name other than tcp and rtu selects RTU over
// TCP, so a misspelt transport in a data row would go unnoticed.
modbus_t* TestModbusSlave::context(const QString& transport) const
{
    if (transport == QLatin1String("tcp"))
        return m_tcp.get();
    if (transport == QLatin1String("rtu"))
        return m_rtu.get();
    return m_rtuTcp.get();
}

void TestModbusSlave::initTestCase()
{
    QVERIFY(m_dir.isValid());
    const QString slave = QStringLiteral(TARN_MODBUS_TESTSLAVE);
    const QString socat = QStringLiteral(TARN_SOCAT);
    // A skip in initTestCase skips the whole class, the Modbus TCP rows included.
    if (socat.isEmpty() || socat.endsWith(QLatin1String("NOTFOUND")))
        QSKIP("socat is needed for the serial transports");

    // Modbus TCP: the slave listens on an ephemeral loopback port.
    QProcess* tcpSlave = start(slave, {QStringLiteral("tcp")});
    const int tcpPort =
        waitForLine(tcpSlave, QProcess::StandardOutput, QRegularExpression(QStringLiteral("PORT (\\d+)")))
            .toInt();
    QVERIFY(tcpPort > 0);
    m_tcp.reset(modbus_new_tcp("127.0.0.1", tcpPort));
    QVERIFY(m_tcp);
    QCOMPARE(modbus_connect(m_tcp.get()), 0);

    // RTU: a pseudo-terminal pair, the slave on one end, the master on the other.
    const QString ptyA = m_dir.filePath(QStringLiteral("rtu-slave"));
    const QString ptyB = m_dir.filePath(QStringLiteral("rtu-master"));
    // The doubled -d makes socat print the notices that waitForLine looks for on standard error.
    // With -T 60 it ends after 60 s without traffic, so a long pause between serial tests would
    // take the line away.
    QProcess* pair = start(socat, {QStringLiteral("-d"), QStringLiteral("-d"), QStringLiteral("-T"),
                                   QStringLiteral("60"), QStringLiteral("PTY,raw,echo=0,link=") + ptyA,
                                   QStringLiteral("PTY,raw,echo=0,link=") + ptyB});
    // Both links must exist before the slave and the master open them by name.
    QVERIFY(!waitForLine(pair, QProcess::StandardError,
                         QRegularExpression(QStringLiteral("(starting data transfer loop)")))
                 .isEmpty());
    QProcess* rtuSlave = start(slave, {QStringLiteral("rtu"), ptyA, QString::number(kSlave)});
    QVERIFY(!waitForLine(rtuSlave, QProcess::StandardOutput, QRegularExpression(QStringLiteral("(READY)")))
                 .isEmpty());
    m_rtu.reset(modbus_new_rtu(QFile::encodeName(ptyB).constData(), 38400, 'N', 8, 1));
    QVERIFY(m_rtu);
    QCOMPARE(modbus_connect(m_rtu.get()), 0);
    QCOMPARE(modbus_set_slave(m_rtu.get(), kSlave), 0);

    // RTU over TCP: socat turns a loopback port into the slave's serial line.
    const QString ptyC = m_dir.filePath(QStringLiteral("rtutcp-slave"));
    // The PTY comes first because socat opens its addresses in order: once it reports that it is
    // listening, the link for the slave is there. Port 0 lets the system choose, and the notice
    // tells which port it was. Without a fork option the listener serves a single connection, so
    // m_rtuTcp has to stay connected for the whole run.
    QProcess* bridge = start(socat, {QStringLiteral("-d"), QStringLiteral("-d"), QStringLiteral("-T"),
                                     QStringLiteral("60"), QStringLiteral("PTY,raw,echo=0,link=") + ptyC,
                                     QStringLiteral("TCP-LISTEN:0,bind=127.0.0.1")});
    const int bridgePort =
        waitForLine(bridge, QProcess::StandardError,
                    QRegularExpression(QStringLiteral("listening on \\S+ 127\\.0\\.0\\.1:(\\d+)")))
            .toInt();
    QVERIFY(bridgePort > 0);
    QProcess* rtuTcpSlave = start(slave, {QStringLiteral("rtu"), ptyC, QString::number(kSlave)});
    QVERIFY(!waitForLine(rtuTcpSlave, QProcess::StandardOutput, QRegularExpression(QStringLiteral("(READY)")))
                 .isEmpty());
    m_rtuTcp.reset(modbus_new_rtu_tcp("127.0.0.1", bridgePort));
    QVERIFY(m_rtuTcp);
    QCOMPARE(modbus_connect(m_rtuTcp.get()), 0);
    QCOMPARE(modbus_set_slave(m_rtuTcp.get(), kSlave), 0);

    // errors() measures this time-out of 0.4 s, so its limits there must change along with the
    // value.
    for (modbus_t* ctx : {m_tcp.get(), m_rtu.get(), m_rtuTcp.get()})
        QCOMPARE(modbus_set_response_timeout(ctx, 0, 400000), 0);
}

void TestModbusSlave::cleanupTestCase()
{
    m_tcp.reset();
    m_rtu.reset();
    m_rtuTcp.reset();
    for (QProcess* p : qAsConst(m_processes)) {
        // Killed rather than asked to end, then waited for so that no process outlives the run.
        // The QProcess objects themselves belong to the test object.
        p->kill();
        p->waitForFinished(3000);
    }
}

void TestModbusSlave::readRegisters_data()
{
    QTest::addColumn<QString>("transport");
    QTest::addColumn<int>("addr");
    QTest::addColumn<int>("nb");
    for (const char* t : {"tcp", "rtu", "rtu-tcp"}) {
        QTest::addRow("%s one", t) << QString::fromLatin1(t) << 0 << 1;
        QTest::addRow("%s block", t) << QString::fromLatin1(t) << 0x10 << 16;
        // Covers registers 500 to 624, which overlap those written over rtu-tcp from 600 on. These
        // reads expect initial values, so readRegisters must stay declared before writeRegisters.
        QTest::addRow("%s most in one request", t)
            << QString::fromLatin1(t) << 500 << MODBUS_MAX_READ_REGISTERS;
        QTest::addRow("%s last register", t) << QString::fromLatin1(t) << 999 << 1;
    }
}

void TestModbusSlave::readRegisters()
{
    QFETCH(QString, transport);
    QFETCH(int, addr);
    QFETCH(int, nb);
    modbus_t* ctx = context(transport);
    QVERIFY(ctx);

    // One element more than requested, holding a marker that shows a write past the block.
    QVector<uint16_t> got(nb + 1, 0xDEAD);
    QCOMPARE(modbus_read_registers(ctx, addr, nb, got.data()), nb);
    for (int i = 0; i < nb; ++i)
        QCOMPARE(got[i], initialValue(addr + i));
    QCOMPARE(got[nb], uint16_t(0xDEAD)); // nothing written past the block
}

void TestModbusSlave::writeRegisters_data()
{
    QTest::addColumn<QString>("transport");
    QTest::addColumn<int>("addr");
    QTest::addColumn<int>("nb");
    // Each transport gets a range of its own, clear of the low registers that errors() reads back
    // at the end.
    const int base[] = {100, 300, 600};
    int i = 0;
    for (const char* t : {"tcp", "rtu", "rtu-tcp"}) {
        QTest::addRow("%s one", t) << QString::fromLatin1(t) << base[i] << 1;
        // Starting 10 further on leaves a gap after the single register of the row before: for
        // tcp, 100 is written, then 110 to 232, and 109 keeps its initial value for the neighbour
        // check.
        QTest::addRow("%s most in one request", t)
            << QString::fromLatin1(t) << base[i] + 10 << MODBUS_MAX_WRITE_REGISTERS;
        ++i;
    }
}

void TestModbusSlave::writeRegisters()
{
    QFETCH(QString, transport);
    QFETCH(int, addr);
    QFETCH(int, nb);
    modbus_t* ctx = context(transport);
    QVERIFY(ctx);

    QVector<uint16_t> values(nb);
    // Neighbouring values differ by 7, so shifted or swapped registers show. Address 100 starts at
    // 0xFF9B, far from its initial 0x1064, so a write that did nothing cannot pass.
    for (int i = 0; i < nb; ++i)
        values[i] = uint16_t(0xFFFF - 7 * i - addr);
    QCOMPARE(modbus_write_registers(ctx, addr, nb, values.data()), nb);

    QVector<uint16_t> back(nb);
    QCOMPARE(modbus_read_registers(ctx, addr, nb, back.data()), nb);
    QCOMPARE(back, values);
    // The neighbours are untouched.
    uint16_t before = 0;
    QCOMPARE(modbus_read_registers(ctx, addr - 1, 1, &before), 1);
    QCOMPARE(before, initialValue(addr - 1));
}

void TestModbusSlave::errors_data()
{
    QTest::addColumn<QString>("transport");
    QTest::addColumn<int>("addr");
    QTest::addColumn<int>("expectedErrno");
    QTest::addColumn<QString>("message");

    // CRC and slave address are checked on the RTU framings, the transaction ID on Modbus TCP. The
    // register address selects the fault the slave is to produce.
    for (const char* t : {"rtu", "rtu-tcp"}) {
        QTest::addRow("%s bad CRC", t)
            << QString::fromLatin1(t) << 900 << int(EMBBADCRC) << QStringLiteral("ERROR CRC received ");
        QTest::addRow("%s wrong slave", t)
            << QString::fromLatin1(t) << 901 << int(EMBBADSLAVE)
            << QStringLiteral("The responding slave 2 isn't the requested slave 1\n");
    }
    QTest::newRow("tcp other transaction") << QStringLiteral("tcp") << 903 << int(EMBBADDATA)
                                           << QStringLiteral("Invalid transaction ID received");
    for (const char* t : {"tcp", "rtu", "rtu-tcp"}) {
        QTest::addRow("%s no answer", t) << QString::fromLatin1(t) << 902 << int(ETIMEDOUT) << QString();
        QTest::addRow("%s illegal address", t)
            << QString::fromLatin1(t) << 2000 << int(EMBXILADD) << QString();
    }
}

void TestModbusSlave::errors()
{
    QFETCH(QString, transport);
    QFETCH(int, addr);
    QFETCH(int, expectedErrno);
    QFETCH(QString, message);
    modbus_t* ctx = context(transport);
    QVERIFY(ctx);

    uint16_t got[2] = {0xDEAD, 0xDEAD};
    // The library prints the expected messages only with debugging on.
    modbus_set_debug(ctx, 1);
    StderrCapture capture;
    QElapsedTimer t;
    t.start();
    errno = 0;
    const int rc = modbus_read_registers(ctx, addr, 2, got);
    // Saved at once, since the calls that follow may change errno.
    const int err = errno;
    const qint64 elapsed = t.elapsed();
    const QString text = QString::fromLocal8Bit(capture.finish());
    // Switched off before the first check, because a failing QCOMPARE returns immediately and
    // would leave the shared context printing during later rows.
    modbus_set_debug(ctx, 0);

    QCOMPARE(rc, -1);
    QCOMPARE(err, expectedErrno);
    QCOMPARE(got[0], uint16_t(0xDEAD)); // a refused reply delivers nothing
    // Rows with an empty message check the error code alone.
    if (!message.isEmpty())
        QVERIFY2(text.contains(message), qPrintable(text));
    if (err == ETIMEDOUT) // the response time-out of 0.4 s, no more and not much less
        QVERIFY2(elapsed >= 380 && elapsed < 1500, qPrintable(QString::number(elapsed)));

    // The reply was taken whole: the next exchange is in step again.
    QCOMPARE(modbus_read_registers(ctx, 5, 2, got), 2);
    // Bytes left over from the refused reply would surface in this exchange, and through the
    // shared context in later rows too.
    QCOMPARE(got[0], initialValue(5));
    QCOMPARE(got[1], initialValue(6));
}

QTEST_GUILESS_MAIN(TestModbusSlave)
#include "tst_modbusslave.moc"
