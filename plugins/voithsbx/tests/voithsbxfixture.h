#pragma once

// The in-process Voith SBX link the plug-in tests work on: a plug-in object registered through
// the platform harness, settings stored by a first load and read by the next, publications read
// by their relative name, requests made the way a window makes them, the instance's own slots
// run in the plug-in's thread, and every update of a publication recorded in its order.

#include "voithsbx.h"
#include "voithsbxinstance.h"

#include "publication.h"
#include "testsupport.h"

#include <QMap>
#include <QMutex>
#include <QString>
#include <QTest>
#include <QVariant>

#include <functional>
#include <memory>

namespace voithsbxtest {

using tarl::TarnVArray;
using tarl::VoithSbx;
using tarl::VoithSbxInstance;
using tarl::test::PlatformHarness;
using tarl::test::runIn;

struct Observed {
    bool found = false;
    tarl::UserDataProperty property;
    TarnVArray values;
    QVariant lastUpdater;
};

// Every update of one publication, as the publication emitted it (in the plug-in's thread). The
// entries are shared with the connection, so an update that arrives while the log goes away
// writes into memory that is still there.
class UpdateLog {
public:
    struct Entry {
        TarnVArray values;
        int index;
        QVariant source;
    };
    UpdateLog() = default;
    UpdateLog(const UpdateLog&) = delete;
    UpdateLog& operator=(const UpdateLog&) = delete;
    ~UpdateLog()
    {
        for (const QMetaObject::Connection& c : qAsConst(connections))
            QObject::disconnect(c);
    }
    void attach(tarl::Publication* p)
    {
        std::shared_ptr<State> shared = state;
        connections.append(QObject::connect(
            p, &tarl::Publication::NotifyUpdatePluginsSignal, p,
            [shared](tarl::PLUGINID, tarl::TARNID, const TarnVArray& values, int index, int, const QVariant& source) {
                QMutexLocker lock(&shared->mutex);
                shared->entries.append({values, index, source});
            },
            Qt::DirectConnection));
    }
    QList<Entry> taken() const
    {
        QMutexLocker lock(&state->mutex);
        return state->entries;
    }
    // The element at position across the updates so far, in their order (updates that do not
    // reach it are left out).
    QVariantList element(int position) const
    {
        QVariantList out;
        for (const Entry& e : taken())
            if (position >= e.index && position < e.index + e.values.size())
                out.append(e.values.at(position - e.index));
        return out;
    }

private:
    struct State {
        QMutex mutex;
        QList<Entry> entries;
    };
    std::shared_ptr<State> state = std::make_shared<State>();
    QList<QMetaObject::Connection> connections;
};

class Fixture {
public:
    Fixture() : harness(new PlatformHarness) {}
    virtual ~Fixture() = default;

    // A new plug-in object registered as name; returns once its Load has run.
    void load(const QString& name = QStringLiteral("sbx"))
    {
        instanceName = name;
        if (database.isEmpty())
            database = harness->tempPath() + QLatin1Char('/') + name + QStringLiteral(".voithsbx.db");
        plugin = new VoithSbx;
        plugin->SetLocalPluginFileName(QStringLiteral("tarnvoithsbx.so"));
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
    void store(const QMap<QString, QVariant>& settings, const QString& name = QStringLiteral("sbx"))
    {
        load(name);
        for (auto it = settings.begin(); it != settings.end(); ++it)
            request(it.key(), TarnVArray{it.value()});
        unload();
    }

    QString full(const QString& relative) const { return instanceName + QStringLiteral(".VoithSBX") + relative; }
    VoithSbxInstance* in() const { return plugin ? plugin->instance() : nullptr; }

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
    void inPlugin(const std::function<void(VoithSbxInstance*)>& f)
    {
        VoithSbxInstance* instance = in();
        QVERIFY(instance);
        runIn(plugin, [&] { f(instance); });
    }
    // Records every later update of the publication.
    void record(VoithSbxInstance::Pub id, UpdateLog& log)
    {
        inPlugin([&](VoithSbxInstance* i) { log.attach(i->publication(id)); });
    }

    std::unique_ptr<PlatformHarness> harness;
    VoithSbx* plugin = nullptr;
    tarl::PLUGINID pluginId = 0;
    QString instanceName;
    QString database;
};

// A link that names no board and polls nothing: the driver stays quiet, the bus down and the
// link unconnected unless a test says otherwise.
inline const QMap<QString, QVariant> noBoard{{QStringLiteral(".Link.Settings"), QStringLiteral("NOBOARD")},
                                             {QStringLiteral(".Link.PollCycle"), 0}};

inline QVariantList vlist(const TarnVArray& values)
{
    QVariantList out;
    for (const QVariant& v : values)
        out.append(v);
    return out;
}

} // namespace voithsbxtest
