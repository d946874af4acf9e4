// The OPC server worker in a platform started by the test, with a recording worker interface
// registered in the process: Load without a host, and a publication that vanishes while an OPC
// client is subscribed to it.

#include "opcworker.h"

#include "conversions/conversions.h"

#include "embedding/embeddingentry.h"
#include "embedding/tarninterface.h"
#include "messagecapture.h"
#include "publication.h"
#include "storedsetting.h"
#include "testsupport.h"

#include <QtTest>

#include <atomic>
#include <thread>

using namespace tarl;
using namespace tarl::test;

namespace {

class RecordingHost : public TarnInterface {
public:
    void RegisterFunctions(SubscribeFunction s, UnsubscribeFunction u, RequestUpdateFunction r,
                           ShutdownFunction) override
    {
        subscribe = s;
        unsubscribe = u;
        requestUpdate = r;
    }
    void UnRegisterFunctions() override
    {
        {
            QMutexLocker lock(&mutex);
            lines << QStringLiteral("unregistered");
        }
        subscribe = nullptr;
        unsubscribe = nullptr;
        requestUpdate = nullptr;
    }
    bool TarnNewPublication(LPCWSTR name, bool status, VARTYPE, VARIANT*, int, int, LPCWSTR, const char*) override
    {
        QMutexLocker lock(&mutex);
        lines << QStringLiteral("%1 %2").arg(status ? "new" : "gone", QString::fromUtf16(name));
        return status || !refuseGone;
    }
    void UserUpdateWithName(LPCWSTR name, VARIANT* value, LPCWSTR) override
    {
        TarnVArray values;
        int lower = 0;
        Conversions::Variant2TarnVArray(value, values, lower);
        QStringList texts;
        for (const QVariant& v : values)
            texts << v.toString();
        QMutexLocker lock(&mutex);
        lines << QStringLiteral("update %1").arg(QString::fromUtf16(name));
        valueLines << QStringLiteral("%1 %2").arg(QString::fromUtf16(name), texts.join(QLatin1Char(',')));
    }
    QStringList recordedValues()
    {
        QMutexLocker lock(&mutex);
        return valueLines;
    }
    // A server that answers false to the announcement of a publication gone keeps its item.
    std::atomic<bool> refuseGone{false};
    QStringList recorded()
    {
        QMutexLocker lock(&mutex);
        return lines;
    }
    std::atomic<SubscribeFunction> subscribe{nullptr};
    std::atomic<UnsubscribeFunction> unsubscribe{nullptr};
    std::atomic<RequestUpdateFunction> requestUpdate{nullptr};

private:
    QMutex mutex;
    QStringList lines;
    QStringList valueLines;
};

// Runs f in a thread of its own, as the OPC server's threads call.
template <typename F> void fromForeignThread(F f)
{
    std::thread t(f);
    t.join();
}

// The publisher of "pub.Value" whose requests a test follows: made at its load with the given
// rows and type, and the first values if any, keeping the values of every request it carries out.
struct RequestRecorder {
    RequestRecorder(int rows, QVariant::Type type, const TarnVArray& first = TarnVArray())
    {
        plugin->onLoad = [this, rows, type, first](RecordingPlugin* self) {
            p = new Publication(self, QStringLiteral("pub.Value"),
                                UserDataProperty(QStringLiteral("value"), rows, 1, type));
            if (!first.isEmpty()) {
                TarnVArray values = first;
                p->Update(values, 0, QVariant(QStringLiteral("publisher")));
            }
            QObject::connect(p, &Publication::RequestedUpdateCompleted, p,
                             [this](const TarnVArray& values, int, const QVariant&) {
                                 QMutexLocker lock(&mutex);
                                 taken << values;
                             });
        };
        plugin->onUnload = [this](RecordingPlugin*) { delete p; };
    }
    QList<TarnVArray> seen()
    {
        QMutexLocker lock(&mutex);
        return taken;
    }
    RecordingPlugin* plugin = new RecordingPlugin;
    Publication* p = nullptr;

private:
    QMutex mutex;
    QList<TarnVArray> taken;
};

// Run once, from a thread of its own, when the worker's Unload writes its first line: an OPC
// server's call-back that comes in while Unload has begun and not yet taken the lock.
std::function<void()> duringUnload;
QtMessageHandler previousHandler = nullptr;

void callBackDuringUnload(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    if (duringUnload && text.contains(QLatin1String("tarl::OpcWorker::Unload"))) {
        fromForeignThread(duringUnload);
        duringUnload = nullptr;
    }
    if (previousHandler)
        previousHandler(type, context, text);
}

} // namespace

class TestOpcWorkerInProcess : public QObject {
    Q_OBJECT
private slots:
    void loadFailsWithoutHost()
    {
        UnRegisterTarnWorker();
        PlatformHarness h;
        h.registerPlugin(new OpcWorker, "worker");
        QVERIFY(!h.waitForPublication("worker.System.PublicationNumber", 500));
    }

    // Once the worker has taken its call-backs back, the server's library hears nothing more of it,
    // not even of the worker's own publications going as it unloads.
    void nothingReachesTheServerAfterUnregistering()
    {
        RecordingHost host;
        RegisterTarnWorker(&host);
        {
            PlatformHarness h;
            const PLUGINID id = h.registerPlugin(new OpcWorker, "worker");
            QVERIFY(h.waitForPublication("worker.System.PublicationTimeout"));
            QTRY_VERIFY_WITH_TIMEOUT(host.recorded().contains("new worker.System.PublicationTimeout"), 30000);
            h.unload(id);
            const QStringList lines = host.recorded();
            QVERIFY(lines.contains("unregistered"));
            QCOMPARE(lines.mid(lines.indexOf("unregistered") + 1), QStringList());
        }
        UnRegisterTarnWorker();
    }

    // A stored quiet time the timer cannot take keeps the default: the start is still reported.
    // Stored by a request, or as a real number by another version or an installer's edit (cut to
    // int, 2^32 + 1 ms would be 1 ms).
    void storedTimeoutOutOfReachKeepsTheDefault_data()
    {
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<QString>("storedAs"); // empty: by a request
        QTest::addColumn<QString>("said");     // the stored value as the warning names it
        QTest::newRow("below zero") << QVariant(-5) << QString() << "-5";
        QTest::newRow("beyond int, stored as a real") << QVariant(4294967297.0) << QStringLiteral("double")
                                                      << "4294967297";
        QTest::newRow("a fraction, stored as a real") << QVariant(2.5) << QStringLiteral("double") << "2.5";
        // A NULL row (a hand edit, a value the store could not write) is no 0 ms.
        QTest::newRow("stored NULL") << QVariant() << QStringLiteral("int") << "NULL";
        QTest::newRow("a text beyond double") << QVariant(QStringLiteral("1e400")) << QStringLiteral("QString")
                                              << "1e400";
        QTest::newRow("a text holding %2") << QVariant(QStringLiteral("%2 ms")) << QStringLiteral("QString")
                                           << "%2 ms";
        // A switch is no number of milliseconds: read as 1 ms, the start would be reported
        // before the announcing is done.
        QTest::newRow("a switch, stored as a switch") << QVariant(true) << QStringLiteral("bool") << "true";
    }
    void storedTimeoutOutOfReachKeepsTheDefault()
    {
        QFETCH(QVariant, stored);
        QFETCH(QString, storedAs);
        QFETCH(QString, said);
        MessageCapture traces("tarn.opcworker");
        RecordingHost host;
        RegisterTarnWorker(&host);
        {
            RequestRecorder pub(1, QVariant::Int);
            PlatformHarness h;
            const QString db = h.tempPath() + QStringLiteral("/worker.db");
            const PLUGINID first = h.registerPlugin(new OpcWorker, "worker", db);
            if (storedAs.isEmpty()) {
                QVERIFY(h.requestUpdate("worker.System.PublicationTimeout", TarnVArray{stored}, 0));
                bool ok = false;
                h.waitForValue("worker.System.PublicationTimeout",
                               [&](const TarnVArray& v, int) { return v.value(0) == stored; }, 30000, &ok);
                QVERIFY(ok);
                h.unload(first);
            } else {
                QVERIFY(h.waitForPublication("worker.System.PublicationTimeout"));
                h.unload(first);
                QVERIFY(storeSetting(db, QStringLiteral(".System.PublicationTimeout"), QVariantList{stored},
                                     storedAs));
            }
            auto* worker = new OpcWorker;
            h.registerPlugin(worker, "worker", db);
            // The third announcement since the load waits the quiet time.
            h.registerPlugin(pub.plugin, "pub");
            QTRY_VERIFY_WITH_TIMEOUT(host.recorded().contains("new pub.Value"), 30000);
            int interval = -1;
            runIn(worker, [&] { interval = worker->timerInterval(); });
            QCOMPARE(interval, 10000);
        }
        UnRegisterTarnWorker();
        const QStringList refused = traces.containing(QStringLiteral("stored publication timeout"));
        QCOMPARE(refused.size(), 1);
        QVERIFY2(refused.first().contains(QStringLiteral("stored publication timeout ") + said + QStringLiteral(" refused")),
                 qPrintable(refused.first()));
        QVERIFY2(refused.first().endsWith(QStringLiteral("; 10000 kept")), qPrintable(refused.first()));
    }

    // The next start expects the number of publications stored at the end of the last burst:
    // the burst ends 1 s after the last of them is announced, whether the publisher was loaded
    // before the worker (its publication handed over at loading) or after it.
    void nextStartExpectsTheStoredNumber_data()
    {
        QTest::addColumn<bool>("publisherFirst");
        QTest::newRow("publisher loaded first") << true;
        QTest::newRow("worker loaded first") << false;
    }
    void nextStartExpectsTheStoredNumber()
    {
        QFETCH(bool, publisherFirst);
        RecordingHost host;
        RegisterTarnWorker(&host);
        {
            PlatformHarness h;
            const QString db = h.tempPath() + QStringLiteral("/worker.db");
            int total = 0;
            {
                RequestRecorder pub(1, QVariant::Int);
                const PLUGINID pubId = publisherFirst ? h.registerPlugin(pub.plugin, "pub") : 0;
                auto* worker = new OpcWorker;
                const PLUGINID first = h.registerPlugin(worker, "worker", db);
                const PLUGINID laterId = publisherFirst ? 0 : h.registerPlugin(pub.plugin, "pub");
                QTRY_VERIFY_WITH_TIMEOUT(host.recorded().contains("new pub.Value"), 30000);
                QTRY_VERIFY_WITH_TIMEOUT(host.recorded().contains("new worker.System.PublicationTimeout"), 30000);
                runIn(worker, [&] {
                    worker->NewPublicationTimeout();
                    total = worker->announced();
                });
                bool ok = false;
                h.waitForValue("worker.System.PublicationNumber",
                               [&](const TarnVArray& v, int) { return v.value(0) == total; }, 30000, &ok);
                QVERIFY(ok);
                h.unload(first);
                h.unload(publisherFirst ? pubId : laterId);
            }
            RequestRecorder pub(1, QVariant::Int);
            if (publisherFirst)
                h.registerPlugin(pub.plugin, "pub");
            auto* worker = new OpcWorker;
            h.registerPlugin(worker, "worker", db);
            if (!publisherFirst)
                h.registerPlugin(pub.plugin, "pub");
            int expected = 0;
            runIn(worker, [&] { expected = worker->expected(); });
            QCOMPARE(expected, total);
            QTRY_VERIFY_WITH_TIMEOUT([&] {
                int n = 0;
                runIn(worker, [&] { n = worker->announced(); });
                return n == total;
            }(), 30000);
            int interval = -1;
            runIn(worker, [&] { interval = worker->timerInterval(); });
            QCOMPARE(interval, int(OpcWorker::ShortQuietMs));
        }
        UnRegisterTarnWorker();
    }

    // Asked for while running, a switch is refused at once: taken, it would be kept as 1 ms for
    // the next load. A number asked for after it is taken.
    void switchRequestedAsQuietTimeIsRefused()
    {
        MessageCapture traces("tarn.opcworker");
        RecordingHost host;
        RegisterTarnWorker(&host);
        {
            PlatformHarness h;
            const QString name = QStringLiteral("worker.System.PublicationTimeout");
            h.registerPlugin(new OpcWorker, "worker", h.tempPath() + QStringLiteral("/worker.db"));
            QVERIFY(h.waitForPublication(name));
            QVERIFY(h.requestUpdate(name, TarnVArray{QVariant(true)}, 0));
            QVERIFY(h.requestUpdate(name, TarnVArray{QVariant(7000)}, 0));
            bool switchSeen = false;
            bool ok = false;
            h.waitForValue(name,
                           [&](const TarnVArray& v, int) {
                               if (v.value(0).userType() == QMetaType::Bool || v.value(0) == QVariant(1))
                                   switchSeen = true;
                               return v.value(0) == QVariant(7000);
                           },
                           30000, &ok);
            QVERIFY(ok);
            QVERIFY(!switchSeen);
            QCOMPARE(traces.containing(QStringLiteral("(not a number of milliseconds)")).size(), 1);
        }
        UnRegisterTarnWorker();
    }

    // An OPC client subscribing while the worker unloads: the call-back comes in before the
    // instance is cleared, and the subscription it asks for would be made in the plug-in's thread
    // after Unload, never to be deleted.
    void subscribingDuringUnloadMakesNothing()
    {
        RecordingHost host;
        RegisterTarnWorker(&host);
        {
            PlatformHarness h;
            auto* worker = new OpcWorker;
            const PLUGINID id = h.registerPlugin(worker, "worker");
            QVERIFY(h.waitForPublication("worker.System.PublicationNumber"));
            QVERIFY(host.subscribe.load());
            const TarnInterface::SubscribeFunction subscribe = host.subscribe.load();
            const QString name = QStringLiteral("worker.System.PublicationNumber");
            duringUnload = [&] { subscribe(reinterpret_cast<LPCWSTR>(name.utf16()), 0, 0, VT_I4); };
            previousHandler = qInstallMessageHandler(callBackDuringUnload);
            h.unload(id);
            qInstallMessageHandler(previousHandler);
            QVERIFY(!duringUnload);
            // What the call-back queued has been handled by the time the worker's thread has ended.
            QVERIFY(worker->wait(30000));
            QVERIFY(!worker->isSubscribed(name));
        }
        UnRegisterTarnWorker();
    }

    // An OPC client may write in any COM type; the publication gets a value of its own type or
    // none: a fraction does not become a whole number, a text, a switch or a number beyond the type no
    // number. Whole numbers of another type are taken as the publication's.
    void writesTakeThePublicationsType()
    {
        RecordingHost host;
        RegisterTarnWorker(&host);
        {
            RequestRecorder publisher(1, QVariant::Int, TarnVArray{1});
            PlatformHarness h;
            auto* worker = new OpcWorker;
            h.registerPlugin(worker, "worker");
            QVERIFY(h.waitForPublication("worker.System.PublicationNumber"));
            h.registerPlugin(publisher.plugin, "pub");
            const QString name = QStringLiteral("pub.Value");
            QTRY_VERIFY_WITH_TIMEOUT(host.recorded().contains("new pub.Value"), 30000);
            fromForeignThread([&] { host.subscribe.load()(reinterpret_cast<LPCWSTR>(name.utf16()), 0, 0, VT_I4); });
            QTRY_VERIFY_WITH_TIMEOUT(host.recorded().contains("update pub.Value"), 30000);

            auto write = [&](VARIANT v) {
                fromForeignThread([&] { host.requestUpdate.load()(reinterpret_cast<LPCWSTR>(name.utf16()), &v); });
                VariantClear(&v);
            };
            VARIANT v;
            VariantInit(&v);
            v.vt = VT_R8;
            v.dblVal = 2.7;
            write(v);
            const QString text = QStringLiteral("abc");
            v.vt = VT_BSTR;
            v.bstrVal = SysAllocString(reinterpret_cast<const OLECHAR*>(text.utf16()));
            write(v);
            v.vt = VT_I8;
            v.llVal = 4294967297LL;
            write(v);
            // A switch is no number (COM's true is -1, Qt's 1).
            v.vt = VT_BOOL;
            v.boolVal = VARIANT_TRUE;
            write(v);
            v.vt = VT_R8;
            v.dblVal = 5.0;
            write(v);
            v.vt = VT_I2;
            v.iVal = 9;
            write(v);
            QTRY_VERIFY_WITH_TIMEOUT(publisher.seen().contains(TarnVArray{9}), 30000);
            const QList<TarnVArray> all = publisher.seen();
            QCOMPARE(all.size(), 2);
            QCOMPARE(all.at(0).value(0).userType(), int(QMetaType::Int));
            QCOMPARE(all.at(0).value(0).toInt(), 5);
            QCOMPARE(all.at(1).value(0).userType(), int(QMetaType::Int));
        }
        UnRegisterTarnWorker();
    }

    // The server keeps its item when told the publication went, and the publication is made again
    // in another type: the values the server is handed, and the writes of its clients, follow the
    // new publication, not the type the old one held.
    void publicationMadeAgainInAnotherTypeTakesWritesInIt()
    {
        RecordingHost host;
        host.refuseGone = true;
        RegisterTarnWorker(&host);
        {
            auto* old = new RecordingPlugin;
            Publication* oldValue = nullptr;
            old->onLoad = [&](RecordingPlugin* self) {
                oldValue = new Publication(self, QStringLiteral("pub.Value"),
                                           UserDataProperty(QStringLiteral("value"), 1, 1, QVariant::Double));
                oldValue->Update(QVariant(1.5), 0, QVariant(QStringLiteral("publisher")));
            };
            old->onUnload = [&](RecordingPlugin*) { delete oldValue; };
            RequestRecorder again(1, QVariant::Int, TarnVArray{3});
            PlatformHarness h;
            auto* worker = new OpcWorker;
            h.registerPlugin(worker, "worker");
            QVERIFY(h.waitForPublication("worker.System.PublicationNumber"));
            const PLUGINID oldId = h.registerPlugin(old, "pub");
            const QString name = QStringLiteral("pub.Value");
            QTRY_VERIFY_WITH_TIMEOUT(host.recorded().contains("new pub.Value"), 30000);
            fromForeignThread([&] { host.subscribe.load()(reinterpret_cast<LPCWSTR>(name.utf16()), 0, 0, VT_R8); });
            QTRY_VERIFY_WITH_TIMEOUT(host.recordedValues().contains("pub.Value 1.5"), 30000);
            h.unload(oldId);
            QTRY_VERIFY_WITH_TIMEOUT(host.recorded().contains("gone pub.Value"), 30000);
            QVERIFY(worker->isSubscribed(name));
            h.registerPlugin(again.plugin, "pub");
            QTRY_VERIFY_WITH_TIMEOUT(host.recorded().count("new pub.Value") == 2, 30000);
            // Written once the worker holds what the publication made again holds: before, it
            // knows no more of it than the type of the one that went.
            QTRY_VERIFY_WITH_TIMEOUT(host.recordedValues().contains("pub.Value 3"), 30000);
            auto write = [&](VARIANT v) {
                fromForeignThread([&] { host.requestUpdate.load()(reinterpret_cast<LPCWSTR>(name.utf16()), &v); });
                VariantClear(&v);
            };
            VARIANT v;
            VariantInit(&v);
            v.vt = VT_R8;
            v.dblVal = 2.5; // no whole number: refused by the publication made again
            write(v);
            v.vt = VT_R8;
            v.dblVal = 6.0;
            write(v);
            QTRY_VERIFY_WITH_TIMEOUT(!again.seen().isEmpty(), 30000);
            const QList<TarnVArray> all = again.seen();
            QCOMPARE(all.size(), 1);
            QCOMPARE(all.at(0).value(0).userType(), int(QMetaType::Int));
            QCOMPARE(all.at(0).value(0).toInt(), 6);
            QTRY_VERIFY_WITH_TIMEOUT(host.recordedValues().contains("pub.Value 6"), 30000);
        }
        UnRegisterTarnWorker();
    }

    // A publisher may begin in another type than it goes on in (a whole 0 before its first
    // measurement): the first value seen would refuse every fraction an OPC client writes, for
    // as long as the subscription lasts. A write takes the type of the values held now.
    void writesTakeTheTypeOfTheValuesHeldNow()
    {
        RecordingHost host;
        RegisterTarnWorker(&host);
        {
            RequestRecorder publisher(1, QVariant::Double, TarnVArray{0});
            PlatformHarness h;
            auto* worker = new OpcWorker;
            h.registerPlugin(worker, "worker");
            QVERIFY(h.waitForPublication("worker.System.PublicationNumber"));
            Publication*& p = publisher.p;
            h.registerPlugin(publisher.plugin, "pub");
            const QString name = QStringLiteral("pub.Value");
            QTRY_VERIFY_WITH_TIMEOUT(host.recorded().contains("new pub.Value"), 30000);
            fromForeignThread([&] { host.subscribe.load()(reinterpret_cast<LPCWSTR>(name.utf16()), 0, 0, VT_R8); });
            QTRY_VERIFY_WITH_TIMEOUT(host.recordedValues().contains("pub.Value 0"), 30000);
            runIn(publisher.plugin, [&] { p->Update(QVariant(2.5), 0, QVariant(QStringLiteral("publisher"))); });
            QTRY_VERIFY_WITH_TIMEOUT(host.recordedValues().contains("pub.Value 2.5"), 30000);

            VARIANT v;
            VariantInit(&v);
            v.vt = VT_R8;
            v.dblVal = 7.25;
            fromForeignThread([&] { host.requestUpdate.load()(reinterpret_cast<LPCWSTR>(name.utf16()), &v); });
            QTRY_VERIFY_WITH_TIMEOUT(!publisher.seen().isEmpty(), 30000);
            QCOMPARE(publisher.seen().first().value(0).userType(), int(QMetaType::Double));
            QCOMPARE(publisher.seen().first().value(0).toDouble(), 7.25);
        }
        UnRegisterTarnWorker();
    }

    void vanishingPublicationIsAnnouncedGoneAndUnsubscribed()
    {
        RecordingHost host;
        RegisterTarnWorker(&host);
        {
            PlatformHarness h;
            auto* worker = new OpcWorker;
            h.registerPlugin(worker, "worker");
            QVERIFY(h.waitForPublication("worker.System.PublicationNumber"));
            QVERIFY(host.subscribe.load());
            auto* publisher = new RecordingPlugin;
            Publication* p = nullptr;
            Publication* huge = nullptr;
            publisher->onLoad = [&](RecordingPlugin* self) {
                // A shape whose product passes 32 bits is more than a write may carry: not announced.
                huge = new Publication(self, QStringLiteral("pub.Huge"),
                                       UserDataProperty(QStringLiteral("huge"), 65536, 65537, QVariant::Int));
                p = new Publication(self, QStringLiteral("pub.Value"),
                                    UserDataProperty(QStringLiteral("value"), 1, 1, QVariant::Int));
                p->Update(QVariant(1), 0, QVariant(QStringLiteral("publisher")));
            };
            publisher->onUnload = [&](RecordingPlugin*) {
                delete p;
                delete huge;
            };
            const PLUGINID id = h.registerPlugin(publisher, "pub");
            QTRY_VERIFY_WITH_TIMEOUT(host.recorded().contains("new pub.Value"), 30000);
            QVERIFY(!host.recorded().contains("new pub.Huge"));
            const QString name = QStringLiteral("pub.Value");
            fromForeignThread([&] { host.subscribe.load()(reinterpret_cast<LPCWSTR>(name.utf16()), 0, 0, VT_I4); });
            QTRY_VERIFY_WITH_TIMEOUT(worker->isSubscribed(name), 30000);
            QTRY_VERIFY_WITH_TIMEOUT(host.recorded().contains("update pub.Value"), 30000);
            h.unload(id);
            QTRY_VERIFY_WITH_TIMEOUT(host.recorded().contains("gone pub.Value"), 30000);
            QTRY_VERIFY_WITH_TIMEOUT(!worker->isSubscribed(name), 30000);
        }
        UnRegisterTarnWorker();
    }

    // A publication renamed is gone under its old name: its subscription ends, and what it
    // publishes afterwards reaches the server under the new name alone.
    void renamedPublicationIsGoneUnderItsOldName()
    {
        RecordingHost host;
        RegisterTarnWorker(&host);
        {
            PlatformHarness h;
            auto* worker = new OpcWorker;
            h.registerPlugin(worker, "worker");
            QVERIFY(h.waitForPublication("worker.System.PublicationNumber"));
            auto* publisher = new RecordingPlugin;
            Publication* p = nullptr;
            publisher->onLoad = [&](RecordingPlugin* self) {
                p = new Publication(self, QStringLiteral("pub.Before"),
                                    UserDataProperty(QStringLiteral("value"), 1, 1, QVariant::Int));
                p->Update(QVariant(1), 0, QVariant(QStringLiteral("publisher")));
            };
            publisher->onUnload = [&](RecordingPlugin*) { delete p; };
            h.registerPlugin(publisher, "pub");
            QTRY_VERIFY_WITH_TIMEOUT(host.recorded().contains("new pub.Before"), 30000);
            const QString before = QStringLiteral("pub.Before");
            const QString after = QStringLiteral("pub.After");
            fromForeignThread([&] { host.subscribe.load()(reinterpret_cast<LPCWSTR>(before.utf16()), 0, 0, VT_I4); });
            QTRY_VERIFY_WITH_TIMEOUT(host.recordedValues().contains("pub.Before 1"), 30000);
            runIn(publisher, [&] { p->Rename(after); });
            QTRY_VERIFY_WITH_TIMEOUT(host.recorded().contains("gone pub.Before"), 30000);
            QTRY_VERIFY_WITH_TIMEOUT(host.recorded().contains("new pub.After"), 30000);
            QTRY_VERIFY_WITH_TIMEOUT(!worker->isSubscribed(before), 30000);
            fromForeignThread([&] { host.subscribe.load()(reinterpret_cast<LPCWSTR>(after.utf16()), 0, 0, VT_I4); });
            QTRY_VERIFY_WITH_TIMEOUT(worker->isSubscribed(after), 30000);
            runIn(publisher, [&] { p->Update(QVariant(2), 0, QVariant(QStringLiteral("publisher"))); });
            QTRY_VERIFY_WITH_TIMEOUT(host.recordedValues().contains("pub.After 2"), 30000);
            const QStringList values = host.recordedValues();
            QCOMPARE(values.filter(QStringLiteral("pub.Before")), QStringList{"pub.Before 1"});
        }
        UnRegisterTarnWorker();
    }

    // A client may give an item up before the worker has made the subscription it asked for: the
    // subscription is made in the worker's thread, later than the giving up, which has already
    // found nothing to end. It is not made then, or updates would flow to the server for good for
    // an item nobody holds. Asked again after giving up, it is made.
    void givingUpBeforeTheSubscriptionIsMadeEndsIt_data()
    {
        QTest::addColumn<QStringList>("calls"); // "+" subscribes, "-" gives up, "w" writes
        QTest::addColumn<bool>("subscribed");
        QTest::newRow("subscribe, give up") << QStringList{"+", "-"} << false;
        QTest::newRow("write, give up") << QStringList{"w", "-"} << false;
        QTest::newRow("subscribe, give up, subscribe") << QStringList{"+", "-", "+"} << true;
        QTest::newRow("give up, subscribe") << QStringList{"-", "+"} << true;
    }
    void givingUpBeforeTheSubscriptionIsMadeEndsIt()
    {
        QFETCH(QStringList, calls);
        QFETCH(bool, subscribed);
        RecordingHost host;
        RegisterTarnWorker(&host);
        {
            RequestRecorder pub(1, QVariant::Int, TarnVArray{1});
            PlatformHarness h;
            auto* worker = new OpcWorker;
            h.registerPlugin(worker, "worker");
            QVERIFY(h.waitForPublication("worker.System.PublicationNumber"));
            h.registerPlugin(pub.plugin, "pub");
            QTRY_VERIFY_WITH_TIMEOUT(host.recorded().contains("new pub.Value"), 30000);
            const QString name = QStringLiteral("pub.Value");
            const auto wide = reinterpret_cast<LPCWSTR>(name.utf16());
            // Held by the client's thread, the lock keeps the worker's thread from making the
            // subscription before every call has been made.
            fromForeignThread([&] {
                QMutexLocker hold(&WorkerLock());
                for (const QString& call : calls) {
                    if (call == QLatin1String("+")) {
                        host.subscribe.load()(wide, 0, 0, VT_I4);
                    } else if (call == QLatin1String("-")) {
                        host.unsubscribe.load()(wide);
                    } else {
                        VARIANT v;
                        VariantInit(&v);
                        v.vt = VT_I4;
                        v.lVal = 5;
                        host.requestUpdate.load()(wide, &v);
                    }
                }
            });
            // Subscriptions are made in the order asked for: once a later one stands, the calls
            // above have been handled.
            const QString marker = QStringLiteral("worker.System.PublicationTimeout");
            fromForeignThread([&] { host.subscribe.load()(reinterpret_cast<LPCWSTR>(marker.utf16()), 0, 0, VT_I4); });
            QTRY_VERIFY_WITH_TIMEOUT(worker->isSubscribed(marker), 30000);
            QCOMPARE(worker->isSubscribed(name), subscribed);
        }
        UnRegisterTarnWorker();
    }

    // Many clients at once, each subscribing, writing and giving the item up from a thread of its
    // own while the publication changes: nothing breaks, and a client that comes after them all
    // still gets the item's values and has its writes carried out.
    void manyClientsAtOnce()
    {
        RecordingHost host;
        RegisterTarnWorker(&host);
        {
            RequestRecorder pub(1, QVariant::Int, TarnVArray{1});
            PlatformHarness h;
            auto* worker = new OpcWorker;
            h.registerPlugin(worker, "worker");
            QVERIFY(h.waitForPublication("worker.System.PublicationNumber"));
            h.registerPlugin(pub.plugin, "pub");
            QTRY_VERIFY_WITH_TIMEOUT(host.recorded().contains("new pub.Value"), 30000);
            const QString name = QStringLiteral("pub.Value");
            const auto wide = reinterpret_cast<LPCWSTR>(name.utf16());
            std::vector<std::thread> clients;
            for (int c = 0; c < 4; ++c) {
                clients.emplace_back([&host, wide, c] {
                    for (int i = 0; i < 200; ++i) {
                        host.subscribe.load()(wide, 0, 0, VT_I4);
                        VARIANT v;
                        VariantInit(&v);
                        v.vt = VT_I4;
                        v.lVal = 1000 * c + i;
                        host.requestUpdate.load()(wide, &v);
                        if (i % 3 == 2)
                            host.unsubscribe.load()(wide);
                    }
                });
            }
            for (int i = 0; i < 200; ++i)
                runIn(pub.plugin, [&] { pub.p->Update(QVariant(-i), 0, QVariant(QStringLiteral("publisher"))); });
            for (std::thread& t : clients)
                t.join();
            fromForeignThread([&] { host.subscribe.load()(wide, 0, 0, VT_I4); });
            QTRY_VERIFY_WITH_TIMEOUT(worker->isSubscribed(name), 30000);
            fromForeignThread([&] {
                VARIANT v;
                VariantInit(&v);
                v.vt = VT_I4;
                v.lVal = 777777;
                host.requestUpdate.load()(wide, &v);
            });
            QTRY_VERIFY_WITH_TIMEOUT(host.recordedValues().contains(QStringLiteral("pub.Value 777777")), 30000);
        }
        UnRegisterTarnWorker();
    }

    // The number announced is the number of publications: a name reported again while it stands
    // (a shape changed, a report that crossed the replay at loading) is no further one, a name
    // that went and came back is.
    void announcedCountsEachStandingNameOnce_data()
    {
        QTest::addColumn<QStringList>("notices"); // "+" appears, "-" goes, then the name
        QTest::addColumn<int>("announced");
        QTest::newRow("two names") << QStringList{"+a", "+b"} << 2;
        QTest::newRow("one name reported twice") << QStringList{"+a", "+a"} << 1;
        QTest::newRow("reported twice beside another") << QStringList{"+a", "+b", "+a", "+b", "+c"} << 3;
        QTest::newRow("gone and back") << QStringList{"+a", "-a", "+a"} << 2;
        QTest::newRow("gone unannounced, then made") << QStringList{"-a", "+a", "+a"} << 1;
    }
    void announcedCountsEachStandingNameOnce()
    {
        QFETCH(QStringList, notices);
        QFETCH(int, announced);
        RecordingHost host;
        RegisterTarnWorker(&host);
        {
            PlatformHarness h;
            auto* worker = new OpcWorker;
            h.registerPlugin(worker, "worker");
            QVERIFY(h.waitForPublication("worker.System.PublicationNumber"));
            int before = 0;
            int after = 0;
            runIn(worker, [&] {
                before = worker->announced();
                for (const QString& n : notices)
                    worker->UserNewPublication(QStringLiteral("ext.") + n.mid(1), 0, 0,
                                               UserDataProperty(QStringLiteral("n"), 1, 1, QVariant::Int),
                                               n.startsWith(QLatin1Char('+')));
                after = worker->announced();
            });
            QCOMPARE(after - before, announced);
        }
        UnRegisterTarnWorker();
    }

    // A subscription that outlives its publication (the server kept the item when told it went)
    // hands on the publication made again under the name as it is: not with the tail of the one
    // that went.
    // Also for a client whose window starts past the first element: the notice of the publication
    // going lies before that window, yet what was kept of it is still no part of the new one.
    void publicationMadeAgainSmallerIsHandedOnAsItIs_data()
    {
        QTest::addColumn<int>("windowStart");
        QTest::addColumn<QString>("handedFirst");
        QTest::addColumn<TarnVArray>("madeAgain");
        QTest::addColumn<QString>("handedOn");
        QTest::newRow("whole publication") << 0 << QStringLiteral("pub.Value 1,2,3") << TarnVArray{7}
                                           << QStringLiteral("pub.Value 7");
        // The elements before the window go as the empty value of their type.
        QTest::newRow("window past the first element") << 1 << QStringLiteral("pub.Value 0,2,3") << TarnVArray{7, 8}
                                                       << QStringLiteral("pub.Value 7,8");
    }
    void publicationMadeAgainSmallerIsHandedOnAsItIs()
    {
        QFETCH(int, windowStart);
        QFETCH(QString, handedFirst);
        QFETCH(TarnVArray, madeAgain);
        QFETCH(QString, handedOn);
        RecordingHost host;
        host.refuseGone = true;
        RegisterTarnWorker(&host);
        {
            RequestRecorder pub(3, QVariant::Int, TarnVArray{1, 2, 3});
            PlatformHarness h;
            auto* worker = new OpcWorker;
            h.registerPlugin(worker, "worker");
            QVERIFY(h.waitForPublication("worker.System.PublicationNumber"));
            RecordingPlugin* publisher = pub.plugin;
            Publication*& p = pub.p;
            h.registerPlugin(publisher, "pub");
            const QString name = QStringLiteral("pub.Value");
            QTRY_VERIFY_WITH_TIMEOUT(host.recorded().contains("new pub.Value"), 30000);
            fromForeignThread([&] {
                host.subscribe.load()(reinterpret_cast<LPCWSTR>(name.utf16()), windowStart, 0, VT_I4);
            });
            QTRY_VERIFY_WITH_TIMEOUT(host.recordedValues().contains(handedFirst), 30000);

            runIn(publisher, [&] {
                delete p;
                p = new Publication(publisher, QStringLiteral("pub.Value"),
                                    UserDataProperty(QStringLiteral("value"), madeAgain.size(), 1, QVariant::Int));
                TarnVArray values = madeAgain;
                p->Update(values, 0, QVariant(QStringLiteral("publisher")));
            });
            QTRY_VERIFY_WITH_TIMEOUT(host.recorded().contains("gone pub.Value"), 30000);
            QVERIFY(worker->isSubscribed(name));
            QTRY_VERIFY_WITH_TIMEOUT(host.recordedValues().size() > 1, 30000);
            QCOMPARE(host.recordedValues().last(), handedOn);
        }
        UnRegisterTarnWorker();
    }

    // A publication may be emptied (which tells no subscriber) and filled again with fewer values,
    // as a list of connections is when one ends. The server is handed what it holds then, not the
    // new values with the ended entries of the old list after them.
    void publicationEmptiedAndFilledWithFewerValues_data()
    {
        QTest::addColumn<int>("windowStart");
        QTest::addColumn<TarnVArray>("filled");
        QTest::addColumn<QString>("handedOn");
        QTest::newRow("fewer, from the first element") << 0 << TarnVArray{QStringLiteral("a")}
                                                       << QStringLiteral("pub.Value a");
        QTest::newRow("fewer, window past the first") << 1 << TarnVArray{QStringLiteral("a"), QStringLiteral("b")}
                                                      << QStringLiteral("pub.Value a,b");
        // As many values as before: nothing went.
        QTest::newRow("as many") << 0 << TarnVArray{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}
                                 << QStringLiteral("pub.Value a,b,c");
    }
    void publicationEmptiedAndFilledWithFewerValues()
    {
        QFETCH(int, windowStart);
        QFETCH(TarnVArray, filled);
        QFETCH(QString, handedOn);
        RecordingHost host;
        RegisterTarnWorker(&host);
        {
            RequestRecorder pub(0, QVariant::String,
                                TarnVArray{QStringLiteral("x"), QStringLiteral("y"), QStringLiteral("z")});
            PlatformHarness h;
            auto* worker = new OpcWorker;
            h.registerPlugin(worker, "worker");
            QVERIFY(h.waitForPublication("worker.System.PublicationNumber"));
            h.registerPlugin(pub.plugin, "pub");
            const QString name = QStringLiteral("pub.Value");
            fromForeignThread([&] {
                host.subscribe.load()(reinterpret_cast<LPCWSTR>(name.utf16()), windowStart, 0, VT_BSTR);
            });
            QTRY_VERIFY_WITH_TIMEOUT(host.recordedValues().contains(windowStart == 0 ? QStringLiteral("pub.Value x,y,z")
                                                                                      : QStringLiteral("pub.Value ,y,z")),
                                     30000);
            const int before = host.recordedValues().size();
            runIn(pub.plugin, [&] {
                pub.p->Clear();
                TarnVArray values = filled;
                pub.p->Update(values, 0, QVariant(QStringLiteral("publisher")));
            });
            QTRY_VERIFY_WITH_TIMEOUT(host.recordedValues().size() > before, 30000);
            QCOMPARE(host.recordedValues().last(), handedOn);
        }
        UnRegisterTarnWorker();
    }

    // A publication that has no values yet shows subscribers a text that only stands in for them:
    // it is no value of the publication, and the OPC server, which was told the item's type, must
    // not get it as one, neither alone nor beside the first values that come.
    void placeholderIsNoValueForTheServer()
    {
        RecordingHost host;
        RegisterTarnWorker(&host);
        {
            RequestRecorder pub(3, QVariant::Int);
            PlatformHarness h;
            auto* worker = new OpcWorker;
            h.registerPlugin(worker, "worker");
            QVERIFY(h.waitForPublication("worker.System.PublicationNumber"));
            RecordingPlugin* publisher = pub.plugin;
            Publication*& p = pub.p;
            h.registerPlugin(publisher, "pub");
            const QString name = QStringLiteral("pub.Value");
            QTRY_VERIFY_WITH_TIMEOUT(host.recorded().contains("new pub.Value"), 30000);
            fromForeignThread([&] { host.subscribe.load()(reinterpret_cast<LPCWSTR>(name.utf16()), 0, 0, VT_I4); });
            QTRY_VERIFY_WITH_TIMEOUT(worker->isSubscribed(name), 30000);
            runIn(publisher, [&] {
                TarnVArray one{5};
                p->Update(one, 1, QVariant(QStringLiteral("publisher")));
                TarnVArray first{4};
                p->Update(first, 0, QVariant(QStringLiteral("publisher")));
            });
            // The values of the publication reach the server after anything the subscription saw
            // before them.
            QTRY_VERIFY_WITH_TIMEOUT(host.recordedValues().contains("pub.Value 4,5"), 30000);
            const QStringList values = host.recordedValues();
            for (const QString& line : values)
                QVERIFY2(!line.contains(Publication::PlaceholderText()), qPrintable(values.join(QLatin1Char('\n'))));
        }
        UnRegisterTarnWorker();
    }

    // Before its first values the publication's elements are those it was made with: an OPC
    // client's write past them is dropped as it is once values have come, not taken to grow it.
    void writeBeforeTheFirstValuesStaysInsideTheShape()
    {
        RecordingHost host;
        RegisterTarnWorker(&host);
        {
            RequestRecorder publisher(3, QVariant::Int);
            PlatformHarness h;
            auto* worker = new OpcWorker;
            h.registerPlugin(worker, "worker");
            QVERIFY(h.waitForPublication("worker.System.PublicationNumber"));
            Publication*& p = publisher.p;
            h.registerPlugin(publisher.plugin, "pub");
            const QString name = QStringLiteral("pub.Value");
            QTRY_VERIFY_WITH_TIMEOUT(host.recorded().contains("new pub.Value"), 30000);
            fromForeignThread([&] { host.subscribe.load()(reinterpret_cast<LPCWSTR>(name.utf16()), 0, 0, VT_I4); });
            QTRY_VERIFY_WITH_TIMEOUT(worker->isSubscribed(name), 30000);
            auto write = [&](int lower, const QList<int>& values) {
                VARIANT v;
                VariantInit(&v);
                v.vt = VT_ARRAY | VT_I4;
                v.parray = SafeArrayCreateVector(VT_I4, lower, std::uint32_t(values.size()));
                for (int i = 0; i < values.size(); ++i)
                    static_cast<std::int32_t*>(v.parray->pvData)[i] = values.at(i);
                fromForeignThread([&] { host.requestUpdate.load()(reinterpret_cast<LPCWSTR>(name.utf16()), &v); });
                VariantClear(&v);
            };
            write(2, {8, 9});
            write(0, {1, 2, 3});
            QTRY_VERIFY_WITH_TIMEOUT(!publisher.seen().isEmpty(), 30000);
            QCOMPARE(publisher.seen(), (QList<TarnVArray>{TarnVArray{1, 2, 3}}));
            int count = 0;
            runIn(publisher.plugin, [&] { count = p->getCount(); });
            QCOMPARE(count, 3);
        }
        UnRegisterTarnWorker();
    }

    // An OPC client may subscribe to a publication from an element past the first. The elements
    // before its window never come, yet those it asks for must reach the server, in the
    // publication's own type, as they change.
    void subscriptionPastTheFirstElementPassesItsValues_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<TarnVArray>("start");
        QTest::addColumn<QVariant>("changed");
        QTest::addColumn<QString>("first");  // the window as the server gets it at first
        QTest::addColumn<QString>("second"); // ... and after the change of its last element
        QTest::newRow("whole numbers") << int(QVariant::Int) << TarnVArray{1, 2, 3} << QVariant(9)
                                       << QStringLiteral("2,3") << QStringLiteral("2,9");
        QTest::newRow("reals") << int(QVariant::Double) << TarnVArray{1.5, 2.5, 3.5} << QVariant(9.25)
                               << QStringLiteral("2.5,3.5") << QStringLiteral("2.5,9.25");
        QTest::newRow("switches") << int(QVariant::Bool) << TarnVArray{true, true, false} << QVariant(true)
                                  << QStringLiteral("true,false") << QStringLiteral("true,true");
    }
    void subscriptionPastTheFirstElementPassesItsValues()
    {
        QFETCH(int, type);
        QFETCH(TarnVArray, start);
        QFETCH(QVariant, changed);
        QFETCH(QString, first);
        QFETCH(QString, second);
        RecordingHost host;
        RegisterTarnWorker(&host);
        {
            RequestRecorder pub(3, QVariant::Type(type), start);
            PlatformHarness h;
            auto* worker = new OpcWorker;
            h.registerPlugin(worker, "worker");
            QVERIFY(h.waitForPublication("worker.System.PublicationNumber"));
            RecordingPlugin* publisher = pub.plugin;
            Publication*& p = pub.p;
            h.registerPlugin(publisher, "pub");
            const QString name = QStringLiteral("pub.Value");
            QTRY_VERIFY_WITH_TIMEOUT(host.recorded().contains("new pub.Value"), 30000);
            fromForeignThread([&] { host.subscribe.load()(reinterpret_cast<LPCWSTR>(name.utf16()), 1, 2, VT_I4); });
            QTRY_VERIFY_WITH_TIMEOUT(worker->isSubscribed(name), 30000);
            // The elements from the window's start, as the server gets them.
            auto window = [&] {
                QStringList seen;
                for (const QString& line : host.recordedValues())
                    seen << line.mid(name.size() + 1).split(QLatin1Char(',')).mid(1).join(QLatin1Char(','));
                return seen;
            };
            QTRY_VERIFY_WITH_TIMEOUT(window().contains(first), 30000);
            runIn(publisher, [&] {
                TarnVArray one{changed};
                p->Update(one, 2, QVariant(QStringLiteral("publisher")));
            });
            QTRY_VERIFY_WITH_TIMEOUT(window().contains(second), 30000);
        }
        UnRegisterTarnWorker();
    }

    // Past the first element, the window's first element takes its place: nothing goes to the
    // server before it holds a value, or the server would get a 0 the publication never held.
    void windowPastTheFirstElementWaitsForItsFirstValue()
    {
        RecordingHost host;
        RegisterTarnWorker(&host);
        {
            RequestRecorder pub(3, QVariant::Int);
            PlatformHarness h;
            auto* worker = new OpcWorker;
            h.registerPlugin(worker, "worker");
            QVERIFY(h.waitForPublication("worker.System.PublicationNumber"));
            RecordingPlugin* publisher = pub.plugin;
            Publication*& p = pub.p;
            h.registerPlugin(publisher, "pub");
            const QString name = QStringLiteral("pub.Value");
            QTRY_VERIFY_WITH_TIMEOUT(host.recorded().contains("new pub.Value"), 30000);
            fromForeignThread([&] { host.subscribe.load()(reinterpret_cast<LPCWSTR>(name.utf16()), 1, 2, VT_I4); });
            QTRY_VERIFY_WITH_TIMEOUT(worker->isSubscribed(name), 30000);
            runIn(publisher, [&] {
                TarnVArray last{9};
                p->Update(last, 2, QVariant(QStringLiteral("publisher")));
                TarnVArray first{4};
                p->Update(first, 1, QVariant(QStringLiteral("publisher")));
            });
            auto windows = [&] {
                QStringList seen;
                for (const QString& line : host.recordedValues())
                    seen << line.mid(name.size() + 1).split(QLatin1Char(',')).mid(1).join(QLatin1Char(','));
                return seen;
            };
            QTRY_VERIFY_WITH_TIMEOUT(windows().contains(QStringLiteral("4,9")), 30000);
            QCOMPARE(windows(), QStringList{QStringLiteral("4,9")});
        }
        UnRegisterTarnWorker();
    }

    // A publication may begin with whole zeros of another type than it declares. Typed by its
    // first element, a fraction given to another element would reach the server rounded, in
    // another type than the server was told of: the values go in the publication's own type.
    void valuesTheFirstElementsTypeCannotHoldGoInThePublicationsType()
    {
        RecordingHost host;
        RegisterTarnWorker(&host);
        {
            RequestRecorder pub(3, QVariant::Double, TarnVArray{0, 0, 0});
            PlatformHarness h;
            auto* worker = new OpcWorker;
            h.registerPlugin(worker, "worker");
            QVERIFY(h.waitForPublication("worker.System.PublicationNumber"));
            RecordingPlugin* publisher = pub.plugin;
            Publication*& p = pub.p;
            h.registerPlugin(publisher, "pub");
            const QString name = QStringLiteral("pub.Value");
            QTRY_VERIFY_WITH_TIMEOUT(host.recorded().contains("new pub.Value"), 30000);
            fromForeignThread([&] { host.subscribe.load()(reinterpret_cast<LPCWSTR>(name.utf16()), 0, 0, VT_R8); });
            QTRY_VERIFY_WITH_TIMEOUT(host.recordedValues().contains("pub.Value 0,0,0"), 30000);
            runIn(publisher, [&] {
                TarnVArray fraction{2.5};
                p->Update(fraction, 1, QVariant(QStringLiteral("publisher")));
            });
            QTRY_VERIFY2_WITH_TIMEOUT(host.recordedValues().contains("pub.Value 0,2.5,0"),
                                      qPrintable(host.recordedValues().join(QLatin1Char('\n'))), 30000);
            QVERIFY(!host.recordedValues().contains("pub.Value 0,3,0"));
        }
        UnRegisterTarnWorker();
    }

    // Nor does a whole first element of another type refuse a client's fraction for the others:
    // the publication declares reals, and holds one.
    void writeOfAFractionBesideAWholeFirstElement()
    {
        RecordingHost host;
        RegisterTarnWorker(&host);
        {
            RequestRecorder publisher(3, QVariant::Double, TarnVArray{0, 2.5, 0});
            PlatformHarness h;
            auto* worker = new OpcWorker;
            h.registerPlugin(worker, "worker");
            QVERIFY(h.waitForPublication("worker.System.PublicationNumber"));
            h.registerPlugin(publisher.plugin, "pub");
            const QString name = QStringLiteral("pub.Value");
            QTRY_VERIFY_WITH_TIMEOUT(host.recorded().contains("new pub.Value"), 30000);
            fromForeignThread([&] { host.subscribe.load()(reinterpret_cast<LPCWSTR>(name.utf16()), 0, 0, VT_R8); });
            QTRY_VERIFY_WITH_TIMEOUT(host.recordedValues().contains("pub.Value 0,2.5,0"), 30000);
            VARIANT v;
            VariantInit(&v);
            v.vt = VT_ARRAY | VT_R8;
            v.parray = SafeArrayCreateVector(VT_R8, 1, 1);
            static_cast<double*>(v.parray->pvData)[0] = 7.25;
            fromForeignThread([&] { host.requestUpdate.load()(reinterpret_cast<LPCWSTR>(name.utf16()), &v); });
            VariantClear(&v);
            QTRY_VERIFY_WITH_TIMEOUT(!publisher.seen().isEmpty(), 30000);
            QCOMPARE(publisher.seen().first().size(), 1);
            QCOMPARE(publisher.seen().first().first().userType(), int(QMetaType::Double));
            QCOMPARE(publisher.seen().first().first().toDouble(), 7.25);
        }
        UnRegisterTarnWorker();
    }

    // A publication's name is text of its publisher: a "%1" or "%2" in it is no place for the
    // status that the trace line gives after it.
    void traceLinesNameThePublication()
    {
        MessageCapture traces("tarn.opcworker");
        RecordingHost host;
        RegisterTarnWorker(&host);
        const QString name = QStringLiteral("pub.%2a%1");
        {
            PlatformHarness h;
            auto* worker = new OpcWorker;
            h.registerPlugin(worker, "worker");
            QVERIFY(h.waitForPublication("worker.System.PublicationNumber"));
            auto* publisher = new RecordingPlugin;
            Publication* p = nullptr;
            publisher->onLoad = [&](RecordingPlugin* self) {
                p = new Publication(self, name, UserDataProperty(QStringLiteral("value"), 1, 1, QVariant::Int));
                TarnVArray one{4};
                p->Update(one, 0, QVariant(QStringLiteral("publisher")));
            };
            publisher->onUnload = [&](RecordingPlugin*) { delete p; };
            h.registerPlugin(publisher, "pub");
            QTRY_VERIFY_WITH_TIMEOUT(host.recorded().contains(QStringLiteral("new ") + name), 30000);
            fromForeignThread([&] { host.subscribe.load()(reinterpret_cast<LPCWSTR>(name.utf16()), 0, 0, VT_I4); });
            QTRY_VERIFY_WITH_TIMEOUT(host.recordedValues().contains(name + QStringLiteral(" 4")), 30000);
        }
        UnRegisterTarnWorker();
        const QStringList announced = traces.containing(QStringLiteral("new local publication: ") + name);
        QVERIFY2(!announced.isEmpty(), qPrintable(traces.lines().join(QLatin1Char('\n'))));
        QVERIFY2(announced.first().endsWith(QStringLiteral("new local publication: pub.%2a%1 status: 1")),
                 qPrintable(announced.first()));
        const QStringList updated = traces.containing(QStringLiteral("publisher update: ") + name);
        QVERIFY2(!updated.isEmpty(), qPrintable(traces.lines().join(QLatin1Char('\n'))));
        QVERIFY2(updated.first().contains(QRegularExpression(QStringLiteral("publisher update: pub\\.%2a%1 -?\\d+$"))),
                 qPrintable(updated.first()));
    }
};

QTEST_MAIN(TestOpcWorkerInProcess)
#include "tst_opcworkerinprocess.moc"
