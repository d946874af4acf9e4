#include "topcgroup.h"

#include "opcclientcommon.h"
#include "topcpublication.h"
#include "topcpublishitems.h"
#include "topcserver.h"

#include "conversions/conversions.h"
#include "conversions/finitenumber.h"

#include <QTimer>

#include <limits>

namespace tarl {

namespace {

constexpr quint32 ShortestRefreshMs = 10;

// A stored value (written by hand, or stored in another type) is taken only in the setting's own
// type, as a requested change is: read loosely, "yes" or "off" switched on, and a text rate asked
// the server for its fastest. A value refused keeps the default in force, shown in its place.
QVariant storedInForce(BridgePublication* publication, const QVariant& byDefault)
{
    QVariant value;
    publication->RequestData(value, 0);
    // A NULL row (a hand edit, a value the store could not write) holds no value, also when the
    // store recorded the setting's own type for it: read as 0 it would ask the server for its
    // fastest rate, read as false it would switch asynchronous operation off.
    QVariant typed = value;
    if (!value.isNull() && OpcSettingInType(typed, byDefault.userType()))
        return typed;
    qCWarning(lcOpcDaClient).noquote() << publication->getName() << "refuses the stored"
                                       << (value.isNull() ? QStringLiteral("NULL") : value.toString())
                                       << "(no value of type" << byDefault.typeName() << ");"
                                       << byDefault.toString() << "is in force";
    keepInForce(publication, byDefault);
    return byDefault;
}

} // namespace

TOpcGroup::TOpcGroup(PluginInterface* plugin, TarnDBThread*, TOpcServer* opcServer, int number, QObject* parent)
    : QObject(parent), server(opcServer)
{
    const QString prefix = server->getObjectName();
    groupName = makeOpcPublication(plugin, QStringLiteral(".OpcGroupName"), {QStringLiteral("TarnGroup_") + prefix},
                                   QStringLiteral("group name of the client's group"), prefix, true, 1, 1);
    refreshRatePub = makeOpcTypedSetting(plugin, QStringLiteral(".OpcRefreshRate"), {QVariant(1000u)},
                                         QStringLiteral("group refresh rate, default 1000 ms"), prefix);
    QVariant nameValue;
    groupName->RequestData(nameValue, 0);
    const QVariant rateValue = storedInForce(refreshRatePub, QVariant(rate));
    if (server->server()) {
        const QString fullName = nameValue.toString() + QLatin1Char('_') + QString::number(number);
        // A server that refuses the group grants nothing: the rate asked for stays in force.
        // Taken as the default 1000, it would be written back over the installer's stored rate,
        // and asked for at every later connect to a server that takes the group.
        quint32 granted = rateValue.toUInt();
        opcGroup = server->server()->CreateGroup(Conversions::QString2CString(fullName), true, rateValue.toUInt(),
                                                 granted, 0.0f);
        rate = granted;
    }
    // The rate the server granted is the one in force. A rate an installer linked to another
    // plug-in's publication is left to that source: written back, the granted rate would go on
    // to the source, over its own value.
    if (rate != rateValue.toUInt())
        keepInForce(refreshRatePub, QVariant(rate));
    enableAsynch = makeOpcTypedSetting(plugin, QStringLiteral(".OpcEnableAsynch"), {true},
                                       QStringLiteral("enable asynchronous operation"), prefix);
    ignoreRefreshPub = makeOpcTypedSetting(plugin, QStringLiteral(".OpcIgnoreRefresh"), {false},
                                           QStringLiteral("ignore read refresh after write"), prefix);
    asynch = storedInForce(enableAsynch, QVariant(asynch)).toBool();
    ignoreAfterWrite = storedInForce(ignoreRefreshPub, QVariant(ignoreAfterWrite)).toBool();
}

TOpcGroup::~TOpcGroup()
{
    delete refreshTransaction;
    delete ignoreRefreshPub;
    delete enableAsynch;
    delete refreshRatePub;
    delete groupName;
    delete opcGroup;
}

bool TOpcGroup::StartReading(TOpcPublishItems* items)
{
    if (asynch && opcGroup) {
        if (opcGroup->EnableCallbacks(this)) {
            delete refreshTransaction;
            refreshTransaction = opcGroup->RefreshAsync(opcda::OPC_DS_DEVICE, &refreshCompletion);
            return refreshTransaction != nullptr;
        }
        asynch = false;
    }
    asynch = false;
    if (!items)
        return true;
    // The publications were made with the switch in force then; an asynchronous write answers
    // through the call-backs this group does without, and the server refuses it.
    items->writeSynchronously();
    publishItems = items;
    refreshTimer = new QTimer(this);
    connect(refreshTimer, &QTimer::timeout, this, &TOpcGroup::OpcRefreshTriggered);
    // A granted rate is unsigned; a timer counts at most INT_MAX ms (24.8 days), so a longer rate
    // refreshes at that longest interval instead of wrapping to a negative one that never fires.
    // Each refresh reads every item from the device: a rate of 0 (the server's fastest, granted as
    // asked) would read in a loop that starves the plug-in thread and floods the server, so the
    // reads keep the shortest pause a message loop of this plug-in keeps.
    refreshTimer->start(int(qBound<quint32>(ShortestRefreshMs, rate, quint32(std::numeric_limits<int>::max()))));
    return true;
}

bool TOpcGroup::StopReading()
{
    if (!asynch) {
        delete refreshTimer;
        refreshTimer = nullptr;
        publishItems = nullptr;
        return true;
    }
    bool ok = true;
    if (refreshTransaction) {
        ok = opcGroup->CancelTransaction(refreshTransaction);
        delete refreshTransaction;
        refreshTransaction = nullptr;
    }
    if (!opcGroup || !opcGroup->DisableCallbacks())
        ok = false;
    return ok;
}

void TOpcGroup::OpcRefreshTriggered()
{
    if (publishItems)
        publishItems->ReadAllItems();
}

void TOpcGroup::DataChanged(opcda::COPCGroup&, QHash<opcda::COPCItem*, opcda::OPCItemData*>& values)
{
    QMutexLocker lock(&OpcDataLock());
    const QString source = server->progId();
    for (auto it = values.begin(); it != values.end(); ++it) {
        if (!it.key() || !it.value() || !it.key()->publication)
            continue;
        auto* publication = static_cast<TOpcPublication*>(it.key()->publication);
        publication->UpdateFromServer(&it.value()->vDataValue, source, it.value()->wQuality, it.key()->column);
    }
}

} // namespace tarl
