/*
 * Ties the life of one router link to a set of subscriptions keyed by router name. Load builds the
 * codec, the alias store and a retry timer; after that, control comes from the codec's signals. A
 * name found is looked up in the alias table and, if enabled there, becomes a StecSubscriber,
 * which creates its publication when data arrive. A name lost removes that one, and a lost socket
 * removes them all and sets the flag that lets the timer connect again. Subscriptions hold a
 * pointer to the codec, so they are deleted before it on every path.
 */
#include "stec.h"

#include "aliasdatabase.h"
#include "gds_codex.h"
#include "stecaliastable.h"
#include "stecsubscriber.h"
#include "stectrace_p.h"

#include "tarnplugin.h"
#include "tcpport.h"

#include <QCoreApplication>
#include <QTimer>

namespace tarl {

namespace {

const char DefaultHost[] = "127.0.0.1";
const char ConstPublisher[] = "const publisher";
const char RowNote[] =
    "You may only select const publish, stec cannot susbcriber as yet. const publish =  welded as publisher, "
    "const subscriber = welded as subscriber,  if publisher or subcriber type, then  you may Interchange them. "
    "If \"const\" proceeds, then changing them is ignored by the plugin.";

} // namespace

Stec::Stec() : PluginInterface(nullptr) {}

// After Unload the map is empty and codex null, so both lines then do nothing; they matter when
// Load ran without it.
Stec::~Stec()
{
    qDeleteAll(subscribers);
    delete codex;
}

QString Stec::RequestLocalPluginDesc()
{
    return QCoreApplication::translate("tarl::Stec", "Stec Client");
}

QString Stec::GetLocalPluginName()
{
    const QString name = PluginInterface::GetLocalPluginName();
    return name.isEmpty() ? QStringLiteral("stec") : name;
}

void Stec::routerFor(const QString& instanceName, QString& routerHost, int& routerPort, QString* refused)
{
    routerPort = DefaultPort;
    const int colon = instanceName.indexOf(QLatin1Char(':'));
    if (colon < 0) {
        routerHost = instanceName.trimmed();
    }
    else {
        routerHost = instanceName.left(colon).trimmed();
        if (const int p = LeadingPort(instanceName.mid(colon + 1), refused))
            routerPort = p;
    }
    if (routerHost.isEmpty() || routerHost == QLatin1String("null"))
        routerHost = QString::fromLatin1(DefaultHost);
}

QString Stec::defaultAlias(const QString& routerHost, int routerPort, const QString& name)
{
    QString dotted = name;
    dotted.replace(QStringLiteral("//"), QStringLiteral("."));
    dotted.replace(QLatin1Char('/'), QLatin1Char('.'));
    // In one call: a "%2" in the host is text, not the place of the port.
    return QStringLiteral("%1.%2%3").arg(routerHost, QString::number(routerPort), dotted);
}

QString Stec::routerKey(const QString& routerHost, int routerPort)
{
    return QStringLiteral("%1:%2").arg(routerHost, QString::number(routerPort));
}

bool Stec::Load()
{
    stecTrace("tarl::Stec::Load") << QLatin1Char('<') + GetPluginInstanceName() + QLatin1Char('>');
    codex = new gds_codex;
    QString refused;
    routerFor(GetPluginInstanceName(), host, port, &refused);
    if (!refused.isNull())
        stecWarning("tarl::Stec::Load") << PortRefusal(
            QLatin1Char('<') + GetPluginInstanceName() + QStringLiteral(">: port"), refused, port);
    remoteName = QStringLiteral("Remote %1:%2").arg(host, QString::number(port));
    CreateAliasTable(aliasTable, GetPluginAliasDatabaseName());
    // Without a database aliases stays null; slot_NameFound then works with the default row, which
    // is not enabled, so nothing is published.
    if (AliasDataBase* database = GetAliasDatabase())
        aliases.reset(new StecAliasTable(*database, aliasTable, routerKey(host, port)));
    stecTrace("tarl::Stec::Load") << " Alias Store In " << GetPluginInstanceName();

    // Connected before connectToHost, so that no change of the link's state is missed.
    connect(codex, &gds_codex::sigSocketState, this, &Stec::slot_socketState);
    connect(codex, &gds_codex::sigLibError, this, &Stec::slot_LibError);
    connect(codex, &gds_codex::sigNameFound, this, &Stec::slot_NameFound);
    connect(codex, &gds_codex::sigNameLost, this, &Stec::slot_NameLost);
    connect(codex, &gds_codex::sigRouterVersion, this, &Stec::slot_RouterVersion);
    connect(codex, &gds_codex::sigRouterVersionHeartBeat, this, &Stec::slot_RouterVersionHeartBeat);

    reconnect = true;
    if (codex->state() == QAbstractSocket::UnconnectedState)
        codex->connectToHost(host, quint16(port), QIODevice::ReadWrite);
    timer = new QTimer(this);
    timer->setInterval(ReconnectMs);
    connect(timer, &QTimer::timeout, this, &Stec::slot_timeout);
    timer->start();
    return true;
}

bool Stec::Unload()
{
    stecTrace("tarl::Stec::Unload") << QLatin1Char('<') + GetPluginInstanceName() + QLatin1Char('>');
    delete timer;
    timer = nullptr;
    // Must come while the codec and its socket still exist, since ending a subscription sends the
    // router a message through them.
    qDeleteAll(subscribers);
    subscribers.clear();
    if (codex) {
        // No slot may run on a half-dismantled plug-in.
        codex->disconnect(this);
        // The router is told of every subscription ended above before the socket goes.
        if (codex->state() == QAbstractSocket::ConnectedState) {
            // Closing lets pending bytes go out first. With none pending the socket may be
            // unconnected at once, and there is nothing left to wait for.
            codex->disconnectFromHost();
            if (codex->state() != QAbstractSocket::UnconnectedState)
                codex->waitForDisconnected(UnloadFlushMs);
        }
        codex->abort();
        delete codex;
        codex = nullptr;
    }
    aliases.reset();
    quit();
    return true;
}

// A first attempt that fails never reported the link as up, so reconnect is still true and the
// next tick tries again. An attempt still under way is left alone by the state check.
void Stec::slot_timeout()
{
    if (reconnect && codex && codex->state() == QAbstractSocket::UnconnectedState)
        codex->connectToHost(host, quint16(port), QIODevice::ReadWrite);
}

void Stec::announceLost(const QString& name)
{
    RemotePublicationName(remoteName, name, UserDataProperty(QStringLiteral("stec-publications")), false);
}

void Stec::removeAll()
{
    for (auto it = subscribers.cbegin(); it != subscribers.cend(); ++it) {
        announceLost(it.key());
        delete it.value();
    }
    subscribers.clear();
}

void Stec::slot_socketState(bool up)
{
    if (up) {
        reconnect = false;
        return;
    }
    // The map must be empty before the next link: slot_NameFound skips a name it still holds,
    // which would keep a subscription made on the old one.
    removeAll();
    reconnect = true;
}

// The row starts with the defaults, disabled, and lookUp either overwrites them or stores them as
// a new row. A name seen for the first time is therefore not published; enabling its row takes
// effect when the name is next announced.
void Stec::slot_NameFound(QString name, stec::PblHdr)
{
    StecAliasTable::Row row;
    row.alias = defaultAlias(host, port, name);
    row.kind = QString::fromLatin1(ConstPublisher);
    row.note = QString::fromLatin1(RowNote);
    if (aliases)
        aliases->lookUp(name, row);
    // A name announced again keeps its one subscription.
    if (!row.enabled || subscribers.contains(name))
        return;
    // A cleared alias names no publication; a nameless one could be found by nobody.
    if (row.alias.trimmed().isEmpty()) {
        stecWarning("tarl::Stec::slot_NameFound")
            << QStringLiteral("%1 is not published: its alias is empty").arg(name);
        return;
    }
    // Only a userInt of exactly 1 makes the publication global; 0, 2 or -1 do not.
    subscribers.insert(name, new StecSubscriber(this, codex, row.userInt == 1, name, row.alias, 0, 0));
}

void Stec::slot_NameLost(QString name, stec::PblHdr)
{
    announceLost(name);
    // take gives null for a name that was never subscribed, for example a disabled one; its loss
    // is still announced above.
    if (StecSubscriber* s = subscribers.take(name))
        delete s;
}

void Stec::slot_RouterVersion(QString) {}

void Stec::slot_RouterVersionHeartBeat(QString beat)
{
    stecTrace("tarl::Stec::slot_RouterVersionHeartBeat") << beat;
}

void Stec::slot_MessageError(QString) {}
void Stec::slot_LibError(QString) {}
void Stec::Slot_NameAdded(QString) {}

} // namespace tarl

TARN_PLUGIN_FACTORY(tarl::Stec)
