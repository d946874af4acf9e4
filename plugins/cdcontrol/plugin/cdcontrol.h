#pragma once

// The CD control plug-in object: it opens the instance's database and runs one CD control
// instance, created in Load and deleted in Unload, in the plug-in's own thread.

#include "plugininterface.h"

#include <QMap>

namespace cdcontrol {

class CdControlInstance;

class CdControl : public tarl::PluginInterface {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "TarnPlugin.PluginInterface/1.0")
    Q_INTERFACES(tarl::PluginInterface)
public:
    CdControl();
    ~CdControl() override;

    QString RequestLocalPluginDesc() override;
    bool Load() override;
    bool Unload() override;

    // The running instance, null before Load and after Unload; used from the plug-in's thread.
    CdControlInstance* instance() const { return instances.value(0, nullptr); }

private:
    void stopInstance();

    QMap<int, CdControlInstance*> instances;
};

} // namespace cdcontrol
