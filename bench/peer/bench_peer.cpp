// Updates per second and delivery latency (median, p99) of one subscriber to a 16- and a 256-double
// publication, delivered locally (publisher and subscriber in one process) and through the peer link
// (publisher and peer daemon in a second process of this program, peer client and subscriber here,
// over loopback), alternated in one run; the ratio is remote / local. Then 1 000 remote
// subscriptions over one connection: the time until all are attached and the time until one update
// of each has arrived.
//
// Latency is one-way: every update carries the steady clock of its sending (the same clock in both
// processes) in its first value, and updates are paced at 1 ms. Throughput is a burst sent as fast as
// the publisher can, timed until the last update arrives.

#include "multipeer.h"
#include "pluginregistry.h"
#include "publication.h"
#include "subscriberregistry.h"
#include "subscription.h"
#include "tarnsettings.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QSocketNotifier>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <iostream>
#include <string>
#include <thread>
#include <vector>

using namespace tarl;

namespace {

constexpr int kManyNames = 1000;
constexpr int kLatencySamples = 2000;
constexpr int kPaceMs = 1;
constexpr int kRounds = 2;
constexpr int kWaitMs = 120000;

qint64 now()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

template <typename F> void runIn(QObject* ctx, F f)
{
    QMetaObject::invokeMethod(ctx, f, Qt::BlockingQueuedConnection);
}

int burstSize(int values)
{
    return values <= 16 ? 20000 : 5000;
}

class Host : public PluginInterface {
public:
    bool Load() override { return true; }
    bool Unload() override
    {
        quit();
        return true;
    }
};

// Publications of one prefix: .v16, .v256 and, when asked, .many.0 ... .many.999.
class BenchPublisher : public PluginInterface {
public:
    explicit BenchPublisher(bool many) : withMany(many) {}
    bool Load() override
    {
        const QString prefix = GetPluginInstanceName();
        for (int n : {16, 256})
            sized.insert(n, new Publication(this, prefix + QStringLiteral(".v%1").arg(n),
                                            UserDataProperty(QStringLiteral("bench"), n, 1, QVariant::Double, true),
                                            this));
        if (withMany)
            for (int i = 0; i < kManyNames; ++i) {
                auto* p = new Publication(this, prefix + QStringLiteral(".many.%1").arg(i),
                                          UserDataProperty(QStringLiteral("bench"), 1, 1, QVariant::Double, true),
                                          this);
                p->Update(QVariant(0.0), 0, QStringLiteral("bench"));
                many.append(p);
            }
        return true;
    }
    bool Unload() override
    {
        quit();
        return true;
    }

    void send(int n)
    {
        TarnVArray v(n);
        v[0] = now();
        for (int i = 1; i < n; ++i)
            v[i] = i * 0.5;
        sized.value(n)->Update(v, 0, QStringLiteral("bench"));
    }
    // Runs in this plug-in's thread.
    void burst(int n, int count)
    {
        for (int i = 0; i < count; ++i)
            send(n);
    }
    void paced(int n, int count)
    {
        auto* timer = new QTimer(this);
        auto* left = new int(count);
        QObject::connect(timer, &QTimer::timeout, this, [=] {
            send(n);
            if (--*left == 0) {
                timer->deleteLater();
                delete left;
            }
        });
        timer->start(kPaceMs);
    }
    void touchMany()
    {
        for (Publication* p : qAsConst(many))
            p->Update(QVariant(double(now())), 0, QStringLiteral("bench"));
    }

private:
    bool withMany;
    QMap<int, Publication*> sized;
    QList<Publication*> many;
};

struct Probe {
    std::atomic<int> received{0};
    std::atomic<bool> record{false};
    std::vector<qint64> samples;
    int values = 0;
};

class BenchSubscription : public Subscription {
public:
    BenchSubscription(PluginInterface* owner, const QString& name, Probe* p) : Subscription(owner, name), probe(p) {}
    void UserNotification(PLUGINID, TARNID, const TarnVArray& values, int index, QVariant) override
    {
        // Only whole updates that carry a stamp: not the attach answer of an idle publication.
        if (index != 0 || values.size() != probe->values || values.at(0).toLongLong() <= 0)
            return;
        if (probe->record.load())
            probe->samples.push_back(now() - values.at(0).toLongLong());
        probe->received.fetch_add(1);
    }
    Probe* probe;
};

bool waitFor(const std::function<bool()>& done, int timeoutMs)
{
    QElapsedTimer t;
    t.start();
    while (!done()) {
        if (t.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return true;
}

struct Result {
    double perSecond = 0;
    double medianUs = 0;
    double p99Us = 0;
    bool ok = true;
};

// ---------------------------------------------------------------- the daemon process

int runDaemon(const QString& port)
{
    QTemporaryDir dir;
    StartUp(qApp);
    SetConfigurePath(dir.path());
    auto* publisher = new BenchPublisher(true);
    publisher->SetLocalPluginFileName(QStringLiteral("tarnbenchpub.so"));
    RegisterPlugin(publisher, QStringLiteral("b"), dir.filePath("b.db"));
    runIn(publisher, [] {});
    auto* peer = new MultiPeer;
    peer->SetLocalPluginFileName(QStringLiteral("tarnmultipeer.so"));
    RegisterPlugin(peer, QStringLiteral("NULL:") + port, dir.filePath("peer.db"));
    runIn(peer, [] {});
    std::cout << "ready" << std::endl;

    QSocketNotifier input(0, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, qApp, [&] {
        std::string line;
        if (!std::getline(std::cin, line) || line == "quit") {
            qApp->quit();
            return;
        }
        const QStringList f = QString::fromStdString(line).split(QLatin1Char(' '));
        if (f.value(0) == QLatin1String("burst"))
            runIn(publisher, [&] { publisher->burst(f.value(1).toInt(), f.value(2).toInt()); });
        else if (f.value(0) == QLatin1String("paced"))
            runIn(publisher, [&] { publisher->paced(f.value(1).toInt(), f.value(2).toInt()); });
        else if (f.value(0) == QLatin1String("many"))
            runIn(publisher, [&] { publisher->touchMany(); });
    });
    const int code = qApp->exec();
    UnLoadAllPlugins();
    ShutDown();
    return code;
}

// ---------------------------------------------------------------- the measuring process

struct Side {
    QString name;
    std::function<void(int values, int count)> burst;
    std::function<void(int values, int count)> paced;
};

Result measure(Host* host, const Side& side, int values)
{
    Result r;
    Probe probe;
    probe.values = values;
    BenchSubscription* sub = nullptr;
    runIn(host, [&] {
        sub = new BenchSubscription(host, side.name, &probe);
        sub->Subscribe(QStringLiteral("bench"));
    });
    // Joined (and, remotely, attached) once one update has come through.
    side.paced(values, 5);
    r.ok = waitFor([&] { return probe.received.load() >= 1; }, kWaitMs);
    waitFor([] { return false; }, 50);

    probe.received = 0;
    const int count = burstSize(values);
    const qint64 start = now();
    side.burst(values, count);
    r.ok = r.ok && waitFor([&] { return probe.received.load() >= count; }, kWaitMs);
    r.perSecond = count / ((now() - start) / 1e9);

    probe.received = 0;
    probe.samples.clear();
    probe.samples.reserve(kLatencySamples);
    probe.record = true;
    side.paced(values, kLatencySamples);
    r.ok = r.ok && waitFor([&] { return probe.received.load() >= kLatencySamples; }, kWaitMs);
    probe.record = false;
    runIn(host, [&] { delete sub; });
    std::sort(probe.samples.begin(), probe.samples.end());
    if (!probe.samples.empty()) {
        r.medianUs = probe.samples[probe.samples.size() / 2] / 1000.0;
        r.p99Us = probe.samples[std::min(probe.samples.size() - 1, probe.samples.size() * 99 / 100)] / 1000.0;
    }
    return r;
}

Result best(const Result& a, const Result& b)
{
    return Result{std::max(a.perSecond, b.perSecond), std::min(a.medianUs, b.medianUs), std::min(a.p99Us, b.p99Us),
                  a.ok && b.ok};
}

int runMeasurement(const QString& self)
{
    QTcpServer probePort;
    probePort.listen(QHostAddress::AnyIPv4, 0);
    const QString port = QString::number(probePort.serverPort());
    probePort.close();

    QProcess daemon;
    daemon.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("tarn.*=false"));
    daemon.setProcessEnvironment(env);
    daemon.start(self, {QStringLiteral("--daemon"), port});
    if (!daemon.waitForReadyRead(30000) || !daemon.readLine().startsWith("ready")) {
        std::printf("the daemon process did not start\n");
        return 1;
    }
    auto command = [&daemon](const QString& text) {
        daemon.write((text + QLatin1Char('\n')).toUtf8());
        daemon.waitForBytesWritten(1000);
    };

    QTemporaryDir dir;
    StartUp(qApp);
    SetConfigurePath(dir.path());
    auto* local = new BenchPublisher(false);
    local->SetLocalPluginFileName(QStringLiteral("tarnbenchpub.so"));
    RegisterPlugin(local, QStringLiteral("l"), dir.filePath("l.db"));
    auto* host = new Host;
    host->SetLocalPluginFileName(QStringLiteral("tarnbenchsub.so"));
    RegisterPlugin(host, QStringLiteral("sub"), dir.filePath("sub.db"));
    auto* peer = new MultiPeer;
    peer->SetLocalPluginFileName(QStringLiteral("tarnmultipeer.so"));
    RegisterPlugin(peer, QStringLiteral("127.0.0.1:") + port, dir.filePath("peer.db"));
    runIn(peer, [] {});

    std::printf("%-7s %12s %12s %7s %20s %20s %7s\n", "values", "local upd/s", "remote upd/s", "ratio",
                "local med/p99 us", "remote med/p99 us", "ratio");
    for (int values : {16, 256}) {
        const Side localSide{QStringLiteral("l.v%1").arg(values),
                             [&](int n, int c) { runIn(local, [&] { local->burst(n, c); }); },
                             [&](int n, int c) { runIn(local, [&] { local->paced(n, c); }); }};
        const Side remoteSide{QStringLiteral("b.v%1").arg(values),
                              [&](int n, int c) { command(QStringLiteral("burst %1 %2").arg(n).arg(c)); },
                              [&](int n, int c) { command(QStringLiteral("paced %1 %2").arg(n).arg(c)); }};
        Result l, r;
        for (int round = 0; round < kRounds; ++round) {
            l = round ? best(l, measure(host, localSide, values)) : measure(host, localSide, values);
            r = round ? best(r, measure(host, remoteSide, values)) : measure(host, remoteSide, values);
        }
        std::printf("%-7d %12.0f %12.0f %7.2f %11.1f/%-8.1f %11.1f/%-8.1f %7.2f%s\n", values, l.perSecond,
                    r.perSecond, r.perSecond / l.perSecond, l.medianUs, l.p99Us, r.medianUs, r.p99Us,
                    r.medianUs / l.medianUs, (l.ok && r.ok) ? "" : "  (timed out)");
        std::fflush(stdout);
    }

    // 1 000 remote names over the one connection.
    std::vector<Probe*> probes;
    std::vector<BenchSubscription*> subs;
    for (int i = 0; i < kManyNames; ++i) {
        probes.push_back(new Probe);
        probes.back()->values = 1;
    }
    std::atomic<int> joined{0};
    const qint64 start = now();
    runIn(host, [&] {
        for (int i = 0; i < kManyNames; ++i) {
            auto* s = new BenchSubscription(host, QStringLiteral("b.many.%1").arg(i), probes[i]);
            QObject::connect(s, &SubscriberAbstract::UserUpdateSignal, host, [&joined, s] {
                if (s->QObject::property("joined").isNull()) {
                    s->QObject::setProperty("joined", true);
                    joined.fetch_add(1);
                }
            });
            s->Subscribe(QStringLiteral("bench"));
            subs.push_back(s);
        }
    });
    const bool allAttached = waitFor([&] { return joined.load() >= kManyNames; }, kWaitMs);
    const double attachMs = (now() - start) / 1e6;
    const qint64 touch = now();
    command(QStringLiteral("many"));
    const bool allUpdated = waitFor(
        [&] {
            int n = 0;
            for (Probe* p : probes)
                n += p->received.load() > 0 ? 1 : 0;
            return n >= kManyNames;
        },
        kWaitMs);
    const double updateMs = (now() - touch) / 1e6;
    std::printf("%d remote subscriptions over one connection: all attached in %.0f ms%s, one update of each in "
                "%.0f ms%s\n",
                kManyNames, attachMs, allAttached ? "" : " (timed out)", updateMs, allUpdated ? "" : " (timed out)");

    runIn(host, [&] { qDeleteAll(subs); });
    qDeleteAll(probes);
    command(QStringLiteral("quit"));
    daemon.waitForFinished(10000);
    UnLoadAllPlugins();
    ShutDown();
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.value(1) == QLatin1String("--daemon"))
        return runDaemon(args.value(2));
    qputenv("QT_LOGGING_RULES", "tarn.*=false");
    return runMeasurement(app.applicationFilePath());
}
