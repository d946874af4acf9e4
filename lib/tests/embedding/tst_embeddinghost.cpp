// Runs the test host program, which starts the platform through the embedding entry as an
// outside server process would: each start needs a fresh process, since a process runs the
// platform once. The settings directory holds a blank, so it only works when the whole
// argument is taken as the directory.

#include <QDir>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

#include <cstdio>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString HostProgram = QStringLiteral(TARN_EMBED_HOST);
const QString PluginDir = QStringLiteral(TARN_PLUGIN_DIR);

// A generous bound over the longest wait of the entry (30 s) plus a clean stop.
constexpr int HostTimeoutMs = 90000;

QString pluginFile(const QString& name)
{
    return PluginDir + QStringLiteral("/tarn") + name + QStringLiteral(".so");
}

// size: the array's "size" as a hand edit left it; empty for the one Qt writes.
void writeSpecialPlugins(const QString& dir, const QStringList& entries, const QString& size)
{
    QSettings settings(dir + QStringLiteral("/PlugPath"), QSettings::IniFormat);
    settings.beginWriteArray(QStringLiteral("SpecialPlugins"));
    for (int i = 0; i < entries.size(); ++i) {
        settings.setArrayIndex(i);
        settings.setValue(QStringLiteral("plugin"), entries.at(i));
    }
    settings.endArray();
    if (!size.isEmpty())
        settings.setValue(QStringLiteral("SpecialPlugins/size"), size);
    settings.sync();
}

struct HostRun {
    int exitCode = -1;
    QProcess::ExitStatus exitStatus = QProcess::CrashExit;
    QStringList lines;
    QString errors;

    QString value(const QString& key) const
    {
        for (const QString& line : lines)
            if (line.startsWith(key + QStringLiteral(": ")))
                return line.mid(key.size() + 2);
        return QString();
    }
    int count(const QString& line) const { return lines.count(line); }
    int indexOf(const QString& line) const { return lines.indexOf(line); }
};

// directoryArgument: the settings directory as the host names it; empty for its plain path.
HostRun runHost(const QString& settingsDir, const QStringList& extra, const QString& directoryArgument = QString())
{
    HostRun run;
    QProcess host;
    host.setWorkingDirectory(settingsDir);
    host.start(HostProgram, QStringList{directoryArgument.isEmpty() ? settingsDir : directoryArgument} + extra);
    if (!host.waitForFinished(HostTimeoutMs)) {
        host.kill();
        host.waitForFinished(5000);
        run.errors = QStringLiteral("host did not finish");
        return run;
    }
    run.exitCode = host.exitCode();
    run.exitStatus = host.exitStatus();
    run.lines = QString::fromUtf8(host.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    run.errors = QString::fromUtf8(host.readAllStandardError());
    return run;
}

} // namespace

class TestEmbeddingHost : public QObject {
    Q_OBJECT
private slots:
    void startsThePlatform_data()
    {
        // "SpecialPlugins": plug-in names, instance = name; "name@instance" names the instance.
        QTest::addColumn<QStringList>("plugins");
        QTest::addColumn<QStringList>("hostArguments");
        QTest::addColumn<bool>("started");
        QTest::addColumn<int>("minWaitMs");
        QTest::addColumn<int>("maxWaitMs");
        QTest::addColumn<bool>("served");     // the worker plug-in reached the host's object
        QTest::addColumn<QString>("refusal"); // why a later start was refused, when it says so
        QTest::addColumn<QString>("size");    // the list's "size" as a hand edit left it

        // Nothing in an empty list can report the start: the full short wait, then the
        // running platform counts.
        QTest::newRow("empty list") << QStringList() << QStringList() << true << 2900 << 10000 << false
                                    << QString() << QString();
        // The worker reports the platform up after its Load: the wait ends at once.
        QTest::newRow("worker in list") << QStringList{"testpublisher", "embedtestworker"} << QStringList()
                                        << true << 0 << 15000 << true << QString() << QString();
        // A second report that comes while the host is still waking from the first, from the
        // same worker or from a second one, neither keeps the host waiting nor fails its start.
        QTest::newRow("worker reports twice")
            << QStringList{"testpublisher", "embedtestworker@embedtestworkertwice"} << QStringList() << true
            << 0 << 15000 << true << QString() << QString();
        QTest::newRow("two workers report")
            << QStringList{"testpublisher", "embedtestworker", "embedtestworker@embedtestworker2"}
            << QStringList() << true << 0 << 15000 << true << QString() << QString();
        // Nobody reports: the full long wait, and the start counts as failed although the
        // platform runs; a report that comes late must not let a second platform start.
        QTest::newRow("no report from the list")
            << QStringList{"testpublisher"} << QStringList{"late-report"} << false << 29900 << 45000 << false
            << QStringLiteral("the platform was started before") << QString();
        // A process has one Qt application object: the host's own leaves no room for the
        // platform's, so nothing starts and nothing waits.
        QTest::newRow("host has its own application")
            << QStringList{"embedtestworker"} << QStringList{"own-application"} << false << 0 << 1000 << false
            << QStringLiteral("the process has an application object already") << QString();
        // The host runs the platform's thread function itself beside the running platform, or
        // beside its own application: no second application object is made, the call returns
        // at once and the platform in place goes on to its stop at exit.
        QTest::newRow("host runs the thread function beside the platform")
            << QStringList{"testpublisher", "embedtestworker"} << QStringList{"direct-thread-start"} << true << 0
            << 15000 << true << QStringLiteral("a platform runs in this process already") << QString();
        QTest::newRow("host runs the thread function beside its own application")
            << QStringList{"embedtestworker"} << QStringList{"own-application", "direct-thread-start"} << false
            << 0 << 1000 << false << QStringLiteral("threadStart: the process has an application object already")
            << QString();
        // A hand-edited "size" of 2^32, whose low bits are 0: the loader still loads the list, so the host waits
        // for its report as for any list with entries, and nobody reporting is a failed start.
        QTest::newRow("size beyond int, no report")
            << QStringList{"testpublisher"} << QStringList() << false << 29900 << 45000 << false << QString()
            << QStringLiteral("4294967296");
    }

    void startsThePlatform()
    {
        QFETCH(QStringList, plugins);
        QFETCH(QStringList, hostArguments);
        QFETCH(bool, started);
        QFETCH(int, minWaitMs);
        QFETCH(int, maxWaitMs);
        QFETCH(bool, served);
        QFETCH(QString, refusal);
        QFETCH(QString, size);

        QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/embedding host XXXXXX"));
        QVERIFY(dir.isValid());
        QStringList entries;
        for (const QString& plugin : plugins) {
            const QString name = plugin.section(QLatin1Char('@'), 0, 0);
            const QString instance = plugin.section(QLatin1Char('@'), -1);
            entries << pluginFile(name) + QStringLiteral("<%1><%2/%1.db>").arg(instance, dir.path());
        }
        writeSpecialPlugins(dir.path(), entries, size);

        // Each worker announces the publisher's counter from its own thread, at its own pace.
        const int workers = plugins.filter(QRegularExpression("^embedtestworker")).size();
        if (served)
            hostArguments << QStringLiteral("announcements=%1").arg(workers);
        const HostRun run = runHost(dir.path(), hostArguments);
        QVERIFY2(run.exitStatus == QProcess::NormalExit && run.exitCode == 0,
                 qPrintable(run.lines.join('\n') + '\n' + run.errors));

        QCOMPARE(run.value("start"), QString(started ? "true" : "false"));
        const int waited = run.value("waited-ms").toInt();
        QVERIFY2(waited >= minWaitMs && waited <= maxWaitMs, qPrintable(QString::number(waited)));
        QCOMPARE(run.value("second start"), QString("false"));
        if (hostArguments.contains("late-report"))
            QCOMPARE(run.value("start after late report"), QString("false"));
        if (hostArguments.contains("direct-thread-start"))
            QCOMPARE(run.value("direct thread start"), QString("returned 0"));

        // The platform loaded its list from the directory given: it noted the folder there.
        const bool platformRan = !hostArguments.contains("own-application");
        QSettings stored(dir.path() + QStringLiteral("/PlugPath"), QSettings::IniFormat);
        if (!plugins.isEmpty())
            QCOMPARE(stored.value("DefaultPath/PlugPath").toString(), platformRan ? PluginDir : QString());

        if (served) {
            QCOMPARE(run.count("host: functions registered"), workers);
            QCOMPARE(run.count("host: new publication testpublisher.Counter"), workers);
            QCOMPARE(run.count("worker: shutdown received"), 1);
            // The exit stopped the platform: the worker unloaded after main had returned.
            QCOMPARE(run.count("host: functions unregistered"), workers);
            QVERIFY(run.indexOf("host: functions unregistered") > run.indexOf("host: leaving main"));
            // The exit stopped the platform before any static was destroyed, also one made
            // after the start.
            QCOMPARE(run.count("worker: unloaded after a static made after the start was destroyed"), 0);
        }
        else {
            QCOMPARE(run.count("host: functions registered"), 0);
        }
        if (!refusal.isEmpty())
            QVERIFY2(run.errors.contains(refusal), qPrintable(run.errors));
        QVERIFY(run.count("host: leaving main") == 1);
        QVERIFY2(!run.errors.contains("QThread: Destroyed while thread is still running"),
                 qPrintable(run.errors));
    }

    // A host started again on the folder its last run left: the stores of that run are read, and
    // a list grown between the runs is loaded whole.
    void startedAgainOnItsStore()
    {
        QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/embedding host XXXXXX"));
        QVERIFY(dir.isValid());
        const auto entry = [&dir](const QString& name, const QString& instance) {
            return pluginFile(name) + QStringLiteral("<%1><%2/%1.db>").arg(instance, dir.path());
        };
        QStringList entries{entry("testpublisher", "testpublisher"), entry("embedtestworker", "embedtestworker")};
        for (int run = 0; run < 2; ++run) {
            if (run == 1)
                entries << entry("embedtestworker", "embedtestworker2");
            writeSpecialPlugins(dir.path(), entries, QString());
            // Each worker announces the publisher's counter from its own thread, at its own pace.
            const HostRun host =
                runHost(dir.path(), QStringList{QStringLiteral("announcements=%1").arg(run + 1)});
            QVERIFY2(host.exitStatus == QProcess::NormalExit && host.exitCode == 0,
                     qPrintable(host.lines.join('\n') + '\n' + host.errors));
            QCOMPARE(host.value("start"), QStringLiteral("true"));
            QVERIFY2(host.value("waited-ms").toInt() < 15000, qPrintable(host.value("waited-ms")));
            QCOMPARE(host.count("host: functions registered"), run + 1);
            QCOMPARE(host.value("announcements"), QString());
            QCOMPARE(host.count("host: new publication testpublisher.Counter"), run + 1);
            QCOMPARE(host.count("host: functions unregistered"), run + 1);
            QVERIFY(QFile::exists(dir.path() + QStringLiteral("/testpublisher.db")));
        }
    }

    void directoryInAnotherSpelling_data()
    {
        QTest::addColumn<QString>("spelling");
        QTest::newRow("file URL") << QStringLiteral("url");
        QTest::newRow("file URL with escapes") << QStringLiteral("encoded url");
        QTest::newRow("file URL of localhost") << QStringLiteral("localhost url");
        // The host runs in the settings directory.
        QTest::newRow("relative") << QStringLiteral("relative");
        QTest::newRow("trailing slashes") << QStringLiteral("trailing slashes");
        QTest::newRow("symbolic link") << QStringLiteral("link");
    }

    // However the host names the folder, the list the entry counts is the list the platform
    // loads: the worker in it reports the start, and the wait ends at once.
    void directoryInAnotherSpelling()
    {
        QFETCH(QString, spelling);
        QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/embedding host \u00e4 XXXXXX"));
        QVERIFY(dir.isValid());
        const QStringList entries{
            pluginFile("testpublisher") + QStringLiteral("<testpublisher><%1/testpublisher.db>").arg(dir.path()),
            pluginFile("embedtestworker") + QStringLiteral("<embedtestworker><%1/embedtestworker.db>").arg(dir.path())};
        writeSpecialPlugins(dir.path(), entries, QString());

        const QUrl url = QUrl::fromLocalFile(dir.path());
        QUrl localhost = url;
        localhost.setHost(QStringLiteral("localhost"));
        QTemporaryDir linkDir;
        QVERIFY(linkDir.isValid());
        const QString link = linkDir.filePath(QStringLiteral("settings"));
        QVERIFY(QFile::link(dir.path(), link));
        const QString argument = spelling == QLatin1String("url")                ? url.toString()
                                 : spelling == QLatin1String("encoded url")      ? QString::fromLatin1(url.toEncoded())
                                 : spelling == QLatin1String("localhost url")    ? localhost.toString()
                                 : spelling == QLatin1String("trailing slashes") ? dir.path() + QStringLiteral("//")
                                 : spelling == QLatin1String("link")             ? link
                                                                                 : QStringLiteral(".");
        const HostRun run = runHost(dir.path(), QStringList(), argument);
        QVERIFY2(run.exitStatus == QProcess::NormalExit && run.exitCode == 0,
                 qPrintable(run.lines.join('\n') + '\n' + run.errors));
        QVERIFY2(run.value("start") == QLatin1String("true"), qPrintable(run.lines.join('\n') + '\n' + run.errors));
        QVERIFY2(run.value("waited-ms").toInt() < 15000, qPrintable(run.value("waited-ms")));
        QCOMPARE(run.count("host: functions registered"), 1);
        QSettings stored(dir.path() + QStringLiteral("/PlugPath"), QSettings::IniFormat);
        QCOMPARE(stored.value("DefaultPath/PlugPath").toString(), PluginDir);
    }

    void urlOfNoFolderOfThisHost_data()
    {
        QTest::addColumn<QString>("argument"); // %1: the settings directory
        QTest::newRow("file: alone") << QStringLiteral("file:");
        QTest::newRow("another host") << QStringLiteral("file://otherhost%1");
    }

    // A file URL that names no folder of this host is no folder to take instead: neither a
    // folder "file:" in the host's working folder nor the local folder of the URL's path below
    // a folder named after the host. The host gets its answer at once, with a line.
    void urlOfNoFolderOfThisHost()
    {
        QFETCH(QString, argument);
        QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/embedding host XXXXXX"));
        QVERIFY(dir.isValid());
        const QStringList entries{
            pluginFile("testpublisher") + QStringLiteral("<testpublisher><%1/testpublisher.db>").arg(dir.path()),
            pluginFile("embedtestworker") + QStringLiteral("<embedtestworker><%1/embedtestworker.db>").arg(dir.path())};
        writeSpecialPlugins(dir.path(), entries, QString());
        const QString given = argument.arg(dir.path());

        const HostRun run = runHost(dir.path(), QStringList(), given);
        QVERIFY2(run.exitStatus == QProcess::NormalExit && run.exitCode == 0,
                 qPrintable(run.lines.join('\n') + '\n' + run.errors));
        QCOMPARE(run.value("start"), QStringLiteral("false"));
        QCOMPARE(run.value("second start"), QStringLiteral("false"));
        QVERIFY2(run.errors.contains(given + QStringLiteral(" names no folder of this host")), qPrintable(run.errors));
        QVERIFY2(run.value("waited-ms").toInt() < 3000, qPrintable(run.value("waited-ms")));
        QCOMPARE(run.count("host: functions registered"), 0);
        QVERIFY(!QFileInfo::exists(dir.filePath(QStringLiteral("file:"))));
        QVERIFY(!QFileInfo::exists(QStringLiteral("/otherhost")));
        QSettings stored(dir.path() + QStringLiteral("/PlugPath"), QSettings::IniFormat);
        QVERIFY(!stored.contains("DefaultPath/PlugPath"));
    }

    // A folder whose name is no UTF-8 under a UTF-8 locale is a folder Qt cannot name: the
    // start is refused at once, rather than counted up on a missing folder with an empty list.
    void folderNameOutsideTheLocaleEncoding()
    {
        QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/embedding host XXXXXX"));
        QVERIFY(dir.isValid());
        // "s" and the Latin-1 byte of a-ring.
        const QByteArray folder = QFile::encodeName(dir.path()) + "/s\xe5";
        QCOMPARE(::mkdir(folder.constData(), 0700), 0);
        // Qt cannot name the folder, so neither can the temporary folder remove it: done here,
        // also when a check fails.
        struct RemoveByBytes {
            QByteArray folder;
            ~RemoveByBytes()
            {
                ::unlink((folder + "/PlugPath").constData());
                ::rmdir(folder.constData());
            }
        } removal{folder};
        const QByteArray list = "[SpecialPlugins]\n1\\plugin=" + QFile::encodeName(pluginFile("testpublisher")) +
                                "<latin><" + QFile::encodeName(dir.filePath("l.db")) + ">\nsize=1\n";
        FILE* f = std::fopen((folder + "/PlugPath").constData(), "wb");
        QVERIFY(f);
        QCOMPARE(std::fwrite(list.constData(), 1, size_t(list.size()), f), size_t(list.size()));
        std::fclose(f);

        QProcess host;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
        host.setProcessEnvironment(env);
        host.setWorkingDirectory(dir.path());
        // The shell hands the folder's bytes on as they are.
        host.start(QStringLiteral("/bin/sh"),
                   {QStringLiteral("-c"), QStringLiteral("exec \"$0\" \"$(printf '%s/s\\345' \"$1\")\""), HostProgram,
                    dir.path()});
        QVERIFY(host.waitForFinished(HostTimeoutMs));
        const QStringList lines =
            QString::fromUtf8(host.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        const QString errors = QString::fromUtf8(host.readAllStandardError());
        QVERIFY2(host.exitStatus() == QProcess::NormalExit && host.exitCode() == 0,
                 qPrintable(lines.join('\n') + '\n' + errors));
        QVERIFY2(lines.contains(QStringLiteral("start: false")), qPrintable(lines.join('\n') + '\n' + errors));
        QVERIFY2(errors.contains(QStringLiteral("does not read as a name in this system's encoding")), qPrintable(errors));
        QVERIFY(!lines.contains(QStringLiteral("host: functions registered")));
        // Nothing was made in the folder's place, and the folder's own list was not loaded.
        QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("s") + QChar(QChar::ReplacementCharacter))));
        QVERIFY(!QFile::exists(dir.filePath("l.db")));
    }

    void listThatIsNoFile_data()
    {
        QTest::addColumn<QString>("kind"); // "pipe" or "device"
        QTest::newRow("named pipe") << QStringLiteral("pipe");
        QTest::newRow("link to a device") << QStringLiteral("device");
    }

    // A pipe with nobody writing blocks its reader for good; a device is no list either, and
    // would be taken for an empty one without a word. The host gets its answer at once, with
    // a line, and no platform starts on such a list.
    void listThatIsNoFile()
    {
        QFETCH(QString, kind);
        QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/embedding host XXXXXX"));
        QVERIFY(dir.isValid());
        const QString list = dir.path() + QStringLiteral("/PlugPath");
        if (kind == QLatin1String("pipe"))
            QCOMPARE(::mkfifo(QFile::encodeName(list).constData(), 0600), 0);
        else {
            QVERIFY2(!QFileInfo(QStringLiteral("/dev/zero")).isFile(), "/dev/zero is no device on this machine");
            QVERIFY(QFile::link(QStringLiteral("/dev/zero"), list));
        }

        const HostRun run = runHost(dir.path(), QStringList());
        QVERIFY2(run.exitStatus == QProcess::NormalExit && run.exitCode == 0,
                 qPrintable(run.lines.join('\n') + '\n' + run.errors));
        QCOMPARE(run.value("start"), QStringLiteral("false"));
        QCOMPARE(run.value("second start"), QStringLiteral("false"));
        QVERIFY2(run.errors.contains(QStringLiteral("is no file")), qPrintable(run.errors));
        QVERIFY2(run.value("waited-ms").toInt() < 3000, qPrintable(run.value("waited-ms")));
    }
};

QTEST_GUILESS_MAIN(TestEmbeddingHost)
#include "tst_embeddinghost.moc"
