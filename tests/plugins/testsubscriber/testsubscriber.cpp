/*
 * Subscribes to one publication, named in the settings, and makes its updates visible to tests.
 * Load reads the name, connects the update slot and subscribes; each update then passes through
 * update, which logs it and emits it again as Received. Unload deletes the subscription and ends
 * the thread's loop.
 */
#include "testsubscriber.h"

#include "subscription.h"
#include "tarnplugin.h"
#include "tarnsettings.h"

#include <QLoggingCategory>
#include <QSettings>

Q_LOGGING_CATEGORY(lcTestSubscriber, "tarn.testsubscriber")

bool TestSubscriber::Load()
{
    const QString instance = GetPluginInstanceName();
    tarl::TarnSettings settings(QStringLiteral("TarnPlugins"));
    const QString name =
        settings.scfg()
            ->value(QStringLiteral("testsubscriber/%1/name").arg(instance), QString(DefaultName))
            .toString();
    subscription = new tarl::Subscription(this, name, 0, 0);
    // Connected before Subscribe, so an update that arrives during the call is not missed.
    connect(subscription, &tarl::SubscriberAbstract::UserUpdateWithNameSignal, this, &TestSubscriber::update);
    qCInfo(lcTestSubscriber) << "testsubscriber" << instance << "subscribes to" << name;
    subscription->Subscribe(QVariant(instance));
    return true;
}

bool TestSubscriber::Unload()
{
    delete subscription;
    subscription = nullptr;
    // Nothing is left to run here: ending the thread now spares the unloader its wait.
    quit();
    return true;
}

QString TestSubscriber::RequestLocalPluginDesc()
{
    return QStringLiteral("Test subscriber: logs the updates of one publication");
}

void TestSubscriber::update(const QString& name, const tarl::TarnVArray& values, int index,
                            int publisherStatus, const QVariant& userData)
{
    QStringList shown;
    for (const QVariant& v : values)
        shown << v.toString();
    // noquote writes strings without quotation marks or escapes, so the values 1 and 2 appear as
    // [1,2] and an empty update as [].
    qCInfo(lcTestSubscriber).noquote()
        << "testsubscriber" << GetPluginInstanceName() << "received" << name << "index" << index << "status"
        << publisherStatus << "values" << ("[" + shown.join(QLatin1Char(',')) + "]") << "source"
        << userData.toString();
    // Emitted after logging, so a directly connected receiver runs when the line is already
    // written.
    emit Received(name, values, index, publisherStatus, userData);
}

TARN_PLUGIN_FACTORY(TestSubscriber)
