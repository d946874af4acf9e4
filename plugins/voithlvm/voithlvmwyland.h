#pragma once

// The Wyland protocol layer of the Voith LVM link. So far it holds what the instance needs of
// it: the re-fill of the setpoint and command arrays that ends every zone-array initialisation,
// and the accessors the protocol code reaches the instance through.

#include "voithlvmcommon.h"

#include <QString>

namespace tarl {

class PluginInterface;
class TarnDBThread;

class VoithLvmWyland : public VoithLvmCommon {
public:
    VoithLvmWyland() = default;
    ~VoithLvmWyland() override;
    void InitZoneArrays() override;

    virtual PluginInterface* GetPluginInterface() = 0;
    virtual TarnDBThread* GetDatabaseThread() = 0;
    virtual QString GetPrefix() = 0;
};

} // namespace tarl
