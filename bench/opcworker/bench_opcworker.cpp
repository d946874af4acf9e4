// One publication updated in bursts; the same updates counted where they reach the OPC server host
// (UserUpdateWithName through the worker) and where they reach a local subscription. Each side
// notes, in its own thread, when the last update of a burst arrived; prints both rates, their ratio
// and how long the publisher took to issue the burst (neither side can be faster than that).

#include "opcworker.h"

#include "embedding/embeddingentry.h"
#include "embedding/tarninterface.h"
#include "publication.h"
#include "subscription.h"
#include "testsupport.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <atomic>
#include <cstdio>
#include <thread>

using namespace tarl;
using namespace tarl::test;

namespace {

constexpr int Updates = 20000;
constexpr int Rounds = 3;

// Started before each burst; both receiving sides read it when their count reaches the target.
QElapsedTimer burstClock;
std::atomic<int> target{0};

struct Arrival {
    std::atomic<int> count{0};
    std::atomic<qint64> lastNs{-1};
    void arrived()
    {
        if (++count == target.load())
            lastNs = burstClock.nsecsElapsed();
    }
};
Arrival hostArrival;
Arrival localArrival;

class CountingHost : public TarnInterface {
public:
    void RegisterFunctions(SubscribeFunction s, UnsubscribeFunction, RequestUpdateFunction, ShutdownFunction) override
    {
        subscribe = s;
    }
    void UnRegisterFunctions() override { subscribe = nullptr; }
    bool TarnNewPublication(LPCWSTR, bool, VARTYPE, VARIANT*, int, int, LPCWSTR, const char*) override { return true; }
    void UserUpdateWithName(LPCWSTR, VARIANT*, LPCWSTR) override { hostArrival.arrived(); }
    std::atomic<SubscribeFunction> subscribe{nullptr};
};

CountingHost host;

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    RegisterTarnWorker(&host);
    {
        PlatformHarness h;
        auto* worker = new OpcWorker;
        h.registerPlugin(worker, "worker");
        Publication* publication = nullptr;
        auto* publisher = new RecordingPlugin;
        publisher->onLoad = [&](RecordingPlugin* self) {
            publication = new Publication(self, QStringLiteral("pub.Value"),
                                          UserDataProperty(QStringLiteral("value"), 1, 1, QVariant::Int));
        };
        publisher->onUnload = [&](RecordingPlugin*) { delete publication; };
        h.registerPlugin(publisher, "pub");
        Subscription* subscription = nullptr;
        auto* subscriber = new RecordingPlugin;
        subscriber->onLoad = [&](RecordingPlugin* self) {
            subscription = new Subscription(self, QStringLiteral("pub.Value"), 0, 0);
            QObject::connect(subscription, &SubscriberAbstract::UserUpdateSignal, self,
                             [] { localArrival.arrived(); });
            subscription->Subscribe(QVariant(QStringLiteral("bench")));
        };
        subscriber->onUnload = [&](RecordingPlugin*) { delete subscription; };
        h.registerPlugin(subscriber, "local");
        const QString name = QStringLiteral("pub.Value");
        std::thread([&] { host.subscribe.load()(reinterpret_cast<LPCWSTR>(name.utf16()), 0, 0, VT_I4); }).join();
        QElapsedTimer wait;
        wait.start();
        while ((!worker->isSubscribed(name) || hostArrival.count == 0 || localArrival.count == 0) &&
               wait.elapsed() < 5000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);

        for (int round = 0; round < Rounds; ++round) {
            hostArrival.lastNs = -1;
            localArrival.lastNs = -1;
            // The previous burst has fully arrived on both sides, so both count from 0 again.
            hostArrival.count = 0;
            localArrival.count = 0;
            target = Updates;
            burstClock.start();
            runIn(publisher, [&] {
                for (int i = 0; i < Updates; ++i)
                    publication->Update(QVariant(round * Updates + i), 0, QVariant(QStringLiteral("bench")));
            });
            const qint64 issuedNs = burstClock.nsecsElapsed();
            wait.restart();
            while ((hostArrival.lastNs < 0 || localArrival.lastNs < 0) && wait.elapsed() < 60000)
                QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            auto rate = [](qint64 ns) { return ns > 0 ? Updates * 1e9 / double(ns) : 0.0; };
            const double hostRate = rate(hostArrival.lastNs);
            const double localRate = rate(localArrival.lastNs);
            std::printf(
                "round %d: host %.0f updates/s (%.1f ms), local %.0f updates/s (%.1f ms), host/local %.2f;"
                " publisher issued the burst in %.1f ms\n",
                round + 1, hostRate, hostArrival.lastNs / 1e6, localRate, localArrival.lastNs / 1e6,
                localRate > 0 ? hostRate / localRate : 0.0, issuedNs / 1e6);
        }
    }
    UnRegisterTarnWorker();
    return 0;
}
