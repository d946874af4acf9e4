// End to end with the real program: one "tarn -d" runs the global test publisher and the peer daemon,
// a second runs the peer client with a subscriber and a plug-in that asks for one change. Values flow
// from daemon to client, the change flows back, the daemon restarts and the client is served again.

#include "programrun.h"

#include <QNetworkInterface>
#include <QProcess>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <memory>

namespace {

using peertest::freePort;
using peertest::plugin;
using peertest::writeList;

QString program()
{
    return qEnvironmentVariable("TARN_BUILD_DIR") + "/tarn";
}

// A running "tarn -d" whose output is kept.
struct Instance {
    explicit Instance(const QString& dir)
    {
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.start(program(), {"-d", "-c", dir});
    }
    ~Instance()
    {
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished(3000);
        }
    }
    QByteArray read()
    {
        output += process.readAll();
        return output;
    }
    bool waitFor(const std::function<bool(const QByteArray&)>& accept, int timeoutMs)
    {
        return QTest::qWaitFor([&] { return accept(read()); }, timeoutMs);
    }
    bool waitFor(const QByteArray& text, int timeoutMs) { return waitFor([&](const QByteArray& o) { return o.contains(text); }, timeoutMs); }
    bool stop()
    {
        ::kill(pid_t(process.processId()), SIGTERM);
        const bool finished = process.waitForFinished(10000);
        read();
        return finished && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
    }
    QProcess process;
    QByteArray output;
};

// The first values of every update of g.Fat.Horse.3 the client's subscriber logged.
QList<double> horseValues(const QByteArray& output)
{
    QList<double> out;
    static const QRegularExpression re(QStringLiteral("received g\\.Fat\\.Horse\\.3 index 0 status -?\\d values \\[(\\d+),"));
    auto it = re.globalMatch(QString::fromUtf8(output));
    while (it.hasNext())
        out << it.next().captured(1).toDouble();
    return out;
}

} // namespace

class TestPeerEndToEnd : public QObject {
    Q_OBJECT
private slots:
    void twoInstancesShareAndSurviveADaemonRestart()
    {
        QTemporaryDir daemonDir;
        QTemporaryDir clientDir;
        const quint16 port = freePort();
        writeList(daemonDir.path(),
                  {plugin("global") + "<g><" + daemonDir.filePath("g.global.db") + ">",
                   plugin("multipeer") + QStringLiteral("<NULL:%1>").arg(port), plugin("testsubscriber") + "<watch>"},
                  {{"testsubscriber/watch/name", "g.global.plain.pub"}});
        writeList(clientDir.path(),
                  {plugin("multipeer") + QStringLiteral("<127.0.0.1:%1>").arg(port), plugin("testsubscriber") + "<sub>",
                   plugin("peerprobe") + "<probe>"},
                  {{"testsubscriber/sub/name", "g.Fat.Horse.3"},
                   {"peerprobe/probe/name", "g.global.plain.pub"},
                   {"peerprobe/probe/value", 77.0}});

        auto daemon = std::make_unique<Instance>(daemonDir.path());
        QVERIFY(daemon->waitFor("tarl::MultiPeer::Load multipeer<NULL:", 10000));
        Instance client(clientDir.path());

        // Values rise on the client.
        QVERIFY2(client.waitFor([](const QByteArray& o) {
                     const QList<double> v = horseValues(o);
                     return v.size() >= 3 && v.last() > v.first();
                 }, 15000),
                 client.output.constData());
        QVERIFY(client.output.contains("SERVER_ANS_ATTACH"));
        for (double v : horseValues(client.output))
            QCOMPARE(int(v) % 100, 31);

        // The client's requested change reaches the daemon's own subscriber.
        QVERIFY2(daemon->waitFor("received g.global.plain.pub index 0 status 0 values [77]", 10000),
                 daemon->output.constData());
        QVERIFY(client.output.contains("peerprobe requested g.global.plain.pub = 77"));

        // The daemon goes away and comes back on the same port; the client is served again.
        QVERIFY(daemon->stop());
        QVERIFY(client.waitFor("Peer Shadow Publisher going down g.Fat.Horse.3", 10000));
        const int before = horseValues(client.read()).size();
        daemon = std::make_unique<Instance>(daemonDir.path());
        QElapsedTimer again;
        again.start();
        QVERIFY2(client.waitFor([before](const QByteArray& o) { return horseValues(o).size() > before + 1; }, 10000),
                 client.output.right(3000).constData());
        QVERIFY(again.elapsed() < 10000);

        QVERIFY(client.stop());
        QVERIFY(daemon->stop());
        QVERIFY(!client.output.contains("Destroyed while thread is still running"));
        QVERIFY(!daemon->output.contains("Destroyed while thread is still running"));
    }

    // The key settings one run writes are what the next run reads: the installer turns key use on
    // in the files the first runs wrote, and the built-in key text stored there links the two ends;
    // an end whose key use is still off is not taken for a peer.
    void theNextRunLinksWithTheStoredKey_data()
    {
        QTest::addColumn<bool>("daemonKeyed");
        QTest::addColumn<bool>("served");
        QTest::newRow("key use on at both ends") << true << true;
        QTest::newRow("key use on at the client only") << false << false;
    }
    void theNextRunLinksWithTheStoredKey()
    {
        QFETCH(bool, daemonKeyed);
        QFETCH(bool, served);
        QTemporaryDir daemonDir;
        QTemporaryDir clientDir;
        const quint16 port = freePort();
        writeList(daemonDir.path(),
                  {plugin("global") + "<g><" + daemonDir.filePath("g.global.db") + ">",
                   plugin("multipeer") + QStringLiteral("<NULL:%1>").arg(port)},
                  {});
        writeList(clientDir.path(),
                  {plugin("multipeer") + QStringLiteral("<127.0.0.1:%1>").arg(port), plugin("testsubscriber") + "<sub>"},
                  {{"testsubscriber/sub/name", "g.Fat.Horse.3"}});
        for (const QString& dir : {daemonDir.path(), clientDir.path()}) {
            Instance first(dir);
            QVERIFY(first.waitFor("tarl::MultiPeer::Load multipeer<", 10000));
            QVERIFY(first.stop());
            QSettings stored(dir + "/TarnPlugins", QSettings::IniFormat);
            QCOMPARE(stored.value("peer/peerscram").toString().size(), 578);
            QCOMPARE(stored.value("peer/peerscram.using.scram").toString(), QStringLiteral("false"));
        }
        QSettings(clientDir.path() + "/TarnPlugins", QSettings::IniFormat).setValue("peer/peerscram.using.scram", "true");
        if (daemonKeyed)
            QSettings(daemonDir.path() + "/TarnPlugins", QSettings::IniFormat).setValue("peer/peerscram.using.scram", "true");

        Instance daemon(daemonDir.path());
        QVERIFY(daemon.waitFor("tarl::MultiPeer::Load multipeer<NULL:", 10000));
        Instance client(clientDir.path());
        if (served) {
            QVERIFY2(client.waitFor([](const QByteArray& o) { return horseValues(o).size() >= 2; }, 15000),
                     client.output.constData());
            QVERIFY(!client.output.contains("Invader Alert"));
            QVERIFY(!daemon.read().contains("Invader Alert"));
        } else {
            QVERIFY2(client.waitFor("Invader Alert", 15000), client.output.constData());
            QVERIFY(horseValues(client.output).isEmpty());
        }
        QVERIFY(client.stop());
        QVERIFY(daemon.stop());
    }

    // The daemon offers the list of its connections like any global publication. A client instance
    // that subscribes to it sees its own connection listed; started again on the settings its first
    // run left, it sees only its new connection: the lost one is gone from the list.
    void aClientThatComesBackSeesTheDaemonsConnectionList()
    {
        QTemporaryDir daemonDir;
        QTemporaryDir clientDir;
        const quint16 port = freePort();
        QString listName = QStringLiteral("MultiPeerDaemon.connections.%1.").arg(port);
        for (const QNetworkInterface& i : QNetworkInterface::allInterfaces()) {
            for (const QNetworkAddressEntry& e : i.addressEntries())
                listName += QLatin1Char('<') + i.name() + QLatin1Char(' ') + e.ip().toString() + QLatin1Char('>');
        }
        writeList(daemonDir.path(), {plugin("multipeer") + QStringLiteral("<NULL:%1>").arg(port)}, {});
        writeList(clientDir.path(),
                  {plugin("multipeer") + QStringLiteral("<127.0.0.1:%1>").arg(port), plugin("testsubscriber") + "<sub>"},
                  {{"testsubscriber/sub/name", listName}});
        // The list as the client's subscriber logged it, when it names exactly one connection.
        const auto listed = [&listName](const QByteArray& output, int number) {
            const QRegularExpression line(
                QStringLiteral("received %1 index 0 status -?\\d values \\[127\\.0\\.0\\.1:\\d+:%2\\] ")
                    .arg(QRegularExpression::escape(listName))
                    .arg(number));
            return line.match(QString::fromUtf8(output)).hasMatch();
        };

        Instance daemon(daemonDir.path());
        QVERIFY(daemon.waitFor("tarl::MultiPeer::Load multipeer<NULL:", 10000));
        {
            Instance client(clientDir.path());
            QVERIFY2(client.waitFor([&](const QByteArray& o) { return listed(o, 1); }, 15000),
                     client.output.constData());
            QVERIFY(client.stop());
        }
        Instance again(clientDir.path());
        QVERIFY2(again.waitFor([&](const QByteArray& o) { return listed(o, 2); }, 15000), again.output.constData());
        QVERIFY(again.stop());
        QVERIFY(daemon.stop());
    }

    // Two instances, each a daemon and a client of the other's: the publication of the first reaches
    // the second and is not offered back, so each value arrives once on either side and the loop
    // stays quiet.
    void twoInstancesLinkedBothWaysPassEachValueOnce()
    {
        QTemporaryDir firstDir;
        QTemporaryDir secondDir;
        const quint16 firstPort = freePort();
        const quint16 secondPort = freePort();
        writeList(firstDir.path(),
                  {plugin("global") + "<g><" + firstDir.filePath("g.global.db") + ">",
                   plugin("multipeer") + QStringLiteral("<NULL:%1>").arg(firstPort),
                   plugin("multipeer") + QStringLiteral("<127.0.0.1:%1>").arg(secondPort),
                   plugin("testsubscriber") + "<watch>"},
                  {{"testsubscriber/watch/name", "g.Fat.Horse.3"}});
        writeList(secondDir.path(),
                  {plugin("multipeer") + QStringLiteral("<NULL:%1>").arg(secondPort),
                   plugin("multipeer") + QStringLiteral("<127.0.0.1:%1>").arg(firstPort),
                   plugin("testsubscriber") + "<sub>"},
                  {{"testsubscriber/sub/name", "g.Fat.Horse.3"}});
        Instance first(firstDir.path());
        Instance second(secondDir.path());
        const auto rising = [](const QByteArray& o) {
            const QList<double> v = horseValues(o);
            return v.size() >= 4 && v.last() > v.first();
        };
        QVERIFY2(second.waitFor(rising, 20000), second.output.constData());
        QVERIFY2(first.waitFor(rising, 20000), first.output.constData());
        QVERIFY(first.stop());
        QVERIFY(second.stop());
        for (const QByteArray& output : {first.output, second.output}) {
            const QList<double> values = horseValues(output);
            for (int i = 1; i < values.size(); ++i)
                QVERIFY2(values.at(i) > values.at(i - 1), output.constData());
        }
        // The second instance's mirror was never offered back to the first.
        QVERIFY2(!first.output.contains("not mirroring g.Fat.Horse.3"), first.output.constData());
        QVERIFY(!first.output.contains("Destroyed while thread is still running"));
        QVERIFY(!second.output.contains("Destroyed while thread is still running"));
    }
};

QTEST_GUILESS_MAIN(TestPeerEndToEnd)
#include "tst_peerendtoend.moc"
