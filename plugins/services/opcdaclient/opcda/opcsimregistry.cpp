/*
 * Simulates OPC servers in memory: their items, clocks, groups and the queue of call-backs to
 * clients. Reads and writes work directly on the item tables, while ticks, refreshes and
 * asynchronous writes post messages that wait for the thread that created the group.
 * pumpMessages() runs them there, outside the mutex. One mutex guards all of this state, and it
 * has to be recursive because methods such as addItem() and writeAsync() call other locking
 * methods while holding it. Configured faults make single calls fail or answer differently.
 */
#include "opcsimregistry.h"

#include "conversions/conversions.h"

#include "time/monotonicclock.h"

#include <QDateTime>

namespace opcda {

namespace {

// Server clocks start at a fixed instant so that tests see the same texts on every run.
constexpr qint64 SimEpochMs = 1767225600000; // 2026-01-01T00:00:00Z
// Both the time a server clock gains per tick and the shortest distance between two automatic
// ticks.
constexpr qint64 TickMs = 1000;

SimItem makeItem(const QString& id, VARTYPE vt, quint32 access, const QVariant& value, bool changing,
                 const QString& description)
{
    SimItem item;
    item.id = id;
    item.vt = vt;
    item.access = access;
    item.values = TarnVArray{value};
    item.changing = changing;
    item.description = description;
    return item;
}

// The unsigned product wraps at 32 bits, and the masks keep the integers from going negative. Tick
// 1 with salt 1 gives r = 0x9E3779B1 ^ 0x9E37 = 0x9E37E786: VT_I1 becomes 6, VT_I2 26502, VT_BOOL
// false and VT_BSTR "text 878".
QVariant nextValue(VARTYPE vt, quint32 tick, int salt)
{
    // A cheap, repeatable walk: every tick gives another value.
    const quint32 r = (tick * 2654435761u) ^ (quint32(salt) * 40503u);
    switch (vt) {
    case VT_I1: return int(qint8(r & 0x7F));
    case VT_I2: return int(qint16(r & 0x7FFF));
    case VT_I4: return int(r & 0x7FFFFFFF);
    case VT_R4: return double(float((r % 100000) / 100.0));
    case VT_R8: return (r % 1000000) / 1000.0;
    case VT_BOOL: return bool(r & 1);
    case VT_BSTR: return QStringLiteral("text %1").arg(r % 1000);
    default: return int(r & 0xFF);
    }
}

} // namespace

SimRegistry& SimRegistry::instance()
{
    static SimRegistry registry;
    return registry;
}

SimRegistry::SimRegistry()
{
    reset();
}

FILETIME SimRegistry::fileTimeOf(qint64 ms)
{
    return tarl::Conversions::QDateTime2FileTime(QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC));
}

SimRegistry::~SimRegistry()
{
    dropQueue();
}

// Releases the reference that post() took for each message. This happens after unlocking, because
// a release may delete the sink and run its code.
void SimRegistry::dropQueue()
{
    QList<Message> dropped;
    {
        QMutexLocker lock(&mutex);
        dropped.swap(queue);
    }
    for (const Message& m : dropped)
        m.sink->simRelease();
}

// Group handles given out before stop working, since the groups are cleared; the handle counter
// runs on, so they are not given out again. A lastTickMs of -1 makes the next tickIfDue() tick at
// once.
void SimRegistry::reset()
{
    dropQueue();
    QMutexLocker lock(&mutex);
    servers.clear();
    groups.clear();
    tickCount = 0;
    autoTick = true;
    lastTickMs = -1;
    Server s;
    s.progId = QStringLiteral("Matrikon.OPC.Simulation.1");
    s.classId = QStringLiteral("{6A3E1F20-5C41-4B7E-9D2A-7E1C0B0A0001}");
    s.clockMs = SimEpochMs;
    s.startMs = SimEpochMs;
    const quint32 rw = OpcReadable | OpcWritable;
    const QList<SimItem> items = {
        makeItem("Random.Int1", VT_I1, OpcReadable, 1, true, "Random value of 1 byte"),
        makeItem("Random.Int2", VT_I2, OpcReadable, 2, true, "Random value of 2 bytes"),
        makeItem("Random.Int4", VT_I4, OpcReadable, 4, true, "Random value of 4 bytes"),
        makeItem("Random.Real4", VT_R4, OpcReadable, 4.5, true, "Random real of 4 bytes"),
        makeItem("Random.Real8", VT_R8, OpcReadable, 8.25, true, "Random real of 8 bytes"),
        makeItem("Random.Boolean", VT_BOOL, OpcReadable, true, true, "Random switch"),
        makeItem("Random.String", VT_BSTR, OpcReadable, "text", true, "Random text"),
        makeItem("Bucket Brigade.Int4", VT_I4, rw, 0, false, "Keeps what is written"),
        makeItem("Bucket Brigade.Real8", VT_R8, rw, 0.0, false, "Keeps what is written"),
        makeItem("Bucket Brigade.String", VT_BSTR, rw, "", false, "Keeps what is written"),
    };
    for (const SimItem& item : items)
        s.items.insert(item.id, item);
    SimItem array = makeItem("Bucket Brigade.ArrayOfReal8", VT_R8, rw, 0.0, false, "Eight reals");
    array.array = true;
    array.values = TarnVArray{0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0};
    // 4 columns by 2 rows match the eight values above.
    array.extraProperties = {{21271, "Number Of Columns", VT_I4, 4}, {21272, "Number Of Rows", VT_I4, 2}};
    s.items.insert(array.id, array);
    servers.append(s);
}

void SimRegistry::addServer(const QString& progId, const QString& classId)
{
    QMutexLocker lock(&mutex);
    Server s;
    s.progId = progId;
    s.classId = classId;
    s.clockMs = SimEpochMs;
    s.startMs = SimEpochMs;
    servers.append(s);
}

void SimRegistry::removeServer(const QString& progId)
{
    QMutexLocker lock(&mutex);
    // Stepping back after removeAt() keeps the next server from being skipped. Groups of the
    // removed server stay, but reading through them now gives E_FAIL.
    for (int i = 0; i < servers.size(); ++i)
        if (servers[i].progId == progId)
            servers.removeAt(i--);
}

void SimRegistry::addItem(const QString& progId, const SimItem& item)
{
    QMutexLocker lock(&mutex);
    for (Server& s : servers)
        if (s.progId == progId)
            s.items.insert(item.id, item);
}

void SimRegistry::listServers(QStringList& progIds, QStringList& classIds) const
{
    QMutexLocker lock(&mutex);
    for (const Server& s : servers) {
        progIds << s.progId;
        classIds << s.classId;
    }
}

QString SimRegistry::progIdOf(const QString& classId) const
{
    QMutexLocker lock(&mutex);
    for (const Server& s : servers)
        if (s.classId.compare(classId, Qt::CaseInsensitive) == 0)
            return s.progId;
    return QString();
}

bool SimRegistry::hasServer(const QString& progId) const
{
    QMutexLocker lock(&mutex);
    for (const Server& s : servers)
        if (s.progId == progId)
            return true;
    return false;
}

void SimRegistry::setFaults(const QString& progId, const SimFaults& f)
{
    QMutexLocker lock(&mutex);
    for (Server& s : servers)
        if (s.progId == progId)
            s.faults = f;
}

SimFaults SimRegistry::faults(const QString& progId) const
{
    QMutexLocker lock(&mutex);
    for (const Server& s : servers)
        if (s.progId == progId)
            return s.faults;
    return SimFaults();
}

// The caller holds the mutex. The time is the server's clock, not the moment the item changed:
// three ticks after a reset it stands 3000 ms past the start, unless clockStopped holds it.
SimValue SimRegistry::valueOf(const Server& s, const SimItem& item, quintptr client) const
{
    SimValue v;
    v.clientHandle = client;
    v.values = item.values;
    v.vt = item.vt;
    v.array = item.array;
    v.quality = s.faults.badQuality ? OpcQualityBad : OpcQualityGood;
    v.time = fileTimeOf(s.clockMs);
    return v;
}

// Called with the mutex held. The reference taken here keeps the sink alive until pumpMessages()
// or dropQueue() releases it; without a sink the message is dropped.
void SimRegistry::post(Group& g, std::function<void(SimSink*)> call)
{
    if (!g.sink)
        return;
    g.sink->simAddRef();
    queue.append(Message{g.thread, g.sink, std::move(call)});
}

// Changes the values first, then posts one message for each connected group that has something to
// report, and clears the written marks last, so that each group sees a write. A written item is
// thus reported once, while a changing one is reported at each tick.
void SimRegistry::tick()
{
    QMutexLocker lock(&mutex);
    ++tickCount;
    for (Server& s : servers) {
        if (!s.faults.clockStopped)
            s.clockMs += TickMs;
        // The item's position goes into its value, so items of one type differ within a tick.
        int salt = 0;
        for (SimItem& item : s.items) {
            ++salt;
            if (item.changing)
                item.values = TarnVArray{nextValue(item.vt, tickCount, salt)};
        }
    }
    for (Group& g : groups) {
        const Server* s = nullptr;
        for (const Server& candidate : servers)
            if (candidate.progId == g.progId)
                s = &candidate;
        if (!s || !g.sink)
            continue;
        QList<SimValue> changed;
        for (auto it = g.items.cbegin(); it != g.items.cend(); ++it) {
            const auto found = s->items.constFind(it.value().first);
            if (found != s->items.cend() && (found->changing || found->written))
                changed << valueOf(*s, *found, it.value().second);
        }
        // The list is captured by value, so the client gets the values of this tick even if it
        // pumps much later. The 0 says that no transaction asked for them.
        if (!changed.isEmpty())
            post(g, [changed](SimSink* sink) { sink->simDataChange(0, changed); });
    }
    for (Server& s : servers)
        for (SimItem& item : s.items)
            item.written = false;
}

void SimRegistry::tickIfDue()
{
    {
        QMutexLocker lock(&mutex);
        if (!autoTick)
            return;
        const qint64 now = tarl::MonotonicClock::system()->nowMs();
        if (lastTickMs >= 0 && now - lastTickMs < TickMs)
            return;
        // Stored before unlocking, so a second thread does not tick for the same second. Missed
        // ticks are not made up: after a tick at 5000, a call at 5900 does nothing and one at
        // 10000 ticks once.
        lastTickMs = now;
    }
    tick();
}

void SimRegistry::setAutoTick(bool on)
{
    QMutexLocker lock(&mutex);
    autoTick = on;
}

int SimRegistry::pumpMessages()
{
    QList<Message> mine;
    {
        QMutexLocker lock(&mutex);
        QThread* self = QThread::currentThread();
        for (int i = 0; i < queue.size(); ++i) {
            if (queue[i].thread == self)
                mine << queue.takeAt(i--);
        }
    }
    // Runs unlocked, because item calls take ComItemLock and then this mutex; a handler calling an
    // item with the mutex held would take them in reverse and could block another thread. Messages
    // posted by these handlers wait for the next pump.
    for (const Message& m : mine) {
        m.call(m.sink);
        m.sink->simRelease();
    }
    return mine.size();
}

int SimRegistry::pendingMessages() const
{
    QMutexLocker lock(&mutex);
    return queue.size();
}

bool SimRegistry::status(const QString& progId, SimStatus& st) const
{
    QMutexLocker lock(&mutex);
    for (const Server& s : servers) {
        if (s.progId != progId)
            continue;
        if (s.faults.statusFails)
            return false;
        st.startTime = fileTimeOf(s.startMs);
        st.currentTime = fileTimeOf(s.clockMs);
        st.lastUpdateTime = fileTimeOf(s.clockMs);
        st.state = s.faults.notRunning ? 2 : 1;
        st.groupCount = 0;
        for (const Group& g : groups)
            if (g.progId == progId)
                ++st.groupCount;
        st.bandWidth = 0xFFFFFFFFu;
        st.major = 1;
        st.minor = 1;
        st.build = 42;
        st.vendor = QStringLiteral("Tarn simulated OPC server");
        return true;
    }
    return false;
}

bool SimRegistry::browse(const QString& progId, QStringList& ids) const
{
    QMutexLocker lock(&mutex);
    for (const Server& s : servers) {
        if (s.progId != progId)
            continue;
        if (s.faults.browseFails)
            return false;
        ids << s.items.keys();
        return true;
    }
    return false;
}

bool SimRegistry::item(const QString& progId, const QString& id, SimItem& out) const
{
    QMutexLocker lock(&mutex);
    for (const Server& s : servers) {
        if (s.progId == progId && s.items.contains(id)) {
            out = s.items.value(id);
            return true;
        }
    }
    return false;
}

// Sets neither the written mark nor the write count, so an item that is not changing shows the new
// values to reads but causes no data change.
void SimRegistry::setItemValues(const QString& progId, const QString& id, const TarnVArray& values)
{
    QMutexLocker lock(&mutex);
    for (Server& s : servers)
        if (s.progId == progId && s.items.contains(id))
            s.items[id].values = values;
}

// Counts accepted writes only; -1 means an unknown item, 0 one that was not written yet.
int SimRegistry::itemWrites(const QString& progId, const QString& id) const
{
    SimItem it;
    return item(progId, id, it) ? it.writes : -1;
}

// Returns 0 for an unknown or refusing server and then leaves grantedRate alone. A configured rate
// other than 0 wins over the request: asking for 1000 with 2500 configured grants 2500. The
// calling thread becomes the one that must pump.
quint32 SimRegistry::addGroup(const QString& progId, const QString&, quint32 requestedRate, quint32& grantedRate)
{
    QMutexLocker lock(&mutex);
    for (const Server& s : servers) {
        if (s.progId != progId)
            continue;
        if (s.faults.refuseGroup)
            return 0;
        Group g;
        g.progId = progId;
        g.thread = QThread::currentThread();
        const quint32 handle = nextHandle++;
        groups.insert(handle, g);
        grantedRate = s.faults.grantedRate ? s.faults.grantedRate : requestedRate;
        return handle;
    }
    return 0;
}

void SimRegistry::removeGroup(quint32 group)
{
    QMutexLocker lock(&mutex);
    groups.remove(group);
}

// Stores the plain pointer without taking a reference, so the owner passes null here before it
// gives up its own.
bool SimRegistry::setSink(quint32 group, SimSink* sink)
{
    QMutexLocker lock(&mutex);
    auto it = groups.find(group);
    if (it == groups.end())
        return false;
    it->sink = sink;
    return true;
}

HRESULT SimRegistry::addItem(quint32 group, const QString& id, quintptr clientHandle, quint32& serverHandle,
                             VARTYPE& vt, quint32& access)
{
    QMutexLocker lock(&mutex);
    auto g = groups.find(group);
    if (g == groups.end())
        return E_FAIL;
    SimItem it;
    if (!item(g->progId, id, it))
        return OPC_E_UNKNOWNITEMID;
    serverHandle = nextHandle++;
    g->items.insert(serverHandle, qMakePair(id, clientHandle));
    vt = it.array ? VARTYPE(it.vt | VT_ARRAY) : it.vt;
    access = it.access;
    return S_OK;
}

void SimRegistry::removeItem(quint32 group, quint32 serverHandle)
{
    QMutexLocker lock(&mutex);
    auto g = groups.find(group);
    if (g != groups.end())
        g->items.remove(serverHandle);
}

// E_FAIL means an unknown handle or a server that is gone; OPC_E_UNKNOWNITEMID means that the
// handle is known but the server no longer has the item, as after removing the server and adding
// it again empty.
HRESULT SimRegistry::read(quint32 group, quint32 serverHandle, SimValue& value) const
{
    QMutexLocker lock(&mutex);
    const auto g = groups.constFind(group);
    if (g == groups.cend() || !g->items.contains(serverHandle))
        return E_FAIL;
    for (const Server& s : servers) {
        if (s.progId != g->progId)
            continue;
        const auto found = s.items.constFind(g->items.value(serverHandle).first);
        if (found == s.items.cend())
            return OPC_E_UNKNOWNITEMID;
        value = valueOf(s, *found, g->items.value(serverHandle).second);
        return S_OK;
    }
    return E_FAIL;
}

HRESULT SimRegistry::write(quint32 group, quint32 serverHandle, const TarnVArray& values)
{
    QMutexLocker lock(&mutex);
    auto g = groups.find(group);
    if (g == groups.end() || !g->items.contains(serverHandle))
        return E_FAIL;
    for (Server& s : servers) {
        if (s.progId != g->progId)
            continue;
        auto found = s.items.find(g->items.value(serverHandle).first);
        if (found == s.items.end())
            return OPC_E_UNKNOWNITEMID;
        // Checked before the access rights, so a configured error wins even for a read-only item.
        // A refused write changes neither the values nor the count.
        if (s.faults.writeItemError < 0)
            return s.faults.writeItemError;
        if (!(found->access & OpcWritable))
            return OPC_E_BADRIGHTS;
        ++found->writes;
        found->values = values;
        // Reported with the next data change, as a server does at its update rate.
        found->written = true;
        return S_OK;
    }
    return E_FAIL;
}

// The return value judges the call, itemError the single item. An accepted write changes the item
// at once, so a read sees it before the completion is pumped. After a failing itemError no message
// follows, and the caller has to complete the transaction itself.
HRESULT SimRegistry::writeAsync(quint32 group, quint32 serverHandle, const TarnVArray& values,
                                quintptr transaction, HRESULT& itemError)
{
    QMutexLocker lock(&mutex);
    auto g = groups.find(group);
    if (g == groups.end() || !g->items.contains(serverHandle))
        return E_FAIL;
    if (!g->sink)
        return CONNECT_E_NOCONNECTION;
    if (faults(g->progId).writeItemError < 0) {
        // Refused at once: no completion follows.
        itemError = faults(g->progId).writeItemError;
        return S_OK;
    }
    itemError = write(group, serverHandle, values);
    // An item refused in the call (no write rights, unknown by now) is answered there alone: the
    // server calls back only for the items whose write it took on.
    if (FAILED(itemError))
        return S_OK;
    SimValue result;
    result.clientHandle = g->items.value(serverHandle).second;
    result.error = itemError;
    post(*g, [transaction, result](SimSink* sink) { sink->simWriteComplete(transaction, {result}); });
    return S_OK;
}

// The values are read now, not at delivery. Items that cannot be read are left out, and an empty
// list is posted too, so that the transaction of a group without items still completes.
HRESULT SimRegistry::refreshAsync(quint32 group, quintptr transaction)
{
    QMutexLocker lock(&mutex);
    auto g = groups.find(group);
    if (g == groups.end() || !g->sink)
        return E_FAIL;
    QList<SimValue> all;
    for (auto it = g->items.cbegin(); it != g->items.cend(); ++it) {
        SimValue v;
        if (read(group, it.key(), v) == S_OK)
            all << v;
    }
    post(*g, [transaction, all](SimSink* sink) { sink->simDataChange(transaction, all); });
    return S_OK;
}

int SimRegistry::groupCount(const QString& progId) const
{
    QMutexLocker lock(&mutex);
    int n = 0;
    for (const Group& g : groups)
        if (g.progId == progId)
            ++n;
    return n;
}

} // namespace opcda
