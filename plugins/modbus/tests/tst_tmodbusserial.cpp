// The steam-box link on a serial line: the link text "device,baud,parity,data,stop" opens an RTU
// master on a pseudo-terminal, with the simulator (on libmodbus's server) at the other end,
// through a socat pair as on a real line, and on the simulator's own pseudo-terminal; and how the
// name of the line (or of the host) in the link text is taken.

#include "tmodbusfixture.h"

#include "ptypair.h"
#include "steamboxsim.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

using namespace tmodbustest;

class TestTModBusSerial : public QObject, public Fixture {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();
    void serialLine_data();
    void serialLine();
    void missingDevice();
    void framingNotAWholeNumber_data();
    void framingNotAWholeNumber();
    void deviceNamedBeyondAscii_data();
    void deviceNamedBeyondAscii();
    void nameCutByNul_data();
    void nameCutByNul();
    void portBeyondSixteenBits_data();
    void portBeyondSixteenBits();
    void answersCutShortOnTheLine_data();
    void answersCutShortOnTheLine();

private:
    QProcess socat;
};

void TestTModBusSerial::initTestCase()
{
    QLoggingCategory::setFilterRules(QStringLiteral("tarn.*.info=false\ntarn.*.debug=false"));
}

void TestTModBusSerial::cleanup()
{
    dropHarness();
    if (socat.state() != QProcess::NotRunning) {
        socat.terminate();
        if (!socat.waitForFinished(3000))
            socat.kill();
        socat.waitForFinished(3000);
    }
}

void TestTModBusSerial::serialLine_data()
{
    QTest::addColumn<bool>("throughSocat");
    QTest::newRow("socat pseudo-terminal pair") << true;
    QTest::newRow("simulator's pseudo-terminal") << false;
}

void TestTModBusSerial::serialLine()
{
    QFETCH(bool, throughSocat);
    freshHarness();
    QTemporaryDir dir;
    SteamBoxSim sim;
    QString device;
    if (throughSocat) {
        const QString program = QStringLiteral(TARN_SOCAT);
        if (program.isEmpty() || program.endsWith(QLatin1String("NOTFOUND")))
            QSKIP("socat is needed for the pseudo-terminal pair");
        const QString simSide = dir.filePath(QStringLiteral("box"));
        device = dir.filePath(QStringLiteral("line"));
        socat.setProcessChannelMode(QProcess::MergedChannels);
        socat.start(program, {QStringLiteral("-d"), QStringLiteral("-d"),
                              QStringLiteral("PTY,raw,echo=0,link=") + simSide,
                              QStringLiteral("PTY,raw,echo=0,link=") + device});
        QVERIFY(socat.waitForStarted(5000));
        QVERIFY(QTest::qWaitFor(
            [&] {
                socat.waitForReadyRead(50);
                return socat.readAll().contains("starting data transfer loop") || QFile::exists(device);
            },
            30000));
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(device) && QFile::exists(simSide), 30000);
        QVERIFY(sim.startDevice(simSide, 2, 8, 12));
    }
    else {
        QVERIFY(sim.startPty(2, 8, 12));
        device = sim.ptyPath();
    }

    store({{QStringLiteral(".Link.Settings"), device + QStringLiteral(",38400,N,8,1")},
           {QStringLiteral(".Setup.NbrZones"), 12},
           {QStringLiteral(".Link.PollCycle"), 30000},
           {QStringLiteral(".Link.Timeout"), 60000}});
    load();
    QCOMPARE(value(QStringLiteral(".Link.Connected")).toBool(), true);
    sim.clearRequests();
    pollOnce();
    QCOMPARE(sim.requests().size(), 6);
    const TarnVArray act = values(QStringLiteral(".Act.Position"));
    QCOMPARE(act.size(), 12);
    QCOMPARE(act.at(11).toDouble(), 21.0);
    QCOMPARE(values(QStringLiteral(".Set.Position")).value(9).toDouble(), 19.0);

    request(QStringLiteral(".Set.Position"), TarnVArray{42.5}, 9);
    sim.clearRequests();
    pollOnce();
    const QVector<SteamBoxSim::Request> rs = sim.requests();
    QCOMPARE(rs.size(), 12);
    QCOMPARE(rs.at(6).slave, 2);
    QCOMPARE(rs.at(6).values.at(1), 4250);
    QCOMPARE(values(QStringLiteral(".Act.Position")).value(9).toDouble(), 42.5);
}

void TestTModBusSerial::missingDevice()
{
    freshHarness();
    store({{QStringLiteral(".Link.Settings"), QStringLiteral("/dev/no-such-line,38400,N,8,1")}});
    load();
    QCOMPARE(value(QStringLiteral(".Link.Connected")).toBool(), false);
    QVERIFY(!in()->GetModbusContext());
    reconnect();
    QVERIFY(!in()->GetModbusContext());
}

// Baud rate, data and stop bits that are not whole numbers make no link, even with a line there
// to open: the text is unusable, not a request for the master's fallback framing.
void TestTModBusSerial::framingNotAWholeNumber_data()
{
    QTest::addColumn<QString>("framing"); // the link text after the device
    QTest::addColumn<bool>("connected");
    QTest::newRow("usable") << QStringLiteral(",38400,N,8,1") << true;
    QTest::newRow("data bits a text") << QStringLiteral(",38400,N,eight,1") << false;
    QTest::newRow("stop bits a fraction") << QStringLiteral(",38400,N,8,1.5") << false;
    QTest::newRow("baud rate a fraction") << QStringLiteral(",38400.5,N,8,1") << false;
}

void TestTModBusSerial::framingNotAWholeNumber()
{
    QFETCH(QString, framing);
    QFETCH(bool, connected);
    freshHarness();
    SteamBoxSim sim;
    QVERIFY(sim.startPty(1, 8, 8));
    store({{QStringLiteral(".Link.Settings"), sim.ptyPath() + framing},
           {QStringLiteral(".Link.PollCycle"), 30000},
           {QStringLiteral(".Link.Timeout"), 60000}});
    load();
    QCOMPARE(value(QStringLiteral(".Link.Connected")).toBool(), connected);
    QCOMPARE(bool(in()->GetModbusContext()), connected);
}

// A line named beyond ASCII (a name an installer gave it, as the link to the box's converter) is
// the line of that name: not a name that does not exist, nor the line of another name whose
// characters stand in for those ("?" for each that Latin-1 lacks).
void TestTModBusSerial::deviceNamedBeyondAscii_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("decoy"); // a line of another name, which does not answer (empty: none)
    QTest::newRow("Latin-1 letters") << QStringLiteral("Dampfkasten-Längs") << QString();
    QTest::newRow("beyond Latin-1, a line named with question marks beside it")
        << QStringLiteral("Kasten-Ω") << QStringLiteral("Kasten-?");
}

void TestTModBusSerial::deviceNamedBeyondAscii()
{
    QFETCH(QString, name);
    QFETCH(QString, decoy);
    freshHarness();
    QTemporaryDir dir;
    SteamBoxSim sim;
    QVERIFY(sim.startPty(1, 8, 8));
    const QString device = dir.filePath(name);
    QVERIFY(QFile::link(sim.ptyPath(), device));
    tarl::test::PtyPair silent;
    if (!decoy.isEmpty()) {
        QVERIFY(silent.ok());
        QVERIFY(QFile::link(QString::fromLocal8Bit(silent.name), dir.filePath(decoy)));
    }
    store({{QStringLiteral(".Link.Settings"), device + QStringLiteral(",38400,N,8,1")},
           {QStringLiteral(".Link.PollCycle"), 30000},
           {QStringLiteral(".Link.Timeout"), 60000}});
    load();
    QCOMPARE(value(QStringLiteral(".Link.Connected")).toBool(), true);
    sim.clearRequests();
    pollOnce();
    QCOMPARE(sim.requests().size(), 3);
    QCOMPARE(value(QStringLiteral(".Link.Connected")).toBool(), true);
    QCOMPARE(values(QStringLiteral(".Act.Position")).value(7).toDouble(), 17.0);
}

// A NUL in the device or host would end the name there for the master: the line or host named by
// the part before it is not what the text names, and no link is made.
void TestTModBusSerial::nameCutByNul_data()
{
    QTest::addColumn<bool>("overTcp");
    QTest::newRow("serial line") << false;
    QTest::newRow("host of a link over TCP") << true;
}

void TestTModBusSerial::nameCutByNul()
{
    QFETCH(bool, overTcp);
    freshHarness();
    QTemporaryDir dir;
    SteamBoxSim sim;
    QString link;
    const QString cut = QString(QChar(0)) + QStringLiteral("spare");
    if (overTcp) {
        QVERIFY(sim.startTcp(1, 8, 8));
        link = QStringLiteral("127.0.0.1") + cut + QStringLiteral(":%1").arg(sim.port());
    }
    else {
        QVERIFY(sim.startPty(1, 8, 8));
        const QString device = dir.filePath(QStringLiteral("box"));
        QVERIFY(QFile::link(sim.ptyPath(), device));
        link = device + cut + QStringLiteral(",38400,N,8,1");
    }
    store({{QStringLiteral(".Link.Settings"), link},
           {QStringLiteral(".Link.PollCycle"), 30000},
           {QStringLiteral(".Link.Timeout"), 60000}});
    load();
    QCOMPARE(values(QStringLiteral(".Link.Settings")).value(0).toString(), link);
    QCOMPARE(value(QStringLiteral(".Link.Connected")).toBool(), false);
    QVERIFY(!in()->GetModbusContext());
}

// The port of a link over TCP is a 16-bit number: one beyond it (or below 0) names no port, and
// its low 16 bits would connect the link to whatever listens on another one.
void TestTModBusSerial::portBeyondSixteenBits_data()
{
    QTest::addColumn<qint64>("offset"); // added to the simulator's port in the link text
    QTest::addColumn<bool>("connected");
    QTest::newRow("the port") << qint64(0) << true;
    QTest::newRow("the port plus 65536") << qint64(65536) << false;
    QTest::newRow("the port less 65536") << qint64(-65536) << false;
    QTest::newRow("the port plus 2^32") << (qint64(1) << 32) << false;
}

void TestTModBusSerial::portBeyondSixteenBits()
{
    QFETCH(qint64, offset);
    QFETCH(bool, connected);
    freshHarness();
    SteamBoxSim sim;
    QVERIFY(sim.startTcp(1, 8, 8));
    const QString link = QStringLiteral("127.0.0.1:%1").arg(sim.port() + offset);
    store({{QStringLiteral(".Link.Settings"), link},
           {QStringLiteral(".Link.PollCycle"), 30000},
           {QStringLiteral(".Link.Timeout"), 60000}});
    load();
    QCOMPARE(value(QStringLiteral(".Link.Connected")).toBool(), connected);
    QCOMPARE(bool(in()->GetModbusContext()), connected);
}

void TestTModBusSerial::answersCutShortOnTheLine_data()
{
    QTest::addColumn<QString>("fault");
    // Half of the first answer of the cycle comes, the rest never: the board took nothing.
    QTest::newRow("write answer cut") << "fault cut 1 1";
    QTest::newRow("second board's write answer cut") << "fault cut 2 1";
    QTest::newRow("answer with a broken check sum") << "fault badcrc 2 2";
    QTest::newRow("answer followed by noise") << "fault trailing 1 2";
    // The answer to the first try comes while the second waits; the second's own after it.
    QTest::newRow("late answer") << "fault late 2 1";
    QTest::newRow("two tries unanswered") << "fault silent 2 2";
}

// On a serial line nothing closes when an answer is cut short or garbled: the bytes that came
// are no answer to the next try, the block goes out again and the cycle completes with what the
// boards hold; a setpoint asked for between the cycles reaches its board.
void TestTModBusSerial::answersCutShortOnTheLine()
{
    QFETCH(QString, fault);
    freshHarness();
    SteamBoxSim sim;
    QVERIFY(sim.startPty(2, 8, 12));
    store({{QStringLiteral(".Link.Settings"), sim.ptyPath() + QStringLiteral(",38400,N,8,1")},
           {QStringLiteral(".Setup.NbrZones"), 12},
           {QStringLiteral(".Link.PollCycle"), 30000},
           {QStringLiteral(".Link.Timeout"), 60000}});
    load();
    QCOMPARE(value(QStringLiteral(".Link.Connected")).toBool(), true);
    pollOnce();
    QVERIFY(in()->takenOver());
    request(QStringLiteral(".Set.Position"), TarnVArray{42.5, 43.5}, 1);
    request(QStringLiteral(".Set.Position"), TarnVArray{50.25}, 10);
    request(QStringLiteral(".Set.ResetFaults"), TarnVArray{1}, 9);
    QVERIFY(sim.command(fault));
    sim.clearRequests();
    pollOnce();
    QCOMPARE(value(QStringLiteral(".Link.Connected")).toBool(), true);
    const TarnVArray act = values(QStringLiteral(".Act.Position"));
    for (int z = 0; z < 12; ++z)
        QCOMPARE(act.value(z).toDouble(), z == 1 ? 42.5 : z == 2 ? 43.5 : z == 10 ? 50.25 : 10.0 + z);
    QCOMPARE(values(QStringLiteral(".Set.ResetFaults")).value(9).toInt(), 0);
    QCOMPARE(sim.registers(2, 999 + 8 + 1, 1), QVector<int>{1});
    // The next cycle sends the one-shot no more and reads the same.
    sim.clearRequests();
    pollOnce();
    QCOMPARE(sim.requests().size(), 12);
    QCOMPARE(sim.registers(2, 999 + 8 + 1, 1), QVector<int>{0});
    QCOMPARE(values(QStringLiteral(".Act.Position")), act);
}

QTEST_MAIN(TestTModBusSerial)
#include "tst_tmodbusserial.moc"
