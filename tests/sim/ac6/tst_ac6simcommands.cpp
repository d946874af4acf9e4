// The hand-run AC6 converter as a user types to it: a command whose words are not what it takes
// sends nothing and says so in one line, and the converter serves on; a good one sends its
// message.

#include "testsupport.h"

#include <QProcess>
#include <QTcpSocket>
#include <QtTest>

namespace {

// Bounds for a program that starts, prints a line or ends; generous for a machine under load.
constexpr int ProgramMs = 30000;

} // namespace

class TestAc6SimCommands : public QObject {
    Q_OBJECT

private slots:
    void badWordsSendNothing_data()
    {
        QTest::addColumn<QByteArray>("typed");
        QTest::newRow("flood of billions") << QByteArray("FLOOD 2000000000");
        QTest::newRow("flood no number") << QByteArray("FLOOD many");
        QTest::newRow("flood negative") << QByteArray("FLOOD -5");
        QTest::newRow("type no hex") << QByteArray("MSG zz 21");
        QTest::newRow("profile past a byte") << QByteArray("MSG 1A 121");
        QTest::newRow("length field of 3") << QByteArray("BAD 1A 21 3");
    }
    void badWordsSendNothing()
    {
        QFETCH(QByteArray, typed);
        const quint16 port = tarl::test::freePort();
        QProcess p;
        p.start(AC6SIM_PROGRAM, {"--port", QString::number(port)});
        QVERIFY(p.waitForStarted(ProgramMs));
        const auto end = qScopeGuard([&p] {
            p.kill();
            p.waitForFinished(ProgramMs);
        });
        QTRY_VERIFY_WITH_TIMEOUT(p.canReadLine() || p.state() != QProcess::Running, ProgramMs);
        QCOMPARE(p.readLine().trimmed(), QByteArray("PORT " + QByteArray::number(port)));
        QTcpSocket link;
        link.connectToHost(QHostAddress::LocalHost, port);
        QVERIFY(link.waitForConnected(ProgramMs));
        // The converter prints an answer it gets: once it does, the link is its own.
        link.write("\x06");
        QTRY_VERIFY_WITH_TIMEOUT(p.canReadLine() || p.state() != QProcess::Running, ProgramMs);
        QCOMPARE(p.readLine().trimmed(), QByteArray("ACK"));

        p.write(typed + "\nMSG 1A 21\n");
        // Commands run in order: what comes first is the good message alone: type 1A, length 04,
        // profile 21, two data bytes, and the check byte that makes the XOR of all from STX 0.
        const QByteArray good = QByteArray::fromHex("021a04211020" "0d" "03");
        QByteArray got;
        QTRY_VERIFY_WITH_TIMEOUT((got += link.readAll()).size() >= good.size() || p.state() != QProcess::Running,
                                 ProgramMs);
        QCOMPARE(got.left(good.size()), good);
        QCOMPARE(p.state(), QProcess::Running);
        const QByteArray said = "tarnac6sim: " + typed + ": ";
        QByteArray err;
        QTRY_VERIFY_WITH_TIMEOUT((err += p.readAllStandardError()).contains('\n'), ProgramMs);
        QVERIFY2(err.startsWith(said), err.constData());
        QCOMPARE(err.count('\n'), 1);
    }
};

QTEST_GUILESS_MAIN(TestAc6SimCommands)
#include "tst_ac6simcommands.moc"
