#include "topcconnection.h"

#include "opcclientcommon.h"
#include "topcgroup.h"
#include "topcitemmaps.h"
#include "topcpublication.h"
#include "topcpublishitems.h"
#include "topcserver.h"

#include "bridge/linkedsource.h"
#include "conversions/finitenumber.h"

#include <QTimer>

namespace tarl {

namespace {

constexpr int FirstTickMs = 1000;

} // namespace

TOpcConnection::TOpcConnection(PluginInterface* owner, const QString& connectionName, QObject* parent)
    : QObject(parent), TOpcStrings(connectionName), plugin(owner)
{
    opcTrace("tarl::TOpcConnection::TOpcConnection", logPrefix + QStringLiteral("constructing.."));
    reconnectDelayPub = makeOpcPublication(plugin, QStringLiteral(".OpcReconnectDelay"), {DefaultReconnectDelayMs},
                                           QStringLiteral("OPC reconnect delay [ms]"), name, true, 1, 1);
    hostName = makeOpcPublication(plugin, QStringLiteral(".OpcHostName"), {QStringLiteral("localhost")},
                                  QStringLiteral("host name of the location of the OPC server"), name, true, 1, 1);
    serverPattern = makeOpcPublication(plugin, QStringLiteral(".OpcServerPattern"),
                                       {QStringLiteral("Matrikon.OPC.Sim*")},
                                       QStringLiteral("OPC server name pattern"), name, true, 1, 1);
    itemPatternCountPub = makeOpcPublication(plugin, QStringLiteral(".OpcNbrItemPatterns"), {1},
                                             QStringLiteral("number of item patterns"), name, true, 1, 1);
    nbrItemPatterns = clampSetting(itemPatternCountPub, 1, MaxItemPatterns, nbrItemPatterns);
    // The two switches take a change only as a switch: Qt reads every text but "false" and "0"
    // ("off", "no") and NaN as on, and the refused text would stand in the publication. A NULL
    // row holds no switch, also when the store recorded it as a bool, which Qt reads as off.
    patternMatchingPub = makeOpcTypedSetting(plugin, QStringLiteral(".OpcPatternMatching"), {true},
                                             QStringLiteral("pattern matching enabled"), name);
    QVariant v;
    patternMatchingPub->RequestData(v, 0);
    const QVariant stored = v;
    if (!stored.isNull() && ConvertWithoutLoss(v, QMetaType::Bool)) {
        patternMatching = v.toBool();
    } else {
        qCWarning(lcOpcDaClient).noquote()
            << logPrefix + QStringLiteral("pattern matching %1 refused (not true, false, 1 or 0); it stays on")
                               .arg(stored.isNull() ? QStringLiteral("NULL") : stored.toString());
        keepInForce(patternMatchingPub, QVariant(patternMatching));
    }
    TarnVArray patterns = filledArray(nbrItemPatterns, QString());
    patterns[0] = QStringLiteral("Random*");
    // Made in the size stored (from one value, which decides no size), the patterns come back as
    // they were kept. A count of patterns changed since then gives the list another size, and the
    // store drops a value table whose size changed: the installer's patterns would be lost and the
    // default "Random*" selected at this connect. The list is then made in the new size and takes
    // the patterns kept, as far as they reach.
    itemPatterns = makeOpcPublication(plugin, QStringLiteral(".OpcItemPatterns"), {patterns.at(0)},
                                      QStringLiteral("list of OPC item patterns"), name, true, 1, 1);
    const UserDataProperty storedShape = itemPatterns->getDataProperty();
    if (storedShape.columns != nbrItemPatterns || storedShape.rows != 1) {
        TarnVArray kept;
        itemPatterns->RequestData(kept, 0, itemPatterns->getCount());
        delete itemPatterns;
        itemPatterns = makeOpcPublication(plugin, QStringLiteral(".OpcItemPatterns"), patterns,
                                          QStringLiteral("list of OPC item patterns"), name, true, 2, 1);
        // The elements past the kept ones are empty, not the default pattern.
        TarnVArray restored = filledArray(nbrItemPatterns, QString());
        for (int i = 0; i < restored.size() && i < kept.size(); ++i)
            restored[i] = kept[i].isNull() ? QString() : kept[i].toString();
        if (!linkedToASource(itemPatterns))
            itemPatterns->Update(restored, 0, QVariant(QStringLiteral("publisher")));
    }
    enableConnection = makeOpcTypedSetting(plugin, QStringLiteral(".OpcEnableConnection"), {true},
                                           QStringLiteral("enable OPC connection"), name);
    if (enableConnection) {
        opcTrace("tarl::TOpcConnection::TOpcConnection",
                 logPrefix + QStringLiteral("setting update callback for: ") + enableConnection->getName());
        connect(enableConnection, &Publication::RequestedUpdateCompleted, this,
                [this](const TarnVArray& values, int index, const QVariant& source) {
                    UpdateEnableConnection(values, index, source);
                });
        TarnVArray current;
        enableConnection->RequestData(current, 0, enableConnection->getCount());
        UpdateEnableConnection(current, 0, QString());
    }
    reconnectTimer = new QTimer(this);
    connect(reconnectTimer, &QTimer::timeout, this, &TOpcConnection::ReconnectTimerTriggered);
    reconnectTimer->setSingleShot(true);
    reconnectTimer->start(FirstTickMs);
    reconnectDelayMs = 0;
}

TOpcConnection::~TOpcConnection()
{
    delete reconnectTimer;
    reconnectTimer = nullptr;
    Disconnect();
    delete enableConnection;
    delete itemPatterns;
    delete patternMatchingPub;
    delete itemPatternCountPub;
    delete serverPattern;
    delete hostName;
    delete reconnectDelayPub;
}

int TOpcConnection::reconnectPeriod() const
{
    return qMax(reconnectDelayMs, MinReconnectPeriodMs);
}

void TOpcConnection::UpdateEnableConnection(TarnVArray values, int index, QVariant)
{
    if (index >= 0)
        opcTrace("tarl::TOpcConnection::UpdateEnableConnection",
                 logPrefix + QStringLiteral("update triggered, index=%1, size=%2, array[0]=%3")
                                 .arg(index)
                                 .arg(values.size())
                                 .arg(values.value(0).toString()));
    if (index != 0 || values.size() != 1)
        return;
    // As a bool, Qt reads NaN and any text but "false" and "0" ("off", "no") as true, and a NULL
    // stored as a bool as false: the connection would never be made again.
    QVariant on = values[0];
    if (on.isNull() || !ConvertWithoutLoss(on, QMetaType::Bool)) {
        qCWarning(lcOpcDaClient).noquote() << logPrefix + QStringLiteral("enable switch %1 refused (not true, false, 1 "
                                                                         "or 0); the connection stays %2")
                                                              .arg(values[0].isNull() ? QStringLiteral("NULL")
                                                                                      : values[0].toString(),
                                                                   enabled ? QStringLiteral("enabled")
                                                                           : QStringLiteral("disabled"));
        keepInForce(enableConnection, QVariant(enabled));
    } else {
        enabled = on.toBool();
    }
    // The switch in force acts: at construction a refused stored value leaves it on.
    if (!server && enabled)
        Connect();
    else if (server && !enabled)
        Disconnect();
}

void TOpcConnection::ReconnectTimerTriggered()
{
    if (server) {
        if (!enabled) {
            Disconnect();
        } else if (reconnectDelayMs > 0) {
            if (server->ReadServerStatus(false) == 1) {
                const QDateTime now = server->currentServerTime();
                if (now == lastServerTime) {
                    opcTrace("tarl::TOpcConnection::ReconnectTimerTriggered",
                             logPrefix + QStringLiteral("server time stands still, disconnecting"));
                    Disconnect();
                } else {
                    lastServerTime = now;
                }
            } else {
                opcTrace("tarl::TOpcConnection::ReconnectTimerTriggered",
                         logPrefix + QStringLiteral("server not running, disconnecting"));
                Disconnect();
            }
        }
    } else if (enabled) {
        Connect();
    }
    reconnectDelayMs = clampSetting(reconnectDelayPub, 0, MaxReconnectDelayMs,
                                    reconnectDelayRead ? reconnectDelayMs : DefaultReconnectDelayMs);
    reconnectDelayRead = true;
    if (reconnectTimer)
        reconnectTimer->start(reconnectPeriod());
}

bool TOpcConnection::Connect()
{
    lastServerTime = QDateTime();
    server = new TOpcServer(plugin, database, QString(name), hostName, serverPattern, this);
    if (server->server()) {
        ++groupCounter;
        group = new TOpcGroup(plugin, database, server, groupCounter, this);
        if (group->group()) {
            maps = new TOpcItemMaps(plugin, database, server, nbrItemPatterns, patternMatching, itemPatterns);
            if (!maps->selected().isEmpty()) {
                items = new TOpcPublishItems(plugin, database, server, group, maps);
                if (group->StartReading(items)) {
                    opcTrace("tarl::TOpcConnection::Connect", logPrefix + QStringLiteral("connected"));
                    return true;
                }
            }
        }
    }
    opcTrace("tarl::TOpcConnection::Connect", logPrefix + QStringLiteral("connect failed"));
    Disconnect();
    return false;
}

void TOpcConnection::Disconnect()
{
    if (!server)
        return;
    if (group)
        group->StopReading();
    const bool released = items != nullptr;
    delete items;
    items = nullptr;
    delete maps;
    maps = nullptr;
    delete group;
    group = nullptr;
    delete server;
    server = nullptr;
    opcTrace("tarl::TOpcConnection::Disconnect", logPrefix + QStringLiteral("disconnected"));
    if (released)
        emit itemsReleased();
}

void TOpcConnection::enterItemsLeftOut()
{
    QMutexLocker lock(&OpcDataLock());
    if (!maps)
        return;
    for (TOpcPublication* p : qAsConst(maps->selected())) {
        // Made again under its own name, an item left out is entered now that nothing holds
        // the name, and hands its subscribers the values it kept taking from the server.
        if (!p || plugin->entryIdOf(p->getName()) != -1)
            continue;
        p->Rename(p->getName());
        if (plugin->entryIdOf(p->getName()) == p->getTARNID())
            qCInfo(lcOpcDaClient).noquote()
                << logPrefix + QStringLiteral("item publication %1 is published now: its name came free")
                                   .arg(p->getName());
    }
}

} // namespace tarl
