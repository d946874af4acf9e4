// The real daemon with the Voith LVM link: a fresh database gets every setting with its
// default, a stored zone count that the system cannot have comes back as 10 and is stored so,
// and the prefix word comes from the settings "TarnPlugins".

#include "voithlvmtestutil.h"

#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>

#include <csignal>

using namespace lvmtest;

namespace {

// The daemon, started with -d -c dir; its output is collected while the test waits.
class Daemon {
public:
    explicit Daemon(const QString& dir)
    {
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.start(qEnvironmentVariable("TARN_BUILD_DIR") + QStringLiteral("/tarn"),
                      {QStringLiteral("-d"), QStringLiteral("-c"), dir});
    }
    ~Daemon()
    {
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished(3000);
        }
    }
    bool waitFor(const QByteArray& text, int ms)
    {
        return QTest::qWaitFor(
            [&] {
                output += process.readAll();
                return output.contains(text);
            },
            ms);
    }
    bool stop()
    {
        ::kill(pid_t(process.processId()), SIGTERM);
        const bool done = QTest::qWaitFor([&] { return process.state() == QProcess::NotRunning; }, 10000);
        output += process.readAll();
        return done && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
    }
    QProcess process;
    QByteArray output;
};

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

QTEST_MAIN(TestVoithLvmDaemon)
#include "tst_voithlvmdaemon.moc"
