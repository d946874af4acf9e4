// One publication updated in bursts; the same updates counted where they reach the OPC server host
// (UserUpdateWithName through the worker) and where they reach a local subscription. Prints both
// rates and their ratio.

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

class CountingHost : public TarnInterface {
public:
    void RegisterFunctions(SubscribeFunction s, UnsubscribeFunction, RequestUpdateFunction, ShutdownFunction) override
    {
        subscribe = s;
    }
    void UnRegisterFunctions() override { subscribe = nullptr; }
    bool TarnNewPublication(LPCWSTR, bool, VARTYPE, VARIANT*, int, int, LPCWSTR, const char*) override { return true; }
    void UserUpdateWithName(LPCWSTR, VARIANT*, LPCWSTR) override { ++updates; }
    std::atomic<SubscribeFunction> subscribe{nullptr};
    std::atomic<int> updates{0};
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
        std::atomic<int> local{0};
        Subscription* subscription = nullptr;
        auto* subscriber = new RecordingPlugin;
        subscriber->onLoad = [&](RecordingPlugin* self) {
            subscription = new Subscription(self, QStringLiteral("pub.Value"), 0, 0);
            QObject::connect(subscription, &SubscriberAbstract::UserUpdateSignal, self, [&] { ++local; });
            subscription->Subscribe(QVariant(QStringLiteral("bench")));
        };
        subscriber->onUnload = [&](RecordingPlugin*) { delete subscription; };
        h.registerPlugin(subscriber, "local");
        const QString name = QStringLiteral("pub.Value");
        std::thread([&] { host.subscribe.load()(reinterpret_cast<LPCWSTR>(name.utf16()), 0, 0, VT_I4); }).join();
        QElapsedTimer wait;
        wait.start();
        while ((!worker->isSubscribed(name) || host.updates == 0 || local == 0) && wait.elapsed() < 5000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);

        for (int round = 0; round < Rounds; ++round) {
            const int hostStart = host.updates;
            const int localStart = local;
            qint64 hostMs = -1;
            qint64 localMs = -1;
            QElapsedTimer timer;
            timer.start();
            runIn(publisher, [&] {
                for (int i = 0; i < Updates; ++i)
                    publication->Update(QVariant(round * Updates + i), 0, QVariant(QStringLiteral("bench")));
            });
            while ((hostMs < 0 || localMs < 0) && timer.elapsed() < 60000) {
                if (hostMs < 0 && host.updates - hostStart >= Updates)
                    hostMs = timer.elapsed();
                if (localMs < 0 && local - localStart >= Updates)
                    localMs = timer.elapsed();
                QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
            }
            const double hostRate = hostMs > 0 ? Updates * 1000.0 / hostMs : 0.0;
            const double localRate = localMs > 0 ? Updates * 1000.0 / localMs : 0.0;
            std::printf("round %d: host %.0f updates/s (%lld ms), local %.0f updates/s (%lld ms), host/local %.2f\n",
                        round + 1, hostRate, static_cast<long long>(hostMs), localRate,
                        static_cast<long long>(localMs), localRate > 0 ? hostRate / localRate : 0.0);
        }
    }
    UnRegisterTarnWorker();
    return 0;
}
