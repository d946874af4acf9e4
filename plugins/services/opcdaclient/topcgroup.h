#pragma once

// The one OPC group of a connection: its settings, and how values come in, either by the
// server's data call-backs (asynchronous operation) or by a timer that reads every item.
// Lives in the plug-in thread; the client layer calls DataChanged there.

#include "opcdalayer.h"

#include <QObject>
#include <QTimer>

class QTimer;

namespace tarl {

class BridgePublication;
class PluginInterface;
class TarnDBThread;
class TOpcPublishItems;
class TOpcServer;

class TOpcGroup : public QObject, public opcda::IAsyncDataCallback {
    Q_OBJECT
public:
    TOpcGroup(PluginInterface* plugin, TarnDBThread* database, TOpcServer* server, int number,
              QObject* parent = nullptr);
    ~TOpcGroup() override;

    bool StartReading(TOpcPublishItems* items);
    bool StopReading();

    opcda::COPCGroup* group() const { return opcGroup; }
    quint32 refreshRate() const { return rate; }
    bool asynchronous() const { return asynch; }
    bool ignoreRefresh() const { return ignoreAfterWrite; }
    bool usesRefreshTimer() const { return refreshTimer != nullptr; }
    // The refresh timer's interval in force; -1 while it does not run.
    int refreshInterval() const { return refreshTimer && refreshTimer->isActive() ? refreshTimer->interval() : -1; }

    void DataChanged(opcda::COPCGroup& group, QHash<opcda::COPCItem*, opcda::OPCItemData*>& values) override;

public slots:
    void OpcRefreshTriggered();

private:
    // Completion of the start-up refresh: its values come again as ordinary data changes.
    struct TOpcTransaction : opcda::ITransactionComplete {
        void TransactionCompleted(opcda::COPCTransaction&) override {}
    };

    TOpcServer* server;
    TOpcPublishItems* publishItems = nullptr;
    opcda::COPCGroup* opcGroup = nullptr;
    quint32 rate = 1000;
    bool asynch = true;
    bool ignoreAfterWrite = false;
    QTimer* refreshTimer = nullptr;
    BridgePublication* groupName = nullptr;
    BridgePublication* refreshRatePub = nullptr;
    BridgePublication* enableAsynch = nullptr;
    BridgePublication* ignoreRefreshPub = nullptr;
    TOpcTransaction refreshCompletion;
    opcda::COPCTransaction* refreshTransaction = nullptr;
};

} // namespace tarl
