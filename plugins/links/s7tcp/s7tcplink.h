#pragma once

// One FETCH/WRITE link of the S7 plug-in: a WRITE and a FETCH connection to one PLC, the
// link's settings and status as publications named "<instance>.S7TCP.Link<n>...", its
// items table, and a demonstration that writes a time stamp as text every second.
//
// Settings take effect at once inside the link; a value it had to limit is published only
// when the link is made again. The number of items sizes the table at the next creation.
//
// Threads: created, run and deleted in the owning plug-in's thread; requested changes of
// the settings arrive there queued. No locks of its own.

#include "s7tcptable.h"

#include "algo/finitevalue.h"

#include <QList>

class QTimer;
class S7TcpFetch;
class S7TcpWrite;

namespace tarl {

class BridgePublication;

// A finite setting as a whole number limited to low ... high. The limit is taken on the number
// itself: a number beyond int (3e9, 4294967297) is above high, not the low bits Qt's toInt
// leaves of it. A text is read as the number it holds ("2e3" is 2000); a text that is no number
// reads as 0, as toInt has it.
int S7LimitedInt(const QVariant& value, int low, int high);

// A real, or a text that reads as one, with a fraction: Qt would round it onto another port or
// count. Whole numbers, and texts that are no number at all (they read as 0), have none.
bool S7HasFraction(const QVariant& value);

class S7TcpLink : public S7TcpTable {
    Q_OBJECT
public:
    // Link time-out limits, ms: below a second the partner is hammered with reconnects,
    // above an hour a dead partner would go unnoticed.
    static constexpr int MinTimeoutMs = 1000;
    static constexpr int MaxTimeoutMs = 3600000;
    static constexpr int DefaultTimeoutMs = 5000;
    // Rows of the items table.
    static constexpr int MinItems = 1;
    static constexpr int MaxItems = 100;
    static constexpr int DefaultNbrItems = 2;
    static constexpr int CyclicWriteMs = 1000;

    S7TcpLink(PluginInterface* plugin, int linkNumber);
    ~S7TcpLink() override;

    void itemTriggered(S7TcpItem* item, const TarnVArray& values, int index) override;

    QString prefix() const { return linkPrefix; }
    S7TcpWrite* writeConnection() const { return writePeer; }
    S7TcpFetch* fetchConnection() const { return fetchPeer; }
    int linkTimeout() const { return timeout; }
    int numberOfItems() const { return nbrItems; }
    quint16 writeServerPortSetting() const { return writeServerPort; }
    quint16 fetchServerPortSetting() const { return fetchServerPort; }

public slots:
    void WriteLinkPeerConnectedSlot(bool linkConnected);
    void WriteLinkReadCompletedSlot(const QByteArray& byteArray);
    void FetchLinkPeerConnectedSlot(bool linkConnected);
    void FetchLinkReadCompletedSlot(const QByteArray& byteArray);
    void UpdateLinkLoopBack(PLUGINID, TARNID, const TarnVArray& values, int index, int count,
                            const QVariant&);
    void UpdateLinkTimeout(PLUGINID, TARNID, const TarnVArray& values, int index, int count, const QVariant&);
    void UpdateWritePeerPort(PLUGINID, TARNID, const TarnVArray& values, int index, int count,
                             const QVariant&);
    void UpdateWritePeerAddress(PLUGINID, TARNID, const TarnVArray& values, int index, int count,
                                const QVariant&);
    void UpdateWriteServerPort(PLUGINID, TARNID, const TarnVArray& values, int index, int count,
                               const QVariant&);
    void UpdateFetchPeerPort(PLUGINID, TARNID, const TarnVArray& values, int index, int count,
                             const QVariant&);
    void UpdateFetchPeerAddress(PLUGINID, TARNID, const TarnVArray& values, int index, int count,
                                const QVariant&);
    void UpdateFetchServerPort(PLUGINID, TARNID, const TarnVArray& values, int index, int count,
                               const QVariant&);
    void UpdateLinkNbrItems(PLUGINID, TARNID, const TarnVArray& values, int index, int count,
                            const QVariant&);
    void UpdateLinkItemsTable(PLUGINID, TARNID, const TarnVArray& values, int index, int count,
                              const QVariant&);
    void CyclicWrite();

private:
    using Slot = void (S7TcpLink::*)(PLUGINID, TARNID, const TarnVArray&, int, int, const QVariant&);
    BridgePublication* makeSetting(const QString& suffix, const QVariant& def, const QString& description,
                                   Slot slot, int rows = 1, int columns = 1);
    BridgePublication* makeActual(const QString& suffix, const QVariant& def, const QString& description,
                                  bool global = false, int rows = 1, int columns = 1,
                                  const TarnVArray* first = nullptr);
    // A row that subscribes to the read text of a link of this plug-in: each echo would be
    // written again.
    bool readsBackAReadText(const QStringList& row) const;
    bool publishesALinksOwnName(const QStringList& row) const;
    // Stores the items table in the rows of the number of items in force.
    void storeItemsTableRows();
    static constexpr int TarnNameColumn = 4;
    static constexpr int PubSubColumn = 6;
    // The link's part of the name (".S7TCP.Link<n>" and the suffix), which keys the stored rows.
    QString storedName(const QString& suffix) const;
    // What a setting takes: any finite value, a whole number, a port (a whole number whose low 16
    // bits are taken), a switch, or a text (which may name a host "inf"; only a real that is not
    // finite is refused).
    enum class Takes { Finite, WholeNumber, Port, Switch, Text };
    // A setting value that is not finite, or not of the kind the setting takes, is refused (said
    // once) and the value in force kept, and written back into the publication (when it is made).
    bool finiteSetting(const TarnVArray& values, const QVariant& source, const char* method,
                       BridgePublication* publication, const QVariant& inForce, Takes takes = Takes::WholeNumber);

    QString linkPrefix;
    S7TcpWrite* writePeer;
    S7TcpFetch* fetchPeer;

    BridgePublication* linkLoopBack = nullptr;
    BridgePublication* linkTimeoutPub = nullptr;
    BridgePublication* writePeerPortPub = nullptr;
    BridgePublication* writePeerAddressPub = nullptr;
    BridgePublication* writeServerPortPub = nullptr;
    BridgePublication* fetchPeerPortPub = nullptr;
    BridgePublication* fetchPeerAddressPub = nullptr;
    BridgePublication* fetchServerPortPub = nullptr;
    BridgePublication* linkNbrItemsPub = nullptr;
    BridgePublication* linkItemsTablePub = nullptr;
    BridgePublication* setupItemsPub = nullptr;
    BridgePublication* writePeerConnectedPub = nullptr;
    BridgePublication* fetchPeerConnectedPub = nullptr;
    BridgePublication* stringWritePub = nullptr;
    BridgePublication* stringReadPub = nullptr;
    QList<BridgePublication*> publications;

    int timeout = DefaultTimeoutMs;
    quint16 writePeerPort = 7;
    quint16 writeServerPort = 7;
    quint16 fetchPeerPort = 7;
    quint16 fetchServerPort = 7;
    QString writePeerAddress;
    QString fetchPeerAddress;
    // In force until its setting is read; a stored value refused keeps the default.
    int nbrItems = DefaultNbrItems;
    QTimer* cyclicWriteTimer = nullptr;
    NonFiniteRefusals refusals;
};

} // namespace tarl
