#pragma once

// One row of a link's items table at run time: a data-block address and type, and either a
// publication of its own (that others may write into) or a subscription to another
// publication. Every change of its values, and a cycle when one is set, hands the values to
// the table, which sends them as a WRITE or, in fetch mode, a FETCH request.
//
// Threads: created, updated and deleted in the owning plug-in's thread; updates from other
// plug-ins arrive queued.

#include "safestorage.h"
#include "tarntypes.h"

#include <QObject>

class QTimer;

namespace tarl {

class PluginInterface;
class PSAbstract;
class Publication;
class S7TcpTable;

class S7TcpItem : public QObject {
    Q_OBJECT
public:
    S7TcpItem(PluginInterface* plugin, const QString& s7Name, int s7Offset, const QString& s7Types,
              int tarnCount, const QString& tarnName, QVariant::Type varType, const QString& pubSubType,
              const QString& offsetDesc, bool fetchMode, int cycleTime, S7TcpTable* parent);
    ~S7TcpItem() override;

    QString tarnName() const;
    int tarnCount() const;
    bool hasPubSub() const { return pubSub != nullptr; }
    bool isSubscription() const { return subscribes; }
    // The item's own publication; null for a subscription item or a rejected row.
    Publication* publication() const;
    // Whether the item publishes a name another item holds, waiting to take it when that one goes.
    bool waitsForName() { return publication() && !holdsName(); }

    const QString s7Name;
    const int s7Offset;
    const QString s7Types;
    const QVariant::Type varType;
    const bool fetchMode;
    const int cycleTime;

private slots:
    void CyclicTrigger();
    void UpdatePublication(PLUGINID pluginId, TARNID entryId, const TarnVArray& values, int index, int count,
                           const QVariant& userData);
    void UpdateSubscription(const TarnVArray& values, int index, const QVariant& source);
    void TakeFreedName(PLUGINID pluginId, TARNID entryId, const QString& name, const UserDataProperty& property,
                       bool status);

private:
    // Whether the item's own publication is the one the plug-in's directory holds under its name.
    bool holdsName();

    PluginInterface* plugin;
    S7TcpTable* table;
    QTimer* cycleTimer = nullptr;
    QObject* pubSub = nullptr;
    bool subscribes = false;
    SafeStorage storage;
};

// Why the values of an item, from the index on, cannot be sent to the PLC (empty when they can):
// an address or length the telegram cannot name, and, for a WRITE, a value that is no finite
// number for an integer field, a fraction or text for a number field, or a number or character
// beyond the field. Each part names the key under which the link throttles its line.
struct S7Refusal {
    QString key;
    QString text;
    bool isEmpty() const { return text.isEmpty(); }
};
S7Refusal S7SendRefusal(const S7TcpItem& item, const TarnVArray& values, int index);

} // namespace tarl
