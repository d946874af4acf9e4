#pragma once

// The OPC DA servers this machine offers: an in-process registry of simulated servers, each with
// items, item properties, a status with a clock, groups and the call-backs they send. It stands in
// for the servers, the component category walk and the remote server list, behind the client layer
// in opcdalayer.h. Call-backs are never made from inside a client call: they are queued as messages
// of the thread that made the group (its apartment) and delivered by pumpMessages() in that thread.
//
// Threads: every member takes the registry's mutex; queued messages are run without it.

#include "conversions/automationtypes.h"
#include "tarntypes.h"

#include <QHash>
#include <QList>
#include <QMap>
#include <QMutex>
#include <QString>
#include <QStringList>
#include <QThread>

#include <functional>

namespace opcda {

using tarl::TarnVArray;

// OPC item error for an identifier the server does not know.
constexpr HRESULT OPC_E_UNKNOWNITEMID = HRESULT(0xC0040007u);
constexpr HRESULT OPC_E_BADRIGHTS = HRESULT(0xC0040006u);
constexpr HRESULT E_FAIL = HRESULT(0x80004005u);
// An asynchronous call while no data call-back is advised: its answer would have nowhere to go.
constexpr HRESULT CONNECT_E_NOCONNECTION = HRESULT(0x80040200u);
constexpr quint16 OpcQualityGood = 192;
constexpr quint16 OpcQualityBad = 0;
constexpr quint32 OpcReadable = 1;
constexpr quint32 OpcWritable = 2;

// Faults a test switches on per server.
struct SimFaults {
    bool clockStopped = false;     // the status's current time no longer moves
    bool statusFails = false;      // GetStatus fails
    bool notRunning = false;       // the status reports state 2 (failed)
    bool refuseGroup = false;      // AddGroup fails
    bool noAsyncIO2 = false;       // the group offers no IOPCAsyncIO2
    bool noCallbacks = false;      // the group offers no data call-back connection point
    bool browseFails = false;      // the flat browse fails
    bool noItemProperties = false; // the server offers no IOPCItemProperties
    bool badQuality = false;       // every value goes out with bad quality
    HRESULT writeItemError = 0;    // a negative value: every write reports it as the item's error
    quint32 grantedRate = 0;       // the group rate granted; 0 grants what was asked
};

struct SimProperty {
    quint32 id = 0;
    QString description;
    VARTYPE vt = VT_EMPTY;
    QVariant value;
};

struct SimItem {
    QString id;
    VARTYPE vt = VT_I4;        // canonical type (element type for arrays)
    quint32 access = OpcReadable;
    TarnVArray values;         // one value for a scalar
    bool array = false;
    bool changing = false;     // changes every tick
    QList<SimProperty> extraProperties;
    QString description;
    int writes = 0;            // writes the server has taken (sync and async)
    bool written = false;      // reported with the next tick
};

struct SimStatus {
    FILETIME startTime{};
    FILETIME currentTime{};
    FILETIME lastUpdateTime{};
    quint32 state = 1;
    quint32 groupCount = 0;
    quint32 bandWidth = 0xFFFFFFFFu;
    quint16 major = 1;
    quint16 minor = 0;
    quint16 build = 0;
    QString vendor;
};

// One value as a server hands it over.
struct SimValue {
    quintptr clientHandle = 0;
    TarnVArray values;
    VARTYPE vt = VT_EMPTY;
    bool array = false;
    quint16 quality = OpcQualityGood;
    FILETIME time{};
    HRESULT error = 0;
};

// What a group's data call-back connection receives; implemented by the client layer.
class SimSink {
public:
    virtual ~SimSink() = default;
    virtual void simDataChange(quintptr transaction, const QList<SimValue>& values) = 0;
    virtual void simWriteComplete(quintptr transaction, const QList<SimValue>& results) = 0;
    virtual void simAddRef() = 0;
    virtual void simRelease() = 0;
};

class SimRegistry {
public:
    static SimRegistry& instance();

    // Back to the out-of-box set: one server "Matrikon.OPC.Simulation.1", no faults.
    void reset();
    void addServer(const QString& progId, const QString& classId);
    void removeServer(const QString& progId);
    void addItem(const QString& progId, const SimItem& item);
    // Server list in registration order (ProgIDs and class identifiers).
    void listServers(QStringList& progIds, QStringList& classIds) const;
    QString progIdOf(const QString& classId) const;
    bool hasServer(const QString& progId) const;

    void setFaults(const QString& progId, const SimFaults& faults);
    SimFaults faults(const QString& progId) const;

    // One second of server life: clocks advance, changing items change, data changes are queued.
    void tick();
    // Delivers the messages queued for the calling thread; the number delivered.
    int pumpMessages();
    int pendingMessages() const;
    // Ticks once a second of the monotonic clock has passed since the last tick, unless automatic
    // ticking is off (tests tick by hand).
    void tickIfDue();
    void setAutoTick(bool on);

    bool status(const QString& progId, SimStatus& status) const;
    bool browse(const QString& progId, QStringList& ids) const;
    bool item(const QString& progId, const QString& id, SimItem& item) const;
    void setItemValues(const QString& progId, const QString& id, const TarnVArray& values);
    int itemWrites(const QString& progId, const QString& id) const;

    // Groups: handle or 0 when refused.
    quint32 addGroup(const QString& progId, const QString& name, quint32 requestedRate, quint32& grantedRate);
    void removeGroup(quint32 group);
    bool setSink(quint32 group, SimSink* sink); // null clears
    // Item handle (> 0) or an error.
    HRESULT addItem(quint32 group, const QString& id, quintptr clientHandle, quint32& serverHandle,
                    VARTYPE& vt, quint32& access);
    void removeItem(quint32 group, quint32 serverHandle);
    HRESULT read(quint32 group, quint32 serverHandle, SimValue& value) const;
    HRESULT write(quint32 group, quint32 serverHandle, const TarnVArray& values);
    // Queues the completion of a write or a refresh for the group's thread.
    HRESULT writeAsync(quint32 group, quint32 serverHandle, const TarnVArray& values, quintptr transaction,
                       HRESULT& itemError);
    HRESULT refreshAsync(quint32 group, quintptr transaction);
    int groupCount(const QString& progId) const;

private:
    SimRegistry();
    ~SimRegistry();
    // Drops the queued messages, releasing the sinks they hold.
    void dropQueue();
    struct Server {
        QString progId;
        QString classId;
        SimFaults faults;
        QMap<QString, SimItem> items;
        qint64 clockMs = 0;
        qint64 startMs = 0;
    };
    struct Group {
        QString progId;
        QThread* thread = nullptr;
        SimSink* sink = nullptr;
        QMap<quint32, QPair<QString, quintptr>> items; // server handle -> identifier, client handle
    };
    struct Message {
        QThread* thread;
        SimSink* sink;
        std::function<void(SimSink*)> call;
    };
    SimValue valueOf(const Server& s, const SimItem& item, quintptr client) const;
    void post(Group& g, std::function<void(SimSink*)> call);
    static FILETIME fileTimeOf(qint64 ms);

    mutable QMutex mutex{QMutex::Recursive};
    QList<Server> servers;
    QHash<quint32, Group> groups;
    quint32 nextHandle = 1;
    quint32 tickCount = 0;
    bool autoTick = true;
    qint64 lastTickMs = -1;
    QList<Message> queue;
};

} // namespace opcda
