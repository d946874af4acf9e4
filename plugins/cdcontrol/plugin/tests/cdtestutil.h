#pragma once

// What the CD control plug-in tests share: reading a publication of a loaded plug-in from the
// test thread (description, values and who wrote it last), the names of an instance, and a
// plug-in that stands in for the CD control where a test needs its name and database but no
// instance.

#include "plugininterface.h"
#include "publication.h"
#include "tarntypes.h"
#include "testsupport.h"

#include <QList>
#include <QString>
#include <QVariant>

namespace cdtest {

struct Observed {
    bool found = false;
    tarl::UserDataProperty property;
    tarl::TarnVArray values;
    QVariant lastUpdater;
};

inline Observed observe(tarl::PluginInterface* plugin, const QString& name)
{
    Observed o;
    tarl::PLUGINID pluginId = 0;
    tarl::TARNID entryId = 0;
    if (!plugin || !plugin->getPublicationInfo(name, pluginId, entryId, o.property))
        return o;
    tarl::Publication* p = plugin->getAndLockPublication(entryId);
    if (!p)
        return o;
    p->RequestData(o.values, 0, 0);
    o.lastUpdater = p->RequestLastUpdater();
    p->unlock();
    o.found = true;
    return o;
}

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

inline tarl::TarnVArray varray(const QVariantList& list)
{
    tarl::TarnVArray out;
    for (const QVariant& v : list)
        out.append(v);
    return out;
}

inline QVariantList vlist(const tarl::TarnVArray& values)
{
    QVariantList out;
    for (const QVariant& v : values)
        out.append(v);
    return out;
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

} // namespace cdtest
