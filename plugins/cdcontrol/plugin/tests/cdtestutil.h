#pragma once

// What the CD control plug-in tests share: reading a publication of a loaded plug-in from the
// test thread (description, values and who wrote it last), the names of an instance, and a
// plug-in that stands in for the CD control where a test needs its name and database but no
// instance.

#include "pluginfixture.h"
#include "plugininterface.h"
#include "tarntypes.h"
#include "testsupport.h"

#include <QList>
#include <QString>
#include <QTest>
#include <QVariant>

namespace cdtest {

using tarl::test::Observed;
using tarl::test::observe;
using tarl::test::varray;
using tarl::test::vlist;

inline QStringList publicationNames(tarl::PluginInterface* probe, const QString& prefix)
{
    QList<tarl::Sper> all;
    probe->getAllPublicationNameInfo(all);
    QStringList names;
    for (const tarl::Sper& s : qAsConst(all))
        if (s.name.startsWith(prefix))
            names.append(s.name);
    return names;
}

// Registered as name under the CD control's file name, with its database made at Load; the
// harness owns it.
inline tarl::test::RecordingPlugin* registerStandIn(tarl::test::PlatformHarness& harness, const QString& name)
{
    auto* plugin = new tarl::test::RecordingPlugin;
    plugin->SetLocalPluginFileName(QStringLiteral("tarncdcontrol.so"));
    plugin->onLoad = [](tarl::test::RecordingPlugin* p) {
        p->CreateDatabaseFile(p->GetPluginDatabaseName());
    };
    harness.registerPlugin(plugin, name);
    return plugin;
}

// The current row's tag, fit to be part of an instance name.
inline QString dataTagAsName()
{
    return QString::fromLatin1(QTest::currentDataTag()).replace(QLatin1Char(' '), QLatin1Char('_'));
}

} // namespace cdtest
