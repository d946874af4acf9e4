#include "s7tcplink.h"

#include "s7changes_p.h"
#include "s7tcpfetch.h"
#include "s7tcpitem.h"
#include "s7tcpwrite.h"
#include "s7telegram.h"
#include "s7trace_p.h"

#include "bridge/bridgepublication.h"
#include "bridge/linkedsource.h"
#include "plugininterface.h"
#include "publishing/publicationarray.h"
#include "tarndbthread.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QTimer>

#include <cmath>

namespace tarl {

namespace {

using DB = TarnQSqlDatabase;

// Both connections point at this host's echo service until their settings say otherwise.
const QString DefaultPeerAddress = QStringLiteral("127.0.0.1");
constexpr quint16 DefaultPort = 7;

// The source of a setting's value in force written back over a refused one.
const char InForceTag[] = "s7tcp value in force";

bool isSingleUpdate(int index, int count)
{
    return index == 0 && count == 1;
}

// A switch is a bool, 0 or 1, or the text true, false, 1 or 0. Qt reads every other text but ""
// as true ("off" would turn loop-back on) and every number but 0 as true.
bool isSwitch(const QVariant& v)
{
    bool on = false;
    if (!ToSwitch(v, on))
        return false;
    if (v.userType() == QMetaType::Bool || v.userType() == QMetaType::QString)
        return true;
    bool ok = false;
    const double d = v.toDouble(&ok);
    return ok && (d == 0.0 || d == 1.0);
}

// A text that reads as a number stands for that number. Qt's integer reading gives 0 for
// "2001.0" or "2e3", which the checks take as the whole numbers they are: the link would stop
// connecting (port 0), or keep one item. A text that is no number is left as it is.
QVariant numberOf(const QVariant& v)
{
    if (v.userType() != QMetaType::QString)
        return v;
    const QString text = v.toString().trimmed();
    bool ok = false;
    const qlonglong whole = text.toLongLong(&ok);
    if (ok)
        return QVariant(whole);
    const double d = text.toDouble(&ok);
    return ok ? QVariant(d) : v;
}

// Of a kind a number setting can take: a number, or a text judged as one. A date, a list or a
// switch would read as 0 or 1: a time-out of 1000 ms, port 1, one item that cuts the stored table.
bool numberOrText(const QVariant& v)
{
    switch (v.userType()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::QString:
        return true;
    default:
        return false;
    }
}

// A real beyond the 64-bit whole numbers has no low bits to take: Qt's conversion of it is
// undefined and in practice gives 0, a port that never connects.
bool beyondWholeNumbers(const QVariant& v)
{
    if (!HoldsReal(v))
        return false;
    const double d = v.toDouble();
    return std::isfinite(d) && std::fabs(d) >= 9223372036854775808.0;
}

// A port setting keeps the low 16 bits of the number (checked by beyondWholeNumbers first).
quint16 portOf(const QVariant& v)
{
    return quint16(numberOf(v).toUInt() & 0xFFFF);
}

// The column of the items table whose cells are truth values.
constexpr int FetchModeColumn = 8;

// The items table takes a change only within the rows of the number of items in force: a row
// past them would make its item at once, yet the table is made again with that number of rows
// at the next load, and the row and its item would be gone without a word.
class ItemsTablePublication : public BridgePublication {
public:
    ItemsTablePublication(PluginInterface* plugin, const QString& name, const UserDataProperty& property,
                          TarnVArray& values, const QString& prefix, const S7TcpLink* owner)
        : BridgePublication(plugin, nullptr, name, property, values, true, true, prefix,
                            TarnQSqlDatabase::PropertyReadKeepSize, TarnQSqlDatabase::ValueRead),
          link(owner)
    {
    }
    bool UserRequestAutoUpdate(TarnVArray& values, int index, QVariant userData) override
    {
        const qint64 cells = qint64(link->numberOfItems()) * S7TcpTable::Columns;
        if (index >= 0 && qint64(index) + values.size() > cells) {
            s7Warning("tarl::S7TcpLink::UpdateLinkItemsTable")
                << getName() << "refused the change of cells" << index + 1 << "to" << qint64(index) + values.size()
                << ": the table has" << link->numberOfItems()
                << "rows; a larger number of items makes room for more";
            return false;
        }
        // Its cells are texts, most of them read as numbers: NaN or an infinity would be the text
        // "nan" or "inf", a switch "true", a date "2026-12-17", each read as 0, and an item would
        // write to DB 0, word 0 or a subscribed publication's first element. A switch is taken in
        // the fetch-mode cell only, whose truth value it is.
        for (int k = 0; k < values.size(); ++k) {
            const QVariant& v = values.at(k);
            const char* why = nullptr;
            if (HoldsNonFinite(v))
                why = "is not a finite number";
            else if (v.userType() == QMetaType::Bool && (qint64(index) + k) % S7TcpTable::Columns != FetchModeColumn)
                why = "is a switch, taken in the fetch-mode column only";
            else if (v.isValid() && v.userType() != QMetaType::Bool && !numberOrText(v))
                why = "is neither a text nor a number";
            if (why) {
                s7Warning("tarl::S7TcpLink::UpdateLinkItemsTable")
                    << getName() << "refused the change of cells" << index + 1 << "to" << qint64(index) + values.size()
                    << ":" << v.toString() << why;
                return false;
            }
        }
        return BridgePublication::UserRequestAutoUpdate(values, index, userData);
    }

private:
    const S7TcpLink* link;
};

} // namespace

bool S7HasFraction(const QVariant& v)
{
    double d = 0;
    if (HoldsReal(v)) {
        d = v.toDouble();
    }
    else if (v.userType() == QMetaType::QString) {
        bool ok = false;
        d = v.toString().trimmed().toDouble(&ok);
        if (!ok)
            return false;
    }
    else {
        return false;
    }
    return std::isfinite(d) && d != std::floor(d);
}

int S7LimitedInt(const QVariant& given, int low, int high)
{
    const QVariant value = numberOf(given);
    qint64 whole = 0;
    if (HoldsReal(value)) {
        const double d = value.toDouble();
        if (d <= low)
            return low;
        if (d >= high)
            return high;
        return value.toInt();
    }
    if (value.userType() == QMetaType::ULongLong)
        whole = value.toULongLong() > qulonglong(high) ? qint64(high) : qint64(value.toULongLong());
    else
        whole = value.toLongLong();
    return int(qBound<qint64>(low, whole, high));
}

S7TcpLink::S7TcpLink(PluginInterface* owner, int linkNumber)
    : S7TcpTable(owner, nullptr), linkPrefix(owner->GetPluginInstanceName() + QStringLiteral(".S7TCP.Link") +
                                             QString::number(linkNumber)),
      writePeer(new S7TcpWrite(DefaultTimeoutMs)), fetchPeer(new S7TcpFetch(DefaultTimeoutMs))
{
    const QString portHint = QStringLiteral("S7TCP plugin: %1 of the S7TCP %2 link, e.g. \"%3\"");
    linkLoopBack =
        makeSetting(QStringLiteral(".Link.LoopBack"), false,
                    QStringLiteral("S7TCP plugin: link loopback mode for simulation, default false"),
                    &S7TcpLink::UpdateLinkLoopBack);
    linkTimeoutPub = makeSetting(QStringLiteral(".Link.Timeout"), DefaultTimeoutMs,
                                 QStringLiteral("S7TCP plugin: link timeout of S7TCP link [ms], default 10s"),
                                 &S7TcpLink::UpdateLinkTimeout);
    S7ShowSetting(linkTimeoutPub, timeout);
    writePeerPortPub = makeSetting(
        QStringLiteral(".Write.Peer.Port"), int(DefaultPort),
        portHint.arg(QStringLiteral("peer service port"), QStringLiteral("write"), QStringLiteral("2001")),
        &S7TcpLink::UpdateWritePeerPort);
    S7ShowSetting(writePeerPortPub, int(writePeerPort));
    writePeerAddressPub = makeSetting(
        QStringLiteral(".Write.Peer.Address"), DefaultPeerAddress,
        portHint.arg(QStringLiteral("peer IP address"), QStringLiteral("write"), DefaultPeerAddress),
        &S7TcpLink::UpdateWritePeerAddress);
    S7ShowSetting(writePeerAddressPub, writePeerAddress);
    writeServerPortPub =
        makeSetting(QStringLiteral(".Write.Server.Port"), int(DefaultPort),
                    QStringLiteral("S7TCP plugin: server port for a S7TCP write link, e.g. \"2001\""),
                    &S7TcpLink::UpdateWriteServerPort);
    S7ShowSetting(writeServerPortPub, int(writeServerPort));
    fetchPeerPortPub = makeSetting(
        QStringLiteral(".Fetch.Peer.Port"), int(DefaultPort),
        portHint.arg(QStringLiteral("peer service port"), QStringLiteral("fetch"), QStringLiteral("2000")),
        &S7TcpLink::UpdateFetchPeerPort);
    S7ShowSetting(fetchPeerPortPub, int(fetchPeerPort));
    fetchPeerAddressPub = makeSetting(
        QStringLiteral(".Fetch.Peer.Address"), DefaultPeerAddress,
        portHint.arg(QStringLiteral("peer IP address"), QStringLiteral("fetch"), DefaultPeerAddress),
        &S7TcpLink::UpdateFetchPeerAddress);
    S7ShowSetting(fetchPeerAddressPub, fetchPeerAddress);
    fetchServerPortPub =
        makeSetting(QStringLiteral(".Fetch.Server.Port"), int(DefaultPort),
                    QStringLiteral("S7TCP plugin: server port for a S7TCP fetch link, e.g. \"2000\""),
                    &S7TcpLink::UpdateFetchServerPort);
    S7ShowSetting(fetchServerPortPub, int(fetchServerPort));
    linkNbrItemsPub =
        makeSetting(QStringLiteral(".Link.NbrItems"), DefaultNbrItems,
                    QStringLiteral("S7TCP plugin: link's number of items in the link's items table"),
                    &S7TcpLink::UpdateLinkNbrItems);
    S7ShowSetting(linkNbrItemsPub, nbrItems);

    linkItemsTablePub =
        makeSetting(QStringLiteral(".Link.ItemsTable"), QString(),
                    QStringLiteral("S7TCP plugin: link's items table for the S7TCP link\n"
                                   "s7-name, s7-offset, s7-type, tarn-count, tarn-name, var-type, "
                                   "pubsub-type, offset-desc, fetch-mode, cycle-time"),
                    &S7TcpLink::UpdateLinkItemsTable, nbrItems, Columns);

    TarnVArray names;
    for (BridgePublication* p : qAsConst(publications))
        names.append(p->getName());
    // Described as 10 x 10 texts, it holds the ten names only.
    setupItemsPub =
        makeActual(QStringLiteral(".Setup.Items"), QString(),
                   QStringLiteral("S7TCP plugin: setup items required for S7TCP link"), true, 10, 10, &names);

    writePeerConnectedPub =
        makeActual(QStringLiteral(".Write.Peer.Connected"), false,
                   QStringLiteral("S7TCP plugin: peer link status of the S7TCP write link"));
    connect(writePeer, &S7TcpPeer::PeerConnectedSignal, this, &S7TcpLink::WriteLinkPeerConnectedSlot);
    fetchPeerConnectedPub =
        makeActual(QStringLiteral(".Fetch.Peer.Connected"), false,
                   QStringLiteral("S7TCP plugin: peer link status of the S7TCP fetch link"));
    connect(fetchPeer, &S7TcpPeer::PeerConnectedSignal, this, &S7TcpLink::FetchLinkPeerConnectedSlot);

    stringWritePub =
        makeActual(QStringLiteral(".String.Write"), QStringLiteral("*** no string written yet ***"),
                   QStringLiteral("S7TCP plugin: string write to S7TCP link, only for demo purposes"));
    stringReadPub =
        makeActual(QStringLiteral(".String.Read"), QStringLiteral("*** no string read yet ***"),
                   QStringLiteral("S7TCP plugin: string read from S7TCP link, only for demo purposes"));
    connect(writePeer, &S7TcpPeer::ReadCompletedSignal, this, &S7TcpLink::WriteLinkReadCompletedSlot);

    cyclicWriteTimer = new QTimer(this);
    connect(cyclicWriteTimer, &QTimer::timeout, this, &S7TcpLink::CyclicWrite);
    cyclicWriteTimer->start(CyclicWriteMs);
}

S7TcpLink::~S7TcpLink()
{
    S7TRACE("tarl::S7TcpLink::~S7TcpLink") << "deleting S7TCP link..";
    cyclicWriteTimer->stop();
    disconnect(cyclicWriteTimer, nullptr, this, nullptr);
    delete cyclicWriteTimer;
    cyclicWriteTimer = nullptr;
    disconnect(writePeer, nullptr, this, nullptr);
    disconnect(fetchPeer, nullptr, this, nullptr);
    for (BridgePublication* p : qAsConst(publications)) {
        disconnect(p, nullptr, this, nullptr);
        delete p;
    }
    publications.clear();
    delete fetchPeer;
    delete writePeer;
}

QString S7TcpLink::storedName(const QString& suffix) const
{
    // The database keeps a publication under the name it is made with; with the suffix alone
    // every link of the plug-in would read and write the same stored rows.
    return linkPrefix.mid(plugin->GetPluginInstanceName().size()) + suffix;
}

BridgePublication* S7TcpLink::makeSetting(const QString& suffix, const QVariant& def,
                                          const QString& description, Slot slot, int rows, int columns)
{
    TarnVArray values;
    UserDataProperty property;
    InitPublicationArrayVariant(values, def, property, description, rows, columns, true, 0);
    const bool table = columns > 1;
    BridgePublication* p = nullptr;
    if (table) {
        p = new ItemsTablePublication(plugin, storedName(suffix), property, values, plugin->GetPluginInstanceName(),
                                      this);
    }
    else {
        // A setting of one value takes a requested change only at its one element.
        auto* one = new BridgePublication(plugin, nullptr, storedName(suffix), property, values, true, true,
                                          plugin->GetPluginInstanceName(), DB::PropertyRead, DB::ValueRead);
        one->setRequestsPastTheEnd(Publication::PastTheEnd::KeepInside);
        p = one;
    }
    publications.append(p);
    connect(p, &Publication::NotifyUpdatePluginsSignal, this, slot);
    // The values in force: the stored ones, or the defaults when nothing could be read.
    (this->*slot)(0, 0, values, 0, int(values.size()), QString());
    return p;
}

BridgePublication* S7TcpLink::makeActual(const QString& suffix, const QVariant& def,
                                         const QString& description, bool global, int rows, int columns,
                                         const TarnVArray* first)
{
    TarnVArray values;
    UserDataProperty property;
    InitPublicationArrayVariant(values, def, property, description, rows, columns, global, 0);
    if (first)
        values = *first;
    auto* p = new BridgePublication(plugin, nullptr, storedName(suffix), property, values, false, true,
                                    plugin->GetPluginInstanceName(), DB::PropertyReadKeepSize, DB::ValueDrop);
    publications.append(p);
    return p;
}

bool S7TcpLink::finiteSetting(const TarnVArray& values, const QVariant& source, const char* method,
                              BridgePublication* publication, const QVariant& inForce, Takes takes)
{
    // The value in force written back below: it is in force already, and the refusal stands.
    if (source.toString() == QLatin1String(InForceTag))
        return false;
    const QString what = QString::fromLatin1(method);
    const QVariant& v = values.at(0);
    const char* why = nullptr;
    const bool whole = takes == Takes::WholeNumber || takes == Takes::Port;
    // A NULL read back from the database (a value lost on the way there) would read as 0: a
    // time-out of 1000 ms, port 0 that never connects, one item that cuts the table.
    // (A text, empty or not, is judged as text below.)
    if (takes != Takes::Text && (!v.isValid() || (v.isNull() && v.userType() != QMetaType::QString)))
        why = "(no value)";
    else if (takes == Takes::Text ? HoldsNonFinite(v) : !IsFiniteValue(v))
        why = "(not a finite number)";
    else if (takes == Takes::Text && v.userType() != QMetaType::QString)
        // Read as text, true or 127.5 would name a host the PLC is not at.
        why = "(not a text)";
    else if (takes != Takes::Text && takes != Takes::Switch && !numberOrText(v))
        why = "(not a number)";
    else if (whole && numberOf(v).userType() == QMetaType::QString)
        // Qt reads such a text as 0: port 0 stops the connection, and one item drops the table.
        why = "(not a number)";
    else if (whole && S7HasFraction(v))
        why = "(not a whole number)";
    else if (takes == Takes::Port && beyondWholeNumbers(numberOf(v)))
        why = "(beyond any port number)";
    else if (takes == Takes::Switch && !isSwitch(v))
        why = "(neither true nor false)";
    if (!why) {
        refusals.accepted(what);
        return true;
    }
    if (refusals.refuse(what))
        s7Warning(method) << linkPrefix << "refused" << v.toString() << why << "; the value in force is kept";
    // Left standing, the refused value would be kept in the database and read at the next load,
    // converted by Qt's rules ("off" as on, 2000.5 as 2001), as the value in force. A setting
    // linked to a source that answered is left to it (see linkedToASource).
    if (publication && !linkedToASource(publication))
        publication->UpdateChanges(TarnVArray{inForce}, 0, 1, QVariant(QLatin1String(InForceTag)), 2,
                                   &S7SameValue);
    return false;
}

void S7TcpLink::UpdateLinkLoopBack(PLUGINID, TARNID, const TarnVArray& values, int index, int count,
                                   const QVariant& source)
{
    if (!isSingleUpdate(index, count) || values.isEmpty() ||
        !finiteSetting(values, source, "tarl::S7TcpLink::UpdateLinkLoopBack", linkLoopBack, writePeer->loopBack,
                       Takes::Switch))
        return;
    S7TRACE("tarl::S7TcpLink::UpdateLinkLoopBack") << "update triggered..";
    // As checked: Qt's own reading makes " false" true.
    bool on = false;
    ToSwitch(values.at(0), on);
    writePeer->loopBack = on;
    fetchPeer->loopBack = writePeer->loopBack;
}

void S7TcpLink::UpdateLinkTimeout(PLUGINID, TARNID, const TarnVArray& values, int index, int count,
                                  const QVariant& source)
{
    if (!isSingleUpdate(index, count) || values.isEmpty() ||
        !finiteSetting(values, source, "tarl::S7TcpLink::UpdateLinkTimeout", linkTimeoutPub, timeout))
        return;
    S7TRACE("tarl::S7TcpLink::UpdateLinkTimeout") << "update triggered..";
    timeout = S7LimitedInt(values.at(0), MinTimeoutMs, MaxTimeoutMs);
    writePeer->SetTimeout(timeout);
    fetchPeer->SetTimeout(timeout);
}

void S7TcpLink::UpdateWritePeerPort(PLUGINID, TARNID, const TarnVArray& values, int index, int count,
                                    const QVariant& source)
{
    if (!isSingleUpdate(index, count) || values.isEmpty() ||
        !finiteSetting(values, source, "tarl::S7TcpLink::UpdateWritePeerPort", writePeerPortPub,
                       int(writePeerPort), Takes::Port))
        return;
    S7TRACE("tarl::S7TcpLink::UpdateWritePeerPort") << "update triggered..";
    writePeerPort = portOf(values.at(0));
    writePeer->SetPeer(writePeerAddress, writePeerPort);
}

void S7TcpLink::UpdateWritePeerAddress(PLUGINID, TARNID, const TarnVArray& values, int index, int count,
                                       const QVariant& source)
{
    // NaN as an address would drop the connection to the PLC for a host named "nan".
    if (!isSingleUpdate(index, count) || values.isEmpty() ||
        !finiteSetting(values, source, "tarl::S7TcpLink::UpdateWritePeerAddress", writePeerAddressPub, writePeerAddress, Takes::Text))
        return;
    S7TRACE("tarl::S7TcpLink::UpdateWritePeerAddress") << "update triggered..";
    writePeerAddress = values.at(0).toString();
    writePeer->SetPeer(writePeerAddress, writePeerPort);
}

void S7TcpLink::UpdateWriteServerPort(PLUGINID, TARNID, const TarnVArray& values, int index, int count,
                                      const QVariant& source)
{
    if (!isSingleUpdate(index, count) || values.isEmpty() ||
        !finiteSetting(values, source, "tarl::S7TcpLink::UpdateWriteServerPort", writeServerPortPub,
                       int(writeServerPort), Takes::Port))
        return;
    S7TRACE("tarl::S7TcpLink::UpdateWriteServerPort") << "update triggered..";
    writeServerPort = portOf(values.at(0));
}

void S7TcpLink::UpdateFetchPeerPort(PLUGINID, TARNID, const TarnVArray& values, int index, int count,
                                    const QVariant& source)
{
    if (!isSingleUpdate(index, count) || values.isEmpty() ||
        !finiteSetting(values, source, "tarl::S7TcpLink::UpdateFetchPeerPort", fetchPeerPortPub,
                       int(fetchPeerPort), Takes::Port))
        return;
    S7TRACE("tarl::S7TcpLink::UpdateFetchPeerPort") << "update triggered..";
    fetchPeerPort = portOf(values.at(0));
    fetchPeer->SetPeer(fetchPeerAddress, fetchPeerPort);
}

void S7TcpLink::UpdateFetchPeerAddress(PLUGINID, TARNID, const TarnVArray& values, int index, int count,
                                       const QVariant& source)
{
    // NaN as an address would drop the connection to the PLC for a host named "nan".
    if (!isSingleUpdate(index, count) || values.isEmpty() ||
        !finiteSetting(values, source, "tarl::S7TcpLink::UpdateFetchPeerAddress", fetchPeerAddressPub, fetchPeerAddress, Takes::Text))
        return;
    S7TRACE("tarl::S7TcpLink::UpdateFetchPeerAddress") << "update triggered..";
    fetchPeerAddress = values.at(0).toString();
    fetchPeer->SetPeer(fetchPeerAddress, fetchPeerPort);
}

void S7TcpLink::UpdateFetchServerPort(PLUGINID, TARNID, const TarnVArray& values, int index, int count,
                                      const QVariant& source)
{
    if (!isSingleUpdate(index, count) || values.isEmpty() ||
        !finiteSetting(values, source, "tarl::S7TcpLink::UpdateFetchServerPort", fetchServerPortPub,
                       int(fetchServerPort), Takes::Port))
        return;
    S7TRACE("tarl::S7TcpLink::UpdateFetchServerPort") << "update triggered..";
    fetchServerPort = portOf(values.at(0));
}

void S7TcpLink::UpdateLinkNbrItems(PLUGINID, TARNID, const TarnVArray& values, int index, int count,
                                   const QVariant& source)
{
    if (!isSingleUpdate(index, count) || values.isEmpty() ||
        !finiteSetting(values, source, "tarl::S7TcpLink::UpdateLinkNbrItems", linkNbrItemsPub, nbrItems))
        return;
    S7TRACE("tarl::S7TcpLink::UpdateLinkNbrItems") << "update triggered..";
    const int before = nbrItems;
    nbrItems = S7LimitedInt(values.at(0), MinItems, MaxItems);
    if (nbrItems != before)
        storeItemsTableRows();
}

void S7TcpLink::storeItemsTableRows()
{
    // The next load makes the table with as many rows as the number of items, and stored values
    // of another size are dropped then, every row with them. Stored now in the size that load
    // will ask for, the rows the table keeps come back; the table in force stays as it is.
    TarnDBThread* database = plugin->getSetupData();
    if (!linkItemsTablePub || !database || !database->isDatabaseOpen())
        return;
    const int cells = nbrItems * Columns;
    TarnVArray rows;
    linkItemsTablePub->RequestData(rows, 0, cells);
    while (rows.size() < cells)
        rows.append(QVariant(QString()));
    UserDataProperty property = linkItemsTablePub->getDataProperty();
    property.rows = nbrItems;
    property.columns = Columns;
    int track = 1;
    QString link;
    int subIndex = 0;
    int subCount = 0;
    database->DefaultDatabaseRecord(storedName(QStringLiteral(".Link.ItemsTable")), track, property, rows, link,
                                    subIndex, subCount, DB::PropertyReadKeepSize, DB::ValueRead);
    // The core's line on the dropped table of the old size tells only half: its rows were kept.
    S7TRACE("tarl::S7TcpLink::UpdateLinkNbrItems")
        << linkPrefix << "items table stored in" << nbrItems << "rows, as the next load makes it";
}

void S7TcpLink::UpdateLinkItemsTable(PLUGINID, TARNID, const TarnVArray& values, int index, int count,
                                     const QVariant&)
{
    if (index < 0 || count <= 0)
        return;
    S7TRACE("tarl::S7TcpLink::UpdateLinkItemsTable") << "update triggered..";
    // While the link is being made the publication is not yet at hand: the cells handed in
    // are then the whole table.
    for (int position = (index / Columns) * Columns; position < index + count; position += Columns) {
        TarnVArray cells;
        if (linkItemsTablePub) {
            linkItemsTablePub->RequestData(cells, position, Columns);
        }
        else {
            for (int k = position - index; k < position - index + Columns; ++k)
                if (k >= 0 && k < values.size())
                    cells.append(values.at(k));
        }
        QStringList row;
        for (const QVariant& cell : cells)
            row.append(cell.toString());
        if (readsBackAReadText(row)) {
            s7Warning("tarl::S7TcpLink::UpdateLinkItemsTable")
                << linkPrefix << "row" << position / Columns + 1 << "refused: it would write"
                << FullName(row.value(TarnNameColumn)) << "back to the PLC, whose replies it shows";
            continue;
        }
        if (publishesALinksOwnName(row)) {
            s7Warning("tarl::S7TcpLink::UpdateLinkItemsTable")
                << linkPrefix << "row" << position / Columns + 1 << "refused: it would publish"
                << FullName(row.value(TarnNameColumn)) << ", a name the S7 links state themselves";
            continue;
        }
        ParseItemsTable(row, position / Columns);
    }
}

bool S7TcpLink::readsBackAReadText(const QStringList& row) const
{
    // In loop-back mode every write comes back as two replies, its header and its data, and each
    // changes the read text: written again, each change made two more writes, without end, until
    // the reply stream broke and the connection was dropped. Any link, of this plug-in or of
    // another instance of it, this one or one that closes the loop with it, feeds its read text so.
    static const QRegularExpression readText(QStringLiteral("\\.S7TCP\\.Link\\d+\\.String\\.Read$"));
    if (!row.value(PubSubColumn).startsWith(QLatin1String("sub")))
        return false;
    return readText.match(FullName(row.value(TarnNameColumn))).hasMatch();
}

bool S7TcpLink::publishesALinksOwnName(const QStringList& row) const
{
    // While the link runs such a row's item waits for the name, held by the link. At the next
    // load, though, the rows are made before the link's states and texts (and before every later
    // link): the item took the name, the link's own publication was shut out, and a value written
    // into the item from outside stood for the connection state, the read text or a setting of
    // another link. Any instance's links are meant: one loaded earlier would take them the same way.
    static const QRegularExpression ownName(QStringLiteral(
        "\\.S7TCP\\.(Link\\d+\\.(Link\\.(LoopBack|Timeout|NbrItems|ItemsTable)|(Write|Fetch)\\.(Peer\\.(Port|Address|Connected)|"
        "Server\\.Port)|Setup\\.Items|String\\.(Write|Read))|Common\\.ActuatorNbrLinks)$"));
    if (row.value(PubSubColumn).startsWith(QLatin1String("sub")))
        return false;
    const QString name = FullName(row.value(TarnNameColumn));
    // Under the items' own prefix a name is no link's, whatever it ends with.
    if (name.startsWith(FullName(QStringLiteral("."))))
        return false;
    return ownName.match(name).hasMatch();
}

void S7TcpLink::itemTriggered(S7TcpItem* item, const TarnVArray& values, int index)
{
    S7TRACE("tarl::S7TcpLink::itemTriggered")
        << "s7Name=" << item->s7Name << "s7Offset=" << item->s7Offset << "s7Types=" << item->s7Types
        << "tarnCount=" << item->tarnCount() << "tarnName=" << item->tarnName()
        << "varType=" << QVariant::typeToName(item->varType);
    // Values from a subscription cannot be refused at their publication: they are dropped here.
    const S7Refusal refusal = S7SendRefusal(*item, values, index);
    for (const QString& kind : {QStringLiteral("address "), QStringLiteral("length "), QStringLiteral("item "),
                                QStringLiteral("type ")})
        if (kind + item->tarnName() != refusal.key)
            refusals.accepted(kind + item->tarnName());
    if (!refusal.isEmpty()) {
        if (refusals.refuse(refusal.key))
            s7Warning("tarl::S7TcpLink::itemTriggered")
                << linkPrefix << item->tarnName() << "not sent:" << refusal.text;
        return;
    }
    if (!item->fetchMode) {
        if (writePeer->isConnected())
            writePeer->writeRequest(item, values, index);
    }
    else if (fetchPeer->isConnected()) {
        fetchPeer->fetchRequest(item, values, index);
    }
}

void S7TcpLink::WriteLinkPeerConnectedSlot(bool linkConnected)
{
    S7UpdateChanges(writePeerConnectedPub, linkConnected);
}

void S7TcpLink::FetchLinkPeerConnectedSlot(bool linkConnected)
{
    S7UpdateChanges(fetchPeerConnectedPub, linkConnected);
}

void S7TcpLink::WriteLinkReadCompletedSlot(const QByteArray& byteArray)
{
    const int end = byteArray.indexOf('\0');
    S7UpdateChanges(stringReadPub, QString::fromLatin1(end < 0 ? byteArray : byteArray.left(end)));
}

void S7TcpLink::FetchLinkReadCompletedSlot(const QByteArray&) {}

void S7TcpLink::CyclicWrite()
{
    S7UpdateChanges(stringWritePub,
                    QStringLiteral("write: ") + QDateTime::currentDateTime().toString(Qt::ISODate));
}

} // namespace tarl
