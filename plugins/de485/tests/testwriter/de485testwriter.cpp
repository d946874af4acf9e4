/*
 * Turns stored settings into a single write, driven by the publication's own updates. Load reads
 * the settings under the instance name and subscribes; an incoming update starts a one-shot timer,
 * and its timeout sends the parsed values through that same subscription. The written flag then
 * keeps later updates from starting another round.
 */
#include "de485testwriter.h"

#include "subscription.h"
#include "tarnplugin.h"
#include "tarnsettings.h"

#include <QLoggingCategory>
#include <QSettings>
#include <QTimer>

Q_LOGGING_CATEGORY(lcDe485TestWriter, "tarn.de485testwriter")

bool De485TestWriter::Load()
{
    const QString instance = GetPluginInstanceName();
    tarl::TarnSettings settings(QStringLiteral("TarnPlugins"));
    QSettings* s = settings.scfg();
    const QString key = QStringLiteral("de485testwriter/%1/").arg(instance);
    name = s->value(key + QStringLiteral("name")).toString();
    index = s->value(key + QStringLiteral("index"), 0).toInt();
    // The spelling picks the type: "150.0" becomes a double, "2" an int, "false,false" two bools.
    // Texts are not trimmed, and one that is no number becomes 0.
    for (const QString& text : s->value(key + QStringLiteral("values")).toString().split(QLatin1Char(','))) {
        if (text == QLatin1String("true") || text == QLatin1String("false"))
            values.append(text == QLatin1String("true"));
        else if (text.contains(QLatin1Char('.')))
            values.append(text.toDouble());
        else
            values.append(text.toInt());
    }
    // Created before Subscribe, because the update handler uses it.
    delay = new QTimer(this);
    delay->setSingleShot(true);
    delay->setInterval(s->value(key + QStringLiteral("delay"), 0).toInt());
    connect(delay, &QTimer::timeout, this, &De485TestWriter::write);
    subscription = new tarl::Subscription(this, name, 0, 0);
    connect(subscription, &tarl::SubscriberAbstract::UserUpdateWithNameSignal, this,
            [this](const QString&, const tarl::TarnVArray&, int, int, const QVariant&) {
                // Updates arriving while the timer runs do not restart it, so the delay counts
                // from the first one.
                if (!written && !delay->isActive())
                    delay->start();
            });
    subscription->Subscribe(QVariant(instance));
    return true;
}

void De485TestWriter::write()
{
    if (written)
        return;
    // Set before the request, so an update it causes cannot start the timer again.
    written = true;
    tarl::TarnVArray copy = values;
    subscription->RequestUpdate(copy, index);
    qCInfo(lcDe485TestWriter).noquote() << "de485testwriter" << GetPluginInstanceName() << "wrote" << name;
}

bool De485TestWriter::Unload()
{
    delete subscription;
    subscription = nullptr;
    quit();
    return true;
}

QString De485TestWriter::RequestLocalPluginDesc()
{
    return QStringLiteral("DE test writer: requests one update of a publication");
}

TARN_PLUGIN_FACTORY(De485TestWriter)
