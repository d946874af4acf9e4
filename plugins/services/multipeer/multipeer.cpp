#include "multipeer.h"

#include "peerdaemon.h"
#include "peerremote.h"
#include "peertrace_p.h"
#include "publication.h"
#include "remotepublisher.h"
#include "tarnplugin.h"
#include "tarnqtcpserver.h"
#include "tarnsettings.h"
#include "tcpport.h"

#include <QHostAddress>
#include <QMutex>
#include <QNetworkInterface>
#include <QSet>
#include <QSettings>
#include <QTimer>

#include <limits>

#include <unistd.h>

namespace tarl {

Q_LOGGING_CATEGORY(lcMultiPeer, "tarn.multipeer")

const char MultiPeer::SettingsName[] = "TarnPlugins";
const char MultiPeer::SettingsGroup[] = "peer";
const char MultiPeer::BuiltInPeerKey[] =
    "ssh-dss AAAAB3NzaC1kc3PMMKrNiMJ55zTttQJ2UeaqcKwgkZOabJDXkCVcz6MmJItNaarod/VW0MPQ1zea17StzL4LyfUHNki0/4ncwkm94GB8TYnKupFcjzs6zd9w56Zc8CwHMuyLialal6HcvHnzSu67vAQUoftMVOhXFZzMuNzyTrg/BH/bj+l0/rF2jcgTRJQDUZKFY/+LSFNitF+zSa6hwTWraa8T8J7B+QA3eemradMPMdr09EYVeM17yil/DjTzr9/h8/5W8KrEv7Qm2J8CLZeIn/kiuFlAM0KOgDbF3m+zQnhjWweZTjSWQXIncvh4wwag32T1vj7/tN6Ocs8O2+UfNzZGSq5wSG5NgS864e+ER1U0lXB4RJU5IlALMrAtul8ji8bZ5sqLK0fNkDQ6/nKBMGmtnLWU8jk4t6s2WXLRG7mq/4cg8BMQwB/PV17quOOMfiXTpW4w8pfGA1PEg/AuMMdHC+t702zLnS8SjpFWn5dQLMaN2T/gezRepD8objnyKGPMhdY0aIwaQbCQxCMHz7NVvGaJl7NbgV5UWZspBg== tarn@peer";

namespace {
const QString kKeyName = QStringLiteral("peerscram");
const QString kKeyUseSuffix = QStringLiteral(".using.scram");
const QString kUnset = QStringLiteral("null");
const QString kWaiting = QStringLiteral("Waiting");
const QString kPublisherSource = QStringLiteral("publisher");
const QString kDaemonTag = QStringLiteral("peer daemon");

bool isUnset(const QString& text)
{
    return text == QLatin1String("null") || text == QLatin1String("NULL");
}

// The peer clients of this process. Plug-in identifiers are never given out twice, so an identifier
// stays listed after its client unloads: the notices that its shadows went down may reach a daemon
// later. The live clients are listed for a daemon that loads while shadows exist. The mutex is a
// leaf above the core's directory locks (entryIdOf takes one under it).
struct PeerClients {
    QMutex lock;
    QSet<PLUGINID> ids;
    QList<MultiPeer*> live;
};

PeerClients& peerClients()
{
    // Never destroyed: a plug-in object may go after the statics of this library at exit.
    static PeerClients* clients = new PeerClients;
    return *clients;
}
} // namespace

bool MultiPeer::IsPeerShadow(const QString& name, PLUGINID pluginId, TARNID entryId)
{
    PeerClients& clients = peerClients();
    QMutexLocker locker(&clients.lock);
    if (pluginId >= 0)
        return clients.ids.contains(pluginId);
    for (MultiPeer* c : qAsConst(clients.live)) {
        if (entryId >= 0 && c->entryIdOf(name) == entryId)
            return true;
    }
    return false;
}

MultiPeer::MultiPeer()
    : announceLock(QReadWriteLock::Recursive), timerLock(QReadWriteLock::Recursive),
      clientLock(QReadWriteLock::Recursive)
{
}

MultiPeer::~MultiPeer()
{
    // Also when the object goes without an unload.
    PeerClients& clients = peerClients();
    QMutexLocker locker(&clients.lock);
    clients.live.removeAll(this);
}

void MultiPeer::getRemotePublicationNameInfo(QList<RemoteSper>& list)
{
    QReadLocker locker(&clientLock);
    if (!client)
        return;
    const QMap<int, PeerRemote::NameRecord> names = client->namesByHandle();
    for (const PeerRemote::NameRecord& r : names) {
        RemoteSper s;
        s.name = r.first;
        s.ip_port = label;
        s.property = r.second;
        list.append(s);
    }
}

void MultiPeer::RemotePluginLoaded(PluginInterface* other)
{
    // The newcomer is joined to the announcements and handed the list of names as one step against
    // the link's changes: a name entered between the two would reach it twice, and a name that went
    // between the join and the hand-over would arrive gone before it arrived at all.
    QReadLocker locker(&announceLock);
    PluginInterface::RemotePluginLoaded(other);
}

void MultiPeer::RemotePublicationName(QString ip_port, QString name, UserDataProperty property, bool status)
{
    QWriteLocker locker(&announceLock);
    PluginInterface::RemotePublicationName(ip_port, name, property, status);
}

QString MultiPeer::RequestLocalPluginDesc()
{
    return tr("Peer Daemon/Client");
}

void MultiPeer::readSettings()
{
    TarnSettings settings{QString::fromLatin1(SettingsName)};
    QSettings* s = settings.scfg();
    s->beginGroup(QLatin1String(SettingsGroup));
    const QVariant stored = s->value(kKeyName, kUnset);
    if (stored.userType() == QMetaType::QStringList) {
        // Unquoted, a comma makes the settings file read the text as a list, and a list read as text
        // is empty: every such key would be the same empty key. The text is taken as the file holds it.
        keyText = stored.toStringList().join(QLatin1Char(','));
        peerWarning("tarl::MultiPeer::Load")
            << "the peer key in" << s->fileName() << "holds a comma; it is read as" << keyText
            << "- quote it to keep the text as typed";
    } else {
        keyText = stored.toString();
    }
    if (isUnset(keyText)) {
        keyText = QLatin1String(BuiltInPeerKey);
        s->setValue(kKeyName, keyText);
    }
    keyUse = false;
    const QString use = s->value(kKeyName + kKeyUseSuffix, kUnset).toString();
    if (isUnset(use))
        s->setValue(kKeyName + kKeyUseSuffix, QStringLiteral("false"));
    else if (use == QLatin1String("true") || use == QLatin1String("TRUE"))
        keyUse = true;
    s->endGroup();
    s->sync();
}

void MultiPeer::ParseInstanceName(const QString& instance, QString& host, int& port, QString* refused)
{
    const int colon = instance.indexOf(QLatin1Char(':'));
    if (colon < 0) {
        host = instance;
        port = DefaultPort;
        return;
    }
    host = instance.left(colon);
    const QString text = instance.mid(colon + 1);
    if (IsNumberOutsidePortRange(text)) {
        // Cut to 16 bits it would be some other port nobody asked for.
        port = DefaultPort;
        if (refused)
            *refused = text;
        return;
    }
    bool ok = false;
    const int p = text.toInt(&ok, 10);
    port = ok ? p : 0;
}

bool MultiPeer::IsDaemonHost(const QString& host)
{
    return host == QLatin1String("null") || host == QLatin1String("NULL") || host == QLatin1String("-1");
}

bool MultiPeer::Load()
{
    peerTrace("tarl::MultiPeer::Load") << GetLocalPluginName() + "<" + GetPluginInstanceName() + ">";
    readSettings();
    QString refused;
    ParseInstanceName(GetPluginInstanceName(), hostName, servicePort, &refused);
    if (!refused.isNull())
        peerWarning("tarl::MultiPeer::Load")
            << PortRefusal(QStringLiteral("%1<%2>: port").arg(GetLocalPluginName(), GetPluginInstanceName()),
                           refused, servicePort);
    if (IsDaemonHost(hostName))
        startDaemon();
    loaded = true;
    if (server) {
        QList<Sper> all;
        getAllPublicationNameInfo(all);
        for (const Sper& s : qAsConst(all)) {
            if (s.property.global)
                UserNewPublication(s.name, -2, s.id, s.property, true);
        }
    } else {
        startClient();
    }
    return true;
}

void MultiPeer::startDaemon()
{
    if (!server) {
        server = new TarnQTcpServer(this);
        // Noted at once, taken over later: an unload that runs in between must still close it.
        connect(server, &TarnQTcpServer::newSocketDescription, this,
                [this](int socket) { acceptedSockets.insert(socket); }, Qt::DirectConnection);
        connect(server, &TarnQTcpServer::newSocketDescription, this, &MultiPeer::slot_NewConnection,
                Qt::QueuedConnection);
    }
    if (!server->listen(QHostAddress::AnyIPv4, quint16(servicePort)))
        peerDebug() << "MultiPeer port busy" << servicePort;
    if (server && !connectionsPub) {
        connectionsPub = new Publication(
            false, this, connectionsPublicationName(),
            UserDataProperty(QStringLiteral("User connections to peer daemon, it is listing on all possible "
                                            "interface contained in the tagname"),
                             0, 0, QVariant::String, true),
            this);
        connectionsPub->Update(QVariant(kWaiting), 0, QVariant(kPublisherSource));
    }
}

QString MultiPeer::connectionsPublicationName() const
{
    QString text = QStringLiteral("MultiPeerDaemon.connections.%1.").arg(servicePort);
    const QList<QNetworkInterface> interfaces = QNetworkInterface::allInterfaces();
    for (const QNetworkInterface& i : interfaces) {
        const QList<QNetworkAddressEntry> entries = i.addressEntries();
        for (const QNetworkAddressEntry& e : entries)
            text += QLatin1Char('<') + i.name() + QLatin1Char(' ') + e.ip().toString() + QLatin1Char('>');
    }
    return text;
}

void MultiPeer::startClient()
{
    label = QStringLiteral("Remote %1:%2").arg(hostName).arg(servicePort);
    {
        // Before any shadow exists: a daemon of this process must know each one for what it is.
        PeerClients& clients = peerClients();
        QMutexLocker locker(&clients.lock);
        clients.ids.insert(GetLocalPluginId());
        clients.live.append(this);
    }
    {
        QWriteLocker locker(&clientLock);
        client = new PeerRemote(this, -1, this);
    }
    {
        QWriteLocker locker(&timerLock);
        reconnectTimer = new QTimer(this);
        connect(reconnectTimer, &QTimer::timeout, this, &MultiPeer::slot_timeout);
        reconnectTimer->setInterval(ReconnectIntervalMs);
        reconnectTimer->start();
    }
    slot_timeout();
}

bool MultiPeer::Unload()
{
    {
        PeerClients& clients = peerClients();
        QMutexLocker locker(&clients.lock);
        clients.live.removeAll(this);
    }
    {
        QWriteLocker locker(&timerLock);
        delete reconnectTimer;
        reconnectTimer = nullptr;
    }
    peerTrace("tarl::MultiPeer::Unload") << GetLocalPluginName() + "<" + GetPluginInstanceName() + ">";
    delete connectionsPub;
    connectionsPub = nullptr;
    if (server) {
        if (server->isListening())
            server->close();
        delete server;
        server = nullptr;
    }
    for (int socket : qAsConst(acceptedSockets))
        ::close(socket);
    acceptedSockets.clear();
    const QList<PeerClient*> open = connections.values();
    connections.clear();
    for (PeerClient* c : open) {
        DetachConnection(c);
        c->FlushOutput();
        c->transportMedia().disconnectFromHost();
        delete c;
    }
    const QList<remotePublisher*> offered = offeredByHandle.values();
    offeredByHandle.clear();
    offeredByName.clear();
    qDeleteAll(offered);
    PeerRemote* gone = nullptr;
    {
        QWriteLocker locker(&clientLock);
        gone = client;
        client = nullptr;
    }
    delete gone;
    loaded = false;
    // Nothing is left to run here: ending the thread now spares the unloader its wait.
    quit();
    return true;
}

void MultiPeer::UserNewPublication(QString name, PLUGINID pluginId, TARNID entryId, UserDataProperty property,
                                   bool status)
{
    if (!loaded)
        return;
    if (IsPeerShadow(name, pluginId, entryId)) {
        // Another link of this process mirrored the name, so this one did not; now that its mirror
        // has gone (its link was lost, or its daemon withdrew the name), this link may serve it.
        if (client && !status && pluginId != GetLocalPluginId())
            client->PublicationGone(name);
        return;
    }
    if (client) {
        if (status)
            client->PublicationCame(name);
        else
            client->PublicationGone(name);
        return;
    }
    if (!server || !property.global)
        return;
    if (status) {
        if (offeredByName.contains(name))
            return;
        auto* offered = new remotePublisher(takeHandle(), this, name, 0, 0, this);
        offered->Subscribe(QVariant(kDaemonTag));
        offeredByName.insert(name, offered);
        offeredByHandle.insert(offered->Handle(), offered);
        for (PeerClient* c : qAsConst(connections))
            c->AnnouncePublication(offered);
        return;
    }
    remotePublisher* offered = offeredByName.take(name);
    if (!offered)
        return;
    offeredByHandle.remove(offered->Handle());
    delete offered;
    // Two plug-ins may each publish the name: while one of them still does, the name stays offered,
    // under a new handle as any publication that comes up again.
    QList<Sper> all;
    getAllPublicationNameInfo(all);
    for (const Sper& s : qAsConst(all)) {
        if (s.name == name && s.property.global && !IsPeerShadow(s.name, -2, s.id)) {
            UserNewPublication(s.name, -2, s.id, s.property, true);
            return;
        }
    }
}

int MultiPeer::takeHandle()
{
    // A handle is 32 bits on the wire. Past the largest the count starts again at 0 and passes over
    // the handles still offered: a client must never find two publications under one handle.
    constexpr int largest = std::numeric_limits<int>::max();
    const auto after = [](int h) { return h == largest ? 0 : h + 1; };
    if (nextHandle < 0)
        nextHandle = 0;
    while (offeredByHandle.contains(nextHandle))
        nextHandle = after(nextHandle);
    const int handle = nextHandle;
    nextHandle = after(handle);
    if (handle == largest)
        peerWarning("tarl::MultiPeer::UserNewPublication")
            << "every publication handle has been given out; the next ones are those no longer offered";
    return handle;
}

void MultiPeer::UserNewSubscription(QString) {}

void MultiPeer::RemoteName(QString name, UserDataProperty property, bool valid)
{
    RemotePublicationName(label, name, property, valid);
}

void MultiPeer::StartReconnectTimer()
{
    QReadLocker locker(&timerLock);
    if (reconnectTimer && !reconnectTimer->isActive())
        reconnectTimer->start();
}

void MultiPeer::StopReconnectTimer()
{
    QReadLocker locker(&timerLock);
    if (reconnectTimer && reconnectTimer->isActive())
        reconnectTimer->stop();
}

void MultiPeer::AttachConnection(int handle, PeerClient* connection)
{
    if (remotePublisher* offered = offeredByHandle.value(handle, nullptr))
        offered->Attach(connection);
}

void MultiPeer::DetachConnection(PeerClient* connection)
{
    for (remotePublisher* offered : qAsConst(offeredByHandle))
        offered->Detach(connection);
}

bool MultiPeer::isListening() const
{
    return server && server->isListening();
}

quint16 MultiPeer::listeningPort() const
{
    return server ? server->serverPort() : 0;
}

void MultiPeer::slot_NewConnection(int socket)
{
    acceptedSockets.remove(socket);
    // After the unload the socket was closed already, and its number may name another by now.
    if (!server)
        return;
    auto* connection = new PeerDaemon(this, socket, this);
    if (PeerClient* old = connections.value(socket, nullptr)) {
        DetachConnection(old);
        old->deleteLater();
    }
    connections.insert(socket, connection);
    for (remotePublisher* offered : qAsConst(offeredByHandle))
        connection->AnnouncePublication(offered);
    republishConnections();
}

void MultiPeer::slot_DeadConnection(int socket)
{
    if (!server)
        return;
    PeerClient* connection = connections.value(socket, nullptr);
    if (!connection)
        return;
    DetachConnection(connection);
    connection->transportMedia().disconnectFromHost();
    connections.remove(socket);
    connection->deleteLater();
    republishConnections();
}

void MultiPeer::republishConnections()
{
    if (!connectionsPub)
        return;
    connectionsPub->Clear();
    TarnVArray names(qMax(1, connections.size()));
    names[0] = kWaiting;
    int i = 0;
    for (PeerClient* c : qAsConst(connections))
        names[i++] = c->ConnectionName();
    connectionsPub->Update(names, 0, QVariant(kPublisherSource));
}

void MultiPeer::slot_timeout()
{
    if (client && client->transportMedia().state() == QAbstractSocket::UnconnectedState)
        client->transportMedia().connectToHost(hostName, quint16(servicePort), QIODevice::ReadWrite);
}

} // namespace tarl

TARN_PLUGIN_FACTORY(tarl::MultiPeer)
