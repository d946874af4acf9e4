// The real daemon with the Voith LVM link: a fresh database gets every setting with its
// default, a stored zone count that the system cannot have comes back as 10 and is stored so,
// and the prefix word comes from the settings "TarnPlugins".

#include "testsupport.h"
#include "daemontestutil.h"
#include "voithlvmtestutil.h"

#include "lvmring.h"

#include <QSettings>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>

using namespace lvmtest;

namespace {

QString lastOf(StoredSettings& s, const QString& relative)
{
    QStringList parts;
    for (const QVariant& v : s.last(relative))
        parts << render(v);
    return parts.join(QLatin1Char(','));
}

} // namespace

class TestVoithLvmDaemon : public QObject {
    Q_OBJECT
private slots:
    void defaultsAndCorrections();
    void drivesSimulatedRing();
};

void TestVoithLvmDaemon::defaultsAndCorrections()
{
    QTemporaryDir dir;
    const QString database = dir.filePath(QStringLiteral("r1.voithlvm.db"));
    {
        QSettings s(dir.filePath(QStringLiteral("PlugPath")), QSettings::IniFormat);
        s.beginWriteArray(QStringLiteral("DaemonPlugins"));
        s.setArrayIndex(0);
        s.setValue(QStringLiteral("plugin"), qEnvironmentVariable("TARN_PLUGIN_DIR") +
                                                 QStringLiteral("/tarnvoithlvm.so<r1><") + database +
                                                 QLatin1Char('>'));
        s.endArray();
    }

    // An empty database: every setting with its default.
    {
        Daemon daemon(dir.path());
        QVERIFY2(daemon.waitFor("Voith LVM actuator: number of zones: 10", 20000), daemon.output.constData());
        QVERIFY(daemon.stop());
        QVERIFY2(daemon.output.contains("<r1.VoithLVM>"), daemon.output.constData());
    }
    {
        StoredSettings s(database);
        QCOMPARE(lastOf(s, ".Link.Settings"), QStringLiteral("127.0.0.1:7"));
        QCOMPARE(lastOf(s, ".Link.PollCycle"), QStringLiteral("5000"));
        QCOMPARE(lastOf(s, ".Link.Timeout"), QStringLiteral("10000"));
        QCOMPARE(lastOf(s, ".Setup.ActuatorSystem"), QStringLiteral("3"));
        QCOMPARE(lastOf(s, ".Setup.NbrZones"), QStringLiteral("10"));
        QCOMPARE(lastOf(s, ".Setup.AddressTable"), QStringLiteral("1,2,3,4,5,6,7,8,9,10"));
        QCOMPARE(lastOf(s, ".Setup.PositionSlope"), QStringLiteral("100"));
        QCOMPARE(lastOf(s, ".Set.Speed"), QStringLiteral("200,200,200,200,200,200,200,200,200,200"));
        // Link state and actual data are not kept.
        QCOMPARE(lastOf(s, ".Link.Connected"), QString());
        QCOMPARE(lastOf(s, ".Act.Position"), QString());
        QVERIFY(s.store(QStringLiteral(".Setup.NbrZones"), {253}));
    }
    QSettings(dir.filePath(QStringLiteral("TarnPlugins")), QSettings::IniFormat)
        .setValue(QStringLiteral("VoithLVM.Prefix"), QStringLiteral("Ring1"));

    // 253 zones on system 3 come back as 10, under the prefix word of the settings.
    {
        Daemon daemon(dir.path());
        QVERIFY2(daemon.waitFor("Voith LVM actuator: number of zones: 10", 20000), daemon.output.constData());
        QVERIFY(daemon.stop());
        QVERIFY2(daemon.output.contains("<r1.Ring1>"), daemon.output.constData());
    }
    StoredSettings s(database);
    QCOMPARE(lastOf(s, ".Setup.NbrZones"), QStringLiteral("10"));
}

// The daemon with its stored settings pointing at the simulated ring: it configures the ring,
// publishes serial numbers, versions, status and positions (seen by test subscribers), and
// moves a zone whose setpoint another plug-in (the telnet service) writes.
void TestVoithLvmDaemon::drivesSimulatedRing()
{
    lvmsim::LvmRing ring(10);
    QVERIFY(ring.start());
    quint16 telnetPort = 0;
    {
        telnetPort = tarl::test::freePort();
        QVERIFY(telnetPort);
    }
    QTemporaryDir dir;
    const QString database = dir.filePath(QStringLiteral("r1.voithlvm.db"));
    const QString plugins = qEnvironmentVariable("TARN_PLUGIN_DIR");
    const QStringList watched{".Set.SerialNumber", ".Act.VersionROM", ".Act.Status", ".Act.Position"};
    {
        QSettings s(dir.filePath(QStringLiteral("PlugPath")), QSettings::IniFormat);
        s.beginWriteArray(QStringLiteral("DaemonPlugins"));
        s.setArrayIndex(0);
        s.setValue(QStringLiteral("plugin"), plugins + QStringLiteral("/tarnvoithlvm.so<r1><") + database + '>');
        s.setArrayIndex(1);
        s.setValue(QStringLiteral("plugin"), plugins + QStringLiteral("/tarntelnetd.so<tn>"));
        for (int i = 0; i < watched.size(); ++i) {
            s.setArrayIndex(2 + i);
            s.setValue(QStringLiteral("plugin"), plugins + QStringLiteral("/tarntestsubscriber.so<w%1>").arg(i));
        }
        s.endArray();
        QSettings t(dir.filePath(QStringLiteral("TarnPlugins")), QSettings::IniFormat);
        t.setValue(QStringLiteral("telnetd/port"), QString::number(telnetPort));
        for (int i = 0; i < watched.size(); ++i)
            t.setValue(QStringLiteral("testsubscriber/w%1/name").arg(i), QStringLiteral("r1.VoithLVM") + watched[i]);
    }
    {
        Daemon daemon(dir.path());
        QVERIFY2(daemon.waitFor("Voith LVM actuator: number of zones: 10", 20000), daemon.output.constData());
        QVERIFY(daemon.stop());
    }
    {
        StoredSettings s(database);
        QVERIFY(s.store(QStringLiteral(".Link.Settings"), {QStringLiteral("127.0.0.1:%1").arg(ring.port())}));
        QVERIFY(s.store(QStringLiteral(".Setup.SimulationMode"), {false}));
        QVERIFY(s.store(QStringLiteral(".Link.PollCycle"), {500}));
        QVERIFY(s.store(QStringLiteral(".Link.Timeout"), {3000}));
    }
    Daemon daemon(dir.path());
    QVERIFY2(daemon.waitFor("received r1.VoithLVM.Set.SerialNumber index 0 status 0 values "
                            "[4097,4098,4099,4100,4101,4102,4103,4104,4105,4106]",
                            30000),
             daemon.subscriberLines().constData());
    QVERIFY(ring.frameLog.first().startsWith(QStringLiteral("FF T R")));
    QVERIFY2(daemon.waitFor("received r1.VoithLVM.Act.Status index 0 status 1 values [2,2,2,2,2,2,2,2,2,2]", 20000),
             daemon.subscriberLines().constData());
    QVERIFY2(daemon.waitFor("received r1.VoithLVM.Act.Position index 0 status 0 values [50,50,50,50,50,50,50,50,50,50]",
                            20000),
             daemon.subscriberLines().constData());
    QVERIFY2(daemon.waitFor("received r1.VoithLVM.Act.VersionROM index 0 status 0 values [1.23", 20000),
             daemon.subscriberLines().constData());

    QTcpSocket telnet;
    telnet.connectToHost(QStringLiteral("127.0.0.1"), telnetPort);
    QVERIFY(telnet.waitForConnected(5000));
    // The setpoint is written once the subscription holds the publication's values (and so its
    // type): the first update line of the subscription tells.
    QByteArray terminal;
    telnet.write("sb r1.VoithLVM.Set.Position\r\n");
    QTRY_VERIFY_WITH_TIMEOUT((terminal += telnet.readAll()).contains("r1.VoithLVM.Set.Position"), 30000);
    telnet.write("wr r1.VoithLVM.Set.Position 2 60\r\n");
    QTRY_COMPARE_WITH_TIMEOUT(ring.actuators()[2].target, 8000, 30000);
    QVERIFY2(daemon.waitFor("received r1.VoithLVM.Act.Position index 2 status 0 values [60]", 20000), daemon.subscriberLines().constData());
    telnet.close();
    QVERIFY(daemon.stop());
}

QTEST_MAIN(TestVoithLvmDaemon)
#include "tst_voithlvmdaemon.moc"
