// Updates per second and delivery latency (median, p99) of one subscriber to a 16- and a 256-double
// publication, delivered locally (publisher and subscriber in one process) and through the peer link
// (publisher and peer daemon in a second process of this program, peer client and subscriber here,
// over loopback), alternated in one run; the ratio is remote / local. Then 1 000 remote
// subscriptions over one connection: the time until all are attached and the time until one update
// of each has arrived.
//
// Beside them, the floor that the socket sets: plain messages of the size of an update over a loopback
// TCP connection between two threads of this process (blocking sockets, TCP_NODELAY, one send per
// message), paced and burst alike.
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

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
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

// Runs f in the thread of ctx and returns when it is done, so f may capture locals by reference.
// Calling it from ctx's own thread would deadlock. With an empty f it is a barrier: it returns
// once the calls queued to that thread earlier have run.
template <typename F> void runIn(QObject* ctx, F f)
{
    QMetaObject::invokeMethod(ctx, f, Qt::BlockingQueuedConnection);
}

// Fewer of the large updates, to bound the data of a burst: at the sizes used in rawSocket(),
// 20000 x 233 bytes are 4.7 MB and 5000 x 3353 bytes are 16.8 MB.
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
                // Gives the name a value before anyone subscribes. As a stamp 0.0 is not above 0,
                // so BenchSubscription does not take it for an update sent by touchMany().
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

    // The second value numbers the updates of a burst (the paced ones carry -1), so that the subscriber
    // knows the last one even when a lagging link delivered only the latest values of the burst.
    void send(int n, int sequence = -1)
    {
        // n must be 16 or 256, the keys that Load() filled; for another n sized.value(n) is a null
        // pointer. Only the first two values change, the rest is filler: v[2] = 1.0 up to v[15] =
        // 7.5 for 16 values.
        TarnVArray v(n);
        v[0] = now();
        v[1] = sequence;
        for (int i = 2; i < n; ++i)
            v[i] = i * 0.5;
        sized.value(n)->Update(v, 0, QStringLiteral("bench"));
    }
    // Runs in this plug-in's thread.
    void burst(int n, int count)
    {
        for (int i = 0; i < count; ++i)
            send(n, i);
    }
    // Returns at once; the timer then sends one update a tick. Must run in this plug-in's thread,
    // where the timer and its parent live. count must be at least 1, because the timer stops only
    // when the counter reaches exactly 0.
    void paced(int n, int count)
    {
        auto* timer = new QTimer(this);
        // On the heap because the slot outlives this call and captures by value; the last tick
        // frees it. The timer goes by deleteLater(), as it is still emitting timeout at that
        // moment.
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

// Shared between the thread that receives and the main thread that waits. The atomics can be read
// while updates arrive; samples has no lock, so the main thread touches it only while nothing is
// being recorded.
struct Probe {
    std::atomic<int> received{0};
    std::atomic<int> lastSequence{-1};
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
        // Only the paced phase records. In a burst an update waits behind those before it, so its
        // age would show the queue and not the link.
        if (probe->record.load())
            probe->samples.push_back(now() - values.at(0).toLongLong());
        probe->lastSequence.store(values.at(1).toInt());
        // Counted last: when the main thread sees an update in the count, its sample is already
        // stored.
        probe->received.fetch_add(1);
    }
    Probe* probe;
};

// Polls done() while keeping the main thread's event loop running. The sleep between checks means
// the end of a burst is noticed some 200 us late at worst when no events are pending. done() is
// asked at least once, even with a timeout of 0.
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
    // Share of a burst's updates that reached the subscriber.
    double delivered = 1;
    double medianUs = 0;
    double p99Us = 0;
    bool ok = true;
};

// ---------------------------------------------------------------- the raw socket

// A message of the raw measurement: its stamp (0 ends the reader), whether it is a latency sample,
// then filler up to the size of an update of that many doubles (13 bytes a value, 25 of header).
struct RawLink {
    int sender = -1;
    int receiver = -1;
    // Builds both ends in one thread: connect() succeeds before accept() because the kernel
    // completes the connection into the listen backlog. Port 0 in bind() lets the system choose,
    // and getsockname() writes the chosen port back into a for the connect.
    bool open()
    {
        const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof a;
        if (::bind(listener, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(listener, 1) != 0 ||
            ::getsockname(listener, reinterpret_cast<sockaddr*>(&a), &len) != 0)
            return false;
        sender = ::socket(AF_INET, SOCK_STREAM, 0);
        if (::connect(sender, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0)
            return false;
        receiver = ::accept(listener, nullptr, nullptr);
        ::close(listener);
        const int on = 1;
        ::setsockopt(sender, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
        ::setsockopt(receiver, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
        return receiver >= 0;
    }
    ~RawLink()
    {
        ::close(sender);
        ::close(receiver);
    }
};

Result rawSocket(int values)
{
    Result r;
    RawLink link;
    if (!link.open()) {
        r.ok = false;
        return r;
    }
    const size_t size = size_t(25 + 13 * values);
    Probe probe;
    std::thread reader([&] {
        std::vector<char> m(size);
        for (;;) {
            // TCP keeps no message boundaries, so MSG_WAITALL blocks until a whole message is
            // there. Anything shorter, as after a closed connection, ends the thread.
            if (::recv(link.receiver, m.data(), size, MSG_WAITALL) != ssize_t(size))
                return;
            qint64 stamp;
            memcpy(&stamp, m.data(), sizeof stamp);
            if (stamp == 0)
                return;
            if (m[sizeof stamp])
                probe.samples.push_back(now() - stamp);
            probe.received.fetch_add(1);
        }
    });
    std::vector<char> m(size, 'x');
    // The stamp takes bytes 0 to 7 and the sample flag byte 8; the rest stays 'x'. The one buffer
    // is reused, so only this thread may send.
    auto send = [&](qint64 stamp, bool sample) {
        memcpy(m.data(), &stamp, sizeof stamp);
        m[sizeof stamp] = sample ? 1 : 0;
        return ::send(link.sender, m.data(), size, 0) == ssize_t(size);
    };
    const int count = burstSize(values);
    const qint64 start = now();
    for (int i = 0; i < count; ++i)
        r.ok = send(now(), false) && r.ok;
    while (probe.received.load() < count)
        std::this_thread::sleep_for(std::chrono::microseconds(50));
    r.perSecond = count / ((now() - start) / 1e9);

    probe.samples.reserve(kLatencySamples);
    // The deadline advances by 1 ms from the previous deadline and not from the current time, so
    // the time spent sending does not stretch the pace.
    auto next = std::chrono::steady_clock::now();
    for (int i = 0; i < kLatencySamples; ++i) {
        next += std::chrono::milliseconds(kPaceMs);
        std::this_thread::sleep_until(next);
        r.ok = send(now(), true) && r.ok;
    }
    // A stamp of 0 lets the reader return; only after the join may its samples be sorted here.
    send(0, false);
    reader.join();
    std::sort(probe.samples.begin(), probe.samples.end());
    if (!probe.samples.empty()) {
        r.medianUs = probe.samples[probe.samples.size() / 2] / 1000.0;
        // For 2000 sorted samples the median is at index 1000 and the p99 at 2000 * 99 / 100 =
        // 1980. Without samples both stay 0.
        r.p99Us = probe.samples[std::min(probe.samples.size() - 1, probe.samples.size() * 99 / 100)] / 1000.0;
    }
    return r;
}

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
    // The parent reads the first line of stdout and accepts only this one, so no other output may
    // come before it. endl flushes; on a pipe the line could otherwise stay in the buffer.
    std::cout << "ready" << std::endl;

    QSocketNotifier input(0, QSocketNotifier::Read);
    // A line is a command with its numbers, such as "burst 16 20000"; unknown words are ignored.
    // End of input counts as quit, so the daemon also ends when the parent's side of the pipe is
    // closed.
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
    // Both make the publisher of that name send. Locally burst returns when the last update is
    // issued, remotely once the command line is written, so measure() goes by what arrives and not
    // by the return.
    std::function<void(int values, int count)> burst;
    std::function<void(int values, int count)> paced;
};

// Uses one subscription for three steps: a few paced updates to see it joined, a burst for the
// rate, paced updates for the latency. A step that times out clears r.ok, and the later checked
// waits are skipped because r.ok stands first in the &&.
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
    // The condition is never met, so this only pumps events for 50 ms: time for the other four of
    // the 5 updates, sent 1 ms apart, to land before the counters are reset.
    waitFor([] { return false; }, 50);

    probe.received = 0;
    probe.lastSequence = -1;
    const int count = burstSize(values);
    const qint64 start = now();
    side.burst(values, count);
    // Waits for the last number and not for count updates, as a link may replace values. If 15000
    // of 20000 arrive, delivered is 0.75 and the rate counts the 15000.
    r.ok = r.ok && waitFor([&] { return probe.lastSequence.load() == count - 1; }, kWaitMs);
    // Updates received per second until the last one of the burst arrived.
    r.perSecond = probe.received.load() / ((now() - start) / 1e9);
    r.delivered = double(probe.received.load()) / count;

    probe.received = 0;
    probe.samples.clear();
    probe.samples.reserve(kLatencySamples);
    probe.record = true;
    side.paced(values, kLatencySamples);
    r.ok = r.ok && waitFor([&] { return probe.received.load() >= kLatencySamples; }, kWaitMs);
    probe.record = false;
    // Deleted in the thread that created it, and before the return, because it points to the probe
    // on this stack. After that nothing adds samples, so they can be sorted.
    runIn(host, [&] { delete sub; });
    std::sort(probe.samples.begin(), probe.samples.end());
    if (!probe.samples.empty()) {
        r.medianUs = probe.samples[probe.samples.size() / 2] / 1000.0;
        r.p99Us = probe.samples[std::min(probe.samples.size() - 1, probe.samples.size() * 99 / 100)] / 1000.0;
    }
    return r;
}

// Takes every field on its own, so the result may mix rounds: the highest rate and the lowest
// latencies, but the lower delivered share, so that a loss in one round still shows. The values
// follow the field order of Result and must stay in step with it.
Result best(const Result& a, const Result& b)
{
    return Result{std::max(a.perSecond, b.perSecond), std::min(a.delivered, b.delivered), std::min(a.medianUs, b.medianUs),
                  std::min(a.p99Us, b.p99Us), a.ok && b.ok};
}

int runMeasurement(const QString& self)
{
    // Listening on port 0 makes the system pick a free port. It is closed before the daemon
    // starts, as the daemon's peer is given that number.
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
    // QProcess only buffers a write, and the main thread is not in its event loop here, so
    // waitForBytesWritten() pushes the text out. The newline ends the daemon's getline().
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
            // The first round is taken as it is: the latencies of a default Result are 0, and
            // best() would keep that 0 as the minimum.
            l = round ? best(l, measure(host, localSide, values)) : measure(host, localSide, values);
            r = round ? best(r, measure(host, remoteSide, values)) : measure(host, remoteSide, values);
        }
        // The two ratios read in opposite ways: a slower link gives less than 1 for updates per
        // second and more than 1 for the median latency.
        std::printf("%-7d %12.0f %12.0f %7.2f %11.1f/%-8.1f %11.1f/%-8.1f %7.2f%s", values, l.perSecond,
                    r.perSecond, r.perSecond / l.perSecond, l.medianUs, l.p99Us, r.medianUs, r.p99Us,
                    r.medianUs / l.medianUs, (l.ok && r.ok) ? "" : "  (timed out)");
        if (r.delivered < 1)
            std::printf("  (remote: %.0f%% of a burst delivered, the rest replaced by later values)",
                        100 * r.delivered);
        std::printf("\n");
        std::fflush(stdout);
    }

    std::printf("%-7s %12s %20s   (raw loopback socket between two threads)\n", "values", "socket msg/s",
                "socket med/p99 us");
    for (int values : {16, 256}) {
        Result raw = rawSocket(values);
        for (int round = 1; round < kRounds; ++round)
            raw = best(raw, rawSocket(values));
        std::printf("%-7d %12.0f %11.1f/%-8.1f%s\n", values, raw.perSecond, raw.medianUs, raw.p99Us,
                    raw.ok ? "" : "  (failed)");
    }
    std::fflush(stdout);

    // 1 000 remote names over the one connection.
    std::vector<Probe*> probes;
    std::vector<BenchSubscription*> subs;
    for (int i = 0; i < kManyNames; ++i) {
        // Probe holds atomics and can be neither copied nor moved, so the vector keeps pointers.
        probes.push_back(new Probe);
        probes.back()->values = 1;
    }
    std::atomic<int> joined{0};
    const qint64 start = now();
    runIn(host, [&] {
        for (int i = 0; i < kManyNames; ++i) {
            auto* s = new BenchSubscription(host, QStringLiteral("b.many.%1").arg(i), probes[i]);
            // Connected before Subscribe(), so the first signal is not missed. Later updates can
            // raise the signal again; the property set on the subscription makes it count once, so
            // joined stops at 1000.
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

    // The subscriptions go first, and in their own thread, since each holds a pointer to its
    // probe.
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
    // value(1) is an empty string when no argument was given, so a plain start measures.
    // runMeasurement() then starts the same executable again with --daemon and the port.
    if (args.value(1) == QLatin1String("--daemon"))
        return runDaemon(args.value(2));
    qputenv("QT_LOGGING_RULES", "tarn.*=false");
    return runMeasurement(app.applicationFilePath());
}
