#pragma once

// The Measurex standard link plug-in: one link to a Measurex quality control system through a
// serial-device server, named by the instance name "<prefix>:<host>:<port>" (host and port may
// be left out; option texts such as "STYLE=NEW" or "SWAPSD=YES" may follow the port). It keeps
// no database and no settings.
//
// Threads: the link is made in Load and deleted in Unload, both in the plug-in's thread, where
// all of it runs.

#include "plugininterface.h"

#include <QStringList>

namespace tarl {

class SPCLink;

class SPCL : public PluginInterface {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "TarnPlugin.PluginInterface/1.0")
    Q_INTERFACES(tarl::PluginInterface)
public:
    SPCL();
    ~SPCL() override;

    QString RequestLocalPluginDesc() override;
    QString GetLocalPluginName() override;
    bool Load() override;
    bool Unload() override;

    // The link's argument list for an instance name.
    static QStringList argumentsFor(const QString& instanceName, QString* prefix = nullptr);

    // For tests; plug-in thread only.
    SPCLink* link() const { return mxLink; }

private:
    SPCLink* mxLink = nullptr;
};

} // namespace tarl
