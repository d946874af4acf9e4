#include "telnetd.h"

#include "standardclient.h"
#include "tarnplugin.h"
#include "tarnqtcpserver.h"
#include "tarnsettings.h"
#include "tcpport.h"
#include "telnettrace_p.h"

#include <QSettings>

namespace tarl {

Q_LOGGING_CATEGORY(lcTelnetD, "tarn.telnetd")

TelnetD::TelnetD()
{
    TarnSettings settings(QStringLiteral("TarnPlugins"));
    QSettings* s = settings.scfg();
    s->beginGroup(QStringLiteral("telnetd"));
    port = s->value(QStringLiteral("port"), QStringLiteral("null"));
    if (port.toString() == QLatin1String("null")) {
        port = QString::number(DefaultPort);
        s->setValue(QStringLiteral("port"), port);
    }
    s->endGroup();
}

TelnetD::~TelnetD() = default;

QString TelnetD::RequestLocalPluginDesc()
{
    return tr("Telnet Daemon");
}

bool TelnetD::Load()
{
    telnetTrace("tarl::TelnetD::Load") << "<" + GetPluginInstanceName() + ">";
    if (!server)
        server = new TarnQTcpServer(this);
    else if (server->isListening())
        server->close();
    connect(server, &TarnQTcpServer::newSocketDescription, this, &TelnetD::slot_NewConnection,
            Qt::UniqueConnection);
    QString portText = port.toString();
    bool isNumber = false;
    int listenAt = portText.trimmed().toInt(&isNumber, 10);
    // A stored number that is no TCP port would be cut to 16 bits, some other port nobody asked
    // for; a text that is no number would read as 0, a free port nobody could find.
    if (!isNumber || IsNumberOutsidePortRange(portText)) {
        telnetWarning("tarl::TelnetD::Load")
            << PortRefusal(QStringLiteral("setting telnetd/port"), port.toString(), DefaultPort);
        listenAt = DefaultPort;
        portText = QString::number(listenAt);
    }
    if (!server->listen(QHostAddress::AnyIPv4, quint16(listenAt)))
        telnetWarning("tarl::TelnetD::Load") << "telnetd port busy" << portText;
    return true;
}

bool TelnetD::Unload()
{
    telnetTrace("tarl::TelnetD::Unload") << "<" + GetPluginInstanceName() + ">";
    if (server) {
        if (server->isListening())
            server->close();
        delete server;
        server = nullptr;
    }
    // The clients' subscriptions and publications belong to this plug-in: they go while its
    // thread still runs, not later from whichever thread deletes the plug-in object.
    const QList<StandardClient*> clients =
        findChildren<StandardClient*>(QString(), Qt::FindDirectChildrenOnly);
    qDeleteAll(clients);
    return true;
}

quint16 TelnetD::listeningPort() const
{
    return server && server->isListening() ? server->serverPort() : 0;
}

void TelnetD::slot_NewConnection(int socket)
{
    auto* client = new StandardClient(this);
    if (!client->setSocketDescriptor(socket, QAbstractSocket::ConnectedState,
                                     QIODevice::ReadWrite | QIODevice::Text)) {
        telnetWarning("tarl::TelnetD::slot_NewConnection") << "cannot adopt socket" << socket;
        delete client;
        return;
    }
    client->write(TelnetCommandReader::connectionStart());
}

} // namespace tarl

TARN_PLUGIN_FACTORY(tarl::TelnetD)
