// The real "tarn" program told to stop while it is still starting: in daemon mode while it
// reads and loads its list, in GUI mode as soon as its application exists. Whether the
// signal comes before the event loop or in it, the program stops as it does at any other
// time: every plug-in it loaded unloaded, exit code 0, the stored lists left as they were.

#include "programrun.h"

#include <QDir>
#include <QFile>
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

class TestProgramStartSignals : public QObject {
    Q_OBJECT
private slots:
    void signalWhileStarting_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<int>("signalNumber");
        QTest::addColumn<QByteArray>("startLine"); // the signal goes as soon as this is written
        const QList<QPair<const char*, int>> signalsSent = {
            {"SIGTERM", SIGTERM}, {"SIGINT", SIGINT}, {"SIGHUP", SIGHUP}};
        for (const auto& s : signalsSent) {
            QTest::newRow(qPrintable(QString("daemon, %1 while the list loads").arg(s.first)))
                << "-d" << s.second << QByteArray("tarn daemon loader plugin:");
            QTest::newRow(qPrintable(QString("window, %1 before the window exists").arg(s.first)))
                << "-n" << s.second << QByteArray("tarn gui application dir path:");
        }
    }
    void signalWhileStarting()
    {
        QFETCH(QString, mode);
        QFETCH(int, signalNumber);
        QFETCH(QByteArray, startLine);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString array = mode == "-d" ? "DaemonPlugins" : "StandardPlugins";
        const QStringList entries = {pluginFile("testpublisher") + "<pub><" + dir.filePath("pub.db") + ">",
                                     pluginFile("testsubscriber") + "<sub><" + dir.filePath("sub.db") + ">",
                                     pluginFile("testpublisher") + "<pub2><" + dir.filePath("pub2.db") + ">"};
        programrun::writeList(dir.filePath("PlugPath"), array, entries);
        QProcess p;
        p.setProcessChannelMode(QProcess::MergedChannels);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        p.setProcessEnvironment(env);
        p.start(qEnvironmentVariable("TARN_BUILD_DIR") + "/tarn", {mode, "-c", dir.path()});
        QVERIFY(p.waitForStarted(5000));
        QByteArray out;
        QVERIFY2(
            programrun::waitForOutput(p, out, [&](const QByteArray& o) { return o.contains(startLine); }),
            out.constData());
        QVERIFY2(programrun::stopCleanly(p, out, signalNumber), out.constData());
        QVERIFY2(out.contains("every plug-in unloaded, core shut down"), out.constData());
        QVERIFY2(out.contains("restoring current path:"), out.constData());
        QVERIFY2(!out.contains("Destroyed while thread is still running"), out.constData());
        // Stopping early stores nothing of its own: the lists are as they were written.
        QCOMPARE(programrun::storedList(dir.filePath("PlugPath"), array), entries);
    }

    // A daemon run on a relative settings folder with a non-ASCII name, stopped, started
    // again with "-i" (nothing loaded, the list kept as stored), then started once more: the
    // list is loaded again from the same folder each time, never from the program's folder.
    void restartsOnTheStoredList()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString folderName = QString::fromUtf8("Einstellungen-\xc3\xa4\xc3\xb6");
        QVERIFY(QDir(dir.path()).mkdir(folderName));
        const QString folder = dir.filePath(folderName);
        const QStringList entries = {pluginFile("testpublisher") + "<pub><" + folder + "/pub.db>",
                                     pluginFile("testsubscriber") + "<sub><" + folder + "/sub.db>"};
        programrun::writeList(folder + "/PlugPath", "DaemonPlugins", entries);
        const struct {
            QStringList options;
            bool loads;
        } runs[] = {{{"-d"}, true}, {{"-d", "-i"}, false}, {{"-d"}, true}};
        for (const auto& run : runs) {
            QFile::remove(folder + "/pub.db");
            QProcess p;
            p.setProcessChannelMode(QProcess::MergedChannels);
            p.setWorkingDirectory(dir.path());
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert("QT_QPA_PLATFORM", "offscreen");
            env.insert("LC_ALL", "C.UTF-8");
            p.setProcessEnvironment(env);
            p.start(qEnvironmentVariable("TARN_BUILD_DIR") + "/tarn", run.options + QStringList{"-c", folderName});
            QVERIFY(p.waitForStarted(5000));
            QByteArray out;
            // Loaded: the publisher has opened its database and the subscriber receives its
            // values. Not loading: the loader has read the settings folder and gone on.
            QVERIFY2(programrun::waitForOutput(p, out,
                                               [&](const QByteArray& o) {
                                                   if (run.loads)
                                                       return QFile::exists(folder + "/pub.db") &&
                                                              o.contains("testsubscriber sub received pub.");
                                                   return o.contains("tarn daemon loader config path:");
                                               }),
                     out.constData());
            QVERIFY2(programrun::stopCleanly(p, out), out.constData());
            QVERIFY2(out.contains("every plug-in unloaded, core shut down"), out.constData());
            QCOMPARE(out.contains("tarn daemon loader plugin:"), run.loads);
            if (!run.loads)
                QVERIFY(!QFile::exists(folder + "/pub.db"));
            // Nothing was stored beside the program.
            QVERIFY(!QFile::exists(qEnvironmentVariable("TARN_BUILD_DIR") + "/" + folderName));
            QCOMPARE(programrun::storedList(folder + "/PlugPath", "DaemonPlugins"), entries);
        }
    }
};

QTEST_GUILESS_MAIN(TestProgramStartSignals)
#include "tst_programstartsignals.moc"
