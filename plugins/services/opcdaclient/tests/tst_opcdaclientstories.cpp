// The OPC DA client through longer runs against the simulated servers: the enable switch worked
// many times over while the server answers, a server gone and back with its items of other
// types, two connections sharing one server while it comes and goes, and settings changed while
// connected that take effect at the next start.

#include "linkedrow.h"
#include "opcdaclient.h"
#include "opcsimregistry.h"
#include "testsupport.h"
#include "topcconnection.h"
#include "topcgroup.h"
#include "topcitemmaps.h"
#include "topcpublication.h"
#include "topcserver.h"

#include <QtTest>

using namespace tarl;
using namespace tarl::test;

namespace {

const QString Sim = QStringLiteral("Matrikon.OPC.Simulation.1");

bool waitForSetting(PlatformHarness& h, const QString& name, const QVariant& value)
{
    bool ok = false;
    h.waitForValue(name, [&](const TarnVArray& v, int) { return v.value(0) == value; }, 30000, &ok);
    return ok;
}

bool setSetting(PlatformHarness& h, const QString& name, const QVariant& value)
{
    return h.requestUpdate(name, {value}, 0) && waitForSetting(h, name, value);
}

bool connected(OpcDAClient* client, int n)
{
    bool c = false;
    runIn(client, [&] { c = client->connections().value(n) && client->connections().value(n)->isConnected(); });
    return c;
}

void tick(OpcDAClient* client, int n)
{
    runIn(client, [&] { client->connections().value(n)->ReconnectTimerTriggered(); });
}

// Waits until the publication's value differs from the first one seen.
bool valuesMove(PlatformHarness& h, const QString& name)
{
    bool ok = false;
    QVariant seen;
    h.waitForValue(name, [&](const TarnVArray& v, int) {
        if (!seen.isValid()) {
            seen = v.value(0);
            return false;
        }
        return v.value(0) != seen;
    }, 30000, &ok);
    return ok;
}

// Starts opc1 on db once to store the settings, then unloads it.
void storeSettings(PlatformHarness& h, const QString& db, const QList<QPair<QString, QVariant>>& settings)
{
    const PLUGINID id = h.registerPlugin(new OpcDAClient, "opc1", db);
    for (const auto& s : settings) {
        QVERIFY(h.waitForPublication(s.first));
        QVERIFY(setSetting(h, s.first, s.second));
    }
    h.unload(id);
}

} // namespace

class TestOpcDaClientStories : public QObject {
    Q_OBJECT
private slots:
    void init() { opcda::SimRegistry::instance().reset(); }

    // Connected to one server, the pattern is changed to name another; the reconnect delay is
    // given a NaN, then 0, then 1000 between ticks; the first server's clock stops. The connection
    // is dropped at the first check after the stop (never while the delay is 0), the next tick
    // connects to the server the pattern now names, and the first server's item is withdrawn while
    // the second's flows. Switched off and on, it lets go and connects again at once.
    void serverStallsWhileItsPatternAndDelayChange()
    {
        const QString other = QStringLiteral("Vendor.Other.1");
        opcda::SimRegistry::instance().addServer(other, QStringLiteral("{00000002-0000-0000-0000-000000000000}"));
        opcda::SimItem item;
        item.id = QStringLiteral("Other.Level");
        item.vt = VT_R8;
        item.access = opcda::OpcReadable | opcda::OpcWritable;
        item.values = TarnVArray{1.5};
        item.changing = true;
        opcda::SimRegistry::instance().addItem(other, item);

        PlatformHarness h;
        auto* client = new OpcDAClient;
        h.registerPlugin(client, "opc1");
        QVERIFY(h.waitForPublication("Random.Int4"));
        QTRY_VERIFY_WITH_TIMEOUT(connected(client, 1), 30000);
        const QString delay = QStringLiteral("opc1.Server1.OpcReconnectDelay");
        QVERIFY(setSetting(h, "opc1.Server1.OpcServerPattern", QStringLiteral("Vendor.*")));
        QVERIFY(setSetting(h, "opc1.Server1.OpcItemPatterns", QStringLiteral("*")));
        // Read at the next connect only.
        runIn(client, [&] { QCOMPARE(client->connections().value(1)->opcServer()->progId(), Sim); });

        // The ticks of the connection and the server's clock are the test's from here on.
        const auto step = [&] {
            runIn(client, [&] {
                TOpcConnection* c = client->connections().value(1);
                c->ReconnectTimerTriggered();
                for (QTimer* t : c->findChildren<QTimer*>(QString(), Qt::FindDirectChildrenOnly))
                    t->stop();
            });
        };
        opcda::SimRegistry::instance().setAutoTick(false);
        opcda::SimRegistry::instance().tick();
        step();
        QVERIFY(connected(client, 1));

        QVERIFY(h.requestUpdate(delay, {qQNaN()}, 0));
        opcda::SimRegistry::instance().tick();
        step(); // the delay in force (30000) is kept, and written back over the NaN
        QVERIFY(waitForSetting(h, delay, 30000));
        QVERIFY(connected(client, 1));
        QVERIFY(setSetting(h, delay, 0));
        opcda::SimRegistry::instance().tick();
        step(); // looks at the clock and notes its time; takes 0: no checks from now on
        opcda::SimFaults stalled;
        stalled.clockStopped = true;
        opcda::SimRegistry::instance().setFaults(Sim, stalled);
        opcda::SimRegistry::instance().tick();
        step();
        step();
        QVERIFY(connected(client, 1));
        runIn(client, [&] { QCOMPARE(client->connections().value(1)->opcServer()->progId(), Sim); });

        QVERIFY(setSetting(h, delay, 1000));
        step(); // no check with the delay still 0 in force; takes 1000
        QVERIFY(connected(client, 1));
        // The server's time has not moved since the last look, before the checks paused: dropped.
        step();
        QVERIFY(!connected(client, 1));
        opcda::SimRegistry::instance().setAutoTick(true);
        QCOMPARE(opcda::SimRegistry::instance().groupCount(Sim), 0);
        QTRY_VERIFY_WITH_TIMEOUT(h.probe()->trace().contains(QStringLiteral("new Random.Int4 0")), 30000);

        step(); // connects to the server the pattern names now
        QVERIFY(connected(client, 1));
        runIn(client, [&] { QCOMPARE(client->connections().value(1)->opcServer()->progId(), other); });
        QCOMPARE(opcda::SimRegistry::instance().groupCount(other), 1);
        QCOMPARE(opcda::SimRegistry::instance().groupCount(Sim), 0);
        QVERIFY(h.waitForPublication("Other.Level"));
        QVERIFY(valuesMove(h, "Other.Level"));
        runIn(client, [&] { QCOMPARE(client->entryIdOf(QStringLiteral("Random.Int4")), TARNID(-1)); });

        // Off and on: one group on the second server, at once, no tick needed.
        QVERIFY(setSetting(h, "opc1.Server1.OpcEnableConnection", false));
        QTRY_VERIFY_WITH_TIMEOUT(!connected(client, 1), 30000);
        QCOMPARE(opcda::SimRegistry::instance().groupCount(other), 0);
        QVERIFY(setSetting(h, "opc1.Server1.OpcEnableConnection", true));
        QTRY_VERIFY_WITH_TIMEOUT(connected(client, 1), 30000);
        QCOMPARE(opcda::SimRegistry::instance().groupCount(other), 1);
        QVERIFY(h.requestUpdate("Other.Level", {4.5}, 0));
        QTRY_VERIFY_WITH_TIMEOUT([&] {
            opcda::SimItem held;
            return opcda::SimRegistry::instance().item(other, QStringLiteral("Other.Level"), held) &&
                   held.writes > 0;
        }(), 30000);
        QVERIFY(waitForSetting(h, delay, 1000));
    }

    // A connection stored switched off, beside one stored on, is loaded while the server is away:
    // neither makes a group. The server comes back; only the enabled one connects at its tick.
    // The switched-off one, switched on, connects at once; unloaded and loaded again, both connect
    // on what they stored, with one group each and no group left of the run before.
    void storedSwitchOffOverARestart()
    {
        PlatformHarness h;
        const QString db = h.tempPath() + QStringLiteral("/opc1.db");
        storeSettings(h, db, {{QStringLiteral("opc1.System.OpcNbrConnections"), 2}});
        {
            const PLUGINID id = h.registerPlugin(new OpcDAClient, "opc1", db);
            QVERIFY(h.waitForPublication("opc1.Server2.OpcEnableConnection"));
            QVERIFY(setSetting(h, "opc1.Server2.OpcEnableConnection", false));
            h.unload(id);
        }
        QCOMPARE(opcda::SimRegistry::instance().groupCount(Sim), 0);
        opcda::SimRegistry::instance().removeServer(Sim);

        auto* client = new OpcDAClient;
        PLUGINID id = h.registerPlugin(client, "opc1", db);
        QVERIFY(h.waitForPublication("opc1.Server2.OpcEnableConnection"));
        QVERIFY(waitForSetting(h, "opc1.Server2.OpcEnableConnection", false));
        QVERIFY(!connected(client, 1));
        QVERIFY(!connected(client, 2));

        opcda::SimRegistry::instance().reset();
        tick(client, 1);
        tick(client, 2);
        QVERIFY(connected(client, 1));
        QVERIFY(!connected(client, 2));
        QCOMPARE(opcda::SimRegistry::instance().groupCount(Sim), 1);
        QVERIFY(setSetting(h, "opc1.Server2.OpcEnableConnection", true));
        QTRY_VERIFY_WITH_TIMEOUT(connected(client, 2), 30000);
        QCOMPARE(opcda::SimRegistry::instance().groupCount(Sim), 2);
        QVERIFY(valuesMove(h, "Random.Int4"));
        h.unload(id);
        QCOMPARE(opcda::SimRegistry::instance().groupCount(Sim), 0);

        client = new OpcDAClient;
        id = h.registerPlugin(client, "opc1", db);
        QVERIFY(h.waitForPublication("opc1.Server2.OpcEnableConnection"));
        QVERIFY(waitForSetting(h, "opc1.Server2.OpcEnableConnection", true));
        QTRY_VERIFY_WITH_TIMEOUT(connected(client, 1) && connected(client, 2), 30000);
        QCOMPARE(opcda::SimRegistry::instance().groupCount(Sim), 2);
        QVERIFY(valuesMove(h, "Random.Int4"));
        h.unload(id);
        QCOMPARE(opcda::SimRegistry::instance().groupCount(Sim), 0);
    }

    // The switch worked many times in a row while the server answers leaves one group on the
    // server and the values flowing; the server then goes, comes back with its item of another
    // type, and the item is published again in the server's new type and written in it.
    void switchWorkedThenServerBackRetyped()
    {
        PlatformHarness h;
        auto* client = new OpcDAClient;
        h.registerPlugin(client, "opc1");
        QVERIFY(h.waitForPublication("Random.Int4"));
        const QString enable = QStringLiteral("opc1.Server1.OpcEnableConnection");
        for (int i = 0; i < 6; ++i)
            QVERIFY(h.requestUpdate(enable, {i % 2 != 0}, 0));
        QVERIFY(waitForSetting(h, enable, true));
        QTRY_VERIFY_WITH_TIMEOUT(connected(client, 1), 30000);
        QCOMPARE(opcda::SimRegistry::instance().groupCount(Sim), 1);
        QVERIFY(valuesMove(h, "Random.Int4"));

        tick(client, 1); // takes the delay in force, and with it the checks
        opcda::SimRegistry::instance().removeServer(Sim);
        tick(client, 1);
        QVERIFY(!connected(client, 1));
        QCOMPARE(opcda::SimRegistry::instance().groupCount(Sim), 0);

        opcda::SimRegistry::instance().addServer(Sim, QStringLiteral("{00000001-0000-0000-0000-000000000000}"));
        opcda::SimItem item;
        item.id = QStringLiteral("Random.Int4");
        item.vt = VT_R8;
        item.access = opcda::OpcReadable | opcda::OpcWritable;
        item.values = TarnVArray{2.5};
        opcda::SimRegistry::instance().addItem(Sim, item);
        tick(client, 1);
        QVERIFY(connected(client, 1));
        QCOMPARE(opcda::SimRegistry::instance().groupCount(Sim), 1);
        bool ok = false;
        h.waitForValue("Random.Int4", [](const TarnVArray& v, int) {
            return v.value(0).userType() == QMetaType::Double && v.value(0).toDouble() == 2.5;
        }, 30000, &ok);
        QVERIFY(ok);
        QTRY_VERIFY_WITH_TIMEOUT([&] {
            bool good = false;
            runIn(client, [&] {
                TOpcItemMaps* maps = client->connections().value(1)->itemMaps();
                TOpcPublication* p = maps ? maps->selected().value(QStringLiteral("Random.Int4")) : nullptr;
                good = p && p->lastQuality() >= opcda::OpcQualityGood;
            });
            return good;
        }(), 30000);
        QVERIFY(h.requestUpdate("Random.Int4", {3.25}, 0));
        QTRY_VERIFY_WITH_TIMEOUT([&] {
            opcda::SimItem held;
            return opcda::SimRegistry::instance().item(Sim, QStringLiteral("Random.Int4"), held)
                && held.values.value(0).toDouble() == 3.25;
        }(), 30000);
        h.waitForValue("Random.Int4", [](const TarnVArray& v, int) { return v.value(0).toDouble() == 3.25; }, 30000,
                       &ok);
        QVERIFY(ok);
    }

    // Two connections to one server: the first holds the item names. It is switched off, the
    // second's items take the names; the server then goes and comes back, both connect again,
    // and the names are held and fed by one of them, with one group each on the server.
    void twoConnectionsWhileTheServerComesAndGoes()
    {
        PlatformHarness h;
        const QString db = h.tempPath() + QStringLiteral("/opc1.db");
        storeSettings(h, db, {{QStringLiteral("opc1.System.OpcNbrConnections"), 2}});
        auto* client = new OpcDAClient;
        h.registerPlugin(client, "opc1", db);
        QVERIFY(h.waitForPublication("Random.Int4"));
        QVERIFY(h.waitForPublication("opc1.Server2.OpcEnableConnection"));
        QTRY_VERIFY_WITH_TIMEOUT(connected(client, 1) && connected(client, 2), 30000);
        QCOMPARE(opcda::SimRegistry::instance().groupCount(Sim), 2);
        QVERIFY(setSetting(h, "opc1.Server1.OpcEnableConnection", false));
        QTRY_VERIFY_WITH_TIMEOUT(!connected(client, 1), 30000);
        QVERIFY(valuesMove(h, "Random.Int4"));
        QVERIFY(setSetting(h, "opc1.Server1.OpcEnableConnection", true));
        QTRY_VERIFY_WITH_TIMEOUT(connected(client, 1), 30000);

        tick(client, 1);
        tick(client, 2);
        opcda::SimRegistry::instance().removeServer(Sim);
        tick(client, 1);
        tick(client, 2);
        QVERIFY(!connected(client, 1));
        QVERIFY(!connected(client, 2));
        QCOMPARE(opcda::SimRegistry::instance().groupCount(Sim), 0);
        QTRY_VERIFY_WITH_TIMEOUT(h.probe()->trace().contains(QStringLiteral("new Random.Int4 0")), 30000);

        opcda::SimRegistry::instance().reset();
        tick(client, 2);
        tick(client, 1);
        QVERIFY(connected(client, 1));
        QVERIFY(connected(client, 2));
        QCOMPARE(opcda::SimRegistry::instance().groupCount(Sim), 2);
        QVERIFY(h.waitForPublication("Random.Int4"));
        QVERIFY(valuesMove(h, "Random.Int4"));
        int holders = 0;
        runIn(client, [&] {
            const TARNID id = client->entryIdOf(QStringLiteral("Random.Int4"));
            for (TOpcConnection* c : client->connections()) {
                TOpcPublication* p = c->itemMaps() ? c->itemMaps()->selected().value(QStringLiteral("Random.Int4"))
                                                   : nullptr;
                if (p && p->getTARNID() == id)
                    ++holders;
            }
        });
        QCOMPARE(holders, 1);
    }

    // The number of item patterns changed while connected takes effect at the next start: the
    // patterns stored before keep their places as far as the new number reaches, the places
    // added are empty, and the next connect selects by them, not by the default pattern.
    void itemPatternsKeptOverANewCount_data()
    {
        QTest::addColumn<int>("connection");
        QTest::addColumn<int>("countBefore");
        QTest::addColumn<QStringList>("patternsBefore");
        QTest::addColumn<int>("countAfter");
        QTest::addColumn<QStringList>("patternsAfter");
        QTest::addColumn<QStringList>("selected");
        QTest::newRow("raised") << 1 << 1 << QStringList{"Random.Int4"} << 3 << QStringList{"Random.Int4", "", ""}
                                << QStringList{"Random.Int4"};
        QTest::newRow("lowered") << 1 << 3 << QStringList{"Random.Int4", "Random.Real4", "Random.Int1"} << 2
                                 << QStringList{"Random.Int4", "Random.Real4"}
                                 << QStringList{"Random.Int4", "Random.Real4"};
        // Its settings are stored in rows of its own.
        QTest::newRow("second connection") << 2 << 2 << QStringList{"Random.Real4", "Random.Int1"} << 3
                                           << QStringList{"Random.Real4", "Random.Int1", ""}
                                           << QStringList{"Random.Int1", "Random.Real4"};
    }
    void itemPatternsKeptOverANewCount()
    {
        QFETCH(int, connection);
        QFETCH(int, countBefore);
        QFETCH(QStringList, patternsBefore);
        QFETCH(int, countAfter);
        QFETCH(QStringList, patternsAfter);
        QFETCH(QStringList, selected);
        PlatformHarness h;
        const QString db = h.tempPath() + QStringLiteral("/opc1.db");
        const QString server = QStringLiteral("opc1.Server%1").arg(connection);
        const QString count = server + QStringLiteral(".OpcNbrItemPatterns");
        const QString patterns = server + QStringLiteral(".OpcItemPatterns");
        storeSettings(h, db, {{QStringLiteral("opc1.System.OpcNbrConnections"), connection}});
        storeSettings(h, db, {{count, countBefore}});
        const PLUGINID id = h.registerPlugin(new OpcDAClient, "opc1", db);
        QVERIFY(h.waitForPublication(patterns));
        bool ok = false;
        for (int i = 0; i < patternsBefore.size(); ++i) {
            QVERIFY(h.requestUpdate(patterns, {patternsBefore.at(i)}, i));
            h.waitForValue(patterns, [&](const TarnVArray& v, int index) {
                return index <= i && v.value(i - index) == patternsBefore.at(i);
            }, 30000, &ok);
            QVERIFY(ok);
        }
        QVERIFY(setSetting(h, count, countAfter));
        h.unload(id);

        auto* client = new OpcDAClient;
        const PLUGINID second = h.registerPlugin(client, "opc1", db);
        QVERIFY(h.waitForPublication(selected.constFirst()));
        const TarnVArray held = h.waitForValue(patterns, [](const TarnVArray&, int) { return true; }, 30000, &ok);
        QVERIFY(ok);
        QStringList texts;
        for (const QVariant& v : held)
            texts << v.toString();
        QCOMPARE(texts, patternsAfter);
        runIn(client, [&] {
            TOpcConnection* c = client->connections().value(connection);
            QVERIFY(c->isConnected());
            QCOMPARE(c->itemMaps()->selected().keys(), selected);
        });
        // And so they are kept for the start after.
        h.unload(second);
        h.registerPlugin(new OpcDAClient, "opc1", db);
        QVERIFY(h.waitForPublication(patterns));
        texts.clear();
        for (const QVariant& v : h.waitForValue(patterns, [](const TarnVArray&, int) { return true; }, 30000, &ok))
            texts << v.toString();
        QVERIFY(ok);
        QCOMPARE(texts, patternsAfter);
    }

    // Values read by the refresh timer: the server goes between two reads (nothing is published
    // from reads that fail) and comes back with the item as an array holding a NaN; the item is
    // published again in the array's shape, the NaN shown where the server has it, and a write
    // is taken only of a finite number and sent in the item's shape.
    void refreshTimerWhileTheServerGoesAndComesBackReshaped()
    {
        PlatformHarness h;
        auto* client = new OpcDAClient;
        h.registerPlugin(client, "opc1");
        QVERIFY(h.waitForPublication("opc1.Server1.OpcEnableAsynch"));
        QVERIFY(setSetting(h, "opc1.Server1.OpcEnableAsynch", false));
        QVERIFY(setSetting(h, "opc1.Server1.OpcItemPatterns", QStringLiteral("Random.Int4")));
        QVERIFY(setSetting(h, "opc1.Server1.OpcEnableConnection", false));
        QVERIFY(setSetting(h, "opc1.Server1.OpcEnableConnection", true));
        QTRY_VERIFY_WITH_TIMEOUT(
            [&] {
                bool timer = false;
                runIn(client, [&] {
                    TOpcConnection* c = client->connections().value(1);
                    timer = c->isConnected() && c->opcGroup()->usesRefreshTimer();
                });
                return timer;
            }(),
            30000);
        QVERIFY(valuesMove(h, "Random.Int4"));
        tick(client, 1);
        opcda::SimRegistry::instance().removeServer(Sim);
        // A read while the server is away publishes nothing.
        runIn(client, [&] {
            TOpcConnection* c = client->connections().value(1);
            TOpcPublication* p = c->itemMaps()->selected().value(QStringLiteral("Random.Int4"));
            QVERIFY(p);
            QVariant before;
            p->RequestData(before, 0);
            c->opcGroup()->OpcRefreshTriggered();
            QVariant after;
            p->RequestData(after, 0);
            QCOMPARE(after, before);
            QVERIFY(before.isValid());
        });
        tick(client, 1);
        QVERIFY(!connected(client, 1));

        opcda::SimRegistry::instance().addServer(Sim, QStringLiteral("{00000001-0000-0000-0000-000000000000}"));
        opcda::SimItem item;
        item.id = QStringLiteral("Random.Int4");
        item.vt = VT_R8;
        item.array = true;
        item.access = opcda::OpcReadable | opcda::OpcWritable;
        item.values = TarnVArray{1.5, qQNaN(), 3.5};
        opcda::SimRegistry::instance().addItem(Sim, item);
        tick(client, 1);
        QVERIFY(connected(client, 1));
        bool ok = false;
        h.waitForValue("Random.Int4", [](const TarnVArray& v, int index) {
            return index == 0 && v.size() == 3 && v.value(0).toDouble() == 1.5 && qIsNaN(v.value(1).toDouble())
                && v.value(2).toDouble() == 3.5;
        }, 30000, &ok);
        QVERIFY(ok);
        const auto serverHolds = [] {
            opcda::SimItem held;
            opcda::SimRegistry::instance().item(Sim, QStringLiteral("Random.Int4"), held);
            return held.values;
        };
        const int writes = opcda::SimRegistry::instance().itemWrites(Sim, QStringLiteral("Random.Int4"));
        // The NaN the server holds would go back to its device with the change.
        QVERIFY(h.requestUpdate("Random.Int4", {4.5}, 2));
        QVERIFY(h.requestUpdate("Random.Int4", {qInf()}, 1));
        runIn(client, [] {}); // both requests have been handled
        QCOMPARE(opcda::SimRegistry::instance().itemWrites(Sim, QStringLiteral("Random.Int4")), writes);
        QVERIFY(h.requestUpdate("Random.Int4", {2.5}, 1));
        QTRY_COMPARE_WITH_TIMEOUT(serverHolds().size(), 3, 30000);
        QTRY_VERIFY_WITH_TIMEOUT(serverHolds().value(1).toDouble() == 2.5, 30000);
        QCOMPARE(serverHolds().value(0).toDouble(), 1.5);
        QCOMPARE(serverHolds().value(2).toDouble(), 3.5);
    }

    // Unloaded in the middle of an exchange: a write under way and changes waiting behind it,
    // the server's data changes queued and not yet delivered, a second connection of the same
    // server connected. The latest values reach the server, no group is left on it, and nothing
    // queued for the groups that went is delivered afterwards.
    void unloadInTheMiddleOfAnExchange()
    {
        PlatformHarness h;
        const QString db = h.tempPath() + QStringLiteral("/opc1.db");
        const QString name = QStringLiteral("Bucket Brigade.Int4");
        storeSettings(h, db, {{QStringLiteral("opc1.System.OpcNbrConnections"), 2},
                              {QStringLiteral("opc1.Server1.OpcPatternMatching"), false},
                              {QStringLiteral("opc1.Server1.OpcItemPatterns"), name}});
        auto* client = new OpcDAClient;
        const PLUGINID id = h.registerPlugin(client, "opc1", db);
        QVERIFY(h.waitForPublication(name));
        QTRY_VERIFY_WITH_TIMEOUT(connected(client, 1) && connected(client, 2), 30000);
        QTRY_VERIFY_WITH_TIMEOUT([&] {
            bool good = false;
            runIn(client, [&] {
                TOpcItemMaps* maps = client->connections().value(1)->itemMaps();
                TOpcPublication* p = maps ? maps->selected().value(name) : nullptr;
                good = p && p->lastQuality() >= opcda::OpcQualityGood;
            });
            return good;
        }(), 30000);
        opcda::SimRegistry::instance().setAutoTick(false);
        runIn(client, [&] {
            TOpcPublication* p = client->connections().value(1)->itemMaps()->selected().value(name);
            for (int v : {11, 12, 13}) {
                TarnVArray values{v};
                p->UserRequestAutoUpdate(values, 0, QVariant("test"));
            }
        });
        // Data changes queued for the plug-in's thread, delivered or not when the unload comes.
        opcda::SimRegistry::instance().tick();
        QCOMPARE(opcda::SimRegistry::instance().groupCount(Sim), 2);
        h.unload(id);
        QCOMPARE(opcda::SimRegistry::instance().groupCount(Sim), 0);
        opcda::SimItem item;
        QVERIFY(opcda::SimRegistry::instance().item(Sim, name, item));
        QCOMPARE(item.values.value(0).toInt(), 13);
        QCOMPARE(opcda::SimRegistry::instance().pendingMessages(), 0);
        opcda::SimRegistry::instance().tick();
        QCOMPARE(opcda::SimRegistry::instance().pendingMessages(), 0);
        QCOMPARE(opcda::SimRegistry::instance().pumpMessages(), 0);
    }

    // The enable switch linked by an installer to another plug-in's switch: the connection
    // follows the source's changes at once, keeps its state while the source is gone, and
    // follows it again when it is back.
    void enableSwitchLinkedToASourceThatGoesAndComesBack()
    {
        PlatformHarness h;
        const QString db = h.tempPath() + QStringLiteral("/opc1.db");
        const QString name = QStringLiteral("opc1.Server1.OpcEnableConnection");
        PLUGINID id = h.registerPlugin(new OpcDAClient, "opc1", db);
        QVERIFY(h.waitForPublication(name, 30000));
        h.unload(id);
        QVERIFY(linkRow(db, QStringLiteral(".OpcEnableConnection"), QStringLiteral("machine.Value")));
        PLUGINID machineId = -1;
        auto* machine = startLinkSource(h, QStringLiteral("machine"), int(QVariant::Bool), true, &machineId);
        auto* client = new OpcDAClient;
        h.registerPlugin(client, "opc1", db);
        QVERIFY(waitForSetting(h, name, true));
        QTRY_VERIFY_WITH_TIMEOUT(connected(client, 1), 30000);
        machine->publishValues(QStringLiteral(".Value"), {false});
        QVERIFY(waitForSetting(h, name, false));
        QTRY_VERIFY_WITH_TIMEOUT(!connected(client, 1), 30000);
        h.unload(machineId);
        tick(client, 1);
        QVERIFY(!connected(client, 1));
        auto* back = startLinkSource(h, QStringLiteral("machine"), int(QVariant::Bool), true, &machineId);
        QVERIFY(waitForSetting(h, name, true));
        QTRY_VERIFY_WITH_TIMEOUT(connected(client, 1), 30000);
        const QString written = writtenIntoSource(client, back, true);
        QVERIFY2(written.isEmpty(), qPrintable(written));
    }
};

QTEST_MAIN(TestOpcDaClientStories)
#include "tst_opcdaclientstories.moc"
