/*
 * Holds the single grade change object under key -1 from Load to Unload; constructing it already
 * reads the stored template and applies the stored grade.
 */
#include "gdr.h"

#include "gdrinterfacespur.h"
#include "gdrtrace_p.h"
#include "tarnplugin.h"

#include <QCoreApplication>

namespace tarl {

Q_LOGGING_CATEGORY(lcGdr, "tarn.scanner.gdr")

Gdr::Gdr() : PluginInterface(nullptr) {}

Gdr::~Gdr()
{
    // After Unload the key is gone, so take gives null and the delete does nothing.
    delete objects.take(-1);
}

QString Gdr::RequestLocalPluginDesc()
{
    return QCoreApplication::translate("tarl::Gdr", "Indev Gdr");
}

bool Gdr::Load()
{
    const QString instance = GetPluginInstanceName();
    gdrTrace("tarl::Gdr::Load") << "tarl::Gdr" << bracketedName(instance);
    const QString database = GetPluginDatabaseName();
    // Comes before the object, whose constructor publishes stored file names.
    if (!CreateDatabaseFile(database)) {
        gdrTrace("tarl::Gdr::Load") << "database" << database << "cannot be opened";
        return true;
    }
    // On a repeated Load, insert alone would overwrite the pointer and leak the former object with
    // its publications.
    delete objects.take(-1);
    objects.insert(-1, new GdrInterfaceSpur(this, instance, QString(), QString()));
    return true;
}

bool Gdr::Unload()
{
    gdrTrace("tarl::Gdr::Unload") << "tarl::Gdr" << bracketedName(GetPluginInstanceName());
    delete objects.take(-1);
    // Nothing is left to run here: ending the thread now spares the unloader its wait.
    quit();
    return true;
}

} // namespace tarl

TARN_PLUGIN_FACTORY(tarl::Gdr)
