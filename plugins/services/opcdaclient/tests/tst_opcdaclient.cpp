// The OPC DA client plug-in in a running platform against the simulated servers: connections,
// item selection, item publications with live values, writes back, the settings limits and the
// reconnect rules.

#include "opcdaclient.h"
#include "opcsimregistry.h"
#include "testsupport.h"
#include "topcconnection.h"
#include "topcgroup.h"
#include "topcitemmaps.h"
#include "topcpublication.h"
#include "topcpublishitems.h"
#include "topcserver.h"

#include <QtTest>

using namespace tarl;
using namespace tarl::test;

namespace {

const QString Sim = QStringLiteral("Matrikon.OPC.Simulation.1");

} // namespace

class TestOpcDaClient : public QObject {
    Q_OBJECT
private slots:
    void init() { opcda::SimRegistry::instance().reset(); }

    void wildcard_data()
    {
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("match");
        QTest::newRow("star") << "Matrikon.OPC.Sim*" << "Matrikon.OPC.Simulation.1" << true;
        QTest::newRow("other") << "Matrikon.OPC.Sim*" << "Other.OPC.1" << false;
        QTest::newRow("case") << "matrikon.*" << "Matrikon.OPC.Simulation.1" << false;
        QTest::newRow("question") << "Random.Int?" << "Random.Int4" << true;
        QTest::newRow("whole text") << "Random.Int" << "Random.Int4" << false;
        QTest::newRow("set") << "Random.Int[12]" << "Random.Int2" << true;
    }
    void wildcard()
    {
        QFETCH(QString, pattern);
        QFETCH(QString, text);
        QFETCH(bool, match);
        QCOMPARE(TOpcServer::wildcardMatch(pattern, text), match);
    }

    void itemCount_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("count");
        QTest::newRow("count") << "Random.Int*:3" << "Random.Int*" << 3;
        QTest::newRow("no count") << "Random.Int4" << "Random.Int4" << 0;
        QTest::newRow("colon words") << "Channel1:Device1:Tag" << "Channel1:Device1:Tag" << 0;
        QTest::newRow("empty tail") << "Tag:" << "Tag:" << 0;
    }
    void itemCount()
    {
        QFETCH(QString, key);
        QFETCH(QString, text);
        QFETCH(int, count);
        QString t = key;
        QCOMPARE(TOpcPublishItems::splitItemCount(t), count);
        QCOMPARE(t, text);
    }

    void defaultsPublishLiveItems()
    {
        PlatformHarness h;
        auto* client = new OpcDAClient;
        h.registerPlugin(client, "opc1");
        QVERIFY(h.waitForPublication("opc1.Server1.OpcServerSelected"));
        QVERIFY(h.waitForPublication("opc1.Server1.OpcItemsSelected"));
        QVERIFY(h.waitForPublication("Random.Int4"));
        QVERIFY(h.waitForPublication("Random.Real4"));
        bool ok = false;
        const TarnVArray selected = h.waitForValue(
            "opc1.Server1.OpcServerSelected", [](const TarnVArray& v, int) { return v.value(0) == Sim; }, 5000, &ok);
        QVERIFY(ok);
        // Values change every second of the simulated server.
        QVariant first;
        h.waitForValue("Random.Int4", [&](const TarnVArray& v, int) {
            if (!first.isValid()) {
                first = v.value(0);
                return false;
            }
            return v.value(0) != first;
        }, 5000, &ok);
        QVERIFY(ok);
        h.waitForValue("opc1.Server1.OpcServerHeartBeat", [](const TarnVArray& v, int) { return v.value(0).toInt() >= 2; },
                       5000, &ok);
        QVERIFY(ok);
        runIn(client, [&] {
            TOpcConnection* c = client->connections().value(1);
            QVERIFY(c && c->isConnected());
            QCOMPARE(c->opcGroup()->refreshRate(), 1000u);
            QVERIFY(c->opcGroup()->asynchronous());
            QVERIFY(!c->itemMaps()->selected().contains("Bucket Brigade.Int4"));
            QVERIFY(c->itemMaps()->selected().value("Random.Int1"));
        });
    }

    void shapeFromPropertiesAndWriteBack()
    {
        PlatformHarness h;
        auto* client = new OpcDAClient;
        h.registerPlugin(client, "opc1");
        QVERIFY(h.waitForPublication("Random.Int1"));
        QVERIFY(h.requestUpdate("opc1.Server1.OpcItemPatterns",
                                {QStringLiteral("Bucket Brigade.*")}, 0));
        QVERIFY(h.requestUpdate("opc1.Server1.OpcEnableConnection", {false}, 0));
        QTRY_VERIFY_WITH_TIMEOUT(!h.waitForPublication("Random.Int1", 200), 5000);
        QVERIFY(h.requestUpdate("opc1.Server1.OpcEnableConnection", {true}, 0));
        QVERIFY(h.waitForPublication("Bucket Brigade.ArrayOfReal8"));
        QVERIFY(h.waitForPublication("Bucket Brigade.Int4"));
        runIn(client, [&] {
            auto* p = client->connections().value(1)->itemMaps()->selected().value("Bucket Brigade.ArrayOfReal8");
            QVERIFY(p);
            QCOMPARE(p->getDataProperty().columns, 4);
            QCOMPARE(p->getDataProperty().rows, 2);
            QCOMPARE(p->getDataProperty().description, QStringLiteral("Eight reals"));
        });
        QVERIFY(h.requestUpdate("Bucket Brigade.Int4", {42}, 0));
        QTRY_COMPARE_WITH_TIMEOUT(opcda::SimRegistry::instance().itemWrites(Sim, "Bucket Brigade.Int4"), 1, 5000);
        opcda::SimItem item;
        QVERIFY(opcda::SimRegistry::instance().item(Sim, "Bucket Brigade.Int4", item));
        QCOMPARE(item.values.value(0).toInt(), 42);
        bool ok = false;
        h.waitForValue("Bucket Brigade.Int4", [](const TarnVArray& v, int) { return v.value(0).toInt() == 42; },
                       5000, &ok);
        QVERIFY(ok);
    }

    void reconnectDelayLimits_data()
    {
        QTest::addColumn<int>("requested");
        QTest::addColumn<int>("kept");
        QTest::addColumn<int>("period");
        QTest::newRow("negative") << -5 << 0 << 5000;
        QTest::newRow("too long") << 400000 << 300000 << 300000;
        QTest::newRow("short") << 1000 << 1000 << 5000;
    }
    void reconnectDelayLimits()
    {
        QFETCH(int, requested);
        QFETCH(int, kept);
        QFETCH(int, period);
        PlatformHarness h;
        auto* client = new OpcDAClient;
        h.registerPlugin(client, "opc1");
        QVERIFY(h.waitForPublication("opc1.Server1.OpcReconnectDelay"));
        QVERIFY(h.requestUpdate("opc1.Server1.OpcReconnectDelay", {requested}, 0));
        bool ok = false;
        h.waitForValue("opc1.Server1.OpcReconnectDelay",
                       [&](const TarnVArray& v, int) { return v.value(0).toInt() == requested; }, 5000, &ok);
        QVERIFY(ok);
        runIn(client, [&] { client->connections().value(1)->ReconnectTimerTriggered(); });
        h.waitForValue("opc1.Server1.OpcReconnectDelay",
                       [&](const TarnVArray& v, int) { return v.value(0).toInt() == kept; }, 5000, &ok);
        QVERIFY(ok);
        runIn(client, [&] {
            QCOMPARE(client->connections().value(1)->reconnectDelay(), kept);
            QCOMPARE(client->connections().value(1)->reconnectPeriod(), period);
        });
    }

    void serverFaultsDropTheConnection_data()
    {
        QTest::addColumn<int>("fault");
        QTest::addColumn<int>("ticksToDrop");
        QTest::newRow("stopped clock") << 0 << 2;
        QTest::newRow("failing status") << 1 << 1;
        QTest::newRow("not running") << 2 << 1;
    }
    void serverFaultsDropTheConnection()
    {
        QFETCH(int, fault);
        QFETCH(int, ticksToDrop);
        PlatformHarness h;
        auto* client = new OpcDAClient;
        h.registerPlugin(client, "opc1");
        QVERIFY(h.waitForPublication("Random.Int4"));
        QVERIFY(h.requestUpdate("opc1.Server1.OpcReconnectDelay", {1000}, 0));
        bool ok = false;
        h.waitForValue("opc1.Server1.OpcReconnectDelay", [](const TarnVArray& v, int) { return v.value(0) == 1000; },
                       5000, &ok);
        auto connection = [&] { return client->connections().value(1); };
        auto tick = [&] { runIn(client, [&] { connection()->ReconnectTimerTriggered(); }); };
        auto connected = [&] {
            bool c = false;
            runIn(client, [&] { c = connection()->isConnected(); });
            return c;
        };
        tick(); // takes the delay and the first server time
        opcda::SimFaults f;
        f.clockStopped = fault == 0;
        f.statusFails = fault == 1;
        f.notRunning = fault == 2;
        opcda::SimRegistry::instance().setAutoTick(false);
        opcda::SimRegistry::instance().tick();
        opcda::SimRegistry::instance().setFaults(Sim, f);
        opcda::SimRegistry::instance().tick();
        for (int i = 1; i < ticksToDrop; ++i) {
            tick();
            QVERIFY(connected());
        }
        tick();
        QVERIFY(!connected());
        opcda::SimRegistry::instance().setFaults(Sim, opcda::SimFaults());
        tick();
        QVERIFY(connected());
        QVERIFY(h.waitForPublication("Random.Int4"));
    }

    void refusedGroupStillPublishes()
    {
        opcda::SimFaults f;
        f.refuseGroup = true;
        opcda::SimRegistry::instance().setFaults(Sim, f);
        PlatformHarness h;
        auto* client = new OpcDAClient;
        h.registerPlugin(client, "opc1");
        // The refused group gives its items no handles: they are published with the property
        // shape, values come from the refresh timer, and every read fails.
        QVERIFY(h.waitForPublication("Random.Int4"));
        runIn(client, [&] {
            TOpcConnection* c = client->connections().value(1);
            QVERIFY(c->isConnected());
            QVERIFY(c->opcGroup()->usesRefreshTimer());
            QCOMPARE(c->opcGroup()->refreshRate(), 1000u);
            auto* p = c->itemMaps()->selected().value("Random.Int4");
            QVERIFY(p);
            QVERIFY(!p->item()->hasServerHandle());
            QCOMPARE(p->lastQuality(), quint16(0));
        });
    }

    void noAsyncIO2FailsTheAsynchronousStart()
    {
        opcda::SimFaults f;
        f.noAsyncIO2 = true;
        opcda::SimRegistry::instance().setFaults(Sim, f);
        PlatformHarness h;
        auto* client = new OpcDAClient;
        h.registerPlugin(client, "opc1");
        QVERIFY(h.waitForPublication("opc1.Server1.OpcEnableConnection"));
        runIn(client, [&] { QVERIFY(!client->connections().value(1)->isConnected()); });
        QVERIFY(!h.waitForPublication("Random.Int4", 300));
    }

    void grantedRateIsWrittenBack()
    {
        opcda::SimFaults f;
        f.grantedRate = 500;
        opcda::SimRegistry::instance().setFaults(Sim, f);
        PlatformHarness h;
        auto* client = new OpcDAClient;
        h.registerPlugin(client, "opc1");
        bool ok = false;
        h.waitForValue("opc1.Server1.OpcRefreshRate", [](const TarnVArray& v, int) { return v.value(0).toUInt() == 500; },
                       5000, &ok);
        QVERIFY(ok);
    }

    void quickWritesAreCoalesced()
    {
        PlatformHarness h;
        auto* client = new OpcDAClient;
        h.registerPlugin(client, "opc1");
        QVERIFY(h.waitForPublication("Random.Int1"));
        QVERIFY(h.requestUpdate("opc1.Server1.OpcItemPatterns", {QStringLiteral("Bucket Brigade.Int4")}, 0));
        QVERIFY(h.requestUpdate("opc1.Server1.OpcEnableConnection", {false}, 0));
        QVERIFY(h.requestUpdate("opc1.Server1.OpcEnableConnection", {true}, 0));
        QVERIFY(h.waitForPublication("Bucket Brigade.Int4"));
        runIn(client, [&] {
            auto* p = client->connections().value(1)->itemMaps()->selected().value("Bucket Brigade.Int4");
            QVERIFY(p);
            for (int v : {1, 2, 3}) {
                TarnVArray values{v};
                QVERIFY(!p->UserRequestAutoUpdate(values, 0, QVariant("test")));
            }
        });
        // One write at once, one more of the latest value when the first completes.
        QTRY_COMPARE_WITH_TIMEOUT(opcda::SimRegistry::instance().itemWrites(Sim, "Bucket Brigade.Int4"), 2, 5000);
        opcda::SimItem item;
        QVERIFY(opcda::SimRegistry::instance().item(Sim, "Bucket Brigade.Int4", item));
        QCOMPARE(item.values.value(0).toInt(), 3);
        QTest::qWait(300);
        QCOMPARE(opcda::SimRegistry::instance().itemWrites(Sim, "Bucket Brigade.Int4"), 2);
    }

    void withoutAsynchronousOperationTheRefreshTimerReads()
    {
        PlatformHarness h;
        auto* client = new OpcDAClient;
        h.registerPlugin(client, "opc1");
        QVERIFY(h.waitForPublication("opc1.Server1.OpcEnableAsynch"));
        QVERIFY(h.requestUpdate("opc1.Server1.OpcEnableAsynch", {false}, 0));
        QVERIFY(h.requestUpdate("opc1.Server1.OpcEnableConnection", {false}, 0));
        QVERIFY(h.requestUpdate("opc1.Server1.OpcEnableConnection", {true}, 0));
        QTRY_VERIFY_WITH_TIMEOUT(
            [&] {
                bool timer = false;
                runIn(client, [&] {
                    TOpcConnection* c = client->connections().value(1);
                    timer = c->isConnected() && c->opcGroup()->usesRefreshTimer();
                });
                return timer;
            }(),
            5000);
        QVariant first;
        bool ok = false;
        h.waitForValue("Random.Int4", [&](const TarnVArray& v, int) {
            if (!first.isValid()) {
                first = v.value(0);
                return false;
            }
            return v.value(0) != first;
        }, 5000, &ok);
        QVERIFY(ok);
    }
};

QTEST_MAIN(TestOpcDaClient)
#include "tst_opcdaclient.moc"
