// The real "tarn" program in daemon mode runs the OPC DA client with its defaults and publishes
// the simulated server's items, which change every second.

#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>

namespace {

QString pluginFile(const QString& name)
{
    return qEnvironmentVariable("TARN_PLUGIN_DIR") + "/tarn" + name + ".so";
}

} // namespace

class TestOpcDaClientProgram : public QObject {
    Q_OBJECT
private slots:
    void daemonPublishesLiveItems()
    {
        QTemporaryDir dir;
        {
            QSettings s(dir.filePath("PlugPath"), QSettings::IniFormat);
            s.beginWriteArray("DaemonPlugins");
            s.setArrayIndex(0);
            s.setValue("plugin", pluginFile("opcdaclient") + "<opc1><" + dir.filePath("opc1.db") + ">");
            s.setArrayIndex(1);
            s.setValue("plugin", pluginFile("testsubscriber") + "<sub>");
            s.endArray();
            QSettings t(dir.filePath("TarnPlugins"), QSettings::IniFormat);
            t.setValue("testsubscriber/sub/name", "Random.Int4");
        }
        QProcess p;
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(qEnvironmentVariable("TARN_BUILD_DIR") + "/tarn", {"-d", "-c", dir.path()});
        QVERIFY(p.waitForStarted(5000));
        QByteArray out;
        // The first value on joining, then at least two changes of the simulated server.
        QVERIFY2(QTest::qWaitFor(
                     [&] {
                         out += p.readAll();
                         return out.count("received Random.Int4 index 0 status 0") >= 2;
                     },
                     30000),
                 out.right(3000).constData());
        ::kill(pid_t(p.processId()), SIGTERM);
        QVERIFY(p.waitForFinished(5000));
        out += p.readAll();
        QCOMPARE(p.exitStatus(), QProcess::NormalExit);
        QCOMPARE(p.exitCode(), 0);
        QVERIFY(!out.contains("Destroyed while thread is still running"));
    }
};

QTEST_GUILESS_MAIN(TestOpcDaClientProgram)
#include "tst_opcdaclientprogram.moc"
