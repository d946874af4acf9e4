// A subscriber that takes updates in the publishing thread (a forwarder onto a socket): it gets every
// update once, in order and in the thread that made it, whichever of publication and subscription
// came first; a subscription that joins while the publication updates never sees an older value
// after a newer one; and one that goes in its own thread while the publisher keeps updating is
// never called again (under AddressSanitizer: nothing touches it after it is gone).

#include "publication.h"
#include "publishingthreaddelivery.h"
#include "subscription.h"
#include "testsupport.h"

#include <QTimer>
#include <QtTest>

#include <atomic>
#include <memory>

using namespace tarl;
using namespace tarl::test;

namespace {

constexpr int kUpdates = 2000;
constexpr int kChurnMs = 2000;

struct Log {
    QMutex lock;
    QList<int> values;
    QList<QThread*> threads;
    // Notifications that reached a subscriber after its destructor began, or out of order.
    std::atomic<int> late{0};
    std::atomic<int> disorder{0};
    std::atomic<int> received{0};
};

class ForwardingSubscription : public Subscription {
public:
    ForwardingSubscription(PluginInterface* owner, const QString& name, Log* log)
        : Subscription(owner, name), log(log)
    {
        PublishingThreadDelivery::Enable(this);
    }
    ~ForwardingSubscription() override
    {
        PublishingThreadDelivery::Disable(this);
        gone = true;
    }
    void UserNotification(PLUGINID, TARNID, const TarnVArray& values, int, QVariant) override
    {
        if (gone)
            ++log->late;
        if (values.isEmpty() || values.at(0).type() != QVariant::Int)
            return;
        const int v = values.at(0).toInt();
        if (v < last)
            ++log->disorder;
        last = v;
        ++log->received;
        QMutexLocker locker(&log->lock);
        log->values.append(v);
        log->threads.append(QThread::currentThread());
    }

private:
    Log* log;
    int last = -1;
    std::atomic<bool> gone{false};
};

Publication* makeCounter(RecordingPlugin* owner, const QString& name)
{
    return new Publication(owner, name, UserDataProperty("counter", 1, 1, QVariant::Int));
}

} // namespace

class TestPublishingThreadDelivery : public QObject {
    Q_OBJECT
private slots:
    void everyUpdateOnceInOrderInThePublishingThread_data()
    {
        QTest::addColumn<bool>("subscribeFirst");
        QTest::newRow("published, then subscribed") << false;
        QTest::newRow("subscribed, then published") << true;
    }

    void everyUpdateOnceInOrderInThePublishingThread()
    {
        QFETCH(bool, subscribeFirst);
        PlatformHarness h;
        auto* publisher = new RecordingPlugin;
        auto* subscriber = new RecordingPlugin;
        h.registerPlugin(publisher, "source");
        h.registerPlugin(subscriber, "forward");
        Log log;
        Publication* counter = nullptr;
        ForwardingSubscription* forward = nullptr;
        auto subscribe = [&] {
            runIn(subscriber, [&] {
                forward = new ForwardingSubscription(subscriber, "source.Counter", &log);
                forward->Subscribe(QVariant("forward"));
            });
        };
        if (subscribeFirst)
            subscribe();
        runIn(publisher, [&] {
            counter = makeCounter(publisher, "source.Counter");
            counter->Update(QVariant(0), 0, QStringLiteral("source"));
        });
        if (!subscribeFirst)
            subscribe();
        QTRY_VERIFY_WITH_TIMEOUT(log.received.load() >= 1, 10000);

        runIn(publisher, [&] {
            for (int i = 1; i <= kUpdates; ++i)
                counter->Update(QVariant(i), 0, QStringLiteral("source"));
        });
        // Made in the publishing thread, the updates are all there once it is done.
        QMutexLocker locker(&log.lock);
        QVERIFY(!log.values.isEmpty());
        const int first = log.values.indexOf(1);
        QVERIFY(first >= 0);
        QCOMPARE(log.values.size() - first, kUpdates);
        for (int i = 0; i < kUpdates; ++i) {
            QCOMPARE(log.values.at(first + i), i + 1);
            QCOMPARE(log.threads.at(first + i), static_cast<QThread*>(publisher));
        }
        QCOMPARE(log.disorder.load(), 0);
        locker.unlock();
        runIn(subscriber, [&] { delete forward; });
        runIn(publisher, [&] { delete counter; });
    }

    void joinsAndPartsWhileThePublisherUpdates()
    {
        PlatformHarness h;
        auto* publisher = new RecordingPlugin;
        auto* subscriber = new RecordingPlugin;
        h.registerPlugin(publisher, "busy");
        h.registerPlugin(subscriber, "churn");
        Log log;
        std::atomic<int> next{0};
        Publication* counter = nullptr;
        QTimer* updateTimer = nullptr;
        runIn(publisher, [&] {
            counter = makeCounter(publisher, "busy.Counter");
            counter->Update(QVariant(next++), 0, QStringLiteral("busy"));
            updateTimer = new QTimer;
            QObject::connect(updateTimer, &QTimer::timeout, [&] {
                for (int i = 0; i < 20; ++i)
                    counter->Update(QVariant(next++), 0, QStringLiteral("busy"));
            });
            updateTimer->start(0);
        });

        // Most go while updates for them are under way in the publishing thread.
        const int rounds = churnSubscriptions(subscriber, 4, kChurnMs, [&] {
            auto* s = new ForwardingSubscription(subscriber, "busy.Counter", &log);
            s->Subscribe(QVariant("churn"));
            return s;
        });
        runIn(publisher, [&] {
            delete updateTimer;
            delete counter;
        });
        QVERIFY2(rounds > 10, qPrintable(QString::number(rounds)));
        QVERIFY(log.received.load() > rounds);
        QCOMPARE(log.late.load(), 0);
        QCOMPARE(log.disorder.load(), 0);
    }
};

QTEST_GUILESS_MAIN(TestPublishingThreadDelivery)
#include "tst_publishingthreaddelivery.moc"
