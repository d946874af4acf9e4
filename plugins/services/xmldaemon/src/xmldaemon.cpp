#include "xmldaemon.h"

#include "staticsubscription.h"
#include "tarnplugin.h"
#include "tcpdaemon.h"
#include "xmldaemontrace_p.h"

namespace tarl {

Q_LOGGING_CATEGORY(lcXmlDaemon, "tarn.xmldaemon")

XMLDaemon::XMLDaemon() = default;

XMLDaemon::~XMLDaemon()
{
    qDeleteAll(servers);
    qDeleteAll(iclCache);
}

QString XMLDaemon::RequestLocalPluginDesc()
{
    return tr("XMLDaemon");
}

quint16 XMLDaemon::PortOf(const QString& instanceName)
{
    bool ok = false;
    const int port = instanceName.toInt(&ok, 10);
    if (!ok || port <= 0 || port > 65535)
        return DefaultPort;
    return quint16(port);
}

bool XMLDaemon::Load()
{
    qCInfo(lcXmlDaemon) << "tarl::XMLDaemon"
                        << "<" + GetPluginInstanceName() + ">";
    servers.append(new TCPDaemon(this, PortOf(GetPluginInstanceName())));
    return true;
}

bool XMLDaemon::Unload()
{
    qCInfo(lcXmlDaemon) << "tarl::XMLDaemon"
                        << "<" + GetPluginInstanceName() + ">";
    qDeleteAll(servers);
    servers.clear();
    qDeleteAll(iclCache);
    iclCache.clear();
    return true;
}

quint16 XMLDaemon::listeningPort() const
{
    return !servers.isEmpty() && servers.first()->isListening() ? servers.first()->serverPort() : 0;
}

bool XMLDaemon::IclAdd(QString name)
{
    if (iclCache.contains(name))
        return true;
    if (iclCache.size() >= MaxIclNames)
        return false;
    auto* sub = new StaticSubscription(this, name, 0, 0);
    iclCache.insert(name, sub);
    sub->Subscribe(QVariant(QStringLiteral("xmldaemon")));
    return true;
}

TarnVArray XMLDaemon::IclPoll(QString name, int index)
{
    TarnVArray values;
    StaticSubscription* sub = iclCache.value(name);
    if (!sub) {
        values.append(QVariant(QStringLiteral("Not Setup in ICL")));
        return values;
    }
    sub->read(index, 0, values);
    return values;
}

bool XMLDaemon::IclRangeAllowed(const QString& name, int index, int count)
{
    StaticSubscription* sub = iclCache.value(name);
    if (!sub)
        return true; // dropped by IclRequest anyway
    const UserDataProperty p = sub->getDataProperty();
    const qint64 described = qint64(qMax(0, p.columns)) * qMax(0, p.rows);
    const qint64 limit = qMax<qint64>(qMax<qint64>(sub->size(), described), MinWritableElements);
    return index >= 0 && qint64(index) + count <= limit;
}

void XMLDaemon::IclRequest(QString name, int index, TarnVArray values)
{
    if (StaticSubscription* sub = iclCache.value(name))
        sub->RequestUpdate(values, index);
}

} // namespace tarl

TARN_PLUGIN_FACTORY(tarl::XMLDaemon)
