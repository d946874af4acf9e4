// The real "tarn" program: usage text, daemon start on a settings folder, clean stop.

#include <QLibraryInfo>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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
            30000));
        QVERIFY(out.contains("tarn daemon loader config path:"));
        QVERIFY(
            out.contains("tarn daemon loader plugin: \"" + pluginFile("testpublisher").toUtf8() + "<pub><"));
        // The subscriber joins with status 1 (the count it finds, or none yet if it came first)
        // and then gets every further count with status 0.
        const int joined = out.indexOf("received pub.Counter index 0 status 1");
        QVERIFY(joined >= 0);
        QVERIFY(out.indexOf("received pub.Counter index 0 status 0 values [") > joined);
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

    // A list of bad entries beside good ones, with a "size" far beyond what is there: each
    // bad entry is named in a warning with its reason, the good ones run, nothing escapes the
    // program's folder, and SIGTERM still ends the program at once.
    void daemonRefusesBadEntriesWithTheirReasons()
    {
        QTemporaryDir dir;
        const QString pub = pluginFile("testpublisher");
        const QString sub = pluginFile("testsubscriber");
        const QString empty = dir.filePath("tarnempty.so");
        {
            QFile f(empty);
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        const QString qtPlugin = QLibraryInfo::location(QLibraryInfo::PluginsPath) + "/sqldrivers/libqsqlite.so";
        struct Bad {
            QString entry;
            QString warning;
        };
        const QList<Bad> bad = {
            {dir.filePath("missing.so") + "<m>", "refused: cannot read the plug-in file"},
            {"/bin/ls<ls>", "<ls> refused: cannot load the plug-in file: "},
            {empty + "<e>", "<e> refused: cannot load the plug-in file: "},
            {qtPlugin + "<q>", "is not a Tarn plug-in"},
            {pluginFile("unresolved") + "<u>", "undefined symbol: tarn_function_of_another_release"},
            {pub + "<../../escape>", "<../../escape> refused: the instance name holds \"/\""},
            {pub + "<>", "<> refused: the instance name is empty"},
            {pub + "<pub2", "<pub2 refused: a \"<\" has no closing \">\""},
            {pub + "<pub><" + dir.filePath("second.db") + ">", "refused: the instance name \"pub\" is already in use"},
            {sub + "<srv><QPSQL:h:5432:u:s3cret:d>", "<srv><QPSQL:h:5432:u:***:d> refused: it names a database server"},
        };
        {
            QSettings s(dir.filePath("PlugPath"), QSettings::IniFormat);
            s.setValue("DaemonPlugins/1/plugin", pub + "<pub><" + dir.filePath("pub.db") + ">");
            for (int i = 0; i < bad.size(); ++i)
                s.setValue(QString("DaemonPlugins/%1/plugin").arg(i + 2), bad.at(i).entry);
            s.setValue(QString("DaemonPlugins/%1/plugin").arg(bad.size() + 2), sub + "<sub>");
            s.setValue("DaemonPlugins/size", "2000000000");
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
                // Two counts after joining, whenever the subscriber joined.
                return out.count("received pub.Counter index 0 status 0 values [") >= 2;
            },
            30000));
        for (const Bad& b : bad)
            QVERIFY2(out.contains(("plug-in entry " + b.warning).toUtf8()) || out.contains(b.warning.toUtf8()),
                     qPrintable(b.warning));
        // Every refusal is a warning (shown at the default log level), one line per bad entry.
        QCOMPARE(out.count(" refused: "), bad.size());
        QVERIFY(!out.contains("s3cret"));
        QVERIFY(!QFile::exists(QFileInfo(program()).absolutePath() + "/../../escape.testpublisher.db"));
        QVERIFY(out.size() < 200000);

        ::kill(pid_t(p.processId()), SIGTERM);
        QVERIFY(p.waitForFinished(5000));
        out += p.readAll();
        QCOMPARE(p.exitCode(), 0);
        QVERIFY(out.contains("tarn: every plug-in unloaded, core shut down"));
    }

    // The daemon's log goes to a reader that goes away (a pipe into a logger that is restarted,
    // a terminal closed): the daemon goes on, and a stop still unloads every plug-in and ends
    // with exit code 0, rather than the process dying on its next log line.
    void logReaderGoesAway()
    {
        QTemporaryDir dir;
        {
            QSettings s(dir.filePath("PlugPath"), QSettings::IniFormat);
            s.setValue("DaemonPlugins/1/plugin", pluginFile("testpublisher") + "<pub><" + dir.filePath("pub.db") + ">");
            s.setValue("DaemonPlugins/2/plugin", pluginFile("testsubscriber") + "<sub>");
            s.setValue("DaemonPlugins/size", 2);
            QSettings t(dir.filePath("TarnPlugins"), QSettings::IniFormat);
            t.setValue("testpublisher/pub/interval", 20);
        }
        const QByteArray fifo = QFile::encodeName(dir.filePath("log"));
        QCOMPARE(::mkfifo(fifo.constData(), 0600), 0);
        int reader = ::open(fifo.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        QVERIFY(reader >= 0);
        auto closeReader = qScopeGuard([&] {
            if (reader >= 0)
                ::close(reader);
        });
        QProcess p;
        p.setStandardOutputFile(dir.filePath("log"));
        p.setStandardErrorFile(dir.filePath("log"));
        p.start(program(), {"-d", "-c", dir.path()});
        QVERIFY(p.waitForStarted(30000));
        QByteArray out;
        QVERIFY(QTest::qWaitFor(
            [&] {
                char buffer[4096];
                ssize_t n;
                while ((n = ::read(reader, buffer, sizeof buffer)) > 0)
                    out.append(buffer, int(n));
                return out.contains("received pub.Counter index 0 status 0") || p.state() == QProcess::NotRunning;
            },
            30000));
        ::close(reader);
        reader = -1;
        // Updates go on being logged with nobody to read them, and the stop is said too.
        ::kill(pid_t(p.processId()), SIGTERM);
        QVERIFY(p.waitForFinished(30000));
        QCOMPARE(p.exitStatus(), QProcess::NormalExit);
        QCOMPARE(p.exitCode(), 0);
        QVERIFY(!QFile::exists(dir.filePath("pub.db.lock")));
    }

    // Started with its output closed (an init script's ">&- 2>&-"): the daemon runs until it is
    // told to stop, and its log lines go nowhere rather than into a descriptor it opened itself
    // (the channel its signal handler writes to, a database file).
    void startedWithItsOutputClosed()
    {
        QTemporaryDir dir;
        {
            QSettings s(dir.filePath("PlugPath"), QSettings::IniFormat);
            s.setValue("DaemonPlugins/1/plugin", pluginFile("testpublisher") + "<pub><" + dir.filePath("pub.db") + ">");
            s.setValue("DaemonPlugins/2/plugin", pluginFile("testsubscriber") + "<sub>");
            s.setValue("DaemonPlugins/size", 2);
        }
        QProcess p;
        p.start("/bin/sh", {"-c", "exec \"$0\" -d -c \"$1\" >&- 2>&-", program(), dir.path()});
        QVERIFY(p.waitForStarted(30000));
        const QString lock = dir.filePath("pub.db.lock");
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(lock) || p.state() == QProcess::NotRunning, 30000);
        QCOMPARE(p.state(), QProcess::Running);
        for (int fd : {1, 2}) {
            const QString target = QFile::symLinkTarget(QString("/proc/%1/fd/%2").arg(p.processId()).arg(fd));
            QCOMPARE(target, QString("/dev/null"));
        }
        ::kill(pid_t(p.processId()), SIGTERM);
        QVERIFY(p.waitForFinished(30000));
        QCOMPARE(p.exitStatus(), QProcess::NormalExit);
        QCOMPARE(p.exitCode(), 0);
        QVERIFY(!QFile::exists(lock));
    }

    // Two daemons started on one settings folder: the second may not run on the first one's
    // database and says who has it.
    void secondDaemonOnOneFolderGetsNoDatabase()
    {
        QTemporaryDir dir;
        {
            QSettings s(dir.filePath("PlugPath"), QSettings::IniFormat);
            s.setValue("DaemonPlugins/1/plugin", pluginFile("testpublisher") + "<pub><" + dir.filePath("pub.db") + ">");
            s.setValue("DaemonPlugins/size", 1);
        }
        QProcess first, second;
        first.setProcessChannelMode(QProcess::MergedChannels);
        second.setProcessChannelMode(QProcess::MergedChannels);
        first.start(program(), {"-d", "-c", dir.path()});
        QByteArray out1, out2;
        QVERIFY(QTest::qWaitFor([&] { out1 += first.readAll(); return out1.contains("publishes \"pub.Setting\""); },
                                30000));
        second.start(program(), {"-d", "-c", dir.path()});
        QVERIFY(QTest::qWaitFor([&] { out2 += second.readAll(); return out2.contains("keeps nothing"); }, 30000));
        QVERIFY2(out2.contains("TarnDBThread failed to open " + dir.filePath("pub.db").toUtf8() +
                               " : it is in use by process " + QByteArray::number(first.processId())),
                 out2.constData());
        for (QProcess* p : {&first, &second}) {
            ::kill(pid_t(p->processId()), SIGTERM);
            QVERIFY(p->waitForFinished(5000));
            QCOMPARE(p->exitCode(), 0);
        }
        QVERIFY(!QFile::exists(dir.filePath("pub.db.lock")));
    }

    // A settings folder that reduces to nothing never turns into the per-user store: "/" is
    // the root folder, and an empty folder is refused before anything runs. The per-user
    // store here is a temporary one, holding a list that must not be loaded.
    void settingsFolderNeverFallsBackToTheUserStore_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QByteArray>("said");
        QTest::addColumn<int>("exitCode");
        QTest::newRow("-c /") << QStringList{"-d", "-c", "/"} << QByteArray("tarn config settings path: \"/\"") << 0;
        QTest::newRow("-c/") << QStringList{"-d", "-c/"} << QByteArray("tarn config settings path: \"/\"") << 0;
        QTest::newRow("-c empty") << QStringList{"-d", "-i", "-c", ""}
                                  << QByteArray("the settings folder given with -c is empty; not started") << 2;
        QTest::newRow("-c file URL of no folder")
            << QStringList{"-d", "-i", "-c", "file:"}
            << QByteArray("the settings folder given with -c (file:) names no local folder; not started")
            << 2;
        QTest::newRow("-c file URL of another host")
            << QStringList{"-d", "-i", "-c", "file://otherhost/settings"}
            << QByteArray("the settings folder given with -c (file://otherhost/settings) names no local folder; "
                          "not started")
            << 2;
    }
    void settingsFolderNeverFallsBackToTheUserStore()
    {
        QFETCH(QStringList, args);
        QFETCH(QByteArray, said);
        QFETCH(int, exitCode);
        if (QFile::exists("/PlugPath"))
            QSKIP("the root folder holds a PlugPath of its own: a list read from it would not tell the stores apart");
        QTemporaryDir home;
        const QString store = home.filePath("config/Tarnwerk/PlugPath.conf");
        {
            QSettings s(store, QSettings::IniFormat);
            s.setValue("DaemonPlugins/1/plugin", pluginFile("testpublisher") + "<native><" + home.filePath("n.db") + ">");
            s.setValue("DaemonPlugins/size", 1);
        }
        const QByteArray before = [&] { QFile f(store); f.open(QIODevice::ReadOnly); return f.readAll(); }();
        QProcess p;
        p.setProcessChannelMode(QProcess::MergedChannels);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("HOME", home.path());
        env.insert("XDG_CONFIG_HOME", home.filePath("config"));
        p.setProcessEnvironment(env);
        p.start(program(), args);
        QByteArray out;
        QVERIFY(QTest::qWaitFor([&] { out += p.readAll(); return out.contains(said); }, 30000));
        if (exitCode == 0) {
            QVERIFY(QTest::qWaitFor([&] { out += p.readAll(); return out.contains("tarn daemon loader config path:"); },
                                    30000));
            ::kill(pid_t(p.processId()), SIGTERM);
        }
        // A refused start may have ended while its line was awaited.
        QVERIFY(p.state() == QProcess::NotRunning || p.waitForFinished(5000));
        out += p.readAll();
        QCOMPARE(p.exitCode(), exitCode);
        QVERIFY2(!out.contains("tarn daemon loader plugin:"), out.constData());
        QVERIFY(!QFile::exists(home.filePath("n.db")));
        QVERIFY(!QFile::exists("/PlugPath"));
        QFile f(store);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), before);
    }

    // A settings folder whose name is no UTF-8 under a UTF-8 locale names no folder Qt can
    // reach: the start is refused, rather than run on a missing folder whose lists are empty.
    void settingsFolderNameOutsideTheLocaleEncoding_data()
    {
        QTest::addColumn<QString>("option");
        QTest::newRow("-c then folder") << "-c ";
        QTest::newRow("-cfolder") << "-c";
    }
    void settingsFolderNameOutsideTheLocaleEncoding()
    {
        QFETCH(QString, option);
        QTemporaryDir dir;
        // "s" and the Latin-1 byte of a-ring.
        const QByteArray folder = QFile::encodeName(dir.path()) + "/s\xe5";
        QCOMPARE(::mkdir(folder.constData(), 0700), 0);
        const QByteArray list = "[DaemonPlugins]\n1\\plugin=" + QFile::encodeName(pluginFile("testpublisher")) +
                                "<latin><" + QFile::encodeName(dir.filePath("l.db")) + ">\nsize=1\n";
        FILE* f = std::fopen((folder + "/PlugPath").constData(), "wb");
        QVERIFY(f);
        QCOMPARE(std::fwrite(list.constData(), 1, size_t(list.size()), f), size_t(list.size()));
        std::fclose(f);
        QProcess p;
        p.setProcessChannelMode(QProcess::MergedChannels);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("LC_ALL", "C.UTF-8");
        p.setProcessEnvironment(env);
        // The shell hands the folder's bytes on as they are.
        p.start("/bin/sh", {"-c", "exec \"$0\" -d " + option + "\"$(printf '%s/s\\345' \"$1\")\"", program(),
                            dir.path()});
        QByteArray out;
        QVERIFY(QTest::qWaitFor(
            [&] {
                out += p.readAll();
                return out.contains("does not read as a name in this system's encoding; not started") ||
                       out.contains("tarn daemon loader config path:");
            },
            30000));
        if (p.state() != QProcess::NotRunning && !p.waitForFinished(5000)) {
            ::kill(pid_t(p.processId()), SIGTERM);
            QVERIFY(p.waitForFinished(5000));
        }
        out += p.readAll();
        QVERIFY2(out.contains("does not read as a name in this system's encoding; not started"), out.constData());
        QCOMPARE(p.exitCode(), 2);
        QVERIFY(!out.contains("tarn daemon loader"));
        // Nothing was made in the folder's place.
        QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("s") + QChar(QChar::ReplacementCharacter))));
        QVERIFY(!QFile::exists(dir.filePath("l.db")));
        // Qt cannot name the folder either, so it is removed here.
        QCOMPARE(::unlink((folder + "/PlugPath").constData()), 0);
        QCOMPARE(::rmdir(folder.constData()), 0);
    }

    // A list typed by hand is UTF-8: a database path with other letters than ASCII opens.
    void listWithOtherLettersThanAscii()
    {
        QTemporaryDir dir;
        const QString folder = dir.filePath(QString::fromUtf8("Größe ärger"));
        QVERIFY(QDir().mkpath(folder));
        {
            QFile f(dir.filePath("PlugPath"));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("[DaemonPlugins]\n1\\plugin=" +
                    (pluginFile("testpublisher") + QString::fromUtf8("<Wärme><") + folder + "/w.db>").toUtf8() +
                    "\nsize=1\n");
        }
        QProcess p;
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(program(), {"-d", "-c", dir.path()});
        QByteArray out;
        QVERIFY(QTest::qWaitFor([&] { out += p.readAll(); return out.contains(".Counter\" every"); }, 30000));
        ::kill(pid_t(p.processId()), SIGTERM);
        QVERIFY(p.waitForFinished(5000));
        out += p.readAll();
        QVERIFY2(!out.contains("keeps nothing"), out.constData());
        QVERIFY(QFile::exists(folder + "/w.db"));
    }

    // A relative settings folder is the one below the folder the program was started in, not
    // below the program's own folder, which the daemon works in; a missing one is a warning.
    // A folder written as a file URL ("@" stands for the starting folder) is that folder.
    void relativeSettingsFolder_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::newRow("-c then folder") << QStringList{"-d", "-c", "run-settings"};
        QTest::newRow("-cfolder") << QStringList{"-d", "-crun-settings/"};
        QTest::newRow("-c then file URL") << QStringList{"-d", "-c", "file://@/run-settings"};
        QTest::newRow("-cfile URL") << QStringList{"-d", "-cfile://@/run-settings/"};
        QTest::newRow("-c then file URL of localhost") << QStringList{"-d", "-c", "file://localhost@/run-settings"};
    }
    void relativeSettingsFolder()
    {
        QFETCH(QStringList, args);
        QTemporaryDir dir;
        args.replaceInStrings("@", dir.path());
        QVERIFY(QDir(dir.path()).mkdir("run-settings"));
        {
            QSettings s(dir.filePath("run-settings/PlugPath"), QSettings::IniFormat);
            s.setValue("DaemonPlugins/1/plugin",
                       pluginFile("testpublisher") + "<rel><" + dir.filePath("rel.db") + ">");
            s.setValue("DaemonPlugins/size", 1);
        }
        QProcess p;
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.setWorkingDirectory(dir.path());
        p.start(program(), args);
        QByteArray out;
        QVERIFY(QTest::qWaitFor([&] { out += p.readAll(); return out.contains("publishes \"rel.Counter\""); },
                                30000));
        ::kill(pid_t(p.processId()), SIGTERM);
        QVERIFY(p.waitForFinished(5000));

        QProcess missing;
        missing.setProcessChannelMode(QProcess::MergedChannels);
        missing.setWorkingDirectory(dir.path());
        missing.start(program(), {"-d", "-c", "no-such-folder"});
        QByteArray said;
        QVERIFY(QTest::qWaitFor([&] { said += missing.readAll(); return said.contains("does not exist"); }, 30000));
        QVERIFY(said.contains("settings folder \"" + dir.filePath("no-such-folder").toUtf8()) ||
                said.contains("settings folder " + dir.filePath("no-such-folder").toUtf8()));
        ::kill(pid_t(missing.processId()), SIGTERM);
        QVERIFY(missing.waitForFinished(5000));
    }
};

QTEST_GUILESS_MAIN(TestTarnProgram)
#include "tst_tarnprogram.moc"
