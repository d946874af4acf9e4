#include "pluginentry.h"
#include "plugininterface.h"
#include "pluginregistry.h"
#include "publication.h"
#include "publishingthreaddelivery.h"
#include "staticsubscription.h"
#include "subscriberregistry.h"
#include "subscription.h"
#include "messagecapture.h"
#include "testsupport.h"

#include <QElapsedTimer>
#include <QSemaphore>

#include <algorithm>
#include <atomic>
#include <limits>
#include <memory>
#include <QtTest>

using namespace tarl;
using tarl::test::MessageCapture;
using tarl::test::RecordingPlugin;
using tarl::test::runIn;

namespace {
// A slot of the plug-in, reached queued from the test thread.
class SlotPlugin : public RecordingPlugin {
    Q_OBJECT
public:
    QThread* slotThread = nullptr;
public slots:
    void work() { slotThread = QThread::currentThread(); }
};

// Acts on what it hears of publications as a browser or a mirror does: it reads the values of
// each one by its identifiers and, for a name of its own, announces a second publication.
class ActingPlugin : public RecordingPlugin {
    Q_OBJECT
public:
    void UserNewPublication(QString name, PLUGINID pluginId, TARNID entryId, UserDataProperty property,
                            bool status) override
    {
        RecordingPlugin::UserNewPublication(name, pluginId, entryId, property, status);
        if (!status)
            return;
        TarnVArray values;
        if (RequestData(values, pluginId, entryId, 0, 0))
            read.append(QStringLiteral("%1=%2").arg(name, values.value(0).toString()));
        if (name == QLatin1String("acting.own"))
            mirrors.append(new Publication(this, "acting.mirror", UserDataProperty("mirror")));
    }
    QStringList read; // in the plug-in's thread
    QList<Publication*> mirrors;
};

// A link to other platform instances: offers what a far instance publishes and announces it.
class PeerPlugin : public RecordingPlugin {
    Q_OBJECT
public:
    void getRemotePublicationNameInfo(QList<RemoteSper>& list) override
    {
        QMutexLocker locker(&offeredLock);
        list = offered;
    }
    void offer(const RemoteSper& far)
    {
        {
            QMutexLocker locker(&offeredLock);
            offered.append(far);
        }
        RemotePublicationName(far.ip_port, far.name, far.property, true);
    }

private:
    QMutex offeredLock;
    QList<RemoteSper> offered;
};

// Records what it hears of far publications: "ip name status", whether it had loaded then, and
// whether that was in its own thread.
class FarListener : public RecordingPlugin {
    Q_OBJECT
public:
    void UserRemotePublication(QString ip_port, QString name, UserDataProperty, bool status) override
    {
        QMutexLocker locker(&heardLock);
        heardLines.append(QStringLiteral("%1 %2 %3").arg(ip_port, name).arg(status));
        beforeLoad.append(!hasLoaded());
        inOwnThread = inOwnThread && QThread::currentThread() == this;
    }
    QStringList heard()
    {
        QMutexLocker locker(&heardLock);
        return heardLines;
    }
    QList<bool> heardBeforeLoad()
    {
        QMutexLocker locker(&heardLock);
        return beforeLoad;
    }
    bool allInOwnThread()
    {
        QMutexLocker locker(&heardLock);
        return inOwnThread;
    }

private:
    QMutex heardLock;
    QStringList heardLines;
    QList<bool> beforeLoad;
    bool inOwnThread = true;
};

// Records what a subscription passes on: "status index value,value,...", in any thread.
class StorySubscription : public Subscription {
    Q_OBJECT
public:
    using Subscription::Subscription;
    void UserNotificationWithName(QString, const TarnVArray& values, int at, int status, QVariant) override
    {
        QStringList texts;
        for (const QVariant& v : values)
            texts << v.toString();
        QMutexLocker locker(&seenLock);
        seenLines.append(QStringLiteral("%1 %2 %3").arg(status).arg(at).arg(texts.join(QLatin1Char(','))));
    }
    QStringList seen()
    {
        QMutexLocker locker(&seenLock);
        return seenLines;
    }

private:
    QMutex seenLock;
    QStringList seenLines;
};

// The same, notified in the thread that publishes, as a forwarder of a link is.
class StoryDirectSubscription : public StorySubscription {
    Q_OBJECT
public:
    StoryDirectSubscription(PluginInterface* owner, const QString& name, QObject* parent)
        : StorySubscription(owner, name, 0, 0, parent)
    {
        PublishingThreadDelivery::Enable(this);
    }
    ~StoryDirectSubscription() override { PublishingThreadDelivery::Disable(this); }
};

RecordingPlugin* newPlugin(const QString& file)
{
    auto* p = new RecordingPlugin;
    p->SetLocalPluginFileName(file);
    return p;
}

void unloadAndDelete(RecordingPlugin* p)
{
    UnLoadPlugin(p->GetLocalPluginId());
    QVERIFY(p->wait(30000));
    delete p;
}
} // namespace

class TestPluginInterface : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { StartUp(this); }
    void cleanupTestCase() { ShutDown(); }

    // First: identifiers are process-wide, this needs a fresh table.
    void identifiersGrowAndAreNeverReused()
    {
        RecordingPlugin* a = newPlugin("/p/tarna.so");
        RecordingPlugin* b = newPlugin("/p/tarnb.so");
        QCOMPARE(RegisterPlugin(a, "a", "a.db"), 1);
        QCOMPARE(RegisterPlugin(b, "b", "b.db"), 2);
        unloadAndDelete(a);
        RecordingPlugin* c = newPlugin("/p/tarnc.so");
        QCOMPARE(RegisterPlugin(c, "c", "c.db"), 3);
        QCOMPARE(c->GetLocalPluginId(), 3);
        QCOMPARE(c->GetPluginInstanceName(), QString("c"));
        QCOMPARE(c->GetPluginDatabaseName(), QString("c.db"));
        QCOMPARE(RegisteredPluginIds(), QList<PLUGINID>({2, 3}));
        UnLoadAllPlugins();
        QVERIFY(RegisteredPluginIds().isEmpty());
        QVERIFY(b->isFinished() && c->isFinished());
        delete b;
        delete c;
    }

    void names_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("shortName");
        QTest::addColumn<QString>("help");
        QTest::addColumn<QString>("alias");
        QTest::newRow("prefixed") << "/app/plugins/tarnmultipeer.so"
                                  << "multipeer"
                                  << "multipeer/multipeer.html"
                                  << "/app/plugins/tarnmultipeer.subcription.alias.db";
        QTest::newRow("capital Tarn kept") << "/app/plugins/Tarnfoo.so"
                                           << "Tarnfoo"
                                           << "Tarnfoo/Tarnfoo.html"
                                           << "/app/plugins/Tarnfoo.subcription.alias.db";
        QTest::newRow("dotted name") << "/app/tarnaccuray.ac6.so"
                                     << "accuray.ac6"
                                     << "accuray.ac6/accuray.ac6.html"
                                     << "/app/tarnaccuray.ac6.subcription.alias.db";
        QTest::newRow("suffix in a folder name") << "/app/x.so.d/tarnstec.so"
                                                 << "stec"
                                                 << "stec/stec.html"
                                                 << "/app/x.so.d/tarnstec.subcription.alias.db";
        QTest::newRow("suffix leading a folder name") << "/srv/tarn.solo/plugins/tarnstec.so"
                                                      << "stec"
                                                      << "stec/stec.html"
                                                      << "/srv/tarn.solo/plugins/tarnstec.subcription.alias.db";
        QTest::newRow("tarn inside") << "/app/mytarnx.so"
                                     << "mytarnx"
                                     << "mytarnx/mytarnx.html"
                                     << "/app/mytarnx.subcription.alias.db";
        // No plug-in file: the alias database gets no name (and refuses it) rather than one in
        // the working folder, beside it or at the root.
        QTest::newRow("empty") << "" << "" << "/.html" << "";
        QTest::newRow("root folder") << "/" << "" << "/.html" << "";
        QTest::newRow("folder") << "/app/plugins/" << "" << "/.html" << "";
        QTest::newRow("dot") << "." << "" << "/.html" << "";
        QTest::newRow("dot dot") << "/app/plugins/.." << "." << "./..html" << "";
    }
    void names()
    {
        QFETCH(QString, file);
        QFETCH(QString, shortName);
        QFETCH(QString, help);
        QFETCH(QString, alias);
        RecordingPlugin p;
        p.SetLocalPluginFileName(file);
        QCOMPARE(p.GetLocalPluginFileName(), file);
        QCOMPARE(p.GetLocalPluginName(), shortName);
        QCOMPARE(p.GetHelpHTMLFile(), help);
        QCOMPARE(p.GetPluginAliasDatabaseName(), alias);
    }

    void freshObject()
    {
        struct Bare : PluginInterface {
            bool Load() override { return true; }
            bool Unload() override { return true; }
        } p;
        QCOMPARE(p.GetLocalPluginId(), -1);
        QCOMPARE(p.GetLocalPluginFileName(), QString("Not Set"));
        QCOMPARE(p.GetLocalPluginName(), QString("Not Set"));
        QCOMPARE(p.GetPluginAliasDatabaseName(), QString());
        QCOMPARE(p.GetPluginInstanceName(), QString());
        QCOMPARE(p.GetPluginDatabaseName(), QString());
        QCOMPARE(p.RequestLocalPluginDesc(), QString("Unknown"));
        QVERIFY(p.isPluginRelease());
        QVERIFY(p.getSetupData() == nullptr);
        QCOMPARE(p.NbrPublications(), 0);
        QList<RemoteSper> remote{RemoteSper{"n", "1.2.3.4:4801", UserDataProperty()}};
        p.getRemotePublicationNameInfo(remote);
        QVERIFY(remote.isEmpty());
        QVERIFY(p.isRunning());
        QVERIFY(p.thread() == &p);
        // The meta-object cast answers the interface identifier only for classes that
        // declare it; the core finds plug-ins through the factory, not through this.
        QCOMPARE(QString(p.metaObject()->className()), QString("tarl::PluginInterface"));
    }

    void threadsOfTheLifeCycle()
    {
        auto* p = new SlotPlugin;
        p->SetLocalPluginFileName("/p/tarnslot.so");
        RegisterPlugin(p, "slot", "slot.db");
        QTRY_VERIFY_WITH_TIMEOUT(p->hasLoaded(), 30000);
        QCOMPARE(p->loadThread(), static_cast<QThread*>(p));
        QMetaObject::invokeMethod(p, "work", Qt::QueuedConnection);
        QTRY_VERIFY_WITH_TIMEOUT(p->slotThread != nullptr, 30000);
        QCOMPARE(p->slotThread, static_cast<QThread*>(p));
        UnLoadPlugin(p->GetLocalPluginId());
        QVERIFY(p->isFinished());
        QCOMPARE(p->releaseThread(), QThread::currentThread());
        QCOMPARE(p->unloadThread(), static_cast<QThread*>(p));
        const QStringList trace = p->trace();
        QVERIFY(trace.indexOf("release") >= 0);
        QVERIFY(trace.indexOf("release") < trace.indexOf("unload"));
        delete p;
    }

    void replayReachesLatePluginInItsThreadBeforeLoad()
    {
        RecordingPlugin* early = newPlugin("/p/tarnearly.so");
        auto made = std::make_shared<QList<Publication*>>();
        early->onLoad = [made](RecordingPlugin* self) {
            made->append(new Publication(self, "early.b", UserDataProperty()));
            made->append(new Publication(self, "early.a", UserDataProperty()));
        };
        early->onUnload = [made](RecordingPlugin*) { qDeleteAll(*made); };
        RegisterPlugin(early, "early", "early.db");
        // The owner hears of its own publications at once, in its thread, when it announces
        // them; after that no announcement is in flight.
        QTRY_VERIFY_WITH_TIMEOUT(
            early->trace().contains("new early.a 1") && early->trace().contains("new early.b 1"), 30000);

        RecordingPlugin* late = newPlugin("/p/tarnlate.so");
        RegisterPlugin(late, "late", "late.db");
        QTRY_VERIFY_WITH_TIMEOUT(late->hasLoaded(), 30000);
        const QStringList trace = late->trace();
        QCOMPARE(trace.mid(0, 3), QStringList({"new early.a 1", "new early.b 1", "load"}));
        for (const auto& e : late->publicationEvents()) {
            QCOMPARE(e.thread, static_cast<QThread*>(late));
            QCOMPARE(e.pluginId, early->GetLocalPluginId());
        }
        // Unloading withdraws each publication through End and again when Unload deletes it.
        unloadAndDelete(early);
        QTRY_COMPARE_WITH_TIMEOUT(late->trace().count("new early.a 0"), 2, 30000);
        unloadAndDelete(late);
    }

    // A link's far publications over its life and a reload: those registered before hear them
    // as they are announced, one registered later is told of them before its Load, all hear them
    // withdrawn once when the link is unloaded, and again announced by the link loaded anew.
    void farPublicationsFollowTheLinkThroughAReload()
    {
        const RemoteSper far{"far.Speed", "10.0.0.7:4801", UserDataProperty("speed", 1, 1, QVariant::Double)};
        const QString up = "10.0.0.7:4801 far.Speed 1";
        const QString down = "10.0.0.7:4801 far.Speed 0";
        auto makeLink = [&far] {
            auto* link = new PeerPlugin;
            link->SetLocalPluginFileName("/p/tarnlink.so");
            link->onLoad = [far](RecordingPlugin* self) { static_cast<PeerPlugin*>(self)->offer(far); };
            return link;
        };
        auto* before = new FarListener;
        before->SetLocalPluginFileName("/p/tarnbefore.so");
        RegisterPlugin(before, "before", "before.db");
        PeerPlugin* link = makeLink();
        RegisterPlugin(link, "link", "link.db");
        QTRY_COMPARE_WITH_TIMEOUT(before->heard(), QStringList({up}), 30000);

        auto* later = new FarListener;
        later->SetLocalPluginFileName("/p/tarnlater.so");
        RegisterPlugin(later, "later", "later.db");
        QTRY_VERIFY_WITH_TIMEOUT(later->hasLoaded(), 30000);
        QCOMPARE(later->heard(), QStringList({up}));
        QCOMPARE(later->heardBeforeLoad(), QList<bool>({true}));

        unloadAndDelete(link);
        QTRY_COMPARE_WITH_TIMEOUT(before->heard(), QStringList({up, down}), 30000);
        QTRY_COMPARE_WITH_TIMEOUT(later->heard(), QStringList({up, down}), 30000);
        auto* afterwards = new FarListener;
        afterwards->SetLocalPluginFileName("/p/tarnafterwards.so");
        RegisterPlugin(afterwards, "afterwards", "afterwards.db");

        link = makeLink();
        RegisterPlugin(link, "link", "link.db");
        QTRY_COMPARE_WITH_TIMEOUT(before->heard(), QStringList({up, down, up}), 30000);
        QTRY_COMPARE_WITH_TIMEOUT(later->heard(), QStringList({up, down, up}), 30000);
        QTRY_COMPARE_WITH_TIMEOUT(afterwards->heard(), QStringList({up}), 30000);
        unloadAndDelete(link);
        QTRY_COMPARE_WITH_TIMEOUT(afterwards->heard(), QStringList({up, down}), 30000);
        for (FarListener* l : {before, later, afterwards}) {
            QVERIFY(l->allInOwnThread());
            unloadAndDelete(l);
        }
    }

    // Plug-ins registered while another one keeps making and deleting publications: each of
    // them hears of every publication once, by the replay or by the announcement but not by
    // both, and of its going only when it heard of its coming. What each one holds for true
    // at the end is the publisher's directory.
    void registrationWhilePublishingTellsEachPublicationOnce()
    {
        RecordingPlugin* publisher = newPlugin("/p/tarnchurn.so");
        RegisterPlugin(publisher, "churn", "churn.db");
        QTRY_VERIFY_WITH_TIMEOUT(publisher->hasLoaded(), 30000);
        // The time a registration spends on the plug-ins before the publisher is time in which
        // the publisher may enter a publication and then wait to announce it.
        QList<RecordingPlugin*> before;
        for (int i = 0; i < 8; ++i) {
            before.append(newPlugin(QString("/p/tarnidle%1.so").arg(i)));
            RegisterPlugin(before.last(), QString("idle%1").arg(i), QString("idle%1.db").arg(i));
        }
        std::atomic<int> made{0};
        QList<Publication*> live;
        QTimer* churn = nullptr;
        runIn(publisher, [&] {
            churn = new QTimer;
            QObject::connect(churn, &QTimer::timeout, [&] {
                const int n = made.fetch_add(1);
                live.append(new Publication(publisher, QString("churn.%1").arg(n), UserDataProperty()));
                while (live.size() > 6)
                    delete live.takeFirst();
            });
            churn->start(0);
        });
        QTRY_VERIFY_WITH_TIMEOUT(made.load() > 20, 30000);
        QList<RecordingPlugin*> observers;
        for (int i = 0; i < 40; ++i) {
            observers.append(newPlugin(QString("/p/tarnobserver%1.so").arg(i)));
            RegisterPlugin(observers.last(), QString("observer%1").arg(i), QString("observer%1.db").arg(i));
        }
        runIn(publisher, [&] { delete churn; });
        QSet<TARNID> held;
        runIn(publisher, [&] {
            for (Publication* p : qAsConst(live))
                held.insert(p->getTARNID());
        });
        const PLUGINID publisherId = publisher->GetLocalPluginId();
        for (RecordingPlugin* observer : qAsConst(observers)) {
            // Everything announced so far has been posted; this runs after it.
            runIn(observer, [] {});
            QMap<TARNID, QString> heard;
            for (const auto& e : observer->publicationEvents()) {
                if (e.pluginId != publisherId)
                    continue;
                heard[e.entryId] += e.status ? '1' : '0';
            }
            QSet<TARNID> current;
            for (auto it = heard.cbegin(); it != heard.cend(); ++it) {
                QVERIFY2(it.value() == "1" || it.value() == "10",
                         qPrintable(QString("%1 heard %2 as %3")
                                        .arg(observer->GetPluginInstanceName())
                                        .arg(it.key())
                                        .arg(it.value())));
                if (it.value() == "1")
                    current.insert(it.key());
            }
            QCOMPARE(current, held);
        }
        runIn(publisher, [&] {
            qDeleteAll(live);
            live.clear();
        });
        for (RecordingPlugin* p : qAsConst(observers))
            unloadAndDelete(p);
        for (RecordingPlugin* p : qAsConst(before))
            unloadAndDelete(p);
        unloadAndDelete(publisher);
    }

    // The owner hears of its own publication at once, in its own thread; what it does then
    // (read the publication by its identifiers, announce another one) needs the plug-in table
    // and must not wait for the announcement it runs in.
    void ownerActsOnItsOwnAnnouncement()
    {
        auto* owner = new ActingPlugin;
        owner->SetLocalPluginFileName("/p/tarnacting.so");
        Publication* own = nullptr;
        owner->onLoad = [&own](RecordingPlugin* self) {
            own = new Publication(self, "acting.own", UserDataProperty("own", 1, 1, QVariant::Double));
            TarnVArray v{QVariant(2.5)};
            own->Update(v, 0, QVariant("publisher"));
        };
        owner->onUnload = [&own](RecordingPlugin* self) {
            delete own;
            qDeleteAll(static_cast<ActingPlugin*>(self)->mirrors);
        };
        RegisterPlugin(owner, "acting", "acting.db");
        QTRY_VERIFY_WITH_TIMEOUT(owner->hasLoaded(), 30000);
        QStringList read;
        runIn(owner, [&] { read = owner->read; });
        QCOMPARE(read.size(), 2);
        QVERIFY(read.at(0).startsWith("acting.own="));
        QVERIFY(read.at(1).startsWith("acting.mirror="));
        QCOMPARE(owner->NbrPublications(), 2);
        unloadAndDelete(owner);
    }

    void unloadingTellsEveryPlugin()
    {
        RecordingPlugin* a = newPlugin("/p/tarna.so");
        RecordingPlugin* b = newPlugin("/p/tarnb.so");
        RegisterPlugin(a, "a", "a.db");
        RegisterPlugin(b, "b", "b.db");
        QVERIFY(UnLoadPlugin(9999));
        QVERIFY(a->trace().contains("unloading 9999"));
        QVERIFY(b->trace().contains("unloading 9999"));
        const PLUGINID ida = a->GetLocalPluginId();
        unloadAndDelete(a);
        QVERIFY(b->trace().contains(QString("unloading %1").arg(ida)));
        unloadAndDelete(b);
    }

    // A plug-in that is unloaded hears no more of the others' publications nor of new
    // subscription names (its thread may be ending, its Unload has run), while the others
    // still hear its own publications go invalid.
    void unloadedPluginHearsNoMoreAnnouncements()
    {
        RecordingPlugin* a = newPlugin("/p/tarna.so");
        RecordingPlugin* b = newPlugin("/p/tarnb.so");
        RegisterPlugin(a, "a", "a.db");
        RegisterPlugin(b, "b", "b.db");
        QTRY_VERIFY_WITH_TIMEOUT(a->hasLoaded() && b->hasLoaded(), 30000);
        a->EnableUserNewSubscription(true);
        b->EnableUserNewSubscription(true);
        std::unique_ptr<Publication> gone;
        runIn(a, [&] { gone.reset(new Publication(a, "a.Gone", UserDataProperty("gone", 1, 1, QVariant::Int))); });
        QTRY_VERIFY_WITH_TIMEOUT(b->trace().contains("new a.Gone 1"), 30000);
        UnLoadPlugin(a->GetLocalPluginId());
        QTRY_VERIFY_WITH_TIMEOUT(b->trace().contains("new a.Gone 0"), 30000);
        // Its thread runs again, so anything still posted to it would be delivered.
        QVERIFY(a->wait(30000));
        a->start();
        std::unique_ptr<Publication> late;
        runIn(b, [&] { late.reset(new Publication(b, "b.Late", UserDataProperty("late", 1, 1, QVariant::Int))); });
        QTRY_VERIFY_WITH_TIMEOUT(b->trace().contains("new b.Late 1"), 30000);
        Subscription lateName(b, "b.LateName");
        lateName.Subscribe("late");
        QTRY_VERIFY_WITH_TIMEOUT(b->trace().contains("sub b.LateName"), 30000);
        // Whatever was posted to it before b heard the name has run once this has.
        runIn(a, [] {});
        QVERIFY(!a->trace().join('\n').contains("b.Late"));
        runIn(b, [&] { late.reset(); });
        runIn(a, [&] { gone.reset(); });
        a->quit();
        QVERIFY(a->wait(30000));
        delete a;
        unloadAndDelete(b);
    }

    // A plug-in may end itself from its own thread (a call of its own, not a request to the
    // window): nothing can wait there for that thread, which ends once the call has returned
    // and Unload has run, without a line saying it did not stop.
    void unloadFromThePluginsOwnThread_data()
    {
        QTest::addColumn<bool>("endThreadInUnload");
        QTest::newRow("ends its thread in Unload") << true;
        QTest::newRow("leaves its thread running") << false;
    }
    void unloadFromThePluginsOwnThread()
    {
        QFETCH(bool, endThreadInUnload);
        MessageCapture log(nullptr);
        RecordingPlugin* p = newPlugin("/p/tarnselfend.so");
        p->endThreadInUnload = endThreadInUnload;
        std::atomic<bool> answered{false};
        p->onLoad = [&answered](RecordingPlugin* self) { answered = UnLoadPlugin(self->GetLocalPluginId()); };
        const PLUGINID id = RegisterPlugin(p, "selfend", "selfend.db");
        QVERIFY(p->wait(30000));
        QVERIFY(answered);
        QVERIFY(!IsPluginRegistered(id));
        const QStringList trace = p->trace();
        QVERIFY2(trace.indexOf("load") < trace.indexOf("unload"), qPrintable(trace.join(", ")));
        QCOMPARE(p->unloadThread(), static_cast<QThread*>(p));
        QCOMPARE(log.containing("did not stop"), QStringList());
        QCOMPARE(log.containing("wait on itself"), QStringList());
        delete p;
    }

    // A plug-in that goes with another unloads itself when it is told that the other goes, in
    // that call, with the table lock held: its Unload, withdrawing its publication, needs the
    // lock too. Also when it does so again on hearing that it goes itself, and when two follow
    // each other. Both have ended when the unload returns, each Unload once in its own thread,
    // and nothing is reported left running.
    void pluginUnloadingItselfWhenTheOtherGoes_data()
    {
        QTest::addColumn<bool>("followsItself");
        QTest::addColumn<bool>("leaderFollowsBack");
        QTest::newRow("goes with the other") << false << false;
        QTest::newRow("goes again when told it goes") << true << false;
        QTest::newRow("each goes with the other") << false << true;
    }
    void pluginUnloadingItselfWhenTheOtherGoes()
    {
        QFETCH(bool, followsItself);
        QFETCH(bool, leaderFollowsBack);
        struct Follower : RecordingPlugin {
            // Set before the first unload, read in the unloading thread.
            QList<PLUGINID> follows;
            void InterfaceUnloading(PLUGINID id) override
            {
                RecordingPlugin::InterfaceUnloading(id);
                if (follows.contains(id))
                    UnLoadPlugin(GetLocalPluginId());
            }
        };
        MessageCapture log(nullptr);
        auto* leader = new Follower;
        leader->SetLocalPluginFileName("/p/tarnleader.so");
        auto* follower = new Follower;
        follower->SetLocalPluginFileName("/p/tarnfollower.so");
        std::atomic<Publication*> own{nullptr};
        follower->onLoad = [&own](RecordingPlugin* self) {
            own = new Publication(self, "follower.Own", UserDataProperty("own", 1, 1, QVariant::Int));
        };
        follower->onUnload = [&own](RecordingPlugin*) { delete own.exchange(nullptr); };
        const PLUGINID leaderId = RegisterPlugin(leader, "leader", "leader.db");
        const PLUGINID followerId = RegisterPlugin(follower, "follower", "follower.db");
        follower->follows.append(leaderId);
        if (followsItself)
            follower->follows.append(followerId);
        if (leaderFollowsBack)
            leader->follows.append(followerId);
        QTRY_VERIFY_WITH_TIMEOUT(leader->hasLoaded() && follower->hasLoaded() && own.load(), 30000);
        QVERIFY(UnLoadPlugin(leaderId));
        QVERIFY(!IsPluginRegistered(leaderId));
        QVERIFY(!IsPluginRegistered(followerId));
        QVERIFY(leader->isFinished());
        QVERIFY(follower->isFinished());
        QVERIFY(!own.load());
        for (Follower* p : {leader, follower}) {
            QCOMPARE(p->trace().count("unload"), 1);
            QCOMPARE(p->unloadThread(), static_cast<QThread*>(p));
        }
        QCOMPARE(log.containing("did not stop"), QStringList());
        delete leader;
        delete follower;
    }

    // A plug-in that unloads another when it is introduced to a newcomer (one that makes way for
    // its successor, or refuses a second of its kind), in that call, with the table lock held by
    // the registration: the Unload of the one going withdraws its publication and needs the
    // lock too. The unload and the registration both end without a stall, the one going has
    // its Unload run once in its own thread and is told of nothing after it went, and a
    // newcomer sent away so does not load.
    void pluginUnloadingAnotherWhenANewcomerIsIntroduced_data()
    {
        QTest::addColumn<bool>("newcomerGoes");
        // As the shell and the loader register: from a plug-in entry, which holds the table
        // lock over the whole registration.
        QTest::addColumn<bool>("fromEntry");
        QTest::newRow("an earlier one makes way") << false << false;
        QTest::newRow("the newcomer is sent away") << true << false;
        QTest::newRow("an earlier one makes way, from an entry") << false << true;
        QTest::newRow("the newcomer is sent away, from an entry") << true << true;
    }
    void pluginUnloadingAnotherWhenANewcomerIsIntroduced()
    {
        QFETCH(bool, newcomerGoes);
        QFETCH(bool, fromEntry);
        struct Gatekeeper : RecordingPlugin {
            std::atomic<PluginInterface*> watched{nullptr};
            std::atomic<PLUGINID> sendAway{-1};
            void RemotePluginLoaded(PluginInterface* other) override
            {
                RecordingPlugin::RemotePluginLoaded(other);
                if (other == watched.load())
                    UnLoadPlugin(sendAway.load() >= 0 ? sendAway.load() : other->GetLocalPluginId());
            }
        };
        // Counts what it is introduced to after it was told to go.
        struct Going : RecordingPlugin {
            std::atomic<bool> gone{false};
            std::atomic<int> introducedAfterGoing{0};
            void ReleasePlugin() override
            {
                gone = true;
                RecordingPlugin::ReleasePlugin();
            }
            void RemotePluginLoaded(PluginInterface* other) override
            {
                if (gone.load())
                    ++introducedAfterGoing;
                RecordingPlugin::RemotePluginLoaded(other);
            }
        };
        MessageCapture log(nullptr);
        auto* gatekeeper = new Gatekeeper;
        gatekeeper->SetLocalPluginFileName("/p/tarngatekeeper.so");
        auto* older = new Going;
        older->SetLocalPluginFileName("/p/tarnolder.so");
        auto* newcomer = new Going;
        newcomer->SetLocalPluginFileName("/p/tarnnewcomer.so");
        std::atomic<Publication*> own{nullptr};
        older->onLoad = [&own](RecordingPlugin* self) {
            own = new Publication(self, "older.Own", UserDataProperty("own", 1, 1, QVariant::Int));
        };
        older->onUnload = [&own](RecordingPlugin*) { delete own.exchange(nullptr); };
        const PLUGINID gatekeeperId = RegisterPlugin(gatekeeper, "gatekeeper", "gatekeeper.db");
        const PLUGINID olderId = RegisterPlugin(older, "older", "older.db");
        QTRY_VERIFY_WITH_TIMEOUT(gatekeeper->hasLoaded() && older->hasLoaded() && own.load(), 30000);
        gatekeeper->watched = newcomer;
        if (!newcomerGoes)
            gatekeeper->sendAway = olderId;
        QElapsedTimer timer;
        timer.start();
        PluginEntry entry;
        entry.filePath = newcomer->GetLocalPluginFileName();
        entry.instanceName = QStringLiteral("newcomer");
        entry.databaseName = QStringLiteral("newcomer.db");
        QString problem;
        const PLUGINID newcomerId = fromEntry ? RegisterPluginEntry(newcomer, entry, &problem)
                                              : RegisterPlugin(newcomer, "newcomer", "newcomer.db");
        // A newcomer sent away is no registered plug-in: its loader must not list it as loaded.
        if (newcomerGoes) {
            QCOMPARE(newcomerId, PLUGINID(-1));
            QCOMPARE(problem.isEmpty(), !fromEntry);
        }
        else {
            QCOMPARE(problem, QString());
            QVERIFY(newcomerId > 0);
        }
        QVERIFY2(timer.elapsed() < 10000, qPrintable(QString::number(timer.elapsed())));
        Going* gone = newcomerGoes ? newcomer : older;
        Going* stays = newcomerGoes ? older : newcomer;
        QVERIFY(!IsPluginRegistered(newcomerGoes ? newcomer->GetLocalPluginId() : olderId));
        QVERIFY(IsPluginRegistered(gatekeeperId));
        QVERIFY(IsPluginRegistered(newcomerGoes ? olderId : newcomerId));
        QVERIFY(gone->isFinished());
        QCOMPARE(gone->trace().count("unload"), 1);
        QCOMPARE(gone->unloadThread(), static_cast<QThread*>(gone));
        QCOMPARE(gone->introducedAfterGoing.load(), 0);
        QCOMPARE(bool(own.load()), newcomerGoes);
        QCOMPARE(log.containing("did not stop"), QStringList());
        // The one that stays runs on: it has loaded (the newcomer once its registration returned).
        QTRY_VERIFY_WITH_TIMEOUT(stays->hasLoaded(), 30000);
        if (newcomerGoes) {
            QVERIFY(!newcomer->hasLoaded());
            QCOMPARE(newcomer->loadThread(), static_cast<QThread*>(nullptr));
        }
        gatekeeper->watched = nullptr;
        unloadAndDelete(stays);
        delete gone;
        unloadAndDelete(gatekeeper);
    }

    // Plug-ins come and go, one after the other, while a publisher streams and a static
    // subscription of a plug-in that stays keeps the stream. Each newcomer subscribes to the
    // stream and publishes a name of its own in Load, and lets go of both in Unload. Every
    // identifier is new; the static subscription is armed once and ends with the last value
    // sent; the plug-in that stays hears each newcomer's publication come once and go, in that
    // order; each newcomer's static subscription was armed with the stream's value of its time.
    void pluginsComeAndGoBesideAStreamAndItsStaticSubscription()
    {
        constexpr int kRounds = 12;
        constexpr int kWidth = 300; // past the values a TarnVArray holds within itself
        const auto filled = [](int k) {
            TarnVArray v;
            for (int i = 0; i < kWidth; ++i)
                v.append(k);
            return v;
        };
        RecordingPlugin* streamer = newPlugin("/p/tarnstreamer.so");
        Publication* stream = nullptr;
        streamer->onLoad = [&](RecordingPlugin* self) {
            stream = new Publication(self);
            TarnVArray first = filled(0);
            stream->Publish(true, "streamer.v", UserDataProperty("v", kWidth, 1, QVariant::Int), first);
        };
        streamer->onUnload = [&](RecordingPlugin*) { delete stream; };
        RecordingPlugin* watcher = newPlugin("/p/tarnwatcher.so");
        RegisterPlugin(streamer, "streamer", "");
        RegisterPlugin(watcher, "watcher", "");
        QTRY_VERIFY_WITH_TIMEOUT(streamer->hasLoaded() && watcher->hasLoaded(), 30000);

        std::unique_ptr<StaticSubscription> kept;
        QAtomicInt armed = 0;
        runIn(watcher, [&] {
            kept.reset(new StaticSubscription(watcher, "streamer.v", 0, 0));
            connect(kept.get(), &StaticSubscription::Signal_ArmedWithData, kept.get(), [&] { armed.ref(); });
            kept->Subscribe("watcher");
        });
        QCOMPARE(int(armed), 1);

        PLUGINID lastId = watcher->GetLocalPluginId();
        for (int k = 1; k <= kRounds; ++k) {
            runIn(streamer, [&] {
                TarnVArray v = filled(k);
                stream->Update(v, 0, "stream");
            });
            RecordingPlugin* comer = newPlugin("/p/tarncomer.so");
            const QString own = QString("comer%1.x").arg(k);
            StaticSubscription* itsKept = nullptr;
            Publication* itsOwn = nullptr;
            QAtomicInt itsArmed = 0;
            QAtomicInt itsFirst = -1;
            comer->onLoad = [&](RecordingPlugin* self) {
                itsKept = new StaticSubscription(self, "streamer.v", 0, 0);
                connect(itsKept, &StaticSubscription::Signal_ArmedWithData, itsKept, [&] {
                    TarnVArray v;
                    itsKept->read(kWidth - 1, 1, v);
                    itsFirst = v.value(0, -1).toInt();
                    itsArmed.ref();
                });
                itsKept->Subscribe("comer");
                itsOwn = new Publication(self, own, UserDataProperty("x", 1, 1, QVariant::Double));
                TarnVArray v;
                v.append(std::numeric_limits<double>::quiet_NaN());
                itsOwn->Update(v, 0, "load");
            };
            comer->onUnload = [&](RecordingPlugin*) {
                delete itsOwn;
                delete itsKept;
            };
            const PLUGINID id = RegisterPlugin(comer, "comer", "");
            QVERIFY(id > lastId);
            lastId = id;
            QTRY_VERIFY_WITH_TIMEOUT(comer->hasLoaded(), 30000);
            QTRY_VERIFY_WITH_TIMEOUT(watcher->trace().contains(QString("new %1 1").arg(own)), 30000);
            UnLoadPlugin(id);
            QVERIFY(comer->wait(30000));
            QCOMPARE(comer->unloadThread(), static_cast<QThread*>(comer));
            QCOMPARE(int(itsArmed), 1);
            QCOMPARE(int(itsFirst), k);
            delete comer;
            const auto heard = [&] {
                return watcher->trace().filter(QRegularExpression(QString("^new %1 ").arg(own)));
            };
            // Gone once through the end of its plug-in and once more as Unload deletes it.
            QTRY_COMPARE_WITH_TIMEOUT(heard(),
                                      QStringList({QString("new %1 1").arg(own), QString("new %1 0").arg(own),
                                                   QString("new %1 0").arg(own)}),
                                      30000);
        }
        const auto lastKept = [&] {
            TarnVArray v;
            kept->readAll(v);
            return v.size() == kWidth ? v.at(kWidth - 1).toInt() : -1;
        };
        QTRY_COMPARE_WITH_TIMEOUT(lastKept(), kRounds, 30000);
        QCOMPARE(int(armed), 1);
        QVERIFY(!IsPluginRegistered(lastId));
        runIn(watcher, [&] { kept.reset(); });
        unloadAndDelete(watcher);
        unloadAndDelete(streamer);
    }

    // What a plug-in writes in its Unload, just before it deletes the publication, reaches a
    // subscriber in another plug-in, before the publication goes invalid there.
    void lastValueWrittenInUnloadIsDelivered()
    {
        RecordingPlugin* publisher = newPlugin("/p/tarnlastwrite.so");
        Publication* written = nullptr;
        publisher->onLoad = [&written](RecordingPlugin* self) {
            written = new Publication(self, "lastwrite.v", UserDataProperty("v", 1, 1, QVariant::Int));
            TarnVArray v{QVariant(1)};
            written->Update(v, 0, "load");
        };
        publisher->onUnload = [&written](RecordingPlugin*) {
            TarnVArray v{QVariant(42)};
            written->Update(v, 0, "unload");
            delete written;
            written = nullptr;
        };
        RecordingPlugin* subscriber = newPlugin("/p/tarnlastread.so");
        QMutex seenLock;
        QStringList seen;
        subscriber->onLoad = [&](RecordingPlugin* self) {
            auto* s = new Subscription(self, "lastwrite.v");
            connect(s, &SubscriberAbstract::UserUpdateWithNameSignal, s,
                    [&](const QString&, const TarnVArray& values, int, int status, const QVariant&) {
                        QMutexLocker locker(&seenLock);
                        seen << QStringLiteral("%1 %2").arg(values.value(0).toString()).arg(status);
                    });
            s->Subscribe("reader");
        };
        subscriber->onUnload = [](RecordingPlugin* self) { qDeleteAll(self->findChildren<Subscription*>()); };
        auto seenNow = [&] {
            QMutexLocker locker(&seenLock);
            return seen;
        };
        RegisterPlugin(subscriber, "lastread", "lastread.db");
        RegisterPlugin(publisher, "lastwrite", "lastwrite.db");
        QTRY_VERIFY_WITH_TIMEOUT(seenNow().contains("1 1") || seenNow().contains("1 0"), 30000);
        UnLoadPlugin(publisher->GetLocalPluginId());
        // The publication going down ends the sequence; the value of the Unload comes just before.
        QTRY_COMPARE_WITH_TIMEOUT(seenNow().last(), QString(" -1"), 30000);
        // The value is the subject here, not its status, which depends on how the subscription's
        // join crossed the publication's making and first update.
        const QStringList all = seenNow();
        QCOMPARE(all.filter(QRegularExpression("^42 ")).size(), 1);
        QVERIFY2(all.at(all.size() - 2).startsWith(QLatin1String("42 ")), qPrintable(all.join('|')));
        delete publisher;
        unloadAndDelete(subscriber);
    }

    void unloadWaitsTheFullPhaseWhenThePluginKeepsRunning()
    {
        RecordingPlugin* p = newPlugin("/p/tarnslow.so");
        p->endThreadInUnload = false;
        RegisterPlugin(p, "slow", "slow.db");
        QElapsedTimer timer;
        timer.start();
        UnLoadPlugin(p->GetLocalPluginId());
        const qint64 took = timer.elapsed();
        QVERIFY2(took >= 1400 && took < 5000, qPrintable(QString::number(took)));
        QVERIFY(p->isFinished());
        QCOMPARE(p->unloadThread(), static_cast<QThread*>(p));
        delete p;
    }

    // A shut-down (SIGTERM) that comes while Load still runs, longer than the unload phase's
    // waits: Unload must still run in the plug-in's thread before that thread ends, or the
    // plug-in's working objects outlive their thread and are torn down from the loader's.
    void unloadDuringALongLoadStillRunsUnloadInItsThread()
    {
        RecordingPlugin* p = newPlugin("/p/tarnlongload.so");
        p->endThreadInUnload = false;
        QSemaphore loading;
        p->onLoad = [&loading](RecordingPlugin*) {
            loading.release();
            // Outlasts the 1.5 s of waits before the unloader ends the loop.
            QSemaphore never;
            never.tryAcquire(1, 3000);
        };
        RegisterPlugin(p, "longload", "longload.db");
        QVERIFY(loading.tryAcquire(1, 10000));
        UnLoadPlugin(p->GetLocalPluginId());
        QVERIFY(p->isFinished());
        const QStringList trace = p->trace();
        QVERIFY2(trace.contains("unload"), qPrintable(trace.join(", ")));
        QVERIFY(trace.indexOf("load") < trace.indexOf("unload"));
        QCOMPARE(p->unloadThread(), static_cast<QThread*>(p));
        delete p;
    }

    // The same shut-down, where the Load that still runs asks for subscription names after the
    // unloader has begun: a name that another thread registers while Unload runs must not reach
    // the plug-in once its Unload has run.
    void namesAskedForDuringALongLoadStopAtUnload()
    {
        struct LateListener : RecordingPlugin {
            QSemaphore released;
            void ReleasePlugin() override
            {
                RecordingPlugin::ReleasePlugin();
                released.release();
            }
        };
        auto* p = new LateListener;
        p->SetLocalPluginFileName("/p/tarnlatelistener.so");
        p->endThreadInUnload = false;
        RegisterSubscription("early.Name");
        QSemaphore unloading, registered;
        p->onLoad = [p](RecordingPlugin*) {
            if (p->released.tryAcquire(1, 30000))
                p->EnableUserNewSubscription(true);
        };
        p->onUnload = [&](RecordingPlugin*) {
            unloading.release();
            registered.tryAcquire(1, 30000);
        };
        std::unique_ptr<QThread> other(QThread::create([&] {
            if (unloading.tryAcquire(1, 30000))
                RegisterSubscription("late.Name");
            registered.release();
        }));
        other->start();
        RegisterPlugin(p, "latelistener", "latelistener.db");
        UnLoadPlugin(p->GetLocalPluginId());
        QVERIFY(other->wait(30000));
        QVERIFY(p->isFinished());
        const QStringList trace = p->trace();
        QVERIFY2(trace.contains("sub early.Name"), qPrintable(trace.join(", ")));
        QVERIFY2(trace.contains("unload"), qPrintable(trace.join(", ")));
        QVERIFY2(!trace.contains("sub late.Name"), qPrintable(trace.join(", ")));
        delete p;
    }

    // A plug-in thread that is slow to end after its run (preempted on a busy machine; here a
    // thread-local object whose destructor takes its time): wait() returns before that end, and
    // a daemon that exits then leaves Qt's record of the thread behind. Unloading, and deleting
    // the plug-in object, return only once the thread has run its thread-local destructors.
    void unloadReturnsOnlyOnceThePluginThreadHasEnded_data()
    {
        QTest::addColumn<bool>("unload");
        QTest::newRow("unloaded") << true;
        QTest::newRow("deleted while loaded") << false;
    }
    void unloadReturnsOnlyOnceThePluginThreadHasEnded()
    {
        QFETCH(bool, unload);
        static std::atomic<bool> teardownDone{false};
        struct SlowTeardown {
            ~SlowTeardown()
            {
                QThread::msleep(300);
                teardownDone = true;
            }
        };
        teardownDone = false;
        RecordingPlugin* p = newPlugin("/p/tarnslowend.so");
        p->onLoad = [](RecordingPlugin*) {
            static thread_local SlowTeardown teardown;
            static_cast<void>(&teardown);
        };
        RegisterPlugin(p, "slowend", "slowend.db");
        QTRY_VERIFY_WITH_TIMEOUT(p->hasLoaded(), 30000);
        if (unload) {
            UnLoadPlugin(p->GetLocalPluginId());
            QVERIFY(p->isFinished());
            QVERIFY(teardownDone);
            delete p;
        } else {
            // Not unloaded: out of the table and its thread ended by the destructor itself.
            delete p;
            QVERIFY(teardownDone);
        }
    }

    void unloadAllSharesOneWait()
    {
        QList<RecordingPlugin*> plugins;
        for (int i = 0; i < 4; ++i) {
            plugins << newPlugin(QString("/p/tarnslow%1.so").arg(i));
            plugins.last()->endThreadInUnload = false;
            RegisterPlugin(plugins.last(), QString("slow%1").arg(i), "x.db");
        }
        QElapsedTimer timer;
        timer.start();
        UnLoadAllPlugins();
        QVERIFY2(timer.elapsed() < 3000, qPrintable(QString::number(timer.elapsed())));
        for (RecordingPlugin* p : plugins) {
            QVERIFY(p->isFinished());
            QVERIFY(p->trace().contains("unload"));
        }
        qDeleteAll(plugins);
    }

    // Plug-ins unloaded together: one ends its own thread in its Unload, as the plug-ins do,
    // while another still runs its Unload and withdraws a publication, which posts a notice to
    // the first. No thread of them may end before every one of their Unloads has returned.
    void unloadAllEndsNoThreadWhileAnotherStillUnloads()
    {
        RecordingPlugin* quick = newPlugin("/p/tarnquickend.so");
        RecordingPlugin* slow = newPlugin("/p/tarnslowunload.so");
        Publication* withdrawn = nullptr;
        slow->onLoad = [&withdrawn](RecordingPlugin* self) {
            withdrawn = new Publication(self, "slowunload.v", UserDataProperty("v", 1, 1, QVariant::Int));
        };
        std::atomic<bool> quickEndedMeanwhile{false};
        slow->onUnload = [&](RecordingPlugin*) {
            // Longer than the 1.5 s of waits after which the loops are told to exit.
            quickEndedMeanwhile = quick->wait(2500);
            delete withdrawn;
            withdrawn = nullptr;
        };
        // Registered first, the quick one is ended last and still hears the slow one's notices.
        RegisterPlugin(quick, "quickend", "quickend.db");
        RegisterPlugin(slow, "slowunload", "slowunload.db");
        QTRY_VERIFY_WITH_TIMEOUT(quick->hasLoaded() && slow->hasLoaded(), 30000);
        UnLoadAllPlugins();
        QVERIFY(!quickEndedMeanwhile);
        QVERIFY(quick->isFinished());
        QVERIFY(slow->isFinished());
        QVERIFY(quick->trace().contains("unload"));
        QVERIFY(slow->trace().contains("unload"));
        delete quick;
        delete slow;
    }

    // Unloaded together, a plug-in asks in its Unload for a last value of a publication of one
    // registered before it (a drive brought to rest): the owner takes it before its own Unload.
    void unloadAllDeliversWhatAnUnloadAsksOfAnEarlierPlugin()
    {
        RecordingPlugin* owner = newPlugin("/p/tarndrive.so");
        RecordingPlugin* asker = newPlugin("/p/tarndrivecontrol.so");
        Publication* drive = nullptr;
        QSemaphore ownerUnloading;
        std::atomic<int> valueAtOwnersUnload{-1};
        owner->onLoad = [&drive](RecordingPlugin* self) {
            drive = new Publication(self, "drive.power", UserDataProperty("power", 1, 1, QVariant::Int));
            TarnVArray on{QVariant(1)};
            drive->Update(on, 0, "load");
        };
        owner->onUnload = [&](RecordingPlugin*) {
            ownerUnloading.release();
            TarnVArray values;
            drive->RequestData(values, 0, 1);
            valueAtOwnersUnload = values.value(0).toInt();
            delete drive;
            drive = nullptr;
        };
        std::atomic<bool> joined{false};
        std::atomic<bool> ownerUnloadingFirst{false};
        Subscription* power = nullptr;
        asker->onLoad = [&](RecordingPlugin* self) {
            power = new Subscription(self, "drive.power");
            connect(power, &SubscriberAbstract::UserUpdateWithNameSignal, power,
                    [&](const QString&, const TarnVArray&, int, int status, const QVariant&) {
                        if (status >= 0)
                            joined = true;
                    });
            power->Subscribe("control");
        };
        asker->onUnload = [&](RecordingPlugin*) {
            // Longer than any unloader takes to end the next plug-in; the owner must not be.
            ownerUnloadingFirst = ownerUnloading.tryAcquire(1, 2500);
            power->RequestUpdate(QVariant(0), 0);
        };
        RegisterPlugin(owner, "drive", "drive.db");
        RegisterPlugin(asker, "drivecontrol", "drivecontrol.db");
        QTRY_VERIFY_WITH_TIMEOUT(owner->hasLoaded() && asker->hasLoaded() && joined, 30000);
        UnLoadAllPlugins();
        QVERIFY(!ownerUnloadingFirst);
        QCOMPARE(int(valueAtOwnersUnload), 0);
        QVERIFY(owner->isFinished());
        QVERIFY(asker->isFinished());
        delete owner;
        delete asker;
    }

    // Many plug-ins that publish and hear each other, unloaded together round after round.
    void unloadAllOfManyPublishingPlugins()
    {
        for (int round = 0; round < 5; ++round) {
            QList<RecordingPlugin*> plugins;
            for (int i = 0; i < 12; ++i) {
                RecordingPlugin* p = newPlugin(QString("/p/tarnmany%1.so").arg(i));
                p->onLoad = [i](RecordingPlugin* self) {
                    for (int k = 0; k < 20; ++k)
                        new Publication(self, QString("many%1.p%2").arg(i).arg(k),
                                        UserDataProperty("v", 1, 1, QVariant::Int));
                };
                p->onUnload = [](RecordingPlugin* self) { qDeleteAll(self->findChildren<Publication*>()); };
                RegisterPlugin(p, QString("many%1").arg(i), "many.db");
                plugins << p;
            }
            QTRY_VERIFY_WITH_TIMEOUT(std::all_of(plugins.cbegin(), plugins.cend(),
                                                 [](RecordingPlugin* p) { return p->hasLoaded(); }),
                                     30000);
            UnLoadAllPlugins();
            for (RecordingPlugin* p : plugins) {
                QVERIFY(p->isFinished());
                QVERIFY(p->trace().contains("unload"));
            }
            qDeleteAll(plugins);
        }
    }

    // A longer story: a subscriber waits for its publication, is joined, sees it go with its
    // plug-in, joins the one another plug-in makes again under that name with another type and
    // values at the edges, and everything is then unloaded together while updates are under
    // way. Nothing is doubled or lost, and the names go with the subscriptions.
    void subscriberFollowsPublishersGoneAndBackAcrossUnloadAll()
    {
        RecordingPlugin* subscriber = newPlugin("/p/tarnstorysub.so");
        StorySubscription* sub = nullptr;
        subscriber->onLoad = [&sub](RecordingPlugin* self) {
            sub = new StorySubscription(self, "story.v", 0, 0, self);
            sub->Subscribe(QVariant("story"));
        };
        std::atomic<bool> subGoneInUnload{false};
        subscriber->onUnload = [&](RecordingPlugin*) {
            delete sub;
            subGoneInUnload = true;
        };
        RegisterPlugin(subscriber, "storysub", "storysub.db");
        QTRY_VERIFY_WITH_TIMEOUT(subscriber->hasLoaded(), 30000);
        QVERIFY(IsSubscriptionRegistered("story.v"));
        QVERIFY(sub->seen().isEmpty()); // waiting: nothing arrives

        RecordingPlugin* first = newPlugin("/p/tarnstoryfirst.so");
        Publication* firstPub = nullptr;
        first->onLoad = [&firstPub](RecordingPlugin* self) {
            firstPub = new Publication(self, "story.v", UserDataProperty("v", 1, 2, QVariant::Int));
            TarnVArray values;
            values << QVariant(1) << QVariant(2);
            firstPub->Update(values, 0, QVariant("first"));
        };
        first->onUnload = [&firstPub](RecordingPlugin*) { delete firstPub; };
        RegisterPlugin(first, "storyfirst", "storyfirst.db");
        QTRY_VERIFY_WITH_TIMEOUT(sub->seen().contains("1 0 1,2"), 30000);
        QCOMPARE(sub->getInitialType(), QVariant::Int);
        unloadAndDelete(first);
        QTRY_VERIFY_WITH_TIMEOUT(sub->seen().contains("-1 0 "), 30000);
        QCOMPARE(sub->getInitialType(), QVariant::Invalid);

        // Made again by another plug-in, as doubles, with the extremes arriving in its updates.
        RecordingPlugin* second = newPlugin("/p/tarnstorysecond.so");
        Publication* secondPub = nullptr;
        std::atomic<bool> updating{true};
        QTimer* timer = nullptr;
        second->onLoad = [&](RecordingPlugin* self) {
            secondPub = new Publication(self, "story.v", UserDataProperty("v", 1, 2, QVariant::Double));
            timer = new QTimer;
            QObject::connect(timer, &QTimer::timeout, [&secondPub, &updating] {
                if (!updating || !secondPub)
                    return;
                TarnVArray values;
                values << QVariant(std::numeric_limits<double>::quiet_NaN())
                       << QVariant(std::numeric_limits<double>::max());
                secondPub->Update(values, 0, QVariant("second"));
            });
            timer->start(1);
        };
        second->onUnload = [&](RecordingPlugin*) {
            delete timer;
            updating = false;
            delete secondPub;
            secondPub = nullptr;
        };
        RegisterPlugin(second, "storysecond", "storysecond.db");
        const QString extremes = QStringLiteral("0 0 nan,%1").arg(QVariant(std::numeric_limits<double>::max()).toString());
        QTRY_VERIFY_WITH_TIMEOUT(sub->seen().contains(extremes), 30000);
        QCOMPARE(sub->getInitialType(), QVariant::Double);
        {
            // Exactly one joining per publication: one status 1 after each appearance, and one
            // going away for the first.
            const QStringList seen = sub->seen();
            int joins = 0;
            int downs = 0;
            for (const QString& line : seen) {
                joins += line.startsWith(QLatin1String("1 ")) ? 1 : 0;
                downs += line.startsWith(QLatin1String("-1 ")) ? 1 : 0;
            }
            QCOMPARE(joins, 2);
            QCOMPARE(downs, 1);
            QCOMPARE(seen.first(), QStringLiteral("1 0 1,2"));
        }

        UnLoadAllPlugins();
        QVERIFY(subGoneInUnload);
        QVERIFY(subscriber->isFinished());
        QVERIFY(second->isFinished());
        QVERIFY(RegisteredPluginIds().isEmpty());
        delete second;
        delete subscriber;
        QVERIFY(!IsSubscriptionRegistered("story.v"));
    }

    // The daemon shuts the name registry down and a loader starts another while plug-in threads
    // keep subscribing and letting subscriptions go; a listener hears names meanwhile. Nothing
    // crashes, and once every subscription is gone the registry in force holds none of them.
    void subscribingGoesOnAcrossRegistryRestarts()
    {
        RecordingPlugin* listener = newPlugin("/p/tarnrestartlistener.so");
        listener->onLoad = [](RecordingPlugin* self) { self->EnableUserNewSubscription(true); };
        RecordingPlugin* churner = newPlugin("/p/tarnrestartchurn.so");
        RegisterPlugin(listener, "restartlistener", "restartlistener.db");
        RegisterPlugin(churner, "restartchurn", "restartchurn.db");
        QTRY_VERIFY_WITH_TIMEOUT(listener->hasLoaded() && churner->hasLoaded(), 30000);
        std::atomic<int> made{0};
        QTimer* churn = nullptr;
        QList<Subscription*> live;
        runIn(churner, [&] {
            churn = new QTimer;
            QObject::connect(churn, &QTimer::timeout, [&] {
                auto* s = new Subscription(churner, QStringLiteral("restart.n%1").arg(made % 3), 0, 0);
                s->Subscribe(QVariant("NULL"));
                live.append(s);
                while (live.size() > 4)
                    delete live.takeFirst();
                ++made;
            });
            churn->start(0);
        });
        for (int round = 0; round < 20; ++round) {
            const int before = made;
            QTRY_VERIFY_WITH_TIMEOUT(made > before + 3, 30000);
            ShutDown();
            QVERIFY(!IsSubscriptionRegistered("restart.n0"));
            StartUp(this);
            // Re-joined as a fresh start would: the listener asks again.
            runIn(listener, [listener] { listener->EnableUserNewSubscription(true); });
        }
        const int before = made;
        QTRY_VERIFY_WITH_TIMEOUT(made > before + 3, 30000);
        QVERIFY(IsSubscriptionRegistered("restart.n0") || IsSubscriptionRegistered("restart.n1") ||
                IsSubscriptionRegistered("restart.n2"));
        runIn(churner, [&] {
            delete churn;
            qDeleteAll(live);
            live.clear();
        });
        for (int i = 0; i < 3; ++i)
            QVERIFY2(!IsSubscriptionRegistered(QStringLiteral("restart.n%1").arg(i)), qPrintable(QString::number(i)));
        QTRY_VERIFY_WITH_TIMEOUT(listener->trace().contains("sub restart.n2"), 30000);
        unloadAndDelete(churner);
        unloadAndDelete(listener);
    }

    // Plug-ins that publish, subscribe to each other's publications, hear every subscription
    // name and keep updating, unloaded together round after round, each round a new set under
    // the same names. No unload waits out its final bound, every subscription hears the
    // publications of its round only, and no name outlives the subscriptions.
    void unloadAllOfSubscribingPluginsRoundAfterRound_data()
    {
        QTest::addColumn<bool>("inPublishingThread");
        QTest::newRow("queued") << false;
        QTest::newRow("in the publishing thread") << true;
    }

    void unloadAllOfSubscribingPluginsRoundAfterRound()
    {
        QFETCH(bool, inPublishingThread);
        constexpr int kPlugins = 8;
        for (int round = 0; round < 3; ++round) {
            QList<RecordingPlugin*> plugins;
            QVector<StorySubscription*> subs(kPlugins, nullptr);
            QVector<Publication*> pubs(kPlugins, nullptr);
            QVector<QTimer*> timers(kPlugins, nullptr);
            for (int i = 0; i < kPlugins; ++i) {
                RecordingPlugin* p = newPlugin(QString("/p/tarnweb%1.so").arg(i));
                p->onLoad = [&, i, round, inPublishingThread](RecordingPlugin* self) {
                    self->EnableUserNewSubscription(true);
                    pubs[i] = new Publication(self, QString("web.p%1").arg(i), UserDataProperty("v", 1, 1, QVariant::Int));
                    // Each subscribes to its neighbour's publication, made before or after it.
                    const QString followed = QString("web.p%1").arg((i + 1) % kPlugins);
                    if (inPublishingThread)
                        subs[i] = new StoryDirectSubscription(self, followed, self);
                    else
                        subs[i] = new StorySubscription(self, followed, 0, 0, self);
                    subs[i]->Subscribe(QVariant("web"));
                    timers[i] = new QTimer;
                    QObject::connect(timers[i], &QTimer::timeout, [&pubs, i, round] {
                        pubs[i]->Update(QVariant(round * 1000 + i), 0, QVariant("web"));
                    });
                    timers[i]->start(1);
                };
                p->onUnload = [&, i](RecordingPlugin*) {
                    delete timers[i];
                    delete subs[i];
                    delete pubs[i];
                };
                RegisterPlugin(p, QString("web%1").arg(i), "web.db");
                plugins << p;
            }
            for (int i = 0; i < kPlugins; ++i) {
                const QString expected = QStringLiteral("0 0 %1").arg(round * 1000 + (i + 1) % kPlugins);
                QTRY_VERIFY_WITH_TIMEOUT(plugins[i]->hasLoaded() && subs[i]->seen().contains(expected), 30000);
                for (const QString& line : subs[i]->seen()) {
                    if (!line.startsWith(QLatin1String("-1 ")))
                        QVERIFY2(line.endsWith(QLatin1Char(' ') + QString::number(round * 1000 + (i + 1) % kPlugins)) ||
                                     line.endsWith(Publication::PlaceholderText()),
                                 qPrintable(line));
                }
                QTRY_VERIFY_WITH_TIMEOUT(plugins[i]->trace().contains(QStringLiteral("sub web.p%1").arg(i)), 30000);
            }
            QElapsedTimer clock;
            clock.start();
            UnLoadAllPlugins();
            // The final bound is 30 s; a stall would reach it.
            QVERIFY2(clock.elapsed() < 20000, qPrintable(QString::number(clock.elapsed())));
            for (RecordingPlugin* p : plugins) {
                QVERIFY(p->isFinished());
                QVERIFY(p->trace().contains("unload"));
            }
            qDeleteAll(plugins);
            for (int i = 0; i < kPlugins; ++i)
                QVERIFY(!IsSubscriptionRegistered(QString("web.p%1").arg(i)));
        }
    }

    void unloadThisPluginOnlyAsks()
    {
        RecordingPlugin* p = newPlugin("/p/tarnasks.so");
        const PLUGINID id = RegisterPlugin(p, "asks", "asks.db");
        QSignalSpy spy(p, &PluginInterface::PluginDesiresUnloading);
        p->UnloadThisPlugin();
        QCOMPARE(spy.count(), 1);
        QCOMPARE(spy.at(0).at(0).toInt(), id);
        QVERIFY(IsPluginRegistered(id));
        unloadAndDelete(p);
    }

    // Registered a second time, a plug-in keeps its identifier and its one place in the table:
    // it loads once, hears each announcement once, and nothing of it stays behind when it goes.
    void registeredTwiceKeepsItsPlace()
    {
        RecordingPlugin* other = newPlugin("/p/tarntwiceother.so");
        const PLUGINID otherId = RegisterPlugin(other, "twiceother", "twiceother.db");
        RecordingPlugin* p = newPlugin("/p/tarntwice.so");
        const PLUGINID id = RegisterPlugin(p, "twice", "twice.db");
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("already registered"));
        QCOMPARE(RegisterPlugin(p, "again", "again.db"), id);
        QCOMPARE(p->GetLocalPluginId(), id);
        QCOMPARE(p->GetPluginInstanceName(), QString("twice"));
        QCOMPARE(RegisteredPluginIds(), QList<PLUGINID>({otherId, id}));

        Publication* first = nullptr;
        Publication* marker = nullptr;
        runIn(other, [&] { first = new Publication(other, "twice.first", UserDataProperty("f")); });
        runIn(other, [&] { marker = new Publication(other, "twice.marker", UserDataProperty("m")); });
        // Deliveries of one sender reach p in order: once the marker is heard, any second
        // delivery of the first has been too.
        QTRY_VERIFY_WITH_TIMEOUT(p->trace().contains("new twice.marker 1"), 30000);
        QCOMPARE(p->trace().count("new twice.first 1"), 1);
        QCOMPARE(p->trace().count("load"), 1);

        unloadAndDelete(p);
        QCOMPARE(RegisteredPluginIds(), QList<PLUGINID>({otherId}));
        runIn(other, [&] {
            delete first;
            delete marker;
        });
        RecordingPlugin* next = newPlugin("/p/tarntwicenext.so");
        RegisterPlugin(next, "twicenext", "twicenext.db"); // walks the table: must meet no dead object
        unloadAndDelete(next);
        unloadAndDelete(other);
    }

    void destroyedWhileRegisteredLeavesTheTable()
    {
        RecordingPlugin* p = newPlugin("/p/tarnrude.so");
        const PLUGINID id = RegisterPlugin(p, "rude", "rude.db");
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("destroyed while registered"));
        delete p;
        QVERIFY(!IsPluginRegistered(id));
        RecordingPlugin* next = newPlugin("/p/tarnnext.so");
        RegisterPlugin(next, "next", "next.db"); // walks the table: must not reach the dead object
        unloadAndDelete(next);
    }

    void publicationsOutlivingTheirPlugin()
    {
        auto* owner = new RecordingPlugin;
        owner->SetLocalPluginFileName("/p/tarnoutlivedpub.so");
        Publication* child = nullptr;
        Publication* kept = nullptr;
        Publication* refused = nullptr; // a name the plug-in holds already: kept out of its directory
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("already holds a publication named"));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("already holds a publication named"));
        runIn(owner, [&] {
            child = new Publication(owner, "outlived.child", UserDataProperty("c"), owner);
            kept = new Publication(owner, "outlived.kept", UserDataProperty("k"));
            refused = new Publication(owner, "outlived.kept", UserDataProperty("r"));
            // Never armed, it goes without withdrawing anything; the plug-in must not reach it later.
            auto* unarmed = new Publication(owner);
            QString held = "outlived.kept";
            owner->AddEntry(held, unarmed);
            delete unarmed;
        });
        QCOMPARE(owner->NbrPublications(), 2);
        QPointer<Publication> childGone(child);
        delete owner; // its Qt child goes after it: it must not reach the directory of the dead plug-in
        QVERIFY(childGone.isNull());
        QCOMPARE(kept->getParent(), static_cast<PluginInterface*>(nullptr));
        QCOMPARE(refused->getParent(), static_cast<PluginInterface*>(nullptr));
        delete kept;
        delete refused;
    }

    void destructorStopsAThreadThatStillRuns()
    {
        auto* p = new RecordingPlugin;
        QVERIFY(p->isRunning());
        delete p; // must neither hang nor abort
    }
};

QTEST_GUILESS_MAIN(TestPluginInterface)
#include "tst_plugininterface.moc"
