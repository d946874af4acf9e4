#pragma once

// An in-process plug-in for the tests of one plug-in: a plug-in object registered through the
// platform harness, settings stored by a first load and read by the next, publications read by
// their relative name, requests made the way a window makes them, and the instance's own slots
// run in the plug-in's thread. Also the reading of a publication from the test thread that
// tests without such a fixture use.

#include "plugininterface.h"
#include "publication.h"
#include "tarntypes.h"
#include "testsupport.h"

#include <QMap>
#include <QString>
#include <QTest>
#include <QVariant>

#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

namespace tarl {
namespace test {

// A publication as the test thread sees it: description, values and who wrote it last.
struct Observed {
    bool found = false;
    UserDataProperty property;
    TarnVArray values;
    QVariant lastUpdater;
};

inline Observed observe(PluginInterface* plugin, const QString& name)
{
    Observed o;
    PLUGINID pluginId = 0;
    TARNID entryId = 0;
    if (!plugin || !plugin->getPublicationInfo(name, pluginId, entryId, o.property))
        return o;
    Publication* p = plugin->getAndLockPublication(entryId);
    if (!p)
        return o;
    p->RequestData(o.values, 0, 0);
    o.lastUpdater = p->RequestLastUpdater();
    p->unlock();
    o.found = true;
    return o;
}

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

// How one plug-in is named: its file ("tarn<name>.so"), the class part of its publication names
// (".TModBus"), the instance name the tests use unless they say otherwise, and the ending of its
// database file in the harness's temporary folder.
struct PluginNames {
    QString file;
    QString className;
    QString defaultInstance;
    QString databaseSuffix;
};

// Plugin is the plug-in class; its instance() gives the working object whose slots the tests run.
template <typename Plugin> class PluginFixture {
public:
    using Instance = std::remove_pointer_t<decltype(std::declval<Plugin&>().instance())>;

    explicit PluginFixture(PluginNames pluginNames)
        : harness(new PlatformHarness), names(std::move(pluginNames))
    {
    }
    virtual ~PluginFixture() = default;

    // A platform and a database of their own for the next test function (its init()).
    void freshHarness()
    {
        harness.reset(new PlatformHarness);
        database.clear();
    }
    // Unloads the plug-in and shuts the platform down (a test function's cleanup()).
    void dropHarness()
    {
        unload();
        harness.reset();
    }

    // A new plug-in object registered as name (empty: the default instance); returns once its
    // Load has run.
    void load(const QString& name = QString())
    {
        instanceName = name.isEmpty() ? names.defaultInstance : name;
        if (database.isEmpty())
            database = harness->tempPath() + QLatin1Char('/') + instanceName + names.databaseSuffix;
        plugin = new Plugin;
        plugin->SetLocalPluginFileName(names.file);
        pluginId = harness->registerPlugin(plugin, instanceName, database);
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
    void store(const QMap<QString, QVariant>& settings, const QString& name = QString())
    {
        load(name);
        for (auto it = settings.begin(); it != settings.end(); ++it)
            request(it.key(), TarnVArray{it.value()});
        unload();
    }

    QString full(const QString& relative) const { return instanceName + names.className + relative; }
    Instance* in() const { return plugin ? plugin->instance() : nullptr; }

    Observed observe(const QString& relative) const
    {
        return test::observe(plugin, full(relative));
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
    void inPlugin(const std::function<void(Instance*)>& f)
    {
        Instance* instance = in();
        QVERIFY(instance);
        runIn(plugin, [&] { f(instance); });
    }

    // Stored with settings, the publication takes written; after a restart it holds afterRestart
    // (compared as text).
    void compareOverRestart(const QMap<QString, QVariant>& settings, const QString& relative,
                            const QVariant& written, const QVariant& afterRestart)
    {
        store(settings);
        load();
        request(relative, TarnVArray{written});
        QCOMPARE(value(relative).toString(), written.toString());
        unload();
        load();
        QCOMPARE(value(relative).toString(), afterRestart.toString());
    }

    std::unique_ptr<PlatformHarness> harness;
    Plugin* plugin = nullptr;
    PLUGINID pluginId = 0;
    QString instanceName;
    QString database;

private:
    PluginNames names;
};

} // namespace test
} // namespace tarl
