#pragma once

// The plug-in object of the Modbus steam-box link: it opens the instance's database and runs one
// working object, made in Load and deleted in Unload, in the plug-in's own thread.

#include "plugininterface.h"

#include <QHash>
#include <QList>
#include <QMap>
#include <QPair>

namespace tarl {

class TModBusInstance;

class TModBus : public PluginInterface {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "TarnPlugin.PluginInterface/1.0")
    Q_INTERFACES(tarl::PluginInterface)
public:
    TModBus();
    ~TModBus() override;

    QString RequestLocalPluginDesc() override;
    bool Load() override;
    bool Unload() override;

    // Publications of the process are announced here; those that name a prefix word are
    // remembered.
    void UserNewPublication(QString name, PLUGINID pluginId, TARNID entryId, UserDataProperty property,
                            bool status) override;
    // Where the publication of that name lives, when it has been announced and is valid.
    bool prefixPublication(const QString& name, PLUGINID& pluginId, TARNID& entryId) const;

    // The running instance, null before Load and after Unload; used from the plug-in's thread.
    TModBusInstance* instance() const { return instances.value(0, nullptr); }

private:
    QMap<int, TModBusInstance*> instances;
    // Every instance's prefix word publication by name: several links may run in one process,
    // and the announcement of another instance's word must not hide this one's. Several plug-ins
    // may hold a publication of one name; each is kept, in the order announced, until it is
    // withdrawn itself, and the latest announced still there is the one found.
    QHash<QString, QList<QPair<PLUGINID, TARNID>>> prefixPublications;
};

} // namespace tarl
