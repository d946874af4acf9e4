// The peer plug-in as client, against the simulator's daemon on loopback: when it attaches, its
// shadow publications and what reaches the subscribers of this process, changes passed back to the
// daemon, names that go down, a lost and restarted daemon, and what it refuses.

#include "multipeer.h"
#include "peerremote.h"
#include "peersimdaemon.h"
#include "pluginregistry.h"
#include "remotepublisher.h"
#include "peertestlog.h"
#include "publication.h"
#include "publishing/currentvaluessubscription.h"
#include "subscription.h"
#include "testsupport.h"
#include "messagecodex.h"
#include "tcptransportmedia_p.h"

#include <QtEndian>
#include <QSemaphore>
#include <QtTest>

#include <cmath>
#include <limits>
#include <memory>

using namespace tarl;
using peersim::PeerSimDaemon;
using test::runIn;

namespace {

TarnVArray array(std::initializer_list<QVariant> list)
{
    TarnVArray a;
    for (const QVariant& v : list)
        a.append(v);
    return a;
}

UserDataProperty doubles(int columns)
{
    return UserDataProperty(QStringLiteral("remote"), columns, 1, QVariant::Double, true);
}

// What a subscription of the test thread received, one line an update.
struct Watcher {
    Watcher(PluginInterface* owner, const QString& name) : sub(owner, name, 0, 0)
    {
        QObject::connect(&sub, &SubscriberAbstract::UserUpdateWithNameSignal,
                         [this](const QString&, const TarnVArray& v, int index, int status, const QVariant& src) {
                             QStringList parts;
                             for (const QVariant& x : v)
                                 parts << x.toString();
                             lines << QStringLiteral("%1 %2 [%3] %4").arg(index).arg(status).arg(parts.join(','),
                                                                                              src.toString());
                         });
        sub.Subscribe(QStringLiteral("watcher"));
    }
    bool waitFor(const QString& line, int timeoutMs = 30000)
    {
        return QTest::qWaitFor([&] { return lines.contains(line); }, timeoutMs);
    }
    bool waitForEnding(const QString& end, int timeoutMs = 30000)
    {
        return QTest::qWaitFor(
            [&] {
                for (const QString& l : lines)
                    if (l.endsWith(end))
                        return true;
                return false;
            },
            timeoutMs);
    }
    Subscription sub;
    QStringList lines;
};

struct ClientFixture {
    explicit ClientFixture(bool keyed = false, const QString& key = QString(), const QString& peerKey = QString())
        : daemon(keyed, key)
    {
        daemon.listen();
        if (keyed) {
            QSettings s(harness.tempPath() + "/TarnPlugins", QSettings::IniFormat);
            s.setValue("peer/peerscram", peerKey.isEmpty() ? key : peerKey);
            s.setValue("peer/peerscram.using.scram", "true");
        }
        peer = new MultiPeer;
        peer->SetLocalPluginFileName(QStringLiteral("tarnmultipeer.so"));
        harness.registerPlugin(peer, QStringLiteral("127.0.0.1:%1").arg(daemon.port()));
    }
    bool waitConnected() { return QTest::qWaitFor([&] { return daemon.connectionCount() == 1; }, 30000); }
    QStringList remoteNames()
    {
        QList<RemoteSper> list;
        peer->getRemotePublicationNameInfo(list);
        QStringList out;
        for (const RemoteSper& r : list)
            out << r.ip_port + " " + r.name;
        return out;
    }
    Publication* shadow(const QString& name)
    {
        Publication* p = nullptr;
        runIn(peer, [&] { p = peer->clientConnection()->shadow(name); });
        return p;
    }
    QString label() const { return QStringLiteral("Remote 127.0.0.1:%1").arg(daemon.port()); }

    test::PlatformHarness harness;
    PeerSimDaemon daemon;
    MultiPeer* peer = nullptr;
};

// A link that stops in the announcement of one change of its names until the test lets it go on.
class PausingPeer : public MultiPeer {
public:
    void RemoteName(QString name, UserDataProperty property, bool valid) override
    {
        if (name == pauseAt && valid == pauseValid) {
            pauseAt.clear();
            entered.release();
            // A registration that is kept out while the announcement is under way never lets it go:
            // it goes on after this bound. One that runs through lets it go at once.
            go.tryAcquire(1, 2000);
        }
        MultiPeer::RemoteName(name, property, valid);
    }
    QString pauseAt;
    bool pauseValid = true;
    QSemaphore entered;
    QSemaphore go;
};

// What a plug-in hears of remote publications, one line a notice.
class RemoteNameLog : public test::RecordingPlugin {
public:
    void UserRemotePublication(QString, QString name, UserDataProperty, bool status) override
    {
        QMutexLocker locker(&lock);
        heard << name + (status ? " up" : " gone");
    }
    QStringList lines() const
    {
        QMutexLocker locker(&lock);
        return heard;
    }

private:
    mutable QMutex lock;
    QStringList heard;
};

} // namespace

class TestMultiPeerClient : public QObject {
    Q_OBJECT
private slots:
    void subscribedBeforeTheNameAttachesWhenItArrives()
    {
        ClientFixture f;
        QVERIFY(f.waitConnected());
        Watcher w(f.harness.probe(), "r.A");
        f.daemon.offer("r.A", 3, doubles(2), array({1.5, 2.5}));
        QVERIFY(f.daemon.waitForLine("Attach 3"));
        QVERIFY(w.waitFor("0 1 [1.5,2.5] SERVER_ANS_ATTACH"));
        QCOMPARE(f.remoteNames(), QStringList{f.label() + " r.A"});
        Publication* shadow = f.shadow("r.A");
        QVERIFY(shadow);
        QCOMPARE(shadow->getDataProperty().description, QStringLiteral("remote"));
        QVERIFY(shadow->getDataProperty().global);
    }

    void subscribedAfterTheNameAttachesThen()
    {
        ClientFixture f;
        QVERIFY(f.waitConnected());
        f.daemon.offer("r.B", 7, doubles(1), array({4.0}));
        f.daemon.offer("r.M", 8, doubles(1), array({5.0}));
        QTRY_VERIFY_WITH_TIMEOUT(f.remoteNames().contains(f.label() + " r.B") &&
                                     f.remoteNames().contains(f.label() + " r.M"),
                                 30000);
        // A name subscribed now is attached after anything the announcements alone made the client send.
        {
            Watcher marker(f.harness.probe(), "r.M");
            QVERIFY(f.daemon.waitForLine("Attach 8"));
        }
        QCOMPARE(f.daemon.countLines("Attach 7"), 0);
        Watcher w(f.harness.probe(), "r.B");
        QVERIFY(f.daemon.waitForLine("Attach 7"));
        QVERIFY(w.waitForEnding("[4] SERVER_ANS_ATTACH"));
    }

    // A second subscriber of a name whose attach is still unanswered waits for that answer: asked
    // again, the daemon would answer twice and every subscriber would get each value twice.
    void aSubscriberComingBeforeTheAnswerAsksNoSecondTime()
    {
        ClientFixture f;
        QVERIFY(f.waitConnected());
        f.daemon.holdAttachAnswers(true);
        Watcher first(f.harness.probe(), "r.A");
        f.daemon.offer("r.A", 3, doubles(2), array({1.5, 2.5}));
        QVERIFY(f.daemon.waitForLine("Attach 3"));
        Watcher second(f.harness.probe(), "r.A");
        // The second subscription has reached the link's thread once a call queued after it has run.
        runIn(f.peer, [] {});
        f.daemon.holdAttachAnswers(false);
        QVERIFY(first.waitFor("0 1 [1.5,2.5] SERVER_ANS_ATTACH"));
        QVERIFY(second.waitFor("0 1 [1.5,2.5] SERVER_ANS_ATTACH"));
        f.daemon.forward(3, 0, array({7.5}), 4);
        QVERIFY(first.waitFor("0 0 [7.5] 4"));
        QVERIFY(second.waitFor("0 0 [7.5] 4"));
        QCOMPARE(f.daemon.countLines("Attach 3"), 1);
        const QStringList expected{"0 1 [1.5,2.5] SERVER_ANS_ATTACH", "0 0 [7.5] 4"};
        QCOMPARE(first.lines, expected);
        QCOMPARE(second.lines, expected);
    }

    // A name this process publishes itself is not mirrored. Once its own publication is gone,
    // its subscribers get the daemon's, as when the name had come after it was gone.
    void ownPublicationGoneThenTheDaemonsIsMirrored_data()
    {
        QTest::addColumn<bool>("renamed");
        QTest::newRow("deleted") << false;
        QTest::newRow("renamed") << true;
    }
    void ownPublicationGoneThenTheDaemonsIsMirrored()
    {
        QFETCH(bool, renamed);
        ClientFixture f;
        QVERIFY(f.waitConnected());
        Publication* local = nullptr;
        runIn(f.harness.probe(), [&] {
            local = new Publication(f.harness.probe(), QStringLiteral("r.L"), doubles(1));
            TarnVArray v = array({2.0});
            local->Update(v, 0, QStringLiteral("local"));
        });
        Watcher w(f.harness.probe(), "r.L");
        QVERIFY(w.waitForEnding("[2] local"));
        f.daemon.offer("r.L", 5, doubles(1), array({8.0}));
        // The attach is decided as the name is announced.
        QTRY_COMPARE_WITH_TIMEOUT(f.remoteNames(), QStringList{f.label() + " r.L"}, 30000);
        QCOMPARE(f.daemon.countLines("Attach"), 0);
        runIn(f.harness.probe(), [&] {
            if (renamed)
                local->Rename(QStringLiteral("r.Elsewhere"));
            else
                delete local;
        });
        QVERIFY(f.daemon.waitForLine("Attach 5"));
        QVERIFY(w.waitForEnding("[8] SERVER_ANS_ATTACH"));
        if (renamed)
            runIn(f.harness.probe(), [&] { delete local; });
    }

    // A publication this process makes under a name it already mirrors takes the name over, as when
    // it had come first: its subscribers get its values alone, and their changes go to it alone, not
    // to the daemon as well. Once it is gone, the daemon's is mirrored again.
    void ownPublicationAfterTheShadowTakesTheName()
    {
        ClientFixture f;
        QVERIFY(f.waitConnected());
        Watcher w(f.harness.probe(), "r.L");
        // A second mirrored name, whose updates and changes show that those of r.L had their turn.
        Watcher marker(f.harness.probe(), "r.M");
        f.daemon.offer("r.L", 5, doubles(1), array({8.0}));
        f.daemon.offer("r.M", 6, doubles(1), array({1.0}));
        QVERIFY(w.waitForEnding("[8] SERVER_ANS_ATTACH"));
        QVERIFY(marker.waitForEnding("[1] SERVER_ANS_ATTACH"));
        Publication* local = nullptr;
        runIn(f.harness.probe(), [&] {
            local = new Publication(f.harness.probe(), QStringLiteral("r.L"), doubles(1));
            TarnVArray v = array({2.0});
            local->Update(v, 0, QStringLiteral("local"));
        });
        QVERIFY(w.waitFor("0 1 [2] local"));
        QTRY_VERIFY_WITH_TIMEOUT(f.shadow("r.L") == nullptr, 30000);
        QVERIFY(f.shadow("r.M"));
        QCOMPARE(f.remoteNames().size(), 2);

        w.lines.clear();
        f.daemon.forward(5, 0, array({9.0}), 4);
        f.daemon.forward(6, 0, array({3.0}), 4);
        QVERIFY(marker.waitFor("0 0 [3] 4"));
        QVERIFY2(!w.lines.join('|').contains("[9]"), qPrintable(w.lines.join('|')));

        TarnVArray change = array({7.0});
        w.sub.RequestUpdate(change, 0);
        QVERIFY(w.waitFor("0 0 [7] watcher"));
        TarnVArray next = array({4.0});
        marker.sub.RequestUpdate(next, 0);
        QVERIFY(f.daemon.waitForLine("Update3 6 0 watcher [4]"));
        QCOMPARE(f.daemon.countLines("Update3 5"), 0);
        QCOMPARE(w.lines.count("0 0 [7] watcher"), 1);
        TarnVArray held;
        runIn(f.harness.probe(), [&] { local->RequestData(held, 0, 0); });
        QCOMPARE(held.size(), 1);
        QCOMPARE(held.at(0).toDouble(), 7.0);

        w.lines.clear();
        runIn(f.harness.probe(), [&] { delete local; });
        QTRY_COMPARE_WITH_TIMEOUT(f.daemon.countLines("Attach 5"), 2, 30000);
        QVERIFY(w.waitForEnding("SERVER_ANS_ATTACH"));
        QVERIFY(f.shadow("r.L"));
    }

    // Two links of one process whose daemons offer one name: one of them mirrors it. When that mirror
    // goes while the other daemon still offers the name, the other link serves its subscribers.
    void aNameLeftByOneLinkIsServedByAnother_data()
    {
        QTest::addColumn<bool>("linkLost");
        QTest::newRow("link lost") << true;
        QTest::newRow("name withdrawn") << false;
    }
    void aNameLeftByOneLinkIsServedByAnother()
    {
        QFETCH(bool, linkLost);
        ClientFixture f;
        QVERIFY(f.waitConnected());
        PeerSimDaemon second;
        QVERIFY(second.listen());
        auto* other = new MultiPeer;
        other->SetLocalPluginFileName(QStringLiteral("tarnmultipeer.so"));
        f.harness.registerPlugin(other, QStringLiteral("127.0.0.1:%1").arg(second.port()));
        QVERIFY(QTest::qWaitFor([&] { return second.connectionCount() == 1; }, 30000));
        Watcher w(f.harness.probe(), "r.X");
        f.daemon.offer("r.X", 1, doubles(1), array({1.0}));
        QVERIFY(w.waitForEnding("[1] SERVER_ANS_ATTACH"));
        second.offer("r.X", 7, doubles(1), array({2.0}));
        const QString secondLabel = QStringLiteral("Remote 127.0.0.1:%1").arg(second.port());
        QTRY_VERIFY_WITH_TIMEOUT(
            [&] {
                QList<RemoteSper> names;
                other->getRemotePublicationNameInfo(names);
                for (const RemoteSper& r : names)
                    if (r.ip_port == secondLabel && r.name == "r.X")
                        return true;
                return false;
            }(),
            30000);
        if (linkLost)
            f.daemon.stop();
        else
            f.daemon.down(1);
        QVERIFY(w.waitForEnding("Publication Down"));
        QVERIFY(second.waitForLine("Attach 7"));
        QVERIFY(w.waitForEnding("[2] SERVER_ANS_ATTACH"));
    }

    // Two links of one process answered for the same names at the same moment, each in its own
    // thread: every name gets one mirror, never one from each link.
    void linksAnsweredAtOnceMakeOneMirrorAName()
    {
        ClientFixture f;
        QVERIFY(f.waitConnected());
        PeerSimDaemon second;
        QVERIFY(second.listen());
        auto* other = new MultiPeer;
        other->SetLocalPluginFileName(QStringLiteral("tarnmultipeer.so"));
        f.harness.registerPlugin(other, QStringLiteral("127.0.0.1:%1").arg(second.port()));
        QVERIFY(QTest::qWaitFor([&] { return second.connectionCount() == 1; }, 30000));
        // The two answers for one name meet in time only now and then: enough names that some do.
        constexpr int names = 4000;
        std::vector<std::unique_ptr<Watcher>> watchers;
        for (int i = 0; i < names; ++i)
            watchers.push_back(std::make_unique<Watcher>(f.harness.probe(), QStringLiteral("r.X%1").arg(i)));
        Watcher firstDone(f.harness.probe(), "r.End1");
        Watcher secondDone(f.harness.probe(), "r.End2");
        for (int i = 0; i < names; ++i) {
            f.daemon.offer(QStringLiteral("r.X%1").arg(i), i, doubles(1), array({1.0}));
            second.offer(QStringLiteral("r.X%1").arg(i), i, doubles(1), array({2.0}));
        }
        // Each daemon answers attaches in order: once the last name's answer has arrived on a link, so
        // have those before it.
        f.daemon.offer("r.End1", names, doubles(1), array({0.0}));
        second.offer("r.End2", names, doubles(1), array({0.0}));
        QVERIFY(firstDone.waitForEnding("SERVER_ANS_ATTACH"));
        QVERIFY(secondDone.waitForEnding("SERVER_ANS_ATTACH"));
        const auto mirrored = [](MultiPeer* link) {
            QSet<QString> held;
            runIn(link, [&] {
                for (int i = 0; i < names; ++i) {
                    const QString name = QStringLiteral("r.X%1").arg(i);
                    if (link->clientConnection()->shadow(name))
                        held.insert(name);
                }
            });
            return held;
        };
        const QSet<QString> byFirst = mirrored(f.peer);
        const QSet<QString> bySecond = mirrored(other);
        QStringList twice;
        QStringList none;
        for (int i = 0; i < names; ++i) {
            const QString name = QStringLiteral("r.X%1").arg(i);
            const int mirrors = int(byFirst.contains(name)) + int(bySecond.contains(name));
            if (mirrors > 1)
                twice << name;
            if (mirrors == 0)
                none << name;
        }
        QVERIFY2(twice.isEmpty(), qPrintable(twice.join(' ')));
        QVERIFY2(none.isEmpty(), qPrintable(none.join(' ')));
    }

    void forwardsArriveAndRequestsGoBack()
    {
        ClientFixture f;
        QVERIFY(f.waitConnected());
        Watcher w(f.harness.probe(), "r.A");
        f.daemon.offer("r.A", 1, doubles(3), array({1.0, 2.0, 3.0}));
        QVERIFY(w.waitFor("0 1 [1,2,3] SERVER_ANS_ATTACH"));
        f.daemon.forward(1, 1, array({5.0}), 4);
        QVERIFY(w.waitFor("1 0 [5] 4"));
        // A local change goes to the daemon with the requester's tag and is applied here at once,
        // whatever the daemon decides.
        TarnVArray change = array({9.0});
        w.sub.RequestUpdate(change, 2);
        QVERIFY(f.daemon.waitForLine("Update3 1 2 watcher [9]"));
        QVERIFY(w.waitFor("2 0 [9] watcher"));
    }

    // A local change past what the daemon's publication holds and declares would grow the shadow here
    // while the daemon refuses it: the two would no longer hold the same elements. It is refused here,
    // as there, and nothing goes out.
    void requestsPastTheEndAreRefusedAsTheDaemonWould_data()
    {
        QTest::addColumn<int>("columns");
        QTest::addColumn<int>("index");
        QTest::addColumn<int>("count");
        QTest::addColumn<bool>("taken");
        QTest::newRow("last declared element") << 3 << 2 << 1 << true;
        QTest::newRow("one past the declared shape") << 3 << 3 << 1 << false;
        QTest::newRow("starting inside, ending past the shape") << 3 << 2 << 2 << false;
        QTest::newRow("index 60000 of a declared shape") << 3 << 60000 << 1 << false;
        QTest::newRow("unshaped, within the reach of any update") << 0 << 100 << 1 << true;
        QTest::newRow("unshaped, ending beyond 65536") << 0 << 65535 << 2 << false;
        QTest::newRow("no values") << 3 << 1 << 0 << false;
    }
    void requestsPastTheEndAreRefusedAsTheDaemonWould()
    {
        QFETCH(int, columns);
        QFETCH(int, index);
        QFETCH(int, count);
        QFETCH(bool, taken);
        ClientFixture f;
        QVERIFY(f.waitConnected());
        Watcher w(f.harness.probe(), "r.A");
        f.daemon.offer("r.A", 1, doubles(columns), array({1.0, 2.0, 3.0}));
        QVERIFY(w.waitFor("0 1 [1,2,3] SERVER_ANS_ATTACH"));
        TarnVArray change;
        for (int k = 0; k < count; ++k)
            change.append(9.0);
        w.sub.RequestUpdate(change, index);
        // Requests go out in the order made: once the next one is at the daemon, the first was decided.
        TarnVArray next = array({7.0});
        w.sub.RequestUpdate(next, 0);
        QVERIFY(f.daemon.waitForLine("Update3 1 0 watcher [7]"));
        QCOMPARE(f.daemon.countLines(QStringLiteral("Update3 1 %1 ").arg(index)), taken ? 1 : 0);
        QVERIFY(w.waitFor("0 0 [7] watcher"));
        QCOMPARE(f.shadow("r.A")->getCount(), taken ? qMax(3, index + count) : 3);
    }

    // A change whose message is longer than a frame may be cannot reach the daemon, whose transport
    // would end the link on it: it is not sent. Taken here all the same, it would stand as done while
    // the daemon never saw it; it is refused here, and the next change still goes out.
    void requestsLongerThanAFrameAreRefused_data()
    {
        QTest::addColumn<int>("characters");
        QTest::addColumn<bool>("taken");
        QTest::newRow("a text just inside a frame") << kMaxFrameLength / 2 - 4096 << true;
        QTest::newRow("a text longer than a frame") << kMaxFrameLength / 2 << false;
    }
    void requestsLongerThanAFrameAreRefused()
    {
        QFETCH(int, characters);
        QFETCH(bool, taken);
        ClientFixture f;
        QVERIFY(f.waitConnected());
        Watcher w(f.harness.probe(), "r.T");
        f.daemon.offer("r.T", 1, UserDataProperty(QStringLiteral("remote"), 2, 1, QVariant::String, true),
                       array({QStringLiteral("a"), QStringLiteral("b")}));
        QVERIFY(w.waitFor("0 1 [a,b] SERVER_ANS_ATTACH"));
        TarnVArray change = array({QString(characters, QLatin1Char('x'))});
        w.sub.RequestUpdate(change, 1);
        change.clear();
        TarnVArray next = array({QStringLiteral("marker")});
        w.sub.RequestUpdate(next, 0);
        QVERIFY(f.daemon.waitForLine("Update3 1 0 watcher [marker]"));
        QCOMPARE(f.daemon.countLines(QStringLiteral("Update3 1 1 ")), taken ? 1 : 0);
        QVERIFY(w.waitFor("0 0 [marker] watcher"));
        QVariant held;
        f.shadow("r.T")->RequestData(held, 1);
        QCOMPARE(held.toString().size(), taken ? characters : 1);
    }

    // The daemon takes a change only in its publication's type. One it refuses would stand here for
    // good, in another type than the daemon's publication holds: it is refused here as well, and a
    // value that converts without loss is taken here, as there, in the publication's type.
    void requestsAreTakenInTheShadowsType_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("sent");
        QTest::newRow("whole number into doubles") << QVariant(2) << "[2]";
        QTest::newRow("number text into doubles") << QVariant(QStringLiteral("2.5")) << "[2.5]";
        QTest::newRow("text into doubles") << QVariant(QStringLiteral("abc")) << "";
        QTest::newRow("empty text into doubles") << QVariant(QString()) << "";
        QTest::newRow("empty into doubles") << QVariant() << "";
        QTest::newRow("empty double into doubles") << QVariant(QVariant::Double) << "";
        QTest::newRow("switch into doubles") << QVariant(true) << "";
        QTest::newRow("date into doubles") << QVariant(QDate(2026, 1, 2)) << "";
    }
    void requestsAreTakenInTheShadowsType()
    {
        QFETCH(QVariant, value);
        QFETCH(QString, sent);
        ClientFixture f;
        QVERIFY(f.waitConnected());
        Watcher w(f.harness.probe(), "r.A");
        f.daemon.offer("r.A", 1, doubles(2), array({1.0, 2.0}));
        QVERIFY(w.waitFor("0 1 [1,2] SERVER_ANS_ATTACH"));
        TarnVArray change = array({value});
        w.sub.RequestUpdate(change, 1);
        TarnVArray next = array({7.0});
        w.sub.RequestUpdate(next, 0);
        QVERIFY(f.daemon.waitForLine("Update3 1 0 watcher [7]"));
        QVERIFY(w.waitFor("0 0 [7] watcher"));
        QCOMPARE(f.daemon.countLines("Update3 1 1 watcher " + sent), sent.isEmpty() ? 0 : 1);
        QCOMPARE(f.daemon.countLines("Update3 1 1 "), sent.isEmpty() ? 0 : 1);
        QVariant held;
        f.shadow("r.A")->RequestData(held, 1);
        QCOMPARE(held.userType(), int(QMetaType::Double));
        QCOMPARE(held.toDouble(), sent.isEmpty() ? 2.0 : value.toDouble());
    }

    void requestsMadeJustBeforeTheUnloadReachTheDaemon()
    {
        // Changes asked for in one burst wait for the link's next turn to be written; an unload that
        // comes before that turn must still send them.
        ClientFixture f;
        QVERIFY(f.waitConnected());
        Watcher w(f.harness.probe(), "r.A");
        constexpr int changes = 16;
        TarnVArray start;
        for (int i = 0; i < changes; ++i)
            start.append(0.0);
        f.daemon.offer("r.A", 1, doubles(changes), start);
        QVERIFY(w.waitForEnding("SERVER_ANS_ATTACH"));
        for (int i = 0; i < changes; ++i) {
            TarnVArray change = array({10.0 + i});
            w.sub.RequestUpdate(change, i);
        }
        f.harness.unload(f.peer->GetLocalPluginId());
        for (int i = 0; i < changes; ++i)
            QVERIFY2(f.daemon.waitForLine(QStringLiteral("Update3 1 %1 watcher [%2]").arg(i).arg(10 + i)),
                     qPrintable(QString::number(i)));
    }

    void publisherDownRemovesTheShadowAndTheName()
    {
        ClientFixture f;
        QVERIFY(f.waitConnected());
        Watcher w(f.harness.probe(), "r.A");
        f.daemon.offer("r.A", 2, doubles(1), array({1.0}));
        f.daemon.offer("r.C", 4, doubles(1), array({1.0}));
        QVERIFY(w.waitFor("0 1 [1] SERVER_ANS_ATTACH"));
        f.daemon.down(2);
        QVERIFY(w.waitFor("0 -1 [] Publication Down"));
        QTRY_COMPARE_WITH_TIMEOUT(f.remoteNames(), QStringList{f.label() + " r.C"}, 30000);
        QVERIFY(!f.shadow("r.A"));
        QVERIFY(peertest::LogCapture::waitFor("Peer Shadow Publisher going down r.A"));
        // A handle nobody recorded: ignored.
        f.daemon.down(99);
        f.daemon.sendAll(MessageCodex::ConstructPublishMessage("r.X", 98, doubles(1), array({1.0})));
        f.daemon.offer("r.D", 5, doubles(1), array({1.0}));
        QTRY_COMPARE_WITH_TIMEOUT(f.remoteNames().size(), 2, 30000);
        QVERIFY(!f.shadow("r.X"));
    }

    void aRepeatedAnswerRefreshesTheOneShadow()
    {
        ClientFixture f;
        QVERIFY(f.waitConnected());
        Watcher w(f.harness.probe(), "r.A");
        f.daemon.offer("r.A", 2, doubles(3), array({1.0, 2.0, 3.0}));
        QVERIFY(w.waitFor("0 1 [1,2,3] SERVER_ANS_ATTACH"));
        Publication* first = f.shadow("r.A");
        // The answer holds every value of the daemon's publication, which now holds fewer: the shadow
        // holds what it holds, nothing of what it held before.
        f.daemon.sendAll(MessageCodex::ConstructPublishMessage("r.A", 2, doubles(3), array({6.0})));
        QVERIFY(w.waitFor("0 0 [6] SERVER_ANS_ATTACH", 30000));
        QCOMPARE(f.shadow("r.A"), first);
        int shadows = 0;
        int held = 0;
        runIn(f.peer, [&] {
            shadows = f.peer->clientConnection()->shadowCount();
            held = first->getCount();
        });
        QCOMPARE(shadows, 1);
        QCOMPARE(held, 1);
    }

    // A daemon that names a handle again: with the description it had, the name and its shadow stay
    // as they are; with another one it is another publication, whose shadow states the new type and
    // shape, not those of the one it replaces.
    void aHandleNamedAgain_data()
    {
        QTest::addColumn<int>("columns");
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("kept");
        QTest::newRow("same description") << 2 << int(QVariant::Double) << "remote" << true;
        QTest::newRow("other type and shape") << 3 << int(QVariant::String) << "remote" << false;
        QTest::newRow("other shape") << 4 << int(QVariant::Double) << "remote" << false;
        QTest::newRow("other text") << 2 << int(QVariant::Double) << "moved" << false;
    }
    void aHandleNamedAgain()
    {
        QFETCH(int, columns);
        QFETCH(int, type);
        QFETCH(QString, text);
        QFETCH(bool, kept);
        ClientFixture f;
        QVERIFY(f.waitConnected());
        Watcher w(f.harness.probe(), "r.A");
        f.daemon.offer("r.A", 1, doubles(2), array({1.0, 2.0}));
        QVERIFY(w.waitFor("0 1 [1,2] SERVER_ANS_ATTACH"));
        Publication* first = f.shadow("r.A");
        QVERIFY(first);

        const UserDataProperty again(text, columns, 1, QVariant::Type(type), true);
        const TarnVArray values = type == int(QVariant::String) ? array({"a", "b", "c"}) : array({5.0, 6.0});
        f.daemon.offer("r.A", 1, again, values);
        QTRY_COMPARE_WITH_TIMEOUT(f.daemon.countLines("Attach 1"), 2, 30000);
        QStringList parts;
        for (const QVariant& v : values)
            parts << v.toString();
        QVERIFY2(w.waitFor(QStringLiteral("0 %1 [%2] SERVER_ANS_ATTACH").arg(kept ? 0 : 1).arg(parts.join(','))),
                 qPrintable(w.lines.join('\n')));
        QCOMPARE(w.lines.contains("0 -1 [] Publication Down"), !kept);

        Publication* now = f.shadow("r.A");
        QVERIFY(now);
        if (kept)
            QCOMPARE(now, first);
        const UserDataProperty held = now->getDataProperty();
        QCOMPARE(int(held.type), type);
        QCOMPARE(held.columns, columns);
        QCOMPARE(held.description, text);
        QList<RemoteSper> remote;
        f.peer->getRemotePublicationNameInfo(remote);
        QCOMPARE(remote.size(), 1);
        QCOMPARE(int(remote.first().property.type), type);
        QCOMPARE(remote.first().property.columns, columns);
    }

    void forwardsOutsideThePublicationAreRefused_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<int>("count");
        QTest::newRow("index 2e9") << 2000000000 << 1;
        QTest::newRow("index 1e6") << 1000000 << 1;
        QTest::newRow("negative index") << -1 << 1;
        QTest::newRow("end beyond 65536") << 65530 << 10;
    }
    void forwardsOutsideThePublicationAreRefused()
    {
        QFETCH(int, index);
        QFETCH(int, count);
        ClientFixture f;
        QVERIFY(f.waitConnected());
        Watcher w(f.harness.probe(), "r.A");
        f.daemon.offer("r.A", 2, doubles(1), array({1.0}));
        QVERIFY(w.waitFor("0 1 [1] SERVER_ANS_ATTACH"));
        TarnVArray values(count);
        f.daemon.forward(2, index, values, 4);
        f.daemon.forward(2, 0, array({3.0}), 4);
        QVERIFY(w.waitFor("0 0 [3] 4"));
        QCOMPARE(w.lines.size(), 2);
        QCOMPARE(f.shadow("r.A")->getCount(), 1);
        QVERIFY(peertest::LogCapture::count("refusing update") > 0);
    }

    void aForwardWithoutValuesChangesNothing_data()
    {
        QTest::addColumn<QVariant>("updater");
        QTest::newRow("notice of a publication gone") << QVariant(QStringLiteral("Publication Down"));
        QTest::newRow("forward marker") << QVariant(4);
    }
    // The daemon never sends an update without values. One from the wire must not reach the
    // subscribers: as "Publication Down" it would make those that keep only what a publication holds
    // drop every value of a shadow that still holds them.
    void aForwardWithoutValuesChangesNothing()
    {
        QFETCH(QVariant, updater);
        ClientFixture f;
        QVERIFY(f.waitConnected());
        CurrentValuesSubscription kept(f.harness.probe(), QStringLiteral("r.A"), 0, 0);
        kept.Subscribe(QStringLiteral("kept"));
        Watcher w(f.harness.probe(), "r.A");
        f.daemon.offer("r.A", 2, doubles(2), array({1.0, 2.0}));
        QVERIFY(w.waitFor("0 1 [1,2] SERVER_ANS_ATTACH"));
        f.daemon.forward(2, 0, TarnVArray(), updater);
        f.daemon.forward(2, 1, array({5.0}), 4);
        QVERIFY(w.waitFor("1 0 [5] 4"));
        // The kept subscription is told in its own turn: it holds the marker, and what it held before.
        const auto held = [&] {
            TarnVArray values;
            kept.readAll(values);
            return values;
        };
        QTRY_COMPARE_WITH_TIMEOUT(held(), array({1.0, 5.0}), 30000);
        QCOMPARE(w.lines, (QStringList{"0 1 [1,2] SERVER_ANS_ATTACH", "1 0 [5] 4"}));
    }

    void reconnectsAndReattachesAfterTheDaemonRestarts()
    {
        ClientFixture f;
        QVERIFY(f.waitConnected());
        const quint16 port = f.daemon.port();
        const QString label = f.label();
        Watcher w(f.harness.probe(), "r.A");
        f.daemon.offer("r.A", 1, doubles(1), array({1.0}));
        QVERIFY(w.waitFor("0 1 [1] SERVER_ANS_ATTACH"));
        f.daemon.stop();
        QVERIFY(w.waitFor("0 -1 [] Publication Down"));
        QTRY_VERIFY_WITH_TIMEOUT(f.remoteNames().isEmpty(), 30000);
        QVERIFY(!f.shadow("r.A"));
        // Asked for while no daemon serves the name: nobody took it, so nothing of it is sent later.
        TarnVArray lost = array({9.0});
        w.sub.RequestUpdate(lost, 0);

        PeerSimDaemon again;
        QVERIFY(again.listen(port));
        again.offer("r.A", 11, doubles(1), array({2.0}));
        QVERIFY(again.waitForLine("Attach 11", 10000));
        QVERIFY(w.waitFor("0 1 [2] SERVER_ANS_ATTACH"));
        QCOMPARE(f.remoteNames(), QStringList{label + " r.A"});

        // The restarted daemon knows the name under its new handle only: changes both ways use it.
        TarnVArray change = array({7.0});
        w.sub.RequestUpdate(change, 0);
        QVERIFY(again.waitForLine("Update3 11 0 watcher [7]"));
        again.forward(11, 0, array({8.0}), 4);
        QVERIFY(w.waitFor("0 0 [8] 4"));
        QCOMPARE(again.countLines("Update3 1 "), 0);
        QCOMPARE(again.countLines("Update3 11 0 watcher [9]"), 0);
    }

    // A longer story on one mirrored name: values at the edges of the type arrive, the daemon's
    // publication goes and comes back under a new handle while this process asks for a change, and
    // then the daemon itself goes and comes back. At each step the mirror holds what the daemon sent
    // last, changes go to the handle in force, and nothing of a handle gone is used again.
    void aNameGoneAndBackThenTheDaemonGoneAndBack()
    {
        ClientFixture f;
        QVERIFY(f.waitConnected());
        const quint16 port = f.daemon.port();
        Watcher w(f.harness.probe(), "r.A");
        f.daemon.offer("r.A", 1, doubles(2), array({1.0, 2.0}));
        QVERIFY(f.daemon.waitForLine("Attach 1"));
        QVERIFY(w.waitFor("0 1 [1,2] SERVER_ANS_ATTACH"));
        const double big = std::numeric_limits<double>::max();
        f.daemon.forward(1, 0, array({big, std::numeric_limits<double>::quiet_NaN()}), 4);
        QTRY_VERIFY_WITH_TIMEOUT(w.lines.size() == 2, 30000);
        QVariant held;
        Publication* mirror = f.shadow("r.A");
        QVERIFY(mirror);
        runIn(f.peer, [&] { mirror->RequestData(held, 0); });
        QCOMPARE(held.toDouble(), big);
        runIn(f.peer, [&] { mirror->RequestData(held, 1); });
        QVERIFY(std::isnan(held.toDouble()));

        // The daemon's publication goes; a change asked for now has nowhere to go.
        f.daemon.down(1);
        QTRY_VERIFY_WITH_TIMEOUT(!f.shadow("r.A"), 30000);
        QTRY_VERIFY_WITH_TIMEOUT(f.remoteNames().isEmpty(), 30000);
        TarnVArray meanwhile = array({3.0});
        w.sub.RequestUpdate(meanwhile, 0);
        f.daemon.offer("r.A", 2, doubles(2), array({5.0, 6.0}));
        QVERIFY(f.daemon.waitForLine("Attach 2"));
        QVERIFY(w.waitFor("0 1 [5,6] SERVER_ANS_ATTACH"));
        TarnVArray change = array({7.0});
        w.sub.RequestUpdate(change, 1);
        QVERIFY(f.daemon.waitForLine("Update3 2 1 watcher [7]"));
        // An update for the handle gone changes nothing.
        f.daemon.forward(1, 0, array({99.0}), 4);
        f.daemon.forward(2, 0, array({8.0}), 4);
        QVERIFY(w.waitFor("0 0 [8] 4"));
        QVERIFY(!w.lines.contains("0 0 [99] 4"));
        QCOMPARE(f.daemon.countLines("Update3 1 "), 0);
        QCOMPARE(f.daemon.countLines("Attach 1"), 1);
        QCOMPARE(f.daemon.countLines("Update3 2 0 watcher [3]"), 0);

        // The daemon goes and comes back, now with handle 1 for another name: the old handle of r.A
        // is not taken for it.
        f.daemon.stop();
        QVERIFY(w.waitFor("0 -1 [] Publication Down"));
        QTRY_VERIFY_WITH_TIMEOUT(f.remoteNames().isEmpty(), 30000);
        PeerSimDaemon again;
        QVERIFY(again.listen(port));
        again.offer("r.B", 2, doubles(1), array({0.5}));
        again.offer("r.A", 1, doubles(2), array({10.0, 11.0}));
        QVERIFY(again.waitForLine("Attach 1", 10000));
        QVERIFY(w.waitFor("0 1 [10,11] SERVER_ANS_ATTACH"));
        QTRY_COMPARE_WITH_TIMEOUT(f.remoteNames().size(), 2, 30000);
        QCOMPARE(again.countLines("Attach 2"), 0);
        TarnVArray last = array({12.0});
        w.sub.RequestUpdate(last, 0);
        QVERIFY(again.waitForLine("Update3 1 0 watcher [12]"));
        QCOMPARE(again.countLines("Update3 2 "), 0);
        mirror = f.shadow("r.A");
        QVERIFY(mirror);
        runIn(f.peer, [&] { mirror->RequestData(held, 1); });
        QCOMPARE(held.toDouble(), 11.0);
    }

    // The link's plug-in unloaded and loaded again under the same instance name while its daemon
    // stays up and a subscription of this process waits: the subscription sees the mirror go with
    // the old link and come back from the new one, and changes go over the new link once.
    void aLinkLoadedAgainMirrorsAgain()
    {
        ClientFixture f;
        QVERIFY(f.waitConnected());
        const QString instance = f.peer->GetPluginInstanceName();
        Watcher w(f.harness.probe(), "r.A");
        f.daemon.offer("r.A", 1, doubles(1), array({1.0}));
        QVERIFY(w.waitFor("0 1 [1] SERVER_ANS_ATTACH"));
        const PLUGINID old = f.peer->GetLocalPluginId();
        f.harness.unload(old);
        QVERIFY(w.waitFor("0 -1 [] Publication Down"));
        QTRY_VERIFY_WITH_TIMEOUT(!IsPluginRegistered(old), 30000);
        QTRY_COMPARE_WITH_TIMEOUT(f.daemon.connectionCount(), 0, 30000);

        auto* again = new MultiPeer;
        again->SetLocalPluginFileName(QStringLiteral("tarnmultipeer.so"));
        f.harness.registerPlugin(again, instance);
        QTRY_COMPARE_WITH_TIMEOUT(f.daemon.connectionCount(), 1, 30000);
        QTRY_COMPARE_WITH_TIMEOUT(f.daemon.countLines("Attach 1"), 2, 30000);
        QTRY_COMPARE_WITH_TIMEOUT(w.lines.count("0 1 [1] SERVER_ANS_ATTACH"), 2, 30000);
        QList<RemoteSper> names;
        again->getRemotePublicationNameInfo(names);
        QCOMPARE(names.size(), 1);
        QCOMPARE(names.at(0).name, QStringLiteral("r.A"));

        TarnVArray change = array({5.0});
        w.sub.RequestUpdate(change, 0);
        QVERIFY(f.daemon.waitForLine("Update3 1 0 watcher [5]"));
        f.daemon.forward(1, 0, array({6.0}), 4);
        QVERIFY(w.waitFor("0 0 [6] 4"));
        QCOMPARE(f.daemon.countLines("Update3 1 0 watcher [5]"), 1);
    }

    // A client loaded while its daemon is not up yet, with a subscription waiting for a name of it:
    // it keeps trying, links when the daemon comes, and mirrors the name then.
    void aDaemonThatComesUpAfterTheClient()
    {
        const quint16 port = test::freePort();
        QVERIFY(port);
        test::PlatformHarness harness;
        auto* peer = new MultiPeer;
        peer->SetLocalPluginFileName(QStringLiteral("tarnmultipeer.so"));
        harness.registerPlugin(peer, QStringLiteral("127.0.0.1:%1").arg(port));
        Watcher w(harness.probe(), "r.A");
        PeerSimDaemon daemon;
        QVERIFY(daemon.listen(port));
        daemon.offer("r.A", 3, doubles(1), array({6.0}));
        QVERIFY(w.waitFor("0 1 [6] SERVER_ANS_ATTACH"));
        QCOMPARE(daemon.connectionCount(), 1);
        TarnVArray change = array({2.0});
        w.sub.RequestUpdate(change, 0);
        QVERIFY(daemon.waitForLine("Update3 3 0 watcher [2]"));
    }

    // A daemon started again with the publication in another shape and type: the mirror takes the
    // new description and changes in its type, and the shape before it comes back after a further
    // restart; nothing of either is kept for the other.
    void aDaemonRestartedWithAnotherShape()
    {
        ClientFixture f;
        QVERIFY(f.waitConnected());
        const quint16 port = f.daemon.port();
        const QString label = f.label();
        Watcher w(f.harness.probe(), "r.A");
        f.daemon.offer("r.A", 1, doubles(1), array({1.0}));
        QVERIFY(w.waitFor("0 1 [1] SERVER_ANS_ATTACH"));
        f.daemon.stop();
        QVERIFY(w.waitFor("0 -1 [] Publication Down"));

        auto texts = std::make_unique<PeerSimDaemon>();
        QVERIFY(texts->listen(port));
        texts->offer("r.A", 11, UserDataProperty(QStringLiteral("texts"), 3, 1, QVariant::String, true),
                     array({"x", "y", "z"}));
        QVERIFY(texts->waitForLine("Attach 11", 10000));
        QVERIFY2(w.waitFor("0 1 [x,y,z] SERVER_ANS_ATTACH"), qPrintable(w.lines.join('\n')));
        UserDataProperty held = f.shadow("r.A")->getDataProperty();
        QCOMPARE(int(held.type), int(QVariant::String));
        QCOMPARE(held.columns, 3);
        TarnVArray last = array({"q"});
        w.sub.RequestUpdate(last, 2);
        QVERIFY(texts->waitForLine("Update3 11 2 watcher [q]"));
        // Past the three elements of the new shape: refused here, as the daemon would.
        TarnVArray past = array({"p"});
        w.sub.RequestUpdate(past, 3);
        TarnVArray first = array({"k"});
        w.sub.RequestUpdate(first, 0);
        QVERIFY(texts->waitForLine("Update3 11 0 watcher [k]"));
        QCOMPARE(texts->countLines("Update3 11 3"), 0);
        texts.reset();
        QTRY_COMPARE_WITH_TIMEOUT(w.lines.count("0 -1 [] Publication Down"), 2, 30000);

        w.lines.clear();
        PeerSimDaemon numbers;
        QVERIFY(numbers.listen(port));
        numbers.offer("r.A", 1, doubles(1), array({4.0}));
        QVERIFY(numbers.waitForLine("Attach 1", 10000));
        QVERIFY2(w.waitFor("0 1 [4] SERVER_ANS_ATTACH"), qPrintable(w.lines.join('\n')));
        held = f.shadow("r.A")->getDataProperty();
        QCOMPARE(int(held.type), int(QVariant::Double));
        QCOMPARE(held.columns, 1);
        QCOMPARE(f.remoteNames(), QStringList{label + " r.A"});
    }

    // A subscription of this process subscribed again under another name the daemon offers: that
    // name is attached and mirrored to it, its changes go to that name's handle, and the former
    // name's updates no longer reach it.
    void aSubscriptionSubscribedAgainUnderAnotherName()
    {
        ClientFixture f;
        QVERIFY(f.waitConnected());
        Watcher w(f.harness.probe(), "r.A");
        f.daemon.offer("r.A", 1, doubles(1), array({1.0}));
        f.daemon.offer("r.B", 2, doubles(1), array({2.0}));
        QVERIFY(w.waitFor("0 1 [1] SERVER_ANS_ATTACH"));
        runIn(f.harness.probe(), [&] {
            w.sub.Rename(QStringLiteral("r.B"));
            w.sub.Subscribe(QStringLiteral("watcher"));
        });
        QVERIFY2(w.waitFor("0 1 [2] SERVER_ANS_ATTACH"), qPrintable(w.lines.join('\n')));
        f.daemon.forward(1, 0, array({7.0}), 4);
        f.daemon.forward(2, 0, array({8.0}), 4);
        QVERIFY(w.waitFor("0 0 [8] 4"));
        QVERIFY(!w.lines.join('\n').contains("[7]"));
        TarnVArray change = array({5.0});
        w.sub.RequestUpdate(change, 0);
        QVERIFY(f.daemon.waitForLine("Update3 2 0 watcher [5]"));
        QCOMPARE(f.daemon.countLines("Update3 1 "), 0);
    }

    // A daemon that goes away in the middle of a message: what had arrived of it belongs to the lost
    // link and is not read as the start of the next link's first message.
    void aMessageCutByTheLossIsNotGluedToTheNextLink()
    {
        ClientFixture f;
        QVERIFY(f.waitConnected());
        const quint16 port = f.daemon.port();
        Watcher w(f.harness.probe(), "r.A");
        f.daemon.offer("r.A", 1, doubles(1), array({1.0}));
        QVERIFY(w.waitFor("0 1 [1] SERVER_ANS_ATTACH"));
        const QByteArray cut = peersim::frame(MessageCodex::ConstructUpdate(1, 0, array({5.0}), QVariant(4),
                                                                             PeerUpdateForward));
        f.daemon.sendRawAll(cut.left(cut.size() / 2));
        f.daemon.stop();
        QVERIFY(w.waitFor("0 -1 [] Publication Down"));

        PeerSimDaemon again;
        QVERIFY(again.listen(port));
        again.offer("r.A", 11, doubles(1), array({2.0}));
        QVERIFY(again.waitForLine("Attach 11", 10000));
        QVERIFY(w.waitFor("0 1 [2] SERVER_ANS_ATTACH"));
        QCOMPARE(again.connectionCount(), 1);
        QVERIFY(!w.lines.join('\n').contains("[5]"));
    }

    void aProcedureErrorIsLogged()
    {
        ClientFixture f;
        QVERIFY(f.waitConnected());
        f.daemon.sendAll(MessageCodex::ConstructProceedureError(QStringLiteral("boom")));
        QVERIFY(peertest::LogCapture::waitFor("PeerD Remote Error boom"));
    }

    void keyedLink_data()
    {
        QTest::addColumn<QString>("daemonKey");
        QTest::addColumn<bool>("served");
        QTest::newRow("same key") << "k1" << true;
        QTest::newRow("other key") << "k2" << false;
    }
    void keyedLink()
    {
        QFETCH(QString, daemonKey);
        QFETCH(bool, served);
        peertest::LogCapture::clear();
        ClientFixture f(true, daemonKey, QStringLiteral("k1"));
        QVERIFY(f.waitConnected());
        Watcher w(f.harness.probe(), "r.A");
        f.daemon.offer("r.A", 1, doubles(1), array({1.0}));
        f.daemon.forward(1, 0, array({2.0}), 4);
        if (served) {
            QVERIFY(w.waitFor("0 1 [1] SERVER_ANS_ATTACH"));
            QCOMPARE(peertest::LogCapture::count("Invader Alert"), 0);
        } else {
            QVERIFY(peertest::LogCapture::waitFor("Invader Alert"));
            // A name offered with the right key comes after the refused messages.
            f.daemon.setKey(QStringLiteral("k1"));
            f.daemon.offer("r.B", 2, doubles(1), array({3.0}));
            QTRY_VERIFY_WITH_TIMEOUT(!f.remoteNames().filter(QStringLiteral(" r.B")).isEmpty(), 30000);
            QVERIFY(f.remoteNames().filter(QStringLiteral(" r.A")).isEmpty());
            QVERIFY(w.lines.isEmpty());
            // Two refused messages within a second: one line.
            QCOMPARE(peertest::LogCapture::count("Invader Alert"), 1);
        }
    }

    void aShadowIsNotOfferedAgain_data()
    {
        QTest::addColumn<bool>("daemonFirst");
        QTest::newRow("daemon loaded before the shadow comes") << true;
        QTest::newRow("daemon loaded while the shadow exists") << false;
    }
    void aShadowIsNotOfferedAgain()
    {
        QFETCH(bool, daemonFirst);
        ClientFixture f;
        QVERIFY(f.waitConnected());
        auto addDaemon = [&] {
            auto* d = new MultiPeer;
            d->SetLocalPluginFileName(QStringLiteral("tarnmultipeer.so"));
            f.harness.registerPlugin(d, QStringLiteral("NULL:0"));
            return d;
        };
        MultiPeer* daemon = daemonFirst ? addDaemon() : nullptr;
        Watcher w(f.harness.probe(), "r.A");
        f.daemon.offer("r.A", 3, doubles(1), array({1.0}));
        QVERIFY(w.waitFor("0 1 [1] SERVER_ANS_ATTACH"));
        if (!daemonFirst)
            daemon = addDaemon();
        // Every notice of the shadow has reached the daemon once a call queued after them has run.
        QStringList offered;
        runIn(daemon, [&] {
            for (remotePublisher* p : daemon->offeredPublications())
                offered << p->getName();
        });
        QCOMPARE(offered, QStringList{daemon->connectionsPublication()->getName()});
    }

    void namesADaemonMakesAClientHoldAreBoundedAndGoWithTheLink_data()
    {
        QTest::addColumn<bool>("oneHandle");
        QTest::newRow("ever new names and handles") << false;
        QTest::newRow("one handle, ever new names") << true;
    }
    void namesADaemonMakesAClientHoldAreBoundedAndGoWithTheLink()
    {
        QFETCH(bool, oneHandle);
        peertest::LogCapture::clear();
        ClientFixture f;
        QVERIFY(f.waitConnected());
        const int sent = PeerRemote::MaxRemoteNames + 10;
        for (int i = 0; i < sent; ++i)
            f.daemon.sendAll(MessageCodex::ConstructNewName(QStringLiteral("n.%1").arg(i), oneHandle ? 0 : i,
                                                             doubles(1)));
        // Room made by a name that goes down is taken by the next one; once that is there, every name
        // before it has been dealt with.
        f.daemon.down(oneHandle ? 0 : 1);
        f.daemon.sendAll(MessageCodex::ConstructNewName(QStringLiteral("last"), sent, doubles(1)));
        auto held = [&] {
            QMap<QString, PeerRemote::HandleRecord> byName;
            QMap<int, PeerRemote::NameRecord> byHandle;
            runIn(f.peer, [&] {
                byName = f.peer->clientConnection()->handlesByName();
                byHandle = f.peer->clientConnection()->namesByHandle();
            });
            return qMakePair(byName, byHandle);
        };
        QTRY_VERIFY_WITH_TIMEOUT(held().first.contains("last"), 30000);
        const auto tables = held();
        const int expected = oneHandle ? 1 : PeerRemote::MaxRemoteNames;
        QCOMPARE(tables.first.size(), expected);
        QCOMPARE(tables.second.size(), expected);
        QCOMPARE(peertest::LogCapture::count("ignoring names"), oneHandle ? 0 : 1);

        f.daemon.stop();
        QTRY_VERIFY_WITH_TIMEOUT(held().first.isEmpty() && held().second.isEmpty(), 30000);
    }


    // Counts, lengths and messages cut short from a daemon: the message is dropped, not the link.
    void messagesFromADaemonThatLieAreDropped_data()
    {
        QTest::addColumn<QByteArray>("message");
        auto withInt = [](QByteArray m, int offsetFromEnd, qint32 value) {
            const qint32 little = qToLittleEndian(value);
            m.replace(m.size() - offsetFromEnd, 4, reinterpret_cast<const char*>(&little), 4);
            return m;
        };
        auto withIntAt = [](QByteArray m, int offset, qint32 value) {
            const qint32 little = qToLittleEndian(value);
            m.replace(offset, 4, reinterpret_cast<const char*>(&little), 4);
            return m;
        };
        const QByteArray forward = MessageCodex::ConstructUpdate(2, 0, array({7.0}), QVariant(4), PeerUpdateForward);
        const QByteArray publish = MessageCodex::ConstructPublishMessage("r.A", 2, doubles(1), array({7.0}));
        const QByteArray name = MessageCodex::ConstructNewName("r.Z", 9, doubles(1));
        QTest::newRow("forward count -1") << withInt(forward, 17, -1);
        QTest::newRow("forward count 1e9") << withInt(forward, 17, 1000000000);
        QTest::newRow("answer count 1e9") << withInt(publish, 17, 1000000000);
        QTest::newRow("answer count -3") << withInt(publish, 17, -3);
        QTest::newRow("name length 2e9") << withIntAt(name, 8, 2000000000);
        QTest::newRow("name length odd") << withIntAt(name, 8, 3);
        QTest::newRow("down without handle") << QByteArray::fromHex("04000000 90010000");
        QByteArray cut = name.left(name.size() - 3);
        QTest::newRow("name cut short") << withIntAt(cut, 0, cut.size() - 4);
        QTest::newRow("forward code only") << QByteArray::fromHex("04000000 04000000");
    }
    void messagesFromADaemonThatLieAreDropped()
    {
        QFETCH(QByteArray, message);
        peertest::LogCapture::clear();
        ClientFixture f;
        QVERIFY(f.waitConnected());
        Watcher w(f.harness.probe(), "r.A");
        f.daemon.offer("r.A", 2, doubles(1), array({1.0}));
        QVERIFY(w.waitFor("0 1 [1] SERVER_ANS_ATTACH"));
        f.daemon.sendAll(message);
        f.daemon.forward(2, 0, array({3.0}), 4);
        QVERIFY(w.waitFor("0 0 [3] 4"));
        // Dropped whole, with a line: no value, name or shadow of it, and the link stays up.
        QCOMPARE(w.lines, (QStringList{"0 1 [1] SERVER_ANS_ATTACH", "0 0 [3] 4"}));
        QCOMPARE(f.remoteNames(), QStringList{f.label() + " r.A"});
        QCOMPARE(f.daemon.connectionCount(), 1);
        QCOMPARE(f.shadow("r.A")->getCount(), 1);
        QVERIFY(peertest::LogCapture::count("peer client: malformed") > 0);
    }
    // A plug-in registered while the link announces a change of its names learns of each name once,
    // and of a name's end only when it learnt of the name.
    void aPluginRegisteredDuringAnAnnouncementHearsEachChangeOnce_data()
    {
        QTest::addColumn<bool>("pauseValid");
        QTest::addColumn<QStringList>("heard");
        QTest::newRow("name comes") << true << QStringList{"r.A up", "r.B up"};
        QTest::newRow("name goes") << false << QStringList{"r.B up"};
    }
    void aPluginRegisteredDuringAnAnnouncementHearsEachChangeOnce()
    {
        QFETCH(bool, pauseValid);
        QFETCH(QStringList, heard);
        test::PlatformHarness harness;
        PeerSimDaemon daemon;
        QVERIFY(daemon.listen());
        auto* peer = new PausingPeer;
        peer->pauseAt = QStringLiteral("r.A");
        peer->pauseValid = pauseValid;
        peer->SetLocalPluginFileName(QStringLiteral("tarnmultipeer.so"));
        harness.registerPlugin(peer, QStringLiteral("127.0.0.1:%1").arg(daemon.port()));
        QTRY_COMPARE_WITH_TIMEOUT(daemon.connectionCount(), 1, 30000);
        daemon.offer("r.A", 1, doubles(1), array({1.0}));
        if (!pauseValid)
            daemon.down(1);
        QVERIFY(peer->entered.tryAcquire(1, 30000));
        auto* log = new RemoteNameLog;
        harness.registerPlugin(log, QStringLiteral("remote names"));
        peer->go.release();
        daemon.offer("r.B", 2, doubles(1), array({2.0}));
        QTRY_VERIFY_WITH_TIMEOUT(log->lines().contains("r.B up"), 30000);
        QCOMPARE(log->lines(), heard);
    }

    void initTestCase() { capture.reset(new peertest::LogCapture); }
    void cleanupTestCase() { capture.reset(); }

private:
    std::unique_ptr<peertest::LogCapture> capture;
};

QTEST_GUILESS_MAIN(TestMultiPeerClient)
#include "tst_multipeerclient.moc"
