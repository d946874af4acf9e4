#pragma once

// The plug-in that serves an embedding host in the tests, in the OPC worker's place: in
// Load it fetches the host's worker object, hands it its call-backs and, once Load is
// done, reports the platform up with TarnStarted (twice in a row when its instance name ends
// in "twice"); it announces every publication it learns
// of, and takes its call-backs back in Unload. Without a host object it does not load. Its
// shutdown call-back makes a static, and Unload says so when that static is gone already.

#include "plugininterface.h"

class EmbedTestWorker : public tarl::PluginInterface {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "TarnPlugin.PluginInterface/1.0")
    Q_INTERFACES(tarl::PluginInterface)
public:
    bool Load() override;
    bool Unload() override;
    QString RequestLocalPluginDesc() override;
    void UserNewPublication(QString name, tarl::PLUGINID pluginId, tarl::TARNID entryId,
                            tarl::UserDataProperty property, bool status) override;
};
