// The real daemon with the Voith LVM link as a Wyland system: its settings, stored with sqlite3
// before its first start, point it at the simulated Wyland master on loopback; it reads the configuration, takes the first confirmed
// positions as its setpoints, and sends a setpoint that another plug-in (the telnet service)
// writes as the exact "P" line, then starts the motors and reads the positions.

#include "testsupport.h"
#include "daemontestutil.h"
#include "voithlvmtestutil.h"

#include "storedsetting.h"
#include "wylandmaster.h"

#include <QProcess>
#include <QSettings>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>

using namespace lvmtest;

namespace {

QByteArray repeatedValues(int n, const char* v)
{
    QList<QByteArray> parts;
    for (int i = 0; i < n; ++i)
        parts << v;
    return "values [" + parts.join(',') + ']';
}

} // namespace

class TestVoithLvmWylandDaemon : public QObject {
    Q_OBJECT
private slots:
    void drivesSimulatedMaster();
};

void TestVoithLvmWylandDaemon::drivesSimulatedMaster()
{
    wylandsim::WylandMaster master(20);
    QVERIFY(master.start());
    quint16 telnetPort = 0;
    {
        telnetPort = tarl::test::freePort();
        QVERIFY(telnetPort);
    }
    QTemporaryDir dir;
    const QString database = dir.filePath(QStringLiteral("w1.voithlvm.db"));
    const QString plugins = qEnvironmentVariable("TARN_PLUGIN_DIR");
    const QStringList watched{".Set.Position", ".Act.NbrSlaves", ".Act.SlaveSwitches"};
    {
        QSettings s(dir.filePath(QStringLiteral("PlugPath")), QSettings::IniFormat);
        s.beginWriteArray(QStringLiteral("DaemonPlugins"));
        s.setArrayIndex(0);
        s.setValue(QStringLiteral("plugin"),
                   plugins + QStringLiteral("/tarnvoithlvm.so<w1><") + database + '>');
        s.setArrayIndex(1);
        s.setValue(QStringLiteral("plugin"), plugins + QStringLiteral("/tarntelnetd.so<tn>"));
        for (int i = 0; i < watched.size(); ++i) {
            s.setArrayIndex(2 + i);
            s.setValue(QStringLiteral("plugin"),
                       plugins + QStringLiteral("/tarntestsubscriber.so<w%1>").arg(i));
        }
        s.endArray();
        QSettings t(dir.filePath(QStringLiteral("TarnPlugins")), QSettings::IniFormat);
        t.setValue(QStringLiteral("telnetd/port"), QString::number(telnetPort));
        for (int i = 0; i < watched.size(); ++i)
            t.setValue(QStringLiteral("testsubscriber/w%1/name").arg(i),
                       QStringLiteral("w1.VoithLVM") + watched[i]);
    }
    {
        // The settings stored as the README has a user store them: sqlite3 makes them in a new
        // database before the first start, here with the port of this master, so that every other
        // setting takes the Wyland system's defaults. A shorter poll cycle and a longer time-out,
        // stored the same way, keep the test quick and steady.
        QString statements;
        const QList<QStringList> settings{{"_Setup_ActuatorSystem", "int", "14"},
                                          {"_Setup_NbrZones", "int", "20"},
                                          {"_Link_Settings", "QString", QStringLiteral("'127.0.0.1:%1'").arg(master.port())},
                                          {"_Setup_SimulationMode", "bool", "0"},
                                          {"_Link_PollCycle", "int", "500"},
                                          {"_Link_Timeout", "int", "10000"}};
        for (const QStringList& s : settings)
            statements += QStringLiteral("CREATE TABLE %1 (datetime, datatype, I0); INSERT INTO %1 VALUES ('', '%2', %3); ")
                              .arg(s[0], s[1], s[2]);
        const QByteArray failed = tarl::test::runSqlite3(database, statements);
        QVERIFY2(failed.isEmpty(), failed.constData());
    }
    Daemon daemon(dir.path());
    QVERIFY2(daemon.waitForLine({"received w1.VoithLVM.Act.NbrSlaves", "values [3]"}, 30000),
             daemon.subscriberLines().constData());
    // Each slave's switches arrive as the change they make: slave 2 holds zones 16 to 19.
    QVERIFY2(daemon.waitForLine({"received w1.VoithLVM.Act.SlaveSwitches index 16", "values [66,66,66,66]"},
                                20000),
             daemon.subscriberLines().constData());
    QVERIFY2(daemon.waitForLine({"received w1.VoithLVM.Set.Position", repeatedValues(20, "50")}, 20000),
             daemon.subscriberLines().constData());
    QCOMPARE(master.commandLog.mid(0, 10),
             (QStringList{"MDM FF02 FF02", "MDM F000 F000", "MD0 F000 F000", "MD1 F000 F000", "MD2 F000 F000",
                          "MDM C080 C082", "MD0 C0F1 C0F1", "MD1 C0F1 C0F1", "MD2 C0F1 C0F1", "I"}));

    // 60 % is raw (60 - 100) * -40 = 1600, on the line 1600 + 32768 = 0x8640 for zone 2.
    QTcpSocket telnet;
    telnet.connectToHost(QStringLiteral("127.0.0.1"), telnetPort);
    QVERIFY(telnet.waitForConnected(5000));
    // The setpoint is written once a subscription holds the publication's values (and so its
    // type): the first update line of the subscription tells.
    QByteArray terminal;
    telnet.write("sb w1.VoithLVM.Set.Position\r\n");
    QTRY_VERIFY_WITH_TIMEOUT((terminal += telnet.readAll()).contains("w1.VoithLVM.Set.Position"), 30000);
    telnet.write("wr w1.VoithLVM.Set.Position 2 60\r\n");
    QTRY_VERIFY_WITH_TIMEOUT(master.commandLog.contains(QStringLiteral("P028640")), 30000);
    const int p = master.commandLog.indexOf(QStringLiteral("P028640"));
    QTRY_VERIFY_WITH_TIMEOUT(master.commandLog.size() >= p + 3, 30000);
    QCOMPARE(master.commandLog.mid(p, 3), (QStringList{"P028640", "S", "I"}));
    QTRY_COMPARE_WITH_TIMEOUT(master.positionOf(2), 1600, 30000);
    telnet.close();
    QVERIFY(daemon.stop());
}

QTEST_MAIN(TestVoithLvmWylandDaemon)
#include "tst_voithlvmwylanddaemon.moc"
