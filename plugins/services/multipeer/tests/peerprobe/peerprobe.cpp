#include "peerprobe.h"

#include "subscription.h"
#include "tarnplugin.h"
#include "tarnsettings.h"

#include <QLoggingCategory>
#include <QSettings>

Q_LOGGING_CATEGORY(lcPeerProbe, "tarn.peerprobe")

bool PeerProbe::Load()
{
    const QString instance = GetPluginInstanceName();
    tarl::TarnSettings settings(QStringLiteral("TarnPlugins"));
    const QString name = settings.scfg()->value(QStringLiteral("peerprobe/%1/name").arg(instance)).toString();
    value = settings.scfg()->value(QStringLiteral("peerprobe/%1/value").arg(instance));
    subscription = new tarl::Subscription(this, name, 0, 0);
    connect(subscription, &tarl::SubscriberAbstract::UserUpdateWithNameSignal, this, &PeerProbe::update);
    subscription->Subscribe(QVariant(instance));
    return true;
}

bool PeerProbe::Unload()
{
    delete subscription;
    subscription = nullptr;
    quit();
    return true;
}

void PeerProbe::update(const QString& name, const tarl::TarnVArray& values, int index, int status,
                       const QVariant& source)
{
    qCInfo(lcPeerProbe).noquote() << "peerprobe received" << name << "index" << index << "status" << status
                                  << "first" << values.value(0).toString() << "source" << source.toString();
    if (requested || status == -1)
        return;
    requested = true;
    tarl::TarnVArray change;
    change.append(value);
    subscription->RequestUpdate(change, 0);
    qCInfo(lcPeerProbe).noquote() << "peerprobe requested" << name << "=" << value.toString();
}

TARN_PLUGIN_FACTORY(PeerProbe)
