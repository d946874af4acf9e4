// The OPC server worker inside the stand-in OPC server process, with the test publisher beside
// it: announcements and the start report, subscriptions and writes from the server's threads,
// and the checks on values the server hands in.

#include "opcworker.h"

#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

namespace {

const QString HostProgram = QStringLiteral(TARN_OPC_HOST);
constexpr int WaitMs = 30000;

void writeSpecialPlugins(const QString& dir, const QStringList& entries)
{
    QSettings settings(dir + QStringLiteral("/PlugPath"), QSettings::IniFormat);
    settings.beginWriteArray(QStringLiteral("SpecialPlugins"));
    for (int i = 0; i < entries.size(); ++i) {
        settings.setArrayIndex(i);
        settings.setValue(QStringLiteral("plugin"), entries.at(i));
    }
    settings.endArray();
    settings.sync();
}

// The host program run interactively: lines read as they come.
class Host {
public:
    explicit Host(const QString& dir)
    {
        clock.start();
        process.setWorkingDirectory(dir);
        process.start(HostProgram, QStringList{dir});
    }
    ~Host()
    {
        if (process.state() != QProcess::NotRunning) {
            send("quit");
            if (!process.waitForFinished(10000)) {
                process.kill();
                process.waitForFinished(5000);
            }
        }
    }
    void send(const QByteArray& command)
    {
        process.write(command + '\n');
        process.waitForBytesWritten(1000);
    }
    // Waits for a line that starts with prefix; its index, or -1.
    int waitFor(const QString& prefix, int from = 0, int timeoutMs = WaitMs)
    {
        QElapsedTimer timer;
        timer.start();
        for (;;) {
            read();
            for (int i = from; i < lines.size(); ++i)
                if (lines[i].startsWith(prefix))
                    return i;
            if (timer.elapsed() > timeoutMs || process.state() == QProcess::NotRunning)
                return -1;
            process.waitForReadyRead(200);
        }
    }
    void read()
    {
        buffer += process.readAllStandardOutput();
        int nl;
        while ((nl = buffer.indexOf('\n')) >= 0) {
            lines << QString::fromUtf8(buffer.left(nl));
            readAtMs << clock.elapsed();
            buffer.remove(0, nl + 1);
        }
    }
    QProcess process;
    QStringList lines;
    QList<qint64> readAtMs; // when each line was read, from the start
    QByteArray buffer;
    QElapsedTimer clock;
};

VARIANT vector(VARTYPE vt, int lower, int count)
{
    VARIANT v;
    VariantInit(&v);
    v.vt = VARTYPE(vt | VT_ARRAY);
    v.parray = SafeArrayCreateVector(vt, lower, std::uint32_t(count));
    return v;
}

} // namespace

class TestOpcWorker : public QObject {
    Q_OBJECT
private slots:
    void variantChecks_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("scalar int") << 0 << true;
        QTest::newRow("vector of reals") << 1 << true;
        QTest::newRow("empty") << 2 << false;
        QTest::newRow("dispatch") << 3 << false;
        QTest::newRow("null array") << 4 << false;
        QTest::newRow("negative bound") << 5 << false;
        QTest::newRow("too many") << 6 << false;
        QTest::newRow("element type differs") << 7 << false;
    }
    void variantChecks()
    {
        QFETCH(int, kind);
        QFETCH(bool, accepted);
        VARIANT v;
        VariantInit(&v);
        switch (kind) {
        case 0: v.vt = VT_I4; v.lVal = 5; break;
        case 1: v = vector(VT_R8, 2, 3); break;
        case 2: break;
        case 3: v.vt = VT_DISPATCH; break;
        case 4: v.vt = VT_ARRAY | VT_I4; v.parray = nullptr; break;
        case 5: v = vector(VT_I4, -1, 3); break;
        case 6: v = vector(VT_I2, 0, tarl::OpcWorker::MaxWriteElements + 1); break;
        case 7: v = vector(VT_I4, 0, 2); v.vt = VT_ARRAY | VT_R8; break;
        }
        int lower = -7;
        int count = -7;
        QCOMPARE(tarl::OpcWorker::acceptableVariant(kind == 2 ? nullptr : &v, &lower, &count), accepted);
        if (kind == 7)
            v.vt = VT_ARRAY | VT_I4;
        if (kind != 4)
            VariantClear(&v);
    }

    // The announcing counts as finished 1 s after the expected number is reached (or while fewer
    // than two came), otherwise after the configured quiet time.
    void quietInterval_data()
    {
        QTest::addColumn<int>("expected");
        QTest::addColumn<int>("announced");
        QTest::addColumn<int>("interval");
        QTest::newRow("defaults, first") << 2 << 1 << 1000;
        QTest::newRow("defaults, second") << 2 << 2 << 1000;
        QTest::newRow("defaults, third") << 2 << 3 << 10000;
        QTest::newRow("defaults, many") << 2 << 40 << 10000;
        QTest::newRow("stored total, before") << 7 << 6 << 10000;
        QTest::newRow("stored total, reached") << 7 << 7 << 1000;
        QTest::newRow("stored total, passed") << 7 << 8 << 10000;
        QTest::newRow("stored zero, first") << 0 << 1 << 1000;
        QTest::newRow("stored zero, second") << 0 << 2 << 10000;
    }
    void quietInterval()
    {
        QFETCH(int, expected);
        QFETCH(int, announced);
        QFETCH(int, interval);
        QCOMPARE(tarl::OpcWorker::quietInterval(announced, expected, 10000), interval);
    }

    // A write of count values at lower against the values known of the publication.
    void writeFitsPublication_data()
    {
        QTest::addColumn<int>("kept");
        QTest::addColumn<int>("lower");
        QTest::addColumn<int>("count");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("nothing known yet") << 0 << 5 << 3 << true;
        QTest::newRow("whole") << 4 << 0 << 4 << true;
        QTest::newRow("tail") << 4 << 2 << 2 << true;
        QTest::newRow("one too many") << 4 << 2 << 3 << false;
        QTest::newRow("beyond") << 4 << 4 << 1 << false;
    }
    void writeFitsPublication()
    {
        QFETCH(int, kept);
        QFETCH(int, lower);
        QFETCH(int, count);
        QFETCH(bool, accepted);
        VARIANT v = vector(VT_I4, lower, count);
        for (int i = 0; i < count; ++i)
            static_cast<std::int32_t*>(v.parray->pvData)[i] = 10 + i;
        tarl::TarnVArray values;
        int bound = -1;
        QCOMPARE(tarl::OpcWorker::valuesToWrite(&v, kept, values, bound), accepted);
        if (accepted) {
            QCOMPARE(bound, lower);
            QCOMPARE(int(values.size()), count);
            QCOMPARE(values.first().toInt(), 10);
            QCOMPARE(values.last().toInt(), 10 + count - 1);
        }
        VariantClear(&v);
    }

    // Without the worker nothing can report the platform up: the host says so in one line and
    // ends, at once when the list names no worker, after the start's wait when it fails to load.
    void hostWithoutWorker_data()
    {
        QTest::addColumn<QStringList>("plugins");
        QTest::addColumn<QString>("reason");
        QTest::newRow("no list") << QStringList{} << "has no tarnopcworker entry";
        QTest::newRow("publisher only") << QStringList{"testpublisher"} << "has no tarnopcworker entry";
        QTest::newRow("worker file missing") << QStringList{"testpublisher", "missing/opcworker"} << "did not load";
    }
    void hostWithoutWorker()
    {
        QFETCH(QStringList, plugins);
        QFETCH(QString, reason);
        QTemporaryDir dir;
        QStringList entries;
        for (const QString& plugin : plugins) {
            const QString name = plugin.section('/', -1);
            const QString folder = plugin.contains('/') ? dir.filePath(plugin.section('/', 0, 0))
                                                        : QStringLiteral(TARN_PLUGIN_DIR);
            entries << QStringLiteral("%1/tarn%2.so<%2><%3/%2.db>").arg(folder, name, dir.path());
        }
        if (!entries.isEmpty())
            writeSpecialPlugins(dir.path(), entries);
        QProcess host;
        host.setWorkingDirectory(dir.path());
        host.start(HostProgram, QStringList{dir.path()});
        QVERIFY(host.waitForStarted(5000));
        // The start waits 30 s for a worker that was named but did not load.
        QVERIFY2(host.waitForFinished(60000), "the host did not end by itself");
        QCOMPARE(host.exitStatus(), QProcess::NormalExit);
        QCOMPARE(host.exitCode(), 1);
        QCOMPARE(host.readAllStandardOutput(), QByteArray());
        const QList<QByteArray> lines = host.readAllStandardError().trimmed().split('\n');
        const QByteArray last = lines.last();
        QVERIFY2(last.startsWith("tarnopchost: no worker was loaded: ") && last.contains(reason.toUtf8()) &&
                     last.contains(dir.path().toUtf8()),
                 last.constData());
        // Refused before the platform starts: nothing else is said.
        if (reason.startsWith("has no"))
            QCOMPARE(lines.size(), 1);
    }

    // The host's lines name a publication as it is named, "%1" and all.
    void hostNamesPublicationsAsTheyAre()
    {
        QTemporaryDir dir;
        const QStringList entries{
            QStringLiteral(TARN_PLUGIN_DIR "/tarntestpublisher.so<pub%1><") + dir.path() + QStringLiteral("/pub.db>"),
            QStringLiteral(TARN_PLUGIN_DIR "/tarnopcworker.so<opcworker><%1/opcworker.db>").arg(dir.path())};
        writeSpecialPlugins(dir.path(), entries);
        Host host(dir.path());
        QVERIFY(host.waitFor("started") >= 0);
        QVERIFY2(host.lines.contains("new pub%1.Counter 1 1 1 int"), qPrintable(host.lines.join('\n')));
    }

    // A client whose input ends in the middle of a command has not given it: a write cut short
    // would hand the publication a value nobody wrote (70 of 7000000).
    void hostActsOnlyOnWholeCommands()
    {
        QTemporaryDir dir;
        QStringList entries;
        for (const QString name : {"testpublisher", "opcworker"})
            entries << QStringLiteral(TARN_PLUGIN_DIR "/tarn%1.so<%1><%2/%1.db>").arg(name, dir.path());
        writeSpecialPlugins(dir.path(), entries);
        Host host(dir.path());
        QVERIFY2(host.waitFor("started") >= 0, qPrintable(host.lines.join('\n')));
        host.send("subscribe testpublisher.Counter");
        QVERIFY(host.waitFor("update testpublisher.Counter") >= 0);
        const int from = host.lines.size();
        host.process.write("write testpublisher.Counter 70");
        host.process.waitForBytesWritten(1000);
        host.process.closeWriteChannel();
        const int leaving = host.waitFor("leaving", from);
        QVERIFY2(leaving >= 0, qPrintable(host.lines.join('\n')));
        QVERIFY2(host.waitFor("done write", from, 0) < 0, qPrintable(host.lines.join('\n')));
    }

    // The worker's file under another name (a link) with the loaded worker's instance name is
    // refused after its object was made: that object going must leave the loaded worker serving,
    // announcing, reporting the start and taking subscriptions.
    void refusedSecondEntryLeavesTheWorkerServing()
    {
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("link")));
        const QString link = dir.filePath(QStringLiteral("link/tarnopcw.so"));
        QVERIFY(QFile::link(QStringLiteral(TARN_PLUGIN_DIR "/tarnopcworker.so"), link));
        QStringList entries;
        for (const QString name : {"testpublisher", "opcworker"})
            entries << QStringLiteral(TARN_PLUGIN_DIR "/tarn%1.so<%1><%2/%1.db>").arg(name, dir.path());
        entries << QStringLiteral("%1<opcworker><%2/second.db>").arg(link, dir.path());
        writeSpecialPlugins(dir.path(), entries);
        Host host(dir.path());
        const int started = host.waitFor("started");
        QVERIFY2(started >= 0, qPrintable(host.lines.join('\n')));
        QCOMPARE(host.lines[started], QStringLiteral("started true"));
        QVERIFY2(host.lines.contains("new testpublisher.Counter 1 1 1 int"), qPrintable(host.lines.join('\n')));
        const int from = host.lines.size();
        host.send("subscribe testpublisher.Counter");
        QVERIFY2(host.waitFor("update testpublisher.Counter", from) >= 0, qPrintable(host.lines.join('\n')));
        host.send("quit");
        QVERIFY(host.process.waitForFinished(WaitMs));
        QVERIFY2(host.process.readAllStandardError().contains("tarnopcw.so<opcworker>"),
                 "the second entry was not refused");
    }

    void hostRun()
    {
        QTemporaryDir dir;
        QStringList entries;
        for (const QString name : {"testpublisher", "opcworker"})
            entries << QStringLiteral(TARN_PLUGIN_DIR "/tarn%1.so<%1><%2/%1.db>").arg(name, dir.path());
        // A second counter on the same beat: its ticks show that the first has ticked meanwhile.
        // Loaded first, so that it has made its publications before the worker comes.
        entries.prepend(QStringLiteral(TARN_PLUGIN_DIR "/tarntestpublisher.so<beat><%1/beat.db>").arg(dir.path()));
        writeSpecialPlugins(dir.path(), entries);
        int announced = 0;
        {
            Host host(dir.path());
            QVERIFY(host.waitFor("registered") >= 0);
            const int started = host.waitFor("started");
            QVERIFY2(started >= 0, qPrintable(host.lines.join('\n')));
            QCOMPARE(host.lines[started], QStringLiteral("started true"));
            QVERIFY(host.lines.contains("new testpublisher.Counter 1 1 1 int"));
            // First start: more than the expected two came, so the start is reported 10 s after
            // the last announcement.
            // A publication the platform reports twice while it stands is one publication.
            int lastNew = -1;
            QSet<QString> names;
            for (int i = 0; i < started; ++i)
                if (host.lines[i].startsWith("new ") && host.lines[i].section(' ', 2, 2) == "1") {
                    names.insert(host.lines[i].section(' ', 1, 1));
                    lastNew = i;
                }
            announced = names.size();
            QVERIFY(announced > 2);
            QVERIFY2(host.readAtMs[started] - host.readAtMs[lastNew] >= 9000,
                     qPrintable(QString::number(host.readAtMs[started] - host.readAtMs[lastNew])));
            // A write before any subscription is dropped; it starts the subscription.
            host.send("write testpublisher.Counter 5000");
            QVERIFY(host.waitFor("done write") >= 0);
            int from = host.lines.size();
            host.send("subscribe testpublisher.Counter");
            const int update = host.waitFor("update testpublisher.Counter", from, 30000);
            QVERIFY2(update >= 0, qPrintable(host.lines.join('\n')));
            QVERIFY(host.waitFor("update testpublisher.Counter 5000 ", 0, 0) < 0);
            from = host.lines.size();
            host.send("write testpublisher.Counter 100000");
            const int written = host.waitFor("update testpublisher.Counter 1000", from, 30000);
            QVERIFY2(written >= 0, qPrintable(host.lines.join('\n')));
            // Unsubscribed: no more updates reach the host.
            host.send("unsubscribe testpublisher.Counter");
            QVERIFY(host.waitFor("done unsubscribe", from) >= 0);
            // Updates of the counter handed to the worker before it unsubscribed are delivered in
            // its thread ahead of a later subscription: once that one's first update is out, any
            // counter update still to come would be one made after the unsubscribing.
            from = host.lines.size();
            host.send("subscribe opcworker.System.PublicationTimeout");
            QVERIFY(host.waitFor("update opcworker.System.PublicationTimeout", from, 30000) >= 0);
            from = host.lines.size();
            // Three ticks of the other counter, the first handed over at subscribing: the counter
            // given up has ticked at least once meanwhile, and its update would be out ahead of
            // the third tick.
            host.send("subscribe beat.Counter");
            int beat = from - 1;
            for (int tick = 0; tick < 3; ++tick) {
                beat = host.waitFor("update beat.Counter", beat + 1, 30000);
                QVERIFY2(beat >= 0, qPrintable(host.lines.join('\n')));
            }
            QVERIFY2(host.waitFor("update testpublisher.Counter", from, 0) < 0, qPrintable(host.lines.join('\n')));
        }
        {
            // The next start knows the total and reports the platform up soon after the last one.
            Host host(dir.path());
            QElapsedTimer timer;
            timer.start();
            QVERIFY(host.waitFor("started true") >= 0);
            QVERIFY2(timer.elapsed() < 8000,
                     qPrintable(QString::number(timer.elapsed()) + '\n' + host.lines.join('\n')));
            // The number announced at the first start was stored.
            host.send("subscribe opcworker.System.PublicationNumber");
            const int number = host.waitFor("update opcworker.System.PublicationNumber", 0, 30000);
            QVERIFY2(number >= 0, qPrintable(host.lines.join('\n')));
            QCOMPARE(host.lines[number].section(' ', 2, 2).toInt(), announced);
        }
    }
};

QTEST_GUILESS_MAIN(TestOpcWorker)
#include "tst_opcworker.moc"
