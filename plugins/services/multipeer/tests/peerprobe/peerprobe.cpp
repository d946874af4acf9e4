/*
 * Plays one of two parts, chosen in Load by the settings under the instance's name. With a publish
 * prefix it creates two publications and then only logs the changes requested of the marker.
 * Otherwise it subscribes, and the first update that brings news of a live publication triggers
 * its single change request. The pointers of the part not taken stay null, so Unload can delete
 * all three either way.
 */
#include "peerprobe.h"

#include "publication.h"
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
    const QString prefix = settings.scfg()->value(QStringLiteral("peerprobe/%1/publish").arg(instance)).toString();
    if (!prefix.isEmpty())
        return publish(prefix, settings.scfg()->value(QStringLiteral("peerprobe/%1/size").arg(instance)).toInt());
    subscription = new tarl::Subscription(this, name, 0, 0);
    // Connected before Subscribe, so an update delivered while subscribing already has its
    // receiver.
    connect(subscription, &tarl::SubscriberAbstract::UserUpdateWithNameSignal, this, &PeerProbe::update);
    subscription->Subscribe(QVariant(instance));
    return true;
}

bool PeerProbe::publish(const QString& prefix, int size)
{
    values = new tarl::Publication(
        this, prefix + QStringLiteral(".values"),
        tarl::UserDataProperty(QStringLiteral("probe values"), qMax(1, size), 1, QVariant::Double, true));
    // A size that is missing, zero or negative still gives one element; size 3 gives 0.5, 1.5,
    // 2.5.
    tarl::TarnVArray v(qMax(1, size));
    for (int i = 0; i < v.size(); ++i)
        v[i] = i + 0.5;
    values->Update(v, 0, QVariant(GetPluginInstanceName()));
    marker = new tarl::Publication(this, prefix + QStringLiteral(".marker"),
                                   tarl::UserDataProperty(QStringLiteral("probe marker"), 1, 1, QVariant::Double, true));
    marker->Update(QVariant(0.0), 0, QVariant(GetPluginInstanceName()));
    connect(marker, &tarl::Publication::RequestedUpdateCompleted, this,
            [](const tarl::TarnVArray& changed, int, const QVariant&) {
                qCInfo(lcPeerProbe).noquote() << "peerprobe marker =" << changed.value(0).toString();
            });
    qCInfo(lcPeerProbe).noquote() << "peerprobe published" << values->getName() << "of" << v.size() << "values";
    return true;
}

bool PeerProbe::Unload()
{
    delete subscription;
    subscription = nullptr;
    delete marker;
    marker = nullptr;
    delete values;
    values = nullptr;
    quit();
    return true;
}

void PeerProbe::update(const QString& name, const tarl::TarnVArray& values, int index, int status,
                       const QVariant& source)
{
    qCInfo(lcPeerProbe).noquote() << "peerprobe received" << name << "index" << index << "status" << status
                                  << "first" << values.value(0).toString() << "source" << source.toString();
    // Status -1 is the notice that the publication went down: it must not use up the one request.
    if (requested || status == -1)
        return;
    // Set before the request goes out, because the requested change comes back here as an update
    // and would otherwise trigger another request.
    requested = true;
    tarl::TarnVArray change;
    change.append(value);
    subscription->RequestUpdate(change, 0);
    qCInfo(lcPeerProbe).noquote() << "peerprobe requested" << name << "=" << value.toString();
}

TARN_PLUGIN_FACTORY(PeerProbe)
