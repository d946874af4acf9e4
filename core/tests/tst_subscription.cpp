#include "pluginregistry.h"
#include "publication.h"
#include "publishingthreaddelivery.h"
#include "staticsubscription.h"
#include "subscriberregistry.h"
#include "subscription.h"
#include "testsupport.h"

#include <QtTest>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <thread>
#include <vector>

using namespace tarl;
using tarl::test::RecordingPlugin;
using tarl::test::runIn;

namespace {
TarnVArray ints(std::initializer_list<int> list)
{
    TarnVArray v;
    for (int x : list)
        v.append(x);
    return v;
}

// What a subscriber asks for at the far end of a publication.
constexpr int kAsked = 4242;

QString text(const TarnVArray& v)
{
    QStringList parts;
    for (const QVariant& x : v)
        parts << x.toString();
    return parts.join(' ');
}

// Every update a subscriber passes on: "status index values source", and the thread.
struct Received {
    explicit Received(SubscriberAbstract* s)
    {
        QObject::connect(
            s, &SubscriberAbstract::UserUpdateWithNameSignal, s,
            [this](const QString&, const TarnVArray& v, int i, int status, const QVariant& u) {
                QMutexLocker locker(&mutex);
                lines << QString("%1 %2 [%3] %4").arg(status).arg(i).arg(text(v)).arg(u.toString());
                threads << QThread::currentThread();
            },
            Qt::DirectConnection);
    }
    QStringList get()
    {
        QMutexLocker locker(&mutex);
        return lines;
    }
    QMutex mutex;
    QStringList lines;
    QList<QThread*> threads;
};

class DecidingPublication : public Publication {
public:
    using Publication::Publication;
    bool UserRequestAutoUpdate(TarnVArray& values, int index, QVariant userData) override
    {
        decidedIn = QThread::currentThread();
        source = userData;
        return Publication::UserRequestAutoUpdate(values, index, userData);
    }
    QThread* decidedIn = nullptr;
    QVariant source;
};

// Asks for kAsked at the far end of its publication as soon as it learns it has joined.
class AskingSubscription : public StaticSubscription {
public:
    static constexpr int kAt = 65535;
    using StaticSubscription::StaticSubscription;
    void UserInitialUpdate(PLUGINID p, TARNID e, UserDataProperty d) override
    {
        StaticSubscription::UserInitialUpdate(p, e, d);
        TarnVArray v;
        v.append(kAsked);
        RequestUpdate(v, kAt);
    }
};

class InitialRecorder : public Subscription {
public:
    using Subscription::Subscription;
    void UserInitialUpdate(PLUGINID p, TARNID e, UserDataProperty d) override
    {
        initialThread = QThread::currentThread();
        descriptions << d.description;
        Subscription::UserInitialUpdate(p, e, d);
    }
    QThread* initialThread = nullptr;
    QStringList descriptions;
};

// Runs a step of its owner's own work while it is handed what it missed on joining: plug-ins
// read the publication by the identifiers they are told, or publish and withdraw their own.
class HandoverWorker : public StaticSubscription {
public:
    using StaticSubscription::StaticSubscription;
    std::function<void(PLUGINID, TARNID)> onInitial;
    void UserInitialUpdate(PLUGINID p, TARNID e, UserDataProperty d) override
    {
        StaticSubscription::UserInitialUpdate(p, e, d);
        if (onInitial)
            onInitial(p, e);
    }
};
} // namespace

// Takes its updates in the thread that makes them.
class DirectSubscription : public Subscription {
public:
    DirectSubscription(PluginInterface* owner, const QString& name) : Subscription(owner, name)
    {
        PublishingThreadDelivery::Enable(this);
    }
    ~DirectSubscription() override { PublishingThreadDelivery::Disable(this); }
};

// Records, in its own thread, the first value of every request it is asked to decide.
class RecordingRequestsPublication : public Publication {
public:
    using Publication::Publication;
    bool UserRequestAutoUpdate(TarnVArray& values, int index, QVariant userData) override
    {
        {
            QMutexLocker locker(&decidedLock);
            decidedValues.append(values.value(0).toInt());
        }
        return Publication::UserRequestAutoUpdate(values, index, userData);
    }
    QList<int> decided()
    {
        QMutexLocker locker(&decidedLock);
        return decidedValues;
    }

private:
    QMutex decidedLock;
    QList<int> decidedValues;
};

void s_deleteIn(QObject* ctx, Publication* p)
{
    runIn(ctx, [p] { delete p; });
}

class TestSubscription : public QObject {
    Q_OBJECT
    RecordingPlugin* pub = nullptr;
    RecordingPlugin* sub = nullptr;

private slots:
    void initTestCase()
    {
        StartUp(this);
        pub = new RecordingPlugin;
        pub->SetLocalPluginFileName("/p/tarnpub.so");
        sub = new RecordingPlugin;
        sub->SetLocalPluginFileName("/p/tarnsub.so");
        RegisterPlugin(pub, "pub", "pub.db");
        RegisterPlugin(sub, "sub", "sub.db");
    }
    void cleanupTestCase()
    {
        UnLoadAllPlugins();
        delete pub;
        delete sub;
        ShutDown();
    }

    void range_data()
    {
        QTest::addColumn<int>("subIndex");
        QTest::addColumn<int>("subCount");
        QTest::addColumn<int>("index");
        QTest::addColumn<int>("n");
        QTest::addColumn<bool>("inRange");
        QTest::newRow("whole publication takes everything") << 0 << 0 << 37 << 3 << true;
        QTest::newRow("whole publication takes an empty update") << 0 << 0 << 0 << 0 << true;
        QTest::newRow("inside the window") << 10 << 5 << 12 << 1 << true;
        QTest::newRow("ends exactly where the window begins") << 10 << 5 << 5 << 5 << false;
        QTest::newRow("overlaps the window's start") << 10 << 5 << 5 << 6 << true;
        QTest::newRow("covers the whole window") << 10 << 5 << 0 << 100 << true;
        QTest::newRow("begins at the window's end") << 10 << 5 << 15 << 3 << false;
        QTest::newRow("last element of the window") << 10 << 5 << 14 << 3 << true;
        QTest::newRow("count 0 means to the end") << 10 << 0 << 50 << 1 << true;
        QTest::newRow("count 0, before the start") << 10 << 0 << 0 << 10 << false;
        QTest::newRow("count 0, reaching the start") << 10 << 0 << 0 << 11 << true;
        QTest::newRow("publication down at index 0") << 0 << 5 << 0 << 0 << true;
        QTest::newRow("publication down, window at 3") << 3 << 5 << 0 << 0 << false;
        // Window ends and update ends beyond what an int holds.
        const int most = std::numeric_limits<int>::max();
        QTest::newRow("window to the end of int, update on its last element")
            << most - 1 << most << most - 1 << 1 << true;
        QTest::newRow("largest count, update at the end of int") << 0 << most << most - 2 << 2 << true;
        QTest::newRow("window on the last index, update reaching it") << most << 1 << most - 1 << 2 << true;
        QTest::newRow("window on the last index, update before it") << most << 1 << most - 2 << 2 << false;
    }
    void range()
    {
        QFETCH(int, subIndex);
        QFETCH(int, subCount);
        QFETCH(int, index);
        QFETCH(int, n);
        QFETCH(bool, inRange);
        SubscriberAbstract s(nullptr, "x", subIndex, subCount);
        QSignalSpy user(&s, &SubscriberAbstract::UserUpdateSignal);
        QSignalSpy named(&s, &SubscriberAbstract::UserUpdateWithNameSignal);
        QSignalSpy all(&s, &SubscriberAbstract::UserAllUpdatesSignal);
        TarnVArray v;
        for (int i = 0; i < n; ++i)
            v.append(i);
        s.NotifyUpdatePluginsSlot(1, 1, v, index, n, "u");
        QCOMPARE(user.count(), inRange ? 1 : 0);
        QCOMPARE(named.count(), inRange ? 1 : 0);
        QCOMPARE(all.count(), 1);
        QCOMPARE(all.at(0).at(2).toInt(), index);
    }

    void publisherStatusAndInitialType()
    {
        SubscriberAbstract s(nullptr, "x");
        Received got(&s);
        s.setInitialType(QVariant::Invalid);
        s.NotifyUpdatePluginsSlot(1, 1, TarnVArray(), 0, 0, "empty");
        QCOMPARE(s.getInitialType(), QVariant::Invalid);
        s.NotifyUpdatePluginsSlot(1, 1, ints({4}), 0, 1, "a");
        QCOMPARE(s.getInitialType(), QVariant::Int);
        TarnVArray d;
        d.append(1.5);
        s.NotifyUpdatePluginsSlot(1, 1, d, 0, 1, "b");
        QCOMPARE(s.getInitialType(), QVariant::Int);
        s.UserInitialUpdate(1, 1, UserDataProperty("desc"));
        QCOMPARE(s.getDataProperty().description, QString("desc"));
        s.NotifyUpdatePluginsSlot(1, 1, ints({5}), 0, 1, "c");
        s.NotifyUpdatePluginsSlot(1, 1, TarnVArray(), -1, 0, "Publication Down");
        QCOMPARE(got.get(), QStringList({"1 0 [] empty", "0 0 [4] a", "0 0 [1.5] b", "1 0 [5] c",
                                         "-1 0 [] Publication Down"}));
    }

    void subscribeTagAndRequests_data()
    {
        QTest::addColumn<QVariant>("tag");
        QTest::addColumn<QString>("stored");
        QTest::newRow("NULL") << QVariant("NULL") << "Sub N/A";
        QTest::newRow("own tag") << QVariant("window 3") << "window 3";
    }
    void subscribeTagAndRequests()
    {
        QFETCH(QVariant, tag);
        QFETCH(QString, stored);
        Subscription s(sub, "nobody.publishes.this");
        QCOMPARE(s.getUpdateSource().toString(), QString("NULL"));
        s.Subscribe(tag);
        QCOMPARE(s.getUpdateSource().toString(), stored);
        QSignalSpy requests(&s, &SubscriberAbstract::NotifyRequestUpdatePluginsSignal);
        s.RequestUpdate(QVariant(7), 3);
        QCOMPARE(requests.count(), 1);
        QCOMPARE(requests.at(0).at(0).value<TarnVArray>().size(), 1);
        QCOMPARE(requests.at(0).at(1).toInt(), 3);
        QCOMPARE(requests.at(0).at(2).toString(), stored);
    }

    // The publisher lives in its plug-in's thread; the subscription in the test thread.
    void joinUpdateLeaveAndRejoin()
    {
        DecidingPublication* p = nullptr;
        runIn(pub, [&] {
            p = new DecidingPublication(pub, "pub.values", UserDataProperty("first"));
            TarnVArray v = ints({1, 2, 3, 4, 5, 6, 7, 8});
            p->Update(v, 0, "boot");
        });
        InitialRecorder s(sub, "pub.values", 2, 3);
        Received got(&s);
        s.Subscribe("tester");
        // Joined at once, in the subscribing thread, before Subscribe returned.
        QCOMPARE(s.initialThread, QThread::currentThread());
        QCOMPARE(s.descriptions, QStringList({"first"}));
        QCOMPARE(got.get(), QStringList({"1 2 [3 4 5] boot"}));

        runIn(pub, [&] {
            TarnVArray v = ints({30});
            p->Update(v, 2, "tick");
        });
        QTRY_COMPARE_WITH_TIMEOUT(got.get().size(), 2, 30000);
        QCOMPARE(got.get().at(1), QString("0 2 [30] tick"));

        // A requested update travels to the publication's thread and comes back as an update.
        s.RequestUpdate(QVariant(99), 3);
        QTRY_COMPARE_WITH_TIMEOUT(got.get().size(), 3, 30000);
        QCOMPARE(got.get().at(2), QString("0 3 [99] tester"));
        QCOMPARE(p->decidedIn, static_cast<QThread*>(pub));
        QCOMPARE(p->source.toString(), QString("tester"));

        // Going away arrives at index 0: outside this window, so only through the
        // signal that carries every update.
        QSignalSpy all(&s, &SubscriberAbstract::UserAllUpdatesSignal);
        runIn(pub, [&] { delete p; });
        QTRY_COMPARE_WITH_TIMEOUT(all.count(), 1, 30000);
        QCOMPARE(all.at(0).at(2).toInt(), 0);
        QCOMPARE(all.at(0).at(3).toString(), QString("Publication Down"));
        QCOMPARE(got.get().size(), 3);
    }

    // What a subscription receives when it joins a publication that holds 0..7.
    void initialUpdateReadsTheWindow_data()
    {
        QTest::addColumn<int>("subIndex");
        QTest::addColumn<int>("subCount");
        QTest::addColumn<QString>("first");
        QTest::newRow("whole publication") << 0 << 0 << "1 0 [0 1 2 3 4 5 6 7] init";
        QTest::newRow("window inside") << 2 << 3 << "1 2 [2 3 4] init";
        QTest::newRow("window cut at the end") << 6 << 5 << "1 6 [6 7] init";
        QTest::newRow("count 0 from an index: to the end") << 5 << 0 << "1 5 [5 6 7] init";
        QTest::newRow("count 0 from the last element") << 7 << 0 << "1 7 [7] init";
        QTest::newRow("count 0 beyond the end") << 12 << 0 << "1 12 [] init";
        QTest::newRow("count of the largest int") << 6 << std::numeric_limits<int>::max() << "1 6 [6 7] init";
        QTest::newRow("window at the largest int")
            << std::numeric_limits<int>::max() << std::numeric_limits<int>::max()
            << QString("1 %1 [] init").arg(std::numeric_limits<int>::max());
    }
    void initialUpdateReadsTheWindow()
    {
        QFETCH(int, subIndex);
        QFETCH(int, subCount);
        QFETCH(QString, first);
        Publication* p = nullptr;
        runIn(pub, [&] {
            p = new Publication(pub, "pub.initial", UserDataProperty());
            TarnVArray v = ints({0, 1, 2, 3, 4, 5, 6, 7});
            p->Update(v, 0, "init");
        });
        Subscription s(sub, "pub.initial", subIndex, subCount);
        QSignalSpy all(&s, &SubscriberAbstract::UserAllUpdatesSignal);
        Received got(&s);
        s.Subscribe("i");
        QCOMPARE(all.count(), 1);
        const TarnVArray values = all.at(0).at(1).value<TarnVArray>();
        QCOMPARE(QString("1 %1 [%2] init").arg(all.at(0).at(2).toInt()).arg(text(values)), first);
        QCOMPARE(got.get(), QStringList({first}));
        runIn(pub, [&] { delete p; });
    }

    // A window that begins before the first element holds nothing of the publication: joining
    // it hands over no values, and is never taken for the publication going away.
    void windowBeforeTheStart_data()
    {
        QTest::addColumn<int>("subIndex");
        QTest::addColumn<int>("subCount");
        QTest::newRow("-1, to the end") << -1 << 0;
        QTest::newRow("-1, three elements") << -1 << 3;
        QTest::newRow("-2, to the end") << -2 << 0;
    }
    void windowBeforeTheStart()
    {
        QFETCH(int, subIndex);
        QFETCH(int, subCount);
        struct StatusRecorder : Subscription {
            using Subscription::Subscription;
            void UserNotificationWithName(QString, const TarnVArray& v, int i, int status, QVariant u) override
            {
                lines << QString("%1 %2 [%3] %4").arg(status).arg(i).arg(text(v)).arg(u.toString());
            }
            QStringList lines;
        };
        const QString name = QString("pub.before%1_%2").arg(-subIndex).arg(subCount);
        Publication* p = nullptr;
        runIn(pub, [&] {
            p = new Publication(pub, name, UserDataProperty("before"));
            TarnVArray v = ints({0, 1, 2});
            p->Update(v, 0, "init");
        });
        const auto removed = qScopeGuard([&] { runIn(pub, [&] { delete p; }); });
        StatusRecorder s(sub, name, subIndex, subCount);
        s.Subscribe("b");
        QCOMPARE(s.getDataProperty().description, QString("before"));
        QVERIFY2(s.lines.isEmpty(), qPrintable(s.lines.join(" | ")));
        runIn(pub, [&] {
            TarnVArray v = ints({9});
            p->Update(v, 0, "tick");
        });
        QTRY_COMPARE_WITH_TIMEOUT(s.lines, QStringList({"1 0 [9] tick"}), 30000);
    }

    // The window moved while joined, and while an update is already on its way: the update is
    // judged by the window in force when it arrives, nothing delivered before comes again, and
    // subscribing again hands over the values of the new window.
    void windowMovedWhileJoined()
    {
        Publication* p = nullptr;
        runIn(pub, [&] {
            p = new Publication(pub, "pub.moved", UserDataProperty("moved"));
            TarnVArray v = ints({0, 1, 2, 3, 4, 5, 6, 7});
            p->Update(v, 0, "init");
        });
        const auto removed = qScopeGuard([&] { runIn(pub, [&] { delete p; }); });
        std::unique_ptr<Subscription> s;
        std::unique_ptr<Received> got;
        runIn(sub, [&] {
            s.reset(new Subscription(sub, "pub.moved", 0, 2));
            got.reset(new Received(s.get()));
            s->Subscribe("t");
        });
        QCOMPARE(got->get(), QStringList({"1 0 [0 1] init"}));
        runIn(pub, [&] {
            TarnVArray v = ints({50});
            p->Update(v, 5, "outside");
        });
        runIn(sub, [] {}); // behind the update
        QCOMPARE(got->get().size(), 1);

        runIn(sub, [&] {
            // Sent while this thread is busy: it waits in the queue while the window moves.
            runIn(pub, [&] {
                TarnVArray v = ints({51});
                p->Update(v, 5, "queued");
            });
            s->setIndex(4);
            s->setCount(3);
        });
        runIn(sub, [] {});
        QCOMPARE(got->get(), QStringList({"1 0 [0 1] init", "0 5 [51] queued"}));
        runIn(pub, [&] {
            TarnVArray v = ints({10});
            p->Update(v, 0, "left behind");
            TarnVArray w = ints({60});
            p->Update(w, 6, "inside");
        });
        QTRY_COMPARE_WITH_TIMEOUT(got->get().size(), 3, 30000);
        QCOMPARE(got->get().at(2), QString("0 6 [60] inside"));

        runIn(sub, [&] { s->Subscribe("t"); });
        QCOMPARE(got->get().size(), 4);
        QCOMPARE(got->get().at(3), QString("1 4 [4 51 60] inside"));
        runIn(sub, [&] {
            got.reset();
            s.reset();
        });
    }

    void leavingPublicationReachesIndexZeroWindows()
    {
        Publication* p = nullptr;
        runIn(pub, [&] { p = new Publication(pub, "pub.down", UserDataProperty()); });
        Subscription atZero(sub, "pub.down", 0, 2);
        Subscription atFive(sub, "pub.down", 5, 2);
        Received zero(&atZero);
        Received five(&atFive);
        QSignalSpy fiveAll(&atFive, &SubscriberAbstract::UserAllUpdatesSignal);
        atZero.Subscribe("z");
        atFive.Subscribe("f");
        runIn(pub, [&] { delete p; });
        QTRY_COMPARE_WITH_TIMEOUT(zero.get().size(), 2, 30000);
        QCOMPARE(zero.get().at(1), QString("-1 0 [] Publication Down"));
        QTRY_COMPARE_WITH_TIMEOUT(fiveAll.count(), 2, 30000);
        // Only the (empty) initial update of its window reached it.
        QCOMPARE(five.get(), QStringList({"1 5 [] "}));
    }

    void rejoinsWhenThePublicationComesBack()
    {
        InitialRecorder s(sub, "pub.again");
        Received got(&s);
        QVERIFY(!sub->addSubscriptionConnection(&s)); // waits, name registered all the same
        sub->removeSubscriptionConnection(&s);
        s.Subscribe("again");
        QVERIFY(got.get().isEmpty());
        Publication* p = nullptr;
        runIn(pub, [&] { p = new Publication(pub, "pub.again", UserDataProperty("one")); });
        QTRY_COMPARE_WITH_TIMEOUT(s.descriptions, QStringList({"one"}), 30000);
        runIn(pub, [&] {
            TarnVArray v = ints({1});
            p->Update(v, 0, "x");
        });
        QTRY_COMPARE_WITH_TIMEOUT(got.get(), QStringList({"1 0 [1] x"}), 30000);
        runIn(pub, [&] { delete p; });
        QTRY_COMPARE_WITH_TIMEOUT(got.get().size(), 2, 30000);
        // Made again by another plug-in, under the same name.
        Publication* again = nullptr;
        runIn(sub, [&] {
            TarnVArray v = ints({5, 6});
            again = new Publication(sub);
            again->Publish(true, "pub.again", UserDataProperty("two"), v);
        });
        QTRY_COMPARE_WITH_TIMEOUT(s.descriptions, QStringList({"one", "two"}), 30000);
        QTRY_COMPARE_WITH_TIMEOUT(got.get().size(), 3, 30000);
        QCOMPARE(got.get().at(2), QString("1 0 [5 6] Initial Update"));
        runIn(sub, [&] { delete again; });
        QVERIFY(IsSubscriptionRegistered("pub.again"));
    }

    // The type writers convert to is that of the publication in force: one made again under the
    // same name with values of another type replaces the type seen before.
    void typeFollowsThePublicationMadeAgain_data()
    {
        QTest::addColumn<QVariant>("before");
        QTest::addColumn<QVariant>("after");
        QTest::newRow("fractions, then integers") << QVariant(1.5) << QVariant(4);
        QTest::newRow("integers, then text") << QVariant(4) << QVariant(QStringLiteral("a"));
    }
    void typeFollowsThePublicationMadeAgain()
    {
        QFETCH(QVariant, before);
        QFETCH(QVariant, after);
        Subscription s(sub, "pub.retyped");
        Received got(&s);
        s.Subscribe("t");
        Publication* p = nullptr;
        // A failed row leaves no publication behind for the next.
        const auto cleanup = qScopeGuard([&] { runIn(pub, [&] { delete p; }); });
        runIn(pub, [&] {
            p = new Publication(pub, "pub.retyped", UserDataProperty());
            TarnVArray v;
            v.append(before);
            p->Update(v, 0, "first");
        });
        QTRY_COMPARE_WITH_TIMEOUT(s.getInitialType(), before.type(), 30000);
        runIn(pub, [&] {
            delete p;
            p = nullptr;
        });
        QTRY_VERIFY_WITH_TIMEOUT(got.get().contains("-1 0 [] Publication Down"), 30000);
        runIn(pub, [&] {
            p = new Publication(pub, "pub.retyped", UserDataProperty());
            TarnVArray v;
            v.append(after);
            p->Update(v, 0, "second");
        });
        QTRY_VERIFY_WITH_TIMEOUT(got.get().last().endsWith("second"), 30000);
        QCOMPARE(s.getInitialType(), after.type());
    }


    // Writers convert what they send to the subscriber's type of the values: that is the type
    // the publication names, not the type of whatever its owner sent first.
    void declaredTypeDecidesOverTheFirstValue_data()
    {
        QTest::addColumn<int>("declared");
        QTest::addColumn<QVariant>("first");
        QTest::addColumn<bool>("joinedBefore");
        QTest::addColumn<int>("expected");
        QTest::newRow("reals begun with a whole 0, joined after")
            << int(QVariant::Double) << QVariant(0) << false << int(QVariant::Double);
        QTest::newRow("reals begun with a whole 0, joined before")
            << int(QVariant::Double) << QVariant(0) << true << int(QVariant::Double);
        QTest::newRow("integers begun with a fraction")
            << int(QVariant::Int) << QVariant(1.5) << false << int(QVariant::Int);
        QTest::newRow("no type named: the first value's")
            << int(QVariant::Invalid) << QVariant(4) << false << int(QVariant::Int);
        QTest::newRow("no type named, joined before")
            << int(QVariant::Invalid) << QVariant(QStringLiteral("a")) << true << int(QVariant::String);
    }
    void declaredTypeDecidesOverTheFirstValue()
    {
        QFETCH(int, declared);
        QFETCH(QVariant, first);
        QFETCH(bool, joinedBefore);
        QFETCH(int, expected);
        Subscription s(sub, "pub.declared");
        Received got(&s);
        Publication* p = nullptr;
        const auto cleanup = qScopeGuard([&] { runIn(pub, [&] { delete p; }); });
        if (joinedBefore)
            s.Subscribe("t");
        runIn(pub, [&] {
            p = new Publication(pub, "pub.declared", UserDataProperty("d", 1, 1, QVariant::Type(declared)));
            TarnVArray v;
            v.append(first);
            p->Update(v, 0, "first");
        });
        if (!joinedBefore)
            s.Subscribe("t");
        QTRY_VERIFY_WITH_TIMEOUT(!got.get().isEmpty() && got.get().last().endsWith("first"), 30000);
        QCOMPARE(int(s.getInitialType()), expected);
    }

    void staticSubscriptionArmsOncePerJoining()
    {
        Publication* p = nullptr;
        runIn(pub, [&] {
            p = new Publication(pub, "pub.static", UserDataProperty());
            TarnVArray v = ints({0, 1, 2, 3, 4, 5, 6, 7});
            p->Update(v, 0, "init");
        });
        StaticSubscription s(sub, "pub.static", 0, 0);
        QSignalSpy armed(&s, &StaticSubscription::Signal_ArmedWithData);
        QSignalSpy updates(&s, &SubscriberAbstract::UserUpdateSignal);
        QList<int> order;
        connect(&s, &StaticSubscription::Signal_ArmedWithData, this, [&] { order << s.size(); });
        s.Subscribe("static");
        QCOMPARE(armed.count(), 1);
        QCOMPARE(order, QList<int>({8}));
        QCOMPARE(updates.count(), 1);
        runIn(pub, [&] {
            TarnVArray v = ints({20, 21});
            p->Update(v, 20, "far");
        });
        QTRY_COMPARE_WITH_TIMEOUT(s.size(), 22, 30000);
        QCOMPARE(armed.count(), 1);
        TarnVArray kept;
        s.readAll(kept);
        QVERIFY(!kept.at(10).isValid());
        QCOMPARE(kept.at(21).toInt(), 21);
        runIn(pub, [&] { delete p; });
        QTRY_COMPARE_WITH_TIMEOUT(updates.count(), 3, 30000);
        QCOMPARE(s.size(), 22);
        runIn(pub, [&] {
            p = new Publication(pub, "pub.static", UserDataProperty());
            TarnVArray v = ints({9});
            p->Update(v, 0, "back");
        });
        QTRY_COMPARE_WITH_TIMEOUT(armed.count(), 2, 30000);
        s.readAll(kept);
        QCOMPARE(kept.at(0).toInt(), 9);
        QCOMPARE(kept.at(21).toInt(), 21);
        runIn(pub, [&] { delete p; });
    }

    // A story over a publisher's life: its values at the edges of a real (NaN, infinities, the
    // largest and smallest) kept by two static subscriptions, one read from a plug-in's thread
    // and one from this thread, while another plug-in comes and goes; then the publisher is
    // unloaded and loaded again holding fewer values of another type. Each subscription is armed
    // once per joining, never by the bystander; what was kept stays readable while the publisher
    // is away, NaN as NaN; the new values arrive in their own type at their indexes.
    void staticSubscriptionsOverAPublisherReloadedWithAnotherType()
    {
        constexpr double kMax = std::numeric_limits<double>::max();
        constexpr double kTiny = std::numeric_limits<double>::denorm_min();
        Publication* published = nullptr;
        const auto load = [&published](const UserDataProperty& property, const TarnVArray& first) {
            auto* plugin = new RecordingPlugin;
            plugin->SetLocalPluginFileName("/p/tarnedge.so");
            plugin->onLoad = [&published, property, first](RecordingPlugin* self) {
                published = new Publication(self, "edge.values", property);
                TarnVArray v = first;
                published->Update(v, 0, "load");
            };
            plugin->onUnload = [&published](RecordingPlugin*) {
                delete published;
                published = nullptr;
            };
            const PLUGINID id = RegisterPlugin(plugin, "edge", "");
            return std::make_pair(plugin, id);
        };
        const auto reals = [](std::initializer_list<double> xs) {
            TarnVArray v;
            for (double x : xs)
                v.append(QVariant(x));
            return v;
        };

        auto publisher = load(UserDataProperty("reals", 4, 1, QVariant::Double),
                              reals({qQNaN(), qInf(), -kMax, kTiny}));
        QTRY_VERIFY_WITH_TIMEOUT(publisher.first->hasLoaded(), 30000);
        runIn(publisher.first, [] {}); // behind the whole of Load

        std::unique_ptr<StaticSubscription> inPlugin;
        QAtomicInt armedInPlugin = 0;
        runIn(sub, [&] {
            inPlugin.reset(new StaticSubscription(sub, "edge.values", 1, 2));
            connect(inPlugin.get(), &StaticSubscription::Signal_ArmedWithData, inPlugin.get(),
                    [&] { armedInPlugin.ref(); });
            inPlugin->Subscribe("window");
        });
        const auto dropInPlugin = qScopeGuard([&] { runIn(sub, [&] { inPlugin.reset(); }); });
        StaticSubscription here(sub, "edge.values", 0, 0);
        QSignalSpy armedHere(&here, &StaticSubscription::Signal_ArmedWithData);
        here.Subscribe("other window");
        QCOMPARE(int(armedInPlugin), 1);
        QCOMPARE(armedHere.count(), 1);

        TarnVArray kept;
        inPlugin->readAll(kept);
        QCOMPARE(kept.size(), 3); // the window's range at its indexes
        QVERIFY(!kept.at(0).isValid());
        QCOMPARE(kept.at(1).toDouble(), qInf());
        QCOMPARE(kept.at(2).toDouble(), -kMax);
        here.readAll(kept);
        QCOMPARE(kept.size(), 4);
        QVERIFY(std::isnan(kept.at(0).toDouble()));
        QCOMPARE(kept.at(3).toDouble(), kTiny);

        // Updates outside the window are kept all the same.
        runIn(publisher.first, [&] {
            TarnVArray v = reals({-qInf()});
            published->Update(v, 3, "edge");
            v = reals({kMax});
            published->Update(v, 0, "edge");
        });
        const auto keptAt = [](StaticSubscription& s, int i) {
            TarnVArray v;
            s.readAll(v);
            return v.value(i);
        };
        QTRY_COMPARE_WITH_TIMEOUT(keptAt(*inPlugin, 0).toDouble(), kMax, 30000);
        QTRY_COMPARE_WITH_TIMEOUT(keptAt(here, 0).toDouble(), kMax, 30000);
        QCOMPARE(keptAt(*inPlugin, 3).toDouble(), -qInf());
        QCOMPARE(keptAt(here, 3).toDouble(), -qInf());

        // Another plug-in comes and goes: nothing joins again.
        auto* bystander = new RecordingPlugin;
        bystander->SetLocalPluginFileName("/p/tarnbystander.so");
        const PLUGINID bystanderId = RegisterPlugin(bystander, "bystander", "");
        QTRY_VERIFY_WITH_TIMEOUT(bystander->hasLoaded(), 30000);
        UnLoadPlugin(bystanderId);
        delete bystander;

        QSignalSpy updatesHere(&here, &SubscriberAbstract::UserUpdateWithNameSignal);
        UnLoadPlugin(publisher.second);
        delete publisher.first;
        QTRY_VERIFY_WITH_TIMEOUT(!updatesHere.isEmpty() && updatesHere.last().at(3).toInt() == -1, 30000);
        // Away: the values kept stay readable as they were.
        here.readAll(kept);
        QCOMPARE(kept.size(), 4);
        QCOMPARE(kept.at(0).toDouble(), kMax);
        QCOMPARE(kept.at(1).toDouble(), qInf());
        QCOMPARE(kept.at(2).toDouble(), -kMax);
        QCOMPARE(kept.at(3).toDouble(), -qInf());
        QCOMPARE(int(armedInPlugin), 1);
        QCOMPARE(armedHere.count(), 1);

        // Back with two whole numbers at the edges of an int.
        TarnVArray whole;
        whole.append(QVariant(std::numeric_limits<int>::min()));
        whole.append(QVariant(std::numeric_limits<int>::max()));
        publisher = load(UserDataProperty("ints", 2, 1, QVariant::Int), whole);
        QTRY_COMPARE_WITH_TIMEOUT(int(armedInPlugin), 2, 30000);
        QTRY_COMPARE_WITH_TIMEOUT(armedHere.count(), 2, 30000);
        QCOMPARE(here.getInitialType(), QVariant::Int);
        here.readAll(kept);
        QCOMPARE(kept.at(0), QVariant(std::numeric_limits<int>::min()));
        QCOMPARE(kept.at(1), QVariant(std::numeric_limits<int>::max()));
        // The store only grows: past the new publication's values the former ones stay.
        QCOMPARE(kept.size(), 4);
        QCOMPARE(kept.at(2).toDouble(), -kMax);
        inPlugin->readAll(kept);
        QCOMPARE(kept.at(0), QVariant(std::numeric_limits<int>::min())); // the first update is whole
        QCOMPARE(kept.at(1), QVariant(std::numeric_limits<int>::max()));
        QCOMPARE(int(armedInPlugin), 2);
        QCOMPARE(armedHere.count(), 2);
        UnLoadPlugin(publisher.second);
        delete publisher.first;
    }

    // A publication that goes away before it sent any values has not armed its static
    // subscriptions: "Publication Down" carries no values, so nothing arrived.
    void staticSubscriptionNotArmedByAPublicationGoingAway_data()
    {
        QTest::addColumn<bool>("valuesSent");
        QTest::addColumn<int>("armedCount");
        QTest::newRow("gone without values") << false << 0;
        QTest::newRow("gone after values") << true << 1;
    }
    void staticSubscriptionNotArmedByAPublicationGoingAway()
    {
        QFETCH(bool, valuesSent);
        QFETCH(int, armedCount);
        StaticSubscription s(sub, "pub.gone", 0, 0);
        QSignalSpy armed(&s, &StaticSubscription::Signal_ArmedWithData);
        QSignalSpy all(&s, &SubscriberAbstract::UserAllUpdatesSignal);
        // Waiting for its publication, which appears later.
        s.Subscribe("gone");
        Publication* p = nullptr;
        runIn(pub, [&] {
            p = new Publication(pub, "pub.gone", UserDataProperty("g", 1, 1, QVariant::Int));
            if (valuesSent) {
                TarnVArray v = ints({4});
                p->Update(v, 0, "first");
            }
        });
        runIn(pub, [&] { delete p; });
        // The last thing the subscription hears is the notice of the publication going away.
        QTRY_VERIFY_WITH_TIMEOUT(!all.isEmpty() && all.last().at(3).toString() == "Publication Down", 30000);
        QCOMPARE(armed.count(), armedCount);
    }

    // Joined to a publication that holds no values yet (made, or half way through being
    // published): nothing has arrived until its first values come, and then they are there.
    void staticSubscriptionArmedByTheFirstValuesNotByAnEmptyJoining()
    {
        Publication* p = nullptr;
        runIn(pub, [&] { p = new Publication(pub, "pub.early", UserDataProperty("e", 1, 1, QVariant::Double)); });
        StaticSubscription s(sub, "pub.early", 0, 0);
        QSignalSpy armed(&s, &StaticSubscription::Signal_ArmedWithData);
        QSignalSpy updates(&s, &SubscriberAbstract::UserUpdateSignal);
        QList<double> seen;
        connect(&s, &StaticSubscription::Signal_ArmedWithData, this, [&] {
            TarnVArray kept;
            s.readAll(kept);
            seen << kept.value(0, QVariant(-1.0)).toDouble();
        });
        // Joining hands over what the publication holds, here nothing.
        s.Subscribe("early");
        QCOMPARE(armed.count(), 0);
        runIn(pub, [&] {
            TarnVArray v;
            v << 1.5;
            p->Update(v, 0, "first");
        });
        QTRY_COMPARE_WITH_TIMEOUT(armed.count(), 1, 30000);
        QCOMPARE(seen, QList<double>({1.5}));
        runIn(pub, [&] { delete p; });
    }

    // A publication that has no values yet may still send an update: published with an empty
    // array (no zones yet), emptied and joined again, or updated with nothing. No value has
    // arrived by any of these; the owner is told once its first values are there, and reads them.
    void staticSubscriptionArmedOnlyByValues_data()
    {
        QTest::addColumn<QString>("story");
        QTest::newRow("published with no values") << "publish empty";
        QTest::newRow("emptied, then joined") << "cleared";
        QTest::newRow("updated with nothing") << "empty update";
    }
    void staticSubscriptionArmedOnlyByValues()
    {
        QFETCH(QString, story);
        const UserDataProperty described("v", 1, 1, QVariant::Double);
        Publication* p = nullptr;
        runIn(pub, [&] {
            if (story == "publish empty") {
                p = new Publication(pub);
            } else {
                p = new Publication(pub, "pub.novalues", described);
                if (story == "cleared") {
                    TarnVArray v;
                    v << 1.25;
                    p->Update(v, 0, "before");
                    p->Clear();
                }
            }
        });
        // Gone at the end of the row also when a check fails, so the next row finds its name free.
        std::unique_ptr<Publication, std::function<void(Publication*)>> gone(
            p, [this](Publication* q) { runIn(pub, [q] { delete q; }); });
        StaticSubscription s(sub, "pub.novalues", 0, 0);
        QSignalSpy armed(&s, &StaticSubscription::Signal_ArmedWithData);
        QSignalSpy all(&s, &SubscriberAbstract::UserAllUpdatesSignal);
        QList<QVariant> seen;
        connect(&s, &StaticSubscription::Signal_ArmedWithData, this, [&] {
            TarnVArray kept;
            s.readAll(kept);
            seen << kept.value(0);
        });
        s.Subscribe("novalues");
        bool published = true;
        runIn(pub, [&] {
            TarnVArray none;
            if (story == "publish empty")
                published = p->Publish(true, "pub.novalues", described, none);
            else if (story == "empty update")
                p->Update(none, 0, "nothing");
        });
        QVERIFY(published);
        // Everything the publication sent so far has been posted here: hear it all.
        QCoreApplication::processEvents();
        QVERIFY(!all.isEmpty());
        QCOMPARE(armed.count(), 0);
        runIn(pub, [&] {
            TarnVArray v;
            v << 2.5;
            p->Update(v, 0, "first");
        });
        QTRY_COMPARE_WITH_TIMEOUT(armed.count(), 1, 30000);
        QCOMPARE(seen, QList<QVariant>({QVariant(2.5)}));
    }

    // Values at a negative index: the publication refuses them, and so does every subscriber;
    // only "Publication Down" (-1 and no values) is passed on.
    void negativeIndexIsRefused_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<QList<int>>("values");
        QTest::addColumn<QStringList>("passedOn");
        QTest::newRow("values at -1") << -1 << QList<int>{77} << QStringList{};
        QTest::newRow("values at -3") << -3 << QList<int>{77, 78} << QStringList{};
        QTest::newRow("empty at -2") << -2 << QList<int>{} << QStringList{};
        QTest::newRow("publication down") << -1 << QList<int>{} << QStringList{"-1 0 [] u"};
    }
    void negativeIndexIsRefused()
    {
        QFETCH(int, index);
        QFETCH(QList<int>, values);
        QFETCH(QStringList, passedOn);
        StaticSubscription s(sub, "pub.negative", 0, 0);
        Received got(&s);
        s.NotifyUpdatePluginsSlot(1, 1, ints({1}), 0, 1, "first");
        TarnVArray v;
        for (int x : values)
            v.append(x);
        s.NotifyUpdatePluginsSlot(1, 1, v, index, v.size(), "u");
        QCOMPARE(got.get().mid(1), passedOn);
        TarnVArray kept;
        s.readAll(kept);
        QCOMPARE(kept.size(), 1);
        QCOMPARE(kept.at(0), QVariant(1));
    }

    // A publication without values yet hands out a text in their place; the subscriber's type
    // of the values comes from the description then, or from the first real values.
    void placeholderDoesNotDecideTheType_data()
    {
        QTest::addColumn<int>("described");
        QTest::addColumn<int>("beforeUpdate");
        QTest::addColumn<int>("afterUpdate");
        QTest::newRow("described Int") << int(QVariant::Int) << int(QVariant::Int) << int(QVariant::Int);
        QTest::newRow("described Bool") << int(QVariant::Bool) << int(QVariant::Bool) << int(QVariant::Bool);
        QTest::newRow("no type described")
            << int(QVariant::Invalid) << int(QVariant::Invalid) << int(QVariant::Double);
    }
    void placeholderDoesNotDecideTheType()
    {
        QFETCH(int, described);
        QFETCH(int, beforeUpdate);
        QFETCH(int, afterUpdate);
        Publication* p = nullptr;
        runIn(pub, [&] {
            p = new Publication(pub, "pub.typed", UserDataProperty("t", 1, 1, QVariant::Type(described)));
        });
        StaticSubscription s(sub, "pub.typed", 0, 0);
        s.Subscribe("typed");
        TarnVArray kept;
        s.readAll(kept);
        QVERIFY(Publication::IsPlaceholder(kept));
        QCOMPARE(int(s.getInitialType()), beforeUpdate);
        // What a text client does with "42": converted to the type the subscriber knows.
        QVariant written(QStringLiteral("42"));
        if (s.getInitialType() != QVariant::Invalid)
            written.convert(int(s.getInitialType()));
        if (described == QVariant::Int) {
            s.RequestUpdate(written, 0);
            QTRY_COMPARE_WITH_TIMEOUT(
                s.size() == 1 && s.readAll(kept) == 1 && !Publication::IsPlaceholder(kept), true, 30000);
            QCOMPARE(kept.at(0).userType(), int(QMetaType::Int));
            QCOMPARE(kept.at(0).toInt(), 42);
            QVariant held;
            p->RequestData(held, 0);
            QCOMPARE(held.userType(), int(QMetaType::Int));
        } else {
            runIn(pub, [&] {
                TarnVArray v;
                v.append(1.5);
                p->Update(v, 0, "first");
            });
            QTRY_COMPARE_WITH_TIMEOUT(int(s.getInitialType()), afterUpdate, 30000);
        }
        QCOMPARE(int(s.getInitialType()), afterUpdate);
        runIn(pub, [&] { delete p; });
    }

    // A first update that leaves element 0 alone must not leave the placeholder text among the
    // values: not in the publication, not in what a subscriber keeps, not for a later joiner.
    void firstUpdateBesideThePlaceholder_data()
    {
        QTest::addColumn<int>("described");
        QTest::addColumn<int>("index");
        QTest::addColumn<int>("elementZero");
        QTest::newRow("described Int, at 1") << int(QVariant::Int) << 1 << int(QMetaType::Int);
        QTest::newRow("described Double, at 3") << int(QVariant::Double) << 3 << int(QMetaType::Double);
        QTest::newRow("no type described, at 1")
            << int(QVariant::Invalid) << 1 << int(QMetaType::UnknownType);
    }
    void firstUpdateBesideThePlaceholder()
    {
        QFETCH(int, described);
        QFETCH(int, index);
        QFETCH(int, elementZero);
        Publication* p = nullptr;
        runIn(pub, [&] {
            p = new Publication(pub, "pub.beside", UserDataProperty("t", 2, 1, QVariant::Type(described)));
        });
        // A failed comparison leaves early; the next row needs the name free.
        auto gone = qScopeGuard([&] { runIn(pub, [&] { delete p; }); });
        StaticSubscription early(sub, "pub.beside", 0, 0);
        early.Subscribe("early");
        TarnVArray kept;
        early.readAll(kept);
        QVERIFY(Publication::IsPlaceholder(kept));
        int stored = 0;
        runIn(pub, [&] {
            TarnVArray v;
            v.append(5);
            stored = p->Update(v, index, "first");
        });
        QCOMPARE(stored, 1);
        QTRY_COMPARE_WITH_TIMEOUT(early.size(), index + 1, 30000);
        StaticSubscription late(sub, "pub.beside", 0, 0);
        late.Subscribe("late");
        TarnVArray held, lateKept;
        p->RequestData(held, 0, 0);
        early.readAll(kept);
        late.readAll(lateKept);
        for (const TarnVArray& got : {held, kept, lateKept}) {
            QCOMPARE(got.size(), index + 1);
            // QVariant("0") == QVariant(0) in Qt 5: the type is what tells the text apart.
            QCOMPARE(got.at(0).userType(), elementZero);
            QCOMPARE(got.at(index).toInt(), 5);
        }
    }

    // A plug-in that reads its own publication through a static subscription: subscribed before
    // the publication exists, joined when it appears, all in the plug-in's one thread. What it
    // asks for through the subscription passes the publication once and comes back into the store.
    void staticSubscriptionOfItsOwnersPublication_data()
    {
        QTest::addColumn<bool>("publicationFirst");
        QTest::newRow("subscribed before the publication appears") << false;
        QTest::newRow("subscribed to the publication in place") << true;
    }
    void staticSubscriptionOfItsOwnersPublication()
    {
        QFETCH(bool, publicationFirst);
        Publication* p = nullptr;
        StaticSubscription* s = nullptr;
        QAtomicInt armed = 0;
        QAtomicInt updates = 0;
        runIn(pub, [&] {
            auto publish = [&] {
                p = new Publication(pub, "pub.own", UserDataProperty("o", 3, 1, QVariant::Int));
                TarnVArray v = ints({1, 2, 3});
                p->Update(v, 0, "first");
            };
            if (publicationFirst)
                publish();
            s = new StaticSubscription(pub, "pub.own", 0, 0);
            connect(s, &StaticSubscription::Signal_ArmedWithData, s, [&] { armed.ref(); }, Qt::DirectConnection);
            connect(s, &SubscriberAbstract::UserUpdateSignal, s, [&] { updates.ref(); }, Qt::DirectConnection);
            s->Subscribe("own");
            if (!publicationFirst)
                publish();
            s->RequestUpdate(QVariant(kAsked), 1);
        });
        auto gone = qScopeGuard([&] { runIn(pub, [&] { delete s; delete p; }); });
        TarnVArray kept;
        QTRY_VERIFY_WITH_TIMEOUT(s->readAll(kept) == 3 && kept.at(1).toInt() == kAsked, 30000);
        // Values, then the request: two updates, and nothing asked again.
        QTRY_COMPARE_WITH_TIMEOUT(updates.loadAcquire(), 2, 30000);
        runIn(pub, [] {});
        QCOMPARE(updates.loadAcquire(), 2);
        QCOMPARE(armed.loadAcquire(), 1);
        QCOMPARE(kept.at(0).toInt(), 1);
        QCOMPARE(kept.at(2).toInt(), 3);
        TarnVArray held;
        p->RequestData(held, 0, 0);
        QCOMPARE(held.at(1).toInt(), kAsked);
    }

    void staticSubscriptionWindowDecidesTheInitialValues()
    {
        Publication* p = nullptr;
        runIn(pub, [&] {
            p = new Publication(pub, "pub.window", UserDataProperty());
            TarnVArray v = ints({0, 1, 2, 3, 4, 5, 6, 7});
            p->Update(v, 0, "init");
        });
        StaticSubscription s(sub, "pub.window", 3, 2);
        s.Subscribe("w");
        TarnVArray kept;
        s.readAll(kept);
        QCOMPARE(kept.size(), 5);
        QVERIFY(!kept.at(0).isValid());
        QCOMPARE(kept.at(4).toInt(), 4);
        runIn(pub, [&] { delete p; });
    }

    // The owner moves its window while joined and subscribes again: the values of the new
    // window arrive at once, those kept from the former window stay, and the joining is told.
    void staticSubscriptionWindowMovedWhileJoined()
    {
        Publication* p = nullptr;
        runIn(pub, [&] {
            p = new Publication(pub, "pub.moved", UserDataProperty());
            TarnVArray v = ints({0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11});
            p->Update(v, 0, "init");
        });
        const auto cleanup = qScopeGuard([&] { runIn(pub, [&] { delete p; }); });
        StaticSubscription s(sub, "pub.moved", 3, 2);
        QSignalSpy armed(&s, &StaticSubscription::Signal_ArmedWithData);
        s.Subscribe("w");
        QCOMPARE(armed.count(), 1);
        s.setIndex(9);
        s.setCount(2);
        s.Subscribe("w");
        QTRY_COMPARE_WITH_TIMEOUT(s.size(), 11, 30000);
        TarnVArray kept;
        s.readAll(kept);
        QCOMPARE(text(kept), QString("   3 4     9 10"));
        QCOMPARE(armed.count(), 2);
    }

    // The publication goes and is made again with fewer values than the subscriber's window
    // reaches: the new joining arms the static subscription again and brings none of the new
    // values, and the values kept from the former publication stay where they were.
    void staticSubscriptionWindowBeyondAPublicationMadeAgainSmaller()
    {
        Publication* p = nullptr;
        runIn(pub, [&] {
            p = new Publication(pub, "pub.shrunk", UserDataProperty());
            TarnVArray v = ints({0, 1, 2, 3, 4, 5, 6, 7});
            p->Update(v, 0, "init");
        });
        StaticSubscription s(sub, "pub.shrunk", 3, 2);
        QSignalSpy armed(&s, &StaticSubscription::Signal_ArmedWithData);
        s.Subscribe("w");
        QCOMPARE(armed.count(), 1);
        runIn(pub, [&] { delete p; });
        runIn(pub, [&] {
            TarnVArray v = ints({10, 11});
            p = new Publication(pub);
            p->Publish(true, "pub.shrunk", UserDataProperty(), v);
        });
        QTRY_COMPARE_WITH_TIMEOUT(armed.count(), 2, 30000);
        TarnVArray kept;
        s.readAll(kept);
        QCOMPARE(kept.size(), 5);
        QCOMPARE(kept.at(3).toInt(), 3);
        QCOMPARE(kept.at(4).toInt(), 4);
        // A later update of the new publication is kept at its index as it comes.
        runIn(pub, [&] {
            TarnVArray v = ints({21});
            p->Update(v, 1, "later");
        });
        QTRY_VERIFY_WITH_TIMEOUT((s.readAll(kept), kept.value(1).toInt() == 21), 30000);
        QCOMPARE(kept.size(), 5);
        runIn(pub, [&] { delete p; });
    }

    // Read by a thread of its own (a window) while its publication streams whole-array updates,
    // goes away and comes back: every copy the reader takes holds the values of one update, never
    // a mix of two; while the publication is away the last values it sent stay readable; it is
    // armed once for each joining.
    void staticSubscriptionReadWhileItsPublicationStreamsGoesAndComesBack()
    {
        constexpr int kWidth = 64;
        constexpr int kRounds = 150;
        constexpr int kBack = 1000;
        const UserDataProperty described("s", kWidth, 1, QVariant::Int);
        const auto filled = [](int k) {
            TarnVArray v;
            for (int i = 0; i < kWidth; ++i)
                v.append(k);
            return v;
        };
        const auto stream = [&](Publication* to, int from) {
            for (int k = from; k < from + kRounds; ++k)
                runIn(pub, [&] {
                    TarnVArray v = filled(k);
                    to->Update(v, 0, "stream");
                });
        };
        Publication* p = nullptr;
        runIn(pub, [&] {
            p = new Publication(pub);
            TarnVArray v = filled(0);
            p->Publish(true, "pub.streamed", described, v);
        });
        std::unique_ptr<StaticSubscription> s;
        QAtomicInt armed = 0;
        runIn(sub, [&] {
            s.reset(new StaticSubscription(sub, "pub.streamed", 0, 0));
            connect(s.get(), &StaticSubscription::Signal_ArmedWithData, s.get(), [&] { armed.ref(); });
            s->Subscribe("streamed");
        });
        const auto cleanup = qScopeGuard([&] {
            runIn(sub, [&] { s.reset(); });
            runIn(pub, [&] { delete p; });
        });
        QCOMPARE(int(armed), 1);
        const auto lastKept = [&] {
            TarnVArray kept;
            s->readAll(kept);
            return kept.size() == kWidth ? kept.at(kWidth - 1).toInt() : -1;
        };

        std::atomic<bool> stop{false};
        std::atomic<int> reads{0};
        QMutex mixedLock;
        QStringList mixed;
        std::thread reader([&] {
            TarnVArray kept;
            while (!stop) {
                s->readAll(kept);
                ++reads;
                if (std::any_of(kept.cbegin(), kept.cend(), [&](const QVariant& x) { return x != kept.at(0); })) {
                    QMutexLocker locker(&mixedLock);
                    mixed << text(kept);
                }
            }
        });
        const auto joinReader = qScopeGuard([&] {
            stop = true;
            reader.join();
        });

        stream(p, 1);
        runIn(pub, [&] {
            delete p;
            p = nullptr;
        });
        QTRY_COMPARE_WITH_TIMEOUT(lastKept(), kRounds, 30000);
        QCOMPARE(s->size(), kWidth);
        QCOMPARE(int(armed), 1);

        runIn(pub, [&] {
            p = new Publication(pub);
            TarnVArray v = filled(kBack);
            p->Publish(true, "pub.streamed", described, v);
        });
        QTRY_COMPARE_WITH_TIMEOUT(int(armed), 2, 30000);
        stream(p, kBack + 1);
        QTRY_COMPARE_WITH_TIMEOUT(lastKept(), kBack + kRounds, 30000);
        QTRY_VERIFY_WITH_TIMEOUT(reads > 0, 30000);
        stop = true;
        QCOMPARE(int(armed), 2);
        QMutexLocker locker(&mixedLock);
        QVERIFY2(mixed.isEmpty(), qPrintable(mixed.value(0)));
    }

    // A subscription joined in its plug-in's thread asks for a change at once; the publication
    // decides in its own thread and the update comes back. Joined either way: by subscribing to
    // a publication that exists, or by the publication appearing (joined in the publisher's
    // thread; the subscriber asks once it was told). Many rounds, since a lost connection or
    // update would show only now and then; every round must arrive.
    void requestRightAfterJoiningArrives_data()
    {
        QTest::addColumn<bool>("publicationFirst");
        QTest::newRow("subscribing to an existing publication") << true;
        QTest::newRow("publication appearing") << false;
    }
    void requestRightAfterJoiningArrives()
    {
        QFETCH(bool, publicationFirst);
        constexpr int rounds = 200;
        constexpr int last = AskingSubscription::kAt;
        for (int round = 0; round < rounds; ++round) {
            const QString name = QString("pub.ask%1.%2").arg(publicationFirst).arg(round);
            Publication* p = nullptr;
            auto publish = [&] {
                runIn(pub,
                      [&] { p = new Publication(pub, name, UserDataProperty("ask", 1, 1, QVariant::Int)); });
            };
            if (publicationFirst)
                publish();
            AskingSubscription* s = nullptr;
            runIn(sub, [&] {
                s = new AskingSubscription(sub, name, 0, 0);
                s->Subscribe("asker");
            });
            if (!publicationFirst)
                publish();
            QElapsedTimer clock;
            clock.start();
            auto arrived = [&] {
                TarnVArray v;
                runIn(sub, [&] { s->read(last, 1, v); });
                return v.value(0).toInt() == kAsked;
            };
            while (!arrived() && clock.elapsed() < 10000)
                QTest::qWait(5);
            QVERIFY2(arrived(), qPrintable(QString("round %1 never saw its update").arg(round)));
            runIn(sub, [&] { delete s; });
            runIn(pub, [&] { delete p; });
        }
    }

    // A subscriber may call into the name service while it is handed the publication's
    // description and values on joining, as it may at any other time: read the publication by
    // the identifiers it was told, publish or withdraw publications of its own, or ask the
    // publisher what it holds. None of it may stop the subscribing thread, which would hold
    // every plug-in's directory with it.
    void handoverMayCallTheNameService_data()
    {
        QTest::addColumn<QString>("step");
        QTest::newRow("reads by its identifiers") << "read";
        QTest::newRow("publishes") << "publish";
        QTest::newRow("withdraws") << "withdraw";
        QTest::newRow("asks the publisher") << "ask";
        // Beside its publication: the change it asks for is made at once, and what it is
        // handed over must not take it back.
        QTest::newRow("asks for a change") << "change";
    }
    void handoverMayCallTheNameService()
    {
        QFETCH(QString, step);
        const QString name = "pub.handover." + step;
        Publication* p = nullptr;
        runIn(pub, [&] {
            p = new Publication(pub, name, UserDataProperty("handed over", 1, 1, QVariant::Int));
            TarnVArray first = ints({7});
            p->Update(first, 0, "first");
        });
        HandoverWorker* s = nullptr;
        Publication* own = nullptr;
        QAtomicInt done = 0;
        QString result;
        RecordingPlugin* owner = step == "change" ? pub : sub;
        runIn(owner, [&] {
            if (step == "withdraw")
                own = new Publication(sub, name + ".own", UserDataProperty());
            s = new HandoverWorker(owner, name);
            s->onInitial = [&](PLUGINID publisher, TARNID entry) {
                if (step == "read") {
                    TarnVArray v;
                    result = sub->RequestData(v, publisher, entry, 0, 1) ? text(v) : "not found";
                } else if (step == "publish") {
                    own = new Publication(sub, name + ".own", UserDataProperty());
                    result = QString::number(sub->isPublishedAnywhere(name + ".own"));
                } else if (step == "withdraw") {
                    delete own;
                    own = nullptr;
                    result = QString::number(sub->isPublishedAnywhere(name + ".own"));
                } else if (step == "ask") {
                    result = QString::number(pub->NbrPublications() > 0);
                } else {
                    TarnVArray v = ints({9});
                    s->RequestUpdate(v, 0);
                }
            };
        });
        // Subscribed from the subscriber's thread without waiting on it: a thread that stops
        // must fail this test, not hang it.
        QMetaObject::invokeMethod(owner, [&] {
            s->Subscribe("handover");
            if (step == "change") {
                TarnVArray v;
                s->read(0, 1, v);
                result = text(v);
            }
            done = 1;
        });
        QTRY_VERIFY_WITH_TIMEOUT(done.loadAcquire() == 1, 30000);
        const QMap<QString, QString> expected{{"read", "7"}, {"publish", "1"}, {"withdraw", "0"}, {"ask", "1"}, {"change", "9"}};
        QCOMPARE(result, expected.value(step));
        TarnVArray v;
        runIn(pub, [&] {
            TarnVArray second = ints({8});
            p->Update(second, 0, "second");
        });
        QTRY_VERIFY_WITH_TIMEOUT(s->read(0, 1, v) == 1 && v.at(0).toInt() == 8, 30000);
        runIn(owner, [&] { delete s; });
        runIn(sub, [&] { delete own; });
        runIn(pub, [&] { delete p; });
    }

    // A subscriber beside its publication that answers the values handed over on joining with a
    // change (a setting found out of range and put back in it): the change follows the hand-over
    // as it follows any update it answers, so the last values its listeners see are those in force.
    void changeAskedForWhileHandedTheValues()
    {
        struct Correcting : Subscription {
            using Subscription::Subscription;
            void UserNotification(PLUGINID, TARNID, const TarnVArray& v, int i, QVariant) override
            {
                if (v.value(0).toInt() > 10) {
                    TarnVArray inRange = ints({10});
                    RequestUpdate(inRange, i);
                }
            }
        };
        Publication* p = nullptr;
        std::unique_ptr<Correcting> s;
        std::unique_ptr<Received> got;
        runIn(pub, [&] {
            p = new Publication(pub, "pub.corrected", UserDataProperty("limit", 1, 1, QVariant::Int));
            TarnVArray v = ints({50});
            p->Update(v, 0, "first");
            s.reset(new Correcting(pub, "pub.corrected"));
            got.reset(new Received(s.get()));
            s->Subscribe("limit");
        });
        QCOMPARE(got->get(), QStringList({"1 0 [50] first", "0 0 [10] limit"}));
        QVariant held;
        runIn(pub, [&] {
            p->RequestData(held, 0);
            got.reset();
            s.reset();
            delete p;
        });
        QCOMPARE(held.toInt(), 10);
    }

    // A name stays registered while any subscription holds it, and goes with the last one.
    void aNameIsRegisteredWhileSubscribed()
    {
        const int before = GetLocalTarnSubscriptionNames().size();
        auto* first = new Subscription(sub, "held.name");
        auto* second = new Subscription(sub, "held.name");
        first->Subscribe("a");
        second->Subscribe("b");
        first->Subscribe("a"); // subscribing again holds no second registration
        QCOMPARE(GetLocalTarnSubscriptionNames().size(), before + 1);
        delete second;
        QVERIFY(IsSubscriptionRegistered("held.name"));
        // Renamed and subscribed again, it hands its former name back.
        first->Rename("held.other");
        first->Subscribe("a");
        QVERIFY(!IsSubscriptionRegistered("held.name"));
        QVERIFY(IsSubscriptionRegistered("held.other"));
        delete first;
        QVERIFY(!IsSubscriptionRegistered("held.other"));
        QCOMPARE(GetLocalTarnSubscriptionNames().size(), before);
        // Never subscribed: nothing to hand back.
        delete new Subscription(sub, "held.never");
        QCOMPARE(GetLocalTarnSubscriptionNames().size(), before);
    }

    // A registration belongs to the registry it was made in: after the registry is shut down
    // and started again, a subscription of the earlier one that goes does not take the name
    // from a subscription registered in the new one.
    void registrationOutlivingARestartOfTheRegistry()
    {
        auto* earlier = new Subscription(sub, "restart.name");
        earlier->Subscribe("a");
        ShutDown();
        StartUp(this);
        Subscription later(sub, "restart.name");
        later.Subscribe("a");
        delete earlier;
        QVERIFY(IsSubscriptionRegistered("restart.name"));
        QCOMPARE(GetLocalTarnSubscriptionNames().count(QStringLiteral("restart.name")), 1);
    }

    // The daemon shuts the registry down while plug-in threads still subscribe and let go, and
    // a listener turns its hearing of names on and off meanwhile. Nothing waits for good, and
    // a registration made in a registry that went is not handed back to the one in force, where
    // it would take the name from the subscription that holds it there.
    void registryRestartedWhileThreadsSubscribe()
    {
        constexpr int kWorkers = 3;
        constexpr int kRestarts = 100;
        const QString held = QStringLiteral("restarts.held");
        const QString other = QStringLiteral("restarts.other");
        std::atomic<bool> stop{false};
        std::atomic<int> restarts{0};
        // The restart each worker has let go of its former subscription in and subscribed again.
        std::atomic<int> caughtUp[kWorkers] = {};
        std::vector<std::thread> threads;
        for (int w = 0; w < kWorkers; ++w) {
            threads.emplace_back([&, w] {
                for (int i = 0; !stop; ++i) {
                    const int seen = restarts;
                    {
                        Subscription s(sub, (i + w) % 2 ? held : other);
                        s.Subscribe("a");
                        if (i % 3 == 0) {
                            s.Rename((i + w) % 2 ? other : held);
                            s.Subscribe("b");
                        }
                        caughtUp[w] = seen;
                        // Let go once the registry it was registered in has gone.
                        while (!stop && restarts == seen)
                            std::this_thread::yield();
                    }
                }
            });
        }
        // Others meanwhile, at any moment of a restart.
        threads.emplace_back([&] {
            for (int i = 0; !stop; ++i) {
                Subscription s(sub, QStringLiteral("restarts.free"));
                s.Subscribe("f");
                IsSubscriptionRegistered(held);
                GetLocalTarnSubscriptionNames();
            }
        });
        threads.emplace_back([&] {
            for (int i = 0; !stop; ++i)
                pub->EnableUserNewSubscription(i % 2 == 0);
            pub->EnableUserNewSubscription(false);
        });
        auto joinAll = [&] {
            stop = true;
            for (std::thread& t : threads)
                t.join();
            threads.clear();
        };
        auto cleanup = qScopeGuard(joinAll);

        auto allCaughtUp = [&](int restart) {
            for (const auto& c : caughtUp) {
                if (c < restart)
                    return false;
            }
            return true;
        };
        std::unique_ptr<Subscription> holder;
        QDeadlineTimer deadline(30000);
        for (int r = 1; r <= kRestarts; ++r) {
            holder.reset();
            ShutDown();
            StartUp(this);
            holder = std::make_unique<Subscription>(sub, held);
            holder->Subscribe("h");
            restarts = r;
            while (!allCaughtUp(r) && !deadline.hasExpired())
                std::this_thread::yield();
            QVERIFY2(allCaughtUp(r), "a subscribing thread did not get on in time");
            QVERIFY2(IsSubscriptionRegistered(held), qPrintable(QStringLiteral("restart %1").arg(r)));
        }
        joinAll();

        QVERIFY(IsSubscriptionRegistered(held));
        QStringList left;
        for (const QString& name : GetLocalTarnSubscriptionNames()) {
            if (name.startsWith(QLatin1String("restarts.")))
                left.append(name);
        }
        QCOMPARE(left, QStringList{held});
        holder.reset();
        QVERIFY(!IsSubscriptionRegistered(held));
    }

    // A listener that runs directly on a name registered by subscribing may shut the registry
    // down or start another one; subscribing then returns, and the registry in force is the
    // one the listener left.
    void listenerRestartsTheRegistryOnANewName_data()
    {
        QTest::addColumn<bool>("startAgain");
        QTest::newRow("shut down") << false;
        QTest::newRow("shut down and started again") << true;
    }
    void listenerRestartsTheRegistryOnANewName()
    {
        QFETCH(bool, startAgain);
        QObject listener;
        int heard = 0;
        {
            RegistryUse use;
            QVERIFY(use.registry());
            connect(
                use.registry(), &SubscriberRegistryClass::Signal_NameAdded, &listener,
                [&](const QString&) {
                    ++heard;
                    ShutDown();
                    // No parent: the listener runs in the subscribing thread, not in this one.
                    if (startAgain)
                        StartUp(nullptr);
                },
                Qt::DirectConnection);
        }
        // Subscribed in another thread, so that a subscription that never returns fails the
        // test instead of holding it.
        QThread subscriber;
        Subscription* s = new Subscription(sub, "listener.restarts");
        s->moveToThread(&subscriber);
        connect(&subscriber, &QThread::started, s, [s] {
            s->Subscribe("l");
            QThread::currentThread()->quit();
        });
        subscriber.start();
        QVERIFY(subscriber.wait(30000));
        QCOMPARE(heard, 1);
        QCOMPARE(IsSubscriptionRegistered("listener.restarts"), false);
        delete s;
        {
            RegistryUse use;
            QCOMPARE(use.registry() != nullptr, startAgain);
        }
        if (!startAgain)
            StartUp(this);
        // The registry in force takes names as before.
        Subscription after(sub, "listener.after");
        after.Subscribe("a");
        QVERIFY(IsSubscriptionRegistered("listener.after"));
    }

    void newSubscriptionNamesReachListeners()
    {
        Subscription before(sub, "names.before");
        before.Subscribe("b");
        pub->EnableUserNewSubscription(true);
        QVERIFY(pub->trace().contains("sub names.before"));
        Subscription after(sub, "names.after");
        after.Subscribe("a");
        Subscription again(sub, "names.after");
        again.Subscribe("a");
        QTRY_COMPARE_WITH_TIMEOUT(pub->trace().count("sub names.after"), 2, 30000);
        pub->EnableUserNewSubscription(false);
        Subscription ignored(sub, "names.ignored");
        ignored.Subscribe("i");
        // A notice of the name would have been queued to the plug-in's thread before this runs.
        runIn(pub, [] {});
        QVERIFY(!pub->trace().contains("sub names.ignored"));
    }
    // A subscription renamed and subscribed again takes the publication of its new name only:
    // the one it held before neither reaches it nor takes its requests.
    // A plug-in destroyed while subscriptions of its own still live: those it owns as Qt
    // children go after it, others later still. Neither calls back into the plug-in that is
    // gone, and their names leave the registry with it.
    void subscriptionsOutlivingTheirPlugin()
    {
        auto* owner = new RecordingPlugin;
        owner->SetLocalPluginFileName("/p/tarnoutlived.so");
        Subscription* child = nullptr;
        Subscription* kept = nullptr;
        runIn(owner, [&] {
            child = new Subscription(owner, "outlived.child", 0, 0, owner);
            kept = new Subscription(owner, "outlived.kept", 0, 0);
            child->Subscribe("a");
            kept->Subscribe("b");
        });
        QVERIFY(IsSubscriptionRegistered("outlived.child"));
        QVERIFY(IsSubscriptionRegistered("outlived.kept"));
        delete owner;
        QVERIFY(!IsSubscriptionRegistered("outlived.child"));
        QVERIFY(!IsSubscriptionRegistered("outlived.kept"));
        QCOMPARE(kept->getParent(), static_cast<PluginInterface*>(nullptr));
        kept->Subscribe("b"); // no plug-in to join it any more
        QVERIFY(!IsSubscriptionRegistered("outlived.kept"));
        delete kept;
    }


    // A publication renamed onto a name its plug-in already publishes stays out of the
    // directory: the subscriptions of that name keep the publication they were joined to, and
    // those of its former name hear it go.
    void renamedOntoAnotherPublicationsName()
    {
        Publication* a = nullptr;
        Publication* b = nullptr;
        runIn(pub, [&] {
            a = new Publication(pub, "pub.onto.a", UserDataProperty("a"));
            b = new Publication(pub, "pub.onto.b", UserDataProperty("b"));
            TarnVArray v = ints({1});
            a->Update(v, 0, "x");
            TarnVArray w = ints({2});
            b->Update(w, 0, "x");
        });
        Subscription ofA(sub, "pub.onto.a");
        Subscription ofB(sub, "pub.onto.b");
        Received gotA(&ofA);
        Received gotB(&ofB);
        ofA.Subscribe("t");
        ofB.Subscribe("t");
        QCOMPARE(gotA.get(), QStringList({"1 0 [1] x"}));
        QCOMPARE(gotB.get(), QStringList({"1 0 [2] x"}));

        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("already holds a publication named pub.onto.b"));
        runIn(pub, [&] { a->Rename("pub.onto.b"); });
        QTRY_COMPARE_WITH_TIMEOUT(gotA.get().size(), 2, 30000);
        QCOMPARE(gotA.get().at(1), QString("-1 0 [] Publication Down"));

        runIn(pub, [&] {
            TarnVArray v = ints({9});
            a->Update(v, 0, "renamed");
            TarnVArray w = ints({8});
            b->Update(w, 0, "holder");
        });
        QTRY_COMPARE_WITH_TIMEOUT(gotB.get().size(), 2, 30000);
        QCOMPARE(gotB.get().at(1), QString("0 0 [8] holder"));
        PLUGINID pid = 0;
        TARNID eid = 0;
        UserDataProperty d;
        QVERIFY(pub->getPublicationInfo(QString("pub.onto.b"), pid, eid, d));
        QCOMPARE(eid, b->getTARNID());
        QVERIFY(!pub->getPublicationInfo(QString("pub.onto.a"), pid, eid, d));

        s_deleteIn(pub, a);
        s_deleteIn(pub, b);
        QTRY_COMPARE_WITH_TIMEOUT(gotB.get().size(), 3, 30000);
        QCOMPARE(gotB.get().at(2), QString("-1 0 [] Publication Down"));
        QCOMPARE(gotA.get().size(), 2);
    }


    // Whatever the new name holds, the subscriptions waiting for it are joined and handed the
    // whole array, and those of the former name hear the publication go (unless it is the same).
    void renamedUnderAnyName_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<bool>("direct");
        for (const bool direct : {false, true}) {
            const QString how = direct ? "in the publishing thread, " : "";
            const QString tag = direct ? "d." : "";
            QTest::newRow(qPrintable(how + "its own name")) << tag + "pub.self" << tag + "pub.self" << direct;
            QTest::newRow(qPrintable(how + "non-ASCII"))
                << tag + "pub.plain" << tag + QString::fromUtf8("pub.Wärme.温度") << direct;
            QTest::newRow(qPrintable(how + "control characters"))
                << tag + "pub.ctl" << tag + QString("pub.\t\n\x01x") << direct;
            QTest::newRow(qPrintable(how + "very long"))
                << tag + "pub.short" << tag + QString("pub.") + QString(100000, QChar('L')) << direct;
            QTest::newRow(qPrintable(how + "empty")) << tag + "pub.named" << QString() << direct;
        }
    }
    void renamedUnderAnyName()
    {
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(bool, direct);
        Publication* a = nullptr;
        runIn(pub, [&] {
            a = new Publication(pub, from, UserDataProperty("a"));
            TarnVArray v = ints({1, 2});
            a->Update(v, 0, "x");
        });
        std::unique_ptr<Subscription> ofOld(direct ? new DirectSubscription(sub, from) : new Subscription(sub, from));
        std::unique_ptr<Subscription> ofNew(direct ? new DirectSubscription(sub, to) : new Subscription(sub, to));
        Received gotOld(ofOld.get());
        Received gotNew(ofNew.get());
        ofOld->Subscribe("t");
        ofNew->Subscribe("t");
        const int oldBefore = gotOld.get().size();
        runIn(pub, [&] { a->Rename(to); });
        QTRY_VERIFY_WITH_TIMEOUT(gotNew.get().contains("1 0 [1 2] publisher"), 30000);
        if (from != to)
            QTRY_VERIFY_WITH_TIMEOUT(gotOld.get().mid(oldBefore).contains("-1 0 [] Publication Down"), 30000);
        PLUGINID pid = 0;
        TARNID eid = 0;
        UserDataProperty d;
        QVERIFY(pub->getPublicationInfo(to, pid, eid, d));
        QCOMPARE(eid, a->getTARNID());
        runIn(pub, [&] {
            TarnVArray v = ints({5});
            a->Update(v, 1, "after");
        });
        QTRY_VERIFY_WITH_TIMEOUT(gotNew.get().contains("0 1 [5] after"), 30000);
        s_deleteIn(pub, a);
        QTRY_VERIFY_WITH_TIMEOUT(gotNew.get().last() == "-1 0 [] Publication Down", 30000);
    }

    void subscribedAgainUnderANewName()
    {
        Publication* a = nullptr;
        Publication* b = nullptr;
        runIn(pub, [&] {
            a = new Publication(pub, "pub.renamedfrom", UserDataProperty("a"));
            b = new Publication(pub, "pub.renamedto", UserDataProperty("b"));
            TarnVArray v = ints({1});
            a->Update(v, 0, "x");
            TarnVArray w = ints({2});
            b->Update(w, 0, "x");
        });
        Subscription s(sub, "pub.renamedfrom");
        Received got(&s);
        s.Subscribe("t");
        s.Rename("pub.renamedto");
        s.Subscribe("t");
        QCOMPARE(got.get(), QStringList({"1 0 [1] x", "1 0 [2] x"}));

        runIn(pub, [&] {
            TarnVArray v = ints({7});
            a->Update(v, 0, "from old");
            TarnVArray w = ints({8});
            b->Update(w, 0, "from new");
        });
        // Both were sent from one thread, in this order: the second arriving means the first
        // would have arrived before it.
        QTRY_COMPARE_WITH_TIMEOUT(got.get().size(), 3, 30000);
        QCOMPARE(got.get().at(2), QString("0 0 [8] from new"));

        s.RequestUpdate(QVariant(99), 0);
        QTRY_COMPARE_WITH_TIMEOUT(got.get().size(), 4, 30000);
        QCOMPARE(got.get().at(3), QString("0 0 [99] t"));
        QVariant old;
        runIn(pub, [&] { a->RequestData(old, 0); });
        QCOMPARE(old.toInt(), 7);
        runIn(pub, [&] {
            delete a;
            delete b;
        });
    }
    // Subscribed again under the name of a publication of another type: writers convert to the
    // type of the new publication, not to that of the one it followed before.
    void typeFollowsThePublicationSubscribedAgain_data()
    {
        QTest::addColumn<int>("declared");
        QTest::addColumn<QVariant>("after");
        QTest::addColumn<int>("expected");
        QTest::newRow("named text") << int(QVariant::String) << QVariant(QStringLiteral("a"))
                                    << int(QVariant::String);
        QTest::newRow("no type named: the first value's")
            << int(QVariant::Invalid) << QVariant(2.5) << int(QVariant::Double);
    }
    void typeFollowsThePublicationSubscribedAgain()
    {
        QFETCH(int, declared);
        QFETCH(QVariant, after);
        QFETCH(int, expected);
        Publication* a = nullptr;
        Publication* b = nullptr;
        const auto cleanup = qScopeGuard([&] {
            runIn(pub, [&] {
                delete a;
                delete b;
            });
        });
        runIn(pub, [&] {
            a = new Publication(pub, "pub.retargetfrom", UserDataProperty());
            b = new Publication(pub, "pub.retargetto", UserDataProperty("b", 1, 1, QVariant::Type(declared)));
            TarnVArray v = ints({1});
            a->Update(v, 0, "old");
            TarnVArray w;
            w.append(after);
            b->Update(w, 0, "new");
        });
        Subscription s(sub, "pub.retargetfrom");
        Received got(&s);
        s.Subscribe("t");
        QCOMPARE(int(s.getInitialType()), int(QVariant::Int));
        s.Rename("pub.retargetto");
        s.Subscribe("t");
        QTRY_VERIFY_WITH_TIMEOUT(!got.get().isEmpty() && got.get().last().endsWith("new"), 30000);
        QCOMPARE(int(s.getInitialType()), expected);
    }
    // A static subscription subscribed again under another name keeps only what the publication
    // of that name sends: values of the one it followed before are none of this one's, also where
    // this one holds fewer.
    void staticSubscriptionSubscribedAgainKeepsOnlyTheNewValues()
    {
        Publication* a = nullptr;
        Publication* b = nullptr;
        const auto cleanup = qScopeGuard([&] {
            runIn(pub, [&] {
                delete a;
                delete b;
            });
        });
        runIn(pub, [&] {
            a = new Publication(pub, "pub.keptfrom", UserDataProperty());
            b = new Publication(pub, "pub.keptto", UserDataProperty());
            TarnVArray v = ints({1, 2, 3, 4, 5});
            a->Update(v, 0, "old");
            TarnVArray w = ints({8, 9});
            b->Update(w, 0, "new");
        });
        StaticSubscription s(sub, "pub.keptfrom", 0, 0);
        QSignalSpy armed(&s, &StaticSubscription::Signal_ArmedWithData);
        s.Subscribe("t");
        QCOMPARE(s.size(), 5);
        s.Rename("pub.keptto");
        s.Subscribe("t");
        QTRY_COMPARE_WITH_TIMEOUT(armed.count(), 2, 30000);
        TarnVArray kept;
        s.readAll(kept);
        QCOMPARE(text(kept), QString("8 9"));

        // Back under the first name, and that publication going and coming back with fewer
        // values: kept where the new one sends none, as for any joining of one name.
        s.Rename("pub.keptfrom");
        s.Subscribe("t");
        QTRY_COMPARE_WITH_TIMEOUT(armed.count(), 3, 30000);
        s.readAll(kept);
        QCOMPARE(text(kept), QString("1 2 3 4 5"));
        runIn(pub, [&] {
            delete a;
            a = new Publication(pub, "pub.keptfrom", UserDataProperty());
            TarnVArray v = ints({6});
            a->Update(v, 0, "again");
        });
        QTRY_COMPARE_WITH_TIMEOUT(armed.count(), 4, 30000);
        s.readAll(kept);
        QCOMPARE(text(kept), QString("6 2 3 4 5"));

        // Under a name nobody publishes yet: nothing is kept for it.
        s.Rename("pub.keptnone");
        s.Subscribe("t");
        QCOMPARE(s.size(), 0);
    }
    // Subscribed again under another name while an update of the publication of its former name
    // waits in its thread's queue: that update no longer arrives after the values handed over by
    // the publication of the new name, which stay what it holds. Subscribed back under the former
    // name, it follows that publication again.
    void subscribedAgainWhileAnUpdateOfTheFormerNameIsOnItsWay()
    {
        Publication* a = nullptr;
        Publication* b = nullptr;
        runIn(pub, [&] {
            a = new Publication(pub, "pub.onitsway.a", UserDataProperty("a"));
            b = new Publication(pub, "pub.onitsway.b", UserDataProperty("b"));
            TarnVArray v = ints({1});
            a->Update(v, 0, "a");
            TarnVArray w = ints({2});
            b->Update(w, 0, "b");
        });
        std::unique_ptr<Subscription> s;
        std::unique_ptr<Received> got;
        runIn(sub, [&] {
            s.reset(new Subscription(sub, "pub.onitsway.a"));
            got.reset(new Received(s.get()));
            s->Subscribe("t");
        });
        runIn(sub, [&] {
            // Made while this thread is busy: the update waits in its queue.
            runIn(pub, [&] {
                TarnVArray v = ints({11});
                a->Update(v, 0, "a late");
            });
            s->Rename("pub.onitsway.b");
            s->Subscribe("t");
        });
        runIn(sub, [] {}); // behind whatever was queued before
        QCOMPARE(got->get(), QStringList({"1 0 [1] a", "1 0 [2] b"}));

        runIn(sub, [&] {
            s->Rename("pub.onitsway.a");
            s->Subscribe("t");
        });
        runIn(pub, [&] {
            TarnVArray v = ints({12});
            a->Update(v, 0, "a again");
        });
        QTRY_COMPARE_WITH_TIMEOUT(got->get().size(), 4, 30000);
        QCOMPARE(got->get().mid(2), QStringList({"1 0 [11] a late", "0 0 [12] a again"}));
        runIn(sub, [&] { s.reset(); });
        runIn(pub, [&] {
            delete a;
            delete b;
        });
    }

    // A subscription given another name without subscribing again stays with the publication it
    // was joined to; once that publication goes, it is parted from it like the others of that
    // name, and what the publication sends later under another name does not reach it.
    void renamedSubscriptionPartedWhenItsPublicationGoes_data()
    {
        QTest::addColumn<bool>("direct");
        QTest::newRow("queued") << false;
        QTest::newRow("in the publishing thread") << true;
    }
    void renamedSubscriptionPartedWhenItsPublicationGoes()
    {
        QFETCH(bool, direct);
        const QString tag = direct ? "d." : "";
        Publication* a = nullptr;
        runIn(pub, [&] {
            a = new Publication(pub, tag + "pub.keptfrom", UserDataProperty("a"));
            TarnVArray v = ints({1});
            a->Update(v, 0, "x");
        });
        std::unique_ptr<Subscription> s(direct ? new DirectSubscription(sub, tag + "pub.keptfrom")
                                               : new Subscription(sub, tag + "pub.keptfrom"));
        Subscription witness(sub, tag + "pub.keptelsewhere");
        Received got(s.get());
        Received seen(&witness);
        s->Subscribe("t");
        witness.Subscribe("t");
        s->Rename(tag + "pub.keptto");
        QCOMPARE(got.get(), QStringList({"1 0 [1] x"}));

        runIn(pub, [&] { a->Rename(tag + "pub.keptelsewhere"); });
        QTRY_VERIFY_WITH_TIMEOUT(seen.get().contains("1 0 [1] publisher"), 30000);
        runIn(pub, [&] {
            TarnVArray v = ints({7});
            a->Update(v, 0, "elsewhere");
        });
        QTRY_VERIFY_WITH_TIMEOUT(seen.get().contains("0 0 [7] elsewhere"), 30000);
        // Sent from one thread after what the witness saw: it would have arrived before.
        QCOMPARE(got.get(), QStringList({"1 0 [1] x", "-1 0 [] Publication Down"}));
        s_deleteIn(pub, a);
        QTRY_VERIFY_WITH_TIMEOUT(seen.get().last() == "-1 0 [] Publication Down", 30000);
        QCOMPARE(got.get().size(), 2);
    }

    // A subscription that asks again and again (on every reconnection of its plug-in's device,
    // say) is still one subscription: a publication coming and going looks at it once, not once
    // for every time it asked, and it is joined and parted as one.
    void subscribingAgainAndAgainStaysOne()
    {
        struct Counted : Subscription {
            using Subscription::Subscription;
            QString getName() override
            {
                looked.fetchAndAddRelaxed(1);
                return Subscription::getName();
            }
            QAtomicInt looked;
        };
        Counted s(sub, "pub.againandagain");
        Received got(&s);
        for (int i = 0; i < 1000; ++i)
            s.Subscribe("t");
        for (int round = 0; round < 2; ++round) {
            Publication* p = nullptr;
            s.looked.storeRelaxed(0);
            runIn(pub, [&] {
                p = new Publication(pub, "pub.againandagain", UserDataProperty("a"));
                TarnVArray v = ints({round});
                p->Update(v, 0, "x");
            });
            QTRY_VERIFY_WITH_TIMEOUT(got.get().contains(QString("1 0 [%1] x").arg(round)), 30000);
            s_deleteIn(pub, p);
            QTRY_VERIFY_WITH_TIMEOUT(got.get().last() == "-1 0 [] Publication Down", 30000);
            QVERIFY2(s.looked.loadRelaxed() < 100, qPrintable(QString::number(s.looked.loadRelaxed())));
        }
        QCOMPARE(got.get(), QStringList({"1 0 [0] x", "-1 0 [] Publication Down", "1 0 [1] x",
                                         "-1 0 [] Publication Down"}));
    }

    // A subscriber that, on hearing an update, subscribes again or subscribes another one to the
    // same name, in the thread the update came in: it neither waits for itself nor loses updates.
    void subscribingFromInsideAnUpdate_data()
    {
        QTest::addColumn<bool>("direct");
        QTest::newRow("queued") << false;
        QTest::newRow("in the publishing thread") << true;
    }
    void subscribingFromInsideAnUpdate()
    {
        QFETCH(bool, direct);
        const QString name = direct ? "pub.inside.d" : "pub.inside";
        Publication* p = nullptr;
        runIn(pub, [&] {
            p = new Publication(pub, name, UserDataProperty("a"));
            TarnVArray v = ints({1});
            p->Update(v, 0, "x");
        });
        std::unique_ptr<Subscription> s(direct ? new DirectSubscription(sub, name) : new Subscription(sub, name));
        std::unique_ptr<Subscription> other(direct ? new DirectSubscription(sub, name) : new Subscription(sub, name));
        Received got(s.get());
        Received gotOther(other.get());
        QAtomicInt once;
        QObject::connect(
            s.get(), &SubscriberAbstract::UserUpdateWithNameSignal, s.get(),
            [&](const QString&, const TarnVArray& v, int, int, const QVariant&) {
                if (v.value(0).toInt() == 2 && once.testAndSetRelaxed(0, 1)) {
                    s->Subscribe("again");
                    other->Subscribe("other");
                }
            },
            Qt::DirectConnection);
        s->Subscribe("t");
        runIn(pub, [&] {
            TarnVArray v = ints({2});
            p->Update(v, 0, "two");
            TarnVArray w = ints({3});
            p->Update(w, 0, "three");
        });
        QTRY_VERIFY_WITH_TIMEOUT(got.get().contains("0 0 [3] three"), 30000);
        // Joined after the second update or before it: it has the value either as the one
        // handed over on joining or as the update, once.
        auto threes = [](const QStringList& lines) {
            return int(std::count_if(lines.begin(), lines.end(),
                                     [](const QString& l) { return l.endsWith(" 0 [3] three"); }));
        };
        QTRY_COMPARE_WITH_TIMEOUT(threes(gotOther.get()), 1, 30000);
        QCOMPARE(got.get().count("0 0 [3] three"), 1);
        s_deleteIn(pub, p);
        QTRY_VERIFY_WITH_TIMEOUT(gotOther.get().last() == "-1 0 [] Publication Down", 30000);
    }

    // A publisher whose plug-in is being unloaded is out of the plug-in table while its Unload
    // still runs: a subscription made then waits, one joined before still receives what Unload
    // writes and then hears the publication go, and both join the publication of the plug-in
    // loaded next under that name.
    void subscribedWhileThePublisherUnloads()
    {
        std::atomic<bool> inUnload{false};
        QSemaphore letGo;
        auto* first = new RecordingPlugin;
        first->SetLocalPluginFileName("/p/tarnreload.so");
        Publication* p = nullptr;
        first->onLoad = [&p](RecordingPlugin* self) {
            p = new Publication(self, "reload.x", UserDataProperty("x"));
            TarnVArray v = ints({1});
            p->Update(v, 0, "load");
        };
        first->onUnload = [&](RecordingPlugin*) {
            inUnload = true;
            letGo.tryAcquire(1, 30000);
            TarnVArray v = ints({2});
            p->Update(v, 0, "unload");
            delete p;
        };
        const PLUGINID firstId = RegisterPlugin(first, "reload", "");
        Subscription joined(sub, "reload.x");
        Received gotJoined(&joined);
        QTRY_VERIFY_WITH_TIMEOUT(first->hasLoaded(), 30000);
        runIn(first, [] {}); // behind the whole of Load
        joined.Subscribe("t");
        QCOMPARE(gotJoined.get(), QStringList({"1 0 [1] load"}));

        QThread* unloader = QThread::create([firstId] { UnLoadPlugin(firstId); });
        unloader->start();
        QTRY_VERIFY_WITH_TIMEOUT(inUnload.load(), 30000);
        Subscription waiting(sub, "reload.x");
        Received gotWaiting(&waiting);
        QVERIFY(!sub->addSubscriptionConnection(&waiting));
        letGo.release();
        QVERIFY(unloader->wait(30000));
        delete unloader;
        delete first;
        QTRY_COMPARE_WITH_TIMEOUT(gotJoined.get(),
                                  QStringList({"1 0 [1] load", "0 0 [2] unload", "-1 0 [] Publication Down"}),
                                  30000);
        QVERIFY(gotWaiting.get().isEmpty());

        auto* next = new RecordingPlugin;
        next->SetLocalPluginFileName("/p/tarnreload.so");
        Publication* q = nullptr;
        next->onLoad = [&q](RecordingPlugin* self) {
            q = new Publication(self, "reload.x", UserDataProperty("x"));
            TarnVArray v = ints({3});
            q->Update(v, 0, "again");
        };
        next->onUnload = [&q](RecordingPlugin*) { delete q; };
        const PLUGINID nextId = RegisterPlugin(next, "reload", "");
        QTRY_COMPARE_WITH_TIMEOUT(gotWaiting.get(), QStringList({"1 0 [3] again"}), 30000);
        QTRY_COMPARE_WITH_TIMEOUT(gotJoined.get().size(), 4, 30000);
        QCOMPARE(gotJoined.get().last(), QString("1 0 [3] again"));
        UnLoadPlugin(nextId);
        delete next;
    }

    // A publisher unloaded and loaded again and again, while subscriptions of its name come and
    // go in another thread: each lasting subscription joins every publication once and hears
    // each go once, whether it takes its updates queued or in the publishing thread.
    // A subscriber keeps writing while its publisher is unloaded and loaded again, round after
    // round. Each publication decides only what was written while it was joined, in the order
    // written, once each; nothing of an earlier round reaches a later publication.
    void requestsFollowThePublisherGoneAndBack()
    {
        std::unique_ptr<Subscription> writer(new Subscription(sub, "writes.x"));
        Received got(writer.get());
        std::atomic<int> next{0};
        QTimer* ticker = nullptr;
        runIn(sub, [&] {
            writer->Subscribe("w");
            ticker = new QTimer;
            QObject::connect(ticker, &QTimer::timeout, [&] { writer->RequestUpdate(QVariant(next++), 0); });
            ticker->start(0);
        });
        // Stops writing however the test ends: the writer lives in the subscriber's thread.
        struct StopWriting {
            std::function<void()> stop;
            ~StopWriting() { stop(); }
        } stopWriting{[&] {
            runIn(sub, [&] {
                delete ticker;
                ticker = nullptr;
                writer.reset();
            });
        }};
        int lastDecided = -1;
        for (int round = 0; round < 5; ++round) {
            auto* publisher = new RecordingPlugin;
            publisher->SetLocalPluginFileName("/p/tarnwrites.so");
            RecordingRequestsPublication* p = nullptr;
            QList<int> decided;
            publisher->onLoad = [&p](RecordingPlugin* self) {
                p = new RecordingRequestsPublication(true, self, "writes.x", UserDataProperty("x", 1, 1, QVariant::Int));
            };
            publisher->onUnload = [&p, &decided](RecordingPlugin*) {
                decided = p->decided();
                delete p;
                p = nullptr;
            };
            const int writtenBefore = next;
            const PLUGINID id = RegisterPlugin(publisher, "writes", "");
            QTRY_VERIFY_WITH_TIMEOUT(publisher->hasLoaded(), 30000);
            QTRY_VERIFY_WITH_TIMEOUT(p->decided().size() >= 5, 30000);
            // What it decided comes back to the writer as its update.
            const int echoed = p->decided().at(2);
            QTRY_VERIFY_WITH_TIMEOUT(got.get().contains(QString("0 0 [%1] w").arg(echoed)), 30000);
            UnLoadPlugin(id);
            QVERIFY(publisher->wait(30000));
            delete publisher;
            QVERIFY(decided.size() >= 5);
            // The writer may have taken the number before it was read here and send it after.
            QVERIFY2(decided.first() >= writtenBefore - 1,
                     qPrintable(QString("round %1 began with %2, written before: %3")
                                    .arg(round).arg(decided.first()).arg(writtenBefore)));
            QVERIFY2(decided.first() > lastDecided,
                     qPrintable(QString("round %1 began with %2 after %3").arg(round).arg(decided.first()).arg(lastDecided)));
            for (int i = 1; i < decided.size(); ++i)
                QVERIFY2(decided.at(i) > decided.at(i - 1), qPrintable(QString("%1 after %2").arg(decided.at(i)).arg(decided.at(i - 1))));
            lastDecided = decided.last();
        }
        runIn(sub, [&] {
            delete ticker;
            ticker = nullptr;
        });
        // Each publisher joined it once and went once.
        const auto count = [&got](const QString& status) {
            const QStringList lines = got.get();
            return int(std::count_if(lines.cbegin(), lines.cend(),
                                     [&status](const QString& line) { return line.startsWith(status); }));
        };
        QTRY_COMPARE_WITH_TIMEOUT(count("-1 "), 5, 30000);
        QCOMPARE(count("1 "), 5);
    }

    void publisherUnloadedAndLoadedAgainAndAgain()
    {
        constexpr int kRounds = 30;
        std::unique_ptr<Subscription> queued(new Subscription(sub, "again.x"));
        std::unique_ptr<Subscription> direct(new DirectSubscription(sub, "again.x"));
        Received gotQueued(queued.get());
        Received gotDirect(direct.get());
        runIn(sub, [&] {
            queued->Subscribe("t");
            direct->Subscribe("t");
        });
        std::atomic<bool> stop{false};
        QThread* churn = QThread::create([&] {
            while (!stop) {
                Subscription passing(sub, "again.x");
                passing.Subscribe("c");
            }
        });
        churn->start();
        QStringList expected;
        for (int round = 0; round < kRounds; ++round) {
            auto* publisher = new RecordingPlugin;
            publisher->SetLocalPluginFileName("/p/tarnagain.so");
            Publication* p = nullptr;
            publisher->onLoad = [&p, round](RecordingPlugin* self) {
                p = new Publication(self, "again.x", UserDataProperty("x"));
                TarnVArray v = ints({round, round});
                p->Update(v, 0, "load");
            };
            publisher->onUnload = [&p](RecordingPlugin*) { delete p; };
            const PLUGINID id = RegisterPlugin(publisher, "again", "");
            QTRY_VERIFY_WITH_TIMEOUT(publisher->hasLoaded(), 30000);
            UnLoadPlugin(id);
            delete publisher;
            expected << QString("1 0 [%1 %1] load").arg(round) << "-1 0 [] Publication Down";
        }
        stop = true;
        QVERIFY(churn->wait(30000));
        delete churn;
        QTRY_COMPARE_WITH_TIMEOUT(gotQueued.get(), expected, 30000);
        QCOMPARE(gotDirect.get(), expected);
        runIn(sub, [&] {
            queued.reset();
            direct.reset();
        });
    }

    // Subscribing again under the same name keeps one joining: each update arrives once, and
    // a request goes out once, with the tag given last.
    // Its publication renamed away and another made under the name: the subscription follows
    // the name. The renamed one neither reaches it nor takes its requests; a window changed
    // and subscribed again is handed the values of the new one.
    void followsTheNameWhenItsPublicationIsRenamedAway()
    {
        DecidingPublication* moved = nullptr;
        DecidingPublication* made = nullptr;
        runIn(pub, [&] {
            moved = new DecidingPublication(pub, "pub.follow", UserDataProperty("moved"));
            TarnVArray v = ints({1, 2, 3});
            moved->Update(v, 0, "x");
        });
        const auto cleanup = qScopeGuard([&] {
            runIn(pub, [&] {
                delete moved;
                delete made;
            });
        });
        InitialRecorder s(sub, "pub.follow", 1, 1);
        Received got(&s);
        QSignalSpy all(&s, &SubscriberAbstract::UserAllUpdatesSignal);
        s.Subscribe("t");
        QCOMPARE(got.get(), QStringList({"1 1 [2] x"}));
        runIn(pub, [&] { moved->Rename("pub.follow.away"); });
        QTRY_COMPARE_WITH_TIMEOUT(all.count(), 2, 30000);
        QCOMPARE(all.at(1).at(3).toString(), QString("Publication Down"));

        runIn(pub, [&] {
            made = new DecidingPublication(pub, "pub.follow", UserDataProperty("made"));
            TarnVArray v = ints({7, 8});
            made->Update(v, 0, "made");
            TarnVArray w = ints({99});
            moved->Update(w, 1, "away");
            TarnVArray z = ints({9});
            made->Update(z, 1, "made again");
        });
        // All from one thread in this order: the last arriving, the one before it would have too.
        QTRY_COMPARE_WITH_TIMEOUT(got.get().size(), 3, 30000);
        QCOMPARE(got.get().mid(1), QStringList({"1 0 [7 8] made", "0 1 [9] made again"}));
        QCOMPARE(s.descriptions, QStringList({"moved", "made"}));

        s.setIndex(0);
        s.Subscribe("t");
        QCOMPARE(got.get().size(), 4);
        QCOMPARE(got.get().at(3), QString("1 0 [7] made again"));
        s.RequestUpdate(QVariant(55), 0);
        QTRY_COMPARE_WITH_TIMEOUT(got.get().size(), 5, 30000);
        QCOMPARE(got.get().at(4), QString("0 0 [55] t"));
        QCOMPARE(made->source.toString(), QString("t"));
        QVERIFY(!moved->source.isValid());
        QVariant old;
        runIn(pub, [&] { moved->RequestData(old, 0); });
        QCOMPARE(old.toInt(), 1);
    }

    void subscribedTwiceUnderOneName()
    {
        DecidingPublication* p = nullptr;
        runIn(pub, [&] {
            p = new DecidingPublication(pub, "pub.twice", UserDataProperty("t"));
            TarnVArray v = ints({1, 2});
            p->Update(v, 0, "x");
        });
        Subscription s(sub, "pub.twice");
        Received got(&s);
        s.Subscribe("first");
        s.Subscribe("second");
        const int joined = got.get().size();
        QVERIFY(joined >= 1);
        runIn(pub, [&] {
            TarnVArray v = ints({5});
            p->Update(v, 1, "tick");
            TarnVArray w = ints({6});
            p->Update(w, 0, "tock");
        });
        QTRY_COMPARE_WITH_TIMEOUT(got.get().size(), joined + 2, 30000);
        QCOMPARE(got.get().mid(joined), QStringList({"0 1 [5] tick", "0 0 [6] tock"}));

        s.RequestUpdate(QVariant(99), 1);
        runIn(pub, [&] {
            TarnVArray v = ints({7});
            p->Update(v, 0, "after");
        });
        QTRY_COMPARE_WITH_TIMEOUT(got.get().size(), joined + 4, 30000);
        QCOMPARE(got.get().mid(joined + 2), QStringList({"0 1 [99] second", "0 0 [7] after"}));
        QCOMPARE(p->source.toString(), QString("second"));
        runIn(pub, [&] { delete p; });
    }


    // Two plug-ins publish one name, in two types: the subscription takes the updates of both.
    // When one of them goes, writers convert to the type of the one that stays, whichever of
    // the two described the subscription last.
    void twoPublishersOfOneName_data()
    {
        QTest::addColumn<bool>("lastJoinedGoes");
        QTest::addColumn<bool>("unloaded");
        QTest::newRow("the one joined last goes") << true << false;
        QTest::newRow("the one joined first goes") << false << false;
        QTest::newRow("the plug-in of the one joined last unloads") << true << true;
    }
    void twoPublishersOfOneName()
    {
        QFETCH(bool, lastJoinedGoes);
        QFETCH(bool, unloaded);
        auto* other = new RecordingPlugin;
        other->SetLocalPluginFileName("/p/tarnpubtwo.so");
        Publication* whole = nullptr;
        Publication* real = nullptr;
        other->onUnload = [&real](RecordingPlugin*) {
            delete real;
            real = nullptr;
        };
        const PLUGINID otherId = RegisterPlugin(other, "pubtwo", "pubtwo.db");
        const auto cleanup = qScopeGuard([&] {
            runIn(pub, [&] { delete whole; });
            if (!unloaded)
                UnLoadPlugin(otherId);
            delete other;
        });
        runIn(pub, [&] {
            whole = new Publication(pub, "pub.twice.typed", UserDataProperty("whole", 1, 1, QVariant::Int));
            TarnVArray v = ints({1});
            whole->Update(v, 0, "whole");
        });
        runIn(other, [&] {
            real = new Publication(other, "pub.twice.typed", UserDataProperty("real", 1, 1, QVariant::Double));
            TarnVArray v;
            v.append(2.5);
            real->Update(v, 0, "real");
        });
        Subscription s(sub, "pub.twice.typed");
        Received got(&s);
        s.Subscribe("t");
        QCOMPARE(got.get(), QStringList({"1 0 [1] whole", "1 0 [2.5] real"}));
        QCOMPARE(s.getDataProperty().description, QString("real"));

        QObject* goesIn = lastJoinedGoes ? static_cast<QObject*>(other) : pub;
        Publication*& goes = lastJoinedGoes ? real : whole;
        QObject* staysIn = lastJoinedGoes ? static_cast<QObject*>(pub) : other;
        Publication* stays = lastJoinedGoes ? whole : real;
        if (unloaded) {
            UnLoadPlugin(otherId);
        }
        else {
            runIn(goesIn, [&] {
                delete goes;
                goes = nullptr;
            });
        }
        QTRY_COMPARE_WITH_TIMEOUT(got.get().last(), QString("-1 0 [] Publication Down"), 30000);
        runIn(staysIn, [&] {
            TarnVArray v = ints({7});
            stays->Update(v, 0, "stays");
        });
        QTRY_COMPARE_WITH_TIMEOUT(got.get().last(), QString("0 0 [7] stays"), 30000);
        const UserDataProperty staying = stays->getDataProperty();
        QCOMPARE(s.getDataProperty().description, staying.description);
        QCOMPARE(s.getDataProperty().type, staying.type);
        QCOMPARE(s.getInitialType(), staying.type);
    }
};

QTEST_GUILESS_MAIN(TestSubscription)
#include "tst_subscription.moc"
