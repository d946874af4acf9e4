// The OPC DA client plug-in in a running platform against the simulated servers: connections,
// item selection, item publications with live values, writes back, the settings limits and the
// reconnect rules.

#include "messagecapture.h"
#include "linkedrow.h"
#include "storedsetting.h"
#include "opcclientcommon.h"
#include "opcdaclient.h"
#include "opcsimregistry.h"
#include "testsupport.h"
#include "topcconnection.h"
#include "topcgroup.h"
#include "topcitemmaps.h"
#include "topcpublication.h"
#include "topcpublishitems.h"
#include "topcserver.h"

#include "conversions/conversions.h"

#include <QtTest>

#include <cmath>

using namespace tarl;
using namespace tarl::test;

namespace {

const QString Sim = QStringLiteral("Matrikon.OPC.Simulation.1");

QString classIdOf(int n)
{
    return QStringLiteral("{0000000%1-0000-0000-0000-000000000000}").arg(n);
}

// A server of the simulated registry with one readable item, so that a connection to it succeeds.
void addServer(const QString& progId, int n)
{
    opcda::SimRegistry::instance().addServer(progId, classIdOf(n));
    opcda::SimItem item;
    item.id = QStringLiteral("Random.Int4");
    item.values = TarnVArray{n};
    opcda::SimRegistry::instance().addItem(progId, item);
}

// The server hands out new values of an item with its next tick.
void serverSets(const QString& id, const TarnVArray& values, VARTYPE vt, bool array)
{
    opcda::SimItem item;
    QVERIFY(opcda::SimRegistry::instance().item(Sim, id, item));
    item.values = values;
    item.vt = vt;
    item.array = array;
    item.written = true;
    opcda::SimRegistry::instance().addItem(Sim, item);
}

bool waitForSetting(PlatformHarness& h, const QString& name, const QVariant& value)
{
    bool ok = false;
    h.waitForValue(name, [&](const TarnVArray& v, int) { return v.value(0) == value; }, 30000, &ok);
    return ok;
}

// Readable and writable tags of reals on the server, holding 1, 2, ... in their order.
void addWritableTags(const QStringList& ids)
{
    for (int i = 0; i < ids.size(); ++i) {
        opcda::SimItem item;
        item.id = ids.at(i);
        item.vt = VT_R8;
        item.access = opcda::OpcReadable | opcda::OpcWritable;
        item.values = TarnVArray{double(i + 1)};
        opcda::SimRegistry::instance().addItem(Sim, item);
    }
}

// Stores for the next start of opc1 on db that connection 1 selects the pattern without
// matching, with the given settings of that connection before it.
void storeSelection(PlatformHarness& h, const QString& db, const QString& pattern,
                    const QList<QPair<QString, QVariant>>& settings = {})
{
    const PLUGINID first = h.registerPlugin(new OpcDAClient, "opc1", db);
    QVERIFY(h.waitForPublication("opc1.Server1.OpcItemPatterns"));
    QList<QPair<QString, QVariant>> all{{QStringLiteral("opc1.Server1.OpcPatternMatching"), false}};
    all << settings << qMakePair(QStringLiteral("opc1.Server1.OpcItemPatterns"), QVariant(pattern));
    for (const auto& s : all) {
        QVERIFY(h.requestUpdate(s.first, {s.second}, 0));
        QVERIFY(waitForSetting(h, s.first, s.second));
    }
    h.unload(first);
}

// Changes settings of connection opc1.Server1 and connects it again, so that they take effect.
bool reconnectWith(PlatformHarness& h, const QList<QPair<QString, QVariant>>& settings)
{
    const QString enable = QStringLiteral("opc1.Server1.OpcEnableConnection");
    for (const auto& s : settings)
        if (!h.requestUpdate(s.first, {s.second}, 0) || !waitForSetting(h, s.first, s.second))
            return false;
    return h.requestUpdate(enable, {false}, 0) && waitForSetting(h, enable, false)
        && h.requestUpdate(enable, {true}, 0) && waitForSetting(h, enable, true);
}

// Starts the client as opc1 and connects it again with the items the pattern selects.
bool startSelecting(PlatformHarness& h, OpcDAClient* client, const QString& pattern)
{
    h.registerPlugin(client, "opc1");
    return h.waitForPublication("Random.Int1") &&
           h.requestUpdate("opc1.Server1.OpcItemPatterns", {pattern}, 0) &&
           h.requestUpdate("opc1.Server1.OpcEnableConnection", {false}, 0) &&
           h.requestUpdate("opc1.Server1.OpcEnableConnection", {true}, 0);
}

// The publication the first connection made for the item, none while it has not selected it.
TOpcPublication* selectedPublication(OpcDAClient* client, const QString& item)
{
    TOpcPublication* p = nullptr;
    runIn(client, [&] {
        if (TOpcConnection* c = client->connections().value(1))
            if (c->itemMaps())
                p = c->itemMaps()->selected().value(item);
    });
    return p;
}

// Starts the client selecting pattern and waits until item is selected and holds a value of
// good quality; null when that does not come within the bound.
TOpcPublication* goodPublication(PlatformHarness& h, OpcDAClient* client, const QString& pattern,
                                 const QString& item)
{
    if (!startSelecting(h, client, pattern) || !h.waitForPublication(item))
        return nullptr;
    TOpcPublication* p = nullptr;
    const auto good = [&] {
        p = selectedPublication(client, item);
        return p && p->lastQuality() >= opcda::OpcQualityGood;
    };
    return QTest::qWaitFor(good, 30000) ? p : nullptr;
}

// A group setting's publication shows the value in force, in its own type.
bool showsInForce(PlatformHarness& h, const QString& name, const QVariant& inForce)
{
    bool ok = false;
    h.waitForValue(name, [&](const TarnVArray& v, int) {
        return v.value(0) == inForce && v.value(0).userType() == inForce.userType();
    }, 30000, &ok);
    return ok;
}

// The first connection's group works with the value in force of the setting.
void groupWorksWith(OpcDAClient* client, const QString& setting, const QVariant& inForce)
{
    runIn(client, [&] {
        TOpcConnection* c = client->connections().value(1);
        QVERIFY(c->isConnected());
        const TOpcGroup* g = c->opcGroup();
        if (setting == QLatin1String(".OpcRefreshRate"))
            QCOMPARE(g->refreshRate(), inForce.toUInt());
        else if (setting == QLatin1String(".OpcEnableAsynch"))
            QCOMPARE(!g->usesRefreshTimer(), inForce.toBool());
        else
            QCOMPARE(g->ignoreRefresh(), inForce.toBool());
    });
}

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
        QTest::newRow("a point is no wildcard") << "Matrikon.OPC.Sim*" << "MatrikonXOPCXSimulation" << false;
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
            "opc1.Server1.OpcServerSelected", [](const TarnVArray& v, int) { return v.value(0) == Sim; }, 30000, &ok);
        QVERIFY(ok);
        // Values change every second of the simulated server.
        QVariant first;
        h.waitForValue("Random.Int4", [&](const TarnVArray& v, int) {
            if (!first.isValid()) {
                first = v.value(0);
                return false;
            }
            return v.value(0) != first;
        }, 30000, &ok);
        QVERIFY(ok);
        h.waitForValue("opc1.Server1.OpcServerHeartBeat", [](const TarnVArray& v, int) { return v.value(0).toInt() >= 2; },
                       30000, &ok);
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
        QTRY_VERIFY_WITH_TIMEOUT(!h.waitForPublication("Random.Int1", 200), 30000);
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
        QTRY_COMPARE_WITH_TIMEOUT(opcda::SimRegistry::instance().itemWrites(Sim, "Bucket Brigade.Int4"), 1,
                                  30000);
        opcda::SimItem item;
        QVERIFY(opcda::SimRegistry::instance().item(Sim, "Bucket Brigade.Int4", item));
        QCOMPARE(item.values.value(0).toInt(), 42);
        bool ok = false;
        h.waitForValue("Bucket Brigade.Int4", [](const TarnVArray& v, int) { return v.value(0).toInt() == 42; },
                       30000, &ok);
        QVERIFY(ok);

        // Not a number is not written, nor published; the next finite change writes what was in force.
        QVERIFY(h.requestUpdate("Bucket Brigade.ArrayOfReal8", {qQNaN()}, 0));
        QVERIFY(h.requestUpdate("Bucket Brigade.ArrayOfReal8", {2.5}, 1));
        QTRY_COMPARE_WITH_TIMEOUT(
            opcda::SimRegistry::instance().itemWrites(Sim, "Bucket Brigade.ArrayOfReal8"), 1, 30000);
        QVERIFY(opcda::SimRegistry::instance().item(Sim, "Bucket Brigade.ArrayOfReal8", item));
        QCOMPARE(item.values.value(0).toDouble(), 0.0);
        QCOMPARE(item.values.value(1).toDouble(), 2.5);
    }

    void reconnectDelayLimits_data()
    {
        QTest::addColumn<QVariant>("requested");
        QTest::addColumn<int>("kept");
        QTest::addColumn<int>("period");
        QTest::addColumn<QString>("link"); // the source an installer linked the delay to, if any
        QTest::newRow("negative") << QVariant(-5) << 0 << 5000 << QString();
        QTest::newRow("too long") << QVariant(400000) << 300000 << 300000 << QString();
        QTest::newRow("short") << QVariant(1000) << 1000 << 5000 << QString();
        // Cut to an int first, 3e9 was negative and became 0; NaN and a text became 0 as well.
        QTest::newRow("past int") << QVariant(3e9) << 300000 << 300000 << QString();
        QTest::newRow("not a number keeps the delay in force") << QVariant(qQNaN()) << 30000 << 30000 << QString();
        QTest::newRow("text keeps the delay in force") << QVariant("soon") << 30000 << 30000 << QString();
        // A fraction is no number of ms: as a text it became 0, as a real it was rounded.
        QTest::newRow("fraction keeps the delay in force") << QVariant(2.5) << 30000 << 30000 << QString();
        QTest::newRow("fraction as a text keeps the delay in force")
            << QVariant("2.5") << 30000 << 30000 << QString();
        // A link whose source is not loaded, or that names another publication of the client
        // itself (which the link does not follow), hands nothing on: the delay is not left to a
        // source.
        QTest::newRow("too long, linked to a source not loaded")
            << QVariant(400000) << 300000 << 300000 << QStringLiteral("absent.Value");
        QTest::newRow("text, linked to its own plug-in")
            << QVariant("soon") << 30000 << 30000 << QStringLiteral("opc1.System.MessageLoopCycle");
    }
    void reconnectDelayLimits()
    {
        QFETCH(QVariant, requested);
        QFETCH(int, kept);
        QFETCH(int, period);
        QFETCH(QString, link);
        PlatformHarness h;
        const QString db = h.tempPath() + QStringLiteral("/opc1.db");
        if (!link.isEmpty()) {
            PLUGINID id = h.registerPlugin(new OpcDAClient, "opc1", db);
            QVERIFY(h.waitForPublication("opc1.Server1.OpcReconnectDelay", 30000));
            h.unload(id);
            QVERIFY(linkRow(db, QStringLiteral(".OpcReconnectDelay"), link));
        }
        auto* client = new OpcDAClient;
        h.registerPlugin(client, "opc1", db);
        QVERIFY(h.waitForPublication("opc1.Server1.OpcReconnectDelay", 30000));
        // The first tick takes the stored delay.
        const auto delay = [&] {
            int d = -1;
            runIn(client, [&] { d = client->connections().value(1)->reconnectDelay(); });
            return d;
        };
        QTRY_COMPARE_WITH_TIMEOUT(delay(), 30000, 30000);
        QVERIFY(h.requestUpdate("opc1.Server1.OpcReconnectDelay", {requested}, 0));
        bool ok = false;
        h.waitForValue("opc1.Server1.OpcReconnectDelay",
                       [&](const TarnVArray& v, int) { return v.value(0).toString() == requested.toString(); },
                       30000, &ok);
        QVERIFY(ok);
        runIn(client, [&] { client->connections().value(1)->ReconnectTimerTriggered(); });
        h.waitForValue("opc1.Server1.OpcReconnectDelay",
                       [&](const TarnVArray& v, int) { return v.value(0) == QVariant(kept); }, 30000, &ok);
        QVERIFY(ok);
        runIn(client, [&] {
            QCOMPARE(client->connections().value(1)->reconnectDelay(), kept);
            QCOMPARE(client->connections().value(1)->reconnectPeriod(), period);
        });
    }

    // A setting that an installer linked to another plug-in's publication follows that source. A
    // value the connection limits is taken at its limit, but not written back: it would go on to
    // the source, over the value the source holds.
    void linkedSettingLeftToItsSource()
    {
        PlatformHarness h;
        const QString db = h.tempPath() + QStringLiteral("/opc1.db");
        const QString name = QStringLiteral("opc1.Server1.OpcReconnectDelay");
        PLUGINID id = h.registerPlugin(new OpcDAClient, "opc1", db);
        QVERIFY(h.waitForPublication(name, 30000));
        h.unload(id);
        QVERIFY(linkRow(db, QStringLiteral(".OpcReconnectDelay"), QStringLiteral("machine.Value")));
        PLUGINID machineId = -1;
        auto* machine = startLinkSource(h, QStringLiteral("machine"), int(QVariant::Int), 20000, &machineId);
        auto* client = new OpcDAClient;
        h.registerPlugin(client, "opc1", db);
        QVERIFY(waitForSetting(h, name, 20000));
        machine->publishValues(QStringLiteral(".Value"), {400000});
        QVERIFY(waitForSetting(h, name, 400000));
        runIn(client, [&] { client->connections().value(1)->ReconnectTimerTriggered(); });
        runIn(client, [&] { QCOMPARE(client->connections().value(1)->reconnectDelay(), 300000); });
        const QString written = writtenIntoSource(client, machine, 400000);
        QVERIFY2(written.isEmpty(), qPrintable(written));
    }

    // A setting or list of the plug-in holds what its table declares: a change reaching past it
    // would show elements that nothing reads (a second delay, a selected item never added) and
    // keep them in the stored row.
    void requestsPastTheEndOfASetting_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QVariantList>("requested");
        QTest::addColumn<int>("index");
        QTest::addColumn<QVariant>("inForce"); // a value taken at index 0 afterwards
        QTest::newRow("delay with a second value")
            << "opc1.Server1.OpcReconnectDelay" << QVariantList{20000, 7} << 0 << QVariant(20000);
        QTest::newRow("refresh rate with a second value")
            << "opc1.Server1.OpcRefreshRate" << QVariantList{2000u, 7u} << 0 << QVariant(2000u);
        QTest::newRow("selected list far past its end")
            << "opc1.Server1.OpcItemsSelected" << QVariantList{"Random.Real8"} << 5
            << QVariant("Bucket Brigade.Int4");
    }
    void requestsPastTheEndOfASetting()
    {
        QFETCH(QString, name);
        QFETCH(QVariantList, requested);
        QFETCH(int, index);
        QFETCH(QVariant, inForce);
        PlatformHarness h;
        auto* client = new OpcDAClient;
        QVERIFY(startSelecting(h, client, QStringLiteral("Bucket Brigade.Int4")));
        QVERIFY(h.waitForPublication("Bucket Brigade.Int4"));
        bool ok = false;
        const TarnVArray before = h.waitForValue(name, [](const TarnVArray&, int) { return true; }, 30000, &ok);
        QVERIFY(ok);
        QVERIFY(h.requestUpdate(name, TarnVArray(requested.begin(), requested.end()), index));
        // Requests are taken in order: once the next one is in force, the first has been decided.
        if (index > 0)
            QVERIFY(h.requestUpdate(name, {inForce}, 0));
        h.waitForValue(name, [&](const TarnVArray& v, int i) { return i == 0 && v.value(0) == inForce; }, 30000, &ok);
        QVERIFY(ok);
        const TarnVArray after = h.waitForValue(name, [](const TarnVArray&, int) { return true; }, 30000, &ok);
        QVERIFY(ok);
        QCOMPARE(after.size(), before.size());
        QCOMPARE(after.value(0), inForce);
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
                       30000, &ok);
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

    // A server taken off the host while connected: its status cannot be read, so the connection
    // drops it and its items at the next check, finds no server while it is missing, and
    // connects again once it is back.
    void serverGoneAndBack()
    {
        PlatformHarness h;
        auto* client = new OpcDAClient;
        h.registerPlugin(client, "opc1");
        QVERIFY(h.waitForPublication("Random.Int4"));
        auto connection = [&] { return client->connections().value(1); };
        auto tick = [&] { runIn(client, [&] { connection()->ReconnectTimerTriggered(); }); };
        auto connected = [&] {
            bool c = false;
            runIn(client, [&] { c = connection()->isConnected(); });
            return c;
        };
        tick(); // takes the delay in force, and with it the checks
        opcda::SimRegistry::instance().removeServer(Sim);
        tick();
        QVERIFY(!connected());
        QTRY_VERIFY_WITH_TIMEOUT(h.probe()->trace().contains(QStringLiteral("new Random.Int4 0")), 30000);
        tick();
        QVERIFY(!connected());
        addServer(Sim, 1);
        tick();
        QVERIFY(connected());
        QVERIFY(h.waitForPublication("Random.Int4"));
    }

    // After the server came back, the new group of the connection takes the server's data
    // call-backs: a value the server changes reaches the item's publication, the old group's
    // call-backs being gone with it; the server's state and heart beat are those of the new
    // connection, the heart beat counted from the start again.
    void valuesFlowAgainAfterTheServerCameBack()
    {
        PlatformHarness h;
        auto* client = new OpcDAClient;
        h.registerPlugin(client, "opc1");
        QVERIFY(h.waitForPublication("Random.Int4"));
        QVERIFY(h.waitForPublication("opc1.Server1.OpcServerHeartBeat"));
        auto connection = [&] { return client->connections().value(1); };
        auto tick = [&] { runIn(client, [&] { connection()->ReconnectTimerTriggered(); }); };
        tick();
        opcda::SimRegistry::instance().setAutoTick(false);
        opcda::SimRegistry::instance().tick();
        int beatsBefore = 0;
        runIn(client, [&] {
            connection()->opcServer()->ServerStateTriggered();
            beatsBefore = connection()->opcServer()->heartBeat();
        });
        QVERIFY(beatsBefore >= 1);
        opcda::SimRegistry::instance().removeServer(Sim);
        tick();
        runIn(client, [&] { QVERIFY(!connection()->isConnected()); });
        QCOMPARE(opcda::SimRegistry::instance().groupCount(Sim), 0);
        addServer(Sim, 1);
        tick();
        runIn(client, [&] {
            TOpcConnection* c = connection();
            QVERIFY(c->isConnected());
            QVERIFY(c->opcGroup()->asynchronous());
            QVERIFY(!c->opcGroup()->usesRefreshTimer());
            QCOMPARE(c->opcServer()->heartBeat(), 0);
        });
        QCOMPARE(opcda::SimRegistry::instance().groupCount(Sim), 1);
        bool ok = false;
        h.waitForValue("opc1.Server1.OpcGroupName",
                       [](const TarnVArray& v, int) { return v.value(0) == QStringLiteral("TarnGroup_opc1.Server1"); },
                       30000, &ok);
        QVERIFY(ok);
        serverSets(QStringLiteral("Random.Int4"), TarnVArray{77}, VT_I4, false);
        opcda::SimRegistry::instance().tick();
        h.waitForValue("Random.Int4", [](const TarnVArray& v, int) { return v.value(0) == QVariant(77); }, 30000, &ok);
        QVERIFY(ok);
        // The new server's clock beats from 1; the state shows it running.
        runIn(client, [&] { connection()->opcServer()->ServerStateTriggered(); });
        h.waitForValue("opc1.Server1.OpcServerHeartBeat",
                       [](const TarnVArray& v, int) { return v.value(0) == QVariant(1); }, 30000, &ok);
        QVERIFY(ok);
        h.waitForValue("opc1.Server1.OpcServerState",
                       [](const TarnVArray& v, int) { return v.value(3) == QStringLiteral("1"); }, 30000, &ok);
        QVERIFY(ok);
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

    // A server that refuses the group grants no rate: the rate stored by the installer stays in
    // force and stored, and is the one asked for once a server takes the group.
    void refusedGroupKeepsTheStoredRate()
    {
        const QString name = QStringLiteral("opc1.Server1.OpcRefreshRate");
        PlatformHarness h;
        const QString db = h.tempPath() + QStringLiteral("/opc1.db");
        PLUGINID id = h.registerPlugin(new OpcDAClient, "opc1", db);
        QVERIFY(h.waitForPublication(name, 30000));
        h.unload(id);
        QVERIFY(storeSetting(db, QStringLiteral(".OpcRefreshRate"), {200u}, QStringLiteral("uint")));
        opcda::SimFaults f;
        f.refuseGroup = true;
        opcda::SimRegistry::instance().setFaults(Sim, f);
        auto* refused = new OpcDAClient;
        id = h.registerPlugin(refused, "opc1", db);
        QVERIFY(h.waitForPublication("Random.Int4", 30000));
        runIn(refused, [&] {
            TOpcConnection* c = refused->connections().value(1);
            QVERIFY(c && c->isConnected() && !c->opcGroup()->group()->hasSyncIO());
            QCOMPARE(c->opcGroup()->refreshRate(), 200u);
        });
        QVERIFY(showsInForce(h, name, QVariant(200u)));
        h.unload(id);
        opcda::SimRegistry::instance().setFaults(Sim, opcda::SimFaults());
        auto* taken = new OpcDAClient;
        h.registerPlugin(taken, "opc1", db);
        QVERIFY(h.waitForPublication("Random.Int4", 30000));
        groupWorksWith(taken, QStringLiteral(".OpcRefreshRate"), QVariant(200u));
        QVERIFY(showsInForce(h, name, QVariant(200u)));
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
                       30000, &ok);
        QVERIFY(ok);
    }

    // The rate the server grants is in force; a rate that an installer linked to another plug-in's
    // publication is not written back, which would put the granted rate into the source.
    void grantedRateLeftToALinkedSource()
    {
        opcda::SimFaults f;
        f.grantedRate = 500;
        opcda::SimRegistry::instance().setFaults(Sim, f);
        PlatformHarness h;
        const QString db = h.tempPath() + QStringLiteral("/opc1.db");
        const QString name = QStringLiteral("opc1.Server1.OpcRefreshRate");
        PLUGINID id = h.registerPlugin(new OpcDAClient, "opc1", db);
        QVERIFY(h.waitForPublication(name, 30000));
        h.unload(id);
        QVERIFY(linkRow(db, QStringLiteral(".OpcRefreshRate"), QStringLiteral("machine.Value")));
        PLUGINID machineId = -1;
        auto* machine = startLinkSource(h, QStringLiteral("machine"), int(QVariant::UInt), 200u, &machineId);
        auto* client = new OpcDAClient;
        h.registerPlugin(client, "opc1", db);
        QVERIFY(waitForSetting(h, name, 200u));
        QVERIFY(h.waitForPublication(QStringLiteral("opc1.Server1.OpcEnableAsynch"), 30000));
        runIn(client, [&] {
            TOpcConnection* connection = client->connections().value(1);
            QVERIFY(connection && connection->opcGroup());
            QCOMPARE(connection->opcGroup()->refreshRate(), 500u);
        });
        const QString written = writtenIntoSource(client, machine, 200u);
        QVERIFY2(written.isEmpty(), qPrintable(written));
    }

    void quickWritesAreCoalesced()
    {
        PlatformHarness h;
        auto* client = new OpcDAClient;
        QVERIFY(startSelecting(h, client, QStringLiteral("Bucket Brigade.Int4")));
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
        QTRY_COMPARE_WITH_TIMEOUT(opcda::SimRegistry::instance().itemWrites(Sim, "Bucket Brigade.Int4"), 2,
                                  30000);
        opcda::SimItem item;
        QVERIFY(opcda::SimRegistry::instance().item(Sim, "Bucket Brigade.Int4", item));
        QCOMPARE(item.values.value(0).toInt(), 3);
        // A later change is written as the third: no write of the coalesced ones came before it.
        runIn(client, [&] {
            auto* p = client->connections().value(1)->itemMaps()->selected().value("Bucket Brigade.Int4");
            QVERIFY(p);
            TarnVArray values{4};
            QVERIFY(!p->UserRequestAutoUpdate(values, 0, QVariant("test")));
        });
        QTRY_VERIFY_WITH_TIMEOUT(opcda::SimRegistry::instance().item(Sim, "Bucket Brigade.Int4", item) &&
                                     item.values.value(0).toInt() == 4,
                                 30000);
        QCOMPARE(opcda::SimRegistry::instance().itemWrites(Sim, "Bucket Brigade.Int4"), 3);
    }

    // A group whose server offers no data call-backs is read by the refresh timer: its items are
    // written synchronously too. An asynchronous write would answer through the call-backs that
    // are not there, and the server refuses it: every write would be lost.
    void withoutCallbacksWritesAreSynchronous()
    {
        opcda::SimFaults f;
        f.noCallbacks = true;
        opcda::SimRegistry::instance().setFaults(Sim, f);
        PlatformHarness h;
        auto* client = new OpcDAClient;
        TOpcPublication* p = goodPublication(h, client, QStringLiteral("Bucket Brigade.Int4"),
                                             QStringLiteral("Bucket Brigade.Int4"));
        QVERIFY(p);
        runIn(client, [&] { QVERIFY(client->connections().value(1)->opcGroup()->usesRefreshTimer()); });
        for (int v : {5, 6}) {
            runIn(client, [&] {
                TarnVArray values{v};
                QVERIFY(!p->UserRequestAutoUpdate(values, 0, QVariant("test")));
            });
            opcda::SimItem item;
            QVERIFY(opcda::SimRegistry::instance().item(Sim, "Bucket Brigade.Int4", item));
            QCOMPARE(item.values.value(0).toInt(), v);
        }
        QCOMPARE(opcda::SimRegistry::instance().itemWrites(Sim, "Bucket Brigade.Int4"), 2);
    }

    // Changes that wait for a running write when the connection closes (unload, switched off, the
    // server failing) still reach the server: the publication already shows them.
    void changesWaitingForAWriteAreSentWhenTheConnectionCloses()
    {
        PlatformHarness h;
        auto* client = new OpcDAClient;
        const QString name = QStringLiteral("Bucket Brigade.Int4");
        QVERIFY(goodPublication(h, client, name, name));
        runIn(client, [&] {
            TOpcConnection* c = client->connections().value(1);
            TOpcPublication* p = c->itemMaps()->selected().value("Bucket Brigade.Int4");
            for (int v : {1, 2, 3}) {
                TarnVArray values{v};
                QVERIFY(!p->UserRequestAutoUpdate(values, 0, QVariant("test")));
            }
            // Switched off in the same turn: the first write's completion has not come yet.
            c->UpdateEnableConnection(TarnVArray{false}, 0, QVariant());
            QVERIFY(!c->isConnected());
        });
        opcda::SimItem item;
        QVERIFY(opcda::SimRegistry::instance().item(Sim, "Bucket Brigade.Int4", item));
        QCOMPARE(item.values.value(0).toInt(), 3);
        QCOMPARE(opcda::SimRegistry::instance().itemWrites(Sim, "Bucket Brigade.Int4"), 2);
    }

    // The plug-in unloaded while a write runs and later changes wait for it: the latest values
    // still reach the server, whether the running write completed before the unload or not, and
    // nothing is written after the plug-in has gone.
    void changesWaitingForAWriteAreSentAtUnload()
    {
        PlatformHarness h;
        auto* client = new OpcDAClient;
        const QString name = QStringLiteral("Bucket Brigade.Int4");
        const PLUGINID id = h.registerPlugin(client, "opc1");
        QVERIFY(h.waitForPublication("Random.Int1"));
        QVERIFY(reconnectWith(h, {{QStringLiteral("opc1.Server1.OpcItemPatterns"), name}}));
        QVERIFY(h.waitForPublication(name));
        const auto good = [&] {
            bool g = false;
            runIn(client, [&] {
                TOpcConnection* c = client->connections().value(1);
                TOpcPublication* p = c->itemMaps() ? c->itemMaps()->selected().value(name) : nullptr;
                g = p && p->lastQuality() >= opcda::OpcQualityGood;
            });
            return g;
        };
        QVERIFY(QTest::qWaitFor(good, 30000));
        runIn(client, [&] {
            TOpcPublication* p = client->connections().value(1)->itemMaps()->selected().value(name);
            for (int v : {1, 2, 3}) {
                TarnVArray values{v};
                QVERIFY(!p->UserRequestAutoUpdate(values, 0, QVariant("test")));
            }
        });
        h.unload(id);
        opcda::SimItem item;
        QVERIFY(opcda::SimRegistry::instance().item(Sim, name, item));
        QCOMPARE(item.values.value(0).toInt(), 3);
        const int writes = opcda::SimRegistry::instance().itemWrites(Sim, name);
        QVERIFY2(writes >= 2 && writes <= 3, qPrintable(QString::number(writes)));
        opcda::SimRegistry::instance().tick();
        QCOMPARE(opcda::SimRegistry::instance().itemWrites(Sim, name), writes);
    }

    // Two connections to one server publish the same item names: the second one's items reach
    // nobody, and each says so.
    void itemNameTakenIsSaid()
    {
        MessageCapture log("tarn.opcdaclient");
        PlatformHarness h;
        const QString db = h.tempPath() + QStringLiteral("/opc1.db");
        {
            const PLUGINID first = h.registerPlugin(new OpcDAClient, "opc1", db);
            QVERIFY(h.waitForPublication("opc1.System.OpcNbrConnections"));
            QVERIFY(h.requestUpdate("opc1.System.OpcNbrConnections", {2}, 0));
            QVERIFY(waitForSetting(h, "opc1.System.OpcNbrConnections", 2));
            h.unload(first);
        }
        h.registerPlugin(new OpcDAClient, "opc1", db);
        QVERIFY(h.waitForPublication("Random.Int4"));
        QTRY_VERIFY_WITH_TIMEOUT(
            !log.matching(QRegularExpression(
                              "opc1.Server2: item Random.Int4 is not published: the name Random.Int4 "
                              "is taken"))
                 .isEmpty(),
            30000);
        QVERIFY(log.containing("opc1.Server1: item Random.Int4 is not published").isEmpty());
    }

    // Two connections of one client serve items of the same names; the one whose items hold the
    // names goes (switched off, or its server gone): the other's items take the names at once and
    // their values flow, and the first, back, leaves them where they are.
    void itemNamesTakenOverWhenTheirConnectionGoes()
    {
        MessageCapture log("tarn.opcdaclient");
        PlatformHarness h;
        const QString db = h.tempPath() + QStringLiteral("/opc1.db");
        {
            const PLUGINID first = h.registerPlugin(new OpcDAClient, "opc1", db);
            QVERIFY(h.waitForPublication("opc1.System.OpcNbrConnections"));
            QVERIFY(h.requestUpdate("opc1.System.OpcNbrConnections", {2}, 0));
            QVERIFY(waitForSetting(h, "opc1.System.OpcNbrConnections", 2));
            h.unload(first);
        }
        auto* client = new OpcDAClient;
        h.registerPlugin(client, "opc1", db);
        QVERIFY(h.waitForPublication("Random.Int4"));
        QVERIFY(h.waitForPublication("opc1.Server2.OpcEnableConnection"));
        const auto holder = [&] {
            int n = 0;
            runIn(client, [&] {
                const TARNID id = client->entryIdOf(QStringLiteral("Random.Int4"));
                for (auto it = client->connections().cbegin(); it != client->connections().cend(); ++it) {
                    TOpcItemMaps* maps = it.value()->itemMaps();
                    TOpcPublication* p = maps ? maps->selected().value(QStringLiteral("Random.Int4")) : nullptr;
                    if (p && p->getTARNID() == id)
                        n = it.key();
                }
            });
            return n;
        };
        QCOMPARE(holder(), 1);
        runIn(client, [&] { QVERIFY(client->connections().value(2)->isConnected()); });
        QVERIFY(h.requestUpdate("opc1.Server1.OpcEnableConnection", {false}, 0));
        QVERIFY(waitForSetting(h, "opc1.Server1.OpcEnableConnection", false));
        QTRY_COMPARE_WITH_TIMEOUT(holder(), 2, 30000);
        QVERIFY(h.waitForPublication("Random.Int4"));
        bool ok = false;
        QVariant seen;
        h.waitForValue("Random.Int4", [&](const TarnVArray& v, int) {
            if (!seen.isValid()) {
                seen = v.value(0);
                return false;
            }
            return v.value(0) != seen;
        }, 30000, &ok);
        QVERIFY(ok);
        QVERIFY(h.requestUpdate("opc1.Server1.OpcEnableConnection", {true}, 0));
        QTRY_VERIFY_WITH_TIMEOUT(
            !log.containing("opc1.Server1: item Random.Int4 is not published: the name Random.Int4 is taken").isEmpty(),
            30000);
        QCOMPARE(holder(), 2);
    }

    // Two clients on one server publish its items under the same names. The one that goes
    // takes only its own: the other's stand and keep their values coming.
    void twoClientsOnOneServer()
    {
        PlatformHarness h;
        auto* first = new OpcDAClient;
        h.registerPlugin(first, "opc1");
        QVERIFY(h.waitForPublication("Random.Int4"));
        auto* second = new OpcDAClient;
        const PLUGINID secondId = h.registerPlugin(second, "opc2");
        QVERIFY(h.waitForPublication("opc2.Server1.OpcServerHeartBeat"));
        runIn(second, [&] { QVERIFY(second->connections().value(1)->isConnected()); });
        h.unload(secondId);
        QVERIFY(h.waitForPublication("Random.Int4"));
        runIn(first, [&] { QVERIFY(first->connections().value(1)->isConnected()); });
        QVariant seen;
        bool ok = false;
        h.waitForValue("Random.Int4", [&](const TarnVArray& v, int) {
            if (!seen.isValid()) {
                seen = v.value(0);
                return false;
            }
            return v.value(0) != seen;
        }, 30000, &ok);
        QVERIFY(ok);
    }

    // A requested change is written only within the elements the item holds and only as a value of
    // the item's own type; anything else leaves the publication and the server as they were.
    void writesOfTheItemsShapeAndType_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<int>("index");
        QTest::addColumn<QVariant>("published");
        QTest::newRow("text into int") << "Bucket Brigade.Int4" << QVariant("abc") << 0 << QVariant();
        QTest::newRow("fraction into int") << "Bucket Brigade.Int4" << QVariant(2.7) << 0 << QVariant();
        QTest::newRow("beyond a scalar") << "Bucket Brigade.Int4" << QVariant(5) << 1 << QVariant();
        QTest::newRow("past the array") << "Bucket Brigade.ArrayOfReal8" << QVariant(1.5) << 8 << QVariant();
        QTest::newRow("number text into int") << "Bucket Brigade.Int4" << QVariant("12") << 0 << QVariant(12);
        QTest::newRow("int into the last real") << "Bucket Brigade.ArrayOfReal8" << QVariant(3) << 7
                                                << QVariant(3.0);
        // Within the publication's type but beyond the item's own: the server would get another
        // value (-25536, 44, an infinity) while the publication showed the one asked for.
        QTest::newRow("beyond a 2-byte item") << "Bucket Brigade.Int2" << QVariant(40000) << 0 << QVariant();
        QTest::newRow("beyond a 1-byte item") << "Bucket Brigade.UInt1" << QVariant(300) << 0 << QVariant();
        QTest::newRow("beyond a single") << "Bucket Brigade.Real4" << QVariant(1e300) << 0 << QVariant();
        QTest::newRow("lowest of a 2-byte item") << "Bucket Brigade.Int2" << QVariant(-32768) << 0
                                                 << QVariant(-32768);
        QTest::newRow("highest of a 1-byte item") << "Bucket Brigade.UInt1" << QVariant(255) << 0
                                                  << QVariant(255u);
        // A text that reads as no finite number is no value to drive a device with either.
        QTest::newRow("not a number as text") << "Bucket Brigade.ArrayOfReal8" << QVariant("nan") << 0
                                              << QVariant();
        QTest::newRow("infinity as text into a single") << "Bucket Brigade.Real4" << QVariant("-inf") << 0
                                                        << QVariant();
        // A switch is no number, though Qt reads true as 1: the device would get a 1 nobody asked for.
        QTest::newRow("switch into int") << "Bucket Brigade.Int4" << QVariant(true) << 0 << QVariant();
        QTest::newRow("switch into a real") << "Bucket Brigade.ArrayOfReal8" << QVariant(true) << 1 << QVariant();
        QTest::newRow("the text nan into a text item") << "Bucket Brigade.String" << QVariant("nan") << 0
                                                       << QVariant("nan");
    }
    void writesOfTheItemsShapeAndType()
    {
        QFETCH(QString, item);
        QFETCH(QVariant, value);
        QFETCH(int, index);
        QFETCH(QVariant, published);
        const QList<QPair<QString, VARTYPE>> narrow{{"Bucket Brigade.Int2", VT_I2},
                                                    {"Bucket Brigade.UInt1", VT_UI1},
                                                    {"Bucket Brigade.Real4", VT_R4}};
        for (const auto& n : narrow) {
            opcda::SimItem narrowItem;
            narrowItem.id = n.first;
            narrowItem.vt = n.second;
            narrowItem.access = opcda::OpcReadable | opcda::OpcWritable;
            narrowItem.values = TarnVArray{n.second == VT_R4 ? QVariant(0.0) : QVariant(0)};
            opcda::SimRegistry::instance().addItem(Sim, narrowItem);
        }
        PlatformHarness h;
        auto* client = new OpcDAClient;
        TOpcPublication* p = goodPublication(h, client, QStringLiteral("Bucket Brigade.*"), item);
        QVERIFY(p);
        TarnVArray before;
        int shape = 0;
        runIn(client, [&] {
            p->RequestData(before, 0, p->getCount());
            shape = p->getDataProperty().columns * p->getDataProperty().rows;
            TarnVArray values{value};
            QVERIFY(!p->UserRequestAutoUpdate(values, index, QVariant("test")));
        });
        if (published.isValid())
            QTRY_COMPARE_WITH_TIMEOUT(opcda::SimRegistry::instance().itemWrites(Sim, item), 1, 30000);
        runIn(client, [&] {
            TarnVArray after;
            p->RequestData(after, 0, p->getCount());
            QCOMPARE(after.size(), before.size());
            QCOMPARE(p->getDataProperty().columns * p->getDataProperty().rows, shape);
            if (!published.isValid()) {
                QCOMPARE(opcda::SimRegistry::instance().itemWrites(Sim, item), 0);
                for (int i = 0; i < after.size(); ++i)
                    QCOMPARE(after.at(i), before.at(i));
            }
            else {
                QCOMPARE(after.at(index), published);
                QCOMPARE(after.at(index).userType(), published.userType());
            }
        });
    }

    // A request that carries no value (an element never written, a cleared entry) is nothing to
    // send a device: read by Qt it would be a 0 or an off in place of the value in force.
    void emptyRequestsAreNotWritten_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<int>("index");
        QTest::addColumn<QVariant>("inForce");
        QTest::addColumn<QVariant>("empty");
        QTest::addColumn<QVariant>("later");
        QTest::newRow("empty int into int") << "Bucket Brigade.Int4" << 0 << QVariant(5) << QVariant(QVariant::Int)
                                            << QVariant(7);
        QTest::newRow("empty real into int") << "Bucket Brigade.Int4" << 0 << QVariant(5)
                                             << QVariant(QVariant::Double) << QVariant(7);
        QTest::newRow("empty real into a real array") << "Bucket Brigade.ArrayOfReal8" << 2 << QVariant(1.5)
                                                      << QVariant(QVariant::Double) << QVariant(2.5);
        QTest::newRow("empty switch into a real") << "Bucket Brigade.Real8" << 0 << QVariant(1.5)
                                                  << QVariant(QVariant::Bool) << QVariant(2.5);
        QTest::newRow("no value at all") << "Bucket Brigade.Int4" << 0 << QVariant(5) << QVariant() << QVariant(7);
    }
    void emptyRequestsAreNotWritten()
    {
        QFETCH(QString, item);
        QFETCH(int, index);
        QFETCH(QVariant, inForce);
        QFETCH(QVariant, empty);
        QFETCH(QVariant, later);
        PlatformHarness h;
        auto* client = new OpcDAClient;
        TOpcPublication* p = goodPublication(h, client, QStringLiteral("Bucket Brigade.*"), item);
        QVERIFY(p);
        const auto serverHolds = [&](const QVariant& v) {
            opcda::SimItem held;
            return opcda::SimRegistry::instance().item(Sim, item, held) && held.values.value(index) == v;
        };
        const auto request = [&](const QVariant& v) {
            runIn(client, [&] {
                TarnVArray values{v};
                p->UserRequestAutoUpdate(values, index, QVariant("test"));
            });
        };
        request(inForce);
        QTRY_VERIFY_WITH_TIMEOUT(serverHolds(inForce), 30000);
        const int writesBefore = opcda::SimRegistry::instance().itemWrites(Sim, item);
        request(empty);
        runIn(client, [&] {
            TarnVArray now;
            p->RequestData(now, index, 1);
            QCOMPARE(now.value(0), inForce);
            QVERIFY(!now.value(0).isNull());
        });
        request(later);
        QTRY_VERIFY_WITH_TIMEOUT(serverHolds(later), 30000);
        QCOMPARE(opcda::SimRegistry::instance().itemWrites(Sim, item), writesBefore + 1);
    }

    // The item's properties give eight elements, the server hands out three: a write of one
    // element would send the whole publication, the five never given reaching the device as 0.
    void elementsTheServerNeverGaveAreNotWritten()
    {
        const QString item = QStringLiteral("Bucket Brigade.ArrayOfReal8");
        serverSets(item, TarnVArray{1.5, 2.5, 3.5}, VT_R8, true);
        PlatformHarness h;
        auto* client = new OpcDAClient;
        TOpcPublication* p = goodPublication(h, client, item, item);
        QVERIFY(p);
        const auto request = [&](double value) {
            runIn(client, [&] {
                TarnVArray values{value};
                QVERIFY(!p->UserRequestAutoUpdate(values, 0, QVariant("test")));
            });
        };
        runIn(client, [&] {
            TarnVArray held;
            p->RequestData(held, 0, p->getCount());
            QCOMPARE(held.size(), 8);
            QCOMPARE(held.at(2), QVariant(3.5));
            QVERIFY(held.at(3).isNull());
        });
        request(9.5);
        opcda::SimItem onServer;
        QVERIFY(opcda::SimRegistry::instance().item(Sim, item, onServer));
        QCOMPARE(opcda::SimRegistry::instance().itemWrites(Sim, item), 0);
        QCOMPARE(onServer.values, (TarnVArray{1.5, 2.5, 3.5}));
        runIn(client, [&] {
            TarnVArray first;
            p->RequestData(first, 0, 1);
            QCOMPARE(first.value(0), QVariant(1.5));
        });

        // Once the server has given every element, a write sends them with the change. A 0 it
        // gives is a value like any other, also where the publication held nothing before.
        serverSets(item, TarnVArray{1.5, 2.5, 3.5, 0.0, 5.0, 6.0, 7.0, 8.0}, VT_R8, true);
        const auto lastHeld = [&] {
            TarnVArray last;
            runIn(client, [&] { p->RequestData(last, 7, 1); });
            return last.value(0);
        };
        QTRY_COMPARE_WITH_TIMEOUT(lastHeld(), QVariant(8.0), 30000);
        runIn(client, [&] {
            TarnVArray zero;
            p->RequestData(zero, 3, 1);
            QCOMPARE(zero.value(0), QVariant(0.0));
            QVERIFY(!zero.value(0).isNull());
        });
        request(9.5);
        QTRY_COMPARE_WITH_TIMEOUT(opcda::SimRegistry::instance().itemWrites(Sim, item), 1, 30000);
        QVERIFY(opcda::SimRegistry::instance().item(Sim, item, onServer));
        QCOMPARE(onServer.values, (TarnVArray{9.5, 2.5, 3.5, 0.0, 5.0, 6.0, 7.0, 8.0}));
    }


    // A write sends the whole array: an element that the server gave as no number would go back
    // to its device as a command. The write is refused until the server gives a number there.
    void heldElementsThatAreNoNumberAreNotWritten()
    {
        const QString item = QStringLiteral("Bucket Brigade.ArrayOfReal8");
        serverSets(item, TarnVArray{1.5, 2.5, 3.5, 4.5, 5.5, qQNaN(), 7.5, 8.5}, VT_R8, true);
        PlatformHarness h;
        auto* client = new OpcDAClient;
        TOpcPublication* p = goodPublication(h, client, item, item);
        QVERIFY(p);
        const auto request = [&](double value) {
            runIn(client, [&] {
                TarnVArray values{value};
                QVERIFY(!p->UserRequestAutoUpdate(values, 0, QVariant("test")));
            });
        };
        const auto held = [&] {
            TarnVArray all;
            runIn(client, [&] { p->RequestData(all, 0, p->getCount()); });
            return all;
        };
        QTRY_VERIFY_WITH_TIMEOUT(held().size() == 8 && std::isnan(held().at(5).toDouble()), 30000);
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("refuses the write: element 5 holds nan"));
        request(9.5);
        QCOMPARE(opcda::SimRegistry::instance().itemWrites(Sim, item), 0);
        QCOMPARE(held().at(0), QVariant(1.5));

        serverSets(item, TarnVArray{1.5, 2.5, 3.5, 4.5, 5.5, 6.5, 7.5, 8.5}, VT_R8, true);
        QTRY_COMPARE_WITH_TIMEOUT(held().value(5), QVariant(6.5), 30000);
        request(9.5);
        QTRY_COMPARE_WITH_TIMEOUT(opcda::SimRegistry::instance().itemWrites(Sim, item), 1, 30000);
        opcda::SimItem onServer;
        QVERIFY(opcda::SimRegistry::instance().item(Sim, item, onServer));
        QCOMPARE(onServer.values, (TarnVArray{9.5, 2.5, 3.5, 4.5, 5.5, 6.5, 7.5, 8.5}));
    }

    // The first ProgID in list order that the pattern matches is chosen; a class identifier after
    // the pattern replaces the one the host lists for it.
    void serverChoice_data()
    {
        QTest::addColumn<QStringList>("servers");
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QString>("selected");  // empty: no connection
        QTest::addColumn<QString>("groupOn");
        const QStringList simAndOther{Sim, "Other.OPC.1"};
        const QString other = classIdOf(2);
        QTest::newRow("first match") << simAndOther << "Matrikon.OPC.Sim*" << Sim << Sim;
        QTest::newRow("other pattern") << simAndOther << "Other*" << "Other.OPC.1" << "Other.OPC.1";
        QTest::newRow("list order, not text order")
            << QStringList{"Matrikon.OPC.SimulationB", "Matrikon.OPC.SimulationA"} << "Matrikon.OPC.Sim*"
            << "Matrikon.OPC.SimulationB" << "Matrikon.OPC.SimulationB";
        QTest::newRow("class identifier") << simAndOther << Sim + " " + other << Sim << "Other.OPC.1";
        QTest::newRow("class identifier, blanks") << simAndOther << "  Matrikon.OPC.Sim*   " + other + " " << Sim
                                                  << "Other.OPC.1";
        QTest::newRow("unknown class identifier")
            << simAndOther << Sim + " {99999999-0000-0000-0000-000000000000}" << "" << "";
        QTest::newRow("no match") << simAndOther << "Siemens.*" << "" << "";
        QTest::newRow("case matters") << simAndOther << "matrikon.*" << "" << "";
        QTest::newRow("empty pattern") << simAndOther << "" << "" << "";
    }
    void serverChoice()
    {
        QFETCH(QStringList, servers);
        QFETCH(QString, pattern);
        QFETCH(QString, selected);
        QFETCH(QString, groupOn);
        for (int i = 0; i < servers.size(); ++i)
            if (servers[i] != Sim)
                addServer(servers[i], i + 1);
        if (!servers.contains(Sim))
            opcda::SimRegistry::instance().removeServer(Sim);
        if (servers.contains(Sim))
            addServer(QStringLiteral("Matrikon.OPC.Simulation.2"), 9); // listed after all others
        PlatformHarness h;
        auto* client = new OpcDAClient;
        h.registerPlugin(client, "opc1");
        QVERIFY(h.waitForPublication("opc1.Server1.OpcServerPattern"));
        QVERIFY(reconnectWith(h, {{"opc1.Server1.OpcServerPattern", pattern}}));
        runIn(client, [&] {
            TOpcConnection* c = client->connections().value(1);
            QCOMPARE(c->isConnected(), !selected.isEmpty());
            if (c->isConnected())
                QCOMPARE(c->opcServer()->progId(), selected);
        });
        QStringList progIds;
        QStringList classIds;
        opcda::SimRegistry::instance().listServers(progIds, classIds);
        for (const QString& id : progIds)
            QCOMPARE(opcda::SimRegistry::instance().groupCount(id), id == groupOn ? 1 : 0);
    }

    // The list of servers is published as found at each connect: a server added or removed since
    // shows in the next list, and none of the old list stays behind.
    void serverListFollowsTheHost()
    {
        PlatformHarness h;
        auto* client = new OpcDAClient;
        h.registerPlugin(client, "opc1");
        QVERIFY(h.waitForPublication("opc1.Server1.OpcServerList"));
        auto listed = [] {
            QStringList progIds;
            QStringList classIds;
            opcda::SimRegistry::instance().listServers(progIds, classIds);
            return progIds;
        };
        auto published = [&](const QStringList& expected) {
            bool ok = false;
            h.waitForValue("opc1.Server1.OpcServerList",
                           [&](const TarnVArray& v, int) {
                               QStringList texts;
                               for (const QVariant& x : v)
                                   texts << x.toString();
                               return texts == expected;
                           },
                           30000, &ok);
            return ok;
        };
        QVERIFY(published(listed()));
        addServer(QStringLiteral("Other.OPC.1"), 2);
        addServer(QStringLiteral("Other.OPC.2"), 3);
        QVERIFY(reconnectWith(h, {}));
        QCOMPARE(listed().size(), 3);
        QVERIFY(published(listed()));
        opcda::SimRegistry::instance().removeServer(QStringLiteral("Other.OPC.1"));
        opcda::SimRegistry::instance().removeServer(QStringLiteral("Other.OPC.2"));
        QVERIFY(reconnectWith(h, {}));
        QCOMPARE(listed().size(), 1);
        QVERIFY(published(listed()));
    }

    // The server list is what the host lists at this start, whatever count the last start stored:
    // no server of the last start is left standing beside it, none is cut off.
    void serverListAtTheNextStart_data()
    {
        QTest::addColumn<int>("before");
        QTest::addColumn<int>("after");
        QTest::newRow("fewer servers") << 3 << 1;
        QTest::newRow("more servers") << 1 << 3;
    }
    void serverListAtTheNextStart()
    {
        QFETCH(int, before);
        QFETCH(int, after);
        auto listServers = [](int n) {
            opcda::SimRegistry::instance().reset();
            for (int i = 2; i <= n; ++i)
                addServer(QStringLiteral("Other.OPC.%1").arg(i), i);
            QStringList progIds;
            QStringList classIds;
            opcda::SimRegistry::instance().listServers(progIds, classIds);
            return progIds;
        };
        PlatformHarness h;
        const QString db = h.tempPath() + QStringLiteral("/opc1.db");
        const QString name = QStringLiteral("opc1.Server1.OpcServerList");
        auto shows = [&](const QStringList& expected) {
            bool ok = false;
            h.waitForValue(name,
                           [&](const TarnVArray& v, int) {
                               QStringList texts;
                               for (const QVariant& x : v)
                                   texts << x.toString();
                               return texts == expected;
                           },
                           30000, &ok);
            return ok;
        };
        QStringList listed = listServers(before);
        QCOMPARE(listed.size(), before);
        auto* first = new OpcDAClient;
        PLUGINID id = h.registerPlugin(first, "opc1", db);
        QVERIFY(shows(listed));
        // The heart beat of this start is no beat of the next one's server.
        opcda::SimRegistry::instance().setAutoTick(false);
        for (int beat = 0; beat < 3; ++beat) {
            opcda::SimRegistry::instance().tick();
            runIn(first, [&] { first->connections().value(1)->opcServer()->ServerStateTriggered(); });
        }
        bool beaten = false;
        h.waitForValue(QStringLiteral("opc1.Server1.OpcServerHeartBeat"),
                       [](const TarnVArray& v, int) { return v.value(0).toInt() >= 3; }, 30000, &beaten);
        QVERIFY(beaten);
        h.unload(id);
        QTRY_VERIFY_WITH_TIMEOUT(!h.waitForPublication(name, 0), 30000);
        listed = listServers(after);
        QCOMPARE(listed.size(), after);
        auto* client = new OpcDAClient;
        h.registerPlugin(client, "opc1", db);
        QVERIFY(h.waitForPublication("Random.Int4", 30000));
        QVERIFY(shows(listed));
        runIn(client, [&] {
            QVERIFY(client->connections().value(1)->isConnected());
            QVERIFY(client->connections().value(1)->opcServer()->heartBeat() < 3);
        });
        // The server's clock stands: at most the first status read has beaten once.
        const TarnVArray shown = h.waitForValue(QStringLiteral("opc1.Server1.OpcServerHeartBeat"),
                                                [](const TarnVArray&, int) { return true; });
        QCOMPARE(shown.size(), 1);
        QVERIFY2(shown.at(0).toInt() < 3, qPrintable(shown.at(0).toString()));
    }

    // The host-name setting: the loopback names give the local host, anything else (the loopback
    // name in other capitals too) a remote host, whose server list holds the same servers.
    void hostName_data()
    {
        QTest::addColumn<QString>("host");
        QTest::addColumn<bool>("remote");
        QTest::newRow("empty") << "" << false;
        QTest::newRow("loopback address") << "127.0.0.1" << false;
        QTest::newRow("other capitals") << "LOCALHOST" << true;
        QTest::newRow("plant host") << "plant-opc" << true;
    }
    void hostName()
    {
        QFETCH(QString, host);
        QFETCH(bool, remote);
        PlatformHarness h;
        auto* client = new OpcDAClient;
        h.registerPlugin(client, "opc1");
        QVERIFY(h.waitForPublication("opc1.Server1.OpcHostName"));
        QVERIFY(reconnectWith(h, {{"opc1.Server1.OpcHostName", host}}));
        runIn(client, [&] {
            TOpcConnection* c = client->connections().value(1);
            QVERIFY(c->isConnected());
            QCOMPARE(c->opcServer()->host()->isRemote(), remote);
            QCOMPARE(c->opcServer()->progId(), Sim);
        });
        QVERIFY(h.waitForPublication("Random.Int4"));
    }

    // Every connection keeps its own settings across a restart: stored under the relative name
    // alone, the rows of all connections were one, and each connection came back with the values
    // the last one had written (the same host, server and items for all of them).
    void connectionsKeepTheirOwnSettings_data()
    {
        QTest::addColumn<QString>("setting");
        QTest::addColumn<QVariant>("first");
        QTest::addColumn<QVariant>("second");
        QTest::newRow("connection: host") << ".OpcHostName" << QVariant("hostA") << QVariant("hostB");
        QTest::newRow("group: refresh rate") << ".OpcRefreshRate" << QVariant(500u) << QVariant(700u);
        QTest::newRow("items: name prefix") << ".OpcItemNamePrefix" << QVariant("one") << QVariant("two");
    }
    void connectionsKeepTheirOwnSettings()
    {
        QFETCH(QString, setting);
        QFETCH(QVariant, first);
        QFETCH(QVariant, second);
        const QString one = QStringLiteral("opc1.Server1") + setting;
        const QString two = QStringLiteral("opc1.Server2") + setting;
        PlatformHarness h;
        const QString db = h.tempPath() + QStringLiteral("/opc1.db");
        PLUGINID id = h.registerPlugin(new OpcDAClient, "opc1", db);
        QVERIFY(h.requestUpdate("opc1.System.OpcNbrConnections", {2}, 0));
        QVERIFY(waitForSetting(h, "opc1.System.OpcNbrConnections", 2));
        h.unload(id);
        id = h.registerPlugin(new OpcDAClient, "opc1", db);
        QVERIFY(h.waitForPublication(one, 30000));
        QVERIFY(h.waitForPublication(two, 30000));
        QVERIFY(h.requestUpdate(one, {first}, 0));
        QVERIFY(waitForSetting(h, one, first));
        QVERIFY(h.requestUpdate(two, {second}, 0));
        QVERIFY(waitForSetting(h, two, second));
        h.unload(id);
        h.registerPlugin(new OpcDAClient, "opc1", db);
        QVERIFY(h.waitForPublication(one, 30000));
        QVERIFY(h.waitForPublication(two, 30000));
        bool ok = false;
        const auto held = [&](const QString& name) {
            return h.waitForValue(name, [](const TarnVArray&, int) { return true; }, 30000, &ok).value(0);
        };
        QCOMPARE(held(one), first);
        QVERIFY(ok);
        QCOMPARE(held(two), second);
        QVERIFY(ok);
    }

    // Settings read once at start-up, stored out of range: the nearest limit is taken and written
    // back into the publication (and so into the database).
    void storedSettingsAreLimited_data()
    {
        QTest::addColumn<QString>("setting");
        QTest::addColumn<int>("stored");
        QTest::addColumn<int>("inForce");
        QTest::newRow("no connections") << ".System.OpcNbrConnections" << 0 << 1;
        QTest::newRow("twelve connections") << ".System.OpcNbrConnections" << 12 << 9;
        QTest::newRow("three connections") << ".System.OpcNbrConnections" << 3 << 3;
        QTest::newRow("loop too fast") << ".System.MessageLoopCycle" << 5 << 10;
        QTest::newRow("loop too slow") << ".System.MessageLoopCycle" << 20000 << 10000;
        QTest::newRow("loop in range") << ".System.MessageLoopCycle" << 250 << 250;
        QTest::newRow("no item patterns") << ".Server1.OpcNbrItemPatterns" << 0 << 1;
        QTest::newRow("too many item patterns") << ".Server1.OpcNbrItemPatterns" << 5000 << 1000;
        QTest::newRow("three item patterns") << ".Server1.OpcNbrItemPatterns" << 3 << 3;
    }
    void storedSettingsAreLimited()
    {
        QFETCH(QString, setting);
        QFETCH(int, stored);
        QFETCH(int, inForce);
        const QString name = QStringLiteral("opc1") + setting;
        PlatformHarness h;
        const QString db = h.tempPath() + QStringLiteral("/opc1.db");
        {
            const PLUGINID first = h.registerPlugin(new OpcDAClient, "opc1", db);
            QVERIFY(h.waitForPublication(name));
            QVERIFY(h.requestUpdate(name, {stored}, 0));
            QVERIFY(waitForSetting(h, name, stored));
            h.unload(first);
        }
        auto* client = new OpcDAClient;
        h.registerPlugin(client, "opc1", db);
        QVERIFY(waitForSetting(h, name, inForce));
        runIn(client, [&] {
            if (setting == QLatin1String(".System.OpcNbrConnections")) {
                QCOMPARE(client->connections().size(), inForce);
                QCOMPARE(client->connections().lastKey(), inForce);
            } else if (setting == QLatin1String(".System.MessageLoopCycle")) {
                QCOMPARE(client->messageLoopCycle(), inForce);
            } else {
                QCOMPARE(client->connections().value(1)->itemPatternCount(), inForce);
            }
        });
        if (setting == QLatin1String(".Server1.OpcNbrItemPatterns")) {
            bool ok = false;
            const TarnVArray patterns = h.waitForValue("opc1.Server1.OpcItemPatterns",
                                                       [](const TarnVArray&, int) { return true; }, 30000, &ok);
            QVERIFY(ok);
            QCOMPARE(int(patterns.size()), inForce);
            QCOMPARE(patterns.value(0).toString(), QStringLiteral("Random*"));
        }
    }

    // A stored value that is no number of its setting (a text, a NULL row, a number beyond a
    // double, a switch) leaves the default in force at the next start and is shown in its place. The delay
    // is read at the first tick, before which the connection holds 0.
    void storedSettingsRefused_data()
    {
        QTest::addColumn<QString>("setting");
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<QString>("typeName");
        QTest::addColumn<int>("inForce");
        const QString delay = QStringLiteral(".Server1.OpcReconnectDelay");
        const QString loop = QStringLiteral(".System.MessageLoopCycle");
        QTest::newRow("delay text") << delay << QVariant("soon") << "QString" << 30000;
        QTest::newRow("delay text beyond double") << delay << QVariant("1e400") << "QString" << 30000;
        QTest::newRow("delay fraction") << delay << QVariant(2.5) << "double" << 30000;
        QTest::newRow("delay NULL") << delay << QVariant() << "QString" << 30000;
        QTest::newRow("delay NULL as int") << delay << QVariant() << "int" << 30000;
        QTest::newRow("loop NULL as int") << loop << QVariant() << "int" << 100;
        QTest::newRow("delay switch") << delay << QVariant(true) << "bool" << 30000;
        QTest::newRow("loop switch") << loop << QVariant(true) << "bool" << 100;
    }
    void storedSettingsRefused()
    {
        QFETCH(QString, setting);
        QFETCH(QVariant, stored);
        QFETCH(QString, typeName);
        QFETCH(int, inForce);
        const QString name = QStringLiteral("opc1") + setting;
        const QString relative = setting.mid(setting.indexOf(QLatin1Char('.'), 1));
        PlatformHarness h;
        const QString db = h.tempPath() + QStringLiteral("/opc1.db");
        const PLUGINID first = h.registerPlugin(new OpcDAClient, "opc1", db);
        QVERIFY(h.waitForPublication(name, 30000));
        h.unload(first);
        QVERIFY(storeSetting(db, setting.startsWith(QLatin1String(".System")) ? setting : relative, {stored},
                             typeName));
        auto* client = new OpcDAClient;
        h.registerPlugin(client, "opc1", db);
        QVERIFY(h.waitForPublication(name, 30000));
        const auto taken = [&] {
            int d = -1;
            runIn(client, [&] {
                d = setting == QLatin1String(".System.MessageLoopCycle") ? client->messageLoopCycle()
                                      : client->connections().value(1)->reconnectDelay();
            });
            return d;
        };
        QTRY_COMPARE_WITH_TIMEOUT(taken(), inForce, 30000);
        QVERIFY2(showsInForce(h, name, QVariant(inForce)), "the refused value stands in the publication");
        QCOMPARE(taken(), inForce);
    }

    // Two item patterns, pattern matching and the name prefix: which items are selected, whether the
    // server is browsed, and the publications made of them ("name columns").
    void itemSelection_data()
    {
        QTest::addColumn<bool>("matching");
        QTest::addColumn<QStringList>("patterns");
        QTest::addColumn<QString>("prefix");
        QTest::addColumn<bool>("browsed");
        QTest::addColumn<QStringList>("selected");
        QTest::addColumn<QStringList>("publications");
        QTest::newRow("browse") << true << QStringList{"Random.Int*", "Random.Real4"} << "" << true
                                << QStringList{"Random.Int1", "Random.Int2", "Random.Int4", "Random.Real4"}
                                << QStringList{"Random.Int1 1", "Random.Int4 1", "Random.Real4 1"};
        QTest::newRow("only what the browse lists")
            << true << QStringList{"Random.Int?", "Random.Missing"} << "" << true
            << QStringList{"Random.Int1", "Random.Int2", "Random.Int4"} << QStringList{"Random.Int2 1"};
        QTest::newRow("no wildcards, no browse")
            << true << QStringList{"Random.Int4", "Random.Missing"} << "" << false
            << QStringList{"Random.Int4", "Random.Missing"} << QStringList{"Random.Int4 1", "Random.Missing 1"};
        QTest::newRow("matching off, first three")
            << false << QStringList{"Random.Int*:3", ""} << "" << false << QStringList{"Random.Int*:3"}
            << QStringList{"Random.Int 3"};
        QTest::newRow("matching off, all matches")
            << false << QStringList{"Random.Real*", ""} << "" << false << QStringList{"Random.Real*"}
            << QStringList{"Random.Real 2"};
        // Without its wildcards the item has no name to be published under.
        QTest::newRow("wildcards only") << false << QStringList{"*:2", ""} << "" << false << QStringList{"*:2"}
                                        << QStringList{};
        QTest::newRow("prefix") << true << QStringList{"Random.Int4", ""} << "plant" << false
                                << QStringList{"Random.Int4"} << QStringList{"plant.Random.Int4 1"};
        QTest::newRow("prefix with its point") << true << QStringList{"Random.Int4", ""} << "plant." << false
                                               << QStringList{"Random.Int4"} << QStringList{"plant.Random.Int4 1"};
    }
    void itemSelection()
    {
        QFETCH(bool, matching);
        QFETCH(QStringList, patterns);
        QFETCH(QString, prefix);
        QFETCH(bool, browsed);
        QFETCH(QStringList, selected);
        QFETCH(QStringList, publications);
        PlatformHarness h;
        const QString db = h.tempPath() + QStringLiteral("/opc1.db");
        {
            // The number of patterns and the matching switch are read when the connection is made.
            const PLUGINID first = h.registerPlugin(new OpcDAClient, "opc1", db);
            QVERIFY(h.waitForPublication("opc1.Server1.OpcItemNamePrefix"));
            QVERIFY(h.requestUpdate("opc1.Server1.OpcNbrItemPatterns", {2}, 0));
            QVERIFY(waitForSetting(h, "opc1.Server1.OpcNbrItemPatterns", 2));
            QVERIFY(h.requestUpdate("opc1.Server1.OpcPatternMatching", {matching}, 0));
            QVERIFY(waitForSetting(h, "opc1.Server1.OpcPatternMatching", matching));
            QVERIFY(h.requestUpdate("opc1.Server1.OpcItemNamePrefix", {prefix}, 0));
            QVERIFY(waitForSetting(h, "opc1.Server1.OpcItemNamePrefix", prefix));
            h.unload(first);
        }
        auto* client = new OpcDAClient;
        h.registerPlugin(client, "opc1", db);
        QVERIFY(h.waitForPublication("opc1.Server1.OpcItemPatterns"));
        QVERIFY(h.requestUpdate("opc1.Server1.OpcItemPatterns", {patterns[0], patterns[1]}, 0));
        bool ok = false;
        h.waitForValue("opc1.Server1.OpcItemPatterns",
                       [&](const TarnVArray& v, int) { return v.size() == 2 && v[1] == patterns[1]; }, 30000, &ok);
        QVERIFY(ok);
        QVERIFY(reconnectWith(h, {}));
        for (const QString& p : publications) {
            const QString name = p.section(' ', 0, 0);
            QVERIFY2(h.waitForPublication(name), qPrintable(name));
            runIn(client, [&] {
                TOpcConnection* c = client->connections().value(1);
                QVERIFY(c->isConnected());
                for (TOpcPublication* pub : c->itemMaps()->selected())
                    if (pub && pub->getName() == name)
                        QCOMPARE(pub->getDataProperty().columns, p.section(' ', 1).toInt());
            });
        }
        runIn(client, [&] {
            TOpcConnection* c = client->connections().value(1);
            QVERIFY(c->isConnected());
            QCOMPARE(c->itemPatternCount(), 2);
            QCOMPARE(c->itemMaps()->selected().keys(), selected);
            for (TOpcPublication* pub : c->itemMaps()->selected())
                QVERIFY(!pub || !pub->getName().isEmpty());
        });
        QCOMPARE(h.waitForPublication("opc1.Server1.OpcItemsBrowsed", browsed ? 5000 : 0), browsed);
        QVERIFY(h.waitForPublication("opc1.Server1.OpcItemsSelected"));
    }

    // A selection narrowed while the connection runs takes effect at the next connection: the items
    // left out lose their publications, the list of selected items says only what is served, and
    // that list is the connection's own, not taken from outside.
    void narrowedSelectionAtTheNextConnection()
    {
        PlatformHarness h;
        auto* client = new OpcDAClient;
        QVERIFY(startSelecting(h, client, QStringLiteral("Random.Int*")));
        QVERIFY(h.waitForPublication("Random.Int1"));
        QVERIFY(h.waitForPublication("Random.Int4"));
        QVERIFY(h.requestUpdate("opc1.Server1.OpcItemPatterns", {QStringLiteral("Random.Int1")}, 0));
        QVERIFY(waitForSetting(h, "opc1.Server1.OpcItemPatterns", QStringLiteral("Random.Int1")));
        QVERIFY(reconnectWith(h, {}));
        QTRY_VERIFY_WITH_TIMEOUT(h.probe()->trace().contains(QStringLiteral("new Random.Int4 0")), 30000);
        QVERIFY(h.waitForPublication("Random.Int1"));
        QTRY_VERIFY_WITH_TIMEOUT(selectedPublication(client, "Random.Int1"), 30000);
        runIn(client, [&] {
            QCOMPARE(client->connections().value(1)->itemMaps()->selected().keys(),
                     QStringList{"Random.Int1"});
        });
        bool ok = false;
        h.waitForValue("opc1.Server1.OpcItemsSelected",
                       [](const TarnVArray& v, int) { return v == TarnVArray{QStringLiteral("Random.Int1")}; },
                       30000, &ok);
        QVERIFY(ok);

        h.requestUpdate("opc1.Server1.OpcItemsSelected", {QStringLiteral("Random.Int4")}, 0);
        // A later change of a setting, answered in order after the outside write, marks when the
        // write has been dealt with.
        QVERIFY(h.requestUpdate("opc1.Server1.OpcItemNamePrefix", {QStringLiteral("plant")}, 0));
        QVERIFY(waitForSetting(h, "opc1.Server1.OpcItemNamePrefix", QStringLiteral("plant")));
        const TarnVArray held = h.waitForValue("opc1.Server1.OpcItemsSelected",
                                               [](const TarnVArray&, int) { return true; }, 30000, &ok);
        QVERIFY(ok);
        QCOMPARE(held, TarnVArray{QStringLiteral("Random.Int1")});
    }

    // With ignore refresh after write on, the first server update after a write is dropped, and
    // the one after it is taken; with it off both are taken.
    void ignoreRefreshAfterWrite_data()
    {
        QTest::addColumn<bool>("ignore");
        QTest::addColumn<int>("afterFirstUpdate");
        QTest::newRow("ignore") << true << 42;
        QTest::newRow("take") << false << 7;
    }
    void ignoreRefreshAfterWrite()
    {
        QFETCH(bool, ignore);
        QFETCH(int, afterFirstUpdate);
        const QString id = QStringLiteral("Bucket Brigade.Int4");
        PlatformHarness h;
        auto* client = new OpcDAClient;
        h.registerPlugin(client, "opc1");
        QVERIFY(h.waitForPublication("opc1.Server1.OpcIgnoreRefresh"));
        QVERIFY(reconnectWith(h, {{"opc1.Server1.OpcItemPatterns", id}, {"opc1.Server1.OpcIgnoreRefresh", ignore}}));
        QVERIFY(h.waitForPublication(id));
        opcda::SimRegistry::instance().setAutoTick(false);
        TOpcPublication* p = nullptr;
        auto valueAfterPump = [&] {
            QVariant v;
            runIn(client, [&] {
                opcda::pumpComMessages();
                p->RequestData(v, 0);
            });
            return v.toInt();
        };
        runIn(client, [&] {
            TOpcConnection* c = client->connections().value(1);
            QVERIFY(c->isConnected());
            QCOMPARE(c->opcGroup()->ignoreRefresh(), ignore);
            p = c->itemMaps()->selected().value(id);
            QVERIFY(p);
            opcda::pumpComMessages(); // the refresh made at connect
            QCOMPARE(p->lastQuality(), quint16(192));
            TarnVArray values{42};
            QVERIFY(!p->UserRequestAutoUpdate(values, 0, QVariant("test")));
        });
        QVERIFY(p);
        QCOMPARE(valueAfterPump(), 42); // the write completes
        QCOMPARE(opcda::SimRegistry::instance().itemWrites(Sim, id), 1);
        serverSets(id, {7}, VT_I4, false);
        opcda::SimRegistry::instance().tick();
        QCOMPARE(valueAfterPump(), afterFirstUpdate);
        serverSets(id, {8}, VT_I4, false);
        opcda::SimRegistry::instance().tick();
        QCOMPARE(valueAfterPump(), 8);
    }

    // A value from the server placed at its lower bound (plus the column of a wildcard member):
    // the publication grows to one row of as many values, within the item count, up to 65 536.
    void updateFromServerShape_data()
    {
        QTest::addColumn<int>("columns");
        QTest::addColumn<int>("itemCount");
        QTest::addColumn<int>("lower");
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("taken");
        QTest::addColumn<int>("columnsAfter");
        QTest::newRow("scalar grows to 12") << 1 << 0 << 0 << 12 << 12 << 12;
        QTest::newRow("fits") << 4 << 0 << 0 << 3 << 3 << 4;
        QTest::newRow("at its bound") << 4 << 0 << 2 << 2 << 2 << 4;
        QTest::newRow("cut to the shape") << 4 << 4 << 2 << 5 << 2 << 4;
        QTest::newRow("grows from its bound") << 1 << 0 << 3 << 2 << 5 << 5;
        QTest::newRow("item count caps growth") << 1 << 3 << 0 << 12 << 3 << 3;
        QTest::newRow("beyond the item count") << 3 << 3 << 5 << 2 << 0 << 3;
        QTest::newRow("at the item count") << 3 << 3 << 3 << 1 << 0 << 3;
        QTest::newRow("largest") << 1 << 0 << 0 << 65536 << 65536 << 65536;
        QTest::newRow("too large") << 1 << 0 << 0 << 65537 << 0 << 1;
        QTest::newRow("too large by its bound") << 1 << 0 << 2 << 65535 << 0 << 1;
        QTest::newRow("bound below zero") << 4 << 0 << -1 << 2 << 0 << 4;
        QTest::newRow("bound at the largest int") << 4 << 0 << INT_MAX << 2 << 0 << 4;
        QTest::newRow("bound at the largest int, item count") << 4 << 4 << INT_MAX << 2 << 0 << 4;
    }
    void updateFromServerShape()
    {
        QFETCH(int, columns);
        QFETCH(int, itemCount);
        QFETCH(int, lower);
        QFETCH(int, count);
        QFETCH(int, taken);
        QFETCH(int, columnsAfter);
        PlatformHarness h;
        auto* plugin = new RecordingPlugin;
        plugin->onLoad = [](RecordingPlugin* self) { self->CreateDatabaseFile(self->GetPluginDatabaseName()); };
        h.registerPlugin(plugin, "t");
        runIn(plugin, [&] {
            TOpcPublication p(plugin, "t.Item", UserDataProperty("item", columns, 1, QVariant::Double, false),
                              filledArray(columns, QVariant(0.0)), nullptr, true, false, itemCount);
            VARIANT v;
            VariantInit(&v);
            v.vt = VT_ARRAY | VT_R8;
            v.parray = SafeArrayCreateVector(VT_R8, lower, std::uint32_t(count));
            for (int i = 0; i < count; ++i)
                static_cast<double*>(v.parray->pvData)[i] = i + 1;
            QCOMPARE(p.UpdateFromServer(&v, QVariant("sim"), 192), taken);
            VariantClear(&v);
            QCOMPARE(p.getDataProperty().columns, columnsAfter);
            QCOMPARE(p.getDataProperty().rows, 1);
            TarnVArray stored;
            p.RequestData(stored, 0, p.getCount());
            QCOMPARE(int(stored.size()), columnsAfter);
            if (taken > 0)
                QCOMPARE(stored.value(lower).toDouble(), 1.0);
        });
    }

    // A vector by reference holds the address of the caller's descriptor pointer, not a
    // descriptor: it gives no values and no bound, whatever lies at and after that address.
    void vectorByReferenceGivesNoValues_data()
    {
        QTest::addColumn<bool>("descriptorBytes");
        QTest::newRow("a vector's address") << false;
        // Words that, read as a descriptor, would be one dimension of 3 values from bound 7.
        QTest::newRow("bytes that read as a descriptor") << true;
    }
    void vectorByReferenceGivesNoValues()
    {
        QFETCH(bool, descriptorBytes);
        SAFEARRAY* vector = SafeArrayCreateVector(VT_R8, 0, 2);
        quint64 referent[6] = {quint64(quintptr(vector)), 0, 0, 0, 0, 0};
        if (descriptorBytes) {
            SAFEARRAY descriptor{};
            descriptor.cDims = 1;
            descriptor.rgsabound[0].cElements = 3;
            descriptor.rgsabound[0].lLbound = 7;
            descriptor.vt = VT_R8;
            static_assert(sizeof descriptor <= sizeof referent, "the words hold a descriptor");
            std::memcpy(referent, &descriptor, sizeof descriptor);
        }
        VARIANT v;
        VariantInit(&v);
        v.vt = VT_BYREF | VT_ARRAY | VT_R8;
        v.parray = reinterpret_cast<SAFEARRAY*>(referent);
        TarnVArray values{QVariant(1.0)};
        int lower = -5;
        QCOMPARE(readVariantValues(&v, values, lower), 0);
        QCOMPARE(lower, 0);
        QCOMPARE(values.size(), 0);
        SafeArrayDestroy(vector);
    }

    // A server that later hands out an item's values in another type: they are taken only where
    // they are the same values in the publication's type, which its readers rely on.
    void serverValuesOfAnotherType_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QVariant>("stored");
        const QVariant kept;
        QTest::newRow("fraction into int") << int(QVariant::Int) << QVariant(2.5) << kept;
        QTest::newRow("NaN into int") << int(QVariant::Int) << QVariant(qQNaN()) << kept;
        QTest::newRow("beyond int") << int(QVariant::Int) << QVariant(1e300) << kept;
        QTest::newRow("text into int") << int(QVariant::Int) << QVariant("abc") << kept;
        QTest::newRow("NaN into bool") << int(QVariant::Bool) << QVariant(qQNaN()) << kept;
        // Qt reads true as 1 and calls it a conversion (COM's true is -1): a switch is no number.
        QTest::newRow("switch into int") << int(QVariant::Int) << QVariant(true) << kept;
        QTest::newRow("switch into real") << int(QVariant::Double) << QVariant(false) << kept;
        QTest::newRow("switch into switch") << int(QVariant::Bool) << QVariant(true) << QVariant(true);
        QTest::newRow("whole real into int") << int(QVariant::Int) << QVariant(3.0) << QVariant(3);
        QTest::newRow("int into real") << int(QVariant::Double) << QVariant(7) << QVariant(7.0);
        QTest::newRow("NaN into real") << int(QVariant::Double) << QVariant(qQNaN()) << QVariant(qQNaN());
    }
    void serverValuesOfAnotherType()
    {
        QFETCH(int, type);
        QFETCH(QVariant, value);
        QFETCH(QVariant, stored);
        PlatformHarness h;
        auto* plugin = new RecordingPlugin;
        plugin->onLoad = [](RecordingPlugin* self) { self->CreateDatabaseFile(self->GetPluginDatabaseName()); };
        h.registerPlugin(plugin, "t");
        runIn(plugin, [&] {
            const QVariant initial = QVariant(QVariant::Type(type));
            TOpcPublication p(plugin, "t.Item", UserDataProperty("item", 1, 1, QVariant::Type(type), false),
                              TarnVArray{initial}, nullptr, true, false, 0);
            VARIANT v;
            VariantInit(&v);
            const VARTYPE vt = value.userType() == QMetaType::Double ? VT_R8
                               : value.userType() == QMetaType::Int  ? VT_I4
                               : value.userType() == QMetaType::Bool ? VT_BOOL
                                                                     : VT_BSTR;
            QVERIFY(Conversions::TarnVArray2Variant(TarnVArray{value}, &v, vt) > 0);
            const int taken = p.UpdateFromServer(&v, QVariant("sim"), 192);
            VariantClear(&v);
            TarnVArray after;
            p.RequestData(after, 0, 1);
            if (!stored.isValid()) {
                QCOMPARE(taken, 0);
                QCOMPARE(after.value(0), initial);
                return;
            }
            QCOMPARE(taken, 1);
            QCOMPARE(after.value(0).userType(), stored.userType());
            if (qIsNaN(stored.toDouble()))
                QVERIFY(qIsNaN(after.value(0).toDouble()));
            else
                QCOMPARE(after.value(0), stored);
        });
    }

    // A scalar item whose server hands out an array of 12 values once connected: the publication
    // becomes one row of 12 columns and its subscribers get the values.
    void scalarItemGrowsToTheServersArray()
    {
        opcda::SimItem item;
        item.id = QStringLiteral("Random.Growing");
        item.vt = VT_R8;
        item.values = TarnVArray{0.5};
        opcda::SimRegistry::instance().addItem(Sim, item);
        PlatformHarness h;
        auto* client = new OpcDAClient;
        h.registerPlugin(client, "opc1");
        QVERIFY(h.waitForPublication(item.id));
        runIn(client, [&] {
            auto* p = client->connections().value(1)->itemMaps()->selected().value(item.id);
            QVERIFY(p);
            QCOMPARE(p->getDataProperty().columns, 1);
        });
        TarnVArray twelve;
        for (int i = 0; i < 12; ++i)
            twelve.append(double(i));
        serverSets(item.id, twelve, VT_R8, true);
        bool ok = false;
        const TarnVArray got = h.waitForValue(item.id, [](const TarnVArray& v, int) { return v.size() == 12; },
                                              30000, &ok);
        QVERIFY(ok);
        QCOMPARE(got.value(11).toDouble(), 11.0);
        runIn(client, [&] {
            auto* p = client->connections().value(1)->itemMaps()->selected().value(item.id);
            QCOMPARE(p->getDataProperty().columns, 12);
            QCOMPARE(p->getDataProperty().rows, 1);
        });
    }

    // A scalar item that grew to the server's array takes a write of one element as a write of
    // the whole array, to the item it came from; connected again, it is made with the array's
    // shape at once, and writes reach the server as before.
    void grownItemWritesItsArrayOverAReconnection()
    {
        opcda::SimItem item;
        item.id = QStringLiteral("Random.GrowingTag");
        item.vt = VT_R8;
        item.access = opcda::OpcReadable | opcda::OpcWritable;
        item.values = TarnVArray{0.5};
        opcda::SimRegistry::instance().addItem(Sim, item);
        PlatformHarness h;
        auto* client = new OpcDAClient;
        h.registerPlugin(client, "opc1");
        QVERIFY(h.waitForPublication(item.id));
        TarnVArray four{1.0, 2.0, 3.0, 4.0};
        serverSets(item.id, four, VT_R8, true);
        bool ok = false;
        h.waitForValue(item.id, [](const TarnVArray& v, int) { return v.size() == 4; }, 30000, &ok);
        QVERIFY(ok);
        const auto serverHolds = [&](const TarnVArray& expected) {
            opcda::SimItem held;
            return opcda::SimRegistry::instance().item(Sim, item.id, held) && held.values == expected;
        };
        const auto writeLast = [&](double v) {
            const auto good = [&] {
                bool g = false;
                runIn(client, [&] {
                    TOpcConnection* c = client->connections().value(1);
                    TOpcPublication* p = c->itemMaps() ? c->itemMaps()->selected().value(item.id) : nullptr;
                    g = p && p->lastQuality() >= opcda::OpcQualityGood && p->getCount() == 4;
                });
                return g;
            };
            return QTest::qWaitFor(good, 30000) && h.requestUpdate(item.id, {v}, 3);
        };
        QVERIFY(writeLast(40.0));
        QTRY_VERIFY_WITH_TIMEOUT(serverHolds({1.0, 2.0, 3.0, 40.0}), 30000);
        h.waitForValue(item.id, [](const TarnVArray& v, int) { return v.size() == 4 && v.value(3) == QVariant(40.0); },
                       30000, &ok);
        QVERIFY(ok);
        QVERIFY(reconnectWith(h, {}));
        QVERIFY(h.waitForPublication(item.id));
        runIn(client, [&] {
            TOpcConnection* c = client->connections().value(1);
            QVERIFY(c->isConnected());
            auto* p = c->itemMaps()->selected().value(item.id);
            QVERIFY(p);
            QCOMPARE(p->getDataProperty().columns, 4);
            TarnVArray values;
            p->RequestData(values, 0, p->getCount());
            QCOMPARE(values, (TarnVArray{1.0, 2.0, 3.0, 40.0}));
        });
        QVERIFY(writeLast(41.0));
        QTRY_VERIFY_WITH_TIMEOUT(serverHolds({1.0, 2.0, 3.0, 41.0}), 30000);
    }

    // Only one value at index 0 switches the connection.
    void enableSwitch_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<int>("count");
        QTest::addColumn<bool>("connected");
        QTest::newRow("one value at 0") << 0 << 1 << false;
        QTest::newRow("one value at 1") << 1 << 1 << true;
        QTest::newRow("two values at 0") << 0 << 2 << true;
        QTest::newRow("none") << 0 << 0 << true;
    }
    void enableSwitch()
    {
        QFETCH(int, index);
        QFETCH(int, count);
        QFETCH(bool, connected);
        PlatformHarness h;
        auto* client = new OpcDAClient;
        h.registerPlugin(client, "opc1");
        QVERIFY(h.waitForPublication("Random.Int4"));
        runIn(client, [&] {
            TOpcConnection* c = client->connections().value(1);
            QVERIFY(c->isConnected());
            c->UpdateEnableConnection(filledArray(count, false), index, QVariant());
            QCOMPARE(c->isConnected(), connected);
            // Back on at once, without waiting for the reconnect timer.
            c->UpdateEnableConnection(filledArray(1, true), 0, QVariant());
            QVERIFY(c->isConnected());
        });
    }

    // The switch takes a bool, a number or the texts true, false, 1 and 0; anything else leaves
    // the connection as it is.
    void enableSwitchTakesOnlyASwitch_data()
    {
        QTest::addColumn<bool>("before");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<bool>("connected");
        QTest::newRow("text off") << false << QVariant("off") << false;
        QTest::newRow("not a number") << true << QVariant(qQNaN()) << true;
        QTest::newRow("text true") << false << QVariant("True") << true;
        QTest::newRow("text 0") << true << QVariant("0") << false;
        QTest::newRow("number") << false << QVariant(1) << true;
    }
    void enableSwitchTakesOnlyASwitch()
    {
        QFETCH(bool, before);
        QFETCH(QVariant, value);
        QFETCH(bool, connected);
        PlatformHarness h;
        auto* client = new OpcDAClient;
        h.registerPlugin(client, "opc1");
        QVERIFY(h.waitForPublication("Random.Int4"));
        runIn(client, [&] {
            TOpcConnection* c = client->connections().value(1);
            c->UpdateEnableConnection(filledArray(1, before), 0, QVariant());
            QCOMPARE(c->isConnected(), before);
            c->UpdateEnableConnection(filledArray(1, value), 0, QVariant());
            QCOMPARE(c->isConnected(), connected);
        });
    }

    // The pattern matching and enable switches, changed by a request or found stored, are taken
    // only as a switch. "off" was read as on, and it stood in the publication and its stored row
    // while the switch in force was on.
    void connectionSwitchesTakenInTheirType_data()
    {
        QTest::addColumn<QString>("setting");
        QTest::addColumn<bool>("stored");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<bool>("inForce");
        const QString matching = QStringLiteral(".OpcPatternMatching");
        const QString enable = QStringLiteral(".OpcEnableConnection");
        QTest::newRow("matching off requested") << matching << false << QVariant("off") << true;
        QTest::newRow("matching not a number requested") << matching << false << QVariant(qQNaN()) << true;
        QTest::newRow("matching off stored") << matching << true << QVariant("off") << true;
        QTest::newRow("matching false requested") << matching << false << QVariant("false") << false;
        QTest::newRow("enable off requested") << enable << false << QVariant("off") << true;
        QTest::newRow("enable off stored") << enable << true << QVariant("off") << true;
        QTest::newRow("enable 0 requested") << enable << false << QVariant(0) << false;
        // A NULL row holds no switch, whatever type the store recorded for it: neither pattern
        // matching nor the connection is turned off by it.
        QTest::newRow("matching NULL stored") << matching << true << QVariant() << true;
        QTest::newRow("matching NULL stored, as bool") << matching << true << QVariant() << true;
        QTest::newRow("enable NULL stored") << enable << true << QVariant() << true;
        QTest::newRow("enable NULL stored, as bool") << enable << true << QVariant() << true;
    }
    void connectionSwitchesTakenInTheirType()
    {
        QFETCH(QString, setting);
        QFETCH(bool, stored);
        QFETCH(QVariant, value);
        QFETCH(bool, inForce);
        const QString name = QStringLiteral("opc1.Server1") + setting;
        const QString delay = QStringLiteral("opc1.Server1.OpcReconnectDelay");
        PlatformHarness h;
        const QString db = h.tempPath() + QStringLiteral("/opc1.db");
        const PLUGINID id = h.registerPlugin(new OpcDAClient, "opc1", db);
        QVERIFY(h.waitForPublication(name, 30000));
        if (!stored) {
            QVERIFY(h.requestUpdate(name, {value}, 0));
            // Requests are handled in turn: once the delay is in force, the switch was decided.
            QVERIFY(h.requestUpdate(delay, {12345}, 0));
            QVERIFY(waitForSetting(h, delay, 12345));
        }
        h.unload(id);
        const QString tag = QString::fromLatin1(QTest::currentDataTag());
        const QString typeName = tag.endsWith(QLatin1String(", as bool")) ? QStringLiteral("bool")
                                                                          : QStringLiteral("QString");
        if (stored)
            QVERIFY(storeSetting(db, setting, {value}, typeName));
        // The next start reads the switch from its stored row.
        auto* client = new OpcDAClient;
        h.registerPlugin(client, "opc1", db);
        bool ok = false;
        h.waitForValue(name, [&](const TarnVArray& v, int) {
            return v.value(0).userType() == QMetaType::Bool && v.value(0).toBool() == inForce;
        }, 30000, &ok);
        QVERIFY(ok);
        runIn(client, [&] {
            TOpcConnection* c = client->connections().value(1);
            if (setting == QLatin1String(".OpcPatternMatching"))
                QCOMPARE(c->patternMatches(), inForce);
            else
                QCOMPARE(c->isConnected(), inForce);
        });
    }

    // A request that holds no value (an entry cleared) is no setting. Taken, it stood stored in
    // place of the value in force, and the next start read the missing value as the default:
    // pattern matching on, one connection, one item pattern. A switch is no number either: Qt
    // reads on as 1 and off as 0, one connection, a message loop of 1 ms, a delay of 1 ms.
    void emptyRequestKeepsTheSettingInForce_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QVariant>("inForce");
        QTest::addColumn<QVariant>("request");
        const auto empty = [](const QVariant& inForce) { return QVariant(QVariant::Type(inForce.userType())); };
        QTest::newRow("pattern matching") << QStringLiteral("opc1.Server1.OpcPatternMatching") << QVariant(false)
                                          << empty(false);
        QTest::newRow("enable") << QStringLiteral("opc1.Server1.OpcEnableConnection") << QVariant(false)
                                << empty(false);
        QTest::newRow("number of connections") << QStringLiteral("opc1.System.OpcNbrConnections") << QVariant(2)
                                               << empty(2);
        QTest::newRow("message loop cycle") << QStringLiteral("opc1.System.MessageLoopCycle") << QVariant(250)
                                            << empty(250);
        QTest::newRow("number of item patterns") << QStringLiteral("opc1.Server1.OpcNbrItemPatterns") << QVariant(3)
                                                 << empty(3);
        QTest::newRow("reconnect delay of 0") << QStringLiteral("opc1.Server1.OpcReconnectDelay") << QVariant(0)
                                              << empty(0);
        QTest::newRow("switch over the number of connections")
            << QStringLiteral("opc1.System.OpcNbrConnections") << QVariant(2) << QVariant(true);
        QTest::newRow("switch over the message loop cycle")
            << QStringLiteral("opc1.System.MessageLoopCycle") << QVariant(250) << QVariant(true);
        QTest::newRow("switch off over the number of item patterns")
            << QStringLiteral("opc1.Server1.OpcNbrItemPatterns") << QVariant(3) << QVariant(false);
        QTest::newRow("switch over the reconnect delay of 0")
            << QStringLiteral("opc1.Server1.OpcReconnectDelay") << QVariant(0) << QVariant(true);
    }
    void emptyRequestKeepsTheSettingInForce()
    {
        QFETCH(QString, name);
        QFETCH(QVariant, inForce);
        QFETCH(QVariant, request);
        const QString delay = QStringLiteral("opc1.Server1.OpcReconnectDelay");
        const QString marker = name == delay ? QStringLiteral("opc1.Server1.OpcHostName") : delay;
        const QVariant markerValue = name == delay ? QVariant(QStringLiteral("localhost")) : QVariant(12345);
        PlatformHarness h;
        const auto showsValueInForce = [&] {
            bool ok = false;
            h.waitForValue(name, [&](const TarnVArray& v, int) {
                return !v.value(0).isNull() && v.value(0) == inForce && v.value(0).userType() == inForce.userType();
            }, 30000, &ok);
            return ok;
        };
        const QString db = h.tempPath() + QStringLiteral("/opc1.db");
        PLUGINID id = h.registerPlugin(new OpcDAClient, "opc1", db);
        QVERIFY(h.waitForPublication(name, 30000));
        QVERIFY(h.requestUpdate(name, {inForce}, 0));
        QVERIFY(showsValueInForce());
        // Read at the start: in force from the next one.
        h.unload(id);
        id = h.registerPlugin(new OpcDAClient, "opc1", db);
        QVERIFY(h.waitForPublication(marker, 30000));
        QVERIFY(h.requestUpdate(name, {request}, 0));
        // Requests are handled in turn: once the marker is in, the empty one was decided.
        QVERIFY(h.requestUpdate(marker, {markerValue}, 0));
        QVERIFY(waitForSetting(h, marker, markerValue));
        QVERIFY2(showsValueInForce(), "the value in force is not shown");
        h.unload(id);
        auto* client = new OpcDAClient;
        h.registerPlugin(client, "opc1", db);
        QVERIFY(h.waitForPublication(marker, 30000));
        QVERIFY2(showsValueInForce(), "the value in force is not shown after a restart");
        runIn(client, [&] {
            TOpcConnection* c = client->connections().value(1);
            if (name.endsWith(QLatin1String(".OpcPatternMatching")))
                QCOMPARE(c->patternMatches(), false);
            else if (name.endsWith(QLatin1String(".OpcEnableConnection")))
                QCOMPARE(c->isConnected(), false);
            else if (name.endsWith(QLatin1String(".OpcNbrConnections")))
                QCOMPARE(client->connections().size(), 2);
            else if (name.endsWith(QLatin1String(".MessageLoopCycle")))
                QCOMPARE(client->messageLoopCycle(), 250);
        });
        if (name == delay) {
            // The first tick takes the stored delay.
            QTRY_VERIFY_WITH_TIMEOUT([&] {
                int d = -1;
                runIn(client, [&] { d = client->connections().value(1)->reconnectDelay(); });
                return d == 0;
            }(), 30000);
        }
    }

    // The heart beat moves only while the server's clock does; the state is read every second.
    void heartBeatFollowsTheServerClock()
    {
        PlatformHarness h;
        auto* client = new OpcDAClient;
        h.registerPlugin(client, "opc1");
        QVERIFY(h.waitForPublication("opc1.Server1.OpcServerHeartBeat"));
        opcda::SimRegistry::instance().setAutoTick(false);
        int beats = -1;
        auto trigger = [&] {
            runIn(client, [&] {
                TOpcServer* server = client->connections().value(1)->opcServer();
                QVERIFY(server);
                server->ServerStateTriggered();
                beats = server->heartBeat();
            });
            return beats;
        };
        const int before = trigger();
        opcda::SimRegistry::instance().tick();
        QCOMPARE(trigger(), before + 1);
        QCOMPARE(trigger(), before + 1); // no tick: same server time
        opcda::SimFaults f;
        f.clockStopped = true;
        opcda::SimRegistry::instance().setFaults(Sim, f);
        opcda::SimRegistry::instance().tick();
        QCOMPARE(trigger(), before + 1);
        // The state is still rewritten: its current time text stays, the state reads running.
        bool ok = false;
        const TarnVArray state = h.waitForValue("opc1.Server1.OpcServerState",
                                                [](const TarnVArray& v, int) { return v.size() == 10; }, 30000, &ok);
        QVERIFY(ok);
        QCOMPARE(state.value(3).toString(), QStringLiteral("1"));
        QCOMPARE(state.value(5).toString(), QStringLiteral("4294967295"));
        opcda::SimRegistry::instance().setFaults(Sim, opcda::SimFaults());
        opcda::SimRegistry::instance().tick();
        QCOMPARE(trigger(), before + 2);
    }

    // A server whose status was never read has shown no clock: no beat, and no state texts.
    void heartBeatStandsWhileTheStatusCannotBeRead()
    {
        opcda::SimFaults f;
        f.statusFails = true;
        opcda::SimRegistry::instance().setFaults(Sim, f);
        PlatformHarness h;
        auto* client = new OpcDAClient;
        h.registerPlugin(client, "opc1");
        QVERIFY(h.waitForPublication("opc1.Server1.OpcServerHeartBeat"));
        runIn(client, [&] {
            TOpcServer* server = client->connections().value(1)->opcServer();
            QVERIFY(server);
            QCOMPARE(server->ReadServerStatus(true), 2);
            server->ServerStateTriggered();
            server->ServerStateTriggered();
            QCOMPARE(server->heartBeat(), 0);
        });
        QCOMPARE(h.waitForValue("opc1.Server1.OpcServerHeartBeat", [](const TarnVArray&, int) { return true; }),
                 TarnVArray{0});
        QCOMPARE(h.waitForValue("opc1.Server1.OpcServerState", [](const TarnVArray&, int) { return true; }),
                 filledArray(10, QString()));
        // Once it can be read, the clock beats.
        opcda::SimRegistry::instance().setFaults(Sim, opcda::SimFaults());
        runIn(client, [&] {
            TOpcServer* server = client->connections().value(1)->opcServer();
            server->ServerStateTriggered();
            QCOMPARE(server->heartBeat(), 1);
        });
    }

    // The server's list, the choice, its state, the heart beat and the items browsed and selected are
    // what the client found at the server: written by anyone else they would stand for the server's own (a beat that moves while
    // the server's clock stands, another server shown chosen) until the client writes them again.
    void whatTheServerStatesRefusesRequests_data()
    {
        QTest::addColumn<QString>("suffix");
        QTest::addColumn<QVariant>("written");
        QTest::newRow("heart beat counted by another") << ".OpcServerHeartBeat" << QVariant(99);
        QTest::newRow("heart beat as a text") << ".OpcServerHeartBeat" << QVariant("99");
        QTest::newRow("heart beat emptied") << ".OpcServerHeartBeat" << QVariant(QVariant::Int);
        QTest::newRow("another server shown chosen") << ".OpcServerSelected" << QVariant("Other.OPC.1");
        QTest::newRow("choice emptied") << ".OpcServerSelected" << QVariant(QString());
        QTest::newRow("server list rewritten") << ".OpcServerList" << QVariant("Other.OPC.1");
        QTest::newRow("state start time rewritten") << ".OpcServerState" << QVariant("2001-01-01T00:00:00");
        QTest::newRow("items browsed rewritten") << ".OpcItemsBrowsed" << QVariant("Other.Item");
        QTest::newRow("items selected rewritten") << ".OpcItemsSelected" << QVariant("Other.Item");
    }
    void whatTheServerStatesRefusesRequests()
    {
        QFETCH(QString, suffix);
        QFETCH(QVariant, written);
        const QString name = QStringLiteral("opc1.Server1") + suffix;
        PlatformHarness h;
        auto* client = new OpcDAClient;
        h.registerPlugin(client, "opc1");
        QVERIFY(h.waitForPublication("opc1.Server1.OpcServerHeartBeat"));
        QVERIFY(h.waitForPublication("opc1.Server1.OpcItemsSelected"));
        // The server's clock stands: nothing of the client's own changes what it shows meanwhile.
        opcda::SimRegistry::instance().setAutoTick(false);
        runIn(client, [&] {
            TOpcServer* server = client->connections().value(1)->opcServer();
            QVERIFY(server);
            server->ServerStateTriggered();
        });
        bool ok = false;
        const TarnVArray before =
            h.waitForValue(name, [](const TarnVArray& v, int) { return !v.isEmpty(); }, 30000, &ok);
        QVERIFY(ok);
        QVERIFY(h.requestUpdate(name, {written}, 0));
        // The request is queued to the client's thread ahead of this: it has been decided.
        runIn(client, [] {});
        const TarnVArray after = h.waitForValue(name, [](const TarnVArray&, int) { return true; }, 30000, &ok);
        QVERIFY(ok);
        QCOMPARE(after.size(), before.size());
        // Qt 5 calls an empty text or number equal to "" or 0.
        QCOMPARE(after.at(0).isNull(), before.at(0).isNull());
        QCOMPARE(after, before);
    }

    // An installer may link what the client found at the server to another plug-in's publication:
    // the client's own values go on to that source, but what the source publishes is not copied
    // back in, where it would stand for the server's own.
    void whatTheServerStatesLinkedToASource_data()
    {
        QTest::addColumn<QString>("alias");
        QTest::addColumn<int>("type");
        QTest::addColumn<QVariant>("fromSource");
        QTest::addColumn<bool>("moves"); // the client updates it while connected
        QTest::newRow("heart beat") << ".OpcServerHeartBeat" << int(QVariant::Int) << QVariant(-7) << true;
        QTest::newRow("items selected") << ".OpcItemsSelected" << int(QVariant::String)
                                        << QVariant("Other.Item") << false;
    }
    void whatTheServerStatesLinkedToASource()
    {
        QFETCH(QString, alias);
        QFETCH(int, type);
        QFETCH(QVariant, fromSource);
        QFETCH(bool, moves);
        PlatformHarness h;
        const QString db = h.tempPath() + QStringLiteral("/opc1.db");
        const QString name = QStringLiteral("opc1.Server1") + alias;
        PLUGINID id = h.registerPlugin(new OpcDAClient, "opc1", db);
        QVERIFY(h.waitForPublication(name, 30000));
        h.unload(id);
        QVERIFY(linkRow(db, alias, QStringLiteral("machine.Value")));
        PLUGINID machineId = -1;
        auto* machine = startLinkSource(h, QStringLiteral("machine"), type, fromSource, &machineId);
        auto* client = new OpcDAClient;
        h.registerPlugin(client, "opc1", db);
        bool ok = false;
        const TarnVArray own = h.waitForValue(
            name, [&](const TarnVArray& v, int) { return !v.isEmpty() && v.at(0) != fromSource; }, 30000, &ok);
        QVERIFY(ok);
        if (moves) {
            // The beat goes on to the source, which shows the link joined.
            QTRY_VERIFY_WITH_TIMEOUT(!machine->requests().isEmpty(), 30000);
            opcda::SimRegistry::instance().setAutoTick(false);
        }
        machine->publishValues(QStringLiteral(".Value"), {fromSource});
        // The source's update is queued to the client's thread ahead of this: it has been decided.
        runIn(machine, [] {});
        runIn(client, [] {});
        const TarnVArray after = h.waitForValue(name, [](const TarnVArray&, int) { return true; }, 30000, &ok);
        QVERIFY(ok);
        QVERIFY2(after.value(0) != fromSource, qPrintable(after.value(0).toString()));
        if (!moves)
            QCOMPARE(after, own);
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
            30000);
        QVariant first;
        bool ok = false;
        h.waitForValue("Random.Int4", [&](const TarnVArray& v, int) {
            if (!first.isValid()) {
                first = v.value(0);
                return false;
            }
            return v.value(0) != first;
        }, 30000, &ok);
        QVERIFY(ok);
    }

    // The group's settings, requested in another type and taken at the next connect: a value that is
    // no whole number of ms, or no switch, is refused; the group keeps the default and shows it.
    void groupSettingsTakenInTheirType_data()
    {
        QTest::addColumn<QString>("setting");
        QTest::addColumn<QVariant>("requested");
        QTest::addColumn<QVariant>("inForce");
        const QString rate = QStringLiteral(".OpcRefreshRate");
        const QString asynch = QStringLiteral(".OpcEnableAsynch");
        const QString ignore = QStringLiteral(".OpcIgnoreRefresh");
        // Read as 0, the rate asked the server for its fastest and refreshed without a pause.
        QTest::newRow("rate text") << rate << QVariant("soon") << QVariant(1000u);
        QTest::newRow("rate fraction") << rate << QVariant(2.7) << QVariant(1000u);
        QTest::newRow("rate negative") << rate << QVariant(-5) << QVariant(1000u);
        QTest::newRow("rate not a number") << rate << QVariant(qQNaN()) << QVariant(1000u);
        QTest::newRow("rate beyond its type") << rate << QVariant(qlonglong(1) << 32) << QVariant(1000u);
        QTest::newRow("rate as a whole-number text") << rate << QVariant("250") << QVariant(250u);
        QTest::newRow("rate as a real") << rate << QVariant(300.0) << QVariant(300u);
        // Qt reads a switch as 1: the server's fastest rate but one.
        QTest::newRow("rate as a switch") << rate << QVariant(true) << QVariant(1000u);
        QTest::newRow("asynchronous off as a text") << asynch << QVariant("off") << QVariant(true);
        QTest::newRow("asynchronous not a number") << asynch << QVariant(qQNaN()) << QVariant(true);
        QTest::newRow("asynchronous false") << asynch << QVariant("false") << QVariant(false);
        QTest::newRow("asynchronous 0") << asynch << QVariant(0) << QVariant(false);
        QTest::newRow("ignore refresh yes") << ignore << QVariant("yes") << QVariant(false);
        QTest::newRow("ignore refresh 1") << ignore << QVariant(1) << QVariant(true);
    }
    void groupSettingsTakenInTheirType()
    {
        QFETCH(QString, setting);
        QFETCH(QVariant, requested);
        QFETCH(QVariant, inForce);
        const QString name = QStringLiteral("opc1.Server1") + setting;
        PlatformHarness h;
        auto* client = new OpcDAClient;
        h.registerPlugin(client, "opc1");
        QVERIFY(h.waitForPublication("Random.Int4"));
        QVERIFY(h.requestUpdate(name, {requested}, 0));
        // Requests are handled in turn: the change was taken or refused before the reconnect.
        QVERIFY(reconnectWith(h, {}));
        QVERIFY(h.waitForPublication("Random.Int4"));
        // The value in force is what the publication shows, in its own type.
        QVERIFY2(showsInForce(h, name, inForce), qPrintable(setting));
        groupWorksWith(client, setting, inForce);
    }

    // The group's settings found stored in another type (by hand, or by an older program) are taken
    // as a requested change is: "yes" switched the read-back after a write off, and a text rate
    // asked the server for its fastest. A refused value leaves the default in force, shown in its type.
    void groupSettingsStoredInAnotherType_data()
    {
        QTest::addColumn<QString>("setting");
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<QVariant>("inForce");
        QTest::addColumn<bool>("refused");
        const QString rate = QStringLiteral(".OpcRefreshRate");
        const QString asynch = QStringLiteral(".OpcEnableAsynch");
        const QString ignore = QStringLiteral(".OpcIgnoreRefresh");
        QTest::newRow("rate text") << rate << QVariant("soon") << QVariant(1000u) << true;
        QTest::newRow("rate whole-number text") << rate << QVariant("250") << QVariant(250u) << false;
        QTest::newRow("asynchronous off") << asynch << QVariant("off") << QVariant(true) << true;
        QTest::newRow("asynchronous false") << asynch << QVariant("false") << QVariant(false) << false;
        QTest::newRow("ignore refresh yes") << ignore << QVariant("yes") << QVariant(false) << true;
        QTest::newRow("ignore refresh 1") << ignore << QVariant("1") << QVariant(true) << false;
        QTest::newRow("rate text beyond double") << rate << QVariant("1e400") << QVariant(1000u) << true;
        QTest::newRow("rate switch, stored as bool") << rate << QVariant(true) << QVariant(1000u) << true;
        // A NULL row holds no value, whatever type the store recorded for it: no rate of 0 (the
        // server's fastest), no switch turned off.
        QTest::newRow("rate NULL") << rate << QVariant() << QVariant(1000u) << true;
        QTest::newRow("rate NULL, stored as uint") << rate << QVariant() << QVariant(1000u) << true;
        QTest::newRow("asynchronous NULL") << asynch << QVariant() << QVariant(true) << true;
        QTest::newRow("asynchronous NULL, stored as bool") << asynch << QVariant() << QVariant(true) << true;
    }
    void groupSettingsStoredInAnotherType()
    {
        QFETCH(QString, setting);
        QFETCH(QVariant, stored);
        QFETCH(QVariant, inForce);
        QFETCH(bool, refused);
        const QString name = QStringLiteral("opc1.Server1") + setting;
        PlatformHarness h;
        const QString db = h.tempPath() + QStringLiteral("/opc1.db");
        const PLUGINID id = h.registerPlugin(new OpcDAClient, "opc1", db);
        QVERIFY(h.waitForPublication(name, 30000));
        h.unload(id);
        const QString tag = QString::fromLatin1(QTest::currentDataTag());
        const QString typeName = tag.contains(QLatin1String("stored as "))
                                     ? tag.mid(tag.indexOf(QLatin1String("stored as ")) + 10)
                                     : QStringLiteral("QString");
        QVERIFY(storeSetting(db, setting, {stored}, typeName));
        auto* client = new OpcDAClient;
        h.registerPlugin(client, "opc1", db);
        QVERIFY(h.waitForPublication("Random.Int4", 30000));
        if (refused) {
            QVERIFY2(showsInForce(h, name, inForce), "the refused value stands in the publication");
        }
        groupWorksWith(client, setting, inForce);
    }

    // A rate the server grants beyond what a timer counts in milliseconds (an unsigned setting at
    // its largest) still refreshes, at the longest interval a timer holds, instead of never. A rate
    // of 0 (the server's fastest, granted as asked) reads every item from the device with a pause
    // between the reads, not in a loop that leaves the plug-in thread no time for anything else.
    void refreshTimerAtTheLargestRates_data()
    {
        QTest::addColumn<uint>("rate");
        QTest::addColumn<int>("interval");
        QTest::newRow("largest int") << uint(INT_MAX) << INT_MAX;
        QTest::newRow("just beyond int") << uint(INT_MAX) + 1u << INT_MAX;
        QTest::newRow("largest unsigned") << UINT_MAX << INT_MAX;
        QTest::newRow("zero") << 0u << 10;
        QTest::newRow("one") << 1u << 10;
        QTest::newRow("shortest refresh") << 10u << 10;
        QTest::newRow("just above the shortest") << 11u << 11;
    }
    void refreshTimerAtTheLargestRates()
    {
        QFETCH(uint, rate);
        QFETCH(int, interval);
        PlatformHarness h;
        auto* client = new OpcDAClient;
        h.registerPlugin(client, "opc1");
        QVERIFY(h.waitForPublication("opc1.Server1.OpcRefreshRate"));
        QVERIFY(reconnectWith(h, {{QStringLiteral("opc1.Server1.OpcEnableAsynch"), false},
                                  {QStringLiteral("opc1.Server1.OpcRefreshRate"), rate}}));
        int inUse = -2;
        QTRY_VERIFY_WITH_TIMEOUT(
            [&] {
                runIn(client, [&] {
                    TOpcConnection* c = client->connections().value(1);
                    inUse = c->isConnected() && c->opcGroup()->usesRefreshTimer()
                        ? c->opcGroup()->refreshInterval() : -2;
                });
                return inUse != -2;
            }(),
            30000);
        QCOMPARE(inUse, interval);
        // The rate the server granted is the one shown, whatever pause the timer keeps.
        QVERIFY(waitForSetting(h, QStringLiteral("opc1.Server1.OpcRefreshRate"), QVariant(rate)));
    }

    // A text setting (host, server pattern, item patterns, name prefix) holds texts: a number is
    // taken as its text, in the run and at the next start alike; a switch or a number that is none
    // leaves the text in force.
    void textSettingsHoldTexts_data()
    {
        QTest::addColumn<QString>("setting");
        QTest::addColumn<QVariant>("requested");
        QTest::addColumn<QString>("inForce");
        QTest::newRow("number as host") << ".OpcHostName" << QVariant(5) << "5";
        QTest::newRow("fraction as server pattern") << ".OpcServerPattern" << QVariant(2.5) << "2.5";
        QTest::newRow("number as item pattern") << ".OpcItemPatterns" << QVariant(7) << "7";
        QTest::newRow("empty number as name prefix") << ".OpcItemNamePrefix" << QVariant(QVariant::Int) << "";
        QTest::newRow("switch as host") << ".OpcHostName" << QVariant(true) << "localhost";
        QTest::newRow("switch as item pattern") << ".OpcItemPatterns" << QVariant(false) << "Random*";
        QTest::newRow("NaN as server pattern") << ".OpcServerPattern" << QVariant(qQNaN()) << "Matrikon.OPC.Sim*";
        QTest::newRow("infinity as name prefix") << ".OpcItemNamePrefix" << QVariant(-qInf()) << "";
    }
    void textSettingsHoldTexts()
    {
        QFETCH(QString, setting);
        QFETCH(QVariant, requested);
        QFETCH(QString, inForce);
        const QString name = QStringLiteral("opc1.Server1") + setting;
        const QString marker = QStringLiteral("opc1.Server1.OpcReconnectDelay");
        PlatformHarness h;
        const QString db = h.tempPath() + QStringLiteral("/opc1.db");
        const auto held = [&] {
            bool ok = false;
            const QVariant v = h.waitForValue(name, [](const TarnVArray&, int) { return true; }, 30000, &ok).value(0);
            return ok ? v : QVariant();
        };
        const PLUGINID first = h.registerPlugin(new OpcDAClient, "opc1", db);
        QVERIFY(h.waitForPublication(name));
        QVERIFY(h.waitForPublication(marker));
        h.requestUpdate(name, {requested}, 0);
        // Requests are taken in order: once the later one shows, the first has been dealt with.
        QVERIFY(h.requestUpdate(marker, {12345}, 0));
        QVERIFY(waitForSetting(h, marker, 12345));
        QVariant shown = held();
        QCOMPARE(shown.userType(), int(QMetaType::QString));
        QCOMPARE(shown.toString(), inForce);
        h.unload(first);
        h.registerPlugin(new OpcDAClient, "opc1", db);
        QVERIFY(h.waitForPublication(name));
        shown = held();
        QCOMPARE(shown.userType(), int(QMetaType::QString));
        QCOMPARE(shown.toString(), inForce);
    }

    // A wildcard item with pattern matching off: each member is read into its own column from the
    // start, also when its value never changes, and a write gives each member the value of its own
    // column, never the others' columns.
    void wildcardMembersKeepTheirColumns_data()
    {
        QTest::addColumn<bool>("asynchronous");
        QTest::newRow("asynchronous") << true;
        QTest::newRow("synchronous") << false;
    }
    void wildcardMembersKeepTheirColumns()
    {
        QFETCH(bool, asynchronous);
        const QStringList tanks{"Tank.Level1", "Tank.Level2", "Tank.Level3"};
        addWritableTags(tanks);
        PlatformHarness h;
        const QString db = h.tempPath() + QStringLiteral("/opc1.db");
        storeSelection(h, db, QStringLiteral("Tank.Level*"),
                       {{QStringLiteral("opc1.Server1.OpcEnableAsynch"), asynchronous}});
        if (QTest::currentTestFailed())
            return;
        auto* client = new OpcDAClient;
        h.registerPlugin(client, "opc1", db);
        QVERIFY(h.waitForPublication("Tank.Level"));
        const auto held = [&] {
            TarnVArray values;
            if (TOpcPublication* p = selectedPublication(client, QStringLiteral("Tank.Level*")))
                runIn(client, [&] { p->RequestData(values, 0, p->getCount()); });
            return values;
        };
        bool ok = false;
        h.waitForValue("Tank.Level", [](const TarnVArray& v, int) { return v.size() == 3; }, 30000, &ok);
        QVERIFY(ok);
        QCOMPARE(held(), (TarnVArray{1.0, 2.0, 3.0}));
        const auto serverHolds = [&](const TarnVArray& expected) {
            for (int i = 0; i < tanks.size(); ++i) {
                opcda::SimItem item;
                if (!opcda::SimRegistry::instance().item(Sim, tanks.at(i), item) || item.values != TarnVArray{expected.at(i)})
                    return false;
            }
            return true;
        };
        QVERIFY(h.requestUpdate("Tank.Level", {10.0, 20.0, 30.0}, 0));
        QTRY_VERIFY_WITH_TIMEOUT(serverHolds({10.0, 20.0, 30.0}), 30000);
        QTRY_COMPARE_WITH_TIMEOUT(held(), (TarnVArray{10.0, 20.0, 30.0}), 30000);
        QVERIFY(h.requestUpdate("Tank.Level", {25.0}, 1));
        QTRY_VERIFY_WITH_TIMEOUT(serverHolds({10.0, 25.0, 30.0}), 30000);
        // The server's report of the earlier write may still come in before the one of this write.
        QTRY_COMPARE_WITH_TIMEOUT(held(), (TarnVArray{10.0, 25.0, 30.0}), 30000);
    }

    // A wildcard item counts more columns than the server has members for it (one of its tags
    // went since the count was set): the members' columns are still written, and a column that
    // no member feeds takes no write, which no tag would receive.
    void wildcardWithFewerMembersThanItsCount()
    {
        const QStringList tanks{"Tank.Level1", "Tank.Level2"};
        addWritableTags(tanks);
        PlatformHarness h;
        const QString db = h.tempPath() + QStringLiteral("/opc1.db");
        storeSelection(h, db, QStringLiteral("Tank.Level*:3"));
        if (QTest::currentTestFailed())
            return;
        auto* client = new OpcDAClient;
        h.registerPlugin(client, "opc1", db);
        bool ok = false;
        h.waitForValue("Tank.Level", [](const TarnVArray& v, int) {
            return v.size() == 3 && v.at(0) == QVariant(1.0) && v.at(1) == QVariant(2.0);
        }, 30000, &ok);
        QVERIFY(ok);
        TOpcPublication* p = selectedPublication(client, QStringLiteral("Tank.Level*:3"));
        QVERIFY(p);
        runIn(client, [&] {
            TarnVArray values{10.0};
            p->UserRequestAutoUpdate(values, 0, QVariant("test"));
            TarnVArray outside{30.0};
            p->UserRequestAutoUpdate(outside, 2, QVariant("test"));
        });
        QTRY_VERIFY_WITH_TIMEOUT(opcda::SimRegistry::instance().itemWrites(Sim, tanks.at(0)) == 1, 30000);
        opcda::SimItem item;
        QVERIFY(opcda::SimRegistry::instance().item(Sim, tanks.at(0), item));
        QCOMPARE(item.values, TarnVArray{10.0});
        TarnVArray held;
        runIn(client, [&] { p->RequestData(held, 0, p->getCount()); });
        QCOMPARE(held.size(), 3);
        QCOMPARE(held.at(0), QVariant(10.0));
        QVERIFY(held.at(2).isNull());
    }

    // Two connections serve an item of the same name; the server's item grows to an array: each
    // publication takes the new shape, and the name stays with the one that held it.
    void itemNameTakenKeptWhenTheItemGrows()
    {
        PlatformHarness h;
        const QString db = h.tempPath() + QStringLiteral("/opc1.db");
        {
            const PLUGINID first = h.registerPlugin(new OpcDAClient, "opc1", db);
            QVERIFY(h.waitForPublication("opc1.System.OpcNbrConnections"));
            QVERIFY(h.requestUpdate("opc1.System.OpcNbrConnections", {2}, 0));
            QVERIFY(waitForSetting(h, "opc1.System.OpcNbrConnections", 2));
            h.unload(first);
        }
        auto* client = new OpcDAClient;
        h.registerPlugin(client, "opc1", db);
        QVERIFY(h.waitForPublication("Random.Int4"));
        QVERIFY(h.waitForPublication("opc1.Server2.OpcEnableConnection"));
        const auto publications = [&] {
            QList<TOpcPublication*> ps;
            runIn(client, [&] {
                for (int k : {1, 2}) {
                    TOpcConnection* c = client->connections().value(k);
                    TOpcItemMaps* maps = c ? c->itemMaps() : nullptr;
                    ps << (maps ? maps->selected().value(QStringLiteral("Random.Int4")) : nullptr);
                }
            });
            return ps;
        };
        QTRY_VERIFY_WITH_TIMEOUT(!publications().contains(nullptr), 30000);
        TARNID holder = -1;
        runIn(client, [&] { holder = client->entryIdOf(QStringLiteral("Random.Int4")); });
        QCOMPARE(holder, publications().at(0)->getTARNID());
        opcda::SimItem item;
        QVERIFY(opcda::SimRegistry::instance().item(Sim, "Random.Int4", item));
        item.changing = false;
        item.array = true;
        item.values = TarnVArray{7, 8, 9};
        item.written = true;
        opcda::SimRegistry::instance().addItem(Sim, item);
        QTRY_VERIFY_WITH_TIMEOUT(
            [&] {
                bool grown = true;
                runIn(client, [&] {
                    for (TOpcPublication* p : publications())
                        grown = grown && p && p->getCount() == 3;
                });
                return grown;
            }(),
            30000);
        runIn(client, [&] {
            const QList<TOpcPublication*> ps = publications();
            QCOMPARE(client->entryIdOf(QStringLiteral("Random.Int4")), ps.at(0)->getTARNID());
        });
        bool ok = false;
        h.waitForValue("Random.Int4", [](const TarnVArray& v, int) { return v == TarnVArray{7, 8, 9}; }, 30000, &ok);
        QVERIFY(ok);
    }
};

QTEST_MAIN(TestOpcDaClient)
#include "tst_opcdaclient.moc"
