// Updates per second and delivery latency (median, p99) from one publisher thread to 1 and
// to 4 subscriber threads, through Publication::Update and Subscription, beside the raw
// cost of a queued Qt signal with the same arguments between the same threads, measured
// in the same run. The ratio is core cost / raw cost (per update; per median latency).

#include "plugininterface.h"
#include "pluginregistry.h"
#include "publication.h"
#include "subscriberregistry.h"
#include "subscription.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <thread>
#include <vector>

using namespace tarl;

namespace {

constexpr int kThroughputUpdates = 20000;
// Updates in flight per subscriber while measuring throughput: a pipelined stream, without
// letting the queues grow without bound.
constexpr int kWindow = 64;
constexpr int kLatencySamples = 3000;
constexpr int kRounds = 3;

// Started once in main before any plug-in is registered, then only read. Senders and receivers
// take their times from this one clock, so a stamp from one thread can be subtracted from a
// reading in another.
QElapsedTimer benchClock;

// Counts deliveries for one subscriber and, on request, keeps their latencies. Only the counter is
// atomic: the vector and the flag are plain, so they may be touched from outside only while no
// update is in flight.
struct Probe {
    std::atomic<int> received{0};
    bool recordLatency = false;
    std::vector<qint64> samples;

    void hit(const QVariant& stamp)
    {
        if (recordLatency)
            samples.push_back(benchClock.nsecsElapsed() - stamp.toLongLong());
        // The release increment comes after the sample is stored. A thread that sees the new count
        // through the acquire load in total therefore sees the sample too; counting first would
        // break that.
        received.fetch_add(1, std::memory_order_release);
    }
};

class Idle : public PluginInterface {
public:
    bool Load() override { return true; }
    bool Unload() override
    {
        quit();
        return true;
    }
};

// Forwards only the user data, which carries the send time. The probe is borrowed and has to
// outlive the subscription.
class BenchSubscription : public Subscription {
public:
    BenchSubscription(PluginInterface* owner, const QString& name, Probe* p)
        : Subscription(owner, name, 0, 0), probe(p)
    {
    }
    void UserNotification(PLUGINID, TARNID, const TarnVArray&, int, QVariant userData) override
    {
        probe->hit(userData);
    }
    Probe* probe;
};

class RawSender : public QObject {
    Q_OBJECT
signals:
    void update(PLUGINID pluginId, TARNID entryId, const TarnVArray& values, int index, int count,
                const QVariant& userData);
};

class RawReceiver : public QObject {
    Q_OBJECT
public:
    explicit RawReceiver(Probe* p) : probe(p) {}
    Probe* probe;
public slots:
    void update(PLUGINID, TARNID, const TarnVArray&, int, int, const QVariant& userData)
    {
        probe->hit(userData);
    }
};

// Runs f in the thread ctx lives in and blocks until it returns, which is why the lambdas can
// capture locals by reference. Calling it from that same thread would deadlock.
template <typename F> void runIn(QObject* ctx, F f)
{
    QMetaObject::invokeMethod(ctx, f, Qt::BlockingQueuedConnection);
}

int total(const std::vector<Probe*>& probes)
{
    int n = 0;
    for (Probe* p : probes)
        n += p->received.load(std::memory_order_acquire);
    return n;
}

// Spins until the sum over all probes reaches the target, so it relies on every update producing
// one hit per subscriber.
void waitForTotal(const std::vector<Probe*>& probes, int target)
{
    while (total(probes) < target)
        std::this_thread::yield();
}

struct Result {
    double perSecond = 0;
    double medianUs = 0;
    double p99Us = 0;
};

// send(stamp) publishes one update carrying the stamp as user data.
template <typename Send>
Result measure(PluginInterface* publisher, const std::vector<Probe*>& probes, Send send)
{
    Result r;
    const int subs = int(probes.size());
    runIn(publisher, [&] {
        for (Probe* p : probes) {
            p->received = 0;
            p->recordLatency = false;
        }
        QElapsedTimer t;
        t.start();
        for (int i = 0; i < kThroughputUpdates; ++i) {
            // The limit applies to the sum over subscribers. With four of them, update 100 waits
            // until (100 - 64) * 4 = 144 deliveries are counted, so one subscriber may lag further
            // if others are ahead.
            while ((i - kWindow) * subs > total(probes))
                std::this_thread::yield();
            send(qint64(0));
        }
        // The clock stops only after the last delivery, so the rate covers draining the queues and
        // not just sending.
        waitForTotal(probes, kThroughputUpdates * subs);
        r.perSecond = kThroughputUpdates / (t.nsecsElapsed() / 1e9);
    });
    // The throughput phase has drained by now, so no receiver is using the probes. Reserving the
    // space keeps vector growth out of the latency figures.
    for (Probe* p : probes) {
        p->received = 0;
        p->samples.clear();
        p->samples.reserve(kLatencySamples);
        p->recordLatency = true;
    }
    runIn(publisher, [&] {
        // The next update is sent only when all subscribers have the current one, so samples
        // contain no waiting behind earlier updates.
        for (int i = 0; i < kLatencySamples; ++i) {
            send(benchClock.nsecsElapsed());
            waitForTotal(probes, (i + 1) * subs);
        }
    });
    std::vector<qint64> all;
    for (Probe* p : probes) {
        all.insert(all.end(), p->samples.begin(), p->samples.end());
        p->recordLatency = false;
    }
    std::sort(all.begin(), all.end());
    r.medianUs = all[all.size() / 2] / 1000.0;
    // Picks by rank from the sorted nanoseconds and converts to microseconds. One subscriber gives
    // 3000 samples, with the median at index 1500 and p99 at 2970; four give 12000, with 6000 and
    // 11880.
    r.p99Us = all[std::min(all.size() - 1, all.size() * 99 / 100)] / 1000.0;
    return r;
}

// Takes the best of each figure separately, so the result may combine different rounds.
Result best(const Result& a, const Result& b)
{
    return Result{std::max(a.perSecond, b.perSecond), std::min(a.medianUs, b.medianUs),
                  std::min(a.p99Us, b.p99Us)};
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchClock.start();
    StartUp(&app);

    auto* publisher = new Idle;
    publisher->SetLocalPluginFileName("tarnbenchpub.so");
    RegisterPlugin(publisher, "bench", "bench.db");
    std::vector<Idle*> subscribers;
    for (int i = 0; i < 4; ++i) {
        subscribers.push_back(new Idle);
        subscribers.back()->SetLocalPluginFileName("tarnbenchsub.so");
        RegisterPlugin(subscribers.back(), QString("sub%1").arg(i), "sub.db");
    }

    std::printf("%-5s %-7s %12s %12s %7s %20s %20s %7s\n", "subs", "values", "core upd/s", "raw upd/s",
                "ratio", "core med/p99 us", "raw med/p99 us", "ratio");
    for (int subs : {1, 4}) {
        for (int n : {1, 16, 256}) {
            TarnVArray values;
            for (int i = 0; i < n; ++i)
                values.append(i * 0.5);
            std::vector<Probe*> coreProbes, rawProbes;
            std::vector<BenchSubscription*> subscriptions;
            std::vector<RawReceiver*> receivers;
            Publication* pub = nullptr;
            RawSender* sender = nullptr;
            const QString name = QString("bench.values%1.%2").arg(subs).arg(n);
            // Created in the publisher's thread, where the updates are also sent.
            runIn(publisher, [&] {
                pub = new Publication(publisher, name, UserDataProperty("bench", n, 1, QVariant::Double));
                sender = new RawSender;
            });
            for (int s = 0; s < subs; ++s) {
                coreProbes.push_back(new Probe);
                rawProbes.push_back(new Probe);
                // The receiver is constructed in the subscriber's thread and so belongs to it. The
                // default connection type then queues the signal, because it is emitted from the
                // publisher's thread.
                runIn(subscribers[s], [&] {
                    subscriptions.push_back(new BenchSubscription(subscribers[s], name, coreProbes.back()));
                    subscriptions.back()->Subscribe("bench");
                    receivers.push_back(new RawReceiver(rawProbes.back()));
                    QObject::connect(sender, &RawSender::update, receivers.back(), &RawReceiver::update);
                });
            }
            auto coreSend = [&](qint64 stamp) {
                TarnVArray copy = values;
                pub->Update(copy, 0, QVariant(stamp));
            };
            // Makes the same copy of the values as the core variant, so that cost is in both
            // figures.
            auto rawSend = [&](qint64 stamp) {
                TarnVArray copy = values;
                emit sender->update(1, 1, copy, 0, copy.size(), QVariant(stamp));
            };
            Result core, raw;
            // Core and raw alternate within each round, so a change in machine load tends to
            // affect both.
            for (int round = 0; round < kRounds; ++round) {
                core = round ? best(core, measure(publisher, coreProbes, coreSend))
                             : measure(publisher, coreProbes, coreSend);
                raw = round ? best(raw, measure(publisher, rawProbes, rawSend))
                            : measure(publisher, rawProbes, rawSend);
            }
            // The throughput ratio is raw over core and the latency ratio is core over raw, so in
            // both a value above 1 means the core costs more. Rates of 200000 for core and 400000
            // for raw give 2.00.
            std::printf("%-5d %-7d %12.0f %12.0f %7.2f %11.1f/%-8.1f %11.1f/%-8.1f %7.2f\n", subs, n,
                        core.perSecond, raw.perSecond, raw.perSecond / core.perSecond, core.medianUs,
                        core.p99Us, raw.medianUs, raw.p99Us, core.medianUs / raw.medianUs);
            std::fflush(stdout);
            // Receivers are deleted in their own threads and before the publication and sender.
            // The probes go last, because the receivers hold plain pointers to them.
            for (int s = 0; s < subs; ++s)
                runIn(subscribers[s], [&] {
                    delete subscriptions[s];
                    delete receivers[s];
                });
            runIn(publisher, [&] {
                delete pub;
                delete sender;
            });
            for (Probe* p : coreProbes)
                delete p;
            for (Probe* p : rawProbes)
                delete p;
        }
    }
    // Plug-ins are unloaded before their objects are deleted, and ShutDown comes after both.
    UnLoadAllPlugins();
    delete publisher;
    for (Idle* s : subscribers)
        delete s;
    ShutDown();
    return 0;
}

#include "bench_core.moc"
