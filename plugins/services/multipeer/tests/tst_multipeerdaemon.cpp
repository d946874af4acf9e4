// The peer plug-in as daemon, against raw peers on loopback: what it offers and in which order, attach
// answers, requested changes passed on to everyone but the requester, publications that go down and
// come back, its connections publication and its settings.

#include "testsupport.h"
#include "daemonfixture.h"
#include "messagecapture.h"
#include "messagecodex.h"
#include "peertestlog.h"
#include "peerremote.h"
#include "pluginregistry.h"
#include "remotepublisher.h"
#include "subscription.h"
#include "tcptransportmedia_p.h"

#include <QTcpServer>
#include <QtTest>
#include <atomic>
#include <cmath>
#include <limits>

using namespace peertest;
using namespace tarl;

namespace {
// Name and handle of a NewName line (names may hold blanks).
bool parseNewName(const QString& line, QString* name, int* handle)
{
    static const QRegularExpression re(QStringLiteral("^NewName (.*) (\\d+) \\d+x\\d+ \\S+ [01]$"));
    const QRegularExpressionMatch m = re.match(line);
    if (!m.hasMatch())
        return false;
    *name = m.captured(1);
    *handle = m.captured(2).toInt();
    return true;
}

// Handle of the latest NewName for name in a client's lines.
int handleIn(const QStringList& lines, const QString& name)
{
    int h = -1;
    for (const QString& l : lines) {
        QString n;
        int handle = -1;
        if (parseNewName(l, &n, &handle) && n == name)
            h = handle;
    }
    return h;
}

QStringList newNames(const QStringList& lines)
{
    QStringList out;
    for (const QString& l : lines)
        if (l.startsWith(QLatin1String("NewName ")))
            out << l;
    return out;
}

QStringList connectionsValue(DaemonFixture& f)
{
    QStringList out;
    TarnVArray values;
    runIn(f.peer, [&] { f.peer->connectionsPublication()->RequestData(values, 0, 0); });
    for (const QVariant& v : values)
        out << v.toString();
    return out;
}

// The updates a subscription of the test thread receives, "value source" a line.
struct Received {
    Received(PluginInterface* owner, const QString& name) : sub(owner, name, 0, 0)
    {
        QObject::connect(&sub, &SubscriberAbstract::UserUpdateWithNameSignal,
                         [this](const QString&, const TarnVArray& v, int, int, const QVariant& source) {
                             lines << (v.isEmpty() ? QString() : v.first().toString()) + " " + source.toString();
                         });
        sub.Subscribe(QStringLiteral("watcher"));
    }
    Subscription sub;
    QStringList lines;
};

QString nameOf(peersim::PeerSimClient& c, int number)
{
    return QStringLiteral("127.0.0.1:%1:%2").arg(c.tcp().localPort()).arg(number);
}
} // namespace

class TestMultiPeerDaemon : public QObject {
    Q_OBJECT
private slots:
    void offersGlobalPublicationsInHandleOrder()
    {
        DaemonFixture f({{"pub.A", true}, {"pub.local", false}, {"pub.B", true}});
        QVERIFY(f.port != 0);
        auto c = f.connect();
        QVERIFY(c);
        const QString connectionsName = f.peer->connectionsPublication()->getName();
        QVERIFY(connectionsName.startsWith(QLatin1String("MultiPeerDaemon.connections.0.<")));
        QTRY_COMPARE_WITH_TIMEOUT(newNames(c->lines()).size(), 3, 30000);
        const QStringList lines = newNames(c->lines());
        // Ascending handles from 0, each offered name once, the local one not at all; the daemon
        // offers its own connections publication like any other global one.
        QStringList names;
        for (int i = 0; i < lines.size(); ++i) {
            QString name;
            int handle = -1;
            QVERIFY(parseNewName(lines[i], &name, &handle));
            QCOMPARE(handle, i);
            names << name;
        }
        names.sort();
        QCOMPARE(names, (QStringList{connectionsName, "pub.A", "pub.B"}));
        QVERIFY(lines.join('\n').contains(QRegularExpression("NewName pub.A \\d 2x1 double 1")));

        // A global publication that comes up later is offered under the next handle at once.
        f.inPublisher([&] { f.pubs.insert("pub.C", new Publication(f.publisher, "pub.C", doubles(1))); });
        QVERIFY(c->waitForLine("NewName pub.C 3 "));
    }

    void attachIsAnsweredWithEveryStoredValue()
    {
        DaemonFixture f;
        f.update("pub.A", array({1.5, 2.5}));
        auto c = f.connect();
        QVERIFY(c);
        QTRY_VERIFY_WITH_TIMEOUT(handleIn(c->lines(), "pub.A") >= 0, 30000);
        const int h = handleIn(c->lines(), "pub.A");
        c->attach(h);
        QVERIFY(c->waitForLine(QStringLiteral("Publish %1 pub.A [1.5,2.5]").arg(h)));
        // An update grows the store; the next attach (the same connection again) gets it all, and the
        // connection stays attached once.
        f.update("pub.A", array({9}), 3);
        QVERIFY(c->waitForLine(QStringLiteral("Update4 %1 3 4 [9]").arg(h)));
        c->attach(h);
        QVERIFY(c->waitForLine(QStringLiteral("Publish %1 pub.A [1.5,2.5,,9]").arg(h)));
        f.update("pub.A", array({7}), 0);
        QVERIFY(c->waitForLine(QStringLiteral("Update4 %1 0 4 [7]").arg(h)));
        QCOMPARE(c->countLines(QStringLiteral("Update4 %1 0 4 [7]").arg(h)), 1);
    }

    // A publication emptied (which tells no subscriber) and filled again with fewer values: the
    // elements it no longer holds are neither handed to a peer that attaches nor left with the peers
    // attached, which are sent the values in force whole.
    void publicationFilledAgainWithFewerValues()
    {
        DaemonFixture f;
        f.update("pub.A", array({1.0, 2.0, 3.0}));
        auto c1 = f.connect();
        QVERIFY(c1);
        QTRY_VERIFY_WITH_TIMEOUT(handleIn(c1->lines(), "pub.A") >= 0, 30000);
        const int h = handleIn(c1->lines(), "pub.A");
        c1->attach(h);
        QVERIFY(c1->waitForLine(QStringLiteral("Publish %1 pub.A [1,2,3]").arg(h), 30000));
        f.inPublisher([&] {
            Publication* p = f.pubs.value("pub.A");
            p->Clear();
            TarnVArray v = array({7.0});
            p->Update(v, 0, QStringLiteral("owner"));
        });
        QVERIFY(c1->waitForLine(QStringLiteral("Publish %1 pub.A [7]").arg(h), 30000));
        auto c2 = f.connect();
        QVERIFY(c2);
        QTRY_VERIFY_WITH_TIMEOUT(handleIn(c2->lines(), "pub.A") == h, 30000);
        c2->attach(h);
        QVERIFY(c2->waitForLine(QStringLiteral("Publish %1 pub.A [7]").arg(h), 30000));
        QCOMPARE(c2->countLines(QStringLiteral("Publish %1 ").arg(h)), 1);

        // An update that leaves elements after it, which the publication still holds, is forwarded
        // as it is.
        f.update("pub.A", array({8.0, 9.0}), 1);
        QVERIFY(c2->waitForLine(QStringLiteral("Update4 %1 1 4 [8,9]").arg(h), 30000));
        f.update("pub.A", array({6.0}), 0);
        QVERIFY(c2->waitForLine(QStringLiteral("Update4 %1 0 4 [6]").arg(h), 30000));
        QCOMPARE(c2->countLines(QStringLiteral("Publish %1 ").arg(h)), 1);
    }

    // A peer that attaches while the publication changes gets every value once: each one either in
    // the attach answer or in an update after it, never in both.
    void anAttachDuringAStreamOfUpdatesGetsEachValueOnce()
    {
        DaemonFixture f;
        f.update("pub.A", array({0.0, 0.0}));
        auto c = f.connect();
        QVERIFY(c);
        QTRY_VERIFY_WITH_TIMEOUT(handleIn(c->lines(), "pub.A") >= 0, 30000);
        const int h = handleIn(c->lines(), "pub.A");

        // The publisher writes 1, 2, 3, ... into element 0 until told to stop; it is stopped however
        // the test ends, before what it uses goes.
        struct Stream {
            std::atomic<int> written{0};
            // The latest value the peer has had, in an answer or an update.
            std::atomic<int> seen{0};
            std::atomic<bool> stop{false};
            std::atomic<bool> finished{false};
            ~Stream()
            {
                stop = true;
                (void)QTest::qWaitFor([this] { return bool(finished); }, 30000);
            }
        } stream;
        const QString publish = QStringLiteral("Publish %1 pub.A [").arg(h);
        const QString update = QStringLiteral("Update4 %1 0 4 [").arg(h);
        int answers = 0;
        const QMetaObject::Connection counting =
            QObject::connect(c.get(), &peersim::PeerSimClient::line, c.get(), [&](const QString& l) {
                if (l.startsWith(publish)) {
                    ++answers;
                    stream.seen = qMax(stream.seen.load(), int(l.mid(publish.size()).section(',', 0, 0).toDouble()));
                } else if (l.startsWith(update)) {
                    stream.seen = qMax(stream.seen.load(), int(l.mid(update.size()).section(']', 0, 0).toDouble()));
                }
            });
        Publication* pub = f.pubs.value("pub.A");
        QMetaObject::invokeMethod(
            f.publisher,
            [&stream, pub] {
                for (int i = 1; !stream.stop && i < 100000000; ++i) {
                    // Kept a little ahead of the peer, not without bound: on a busy machine an
                    // unbounded stream buries the attaches under millions of queued updates.
                    while (!stream.stop && i - stream.seen > 64)
                        QThread::yieldCurrentThread();
                    TarnVArray v = array({double(i)});
                    pub->Update(v, 0, QStringLiteral("owner"));
                    stream.written = i;
                    // Leaves the attaches a chance at the offered publication's lock.
                    QThread::yieldCurrentThread();
                }
                stream.finished = true;
            },
            Qt::QueuedConnection);
        QVERIFY(QTest::qWaitFor([&] { return stream.written > 0; }, 30000));
        for (int k = 1; k <= 40; ++k) {
            c->attach(h);
            QVERIFY(QTest::qWaitFor([&] { return answers == k; }, 30000));
        }
        stream.stop = true;
        QVERIFY(QTest::qWaitFor([&] { return bool(stream.finished); }, 30000));
        QObject::disconnect(counting);
        f.update("pub.A", array({-1.0}), 1);
        QVERIFY(c->waitForLine(QStringLiteral("Update4 %1 1 4 [-1]").arg(h)));

        // An answer may repeat the value of the update before it (the same connection attached
        // again); an update always brings a value its connection has not had.
        double last = 0;
        int updates = 0;
        for (const QString& l : c->lines()) {
            if (l.startsWith(publish)) {
                const double v = l.mid(publish.size()).section(',', 0, 0).toDouble();
                QVERIFY2(v >= last, qPrintable(QStringLiteral("%1 after %2").arg(l).arg(last)));
                last = v;
            } else if (l.startsWith(update)) {
                const double v = l.mid(update.size()).section(']', 0, 0).toDouble();
                QVERIFY2(v > last, qPrintable(QStringLiteral("%1 after %2").arg(l).arg(last)));
                last = v;
                ++updates;
            }
        }
        QVERIFY(updates > 0);
    }

    // Two plug-ins may each publish a global publication of one name: the one that goes does not
    // take the name from the peers while the other still publishes it.
    void nameStaysOfferedWhileAnotherPluginPublishesIt()
    {
        DaemonFixture f;
        f.update("pub.A", array({1.0, 2.0}));
        auto* second = new tarl::test::RecordingPlugin;
        Publication* other = nullptr;
        second->onLoad = [&](tarl::test::RecordingPlugin* p) {
            other = new Publication(p, "pub.A", doubles(2));
            TarnVArray v = array({5.0, 6.0});
            other->Update(v, 0, QStringLiteral("second"));
        };
        f.harness.registerPlugin(second, QStringLiteral("second"));
        auto c = f.connect();
        QVERIFY(c);
        QTRY_VERIFY_WITH_TIMEOUT(handleIn(c->lines(), "pub.A") >= 0, 30000);
        const int h = handleIn(c->lines(), "pub.A");
        c->attach(h);
        const QString offered = QStringLiteral("Publish %1 pub.A ").arg(h);
        QVERIFY(c->waitForLine(offered, 30000));
        // The one whose values the peer sees goes.
        const bool secondsMirrored = c->countLines(offered + "[5,6]") == 1;
        if (secondsMirrored)
            runIn(second, [&] { delete other; });
        else
            f.inPublisher([&] { delete f.pubs.take("pub.A"); });
        QVERIFY(c->waitForLine(QStringLiteral("Down %1").arg(h), 30000));
        // The name is offered again, now from the plug-in that still publishes it.
        QTRY_VERIFY_WITH_TIMEOUT(handleIn(c->lines(), "pub.A") > h, 30000);
        const int again = handleIn(c->lines(), "pub.A");
        c->attach(again);
        QVERIFY(c->waitForLine(QStringLiteral("Publish %1 pub.A %2").arg(again).arg(secondsMirrored ? "[1,2]" : "[5,6]"),
                               30000));
    }


    // A peer's change of no values changes nothing, yet taken it would reach every subscriber of the
    // daemon's process as an update without values, as a publication that goes says so.
    void aRequestWithoutValuesReachesNoSubscriber()
    {
        DaemonFixture f;
        f.update("pub.A", array({1.0, 2.0}));
        tarl::Subscription sub(f.harness.probe(), "pub.A", 0, 0);
        QStringList seen;
        QObject::connect(&sub, &tarl::SubscriberAbstract::UserUpdateWithNameSignal,
                         [&](const QString&, const tarl::TarnVArray& v, int index, int status, const QVariant&) {
                             seen << QStringLiteral("%1 %2 [%3]").arg(index).arg(status).arg(v.size());
                         });
        sub.Subscribe(QStringLiteral("watcher"));
        QTRY_VERIFY_WITH_TIMEOUT(seen.contains("0 1 [2]"), 30000);
        auto c = f.connect();
        QVERIFY(c);
        QVERIFY(c->waitForLine("NewName pub.B "));
        const int h = c->handleOf("pub.A");
        c->request(h, 0, tarl::TarnVArray(), QString());
        c->request(h, 2, tarl::TarnVArray(), QString());
        // Requests of one peer are taken in order: once the next one is seen, the two were decided.
        c->request(h, 1, array({7.0}), QString());
        QTRY_VERIFY_WITH_TIMEOUT(seen.contains("1 0 [1]"), 30000);
        QCOMPARE(seen, QStringList({"0 1 [2]", "1 0 [1]"}));
        QCOMPARE(f.count("pub.A"), 2);
        QVERIFY(c->isConnected());
    }

    void requestedChangeReachesDaemonAndOthersNotTheRequester()
    {
        DaemonFixture f;
        f.update("pub.A", array({1.0, 2.0}));
        auto c1 = f.connect();
        auto c2 = f.connect();
        QVERIFY(c1 && c2);
        QTRY_VERIFY_WITH_TIMEOUT(handleIn(c1->lines(), "pub.A") >= 0 && handleIn(c2->lines(), "pub.A") >= 0,
                                 30000);
        const int h = handleIn(c1->lines(), "pub.A");
        c1->attach(h);
        c2->attach(h);
        QVERIFY(c1->waitForLine("Publish ") && c2->waitForLine("Publish "));
        c1->request(h, 1, array({42.0}), QStringLiteral("ignored updater"));
        QVERIFY(c2->waitForLine(QStringLiteral("Update4 %1 1 4 [42]").arg(h)));
        QCOMPARE(f.value("pub.A", 1).toDouble(), 42.0);
        // One socket keeps order: once the requester sees the next update, an echo would have come.
        f.update("pub.A", array({3.0}), 0);
        QVERIFY(c1->waitForLine(QStringLiteral("Update4 %1 0 4 [3]").arg(h)));
        QCOMPARE(c1->countLines(QStringLiteral("Update4 %1 1").arg(h)), 0);
    }

    // A longer story on one publication: two peers attached, one asks for changes at the edges of the
    // type and drops in the middle of its next request; the publication then goes and comes back, and
    // a peer that connects afterwards is handed exactly what the publication holds. Nothing the dropped
    // peer half sent is acted on, nothing is sent to it or doubled to the other.
    void aPeerDroppedMidRequestWhileThePublicationGoesAndComes()
    {
        DaemonFixture f;
        f.update("pub.A", array({1.0, 2.0}));
        auto c1 = f.connect();
        auto c2 = f.connect();
        QVERIFY(c1 && c2);
        QTRY_VERIFY_WITH_TIMEOUT(handleIn(c1->lines(), "pub.A") >= 0 && handleIn(c2->lines(), "pub.A") >= 0,
                                 30000);
        const int h = handleIn(c1->lines(), "pub.A");
        c1->attach(h);
        c2->attach(h);
        QVERIFY(c1->waitForLine("Publish ") && c2->waitForLine("Publish "));
        const double big = std::numeric_limits<double>::max();
        // A value that is no number is a value of a publication like any other; what acts on it decides.
        c1->request(h, 1, array({std::numeric_limits<double>::quiet_NaN()}), QString());
        QTRY_VERIFY_WITH_TIMEOUT(std::isnan(f.value("pub.A", 1).toDouble()), 30000);
        QVERIFY(c2->waitForLine(QStringLiteral("Update4 %1 1 4 ").arg(h)));
        c1->request(h, 0, array({big}), QString());
        c1->request(h, 1, array({-big}), QString());
        QTRY_COMPARE_WITH_TIMEOUT(f.value("pub.A", 1).toDouble(), -big, 30000);
        QCOMPARE(f.value("pub.A", 0).toDouble(), big);
        QTRY_COMPARE_WITH_TIMEOUT(c2->countLines(QStringLiteral("Update4 %1 1 4 ").arg(h)), 2, 30000);
        QCOMPARE(c2->countLines(QStringLiteral("Update4 %1 0 4 ").arg(h)), 1);

        // A request cut short: only the first half of its frame reaches the daemon before the peer goes.
        const QByteArray frame =
            peersim::frame(MessageCodex::ConstructUpdate(h, 0, array({5.0, 6.0}), QVariant(), PeerUpdateRequest));
        c1->sendRaw(frame.left(frame.size() / 2));
        c1->close();
        QTRY_COMPARE_WITH_TIMEOUT(connectionsValue(f).size(), 1, 30000);

        f.inPublisher([&] { delete f.pubs.take("pub.A"); });
        QVERIFY(c2->waitForLine(QStringLiteral("Down %1").arg(h)));
        QCOMPARE(c2->countLines(QStringLiteral("Down %1").arg(h)), 1);
        f.inPublisher([&] {
            auto* p = new Publication(f.publisher, "pub.A", doubles(2));
            TarnVArray v = array({3.0, 4.0});
            p->Update(v, 0, QStringLiteral("owner"));
            f.pubs.insert("pub.A", p);
        });
        QTRY_VERIFY_WITH_TIMEOUT(handleIn(c2->lines(), "pub.A") > h, 30000);
        const int again = handleIn(c2->lines(), "pub.A");

        auto c3 = f.connect();
        QVERIFY(c3);
        QTRY_COMPARE_WITH_TIMEOUT(handleIn(c3->lines(), "pub.A"), again, 30000);
        // The handle of the publication that went names nothing any more.
        QCOMPARE(newNames(c3->lines()).filter(QRegularExpression(QStringLiteral(" %1 ").arg(h))).size(), 0);
        c3->attach(h);
        c3->attach(again);
        QVERIFY(c3->waitForLine(QStringLiteral("Publish %1 pub.A [3,4]").arg(again)));
        QCOMPARE(c3->countLines("Publish "), 1);
        // The half request was not acted on, and the publication holds what its owner gave it.
        QCOMPARE(f.value("pub.A", 0).toDouble(), 3.0);
        QCOMPARE(f.value("pub.A", 1).toDouble(), 4.0);
        const QStringList listed = connectionsValue(f);
        QCOMPARE(listed.size(), 2);
        QVERIFY(!listed.join(' ').contains(QStringLiteral(":%1:").arg(c1->tcp().localPort())));

        // The peer attached before the publication went is not attached to the new one until it asks.
        f.update("pub.A", array({8.0}), 1);
        QVERIFY(c3->waitForLine(QStringLiteral("Update4 %1 1 4 [8]").arg(again)));
        QCOMPARE(c2->countLines(QStringLiteral("Update4 %1 ").arg(again)), 0);
        c2->attach(again);
        QVERIFY(c2->waitForLine(QStringLiteral("Publish %1 pub.A [3,8]").arg(again)));
    }

    // A peer's requested change is taken in the publication's own type: a value that converts
    // without loss is converted, anything else is refused and the value in force stays.
    void requestedChangeTakesThePublicationsType()
    {
        DaemonFixture f;
        f.update("pub.A", array({1.0, 2.0}));
        auto c = f.connect();
        QVERIFY(c);
        QTRY_VERIFY_WITH_TIMEOUT(handleIn(c->lines(), "pub.A") >= 0, 30000);
        const int h = handleIn(c->lines(), "pub.A");
        c->attach(h);
        QVERIFY(c->waitForLine("Publish "));
        c->request(h, 1, array({QStringLiteral("abc")}), QString());
        c->request(h, 0, array({2.5, QStringLiteral("x")}), QString());
        // An empty value is no value of any type: as it stood it would read as 0.
        c->request(h, 1, array({QVariant()}), QString());
        c->request(h, 1, array({QVariant(QVariant::Double)}), QString());
        c->request(h, 0, array({3.0, QVariant(QVariant::Int)}), QString());
        // A switch is no number, though Qt reads true as 1.
        c->request(h, 1, array({true}), QString());
        c->request(h, 0, array({false}), QString());
        c->request(h, 0, array({7}), QString());
        QTRY_COMPARE_WITH_TIMEOUT(f.value("pub.A", 0).toDouble(), 7.0, 30000);
        QCOMPARE(f.value("pub.A", 0).userType(), int(QMetaType::Double));
        QCOMPARE(f.value("pub.A", 1), QVariant(2.0));
    }

    // A publication that had no values yet (a placeholder) and is then written past element 0: the
    // placeholder is no value of it, neither in what a peer is handed nor as the type a requested
    // change is taken in.
    void aPlaceholderIsNoValueOfTheOfferedPublication()
    {
        DaemonFixture f;
        auto c = f.connect();
        QVERIFY(c);
        QTRY_VERIFY_WITH_TIMEOUT(handleIn(c->lines(), "pub.B") >= 0, 30000);
        const int h = handleIn(c->lines(), "pub.B");
        f.update("pub.B", array({2.5}), 1);
        QCOMPARE(f.value("pub.B", 1).toDouble(), 2.5);
        c->attach(h);
        QVERIFY(c->waitForLine(QStringLiteral("Publish %1 pub.B ").arg(h)));
        // Element 0 as the publication holds it: an empty double, which reads as 0.
        QVERIFY2(c->countLines(QStringLiteral("Publish %1 pub.B [0,2.5]").arg(h)) == 1,
                 qPrintable(c->lines().join('\n')));
        c->request(h, 0, array({7}), QString());
        QTRY_COMPARE_WITH_TIMEOUT(f.value("pub.B", 0).toDouble(), 7.0, 30000);
        QCOMPARE(f.value("pub.B", 0).userType(), int(QMetaType::Double));
    }

    void publisherDownThenNewHandle()
    {
        DaemonFixture f;
        auto c = f.connect();
        QVERIFY(c);
        QTRY_VERIFY_WITH_TIMEOUT(handleIn(c->lines(), "pub.B") >= 0, 30000);
        const int h = handleIn(c->lines(), "pub.B");
        c->attach(h);
        QVERIFY(c->waitForLine("Publish "));
        f.inPublisher([&] { delete f.pubs.take("pub.B"); });
        QVERIFY(c->waitForLine(QStringLiteral("Down %1").arg(h)));
        // Its going is said by Down alone, not also by an update without values before it.
        QCOMPARE(c->countLines(QStringLiteral("Update4 %1 ").arg(h)), 0);
        f.inPublisher([&] { f.pubs.insert("pub.B", new Publication(f.publisher, "pub.B", doubles(2))); });
        QTRY_VERIFY_WITH_TIMEOUT(handleIn(c->lines(), "pub.B") > h, 30000);
        // The old handle is dead for good.
        c->attach(h);
        c->attach(handleIn(c->lines(), "pub.B"));
        QVERIFY(c->waitForLine(QStringLiteral("Publish %1 pub.B").arg(handleIn(c->lines(), "pub.B"))));
        QCOMPARE(c->countLines(QStringLiteral("Publish %1 ").arg(h)), 1);
    }

    // A publication whose values no longer fit a frame cannot be mirrored to a peer: left attached,
    // the peer's mirror would go on showing the values it last had as if they were current. The peer
    // is told the publication is gone for it, the link and every other publication on it stay, and
    // the publication is no longer sent to that peer.
    void aPublicationLongerThanAFrameIsDownForThePeer_data()
    {
        QTest::addColumn<int>("characters");
        QTest::addColumn<bool>("attachFirst");
        QTest::addColumn<bool>("mirrored");
        QTest::newRow("an update just inside a frame") << kMaxFrameLength / 2 - 4096 << true << true;
        QTest::newRow("an update longer than a frame") << kMaxFrameLength / 2 << true << false;
        QTest::newRow("an attach just inside a frame") << kMaxFrameLength / 2 - 4096 << false << true;
        QTest::newRow("an attach longer than a frame") << kMaxFrameLength / 2 << false << false;
    }
    void aPublicationLongerThanAFrameIsDownForThePeer()
    {
        QFETCH(int, characters);
        QFETCH(bool, attachFirst);
        QFETCH(bool, mirrored);
        DaemonFixture f;
        f.inPublisher([&] {
            f.pubs.insert("pub.T", new Publication(f.publisher, "pub.T",
                                                   UserDataProperty(QStringLiteral("text"), 1, 1, QVariant::String, true)));
        });
        f.update("pub.T", array({QStringLiteral("small")}));
        auto c = f.connect();
        QVERIFY(c);
        QTRY_VERIFY_WITH_TIMEOUT(handleIn(c->lines(), "pub.T") >= 0 && handleIn(c->lines(), "pub.B") >= 0, 30000);
        const int h = handleIn(c->lines(), "pub.T");
        const int marker = handleIn(c->lines(), "pub.B");
        c->attach(marker);
        QVERIFY(c->waitForLine(QStringLiteral("Publish %1 pub.B").arg(marker)));
        if (attachFirst) {
            c->attach(h);
            QVERIFY(c->waitForLine(QStringLiteral("Publish %1 pub.T [small]").arg(h)));
        }
        f.update("pub.T", array({QString(characters, QLatin1Char('x'))}));
        if (!attachFirst)
            c->attach(h);
        const QString sent = QStringLiteral("%1 %2 ").arg(attachFirst ? "Update4" : "Publish").arg(h);
        if (mirrored)
            QVERIFY(c->waitForLine(sent));
        else
            QVERIFY(c->waitForLine(QStringLiteral("Down %1").arg(h)));
        QCOMPARE(c->countLines(sent), mirrored ? 1 : 0);

        // The link stays, and a later value of the publication reaches the peer only while mirrored.
        f.update("pub.T", array({QStringLiteral("later")}));
        f.update("pub.B", array({5.0}));
        QVERIFY(c->waitForLine(QStringLiteral("Update4 %1 0 4 [5]").arg(marker)));
        QCOMPARE(c->countLines(QStringLiteral("Update4 %1 0 4 [later]").arg(h)), mirrored ? 1 : 0);
        QCOMPARE(c->countLines(QStringLiteral("Down %1").arg(h)), mirrored ? 0 : 1);
        QVERIFY(c->isConnected());
    }

    // A handle is 32 bits on the wire: after the largest, the count starts again and passes over the
    // handles still offered, so no handle is negative and no two offered publications share one.
    void handlesPastTheLargestStayDistinct()
    {
        DaemonFixture f;
        auto c = f.connect();
        QVERIFY(c);
        QTRY_VERIFY_WITH_TIMEOUT(handleIn(c->lines(), "pub.B") >= 0, 30000);
        const auto offered = [&f] {
            QMap<QString, int> byName;
            runIn(f.peer, [&] {
                for (remotePublisher* p : f.peer->offeredPublications())
                    byName.insert(p->getName(), p->Handle());
            });
            return byName;
        };
        const QMap<QString, int> before = offered();
        constexpr int largest = std::numeric_limits<int>::max();
        runIn(f.peer, [&] { f.peer->SetNextHandle(largest); });
        for (const char* name : {"pub.Last", "pub.Next"}) {
            f.inPublisher([&] { f.pubs.insert(name, new Publication(f.publisher, name, doubles(2))); });
            QTRY_VERIFY_WITH_TIMEOUT(offered().contains(name), 30000);
        }
        const QMap<QString, int> after = offered();
        QCOMPARE(after.size(), before.size() + 2);
        QCOMPARE(after.value("pub.Last"), largest);
        const int next = after.value("pub.Next");
        QVERIFY2(next >= 0, qPrintable(QString::number(next)));
        const QList<int> handles = after.values();
        QCOMPARE(QSet<int>(handles.begin(), handles.end()).size(), after.size());
        for (auto it = before.cbegin(); it != before.cend(); ++it)
            QCOMPARE(after.value(it.key()), it.value());
        // Each handle still answers with its own publication.
        for (const QString& name : {QStringLiteral("pub.Next"), QStringLiteral("pub.A")}) {
            c->attach(after.value(name));
            QVERIFY(c->waitForLine(QStringLiteral("Publish %1 %2").arg(after.value(name)).arg(name)));
        }
    }

    // A renamed publication is a publication gone and another come: the old handle goes down,
    // the new name is offered under a new handle and carries the values and updates.
    void renamedPublicationIsOfferedUnderItsNewName()
    {
        DaemonFixture f;
        auto c = f.connect();
        QVERIFY(c);
        QTRY_VERIFY_WITH_TIMEOUT(handleIn(c->lines(), "pub.B") >= 0, 30000);
        const int h = handleIn(c->lines(), "pub.B");
        c->attach(h);
        QVERIFY(c->waitForLine("Publish "));
        f.inPublisher([&] { f.pubs.value("pub.B")->Rename("pub.Renamed"); });
        QVERIFY(c->waitForLine(QStringLiteral("Down %1").arg(h)));
        QTRY_VERIFY_WITH_TIMEOUT(handleIn(c->lines(), "pub.Renamed") > h, 30000);
        const int renamed = handleIn(c->lines(), "pub.Renamed");
        c->attach(renamed);
        QVERIFY(c->waitForLine(QStringLiteral("Publish %1 pub.Renamed").arg(renamed)));
        f.inPublisher([&] {
            TarnVArray v = peertest::array({7.5});
            f.pubs.value("pub.B")->Update(v, 1, QStringLiteral("test"));
        });
        QVERIFY(c->waitForLine(QStringLiteral("Update4 %1 1 4 [7.5]").arg(renamed)));
        // Renamed back: offered again under a third handle, the old ones stay dead.
        f.inPublisher([&] { f.pubs.value("pub.B")->Rename("pub.B"); });
        QVERIFY(c->waitForLine(QStringLiteral("Down %1").arg(renamed)));
        QTRY_VERIFY_WITH_TIMEOUT(handleIn(c->lines(), "pub.B") > renamed, 30000);
        QCOMPARE(c->countLines(QStringLiteral("Update4 %1 1 ").arg(h)), 0);
    }

    void connectionsPublicationListsConnectionsInDescriptorOrder()
    {
        DaemonFixture f;
        QCOMPARE(connectionsValue(f), QStringList{"Waiting"});
        auto c1 = f.connect();
        auto c2 = f.connect();
        auto c3 = f.connect();
        QVERIFY(c1 && c2 && c3);
        const QStringList all{nameOf(*c1, 1), nameOf(*c2, 2), nameOf(*c3, 3)};
        QTRY_COMPARE_WITH_TIMEOUT(connectionsValue(f), all, 30000);
        c2->close();
        QTRY_COMPARE_WITH_TIMEOUT(connectionsValue(f), (QStringList{all[0], all[2]}), 30000);
        c1->close();
        c3->close();
        QTRY_COMPARE_WITH_TIMEOUT(connectionsValue(f), QStringList{"Waiting"}, 30000);
        // Its requests are refused: only the daemon writes it.
        QSignalSpy rejected(f.peer->connectionsPublication(), &Publication::RequestedUpdateRejected);
        QVERIFY(f.harness.requestUpdate(f.peer->connectionsPublication()->getName(), peertest::array({"x"}), 0));
        QTRY_COMPARE_WITH_TIMEOUT(rejected.count(), 1, 30000);
        QCOMPARE(connectionsValue(f), QStringList{"Waiting"});
    }

    void settingsAreWrittenOnFirstLoad()
    {
        DaemonFixture f;
        QSettings s(f.harness.tempPath() + "/TarnPlugins", QSettings::IniFormat);
        QCOMPARE(s.value("peer/peerscram").toString(), QString::fromLatin1(MultiPeer::BuiltInPeerKey));
        QCOMPARE(QString::fromLatin1(MultiPeer::BuiltInPeerKey).size(), 578);
        QCOMPARE(s.value("peer/peerscram.using.scram").toString(), QStringLiteral("false"));
        QVERIFY(!f.peer->KeyUse());
    }

    void keyUseSetting_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<bool>("on");
        QTest::newRow("true") << "true" << true;
        QTest::newRow("TRUE") << "TRUE" << true;
        QTest::newRow("True") << "True" << false;
        QTest::newRow("yes") << "yes" << false;
        QTest::newRow("NULL") << "NULL" << false;
    }
    void keyUseSetting()
    {
        QFETCH(QString, stored);
        QFETCH(bool, on);
        DaemonFixture f({}, "NULL:0", {{"peerscram", "k"}, {"peerscram.using.scram", stored}});
        QCOMPARE(f.peer->KeyUse(), on);
        QCOMPARE(f.peer->PeerKey(), QStringLiteral("k"));
        QSettings s(f.harness.tempPath() + "/TarnPlugins", QSettings::IniFormat);
        QCOMPARE(s.value("peer/peerscram.using.scram").toString(), stored == "NULL" ? QString("false") : stored);
    }

    void roleFromInstanceName_data()
    {
        QTest::addColumn<QString>("instance");
        QTest::addColumn<QString>("host");
        QTest::addColumn<int>("port");
        QTest::addColumn<bool>("daemon");
        QTest::addColumn<QString>("refused");
        QTest::newRow("null") << "null" << "null" << 4801 << true << QString();
        QTest::newRow("NULL") << "NULL" << "NULL" << 4801 << true << QString();
        QTest::newRow("-1") << "-1" << "-1" << 4801 << true << QString();
        QTest::newRow("NULL:4802") << "NULL:4802" << "NULL" << 4802 << true << QString();
        QTest::newRow("NULL:65535") << "NULL:65535" << "NULL" << 65535 << true << QString();
        QTest::newRow("NULL:70000") << "NULL:70000" << "NULL" << 4801 << true << "70000";
        QTest::newRow("NULL:65536") << "NULL:65536" << "NULL" << 4801 << true << "65536";
        QTest::newRow("NULL:-5") << "NULL:-5" << "NULL" << 4801 << true << "-5";
        QTest::newRow("host") << "plant-a" << "plant-a" << 4801 << false << QString();
        QTest::newRow("host:port") << "10.0.0.7:4900" << "10.0.0.7" << 4900 << false << QString();
        QTest::newRow("host:99999") << "10.0.0.7:99999" << "10.0.0.7" << 4801 << false << "99999";
        QTest::newRow("host:past int") << "10.0.0.7:99999999999" << "10.0.0.7" << 4801 << false << "99999999999";
        QTest::newRow("host:") << "plant-a:" << "plant-a" << 0 << false << QString();
        QTest::newRow("host:text") << "plant-a:x" << "plant-a" << 0 << false << QString();
        QTest::newRow("Null is a host") << "Null" << "Null" << 4801 << false << QString();
    }
    void roleFromInstanceName()
    {
        QFETCH(QString, instance);
        QFETCH(QString, host);
        QFETCH(int, port);
        QFETCH(bool, daemon);
        QFETCH(QString, refused);
        QString h;
        int p = -5;
        QString r;
        MultiPeer::ParseInstanceName(instance, h, p, &r);
        QCOMPARE(h, host);
        QCOMPARE(p, port);
        QCOMPARE(r, refused);
        QCOMPARE(MultiPeer::IsDaemonHost(h), daemon);
    }

    // The entry tarnmultipeer<NULL:70000> keeps the default port, says so in one line and listens
    // there (or, where another program holds that port, says that it is busy).
    void outOfRangePortKeepsTheDefault_data()
    {
        QTest::addColumn<QString>("instance");
        QTest::addColumn<QString>("refused");
        QTest::newRow("NULL:70000") << "NULL:70000" << "70000";
        QTest::newRow("null:-1") << "null:-1" << "-1";
    }
    void outOfRangePortKeepsTheDefault()
    {
        QFETCH(QString, instance);
        QFETCH(QString, refused);
        tarl::test::MessageCapture log("tarn.multipeer");
        DaemonFixture f({}, instance);
        const QStringList warned = log.containing(QStringLiteral("multipeer<%1>: port %2 refused").arg(instance, refused));
        QCOMPARE(warned.size(), 1);
        QVERIFY2(warned.first().contains(QLatin1String("port 4801 in force")), qPrintable(warned.first()));
        QVERIFY(f.peer->connectionsPublication()->getName().startsWith(QStringLiteral("MultiPeerDaemon.connections.4801.")));
        if (f.port == 0) {
            QCOMPARE(log.containing(QStringLiteral("MultiPeer port busy 4801")).size(), 1);
            QSKIP("port 4801 is held by another program on this machine");
        }
        QCOMPARE(int(f.port), 4801);
        QVERIFY(f.connect());
    }

    void clientRoleIsChosenByAHostName()
    {
        DaemonFixture f({}, "nohost.invalid");
        QVERIFY(!f.peer->isDaemon());
        QVERIFY(f.peer->clientConnection());
        QCOMPARE(f.peer->remoteLabel(), QStringLiteral("Remote nohost.invalid:4801"));
        QVERIFY(!f.peer->connectionsPublication());
    }

    void linksToItsOwnProcessStayQuiet_data()
    {
        QTest::addColumn<bool>("twoWays");
        QTest::newRow("client of its own daemon") << false;
        QTest::newRow("two daemons, each with a client of the other") << true;
    }
    void linksToItsOwnProcessStayQuiet()
    {
        QFETCH(bool, twoWays);
        DaemonFixture f;
        f.update("pub.A", array({1.0}));
        Received watcher(f.harness.probe(), "pub.A");
        QTRY_COMPARE_WITH_TIMEOUT(watcher.lines, QStringList{"1 owner"}, 30000);

        QList<MultiPeer*> clients;
        auto addPeer = [&](const QString& instance) {
            auto* p = new MultiPeer;
            p->SetLocalPluginFileName(QStringLiteral("tarnmultipeer.so"));
            f.harness.registerPlugin(p, instance);
            return p;
        };
        quint16 otherPort = f.port;
        if (twoWays)
            otherPort = addPeer(QStringLiteral("NULL:0"))->listeningPort();
        clients << addPeer(QStringLiteral("127.0.0.1:%1").arg(otherPort));
        if (twoWays)
            clients << addPeer(QStringLiteral("127.0.0.1:%1").arg(f.port));
        for (MultiPeer* c : qAsConst(clients)) {
            QTRY_VERIFY_WITH_TIMEOUT(c->clientConnection()->namesByHandle().size() >= 3, 30000);
        }

        // Every change once, in order, from its publisher; then nothing more: once the marker has
        // arrived, anything a link passed round would have come before it.
        for (double v : {2.0, 3.0, 2.0})
            f.update("pub.A", array({v}));
        f.update("pub.A", array({99.0}));
        QTRY_VERIFY_WITH_TIMEOUT(watcher.lines.contains("99 owner"), 30000);
        QCOMPARE(watcher.lines, (QStringList{"1 owner", "2 owner", "3 owner", "2 owner", "99 owner"}));
        for (MultiPeer* c : qAsConst(clients)) {
            int shadows = -1;
            runIn(c, [&] { shadows = c->clientConnection()->shadowCount(); });
            QCOMPARE(shadows, 0);
        }
        for (remotePublisher* offered : f.peer->offeredPublications())
            QCOMPARE(offered->attachedCount(), 0);
    }

    // Unload sends no PublisherDown: it ends every link, and a client takes the end of its link
    // for the end of every name it had from it.
    void unloadEndsEveryLink()
    {
        DaemonFixture f;
        auto c = f.connect();
        QVERIFY(c);
        QTRY_VERIFY_WITH_TIMEOUT(handleIn(c->lines(), "pub.A") >= 0, 30000);
        c->attach(handleIn(c->lines(), "pub.A"));
        QVERIFY(c->waitForLine("Publish "));
        f.harness.unload(f.peer->GetLocalPluginId());
        QTRY_VERIFY_WITH_TIMEOUT(!c->isConnected(), 30000);
        auto late = f.connect();
        QVERIFY(!late || !late->isConnected());
    }

    // A connection the server accepted while the unload was already waiting to run is closed with
    // the others: left open, its client would wait on it for good and never try again.
    void aConnectionAcceptedAsTheUnloadBeginsIsClosed()
    {
        DaemonFixture f;
        auto* server = f.peer->findChild<QTcpServer*>();
        QVERIFY(server);
        // The end is asked for before the connection is accepted, so the unload runs first.
        QAtomicInt ending;
        connect(f.peer, &PluginInterface::signal_end, this, [&ending] { ending.storeRelease(1); },
                Qt::DirectConnection);
        QMetaObject::invokeMethod(
            f.peer,
            [&ending, server] {
                QDeadlineTimer deadline(10000);
                while (!ending.loadAcquire() && !deadline.hasExpired())
                    QThread::yieldCurrentThread();
                server->waitForNewConnection(5000);
            },
            Qt::QueuedConnection);
        auto c = f.connect();
        QVERIFY(c);
        f.harness.unload(f.peer->GetLocalPluginId());
        QTRY_VERIFY_WITH_TIMEOUT(!c->isConnected(), 30000);
        QCOMPARE(c->countLines("NewName "), 0);
    }

    void updatesMadeJustBeforeTheUnloadReachTheClients()
    {
        // A burst waits for the link's next turn to be written; an unload that comes first still
        // sends it before the link ends.
        DaemonFixture f;
        auto c = f.connect();
        QVERIFY(c);
        QTRY_VERIFY_WITH_TIMEOUT(handleIn(c->lines(), "pub.A") >= 0, 30000);
        const int h = handleIn(c->lines(), "pub.A");
        c->attach(h);
        QVERIFY(c->waitForLine("Publish "));
        constexpr int updates = 16;
        // The peer's thread is held until the unload is under way, so that the burst is still
        // waiting when the unload begins.
        const PLUGINID id = f.peer->GetLocalPluginId();
        QMetaObject::invokeMethod(
            f.peer,
            [id] {
                QDeadlineTimer deadline(10000);
                while (IsPluginRegistered(id) && !deadline.hasExpired())
                    QThread::yieldCurrentThread();
            },
            Qt::QueuedConnection);
        f.inPublisher([&] {
            for (int i = 0; i < updates; ++i) {
                TarnVArray v = array({double(100 + i)});
                f.pubs.value("pub.A")->Update(v, 1, QStringLiteral("owner"));
            }
        });
        f.harness.unload(id);
        QVERIFY(c->waitForLine(QStringLiteral("Update4 %1 1 4 [%2]").arg(h).arg(100 + updates - 1)));
    }

    void daemonOnAnotherPortNamesItInItsConnectionsPublication()
    {
        const quint16 port = tarl::test::freePort();
        QVERIFY(port);
        DaemonFixture f({}, QStringLiteral("NULL:%1").arg(port));
        QCOMPARE(f.port, port);
        QVERIFY(f.peer->connectionsPublication()->getName().startsWith(
            QStringLiteral("MultiPeerDaemon.connections.%1.<").arg(port)));
        QVERIFY(f.peer->connectionsPublication()->getName().contains("127.0.0.1>"));
        QCOMPARE(f.peer->connectionsPublication()->getDataProperty().type, QVariant::String);
        QVERIFY(f.peer->connectionsPublication()->getDataProperty().global);
    }

    // A second daemon of this process set to the port the first listens on: it cannot listen, yet
    // the list of connections peers and this process see under the port is the first one's.
    void aSecondDaemonOnTheSamePortLeavesTheConnectionListToTheFirst()
    {
        const quint16 port = tarl::test::freePort();
        QVERIFY(port);
        DaemonFixture f({}, QStringLiteral("NULL:%1").arg(port));
        QCOMPARE(f.port, port);
        auto* second = new MultiPeer;
        second->SetLocalPluginFileName(QStringLiteral("tarnmultipeer.so"));
        f.harness.registerPlugin(second, QStringLiteral("NULL:%1").arg(port));
        QVERIFY(!second->isListening());
        const QString name = f.peer->connectionsPublication()->getName();
        Received local(f.publisher, name);
        auto c = f.connect();
        QVERIFY(c);
        QTRY_VERIFY_WITH_TIMEOUT(handleIn(c->lines(), name) >= 0, 30000);
        const int h = handleIn(c->lines(), name);
        c->attach(h);
        QVERIFY(c->waitForLine(QStringLiteral("Publish %1 ").arg(h)));
        QVERIFY2(c->countLines(QStringLiteral("Publish %1 %2 [%3]").arg(h).arg(name, nameOf(*c, 1))) == 1,
                 qPrintable(c->lines().join('\n')));
        QTRY_VERIFY_WITH_TIMEOUT(!local.lines.isEmpty() && local.lines.last().startsWith(nameOf(*c, 1)), 30000);
    }
};

QTEST_GUILESS_MAIN(TestMultiPeerDaemon)
#include "tst_multipeerdaemon.moc"
