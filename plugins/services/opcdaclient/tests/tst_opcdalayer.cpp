// The OPC DA client layer against the simulated servers: hosts, status, browse, groups, reads,
// writes and the call-backs that only arrive when the thread pumps its messages.

#include "conversions/conversions.h"
#include "opcdalayer.h"

#include <QtTest>

using namespace opcda;

namespace {

const QString Sim = QStringLiteral("Matrikon.OPC.Simulation.1");

ATL::CStringW w(const QString& s)
{
    return tarl::Conversions::QString2CString(s);
}

// One object serves as both sinks, so a test can pass the same pointer to EnableCallbacks and to
// the asynchronous calls, then compare the two counters separately.
struct Recorder : IAsyncDataCallback, ITransactionComplete {
    int changes = 0;
    int completions = 0;
    // Keyed by item id, so a later change of the same item overwrites the earlier value; only the
    // newest one can be checked.
    QHash<QString, TarnVArray> last;
    void DataChanged(COPCGroup&, QHash<COPCItem*, OPCItemData*>& values) override
    {
        // Counts call-backs, not items: one call that carries three items adds 1 here and up to
        // three entries to last.
        ++changes;
        for (auto it = values.begin(); it != values.end(); ++it) {
            TarnVArray v;
            int lower = 0;
            tarl::Conversions::Variant2TarnVArray(&it.value()->vDataValue, v, lower);
            last.insert(tarl::Conversions::CString2QString(it.key()->itemId()), v);
        }
    }
    void TransactionCompleted(COPCTransaction&) override { ++completions; }
};

// Finds the simulated server through the host's list and connects by class id. The result is null
// when the id is not listed or the connection is refused, so callers test it before use. The host
// is destroyed on return, so the server has to work without it.
std::unique_ptr<COPCServer> connectSim()
{
    std::unique_ptr<COPCHost> host(MakeOpcHost(w("localhost")));
    QStringList ids, classes;
    host->ListServers(QLatin1String(CATID_OPCDAServer20), ids, classes);
    // ids and classes run in parallel, so the position of the id also selects its class; indexOf
    // gives -1 for a missing id, which the next line turns into null before classes is indexed.
    const int i = ids.indexOf(Sim);
    return std::unique_ptr<COPCServer>(i < 0 ? nullptr : host->ConnectServer(classes[i], Sim));
}

} // namespace

// The tests share one piece of state, the SimRegistry singleton: they set faults in it, advance it
// with tick() and read its write counts. Each test builds its own server and groups, declaring the
// server first so that the groups are destroyed before it.
class TestOpcDaLayer : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        // Qt Test runs init before every test function and every data row. Several tests end with
        // faults still set, so the next one depends on this reset.
        SimRegistry::instance().reset();
        // With automatic ticks off, time moves only where a test calls tick(), which lets the
        // tests compare exact message and change counts.
        SimRegistry::instance().setAutoTick(false);
    }

    void makeHost_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("remote");
        QTest::newRow("empty") << "" << false;
        QTest::newRow("loopback name") << "localhost" << false;
        QTest::newRow("loopback address") << "127.0.0.1" << false;
        // The comparison with the local names is case-sensitive, so this spelling counts as remote
        // although it names the same machine.
        QTest::newRow("other capitals") << "LocalHost" << true;
        QTest::newRow("other host") << "plant-opc" << true;
    }
    void makeHost()
    {
        QFETCH(QString, name);
        QFETCH(bool, remote);
        std::unique_ptr<COPCHost> host(MakeOpcHost(w(name)));
        QCOMPARE(host->isRemote(), remote);
        QStringList ids, classes;
        QVERIFY(host->ListServers(QLatin1String(CATID_OPCDAServer20), ids, classes));
        QCOMPARE(ids, QStringList{Sim});
        QCOMPARE(classes.size(), 1);
        // The second way to connect: the program id alone, without the class id from the list.
        // Rows marked remote must pass here too.
        std::unique_ptr<COPCServer> server(host->ConnectServerByProgId(Sim));
        QVERIFY(server);
    }

    void serverWithoutPropertiesIsRefused()
    {
        SimFaults f;
        f.noItemProperties = true;
        // The fault has to be in place before connecting, since it is the connection itself that
        // must come back null.
        SimRegistry::instance().setFaults(Sim, f);
        QVERIFY(!connectSim());
    }

    void statusClockAndFailure()
    {
        auto server = connectSim();
        QVERIFY(server);
        OPCSERVERSTATUS s1, s2;
        ATL::CStringW vendor;
        QVERIFY(server->QueryStatus(s1, vendor));
        QCOMPARE(s1.dwServerState, 1u);
        // Without this tick both status calls would read the same simulated time and the
        // comparison below would fail.
        SimRegistry::instance().tick();
        QVERIFY(server->QueryStatus(s2, vendor));
        QVERIFY(s2.ftCurrentTime.dwLowDateTime != s1.ftCurrentTime.dwLowDateTime);
        SimFaults f;
        f.clockStopped = true;
        SimRegistry::instance().setFaults(Sim, f);
        SimRegistry::instance().tick();
        // s1 is reused for the newest status: despite the tick just made, its time must equal s2,
        // taken before the clock was stopped.
        QVERIFY(server->QueryStatus(s1, vendor));
        QCOMPARE(s1.ftCurrentTime.dwLowDateTime, s2.ftCurrentTime.dwLowDateTime);
        f.statusFails = true;
        SimRegistry::instance().setFaults(Sim, f);
        QVERIFY(!server->QueryStatus(s1, vendor));
    }

    void browseAndProperties()
    {
        auto server = connectSim();
        QStringList ids;
        QVERIFY(server->BrowseItemIds(ids));
        QVERIFY(ids.contains("Random.Int1"));
        QVERIFY(ids.contains("Random.Real4"));
        quint32 granted = 0;
        std::unique_ptr<COPCGroup> group(server->CreateGroup(w("g"), true, 1000, granted, 0));
        QCOMPARE(granted, 1000u);
        COPCItem* item = group->AddItem(w("Bucket Brigade.ArrayOfReal8"), true);
        QVERIFY(item->hasServerHandle());
        QList<CPropertyDescription> props;
        QVERIFY(item->QueryItemProperties(props));
        std::vector<std::unique_ptr<OPCItemData>> values;
        QVERIFY(item->ReadItemProperties(props, values));
        QCOMPARE(int(values.size()), props.size());
        // Shows that the property was found at all; without the flag, a list lacking it would skip
        // the check inside the loop and still pass.
        bool columns = false;
        for (int i = 0; i < props.size(); ++i)
            if (props[i].id == 21271) {
                columns = true;
                QCOMPARE(values[size_t(i)]->vDataValue.lVal, 4);
            }
        QVERIFY(columns);
        SimFaults f;
        f.browseFails = true;
        // Faults also act on a server that is already connected: the same call succeeded above.
        SimRegistry::instance().setFaults(Sim, f);
        QVERIFY(!server->BrowseItemIds(ids));
    }

    void groupRefusedAndNoAsync()
    {
        auto server = connectSim();
        SimFaults f;
        f.refuseGroup = true;
        SimRegistry::instance().setFaults(Sim, f);
        // Starts at a value other than the requested 200, so finding 1000 afterwards shows that a
        // refused group does not report the requested rate as granted.
        quint32 granted = 1000;
        std::unique_ptr<COPCGroup> refused(server->CreateGroup(w("g"), true, 200, granted, 0));
        // A refusal does not give a null group. The caller gets an object whose items have no
        // server handle, so the handle is what must be checked.
        QVERIFY(refused);
        QCOMPARE(granted, 1000u);
        QVERIFY(!refused->AddItem(w("Random.Int1"), true)->hasServerHandle());
        f.refuseGroup = false;
        f.noAsyncIO2 = true;
        // The server may grant a slower rate than asked: 200 is requested and 500 comes back
        // through granted.
        f.grantedRate = 500;
        SimRegistry::instance().setFaults(Sim, f);
        std::unique_ptr<COPCGroup> group(server->CreateGroup(w("g"), true, 200, granted, 0));
        QCOMPARE(granted, 500u);
        QVERIFY(group->hasSyncIO());
        QVERIFY(!group->hasItemMgt());
        QVERIFY(!group->AddItem(w("Random.Int1"), true)->hasServerHandle());
    }

    void callbacksOnlyWhenPumped()
    {
        auto server = connectSim();
        quint32 granted = 0;
        std::unique_ptr<COPCGroup> group(server->CreateGroup(w("g"), true, 1000, granted, 0));
        group->AddItem(w("Random.Int4"), true);
        Recorder r;
        QVERIFY(group->EnableCallbacks(&r));
        // A second call while call-backs are already on returns false.
        QVERIFY(!group->EnableCallbacks(&r));
        COPCTransaction* refresh = group->RefreshAsync(OPC_DS_DEVICE, &r);
        QVERIFY(refresh);
        SimRegistry::instance().tick();
        QCOMPARE(r.completions, 0);
        QCOMPARE(r.changes, 0);
        // Both messages were queued by the refresh and the tick, and neither counter moved until
        // now; pumping leaves one completion and one change.
        QCOMPARE(pumpComMessages(), 2);
        QCOMPARE(r.completions, 1);
        QVERIFY(refresh->isCompleted());
        QCOMPARE(r.changes, 1);
        QVERIFY(r.last.contains("Random.Int4"));
        delete refresh;
        // After switching off, a queued call-back does nothing.
        SimRegistry::instance().tick();
        // The order matters: the tick comes first so that a call-back is already waiting when they
        // are switched off. The count staying at 1 shows it was dropped.
        QVERIFY(group->DisableCallbacks());
        pumpComMessages();
        QCOMPARE(r.changes, 1);
    }

    void writes()
    {
        auto server = connectSim();
        quint32 granted = 0;
        std::unique_ptr<COPCGroup> group(server->CreateGroup(w("g"), true, 1000, granted, 0));
        COPCItem* item = group->AddItem(w("Bucket Brigade.Int4"), true);
        Recorder r;
        QVERIFY(group->EnableCallbacks(&r));
        VARIANT v;
        VariantInit(&v);
        v.vt = VT_I4;
        v.lVal = 17;
        QVERIFY(item->WriteItem(v));
        OPCItemData data;
        // Reads from the device rather than the cache, so the 17 just written is what comes back.
        QVERIFY(item->ReadItem(data, OPC_DS_DEVICE));
        QCOMPARE(data.vDataValue.lVal, 17);
        QCOMPARE(data.wQuality, quint16(192));
        v.lVal = 18;
        std::unique_ptr<COPCTransaction> t(item->WriteItemAsync(v, &r));
        QVERIFY(t);
        // An accepted write stays open until its call-back is pumped, unlike the refused one
        // further down.
        QVERIFY(!t->isCompleted());
        pumpComMessages();
        QVERIFY(t->isCompleted());
        // Two writes reached the item: 17 synchronously and 18 asynchronously.
        QCOMPARE(SimRegistry::instance().itemWrites(Sim, "Bucket Brigade.Int4"), 2);
        // A negative item error completes at once, before any call-back.
        SimFaults f;
        // The top bit is set, so as a signed HRESULT the value is negative, which marks a failure.
        f.writeItemError = HRESULT(0xC0040006u);
        SimRegistry::instance().setFaults(Sim, f);
        const int before = r.completions;
        std::unique_ptr<COPCTransaction> refused(item->WriteItemAsync(v, &r));
        QVERIFY(refused);
        QVERIFY(refused->isCompleted());
        QCOMPARE(r.completions, before + 1);
        QCOMPARE(refused->results().value(item)->error, HRESULT(0xC0040006u));
        // The synchronous path has no transaction to carry the item's error, so it shows as a
        // false return.
        QVERIFY(!item->WriteItem(v));
    }

    // A server answers a write it refuses for an item in the call itself and sends no call-back for
    // that item: the refusal completes the transaction once, and no later message completes it again.
    void refusedAsynchronousWriteCompletesOnce()
    {
        auto server = connectSim();
        quint32 granted = 0;
        std::unique_ptr<COPCGroup> group(server->CreateGroup(w("g"), true, 1000, granted, 0));
        // This item refuses writes by itself; no fault is set in this test.
        COPCItem* item = group->AddItem(w("Random.Int4"), true);
        QVERIFY(item->hasServerHandle());
        Recorder r;
        QVERIFY(group->EnableCallbacks(&r));
        VARIANT v;
        VariantInit(&v);
        v.vt = VT_I4;
        v.lVal = 5;
        std::unique_ptr<COPCTransaction> t(item->WriteItemAsync(v, &r));
        QVERIFY(t);
        QVERIFY(t->isCompleted());
        QCOMPARE(r.completions, 1);
        QCOMPARE(t->results().value(item)->error, OPC_E_BADRIGHTS);
        pumpComMessages();
        QCOMPARE(r.completions, 1);
        QCOMPARE(SimRegistry::instance().itemWrites(Sim, "Random.Int4"), 0);
    }

    // A vector by reference (the tag with VT_BYREF) holds the address of the caller's descriptor
    // pointer. A copy takes the reference, as COM's own copy does, and reads nothing through it:
    // taken for a descriptor, its type and bounds would come from the bytes after the pointer.
    // Written to an item, it holds no values the layer reads, so nothing is written.
    void vectorByReference()
    {
        SAFEARRAY* callers = SafeArrayCreateVector(VT_R8, 0, 3);
        for (std::int32_t i = 0; i < 3; ++i) {
            double x = 2.5 * i;
            SafeArrayPutElement(callers, &i, &x);
        }
        VARIANT byReference;
        VariantInit(&byReference);
        byReference.vt = VT_BYREF | VT_ARRAY | VT_R8;
        // The variant's members share storage, so parray can carry the address of the pointer
        // callers, one level above the descriptor it normally holds.
        byReference.parray = reinterpret_cast<SAFEARRAY*>(&callers);

        VARIANT copy;
        VariantInit(&copy);
        QCOMPARE(VariantCopy(&copy, &byReference), S_OK);
        QCOMPARE(int(copy.vt), int(VT_BYREF | VT_ARRAY | VT_R8));
        QCOMPARE(static_cast<void*>(copy.parray), static_cast<void*>(&callers));
        // Clearing a by-reference variant frees nothing behind the reference, so callers stays
        // valid for the checks at the end.
        QCOMPARE(VariantClear(&copy), S_OK);

        auto server = connectSim();
        QVERIFY(server);
        quint32 granted = 0;
        std::unique_ptr<COPCGroup> group(server->CreateGroup(w("g"), true, 1000, granted, 0));
        COPCItem* item = group->AddItem(w("Bucket Brigade.Int4"), true);
        QVERIFY(!item->WriteItem(byReference));
        Recorder r;
        // Null here, whereas a write the server refuses still yields a transaction: this value is
        // turned down before one exists.
        QVERIFY(!item->WriteItemAsync(byReference, &r));
        QCOMPARE(SimRegistry::instance().itemWrites(Sim, "Bucket Brigade.Int4"), 0);

        // The caller's vector is its own still, unchanged.
        std::int32_t upper = 0;
        QCOMPARE(SafeArrayGetUBound(callers, 1, &upper), S_OK);
        QCOMPARE(upper, 2);
        double last = 0;
        // upper doubles as the index of the last element: three elements from 0 give 2, and 2.5 *
        // 2 is the expected 5.0.
        QCOMPARE(SafeArrayGetElement(callers, &upper, &last), S_OK);
        QCOMPARE(last, 5.0);
        SafeArrayDestroy(callers);
    }
};

// Supplies a main without a GUI application, so the tests need no display.
QTEST_GUILESS_MAIN(TestOpcDaLayer)
#include "tst_opcdalayer.moc"
