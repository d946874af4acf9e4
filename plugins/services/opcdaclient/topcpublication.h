#pragma once

// One OPC item as a publication: values from the server come in through UpdateFromServer (only of
// good quality; the publication grows to the server's array size), and changes other plug-ins ask
// for are published at once and written back to the item, asynchronously at most one write at a
// time, with the changes made meanwhile sent as one write of the latest values.
// Lives in the plug-in thread; every member runs under OpcDataLock.

#include "bridge/bridgepublication.h"
#include "opcdalayer.h"

namespace tarl {

class TOpcPublication : public BridgePublication, public opcda::ITransactionComplete {
    Q_OBJECT
public:
    // The most elements an item publication grows to; a larger array from a server is dropped.
    static constexpr int MaxElements = 65536;

    TOpcPublication(PluginInterface* plugin, const QString& name, const UserDataProperty& property,
                    TarnVArray values, opcda::COPCItem* item, bool asynchronous, bool ignoreRefresh,
                    int itemCount);
    ~TOpcPublication() override;

    int UpdateFromServer(VARIANT* value, QVariant source, quint16 quality, int offset = 0);
    int PublishChanges(const TarnVArray& values, int index, int count, QVariant source);
    bool UserRequestAutoUpdate(TarnVArray& values, int index, QVariant userData) override;
    void TransactionCompleted(opcda::COPCTransaction& transaction) override;

    // The items of a wildcard item, each feeding (and written from) its own column; empty for a
    // publication of one item.
    void setMembers(const QList<opcda::COPCItem*>& items) { members = items; }
    // The group reads by its timer: no asynchronous write could complete, so writes go at once.
    void writeSynchronously() { asynch = false; }
    opcda::COPCItem* item() const { return opcItem; }
    void clearItem() { opcItem = nullptr; }
    quint16 lastQuality() const { return quality; }

private:
    bool startWrite(bool asynchronousWrite);
    // Whether a member of a wildcard item feeds the column.
    bool memberFeeds(qint64 column) const;

    opcda::COPCItem* opcItem;
    bool asynch;
    bool ignoreAfterWrite;
    quint16 quality = 0;
    opcda::COPCTransaction* writeTransaction = nullptr;
    QList<opcda::COPCItem*> members;
    // The write transactions of the other members while the last member's is writeTransaction.
    QList<opcda::COPCTransaction*> memberTransactions;
    int pendingWrites = 0;
    // A write of a value that is no finite number was refused (said once).
    bool nonFiniteRefused = false;
    // Values from the server not of the publication's type were dropped (said once until good ones come).
    bool serverTypeRefused = false;
    int updatesToSkip = 0;
    int itemCountLimit;
};

} // namespace tarl
