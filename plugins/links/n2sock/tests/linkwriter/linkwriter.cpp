/*
 * Sends one configured change to a publication once that publication has shown values. Load reads
 * name, value and index under the instance's own settings keys, then subscribes; from there update
 * drives everything, logging each call and making the single request through the same
 * subscription. The written flag limits it to one request for the object's life.
 */
#include "linkwriter.h"

#include "subscription.h"
#include "tarnplugin.h"
#include "tarnsettings.h"

#include <QLoggingCategory>
#include <QSettings>

Q_LOGGING_CATEGORY(lcLinkWriter, "tarn.linkwriter")

bool LinkWriter::Load()
{
    const QString instance = GetPluginInstanceName();
    tarl::TarnSettings settings(QStringLiteral("TarnPlugins"));
    QSettings* s = settings.scfg();
    const QString name = s->value(QStringLiteral("linkwriter/%1/name").arg(instance)).toString();
    value = s->value(QStringLiteral("linkwriter/%1/value").arg(instance));
    index = s->value(QStringLiteral("linkwriter/%1/index").arg(instance), 0).toInt();
    subscription = new tarl::Subscription(this, name, 0, 0);
    // Connected before Subscribe, so an update that arrives while subscribing is not missed.
    connect(subscription, &tarl::SubscriberAbstract::UserUpdateWithNameSignal, this, &LinkWriter::update);
    subscription->Subscribe(QVariant(instance));
    return true;
}

bool LinkWriter::Unload()
{
    delete subscription;
    subscription = nullptr;
    quit();
    return true;
}

QString LinkWriter::RequestLocalPluginDesc()
{
    return QStringLiteral("Link writer: requests one change of a publication");
}

void LinkWriter::update(const QString& name, const tarl::TarnVArray& values, int updateIndex,
                        int publisherStatus, const QVariant&)
{
    QStringList shown;
    for (const QVariant& v : values)
        shown << v.toString();
    qCInfo(lcLinkWriter).noquote() << "linkwriter" << GetPluginInstanceName() << "received" << name << "index"
                                   << updateIndex << "status" << publisherStatus << "values"
                                   << ("[" + shown.join(QLatin1Char(',')) + "]");
    // An update without values does not use up the request. A missing value key leaves value
    // invalid, and the plug-in then only logs.
    if (written || values.isEmpty() || !value.isValid())
        return;
    // Set before the request, so an update caused by it, even within the call, cannot start
    // another.
    written = true;
    tarl::TarnVArray request{value.toInt()};
    subscription->RequestUpdate(request, index);
    qCInfo(lcLinkWriter).noquote() << "linkwriter" << GetPluginInstanceName() << "requested"
                                   << value.toString() << "at" << index;
}

TARN_PLUGIN_FACTORY(LinkWriter)
