// The real "tarn" program: usage text, daemon start on a settings folder, clean stop.

#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>

namespace {
QString program()
{
    return qEnvironmentVariable("TARN_BUILD_DIR") + "/tarn";
}
QString pluginFile(const QString& name)
{
    return qEnvironmentVariable("TARN_PLUGIN_DIR") + "/tarn" + name + ".so";
}
const char kUsage[] = "tarn [options]\n"
                      "   -d daemon run as root daemon or NT service\n"
                      "   -g run with qui, note: this can be run as root too to configure\n"
                      "   -i initial setup, clears plugin memory\n"
                      "   -c[path] config path, if QT env is not desired, example /etc/tarn\n"
                      "   -h this help menu\n";
} // namespace

class TestTarnProgram : public QObject {
    Q_OBJECT
private slots:
    void usage_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::newRow("-h") << QStringList{"-h"};
        QTest::newRow("--help") << QStringList{"--help"};
        QTest::newRow("-hx after -d") << QStringList{"-d", "-hx"};
    }
    void usage()
    {
        QFETCH(QStringList, args);
        QProcess p;
        p.start(program(), args);
        QVERIFY(p.waitForFinished(10000));
        QCOMPARE(p.exitStatus(), QProcess::NormalExit);
        QCOMPARE(p.exitCode(), 0);
        QCOMPARE(p.readAllStandardOutput(), QByteArray(kUsage));
    }

    void daemonRunsTheListAndStopsCleanly_data()
    {
        QTest::addColumn<int>("signalNumber");
        QTest::newRow("SIGTERM") << int(SIGTERM);
        QTest::newRow("SIGINT") << int(SIGINT);
        QTest::newRow("SIGHUP") << int(SIGHUP);
    }
    void daemonRunsTheListAndStopsCleanly()
    {
        QFETCH(int, signalNumber);
        QTemporaryDir dir;
        {
            QSettings s(dir.filePath("PlugPath"), QSettings::IniFormat);
            s.beginWriteArray("DaemonPlugins");
            s.setArrayIndex(0);
            s.setValue("plugin", pluginFile("testpublisher") + "<pub><" + dir.filePath("pub.db") + ">");
            s.setArrayIndex(1);
            s.setValue("plugin", pluginFile("testsubscriber") + "<sub>");
            s.setArrayIndex(2);
            s.setValue("plugin", pluginFile("testsubscriber") + "<srv><QPSQL:h:5432:u:s3cret:d>");
            s.endArray();
            QSettings t(dir.filePath("TarnPlugins"), QSettings::IniFormat);
            t.setValue("testpublisher/pub/interval", 50);
        }
        QProcess p;
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(program(), {"-d", "-c", dir.path()});
        QVERIFY(p.waitForStarted(5000));
        QByteArray out;
        QVERIFY(QTest::qWaitFor(
            [&] {
                out += p.readAll();
                return out.contains("values [2]");
            },
            10000));
        QVERIFY(out.contains("tarn daemon loader config path:"));
        QVERIFY(
            out.contains("tarn daemon loader plugin: \"" + pluginFile("testpublisher").toUtf8() + "<pub><"));
        QVERIFY(out.contains("received pub.Counter index 0 status 1"));
        QVERIFY(out.contains("received pub.Counter index 0 status 0 values [1]"));
        QVERIFY(out.contains("names a database server"));
        QVERIFY(!out.contains("s3cret"));

        QElapsedTimer timer;
        timer.start();
        ::kill(pid_t(p.processId()), signalNumber);
        QVERIFY(p.waitForFinished(3000));
        QVERIFY2(timer.elapsed() < 3000, qPrintable(QString::number(timer.elapsed())));
        out += p.readAll();
        QCOMPARE(p.exitStatus(), QProcess::NormalExit);
        QCOMPARE(p.exitCode(), 0);
        QVERIFY(out.contains("restoring current path:"));
        QVERIFY(!out.contains("Destroyed while thread is still running"));
    }
};

QTEST_GUILESS_MAIN(TestTarnProgram)
#include "tst_tarnprogram.moc"
