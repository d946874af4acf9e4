#pragma once

// The plug-in object of the Voith SBX steam box: it opens the instance's database and runs one
// working object, made in Load and deleted in Unload, in the plug-in's own thread.

#include "plugininterface.h"

#include <QMap>
#include <QMutex>

namespace tarl {

class VoithSbxInstance;

class VoithSbx : public PluginInterface {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "TarnPlugin.PluginInterface/1.0")
    Q_INTERFACES(tarl::PluginInterface)
public:
    VoithSbx();
    ~VoithSbx() override;

    QString RequestLocalPluginDesc() override;
    bool Load() override;
    bool Unload() override;

    // The running instance, null before Load and after Unload; used from the plug-in's thread.
    VoithSbxInstance* instance() const;

private:
    mutable QMutex mapMutex;
    QMap<int, VoithSbxInstance*> instances;
};

} // namespace tarl
