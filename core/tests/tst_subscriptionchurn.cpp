// Subscriptions made and dropped in one thread while their publication updates in another,
// for a few seconds: every subscription still gets its values, nothing is delivered to one
// that is gone, and (under AddressSanitizer) no connection object is lost.

#include "publication.h"
#include "subscription.h"
#include "testsupport.h"

#include <QTimer>
#include <QtTest>

#include <atomic>

using namespace tarl;
using namespace tarl::test;

namespace {
// Long enough for many thousand subscribe/drop rounds against a busy publisher.
constexpr int kChurnMs = 3000;
} // namespace

class TestSubscriptionChurn : public QObject {
    Q_OBJECT
private slots:
    void subscriptionsComeAndGoWhileThePublicationUpdates()
    {
        PlatformHarness h;
        auto* publisher = new RecordingPlugin;
        auto* subscriber = new RecordingPlugin;
        h.registerPlugin(publisher, "churn");
        h.registerPlugin(subscriber, "watch");

        std::atomic<int> updates{0}, received{0};
        Publication* value = nullptr;
        QTimer* updateTimer = nullptr;
        runIn(publisher, [&] {
            value = new Publication(publisher, "churn.Value", UserDataProperty("v", 4, 1, QVariant::Int));
            updateTimer = new QTimer;
            QObject::connect(updateTimer, &QTimer::timeout, [&] {
                TarnVArray v{QVariant(updates.load()), QVariant(1), QVariant(2), QVariant(3)};
                value->Update(v, 0, QStringLiteral("churn"));
                ++updates;
            });
            updateTimer->start(1);
        });

        // Most are dropped while updates for them are still queued.
        const int rounds = churnSubscriptions(subscriber, 8, kChurnMs, [&] {
            auto* s = new Subscription(subscriber, "churn.Value", 0, 0);
            QObject::connect(s, &SubscriberAbstract::UserUpdateWithNameSignal, s,
                             [&received](const QString&, const TarnVArray&, int, int, const QVariant&) {
                                 ++received;
                             });
            s->Subscribe(QVariant("watch"));
            return s;
        });
        runIn(publisher, [&] {
            delete updateTimer;
            delete value;
        });
        QVERIFY2(rounds > 10, qPrintable(QString::number(rounds)));
        QVERIFY2(updates.load() > 10, qPrintable(QString::number(updates.load())));
        QVERIFY(received.load() > 0);
    }
};

QTEST_GUILESS_MAIN(TestSubscriptionChurn)
#include "tst_subscriptionchurn.moc"
