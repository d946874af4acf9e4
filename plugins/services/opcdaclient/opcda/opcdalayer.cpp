/*
 * Answers the calls of an OPC DA client from the simulated registry and turns the registry's
 * queued messages back into call-backs. A host looks up a server, the server makes a group, and
 * the group makes items whose addresses travel to the registry as client handles. Transaction
 * addresses travel the same way, so both kinds of object are entered in process-wide sets that
 * late messages are checked against. Connect the sink with EnableCallbacks before a refresh or an
 * asynchronous write, then pump on the thread that created the group to get the results.
 */
#include "opcdalayer.h"

#include "conversions/conversions.h"

#include <QSet>

#include <cstring>

namespace opcda {

const char* const CATID_OPCDAServer20 = "{63D5F432-CFE4-11D1-B2C8-0060083BA1FB}";

namespace {

// The simulated server list object exists only for this category.
bool isDa20(const QString& category)
{
    return category.compare(QLatin1String(CATID_OPCDAServer20), Qt::CaseInsensitive) == 0;
}

// Guards the two sets and the counter below. Code that also needs ComItemLock takes that one
// first, as COPCItem's constructor does; the reverse order could block two threads for good.
QMutex liveLock;
QSet<const void*> liveTransactions;
QSet<const void*> liveItems;
int comUsers = 0;

QString toQ(const ATL::CStringW& s)
{
    return tarl::Conversions::CString2QString(s);
}

// A server value as a COM value: a vector for arrays and for more than one value.
void toVariant(const SimValue& v, VARIANT& out)
{
    // Overwrites out without freeing what it held, so fill() clears the old value first. With no
    // values the result stays VT_EMPTY.
    VariantInit(&out);
    if (v.values.isEmpty())
        return;
    // A single value converts to a plain variant, so an array of length one is built by hand: one
    // VT_R8 value becomes VT_R8 | VT_ARRAY with its element at index 0.
    if (v.array && v.values.size() == 1) {
        SAFEARRAY* a = SafeArrayCreateVector(v.vt, 0, 1);
        VARIANT one;
        VariantInit(&one);
        if (a && tarl::Conversions::TarnVArray2Variant(v.values, &one, v.vt) == 1) {
            std::int32_t i = 0;
            // SafeArrayPutElement expects the BSTR itself for strings but a pointer to the bytes
            // for other types. The union's members share one address, so &one.llVal serves for
            // those.
            void* p = one.vt == VT_BSTR ? static_cast<void*>(one.bstrVal) : static_cast<void*>(&one.llVal);
            SafeArrayPutElement(a, &i, p);
            out.vt = VARTYPE(v.vt | VT_ARRAY);
            out.parray = a;
        } else if (a) {
            SafeArrayDestroy(a);
        }
        VariantClear(&one);
        return;
    }
    tarl::Conversions::TarnVArray2Variant(v.values, &out, v.vt);
}

void fill(OPCItemData& data, const SimValue& v)
{
    data.ftTimeStamp = v.time;
    data.wQuality = v.quality;
    data.error = v.error;
    VariantClear(&data.vDataValue);
    toVariant(v, data.vDataValue);
}

TarnVArray fromVariant(VARIANT& value)
{
    TarnVArray values;
    int lower = 0;
    if (tarl::Conversions::Variant2TarnVArray(&value, values, lower) == 0)
        values.clear();
    return values;
}

} // namespace

// Recursive because WriteItemAsync can run a completion handler while holding it, and that handler
// may call other items on the same thread.
QMutex& ComItemLock()
{
    static QMutex lock(QMutex::Recursive);
    return lock;
}

bool initComLayer()
{
    QMutexLocker lock(&liveLock);
    ++comUsers;
    return true;
}

void stopComLayer()
{
    QMutexLocker lock(&liveLock);
    if (comUsers > 0)
        --comUsers;
}

// Ticks before it pumps, so data changes caused by a tick due now are delivered by this same call.
int pumpComMessages()
{
    SimRegistry::instance().tickIfDue();
    return SimRegistry::instance().pumpMessages();
}

// Clears target before it reads source, so the two must be different variants. A vector that is
// missing or cannot be created leaves target empty.
HRESULT VariantCopy(VARIANT* target, const VARIANT* source)
{
    if (!target || !source)
        return E_INVALIDARG;
    VariantClear(target);
    // A reference is copied as the reference, as COM does: what it points at stays the caller's,
    // and a vector's reference is the address of its descriptor pointer, not a descriptor.
    if (source->vt & VT_BYREF) {
        *target = *source;
        return S_OK;
    }
    if (!(source->vt & VT_ARRAY)) {
        *target = *source;
        if (source->vt == VT_BSTR && source->bstrVal)
            target->bstrVal = SysAllocStringLen(source->bstrVal, SysStringLen(source->bstrVal));
        return S_OK;
    }
    SAFEARRAY* from = source->parray;
    if (!from)
        return E_INVALIDARG;
    VARTYPE vt = VT_EMPTY;
    SafeArrayGetVartype(from, &vt);
    std::int32_t lower = 0;
    // If the bounds cannot be read, these starting values give a count of -1 - 0 + 1 = 0. Bounds 0
    // and 7 give 8, and the lower bound is carried over to the copy.
    std::int32_t upper = -1;
    SafeArrayGetLBound(from, 1, &lower);
    SafeArrayGetUBound(from, 1, &upper);
    SAFEARRAY* to = SafeArrayCreateVector(vt, lower, std::uint32_t(upper - lower + 1));
    if (!to)
        return E_OUTOFMEMORY;
    for (std::int32_t i = lower; i <= upper; ++i) {
        std::uint64_t buffer = 0;
        SafeArrayGetElement(from, &i, &buffer);
        // For strings SafeArrayGetElement hands out a fresh copy and SafeArrayPutElement stores
        // another, so the one in between is freed here.
        if (vt == VT_BSTR) {
            BSTR text = nullptr;
            std::memcpy(&text, &buffer, sizeof text);
            SafeArrayPutElement(to, &i, text);
            SysFreeString(text);
        } else {
            SafeArrayPutElement(to, &i, &buffer);
        }
    }
    target->vt = source->vt;
    target->parray = to;
    return S_OK;
}

OPCItemData::OPCItemData()
{
    VariantInit(&vDataValue);
}

OPCItemData::OPCItemData(HRESULT e) : error(e)
{
    VariantInit(&vDataValue);
}

OPCItemData::~OPCItemData()
{
    VariantClear(&vDataValue);
}

// Each item starts with a null result, and these keys decide which items setItemValue() accepts
// later. A null left at completion means nothing was reported.
COPCTransaction::COPCTransaction(const QList<COPCItem*>& items, ITransactionComplete* c) : completion(c)
{
    for (COPCItem* item : items)
        values.insert(item, nullptr);
    QMutexLocker lock(&liveLock);
    liveTransactions.insert(this);
}

COPCTransaction::~COPCTransaction()
{
    {
        QMutexLocker lock(&liveLock);
        liveTransactions.remove(this);
    }
    qDeleteAll(values);
}

bool COPCTransaction::isLive(const COPCTransaction* t)
{
    QMutexLocker lock(&liveLock);
    return liveTransactions.contains(t);
}

// Takes ownership of data: it replaces and frees an earlier result, or is deleted when the item is
// not in this transaction. The item pointer is only a key and is not dereferenced.
void COPCTransaction::setItemValue(COPCItem* item, OPCItemData* data)
{
    auto it = values.find(item);
    if (it == values.end()) {
        delete data;
        return;
    }
    delete it.value();
    it.value() = data;
}

void COPCTransaction::setCompleted()
{
    // Set before the handler runs, so that isCompleted() is already true there.
    completed = true;
    if (completion)
        completion->TransactionCompleted(*this);
}

COPCHost* MakeOpcHost(const ATL::CStringW& hostName)
{
    const QString name = toQ(hostName);
    if (name.isEmpty() || name == QLatin1String("localhost") || name == QLatin1String("127.0.0.1"))
        return new CLocalHost;
    return new CRemoteHost(hostName);
}

bool CLocalHost::ListServers(const QString& category, QStringList& progIds, QStringList& classIds)
{
    if (!isDa20(category))
        return true; // the enumeration of an unknown category is empty
    SimRegistry::instance().listServers(progIds, classIds);
    return true;
}

COPCServer* CLocalHost::ConnectServer(const QString& classId, const QString& name)
{
    const QString progId = SimRegistry::instance().progIdOf(classId);
    if (progId.isEmpty())
        return nullptr;
    auto* server = new COPCServer(progId, name);
    if (!server->browse || !server->itemProperties) {
        delete server;
        return nullptr;
    }
    return server;
}

COPCServer* CLocalHost::ConnectServerByProgId(const QString& progId)
{
    QStringList ids;
    QStringList classes;
    SimRegistry::instance().listServers(ids, classes);
    const int i = ids.indexOf(progId);
    return i < 0 ? nullptr : ConnectServer(classes[i], progId);
}

bool CRemoteHost::ListServers(const QString& category, QStringList& progIds, QStringList& classIds)
{
    return CLocalHost().ListServers(category, progIds, classIds);
}

COPCServer* CRemoteHost::ConnectServer(const QString& classId, const QString& name)
{
    return CLocalHost().ConnectServer(classId, name);
}

QString CRemoteHost::ReadRemoteClassId(const QString& progId)
{
    QStringList ids;
    QStringList classes;
    SimRegistry::instance().listServers(ids, classes);
    const int i = ids.indexOf(progId);
    return i < 0 ? QString() : classes[i];
}

COPCServer* CRemoteHost::ConnectServerByProgId(const QString& progId)
{
    const QString classId = ReadRemoteClassId(progId);
    return classId.isEmpty() ? nullptr : ConnectServer(classId, progId);
}

COPCServer::COPCServer(const QString& id, const QString& name) : progId(id), serverName(name)
{
    browse = true;
    itemProperties = !SimRegistry::instance().faults(progId).noItemProperties;
}

COPCServer::~COPCServer() = default;

bool COPCServer::QueryStatus(OPCSERVERSTATUS& status, ATL::CStringW& vendor)
{
    SimStatus s;
    if (!SimRegistry::instance().status(progId, s))
        return false;
    status.ftStartTime = s.startTime;
    status.ftCurrentTime = s.currentTime;
    status.ftLastUpdateTime = s.lastUpdateTime;
    status.dwServerState = s.state;
    status.dwGroupCount = s.groupCount;
    status.dwBandWidth = s.bandWidth;
    status.wMajorVersion = s.major;
    status.wMinorVersion = s.minor;
    status.wBuildNumber = s.build;
    vendor = tarl::Conversions::QString2CString(s.vendor);
    return true;
}

bool COPCServer::BrowseItemIds(QStringList& ids)
{
    return browse && SimRegistry::instance().browse(progId, ids);
}

// Returns an object even when the registry refuses the group. The handle is then 0, the interface
// flags stay false and grantedRate is untouched, so callers test hasSyncIO() and its siblings, not
// the pointer. The group points back to this server, which must outlive it.
COPCGroup* COPCServer::CreateGroup(const ATL::CStringW& name, bool, quint32 requestedRate, quint32& grantedRate,
                                   float)
{
    auto* group = new COPCGroup(this, name);
    quint32 granted = 0;
    group->groupHandle = SimRegistry::instance().addGroup(progId, toQ(name), requestedRate, granted);
    if (group->groupHandle) {
        group->stateMgt = true;
        grantedRate = granted;
        group->syncIO = true;
        group->asyncIO2 = !SimRegistry::instance().faults(progId).noAsyncIO2;
        // Item management is only asked for once the asynchronous interface was there.
        group->itemMgt = group->asyncIO2;
    }
    return group;
}

COPCGroup::COPCGroup(COPCServer* server, const ATL::CStringW& name) : owner(server), groupName(name) {}

// The order matters: the sink is cut off first, so that queued messages no longer reach this
// group; the items go next, since their destructors still use the group's handle; the registry's
// group goes last.
COPCGroup::~COPCGroup()
{
    DisableCallbacks();
    qDeleteAll(itemList);
    if (groupHandle)
        SimRegistry::instance().removeGroup(groupHandle);
}

// Does not return null for an id the server rejects; hasServerHandle() tells the difference. The
// group's destructor deletes the item.
COPCItem* COPCGroup::AddItem(const ATL::CStringW& id, bool active)
{
    auto* item = new COPCItem(id, active, this);
    itemList.append(item);
    return item;
}

bool COPCGroup::EnableCallbacks(IAsyncDataCallback* handler)
{
    if (sink || !stateMgt || SimRegistry::instance().faults(owner->serverProgId()).noCallbacks)
        return false;
    sink = new CAsyncDataCallback(this);
    // The count starts at 0, so this is the group's own reference. If the registry does not know
    // the group, the release below deletes the sink.
    sink->simAddRef();
    if (!SimRegistry::instance().setSink(groupHandle, sink)) {
        sink->simRelease();
        sink = nullptr;
        return false;
    }
    cookie = groupHandle;
    dataHandler = handler;
    return true;
}

bool COPCGroup::DisableCallbacks()
{
    if (!sink)
        return false;
    // The registry drops its plain pointer first, because the release below may delete the sink.
    // Queued messages hold references of their own; with the group pointer cleared the sink
    // ignores them, and a transaction waiting for one stays uncompleted.
    SimRegistry::instance().setSink(groupHandle, nullptr);
    sink->clearGroup();
    sink->simRelease();
    sink = nullptr;
    dataHandler = nullptr;
    return true;
}

COPCTransaction* COPCGroup::RefreshAsync(OPCDATASOURCE, ITransactionComplete* completion)
{
    if (!asyncIO2)
        return nullptr;
    auto* t = new COPCTransaction(itemList, completion);
    if (SimRegistry::instance().refreshAsync(groupHandle, quintptr(t)) != S_OK) {
        delete t;
        return nullptr;
    }
    // Only the low 32 bits of the address are kept: 0x7F0012345678 gives 0x12345678.
    t->cancelId = quint32(quintptr(t));
    return t;
}

bool COPCGroup::CancelTransaction(COPCTransaction* transaction)
{
    return transaction && asyncIO2;
}

COPCItem::COPCItem(const ATL::CStringW& itemId, bool, COPCGroup* group) : id(itemId), owner(group)
{
    QMutexLocker lock(&ComItemLock());
    {
        QMutexLocker live(&liveLock);
        liveItems.insert(this);
    }
    // Without item management, or when the server refuses the id, handle and rights stay 0 and
    // ReadItem fails.
    if (!owner->itemMgt)
        return;
    quint32 handle = 0;
    VARTYPE vt = VT_EMPTY;
    quint32 access = 0;
    if (SimRegistry::instance().addItem(owner->groupHandle, toQ(id), quintptr(this), handle, vt, access) == S_OK) {
        serverHandle = handle;
        vtCanonical = vt;
        rights = access;
    }
}

// The live mark goes first, so a data change queued earlier skips this item. The owner is still
// used below, so the group must outlive its items.
COPCItem::~COPCItem()
{
    QMutexLocker lock(&ComItemLock());
    {
        QMutexLocker live(&liveLock);
        liveItems.remove(this);
    }
    if (owner->itemMgt && serverHandle)
        SimRegistry::instance().removeItem(owner->groupHandle, serverHandle);
}

bool COPCItem::isLive(const COPCItem* item)
{
    QMutexLocker lock(&liveLock);
    return liveItems.contains(item);
}

bool COPCItem::ReadItem(OPCItemData& data, OPCDATASOURCE)
{
    QMutexLocker lock(&ComItemLock());
    if (!owner->syncIO || rights == 0)
        return false;
    SimValue v;
    const HRESULT hr = SimRegistry::instance().read(owner->groupHandle, serverHandle, v);
    if (FAILED(hr))
        return false;
    fill(data, v);
    return true;
}

bool COPCItem::WriteItem(VARIANT& value)
{
    QMutexLocker lock(&ComItemLock());
    if (!owner->syncIO)
        return false;
    const TarnVArray values = fromVariant(value);
    if (values.isEmpty())
        return false;
    return SUCCEEDED(SimRegistry::instance().write(owner->groupHandle, serverHandle, values));
}

// Returns null when the call as a whole fails, for example without a connected sink; otherwise the
// caller owns the transaction. Writing to the read-only Random.Int4 sets itemError to
// OPC_E_BADRIGHTS, and the handler then runs before the caller has the returned pointer. An
// accepted write completes in a later pump.
COPCTransaction* COPCItem::WriteItemAsync(VARIANT& value, ITransactionComplete* completion)
{
    QMutexLocker lock(&ComItemLock());
    if (!owner->asyncIO2)
        return nullptr;
    auto* t = new COPCTransaction({this}, completion);
    HRESULT itemError = 0;
    const TarnVArray values = fromVariant(value);
    const HRESULT hr = values.isEmpty() ? E_INVALIDARG
                                        : SimRegistry::instance().writeAsync(owner->groupHandle, serverHandle,
                                                                             values, quintptr(t), itemError);
    if (FAILED(hr)) {
        delete t;
        return nullptr;
    }
    t->cancelId = quint32(quintptr(t));
    if (FAILED(itemError)) {
        // The server will not report this item: complete now.
        t->setItemValue(this, new OPCItemData(itemError));
        t->setCompleted();
    }
    return t;
}

bool COPCItem::QueryItemProperties(QList<CPropertyDescription>& properties)
{
    QMutexLocker lock(&ComItemLock());
    if (!owner->server().hasItemProperties())
        return false;
    SimItem item;
    if (!SimRegistry::instance().item(owner->server().serverProgId(), toQ(id), item)) {
        // The group's server is known by its ProgID, which is also the name it was connected under.
        return false;
    }
    auto add = [&](quint32 pid, const char* text, VARTYPE vt) {
        properties.append(CPropertyDescription{pid, tarl::Conversions::QString2CString(QLatin1String(text)), vt});
    };
    add(1, "Item Canonical DataType", VT_I2);
    add(2, "Item Value", item.vt);
    add(3, "Item Quality", VT_I2);
    add(5, "Item Access Rights", VT_I4);
    add(101, "Item Description", VT_BSTR);
    for (const SimProperty& p : item.extraProperties)
        properties.append(CPropertyDescription{p.id, tarl::Conversions::QString2CString(p.description), p.vt});
    return true;
}

// Appends one entry for each requested property, in the same order, so callers can match by
// position. An unknown id gives a null entry: for 1, 4 and 101 on Random.Int4 the second is null.
bool COPCItem::ReadItemProperties(const QList<CPropertyDescription>& properties,
                                  std::vector<std::unique_ptr<OPCItemData>>& values)
{
    QMutexLocker lock(&ComItemLock());
    SimItem item;
    if (!owner->server().hasItemProperties() || !SimRegistry::instance().item(owner->server().serverProgId(), toQ(id), item))
        return false;
    for (const CPropertyDescription& p : properties) {
        SimValue v;
        switch (p.id) {
        // For the array of eight reals this is VT_R8 | VT_ARRAY, 5 + 8192 = 8197.
        case 1: v.values = {int(item.array ? (item.vt | VT_ARRAY) : item.vt)}; v.vt = VT_I2; break;
        case 2: v.values = item.values; v.vt = item.vt; v.array = item.array; break;
        case 3: v.values = {int(OpcQualityGood)}; v.vt = VT_I2; break;
        case 5: v.values = {int(item.access)}; v.vt = VT_I4; break;
        case 101: v.values = {item.description}; v.vt = VT_BSTR; break;
        default:
            for (const SimProperty& e : item.extraProperties)
                if (e.id == p.id) {
                    v.values = {e.value};
                    v.vt = e.vt;
                }
        }
        if (v.values.isEmpty()) {
            values.emplace_back();
            continue;
        }
        auto data = std::make_unique<OPCItemData>();
        fill(*data, v);
        values.push_back(std::move(data));
    }
    return true;
}

// A transaction other than 0 answers RefreshAsync; 0 marks a data change the server sent on its
// own. A value with a failing error carries just that code.
void CAsyncDataCallback::simDataChange(quintptr transaction, const QList<SimValue>& values)
{
    if (!group)
        return;
    if (transaction) {
        auto* t = reinterpret_cast<COPCTransaction*>(transaction);
        if (!COPCTransaction::isLive(t))
            return;
        for (const SimValue& v : values) {
            auto* item = reinterpret_cast<COPCItem*>(v.clientHandle);
            auto* data = new OPCItemData(v.error);
            if (SUCCEEDED(v.error))
                fill(*data, v);
            t->setItemValue(item, data);
        }
        t->setCompleted();
        return;
    }
    if (!group->dataHandler)
        return;
    QHash<COPCItem*, OPCItemData*> map;
    for (const SimValue& v : values) {
        auto* item = reinterpret_cast<COPCItem*>(v.clientHandle);
        if (!COPCItem::isLive(item))
            continue;
        auto* data = new OPCItemData(v.error);
        if (SUCCEEDED(v.error))
            fill(*data, v);
        // If a message names an item twice, the last value wins. For a new item this deletes null,
        // which does nothing.
        delete map.value(item);
        map.insert(item, data);
    }
    // The handler may keep data by removing it from the map, since only what is left there is
    // freed. Afterwards just the local map is used, so the handler may call DisableCallbacks().
    group->dataHandler->DataChanged(*group, map);
    qDeleteAll(map);
}

void CAsyncDataCallback::simWriteComplete(quintptr transaction, const QList<SimValue>& results)
{
    if (!group)
        return;
    auto* t = reinterpret_cast<COPCTransaction*>(transaction);
    if (!COPCTransaction::isLive(t))
        return;
    for (const SimValue& r : results) {
        auto* item = reinterpret_cast<COPCItem*>(r.clientHandle);
        if (t->results().contains(item))
            t->setItemValue(item, new OPCItemData(r.error));
    }
    t->setCompleted();
}

} // namespace opcda
