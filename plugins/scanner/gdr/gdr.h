#pragma once

// The grade change plug-in: presets publications of the whole system from grade files and saves
// their values again, driven by three file-name publications (see GdrInterfaceSpur). No window,
// no timer: it works when a file name is written and once at Load.
//
// Threads: the grade change object, its publications and subscriptions, and all file work live
// in the plug-in's own thread.

#include "plugininterface.h"

#include <QMap>

namespace tarl {

class GdrInterfaceSpur;

class Gdr : public PluginInterface {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "TarnPlugin.PluginInterface/1.0")
    Q_INTERFACES(tarl::PluginInterface)
public:
    Gdr();
    ~Gdr() override;

    QString RequestLocalPluginDesc() override;
    bool Load() override;
    bool Unload() override;

    // The grade change object; null before Load, after Unload and without a database.
    GdrInterfaceSpur* gradeChange() const { return objects.value(-1, nullptr); }

private:
    QMap<int, GdrInterfaceSpur*> objects;
};

} // namespace tarl
