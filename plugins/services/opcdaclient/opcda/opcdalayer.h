#pragma once

// The OPC DA client layer: hosts that list and connect servers, servers that report their status,
// browse and make groups, groups that add items, refresh and receive data call-backs, items that
// are read, written and report their properties. On this machine it speaks to the simulated
// servers of opcsimregistry.h in place of COM; the calls, their order and their answers are those
// a COM client sees. Every call runs in the plug-in thread; call-backs arrive in that thread when
// pumpComMessages() runs there, never inside a call of this layer.
//
// Locks: ComItemLock (recursive, process-wide) is held by every COPCItem call.

#include "conversions/automationtypes.h"
#include "opcsimregistry.h"

#include <QHash>
#include <QList>
#include <QMutex>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

namespace opcda {

// The component category of OPC DA 2.0 servers.
extern const char* const CATID_OPCDAServer20;

enum OPCDATASOURCE { OPC_DS_CACHE = 1, OPC_DS_DEVICE = 2 };

struct OPCSERVERSTATUS {
    FILETIME ftStartTime{};
    FILETIME ftCurrentTime{};
    FILETIME ftLastUpdateTime{};
    quint32 dwServerState = 0;
    quint32 dwGroupCount = 0;
    quint32 dwBandWidth = 0;
    quint16 wMajorVersion = 0;
    quint16 wMinorVersion = 0;
    quint16 wBuildNumber = 0;
};

struct CPropertyDescription {
    quint32 id = 0;
    ATL::CStringW desc;
    VARTYPE type = VT_EMPTY;
};

class COPCGroup;
class COPCItem;
class COPCServer;
class COPCTransaction;

QMutex& ComItemLock();

bool initComLayer();
void stopComLayer();
// Delivers the call-backs queued for the calling thread (the apartment's window messages) and
// lets the simulated servers live their seconds; the number delivered.
int pumpComMessages();

// Copies a VARIANT (deep for strings and vectors).
HRESULT VariantCopy(VARIANT* target, const VARIANT* source);

class OPCItemData {
public:
    OPCItemData();
    explicit OPCItemData(HRESULT error);
    ~OPCItemData();
    OPCItemData(const OPCItemData&) = delete;
    OPCItemData& operator=(const OPCItemData&) = delete;

    FILETIME ftTimeStamp{};
    quint16 wQuality = 0;
    HRESULT error = 0;
    VARIANT vDataValue;
};

class IAsyncDataCallback {
public:
    virtual ~IAsyncDataCallback() = default;
    virtual void DataChanged(COPCGroup& group, QHash<COPCItem*, OPCItemData*>& values) = 0;
};

class ITransactionComplete {
public:
    virtual ~ITransactionComplete() = default;
    virtual void TransactionCompleted(COPCTransaction& transaction) = 0;
};

class COPCTransaction {
public:
    COPCTransaction(const QList<COPCItem*>& items, ITransactionComplete* completion);
    ~COPCTransaction();
    void setItemValue(COPCItem* item, OPCItemData* data);
    void setCompleted();
    bool isCompleted() const { return completed; }
    const QHash<COPCItem*, OPCItemData*>& results() const { return values; }
    quint32 cancelId = 0xFFFFFFFFu;
    // Whether the object still exists (a late call-back may name a deleted one).
    static bool isLive(const COPCTransaction* t);

private:
    ITransactionComplete* completion;
    bool completed = false;
    QHash<COPCItem*, OPCItemData*> values;
};

class COPCHost {
public:
    virtual ~COPCHost() = default;
    virtual bool ListServers(const QString& category, QStringList& progIds, QStringList& classIds) = 0;
    virtual COPCServer* ConnectServer(const QString& classId, const QString& name) = 0;
    virtual COPCServer* ConnectServerByProgId(const QString& progId) = 0;
    virtual bool isRemote() const = 0;
};

class CLocalHost : public COPCHost {
public:
    bool ListServers(const QString& category, QStringList& progIds, QStringList& classIds) override;
    COPCServer* ConnectServer(const QString& classId, const QString& name) override;
    COPCServer* ConnectServerByProgId(const QString& progId) override;
    bool isRemote() const override { return false; }
};

// A remote computer's servers; the simulated remote registry holds the same servers as the local one.
class CRemoteHost : public COPCHost {
public:
    explicit CRemoteHost(const ATL::CStringW& host) : hostName(host) {}
    bool ListServers(const QString& category, QStringList& progIds, QStringList& classIds) override;
    COPCServer* ConnectServer(const QString& classId, const QString& name) override;
    COPCServer* ConnectServerByProgId(const QString& progId) override;
    bool isRemote() const override { return true; }
    const ATL::CStringW& host() const { return hostName; }

private:
    QString ReadRemoteClassId(const QString& progId);
    ATL::CStringW hostName;
};

// Local for an empty name, exactly "localhost" or exactly "127.0.0.1"; remote otherwise.
COPCHost* MakeOpcHost(const ATL::CStringW& hostName);

class COPCServer {
public:
    ~COPCServer();
    bool QueryStatus(OPCSERVERSTATUS& status, ATL::CStringW& vendor);
    bool BrowseItemIds(QStringList& ids);
    COPCGroup* CreateGroup(const ATL::CStringW& name, bool active, quint32 requestedRate, quint32& grantedRate,
                           float deadBand);
    const QString& name() const { return serverName; }
    const QString& serverProgId() const { return progId; }
    bool hasItemProperties() const { return itemProperties; }

private:
    friend class CLocalHost;
    friend class CRemoteHost;
    COPCServer(const QString& progId, const QString& name);
    QString progId;
    QString serverName;
    bool browse = false;
    bool itemProperties = false;
};

class CAsyncDataCallback;

class COPCGroup {
public:
    ~COPCGroup();
    COPCItem* AddItem(const ATL::CStringW& id, bool active);
    bool EnableCallbacks(IAsyncDataCallback* handler);
    bool DisableCallbacks();
    COPCTransaction* RefreshAsync(OPCDATASOURCE source, ITransactionComplete* completion);
    bool CancelTransaction(COPCTransaction* transaction);

    bool hasSyncIO() const { return syncIO; }
    bool hasAsyncIO2() const { return asyncIO2; }
    bool hasItemMgt() const { return itemMgt; }
    COPCServer& server() { return *owner; }
    const QList<COPCItem*>& items() const { return itemList; }
    IAsyncDataCallback* handler() const { return dataHandler; }

private:
    friend class COPCServer;
    friend class COPCItem;
    friend class CAsyncDataCallback;
    COPCGroup(COPCServer* server, const ATL::CStringW& name);
    bool stateMgt = false;
    bool syncIO = false;
    bool asyncIO2 = false;
    bool itemMgt = false;
    quint32 groupHandle = 0;
    COPCServer* owner;
    CAsyncDataCallback* sink = nullptr;
    QList<COPCItem*> itemList;
    ATL::CStringW groupName;
    quint32 cookie = 0;
    IAsyncDataCallback* dataHandler = nullptr;
};


class COPCItem {
public:
    ~COPCItem();
    bool ReadItem(OPCItemData& data, OPCDATASOURCE source);
    bool WriteItem(VARIANT& value);
    COPCTransaction* WriteItemAsync(VARIANT& value, ITransactionComplete* completion);
    bool QueryItemProperties(QList<CPropertyDescription>& properties);
    bool ReadItemProperties(const QList<CPropertyDescription>& properties,
                            std::vector<std::unique_ptr<OPCItemData>>& values);

    VARTYPE dataType() const { return vtCanonical; }
    quint32 accessRights() const { return rights; }
    const ATL::CStringW& itemId() const { return id; }
    bool hasServerHandle() const { return serverHandle != 0; }
    COPCGroup& group() { return *owner; }
    // The publication fed by this item; opaque here.
    void* publication = nullptr;
    // The column a member of a multi-item publication feeds; 0 for a plain item.
    int column = 0;
    static bool isLive(const COPCItem* item);

private:
    friend class COPCGroup;
    COPCItem(const ATL::CStringW& id, bool active, COPCGroup* group);
    quint32 serverHandle = 0;
    VARTYPE vtCanonical = VT_EMPTY;
    quint32 rights = 0;
    ATL::CStringW id;
    COPCGroup* owner;
};

class CAsyncDataCallback : public SimSink {
public:
    explicit CAsyncDataCallback(COPCGroup* group) : group(group) {}
    void simDataChange(quintptr transaction, const QList<SimValue>& values) override;
    void simWriteComplete(quintptr transaction, const QList<SimValue>& results) override;
    void simAddRef() override { ++refs; }
    void simRelease() override
    {
        if (--refs == 0)
            delete this;
    }
    void clearGroup() { group = nullptr; }

private:
    int refs = 0;
    COPCGroup* group;
};

} // namespace opcda
