#pragma once

// The in-process CD control instance the plug-in tests work on: a plug-in object registered
// through the platform harness, its publications found by their name below the instance, and a
// write that takes the path of an accepted request so that the setting's binding runs as it
// would for a window or another plug-in.

#include "cdcontrol.h"
#include "cdcontrolinstance.h"
#include "cdcontrolpublication.h"
#include "cdtestutil.h"
#include "linkedrow.h"
#include "testsupport.h"

#include <QSignalSpy>
#include <QString>
#include <QTest>
#include <QVariant>

#include <cmath>
#include <memory>

namespace cdtest {

// The names every test of an instance speaks of.
using cdcontrol::CdControl;
using cdcontrol::CdControlInstance;
using cdcontrol::CdControlPublication;
using tarl::TarnVArray;
using tarl::test::PlatformHarness;
using tarl::test::runIn;

class PluginFixture {
protected:
    // A new plug-in object registered as name (database: a file in the harness's temporary
    // folder when empty); returns once its Load has run. The harness owns the object.
    void load(const QString& name, const QString& database = QString())
    {
        instanceName = name;
        plugin = new CdControl;
        plugin->SetLocalPluginFileName(QStringLiteral("tarncdcontrol.so"));
        pluginId = harness->registerPlugin(plugin, name, database);
    }
    // The database file an instance of this name keeps in the harness's temporary folder.
    QString databaseOf(const QString& instance) const
    {
        return harness->tempPath() + QStringLiteral("/%1.cdcontrol.db").arg(instance);
    }
    void unload()
    {
        harness->unload(pluginId);
        plugin = nullptr;
    }
    // No simulated scans or actuator cycles while settings are changed under the test's eyes.
    void stopCycles()
    {
        write(QStringLiteral(".Simulation.ScannerCycleTime"), 0.0);
        write(QStringLiteral(".Actuator.SystemCycleTime"), 0.0);
    }
    // Loaded on a database of its own name, kept over a restart under that name, with the
    // simulated cycles stopped.
    void loadOn(const QString& name)
    {
        load(name, databaseOf(name));
        QVERIFY(in());
        stopCycles();
    }
    // An array the engine holds, read in the plug-in's thread.
    QVariantList inForce(const cdcontrol::DoubleArray& held) const
    {
        QVariantList list;
        runIn(plugin, [&] {
            for (double v : held)
                list << v;
        });
        return list;
    }

    CdControlInstance* in() const { return plugin->instance(); }
    CdControlPublication* find(const QString& relative) const
    {
        for (CdControlPublication* p : in()->ownedPublications())
            if (p->getName() == instanceName + relative)
                return p;
        return nullptr;
    }
    // What the publication does with an accepted request, in the plug-in's thread: store the
    // values, then announce them to the setting's binding.
    void write(const QString& relative, const TarnVArray& values, int index = 0)
    {
        CdControlPublication* p = find(relative);
        QVERIFY2(p, qPrintable(relative));
        runIn(plugin, [&] {
            TarnVArray copy = values;
            p->Update(copy, index, QVariant(QStringLiteral("test")));
            emit p->RequestedUpdateCompleted(copy, index, QVariant(QStringLiteral("test")));
        });
    }
    // A request as a window or another plug-in makes it, taking the publication's own checks:
    // waits until the request was carried out or refused and the plug-in's thread has handled
    // what followed. 1 carried out, 0 refused, -1 no publication or no answer.
    int request(const QString& relative, const TarnVArray& values, int index = 0)
    {
        CdControlPublication* p = find(relative);
        if (!p)
            return -1;
        QSignalSpy completed(p, &tarl::Publication::RequestedUpdateCompleted);
        QSignalSpy rejected(p, &tarl::Publication::RequestedUpdateRejected);
        if (!harness->requestUpdate(instanceName + relative, values, index) ||
            !QTest::qWaitFor([&] { return !completed.isEmpty() || !rejected.isEmpty(); }, 30000))
            return -1;
        runIn(plugin, [] {});
        if (completed.size() + rejected.size() != 1)
            return -1;
        return completed.size();
    }
    void write(const QString& relative, const QVariant& v)
    {
        TarnVArray a;
        a.append(v);
        write(relative, a);
    }
    QVariant value(const QString& relative) const
    {
        return observe(plugin, instanceName + relative).values.value(0);
    }
    TarnVArray values(const QString& relative) const
    {
        return observe(plugin, instanceName + relative).values;
    }

    // A CD control instance whose publication name (relative) an installer linked to another
    // plug-in's publication, a source of sourceType that holds accepted and then publishes
    // refused. The CD control follows the source and does not write the refused value back: that
    // write would go on to the source, over its own value. One instance and source per data row.
    void linkedLeftToItsSource(const QString& name, int sourceType, const QVariant& accepted,
                               const QVariant& refused)
    {
        const QString tag =
            QString::fromLatin1(QTest::currentDataTag()).replace(QLatin1Char(' '), QLatin1Char('_'));
        const QString instance = QStringLiteral("linked_") + tag;
        const QString database = databaseOf(instance);
        auto startLinked = [&] {
            auto* cd = new CdControl;
            cd->SetLocalPluginFileName(QStringLiteral("tarncdcontrol.so"));
            const tarl::PLUGINID id = harness->registerPlugin(cd, instance, database);
            return std::make_pair(cd, id);
        };
        harness->unload(startLinked().second);
        const QString source = QStringLiteral("source_") + tag;
        QVERIFY(tarl::test::linkRow(database, name, source + QStringLiteral(".Value")));

        tarl::PLUGINID publisherId = -1;
        auto* publisher = tarl::test::startLinkSource(*harness, source, sourceType, accepted, &publisherId);
        const auto linked = startLinked();
        QVERIFY(linked.first->instance());
        const QString full = instance + name;
        QTRY_COMPARE_WITH_TIMEOUT(observe(linked.first, full).values.value(0).toDouble(), accepted.toDouble(),
                                  30000);

        publisher->publishValues(QStringLiteral(".Value"), {refused});
        // The source's value stands, in the source and in the linked publication; a number that
        // is none stops at the link, and the linked publication keeps the value in force.
        const bool noNumber = !std::isfinite(refused.toDouble());
        const double shown = noNumber ? accepted.toDouble() : refused.toDouble();
        if (!noNumber)
            QTRY_COMPARE_WITH_TIMEOUT(observe(linked.first, full).values.value(0).toDouble(), shown, 30000);
        const QString written = tarl::test::writtenIntoSource(linked.first, publisher, refused);
        QVERIFY2(written.isEmpty(), qPrintable(written));
        QCOMPARE(observe(linked.first, full).values.value(0).toDouble(), shown);

        harness->unload(linked.second);
        harness->unload(publisherId);
    }

    // Another CD control instance, loaded from its own database.
    std::pair<CdControl*, tarl::PLUGINID> startInstance(const QString& instance, const QString& database)
    {
        auto* cd = new CdControl;
        cd->SetLocalPluginFileName(QStringLiteral("tarncdcontrol.so"));
        const tarl::PLUGINID id = harness->registerPlugin(cd, instance, database);
        return std::make_pair(cd, id);
    }

    // A CD control instance whose publication name (relative) an installer linked to link, a
    // source that is not loaded. Nothing goes on to a source, so a value the binding refuses, requested at element,
    // must not stand in the publication, where the next load would read it: the value in force
    // is shown again. One instance per data row.
    void linkedWithoutItsSource(const QString& name, const QString& link, const QVariant& refused, int element)
    {
        const QString tag =
            QString::fromLatin1(QTest::currentDataTag()).replace(QLatin1Char(' '), QLatin1Char('_'));
        const QString instance = QStringLiteral("unsourced_") + tag;
        const QString database = databaseOf(instance);
        auto start = [&] { return startInstance(instance, database); };
        harness->unload(start().second);
        const QString full = instance + name;
        QVERIFY(tarl::test::linkRow(database, name, link));

        const auto linked = start();
        QVERIFY(linked.first->instance());
        CdControlPublication* p = nullptr;
        for (CdControlPublication* owned : linked.first->instance()->ownedPublications())
            if (owned->getName() == full)
                p = owned;
        QVERIFY(p);
        QVERIFY(p->getSubscription());
        const QVariant inForce = observe(linked.first, full).values.value(element);
        QVERIFY(inForce.isValid());
        
        QSignalSpy completed(p, &tarl::Publication::RequestedUpdateCompleted);
        QVERIFY(harness->requestUpdate(full, TarnVArray{refused}, element));
        QTRY_VERIFY_WITH_TIMEOUT(!completed.isEmpty(), 30000);
        // The binding runs in the plug-in's thread once the request was taken.
        runIn(linked.first, [] {});
        runIn(linked.first, [] {});
        QCOMPARE(observe(linked.first, full).values.value(element).toDouble(), inForce.toDouble());

        harness->unload(linked.second);
    }

    std::unique_ptr<PlatformHarness> harness;
    CdControl* plugin = nullptr;
    tarl::PLUGINID pluginId = 0;
    QString instanceName;
};

} // namespace cdtest
