// A subscriber that takes updates in the publishing thread (a forwarder onto a socket): it gets every
// update once, in order and in the thread that made it, whichever of publication and subscription
// came first; a subscription that joins while the publication updates never sees an older value
// after a newer one; and one that goes in its own thread while the publisher keeps updating is
// never called again (under AddressSanitizer: nothing touches it after it is gone).
//
// Its code may call into the name service while another thread reads the same publication through
// it, and may delete or rename its own publication or disable itself, without a deadlock; and it
// gets a publication's description before the first values. A deadlock shows as a call that does
// not come back within a bound; the process then ends with the reason, since nothing after it could
// be cleaned up.

#include "pluginregistry.h"
#include "publication.h"
#include "publishingthreaddelivery.h"
#include "subscription.h"
#include "testsupport.h"

#include <QSemaphore>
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

// Far beyond what any of these calls takes on a loaded machine.
constexpr int kDeadlockMs = 30000;
// How long a subscriber's code gives a reader in another thread to get through the name service;
// the reader is done at once unless the delivery holds a lock it needs.
constexpr int kReaderMs = 3000;

// Runs f in ctx's thread and waits for it, within a bound.
template <typename F> void finishWithin(QObject* ctx, const char* what, F f)
{
    auto done = std::make_shared<QSemaphore>();
    QMetaObject::invokeMethod(
        ctx,
        [f, done]() mutable {
            f();
            done->release();
        },
        Qt::QueuedConnection);
    if (!done->tryAcquire(1, kDeadlockMs))
        qFatal("%s: %s did not come back within %d ms: deadlock", QTest::currentTestFunction(), what,
               kDeadlockMs);
}

// Takes its notifications in the publishing thread and writes down each call in order: the
// description, then every update as its publisher status and its first value (or its user data
// when it has none). `onUpdate` runs after the line is written, in the thread of the update.
class DirectRecorder : public Subscription {
public:
    DirectRecorder(PluginInterface* owner, const QString& name) : Subscription(owner, name)
    {
        PublishingThreadDelivery::Enable(this);
    }
    ~DirectRecorder() override { PublishingThreadDelivery::Disable(this); }

    std::function<void(DirectRecorder*, const TarnVArray&)> onUpdate;

    QStringList lines() const
    {
        QMutexLocker locker(&lock);
        return written;
    }

    void UserInitialUpdate(PLUGINID pluginId, TARNID entryId, UserDataProperty property) override
    {
        Subscription::UserInitialUpdate(pluginId, entryId, property);
        write(QStringLiteral("description ") + property.description);
    }
    void UserNotificationWithName(QString, const TarnVArray& values, int, int status,
                                  QVariant userData) override
    {
        write(QString("%1 %2").arg(status).arg(values.isEmpty() ? userData.toString()
                                                                : values.at(0).toString()));
        if (onUpdate)
            onUpdate(this, values);
    }

private:
    void write(const QString& line)
    {
        QMutexLocker locker(&lock);
        written << line;
    }
    mutable QMutex lock;
    QStringList written;
};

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
        QTRY_VERIFY_WITH_TIMEOUT(log.received.load() >= 1, 30000);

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

    // Another thread reads the publication through the name service (plug-in table, directory,
    // publication) while the subscriber's code, in the publishing thread, calls into the same
    // name service: the delivery holds no lock of the publication, so both get through.
    void subscriberCodeCallsTheNameServiceWhileAnotherThreadReads_data()
    {
        QTest::addColumn<bool>("subscribes");
        QTest::newRow("reads the plug-in registry") << false;
        QTest::newRow("subscribes to another name") << true;
    }

    void subscriberCodeCallsTheNameServiceWhileAnotherThreadReads()
    {
        QFETCH(bool, subscribes);
        PlatformHarness h;
        auto* publisher = new RecordingPlugin;
        auto* subscriber = new RecordingPlugin;
        auto* reader = new RecordingPlugin;
        const PLUGINID publisherId = h.registerPlugin(publisher, "src");
        h.registerPlugin(subscriber, "fwd");
        h.registerPlugin(reader, "reader");
        Publication* value = nullptr;
        Publication* other = nullptr;
        finishWithin(publisher, "publishing", [&] {
            value = makeCounter(publisher, "src.Value");
            value->Update(QVariant(0), 0, QStringLiteral("src"));
            other = makeCounter(publisher, "src.Other");
            other->Update(QVariant(7), 0, QStringLiteral("src"));
        });
        const TARNID entryId = value->getTARNID();

        bool readerDone = false;
        QList<PLUGINID> ids;
        DirectRecorder* second = nullptr;
        DirectRecorder* first = nullptr;
        finishWithin(subscriber, "subscribing", [&] {
            first = new DirectRecorder(subscriber, "src.Value");
            first->onUpdate = [&](DirectRecorder*, const TarnVArray& values) {
                if (QThread::currentThread() != publisher || values.value(0).toInt() != 1)
                    return;
                auto read = std::make_shared<QSemaphore>();
                QMetaObject::invokeMethod(
                    reader,
                    [reader, read, publisherId, entryId] {
                        TarnVArray v;
                        reader->RequestData(v, publisherId, entryId, 0, 1);
                        read->release();
                    },
                    Qt::QueuedConnection);
                readerDone = read->tryAcquire(1, kReaderMs);
                if (subscribes) {
                    second = new DirectRecorder(subscriber, "src.Other");
                    second->Subscribe(QVariant("fwd"));
                }
                else {
                    ids = RegisteredPluginIds();
                }
            };
            first->Subscribe(QVariant("fwd"));
        });
        finishWithin(publisher, "an update whose subscriber calls the name service",
                     [&] { value->Update(QVariant(1), 0, QStringLiteral("src")); });

        QVERIFY(readerDone);
        if (subscribes) {
            QVERIFY(second);
            QCOMPARE(second->lines(), QStringList({"description counter", "1 7"}));
        }
        else {
            QCOMPARE(ids, RegisteredPluginIds());
            QVERIFY(ids.contains(publisherId));
        }
        QCOMPARE(first->lines(), QStringList({"description counter", "1 0", "0 1"}));
        finishWithin(publisher, "clean-up", [&] {
            delete second;
            delete value;
            delete other;
        });
        finishWithin(subscriber, "clean-up", [&] { delete first; });
    }

    // The subscriber's code, in the publishing thread, does away with its own link: the
    // "Publication Down" notice that arises meanwhile reaches it once its code has returned.
    void subscriberCodeEndsItsOwnLink_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<QString>("publishedAfter");
        const QStringList joined{"description counter", "1 0", "0 1"};
        QTest::newRow("deletes its publication")
            << "delete" << (joined + QStringList{"-1 Publication Down"}) << QString();
        QTest::newRow("renames its publication")
            << "rename" << (joined + QStringList{"-1 Publication Down"}) << "src.Renamed";
        QTest::newRow("disables itself") << "disable" << joined << "src.Value";
    }

    void subscriberCodeEndsItsOwnLink()
    {
        QFETCH(QString, action);
        QFETCH(QStringList, expected);
        QFETCH(QString, publishedAfter);
        PlatformHarness h;
        auto* publisher = new RecordingPlugin;
        auto* subscriber = new RecordingPlugin;
        h.registerPlugin(publisher, "src");
        h.registerPlugin(subscriber, "fwd");
        Publication* value = nullptr;
        finishWithin(publisher, "publishing", [&] {
            value = makeCounter(publisher, "src.Value");
            value->Update(QVariant(0), 0, QStringLiteral("src"));
        });
        DirectRecorder* recorder = nullptr;
        finishWithin(subscriber, "subscribing", [&] {
            recorder = new DirectRecorder(subscriber, "src.Value");
            recorder->onUpdate = [&](DirectRecorder* self, const TarnVArray& values) {
                if (QThread::currentThread() != publisher || values.value(0).toInt() != 1)
                    return;
                if (action == "delete") {
                    delete value;
                    value = nullptr;
                }
                else if (action == "rename") {
                    value->Rename("src.Renamed");
                }
                else {
                    PublishingThreadDelivery::Disable(self);
                }
            };
            recorder->Subscribe(QVariant("fwd"));
        });
        finishWithin(publisher, "an update whose subscriber ends its link",
                     [&] { value->Update(QVariant(1), 0, QStringLiteral("src")); });
        QCOMPARE(recorder->lines(), expected);

        // What is left works on: the publication (if any) updates, and reaches the subscriber only
        // while it is still joined and enabled.
        if (value)
            finishWithin(publisher, "a later update",
                         [&] { value->Update(QVariant(2), 0, QStringLiteral("src")); });
        QCOMPARE(recorder->lines(), expected);
        QCOMPARE(h.probe()->isPublishedAnywhere("src.Value"), publishedAfter == "src.Value");
        if (!publishedAfter.isEmpty())
            QVERIFY(h.probe()->isPublishedAnywhere(publishedAfter));
        QCOMPARE(PublishingThreadDelivery::IsEnabled(recorder), action != "disable");
        finishWithin(publisher, "clean-up", [&] { delete value; });
        finishWithin(subscriber, "clean-up", [&] { delete recorder; });
    }

    // Subscribed before its publication is there, the subscriber gets the description first and
    // the first values with the publisher status 1, however the publication comes by its name, and
    // even while the subscriber's own thread is busy.
    void descriptionBeforeTheFirstValues_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("made after the subscription") << "make";
        QTest::newRow("published later") << "publish";
        QTest::newRow("renamed to its name") << "rename";
    }

    void descriptionBeforeTheFirstValues()
    {
        QFETCH(QString, how);
        PlatformHarness h;
        auto* publisher = new RecordingPlugin;
        auto* subscriber = new RecordingPlugin;
        h.registerPlugin(publisher, "src");
        h.registerPlugin(subscriber, "fwd");
        DirectRecorder* recorder = nullptr;
        finishWithin(subscriber, "subscribing", [&] {
            recorder = new DirectRecorder(subscriber, "src.Late");
            recorder->Subscribe(QVariant("fwd"));
        });
        QVERIFY(recorder->lines().isEmpty());

        auto busy = std::make_shared<QSemaphore>();
        auto free = std::make_shared<QSemaphore>();
        QMetaObject::invokeMethod(
            subscriber,
            [busy, free] {
                busy->release();
                free->tryAcquire(1, kDeadlockMs);
            },
            Qt::QueuedConnection);
        QVERIFY(busy->tryAcquire(1, kDeadlockMs));
        Publication* late = nullptr;
        finishWithin(publisher, "publishing", [&] {
            const UserDataProperty property("counter", 1, 1, QVariant::Int);
            if (how == "make") {
                late = new Publication(publisher, "src.Late", property);
                late->Update(QVariant(10), 0, QStringLiteral("src"));
            }
            else if (how == "publish") {
                late = new Publication(publisher);
                TarnVArray first;
                first.append(QVariant(10));
                late->Publish(true, "src.Late", property, first);
            }
            else {
                late = new Publication(publisher, "src.Early", property);
                late->Update(QVariant(10), 0, QStringLiteral("src"));
                late->Rename("src.Late");
            }
            late->Update(QVariant(11), 0, QStringLiteral("src"));
        });
        free->release();
        // Whatever was queued to the subscriber's thread meanwhile has arrived after this.
        finishWithin(subscriber, "the subscriber's thread", [] {});
        QCOMPARE(recorder->lines(), QStringList({"description counter", "1 10", "0 11"}));
        finishWithin(publisher, "clean-up", [&] { delete late; });
        finishWithin(subscriber, "clean-up", [&] { delete recorder; });
    }
};

QTEST_GUILESS_MAIN(TestPublishingThreadDelivery)
#include "tst_publishingthreaddelivery.moc"
