/*
 * Publishes a counter from a timer, next to a stored setting and a bridge publication, so that
 * tests have a source of updates. Load creates the publications and then starts the timer; from
 * there tick raises value and publishes it. A requested update comes back through requested, which
 * overwrites the same value, so the next tick counts on from it. Unload takes the objects down in
 * reverse order and ends the thread's loop.
 */
#include "testpublisher.h"

#include "bridge/bridgepublication.h"
#include "publication.h"
#include "sqlpublication.h"
#include "tarnplugin.h"
#include "tarnsettings.h"

#include <QLoggingCategory>
#include <QSettings>
#include <QTimer>

Q_LOGGING_CATEGORY(lcTestPublisher, "tarn.testpublisher")

bool TestPublisher::Load()
{
    const QString instance = GetPluginInstanceName();
    tarl::TarnSettings settings(QStringLiteral("TarnPlugins"));
    // A missing key gives 500. Text that is not a number becomes 0, which the qMax below raises to
    // 1 ms, as it does a negative interval.
    const int interval =
        settings.scfg()->value(QStringLiteral("testpublisher/%1/interval").arg(instance), DefaultIntervalMs).toInt();
    counter = new tarl::Publication(this, instance + QStringLiteral(".Counter"),
                                    tarl::UserDataProperty(QStringLiteral("test counter"), 1, 1, QVariant::Int));
    connect(counter, &tarl::Publication::RequestedUpdateCompleted, this, &TestPublisher::requested);

    // Failure is only logged: Load goes on to create the publications, start the timer and return
    // true.
    if (!CreateDatabaseFile(GetPluginDatabaseName()))
        qCWarning(lcTestPublisher) << "testpublisher" << instance << "keeps nothing: its database did not open";
    tarl::TarnVArray settingValue;
    settingValue.append(1.5);
    setting = new tarl::SQLPublication(this, QStringLiteral(".Setting"),
                                       tarl::UserDataProperty(QStringLiteral("stored setting"), 1, 1, QVariant::Double),
                                       settingValue, true, true, instance, tarl::TarnQSqlDatabase::PropertyRead,
                                       tarl::TarnQSqlDatabase::ValueRead);
    if (setting->isArmed())
        qCInfo(lcTestPublisher) << "testpublisher" << instance << "publishes" << setting->getName() << "="
                                << settingValue.value(0).toDouble();
    tarl::TarnVArray bridgeValue;
    bridgeValue.append(0);
    bridge = new tarl::BridgePublication(this, nullptr, QStringLiteral(".Bridge"),
                                         tarl::UserDataProperty(QStringLiteral("bridge"), 1, 1, QVariant::Int),
                                         bridgeValue, true, false, instance, tarl::TarnQSqlDatabase::PropertyRead,
                                         tarl::TarnQSqlDatabase::ValueRead);

    // Has no parent object, so the delete in Unload is what ends it.
    timer = new QTimer;
    connect(timer, &QTimer::timeout, this, &TestPublisher::tick);
    timer->start(qMax(1, interval));
    qCInfo(lcTestPublisher) << "testpublisher" << instance << "publishes" << counter->getName() << "every"
                            << interval << "ms";
    return true;
}

bool TestPublisher::Unload()
{
    // The timer goes first because tick uses counter without a null check. Deleting a null pointer
    // does nothing, so the deletes also hold if Load never ran.
    delete timer;
    timer = nullptr;
    delete bridge;
    bridge = nullptr;
    delete setting;
    setting = nullptr;
    delete counter;
    counter = nullptr;
    // Nothing is left to run here: ending the thread now spares the unloader its wait.
    quit();
    return true;
}

QString TestPublisher::RequestLocalPluginDesc()
{
    return QStringLiteral("Test publisher: a counter published on a timer");
}

void TestPublisher::tick()
{
    // Raised before publishing, so the first tick sends 1, and after a request for 41 the next
    // tick sends 42.
    ++value;
    counter->Update(QVariant(value), 0, QVariant(GetLocalPluginName()));
}

void TestPublisher::requested(const tarl::TarnVArray& values, int index, const QVariant&)
{
    // Only a request starting at index 0 carries the counter. An empty one is ignored, which also
    // keeps at(0) within range.
    if (index == 0 && !values.isEmpty())
        value = values.at(0).toInt();
}

TARN_PLUGIN_FACTORY(TestPublisher)
