#pragma once

// The in-process steam-box link the plug-in tests work on: a plug-in object registered through
// the platform harness, settings stored by a first load and read by the next, publications read
// by their relative name, requests made the way a window makes them, and the instance's own
// slots run in the plug-in's thread.

#include "tmodbus.h"
#include "tmodbusinstance.h"

#include "publication.h"
#include "testsupport.h"

#include <QMap>
#include <QString>
#include <QTest>
#include <QVariant>

#include <functional>
#include <memory>

namespace tmodbustest {

using tarl::TarnVArray;
using tarl::TModBus;
using tarl::TModBusInstance;
using tarl::test::PlatformHarness;
using tarl::test::runIn;

struct Observed {
    bool found = false;
    tarl::UserDataProperty property;
    TarnVArray values;
    QVariant lastUpdater;
};

inline TarnVArray varray(const QVariantList& list)
{
    TarnVArray out;
    for (const QVariant& v : list)
        out.append(v);
    return out;
}

inline QVariantList vlist(const TarnVArray& values)
{
    QVariantList out;
    for (const QVariant& v : values)
        out.append(v);
    return out;
}

class Fixture {
public:
    Fixture() : harness(new PlatformHarness) {}
    virtual ~Fixture() = default;

    // A new plug-in object registered as name; returns once its Load has run.
    void load(const QString& name = QStringLiteral("steam"))
    {
        instanceName = name;
        if (database.isEmpty())
            database = harness->tempPath() + QLatin1Char('/') + name + QStringLiteral(".tmodbus.db");
        plugin = new TModBus;
        plugin->SetLocalPluginFileName(QStringLiteral("tarntmodbus.so"));
        pluginId = harness->registerPlugin(plugin, name, database);
    }
    void unload()
    {
        if (!plugin)
            return;
        harness->unload(pluginId);
        plugin = nullptr;
    }
    // Loads once to store the settings (by request, as an operator would), then unloads; the
    // next load reads them at construction.
    void store(const QMap<QString, QVariant>& settings, const QString& name = QStringLiteral("steam"))
    {
        load(name);
        for (auto it = settings.begin(); it != settings.end(); ++it)
            request(it.key(), TarnVArray{it.value()});
        unload();
    }

    QString full(const QString& relative) const
    {
        return instanceName + QStringLiteral(".TModBus") + relative;
    }
    TModBusInstance* in() const { return plugin ? plugin->instance() : nullptr; }

    Observed observe(const QString& relative) const
    {
        Observed o;
        tarl::PLUGINID pid = 0;
        tarl::TARNID tid = 0;
        if (!plugin || !plugin->getPublicationInfo(full(relative), pid, tid, o.property))
            return o;
        tarl::Publication* p = plugin->getAndLockPublication(tid);
        if (!p)
            return o;
        p->RequestData(o.values, 0, 0);
        o.lastUpdater = p->RequestLastUpdater();
        p->unlock();
        o.found = true;
        return o;
    }
    QVariant value(const QString& relative) const { return observe(relative).values.value(0); }
    TarnVArray values(const QString& relative) const { return observe(relative).values; }

    // A requested update through a subscription, as a window makes it; returns once the
    // plug-in's thread has handled it.
    void request(const QString& relative, const TarnVArray& v, int index = 0)
    {
        QVERIFY2(harness->requestUpdate(full(relative), v, index), qPrintable(relative));
        flush();
    }
    // Everything queued to the plug-in's thread so far has run.
    void flush()
    {
        runIn(plugin, [] {});
    }
    void inPlugin(const std::function<void(TModBusInstance*)>& f)
    {
        TModBusInstance* instance = in();
        QVERIFY(instance);
        runIn(plugin, [&] { f(instance); });
    }
    void pollOnce()
    {
        inPlugin([](TModBusInstance* i) { i->LinkPollCycleTriggered(); });
    }
    void reconnect()
    {
        inPlugin([](TModBusInstance* i) { i->ReconnectTimerTriggered(); });
    }

    std::unique_ptr<PlatformHarness> harness;
    TModBus* plugin = nullptr;
    tarl::PLUGINID pluginId = 0;
    QString instanceName;
    QString database;
};

} // namespace tmodbustest
