// The hand-run Stec router as a user starts it: a setting that is not what its option takes ends
// it at once with exit code 2 and one line naming what was typed, before it listens; good
// settings start it, NaN among the doubles included.

#include "testsupport.h"

#include <QProcess>
#include <QTcpSocket>
#include <QtTest>

namespace {

// Bounds for a program that starts, prints a line or ends; generous for a machine under load.
constexpr int ProgramMs = 30000;

} // namespace

class TestStecSimArgs : public QObject {
    Q_OBJECT

private slots:
    void badSettingIsRefused_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("named");
        QTest::newRow("heart beat no number") << QStringList{"--heartbeat", "often"} << "--heartbeat often";
        QTest::newRow("heart beat negative") << QStringList{"--heartbeat", "-5"} << "--heartbeat -5";
        QTest::newRow("heart beat fraction") << QStringList{"--heartbeat", "2.5"} << "--heartbeat 2.5";
        QTest::newRow("announce unknown") << QStringList{"--announce", "Q"} << "--announce Q";
        QTest::newRow("announce two letters") << QStringList{"--announce", "ar"} << "--announce ar";
        QTest::newRow("announce empty") << QStringList{"--announce", ""} << "--announce  is";
        QTest::newRow("double no number") << QStringList{"--double", "/pm1/bw=1,abc"} << "--double /pm1/bw=1,abc";
        QTest::newRow("double without =") << QStringList{"--double", "/pm1/bw"} << "--double /pm1/bw";
        QTest::newRow("double without name") << QStringList{"--double", "=1,2"} << "--double =1,2";
    }
    void badSettingIsRefused()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, named);
        QProcess p;
        p.start(STECSIM_PROGRAM, QStringList{"--port", QString::number(tarl::test::freePort())} + args);
        QVERIFY(p.waitForStarted(ProgramMs));
        const bool ended = p.waitForFinished(ProgramMs);
        if (!ended) {
            p.kill();
            p.waitForFinished(ProgramMs);
        }
        QVERIFY(ended);
        QCOMPARE(p.exitStatus(), QProcess::NormalExit);
        QCOMPARE(p.exitCode(), 2);
        // It never listened.
        QCOMPARE(p.readAllStandardOutput(), QByteArray());
        const QList<QByteArray> err = p.readAllStandardError().trimmed().split('\n');
        QCOMPARE(err.size(), 1);
        QVERIFY2(err.first().startsWith("tarnstecsim: " + named.toUtf8()), err.first().constData());
    }

    void goodSettingsStart_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::newRow("defaults") << QStringList{};
        QTest::newRow("all set") << QStringList{"--double", "/pm1/bw=1, nan,-inf,2.5e3", "--double", "/pm1/x=",
                                                "--announce", "r", "--heartbeat", "0"};
    }
    void goodSettingsStart()
    {
        QFETCH(QStringList, args);
        const quint16 port = tarl::test::freePort();
        QProcess p;
        p.start(STECSIM_PROGRAM, QStringList{"--port", QString::number(port)} + args);
        QVERIFY(p.waitForStarted(ProgramMs));
        QTRY_VERIFY_WITH_TIMEOUT(p.canReadLine() || p.state() != QProcess::Running, ProgramMs);
        QCOMPARE(p.readLine().trimmed(), QByteArray("PORT " + QByteArray::number(port)));
        // Served: a client is sent the router's version first.
        QTcpSocket s;
        s.connectToHost(QHostAddress::LocalHost, port);
        QVERIFY(s.waitForConnected(ProgramMs));
        QTRY_VERIFY_WITH_TIMEOUT(s.bytesAvailable() >= 5 || s.waitForReadyRead(100), ProgramMs);
        QCOMPARE(s.read(5).at(4), 'Y');
        p.terminate();
        QVERIFY(p.waitForFinished(ProgramMs));
    }
};

QTEST_GUILESS_MAIN(TestStecSimArgs)
#include "tst_stecsimargs.moc"
