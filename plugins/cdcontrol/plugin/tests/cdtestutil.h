#pragma once

// What the CD control plug-in tests share: reading a publication of a loaded plug-in from the
// test thread (description, values and who wrote it last) and the names of an instance.

#include "plugininterface.h"
#include "publication.h"
#include "tarntypes.h"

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

} // namespace cdtest
