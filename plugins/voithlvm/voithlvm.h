#pragma once

// The Voith LVM link plug-in object: opens the instance's database and runs one working
// object (VoithLvmInstance), created in Load and deleted in Unload, in the plug-in's thread.

#include "plugininterface.h"

#include <QMap>

namespace tarl {

class VoithLvmInstance;

class VoithLvm : public PluginInterface {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "TarnPlugin.PluginInterface/1.0")
    Q_INTERFACES(tarl::PluginInterface)
public:
    VoithLvm();
    ~VoithLvm() override;

    QString RequestLocalPluginDesc() override;
    // The file's short name; "voithlvm" for an object made in-process without a file.
    QString GetLocalPluginName() override;
    bool Load() override;
    bool Unload() override;

    // The running working object, null before Load and after Unload; plug-in thread only.
    VoithLvmInstance* instance() const { return instances.value(0, nullptr); }

private:
    QMap<int, VoithLvmInstance*> instances;
};

} // namespace tarl
